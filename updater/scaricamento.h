// The download of the archive file: a non-widget object owning its network access, that
// turns every failure into a signal with a message for the user.
#pragma once

#include <QFile>
#include <QNetworkAccessManager>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QTimer>
#include <QUrl>

class QNetworkReply;

class TScaricamento : public QObject {
  Q_OBJECT

 public:
  explicit TScaricamento(QObject* genitore = nullptr);
  ~TScaricamento() override;

  // A window of this length (connecting included) that brings less than a few kilobytes
  // makes the download fail: a server that stalls or trickles is given up.
  void ImpostaTempoMassimo(int millisecondi);
  int TempoMassimo() const { return Attesa.interval(); }
  // The whole download, however fast its pieces come.
  void ImpostaDurataMassima(int millisecondi) { Scadenza.setInterval(millisecondi); }
  // A body announced or grown past this size is refused.
  void ImpostaDimensioneMassima(qint64 byte) { Massimo = byte; }

  // Downloads url (http or https, redirects followed) into the file destinazione.
  // Exactly one of Completato, Fallito, Annullato follows, always after Avvia returned.
  void Avvia(const QUrl& url, const QString& destinazione);
  void Annulla();
  bool InCorso() const { return !Risposta.isNull(); }

 signals:
  void Avanzamento(qint64 ricevuti, qint64 totale);  // totale -1 when not announced
  void Completato();
  void Fallito(const QString& messaggio);
  void Annullato();

 private slots:
  void DatiPronti();
  void Intestazioni();
  void Scaduto();
  void DurataSuperata();
  void Finito();

 private:
  void Interrompi(const QString& messaggio);
  QString MessaggioErrore() const;
  void Fallisci(const QString& messaggio);

  QNetworkAccessManager Rete;
  QPointer<QNetworkReply> Risposta;
  QFile File;
  QTimer Attesa;    // the window of the minimum rate
  QTimer Scadenza;  // the whole download
  qint64 Arrivati = 0, ArrivatiAllInizioFinestra = 0;  // every byte of the body, kept or not
  QUrl Indirizzo;
  qint64 Massimo;
  qint64 Ricevuti = 0;
  bool AnnullamentoRichiesto = false;
  QString ErroreProprio;  // a failure found by us (size, time-out, disk), not by the network
  QStringList ErroriCertificato;
};

// "812 byte", "35 KB", "2,3 MB": sizes as the progress texts show them.
QString DimensioneInTesto(qint64 byte);
