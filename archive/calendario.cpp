/*
 * Keeps the weekdays on which draws happen in an INI file, and proposes the next draw's date and
 * contest number. Days are indexed 0 for Sunday through 6 for Saturday, as in ChiaviGiorni.
 * Reading uses whichever file CercaFileApplicazione finds, while writing always goes to the
 * folder's own path. The insert hooks start a transaction if none is open, and then fill the new
 * record with the proposal.
 */
#include "archive/calendario.h"

#include <filesystem>

#include "archive/ini.h"
#include "archive/percorsi.h"

const std::array<const char*, 7> ChiaviGiorni = {"Domenica", "Lunedi",  "Martedi", "Mercoledi",
                                                 "Giovedi",  "Venerdi", "Sabato"};

TGiorniEstrazione TGiorniEstrazione::Predefiniti() {
  TGiorniEstrazione g;
  // Indices 2, 4 and 6 are Martedi, Giovedi and Sabato.
  g.Giorni[2] = g.Giorni[4] = g.Giorni[6] = true;
  return g;
}

bool TGiorniEstrazione::Nessuno() const {
  for (bool g : Giorni)
    if (g) return false;
  return true;
}

std::string PercorsoGiorniEstrazione(const std::string& cartella) {
  return (std::filesystem::path(cartella) / kFileGiorniEstrazione).string();
}

std::string FileGiorniEstrazioneDaLeggere(const std::string& cartella) {
  return CercaFileApplicazione(cartella, kFileGiorniEstrazione);
}

TGiorniEstrazione LeggiGiorniEstrazione(const std::string& cartella) {
  return GiorniDaFile(TFileIni(FileGiorniEstrazioneDaLeggere(cartella)));
}

TGiorniEstrazione GiorniDaFile(const TFileIni& ini) {
  if (!ini.Esiste()) return TGiorniEstrazione::Predefiniti();
  TGiorniEstrazione g;
  // A key missing from an existing file reads as 0, so a file with no keys gives no days;
  // ProponiEstrazione then falls back to the defaults.
  for (int d = 0; d < 7; ++d) g.Giorni[d] = ini.LeggiIntero(kSezioneGiorni, ChiaviGiorni[d], 0) != 0;
  return g;
}

void ScriviGiorniEstrazione(const std::string& cartella, const TGiorniEstrazione& giorni) {
  const std::string percorso = PercorsoGiorniEstrazione(cartella);
  // Starts from the file in use, so the comments of a shipped one stay in the player's copy.
  TFileIni ini(FileGiorniEstrazioneDaLeggere(cartella));
  // Monday first, as the window lists them.
  for (int k = 1; k <= 7; ++k) {
    // 7 % 7 maps to 0, so Sunday is written last.
    const int d = k % 7;
    ini.ScriviIntero(kSezioneGiorni, ChiaviGiorni[d], giorni.Giorni[d] ? 1 : 0);
  }
  ini.Salva(percorso);
}

TProposta ProponiEstrazione(TData ultima, int concorso, const TGiorniEstrazione& giorni) {
  const TGiorniEstrazione& g = giorni.Nessuno() ? TGiorniEstrazione::Predefiniti() : giorni;
  // Parsed once and dereferenced unchecked, so kDataRiferimento must be a valid date.
  static const TData riferimento = *TestoInData(kDataRiferimento);
  TProposta p{ultima, concorso + 1};
  // From the reference date on, steps day by day to the next enabled weekday; the loop ends
  // because g always has a day set. With Tuesday, Thursday and Saturday enabled, a Tuesday draw
  // gives Thursday. Before that date, the proposal is simply a week later.
  if (ultima >= riferimento) {
    do {
      ++p.DataProssimaEstrazione;
    } while (!g.Giorni[GiornoSettimana(p.DataProssimaEstrazione)]);
  } else {
    p.DataProssimaEstrazione += 7;
  }
  // A change of year restarts the count: a draw on 30 December followed by one on 1 January gets
  // contest 1, not concorso + 1.
  if (DecodificaData(p.DataProssimaEstrazione).Anno != DecodificaData(ultima).Anno)
    p.NumeroConcorso = 1;
  return p;
}

TProposta PropostaDaVista(const TVistaArchivio& vista, const std::string& cartella) {
  const TGiorniEstrazione giorni = LeggiGiorniEstrazione(cartella);
  return ProponiEstrazione(vista.CampoData(kOrdinaleEstraz), vista.CampoIntero("Concorso"), giorni);
}

TProposta TBArchivioBeforeInsert(TArchivio& db, const TVistaArchivio& vista,
                                 const std::string& cartella) {
  // Starts a transaction only when none is open, so the new record joins the current one.
  if (!db.InTransazione()) db.IniziaTransazione();
  return PropostaDaVista(vista, cartella);
}

void TBArchivioNewRecord(TVistaArchivio& vista, const TProposta& proposta) {
  vista.ImpostaCampo(kOrdinaleEstraz, proposta.DataProssimaEstrazione);
  vista.ImpostaCampo(kOrdinaleConcorso, proposta.NumeroConcorso);
}
