/*
 * One pass over a snapshot's draws builds, per wheel, the delay, longest gap, frequency and last
 * date of every number and, when asked, of every pair; the rest of the code reads that table
 * against chance and writes it out. CalcolaRitardiFrequenze fills a TRitardiFrequenze, RigheNumeri
 * and RigheAmbi make rows that point into it, and CelleRiga, AggiungiRigaCsv and FraseRitardo
 * format those rows, so the table must stay alive and unchanged while its rows are used. Draws are
 * treated as independent with a fixed chance per number or pair, so a delay's probability is
 * geometric.
 */
#include "elaboration/ritardifrequenze.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <string_view>

namespace {

// Every pair in IndiceAmbo order, built once so that AmboDaIndice is a lookup: index 0 is 1-2, 88
// is 1-90, 89 is 2-3.
const std::array<std::pair<uint8_t, uint8_t>, kAmbiRuota> kAmbi = [] {
  std::array<std::pair<uint8_t, uint8_t>, kAmbiRuota> ambi{};
  int i = 0;
  for (int a = 1; a <= kNumeriLotto; ++a)
    for (int b = a + 1; b <= kNumeriLotto; ++b)
      ambi[i++] = {static_cast<uint8_t>(a), static_cast<uint8_t>(b)};
  return ambi;
}();

// While the pass runs, Ritardo holds the wheel ordinal (1-based) of the last draw that
// held the number or pair; the end of the pass turns it into the delay.
inline void Segna(TRitardoFrequenza& e, int ordinale, TData data, bool daContare) {
  // Draws strictly between the last holding draw and this one; as Ritardo starts at 0, the run
  // before the first appearance counts too. Last at ordinal 3, now 7: 7 - 3 - 1 = 3.
  const int assenza = ordinale - e.Ritardo - 1;
  if (assenza > e.RitardoMassimo) e.RitardoMassimo = assenza;
  e.Ritardo = ordinale;
  e.Ultima = data;
  if (daContare) ++e.Frequenza;
}

// Run once, after the pass: 100 draws with the last holding one at ordinal 97 give 3, and an entry
// never seen (still 0) gives 100. The current run then competes for the maximum, since Segna only
// sees runs that have ended.
inline void Chiudi(TRitardoFrequenza& e, int estrazioni) {
  e.Ritardo = estrazioni - e.Ritardo;
  if (e.Ritardo > e.RitardoMassimo) e.RitardoMassimo = e.Ritardo;
}

std::string ConSeparatore(std::string testo, char separatore) {
  std::replace(testo.begin(), testo.end(), '.', separatore);
  return testo;
}

// Whole numbers with the Italian thousands point: 6.700, 1.234.567.
std::string Migliaia(long long n) {
  // A point goes before each digit that leaves a multiple of three digits after it: 1234567 has 7
  // digits, so points before the second and fifth give 1.234.567.
  const std::string cifre = std::to_string(n < 0 ? -n : n);
  std::string testo = n < 0 ? "-" : "";
  for (size_t i = 0; i < cifre.size(); ++i) {
    if (i > 0 && (cifre.size() - i) % 3 == 0) testo += '.';
    testo += cifre[i];
  }
  return testo;
}

// 1 / p rounded to two significant digits, since more would be false precision.
std::string UnoSu(double p) {
  // Below 100 the ratio is just rounded to a whole number; from 100 it keeps two significant
  // digits: 1/p = 1234.5 gives scala 100, round(12.345) = 12, so "1.200".
  double n = 1.0 / p;
  if (n >= 100) {
    const double scala = std::pow(10.0, std::floor(std::log10(n)) - 1);
    n = std::round(n / scala) * scala;
  }
  return Migliaia(std::llround(n));
}

// Under 0.01 a phrase, from 10 a whole number with points, between them two significant digits
// with a comma: 3.456 gives "3,5", 0.0123 gives "0,012".
std::string Media(double attesi) {
  if (attesi < 0.01) return "meno di 0,01";
  if (attesi >= 10) return Migliaia(std::llround(attesi));
  char testo[32];
  std::snprintf(testo, sizeof testo, "%.2g", attesi);
  return ConSeparatore(testo, ',');
}

std::string NomeRuota(int ruota) {
  return ruota == NZ ? std::string("sulla Nazionale") : std::string("su ") + NomiRuote[ruota];
}

// "il 59", "l'8", "l'ambo 12-45".
std::string Soggetto(const TRigaRitardo& riga) {
  if (riga.Secondo) return "l'ambo " + TestoElemento(riga);
  const int n = riga.Primo;
  // The numbers whose Italian names start with a vowel (uno, otto, undici, ottanta to ottantanove)
  // take the elided article.
  const bool elisione = n == 1 || n == 8 || n == 11 || (n >= 80 && n <= 89);
  return (elisione ? "l'" : "il ") + std::to_string(n);
}

std::string Maiuscola(std::string testo) {
  if (!testo.empty()) testo[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(testo[0])));
  return testo;
}

std::string Estrazioni(int n) { return Migliaia(n) + (n == 1 ? " estrazione" : " estrazioni"); }

}  // namespace

int IndiceAmbo(int a, int b) {
  // Pairs in the rows before a, the sum of 90 - k for k = 1..a-1, plus b's place within row a:
  // (2,3) gives 89; (89,90) gives 7920 - 3916 = 4004, the last.
  return (a - 1) * kNumeriLotto - (a - 1) * a / 2 + (b - a - 1);
}

std::pair<int, int> AmboDaIndice(int indice) { return kAmbi[static_cast<size_t>(indice)]; }

TRitardiFrequenze CalcolaRitardiFrequenze(const TIstantaneaArchivio& istantanea, int estrazione,
                                          TData dal, bool ambi) {
  TRitardiFrequenze t;
  t.Estrazione = estrazione;
  t.Dal = dal;
  t.ConAmbi = ambi;
  if (estrazione < 0 || estrazione >= istantanea.Conteggio()) return t;
  t.Data = istantanea.Data(estrazione);
  if (ambi)
    for (TRitardiRuota& r : t.Ruote) r.Ambi.assign(kAmbiRuota, {});

  // Snapshot order is taken as time order, ordinals growing with i. Delays and maxima use every
  // draw, frequencies only those on or after dal.
  for (int i = 0; i <= estrazione; ++i) {
    const TData data = istantanea.Data(i);
    const bool daContare = data >= dal;
    for (int ruota = 0; ruota < kNumeroRuote; ++ruota) {
      const uint8_t* numeri = istantanea.Numeri(i, ruota);
      std::array<uint8_t, 5> n;
      bool completa = true;
      // Copies and checks the five numbers in one loop; a zero means the wheel has no draw here,
      // so it is skipped without using an ordinal.
      for (int p = 0; p < 5; ++p) completa &= (n[p] = numeri[p]) != 0;
      if (!completa) continue;
      // Sorted and without repeats (an old archive may hold a repeated number): the pairs
      // come out as a < b and nothing is counted twice in one draw.
      std::sort(n.begin(), n.end());
      const int distinti = static_cast<int>(std::unique(n.begin(), n.end()) - n.begin());

      TRitardiRuota& r = t.Ruote[ruota];
      const int ordinale = ++r.Estrazioni;
      if (daContare) ++r.EstrazioniDal;
      for (int p = 0; p < distinti; ++p) Segna(r.Numeri[n[p] - 1], ordinale, data, daContare);
      if (!ambi) continue;
      for (int p = 0; p < distinti; ++p) {
        // Within row a the index grows by one with b, so base + b equals IndiceAmbo(a, b): for a =
        // 2, base = 89 - 3 = 86 and b = 5 gives 91.
        const int base = IndiceAmbo(n[p], n[p] + 1) - (n[p] + 1);
        for (int q = p + 1; q < distinti; ++q) Segna(r.Ambi[base + n[q]], ordinale, data, daContare);
      }
    }
  }
  for (TRitardiRuota& r : t.Ruote) {
    for (TRitardoFrequenza& e : r.Numeri) Chiudi(e, r.Estrazioni);
    for (TRitardoFrequenza& e : r.Ambi) Chiudi(e, r.Estrazioni);
  }
  return t;
}

int EstrazioneAlPiuTardi(const TIstantaneaArchivio& istantanea, TData data) {
  // The first draw later than the date, minus one.
  return istantanea.IndiceVicino(data + 1) - 1;
}

double Probabilita(TElementi elementi) {
  return elementi == TElementi::Numeri ? kProbabilitaNumero : kProbabilitaAmbo;
}

double ProbabilitaRitardo(TElementi elementi, int ritardo) {
  // Staying out that many independent draws in a row: for a number and 50 draws, (85/90)^50 is
  // about 0.057.
  return std::pow(1.0 - Probabilita(elementi), ritardo);
}

double FrequenzaAttesa(TElementi elementi, int estrazioni) {
  return estrazioni * Probabilita(elementi);
}

std::vector<int> RuoteConEstrazioni(const TRitardiFrequenze& tabella, const std::vector<int>& scelte) {
  std::vector<int> ruote;
  for (int r : scelte)
    if (tabella.Ruote[r].Estrazioni > 0) ruote.push_back(r);
  return ruote;
}

TRitardoAlCaso RitardoAlCaso(const TRitardiFrequenze& tabella, const std::vector<int>& ruote,
                             TElementi elementi, int ritardo) {
  TRitardoAlCaso c;
  const double p = ProbabilitaRitardo(elementi, ritardo);
  for (int ruota : ruote) {
    const TRitardiRuota& r = tabella.Ruote[ruota];
    if (r.Estrazioni == 0) continue;
    const bool ambi = elementi == TElementi::Ambi;
    const int quanti = ambi ? kAmbiRuota : kNumeriLotto;
    // Elements count for every wheel with draws, even one shorter than the delay; since no delay
    // can exceed a wheel's draws, only wheels that can reach it add expected and observed figures.
    c.Elementi += quanti;
    if (ritardo > r.Estrazioni) continue;
    // Expected count is elements times chance: 90 numbers at a delay of 50 give about 90 × 0.057 =
    // 5.2.
    c.Attesi += quanti * p;
    auto conta = [&](const auto& elenco) {
      return static_cast<int>(std::count_if(elenco.begin(), elenco.end(),
                                            [&](const TRitardoFrequenza& e) { return e.Ritardo >= ritardo; }));
    };
    // Counts entries at least this late, so the row FraseRitardo asks about counts itself when its
    // wheel is among ruote.
    c.Osservati += ambi ? conta(r.Ambi) : conta(r.Numeri);
  }
  return c;
}

std::vector<TRigaRitardo> RigheNumeri(const TRitardiFrequenze& tabella, const std::vector<int>& ruote) {
  std::vector<TRigaRitardo> righe;
  righe.reserve(ruote.size() * kNumeriLotto);
  for (int ruota : ruote)
    for (int n = 1; n <= kNumeriLotto; ++n)
      righe.push_back({ruota, n, 0, &tabella.Ruote[ruota].Numeri[n - 1]});
  return righe;
}

std::vector<TRigaRitardo> RigheAmbi(const TRitardiFrequenze& tabella, const std::vector<int>& ruote,
                                    int primi) {
  std::vector<TRigaRitardo> righe;
  if (!tabella.ConAmbi) return righe;
  const size_t quanti = primi > 0 ? std::min<size_t>(static_cast<size_t>(primi), kAmbiRuota) : kAmbiRuota;
  righe.reserve(ruote.size() * quanti);
  std::vector<int> indici(kAmbiRuota);
  std::vector<int> conta;
  for (int ruota : ruote) {
    const auto& ambi = tabella.Ruote[ruota].Ambi;
    // A counting sort on the delay, longest first: it keeps the index order (a, then b)
    // among equal delays, and is linear where a comparison sort of 4005 pairs is not.
    int massimo = 0;
    for (const auto& e : ambi) massimo = std::max(massimo, e.Ritardo);
    conta.assign(static_cast<size_t>(massimo) + 2, 0);
    // Key massimo - Ritardo puts the longest delay at 0; counting one slot up makes conta[key],
    // after the prefix sum, the place of that key's first index. The array grows with the longest
    // delay and, like indici, is reused across wheels.
    for (const auto& e : ambi) ++conta[static_cast<size_t>(massimo - e.Ritardo) + 1];
    for (size_t d = 1; d < conta.size(); ++d) conta[d] += conta[d - 1];
    for (int i = 0; i < kAmbiRuota; ++i)
      indici[static_cast<size_t>(conta[static_cast<size_t>(massimo - ambi[i].Ritardo)]++)] = i;
    for (size_t k = 0; k < quanti; ++k) {
      const auto [a, b] = AmboDaIndice(indici[k]);
      righe.push_back({ruota, a, b, &ambi[indici[k]]});
    }
  }
  return righe;
}

std::string TestoElemento(const TRigaRitardo& riga) {
  return riga.Secondo ? std::to_string(riga.Primo) + "-" + std::to_string(riga.Secondo)
                      : std::to_string(riga.Primo);
}

std::string TestoProbabilita(double p, TScrittura scrittura) {
  // As printf's "%.4g", without its cost on tens of thousands of rows.
  char testo[64];
  if (scrittura == TScrittura::Csv) {
    const auto fine = std::to_chars(testo, testo + sizeof testo, p, std::chars_format::general, 4).ptr;
    return std::string(testo, fine);
  }
  // Plain decimals down to what no archive reaches (a pair absent for some 14,000 draws);
  // below that an exponent is still better than a row of zeros wider than the column.
  if (p < 1e-15) return ConSeparatore(TestoProbabilita(p, TScrittura::Csv), ',');
  // Four significant digits as fixed decimals: p = 0.0574 has floor(log10 p) = -2, so 5 decimals,
  // "0.05740", trimmed to "0,0574". There are always at least 3 decimals, so a point is present
  // and stops the trimming below.
  const int cifre = p >= 1 ? 3 : 3 - static_cast<int>(std::floor(std::log10(p)));
  const auto fine = std::to_chars(testo, testo + sizeof testo, p, std::chars_format::fixed, cifre).ptr;
  std::string t(testo, fine);
  // Trailing zeros dropped as "%g" does (a rounding that carried into a new digit leaves one).
  while (t.back() == '0') t.pop_back();
  if (t.back() == '.') t.pop_back();
  return ConSeparatore(std::move(t), ',');
}

namespace {
// Hands each cell of a row, in the order of the titles, to `cella`, made on the stack where
// it can be: the CSV of every pair is some 44,000 rows.
template <class F>
void OgniCella(const TRitardiFrequenze& tabella, const TRigaRitardo& riga, TScrittura scrittura,
               F&& cella) {
  // Every number cell is written into the one buffer testo, so cella must copy each view before
  // returning; both callers do.
  const char separatore = scrittura == TScrittura::Csv ? '.' : ',';
  const TRitardoFrequenza& e = *riga.Dati;
  const TElementi elementi = riga.Secondo ? TElementi::Ambi : TElementi::Numeri;
  char testo[32];
  char* const fineTesto = testo + sizeof testo;
  auto intero = [&](int valore) {
    cella(std::string_view(testo, std::to_chars(testo, fineTesto, valore).ptr));
  };
  cella(std::string_view(NomiRuote[riga.Ruota]));
  if (riga.Secondo) {
    char* p = std::to_chars(testo, fineTesto, riga.Primo).ptr;
    *p++ = '-';
    cella(std::string_view(testo, std::to_chars(p, fineTesto, riga.Secondo).ptr));
  } else {
    intero(riga.Primo);
  }
  intero(e.Ritardo);
  intero(e.RitardoMassimo);
  intero(e.Frequenza);
  cella(e.Ultima ? std::string_view(DataInTesto(e.Ultima)) : std::string_view());
  // Only numbers have the expected-frequency cell, hence one title fewer for pairs.
  if (elementi == TElementi::Numeri) {
    char* fine = std::to_chars(testo, fineTesto,
                               FrequenzaAttesa(elementi, tabella.Ruote[riga.Ruota].EstrazioniDal),
                               std::chars_format::fixed, 2).ptr;
    std::replace(testo, fine, '.', separatore);
    cella(std::string_view(testo, fine));
  }
  cella(std::string_view(TestoProbabilita(ProbabilitaRitardo(elementi, e.Ritardo), scrittura)));
}
}  // namespace

std::vector<std::string> CelleRiga(const TRitardiFrequenze& tabella, const TRigaRitardo& riga,
                                   TScrittura scrittura) {
  std::vector<std::string> celle;
  celle.reserve(kTitoliNumeri.size());
  OgniCella(tabella, riga, scrittura, [&](std::string_view c) { celle.emplace_back(c); });
  return celle;
}

void AggiungiRigaCsv(std::string& testo, const TRitardiFrequenze& tabella, const TRigaRitardo& riga) {
  bool prima = true;
  OgniCella(tabella, riga, TScrittura::Csv, [&](std::string_view c) {
    if (!prima) testo += ',';
    prima = false;
    testo += c;  // no cell of these tables holds a comma or a quote
  });
  testo += '\n';
}

std::vector<std::vector<int>> Tabellone(const TRitardiFrequenze& tabella, const std::vector<int>& ruote) {
  std::vector<std::vector<int>> righe(kNumeriLotto, std::vector<int>(ruote.size()));
  for (int n = 0; n < kNumeriLotto; ++n)
    for (size_t c = 0; c < ruote.size(); ++c) righe[n][c] = tabella.Ruote[ruote[c]].Numeri[n].Ritardo;
  return righe;
}

std::string FraseRitardo(const TRitardiFrequenze& tabella, const std::vector<int>& ruote,
                         const TRigaRitardo& riga) {
  const TRitardoFrequenza& e = *riga.Dati;
  const bool ambo = riga.Secondo != 0;
  const TElementi elementi = ambo ? TElementi::Ambi : TElementi::Numeri;
  const std::string soggetto = Soggetto(riga);
  const std::string ruota = NomeRuota(riga.Ruota);
  const int estrazioni = tabella.Ruote[riga.Ruota].Estrazioni;
  std::string frase;
  // Three cases: out in the table's last draw, never out (Ultima 0, the delay then being all the
  // wheel's draws), or missing since Ultima.
  if (e.Ritardo == 0) {
    frase = Maiuscola(soggetto) + " è uscito " + ruota + " nell'ultima estrazione della tabella (" +
            DataInTesto(tabella.Data) + ").";
  } else {
    if (e.Ultima == 0)
      frase = Maiuscola(soggetto) + " non è mai uscito " + ruota +
              (estrazioni == 1 ? std::string(" nella sua unica estrazione")
                               : " nelle sue " + Estrazioni(estrazioni));
    else
      frase = Maiuscola(soggetto) + " manca " + ruota + " da " + Estrazioni(e.Ritardo) +
              " (l'ultima volta il " + DataInTesto(e.Ultima) + ")";
    const double p = ProbabilitaRitardo(elementi, e.Ritardo);
    const char* uno = ambo ? "un ambo" : "un numero";
    const char* tanti = ambo ? "ambi" : "numeri";
    // From 10% a share of 100 reads better, 0.25 giving 25 su 100; below it, one in N: 0.0574
    // gives 1/p ≈ 17.4, so "su 17 circa".
    if (p >= 0.1)
      frase += ": per caso capita a " + std::to_string(std::lround(p * 100)) + " " + tanti + " su 100.";
    else
      frase += ": per caso capita a " + std::string(uno) + " su " + UnoSu(p) + " circa.";
    const TRitardoAlCaso c = RitardoAlCaso(tabella, ruote, elementi, e.Ritardo);
    frase += " Su " + Migliaia(c.Elementi) + " " + tanti + " il caso ne lascia in media " +
             Media(c.Attesi) + " in ritardo di almeno " + Estrazioni(e.Ritardo) + "; in questa tabella " +
             (c.Osservati == 1 ? std::string("ce n'è 1.") : "ce ne sono " + Migliaia(c.Osservati) + ".");
  }
  frase += ambo ? " In ogni estrazione, la prossima compresa, un ambo esce 2 volte su 801 qualunque sia "
                  "il suo ritardo."
                : " In ogni estrazione, la prossima compresa, un numero esce 1 volta su 18 su ogni ruota "
                  "qualunque sia il suo ritardo.";
  return frase;
}
