/*
 * An SQLite file layer that wraps the default one and can make the disk look full. Each file
 * opened through it puts a small header that SQLite sees ahead of the real layer's file object,
 * and every I/O method forwards to the real one. While the shared flag Guasto is set, writes,
 * truncations and syncs return errors without reaching the real layer, and everything else passes
 * through. The constructor registers the layer as the default; the destructor clears the flag and
 * makes the real layer the default again.
 */
#include "guasto.h"

#include <sqlite3.h>

#include <atomic>
#include <cstdlib>

namespace {
// Atomic, so a flag set by Attiva is seen by I/O that runs on another thread.
std::atomic<bool> Guasto{false};
sqlite3_vfs* Reale = nullptr;
sqlite3_vfs Guastabile;

// The real file object lives right after ours.
struct TFile {
  // The part SQLite sees; its pMethods points at Metodi once the open succeeds.
  sqlite3_file Base;
};
// The real layer's object starts just past TFile, in the room szOsFile reserves for both.
sqlite3_file* Vero(sqlite3_file* f) {
  return reinterpret_cast<sqlite3_file*>(reinterpret_cast<TFile*>(f) + 1);
}

int Chiudi(sqlite3_file* f) { return Vero(f)->pMethods->xClose(Vero(f)); }
int Leggi(sqlite3_file* f, void* b, int n, sqlite3_int64 o) {
  return Vero(f)->pMethods->xRead(Vero(f), b, n, o);
}
int Scrivi(sqlite3_file* f, const void* b, int n, sqlite3_int64 o) {
  // SQLITE_FULL makes the failure look like a full disk.
  if (Guasto) return SQLITE_FULL;
  return Vero(f)->pMethods->xWrite(Vero(f), b, n, o);
}
int Tronca(sqlite3_file* f, sqlite3_int64 n) {
  if (Guasto) return SQLITE_IOERR_TRUNCATE;
  return Vero(f)->pMethods->xTruncate(Vero(f), n);
}
int Sincronizza(sqlite3_file* f, int flags) {
  if (Guasto) return SQLITE_IOERR_FSYNC;
  return Vero(f)->pMethods->xSync(Vero(f), flags);
}
int Dimensione(sqlite3_file* f, sqlite3_int64* n) {
  return Vero(f)->pMethods->xFileSize(Vero(f), n);
}
int Blocca(sqlite3_file* f, int l) { return Vero(f)->pMethods->xLock(Vero(f), l); }
int Sblocca(sqlite3_file* f, int l) { return Vero(f)->pMethods->xUnlock(Vero(f), l); }
int Riservato(sqlite3_file* f, int* r) { return Vero(f)->pMethods->xCheckReservedLock(Vero(f), r); }
int Controllo(sqlite3_file* f, int op, void* a) {
  return Vero(f)->pMethods->xFileControl(Vero(f), op, a);
}
int Settore(sqlite3_file* f) { return Vero(f)->pMethods->xSectorSize(Vero(f)); }
int Caratteristiche(sqlite3_file* f) { return Vero(f)->pMethods->xDeviceCharacteristics(Vero(f)); }

// Version 1: no shared memory, which only WAL mode needs.
const sqlite3_io_methods Metodi = {1,           Chiudi,     Leggi,           Scrivi,  Tronca,
                                   Sincronizza, Dimensione, Blocca,          Sblocca, Riservato,
                                   Controllo,   Settore,    Caratteristiche, nullptr, nullptr,
                                   nullptr,     nullptr,    nullptr,         nullptr};

int Apri(sqlite3_vfs*, const char* nome, sqlite3_file* f, int flags, int* esito) {
  // Cleared first so that a failed open leaves no methods for SQLite to call. Ours are set only if
  // the real open set its own.
  f->pMethods = nullptr;
  const int rc = Reale->xOpen(Reale, nome, Vero(f), flags, esito);
  if (rc == SQLITE_OK && Vero(f)->pMethods) f->pMethods = &Metodi;
  return rc;
}
}  // namespace

TGuastoDisco::TGuastoDisco() {
  Reale = sqlite3_vfs_find(nullptr);
  Guastabile = *Reale;
  // SQLite allocates this many bytes per file: our header plus the real object.
  Guastabile.szOsFile = static_cast<int>(sizeof(TFile)) + Reale->szOsFile;
  Guastabile.zName = "guastabile";
  Guastabile.xOpen = Apri;
  Guastabile.pNext = nullptr;
  sqlite3_vfs_register(&Guastabile, 1);
}

TGuastoDisco::~TGuastoDisco() {
  Guasto = false;
  sqlite3_vfs_unregister(&Guastabile);
  // Unregistering ours leaves the choice of default open, so the real layer is registered again as
  // the default.
  sqlite3_vfs_register(Reale, 1);
}

void TGuastoDisco::Attiva(bool attivo) { Guasto = attivo; }
