// "Le mie giocate" offscreen: the figures of the list and the detail on a hand-made
// archive, the form refusing a fault beside its field, the question before a delete, a
// forecast played from the grid, a new win after a draw is added, the monthly limit, the
// window's size, and a damaged plays file at start-up.
#include <QCheckBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTest>

#include <fstream>

#include "app/finestraprincipale.h"
#include "app/paginaarchivio.h"
#include "app/piattaforma.h"
#include "finestratest.h"
#include "registratore.h"
#include "righeprova.h"
#include "sessione/giocatesessione.h"
#include "supporto.h"
#include "views/giocate.h"
#include "views/nuovagiocata.h"

namespace {

QString Q(const std::string& s) { return QString::fromStdString(s); }

TGiocata Giocata(std::vector<uint8_t> numeri, TRuoteGiocata ruote, int sorte, int64_t centesimi,
                 TData dal, int colpi, std::string nome = {}) {
  TGiocata g;
  g.Numeri = std::move(numeri);
  g.Ruote = ruote;
  g.Poste[sorte - 1] = centesimi;
  g.Dal = dal;
  g.Colpi = colpi;
  g.Nome = std::move(nome);
  return g;
}

// The main window on a hand-made archive, started as the player starts it.
struct TBanco {
  TRegistratore Servizi;
  std::string Cartella;
  TFinestraPrincipale W;
  explicit TBanco(std::vector<TEstrazione> estrazioni)
      : Cartella(CreaArchivio(estrazioni)), W(Q(Cartella)) {
    W.show();
  }
  void Aggiungi(const TGiocata& g) {
    QString errore;
    QVERIFY2(W.Giocate().Aggiungi(g, nullptr, &errore), qPrintable(errore));
  }
  TFRMGiocate& Finestra() {
    Azione(W, "Giocate")->trigger();
    return *Controllo<TFRMGiocate>(W, "FRMGiocate");
  }
  // A draw added as the archive page adds one.
  void NuovaEstrazione(const TEstrazione& e) {
    W.Sessione().Dati()->DB.Inserisci(e);
    emit Controllo<TPaginaArchivio>(W, "PaginaArchivio")->ArchivioModificato();
  }
};

QStringList Riga(const QTableWidget& t, int riga) {
  QStringList celle;
  for (int c = 0; c < t.columnCount(); ++c) celle << (t.item(riga, c) ? t.item(riga, c)->text() : QString());
  return celle;
}

bool Evidenziata(const QTableWidget& t, int riga, int colonna) { return t.item(riga, colonna)->font().bold(); }

}  // namespace

class TestGiocate : public QObject {
  Q_OBJECT

 private slots:
  // 1..5 on Bari with 1 euro on the ambo: the first draw gives all ten ambi (250 euro).
  // 50 on "Tutte" with 1 euro on the estratto: 11.23 / 10 on each of the ten wheels, twice.
  // Chance: 250 x C(88,3) / C(90,5) = 0.6242 and 11.23 x C(89,4) / C(90,5) = 0.6239 a draw.
  void LElencoEIlDettaglioConLeCifreGiuste() {
    TBanco b({Estrazione(2025, 1, 7, 1, {1, 2, 3, 4, 5}), Estrazione(2025, 1, 9, 2, {1, 50, 60, 70, 80}),
              Estrazione(2025, 1, 11, 3, {10, 20, 30, 40, 50})});
    b.Aggiungi(Giocata({1, 2, 3, 4, 5}, 1u << BA, 2, 100, CodificaData(2025, 1, 1), 2, "Cinquina di Bari"));
    b.Aggiungi(Giocata({50}, kRuoteTutte, 1, 100, CodificaData(2025, 1, 8), 5));
    TFRMGiocate& f = b.Finestra();
    const auto& elenco = *Controllo<QTableWidget>(f, "ElencoGiocate");
    QCOMPARE(elenco.rowCount(), 2);
    QCOMPARE(Riga(elenco, 0), (QStringList{"1", "Cinquina di Bari", "1 2 3 4 5", "Bari", "2/2",
                                           "conclusa", "2.00", "250.00", "1.25", "248.00", "1"}));
    QCOMPARE(Riga(elenco, 1), (QStringList{"2", "", "50", "Tutte", "2/5", "in corso", "2.00",
                                           "22.46", "1.25", "20.46", "20"}));
    QCOMPARE(f.Totali(),
             QStringLiteral("Totale di 2 giocate: spesi 4.00 €, vinti 272.46 € lordi (250.66 € netti), "
                            "saldo 268.46 €. Per le stesse poste il caso restituisce in media 2.50 €: "
                            "su 100 € giocati il caso ne restituisce in media 62."));
    for (const char* promessa : {"vincente", "sicur", "garanti"})
      QVERIFY(!f.Totali().contains(QLatin1String(promessa), Qt::CaseInsensitive));

    // The first play draw by draw: its numbers out highlighted, the win beside them.
    QVERIFY(f.Seleziona(1));
    const auto& dettaglio = *Controllo<QTableWidget>(f, "DettaglioGiocata");
    QCOMPARE(dettaglio.rowCount(), 2);
    QCOMPARE(Riga(dettaglio, 0),
             (QStringList{"07/01/2025", "Bari", "1", "2", "3", "4", "5", "Ambo 250.00 €"}));
    QCOMPARE(Riga(dettaglio, 1), (QStringList{"09/01/2025", "Bari", "1", "50", "60", "70", "80", ""}));
    for (int c = 2; c < 7; ++c) QVERIFY(Evidenziata(dettaglio, 0, c));
    QVERIFY(Evidenziata(dettaglio, 1, 2));
    for (int c = 3; c < 7; ++c) QVERIFY(!Evidenziata(dettaglio, 1, c));
    QVERIFY(Controllo<QLabel>(f, "TitoloDettaglio")->text().contains(QStringLiteral("2 di 2")));

    // "Tutte" is ten rows a draw; the Nazionale is not one of them.
    QVERIFY(f.Seleziona(2));
    QCOMPARE(dettaglio.rowCount(), 20);
    for (int r = 0; r < dettaglio.rowCount(); ++r)
      QVERIFY(dettaglio.item(r, 1)->text() != QStringLiteral("Nazionale"));
    QCOMPARE(dettaglio.item(0, 7)->text(), QStringLiteral("Estratto 1.12 €"));
  }

  // Each fault beside its field, the form still open and nothing stored (not even the file);
  // a sound play is stored and selected in the list.
  void IlModuloMostraLErroreAccantoAlCampo() {
    TBanco b({Estrazione(2025, 1, 7, 1)});
    TFRMGiocate& f = b.Finestra();
    TFRMNuovaGiocata* modulo = f.NuovaGiocata();
    QCOMPARE(Controllo<QDateEdit>(*modulo, "Dal")->date(), QDate(2025, 1, 8));  // the next draw
    struct Caso {
      const char* numeri;
      bool bari;
      const char* ambo;
      const char* terno;
      const char* campo;
      const char* errore;
    };
    for (const Caso& c : {
             Caso{"5 5", true, "1", "", "ErroreNumeri", "Il numero 5 è indicato più di una volta."},
             Caso{"5 91", true, "1", "", "ErroreNumeri", "Il numero \"91\" non è un numero del Lotto"},
             Caso{"5 17", false, "1", "", "ErroreRuote", "Manca la ruota"},
             Caso{"5 17", true, "", "1", "ErrorePostaTerno", "Il terno vuole almeno 3 numeri giocati: ce ne sono 2."},
             Caso{"5 17", true, "0", "", "ErrorePostaAmbo", "La posta sull'ambo deve essere maggiore di zero"},
             Caso{"5 17", true, "", "", "ErrorePoste", "Nessuna posta"},
         }) {
      Campo(*modulo, "Numeri")->setText(QString::fromUtf8(c.numeri));
      Controllo<QCheckBox>(*modulo, "RuotaBari")->setChecked(c.bari);
      Campo(*modulo, "PostaAmbo")->setText(QString::fromUtf8(c.ambo));
      Campo(*modulo, "PostaTerno")->setText(QString::fromUtf8(c.terno));
      QTest::mouseClick(Controllo<QPushButton>(*modulo, "PulsanteRegistra"), Qt::LeftButton);
      const QLabel* errore = Controllo<QLabel>(*modulo, c.campo);
      QVERIFY2(errore->isVisible() && errore->text().startsWith(QString::fromUtf8(c.errore)),
               qPrintable(QStringLiteral("%1: %2").arg(QLatin1String(c.campo), errore->text())));
      QVERIFY(modulo->isVisible());
      QVERIFY(b.W.Giocate().Giocate().empty());
      QVERIFY(!QFile::exists(Q(b.Cartella) + QStringLiteral("/GIOCATE.db")));
    }

    Campo(*modulo, "Numeri")->setText(QStringLiteral("5, 17 23"));
    Campo(*modulo, "PostaTerno")->setText(QStringLiteral("0,50"));
    Campo(*modulo, "Nome")->setText(QStringLiteral("Terzina"));
    const QPointer<TFRMNuovaGiocata> aperto(modulo);
    QTest::mouseClick(Controllo<QPushButton>(*modulo, "PulsanteRegistra"), Qt::LeftButton);
    QTRY_VERIFY(!aperto || !aperto->isVisible());
    QCOMPARE(b.W.Giocate().Giocate().size(), size_t{1});
    const TGiocata& g = b.W.Giocate().Giocate()[0];
    QCOMPARE(g.Numeri, (std::vector<uint8_t>{5, 17, 23}));
    QCOMPARE(g.Ruote, TRuoteGiocata(1u << BA));
    QCOMPARE(g.Poste, (std::array<int64_t, 5>{0, 0, 50, 0, 0}));
    QCOMPARE(g.Dal, CodificaData(2025, 1, 8));
    QCOMPARE(g.Nome, std::string("Terzina"));
    QVERIFY(b.Servizi.Messaggi.isEmpty());
  }

  void EliminaChiedeNominandoLaGiocata() {
    TBanco b({Estrazione(2025, 1, 7, 1)});
    b.Aggiungi(Giocata({5, 17}, (1u << BA) | (1u << NZ), 2, 100, CodificaData(2025, 1, 7), 3, "Ambo del nonno"));
    TFRMGiocate& f = b.Finestra();
    b.Servizi.Risposta = kRispostaNo;
    QTest::mouseClick(Controllo<QPushButton>(f, "PulsanteElimina"), Qt::LeftButton);
    QCOMPARE(b.Servizi.Messaggi.size(), 1);
    const TMessaggioRegistrato& domanda = b.Servizi.Messaggi[0];
    QVERIFY2(domanda.Testo.startsWith(QStringLiteral(
                 "Eliminare la giocata 1 \"Ambo del nonno\" (5 17 su Bari Nazionale, dal 07/01/2025 per 3 colpi)?")),
             qPrintable(domanda.Testo));
    QCOMPARE(domanda.Flags & 0x0F, 4);                  // Sì, No
    QVERIFY(domanda.Flags & kPredefinitoSecondo);       // No by default
    QCOMPARE(b.W.Giocate().Giocate().size(), size_t{1});

    b.Servizi.Risposta = kRispostaSi;
    QTest::mouseClick(Controllo<QPushButton>(f, "PulsanteElimina"), Qt::LeftButton);
    QVERIFY(b.W.Giocate().Giocate().empty());
    QCOMPARE(Controllo<QTableWidget>(f, "ElencoGiocate")->rowCount(), 0);
  }

  // The grid's menu on a forecast: the form filled with its numbers, the run's wheels and
  // the day after the run's draw; stored once a stake is given.
  void GiocaQuestaPrevisioneDallaGriglia() {
    TBanco b({Estrazione(2025, 1, 7, 1)});
    TUltimaElaborazione ultima = UltimaProva({RigaProva(2, {BA}, {{60}, {60, 50, 40}}), RigaProva(3, {RM}, {})});
    ultima.Impostazioni.Prima = TSceltaRuota::Una(BA);
    ultima.Impostazioni.Seconda = TSceltaRuota::Una(RM);
    ultima.Impostazioni.Data = CodificaData(2025, 1, 7);
    ultima.Impostazioni.Gioco = 12;
    b.W.Sessione().Adotta(ultima);

    QTableView& griglia = *Vista(b.W);
    emit griglia.customContextMenuRequested(griglia.visualRect(Modello(b.W)->index(0, 1)).center());
    QAction* gioca = Controllo<QAction>(*MenuGruppi(b.W), "GiocaPrevisione");
    QCOMPARE(gioca->text(), QStringLiteral("Gioca questa previsione"));
    MenuGruppi(b.W)->hide();
    gioca->trigger();

    auto* f = Controllo<TFRMGiocate>(b.W, "FRMGiocate");
    QVERIFY(f->isVisible());
    auto* modulo = Controllo<TFRMNuovaGiocata>(*f, "FRMNuovaGiocata");
    QCOMPARE(Campo(*modulo, "Numeri")->text(), QStringLiteral("60 50 40"));
    for (int r = 0; r < kNumeroRuote; ++r)
      QCOMPARE(Controllo<QCheckBox>(*modulo, qPrintable(QStringLiteral("Ruota") + QString::fromUtf8(NomiRuote[r])))
                   ->isChecked(),
               r == BA || r == RM);
    QVERIFY(!Controllo<QCheckBox>(*modulo, "RuotaTutte")->isChecked());
    QCOMPARE(Controllo<QDateEdit>(*modulo, "Dal")->date(), QDate(2025, 1, 8));
    QCOMPARE(Spin(*modulo, "Colpi")->value(), 12);
    Campo(*modulo, "PostaAmbo")->setText(QStringLiteral("1"));
    QTest::mouseClick(Controllo<QPushButton>(*modulo, "PulsanteRegistra"), Qt::LeftButton);
    QCOMPARE(b.W.Giocate().Giocate().size(), size_t{1});
    QCOMPARE(b.W.Giocate().Giocate()[0].Ruote, TRuoteGiocata((1u << BA) | (1u << RM)));

    // An invalid forecast offers nothing to play.
    emit griglia.customContextMenuRequested(griglia.visualRect(Modello(b.W)->index(1, 1)).center());
    QVERIFY(MenuGruppi(b.W)->actions().isEmpty());
  }

  // 1 and 2 on Bari, 1 euro on the estratto: the second draw brings one win, said once on
  // the status line and marked in the list until the archive changes again.
  void UnaNuovaVincitaDettaUnaVoltaESegnata() {
    TBanco b({Estrazione(2025, 1, 7, 1, {1, 2, 3, 4, 5})});
    b.Aggiungi(Giocata({1, 2}, 1u << BA, 1, 100, CodificaData(2025, 1, 1), 4));
    TFRMGiocate& f = b.Finestra();
    const auto& elenco = *Controllo<QTableWidget>(f, "ElencoGiocate");
    QCOMPARE(elenco.item(0, 10)->text(), QStringLiteral("1"));

    QSignalSpy stato(&b.W.Sessione(), &TSessione::MessaggioStato);
    b.NuovaEstrazione(Estrazione(2025, 1, 9, 2, {1, 50, 60, 70, 80}));
    QCOMPARE(stato.count(), 1);
    QCOMPARE(RigaStato(b.W)->text(), QStringLiteral("Una nuova vincita della giocata 1: 5.62 euro lordi."));
    QCOMPARE(elenco.item(0, 10)->text(), QStringLiteral("2 (1 nuova)"));
    QVERIFY(elenco.item(0, 0)->font().bold());
    const auto& dettaglio = *Controllo<QTableWidget>(f, "DettaglioGiocata");
    QCOMPARE(dettaglio.item(1, 7)->text(), QStringLiteral("Estratto 5.62 € (nuova)"));
    QCOMPARE(dettaglio.item(0, 7)->text(), QStringLiteral("Estratto 11.23 €"));

    b.NuovaEstrazione(Estrazione(2025, 1, 11, 3, {81, 82, 83, 84, 85}));
    QCOMPARE(stato.count(), 1);
    QCOMPARE(elenco.item(0, 10)->text(), QStringLiteral("2"));
    QVERIFY(!elenco.item(0, 0)->font().bold());
  }

  // 1 euro on the ambo for 10 colpi is 10 euro in January 2025: over a limit of 5, within 10.
  void IlLimiteMensileSuperato() {
    TBanco b({Estrazione(2025, 1, 7, 1)});
    b.Aggiungi(Giocata({5, 17}, 1u << BA, 2, 100, CodificaData(2025, 1, 20), 10));
    b.Aggiungi(Giocata({5, 17}, 1u << BA, 2, 100, CodificaData(2025, 2, 3), 1));
    TFRMGiocate* f = &b.Finestra();
    QVERIFY(f->AvvisoLimite().isEmpty());
    QLineEdit* limite = Campo(*f, "LimiteMensile");
    limite->setText(QStringLiteral("5"));
    emit limite->editingFinished();
    QCOMPARE(LimiteSpesaMensile(Q(b.Cartella)), qint64{500});
    QCOMPARE(f->AvvisoLimite(),
             QStringLiteral("Hai superato il limite di spesa mensile di 5.00 € che ti sei dato: nel mese "
                            "01/2025 (10.00 €). Se il gioco ti crea problemi chiama il numero verde 800 558822."));
    QVERIFY(Controllo<QLabel>(*f, "AvvisoLimite")->isVisible());

    limite->setText(QStringLiteral("cinque"));
    emit limite->editingFinished();
    QVERIFY(Controllo<QLabel>(*f, "ErroreLimite")->isVisible());
    QCOMPARE(LimiteSpesaMensile(Q(b.Cartella)), qint64{500});

    limite->setText(QStringLiteral("10,00"));
    emit limite->editingFinished();
    QVERIFY(f->AvvisoLimite().isEmpty());
    QVERIFY(!Controllo<QLabel>(*f, "AvvisoLimite")->isVisible());

    // Kept for the next start.
    f->close();
    TBanco altra({Estrazione(2025, 1, 7, 1)});
    QVERIFY(ImpostaLimiteSpesaMensile(Q(altra.Cartella), 250));
    QCOMPARE(Campo(altra.Finestra(), "LimiteMensile")->text(), QStringLiteral("2.50"));
  }

  // Within an 800 x 600 screen with its frame; Escape and "Chiudi" close it.
  void DentroLoSchermoEChiusura() {
    TBanco b({Estrazione(2025, 1, 7, 1)});
    QCOMPARE(QGuiApplication::primaryScreen()->availableGeometry().size(), QSize(800, 600));
    TFRMGiocate& f = b.Finestra();
    QVERIFY(QTest::qWaitForWindowExposed(&f));
    QVERIFY(f.width() + 16 <= 800 && f.height() + 38 <= 600);
    TFRMNuovaGiocata* modulo = f.NuovaGiocata();
    QVERIFY(modulo->sizeHint().width() + 16 <= 800 && modulo->sizeHint().height() + 38 <= 600);
    modulo->reject();
    QTest::keyClick(&f, Qt::Key_Escape);
    QVERIFY(!f.isVisible());
    b.Finestra();
    QVERIFY(f.isVisible());
    QTest::mouseClick(Controllo<QPushButton>(f, "PulsanteChiudi"), Qt::LeftButton);
    QVERIFY(!f.isVisible());
    QCOMPARE(Azione(b.W, "Giocate")->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_L));
  }

  // A damaged plays file is said at start-up; the draws stay open and the file untouched.
  void UnFileDelleGiocateDanneggiato() {
    const std::string cartella = CreaArchivio({Estrazione(2025, 1, 7, 1)});
    const std::string rotto(2048, 'x');
    std::ofstream(cartella + "/GIOCATE.db") << rotto;
    TRegistratore servizi;
    TFinestraPrincipale w(Q(cartella));
    w.show();
    QVERIFY(!w.TerminazioneRichiesta());
    QVERIFY(w.Sessione().ArchivioDisponibile());
    QCOMPARE(servizi.Messaggi.size(), 1);
    QVERIFY2(servizi.Messaggi[0].Testo.startsWith(QStringLiteral("Le giocate non sono state lette.")) &&
                 servizi.Messaggi[0].Testo.contains(QStringLiteral("GIOCATE.db")),
             qPrintable(servizi.Messaggi[0].Testo));
    QFile file(Q(cartella) + QStringLiteral("/GIOCATE.db"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), QByteArray::fromStdString(rotto));
  }
};

int main(int argc, char** argv) {
  const QByteArray piattaforma = qgetenv("QT_QPA_PLATFORM");
  if (piattaforma.isEmpty() || piattaforma == "offscreen") {
    // Offscreen, on the smallest screen the windows must fit.
    const std::string schermo = NuovaCartellaTemporanea() + "/schermo.json";
    std::ofstream(schermo) << R"({"screens": [{"name": "piccolo", "x": 0, "y": 0, "width": 800, )"
                              R"("height": 600, "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})";
    qputenv("QT_QPA_PLATFORM", QByteArray("offscreen:configfile=") + schermo.c_str());
  }
  QApplication app(argc, argv);
  TestGiocate test;
  return QTest::qExec(&test, argc, argv);
}

#include "test_giocate.moc"
