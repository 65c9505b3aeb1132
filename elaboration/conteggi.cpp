#include "elaboration/conteggi.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define QUINTARIA_X86 1
#endif

namespace {

// Portable form, also the reference the vector forms are tested against.
[[maybe_unused]] uint32_t ConfrontaScalare(const uint8_t* const righe[5], const uint8_t* minimi,
                                           const uint8_t* unita, int numero, uint32_t* maschere) {
  uint32_t tutte = 0;
  for (int n = 0; n < numero; ++n) {
    const int u = unita[n];
    uint32_t bit = 0;
    for (int l = 0; l < kCorsieUnita; ++l) {
      const int i = u * kCorsieUnita + l;
      const unsigned somma = righe[0][i] + righe[1][i] + righe[2][i] + righe[3][i] + righe[4][i];
      bit |= uint32_t{somma >= minimi[i]} << l;
    }
    maschere[n] = bit;
    tutte |= bit;
  }
  return tutte;
}

#if QUINTARIA_X86
inline __m128i Carica16(const uint8_t* p) { return _mm_load_si128(reinterpret_cast<const __m128i*>(p)); }

// Lane sums stay below 256: a group has at most 13 cells, each counted for at most five
// drawn numbers.
inline uint32_t Confronta16(const uint8_t* const r[5], const uint8_t* minimi, int o) {
  __m128i s = _mm_add_epi8(_mm_add_epi8(Carica16(r[0] + o), Carica16(r[1] + o)),
                           _mm_add_epi8(Carica16(r[2] + o), Carica16(r[3] + o)));
  s = _mm_add_epi8(s, Carica16(r[4] + o));
  // s >= minimo, unsigned: max(s, minimo) == s.
  return static_cast<uint32_t>(
      _mm_movemask_epi8(_mm_cmpeq_epi8(_mm_max_epu8(s, Carica16(minimi + o)), s)));
}

uint32_t ConfrontaSse2(const uint8_t* const righe[5], const uint8_t* minimi,
                       const uint8_t* unita, int numero, uint32_t* maschere) {
  uint32_t tutte = 0;
  for (int n = 0; n < numero; ++n) {
    const int o = unita[n] * kCorsieUnita;
    const uint32_t bit = Confronta16(righe, minimi, o) | Confronta16(righe, minimi, o + 16) << 16;
    maschere[n] = bit;
    tutte |= bit;
  }
  return tutte;
}

#define CARICA32(p) _mm256_load_si256(reinterpret_cast<const __m256i*>(p))

__attribute__((target("avx2"))) uint32_t ConfrontaAvx2(const uint8_t* const righe[5],
                                                       const uint8_t* minimi,
                                                       const uint8_t* unita, int numero,
                                                       uint32_t* maschere) {
  uint32_t tutte = 0;
  for (int n = 0; n < numero; ++n) {
    const int o = unita[n] * kCorsieUnita;
    __m256i s = _mm256_add_epi8(_mm256_add_epi8(CARICA32(righe[0] + o), CARICA32(righe[1] + o)),
                                _mm256_add_epi8(CARICA32(righe[2] + o), CARICA32(righe[3] + o)));
    s = _mm256_add_epi8(s, CARICA32(righe[4] + o));
    const uint32_t bit = static_cast<uint32_t>(
        _mm256_movemask_epi8(_mm256_cmpeq_epi8(_mm256_max_epu8(s, CARICA32(minimi + o)), s)));
    maschere[n] = bit;
    tutte |= bit;
  }
  return tutte;
}
#undef CARICA32
#endif

}  // namespace

TConfrontaCorsie ConfrontoCorsieSse2() {
#if QUINTARIA_X86
  return ConfrontaSse2;
#else
  return ConfrontaScalare;
#endif
}

TConfrontaCorsie ConfrontoCorsieAvx2() {
#if QUINTARIA_X86
  return __builtin_cpu_supports("avx2") ? ConfrontaAvx2 : nullptr;
#else
  return nullptr;
#endif
}

TConfrontaCorsie ConfrontoCorsie() {
  static const TConfrontaCorsie scelta = [] {
    const TConfrontaCorsie avx2 = ConfrontoCorsieAvx2();
    return avx2 ? avx2 : ConfrontoCorsieSse2();
  }();
  return scelta;
}
