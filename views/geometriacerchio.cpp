/*
 * Integer pixel coordinates for the circle of the 90 numbers: each number's angle, the start and
 * end of its tick, where its label goes and its colour, and the points of the figure joining a set
 * of numbers. Every coordinate is computed from the centre and a radius taken from
 * TGeometriaCerchio, then rounded with ArrotondaPari.
 */
#include "views/geometriacerchio.h"

#include <cmath>
#include <numbers>

namespace {
// With y growing downward, adding 3π/2 puts number 90 (angle 2π) at cos 0, sin -1, that is at the
// top, and larger numbers then run clockwise.
constexpr double kTreMezziPi = 3.0 * std::numbers::pi / 2.0;
}  // namespace

// For example 2.5 becomes 2 and 3.5 becomes 4.
int32_t ArrotondaPari(double x) {
  // The default floating-point rounding mode rounds halves to even.
  return static_cast<int32_t>(std::nearbyint(x));
}

// Four degrees per number: 45 gives π, the bottom of the circle.
double AngoloNumero(int numero) { return numero / 90.0 * 2.0 * std::numbers::pi; }

TLancetta GeometriaDrawHand(const TGeometriaCerchio& g, int centroX, int centroY, int raggio,
                            int raggioIndietro, double angolo, uint8_t numero) {
  const double a = angolo + kTreMezziPi;
  const double c = std::cos(a);
  const double s = std::sin(a);
  TLancetta l;
  l.Da = {centroX - ArrotondaPari(c * raggioIndietro), centroY - ArrotondaPari(s * raggioIndietro)};
  l.A = {centroX + ArrotondaPari(c * raggio), centroY + ArrotondaPari(s * raggio)};
  if (numero != 0) {
    const int rl = g.RaggioEtichette();
    // Labels of numbers above 45 are shifted by ScostamentoAlto, those up to 45 by
    // ScostamentoBasso.
    const int o = numero > 45 ? g.ScostamentoAlto() : g.ScostamentoBasso();
    l.ConEtichetta = true;
    l.Etichetta = {centroX + ArrotondaPari(c * rl) - o, centroY + ArrotondaPari(s * rl) - o};
    l.Rossa = numero % 10 == 0;
  }
  return l;
}

TLancetta LancettaNumero(const TGeometriaCerchio& g, int numero) {
  const bool quinto = numero % 5 == 0;
  const int t = quinto ? g.TaccaCinque() : g.TaccaUno();
  const int rl = g.RaggioEtichette();
  // The back radius is negative, so the tick starts outward, t short of the label radius. With
  // Margine 25: the label radius is 112 (112.5 rounded to even) and Interno is 12, so a fifth
  // number's tick runs from radius 103 to 100 and any other tick from 102 to 100. Only fifth
  // numbers pass their number, so only they get a label.
  return GeometriaDrawHand(g, g.Xc(), g.Yc(), rl - g.Interno(), -(rl - t), AngoloNumero(numero),
                           quinto ? static_cast<uint8_t>(numero) : 0);
}

void CalcolaPuntiFigura(TNumeri13 numeri, const TGeometriaCerchio& g, TPuntiFigura& punti) {
  uint8_t n = 0;
  for (int p = 1; p <= 13; ++p) {
    if (numeri[p] != 0) ++n;
  }
  const int r = g.Raggio();
  const int xc = g.Xc();
  const int yc = g.Yc();
  // Receives the count of non-zero entries counted above.
  OrdinaPerScambio(n, numeri);
  int k = 0;
  for (int p = 1; p <= 13; ++p) {
    const uint8_t m = numeri[p];
    if (m == 0) continue;
    const double a = AngoloNumero(m) + kTreMezziPi;
    punti[k++] = {xc + ArrotondaPari(std::cos(a) * r), yc + ArrotondaPari(std::sin(a) * r)};
  }
  if (k == 0) return;  // nothing to join
  // One extra point closes the figure. With one number k becomes 2 and the line runs to the
  // centre; with three numbers punti[3] repeats punti[0].
  ++k;
  punti[k - 1] = k == 2 ? TPunto{xc, yc} : punti[0];
}
