// "Confronto col caso" on the real archive:
//   - K = 100 for the window's default run (method 1, Bari, N 30, W 10), on 1 and 2
//     threads; the aim is well under 2 s on two cores;
//   - one simulated archive of the largest run (method 10, all 55 pairs, N 3000, W 100,
//     either kind of counting), with its processor time (aim: under 0.2 s), and K = 100
//     of them on every core (aim: under 12 s);
//   - the making of one simulated archive with every wheel drawn.
#include <benchmark/benchmark.h>

#include "elaboration/caso.h"
#include "elaboration/elaborazione.h"
#include "elaboration/fileesiti.h"
#include "istantaneaprova.h"
#include "supporto.h"

namespace {

TImpostazioniElaborazione Impostazioni(TMetodo metodo, const std::string& prima,
                                       const std::string& seconda) {
  TImpostazioniElaborazione i;
  i.Metodo = metodo;
  i.Prima = *LeggiSceltaRuota(prima, false);
  i.Seconda = *LeggiSceltaRuota(seconda, true);
  i.Estrazione = LeggiEstrazione("131 - 17/08/2026");
  return i;
}

std::vector<std::optional<int32_t>> Osservate(const TImpostazioniElaborazione& imp) {
  TElaborazione elaborazione;
  TFileEsiti scarto;
  scarto.ApriDestinazione("/dev/null");
  return FrequenzeOsservate(elaborazione.Esegui(IstantaneaStorico(), imp, {}, nullptr, &scarto).Righe);
}

void BM_CasoCorsaPredefinita(benchmark::State& stato) {
  const auto imp = Impostazioni(1, "Bari", "Nessuna");
  const auto osservate = Osservate(imp);
  TImpostazioniCaso caso;
  caso.Simulazioni = 100;
  caso.Lavoratori = static_cast<int>(stato.range(0));
  for (auto _ : stato) {
    const TRisultatoCaso r = ConfrontaColCaso(IstantaneaStorico(), imp, osservate, caso);
    benchmark::DoNotOptimize(r.Blocchi.data());
  }
  stato.counters["archivi_al_s"] =
      benchmark::Counter(100.0 * stato.iterations(), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_CasoCorsaPredefinita)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime();

// Argument 0: "Vincite Singole", 1: "Vincite Multiple".
void BM_CasoUnArchivioDellaCorsaPiuGrande(benchmark::State& stato) {
  auto imp = Impostazioni(10, "Tutte", "Tutte");
  imp.Verifica = 3000;
  imp.Gioco = 100;
  imp.Vincite = stato.range(0) ? TVincite::Multiple : TVincite::Singole;
  const auto osservate = Osservate(imp);
  TImpostazioniCaso caso;
  caso.Simulazioni = 1;
  for (auto _ : stato) {
    const TRisultatoCaso r = ConfrontaColCaso(IstantaneaStorico(), imp, osservate, caso);
    benchmark::DoNotOptimize(r.Blocchi.data());
  }
}
BENCHMARK(BM_CasoUnArchivioDellaCorsaPiuGrande)
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MeasureProcessCPUTime()
    ->Iterations(2);

void BM_CasoCentoArchiviDellaCorsaPiuGrande(benchmark::State& stato) {
  auto imp = Impostazioni(10, "Tutte", "Tutte");
  imp.Verifica = 3000;
  imp.Gioco = 100;
  const auto osservate = Osservate(imp);
  TImpostazioniCaso caso;
  caso.Simulazioni = 100;
  for (auto _ : stato) {
    const TRisultatoCaso r = ConfrontaColCaso(IstantaneaStorico(), imp, osservate, caso);
    benchmark::DoNotOptimize(r.Blocchi.data());
  }
}
BENCHMARK(BM_CasoCentoArchiviDellaCorsaPiuGrande)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MeasureProcessCPUTime()
    ->Iterations(1);

void BM_ArchivioCasualeTutteLeRuote(benchmark::State& stato) {
  std::array<bool, kNumeroRuote> tutte{};
  tutte.fill(true);
  int s = 0;
  for (auto _ : stato) {
    const TIstantaneaArchivio a = ArchivioCasuale(IstantaneaStorico(), 1, s++, tutte);
    benchmark::DoNotOptimize(a.Numeri(0, 0));
  }
}
BENCHMARK(BM_ArchivioCasualeTutteLeRuote)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
