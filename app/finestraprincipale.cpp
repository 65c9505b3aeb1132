// Construction and layout of the main window. Nothing happens at creation besides
// building the controls: the working life starts at the first showing (FormShow).
#include "app/finestraprincipale.h"

#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QFormLayout>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollArea>
#include <QShortcut>
#include <QSpinBox>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "app/informazioni.h"
#include "app/paginaarchivio.h"
#include "app/sessione.h"
#include "views/barraadattiva.h"
#include "views/confrontocaso.h"
#include "views/servizi.h"
#include "views/verificaesiti.h"
#include "views/cerchio.h"
#include "views/disposizionefluida.h"
#include "views/griglia.h"
#include "views/icone.h"

namespace {

// The window opens at this size where the screen allows it.
constexpr int kLarghezzaClient = 800;
constexpr int kAltezzaClient = 640;
constexpr int kLatoCerchio = 250;

// A page scrolls rather than push the window beyond a small screen.
QScrollArea* Scorrevole(QWidget* pagina, QWidget* genitore) {
  auto* area = new QScrollArea(genitore);
  area->setObjectName(pagina->objectName() + QStringLiteral("Area"));
  area->setFrameShape(QFrame::NoFrame);
  area->setWidgetResizable(true);
  area->setWidget(pagina);
  return area;
}

// Title bar and borders a window manager usually adds around the window.
constexpr int kCorniceOrizzontale = 16;
constexpr int kCorniceVerticale = 38;
constexpr QSize kSchermoMinimo(800, 600);

QWidget* Distanziatore(QWidget* genitore) {
  auto* w = new QWidget(genitore);
  w->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
  return w;
}


}  // namespace

TFRMZuvizOdavez::TFRMZuvizOdavez(const QString& cartella, QWidget* genitore)
    : QMainWindow(genitore), SessioneApplicazione(new TSessione(cartella, this)) {
  setObjectName(QStringLiteral("FRMZuvizOdavez"));
  setWindowTitle(QStringLiteral("LA NUOVA QUINTARIA"));
  Geometria.Margine = MargineCerchio;

  CreaAzioni();
  CreaBarre();
  CreaTasti();

  auto* centrale = new QWidget(this);
  auto* verticale = new QVBoxLayout(centrale);
  verticale->setContentsMargins(4, 2, 4, 2);
  verticale->setSpacing(4);
  verticale->addWidget(ElencoMetodi);
  TeThemePageControl1 = new QTabWidget(centrale);
  TeThemePageControl1->setObjectName(QStringLiteral("TeThemePageControl1"));
  TeThemePageControl1->setDocumentMode(false);
  PaginaArchivio = new TPaginaArchivio(cartella, TeThemePageControl1);
  TeThemePageControl1->addTab(Scorrevole(PaginaArchivio, TeThemePageControl1),
                              QStringLiteral("   Archivio   "));
  TeThemePageControl1->addTab(Scorrevole(CreaPaginaElaborazione(), TeThemePageControl1),
                              QStringLiteral("   Elaborazione   "));
  verticale->addWidget(TeThemePageControl1, 1);
  setCentralWidget(centrale);
  CreaBarraStato();

  FRMInformazioni = new TFRMInformazioni(this);
  FRMVerificaEsiti = new TFRMVerificaEsiti(this);
  // The viewer lets go of the outcome file before a run or the closing deletes it.
  connect(SessioneApplicazione, &TSessione::EsecuzioneIniziata, FRMVerificaEsiti,
          &TFRMVerificaEsiti::FermaLettura);
  connect(this, &TFRMZuvizOdavez::ChiusuraInCorso, FRMVerificaEsiti,
          &TFRMVerificaEsiti::FermaLettura);
  CollegaSessione();

  // The smallest window keeps every command on its tool bar and every control at its
  // usable size, with the method buttons on the rows they wrap to at that width; wider,
  // they take only the rows they need.
  // The commands' captions go under their icons when the window is too narrow to show
  // them beside.
  const auto* comandi = new TBarraAdattiva(BarraComandi);
  const int margini = 8;
  const int larghezzaMinima =
      qMax(comandi->LarghezzaCompatta(), BarraMetodi->sizeHint().width()) + margini;
  const int cornice = static_cast<QFrame*>(ElencoMetodi)->frameWidth();
  ElencoMetodi->setMinimumHeight(
      ElencoMetodi->layout()->totalHeightForWidth(larghezzaMinima - margini - 2 * cornice) +
      2 * cornice);
  // Taller pages scroll: with its frame the window fits the smallest screen.
  const int altezzaMinima =
      qMin(minimumSizeHint().height(), kSchermoMinimo.height() - kCorniceVerticale);
  ElencoMetodi->setMinimumHeight(0);
  QSizePolicy politica = ElencoMetodi->sizePolicy();
  politica.setHeightForWidth(true);
  ElencoMetodi->setSizePolicy(politica);
  setMinimumSize(qMin(larghezzaMinima, kSchermoMinimo.width() - kCorniceOrizzontale),
                 altezzaMinima);

  connect(TeThemePageControl1, &QTabWidget::currentChanged, this,
          &TFRMZuvizOdavez::TeThemePageControl1Change);
  connect(PaginaArchivio, &TPaginaArchivio::ArchivioModificato, SessioneApplicazione,
          &TSessione::SegnalaArchivioCambiato);
  connect(PaginaArchivio, &TPaginaArchivio::AggiornamentoRichiesto, this,
          &TFRMZuvizOdavez::LMDButton1Click);

  QSize iniziale(kLarghezzaClient, kAltezzaClient);
  if (const QScreen* schermo = QGuiApplication::primaryScreen()) {
    iniziale = iniziale.boundedTo(schermo->availableGeometry().size() -
                                  QSize(kCorniceOrizzontale, kCorniceVerticale));
  }
  resize(iniziale.expandedTo(minimumSize()));
  if (const QScreen* schermo = QGuiApplication::primaryScreen()) {
    QRect r = frameGeometry();
    r.moveCenter(schermo->availableGeometry().center());
    move(r.topLeft());
  }
}

TFRMZuvizOdavez::~TFRMZuvizOdavez() {
  if (!Chiusa) FormClose();
}

// F1 and Escape hold whichever control of the window has the focus: Escape never closes
// or cancels anything, F1 opens the help with a beep.
void TFRMZuvizOdavez::CreaTasti() {
  auto* aiuto = new QShortcut(QKeySequence(Qt::Key_F1), this);
  aiuto->setObjectName(QStringLiteral("TastoF1"));
  connect(aiuto, &QShortcut::activated, this, [this] {
    ApriHelp();
    SegnaleAcustico(kBeepPredefinito);
  });
  auto* esc = new QShortcut(QKeySequence(Qt::Key_Escape), this);
  esc->setObjectName(QStringLiteral("TastoEsc"));
}

// The session's reports reach the controls here; a results window added later watches
// the session the same way.
void TFRMZuvizOdavez::CollegaSessione() {
  TSessione* s = SessioneApplicazione;
  connect(s, &TSessione::EsecuzioneIniziata, this, &TFRMZuvizOdavez::InizioEsecuzione);
  connect(s, &TSessione::EsecuzioneIniziata, this, &TFRMZuvizOdavez::ElaborazioneInAvvio);
  connect(s, &TSessione::BarraMostrata, this, &TFRMZuvizOdavez::VisualizzaProgressBar);
  connect(s, &TSessione::BarraSpostata, this, [this](int posizione) {
    if (ProgressBar1->isVisible()) ProgressBar1->setValue(posizione);
  });
  connect(s, &TSessione::BarraNascosta, this, &TFRMZuvizOdavez::NascondiProgressBar);
  connect(s, &TSessione::StatoCambiato, this, [this](const QString& testo) {
    // The request to stop stays visible until the run has really stopped.
    if (SessioneApplicazione->InterruzioneRichiesta() && !testo.isEmpty()) return;
    StatoPannello0->setText(testo);
  });
  connect(s, &TSessione::RigaScritta, this,
          [this](int riga, const TRigaPrevisione& dati) { ModelloGriglia->ScriviRiga(riga, dati); });
  connect(s, &TSessione::InterruzioneAbilitata, this, [this] { BTNStop->setEnabled(true); });
  connect(s, &TSessione::EsecuzioneTerminata, this, &TFRMZuvizOdavez::FineEsecuzione);
  connect(s, &TSessione::ArchivioCambiato, this, &TFRMZuvizOdavez::GroupEstrazioniClick);
}

void TFRMZuvizOdavez::CreaAzioni() {
  PopupMenu1 = new QMenu(this);
  PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
  connect(PopupMenu1, &QMenu::triggered, this, &TFRMZuvizOdavez::Menuclick);
}

void TFRMZuvizOdavez::CreaBarre() {
  // "Comandi"
  BarraComandi = addToolBar(QStringLiteral("Comandi"));
  BarraComandi->setObjectName(QStringLiteral("Comandi"));
  BarraComandi->setMovable(false);
  BarraComandi->setIconSize(QSize(18, 18));
  BarraComandi->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  ToolbarButton971 = Comando(BarraComandi, QStringLiteral("Esegui"), QStringLiteral("Esegui"),
                             TIcona::Esegui);
  BTNStop = Comando(BarraComandi, QStringLiteral("Interrompi"), QStringLiteral("Interrompi"),
                    TIcona::Interrompi);
  ToolbarButton973 = Comando(BarraComandi, QStringLiteral("Dettagli"),
                             QStringLiteral("Visualizza il dettaglio delle previsioni sortite"),
                             TIcona::Dettagli);
  ToolbarButton975 = Comando(BarraComandi, QStringLiteral("Grafici"),
                             QStringLiteral("Visualizza i dati graficamente"), TIcona::Grafici);
  ToolbarButton974 =
      Comando(BarraComandi, QStringLiteral("Cerchio"),
              QStringLiteral("Visualizza la previsione selezionata sul cerchio ciclometrico"),
              TIcona::Cerchio);
  BTNSistema = Comando(BarraComandi, QStringLiteral("Sistema"), QStringLiteral("Sistema"),
                       TIcona::Sistema);
  BarraComandi->addSeparator();
  BTNStampa = Comando(BarraComandi, QStringLiteral("Stampa"),
                      QStringLiteral("Stampa il risultato della verifica"), TIcona::Stampa);
  BTNConfrontoCaso = Comando(BarraComandi, QStringLiteral("Confronto col caso"),
                             QStringLiteral("Confronta le frequenze dell'ultima elaborazione "
                                            "con quelle di archivi estratti a caso"),
                             TIcona::Grafici);
  BTNConfrontoCaso->setObjectName(QStringLiteral("BTNConfrontoCaso"));
  BTNConfrontoCaso->setEnabled(false);  // until a run is completed
  connect(BTNConfrontoCaso, &QAction::triggered, this, &TFRMZuvizOdavez::ConfrontoColCasoClick);
  connect(this, &TFRMZuvizOdavez::ElaborazioneInAvvio, BTNConfrontoCaso,
          [this] { BTNConfrontoCaso->setEnabled(false); });
  connect(this, &TFRMZuvizOdavez::ElaborazioneTerminata, BTNConfrontoCaso, [this] {
    const auto& ultima = SessioneApplicazione->Ultima();
    BTNConfrontoCaso->setEnabled(ultima && !ultima->Interrotta() && !ultima->Risultato.Righe.empty());
  });
  BarraComandi->addWidget(Distanziatore(BarraComandi));
  BarraComandi->addSeparator();
  dxBarButton20 = Comando(BarraComandi, QStringLiteral("Help"), QStringLiteral("Help"), TIcona::Help);
  BtnEsci = Comando(BarraComandi, QStringLiteral("Esci"), QStringLiteral("Esci"), TIcona::Esci);

  const std::pair<QAction*, const char*> nomi[] = {
      {ToolbarButton971, "ToolbarButton971"}, {BTNStop, "BTNStop"},
      {ToolbarButton973, "ToolbarButton973"}, {ToolbarButton975, "ToolbarButton975"},
      {ToolbarButton974, "ToolbarButton974"}, {BTNSistema, "BTNSistema"},
      {BTNStampa, "BTNStampa"},               {dxBarButton20, "dxBarButton20"},
      {BtnEsci, "BtnEsci"}};
  for (const auto& [azione, nome] : nomi) azione->setObjectName(QString::fromLatin1(nome));
  connect(ToolbarButton971, &QAction::triggered, this, &TFRMZuvizOdavez::ToolbarButton971Click);
  connect(BTNStop, &QAction::triggered, this, &TFRMZuvizOdavez::BTNStopClick);
  connect(ToolbarButton973, &QAction::triggered, this, &TFRMZuvizOdavez::ToolbarButton973Click);
  connect(ToolbarButton975, &QAction::triggered, this, &TFRMZuvizOdavez::ToolbarButton975Click);
  connect(ToolbarButton974, &QAction::triggered, this, &TFRMZuvizOdavez::ToolbarButton974Click);
  connect(BTNSistema, &QAction::triggered, this, &TFRMZuvizOdavez::BTNSistemaClick);
  connect(BTNStampa, &QAction::triggered, this, &TFRMZuvizOdavez::BTNStampaClick);
  connect(dxBarButton20, &QAction::triggered, this, &TFRMZuvizOdavez::dxBarButton20Click);
  connect(BtnEsci, &QAction::triggered, this, &TFRMZuvizOdavez::BtnEsciClick);

  // "Metodi"
  addToolBarBreak();
  BarraMetodi = addToolBar(QStringLiteral("Metodi"));
  BarraMetodi->setObjectName(QStringLiteral("Metodi"));
  BarraMetodi->setMovable(false);
  BarraMetodi->setIconSize(QSize(18, 18));
  BarraMetodi->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  auto* testoMetodo = Etichetta(QStringLiteral("  Metodo Selezionato:  "), BarraMetodi);
  BarraMetodi->addWidget(testoMetodo);
  LabelMetodo = Etichetta(QStringLiteral("Alfa"), BarraMetodi, true);
  LabelMetodo->setObjectName(QStringLiteral("Alfa"));
  LabelMetodo->setStyleSheet(QStringLiteral("color: #1f4e9c;"));
  BarraMetodi->addWidget(LabelMetodo);
  BarraMetodi->addWidget(Distanziatore(BarraMetodi));
  dxBarButton21 = Comando(BarraMetodi, QStringLiteral("Impostazioni"),
                          QStringLiteral("Impostazioni"), TIcona::Impostazioni);
  dxBarButton19 = Comando(BarraMetodi, QStringLiteral("Informazioni"),
                          QStringLiteral("Informazioni"), TIcona::Informazioni);
  dxBarButton21->setObjectName(QStringLiteral("dxBarButton21"));
  dxBarButton19->setObjectName(QStringLiteral("dxBarButton19"));
  connect(dxBarButton21, &QAction::triggered, this, &TFRMZuvizOdavez::dxBarButton21Click);
  connect(dxBarButton19, &QAction::triggered, this, &TFRMZuvizOdavez::dxBarButton19Click);

  // Every command has a key, named in its hint. F1 is a window shortcut of its own, which
  // also sounds the beep; Escape does nothing at all.
  const std::pair<QAction*, QKeySequence> tasti[] = {
      {ToolbarButton971, QKeySequence(Qt::Key_F5)},
      {BTNStop, QKeySequence(Qt::SHIFT | Qt::Key_F5)},
      {ToolbarButton973, QKeySequence(Qt::CTRL | Qt::Key_D)},
      {ToolbarButton975, QKeySequence(Qt::CTRL | Qt::Key_G)},
      {ToolbarButton974, QKeySequence(Qt::CTRL | Qt::Key_K)},
      {BTNSistema, QKeySequence(Qt::CTRL | Qt::Key_M)},
      {BTNStampa, QKeySequence(QKeySequence::Print)},
      {BtnEsci, QKeySequence(Qt::CTRL | Qt::Key_Q)},
      {dxBarButton21, QKeySequence(Qt::CTRL | Qt::Key_I)},
      {dxBarButton19, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_I)}};
  for (const auto& [azione, tasto] : tasti) {
    azione->setShortcut(tasto);
    azione->setToolTip(azione->toolTip() + QStringLiteral(" (") +
                       tasto.toString(QKeySequence::NativeText) + QLatin1Char(')'));
  }
  dxBarButton20->setToolTip(dxBarButton20->toolTip() + QStringLiteral(" (F1)"));
  // The tool bars' buttons can be reached with Tab and pressed with the space bar.
  for (QToolBar* barra : {BarraComandi, BarraMetodi}) {
    for (QAction* a : barra->actions()) {
      if (QWidget* pulsante = barra->widgetForAction(a)) {
        if (qobject_cast<QToolButton*>(pulsante)) pulsante->setFocusPolicy(Qt::TabFocus);
      }
    }
  }

  // "Elenco Metodi": eleven buttons that wrap onto as many rows as the width needs.
  ElencoMetodi = new QFrame(this);
  ElencoMetodi->setObjectName(QStringLiteral("ElencoMetodi"));
  ElencoMetodi->setAccessibleName(QStringLiteral("Elenco Metodi"));
  static_cast<QFrame*>(ElencoMetodi)->setFrameShape(QFrame::StyledPanel);
  auto* flusso = new TDisposizioneFluida(ElencoMetodi, 2, 2);
  flusso->setContentsMargins(3, 3, 3, 3);
  const QIcon libero = Icona(TIcona::MetodoLibero);
  for (int k = 1; k <= kNumeroMetodi; ++k) {
    const TDescrizioneMetodo& d = DescrizioneMetodo(static_cast<TMetodo>(k));
    if (k > 1) {
      auto* separatore = new QFrame(ElencoMetodi);
      separatore->setFrameShape(QFrame::VLine);
      separatore->setFrameShadow(QFrame::Sunken);
      separatore->setFixedSize(4, 22);
      separatore->setProperty("separatore", true);
      flusso->addWidget(separatore);
    }
    auto* b = new QToolButton(ElencoMetodi);
    b->setObjectName(QString::fromLatin1(d.Pulsante));
    b->setText(QString::fromUtf8(d.Didascalia));
    b->setToolTip(QString::fromUtf8(d.Didascalia));
    b->setCheckable(true);
    b->setAutoRaise(true);
    b->setIcon(libero);
    b->setIconSize(QSize(14, 14));
    b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    connect(b, &QToolButton::clicked, this, [this, k] { SelezionaMetodo(k); });
    flusso->addWidget(b);
    PulsantiMetodo[k - 1] = b;
  }
}

QWidget* TFRMZuvizOdavez::CreaPaginaElaborazione() {
  auto* pagina = new QWidget(this);
  pagina->setObjectName(QStringLiteral("PaginaElaborazione"));
  auto* verticale = new QVBoxLayout(pagina);
  verticale->setContentsMargins(2, 2, 2, 4);
  verticale->setSpacing(4);

  ModelloGriglia = new TModelloGriglia(this);
  Griglia = new QTableView(pagina);
  Griglia->setObjectName(QStringLiteral("Griglia"));
  ImpostaGriglia(*Griglia, *ModelloGriglia);
  Griglia->setMinimumHeight(Griglia->horizontalHeader()->sizeHint().height() +
                            4 * kAltezzaRigaGriglia + 4);
  Griglia->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(Griglia->horizontalHeader(), &QHeaderView::sectionClicked, this,
          [this](int colonna) { GrigliaFixedCellClick(colonna, 0); });
  connect(Griglia, &QTableView::doubleClicked, this, [this] { GrigliaDblClick(); });
  connect(Griglia->selectionModel(), &QItemSelectionModel::currentChanged, this,
          [this] { GrigliaSelectCell(); });
  connect(Griglia, &QWidget::customContextMenuRequested, this,
          &TFRMZuvizOdavez::MenuContestualeGriglia);
  // Tab leaves the grid; the arrows move within it.
  Griglia->setTabKeyNavigation(false);
  auto* copia = new QAction(QStringLiteral("Copia"), Griglia);
  copia->setObjectName(QStringLiteral("CopiaGriglia"));
  copia->setShortcut(QKeySequence::Copy);
  copia->setShortcutContext(Qt::WidgetWithChildrenShortcut);
  Griglia->addAction(copia);
  connect(copia, &QAction::triggered, this, &TFRMZuvizOdavez::CopiaRigheGriglia);
  verticale->addWidget(Griglia, 1);

  auto* sotto = new QHBoxLayout();
  sotto->setSpacing(8);
  auto* cornice = new TCorniceCerchio(kLatoCerchio, pagina);
  Bevel1 = cornice;
  Bevel1->setObjectName(QStringLiteral("Bevel1"));
  PaintBox1 = cornice->Tela();
  PaintBox1->setObjectName(QStringLiteral("PaintBox1"));
  PaintBox1->OnPaint = [this](QPainter& canvas) { PaintBox1Paint(canvas); };
  sotto->addWidget(Bevel1);

  PannelloImpostazioni = new QWidget(pagina);
  auto* destra = new QVBoxLayout(PannelloImpostazioni);
  destra->setContentsMargins(0, 0, 0, 0);
  destra->setSpacing(5);

  auto* aggiornate = new QHBoxLayout();
  aggiornate->addWidget(Etichetta(QStringLiteral("Estrazioni Aggiornate al:"), pagina));
  RxLabel7 = Etichetta(QString(), pagina, true);
  RxLabel7->setObjectName(QStringLiteral("RxLabel7"));
  RxLabel7->setStyleSheet(QStringLiteral("color: #c62828;"));
  aggiornate->addWidget(RxLabel7);
  aggiornate->addStretch();
  destra->addLayout(aggiornate);

  destra->addWidget(Etichetta(QStringLiteral("Previsione Elaborata nell'estrazione del"), pagina));
  Combobox1 = new QComboBox(pagina);
  Combobox1->setObjectName(QStringLiteral("Combobox1"));
  Combobox1->setEditable(true);
  Combobox1->setInsertPolicy(QComboBox::NoInsert);
  Combobox1->setMaxVisibleItems(20);
  destra->addWidget(Combobox1);

  auto gruppoRadio = [&](const QString& titolo, const QString& primo, const QString& secondo,
                         QButtonGroup*& gruppo) {
    auto* box = new QGroupBox(titolo, pagina);
    auto* l = new QVBoxLayout(box);
    l->setContentsMargins(8, 4, 8, 4);
    l->setSpacing(2);
    gruppo = new QButtonGroup(box);
    auto* a = new QRadioButton(primo, box);
    auto* b = new QRadioButton(secondo, box);
    gruppo->addButton(a, 0);
    gruppo->addButton(b, 1);
    a->setChecked(true);
    l->addWidget(a);
    l->addWidget(b);
    return box;
  };
  auto* radio = new QHBoxLayout();
  radio->addWidget(gruppoRadio(QStringLiteral("Selezione Estrazione"), QStringLiteral("15 del Mese"),
                               QStringLiteral("Ultima del mese"), GroupEstrazioni));
  radio->addWidget(gruppoRadio(QStringLiteral("Selezione Vincite"), QStringLiteral("Vincite Singole"),
                               QStringLiteral("Vincite Multiple"), GroupVincite));
  GroupEstrazioni->setObjectName(QStringLiteral("GroupEstrazioni"));
  GroupVincite->setObjectName(QStringLiteral("GroupVincite"));
  connect(GroupEstrazioni, &QButtonGroup::idClicked, this, [this] { GroupEstrazioniClick(); });
  destra->addLayout(radio);

  QStringList ruote;
  for (int r = 0; r < NZ; ++r) ruote << QString::fromUtf8(NomiRuote[r]);
  ruote << QStringLiteral("Tutte") << QString::fromUtf8(NomiRuote[NZ]);
  auto* moduli = new QFormLayout();
  moduli->setLabelAlignment(Qt::AlignLeft);
  moduli->setHorizontalSpacing(8);
  moduli->setVerticalSpacing(4);
  ComboBox2 = new QComboBox(pagina);
  ComboBox2->setObjectName(QStringLiteral("ComboBox2"));
  ComboBox2->setEditable(true);
  ComboBox2->setInsertPolicy(QComboBox::NoInsert);
  ComboBox2->addItems(ruote);
  ComboBox2->setCurrentText(QStringLiteral("Bari"));
  ComboBox3 = new QComboBox(pagina);
  ComboBox3->setObjectName(QStringLiteral("ComboBox3"));
  ComboBox3->setEditable(true);
  ComboBox3->setInsertPolicy(QComboBox::NoInsert);
  ComboBox3->addItems(QStringList{QStringLiteral("Nessuna")} + ruote);
  ComboBox3->setCurrentText(QStringLiteral("Nessuna"));
  SpinEdit2 = new QSpinBox(pagina);
  SpinEdit2->setObjectName(QStringLiteral("SpinEdit2"));
  SpinEdit2->setRange(1, 100);
  SpinEdit2->setValue(10);
  SpinEdit3 = new QSpinBox(pagina);
  SpinEdit3->setObjectName(QStringLiteral("SpinEdit3"));
  SpinEdit3->setRange(1, 3000);
  SpinEdit3->setValue(30);
  moduli->addRow(QStringLiteral("Prima Ruota:"), ComboBox2);
  moduli->addRow(QStringLiteral("Seconda Ruota:"), ComboBox3);
  moduli->addRow(QStringLiteral("Previsione in gioco per estrazioni:"), SpinEdit2);
  moduli->addRow(QStringLiteral("Verifica Vincite per Previsioni:"), SpinEdit3);
  destra->addLayout(moduli);
  destra->addStretch();

  auto* gioco = Etichetta(QStringLiteral("INIZIARE IL GIOCO DALLA PROSSIMA ESTRAZIONE"), pagina, true);
  gioco->setAlignment(Qt::AlignCenter);
  gioco->setStyleSheet(QStringLiteral(
      "color: #c62828; background: #fff4e5; border: 1px solid #f0c080; border-radius: 4px;"
      " padding: 4px;"));
  destra->addWidget(gioco);

  sotto->addWidget(PannelloImpostazioni, 1);
  // Extra height is shared by the grid and the circle.
  verticale->addLayout(sotto, 1);
  return pagina;
}

void TFRMZuvizOdavez::CreaBarraStato() {
  StatoPannello0 = new QLabel(this);
  StatoPannello0->setObjectName(QStringLiteral("Pannello0"));
  StatoPannello0->setMinimumWidth(250);
  statusBar()->addWidget(StatoPannello0, 1);
  ProgressBar1 = new QProgressBar(this);
  ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
  ProgressBar1->setFixedWidth(300);
  ProgressBar1->setMaximumHeight(16);
  ProgressBar1->setTextVisible(false);
  statusBar()->addPermanentWidget(ProgressBar1);
  ProgressBar1->hide();
  ProgressBar1->setEnabled(false);
}

void TFRMZuvizOdavez::ConfrontoColCasoClick() {
  const auto& ultima = SessioneApplicazione->Ultima();
  if (InEsecuzione() || !ultima || ultima->Interrotta() || ultima->Risultato.Righe.empty() ||
      !ultima->Archivio) {
    Avvisa(QStringLiteral("Nessuna Statistica Elaborata !!"));
    return;
  }
  if (!FRMConfrontoCaso) FRMConfrontoCaso = new TFRMConfrontoCaso(this);
  if (!FRMConfrontoCaso->InCorso()) {
    FRMConfrontoCaso->ImpostaCorsa({ultima->Archivio, ultima->Impostazioni, ultima->Risultato.Righe});
    FRMConfrontoCaso->Avvia();
  }
  FRMConfrontoCaso->show();
  FRMConfrontoCaso->raise();
  FRMConfrontoCaso->activateWindow();
}
