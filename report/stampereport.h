// The two printed reports: the outcome list of "Dettagli" (TStampaVerifica) and the
// forecast grid of the main window (TStampaCicloAltre). Each is its table of geometry and
// the values it is handed; the painting is report/stampa's, the printer dialog
// views/stampante's.
#pragma once

#include <functional>
#include <vector>

#include <QString>

#include "elaboration/grigliaprevisioni.h"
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
  QString NomeMetodo;    // the name of the run's method
  QString AggiornateAl;  // the date of the latest draw the run read
  QString Estrazione;    // the run's draw, as the chooser lists it
  int Gioco = 10;        // "Previsione in gioco per estrazioni:"
  QString PrimaRuota;    // "Prima Ruota:"
  QString SecondaRuota;  // "Seconda Ruota:"
  int Verifica = 30;     // "Verifica Vincite per Previsioni:"
};

class TStampaCicloAltre {
 public:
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
