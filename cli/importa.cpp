// quintaria-cli importa --cartella DIR [SORGENTE]
// SORGENTE: the official archive text file, a zip holding it, or an http(s) address;
// without it, the archive shipped with the program.
#include <unistd.h>

#include <QCoreApplication>
#include <QEventLoop>

#include <chrono>
#include <cstdio>
#include <optional>
#include <stdexcept>

#include "archive/importa.h"
#include "archive/installazione.h"
#include "cli/argomenti.h"
#include "updater/aggiornamento.h"
#include "updater/impostazioni.h"

namespace {

// A progress bar on standard error, drawn only when it is a terminal.
class TBarraTerminale {
 public:
  // Attiva is fixed at construction: when standard error is not a terminal every method returns at
  // once and nothing is drawn.
  TBarraTerminale() : Attiva(isatty(STDERR_FILENO) == 1) {}
  ~TBarraTerminale() { Chiudi(); }

  // Any open progress line is ended first, so the phase message starts on a line of its own.
  void Fase(TAggiornamento::TFase fase) {
    if (!Attiva) return;
    Chiudi();
    if (fase == TAggiornamento::TFase::Lettura) std::fputs("Lettura delle estrazioni...\n", stderr);
    if (fase == TAggiornamento::TFase::Scrittura) std::fputs("Scrittura nell'archivio...\n", stderr);
  }

  void Avanzamento(qint64 ricevuti, qint64 totale) {
    if (!Attiva) return;
    const auto adesso = std::chrono::steady_clock::now();
    // Redraws are throttled to one per 100 ms; the first draw and the one where ricevuti equals
    // totale always pass, so a finished download shows its full bar.
    if (Aperta && totale != ricevuti && adesso - Ultima < std::chrono::milliseconds(100)) return;
    Ultima = adesso;
    Aperta = true;
    const QByteArray fatti = DimensioneInTesto(ricevuti).toUtf8();
    if (totale > 0) {
      constexpr int kLarghezza = 30;
      // Example: ricevuti 512 of totale 1024 gives 30 * 512 / 1024 = 15 '#' and 15 '-', shown as
      // 50%.
      const int pieni = static_cast<int>(kLarghezza * ricevuti / totale);
      std::string barra(static_cast<size_t>(pieni), '#');
      barra.append(static_cast<size_t>(kLarghezza - pieni), '-');
      std::fprintf(stderr, "\rScaricamento [%s] %3d%%  %s di %s   ", barra.c_str(),
                   static_cast<int>(100 * ricevuti / totale), fatti.constData(),
                   DimensioneInTesto(totale).toUtf8().constData());
    } else {
      std::fprintf(stderr, "\rScaricamento: %s ricevuti   ", fatti.constData());
    }
    std::fflush(stderr);
  }

  // Ends a progress line drawn with '\r' and no newline; safe to call repeatedly, since Aperta
  // turns false after the first.
  void Chiudi() {
    if (!Aperta) return;
    std::fputc('\n', stderr);
    Aperta = false;
  }

 private:
  bool Attiva;
  // True while a progress line is on screen without its closing newline.
  bool Aperta = false;
  // Time of the last redraw, read by the 100 ms throttle in Avanzamento.
  std::chrono::steady_clock::time_point Ultima;
};

}  // namespace

int ComandoImporta(const std::vector<std::string>& argomenti) {
  const TArgomenti a(argomenti, {"cartella"}, {}, 1);  // a second source is refused there
  const std::string cartella = CartellaApplicazione(a);
  // Without a positional argument the archive shipped beside the executable is used; an empty path
  // means it was not found.
  const std::string sorgente =
      a.Posizionali().empty() ? ArchivioIncluso(CartellaEseguibile()) : a.Posizionali().front();
  if (sorgente.empty())
    throw TErroreComando("Archivio incluso nel programma non trovato: indicare il file da importare.");
  if (a.Posizionali().empty())
    std::printf("Importazione dell'archivio incluso: %s\n", sorgente.c_str());

  // QCoreApplication keeps references to argc and argv, so both are locals that outlive the
  // application object below.
  int argc = 1;
  char nome[] = "quintaria-cli";
  char* argv[] = {nome, nullptr};
  QCoreApplication applicazione(argc, argv);
  const QString qcartella = QString::fromStdString(cartella);

  TAggiornamento aggiornamento;
  const TImpostazioniAggiornamento impostazioni = LeggiImpostazioniAggiornamento(qcartella);
  // The settings are in seconds; ImpostaTempi is given them multiplied by 1000.
  aggiornamento.ImpostaTempi(impostazioni.TempoMassimoSecondi * 1000,
                             impostazioni.DurataMassimaSecondi * 1000);
  TBarraTerminale barra;
  QEventLoop ciclo;
  std::optional<TEsitoImportazione> esito;
  QString errore;
  // Each connection uses the event loop as its context, so all of them end when the loop is
  // destroyed at the return.
  QObject::connect(&aggiornamento, &TAggiornamento::FaseCambiata, &ciclo,
                   [&](TAggiornamento::TFase fase) { barra.Fase(fase); });
  QObject::connect(&aggiornamento, &TAggiornamento::Avanzamento, &ciclo,
                   [&](qint64 ricevuti, qint64 totale) { barra.Avanzamento(ricevuti, totale); });
  // Concluso, Fallito and Annullato each quit the loop; only Concluso fills esito, so an empty
  // esito means errore holds the reason.
  QObject::connect(&aggiornamento, &TAggiornamento::Concluso, &ciclo,
                   [&](const TEsitoImportazione& e) {
                     esito = e;
                     ciclo.quit();
                   });
  QObject::connect(&aggiornamento, &TAggiornamento::Fallito, &ciclo, [&](const QString& m) {
    errore = m;
    ciclo.quit();
  });
  QObject::connect(&aggiornamento, &TAggiornamento::Annullato, &ciclo, [&] {
    errore = QStringLiteral("Importazione annullata: l'archivio non è stato modificato.");
    ciclo.quit();
  });
  aggiornamento.Avvia(qcartella, QString::fromStdString(sorgente));
  // Blocks until one of the three ending signals quits the loop; progress signals are delivered
  // meanwhile.
  ciclo.exec();
  // Ends any progress line so the messages that follow do not continue it.
  barra.Chiudi();
  // A failure or a cancellation becomes a plain runtime error, which main reports with the general
  // error status.
  if (!esito) throw std::runtime_error(errore.toStdString());

  // Each conflicting draw is named on standard error; the summary still goes to standard output.
  for (TData data : esito->Conflitti)
    std::fprintf(stderr,
                 "Conflitto: l'estrazione del %s nel file differisce da quella in archivio e "
                 "non è stata sovrascritta.\n",
                 DataInTesto(data).c_str());
  std::printf("%s\n", TestoEsito(*esito).c_str());
  // The draws without conflict are in; the status lets a script see the others.
  return esito->Conflitti.empty() ? 0 : kStatoConflitti;
}
