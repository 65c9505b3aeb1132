/*
 * Sizes a window within the free area of its parent's screen, its own, or the primary one, leaving
 * room for the window manager's frame, and centres it there.
 */
#include "views/schermo.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace {

const QScreen* SchermoDi(const QWidget* finestra) {
  const QWidget* genitore = finestra->parentWidget();
  if (genitore && genitore->screen()) return genitore->screen();
  return finestra->screen() ? finestra->screen() : QGuiApplication::primaryScreen();
}

}  // namespace

QSize SpazioLibero(const QWidget* finestra) {
  const QScreen* schermo = SchermoDi(finestra);
  if (!schermo) return {QWIDGETSIZE_MAX, QWIDGETSIZE_MAX};
  return schermo->availableGeometry().size() - QSize(kCorniceOrizzontale, kCorniceVerticale);
}

void AdattaAlloSchermo(QWidget* finestra, QSize preferita) {
  // Example: 760x520 on an 800x600 screen with nothing reserved leaves 784x562 free, so the size
  // stays 760x520.
  finestra->resize(preferita.boundedTo(SpazioLibero(finestra)).expandedTo(finestra->minimumSize()));
  if (const QScreen* schermo = SchermoDi(finestra)) {
    QRect r(QPoint(), finestra->size() + QSize(kCorniceOrizzontale, kCorniceVerticale));
    r.moveCenter(schermo->availableGeometry().center());
    finestra->move(r.topLeft());
  }
}
