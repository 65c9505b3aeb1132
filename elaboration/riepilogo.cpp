#include "elaboration/riepilogo.h"

#include <algorithm>

namespace {

std::optional<TSceltaRuota> Scelta(const std::string& testo, bool seconda) {
  TSceltaRuota s;
  if (testo == "Tutte") {
    s.Tipo = TSceltaRuota::TTipo::Tutte;
  } else if (seconda && testo == "Nessuna") {
    s.Tipo = TSceltaRuota::TTipo::Nessuna;
  } else if (const auto ruota = RuotaDaNome(testo)) {
    s.Tipo = TSceltaRuota::TTipo::Ruota;
    s.Ruota = *ruota;
  } else {
    return std::nullopt;
  }
  return s;
}

}  // namespace

std::optional<TRiepilogoElaborazione> RiepilogoElaborazione(
    const TIstantaneaArchivio& archivio, const TImpostazioniElaborazione& impostazioni) {
  const auto prima = Scelta(impostazioni.PrimaRuota, false);
  const auto seconda = Scelta(impostazioni.SecondaRuota, true);
  const auto data = EstrazioneSelezionata(impostazioni.Estrazione);
  if (!prima || !seconda || !data) return std::nullopt;
  const std::vector<int>& vista = archivio.Selezionabili(impostazioni.Selezione);
  const auto scelta = std::partition_point(vista.begin(), vista.end(),
                                           [&](int i) { return archivio.Data(i) < *data; });
  if (scelta == vista.end()) return std::nullopt;

  TRiepilogoElaborazione r;
  r.Metodo = impostazioni.Metodo;
  r.Prima = *prima;
  r.Seconda = *seconda;
  r.Data = archivio.Data(*scelta);
  r.Concorso = archivio.Concorso(*scelta);
  r.AggiornateAl = archivio.Conteggio() > 0 ? archivio.Data(archivio.Conteggio() - 1) : 0;
  r.Verifica = impostazioni.Verifica;
  r.Gioco = impostazioni.Gioco;
  r.Selezione = impostazioni.Selezione;
  r.Vincite = impostazioni.Vincite;
  return r;
}

std::string TestoScelta(const TSceltaRuota& scelta) {
  switch (scelta.Tipo) {
    case TSceltaRuota::TTipo::Ruota:
      return NomiRuote[scelta.Ruota];
    case TSceltaRuota::TTipo::Tutte:
      return "Tutte";
    case TSceltaRuota::TTipo::Nessuna:
      break;
  }
  return "Nessuna";
}

std::string TestoEstrazione(const TRiepilogoElaborazione& riepilogo) {
  return std::to_string(riepilogo.Concorso) + " - " + DataInTesto(riepilogo.Data);
}

std::string TestoRuoteElaborate(const TRiepilogoElaborazione& riepilogo) {
  using T = TSceltaRuota::TTipo;
  if (riepilogo.Prima.Tipo == T::Tutte)
    return riepilogo.Seconda.Tipo == T::Tutte ? "Tutte (a coppie)" : "Tutte";
  std::string testo = TestoScelta(riepilogo.Prima);
  if (riepilogo.Seconda.Tipo == T::Ruota) testo += " e " + TestoScelta(riepilogo.Seconda);
  return testo;
}
