// The 55 pairs of wheels of a run over all pairs, in block order: block b is (a, c),
// a = 0..9, c = a + 1..10. One table for the run and for every view that names a block.
#pragma once

#include <array>
#include <cstdint>

#include "archive/estrazione.h"
#include "engine/previsioni.h"

inline constexpr std::array<std::array<uint8_t, 2>, kBlocchiMassimi> CoppieRuote = [] {
  std::array<std::array<uint8_t, 2>, kBlocchiMassimi> coppie{};
  int b = 0;
  for (int a = 0; a < kNumeroRuote - 1; ++a)
    for (int c = a + 1; c < kNumeroRuote; ++c) coppie[b++] = {uint8_t(a), uint8_t(c)};
  return coppie;
}();
