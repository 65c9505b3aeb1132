/*
 * Keeps the user's plays in a separate encrypted SQLite file, table GIOCATE, and mirrors them in
 * memory as a vector ordered by ID. When the file exists, Apri connects and reads every row,
 * checking each one against the play rule; when it is absent only the folder must exist, and the
 * first write builds the file. Every change goes through TImpl::Scrivi: BEGIN IMMEDIATE, the
 * caller's statements, COMMIT, then a full reread so that memory matches the file. A caller can
 * refuse by filling a message, which rolls the whole change back and throws that message. Versione
 * grows on every reread, open and close.
 */
#include "archive/archiviogiocate.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <system_error>

#include "archive/archiviosql.h"
#include "archive/creazione.h"
#include "archive/messaggi.h"
#include "archive/pulizia.h"
#include "archive/uscita.h"

namespace fs = std::filesystem;

namespace {

// Every column is NOT NULL. NUMERI holds the numbers separated by single blanks and DAL an ISO
// date text; one stake column follows for each outcome. With AUTOINCREMENT, SQLite never reuses
// the ID of a deleted row.
constexpr const char* kSchema =
    "CREATE TABLE GIOCATE (ID INTEGER PRIMARY KEY AUTOINCREMENT, NOME TEXT NOT NULL, "
    "NUMERI TEXT NOT NULL, RUOTE INTEGER NOT NULL, DAL TEXT NOT NULL, COLPI INTEGER NOT NULL, "
    "ESTRATTO INTEGER NOT NULL, AMBO INTEGER NOT NULL, TERNO INTEGER NOT NULL, "
    "QUATERNA INTEGER NOT NULL, CINQUINA INTEGER NOT NULL)";
// ID comes first, so that kColonne + 4 skips "ID, " and leaves the list for inserts where SQLite
// chooses the ID.
constexpr const char* kColonne =
    "ID, NOME, NUMERI, RUOTE, DAL, COLPI, ESTRATTO, AMBO, TERNO, QUATERNA, CINQUINA";

std::string PercorsoGiocate(const std::string& cartella) {
  return (fs::path(cartella) / kNomeFileGiocate).string();
}

// The store's error code in the user's words, speaking of the plays' file.
std::string MotivoGiocate(int codice) {
  // Only the low byte, the primary result code, picks the message, so an extended code such as
  // SQLITE_BUSY_SNAPSHOT reads as SQLITE_BUSY.
  switch (codice & 0xff) {
    case SQLITE_NOTADB:
      return std::string("la password dell'archivio è errata, oppure il file ") + kNomeFileGiocate +
             " è danneggiato";
    case SQLITE_CORRUPT:
      return std::string("il file ") + kNomeFileGiocate + " è danneggiato";
    case SQLITE_READONLY:
    case SQLITE_CANTOPEN:
    case SQLITE_PERM:
      return std::string("il file ") + kNomeFileGiocate +
             " o la sua cartella sono di sola lettura o senza i permessi necessari";
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
      return "le giocate sono in uso da un altro programma";
    case SQLITE_CONSTRAINT:
      return "un'altra giocata ha lo stesso numero";
    default:
      // Any other code falls back to the shared wording given by Motivo.
      return Motivo(codice);
  }
}

// {3, 45, 90} becomes "3 45 90"; an empty vector gives an empty text.
std::string NumeriInTesto(const std::vector<uint8_t>& numeri) {
  std::string testo;
  for (const uint8_t n : numeri) {
    if (!testo.empty()) testo += ' ';
    testo += std::to_string(n);
  }
  return testo;
}

std::string Colonna(sqlite3_stmt* st, int c) {
  const unsigned char* t = sqlite3_column_text(st, c);
  // A NULL column gives an empty string; the length comes from sqlite3_column_bytes, so the text
  // is not cut at the first zero byte.
  return t ? std::string(reinterpret_cast<const char*>(t), sqlite3_column_bytes(st, c)) : std::string();
}

}  // namespace

// State behind TArchivioGiocate. Db is null whenever no connection is open, including while the
// file does not yet exist; Aperto says that Apri succeeded. Cartella and Password are kept so that
// a later write can create the file and connect.
struct TArchivioGiocate::TImpl {
  sqlite3* Db = nullptr;
  std::string Cartella, Password;
  bool Aperto = false;
  std::vector<TGiocata> Giocate;
  uint64_t Versione = 1;

  [[noreturn]] void Errore(const std::string& azione, int codice) const {
    throw TErroreArchivio("Impossibile " + azione + ": " + MotivoGiocate(codice) + ".");
  }

  void ChiudiConnessione() {
    // close_v2 does not fail on statements still pending; it finalizes the connection once they
    // are gone.
    if (Db) sqlite3_close_v2(Db);
    Db = nullptr;
  }

  // Opens the file (it exists); its key before anything is read.
  int Connetti() {
    // Without the create flag a missing file fails here; a new file is made only by Crea.
    int rc = sqlite3_open_v2(PercorsoGiocate(Cartella).c_str(), &Db, SQLITE_OPEN_READWRITE, nullptr);
    if (rc == SQLITE_OK) rc = ImpostaChiave(Db, Password);
    // On failure Db goes back to null, so FileEsiste and Scrivi see no connection.
    if (rc != SQLITE_OK) ChiudiConnessione();
    return rc;
  }

  // The whole table into memory, each play checked by the rule: a row that breaks it is
  // a damaged file, not a play to show.
  void Leggi(const std::string& azione) {
    std::vector<TGiocata> giocate;
    TIstruzione lettura;
    int rc = lettura.Prepara(Db, std::string("SELECT ") + kColonne + " FROM GIOCATE ORDER BY ID");
    if (rc == SQLITE_ERROR)
      throw TErroreArchivio("Impossibile " + azione + ": il file " + kNomeFileGiocate +
                            " non contiene una tabella GIOCATE valida.");
    if (rc != SQLITE_OK) Errore(azione, rc);
    while ((rc = sqlite3_step(*lettura)) == SQLITE_ROW) {
      sqlite3_stmt* st = *lettura;
      TGiocata g;
      g.Id = sqlite3_column_int64(st, 0);
      g.Nome = Colonna(st, 1);
      // Each later check runs only while difetto is still empty, so the first fault found is the
      // one reported.
      std::string difetto = LeggiNumeri(Colonna(st, 2), g.Numeri);
      const sqlite3_int64 ruote = sqlite3_column_int64(st, 3);
      g.Ruote = static_cast<TRuoteGiocata>(ruote);
      const std::string dal = Colonna(st, 4);
      const auto data =
          IsoInData(reinterpret_cast<const unsigned char*>(dal.data()), static_cast<int>(dal.size()));
      // An unreadable date is stored as 0 only until the check below refuses the row.
      g.Dal = data.value_or(0);
      const sqlite3_int64 colpi = sqlite3_column_int64(st, 5);
      // Colpi outside 0..kMassimoColpi becomes 0, and judging it is left to ControllaGiocata.
      g.Colpi = colpi < 0 || colpi > kMassimoColpi ? 0 : static_cast<int>(colpi);
      for (int s = 0; s < kNumeroSorti; ++s) g.Poste[s] = sqlite3_column_int64(st, 6 + s);
      // The cast happens before this check; a row whose wheel value lies outside 0..0x7FF is
      // refused here.
      if (difetto.empty() && (ruote < 0 || ruote > 0x7FF)) difetto = "ruote non valide.";
      if (difetto.empty() && !data) difetto = "data non valida.";
      if (difetto.empty()) difetto = ControllaGiocata(g);
      // One bad row fails the whole read; Giocate is untouched, because the new vector replaces it
      // only at the end.
      if (!difetto.empty())
        throw TErroreArchivio("Impossibile " + azione + ": il file " + kNomeFileGiocate +
                              " è danneggiato (giocata " + std::to_string(g.Id) + ": " + difetto +
                              ")");
      giocate.push_back(std::move(g));
    }
    if (rc != SQLITE_DONE) Errore(azione, rc);
    Giocate = std::move(giocate);
    ++Versione;
  }

  // The file at the first play: an empty table built beside it (mode 0600, noted for the
  // cleanup), flushed and renamed into place. Another program that made it meanwhile wins.
  void Crea() {
    const std::string percorso = PercorsoGiocate(Cartella);
    const std::string azione = "creare il file " + std::string(kNomeFileGiocate) + " nella cartella " +
                               NomeCartella(Cartella);
    std::string provvisorio;
    int maniglia = -1;
    // A negative result is the error number negated, hence -fd in the message.
    const int fd = CreaAccanto(percorso, provvisorio, maniglia);
    if (fd < 0) throw TErroreArchivio("Impossibile " + azione + ": " + DescrizioneErrore(-fd) + ".");
    ::close(fd);
    const int maniglia2 = AnnunciaTemporaneo(provvisorio + "-journal");
    auto elimina = [&] {
      ::unlink(provvisorio.c_str());
      ::unlink((provvisorio + "-journal").c_str());
      DimenticaTemporaneo(maniglia);
      DimenticaTemporaneo(maniglia2);
    };
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(provvisorio.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
    if (rc == SQLITE_OK) rc = ImpostaChiave(db, Password);
    // The rename makes the new file all-or-nothing: no journal needed while building it.
    if (rc == SQLITE_OK) rc = Esegui(db, "PRAGMA journal_mode = OFF");
    if (rc == SQLITE_OK) rc = Esegui(db, kSchema);
    // The result of the close counts only when every earlier step succeeded, so the first error is
    // the one reported.
    if (const int chiusura = sqlite3_close(db); rc == SQLITE_OK) rc = chiusura;
    if (rc != SQLITE_OK) {
      elimina();
      Errore(azione, rc);
    }
    // The file is flushed before the rename, so the final name never points at content that is not
    // yet on disk.
    SincronizzaSuDisco(provvisorio, O_RDONLY);
    const int errore = RinominaSenzaSostituire(provvisorio, percorso);
    // EEXIST means another program created the file first; its file is kept, and this one is
    // discarded by elimina.
    if (errore != 0 && errore != EEXIST) {
      elimina();
      throw TErroreArchivio("Impossibile " + azione + ": " + DescrizioneErrore(errore) + ".");
    }
    elimina();  // after the rename only a name that no longer exists, or the loser's file
    // The folder is flushed so the rename itself reaches the disk.
    SincronizzaSuDisco(Cartella, O_RDONLY | O_DIRECTORY);
  }

  // One change: the file made when missing, the statements of scrivi under BEGIN
  // IMMEDIATE (so a busy file fails before anything is written), a commit that returns
  // once the file is on disk, then memory read back from it.
  template <typename F>
  void Scrivi(const std::string& azione, F scrivi) {
    if (!Aperto) throw TErroreArchivio("Le giocate non sono aperte.");
    if (!Db) {
      // The file is created only when absent; one that exists without a connection here, for
      // example one another program made since Apri, is simply connected to.
      if (StatoFile(PercorsoGiocate(Cartella)).Presenza == TPresenza::Assente) Crea();
      if (const int rc = Connetti(); rc != SQLITE_OK) Errore(azione, rc);
    }
    int rc = Esegui(Db, "BEGIN IMMEDIATE");
    if (rc != SQLITE_OK) Errore(azione, rc);
    std::string rifiuto;
    rc = scrivi(rifiuto);
    // COMMIT is attempted only when the statements succeeded and nothing was refused.
    if (rc == SQLITE_OK && rifiuto.empty()) rc = Esegui(Db, "COMMIT");
    if (rc != SQLITE_OK || !rifiuto.empty()) {
      // ROLLBACK only while SQLite still holds the transaction; a refusal then throws its own text
      // instead of a store error.
      if (!sqlite3_get_autocommit(Db)) Esegui(Db, "ROLLBACK");
      if (!rifiuto.empty()) throw TErroreArchivio(rifiuto);
      Errore(azione, rc);
    }
    // The reread after the commit brings in the IDs SQLite assigned and any rows written by other
    // programs.
    Leggi(azione);
  }

  int Inserisci(const TGiocata& g, bool conNumero) {
    TIstruzione st;
    const std::string sql = std::string("INSERT INTO GIOCATE (") +
                            (conNumero ? kColonne : kColonne + 4) + ") VALUES (" +
                            Segnaposto(conNumero ? 11 : 10) + ")";
    if (const int rc = st.Prepara(Db, sql); rc != SQLITE_OK) return rc;
    int p = 1;
    // Parameters are bound in kColonne order, with p counting from 1; the loop over Poste has to
    // supply exactly the five stake columns.
    if (conNumero) sqlite3_bind_int64(*st, p++, g.Id);
    sqlite3_bind_text(*st, p++, g.Nome.c_str(), static_cast<int>(g.Nome.size()), SQLITE_TRANSIENT);
    const std::string numeri = NumeriInTesto(g.Numeri);
    sqlite3_bind_text(*st, p++, numeri.c_str(), static_cast<int>(numeri.size()), SQLITE_TRANSIENT);
    sqlite3_bind_int(*st, p++, g.Ruote);
    const std::string dal = DataIso(g.Dal);
    sqlite3_bind_text(*st, p++, dal.c_str(), static_cast<int>(dal.size()), SQLITE_TRANSIENT);
    sqlite3_bind_int(*st, p++, g.Colpi);
    for (const int64_t posta : g.Poste) sqlite3_bind_int64(*st, p++, posta);
    const int rc = sqlite3_step(*st);
    // SQLITE_DONE is mapped to SQLITE_OK so that Scrivi checks a single success code.
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
  }
};

TArchivioGiocate::TArchivioGiocate() : Impl(std::make_unique<TImpl>()) {}
TArchivioGiocate::~TArchivioGiocate() { Chiudi(); }

void TArchivioGiocate::Apri(const std::string& cartella, const std::string& password) {
  // Closing first means a failed Apri leaves Aperto false and Db null.
  Chiudi();
  VerificaPassword(password);
  TImpl& i = *Impl;
  // Folder and password are stored before the checks, so Ricarica and Scrivi can reuse them later.
  i.Cartella = cartella;
  i.Password = password;
  const std::string percorso = PercorsoGiocate(cartella);
  const TStatoFile stato = StatoFile(percorso);
  const std::string azione = "leggere le giocate nella cartella " + NomeCartella(cartella);
  // Something other than a regular file is there; the message says whether it is a folder,
  // unreachable (with its error), or of another kind.
  if (stato.Presenza == TPresenza::Altro)
    throw TErroreArchivio("Impossibile " + azione + ": " + kNomeFileGiocate +
                          (stato.Cartella ? " è una cartella"
                                          : stato.Errore ? " non è accessibile (" +
                                                               DescrizioneErrore(stato.Errore) + ")"
                                                         : " non è un file regolare") +
                          ".");
  if (stato.Presenza == TPresenza::File) {
    if (const int rc = i.Connetti(); rc != SQLITE_OK) i.Errore(azione, rc);
    try {
      i.Leggi(azione);
    } catch (...) {
      // A read failure closes the connection again before rethrowing, so the object stays closed.
      i.ChiudiConnessione();
      throw;
    }
  } else {
    // No plays yet is normal; no folder is a wrong folder.
    std::error_code ec;
    if (!fs::is_directory(cartella, ec))
      throw TErroreArchivio("Impossibile " + azione + ": la cartella non esiste.");
    i.Giocate.clear();
    ++i.Versione;
  }
  i.Aperto = true;
}

void TArchivioGiocate::Chiudi() {
  TImpl& i = *Impl;
  i.ChiudiConnessione();
  i.Aperto = false;
  i.Giocate.clear();
  ++i.Versione;
}

bool TArchivioGiocate::Aperto() const { return Impl->Aperto; }
// Reports whether a connection is open, not whether the file is on disk right now.
bool TArchivioGiocate::FileEsiste() const { return Impl->Db != nullptr; }
const std::vector<TGiocata>& TArchivioGiocate::Giocate() const { return Impl->Giocate; }
uint64_t TArchivioGiocate::Versione() const { return Impl->Versione; }

void TArchivioGiocate::Ricarica() {
  TImpl& i = *Impl;
  if (!i.Aperto) throw TErroreArchivio("Le giocate non sono aperte.");
  // With no connection the file was absent at open; reopening picks up a file created since then.
  if (i.Db)
    i.Leggi("leggere le giocate nella cartella " + NomeCartella(i.Cartella));
  else
    Apri(i.Cartella, i.Password);
}

int64_t TArchivioGiocate::Aggiungi(const TGiocata& giocata) {
  // The rule is checked before the write, with TErroreGiocata, so a bad play never opens a
  // transaction.
  if (const std::string difetto = ControllaGiocata(giocata); !difetto.empty())
    throw TErroreGiocata(difetto);
  TImpl& i = *Impl;
  int64_t id = 0;
  i.Scrivi("registrare la giocata", [&](std::string&) {
    const int rc = i.Inserisci(giocata, false);
    // The ID is read inside the transaction, right after the insert and before Leggi rereads the
    // table.
    id = sqlite3_last_insert_rowid(i.Db);
    return rc;
  });
  return id;
}

void TArchivioGiocate::Togli(int64_t id) {
  TImpl& i = *Impl;
  i.Scrivi("togliere la giocata " + std::to_string(id), [&](std::string& rifiuto) {
    TIstruzione st;
    if (const int rc = st.Prepara(i.Db, "DELETE FROM GIOCATE WHERE ID = ?"); rc != SQLITE_OK)
      return rc;
    sqlite3_bind_int64(*st, 1, id);
    const int rc = sqlite3_step(*st);
    if (rc != SQLITE_DONE) return rc;
    // Deleting an ID that is not there becomes a refusal: the empty change is rolled back and the
    // message is thrown.
    if (sqlite3_changes(i.Db) == 0) rifiuto = "La giocata " + std::to_string(id) + " non esiste.";
    return SQLITE_OK;
  });
}

void TArchivioGiocate::Importa(const std::vector<TGiocata>& giocate) {
  // Every play is checked before anything is written; an empty list returns without creating the
  // file.
  for (const TGiocata& g : giocate)
    if (const std::string difetto = ControllaGiocata(g); !difetto.empty())
      throw TErroreGiocata("Giocata " + std::to_string(g.Id) + ": " + difetto);
  if (giocate.empty()) return;
  TImpl& i = *Impl;
  i.Scrivi("importare le giocate", [&](std::string& rifiuto) {
    TIstruzione esiste;
    if (const int rc = esiste.Prepara(i.Db, "SELECT 1 FROM GIOCATE WHERE ID = ?"); rc != SQLITE_OK)
      return rc;
    for (const TGiocata& g : giocate) {
      sqlite3_bind_int64(*esiste, 1, g.Id);
      const int rc = sqlite3_step(*esiste);
      // The reset lets the same statement be stepped again for the next ID.
      sqlite3_reset(*esiste);
      // An ID already present refuses the whole import; the rollback also undoes the plays
      // inserted earlier in this loop.
      if (rc == SQLITE_ROW) {
        rifiuto = "La giocata " + std::to_string(g.Id) +
                  " esiste già: nessuna giocata è stata importata.";
        return SQLITE_OK;
      }
      if (rc != SQLITE_DONE) return rc;
      // Inserted with its own ID (conNumero true), so imported plays keep the numbers they came
      // with.
      if (const int scritto = i.Inserisci(g, true); scritto != SQLITE_OK) return scritto;
    }
    return SQLITE_OK;
  });
}
