// The table of "Confronto col caso": one row per block of the run, its own cells, then
// the three figures of chance.
#pragma once

#include <vector>

#include <QAbstractTableModel>

#include "elaboration/caso.h"
#include "elaboration/grigliaprevisioni.h"

// What "Caso medio", "Caso 95%" and "p" mean, for a player who is no statistician: the
// tooltips of their titles; the window's legend says it in one line.
inline constexpr const char* kSpiegazioniCaso[3] = {
    "La Freq. media della migliore previsione negli archivi estratti a caso: quanto vince "
    "il solo caso.",
    "La Freq. che 95 archivi estratti a caso su 100 non superano: oltre questa il caso "
    "arriva di rado.",
    "In quanti archivi estratti a caso, su 100, la migliore previsione ha vinto almeno "
    "quanto in questa elaborazione: più è piccolo, più il risultato è raro."};
inline constexpr const char* kLegendaCaso =
    "Caso medio: quanto vince il caso · Caso 95%: il caso lo supera 5 volte su 100 · p: "
    "archivi a caso con questa Freq. o più";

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
