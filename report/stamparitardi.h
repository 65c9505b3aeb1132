// The printed "Ritardi e frequenze": the table on screen (numbers, pairs or the tabellone)
// in the order shown, with the draw, the wheel and the starting date in the header and a
// line on what chance gives. The painting is report/stampa's.
#pragma once

#include <string>
#include <vector>

#include <QString>

#include "report/stampa.h"

enum class TTabellaRitardi { Numeri, Ambi, Tabellone };

struct TIntestazioneRitardi {
  QString AggiornateAl;  // the date of the latest draw
  QString Estrazione;    // the draw the delays are counted to
  QString Ruota;         // a wheel's name or "Tutte"
  QString Dal;           // the starting date of the frequencies
};

class TStampaRitardi {
 public:
  // A4 portrait. The tabellone has a column per wheel shown, named by its code.
  static TGeometriaReport Geometria(TTabellaRitardi tabella, const std::vector<int>& ruote = {});
  // `righe` (cells as the window shows them) must outlive the content.
  static TContenutoReport Contenuto(TTabellaRitardi tabella, const TIntestazioneRitardi& intestazione,
                                    const std::vector<std::vector<std::string>>& righe);
};
