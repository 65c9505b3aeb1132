#include "app/finestraprincipale.h"

#include <cstdio>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QFrame>
#include <QLabel>
#include <QProcess>
#include <QProgressBar>
#include <QScreen>
#include <QScrollArea>
#include <QShortcut>
#include <QStatusBar>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "app/comandi.h"
#include "app/impostazioni.h"
#include "app/informazioni.h"
#include "app/paginaarchivio.h"
#include "app/paginaelaborazione.h"
#include "app/piattaforma.h"
#include "sessione/giocatesessione.h"
#include "sessione/sessione.h"
#include "views/barraadattiva.h"
#include "views/confrontocaso.h"
#include "views/ritardifrequenze.h"
#include "views/disposizionefluida.h"
#include "views/giocate.h"
#include "views/grafici.h"
#include "views/icone.h"
#include "views/risultati.h"
#include "views/schermo.h"
#include "views/servizi.h"
#include "views/sistema.h"
#include "views/verificaesiti.h"

namespace {

// The window opens at this size where the screen allows it.
constexpr int kLarghezzaClient = 800;
constexpr int kAltezzaClient = 640;
constexpr QSize kSchermoMinimo(800, 600);
constexpr int kLarghezzaAvanzamento = 300;

constexpr const char* kMessaggioFormatoData =
    "La Nuova Quintaria ha rilevato che il formato della data di Windows\r"
    "non ha l'anno con 4 cifre. La Nuova Quintaria ha già provveduto \r"
    "a modificare le impostazioni di Windows. E' necessario adesso \r"
    "far ripartire La Nuova Quintaria !!";

// A page scrolls rather than push the window beyond a small screen.
QScrollArea* Scorrevole(QWidget* pagina, QWidget* genitore) {
  auto* area = new QScrollArea(genitore);
  area->setObjectName(pagina->objectName() + QStringLiteral("Area"));
  area->setFrameShape(QFrame::NoFrame);
  area->setWidgetResizable(true);
  area->setWidget(pagina);
  return area;
}

QWidget* Distanziatore(QWidget* genitore) {
  auto* w = new QWidget(genitore);
  w->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
  return w;
}

}  // namespace

TFinestraPrincipale::TFinestraPrincipale(const QString& cartella, QWidget* genitore)
    : QMainWindow(genitore),
      SessioneApplicazione(new TSessione(cartella, this)),
      // Beside the session from the start, so new wins are said with no window of plays open.
      GiocateApplicazione(new TGiocateSessione(*SessioneApplicazione, this)) {
  setObjectName(QStringLiteral("FinestraPrincipale"));
  setWindowTitle(QStringLiteral("LA NUOVA QUINTARIA"));
  GestoreComandi = new TGestoreComandi(
      *SessioneApplicazione,
      [this] { return TGestoreComandi::TStatoFinestra{Pagine->currentIndex() == 1, MetodoSelezionato}; },
      this);

  CreaComandi();
  CreaMetodi();

  auto* centrale = new QWidget(this);
  auto* verticale = new QVBoxLayout(centrale);
  verticale->setContentsMargins(4, 2, 4, 2);
  verticale->setSpacing(4);
  verticale->addWidget(ElencoMetodi);
  Pagine = new QTabWidget(centrale);
  Pagine->setObjectName(QStringLiteral("Pagine"));
  PaginaArchivio = new TPaginaArchivio(cartella, Pagine);
  PaginaElaborazione = new TPaginaElaborazione(*SessioneApplicazione, Pagine);
  Pagine->addTab(Scorrevole(PaginaArchivio, Pagine), QStringLiteral("   Archivio   "));
  // The elaboration page arranges itself to the room it has: it never scrolls as a whole.
  Pagine->addTab(PaginaElaborazione, QStringLiteral("   Elaborazione   "));
  verticale->addWidget(Pagine, 1);
  setCentralWidget(centrale);
  CreaBarraStato();
  FRMInformazioni = new TFRMInformazioni(this);
  CollegaSessione();
  AdattaDimensioni();

  connect(Pagine, &QTabWidget::currentChanged, this, &TFinestraPrincipale::CambioPagina);
  connect(PaginaArchivio, &TPaginaArchivio::ArchivioModificato, SessioneApplicazione,
          &TSessione::SegnalaArchivioCambiato);
  connect(PaginaArchivio, &TPaginaArchivio::AggiornamentoRichiesto, this,
          &TFinestraPrincipale::AvviaAggiornamento);
  // A forecast played from the grid: the form over the list of plays it joins.
  connect(PaginaElaborazione, &TPaginaElaborazione::GiocataProposta, this,
          [this](const TGiocata& proposta) {
            ApriGiocate();
            findChild<TFRMGiocate*>(QStringLiteral("FRMGiocate"), Qt::FindDirectChildrenOnly)
                ->NuovaGiocata(proposta);
          });
}

TFinestraPrincipale::~TFinestraPrincipale() {
  if (!Chiusa) Chiusura();
}

bool TFinestraPrincipale::InEsecuzione() const { return SessioneApplicazione->InEsecuzione(); }

const QString& TFinestraPrincipale::Cartella() const { return SessioneApplicazione->Cartella(); }

// Every command of the two tool bars, in their order. A results window is one line:
// its command, and the session it reads.
void TFinestraPrincipale::CreaComandi() {
  TGestoreComandi& c = *GestoreComandi;
  TSessione& s = *SessioneApplicazione;
  BarraComandi = addToolBar(QStringLiteral("Comandi"));
  BarraComandi->setObjectName(QStringLiteral("Comandi"));
  QToolBar* b = BarraComandi;
  b->addAction(c.Aggiungi("Esegui", QStringLiteral("Esegui"), QStringLiteral("Esegui"),
                          TIcona::Esegui, Qt::Key_F5, TRichiede::Libero, [this] { Esegui(); }));
  b->addAction(c.Aggiungi("Interrompi", QStringLiteral("Interrompi"), QStringLiteral("Interrompi"),
                          TIcona::Interrompi, Qt::SHIFT | Qt::Key_F5, TRichiede::Esecuzione,
                          [this] { Interrompi(); }));
  b->addAction(c.Aggiungi("Dettagli", QStringLiteral("Dettagli"),
                          QStringLiteral("Visualizza il dettaglio delle previsioni sortite"),
                          TIcona::Dettagli, Qt::CTRL | Qt::Key_D, TRichiede::Risultati,
                          [this, &s] { TFRMVerificaEsiti::Apri(s, this); }));
  b->addAction(c.Aggiungi("Grafici", QStringLiteral("Grafici"),
                          QStringLiteral("Visualizza i dati graficamente"), TIcona::Grafici,
                          Qt::CTRL | Qt::Key_G, TRichiede::Risultati,
                          [this, &s] { TFRMGrafici::Apri(s, this); }));
  b->addAction(c.Aggiungi(
      "Cerchio", QStringLiteral("Cerchio"),
      QStringLiteral("Visualizza la previsione selezionata sul cerchio ciclometrico"),
      TIcona::Cerchio, Qt::CTRL | Qt::Key_K, TRichiede::Risultati,
      [this] { PaginaElaborazione->MostraCerchio(); }));
  b->addAction(c.Aggiungi("Sistema", QStringLiteral("Sistema"), QStringLiteral("Sistema"),
                          TIcona::Sistema, Qt::CTRL | Qt::Key_M, TRichiede::Sistema,
                          [this, &s] { TFRMSistema::Apri(s, this); }));
  b->addSeparator();
  b->addAction(c.Aggiungi("Stampa", QStringLiteral("Stampa"),
                          QStringLiteral("Stampa il risultato della verifica"), TIcona::Stampa,
                          QKeySequence::Print, TRichiede::Risultati,
                          [this, &s] { StampaPrevisioni(s, this); }));
  b->addAction(c.Aggiungi("ConfrontoCaso", QStringLiteral("Confronto col caso"),
                          QStringLiteral("Confronta le frequenze dell'ultima elaborazione "
                                         "con quelle di archivi estratti a caso"),
                          TIcona::Grafici, {}, TRichiede::Risultati,
                          [this, &s] { TFRMConfrontoCaso::Apri(s, this); }));
  // A short caption: every command must stay on the bar at 800 pixels.
  b->addAction(c.Aggiungi("RitardiFrequenze", QStringLiteral("Ritardi"),
                          QStringLiteral("Ritardi e frequenze dei numeri, accanto a quanto dà il caso"),
                          TIcona::Grafici, Qt::CTRL | Qt::Key_R, TRichiede::Archivio,
                          [this, &s] { TFRMRitardiFrequenze::Apri(s, this); }));
  b->addWidget(Distanziatore(b));
  b->addSeparator();
  // F1 is a window shortcut of its own (it also beeps), so "Help" carries no key.
  QAction* help = c.Aggiungi("Help", QStringLiteral("Help"), QStringLiteral("Help (F1)"),
                             TIcona::Help, {}, TRichiede::Sempre, [this] { ApriHelp(); });
  b->addAction(help);
  b->addAction(c.Aggiungi("Esci", QStringLiteral("Esci"), QStringLiteral("Esci"), TIcona::Esci,
                          Qt::CTRL | Qt::Key_Q, TRichiede::Sempre, [this] { close(); }));

  addToolBarBreak();
  BarraMetodi = addToolBar(QStringLiteral("Metodi"));
  BarraMetodi->setObjectName(QStringLiteral("Metodi"));
  BarraMetodi->addWidget(Etichetta(QStringLiteral("  Metodo Selezionato:  "), BarraMetodi));
  EtichettaMetodo = Etichetta(QStringLiteral("Alfa"), BarraMetodi, true);
  EtichettaMetodo->setObjectName(QStringLiteral("MetodoSelezionato"));
  EtichettaMetodo->setStyleSheet(QStringLiteral("color: #1f4e9c;"));
  BarraMetodi->addWidget(EtichettaMetodo);
  BarraMetodi->addWidget(Distanziatore(BarraMetodi));
  // The player's own plays, beside the player's settings: the command bar is full at 800
  // pixels.
  BarraMetodi->addAction(c.Aggiungi("Giocate", QStringLiteral("Giocate"),
                                    QStringLiteral("Le mie giocate: spese e vincite, accanto a "
                                                   "quanto restituisce il caso"),
                                    TIcona::Modifica, Qt::CTRL | Qt::Key_L, TRichiede::Archivio,
                                    [this] { ApriGiocate(); }));
  BarraMetodi->addAction(c.Aggiungi("Impostazioni", QStringLiteral("Impostazioni"),
                                    QStringLiteral("Impostazioni"), TIcona::Impostazioni,
                                    Qt::CTRL | Qt::Key_I, TRichiede::Sempre,
                                    [this] { ApriImpostazioni(); }));
  BarraMetodi->addAction(c.Aggiungi("Informazioni", QStringLiteral("Informazioni"),
                                    QStringLiteral("Informazioni"), TIcona::Informazioni,
                                    Qt::CTRL | Qt::SHIFT | Qt::Key_I, TRichiede::Sempre,
                                    [this] { ApriInformazioni(); }));

  for (QToolBar* barra : {BarraComandi, BarraMetodi}) {
    barra->setMovable(false);
    barra->setIconSize(QSize(18, 18));
    barra->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    // The buttons can be reached with Tab and pressed with the space bar.
    for (QAction* a : barra->actions()) {
      if (auto* pulsante = qobject_cast<QToolButton*>(barra->widgetForAction(a)))
        pulsante->setFocusPolicy(Qt::TabFocus);
    }
  }

  // F1 and Escape hold whichever control of the window has the focus: Escape never closes
  // or cancels anything, F1 opens the help with a beep.
  auto* aiuto = new QShortcut(QKeySequence(Qt::Key_F1), this);
  aiuto->setObjectName(QStringLiteral("TastoF1"));
  connect(aiuto, &QShortcut::activated, this, [this] {
    ApriHelp();
    SegnaleAcustico(kBeepPredefinito);
  });
  auto* esc = new QShortcut(QKeySequence(Qt::Key_Escape), this);
  esc->setObjectName(QStringLiteral("TastoEsc"));
}

// "Elenco Metodi": eleven buttons that wrap onto as many rows as the width needs; each
// shows a command of the handler, so a run at work disables them with the rest.
void TFinestraPrincipale::CreaMetodi() {
  auto* elenco = new QFrame(this);
  ElencoMetodi = elenco;
  elenco->setObjectName(QStringLiteral("ElencoMetodi"));
  elenco->setAccessibleName(QStringLiteral("Elenco Metodi"));
  elenco->setFrameShape(QFrame::StyledPanel);
  auto* flusso = new TDisposizioneFluida(elenco, 2, 2);
  flusso->setContentsMargins(3, 3, 3, 3);
  for (int k = 1; k <= kNumeroMetodi; ++k) {
    const TDescrizioneMetodo& d = DescrizioneMetodo(static_cast<TMetodo>(k));
    if (k > 1) {
      auto* separatore = new QFrame(elenco);
      separatore->setFrameShape(QFrame::VLine);
      separatore->setFrameShadow(QFrame::Sunken);
      separatore->setFixedSize(4, 22);
      separatore->setProperty("separatore", true);
      flusso->addWidget(separatore);
    }
    const QString testo = QString::fromUtf8(d.Didascalia);
    QAction* azione =
        GestoreComandi->Aggiungi(qPrintable(QStringLiteral("Metodo%1").arg(k)), testo, testo,
                                 TIcona::MetodoLibero, {}, TRichiede::Libero,
                                 [this, k] { SelezionaMetodo(k); });
    azione->setCheckable(true);
    AzioniMetodo[k - 1] = azione;
    auto* pulsante = new QToolButton(elenco);
    pulsante->setObjectName(QStringLiteral("PulsanteMetodo%1").arg(k));
    pulsante->setDefaultAction(azione);
    pulsante->setAutoRaise(true);
    pulsante->setIconSize(QSize(14, 14));
    pulsante->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    flusso->addWidget(pulsante);
  }
}

void TFinestraPrincipale::CreaBarraStato() {
  RigaStato = new QLabel(this);
  RigaStato->setObjectName(QStringLiteral("RigaStato"));
  RigaStato->setMinimumWidth(250);
  statusBar()->addWidget(RigaStato, 1);
  Avanzamento = new QProgressBar(this);
  Avanzamento->setObjectName(QStringLiteral("Avanzamento"));
  Avanzamento->setFixedWidth(kLarghezzaAvanzamento);
  Avanzamento->setMaximumHeight(16);
  Avanzamento->setTextVisible(false);
  statusBar()->addPermanentWidget(Avanzamento);
  Avanzamento->hide();
  Avanzamento->setEnabled(false);
  // A program about betting says its age limit on every screen, not only in "Chi Sono ?".
  auto* minori = new QLabel(AvvisoMinori(), this);
  minori->setObjectName(QStringLiteral("AvvisoMinori"));
  minori->setToolTip(AvvisoGiocoResponsabile());
  minori->setStyleSheet(QStringLiteral("color: #5a3a00;"));
  statusBar()->addPermanentWidget(minori);
}

// The smallest window keeps every command on its tool bar and every control at its
// usable size, with the method buttons on the rows they wrap to at that width; wider,
// they take only the rows they need. The commands' captions go under their icons when
// the window is too narrow to show them beside.
void TFinestraPrincipale::AdattaDimensioni() {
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

// The session's reports reach the status bar here; the pages and the command handler
// watch the session themselves.
void TFinestraPrincipale::CollegaSessione() {
  TSessione* s = SessioneApplicazione;
  connect(s, &TSessione::EsecuzioneIniziata, this, [this] {
    RigaStato->clear();
    RigaStato->setToolTip({});
    AggiornaTitolo();
    PaginaArchivio->ImpostaEsecuzione(true);
  });
  connect(s, &TSessione::FaseIniziata, this, &TFinestraPrincipale::MostraAvanzamento);
  connect(s, &TSessione::EsecuzioneAvanzata, this, [this](int passo) {
    if (Avanzamento->isVisible()) Avanzamento->setValue(passo);
  });
  connect(s, &TSessione::FaseConclusa, this, &TFinestraPrincipale::NascondiAvanzamento);
  // A line longer than the bar can still be read whole by pointing at it.
  connect(s, &TSessione::MessaggioStato, RigaStato, [this](const QString& testo) {
    RigaStato->setText(testo);
    RigaStato->setToolTip(testo);
  });
  connect(s, &TSessione::EsecuzioneTerminata, this, &TFinestraPrincipale::FineEsecuzione);
}

// --- Start-up and shutdown -----------------------------------------------------------

void TFinestraPrincipale::showEvent(QShowEvent* evento) {
  QMainWindow::showEvent(evento);
  if (Avviata) return;
  Avviata = true;
  Avvio();
}

// Nothing happens at creation besides building the controls: the working life starts at
// the first showing.
void TFinestraPrincipale::Avvio() {
  // Text copied before the start must not count as a draw to import.
  QGuiApplication::clipboard()->clear();
  if (!ControllaFormatoData()) {
    RichiediTerminazione();
  } else {
    Pagine->setCurrentIndex(0);
    NascondiAvanzamento();
    SostituisciProgrammaInAttesa(Cartella());
    if (!ApriArchivio()) {
      RichiediTerminazione();
    } else {
      LeggiGiocate();
      MetodoSelezionato = 1;
      AssegnaMetodo();
      FinestraMostrata = true;
      PaginaElaborazione->Azzera();
      PaginaArchivio->ImpostaArchivio(SessioneApplicazione->Dati());
      GestoreComandi->Attiva();
    }
  }
  Pagine->setCurrentIndex(0);
}

bool TFinestraPrincipale::ControllaFormatoData() {
  if (FormatoDataBreve(Cartella()) == QLatin1String(kFormatoDataRichiesto)) return true;
  // The setting is corrected for the next start; this run keeps what it read.
  if (ImpostaFormatoDataBreve(Cartella(), QString::fromLatin1(kFormatoDataRichiesto))) {
    ErroreAvvio(QString::fromUtf8(kMessaggioFormatoData));
    return false;
  }
  // Saying "corrected" at every start without ever starting would help nobody: the dates
  // are formatted by the program itself, so it can run with the right format anyway.
  ErroreAvvio(QStringLiteral("Il formato della data impostato in %1 non ha l'anno con 4 cifre e non "
                             "può essere corretto: il file non è scrivibile.\r"
                             "La Nuova Quintaria usa comunque il formato gg/mm/aaaa.")
                  .arg(QDir(Cartella()).filePath(QString::fromLatin1(kFileImpostazioni))));
  return true;
}

// A start-up failure is also written to standard error: with no visible screen the
// message box alone would leave nothing to read.
void TFinestraPrincipale::ErroreAvvio(const QString& testo) {
  // Without a screen the message service writes it there itself.
  if (!SchermoInvisibile()) {
    QString riga = testo;
    riga.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    fprintf(stderr, "%s\n", riga.toLocal8Bit().constData());
    fflush(stderr);
  }
  Avvisa(testo);
}

// On a failure nothing is open and the message says why.
bool TFinestraPrincipale::ApriArchivio() {
  QString errore;
  if (SessioneApplicazione->ApriArchivio(&errore)) return true;
  ErroreAvvio(errore);
  return false;
}

// The plays are the player's own and optional: a file that cannot be read is said once and
// the program goes on with the draws, leaving the file as it is for the player to recover.
void TFinestraPrincipale::LeggiGiocate() {
  QString errore;
  if (GiocateApplicazione->Apri(&errore)) return;
  Avvisa(QStringLiteral("Le giocate non sono state lette.\r%1\r"
                        "Le estrazioni e le elaborazioni restano disponibili; il file delle "
                        "giocate non è stato modificato.")
             .arg(errore));
}

void TFinestraPrincipale::RichiediTerminazione() {
  Terminazione = true;
  QMetaObject::invokeMethod(qApp, &QCoreApplication::quit, Qt::QueuedConnection);
}

void TFinestraPrincipale::closeEvent(QCloseEvent* evento) {
  if (!Chiusa && !PaginaArchivio->ChiusuraConsentita()) {
    evento->ignore();
    return;
  }
  if (InEsecuzione()) {
    // The run ends at its next check and the window closes then: never a frozen window.
    SessioneApplicazione->Interrompi();
    ChiusuraInAttesa = true;
    evento->ignore();
    return;
  }
  Chiusura();
  evento->accept();
}

void TFinestraPrincipale::Chiusura() {
  if (Chiusa) return;
  Chiusa = true;
  emit ChiusuraInCorso();
  PaginaArchivio->ImpostaArchivio(nullptr);
  SessioneApplicazione->ChiudiArchivio();
}

// --- Commands ------------------------------------------------------------------------

void TFinestraPrincipale::ApriHelp() {
  // The player's page, else the one installed with the program.
  const QString pagina = PaginaGuida(Cartella());
  if (ApriDocumento(QUrl::fromLocalFile(pagina))) return;
  Avvisa(QStringLiteral("Impossibile aprire la guida: nessun programma per le pagine web è "
                        "disponibile.\rLa guida si trova in:\r%1")
             .arg(QDir::toNativeSeparators(pagina)));
}

void TFinestraPrincipale::ApriInformazioni() { FRMInformazioni->exec(); }

void TFinestraPrincipale::ApriImpostazioni() {
  TFrmImpostazioni impostazioni(Cartella(), this);
  impostazioni.exec();
}

void TFinestraPrincipale::ApriGiocate() {
  TFRMGiocate* finestra = TFRMGiocate::Apri(*GiocateApplicazione, this);
  // Read again at each opening: the file may have been edited since.
  finestra->ImpostaLimiteMensile(LimiteSpesaMensile(Cartella()));
  connect(finestra, &TFRMGiocate::LimiteMensileScelto, this,
          &TFinestraPrincipale::SalvaLimiteMensile, Qt::UniqueConnection);
}

void TFinestraPrincipale::SalvaLimiteMensile(qint64 centesimi) {
  if (!ImpostaLimiteSpesaMensile(Cartella(), centesimi))
    Avvisa(QStringLiteral("Impossibile salvare il limite di spesa mensile in %1: il file non è "
                          "scrivibile.")
               .arg(QDir(Cartella()).filePath(QString::fromLatin1(kFileImpostazioni))));
}

void TFinestraPrincipale::SelezionaMetodo(int metodo) {
  if (InEsecuzione()) return;
  MetodoSelezionato = static_cast<TMetodo>(metodo);
  AssegnaMetodo();
}

void TFinestraPrincipale::AssegnaMetodo() {
  // The window's title names the run whose rows it shows, not the method picked for the
  // next one: "Metodo Selezionato:" says that.
  const QString nome = QString::fromUtf8(NomeMetodo(MetodoSelezionato));
  EtichettaMetodo->setText(nome);
  static const QIcon libero = Icona(TIcona::MetodoLibero);
  static const QIcon scelto = Icona(TIcona::MetodoScelto);
  for (int k = 1; k <= kNumeroMetodi; ++k) {
    const bool premuto = k == MetodoSelezionato;
    AzioniMetodo[k - 1]->setChecked(premuto);
    AzioniMetodo[k - 1]->setIcon(premuto ? scelto : libero);
  }
  Pagine->setCurrentIndex(1);
  GestoreComandi->Aggiorna();  // "Sistema" follows the method
}

void TFinestraPrincipale::AggiornaTitolo() {
  QString titolo = QStringLiteral("LA NUOVA QUINTARIA");
  const auto& ultima = SessioneApplicazione->Ultima();
  if (SessioneApplicazione->RisultatiDisponibili() && ultima)
    titolo += QStringLiteral(" - ") + QString::fromStdString(DescrizioneElaborazione(ultima->Impostazioni));
  setWindowTitle(titolo);
}

void TFinestraPrincipale::CambioPagina() {
  if (FinestraMostrata) GestoreComandi->Aggiorna();
}

std::optional<TImpostazioniElaborazione> TFinestraPrincipale::ImpostazioniCorrenti(
    QString* avviso) const {
  return PaginaElaborazione->Impostazioni(MetodoSelezionato, avviso);
}

void TFinestraPrincipale::Esegui() {
  QString avviso;
  const auto impostazioni = ImpostazioniCorrenti(&avviso);
  if (!impostazioni) {
    // A chooser's typed text that names no wheel or date: refused before anything of the
    // last run is touched. The command still ends as a run does, after the click returns.
    Avvisa(avviso);
    QMetaObject::invokeMethod(this, [this] { emit ElaborazioneTerminata(); }, Qt::QueuedConnection);
    return;
  }
  SessioneApplicazione->Avvia(*impostazioni);
}

void TFinestraPrincipale::Interrompi() {
  if (!InEsecuzione()) return;
  SessioneApplicazione->Interrompi();
  RigaStato->repaint();
}

void TFinestraPrincipale::FineEsecuzione(const TFineElaborazione& fine) {
  NascondiAvanzamento();
  RigaStato->clear();
  RigaStato->setToolTip({});
  PaginaArchivio->ImpostaEsecuzione(false);
  if (!fine.Errore.empty()) {
    Avvisa(QString::fromStdString(fine.Errore));
  } else if (fine.Rifiutata()) {
    Avvisa(QString::fromStdString(fine.Risultato.Avviso));
  } else if (fine.Risultato.Esito == TRisultatoElaborazione::TEsitoComando::Interrotta) {
    SessioneApplicazione->AnnunciaStato(QStringLiteral(
        "Elaborazione interrotta dall'utente: le previsioni non sono state calcolate."));
  } else {
    // The status bar says what the grid now shows; a notice of the draw may follow.
    if (const auto& ultima = SessioneApplicazione->Ultima())
      SessioneApplicazione->AnnunciaStato(
          QStringLiteral("Elaborazione conclusa: %1.")
              .arg(QString::fromStdString(DescrizioneElaborazione(ultima->Impostazioni))));
    PaginaElaborazione->AvvisoEstrazioneScelta();
  }
  AggiornaTitolo();
  Pagine->setCurrentIndex(1);
  GestoreComandi->Aggiorna();
  emit ElaborazioneTerminata();
  if (ChiusuraInAttesa) close();
}

void TFinestraPrincipale::MostraAvanzamento(int passi) {
  Avanzamento->setRange(1, qMax(1, passi));
  Avanzamento->reset();
  Avanzamento->setEnabled(true);
  Avanzamento->show();
}

void TFinestraPrincipale::NascondiAvanzamento() {
  Avanzamento->reset();
  Avanzamento->hide();
  Avanzamento->setEnabled(false);
}

// The updater writes the archive, so this window lets go of it and ends. A missing
// updater must not leave the player with no window.
void TFinestraPrincipale::AvviaAggiornamento() {
  if (InEsecuzione() || !SessioneApplicazione->Dati()) return;
  const QString programma =
      QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("zuntek"));
  if (!QFileInfo(programma).isExecutable()) {
    Avvisa(QStringLiteral("Il programma di aggiornamento dell'archivio non è stato trovato:\r%1")
               .arg(programma));
    return;
  }
  PaginaElaborazione->setUpdatesEnabled(false);
  PaginaArchivio->ImpostaArchivio(nullptr);
  SessioneApplicazione->ChiudiArchivio();
  if (!QProcess::startDetached(programma, {QStringLiteral("--cartella"), Cartella()})) {
    PaginaElaborazione->setUpdatesEnabled(true);
    Avvisa(QStringLiteral("Impossibile avviare il programma di aggiornamento dell'archivio:\r%1")
               .arg(programma));
    if (!ApriArchivio()) {
      RichiediTerminazione();
      return;
    }
    PaginaElaborazione->AggiornaEstrazioni();
    PaginaArchivio->ImpostaArchivio(SessioneApplicazione->Dati());
    return;
  }
  close();
}
