// "Confronto col caso": the window on values, its figures against the core's, its
// interruption, and the command of the main window that opens it.
#include <QAbstractItemModel>
#include <QAbstractItemModelTester>
#include <QApplication>
#include <QChart>
#include <QChartView>
#include <QLabel>
#include <QLineSeries>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTest>
#include <QValueAxis>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "app/piattaforma.h"
#include "app/finestraprincipale.h"
#include "app/informazioni.h"
#include "app/primoavvio.h"
#include "archiviotest.h"
#include "elaboration/caso.h"
#include "elaboration/fileesiti.h"
#include "finestratest.h"
#include "registratore.h"
#include "schermoprova.h"
#include "views/confrontocaso.h"

namespace {

// Bundles the archive snapshot, the settings and the finished run, so that each test can hand the
// same data both to the window and to the core functions that compute the expected figures.
struct TFissaggio {
  std::shared_ptr<const TIstantaneaArchivio> Archivio;
  TImpostazioniElaborazione Impostazioni;
  TRisultatoElaborazione Corsa;
  // Dereferences the summary without checking it, so the fixture's settings must give a run the
  // core can summarise.
  TCorsaDaConfrontare DaConfrontare() const {
    return {Archivio, *RiepilogoElaborazione(*Archivio, Impostazioni, Corsa), Corsa.Righe};
  }
};

// Runs a real elaboration on the test archive and keeps what is needed to compare it with chance.
// By default there is no second wheel, the method is 1 and the verification covers 12 draws.
TFissaggio Corsa(const std::string& prima, const std::string& seconda = "Nessuna", TMetodo metodo = 1,
                 int verifica = 12) {
  // Static, so the archive is opened on the first call only and every later fixture shares that
  // same connection; each fixture still takes its own snapshot.
  static TArchivio archivio;
  if (!archivio.Connesso()) archivio.Apri(ArchivioDiProva(), PasswordArchivio());
  TFissaggio f;
  f.Archivio = std::make_shared<const TIstantaneaArchivio>(archivio);
  f.Impostazioni.Metodo = metodo;
  f.Impostazioni.Prima = *LeggiSceltaRuota(prima, false);
  f.Impostazioni.Seconda = *LeggiSceltaRuota(seconda, true);
  // The draw analysed is the last of the draws selectable as the fifteenth of the month, read back
  // through its list entry.
  f.Impostazioni.Estrazione = LeggiEstrazione(VoceElenco(archivio.Estrazioni()[f.Archivio->Selezionabili(TSelezione::QuindiciDelMese).back()]));
  f.Impostazioni.Verifica = verifica;
  TElaborazione elaborazione;
  TFileEsiti scarto;
  // The run's outcome file is written to /dev/null: only the rows in memory matter here.
  scarto.ApriDestinazione("/dev/null");
  f.Corsa = elaborazione.Esegui(*f.Archivio, f.Impostazioni, {}, nullptr, &scarto);
  return f;
}

// The text shown in a cell, from the model's default display role.
QString Cella(const QAbstractItemModel& m, int riga, int colonna) {
  return m.data(m.index(riga, colonna)).toString();
}

}  // namespace

class TestConfrontoCaso : public QObject {
  Q_OBJECT

 private slots:
  // The tester is attached before the run is set, so every reset and insert the window makes on
  // its model is checked as it happens. Avvia(30, 4) matches the 30 simulations and seed 4 used
  // for the expected result below.
  void MostraLeCifreDelMotoreRigaPerRiga() {
    const TFissaggio f = Corsa("Tutte");
    QCOMPARE(f.Corsa.Righe.size(), size_t{11});
    TFRMConfrontoCaso finestra;
    QAbstractItemModelTester tester(Controllo<QTableView>(finestra, "TabellaCaso")->model(),
                                    QAbstractItemModelTester::FailureReportingMode::QtTest);
    finestra.ImpostaCorsa(f.DaConfrontare());
    QSignalSpy fine(&finestra, &TFRMConfrontoCaso::ConfrontoTerminato);
    finestra.show();
    finestra.Avvia(30, 4);
    QVERIFY(finestra.InCorso());
    QCOMPARE(Controllo<QStackedWidget>(finestra, "PagineCaso")->currentIndex(), 0);
    QVERIFY(fine.wait(60000));
    QVERIFY(!finestra.InCorso());
    QCOMPARE(Controllo<QStackedWidget>(finestra, "PagineCaso")->currentIndex(), 1);

    // The same simulations and seed are run directly through the core. The table can match only if
    // the window gives the same result for the same seed.
    TImpostazioniCaso caso;
    caso.Simulazioni = 30;
    caso.Seme = 4;
    const TRisultatoCaso atteso =
        ConfrontaColCaso(*f.Archivio, f.Impostazioni, FrequenzeOsservate(f.Corsa.Righe), caso);
    const QAbstractItemModel& m = *Controllo<QTableView>(finestra, "TabellaCaso")->model();
    QCOMPARE(m.rowCount(), 11);
    QCOMPARE(m.headerData(4, Qt::Horizontal).toString(), QStringLiteral("Caso 95%"));
    // Column 0 is the run's label with its padding trimmed, column 2 is the run's own frequency,
    // and columns 3 to 5 are the mean, the 95% figure and the percentage of the same block.
    for (int r = 0; r < 11; ++r) {
      const auto& celle = f.Corsa.Righe[static_cast<size_t>(r)].Celle();
      QCOMPARE(Cella(m, r, 0), QString::fromStdString(celle[0]).trimmed());
      QCOMPARE(Cella(m, r, 2), QString::fromStdString(celle[2]));  // the run's own Freq.
      const auto figure = CelleCaso(atteso.Blocchi[static_cast<size_t>(r)], ',');
      QCOMPARE(Cella(m, r, 3), QString::fromStdString(figure[0]));
      QCOMPARE(Cella(m, r, 4), QString::fromStdString(figure[1]));
      QCOMPARE(Cella(m, r, 5), QString::fromStdString(TestoPercentoCaso(atteso.Blocchi[static_cast<size_t>(r)], 30)));
    }
    // The figures of chance use a comma as their decimal separator, as CelleCaso was asked for
    // above.
    QVERIFY(Cella(m, 0, 3).contains(QLatin1Char(',')));
    // What the figures of chance mean, on their titles.
    for (int c : {3, 4, 5}) QVERIFY(m.headerData(c, Qt::Horizontal, Qt::ToolTipRole).toString().size() > 30);
    // Only the chance columns carry an explanation; the run's own frequency has no tooltip at all.
    QVERIFY(!m.headerData(2, Qt::Horizontal, Qt::ToolTipRole).isValid());

    // The selected row's sentence and chart; the sentence gives the table's figure.
    QCOMPARE(finestra.Frase(), QString::fromStdString(FraseConfronto(atteso.Blocchi[0], 30)));
    // For each row the sentence must quote the table's percentage, as in " 40 % dei casi". Rows
    // never reached by chance, or shown as "< 1 %", are skipped because their sentence words it
    // differently.
    for (int r = 0; r < 11; ++r) {
      finestra.SelezionaRiga(r);
      const QString p = Cella(m, r, 5);
      if (atteso.Blocchi[static_cast<size_t>(r)].AlmenoOsservata > 0 && p != QStringLiteral("< 1 %"))
        QVERIFY2(finestra.Frase().contains(QLatin1Char(' ') + p + QStringLiteral(" dei casi")), qPrintable(finestra.Frase()));
    }
    finestra.SelezionaRiga(6);
    QCOMPARE(finestra.Frase(), QString::fromStdString(FraseConfronto(atteso.Blocchi[6], 30)));
    QChart* grafico = Controllo<QChartView>(finestra, "GraficoCaso")->chart();
    QVERIFY(grafico->title().startsWith(QStringLiteral("PA:")));
    const QList<QAbstractSeries*> serie = grafico->series();
    // The chart has one series for the simulated distribution, plus a vertical marker at the
    // observed value when the block has one.
    QCOMPARE(serie.size(), atteso.Blocchi[6].Osservata ? 2 : 1);
    if (atteso.Blocchi[6].Osservata) {
      const auto* marca = static_cast<QLineSeries*>(serie[1]);
      QCOMPARE(marca->at(0).x(), static_cast<double>(*atteso.Blocchi[6].Osservata));
    }
    QVERIFY(Controllo<QLabel>(finestra, "NotaBlocchiCaso")->text().startsWith(QStringLiteral("Con 11 righe")));
  }

  // The heading names the draw run and the forecasts really verified: the 23 monthly
  // draws the archive has before it, not the 3000 asked for.
  void IntestazioneDellaCorsaFatta() {
    // Asks for 3000 verifications; the heading must report the 23 that the archive can actually
    // provide.
    const TFissaggio f = Corsa("Bari", "Nessuna", 1, 3000);
    TFRMConfrontoCaso finestra;
    finestra.ImpostaCorsa(f.DaConfrontare());
    QSignalSpy fine(&finestra, &TFRMConfrontoCaso::ConfrontoTerminato);
    // The heading is read right after the start, while the work is still going; the wait
    // afterwards lets the run end before the window is destroyed.
    finestra.Avvia(2, 1);
    const QString testo = Controllo<QLabel>(finestra, "IntestazioneCaso")->text();
    QVERIFY2(testo.contains(QStringLiteral("estrazione del 15/12/2020 &middot; 23 previsioni verificate")),
             qPrintable(testo));
    QVERIFY(fine.wait(60000));
  }

  // The recorder collects any message the program shows, so the final check proves that an
  // interruption shows no message box.
  void InterrompiNonMostraNullaENonCambiaNulla() {
    TRegistratore servizi;
    const TFissaggio f = Corsa("Tutte", "Tutte", 10);
    TFRMConfrontoCaso finestra;
    finestra.ImpostaCorsa(f.DaConfrontare());
    QSignalSpy fine(&finestra, &TFRMConfrontoCaso::ConfrontoTerminato);
    finestra.show();
    // 3000 simulations over every wheel take long enough for the click to land mid-run, once
    // progress and an estimate have appeared.
    finestra.Avvia(3000, 1);
    // Generous waits: under the sanitizers a busy machine runs several times slower.
    QTRY_VERIFY_WITH_TIMEOUT(Controllo<QProgressBar>(finestra, "ProgressoCaso")->value() > 0, 60000);
    QTRY_VERIFY_WITH_TIMEOUT(
        Controllo<QLabel>(finestra, "StimaCaso")->text().contains(QStringLiteral("Stimato:")), 60000);
    QTest::mouseClick(Controllo<QPushButton>(finestra, "PulsanteInterrompiCaso"), Qt::LeftButton);
    QVERIFY(fine.wait(60000));
    QVERIFY(!finestra.InCorso());
    // An interrupted run keeps no partial result and leaves the progress page showing.
    QVERIFY(finestra.Risultato().Blocchi.empty());
    QCOMPARE(Controllo<QStackedWidget>(finestra, "PagineCaso")->currentIndex(), 0);
    QVERIFY(Controllo<QLabel>(finestra, "TestoAvanzamentoCaso")->text().startsWith(QStringLiteral("Confronto interrotto")));
    QVERIFY(servizi.Messaggi.isEmpty());

    // Closing the window while it works stops it too, by its frame or by Escape; a new
    // start works as the first.
    for (bool esc : {false, true}) {
      finestra.show();
      finestra.Avvia(3000, 1);
      QVERIFY(finestra.InCorso());
      if (esc) QTest::keyClick(&finestra, Qt::Key_Escape);
      else finestra.close();
      QVERIFY(!finestra.isVisible());
      QVERIFY(!finestra.InCorso());
    }
    const TFissaggio piccola = Corsa("Roma");
    finestra.ImpostaCorsa(piccola.DaConfrontare());
    // The spy is cleared so that the wait counts only the end of this new start, not the earlier
    // ones.
    fine.clear();
    finestra.Avvia(10, 1);
    QVERIFY(fine.wait(60000));
    // A single wheel gives a single block.
    QCOMPARE(finestra.Risultato().Blocchi.size(), size_t{1});
  }

  // The command: disabled until a run is completed, then a window with K = 100 and the
  // same figures as "elabora --caso 100".
  void ComandoDellaFinestraPrincipale() {
    // Opens the test archive directly, so the run uses real data; the command has no finished run
    // yet to compare.
    TRegistratore servizi;
    TFinestraPrincipale w(QString::fromStdString(ArchivioDiProva()));
    w.show();
    QAction* comando = Azione(w, "ConfrontoCaso");
    QVERIFY(!comando->isEnabled());
    Spin(w, "Verifica")->setValue(12);
    // The settings are captured before the run, so the expected result uses exactly what the run
    // used.
    const TImpostazioniElaborazione impostazioni = *w.ImpostazioniCorrenti();
    QSignalSpy finita(&w, &TFinestraPrincipale::ElaborazioneTerminata);
    Azione(w, "Esegui")->trigger();
    QVERIFY(finita.wait(60000));
    QVERIFY(comando->isEnabled());

    comando->trigger();
    // The command opens its window as a child of the main window, found by its object name, and it
    // starts by itself.
    auto* finestra = Controllo<TFRMConfrontoCaso>(w, "FRMConfrontoCaso");
    QVERIFY(finestra->isVisible());
    QSignalSpy fine(finestra, &TFRMConfrontoCaso::ConfrontoTerminato);
    QVERIFY(fine.wait(60000));
    QCOMPARE(finestra->Risultato().Simulazioni, 100);
    QCOMPARE(finestra->Risultato().Blocchi.size(), size_t{1});
    // Default chance settings are used here, and the window's count is expected to be 100.
    TImpostazioniCaso caso;
    // A fresh snapshot of the session's database gives the core the same data the window compared.
    const TIstantaneaArchivio istantanea(w.Sessione().Dati()->DB);
    const TRisultatoCaso atteso = ConfrontaColCaso(
        istantanea, impostazioni, FrequenzeOsservate(w.Sessione().Ultima()->Risultato.Righe), caso);
    QCOMPARE(finestra->Risultato().Blocchi[0].Simulate, atteso.Blocchi[0].Simulate);
    QVERIFY(finestra->Frase().startsWith(QStringLiteral("In 100 archivi estratti a caso")));
    QVERIFY(servizi.Messaggi.isEmpty());
    // The run's grid is left as it was.
    QCOMPARE(Modello(w)->Riga(1), w.Sessione().Ultima()->Risultato.Righe[0]);
  }

  // On an 800 x 600 screen the results fit whole: the table, a chart at least a third of
  // the window tall, the sentence and "Chiudi"; Escape closes the window as "Chiudi" does.
  void SchermoPiccolo() {
    // The small screen is set up in main, before the application exists.
    const TFissaggio f = Corsa("Bari");
    TFRMConfrontoCaso finestra;
    finestra.ImpostaCorsa(f.DaConfrontare());
    QSignalSpy fine(&finestra, &TFRMConfrontoCaso::ConfrontoTerminato);
    finestra.show();
    QVERIFY(QTest::qWaitForWindowExposed(&finestra));
    finestra.Avvia(20, 1);
    QVERIFY(fine.wait(60000));
    // Lets the final layout settle before anything is measured.
    QApplication::processEvents();
    QVERIFY2(FuoriSchermo(finestra).isEmpty(), qPrintable(FuoriSchermo(finestra)));
    for (const char* nome : {"TabellaCaso", "GraficoCaso", "FraseCaso", "PulsanteChiudiCaso"})
      QVERIFY2(DentroLaFinestra(Controllo<QWidget>(finestra, nome)), nome);
    // With a 600-pixel window the chart must be at least 200 pixels tall, and its plot area at
    // least 120.
    QVERIFY(Controllo<QWidget>(finestra, "GraficoCaso")->height() * 3 >= finestra.height());
    // ...and most of it is the plot, not titles and margins.
    QVERIFY(Controllo<QChartView>(finestra, "GraficoCaso")->chart()->plotArea().height() * 5 >= finestra.height());
    // The legend of the figures of chance, in view under the table.
    auto* legenda = Controllo<QLabel>(finestra, "LegendaCaso");
    QVERIFY(DentroLaFinestra(legenda));
    for (const char* parola : {"Caso medio:", "Caso 95%:", "p:"})
      QVERIFY(legenda->text().contains(QLatin1String(parola)));
    // Round steps on both axes, from 0.
    for (QAbstractAxis* a : Controllo<QChartView>(finestra, "GraficoCaso")->chart()->axes()) {
      auto* asse = qobject_cast<QValueAxis*>(a);
      QVERIFY(asse);
      QCOMPARE(asse->tickAnchor(), 0.0);
      const int passo = qRound(asse->tickInterval());
      QVERIFY2(QList<int>({1, 2, 5, 10, 20, 50, 100}).contains(passo), qPrintable(QString::number(passo)));
    }
    QTest::keyClick(&finestra, Qt::Key_Escape);
    QVERIFY(!finestra.isVisible());
  }

  // The same phrases must appear in the information window, in the first-start window and in the
  // help page; the word "vincente" must never appear.
  void AvvisoDiGiocoResponsabileNeiTrePosti() {
    const QStringList parti = {QStringLiteral("18 anni"), QStringLiteral("Nessun metodo"),
                               QStringLiteral("Telefono Verde nazionale"),
                               QStringLiteral("800 558822")};
    TFRMInformazioni informazioni;
    TFRMPrimoAvvio primo(QString::fromStdString(NuovaCartellaTemporanea()),
                         QString::fromStdString(NuovaCartellaTemporanea()));
    for (QObject* finestra : {static_cast<QObject*>(&informazioni), static_cast<QObject*>(&primo)}) {
      const QString testo = Controllo<QLabel>(*finestra, "AvvisoGioco")->text();
      for (const QString& p : parti) QVERIFY2(testo.contains(p), qPrintable(testo));
      QVERIFY(!testo.contains(QStringLiteral("vincente")));
    }
    // The page F1 opens in a new folder: the one shipped with the program.
    QFile guida(PaginaGuida(QString::fromStdString(NuovaCartellaTemporanea())));
    QVERIFY(guida.open(QIODevice::ReadOnly));
    const QString html = QString::fromUtf8(guida.readAll());
    // The last heading of the section is found, and no later "<h2>" may follow it, so the warning
    // closes the page.
    const qsizetype avviso = html.lastIndexOf(QStringLiteral("<h2>Gioco responsabile</h2>"));
    QVERIFY(avviso > 0);
    QVERIFY(html.indexOf(QStringLiteral("<h2>"), avviso + 1) < 0);  // the last section
    // The help page writes "nessun metodo" in lower case, unlike the windows' text.
    for (const QString& p : {QStringLiteral("18 anni"), QStringLiteral("nessun metodo"),
                             QStringLiteral("Telefono Verde nazionale"), QStringLiteral("800 558822")})
      QVERIFY2(html.indexOf(p, avviso) > 0, qPrintable(p));
  }
};

int main(int argc, char** argv) {
  // Called before QApplication is constructed, so every window in these tests sees the small
  // screen.
  UsaSchermoPiccolo();
  QApplication app(argc, argv);
  TestConfrontoCaso test;
  return QTest::qExec(&test, argc, argv);
}

#include "test_confrontocaso.moc"
