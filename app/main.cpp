// La Nuova Quintaria: the desktop application.
#include <QApplication>
#include <QStyleFactory>

#include "app/finestraprincipale.h"
#include "app/piattaforma.h"
#include "views/servizi.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Novantara"));
  QApplication::setApplicationVersion(QStringLiteral(QUINTARIA_VERSIONE));
  QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));

  static TServiziConsole console;
  if (SchermoInvisibile()) InstallaServizi(&console);

  const QString cartella =
      CartellaDaArgomenti(QApplication::arguments(), QApplication::applicationDirPath());
  TFRMZuvizOdavez finestra(cartella);
  finestra.show();
  if (finestra.TerminazioneRichiesta()) return 1;
  return QApplication::exec();
}
