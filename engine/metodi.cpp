/*
 * Holds the catalogue of the eleven methods, with method m's entry at [m - 1], and answers lookups
 * by index. NomeMetodo checks MetodoValido itself, while DescrizioneMetodo leaves that check to
 * its caller.
 */
#include "engine/metodi.h"

namespace {
// Minimum matches: the first group's, then the one every later group shares.
constexpr std::array<uint8_t, 12> Minimi(uint8_t primo, uint8_t altri) {
  // Minimi(1, 2) gives {1, 2, 2, ..., 2}.
  std::array<uint8_t, 12> m{};
  m.fill(altri);
  m[0] = primo;
  return m;
}
// Every method uses this separator except method 10, which uses "-".
constexpr const char* kSeparatore = "  -  ";
}  // namespace

// The entries must stay in Indice order, because every lookup reads [index - 1].
const std::array<TDescrizioneMetodo, kNumeroMetodi> CatalogoMetodi = {{
    {1, "L'Ambata Secca", "L'Ambata Secca", 1, Minimi(1, 1), 1, kSeparatore, false},
    {2, "Ambata e Ambo Plus", "Ambata e Ambo Plus", 3, Minimi(1, 2), 10,
     kSeparatore, false},
    {3, "La cinquina esplosiva", "La Cinquina Esplosiva", 1, Minimi(2, 2), 5,
     kSeparatore, false},
    {4, "4 ambi ciclometrici", "4 Ambi Ciclometrici", 4, Minimi(2, 2), 8,
     kSeparatore, false},
    {5, "2 Terni Secchi Geometrici", "2 Terni Secchi Geometrici", 2, Minimi(2, 2),
     6, kSeparatore, false},
    {6, "12 Terni in Sistema", "12 Terni In Sistema", 1, Minimi(2, 2), 9,
     kSeparatore, true},
    {7, "Il Trapezio Isoscele", "Il Trapezio Isoscele", 1, Minimi(2, 2), 4,
     kSeparatore, false},
    {8, "La Sestina Esagonale", "La Sestina Esagonale", 1, Minimi(2, 2), 6,
     kSeparatore, false},
    {9, "3 Cinquine Dinamiche", "3 Cinquine Dinamiche", 3, Minimi(2, 2), 15,
     kSeparatore, false},
    {10, "13 Ambi Secchi", "13 Ambi Secchi", 12, Minimi(2, 2), 24, "-", false},
    {11, "13 Quaterne in Sistema", "13 Quaterne in Sistema", 1, Minimi(2, 2), 13,
     kSeparatore, true},
}};

bool MetodoValido(int metodo) { return metodo >= 1 && metodo <= kNumeroMetodi; }

const TDescrizioneMetodo& DescrizioneMetodo(TMetodo m) { return CatalogoMetodi[m - 1]; }

const char* NomeMetodo(int metodo) {
  // The check comes first, so an index outside 1..11 returns "" without reading the array.
  return MetodoValido(metodo) ? CatalogoMetodi[metodo - 1].Nome : "";
}
