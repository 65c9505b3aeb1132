// The main window on the real archive: how long start-up takes until the window is shown
// and working, and how long the user-interface thread is ever kept busy while a run over
// all 55 pairs of wheels works on its worker thread.
#include <benchmark/benchmark.h>

#include <algorithm>

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QSpinBox>
#include <QTimer>

#include "app/finestraprincipale.h"
#include "finestratest.h"
#include "views/servizi.h"
#include "bancofinestre.h"
#include "supporto.h"

namespace {

void BM_AvvioFinestra(benchmark::State& state) {
  const QString cartella = QString::fromStdString(CartellaStorico());
  for (auto _ : state) {
    TFinestraPrincipale finestra(cartella);
    finestra.show();
    QCoreApplication::processEvents();
    if (finestra.TerminazioneRichiesta()) state.SkipWithError("avvio non riuscito");
    benchmark::DoNotOptimize(finestra.Sessione().Dati());
    state.PauseTiming();
    finestra.close();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_AvvioFinestra)->Unit(benchmark::kMillisecond);

// A 5 ms timer on the user-interface thread records how late it fires (blocco_max_ms), and
// the longest event handled on that thread is evento_max_ms.
void BM_BloccoInterfacciaModo4(benchmark::State& state) {
  TFinestraPrincipale finestra(QString::fromStdString(CartellaStorico()));
  finestra.show();
  finestra.SelezionaMetodo(3);
  Combo(finestra, "PrimaRuota")->setCurrentText(QStringLiteral("Tutte"));
  Combo(finestra, "SecondaRuota")->setCurrentText(QStringLiteral("Tutte"));
  Spin(finestra, "Verifica")->setValue(static_cast<int>(state.range(0)));  // N, draws verified
  auto* applicazione = static_cast<TApplicazioneMisurata*>(QCoreApplication::instance());
  double peggiore = 0, eventoPeggiore = 0;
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
    QObject::connect(&finestra, &TFinestraPrincipale::ElaborazioneTerminata, &attesa, &QEventLoop::quit);
    orologio.start();
    battito.start();
    applicazione->EventoMassimoMs = 0;
    finestra.Esegui();
    attesa.exec();
    battito.stop();
    peggiore = std::max(peggiore, massimo);
    eventoPeggiore = std::max(eventoPeggiore, applicazione->EventoMassimoMs);
    righe = static_cast<int>(finestra.Sessione().Ultima()->Risultato.Righe.size());
  }
  state.counters["blocco_max_ms"] = peggiore;
  state.counters["evento_max_ms"] = eventoPeggiore;
  state.counters["righe"] = righe;
}
BENCHMARK(BM_BloccoInterfacciaModo4)->Unit(benchmark::kMillisecond)->Arg(30)->Arg(300)->Iterations(3);

}  // namespace

int main(int argc, char** argv) { return EseguiBenchmarkFinestre(argc, argv); }
