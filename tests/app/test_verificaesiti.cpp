// The outcome viewer "Verifica Uscite Previsione": its refusal, the one-block reading on
// the timer, the wheel list of runs over 11 and 55 blocks, readings that are replaced
// while they run, the keys, and its report.
#include <QAbstractItemModelTester>
#include <QComboBox>
#include <QLabel>
#include <QPrinter>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTableView>
#include <QTemporaryDir>
#include <QApplication>
#include <QTest>
#include <QTimer>

#include <chrono>
#include <thread>

#include "esitiprova.h"
#include "letturapdf.h"
#include "finestratest.h"
#include "schermoprova.h"
#include "registratore.h"
#include "views/stampante.h"
#include "views/verificaesiti.h"

namespace {

constexpr const char* kRifiuto = "Non Risulta Elaborata nessuna Previsione !!";

TDatiVerificaEsiti Dati(const std::string& file, int blocchi, int migliore = 17) {
  TDatiVerificaEsiti d;
  d.NomeFileEsiti = file;
  d.NomeMetodo = QStringLiteral("L'Ambata Secca");
  d.NumeroBlocchi = blocchi;
  d.MigliorePrevisione = migliore;
  d.Ruota = QStringLiteral("Bari");
  return d;
}

QStringList Riga(const TModelloEsiti& m, int riga) {
  QStringList celle;
  for (int c = 0; c < kColonneEsiti; ++c) celle << m.Testo(riga, c);
  return celle;
}

// The wheel codes of the rows listed, in order.
QString Ruote(const TModelloEsiti& m) {
  QString ruote;
  for (int r = 0; r < m.RigheLette(); ++r) ruote += m.Testo(r, 2).left(1);
  return ruote;
}

struct TFinestra {
  TFinestra() {
    Controllo<QTimer>(W, "AttesaLettura")->setInterval(0);  // the 500 ms are not what is tested here
    // A reading of a million records must still be going when a test interrupts it: the
    // reader rests after every batch, and stops resting as soon as it is cancelled.
    W.ImpostaRitmoLettura([](const TInterruzione& interruzione) {
      for (int i = 0; i < 20 && !interruzione.Richiesta(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    });
  }
  bool Apri(const TDatiVerificaEsiti& dati) {
    if (!W.Prepara(dati, true)) return false;
    W.show();
    return true;
  }
  bool AttendiFine() { return Fine.wait(10000); }

  TRegistratore Servizi;
  TFRMVerificaEsiti W;
  QAbstractItemModelTester Tester{W.Modello(), QAbstractItemModelTester::FailureReportingMode::QtTest};
  QSignalSpy Fine{&W, &TFRMVerificaEsiti::LetturaTerminata};
  TModelloEsiti& M = *W.Modello();
};

// Chooses item `indice` of the wheel list as the user does, with the keyboard.
void Scegli(QComboBox& lista, int indice) {
  while (lista.currentIndex() < indice) QTest::keyClick(&lista, Qt::Key_Down);
  while (lista.currentIndex() > indice) QTest::keyClick(&lista, Qt::Key_Up);
}

}  // namespace

class TestVerificaEsiti : public QObject {
  Q_OBJECT

 private slots:
  void RifiutoSenzaElaborazione() {
    const std::string file = ScriviFileEsiti({EsitoProva(17, 0, BA, 1, {1}, {1})});
    struct Caso {
      const char* nome;
      TDatiVerificaEsiti dati;
      bool statistica;
    };
    const Caso casi[] = {
        {"nessun file", Dati("", 1), true},
        {"file cancellato", Dati(file + ".manca", 1), true},
        {"nessuna elaborazione completata", Dati(file, 0), false},
        {"numero di blocchi ignoto", Dati(file, 0), true},
    };
    for (const Caso& c : casi) {
      TFinestra f;
      QVERIFY2(!f.W.Apri(c.dati, c.statistica), c.nome);
      QVERIFY2(!f.W.isVisible(), c.nome);
      QCOMPARE(f.Servizi.Messaggi.size(), 1);
      QCOMPARE(f.Servizi.Messaggi[0].Testo, QString::fromUtf8(kRifiuto));
      QCOMPARE(f.Servizi.Messaggi[0].Titolo, QStringLiteral("Attenzione !!"));
      QCOMPARE(f.Servizi.Messaggi[0].Flags, 8240);
      QCOMPARE(f.Servizi.Suoni, QList<int>{0});
    }
  }

  void ValoriDellUltimaElaborazione() {
    TRisultatoElaborazione r;
    r.Modo = 2;
    r.NumeroBlocchi = 1;
    r.MigliorePrevisione = 42;
    r.NomeFileEsiti = "/tmp/TMP1";
    TDatiVerificaEsiti d = TFRMVerificaEsiti::DatiDa(r, 3, QStringLiteral("Roma"), QStringLiteral("Bari"));
    QCOMPARE(d.NomeMetodo, QStringLiteral("La cinquina esplosiva"));
    QCOMPARE(d.Ruota, QStringLiteral("Roma - Bari"));
    QCOMPARE(d.MigliorePrevisione, 42);
    r.Modo = 1;
    d = TFRMVerificaEsiti::DatiDa(r, 1, QStringLiteral("Roma"), QStringLiteral("Nessuna"));
    QCOMPARE(d.Ruota, QStringLiteral("Roma"));
  }

  // One ambo on Napoli from contest 45 of 05/05/2007; other positions are skipped whatever
  // their block.
  void UnBlocco() {
    const std::string file = ScriviFileEsiti({
        EsitoProva(3, NA, NA, 1, {1}, {1}),
        EsitoProva(17, NA, NA, 3, {12, 45}, {12, 45}),
        EsitoProva(18, NA, NA, 2, {2}, {2}),
    });
    TFinestra f;
    Controllo<QTimer>(f.W, "AttesaLettura")->setInterval(500);
    QVERIFY(f.Apri(Dati(file, 1)));
    QCOMPARE(f.W.windowTitle(), QStringLiteral("Verifica Uscite Previsione - L'Ambata Secca"));
    QCOMPARE(Controllo<QLabel>(f.W, "Posizione")->text(), QStringLiteral("Posizione n.:17"));
    QVERIFY(!Controllo<QComboBox>(f.W, "SceltaRuota")->isEnabled());
    QCOMPARE(Controllo<QComboBox>(f.W, "SceltaRuota")->count(), 0);
    QCOMPARE(f.M.rowCount(), 14);
    // Reading starts on the timer, half a second after showing.
    QVERIFY(Controllo<QTimer>(f.W, "AttesaLettura")->isActive());
    QVERIFY(!f.W.LetturaInCorso());
    QVERIFY(f.AttendiFine());
    QCOMPARE(Riga(f.M, 0), (QStringList{"45-05/05/2007", "12.45", "NA", "3", "Ambo", "12.45"}));
    QCOMPARE(f.M.rowCount(), 14);
    QCOMPARE(f.M.RigheLette(), 1);
    QCOMPARE(Riga(f.M, 1), QStringList(6, QString()));
    QCOMPARE(Controllo<QLabel>(f.W, "RigaStato")->text(), QStringLiteral("Previsione lette: 1"));
    QCOMPARE(f.M.headerData(0, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("Estraz."));
    QCOMPARE(f.M.headerData(1, Qt::Horizontal, Qt::ForegroundRole).value<QBrush>().color(), QColor(128, 128, 0));
    QCOMPARE(f.M.headerData(5, Qt::Horizontal, Qt::BackgroundRole).value<QBrush>().color(),
             QColor(0xEF, 0xEB, 0xDE));
    QCOMPARE(f.Servizi.Messaggi.size(), 0);
  }

  // More than 14 records: one row each, and no spare row after the last.
  void GrigliaCresce() {
    std::vector<TEsito> esiti;
    for (int i = 0; i < 20; ++i) esiti.push_back(EsitoProva(5, BA, BA, i + 1, {i + 1}, {i + 1}));
    TFinestra f;
    QVERIFY(f.Apri(Dati(ScriviFileEsiti(esiti), 1, 5)));
    QVERIFY(f.AttendiFine());
    QCOMPARE(f.M.rowCount(), 20);
    QCOMPARE(f.M.Testo(19, 3), QStringLiteral("20"));
    QCOMPARE(Controllo<QLabel>(f.W, "RigaStato")->text(), QStringLiteral("Previsione lette: 20"));
  }

  // Millions of rows never reach the table at once: the first thousand do, the rest as it
  // scrolls; the report still prints every row read.
  void ModelloACrescita() {
    TModelloEsiti m;  // no model tester here: it fetches everything it can
    m.Azzera(kRigheVerificaAperta);
    m.Aggiungi(std::vector<TEsito>(3, EsitoProva(1, 0, BA, 1, {1}, {1})));
    QCOMPARE(m.rowCount(), 14);
    QVERIFY(!m.canFetchMore({}));
    m.Aggiungi(std::vector<TEsito>(2000, EsitoProva(1, 0, NZ, 2, {1}, {1})));
    QCOMPARE(m.rowCount(), 1000);
    QCOMPARE(m.RigheGriglia(), 2003);
    QVERIFY(m.canFetchMore({}));
    m.fetchMore({});
    QCOMPARE(m.rowCount(), 2000);
    m.fetchMore({});
    QCOMPARE(m.rowCount(), 2003);
    QVERIFY(!m.canFetchMore({}));
    QCOMPARE(m.Testo(2002, 2), QStringLiteral("NZ"));
    m.Azzera(kRigheVerificaBlocco);
    QCOMPARE(m.rowCount(), 13);
    QCOMPARE(m.Testo(0, 2), QString());
  }

  // A run over the 55 pairs: the list names them; each choice lists its own block with
  // its own best position; item 0 again lists block 0.
  void CinquantacinqueBlocchi() {
    const std::string file = ScriviFileEsiti({
        EsitoProva(5, 0, BA, 1, {1}, {1}),
        EsitoProva(9, 0, CA, 2, {2}, {2}),    // block 0, not its best position
        EsitoProva(9, 54, VE, 3, {3}, {3}),
        EsitoProva(5, 54, NZ, 4, {4}, {4}),   // block 54, not its best position
        EsitoProva(5, 0, CA, 5, {5}, {5}),
        EsitoProva(9, 54, NZ, 6, {6}, {6}),
    });
    TDatiVerificaEsiti d = Dati(file, 55, 0);
    d.MigliorePerBlocco[0] = 5;
    d.MigliorePerBlocco[54] = 9;
    TFinestra f;
    QVERIFY(f.Apri(d));
    QVERIFY(Controllo<QComboBox>(f.W, "SceltaRuota")->isEnabled());
    QCOMPARE(Controllo<QComboBox>(f.W, "SceltaRuota")->count(), 55);
    QCOMPARE(Controllo<QComboBox>(f.W, "SceltaRuota")->itemText(0), QStringLiteral("BA - CA"));
    QCOMPARE(Controllo<QComboBox>(f.W, "SceltaRuota")->itemText(10), QStringLiteral("CA - FI"));
    QCOMPARE(Controllo<QComboBox>(f.W, "SceltaRuota")->itemText(54), QStringLiteral("VE - NZ"));
    QCOMPARE(Controllo<QLabel>(f.W, "Posizione")->text(), QStringLiteral("Posizione n.: 5"));
    QVERIFY(f.AttendiFine());
    QCOMPARE(Ruote(f.M), QStringLiteral("BC"));
    QCOMPARE(f.M.rowCount(), 13);
    QCOMPARE(Controllo<QLabel>(f.W, "RigaStato")->text(), QStringLiteral("Previsione lette: 2 - Lettura terminata"));

    Scegli(*Controllo<QComboBox>(f.W, "SceltaRuota"), 54);
    QCOMPARE(f.W.BloccoCorrente(), 54);
    QCOMPARE(Controllo<QLabel>(f.W, "Posizione")->text(), QStringLiteral("Posizione n.: 9"));
    QVERIFY(f.AttendiFine());
    QCOMPARE(Ruote(f.M), QStringLiteral("VN"));
    QCOMPARE(f.M.Testo(1, 3), QStringLiteral("6"));

    Scegli(*Controllo<QComboBox>(f.W, "SceltaRuota"), 1);  // BA - FI: nothing
    QVERIFY(f.AttendiFine());
    QCOMPARE(f.M.RigheLette(), 0);
    QCOMPARE(Controllo<QLabel>(f.W, "Posizione")->text(), QStringLiteral("Posizione n.: 0"));
    QCOMPARE(Controllo<QLabel>(f.W, "RigaStato")->text(), QStringLiteral("Previsione lette: 0 - Lettura terminata"));

    Scegli(*Controllo<QComboBox>(f.W, "SceltaRuota"), 0);
    QVERIFY(f.AttendiFine());
    QCOMPARE(Ruote(f.M), QStringLiteral("BC"));
  }

  void UndiciBlocchi() {
    const std::string file = ScriviFileEsiti({EsitoProva(7, 10, NZ, 1, {1}, {1}),
                                              EsitoProva(7, 9, VE, 1, {1}, {1})});
    TDatiVerificaEsiti d = Dati(file, 11, 0);
    d.MigliorePerBlocco[10] = 7;
    TFinestra f;
    QVERIFY(f.Apri(d));
    QCOMPARE(Controllo<QComboBox>(f.W, "SceltaRuota")->count(), 11);
    QCOMPARE(Controllo<QComboBox>(f.W, "SceltaRuota")->itemText(5), QStringLiteral("NA"));
    Scegli(*Controllo<QComboBox>(f.W, "SceltaRuota"), 10);
    QVERIFY(f.AttendiFine());
    QCOMPARE(Ruote(f.M), QStringLiteral("N"));
  }

  // A new choice while a long reading runs: none of the old rows may appear, before or after.
  void NuovaSceltaDuranteLaLettura() {
    std::vector<TEsito> esiti(1'000'000, EsitoProva(1, 0, BA, 1, {1}, {1}));
    for (int i = 0; i < 5; ++i) esiti.push_back(EsitoProva(1, 1, FI, i + 1, {2}, {2}));
    TDatiVerificaEsiti d = Dati(ScriviFileEsiti(esiti), 55, 0);
    d.MigliorePerBlocco.fill(1);
    TFinestra f;
    QVERIFY(f.Apri(d));
    QTRY_VERIFY_WITH_TIMEOUT(f.M.RigheLette() > 0, 10000);
    Scegli(*Controllo<QComboBox>(f.W, "SceltaRuota"), 1);
    QCOMPARE(f.M.RigheLette(), 0);
    QVERIFY(f.AttendiFine());
    QCOMPARE(f.Fine.size(), 1);  // the reading replaced never ends for the window
    QTest::qWait(200);
    QCOMPARE(Ruote(f.M), QStringLiteral("FFFFF"));
    QCOMPARE(Controllo<QLabel>(f.W, "RigaStato")->text(), QStringLiteral("Previsione lette: 5 - Lettura terminata"));
  }

  // Opening again (another run) while the one-block reading of the last opening runs.
  void RiaperturaDuranteLaLettura() {
    const std::string grande = ScriviFileEsiti(
        std::vector<TEsito>(1'000'000, EsitoProva(1, BA, BA, 1, {1}, {1})));
    std::vector<TEsito> piccolo;
    for (int i = 0; i < 10; ++i) piccolo.push_back(EsitoProva(1, NZ, NZ, i + 1, {3}, {3}));
    TFinestra f;
    QVERIFY(f.Apri(Dati(grande, 1, 1)));
    QTRY_VERIFY_WITH_TIMEOUT(f.M.RigheLette() > 0, 10000);
    QVERIFY(f.W.LetturaInCorso());
    f.W.Esci();
    QVERIFY(!f.W.LetturaInCorso());
    QVERIFY(f.Apri(Dati(ScriviFileEsiti(piccolo), 1, 1)));
    QCOMPARE(f.M.RigheLette(), 0);
    QVERIFY(f.AttendiFine());
    QTest::qWait(200);
    QCOMPARE(Ruote(f.M), QStringLiteral("NNNNNNNNNN"));
    QCOMPARE(Controllo<QLabel>(f.W, "RigaStato")->text(), QStringLiteral("Previsione lette: 10"));
  }

  // The main window stops the reading before a run deletes the file.
  void FermaLetturaPrimaDiUnaNuovaElaborazione() {
    const std::string grande = ScriviFileEsiti(
        std::vector<TEsito>(1'000'000, EsitoProva(1, BA, BA, 1, {1}, {1})));
    TFinestra f;
    QVERIFY(f.Apri(Dati(grande, 1, 1)));
    QTRY_VERIFY_WITH_TIMEOUT(f.M.RigheLette() > 0, 10000);
    f.W.FermaLettura();
    QVERIFY(!f.W.LetturaInCorso());
    const int righe = f.M.RigheLette();
    QVERIFY(std::remove(grande.c_str()) == 0);
    QTest::qWait(200);
    QCOMPARE(f.M.RigheLette(), righe);
    QCOMPARE(f.Fine.size(), 0);
    QCOMPARE(f.Servizi.Messaggi.size(), 0);
  }

  void TastiEsciEdEsc() {
    TFinestra f;
    QVERIFY(f.Apri(Dati(ScriviFileEsiti({EsitoProva(17, 0, BA, 1, {1}, {1})}), 1)));
    QVERIFY2(FuoriSchermo(f.W).isEmpty(), qPrintable(FuoriSchermo(f.W)));
    QVERIFY(DentroLaFinestra(Controllo<QTableView>(f.W, "Griglia")));
    QTest::keyClick(&f.W, Qt::Key_Escape);
    QVERIFY(!f.W.isVisible());
    QVERIFY(!Controllo<QComboBox>(f.W, "SceltaRuota")->isEnabled());  // closed as by "Esci"
    f.W.show();
    Controllo<QAction>(f.W, "Esci")->trigger();
    QVERIFY(!f.W.isVisible());
  }

  // Shown modally by Apri, as "Dettagli" does.
  void ApriModale() {
    TFinestra f;
    Controllo<QTimer>(f.W, "AttesaLettura")->setInterval(500);
    int righe = -1;
    QTimer::singleShot(1500, &f.W, [&] {
      righe = f.M.RigheLette();
      f.W.Esci();
    });
    QVERIFY(f.W.Apri(Dati(ScriviFileEsiti({EsitoProva(17, 0, BA, 1, {1}, {1})}), 1), true));
    QCOMPARE(righe, 1);
  }

  // "Stampa": three listed records in the 15-row grid print as 14 framed rows.
  void StampaDellElenco() {
    const std::string file = ScriviFileEsiti({
        EsitoProva(17, NA, NA, 3, {12, 45}, {12, 45}),
        EsitoProva(17, NA, NA, 5, {12, 45}, {45}),
        EsitoProva(17, NA, BA, 9, {12, 45}, {12}),
    });
    TFinestra f;
    QVERIFY(f.Apri(Dati(file, 1)));
    QVERIFY(f.AttendiFine());
    QTemporaryDir cartella;
    const QString pdf = cartella.filePath(QStringLiteral("verifica.pdf"));
    InstallaDialogoStampante([&](QPrinter& stampante, QWidget*) {
      stampante.setOutputFormat(QPrinter::PdfFormat);
      stampante.setOutputFileName(pdf);
      return true;
    });
    Controllo<QAction>(f.W, "Stampa")->trigger();
    InstallaDialogoStampante({});
    const auto pagine = ParolePdf(pdf);
    QCOMPARE(pagine.size(), 1);
    QCOMPARE(RighePdf(pagine[0]),
             (QStringList{"VERIFICA USCITE PREVISIONE", "Ruota: Bari", "Posizione: Posizione n.:17",
                          "Metodo: L'Ambata Secca", "Pagina 1 di 1",
                          "ESTRAZ PREVISIONE RUOTE ESTRAZIONE SORTE NUMERI",
                          "45-05/05/2007 12.45 NA 3 Ambo 12.45",
                          "45-05/05/2007 12.45 NA 5 Estratto 45",
                          "45-05/05/2007 12.45 BA 9 Estratto 12"}));
    QCOMPARE(LineeAttraversate(PaginaInPixel(pdf, 1), 10.0 + 1.0), 2 + 14);
  }
};

int main(int argc, char** argv) {
  UsaSchermoPiccolo();
  QApplication app(argc, argv);
  TestVerificaEsiti test;
  return QTest::qExec(&test, argc, argv);
}

#include "test_verificaesiti.moc"
