#include "views/griglia.h"

#include <QFontMetrics>
#include <QHeaderView>
#include <QTableWidget>

namespace {

// Windows colour values are $00BBGGRR.
QColor ColoreWindows(unsigned valore) {
  return QColor(valore & 0xFF, (valore >> 8) & 0xFF, (valore >> 16) & 0xFF);
}

struct TColonna {
  const char* Titolo;
  int Larghezza;
  unsigned Sfondo;
  QColor Testo;
};

const TColonna kColonne[kColonneGriglia] = {
    {"Ruote", 46, 0xDEEBEF, QColor(0, 0, 255)},
    {"Previsioni", 366, 0xDEEBEF, QColor(255, 255, 0)},
    {"Freq.", 48, 0xDEEBEF, QColor(0, 128, 0)},
    {"Rit.Att.", 48, 0xDEEBEB, QColor(255, 0, 0)},
    {"Rit.Sto.", 48, 0xDEEBEF, QColor(0, 128, 128)},
};

// The widths were made for an 8-point Tahoma; with today's larger fonts a column is
// widened to fit "BA CA " and the bold titles, never narrowed.
int Larghezza(const QTableWidget& griglia, int colonna) {
  const QFontMetrics testo(griglia.font());
  int serve = colonna == 0 ? testo.horizontalAdvance(QStringLiteral("BA CA ")) + 12 : 0;
  QFont titoli = griglia.font();
  titoli.setPixelSize(11);
  titoli.setBold(true);
  serve = qMax(serve, QFontMetrics(titoli).horizontalAdvance(QString::fromUtf8(kColonne[colonna].Titolo)) + 10);
  return qMax(kColonne[colonna].Larghezza, serve);
}

QTableWidgetItem* Cella(QTableWidget& griglia, int riga, int colonna) {
  QTableWidgetItem* item = griglia.item(riga - 1, colonna);
  if (item) return item;
  item = new QTableWidgetItem();
  item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
  item->setTextAlignment(Qt::AlignCenter);
  if (colonna == 0) item->setBackground(ColoreWindows(kColonne[0].Sfondo));
  griglia.setItem(riga - 1, colonna, item);
  return item;
}

void ImpostaRighe(QTableWidget& griglia, int righe) {
  const int prima = griglia.rowCount();
  griglia.setRowCount(righe - 1);
  for (int r = prima + 1; r <= righe - 1; ++r) {
    for (int c = 0; c < kColonneGriglia; ++c) Cella(griglia, r, c);
  }
}

}  // namespace

void ImpostaGriglia(QTableWidget& griglia) {
  griglia.setColumnCount(kColonneGriglia);
  QFont titoli = griglia.font();
  titoli.setPixelSize(11);
  titoli.setBold(true);
  for (int c = 0; c < kColonneGriglia; ++c) {
    auto* titolo = new QTableWidgetItem(QString::fromUtf8(kColonne[c].Titolo));
    titolo->setBackground(ColoreWindows(kColonne[c].Sfondo));
    titolo->setForeground(kColonne[c].Testo);
    titolo->setFont(titoli);
    griglia.setHorizontalHeaderItem(c, titolo);
    griglia.setColumnWidth(c, Larghezza(griglia, c));
  }
  griglia.verticalHeader()->setVisible(false);
  griglia.verticalHeader()->setDefaultSectionSize(kAltezzaRigaGriglia);
  griglia.verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  griglia.horizontalHeader()->setSectionsClickable(true);
  griglia.horizontalHeader()->setHighlightSections(false);
  griglia.horizontalHeader()->setStretchLastSection(false);
  griglia.horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
  griglia.setEditTriggers(QAbstractItemView::NoEditTriggers);
  griglia.setSelectionBehavior(QAbstractItemView::SelectRows);
  griglia.setSelectionMode(QAbstractItemView::SingleSelection);
  griglia.setWordWrap(false);
  griglia.setTextElideMode(Qt::ElideRight);
  ImpostaRighe(griglia, kRigheGrigliaVuota);
}

void AzzeraGriglia(QTableWidget& griglia) {
  griglia.clearSelection();
  griglia.setCurrentCell(-1, -1);
  griglia.setRowCount(0);
  ImpostaRighe(griglia, kRigheGrigliaVuota);
  griglia.scrollToTop();
}

int RigheGriglia(const QTableWidget& griglia) { return griglia.rowCount() + 1; }

void ScriviRigaGriglia(QTableWidget& griglia, int riga, const TCelleGriglia& celle) {
  if (riga + 1 > RigheGriglia(griglia)) ImpostaRighe(griglia, riga + 1);
  for (int c = 0; c < kColonneGriglia; ++c) {
    Cella(griglia, riga, c)->setText(QString::fromStdString(celle[c]));
  }
}

TCelleGriglia LeggiRigaGriglia(const QTableWidget& griglia, int riga) {
  TCelleGriglia celle;
  for (int c = 0; c < kColonneGriglia; ++c) {
    const QTableWidgetItem* item = griglia.item(riga - 1, c);
    if (item) celle[c] = item->text().toStdString();
  }
  return celle;
}

std::vector<TCelleGriglia> LeggiRigheGriglia(const QTableWidget& griglia) {
  std::vector<TCelleGriglia> righe;
  for (int r = 1; r < RigheGriglia(griglia); ++r) righe.push_back(LeggiRigaGriglia(griglia, r));
  return righe;
}

void ScriviRigheGriglia(QTableWidget& griglia, const std::vector<TCelleGriglia>& righe) {
  for (size_t i = 0; i < righe.size(); ++i) {
    for (int c = 0; c < kColonneGriglia; ++c) {
      Cella(griglia, static_cast<int>(i) + 1, c)->setText(QString::fromStdString(righe[i][c]));
    }
  }
}
