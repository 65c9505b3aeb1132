// The forecast grid: title-click sort, the "Cerchio" command with its refusals, the
// group menu and the double click.
#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QMenu>
#include <QAbstractItemModelTester>
#include <QTableView>
#include <QTest>

#include "app/finestraprincipale.h"
#include "registratore.h"
#include "supporto.h"
#include "views/griglia.h"
#include "finestratest.h"
#include "elaboration/grigliaprevisioni.h"
#include "righeprova.h"

namespace {

TCelleGriglia Celle(const char* ruote, const char* previsione, const char* freq,
                    const char* att = "", const char* sto = "") {
  return {ruote, previsione, freq, att, sto};
}

// The rows of method 2 the group tests use.
TRigaPrevisione RigaMetodo2Bari() {
  return RigaProva(2, {BA}, {{60}, {60, 50, 40, 80, 70}, {15, 45, 35, 25}});
}
TRigaPrevisione RigaMetodo2Cagliari() {
  return RigaProva(2, {CA}, {{1}, {2, 3, 4, 5, 6}, {7, 8, 9, 10}}, 1, 1, 1);
}

void ClicTitolo(QTableView& g, int colonna) {
  QHeaderView* titoli = g.horizontalHeader();
  QTest::mouseClick(titoli->viewport(), Qt::LeftButton, {},
                    QPoint(titoli->sectionViewportPosition(colonna) + 5, titoli->height() / 2));
}

TPuntiFigura Figura(std::initializer_list<uint8_t> numeri) {
  TNumeri13 n;
  int p = 0;
  for (uint8_t v : numeri) n[++p] = v;
  TPuntiFigura punti{};
  CalcolaPuntiFigura(n, TGeometriaCerchio{}, punti);
  return punti;
}

// A window never shown: the grid and the circle need no archive, the session is handed
// the rows of a run. The model tester checks
// every change the grid's model announces.
struct TFinestra {
  TRegistratore Servizi;
  TFinestraPrincipale W{QString::fromStdString(NuovaCartellaTemporanea())};
  TModelloGriglia& M = *Modello(W);
  QTableView& V = *Vista(W);
  QAbstractItemModelTester Verifica{&M, QAbstractItemModelTester::FailureReportingMode::QtTest};
  // The rows of a completed run, as the session shows them.
  void Mostra(std::vector<TRigaPrevisione> righe) { W.Sessione().Adotta(UltimaProva(std::move(righe))); }
};

}  // namespace

class TestGriglia : public QObject {
  Q_OBJECT

 private slots:
  void ImpostazioneDellaGriglia() {
    TFinestra f;
    QCOMPARE(f.M.columnCount(), 5);
    QCOMPARE(f.M.RigheGriglia(), 7);
    QCOMPARE(f.V.model(), &f.M);
    const char* titoli[] = {"Ruote", "Previsioni", "Freq.", "Rit.Att.", "Rit.Sto."};
    for (int c = 0; c < 5; ++c) {
      QCOMPARE(f.M.headerData(c, Qt::Horizontal).toString(), QString::fromLatin1(titoli[c]));
    }
    // $DEEBEF and $DEEBEB are BGR.
    QCOMPARE(f.M.headerData(0, Qt::Horizontal, Qt::BackgroundRole).value<QColor>(), QColor(0xEF, 0xEB, 0xDE));
    QCOMPARE(f.M.headerData(3, Qt::Horizontal, Qt::BackgroundRole).value<QColor>(), QColor(0xEB, 0xEB, 0xDE));
    QCOMPARE(f.M.headerData(4, Qt::Horizontal, Qt::ForegroundRole).value<QColor>(), QColor(0, 128, 128));
    QCOMPARE(f.M.data(f.M.index(0, 2), Qt::TextAlignmentRole).toInt(), int(Qt::AlignCenter));
    QVERIFY(!(f.M.flags(f.M.index(0, 1)) & Qt::ItemIsEditable));
    QCOMPARE(f.V.editTriggers(), QAbstractItemView::NoEditTriggers);
    QCOMPARE(f.V.selectionBehavior(), QAbstractItemView::SelectRows);
    // Nine rows of a run are nine rows of the grid; fewer than six leave empty rows.
    f.Mostra(std::vector<TRigaPrevisione>(9, RigaProva(1, {BA}, {{1}}, 2, 3, 4)));
    QCOMPARE(f.M.RigheGriglia(), 10);
    QCOMPARE(f.M.data(f.M.index(8, 1)).toString(), QStringLiteral("1"));
    f.Mostra({});
    QCOMPARE(f.M.RigheGriglia(), 7);
    QCOMPARE(f.M.Celle(1), TCelleGriglia{});
  }

  void OrdinamentoPerTitolo() {
    TFinestra f;
    f.Mostra({RigaProva(3, {BA}, {{1, 2}}, 3, 10, 40), RigaProva(3, {CA}, {{3, 4}}, 7, 20, 30),
              RigaProva(3, {FI}, {{5, 6}}, 3, 30, 20), RigaProva(3, {GE}, {})});
    f.W.Sessione().ImpostaRigaCorrente(2);

    ClicTitolo(f.V, 2);
    const std::vector<TCelleGriglia> attese = {
        Celle("CA ", "3 4", "7", "20", "30"), Celle("BA ", "1 2", "3", "10", "40"),
        Celle("FI ", "5 6", "3", "30", "20"), Celle("GE ", "Nessuna Previsione Valida", "0", "0", "0"),
        Celle("", "", "0", "0", "0"), Celle("", "", "0", "0", "0")};
    QCOMPARE(f.M.CelleDati(), attese);
    QCOMPARE(f.W.Sessione().RigaCorrente(), 2);  // only the content moves

    ClicTitolo(f.V, 2);
    QCOMPARE(f.M.CelleDati(), attese);

    ClicTitolo(f.V, 0);
    ClicTitolo(f.V, 1);
    f.W.Elaborazione().ClicTitolo(0, 3);  // a cell of the fixed column
    QCOMPARE(f.M.CelleDati(), attese);

    ClicTitolo(f.V, 4);
    QCOMPARE(f.M.Celle(1)[0], "BA ");
    QCOMPARE(f.M.Celle(2)[0], "CA ");
    ClicTitolo(f.V, 3);
    QCOMPARE(f.M.Celle(1)[0], "FI ");
    // The view shows the rows in the model's order.
    QCOMPARE(f.M.data(f.M.index(0, 0)).toString(), QStringLiteral("FI "));
  }

  // The sort works on the values, never on the texts: a column without a key changes
  // nothing, an empty row reads 0 afterwards.
  void OrdinamentoSuiValori() {
    std::vector<TRigaPrevisione> righe = {RigaProva(1, {BA}, {{9}}, 2, 1000, 1),
                                          TRigaPrevisione{}, RigaProva(1, {CA}, {{8}}, 11, 999, 2)};
    const std::vector<TRigaPrevisione> prima = righe;
    QVERIFY(!OrdinaRighePrevisione(righe, 1));
    QCOMPARE(righe, prima);
    QVERIFY(OrdinaRighePrevisione(righe, 2));
    QCOMPARE(righe[0].Ruote[0], CA);  // 11 before 2: numbers, not texts
    QCOMPARE(righe[2].Celle(), Celle("", "", "0", "0", "0"));
  }

  void RifiutiDelComandoCerchio() {
    TFinestra f;
    f.W.Sessione().ImpostaRigaCorrente(1);
    Azione(f.W, "Cerchio")->trigger();
    QCOMPARE(f.Servizi.Messaggi.size(), 1);
    QCOMPARE(f.Servizi.Messaggi[0].Testo, QStringLiteral("Nessuna Statistica Elaborata !!"));

    f.Mostra({RigaProva(1, {BA}, {})});
    QCOMPARE(f.W.Sessione().RigaCorrente(), 1);  // a finished run makes its first row current
    f.W.Sessione().ImpostaRigaCorrente(0);
    Azione(f.W, "Cerchio")->trigger();
    QCOMPARE(f.Servizi.Messaggi[1].Testo, QStringLiteral("Nessuna Previsione Selezionata !!"));

    f.W.Sessione().ImpostaRigaCorrente(1);
    Azione(f.W, "Cerchio")->trigger();
    QCOMPARE(f.Servizi.Messaggi[2].Testo, QStringLiteral("La previsione richiesta non è valida !!"));

    QCOMPARE(f.Servizi.Messaggi.size(), 3);
    QCOMPARE(f.Servizi.Suoni, (QList<int>{0, 0, 0}));
    for (const TMessaggioRegistrato& m : f.Servizi.Messaggi) {
      QCOMPARE(m.Titolo, QStringLiteral("Attenzione !!"));
      QCOMPARE(m.Flags, 8240);
    }
    QCOMPARE(f.W.Elaborazione().Figura(), TPuntiFigura{});
  }

  void UnGruppoSiDisegnaSubito() {
    TFinestra f;
    f.W.SelezionaMetodo(3);
    f.Mostra({RigaProva(3, {BA}, {{80, 10, 45}})});
    Azione(f.W, "Cerchio")->trigger();
    QVERIFY(f.Servizi.Messaggi.isEmpty());
    QCOMPARE(f.W.Elaborazione().Figura(), Figura({10, 45, 80}));
    QVERIFY(MenuGruppi(f.W)->actions().isEmpty());

    // A double click on an empty row does nothing, on a forecast it draws it.
    f.W.Elaborazione().AzzeraPuntiFigura();
    f.W.Sessione().ImpostaRigaCorrente(3);
    f.W.Elaborazione().DoppioClicGriglia();
    QCOMPARE(f.W.Elaborazione().Figura(), TPuntiFigura{});
    QVERIFY(f.Servizi.Messaggi.isEmpty());
    f.W.Sessione().ImpostaRigaCorrente(1);
    f.W.Elaborazione().DoppioClicGriglia();
    QCOMPARE(f.W.Elaborazione().Figura(), Figura({10, 45, 80}));
  }

  void MenuDeiGruppiDelMetodo2() {
    TFinestra f;
    f.W.SelezionaMetodo(2);
    f.Mostra({RigaMetodo2Bari(), RigaMetodo2Cagliari()});
    Azione(f.W, "Cerchio")->trigger();
    QList<QAction*> voci = MenuGruppi(f.W)->actions();
    QCOMPARE(voci.size(), 3);
    QCOMPARE(voci[0]->text(), QStringLiteral("60"));
    QCOMPARE(voci[1]->text(), QStringLiteral("60 50 40 80 70"));
    QCOMPARE(voci[2]->text(), QStringLiteral("15 45 35 25"));
    QCOMPARE(f.W.Elaborazione().Figura(), TPuntiFigura{});  // nothing drawn until a group is picked
    MenuGruppi(f.W)->hide();

    voci[1]->trigger();
    QCOMPARE(f.W.Elaborazione().Figura(), Figura({60, 50, 40, 80, 70}));
    voci[0]->trigger();
    QCOMPARE(f.W.Elaborazione().Figura(), Figura({60}));  // no line left from the group before
    voci[2]->trigger();
    QCOMPARE(f.W.Elaborazione().Figura(), Figura({15, 45, 35, 25}));

    f.W.Sessione().ImpostaRigaCorrente(2);
    QVERIFY(MenuGruppi(f.W)->actions().isEmpty());
  }

  // Method 10 joins its groups with "-" alone; the menu offers each group all the same.
  void MetodoDieciSeparatoreSemplice() {
    TFinestra f;
    f.Mostra({RigaProva(10, {BA}, {{76, 28}, {76, 68}, {76, 84}})});
    QCOMPARE(f.M.Celle(1)[1], std::string("76 28-76 68-76 84"));
    Azione(f.W, "Cerchio")->trigger();
    QList<QAction*> voci = MenuGruppi(f.W)->actions();
    QCOMPARE(voci.size(), 3);
    QCOMPARE(voci[1]->text(), QStringLiteral("76 68"));
    MenuGruppi(f.W)->hide();
    voci[1]->trigger();
    QCOMPARE(f.W.Elaborazione().Figura(), Figura({76, 68}));
  }

  // A right click opens the group menu of the row under the mouse, even after the
  // current row has changed.
  void ClicDestroSuUnAltraRiga() {
    TFinestra f;
    f.W.SelezionaMetodo(2);
    f.Mostra({RigaMetodo2Bari(), RigaMetodo2Cagliari()});
    Azione(f.W, "Cerchio")->trigger();
    MenuGruppi(f.W)->hide();
    const QPoint riga2 = f.V.visualRect(f.M.index(1, 1)).center();
    emit f.V.customContextMenuRequested(riga2);
    QCOMPARE(f.W.Sessione().RigaCorrente(), 2);
    // The groups, then the entry that plays the forecast.
    QList<QAction*> voci = MenuGruppi(f.W)->actions();
    QCOMPARE(voci.size(), 5);
    QCOMPARE(voci[1]->text(), QStringLiteral("2 3 4 5 6"));
    QVERIFY(voci[3]->isSeparator());
    QCOMPARE(voci[4]->text(), QStringLiteral("Gioca questa previsione"));
    MenuGruppi(f.W)->hide();
    voci[2]->trigger();
    QCOMPARE(f.W.Elaborazione().Figura(), Figura({7, 8, 9, 10}));
    // An empty row has no menu.
    emit f.V.customContextMenuRequested(f.V.visualRect(f.M.index(4, 1)).center());
    QVERIFY(MenuGruppi(f.W)->actions().isEmpty());
  }

  void CopiaDelleRighe() {
    TFinestra f;
    f.Mostra({RigaProva(3, {BA}, {{12, 45, 78}}), RigaProva(3, {CA}, {}),
                                   RigaProva(3, {FI}, {{1, 2, 3}}, 7, 8, 9)});
    f.V.selectionModel()->select(f.M.index(2, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    f.V.setFocus();
    Controllo<QAction>(f.W, "CopiaGriglia")->trigger();
    QCOMPARE(QGuiApplication::clipboard()->text(),
             QStringLiteral("BA\t12 45 78\t3\t4\t5\nFI\t1 2 3\t7\t8\t9\n"));
  }

  // The grid's rows keep the groups of the method that made them: another method chosen
  // since changes nothing in what "Cerchio" draws.
  void GrigliaDiUnAltroMetodo() {
    TFinestra f;
    f.Mostra({RigaProva(2, {BA}, {{60}, {60, 50, 40}})});
    f.W.SelezionaMetodo(1);
    Azione(f.W, "Cerchio")->trigger();
    QVERIFY(f.Servizi.Messaggi.isEmpty());
    QList<QAction*> voci = MenuGruppi(f.W)->actions();
    QCOMPARE(voci.size(), 2);
    MenuGruppi(f.W)->hide();
    voci[1]->trigger();
    QCOMPARE(f.W.Elaborazione().Figura(), Figura({60, 50, 40}));
  }
};

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  TestGriglia test;
  return QTest::qExec(&test, argc, argv);
}

#include "test_griglia.moc"
