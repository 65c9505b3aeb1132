/*
 * Backs the "Numeri" and "Ambi" tables with a Qt table model whose rows are the core's
 * TRigaRitardo entries, read against a shared TRitardiFrequenze that the model keeps alive.
 * Imposta swaps in a table and its wheels under a model reset and orders the rows by descending
 * delay; Svuota drops the rows and the table. data() builds cell texts on demand through
 * CelleRiga. sort() orders rows by the numbers from Chiave and moves persistent indexes, so
 * selections follow their rows. Titoli and Celle give the same titles and cells, in the current
 * order, for export and print.
 */
#include "views/modelloritardi.h"

#include <algorithm>
#include <numeric>

namespace {
constexpr int kColonnaRitardo = 2;
constexpr int kColonnaUltima = 5;
}  // namespace

// The object name differs by kind, so the two instances can be told apart by name.
TModelloRitardi::TModelloRitardi(TElementi elementi, QObject* genitore)
    : QAbstractTableModel(genitore), Tipo(elementi) {
  setObjectName(elementi == TElementi::Numeri ? QStringLiteral("ModelloNumeri")
                                              : QStringLiteral("ModelloAmbi"));
}

void TModelloRitardi::Imposta(std::shared_ptr<const TRitardiFrequenze> tabella,
                              const std::vector<int>& ruote) {
  beginResetModel();
  Tabella = std::move(tabella);
  Ruote = ruote;
  // The table is stored before the rows are built, and every later read of a row's Dati goes
  // through this same Tabella.
  Righe = Tipo == TElementi::Numeri ? RigheNumeri(*Tabella, Ruote) : RigheAmbi(*Tabella, Ruote);
  // A stable sort keeps the built order among equal delays: two numbers both delayed 40 stay as
  // RigheNumeri or RigheAmbi listed them.
  std::stable_sort(Righe.begin(), Righe.end(), [](const TRigaRitardo& a, const TRigaRitardo& b) {
    return a.Dati->Ritardo > b.Dati->Ritardo;
  });
  endResetModel();
}

void TModelloRitardi::Svuota() {
  beginResetModel();
  Righe.clear();
  Tabella.reset();
  endResetModel();
}

int TModelloRitardi::rowCount(const QModelIndex& genitore) const {
  return genitore.isValid() ? 0 : static_cast<int>(Righe.size());
}

int TModelloRitardi::columnCount(const QModelIndex& genitore) const {
  if (genitore.isValid()) return 0;
  return static_cast<int>(Tipo == TElementi::Numeri ? kTitoliNumeri.size() : kTitoliAmbi.size());
}

QVariant TModelloRitardi::data(const QModelIndex& indice, int ruolo) const {
  // An index outside the current counts gets no data, rather than reading past Righe.
  if (!indice.isValid() || indice.row() >= rowCount() || indice.column() >= columnCount()) return {};
  const TRigaRitardo& riga = Righe[static_cast<size_t>(indice.row())];
  switch (ruolo) {
    case Qt::DisplayRole:
      // The whole row's cells are built on each call and only the asked column is kept.
      return QString::fromStdString(CelleRiga(*Tabella, riga, TScrittura::Italiana)[static_cast<size_t>(indice.column())]);
    case Qt::TextAlignmentRole:
      return indice.column() == 0 ? int(Qt::AlignLeft | Qt::AlignVCenter)
                                  : int(Qt::AlignRight | Qt::AlignVCenter);
    case Qt::ToolTipRole:
      return Frase(indice.row());
    default:
      return {};
  }
}

QVariant TModelloRitardi::headerData(int sezione, Qt::Orientation orientamento, int ruolo) const {
  // Only horizontal titles, for display and tooltip, are served here; the tooltip keeps the full
  // title while the display may be shortened.
  if (orientamento != Qt::Horizontal || sezione < 0 || sezione >= columnCount() ||
      (ruolo != Qt::DisplayRole && ruolo != Qt::ToolTipRole))
    return QAbstractTableModel::headerData(sezione, orientamento, ruolo);
  const QString titolo = QString::fromUtf8(Titoli()[static_cast<size_t>(sezione)]);
  // The table must fit an 800-pixel screen: the longest title is shortened on screen only.
  if (ruolo == Qt::DisplayRole && titolo == QStringLiteral("Frequenza attesa"))
    return QStringLiteral("Freq. attesa");
  return titolo;
}

double TModelloRitardi::Chiave(const TRigaRitardo& riga, int colonna) const {
  const TRitardoFrequenza& e = *riga.Dati;
  switch (colonna) {
    case 0: return riga.Ruota;
    // Both numbers are packed as Primo*100+Secondo: 5 and 17 give 517. Because lotto numbers stay
    // below 100, this orders by the first number and then the second.
    case 1: return riga.Primo * 100 + riga.Secondo;
    case kColonnaRitardo: return e.Ritardo;
    case 3: return e.RitardoMassimo;
    case 4: return e.Frequenza;
    case kColonnaUltima: return e.Ultima;
    default: break;
  }
  // "Frequenza attesa" for numbers; the probability, which falls as the delay grows.
  if (Tipo == TElementi::Numeri && colonna == 6)
    return FrequenzaAttesa(Tipo, Tabella->Ruote[riga.Ruota].EstrazioniDal);
  return ProbabilitaRitardo(Tipo, e.Ritardo);
}

void TModelloRitardi::sort(int colonna, Qt::SortOrder ordine) {
  // An invalid column or an empty table does nothing and emits no layout signals.
  if (colonna < 0 || colonna >= columnCount() || Righe.empty()) return;
  emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
  // An index permutation is sorted rather than the rows themselves, so nuovoPosto can map each old
  // row to its new place. Persistent indexes are moved between layoutAboutToBeChanged and
  // layoutChanged.
  std::vector<int> posti(Righe.size());
  std::iota(posti.begin(), posti.end(), 0);
  std::stable_sort(posti.begin(), posti.end(), [&](int a, int b) {
    const double x = Chiave(Righe[static_cast<size_t>(a)], colonna);
    const double y = Chiave(Righe[static_cast<size_t>(b)], colonna);
    // A descending sort flips the comparison instead of reversing the result, so ties keep their
    // prior order in both directions.
    return ordine == Qt::AscendingOrder ? x < y : x > y;
  });
  std::vector<TRigaRitardo> ordinate;
  ordinate.reserve(Righe.size());
  std::vector<int> nuovoPosto(Righe.size());
  for (size_t i = 0; i < posti.size(); ++i) {
    ordinate.push_back(Righe[static_cast<size_t>(posti[i])]);
    nuovoPosto[static_cast<size_t>(posti[i])] = static_cast<int>(i);
  }
  Righe = std::move(ordinate);
  // The persistent indexes still carry the old row numbers, which is exactly what nuovoPosto is
  // keyed on.
  const QModelIndexList prima = persistentIndexList();
  QModelIndexList dopo;
  for (const QModelIndex& i : prima)
    dopo.append(index(nuovoPosto[static_cast<size_t>(i.row())], i.column()));
  changePersistentIndexList(prima, dopo);
  emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

QString TModelloRitardi::Frase(int riga) const {
  // A row out of range gives an empty sentence.
  if (riga < 0 || riga >= rowCount()) return {};
  return QString::fromStdString(FraseRitardo(*Tabella, Ruote, Righe[static_cast<size_t>(riga)]));
}

std::vector<std::string> TModelloRitardi::Titoli() const {
  if (Tipo == TElementi::Numeri) return {kTitoliNumeri.begin(), kTitoliNumeri.end()};
  return {kTitoliAmbi.begin(), kTitoliAmbi.end()};
}

std::vector<std::vector<std::string>> TModelloRitardi::Celle(TScrittura scrittura) const {
  std::vector<std::vector<std::string>> celle;
  celle.reserve(Righe.size());
  // Unlike data(), which always writes TScrittura::Italiana, the caller picks the writing here.
  for (const TRigaRitardo& riga : Righe) celle.push_back(CelleRiga(*Tabella, riga, scrittura));
  return celle;
}
