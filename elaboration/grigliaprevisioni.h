// The forecast grid without the widget: a row as data (wheels, groups, validity, the
// three statistics), the one place its cell texts are made, and the title-click sort.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "archive/estrazione.h"
#include "engine/metodi.h"
#include "engine/numeri.h"
#include "engine/previsioni.h"

inline constexpr int kColonneGriglia = 5;  // Ruote, Previsioni, Freq., Rit.Att., Rit.Sto.
// Rows of the grid before any run, or after one with fewer results, title row included;
// the printed report of such a grid shows the empty rows too.
inline constexpr int kRigheGrigliaVuota = 7;
using TCelleGriglia = std::array<std::string, kColonneGriglia>;

// One row of the forecast grid. A row without wheels is an empty row of the grid; a row
// with wheels and no valid forecast is "Nessuna Previsione Valida". Statistics are absent
// (an empty cell) until a run writes them or a sort turns them into 0.
struct TRigaPrevisione {
  TMetodo Metodo = 0;               // the method that made the forecast
  std::array<TRuota, 2> Ruote{};    // in TRuota order
  int NumeroRuote = 0;
  bool Valida = false;
  TGruppiPrevisione Gruppi{};       // groups 1..s of the method, 0 = empty cell
  std::optional<int32_t> Frequenza;
  std::optional<int32_t> RitardoAttuale;
  std::optional<int32_t> RitardoStorico;

  bool Vuota() const { return NumeroRuote == 0 && !Valida; }
  // The cells as the grid shows them.
  TCelleGriglia Celle() const;
  friend bool operator==(const TRigaPrevisione& a, const TRigaPrevisione& b) {
    return a.Metodo == b.Metodo && a.Ruote == b.Ruote && a.NumeroRuote == b.NumeroRuote &&
           a.Valida == b.Valida && a.Gruppi.Gruppi == b.Gruppi.Gruppi &&
           a.Frequenza == b.Frequenza && a.RitardoAttuale == b.RitardoAttuale &&
           a.RitardoStorico == b.RitardoStorico;
  }
};

// The texts of the grid's cells: the wheel codes each followed by a blank; the forecast's
// groups joined by the method's separator, or "Nessuna Previsione Valida"; the statistics
// in decimal, empty when absent.
std::string TestoCellaPrevisione(const TRigaPrevisione& riga, int colonna);
inline TCelleGriglia TRigaPrevisione::Celle() const {
  TCelleGriglia celle;
  for (int c = 0; c < kColonneGriglia; ++c) celle[c] = TestoCellaPrevisione(*this, c);
  return celle;
}

// The groups of a valid forecast that hold a number, in order (none for another row).
std::vector<TNumeri13> GruppiRiga(const TRigaPrevisione& riga);
// A group's numbers joined by one blank: the caption of its item in the group menu.
std::string TestoGruppo(const TNumeri13& gruppo);

// Only "Freq.", "Rit.Att." and "Rit.Sto." (columns 2, 3, 4) have a sort key.
bool ColonnaOrdinabile(int colonna);

// A click on a column title, on the rows below the title: a stable descending bubble sort on
// the column's value; false (and nothing changed) for a column without a sort key. Every
// absent statistic becomes 0, as an empty cell reads after a sort.
bool OrdinaRighePrevisione(std::vector<TRigaPrevisione>& righe, int colonna);
