// "Impostazione Giorni Estrazione": the boxes follow the file, every close saves, and a
// calendar without a draw day is refused.
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QTest>

#include <fstream>

#include "app/impostazioni.h"
#include "archive/calendario.h"
#include "archive/ini.h"
#include "registratore.h"
#include "supporto.h"

namespace {

// Object names of the seven day boxes, Monday first; the index into this array is the position of
// the character in the "0110101" strings that Spunte, Spunta and DalFile use.
constexpr const char* kCaselle[7] = {"Lunedi", "Martedi", "Mercoledi", "Giovedi",
                                     "Venerdi", "Sabato",  "Domenica"};

// The ticked boxes, Monday first, as "0110101".
QString Spunte(TFrmImpostazioni& f) {
  QString s;
  for (const char* nome : kCaselle)
    s += f.findChild<QCheckBox*>(QString::fromLatin1(nome))->isChecked() ? QLatin1Char('1')
                                                                          : QLatin1Char('0');
  return s;
}

// Ticks each box from one character of spunte, '1' ticked and anything else unticked; spunte needs
// at least seven characters, since spunte[k] is read for k up to 6.
void Spunta(TFrmImpostazioni& f, const QString& spunte) {
  for (int k = 0; k < 7; ++k)
    f.findChild<QCheckBox*>(QString::fromLatin1(kCaselle[k]))->setChecked(spunte[k] == QLatin1Char('1'));
}

// Reads the saved calendar back as the same seven-character string from section "Giorni"; a
// missing key gives "?", so a day never written shows as a mismatch rather than as unticked.
QString DalFile(const std::string& cartella) {
  const TFileIni ini(PercorsoGiorniEstrazione(cartella));
  QString s;
  for (const char* nome : kCaselle) s += QString::fromStdString(ini.LeggiTesto("Giorni", nome, "?"));
  return s;
}

}  // namespace

class TestImpostazioni : public QObject {
  Q_OBJECT

 private slots:
  void AspettoEPrimaApertura() {
    // The messages and sounds the window produces collect in its Messaggi and Suoni lists, which
    // the checks below read.
    TRegistratore servizi;
    const std::string cartella = NuovaCartellaTemporanea();
    TFrmImpostazioni f(QString::fromStdString(cartella));
    QCOMPARE(f.windowTitle(), QStringLiteral("Impostazione Giorni Estrazione"));
    QCOMPARE(f.size(), QSize(559, 321));
    QVERIFY(f.findChild<QLabel*>());
    QCOMPARE(f.findChild<QLabel*>()->text(),
             QStringLiteral("Spunta i giorni della settimana in cui ci sono le estrazioni"));
    QCOMPARE(f.findChild<QCheckBox*>(QStringLiteral("Mercoledi"))->text(),
             QStringLiteral("     Mercoledì"));
    auto* esci = f.findChild<QAction*>(QStringLiteral("Esci"));
    QCOMPARE(esci->text(), QStringLiteral("Esci"));

    // No file of the player's: the calendar shipped with the program (Friday ticked too),
    // saved on closing into the player's folder.
    Spunta(f, QStringLiteral("1000001"));
    QVERIFY(!QFile::exists(QString::fromStdString(PercorsoGiorniEstrazione(cartella))));
    f.show();
    // The ticks set before show() are gone: showing loads the boxes, here from the calendar
    // shipped with the program, since the folder has no file yet.
    QCOMPARE(Spunte(f), QStringLiteral("0101110"));
    esci->trigger();
    QVERIFY(!f.isVisible());
    QCOMPARE(DalFile(cartella), QStringLiteral("0101110"));
    QVERIFY(servizi.Messaggi.isEmpty());
  }

  // Every way of closing saves: "Esci", the window's close, Escape.
  void OgniChiusuraSalva() {
    TRegistratore servizi;
    const std::string cartella = NuovaCartellaTemporanea();
    // The section and Monday's key differ in case from what DalFile reads, yet Monday comes out
    // ticked; "Venerdi=x" leaves Friday unticked; section "Altro" is there to check that saving
    // keeps it.
    std::ofstream(PercorsoGiorniEstrazione(cartella)) << "[GIORNI]\nlunedi=1\nVenerdi=x\n[Altro]\nK=v\n";
    TFrmImpostazioni f(QString::fromStdString(cartella));
    f.show();
    QCOMPARE(Spunte(f), QStringLiteral("1000000"));

    Spunta(f, QStringLiteral("0000100"));
    // close() saves as "Esci" does: the file now holds exactly the boxes ticked just before.
    f.close();
    QVERIFY(!f.isVisible());
    QCOMPARE(DalFile(cartella), QStringLiteral("0000100"));

    f.show();
    // Showing again reloads from the file just written, so the ticks survive a close and reopen.
    QCOMPARE(Spunte(f), QStringLiteral("0000100"));
    Spunta(f, QStringLiteral("0101110"));
    QTest::keyClick(&f, Qt::Key_Escape);
    QVERIFY(!f.isVisible());
    QCOMPARE(DalFile(cartella), QStringLiteral("0101110"));
    // Writing the days leaves other sections of the same file untouched.
    QCOMPARE(TFileIni(PercorsoGiorniEstrazione(cartella)).LeggiTesto("Altro", "K"), "v");
    QVERIFY(servizi.Messaggi.isEmpty());
  }

  // With no day ticked the proposal would search forever: the window stays open.
  void NessunGiornoNonSiChiude() {
    TRegistratore servizi;
    const std::string cartella = NuovaCartellaTemporanea();
    TFrmImpostazioni f(QString::fromStdString(cartella));
    f.show();
    Spunta(f, QStringLiteral("0000000"));
    // Both "Esci" and close() are tried with no day ticked, and each is refused with its own
    // message, hence two messages, two sounds and no file written.
    f.findChild<QAction*>(QStringLiteral("Esci"))->trigger();
    f.close();
    QVERIFY(f.isVisible());
    QCOMPARE(servizi.Messaggi.size(), 2);
    QCOMPARE(servizi.Messaggi[0].Testo,
             QStringLiteral("Spuntare almeno un giorno della settimana in cui ci sono le estrazioni."));
    QCOMPARE(servizi.Messaggi[0].Flags, 8240);
    QCOMPARE(servizi.Suoni, (QList<int>{0, 0}));
    QVERIFY(!QFile::exists(QString::fromStdString(PercorsoGiorniEstrazione(cartella))));

    // Once one day is ticked, the same close goes through and saves.
    Spunta(f, QStringLiteral("0010000"));
    f.close();
    QVERIFY(!f.isVisible());
    QCOMPARE(DalFile(cartella), QStringLiteral("0010000"));
  }

  void UnFileCheNonSiPuoScrivere() {
    TRegistratore servizi;
    // A folder that does not exist makes the save fail. The window still closes, with a single
    // message whose opening and closing phrases are fixed and whose middle is not checked.
    const std::string cartella = NuovaCartellaTemporanea() + "/non-esiste";
    TFrmImpostazioni f(QString::fromStdString(cartella));
    f.show();
    f.close();
    QVERIFY(!f.isVisible());
    QCOMPARE(servizi.Messaggi.size(), 1);
    QVERIFY2(servizi.Messaggi[0].Testo.startsWith(
                 QStringLiteral("Impossibile salvare il file GiorniEstrazione.ini")),
             qPrintable(servizi.Messaggi[0].Testo));
    QVERIFY(servizi.Messaggi[0].Testo.endsWith(QStringLiteral("I giorni scelti non sono stati salvati.")));
  }
};

QTEST_MAIN(TestImpostazioni)
#include "test_impostazioni.moc"
