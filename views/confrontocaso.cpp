/*
 * A dialog that repeats the last elaboration on many archives with the same dates and random
 * numbers, and compares its result with theirs. Apri finds or creates the window and hands it the
 * run through ImpostaCorsa. Avvia copies the run to CorsaInCorso, starts the worker task and the
 * clock, and the task posts its progress into Frazione and Completate, which AggiornaOrologio
 * shows. Concludi takes the outcome, either when the task completes or from FermaAllaChiusura when
 * the window is closed first. Choosing a table row then draws that block's histogram and sentence.
 */
#include "views/confrontocaso.h"

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <map>

#include <QAreaSeries>
#include <QChart>
#include <QChartView>
#include <QGraphicsLayout>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineSeries>
#include <QProgressBar>
#include <QPushButton>
#include <QSplitter>
#include <QStackedWidget>
#include <QTableView>
#include <QVBoxLayout>
#include <QValueAxis>

#include "engine/metodi.h"
#include "sessione/sessione.h"
#include "views/risultati.h"
#include "views/servizi.h"
#include "views/modelloconfrontocaso.h"
#include "views/schermo.h"

namespace {

constexpr int kIntervalloOrologio = 150;  // ms between two updates of the clock
constexpr int kPrioritaLavoro = 5;        // nice value of the worker threads
constexpr int kMillesimi = 1000;
constexpr int kAltezza = 620;  // of the window, where the screen allows it

// Hours do not wrap at 24: 90061000 ms gives 25:01:01.
QString Orario(qint64 millisecondi) {
  const qint64 s = millisecondi / 1000;
  return QStringLiteral("%1:%2:%3")
      .arg(s / 3600, 2, 10, QLatin1Char('0'))
      .arg(s / 60 % 60, 2, 10, QLatin1Char('0'))
      .arg(s % 60, 2, 10, QLatin1Char('0'));
}

// The least of 1, 2, 5, 10, 20, 50, ... that cuts `ampiezza` into at most `tacche` steps.
int PassoTondo(int ampiezza, int tacche) {
  // Tries 1, 2, 5, 10, 20, 50, ... in order and returns the first step that covers ampiezza in
  // tacche steps. For ampiezza 37 and 12 ticks, 1×12 and 2×12 fall short and 5×12 = 60 covers it,
  // so the step is 5. An ampiezza of zero or less gives 1.
  for (int decina = 1;; decina *= 10)
    for (int passo : {1, 2, 5})
      if (passo * decina * tacche >= ampiezza) return passo * decina;
}

// Builds the header as one line of HTML, escaping each piece of text before it goes in. When the
// first wheel choice is all wheels, the text says whether the second is also all wheels (every
// pair) or not; otherwise a second named wheel is appended. A method number that MetodoValido
// rejects is shown as the bare number.
QString DescrizioneCorsa(const TRiepilogoElaborazione& imp) {
  using T = TSceltaRuota::TTipo;
  QString ruote = QString::fromStdString(TestoScelta(imp.Prima));
  if (imp.Prima.Tipo == T::Tutte)
    ruote = imp.Seconda.Tipo == T::Tutte ? QStringLiteral("tutte le coppie")
                                         : QStringLiteral("tutte, una per volta");
  else if (imp.Seconda.Tipo == T::Ruota)
    ruote += QStringLiteral(" e ") + QString::fromStdString(TestoScelta(imp.Seconda));
  const QString metodo = MetodoValido(imp.Metodo)
                             ? QString::fromUtf8(DescrizioneMetodo(imp.Metodo).Didascalia)
                             : QString::number(imp.Metodo);
  const QString data = QString::fromStdString(DataInTesto(imp.Data));
  return QStringLiteral("<b>%1</b> &middot; ruote: %2 &middot; estrazione del %3 &middot; %4 "
                        "previsioni verificate, in gioco per %5 estrazioni &middot; %6")
      .arg(metodo.toHtmlEscaped(), ruote.toHtmlEscaped(), data.toHtmlEscaped())
      .arg(EstrazioniVerificate(imp))
      .arg(imp.Gioco)
      .arg(imp.Vincite == TVincite::Multiple ? QStringLiteral("Vincite Multiple")
                                             : QStringLiteral("Vincite Singole"));
}

}  // namespace

// Builds two pages in one stack. Page 0 holds the progress text, bar, estimate and stop button.
// Page 1 holds a vertical splitter with the table and its legend above the chart, and the sentence
// and blocks note below it. The warning and the close button stay under both pages.
TFRMConfrontoCaso::TFRMConfrontoCaso(QWidget* genitore) : QDialog(genitore) {
  setObjectName(QStringLiteral("FRMConfrontoCaso"));
  setWindowTitle(QStringLiteral("Confronto col caso"));

  Intestazione = new QLabel(this);
  Intestazione->setObjectName(QStringLiteral("IntestazioneCaso"));
  Intestazione->setWordWrap(true);

  Pagine = new QStackedWidget(this);
  Pagine->setObjectName(QStringLiteral("PagineCaso"));

  // Progress.
  auto* avanzamento = new QWidget(Pagine);
  auto* colonnaAvanzamento = new QVBoxLayout(avanzamento);
  TestoAvanzamento = new QLabel(avanzamento);
  TestoAvanzamento->setObjectName(QStringLiteral("TestoAvanzamentoCaso"));
  TestoAvanzamento->setWordWrap(true);
  Progresso = new QProgressBar(avanzamento);
  Progresso->setObjectName(QStringLiteral("ProgressoCaso"));
  Progresso->setRange(0, kMillesimi);
  Progresso->setTextVisible(false);
  TestoStima = new QLabel(avanzamento);
  TestoStima->setObjectName(QStringLiteral("StimaCaso"));
  PulsanteInterrompi = new QPushButton(QStringLiteral("Interrompi"), avanzamento);
  PulsanteInterrompi->setObjectName(QStringLiteral("PulsanteInterrompiCaso"));
  auto* rigaInterrompi = new QHBoxLayout;
  rigaInterrompi->addStretch();
  rigaInterrompi->addWidget(PulsanteInterrompi);
  colonnaAvanzamento->addStretch();
  colonnaAvanzamento->addWidget(TestoAvanzamento);
  colonnaAvanzamento->addWidget(Progresso);
  colonnaAvanzamento->addWidget(TestoStima);
  colonnaAvanzamento->addLayout(rigaInterrompi);
  colonnaAvanzamento->addStretch();
  Pagine->addWidget(avanzamento);

  // Results.
  auto* paginaRisultati = new QWidget(Pagine);
  auto* colonnaRisultati = new QVBoxLayout(paginaRisultati);
  colonnaRisultati->setContentsMargins(0, 0, 0, 0);
  auto* risultati = new QSplitter(Qt::Vertical, paginaRisultati);
  Divisore = risultati;
  Modello = new TModelloConfrontoCaso(this);
  Tabella = new QTableView;
  Tabella->setObjectName(QStringLiteral("TabellaCaso"));
  Tabella->setModel(Modello);
  Tabella->setSelectionBehavior(QAbstractItemView::SelectRows);
  Tabella->setSelectionMode(QAbstractItemView::SingleSelection);
  Tabella->setEditTriggers(QAbstractItemView::NoEditTriggers);
  Tabella->verticalHeader()->hide();
  Tabella->verticalHeader()->setDefaultSectionSize(Tabella->fontMetrics().height() + 6);
  Tabella->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
  // Column 1 takes the spare width; the other columns size to their contents.
  Tabella->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
  Grafico = new QChart;
  Grafico->legend()->setAlignment(Qt::AlignBottom);
  // Little room around the plot: on a small screen every pixel goes to the bars.
  Grafico->setMargins(QMargins(2, 0, 2, 0));
  Grafico->layout()->setContentsMargins(0, 0, 0, 0);
  Grafico->setBackgroundRoundness(0);
  VistaGrafico = new QChartView(Grafico, risultati);
  VistaGrafico->setObjectName(QStringLiteral("GraficoCaso"));
  VistaGrafico->setRenderHint(QPainter::Antialiasing);
  // A third of the window at least, so the histogram reads on a small screen too.
  VistaGrafico->setMinimumHeight((qMin(kAltezza, SpazioLibero(this).height()) + 2) / 3);
  TestoFrase = new QLabel(paginaRisultati);
  TestoFrase->setObjectName(QStringLiteral("FraseCaso"));
  TestoFrase->setWordWrap(true);
  TestoFrase->setTextInteractionFlags(Qt::TextSelectableByMouse);
  TestoBlocchi = new QLabel(paginaRisultati);
  TestoBlocchi->setObjectName(QStringLiteral("NotaBlocchiCaso"));
  TestoBlocchi->setWordWrap(true);
  TestoBlocchi->setStyleSheet(QStringLiteral("color: #555;"));
  TestoFrase->setStyleSheet(QStringLiteral("font-weight: bold;"));
  // The table with one line under it that says what its figures of chance mean.
  auto* tabellaConLegenda = new QWidget(risultati);
  auto* colonnaTabella = new QVBoxLayout(tabellaConLegenda);
  colonnaTabella->setContentsMargins(0, 0, 0, 0);
  colonnaTabella->setSpacing(2);
  Legenda = new QLabel(QString::fromUtf8(kLegendaCaso), tabellaConLegenda);
  Legenda->setObjectName(QStringLiteral("LegendaCaso"));
  Legenda->setWordWrap(true);
  Legenda->setStyleSheet(QStringLiteral("color: #555;"));
  Legenda->setToolTip(QStringLiteral("%1\n%2\n%3")
                          .arg(QString::fromUtf8(kSpiegazioniCaso[0]),
                               QString::fromUtf8(kSpiegazioniCaso[1]),
                               QString::fromUtf8(kSpiegazioniCaso[2])));
  colonnaTabella->addWidget(Tabella, 1);
  colonnaTabella->addWidget(Legenda);
  risultati->addWidget(tabellaConLegenda);
  risultati->addWidget(VistaGrafico);
  // The initial split between table and chart is 2 to 3; Concludi sets exact sizes once the
  // results page is shown.
  risultati->setStretchFactor(0, 2);
  risultati->setStretchFactor(1, 3);
  colonnaRisultati->addWidget(risultati, 1);
  colonnaRisultati->addWidget(TestoFrase);
  colonnaRisultati->addWidget(TestoBlocchi);
  Pagine->addWidget(paginaRisultati);

  PulsanteChiudi = new QPushButton(QStringLiteral("Chiudi"), this);
  PulsanteChiudi->setObjectName(QStringLiteral("PulsanteChiudiCaso"));
  PulsanteChiudi->setAutoDefault(false);
  auto* rigaChiudi = new QHBoxLayout;
  auto* avvertenza = new QLabel(
      QStringLiteral("Le frequenze passate non cambiano le probabilità delle prossime estrazioni."),
      this);
  avvertenza->setWordWrap(true);
  avvertenza->setStyleSheet(QStringLiteral("color: #555;"));
  rigaChiudi->addWidget(avvertenza, 1);
  rigaChiudi->addWidget(PulsanteChiudi);

  auto* colonna = new QVBoxLayout(this);
  colonna->addWidget(Intestazione);
  colonna->addWidget(Pagine, 1);
  colonna->addLayout(rigaChiudi);

  // The bar and texts are refreshed only on this timer; progress posts from the task just store
  // two numbers.
  Orologio.setInterval(kIntervalloOrologio);
  connect(&Orologio, &QTimer::timeout, this, &TFRMConfrontoCaso::AggiornaOrologio);
  connect(PulsanteInterrompi, &QPushButton::clicked, this, &TFRMConfrontoCaso::Interrompi);
  connect(PulsanteChiudi, &QPushButton::clicked, this, &QDialog::close);
  AdattaAlloSchermo(this, QSize(760, kAltezza));

  // Both clicks and keyboard moves change the current row. The invalid index reported when the
  // model is reset is ignored.
  connect(Tabella->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
          [this](const QModelIndex& corrente) {
            if (corrente.isValid()) SelezionaRiga(corrente.row());
          });
}

// Ferma stops the clock and waits on the task through Lavoro.Attendi before the members the task
// posts into are destroyed.
TFRMConfrontoCaso::~TFRMConfrontoCaso() { Ferma(); }

// Refuses when a run is executing, when there are no results, or when the last run has no archive.
// A window that is already a direct child of genitore is found by object name and reused; a window
// with no parent deletes itself on close. While a comparison is still running the window is only
// brought forward. Otherwise the session's last run is copied in and started with Avvia's default
// arguments.
void TFRMConfrontoCaso::Apri(const TSessione& sessione, QWidget* genitore) {
  if (sessione.InEsecuzione() || !sessione.RisultatiDisponibili() || !sessione.Ultima()->Archivio) {
    Avvisa(QString::fromUtf8(kNessunaStatistica));
    return;
  }
  auto* finestra = genitore ? genitore->findChild<TFRMConfrontoCaso*>(
                                  QStringLiteral("FRMConfrontoCaso"), Qt::FindDirectChildrenOnly)
                            : nullptr;
  if (!finestra) {
    finestra = new TFRMConfrontoCaso(genitore);
    if (!genitore) finestra->setAttribute(Qt::WA_DeleteOnClose);
  }
  if (!finestra->InCorso()) {
    const TUltimaElaborazione& ultima = *sessione.Ultima();
    finestra->ImpostaCorsa({ultima.Archivio, ultima.Impostazioni, ultima.Risultato.Righe});
    finestra->Avvia();
  }
  finestra->show();
  finestra->raise();
  finestra->activateWindow();
}

// Avvia copies Corsa into CorsaInCorso, so a later ImpostaCorsa cannot change a comparison already
// under way.
void TFRMConfrontoCaso::ImpostaCorsa(TCorsaDaConfrontare corsa) { Corsa = std::move(corsa); }

// Ignored while a comparison runs or when there is no archive. Clears every trace of the previous
// comparison, including Ultimo, so SelezionaRiga ignores all rows until Concludi fills it again.
// Then shows page 0 and starts the task.
void TFRMConfrontoCaso::Avvia(int simulazioni, uint64_t seme) {
  if (InCorso() || !Corsa.Archivio) return;
  CorsaInCorso = Corsa;
  Simulazioni = simulazioni;
  Frazione = 0;
  Completate = 0;
  Ultimo = {};
  Modello->Imposta({}, {});
  Grafico->removeAllSeries();
  TestoFrase->clear();
  TestoBlocchi->clear();
  Intestazione->setText(DescrizioneCorsa(CorsaInCorso.Riepilogo));
  TestoAvanzamento->setText(
      QStringLiteral("Confronto col caso in corso: la stessa elaborazione su %1 archivi con le "
                     "stesse date e numeri estratti a caso...")
          .arg(simulazioni));
  Progresso->setValue(0);
  TestoStima->setText(QStringLiteral("Tempo trascorso: 00:00:00"));
  PulsanteInterrompi->setEnabled(true);
  Pagine->setCurrentIndex(0);

  Cronometro.start();
  // The task gets values only: the run it repeats, pinned to the draw it was made on.
  Lavoro.Avvia(
      [archivio = CorsaInCorso.Archivio, impostazioni = RichiestaDi(CorsaInCorso.Riepilogo),
       osservate = FrequenzeOsservate(CorsaInCorso.Righe), simulazioni,
       seme](TInterruzione& interruzione, const TPosta<TFRMConfrontoCaso>& posta) {
        TImpostazioniCaso caso;
        caso.Simulazioni = simulazioni;
        caso.Seme = seme;
        // The window's thread must win the processor over the comparison.
        caso.AvvioLavoratore = [] {
          // gettid targets the calling worker thread, so on Linux only that thread gets the lower
          // priority, not the whole process.
          setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), kPrioritaLavoro);
        };
        TFineConfronto fine;
        // An exception inside the comparison becomes text in fine.Errore instead of escaping the
        // worker, and Concludi shows that text on the progress page.
        try {
          fine.Risultato = ConfrontaColCaso(
              *archivio, impostazioni, osservate, caso,
              [&posta](double frazione, int completate) {
                // Each report is posted to the window as a small function that only stores the two
                // numbers; the clock displays them on its next tick.
                posta([frazione, completate](TFRMConfrontoCaso& finestra) {
                  finestra.Frazione = frazione;
                  finestra.Completate = completate;
                });
              },
              &interruzione.Flag());
        } catch (const std::exception& e) {
          fine.Errore = e.what();
        }
        return fine;
      },
      [this](TFineConfronto fine) { Concludi(fine); });
  Orologio.start();
}

// When Lavoro.Interrompi returns false nothing changes. Otherwise the button is disabled and the
// text stays on the waiting message until Concludi replaces it.
void TFRMConfrontoCaso::Interrompi() {
  if (!InCorso() || !Lavoro.Interrompi()) return;
  PulsanteInterrompi->setEnabled(false);
  TestoAvanzamento->setText(QStringLiteral("Interruzione in corso, attendere prego..."));
}

void TFRMConfrontoCaso::Ferma() {
  Orologio.stop();
  Lavoro.Attendi();
}

// Used by both ways of closing. Concludi runs with an interrupted result, so the clock, the button
// and ConfrontoTerminato are settled just as for a stop from the button.
void TFRMConfrontoCaso::FermaAllaChiusura() {
  if (!InCorso()) return;
  // Stopped and joined here: the task's own end is not handed over, so say it now.
  Ferma();
  TFineConfronto fine;
  fine.Risultato.Interrotto = true;
  Concludi(fine);
}

void TFRMConfrontoCaso::closeEvent(QCloseEvent* evento) {
  FermaAllaChiusura();
  QDialog::closeEvent(evento);
}

// Escape hides the window without a close event: the work stops all the same.
void TFRMConfrontoCaso::reject() {
  FermaAllaChiusura();
  QDialog::reject();
}

// Progress is shown in thousandths: a Frazione of 0.4567 sets the bar to 456. The estimate is
// elapsed time divided by the fraction done, so 30 s at 0.25 projects 00:02:00 in all. While an
// interruption is pending, the running text is not rewritten, so the waiting message stays.
void TFRMConfrontoCaso::AggiornaOrologio() {
  Progresso->setValue(static_cast<int>(Frazione * kMillesimi));
  const qint64 trascorso = Cronometro.elapsed();
  QString stima = QStringLiteral("Tempo trascorso: %1").arg(Orario(trascorso));
  // A projection needs a little of the work done to mean anything.
  if (Frazione >= 0.02)
    stima += QStringLiteral("   Stimato: %1").arg(Orario(static_cast<qint64>(trascorso / Frazione)));
  TestoStima->setText(stima);
  if (!Lavoro.InterruzioneRichiesta()) {
    TestoAvanzamento->setText(QStringLiteral("Confronto col caso in corso: %1 archivi su %2 "
                                             "elaborati.")
                                  .arg(Completate)
                                  .arg(Simulazioni));
  }
}

// An error or an interruption leaves the window on the progress page with the results Avvia
// cleared. A full result goes into Ultimo and the model and switches to page 1. ConfrontoTerminato
// is emitted in every case.
void TFRMConfrontoCaso::Concludi(const TFineConfronto& fine) {
  Orologio.stop();
  PulsanteInterrompi->setEnabled(false);
  if (!fine.Errore.empty()) {
    TestoAvanzamento->setText(QString::fromStdString(fine.Errore));
  } else if (fine.Risultato.Interrotto) {
    TestoAvanzamento->setText(
        QStringLiteral("Confronto interrotto: nessun risultato. L'elaborazione e i suoi "
                       "risultati restano come erano."));
  } else {
    Ultimo = fine.Risultato;
    Modello->Imposta(CorsaInCorso.Righe, Ultimo);
    TestoBlocchi->setText(
        QString::fromStdString(FraseMoltiBlocchi(static_cast<int>(Ultimo.Blocchi.size()))));
    // The note on blocks is shown only when there are two or more blocks.
    TestoBlocchi->setVisible(Ultimo.Blocchi.size() > 1);
    Pagine->setCurrentIndex(1);
    // The chart takes the larger part, the table scrolls.
    const int altezza = std::max(1, Divisore->height());
    Divisore->setSizes({altezza * 2 / 5, altezza - altezza * 2 / 5});
    // With no blocks nothing is selected and the chart stays empty.
    if (!Ultimo.Blocchi.empty()) {
      Tabella->selectRow(0);
      SelezionaRiga(0);
    }
  }
  emit ConfrontoTerminato();
}

// Rows out of range are ignored, which also covers a call while Ultimo is empty. The check on the
// current row ends the recursion: selectRow triggers currentRowChanged, which calls back here, and
// that second call finds the row already current.
void TFRMConfrontoCaso::SelezionaRiga(int riga) {
  if (riga < 0 || riga >= static_cast<int>(Ultimo.Blocchi.size())) return;
  if (Tabella->currentIndex().row() != riga) Tabella->selectRow(riga);
  TestoFrase->setText(QString::fromStdString(
      FraseConfronto(Ultimo.Blocchi[static_cast<size_t>(riga)], Ultimo.Simulazioni)));
  MostraGrafico(riga);
}

QString TFRMConfrontoCaso::Frase() const { return TestoFrase->text(); }

// Rebuilds the chart from scratch for each row. The previous series and axes are removed, and the
// axes are deleted because removeAxis only detaches them. conteggi maps each value reached by a
// simulated archive to how many archives reached it, in order of value.
void TFRMConfrontoCaso::MostraGrafico(int riga) {
  const TConfrontoBlocco& blocco = Ultimo.Blocchi[static_cast<size_t>(riga)];
  Grafico->removeAllSeries();
  for (QAbstractAxis* asse : Grafico->axes()) {
    Grafico->removeAxis(asse);
    delete asse;
  }
  std::map<int32_t, int> conteggi;
  for (int32_t v : blocco.Simulate) ++conteggi[v];
  // massimo starts at 1, so an empty histogram still has a Y range.
  int massimo = 1;
  for (const auto& [valore, quanti] : conteggi) massimo = std::max(massimo, quanti);

  // Bars as a filled outline: one column per value that some archive reached.
  auto* contorno = new QLineSeries;
  // Each value becomes a rectangle 0.8 wide centred on it, drawn as four points that start and end
  // on the zero line. A value of 7 reached by 12 archives gives (6.6,0) (6.6,12) (7.4,12) (7.4,0),
  // and neighbouring columns meet only at zero, so they read as separate bars.
  for (const auto& [valore, quanti] : conteggi) {
    const double x = valore;
    contorno->append(x - 0.4, 0);
    contorno->append(x - 0.4, quanti);
    contorno->append(x + 0.4, quanti);
    contorno->append(x + 0.4, 0);
  }
  auto* barre = new QAreaSeries(contorno);
  contorno->setParent(barre);  // an area does not own its line: it goes with the area
  barre->setName(QStringLiteral("Archivi estratti a caso"));
  barre->setColor(QColor(0x8f, 0xb3, 0xde));
  barre->setBorderColor(QColor(0x1f, 0x4e, 0x9c));
  Grafico->addSeries(barre);

  // With no simulated values the X extent is 0 to 1. The observed value, when there is one, widens
  // the extent so its red line always falls inside, and that line rises 8% above the tallest bar.
  int32_t minimo = conteggi.empty() ? 0 : conteggi.begin()->first;
  int32_t ultimo = conteggi.empty() ? 1 : conteggi.rbegin()->first;
  if (blocco.Osservata) {
    auto* osservata = new QLineSeries;
    osservata->setName(QStringLiteral("Questa elaborazione: %1").arg(*blocco.Osservata));
    osservata->append(*blocco.Osservata, 0);
    osservata->append(*blocco.Osservata, massimo * 1.08);
    QPen penna(QColor(0xc6, 0x28, 0x28));
    penna.setWidth(3);
    osservata->setPen(penna);
    Grafico->addSeries(osservata);
    minimo = std::min(minimo, *blocco.Osservata);
    ultimo = std::max(ultimo, *blocco.Osservata);
  }

  // Round steps from 0 (0, 5, 10, ... rather than 0, 3, 7), on both axes.
  auto* asseX = new QValueAxis;
  asseX->setTitleText(QStringLiteral("Freq. della migliore previsione"));
  // Leaves one unit of margin on each side and gives PassoTondo the full span of the axis. Values
  // from 3 to 40 give a range of 2 to 41 and a span of 39, so at most 12 ticks means a step of 5,
  // anchored at 0.
  asseX->setRange(minimo - 1, ultimo + 1);
  asseX->setLabelFormat(QStringLiteral("%d"));
  asseX->setTickType(QValueAxis::TicksDynamic);
  asseX->setTickAnchor(0);
  asseX->setTickInterval(PassoTondo(ultimo - minimo + 2, 12));
  auto* asseY = new QValueAxis;
  asseY->setTitleText(QStringLiteral("Archivi"));
  // The top of the Y axis is the next multiple of the step strictly above massimo. massimo 23
  // gives step 5 (2×6 = 12 falls short, 5×6 = 30 covers it) and a top of 25; massimo 25 gives a
  // top of 30.
  const int passoY = PassoTondo(massimo, 6);
  asseY->setRange(0, (massimo / passoY + 1) * passoY);
  asseY->setLabelFormat(QStringLiteral("%d"));
  asseY->setTickType(QValueAxis::TicksDynamic);
  asseY->setTickAnchor(0);
  asseY->setTickInterval(passoY);
  Grafico->addAxis(asseX, Qt::AlignBottom);
  Grafico->addAxis(asseY, Qt::AlignLeft);
  // Every series, the bars and the observed line alike, is attached to the same two axes.
  for (QAbstractSeries* serie : Grafico->series()) {
    serie->attachAxis(asseX);
    serie->attachAxis(asseY);
  }
  // The title takes the forecast text of the same row index in CorsaInCorso.Righe, trimmed,
  // followed by the number of random archives.
  Grafico->setTitle(QStringLiteral("%1: la Freq. in %2 archivi estratti a caso")
                        .arg(QString::fromStdString(TestoCellaPrevisione(CorsaInCorso.Righe[static_cast<size_t>(riga)], 0)).trimmed())
                        .arg(Ultimo.Simulazioni));
}
