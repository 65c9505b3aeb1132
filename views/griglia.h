// The forecast grid: a table model over the session's rows and the look of its view. The
// cell texts are made here, in data(), and nowhere else in the windows.
// Data rows are numbered from 1, as the title row is row 0; the model shows the data rows
// only, so its row r is grid row r + 1.
#pragma once

#include <vector>

#include <QAbstractTableModel>

#include "elaboration/grigliaprevisioni.h"

class TSessione;
class QTableView;

inline constexpr int kAltezzaRigaGriglia = 20;

class TModelloGriglia : public QAbstractTableModel {
  Q_OBJECT
 public:
  // Shows the rows of `sessione`, which outlives it, and follows their changes.
  explicit TModelloGriglia(const TSessione& sessione, QObject* genitore = nullptr);

  int rowCount(const QModelIndex& genitore = QModelIndex()) const override;
  int columnCount(const QModelIndex& genitore = QModelIndex()) const override;
  QVariant data(const QModelIndex& indice, int ruolo = Qt::DisplayRole) const override;
  QVariant headerData(int sezione, Qt::Orientation orientamento,
                      int ruolo = Qt::DisplayRole) const override;
  Qt::ItemFlags flags(const QModelIndex& indice) const override;

  // Row count including the title row.
  int RigheGriglia() const { return Mostrate + 1; }
  const TRigaPrevisione& Riga(int riga) const;
  // The texts the grid shows in a row.
  TCelleGriglia Celle(int riga) const;
  // The rows as the grid shows them.
  std::vector<TCelleGriglia> CelleDati() const;
  // Rows (1-based) as text to paste elsewhere: cells trimmed and joined by tabs, one
  // line per row.
  QString TestoRighe(const QList<int>& righe) const;

 private:
  void RigaScritta(int riga);
  void RigheCambiate();
  const std::vector<TRigaPrevisione>& Righe() const;

  const TSessione& Sessione;
  // The rows the views have been told of: the session's rows change first, the model
  // tells the views after.
  int Mostrate = 0;
};

// Five read-only centred columns with their widths; whole-row selection.
void ImpostaGriglia(QTableView& griglia, TModelloGriglia& modello);
