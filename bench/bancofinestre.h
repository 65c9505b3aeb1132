// What the window benchmarks share: an application that times every event of the
// interface thread, message boxes that answer at once, and the program's main.
#pragma once

#include <benchmark/benchmark.h>
#include <time.h>

#include <algorithm>

#include <QApplication>
#include <QElapsedTimer>

#include "views/servizi.h"

inline double TempoCpuThreadMs() {
  timespec t{};
  ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

// The longest event of the interface thread, outermost only, by the clock (which also
// counts the time a loaded machine did not run the thread) and by the thread's own
// processor time (what our code cost).
class TApplicazioneMisurata : public QApplication {
 public:
  using QApplication::QApplication;
  double EventoMassimoMs = 0;
  double EventoCpuMassimoMs = 0;

  bool notify(QObject* destinatario, QEvent* evento) override {
    if (Profondita++ > 0) {
      const bool esito = QApplication::notify(destinatario, evento);
      --Profondita;
      return esito;
    }
    QElapsedTimer durata;
    durata.start();
    const double cpu = TempoCpuThreadMs();
    const bool esito = QApplication::notify(destinatario, evento);
    --Profondita;
    EventoMassimoMs = std::max(EventoMassimoMs, durata.nsecsElapsed() / 1e6);
    EventoCpuMassimoMs = std::max(EventoCpuMassimoMs, TempoCpuThreadMs() - cpu);
    return esito;
  }

 private:
  int Profondita = 0;
};

// Nothing may be shown or sounded while measuring.
class TServiziMuti : public TServiziPiattaforma {
 public:
  int MostraMessaggio(const QString&, const QString&, int) override { return kRispostaOk; }
  void Beep(int) override {}
  bool ApriDocumento(const QUrl&) override { return true; }
};

// The main of a window benchmark: offscreen, silent, then every registered benchmark.
inline int EseguiBenchmarkFinestre(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  TApplicazioneMisurata app(argc, argv);
  TServiziMuti servizi;
  InstallaServizi(&servizi);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  InstallaServizi(nullptr);
  return 0;
}
