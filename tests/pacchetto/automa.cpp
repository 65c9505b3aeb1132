// A player for the package test, loaded into the installed program as a Qt generic plugin
// (QT_QPA_GENERIC_PLUGINS=quintariaautoma): the program under test is the installed one,
// unchanged. It answers the first-start window with "import the shipped archive", waits for
// the main window and writes what a player sees to QUINTARIA_AUTOMA_ESITO:
//   primo-avvio: <caption of the window>, or "nessuno" when the archive was there
//   scelte: <the three choices, enabled or not>
//   progresso: <the highest value the bar showed>/<its maximum>
//   messaggio: <text of any message box>        (one line each, answered with OK)
//   ultima: <date on the archive page>
//   aggiornate: <date beside "Estrazioni Aggiornate al:">
//   comandi: <the commands it then ran: the help and "Copia e Incolla Estrazione">
// and ends the program. With QUINTARIA_AUTOMA_SCHERMATE=DIR it also saves primo-avvio.png,
// progresso.png and principale.png there.
#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QGenericPlugin>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QProgressBar>
#include <QTimer>
#include <QWidget>

namespace {

class TAutoma : public QObject {
 public:
  TAutoma() {
    Esito.setFileName(qEnvironmentVariable("QUINTARIA_AUTOMA_ESITO"));
    Schermate = qEnvironmentVariable("QUINTARIA_AUTOMA_SCHERMATE");
    if (!Esito.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text)) return;
    Orologio = new QTimer(this);
    connect(Orologio, &QTimer::timeout, this, &TAutoma::Passo);
    Orologio->start(50);
    // Whatever happens, the program ends: a test never hangs on it.
    QTimer::singleShot(120000, this, [this] {
      Scrivi(QStringLiteral("scaduto: si"));
      QCoreApplication::exit(3);
    });
  }

 private:
  void Scrivi(const QString& riga) {
    Esito.write(riga.toUtf8() + '\n');
    Esito.flush();
  }

  void Salva(QWidget* finestra, const char* nome) {
    if (Schermate.isEmpty()) return;
    finestra->grab().save(QDir(Schermate).filePath(QString::fromLatin1(nome)));
  }

  static QWidget* Finestra(const char* nome) {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (w->isVisible() && w->objectName() == QLatin1String(nome)) return w;
    return nullptr;
  }

  void Passo() {
    for (QWidget* w : QApplication::topLevelWidgets()) {
      auto* box = qobject_cast<QMessageBox*>(w);
      if (!box || !box->isVisible()) continue;
      Scrivi(QStringLiteral("messaggio: ") + box->text().replace(QLatin1Char('\n'), QLatin1Char(' ')));
      box->accept();
    }
    if (!Scelto) {
      QWidget* primo = Finestra("FRMPrimoAvvio");
      if (!primo && Finestra("FinestraPrincipale")) {
        Scelto = true;  // the folder already held an archive
        Scrivi(QStringLiteral("primo-avvio: nessuno"));
      }
      if (!primo) return;
      Scelto = true;
      Scrivi(QStringLiteral("primo-avvio: ") + primo->windowTitle());
      QStringList scelte;
      for (const char* nome : {"PulsanteIncluso", "PulsanteFile", "PulsanteAggiornamento"}) {
        auto* b = primo->findChild<QAbstractButton*>(QLatin1String(nome));
        if (b) scelte << b->text() + (b->isEnabled() ? QString() : QStringLiteral(" (disattivata)"));
      }
      Scrivi(QStringLiteral("scelte: ") + scelte.join(QStringLiteral("; ")));
      Salva(primo, "primo-avvio.png");
      Barra = primo->findChild<QProgressBar*>(QStringLiteral("ProgressoImportazione"));
      if (Barra) {
        MassimoBarra = Barra->maximum();
        connect(Barra, &QProgressBar::valueChanged, this, [this, primo](int valore) {
          Massimo = qMax(Massimo, valore);
          // One picture of the bar on its way, not at its ends.
          if (!Ripreso && valore > Barra->maximum() / 4 && valore < Barra->maximum()) {
            Ripreso = true;
            Salva(primo, "progresso.png");
          }
        });
      }
      // As a player: Enter takes the default choice.
      auto* incluso = primo->findChild<QAbstractButton*>(QStringLiteral("PulsanteIncluso"));
      if (incluso) incluso->click();
      return;
    }
    QWidget* principale = Finestra("FinestraPrincipale");
    if (!principale) return;
    auto* data = principale->findChild<QLineEdit*>(QStringLiteral("EditData"));
    if (!data || data->text().isEmpty()) return;
    Scrivi(QStringLiteral("progresso: %1/%2").arg(Massimo).arg(MassimoBarra));
    Scrivi(QStringLiteral("ultima: ") + data->text());
    if (auto* aggiornate = principale->findChild<QLabel*>(QStringLiteral("AggiornateAl")))
      Scrivi(QStringLiteral("aggiornate: ") + aggiornate->text());
    Salva(principale, "principale.png");
    // The commands that read the files shipped with the program: the help page and the
    // results page's address. Without a browser they say on standard error what they could
    // not open.
    QStringList comandi;
    if (auto* guida = principale->findChild<QAction*>(QStringLiteral("Help"))) {
      guida->trigger();
      comandi << QStringLiteral("guida");
    }
    if (auto* incolla = principale->findChild<QAction*>(QStringLiteral("CopiaIncolla"))) {
      incolla->trigger();
      comandi << QStringLiteral("copia e incolla");
    }
    Scrivi(QStringLiteral("comandi: ") + comandi.join(QStringLiteral(", ")));
    Esito.close();
    Orologio->stop();
    principale->close();
  }

  QFile Esito;
  QString Schermate;
  bool Scelto = false;
  bool Ripreso = false;
  int Massimo = 0;
  int MassimoBarra = 0;
  QTimer* Orologio = nullptr;
  QPointer<QProgressBar> Barra;
};

}  // namespace

class TPluginAutoma : public QGenericPlugin {
  Q_OBJECT
  Q_PLUGIN_METADATA(IID QGenericPluginFactoryInterface_iid FILE "automa.json")

 public:
  QObject* create(const QString&, const QString&) override { return new TAutoma; }
};

#include "automa.moc"
