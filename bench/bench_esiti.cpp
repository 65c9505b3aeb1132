// The outcome reader and the outcome viewer on large files.
//
// BM_LetturaEsiti reads the outcome file of the largest run the settings allow over all
// 55 pairs (method 1, N 3000, W 100, "Vincite Multiple": about 2.5 GB on the real archive)
// and reports records and bytes per second; set QUINTARIA_ESITI_GRANDE to an existing
// such file to skip making it. The first pass may come from the disk, later ones from
// the page cache: compare with `dd if=FILE of=/dev/null bs=1M`.
//
// BM_VisualizzatoreMilioni opens the viewer on a one-block file whose records all match
// (millions of rows) and reports how long after the timer the first rows were in the
// table (prime_righe_ms) and the longest event of the interface thread while the whole
// file was read (evento_max_ms).
#include <benchmark/benchmark.h>

#include <sys/stat.h>
#include <time.h>

#include <algorithm>
#include <cstdlib>
#include <memory>

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include "archive/archivio.h"
#include "elaboration/elaborazione.h"
#include "elaboration/fileesiti.h"
#include "elaboration/lettoreesiti.h"
#include "supporto.h"
#include "views/servizi.h"
#include "bancofinestre.h"
#include "views/verificaesiti.h"

namespace {

struct TFileGrande {
  std::string Nome;
  TFiltroEsiti Filtro;
};

// The run is kept for the program's life: its outcome file goes with it.
const TFileGrande& FileGrande() {
  static TArchivio archivio;
  static std::unique_ptr<TElaborazione> elaborazione;
  static TFileGrande file;
  if (!file.Nome.empty()) return file;
  file.Filtro.Blocco = 0;
  file.Filtro.Posizione = 1;
  if (const char* dato = std::getenv("QUINTARIA_ESITI_GRANDE"); dato && *dato) {
    file.Nome = dato;
    return file;
  }
  archivio.Apri(CartellaStorico(), PasswordArchivio());
  TImpostazioniElaborazione impostazioni;
  impostazioni.Metodo = 1;
  impostazioni.Prima = TSceltaRuota::Tutte();
  impostazioni.Seconda = TSceltaRuota::Tutte();
  impostazioni.Estrazione = LeggiEstrazione("131 - 17/08/2026");
  impostazioni.Verifica = 3000;
  impostazioni.Gioco = 100;
  impostazioni.Vincite = TVincite::Multiple;
  elaborazione = std::make_unique<TElaborazione>(archivio);
  const TRisultatoElaborazione r = elaborazione->Esegui(impostazioni, {}, nullptr);
  file.Nome = r.NomeFileEsiti;
  file.Filtro.Posizione = r.MigliorePerBlocco[0];
  return file;
}

void BM_LetturaEsiti(benchmark::State& state) {
  const TFileGrande& file = FileGrande();
  struct stat s{};
  if (::stat(file.Nome.c_str(), &s) != 0) {
    state.SkipWithError("file degli esiti mancante");
    return;
  }
  size_t elencati = 0;
  for (auto _ : state) {
    TLettoreEsiti lettore(file.Nome);
    std::vector<TEsito> righe;
    while (lettore.Leggi(file.Filtro, righe)) {
    }
    elencati = righe.size();
    benchmark::DoNotOptimize(righe.data());
  }
  const int64_t record = s.st_size / kDimensioneEsito;
  state.SetItemsProcessed(state.iterations() * record);
  state.SetBytesProcessed(state.iterations() * s.st_size);
  state.counters["record"] = static_cast<double>(record);
  state.counters["elencati"] = static_cast<double>(elencati);
}
BENCHMARK(BM_LetturaEsiti)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void BM_VisualizzatoreMilioni(benchmark::State& state) {
  const int64_t righe = state.range(0);
  const std::string nome = NuovaCartellaTemporanea() + "/TMP1";
  {
    TFileEsiti file;
    file.Crea(nome);
    TEsito esito;
    esito.Posizione = 1;
    esito.Colpo = 1;
    esito.Sorte = 1;
    esito.Previsione[0] = esito.Vincenti[0] = 7;
    esito.Data = 46251;
    for (int64_t i = 0; i < righe; ++i) {
      esito.Ruota = esito.Blocco = static_cast<uint8_t>(i % 11);
      file.Scrivi(esito);
    }
    file.Chiudi();
  }
  auto* applicazione = static_cast<TApplicazioneMisurata*>(QCoreApplication::instance());
  TDatiVerificaEsiti dati;
  dati.NomeFileEsiti = nome;
  dati.NomeMetodo = QStringLiteral("L'Ambata Secca");
  dati.NumeroBlocchi = 1;
  dati.MigliorePrevisione = 1;
  double primeRighe = 0, eventoMassimo = 0, eventoCpu = 0;
  for (auto _ : state) {
    TFRMVerificaEsiti finestra;
    finestra.Prepara(dati, true);
    QElapsedTimer orologio;
    double prime = -1;
    QObject::connect(finestra.findChild<QTimer*>(QStringLiteral("AttesaLettura")), &QTimer::timeout, [&] { orologio.start(); });
    QObject::connect(finestra.Modello(), &QAbstractItemModel::dataChanged, [&] {
      if (prime < 0) prime = orologio.nsecsElapsed() / 1e6;
    });
    QEventLoop attesa;
    QObject::connect(&finestra, &TFRMVerificaEsiti::LetturaTerminata, &attesa, &QEventLoop::quit);
    finestra.show();
    applicazione->EventoMassimoMs = applicazione->EventoCpuMassimoMs = 0;
    attesa.exec();
    primeRighe = std::max(primeRighe, prime);
    eventoMassimo = std::max(eventoMassimo, applicazione->EventoMassimoMs);
    eventoCpu = std::max(eventoCpu, applicazione->EventoCpuMassimoMs);
    if (finestra.Modello()->RigheLette() != righe) state.SkipWithError("righe mancanti");
    state.PauseTiming();
    finestra.close();
    state.ResumeTiming();
  }
  state.counters["prime_righe_ms"] = primeRighe;
  state.counters["evento_max_ms"] = eventoMassimo;
  state.counters["evento_cpu_max_ms"] = eventoCpu;
  state.counters["righe"] = static_cast<double>(righe);
}
BENCHMARK(BM_VisualizzatoreMilioni)->Unit(benchmark::kMillisecond)->Arg(3'000'000)->Iterations(2);

}  // namespace

int main(int argc, char** argv) { return EseguiBenchmarkFinestre(argc, argv); }
