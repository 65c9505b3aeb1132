// The SQL side of the archive shared by the store, its creation and its views: the table's
// layout, the conversions of a draw to and from its row, the messages of the store's
// errors, and the store's private state. Only the archive's own files include it.
#pragma once

#include <sqlite3.h>
#include <sys/types.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "archive/archivio.h"
#include "archive/blocco.h"
#include "archive/regola.h"

constexpr int kNumeriPerEstrazione = 55;

std::string PercorsoArchivio(const std::string& cartella);
// "ESTRAZ, CONCORSO, BA1, ..., NZ5": the column order of the table.
std::string ColonneDati();
std::string SchemaTabella();
// Dates are stored as ISO text so that the table reads naturally and sorts by date.
std::string DataIso(TData data);
std::optional<TData> IsoInData(const unsigned char* s, int n);  // nothing: no valid date
// The store's error code in the user's words.
std::string Motivo(int codice);

// What stands at the archive's path. Anything but "nothing there" is reported by Apri with
// its real cause, so that every command and the window say the same thing.
enum class TPresenza { Assente, File, Altro };
struct TStatoFile {
  TPresenza Presenza = TPresenza::Assente;
  int Errore = 0;        // errno of stat() when it failed
  bool Cartella = false; // a folder named like the archive
  off_t Dimensione = 0;
};
TStatoFile StatoFile(const std::string& percorso);

// A folder named in a message: as it stands, unless it is unreasonably long.
std::string NomeCartella(const std::string& cartella);
// Throws the cause when the archive's path holds no regular file.
void VerificaFileArchivio(const std::string& cartella, const TStatoFile& stato);

[[noreturn]] void Errore(const std::string& azione, int codice);

class TIstruzione {
 public:
  TIstruzione() = default;
  TIstruzione(const TIstruzione&) = delete;
  TIstruzione& operator=(const TIstruzione&) = delete;
  ~TIstruzione() { sqlite3_finalize(Stmt); }
  int Prepara(sqlite3* db, const std::string& sql) {
    Libera();
    return sqlite3_prepare_v2(db, sql.c_str(), static_cast<int>(sql.size()), &Stmt, nullptr);
  }
  void Libera() {
    sqlite3_finalize(Stmt);
    Stmt = nullptr;
  }
  sqlite3_stmt* operator*() const { return Stmt; }

 private:
  sqlite3_stmt* Stmt = nullptr;
};

int Esegui(sqlite3* db, const char* sql);
// The key must be registered before the first read of the file.
int ImpostaChiave(sqlite3* db, const std::string& password);
// An empty key would leave the file unencrypted.
void VerificaPassword(const std::string& password);
// Binds the 57 data fields of a draw to parameters 1..57.
void LegaEstrazione(sqlite3_stmt* st, const TEstrazione& e);
bool PrimaPerData(const TEstrazione& a, TData d);
// "?, ?, ..., ?" with n marks.
std::string Segnaposto(int n);

struct TArchivio::TImpl {
  sqlite3* Db = nullptr;
  std::string Cartella;
  std::vector<TEstrazione> Estrazioni;
  uint64_t Versione = 1;
  uint64_t Sessione = 0;  // changes at every open, so views opened before a close go stale
  bool Transazione = false;
  std::vector<TEstrazione> PrimaDellaTransazione;
  TIstruzione Inserimento, Aggiornamento, Cancellazione, Numerazione;
  TBloccoArchivio Blocco;  // shared while open: keeps the updater out

  void Verifica() const {
    if (!Db) throw TErroreArchivio("L'archivio non è aperto.");
  }

  // Memory is the truth. After a failed write or commit SQLite may have dropped the
  // whole transaction (a full disk does that): the file is then back to the snapshot
  // while memory keeps what was posted, and the next write or commit rewrites it.
  void DopoErrore(const std::string& azione, int codice) {
    // A write that failed halfway (a full disk) leaves the store in error with the journal
    // still to play back, which it would do only at the next read: a copy or a backup of
    // the file taken meanwhile would be broken. A read now puts the file back at once.
    if (sqlite3_get_autocommit(Db)) Esegui(Db, "SELECT count(*) FROM sqlite_master");
    std::string messaggio = "Impossibile " + azione + ": " + Motivo(codice) + ".";
    if (Transazione && sqlite3_get_autocommit(Db))
      messaggio += kModificheInMemoria;
    throw TErroreArchivio(messaggio);
  }

  // Inside a transaction that SQLite dropped, reopens it and brings the file to memory.
  void AssicuraTransazione(const std::string& azione) {
    if (!Transazione || !sqlite3_get_autocommit(Db)) return;
    int rc = Esegui(Db, "BEGIN IMMEDIATE");
    if (rc == SQLITE_OK) rc = Riscrivi();
    if (rc != SQLITE_OK) {
      if (!sqlite3_get_autocommit(Db)) Esegui(Db, "ROLLBACK");
      DopoErrore(azione, rc);
    }
  }

  // The file holds the snapshot: delete what changed or went, insert what changed or came,
  // each with its own ID (deleting first keeps the unique date index satisfied).
  int Riscrivi() {
    std::unordered_map<int32_t, const TEstrazione*> prima;
    for (const TEstrazione& e : PrimaDellaTransazione) prima.emplace(e.ID, &e);
    std::unordered_set<int32_t> uguali;
    for (const TEstrazione& e : Estrazioni)
      if (auto it = prima.find(e.ID); it != prima.end() && *it->second == e) uguali.insert(e.ID);
    sqlite3_stmt* cancella = *Cancellazione;
    for (const TEstrazione& e : PrimaDellaTransazione) {
      if (uguali.count(e.ID)) continue;
      sqlite3_bind_int(cancella, 1, e.ID);
      if (const int rc = Scrivi(cancella); rc != SQLITE_OK) return rc;
    }
    TIstruzione inserisci;
    if (const int rc = inserisci.Prepara(Db, "INSERT INTO ESTRATTI (" + ColonneDati() +
                                                 ", ID) VALUES (" + Segnaposto(kNumeroCampi) + ")");
        rc != SQLITE_OK)
      return rc;
    for (const TEstrazione& e : Estrazioni) {
      if (uguali.count(e.ID)) continue;
      LegaEstrazione(*inserisci, e);
      sqlite3_bind_int(*inserisci, kNumeroCampi, e.ID);
      if (const int rc = Scrivi(*inserisci); rc != SQLITE_OK) return rc;
    }
    return SQLITE_OK;
  }

  // Contests count the draws of a year from 1: after a change at date da, the later draws
  // of that year are numbered on from primo, in order. Draws dated in tieni (written by the
  // same change) keep their numbers and the count goes on from them. In a year held whole
  // this makes every contest the draw's rank; an archive that starts within a year keeps
  // its offset.
  int Rinumera(std::vector<TEstrazione>& dopo, TData da, int primo,
               const std::vector<TData>& tieni = {}) {
    const int anno = DecodificaData(da).Anno;
    auto it = std::upper_bound(dopo.begin(), dopo.end(), da,
                               [](TData d, const TEstrazione& e) { return d < e.ESTRAZ; });
    for (int numero = primo; it != dopo.end() && DecodificaData(it->ESTRAZ).Anno == anno; ++it) {
      if (std::binary_search(tieni.begin(), tieni.end(), it->ESTRAZ)) {
        numero = it->CONCORSO + 1;
        continue;
      }
      if (it->CONCORSO != numero) {
        it->CONCORSO = static_cast<int16_t>(numero);
        sqlite3_bind_int(*Numerazione, 1, numero);
        sqlite3_bind_int(*Numerazione, 2, it->ID);
        if (const int rc = Scrivi(*Numerazione); rc != SQLITE_OK) return rc;
      }
      ++numero;
    }
    return SQLITE_OK;
  }

  // One change to the file as a whole: the statements of scrivi, which brings dopo (a copy
  // of memory) to the new state, and the renumbering, under one savepoint. Memory takes
  // dopo only once all of it is written.
  template <typename F>
  void Applica(const std::string& azione, std::vector<TEstrazione>& dopo, F scrivi) {
    AssicuraTransazione(azione);
    if (const int rc = Esegui(Db, "SAVEPOINT modifica"); rc != SQLITE_OK) DopoErrore(azione, rc);
    int rc = scrivi();
    if (rc == SQLITE_OK) rc = Esegui(Db, "RELEASE modifica");
    if (rc != SQLITE_OK) {
      if (!sqlite3_get_autocommit(Db)) {
        Esegui(Db, "ROLLBACK TO modifica");
        Esegui(Db, "RELEASE modifica");
      }
      // Outside a transaction nothing of it may stay pending in the file: a commit that
      // failed (a full disk) is rolled back now, not by whoever opens the archive next.
      if (!Transazione && !sqlite3_get_autocommit(Db)) Esegui(Db, "ROLLBACK");
      DopoErrore(azione, rc);
    }
    Estrazioni = std::move(dopo);
    ++Versione;
  }

  int Scrivi(sqlite3_stmt* st) {
    const int rc = sqlite3_step(st);
    sqlite3_reset(st);
    sqlite3_clear_bindings(st);
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
  }

  void VerificaNuova(const TEstrazione& e, int ignora) const {
    // Every way in meets here: the loosest form of the rule (an import may lack whole
    // wheels) holds for all of them; the typed and pasted ones check the strict form first.
    if (e.ESTRAZ < PrimaDataAmmessa() || e.ESTRAZ > UltimaDataAmmessa())
      throw TErroreArchivio(ControllaEstrazione(e, TProvenienza::Importazione));
    if (const std::string difetto = ControllaRuote(e, TProvenienza::Importazione); !difetto.empty())
      throw TErroreArchivio("Estrazione del " + DataInTesto(e.ESTRAZ) + ": " + difetto);
    auto it = std::lower_bound(Estrazioni.begin(), Estrazioni.end(), e.ESTRAZ, PrimaPerData);
    if (it != Estrazioni.end() && it->ESTRAZ == e.ESTRAZ && (it - Estrazioni.begin()) != ignora)
      throw TErroreArchivio("Esiste già un'estrazione del " + DataInTesto(e.ESTRAZ) + ".");
  }
};
