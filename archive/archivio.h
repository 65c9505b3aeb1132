// The draw archive: every draw held in memory in date order, written through to an
// encrypted SQLCipher file (table ESTRATTI) in the application folder.
//
// Contract shared by all layers. The implementation may add members; the ones below
// are what the engine, the elaboration, the windows and the command line rely on.
#pragma once

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "archive/estrazione.h"

// Every failure of the archive, with a message in Italian fit to show the user.
class TErroreArchivio : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A value outside 1..90 assigned to BA1..VE5 through a ranged view.
class TErroreIntervallo : public TErroreArchivio {
 public:
  using TErroreArchivio::TErroreArchivio;
};

inline constexpr const char* kNomeFileArchivio = "ESTRATTI.db";
inline constexpr const char* kPasswordPredefinita = "mandolinoverde";
// QUINTARIA_PASSWORD when set, else the default. Never logged or shown.
std::string PasswordArchivio();

class TArchivio {
 public:
  TArchivio();
  ~TArchivio();
  TArchivio(const TArchivio&) = delete;
  TArchivio& operator=(const TArchivio&) = delete;

  // Opens "<cartella>/ESTRATTI.db" with the password and loads every draw.
  // Missing file, wrong password, damaged file: TErroreArchivio, archive stays closed.
  void Apri(const std::string& cartella, const std::string& password);
  void Chiudi();
  bool Connesso() const;
  const std::string& Cartella() const;

  // Creates the archive (table ESTRATTI, index estrazi) holding these draws, all or
  // nothing: it is built under a temporary name in the folder, flushed, and renamed into
  // place, so a process killed meanwhile leaves no archive rather than a broken one.
  // Refused when anything is there under the archive's name. Only the importer and the
  // tests do this: the application expects the archive to exist.
  static void Crea(const std::string& cartella, const std::string& password,
                   const std::vector<TEstrazione>& estrazioni = {});
  // Removes the temporary files of creations whose process no longer runs.
  static void RimuoviCreazioniInterrotte(const std::string& cartella);
  // False only when nothing is there under the archive's name. A folder, or a file this
  // user may not reach, counts as present: Apri then names the real cause.
  static bool Esiste(const std::string& cartella);

  // All draws, oldest first. Indices into this vector are what the cursors hold.
  const std::vector<TEstrazione>& Estrazioni() const;
  // Changes whenever a draw is added, changed or removed; cursors use it to refresh.
  uint64_t Versione() const;

  // Binary searches on the date.
  int IndiceDi(TData data) const;             // -1 when no draw has that date
  int IndiceVicino(TData data) const;         // first draw not earlier; size() when none

  // Writes: inside a transaction when one is open, else each is its own transaction.
  // On a failure the store and memory are left as they were and TErroreArchivio is thrown.
  // A second draw on a date already held is refused (lookups by date expect one record),
  // and so is a draw that breaks the import form of the rule (archive/regola.h).
  int Inserisci(const TEstrazione& estrazione);          // returns its index
  void Sostituisci(int indice, const TEstrazione& estrazione);
  void Rimuovi(int indice);
  // Many draws at once, all or none (the importer): one statement prepared once.
  void InserisciTutte(std::vector<TEstrazione> estrazioni);

  bool InTransazione() const;
  // A transaction is open and holds changes (the draws differ from those at its start).
  bool TransazioneConModifiche() const;
  void IniziaTransazione();
  void ConfermaTransazione();   // commit, flushed to disk
  void AnnullaTransazione();    // memory and file back as they were

 private:
  friend class TVistaArchivio;
  struct TImpl;
  std::unique_ptr<TImpl> Impl;
};

