// Windows sized to the screen they open on: a small screen (800 x 600) holds every window
// whole, with the title bar and borders a window manager adds around it.
#pragma once

#include <QSize>

class QWidget;

// Title bar and borders a window manager usually adds around a window.
inline constexpr int kCorniceOrizzontale = 16;
inline constexpr int kCorniceVerticale = 38;

// The largest client size a framed window may take on the screen of `finestra` (the
// primary screen when it has none yet).
QSize SpazioLibero(const QWidget* finestra);

// Gives `finestra` the size `preferita`, cut to the free space of its screen but not below
// its minimum size, and centres it on that screen.
void AdattaAlloSchermo(QWidget* finestra, QSize preferita);
