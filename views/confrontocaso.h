// "Confronto col caso": a completed run against the same run on archives drawn by chance.
// The window works on values handed to it (the run's archive snapshot, summary and rows),
// runs the comparison as a background task with progress, an estimate and "Interrompi",
// then shows one row per block, the simulated "Freq." of the selected row as a histogram
// with the run's own marked, and one plain sentence.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <QDialog>
#include <QElapsedTimer>
#include <QTimer>

#include "elaboration/caso.h"
#include "elaboration/elaborazione.h"
#include "elaboration/istantanea.h"
#include "elaboration/riepilogo.h"
#include "lavoro/lavoro.h"

class QChart;
class QChartView;
class QLabel;
class QProgressBar;
class QPushButton;
class QSplitter;
class QStackedWidget;
class QTableView;
class TModelloConfrontoCaso;
class TSessione;

// A completed run, as values: the comparison repeats it on its draw.
struct TCorsaDaConfrontare {
  std::shared_ptr<const TIstantaneaArchivio> Archivio;
  TRiepilogoElaborazione Riepilogo;
  std::vector<TRigaPrevisione> Righe;
};

// How the comparison task ended: its figures (none when stopped), or the failure that
// stopped it.
struct TFineConfronto {
  TRisultatoCaso Risultato;
  std::string Errore;
};

inline constexpr int kSimulazioniFinestra = 100;
inline constexpr uint64_t kSemeFinestra = 1;  // the command line's default: the same figures

class TFRMConfrontoCaso : public QDialog {
  Q_OBJECT

 public:
  explicit TFRMConfrontoCaso(QWidget* genitore = nullptr);
  ~TFRMConfrontoCaso() override;  // stops a comparison at work and waits for it

  // "Confronto col caso" on the session's last completed run, in the one window
  // `genitore` keeps: started unless a comparison is at work, then brought to the front.
  // Says so when there is nothing to compare.
  static void Apri(const TSessione& sessione, QWidget* genitore);

  // The run to compare; takes effect at the next Avvia.
  void ImpostaCorsa(TCorsaDaConfrontare corsa);
  // Starts the comparison in the background and shows its progress; ignored while one works.
  void Avvia(int simulazioni = kSimulazioniFinestra, uint64_t seme = kSemeFinestra);
  void Interrompi();
  bool InCorso() const { return Lavoro.InCorso(); }
  // The figures shown (empty before the first completed comparison, or after a stop).
  const TRisultatoCaso& Risultato() const { return Ultimo; }
  // The selected row (0-based) and its sentence.
  void SelezionaRiga(int riga);
  QString Frase() const;

 signals:
  // The comparison has ended: its results shown, or stopped, or failed.
  void ConfrontoTerminato();

 protected:
  void closeEvent(QCloseEvent* evento) override;  // closing stops the work
  void reject() override;                          // so does Escape

 private:
  void AggiornaOrologio();  // progress, elapsed time and estimate, a few times a second
  void Concludi(const TFineConfronto& fine);
  void MostraGrafico(int riga);
  void Ferma();  // cancels the task and waits for it; its end is not handed over
  void FermaAllaChiusura();  // stops a comparison at work and says it was stopped

  TCorsaDaConfrontare Corsa;
  TCorsaDaConfrontare CorsaInCorso;  // the values the comparison at work reads
  TRisultatoCaso Ultimo;
  double Frazione = 0;  // the task's last report
  int Completate = 0;
  QTimer Orologio;
  QElapsedTimer Cronometro;
  int Simulazioni = kSimulazioniFinestra;
  TLavoro<TFRMConfrontoCaso, TFineConfronto> Lavoro{this};

  // Tests find them by object name.
  QLabel* Intestazione = nullptr;
  QStackedWidget* Pagine = nullptr;
  QLabel* TestoAvanzamento = nullptr;
  QProgressBar* Progresso = nullptr;
  QLabel* TestoStima = nullptr;
  QPushButton* PulsanteInterrompi = nullptr;
  QSplitter* Divisore = nullptr;  // the table above, the chart below
  QTableView* Tabella = nullptr;
  TModelloConfrontoCaso* Modello = nullptr;
  QChartView* VistaGrafico = nullptr;
  QChart* Grafico = nullptr;
  QLabel* TestoFrase = nullptr;
  QLabel* Legenda = nullptr;
  QLabel* TestoBlocchi = nullptr;
  QPushButton* PulsanteChiudi = nullptr;
};
