#include "views/cerchio.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>

namespace {
// Windows colour constants as the circle was designed with them.
const QColor kAcqua(0, 255, 255);
const QColor kBlu(0, 0, 255);
const QColor kArgento(192, 192, 192);
const QColor kVerde(0, 128, 0);
const QColor kRosso(255, 0, 0);
const QColor kGiallo(255, 255, 0);
const QColor kBluScuro(0, 0, 128);

// Integer canvas coordinates name pixels; with antialiasing a one-pixel line is crisp
// only through the pixel centres.
QPointF Centro(const TPunto& p) { return QPointF(p.X + 0.5, p.Y + 0.5); }
}  // namespace

TTela::TTela(QWidget* parent) : QWidget(parent) {
  setAttribute(Qt::WA_OpaquePaintEvent, false);
}

void TTela::paintEvent(QPaintEvent*) {
  if (!OnPaint) return;
  QPainter canvas(this);
  canvas.setRenderHint(QPainter::Antialiasing);
  canvas.setRenderHint(QPainter::TextAntialiasing);
  OnPaint(canvas);
}

TCorniceCerchio::TCorniceCerchio(int lato, QWidget* parent)
    : QFrame(parent), Lato(lato), Superficie(new TTela(this)) {
  setFrameShape(QFrame::StyledPanel);
  setFrameShadow(QFrame::Sunken);
  setMinimumSize(kLatoMinimo + 2, kLatoMinimo + 2);
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
  Superficie->setGeometry(1, 1, Lato, Lato);
}

QSize TCorniceCerchio::sizeHint() const { return QSize(Lato + 2, Lato + 2); }
QSize TCorniceCerchio::minimumSizeHint() const { return minimumSize(); }

void TCorniceCerchio::resizeEvent(QResizeEvent* evento) {
  QFrame::resizeEvent(evento);
  // The height comes from the page; the width follows it, so the circle grows with the
  // window. Changing the width cannot change the height: no loop.
  if (width() != height()) setFixedWidth(qMax(kLatoMinimo + 2, height()));
  const int lato = qMax(1, qMin(width(), height()) - 2);
  Superficie->setGeometry((width() - lato) / 2, (height() - lato) / 2, lato, lato);
}

void DrawHand(QPainter& canvas, const TGeometriaCerchio& g, int centroX, int centroY, int raggio,
              int raggioIndietro, double angolo, uint8_t numero) {
  const TLancetta l =
      GeometriaDrawHand(g, centroX, centroY, raggio, raggioIndietro, angolo, numero);
  canvas.drawLine(Centro(l.Da), Centro(l.A));
  if (!l.ConEtichetta) return;
  const QString testo = QString::number(numero);
  const QFontMetrics fm(canvas.font());
  const QRect box(l.Etichetta.X, l.Etichetta.Y, fm.horizontalAdvance(testo) + 1, fm.height());
  canvas.fillRect(box, canvas.brush());
  const QPen penna = canvas.pen();
  canvas.setPen(l.Rossa ? kRosso : kVerde);
  canvas.drawText(box, Qt::AlignLeft | Qt::AlignTop, testo);
  canvas.setPen(penna);
}

void DisegnaCerchio(QPainter& canvas, const TGeometriaCerchio& g, const TPuntiFigura& figura) {
  canvas.setBrush(kAcqua);
  canvas.setPen(QPen(kBlu, 1));
  const double r = (g.CerchioDestra() - g.CerchioSinistra()) / 2.0;
  canvas.drawEllipse(QPointF(g.Xc() + 0.5, g.Yc() + 0.5), r, r);

  canvas.setBrush(kArgento);
  canvas.setPen(QPen(kVerde, 1));
  for (int n = 1; n <= 90; ++n) {
    const bool quinto = n % 5 == 0;
    const int t = quinto ? g.TaccaCinque() : g.TaccaUno();
    const int rl = g.RaggioEtichette();
    DrawHand(canvas, g, g.Xc(), g.Yc(), rl - g.Interno(), -(rl - t), AngoloNumero(n),
             quinto ? static_cast<uint8_t>(n) : 0);
  }
  canvas.setPen(QPen(Qt::black, 1));

  if (figura[0].X <= 0) return;
  QPainterPath linea;
  bool primo = true;
  for (const TPunto& p : figura) {
    if (p.X <= 0) continue;
    if (primo) {
      linea.moveTo(Centro(p));
      primo = false;
    } else {
      linea.lineTo(Centro(p));
    }
  }
  canvas.setBrush(Qt::NoBrush);
  // Yellow alone is lost on the aqua disc: a navy outline under it makes it readable.
  canvas.setPen(QPen(kBluScuro, 4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  canvas.drawPath(linea);
  canvas.setPen(QPen(kGiallo, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  canvas.drawPath(linea);
  canvas.setPen(QPen(Qt::black, 1));
}
