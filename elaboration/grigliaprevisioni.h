// The forecast grid without the widget: the rows as text, the title-click sort, and the
// reading of a "Previsioni" text into groups and numbers for the circle.
#pragma once

#include <array>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "engine/numeri.h"

inline constexpr int kColonneGriglia = 5;  // Ruote, Previsioni, Freq., Rit.Att., Rit.Sto.
// Rows of the grid before any run, or after one with fewer results, title row included;
// the printed report of such a grid shows the empty rows too.
inline constexpr int kRigheGrigliaVuota = 7;
using TCelleGriglia = std::array<std::string, kColonneGriglia>;

// A data row while the grid is sorted.
struct TRigaGriglia {
  std::string Ruote;        // at most 30 characters
  std::string Previsione;   // at most 100 characters
  int32_t Frequenza = 0;
  int32_t RitardoAttuale = 0;
  int32_t RitardoStorico = 0;
  int32_t Chiave = 0;       // copy of the column sorted on
};

// Only "Freq.", "Rit.Att." and "Rit.Sto." (columns 2, 3, 4) have a sort key.
bool ColonnaOrdinabile(int colonna);

TRigaGriglia RigaDaCelle(const TCelleGriglia& celle, int colonnaChiave);
TCelleGriglia CelleDaRiga(const TRigaGriglia& riga);

// Descending bubble sort on the key; equal keys keep their order.
void OrdinaRigheGriglia(std::vector<TRigaGriglia>& righe);

// GrigliaFixedCellClick on the rows below the title: false (and nothing changed) for a
// column without a sort key. Empty statistics cells come back as "0".
bool OrdinaCelleGriglia(std::vector<TCelleGriglia>& righe, int colonna);

// A token of a forecast text or of a group caption that is not a number 0..255.
class TErroreConversione : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// One-group forecast: every blank ends a token, each token is a number for the next
// place. "12 45 78" -> 12, 45, 78. An empty token (two blanks, empty text) is an error.
TNumeri13 NumeriDaPrevisione(std::string_view testo);

// Several groups: every "-" ends a group; the captions of the group menu, trimmed.
// "1  -  2 3" and "1-2 3" both give {"1", "2 3"}.
std::vector<std::string> GruppiDaPrevisione(std::string_view testo);

// A group menu caption: trimmed, "&" skipped, blank-separated tokens.
TNumeri13 NumeriDaVoceMenu(std::string_view didascalia);
