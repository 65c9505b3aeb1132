// The "Archivio" page: the current draw in 57 editors, the two navigator bars, the
// button of the updater. It works on the archive the main window opens and hands it.
#pragma once

#include <array>

#include <QString>
#include <QWidget>

class QAction;
class QLineEdit;
class QPushButton;
class QToolBar;
struct TDatiArchivio;

class TPaginaArchivio : public QWidget {
  Q_OBJECT
 public:
  explicit TPaginaArchivio(const QString& cartella, QWidget* genitore = nullptr);

  // The archive to show and edit; nullptr while none is open. Not owned.
  void ImpostaArchivio(TDatiArchivio* dati);
  // While a run works nothing may change what it reads.
  void ImpostaEsecuzione(bool inEsecuzione);
  // Shows the draw under the TBArchivio cursor and updates the navigator.
  void MostraEstrazioneArchivio();
  // Asked before the program ends: false keeps the window open.
  bool ChiusuraConsentita();

 signals:
  // A draw was stored or deleted: the draw selection must be rebuilt.
  void ArchivioModificato();
  // The yellow button: the window closes the archive and hands over to the updater.
  void AggiornamentoRichiesto();

 protected:
  bool eventFilter(QObject* oggetto, QEvent* evento) override;

 private:
  void CreaBarre();
  void CreaCorpo();
  void AbilitaNavigatore();

  QString Cartella;
  TDatiArchivio* Dati = nullptr;
  bool InEsecuzione = false;

  QLineEdit* EditConcorso = nullptr;
  QLineEdit* EditData = nullptr;
  std::array<QLineEdit*, 55> EditNumeri{};
  QToolBar* Navigatore = nullptr;
  QToolBar* Navigatore2 = nullptr;
  QAction* NavInizio = nullptr;
  QAction* NavPrec = nullptr;
  QAction* NavSucc = nullptr;
  QAction* NavFine = nullptr;
  QAction* NavNuovo = nullptr;
  QAction* NavElimina = nullptr;
  QAction* NavModifica = nullptr;
  QAction* NavConferma = nullptr;
  QAction* NavAnnulla = nullptr;
  QAction* NavRicarica = nullptr;
  QAction* CopiaIncolla = nullptr;
  QPushButton* PulsanteAggiorna = nullptr;
};
