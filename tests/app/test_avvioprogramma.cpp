// The start of the window programs: their command line, the refusal without a screen, Qt's
// texts in Italian and one copy per application folder; the three programs run for real.
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGroupBox>
#include <QHeaderView>
#include <QLocalSocket>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>

#include "app/piattaforma.h"
#include "app/primoavvio.h"
#include "archive/archivio.h"
#include "archiviotest.h"
#include "registratore.h"
#include "avvio/avvio.h"
#include "supporto.h"

namespace {

QString Programma(const char* nome) {
  return QFileInfo(QStringLiteral(QUINTARIA_PROGRAMMA)).dir().filePath(QString::fromLatin1(nome));
}

struct TUscita {
  int Stato = -1;
  QString Output, Errori;
};

TUscita Esegui(const QString& programma, const QStringList& argomenti,
               const QProcessEnvironment& ambiente) {
  QProcess p;
  p.setProcessEnvironment(ambiente);
  p.start(programma, argomenti);
  if (!p.waitForFinished(30000)) {
    p.kill();
    p.waitForFinished();
    return {};
  }
  return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
          QString::fromLocal8Bit(p.readAllStandardOutput()),
          QString::fromLocal8Bit(p.readAllStandardError())};
}

// The environment of a machine with no screen at all.
QProcessEnvironment SenzaSchermo(const QString& runtime) {
  QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
  for (const char* v : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) e.remove(QString::fromLatin1(v));
  e.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
  return e;
}

}  // namespace

class TestAvvioProgramma : public QObject {
  Q_OBJECT

 private slots:
  void RigaDiComando() {
    const TProgrammaFinestra finestra{QStringLiteral("quintaria"), QStringLiteral("d"), {}, {}, {}};
    const TProgrammaFinestra conSorgente{QStringLiteral("zuntek"), QStringLiteral("d"),
                                         QStringLiteral("SORGENTE"), QStringLiteral("s"), {}};
    struct TCaso {
      const char* Descrizione;
      const TProgrammaFinestra* Programma;
      QStringList Argomenti;
      bool Continua;
      int Stato;
      QString Cartella;
      QStringList Liberi;
    };
    const QList<TCaso> casi = {
        {"niente", &finestra, {}, true, 0, {}, {}},
        {"--cartella DIR", &finestra, {"--cartella", "/a b"}, true, 0, "/a b", {}},
        {"--cartella=DIR", &finestra, {"--cartella=/c"}, true, 0, "/c", {}},
        {"-platform di Qt", &finestra, {"-platform", "offscreen", "--cartella", "/d"}, true, 0, "/d", {}},
        {"--help", &finestra, {"--help"}, false, 0, {}, {}},
        {"-h", &finestra, {"-h"}, false, 0, {}, {}},
        {"--version", &finestra, {"--version"}, false, 0, {}, {}},
        {"opzione sconosciuta", &finestra, {"--x"}, false, 2, {}, {}},
        {"--cartella senza valore", &finestra, {"--cartella"}, false, 2, {}, {}},
        {"--cartella= vuota", &finestra, {"--cartella="}, false, 2, {}, {}},
        {"argomento non previsto", &finestra, {"a"}, false, 2, {}, {}},
        {"sorgente", &conSorgente, {"--cartella", "/e", "f.zip"}, true, 0, "/e", {"f.zip"}},
        {"due sorgenti", &conSorgente, {"f.zip", "g.zip"}, false, 2, {}, {}},
        // Said twice, one value would be dropped without a word.
        {"--cartella due volte", &finestra, {"--cartella", "/a", "--cartella=/b"}, false, 2, {}, {}},
        {"-platform due volte", &finestra, {"-platform", "xcb", "-platform", "offscreen"}, false, 2, {}, {}},
        {"-display due volte", &conSorgente, {"-display", ":1", "-display", ":2"}, false, 2, {}, {}},
    };
    for (const TCaso& c : casi) {
      const TRigaComando r = LeggiRigaComando(QStringList{QStringLiteral("programma")} + c.Argomenti, *c.Programma);
      QVERIFY2(r.Continua == c.Continua && r.Stato == c.Stato, c.Descrizione);
      if (c.Continua) {
        QVERIFY2(r.Cartella == c.Cartella, c.Descrizione);
        QVERIFY2(r.Argomenti == c.Liberi, c.Descrizione);
      }
    }
  }

  void SchermoSecondoLAmbiente() {
    QTemporaryDir runtime;
    qputenv("XDG_RUNTIME_DIR", runtime.path().toUtf8());
    struct TCaso {
      const char* Descrizione;
      QByteArray Piattaforma, Display, Wayland;
      QString Argomento;
      bool Usabile;
      QString Schermo;  // Qt's -display
    };
    const QList<TCaso> casi = {
        {"niente", {}, {}, {}, {}, false},
        {"X11", {}, ":0", {}, {}, true},
        {"Wayland", {}, {}, "wayland-1", {}, true},
        {"xcb senza DISPLAY", "xcb", {}, "wayland-1", {}, false},
        {"wayland senza compositore", "wayland", ":0", {}, {}, false},
        {"elenco con una piattaforma usabile", "wayland;xcb", ":0", {}, {}, true},
        {"offscreen", "offscreen", {}, {}, {}, true},
        {"vnc con parametri", "vnc:size=800x600", {}, {}, {}, true},
        {"-platform prima dell'ambiente", "xcb", {}, {}, "offscreen", true},
        // Qt's -display names the X display in place of DISPLAY.
        {"-display senza DISPLAY", {}, {}, {}, {}, true, ":3"},
        {"xcb con -display", {}, {}, {}, "xcb", true, ":3"},
        {"-display non serve a Wayland", "wayland", {}, {}, {}, false, ":3"},
    };
    for (const TCaso& c : casi) {
      qputenv("QT_QPA_PLATFORM", c.Piattaforma);
      qputenv("DISPLAY", c.Display);
      qputenv("WAYLAND_DISPLAY", c.Wayland);
      QVERIFY2(SchermoMancante(c.Argomento, c.Schermo).isEmpty() == c.Usabile, c.Descrizione);
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
  }

  // Qt's own buttons and dialogs speak Italian.
  void PulsantiInItaliano() {
    QVERIFY(CaricaTraduzioniQt());
    QMessageBox box(QMessageBox::Question, QStringLiteral("t"), QStringLiteral("?"),
                    QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    auto testo = [&](QMessageBox::StandardButton b) { return box.button(b)->text().remove(QLatin1Char('&')); };
    QCOMPARE(testo(QMessageBox::Yes), QStringLiteral("Sì"));
    QCOMPARE(testo(QMessageBox::No), QStringLiteral("No"));
    QCOMPARE(testo(QMessageBox::Cancel), QStringLiteral("Annulla"));
  }

  // What Qt's translation leaves in English in the print dialog is Italian too, and only
  // there; the file dialog's columns are as wide as their Italian headers.
  void DialoghiDiQtInItaliano() {
    QVERIFY(CaricaTraduzioniQt());
    QPrinter stampante;
    QPrintDialog dialogo(&stampante);
    QStringList testi;
    for (const auto* b : dialogo.findChildren<QAbstractButton*>()) testi << b->text();
    for (const auto* g : dialogo.findChildren<QGroupBox*>()) testi << g->title();
    for (const auto* t : dialogo.findChildren<QTabWidget*>())
      for (int i = 0; i < t->count(); ++i) testi << t->tabText(i);
    for (const char* inglese : {"Pages", "Double Sided Printing", "Off", "Long side binding",
                                "Short side binding"})
      QVERIFY2(!testi.contains(QLatin1String(inglese)), inglese);
    for (const char* italiano : {"Pagine", "Stampa fronte/retro", "Rilegatura sul lato lungo"})
      QVERIFY2(testi.contains(QString::fromUtf8(italiano)), italiano);
    QCOMPARE(QCoreApplication::translate("QPrintPropertiesWidget", "Advanced"), QStringLiteral("Avanzate"));
    QCOMPARE(QCoreApplication::translate("QAbstractFileIconProvider", "Folder", "All other platforms"),
             QStringLiteral("Cartella"));
    QCOMPARE(QCoreApplication::translate("QWidget", "Off"), QStringLiteral("Off"));

    QFileDialog file(nullptr, QStringLiteral("Apri"), QDir::tempPath());
    file.setOption(QFileDialog::DontUseNativeDialog);
    file.setViewMode(QFileDialog::Detail);
    // Widths as a session in English leaves them in Qt's settings, sized for "Size".
    for (int i = 1; i < 4; ++i) file.findChild<QTreeView*>()->header()->resizeSection(i, 40);
    file.show();
    QVERIFY(QTest::qWaitForWindowExposed(&file));
    auto* vista = file.findChild<QTreeView*>();
    QVERIFY(vista);
    QHeaderView* testata = vista->header();
    QCOMPARE(testata->model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Dimensione"));
    for (int i = 0; i < testata->count(); ++i)
      QVERIFY2(testata->sectionSize(i) >= testata->sectionSizeHint(i),
               qPrintable(testata->model()->headerData(i, Qt::Horizontal).toString()));
  }

  // --help and --version of all three programs need no screen; a window without one ends
  // with an Italian sentence and status 1.
  void ProgrammiSenzaSchermo() {
    QTemporaryDir runtime;
    const QProcessEnvironment ambiente = SenzaSchermo(runtime.path());
    const QString quintaria = Programma("quintaria"), zuntek = Programma("zuntek"),
                  cli = Programma("quintaria-cli");
    struct TCaso {
      QString Programma;
      QStringList Argomenti;
      int Stato;
      QString Output, Errori;
    };
    const QList<TCaso> casi = {
        {zuntek, {"--help"}, 0, "Uso: zuntek [--cartella DIR] [SORGENTE]", {}},
        {zuntek, {"--version"}, 0, "zuntek " QUINTARIA_VERSIONE, {}},
        {quintaria, {"--help"}, 0, "Uso: quintaria [--cartella DIR]", {}},
        {quintaria, {"--version"}, 0, "quintaria " QUINTARIA_VERSIONE, {}},
        {cli, {"--help"}, 0, "Uso:", {}},
        {cli, {"--version"}, 0, "quintaria-cli " QUINTARIA_VERSIONE, {}},
        {cli, {"-v"}, 0, "quintaria-cli " QUINTARIA_VERSIONE, {}},
        {zuntek, {"-v"}, 0, "zuntek " QUINTARIA_VERSIONE, {}},
        {quintaria, {"-v"}, 0, "quintaria " QUINTARIA_VERSIONE, {}},
        // A platform that does not exist: Qt would abort in English.
        {zuntek, {"-platform", "nonesiste"}, 1, {},
         "zuntek non può aprire la sua finestra: la piattaforma grafica \"nonesiste\" non esiste."},
        {quintaria, {"-platform", "nonesiste", "--cartella", runtime.path()}, 1, {},
         "quintaria non può aprire la sua finestra: la piattaforma grafica \"nonesiste\" non esiste."},
        {zuntek, {}, 1, {}, "nessuno schermo grafico disponibile"},
        {quintaria, {"--cartella", runtime.path()}, 1, {}, "quintaria non può aprire la sua finestra"},
        {quintaria, {"--sconosciuta"}, 2, {}, "Opzione sconosciuta: sconosciuta."},
        {zuntek, {"--cartella", "/a", "--cartella", "/b"}, 2, {},
         "L'opzione --cartella è indicata più di una volta."},
    };
    for (const TCaso& c : casi) {
      const TUscita u = Esegui(c.Programma, c.Argomenti, ambiente);
      const QByteArray descrizione = (QFileInfo(c.Programma).fileName() + QLatin1Char(' ') +
                                      c.Argomenti.join(QLatin1Char(' ')) + QStringLiteral(": ") + u.Errori)
                                         .toLocal8Bit();
      QVERIFY2(u.Stato == c.Stato, descrizione.constData());
      QVERIFY2(u.Output.contains(c.Output), descrizione.constData());
      QVERIFY2(u.Errori.contains(c.Errori), descrizione.constData());
      QVERIFY2(!u.Errori.contains(QStringLiteral("Qt platform plugin")), descrizione.constData());
    }

    // A display that is set but does not answer, in the environment or by Qt's -display:
    // the same, for both window programs.
    QProcessEnvironment muto = ambiente;
    muto.insert(QStringLiteral("DISPLAY"), QStringLiteral(":7391"));
    const QStringList cartella = {QStringLiteral("--cartella"), runtime.path()};
    const QList<std::pair<QProcessEnvironment, QStringList>> avvii = {
        {muto, cartella},
        {ambiente, cartella + QStringList{QStringLiteral("-display"), QStringLiteral(":7391")}}};
    for (const QString& programma : {zuntek, quintaria}) {
      for (const auto& [ambienteAvvio, argomenti] : avvii) {
        const TUscita u = Esegui(programma, argomenti, ambienteAvvio);
        const QByteArray descrizione =
            (programma + QLatin1Char(' ') + argomenti.join(QLatin1Char(' ')) + QStringLiteral(": ") + u.Errori)
                .toLocal8Bit();
        QVERIFY2(u.Stato == 1, descrizione.constData());
        QVERIFY2(u.Errori.startsWith(QFileInfo(programma).fileName() +
                                     QStringLiteral(" non può aprire la sua finestra: lo schermo "
                                                    "\":7391\" non risponde")),
                 descrizione.constData());
        QVERIFY2(!u.Errori.contains(QStringLiteral("could not connect")), descrizione.constData());
      }
    }
  }

  // A second start hands its launch's startup id to the copy that holds the folder, so the
  // desktop's launch feedback ends there.
  void IdentificativoDiAvvioAllaPrimaCopia() {
    QTemporaryDir runtime;
    const QByteArray prima = qgetenv("XDG_RUNTIME_DIR");
    qputenv("XDG_RUNTIME_DIR", runtime.path().toUtf8());
    const QString cartella = QString::fromStdString(ArchivioDiProva());
    TIstanzaUnica istanza(cartella);
    QCOMPARE(istanza.Avvia(), TIstanzaUnica::TStato::Prima);
    QList<QByteArray> ricevuti;
    connect(&istanza, &TIstanzaUnica::Richiesta, this,
            [&](const QByteArray& id) { ricevuti.append(id); });
    // Under X11 the second start really talks to a display: Qt's plugin takes the id out of
    // the environment as it connects.
    QProcess xvfb;
    // The server picks a free display itself and writes its number: a display chosen here
    // could be one another test's server holds, and vanish under the second start.
    xvfb.start(QStringLiteral("Xvfb"), {QStringLiteral("-displayfd"), QStringLiteral("1"),
                                        QStringLiteral("-screen"), QStringLiteral("0"),
                                        QStringLiteral("640x480x24"), QStringLiteral("-nolisten"),
                                        QStringLiteral("tcp")});
    QString schermo;
    const bool x11 = xvfb.waitForStarted(5000) && QTest::qWaitFor([&] {
      xvfb.waitForReadyRead(100);
      const QByteArray numero = xvfb.peek(64);
      if (!numero.endsWith('\n')) return false;
      schermo = QStringLiteral(":") + QString::fromLatin1(numero.trimmed());
      return true;
    }, 20000);
    struct TAvvio {
      QString Variabile;
      QByteArray Valore;
      QString Piattaforma;
    };
    QList<TAvvio> avvii = {
        {QStringLiteral("DESKTOP_STARTUP_ID"), "menu-1234_TIME5678", QStringLiteral("offscreen")},
        {QStringLiteral("XDG_ACTIVATION_TOKEN"), "gettone-wayland", QStringLiteral("offscreen")},
        {QString(), QByteArray(), QStringLiteral("offscreen")},
    };
    if (x11) avvii.append({QStringLiteral("DESKTOP_STARTUP_ID"), "menu-x11_TIME42", QStringLiteral("xcb")});
    else qWarning("Xvfb non disponibile: l'avvio sotto X11 non è provato");
    for (const auto& [variabile, valore, piattaforma] : avvii) {
      QProcessEnvironment ambiente = QProcessEnvironment::systemEnvironment();
      ambiente.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
      ambiente.insert(QStringLiteral("QT_QPA_PLATFORM"), piattaforma);
      if (!schermo.isEmpty()) ambiente.insert(QStringLiteral("DISPLAY"), schermo);
      ambiente.remove(QStringLiteral("DESKTOP_STARTUP_ID"));
      ambiente.remove(QStringLiteral("XDG_ACTIVATION_TOKEN"));
      if (!variabile.isEmpty()) ambiente.insert(variabile, QString::fromLatin1(valore));
      // Under the sanitizers: the keyboard library Qt's X11 plugin uses hands strndup a
      // buffer without its terminating zero, which the strict string check reads past. The
      // check stays on for everything else.
      if (piattaforma == QLatin1String("xcb") && ambiente.contains(QStringLiteral("ASAN_OPTIONS")))
        ambiente.insert(QStringLiteral("ASAN_OPTIONS"),
                        ambiente.value(QStringLiteral("ASAN_OPTIONS")) +
                            QStringLiteral(":strict_string_checks=0"));
      QProcess seconda;
      seconda.setProcessEnvironment(ambiente);
      ricevuti.clear();
      seconda.start(Programma("quintaria"), {QStringLiteral("--cartella"), cartella});
      (void)QTest::qWaitFor(
          [&] { return !ricevuti.isEmpty() || seconda.state() == QProcess::NotRunning; }, 60000);
      // The id may still be on its way when the second start has already gone.
      if (ricevuti.isEmpty()) (void)QTest::qWaitFor([&] { return !ricevuti.isEmpty(); }, 5000);
      const QByteArray caso = (piattaforma + QLatin1Char(' ') + variabile).toUtf8() + ": " +
                              seconda.readAllStandardError();
      QVERIFY2(ricevuti.size() == 1, caso.constData());
      QCOMPARE(ricevuti.first(), valore);
      QTRY_COMPARE_WITH_TIMEOUT(seconda.state(), QProcess::NotRunning, 30000);
      QVERIFY2(seconda.exitCode() == 0, (caso + seconda.readAllStandardError()).constData());
    }
    xvfb.terminate();
    xvfb.waitForFinished();
    qputenv("XDG_RUNTIME_DIR", prima);
  }

  // "Torna a La Nuova Quintaria" of the updater started from the first-start window is a
  // second start: it calls the first-start window forward, which goes on once the archive
  // is there.
  void TornaDallAggiornamento() {
    TRegistratore servizi;
    QTemporaryDir runtime, dati;
    qputenv("XDG_RUNTIME_DIR", runtime.path().toUtf8());
    const QString cartella = dati.filePath(QStringLiteral("quintaria"));
    TIstanzaUnica istanza(cartella);
    QVERIFY(ContinuaComePrimaCopia(istanza, cartella));
    TFRMPrimoAvvio w(cartella, QFileInfo(QStringLiteral(QUINTARIA_PROGRAMMA)).path());
    w.setWindowModality(Qt::ApplicationModal);
    w.show();
    QTRY_COMPARE(QApplication::activeModalWidget(), &w);
    auto torna = [&] {
      QLocalSocket presa;
      presa.connectToServer(istanza.NomeServer());
      QVERIFY(presa.waitForConnected(2000));
      presa.write("avanti\n");
      QVERIFY(presa.waitForBytesWritten(2000));
      QTRY_VERIFY(presa.bytesAvailable() > 0 || presa.waitForReadyRead(10));
      QCOMPARE(presa.readAll(), QByteArray("ok\n"));
    };
    torna();  // no archive yet: the window stays, with nothing to say
    QVERIFY(w.isVisible());
    QVERIFY(servizi.Messaggi.isEmpty());
    QVERIFY(QDir().mkpath(cartella));
    TArchivio::Crea(cartella.toStdString(), PasswordArchivio());
    torna();
    QTRY_VERIFY(!w.isVisible());
    QCOMPARE(w.result(), int(QDialog::Accepted));
  }

  // A socket in the folder whose listener runs as another user is never spoken to: the
  // start finds the folder held and says so, and the other program hears nothing.
  void UnAltroUtenteNonVieneInterpellato() {
    if (::geteuid() != 0) QSKIP("serve root per ascoltare come un altro utente");
    QTemporaryDir dati;
    const QString cartella = dati.path();
    const QByteArray presa = QFile::encodeName(QDir(cartella).filePath(QStringLiteral("quintaria-1.finestra")));
    int tubo[2];
    QCOMPARE(::pipe(tubo), 0);
    const pid_t altro = ::fork();
    if (altro == 0) {
      // Bound as us (the file is ours), listening as user 4242: the peer is that user.
      const int s = ::socket(AF_UNIX, SOCK_STREAM, 0);
      sockaddr_un indirizzo{};
      indirizzo.sun_family = AF_UNIX;
      std::strncpy(indirizzo.sun_path, presa.constData(), sizeof indirizzo.sun_path - 1);
      if (::bind(s, reinterpret_cast<sockaddr*>(&indirizzo), sizeof indirizzo) != 0 ||
          ::setgid(4242) != 0 || ::setuid(4242) != 0 || ::listen(s, 4) != 0)
        ::_exit(1);
      ::write(tubo[1], "p", 1);
      const int c = ::accept(s, nullptr, nullptr);
      char ricevuto[16] = {};
      const ssize_t n = c >= 0 ? ::read(c, ricevuto, sizeof ricevuto) : -1;
      ::write(tubo[1], n > 0 ? "r" : "-", 1);
      ::_exit(0);
    }
    ::close(tubo[1]);
    char pronto = 0;
    QCOMPARE(::read(tubo[0], &pronto, 1), ssize_t(1));
    // The folder is held by another copy: a lock of another open description of its file.
    const int tenuta = ::open(QFile::encodeName(QDir(cartella).filePath(QStringLiteral("Quintaria.lock"))).constData(),
                              O_RDWR | O_CREAT, 0600);
    QCOMPARE(::flock(tenuta, LOCK_EX), 0);
    {
      TIstanzaUnica istanza(cartella);
      QCOMPARE(istanza.Avvia(), TIstanzaUnica::TStato::GiaAperta);
    }
    ::close(tenuta);
    ::kill(altro, SIGKILL);
    ::waitpid(altro, nullptr, 0);
    char sentito = 0;
    const ssize_t n = ::read(tubo[0], &sentito, 1);
    ::close(tubo[0]);
    QVERIFY2(n <= 0 || sentito != 'r', "the other user's program received the request");
  }

  // Another user allowed to read the folder takes every lock it can get on it, and the
  // program still starts as the folder's first copy; its lock file stays the user's alone.
  void UnAltroUtenteNonTieneLaCartella() {
    if (::geteuid() != 0) QSKIP("serve root per bloccare come un altro utente");
    QTemporaryDir dati;
    const QString cartella = dati.path();
    QVERIFY(QFile::setPermissions(cartella, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                                QFile::ReadOther | QFile::ExeOther));
    const QByteArray blocco = QFile::encodeName(QDir(cartella).filePath(QStringLiteral("Quintaria.lock")));
    int tubo[2];
    QCOMPARE(::pipe(tubo), 0);
    // The other user locks the folder and tries the lock file; it reports both and waits.
    struct TAltroUtente {
      pid_t Pid = -1;
      ~TAltroUtente() {
        if (Pid > 0 && ::kill(Pid, SIGKILL) == 0) ::waitpid(Pid, nullptr, 0);
      }
    };
    auto avviaAltro = [&](TAltroUtente& altro) {
      altro.Pid = ::fork();
      if (altro.Pid != 0) return;
      if (::setgid(4242) != 0 || ::setuid(4242) != 0) ::_exit(1);
      const int d = ::open(QFile::encodeName(cartella).constData(), O_RDONLY | O_DIRECTORY);
      const bool tenuta = d >= 0 && ::flock(d, LOCK_EX | LOCK_NB) == 0;
      const bool aperto = ::open(blocco.constData(), O_RDONLY) >= 0;
      const char esito[2] = {tenuta ? 't' : '-', aperto ? 'f' : '-'};
      ::write(tubo[1], esito, 2);
      ::pause();
      ::_exit(0);
    };
    TAltroUtente prima, dopo;
    avviaAltro(prima);
    char esito[2] = {};
    QCOMPARE(::read(tubo[0], esito, 2), ssize_t(2));
    QCOMPARE(esito[0], 't');  // the folder itself is locked by the other user
    TIstanzaUnica istanza(cartella);
    QCOMPARE(istanza.Avvia(), TIstanzaUnica::TStato::Prima);
    struct stat s{};
    QCOMPARE(::stat(blocco.constData(), &s), 0);
    QCOMPARE(s.st_mode & 0777, 0600u);
    // Now that the lock file exists, the other user cannot even open it.
    avviaAltro(dopo);
    QCOMPARE(::read(tubo[0], esito, 2), ssize_t(2));
    QCOMPARE(esito[1], '-');
    ::close(tubo[0]);
    ::close(tubo[1]);
  }

  // A second start on the same folder calls the first forward and ends; when the first is
  // gone (even killed), the next start holds the folder again.
  void UnaCopiaPerCartella() {
    QTemporaryDir runtime;
    QProcessEnvironment ambiente = QProcessEnvironment::systemEnvironment();
    ambiente.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
    ambiente.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    ambiente.insert(QStringLiteral("QUINTARIA_PASSWORD"), QStringLiteral("mandolinoverde"));
    const QString cartella = QString::fromStdString(ArchivioDiProva());
    const QStringList argomenti = {QStringLiteral("--cartella"), cartella};

    auto avviaPrima = [&](QProcess& p) {
      p.setProcessEnvironment(ambiente);
      p.start(Programma("quintaria"), argomenti);
      QVERIFY(p.waitForStarted());
      // Its server is up once its socket in the folder answers (a dead copy's does not).
      auto risponde = [&] {
        const QDir dir(cartella);
        for (const QString& nome : dir.entryList({QStringLiteral("quintaria-*.finestra")}, QDir::System | QDir::Files)) {
          QLocalSocket presa;
          presa.connectToServer(dir.filePath(nome));
          if (presa.waitForConnected(200)) return true;
        }
        return false;
      };
      QTRY_VERIFY_WITH_TIMEOUT(risponde(), 30000);
    };
    QProcess prima;
    avviaPrima(prima);
    TUscita seconda = Esegui(Programma("quintaria"), argomenti, ambiente);
    QCOMPARE(seconda.Stato, 0);
    QVERIFY2(seconda.Output.contains(QStringLiteral("già aperta")), qPrintable(seconda.Output + seconda.Errori));
    QVERIFY(seconda.Output.contains(QStringLiteral("primo piano")));
    QCOMPARE(prima.state(), QProcess::Running);
    // A start that sees other runtime and temporary folders (su, ssh, sudo) finds the same
    // folder held and calls the same copy forward.
    {
      QTemporaryDir altraRuntime, altraTemporanea;
      QProcessEnvironment diverso = ambiente;
      diverso.insert(QStringLiteral("XDG_RUNTIME_DIR"), altraRuntime.path());
      diverso.insert(QStringLiteral("TMPDIR"), altraTemporanea.path());
      const TUscita altra = Esegui(Programma("quintaria"), argomenti, diverso);
      QCOMPARE(altra.Stato, 0);
      QVERIFY2(altra.Output.contains(QStringLiteral("primo piano")), qPrintable(altra.Output + altra.Errori));
    }

    // Another folder is another copy.
    const QString altra = QString::fromStdString(ArchivioDiProva());
    QProcess terza;
    terza.setProcessEnvironment(ambiente);
    terza.start(Programma("quintaria"), {QStringLiteral("--cartella"), altra});
    QVERIFY(terza.waitForStarted());
    QVERIFY(!terza.waitForFinished(3000));
    terza.kill();
    terza.waitForFinished();

    prima.kill();
    prima.waitForFinished();
    // The killed copy's socket goes at the next start of any of the programs.
    Esegui(Programma("quintaria-cli"), {QStringLiteral("aiuto")}, ambiente);
    QCOMPARE(QDir(cartella).entryList({QStringLiteral("quintaria-*.finestra")}, QDir::System | QDir::Files),
             QStringList());
    QProcess dopo;
    avviaPrima(dopo);
    seconda = Esegui(Programma("quintaria"), argomenti, ambiente);
    QVERIFY2(seconda.Output.contains(QStringLiteral("già aperta")), qPrintable(seconda.Output + seconda.Errori));
    dopo.kill();
    dopo.waitForFinished();
  }
};

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  TestAvvioProgramma test;
  return QTest::qExec(&test, argc, argv);
}

#include "test_avvioprogramma.moc"
