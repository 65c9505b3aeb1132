// Opening the whole real archive (decrypt, load, list of draws) and lookups by date.
#include <benchmark/benchmark.h>

#include "archive/vista.h"
#include "supporto.h"

namespace {

void BM_ApriArchivio(benchmark::State& stato) {
  const std::string& cartella = CartellaStorico();
  const std::string password = PasswordArchivio();
  for (auto _ : stato) {
    TDatiArchivio dati;
    auto scelte = ApriArchivio(dati, cartella, password, [](const TEstrazione&) { return true; });
    benchmark::DoNotOptimize(scelte.data());
  }
}
BENCHMARK(BM_ApriArchivio)->Unit(benchmark::kMillisecond);

// The same without the list: what the store itself costs (key derivation, decryption, load).
void BM_CaricaArchivio(benchmark::State& stato) {
  const std::string& cartella = CartellaStorico();
  const std::string password = PasswordArchivio();
  for (auto _ : stato) {
    TArchivio archivio;
    archivio.Apri(cartella, password);
    benchmark::DoNotOptimize(archivio.Estrazioni().data());
  }
}
BENCHMARK(BM_CaricaArchivio)->Unit(benchmark::kMillisecond);

// Nearest lookups by date over the whole archive, on TBRicerca (argument 0) or on the
// filtered TBEstratti (argument 1, a filter keeping the 15th to the 20th of each month).
void BM_TrovaVicino(benchmark::State& stato) {
  const bool filtrata = stato.range(0) == 1;
  TDatiArchivio dati;
  ApriArchivio(dati, CartellaStorico(), PasswordArchivio(), [](const TEstrazione& e) {
    const int g = DecodificaData(e.ESTRAZ).Giorno;
    return g >= 15 && g <= 20;
  });
  TVistaArchivio& vista = filtrata ? dati.TBEstratti : dati.TBRicerca;
  const TData primo = dati.DB.Estrazioni().front().ESTRAZ;
  const TData ultimo = dati.DB.Estrazioni().back().ESTRAZ;
  TData data = primo;
  for (auto _ : stato) {
    vista.TrovaVicino(data);
    benchmark::DoNotOptimize(vista.Corrente().CONCORSO);
    data = data + 97 > ultimo ? primo : data + 97;
  }
}
BENCHMARK(BM_TrovaVicino)->ArgName("filtrata")->Arg(0)->Arg(1);

// A full walk back through the archive, as the statistics of a run do.
void BM_PercorsoCompletoIndietro(benchmark::State& stato) {
  TDatiArchivio dati;
  ApriArchivio(dati, CartellaStorico(), PasswordArchivio(), {});
  TVistaArchivio& v = dati.TBRicerca;
  for (auto _ : stato) {
    int somma = 0;
    for (v.Ultimo(); !v.InizioFile(); v.Precedente()) somma += v.Corrente().Numero(BA, 1);
    benchmark::DoNotOptimize(somma);
  }
  stato.SetItemsProcessed(stato.iterations() * static_cast<int64_t>(v.NumeroRecord()));
}
BENCHMARK(BM_PercorsoCompletoIndietro)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
