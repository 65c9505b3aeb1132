// The session without any window: opening the archive, its snapshot after a change, a
// run and the rows it leaves, a refused run, an interrupted one, sorting, closing.
#include <QCoreApplication>
#include <QFile>
#include <QSignalSpy>
#include <QTest>

#include "archiviotest.h"
#include "sessione/sessione.h"
#include "supporto.h"

namespace {

QString Q(const std::string& s) { return QString::fromStdString(s); }

TImpostazioniElaborazione Richiesta(const char* prima, const char* seconda = "Nessuna",
                                    TMetodo metodo = 1) {
  TImpostazioniElaborazione imp;
  imp.Metodo = metodo;
  imp.Verifica = 6;
  // the draw of mid-June in the test archive
  const std::string rifiuto = LeggiScelte(prima, seconda, "01/06/2020", imp);
  if (!rifiuto.empty()) qFatal("%s", rifiuto.c_str());
  return imp;
}

// Starts a run and waits for its end; the end's report.
std::optional<TFineElaborazione> Esegui(TSessione& s, const TImpostazioniElaborazione& imp,
                                        bool interrompi = false) {
  QSignalSpy fine(&s, &TSessione::EsecuzioneTerminata);
  if (!s.Avvia(imp)) return std::nullopt;
  if (interrompi) s.Interrompi();
  if (!fine.wait(120000)) return std::nullopt;
  return fine.at(0).at(0).value<TFineElaborazione>();
}

bool Vuote(const std::vector<TRigaPrevisione>& righe) {
  for (const TRigaPrevisione& r : righe)
    if (!(r == TRigaPrevisione{})) return false;
  return true;
}

}  // namespace

Q_DECLARE_METATYPE(TFineElaborazione)

class TestSessione : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { qRegisterMetaType<TFineElaborazione>(); }

  void ApertureEChiusura() {
    TSessione vuota(Q(NuovaCartellaTemporanea()));
    QString errore;
    QVERIFY(!vuota.ApriArchivio(&errore));
    QVERIFY(errore.contains(QStringLiteral("non è stato trovato")));
    QVERIFY(!vuota.ArchivioDisponibile());
    QVERIFY(!vuota.Istantanea());
    QVERIFY(!vuota.Avvia(Richiesta("Bari")));

    const std::vector<TEstrazione> estrazioni = EstrazioniDiProva();
    TSessione s(Q(CreaArchivio(estrazioni)));
    QSignalSpy aperto(&s, &TSessione::ArchivioAperto);
    QVERIFY(s.ApriArchivio(&errore));
    QCOMPARE(aperto.size(), 1);
    QCOMPARE(s.Istantanea()->Conteggio(), static_cast<int>(estrazioni.size()));
    // Before any run: six empty rows, none current, nothing to show.
    QCOMPARE(s.Righe().size(), size_t{6});
    QVERIFY(Vuote(s.Righe()));
    QCOMPARE(s.RigaCorrente(), 0);
    QVERIFY(!s.RisultatiDisponibili());
    QVERIFY(!s.Ultima());

    const auto fine = Esegui(s, Richiesta("Bari"));
    QVERIFY(fine && !fine->Rifiutata() && s.RisultatiDisponibili());
    const QString file = Q(s.NomeFileEsiti());
    QVERIFY(QFile::exists(file));
    // Whoever reads the outcome file hears of the closing while the file is still there.
    QList<bool> esisteva;
    connect(&s, &TSessione::ArchivioInChiusura, this, [&] { esisteva << QFile::exists(file); });
    QSignalSpy chiuso(&s, &TSessione::ArchivioChiuso);
    s.ChiudiArchivio();
    QCOMPARE(esisteva, QList<bool>{true});
    QCOMPARE(chiuso.size(), 1);
    QVERIFY(!QFile::exists(file));
    QVERIFY(!s.Istantanea());
  }

  // The snapshot follows every change of the archive, said or not; a run keeps the one
  // it read.
  void IstantaneaDopoUnaModifica() {
    TSessione s(Q(ArchivioDiProva()));
    QVERIFY(s.ApriArchivio(nullptr));
    QVERIFY(Esegui(s, Richiesta("Bari")));
    QVERIFY(s.RisultatiDisponibili());
    const auto letta = s.Ultima()->Archivio;
    QCOMPARE(s.Istantanea(), letta);
    const int prima = letta->Conteggio();

    QSignalSpy cambiato(&s, &TSessione::ArchivioCambiato);
    s.Dati()->DB.Inserisci(Estrazione(2021, 1, 2, 1));
    s.SegnalaArchivioCambiato();
    QCOMPARE(cambiato.size(), 1);
    QCOMPARE(s.Istantanea()->Conteggio(), prima + 1);
    s.Dati()->DB.Inserisci(Estrazione(2021, 1, 5, 2));  // nobody says so
    QCOMPARE(s.Istantanea()->Conteggio(), prima + 2);
    QCOMPARE(s.Ultima()->Archivio->Conteggio(), prima);
  }

  // A run over every wheel: the rows arrive one by one, then the result stands in the
  // session's rows, the first one current.
  void ElaborazioneERighe() {
    TSessione s(Q(ArchivioDiProva()));
    QVERIFY(s.ApriArchivio(nullptr));
    QList<bool> inEsecuzione;
    connect(&s, &TSessione::EsecuzioneIniziata, this, [&] {
      inEsecuzione << s.InEsecuzione();
      QVERIFY(!s.Avvia(Richiesta("Bari")));  // one run at a time
    });
    QSignalSpy scritte(&s, &TSessione::RigaScritta);
    const auto fine = Esegui(s, Richiesta("Tutte"));
    QVERIFY(fine && fine->Errore.empty() && !fine->Rifiutata());
    QCOMPARE(inEsecuzione, QList<bool>{true});
    QVERIFY(!s.InEsecuzione());
    QCOMPARE(scritte.size(), 11);
    QCOMPARE(scritte.last().at(0).toInt(), 11);
    const std::vector<TRigaPrevisione>& righe = s.Ultima()->Risultato.Righe;
    QCOMPARE(s.Righe(), righe);
    QVERIFY(s.RisultatiDisponibili());
    QCOMPARE(s.RigaCorrente(), 1);

    // The title click sorts the rows in the session; a column without a key does nothing.
    QSignalSpy cambiate(&s, &TSessione::RigheCambiate);
    QVERIFY(!s.OrdinaRighe(1));
    QVERIFY(s.OrdinaRighe(3));
    QCOMPARE(cambiate.size(), 1);
    for (size_t i = 1; i < s.Righe().size(); ++i)
      QVERIFY(s.Righe()[i - 1].RitardoAttuale >= s.Righe()[i].RitardoAttuale);
    QCOMPARE(s.RigaCorrente(), 1);
    s.ImpostaRigaCorrente(12);
    QCOMPARE(s.RigaCorrente(), 0);
  }

  // A refused run leaves nothing to show: no rows, no current row, no results, though
  // the last completed run is kept for what was read from it.
  void RifiutoNonLasciaRisultati() {
    TSessione s(Q(ArchivioDiProva()));
    QVERIFY(s.ApriArchivio(nullptr));
    QVERIFY(Esegui(s, Richiesta("Bari", "Nessuna", 2)));
    QVERIFY(s.RisultatiDisponibili());
    const TRisultatoElaborazione primo = s.Ultima()->Risultato;

    const auto fine = Esegui(s, Richiesta("Roma", "Roma", 2));
    QVERIFY(fine && fine->Rifiutata());
    QVERIFY(!fine->Risultato.Avviso.empty());
    QVERIFY(!s.RisultatiDisponibili());
    QVERIFY(Vuote(s.Righe()));
    QCOMPARE(s.RigaCorrente(), 0);
    QCOMPARE(s.Ultima()->Risultato.Righe, primo.Righe);
  }

  // "Interrompi" right after the start: the run ends interrupted, the request stays on
  // the status line until then, and there is nothing to show.
  void Interruzione() {
    TSessione s(Q(ArchivioDiProva()));
    QVERIFY(s.ApriArchivio(nullptr));
    QStringList messaggi;
    connect(&s, &TSessione::MessaggioStato, this, [&](const QString& testo) {
      if (!testo.isEmpty()) messaggi << testo;
    });
    const auto fine = Esegui(s, Richiesta("Tutte", "Tutte", 4), true);
    QVERIFY(fine);
    QCOMPARE(fine->Risultato.Esito, TRisultatoElaborazione::TEsitoComando::Interrotta);
    QVERIFY(s.Ultima()->Interrotta());
    QVERIFY(!s.RisultatiDisponibili());
    QVERIFY(Vuote(s.Righe()));
    QCOMPARE(messaggi, QStringList{QStringLiteral("Interruzione in corso, Attendere prego....")});
    // A new run works as ever.
    QVERIFY(Esegui(s, Richiesta("Bari")));
    QVERIFY(s.RisultatiDisponibili());
  }
};

QTEST_GUILESS_MAIN(TestSessione)
#include "test_sessione.moc"
