// Fixtures shared by the tests and the benchmarks.
#pragma once

#include <string>
#include <vector>

#include "archive/estrazione.h"

// A new empty folder under the system's temporary folder, removed when the program ends.
std::string NuovaCartellaTemporanea();

// An application folder holding the whole real archive, imported once per program.
const std::string& CartellaStorico();

// An application folder holding an archive with exactly these draws.
std::string CreaArchivio(const std::vector<TEstrazione>& estrazioni);

// A draw on a date with the same five numbers on every wheel (0s give an empty wheel).
TEstrazione Estrazione(int anno, int mese, int giorno, int concorso,
                       std::array<int, 5> numeri = {1, 2, 3, 4, 5});
