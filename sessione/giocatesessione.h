// The player's plays on the session: read from GIOCATE.db in the session's folder,
// checked against the session's current snapshot, and checked again whenever the archive
// changes (typed, pasted, imported, updated). The wins a change brings are said once on
// the session's status line and kept for the list to mark. One object for the whole
// program, made beside the session, so new wins are said even with no window of plays open.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include <QObject>
#include <QString>

#include "archive/archiviogiocate.h"
#include "elaboration/giocate.h"

class TSessione;

// A win as the list marks it: which play, which draw, wheel and sorte.
struct TChiaveVincita {
  int64_t Giocata = 0;
  TData Data = 0;
  uint8_t Ruota = 0;
  uint8_t Sorte = 0;
  friend auto operator<=>(const TChiaveVincita&, const TChiaveVincita&) = default;
};

class TGiocateSessione : public QObject {
  Q_OBJECT
 public:
  explicit TGiocateSessione(TSessione& sessione, QObject* genitore = nullptr);
  ~TGiocateSessione() override;

  // Reads the plays and the payout table ("Quote.ini"); false with the Italian reason,
  // and no plays, on a failure. The draw archive is never touched.
  bool Apri(QString* errore);
  // Reads the plays again (the command line may have written them); false as Apri.
  bool Ricarica(QString* errore);

  const std::vector<TGiocata>& Giocate() const;
  const TQuote& Quote() const { return Quote_; }
  // The check on the session's current snapshot, in the order of Giocate(); made again
  // when the plays or the snapshot changed. No draws checked while no archive is open.
  const TVerificaGiocate& Verifica() const;
  // The draws Verifica() was made on (its indices point into them); null with no archive.
  std::shared_ptr<const TIstantaneaArchivio> Estrazioni() const {
    Verifica();
    return IstantaneaVerificata;
  }

  // Writes through the store; false with the Italian sentence (the rule's or the store's).
  bool Aggiungi(const TGiocata& giocata, int64_t* id, QString* errore);
  bool Togli(int64_t id, QString* errore);

  // The wins the archive's latest change brought, until the next change; sorted.
  const std::vector<TChiaveVincita>& NuoveVincite() const { return Nuove; }
  bool Nuova(const TChiaveVincita& chiave) const;

 signals:
  // The plays or their check changed: Giocate() and Verifica() say how.
  void GiocateCambiate();
  // An archive change brought wins (already said on the status line).
  void VinciteNuove(int quante);

 private:
  // A change of the stored plays: checked again and said, or false with the store's reason.
  bool Cambia(const std::function<void()>& modifica, QString* errore);
  void ArchivioCambiato();
  std::vector<TChiaveVincita> Chiavi(const TVerificaGiocate& verifica) const;

  TSessione& Sessione;
  TArchivioGiocate Archivio;
  TQuote Quote_;
  std::vector<TChiaveVincita> Nuove;
  mutable std::shared_ptr<const TIstantaneaArchivio> IstantaneaVerificata;
  mutable uint64_t VersioneVerificata = 0;
  mutable TVerificaGiocate Calcolata;
};
