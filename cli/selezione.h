// The monthly draw selection as the commands "estrazioni" and "elabora" read it.
#pragma once

#include <string>
#include <vector>

#include "cli/argomenti.h"
#include "elaboration/selezione.h"

// --selezione 15|ultima, "15" when absent.
TSelezione SelezioneDaArgomenti(const TArgomenti& argomenti);
const char* NomeSelezione(TSelezione selezione);
// Opens the archive of the folder and returns the draw chooser's items, newest first.
std::vector<std::string> VociSelezionabili(TDatiArchivio& dati, const std::string& cartella,
                                           TSelezione selezione);
