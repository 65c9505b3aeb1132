// The grid rows of a run as comma-separated text, cells exactly as the grid holds them;
// the one writer of comma-separated lines of the command line.
#pragma once

#include <span>
#include <string>
#include <vector>

#include "elaboration/caso.h"
#include "elaboration/elaborazione.h"

// A cell is quoted only when it holds a comma or a double quote (inner quotes doubled).
std::string CellaCsv(const std::string& cella);
// The cells joined by commas and a newline, appended to `testo`: a long table written a
// row at a time never holds all its cells at once.
void AggiungiLineaCsv(std::string& testo, std::span<const std::string> celle);
// A title line, then one line per row of cells.
std::string TabellaCsv(const std::vector<std::string>& titoli,
                       const std::vector<std::vector<std::string>>& righe);
// The cells joined by commas, ending in a newline.
std::string LineaCsv(std::span<const std::string> celle);
// The title line "Ruote,Previsioni,Freq.,Rit.Att.,Rit.Sto.", then one line per row; with
// a comparison with chance, its three columns after those of each row (a point as the
// decimal separator, for the scripts that read it).
std::string TestoCsv(const std::vector<TRigaPrevisione>& righe, const TRisultatoCaso* caso = nullptr);
