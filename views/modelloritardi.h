// The "Numeri" and "Ambi" tables of "Ritardi e frequenze": a table model over the core's
// rows. Cell texts are made in data(); sorting compares the figures, not their texts.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <QAbstractTableModel>

#include "elaboration/ritardifrequenze.h"

class TModelloRitardi : public QAbstractTableModel {
  Q_OBJECT
 public:
  explicit TModelloRitardi(TElementi elementi, QObject* genitore = nullptr);

  // The table to show and the wheels it covers (those with draws). The rows start with
  // the longest delays, as a player reads them first.
  void Imposta(std::shared_ptr<const TRitardiFrequenze> tabella, const std::vector<int>& ruote);
  void Svuota();

  int rowCount(const QModelIndex& genitore = QModelIndex()) const override;
  int columnCount(const QModelIndex& genitore = QModelIndex()) const override;
  QVariant data(const QModelIndex& indice, int ruolo = Qt::DisplayRole) const override;
  QVariant headerData(int sezione, Qt::Orientation orientamento,
                      int ruolo = Qt::DisplayRole) const override;
  // A stable sort on the column's figure; the selection follows its rows.
  void sort(int colonna, Qt::SortOrder ordine = Qt::AscendingOrder) override;

  TElementi Elementi() const { return Tipo; }
  const TRigaRitardo& Riga(int riga) const { return Righe[static_cast<size_t>(riga)]; }
  // The plain sentence for a row: how rare its delay is by chance alone.
  QString Frase(int riga) const;
  // The titles and the rows in their current order, as the export and the print write
  // them.
  std::vector<std::string> Titoli() const;
  std::vector<std::vector<std::string>> Celle(TScrittura scrittura) const;

 private:
  double Chiave(const TRigaRitardo& riga, int colonna) const;

  TElementi Tipo;
  std::shared_ptr<const TRitardiFrequenze> Tabella;
  std::vector<int> Ruote;
  std::vector<TRigaRitardo> Righe;
};
