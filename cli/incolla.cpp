// quintaria-cli incolla --cartella DIR [FILE]
// The copied results text of a draw, read from FILE or standard input, appended as a new
// draw with the proposed date and contest. Running the command is the confirmation; it is
// refused, as an import is, while a window or another program has the archive open.
#include <cstdio>
#include <fstream>
#include <iostream>

#include "archive/appunti.h"
#include "archive/blocco.h"
#include "archive/calendario.h"
#include "cli/argomenti.h"

namespace {

// At most the size of a results table is read: a bigger input is refused as it streams.
std::string LeggiTesto(const std::vector<std::string>& posizionali) {
  if (posizionali.empty()) return LeggiTestoAppunti(std::cin);
  std::ifstream file(posizionali.front(), std::ios::binary);
  if (!file) throw TErroreComando("Impossibile leggere il file " + posizionali.front() + ".");
  return LeggiTestoAppunti(file);
}

// Messages keep the window's line breaks (a carriage return); a terminal wants line feeds.
std::string Righe(std::string testo) {
  for (char& c : testo)
    if (c == '\r') c = '\n';
  return testo;
}

}  // namespace

int ComandoIncolla(const std::vector<std::string>& argomenti) {
  const TArgomenti a(argomenti, {"cartella"}, {}, 1);
  const std::string cartella = CartellaApplicazione(a);
  TNumeriAppunti numeri;
  TLettiAppunti letti{};
  try {
    numeri = LeggiAppunti(LeggiTesto(a.Posizionali()), &letti);
    // Nothing here to correct a draw in: a text that is not a whole draw adds nothing.
    if (const std::string difetto = ControllaNumeriAppunti(numeri, &letti); !difetto.empty())
      throw TErroreAppunti(difetto);
  } catch (const TErroreAppunti& e) {
    std::fprintf(stderr, "%s\n", Righe(e.what()).c_str());
    return 1;
  }

  TDatiArchivio dati;
  ApriArchivio(dati, cartella, PasswordArchivio(), {});
  TVistaArchivio& vista = dati.TBArchivio;
  TProposta proposta;
  TEventiVista eventi;
  eventi.PrimaDiInserire = [&] { proposta = TBArchivioBeforeInsert(dati.DB, vista, cartella); };
  eventi.NuovoRecord = [&] { TBArchivioNewRecord(vista, proposta); };
  vista.ImpostaEventi(eventi);
  try {
    // Like an import, a paste writes only while no window has the archive open: a window
    // would keep showing the archive it read and then clash with the draw added here.
    const TBloccoArchivio esclusivo(cartella, TModoBlocco::Esclusivo);
    vista.Aggiungi();
    for (int k = 0; k < 55; ++k) vista.ImpostaCampo(2 + k, numeri[k]);
    vista.Registra();
    dati.DB.ConfermaTransazione();
  } catch (const TErroreArchivio& e) {
    // All or nothing: the file keeps what it held before. Nothing stays in memory for a
    // confirmation: the command ends here, and says so.
    if (dati.DB.InTransazione()) dati.DB.AnnullaTransazione();
    std::string messaggio = e.what();
    if (const size_t coda = messaggio.find(kModificheInMemoria); coda != std::string::npos)
      messaggio.replace(coda, std::string::npos,
                        " L'estrazione non è stata aggiunta: l'archivio è rimasto com'era.");
    std::fprintf(stderr, "%s\n", Righe(messaggio).c_str());
    return 1;
  }
  std::printf("%s\n", VoceElenco(vista.Corrente()).c_str());
  return 0;
}
