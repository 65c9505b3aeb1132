// La Nuova Quintaria: the desktop application.
#include <QApplication>
#include <QDir>
#include <QIcon>
#include <QStyleFactory>

#include "app/finestraprincipale.h"
#include "app/piattaforma.h"
#include "app/primoavvio.h"
#include "avvio/avvio.h"
#include "elaboration/cartellatemporanea.h"
#include "views/servizi.h"

int main(int argc, char** argv) {
  InstallaPuliziaTemporanea();
  TRigaComando riga;
  if (!PreparaAvvio(argc, argv, ProgrammaQuintaria(), riga)) return riga.Stato;
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Novantara"));
  QApplication::setApplicationVersion(QStringLiteral(QUINTARIA_VERSIONE));
  // The desktop entry "quintaria.desktop" and its icon: the menu and the task bar match the
  // window to them.
  QGuiApplication::setDesktopFileName(QStringLiteral("quintaria"));
  QApplication::setWindowIcon(QIcon::fromTheme(QStringLiteral("quintaria")));
  QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
  CaricaTraduzioniQt();

  static TServiziConsole console;
  if (SchermoInvisibile()) InstallaServizi(&console);

  const QString cartella = CartellaApplicazione(riga.Cartella);
  PreparaCartellaApplicazione(cartella);
  // One copy per folder: a second start calls the first one forward and ends.
  TIstanzaUnica istanza(cartella);
  if (!ContinuaComePrimaCopia(istanza, cartella)) return 0;
  // Without an archive the first start offers to make one; leaving it leaves the program.
  if (!PrimoAvvio(nullptr, cartella)) return 0;
  TFinestraPrincipale finestra(cartella);
  finestra.show();
  if (finestra.TerminazioneRichiesta()) return 1;
  return QApplication::exec();
}
