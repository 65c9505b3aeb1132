/*
 * Reads, checks and writes plays. LeggiNumeri, LeggiRuote and LeggiPosta turn user text into
 * numbers, a wheel bit mask and stakes in cents, and ControllaGiocata checks a whole play. They
 * return an empty string on success and a message otherwise. GiocateInCsv writes plays as
 * comma-separated text that GiocateDaCsv reads back through those same readers, throwing on the
 * first bad row.
 */
#include "archive/giocata.h"

#include <algorithm>
#include <bit>
#include <cstdio>

#include "archive/messaggi.h"

const std::array<const char*, kNumeroSorti> NomiSorti = {"Estratto", "Ambo", "Terno", "Quaterna",
                                                         "Cinquina"};

namespace {

// "L'ambo", "sull'ambo": the sorte in a sentence.
constexpr std::array<const char*, kNumeroSorti> kSoggetto = {"L'estratto", "L'ambo", "Il terno",
                                                             "La quaterna", "La cinquina"};
constexpr std::array<const char*, kNumeroSorti> kSulla = {"sull'estratto", "sull'ambo", "sul terno",
                                                          "sulla quaterna", "sulla cinquina"};

bool Blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

std::string_view Rifila(std::string_view t) {
  while (!t.empty() && Blank(t.front())) t.remove_prefix(1);
  while (!t.empty() && Blank(t.back())) t.remove_suffix(1);
  return t;
}

// Splits on blanks, and on commas when virgola is set; runs of separators leave no empty word, so
// "1,, 2" gives "1" and "2".
std::vector<std::string> Parole(std::string_view testo, bool virgola) {
  std::vector<std::string> parole;
  std::string parola;
  for (char c : testo) {
    if (Blank(c) || (virgola && c == ',')) {
      if (!parola.empty()) parole.push_back(std::move(parola));
      parola.clear();
    } else {
      parola += c;
    }
  }
  if (!parola.empty()) parole.push_back(std::move(parola));
  return parole;
}

std::string ElencoRuoteAmmesse() {
  std::string ammesse;
  for (const char* r : NomiRuote) ammesse += std::string(r) + ", ";
  return ammesse + "Tutte";
}

// One line of comma-separated cells; quoted cells may hold commas and doubled quotes.
std::optional<std::vector<std::string>> CelleCsv(std::string_view riga) {
  // Starts with one cell, so an empty line gives one empty cell. A quote opens a quoted cell only
  // at a cell's start; elsewhere it is kept as text. For example, a,"b,""c""" gives a and b,"c".
  // An unclosed quote gives nullopt.
  std::vector<std::string> celle(1);
  bool virgolette = false;
  for (size_t i = 0; i < riga.size(); ++i) {
    const char c = riga[i];
    if (virgolette) {
      if (c != '"') {
        celle.back() += c;
      } else if (i + 1 < riga.size() && riga[i + 1] == '"') {
        celle.back() += '"';
        ++i;
      } else {
        virgolette = false;
      }
    } else if (c == '"' && celle.back().empty()) {
      virgolette = true;
    } else if (c == ',') {
      celle.emplace_back();
    } else {
      celle.back() += c;
    }
  }
  if (virgolette) return std::nullopt;
  return celle;
}

std::string CellaCsvGiocata(const std::string& cella) {
  // Only a comma or a quote forces quoting, which CelleCsv needs to keep the cell whole; a"b
  // becomes "a""b".
  if (cella.find_first_of(",\"") == std::string::npos) return cella;
  std::string quotata = "\"";
  for (char c : cella) quotata += c == '"' ? std::string("\"\"") : std::string(1, c);
  return quotata + "\"";
}

std::string ControllaNumeriRipetuti(const std::vector<uint8_t>& numeri) {
  // The table has 256 entries, one for every uint8_t value, so values outside 1..90 index it too.
  bool visto[256] = {};
  for (const uint8_t n : numeri) {
    if (visto[n]) return "Il numero " + std::to_string(n) + " è indicato più di una volta.";
    visto[n] = true;
  }
  return {};
}

}  // namespace

int QuanteRuote(TRuoteGiocata ruote) { return std::popcount(static_cast<unsigned>(ruote)); }

std::string TestoRuote(TRuoteGiocata ruote) {
  std::string testo;
  int r = 0;
  // When every bit of kRuoteTutte is set, the word Tutte stands for them and the loop resumes at
  // wheel 10, so only Nazionale can be named after it.
  if ((ruote & kRuoteTutte) == kRuoteTutte) {
    testo = "Tutte";
    r = 10;
  }
  for (; r < kNumeroRuote; ++r)
    if (ruote & (1u << r)) {
      if (!testo.empty()) testo += ' ';
      testo += NomiRuote[r];
    }
  return testo;
}

std::string ControllaGiocata(const TGiocata& g) {
  const int n = static_cast<int>(g.Numeri.size());
  // The checks run in this order and the first failure is the message returned.
  if (n < 1 || n > kMassimoNumeriGiocata)
    return "Una giocata ha da 1 a 10 numeri: ne sono indicati " + std::to_string(n) + ".";
  // Indexed by the number itself; the range test comes first, so only 1..90 reach it.
  bool visto[91] = {};
  for (const uint8_t numero : g.Numeri) {
    if (numero < 1 || numero > 90)
      return "Il numero " + std::to_string(numero) + " non è un numero del Lotto (da 1 a 90).";
    if (visto[numero]) return "Il numero " + std::to_string(numero) + " è indicato più di una volta.";
    visto[numero] = true;
  }
  if (g.Ruote == 0) return "Manca la ruota: indicarne almeno una, oppure Tutte.";
  if (g.Ruote >> kNumeroRuote) return "Ruota sconosciuta nella giocata.";
  bool posta = false;
  for (int s = 1; s <= kNumeroSorti; ++s) {
    const int64_t centesimi = g.Poste[s - 1];
    if (centesimi == 0) continue;
    if (centesimi < 0)
      return std::string("La posta ") + kSulla[s - 1] + " deve essere maggiore di zero.";
    if (centesimi > kMassimaPostaCentesimi)
      return std::string("La posta ") + kSulla[s - 1] + " supera il massimo di " +
             EuroInTesto(kMassimaPostaCentesimi) + " euro.";
    // Sorte s needs s numbers: a terno with 2 numbers gives "Il terno vuole almeno 3 numeri
    // giocati: ce ne sono 2."
    if (n < s)
      return std::string(kSoggetto[s - 1]) + " vuole almeno " + std::to_string(s) +
             " numeri giocati: " + (n == 1 ? "ce n'è 1." : "ce ne sono " + std::to_string(n) + ".");
    posta = true;
  }
  if (!posta)
    return "Nessuna posta: indicare l'importo di almeno una sorte (estratto, ambo, terno, "
           "quaterna, cinquina).";
  if (g.Colpi < 1 || g.Colpi > kMassimoColpi)
    return "I colpi vanno da 1 a 200: ne sono indicati " + std::to_string(g.Colpi) + ".";
  if (g.Dal < CodificaData(1871, 1, 1) || g.Dal > CodificaData(9999, 12, 31))
    return "La data della prima estrazione non è valida.";
  if (g.Nome.size() > kMassimoCaratteriNome)
    return "Il nome della giocata è troppo lungo: al massimo " +
           std::to_string(kMassimoCaratteriNome) + " caratteri.";
  // The cast lets bytes 0x80 and above pass, so only bytes below 0x20 and 0x7F are refused.
  if (std::any_of(g.Nome.begin(), g.Nome.end(),
                  [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; }))
    return "Il nome della giocata non può contenere a capo o caratteri di controllo.";
  return {};
}

std::string LeggiNumeri(std::string_view testo, std::vector<uint8_t>& numeri) {
  // On an error, numeri keeps the numbers read before the failing word.
  numeri.clear();
  const std::vector<std::string> parole = Parole(testo, true);
  if (parole.empty()) return "Mancano i numeri della giocata.";
  // The count is checked before any word is parsed, so eleven words fail here even if some are not
  // numbers.
  if (parole.size() > kMassimoNumeriGiocata)
    return "Una giocata ha da 1 a 10 numeri: ne sono indicati " + std::to_string(parole.size()) +
           ".";
  for (const std::string& p : parole) {
    // At most three digits keeps stoi in range: "007" reads as 7, while "-5", "1.5" or "1000"
    // become -1 and fail the range test.
    const bool cifre = p.size() <= 3 && std::all_of(p.begin(), p.end(), [](char c) {
                         return c >= '0' && c <= '9';
                       });
    const int numero = cifre ? std::stoi(p) : -1;
    if (numero < 1 || numero > 90)
      return "Il numero " + Citazione(p) + " non è un numero del Lotto (da 1 a 90).";
    numeri.push_back(static_cast<uint8_t>(numero));
  }
  return ControllaNumeriRipetuti(numeri);
}

std::string LeggiRuote(const std::vector<std::string>& nomi, TRuoteGiocata& ruote) {
  ruote = 0;
  std::vector<std::string> parole;
  // Words from every string in nomi are pooled, so "Bari,Roma" in one string reads like two
  // strings.
  for (const std::string& nome : nomi)
    for (std::string& p : Parole(nome, true)) parole.push_back(std::move(p));
  if (parole.empty()) return "Manca la ruota: indicarne almeno una, oppure Tutte.";
  for (const std::string& p : parole) {
    TRuoteGiocata bit = 0;
    if (p == "Tutte") {
      bit = kRuoteTutte;
    } else if (const auto r = RuotaDaNome(p)) {
      bit = static_cast<TRuoteGiocata>(1u << *r);
    } else {
      return "Ruota sconosciuta: " + Citazione(p) + " (ammesse: " + ElencoRuoteAmmesse() + ").";
    }
    // Any overlap with bits already set is refused; the wording depends on whether this word is
    // Tutte or whether Tutte came earlier.
    if (ruote & bit)
      return p == "Tutte" ? std::string("Tutte comprende già le ruote indicate con essa.")
                          : "La ruota " + p + " è indicata più di una volta" +
                                ((ruote & kRuoteTutte) == kRuoteTutte ? " (Tutte la comprende già)."
                                                                      : ".");
    ruote |= bit;
  }
  return {};
}

std::optional<int64_t> DecimaleInCentesimi(std::string_view testo, int64_t massimo) {
  testo = Rifila(testo);
  // The first '.' or ',' splits the text, so "1.2.3" fails on its decimals "2.3".
  const size_t separatore = testo.find_first_of(".,");
  const std::string_view intera = testo.substr(0, separatore);
  const std::string_view decimali =
      separatore == std::string_view::npos ? std::string_view() : testo.substr(separatore + 1);
  auto cifre = [](std::string_view t) {
    return std::all_of(t.begin(), t.end(), [](char c) { return c >= '0' && c <= '9'; });
  };
  // Twelve integer digits keep the value below 10^14 cents, far inside int64_t. The test also
  // refuses "1." and ".5", and a sign is never a digit.
  if (intera.empty() || intera.size() > 12 || !cifre(intera) || decimali.size() > 2 ||
      !cifre(decimali) || (separatore != std::string_view::npos && decimali.empty()))
    return std::nullopt;
  int64_t valore = 0;
  for (char c : intera) valore = valore * 10 + (c - '0');
  valore *= 100;
  // One decimal counts tenths: "0,5" gives 50 cents and "1.05" gives 105.
  if (decimali.size() >= 1) valore += 10 * (decimali[0] - '0');
  if (decimali.size() == 2) valore += decimali[1] - '0';
  if (valore > massimo) return std::nullopt;
  return valore;
}

std::string LeggiPosta(std::string_view testo, int sorte, int64_t& centesimi) {
  const std::string_view t = Rifila(testo);
  const std::string sulla = kSulla[sorte - 1];
  // INT64_MAX / 1000 only bounds the parser; the stake limit is the kMassimaPostaCentesimi test
  // below.
  const auto valore = DecimaleInCentesimi(t, INT64_MAX / 1000);
  if (!valore) {
    // A minus before an otherwise valid amount, such as "-1", gets the "greater than zero" message
    // rather than the format one.
    if (!t.empty() && t.front() == '-' && DecimaleInCentesimi(t.substr(1), INT64_MAX / 1000))
      return "La posta " + sulla + " deve essere maggiore di zero: " + Citazione(testo) + ".";
    return "La posta " + sulla + " non è un importo in euro (per esempio 1, 0.50 o 0,50): " +
           Citazione(testo) + ".";
  }
  if (*valore == 0)
    return "La posta " + sulla + " deve essere maggiore di zero: " + Citazione(testo) + ".";
  if (*valore > kMassimaPostaCentesimi)
    return "La posta " + sulla + " supera il massimo di " + EuroInTesto(kMassimaPostaCentesimi) +
           " euro: " + Citazione(testo) + ".";
  // centesimi is written only on success; on any error the caller's value stays as it was.
  centesimi = *valore;
  return {};
}

std::string EuroInTesto(int64_t centesimi) {
  const bool negativo = centesimi < 0;
  // Negating in uint64_t keeps INT64_MIN representable: 150 gives "1.50" and -5 gives "-0.05",
  // always with the '.' that DecimaleInCentesimi reads back.
  const uint64_t v = negativo ? 0 - static_cast<uint64_t>(centesimi) : static_cast<uint64_t>(centesimi);
  char testo[32];
  std::snprintf(testo, sizeof testo, "%s%llu.%02llu", negativo ? "-" : "",
                static_cast<unsigned long long>(v / 100), static_cast<unsigned long long>(v % 100));
  return testo;
}

std::string GiocateInCsv(const std::vector<TGiocata>& giocate) {
  // The header comes first, then one line per play: six cells, then one per stake, with a zero
  // stake left empty. Numbers and wheels are joined by spaces, so only the name may need quoting.
  std::string testo = std::string(kTitoliCsvGiocate) + "\n";
  for (const TGiocata& g : giocate) {
    std::string numeri;
    for (const uint8_t n : g.Numeri) {
      if (!numeri.empty()) numeri += ' ';
      numeri += std::to_string(n);
    }
    testo += std::to_string(g.Id) + "," + CellaCsvGiocata(g.Nome) + "," + numeri + "," +
             TestoRuote(g.Ruote) + "," + DataInTesto(g.Dal) + "," + std::to_string(g.Colpi);
    for (const int64_t posta : g.Poste) {
      testo += ',';
      if (posta) testo += EuroInTesto(posta);
    }
    testo += "\n";
  }
  return testo;
}

std::vector<TGiocata> GiocateDaCsv(std::string_view testo, std::vector<int>* righe) {
  std::vector<TGiocata> giocate;
  std::vector<int64_t> numeri;
  size_t inizio = 0;
  int riga = 0;
  bool titoli = false;
  // A trailing '\r' is dropped from each line, and riga counts every line, blank ones too, so
  // messages and righe give the file's own line numbers.
  while (inizio < testo.size()) {
    size_t fine = testo.find('\n', inizio);
    if (fine == std::string_view::npos) fine = testo.size();
    std::string_view linea = testo.substr(inizio, fine - inizio);
    inizio = fine + 1;
    ++riga;
    if (!linea.empty() && linea.back() == '\r') linea.remove_suffix(1);
    // Only the first line may carry this three-byte prefix, and it is dropped before the header
    // test.
    if (riga == 1 && linea.substr(0, 3) == "\xEF\xBB\xBF") linea.remove_prefix(3);
    const std::string dove = "Riga " + std::to_string(riga) + ": ";
    // The first line must be exactly the header, even when blank; later blank lines are skipped.
    if (!titoli) {
      if (linea != kTitoliCsvGiocate)
        throw TErroreGiocata(dove + "Il file non è una copia delle giocate: la prima riga deve "
                             "essere \"" + kTitoliCsvGiocate + "\".");
      titoli = true;
      continue;
    }
    if (Rifila(linea).empty()) continue;
    const auto celle = CelleCsv(linea);
    if (!celle || celle->size() != 11)
      throw TErroreGiocata(dove + "Servono 11 campi separati da virgole (" +
                           std::string(kTitoliCsvGiocate) + ").");
    const auto& c = *celle;
    TGiocata g;
    const std::string_view id = Rifila(c[0]);
    // At most nine digits keeps stoll in range; 0 is refused, and so is "+1".
    if (id.empty() || id.size() > 9 ||
        !std::all_of(id.begin(), id.end(), [](char x) { return x >= '0' && x <= '9'; }) ||
        std::stoll(std::string(id)) == 0)
      throw TErroreGiocata(dove + "Il numero della giocata " + Citazione(c[0]) +
                           " non è un numero intero maggiore di zero.");
    g.Id = std::stoll(std::string(id));
    if (std::find(numeri.begin(), numeri.end(), g.Id) != numeri.end())
      throw TErroreGiocata(dove + "La giocata " + std::to_string(g.Id) +
                           " compare più di una volta.");
    g.Nome = c[1];
    // Cells are read in order, each only while no error is set: numbers, wheels, date, colpi, then
    // stakes.
    std::string errore = LeggiNumeri(c[2], g.Numeri);
    if (errore.empty()) errore = LeggiRuote({c[3]}, g.Ruote);
    if (errore.empty()) {
      const auto data = TestoInData(Rifila(c[4]));
      if (!data)
        errore = "La data " + Citazione(c[4]) + " non è una data vera nel formato GG/MM/AAAA.";
      else
        g.Dal = *data;
    }
    if (errore.empty()) {
      const std::string_view colpi = Rifila(c[5]);
      // Only the digit form is checked here; 0 or 999 is left to ControllaGiocata's range test.
      if (colpi.empty() || colpi.size() > 3 ||
          !std::all_of(colpi.begin(), colpi.end(), [](char x) { return x >= '0' && x <= '9'; }))
        errore = "I colpi " + Citazione(c[5]) + " non sono un numero da 1 a 200.";
      else
        g.Colpi = std::stoi(std::string(colpi));
    }
    // Stake cells are c[6]..c[10]; an empty one leaves the stake at 0, meaning not played.
    for (int s = 1; errore.empty() && s <= kNumeroSorti; ++s)
      if (!Rifila(c[5 + s]).empty()) errore = LeggiPosta(c[5 + s], s, g.Poste[s - 1]);
    // ControllaGiocata adds the checks no single cell shows, such as a terno staked with only two
    // numbers.
    if (errore.empty()) errore = ControllaGiocata(g);
    // The first bad row throws, so the caller gets either every play or none.
    if (!errore.empty()) throw TErroreGiocata(dove + errore);
    numeri.push_back(g.Id);
    giocate.push_back(std::move(g));
    if (righe) righe->push_back(riga);
  }
  if (!titoli) throw TErroreGiocata("Il file delle giocate è vuoto.");
  return giocate;
}
