// The reduced-system window and the "Sistema" command's refusals, as the main window
// calls them with the grid's rows.
#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QLabel>
#include <QScrollBar>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

#include "registratore.h"
#include "schermoprova.h"
#include "righeprova.h"
#include "elaboration/sistemi.h"
#include "views/sistema.h"

namespace {

// A grid as a run of `metodo` leaves it: an invalid row, the forecast, empty rows.
std::vector<TRigaPrevisione> Righe(std::vector<int> previsione, TMetodo metodo = 6) {
  std::vector<TRigaPrevisione> righe(6);
  righe[0] = RigaProva(metodo, {BA}, {});
  righe[1] = RigaProva(metodo, {CA}, {previsione}, 19, 12, 76);
  return righe;
}

QStringList Schede(const TFRMSistema& w) {
  const auto* g = w.findChild<QTableWidget*>("GrigliaSistemi");
  QStringList schede;
  for (int r = 0; r < g->rowCount(); ++r) {
    if (g->item(r, 0)->text() != QString::number(r + 1)) return {"numero errato"};
    schede << g->item(r, 1)->text();
  }
  return schede;
}

// Opens the window through the command, lets `guarda` look at it (recording, never
// asserting, so the window always gets closed), then closes it with "Esci". False when the command showed no window.
bool Apri(const std::vector<TRigaPrevisione>& righe, int riga, TMetodo metodo,
          const std::function<void(TFRMSistema&)>& guarda, bool statistica = true) {
  QTimer::singleShot(0, [&] {
    auto* w = qobject_cast<TFRMSistema*>(QApplication::activeModalWidget());
    if (!w) return;
    guarda(*w);
    w->findChild<QAction*>("Esci")->trigger();
  });
  const TRigaPrevisione* scelta =
      riga >= 1 && riga <= static_cast<int>(righe.size()) ? &righe[riga - 1] : nullptr;
  return TFRMSistema::Apri(scelta, statistica, metodo, nullptr);
}

}  // namespace

class TestSistema : public QObject {
  Q_OBJECT

 private slots:
  void NoveNumeriInTerzine() {
    TRegistratore servizi;
    QStringList schede;
    QString etichetta, titolo;
    bool chiusaDaEsc = false;
    QString fuori = QStringLiteral("non aperta");
    QVERIFY(Apri(Righe({5, 17, 23, 38, 41, 56, 62, 77, 89}), 2, 6, [&](TFRMSistema& w) {
      schede = Schede(w);
      etichetta = w.findChild<QLabel*>("Etichetta")->text();
      titolo = w.windowTitle();
      fuori = FuoriSchermo(w);
      // Escape closes it, as "Esci" does.
      QTest::keyClick(w.findChild<QTableWidget*>("GrigliaSistemi"), Qt::Key_Escape);
      chiusaDaEsc = !w.isVisible();
    }));
    QVERIFY(chiusaDaEsc);
    QVERIFY2(fuori.isEmpty(), qPrintable(fuori));
    QCOMPARE(titolo, QStringLiteral("Visualizzazione sistema"));
    QCOMPARE(etichetta, QStringLiteral("9 Numeri in 13 Terzine"));
    QCOMPARE(schede.size(), 12);
    QCOMPARE(schede[0], QStringLiteral("5.23.62"));
    QCOMPARE(schede[7], QStringLiteral("23.56.89"));
    QCOMPARE(schede[11], QStringLiteral("5.17.89"));
    QVERIFY(servizi.Messaggi.isEmpty());
  }

  void TrediciNumeriInQuartineECopia() {
    TRegistratore servizi;
    QApplication::clipboard()->clear();
    QStringList schede, titoli;
    bool barraVisibile = true;
    QVERIFY(Apri(Righe({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13}, 11), 2, 11, [&](TFRMSistema& w) {
      schede = Schede(w);
      auto* g = w.findChild<QTableWidget*>("GrigliaSistemi");
      for (int c = 0; c < 2; ++c) titoli << g->horizontalHeaderItem(c)->text();
      // Every card visible without scrolling.
      barraVisibile = g->verticalScrollBar()->isVisible();
      // Ctrl+C with the focus on the grid copies the whole system, not a cell.
      g->setFocus();
      g->setCurrentCell(4, 1);
      QTest::keyClick(g, Qt::Key_C, Qt::ControlModifier);
    }));
    QCOMPARE(titoli, (QStringList{"Scheda n. ", "Numeri Scheda"}));
    QVERIFY(!barraVisibile);
    QCOMPARE(schede.size(), 13);
    QCOMPARE(schede[12], QStringLiteral("4.7.9.11"));
    const QString copiato = QApplication::clipboard()->text();
    QVERIFY(copiato.startsWith(QStringLiteral("13 Numeri in 13 Quartine\n1\t1.2.3.4\n2\t1.5.6.7\n")));
    QVERIFY(copiato.endsWith(QStringLiteral("\n13\t4.7.9.11\n")));
  }

  // The method was changed to one without a system after "Sistema" was enabled.
  void MetodoSenzaSistema() {
    TRegistratore servizi;
    int righe = -1;
    QVERIFY(Apri(Righe({5, 17, 23, 38, 41}, 3), 2, 3, [&](TFRMSistema& w) {
      righe = w.findChild<QTableWidget*>("GrigliaSistemi")->rowCount();
      w.CopiaSchede();
    }));
    QCOMPARE(righe, 0);
    QCOMPARE(servizi.Suoni, QList<int>{0});  // nothing to copy
  }

  void Rifiuti_data() {
    QTest::addColumn<int>("riga");
    QTest::addColumn<bool>("statistica");
    QTest::addColumn<QString>("messaggio");
    QTest::newRow("nessuna statistica") << 2 << false << "Nessuna Statistica Elaborata !!";
    QTest::newRow("riga dei titoli") << 0 << true << "Nessuna Previsione Selezionata !!";
    QTest::newRow("previsione non valida") << 1 << true << "La previsione richiesta non è valida !!";
    QTest::newRow("riga vuota") << 3 << true << "La previsione richiesta non è valida !!";
  }
  void Rifiuti() {
    QFETCH(int, riga);
    QFETCH(bool, statistica);
    QFETCH(QString, messaggio);
    TRegistratore servizi;
    bool mostrata = false;
    QVERIFY(!Apri(Righe({1, 2, 3}), riga, 6, [&](TFRMSistema&) { mostrata = true; }, statistica));
    QVERIFY(!mostrata);
    QCOMPARE(servizi.Messaggi.size(), 1);
    QCOMPARE(servizi.Messaggi[0].Testo, messaggio);
    QCOMPARE(servizi.Messaggi[0].Titolo, QStringLiteral("Attenzione !!"));
    QCOMPARE(servizi.Messaggi[0].Flags, 8240);
    QCOMPARE(servizi.Suoni, QList<int>{0});
    // The pending timer of Apri finds no window and does nothing.
    QApplication::processEvents();
  }

  // Filled at every showing.
  void NuovaMostraNuoveSchede() {
    TFRMSistema w;
    w.ImpostaSistema(NumeriSistema("1 2 3 4 5 6 7 8 9"), 6);
    w.show();
    QCOMPARE(Schede(w).first(), QStringLiteral("1.3.7"));
    w.hide();
    w.ImpostaSistema(NumeriSistema("10 20 30"), 6);
    w.show();
    QCOMPARE(Schede(w).first(), QStringLiteral("10.30.0"));
  }
};

int main(int argc, char** argv) {
  UsaSchermoPiccolo();
  QApplication app(argc, argv);
  TestSistema test;
  return QTest::qExec(&test, argc, argv);
}

#include "test_sistema.moc"
