/*
 * Compares, for each listed 32-lane unit, the sum of five table rows against each lane's minimum
 * and returns per-unit win masks. It has a portable scalar form, an SSE2 form and an AVX2 form,
 * plus two-wheel forms that run the same comparison on righe[0..4] and righe[5..9]. The selector
 * functions pick the AVX2 form when the processor reports it at run time, else SSE2 (scalar off
 * x86), and cache that choice on first call.
 */
#include "elaboration/conteggi.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
// Defined only on x86, so every intrinsic below compiles only there; elsewhere `#if QUINTARIA_X86`
// sees an undefined name, reads it as 0, and the scalar forms are used.
#define QUINTARIA_X86 1
#endif

namespace {

// Portable form, also the reference the vector forms are tested against.
[[maybe_unused]] uint64_t ConfrontaScalare(const uint8_t* const righe[5], const uint8_t* minimi,
                                           const uint8_t* unita, int numero, uint32_t* maschere) {
  uint64_t tutte = 0;
  for (int n = 0; n < numero; ++n) {
    const int u = unita[n];
    uint32_t bit = 0;
    for (int l = 0; l < kCorsieUnita; ++l) {
      const int i = u * kCorsieUnita + l;
      // The bytes are promoted to int before adding, so the sum cannot wrap as the 8-bit vector
      // adds could.
      const unsigned somma = righe[0][i] + righe[1][i] + righe[2][i] + righe[3][i] + righe[4][i];
      bit |= uint32_t{somma >= minimi[i]} << l;
    }
    maschere[n] = bit;
    // `numero` is at most 64, so the shift stays inside the 64-bit result.
    tutte |= uint64_t{bit != 0} << n;
  }
  return tutte;
}

[[maybe_unused]] uint64_t ConfrontaDueScalare(const uint8_t* const righe[10],
                                              const uint8_t* minimi, const uint8_t* unita,
                                              int numero, uint32_t* const maschere[2]) {
  const uint64_t prima = ConfrontaScalare(righe, minimi, unita, numero, maschere[0]);
  // Two independent passes whose results are ORed: bit n is set when unit n wins on either wheel.
  return prima | ConfrontaScalare(righe + 5, minimi, unita, numero, maschere[1]);
}

#if QUINTARIA_X86
// An aligned load, so `p` must be 16-byte aligned; the 32-byte alignment of rows and minima makes
// both `o` and `o + 16` qualify.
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

uint64_t ConfrontaSse2(const uint8_t* const righe[5], const uint8_t* minimi,
                       const uint8_t* unita, int numero, uint32_t* maschere) {
  uint64_t tutte = 0;
  for (int n = 0; n < numero; ++n) {
    const int o = unita[n] * kCorsieUnita;
    // Lanes 0..15 give the low 16 bits and lanes 16..31 the high ones. For example, a win at lane
    // 20 comes from bit 4 of the second half and sets bit 20 of the mask.
    const uint32_t bit = Confronta16(righe, minimi, o) | Confronta16(righe, minimi, o + 16) << 16;
    maschere[n] = bit;
    tutte |= uint64_t{bit != 0} << n;
  }
  return tutte;
}

uint64_t ConfrontaDueSse2(const uint8_t* const righe[10], const uint8_t* minimi,
                          const uint8_t* unita, int numero, uint32_t* const maschere[2]) {
  const uint64_t prima = ConfrontaSse2(righe, minimi, unita, numero, maschere[0]);
  return prima | ConfrontaSse2(righe + 5, minimi, unita, numero, maschere[1]);
}

// Aligned 32-byte load, relying on the 32-byte alignment of rows and minima; the macro is
// undefined after the AVX2 forms.
#define CARICA32(p) _mm256_load_si256(reinterpret_cast<const __m256i*>(p))

// The target attribute lets AVX2 instructions be compiled without enabling AVX2 for the whole
// file. This form is reached only through the run-time check in ConfrontoCorsieAvx2.
__attribute__((target("avx2"))) uint64_t ConfrontaAvx2(const uint8_t* const righe[5],
                                                       const uint8_t* minimi,
                                                       const uint8_t* unita, int numero,
                                                       uint32_t* maschere) {
  uint64_t tutte = 0;
  for (int n = 0; n < numero; ++n) {
    const int o = unita[n] * kCorsieUnita;
    __m256i s = _mm256_add_epi8(_mm256_add_epi8(CARICA32(righe[0] + o), CARICA32(righe[1] + o)),
                                _mm256_add_epi8(CARICA32(righe[2] + o), CARICA32(righe[3] + o)));
    s = _mm256_add_epi8(s, CARICA32(righe[4] + o));
    const uint32_t bit = static_cast<uint32_t>(
        _mm256_movemask_epi8(_mm256_cmpeq_epi8(_mm256_max_epu8(s, CARICA32(minimi + o)), s)));
    maschere[n] = bit;
    tutte |= uint64_t{bit != 0} << n;
  }
  return tutte;
}
__attribute__((target("avx2"))) inline uint32_t Maschera5(const uint8_t* const r[5],
                                                         __m256i minimo, int o) {
  __m256i s = _mm256_add_epi8(_mm256_add_epi8(CARICA32(r[0] + o), CARICA32(r[1] + o)),
                              _mm256_add_epi8(CARICA32(r[2] + o), CARICA32(r[3] + o)));
  s = _mm256_add_epi8(s, CARICA32(r[4] + o));
  return static_cast<uint32_t>(
      _mm256_movemask_epi8(_mm256_cmpeq_epi8(_mm256_max_epu8(s, minimo), s)));
}

__attribute__((target("avx2"))) uint64_t ConfrontaDueAvx2(const uint8_t* const righe[10],
                                                          const uint8_t* minimi,
                                                          const uint8_t* unita, int numero,
                                                          uint32_t* const maschere[2]) {
  uint64_t tutte = 0;
  uint32_t* const prima = maschere[0];
  uint32_t* const seconda = maschere[1];
  for (int n = 0; n < numero; ++n) {
    const int o = unita[n] * kCorsieUnita;
    // Each unit's minima are loaded once and shared by both wheels, which saves one load per unit
    // over running ConfrontaAvx2 twice.
    const __m256i minimo = CARICA32(minimi + o);
    const uint32_t a = Maschera5(righe, minimo, o);
    const uint32_t b = Maschera5(righe + 5, minimo, o);
    prima[n] = a;
    seconda[n] = b;
    // Bit n is set when either wheel's mask for unit n is not 0, matching the ORed result of the
    // SSE2 and scalar two-wheel forms.
    tutte |= uint64_t{(a | b) != 0} << n;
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
  // The check runs at run time, so the same binary works on processors without AVX2; null tells
  // the caller to fall back.
  return __builtin_cpu_supports("avx2") ? ConfrontaAvx2 : nullptr;
#else
  return nullptr;
#endif
}

TConfrontaCorsieDue ConfrontoCorsieDueSse2() {
#if QUINTARIA_X86
  return ConfrontaDueSse2;
#else
  return ConfrontaDueScalare;
#endif
}

TConfrontaCorsieDue ConfrontoCorsieDueAvx2() {
#if QUINTARIA_X86
  return __builtin_cpu_supports("avx2") ? ConfrontaDueAvx2 : nullptr;
#else
  return nullptr;
#endif
}

TConfrontaCorsieDue ConfrontoCorsieDue() {
  // A function-local static is initialized once, and that initialization is thread-safe, so the
  // processor is queried only on the first call; later calls return the cached pointer.
  static const TConfrontaCorsieDue scelta = [] {
    const TConfrontaCorsieDue avx2 = ConfrontoCorsieDueAvx2();
    return avx2 ? avx2 : ConfrontoCorsieDueSse2();
  }();
  return scelta;
}

TConfrontaCorsie ConfrontoCorsie() {
  // The same once-only choice as for the two-wheel form, made separately, so each selector queries
  // the processor at most once.
  static const TConfrontaCorsie scelta = [] {
    const TConfrontaCorsie avx2 = ConfrontoCorsieAvx2();
    return avx2 ? avx2 : ConfrontoCorsieSse2();
  }();
  return scelta;
}
