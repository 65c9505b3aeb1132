// One update of the archive from a source: an http(s) address, a text file or a zip.
//
// The order is what keeps the archive safe: the whole source downloaded into a private
// temporary folder inside the application folder and read, every line parsed, and only
// then the lock (no other program may have the archive open) and the new draws added in
// one transaction, committed with a flush. The lock is never held while a source is
// waited for: a slow server keeps no program out of the archive. Draws already held are never changed;
// a different draw on a date already held is reported as a conflict, not written.
#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QString>

#include <memory>

#include "archive/blocco.h"
#include "archive/importa.h"
#include "lavoro/lavoro.h"
#include "updater/scaricamento.h"

class TAggiornamento : public QObject {
  Q_OBJECT

 public:
  enum class TFase { Scaricamento, Lettura, Scrittura };
  Q_ENUM(TFase)

  explicit TAggiornamento(QObject* genitore = nullptr);
  ~TAggiornamento() override;  // a running update is cancelled (a commit is let finish)

  TScaricamento& Scaricamento() { return Rete; }
  void ImpostaDimensioneMassima(qint64 byte);
  // The window of the minimum rate and the deadline, of a download and of a pipe or FIFO.
  void ImpostaTempi(int finestraMs, int durataMs);

  // Starts the work; exactly one of Concluso, Fallito, Annullato follows, after Avvia returned.
  void Avvia(const QString& cartella, const QString& sorgente);
  // Changes nothing: before the commit the work stops; once the commit started it is
  // short and all-or-nothing, and it is let finish.
  void Annulla();
  bool InCorso() const { return Attivo; }
  bool AnnullabileOra() const { return Attivo && !AnnullamentoChiesto && !Lavoro.Impegnato(); }

 signals:
  void FaseCambiata(TAggiornamento::TFase fase);
  void Avanzamento(qint64 ricevuti, qint64 totale);  // download bytes; totale -1 unknown
  void Concluso(const TEsitoImportazione& esito);
  void Fallito(const QString& messaggio);
  void Annullato();

 private:
  void Inizia(const QString& sorgente);
  void Elabora(const QString& percorso);
  // What the worker hands back: the outcome once written, or the failure.
  struct TFineLavoro {
    TEsitoImportazione Esito;
    QString Errore;
    bool Scritto = false;
  };
  void LavoroFinito(const TFineLavoro& fine);
  void Termina();
  void Fallisci(const QString& messaggio);
  void PulisciTemporanei();
  void RimuoviScaricamento();

  TScaricamento Rete;
  qint64 Massimo;
  QString Cartella;
  bool Attivo = false;
  bool CartellaCreata = false;  // the folder did not exist before this run
  // Asked before the worker started (it is told through its token after).
  bool AnnullamentoChiesto = false;
  TLimitiSorgente Tempi;
  static constexpr int kAttesaBloccoMs = 3000;
  // The download's folder ".zuntek-<pid>-<n>" and its file, noted for the signal handler.
  QString CartellaScaricamento, FileScaricato;
  int ManigliaCartella = -1, ManigliaFile = -1;
  // The reading and the commit. Its point of no return is the commit: a cancel that comes
  // first stops it, one that comes after is refused and the commit is let finish.
  TLavoro<TAggiornamento, TFineLavoro> Lavoro{this};
};

// The name pattern of the private temporary folders in the application folder:
// ".zuntek-<pid>-<n>".
inline constexpr const char* kPrefissoTemporanea = ".zuntek-";
