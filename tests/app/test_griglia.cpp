// The forecast grid: title-click sort, the "Cerchio" command with its refusals, the
// group menu and the double click.
#include <QApplication>
#include <QHeaderView>
#include <QMenu>
#include <QTableWidget>
#include <QTest>

#include "app/finestraprincipale.h"
#include "registratore.h"
#include "supporto.h"
#include "views/griglia.h"
#include "elaboration/grigliaprevisioni.h"

namespace {

TCelleGriglia Riga(const char* ruote, const char* previsione, const char* freq,
                   const char* att = "", const char* sto = "") {
  return {ruote, previsione, freq, att, sto};
}

void ClicTitolo(QTableWidget& g, int colonna) {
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

// A window never shown: the grid and the circle need no archive.
struct TFinestra {
  TRegistratore Servizi;
  TFRMZuvizOdavez W{QString::fromStdString(NuovaCartellaTemporanea())};
  QTableWidget& G = *W.Griglia;
};

}  // namespace

class TestGriglia : public QObject {
  Q_OBJECT

 private slots:
  void ImpostazioneDellaGriglia() {
    TFinestra f;
    QCOMPARE(f.G.columnCount(), 5);
    QCOMPARE(RigheGriglia(f.G), 7);
    const char* titoli[] = {"Ruote", "Previsioni", "Freq.", "Rit.Att.", "Rit.Sto."};
    for (int c = 0; c < 5; ++c) QCOMPARE(f.G.horizontalHeaderItem(c)->text(), QString::fromLatin1(titoli[c]));
    // $DEEBEF and $DEEBEB are BGR.
    QCOMPARE(f.G.horizontalHeaderItem(0)->background().color(), QColor(0xEF, 0xEB, 0xDE));
    QCOMPARE(f.G.horizontalHeaderItem(3)->background().color(), QColor(0xEB, 0xEB, 0xDE));
    QCOMPARE(f.G.horizontalHeaderItem(4)->foreground().color(), QColor(0, 128, 128));
    QCOMPARE(f.G.editTriggers(), QAbstractItemView::NoEditTriggers);
    QCOMPARE(f.G.selectionBehavior(), QAbstractItemView::SelectRows);
    // A row written beyond the seventh becomes the last one.
    ScriviRigaGriglia(f.G, 9, Riga("BA ", "1", "2", "3", "4"));
    QCOMPARE(RigheGriglia(f.G), 10);
    AzzeraGriglia(f.G);
    QCOMPARE(RigheGriglia(f.G), 7);
    QCOMPARE(LeggiRigaGriglia(f.G, 1), TCelleGriglia{});
  }

  void OrdinamentoPerTitolo() {
    TFinestra f;
    ScriviRigaGriglia(f.G, 1, Riga("BA ", "1 2", "3", "10", "40"));
    ScriviRigaGriglia(f.G, 2, Riga("CA ", "3 4", "7", "20", "30"));
    ScriviRigaGriglia(f.G, 3, Riga("FI ", "5 6", "3", "30", "20"));
    ScriviRigaGriglia(f.G, 4, Riga("GE ", "Nessuna Previsione Valida", ""));
    f.G.setCurrentCell(1, 1);

    ClicTitolo(f.G, 2);
    const std::vector<TCelleGriglia> attese = {
        Riga("CA ", "3 4", "7", "20", "30"), Riga("BA ", "1 2", "3", "10", "40"),
        Riga("FI ", "5 6", "3", "30", "20"), Riga("GE ", "Nessuna Previsione Valida", "0", "0", "0"),
        Riga("", "", "0", "0", "0"), Riga("", "", "0", "0", "0")};
    QCOMPARE(LeggiRigheGriglia(f.G), attese);
    QCOMPARE(f.G.currentRow(), 1);  // only the content moves

    ClicTitolo(f.G, 2);
    QCOMPARE(LeggiRigheGriglia(f.G), attese);

    ClicTitolo(f.G, 0);
    ClicTitolo(f.G, 1);
    f.W.GrigliaFixedCellClick(0, 3);  // a cell of the fixed column
    QCOMPARE(LeggiRigheGriglia(f.G), attese);

    ClicTitolo(f.G, 4);
    QCOMPARE(LeggiRigaGriglia(f.G, 1)[0], "BA ");
    QCOMPARE(LeggiRigaGriglia(f.G, 2)[0], "CA ");
    ClicTitolo(f.G, 3);
    QCOMPARE(LeggiRigaGriglia(f.G, 1)[0], "FI ");
  }

  void OrdinamentoTagliaITesti() {
    std::vector<TCelleGriglia> righe = {
        {std::string(40, 'R'), std::string(120, '9'), "1", "", ""}};
    QVERIFY(OrdinaCelleGriglia(righe, 2));
    QCOMPARE(righe[0][0].size(), size_t{30});
    QCOMPARE(righe[0][1].size(), size_t{100});
    QVERIFY(!OrdinaCelleGriglia(righe, 1));
  }

  void RifiutiDelComandoCerchio() {
    TFinestra f;
    ScriviRigaGriglia(f.G, 1, Riga("BA ", "Nessuna Previsione Valida", ""));
    f.G.setCurrentCell(0, 1);
    f.W.ToolbarButton974->trigger();
    QCOMPARE(f.Servizi.Messaggi.size(), 1);
    QCOMPARE(f.Servizi.Messaggi[0].Testo, QStringLiteral("Nessuna Statistica Elaborata !!"));

    f.W.StatisticaElaborata = true;
    f.G.setCurrentCell(-1, -1);
    f.W.ToolbarButton974->trigger();
    QCOMPARE(f.Servizi.Messaggi[1].Testo, QStringLiteral("Nessuna Previsione Selezionata !!"));

    f.G.setCurrentCell(0, 1);
    f.W.ToolbarButton974->trigger();
    QCOMPARE(f.Servizi.Messaggi[2].Testo, QStringLiteral("La previsione richiesta non è valida !!"));

    QCOMPARE(f.Servizi.Messaggi.size(), 3);
    QCOMPARE(f.Servizi.Suoni, (QList<int>{0, 0, 0}));
    for (const TMessaggioRegistrato& m : f.Servizi.Messaggi) {
      QCOMPARE(m.Titolo, QStringLiteral("Attenzione !!"));
      QCOMPARE(m.Flags, 8240);
    }
    QCOMPARE(f.W.PuntiFigura, TPuntiFigura{});
  }

  void UnGruppoSiDisegnaSubito() {
    TFinestra f;
    f.W.StatisticaElaborata = true;
    f.W.SelezionaMetodo(3);
    ScriviRigaGriglia(f.G, 1, Riga("BA ", "80 10 45", "3", "4", "5"));
    f.G.setCurrentCell(0, 1);
    f.W.ToolbarButton974->trigger();
    QVERIFY(f.Servizi.Messaggi.isEmpty());
    QCOMPARE(f.W.PuntiFigura, Figura({10, 45, 80}));
    QVERIFY(f.W.PopupMenu1->actions().isEmpty());

    // A double click on an empty row does nothing, on a forecast it draws it.
    f.W.AzzeraPuntiFigura();
    f.G.setCurrentCell(2, 1);
    f.W.GrigliaDblClick();
    QCOMPARE(f.W.PuntiFigura, TPuntiFigura{});
    QVERIFY(f.Servizi.Messaggi.isEmpty());
    f.G.setCurrentCell(0, 1);
    f.W.GrigliaDblClick();
    QCOMPARE(f.W.PuntiFigura, Figura({10, 45, 80}));
  }

  void MenuDeiGruppiDelMetodo2() {
    TFinestra f;
    f.W.StatisticaElaborata = true;
    f.W.SelezionaMetodo(2);
    ScriviRigaGriglia(f.G, 1, Riga("BA ", "60  -  60 50 40 80 70  -  15 45 35 25", "3", "4", "5"));
    ScriviRigaGriglia(f.G, 2, Riga("CA ", "1  -  2 3 4 5 6  -  7 8 9 10", "1", "1", "1"));
    f.G.setCurrentCell(0, 1);
    f.W.ToolbarButton974->trigger();
    QList<QAction*> voci = f.W.PopupMenu1->actions();
    QCOMPARE(voci.size(), 3);
    QCOMPARE(voci[0]->text(), QStringLiteral("60"));
    QCOMPARE(voci[1]->text(), QStringLiteral("60 50 40 80 70"));
    QCOMPARE(voci[2]->text(), QStringLiteral("15 45 35 25"));
    QCOMPARE(f.W.PuntiFigura, TPuntiFigura{});  // nothing drawn until a group is picked
    f.W.PopupMenu1->hide();

    voci[1]->trigger();
    QCOMPARE(f.W.PuntiFigura, Figura({60, 50, 40, 80, 70}));
    voci[0]->trigger();
    QCOMPARE(f.W.PuntiFigura, Figura({60}));  // no line left from the group before
    voci[2]->trigger();
    QCOMPARE(f.W.PuntiFigura, Figura({15, 45, 35, 25}));

    f.G.setCurrentCell(1, 1);
    QVERIFY(f.W.PopupMenu1->actions().isEmpty());
  }

  void MetodoDieciSeparatoreSemplice() {
    QCOMPARE(GruppiDaPrevisione("76 28-76 68-76 84"),
             (std::vector<std::string>{"76 28", "76 68", "76 84"}));
    QCOMPARE(NumeriDaVoceMenu(" &12 4&5 "), (TNumeri13{{12, 45}}));
  }

  // A text of several groups read as one group (method changed after the run).
  void TestoNonConvertibile() {
    TFinestra f;
    f.W.StatisticaElaborata = true;
    f.W.SelezionaMetodo(1);
    ScriviRigaGriglia(f.G, 1, Riga("BA ", "60  -  60 50 40", "3", "4", "5"));
    f.G.setCurrentCell(0, 1);
    f.W.ToolbarButton974->trigger();
    QCOMPARE(f.Servizi.Messaggi.size(), 1);
    QVERIFY(f.Servizi.Messaggi[0].Testo.startsWith(
        QStringLiteral("La previsione selezionata non può essere disegnata sul cerchio:")));
    QCOMPARE(f.W.PuntiFigura, TPuntiFigura{});

    QVERIFY_THROWS_EXCEPTION(TErroreConversione, NumeriDaPrevisione(""));
    QVERIFY_THROWS_EXCEPTION(TErroreConversione, NumeriDaPrevisione("1  2"));
    QVERIFY_THROWS_EXCEPTION(TErroreConversione, NumeriDaPrevisione("256"));
    QVERIFY_THROWS_EXCEPTION(TErroreConversione,
                             NumeriDaPrevisione("1 2 3 4 5 6 7 8 9 10 11 12 13 14"));
    QCOMPARE(NumeriDaPrevisione("1 2 3 4 5 6 7 8 9 10 11 12 13")[13], 13);
  }
};

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  TestGriglia test;
  return QTest::qExec(&test, argc, argv);
}

#include "test_griglia.moc"
