// The lock that keeps the updater and the programs that use the archive apart.
//
// An advisory flock on "ESTRATTI.lock" beside ESTRATTI.db: every open archive holds it
// shared (the archive is always opened for writing), the updater holds it exclusive from
// the start of its work to the end of its commit. So the updater refuses to work while the
// program has the archive open, and the program refuses to open it during an update.
//
// Within one process the locks on a folder share one descriptor and are counted, because
// flock would otherwise make two archives of the same process shut each other out. The
// kernel drops the lock when a process dies, so a killed updater leaves nothing stuck.
#pragma once

#include <string>

inline constexpr const char* kNomeFileBlocco = "ESTRATTI.lock";

enum class TModoBlocco { Condiviso, Esclusivo };

class TBloccoArchivio {
 public:
  TBloccoArchivio() = default;  // holds nothing
  // Takes the lock without waiting; another process holding a conflicting one:
  // TErroreArchivio with a message for the user. A shared lock that cannot even create
  // its file (a read-only folder) is skipped: such an archive cannot be written anyway.
  TBloccoArchivio(const std::string& cartella, TModoBlocco modo);
  ~TBloccoArchivio();
  TBloccoArchivio(TBloccoArchivio&& altro) noexcept;
  TBloccoArchivio& operator=(TBloccoArchivio&& altro) noexcept;
  TBloccoArchivio(const TBloccoArchivio&) = delete;
  TBloccoArchivio& operator=(const TBloccoArchivio&) = delete;

  void Rilascia();
  bool Attivo() const { return !Chiave.empty(); }

 private:
  std::string Chiave;  // path of the lock file; empty when nothing is held
  TModoBlocco Modo = TModoBlocco::Condiviso;
};

// A write killed before its journal's header was whole leaves "ESTRATTI.db-journal" empty
// or with a header of zeros; the store ignores such a journal (it holds nothing to roll
// back) and it would stay for ever. Removed here when no process, this one included, has
// the archive open; a journal with a real header is the store's to roll back.
void RimuoviGiornaleInerte(const std::string& cartella);
