/*
 * Switches a tool bar between text beside and text under its icons according to its width. The
 * natural width for each style is measured at construction and again after any font or style
 * change, and every resize compares the bar's width with the wider of the two.
 */
#include "views/barraadattiva.h"

#include <QEvent>
#include <QToolBar>

TBarraAdattiva::TBarraAdattiva(QToolBar* barra) : QObject(barra), Barra(barra) {
  Misura();
  barra->installEventFilter(this);
}

// Measures by setting each style in turn and reading sizeHint, then restores the style the bar
// had, so measuring does not change what is shown.
void TBarraAdattiva::Misura() {
  const Qt::ToolButtonStyle stile = Barra->toolButtonStyle();
  Barra->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  Affiancata = Barra->sizeHint().width();
  Barra->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
  Compatta = Barra->sizeHint().width();
  Barra->setToolButtonStyle(stile);
}

// The style changes only when it has to, because setting it makes the bar lay itself out again.
void TBarraAdattiva::Adatta() {
  const Qt::ToolButtonStyle stile = Barra->width() >= Affiancata ? Qt::ToolButtonTextBesideIcon
                                                                 : Qt::ToolButtonTextUnderIcon;
  if (Barra->toolButtonStyle() != stile) Barra->setToolButtonStyle(stile);
}

bool TBarraAdattiva::eventFilter(QObject* oggetto, QEvent* evento) {
  if (oggetto == Barra) {
    switch (evento->type()) {
      case QEvent::FontChange:
      case QEvent::StyleChange:
        Misura();
        Adatta();
        break;
      case QEvent::Resize:
        Adatta();
        break;
      default:
        break;
    }
  }
  return QObject::eventFilter(oggetto, evento);
}
