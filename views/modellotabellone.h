// The "Tabellone" of "Ritardi e frequenze": the 90 numbers (rows) against the wheels'
// delays (columns).
#pragma once

#include <memory>
#include <vector>

#include <QAbstractTableModel>

#include "elaboration/ritardifrequenze.h"

class TModelloTabellone : public QAbstractTableModel {
  Q_OBJECT
 public:
  explicit TModelloTabellone(QObject* genitore = nullptr);

  void Imposta(std::shared_ptr<const TRitardiFrequenze> tabella, const std::vector<int>& ruote);
  void Svuota();

  int rowCount(const QModelIndex& genitore = QModelIndex()) const override;
  int columnCount(const QModelIndex& genitore = QModelIndex()) const override;
  QVariant data(const QModelIndex& indice, int ruolo = Qt::DisplayRole) const override;
  QVariant headerData(int sezione, Qt::Orientation orientamento,
                      int ruolo = Qt::DisplayRole) const override;

  // The row and column of a cell as a table row of the core, for its sentence.
  TRigaRitardo Riga(int riga, int colonna) const;
  const std::vector<int>& Ruote() const { return Colonne; }

 private:
  std::shared_ptr<const TRitardiFrequenze> Tabella;
  std::vector<int> Colonne;
};
