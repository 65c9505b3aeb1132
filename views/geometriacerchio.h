// Geometry of the cyclometric circle: the 90 numbers as a clock face, 90 at the top and
// the numbers running clockwise. Pure integer arithmetic, so every pixel the circle
// draws can be checked without a screen.
#pragma once

#include <array>
#include <cstdint>

#include "engine/numeri.h"

struct TPunto {
  int32_t X = 0;
  int32_t Y = 0;
  friend bool operator==(const TPunto&, const TPunto&) = default;
};

// The figure in drawing order: up to 13 numbers and the closing point. An entry whose X
// is 0 or less is empty.
using TPuntiFigura = std::array<TPunto, 14>;

// Nearest integer, halves to even (the rounding the coordinates are defined with).
int32_t ArrotondaPari(double x);

// The box the circle is drawn in (its frame on the page) and the band MargineCerchio around
// the circle. Only the frame's Left shifts horizontally; vertically the box starts at 0.
struct TGeometriaCerchio {
  int Sinistra = 3;      // the frame's left edge
  int Larghezza = 250;   // the frame's width
  int Altezza = 250;     // the frame's height
  int Margine = 25;      // MargineCerchio

  int Xc() const { return (Larghezza - 2 * Margine) / 2 + Sinistra + Margine; }
  int Yc() const { return (Altezza - 2 * Margine) / 2 + Margine; }
  int Raggio() const { return (Altezza - 2 * Margine) / 2; }
  int RaggioEtichette() const { return ArrotondaPari((Altezza - Margine) / 2.0); }
  int TaccaCinque() const { return ArrotondaPari(7.0 * Margine / 20.0); }
  int TaccaUno() const { return ArrotondaPari(8.0 * Margine / 20.0); }
  int Interno() const { return ArrotondaPari(Margine / 2.0); }
  int ScostamentoAlto() const { return (7 * Margine) / 20; }   // labels above 45
  int ScostamentoBasso() const { return (8 * Margine) / 20; }  // labels up to 45
  // Ellipse box, right and bottom exclusive.
  int CerchioSinistra() const { return Sinistra + Margine; }
  int CerchioSopra() const { return Margine; }
  int CerchioDestra() const { return Sinistra + Larghezza - Margine; }
  int CerchioSotto() const { return Altezza - Margine; }
};

// Angle of number n (1..90) in radians, clockwise from the top.
double AngoloNumero(int numero);

// What DrawHand draws for one number: a tick and, for a non-zero number, its label.
struct TLancetta {
  TPunto Da;             // the pen moves here
  TPunto A;              // and draws a line to here
  bool ConEtichetta = false;
  TPunto Etichetta;      // top-left corner of the label text
  bool Rossa = false;    // multiples of 10 red, the others green
};

// DrawHand's coordinates: with a = angle + 3π/2 the tick runs from the centre minus the
// back radius to the centre plus the radius, the label sits on the label radius.
TLancetta GeometriaDrawHand(const TGeometriaCerchio& g, int centroX, int centroY, int raggio,
                            int raggioIndietro, double angolo, uint8_t numero);

// The tick and label of number n (1..90) as the circle paints them: every fifth number
// has a longer tick and a label.
TLancetta LancettaNumero(const TGeometriaCerchio& g, int numero);

// VisualizzaCerchio's figure: the numbers sorted ascending, one point per number on the
// circle, then the centre (one number) or the first point again (two or more). Entries
// after the last one written are left as they are: the caller clears them first.
void CalcolaPuntiFigura(TNumeri13 numeri, const TGeometriaCerchio& g, TPuntiFigura& punti);
