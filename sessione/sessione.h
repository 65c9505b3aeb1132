// The session: the archive with its current snapshot, the run at work, and the last run
// carried out with the grid's rows, their order and the current row. Every window reads
// what it shows from here and hears of changes by the signals below; none keeps a copy
// of its own, and none gets the engine the run's thread works on.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QObject>
#include <QString>
#include <QThreadPool>

#include "archive/vista.h"
#include "elaboration/elaborazione.h"
#include "elaboration/istantanea.h"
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
  // Opens the archive of the folder; false with an Italian message, and nothing open, on
  // a failure.
  bool ApriArchivio(QString* errore);
  // Lets go of the store (for the updater) and deletes the last outcome file; refused
  // while a run works.
  void ChiudiArchivio();
  bool ArchivioDisponibile() const { return DatiArchivio != nullptr; }
  // The live archive, for its editors on this object's thread only.
  TDatiArchivio* Dati() const { return DatiArchivio.get(); }
  // Every draw as of the archive's latest change; null while no archive is open.
  std::shared_ptr<const TIstantaneaArchivio> Istantanea() const;
  // Said by whoever wrote to the archive: the snapshot is rebuilt, then ArchivioCambiato.
  void SegnalaArchivioCambiato();

  // --- Runs -----------------------------------------------------------------------------
  // "Esegui" on these settings, on the current snapshot. False (nothing started) without
  // an archive or while a run works.
  bool Avvia(const TImpostazioniElaborazione& impostazioni);
  // "Interrompi": the run stops at its next check, and the status line says so.
  void Interrompi();
  // From the moment EsecuzioneIniziata is emitted until EsecuzioneTerminata.
  bool InEsecuzione() const { return Avviando || Lavoro.InCorso(); }
  // The last run carried out (completed or interrupted); a refused run leaves it.
  const std::optional<TUltimaElaborazione>& Ultima() const { return UltimaElaborazione; }
  // The last command completed a run with rows to show: false before any run, while one
  // works, after a refused or an interrupted one.
  bool RisultatiDisponibili() const { return Disponibili; }
  // The outcome file of the last command (a refused one leaves a new, empty file).
  const std::string& NomeFileEsiti() const { return FileEsiti; }

  // --- The grid's rows ------------------------------------------------------------------
  // The last run's rows in display order, then empty rows up to the grid's six; empty
  // while a run starts and after a refused one.
  const std::vector<TRigaPrevisione>& Righe() const { return RigheGriglia; }
  // Row `riga` (1-based), or null beyond the rows.
  const TRigaPrevisione* Riga(int riga) const;
  // The title click: a stable descending sort on column 2, 3 or 4; false, and nothing
  // changed, for another column or while a run writes the rows.
  bool OrdinaRighe(int colonna);
  // The current row, 1-based; 0 for none (the title row).
  int RigaCorrente() const { return Corrente; }
  void ImpostaRigaCorrente(int riga);
  // Takes a run carried out elsewhere (a test's) as the last one, as if it had just
  // ended here: its rows in the grid, the first one current.
  void Adotta(TUltimaElaborazione ultima);

  // --- Messages -------------------------------------------------------------------------
  // A line for the main window's status bar, from any window.
  void AnnunciaStato(const QString& testo);

 signals:
  void ArchivioAperto();
  // Before the store and the outcome file go: a reader of either lets go of it here.
  void ArchivioInChiusura();
  void ArchivioChiuso();
  void ArchivioCambiato();
  // Before a run touches anything: a reader of the outcome file lets go of it here.
  void EsecuzioneIniziata();
  // A phase of the run of `passi` steps begins, moves on, ends.
  void FaseIniziata(int passi);
  void EsecuzioneAvanzata(int passo);
  void FaseConclusa();
  // The command has ended; Ultima(), Righe() and RisultatiDisponibili() already say how.
  void EsecuzioneTerminata(const TFineElaborazione& fine);
  // Row `riga` (1-based) has been written by the run; the rows may have grown to hold it.
  void RigaScritta(int riga, const TRigaPrevisione& dati);
  // The rows have been replaced or reordered.
  void RigheCambiate();
  void RigaCorrenteCambiata(int riga);
  void MessaggioStato(const QString& testo);

 private:
  static TAvanzamento AvanzamentoVerso(const TPosta<TSessione>& posta);
  void Termina(TFineElaborazione fine);
  void ScriviRiga(int riga, const TRigaPrevisione& dati);
  void MostraRighe(const std::vector<TRigaPrevisione>& righe);
  void Ricostruisci() const;

  QString CartellaApplicazione;
  std::unique_ptr<TDatiArchivio> DatiArchivio;
  std::shared_ptr<TElaborazione> Elaborazione;
  mutable std::shared_ptr<const TIstantaneaArchivio> IstantaneaCorrente;
  mutable uint64_t VersioneIstantanea = 0;
  TImpostazioniElaborazione RichiestaInCorso;
  std::shared_ptr<const TIstantaneaArchivio> IstantaneaInCorso;
  std::optional<TUltimaElaborazione> UltimaElaborazione;
  bool Disponibili = false;
  bool Avviando = false;  // between EsecuzioneIniziata and the task's start
  std::vector<TRigaPrevisione> RigheGriglia;
  int Corrente = 0;
  std::string FileEsiti;
  QThreadPool PoolElaborazione;
  TLavoro<TSessione, TFineElaborazione> Lavoro;
};
