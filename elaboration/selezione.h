// The monthly choice of draws ("15 del Mese" or "Ultima del mese") and the list of
// selectable draws built from it.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "archive/vista.h"

enum class TSelezione { QuindiciDelMese = 0, UltimaDelMese = 1 };

// The month's chosen draw under the mode, looked up in the complete archive.
std::optional<TData> DataSceltaDelMese(const TArchivio& archivio, int anno, int mese,
                                       TSelezione selezione);

// The record filter of the elaboration view (TBEstrattiFilterRecord) for the mode.
TVistaArchivio::TFiltro TBEstrattiFilterRecord(const TArchivio& archivio, TSelezione selezione);

// The draw selection under a rule: re-filters TBEstratti under the mode, rebuilds
// ElencoEstrazioni (oldest first) and returns the chooser's items, newest first.
std::vector<std::string> SelezionaEstrazioni(TDatiArchivio& dati, TSelezione selezione);

// Indices into TArchivio::Estrazioni() of the draws the filter accepts, oldest first: the
// elaboration view as a run walks it, without a cursor shared with the window.
std::vector<int> IndiciSelezionabili(const TArchivio& archivio, TSelezione selezione);

// Rough draw count that sizes a progress bar (not an exact count). The view's position
// is kept; an empty view gives 0.
int CalcolaEstrazioni(TVistaArchivio& TBEstratti, int annoInizio);
// The same from the date of the view's last draw.
int CalcolaEstrazioni(TData ultima, int annoInizio);
