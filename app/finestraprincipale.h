// The main window: the "Archivio" and "Elaborazione" pages, the three tool bars, the
// status bar, start-up and shutdown. It builds and places them and turns clicks into
// calls of the session (TSessione), which holds the archive, the engine and the last run;
// the results windows are handed the session's last run. Its controls are its own:
// other windows and tests go through the methods below, or find a control by its object
// name.
#pragma once

#include <array>
#include <vector>

#include <QMainWindow>

#include "app/sessione.h"
#include "elaboration/grigliaprevisioni.h"
#include "engine/metodi.h"
#include "views/geometriacerchio.h"

class QAction;
class QButtonGroup;
class QComboBox;
class QFrame;
class QLabel;
class QMenu;
class QPainter;
class QProgressBar;
class QSpinBox;
class QTabWidget;
class QTableView;
class QToolBar;
class QToolButton;
class TFRMConfrontoCaso;
class TFRMInformazioni;
class TFRMVerificaEsiti;
class TModelloGriglia;
class TPaginaArchivio;
class TPaintBox;
struct TIntestazioneCicloAltre;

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
  // "Confronto col caso": the last completed run against the same run on archives drawn
  // by chance, in a window of its own.
  void ConfrontoColCasoClick();
  // A method button: sets MetodoSelezionato (ignored while a run works).
  void SelezionaMetodo(int metodo);

  // --- Grid and circle -----------------------------------------------------------------
  void GrigliaFixedCellClick(int colonna, int riga);
  void GrigliaDblClick();
  void AzzeraPuntiFigura();
  // Draws a group of numbers on the circle.
  void VisualizzaCerchio(const TNumeri13& numeri);

  // --- What other windows and tests read ------------------------------------------------
  TSessione& Sessione() { return *SessioneApplicazione; }
  bool InEsecuzione() const { return SessioneApplicazione->InEsecuzione(); }
  // Start-up failed (date format or archive) and the application was asked to end.
  bool TerminazioneRichiesta() const { return Terminazione; }
  bool Mostrata() const { return FinestraMostrata; }
  TMetodo Metodo() const { return MetodoSelezionato; }
  bool StatisticaDisponibile() const { return StatisticaElaborata; }
  const TPuntiFigura& Figura() const { return PuntiFigura; }
  const QString& Cartella() const { return SessioneApplicazione->Cartella(); }
  TDatiArchivio* DatiArchivio() { return SessioneApplicazione->Dati(); }
  TElaborazione* Elaborazione() { return SessioneApplicazione->Motore(); }
  // The result of the last run carried out (completed or interrupted); empty before one.
  const TRisultatoElaborazione& UltimoRisultato() const;
  // The grid's data rows in their current order (row 1 first), and the current row
  // (1-based; 0 when none, like the title row).
  const std::vector<TRigaPrevisione>& RigheGriglia() const;
  int RigaCorrente() const;
  void ImpostaRigaCorrente(int riga);

  // The settings a run would take now, read from the controls; nothing, with the Italian
  // sentence that refuses them, when a chooser's typed text names no wheel or date.
  std::optional<TImpostazioniElaborazione> ImpostazioniCorrenti(QString* avviso = nullptr) const;
  // The six values "Stampa" prints above the grid: those of the last run carried out,
  // or of the controls before any run.
  TIntestazioneCicloAltre IntestazioneStampa() const;
  // Shows the rows of a run in the grid, the first one current, and marks the
  // statistics as computed.
  void MostraRisultato(const TRisultatoElaborazione& risultato);

 signals:
  // Emitted on the user-interface thread before a run touches anything: a window that
  // reads the outcome file stops and joins its reader here.
  void ElaborazioneInAvvio();
  // Emitted on the user-interface thread when a run has ended and its results are shown.
  void ElaborazioneTerminata();
  // Emitted when the window is closing for good, before the outcome file is deleted.
  void ChiusuraInCorso();

 protected:
  void showEvent(QShowEvent* evento) override;
  void closeEvent(QCloseEvent* evento) override;

 private:
  void CreaAzioni();
  void CreaBarre();
  void CreaTasti();
  QWidget* CreaPaginaElaborazione();
  void CreaBarraStato();
  void CollegaSessione();

  void FormShow();
  void FormClose();
  bool ControllaFormatoData();
  void ErroreAvvio(const QString& testo);
  bool ApriArchivioApplicazione();
  void RichiediTerminazione();
  void AssegnaMetodo();
  void AbilitaPulsanti(bool abilitato);
  void ApplicaStatoEsecuzione();
  void GroupEstrazioniClick();
  void TeThemePageControl1Change(int pagina);
  void VisualizzaProgressBar(int massimo);
  void NascondiProgressBar();
  void InizioEsecuzione();
  void FineEsecuzione(const TFineElaborazione& fine);
  void AvvisoEstrazioneScelta();
  // True, after saying so, when the last run was interrupted: the results commands have
  // nothing of it to show.
  bool UltimaInterrotta();
  // The method and the wheels of what the grid shows: the last run's, or the controls'
  // before any run.
  TMetodo MetodoRisultati() const;
  void ApriHelp();
  void LMDButton1Click();
  void GrigliaSelectCell();
  void Menuclick(QAction* voce);
  void AzzeraVociMenu();
  void PaintBox1Paint(QPainter& canvas);
  void RiempiVociMenu(const TRigaPrevisione& riga);
  void MenuContestualeGriglia(const QPoint& punto);
  void CopiaRigheGriglia();

  // --- State (names kept from the design) ---------------------------------------------
  TSessione* SessioneApplicazione = nullptr;
  TMetodo MetodoSelezionato = 1;
  bool StatisticaElaborata = false;
  bool FinestraMostrata = false;
  int MargineCerchio = 25;
  TPuntiFigura PuntiFigura{};
  TGeometriaCerchio Geometria;
  std::vector<TNumeri13> GruppiMenu;  // the groups PopupMenu1 offers, by item
  bool Avviata = false;
  bool Terminazione = false;
  bool ChiusuraInAttesa = false;
  bool Chiusa = false;

  // --- Controls (names kept from the design) -------------------------------------------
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
  TPaginaArchivio* PaginaArchivio = nullptr;
  QLabel* StatoPannello0 = nullptr;
  QProgressBar* ProgressBar1 = nullptr;

  TModelloGriglia* ModelloGriglia = nullptr;
  QTableView* Griglia = nullptr;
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

  TFRMInformazioni* FRMInformazioni = nullptr;
  TFRMVerificaEsiti* FRMVerificaEsiti = nullptr;
  QAction* BTNConfrontoCaso = nullptr;
  TFRMConfrontoCaso* FRMConfrontoCaso = nullptr;
};
