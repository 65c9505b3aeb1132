// The chart window: the data it charts, the hover labels on the bars and the nearest
// point on areas and lines, the switching of chart, the keys, the picture.
#include <QApplication>
#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QGraphicsSimpleTextItem>
#include <QBarSet>
#include <QChart>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

#include "registratore.h"
#include "righeprova.h"
#include "schermoprova.h"
#include "views/grafici.h"

namespace {

// Twenty forecast rows as a pair run leaves them, a "Nessuna" row third; entry 2 came
// out in the latest draw.
std::vector<TRigaPrevisione> Righe() {
  std::vector<TRigaPrevisione> righe;
  for (int i = 1; i <= 21; ++i) {
    if (i == 3) {
      righe.push_back(RigaProva(9, {FI, GE}, {}));
      continue;
    }
    righe.push_back(RigaProva(9, {BA, CA}, {{i, 45, 78}}, 20, i == 2 ? 0 : 10 + i, 100 + 5 * i));
  }
  return righe;
}

// A point of the chart (its own pixels) as the view's viewport sees it.
QPoint NellaVista(QChartView* vista, QPointF p) {
  return vista->mapFromScene(vista->chart()->mapToScene(p));
}

void MuoviMouse(QChartView* vista, QPointF p) {
  QTest::mouseMove(vista->viewport(), NellaVista(vista, p));
  QApplication::processEvents();
}

struct TFinestra {
  TFinestra(const std::vector<TRigaPrevisione>& righe = Righe(), TMetodo metodo = 9,
            const std::string& didascalia = {}) {
    W.ImpostaRighe(righe, metodo, "Bari e Cagliari", didascalia);
    W.show();
    if (!QTest::qWaitForWindowExposed(&W)) qWarning("finestra non esposta");
    QApplication::processEvents();
  }
  TRegistratore Servizi;
  TFRMGrafici W;
  QChartView* Chart(const char* nome) { return W.findChild<QChartView*>(nome); }
};

}  // namespace

class TestGrafici : public QObject {
  Q_OBJECT

 private slots:
  void PrimeSediciPrevisioniSenzaRigheNonValide() {
    TFinestra f;
    QCOMPARE(f.W.windowTitle(), QStringLiteral("Grafici relativi alla Nuova Quintaria - 3 Cinquine Dinamiche"));
    QCOMPARE(f.W.GraficoCorrente(), f.Chart("GraficoIstogrammi"));
    QVERIFY(f.Chart("GraficoIstogrammi")->isVisible());
    QVERIFY(!f.Chart("GraficoAree")->isVisible() && !f.Chart("GraficoLinee")->isVisible());
    QChart* barre = f.Chart("GraficoIstogrammi")->chart();
    QCOMPARE(barre->title(), QStringLiteral("Ritardo Attuale e Storico delle previsioni"));
    const auto* serie = qobject_cast<QBarSeries*>(barre->series().at(0));
    QCOMPARE(serie->barSets().at(0)->label(), QStringLiteral("Rit.Sto."));
    QCOMPARE(serie->barSets().at(1)->label(), QStringLiteral("Rit.Att."));
    QCOMPARE(serie->barSets().at(1)->count(), 16);
    // Entry 3 is row 4: the "Nessuna" row took no entry. Entry 2's delay of 0 is a point
    // with its own mark, so entry 16 (row 17) is still the sixteenth point.
    QCOMPARE(f.W.TestiMarche(2).mid(0, 4), (QStringList{"11", "0", "14", "15"}));
    QCOMPARE(f.W.TestiMarche(1).last(), QStringLiteral("185"));
    QCOMPARE(f.W.MarcaAttualeIstogrammi(2), QStringLiteral("14"));
    for (const char* nome : {"GraficoAree", "GraficoLinee"})
      for (QAbstractSeries* s : f.Chart(nome)->chart()->series()) QCOMPARE(s->name().isEmpty(), false);
  }

  void EvidenziazioneDelleBarre() {
    TFinestra f;
    QChartView* vista = f.Chart("GraficoIstogrammi");
    // The bars the mouse is tested against are the bars drawn.
    const QImage immagine = vista->grab().toImage();
    for (int serie : {1, 2}) {
      const QPointF centro = f.W.RettangoloBarra(serie, 2).center();
      QCOMPARE(immagine.pixelColor(NellaVista(vista, centro)),
               serie == 1 ? QColor(0, 128, 128) : QColor(255, 0, 0));
    }
    const QString etichetta3 = QStringLiteral("BA CA-4 45 78");
    MuoviMouse(vista, f.W.RettangoloBarra(2, 2).center());
    QCOMPARE(f.W.PuntoEvidenziato2(), 2);
    QCOMPARE(f.W.PuntoEvidenziato1(), -1);
    QStringList attese{"11", "0", etichetta3, "15"};
    QCOMPARE(f.W.TestiMarche(2).mid(0, 4), attese);
    QCOMPARE(f.W.TestiMarche(1).mid(0, 3), (QStringList{"105", "110", "120"}));
    // Off the bars the label stays; a teal bar highlights in its own series only.
    MuoviMouse(vista, QPointF(f.W.RettangoloBarra(2, 2).center().x(), barre(f).top() + 2));
    QCOMPARE(f.W.TestiMarche(2).mid(0, 4), attese);
    MuoviMouse(vista, f.W.RettangoloBarra(1, 4).center());
    QCOMPARE(f.W.PuntoEvidenziato1(), 4);
    QCOMPARE(f.W.PuntoEvidenziato2(), 2);
    QCOMPARE(f.W.TestiMarche(1).at(4), QStringLiteral("BA CA-6 45 78"));
    // The bar of a delay of 0 answers on a thin strip above the axis.
    const QRectF zero = f.W.RettangoloBarra(2, 1);
    MuoviMouse(vista, QPointF(zero.center().x(), zero.bottom() - 3));
    QCOMPARE(f.W.TestiMarche(2).at(1), QStringLiteral("BA CA-2 45 78"));
  }

  void PuntoPiuVicinoSuAreeELinee_data() {
    QTest::addColumn<QString>("tipo");
    QTest::newRow("Area") << "TipoAree";
    QTest::newRow("Linee") << "TipoLinee";
  }
  void PuntoPiuVicinoSuAreeELinee() {
    QFETCH(QString, tipo);
    TFinestra f;
    f.W.findChild<QAction*>(tipo)->trigger();
    QChartView* vista = f.W.GraficoCorrente();
    QCOMPARE(vista->objectName(), tipo == "TipoAree" ? QStringLiteral("GraficoAree") : QStringLiteral("GraficoLinee"));
    QVERIFY(vista->isVisible());
    // A few pixels off point 5 of the first series and below point 7 of the second:
    // each series takes its own nearest point.
    const QPoint p = f.W.PosizionePunto(1, 5);
    MuoviMouse(vista, p + QPoint(3, -2));
    QCOMPARE(f.W.PuntoEvidenziato1(), 5);
    const QPoint q = f.W.PosizionePunto(2, 7);
    MuoviMouse(vista, q + QPoint(0, 4));
    QCOMPARE(f.W.PuntoEvidenziato2(), 7);
    QCOMPARE(f.W.TestiMarche(2).at(7), QStringLiteral("BA CA-9 45 78"));
    QCOMPARE(f.W.TestiMarche(2).at(6), tipo == "TipoAree" ? QStringLiteral("140") : QStringLiteral("18"));
    // Switching chart clears the highlight, also back to the same type.
    f.W.MostraIstogrammi();
    QCOMPARE(f.W.PuntoEvidenziato1(), -1);
    QCOMPARE(f.W.PuntoEvidenziato2(), -1);
    QVERIFY(f.W.findChild<QAction*>("TipoIstogrammi")->isChecked());
    QVERIFY(!f.W.TestiMarche(2).contains(QStringLiteral("BA CA-9 45 78")));
  }

  // On an 800 x 600 screen the window fits whole with its commands in view, at its
  // opening size and at its smallest; Escape closes it, as "Esci" does.
  void SchermoPiccoloEscEdEsci() {
    TFinestra f;
    QVERIFY2(FuoriSchermo(f.W).isEmpty(), qPrintable(FuoriSchermo(f.W)));
    auto* barra = f.W.findChild<QToolBar*>("Comandi");
    for (const QSize s : {f.W.size(), f.W.minimumSize()}) {
      f.W.resize(s);
      QApplication::processEvents();
      for (QAction* a : barra->actions()) {
        if (a->isSeparator() || !qobject_cast<QToolButton*>(barra->widgetForAction(a))) continue;
        QVERIFY2(DentroLaFinestra(barra->widgetForAction(a)), qPrintable(a->text()));
      }
    }
    QTest::keyClick(f.Chart("GraficoIstogrammi"), Qt::Key_Escape);
    QVERIFY(!f.W.isVisible());
    f.W.show();
    QVERIFY(f.W.isVisible());
    f.W.findChild<QAction*>("Esci")->trigger();
    QVERIFY(!f.W.isVisible());
  }

  // Every row can be charted: pages of sixteen entries, the page naming its grid rows,
  // each bar captioned with its row's wheels; a page keeps the kind of chart shown.
  void PagineConLeRuoteDelleRighe() {
    TFinestra f;
    auto* precedenti = f.W.findChild<QAction*>("PaginaPrecedente");
    auto* successive = f.W.findChild<QAction*>("PaginaSuccessiva");
    auto categorie = [&] {
      for (QAbstractAxis* a : f.W.GraficoCorrente()->chart()->axes())
        if (auto* x = qobject_cast<QBarCategoryAxis*>(a)) return x->categories();
      return QStringList();
    };
    QCOMPARE(f.W.TestoPagina(), QStringLiteral("righe 1–17 di 21"));
    QVERIFY(!precedenti->isEnabled() && successive->isEnabled());
    // All twenty rows stand on the same wheels: the row's number tells the bars apart.
    QCOMPARE(categorie().mid(0, 3), (QStringList{"BA<br>CA<br>(1)", "BA<br>CA<br>(2)", "BA<br>CA<br>(4)"}));
    f.W.MostraLinee();
    successive->trigger();
    QCOMPARE(f.W.TestoPagina(), QStringLiteral("righe 18–21 di 21"));
    QVERIFY(precedenti->isEnabled() && !successive->isEnabled());
    QCOMPARE(f.W.GraficoCorrente(), f.Chart("GraficoLinee"));
    QCOMPARE(categorie(), (QStringList{"BA<br>CA<br>(18)", "BA<br>CA<br>(19)", "BA<br>CA<br>(20)", "BA<br>CA<br>(21)"}));
    QCOMPARE(f.W.TestiMarche(2), (QStringList{"28", "29", "30", "31"}));
    // A hover label is the entry's of this page.
    MuoviMouse(f.W.GraficoCorrente(), f.W.PosizionePunto(2, 1));
    QCOMPARE(f.W.TestiMarche(2).at(1), QStringLiteral("BA CA-19 45 78"));
    precedenti->trigger();
    QCOMPARE(f.W.TestoPagina(), QStringLiteral("righe 1–17 di 21"));
    QCOMPARE(f.W.PuntoEvidenziato2(), -1);
    // Shown again, the window starts from the first page.
    successive->trigger();
    f.W.hide();
    f.W.show();
    QCOMPARE(f.W.TestoPagina(), QStringLiteral("righe 1–17 di 21"));
  }

  // The foot line stands inside the chart's white panel, not across its edge.
  void PiedeDentroIlPannello() {
    TFinestra f;
    for (const char* nome : {"GraficoIstogrammi", "GraficoAree", "GraficoLinee"}) {
      QChartView* vista = f.Chart(nome);
      f.W.findChild<QAction*>(nome == QByteArray("GraficoIstogrammi") ? "TipoIstogrammi"
                              : nome == QByteArray("GraficoAree")     ? "TipoAree"
                                                                      : "TipoLinee")
          ->trigger();
      QApplication::processEvents();
      QGraphicsSimpleTextItem* piede = nullptr;
      for (QGraphicsItem* i : vista->chart()->childItems())
        if (auto* t = dynamic_cast<QGraphicsSimpleTextItem*>(i); t && t->text() == f.W.TestoPiede()) piede = t;
      QVERIFY(piede);
      const QRectF r = piede->mapRectToItem(vista->chart(), piede->boundingRect());
      const QImage immagine = vista->grab().toImage();
      const QColor pannello(Qt::white);
      for (QPointF p : {r.bottomLeft() + QPointF(-2, 2), r.bottomRight() + QPointF(2, 2)})
        QCOMPARE(immagine.pixelColor(NellaVista(vista, p) * f.W.devicePixelRatio()), pannello);
    }
  }

  void GrigliaSenzaPrevisioni() {
    TFinestra f({RigaProva(3, {BA}, {}), {}, {}, {}, {}, {}}, 3);
    QVERIFY(f.W.TestiMarche(1).isEmpty());
    const auto* serie = qobject_cast<QBarSeries*>(f.Chart("GraficoIstogrammi")->chart()->series().at(0));
    QCOMPARE(serie->barSets().at(0)->count(), 0);
    MuoviMouse(f.Chart("GraficoIstogrammi"), QPointF(200, 200));
    f.W.MostraLinee();
    MuoviMouse(f.Chart("GraficoLinee"), QPointF(200, 200));
    QCOMPARE(f.W.PuntoEvidenziato1(), -1);
  }

  void SalvaImmagine() {
    TFinestra f;
    f.W.MostraAree();
    QTemporaryDir cartella;
    const QString percorso = cartella.filePath("grafico.png");
    QVERIFY(f.W.SalvaImmagine(percorso));
    const QImage letta(percorso);
    QCOMPARE(letta.size(), f.Chart("GraficoAree")->size() * f.W.devicePixelRatio());
    QCOMPARE(letta.pixelColor(NellaVista(f.Chart("GraficoAree"), f.W.PosizionePunto(1, 3) + QPoint(0, 8))).red() > 150, true);
    QVERIFY(!f.W.SalvaImmagine(cartella.filePath("manca/grafico.png")));
  }

  // A saved picture of a run says which run: the caption under the chart and in the file.
  void ImmagineConDidascalia() {
    const std::string didascalia =
        "3 Cinquine Dinamiche · ruote: Bari e Cagliari · estrazione del 17/08/2026 · N = 30 · W = 10";
    TFinestra f(Righe(), 9, didascalia);
    QTemporaryDir cartella;
    const QString percorso = cartella.filePath("grafico.png");
    QVERIFY(f.W.SalvaImmagine(percorso));
    const QImage letta(percorso);
    QCOMPARE(letta.text(QStringLiteral("Description")), QString::fromStdString(didascalia));
    const QSize grafico = f.Chart("GraficoIstogrammi")->size() * f.W.devicePixelRatio();
    QCOMPARE(letta.width(), grafico.width());
    QVERIFY(letta.height() > grafico.height() + 10);
    // The band under the chart carries dark text.
    int scuri = 0;
    for (int y = grafico.height(); y < letta.height(); ++y)
      for (int x = 0; x < letta.width(); ++x) scuri += letta.pixelColor(x, y).lightness() < 100;
    QVERIFY(scuri > 50);
  }

  // The main window's entry point opens the window modally, with the run's wheels at the
  // foot of the charts.
  void Apri() {
    TRegistratore servizi;
    QString titolo, piede;
    QTimer::singleShot(0, [&] {
      auto* w = qobject_cast<TFRMGrafici*>(QApplication::activeModalWidget());
      if (!w) return;
      titolo = w->windowTitle();
      piede = w->TestoPiede();
      w->findChild<QAction*>("Esci")->trigger();
    });
    TFRMGrafici::Apri(Righe(), 3, "Bari e Cagliari", nullptr);
    QCOMPARE(titolo, QStringLiteral("Grafici relativi alla Nuova Quintaria - La cinquina esplosiva"));
    QCOMPARE(piede, QStringLiteral("Ruote di Bari e Cagliari"));
    QVERIFY(servizi.Messaggi.isEmpty());
  }

 private:
  static QRectF barre(TFinestra& f) { return f.Chart("GraficoIstogrammi")->chart()->plotArea(); }
};

int main(int argc, char** argv) {
  UsaSchermoPiccolo();
  QApplication app(argc, argv);
  TestGrafici test;
  return QTest::qExec(&test, argc, argv);
}

#include "test_grafici.moc"
