// ElaboraPrevisione on real draws, per method: the cost of one draw's 100 pairings.
#include <benchmark/benchmark.h>

#include <array>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "engine/previsioni.h"

namespace {
using TCoppiaGruppi = std::pair<TNumeri13, TNumeri13>;

// Every wheel of every draw with the same wheel of the draw before, as a run loads them,
// read straight from the official text file.
const std::vector<TCoppiaGruppi>& GruppiReali() {
  // Built once, on the first call, and then shared by every method's benchmark, so the text file
  // is read only once per process.
  static const std::vector<TCoppiaGruppi> gruppi = [] {
    static const char* kCodici[11] = {"BA", "CA", "FI", "GE", "MI", "NA",
                                      "PA", "RM", "TO", "VE", "RN"};
    // One entry per date, holding 11 wheels with numbers at positions 1 to 5; the check below
    // relies on position 1 staying zero for a wheel missing on that date.
    std::vector<std::array<TNumeri13, 11>> estrazioni;
    std::ifstream file(QUINTARIA_STORICO);
    std::string riga, data, ultima, codice;
    while (std::getline(file, riga)) {
      std::istringstream campi(riga);
      int n[5];
      // A line that is not a date, a code and five integers (a header, a blank line) is skipped.
      if (!(campi >> data >> codice >> n[0] >> n[1] >> n[2] >> n[3] >> n[4])) continue;
      // A new draw starts only when the date changes, so the rows of one date must be consecutive.
      if (data != ultima) estrazioni.emplace_back(), ultima = data;
      for (int r = 0; r < 11; ++r)
        if (codice == kCodici[r])
          for (int p = 1; p <= 5; ++p) estrazioni.back()[r][p] = static_cast<uint8_t>(n[p - 1]);
    }
    std::vector<TCoppiaGruppi> coppie;
    // Starts at 1 so each draw has one before it; a wheel missing from either draw gives no pair.
    for (size_t i = 1; i < estrazioni.size(); ++i)
      for (int r = 0; r < 11; ++r)
        if (estrazioni[i][r][1] != 0 && estrazioni[i - 1][r][1] != 0)
          coppie.emplace_back(estrazioni[i][r], estrazioni[i - 1][r]);
    return coppie;
  }();
  return gruppi;
}

void BM_ElaboraPrevisione(benchmark::State& stato) {
  const auto metodo = static_cast<TMetodo>(stato.range(0));
  const auto& gruppi = GruppiReali();
  // An unreadable file leaves the vector empty; stopping here keeps the loop from indexing it.
  if (gruppi.empty()) {
    stato.SkipWithError("storico.txt non leggibile");
    return;
  }
  TElencoPrevisioni elenco;
  size_t i = 0;
  // Each iteration takes the next real pair and wraps to the first after the last one, so the cost
  // is averaged over the whole archive.
  for (auto _ : stato) {
    ElaboraPrevisione(metodo, gruppi[i].first, gruppi[i].second, elenco);
    benchmark::DoNotOptimize(elenco);
    if (++i == gruppi.size()) i = 0;
  }
  stato.SetLabel(NomeMetodo(metodo));
  // Each call counts as kPosizioni items.
  stato.SetItemsProcessed(static_cast<int64_t>(stato.iterations()) * kPosizioni);
}
// One benchmark per method, from 1 to kNumeroMetodi.
BENCHMARK(BM_ElaboraPrevisione)->DenseRange(1, kNumeroMetodi);
}  // namespace

BENCHMARK_MAIN();
