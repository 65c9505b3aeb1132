// The grid rows of a run as comma-separated text, cells exactly as the grid holds them.
#pragma once

#include <string>
#include <vector>

#include "elaboration/elaborazione.h"

// A cell is quoted only when it holds a comma or a double quote (inner quotes doubled).
std::string CellaCsv(const std::string& cella);
// A title line, then one line per row of cells.
std::string TabellaCsv(const std::vector<std::string>& titoli,
                       const std::vector<std::vector<std::string>>& righe);
// The title line "Ruote,Previsioni,Freq.,Rit.Att.,Rit.Sto.", then one line per row.
std::string TestoCsv(const std::vector<TRigaPrevisione>& righe);
