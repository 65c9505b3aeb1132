// The two printed reports: the outcome list of "Dettagli" (TStampaVerifica) and the
// forecast grid of the main window (TStampaCicloAltre). Each is its table of geometry and
// the values it is handed; the painting is report/stampa's, the printer dialog
// views/stampante's.
#pragma once

#include <functional>
#include <vector>

#include <QString>

#include "elaboration/grigliaprevisioni.h"
#include "elaboration/riepilogo.h"
#include "report/stampa.h"

class TStampaVerifica {
 public:
  // A4 landscape: "VERIFICA USCITE PREVISIONE", the lines "Ruota:", "Posizione:",
  // "Metodo:", six framed columns.
  static const TGeometriaReport& Geometria();
  // QuickRep1BeforePrint: the header values and one detail row per grid row, empty rows
  // included; `cella` gives the grid's text of a row (0..) and column (0..5).
  static TContenutoReport Contenuto(const QString& nomeMetodo, const QString& ruota,
                                    const QString& posizione, int righe,
                                    std::function<QString(int riga, int colonna)> cella);
};

// The settings of the run the forecast report repeats in its header.
struct TIntestazioneCicloAltre {
  QString NomeMetodo;    // the method's name
  QString AggiornateAl;  // the date of the latest draw the run read
  QString Estrazione;    // the draw run, as the chooser lists it: "131 - 17/08/2026"
  int Gioco = 10;        // W, "Previsione in gioco per estrazioni:"
  QString PrimaRuota;    // as the chooser shows it: "Bari", "Tutte"
  QString SecondaRuota;  // also "Nessuna"
  int Verifica = 30;     // "Vincite verificate per previsioni:"
};

class TStampaCicloAltre {
 public:
  // The header of a run carried out, for the window's "Stampa" and "elabora --pdf" alike:
  // the draw the run picked (not the text that asked for it) and the monthly draws it
  // really verified.
  static TIntestazioneCicloAltre Intestazione(const TRiepilogoElaborazione& riepilogo);
  // A4 portrait: "LA QUINTARIA DEL 2004 - " and the method, six header lines, five columns.
  static const TGeometriaReport& Geometria();
  // `righe` are the grid's data rows in their current order, empty rows included; they
  // must outlive the content.
  static TContenutoReport Contenuto(const TIntestazioneCicloAltre& intestazione,
                                    const std::vector<TCelleGriglia>& righe);
  static bool ScriviPdf(const TIntestazioneCicloAltre& intestazione,
                        const std::vector<TCelleGriglia>& righe, const QString& file,
                        QString* errore = nullptr);
};
