// What every results command asks of the session first, and the printed forecast list.
#pragma once

#include <QString>

#include "report/stampereport.h"

class QWidget;
class TSessione;
struct TUltimaElaborazione;

inline constexpr const char* kNessunaStatistica = "Nessuna Statistica Elaborata !!";

// True when the session has a completed run to show. Otherwise the player is told why,
// with the beep and the warning box: the last run was interrupted, or `nessuno` (no run
// yet, a refused one, a run at work).
bool RisultatiDaMostrare(const TSessione& sessione,
                         const QString& nessuno = QString::fromUtf8(kNessunaStatistica));

// The six values "Stampa" prints above the grid: those of the run.
TIntestazioneCicloAltre IntestazionePrevisioni(const TUltimaElaborazione& ultima);

// "Stampa": the session's rows as the grid shows them, under the run's header, through
// the printer setup dialog. False when nothing was printed.
bool StampaPrevisioni(const TSessione& sessione, QWidget* genitore);
