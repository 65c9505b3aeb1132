// The reduced systems of the two methods that forecast a set of numbers for the ambo:
// the two tables of places and the texts of the cards, without the window.
#pragma once

#include <array>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "elaboration/grigliaprevisioni.h"
#include "engine/metodi.h"
#include "engine/numeri.h"

// One card: places 1..13 of the forecast's numbers, 0 = no entry.
using TRigaSistema = std::array<uint8_t, 4>;
using TTabellaSistema = std::array<TRigaSistema, 13>;

// Nine numbers in triples (method 6): twelve cards, the 13th row is empty.
extern const TTabellaSistema kSistemaNoveNumeri;
// Thirteen numbers in quadruples (method 11): thirteen cards.
extern const TTabellaSistema kSistemaTrediciNumeri;

struct TSistema {
  const TTabellaSistema* Tabella = nullptr;  // nullptr: the method has no system
  int Schede = 0;                            // cards used (R)
  std::string Titolo;                        // empty when the method has no system
};

TSistema SistemaDelMetodo(TMetodo metodo);

// The cards of the method's system for these numbers, card r at [r - 1]: the numbers at
// the row's places joined by "." ("5.23.62"); a place beyond the numbers shows 0.
std::vector<std::string> SchedeSistema(const TNumeri13& numeri, TMetodo metodo);

// A piece of a typed list of numbers that is not a number 0..255.
class TErroreConversione : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The numbers of a "Previsioni" cell, as "Sistema" reads it: every blank ends a piece and
// each piece is a decimal 0..255 for the next place. An empty piece, a 14th piece or a
// bad value throw TErroreConversione with a sentence for the user.
TNumeri13 NumeriSistema(std::string_view cella);
