// The table of "Confronto col caso": one row per block of the run, its own cells, then
// the three figures of chance.
#pragma once

#include <vector>

#include <QAbstractTableModel>

#include "elaboration/caso.h"
#include "elaboration/grigliaprevisioni.h"

class TModelloConfrontoCaso : public QAbstractTableModel {
 public:
  using QAbstractTableModel::QAbstractTableModel;

  // The run's rows and the comparison's figures, one per row.
  void Imposta(const std::vector<TRigaPrevisione>& righe, const TRisultatoCaso& caso);

  int rowCount(const QModelIndex& genitore = {}) const override;
  int columnCount(const QModelIndex& genitore = {}) const override;
  QVariant data(const QModelIndex& indice, int ruolo) const override;
  QVariant headerData(int sezione, Qt::Orientation orientamento, int ruolo) const override;

 private:
  std::vector<TRigaPrevisione> Righe;
  TRisultatoCaso Caso;
};
