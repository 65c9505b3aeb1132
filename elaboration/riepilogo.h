// A run's settings as types, as it was carried out: the method, the wheels of the two
// choosers, the draw the rule picked (date and contest), N and the draws really verified,
// W, the monthly rule and the kind of wins. What every results window and report repeats
// of a run comes from here, never from the controls as they stand later.
#pragma once

#include <optional>
#include <string>

#include "archive/data.h"
#include "archive/estrazione.h"
#include "elaboration/elaborazione.h"
#include "elaboration/istantanea.h"

struct TRiepilogoElaborazione {
  TMetodo Metodo = 1;
  TSceltaRuota Prima, Seconda;
  TData Data = 0;          // the draw the run was made on
  int Concorso = 0;
  TData AggiornateAl = 0;  // the latest draw of the archive the run read
  int Verifica = 30;       // N
  int Verificate = 0;      // monthly draws whose forecasts were verified (up to N + 1)
  int Gioco = 10;          // W
  TSelezione Selezione = TSelezione::QuindiciDelMese;
  TVincite Vincite = TVincite::Singole;
};

// The settings of a run as it was carried out on this archive: the request with the draw
// the run picked. Nothing when the run refused the request before it picked one.
std::optional<TRiepilogoElaborazione> RiepilogoElaborazione(
    const TIstantaneaArchivio& archivio, const TImpostazioniElaborazione& impostazioni,
    const TRisultatoElaborazione& risultato);

// The request that repeats the run exactly: its draw named by date and contest.
TImpostazioniElaborazione RichiestaDi(const TRiepilogoElaborazione& riepilogo);

// The monthly draws whose forecasts the run verified, as a report counts them: N, or the
// draws there were when the archive had fewer (the run's extra draw N + 1 is not counted,
// so a run that had them all says N, as set).
int EstrazioniVerificate(const TRiepilogoElaborazione& riepilogo);

// The chooser item of the run's draw: "131 - 17/08/2026".
std::string TestoEstrazione(const TRiepilogoElaborazione& riepilogo);
// The wheels the run played, for a foot line: "Bari", "Bari e Roma", "Tutte",
// "Tutte (a coppie)".
std::string TestoRuoteElaborate(const TRiepilogoElaborazione& riepilogo);
// What a run was, in one line for the window that shows its rows: method, wheels and
// draw, "L'Ambata Secca, Bari e Roma, estrazione 131 - 17/08/2026".
std::string DescrizioneElaborazione(const TRiepilogoElaborazione& riepilogo);
