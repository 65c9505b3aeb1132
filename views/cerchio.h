// The canvas of the cyclometric circle and the drawing calls it is made of.
#pragma once

#include <functional>

#include <QFrame>
#include <QWidget>

#include "views/geometriacerchio.h"

class QPainter;

// A plain canvas: its owner paints it through OnPaint.
class TTela : public QWidget {
  Q_OBJECT
 public:
  explicit TTela(QWidget* parent = nullptr);
  std::function<void(QPainter&)> OnPaint;

 protected:
  void paintEvent(QPaintEvent* evento) override;
};

// The sunken frame of the circle: it stays square, as high as the space it is given, asks
// for `lato` + 2 and shrinks on a small screen down to kLatoMinimo + 2; its canvas stays
// square in the middle.
class TCorniceCerchio : public QFrame {
  Q_OBJECT
 public:
  TCorniceCerchio(int lato, QWidget* parent = nullptr);
  TTela* Tela() const { return Superficie; }
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  void resizeEvent(QResizeEvent* evento) override;

 private:
  static constexpr int kLatoMinimo = 120;  // the numbers around it still read
  int Lato;
  TTela* Superficie;
};

// One tick and, for a non-zero number, its label on silver; the pen is the caller's.
void DrawHand(QPainter& canvas, const TGeometriaCerchio& g, int centroX, int centroY, int raggio,
              int raggioIndietro, double angolo, uint8_t numero);

// The whole circle: aqua disc with blue outline, ticks and labels, then the figure as a
// yellow line two pixels wide when its first entry is set.
void DisegnaCerchio(QPainter& canvas, const TGeometriaCerchio& g, const TPuntiFigura& figura);
