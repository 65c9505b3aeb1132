// The first start of a program without an archive, and the application folder of an
// installed program.
#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include "app/piattaforma.h"
#include "app/primoavvio.h"
#include "archive/archivio.h"
#include "archive/percorsi.h"
#include "avvio/avvio.h"
#include "finestratest.h"
#include "registratore.h"
#include "schermoprova.h"
#include "supporto.h"

namespace {

void Scrivi(const QString& percorso, const QByteArray& contenuto) {
  QDir().mkpath(QFileInfo(percorso).absolutePath());
  QFile f(percorso);
  QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
  f.write(contenuto);
}

QByteArray Leggi(const QString& percorso) {
  QFile f(percorso);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

int NumeroEstrazioni(const QString& cartella) {
  TArchivio a;
  a.Apri(cartella.toStdString(), PasswordArchivio());
  return static_cast<int>(a.Estrazioni().size());
}

// An installed program under a temporary root: <root>/usr/bin and <root>/usr/share/quintaria.
struct TInstallazione {
  QTemporaryDir Radice;
  QString Bin() const { return Radice.filePath(QStringLiteral("usr/bin")); }
  QString Condivisi() const { return Radice.filePath(QStringLiteral("usr/share/quintaria")); }
  TInstallazione() {
    QDir().mkpath(Bin());
    QDir().mkpath(Condivisi());
  }
};

constexpr const char* kDueEstrazioni =
    "2024/01/02\tBA\t1\t2\t3\t4\t5\n"
    "2024/01/04\tBA\t11\t12\t13\t14\t15\n";

}  // namespace

class TestPrimoAvvio : public QObject {
  Q_OBJECT

 private slots:
  // One click on the shipped archive: the bar follows the reading, the archive is made
  // and the window closes accepted.
  void ImportaLArchivioInclusoConUnClic() {
    TRegistratore servizi;
    TInstallazione inst;
    QVERIFY(QFile::link(QStringLiteral(QUINTARIA_STORICO),
                        QDir(inst.Condivisi()).filePath(QStringLiteral("storico.txt"))));
    QTemporaryDir dati;
    const QString cartella = dati.filePath(QStringLiteral("quintaria"));

    TFRMPrimoAvvio w(cartella, inst.Bin());
    w.show();
    QVERIFY(Controllo<QPushButton>(w, "PulsanteIncluso")->isEnabled());
    QVERIFY(Controllo<QPushButton>(w, "PulsanteIncluso")->isDefault());
    QVERIFY(Controllo<QPushButton>(w, "PulsanteIncluso")->property("description").toString().contains(
        QStringLiteral("dal 07/01/1939 al 21/08/2026")));
    QVERIFY(Controllo<QPushButton>(w, "PulsanteFile")->isEnabled());
    QVERIFY(!Controllo<QPushButton>(w, "PulsanteAggiornamento")->isEnabled());  // no updater beside the program

    QList<int> valori;
    connect(Controllo<QProgressBar>(w, "ProgressoImportazione"), &QProgressBar::valueChanged, this, [&](int v) { valori << v; });
    Controllo<QPushButton>(w, "PulsanteIncluso")->click();
    QVERIFY(w.InCorso());
    QVERIFY(!Controllo<QPushButton>(w, "PulsanteEsci")->isEnabled());
    QTest::keyClick(&w, Qt::Key_Escape);  // while the one transaction works: refused
    QVERIFY(w.isVisible());
    QTRY_VERIFY_WITH_TIMEOUT(!w.isVisible(), 30000);

    QCOMPARE(w.result(), int(QDialog::Accepted));
    QVERIFY(servizi.Messaggi.isEmpty());
    QCOMPARE(NumeroEstrazioni(cartella), 7370);
    QVERIFY(std::is_sorted(valori.begin(), valori.end()));
    QCOMPARE(valori.last(), 1000);
    // The bar moved while the text was read, not only at the ends.
    QVERIFY(std::count_if(valori.begin(), valori.end(), [](int v) { return v > 0 && v < 800; }) >= 3);

    // With the archive there, the entry point says yes at once (a window would wait here).
    QVERIFY(PrimoAvvio(nullptr, cartella));
  }

  // A chosen file: none chosen does nothing; a bad one is refused with the line at fault,
  // leaving no archive and the window open; a good one makes the archive.
  void ImportaUnFileScelto() {
    TRegistratore servizi;
    TInstallazione inst;
    QTemporaryDir dati;
    const QString cartella = dati.filePath(QStringLiteral("quintaria"));
    const QString errato = dati.filePath(QStringLiteral("errato.txt"));
    const QString buono = dati.filePath(QStringLiteral("buono.txt"));
    Scrivi(errato, QByteArray(kDueEstrazioni) + "2024/01/06\tXX\t1\t2\t3\t4\t5\n");
    Scrivi(buono, kDueEstrazioni);

    TFRMPrimoAvvio w(cartella, inst.Bin());
    w.show();
    QVERIFY(!Controllo<QPushButton>(w, "PulsanteIncluso")->isEnabled());  // installed without the archive
    QString scelto;
    w.ScegliFile = [&](QWidget*) { return scelto; };

    Controllo<QPushButton>(w, "PulsanteFile")->click();
    QVERIFY(!w.InCorso());
    QVERIFY(w.isVisible());

    scelto = errato;
    Controllo<QPushButton>(w, "PulsanteFile")->click();
    QTRY_VERIFY(!w.InCorso() && !servizi.Messaggi.isEmpty());
    QCOMPARE(servizi.Messaggi.size(), 1);
    QVERIFY(servizi.Messaggi[0].Testo.startsWith(
        QStringLiteral("L'archivio delle estrazioni non è stato creato.\r\r")));
    QVERIFY(servizi.Messaggi[0].Testo.contains(QStringLiteral("riga 3")));
    QCOMPARE(servizi.Messaggi[0].Flags, kMessaggioAvviso);
    QCOMPARE(servizi.Suoni.size(), 1);
    QVERIFY(!TArchivio::Esiste(cartella.toStdString()));
    QVERIFY(w.isVisible());
    QVERIFY(Controllo<QPushButton>(w, "PulsanteFile")->isEnabled() && Controllo<QPushButton>(w, "PulsanteEsci")->isEnabled());

    scelto = buono;
    Controllo<QPushButton>(w, "PulsanteFile")->click();
    QTRY_VERIFY(!w.isVisible());
    QCOMPARE(w.result(), int(QDialog::Accepted));
    QCOMPARE(NumeroEstrazioni(cartella), 2);
  }

  // The updater gets the folder as one argument, whatever it holds; "Continua" goes on
  // only once the archive is there.
  void AvviaLAggiornamento() {
    TRegistratore servizi;
    TInstallazione inst;
    const QString zuntek = QDir(inst.Bin()).filePath(QStringLiteral("zuntek"));
    const QString ricevuti = inst.Radice.filePath(QStringLiteral("argomenti"));
    Scrivi(zuntek, QStringLiteral("#!/bin/sh\nprintf '%s\\n' \"$@\" > '%1.tmp' && mv '%1.tmp' '%1'\n")
                       .arg(ricevuti)
                       .toUtf8());
    QFile::setPermissions(zuntek, QFile::permissions(zuntek) | QFileDevice::ExeOwner);
    QTemporaryDir dati;
    const QString cartella = dati.filePath(QStringLiteral("l'archivio; $(rm) di prova"));

    TFRMPrimoAvvio w(cartella, inst.Bin());
    w.show();
    QVERIFY(Controllo<QPushButton>(w, "PulsanteAggiornamento")->isEnabled());
    QVERIFY(!Controllo<QPushButton>(w, "PulsanteContinua")->isVisible());
    Controllo<QPushButton>(w, "PulsanteAggiornamento")->click();
    QTRY_VERIFY(QFile::exists(ricevuti));
    QCOMPARE(Leggi(ricevuti), (QStringLiteral("--cartella\n") + cartella + QLatin1Char('\n')).toUtf8());
    // Out of the updater's way until the program is called forward again.
    QVERIFY(w.isMinimized());
    PortaInPrimoPiano();
    QVERIFY(!w.isMinimized());
    QVERIFY(Controllo<QPushButton>(w, "PulsanteContinua")->isVisible());

    Controllo<QPushButton>(w, "PulsanteContinua")->click();
    QCOMPARE(servizi.Messaggi.size(), 1);
    QVERIFY(servizi.Messaggi[0].Testo.contains(QStringLiteral("non è ancora presente")));
    QVERIFY(w.isVisible());

    QVERIFY(QDir().mkpath(cartella));
    TArchivio::Crea(cartella.toStdString(), PasswordArchivio());
    Controllo<QPushButton>(w, "PulsanteContinua")->click();
    QVERIFY(!w.isVisible());
    QCOMPARE(w.result(), int(QDialog::Accepted));
  }

  // A choice with the keyboard focus looks different from the same choice without it.
  void LaSceltaConIlFuocoSiVede() {
    TInstallazione inst;
    QTemporaryDir dati;
    TFRMPrimoAvvio w(dati.filePath(QStringLiteral("quintaria")), inst.Bin());
    w.show();
    QApplication::setActiveWindow(&w);
    QVERIFY(QTest::qWaitForWindowActive(&w));
    auto* file = Controllo<QPushButton>(w, "PulsanteFile");
    auto* esci = Controllo<QPushButton>(w, "PulsanteEsci");
    file->setFocus(Qt::TabFocusReason);
    QTRY_VERIFY(file->hasFocus());
    const QImage conFuoco = file->grab().toImage();
    esci->setFocus(Qt::TabFocusReason);
    QTRY_VERIFY(esci->hasFocus());
    QVERIFY(file->grab().toImage() != conFuoco);
  }

  void LasciareIlPrimoAvvioNonCreaNulla() {
    TRegistratore servizi;
    TInstallazione inst;
    QTemporaryDir dati;
    const QString cartella = dati.filePath(QStringLiteral("quintaria"));
    TFRMPrimoAvvio w(cartella, inst.Bin());
    w.show();
    Controllo<QPushButton>(w, "PulsanteEsci")->click();
    QVERIFY(!w.isVisible());
    QCOMPARE(w.result(), int(QDialog::Rejected));
    QVERIFY(!QFileInfo::exists(cartella));
    QVERIFY(servizi.Messaggi.isEmpty());
  }

  // On an 800 x 600 screen the window fits whole, every description wraps instead of
  // being cut, the whole notice shows down to the helpline's number, and Escape leaves.
  void TuttoLeggibileSulloSchermoPiccolo() {
    TRegistratore servizi;
    TInstallazione inst;
    QVERIFY(QFile::link(QStringLiteral(QUINTARIA_STORICO),
                        QDir(inst.Condivisi()).filePath(QStringLiteral("storico.txt"))));
    QTemporaryDir dati;
    const QString cartella = dati.filePath(QStringLiteral("una/cartella/dal/nome/molto/lungo/quintaria"));
    TFRMPrimoAvvio w(cartella, inst.Bin());
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QVERIFY2(FuoriSchermo(w).isEmpty(), qPrintable(FuoriSchermo(w)));
    for (const char* nome : {"PulsanteIncluso", "PulsanteFile", "PulsanteAggiornamento"}) {
      auto* b = Controllo<QPushButton>(w, nome);
      QVERIFY2(DentroLaFinestra(b), nome);
      QVERIFY2(b->height() >= b->heightForWidth(b->width()), nome);
    }
    auto* avviso = Controllo<QLabel>(w, "AvvisoGioco");
    QVERIFY(DentroLaFinestra(avviso));
    const QRect spazio = avviso->contentsRect();
    const QRect serve = avviso->fontMetrics().boundingRect(
        QRect(0, 0, spazio.width(), 10000), Qt::TextWordWrap, avviso->text());
    QVERIFY2(serve.height() <= spazio.height(),
             qPrintable(QStringLiteral("%1 > %2").arg(serve.height()).arg(spazio.height())));
    QVERIFY(DentroLaFinestra(Controllo<QPushButton>(w, "PulsanteEsci")));
    QTest::keyClick(&w, Qt::Key_Escape);
    QVERIFY(!w.isVisible());
    QVERIFY(servizi.Messaggi.isEmpty());
  }

  // QUINTARIA_DIR, then the user's data folder for an installed program, else the
  // executable's folder; --cartella goes before all.
  void CartellaDellApplicazione() {
    TInstallazione inst;
    QTemporaryDir compilazione;
    QTemporaryDir xdg;
    qputenv("XDG_DATA_HOME", xdg.path().toUtf8());
    const QString utente = QDir(xdg.path()).filePath(QStringLiteral("quintaria"));
    QCOMPARE(QString::fromStdString(CartellaDatiUtente()), utente);
    qputenv("XDG_DATA_HOME", "relativa");  // not absolute: ignored
    QCOMPARE(QString::fromStdString(CartellaDatiUtente()),
             QDir::home().filePath(QStringLiteral(".local/share/quintaria")));
    qputenv("XDG_DATA_HOME", xdg.path().toUtf8());

    struct TCaso {
      const char* Descrizione;
      QString Ambiente;
      QString Eseguibile;
      QString Attesa;
    };
    const QList<TCaso> casi = {
        {"installato", {}, inst.Bin(), utente},
        {"albero di compilazione", {}, compilazione.path(), compilazione.path()},
        {"QUINTARIA_DIR", QStringLiteral("/c"), inst.Bin(), QStringLiteral("/c")},
    };
    for (const TCaso& c : casi) {
      if (c.Ambiente.isEmpty()) qunsetenv("QUINTARIA_DIR");
      else qputenv("QUINTARIA_DIR", c.Ambiente.toUtf8());
      QVERIFY2(QString::fromStdString(CartellaApplicazionePredefinita(c.Eseguibile.toStdString())) ==
                   c.Attesa,
               c.Descrizione);
    }
    qunsetenv("QUINTARIA_DIR");
    qunsetenv("XDG_DATA_HOME");
    QCOMPARE(CartellaApplicazione(QStringLiteral("/data")), QStringLiteral("/data"));
  }
};

int main(int argc, char** argv) {
  UsaSchermoPiccolo();
  QApplication app(argc, argv);
  TestPrimoAvvio test;
  return QTest::qExec(&test, argc, argv);
}

#include "test_primoavvio.moc"
