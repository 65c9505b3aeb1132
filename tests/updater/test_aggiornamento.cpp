// The updater against servers started here on 127.0.0.1, local files, the lock, a kill
// during the commit, the command line and the window.
#include <fcntl.h>
#include <quazip/quazip.h>
#include <quazip/quazipfile.h>
#include <signal.h>
#include <sys/file.h>
#include <unistd.h>

#include <QApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslServer>
#include <QTest>

#include <filesystem>

#include "archive/archivio.h"
#include "archive/importa.h"
#include "figlio.h"
#include "supporto.h"
#include "updater/serverprova.h"
#include "updater/aggiornamento.h"
#include "updater/finestraaggiornamento.h"
#include "updater/impostazioni.h"

namespace {

// The file named by QUINTARIA_STORICO is parsed on the first call only; every test shares the
// result.
const std::vector<TEstrazione>& Storico() {
  static const std::vector<TEstrazione> storico = LeggiFileStorico(QUINTARIA_STORICO);
  return storico;
}

// An open failure is not checked: a missing file reads as an empty array.
QByteArray Leggi(const QString& percorso) {
  QFile f(percorso);
  f.open(QIODevice::ReadOnly);
  return f.readAll();
}

// A failed QVERIFY here returns from this helper only, and the calling test carries on.
void Scrivi(const QString& percorso, const QByteArray& dati) {
  QFile f(percorso);
  QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
  f.write(dati);
}

// QuaZip writes to a path, so the zip is built in a temporary file; the inner scope destroys the
// QuaZip before the file is read back, which leaves the archive complete on disk.
QByteArray Zip(const QList<QPair<QString, QByteArray>>& voci) {
  const QString percorso = QString::fromStdString(NuovaCartellaTemporanea()) + "/a.zip";
  {
    QuaZip zip(percorso);
    zip.open(QuaZip::mdCreate);
    for (const auto& [nome, dati] : voci) {
      QuaZipFile f(&zip);
      f.open(QIODevice::WriteOnly, QuaZipNewInfo(nome));
      f.write(dati);
      f.close();
    }
    zip.close();
  }
  return Leggi(percorso);
}

// The real archive cut at the end of a year, made once per year and copied per test.
QString ArchivioFinoA(int anno) {
  // One model folder per year, built on first request and cached in the map; each call copies only
  // the archive file into a fresh folder, so a test can change its copy without touching the
  // model.
  static std::map<int, std::string> modelli;
  std::string& modello = modelli[anno];
  // An empty entry means this year has not been built yet, because the map inserts an empty string
  // on first lookup.
  if (modello.empty()) {
    std::vector<TEstrazione> parte;
    for (const TEstrazione& e : Storico())
      if (e.ESTRAZ <= CodificaData(anno, 12, 31)) parte.push_back(e);
    modello = NuovaCartellaTemporanea();
    ImportaEstrazioni(modello, PasswordArchivio(), parte);
  }
  const std::string copia = NuovaCartellaTemporanea();
  std::filesystem::copy_file(std::filesystem::path(modello) / kNomeFileArchivio,
                             std::filesystem::path(copia) / kNomeFileArchivio);
  return QString::fromStdString(copia);
}

// Each bool adds 0 or 1. The draws counted are the same ones ArchivioFinoA imports, so the result
// is the number an update should report as already present.
int Quante(int finoAlAnno) {
  int n = 0;
  for (const TEstrazione& e : Storico()) n += e.ESTRAZ <= CodificaData(finoAlAnno, 12, 31);
  return n;
}

// SHA-256 of the archive file: equal digests before and after a failed update show the file was
// left byte for byte as it was.
QByteArray Impronta(const QString& cartella) {
  return QCryptographicHash::hash(Leggi(cartella + "/" + kNomeFileArchivio),
                                  QCryptographicHash::Sha256);
}

// Hidden folders are listed as well, so a temporary left behind is found whatever its name looks
// like after the prefix.
QStringList Temporanee(const QString& cartella) {
  return QDir(cartella).entryList({QString(kPrefissoTemporanea) + "*"},
                                  QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot);
}

struct TEsito {
  bool Riuscito = false;
  bool Annullato = false;
  TEsitoImportazione Importazione;
  QString Messaggio;
};

// The lambdas capture locals by reference; using contesto as the receiver disconnects them when
// this function returns, so a late signal cannot reach freed variables. qWaitFor keeps the event
// loop running for up to 30 s; on a timeout the message says so, which makes the caller's checks
// fail with a readable reason.
TEsito Esegui(TAggiornamento& aggiornamento, const QString& cartella, const QString& sorgente) {
  TEsito esito;
  bool finito = false;
  QObject contesto;
  QObject::connect(&aggiornamento, &TAggiornamento::Concluso, &contesto,
                   [&](const TEsitoImportazione& e) {
                     esito.Riuscito = finito = true;
                     esito.Importazione = e;
                   });
  QObject::connect(&aggiornamento, &TAggiornamento::Fallito, &contesto, [&](const QString& m) {
    finito = true;
    esito.Messaggio = m;
  });
  QObject::connect(&aggiornamento, &TAggiornamento::Annullato, &contesto,
                   [&] { esito.Annullato = finito = true; });
  aggiornamento.Avvia(cartella, sorgente);
  if (!QTest::qWaitFor([&] { return finito; }, 30000)) esito.Messaggio = "(nessuna risposta)";
  return esito;
}

}  // namespace

class TestAggiornamento : public QObject {
  Q_OBJECT

 private:
  // One server for the whole class, listening on a port the system picks; tests build addresses
  // with Indirizzo.
  TServerProva Server;
  QByteArray Testo, ZipStorico;

  // The real archive brought from 31/12/2025 to 21/08/2026.
  void VerificaCompletato(const QString& cartella, const TEsito& esito) {
    // The update is expected to bring the archive to 7370 draws, so the count added is 7370 minus
    // the draws already present.
    QVERIFY2(esito.Riuscito, qPrintable(esito.Messaggio));
    QCOMPARE(esito.Importazione.Presenti, Quante(2025));
    QCOMPARE(esito.Importazione.Aggiunte, 7370 - Quante(2025));
    QVERIFY(esito.Importazione.Conflitti.empty());
    TArchivio archivio;
    archivio.Apri(cartella.toStdString(), PasswordArchivio());
    QCOMPARE(archivio.Estrazioni().size(), size_t{7370});
    QCOMPARE(DataInTesto(archivio.Estrazioni().back().ESTRAZ), std::string("21/08/2026"));
    // Contest numbers of the new draws count the whole year (known: 131 - 17/08/2026).
    QCOMPARE(archivio.Estrazioni()[archivio.IndiceDi(CodificaData(2026, 8, 17))].CONCORSO, 131);
  }

 private slots:
  // Each path is registered as Stato, Corpo, Tipo, Posizione, Modo and Codifica, in the member
  // order of TRisposta.
  void initTestCase() {
    Testo = Leggi(QUINTARIA_STORICO);
    QVERIFY(Testo.size() > 1000000);
    ZipStorico = Zip({{"storico.txt", Testo}});
    using M = TServerProva::TModo;
    Server.Imposta("/storico.txt", {200, Testo, "text/plain", {}, M::Normale});
    Server.Imposta("/storico.zip", {200, ZipStorico, "application/zip", {}, M::Normale});
    // The redirect carries the full address of /storico.zip, so following it ends with the same
    // zip.
    Server.Imposta("/sposta", {302, {}, "text/plain", Server.Indirizzo("/storico.zip").toLatin1(),
                               M::Normale});
    Server.Imposta("/meta.txt", {200, Testo, "text/plain", {}, M::ChiudiAMeta});
    Server.Imposta("/fermo.txt", {200, Testo, "text/plain", {}, M::Blocca});
    Server.Imposta("/lento.txt", {200, Testo, "text/plain", {}, M::Lento});
    Server.Imposta("/pagina", {200,
                               "<!DOCTYPE html>\n<html><head><title>Estrazioni</title></head>"
                               "<body>Archivio non disponibile</body></html>",
                               "text/html", {}, M::Normale});
    Server.Imposta("/vuoto", {200, {}, "text/plain", {}, M::Normale});
    // Sent compressed although the client asked for the body as it is.
    Server.Imposta("/compresso.txt", {200, QByteArray(4 << 20, '\x1f'), "text/plain", {},
                                      M::Normale, "gzip"});
    // Half of the zip: the central directory at its end is missing.
    Server.Imposta("/tronco.zip", {200, ZipStorico.left(ZipStorico.size() / 2), "application/zip",
                                   {}, M::Normale});
    Server.Imposta("/senzatesto.zip", {200, Zip({{"leggimi.pdf", "%PDF"}, {"foto.jpg", "x"}}),
                                       "application/zip", {}, M::Normale});
    Server.Imposta("/duetesti.zip",
                   {200, Zip({{"a.txt", Testo.left(100)}, {"b.txt", Testo.left(100)}}),
                    "application/zip", {}, M::Normale});
    // The only candidate text has no extension and sits beside a __MACOSX entry; the "zip con un
    // solo file" row expects this to succeed.
    Server.Imposta("/altro.zip", {200, Zip({{"__MACOSX/._storico.txt", "x"}, {"dati/storico", Testo}}),
                                  "application/zip", {}, M::Normale});
    Server.Imposta("/riga.txt", {200,
                                 "2026/08/21\tBA\t1\t2\t3\t4\t5\n"
                                 "2026/08/21\tCA\t1\t2\t3\t4\t5\n"
                                 "2026/08/21\tFI\t1\t2\t3\t4\n",
                                 "text/plain", {}, M::Normale});
    // Well formed, but a draw that cannot be: the Lotto of unified Italy begins in 1871.
    Server.Imposta("/anno1.txt", {200,
                                  "2026/08/21\tBA\t1\t2\t3\t4\t5\n"
                                  "0001/01/02\tBA\t1\t2\t3\t4\t5\n",
                                  "text/plain", {}, M::Normale});
  }

  // Every source the updater takes, and every bad one: the good ones complete the archive,
  // the bad ones say why and leave it byte for byte as it was, with no temporary left.
  void Sorgenti_data() {
    // Local names are placed in a fresh folder by Sorgenti; a name that Sorgenti does not write
    // there, such as manca.txt, becomes a missing file.
    QTest::addColumn<QString>("sorgente");  // "/path" on the test server, else a local file
    QTest::addColumn<qint64>("massimo");
    QTest::addColumn<QString>("atteso");    // part of the message; empty: success

    QTest::newRow("testo in rete") << "/storico.txt" << qint64(0) << "";
    QTest::newRow("zip in rete") << "/storico.zip" << qint64(0) << "";
    QTest::newRow("reindirizzamento") << "/sposta" << qint64(0) << "";
    QTest::newRow("zip con un solo file") << "/altro.zip" << qint64(0) << "";
    QTest::newRow("file di testo") << "storico.txt" << qint64(0) << "";
    QTest::newRow("file zip") << "storico.zip" << qint64(0) << "";
    QTest::newRow("404") << "/manca.zip" << qint64(0) << "errore HTTP 404 (Not Found)";
    QTest::newRow("chiusa a metà") << "/meta.txt" << qint64(0) << "prima della fine del trasferimento";
    QTest::newRow("server fermo") << "/fermo.txt" << qint64(0) << "non risponde da 1 secondo";
    QTest::newRow("pagina web") << "/pagina" << qint64(0) << "è arrivata una pagina web";
    QTest::newRow("corpo vuoto") << "/vuoto" << qint64(0) << "è vuoto (0 byte)";
    // 1,000,000 bytes divided by 1024 is 976.56, which appears in the message as 976 KB.
    QTest::newRow("troppo grande") << "/storico.txt" << qint64(1000000) << "più grande di 976 KB";
    QTest::newRow("zip troncato") << "/tronco.zip" << qint64(0) << "zip è danneggiato o incompleto";
    QTest::newRow("zip senza testo") << "/senzatesto.zip" << qint64(0) << "non contiene un file di testo";
    QTest::newRow("zip con due testi") << "/duetesti.zip" << qint64(0) << "più file di testo (a.txt, b.txt)";
    QTest::newRow("zip gonfio") << "storico.zip" << qint64(1000000) << "più grande di 976 KB";
    QTest::newRow("riga errata") << "/riga.txt" << qint64(0) << "riga 3: ";
    QTest::newRow("estrazione impossibile") << "/anno1.txt" << qint64(0)
                                            << "riga 2: la data 0001/01/02 è anteriore al 1871";
    QTest::newRow("file inesistente") << "manca.txt" << qint64(0) << "il file non esiste";
    QTest::newRow("indirizzo irraggiungibile") << "http://127.0.0.1:1/storico.zip" << qint64(0)
                                               << "rifiutato la connessione";
    QTest::newRow("codificato") << "/compresso.txt" << qint64(0) << "Content-Encoding: gzip";
    QTest::newRow("schema ftp") << "ftp://127.0.0.1/storico.zip" << qint64(0)
                                << "schema \"ftp\", non supportato";
    QTest::newRow("indirizzo malformato") << "http://127.0.0.1:99999/storico.zip" << qint64(0)
                                          << "non è valido";
    QTest::newRow("indirizzo senza server") << "https:///storico.zip" << qint64(0)
                                            << "manca il nome del server";
    QTest::newRow("file come indirizzo") << "file://localhost/storico.zip" << qint64(0) << "";
    QTest::newRow("file di un altro computer") << "file://altro.example/storico.zip" << qint64(0)
                                               << "nomina il computer \"altro.example\"";
    QTest::newRow("nessuna sorgente") << "" << qint64(0) << "manca l'indirizzo nel file Aggiornamento.ini";
  }
  void Sorgenti() {
    QFETCH(QString, sorgente);
    QFETCH(qint64, massimo);
    QFETCH(QString, atteso);
    const QString cartella = ArchivioFinoA(2025);
    const QByteArray prima = Impronta(cartella);
    if (sorgente.startsWith('/')) {
      sorgente = Server.Indirizzo(sorgente.toLatin1());
    } else if (!sorgente.isEmpty() && (!sorgente.contains("://") || sorgente.startsWith("file://localhost/"))) {
      const QString locali = QString::fromStdString(NuovaCartellaTemporanea());
      Scrivi(locali + "/storico.txt", Testo);
      Scrivi(locali + "/storico.zip", ZipStorico);
      const QString indirizzo = QStringLiteral("file://localhost/");
      sorgente = sorgente.startsWith(indirizzo) ? "file://localhost" + locali + "/" + sorgente.mid(indirizzo.size())
                                                : locali + "/" + sorgente;
    }
    TAggiornamento aggiornamento;
    // Short only where the stall is the point, so a busy machine fails nothing else.
    aggiornamento.Scaricamento().ImpostaTempoMassimo(sorgente.contains("fermo") ? 700 : 30000);
    if (massimo) aggiornamento.ImpostaDimensioneMassima(massimo);
    const TEsito esito = Esegui(aggiornamento, cartella, sorgente);
    // Checked for every row, success or failure: no temporary folder may survive the run.
    QVERIFY(Temporanee(cartella).isEmpty());
    if (atteso.isEmpty()) {
      VerificaCompletato(cartella, esito);
      return;
    }
    QVERIFY(!esito.Riuscito);
    QVERIFY2(esito.Messaggio.contains(atteso), qPrintable(esito.Messaggio));
    // On failure the archive must hash as it did before the run.
    QCOMPARE(Impronta(cartella), prima);
    // Only the compressed row: the last request must have asked for identity encoding, which shows
    // the server sent gzip anyway.
    if (sorgente.contains("compresso"))
      QVERIFY(Server.UltimaRichiesta.toLower().contains("\r\naccept-encoding: identity"));
  }

  // A server whose certificate is not trusted is refused, with the reason.
  void CertificatoRifiutato() {
    const QString dir = QString::fromStdString(NuovaCartellaTemporanea());
    QProcess openssl;
    openssl.start("openssl", {"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "1",
                              "-subj", "/CN=127.0.0.1", "-keyout", dir + "/k.pem", "-out",
                              dir + "/c.pem"});
    QVERIFY2(openssl.waitForFinished(60000) && openssl.exitCode() == 0,
             "openssl non disponibile per creare il certificato di prova");
    QSslConfiguration configurazione = QSslConfiguration::defaultConfiguration();
    configurazione.setLocalCertificate(QSslCertificate(Leggi(dir + "/c.pem")));
    configurazione.setPrivateKey(QSslKey(Leggi(dir + "/k.pem"), QSsl::Rsa));
    QSslServer server;
    server.setSslConfiguration(configurazione);
    QVERIFY(server.listen(QHostAddress::LocalHost, 0));
    const QString cartella = ArchivioFinoA(2025);
    const QByteArray prima = Impronta(cartella);
    TAggiornamento aggiornamento;
    const TEsito esito = Esegui(
        aggiornamento, cartella,
        QString("https://127.0.0.1:%1/storico.zip").arg(server.serverPort()));
    QVERIFY2(esito.Messaggio.contains("il certificato del server non è stato accettato (") &&
                 esito.Messaggio.contains("autofirmato"),
             qPrintable(esito.Messaggio));
    QCOMPARE(Impronta(cartella), prima);
  }

  // A cancel during the download, and closing the window during one, change nothing.
  void AnnullaDuranteLoScaricamento() {
    const QString cartella = ArchivioFinoA(2025);
    const QByteArray prima = Impronta(cartella);
    TAggiornamento aggiornamento;
    // If progress follows the server's pieces, the cancel fires after the second one: 16,384
    // bytes, then 32,768, which is above 30,000.
    QObject::connect(&aggiornamento, &TAggiornamento::Avanzamento, &aggiornamento,
                     [&](qint64 ricevuti, qint64) {
                       if (ricevuti > 30000) aggiornamento.Annulla();
                     });
    const TEsito esito = Esegui(aggiornamento, cartella, Server.Indirizzo("/lento.txt"));
    QVERIFY(esito.Annullato);
    QCOMPARE(Impronta(cartella), prima);
    QVERIFY(Temporanee(cartella).isEmpty());

    // The same cancel through the window: a temporary folder appearing shows the download has
    // started writing.
    TFRMAggiornamento finestra(cartella, Server.Indirizzo("/lento.txt"));
    finestra.show();
    QSignalSpy annullato(&finestra.Aggiornamento(), &TAggiornamento::Annullato);
    finestra.Avvia();
    QTRY_VERIFY(!Temporanee(cartella).isEmpty());
    // close is refused while the cancel is pending; the window hides itself once Annullato
    // arrives.
    QVERIFY(!finestra.close());  // not yet: the cancel runs first
    QTRY_COMPARE(annullato.count(), 1);
    QTRY_VERIFY(!finestra.isVisible());
    QCOMPARE(Impronta(cartella), prima);
  }

  // The main program holding the archive keeps the updater out, and an update in progress
  // keeps the programs out.
  void BloccoConAltriProgrammi() {
    const QString cartella = ArchivioFinoA(2025);
    const QByteArray prima = Impronta(cartella);
    // Another process's shared hold, as an open archive in the main program takes it.
    auto altro = [&] {
      // flock with LOCK_SH on the lock file, held by this process until fd is closed.
      const int fd = open((cartella + "/" + kNomeFileBlocco).toLocal8Bit().constData(),
                          O_RDWR | O_CREAT | O_CLOEXEC, 0644);
      flock(fd, LOCK_SH);
      return fd;
    };
    {
      const int fd = altro();
      TAggiornamento aggiornamento;
      const TEsito esito = Esegui(aggiornamento, cartella, Server.Indirizzo("/storico.zip"));
      // Closed only after Esegui returns, so the updater saw the hold for its whole run.
      close(fd);
      QVERIFY(esito.Messaggio.contains("aperto da La Nuova Quintaria"));
      QCOMPARE(Impronta(cartella), prima);
    }
    {
      // A program that closes the archive a moment after starting the updater is waited for.
      const int fd = altro();
      // The hold is released 500 ms after the start; the update is expected to wait for it and
      // complete.
      QTimer::singleShot(500, [fd] { close(fd); });
      TAggiornamento aggiornamento;
      VerificaCompletato(cartella, Esegui(aggiornamento, cartella, Server.Indirizzo("/storico.zip")));
    }
    // A download in progress keeps nobody out: the lock is taken only for the commit.
    TAggiornamento aggiornamento;
    QSignalSpy avanzamento(&aggiornamento, &TAggiornamento::Avanzamento);
    QSignalSpy annullato(&aggiornamento, &TAggiornamento::Annullato);
    // While the slow download runs, the command-line program reads the archive and exits 0, which
    // shows no lock is held yet.
    aggiornamento.Avvia(cartella, Server.Indirizzo("/lento.txt"));
    QTRY_VERIFY(avanzamento.count() > 0);
    QProcess cli;
    cli.start(QUINTARIA_BIN "/quintaria-cli", {"estrazioni", "--cartella", cartella});
    QVERIFY(cli.waitForFinished(20000));
    QCOMPARE(cli.exitCode(), 0);
    QVERIFY(aggiornamento.InCorso());
    aggiornamento.Annulla();
    QTRY_COMPARE(annullato.count(), 1);
  }

  // A zip of too many entries is refused before its directory is read whole; a large text
  // inside a zip is read as it is decompressed, never held whole.
  void ZipDiTroppeVoci() {
    // One text plus 1000 empty entries makes 1001 entries, one over the count named in the
    // message.
    QList<QPair<QString, QByteArray>> voci = {{"storico.txt", Testo.left(200)}};
    for (int i = 0; i < 1000; ++i) voci.append({QString("vuoto%1.dat").arg(i), QByteArray()});
    const QString file = QString::fromStdString(NuovaCartellaTemporanea()) + "/troppe.zip";
    Scrivi(file, Zip(voci));
    const QString cartella = ArchivioFinoA(2025);
    const QByteArray prima = Impronta(cartella);
    TAggiornamento aggiornamento;
    const TEsito esito = Esegui(aggiornamento, cartella, file);
    QVERIFY2(esito.Messaggio.contains("contiene più di 1000 file"), qPrintable(esito.Messaggio));
    QCOMPARE(Impronta(cartella), prima);
  }

  void ZipConTestoGrandeLettoInStreaming() {
    const QString file = QString::fromStdString(NuovaCartellaTemporanea()) + "/grande.zip";
    // 190 × 1024 × 1024 = 199,229,440 newline bytes, nearly twice the 100 × 1024 KB peak allowed
    // below, so passing requires the text to be read while it is decompressed.
    Scrivi(file, Zip({{"storico.txt", QByteArray(190 * 1024 * 1024, '\n')}}));
    const QString cartella = ArchivioFinoA(2025);
    const TFineFiglio fine = AttendiFiglio(
        AvviaFiglio({QUINTARIA_BIN "/quintaria-cli", "importa", "--cartella",
                     cartella.toStdString(), file.toStdString()}),
        std::chrono::seconds(300));
    QVERIFY(!fine.Scaduto);
    // Exit status 1: the text holds only empty lines, so no draw is found.
    QCOMPARE(fine.Stato, 1);
    QVERIFY2(QString::fromStdString(fine.Errori).contains("non contiene alcuna estrazione"),
             fine.Errori.c_str());
    // The memory check runs only where kMemoriaMisurabile allows a peak to be measured.
    if (kMemoriaMisurabile) QVERIFY2(fine.PiccoKB < 100 * 1024, qPrintable(QString::number(fine.PiccoKB)));
  }

  // zuntek killed at random moments, half of them while its transaction is open (its
  // journal is on disk): the archive opens, holding the draws it had or all of them, and
  // the next update is not locked out.
  void UccisoDuranteLaScrittura() {
    const QString storico = QUINTARIA_STORICO;
    const size_t prima = static_cast<size_t>(Quante(1945));
    // The program under test is started on the historical file, with the archive folder passed by
    // --cartella.
    auto avvia = [&](QProcess& p, const QString& cartella) {
      p.start(QUINTARIA_BIN "/zuntek", {"--cartella", cartella, storico});
      QVERIFY(p.waitForStarted());
    };
    // How long a whole run takes until it reports its outcome.
    qint64 durata = 0;
    {
      const QString cartella = ArchivioFinoA(1945);
      QProcess p;
      QElapsedTimer t;
      t.start();
      avvia(p, cartella);
      QVERIFY(p.waitForReadyRead(30000));
      durata = t.elapsed();
      p.kill();
      p.waitForFinished();
    }
    QRandomGenerator* caso = QRandomGenerator::global();
    // Indexed by whether the kill came in the transaction and whether the archive ended with every
    // draw.
    int esiti[2][2] = {};  // [killed in the transaction][draws after]
    for (int i = 0; i < 20; ++i) {
      const QString cartella = ArchivioFinoA(1945);
      const QString giornale = cartella + "/" + kNomeFileArchivio + "-journal";
      // Even iterations wait for the journal file, then kill within 40 ms; odd ones kill after a
      // random delay of up to 1.1 × durata, because durata is in ms and usleep takes µs: 2,000 ms
      // gives up to 2,200,000 µs.
      const bool nellaTransazione = i % 2 == 0;
      QProcess p;
      avvia(p, cartella);
      if (nellaTransazione) {
        QElapsedTimer t;
        t.start();
        while (!QFile::exists(giornale) && t.elapsed() < 30000) usleep(200);
        usleep(caso->bounded(40000));
      } else {
        usleep(static_cast<useconds_t>(durata * 1100 * caso->generateDouble()));
      }
      p.kill();
      QVERIFY(p.waitForFinished());
      TArchivio archivio;
      archivio.Apri(cartella.toStdString(), PasswordArchivio());
      const size_t n = archivio.Estrazioni().size();
      // Any other count would mean a partial write survived the kill.
      QVERIFY2(n == prima || n == 7370, qPrintable(QString::number(n)));
      ++esiti[nellaTransazione][n == 7370];
      archivio.Chiudi();
      // Once, right after a kill, a full update must still succeed, which shows the kill left no
      // lock behind.
      if (i == 0) {
        TAggiornamento aggiornamento;
        const TEsito esito = Esegui(aggiornamento, cartella, storico);
        QVERIFY2(esito.Riuscito, qPrintable(esito.Messaggio));
      }
    }
    // The split of outcomes is only logged; no particular mix is required.
    qInfo("killed during the transaction: %d before, %d after; at random: %d before, %d after",
          esiti[1][0], esiti[1][1], esiti[0][0], esiti[0][1]);
  }

  // quintaria-cli importa takes an address too and prints what the importer prints.
  void RigaDiComando() {
    const QString cartella = ArchivioFinoA(2025);
    QProcess cli;
    cli.start(QUINTARIA_BIN "/quintaria-cli",
              {"importa", "--cartella", cartella, Server.Indirizzo("/storico.zip")});
    // Polls the process state while the event loop runs, for up to 30 s.
    QTRY_VERIFY_WITH_TIMEOUT(cli.state() == QProcess::NotRunning, 30000);
    QCOMPARE(cli.exitCode(), 0);
    QCOMPARE(QString::fromUtf8(cli.readAllStandardOutput()),
             QString("%1 estrazioni aggiunte, %2 già presenti, 0 in conflitto\n")
                 .arg(7370 - Quante(2025))
                 .arg(Quante(2025)));
    // The same QProcess is reused once the first run has finished.
    cli.start(QUINTARIA_BIN "/quintaria-cli",
              {"importa", "--cartella", cartella, Server.Indirizzo("/pagina")});
    QTRY_VERIFY_WITH_TIMEOUT(cli.state() == QProcess::NotRunning, 30000);
    QCOMPARE(cli.exitCode(), 1);
    QVERIFY(QString::fromUtf8(cli.readAllStandardError()).contains("pagina web"));
  }

  // The raw reader of "Aggiornamento.ini": names without regard to case, a comma survives.
  void ValoriIni() {
    const QString file = QString::fromStdString(NuovaCartellaTemporanea()) + "/Aggiornamento.ini";
    // The file starts with a UTF-8 BOM and a comment; the same key in another section must be
    // ignored; the section and key names differ in case; there are spaces around '=' and CRLF line
    // ends; TempoMassimo is not a number.
    Scrivi(file,
           "\xEF\xBB\xBF; commento\n[Altro]\nIndirizzo=no\n"
           "[aggiornamento]\r\nINDIRIZZO = http://h/a,b;c?x=1 \r\nTempoMassimo=abc\n");
    // Surrounding spaces are trimmed, but the comma, semicolon and query inside the value are
    // kept.
    QCOMPARE(ValoreIni(file, "Aggiornamento", "Indirizzo"), QString("http://h/a,b;c?x=1"));
    QCOMPARE(ValoreIni(file, "Aggiornamento", "Manca"), QString());
    // A file that does not exist gives an empty value.
    QCOMPARE(ValoreIni(file + "x", "Aggiornamento", "Indirizzo"), QString());
    const TImpostazioniAggiornamento i =
        LeggiImpostazioniAggiornamento(QFileInfo(file).path());
    // A value that is not a number leaves the timeout at 30 seconds.
    QCOMPARE(i.TempoMassimoSecondi, 30);
    // A folder without the file reads the one shipped with the program: the public copy.
    QVERIFY(LeggiImpostazioniAggiornamento("/nessuna").Indirizzo.startsWith("https://"));
  }

  // The window: the address of the setting file, the outcome, the way back into the program;
  // and a failure said in the window. QUINTARIA_SCHERMATE=DIR saves what it shows.
  void Finestra() {
    const QString schermate = qEnvironmentVariable("QUINTARIA_SCHERMATE");
    // Screenshots are saved only when QUINTARIA_SCHERMATE names a folder.
    auto fotografa = [&](QWidget& w, const char* nome) {
      if (!schermate.isEmpty()) w.grab().save(schermate + "/" + nome + ".png");
    };
    const QString cartella = ArchivioFinoA(2025);
    Scrivi(cartella + "/Aggiornamento.ini",
           "[Aggiornamento]\nIndirizzo=" + Server.Indirizzo("/storico.zip").toLatin1() + "\n");
    const QString registro = cartella + "/avviato";
    const QString programma = cartella + "/quintaria-finto";
    // A shell script that stands in as the main program and records the arguments it is started
    // with; Riavvia must start it with --cartella and the folder.
    Scrivi(programma, "#!/bin/sh\necho \"$@\" > '" + registro.toLocal8Bit() + "'\n");
    QFile::setPermissions(programma, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    {
      // An empty source makes the window read the address from Aggiornamento.ini, which the
      // Sorgente label shows.
      TFRMAggiornamento finestra(cartella, "");
      finestra.ImpostaProgrammaPrincipale(programma);
      finestra.show();
      QCOMPARE(finestra.findChild<QLabel*>("Sorgente")->text(), Server.Indirizzo("/storico.zip"));
      finestra.Avvia();
      auto* esito = finestra.findChild<QLabel*>("Esito");
      QTRY_VERIFY_WITH_TIMEOUT(esito->text().contains("estrazioni aggiunte"), 30000);
      QVERIFY(esito->text().contains("Estrazioni aggiornate al: 21/08/2026"));
      fotografa(finestra, "zuntek-riuscito");
      auto* riavvia = finestra.findChild<QPushButton*>("Riavvia");
      QVERIFY(riavvia->isEnabled());
      QTest::mouseClick(riavvia, Qt::LeftButton);
      // The click hides the window before the program has written its record, so the file is
      // polled for.
      QVERIFY(!finestra.isVisible());
      QTRY_VERIFY(QFile::exists(registro));
      QTRY_COMPARE(QString::fromLocal8Bit(Leggi(registro)).trimmed(), "--cartella " + cartella);
    }
    {
      TFRMAggiornamento finestra(cartella, Server.Indirizzo("/lento.txt"));
      finestra.show();
      finestra.Avvia();
      // The spy is attached after Avvia, so earlier progress is not counted; more than 8 reports
      // means the download is well under way.
      QSignalSpy avanzamento(&finestra.Aggiornamento(), &TAggiornamento::Avanzamento);
      QTRY_VERIFY(avanzamento.count() > 8);
      fotografa(finestra, "zuntek-in-corso");
      // While a download runs, Riavvia stays disabled.
      QVERIFY(!finestra.findChild<QPushButton*>("Riavvia")->isEnabled());
      QTest::mouseClick(finestra.findChild<QPushButton*>("Annulla"), Qt::LeftButton);
      QTRY_VERIFY(finestra.findChild<QLabel*>("Stato")->text().contains("annullato"));
    }
    {
      const QByteArray prima = Impronta(cartella);
      TFRMAggiornamento finestra(cartella, Server.Indirizzo("/manca.zip"));
      finestra.show();
      finestra.Avvia();
      auto* esito = finestra.findChild<QLabel*>("Esito");
      QTRY_VERIFY(esito->text().contains("errore HTTP 404"));
      // A failure says in the window that the archive was left as it was, offers Riprova, and
      // keeps the file's digest unchanged.
      QVERIFY(finestra.findChild<QLabel*>("Stato")->text().contains("rimasto com'era"));
      QVERIFY(finestra.findChild<QPushButton*>("Riprova")->isEnabled());
      fotografa(finestra, "zuntek-fallito");
      QCOMPARE(Impronta(cartella), prima);
    }
  }
};

// QTEST_MAIN creates a QApplication, which the windows in Finestra and
// AnnullaDuranteLoScaricamento need.
QTEST_MAIN(TestAggiornamento)
#include "test_aggiornamento.moc"
