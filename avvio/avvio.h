// What the two window programs, "quintaria" and "zuntek", do before and right after their
// window system starts: one command line, a clear refusal when there is no screen, Qt's
// own texts in Italian, and one copy of the program per application folder.
#pragma once

#include <QObject>
#include <QString>
#include <QStringList>


class QLocalServer;

struct TProgrammaFinestra {
  QString Nome;          // "quintaria"
  QString Descrizione;   // one line under the usage
  QString Argomento;     // the plain argument it takes ("SORGENTE"), empty for none
  QString DescrizioneArgomento;
  QString SenzaSchermo;  // what to use instead when there is no screen
};

struct TRigaComando {
  bool Continua = false;  // false: the program ends at once with Stato
  int Stato = 0;
  QString Cartella;       // --cartella, empty when not given
  QStringList Argomenti;  // plain arguments
  QString Piattaforma;    // -platform, empty when not given
  QString Schermo;        // -display, the X display in place of DISPLAY; empty when not given
};

// Reads the command line; needs no Qt application, so --help and --version answer (on
// standard output, status 0) where no screen is. A bad command line is said on standard
// error (status 2).
TRigaComando LeggiRigaComando(const QStringList& argomenti, const TProgrammaFinestra& programma);

// Empty when the window system has a screen to use, else the Italian reason. Decided from
// the environment and Qt's -platform and -display alone, since Qt ends the process when it
// cannot connect.
QString SchermoMancante(const QString& piattaforma, const QString& schermo = {});

// Both steps before the application object: false when the program must end now (the
// status is in riga.Stato). Also refuses a start with no folder to use (no --cartella and
// no home), and watches the window system's start until ConcludiAvvio: a display that does
// not answer or a platform that cannot load ends the program with the Italian reason and
// status 1, not Qt's abort.
bool PreparaAvvio(int argc, char** argv, const TProgrammaFinestra& programma, TRigaComando& riga);

// Right after the application object: the window system has started, so the watch that
// PreparaAvvio set on Qt's start ends, and what Qt said meanwhile is shown as usual.
void ConcludiAvvio();

// Qt's own dialogs and buttons in Italian, from Qt's translations folder, with what that
// translation leaves in English in the print dialog, and the file dialog's columns as wide
// as their Italian headers; false when Qt's translation is not installed (most texts stay
// in English).
bool CaricaTraduzioniQt();

// The copy of the window program that holds an application folder. The first start on a
// folder keeps it (a lock on its file "Quintaria.lock", mode 0600 so that no other user can
// take it, which the kernel drops with the process);
// a later one asks that copy to come forward and ends. The copy listens on a socket in the
// folder ("quintaria-<pid>.finestra", only when no other user can create files there),
// and both ends check that the other runs as the same user.
class TIstanzaUnica : public QObject {
  Q_OBJECT
 public:
  enum class TStato {
    Prima,       // this copy holds the folder
    Richiamata,  // the running copy was asked to come forward
    GiaAperta,   // a copy holds the folder but did not answer
  };

  explicit TIstanzaUnica(const QString& cartella, QObject* genitore = nullptr);
  ~TIstanzaUnica() override;

  TStato Avvia();
  // The path of the local socket, for tests; empty when this copy listens on none.
  QString NomeServer() const { return Nome; }

 signals:
  // Another start on the same folder asked this copy to come forward, with its launch's
  // startup id (empty when it had none), already handed to the window system.
  void Richiesta(const QByteArray& idAvvio);

 private:
  void NuovaConnessione();

  QString Cartella;
  QString Nome;
  int Blocco = -1;  // the folder's lock file, locked while this copy holds it
  int ManigliaPresa = -1;
  QLocalServer* Server = nullptr;
};

// Brings forward the window the player works in: a modal dialog when one is open, else
// the main window.
void PortaInPrimoPiano();
