/*
 * Paints each tool bar glyph with QPainter at run time on a transparent 32-pixel square and wraps
 * it as an icon. Comando adds such an icon to a tool bar as a new action, and Etichetta makes
 * plain or bold labels. Disegna has one case per TIcona value, all in the same 32 by 32 coordinate
 * space. Each glyph starts with no pen, so shapes are filled without an outline unless the case
 * sets a pen. Every call paints on a fresh pixmap and painter, so no pen or brush carries over
 * from one glyph to the next.
 */
#include "views/icone.h"

#include <QAction>
#include <QLabel>
#include <QToolBar>

#include <QPainter>
#include <QPixmap>

namespace {

constexpr int kLato = 32;  // drawn at 32 px, scaled down by the tool bars

// A triangle spanning y 7 to 25 with its tip at mid-height 16. Pointing right, the tip is at x1;
// pointing left, it is at x0. Triangolo(true, 9, 26) gives (9,7), (26,16), (9,25).
QPolygonF Triangolo(bool destra, double x0, double x1) {
  return destra ? QPolygonF({QPointF(x0, 7), QPointF(x1, 16), QPointF(x0, 25)})
                : QPolygonF({QPointF(x1, 7), QPointF(x0, 16), QPointF(x1, 25)});
}

// Coordinates are pixels in the 32 by 32 square, with the origin at the top left.
void Disegna(QPainter& p, TIcona icona) {
  const QColor blu(0x1f, 0x4e, 0x9c), verde(0x2e, 0x8b, 0x3a), rosso(0xc6, 0x28, 0x28);
  const QColor grigio(0x55, 0x5b, 0x66), oro(0xe0, 0xa8, 0x00);
  p.setPen(Qt::NoPen);
  switch (icona) {
    case TIcona::Esegui:
      p.setBrush(verde);
      p.drawPolygon(Triangolo(true, 9, 26));
      break;
    case TIcona::Interrompi:
      p.setBrush(rosso);
      p.drawRoundedRect(QRectF(8, 8, 16, 16), 3, 3);
      break;
    case TIcona::Dettagli:
      p.setBrush(blu);
      for (int i = 0; i < 4; ++i) {
        p.drawRect(QRectF(6, 7 + i * 5, 4, 3));
        p.drawRect(QRectF(12, 7 + i * 5, 14, 3));
      }
      break;
    case TIcona::Grafici:
      // The three bars share the baseline y 26 and differ only in their tops: 16, 8 and 12.
      p.setBrush(blu);
      p.drawRect(QRectF(6, 16, 5, 10));
      p.setBrush(verde);
      p.drawRect(QRectF(13, 8, 5, 18));
      p.setBrush(oro);
      p.drawRect(QRectF(20, 12, 5, 14));
      break;
    case TIcona::Cerchio:
      p.setBrush(QColor(0, 220, 230));
      // The brush stays set when the pen changes, so the triangle below is filled cyan and
      // outlined in gold.
      p.setPen(QPen(blu, 2));
      p.drawEllipse(QRectF(5, 5, 22, 22));
      p.setPen(QPen(oro, 2.5));
      p.drawPolygon(QPolygonF({QPointF(16, 6), QPointF(25, 20), QPointF(8, 21)}));
      break;
    case TIcona::Sistema:
      p.setBrush(blu);
      // A 3 by 3 grid of 6-pixel squares at a 7-pixel pitch, covering 6 to 26 on each axis.
      for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) p.drawRoundedRect(QRectF(6 + c * 7, 6 + r * 7, 6, 6), 1.5, 1.5);
      break;
    case TIcona::Stampa:
      p.setBrush(grigio);
      p.drawRoundedRect(QRectF(5, 13, 22, 10), 2, 2);
      p.setBrush(Qt::white);
      p.setPen(QPen(grigio, 1.5));
      p.drawRect(QRectF(10, 6, 12, 8));
      p.drawRect(QRectF(10, 19, 12, 8));
      break;
    case TIcona::Help:
    case TIcona::Informazioni: {
      // Help and Informazioni share the disc and the white letter and differ only in colour and
      // letter.
      p.setBrush(icona == TIcona::Help ? verde : blu);
      p.drawEllipse(QRectF(4, 4, 24, 24));
      QFont f = p.font();
      f.setBold(true);
      f.setPixelSize(18);
      p.setFont(f);
      p.setPen(Qt::white);
      p.drawText(QRectF(4, 4, 24, 24), Qt::AlignCenter,
                 icona == TIcona::Help ? QStringLiteral("?") : QStringLiteral("i"));
      break;
    }
    case TIcona::Esci:
      p.setPen(QPen(grigio, 2.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
      p.drawPolyline(QPolygonF({QPointF(14, 6), QPointF(6, 6), QPointF(6, 26), QPointF(14, 26)}));
      p.setPen(QPen(rosso, 2.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
      p.drawLine(QPointF(12, 16), QPointF(27, 16));
      p.drawPolyline(QPolygonF({QPointF(22, 11), QPointF(27, 16), QPointF(22, 21)}));
      break;
    case TIcona::Impostazioni: {
      p.setBrush(grigio);
      for (int i = 0; i < 8; ++i) {
        // Each tooth is drawn upright above the centre and then rotated about (16,16). Save and
        // restore undo each rotation, so the angles do not add up; eight teeth at 45 degrees make
        // a full turn.
        p.save();
        p.translate(16, 16);
        p.rotate(i * 45);
        p.drawRect(QRectF(-2.5, -13, 5, 6));
        p.restore();
      }
      // The body covers the inner ends of the teeth, and the white disc on top makes the hole.
      p.drawEllipse(QRectF(7, 7, 18, 18));
      p.setBrush(Qt::white);
      p.drawEllipse(QRectF(12, 12, 8, 8));
      break;
    }
    case TIcona::MetodoLibero:
      p.setPen(QPen(grigio, 2));
      p.setBrush(Qt::NoBrush);
      p.drawEllipse(QRectF(8, 8, 16, 16));
      break;
    case TIcona::MetodoScelto:
      p.setPen(QPen(verde, 2));
      p.setBrush(verde);
      p.drawEllipse(QRectF(8, 8, 16, 16));
      p.setPen(QPen(Qt::white, 2.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
      p.drawPolyline(QPolygonF({QPointF(11.5, 16), QPointF(15, 19.5), QPointF(21, 12.5)}));
      break;
    case TIcona::Inizio:
      p.setBrush(blu);
      // A bar from x 7 to 10, then a left-pointing triangle with its tip at x 11.
      p.drawRect(QRectF(7, 7, 3, 18));
      p.drawPolygon(Triangolo(false, 11, 25));
      break;
    case TIcona::Precedente:
      p.setBrush(blu);
      p.drawPolygon(Triangolo(false, 9, 23));
      break;
    case TIcona::Successivo:
      p.setBrush(blu);
      p.drawPolygon(Triangolo(true, 9, 23));
      break;
    case TIcona::Fine:
      p.setBrush(blu);
      // The mirror of Inizio: the tip is at x 21 and the bar runs from 22 to 25.
      p.drawPolygon(Triangolo(true, 7, 21));
      p.drawRect(QRectF(22, 7, 3, 18));
      break;
    case TIcona::Nuovo:
      p.setBrush(verde);
      p.drawRect(QRectF(14, 6, 4, 20));
      p.drawRect(QRectF(6, 14, 20, 4));
      break;
    case TIcona::Elimina:
      p.setBrush(rosso);
      p.drawRect(QRectF(6, 14, 20, 4));
      break;
    case TIcona::Modifica:
      p.setPen(QPen(oro, 5, Qt::SolidLine, Qt::FlatCap));
      p.drawLine(QPointF(9, 23), QPointF(23, 9));
      p.setPen(QPen(grigio, 2));
      p.drawLine(QPointF(6, 26), QPointF(9, 23));
      break;
    case TIcona::Conferma:
      p.setPen(QPen(verde, 3.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
      p.drawPolyline(QPolygonF({QPointF(7, 17), QPointF(13, 23), QPointF(25, 9)}));
      break;
    case TIcona::Annulla:
      p.setPen(QPen(rosso, 3.5, Qt::SolidLine, Qt::RoundCap));
      p.drawLine(QPointF(9, 9), QPointF(23, 23));
      p.drawLine(QPointF(23, 9), QPointF(9, 23));
      break;
    case TIcona::Ricarica:
      p.setPen(QPen(blu, 3, Qt::SolidLine, Qt::RoundCap));
      p.setBrush(Qt::NoBrush);
      // Angles are in sixteenths of a degree. The arc starts at 60 degrees and runs 280, leaving
      // an 80-degree gap on the right, from 340 to 60 degrees.
      p.drawArc(QRectF(7, 7, 18, 18), 60 * 16, 280 * 16);
      p.setPen(Qt::NoPen);
      p.setBrush(blu);
      p.drawPolygon(QPolygonF({QPointF(19, 3), QPointF(26, 8), QPointF(18, 12)}));
      break;
    case TIcona::Incolla:
      p.setBrush(oro);
      p.drawRoundedRect(QRectF(7, 6, 18, 22), 2, 2);
      p.setBrush(Qt::white);
      p.drawRect(QRectF(10, 11, 12, 14));
      p.setBrush(grigio);
      p.drawRect(QRectF(12, 4, 8, 4));
      break;
  }
}

}  // namespace

QIcon Icona(TIcona icona) {
  QPixmap immagine(kLato, kLato);
  immagine.fill(Qt::transparent);
  QPainter p(&immagine);
  // Keeps diagonal and curved edges smooth when tool bars scale the 32-pixel image down.
  p.setRenderHint(QPainter::Antialiasing);
  Disegna(p, icona);
  // The painter must end before the pixmap is wrapped in the icon.
  p.end();
  return QIcon(immagine);
}

QAction* Comando(QToolBar* barra, const QString& testo, const QString& suggerimento, TIcona icona) {
  // The tool bar owns the new action, and the icon is painted afresh on every call.
  QAction* a = barra->addAction(Icona(icona), testo);
  a->setToolTip(suggerimento);
  // The status tip is set explicitly empty, so hovering writes nothing in a status bar.
  a->setStatusTip(QString());
  return a;
}

QLabel* Etichetta(const QString& testo, QWidget* genitore, bool grassetto) {
  // When genitore is given, it owns the label and deletes it with itself.
  auto* l = new QLabel(testo, genitore);
  if (grassetto) {
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
  }
  return l;
}
