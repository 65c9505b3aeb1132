// "Ritardi e frequenze" offscreen: the choosers, sorting by a title click, the sentence of
// the selected row, the archive changing under the window, the export and the print.
#include <QAbstractItemModelTester>
#include <QDateEdit>
#include <QHeaderView>
#include <QPrinter>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QToolBar>
#include <QApplication>
#include <QTest>

#include <memory>

#include "archive/archivio.h"
#include "archive/vista.h"
#include "app/finestraprincipale.h"
#include "app/paginaarchivio.h"
#include "elaboration/istantanea.h"
#include "finestratest.h"
#include "schermoprova.h"
#include "letturapdf.h"
#include "registratore.h"
#include "ritardiprova.h"
#include "sessione/sessione.h"
#include "supporto.h"
#include "views/modelloritardi.h"
#include "views/ritardifrequenze.h"
#include "views/stampante.h"

namespace {

// The small archive, and `piu` draws after it.
std::shared_ptr<const TIstantaneaArchivio> Istantanea(std::vector<TEstrazione> piu = {}) {
  std::vector<TEstrazione> estrazioni = EstrazioniRitardi();
  estrazioni.insert(estrazioni.end(), piu.begin(), piu.end());
  TArchivio archivio;
  archivio.Apri(CreaArchivio(estrazioni), PasswordArchivio());
  return std::make_shared<const TIstantaneaArchivio>(archivio);
}

void ClicTitolo(QTableView& vista, int colonna) {
  QHeaderView* titoli = vista.horizontalHeader();
  QTest::mouseClick(titoli->viewport(), Qt::LeftButton, {},
                    QPoint(titoli->sectionViewportPosition(colonna) + 5, titoli->height() / 2));
}

struct TFinestra {
  TFRMRitardiFrequenze W;
  QTableView& Numeri = *Controllo<QTableView>(W, "TabellaNumeri");
  TModelloRitardi& M = *Controllo<TModelloRitardi>(W, "ModelloNumeri");
  QAbstractItemModelTester Verifica{&M, QAbstractItemModelTester::FailureReportingMode::QtTest};
  TFinestra() {
    W.ImpostaIstantanea(Istantanea());
    W.show();
  }
};

}  // namespace

class TestRitardiFrequenze : public QObject {
  Q_OBJECT

 private slots:
  void SortsByATitleClickAndSaysWhatChanceGives() {
    TFinestra f;
    QCOMPARE(Combo(f.W, "SceltaRuota")->currentText(), QStringLiteral("Tutte"));
    QCOMPARE(Combo(f.W, "SceltaEstrazione")->currentText(), QStringLiteral("3 - 09/01/2020"));
    QCOMPARE(Combo(f.W, "SceltaEstrazione")->count(), 3);
    QCOMPARE(Controllo<QDateEdit>(f.W, "SceltaDal")->date(), QDate(2020, 1, 4));  // every draw
    // Every wheel, the longest delays first; the first row selected and spoken of.
    QCOMPARE(f.M.rowCount(), 990);
    QCOMPARE(f.M.data(f.M.index(0, 2)).toString(), QStringLiteral("3"));
    QVERIFY2(f.W.Frase().startsWith(QStringLiteral("Il 14 non è mai uscito su Bari nelle sue 3 estrazioni")),
             qPrintable(f.W.Frase()));
    QVERIFY(f.W.Frase().contains(QStringLiteral("Su 990 numeri il caso")));
    for (const char* promessa : {"in arrivo", "matur", "deve uscire"})
      QVERIFY2(!f.W.Frase().contains(QString::fromLatin1(promessa)), qPrintable(f.W.Frase()));

    // A click on "Frequenza" sorts on it (twice: the other way); the sentence follows the
    // selected row.
    ClicTitolo(f.Numeri, 4);
    ClicTitolo(f.Numeri, 4);
    const int prima = f.M.data(f.M.index(0, 4)).toInt();
    const int ultima = f.M.data(f.M.index(989, 4)).toInt();
    QVERIFY2(prima != ultima, "l'ordinamento non ha mosso le righe");
    f.Numeri.selectRow(0);
    QCOMPARE(f.W.Frase(), f.M.Frase(0));
    f.Numeri.selectRow(989);
    QCOMPARE(f.W.Frase(), f.M.Frase(989));

    // One wheel; then the Nazionale before its first draw has nothing to show.
    Combo(f.W, "SceltaRuota")->setCurrentText(QStringLiteral("Nazionale"));
    QCOMPARE(f.M.rowCount(), 90);
    Combo(f.W, "SceltaEstrazione")->setCurrentIndex(2);  // 04/01/2020
    QCOMPARE(f.M.rowCount(), 0);
    QCOMPARE(f.W.Frase(), QStringLiteral("La ruota Nazionale non ha estrazioni fino al 04/01/2020."));

    // The tabellone: a cell's sentence.
    Combo(f.W, "SceltaRuota")->setCurrentText(QStringLiteral("Tutte"));
    auto* schede = Controllo<QTabWidget>(f.W, "Schede");
    schede->setCurrentIndex(2);
    auto* tabellone = Controllo<QTableView>(f.W, "TabellaTabellone");
    QCOMPARE(tabellone->model()->columnCount(), 10);  // no Nazionale on 04/01/2020
    tabellone->setCurrentIndex(tabellone->model()->index(6, 4));
    QVERIFY2(f.W.Frase().startsWith(QStringLiteral("Il 7 non è mai uscito su Milano nella sua unica estrazione:")),
             qPrintable(f.W.Frase()));

    // Escape closes it.
    QTest::keyClick(&f.W, Qt::Key_Escape);
    QVERIFY(!f.W.isVisible());
  }

  void FollowsTheArchive() {
    TFinestra f;
    auto* ruota = Combo(f.W, "SceltaRuota");
    ruota->setCurrentText(QStringLiteral("Bari"));
    auto riga = [&f](int numero) {
      for (int r = 0; r < f.M.rowCount(); ++r)
        if (f.M.Riga(r).Primo == numero) return r;
      return -1;
    };
    QCOMPARE(f.M.data(f.M.index(riga(14), 2)).toString(), QStringLiteral("3"));
    // A new draw with the 14: on the latest draw the window moves to the new latest.
    f.W.ImpostaIstantanea(Istantanea({Estrazione(2020, 1, 11, 4, {14, 15, 16, 17, 18})}));
    QCOMPARE(Combo(f.W, "SceltaEstrazione")->currentText(), QStringLiteral("4 - 11/01/2020"));
    QCOMPARE(ruota->currentText(), QStringLiteral("Bari"));
    QCOMPARE(f.M.data(f.M.index(riga(14), 2)).toString(), QStringLiteral("0"));
    QCOMPARE(f.M.data(f.M.index(riga(14), 5)).toString(), QStringLiteral("11/01/2020"));
    // On an older draw it stays there.
    Combo(f.W, "SceltaEstrazione")->setCurrentIndex(1);
    f.W.ImpostaIstantanea(Istantanea({Estrazione(2020, 1, 11, 4, {14, 15, 16, 17, 18}),
                                      Estrazione(2020, 1, 14, 5, {20, 21, 22, 23, 24})}));
    QCOMPARE(Combo(f.W, "SceltaEstrazione")->currentText(), QStringLiteral("3 - 09/01/2020"));
    // The archive closed: nothing shown, nothing to export or print.
    f.W.ImpostaIstantanea(nullptr);
    QCOMPARE(f.M.rowCount(), 0);
    QVERIFY(!Controllo<QPushButton>(f.W, "PulsanteEsporta")->isEnabled());
    QCOMPARE(f.W.Frase(), QStringLiteral("Nessuna estrazione in archivio."));
  }

  void ExportsAndPrintsTheTableShown() {
    TFinestra f;
    Controllo<QDateEdit>(f.W, "SceltaDal")->setDate(QDate(2020, 1, 7));
    const QString cartella = QString::fromStdString(NuovaCartellaTemporanea());
    const QString csv = cartella + QStringLiteral("/ritardi.csv");
    QVERIFY(f.W.EsportaCsv(csv));
    const QStringList righe = QString::fromStdString(LeggiTesto(csv.toStdString())).split('\n', Qt::SkipEmptyParts);
    QCOMPARE(righe.size(), 991);
    QCOMPARE(righe[0], QStringLiteral("Ruota,Numero,Ritardo,Rit.Max,Frequenza,Ultima,Frequenza attesa,Prob. ritardo"));
    // The rows in the order shown; the frequencies from the 7th, decimals with a point.
    QCOMPARE(righe[1], QStringLiteral("Bari,14,3,3,0,,0.11,0.8424"));
    QString errore;
    QVERIFY(!f.W.EsportaCsv(cartella + QStringLiteral("/manca/x.csv"), &errore));
    QVERIFY(errore.startsWith(QStringLiteral("Impossibile scrivere")));

    // The print, through the printer dialog into a PDF: the table with its header and pages.
    const QString pdf = cartella + QStringLiteral("/ritardi.pdf");
    InstallaDialogoStampante([pdf](QPrinter& stampante, QWidget*) {
      stampante.setOutputFormat(QPrinter::PdfFormat);
      stampante.setOutputFileName(pdf);
      return true;
    });
    f.W.Stampa();
    InstallaDialogoStampante({});
    const auto pagine = ParolePdf(pdf);
    QVERIFY(pagine.size() > 10);
    QStringList parole;
    for (const TParolaPdf& p : pagine.front()) parole << p.Testo;
    const QString testo = parole.join(' ');
    QVERIFY2(testo.contains(QStringLiteral("RITARDI E FREQUENZE")), qPrintable(testo));
    QVERIFY2(testo.contains(QStringLiteral("Pagina 1 di %1").arg(pagine.size())), qPrintable(testo));
    QVERIFY2(testo.contains(QStringLiteral("1 volta su 18")), qPrintable(testo));
    QVERIFY2(testo.contains(QStringLiteral("Bari 20 3 3 0 0,11 0,8424")), qPrintable(testo));
  }

  // Opened by its command on the session: one window, following the archive.
  void OpensOnTheSessionAndFollowsIt() {
    TSessione s(QString::fromStdString(CreaArchivio(EstrazioniRitardi())));
    QString errore;
    QVERIFY(s.ApriArchivio(&errore));
    QWidget genitore;
    TFRMRitardiFrequenze::Apri(s, &genitore);
    auto* w = genitore.findChild<TFRMRitardiFrequenze*>();
    QVERIFY(w && w->isVisible());
    QCOMPARE(Combo(*w, "SceltaEstrazione")->count(), 3);
    s.Dati()->DB.Inserisci(Estrazione(2020, 1, 11, 4, {14, 15, 16, 17, 18}));
    s.SegnalaArchivioCambiato();
    QCOMPARE(Combo(*w, "SceltaEstrazione")->currentText(), QStringLiteral("4 - 11/01/2020"));
    TFRMRitardiFrequenze::Apri(s, &genitore);
    QCOMPARE(genitore.findChildren<TFRMRitardiFrequenze*>().size(), 1);
    s.ChiudiArchivio();
    QCOMPARE(Combo(*w, "SceltaEstrazione")->count(), 0);
    QCOMPARE(w->Frase(), QStringLiteral("Nessuna estrazione in archivio."));
  }

  // The command of the "Comandi" bar, by its key, in the main window: a draw added on the
  // archive page reaches the open window.
  void OpensFromTheCommandBarByItsKey() {
    TRegistratore servizi;
    TFinestraPrincipale w(QString::fromStdString(CreaArchivio(EstrazioniRitardi())));
    w.show();
    QAction* comando = Azione(w, "RitardiFrequenze");
    QVERIFY(Controllo<QToolBar>(w, "Comandi")->actions().contains(comando));
    QCOMPARE(comando->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_R));
    QVERIFY(comando->isEnabled());
    QVERIFY(comando->toolTip().startsWith(QStringLiteral("Ritardi e frequenze")));
    w.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &w, Qt::Key_R,
                    Qt::ControlModifier);
    auto* f = w.findChild<TFRMRitardiFrequenze*>(QStringLiteral("FRMRitardiFrequenze"));
    QVERIFY(f && f->isVisible());
    QCOMPARE(f->windowTitle(), QStringLiteral("Ritardi e frequenze"));
    QCOMPARE(Combo(*f, "SceltaEstrazione")->currentText(), QStringLiteral("3 - 09/01/2020"));
    w.Sessione().Dati()->DB.Inserisci(Estrazione(2020, 1, 11, 4, {14, 15, 16, 17, 18}));
    emit Controllo<TPaginaArchivio>(w, "PaginaArchivio")->ArchivioModificato();
    QCOMPARE(Combo(*f, "SceltaEstrazione")->currentText(), QStringLiteral("4 - 11/01/2020"));
    QVERIFY(servizi.Messaggi.isEmpty());
  }

  void FitsA800x600Screen() {
    TFinestra f;
    QVERIFY2(FuoriSchermo(f.W).isEmpty(), qPrintable(FuoriSchermo(f.W)));
    QTest::keyClick(&f.W, Qt::Key_Escape);
    QVERIFY(!f.W.isVisible());
  }
};

int main(int argc, char** argv) {
  UsaSchermoPiccolo();
  QApplication app(argc, argv);
  TestRitardiFrequenze test;
  return QTest::qExec(&test, argc, argv);
}

#include "test_ritardifrequenze.moc"
