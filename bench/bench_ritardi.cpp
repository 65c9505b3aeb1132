// "Ritardi e frequenze" on the real archive:
//   - every wheel with all its pairs from the archive's snapshot (the aim: under 20 ms on
//     one thread), and the same with the snapshot taken from the open archive first;
//   - the numbers alone, as the window's first tab asks for them;
//   - the rows of every wheel's pairs in display order;
//   - the whole command "ritardi --ruota Tutte --ambi --csv" as a user runs it, beside
//     "proposta", which opens the same archive and prints one line: the difference is the
//     command's own work (the aim: about 20 ms).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

#include "archive/archivio.h"
#include "elaboration/ritardifrequenze.h"
#include "istantaneaprova.h"
#include "supporto.h"

namespace {

int Ultima() { return IstantaneaStorico().Conteggio() - 1; }

void BM_RitardiTutteLeRuoteConAmbi(benchmark::State& stato) {
  for (auto _ : stato) {
    const TRitardiFrequenze t = CalcolaRitardiFrequenze(IstantaneaStorico(), Ultima(), 0, true);
    benchmark::DoNotOptimize(t.Ruote[0].Ambi.data());
  }
}
BENCHMARK(BM_RitardiTutteLeRuoteConAmbi)->Unit(benchmark::kMillisecond);

void BM_RitardiDallArchivioAperto(benchmark::State& stato) {
  TArchivio archivio;
  archivio.Apri(CartellaStorico(), PasswordArchivio());
  for (auto _ : stato) {
    const TIstantaneaArchivio istantanea(archivio);
    const TRitardiFrequenze t =
        CalcolaRitardiFrequenze(istantanea, istantanea.Conteggio() - 1, 0, true);
    benchmark::DoNotOptimize(t.Ruote[0].Ambi.data());
  }
}
BENCHMARK(BM_RitardiDallArchivioAperto)->Unit(benchmark::kMillisecond);

void BM_RitardiSoloNumeri(benchmark::State& stato) {
  for (auto _ : stato) {
    const TRitardiFrequenze t = CalcolaRitardiFrequenze(IstantaneaStorico(), Ultima(), 0, false);
    benchmark::DoNotOptimize(t.Ruote[0].Numeri.data());
  }
}
BENCHMARK(BM_RitardiSoloNumeri)->Unit(benchmark::kMillisecond);

void BM_RitardiRigheAmbiOrdinate(benchmark::State& stato) {
  const TRitardiFrequenze t = CalcolaRitardiFrequenze(IstantaneaStorico(), Ultima(), 0, true);
  std::vector<int> tutte;
  for (int r = 0; r < kNumeroRuote; ++r) tutte.push_back(r);
  for (auto _ : stato) {
    const auto righe = RigheAmbi(t, tutte);
    benchmark::DoNotOptimize(righe.data());
  }
}
BENCHMARK(BM_RitardiRigheAmbiOrdinate)->Unit(benchmark::kMillisecond);

void Comando(benchmark::State& stato, const std::string& argomenti) {
  const std::string comando = std::string("'") + QUINTARIA_CLI + "' " + argomenti + " --cartella '" +
                              CartellaStorico() + "' >/dev/null 2>&1";
  for (auto _ : stato)
    if (std::system(comando.c_str()) != 0) stato.SkipWithError("il comando non è riuscito");
}

void BM_ComandoRitardiTutteAmbiCsv(benchmark::State& stato) {
  Comando(stato, "ritardi --ruota Tutte --ambi --csv");
}
BENCHMARK(BM_ComandoRitardiTutteAmbiCsv)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ComandoPropostaSoloApertura(benchmark::State& stato) { Comando(stato, "proposta"); }
BENCHMARK(BM_ComandoPropostaSoloApertura)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
