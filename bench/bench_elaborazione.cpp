// The run behind "Esegui" on the real archive:
//   - the largest run (method 10 over all 55 pairs of wheels, N 3000, W 100) with
//     "Vincite Singole", as a whole process (no outcome file: none is asked for);
//   - the same with "Vincite Multiple" writing its ~1 GB outcome file with --esiti, as a
//     whole process;
//   - the default run (method 1, Bari, N 30, W 10) once the archive is open, with its
//     outcome file as the window writes it, and without;
// and the elaboration alone on 1 and 2 threads, for the scaling. Each reports wall time
// and processor time (every thread, user + system: cpu_ms for a child process, the CPU
// column in process time otherwise). The whole processes are timed in pairs with the
// one-thread yardstick of metro.h doing the run's own number of tests (metro_ms), just
// before each run: rapporto_metro is the run's wall time over the yardstick's, the figure
// to compare across machines and sessions. Beside the largest runs the bound: 1 ns per
// (forecast, following draw, wheel) test spread over two cores, plus the outcome file
// written at 2.6 GB/s ("limite_ms"), and the ratio of the time to it.
//
// Run on an idle machine:
//   bash scripts/compila.sh bench_elaborazione quintaria-cli &&
//   build/bin/bench_elaborazione --benchmark_repetitions=7 --benchmark_report_aggregates_only=true
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <map>

#include <benchmark/benchmark.h>

#include "elaboration/elaborazione.h"
#include "elaboration/fileesiti.h"
#include "metro.h"
#include "supporto.h"

extern char** environ;

namespace {
const TArchivio& Storico() {
  static TArchivio archivio;
  if (!archivio.Connesso()) archivio.Apri(CartellaStorico(), PasswordArchivio());
  return archivio;
}

TImpostazioniElaborazione Impostazioni(int n, int w, TVincite vincite, TMetodo metodo = 10,
                                        const char* prima = "Tutte",
                                        const char* seconda = "Tutte") {
  TImpostazioniElaborazione i;
  i.Metodo = metodo;
  i.Prima = *LeggiSceltaRuota(prima, false);
  i.Seconda = *LeggiSceltaRuota(seconda, true);
  i.Verifica = n;
  i.Gioco = w;
  i.Vincite = vincite;
  const auto indici = IndiciSelezionabili(Storico(), i.Selezione);
  i.Estrazione = LeggiEstrazione(VoceElenco(Storico().Estrazioni()[indici.back()]));
  return i;
}

// The tests a run makes and the bytes it writes, measured once per setting.
struct TMisura {
  uint64_t Confronti = 0, Byte = 0;
  double LimiteMs() const { return Confronti * 1e-9 / 2 * 1e3 + Byte / 2.6e9 * 1e3; }
};

TMisura Misura(const TImpostazioniElaborazione& imp) {
  static std::map<std::tuple<int, int, int>, TMisura> misure;
  auto& m = misure[{imp.Verifica, imp.Gioco, static_cast<int>(imp.Vincite)}];
  if (!m.Confronti) {
    TElaborazione elaborazione;
    const auto r = elaborazione.Esegui(TIstantaneaArchivio(Storico()), imp, {}, nullptr);
    m.Confronti = r.Confronti;
    m.Byte = std::filesystem::file_size(r.NomeFileEsiti);
  }
  return m;
}

void Riporta(benchmark::State& stato, TMisura misura, bool conFile = true) {
  if (!conFile) misura.Byte = 0;
  stato.counters["limite_ms"] = misura.LimiteMs();
  stato.counters["rapporto"] = benchmark::Counter(
      misura.LimiteMs() * 1e-3 * stato.iterations(), benchmark::Counter::kIsRate |
                                                         benchmark::Counter::kInvert);
  stato.counters["confronti"] = static_cast<double>(misura.Confronti);
  stato.counters["MB"] = misura.Byte / 1e6;
}

std::string Cli() {
  return (std::filesystem::read_symlink("/proc/self/exe").parent_path() / "quintaria-cli").string();
}

// quintaria-cli elabora as a user runs it, from start to exit.
void Processo(benchmark::State& stato, TVincite vincite, bool esiti) {
  const auto imp = Impostazioni(3000, 100, vincite);
  const TMisura misura = Misura(imp);
  const std::string cartella = NuovaCartellaTemporanea();
  std::vector<std::string> argomenti = {Cli(), "elabora", "--cartella", CartellaStorico(),
                                        "--metodo", "10", "--prima", "Tutte", "--seconda", "Tutte",
                                        "--verifica", "3000", "--gioco", "100", "--vincite",
                                        vincite == TVincite::Singole ? "singole" : "multiple",
                                        "--csv"};
  if (esiti) argomenti.insert(argomenti.end(), {"--esiti", cartella + "/esiti.bin"});
  std::vector<char*> argv;
  for (std::string& a : argomenti) argv.push_back(a.data());
  argv.push_back(nullptr);
  // The processor time of the children (user + system, every thread): on a shared
  // machine the wall time also holds the others' work.
  auto processore = [] {
    rusage r{};
    ::getrusage(RUSAGE_CHILDREN, &r);
    return (r.ru_utime.tv_sec + r.ru_stime.tv_sec) * 1e3 +
           (r.ru_utime.tv_usec + r.ru_stime.tv_usec) * 1e-3;
  };
  const double inizio = processore();
  double metro = 0, corsa = 0;
  for (auto _ : stato) {
    stato.PauseTiming();
    metro += Metro(misura.Confronti);
    stato.ResumeTiming();
    const auto partenza = std::chrono::steady_clock::now();
    posix_spawn_file_actions_t azioni;
    posix_spawn_file_actions_init(&azioni);
    posix_spawn_file_actions_addopen(&azioni, 1, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    if (posix_spawn(&pid, argv[0], &azioni, nullptr, argv.data(), environ) != 0) {
      stato.SkipWithError("quintaria-cli non avviato");
      break;
    }
    posix_spawn_file_actions_destroy(&azioni);
    int uscita = 0;
    ::waitpid(pid, &uscita, 0);
    if (!WIFEXITED(uscita) || WEXITSTATUS(uscita) != 0) {
      stato.SkipWithError("quintaria-cli non riuscito");
      break;
    }
    corsa += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - partenza).count();
  }
  std::filesystem::remove(cartella + "/esiti.bin");
  Riporta(stato, misura, esiti);
  stato.counters["cpu_ms"] = (processore() - inizio) / static_cast<double>(stato.iterations());
  stato.counters["metro_ms"] = metro / static_cast<double>(stato.iterations());
  stato.counters["rapporto_metro"] = metro > 0 ? corsa / metro : 0;
}

// The yardstick alone, with the largest run's tests.
void BM_Metro(benchmark::State& stato) {
  for (auto _ : stato) benchmark::DoNotOptimize(Metro());
}
BENCHMARK(BM_Metro)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

void BM_ProcessoMassimaSingole(benchmark::State& stato) {
  Processo(stato, TVincite::Singole, false);
}
BENCHMARK(BM_ProcessoMassimaSingole)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

void BM_ProcessoMassimaMultipleConEsiti(benchmark::State& stato) {
  Processo(stato, TVincite::Multiple, true);
}
BENCHMARK(BM_ProcessoMassimaMultipleConEsiti)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3);

// The elaboration alone (the archive is open; the snapshot is taken inside, as the
// window takes it), on range(0) threads (0: the machine's), with or without its outcome
// file.
void Elaborazione(benchmark::State& stato, const TImpostazioniElaborazione& imp,
                  bool conFile = true) {
  const TMisura misura = Misura(imp);
  TElaborazione elaborazione(Storico());
  elaborazione.ImpostaLavoratori(static_cast<int>(stato.range(0)));
  elaborazione.ImpostaScriviEsiti(conFile);
  for (auto _ : stato) {
    const auto risultato = elaborazione.Esegui(imp, {}, nullptr);
    benchmark::DoNotOptimize(risultato.Righe.data());
  }
  Riporta(stato, misura, conFile);
}

// The default run of the window: method 1 on Bari, N 30, W 10.
void BM_Predefinita(benchmark::State& stato) {
  Elaborazione(stato, Impostazioni(30, 10, TVincite::Singole, 1, "Bari", "Nessuna"));
}
BENCHMARK(BM_Predefinita)
    ->Arg(0)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MeasureProcessCPUTime();

void BM_PredefinitaSenzaFile(benchmark::State& stato) {
  Elaborazione(stato, Impostazioni(30, 10, TVincite::Singole, 1, "Bari", "Nessuna"), false);
}
BENCHMARK(BM_PredefinitaSenzaFile)
    ->Arg(0)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MeasureProcessCPUTime();

// The window's defaults on every pair of wheels with method 10.
void BM_TutteLeCoppieN30(benchmark::State& stato) {
  Elaborazione(stato, Impostazioni(30, 10, TVincite::Singole));
}
BENCHMARK(BM_TutteLeCoppieN30)
    ->Arg(1)
    ->Arg(2)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MeasureProcessCPUTime();

// The snapshot the window takes on its own thread before a run starts.
void BM_Istantanea(benchmark::State& stato) {
  for (auto _ : stato) benchmark::DoNotOptimize(TIstantaneaArchivio(Storico()).Conteggio());
}
BENCHMARK(BM_Istantanea)->Unit(benchmark::kMicrosecond);

void BM_MassimaSingole(benchmark::State& stato) {
  Elaborazione(stato, Impostazioni(3000, 100, TVincite::Singole), false);
}
BENCHMARK(BM_MassimaSingole)
    ->Arg(1)
    ->Arg(2)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MeasureProcessCPUTime();
}  // namespace

BENCHMARK_MAIN();
