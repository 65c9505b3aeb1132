// The forecast grid widget: layout, colours and the reading and writing of its rows.
// Data rows are numbered from 1, as the title row is row 0.
#pragma once

#include <vector>

#include "elaboration/grigliaprevisioni.h"

class QTableWidget;

inline constexpr int kRigheGrigliaVuota = 7;   // title row included
inline constexpr int kAltezzaRigaGriglia = 20;

// Five read-only centred columns with their titles, widths and title colours; whole-row
// selection; seven rows.
void ImpostaGriglia(QTableWidget& griglia);
// Every data cell empty and the row count back to seven.
void AzzeraGriglia(QTableWidget& griglia);
// Row count including the title row.
int RigheGriglia(const QTableWidget& griglia);
// Writes data row `riga` (1..), adding rows so that it is the last one when it is beyond.
void ScriviRigaGriglia(QTableWidget& griglia, int riga, const TCelleGriglia& celle);
TCelleGriglia LeggiRigaGriglia(const QTableWidget& griglia, int riga);
std::vector<TCelleGriglia> LeggiRigheGriglia(const QTableWidget& griglia);
// Writes rows 1.. from the list, keeping the selection and the current cell.
void ScriviRigheGriglia(QTableWidget& griglia, const std::vector<TCelleGriglia>& righe);
