// Printing a report on a printer the user picks: the setup dialog and a progress window
// that can stop a long print. The report itself is drawn by report/stampa.
#pragma once

#include <functional>

#include "report/stampa.h"

class QPrinter;
class QWidget;

// The printer setup dialog; true when the user confirmed it. Tests install their own so
// that no dialog is shown (an empty function puts the real one back).
using TDialogoStampante = std::function<bool(QPrinter& stampante, QWidget* genitore)>;
void InstallaDialogoStampante(TDialogoStampante dialogo);

// "Stampa": the setup dialog first (its PDF output included); cancelling it prints nothing.
// Long prints show a progress window that can stop them. True when something was printed.
bool StampaConDialogo(const TGeometriaReport& geometria, const TContenutoReport& contenuto,
                      QWidget* genitore);
