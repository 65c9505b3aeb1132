// zuntek: brings the archive of La Nuova Quintaria up to date from the official archive
// file, on the web or on disk.
//   zuntek [--cartella DIR] [SORGENTE]
// SORGENTE (an http(s) address, a text file or a zip) overrides the address of
// "Aggiornamento.ini". Without --cartella, the folder the window program uses.
#include <QApplication>
#include <QStyleFactory>

#include <cstdio>

#include "archive/installazione.h"
#include "archive/percorsi.h"
#include "archive/pulizia.h"
#include "avvio/avvio.h"
#include "updater/finestraaggiornamento.h"

namespace {
const TProgrammaFinestra& ProgrammaZuntek() {
  static const TProgrammaFinestra programma{
      QStringLiteral("zuntek"),
      QStringLiteral("Aggiorna l'archivio delle estrazioni di La Nuova Quintaria dal file "
                     "ufficiale, in rete o su disco."),
      QStringLiteral("SORGENTE"),
      QStringLiteral("indirizzo http/https, file di testo o zip; senza, l'indirizzo di "
                     "Aggiornamento.ini"),
      QStringLiteral("Senza finestre l'archivio si aggiorna con: quintaria-cli importa "
                     "[--cartella DIR] [SORGENTE].")};
  return programma;
}
}  // namespace

int main(int argc, char** argv) {
  PreparaProcesso();
  TRigaComando riga;
  if (!PreparaAvvio(argc, argv, ProgrammaZuntek(), riga)) return riga.Stato;
  QApplication applicazione(argc, argv);
  ConcludiAvvio();
  QApplication::setApplicationName(QStringLiteral("zuntek"));
  QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
  CaricaTraduzioniQt();

  const QString cartella =
      riga.Cartella.isEmpty()
          ? QString::fromStdString(CartellaApplicazionePredefinita(CartellaEseguibile()))
          : riga.Cartella;
  const QString sorgente = riga.Argomenti.value(0);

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
