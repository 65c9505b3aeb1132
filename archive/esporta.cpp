/*
 * Writes the archive as the official text. OrdineCodici fixes the wheel order by code once.
 * TestoStorico builds one line per non-empty wheel in that order. ScriviFileStorico hands the text
 * to ScriviUscitaIntera and turns its errno into a TErroreArchivio.
 */
#include "archive/esporta.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "archive/archivio.h"
#include "archive/messaggi.h"
#include "archive/uscita.h"

namespace {

// The wheels in the order of their codes in the official file.
std::array<int, kNumeroRuote> OrdineCodici() {
  std::array<int, kNumeroRuote> ordine{};
  for (int r = 0; r < kNumeroRuote; ++r) ordine[r] = r;
  // Nazionale sorts as "RN", giving BA CA FI GE MI NA PA RM RN TO VE, so it lands between Roma and
  // Torino.
  const auto codice = [](int r) { return std::strcmp(CodiciRuote[r], "NZ") == 0 ? "RN" : CodiciRuote[r]; };
  std::sort(ordine.begin(), ordine.end(),
            [&](int a, int b) { return std::strcmp(codice(a), codice(b)) < 0; });
  return ordine;
}

[[noreturn]] void Fallisci(const std::string& percorso, int errore) {
  throw TErroreArchivio("Impossibile scrivere il file " + Citazione(percorso, 200) + ": " +
                        DescrizioneErrore(errore) + ".");
}

}  // namespace

std::string TestoStorico(const std::vector<TEstrazione>& estrazioni) {
  // The order is computed on the first call and reused by every later one.
  static const std::array<int, kNumeroRuote> ordine = OrdineCodici();
  std::string testo;
  testo.reserve(estrazioni.size() * kNumeroRuote * 30);
  char riga[128];
  for (const TEstrazione& e : estrazioni) {
    const TGiornoCivile g = DecodificaData(e.ESTRAZ);
    for (int r : ordine) {
      bool vuota = true;
      // A wheel is skipped only when all five numbers are 0; one with some zeros is still written,
      // with 0 in those places.
      for (int p = 1; p <= 5; ++p) vuota = vuota && e.Numero(r, p) == 0;
      if (vuota) continue;
      const int n = std::snprintf(riga, sizeof riga, "%04d/%02d/%02d\t%s\t%d\t%d\t%d\t%d\t%d\n",
                                  g.Anno, g.Mese, g.Giorno, r == NZ ? "RN" : CodiciRuote[r],
                                  e.Numero(r, 1), e.Numero(r, 2), e.Numero(r, 3),
                                  e.Numero(r, 4), e.Numero(r, 5));
      // snprintf returns the length it wrote, so the line is appended without scanning it again.
      testo.append(riga, static_cast<size_t>(n));
    }
  }
  return testo;
}

void ScriviFileStorico(const std::string& percorso, const std::string& testo) {
  if (percorso.empty()) throw TErroreArchivio("Il nome del file da scrivere è vuoto.");
  if (const int errore = ScriviUscitaIntera(percorso, testo); errore != 0) {
    // EACCES alone gives the plain permission message; the message about another user's link is
    // chosen only when DestinazioneUscita also reports EACCES for the path.
    if (errore == EACCES && DestinazioneUscita(percorso).Errore == EACCES)
      throw TErroreArchivio("Impossibile scrivere il file " + Citazione(percorso, 200) +
                            ": è un collegamento simbolico di un altro utente in una cartella "
                            "condivisa, e non viene seguito.");
    Fallisci(percorso, errore);
  }
}
