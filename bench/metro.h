// A yardstick for the run's timings on a machine whose speed and load vary: one thread
// doing a fixed number of (forecast, following draw, wheel) tests the way the verification
// did them before occurrence bits, by summing the byte-lane rows of the five numbers drawn
// and comparing against the groups' minima. A run's time divided by the yardstick's,
// taken in the same session, can be compared across machines and days.
#pragma once

#include <chrono>
#include <cstdint>

#include "elaboration/conteggi.h"

// The tests of the largest run ("--metodo 10 --prima Tutte --seconda Tutte --verifica
// 3000 --gioco 100") on the real archive.
inline constexpr uint64_t kConfrontiCorsaPiuGrande = 137'902'000;

// Runs `confronti` tests on the calling thread; returns the wall time in milliseconds.
inline double Metro(uint64_t confronti = kConfrontiCorsaPiuGrande) {
  alignas(16) static uint8_t tabella[kRigheTabella * 16 + 16];
  alignas(16) static uint8_t minimi[16];
  for (int i = 0; i < kRigheTabella * 16; ++i) tabella[i] = (i * 37 % 11 == 0) ? 1 : 0;
  for (int g = 0; g < 16; ++g) minimi[g] = g < 12 ? 2 : 0xFF;
  const auto inizio = std::chrono::steady_clock::now();
  uint64_t stato = 88172645463325252ull, vinte = 0;
  for (uint64_t i = 0; i < confronti; ++i) {
    // Five numbers of a draw from a xorshift generator, as rows of the table.
    stato ^= stato << 13;
    stato ^= stato >> 7;
    stato ^= stato << 17;
    const uint8_t* righe[5];
    for (int k = 0; k < 5; ++k) righe[k] = tabella + ((stato >> (12 * k)) & 0xFFF) % kRigheTabella * 16;
    vinte += VinceUnaCorsia16(righe, minimi);
  }
  const auto fine = std::chrono::steady_clock::now();
  asm volatile("" : : "r"(vinte));
  return std::chrono::duration<double, std::milli>(fine - inizio).count();
}
