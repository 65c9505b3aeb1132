// La Nuova Quintaria: the desktop application.
#include <QApplication>
#include <QStyleFactory>

#include "app/finestraprincipale.h"
#include "app/piattaforma.h"
#include "elaboration/cartellatemporanea.h"

int main(int argc, char** argv) {
  InstallaPuliziaTemporanea();
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Novantara"));
  QApplication::setApplicationVersion(QStringLiteral(QUINTARIA_VERSIONE));
  QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));

  const QString cartella =
      CartellaDaArgomenti(QApplication::arguments(), QApplication::applicationDirPath());
  TFRMZuvizOdavez finestra(cartella);
  finestra.show();
  if (finestra.TerminazioneRichiesta()) return 1;
  return QApplication::exec();
}
