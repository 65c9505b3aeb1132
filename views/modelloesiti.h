// The grid of "Verifica Uscite Previsione": the recorded wins read so far, one row each,
// above a minimum of empty rows. Rows reach the table in batches as they are read.
#pragma once

#include <deque>
#include <vector>

#include <QAbstractTableModel>

#include "elaboration/elaborazione.h"
#include "elaboration/lettoreesiti.h"

inline constexpr int kRigheVerificaAperta = 14;   // data rows of the emptied grid (RowCount 15)
inline constexpr int kRigheVerificaBlocco = 13;   // after a choice of wheel (RowCount 14)

// The grid of the viewer: the listed records, and at least a minimum of empty rows. Rows
// beyond the first thousand reach the table as it scrolls (fetchMore).
inline constexpr int kRigheEsposteSubito = 1000;

class TModelloEsiti : public QAbstractTableModel {
  Q_OBJECT
 public:
  using QAbstractTableModel::QAbstractTableModel;

  int rowCount(const QModelIndex& genitore = {}) const override;
  int columnCount(const QModelIndex& genitore = {}) const override;
  QVariant data(const QModelIndex& indice, int ruolo) const override;
  QVariant headerData(int sezione, Qt::Orientation orientamento, int ruolo) const override;
  bool canFetchMore(const QModelIndex& genitore) const override;
  void fetchMore(const QModelIndex& genitore) override;

  // Every row emptied; `righeMinime` empty rows are shown until more are listed.
  void Azzera(int righeMinime);
  // Appends listed records; the grid grows one row per record beyond the minimum.
  void Aggiungi(const std::vector<TEsito>& esiti);
  int RigheLette() const { return static_cast<int>(Esiti.size()); }
  // The rows of the grid as printed: every record read, at least the minimum.
  int RigheGriglia() const;
  // The text of a cell, empty for an empty row.
  QString Testo(int riga, int colonna) const;

 private:
  // A deque: appending millions of records never moves the ones already there.
  void Esponi(int esposte);

  std::deque<TEsito> Esiti;
  int Esposte = 0;  // records the table has been told of
  int RigheMinime = kRigheVerificaAperta;
};
