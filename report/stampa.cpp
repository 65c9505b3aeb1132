#include "report/stampa.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <string>

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>

#include "archive/messaggi.h"
#include "archive/uscita.h"

namespace {

// Arial as the reports were designed; fontconfig gives its metric twin where it is missing.
QFont Carattere(double punti) {
  QFont f(QStringLiteral("Arial"));
  f.setStyleHint(QFont::SansSerif);
  f.setPointSizeF(punti);
  return f;
}

constexpr double kRientro = 0.8;  // mm between a frame and a text that fills its box
// How far a cell's text may shrink to stay on one line before it is wrapped instead, and
// the smallest size a wrapped text is drawn at: still readable on paper.
constexpr double kRiduzioneRiga = 0.8;
constexpr double kPuntiMinimi = 6.0;
constexpr double kPassoPunti = 0.25;

class TPittore {
 public:
  TPittore(QPainter& p, const QPagedPaintDevice& dispositivo) : P(p) {
    Scala = dispositivo.logicalDpiX() / 25.4;
  }

  QRectF Rettangolo(double sinistra, double alto, double larghezza, double altezza) const {
    return {sinistra * Scala, alto * Scala, larghezza * Scala, altezza * Scala};
  }

  // Text never leaves its box, as a label of fixed size on the printed form. A centred
  // text too wide for its box starts at the box's left edge instead, so what is cut is its
  // end and not both of its ends.
  void Testo(const QRectF& r, int allineamento, const QString& testo) {
    if (testo.isEmpty()) return;
    QRectF area = r;
    if ((allineamento & Qt::AlignHCenter) &&
        P.fontMetrics().horizontalAdvance(testo) > r.width()) {
      allineamento = (allineamento & ~Qt::AlignHorizontal_Mask) | Qt::AlignLeft;
      area.setLeft(r.left() + kRientro * Scala);  // off the frame
    }
    P.save();
    P.setClipRect(r, Qt::IntersectClip);
    P.drawText(area, allineamento | Qt::TextSingleLine, testo);
    P.restore();
  }

  // A detail cell, drawn with the painter's font of `punti` points: the whole text inside
  // the box (less the frame's indent). One line at `punti` if it fits; else one line at a
  // smaller size, down to kRiduzioneRiga of it; else wrapped between words, then anywhere,
  // at the largest size whose lines the box holds. Only what even the smallest size cannot
  // hold is cut, from its end.
  void TestoAdattato(const QRectF& r, double punti, const QString& testo) {
    if (testo.isEmpty()) return;
    const QRectF area = r.adjusted(kRientro * Scala, 0, -kRientro * Scala, 0);
    // Nearly every cell fits as it is: measured once, drawn without a search.
    if (P.fontMetrics().horizontalAdvance(testo) <= area.width()) {
      P.drawText(area, Qt::AlignCenter | Qt::TextSingleLine, testo);
      return;
    }
    auto entra = [&](double p, int modo) {
      const QSizeF s = QFontMetricsF(Carattere(p), P.device())
                           .boundingRect(area, Qt::AlignCenter | modo, testo)
                           .size();
      return s.width() <= area.width() && s.height() <= area.height();
    };
    struct TProva {
      int Modo;
      double Minimo;
    };
    const TProva prove[] = {{Qt::TextSingleLine, punti * kRiduzioneRiga},
                            {Qt::TextWordWrap, kPuntiMinimi},
                            {Qt::TextWrapAnywhere, kPuntiMinimi}};
    int allineamento = Qt::AlignTop | Qt::AlignHCenter;
    int modo = Qt::TextWrapAnywhere;
    double p = kPuntiMinimi;
    for (const TProva& prova : prove) {
      double q = punti;
      while (q > prova.Minimo && !entra(q, prova.Modo)) q -= kPassoPunti;
      if (entra(q, prova.Modo)) {
        allineamento = Qt::AlignCenter;
        modo = prova.Modo;
        p = q;
        break;
      }
    }
    P.save();
    P.setFont(Carattere(p));
    P.setClipRect(r, Qt::IntersectClip);
    P.drawText(area, allineamento | modo, testo);
    P.restore();
  }

  void Cornice(const QRectF& r) {
    P.setBrush(Qt::NoBrush);
    P.setPen(QPen(Qt::black, 0.2 * Scala));
    P.drawRect(r);
  }

  QPainter& P;
  double Scala = 1;
};

void DisegnaTestata(TPittore& d, const TGeometriaReport& g, const TContenutoReport& c,
                    double larghezzaBanda, int pagina, int pagine) {
  d.P.setPen(Qt::black);
  d.P.setFont(Carattere(g.PuntiTitolo));
  const double larghezzaTitolo = g.LarghezzaTitolo > 0 ? g.LarghezzaTitolo : larghezzaBanda;
  d.Testo(d.Rettangolo(0, 0, larghezzaTitolo, g.AltezzaTitolo), Qt::AlignHCenter | Qt::AlignTop,
          c.Titolo);

  d.P.setFont(Carattere(g.PuntiTesto));
  for (size_t i = 0; i < g.Righe.size(); ++i) {
    const TRigaTestata& riga = g.Righe[i];
    d.Testo(d.Rettangolo(0, riga.Alto, g.FineDidascalie, g.AltezzaRiga),
            Qt::AlignRight | Qt::AlignTop, QString::fromUtf8(riga.Didascalia));
    d.Testo(d.Rettangolo(g.InizioValori, riga.Alto, g.LarghezzaValori, g.AltezzaRiga),
            Qt::AlignLeft | Qt::AlignTop, i < size_t(c.Valori.size()) ? c.Valori[int(i)] : QString());
  }

  if (!g.Colonne.empty()) {
    const TColonnaReport& ultima = g.Colonne.back();
    d.P.setFont(Carattere(g.PuntiNumeroPagina));
    d.Testo(d.Rettangolo(0, g.AltoNumeroPagina, ultima.Sinistra + ultima.Larghezza, g.AltezzaRiga),
            Qt::AlignRight | Qt::AlignTop, TestoNumeroPagina(pagina, pagine));
    d.P.setFont(Carattere(g.PuntiTesto));
  }

  // The titles' boxes end with the band, where the first row's frame begins: a box that
  // reached below it would draw a second line a hair under the first.
  const double altezzaTitoli =
      std::min(g.AltezzaTitoliColonne, g.AltezzaTestata - g.AltoTitoliColonne);
  for (const TColonnaReport& colonna : g.Colonne) {
    const QRectF r = d.Rettangolo(colonna.Sinistra, g.AltoTitoliColonne, colonna.Larghezza,
                                  altezzaTitoli);
    d.Cornice(r);
    d.P.setPen(Qt::black);
    d.Testo(r, Qt::AlignCenter, QString::fromUtf8(colonna.Titolo));
  }
}

void DisegnaDettaglio(TPittore& d, const TGeometriaReport& g, const TContenutoReport& c,
                      int riga, double alto) {
  d.P.setFont(Carattere(g.PuntiTesto));
  for (size_t k = 0; k < g.Colonne.size(); ++k) {
    const TColonnaReport& colonna = g.Colonne[k];
    const QRectF r = d.Rettangolo(colonna.Sinistra, alto, colonna.Larghezza, g.AltezzaDettaglio);
    d.Cornice(r);
    d.P.setPen(Qt::black);
    const QString cella = c.Cella ? c.Cella(riga, static_cast<int>(k)) : QString();
    d.TestoAdattato(r, g.PuntiTesto, ValoreCampo(colonna, cella));
  }
}

}  // namespace

QString ValoreCampo(const TColonnaReport& colonna, const QString& cella) {
  if (colonna.Dimensione > 0) return cella.left(colonna.Dimensione);
  bool numero = false;
  const int valore = cella.trimmed().toInt(&numero);
  return numero ? QString::number(valore) : QString();
}

int RighePerPagina(const TGeometriaReport& geometria, double altezza) {
  if (geometria.AltezzaDettaglio <= 0) return 0;
  // A hair of tolerance, so a band that fits exactly is not pushed to the next page.
  return std::max(0, static_cast<int>(std::floor(
                         (altezza - geometria.AltezzaTestata) / geometria.AltezzaDettaglio + 1e-9)));
}

std::vector<std::pair<int, int>> Impagina(const TGeometriaReport& geometria, int righe,
                                          double altezza) {
  std::vector<std::pair<int, int>> pagine;
  // A page too short for one row still takes one, rather than never ending.
  const int perPagina = std::max(1, RighePerPagina(geometria, altezza));
  for (int prima = 0; prima < righe; prima += perPagina)
    pagine.emplace_back(prima, std::min(perPagina, righe - prima));
  return pagine;
}

QString TestoNumeroPagina(int pagina, int pagine) {
  return QStringLiteral("Pagina %1 di %2").arg(pagina).arg(pagine);
}

double AltezzaUtileA4(const TGeometriaReport& geometria) {
  const QSizeF a4 = QPageSize(QPageSize::A4).size(QPageSize::Millimeter);
  const double altezza =
      geometria.Orientamento == QPageLayout::Landscape ? a4.width() : a4.height();
  return altezza - 2 * geometria.Margine;
}

void PreparaPagina(QPagedPaintDevice& dispositivo, const TGeometriaReport& geometria) {
  const double m = geometria.Margine;
  dispositivo.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), geometria.Orientamento,
                                        QMarginsF(m, m, m, m), QPageLayout::Millimeter));
}

bool DisegnaReport(QPagedPaintDevice& dispositivo, const TGeometriaReport& geometria,
                   const TContenutoReport& contenuto,
                   const std::function<bool(int pagina, int pagine)>& avanzamento) {
  // The page the device really has: a printer may have widened the margins or the user
  // may have chosen another paper in the dialog.
  const QRectF utile = dispositivo.pageLayout().paintRect(QPageLayout::Millimeter);
  const auto pagine = Impagina(geometria, contenuto.NumeroRighe, utile.height());
  if (pagine.empty()) return true;  // an empty table prints nothing
  QPainter painter;
  if (!painter.begin(&dispositivo)) return false;
  TPittore d(painter, dispositivo);
  const int totale = static_cast<int>(pagine.size());
  for (int i = 0; i < totale; ++i) {
    if (avanzamento && !avanzamento(i + 1, totale)) {
      painter.end();
      return false;
    }
    if (i > 0) dispositivo.newPage();
    DisegnaTestata(d, geometria, contenuto, utile.width(), i + 1, totale);
    const auto [prima, numero] = pagine[i];
    for (int k = 0; k < numero; ++k)
      DisegnaDettaglio(d, geometria, contenuto, prima + k,
                       geometria.AltezzaTestata + k * geometria.AltezzaDettaglio);
  }
  return painter.end();
}

bool ScriviPdfReport(const TGeometriaReport& geometria, const TContenutoReport& contenuto,
                     const QString& file, QString* errore) {
  auto fallisci = [&](const QString& motivo) {
    if (errore) *errore = motivo;
    return false;
  };
  if (contenuto.NumeroRighe <= 0) return fallisci(QStringLiteral("Nessuna riga da stampare."));
  // Composed in memory, then written beside the destination and renamed onto it: the file
  // is whole or untouched, and its temporary is in the cleanup lists.
  QByteArray documento;
  {
    QBuffer memoria(&documento);
    memoria.open(QIODevice::WriteOnly);
    QPdfWriter pdf(&memoria);
    pdf.setTitle(contenuto.Titolo);
    pdf.setCreator(QStringLiteral("La Nuova Quintaria"));
    PreparaPagina(pdf, geometria);
    if (!DisegnaReport(pdf, geometria, contenuto))
      return fallisci(QStringLiteral("Impossibile comporre il file PDF \"%1\".").arg(file));
  }
  const std::string percorso = QFile::encodeName(file).toStdString();
  if (const int codice = ScriviUscitaIntera(percorso, documento.toStdString()); codice != 0) {
    const TDestinazioneUscita destinazione = DestinazioneUscita(percorso);
    const QFileInfo cartella(QString::fromStdString(CartellaDelFile(destinazione.Percorso)));
    const QString motivo =
        destinazione.Errore == EACCES
            ? QStringLiteral("è un collegamento simbolico di un altro utente in una cartella "
                             "condivisa, e non viene seguito")
        : codice == ENOENT && !cartella.isDir() ? QStringLiteral("la cartella non esiste")
        : codice == EACCES                      ? QStringLiteral("accesso negato")
                                                : QString::fromStdString(DescrizioneErrore(codice));
    return fallisci(QStringLiteral("Impossibile scrivere il file PDF \"%1\": %2.").arg(file, motivo));
  }
  return true;
}
