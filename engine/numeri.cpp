#include "engine/numeri.h"

#include <stdexcept>

void FaiFuoriNovanta(TNumeri13& gruppo) {
  // Only ten places: the callers never reduce more, and places 11..13 of a group of
  // thirteen hold already reduced numbers.
  for (int p = 1; p <= 10; ++p)
    if (gruppo[p] > 90) gruppo[p] = static_cast<uint8_t>(gruppo[p] - 90);
}

bool VerificaDuplicati(const TNumeri13& gruppo) {
  // A bit per value seen: one pass instead of the 78 comparisons of all pairs.
  uint64_t visti[4] = {0, 0, 0, 0};
  for (uint8_t v : gruppo.Posti) {
    if (v == 0) continue;
    const uint64_t bit = uint64_t{1} << (v & 63);
    if (visti[v >> 6] & bit) return true;
    visti[v >> 6] |= bit;
  }
  return false;
}

void OrdinaPerScambio(uint8_t n, TNumeri13& gruppo) {
  if (n > 13) throw std::out_of_range("OrdinaPerScambio: più di 13 posti");
  if (n < 2) return;
  for (int i = 2; i <= n; ++i) {
    const uint8_t x = gruppo[i];
    int basso = 1, alto = i - 1;
    while (alto >= basso) {
      const int medio = (basso + alto) / 2;
      if (gruppo[medio] > x)
        alto = medio - 1;
      else
        basso = medio + 1;  // after equal values: the sort is stable
    }
    for (int q = i; q > basso; --q) gruppo[q] = gruppo[q - 1];
    gruppo[basso] = x;
  }
}

void SommaNumeriAccoppiati(uint8_t n, TNumeri13& gruppo) {
  // Five places give ten sums; six would not fit in a group.
  if (n > 5) throw std::out_of_range("SommaNumeriAccoppiati: più di 5 posti");
  TNumeri13 somme;
  int q = 1;
  for (int i = 1; i < n; ++i)
    for (int k = i + 1; k <= n; ++k)
      somme[q++] = static_cast<uint8_t>(gruppo[i] + gruppo[k]);  // byte arithmetic, unreduced
  gruppo = somme;
}
