/*
 * Helpers of the SQL store: the table's path, column list and schema, built from the field names
 * by ordinal; dates to and from ISO text; SQLite result codes and stat() results turned into user
 * messages; the key and sync settings applied on open; and the binding of a draw's fields to
 * statement parameters. StatoFile's result feeds VerificaFileArchivio, and Motivo supplies the
 * cause text for Errore. Schema, column list and binding all follow the same field order.
 */
#include "archive/archiviosql.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "archive/messaggi.h"

namespace fs = std::filesystem;

std::string PercorsoArchivio(const std::string& cartella) {
  return (fs::path(cartella) / kNomeFileArchivio).string();
}

// "ESTRAZ, CONCORSO, BA1, ..., NZ5": the column order of the table.
std::string ColonneDati() {
  std::string colonne;
  // Stops before kOrdinaleId, so the ID column is left out; writers that keep a draw's own ID add
  // ", ID" and one more parameter themselves.
  for (int k = kOrdinaleEstraz; k < kOrdinaleId; ++k) {
    if (!colonne.empty()) colonne += ", ";
    colonne += NomeCampo(k);
  }
  return colonne;
}

std::string SchemaTabella() {
  std::string sql = "CREATE TABLE ESTRATTI (ESTRAZ DATE NOT NULL, CONCORSO SMALLINT";
  // Starts at ordinal 2 because the date and contest columns are written above with their own
  // types; the order must match ColonneDati and LegaEstrazione.
  for (int k = 2; k < kOrdinaleId; ++k) sql += ", " + NomeCampo(k) + " SMALLINT";
  sql +=
      ", ID INTEGER PRIMARY KEY AUTOINCREMENT);\n"
      "CREATE UNIQUE INDEX estrazi ON ESTRATTI (ESTRAZ);";
  return sql;
}

// Dates are stored as ISO text so that the table reads naturally and sorts by date.
std::string DataIso(TData data) {
  const TGiornoCivile g = DecodificaData(data);
  char testo[16];
  // Zero padding keeps text order equal to date order, e.g. "2024-03-09" sorts before
  // "2024-10-01".
  std::snprintf(testo, sizeof testo, "%04d-%02d-%02d", g.Anno, g.Mese, g.Giorno);
  return testo;
}

TData IsoInData(const unsigned char* s, int n) {
  // Only the exact form YYYY-MM-DD is read; a NULL column or any other length gives 0.
  if (!s || n != 10 || s[4] != '-' || s[7] != '-') return 0;
  int v[3] = {0, 0, 0};
  const int inizio[3] = {0, 5, 8}, lunghezza[3] = {4, 2, 2};
  for (int c = 0; c < 3; ++c)
    for (int i = inizio[c]; i < inizio[c] + lunghezza[c]; ++i) {
      if (s[i] < '0' || s[i] > '9') return 0;
      v[c] = v[c] * 10 + (s[i] - '0');
    }
  // Digits alone are not enough: "2024-02-30" passes the digit loop but DataValida rejects it, so
  // the result is 0.
  return DataValida(v[0], v[1], v[2]) ? CodificaData(v[0], v[1], v[2]) : 0;
}

std::string Motivo(int codice) {
  // Extended codes keep the primary code in the low byte, so e.g. an extended I/O error still gets
  // the disk message; the default passes the full code to sqlite3_errstr.
  switch (codice & 0xff) {
    case SQLITE_NOTADB:
      return "la password dell'archivio è errata, oppure il file ESTRATTI.db è danneggiato";
    case SQLITE_CORRUPT:
      return "il file ESTRATTI.db è danneggiato";
    case SQLITE_FULL:
      return "il disco è pieno";
    case SQLITE_READONLY:
    case SQLITE_CANTOPEN:
    case SQLITE_PERM:
      return "l'archivio o la sua cartella sono di sola lettura o senza i permessi necessari";
    case SQLITE_IOERR:
      return "errore di lettura o scrittura sul disco";
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
      return "l'archivio è in uso da un altro programma";
    case SQLITE_NOMEM:
      return "memoria insufficiente";
    case SQLITE_CONSTRAINT:
      return "un'altra estrazione ha la stessa data";
    default:
      return std::string("errore dell'archivio (") + sqlite3_errstr(codice) + ")";
  }
}

TStatoFile StatoFile(const std::string& percorso) {
  TStatoFile stato;
  struct stat s{};
  // stat follows symbolic links, so a link to a regular file counts as a file.
  if (::stat(percorso.c_str(), &s) == 0) {
    stato.Presenza = S_ISREG(s.st_mode) ? TPresenza::File : TPresenza::Altro;
    stato.Cartella = S_ISDIR(s.st_mode);
    stato.Dimensione = s.st_size;
    return stato;
  }
  stato.Errore = errno;
  // A missing path component or one that is not a folder means nothing is there; any other errno,
  // such as EACCES, is kept so VerificaFileArchivio can report it.
  stato.Presenza =
      stato.Errore == ENOENT || stato.Errore == ENOTDIR ? TPresenza::Assente : TPresenza::Altro;
  return stato;
}

// A folder named in a message: as it stands, unless it is unreasonably long.
std::string NomeCartella(const std::string& cartella) {
  return cartella.size() <= 200 ? cartella : Citazione(cartella, 200);
}

// Throws the cause when the archive's path holds no regular file.
void VerificaFileArchivio(const std::string& cartella, const TStatoFile& stato) {
  const std::string dove = " nella cartella " + NomeCartella(cartella);
  if (stato.Presenza == TPresenza::File) return;
  if (stato.Presenza == TPresenza::Assente) {
    std::error_code ec;
    // Tells apart a missing folder, a path that is not a folder, and a missing file; the
    // error_code keeps these checks from throwing.
    if (!fs::exists(cartella, ec))
      throw TErroreArchivio("Archivio non trovato" + dove + ": la cartella non esiste.");
    if (!fs::is_directory(cartella, ec))
      throw TErroreArchivio("Archivio non trovato" + dove + ": il percorso non è una cartella.");
    throw TErroreArchivio("Archivio non trovato" + dove + ": manca il file " + kNomeFileArchivio +
                          ".");
  }
  const std::string azione = "Impossibile aprire l'archivio" + dove + ": ";
  if (stato.Errore == EACCES || stato.Errore == EPERM)
    throw TErroreArchivio(azione + "accesso negato (permessi insufficienti sulla cartella o sul "
                                   "file " + kNomeFileArchivio + ").");
  // Errore is 0 here only when stat succeeded but found no regular file.
  if (stato.Errore)
    throw TErroreArchivio(azione + DescrizioneErrore(stato.Errore) + ".");
  throw TErroreArchivio(azione + kNomeFileArchivio + " non è un file regolare" +
                        (stato.Cartella ? " (è una cartella)" : "") + ".");
}

[[noreturn]] void Errore(const std::string& azione, int codice) {
  throw TErroreArchivio("Impossibile " + azione + ": " + Motivo(codice) + ".");
}

int Esegui(sqlite3* db, const char* sql) {
  // With no callback and no message pointer, callers get only the code, which they turn into text
  // through Motivo.
  return sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
}

// The key must be registered before the first read of the file.
int ImpostaChiave(sqlite3* db, const std::string& password) {
  // Another program briefly writing the archive (the importer) is waited for, not an error.
  sqlite3_busy_timeout(db, 3000);
  int rc = sqlite3_key(db, password.data(), static_cast<int>(password.size()));
  // FULL synchronous mode makes each commit wait for the disk; it is set only when the key was
  // accepted.
  if (rc == SQLITE_OK) rc = Esegui(db, "PRAGMA synchronous = FULL");
  return rc;
}

void VerificaPassword(const std::string& password) {
  // An empty key would leave the file unencrypted.
  if (password.empty()) throw TErroreArchivio("La password dell'archivio non può essere vuota.");
}

// Binds the 57 data fields of a draw to parameters 1..57.
void LegaEstrazione(sqlite3_stmt* st, const TEstrazione& e) {
  const std::string data = DataIso(e.ESTRAZ);
  // SQLITE_TRANSIENT makes SQLite copy the text, since the local string dies when this returns.
  sqlite3_bind_text(st, 1, data.c_str(), static_cast<int>(data.size()), SQLITE_TRANSIENT);
  sqlite3_bind_int(st, 2, e.CONCORSO);
  for (int k = 0; k < kNumeriPerEstrazione; ++k) {
    // Number k goes to parameter 3 + k, so the 55 numbers fill parameters 3..57.
    if (e.Numeri[k] == 0)
      sqlite3_bind_null(st, 3 + k);  // an empty number field has no value
    else
      sqlite3_bind_int(st, 3 + k, e.Numeri[k]);
  }
}

// Comparator for std::lower_bound over draws kept in date order.
bool PrimaPerData(const TEstrazione& a, TData d) { return a.ESTRAZ < d; }

std::string Segnaposto(int n) {
  std::string s;
  // The first mark has no separator: n = 3 gives "?, ?, ?"; n = 0 gives an empty string.
  for (int k = 0; k < n; ++k) s += k ? ", ?" : "?";
  return s;
}
