// The "Archivio" page: typing a draw with the proposal and the confirmation, editing,
// deleting, the navigator, transactions left open, the rule for a draw on every way of
// posting, the questions whose Enter must change nothing, the import of a copied table,
// and the main window following the changes. The draw model is checked throughout.
#include <QAbstractItemModelTester>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <fstream>

#include "app/finestraprincipale.h"
#include "app/modelloarchivio.h"
#include "app/paginaarchivio.h"
#include "archive/appunti.h"
#include "archive/guasto.h"
#include "archive/ini.h"
#include "archive/vista.h"
#include "registratore.h"
#include "supporto.h"

namespace {

QString Q(const std::string& s) { return QString::fromStdString(s); }

std::vector<TEstrazione> Archivio(const std::string& cartella) {
  TArchivio a;
  a.Apri(cartella, PasswordArchivio());
  return a.Estrazioni();
}

// A results table: wheel r carries 5r+1 .. 5r+5, separated as asked.
QString Tabella(const QString& separatore = QStringLiteral(" ")) {
  QString testo;
  for (int r = 0; r < kNumeroRuote; ++r) {
    testo += QString::fromLatin1(NomiRuoteMaiuscoli[r]);
    for (int p = 1; p <= 5; ++p) testo += separatore + QString::number(5 * r + p);
    testo += QStringLiteral("\r\n");
  }
  return testo;
}

int Digitato(int k) { return 10 * (k / 5) % 90 + k % 5 + 1; }

// A page on its own, shown and active, on an archive of three draws in December 2007.
struct TBanco {
  explicit TBanco(std::vector<TEstrazione> estrazioni = {Estrazione(2007, 12, 22, 150),
                                                         Estrazione(2007, 12, 27, 152),
                                                         Estrazione(2007, 12, 29, 153)})
      : Cartella(CreaArchivio(estrazioni)), Pagina(Q(Cartella)), Modificato(&Pagina, &TPaginaArchivio::ArchivioModificato) {
    ApriArchivio(Dati, Cartella, PasswordArchivio(), {});
    Pagina.ImpostaArchivio(&Dati);
    Pagina.ImpostaVerificaConnessione([] { return true; });
    Pagina.resize(600, 480);
    Pagina.show();
    QApplication::setActiveWindow(&Pagina);
    Attivo = QTest::qWaitForWindowActive(&Pagina);
  }
  QLineEdit* Editor(const QString& nome) { return Pagina.findChild<QLineEdit*>(nome); }
  QLineEdit* Numero(int k) {
    return Editor(QString::fromLatin1(CodiciRuote[k / 5]) + QString::number(k % 5 + 1));
  }
  QAction* Azione(const char* nome) { return Pagina.findChild<QAction*>(QString::fromLatin1(nome)); }
  // Types into the editor that has the focus and presses Enter.
  void Digita(const QString& testo) {
    QWidget* w = QApplication::focusWidget();
    QTest::keyClicks(w, testo);
    QTest::keyClick(w, Qt::Key_Return);
  }
  // From BA1 to NZ5, wheel r getting 10r+1 .. 10r+5 (Nazionale too) unless told, Enter
  // after each; without `esci` the focus stays on NZ5.
  void DigitaNumeri(const std::function<int(int)>& numero = Digitato, bool esci = true) {
    for (int k = 0; k < 55; ++k) {
      QCOMPARE(QApplication::focusWidget(), Numero(k));
      if (k < 54 || esci)
        Digita(QString::number(numero(k)));
      else
        QTest::keyClicks(Numero(k), QString::number(numero(k)));
    }
  }
  QStringList Testi() const {
    QStringList t;
    for (const auto& m : Servizi.Messaggi) t << m.Testo;
    return t;
  }

  TRegistratore Servizi;
  std::string Cartella;
  TDatiArchivio Dati;
  TPaginaArchivio Pagina;
  QSignalSpy Modificato;
  QAbstractItemModelTester Verifica{Pagina.Modello(),
                                    QAbstractItemModelTester::FailureReportingMode::QtTest};
  bool Attivo = false;
};

// The commands of the page that are enabled, by name.
QString Abilitati(TBanco& b) {
  QStringList nomi;
  for (const char* n : {"NavInizio", "NavPrec", "NavSucc", "NavFine", "NavNuovo", "NavElimina",
                        "NavModifica", "NavConferma", "NavAnnulla", "NavRicarica", "CopiaIncolla"})
    if (b.Azione(n)->isEnabled()) nomi << QString::fromLatin1(n).remove(QStringLiteral("Nav"));
  if (b.Pagina.findChild<QPushButton*>(QStringLiteral("PulsanteAggiorna"))->isEnabled())
    nomi << QStringLiteral("Aggiorna");
  return nomi.join(QLatin1Char(' '));
}

}  // namespace

class TestPaginaArchivio : public QObject {
  Q_OBJECT

 private slots:
  void NuovoProponeDataEConcorso() {
    TBanco b;
    QVERIFY(b.Attivo);
    QCOMPARE(b.Editor("EditData")->text(), QStringLiteral("29/12/2007"));
    QVERIFY(b.Editor("BA1")->isReadOnly());

    b.Pagina.Nuovo();
    QCOMPARE(b.Dati.TBArchivio.Stato(), TStatoVista::Inserimento);
    QVERIFY(b.Dati.DB.InTransazione());
    QCOMPARE(b.Editor("EditData")->text(), QStringLiteral("01/01/2008"));
    QCOMPARE(b.Editor("EditConcorso")->text(), QStringLiteral("1"));
    QCOMPARE(b.Editor("BA1")->text(), QString());
    QCOMPARE(QApplication::focusWidget(), b.Editor("BA1"));
    QVERIFY(!b.Editor("BA1")->isReadOnly());
    QVERIFY(b.Azione("NavConferma")->isEnabled());
    QVERIFY(b.Azione("NavAnnulla")->isEnabled());
    QVERIFY(!b.Azione("NavModifica")->isEnabled());
    QVERIFY(!b.Azione("NavSucc")->isEnabled());
    QVERIFY(b.Azione("NavPrec")->isEnabled());

    // Enter moves from editor to editor, from the contest to the date too.
    b.Editor("EditConcorso")->setFocus();
    QTest::keyClick(b.Editor("EditConcorso"), Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), b.Editor("EditData"));
    QVERIFY(b.Servizi.Messaggi.isEmpty());
  }

  // Nuovo, 55 numbers, Enter on NZ5: the confirmation decides.
  void DigitareUnEstrazioneEConfermare_data() {
    QTest::addColumn<int>("risposta");
    QTest::newRow("Sì") << kRispostaSi;
    QTest::newRow("No") << kRispostaNo;
    QTest::newRow("Annulla") << kRispostaAnnulla;
  }
  void DigitareUnEstrazioneEConfermare() {
    QFETCH(int, risposta);
    TBanco b;
    QVERIFY(b.Attivo);
    const std::vector<TEstrazione> prima = b.Dati.DB.Estrazioni();
    b.Pagina.Nuovo();
    b.Servizi.Risposta = risposta;
    b.DigitaNumeri();

    QCOMPARE(b.Servizi.Messaggi.size(), 1);
    QCOMPARE(b.Servizi.Messaggi[0].Testo, QStringLiteral("Confermi i dati inseriti ?"));
    QCOMPARE(b.Servizi.Messaggi[0].Titolo, QStringLiteral("Attenzione !!"));
    QCOMPARE(b.Servizi.Messaggi[0].Flags, 8227);
    QCOMPARE(b.Servizi.Suoni, QList<int>{64});
    QCOMPARE(QApplication::focusWidget(), b.Editor("BA1"));
    QCOMPARE(b.Dati.TBArchivio.Stato(), TStatoVista::Consultazione);
    QVERIFY(!b.Dati.DB.InTransazione());
    const std::vector<TEstrazione> dopo = Archivio(b.Cartella);
    QCOMPARE(dopo, b.Dati.DB.Estrazioni());
    if (risposta == kRispostaSi) {
      QCOMPARE(dopo.size(), prima.size() + 1);
      const TEstrazione& nuova = dopo.back();
      QCOMPARE(DataInTesto(nuova.ESTRAZ), std::string("01/01/2008"));
      QCOMPARE(nuova.CONCORSO, int16_t(1));
      for (int k = 0; k < 55; ++k) QCOMPARE(nuova.Numeri[k], int16_t(Digitato(k)));
      QCOMPARE(b.Editor("EditData")->text(), QStringLiteral("01/01/2008"));
      QVERIFY(b.Modificato.count() >= 1);
      QVERIFY(b.Editor("BA1")->isReadOnly());
    } else {
      QCOMPARE(dopo, prima);
      QCOMPARE(b.Editor("EditData")->text(), QStringLiteral("29/12/2007"));
    }
  }

  // A number box keeps what is typed, on every wheel: nothing is dropped silently. A key
  // it cannot take beeps; a zero shows as the empty box it means.
  void LeCaselleTengonoQuelloCheSiScrive_data() {
    QTest::addColumn<QString>("tasti");
    QTest::addColumn<QString>("mostrato");
    QTest::addColumn<int>("suoni");
    QTest::newRow("91") << "91" << "91" << 0;
    QTest::newRow("100") << "100" << "100" << 0;
    QTest::newRow("1000") << "1000" << "100" << 1;
    QTest::newRow("0 lasciato") << "0" << "" << 0;
    QTest::newRow("00") << "00" << "" << 0;
    QTest::newRow("lettere") << "x7-" << "7" << 2;
    QTest::newRow("05") << "05" << "05" << 0;
    QTest::newRow("90") << "90" << "90" << 0;
  }
  void LeCaselleTengonoQuelloCheSiScrive() {
    QFETCH(QString, tasti);
    QFETCH(QString, mostrato);
    QFETCH(int, suoni);
    TBanco b;
    QVERIFY(b.Attivo);
    b.Pagina.Nuovo();
    for (const char* nome : {"BA1", "NZ1"}) {
      b.Servizi.Azzera();
      b.Editor(nome)->setFocus();
      b.Digita(tasti);
      QCOMPARE(b.Editor(nome)->text(), mostrato);
      QCOMPARE(b.Servizi.Suoni, QList<int>(suoni, kBeepPredefinito));
      QVERIFY(QApplication::focusWidget() != b.Editor(nome));
    }
    QVERIFY(b.Servizi.Messaggi.isEmpty());
    QCOMPARE(b.Dati.TBArchivio.Stato(), TStatoVista::Inserimento);
  }

  // A number out of range is refused at posting in the rule's words, as in a copied
  // table, and stays in its box with the focus for correction.
  void UnNumeroFuoriIntervalloVieneRifiutato_data() {
    QTest::addColumn<int>("posizione");
    QTest::addColumn<int>("numero");
    QTest::addColumn<QString>("frase");
    QTest::newRow("BA1 91") << 0 << 91 << "Ruota di BARI: il numero 91 non è compreso tra 1 e 90.";
    QTest::newRow("RM3 100") << 37 << 100 << "Ruota di ROMA: il numero 100 non è compreso tra 1 e 90.";
    QTest::newRow("NZ2 91") << 51 << 91 << "Ruota di NAZIONALE: il numero 91 non è compreso tra 1 e 90.";
  }
  void UnNumeroFuoriIntervalloVieneRifiutato() {
    QFETCH(int, posizione);
    QFETCH(int, numero);
    QFETCH(QString, frase);
    TBanco b;
    QVERIFY(b.Attivo);
    b.Pagina.Nuovo();
    b.Servizi.Risposta = kRispostaSi;
    b.DigitaNumeri([&](int k) { return k == posizione ? numero : Digitato(k); });
    QCOMPARE(b.Testi().constLast(), frase);
    QCOMPARE(b.Servizi.Messaggi.constLast().Flags, 8240);
    QCOMPARE(QApplication::focusWidget(), b.Numero(posizione));
    QCOMPARE(b.Numero(posizione)->text(), QString::number(numero));
    QCOMPARE(b.Dati.TBArchivio.Stato(), TStatoVista::Inserimento);
    QCOMPARE(Archivio(b.Cartella).size(), size_t(3));
  }

  // A zero typed over a stored number empties the box for good: the stored number does
  // not come back, and the refusal speaks of the empty box, as for a box cleared.
  void ZeroEVuotoSonoLaStessaCosa_data() {
    QTest::addColumn<QString>("tasti");
    QTest::newRow("0") << "0";
    QTest::newRow("00") << "00";
    QTest::newRow("cancellato") << "";
  }
  void ZeroEVuotoSonoLaStessaCosa() {
    QFETCH(QString, tasti);
    TBanco b;
    QVERIFY(b.Attivo);
    b.Azione("NavModifica")->trigger();
    QCOMPARE(QApplication::focusWidget(), b.Editor("BA1"));
    QVERIFY(!b.Editor("BA1")->text().isEmpty());
    QTest::keyClick(b.Editor("BA1"), Qt::Key_Delete);
    b.Digita(tasti);
    QCOMPARE(b.Editor("BA1")->text(), QString());
    b.Servizi.Risposta = kRispostaSi;
    b.Azione("NavConferma")->trigger();
    QCOMPARE(b.Testi(), QStringList{QStringLiteral(
                            "Il campo BA1 non può restare vuoto: sono ammessi i valori da 1 a 90.")});
    QCOMPARE(QApplication::focusWidget(), b.Editor("BA1"));
    QCOMPARE(b.Editor("BA1")->text(), QString());
    QCOMPARE(b.Dati.TBArchivio.Stato(), TStatoVista::Modifica);
  }

  void UnaDataSbagliataVieneRifiutata() {
    TBanco b;
    QVERIFY(b.Attivo);
    b.Pagina.Nuovo();
    b.Editor("EditData")->setFocus();
    b.Editor("EditData")->clear();
    b.Digita(QStringLiteral("31/02/2008"));
    b.DigitaNumeri(Digitato, false);
    b.Azione("NavConferma")->trigger();
    QCOMPARE(b.Testi(), QStringList{QStringLiteral(
                            "La data \"31/02/2008\" non è valida: scriverla nella forma gg/mm/aaaa.")});
    QCOMPARE(b.Servizi.Messaggi[0].Flags, 8240);
    QCOMPARE(QApplication::focusWidget(), b.Editor("EditData"));
    QCOMPARE(b.Editor("EditData")->text(), QStringLiteral("31/02/2008"));
    QCOMPARE(b.Dati.TBArchivio.Stato(), TStatoVista::Inserimento);
    QCOMPARE(b.Dati.DB.Estrazioni().size(), size_t(3));
  }

  void ModificaEConferma() {
    TBanco b;
    QVERIFY(b.Attivo);
    b.Azione("NavPrec")->trigger();
    QCOMPARE(b.Editor("EditData")->text(), QStringLiteral("27/12/2007"));
    b.Azione("NavModifica")->trigger();
    QCOMPARE(b.Dati.TBArchivio.Stato(), TStatoVista::Modifica);
    QVERIFY(!b.Dati.DB.InTransazione());  // editing starts no transaction
    QCOMPARE(QApplication::focusWidget(), b.Editor("BA1"));
    b.Digita(QStringLiteral("88"));
    b.Editor("NZ5")->setFocus(Qt::TabFocusReason);
    b.Servizi.Risposta = kRispostaSi;
    b.Digita(QStringLiteral("77"));
    QCOMPARE(b.Testi(), QStringList{QStringLiteral("Confermi le modifiche ?")});
    QCOMPARE(b.Servizi.Messaggi[0].Flags, kMessaggioConferma | kPredefinitoSecondo);
    const std::vector<TEstrazione> dopo = Archivio(b.Cartella);
    QCOMPARE(dopo.size(), size_t(3));
    QCOMPARE(dopo[1].Numero(BA, 1), int16_t(88));
    QCOMPARE(dopo[1].Numero(NZ, 5), int16_t(77));
    QCOMPARE(dopo[1].Numero(BA, 2), int16_t(2));
  }

  void Elimina_data() {
    QTest::addColumn<int>("risposta");
    QTest::newRow("Sì") << kRispostaSi;
    QTest::newRow("No") << kRispostaNo;
    QTest::newRow("Annulla") << kRispostaAnnulla;
  }
  void Elimina() {
    QFETCH(int, risposta);
    TBanco b;
    b.Servizi.Risposta = risposta;
    b.Azione("NavElimina")->trigger();
    QCOMPARE(b.Testi(), QStringList{QStringLiteral(" Confermi la cancellazione del record ?\r\r"
                                                   "Estrazione n. 153 del 29/12/2007")});
    QCOMPARE(b.Servizi.Messaggi[0].Flags, kMessaggioConferma | kPredefinitoSecondo);
    QVERIFY(b.Servizi.Suoni.isEmpty());
    const std::vector<TEstrazione> dopo = Archivio(b.Cartella);
    if (risposta == kRispostaSi) {
      QCOMPARE(dopo.size(), size_t(2));
      QCOMPARE(b.Editor("EditData")->text(), QStringLiteral("27/12/2007"));
      QCOMPARE(b.Modificato.count(), 1);
    } else {
      QCOMPARE(dopo.size(), size_t(3));
      QCOMPARE(b.Modificato.count(), 0);
    }
  }

  void Navigatore() {
    TBanco b;
    QCOMPARE(Abilitati(b), QStringLiteral("Inizio Prec Nuovo Elimina Modifica Ricarica CopiaIncolla Aggiorna"));
    b.Azione("NavInizio")->trigger();
    QCOMPARE(b.Editor("EditData")->text(), QStringLiteral("22/12/2007"));
    QCOMPARE(Abilitati(b), QStringLiteral("Succ Fine Nuovo Elimina Modifica Ricarica CopiaIncolla Aggiorna"));
    b.Azione("NavSucc")->trigger();
    QCOMPARE(Abilitati(b),
             QStringLiteral("Inizio Prec Succ Fine Nuovo Elimina Modifica Ricarica CopiaIncolla Aggiorna"));
    b.Azione("NavModifica")->trigger();
    QCOMPARE(Abilitati(b), QStringLiteral(
                              "Inizio Prec Succ Fine Nuovo Elimina Conferma Annulla Ricarica CopiaIncolla Aggiorna"));
    b.Azione("NavAnnulla")->trigger();
    b.Pagina.ImpostaEsecuzione(true);
    QCOMPARE(Abilitati(b), QString());
    b.Pagina.Nuovo();  // a run works: nothing changes
    QCOMPARE(b.Dati.TBArchivio.Stato(), TStatoVista::Consultazione);
    b.Pagina.ImpostaEsecuzione(false);
    b.Pagina.ImpostaArchivio(nullptr);
    QCOMPARE(Abilitati(b), QString());
    QCOMPARE(b.Editor("EditData")->text(), QString());

    TBanco vuoto(std::vector<TEstrazione>{});
    QCOMPARE(Abilitati(vuoto), QStringLiteral("Nuovo Ricarica CopiaIncolla Aggiorna"));
    vuoto.Pagina.Nuovo();
    QCOMPARE(vuoto.Editor("EditData")->text(), QStringLiteral("06/01/1900"));
    QCOMPARE(vuoto.Editor("EditConcorso")->text(), QStringLiteral("1"));
  }

  // "Conferma" posts without ending the transaction: the program never ends with those
  // draws neither saved nor knowingly discarded.
  void UnaTransazioneApertaAllaChiusura_data() {
    QTest::addColumn<int>("risposta");
    QTest::newRow("Sì") << kRispostaSi;
    QTest::newRow("No") << kRispostaNo;
    QTest::newRow("Annulla") << kRispostaAnnulla;
  }
  void UnaTransazioneApertaAllaChiusura() {
    QFETCH(int, risposta);
    TBanco b;
    QVERIFY(b.Attivo);
    b.Pagina.Nuovo();
    b.DigitaNumeri(Digitato, false);
    b.Azione("NavConferma")->trigger();
    QCOMPARE(b.Dati.DB.Estrazioni().size(), size_t(4));
    QVERIFY(b.Dati.DB.InTransazione());
    QVERIFY(b.Servizi.Messaggi.isEmpty());

    b.Servizi.Risposta = risposta;
    const bool chiusura = b.Pagina.ChiusuraConsentita();
    QCOMPARE(b.Servizi.Messaggi.size(), 1);
    QCOMPARE(b.Servizi.Messaggi[0].Flags, kMessaggioConferma | kPredefinitoTerzo);
    QCOMPARE(chiusura, risposta != kRispostaAnnulla);
    QCOMPARE(b.Dati.DB.InTransazione(), risposta == kRispostaAnnulla);
    if (risposta == kRispostaAnnulla) return;
    b.Dati.DB.Chiudi();
    QCOMPARE(Archivio(b.Cartella).size(), size_t(risposta == kRispostaSi ? 4 : 3));
  }

  void NienteDaSalvareNienteDomande() {
    TBanco b;
    b.Pagina.Nuovo();  // an empty new draw and its transaction
    QVERIFY(b.Pagina.ChiusuraConsentita());
    QVERIFY(b.Servizi.Messaggi.isEmpty());
    QVERIFY(!b.Dati.DB.InTransazione());
    QCOMPARE(b.Dati.TBArchivio.Stato(), TStatoVista::Consultazione);
  }

  // --- Only whole, valid draws are posted ----------------------------------------------

  // "Nuovo" while a draw is half typed asks the confirmation instead of posting it: Yes
  // meets the rule and stays, No drops it for a new one, Cancel goes back to typing.
  void NuovoDuranteLaDigitazione_data() {
    QTest::addColumn<int>("risposta");
    QTest::newRow("Sì") << kRispostaSi;
    QTest::newRow("No") << kRispostaNo;
    QTest::newRow("Annulla") << kRispostaAnnulla;
  }
  void NuovoDuranteLaDigitazione() {
    QFETCH(int, risposta);
    TBanco b;
    QVERIFY(b.Attivo);
    b.Pagina.Nuovo();
    b.Digita(QStringLiteral("12"));
    b.Digita(QStringLiteral("34"));
    b.Servizi.Risposta = risposta;
    b.Azione("NavNuovo")->trigger();
    QStringList attesi{QStringLiteral("Confermi i dati inseriti ?")};
    if (risposta == kRispostaSi) attesi << QStringLiteral("Ruota di BARI: mancano 3 numeri dei cinque.");
    QCOMPARE(b.Testi(), attesi);
    QCOMPARE(b.Servizi.Messaggi[0].Flags, 8227);
    QCOMPARE(b.Dati.DB.Estrazioni().size(), size_t(3));
    QCOMPARE(b.Dati.TBArchivio.Stato(), TStatoVista::Inserimento);
    const bool ancoraLi = risposta != kRispostaNo;
    QCOMPARE(b.Editor("BA1")->text(), ancoraLi ? QStringLiteral("12") : QString());
    QCOMPARE(b.Editor("BA2")->text(), ancoraLi ? QStringLiteral("34") : QString());
    if (risposta == kRispostaSi) QCOMPARE(QApplication::focusWidget(), b.Editor("BA3"));
    b.Dati.DB.Chiudi();
    QCOMPARE(Archivio(b.Cartella).size(), size_t(3));
  }

  // "Nuovo" then "Conferma" with every box empty posts nothing and says why.
  void ConfermaSuCaselleVuote() {
    TBanco b;
    QVERIFY(b.Attivo);
    b.Pagina.Nuovo();
    b.Azione("NavConferma")->trigger();
    QCOMPARE(b.Testi(), QStringList{QStringLiteral("Ruota di BARI: mancano i cinque numeri.")});
    QCOMPARE(b.Servizi.Messaggi[0].Flags, 8240);
    QCOMPARE(b.Dati.TBArchivio.Stato(), TStatoVista::Inserimento);
    QCOMPARE(QApplication::focusWidget(), b.Editor("BA1"));
    QCOMPARE(b.Dati.DB.Estrazioni().size(), size_t(3));
    QCOMPARE(b.Modificato.count(), 0);
    // Leaving the draw asks nothing: there is nothing to keep.
    b.Servizi.Azzera();
    QVERIFY(b.Pagina.ChiusuraConsentita());
    QVERIFY(b.Servizi.Messaggi.isEmpty());
    QCOMPARE(Archivio(b.Cartella).size(), size_t(3));
  }

  // A repeated number is refused by every way of posting, with the wheel named; the draw
  // stays in the editors with the focus on the repeated number.
  void UnNumeroRipetutoVieneRifiutato_data() {
    QTest::addColumn<QString>("via");
    QTest::newRow("ultimo numero") << "ultimo numero";
    QTest::newRow("Conferma") << "Conferma";
    QTest::newRow("Nuovo") << "Nuovo";
    QTest::newRow("uscita") << "uscita";
  }
  void UnNumeroRipetutoVieneRifiutato() {
    QFETCH(QString, via);
    TBanco b;
    QVERIFY(b.Attivo);
    b.Pagina.Nuovo();
    b.Servizi.Risposta = kRispostaSi;
    b.DigitaNumeri([](int k) { return k == 0 || k == 1 ? 81 : Digitato(k); },
                   via == QLatin1String("ultimo numero"));
    if (via == QLatin1String("Conferma")) b.Azione("NavConferma")->trigger();
    if (via == QLatin1String("Nuovo")) b.Azione("NavNuovo")->trigger();
    if (via == QLatin1String("uscita")) QVERIFY(!b.Pagina.ChiusuraConsentita());
    QCOMPARE(b.Testi().constLast(), QStringLiteral("Ruota di BARI: il numero 81 è ripetuto."));
    QCOMPARE(QApplication::focusWidget(), b.Editor("BA2"));
    QCOMPARE(b.Dati.TBArchivio.Stato(), TStatoVista::Inserimento);
    QCOMPARE(b.Editor("BA2")->text(), QStringLiteral("81"));
    QCOMPARE(b.Editor("NZ5")->text(), QString::number(Digitato(54)));
    QCOMPARE(b.Dati.DB.Estrazioni().size(), size_t(3));
    // Corrected, the same draw is posted.
    b.Servizi.Azzera();
    b.Editor("BA2")->clear();
    b.Digita(QStringLiteral("2"));
    b.Azione("NavConferma")->trigger();
    QVERIFY(b.Servizi.Messaggi.isEmpty());
    QCOMPARE(b.Dati.DB.Estrazioni().size(), size_t(4));
    QCOMPARE(b.Dati.DB.Estrazioni().back().Numero(BA, 2), int16_t(2));
  }

  // The real message boxes: a stray Enter at the delete question or at the exit question
  // changes nothing.
  void InvioNonCambiaNulla() {
    TBanco b;
    QVERIFY(b.Attivo);
    InstallaServizi(nullptr);  // the real boxes, answered by the keyboard
    auto invio = [] {
      QTimer::singleShot(0, [] {
        QWidget* box = QApplication::activeModalWidget();
        QVERIFY(qobject_cast<QMessageBox*>(box));
        QTest::keyClick(box, Qt::Key_Return);
      });
    };
    invio();
    b.Azione("NavElimina")->trigger();
    QCOMPARE(b.Dati.DB.Estrazioni().size(), size_t(3));
    QApplication::setActiveWindow(&b.Pagina);
    QVERIFY(QTest::qWaitForWindowActive(&b.Pagina));

    b.Pagina.Nuovo();
    b.DigitaNumeri(Digitato, false);
    invio();
    QVERIFY(!b.Pagina.ChiusuraConsentita());
    QCOMPARE(b.Dati.TBArchivio.Stato(), TStatoVista::Inserimento);
    QVERIFY(b.Dati.DB.InTransazione());
    QCOMPARE(b.Editor("NZ5")->text(), QString::number(Digitato(54)));
    QCOMPARE(Archivio(b.Cartella).size(), size_t(3));

    // Enter at "Confermi le modifiche ?" leaves a stored draw as it was.
    QVERIFY(b.Pagina.Modello()->InInserimento());
    b.Azione("NavAnnulla")->trigger();
    QApplication::setActiveWindow(&b.Pagina);
    QVERIFY(QTest::qWaitForWindowActive(&b.Pagina));
    b.Azione("NavModifica")->trigger();
    const int16_t primo = Archivio(b.Cartella).back().Numero(BA, 1);
    b.Digita(QString::number(primo == 88 ? 87 : 88));
    b.Editor("NZ5")->setFocus(Qt::TabFocusReason);
    invio();
    QTest::keyClick(b.Editor("NZ5"), Qt::Key_Return);
    QCOMPARE(b.Dati.TBArchivio.Stato(), TStatoVista::Consultazione);
    QCOMPARE(Archivio(b.Cartella).back().Numero(BA, 1), primo);
    InstallaServizi(&b.Servizi);
  }

  // A typed draw waiting in the editors is not lost when the updater takes over.
  void IlPulsanteDellAggiornamento() {
    TBanco b;
    QSignalSpy richiesto(&b.Pagina, &TPaginaArchivio::AggiornamentoRichiesto);
    auto* pulsante = b.Pagina.findChild<QPushButton*>(QStringLiteral("PulsanteAggiorna"));
    QTest::mouseClick(pulsante, Qt::LeftButton);
    QCOMPARE(richiesto.count(), 1);
    QVERIFY(b.Servizi.Messaggi.isEmpty());

    b.Pagina.Nuovo();
    b.DigitaNumeri(Digitato, false);
    // (Clicked from the keyboard's point of view: leaving NZ5 would ask its own question.)
    b.Servizi.Risposta = kRispostaAnnulla;
    b.Pagina.ChiediAggiornamento();
    QCOMPARE(richiesto.count(), 1);
    QCOMPARE(b.Dati.TBArchivio.Stato(), TStatoVista::Inserimento);
    b.Servizi.Risposta = kRispostaSi;
    b.Pagina.ChiediAggiornamento();
    QCOMPARE(richiesto.count(), 2);
    QCOMPARE(Archivio(b.Cartella).size(), size_t(4));
  }

  // A full disk while a draw is confirmed: a clear message, the draw still shown and held,
  // nothing stored before lost; once the disk has room it is saved.
  void UnDiscoPienoNonPerdeLEstrazione() {
    TBanco b;
    QVERIFY(b.Attivo);
    TGuastoDisco guasto;
    b.Dati.DB.Chiudi();  // reopened on the failing file layer
    ApriArchivio(b.Dati, b.Cartella, PasswordArchivio(), {});
    b.Pagina.ImpostaArchivio(&b.Dati);
    b.Pagina.Nuovo();
    guasto.Attiva(true);
    b.Servizi.Risposta = kRispostaSi;
    b.DigitaNumeri();
    QCOMPARE(b.Servizi.Messaggi.size(), 2);
    QVERIFY2(b.Servizi.Messaggi[1].Testo.contains(QStringLiteral("il disco è pieno")),
             qPrintable(b.Servizi.Messaggi[1].Testo));
    QCOMPARE(b.Editor("EditData")->text(), QStringLiteral("01/01/2008"));
    QCOMPARE(b.Editor("NZ5")->text(), QString::number(Digitato(54)));
    QCOMPARE(Archivio(b.Cartella).size(), size_t(3));

    guasto.Attiva(false);
    QVERIFY(b.Pagina.ChiusuraConsentita());  // answered Yes: saved now
    b.Dati.DB.Chiudi();
    const std::vector<TEstrazione> dopo = Archivio(b.Cartella);
    QCOMPARE(dopo.size(), size_t(4));
    QCOMPARE(dopo.back().Numero(NZ, 5), int16_t(Digitato(54)));
  }

  // --- "Copia e Incolla Estrazione" ------------------------------------------------------

  void CopiaEIncollaPrimaDellaCopia() {
    TBanco b;
    b.Pagina.ImpostaVerificaConnessione([] { return false; });
    b.Azione("CopiaIncolla")->trigger();
    QCOMPARE(b.Testi(), QStringList{QStringLiteral(
                            "Il Computer non è collegato ad Internet !!\r\rEffettuare la "
                            "connessione e riprovare !!")});
    QCOMPARE(b.Servizi.Suoni, QList<int>{0});
    QVERIFY(!b.Pagina.AttesaAppunti());

    b.Servizi.Azzera();
    b.Pagina.ImpostaVerificaConnessione([] { return true; });
    const QString ini = Q(b.Cartella) + QStringLiteral("/Indirizzo.ini");
    // The player's file goes first, even when it holds no usable address.
    for (const QByteArray& contenuto : {QByteArray("[IndirizzoPagina]\n"), QByteArray("[IndirizzoPagina]\nIndirizzo=\n"),
                                        QByteArray("[IndirizzoPagina]\nIndirizzo=/bin/sh\n")}) {
      {
        QFile f(ini);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(contenuto);
      }
      b.Servizi.Azzera();
      b.Azione("CopiaIncolla")->trigger();
      QCOMPARE(b.Testi(), QStringList{QStringLiteral(
                              "L'indirizzo Internet contenuto nel file aggiornamento non sembra "
                              "essere valido\r\rAggiornamento non effettuabile !!")});
      QVERIFY(b.Servizi.Documenti.isEmpty());
      QVERIFY(!b.Pagina.AttesaAppunti());
    }

    // The address as written, comma and all, goes to the browser.
    std::ofstream(ini.toStdString()) << "[IndirizzoPagina]\r\nIndirizzo=https://www.example.org/lotto?ruote=BA,CA\r\n";
    QGuiApplication::clipboard()->setText(QStringLiteral("testo copiato prima"));
    b.Servizi.Azzera();
    b.Azione("CopiaIncolla")->trigger();
    QVERIFY(b.Servizi.Messaggi.isEmpty());
    QCOMPARE(b.Servizi.Documenti.size(), 1);
    QCOMPARE(b.Servizi.Documenti[0].toString(), QStringLiteral("https://www.example.org/lotto?ruote=BA,CA"));
    QVERIFY(b.Pagina.AttesaAppunti());
    QVERIFY(b.Pagina.findChild<QLabel*>(QStringLiteral("StatoArchivio"))->text().startsWith(
        QStringLiteral("In attesa della tabella")));
    QVERIFY(QGuiApplication::clipboard()->text().isEmpty());
  }

  // A new folder has no "Indirizzo.ini": the one shipped with the program gives the page.
  void CopiaEIncollaConLIndirizzoIncluso() {
    TBanco b;
    b.Pagina.ImpostaVerificaConnessione([] { return true; });
    QVERIFY(!QFile::exists(Q(b.Cartella) + QStringLiteral("/Indirizzo.ini")));
    b.Azione("CopiaIncolla")->trigger();
    QVERIFY(b.Servizi.Messaggi.isEmpty());
    const std::string incluso =
        TFileIni(QUINTARIA_CARTELLA_SORGENTI "/Indirizzo.ini").LeggiTesto("IndirizzoPagina", "Indirizzo");
    QVERIFY(QString::fromStdString(incluso).startsWith(QStringLiteral("https://")));
    QCOMPARE(b.Servizi.Documenti, QList<QUrl>{QUrl(QString::fromStdString(incluso))});
    QVERIFY(b.Pagina.AttesaAppunti());
  }

  void LaTabellaCopiataDiventaUnaEstrazione_data() {
    QTest::addColumn<int>("risposta");
    QTest::newRow("Sì") << kRispostaSi;
    QTest::newRow("Annulla") << kRispostaAnnulla;
  }
  void LaTabellaCopiataDiventaUnaEstrazione() {
    QFETCH(int, risposta);
    TBanco b;
    std::ofstream(b.Cartella + "/Indirizzo.ini") << "[IndirizzoPagina]\nIndirizzo=https://www.example.org/\n";
    b.Azione("CopiaIncolla")->trigger();
    b.Servizi.Risposta = risposta;
    // The watcher hands the copied text over; a single line is cut at the wheel names.
    QGuiApplication::clipboard()->setText(Tabella().replace(QStringLiteral("\r\n"), QStringLiteral(" ")));
    QCOMPARE(b.Testi(), QStringList{QStringLiteral("Confermi i dati inseriti ?")});
    QCOMPARE(b.Servizi.Suoni, QList<int>{64});
    QVERIFY(!b.Pagina.AttesaAppunti());
    QVERIFY(QGuiApplication::clipboard()->text().isEmpty());
    QVERIFY(!b.Dati.DB.InTransazione());
    const std::vector<TEstrazione> dopo = Archivio(b.Cartella);
    QCOMPARE(dopo.size(), size_t(risposta == kRispostaSi ? 4 : 3));
    if (risposta == kRispostaSi) {
      QCOMPARE(DataInTesto(dopo.back().ESTRAZ), std::string("01/01/2008"));
      for (int k = 0; k < 55; ++k) QCOMPARE(dopo.back().Numeri[k], int16_t(k + 1));
    }
    // Armed no more: another copy is left alone.
    b.Servizi.Azzera();
    QGuiApplication::clipboard()->setText(Tabella());
    QVERIFY(b.Servizi.Messaggi.isEmpty());
  }

  // A refused selection says why on a line of its own, and adds nothing.
  void UnaSelezioneNonValidaNonAggiungeNulla_data() {
    QTest::addColumn<QString>("testo");
    QTest::addColumn<QString>("motivo");
    QString nomi = Tabella();
    for (const char* nome : NomiRuoteMaiuscoli) {
      const QString n = QString::fromLatin1(nome);
      nomi.replace(n, n.left(1) + n.mid(1).toLower());
    }
    QTest::newRow("Bari") << nomi << "non trovo i nomi delle ruote in maiuscolo, come BARI";
    QTest::newRow("12 righe") << QStringLiteral("Estrazione del 05/01/2008\r\n") + Tabella()
                              << "le righe sono 12, ne servono 11";
  }
  void UnaSelezioneNonValidaNonAggiungeNulla() {
    QFETCH(QString, testo);
    QFETCH(QString, motivo);
    TBanco b;
    std::ofstream(b.Cartella + "/Indirizzo.ini") << "[IndirizzoPagina]\nIndirizzo=https://www.example.org/\n";
    b.Azione("CopiaIncolla")->trigger();
    b.Pagina.TestoCopiato(testo);
    QCOMPARE(b.Testi(), QStringList{QStringLiteral(
                            "La selezione dei dati effettuata non sembra essere valida, ripetere "
                            "l'operazione di copia\r%1\r\rAggiornamento non effettuabile !!").arg(motivo)});
    QCOMPARE(b.Servizi.Messaggi[0].Flags, 8240);
    QCOMPARE(b.Dati.TBArchivio.Stato(), TStatoVista::Consultazione);
    // The next copy is not retried.
    b.Pagina.TestoCopiato(Tabella());
    QCOMPARE(b.Servizi.Messaggi.size(), 1);
    QCOMPARE(Archivio(b.Cartella).size(), size_t(3));
    QCOMPARE(b.Modificato.count(), 0);
  }

  // The same table copied twice: the player is asked, with the draw it repeats named,
  // before it becomes a second draw; Enter answers No.
  void LaStessaTabellaDueVolte_data() {
    QTest::addColumn<int>("risposta");
    QTest::newRow("Sì") << kRispostaSi;
    QTest::newRow("No") << kRispostaNo;
  }
  void LaStessaTabellaDueVolte() {
    QFETCH(int, risposta);
    TBanco b;
    std::ofstream(b.Cartella + "/Indirizzo.ini") << "[IndirizzoPagina]\nIndirizzo=https://www.example.org/\n";
    b.Servizi.Risposta = kRispostaSi;
    b.Azione("CopiaIncolla")->trigger();
    b.Pagina.TestoCopiato(Tabella());
    QCOMPARE(b.Testi(), QStringList{QStringLiteral("Confermi i dati inseriti ?")});
    QCOMPARE(Archivio(b.Cartella).size(), size_t(4));

    b.Servizi.Azzera();
    b.Servizi.Risposta = risposta;
    b.Azione("CopiaIncolla")->trigger();
    b.Pagina.TestoCopiato(Tabella());
    QStringList attesi{QStringLiteral("La tabella copiata ha gli stessi numeri dell'estrazione n. 1 "
                                      "del 01/01/2008, già in archivio.\r\rAggiungerla lo stesso "
                                      "come nuova estrazione ?")};
    if (risposta == kRispostaSi) attesi << QStringLiteral("Confermi i dati inseriti ?");
    QCOMPARE(b.Testi(), attesi);
    QCOMPARE(b.Servizi.Messaggi[0].Flags, kMessaggioConferma | kPredefinitoSecondo);
    QCOMPARE(Archivio(b.Cartella).size(), size_t(risposta == kRispostaSi ? 5 : 4));
    QCOMPARE(b.Dati.TBArchivio.Stato(), TStatoVista::Consultazione);
    QVERIFY(QGuiApplication::clipboard()->text().isEmpty());
  }

  // A browser separates the cells by tabs: read like blanks. A table that breaks the rule
  // of a draw is refused whole, naming the wheel, and leaves no draw open.
  void TabulazioniENazionaleNonValida() {
    TBanco b;
    QVERIFY(b.Attivo);
    std::ofstream(b.Cartella + "/Indirizzo.ini") << "[IndirizzoPagina]\nIndirizzo=https://www.example.org/\n";
    b.Azione("CopiaIncolla")->trigger();
    b.Servizi.Risposta = kRispostaSi;
    b.Pagina.TestoCopiato(Tabella(QStringLiteral("\t")));
    QCOMPARE(b.Testi(), QStringList{QStringLiteral("Confermi i dati inseriti ?")});
    QCOMPARE(Archivio(b.Cartella).size(), size_t(4));

    b.Servizi.Azzera();
    b.Azione("CopiaIncolla")->trigger();
    b.Pagina.TestoCopiato(Tabella().replace(QStringLiteral("NAZIONALE 51"), QStringLiteral("NAZIONALE 91")));
    QCOMPARE(b.Testi(), QStringList{QStringLiteral("Ruota di NAZIONALE: il numero 91 non è compreso "
                                                   "tra 1 e 90.\r\rAggiornamento non effettuabile !!")});
    QCOMPARE(b.Dati.TBArchivio.Stato(), TStatoVista::Consultazione);
    QCOMPARE(Archivio(b.Cartella).size(), size_t(4));
  }

  // A copied table goes through the rule too: refused after the confirmation, the draw
  // stays open for correction.
  void UnaTabellaConUnNumeroRipetuto() {
    TBanco b;
    QVERIFY(b.Attivo);
    std::ofstream(b.Cartella + "/Indirizzo.ini") << "[IndirizzoPagina]\nIndirizzo=https://www.example.org/\n";
    b.Azione("CopiaIncolla")->trigger();
    b.Servizi.Risposta = kRispostaSi;
    b.Pagina.TestoCopiato(Tabella().replace(QStringLiteral("BARI 1 2 "), QStringLiteral("BARI 81 81 ")));
    QCOMPARE(b.Testi(), (QStringList{QStringLiteral("Confermi i dati inseriti ?"),
                                     QStringLiteral("Ruota di BARI: il numero 81 è ripetuto.")}));
    QCOMPARE(b.Dati.TBArchivio.Stato(), TStatoVista::Inserimento);
    QCOMPARE(QApplication::focusWidget(), b.Editor("BA2"));
    QCOMPARE(b.Editor("NZ5")->text(), QStringLiteral("55"));
    QCOMPARE(Archivio(b.Cartella).size(), size_t(3));
  }

  // A short line leaves the draw open for correction too, and the refusal names the line,
  // not only the number the player never typed; corrected by hand, the draw's own refusals
  // say nothing of the copied line.
  void UnaTabellaConUnaRigaCorta_data() {
    QTest::addColumn<QString>("da");
    QTest::addColumn<QString>("a");
    QTest::addColumn<QStringList>("attesi");
    QTest::addColumn<QString>("poi");
    QTest::newRow("ROMA") << "ROMA 36 37 38 39 40" << "ROMA 36 37 38 39"
                          << QStringList{QStringLiteral("Il valore 0 non è valido per il campo RM5: sono "
                                                        "ammessi i valori da 1 a 90.\rla riga di ROMA ha 4 numeri")}
                          << "Ruota di ROMA: manca un numero dei cinque.";
    QTest::newRow("NAZIONALE") << "NAZIONALE 51 52 53 54 55" << "NAZIONALE 51 52"
                               << QStringList{QStringLiteral("Confermi i dati inseriti ?"),
                                              QStringLiteral("Ruota di NAZIONALE: mancano 3 numeri dei "
                                                             "cinque.\rla riga di NAZIONALE ha 2 numeri")}
                               << "Ruota di NAZIONALE: mancano 3 numeri dei cinque.";
  }
  void UnaTabellaConUnaRigaCorta() {
    QFETCH(QString, da);
    QFETCH(QString, a);
    QFETCH(QStringList, attesi);
    QFETCH(QString, poi);
    TBanco b;
    QVERIFY(b.Attivo);
    std::ofstream(b.Cartella + "/Indirizzo.ini") << "[IndirizzoPagina]\nIndirizzo=https://www.example.org/\n";
    b.Azione("CopiaIncolla")->trigger();
    b.Servizi.Risposta = kRispostaSi;
    b.Pagina.TestoCopiato(Tabella().replace(da, a));
    QCOMPARE(b.Testi(), attesi);
    QCOMPARE(b.Dati.TBArchivio.Stato(), TStatoVista::Inserimento);
    QCOMPARE(Archivio(b.Cartella).size(), size_t(3));
    b.Servizi.Azzera();
    b.Pagina.Conferma();
    QCOMPARE(b.Testi(), QStringList{poi});
  }

  void DuranteUnaElaborazioneNonSiImporta() {
    TBanco b;
    std::ofstream(b.Cartella + "/Indirizzo.ini") << "[IndirizzoPagina]\nIndirizzo=https://www.example.org/\n";
    b.Azione("CopiaIncolla")->trigger();
    b.Pagina.ImpostaEsecuzione(true);
    b.Pagina.TestoCopiato(Tabella());
    QCOMPARE(b.Servizi.Messaggi.size(), 1);
    QVERIFY(b.Servizi.Messaggi[0].Testo.startsWith(QStringLiteral("Durante un'elaborazione")));
    QCOMPARE(Archivio(b.Cartella).size(), size_t(3));
  }

  // The main window follows: selection rebuilt, "Estrazioni Aggiornate al:" updated.
  void LaFinestraPrincipaleSegueLeModifiche() {
    TRegistratore servizi;
    const std::string cartella = CreaArchivio({Estrazione(2021, 2, 16, 20), Estrazione(2021, 3, 9, 28),
                                               Estrazione(2021, 3, 11, 29), Estrazione(2021, 3, 13, 30)});
    TFinestraPrincipale w(Q(cartella));
    w.show();
    QApplication::setActiveWindow(&w);
    QVERIFY(QTest::qWaitForWindowActive(&w));
    auto* pagina = w.findChild<TPaginaArchivio*>();
    auto* aggiornate = w.findChild<QLabel*>(QStringLiteral("AggiornateAl"));
    auto* scelta = w.findChild<QComboBox*>(QStringLiteral("SceltaEstrazione"));
    QVERIFY(pagina && aggiornate && scelta);
    QCOMPARE(aggiornate->text(), QStringLiteral("13/03/2021"));
    QCOMPARE(scelta->itemText(0), QStringLiteral("20 - 16/02/2021"));

    pagina->Nuovo();
    servizi.Risposta = kRispostaSi;
    for (int k = 0; k < 55; ++k) {
      QWidget* f = QApplication::focusWidget();
      QTest::keyClicks(f, QString::number(k % 90 + 1));
      QTest::keyClick(f, Qt::Key_Return);
    }
    QCOMPARE(servizi.Messaggi.size(), 1);
    QCOMPARE(aggiornate->text(), QStringLiteral("16/03/2021"));
    QCOMPARE(scelta->itemText(0), QStringLiteral("31 - 16/03/2021"));

    servizi.Risposta = kRispostaSi;
    pagina->Elimina();
    QCOMPARE(aggiornate->text(), QStringLiteral("13/03/2021"));
    QCOMPARE(scelta->itemText(0), QStringLiteral("20 - 16/02/2021"));
  }

};

// The failing file layer of the archive tests.
#include "archive/guasto.cpp"

QTEST_MAIN(TestPaginaArchivio)
#include "test_paginaarchivio.moc"
