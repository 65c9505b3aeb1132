// The first start: the application folder holds no archive yet. One window offers the three
// ways to make it: the archive shipped with the program (one click, with its progress), a
// file of the player's choice in the official text format, or the updater "zuntek".
#pragma once

#include <QDialog>
#include <QString>

#include <functional>

#include "lavoro/lavoro.h"

class QLabel;
class QProgressBar;
class QPushButton;

// Shows the first-start window when `cartella` holds no archive; true when an archive
// exists in the end (false: the player left without making one).
bool PrimoAvvio(QWidget* genitore, const QString& cartella);

class TFRMPrimoAvvio : public QDialog {
  Q_OBJECT

 public:
  // cartellaEseguibile: where the updater and, for an installed program, the shipped files
  // are looked for.
  TFRMPrimoAvvio(const QString& cartella, const QString& cartellaEseguibile,
                 QWidget* genitore = nullptr);
  ~TFRMPrimoAvvio() override;

  void ImportaIncluso();
  void ImportaFileScelto();
  void AvviaAggiornamento();
  void Continua();  // after the updater: goes on when the archive is there
  bool InCorso() const { return Lavoro.InCorso(); }

  // The choice of a file, empty when none is chosen; tests replace the file dialog.
  std::function<QString(QWidget*)> ScegliFile;

 protected:
  void reject() override;  // refused while an import works: it is one transaction

 private:
  void Importa(const QString& file);
  void MostraAvanzamento(int millesimi);
  void ImportazioneTerminata(const QString& errore);
  void AbilitaScelte(bool abilitate);

  QString Cartella;
  QString Eseguibile;
  QString Incluso;       // the shipped archive text, empty when there is none
  QString Aggiornatore;  // the updater beside the executable, empty when there is none

  // Tests find them by object name.
  QPushButton* PulsanteIncluso = nullptr;
  QPushButton* PulsanteFile = nullptr;
  QPushButton* PulsanteAggiornamento = nullptr;
  QPushButton* PulsanteContinua = nullptr;
  QPushButton* PulsanteEsci = nullptr;
  QProgressBar* Progresso = nullptr;
  QLabel* Stato = nullptr;
  // The import; its result is the error, empty on success. Last, so it is waited for first.
  TLavoro<TFRMPrimoAvvio, QString> Lavoro{this};
};
