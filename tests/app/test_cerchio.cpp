// The cyclometric circle: its derived measures, DrawHand's ticks and labels, the figure
// points, and what the paint box really paints.
#include <QApplication>
#include <QImage>
#include <QTabWidget>
#include <QTest>

#include "app/finestraprincipale.h"
#include "finestratest.h"
#include "registratore.h"
#include "supporto.h"
#include "views/cerchio.h"
#include "views/geometriacerchio.h"

Q_DECLARE_METATYPE(TPunto)

namespace {

TNumeri13 Numeri(std::initializer_list<uint8_t> numeri) {
  TNumeri13 n;
  int p = 0;
  for (uint8_t v : numeri) n[++p] = v;
  return n;
}

TPuntiFigura Figura(std::initializer_list<uint8_t> numeri) {
  TPuntiFigura punti{};
  CalcolaPuntiFigura(Numeri(numeri), TGeometriaCerchio{}, punti);
  return punti;
}

char* Testo(const TPunto& p) { return qstrdup(QString("(%1, %2)").arg(p.X).arg(p.Y).toLatin1()); }

}  // namespace

namespace QTest {
template <> char* toString(const TPunto& p) { return Testo(p); }
}  // namespace QTest

class TestCerchio : public QObject {
  Q_OBJECT

 private slots:
  void MisureDerivate() {
    const TGeometriaCerchio g;
    QCOMPARE(g.Xc(), 128);
    QCOMPARE(g.Yc(), 125);
    QCOMPARE(g.Raggio(), 100);
    QCOMPARE(g.RaggioEtichette(), 112);  // 112.5 rounds to even
    QCOMPARE(g.TaccaCinque(), 9);
    QCOMPARE(g.TaccaUno(), 10);
    QCOMPARE(g.Interno(), 12);           // 12.5 rounds to even
    QCOMPARE(g.ScostamentoAlto(), 8);
    QCOMPARE(g.ScostamentoBasso(), 10);
    QCOMPARE(g.CerchioSinistra(), 28);
    QCOMPARE(g.CerchioSopra(), 25);
    QCOMPARE(g.CerchioDestra(), 228);
    QCOMPARE(g.CerchioSotto(), 225);
  }

  void TacchieEtichette_data() {
    QTest::addColumn<int>("numero");
    QTest::addColumn<TPunto>("da");
    QTest::addColumn<TPunto>("a");
    QTest::addColumn<bool>("etichetta");
    QTest::addColumn<TPunto>("angolo");
    QTest::addColumn<bool>("rossa");
    QTest::newRow("90") << 90 << TPunto{128, 22} << TPunto{128, 25} << true << TPunto{120, 5} << true;
    QTest::newRow("5") << 5 << TPunto{163, 28} << TPunto{162, 31} << true << TPunto{156, 10} << false;
    QTest::newRow("20") << 20 << TPunto{229, 107} << TPunto{226, 108} << true << TPunto{228, 96} << true;
    QTest::newRow("45") << 45 << TPunto{128, 228} << TPunto{128, 225} << true << TPunto{118, 227} << false;
    QTest::newRow("70") << 70 << TPunto{27, 107} << TPunto{30, 108} << true << TPunto{10, 98} << true;
    QTest::newRow("1") << 1 << TPunto{135, 23} << TPunto{135, 25} << false << TPunto{} << false;
  }
  void TacchieEtichette() {
    QFETCH(int, numero);
    QFETCH(TPunto, da);
    QFETCH(TPunto, a);
    QFETCH(bool, etichetta);
    QFETCH(TPunto, angolo);
    QFETCH(bool, rossa);
    const TLancetta l = LancettaNumero(TGeometriaCerchio{}, numero);
    QCOMPARE(l.Da, da);
    QCOMPARE(l.A, a);
    QCOMPARE(l.ConEtichetta, etichetta);
    if (etichetta) {
      QCOMPARE(l.Etichetta, angolo);
      QCOMPARE(l.Rossa, rossa);
    }
  }

  void PuntiDellaFigura() {
    QCOMPARE(Figura({1, 45}), (TPuntiFigura{TPunto{135, 25}, {128, 225}, {135, 25}}));
    QCOMPARE(Figura({90}), (TPuntiFigura{TPunto{128, 25}, {128, 125}}));
    // Any order is joined ascending and closed.
    const TPuntiFigura f = Figura({45, 10, 80});
    QCOMPARE(f, (TPuntiFigura{Figura({10})[0], Figura({45})[0], Figura({80})[0], Figura({10})[0]}));
    QCOMPARE(Figura({10, 45, 80}), f);
    // Thirteen numbers fill all fourteen entries.
    const TPuntiFigura tredici = Figura({5, 12, 19, 26, 33, 40, 47, 54, 61, 68, 75, 82, 89});
    for (const TPunto& p : tredici) QVERIFY(p.X > 0);
    QCOMPARE(tredici[13], tredici[0]);
    // Entries after the last one written are left to the caller.
    TPuntiFigura vecchia{};
    vecchia[5] = {7, 7};
    CalcolaPuntiFigura(Numeri({30}), TGeometriaCerchio{}, vecchia);
    QCOMPARE(vecchia[5], (TPunto{7, 7}));
  }

  // The paint box really shows the circle and the figure, and both survive a page change.
  void DisegnoSullaTela() {
    TRegistratore servizi;
    TFinestraPrincipale w(QString::fromStdString(NuovaCartellaTemporanea()));
    w.resize(800, 640);
    w.show();
    Pagine(w)->setCurrentIndex(1);
    QWidget* tela = Controllo<QWidget>(w, "TelaCerchio");
    // The circle follows the space the window gives it, always square...
    w.resize(1280, 1000);
    QTRY_VERIFY(tela->width() > 300);
    QCOMPARE(tela->width(), tela->height());
    // ...and at the size it was designed for its pixels are exactly where they belong.
    tela->resize(250, 250);
    QImage vuoto = Controllo<QWidget>(w, "TelaCerchio")->grab().toImage();
    QCOMPARE(vuoto.pixelColor(128, 75), QColor(0, 255, 255));  // aqua disc
    const QColor bordo = vuoto.pixelColor(28, 125);              // blue outline
    QVERIFY(bordo.blue() > 200 && bordo.green() < 128 && bordo.red() < 64);

    w.Elaborazione().VisualizzaCerchio(Numeri({90}));
    QImage figura = Controllo<QWidget>(w, "TelaCerchio")->grab().toImage();
    QCOMPARE(figura.pixelColor(128, 75), QColor(255, 255, 0));  // yellow radius to the centre
    QCOMPARE(figura.pixelColor(100, 75), QColor(0, 255, 255));

    Pagine(w)->setCurrentIndex(0);
    Pagine(w)->setCurrentIndex(1);
    QCOMPARE(Controllo<QWidget>(w, "TelaCerchio")->grab().toImage().pixelColor(128, 75), QColor(255, 255, 0));
  }
};

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  TestCerchio test;
  return QTest::qExec(&test, argc, argv);
}

#include "test_cerchio.moc"
