#include "elaboration/presenze.h"

#include <algorithm>

TPresenze::TPresenze(int estrazioni)
    : Parole((estrazioni + 63) / 64 + 3),
      Una(static_cast<size_t>(kNumeroRuote) * Parole * kNumeri, 0) {}

void TPresenze::Imposta(int estrazione, int ruota, const uint8_t* prima, const uint8_t* dopo) {
  const int parola = estrazione >> 6;
  const uint64_t bit = uint64_t{1} << (estrazione & 63);
  if (prima)
    for (int p = 0; p < 5; ++p) {
      Riga(Una, ruota, parola)[prima[p]] &= ~bit;
      for (auto& piano : Ripetuti) Riga(piano, ruota, parola)[prima[p]] &= ~bit;
    }
  for (int p = 0; p < 5; ++p) {
    const uint8_t n = dopo[p];
    if (n == 0) continue;
    int volte = 0;
    for (int q = 0; q <= p; ++q) volte += dopo[q] == n;
    if (volte == 1) {
      Riga(Una, ruota, parola)[n] |= bit;
      continue;
    }
    // The k-th time the number comes out in this wheel sets its "at least k times" plane.
    if (Ripetuti.empty())
      Ripetuti.assign(kMoltepliciMax - 1, std::vector<uint64_t>(Una.size(), 0));
    Riga(Ripetuti[volte - 2], ruota, parola)[n] |= bit;
  }
  // Number 0 is an empty field: it never comes out.
  Riga(Una, ruota, parola)[0] = 0;
  for (auto& piano : Ripetuti) Riga(piano, ruota, parola)[0] = 0;
}

void TPresenze::Finestre(int ruota, int volte, int inizio, int lunghezza,
                         TFinestra128* finestre) const {
  if (volte > 1 && Ripetuti.empty()) {
    std::fill(finestre, finestre + kNumeri, TFinestra128{});
    return;
  }
  const std::vector<uint64_t>& piano = volte == 1 ? Una : Ripetuti[volte - 2];
  const int parola = inizio >> 6, spostamento = inizio & 63;
  // inizio is at most the number of draws: the three words read are inside the string,
  // the spare ones at its end being 0.
  const uint64_t* a = Riga(piano, ruota, parola);
  const uint64_t* b = Riga(piano, ruota, parola + 1);
  const uint64_t* c = Riga(piano, ruota, parola + 2);
  const uint64_t mascheraBassa = lunghezza >= 64 ? ~uint64_t{0} : (uint64_t{1} << lunghezza) - 1;
  const uint64_t mascheraAlta = lunghezza <= 64    ? 0
                                : lunghezza >= 128 ? ~uint64_t{0}
                                                   : (uint64_t{1} << (lunghezza - 64)) - 1;
  if (spostamento == 0) {
    for (int n = 0; n < kNumeri; ++n) {
      finestre[n].Basso = a[n] & mascheraBassa;
      finestre[n].Alto = b[n] & mascheraAlta;
    }
    return;
  }
  const int s = spostamento, t = 64 - spostamento;
  for (int n = 0; n < kNumeri; ++n) {
    finestre[n].Basso = ((a[n] >> s) | (b[n] << t)) & mascheraBassa;
    finestre[n].Alto = ((b[n] >> s) | (c[n] << t)) & mascheraAlta;
  }
}
