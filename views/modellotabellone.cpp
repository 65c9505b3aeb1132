/*
 * Shows the core's delays as a grid of one row per number (1 to kNumeriLotto) against one column
 * per wheel given to Imposta. Riga turns each cell into a TRigaRitardo that reads its figures from
 * the shared table, so FraseRitardo can phrase the cell's tooltip just as it does for the Numeri
 * table. With no table set there are no rows.
 */
#include "views/modellotabellone.h"

TModelloTabellone::TModelloTabellone(QObject* genitore) : QAbstractTableModel(genitore) {
  setObjectName(QStringLiteral("ModelloTabellone"));
}

void TModelloTabellone::Imposta(std::shared_ptr<const TRitardiFrequenze> tabella,
                                const std::vector<int>& ruote) {
  beginResetModel();
  Tabella = std::move(tabella);
  Colonne = ruote;
  endResetModel();
}

void TModelloTabellone::Svuota() {
  beginResetModel();
  Tabella.reset();
  Colonne.clear();
  endResetModel();
}

int TModelloTabellone::rowCount(const QModelIndex& genitore) const {
  // With no table there are no rows, so the counts checked in data() keep Riga from dereferencing
  // an empty Tabella.
  return genitore.isValid() || !Tabella ? 0 : kNumeriLotto;
}

int TModelloTabellone::columnCount(const QModelIndex& genitore) const {
  return genitore.isValid() ? 0 : static_cast<int>(Colonne.size());
}

TRigaRitardo TModelloTabellone::Riga(int riga, int colonna) const {
  const int ruota = Colonne[static_cast<size_t>(colonna)];
  // Row r is number r+1, and the second number is 0 because a cell holds a single number. The
  // pointer reads into Tabella, which the model holds.
  return {ruota, riga + 1, 0, &Tabella->Ruote[ruota].Numeri[static_cast<size_t>(riga)]};
}

QVariant TModelloTabellone::data(const QModelIndex& indice, int ruolo) const {
  if (!indice.isValid() || indice.row() >= rowCount() || indice.column() >= columnCount()) return {};
  const TRigaRitardo riga = Riga(indice.row(), indice.column());
  switch (ruolo) {
    case Qt::DisplayRole:
      return riga.Dati->Ritardo;
    case Qt::TextAlignmentRole:
      return int(Qt::AlignRight | Qt::AlignVCenter);
    case Qt::ToolTipRole:
      return QString::fromStdString(FraseRitardo(*Tabella, Colonne, riga));
    default:
      return {};
  }
}

QVariant TModelloTabellone::headerData(int sezione, Qt::Orientation orientamento, int ruolo) const {
  if (ruolo != Qt::DisplayRole) return QAbstractTableModel::headerData(sezione, orientamento, ruolo);
  if (orientamento == Qt::Vertical)
    return sezione >= 0 && sezione < rowCount() ? QVariant(sezione + 1) : QVariant();
  if (sezione < 0 || sezione >= columnCount()) return {};
  return QString::fromUtf8(NomiRuote[Colonne[static_cast<size_t>(sezione)]]);
}
