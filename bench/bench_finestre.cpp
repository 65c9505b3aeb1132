// The main window on the real archive: how long start-up takes until the window is shown
// and working, and how long the user-interface thread is ever kept busy while a run over
// all 55 pairs of wheels works on its worker thread.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QSpinBox>
#include <QTimer>

#include "app/finestraprincipale.h"
#include "app/servizi.h"
#include "supporto.h"

namespace {

// Nothing may be shown or sounded while measuring.
class TServiziMuti : public TServiziPiattaforma {
 public:
  int MostraMessaggio(const QString&, const QString&, int) override { return kRispostaOk; }
  void Beep(int) override {}
  bool ApriDocumento(const QUrl&) override { return true; }
};

void BM_AvvioFinestra(benchmark::State& state) {
  const QString cartella = QString::fromStdString(CartellaStorico());
  for (auto _ : state) {
    TFRMZuvizOdavez finestra(cartella);
    finestra.show();
    QCoreApplication::processEvents();
    if (finestra.TerminazioneRichiesta()) state.SkipWithError("avvio non riuscito");
    benchmark::DoNotOptimize(finestra.DatiArchivio());
    state.PauseTiming();
    finestra.close();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_AvvioFinestra)->Unit(benchmark::kMillisecond);

// A 5 ms timer on the user-interface thread records how late it fires; the largest
// lateness is the longest time the window could not answer.
void BM_BloccoInterfacciaModo4(benchmark::State& state) {
  TFRMZuvizOdavez finestra(QString::fromStdString(CartellaStorico()));
  finestra.show();
  finestra.SelezionaMetodo(3);
  finestra.ComboBox2->setCurrentText(QStringLiteral("Tutte"));
  finestra.ComboBox3->setCurrentText(QStringLiteral("Tutte"));
  finestra.SpinEdit3->setValue(static_cast<int>(state.range(0)));  // N, draws verified
  double peggiore = 0;
  int righe = 0;
  for (auto _ : state) {
    QElapsedTimer orologio;
    qint64 ultimo = 0;
    double massimo = 0;
    QTimer battito;
    battito.setTimerType(Qt::PreciseTimer);
    battito.setInterval(5);
    QObject::connect(&battito, &QTimer::timeout, [&] {
      const qint64 ora = orologio.nsecsElapsed();
      massimo = std::max(massimo, (ora - ultimo) / 1e6 - 5.0);
      ultimo = ora;
    });
    QEventLoop attesa;
    QObject::connect(&finestra, &TFRMZuvizOdavez::ElaborazioneTerminata, &attesa, &QEventLoop::quit);
    orologio.start();
    battito.start();
    finestra.ToolbarButton971Click();
    attesa.exec();
    battito.stop();
    peggiore = std::max(peggiore, massimo);
    righe = static_cast<int>(finestra.UltimoRisultato().Righe.size());
  }
  state.counters["blocco_max_ms"] = peggiore;
  state.counters["righe"] = righe;
}
BENCHMARK(BM_BloccoInterfacciaModo4)->Unit(benchmark::kMillisecond)->Arg(30)->Arg(300)->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  TServiziMuti servizi;
  InstallaServizi(&servizi);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  InstallaServizi(nullptr);
  return 0;
}
