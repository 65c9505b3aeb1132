// The window of zuntek: where the draws come from, the progress, the outcome, and the way
// back into the program.
#pragma once

#include <QString>
#include <QWidget>

#include "updater/aggiornamento.h"

class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;

class TFRMAggiornamento : public QWidget {
  Q_OBJECT

 public:
  // sorgente: an address or a file; empty takes the address of "Aggiornamento.ini".
  TFRMAggiornamento(const QString& cartella, const QString& sorgente, QWidget* genitore = nullptr);

  void Avvia();  // starts the update from the window's source
  TAggiornamento& Aggiornamento() { return Lavoro; }
  // The program the restart button starts; by default "quintaria" beside this program.
  void ImpostaProgrammaPrincipale(const QString& percorso) { ProgrammaPrincipale = percorso; }

 protected:
  void closeEvent(QCloseEvent* evento) override;

 private:
  void AvviaDa(const QString& sorgente);
  void FaseCambiata(TAggiornamento::TFase fase);
  void Avanzamento(qint64 ricevuti, qint64 totale);
  void Concluso(const TEsitoImportazione& esito);
  void Fallito(const QString& messaggio);
  void Annullato();
  void Annulla();
  void ScegliFile();
  void Riavvia();
  void Pulsanti();
  void Fine(const QString& stato);

  QString Cartella;
  QString Sorgente;
  QString ProgrammaPrincipale;
  TAggiornamento Lavoro;
  bool ChiudiAlTermine = false;
  bool Riuscito = false;  // the last run completed: nothing to retry

  QLabel* EtichettaSorgente;
  QLabel* EtichettaStato;
  QProgressBar* Barra;
  QLabel* EtichettaEsito;
  QPlainTextEdit* ElencoConflitti;
  QPushButton* BtnAnnulla;
  QPushButton* BtnRiprova;
  QPushButton* BtnScegliFile;
  QPushButton* BtnRiavvia;
  QPushButton* BtnChiudi;
};
