// Where the program finds what it ships. An installed program lies in "<prefix>/bin" and
// its files in "<prefix>/share/quintaria"; a program run from the build tree has no such
// folder and finds the official archive text in the source tree instead.
#pragma once

#include <string>

inline constexpr const char* kNomeArchivioIncluso = "storico.txt";

// The folder of the running executable; empty when the system does not tell.
std::string CartellaEseguibile();

// "<cartellaEseguibile>/../share/quintaria" when the executable lies in a "bin" folder
// beside it (an installed program), else empty.
std::string CartellaFileInstallati(const std::string& cartellaEseguibile);

// The official archive text shipped with the program: the installed copy, or for a program
// run from the build tree the one beside the source tree. Empty when there is none.
std::string ArchivioIncluso(const std::string& cartellaEseguibile);
