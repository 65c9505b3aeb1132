// The small archive of the delay tests: three draws with the same numbers on every wheel,
// 1 2 3 4 5 (4 January 2020), 6 7 8 9 10 (7 January), 1 6 11 12 13 (9 January); the
// Nazionale is missing from the first. On Bari the 1 is out in the last draw, the 2 two
// draws late, the 14 never out (three draws); the Nazionale has two draws.
#pragma once

#include <vector>

#include "supporto.h"

inline std::vector<TEstrazione> EstrazioniRitardi() {
  std::vector<TEstrazione> estrazioni = {Estrazione(2020, 1, 4, 1, {1, 2, 3, 4, 5}),
                                         Estrazione(2020, 1, 7, 2, {6, 7, 8, 9, 10}),
                                         Estrazione(2020, 1, 9, 3, {1, 6, 11, 12, 13})};
  for (int p = 1; p <= 5; ++p) estrazioni[0].Numero(NZ, p) = 0;
  return estrazioni;
}
