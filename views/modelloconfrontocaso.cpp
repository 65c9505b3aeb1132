/*
 * Shows forecast rows side by side with the blocks of a case result, pairing row i with block i by
 * position. Imposta replaces both copies inside a model reset, and the row count is the shorter of
 * the two lists, so every shown row has both. Columns 0 to 2 repeat the forecast grid's first
 * three cells, columns 3 and 4 come from CelleCaso and column 5 from TestoPercentoCaso.
 */
#include "views/modelloconfrontocaso.h"

#include <algorithm>

namespace {
constexpr int kColonne = 6;
}  // namespace

void TModelloConfrontoCaso::Imposta(const std::vector<TRigaPrevisione>& righe,
                                    const TRisultatoCaso& caso) {
  beginResetModel();
  Righe = righe;
  Caso = caso;
  endResetModel();
}

int TModelloConfrontoCaso::rowCount(const QModelIndex& genitore) const {
  // Example: 10 rows and 8 blocks show 8 rows.
  return genitore.isValid() ? 0 : static_cast<int>(std::min(Righe.size(), Caso.Blocchi.size()));
}

int TModelloConfrontoCaso::columnCount(const QModelIndex& genitore) const {
  return genitore.isValid() ? 0 : kColonne;
}

QVariant TModelloConfrontoCaso::data(const QModelIndex& indice, int ruolo) const {
  if (!indice.isValid()) return {};
  if (ruolo == Qt::TextAlignmentRole)
    return QVariant::fromValue(indice.column() == 1 ? Qt::AlignLeft | Qt::AlignVCenter
                                                    : Qt::AlignCenter);
  if (ruolo != Qt::DisplayRole) return {};
  const auto& riga = Righe[static_cast<size_t>(indice.row())];
  const TConfrontoBlocco& blocco = Caso.Blocchi[static_cast<size_t>(indice.row())];
  const auto figure = CelleCaso(blocco, ',');
  switch (indice.column()) {
    // Trimmed here, unlike the same cell in the forecast grid.
    case 0: return QString::fromStdString(TestoCellaPrevisione(riga, 0)).trimmed();
    case 1: return QString::fromStdString(TestoCellaPrevisione(riga, 1));
    case 2: return QString::fromStdString(TestoCellaPrevisione(riga, 2));
    // p as the sentence gives it: the share of archives in percent.
    case 5: return QString::fromStdString(TestoPercentoCaso(blocco, Caso.Simulazioni));
    // Only columns 3 and 4 reach this case, taking entries 0 and 1 of the block's figures.
    default: return QString::fromStdString(figure[static_cast<size_t>(indice.column() - 3)]);
  }
}

QVariant TModelloConfrontoCaso::headerData(int sezione, Qt::Orientation orientamento,
                                           int ruolo) const {
  if (orientamento != Qt::Horizontal) return {};
  if (ruolo == Qt::ToolTipRole)
    return sezione >= 3 && sezione < kColonne ? QString::fromUtf8(kSpiegazioniCaso[sezione - 3])
                                              : QVariant();
  if (ruolo != Qt::DisplayRole) return {};
  static const char* const titoli[kColonne] = {"Ruote", "Previsioni", "Freq.",
                                               kTitoliCaso[0], kTitoliCaso[1], kTitoliCaso[2]};
  return sezione >= 0 && sezione < kColonne ? QString::fromUtf8(titoli[sezione]) : QVariant();
}
