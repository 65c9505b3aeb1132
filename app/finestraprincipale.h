// The main window: the "Archivio" and "Elaborazione" pages, the three tool bars, the
// status bar, start-up and shutdown. It holds the archive and the run and turns clicks
// into calls of the core; what it shows comes out of the core as plain data.
#pragma once

#include <array>
#include <atomic>
#include <memory>
#include <string>

#include <QFutureWatcher>
#include <QMainWindow>
#include <QThreadPool>

#include "archive/archivio.h"
#include "elaboration/elaborazione.h"
#include "engine/metodi.h"
#include "views/geometriacerchio.h"

class QAction;
class QButtonGroup;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QMenu;
class QPainter;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTabWidget;
class QTableWidget;
class QToolBar;
class QToolButton;
class TFRMInformazioni;
class TPaintBox;

// What a run hands back to the window once the worker is done.
struct TFineElaborazione {
  TRisultatoElaborazione Risultato;
  std::string Errore;  // a failure that ended the command, in Italian
};

class TFRMZuvizOdavez : public QMainWindow {
  Q_OBJECT
 public:
  explicit TFRMZuvizOdavez(const QString& cartella, QWidget* genitore = nullptr);
  ~TFRMZuvizOdavez() override;

  // --- Commands of the tool bars -----------------------------------------------------
  void ToolbarButton971Click();   // "Esegui"
  void BTNStopClick();            // "Interrompi"
  void ToolbarButton973Click();   // "Dettagli"
  void ToolbarButton975Click();   // "Grafici"
  void ToolbarButton974Click();   // "Cerchio"
  void BTNSistemaClick();         // "Sistema"
  void BTNStampaClick();          // "Stampa"
  void dxBarButton20Click();      // "Help"
  void BtnEsciClick();            // "Esci"
  void dxBarButton21Click();      // "Impostazioni"
  void dxBarButton19Click();      // "Informazioni"
  // The eleven method buttons set MetodoSelezionato and call this.
  void AssegnaMetodo();
  void SelezionaMetodo(int metodo);
  void AbilitaPulsanti(bool abilitato);

  // --- Grid and circle -----------------------------------------------------------------
  void GrigliaFixedCellClick(int colonna, int riga);
  void GrigliaDblClick();
  void GrigliaSelectCell(int colonna, int riga);
  void Menuclick(QAction* voce);
  void AzzeraVociMenu();
  void VisualizzaCerchio(const TNumeri13& numeri);
  void PaintBox1Paint(QPainter& canvas);
  void AzzeraPuntiFigura();

  // --- Elaboration page ----------------------------------------------------------------
  void GroupEstrazioniClick();
  void TeThemePageControl1Change(int pagina);
  void VisualizzaProgressBar(int massimo);
  void NascondiProgressBar();

  // --- Archive page --------------------------------------------------------------------
  void MostraEstrazioneArchivio();

  bool InEsecuzione() const { return Esecuzione.isRunning() || EsecuzioneAttiva; }
  // Start-up failed (date format or archive) and the application was asked to end.
  bool TerminazioneRichiesta() const { return Terminazione; }
  TDatiArchivio* DatiArchivio() { return Dati.get(); }
  TElaborazione* Elaborazione() { return Motore.get(); }
  const TRisultatoElaborazione& UltimoRisultato() const { return Ultimo; }
  const QString& Cartella() const { return CartellaApplicazione; }
  TImpostazioniElaborazione ImpostazioniCorrenti() const;

  // --- State (names kept from the design) ------------------------------------------------
  TMetodo MetodoSelezionato = 1;
  bool StatisticaElaborata = false;
  bool FinestraMostrata = false;
  bool ScriviEsiti = false;
  bool AttesaAppunti = false;
  int MargineCerchio = 25;
  TPuntiFigura PuntiFigura{};
  int ProssimaRiga = 0;
  std::atomic<bool> InterruzioneRichiesta{false};

  // --- Controls (names kept from the design) ---------------------------------------------
  QToolBar* BarraComandi = nullptr;
  QToolBar* BarraMetodi = nullptr;
  QWidget* ElencoMetodi = nullptr;
  QAction* ToolbarButton971 = nullptr;
  QAction* BTNStop = nullptr;
  QAction* ToolbarButton973 = nullptr;
  QAction* ToolbarButton975 = nullptr;
  QAction* ToolbarButton974 = nullptr;
  QAction* BTNSistema = nullptr;
  QAction* BTNStampa = nullptr;
  QAction* dxBarButton20 = nullptr;
  QAction* BtnEsci = nullptr;
  QAction* dxBarButton21 = nullptr;
  QAction* dxBarButton19 = nullptr;
  QLabel* LabelMetodo = nullptr;
  std::array<QToolButton*, kNumeroMetodi> PulsantiMetodo{};
  QTabWidget* TeThemePageControl1 = nullptr;
  QLabel* StatoPannello0 = nullptr;
  QProgressBar* ProgressBar1 = nullptr;

  QTableWidget* Griglia = nullptr;
  QMenu* PopupMenu1 = nullptr;
  QFrame* Bevel1 = nullptr;
  TPaintBox* PaintBox1 = nullptr;
  QLabel* RxLabel7 = nullptr;
  QComboBox* Combobox1 = nullptr;
  QComboBox* ComboBox2 = nullptr;
  QComboBox* ComboBox3 = nullptr;
  QSpinBox* SpinEdit2 = nullptr;
  QSpinBox* SpinEdit3 = nullptr;
  QButtonGroup* GroupEstrazioni = nullptr;
  QButtonGroup* GroupVincite = nullptr;
  QWidget* PannelloImpostazioni = nullptr;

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

  TFRMInformazioni* FRMInformazioni = nullptr;

 signals:
  // Emitted on the user-interface thread when a run has ended and its results are shown.
  void ElaborazioneTerminata();

 protected:
  void showEvent(QShowEvent* evento) override;
  void closeEvent(QCloseEvent* evento) override;
  bool eventFilter(QObject* oggetto, QEvent* evento) override;

 private:
  void CreaAzioni();
  void CreaBarre();
  QWidget* CreaPaginaArchivio();
  QWidget* CreaPaginaElaborazione();
  void CreaBarraStato();

  void FormShow();
  void FormClose();
  bool ControllaFormatoData();
  bool ApriArchivioApplicazione();
  void RichiediTerminazione();
  void AbilitaNavigatore();
  void ApplicaStatoEsecuzione();
  void FineEsecuzione();
  void ApriHelp();

  QString CartellaApplicazione;
  std::unique_ptr<TDatiArchivio> Dati;
  std::unique_ptr<TElaborazione> Motore;
  TGeometriaCerchio Geometria;
  TRisultatoElaborazione Ultimo;
  QThreadPool PoolElaborazione;
  QFutureWatcher<TFineElaborazione> Esecuzione;
  bool EsecuzioneAttiva = false;
  bool InterrompiAbilitato = false;
  bool Avviata = false;
  bool Terminazione = false;
  bool ChiusuraInAttesa = false;
  bool Chiusa = false;
};
