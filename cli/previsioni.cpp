// quintaria-cli previsioni --cartella DIR --metodo M --data GG/MM/AAAA --prima RUOTA
//                          [--seconda RUOTA]
// The 100 forecasts of one draw, one line per position: "<position><TAB><forecast>".
#include "engine/previsioni.h"

#include <algorithm>
#include <cstdio>
#include <optional>
#include <string>

#include "archive/archivio.h"
#include "archive/data.h"
#include "archive/estrazione.h"
#include "archive/messaggi.h"
#include "cli/argomenti.h"
#include "elaboration/richiesta.h"

namespace {

// One wheel of the draw, or for the second option also "Nessuna" (none); the forecasts of
// one draw have no "Tutte".
std::optional<TRuota> RuotaDaArgomento(const std::string& nome, bool seconda) {
  const auto scelta = LeggiSceltaRuota(nome, seconda);
  if (scelta && scelta->EUnaRuota()) return scelta->Ruota;
  if (scelta && scelta->Tipo == TSceltaRuota::TTipo::Nessuna) return std::nullopt;
  std::string ammesse;
  for (const char* r : NomiRuote) ammesse += (ammesse.empty() ? "" : ", ") + std::string(r);
  throw TErroreComando("Ruota sconosciuta: " + Citazione(nome) + " (ammesse: " + ammesse + ").");
}

TNumeri13 NumeriRuota(const TEstrazione& estrazione, TRuota ruota) {
  TNumeri13 gruppo;
  for (int p = 1; p <= 5; ++p) gruppo[p] = static_cast<uint8_t>(estrazione.Numero(ruota, p));
  return gruppo;
}

}  // namespace

int ComandoPrevisioni(const std::vector<std::string>& argomenti) {
  const TArgomenti a(argomenti, {"cartella", "metodo", "data", "prima", "seconda"});
  const std::string cartella = CartellaApplicazione(a);
  a.Obbligatoria("metodo");
  const auto metodo = static_cast<TMetodo>(a.Intero("metodo", 1, 1, kNumeroMetodi));
  const std::string testoData = a.Obbligatoria("data");
  const auto data = TestoInData(testoData);
  if (!data)
    throw TErroreComando("Data non valida: " + Citazione(testoData) + " (usare GG/MM/AAAA).");
  const TRuota prima = *RuotaDaArgomento(a.Obbligatoria("prima"), false);
  const std::optional<TRuota> seconda =
      RuotaDaArgomento(a.Opzione("seconda").value_or("Nessuna"), true);
  if (seconda == prima) throw TErroreComando("La seconda ruota deve essere diversa dalla prima.");

  TArchivio archivio;
  archivio.Apri(cartella, PasswordArchivio());
  const auto& estrazioni = archivio.Estrazioni();
  const int indice = archivio.IndiceDi(*data);
  if (indice < 0) throw TErroreComando("Nessuna estrazione in data " + testoData + ".");

  // As the elaboration loads a block: one wheel against the same wheel of the draw
  // before (the first draw stands for its own predecessor), or two wheels of the draw,
  // the lower one first.
  const TEstrazione& estrazione = estrazioni[indice];
  TNumeri13 primoGruppo, secondoGruppo;
  if (!seconda) {
    primoGruppo = NumeriRuota(estrazione, prima);
    secondoGruppo = NumeriRuota(estrazioni[indice == 0 ? 0 : indice - 1], prima);
  } else {
    primoGruppo = NumeriRuota(estrazione, std::min(prima, *seconda));
    secondoGruppo = NumeriRuota(estrazione, std::max(prima, *seconda));
  }

  TElencoPrevisioni elenco;
  ElaboraPrevisione(metodo, primoGruppo, secondoGruppo, elenco);
  std::string uscita;
  for (int posizione = 0; posizione < elenco.Conteggio(); ++posizione) {
    TGruppiPrevisione gruppi;
    elenco.Riempi(posizione, gruppi);
    uscita += std::to_string(posizione) + '\t' + TestoPrevisione(metodo, gruppi) + '\n';
  }
  std::fwrite(uscita.data(), 1, uscita.size(), stdout);
  return 0;
}
