// The session: the archive, the run's engine and the last run carried out, with signals
// when a run starts and ends and when the archive changes. The main window, the archive
// page and every results window watch it; a results window shows the session's last run,
// whatever the controls of the main window say now.
#pragma once

#include <chrono>
#include <memory>
#include <optional>
#include <string>

#include <QObject>
#include <QString>
#include <QThreadPool>

#include "archive/vista.h"
#include "elaboration/elaborazione.h"
#include "elaboration/riepilogo.h"
#include "lavoro/lavoro.h"

// A run carried out to its end or interrupted: its settings as types and its result
// (rows, outcome file, best positions).
struct TUltimaElaborazione {
  TRiepilogoElaborazione Impostazioni;
  TRisultatoElaborazione Risultato;
  TImpostazioniElaborazione Richiesta;  // the request as handed to the core
  // The draws the run read: what comes after it (the comparison with chance) works on
  // the same archive even if the archive has been edited since.
  std::shared_ptr<const TIstantaneaArchivio> Archivio;
  bool Interrotta() const {
    return Risultato.Esito == TRisultatoElaborazione::TEsitoComando::Interrotta;
  }
};

// How a command ended, as EsecuzioneTerminata reports it.
struct TFineElaborazione {
  TRisultatoElaborazione Risultato;
  std::string Errore;  // a failure that ended the command, in Italian
  bool Rifiutata() const {
    return Errore.empty() && Risultato.Esito == TRisultatoElaborazione::TEsitoComando::Rifiutata;
  }
};

class TSessione : public QObject {
  Q_OBJECT
 public:
  explicit TSessione(const QString& cartella, QObject* genitore = nullptr);
  ~TSessione() override;  // stops a run and deletes its outcome file

  const QString& Cartella() const { return CartellaApplicazione; }

  // --- The archive ----------------------------------------------------------------------
  // Opens the archive of the folder and makes the engine on it; false with an Italian
  // message, and nothing open, on a failure.
  bool ApriArchivio(QString* errore);
  // Lets go of the store (for the updater) and of the engine's outcome file.
  void ChiudiArchivio();
  TDatiArchivio* Dati() const { return DatiArchivio.get(); }
  TElaborazione* Motore() const { return Elaborazione.get(); }
  // Said by whoever edited the archive: every watcher rebuilds what it shows from it.
  void SegnalaArchivioCambiato();

  // --- Runs -----------------------------------------------------------------------------
  // "Esegui" on these settings, on a snapshot of the archive taken now. False (nothing
  // started) without an archive or while a run works.
  bool Avvia(const TImpostazioniElaborazione& impostazioni);
  void Interrompi();  // "Interrompi"
  bool InEsecuzione() const { return Lavoro.InCorso(); }
  bool InterruzioneRichiesta() const { return Lavoro.InterruzioneRichiesta(); }
  // The last run carried out (completed or interrupted); a refused run leaves it.
  const std::optional<TUltimaElaborazione>& Ultima() const { return UltimaElaborazione; }
  // The outcome file of the last command (a refused one leaves a new, empty file).
  const std::string& NomeFileEsiti() const { return FileEsiti; }

 signals:
  // Before a run touches anything: a reader of the outcome file lets go of it here.
  void EsecuzioneIniziata();
  // The run's reports, on this object's thread, in order.
  void BarraMostrata(int massimo);
  void BarraSpostata(int posizione);
  void BarraNascosta();
  void StatoCambiato(const QString& testo);
  void RigaScritta(int riga, const TRigaPrevisione& dati);
  void InterruzioneAbilitata();
  // The command has ended; Ultima() already holds a completed or interrupted run.
  void EsecuzioneTerminata(const TFineElaborazione& fine);
  void ArchivioCambiato();

 private:
  void Termina(TFineElaborazione fine);

  QString CartellaApplicazione;
  std::unique_ptr<TDatiArchivio> DatiArchivio;
  std::shared_ptr<TElaborazione> Elaborazione;
  TImpostazioniElaborazione RichiestaInCorso;
  std::shared_ptr<const TIstantaneaArchivio> IstantaneaInCorso;
  std::optional<TUltimaElaborazione> UltimaElaborazione;
  std::string FileEsiti;
  QThreadPool PoolElaborazione;
  TLavoro<TSessione, TFineElaborazione> Lavoro;
};
