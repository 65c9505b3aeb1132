/*
 * Downloads one file over http or https into a file on disk, and reports how each download ends as
 * a queued signal carrying a message for the user. Avvia checks the address, opens the file and
 * sends the request. While the reply runs, Intestazioni, DatiPronti, Scaduto and DurataSuperata
 * watch it, and any of them can stop it through Interrompi, which records our own reason and
 * aborts. Finito is where every started reply ends: it releases the reply, keeps or removes the
 * file and picks the outcome. A non-null Risposta is what marks a download as running.
 */
#include "updater/scaricamento.h"

#include <QLocale>
#include <QNetworkReply>
#include <QNetworkRequest>

#include <limits>

#include "archive/sorgente.h"

namespace {
// Both defaults are in milliseconds: 30 s for each minimum-rate window and 600 s for the whole
// download, the same figures as the defaults of the settings struct. ImpostaTempoMassimo and
// ImpostaDurataMassima replace them.
constexpr int kTempoMassimoPredefinito = 30000;
constexpr int kDurataMassimaPredefinita = 600000;
// The body of an error page says nothing the status does not: beyond this it is cut off.
constexpr qint64 kPaginaErroreMassima = 1024 * 1024;
// What the network layer may hold for us before it stops reading the socket.
constexpr qint64 kBufferRete = 256 * 1024;

// Any 2xx status counts as success. A reply with no status attribute reads as 0 through toInt, so
// it counts as not successful, like a 3xx redirect; neither ever writes into the file.
bool Riuscita(int stato) { return stato >= 200 && stato < 300; }

#if QT_CONFIG(ssl)
// Turns one certificate error into a short Italian reason for the final message. Codes that all
// mean an unknown issuer share one text, and any other code falls back to the library's own
// description.
QString MotivoCertificato(const QSslError& e) {
  switch (e.error()) {
    case QSslError::SelfSignedCertificate:
    case QSslError::SelfSignedCertificateInChain:
      return QStringLiteral("certificato autofirmato, non riconosciuto");
    case QSslError::CertificateExpired:
      return QStringLiteral("certificato scaduto");
    case QSslError::CertificateNotYetValid:
      return QStringLiteral("certificato non ancora valido");
    case QSslError::HostNameMismatch:
      return QStringLiteral("certificato intestato a un altro server");
    case QSslError::CertificateRevoked:
      return QStringLiteral("certificato revocato");
    case QSslError::UnableToGetLocalIssuerCertificate:
    case QSslError::UnableToGetIssuerCertificate:
    case QSslError::CertificateUntrusted:
      return QStringLiteral("certificato emesso da un'autorità non riconosciuta");
    default:
      return e.errorString();
  }
}
#endif
}  // namespace

// Massimo starts at the largest qint64, so no size is refused until ImpostaDimensioneMassima is
// called. Attesa is not single shot: every tick closes one rate window, while Scadenza fires once
// for the whole download.
TScaricamento::TScaricamento(QObject* genitore)
    : QObject(genitore), Massimo(std::numeric_limits<qint64>::max()) {
  Attesa.setInterval(kTempoMassimoPredefinito);
  connect(&Attesa, &QTimer::timeout, this, &TScaricamento::Scaduto);
  Scadenza.setSingleShot(true);
  Scadenza.setInterval(kDurataMassimaPredefinita);
  connect(&Scadenza, &QTimer::timeout, this, &TScaricamento::DurataSuperata);
  // Redirects are followed, but never from https down to http.
  Rete.setRedirectPolicy(QNetworkRequest::NoLessSafeRedirectPolicy);
}

// A download still running when the object dies is cut off without any signal. Disconnecting first
// keeps the finished signal from the abort away from Finito on an object being destroyed. The file
// is open only between a successful Avvia and Finito, so an open file here is a partial one and is
// removed.
TScaricamento::~TScaricamento() {
  if (Risposta) {
    Risposta->disconnect(this);
    Risposta->abort();
    Risposta->deleteLater();
  }
  if (File.isOpen()) {
    File.close();
    File.remove();
  }
}

// QTimer::setInterval restarts a timer that is already running, so a change during a download
// opens a fresh window.
void TScaricamento::ImpostaTempoMassimo(int millisecondi) { Attesa.setInterval(millisecondi); }

// A failure found before a reply exists is also delivered queued. The caller's handler therefore
// runs after Avvia has returned, as the header promises, even when Avvia fails at once.
void TScaricamento::Fallisci(const QString& messaggio) {
  QMetaObject::invokeMethod(this, [this, messaggio] { emit Fallito(messaggio); },
                            Qt::QueuedConnection);
}

// Returns at once while a download runs, so a second call cannot replace the reply. All counters
// and messages of the previous run are reset before any check, because Finito and the slots read
// them later.
void TScaricamento::Avvia(const QUrl& url, const QString& destinazione) {
  if (InCorso()) return;
  Indirizzo = url;
  Ricevuti = 0;
  Arrivati = ArrivatiAllInizioFinestra = 0;
  AnnullamentoRichiesto = false;
  ErroreProprio.clear();
  ErroriCertificato.clear();
  // The scheme is compared in lower case, so an upper-case HTTPS prefix passes. An address without
  // a host is refused here instead of being left to the network.
  const QString schema = url.scheme().toLower();
  if (!url.isValid() || (schema != QLatin1String("http") && schema != QLatin1String("https")) ||
      url.host().isEmpty()) {
    Fallisci(QStringLiteral("L'indirizzo \"%1\" non è valido: deve iniziare con http:// o "
                            "https://.")
                 .arg(url.toString()));
    return;
  }
  // Truncate empties a file left behind by an earlier run. The file stays open for the whole
  // download and is closed only in Finito or in the destructor.
  File.setFileName(destinazione);
  if (!File.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
    Fallisci(QStringLiteral("Impossibile creare il file temporaneo %1: %2.")
                 .arg(destinazione, File.errorString()));
    return;
  }
  // Past 10 redirects the reply ends with TooManyRedirectsError, which MessaggioErrore turns into
  // its own text. AlwaysNetwork keeps a cached copy from being delivered in place of the current
  // file.
  QNetworkRequest richiesta(url);
  richiesta.setMaximumRedirectsAllowed(10);
  richiesta.setHeader(QNetworkRequest::UserAgentHeader,
                      QStringLiteral("zuntek/1.0 (La Nuova Quintaria)"));
  richiesta.setAttribute(QNetworkRequest::CacheLoadControlAttribute,
                         QNetworkRequest::AlwaysNetwork);
  // The body as it is on the server: its size is what the limits count, and no decoder
  // sits between the network and the file.
  richiesta.setRawHeader("Accept-Encoding", "identity");
  // From here InCorso is true until Finito sets Risposta back to null.
  Risposta = Rete.get(richiesta);
  // Bounded: a server faster than the disk waits instead of filling the memory.
  Risposta->setReadBufferSize(kBufferRete);
  connect(Risposta, &QNetworkReply::metaDataChanged, this, &TScaricamento::Intestazioni);
  connect(Risposta, &QNetworkReply::readyRead, this, &TScaricamento::DatiPronti);
  connect(Risposta, &QNetworkReply::finished, this, &TScaricamento::Finito);
#if QT_CONFIG(ssl)
  // Certificate errors are never ignored: they are only collected for the message.
  connect(Risposta, &QNetworkReply::sslErrors, this, [this](const QList<QSslError>& errori) {
    // A reason is kept only once, even when several certificates in the chain raise the same one,
    // so the joined message does not repeat itself.
    for (const QSslError& e : errori)
      if (!ErroriCertificato.contains(MotivoCertificato(e)))
        ErroriCertificato.append(MotivoCertificato(e));
  });
#endif
  // The timers start only once the request is out, so a failure earlier in Avvia leaves them
  // stopped.
  Attesa.start();
  Scadenza.start();
}

// Only marks the cancel and aborts. The abort ends in Finito, which sees AnnullamentoRichiesto,
// removes the file and emits Annullato instead of Fallito.
void TScaricamento::Annulla() {
  if (!Risposta) return;
  AnnullamentoRichiesto = true;
  Risposta->abort();
}

// The first reason wins. An abort can be followed by more events, such as a late timer tick or a
// last DatiPronti, and a later message must not replace the real cause. Finito reads ErroreProprio
// before the network's own error, which after an abort would only report a cancelled operation.
void TScaricamento::Interrompi(const QString& messaggio) {
  if (ErroreProprio.isEmpty()) ErroreProprio = messaggio;
  if (Risposta) Risposta->abort();
}

// Runs at each tick of Attesa. A window passes if at least kMinimoPerFinestra bytes arrived since
// the previous tick. Arrivati also counts error pages and discarded bytes, so any traffic counts
// as life. With 30 s windows and a 4 KB minimum, 10 KB in the first 30 s starts a new window from
// 10 KB, and 3 KB in the next window stops the download.
void TScaricamento::Scaduto() {
  // A window that brought enough starts the next one.
  if (Arrivati - ArrivatiAllInizioFinestra >= kMinimoPerFinestra) {
    ArrivatiAllInizioFinestra = Arrivati;
    return;
  }
  const QString durata = QString::fromStdString(DurataLeggibile(Attesa.interval()));
  Interrompi(QStringLiteral("Il server %1 non risponde da %2 (ricevuti meno di %3 in %2): "
                            "scaricamento interrotto. Riprovare più tardi.")
                 .arg(Indirizzo.host(), durata, DimensioneInTesto(kMinimoPerFinestra)));
}

// Fires once, when the whole download has outlasted Scadenza's interval, however steadily the data
// came.
void TScaricamento::DurataSuperata() {
  Interrompi(QStringLiteral("Lo scaricamento da %1 non è terminato entro %2: interrotto. "
                            "Riprovare più tardi.")
                 .arg(Indirizzo.host(),
                      QString::fromStdString(DurataLeggibile(Scadenza.interval()))));
}

// Runs when headers arrive. Both checks apply only to a 2xx reply, because the headers of a
// redirect or an error page do not describe the file. Any Content-Encoding other than identity is
// refused: the body would be written undecoded and counted at its encoded size. A Content-Length
// above Massimo stops the download before any body is written; a missing length is left to
// DatiPronti.
void TScaricamento::Intestazioni() {
  if (!Risposta) return;
  const int stato = Risposta->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
  const QVariant lunghezza = Risposta->header(QNetworkRequest::ContentLengthHeader);
  const QByteArray codifica = Risposta->rawHeader("Content-Encoding").trimmed().toLower();
  if (Riuscita(stato) && !codifica.isEmpty() && codifica != "identity") {
    Interrompi(QStringLiteral("Il server %1 ha inviato il file codificato (Content-Encoding: "
                              "%2) benché fosse chiesto così com'è: scaricamento rifiutato.")
                   .arg(Indirizzo.host(), QString::fromLatin1(codifica)));
    return;
  }
  if (Riuscita(stato) && lunghezza.isValid() && lunghezza.toLongLong() > Massimo)
    Interrompi(QStringLiteral("Il file all'indirizzo indicato è più grande di %1: non è "
                              "l'archivio delle estrazioni. Scaricamento rifiutato.")
                   .arg(DimensioneInTesto(Massimo)));
}

void TScaricamento::DatiPronti() {
  if (!Risposta) return;
  // Read even when it is not kept, so that nothing piles up in the network's buffer.
  const QByteArray dati = Risposta->readAll();
  Arrivati += dati.size();
  if (dati.isEmpty() || !ErroreProprio.isEmpty() || AnnullamentoRichiesto) return;
  // The body of an error page or of a redirect is not the file.
  if (!Riuscita(Risposta->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt())) {
    // Once more than 1 MiB of a non-2xx body has arrived, the reply is stopped with the message of
    // its status instead of reading on.
    if (Arrivati > kPaginaErroreMassima) Interrompi(MessaggioErrore());
    return;
  }
  // The limit is checked before writing, so the file never grows past Massimo. With Massimo at 10
  // MB and 9.9 MB already written, a 256 KB chunk stops the download instead of being written.
  if (Ricevuti + dati.size() > Massimo) {
    Interrompi(QStringLiteral("Il file all'indirizzo indicato è più grande di %1: non è "
                              "l'archivio delle estrazioni. Scaricamento interrotto.")
                   .arg(DimensioneInTesto(Massimo)));
    return;
  }
  // A short write stops the download, whatever caused it.
  if (File.write(dati) != dati.size()) {
    Interrompi(QStringLiteral("Impossibile scrivere il file temporaneo %1 (disco pieno?).")
                   .arg(File.fileName()));
    return;
  }
  // Ricevuti counts only what reached the file. The announced total is passed on only when it is
  // at least what has already been received; otherwise totale is -1. A Content-Length smaller than
  // the body therefore never shows more than 100%.
  Ricevuti += dati.size();
  qint64 totale = -1;
  const QVariant lunghezza = Risposta->header(QNetworkRequest::ContentLengthHeader);
  if (lunghezza.isValid() && lunghezza.toLongLong() >= Ricevuti) totale = lunghezza.toLongLong();
  emit Avanzamento(Ricevuti, totale);
}

// Builds the user's message from the state of the reply. An HTTP status of 400 or more is checked
// first, so the message can carry the status and its reason phrase; otherwise the network error
// code picks the text. The server named is the host of the reply's current URL, falling back to
// the requested host. Both callers invoke it only while Risposta is set.
QString TScaricamento::MessaggioErrore() const {
  const QNetworkReply* r = Risposta;
  const QString server = r->url().host().isEmpty() ? Indirizzo.host() : r->url().host();
  const int stato = r->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
  if (stato >= 400) {
    const QString frase =
        r->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString().trimmed();
    return QStringLiteral("Il server %1 ha risposto con l'errore HTTP %2%3: il file non è "
                          "disponibile a questo indirizzo. Controllare l'indirizzo nel file "
                          "Aggiornamento.ini o riprovare più tardi.")
        .arg(server)
        .arg(stato)
        .arg(frase.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(frase));
  }
  switch (r->error()) {
    case QNetworkReply::ConnectionRefusedError:
      return QStringLiteral("Il server %1 ha rifiutato la connessione: il servizio non è "
                            "disponibile. Riprovare più tardi.")
          .arg(server);
    case QNetworkReply::RemoteHostClosedError:
      return QStringLiteral("Il server %1 ha chiuso la connessione prima della fine del "
                            "trasferimento: il file ricevuto è incompleto. Riprovare più tardi.")
          .arg(server);
    case QNetworkReply::HostNotFoundError:
      return QStringLiteral("Impossibile trovare il server %1: il computer non è collegato a "
                            "Internet oppure l'indirizzo è errato.")
          .arg(server);
    case QNetworkReply::TimeoutError:
      return QStringLiteral("Il server %1 non risponde. Riprovare più tardi.").arg(server);
    // The collected certificate reasons are joined with semicolons inside parentheses. When none
    // were collected, the sentence ends without parentheses.
    case QNetworkReply::SslHandshakeFailedError:
      return QStringLiteral("Connessione sicura con %1 non riuscita: il certificato del server "
                            "non è stato accettato%2. Scaricamento rifiutato.")
          .arg(server, ErroriCertificato.isEmpty()
                           ? QString()
                           : QStringLiteral(" (%1)").arg(ErroriCertificato.join(QStringLiteral("; "))));
    case QNetworkReply::TemporaryNetworkFailureError:
    case QNetworkReply::NetworkSessionFailedError:
    case QNetworkReply::UnknownNetworkError:
      return QStringLiteral("Il computer non è collegato a Internet o la rete non è disponibile. "
                            "Effettuare la connessione e riprovare.");
    case QNetworkReply::ProxyConnectionRefusedError:
    case QNetworkReply::ProxyConnectionClosedError:
    case QNetworkReply::ProxyNotFoundError:
    case QNetworkReply::ProxyTimeoutError:
    case QNetworkReply::ProxyAuthenticationRequiredError:
    case QNetworkReply::UnknownProxyError:
      return QStringLiteral("Il server proxy non permette lo scaricamento (%1).")
          .arg(r->errorString());
    case QNetworkReply::TooManyRedirectsError:
      return QStringLiteral("L'indirizzo rimanda ad altri indirizzi troppe volte: scaricamento "
                            "interrotto.");
    case QNetworkReply::InsecureRedirectError:
      return QStringLiteral("L'indirizzo sicuro (https) rimanda a un indirizzo non sicuro "
                            "(http): scaricamento rifiutato.");
    case QNetworkReply::ProtocolUnknownError:
      return QStringLiteral("Indirizzo non supportato: sono ammessi solo http:// e https://.");
    default:
      return QStringLiteral("Scaricamento da %1 non riuscito (%2).").arg(server, r->errorString());
  }
}

// Runs once when a reply ends, whether by success, network error or abort. Leftover buffered data
// is read only on success, so the last chunk still passes the size check and reaches the file.
// Order of outcomes: a cancel by the user, which is not an error; our own reason; a network error
// or an HTTP status of 400 or more; any other non-2xx status, such as a redirect that was not
// followed; and finally a flush failure.
void TScaricamento::Finito() {
  if (!Risposta) return;
  QNetworkReply* r = Risposta;
  if (r->error() == QNetworkReply::NoError) DatiPronti();  // anything not yet read
  Attesa.stop();
  Scadenza.stop();
  QString errore;
  bool annullato = AnnullamentoRichiesto;
  if (!annullato) {
    const int stato = r->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (!ErroreProprio.isEmpty())
      errore = ErroreProprio;
    else if (r->error() != QNetworkReply::NoError || stato >= 400)
      errore = MessaggioErrore();
    else if (!Riuscita(stato))
      errore = QStringLiteral("Risposta inattesa dal server %1 (HTTP %2): scaricamento non "
                              "riuscito.")
                   .arg(r->url().host())
                   .arg(stato);
    else if (!File.flush())
      errore = QStringLiteral("Impossibile scrivere il file temporaneo %1 (disco pieno?).")
                   .arg(File.fileName());
  }
  // Risposta is cleared first, so InCorso is already false when a handler sees the signal and a
  // new Avvia is accepted. The reply is freed with deleteLater because this slot runs inside its
  // own finished signal.
  Risposta = nullptr;
  r->disconnect(this);
  r->deleteLater();
  File.close();
  // A failed or cancelled download leaves no file behind; only a completed one stays at
  // destinazione, closed.
  if (annullato || !errore.isEmpty()) File.remove();
  // Queued, so that a handler never runs inside Annulla or inside the network's own call.
  QMetaObject::invokeMethod(
      this,
      [this, annullato, errore] {
        // The outcome is captured by value, because a new Avvia could reset the members before
        // this queued call runs.
        if (annullato)
          emit Annullato();
        else if (!errore.isEmpty())
          emit Fallito(errore);
        else
          emit Completato();
      },
      Qt::QueuedConnection);
}

// Uses binary units. 1023 gives "1023 byte", 35000 gives "34 KB" because the division truncates,
// and 2411724 gives "2,3 MB" with the Italian decimal comma. Only megabytes go through QLocale;
// the smaller units are plain integers.
QString DimensioneInTesto(qint64 byte) {
  const QLocale italiano(QLocale::Italian);
  if (byte < 1024) return QStringLiteral("%1 byte").arg(byte);
  if (byte < 1024 * 1024) return QStringLiteral("%1 KB").arg(byte / 1024);
  return italiano.toString(static_cast<double>(byte) / (1024.0 * 1024.0), 'f', 1) +
         QStringLiteral(" MB");
}
