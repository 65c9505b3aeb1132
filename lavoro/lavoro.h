// One way to run work in the background: a task given value snapshots, a cancel token
// and a post box to the object that started it, run on a thread pool, its result handed
// back on that object's thread. The task never holds the object itself: it reports
// through the post box, and the object waits for the task before it goes.
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <utility>

#include <QFutureWatcher>
#include <QObject>
#include <QThreadPool>
#include <QtConcurrent>

// The cancel token of a task. A task that ends in a step which must finish whole (a
// commit) passes its point of no return first: from then on a cancel is refused, and the
// one who asked is told so. Whichever comes first, the cancel or the commit, wins.
class TInterruzione {
 public:
  // Polled by the task; the core takes the flag itself.
  bool Richiesta() const { return Indicatore.load(); }
  const std::atomic<bool>& Flag() const { return Indicatore; }
  // The task's point of no return: true when no cancel came first.
  bool Impegna() {
    int atteso = kLibero;
    return Stato.compare_exchange_strong(atteso, kImpegnato) || atteso == kImpegnato;
  }
  bool Impegnato() const { return Stato.load() == kImpegnato; }
  // The owner's request: false when the task has passed its point of no return.
  bool Chiedi() {
    int atteso = kLibero;
    if (!Stato.compare_exchange_strong(atteso, kInterrotto) && atteso == kImpegnato) return false;
    Indicatore = true;
    return true;
  }

 private:
  static constexpr int kLibero = 0, kInterrotto = 1, kImpegnato = 2;
  std::atomic<int> Stato{kLibero};
  std::atomic<bool> Indicatore{false};
};

// Carries reports of a task to the thread of the receiver, in order; each report gets the
// receiver when it is delivered. A report still queued when the receiver goes is dropped.
template <typename R>
class TPosta {
 public:
  explicit TPosta(R* destinatario) : Destinatario(destinatario) {}
  template <typename F>
  void operator()(F funzione) const {
    R* d = Destinatario;
    QMetaObject::invokeMethod(
        d, [d, f = std::move(funzione)]() mutable { f(*d); }, Qt::QueuedConnection);
  }

 private:
  R* Destinatario;
};

// A task of result T started by an object of type R; its result reaches the owner after
// every report the task posted. One task at a time. A finish of a task waited for never
// reaches the next one: the watcher drops what it still had queued when it takes a task.
template <typename R, typename T>
class TLavoro {
 public:
  using TCorpo = std::function<T(TInterruzione& interruzione, const TPosta<R>& posta)>;

  // `pool` runs the tasks (the global pool when null); neither is owned.
  explicit TLavoro(R* proprietario, QThreadPool* pool = nullptr)
      : Proprietario(proprietario), Pool(pool ? pool : QThreadPool::globalInstance()) {
    QObject::connect(&Osservatore, &QFutureWatcherBase::finished, proprietario, [this] {
      Attivo = false;
      std::function<void(T)> fine = std::move(Fine);
      Fine = nullptr;
      if (fine) fine(Osservatore.result());
    });
  }
  ~TLavoro() { Attendi(); }
  TLavoro(const TLavoro&) = delete;
  TLavoro& operator=(const TLavoro&) = delete;

  // Starts `corpo` on the pool; `fine` gets its result on the owner's thread. False when a
  // task is still in progress.
  bool Avvia(TCorpo corpo, std::function<void(T)> fine) {
    if (InCorso()) return false;
    Interruzione = std::make_shared<TInterruzione>();
    Fine = std::move(fine);
    Attivo = true;
    Osservatore.setFuture(QtConcurrent::run(
        Pool, [corpo = std::move(corpo), gettone = Interruzione, posta = TPosta<R>(Proprietario)] {
          return corpo(*gettone, posta);
        }));
    return true;
  }
  // Asks the task to stop at its next check; false when there is none, or when it has
  // passed its point of no return and is let finish.
  bool Interrompi() { return InCorso() && Interruzione->Chiedi(); }
  bool InterruzioneRichiesta() const { return Interruzione && Interruzione->Richiesta(); }
  // The task (or the last one) has passed its point of no return.
  bool Impegnato() const { return Interruzione && Interruzione->Impegnato(); }
  // From the start until its result has been handed over.
  bool InCorso() const { return Attivo || Osservatore.isRunning(); }
  // Cancel, then join: the result is not handed over. Reports the task posted before it
  // stopped still arrive; they are the owner's to drop.
  void Attendi() {
    Interrompi();
    Fine = nullptr;
    Osservatore.waitForFinished();
    Attivo = false;
  }

 private:
  R* Proprietario;
  QThreadPool* Pool;
  QFutureWatcher<T> Osservatore;
  std::shared_ptr<TInterruzione> Interruzione;
  std::function<void(T)> Fine;
  bool Attivo = false;
};
