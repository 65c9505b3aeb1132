// Reading a printed report back: the words of a PDF with their boxes in millimetres from
// the page's top-left corner (poppler's pdftotext -bbox), and a page rendered to pixels
// (pdftoppm) to look at the frames, which carry no text.
#pragma once

#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QVector>

struct TParolaPdf {
  QString Testo;
  double Sinistra, Alto, Destra, Basso;  // mm
  double CentroX() const { return (Sinistra + Destra) / 2; }
  double CentroY() const { return (Alto + Basso) / 2; }
};
using TPaginaPdf = QVector<TParolaPdf>;

inline QVector<TPaginaPdf> ParolePdf(const QString& file) {
  QProcess pdftotext;
  pdftotext.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), file, QStringLiteral("-")});
  pdftotext.waitForFinished(60000);
  const QString html = QString::fromUtf8(pdftotext.readAllStandardOutput());
  constexpr double kMm = 25.4 / 72.0;
  QVector<TPaginaPdf> pagine;
  static const QRegularExpression elemento(
      QStringLiteral("<page |<word xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\" xMax=\"([\\d.]+)\" "
                     "yMax=\"([\\d.]+)\">([^<]*)</word>"));
  for (auto it = elemento.globalMatch(html); it.hasNext();) {
    const auto m = it.next();
    if (m.captured(0).startsWith(QStringLiteral("<page"))) {
      pagine.append(TPaginaPdf());
      continue;
    }
    QString testo = m.captured(5);
    testo.replace(QStringLiteral("&apos;"), QStringLiteral("'"))
        .replace(QStringLiteral("&quot;"), QStringLiteral("\""))
        .replace(QStringLiteral("&lt;"), QStringLiteral("<"))
        .replace(QStringLiteral("&gt;"), QStringLiteral(">"))
        .replace(QStringLiteral("&amp;"), QStringLiteral("&"));
    if (pagine.isEmpty()) pagine.append(TPaginaPdf());
    pagine.last().append({testo, m.captured(1).toDouble() * kMm, m.captured(2).toDouble() * kMm,
                          m.captured(3).toDouble() * kMm, m.captured(4).toDouble() * kMm});
  }
  return pagine;
}

// The words of a page that lie on one line (centres within half a millimetre), joined
// by blanks in their order from left to right.
inline QStringList RighePdf(const TPaginaPdf& pagina) {
  QVector<TParolaPdf> parole = pagina;
  std::stable_sort(parole.begin(), parole.end(), [](const TParolaPdf& a, const TParolaPdf& b) {
    return a.CentroY() < b.CentroY();
  });
  QVector<QVector<TParolaPdf>> linee;
  for (const TParolaPdf& p : parole) {
    if (linee.isEmpty() || std::abs(p.CentroY() - linee.last().first().CentroY()) > 0.5)
      linee.append(QVector<TParolaPdf>());
    linee.last().append(p);
  }
  QStringList righe;
  for (QVector<TParolaPdf>& linea : linee) {
    std::stable_sort(linea.begin(), linea.end(), [](const TParolaPdf& a, const TParolaPdf& b) {
      return a.Sinistra < b.Sinistra;
    });
    QStringList testi;
    for (const TParolaPdf& p : linea) testi.append(p.Testo);
    righe.append(testi.join(QLatin1Char(' ')));
  }
  return righe;
}

// The first word with this text, or nullptr.
inline const TParolaPdf* CercaParola(const TPaginaPdf& pagina, const QString& testo) {
  for (const TParolaPdf& p : pagina)
    if (p.Testo == testo) return &p;
  return nullptr;
}

// Page `pagina` (1..) at ten pixels per millimetre, in grey levels.
inline QImage PaginaInPixel(const QString& file, int pagina) {
  QTemporaryDir cartella;
  const QString base = cartella.filePath(QStringLiteral("pagina"));
  QProcess::execute(QStringLiteral("pdftoppm"),
                    {QStringLiteral("-r"), QStringLiteral("254"), QStringLiteral("-gray"),
                     QStringLiteral("-singlefile"), QStringLiteral("-f"), QString::number(pagina),
                     QStringLiteral("-l"), QString::number(pagina), file, base});
  return QImage(base + QStringLiteral(".pgm"));
}

// Horizontal lines crossed going down the page at x (mm): the dark runs met from the
// top to the bottom.
inline int LineeAttraversate(const QImage& pagina, double xMm) {
  const int x = static_cast<int>(xMm * 10);
  int linee = 0;
  bool scuro = false;
  for (int y = 0; y < pagina.height(); ++y) {
    const bool ora = qGray(pagina.pixel(x, y)) < 128;
    if (ora && !scuro) ++linee;
    scuro = ora;
  }
  return linee;
}
