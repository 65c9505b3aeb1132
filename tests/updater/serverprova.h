// A small HTTP server on 127.0.0.1 for the updater's tests: each path answers with a
// status, headers and a body, and may misbehave the way real servers do.
#pragma once

#include <QByteArray>
#include <QHash>
#include <QHostAddress>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

class TServerProva : public QObject {
 public:
  enum class TModo {
    Normale,     // the whole body with its Content-Length
    ChiudiAMeta, // announces the whole body, sends half, closes
    Blocca,      // headers and a few bytes, then nothing
    Lento,       // the body in small pieces, one every 40 ms
  };
  struct TRisposta {
    int Stato = 200;
    QByteArray Corpo;
    QByteArray Tipo = "text/plain";
    QByteArray Posizione;  // Location of a redirect
    TModo Modo = TModo::Normale;
    QByteArray Codifica;   // Content-Encoding, sent whatever the client asked for
  };

  TServerProva() {
    connect(&Server, &QTcpServer::newConnection, this, [this] {
      while (QTcpSocket* s = Server.nextPendingConnection()) {
        s->setParent(this);
        connect(s, &QTcpSocket::readyRead, this, [this, s] { Richiesta(s); });
        connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
      }
    });
    Server.listen(QHostAddress::LocalHost, 0);
  }

  void Imposta(const QByteArray& percorso, const TRisposta& risposta) { Risposte[percorso] = risposta; }
  QString Indirizzo(const QByteArray& percorso) const {
    return QStringLiteral("http://127.0.0.1:%1%2").arg(Server.serverPort()).arg(QString::fromLatin1(percorso));
  }
  int Richieste = 0;
  QByteArray UltimaRichiesta;  // request line and headers

 private:
  void Richiesta(QTcpSocket* s) {
    QByteArray& letto = Letti[s];
    letto += s->readAll();
    if (!letto.contains("\r\n\r\n")) return;
    ++Richieste;
    UltimaRichiesta = letto.left(letto.indexOf("\r\n\r\n"));
    const QList<QByteArray> prima = letto.left(letto.indexOf("\r\n")).split(' ');
    Letti.remove(s);
    const QByteArray percorso = prima.size() > 1 ? prima.at(1) : QByteArray("/");
    TRisposta r;
    if (Risposte.contains(percorso)) {
      r = Risposte.value(percorso);
    } else {
      r.Stato = 404;
      r.Corpo = "<html><body>Not Found</body></html>";
      r.Tipo = "text/html";
    }
    QByteArray testa = "HTTP/1.1 " + QByteArray::number(r.Stato) +
                       (r.Stato == 200 ? " OK" : r.Stato == 404 ? " Not Found" : " Found") + "\r\n";
    testa += "Content-Type: " + r.Tipo + "\r\n";
    testa += "Content-Length: " + QByteArray::number(r.Corpo.size()) + "\r\n";
    if (!r.Posizione.isEmpty()) testa += "Location: " + r.Posizione + "\r\n";
    if (!r.Codifica.isEmpty()) testa += "Content-Encoding: " + r.Codifica + "\r\n";
    testa += "Connection: close\r\n\r\n";
    s->write(testa);
    switch (r.Modo) {
      case TModo::Normale:
        s->write(r.Corpo);
        s->disconnectFromHost();
        break;
      case TModo::ChiudiAMeta:
        s->write(r.Corpo.left(r.Corpo.size() / 2));
        s->disconnectFromHost();
        break;
      case TModo::Blocca:
        s->write(r.Corpo.left(100));
        s->flush();
        break;
      case TModo::Lento: {
        auto* timer = new QTimer(s);
        auto inviati = std::make_shared<qsizetype>(0);
        connect(timer, &QTimer::timeout, s, [s, timer, inviati, corpo = r.Corpo] {
          const QByteArray pezzo = corpo.mid(*inviati, 16 * 1024);
          *inviati += pezzo.size();
          s->write(pezzo);
          if (*inviati >= corpo.size()) {
            timer->stop();
            s->disconnectFromHost();
          }
        });
        timer->start(40);
        break;
      }
    }
  }

  QTcpServer Server;
  QHash<QByteArray, TRisposta> Risposte;
  QHash<QTcpSocket*, QByteArray> Letti;
};
