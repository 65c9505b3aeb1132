#include "avvio/avvio.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QFile>
#include <QFileDialog>
#include <QHeaderView>
#include <QTreeView>
#include <QMainWindow>
#include <QThread>
#include <QTranslator>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string_view>
#include <utility>
#include <vector>

#if QUINTARIA_XCB
#include <QGuiApplication>
#include <QtGui/qguiapplication_platform.h>
#include <xcb/xcb.h>
#endif

#include "archive/installazione.h"
#include "archive/percorsi.h"

#include "archive/pulizia.h"

namespace {

constexpr const char* kRichiesta = "avanti\n";
constexpr const char* kRisposta = "ok\n";

void Scrivi(FILE* flusso, const QString& testo) {
  std::fputs(testo.toLocal8Bit().constData(), flusso);
  std::fflush(flusso);
}

QString Aiuto(const TProgrammaFinestra& p) {
  QString uso = QStringLiteral("Uso: %1 [--cartella DIR]").arg(p.Nome);
  if (!p.Argomento.isEmpty()) uso += QStringLiteral(" [%1]").arg(p.Argomento);
  QString testo = uso + QStringLiteral("\n\n") + p.Descrizione + QStringLiteral("\n\nOpzioni:\n");
  testo += QStringLiteral(
      "  --cartella DIR  cartella dell'applicazione (archivio e impostazioni); senza,\n"
      "                  quella indicata da QUINTARIA_DIR, altrimenti ~/.local/share/quintaria\n"
      "                  per il programma installato, la cartella del programma se avviato\n"
      "                  dalla cartella di compilazione\n");
  if (!p.Argomento.isEmpty())
    testo += QStringLiteral("  %1%2\n").arg(p.Argomento.leftJustified(16), p.DescrizioneArgomento);
  testo += QStringLiteral(
      "  -h, --help      mostra questo aiuto\n"
      "  -v, --version   mostra la versione\n");
  return testo;
}

bool Impostata(const char* variabile) { return !qEnvironmentVariable(variabile).isEmpty(); }

// Whether one platform of QT_QPA_PLATFORM ("xcb", "wayland", "offscreen:...") can start.
// Qt's "-display" names the X display in place of DISPLAY.
bool PiattaformaUsabile(const QString& voce, const QString& schermo) {
  const QString nome = voce.section(QLatin1Char(':'), 0, 0).trimmed().toLower();
  if (nome == QLatin1String("xcb")) return !schermo.isEmpty() || Impostata("DISPLAY");
  if (nome.startsWith(QLatin1String("wayland"))) {
    if (Impostata("WAYLAND_DISPLAY")) return true;
    // Without WAYLAND_DISPLAY a client tries the compositor's default socket.
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    return !runtime.isEmpty() && QFileInfo::exists(runtime + QStringLiteral("/wayland-0"));
  }
  // offscreen, minimal, vnc, eglfs, linuxfb...: they need no display server.
  return !nome.isEmpty();
}

// What Qt says while its window system starts. A platform that cannot start ends the
// process through a fatal message (an abort, with English text); until the application
// object exists, that becomes the Italian reason and status 1, and Qt's notes are held
// back, to be shown as usual once the start has succeeded.
struct TSorveglianzaAvvio {
  std::mutex Mutex;
  bool Attiva = false;
  QString Nome, Piattaforma, Schermo, SenzaSchermo;
  struct TNota {
    QtMsgType Tipo;
    QByteArray Categoria;
    QString Testo;
  };
  std::vector<TNota> Note;
  QtMessageHandler Precedente = nullptr;
};

TSorveglianzaAvvio& Sorveglianza() {
  static TSorveglianzaAvvio s;
  return s;
}

QString MotivoAvvioFallito(const TSorveglianzaAvvio& s, const QString& fatale) {
  QString note = fatale;
  for (const auto& n : s.Note) note += QLatin1Char('\n') + n.Testo;
  if (note.contains(QLatin1String("could not connect to display"), Qt::CaseInsensitive)) {
    const QString schermo = s.Schermo.isEmpty() ? qEnvironmentVariable("DISPLAY") : s.Schermo;
    return QStringLiteral("lo schermo \"%1\" non risponde (il server grafico non è avviato o "
                          "non accetta la connessione)")
        .arg(schermo);
  }
  if (note.contains(QLatin1String("Failed to create wl_display"), Qt::CaseInsensitive))
    return QStringLiteral("il compositore Wayland \"%1\" non risponde")
        .arg(qEnvironmentVariable("WAYLAND_DISPLAY"));
  // Qt lists the platforms it has: one not among them does not exist here.
  const qsizetype elenco = fatale.indexOf(QLatin1String("Available platform plugins are:"));
  const QStringList disponibili =
      elenco < 0 ? QStringList()
                 : fatale.mid(elenco + 31).section(QLatin1Char('.'), 0, 0).split(
                       QLatin1Char(','), Qt::SkipEmptyParts);
  const QString nome = s.Piattaforma.section(QLatin1Char(':'), 0, 0).trimmed();
  const bool elencata = std::any_of(disponibili.begin(), disponibili.end(),
                                    [&](const QString& p) { return p.trimmed() == nome; });
  if (note.contains(QLatin1String("Could not find the Qt platform plugin"), Qt::CaseInsensitive) ||
      (elenco >= 0 && !elencata))
    return QStringLiteral("la piattaforma grafica \"%1\" non esiste").arg(s.Piattaforma);
  return QStringLiteral("la piattaforma grafica \"%1\" non si è potuta avviare").arg(s.Piattaforma);
}

void GestoreAvvio(QtMsgType tipo, const QMessageLogContext& contesto, const QString& testo) {
  TSorveglianzaAvvio& s = Sorveglianza();
  std::unique_lock blocco(s.Mutex);
  if (tipo == QtFatalMsg) {
    const QString messaggio = QStringLiteral("%1 non può aprire la sua finestra: %2.\n%3\n")
                                  .arg(s.Nome, MotivoAvvioFallito(s, testo), s.SenzaSchermo);
    std::fputs(messaggio.toLocal8Bit().constData(), stderr);
    std::fflush(stderr);
    // Nothing of ours is open yet; the half-started window system is best left alone.
    std::_Exit(1);
  }
  s.Note.push_back({tipo, QByteArray(contesto.category ? contesto.category : ""), testo});
}

QString PiattaformaScelta(const QString& piattaforma) {
  if (!piattaforma.isEmpty()) return piattaforma;
  const QString ambiente = qEnvironmentVariable("QT_QPA_PLATFORM");
  if (!ambiente.isEmpty()) return ambiente;
  return Impostata("WAYLAND_DISPLAY") ? QStringLiteral("wayland") : QStringLiteral("xcb");
}

// The launch's own id, which the desktop shows feedback for until a window claims it.
// Qt's platform plugins take it out of the environment as they start, so PreparaAvvio
// keeps it first.
QByteArray& IdentificativoConservato() {
  static QByteArray id;
  return id;
}

QByteArray LeggiIdentificativoAvvio() {
  QByteArray id = qgetenv("XDG_ACTIVATION_TOKEN");
  if (id.isEmpty()) id = qgetenv("DESKTOP_STARTUP_ID");
  // One line of the request, and no more than any desktop makes.
  if (id.size() > 512 || id.contains('\n') || id.contains('\r')) return {};
  return id;
}

QByteArray IdentificativoAvvio() {
  const QByteArray& conservato = IdentificativoConservato();
  return conservato.isEmpty() ? LeggiIdentificativoAvvio() : conservato;
}

#if QUINTARIA_XCB
// The X11 startup notification "remove" message, in 20-byte pieces to the root window.
void ConcludiAvvioX11(const QByteArray& id) {
  auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  if (!x11 || !x11->connection()) return;
  xcb_connection_t* c = x11->connection();
  const xcb_screen_t* schermo = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
  if (!schermo) return;
  auto atomo = [c](const char* nome) {
    xcb_intern_atom_reply_t* r =
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(std::strlen(nome)), nome), nullptr);
    const xcb_atom_t a = r ? r->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
    std::free(r);
    return a;
  };
  const xcb_atom_t inizio = atomo("_NET_STARTUP_INFO_BEGIN"), seguito = atomo("_NET_STARTUP_INFO");
  if (inizio == XCB_ATOM_NONE || seguito == XCB_ATOM_NONE) return;
  QByteArray valore = id;
  valore.replace('\\', "\\\\").replace('"', "\\\"");
  const QByteArray messaggio = "remove: ID=\"" + valore + "\"" + QByteArray(1, '\0');
  const xcb_window_t mittente = xcb_generate_id(c);
  xcb_create_window(c, XCB_COPY_FROM_PARENT, mittente, schermo->root, -100, -100, 1, 1, 0,
                    XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);
  for (qsizetype i = 0; i < messaggio.size(); i += 20) {
    xcb_client_message_event_t evento{};
    evento.response_type = XCB_CLIENT_MESSAGE;
    evento.format = 8;
    evento.window = mittente;
    evento.type = i == 0 ? inizio : seguito;
    std::memcpy(evento.data.data8, messaggio.constData() + i, size_t(qMin<qsizetype>(20, messaggio.size() - i)));
    xcb_send_event(c, 0, schermo->root, XCB_EVENT_MASK_PROPERTY_CHANGE,
                   reinterpret_cast<const char*>(&evento));
  }
  xcb_destroy_window(c, mittente);
  xcb_flush(c);
}
#endif

// The running copy takes the id of the launch that called it forward: the desktop's launch
// feedback ends, and the activation counts as the user's own.
void UsaIdentificativoAvvio(const QByteArray& id) {
  if (id.isEmpty()) return;
  const QString piattaforma = QGuiApplication::platformName();
  // Qt's Wayland plugin hands this token to the compositor at the next activation.
  if (piattaforma.startsWith(QLatin1String("wayland"))) qputenv("XDG_ACTIVATION_TOKEN", id);
#if QUINTARIA_XCB
  if (piattaforma == QLatin1String("xcb")) ConcludiAvvioX11(id);
#endif
}

}  // namespace

TRigaComando LeggiRigaComando(const QStringList& argomenti, const TProgrammaFinestra& programma) {
  TRigaComando riga;
  QCommandLineParser parser;
  // "-platform xcb" as Qt writes its own options; "-h" is the same as "--help".
  parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
  const QCommandLineOption cartella(QStringLiteral("cartella"), QString(), QStringLiteral("DIR"));
  const QCommandLineOption aiuto(QStringList{QStringLiteral("h"), QStringLiteral("help"), QStringLiteral("aiuto")});
  const QCommandLineOption versione(QStringList{QStringLiteral("v"), QStringLiteral("version"), QStringLiteral("versione")});
  // Qt's own options that take a value, accepted as Qt accepts them.
  QCommandLineOption piattaforma(QStringLiteral("platform"), QString(), QStringLiteral("NOME"));
  QCommandLineOption display(QStringLiteral("display"), QString(), QStringLiteral("DISPLAY"));
  QCommandLineOption stile(QStringLiteral("style"), QString(), QStringLiteral("STILE"));
  for (QCommandLineOption* o : {&piattaforma, &display, &stile}) o->setFlags(QCommandLineOption::HiddenFromHelp);
  parser.addOptions({cartella, aiuto, versione, piattaforma, display, stile});
  const std::pair<QString, const QCommandLineOption*> valori[] = {
      {QStringLiteral("--cartella"), &cartella},
      {QStringLiteral("-platform"), &piattaforma},
      {QStringLiteral("-display"), &display},
      {QStringLiteral("-style"), &stile}};
  if (!programma.Argomento.isEmpty()) parser.addPositionalArgument(programma.Argomento, QString());

  QString errore;
  if (!parser.parse(argomenti)) {
    const QStringList sconosciute = parser.unknownOptionNames();
    errore = sconosciute.isEmpty()
                 ? QStringLiteral("Manca il valore dell'opzione %1.").arg(argomenti.last())
                 : QStringLiteral("Opzione sconosciuta: %1.").arg(sconosciute.first());
  } else if (parser.isSet(aiuto)) {
    Scrivi(stdout, Aiuto(programma));
    return riga;
  } else if (parser.isSet(versione)) {
    Scrivi(stdout, QStringLiteral("%1 %2\n").arg(programma.Nome, QStringLiteral(QUINTARIA_VERSIONE)));
    return riga;
  } else if (parser.isSet(cartella) && parser.value(cartella).isEmpty()) {
    errore = QStringLiteral("Manca il valore dell'opzione --cartella.");
  } else if (const auto ripetuta = std::find_if(
                 std::begin(valori), std::end(valori),
                 [&](const auto& v) { return parser.values(*v.second).size() > 1; });
             ripetuta != std::end(valori)) {
    // Said twice, one of the two would be dropped without a word.
    errore = QStringLiteral("L'opzione %1 è indicata più di una volta.").arg(ripetuta->first);
  } else {
    riga.Argomenti = parser.positionalArguments();
    const qsizetype ammessi = programma.Argomento.isEmpty() ? 0 : 1;
    if (riga.Argomenti.size() > ammessi)
      errore = QStringLiteral("Argomento non previsto: \"%1\".").arg(riga.Argomenti.at(ammessi));
  }
  if (!errore.isEmpty()) {
    Scrivi(stderr, errore + QStringLiteral("\n") + Aiuto(programma));
    riga.Stato = 2;
    return riga;
  }
  riga.Cartella = parser.value(cartella);
  riga.Piattaforma = parser.value(piattaforma);
  riga.Schermo = parser.value(display);
  riga.Continua = true;
  return riga;
}

QString SchermoMancante(const QString& piattaforma, const QString& schermo) {
  const QString scelta = piattaforma.isEmpty() ? qEnvironmentVariable("QT_QPA_PLATFORM") : piattaforma;
  if (!scelta.trimmed().isEmpty()) {
    for (const QString& voce : scelta.split(QLatin1Char(';'), Qt::SkipEmptyParts))
      if (PiattaformaUsabile(voce, schermo)) return {};
    return QStringLiteral("la piattaforma grafica \"%1\" non ha uno schermo a cui collegarsi "
                          "(DISPLAY o WAYLAND_DISPLAY non impostati)")
        .arg(scelta);
  }
  if (PiattaformaUsabile(QStringLiteral("xcb"), schermo) ||
      PiattaformaUsabile(QStringLiteral("wayland"), schermo))
    return {};
  return QStringLiteral("nessuno schermo grafico disponibile (DISPLAY e WAYLAND_DISPLAY non "
                        "sono impostati)");
}

bool PreparaAvvio(int argc, char** argv, const TProgrammaFinestra& programma, TRigaComando& riga) {
  QStringList argomenti;
  for (int i = 0; i < argc; ++i) argomenti << QString::fromLocal8Bit(argv[i]);
  riga = LeggiRigaComando(argomenti, programma);
  if (!riga.Continua) return false;
  IdentificativoConservato() = LeggiIdentificativoAvvio();
  if (riga.Cartella.isEmpty() && qEnvironmentVariable("QUINTARIA_DIR").isEmpty() &&
      CartellaApplicazionePredefinita(CartellaEseguibile()).empty()) {
    Scrivi(stderr, QStringLiteral("%1: %2\n")
                       .arg(programma.Nome, QString::fromUtf8(kCartellaCasaSconosciuta)));
    riga.Stato = 1;
    riga.Continua = false;
    return false;
  }
  const QString mancante = SchermoMancante(riga.Piattaforma, riga.Schermo);
  if (mancante.isEmpty()) {
    TSorveglianzaAvvio& s = Sorveglianza();
    std::unique_lock blocco(s.Mutex);
    s.Nome = programma.Nome;
    s.Piattaforma = PiattaformaScelta(riga.Piattaforma);
    s.Schermo = riga.Schermo;
    s.SenzaSchermo = programma.SenzaSchermo;
    s.Note.clear();
    if (!s.Attiva) s.Precedente = qInstallMessageHandler(GestoreAvvio);
    s.Attiva = true;
    return true;
  }
  Scrivi(stderr, QStringLiteral("%1 non può aprire la sua finestra: %2.\n%3\n")
                     .arg(programma.Nome, mancante, programma.SenzaSchermo));
  riga.Continua = false;
  riga.Stato = 1;
  return false;
}

void ConcludiAvvio() {
  TSorveglianzaAvvio& s = Sorveglianza();
  std::vector<TSorveglianzaAvvio::TNota> note;
  {
    std::unique_lock blocco(s.Mutex);
    if (!s.Attiva) return;
    s.Attiva = false;
    qInstallMessageHandler(s.Precedente);
    note.swap(s.Note);
  }
  for (const auto& n : note) {
    const QMessageLogContext contesto(nullptr, 0, nullptr, n.Categoria.constData());
    qt_message_output(n.Tipo, contesto, n.Testo);
  }
}

namespace {

// What Qt's Italian translation leaves in English in the print dialog and in the file
// dialog's column "Tipo", by source text. Only those classes of Qt are looked up: the same
// word elsewhere keeps Qt's meaning.
class TTraduzioniMancanti : public QTranslator {
 public:
  using QTranslator::QTranslator;
  bool isEmpty() const override { return false; }
  QString translate(const char* contesto, const char* testo, const char* = nullptr,
                    int = -1) const override {
    if (!contesto || !testo) return {};
    const std::string_view c(contesto);
    if (!c.starts_with("QPrint") && !c.starts_with("QCups") && !c.starts_with("QPageSetup") &&
        !c.starts_with("QUnixPrint") && c != "QAbstractFileIconProvider")
      return {};
    static const std::pair<const char*, const char*> kTabella[] = {
        {"Pages", "Pagine"},
        {"Double Sided Printing", "Stampa fronte/retro"},
        {"Off", "No"},
        {"Long side binding", "Rilegatura sul lato lungo"},
        {"Short side binding", "Rilegatura sul lato corto"},
        {"Advanced", "Avanzate"},
        {"Banner page at start", "Pagina di separazione iniziale"},
        {"Banner page at end", "Pagina di separazione finale"},
        {"Invalid Pages Definition", "Pagine indicate non valide"},
        {"%1 does not follow the correct syntax. Please use ',' to separate ranges and pages, "
         "'-' to define ranges and make sure ranges do not intersect with each other.",
         "\"%1\" non è scritto correttamente: separare pagine e intervalli con una virgola, "
         "indicare un intervallo con un trattino, e gli intervalli non devono sovrapporsi."},
        {"Specify pages or ranges separated by commas. Ranges are specified by two numbers "
         "separated by a hyphen. E.g: 3,5-7,9 prints pages 3, 5, 6, 7 and 9.",
         "Pagine o intervalli separati da virgole; un intervallo è fatto di due numeri separati "
         "da un trattino. Ad esempio 3,5-7,9 stampa le pagine 3, 5, 6, 7 e 9."},
        {"Page Setup Conflicts", "Impostazioni della pagina in conflitto"},
        {"Advanced Option Conflicts", "Opzioni avanzate in conflitto"},
        {"Duplex Settings Conflicts", "Impostazioni fronte/retro in conflitto"},
        {"There are conflicts in page setup options. Do you want to fix them?",
         "Alcune impostazioni della pagina sono in conflitto tra loro. Correggerle?"},
        {"There are conflicts in some advanced options. Do you want to fix them?",
         "Alcune opzioni avanzate sono in conflitto tra loro. Correggerle?"},
        {"There are conflicts in duplex settings. Do you want to fix them?",
         "Le impostazioni fronte/retro sono in conflitto tra loro. Correggerle?"},
        {"There are conflicts in some options. Please fix them.",
         "Alcune opzioni sono in conflitto tra loro: correggerle."},
        {"Folder", "Cartella"},
        {"Drive", "Unità"},
        {"Unknown", "Sconosciuto"},
    };
    for (const auto& [inglese, italiano] : kTabella)
      if (std::strcmp(testo, inglese) == 0) return QString::fromUtf8(italiano);
    return {};
  }
};

// The Italian headers of the file dialog's columns are longer than the English ones the
// dialog sizes them for ("Dimensione" showed as "Dimensior"): each column is widened to
// its header when the dialog shows.
class TColonneDialogoFile : public QObject {
 public:
  using QObject::QObject;
  bool eventFilter(QObject* oggetto, QEvent* evento) override {
    if (evento->type() == QEvent::Show && qobject_cast<QFileDialog*>(oggetto))
      for (QTreeView* vista : oggetto->findChildren<QTreeView*>()) {
        QHeaderView* testata = vista->header();
        for (int i = 0; i < testata->count(); ++i)
          if (!testata->isSectionHidden(i) && testata->sectionSize(i) < testata->sectionSizeHint(i))
            testata->resizeSection(i, testata->sectionSizeHint(i));
      }
    return false;
  }
};

}  // namespace

bool CaricaTraduzioniQt() {
  auto* app = QCoreApplication::instance();
  // Once per application, however often it is asked.
  if (app->property("quintaria-traduzioni").toBool()) return app->property("quintaria-qtbase").toBool();
  app->setProperty("quintaria-traduzioni", true);
  // The interface is Italian whatever the system's language.
  auto* traduzione = new QTranslator(app);
  bool caricata = traduzione->load(QStringLiteral("qtbase_it"), QLibraryInfo::path(QLibraryInfo::TranslationsPath));
  if (caricata)
    caricata = QCoreApplication::installTranslator(traduzione);
  else
    delete traduzione;
  // Installed last, so looked up first: it only answers what Qt's translation leaves out.
  QCoreApplication::installTranslator(new TTraduzioniMancanti(app));
  app->installEventFilter(new TColonneDialogoFile(app));
  app->setProperty("quintaria-qtbase", caricata);
  return caricata;
}

namespace {

constexpr const char* kPrefissoPresa = "quintaria-";
constexpr const char* kSuffissoPresa = ".finestra";

// The user the other end of a local connection runs as; -1 when it cannot be told.
long UtenteDelPari(qintptr descrittore) {
  struct ucred credenziali{};
  socklen_t lunghezza = sizeof credenziali;
  if (descrittore < 0 ||
      ::getsockopt(static_cast<int>(descrittore), SOL_SOCKET, SO_PEERCRED, &credenziali,
                   &lunghezza) != 0)
    return -1;
  return static_cast<long>(credenziali.uid);
}

// The sockets of the window's copies in the folder: ours only (a name another user could
// have put there is passed over).
QStringList PreseNellaCartella(const QString& cartella) {
  QStringList prese;
  const QDir dir(cartella);
  for (const QString& nome : dir.entryList({QLatin1String(kPrefissoPresa) + QLatin1Char('*') +
                                            QLatin1String(kSuffissoPresa)},
                                           QDir::System | QDir::Files | QDir::Hidden)) {
    const QString percorso = dir.filePath(nome);
    struct stat s{};
    if (::lstat(QFile::encodeName(percorso).constData(), &s) == 0 && S_ISSOCK(s.st_mode) &&
        s.st_uid == ::geteuid())
      prese << percorso;
  }
  return prese;
}

// The file whose lock says that a copy holds the folder. Only this user can open it (mode
// 0600), so no other user can take the lock and keep the window out; a lock on the folder
// itself could be taken by anyone allowed to read the folder.
constexpr const char* kFileBloccoFinestra = "Quintaria.lock";

// The descriptor to lock for the folder: its lock file, made when missing; the folder itself
// when the file cannot be ours (a folder without write permission, a name another user has
// taken in a folder that is not only ours).
int ApriBloccoFinestra(const QString& cartella) {
  const QByteArray file = QFile::encodeName(QDir(cartella).filePath(QLatin1String(kFileBloccoFinestra)));
  const int fd = ::open(file.constData(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
  struct stat s{};
  if (fd >= 0 && ::fstat(fd, &s) == 0 && S_ISREG(s.st_mode) && s.st_uid == ::geteuid()) {
    if ((s.st_mode & 077) != 0) ::fchmod(fd, 0600);
    return fd;
  }
  if (fd >= 0) ::close(fd);
  return ::open(QFile::encodeName(cartella).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
}

// Only this user can create a file in the folder: a socket there is this user's.
bool CartellaSoloNostra(const QString& cartella) {
  struct stat s{};
  return ::stat(QFile::encodeName(cartella).constData(), &s) == 0 && S_ISDIR(s.st_mode) &&
         s.st_uid == ::geteuid() && (s.st_mode & 022) == 0;
}

}  // namespace

TIstanzaUnica::TIstanzaUnica(const QString& cartella, QObject* genitore) : QObject(genitore) {
  // The folder itself is what a copy holds: the same for every start on it, whatever the
  // environment says about runtime or temporary folders.
  Cartella = QFileInfo(cartella).canonicalFilePath();
  if (Cartella.isEmpty()) Cartella = QDir::cleanPath(QDir(cartella).absolutePath());
}

TIstanzaUnica::~TIstanzaUnica() {
  if (Server) {
    Server->close();  // removes the socket
    DimenticaTemporaneo(ManigliaPresa);
  }
  if (Blocco >= 0) ::close(Blocco);  // releases the folder
}

TIstanzaUnica::TStato TIstanzaUnica::Avvia() {
  // A first start, before the archive is imported: the folder is made now so that it can be
  // held, and a later start (the updater's "Torna") can call this copy forward.
  if (!QFileInfo::exists(Cartella)) QDir().mkpath(Cartella);
  Blocco = ApriBloccoFinestra(Cartella);
  // A folder that cannot be opened holds nothing: opening the archive there says why.
  if (Blocco < 0) return TStato::Prima;
  if (::flock(Blocco, LOCK_EX | LOCK_NB) == 0) {
    // Sockets of copies that died: the lock says none of them is alive.
    for (const QString& vecchia : PreseNellaCartella(Cartella))
      ::unlink(QFile::encodeName(vecchia).constData());
    if (!CartellaSoloNostra(Cartella)) return TStato::Prima;  // a later start finds it held
    Nome = QDir(Cartella).filePath(QLatin1String(kPrefissoPresa) +
                                   QString::number(::getpid()) + QLatin1String(kSuffissoPresa));
    // Named after the process and noted: a kill leaves it only until the next start.
    ManigliaPresa = AnnunciaTemporaneo(QFile::encodeName(Nome).toStdString());
    Server = new QLocalServer(this);
    Server->setSocketOptions(QLocalServer::UserAccessOption);
    connect(Server, &QLocalServer::newConnection, this, &TIstanzaUnica::NuovaConnessione);
    // Without the server a later start cannot call this copy forward (a folder path too
    // long for a socket), but still finds the folder held and says so.
    if (!Server->listen(Nome)) DimenticaTemporaneo(ManigliaPresa);
    return TStato::Prima;
  }
  ::close(Blocco);
  Blocco = -1;
  // The holder may be starting: its server comes right after its lock.
  for (int tentativo = 0; tentativo < 20; ++tentativo) {
    for (const QString& presa : PreseNellaCartella(Cartella)) {
      QLocalSocket connessione;
      connessione.connectToServer(presa);
      if (!connessione.waitForConnected(250)) continue;
      // Only a copy of this user's is asked anything.
      if (UtenteDelPari(connessione.socketDescriptor()) != static_cast<long>(::geteuid())) continue;
      // "avanti" alone, or followed by the launch's id.
      const QByteArray id = IdentificativoAvvio();
      connessione.write(id.isEmpty() ? QByteArray(kRichiesta)
                                     : QByteArray(kRichiesta).chopped(1) + ' ' + id + '\n');
      connessione.waitForBytesWritten(1000);
      while (connessione.bytesAvailable() < 3 && connessione.waitForReadyRead(2000)) {
      }
      return connessione.readAll().startsWith(QByteArray(kRisposta).trimmed()) ? TStato::Richiamata
                                                                                : TStato::GiaAperta;
    }
    QThread::msleep(100);
  }
  return TStato::GiaAperta;
}

void TIstanzaUnica::NuovaConnessione() {
  while (QLocalSocket* presa = Server->nextPendingConnection()) {
    if (UtenteDelPari(presa->socketDescriptor()) != static_cast<long>(::geteuid())) {
      presa->abort();  // another user's program has nothing to ask of this window
      presa->deleteLater();
      continue;
    }
    connect(presa, &QLocalSocket::disconnected, presa, &QObject::deleteLater);
    connect(presa, &QLocalSocket::readyRead, this, [this, presa] {
      if (!presa->canReadLine()) {
        if (presa->bytesAvailable() > 600) presa->abort();  // not one of ours
        return;
      }
      const QByteArray riga = presa->readLine(601);
      const QByteArray avanti = QByteArray(kRichiesta).chopped(1);
      const bool conId = riga.startsWith(avanti + ' ') && riga.endsWith('\n');
      if (riga != kRichiesta && !conId) {
        presa->abort();
        return;
      }
      const QByteArray id = conId ? riga.mid(avanti.size() + 1).chopped(1).trimmed() : QByteArray();
      presa->write(kRisposta);
      presa->flush();
      UsaIdentificativoAvvio(id);
      emit Richiesta(id);
    });
  }
}

void PortaInPrimoPiano() {
  QWidget* finestra = QApplication::activeModalWidget();
  if (!finestra) {
    for (QWidget* w : QApplication::topLevelWidgets()) {
      if (!w->isVisible() && !w->isMinimized()) continue;
      if (qobject_cast<QMainWindow*>(w)) {
        finestra = w;
        break;
      }
      if (!finestra) finestra = w;
    }
  }
  if (!finestra) return;
  if (finestra->isMinimized()) finestra->showNormal();
  finestra->show();
  finestra->raise();
  finestra->activateWindow();
  if (QWindow* w = finestra->windowHandle()) w->requestActivate();
}
