// quintaria-cli ritardi [--cartella DIR] [--ruota NOME|Tutte] [--data GG/MM/AAAA]
//                       [--dal GG/MM/AAAA] [--ambi [--primi N]] [--tabellone] [--csv]
// Delays and frequencies of the numbers (or of the pairs, or the numbers against the
// wheels) up to a draw, each beside what chance gives.
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "archive/archivio.h"
#include "archive/messaggi.h"
#include "cli/argomenti.h"
#include "cli/tabella.h"
#include "elaboration/istantanea.h"
#include "elaboration/righecsv.h"
#include "elaboration/ritardifrequenze.h"

namespace {

// Absent options give nullopt rather than an error; a given option that is not a real date stops
// the command with TErroreComando, naming the option.
std::optional<TData> DataOpzione(const TArgomenti& a, const std::string& opzione) {
  const auto testo = a.Opzione(opzione);
  if (!testo) return std::nullopt;
  const auto data = TestoInData(*testo);
  if (!data)
    throw TErroreComando("La data di --" + opzione + " deve essere una data vera nel formato " +
                         "GG/MM/AAAA (per esempio 10/12/2022): " + Citazione(*testo) + ".");
  return data;
}

// Without --ruota every wheel index from 0 to kNumeroRuote-1 is chosen; a known name gives just
// its index.
std::vector<int> RuoteScelte(const TArgomenti& a) {
  const std::string nome = a.Opzione("ruota").value_or("Tutte");
  if (nome == "Tutte") {
    std::vector<int> tutte;
    for (int r = 0; r < kNumeroRuote; ++r) tutte.push_back(r);
    return tutte;
  }
  if (const auto ruota = RuotaDaNome(nome)) return {*ruota};
  std::string ammesse;
  // Each name is followed by ", ", so the list ends by joining into the "Tutte" of the message.
  for (const char* r : NomiRuote) ammesse += std::string(r) + ", ";
  throw TErroreComando("Ruota sconosciuta per --ruota: " + Citazione(nome) + " (ammesse: " +
                       ammesse + "Tutte).");
}

// The row with the longest delay (the first among equals): the chance line speaks of it.
const TRigaRitardo* PiuInRitardo(const std::vector<TRigaRitardo>& righe) {
  // The strict comparison keeps the earlier row on a tie; an empty list leaves nullptr, and the
  // caller then writes no sentence.
  const TRigaRitardo* migliore = nullptr;
  for (const TRigaRitardo& r : righe)
    if (!migliore || r.Dati->Ritardo > migliore->Dati->Ritardo) migliore = &r;
  return migliore;
}

// A sentence folded into lines of at most `larghezza` characters, at blanks.
std::string APiuRighe(const std::string& frase, size_t larghezza = 90) {
  std::string testo, riga;
  size_t caratteri = 0;  // of `riga`, counting a letter such as "è" once
  auto lunghezza = [](const std::string& parola) {
    size_t n = 0;
    // A byte of the form 10xxxxxx continues a UTF-8 character, so only ASCII and lead bytes are
    // counted.
    for (unsigned char c : parola) n += (c & 0xC0) != 0x80;
    return n;
  };
  size_t inizio = 0;
  while (inizio < frase.size()) {
    size_t fine = frase.find(' ', inizio);
    if (fine == std::string::npos) fine = frase.size();
    const std::string parola = frase.substr(inizio, fine - inizio);
    const size_t n = lunghezza(parola);
    // A word moves to a new line only when the line already holds something, so a single word
    // longer than larghezza stays alone on an over-long line. With 85 characters on the line, a
    // 5-letter word needs 85+1+5=91 > 90 and starts a new line.
    if (!riga.empty() && caratteri + 1 + n > larghezza) {
      testo += riga + '\n';
      riga.clear();
      caratteri = 0;
    }
    if (!riga.empty()) {
      riga += ' ';
      ++caratteri;
    }
    riga += parola;
    caratteri += n;
    // Skips the blank; at the last word fine equals the size, so inizio passes the end and the
    // loop stops.
    inizio = fine + 1;
  }
  // The last line is always added with its newline, even for an empty sentence.
  return testo + riga + '\n';
}

}  // namespace

int ComandoRitardi(const std::vector<std::string>& argomenti) {
  // The first list holds options that take a value, the second plain flags.
  const TArgomenti a(argomenti, {"cartella", "ruota", "data", "dal", "primi"},
                     {"ambi", "tabellone", "csv"});
  const std::string cartella = CartellaApplicazione(a);
  const std::vector<int> scelte = RuoteScelte(a);
  const auto data = DataOpzione(a, "data");
  const auto dal = DataOpzione(a, "dal");
  const bool ambi = a.Flag("ambi");
  const bool tabellone = a.Flag("tabellone");
  if (ambi && tabellone)
    throw TErroreComando("--ambi e --tabellone sono due tabelle diverse: indicarne una sola.");
  if (a.Opzione("primi") && !ambi)
    throw TErroreComando("--primi vale solo insieme a --ambi (i primi N ambi di ogni ruota).");
  const int primi = a.Intero("primi", 0, 1, kAmbiRuota);

  TArchivio archivio;
  archivio.Apri(cartella, PasswordArchivio());
  // Everything below reads only the snapshot, so the archive can be closed as soon as it is taken.
  const TIstantaneaArchivio istantanea(archivio);
  archivio.Chiudi();
  if (istantanea.Conteggio() == 0) {
    std::fprintf(stderr, "L'archivio non contiene estrazioni.\n");
    return kStatoRifiutata;
  }
  // Without --data this is the last draw; otherwise it is negative when the date comes before the
  // first draw.
  const int estrazione =
      data ? EstrazioneAlPiuTardi(istantanea, *data) : istantanea.Conteggio() - 1;
  // Only reachable with --data, since Conteggio() is at least 1 here, so *data is set.
  if (estrazione < 0) {
    std::fprintf(stderr, "Nessuna estrazione fino al %s: l'archivio comincia il %s.\n",
                 DataInTesto(*data).c_str(), DataInTesto(istantanea.Data(0)).c_str());
    return kStatoRifiutata;
  }
  const TData dataEstrazione = istantanea.Data(estrazione);
  // A --dal equal to the draw's date is accepted and counts that draw alone.
  if (dal && *dal > dataEstrazione) {
    std::fprintf(stderr,
                 "La data di --dal (%s) viene dopo l'estrazione del %s: nessuna estrazione da "
                 "contare per le frequenze.\n",
                 DataInTesto(*dal).c_str(), DataInTesto(dataEstrazione).c_str());
    return kStatoRifiutata;
  }

  const TRitardiFrequenze tabella =
      CalcolaRitardiFrequenze(istantanea, estrazione, dal.value_or(0), ambi);
  const std::vector<int> ruote = RuoteConEstrazioni(tabella, scelte);
  if (ruote.empty()) {
    // With a named wheel scelte holds just that wheel, so the message names it.
    std::fprintf(stderr, "La ruota %s non ha estrazioni fino al %s.\n", NomiRuote[scelte.front()],
                 DataInTesto(dataEstrazione).c_str());
    return kStatoRifiutata;
  }

  std::vector<std::string> titoli;
  std::vector<std::vector<std::string>> celle;
  std::vector<TRigaRitardo> righe;
  // One row per number 1..kNumeriLotto, one column per wheel with draws; righe is still filled
  // with the number rows so the closing sentence can find the longest delay.
  if (tabellone) {
    titoli.push_back("Numero");
    for (int r : ruote) titoli.push_back(NomiRuote[r]);
    const auto ritardi = Tabellone(tabella, ruote);
    for (int n = 0; n < kNumeriLotto; ++n) {
      std::vector<std::string> riga = {std::to_string(n + 1)};
      for (int ritardo : ritardi[n]) riga.push_back(std::to_string(ritardo));
      celle.push_back(std::move(riga));
    }
    righe = RigheNumeri(tabella, ruote);
  } else {
    righe = ambi ? RigheAmbi(tabella, ruote, primi) : RigheNumeri(tabella, ruote);
    if (ambi)
      titoli.assign(kTitoliAmbi.begin(), kTitoliAmbi.end());
    else
      titoli.assign(kTitoliNumeri.begin(), kTitoliNumeri.end());
    // The plain tables go to CSV straight from the rows, skipping the cells; the tabellone's CSV
    // is written further down.
    if (a.Flag("csv")) {
      // Some 44,000 rows with every pair: each written as it is made.
      std::string testo;
      // About 48 bytes per row, plus the header, so the string seldom grows while it is filled.
      testo.reserve(48 * (righe.size() + 1));
      AggiungiLineaCsv(testo, titoli);
      for (const TRigaRitardo& riga : righe) AggiungiRigaCsv(testo, tabella, riga);
      Scrivi(testo);
      return 0;
    }
    celle.reserve(righe.size());
    for (const TRigaRitardo& riga : righe) celle.push_back(CelleRiga(tabella, riga, TScrittura::Csv));
  }

  // Only the tabellone gets here with --csv, as the other tables returned above.
  if (a.Flag("csv")) {
    Scrivi(TabellaCsv(titoli, celle));
    return 0;
  }
  std::string testo = "Ritardi all'estrazione del " + DataInTesto(dataEstrazione);
  if (dal) testo += ", frequenze dal " + DataInTesto(*dal);
  testo += ".\n";
  // Every column but the wheel's name holds a figure or a date.
  std::vector<bool> destra(titoli.size(), true);
  // In the tabellone the first column is the number, so it stays right-aligned too.
  if (!tabellone) destra[0] = false;
  testo += TestoAllineato(titoli, celle, destra);
  if (const TRigaRitardo* riga = PiuInRitardo(righe))
    testo += "\n" + APiuRighe(FraseRitardo(tabella, ruote, *riga));
  Scrivi(testo);
  return 0;
}
