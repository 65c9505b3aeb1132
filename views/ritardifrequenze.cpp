/*
 * Shows the delays and frequencies of the numbers, of the pairs and a per-wheel grid, computed
 * from an archive snapshot up to a chosen draw, from a chosen date, on one or all wheels. Apri
 * makes one window per parent and ties it to the session, so every archive change goes through
 * ImpostaIstantanea. That method refills the draw list and then runs Ricalcola. Ricalcola builds
 * one shared TRitardiFrequenze table and hands it to the three models, then AggiornaFrase rewrites
 * the sentence for the current cell. Export and print read the tab shown through TabellaCorrente,
 * TitoliCorrenti and CelleCorrenti, so both write what is on screen.
 */
#include "views/ritardifrequenze.h"

#include <QComboBox>
#include <QDateEdit>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSaveFile>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

#include "archive/data.h"
#include "archive/estrazione.h"
#include "elaboration/righecsv.h"
#include "sessione/sessione.h"
#include "views/modelloritardi.h"
#include "views/modellotabellone.h"
#include "views/servizi.h"
#include "views/stampante.h"
#include "views/schermo.h"

namespace {

// The column the two sortable views open sorted on, in descending order.
constexpr int kColonnaRitardo = 2;
// The wheel choice that RuotaDaNome is not expected to resolve; Ricalcola then takes every wheel.
const char* const kTutte = "Tutte";

// Archive dates go through DecodificaData and CodificaData, so these two helpers are inverses and
// both QDateEdit ends map to archive dates.
QDate DataQt(TData data) {
  const TGiornoCivile g = DecodificaData(data);
  return QDate(g.Anno, g.Mese, g.Giorno);
}

TData DataNostra(const QDate& data) { return CodificaData(data.year(), data.month(), data.day()); }

// Sortable views select whole rows and hide row numbers. The grid view (ordinabile false) selects
// single cells and keeps the vertical header as its row numbers.
QTableView* NuovaVista(const QString& nome, QAbstractItemModel* modello, bool ordinabile) {
  auto* vista = new QTableView;
  vista->setObjectName(nome);
  vista->setModel(modello);
  vista->setSelectionBehavior(ordinabile ? QAbstractItemView::SelectRows
                                         : QAbstractItemView::SelectItems);
  vista->setSelectionMode(QAbstractItemView::SingleSelection);
  vista->setEditTriggers(QAbstractItemView::NoEditTriggers);
  vista->setAlternatingRowColors(true);
  // The row height follows the font, 6 pixels above its line height, so rows scale with the system
  // font.
  vista->verticalHeader()->setDefaultSectionSize(vista->fontMetrics().height() + 6);
  vista->verticalHeader()->setVisible(!ordinabile);
  vista->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
  vista->horizontalHeader()->setStretchLastSection(true);
  if (ordinabile) {
    // The longest delays first, as a player reads them.
    vista->horizontalHeader()->setSortIndicator(kColonnaRitardo, Qt::DescendingOrder);
    vista->setSortingEnabled(true);
  }
  return vista;
}

}  // namespace

TFRMRitardiFrequenze::TFRMRitardiFrequenze(QWidget* genitore) : QDialog(genitore) {
  setObjectName(QStringLiteral("FRMRitardiFrequenze"));
  setWindowTitle(QStringLiteral("Ritardi e frequenze"));

  SceltaRuota = new QComboBox;
  SceltaRuota->setObjectName(QStringLiteral("SceltaRuota"));
  // As the wheel choosers of the elaboration page: the regional wheels, "Tutte", "Nazionale".
  for (int r = 0; r < NZ; ++r) SceltaRuota->addItem(QString::fromUtf8(NomiRuote[r]));
  SceltaRuota->addItem(QString::fromUtf8(kTutte));
  SceltaRuota->addItem(QString::fromUtf8(NomiRuote[NZ]));
  // This is set before any connect below, so it does not trigger a Ricalcola on a half-built
  // window.
  SceltaRuota->setCurrentText(QString::fromUtf8(kTutte));

  SceltaEstrazione = new QComboBox;
  SceltaEstrazione->setObjectName(QStringLiteral("SceltaEstrazione"));
  SceltaEstrazione->setMinimumContentsLength(16);

  SceltaDal = new QDateEdit;
  SceltaDal->setObjectName(QStringLiteral("SceltaDal"));
  SceltaDal->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
  SceltaDal->setCalendarPopup(true);
  SceltaDal->setToolTip(QStringLiteral("Le frequenze contano le estrazioni da questa data"));

  auto* scelte = new QHBoxLayout;
  // The buddy makes the & mnemonic of each label move focus to its control.
  auto etichetta = [](const QString& testo, QWidget* controllo) {
    auto* l = new QLabel(testo);
    l->setBuddy(controllo);
    return l;
  };
  scelte->addWidget(etichetta(QStringLiteral("&Ruota:"), SceltaRuota));
  scelte->addWidget(SceltaRuota);
  scelte->addWidget(etichetta(QStringLiteral("&Estrazione:"), SceltaEstrazione));
  scelte->addWidget(SceltaEstrazione, 1);
  scelte->addWidget(etichetta(QStringLiteral("&dal:"), SceltaDal));
  scelte->addWidget(SceltaDal);

  ModelloNumeri = new TModelloRitardi(TElementi::Numeri, this);
  ModelloAmbi = new TModelloRitardi(TElementi::Ambi, this);
  ModelloTabellone = new TModelloTabellone(this);
  VistaNumeri = NuovaVista(QStringLiteral("TabellaNumeri"), ModelloNumeri, true);
  VistaAmbi = NuovaVista(QStringLiteral("TabellaAmbi"), ModelloAmbi, true);
  VistaTabellone = NuovaVista(QStringLiteral("TabellaTabellone"), ModelloTabellone, false);
  // This overrides the ResizeToContents that NuovaVista set, so the wheel columns share the width.
  VistaTabellone->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
  Schede = new QTabWidget;
  Schede->setObjectName(QStringLiteral("Schede"));
  Schede->addTab(VistaNumeri, QStringLiteral("Numeri"));
  Schede->addTab(VistaAmbi, QStringLiteral("Ambi"));
  Schede->addTab(VistaTabellone, QStringLiteral("Tabellone"));

  TestoFrase = new QLabel;
  TestoFrase->setObjectName(QStringLiteral("Frase"));
  TestoFrase->setWordWrap(true);
  TestoFrase->setTextInteractionFlags(Qt::TextSelectableByMouse);
  // Room for three lines, so the layout does not jump as the sentence grows or shrinks.
  TestoFrase->setMinimumHeight(3 * TestoFrase->fontMetrics().lineSpacing() + 4);
  TestoFrase->setAlignment(Qt::AlignLeft | Qt::AlignTop);

  PulsanteEsporta = new QPushButton(QStringLiteral("Esporta &CSV..."));
  PulsanteEsporta->setObjectName(QStringLiteral("PulsanteEsporta"));
  PulsanteStampa = new QPushButton(QStringLiteral("&Stampa..."));
  PulsanteStampa->setObjectName(QStringLiteral("PulsanteStampa"));
  auto* pulsanti = new QDialogButtonBox(QDialogButtonBox::Close);
  pulsanti->addButton(PulsanteEsporta, QDialogButtonBox::ActionRole);
  pulsanti->addButton(PulsanteStampa, QDialogButtonBox::ActionRole);
  pulsanti->button(QDialogButtonBox::Close)->setText(QStringLiteral("Chiudi"));

  auto* colonna = new QVBoxLayout(this);
  colonna->addLayout(scelte);
  colonna->addWidget(Schede, 1);
  colonna->addWidget(TestoFrase);
  colonna->addWidget(pulsanti);
  AdattaAlloSchermo(this, QSize(760, 520));

  connect(pulsanti, &QDialogButtonBox::rejected, this, &QDialog::reject);
  connect(PulsanteEsporta, &QPushButton::clicked, this, &TFRMRitardiFrequenze::ChiediEsportazione);
  connect(PulsanteStampa, &QPushButton::clicked, this, &TFRMRitardiFrequenze::Stampa);
  connect(SceltaRuota, &QComboBox::currentIndexChanged, this, &TFRMRitardiFrequenze::Ricalcola);
  connect(SceltaEstrazione, &QComboBox::currentIndexChanged, this, &TFRMRitardiFrequenze::Ricalcola);
  // Only a date after the range's minimum, the archive's first date, counts as picked. Setting it
  // back to the first date makes the window follow the archive's first draw again.
  connect(SceltaDal, &QDateEdit::dateChanged, this, [this] {
    DalScelto = SceltaDal->date() > SceltaDal->minimumDate();
    Ricalcola();
  });
  connect(Schede, &QTabWidget::currentChanged, this, &TFRMRitardiFrequenze::AggiornaFrase);
  // Connected once, which holds because each view keeps the model NuovaVista gave it for the
  // dialog's life.
  for (QTableView* vista : {VistaNumeri, VistaAmbi, VistaTabellone})
    connect(vista->selectionModel(), &QItemSelectionModel::currentChanged, this,
            &TFRMRitardiFrequenze::AggiornaFrase);
  // There is no snapshot yet: the tables are emptied and Export and Print are disabled until
  // ImpostaIstantanea runs.
  Ricalcola();
}

void TFRMRitardiFrequenze::Apri(const TSessione& sessione, QWidget* genitore) {
  // An existing window is looked for among the parent's direct children by object name. With no
  // parent a new window is made each time and deleted when closed.
  auto* finestra = genitore ? genitore->findChild<TFRMRitardiFrequenze*>(
                                  QStringLiteral("FRMRitardiFrequenze"), Qt::FindDirectChildrenOnly)
                            : nullptr;
  if (!finestra) {
    finestra = new TFRMRitardiFrequenze(genitore);
    if (!genitore) finestra->setAttribute(Qt::WA_DeleteOnClose);
    // The lambda holds the session by reference, so the session must outlive the window. The
    // connections use the window as context and end when it is destroyed.
    auto segui = [finestra, &sessione] { finestra->ImpostaIstantanea(sessione.Istantanea()); };
    connect(&sessione, &TSessione::ArchivioCambiato, finestra, segui);
    connect(&sessione, &TSessione::ArchivioAperto, finestra, segui);
    // Readers let go of the archive before it closes.
    connect(&sessione, &TSessione::ArchivioInChiusura, finestra,
            [finestra] { finestra->ImpostaIstantanea(nullptr); });
    // Loads the current snapshot at once instead of waiting for the next archive signal.
    segui();
  }
  finestra->show();
  finestra->raise();
  finestra->activateWindow();
}

void TFRMRitardiFrequenze::ImpostaIstantanea(std::shared_ptr<const TIstantaneaArchivio> istantanea) {
  Istantanea = std::move(istantanea);
  // The combo must be refilled first, because Ricalcola reads the chosen draw from its current
  // item.
  RiempiEstrazioni();
  Ricalcola();
}

// The archive's draws, newest first, "CONCORSO - dd/MM/yyyy"; the date is the item's data.
void TFRMRitardiFrequenze::RiempiEstrazioni() {
  // On the latest draw the window follows the archive to its new latest; on an older one
  // it stays there while the archive holds it.
  const QVariant scelta = SceltaEstrazione->currentIndex() > 0 ? SceltaEstrazione->currentData() : QVariant();
  // Blocked so that clearing and refilling does not run Ricalcola once per item, and so that the
  // setDate below does not reset DalScelto. ImpostaIstantanea runs Ricalcola once afterwards.
  const QSignalBlocker blocco(SceltaEstrazione);
  const QSignalBlocker bloccoDal(SceltaDal);
  SceltaEstrazione->clear();
  // An empty archive leaves the combo empty; Ricalcola then clears every table.
  if (!Istantanea || Istantanea->Conteggio() == 0) return;
  // Index 0 is the oldest draw, so walking down lists the newest first. The draw's date is stored
  // as the item's data.
  for (int i = Istantanea->Conteggio() - 1; i >= 0; --i)
    SceltaEstrazione->addItem(QStringLiteral("%1 - %2")
                                  .arg(Istantanea->Concorso(i))
                                  .arg(QString::fromStdString(DataInTesto(Istantanea->Data(i)))),
                              Istantanea->Data(i));
  const int ancora = scelta.isValid() ? SceltaEstrazione->findData(scelta) : -1;
  SceltaEstrazione->setCurrentIndex(ancora >= 0 ? ancora : 0);
  // "dal" runs over the archive's dates and stays on its first (every draw counts) until
  // the user picks another.
  const QDate primo = DataQt(Istantanea->Data(0));
  // Signals are still blocked here, so a date pulled into the new range does not change DalScelto.
  SceltaDal->setDateRange(primo, DataQt(Istantanea->Data(Istantanea->Conteggio() - 1)));
  if (!DalScelto) SceltaDal->setDate(primo);
}

void TFRMRitardiFrequenze::Ricalcola() {
  // An empty draw list also covers a snapshot with no draws.
  const bool archivio = Istantanea && SceltaEstrazione->count() > 0;
  PulsanteEsporta->setEnabled(archivio);
  PulsanteStampa->setEnabled(archivio);
  if (!archivio) {
    Tabella.reset();
    Ruote.clear();
    ModelloNumeri->Svuota();
    ModelloAmbi->Svuota();
    ModelloTabellone->Svuota();
    AggiornaFrase();
    return;
  }
  // The item's date is turned back into the snapshot's index, since combo positions count from the
  // newest draw.
  const int estrazione = Istantanea->IndiceDi(SceltaEstrazione->currentData().toInt());
  // 0 is passed when the user has not picked a starting date.
  const TData dal = DalScelto ? DataNostra(SceltaDal->date()) : 0;
  // One immutable table shared by the three models, so every tab reads the same figures.
  Tabella = std::make_shared<const TRitardiFrequenze>(
      CalcolaRitardiFrequenze(*Istantanea, estrazione, dal, true));
  std::vector<int> scelte;
  // An unresolved name, such as kTutte, yields no wheel and every wheel from 0 to kNumeroRuote-1
  // is taken.
  const auto ruota = RuotaDaNome(SceltaRuota->currentText().toStdString());
  if (ruota) {
    scelte.push_back(*ruota);
  } else {
    for (int r = 0; r < kNumeroRuote; ++r) scelte.push_back(r);
  }
  // This may come back empty; AggiornaFrase then says the wheel has no draws up to the table's
  // date.
  Ruote = RuoteConEstrazioni(*Tabella, scelte);
  ModelloNumeri->Imposta(Tabella, Ruote);
  ModelloAmbi->Imposta(Tabella, Ruote);
  ModelloTabellone->Imposta(Tabella, Ruote);
  // The rows keep the order the user chose on each tab.
  for (QTableView* vista : {VistaNumeri, VistaAmbi}) {
    const QHeaderView* titoli = vista->horizontalHeader();
    // Imposta resets the models, so each is sorted again on the column and direction its header
    // still shows.
    vista->model()->sort(titoli->sortIndicatorSection(), titoli->sortIndicatorOrder());
  }
  for (QTableView* vista : {VistaNumeri, VistaAmbi, VistaTabellone})
    if (vista->model()->rowCount() > 0) vista->setCurrentIndex(vista->model()->index(0, 0));
  AggiornaFrase();
}

QString TFRMRitardiFrequenze::Frase() const { return TestoFrase->text(); }

void TFRMRitardiFrequenze::AggiornaFrase() {
  QString frase;
  if (!Istantanea || Istantanea->Conteggio() == 0) {
    frase = QStringLiteral("Nessuna estrazione in archivio.");
  } else if (Ruote.empty()) {
    frase = QStringLiteral("La ruota %1 non ha estrazioni fino al %2.")
                .arg(SceltaRuota->currentText(),
                     QString::fromStdString(DataInTesto(Tabella ? Tabella->Data : 0)));
  } else {
    // Every tab is a QTableView, so the cast finds a view. With no current cell the sentence stays
    // empty.
    const auto* vista = qobject_cast<QTableView*>(Schede->currentWidget());
    const QModelIndex corrente = vista->currentIndex();
    if (corrente.isValid()) {
      if (vista == VistaTabellone)
        frase = QString::fromStdString(FraseRitardo(
            *Tabella, Ruote, ModelloTabellone->Riga(corrente.row(), corrente.column())));
      else
        frase = static_cast<const TModelloRitardi*>(vista->model())->Frase(corrente.row());
    }
  }
  TestoFrase->setText(frase);
}

TTabellaRitardi TFRMRitardiFrequenze::TabellaCorrente() const {
  const QWidget* w = Schede->currentWidget();
  // Any tab other than Pairs or the grid counts as Numbers.
  return w == VistaAmbi ? TTabellaRitardi::Ambi
         : w == VistaTabellone ? TTabellaRitardi::Tabellone
                               : TTabellaRitardi::Numeri;
}

std::vector<std::string> TFRMRitardiFrequenze::TitoliCorrenti() const {
  switch (TabellaCorrente()) {
    case TTabellaRitardi::Numeri: return ModelloNumeri->Titoli();
    case TTabellaRitardi::Ambi: return ModelloAmbi->Titoli();
    case TTabellaRitardi::Tabellone: break;
  }
  // The grid's headings are built here: "Numero", then one wheel name per shown wheel, in the
  // order of CelleCorrenti's columns.
  std::vector<std::string> titoli = {"Numero"};
  for (int r : Ruote) titoli.emplace_back(NomiRuote[r]);
  return titoli;
}

std::vector<std::vector<std::string>> TFRMRitardiFrequenze::CelleCorrenti(TScrittura scrittura) const {
  switch (TabellaCorrente()) {
    case TTabellaRitardi::Numeri: return ModelloNumeri->Celle(scrittura);
    case TTabellaRitardi::Ambi: return ModelloAmbi->Celle(scrittura);
    case TTabellaRitardi::Tabellone: break;
  }
  std::vector<std::vector<std::string>> righe;
  if (!Tabella) return righe;
  // The leading :: calls the global Tabellone function with the shown wheels.
  const auto ritardi = ::Tabellone(*Tabella, Ruote);
  // One row per number from 1 to kNumeriLotto: the number, then one value per wheel of Ruote.
  for (int n = 0; n < kNumeriLotto; ++n) {
    std::vector<std::string> riga = {std::to_string(n + 1)};
    for (int r : ritardi[static_cast<size_t>(n)]) riga.push_back(std::to_string(r));
    righe.push_back(std::move(riga));
  }
  return righe;
}

bool TFRMRitardiFrequenze::EsportaCsv(const QString& percorso, QString* errore) const {
  // The same text as "quintaria-cli ritardi --csv": decimals with a point.
  const std::string testo = TabellaCsv(TitoliCorrenti(), CelleCorrenti(TScrittura::Csv));
  // QSaveFile writes to a temporary file and replaces the target only on commit. A failed open, a
  // short write or a failed commit leaves any existing file untouched.
  QSaveFile file(percorso);
  if (!file.open(QIODevice::WriteOnly) ||
      file.write(testo.data(), static_cast<qint64>(testo.size())) != static_cast<qint64>(testo.size()) ||
      !file.commit()) {
    if (errore) *errore = QStringLiteral("Impossibile scrivere \"%1\": %2.").arg(percorso, file.errorString());
    return false;
  }
  return true;
}

void TFRMRitardiFrequenze::ChiediEsportazione() {
  // The suggested name in the home folder follows the tab shown.
  const QString nome = TabellaCorrente() == TTabellaRitardi::Ambi        ? QStringLiteral("ambi.csv")
                       : TabellaCorrente() == TTabellaRitardi::Tabellone ? QStringLiteral("tabellone.csv")
                                                                         : QStringLiteral("ritardi.csv");
  const QString percorso = QFileDialog::getSaveFileName(
      this, QStringLiteral("Esporta CSV"), QDir::home().filePath(nome),
      QStringLiteral("Testo CSV (*.csv)"));
  // A cancelled file dialog returns an empty path.
  if (percorso.isEmpty()) return;
  QString errore;
  if (!EsportaCsv(percorso, &errore)) Avvisa(errore);
}

TIntestazioneRitardi TFRMRitardiFrequenze::Intestazione() const {
  TIntestazioneRitardi i;
  // AggiornateAl is the archive's last draw date; it stays empty with no archive.
  if (Istantanea && Istantanea->Conteggio() > 0)
    i.AggiornateAl = QString::fromStdString(DataInTesto(Istantanea->Data(Istantanea->Conteggio() - 1)));
  i.Estrazione = SceltaEstrazione->currentText();
  i.Ruota = SceltaRuota->currentText();
  // The date is printed even when not picked, as the first draw's date the control shows then.
  i.Dal = SceltaDal->date().toString(QStringLiteral("dd/MM/yyyy"));
  return i;
}

void TFRMRitardiFrequenze::Stampa() {
  // With no table there is nothing to print; the button is disabled in that state as well.
  if (!Tabella) return;
  const TTabellaRitardi tabella = TabellaCorrente();
  // The rows use the Italian writing here, while the CSV uses TScrittura::Csv.
  const auto righe = CelleCorrenti(TScrittura::Italiana);
  StampaConDialogo(TStampaRitardi::Geometria(tabella, Ruote),
                   TStampaRitardi::Contenuto(tabella, Intestazione(), righe), this);
}
