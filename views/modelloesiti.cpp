#include "views/modelloesiti.h"

#include <algorithm>

#include <QApplication>
#include <QBrush>
#include <QColor>
#include <QFont>

namespace {
const QColor kColoriTitoli[kColonneEsiti] = {
    QColor(0, 0, 255),      // blue
    // Dark yellow, as in the main grid: plain yellow cannot be read on the light title.
    QColor(128, 128, 0),
    QColor(0, 128, 0),      // green
    QColor(255, 0, 0),      // red
    QColor(0, 128, 128),    // teal
    QColor(128, 0, 0),      // maroon
};
const QColor kSfondoTitoli(0xEF, 0xEB, 0xDE);  // $DEEBEF
}  // namespace

int TModelloEsiti::rowCount(const QModelIndex& genitore) const {
  if (genitore.isValid()) return 0;
  return std::max(RigheMinime, Esposte);
}

int TModelloEsiti::RigheGriglia() const {
  return std::max(RigheMinime, static_cast<int>(Esiti.size()));
}

bool TModelloEsiti::canFetchMore(const QModelIndex& genitore) const {
  return !genitore.isValid() && Esposte < static_cast<int>(Esiti.size());
}

void TModelloEsiti::fetchMore(const QModelIndex& genitore) {
  if (!canFetchMore(genitore)) return;
  // Growing by half of what is shown keeps the total cost of a long scroll linear.
  const int passo = std::max(kRigheEsposteSubito, Esposte / 2);
  Esponi(std::min(static_cast<int>(Esiti.size()), Esposte + passo));
}

void TModelloEsiti::Esponi(int esposte) {
  // Records inside the empty minimum fill their rows in place; the rest are new rows.
  const int riempite = std::min(esposte, RigheMinime);
  if (riempite > Esposte) {
    const int prima = Esposte;
    Esposte = riempite;
    emit dataChanged(index(prima, 0), index(riempite - 1, kColonneEsiti - 1));
  }
  if (esposte > Esposte) {
    const int righe = rowCount();
    beginInsertRows({}, righe, righe + (esposte - std::max(Esposte, RigheMinime)) - 1);
    Esposte = esposte;
    endInsertRows();
  }
}

int TModelloEsiti::columnCount(const QModelIndex& genitore) const {
  return genitore.isValid() ? 0 : kColonneEsiti;
}

QString TModelloEsiti::Testo(int riga, int colonna) const {
  if (riga < 0 || riga >= static_cast<int>(Esiti.size())) return {};
  return QString::fromStdString(CellaEsito(Esiti[riga], colonna));
}

QVariant TModelloEsiti::data(const QModelIndex& indice, int ruolo) const {
  if (!indice.isValid()) return {};
  if (ruolo == Qt::DisplayRole) return Testo(indice.row(), indice.column());
  if (ruolo == Qt::TextAlignmentRole) return int(Qt::AlignCenter);
  return {};
}

QVariant TModelloEsiti::headerData(int sezione, Qt::Orientation orientamento, int ruolo) const {
  if (orientamento != Qt::Horizontal || sezione < 0 || sezione >= kColonneEsiti) return {};
  switch (ruolo) {
    case Qt::DisplayRole: return QString::fromUtf8(TitoliColonneEsiti[sezione]);
    case Qt::ForegroundRole: return QBrush(kColoriTitoli[sezione]);
    case Qt::BackgroundRole: return QBrush(kSfondoTitoli);
    case Qt::TextAlignmentRole: return int(Qt::AlignCenter);
    case Qt::FontRole: {
      QFont f = QApplication::font();
      f.setBold(true);
      return f;
    }
    default: return {};
  }
}

void TModelloEsiti::Azzera(int righeMinime) {
  beginResetModel();
  Esiti.clear();
  Esiti.shrink_to_fit();
  Esposte = 0;
  RigheMinime = righeMinime;
  endResetModel();
}

void TModelloEsiti::Aggiungi(const std::vector<TEsito>& esiti) {
  if (esiti.empty()) return;
  Esiti.insert(Esiti.end(), esiti.begin(), esiti.end());
  // The first rows are shown at once; beyond them the table asks for more as it is
  // scrolled, so a reading of millions of rows never makes it lay out millions of rows.
  if (Esposte < kRigheEsposteSubito)
    Esponi(std::min(static_cast<int>(Esiti.size()), kRigheEsposteSubito));
}
