/*
 * Serves the session's forecast rows to a Qt table view. The model reads the rows straight from
 * the session and turns them into cell texts, colours and fonts, while ImpostaGriglia sets the
 * view's widths, row height and selection. The session signals either a single written row or a
 * changed set of rows. The model then raises its count of announced rows before telling the views,
 * so data() answers only for rows the views have been told of. Riga, Celle and TestoRighe take
 * grid rows, which count from 1 because row 0 is the title; the model's own rows count from 0.
 */
#include "views/griglia.h"

#include <QColor>
#include <QFont>
#include <QFontMetrics>
#include <QHeaderView>
#include <QTableView>

#include "sessione/sessione.h"

namespace {

// Windows colour values are $00BBGGRR.
QColor ColoreWindows(unsigned valore) {
  // The low byte is red: 0xDEEBEF gives red 0xEF (239), green 0xEB (235) and blue 0xDE (222).
  return QColor(valore & 0xFF, (valore >> 8) & 0xFF, (valore >> 16) & 0xFF);
}

// One grid column: its title, its designed width in pixels, its background as a Windows colour
// value, and the colour of its title text.
struct TColonna {
  const char* Titolo;
  int Larghezza;
  unsigned Sfondo;
  QColor Testo;
};

// Indexed by column number, so the titles must follow the same column order as the cells
// TestoCellaPrevisione returns for columns 0 to 4.
const TColonna kColonne[kColonneGriglia] = {
    {"Ruote", 46, 0xDEEBEF, QColor(0, 0, 255)},
    // Dark yellow: the yellow of the design is unreadable on the light title (1.1:1).
    {"Previsioni", 366, 0xDEEBEF, QColor(128, 128, 0)},
    {"Freq.", 48, 0xDEEBEF, QColor(0, 128, 0)},
    {"Rit.Att.", 48, 0xDEEBEB, QColor(255, 0, 0)},
    {"Rit.Sto.", 48, 0xDEEBEF, QColor(0, 128, 128)},
};

// Always bold at 11 pixels, whatever the base size. Larghezza measures the titles with it and
// headerData hands it to the header.
QFont FontTitoli(const QFont& base) {
  QFont titoli = base;
  titoli.setPixelSize(11);
  titoli.setBold(true);
  return titoli;
}

// The widths were made for an 8-point Tahoma; with today's larger fonts a column is
// widened to fit "BA CA " and the bold titles, never narrowed.
int Larghezza(const QTableView& griglia, int colonna) {
  const QFontMetrics testo(griglia.font());
  // Only the wheels column also makes room for a sample cell text. For example, a designed width
  // of 48 with a bold title measuring 30 pixels needs 40, so 48 stays.
  int serve = colonna == 0 ? testo.horizontalAdvance(QStringLiteral("BA CA ")) + 12 : 0;
  serve = qMax(serve, QFontMetrics(FontTitoli(griglia.font()))
                              .horizontalAdvance(QString::fromUtf8(kColonne[colonna].Titolo)) + 10);
  return qMax(kColonne[colonna].Larghezza, serve);
}

}  // namespace

// Starts from the session's current row count, so rows already there show at once; later rows
// arrive through the two signals.
TModelloGriglia::TModelloGriglia(const TSessione& sessione, QObject* genitore)
    : QAbstractTableModel(genitore),
      Sessione(sessione),
      Mostrate(static_cast<int>(sessione.Righe().size())) {
  setObjectName(QStringLiteral("ModelloGriglia"));
  // The row passed with the signal is dropped, because data() reads it back from the session.
  connect(&sessione, &TSessione::RigaScritta, this,
          [this](int riga, const TRigaPrevisione&) { RigaScritta(riga); });
  connect(&sessione, &TSessione::RigheCambiate, this, &TModelloGriglia::RigheCambiate);
}

const std::vector<TRigaPrevisione>& TModelloGriglia::Righe() const { return Sessione.Righe(); }

const TRigaPrevisione& TModelloGriglia::Riga(int riga) const {
  // riga must be a grid row from 1 to the session's row count; grid row r is element r - 1.
  return Righe()[static_cast<size_t>(riga - 1)];
}

int TModelloGriglia::rowCount(const QModelIndex& genitore) const {
  return genitore.isValid() ? 0 : Mostrate;
}

void TModelloGriglia::RigaScritta(int riga) {
  const int righe = static_cast<int>(Righe().size());
  // The session may have grown past what the views know, so the new rows are announced first and
  // the dataChanged index below exists. Example: with 3 rows shown and 5 in the session, writing
  // row 5 inserts model rows 3 and 4, then refreshes model row 4.
  if (righe > Mostrate) {
    beginInsertRows(QModelIndex(), Mostrate, righe - 1);
    Mostrate = righe;
    endInsertRows();
  }
  emit dataChanged(index(riga - 1, 0), index(riga - 1, kColonneGriglia - 1), {Qt::DisplayRole});
}

// Rows reordered keep the view's current row and selection; a new number of rows starts
// the view afresh.
void TModelloGriglia::RigheCambiate() {
  const int righe = static_cast<int>(Righe().size());
  if (righe != Mostrate) {
    beginResetModel();
    Mostrate = righe;
    endResetModel();
  } else if (righe > 0) {
    emit dataChanged(index(0, 0), index(righe - 1, kColonneGriglia - 1), {Qt::DisplayRole});
  }
}

int TModelloGriglia::columnCount(const QModelIndex& genitore) const {
  return genitore.isValid() ? 0 : kColonneGriglia;
}

QVariant TModelloGriglia::data(const QModelIndex& indice, int ruolo) const {
  // A row the session holds but the model has not yet announced answers nothing, since rowCount is
  // Mostrate.
  if (!indice.isValid() || indice.row() >= rowCount() || indice.column() >= kColonneGriglia) {
    return {};
  }
  switch (ruolo) {
    case Qt::DisplayRole:
      return QString::fromStdString(
          TestoCellaPrevisione(Righe()[static_cast<size_t>(indice.row())], indice.column()));
    case Qt::ToolTipRole: {
      // A forecast may be wider than its column: the whole text is a hover away.
      if (indice.column() != 1) return {};
      const std::string testo = TestoCellaPrevisione(Righe()[static_cast<size_t>(indice.row())], 1);
      return testo.empty() ? QVariant() : QVariant(QString::fromStdString(testo));
    }
    case Qt::TextAlignmentRole:
      return int(Qt::AlignCenter);
    case Qt::BackgroundRole:
      // The first column is the grid's fixed column.
      if (indice.column() == 0) return ColoreWindows(kColonne[0].Sfondo);
      return {};
    default:
      return {};
  }
}

QVariant TModelloGriglia::headerData(int sezione, Qt::Orientation orientamento, int ruolo) const {
  if (orientamento != Qt::Horizontal || sezione < 0 || sezione >= kColonneGriglia) {
    return QAbstractTableModel::headerData(sezione, orientamento, ruolo);
  }
  const TColonna& c = kColonne[sezione];
  switch (ruolo) {
    case Qt::DisplayRole:
      return QString::fromUtf8(c.Titolo);
    case Qt::BackgroundRole:
      return ColoreWindows(c.Sfondo);
    case Qt::ForegroundRole:
      return c.Testo;
    case Qt::FontRole:
      // Built from a default QFont, not from the view's font.
      return FontTitoli(QFont());
    default:
      return {};
  }
}

Qt::ItemFlags TModelloGriglia::flags(const QModelIndex& indice) const {
  if (!indice.isValid()) return Qt::NoItemFlags;
  // Selectable but never editable.
  return Qt::ItemIsSelectable | Qt::ItemIsEnabled;
}

TCelleGriglia TModelloGriglia::Celle(int riga) const {
  TCelleGriglia celle;
  for (int c = 0; c < kColonneGriglia; ++c)
    celle[c] = data(index(riga - 1, c), Qt::DisplayRole).toString().toStdString();
  return celle;
}

std::vector<TCelleGriglia> TModelloGriglia::CelleDati() const {
  std::vector<TCelleGriglia> celle;
  celle.reserve(static_cast<size_t>(Mostrate));
  // Grid rows 1 to Mostrate, one entry per shown row; an empty grid gives an empty vector.
  for (int r = 1; r < RigheGriglia(); ++r) celle.push_back(Celle(r));
  return celle;
}

void ImpostaGriglia(QTableView& griglia, TModelloGriglia& modello) {
  griglia.setModel(&modello);
  // Comes after setModel, because the header's sections exist only once the model gives the column
  // count.
  for (int c = 0; c < kColonneGriglia; ++c) griglia.setColumnWidth(c, Larghezza(griglia, c));
  griglia.verticalHeader()->setVisible(false);
  griglia.verticalHeader()->setDefaultSectionSize(kAltezzaRigaGriglia);
  griglia.verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  griglia.horizontalHeader()->setSectionsClickable(true);
  griglia.horizontalHeader()->setHighlightSections(false);
  griglia.horizontalHeader()->setStretchLastSection(false);
  // The forecast column takes whatever width is left, and the other columns keep their computed
  // widths.
  griglia.horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
  griglia.setEditTriggers(QAbstractItemView::NoEditTriggers);
  griglia.setSelectionBehavior(QAbstractItemView::SelectRows);
  griglia.setSelectionMode(QAbstractItemView::ExtendedSelection);
  griglia.setWordWrap(false);
  griglia.setTextElideMode(Qt::ElideRight);
}

QString TModelloGriglia::TestoRighe(const QList<int>& righe) const {
  QStringList linee;
  for (int riga : righe) {
    // Out-of-range rows, including title row 0, are skipped. Rows keep the given order, and a
    // repeated row is written again.
    if (riga < 1 || riga >= RigheGriglia()) continue;
    QStringList celle;
    for (int c = 0; c < kColonneGriglia; ++c)
      celle << data(index(riga - 1, c), Qt::DisplayRole).toString().trimmed();
    linee << celle.join(QLatin1Char('\t'));
  }
  // Every line ends with a newline, and with no valid row the result is a null string. Example:
  // rows {2, 0} give row 2's five cells joined by tabs, then one newline.
  return linee.isEmpty() ? QString() : linee.join(QLatin1Char('\n')) + QLatin1Char('\n');
}
