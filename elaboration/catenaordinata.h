// Independent tasks computed on several threads and handed over in task order: the run's
// blocks are computed on every core, yet the outcome file, the counters and the progress
// reports come out exactly as one thread would produce them.
#pragma once

#include <algorithm>
#include <atomic>
#include <climits>
#include <exception>
#include <memory>
#include <thread>
#include <vector>

// The threads a run uses when not told otherwise: as many as the machine has.
inline int LavoratoriMacchina() {
  return std::max(1, static_cast<int>(std::thread::hardware_concurrency()));
}

// TUscita is what one task leaves for the consumer (reused from task to task).
template <typename TUscita>
class TCatenaOrdinata {
 public:
  // finestra: how many tasks may be computed ahead of the consumer (their outputs are
  // held meanwhile).
  explicit TCatenaOrdinata(int finestra) : Finestra(std::max(finestra, 2)), Uscite(Finestra) {}

  // Tasks 0 .. totale - 1. calcola(task, lavoratore, uscita) runs on `lavoratori` threads,
  // the calling one (lavoratore 0) among them. consuma(task, uscita) runs on the calling
  // thread in task order and returns false to stop: later tasks are then dropped. Each
  // output stays untouched until rilascia() has been called after its consuma, so the
  // consumer can write several outputs at once. An exception of any task is thrown here
  // when its turn comes, after every thread has stopped.
  template <typename FCalcola, typename FConsuma, typename FRilascia>
  void Esegui(int totale, int lavoratori, FCalcola&& calcola, FConsuma&& consuma,
              FRilascia&& rilascia) {
    Pronto = std::make_unique<std::atomic<int>[]>(Finestra);
    for (int i = 0; i < Finestra; ++i) Pronto[i].store(-1, std::memory_order_relaxed);
    Errori.assign(Finestra, nullptr);
    Prossimo.store(0, std::memory_order_relaxed);
    Liberi.store(0, std::memory_order_relaxed);
    Fine.store(false, std::memory_order_relaxed);

    // Computes the next task if the window allows it; false when it does not.
    auto calcolaUno = [&](int lavoratore) {
      int n = Prossimo.load(std::memory_order_relaxed);
      for (;;) {
        if (n >= totale || n >= Liberi.load(std::memory_order_acquire) + Finestra) return false;
        if (Prossimo.compare_exchange_weak(n, n + 1, std::memory_order_relaxed)) break;
      }
      const int s = n % Finestra;
      try {
        calcola(n, lavoratore, Uscite[s]);
      } catch (...) {
        Errori[s] = std::current_exception();
      }
      Pronto[s].store(n, std::memory_order_release);
      Pronto[s].notify_one();
      return true;
    };

    std::vector<std::jthread> fili;
    {
      // Declared after the threads, so it runs first: every thread is told to stop (and
      // woken) before it is joined, whatever way we leave.
      struct TArresto {
        TCatenaOrdinata& c;
        ~TArresto() {
          c.Fine.store(true, std::memory_order_release);
          c.Liberi.store(INT_MAX / 2, std::memory_order_release);
          c.Liberi.notify_all();
        }
      } arresto{*this};

      for (int l = 1; l < std::min(lavoratori, totale); ++l)
        fili.emplace_back([&, l] {
          while (!Fine.load(std::memory_order_acquire)) {
            const int n = Prossimo.load(std::memory_order_relaxed);
            if (n >= totale) return;
            const int liberi = Liberi.load(std::memory_order_acquire);
            if (n >= liberi + Finestra) {
              Liberi.wait(liberi, std::memory_order_acquire);
              continue;
            }
            calcolaUno(l);
          }
        });

      int consumati = 0;  // tasks handed to consuma; those from Liberi on are not yet released
      auto libera = [&] {
        if (consumati == Liberi.load(std::memory_order_relaxed)) return;
        rilascia();
        Liberi.store(consumati, std::memory_order_release);
        Liberi.notify_all();
      };
      while (consumati < totale) {
        const int s = consumati % Finestra;
        const int pronto = Pronto[s].load(std::memory_order_acquire);
        if (pronto == consumati) {
          if (Errori[s]) {
            libera();
            std::rethrow_exception(Errori[s]);
          }
          if (!consuma(consumati, Uscite[s])) break;
          ++consumati;
          if (consumati - Liberi.load(std::memory_order_relaxed) >= Finestra / 2) libera();
          continue;
        }
        // Nothing to hand over: free the window for the others, then help or wait.
        libera();
        if (!calcolaUno(0)) Pronto[s].wait(pronto, std::memory_order_acquire);
      }
      libera();
    }
  }

 private:
  const int Finestra;
  std::vector<TUscita> Uscite;
  std::unique_ptr<std::atomic<int>[]> Pronto;  // per output: the task it holds, once done
  std::vector<std::exception_ptr> Errori;
  std::atomic<int> Prossimo{0};  // next task to claim
  std::atomic<int> Liberi{0};    // tasks below this are released: task n may use its output
                                 // while n < Liberi + Finestra
  std::atomic<bool> Fine{false};
};
