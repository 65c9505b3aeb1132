// A run's settings as types, as it was carried out: the method, the wheels of the two
// choosers, the draw the rule picked (date and contest), N, W, the monthly rule and the
// kind of wins. What every results window and report repeats of a run comes from here,
// never from the controls as they stand later.
#pragma once

#include <optional>
#include <string>

#include "archive/data.h"
#include "archive/estrazione.h"
#include "elaboration/elaborazione.h"
#include "elaboration/istantanea.h"

// One chooser's choice: a wheel, all of them, or (second chooser only) none.
struct TSceltaRuota {
  enum class TTipo { Ruota, Tutte, Nessuna } Tipo = TTipo::Nessuna;
  TRuota Ruota = BA;  // with TTipo::Ruota
  friend bool operator==(const TSceltaRuota&, const TSceltaRuota&) = default;
};

struct TRiepilogoElaborazione {
  TMetodo Metodo = 1;
  TSceltaRuota Prima, Seconda;
  TData Data = 0;          // the draw the run was made on
  int Concorso = 0;
  TData AggiornateAl = 0;  // the latest draw of the archive the run read
  int Verifica = 30;       // N
  int Gioco = 10;          // W
  TSelezione Selezione = TSelezione::QuindiciDelMese;
  TVincite Vincite = TVincite::Singole;
};

// The settings a run will carry out on this archive: the chooser texts read as wheels
// and the selected draw resolved by the run's own rule (the nearest selectable draw at or
// after the date). Nothing when the run would refuse them.
std::optional<TRiepilogoElaborazione> RiepilogoElaborazione(
    const TIstantaneaArchivio& archivio, const TImpostazioniElaborazione& impostazioni);

// "Bari", "Tutte", "Nessuna": a choice as its chooser shows it.
std::string TestoScelta(const TSceltaRuota& scelta);
// The chooser item of the run's draw: "131 - 17/08/2026".
std::string TestoEstrazione(const TRiepilogoElaborazione& riepilogo);
// The wheels the run played, for a foot line: "Bari", "Bari e Roma", "Tutte",
// "Tutte (a coppie)".
std::string TestoRuoteElaborate(const TRiepilogoElaborazione& riepilogo);
