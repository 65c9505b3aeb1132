// Which numbers came out on which wheel, as bit strings over the draws: for each wheel
// and number, bit i is set when the number came out on that wheel in draw i. A run reads
// the window of the W draws following the one it verifies as a few shifts per number, so
// a forecast's wins over the whole window come from ANDs and ORs of its numbers' masks.
//
// A wheel that holds a number twice (the store refuses it, older files may have it) makes
// the number count twice: such archives also keep, for k = 2..5, the draws where the
// number came out at least k times.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "archive/archivio.h"

// 128 bits over the following draws: bit c is the draw c + 1 places after the one verified.
struct alignas(16) TFinestra128 {
  uint64_t Basso = 0, Alto = 0;
};

class TPresenze {
 public:
  static constexpr int kNumeri = 96;         // 0..90, padded; number 0 (an empty field) has no bits
  static constexpr int kMoltepliciMax = 5;   // a wheel has five fields

  TPresenze() = default;
  explicit TPresenze(int estrazioni);

  // Draw `estrazione` of a wheel held the five fields `prima` (0 = empty; null: nothing
  // was set yet) and now holds `dopo`.
  void Imposta(int estrazione, int ruota, const uint8_t* prima, const uint8_t* dopo);

  // Bits [inizio, inizio + lunghezza) of every number of the wheel (lunghezza ≤ 128),
  // counted at least `volte` times (1..5), into finestre[0..kNumeri).
  void Finestre(int ruota, int volte, int inizio, int lunghezza, TFinestra128* finestre) const;

  // Whether some wheel of some draw holds a number more than once.
  bool ConRipetuti() const { return !Ripetuti.empty(); }

 private:
  uint64_t* Riga(std::vector<uint64_t>& piano, int ruota, int parola) {
    return piano.data() + (static_cast<size_t>(ruota) * Parole + parola) * kNumeri;
  }
  const uint64_t* Riga(const std::vector<uint64_t>& piano, int ruota, int parola) const {
    return piano.data() + (static_cast<size_t>(ruota) * Parole + parola) * kNumeri;
  }

  int Parole = 0;  // 64-bit words per bit string, with spare zero words past the last draw
  // Layout [ruota][parola][numero]: the window of every number reads three rows.
  std::vector<uint64_t> Una;
  // Planes for "at least 2..5 times", allocated with the first repeated number.
  std::vector<std::vector<uint64_t>> Ripetuti;
};
