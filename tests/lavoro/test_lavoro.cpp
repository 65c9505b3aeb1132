// The background task helper: a task waited for hands nothing to the next one, the result
// comes after every report, the cancel and the commit race with one winner, and an owner
// that goes joins its task.
#include <QSignalSpy>
#include <QTest>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

#include "lavoro/lavoro.h"

namespace {

struct TProprietario : QObject {
  std::vector<int> Rapporti;
  std::vector<int> Risultati;
  TLavoro<TProprietario, int> Lavoro{this};
};

// Holds a task until the test lets it go (or the task is cancelled).
struct TCancello {
  std::atomic<bool> Aperto{false};
  void Attendi(const TInterruzione& interruzione) const {
    while (!Aperto && !interruzione.Richiesta())
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
};

}  // namespace

class TestLavoro : public QObject {
  Q_OBJECT

 private slots:
  // Cancel-then-join, then a new task at once: the old task's finish (already queued or
  // not) never reaches the new one, which gets its own result exactly once.
  void AttesoPoiNuovo() {
    for (int giro = 0; giro < 50; ++giro) {
      TProprietario p;
      QVERIFY(p.Lavoro.Avvia([](TInterruzione&, const TPosta<TProprietario>&) { return 1; },
                             [&p](int r) { p.Risultati.push_back(r); }));
      QVERIFY(!p.Lavoro.Avvia([](TInterruzione&, const TPosta<TProprietario>&) { return 9; },
                              [](int) {}));  // one task at a time
      if (giro % 2) std::this_thread::sleep_for(std::chrono::milliseconds(2));
      p.Lavoro.Attendi();
      QVERIFY(!p.Lavoro.InCorso());
      auto cancello = std::make_shared<TCancello>();
      QVERIFY(p.Lavoro.Avvia(
          [cancello](TInterruzione& i, const TPosta<TProprietario>&) {
            cancello->Attendi(i);
            return 2;
          },
          [&p](int r) { p.Risultati.push_back(r); }));
      QCoreApplication::processEvents();
      QVERIFY(p.Lavoro.InCorso());
      QVERIFY(p.Risultati.empty());
      cancello->Aperto = true;
      QTRY_VERIFY(!p.Lavoro.InCorso());
      QCoreApplication::processEvents();
      QCOMPARE(p.Risultati, std::vector<int>{2});
    }
  }

  // Reports arrive in order on the owner's thread, all of them before the result.
  void RapportiPrimaDelRisultato() {
    TProprietario p;
    std::vector<int> visti;
    p.Lavoro.Avvia(
        [](TInterruzione&, const TPosta<TProprietario>& posta) {
          for (int i = 0; i < 1000; ++i) posta([i](TProprietario& o) { o.Rapporti.push_back(i); });
          return 7;
        },
        [&](int r) {
          visti = p.Rapporti;
          p.Risultati.push_back(r);
        });
    QTRY_COMPARE(p.Risultati, std::vector<int>{7});
    QCOMPARE(visti.size(), size_t{1000});
    for (int i = 0; i < 1000; ++i) QCOMPARE(visti[i], i);
  }

  // Whichever comes first of the cancel and the commit wins; the other is refused.
  void AnnullamentoControImpegno() {
    TInterruzione prima;
    QVERIFY(prima.Chiedi());
    QVERIFY(prima.Richiesta());
    QVERIFY(!prima.Impegna());
    TInterruzione dopo;
    QVERIFY(dopo.Impegna());
    QVERIFY(!dopo.Chiedi());
    QVERIFY(!dopo.Richiesta());
    QVERIFY(dopo.Impegnato());

    TProprietario p;
    auto cancello = std::make_shared<TCancello>();
    std::atomic<bool> impegnato{false};
    p.Lavoro.Avvia(
        [&impegnato, cancello](TInterruzione& i, const TPosta<TProprietario>&) {
          impegnato = i.Impegna();
          cancello->Attendi(i);
          return 3;
        },
        [&p](int r) { p.Risultati.push_back(r); });
    QTRY_VERIFY(impegnato);
    QVERIFY(p.Lavoro.Impegnato());
    QVERIFY(!p.Lavoro.Interrompi());  // past its point of no return: let finish
    QVERIFY(!p.Lavoro.InterruzioneRichiesta());
    cancello->Aperto = true;
    QTRY_COMPARE(p.Risultati, std::vector<int>{3});
  }

  // An owner that goes cancels and joins its task; nothing reaches it afterwards.
  void ProprietarioCheVa() {
    auto cancello = std::make_shared<TCancello>();
    std::atomic<bool> fermato{false};
    bool consegnato = false;
    {
      TProprietario p;
      p.Lavoro.Avvia(
          [cancello, &fermato](TInterruzione& i, const TPosta<TProprietario>& posta) {
            posta([](TProprietario& o) { o.Rapporti.push_back(1); });
            cancello->Attendi(i);
            fermato = i.Richiesta();
            return 4;
          },
          [&consegnato](int) { consegnato = true; });
    }
    QVERIFY(fermato);
    QCoreApplication::processEvents();
    QVERIFY(!consegnato);
  }
};

QTEST_GUILESS_MAIN(TestLavoro)
#include "test_lavoro.moc"
