// The "Archivio" page: the draw under the TBArchivio cursor in 57 editors bound to the
// draw model, the two navigator bars, typing, editing and deleting draws with the
// calendar's proposal, the import of a draw from a copied results table, and the button
// of the updater. It works on the archive the main window opens and hands it. Every way
// a draw is posted asks first when the player might not mean it, and posts only a draw
// the rule admits.
#pragma once

#include <array>
#include <functional>
#include <optional>

#include <QString>
#include <QWidget>

#include "archive/appunti.h"

class QAction;
class QDataWidgetMapper;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolBar;
struct TDatiArchivio;
class TModelloArchivio;

class TPaginaArchivio : public QWidget {
  Q_OBJECT
 public:
  explicit TPaginaArchivio(const QString& cartella, QWidget* genitore = nullptr);

  // The archive to show and edit; nullptr while none is open. Not owned.
  void ImpostaArchivio(TDatiArchivio* dati);
  // While a run works nothing may change what it reads: every command is disabled and a
  // copied text that arrives is refused.
  void ImpostaEsecuzione(bool inEsecuzione);
  // Asked before the archive is let go (closing, the updater): a draw being typed or a
  // transaction holding posted draws is saved or knowingly discarded. False: keep going.
  bool ChiusuraConsentita();

  // --- Commands of the two navigator bars and of the updater's button ---------------
  void Nuovo();
  void Elimina();
  void Modifica();
  void Conferma();
  void Annulla();
  void Ricarica();
  void CopiaEIncolla();        // "Copia e Incolla Estrazione"
  void ChiediAggiornamento();  // the yellow button of the updater
  // The confirmation on leaving the editor of NZ5 (also the end of an import).
  void ConfermaDopoUltimoNumero();
  // A text that arrived on the clipboard: imported when "Copia e Incolla Estrazione"
  // armed the page, else ignored.
  void TestoCopiato(const QString& testo);

  bool AttesaAppunti() const { return InAttesaAppunti; }
  // The connection test of "Copia e Incolla Estrazione" (tests replace it).
  void ImpostaVerificaConnessione(std::function<bool()> verifica);
  TModelloArchivio* Modello() const { return ModelloEstrazioni; }

 signals:
  // The archive changed (a post, a delete, a rollback): the draw selection must be rebuilt.
  void ArchivioModificato();
  // The yellow button, once nothing is left unsaved: the window closes the archive and
  // hands over to the updater.
  void AggiornamentoRichiesto();

 protected:
  bool eventFilter(QObject* oggetto, QEvent* evento) override;

 private:
  void CreaBarre();
  void CreaCorpo();
  // The editors show the model's current row; the navigator and the look follow the state.
  void Mostra();
  void AbilitaNavigatore();
  bool Pronta() const;
  // Runs a command of the model: a refusal is shown (the rule's one with the focus on
  // what to correct), the page follows the archive and a change is announced. False when
  // the command failed.
  bool Esegui(const std::function<void()>& comando);
  // Writes the changed editors into the draw being typed; a refused value is shown, its
  // editor takes the focus and false is returned.
  bool Trasferisci();
  int Chiedi(const char* testo, int flags);
  int Chiedi(const QString& testo, int flags);
  // Before "Nuovo", a move or "Ricarica": a changed draw is confirmed, never posted
  // silently. False: the player stays on it.
  bool ConcludiDigitazione();
  void FocusCampo(int colonna);
  void FocusPrimoNumero();
  void SvuotaAppunti();
  void AppuntiCambiati();

  QString Cartella;
  TDatiArchivio* Dati = nullptr;
  bool InEsecuzione = false;
  // How many numbers each line of the copied table being confirmed held.
  std::optional<TLettiAppunti> LettiAppunti;
  bool InAttesaAppunti = false;  // AttesaAppunti
  TModelloArchivio* ModelloEstrazioni = nullptr;
  QDataWidgetMapper* Mappa = nullptr;
  std::function<bool()> VerificaConnessione;
  bool Occupata = false;         // a command or a message box is in progress

  QLineEdit* EditConcorso = nullptr;
  QLineEdit* EditData = nullptr;
  std::array<QLineEdit*, 55> EditNumeri{};
  std::array<QLineEdit*, 57> Editori{};  // by field ordinal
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
  QLabel* StatoArchivio = nullptr;
};
