// A window as a player with a small screen meets it: the tests run on the offscreen
// screen, 800 x 600, and every window must fit it whole with the frame a window manager
// adds, its controls inside it.
#pragma once

#include <QByteArray>
#include <QGuiApplication>
#include <QScreen>
#include <QString>
#include <QStringList>
#include <QWidget>

#include "views/schermo.h"

inline constexpr QSize kSchermoPiccolo(800, 600);

// Called before the application is made: the offscreen screen becomes 800 x 600.
inline void UsaSchermoPiccolo() {
  const QByteArray piattaforma = qgetenv("QT_QPA_PLATFORM");
  if (piattaforma.isEmpty() || piattaforma == "offscreen")
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" QUINTARIA_SCHERMO_PICCOLO);
}

// What does not fit, empty when the window fits.
inline QString FuoriSchermo(const QWidget& w) {
  QStringList problemi;
  const QScreen* schermo = w.screen() ? w.screen() : QGuiApplication::primaryScreen();
  const QSize libero = schermo->availableGeometry().size();
  if (libero.width() > kSchermoPiccolo.width() || libero.height() > kSchermoPiccolo.height())
    problemi << QStringLiteral("schermo di prova più grande di 800 x 600");
  const QSize cornice(kCorniceOrizzontale, kCorniceVerticale);
  auto controlla = [&](const char* cosa, QSize s) {
    s += cornice;
    if (s.width() > libero.width() || s.height() > libero.height())
      problemi << QStringLiteral("%1 %2 x %3 con la cornice").arg(QLatin1String(cosa)).arg(s.width()).arg(s.height());
  };
  controlla("finestra", w.size());
  controlla("minimo", w.minimumSize());
  controlla("minimo del layout", w.minimumSizeHint());
  return problemi.join(QStringLiteral("; "));
}

// True when `controllo` is shown and lies whole inside its window.
inline bool DentroLaFinestra(const QWidget* controllo) {
  const QWidget* w = controllo->window();
  const QRect r(controllo->mapTo(w, QPoint()), controllo->size());
  return controllo->isVisible() && w->rect().contains(r);
}
