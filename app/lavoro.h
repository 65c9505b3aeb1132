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

// A task of result T started by an object of type R.
template <typename R, typename T>
class TLavoro {
 public:
  using TCorpo = std::function<T(const std::atomic<bool>& interruzione, const TPosta<R>& posta)>;

  // `pool` runs the tasks (the global pool when null); neither is owned.
  explicit TLavoro(R* proprietario, QThreadPool* pool = nullptr)
      : Proprietario(proprietario), Pool(pool ? pool : QThreadPool::globalInstance()) {
    QObject::connect(&Osservatore, &QFutureWatcherBase::finished, proprietario, [this] {
      Attivo = false;
      if (Fine) Fine(Osservatore.result());
    });
  }
  ~TLavoro() { Attendi(); }
  TLavoro(const TLavoro&) = delete;
  TLavoro& operator=(const TLavoro&) = delete;

  // Starts `corpo` on the pool; `fine` gets its result on the owner's thread. False when a
  // task is still in progress.
  bool Avvia(TCorpo corpo, std::function<void(T)> fine) {
    if (InCorso()) return false;
    Interruzione = std::make_shared<std::atomic<bool>>(false);
    Fine = std::move(fine);
    Attivo = true;
    Osservatore.setFuture(QtConcurrent::run(
        Pool, [corpo = std::move(corpo), gettone = Interruzione, posta = TPosta<R>(Proprietario)] {
          return corpo(*gettone, posta);
        }));
    return true;
  }
  // Asks the task to stop at its next check.
  void Interrompi() {
    if (Interruzione) *Interruzione = true;
  }
  bool InterruzioneRichiesta() const { return Interruzione && *Interruzione; }
  // From the start until its result has been handed over.
  bool InCorso() const { return Attivo || Osservatore.isRunning(); }
  // Cancel, then join: the result is not handed over.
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
  std::shared_ptr<std::atomic<bool>> Interruzione;
  std::function<void(T)> Fine;
  bool Attivo = false;
};
