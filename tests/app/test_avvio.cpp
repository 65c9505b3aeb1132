// Start-up, shutdown, method selection, page change and keyboard of the main window.
#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QApplication>
#include <QScrollBar>
#include <QSignalSpy>
#include <QButtonGroup>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QRegularExpression>
#include <QSpinBox>
#include <QStatusBar>
#include <QTabWidget>
#include <QProcess>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

#include <sys/resource.h>

#include <csignal>

#include "app/finestraprincipale.h"
#include "app/informazioni.h"
#include "finestratest.h"
#include "app/piattaforma.h"
#include "archiviotest.h"
#include "registratore.h"
#include "schermoprova.h"

namespace {

// Turns the std::string folder paths made by the archive helpers into the QString the window
// takes; every test builds its folder through this.
QString Cartella(const std::string& c) { return QString::fromStdString(c); }

// Used to plant files in a test folder before the window starts. A failed QVERIFY returns only
// from this helper, so the calling test records the failure and still runs on.
void ScriviFile(const QString& percorso, const QByteArray& contenuto) {
  QFile f(percorso);
  QVERIFY(f.open(QIODevice::WriteOnly));
  f.write(contenuto);
}

// Gives an empty array when the file cannot be opened. A missing file therefore fails a comparison
// with real content, and passes a "does not contain" check.
QByteArray LeggiFile(const QString& percorso) {
  QFile f(percorso);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Counts the checked buttons among methods 1 to kNumeroMetodi. The tests expect exactly 1 after
// every click, so a second checked button or none at all shows up as a wrong count.
int PulsantiPremuti(const TFinestraPrincipale& w) {
  int premuti = 0;
  for (int k = 1; k <= kNumeroMetodi; ++k) premuti += PulsanteMetodo(w, k)->isChecked() ? 1 : 0;
  return premuti;
}

}  // namespace

// Each slot makes its own TRegistratore before the window. Locals are destroyed in reverse order,
// so the window goes first and the recording services stay installed for the whole life of every
// window that may call them.
class TestAvvio : public QObject {
  Q_OBJECT

 private slots:
  // The draws are kept in a vector so the archive page can be checked field by field against the
  // last one. The clipboard is filled first so the test can show that showing the window empties
  // it.
  void AvvioSuUnArchivioPiccolo() {
    TRegistratore servizi;
    const std::vector<TEstrazione> estrazioni = EstrazioniDiProva();
    const QString cartella = Cartella(CreaArchivio(estrazioni));
    QGuiApplication::clipboard()->setText(QStringLiteral("testo copiato prima dell'avvio"));

    // Mostrata is false before show and true after it: the start-up work runs at the first
    // showing. The error tests below show it stays false when the start fails.
    TFinestraPrincipale w(cartella);
    QVERIFY(!w.Mostrata());
    w.show();

    QVERIFY(servizi.Messaggi.isEmpty());
    QVERIFY(servizi.Suoni.isEmpty());
    QVERIFY(!w.TerminazioneRichiesta());
    QVERIFY(w.Mostrata());
    QVERIFY(QGuiApplication::clipboard()->text().isEmpty());
    QCOMPARE(w.windowTitle(), QStringLiteral("LA NUOVA QUINTARIA"));
    QCOMPARE(w.Metodo(), 1);
    QCOMPARE(Pagine(w)->currentIndex(), 0);
    QCOMPARE(Pagine(w)->tabText(0), QStringLiteral("   Archivio   "));
    QCOMPARE(Pagine(w)->tabText(1), QStringLiteral("   Elaborazione   "));
    QVERIFY(!Barra(w)->isVisible());

    // The archive page stands on the latest draw.
    const TEstrazione& ultima = estrazioni.back();
    // The date, the draw number, the first and the last number field, and the "updated to" label
    // all show the newest draw.
    QCOMPARE(Campo(w, "EditData")->text(), QString::fromStdString(DataInTesto(ultima.ESTRAZ)));
    QCOMPARE(Campo(w, "EditConcorso")->text(), QString::number(ultima.CONCORSO));
    QCOMPARE(Campo(w, "BA1")->text(), QString::number(ultima.Numero(BA, 1)));
    QCOMPARE(Campo(w, "NZ5")->text(), QString::number(ultima.Numero(NZ, 5)));
    QCOMPARE(Controllo<QLabel>(w, "AggiornateAl")->text(), QString::fromStdString(DataInTesto(ultima.ESTRAZ)));

    // The chooser offers the newest selectable draw first: mid-December 2020.
    QVERIFY(Combo(w, "SceltaEstrazione")->count() > 20);
    QVERIFY(Combo(w, "SceltaEstrazione")->currentText().endsWith(QStringLiteral("/12/2020")));
    QCOMPARE(Combo(w, "SceltaEstrazione")->currentIndex(), 0);
    QCOMPARE(Combo(w, "PrimaRuota")->currentText(), QStringLiteral("Bari"));
    QCOMPARE(Combo(w, "SecondaRuota")->currentText(), QStringLiteral("Nessuna"));

    // Results commands are off on the archive page; the rest is on.
    QVERIFY(!Azione(w, "Cerchio")->isEnabled());
    QVERIFY(!Azione(w, "Interrompi")->isEnabled());
    QVERIFY(!Azione(w, "Sistema")->isEnabled());
    QVERIFY(Azione(w, "Esegui")->isEnabled());
    QVERIFY(Azione(w, "Help")->isEnabled());
    QVERIFY(Azione(w, "Esci")->isEnabled());

    // "Ultima del mese" rebuilds the list at once, newest first.
    Pagine(w)->setCurrentIndex(1);
    // A radio button answers on its circle and caption, not across its whole width.
    QTest::mouseClick(Controllo<QButtonGroup>(w, "SelezioneEstrazione")->button(1), Qt::LeftButton, {}, QPoint(8, 8));
    QVERIFY(Combo(w, "SceltaEstrazione")->currentText().endsWith(QStringLiteral(" - 31/12/2020")));
    // Switching back to button 0 must rebuild the list too. QVERIFY2 prints the current text if
    // the expected mid-month date is not there.
    QTest::mouseClick(Controllo<QButtonGroup>(w, "SelezioneEstrazione")->button(0), Qt::LeftButton, {}, QPoint(8, 8));
    QVERIFY2(Combo(w, "SceltaEstrazione")->currentText().endsWith(QStringLiteral(" - 15/12/2020")), qPrintable(Combo(w, "SceltaEstrazione")->currentText()));
  }

  // Every row is a short date format that is not exactly dd/MM/yyyy: two-digit year, one-digit
  // day, another separator, or capitals. Each must cause the same correction.
  void FormatoDataErrato_data() {
    QTest::addColumn<QString>("formato");
    QTest::newRow("anno a due cifre") << QStringLiteral("dd/MM/yy");
    QTest::newRow("giorno a una cifra") << QStringLiteral("d/MM/yyyy");
    QTest::newRow("altro separatore") << QStringLiteral("dd-MM-yyyy");
    QTest::newRow("maiuscole") << QStringLiteral("DD/MM/YYYY");
  }
  void FormatoDataErrato() {
    QFETCH(QString, formato);
    TRegistratore servizi;
    const QString cartella = Cartella(ArchivioDiProva());
    // The format is written into the folder before the window is built, because the check runs at
    // start-up.
    ImpostaFormatoDataBreve(cartella, formato);

    TFinestraPrincipale w(cartella);
    w.show();

    QCOMPARE(servizi.Messaggi.size(), 1);
    QCOMPARE(servizi.Messaggi[0].Testo,
             QStringLiteral("La Nuova Quintaria ha rilevato che il formato della data di Windows\r"
                            "non ha l'anno con 4 cifre. La Nuova Quintaria ha già provveduto \r"
                            "a modificare le impostazioni di Windows. E' necessario adesso \r"
                            "far ripartire La Nuova Quintaria !!"));
    QCOMPARE(servizi.Messaggi[0].Titolo, QStringLiteral("Attenzione !!"));
    // The flags value 8240 is the same one the other start-up error boxes in this file expect.
    QCOMPARE(servizi.Messaggi[0].Flags, 8240);
    QCOMPARE(servizi.Suoni, QList<int>{0});
    // A start that corrected the setting asks to end the program, opens no data, never counts as
    // shown, and leaves the folder's setting as dd/MM/yyyy.
    QVERIFY(w.TerminazioneRichiesta());
    QVERIFY(w.Sessione().Dati() == nullptr);
    QVERIFY(!w.Mostrata());
    QCOMPARE(Pagine(w)->currentIndex(), 0);
    QCOMPARE(FormatoDataBreve(cartella), QStringLiteral("dd/MM/yyyy"));
  }

  // A folder where the setting cannot be written: say so and start all the same, rather
  // than claiming a correction at every start and never starting. The write is made to
  // fail with a file-size limit of zero, which holds for root too.
  void FormatoDataNonScrivibile() {
    TRegistratore servizi;
    const QString cartella = Cartella(ArchivioDiProva());
    ImpostaFormatoDataBreve(cartella, QStringLiteral("dd/MM/yy"));
    // The old limit is saved so it can be put back. SIGXFSZ is ignored, so a write over the limit
    // fails with an error instead of killing the test process.
    rlimit prima{};
    getrlimit(RLIMIT_FSIZE, &prima);
    auto gestore = signal(SIGXFSZ, SIG_IGN);
    rlimit zero = prima;
    zero.rlim_cur = 0;
    setrlimit(RLIMIT_FSIZE, &zero);
    TFinestraPrincipale w(cartella);
    w.show();
    // The limit and the signal handler are restored before any check. A failing QCOMPARE returns
    // at once and would otherwise leave later tests unable to write files.
    setrlimit(RLIMIT_FSIZE, &prima);
    signal(SIGXFSZ, gestore);
    QCOMPARE(servizi.Messaggi.size(), 1);
    QVERIFY2(servizi.Messaggi[0].Testo.contains(QStringLiteral("non può essere corretto")),
             qPrintable(servizi.Messaggi[0].Testo));
    QVERIFY(!w.TerminazioneRichiesta());
    QVERIFY(w.Sessione().Dati() != nullptr);
    // The settings file must still lack a four-digit year. An unreadable file reads as empty and
    // passes as well.
    QVERIFY(!LeggiFile(QDir(cartella).filePath(QString::fromLatin1(kFileImpostazioni))).contains("yyyy"));
  }

  // With no screen to show it on, a start-up error is written to standard error and the
  // program ends instead of waiting on an invisible box.
  void ErroreDiAvvioSenzaSchermo() {
    // A separate process is used because the program has to end by itself. The tests only see its
    // exit code and standard error, with a 30-second limit.
    QProcess programma;
    QProcessEnvironment ambiente = QProcessEnvironment::systemEnvironment();
    ambiente.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    programma.setProcessEnvironment(ambiente);
    const QString cartella = Cartella(NuovaCartellaTemporanea());
    // The file has the archive's name but contents that cannot be opened, so the start fails with
    // an open error rather than a "not found" error.
    ScriviFile(QDir(cartella).filePath(QStringLiteral("ESTRATTI.db")), "non è un archivio");
    programma.start(QStringLiteral(QUINTARIA_PROGRAMMA), {QStringLiteral("--cartella"), cartella});
    QVERIFY(programma.waitForFinished(30000));
    QCOMPARE(programma.exitCode(), 1);
    QVERIFY2(QString::fromLocal8Bit(programma.readAllStandardError())
                 .contains(QStringLiteral("Impossibile aprire l'archivio")),
             "nessun messaggio su standard error");
  }

  void GuidaNonApribile() {
    TRegistratore servizi;
    // With DocumentoApribile false, ApriDocumento returns false, and the window must then explain
    // itself in a box.
    servizi.DocumentoApribile = false;
    const QString cartella = Cartella(ArchivioDiProva());
    TFinestraPrincipale w(cartella);
    w.show();
    Azione(w, "Help")->trigger();
    QCOMPARE(servizi.Messaggi.size(), 1);
    // The box names the help page shipped with the program, because a new temporary folder has no
    // metodi.html of its own.
    QVERIFY(servizi.Messaggi[0].Testo.contains(QStringLiteral(QUINTARIA_CARTELLA_SORGENTI "/metodi.html")));
    QCOMPARE(servizi.Messaggi[0].Flags, 8240);
  }

  void FormatoDataGiustoNonDiceNulla() {
    TRegistratore servizi;
    const QString cartella = Cartella(ArchivioDiProva());
    ImpostaFormatoDataBreve(cartella, QStringLiteral("dd/MM/yyyy"));
    TFinestraPrincipale w(cartella);
    w.show();
    QVERIFY(servizi.Messaggi.isEmpty());
    QVERIFY(w.Sessione().Dati() != nullptr);
  }

  // The folder is empty. The message starts with a fixed sentence, then the folder path after the
  // \r line break, and one beep goes with it.
  void ArchivioMancante() {
    TRegistratore servizi;
    const QString cartella = Cartella(NuovaCartellaTemporanea());
    TFinestraPrincipale w(cartella);
    w.show();
    QCOMPARE(servizi.Messaggi.size(), 1);
    QVERIFY(servizi.Messaggi[0].Testo.startsWith(
        QStringLiteral("L'archivio delle estrazioni non è stato trovato nella cartella\r") + cartella));
    QCOMPARE(servizi.Messaggi[0].Flags, 8240);
    QCOMPARE(servizi.Suoni.size(), 1);
    QVERIFY(w.TerminazioneRichiesta());
    QVERIFY(w.Sessione().Dati() == nullptr);
    QVERIFY(!w.Mostrata());
  }

  void PasswordErrata() {
    TRegistratore servizi;
    const QString cartella = Cartella(ArchivioDiProva());
    // qgetenv returns a null array for an unset variable, which lets the restore below tell
    // "unset" apart from "set but empty".
    const QByteArray prima = qgetenv("QUINTARIA_PASSWORD");
    qputenv("QUINTARIA_PASSWORD", "non-e-questa");
    TFinestraPrincipale w(cartella);
    w.show();
    // The variable is restored before the checks, so a failure cannot leave the wrong password set
    // for the tests that follow.
    if (prima.isNull()) qunsetenv("QUINTARIA_PASSWORD"); else qputenv("QUINTARIA_PASSWORD", prima);
    QCOMPARE(servizi.Messaggi.size(), 1);
    QVERIFY(servizi.Messaggi[0].Testo.startsWith(
        QStringLiteral("Impossibile aprire l'archivio delle estrazioni.\r")));
    // The error box must not echo the password it was given.
    QVERIFY(!servizi.Messaggi[0].Testo.contains(QStringLiteral("non-e-questa")));
    QVERIFY(w.TerminazioneRichiesta());
  }

  void ProgrammaInAttesa_data() {
    QTest::addColumn<bool>("vecchioPresente");
    QTest::newRow("velmora presente") << true;
    QTest::newRow("velmora assente") << false;
  }
  void ProgrammaInAttesa() {
    QFETCH(bool, vecchioPresente);
    TRegistratore servizi;
    const QString cartella = Cartella(ArchivioDiProva());
    const QDir dir(cartella);
    // Both rows must end the same way: at start-up, velmora1's contents replace velmora whether or
    // not velmora already existed, velmora1 is gone, and no box is shown.
    if (vecchioPresente) ScriviFile(dir.filePath(QStringLiteral("velmora")), "vecchio");
    ScriviFile(dir.filePath(QStringLiteral("velmora1")), "nuovo");
    TFinestraPrincipale w(cartella);
    w.show();
    QCOMPARE(LeggiFile(dir.filePath(QStringLiteral("velmora"))), QByteArray("nuovo"));
    QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("velmora1"))));
    QVERIFY(servizi.Messaggi.isEmpty());
  }

  void AssegnaMetodoDaiPulsanti() {
    TRegistratore servizi;
    TFinestraPrincipale w(Cartella(ArchivioDiProva()));
    w.show();
    // Clicking a method button selects it, shows its name on the label, and moves to the
    // elaboration page (index 1).
    QTest::mouseClick(PulsanteMetodo(w, 10), Qt::LeftButton);
    QCOMPARE(w.Metodo(), 10);
    QCOMPARE(Controllo<QLabel>(w, "MetodoSelezionato")->text(), QStringLiteral("13 Ambi Secchi"));
    QCOMPARE(PulsantiPremuti(w), 1);
    QVERIFY(PulsanteMetodo(w, 10)->isChecked());
    QCOMPARE(Pagine(w)->currentIndex(), 1);

    // The button of the method already selected leaves it selected.
    Pagine(w)->setCurrentIndex(0);
    // The click comes from page 0, so the test shows that re-clicking the checked button still
    // switches the page and does not uncheck it.
    QTest::mouseClick(PulsanteMetodo(w, 10), Qt::LeftButton);
    QCOMPARE(w.Metodo(), 10);
    QVERIFY(PulsanteMetodo(w, 10)->isChecked());
    QCOMPARE(PulsantiPremuti(w), 1);
    QCOMPARE(Pagine(w)->currentIndex(), 1);

    // Method 3's name differs from its button caption.
    QTest::mouseClick(PulsanteMetodo(w, 3), Qt::LeftButton);
    QCOMPARE(Controllo<QLabel>(w, "MetodoSelezionato")->text(), QStringLiteral("La cinquina esplosiva"));
    QCOMPARE(PulsanteMetodo(w, 3)->text(), QStringLiteral("La Cinquina Esplosiva"));
    QCOMPARE(PulsantiPremuti(w), 1);
  }

  // Cerchio is disabled by hand, then the page is changed. If a page change before the first show
  // recomputed the commands, Cerchio would come back enabled.
  void CambioPagina() {
    TRegistratore servizi;
    TFinestraPrincipale w(Cartella(ArchivioDiProva()));
    // Before the first showing a page change does nothing.
    Azione(w, "Cerchio")->setEnabled(false);
    Pagine(w)->setCurrentIndex(1);
    QVERIFY(!Azione(w, "Cerchio")->isEnabled());
    Pagine(w)->setCurrentIndex(0);
    w.show();

    // Method 6 turns on every results command. Interrompi stays off because no run is going on.
    w.SelezionaMetodo(6);  // shows the elaboration page
    for (const char* nome : {"Dettagli", "Grafici", "Cerchio", "Stampa", "Sistema",
                             "ConfrontoCaso"}) {
      QVERIFY2(Azione(w, nome)->isEnabled(), nome);
    }
    QVERIFY(!Azione(w, "Interrompi")->isEnabled());  // nothing to interrupt
    // Back on the archive page every results command is off, while Esegui, Impostazioni and
    // Informazioni stay on.
    Pagine(w)->setCurrentIndex(0);
    for (const char* nome : {"Interrompi", "Dettagli", "Grafici", "Cerchio", "Stampa",
                             "Sistema", "ConfrontoCaso"}) {
      QVERIFY2(!Azione(w, nome)->isEnabled(), nome);
    }
    QVERIFY(Azione(w, "Esegui")->isEnabled());
    QVERIFY(Azione(w, "Impostazioni")->isEnabled());
    QVERIFY(Azione(w, "Informazioni")->isEnabled());

    // Method 1 has Cerchio but not Sistema. After choosing method 11, the page is left and entered
    // again, and Sistema must then be on. This shows the commands are worked out again at each
    // page change.
    w.SelezionaMetodo(1);
    QVERIFY(Azione(w, "Cerchio")->isEnabled());
    QVERIFY(!Azione(w, "Sistema")->isEnabled());
    w.SelezionaMetodo(11);
    Pagine(w)->setCurrentIndex(0);
    Pagine(w)->setCurrentIndex(1);
    QVERIFY(Azione(w, "Sistema")->isEnabled());
  }

  // At the smallest width every command of both bars is on view, none in the overflow
  // menu, with its caption as it is; a wide window shows the captions beside the icons.
  // The free memory is a number of eight digits: grouped by three, as Italian writes it.
  void MemoriaConSeparatori() {
    // Worked example: 18813292 becomes 18.813.292 with a dot every three digits from the right,
    // while 999 has no separator.
    QCOMPARE(TestoMemoria(18813292), QStringLiteral("18.813.292 KB"));
    QCOMPARE(TestoMemoria(999), QStringLiteral("999 KB"));
    TFRMInformazioni informazioni;
    informazioni.show();
    // The label is filled after showing, so the check waits for it. The pattern accepts 1–3
    // leading digits followed by any number of ".ddd" groups.
    QTRY_VERIFY(!informazioni.LabelMemoria->text().isEmpty());
    QVERIFY2(QRegularExpression(QStringLiteral("^\\d{1,3}(\\.\\d{3})* KB$"))
                 .match(informazioni.LabelMemoria->text())
                 .hasMatch(),
             qPrintable(informazioni.LabelMemoria->text()));
  }

  void BarreAllaLarghezzaMinima() {
    TRegistratore servizi;
    TFinestraPrincipale w(Cartella(ArchivioDiProva()));
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    struct Caso {
      int larghezza;
      Qt::ToolButtonStyle stile;
    };
    // The three cases are the window's minimum width, 800 minus 2 × 8 border pixels, and 1400.
    // Text sits under the icons at the two narrow widths and beside them at 1400.
    for (const Caso& c : {Caso{w.minimumWidth(), Qt::ToolButtonTextUnderIcon},
                          Caso{800 - 2 * 8, Qt::ToolButtonTextUnderIcon},
                          Caso{1400, Qt::ToolButtonTextBesideIcon}}) {
      w.resize(c.larghezza, w.minimumHeight());
      // A resize can take effect later, so the test waits until the width really matches before
      // checking the bars.
      QTRY_COMPARE(w.width(), c.larghezza);
      auto* comandi = w.findChild<QToolBar*>(QStringLiteral("Comandi"));
      for (auto* barra : {comandi, w.findChild<QToolBar*>(QStringLiteral("Metodi"))}) {
        // qt_toolbar_ext_button is Qt's overflow button. If it is missing or hidden, no command
        // has been moved into the overflow menu.
        auto* estensione = barra->findChild<QToolButton*>(QStringLiteral("qt_toolbar_ext_button"));
        QTRY_VERIFY(!estensione || !estensione->isVisible());
        for (QAction* a : barra->actions()) {
          // Separators and actions whose widget is not a tool button are skipped; only real
          // command buttons must be visible and lie inside the bar.
          if (a->isSeparator() || !qobject_cast<QToolButton*>(barra->widgetForAction(a))) continue;
          const QWidget* pulsante = barra->widgetForAction(a);
          QVERIFY2(pulsante->isVisible(), qPrintable(a->text()));
          QVERIFY2(barra->rect().contains(pulsante->geometry()), qPrintable(a->text()));
        }
      }
      // The age limit stays whole on the status bar at every width.
      const auto* minori = Controllo<QLabel>(w, "AvvisoMinori");
      QVERIFY(minori->isVisible());
      QCOMPARE(minori->text(), QStringLiteral("Gioco vietato ai minori di 18 anni"));
      QVERIFY(w.statusBar()->rect().contains(minori->geometry()));
      QVERIFY(minori->width() >= minori->sizeHint().width());
      QCOMPARE(comandi->toolButtonStyle(), c.stile);
      QCOMPARE(Azione(w, "ConfrontoCaso")->text(), QStringLiteral("Confronto col caso"));
      QCOMPARE(Azione(w, "Help")->text(), QStringLiteral("Help"));
      QCOMPARE(Azione(w, "Esci")->text(), QStringLiteral("Esci"));
    }
  }

  // On an 800 x 600 screen the window fits with its frame, and the elaboration page shows
  // at least eight rows of a run's grid, the whole circle and every setting, with no scroll
  // bar but the grid's.
  void SchermoPiccolo() {
    TRegistratore servizi;
    TFinestraPrincipale w(Cartella(ArchivioDiProva()));
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QVERIFY2(FuoriSchermo(w).isEmpty(), qPrintable(FuoriSchermo(w)));
    Pagine(w)->setCurrentIndex(1);
    // "Tutte" runs over every wheel, which gives 11 grid rows. That is more than the eight rows
    // the view must show, so the grid height is really tested.
    Combo(w, "PrimaRuota")->setCurrentText(QStringLiteral("Tutte"));
    QSignalSpy fine(&w, &TFinestraPrincipale::ElaborazioneTerminata);
    Azione(w, "Esegui")->trigger();
    // The run finishes asynchronously; its end is seen through ElaborazioneTerminata, waited for
    // up to 120 seconds.
    QVERIFY(fine.wait(120000));
    QCOMPARE(Modello(w)->rowCount(), 11);
    // Pending events are processed so the layout settles around the filled grid before sizes are
    // measured.
    QApplication::processEvents();
    // Nothing on the page is squeezed below the size it needs.
    QWidget* pagina = Pagine(w)->currentWidget();
    QVERIFY2(pagina->minimumSizeHint().height() <= pagina->height(),
             qPrintable(QStringLiteral("%1 > %2").arg(pagina->minimumSizeHint().height()).arg(pagina->height())));
    QVERIFY(Vista(w)->viewport()->height() >= 8 * kAltezzaRigaGriglia);
    QList<QWidget*> controlli{Controllo<QWidget>(w, "CorniceCerchio"), Combo(w, "SceltaEstrazione"),
                              Combo(w, "PrimaRuota"), Combo(w, "SecondaRuota"), Spin(w, "Gioco"),
                              Spin(w, "Verifica")};
    for (QLabel* l : w.findChildren<QLabel*>())
      if (l->text() == QStringLiteral("INIZIARE IL GIOCO DALLA PROSSIMA ESTRAZIONE")) controlli << l;
    // Six controls are named and one label is found by its text. Requiring 7 makes a missing label
    // fail here instead of being quietly skipped.
    QCOMPARE(controlli.size(), 7);
    for (QWidget* c : controlli) QVERIFY2(DentroLaFinestra(c), qPrintable(c->objectName()));
    // Every visible scroll area in the window except the grid must show no scroll bar, so nothing
    // has been squeezed into scrolling.
    for (auto* area : Pagine(w)->currentWidget()->window()->findChildren<QAbstractScrollArea*>()) {
      if (area == Vista(w) || !area->isVisible()) continue;
      QVERIFY2(!area->verticalScrollBar()->isVisible() && !area->horizontalScrollBar()->isVisible(),
               qPrintable(area->objectName()));
    }
    QVERIFY(servizi.Messaggi.isEmpty());
  }

  void Tastiera() {
    TRegistratore servizi;
    const QString cartella = Cartella(ArchivioDiProva());
    TFinestraPrincipale w(cartella);
    w.show();
    // The smallest window, with a title bar and borders, fits an 800 x 600 screen.
    QVERIFY(w.minimumWidth() + 2 * 8 <= 800);
    QVERIFY(w.minimumHeight() + 30 + 8 <= 600);
    QApplication::setActiveWindow(&w);

    // Escape must not close or hide the main window.
    QTest::keyClick(&w, Qt::Key_Escape);
    QVERIFY(w.isVisible());

    // A new folder has no help page of its own: the one shipped with the program opens.
    QVERIFY(!QFile::exists(QDir(cartella).filePath(QStringLiteral("metodi.html"))));
    const QUrl aiuto = QUrl::fromLocalFile(QStringLiteral(QUINTARIA_CARTELLA_SORGENTI "/metodi.html"));
    // F1 on a field opens the help and gives one beep of sound 0; the Help command just below
    // opens the same page with no beep.
    QTest::keyClick(Campo(w, "EditConcorso"), Qt::Key_F1);
    QCOMPARE(servizi.Documenti, QList<QUrl>{aiuto});
    QCOMPARE(servizi.Suoni, QList<int>{0});

    // The recordings are cleared between steps, so each comparison sees only what the step that
    // follows it produced.
    servizi.Azzera();
    Azione(w, "Help")->trigger();
    QCOMPARE(servizi.Documenti, QList<QUrl>{aiuto});
    QVERIFY(servizi.Suoni.isEmpty());

    // A page of the player's own goes first.
    const QString propria = QDir(cartella).filePath(QStringLiteral("metodi.html"));
    // Once the folder has its own metodi.html, Help opens that file instead of the shipped one.
    QFile pagina(propria);
    QVERIFY(pagina.open(QIODevice::WriteOnly));
    pagina.write("<html></html>");
    pagina.close();
    servizi.Azzera();
    Azione(w, "Help")->trigger();
    QCOMPARE(servizi.Documenti, QList<QUrl>{QUrl::fromLocalFile(propria)});

    // Enter moves through the archive page as Tab does.
    Pagine(w)->setCurrentIndex(0);
    Campo(w, "EditConcorso")->setFocus();
    QCOMPARE(QApplication::focusWidget(), Campo(w, "EditConcorso"));
    // Focus order on the archive page goes EditConcorso, EditData, BA1. Return and the keypad
    // Enter are both tried, and each moves one step like Tab.
    QTest::keyClick(Campo(w, "EditConcorso"), Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), Campo(w, "EditData"));
    QTest::keyClick(Campo(w, "EditData"), Qt::Key_Enter);
    QCOMPARE(QApplication::focusWidget(), Campo(w, "BA1"));

    // Every command names its key in its hint, and the keys work.
    QVERIFY(Azione(w, "Esegui")->toolTip().endsWith(QStringLiteral("(F5)")));
    QVERIFY(Azione(w, "Cerchio")->toolTip().endsWith(QStringLiteral("(Ctrl+K)")));
    QVERIFY(Azione(w, "Help")->toolTip().endsWith(QStringLiteral("(F1)")));
    for (const char* nome : {"Esegui", "Interrompi", "Dettagli", "Grafici",
                             "Cerchio", "Sistema", "Stampa", "Esci",
                             "Impostazioni", "Informazioni"}) {
      // Each listed command must have a shortcut; an empty key sequence fails with the command's
      // name.
      QVERIFY2(!Azione(w, nome)->shortcut().isEmpty(), nome);
    }
    // Tab leaves the grid at once instead of walking its cells.
    Pagine(w)->setCurrentIndex(1);
    Vista(w)->setFocus();
    QTest::keyClick(Vista(w), Qt::Key_Tab);
    QVERIFY(QApplication::focusWidget() != Vista(w));

    // On the elaboration page Enter is passed on.
    Pagine(w)->setCurrentIndex(1);
    Spin(w, "Gioco")->setFocus();
    // On the elaboration page Enter does not move focus, so the spin box keeps it.
    QTest::keyClick(Spin(w, "Gioco"), Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), Spin(w, "Gioco"));
    QVERIFY(servizi.Messaggi.isEmpty());
  }

  void NavigatoreSpostaLaVista() {
    TRegistratore servizi;
    const std::vector<TEstrazione> estrazioni = EstrazioniDiProva();
    TFinestraPrincipale w(Cartella(CreaArchivio(estrazioni)));
    w.show();
    // At start the page stands on the newest draw, so there is no next draw but there is a
    // previous one.
    QVERIFY(!Azione(w, "NavSucc")->isEnabled());
    QVERIFY(Azione(w, "NavPrec")->isEnabled());
    // One step back shows the second-to-last draw, and from there "next" becomes available again.
    Azione(w, "NavPrec")->trigger();
    QCOMPARE(Campo(w, "EditData")->text(), QString::fromStdString(DataInTesto(estrazioni[estrazioni.size() - 2].ESTRAZ)));
    QVERIFY(Azione(w, "NavSucc")->isEnabled());
    Azione(w, "NavInizio")->trigger();
    QCOMPARE(Campo(w, "EditData")->text(), QString::fromStdString(DataInTesto(estrazioni.front().ESTRAZ)));
    QVERIFY(!Azione(w, "NavPrec")->isEnabled());
    Azione(w, "NavFine")->trigger();
    QCOMPARE(Campo(w, "EditData")->text(), QString::fromStdString(DataInTesto(estrazioni.back().ESTRAZ)));
    // Editing commands follow the archive: a draw can be added or deleted.
    QVERIFY(Azione(w, "NavNuovo")->isEnabled());
    QVERIFY(Azione(w, "NavElimina")->isEnabled());
    // Confirm stays off while no draw is being added or edited.
    QVERIFY(!Azione(w, "NavConferma")->isEnabled());
  }
};

// UsaSchermoPiccolo must run before QApplication is built, because the platform is picked from
// QT_QPA_PLATFORM at that moment. An unset or plain "offscreen" value becomes offscreen with the
// 800 × 600 screen file; any other platform is left as set.
int main(int argc, char** argv) {
  UsaSchermoPiccolo();
  QApplication app(argc, argv);
  TestAvvio test;
  return QTest::qExec(&test, argc, argv);
}

#include "test_avvio.moc"
