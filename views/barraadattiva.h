// A tool bar that keeps every command in view at any width: its buttons show their text
// beside the icon while the bar is wide enough for that, and under the icon when it is
// not, so nothing falls into the bar's overflow menu. The texts themselves never change.
#pragma once

#include <QObject>

class QToolBar;

class TBarraAdattiva : public QObject {
 public:
  // Watches `barra`, which owns it.
  explicit TBarraAdattiva(QToolBar* barra);

  // The bar's width with the text under the icons: the narrowest the bar may be with
  // every command in view.
  int LarghezzaCompatta() const { return Compatta; }

 protected:
  bool eventFilter(QObject* oggetto, QEvent* evento) override;

 private:
  void Misura();
  void Adatta();

  QToolBar* Barra;
  int Affiancata = 0;  // with the text beside the icons
  int Compatta = 0;
};
