// The chart window on real rows (a run of method 9 over all 55 pairs, 16 entries charted):
// opening it until its first picture, and one mouse move that moves the label to another
// point, marks placed again and the chart repainted.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QChartView>

#include "elaboration/elaborazione.h"
#include "supporto.h"
#include "views/grafici.h"
#include "views/servizi.h"
#include "bancofinestre.h"

namespace {

const TDatiGrafici& Dati() {
  static const TDatiGrafici dati = [] {
    TArchivio archivio;
    archivio.Apri(CartellaStorico(), PasswordArchivio());
    TImpostazioniElaborazione i;
    i.Metodo = 9;
    i.Prima = i.Seconda = TSceltaRuota::Tutte();
    const auto indici = IndiciSelezionabili(archivio, i.Selezione);
    i.Estrazione = LeggiEstrazione(VoceElenco(archivio.Estrazioni()[indici.back()]));
    std::vector<TRigaPrevisione> righe;
    for (const TRigaPrevisione& r : TElaborazione(archivio).Esegui(i, {}, nullptr).Righe)
      righe.push_back(r);
    return RaccogliDatiGrafici(righe, i.Metodo);
  }();
  return dati;
}

void BM_AperturaGrafici(benchmark::State& stato) {
  for (auto _ : stato) {
    TFRMGrafici finestra;
    finestra.ImpostaDati(Dati());
    finestra.show();
    QApplication::processEvents();
    benchmark::DoNotOptimize(finestra.GraficoCorrente()->grab());
  }
}
BENCHMARK(BM_AperturaGrafici)->Unit(benchmark::kMillisecond);

// Areas: the nearest points of both series change at every move.
void BM_SpostamentoEtichetta(benchmark::State& stato) {
  TFRMGrafici finestra;
  finestra.ImpostaDati(Dati());
  finestra.show();
  finestra.MostraAree();
  QApplication::processEvents();
  const QPoint punti[2] = {finestra.PosizionePunto(1, 3), finestra.PosizionePunto(1, 12)};
  int i = 0;
  for (auto _ : stato) {
    const QPoint p = punti[i++ % 2];
    finestra.MouseSulleAree(p.x(), p.y());
    finestra.GraficoCorrente()->viewport()->repaint();
  }
  stato.counters["voci"] = Dati().NumeroVoci;
}
BENCHMARK(BM_SpostamentoEtichetta)->Unit(benchmark::kMicrosecond);


}  // namespace

int main(int argc, char** argv) { return EseguiBenchmarkFinestre(argc, argv); }
