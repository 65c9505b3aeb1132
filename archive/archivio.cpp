#include "archive/archivio.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <unordered_map>
#include <unordered_set>

#include "archive/blocco.h"
#include "archive/pulizia.h"
#include "archive/messaggi.h"
#include "archive/regola.h"

namespace fs = std::filesystem;

namespace {

constexpr int kNumeriPerEstrazione = 55;

std::string PercorsoArchivio(const std::string& cartella) {
  return (fs::path(cartella) / kNomeFileArchivio).string();
}

// "ESTRAZ, CONCORSO, BA1, ..., NZ5": the column order of the table.
std::string ColonneDati() {
  std::string colonne;
  for (int k = kOrdinaleEstraz; k < kOrdinaleId; ++k) {
    if (!colonne.empty()) colonne += ", ";
    colonne += NomeCampo(k);
  }
  return colonne;
}

std::string SchemaTabella() {
  std::string sql = "CREATE TABLE ESTRATTI (ESTRAZ DATE NOT NULL, CONCORSO SMALLINT";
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
  std::snprintf(testo, sizeof testo, "%04d-%02d-%02d", g.Anno, g.Mese, g.Giorno);
  return testo;
}

TData IsoInData(const unsigned char* s, int n) {
  if (!s || n != 10 || s[4] != '-' || s[7] != '-') return 0;
  int v[3] = {0, 0, 0};
  const int inizio[3] = {0, 5, 8}, lunghezza[3] = {4, 2, 2};
  for (int c = 0; c < 3; ++c)
    for (int i = inizio[c]; i < inizio[c] + lunghezza[c]; ++i) {
      if (s[i] < '0' || s[i] > '9') return 0;
      v[c] = v[c] * 10 + (s[i] - '0');
    }
  return DataValida(v[0], v[1], v[2]) ? CodificaData(v[0], v[1], v[2]) : 0;
}

std::string Motivo(int codice) {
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

// What stands at the archive's path. Anything but "nothing there" is reported by Apri with
// its real cause, so that every command and the window say the same thing.
enum class TPresenza { Assente, File, Altro };
struct TStatoFile {
  TPresenza Presenza = TPresenza::Assente;
  int Errore = 0;        // errno of stat() when it failed
  bool Cartella = false; // a folder named like the archive
  off_t Dimensione = 0;
};

TStatoFile StatoFile(const std::string& percorso) {
  TStatoFile stato;
  struct stat s{};
  if (::stat(percorso.c_str(), &s) == 0) {
    stato.Presenza = S_ISREG(s.st_mode) ? TPresenza::File : TPresenza::Altro;
    stato.Cartella = S_ISDIR(s.st_mode);
    stato.Dimensione = s.st_size;
    return stato;
  }
  stato.Errore = errno;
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
  if (stato.Errore)
    throw TErroreArchivio(azione + DescrizioneErrore(stato.Errore) + ".");
  throw TErroreArchivio(azione + kNomeFileArchivio + " non è un file regolare" +
                        (stato.Cartella ? " (è una cartella)" : "") + ".");
}

// A write killed halfway leaves its journal beside the archive; SQLite rolls it back at
// the next open, which needs to write the file and delete the journal. Without that right
// the store reports only a generic disk error.
bool RipristinoImpedito(const std::string& percorso, const std::string& cartella, int& errore) {
  const std::string giornale = percorso + "-journal";
  struct stat s{};
  if (::stat(giornale.c_str(), &s) != 0 || s.st_size == 0) return false;
  for (const std::string& p : {cartella, percorso})
    if (::access(p.c_str(), W_OK) != 0) {
      errore = errno;
      return true;
    }
  return false;
}

[[noreturn]] void Errore(const std::string& azione, int codice) {
  throw TErroreArchivio("Impossibile " + azione + ": " + Motivo(codice) + ".");
}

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

int Esegui(sqlite3* db, const char* sql) {
  return sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
}

// The key must be registered before the first read of the file.
int ImpostaChiave(sqlite3* db, const std::string& password) {
  // Another program briefly writing the archive (the importer) is waited for, not an error.
  sqlite3_busy_timeout(db, 3000);
  int rc = sqlite3_key(db, password.data(), static_cast<int>(password.size()));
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
  sqlite3_bind_text(st, 1, data.c_str(), static_cast<int>(data.size()), SQLITE_TRANSIENT);
  sqlite3_bind_int(st, 2, e.CONCORSO);
  for (int k = 0; k < kNumeriPerEstrazione; ++k) {
    if (e.Numeri[k] == 0)
      sqlite3_bind_null(st, 3 + k);  // an empty number field has no value
    else
      sqlite3_bind_int(st, 3 + k, e.Numeri[k]);
  }
}

bool PrimaPerData(const TEstrazione& a, TData d) { return a.ESTRAZ < d; }

std::string Segnaposto(int n) {
  std::string s;
  for (int k = 0; k < n; ++k) s += k ? ", ?" : "?";
  return s;
}

}  // namespace

std::string PasswordArchivio() {
  if (const char* p = std::getenv("QUINTARIA_PASSWORD"); p && *p) return p;
  return kPasswordPredefinita;
}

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

TArchivio::TArchivio() : Impl(std::make_unique<TImpl>()) {}

TArchivio::~TArchivio() {
  try {
    Chiudi();
  } catch (...) {
  }
}

void TArchivio::Apri(const std::string& cartella, const std::string& password) {
  Chiudi();
  VerificaPassword(password);
  const std::string percorso = PercorsoArchivio(cartella);
  const TStatoFile stato = StatoFile(percorso);
  VerificaFileArchivio(cartella, stato);
  // What a killed creation or write left behind goes before the archive is opened.
  RimuoviCreazioniInterrotte(cartella);
  RimuoviGiornaleVuoto(cartella);
  TBloccoArchivio blocco(cartella, TModoBlocco::Condiviso);
  sqlite3* db = nullptr;
  int rc = sqlite3_open_v2(percorso.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
  // close_v2: a statement still being stepped is finalized after the connection.
  auto fallisci = [&](int codice) {
    sqlite3_close_v2(db);
    const std::string azione = "aprire l'archivio nella cartella " + NomeCartella(cartella);
    int errore = 0;
    if (RipristinoImpedito(percorso, cartella, errore))
      throw TErroreArchivio("Impossibile " + azione + ": una scrittura interrotta ha lasciato il "
                            "file " + kNomeFileArchivio + "-journal, e per ripristinare "
                            "l'archivio la cartella e il file devono essere scrivibili (" +
                            DescrizioneErrore(errore) + ").");
    Errore(azione, codice);
  };
  if (rc != SQLITE_OK) fallisci(rc);
  if ((rc = ImpostaChiave(db, password)) != SQLITE_OK) fallisci(rc);

  std::vector<TEstrazione> estrazioni;
  {
    TIstruzione lettura;
    rc = lettura.Prepara(db, "SELECT " + ColonneDati() + ", ID FROM ESTRATTI ORDER BY ESTRAZ, ID");
    if (rc == SQLITE_ERROR) {
      sqlite3_close(db);
      if (stato.Dimensione == 0)
        throw TErroreArchivio("Il file " + std::string(kNomeFileArchivio) + " nella cartella " +
                              NomeCartella(cartella) +
                              " è vuoto, forse per una creazione dell'archivio interrotta: "
                              "eliminarlo e importare di nuovo l'archivio storico.");
      throw TErroreArchivio("Il file " + std::string(kNomeFileArchivio) + " nella cartella " +
                            NomeCartella(cartella) + " non contiene una tabella ESTRATTI valida.");
    }
    if (rc != SQLITE_OK) fallisci(rc);
    while ((rc = sqlite3_step(*lettura)) == SQLITE_ROW) {
      sqlite3_stmt* st = *lettura;
      TEstrazione e;
      e.ESTRAZ = IsoInData(sqlite3_column_text(st, 0), sqlite3_column_bytes(st, 0));
      if (e.ESTRAZ == 0) fallisci(SQLITE_CORRUPT);
      e.CONCORSO = static_cast<int16_t>(sqlite3_column_int(st, 1));
      // Readers keep numbers in bytes: a value no byte holds (a damaged or hand-edited
      // file) is an empty field, not the 16-bit remainder it would wrap to.
      for (int k = 0; k < kNumeriPerEstrazione; ++k) {
        const sqlite3_int64 numero = sqlite3_column_int64(st, 2 + k);
        e.Numeri[k] = numero < 0 || numero > 255 ? 0 : static_cast<int16_t>(numero);
      }
      e.ID = sqlite3_column_int(st, 2 + kNumeriPerEstrazione);
      estrazioni.push_back(e);
    }
    if (rc != SQLITE_DONE) fallisci(rc);
  }

  const std::string segnaposto = Segnaposto(kOrdinaleId);
  std::string assegnazioni;
  for (int k = 0; k < kOrdinaleId; ++k) assegnazioni += (k ? ", " : "") + NomeCampo(k) + " = ?";
  TImpl& i = *Impl;
  if ((rc = i.Inserimento.Prepara(db, "INSERT INTO ESTRATTI (" + ColonneDati() + ") VALUES (" +
                                          segnaposto + ")")) != SQLITE_OK ||
      (rc = i.Aggiornamento.Prepara(db, "UPDATE ESTRATTI SET " + assegnazioni + " WHERE ID = ?")) !=
          SQLITE_OK ||
      (rc = i.Cancellazione.Prepara(db, "DELETE FROM ESTRATTI WHERE ID = ?")) != SQLITE_OK) {
    i.Inserimento.Libera();
    i.Aggiornamento.Libera();
    fallisci(rc);
  }
  i.Db = db;
  i.Blocco = std::move(blocco);
  i.Cartella = cartella;
  i.Estrazioni = std::move(estrazioni);
  ++i.Versione;
  ++i.Sessione;
}

void TArchivio::Chiudi() {
  TImpl& i = *Impl;
  if (!i.Db) return;
  // A transaction still open when the archive closes is dropped, as the store would.
  if (i.Transazione && !sqlite3_get_autocommit(i.Db)) Esegui(i.Db, "ROLLBACK");
  i.Transazione = false;
  i.PrimaDellaTransazione.clear();
  i.Inserimento.Libera();
  i.Aggiornamento.Libera();
  i.Cancellazione.Libera();
  sqlite3_close(i.Db);
  i.Db = nullptr;
  i.Blocco.Rilascia();
  i.Estrazioni.clear();
  ++i.Versione;
}

bool TArchivio::Connesso() const { return Impl->Db != nullptr; }
const std::string& TArchivio::Cartella() const { return Impl->Cartella; }

namespace {
// A new archive is built under "ESTRATTI.db.<pid>.nuovo" and renamed into place.
constexpr const char* kSuffissoNuovo = ".nuovo";

// The process that built a file left in the folder, 0 when the name is not one of ours.
pid_t ProcessoDelProvvisorio(std::string_view nome) {
  const std::string inizio = std::string(kNomeFileArchivio) + ".";
  if (nome.size() <= inizio.size() || nome.substr(0, inizio.size()) != inizio) return 0;
  nome.remove_prefix(inizio.size());
  const size_t punto = nome.find('.');
  if (punto == 0 || punto == std::string_view::npos || punto > 9) return 0;
  const std::string_view resto = nome.substr(punto);
  if (resto != kSuffissoNuovo && resto != std::string(kSuffissoNuovo) + "-journal") return 0;
  pid_t processo = 0;
  for (char c : nome.substr(0, punto)) {
    if (c < '0' || c > '9') return 0;
    processo = processo * 10 + (c - '0');
  }
  return processo;
}

// Renames without replacing: another program may have created the archive meanwhile.
int RinominaSenzaSostituire(const std::string& da, const std::string& a) {
  if (::renameat2(AT_FDCWD, da.c_str(), AT_FDCWD, a.c_str(), RENAME_NOREPLACE) == 0) return 0;
  if (errno != EINVAL && errno != ENOSYS) return errno;
  // A file system without that flag: a hard link cannot replace either.
  if (::link(da.c_str(), a.c_str()) == 0) {
    ::unlink(da.c_str());
    return 0;
  }
  if (errno == EEXIST) return EEXIST;
  struct stat s{};
  if (::stat(a.c_str(), &s) == 0) return EEXIST;
  return ::rename(da.c_str(), a.c_str()) == 0 ? 0 : errno;
}

void Sincronizza(const std::string& percorso, int modo) {
  const int fd = ::open(percorso.c_str(), modo | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}
}  // namespace

void TArchivio::RimuoviCreazioniInterrotte(const std::string& cartella) {
  DIR* d = ::opendir(cartella.c_str());
  if (!d) return;
  while (const dirent* voce = ::readdir(d)) {
    const pid_t processo = ProcessoDelProvvisorio(voce->d_name);
    if (processo <= 0) continue;
    // Only a process that no longer runs has abandoned its file (a number reused by
    // another program keeps it: harmless, it goes at a later import).
    if (processo != ::getpid() && !(::kill(processo, 0) != 0 && errno == ESRCH)) continue;
    ::unlinkat(::dirfd(d), voce->d_name, 0);
  }
  ::closedir(d);
}

void TArchivio::Crea(const std::string& cartella, const std::string& password,
                     const std::vector<TEstrazione>& estrazioni) {
  VerificaPassword(password);
  const std::string percorso = PercorsoArchivio(cartella);
  const TStatoFile stato = StatoFile(percorso);
  if (stato.Presenza == TPresenza::File)
    throw TErroreArchivio("Esiste già un archivio nella cartella " + NomeCartella(cartella) +
                          ".");
  if (stato.Presenza == TPresenza::Altro) VerificaFileArchivio(cartella, stato);
  std::error_code ec;
  if (!fs::is_directory(cartella, ec))
    throw TErroreArchivio("Impossibile creare l'archivio nella cartella " +
                          NomeCartella(cartella) + ": la cartella non esiste.");

  std::vector<TEstrazione> ordinate = estrazioni;
  std::stable_sort(ordinate.begin(), ordinate.end(),
                   [](const TEstrazione& a, const TEstrazione& b) { return a.ESTRAZ < b.ESTRAZ; });
  const TImpl vuoto;
  for (size_t k = 0; k < ordinate.size(); ++k) {
    vuoto.VerificaNuova(ordinate[k], -1);
    if (k > 0 && ordinate[k].ESTRAZ == ordinate[k - 1].ESTRAZ)
      throw TErroreArchivio("Due estrazioni hanno la data " + DataInTesto(ordinate[k].ESTRAZ) +
                            ".");
  }

  RimuoviCreazioniInterrotte(cartella);
  const std::string provvisorio = percorso + "." + std::to_string(::getpid()) + kSuffissoNuovo;
  // Noted before they exist: a signal removes them, and after a kill the next start of any
  // of the programs does.
  const int maniglie[] = {AnnunciaTemporaneo(provvisorio),
                          AnnunciaTemporaneo(provvisorio + "-journal")};
  auto dimentica = [&] {
    for (const int m : maniglie) DimenticaTemporaneo(m);
  };
  auto elimina = [&] {
    fs::remove(provvisorio, ec);
    fs::remove(provvisorio + "-journal", ec);
    dimentica();
  };
  fs::remove(provvisorio, ec);
  fs::remove(provvisorio + "-journal", ec);
  const std::string azione = "creare l'archivio nella cartella " + NomeCartella(cartella);
  sqlite3* db = nullptr;
  int rc = sqlite3_open_v2(provvisorio.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                           nullptr);
  if (rc == SQLITE_OK) rc = ImpostaChiave(db, password);
  // The rename makes the file all-or-nothing: a journal would only slow the build.
  if (rc == SQLITE_OK) rc = Esegui(db, "PRAGMA journal_mode = OFF");
  if (rc == SQLITE_OK) rc = Esegui(db, ("BEGIN;\n" + SchemaTabella()).c_str());
  if (rc == SQLITE_OK && !ordinate.empty()) {
    TIstruzione inserimento;
    rc = inserimento.Prepara(db, "INSERT INTO ESTRATTI (" + ColonneDati() + ") VALUES (" +
                                     Segnaposto(kOrdinaleId) + ")");
    for (size_t k = 0; rc == SQLITE_OK && k < ordinate.size(); ++k) {
      LegaEstrazione(*inserimento, ordinate[k]);
      rc = sqlite3_step(*inserimento);
      rc = rc == SQLITE_DONE ? SQLITE_OK : rc;
      sqlite3_reset(*inserimento);
      sqlite3_clear_bindings(*inserimento);
    }
  }
  // With synchronous = FULL the commit returns once the file is on disk.
  if (rc == SQLITE_OK) rc = Esegui(db, "COMMIT");
  if (const int chiusura = sqlite3_close(db); rc == SQLITE_OK) rc = chiusura;
  if (rc != SQLITE_OK) {
    elimina();
    Errore(azione, rc);
  }
  Sincronizza(provvisorio, O_RDONLY);
  if (const int errore = RinominaSenzaSostituire(provvisorio, percorso); errore != 0) {
    elimina();
    if (errore == EEXIST)
      throw TErroreArchivio("Impossibile " + azione +
                            ": un altro programma l'ha creato nel frattempo. Ripetere "
                            "l'importazione per aggiungervi le estrazioni.");
    throw TErroreArchivio("Impossibile " + azione + ": " + DescrizioneErrore(errore) + ".");
  }
  dimentica();
  // The new name reaches the disk with the folder.
  Sincronizza(cartella, O_RDONLY | O_DIRECTORY);
}

bool TArchivio::Esiste(const std::string& cartella) {
  return StatoFile(PercorsoArchivio(cartella)).Presenza != TPresenza::Assente;
}

const std::vector<TEstrazione>& TArchivio::Estrazioni() const { return Impl->Estrazioni; }
uint64_t TArchivio::Versione() const { return Impl->Versione; }

int TArchivio::IndiceDi(TData data) const {
  const int i = IndiceVicino(data);
  return i < static_cast<int>(Impl->Estrazioni.size()) && Impl->Estrazioni[i].ESTRAZ == data ? i
                                                                                             : -1;
}

int TArchivio::IndiceVicino(TData data) const {
  const auto& v = Impl->Estrazioni;
  return static_cast<int>(std::lower_bound(v.begin(), v.end(), data, PrimaPerData) - v.begin());
}

int TArchivio::Inserisci(const TEstrazione& estrazione) {
  TImpl& i = *Impl;
  i.Verifica();
  i.VerificaNuova(estrazione, -1);
  const std::string azione = "registrare l'estrazione del " + DataInTesto(estrazione.ESTRAZ);
  i.AssicuraTransazione(azione);
  sqlite3_stmt* st = *i.Inserimento;
  LegaEstrazione(st, estrazione);
  if (const int rc = i.Scrivi(st); rc != SQLITE_OK) i.DopoErrore(azione, rc);
  TEstrazione e = estrazione;
  e.ID = static_cast<int32_t>(sqlite3_last_insert_rowid(i.Db));
  const int indice = IndiceVicino(e.ESTRAZ);
  i.Estrazioni.insert(i.Estrazioni.begin() + indice, e);
  ++i.Versione;
  return indice;
}

void TArchivio::Sostituisci(int indice, const TEstrazione& estrazione) {
  TImpl& i = *Impl;
  i.Verifica();
  if (indice < 0 || indice >= static_cast<int>(i.Estrazioni.size()))
    throw TErroreArchivio("Estrazione inesistente nell'archivio.");
  i.VerificaNuova(estrazione, indice);
  TEstrazione e = estrazione;
  e.ID = i.Estrazioni[indice].ID;
  const std::string azione = "registrare l'estrazione del " + DataInTesto(e.ESTRAZ);
  i.AssicuraTransazione(azione);
  sqlite3_stmt* st = *i.Aggiornamento;
  LegaEstrazione(st, e);
  sqlite3_bind_int(st, kOrdinaleId + 1, e.ID);
  if (const int rc = i.Scrivi(st); rc != SQLITE_OK) i.DopoErrore(azione, rc);
  if (sqlite3_changes(i.Db) != 1)
    throw TErroreArchivio("L'estrazione del " + DataInTesto(i.Estrazioni[indice].ESTRAZ) +
                          " non è più nel file dell'archivio.");
  // Keep date order when the date changed: move the record to its new place.
  i.Estrazioni.erase(i.Estrazioni.begin() + indice);
  i.Estrazioni.insert(i.Estrazioni.begin() + IndiceVicino(e.ESTRAZ), e);
  ++i.Versione;
}

void TArchivio::Rimuovi(int indice) {
  TImpl& i = *Impl;
  i.Verifica();
  if (indice < 0 || indice >= static_cast<int>(i.Estrazioni.size()))
    throw TErroreArchivio("Estrazione inesistente nell'archivio.");
  const std::string azione =
      "eliminare l'estrazione del " + DataInTesto(i.Estrazioni[indice].ESTRAZ);
  i.AssicuraTransazione(azione);
  sqlite3_stmt* st = *i.Cancellazione;
  sqlite3_bind_int(st, 1, i.Estrazioni[indice].ID);
  if (const int rc = i.Scrivi(st); rc != SQLITE_OK) i.DopoErrore(azione, rc);
  i.Estrazioni.erase(i.Estrazioni.begin() + indice);
  ++i.Versione;
}

void TArchivio::InserisciTutte(std::vector<TEstrazione> estrazioni) {
  TImpl& i = *Impl;
  i.Verifica();
  std::stable_sort(estrazioni.begin(), estrazioni.end(),
                   [](const TEstrazione& a, const TEstrazione& b) { return a.ESTRAZ < b.ESTRAZ; });
  for (size_t k = 0; k < estrazioni.size(); ++k) {
    i.VerificaNuova(estrazioni[k], -1);
    if (k > 0 && estrazioni[k].ESTRAZ == estrazioni[k - 1].ESTRAZ)
      throw TErroreArchivio("Due estrazioni hanno la data " + DataInTesto(estrazioni[k].ESTRAZ) +
                            ".");
  }
  if (estrazioni.empty()) return;
  // A savepoint makes the batch all-or-nothing both inside and outside a transaction.
  const std::string azione = "registrare le estrazioni";
  i.AssicuraTransazione(azione);
  if (const int rc = Esegui(i.Db, "SAVEPOINT blocco"); rc != SQLITE_OK) i.DopoErrore(azione, rc);
  sqlite3_stmt* st = *i.Inserimento;
  for (TEstrazione& e : estrazioni) {
    LegaEstrazione(st, e);
    if (const int rc = i.Scrivi(st); rc != SQLITE_OK) {
      if (!sqlite3_get_autocommit(i.Db)) {
        Esegui(i.Db, "ROLLBACK TO blocco");
        Esegui(i.Db, "RELEASE blocco");
      }
      i.DopoErrore(azione, rc);
    }
    e.ID = static_cast<int32_t>(sqlite3_last_insert_rowid(i.Db));
  }
  if (const int rc = Esegui(i.Db, "RELEASE blocco"); rc != SQLITE_OK) {
    if (!sqlite3_get_autocommit(i.Db) && !i.Transazione) Esegui(i.Db, "ROLLBACK");
    i.DopoErrore(azione, rc);
  }
  const size_t prima = i.Estrazioni.size();
  i.Estrazioni.insert(i.Estrazioni.end(), estrazioni.begin(), estrazioni.end());
  std::inplace_merge(
      i.Estrazioni.begin(), i.Estrazioni.begin() + prima, i.Estrazioni.end(),
      [](const TEstrazione& a, const TEstrazione& b) { return a.ESTRAZ < b.ESTRAZ; });
  ++i.Versione;
}

bool TArchivio::InTransazione() const { return Impl->Transazione; }

bool TArchivio::TransazioneConModifiche() const {
  return Impl->Transazione && Impl->Estrazioni != Impl->PrimaDellaTransazione;
}

void TArchivio::IniziaTransazione() {
  TImpl& i = *Impl;
  i.Verifica();
  if (i.Transazione) throw TErroreArchivio("Una transazione dell'archivio è già in corso.");
  // IMMEDIATE takes the write lock now, so a busy archive fails here and not halfway.
  if (const int rc = Esegui(i.Db, "BEGIN IMMEDIATE"); rc != SQLITE_OK)
    Errore("iniziare una transazione", rc);
  i.PrimaDellaTransazione = i.Estrazioni;
  i.Transazione = true;
}

void TArchivio::ConfermaTransazione() {
  TImpl& i = *Impl;
  i.Verifica();
  if (!i.Transazione) throw TErroreArchivio("Nessuna transazione dell'archivio è in corso.");
  const std::string azione = "confermare le modifiche all'archivio";
  i.AssicuraTransazione(azione);
  // With synchronous = FULL the commit returns only once the file is on disk.
  if (const int rc = Esegui(i.Db, "COMMIT"); rc != SQLITE_OK) i.DopoErrore(azione, rc);
  i.Transazione = false;
  i.PrimaDellaTransazione.clear();
}

void TArchivio::AnnullaTransazione() {
  TImpl& i = *Impl;
  i.Verifica();
  if (!i.Transazione) throw TErroreArchivio("Nessuna transazione dell'archivio è in corso.");
  int rc = SQLITE_OK;
  if (!sqlite3_get_autocommit(i.Db)) rc = Esegui(i.Db, "ROLLBACK");
  // Memory goes back in any case: a rollback that failed here completes from the journal
  // at the next open, and a transaction SQLite dropped left the file as the snapshot.
  i.Estrazioni = std::move(i.PrimaDellaTransazione);
  i.PrimaDellaTransazione.clear();
  i.Transazione = false;
  ++i.Versione;
  if (rc != SQLITE_OK) Errore("annullare le modifiche all'archivio", rc);
}

// ---------------------------------------------------------------------------------------
// Views

namespace {
const TEstrazione kEstrazioneVuota{};
}

struct TVistaArchivio::TImpl {
  TArchivio* Archivio;
  bool Intervallo;
  bool Aperta = false;
  uint64_t Sessione = 0;
  TFiltro Filtro;
  bool FiltroAttivo = false;
  std::vector<int> Accettati;  // archive indices the filter accepts, in date order
  uint64_t Versione = 0;       // archive version that Pos and Accettati refer to
  int Pos = 0;                 // among the visible records
  TData Chiave = 0;            // date of the current record, to find it after a change
  bool Eof = true, Bof = true;
  TStatoVista Stato = TStatoVista::Consultazione;
  TEstrazione Buffer;
  TData ChiaveOriginale = 0;  // date of the record being edited
  bool Modificato = false;
  TEventiVista Eventi;

  TImpl(TArchivio& a, bool intervallo) : Archivio(&a), Intervallo(intervallo) {}

  const std::vector<TEstrazione>& Tutte() const { return Archivio->Impl->Estrazioni; }
  bool Valida() const {
    return Aperta && Archivio->Impl->Db && Sessione == Archivio->Impl->Sessione;
  }
  bool Filtrata() const { return FiltroAttivo && static_cast<bool>(Filtro); }
  int Conta() const {
    return Filtrata() ? static_cast<int>(Accettati.size()) : static_cast<int>(Tutte().size());
  }
  int Indice(int pos) const { return Filtrata() ? Accettati[pos] : pos; }
  TData DataIn(int pos) const { return Tutte()[Indice(pos)].ESTRAZ; }
  bool Attuale() const { return Versione == Archivio->Impl->Versione; }

  // First visible position whose date is not earlier than data.
  int PosVicina(TData data) const {
    if (!Filtrata()) return Archivio->IndiceVicino(data);
    const auto& v = Tutte();
    return static_cast<int>(std::lower_bound(Accettati.begin(), Accettati.end(), data,
                                             [&](int i, TData d) { return v[i].ESTRAZ < d; }) -
                            Accettati.begin());
  }

  void Valuta() {
    if (Filtrata()) {
      std::vector<int> accettati;
      const auto& v = Tutte();
      accettati.reserve(v.size());
      for (int i = 0; i < static_cast<int>(v.size()); ++i)
        if (Filtro(v[i])) accettati.push_back(i);
      Accettati = std::move(accettati);
    } else {
      Accettati.clear();
    }
    Versione = Archivio->Impl->Versione;
  }

  void VaiA(int pos) {
    Pos = pos;
    Chiave = DataIn(pos);
  }

  // Stands on the record with date chiave, else the next later one, else the last.
  void Riposiziona(TData chiave) {
    if (!Attuale()) Valuta();
    const int n = Conta();
    if (n == 0) {
      Pos = 0;
      Chiave = 0;
      Eof = Bof = true;
      return;
    }
    VaiA(std::min(PosVicina(chiave), n - 1));
  }

  void Sincronizza() {
    if (!Attuale()) Riposiziona(Chiave);
  }

  void VerificaAperta() const {
    if (!Valida()) throw TErroreArchivio("La vista dell'archivio non è aperta.");
  }

  int IndiceAttuale() const {
    if (!Valida()) return -1;
    if (Attuale()) return Conta() ? Indice(Pos) : -1;
    // The archive changed under this view: find the record without touching the cache.
    const auto& v = Tutte();
    if (v.empty()) return -1;
    return std::min(Archivio->IndiceVicino(Chiave), static_cast<int>(v.size()) - 1);
  }
};

namespace {
bool InModifica(TStatoVista s) {
  return s == TStatoVista::Modifica || s == TStatoVista::Inserimento;
}
}  // namespace

TVistaArchivio::TVistaArchivio(TArchivio& archivio, bool intervalloNumeri)
    : Impl(std::make_shared<TImpl>(archivio, intervalloNumeri)) {}

void TVistaArchivio::Apri() {
  TImpl& v = *Impl;
  if (v.Valida()) return;
  if (!v.Archivio->Connesso()) throw TErroreArchivio("L'archivio non è aperto.");
  v.Aperta = true;
  v.Sessione = v.Archivio->Impl->Sessione;
  v.Stato = TStatoVista::Consultazione;
  v.Valuta();
  Primo();
}

void TVistaArchivio::Chiudi() {
  TImpl& v = *Impl;
  v.Aperta = false;
  v.Stato = TStatoVista::Consultazione;
  v.Modificato = false;
  v.Accettati.clear();
  v.Eof = v.Bof = true;
}

bool TVistaArchivio::Aperta() const { return Impl->Valida(); }

void TVistaArchivio::ImpostaFiltro(TFiltro filtro) {
  TImpl& v = *Impl;
  if (v.Valida() && InModifica(v.Stato)) ConcludiModifica();
  v.Filtro = std::move(filtro);
  if (v.Valida() && v.FiltroAttivo) {
    v.Valuta();
    Primo();
  }
}

void TVistaArchivio::AttivaFiltro(bool attivo) {
  TImpl& v = *Impl;
  if (!attivo && !v.FiltroAttivo) return;
  if (v.Valida() && InModifica(v.Stato)) ConcludiModifica();
  v.FiltroAttivo = attivo;
  if (v.Valida()) {
    v.Valuta();
    Primo();
  }
}

bool TVistaArchivio::FiltroAttivo() const { return Impl->FiltroAttivo; }

void TVistaArchivio::Primo() {
  Prepara();
  TImpl& v = *Impl;
  const int n = v.Conta();
  if (n) v.VaiA(0);
  v.Bof = true;
  v.Eof = n == 0;
}

void TVistaArchivio::Ultimo() {
  Prepara();
  TImpl& v = *Impl;
  const int n = v.Conta();
  if (n) v.VaiA(n - 1);
  v.Eof = true;
  v.Bof = n == 0;
}

void TVistaArchivio::Successivo() {
  Prepara();
  TImpl& v = *Impl;
  if (v.Pos + 1 < v.Conta()) {
    v.VaiA(v.Pos + 1);
    v.Bof = v.Eof = false;
  } else {
    v.Bof = v.Conta() == 0;
    v.Eof = true;
  }
}

void TVistaArchivio::Precedente() {
  Prepara();
  TImpl& v = *Impl;
  if (v.Pos > 0 && v.Conta() > 0) {
    v.VaiA(v.Pos - 1);
    v.Bof = v.Eof = false;
  } else {
    v.Eof = v.Conta() == 0;
    v.Bof = true;
  }
}

bool TVistaArchivio::FineFile() const { return !Impl->Valida() || Impl->Eof; }
bool TVistaArchivio::InizioFile() const { return !Impl->Valida() || Impl->Bof; }
bool TVistaArchivio::Vuota() const { return NumeroRecord() == 0; }

int TVistaArchivio::NumeroRecord() const {
  const TImpl& v = *Impl;
  if (!v.Valida()) return 0;
  if (v.Attuale() || !v.Filtrata()) {
    return v.Attuale() ? v.Conta() : static_cast<int>(v.Tutte().size());
  }
  int n = 0;
  for (const TEstrazione& e : v.Tutte()) n += v.Filtro(e) ? 1 : 0;
  return n;
}

bool TVistaArchivio::TrovaChiave(TData data) {
  Prepara();
  TImpl& v = *Impl;
  const int p = v.PosVicina(data);
  if (p >= v.Conta() || v.DataIn(p) != data) return false;
  v.VaiA(p);
  v.Eof = v.Bof = false;
  return true;
}

void TVistaArchivio::TrovaVicino(TData data) {
  Prepara();
  TImpl& v = *Impl;
  const int n = v.Conta();
  if (n == 0) {
    v.Eof = v.Bof = true;
    return;
  }
  const int p = v.PosVicina(data);
  v.VaiA(std::min(p, n - 1));
  v.Bof = false;
  v.Eof = p >= n;
}

void TVistaArchivio::TrovaVicino(const std::string& testo) {
  const auto data = TestoInData(testo);
  if (!data) throw TErroreArchivio("\"" + testo + "\" non è una data valida (gg/mm/aaaa).");
  TrovaVicino(*data);
}

bool TVistaArchivio::Localizza(TData data) { return TrovaChiave(data); }

TVistaArchivio::TSegnalibro TVistaArchivio::Segnalibro() const {
  const int i = Impl->IndiceAttuale();
  return i < 0 ? 0 : Impl->Tutte()[i].ESTRAZ;
}

void TVistaArchivio::VaiASegnalibro(TSegnalibro segnalibro) {
  if (!TrovaChiave(segnalibro))
    throw TErroreArchivio("L'estrazione del segnalibro non è più nella vista dell'archivio.");
}

const TEstrazione& TVistaArchivio::Corrente() const {
  const TImpl& v = *Impl;
  if (v.Valida() && InModifica(v.Stato)) return v.Buffer;
  const int i = v.IndiceAttuale();
  return i < 0 ? kEstrazioneVuota : v.Tutte()[i];
}

int TVistaArchivio::IndiceCorrente() const {
  const TImpl& v = *Impl;
  if (v.Valida() && v.Stato == TStatoVista::Inserimento) return -1;
  if (v.Valida() && v.Stato == TStatoVista::Modifica)
    return v.Archivio->IndiceDi(v.ChiaveOriginale);
  return v.IndiceAttuale();
}

namespace {
void VerificaOrdinale(int ordinale) {
  if (ordinale < 0 || ordinale >= kNumeroCampi)
    throw TErroreArchivio("Campo inesistente: ordinale " + std::to_string(ordinale) + ".");
}

int OrdinaleValido(const std::string& nome) {
  const int k = OrdinaleDaNome(nome);
  if (k < 0) throw TErroreArchivio("Campo inesistente: " + nome + ".");
  return k;
}
}  // namespace

int32_t TVistaArchivio::CampoIntero(int ordinale) const {
  VerificaOrdinale(ordinale);
  return Corrente().Campo(ordinale);
}

TData TVistaArchivio::CampoData(int ordinale) const {
  VerificaOrdinale(ordinale);
  if (ordinale != kOrdinaleEstraz)
    throw TErroreArchivio("Il campo " + NomeCampo(ordinale) + " non è una data.");
  return Corrente().ESTRAZ;
}

std::string TVistaArchivio::CampoTesto(int ordinale) const {
  const int32_t valore = CampoIntero(ordinale);
  if (valore == 0) return {};
  return ordinale == kOrdinaleEstraz ? DataInTesto(valore) : std::to_string(valore);
}

int32_t TVistaArchivio::CampoIntero(const std::string& nome) const {
  return CampoIntero(OrdinaleValido(nome));
}

TStatoVista TVistaArchivio::Stato() const {
  return Impl->Valida() ? Impl->Stato : TStatoVista::Chiusa;
}

void TVistaArchivio::Aggiungi() {
  Prepara();
  TImpl& v = *Impl;
  if (v.Eventi.PrimaDiInserire) v.Eventi.PrimaDiInserire();
  v.Buffer = TEstrazione{};
  v.Stato = TStatoVista::Inserimento;
  if (v.Eventi.NuovoRecord) v.Eventi.NuovoRecord();
  v.Modificato = false;
}

void TVistaArchivio::Modifica() {
  TImpl& v = *Impl;
  v.VerificaAperta();
  if (InModifica(v.Stato)) return;
  v.Sincronizza();
  if (v.Conta() == 0) throw TErroreArchivio("Non c'è alcuna estrazione da modificare.");
  v.Buffer = v.Tutte()[v.Indice(v.Pos)];
  v.ChiaveOriginale = v.Buffer.ESTRAZ;
  v.Stato = TStatoVista::Modifica;
  v.Modificato = false;
}

void TVistaArchivio::ImpostaCampo(int ordinale, int32_t valore) {
  TImpl& v = *Impl;
  v.VerificaAperta();
  VerificaOrdinale(ordinale);
  if (!InModifica(v.Stato))
    throw TErroreArchivio("L'estrazione non è in modifica: premere \"Modifica\" o \"Nuovo\".");
  if (ordinale == kOrdinaleId)
    throw TErroreArchivio("Il campo ID è gestito dall'archivio e non si può modificare.");
  const int ultimoRegionale = OrdinaleCampo(VE, 5);
  if (v.Intervallo && ordinale >= 2 && ordinale <= ultimoRegionale && (valore < 1 || valore > 90))
    throw TErroreIntervallo("Il valore " + std::to_string(valore) + " non è valido per il campo " +
                            NomeCampo(ordinale) + ": sono ammessi i valori da 1 a 90.");
  if (ordinale != kOrdinaleEstraz && (valore < INT16_MIN || valore > INT16_MAX))
    throw TErroreIntervallo("Il valore " + std::to_string(valore) + " non è valido per il campo " +
                            NomeCampo(ordinale) + ": sono ammessi i valori da -32768 a 32767.");
  if (ordinale == kOrdinaleEstraz)
    v.Buffer.ESTRAZ = valore;
  else if (ordinale == kOrdinaleConcorso)
    v.Buffer.CONCORSO = static_cast<int16_t>(valore);
  else
    v.Buffer.Numeri[ordinale - 2] = static_cast<int16_t>(valore);
  v.Modificato = true;
}

void TVistaArchivio::ImpostaCampo(const std::string& nome, int32_t valore) {
  ImpostaCampo(OrdinaleValido(nome), valore);
}

void TVistaArchivio::Registra() {
  TImpl& v = *Impl;
  v.VerificaAperta();
  if (!InModifica(v.Stato)) return;
  // On failure the archive throws before anything changes: state and buffer stay for a retry.
  if (v.Stato == TStatoVista::Inserimento) {
    // The ranged view is the one the player types and pastes into: a new draw there is
    // whole. Editing a stored draw keeps the import's form (old draws lack whole wheels).
    if (v.Intervallo)
      if (const std::string difetto = ControllaEstrazione(v.Buffer, TProvenienza::Manuale);
          !difetto.empty())
        throw TErroreArchivio(difetto);
    v.Archivio->Inserisci(v.Buffer);
  } else {
    const int i = v.Archivio->IndiceDi(v.ChiaveOriginale);
    if (i < 0)
      throw TErroreArchivio("L'estrazione del " + DataInTesto(v.ChiaveOriginale) +
                            " non è più nell'archivio.");
    v.Archivio->Sostituisci(i, v.Buffer);
  }
  v.Stato = TStatoVista::Consultazione;
  v.Modificato = false;
  v.Riposiziona(v.Buffer.ESTRAZ);
  v.Eof = v.Bof = false;
  if (v.Eventi.DopoRegistrazione) v.Eventi.DopoRegistrazione();
}

void TVistaArchivio::AnnullaModifiche() {
  TImpl& v = *Impl;
  v.VerificaAperta();
  v.Stato = TStatoVista::Consultazione;
  v.Modificato = false;
  v.Sincronizza();
}

void TVistaArchivio::Elimina() {
  TImpl& v = *Impl;
  v.VerificaAperta();
  if (v.Stato == TStatoVista::Inserimento) {
    AnnullaModifiche();
    return;
  }
  // Deleting while editing drops the edit and deletes the record as stored.
  if (v.Stato == TStatoVista::Modifica) AnnullaModifiche();
  v.Sincronizza();
  if (v.Conta() == 0) throw TErroreArchivio("Non c'è alcuna estrazione da eliminare.");
  const TData chiave = v.DataIn(v.Pos);
  v.Archivio->Rimuovi(v.Indice(v.Pos));
  v.Riposiziona(chiave);
  if (v.Conta()) v.Eof = v.Bof = false;
  if (v.Eventi.DopoEliminazione) v.Eventi.DopoEliminazione();
}

void TVistaArchivio::Ricarica() {
  TImpl& v = *Impl;
  v.VerificaAperta();
  if (InModifica(v.Stato)) ConcludiModifica();
  v.Versione = 0;  // re-evaluate the filter even when the archive did not change
  v.Riposiziona(v.Chiave);
}

void TVistaArchivio::Prepara() {
  TImpl& v = *Impl;
  v.VerificaAperta();
  if (v.Stato != TStatoVista::Consultazione) ConcludiModifica();
  v.Sincronizza();
}

void TVistaArchivio::ConcludiModifica() {
  if (Impl->Modificato)
    Registra();
  else
    AnnullaModifiche();
}

void TVistaArchivio::ImpostaEventi(TEventiVista eventi) { Impl->Eventi = std::move(eventi); }

// ---------------------------------------------------------------------------------------
// Opening sequence

std::string VoceElenco(const TEstrazione& estrazione) {
  return std::to_string(estrazione.CONCORSO) + " - " + DataInTesto(estrazione.ESTRAZ);
}

std::vector<std::string> ApriArchivio(TDatiArchivio& dati, const std::string& cartella,
                                      const std::string& password, TVistaArchivio::TFiltro filtro) {
  dati.ElencoEstrazioni.clear();
  dati.TBEstratti.Chiudi();
  dati.TBArchivio.Chiudi();
  dati.TBRicerca.Chiudi();
  if (dati.DB.Connesso()) dati.DB.Chiudi();
  dati.DB.Apri(cartella, password);

  dati.TBRicerca.Apri();
  dati.TBRicerca.Primo();
  dati.TBArchivio.Apri();
  dati.TBArchivio.Ultimo();

  dati.TBEstratti.ImpostaFiltro(std::move(filtro));
  dati.TBEstratti.AttivaFiltro(true);
  dati.TBEstratti.Apri();
  dati.TBEstratti.Primo();
  dati.ElencoEstrazioni.reserve(dati.TBEstratti.NumeroRecord());
  while (!dati.TBEstratti.FineFile()) {
    dati.ElencoEstrazioni.push_back(VoceElenco(dati.TBEstratti.Corrente()));
    dati.TBEstratti.Successivo();
  }
  return {dati.ElencoEstrazioni.rbegin(), dati.ElencoEstrazioni.rend()};
}
