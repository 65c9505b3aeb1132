// The player's plays, kept in a file of their own beside the draw archive: "GIOCATE.db",
// encrypted with the archive's password (the plays are personal; the draws are public),
// mode 0600, every change a transaction flushed to disk, so a kill at any moment leaves
// the plays as they were before it or as they are after it. The file is made at the first
// play, built under a name of its own and renamed into place. Nothing here opens the draw
// archive: a missing or damaged plays file leaves it alone.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "archive/archivio.h"
#include "archive/giocata.h"

inline constexpr const char* kNomeFileGiocate = "GIOCATE.db";

class TArchivioGiocate {
 public:
  TArchivioGiocate();
  ~TArchivioGiocate();
  TArchivioGiocate(const TArchivioGiocate&) = delete;
  TArchivioGiocate& operator=(const TArchivioGiocate&) = delete;

  // Reads the plays of the folder; without the file there are none yet (FileEsiste false).
  // A damaged file, a wrong password, a file that cannot be read: TErroreArchivio naming
  // GIOCATE.db, and nothing open.
  void Apri(const std::string& cartella, const std::string& password);
  void Chiudi();
  bool Aperto() const;
  bool FileEsiste() const;

  // In the order of their numbers.
  const std::vector<TGiocata>& Giocate() const;
  // Changes whenever the plays read or written change.
  uint64_t Versione() const;
  // Reads the file again (another program may have written it).
  void Ricarica();

  // Each write checks every play by the rule (TErroreGiocata with its sentence), writes
  // in one transaction and then reads the file back, so memory is what the file holds.
  // A failure leaves file and memory as they were (TErroreArchivio).
  int64_t Aggiungi(const TGiocata& giocata);  // the new play's number
  void Togli(int64_t id);                     // no such play: TErroreArchivio
  // All or none, each keeping its number; refused when a number is already taken.
  void Importa(const std::vector<TGiocata>& giocate);

 private:
  struct TImpl;
  std::unique_ptr<TImpl> Impl;
};
