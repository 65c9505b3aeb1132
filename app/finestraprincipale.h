// The main window: the three tool bars, the "Archivio" and "Elaborazione" pages and the
// status bar, start-up and shutdown. The session (TSessione) holds the archive, the run
// and its results; the command handler (TGestoreComandi) holds every command and enables
// them; the pages and the results windows read what they show from the session. Other
// windows and tests go through the methods below, or find a control by its object name.
#pragma once

#include <array>
#include <optional>

#include <QMainWindow>

#include "elaboration/elaborazione.h"
#include "engine/metodi.h"

class QLabel;
class QProgressBar;
class QTabWidget;
class QToolBar;
class QToolButton;
class TFRMInformazioni;
class TGestoreComandi;
class TGiocateSessione;
class TPaginaArchivio;
class TPaginaElaborazione;
class TSessione;
struct TFineElaborazione;

class TFinestraPrincipale : public QMainWindow {
  Q_OBJECT
 public:
  explicit TFinestraPrincipale(const QString& cartella, QWidget* genitore = nullptr);
  ~TFinestraPrincipale() override;

  // --- Commands ----------------------------------------------------------------------
  void Esegui();          // "Esegui": a run on the page's settings
  void Interrompi();      // "Interrompi"
  void ApriHelp();        // "Help" and F1
  void ApriImpostazioni();
  void ApriInformazioni();
  // "Giocate": the player's plays, with the monthly limit of the settings.
  void ApriGiocate();
  // A method button: the method of the next run (ignored while a run works).
  void SelezionaMetodo(int metodo);

  // --- What other windows and tests read ------------------------------------------------
  TSessione& Sessione() { return *SessioneApplicazione; }
  // The player's plays, read at start-up beside the archive and checked on every change.
  TGiocateSessione& Giocate() { return *GiocateApplicazione; }
  TGestoreComandi& Comandi() { return *GestoreComandi; }
  TPaginaElaborazione& Elaborazione() { return *PaginaElaborazione; }
  bool InEsecuzione() const;
  // Start-up failed (date format or archive) and the application was asked to end.
  bool TerminazioneRichiesta() const { return Terminazione; }
  bool Mostrata() const { return FinestraMostrata; }
  TMetodo Metodo() const { return MetodoSelezionato; }
  const QString& Cartella() const;
  // The settings a run would take now, read from the controls; nothing, with the Italian
  // sentence that refuses them, when a chooser's typed text names no wheel or date.
  std::optional<TImpostazioniElaborazione> ImpostazioniCorrenti(QString* avviso = nullptr) const;

 signals:
  // The run has ended and the window shows how.
  void ElaborazioneTerminata();
  // The window is closing for good, before the outcome file is deleted.
  void ChiusuraInCorso();

 protected:
  void showEvent(QShowEvent* evento) override;
  void closeEvent(QCloseEvent* evento) override;

 private:
  void CreaComandi();
  void CreaMetodi();
  void CreaBarraStato();
  void AdattaDimensioni();
  void CollegaSessione();

  void Avvio();
  void Chiusura();
  bool ControllaFormatoData();
  void ErroreAvvio(const QString& testo);
  bool ApriArchivio();
  void LeggiGiocate();
  void SalvaLimiteMensile(qint64 centesimi);
  void RichiediTerminazione();
  void AssegnaMetodo();
  // "LA NUOVA QUINTARIA", followed by the run the grid shows when it shows one.
  void AggiornaTitolo();
  void CambioPagina();
  void FineEsecuzione(const TFineElaborazione& fine);
  void MostraAvanzamento(int passi);
  void NascondiAvanzamento();
  // The yellow button of the archive page: this window lets go of the archive and hands
  // over to the updater.
  void AvviaAggiornamento();

  TSessione* SessioneApplicazione = nullptr;
  TGiocateSessione* GiocateApplicazione = nullptr;
  TGestoreComandi* GestoreComandi = nullptr;
  TMetodo MetodoSelezionato = 1;
  bool FinestraMostrata = false;
  bool Avviata = false;
  bool Terminazione = false;
  bool ChiusuraInAttesa = false;
  bool Chiusa = false;

  QToolBar* BarraComandi = nullptr;
  QToolBar* BarraMetodi = nullptr;
  QWidget* ElencoMetodi = nullptr;
  QLabel* EtichettaMetodo = nullptr;
  std::array<QAction*, kNumeroMetodi> AzioniMetodo{};
  QTabWidget* Pagine = nullptr;
  TPaginaArchivio* PaginaArchivio = nullptr;
  TPaginaElaborazione* PaginaElaborazione = nullptr;
  QLabel* RigaStato = nullptr;
  QProgressBar* Avanzamento = nullptr;
  TFRMInformazioni* FRMInformazioni = nullptr;
};
