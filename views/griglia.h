// The forecast grid: a table model over the rows as data and the look of its view. The
// cell texts are made here, in data(), and nowhere else in the windows.
// Data rows are numbered from 1, as the title row is row 0; the model holds the data rows
// only, so its row r is grid row r + 1.
#pragma once

#include <vector>

#include <QAbstractTableModel>

#include "elaboration/grigliaprevisioni.h"

class QTableView;

inline constexpr int kAltezzaRigaGriglia = 20;

class TModelloGriglia : public QAbstractTableModel {
  Q_OBJECT
 public:
  explicit TModelloGriglia(QObject* genitore = nullptr);

  int rowCount(const QModelIndex& genitore = QModelIndex()) const override;
  int columnCount(const QModelIndex& genitore = QModelIndex()) const override;
  QVariant data(const QModelIndex& indice, int ruolo = Qt::DisplayRole) const override;
  QVariant headerData(int sezione, Qt::Orientation orientamento,
                      int ruolo = Qt::DisplayRole) const override;
  Qt::ItemFlags flags(const QModelIndex& indice) const override;

  // Every data cell empty and the row count back to seven.
  void Azzera();
  // Row count including the title row.
  int RigheGriglia() const { return static_cast<int>(Righe.size()) + 1; }
  // Writes data row `riga` (1..), adding rows so that it is the last one when it is beyond.
  void ScriviRiga(int riga, const TRigaPrevisione& dati);
  const TRigaPrevisione& Riga(int riga) const { return Righe[static_cast<size_t>(riga - 1)]; }
  // The texts the grid shows in a row.
  TCelleGriglia Celle(int riga) const;
  // The data rows in their current order.
  const std::vector<TRigaPrevisione>& RigheDati() const { return Righe; }
  // The same rows as the grid shows them.
  std::vector<TCelleGriglia> CelleDati() const;
  // The title click: a stable descending sort of the rows on column 2, 3 or 4; false and
  // nothing changed for another column. Only the contents move.
  bool Ordina(int colonna);
  // Rows (1-based) as text to paste elsewhere: cells trimmed and joined by tabs, one
  // line per row.
  QString TestoRighe(const QList<int>& righe) const;

 private:
  std::vector<TRigaPrevisione> Righe;
};

// Five read-only centred columns with their widths; whole-row selection.
void ImpostaGriglia(QTableView& griglia, TModelloGriglia& modello);
