// Fixtures shared by the tests and the benchmarks.
#pragma once

#include <string>
#include <vector>

#include "archive/estrazione.h"

// A new empty folder under the system's temporary folder, removed when the program ends.
std::string NuovaCartellaTemporanea();

// An application folder holding the whole real archive, imported once per program.
const std::string& CartellaStorico();

// An application folder holding an archive with exactly these draws, even ones the store
// now refuses (as an archive written before the rule may hold them).
std::string CreaArchivio(const std::vector<TEstrazione>& estrazioni);

// A draw on a date with the same five numbers on every wheel (0s give an empty wheel).
TEstrazione Estrazione(int anno, int mese, int giorno, int concorso,
                       std::array<int, 5> numeri = {1, 2, 3, 4, 5});

// Types those numbers on every wheel of the draw a view is editing: a draw the archive
// takes (complete wheels), for tests that care about something else.
class TVistaArchivio;
void ScriviNumeri(TVistaArchivio& vista, std::array<int, 5> numeri = {1, 2, 3, 4, 5});

// What a command wrote and how it ended.
struct TUscitaComando {
  int Stato = -1;  // exit status, -1 when ended by a signal
  std::string Output, Errori;
};
std::string LeggiTesto(const std::string& percorso);
// `testo` written as "storico.txt" in a new temporary folder; its path.
std::string ScriviFile(const std::string& testo);
// The names in a folder, sorted.
std::vector<std::string> Contenuto(const std::string& cartella);
// Runs `programma` with `argomenti` (a shell fragment: the caller quotes what needs it)
// and collects its standard output and error.
TUscitaComando EseguiProgramma(const std::string& programma, const std::string& argomenti);
