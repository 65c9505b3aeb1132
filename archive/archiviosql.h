// The SQL side of the archive shared by the store, its creation and its views: the table's
// layout, the conversions of a draw to and from its row, the messages of the store's
// errors, and the store's private state. Only the archive's own files include it.
#pragma once

#include <sqlite3.h>
#include <sys/types.h>

#include <algorithm>
#include <cstdint>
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
TData IsoInData(const unsigned char* s, int n);  // 0 when the text is no valid date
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
  TIstruzione Inserimento, Aggiornamento, Cancellazione;
  TBloccoArchivio Blocco;  // shared while open: keeps the updater out

  void Verifica() const {
    if (!Db) throw TErroreArchivio("L'archivio non è aperto.");
  }

  // Memory is the truth. After a failed write or commit SQLite may have dropped the
  // whole transaction (a full disk does that): the file is then back to the snapshot
  // while memory keeps what was posted, and the next write or commit rewrites it.
  void DopoErrore(const std::string& azione, int codice) {
    std::string messaggio = "Impossibile " + azione + ": " + Motivo(codice) + ".";
    if (Transazione && sqlite3_get_autocommit(Db))
      messaggio += " Le modifiche restano in memoria: si possono confermare di nuovo o annullare.";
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

  int Scrivi(sqlite3_stmt* st) {
    const int rc = sqlite3_step(st);
    sqlite3_reset(st);
    sqlite3_clear_bindings(st);
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
  }

  void VerificaNuova(const TEstrazione& e, int ignora) const {
    if (e.ESTRAZ == 0) throw TErroreArchivio("Manca la data dell'estrazione.");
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
