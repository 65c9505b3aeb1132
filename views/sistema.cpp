/*
 * Shows the cards of the system that a forecast's method builds from its numbers, in a fixed-width
 * modal dialog. Apri checks that there is a run, a selected row and at least one number group,
 * warning on each refusal. It then stores the first group and the method through ImpostaSistema.
 * The grid is filled in FormShow when the dialog is shown, and the dialog's height is then fitted
 * to the number of cards. Ctrl+C, from the toolbar or the grid, copies the title and every card as
 * tab-separated text.
 */
#include "views/sistema.h"

#include <algorithm>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QTableWidget>
#include <QToolBar>
#include <QVBoxLayout>

#include "elaboration/sistemi.h"
#include "views/icone.h"
#include "sessione/sessione.h"
#include "views/risultati.h"
#include "views/servizi.h"

namespace {
// A fixed width, the header and row heights the height is computed from, and the number of cards
// the dialog is first made tall enough for.
constexpr int kLarghezza = 340;
constexpr int kAltezzaTitoli = 25;
constexpr int kAltezzaRiga = 20;
constexpr int kSchedeMassime = 13;
// Shown when the method has no system; the two systems write their own title.
constexpr const char* kSenzaSistema = "Nessun sistema per questo metodo";
}  // namespace

TFRMSistema::TFRMSistema(QWidget* genitore) : QDialog(genitore) {
  setObjectName(QStringLiteral("FRMSistema"));
  setWindowTitle(QStringLiteral("Visualizzazione sistema"));
  setModal(true);

  Comandi = new QToolBar(QStringLiteral("Comandi"), this);
  Comandi->setObjectName(QStringLiteral("Comandi"));
  Comandi->setIconSize(QSize(18, 18));
  Comandi->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  QAction* copia = Comandi->addAction(QStringLiteral("Copia"));
  copia->setObjectName(QStringLiteral("Copia"));
  copia->setToolTip(QStringLiteral("Copia le schede negli appunti (Ctrl+C)"));
  // The action is also added to the dialog, so its window-wide shortcut belongs to the dialog
  // itself.
  copia->setShortcut(QKeySequence::Copy);
  copia->setShortcutContext(Qt::WindowShortcut);
  addAction(copia);
  // The expanding spacer pushes Esci to the right end of the toolbar.
  auto* distanziatore = new QWidget(Comandi);
  distanziatore->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
  Comandi->addWidget(distanziatore);
  QAction* esci = Comandi->addAction(Icona(TIcona::Esci), QStringLiteral("Esci"));
  esci->setObjectName(QStringLiteral("Esci"));
  connect(copia, &QAction::triggered, this, &TFRMSistema::CopiaSchede);
  connect(esci, &QAction::triggered, this, &TFRMSistema::Esci);

  // This text stays when the method's system has an empty title.
  Etichetta = new QLabel(QString::fromUtf8(kSenzaSistema), this);
  Etichetta->setObjectName(QStringLiteral("Etichetta"));
  Etichetta->setAlignment(Qt::AlignCenter);
  Etichetta->setWordWrap(true);
  QFont grassetto = Etichetta->font();
  grassetto.setBold(true);
  grassetto.setPointSizeF(grassetto.pointSizeF() * 1.15);
  Etichetta->setFont(grassetto);
  Etichetta->setStyleSheet(QStringLiteral("color: #1f4e9c; padding: 4px;"));

  GrigliaSistemi = new QTableWidget(0, 2, this);
  GrigliaSistemi->setObjectName(QStringLiteral("GrigliaSistemi"));
  GrigliaSistemi->setHorizontalHeaderLabels({QStringLiteral("Scheda n. "), QStringLiteral("Numeri Scheda")});
  GrigliaSistemi->verticalHeader()->hide();
  GrigliaSistemi->verticalHeader()->setDefaultSectionSize(kAltezzaRiga);
  GrigliaSistemi->verticalHeader()->setMinimumSectionSize(kAltezzaRiga);
  QHeaderView* titoli = GrigliaSistemi->horizontalHeader();
  titoli->setFixedHeight(kAltezzaTitoli);
  titoli->setSectionsClickable(false);
  titoli->setHighlightSections(false);
  QFont grassettoTitoli = titoli->font();
  grassettoTitoli.setBold(true);
  titoli->setFont(grassettoTitoli);
  // 64 pixels, or what the bold title needs in this font.
  titoli->resizeSection(0, std::max(64, QFontMetrics(grassettoTitoli).horizontalAdvance(
                                            QStringLiteral("Scheda n. ")) + 16));
  titoli->setSectionResizeMode(0, QHeaderView::Fixed);
  titoli->setSectionResizeMode(1, QHeaderView::Stretch);  // at least its 150 pixels
  GrigliaSistemi->setEditTriggers(QAbstractItemView::NoEditTriggers);
  GrigliaSistemi->setSelectionBehavior(QAbstractItemView::SelectRows);
  GrigliaSistemi->setSelectionMode(QAbstractItemView::SingleSelection);
  GrigliaSistemi->setAlternatingRowColors(true);
  GrigliaSistemi->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // A view copies its current cell on Ctrl+C; here the whole system is copied.
  GrigliaSistemi->installEventFilter(this);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 8);
  layout->setSpacing(4);
  layout->addWidget(Comandi);
  auto* corpo = new QVBoxLayout;
  corpo->setContentsMargins(8, 0, 8, 0);
  corpo->setSpacing(4);
  corpo->addWidget(Etichetta);
  corpo->addWidget(GrigliaSistemi);
  layout->addLayout(corpo);
  AdattaAltezza(kSchedeMassime);
}

// Wide as the system's window, tall enough for every card without scrolling.
void TFRMSistema::AdattaAltezza(int schede) {
  const int cornice = 2 * GrigliaSistemi->frameWidth();
  // Example: 13 cards give 25 + 260 pixels plus twice the frame. Zero cards count as one row, so
  // an empty grid still shows. The layout is invalidated so that sizeHint sees the new height.
  GrigliaSistemi->setFixedHeight(kAltezzaTitoli + std::max(schede, 1) * kAltezzaRiga + cornice);
  layout()->invalidate();
  setFixedSize(kLarghezza, sizeHint().height());
}

bool TFRMSistema::Apri(const TSessione& sessione, QWidget* genitore) {
  if (!RisultatiDaMostrare(sessione)) return false;
  // RisultatiDaMostrare has already warned and refused when the session has no completed run, so
  // Ultima() holds one here. A null current row is refused by the other overload.
  return Apri(sessione.Riga(sessione.RigaCorrente()), true, sessione.Ultima()->Impostazioni.Metodo,
              genitore);
}

bool TFRMSistema::Apri(const TRigaPrevisione* riga, bool statisticaElaborata, TMetodo metodo,
                       QWidget* genitore) {
  if (!statisticaElaborata) {
    Avvisa(QStringLiteral("Nessuna Statistica Elaborata !!"));
    return false;
  }
  if (!riga) {
    Avvisa(QStringLiteral("Nessuna Previsione Selezionata !!"));
    return false;
  }
  // A system is made of the numbers of a one-group forecast: the first group holds them.
  const std::vector<TNumeri13> gruppi = GruppiRiga(*riga);
  if (gruppi.empty()) {
    Avvisa(QStringLiteral("La previsione richiesta non è valida !!"));
    return false;
  }
  // A dialog on the stack; exec blocks until it closes, and true is returned only after that.
  TFRMSistema finestra(genitore);
  finestra.ImpostaSistema(gruppi.front(), metodo);
  finestra.exec();
  return true;
}

void TFRMSistema::ImpostaSistema(const TNumeri13& numeri, TMetodo metodo) {
  // Only stored; the grid is built when the dialog is shown.
  Numeri = numeri;
  Metodo = metodo;
}

void TFRMSistema::showEvent(QShowEvent* evento) {
  // Spontaneous show events, such as the window being restored, do not rebuild the grid; only a
  // show from the code does.
  if (!evento->spontaneous()) FormShow();
  QDialog::showEvent(evento);
}

void TFRMSistema::FormShow() {
  const TSistema sistema = SistemaDelMetodo(Metodo);
  if (!sistema.Titolo.empty()) Etichetta->setText(QString::fromStdString(sistema.Titolo));
  const std::vector<std::string> schede = SchedeSistema(Numeri, Metodo);
  GrigliaSistemi->clearContents();
  GrigliaSistemi->setRowCount(static_cast<int>(schede.size()));
  for (int r = 0; r < static_cast<int>(schede.size()); ++r) {
    auto* numero = new QTableWidgetItem(QString::number(r + 1));
    auto* carte = new QTableWidgetItem(QString::fromStdString(schede[r]));
    for (QTableWidgetItem* cella : {numero, carte}) {
      cella->setTextAlignment(Qt::AlignCenter);
      cella->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    }
    GrigliaSistemi->setItem(r, 0, numero);
    GrigliaSistemi->setItem(r, 1, carte);
  }
  // No cell is current, so no row opens highlighted.
  GrigliaSistemi->setCurrentCell(-1, -1);
  AdattaAltezza(static_cast<int>(schede.size()));
}

QString TFRMSistema::TestoSchede() const {
  // An empty grid gives empty text, which CopiaSchede answers with a beep instead of touching the
  // clipboard.
  if (GrigliaSistemi->rowCount() == 0) return {};
  QString testo = Etichetta->text() + QLatin1Char('\n');
  for (int r = 0; r < GrigliaSistemi->rowCount(); ++r) {
    testo += GrigliaSistemi->item(r, 0)->text() + QLatin1Char('\t') +
             GrigliaSistemi->item(r, 1)->text() + QLatin1Char('\n');
  }
  return testo;
}

void TFRMSistema::CopiaSchede() {
  const QString testo = TestoSchede();
  if (testo.isEmpty()) {
    SegnaleAcustico();
    return;
  }
  QApplication::clipboard()->setText(testo);
}

void TFRMSistema::Esci() { close(); }

bool TFRMSistema::eventFilter(QObject* oggetto, QEvent* evento) {
  if (oggetto == GrigliaSistemi && evento->type() == QEvent::KeyPress &&
      static_cast<QKeyEvent*>(evento)->matches(QKeySequence::Copy)) {
    CopiaSchede();
    // The key press is consumed so the view does not copy its own cell as well.
    return true;
  }
  return QDialog::eventFilter(oggetto, evento);
}
