// zuntek: brings the archive of La Nuova Quintaria up to date from the official archive
// file, on the web or on disk.
//   zuntek --cartella DIR [SORGENTE]
// SORGENTE (an http(s) address, a text file or a zip) overrides the address of
// "Aggiornamento.ini".
#include <QApplication>
#include <QStyleFactory>

#include <cstdio>

#include "archive/pulizia.h"
#include "updater/finestraaggiornamento.h"

int main(int argc, char** argv) {
  PreparaProcesso();
  QApplication applicazione(argc, argv);
  QApplication::setApplicationName(QStringLiteral("zuntek"));
  QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));

  QString cartella = qEnvironmentVariable("QUINTARIA_DIR");
  QString sorgente;
  const QStringList argomenti = QApplication::arguments().mid(1);
  for (int i = 0; i < argomenti.size(); ++i) {
    const QString& a = argomenti.at(i);
    if (a == QLatin1String("--cartella") && i + 1 < argomenti.size())
      cartella = argomenti.at(++i);
    else if (a.startsWith(QLatin1String("--cartella=")))
      cartella = a.mid(11);
    else
      sorgente = a;
  }
  if (cartella.isEmpty()) cartella = QApplication::applicationDirPath();

  TFRMAggiornamento finestra(cartella, sorgente);
  // The outcome also goes to the standard streams, for whoever started it from a terminal.
  QObject::connect(&finestra.Aggiornamento(), &TAggiornamento::Concluso,
                   [](const TEsitoImportazione& esito) {
                     std::printf("%s\n", TestoEsito(esito).c_str());
                     std::fflush(stdout);
                   });
  QObject::connect(&finestra.Aggiornamento(), &TAggiornamento::Fallito, [](const QString& m) {
    std::fprintf(stderr, "%s\n", m.toUtf8().constData());
  });
  finestra.show();
  finestra.Avvia();
  return QApplication::exec();
}
