// The catalogue of the eleven methods: the one place every caption, group count,
// winning minimum and separator comes from.
#pragma once

#include <array>
#include <cstdint>

using TMetodo = uint8_t;  // 1..11
using TSorte = uint8_t;   // 1 ambata .. 5 cinquina
inline constexpr int kNumeroMetodi = 11;

struct TDescrizioneMetodo {
  TMetodo Indice;
  const char* Nome;        // "L'Ambata Secca", ...
  const char* Didascalia;  // caption of its button
  uint8_t NumeroGruppi;    // 1, 3, 1, 4, 2, 1, 1, 1, 3, 12, 1
  // Minimum matches of group g at [g - 1]; unused groups repeat the last one.
  std::array<uint8_t, 12> Minimo;
  uint8_t BytePrevisione;  // length of its stored forecast record
  const char* Separatore;  // between groups in the forecast text
  bool HaSistema;          // reduced system (methods 6 and 11)
};

extern const std::array<TDescrizioneMetodo, kNumeroMetodi> CatalogoMetodi;

bool MetodoValido(int metodo);
// The entry of method m (1..11); the caller checks MetodoValido first.
const TDescrizioneMetodo& DescrizioneMetodo(TMetodo m);
// Empty text for an index outside 1..11.
const char* NomeMetodo(int metodo);
