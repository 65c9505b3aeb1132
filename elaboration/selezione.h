// The monthly choice of draws ("15 del Mese" or "Ultima del mese") and the list of
// selectable draws built from it.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "archive/archivio.h"

enum class TSelezione { QuindiciDelMese = 0, UltimaDelMese = 1 };

// The month's chosen draw under the mode, looked up in the complete archive.
std::optional<TData> DataSceltaDelMese(const TArchivio& archivio, int anno, int mese,
                                       TSelezione selezione);

// The record filter of the elaboration view (TBEstrattiFilterRecord) for the mode.
TVistaArchivio::TFiltro TBEstrattiFilterRecord(const TArchivio& archivio, TSelezione selezione);

// GroupEstrazioniClick without the window: re-filters TBEstratti under the mode, rebuilds
// ElencoEstrazioni (oldest first) and returns the chooser's items, newest first.
std::vector<std::string> GroupEstrazioniClick(TDatiArchivio& dati, TSelezione selezione);

// The selected draw: the chooser text trimmed, its last ten characters read as dd/MM/yyyy.
std::optional<TData> EstrazioneSelezionata(const std::string& testoScelta);

// Rough draw count that sizes a progress bar (not an exact count).
int CalcolaEstrazioni(TVistaArchivio& TBEstratti, int annoInizio);
