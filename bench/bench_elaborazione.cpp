// The run behind "Esegui" on the real archive: the default run over all pairs, the
// largest run the settings allow, and how the cost grows with N.
#include <benchmark/benchmark.h>

#include "elaboration/elaborazione.h"
#include "supporto.h"

namespace {
const TArchivio& Storico() {
  static TArchivio archivio;
  if (!archivio.Connesso()) archivio.Apri(CartellaStorico(), PasswordArchivio());
  return archivio;
}

std::string UltimaSelezionabile() {
  const TArchivio& archivio = Storico();
  const auto indici = IndiciSelezionabili(archivio, TSelezione::QuindiciDelMese);
  return VoceElenco(archivio.Estrazioni()[indici.back()]);
}

void Esegui(benchmark::State& stato, TImpostazioniElaborazione impostazioni) {
  impostazioni.Estrazione = UltimaSelezionabile();
  TElaborazione elaborazione(Storico());
  for (auto _ : stato) {
    const auto risultato = elaborazione.Esegui(impostazioni, {}, nullptr);
    benchmark::DoNotOptimize(risultato.Righe.data());
  }
}

// Mode 4 ("Tutte" / "Tutte") at the window's defaults, method 10, "Vincite Multiple".
void BM_TuttePerTutteMetodo10Multiple(benchmark::State& stato) {
  TImpostazioniElaborazione i;
  i.Metodo = 10;
  i.PrimaRuota = i.SecondaRuota = "Tutte";
  i.Vincite = TVincite::Multiple;
  Esegui(stato, i);
}
BENCHMARK(BM_TuttePerTutteMetodo10Multiple)->Unit(benchmark::kMillisecond);

// The largest run: mode 4, N 3000, W 100, method 1 (about 250 MB of outcome records).
void BM_TuttePerTutteMassimaMetodo1(benchmark::State& stato) {
  TImpostazioniElaborazione i;
  i.Metodo = 1;
  i.PrimaRuota = i.SecondaRuota = "Tutte";
  i.Verifica = 3000;
  i.Gioco = 100;
  Esegui(stato, i);
}
BENCHMARK(BM_TuttePerTutteMassimaMetodo1)->Unit(benchmark::kMillisecond)->Iterations(3);

// Growth in N: mode 4, method 1, W 10, "Vincite Multiple" (no position drops out early).
void BM_CrescitaInN(benchmark::State& stato) {
  TImpostazioniElaborazione i;
  i.Metodo = 1;
  i.PrimaRuota = i.SecondaRuota = "Tutte";
  i.Verifica = static_cast<int>(stato.range(0));
  i.Vincite = TVincite::Multiple;
  Esegui(stato, i);
  stato.SetComplexityN(stato.range(0));
}
BENCHMARK(BM_CrescitaInN)
    ->Arg(100)
    ->Arg(200)
    ->Arg(400)
    ->Arg(800)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);
}  // namespace

BENCHMARK_MAIN();
