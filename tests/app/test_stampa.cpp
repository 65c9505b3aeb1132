// The two printed reports, printed to PDF through the printer dialog and read back: the
// texts at their places in millimetres, the framed rows, the pages and their numbers, the
// cut fields, long texts kept whole inside their boxes.
#include <QPrinter>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

#include "elaboration/grigliaprevisioni.h"
#include "letturapdf.h"
#include "report/stampereport.h"
#include "righeprova.h"
#include "views/stampante.h"

namespace {

constexpr double kMargine = 10.0;
constexpr double kTolleranza = 1.0;  // mm

// The printer dialog of the tests: confirmed with the PDF output into `file`, or cancelled.
struct TDialogoPdf {
  explicit TDialogoPdf(const QString& file, bool conferma = true) {
    InstallaDialogoStampante([file, conferma, this](QPrinter& stampante, QWidget*) {
      ++Aperture;
      Orientamento = stampante.pageLayout().orientation();
      stampante.setOutputFormat(QPrinter::PdfFormat);
      stampante.setOutputFileName(file);
      return conferma;
    });
  }
  ~TDialogoPdf() { InstallaDialogoStampante({}); }
  int Aperture = 0;
  QPageLayout::Orientation Orientamento = QPageLayout::Portrait;
};

TIntestazioneCicloAltre Intestazione() {
  TIntestazioneCicloAltre i;
  i.NomeMetodo = QStringLiteral("La cinquina esplosiva");
  i.AggiornateAl = QStringLiteral("21/08/2026");
  i.Estrazione = QStringLiteral("131 - 17/08/2026");
  i.Gioco = 10;
  i.PrimaRuota = QStringLiteral("Bari");
  i.SecondaRuota = QStringLiteral("Nessuna");
  i.Verifica = 30;
  return i;
}

// A word's left, right and top edges against the layout (page mm = margin + band mm).
void VerificaSinistra(const TPaginaPdf& p, const QString& parola, double sinistra, double alto) {
  const TParolaPdf* w = CercaParola(p, parola);
  QVERIFY2(w, qPrintable(parola));
  QVERIFY2(std::abs(w->Sinistra - (kMargine + sinistra)) < kTolleranza, qPrintable(parola));
  QVERIFY2(std::abs(w->Alto - (kMargine + alto)) < kTolleranza, qPrintable(parola));
}
void VerificaDestra(const TPaginaPdf& p, const QString& parola, double destra, double alto) {
  const TParolaPdf* w = CercaParola(p, parola);
  QVERIFY2(w, qPrintable(parola));
  QVERIFY2(std::abs(w->Destra - (kMargine + destra)) < kTolleranza,
           qPrintable(parola + QStringLiteral(" destra %1").arg(w->Destra)));
  QVERIFY2(std::abs(w->Alto - (kMargine + alto)) < kTolleranza,
           qPrintable(parola + QStringLiteral(" alto %1").arg(w->Alto)));
}
void VerificaCentro(const TPaginaPdf& p, const QString& parola, double x, double y) {
  const TParolaPdf* w = CercaParola(p, parola);
  QVERIFY2(w, qPrintable(parola));
  QVERIFY2(std::abs(w->CentroX() - (kMargine + x)) < kTolleranza,
           qPrintable(parola + QStringLiteral(" x %1").arg(w->CentroX())));
  QVERIFY2(std::abs(w->CentroY() - (kMargine + y)) < kTolleranza,
           qPrintable(parola + QStringLiteral(" y %1").arg(w->CentroY())));
}

// The words lying wholly inside a box of the band (mm from the band's top-left corner), in
// reading order: lines from the top, words from the left.
QStringList ParoleNelRiquadro(const TPaginaPdf& pagina, double sinistra, double alto,
                              double larghezza, double altezza) {
  TPaginaPdf dentro;
  for (const TParolaPdf& w : pagina)
    if (w.Sinistra >= kMargine + sinistra && w.Destra <= kMargine + sinistra + larghezza &&
        w.Alto >= kMargine + alto && w.Basso <= kMargine + alto + altezza)
      dentro.append(w);
  return RighePdf(dentro).join(QLatin1Char(' ')).split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

}  // namespace

class TestStampa : public QObject {
  Q_OBJECT

 private slots:
  void Impaginazione() {
    // A4 landscape less the margins holds the 40 mm header and 15 rows of 9.8 mm; portrait
    // holds the 54.2 mm header and 22.
    const TGeometriaReport& verifica = TStampaVerifica::Geometria();
    const TGeometriaReport& ciclo = TStampaCicloAltre::Geometria();
    QCOMPARE(AltezzaUtileA4(verifica), 190.0);
    QCOMPARE(RighePerPagina(verifica, AltezzaUtileA4(verifica)), 15);
    QCOMPARE(RighePerPagina(ciclo, AltezzaUtileA4(ciclo)), 22);
    using TPagine = std::vector<std::pair<int, int>>;
    QCOMPARE(Impagina(verifica, 0, 190.0), TPagine{});
    QCOMPARE(Impagina(verifica, 14, 190.0), (TPagine{{0, 14}}));
    QCOMPARE(Impagina(verifica, 31, 190.0), (TPagine{{0, 15}, {15, 15}, {30, 1}}));
  }

  void ValoriDeiCampi() {
    const TColonnaReport testo{"PREV", 0, 10, 5};
    const TColonnaReport intero{"VINTE", 0, 10, 0};
    struct Caso {
      const TColonnaReport* colonna;
      const char* cella;
      const char* valore;
    };
    const Caso casi[] = {
        {&testo, "12 45 78", "12 45"},  // cut to the field's size
        {&testo, "", ""},
        {&intero, "13", "13"},
        {&intero, "", ""},               // an empty numeric cell prints blank
        {&intero, "  ", ""},
        {&intero, "0", "0"},
        {&intero, " 7 ", "7"},
        {&intero, "Nessuna", ""},
    };
    for (const Caso& c : casi)
      QCOMPARE(ValoreCampo(*c.colonna, QString::fromUtf8(c.cella)), QString::fromUtf8(c.valore));
  }

  // "Stampa" right after start-up: the header and six empty framed rows.
  void PrevisioniAllAvvio() {
    QTemporaryDir cartella;
    const QString file = cartella.filePath(QStringLiteral("avvio.pdf"));
    TDialogoPdf dialogo(file);
    const std::vector<TCelleGriglia> vuote(6);
    TIntestazioneCicloAltre intestazione = Intestazione();
    intestazione.NomeMetodo = QStringLiteral("L'Ambata Secca");
    QVERIFY(StampaConDialogo(TStampaCicloAltre::Geometria(),
                             TStampaCicloAltre::Contenuto(intestazione, vuote), nullptr));
    QCOMPARE(dialogo.Aperture, 1);
    QCOMPARE(dialogo.Orientamento, QPageLayout::Portrait);

    const auto pagine = ParolePdf(file);
    QCOMPARE(pagine.size(), 1);
    const TPaginaPdf& p = pagine[0];
    const QStringList righe = RighePdf(p);
    QCOMPARE(righe.value(0), QStringLiteral("LA QUINTARIA DEL 2004 - L'Ambata Secca"));
    QCOMPARE(righe.mid(1, 8),
             (QStringList{"Estrazioni Aggiornate al: 21/08/2026",
                          "Previsione per l'estrazione del: 131 - 17/08/2026",
                          "Previsione in gioco per estrazioni: 10", "Prima Ruota: Bari",
                          "Seconda Ruota: Nessuna", "Vincite verificate per previsioni: 30",
                          "Pagina 1 di 1", "RUOTE PREVISIONI VINTE RIT. ATT. RIT. STO."}));
    QCOMPARE(righe.size(), 9);  // the rows are empty

    // The title is centred in its 188.6 mm box at the top.
    const TParolaPdf* la = CercaParola(p, QStringLiteral("LA"));
    const TParolaPdf* secca = CercaParola(p, QStringLiteral("Secca"));
    QVERIFY(la && secca);
    QVERIFY(std::abs((la->Sinistra + secca->Destra) / 2 - (kMargine + 188.6 / 2)) < kTolleranza);
    QVERIFY(std::abs(la->Alto - kMargine) < kTolleranza);
    // Captions end at 95.0 mm, values start at 96.0 mm, on their lines.
    VerificaDestra(p, QStringLiteral("al:"), 95.0, 10.6);
    VerificaSinistra(p, QStringLiteral("21/08/2026"), 96.0, 10.6);
    VerificaDestra(p, QStringLiteral("del:"), 95.0, 15.3);
    VerificaSinistra(p, QStringLiteral("131"), 96.0, 15.3);
    VerificaSinistra(p, QStringLiteral("10"), 96.0, 20.1);
    VerificaDestra(p, QStringLiteral("Prima"), 95.0 - 11.0, 25.1);  // "Prima Ruota:" ends at 95
    VerificaSinistra(p, QStringLiteral("Bari"), 96.0, 25.1);
    VerificaSinistra(p, QStringLiteral("Nessuna"), 96.0, 30.2);
    VerificaSinistra(p, QStringLiteral("30"), 96.0, 35.2);
    // Column titles centred in their boxes at 45.2 mm, 9.3 mm high.
    VerificaCentro(p, QStringLiteral("RUOTE"), 0.0 + 18.5 / 2, 45.2 + 9.3 / 2);
    VerificaCentro(p, QStringLiteral("PREVISIONI"), 18.3 + 116.9 / 2, 45.2 + 9.3 / 2);
    VerificaCentro(p, QStringLiteral("VINTE"), 134.9 + 18.5 / 2, 45.2 + 9.3 / 2);

    // Going down inside the first column: the two edges of the titles' box, then the
    // bottom edge of each of the six rows.
    const QImage pixel = PaginaInPixel(file, 1);
    QVERIFY(!pixel.isNull());
    QCOMPARE(LineeAttraversate(pixel, kMargine + 1.0), 2 + 6);
    // The rows stop at the last one: nothing framed below 54.2 + 6 x 9.8 mm.
    QCOMPARE(LineeAttraversate(pixel.copy(0, int((kMargine + 54.2 + 6 * 9.8 + 1) * 10),
                                          pixel.width(), 500),
                               kMargine + 1.0),
             0);
  }

  // A grid sorted by "Freq." prints in the sorted order; "Nessuna Previsione Valida" prints
  // blank statistics until a sort has written "0" into them; long texts are cut.
  void PrevisioniOrdinateETagliate() {
    std::vector<TRigaPrevisione> dati = {
        RigaProva(1, {BA}, {{11, 12}}, 3, 4, 5), RigaProva(1, {CA}, {{21, 22}}, 7, 1, 2),
        RigaProva(1, {FI}, {}), RigaProva(1, {GE}, {{31, 32}}, 3, 9, 9)};
    std::vector<TCelleGriglia> righe;
    for (const TRigaPrevisione& r : dati) righe.push_back(r.Celle());
    QTemporaryDir cartella;
    const QString prima = cartella.filePath(QStringLiteral("prima.pdf"));
    QVERIFY(TStampaCicloAltre::ScriviPdf(Intestazione(), righe, prima));
    QStringList testo = RighePdf(ParolePdf(prima).value(0)).mid(9);
    QCOMPARE(testo, (QStringList{"BA 11 12 3 4 5", "CA 21 22 7 1 2", "FI Nessuna Previsione Valida",
                                 "GE 31 32 3 9 9"}));

    QVERIFY(OrdinaRighePrevisione(dati, 2));
    righe.clear();
    for (const TRigaPrevisione& r : dati) righe.push_back(r.Celle());
    const QString dopo = cartella.filePath(QStringLiteral("dopo.pdf"));
    QVERIFY(TStampaCicloAltre::ScriviPdf(Intestazione(), righe, dopo));
    testo = RighePdf(ParolePdf(dopo).value(0)).mid(9);
    QCOMPARE(testo, (QStringList{"CA 21 22 7 1 2", "BA 11 12 3 4 5", "GE 31 32 3 9 9",
                                 "FI Nessuna Previsione Valida 0 0 0"}));

    // "Prev" holds 80 characters, "Ruote" 10: longer texts are cut to the field, and what
    // the field holds is printed whole inside its box, however wide.
    QString lunga;
    for (int n = 1; lunga.size() < 120; ++n) lunga += QString::number(n) + QLatin1Char(' ');
    const QStringList tenuti = lunga.left(80).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    const std::vector<TCelleGriglia> taglio = {
        {"BA CA FI GE MI ", lunga.toStdString(), "1", "2", "3"}};
    const QString tagliato = cartella.filePath(QStringLiteral("taglio.pdf"));
    QVERIFY(TStampaCicloAltre::ScriviPdf(Intestazione(), taglio, tagliato));
    const TPaginaPdf pagina = ParolePdf(tagliato).value(0);
    QVERIFY(CercaParola(pagina, QStringLiteral("G")));
    QVERIFY(!CercaParola(pagina, QStringLiteral("GE")));
    QVERIFY(!CercaParola(pagina, QString::number(tenuti.last().toInt() + 1)));
    QCOMPARE(ParoleNelRiquadro(pagina, 18.3, 54.2, 116.9, 9.8), tenuti);
  }

  // The longest forecasts of a run (every pair of wheels, method "L'Ambata e Ambo Plus")
  // are wider than the column at the report's size: each is printed whole inside its box,
  // on its row, in its order.
  void PrevisioniLungheIntere() {
    const std::vector<TCelleGriglia> righe = {
        {"PA RM ", "47 45-47 68-47 26-47 49-47 32-47 81-47 13-47 62-47 11-47 60-47 34-47 83",
         "14", "11", "174"},
        {"VE NZ ", "74 33-74 55-74 3-74 25-74 31-74 57-74 1-74 27-74 50-74 76-74 72-74 8", "16",
         "8", "208"},
        {"BA CA ", "70 11-70 43-70 7-70 39-70 46-70 8-70 42-70 4-70 73-70 35-70 15-70 67", "18",
         "1", "107"},
        // The field's whole 80 characters.
        {"MI NA ", QString(QStringLiteral("88 88-")).repeated(14).left(80).toStdString(), "1",
         "2", "3"},
    };
    QTemporaryDir cartella;
    const QString file = cartella.filePath(QStringLiteral("lunghe.pdf"));
    QVERIFY(TStampaCicloAltre::ScriviPdf(Intestazione(), righe, file));
    const TPaginaPdf pagina = ParolePdf(file).value(0);
    for (int r = 0; r < int(righe.size()); ++r) {
      const QString testo = QString::fromStdString(righe[r][1]);
      QCOMPARE(ParoleNelRiquadro(pagina, 18.3, 54.2 + r * 9.8, 116.9, 9.8),
               testo.split(QLatin1Char(' ')));
      // The statistics beside it keep their size and place.
      VerificaCentro(pagina, QString::fromStdString(righe[r][4]), 171.4 + 18.5 / 2,
                     54.2 + r * 9.8 + 9.8 / 2);
    }
  }

  // A text that no smaller size keeps on one line is wrapped between words over the row's
  // height; one word wider than its box is broken where it must. Neither leaves its box.
  void TestiACapoNelRiquadro() {
    TGeometriaReport g;
    g.AltezzaTestata = 20.0;
    g.AltoTitoliColonne = 10.0;
    g.AltezzaTitoliColonne = 9.3;
    g.AltezzaDettaglio = 9.8;
    g.Colonne = {{"PAROLE", 0.0, 30.0, 80}, {"CIFRE", 40.0, 12.0, 80}};
    const QString parole = QStringLiteral("12 34 56 78 90 12 34 56 78 90");
    const QString cifre = QStringLiteral("12345678901234567890");
    TContenutoReport c;
    c.NumeroRighe = 1;
    c.Cella = [&](int, int colonna) { return colonna == 0 ? parole : cifre; };
    QTemporaryDir cartella;
    const QString file = cartella.filePath(QStringLiteral("acapo.pdf"));
    QVERIFY(ScriviPdfReport(g, c, file));
    const TPaginaPdf pagina = ParolePdf(file).value(0);

    QCOMPARE(ParoleNelRiquadro(pagina, 0.0, 20.0, 30.0, 9.8), parole.split(QLatin1Char(' ')));
    QSet<int> linee;
    for (const TParolaPdf& w : pagina)
      if (w.Sinistra < kMargine + 30.0 && w.Alto > kMargine + 20.0)
        linee.insert(qRound(w.CentroY() * 10));
    QVERIFY2(linee.size() >= 2, "the text must be wrapped, not shrunk out of sight");
    QCOMPARE(ParoleNelRiquadro(pagina, 40.0, 20.0, 12.0, 9.8).join(QString()), cifre);
  }

  // "Pagina n di m" on every page of both reports, right-aligned over the last column.
  void NumeriDiPagina() {
    QTemporaryDir cartella;
    const QString previsioni = cartella.filePath(QStringLiteral("previsioni.pdf"));
    QVERIFY(TStampaCicloAltre::ScriviPdf(Intestazione(), std::vector<TCelleGriglia>(50),
                                         previsioni));
    const QString verifica = cartella.filePath(QStringLiteral("verifica.pdf"));
    QVERIFY(ScriviPdfReport(TStampaVerifica::Geometria(),
                            TStampaVerifica::Contenuto(QStringLiteral("L'Ambata Secca"), QString(),
                                                       QStringLiteral("Posizione n.:17"), 31,
                                                       [](int, int) { return QString(); }),
                            verifica));
    const struct {
      QString File;
      int Pagine;
      double Alto, Destra;  // mm in the header band
    } casi[] = {{previsioni, 3, 40.2, 171.4 + 18.5}, {verifica, 3, 25.0, 213.8 + 63.0}};
    for (const auto& c : casi) {
      const auto pagine = ParolePdf(c.File);
      QCOMPARE(pagine.size(), c.Pagine);
      for (int n = 1; n <= c.Pagine; ++n) {
        const TPaginaPdf& p = pagine[n - 1];
        const QString atteso = TestoNumeroPagina(n, c.Pagine);
        QCOMPARE(atteso, QStringLiteral("Pagina %1 di %2").arg(n).arg(c.Pagine));
        QVERIFY2(RighePdf(p).contains(atteso), qPrintable(RighePdf(p).join(QLatin1Char('|'))));
        const TParolaPdf* pagina = CercaParola(p, QStringLiteral("Pagina"));
        QVERIFY(pagina && std::abs(pagina->Alto - (kMargine + c.Alto)) < kTolleranza);
        double destra = 0;
        for (const TParolaPdf& w : p)
          if (std::abs(w.Alto - (kMargine + c.Alto)) < kTolleranza) destra = std::max(destra, w.Destra);
        QVERIFY2(std::abs(destra - (kMargine + c.Destra)) < kTolleranza,
                 qPrintable(QStringLiteral("destra %1").arg(destra)));
      }
    }
  }

  void DialogoAnnullato() {
    QTemporaryDir cartella;
    const QString file = cartella.filePath(QStringLiteral("annullata.pdf"));
    TDialogoPdf dialogo(file, false);
    const std::vector<TCelleGriglia> vuote(6);
    QVERIFY(!StampaConDialogo(TStampaCicloAltre::Geometria(),
                              TStampaCicloAltre::Contenuto(Intestazione(), vuote), nullptr));
    QCOMPARE(dialogo.Aperture, 1);
    QVERIFY(!QFile::exists(file));
  }

  // The outcome list: A4 landscape, the header on every page, one framed row per grid row.
  void VerificaUscite() {
    QTemporaryDir cartella;
    const QString file = cartella.filePath(QStringLiteral("verifica.pdf"));
    TDialogoPdf dialogo(file);
    const QStringList riga = {"45-05/05/2007", "12.45", "NA", "3", "Ambo", "12.45"};
    // 16 rows: three listed, the rest empty as in the grid; 15 fit on a page.
    const TContenutoReport contenuto = TStampaVerifica::Contenuto(
        QStringLiteral("L'Ambata Secca"), QStringLiteral("Bari"), QStringLiteral("Posizione n.:17"),
        16, [&](int r, int c) { return r < 3 ? riga[c] : QString(); });
    QVERIFY(StampaConDialogo(TStampaVerifica::Geometria(), contenuto, nullptr));
    QCOMPARE(dialogo.Orientamento, QPageLayout::Landscape);

    const auto pagine = ParolePdf(file);
    QCOMPARE(pagine.size(), 2);
    for (int n = 0; n < 2; ++n)
      QCOMPARE(RighePdf(pagine[n]).mid(0, 6),
               (QStringList{"VERIFICA USCITE PREVISIONE", "Ruota: Bari",
                            "Posizione: Posizione n.:17", "Metodo: L'Ambata Secca",
                            QStringLiteral("Pagina %1 di 2").arg(n + 1),
                            "ESTRAZ PREVISIONE RUOTE ESTRAZIONE SORTE NUMERI"}));
    QCOMPARE(RighePdf(pagine[0]).mid(6),
             QStringList(3, QStringLiteral("45-05/05/2007 12.45 NA 3 Ambo 12.45")));
    QCOMPARE(RighePdf(pagine[1]).size(), 6);

    const TPaginaPdf& p = pagine[0];
    const TParolaPdf* verifica = CercaParola(p, QStringLiteral("VERIFICA"));
    const TParolaPdf* previsione = CercaParola(p, QStringLiteral("PREVISIONE"));
    QVERIFY(verifica && previsione);
    // "PREVISIONE" is both in the title and a column title: the title's is the upper one.
    double fineTitolo = 0;
    for (const TParolaPdf& w : p)
      if (w.Testo == QStringLiteral("PREVISIONE") && w.Alto < kMargine + 10) fineTitolo = w.Destra;
    QVERIFY(std::abs((verifica->Sinistra + fineTitolo) / 2 - (kMargine + 277.0 / 2)) < kTolleranza);
    VerificaDestra(p, QStringLiteral("Ruota:"), 129.4, 10.6);
    VerificaSinistra(p, QStringLiteral("Bari"), 129.9, 10.6);
    VerificaDestra(p, QStringLiteral("Posizione:"), 129.4, 15.3);
    VerificaDestra(p, QStringLiteral("Metodo:"), 129.4, 19.6);
    VerificaSinistra(p, QStringLiteral("L'Ambata"), 129.9, 19.6);
    VerificaCentro(p, QStringLiteral("ESTRAZ"), 28.3 / 2, 30.7 + 9.3 / 2);
    VerificaCentro(p, QStringLiteral("NUMERI"), 213.8 + 63.0 / 2, 30.7 + 9.3 / 2);
    VerificaCentro(p, QStringLiteral("Ambo"), 182.0 + 32.0 / 2, 40.0 + 9.8 / 2);
    VerificaCentro(p, QStringLiteral("NA"), 134.9 + 18.5 / 2, 40.0 + 9.8 / 2);

    // 15 framed rows on the first page, one on the second.
    QCOMPARE(LineeAttraversate(PaginaInPixel(file, 1), kMargine + 1.0), 2 + 15);
    QCOMPARE(LineeAttraversate(PaginaInPixel(file, 2), kMargine + 1.0), 2 + 1);
  }
};

QTEST_MAIN(TestStampa)
#include "test_stampa.moc"
