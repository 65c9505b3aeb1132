/*
 * Builds the processing page: a grid of forecast rows above a circle figure and the panel of run
 * settings, held in a vertical splitter. The session drives it through signals. A run that starts
 * clears the figure and the group menu and disables the settings, and its end enables them again
 * and refreshes the caption. An archive change refills the draw chooser, and a change of current
 * row reselects the grid row. The grid writes its current row back to the session as a 1-based
 * number, with 0 for none, so the two follow each other both ways. Clicks on a row draw its groups
 * on the circle or offer a play made from it, and the settings panel moves beside the whole page
 * when the height cannot hold grid and panel stacked.
 */
#include "app/paginaelaborazione.h"

#include <algorithm>

#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QClipboard>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QSplitter>
#include <QTableView>
#include <QVBoxLayout>

#include "elaboration/selezione.h"
#include "sessione/sessione.h"
#include "views/cerchio.h"
#include "views/griglia.h"
#include "views/icone.h"
#include "views/risultati.h"
#include "views/servizi.h"

namespace {

// A label that ends a text too long for it with "…" instead of cutting it mid-word; the
// whole text stays its text (and its tip).
class TEtichettaAccorciata : public QLabel {
 public:
  using QLabel::QLabel;

 protected:
  // QLabel's own painting is replaced: only the painted copy is elided to the contents width, so
  // text() still returns the whole string.
  void paintEvent(QPaintEvent*) override {
    QPainter pittore(this);
    pittore.setPen(palette().color(foregroundRole()));
    const QRect area = contentsRect();
    pittore.drawText(area, Qt::AlignLeft | Qt::AlignVCenter,
                     fontMetrics().elidedText(text(), Qt::ElideRight, area.width()));
  }
};

// The side of the circle's frame, passed to TCorniceCerchio.
constexpr int kLatoCerchio = 250;
// Grid rows always in view, whatever the size of the window.
constexpr int kRigheGrigliaVisibili = 8;

// fromStdString reads the bytes as UTF-8.
QString Testo(const std::string& s) { return QString::fromStdString(s); }

// A row's groups are those of the method that made it.
int GruppiDelMetodo(const TRigaPrevisione& riga) {
  // An invalid method counts as 0 groups, which MostraCerchio handles like a single group and
  // MenuContestuale never puts in the menu.
  return MetodoValido(riga.Metodo) ? DescrizioneMetodo(riga.Metodo).NumeroGruppi : 0;
}

// Editable, but NoInsert keeps a typed text out of the item list; it is read back only through
// currentText().
QComboBox* SceltaModificabile(const char* nome, QWidget* genitore) {
  auto* c = new QComboBox(genitore);
  c->setObjectName(QString::fromLatin1(nome));
  c->setEditable(true);
  c->setInsertPolicy(QComboBox::NoInsert);
  return c;
}

// The range starts at 1, so a spin box never yields 0 or a negative count.
QSpinBox* Numero(const char* nome, int massimo, int valore, QWidget* genitore) {
  auto* s = new QSpinBox(genitore);
  s->setObjectName(QString::fromLatin1(nome));
  s->setRange(1, massimo);
  s->setValue(valore);
  return s;
}

// Two choices of a rule, the first one set.
QGroupBox* DueScelte(const QString& titolo, const QString& primo, const QString& secondo,
                     const char* nome, QButtonGroup*& gruppo, QWidget* genitore) {
  // The ids 0 and 1 are what checkedId() returns, and callers read id 1 as the second choice. The
  // group comes back through the reference and is owned by the box.
  auto* box = new QGroupBox(titolo, genitore);
  auto* l = new QVBoxLayout(box);
  l->setContentsMargins(8, 4, 8, 4);
  l->setSpacing(2);
  gruppo = new QButtonGroup(box);
  gruppo->setObjectName(QString::fromLatin1(nome));
  auto* a = new QRadioButton(primo, box);
  auto* b = new QRadioButton(secondo, box);
  gruppo->addButton(a, 0);
  gruppo->addButton(b, 1);
  a->setChecked(true);
  l->addWidget(a);
  l->addWidget(b);
  return box;
}

}  // namespace

// The grid is added first because DisponiImpostazioni measures splitter widget 0 as the grid.
TPaginaElaborazione::TPaginaElaborazione(TSessione& sessione, QWidget* genitore)
    : QWidget(genitore), Sessione(sessione) {
  setObjectName(QStringLiteral("PaginaElaborazione"));
  Geometria.Margine = MargineCerchio;
  RigaPagina = new QHBoxLayout(this);
  RigaPagina->setContentsMargins(2, 2, 2, 4);
  RigaPagina->setSpacing(8);
  Divisore = new QSplitter(Qt::Vertical, this);
  Divisore->setObjectName(QStringLiteral("DivisoreGriglia"));
  Divisore->setChildrenCollapsible(false);
  Divisore->addWidget(CreaGriglia());

  auto* sotto = new QWidget(Divisore);
  RigaSotto = new QHBoxLayout(sotto);
  RigaSotto->setContentsMargins(0, 0, 0, 0);
  RigaSotto->setSpacing(8);
  // The frame owns the canvas, and the canvas's OnPaint hands every repaint to DisegnaFigura.
  auto* cornice = new TCorniceCerchio(kLatoCerchio, sotto);
  cornice->setObjectName(QStringLiteral("CorniceCerchio"));
  TelaCerchio = cornice->Tela();
  TelaCerchio->setObjectName(QStringLiteral("TelaCerchio"));
  TelaCerchio->OnPaint = [this](QPainter& canvas) { DisegnaFigura(canvas); };
  RigaSotto->addWidget(cornice);

  // The settings scroll only when no arrangement gives them their height.
  AreaImpostazioni = new QScrollArea(sotto);
  AreaImpostazioni->setObjectName(QStringLiteral("AreaImpostazioni"));
  AreaImpostazioni->setFrameShape(QFrame::NoFrame);
  AreaImpostazioni->setWidgetResizable(true);
  AreaImpostazioni->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  AreaImpostazioni->setWidget(CreaImpostazioni());
  // The minimum width adds the vertical scroll bar's width, and the horizontal bar is off, so a
  // scroll bar that appears takes no width from the panel's fields.
  AreaImpostazioni->setMinimumWidth(PannelloImpostazioni->minimumSizeHint().width() +
                                    AreaImpostazioni->verticalScrollBar()->sizeHint().width());
  RigaSotto->addWidget(AreaImpostazioni, 1);
  Divisore->addWidget(sotto);
  // Extra height is shared by the grid and the circle.
  Divisore->setStretchFactor(0, 1);
  Divisore->setStretchFactor(1, 1);
  RigaPagina->addWidget(Divisore, 1);

  // Nothing of the last run stays on the page while a new one works, and nothing that
  // it reads can change.
  connect(&sessione, &TSessione::EsecuzioneIniziata, this, &TPaginaElaborazione::InizioEsecuzione);
  // Re-enables what InizioEsecuzione disabled, and the caption now names the finished or
  // interrupted run.
  connect(&sessione, &TSessione::EsecuzioneTerminata, this, [this] {
    PannelloImpostazioni->setEnabled(true);
    AggiornaDidascalia();
  });
  // A changed archive refills the draw chooser and the "updated to" label.
  connect(&sessione, &TSessione::ArchivioCambiato, this, &TPaginaElaborazione::AggiornaEstrazioni);
  connect(&sessione, &TSessione::RigaCorrenteCambiata, this,
          &TPaginaElaborazione::RigaCorrenteCambiata);
}

QWidget* TPaginaElaborazione::CreaGriglia() {
  // The grid under its caption, which names the run its rows come from.
  auto* riquadro = new QWidget(this);
  auto* colonna = new QVBoxLayout(riquadro);
  colonna->setContentsMargins(0, 0, 0, 0);
  colonna->setSpacing(2);
  Didascalia = new TEtichettaAccorciata(riquadro);
  QFont grassetto = Didascalia->font();
  grassetto.setBold(true);
  Didascalia->setFont(grassetto);
  Didascalia->setObjectName(QStringLiteral("DidascaliaGriglia"));
  Didascalia->setStyleSheet(QStringLiteral("color: #1f4e9c;"));
  // A long caption ends in "…" at the window's edge, never widens the window.
  Didascalia->setMinimumWidth(1);
  colonna->addWidget(Didascalia);
  Modello = new TModelloGriglia(Sessione, this);
  Griglia = new QTableView(riquadro);
  colonna->addWidget(Griglia, 1);
  Griglia->setObjectName(QStringLiteral("Griglia"));
  ImpostaGriglia(*Griglia, *Modello);
  // The minimum height is the header plus kRigheGrigliaVisibili rows plus a small allowance, which
  // is the height DisponiImpostazioni reads as minimaGriglia.
  Griglia->setMinimumHeight(Griglia->horizontalHeader()->sizeHint().height() +
                            kRigheGrigliaVisibili * kAltezzaRigaGriglia + 4);
  Griglia->setContextMenuPolicy(Qt::CustomContextMenu);
  // Header clicks always pass row 0, the only row ClicTitolo sorts on.
  connect(Griglia->horizontalHeader(), &QHeaderView::sectionClicked, this,
          [this](int colonna) { ClicTitolo(colonna, 0); });
  connect(Griglia, &QTableView::doubleClicked, this, [this] { DoppioClicGriglia(); });
  // The view's current row is the session's; moving it empties the group menu.
  connect(Griglia->selectionModel(), &QItemSelectionModel::currentChanged, this,
          [this](const QModelIndex& corrente) {
            AzzeraVociMenu();
            // The model's rows are 0-based and the session's are 1-based; an invalid index becomes
            // 0, meaning no row.
            Sessione.ImpostaRigaCorrente(corrente.isValid() ? corrente.row() + 1 : 0);
          });
  // A new number of rows starts the view afresh: the session's current row comes back.
  connect(Modello, &QAbstractItemModel::modelReset, this,
          &TPaginaElaborazione::SelezionaRigaCorrente);
  connect(Griglia, &QWidget::customContextMenuRequested, this,
          &TPaginaElaborazione::MenuContestuale);
  // Tab leaves the grid; the arrows move within it.
  Griglia->setTabKeyNavigation(false);
  // With WidgetWithChildrenShortcut the copy shortcut copies rows only while the focus is in the
  // grid.
  auto* copia = new QAction(QStringLiteral("Copia"), Griglia);
  copia->setObjectName(QStringLiteral("CopiaGriglia"));
  copia->setShortcut(QKeySequence::Copy);
  copia->setShortcutContext(Qt::WidgetWithChildrenShortcut);
  Griglia->addAction(copia);
  connect(copia, &QAction::triggered, this, &TPaginaElaborazione::CopiaRighe);

  // One menu is reused for every row. Group entries carry their index into GruppiMenu, and the
  // play entry and its separator carry -1.
  MenuGruppi = new QMenu(this);
  MenuGruppi->setObjectName(QStringLiteral("MenuGruppi"));
  connect(MenuGruppi, &QMenu::triggered, this, &TPaginaElaborazione::DisegnaGruppo);
  AggiornaDidascalia();
  return riquadro;
}

// The checks go in order: a run in progress, then results of the last run, then an interrupted
// run; otherwise the default invitation stays. The tooltip holds the same text because the label
// may elide it.
void TPaginaElaborazione::AggiornaDidascalia() {
  QString testo = QStringLiteral("Nessuna elaborazione: scegliere metodo, ruote ed estrazione, "
                                 "poi \"Esegui\".");
  const auto& ultima = Sessione.Ultima();
  if (Sessione.InEsecuzione())
    testo = QStringLiteral("Elaborazione in corso...");
  else if (ultima && Sessione.RisultatiDisponibili())
    testo = QStringLiteral("Previsioni di: ") + Testo(DescrizioneElaborazione(ultima->Impostazioni));
  else if (ultima && ultima->Interrotta())
    testo = QStringLiteral("Elaborazione interrotta: ") + Testo(DescrizioneElaborazione(ultima->Impostazioni));
  Didascalia->setText(testo);
  Didascalia->setToolTip(testo);
}

QWidget* TPaginaElaborazione::CreaImpostazioni() {
  PannelloImpostazioni = new QWidget(this);
  QWidget* p = PannelloImpostazioni;
  auto* destra = new QVBoxLayout(p);
  destra->setContentsMargins(0, 0, 0, 0);
  destra->setSpacing(5);

  auto* aggiornate = new QHBoxLayout();
  aggiornate->addWidget(Etichetta(QStringLiteral("Estrazioni Aggiornate al:"), p));
  AggiornateAl = Etichetta(QString(), p, true);
  AggiornateAl->setObjectName(QStringLiteral("AggiornateAl"));
  AggiornateAl->setStyleSheet(QStringLiteral("color: #c62828;"));
  aggiornate->addWidget(AggiornateAl);
  aggiornate->addStretch();
  destra->addLayout(aggiornate);

  destra->addWidget(Etichetta(QStringLiteral("Previsione Elaborata nell'estrazione del"), p));
  SceltaEstrazione = SceltaModificabile("SceltaEstrazione", p);
  SceltaEstrazione->setMaxVisibleItems(20);
  destra->addWidget(SceltaEstrazione);

  auto* radio = new QHBoxLayout();
  radio->addWidget(DueScelte(QStringLiteral("Selezione Estrazione"), QStringLiteral("15 del Mese"),
                             QStringLiteral("Ultima del mese"), "SelezioneEstrazione",
                             SelezioneEstrazione, p));
  radio->addWidget(DueScelte(QStringLiteral("Selezione Vincite"), QStringLiteral("Vincite Singole"),
                             QStringLiteral("Vincite Multiple"), "SelezioneVincite",
                             SelezioneVincite, p));
  connect(SelezioneEstrazione, &QButtonGroup::idClicked, this,
          &TPaginaElaborazione::AggiornaEstrazioni);
  destra->addLayout(radio);

  QStringList ruote;
  // The lists hold the NZ named wheels, then "Tutte", then the name at index NZ; the second list
  // adds "Nessuna" in front. LeggiScelte later parses these texts.
  for (int r = 0; r < NZ; ++r) ruote << QString::fromUtf8(NomiRuote[r]);
  ruote << QStringLiteral("Tutte") << QString::fromUtf8(NomiRuote[NZ]);
  PrimaRuota = SceltaModificabile("PrimaRuota", p);
  PrimaRuota->addItems(ruote);
  PrimaRuota->setCurrentText(QStringLiteral("Bari"));
  SecondaRuota = SceltaModificabile("SecondaRuota", p);
  SecondaRuota->addItems(QStringList{QStringLiteral("Nessuna")} + ruote);
  SecondaRuota->setCurrentText(QStringLiteral("Nessuna"));
  // Play length ranges over 1..100 with 10 set, and verification over 1..3000 with 30 set.
  Gioco = Numero("Gioco", 100, 10, p);
  Verifica = Numero("Verifica", 3000, 30, p);
  auto* moduli = new QFormLayout();
  moduli->setLabelAlignment(Qt::AlignLeft);
  moduli->setHorizontalSpacing(8);
  moduli->setVerticalSpacing(4);
  moduli->addRow(QStringLiteral("Prima Ruota:"), PrimaRuota);
  moduli->addRow(QStringLiteral("Seconda Ruota:"), SecondaRuota);
  moduli->addRow(QStringLiteral("Previsione in gioco per estrazioni:"), Gioco);
  moduli->addRow(QStringLiteral("Verifica Vincite per Previsioni:"), Verifica);
  destra->addLayout(moduli);
  destra->addStretch();

  auto* gioco = Etichetta(QStringLiteral("INIZIARE IL GIOCO DALLA PROSSIMA ESTRAZIONE"), p, true);
  gioco->setAlignment(Qt::AlignCenter);
  gioco->setStyleSheet(QStringLiteral(
      "color: #c62828; background: #fff4e5; border: 1px solid #f0c080; border-radius: 4px;"
      " padding: 4px;"));
  destra->addWidget(gioco);
  return p;
}

// Every resize re-evaluates where the settings panel belongs.
void TPaginaElaborazione::resizeEvent(QResizeEvent* evento) {
  QWidget::resizeEvent(evento);
  DisponiImpostazioni();
}

// Stacked layout needs the grid's minimum, the splitter handle and the panel's preferred height.
// When the page is shorter, the panel moves beside the whole page. The early return keeps splitter
// sizes the player dragged until the arrangement actually changes.
void TPaginaElaborazione::DisponiImpostazioni() {
  const QMargins m = RigaPagina->contentsMargins();
  const int altezza = height() - m.top() - m.bottom();
  // The grid with its caption, at its fewest rows.
  const int minimaGriglia = Divisore->widget(0)->minimumSizeHint().height();
  const int serve = minimaGriglia + Divisore->handleWidth() + PannelloImpostazioni->sizeHint().height();
  const bool accanto = altezza < serve;
  if (accanto == ImpostazioniAccanto) return;
  ImpostazioniAccanto = accanto;
  if (accanto) {
    RigaSotto->removeWidget(AreaImpostazioni);
    RigaPagina->addWidget(AreaImpostazioni, 0);
    // Grid and circle share the height; the grid keeps the larger part.
    const int griglia = std::max(minimaGriglia, altezza * 11 / 20);
    Divisore->setSizes({griglia, std::max(1, altezza - griglia)});
  } else {
    RigaPagina->removeWidget(AreaImpostazioni);
    RigaSotto->addWidget(AreaImpostazioni, 1);
    // Stacked again, the lower part gets at least the panel's preferred height or half the page,
    // whichever is larger.
    const int sotto = std::max(PannelloImpostazioni->sizeHint().height(), altezza / 2);
    Divisore->setSizes({std::max(1, altezza - sotto), sotto});
  }
}

// LeggiScelte parses wheels and draw from the three combo texts into imp. A non-empty string is a
// refusal: it goes to avviso when the caller gave one, and no settings are returned. Otherwise the
// spin values and radio ids complete imp.
std::optional<TImpostazioniElaborazione> TPaginaElaborazione::Impostazioni(TMetodo metodo,
                                                                          QString* avviso) const {
  TImpostazioniElaborazione imp;
  imp.Metodo = metodo;
  const std::string rifiuto =
      LeggiScelte(PrimaRuota->currentText().toStdString(), SecondaRuota->currentText().toStdString(),
                  SceltaEstrazione->currentText().toStdString(), imp);
  if (!rifiuto.empty()) {
    if (avviso) *avviso = QString::fromStdString(rifiuto);
    return std::nullopt;
  }
  imp.Verifica = Verifica->value();
  imp.Gioco = Gioco->value();
  imp.Selezione = SelezioneEstrazione->checkedId() == 1 ? TSelezione::UltimaDelMese
                                                        : TSelezione::QuindiciDelMese;
  imp.Vincite = SelezioneVincite->checkedId() == 1 ? TVincite::Multiple : TVincite::Singole;
  return imp;
}

// Restores margin 25, an empty figure and the first choice of both radio groups, then refills the
// chooser, which also selects its first entry.
void TPaginaElaborazione::Azzera() {
  MargineCerchio = 25;
  Geometria.Margine = MargineCerchio;
  AzzeraPuntiFigura();
  SelezioneEstrazione->button(0)->setChecked(true);
  SelezioneVincite->button(0)->setChecked(true);
  AggiornaEstrazioni();
}

// Does nothing without an archive or during a run, since a run must not see its inputs change. It
// is also bound to the draw-selection radios, so switching between mid-month and end-of-month
// rebuilds the list.
void TPaginaElaborazione::AggiornaEstrazioni() {
  TDatiArchivio* dati = Sessione.Dati();
  if (!dati || Sessione.InEsecuzione()) return;
  QApplication::setOverrideCursor(Qt::WaitCursor);
  // The label keeps its previous text when the archive table is empty.
  if (!dati->TBArchivio.Vuota()) AggiornateAl->setText(Testo(dati->TBArchivio.CampoTesto(0)));
  const TSelezione selezione = SelezioneEstrazione->checkedId() == 1 ? TSelezione::UltimaDelMese
                                                                     : TSelezione::QuindiciDelMese;
  const std::vector<std::string> voci = SelezionaEstrazioni(*dati, selezione);
  QStringList elenco;
  elenco.reserve(static_cast<int>(voci.size()));
  for (const std::string& v : voci) elenco << Testo(v);
  SceltaEstrazione->clear();
  SceltaEstrazione->addItems(elenco);
  if (!elenco.isEmpty()) SceltaEstrazione->setCurrentIndex(0);
  QApplication::restoreOverrideCursor();
}

// Acts only when the last run asked for a specific draw and processed a draw with a different
// date. The chooser is set to the processed draw, either as an existing entry or as edited text,
// and the player is told both in the status and in a message box.
void TPaginaElaborazione::AvvisoEstrazioneScelta() {
  const auto& ultima = Sessione.Ultima();
  if (!ultima) return;
  const auto& chiesta = ultima->Richiesta.Estrazione;
  if (!chiesta || chiesta->Data == ultima->Impostazioni.Data) return;
  const QString scritta = SceltaEstrazione->currentText().trimmed();
  const QString eseguita = Testo(TestoEstrazione(ultima->Impostazioni));
  // The chooser shows the draw the rows were made on, no longer the date typed.
  if (const int voce = SceltaEstrazione->findText(eseguita); voce >= 0)
    SceltaEstrazione->setCurrentIndex(voce);
  else
    SceltaEstrazione->setEditText(eseguita);
  // The draw's label is one word for the message box: it is never broken at its blanks.
  QString etichetta = eseguita;
  // Non-breaking spaces stop the box's word wrap from splitting the draw's label.
  etichetta.replace(QLatin1Char(' '), QChar(0x00A0));
  const QString testo = QStringLiteral("\"%1\" non è tra le estrazioni selezionabili: elaborata "
                                       "l'estrazione %2.")
                            .arg(scritta, etichetta);
  Sessione.AnnunciaStato(testo);
  MostraMessaggio(testo, QString::fromLatin1(kTitoloAttenzione), kMessaggioInformazione);
}

// The figure is cleared and repainted at once, so no drawing from the previous run stays up while
// the new one works.
void TPaginaElaborazione::InizioEsecuzione() {
  AggiornaDidascalia();
  AzzeraPuntiFigura();
  AzzeraVociMenu();
  TelaCerchio->update();
  PannelloImpostazioni->setEnabled(false);
}

// Compares first, so a change that came from the grid's own selection leaves the grid alone.
void TPaginaElaborazione::RigaCorrenteCambiata(int riga) {
  const QModelIndex corrente = Griglia->currentIndex();
  if ((corrente.isValid() ? corrente.row() + 1 : 0) != riga) SelezionaRigaCorrente();
}

void TPaginaElaborazione::SelezionaRigaCorrente() {
  const int riga = Sessione.RigaCorrente();
  // Only rows 1 to RigheGriglia()-1 are selected; 0 or anything larger clears the selection.
  if (riga < 1 || riga >= Modello->RigheGriglia()) {
    Griglia->selectionModel()->clear();
    return;
  }
  // Column 1 with the Rows flag selects the whole row and makes it current.
  Griglia->selectionModel()->setCurrentIndex(
      Modello->index(riga - 1, 1), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

// Row 0 is the header; any other row is ignored.
void TPaginaElaborazione::ClicTitolo(int colonna, int riga) {
  if (riga != 0) return;
  Sessione.OrdinaRighe(colonna);
}

// A missing or empty row opens nothing.
void TPaginaElaborazione::DoppioClicGriglia() {
  const TRigaPrevisione* dati = Sessione.Riga(Sessione.RigaCorrente());
  if (!dati || dati->Vuota()) return;
  MostraCerchio();
}

// Appends without clearing, so callers empty the menu first. Each entry's data is its index into
// GruppiMenu, which DisegnaGruppo reads.
void TPaginaElaborazione::RiempiVociMenu(const TRigaPrevisione& riga) {
  GruppiMenu = GruppiRiga(riga);
  for (size_t g = 0; g < GruppiMenu.size(); ++g) {
    QAction* voce = MenuGruppi->addAction(Testo(TestoGruppo(GruppiMenu[g])));
    voce->setData(static_cast<int>(g));
  }
}

// A method with at most one group draws that group directly. With several groups the menu opens at
// the grid's top-left corner and the chosen entry is drawn.
void TPaginaElaborazione::MostraCerchio() {
  if (!RisultatiDaMostrare(Sessione)) return;
  const TRigaPrevisione* dati = Sessione.Riga(Sessione.RigaCorrente());
  if (!dati) {
    Avvisa(QStringLiteral("Nessuna Previsione Selezionata !!"));
    return;
  }
  if (!dati->Valida) {
    Avvisa(QStringLiteral("La previsione richiesta non è valida !!"));
    return;
  }
  AzzeraPuntiFigura();
  AzzeraVociMenu();
  if (GruppiDelMetodo(*dati) <= 1) {
    const std::vector<TNumeri13> gruppi = GruppiRiga(*dati);
    if (!gruppi.empty()) VisualizzaCerchio(gruppi.front());
    TelaCerchio->update();
    return;
  }
  RiempiVociMenu(*dati);
  TelaCerchio->update();
  MenuGruppi->popup(Griglia->mapToGlobal(QPoint(0, 0)));
}

// A right click opens the group menu of the row under the mouse, so the groups of any
// forecast can be drawn one after the other.
void TPaginaElaborazione::MenuContestuale(const QPoint& punto) {
  const QModelIndex sotto = Griglia->indexAt(punto);
  if (sotto.isValid()) {
    Sessione.ImpostaRigaCorrente(sotto.row() + 1);
    const TRigaPrevisione* dati = Sessione.Riga(sotto.row() + 1);
    // Groups are added only to an empty menu, so repeated right clicks do not duplicate them.
    if (MenuGruppi->isEmpty() && dati && Sessione.RisultatiDisponibili() &&
        GruppiDelMetodo(*dati) > 1 && dati->Valida)
      RiempiVociMenu(*dati);
    // Any forecast of the last run can be played, one group or many.
    if (const auto proposta = ProponiGiocata(sotto.row() + 1); proposta && Sessione.RisultatiDisponibili()) {
      // The entry of an earlier click goes: the rows may have changed since.
      for (QAction* voce : MenuGruppi->actions())
        if (voce->data() == QVariant(-1)) {
          // The separator also carries -1, so it is removed along with the old play entry.
          MenuGruppi->removeAction(voce);
          voce->deleteLater();
        }
      if (!MenuGruppi->isEmpty()) MenuGruppi->addSeparator()->setData(-1);
      QAction* gioca = MenuGruppi->addAction(QStringLiteral("Gioca questa previsione"));
      gioca->setObjectName(QStringLiteral("GiocaPrevisione"));
      gioca->setData(-1);
      // The proposal is copied into the lambda, so the entry plays what the row held when the menu
      // was built.
      connect(gioca, &QAction::triggered, this, [this, p = *proposta] { emit GiocataProposta(p); });
    }
  }
  // indexAt works in viewport coordinates, so the popup position is mapped from the viewport, not
  // from the grid.
  if (!MenuGruppi->isEmpty()) MenuGruppi->popup(Griglia->viewport()->mapToGlobal(punto));
}

// Returns nothing for a missing or invalid row or when there is no last run. Positions 1..13 of
// each group are taken, and values outside 1..90 are skipped. visto keeps the first occurrence
// only, so groups {5,12} then {12,40} give 5, 12, 40.
std::optional<TGiocata> TPaginaElaborazione::ProponiGiocata(int riga) const {
  const TRigaPrevisione* dati = Sessione.Riga(riga);
  const auto& ultima = Sessione.Ultima();
  if (!dati || !dati->Valida || !ultima) return std::nullopt;
  TGiocata g;
  bool visto[91] = {};
  // The numbers of every group, each once, in the order the grid shows them.
  for (const TNumeri13& gruppo : GruppiRiga(*dati))
    for (int p = 1; p <= 13; ++p)
      if (const int n = gruppo[p]; n >= 1 && n <= 90 && !visto[n]) {
        visto[n] = true;
        g.Numeri.push_back(static_cast<uint8_t>(n));
      }
  if (g.Numeri.empty()) return std::nullopt;
  // "Tutte" sets every wheel bit; a single wheel sets bit 1<<Ruota, and both choices of the run
  // add to the same mask.
  for (const TSceltaRuota& scelta : {ultima->Impostazioni.Prima, ultima->Impostazioni.Seconda}) {
    if (scelta.Tipo == TSceltaRuota::TTipo::Tutte) g.Ruote |= kRuoteTutte;
    if (scelta.EUnaRuota()) g.Ruote |= static_cast<TRuoteGiocata>(1u << scelta.Ruota);
  }
  // The play starts at the draw after the one processed and lasts the run's Gioco, clamped to
  // 1..kMassimoColpi.
  g.Dal = ultima->Impostazioni.Data + 1;
  g.Colpi = std::clamp(ultima->Impostazioni.Gioco, 1, kMassimoColpi);
  return g;
}

// Uses the selected rows, or the current row when none is selected. Sorting makes the text follow
// grid order whatever order the rows were selected in. An empty text leaves the clipboard
// untouched.
void TPaginaElaborazione::CopiaRighe() {
  QList<int> righe;
  for (const QModelIndex& i : Griglia->selectionModel()->selectedRows()) righe << i.row() + 1;
  if (righe.isEmpty() && Sessione.RigaCorrente() > 0) righe << Sessione.RigaCorrente();
  std::sort(righe.begin(), righe.end());
  const QString testo = Modello->TestoRighe(righe);
  if (!testo.isEmpty()) QGuiApplication::clipboard()->setText(testo);
}

// Every menu entry triggers this slot. The play entry's -1 and any stale index fail the bounds
// check and draw nothing.
void TPaginaElaborazione::DisegnaGruppo(QAction* voce) {
  bool numero = false;
  const int g = voce->data().toInt(&numero);
  if (!numero || g < 0 || g >= static_cast<int>(GruppiMenu.size())) return;
  AzzeraPuntiFigura();
  VisualizzaCerchio(GruppiMenu[static_cast<size_t>(g)]);
}

void TPaginaElaborazione::AzzeraVociMenu() {
  const QList<QAction*> voci = MenuGruppi->actions();
  for (auto it = voci.rbegin(); it != voci.rend(); ++it) {
    MenuGruppi->removeAction(*it);
    (*it)->deleteLater();  // may be the item whose click is being handled
  }
}

// Default points leave the circle with no figure.
void TPaginaElaborazione::AzzeraPuntiFigura() { PuntiFigura.fill(TPunto{}); }

// The margin is applied again before computing, since Azzera may have changed MargineCerchio.
void TPaginaElaborazione::VisualizzaCerchio(const TNumeri13& numeri) {
  Geometria.Margine = MargineCerchio;
  CalcolaPuntiFigura(numeri, Geometria, PuntiFigura);
  TelaCerchio->update();
}

// The 11-pixel font is set after the scaling, so the labels grow and shrink with the circle.
void TPaginaElaborazione::DisegnaFigura(QPainter& canvas) {
  // The figure is computed on the 250-pixel box of the design and drawn at the size the
  // page gives the circle.
  canvas.scale(TelaCerchio->width() / double(Geometria.Larghezza),
               TelaCerchio->height() / double(Geometria.Altezza));
  QFont carattere = font();
  carattere.setPixelSize(11);
  canvas.setFont(carattere);
  Geometria.Margine = MargineCerchio;
  DisegnaCerchio(canvas, Geometria, PuntiFigura);
}
