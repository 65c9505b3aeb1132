#include "cli/stampapdf.h"

#include <cstdio>
#include <memory>
#include <stdexcept>

#include <QFileInfo>
#include <QGuiApplication>

#include "cli/argomenti.h"

#include "elaboration/grigliaprevisioni.h"
#include "report/stampereport.h"

namespace {
// Fonts need a GUI application; the command line never has a screen, so it gets the
// off-screen one, made once and only when a report is written.
void ApplicazioneGrafica() {
  if (QCoreApplication::instance()) return;
  qputenv("QT_QPA_PLATFORM", "offscreen");
  // Qt's notes about the session (no runtime folder, no screen) mean nothing to a script
  // reading our output; real failures come back as errors of the report itself.
  qInstallMessageHandler([](QtMsgType tipo, const QMessageLogContext&, const QString& testo) {
    if (tipo == QtCriticalMsg || tipo == QtFatalMsg)
      std::fprintf(stderr, "%s\n", testo.toLocal8Bit().constData());
  });
  static int argc = 1;
  static char nome[] = "quintaria-cli";
  static char* argv[] = {nome, nullptr};
  static std::unique_ptr<QGuiApplication> applicazione =
      std::make_unique<QGuiApplication>(argc, argv);
}
}  // namespace

void ControllaDestinazionePdf(const std::string& file) {
  const std::string motivo = MotivoFileUscitaNonScrivibile(file);
  if (!motivo.empty())
    throw TErroreComando("Il file di --pdf \"" + file + "\" " + motivo +
                         ". L'elaborazione non è stata avviata.");
}

void ScriviPdfElaborazione(const std::string& file, const TRiepilogoElaborazione& riepilogo,
                           const TRisultatoElaborazione& risultato) {
  ApplicazioneGrafica();
  const TIntestazioneCicloAltre intestazione = TStampaCicloAltre::Intestazione(riepilogo);

  // The grid as the window shows it: the rows of the run, then empty rows up to six.
  std::vector<TCelleGriglia> righe;
  for (const TRigaPrevisione& riga : risultato.Righe) righe.push_back(riga.Celle());
  while (righe.size() < size_t(kRigheGrigliaVuota - 1)) righe.emplace_back();

  QString errore;
  if (!TStampaCicloAltre::ScriviPdf(intestazione, righe, QString::fromStdString(file), &errore))
    throw std::runtime_error(errore.toStdString());
}
