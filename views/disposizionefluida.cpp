/*
 * Places items left to right and starts a new row when the next item would pass the right edge of
 * the area inside the margins. A single routine, Disponi, both measures and places: heightForWidth
 * calls it without applying anything, and setGeometry calls it to move the items, so the reported
 * height always matches the placement. Hidden widgets take no room. A widget whose "separatore"
 * property is true is kept on the same row as the item after it, and is given an empty rectangle
 * when it would start a row. The layout owns its items and deletes them when it is destroyed.
 */
#include "views/disposizionefluida.h"

#include <QWidget>

TDisposizioneFluida::TDisposizioneFluida(QWidget* genitore, int spazioX, int spazioY)
    : QLayout(genitore), SpazioX(spazioX), SpazioY(spazioY) {}

// takeAt(0) returns nullptr once the list is empty, which ends the loop after every item has been
// deleted.
TDisposizioneFluida::~TDisposizioneFluida() {
  while (QLayoutItem* item = takeAt(0)) delete item;
}

void TDisposizioneFluida::addItem(QLayoutItem* item) { Elementi.append(item); }
int TDisposizioneFluida::count() const { return static_cast<int>(Elementi.size()); }
QLayoutItem* TDisposizioneFluida::itemAt(int indice) const {
  // An index outside the list returns nullptr, as QLayout expects when it walks the items.
  return indice >= 0 && indice < Elementi.size() ? Elementi.at(indice) : nullptr;
}
QLayoutItem* TDisposizioneFluida::takeAt(int indice) {
  return indice >= 0 && indice < Elementi.size() ? Elementi.takeAt(indice) : nullptr;
}
// The layout never asks for extra space in either direction; items keep their size hints.
Qt::Orientations TDisposizioneFluida::expandingDirections() const { return {}; }
bool TDisposizioneFluida::hasHeightForWidth() const { return true; }
// Runs the placement on a zero-height rectangle of the given width without applying it, so the row
// count comes from the same rules setGeometry uses.
int TDisposizioneFluida::heightForWidth(int larghezza) const {
  return Disponi(QRect(0, 0, larghezza, 0), false);
}

QSize TDisposizioneFluida::minimumSize() const {
  QSize s;
  // The widest and tallest minimum of any one item, which is one item per row; heightForWidth
  // gives the real height.
  for (const QLayoutItem* item : Elementi) s = s.expandedTo(item->minimumSize());
  const QMargins m = contentsMargins();
  return s + QSize(m.left() + m.right(), m.top() + m.bottom());
}

QSize TDisposizioneFluida::sizeHint() const { return minimumSize(); }

void TDisposizioneFluida::setGeometry(const QRect& rettangolo) {
  QLayout::setGeometry(rettangolo);
  Disponi(rettangolo, true);
}

// Returns the height used, measured from the rectangle's top and including both margins. For
// example, with no margins, SpazioX 2 and three 40x20 items in width 100: items go at x 0 and 42,
// then 84+40 > 100 wraps the third to y 22, and the result is 22+20 = 42.
int TDisposizioneFluida::Disponi(const QRect& rettangolo, bool applica) const {
  const QMargins m = contentsMargins();
  const QRect area = rettangolo.adjusted(m.left(), m.top(), -m.right(), -m.bottom());
  int x = area.x();
  int y = area.y();
  int altezzaRiga = 0;
  for (int i = 0; i < Elementi.size(); ++i) {
    QLayoutItem* item = Elementi.at(i);
    // A hidden widget is skipped entirely and keeps its old geometry.
    if (item->widget() && item->widget()->isHidden()) continue;
    const QSize s = item->sizeHint();
    // A separator travels with the item after it and is dropped at the start of a row.
    const bool separatore = item->widget() && item->widget()->property("separatore").toBool();
    int larghezza = s.width();
    // The separator is measured together with the gap and the next item, so the pair wraps as one
    // instead of leaving the separator at a row's end.
    if (separatore && i + 1 < Elementi.size()) {
      larghezza += SpazioX + Elementi.at(i + 1)->sizeHint().width();
    }
    // The test on altezzaRiga stops the first item of a row from wrapping, so an item wider than
    // the area is still placed, overflowing it.
    if (x + larghezza > area.right() + 1 && altezzaRiga > 0) {
      x = area.x();
      y += altezzaRiga + SpazioY;
      altezzaRiga = 0;
    }
    if (separatore && x == area.x()) {
      if (applica) item->setGeometry(QRect());
      continue;
    }
    if (applica) item->setGeometry(QRect(QPoint(x, y), s));
    x += s.width() + SpazioX;
    altezzaRiga = qMax(altezzaRiga, s.height());
  }
  // area.y already includes the top margin, so only the bottom margin is added.
  return y + altezzaRiga - rettangolo.y() + m.bottom();
}
