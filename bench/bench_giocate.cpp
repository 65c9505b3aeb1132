// The check of the player's plays on the real archive: 500 plays of 1 to 10 numbers on one
// to eleven wheels, each over its last 200 draws with every sorte staked (the aim: a few
// milliseconds, so the window can check them all whenever the archive grows).
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "elaboration/giocate.h"
#include "istantaneaprova.h"

namespace {

std::vector<TGiocata> Giocate(int quante) {
  const TIstantaneaArchivio& archivio = IstantaneaStorico();
  std::mt19937 caso(7);
  std::vector<TGiocata> giocate;
  for (int i = 0; i < quante; ++i) {
    TGiocata g;
    g.Id = i + 1;
    std::vector<uint8_t> tutti(90);
    for (int n = 0; n < 90; ++n) tutti[n] = static_cast<uint8_t>(n + 1);
    std::shuffle(tutti.begin(), tutti.end(), caso);
    g.Numeri.assign(tutti.begin(), tutti.begin() + 1 + i % 10);
    g.Ruote = i % 3 == 0 ? kRuoteTutte | (1u << NZ) : static_cast<TRuoteGiocata>(1u << (i % 11));
    for (int s = 1; s <= kNumeroSorti; ++s)
      if (s <= static_cast<int>(g.Numeri.size())) g.Poste[s - 1] = 100;
    g.Dal = archivio.Data(archivio.Conteggio() - 200 - i % 50);
    g.Colpi = 200;
    giocate.push_back(std::move(g));
  }
  return giocate;
}

void BM_VerificaGiocate(benchmark::State& stato) {
  const std::vector<TGiocata> giocate = Giocate(static_cast<int>(stato.range(0)));
  const TQuote quote;
  for (auto _ : stato) {
    const TVerificaGiocate v = VerificaGiocate(giocate, IstantaneaStorico(), quote);
    benchmark::DoNotOptimize(v.Vinto.Parti);
    stato.counters["vincite"] = v.Vincite;
  }
}
BENCHMARK(BM_VerificaGiocate)->Arg(100)->Arg(500)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
