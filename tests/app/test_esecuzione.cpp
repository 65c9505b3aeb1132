// "Esegui" and "Interrompi" from the main window: the worker-thread run, the rows it
// writes, the refusals, the interruption and the outcome file's life.
#include <QAbstractItemModelTester>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QTimer>
#include <QFile>
#include <QLabel>
#include <QProgressBar>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

#include "app/finestraprincipale.h"
#include "finestratest.h"
#include "archiviotest.h"
#include "registratore.h"
#include "views/griglia.h"
#include "report/stampereport.h"
#include "views/risultati.h"
#include <QDate>

namespace {

QString Cartella(const std::string& c) { return QString::fromStdString(c); }

// Presses "Esegui" and waits for the run to end, handling events meanwhile.
bool Esegui(TFinestraPrincipale& w) {
  QSignalSpy fine(&w, &TFinestraPrincipale::ElaborazioneTerminata);
  Azione(w, "Esegui")->trigger();
  return fine.wait(120000);
}

void Imposta(TFinestraPrincipale& w, int metodo, const QString& prima, const QString& seconda) {
  w.SelezionaMetodo(metodo);
  Combo(w, "PrimaRuota")->setCurrentText(prima);
  Combo(w, "SecondaRuota")->setCurrentText(seconda);
}

bool GrigliaVuota(const std::vector<TRigaPrevisione>& righe) {
  for (const TRigaPrevisione& r : righe)
    if (!(r == TRigaPrevisione{})) return false;
  return true;
}

}  // namespace

class TestEsecuzione : public QObject {
  Q_OBJECT

 private slots:
  // The row the window shows is the row the core computes on the same archive.
  void Modo1RiempieLaRigaDelMotore() {
    TRegistratore servizi;
    const std::string cartella = ArchivioDiProva();
    TFinestraPrincipale w(Cartella(cartella));
    w.show();
    Imposta(w, 2, QStringLiteral("Roma"), QStringLiteral("Nessuna"));
    Spin(w, "Verifica")->setValue(12);
    Spin(w, "Gioco")->setValue(6);
    Combo(w, "SceltaEstrazione")->setCurrentIndex(2);
    const QString voce = Combo(w, "SceltaEstrazione")->currentText();
    const TImpostazioniElaborazione impostazioni = *w.ImpostazioniCorrenti();
    QCOMPARE(w.windowTitle(), QStringLiteral("LA NUOVA QUINTARIA"));
    const QLabel* didascalia = Controllo<QLabel>(w, "DidascaliaGriglia");
    QVERIFY(didascalia->text().startsWith(QStringLiteral("Nessuna elaborazione")));

    QVERIFY(Esegui(w));
    QVERIFY(servizi.Messaggi.isEmpty());
    QCOMPARE(w.Sessione().Ultima()->Risultato.Esito, TRisultatoElaborazione::TEsitoComando::Completata);
    QVERIFY(w.Sessione().RisultatiDisponibili());
    QCOMPARE(Pagine(w)->currentIndex(), 1);
    // The window names the run its rows come from; picking the next method renames nothing.
    const QString corsa = QStringLiteral("Ambata e Ambo Plus, Roma, estrazione ") + voce;
    QCOMPARE(RigaStato(w)->text(), QStringLiteral("Elaborazione conclusa: %1.").arg(corsa));
    QCOMPARE(w.windowTitle(), QStringLiteral("LA NUOVA QUINTARIA - ") + corsa);
    QCOMPARE(didascalia->text(), QStringLiteral("Previsioni di: ") + corsa);
    w.SelezionaMetodo(5);
    QCOMPARE(w.windowTitle(), QStringLiteral("LA NUOVA QUINTARIA - ") + corsa);
    QCOMPARE(didascalia->text(), QStringLiteral("Previsioni di: ") + corsa);
    QCOMPARE(RigaStato(w)->text(), QStringLiteral("Elaborazione conclusa: %1.").arg(corsa));
    w.SelezionaMetodo(2);
    QVERIFY(!Barra(w)->isVisible());
    QCOMPARE(Modello(w)->RigheGriglia(), 7);

    TArchivio archivio;
    archivio.Apri(cartella, PasswordArchivio());
    TElaborazione diretta(archivio);
    const TRisultatoElaborazione atteso = diretta.Esegui(impostazioni, {}, nullptr);
    QCOMPARE(atteso.Righe.size(), size_t{1});
    QCOMPARE(Modello(w)->Riga(1), atteso.Righe[0]);
    QCOMPARE(Modello(w)->Celle(2), TCelleGriglia{});
    QVERIFY(QString::fromStdString(Modello(w)->Celle(1)[1]).contains(QStringLiteral("  -  ")));
  }

  // On the real archive the window shows the published figures of this run.
  void Modo1SullArchivioReale() {
    TRegistratore servizi;
    TFinestraPrincipale w(Cartella(CartellaStorico()));
    w.show();
    Imposta(w, 3, QStringLiteral("Bari"), QStringLiteral("Nessuna"));
    QCOMPARE(Combo(w, "SceltaEstrazione")->currentText(), QStringLiteral("131 - 17/08/2026"));
    QVERIFY(Esegui(w));
    QCOMPARE(Modello(w)->Celle(1),
             (TCelleGriglia{"BA ", "52 40 38 66 64", "13", "64", "380"}));
    // The first forecast is current at once: "Cerchio" draws it without a click.
    QCOMPARE(w.Sessione().RigaCorrente(), 1);
    Azione(w, "Cerchio")->trigger();
    QVERIFY(servizi.Messaggi.isEmpty());
    QVERIFY(w.Elaborazione().Figura()[0].X > 0);
  }

  void SceltaDelleRuoteRifiutata_data() {
    QTest::addColumn<QString>("prima");
    QTest::addColumn<QString>("seconda");
    QTest::addColumn<QString>("estrazione");
    QTest::addColumn<QString>("avviso");
    QTest::newRow("ruota e tutte") << QStringLiteral("Bari") << QStringLiteral("Tutte") << QString()
                                   << QStringLiteral("Bisogna selezionare tutte le ruote su entrambe le scelte");
    QTest::newRow("stessa ruota") << QStringLiteral("Roma") << QStringLiteral("Roma") << QString()
                                  << QStringLiteral("Non è possibile selezionare la stessa ruota su tutte e due le scelte !!");
    QTest::newRow("data scritta male") << QStringLiteral("Roma") << QStringLiteral("Nessuna")
                                       << QStringLiteral("12 - 31/02/2020")
                                       << QStringLiteral("La data dell'estrazione");
  }
  void SceltaDelleRuoteRifiutata() {
    QFETCH(QString, prima);
    QFETCH(QString, seconda);
    QFETCH(QString, estrazione);
    QFETCH(QString, avviso);
    TRegistratore servizi;
    TFinestraPrincipale w(Cartella(ArchivioDiProva()));
    w.show();
    Imposta(w, 6, prima, seconda);
    if (!estrazione.isEmpty()) Combo(w, "SceltaEstrazione")->setEditText(estrazione);
    QVERIFY(Esegui(w));
    QCOMPARE(servizi.Suoni, QList<int>{0});
    QCOMPARE(servizi.Messaggi.size(), 1);
    QVERIFY2(servizi.Messaggi[0].Testo.startsWith(avviso), qPrintable(servizi.Messaggi[0].Testo));
    QCOMPARE(servizi.Messaggi[0].Titolo, QStringLiteral("Attenzione !!"));
    QCOMPARE(servizi.Messaggi[0].Flags, 8240);
    QVERIFY(!w.Sessione().RisultatiDisponibili());
    QVERIFY(GrigliaVuota(w.Sessione().Righe()));
    QVERIFY(Azione(w, "Esegui")->isEnabled());
  }

  void SistemaDopoUnaElaborazione() {
    TRegistratore servizi;
    TFinestraPrincipale w(Cartella(ArchivioDiProva()));
    w.show();
    Imposta(w, 6, QStringLiteral("Napoli"), QStringLiteral("Nessuna"));
    Spin(w, "Verifica")->setValue(5);
    Pagine(w)->setCurrentIndex(0);
    QVERIFY(Esegui(w));
    QCOMPARE(Pagine(w)->currentIndex(), 1);
    QVERIFY(Azione(w, "Sistema")->isEnabled());
    QVERIFY(Azione(w, "Cerchio")->isEnabled());
    QVERIFY(!Azione(w, "Interrompi")->isEnabled());

    Imposta(w, 1, QStringLiteral("Napoli"), QStringLiteral("Nessuna"));
    QVERIFY(Esegui(w));
    QVERIFY(!Azione(w, "Sistema")->isEnabled());
  }

  // While the worker runs, the controls that would change its input are off, the
  // window keeps answering, and "Interrompi" stops a run over all wheels without rows.
  void InterrompiDuranteIlModo3() {
    TRegistratore servizi;
    TFinestraPrincipale w(Cartella(CartellaStorico()));
    w.show();
    Imposta(w, 9, QStringLiteral("Tutte"), QStringLiteral("Nessuna"));
    Spin(w, "Verifica")->setValue(3000);
    QSignalSpy fine(&w, &TFinestraPrincipale::ElaborazioneTerminata);
    Azione(w, "Esegui")->trigger();
    QVERIFY(w.InEsecuzione());
    QVERIFY(!Azione(w, "Esegui")->isEnabled());
    QVERIFY(!PulsanteMetodo(w, 1)->isEnabled());
    QVERIFY(!Combo(w, "PrimaRuota")->isEnabled());
    QVERIFY(!Spin(w, "Verifica")->isEnabled());
    QVERIFY(!Azione(w, "Cerchio")->isEnabled());
    QVERIFY(!Azione(w, "NavInizio")->isEnabled());
    QVERIFY(Azione(w, "Interrompi")->isEnabled());
    // A method button pressed now changes nothing.
    w.SelezionaMetodo(2);
    QCOMPARE(w.Metodo(), 9);

    Azione(w, "Interrompi")->trigger();
    QCOMPARE(RigaStato(w)->text(), QStringLiteral("Interruzione in corso, Attendere prego...."));
    QVERIFY(fine.wait(120000));
    QCOMPARE(w.Sessione().Ultima()->Risultato.Esito, TRisultatoElaborazione::TEsitoComando::Interrotta);
    QVERIFY(GrigliaVuota(w.Sessione().Righe()));
    QVERIFY(RigaStato(w)->text().startsWith(QStringLiteral("Elaborazione interrotta")));
    QVERIFY(!Barra(w)->isVisible());
    QVERIFY(!w.InEsecuzione());
    QVERIFY(Azione(w, "Esegui")->isEnabled());
    QVERIFY(PulsanteMetodo(w, 1)->isEnabled());
    QVERIFY(Combo(w, "PrimaRuota")->isEnabled());
    QVERIFY(servizi.Messaggi.isEmpty());

    // The interrupted run has nothing to show: every results command says so instead of
    // opening an empty window.
    for (const char* comando : {"Dettagli", "Grafici", "Cerchio",
                                "Stampa"}) {
      servizi.Azzera();
      Azione(w, comando)->trigger();
      QCOMPARE(servizi.Messaggi.size(), 1);
      QVERIFY2(servizi.Messaggi[0].Testo.startsWith(
                   QStringLiteral("L'ultima elaborazione è stata interrotta")),
               comando);
      QVERIFY(!QApplication::activeModalWidget());
    }
  }

  // Before any run, and after a refused one, every results command says there is nothing
  // to show instead of opening a window on nothing or on the run before.
  void ComandiSenzaRisultati() {
    TRegistratore servizi;
    TFinestraPrincipale w(Cartella(ArchivioDiProva()));
    w.show();
    w.SelezionaMetodo(6);  // "Sistema" enabled too
    Spin(w, "Verifica")->setValue(5);
    const QString nessuna = QStringLiteral("Nessuna Statistica Elaborata !!");
    const std::pair<const char*, QString> comandi[] = {
        {"Dettagli", QStringLiteral("Non Risulta Elaborata nessuna Previsione !!")},
        {"Grafici", nessuna}, {"Cerchio", nessuna}, {"Sistema", nessuna},
        {"Stampa", nessuna}, {"ConfrontoCaso", nessuna}};
    auto verifica = [&](const char* quando) {
      for (const auto& [comando, messaggio] : comandi) {
        servizi.Azzera();
        QString aperta;
        QTimer::singleShot(0, this, [&] {
          if (QWidget* m = QApplication::activeModalWidget()) {
            aperta = m->objectName();
            m->close();
          }
        });
        QVERIFY2(Azione(w, comando)->isEnabled(), comando);
        Azione(w, comando)->trigger();
        QApplication::processEvents();
        const QString dove = QStringLiteral("%1, %2").arg(quando, comando);
        QVERIFY2(aperta.isEmpty(), qPrintable(dove + QStringLiteral(": aperta ") + aperta));
        QVERIFY2(servizi.Messaggi.size() == 1, qPrintable(dove));
        QCOMPARE(servizi.Messaggi[0].Testo, messaggio);
      }
    };
    verifica("prima di elaborare");
    Imposta(w, 6, QStringLiteral("Napoli"), QStringLiteral("Nessuna"));
    QVERIFY(Esegui(w));
    QVERIFY(w.Sessione().RisultatiDisponibili());
    Imposta(w, 6, QStringLiteral("Roma"), QStringLiteral("Roma"));
    servizi.Azzera();
    QVERIFY(Esegui(w));
    QCOMPARE(servizi.Messaggi.size(), 1);  // the refusal
    verifica("dopo un rifiuto");
  }

  // Ctrl+P after the controls have changed prints the header of the run the grid shows,
  // not of the controls.
  void StampaDellUltimaElaborazione() {
    TRegistratore servizi;
    TFinestraPrincipale w(Cartella(CartellaStorico()));
    w.show();
    Imposta(w, 2, QStringLiteral("Bari"), QStringLiteral("Nessuna"));
    Spin(w, "Gioco")->setValue(12);
    QVERIFY(Esegui(w));
    const QString estrazione = Combo(w, "SceltaEstrazione")->currentText();

    Imposta(w, 1, QStringLiteral("Roma"), QStringLiteral("Napoli"));
    Spin(w, "Gioco")->setValue(55);
    Spin(w, "Verifica")->setValue(7);
    Combo(w, "SceltaEstrazione")->setCurrentIndex(3);
    const TIntestazioneCicloAltre i = IntestazionePrevisioni(*w.Sessione().Ultima());
    QCOMPARE(i.NomeMetodo, QStringLiteral("Ambata e Ambo Plus"));
    QCOMPARE(i.PrimaRuota, QStringLiteral("Bari"));
    QCOMPARE(i.SecondaRuota, QStringLiteral("Nessuna"));
    QCOMPARE(i.Gioco, 12);
    QCOMPARE(i.Verifica, 30);
    QCOMPARE(i.Estrazione, estrazione);
    QCOMPARE(i.AggiornateAl,
             QString::fromStdString(DataInTesto(w.Sessione().Dati()->DB.Estrazioni().back().ESTRAZ)));
  }

  // A typed date that is no selectable draw runs on the next one, and the window says so.
  void DataScrittaNonSelezionabile() {
    TRegistratore servizi;
    TFinestraPrincipale w(Cartella(ArchivioDiProva()));
    w.show();
    Imposta(w, 3, QStringLiteral("Bari"), QStringLiteral("Nessuna"));
    Spin(w, "Verifica")->setValue(5);
    const QString voce = Combo(w, "SceltaEstrazione")->itemText(1);
    const QDate data = QDate::fromString(voce.right(10), QStringLiteral("dd/MM/yyyy"));
    const QString scritta = data.addDays(-1).toString(QStringLiteral("dd/MM/yyyy"));
    Combo(w, "SceltaEstrazione")->setEditText(scritta);
    QVERIFY(Esegui(w));
    QCOMPARE(w.Sessione().Ultima()->Risultato.Esito, TRisultatoElaborazione::TEsitoComando::Completata);
    QCOMPARE(servizi.Messaggi.size(), 1);
    // The draw's label is never broken across two lines of the message.
    const QString atteso = QStringLiteral("\"%1\" non è tra le estrazioni selezionabili: "
                                          "elaborata l'estrazione %2.")
                               .arg(scritta, QString(voce).replace(QLatin1Char(' '), QChar(0x00A0)));
    QCOMPARE(servizi.Messaggi[0].Testo, atteso);
    QCOMPARE(RigaStato(w)->text(), atteso);
    QCOMPARE(IntestazionePrevisioni(*w.Sessione().Ultima()).Estrazione, voce);
    // The chooser shows the draw run, not the date typed.
    QCOMPARE(Combo(w, "SceltaEstrazione")->currentText(), voce);
    QCOMPARE(Combo(w, "SceltaEstrazione")->currentIndex(), 1);

    // A draw of the list, or its date alone, runs without a word.
    servizi.Azzera();
    Combo(w, "SceltaEstrazione")->setEditText(voce.right(10));
    QVERIFY(Esegui(w));
    QVERIFY(servizi.Messaggi.isEmpty());
  }

  void ModoTutteScriveUndiciRigheInOrdine() {
    TRegistratore servizi;
    TFinestraPrincipale w(Cartella(ArchivioDiProva()));
    w.show();
    Imposta(w, 1, QStringLiteral("Tutte"), QStringLiteral("Nessuna"));
    Spin(w, "Verifica")->setValue(6);
    // The grid grows row by row as the run writes them, then shows the result.
    QAbstractItemModelTester verifica(Modello(w), QAbstractItemModelTester::FailureReportingMode::QtTest);
    QVERIFY(Esegui(w));
    QCOMPARE(Modello(w)->RigheGriglia(), 12);
    const char* codici[] = {"BA ", "CA ", "FI ", "GE ", "MI ", "NA ", "PA ", "RM ", "TO ", "VE ", "NZ "};
    for (int r = 1; r <= 11; ++r) QCOMPARE(Modello(w)->Celle(r)[0], std::string(codici[r - 1]));
  }

  // A refused run keeps what the last completed run found; the viewer relies on it.
  void RifiutoConservaLUltimoRisultato() {
    TRegistratore servizi;
    TFinestraPrincipale w(Cartella(ArchivioDiProva()));
    w.show();
    Imposta(w, 2, QStringLiteral("Tutte"), QStringLiteral("Nessuna"));
    Spin(w, "Verifica")->setValue(6);
    QVERIFY(Esegui(w));
    const TRisultatoElaborazione primo = w.Sessione().Ultima()->Risultato;
    QCOMPARE(primo.NumeroBlocchi, 11);

    Imposta(w, 2, QStringLiteral("Roma"), QStringLiteral("Roma"));
    QVERIFY(Esegui(w));
    QCOMPARE(servizi.Messaggi.size(), 1);
    const TRisultatoElaborazione& dopo = w.Sessione().Ultima()->Risultato;
    QCOMPARE(dopo.Esito, TRisultatoElaborazione::TEsitoComando::Completata);
    QCOMPARE(dopo.NumeroBlocchi, primo.NumeroBlocchi);
    QCOMPARE(dopo.MigliorePrevisione, primo.MigliorePrevisione);
    QVERIFY(dopo.MigliorePerBlocco == primo.MigliorePerBlocco);
    QCOMPARE(dopo.Righe.size(), primo.Righe.size());
    // The refused run started a new outcome file, as every run does.
    QVERIFY(dopo.NomeFileEsiti != primo.NomeFileEsiti);
    QCOMPARE(dopo.NomeFileEsiti, w.Sessione().NomeFileEsiti());
  }

  // A reader of the outcome file hears of a new run while the old file is still there,
  // and of the closing before the file goes.
  void AvvioEChiusuraAvvisanoPrimaDiCancellare() {
    TRegistratore servizi;
    TFinestraPrincipale w(Cartella(ArchivioDiProva()));
    w.show();
    Spin(w, "Verifica")->setValue(5);
    QVERIFY(Esegui(w));
    QString file = QString::fromStdString(w.Sessione().NomeFileEsiti());
    QList<bool> esisteva;
    connect(&w.Sessione(), &TSessione::EsecuzioneIniziata, this,
            [&] { esisteva << QFile::exists(file); });
    connect(&w, &TFinestraPrincipale::ChiusuraInCorso, this, [&] { esisteva << QFile::exists(file); });
    QVERIFY(Esegui(w));
    QCOMPARE(esisteva, QList<bool>{true});
    QVERIFY(!QFile::exists(file));
    file = QString::fromStdString(w.Sessione().NomeFileEsiti());
    w.close();
    QCOMPARE(esisteva, (QList<bool>{true, true}));
    QVERIFY(!QFile::exists(file));
  }

  // "Dettagli" after a run over all wheels opens the viewer on that run's outcome file.
  void DettagliDopoUnaElaborazione() {
    TRegistratore servizi;
    TFinestraPrincipale w(Cartella(ArchivioDiProva()));
    w.show();
    Pagine(w)->setCurrentIndex(1);
    Azione(w, "Dettagli")->trigger();  // no run yet: refused
    QCOMPARE(servizi.Messaggi.size(), 1);
    QCOMPARE(servizi.Messaggi[0].Testo, QStringLiteral("Non Risulta Elaborata nessuna Previsione !!"));
    Imposta(w, 1, QStringLiteral("Tutte"), QStringLiteral("Nessuna"));
    Spin(w, "Verifica")->setValue(8);
    QVERIFY(Esegui(w));
    int voci = -1;
    QTimer::singleShot(0, this, [&] {
      auto* finestra = qobject_cast<QDialog*>(QApplication::activeModalWidget());
      if (!finestra) return;
      voci = Controllo<QComboBox>(*finestra, "SceltaRuota")->count();
      finestra->close();
    });
    Azione(w, "Dettagli")->trigger();
    QCOMPARE(voci, 11);  // one entry per wheel of the run
    QCOMPARE(servizi.Messaggi.size(), 1);
  }

  void ChiusuraCancellaIlFileEsiti() {
    TRegistratore servizi;
    TFinestraPrincipale w(Cartella(ArchivioDiProva()));
    w.show();
    Spin(w, "Verifica")->setValue(5);
    QVERIFY(Esegui(w));
    const QString file = QString::fromStdString(w.Sessione().NomeFileEsiti());
    QVERIFY(!file.isEmpty());
    QVERIFY(QFile::exists(file));
    Azione(w, "Esci")->trigger();
    QVERIFY(!w.isVisible());
    QVERIFY(!QFile::exists(file));
  }

  // Closing while a run works waits for it without freezing, then closes and cleans up.
  void ChiusuraDuranteUnaElaborazione() {
    TRegistratore servizi;
    TFinestraPrincipale w(Cartella(CartellaStorico()));
    w.show();
    Imposta(w, 4, QStringLiteral("Tutte"), QStringLiteral("Tutte"));
    QSignalSpy fine(&w, &TFinestraPrincipale::ElaborazioneTerminata);
    Azione(w, "Esegui")->trigger();
    w.close();
    QVERIFY(w.isVisible());
    QVERIFY(fine.wait(120000));
    QTRY_VERIFY(!w.isVisible());
    QVERIFY(!w.Sessione().ArchivioDisponibile());
    const QString file = QString::fromStdString(w.Sessione().Ultima()->Risultato.NomeFileEsiti);
    QVERIFY(!file.isEmpty());
    QVERIFY(!QFile::exists(file));
  }
};

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  TestEsecuzione test;
  return QTest::qExec(&test, argc, argv);
}

#include "test_esecuzione.moc"
