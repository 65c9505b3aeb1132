// The counting verification. For the forecasts of one block a table indexed by number
// (0..90) holds, in byte lanes, how many cells of each group of each forecast contain the
// number: lane v × G + g is group g of the v-th forecast kept in the table. Adding the
// rows of the five numbers drawn on a wheel gives every group's match count m at once,
// counted over all (cell, drawn number) pairs, so numbers repeated in a group or in a
// draw count as the rules say by construction; one compare against each lane's minimum
// gives the winning groups.
#pragma once

#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// Lanes are handled 32 at a time; a table row holds the 100 forecasts' 12 groups.
inline constexpr int kCorsieUnita = 32;
inline constexpr int kPassoTabella = 1216;  // 100 × 12 rounded up to 32
inline constexpr int kRigheTabella = 91;    // numbers 0..90; row 0 stays empty

// For each listed unit u = unita[i] (i < numero ≤ 64) of 32 lanes: bit l of maschere[i] is
// set when the sum of the five rows at lane 32u + l reaches minimi at that lane (a minimum
// of 255 never does). Returns which masks are not 0 (bit i for maschere[i]). Rows and
// minimi are 32-byte aligned.
using TConfrontaCorsie = uint64_t (*)(const uint8_t* const righe[5], const uint8_t* minimi,
                                      const uint8_t* unita, int numero, uint32_t* maschere);
// The widest form the processor runs (AVX2 where present, else SSE2).
TConfrontaCorsie ConfrontoCorsie();
// Each form by name, for the tests: both must agree bit for bit.
TConfrontaCorsie ConfrontoCorsieSse2();
TConfrontaCorsie ConfrontoCorsieAvx2();  // null when the processor lacks AVX2

// The same for two wheels at once (righe[0..4] the first, righe[5..9] the second), each
// unit's minima read once: masks of the first wheel in maschere[0], of the second in
// maschere[1]; bit i of the result when either mask i is not 0.
using TConfrontaCorsieDue = uint64_t (*)(const uint8_t* const righe[10], const uint8_t* minimi,
                                         const uint8_t* unita, int numero,
                                         uint32_t* const maschere[2]);
TConfrontaCorsieDue ConfrontoCorsieDue();
TConfrontaCorsieDue ConfrontoCorsieDueSse2();
TConfrontaCorsieDue ConfrontoCorsieDueAvx2();  // null without AVX2

// The same for one forecast of at most 16 groups (lanes), used by the delay statistics:
// whether any lane of the five summed rows (16 bytes each, 16-byte aligned) reaches its
// minimum. Inline: the statistics call it for every draw of the archive.
inline bool VinceUnaCorsia16(const uint8_t* const righe[5], const uint8_t* minimi) {
#if defined(__SSE2__)
  auto carica = [](const uint8_t* p) { return _mm_load_si128(reinterpret_cast<const __m128i*>(p)); };
  __m128i s = _mm_add_epi8(_mm_add_epi8(carica(righe[0]), carica(righe[1])),
                           _mm_add_epi8(carica(righe[2]), carica(righe[3])));
  s = _mm_add_epi8(s, carica(righe[4]));
  return _mm_movemask_epi8(_mm_cmpeq_epi8(_mm_max_epu8(s, carica(minimi)), s)) != 0;
#else
  for (int i = 0; i < 16; ++i)
    if (unsigned{righe[0][i]} + righe[1][i] + righe[2][i] + righe[3][i] + righe[4][i] >= minimi[i])
      return true;
  return false;
#endif
}

// The 16 bytes at destinazione OR those of maschera (16-byte aligned).
inline void Oppure16(uint8_t* destinazione, const uint8_t* maschera) {
#if defined(__SSE2__)
  const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(destinazione));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(destinazione),
                   _mm_or_si128(d, _mm_load_si128(reinterpret_cast<const __m128i*>(maschera))));
#else
  for (int i = 0; i < 16; ++i) destinazione[i] |= maschera[i];
#endif
}

// Calls visita(indice, valore) for each non-zero byte among the first n of a block that
// is readable up to the next multiple of 16 bytes.
template <typename F>
inline void PerOgniByteNonNullo(const uint8_t* byte, int n, F&& visita) {
  for (int base = 0; base < n; base += 16) {
    uint32_t nonNulli = 0;
#if defined(__SSE2__)
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(byte + base));
    nonNulli = ~static_cast<uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, _mm_setzero_si128()))) &
               0xFFFFu;
#else
    for (int i = 0; i < 16; ++i) nonNulli |= uint32_t{byte[base + i] != 0} << i;
#endif
    if (n - base < 16) nonNulli &= (1u << (n - base)) - 1;
    for (; nonNulli; nonNulli &= nonNulli - 1) {
      const int i = base + __builtin_ctz(nonNulli);
      visita(i, byte[i]);
    }
  }
}
