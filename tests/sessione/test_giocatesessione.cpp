// The player's plays on the session without any window: their check on the current
// snapshot, the wins a growing archive brings said once, and a damaged plays file that
// leaves the archive open.
#include <QCoreApplication>
#include <QSignalSpy>
#include <QTest>

#include <fstream>

#include "sessione/giocatesessione.h"
#include "sessione/sessione.h"
#include "supporto.h"

namespace {
QString Q(const std::string& s) { return QString::fromStdString(s); }
}  // namespace

class TestGiocateSessione : public QObject {
  Q_OBJECT

 private slots:
  // 1 and 2 on Bari, 1 euro on the estratto: every draw of the fixture (1..5 on every wheel)
  // pays 2 x 11.23 / 2.
  void UnArchivioCheCresceDiceUnaVoltaLeNuoveVincite() {
    TSessione s(Q(CreaArchivio({Estrazione(2025, 1, 7, 1), Estrazione(2025, 1, 9, 2)})));
    QVERIFY(s.ApriArchivio(nullptr));
    TGiocateSessione giocate(s);
    QString errore;
    QVERIFY2(giocate.Apri(&errore), qPrintable(errore));
    QVERIFY(giocate.Giocate().empty());

    TGiocata g;
    g.Numeri = {1, 2};
    g.Ruote = 1u << BA;
    g.Poste[0] = 100;
    g.Dal = CodificaData(2025, 1, 1);
    g.Colpi = 4;
    QSignalSpy cambiate(&giocate, &TGiocateSessione::GiocateCambiate);
    int64_t id = 0;
    QVERIFY2(giocate.Aggiungi(g, &id, &errore), qPrintable(errore));
    QCOMPARE(id, int64_t{1});
    QCOMPARE(cambiate.count(), 1);
    QCOMPARE(giocate.Verifica().Giocate.size(), size_t{1});
    QCOMPARE(giocate.Verifica().Giocate[0].Estrazioni, 2);
    QCOMPARE(giocate.Verifica().Vinto.Centesimi(), int64_t{2246});
    // Its past wins are no news.
    QVERIFY(giocate.NuoveVincite().empty());

    QSignalSpy nuove(&giocate, &TGiocateSessione::VinciteNuove);
    QSignalSpy stato(&s, &TSessione::MessaggioStato);
    s.Dati()->DB.Inserisci(Estrazione(2025, 1, 11, 3, {1, 50, 60, 70, 80}));
    s.SegnalaArchivioCambiato();
    QCOMPARE(nuove.count(), 1);
    QCOMPARE(nuove.at(0).at(0).toInt(), 1);
    QCOMPARE(stato.count(), 1);
    QCOMPARE(stato.at(0).at(0).toString(),
             QStringLiteral("Una nuova vincita della giocata 1: 5.62 euro lordi."));
    QCOMPARE(giocate.NuoveVincite().size(), size_t{1});
    QVERIFY(giocate.Nuova({1, CodificaData(2025, 1, 11), BA, 1}));
    QVERIFY(!giocate.Nuova({1, CodificaData(2025, 1, 9), BA, 1}));
    QCOMPARE(giocate.Verifica().Giocate[0].Estrazioni, 3);

    // A draw without its numbers: nothing said, the marks go.
    s.Dati()->DB.Inserisci(Estrazione(2025, 1, 14, 4, {81, 82, 83, 84, 85}));
    s.SegnalaArchivioCambiato();
    QCOMPARE(nuove.count(), 1);
    QCOMPARE(stato.count(), 1);
    QVERIFY(giocate.NuoveVincite().empty());
    QVERIFY(giocate.Verifica().Giocate[0].Conclusa);

    QVERIFY(giocate.Togli(1, &errore));
    QVERIFY(giocate.Verifica().Giocate.empty());
    QVERIFY(!giocate.Togli(1, &errore));
    QCOMPARE(errore, QStringLiteral("La giocata 1 non esiste."));
  }

  void UnFileDelleGiocateDanneggiatoLasciaLArchivioAperto() {
    const std::string cartella = CreaArchivio({Estrazione(2025, 1, 7, 1)});
    std::ofstream(cartella + "/GIOCATE.db") << std::string(2048, 'x');
    TSessione s(Q(cartella));
    QVERIFY(s.ApriArchivio(nullptr));
    TGiocateSessione giocate(s);
    QString errore;
    QVERIFY(!giocate.Apri(&errore));
    QVERIFY2(errore.contains(QStringLiteral("GIOCATE.db")), qPrintable(errore));
    QVERIFY(s.ArchivioDisponibile());
    QCOMPARE(s.Istantanea()->Conteggio(), 1);
    QVERIFY(giocate.Giocate().empty());
  }
};

QTEST_GUILESS_MAIN(TestGiocateSessione)
#include "test_giocatesessione.moc"
