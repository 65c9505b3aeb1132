// The delay charts without the widgets: the entries taken from the grid rows, the text of
// a point's mark and the point nearest to the mouse.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "elaboration/grigliaprevisioni.h"
#include "elaboration/riepilogo.h"
#include "engine/metodi.h"

inline constexpr int kVociGrafici = 20;         // places of the delay and label arrays
inline constexpr int kVociMassimeGrafici = 16;  // entries taken from the grid, one page

// What the chart window shows; entry i (1..NumeroVoci) is at index i - 1.
struct TDatiGrafici {
  // Entries actually taken. A delay of 0 is a real value (the forecast came out in the
  // latest draw), so the count, not the value, says which places hold an entry.
  int NumeroVoci = 0;
  std::array<int32_t, kVociGrafici> RitardiStorici{};
  std::array<int32_t, kVociGrafici> RitardiAttuali{};
  std::array<std::string, kVociGrafici> EtichetteStorici;
  std::array<std::string, kVociGrafici> EtichetteAttuali;
  std::string TitoloFinestra;
  std::string TitoloGrafici;
  std::string TitoloStorici;
  std::string TitoloAttuali;
  std::string RuoteGrafico;
  // The page among all the entries of the rows: the index of its first entry, the entries
  // of all the rows, and the grid's rows.
  int PrimaVoce = 0;
  int TotaleVoci = 0;
  int TotaleRighe = 0;
  // Grid row (1-based) and wheel codes of each entry, so a bar can be matched to its row.
  std::array<int, kVociGrafici> RigheGriglia{};
  std::array<std::string, kVociGrafici> RuoteVoci;
};

// The data of "Grafici" from the grid rows in display order: at most 16 entries, one per
// row with a valid forecast, beginning with entry `prima` (0-based; the first page is 0);
// label = the wheel codes, "-", the forecast text. `ruote` names the wheels of the run for
// the charts' foot.
TDatiGrafici RaccogliDatiGrafici(const std::vector<TRigaPrevisione>& righe, TMetodo metodo,
                                 std::string ruote = {}, int prima = 0);

// Which rows the page shows: "righe 1–16 di 55", the grid rows of its first and last
// entries and the rows of the grid; empty without entries.
std::string TestoPaginaGrafici(const TDatiGrafici& dati);

// The bars' captions, one per entry: the wheel codes of its row, and the row's number in
// brackets where another entry of the page has the same wheels.
std::vector<std::string> CategorieGrafici(const TDatiGrafici& dati);

// What a saved chart says of the run it shows: method, wheels, draw, N and W.
std::string DidascaliaGrafici(const TRiepilogoElaborazione& riepilogo);

// The charts' foot: "Ruote di " and the run's wheels; empty when they are not known, so
// a foot never ends on "di".
std::string PiedeGrafici(const TDatiGrafici& dati);

enum class TSerieGrafico { Storici, Attuali };

// Mark of point v (0-based, point v is entry v + 1): the delay in decimal, or the entry's
// label when v is the series' highlighted point. Empty for a point without an entry.
std::string TestoMarca(const TDatiGrafici& dati, TSerieGrafico serie, int v, int evidenziato);

struct TPixel {
  int X = 0;
  int Y = 0;
};

// The point of a series nearest to the mouse: distance rounded to whole pixels, the first
// of equal distances wins, only distances below 10000 count; -1 when there is none.
int PuntoPiuVicino(const std::vector<TPixel>& punti, TPixel mouse);
