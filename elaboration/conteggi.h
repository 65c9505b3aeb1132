// The counting test of one forecast, used by the delay statistics as they walk back over
// the archive: a table indexed by number (0..90) holds, in byte lanes, how many cells of
// each group contain the number. Adding the rows of the five numbers drawn on a wheel
// gives every group's match count m at once, counted over all (cell, drawn number) pairs,
// so numbers repeated in a group or in a draw count as the rules say by construction; one
// compare against each lane's minimum gives the winning groups.
#pragma once

#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

inline constexpr int kRigheTabella = 91;    // numbers 0..90; row 0 stays empty

// Whether any lane of the five summed rows (16 bytes each, 16-byte aligned) reaches its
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

// Whether any of the first n bytes is not 0, in a block readable up to the next multiple
// of 16 bytes whose bytes past n are 0.
inline bool QualcheByteNonNullo(const uint8_t* byte, int n) {
#if defined(__SSE2__)
  __m128i tutti = _mm_setzero_si128();
  for (int base = 0; base < n; base += 16)
    tutti = _mm_or_si128(tutti, _mm_loadu_si128(reinterpret_cast<const __m128i*>(byte + base)));
  return _mm_movemask_epi8(_mm_cmpeq_epi8(tutti, _mm_setzero_si128())) != 0xFFFF;
#else
  unsigned tutti = 0;
  for (int i = 0; i < n; ++i) tutti |= byte[i];
  return tutti != 0;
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
