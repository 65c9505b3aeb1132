// The one rule for a draw, shared by every way a draw enters the archive: the archive
// page, the copied text, the importer, the updater and the first import. The store
// itself applies the import form of it to every draw it writes, so no way in skips it.
#pragma once

#include <string>

#include "archive/estrazione.h"

// What the way in may leave out. A draw typed or pasted is whole: the ten regional wheels
// complete, Nazionale complete or empty. The official file has draws of 1939-1946 without
// some wheels, so an import may leave out whole wheels, never part of one.
enum class TProvenienza { Manuale, Importazione };

// A wheel is complete (five different numbers 1..90) or empty (all five 0).
enum class TStatoRuota { Vuota, Completa, NonValida };
TStatoRuota StatoRuota(const TEstrazione& e, int ruota);

// The rule's sentence for one number outside 1..90 on a wheel, as a whole draw with it
// would be refused ("Ruota di BARI: il numero 91 non è compreso tra 1 e 90."); empty
// when the number is in range.
std::string NumeroFuoriIntervallo(int ruota, int numero);

// The first date a draw may carry (the first draw of the Lotto of unified Italy, 1871)
// and the last one (tomorrow, by the machine's clock: the day covers time zones).
TData PrimaDataAmmessa();
TData UltimaDataAmmessa();

// Empty when the draw may enter the archive, else one Italian sentence naming the wheel
// and the fault, e.g. "Ruota di BARI: il numero 81 è ripetuto.". The contest number and
// ID are not checked here (the store assigns and checks them).
std::string ControllaEstrazione(const TEstrazione& e, TProvenienza provenienza);

// The wheels alone, for a draw whose date is not known yet (copied text: the calendar
// proposes the date afterwards).
std::string ControllaRuote(const TEstrazione& e, TProvenienza provenienza);
