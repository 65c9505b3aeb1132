/*
 * Keeps every draw of the archive in a vector sorted by date and writes each change through
 * statements prepared once on the connection held in TImpl. Apri checks the password and the file,
 * removes what killed creations left behind, takes a shared lock and loads all rows ordered by
 * date and ID. Only when the insert, update and delete statements have all been prepared does it
 * publish the connection, the lock and the draws. Each write checks the draw and runs its
 * statement; after that the vector is updated at the binary-search position and Versione grows.
 * IniziaTransazione copies the vector so that AnnullaTransazione can put memory back along with
 * the file.
 */
#include "archive/archivio.h"

#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "archive/archiviosql.h"
#include "archive/messaggi.h"
#include "archive/pulizia.h"

namespace {

// A write killed halfway leaves its journal beside the archive; SQLite rolls it back at
// the next open, which needs to write the file and delete the journal. Without that right
// the store reports only a generic disk error.
bool RipristinoImpedito(const std::string& percorso, const std::string& cartella, int& errore) {
  const std::string giornale = percorso + "-journal";
  struct stat s{};
  // A missing or empty journal leaves nothing to roll back, so the open failed for some other
  // reason and the generic message applies.
  if (::stat(giornale.c_str(), &s) != 0 || s.st_size == 0) return false;
  // The folder is tested before the file; the first one without write access puts errno from
  // access into errore and answers true.
  for (const std::string& p : {cartella, percorso})
    if (::access(p.c_str(), W_OK) != 0) {
      errore = errno;
      return true;
    }
  return false;
}

}  // namespace

std::string PasswordArchivio() {
  // A variable set to an empty string counts as unset, so the default password is used.
  if (const char* p = std::getenv("QUINTARIA_PASSWORD"); p && *p) return p;
  return kPasswordPredefinita;
}

TArchivio::TArchivio() : Impl(std::make_unique<TImpl>()) {}

TArchivio::~TArchivio() {
  // Any exception from Chiudi is dropped here, so destroying the archive never propagates one.
  try {
    Chiudi();
  } catch (...) {
  }
}

void TArchivio::Apri(const std::string& cartella, const std::string& password) {
  // Any archive already open is closed first, so that any later failure leaves this object closed.
  Chiudi();
  VerificaPassword(password);
  const std::string percorso = PercorsoArchivio(cartella);
  // The state is taken once, before the cleanup, and is used further down to tell an empty file
  // apart from a file without a valid table.
  const TStatoFile stato = StatoFile(percorso);
  VerificaFileArchivio(cartella, stato);
  // What a killed creation or write left behind goes before the archive is opened.
  RimuoviCreazioniInterrotte(cartella);
  RimuoviGiornaleVuoto(cartella);
  // The lock is moved into Impl only after everything has succeeded, so that it lives exactly as
  // long as the published connection.
  TBloccoArchivio blocco(cartella, TModoBlocco::Condiviso);
  sqlite3* db = nullptr;
  // READWRITE without the create flag: a missing file fails here instead of becoming an empty
  // database.
  int rc = sqlite3_open_v2(percorso.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
  // close_v2: a statement still being stepped is finalized after the connection.
  auto fallisci = [&](int codice) {
    sqlite3_close_v2(db);
    const std::string azione = "aprire l'archivio nella cartella " + NomeCartella(cartella);
    int errore = 0;
    // A journal that cannot be rolled back for lack of write rights gets its own message; any
    // other code goes to Errore with the action named.
    if (RipristinoImpedito(percorso, cartella, errore))
      throw TErroreArchivio("Impossibile " + azione + ": una scrittura interrotta ha lasciato il "
                            "file " + kNomeFileArchivio + "-journal, e per ripristinare "
                            "l'archivio la cartella e il file devono essere scrivibili (" +
                            DescrizioneErrore(errore) + ").");
    Errore(azione, codice);
  };
  if (rc != SQLITE_OK) fallisci(rc);
  // The key goes on before any statement reads the file; from here on every failure closes the
  // connection through fallisci.
  if ((rc = ImpostaChiave(db, password)) != SQLITE_OK) fallisci(rc);

  std::vector<TEstrazione> estrazioni;
  {
    TIstruzione lettura;
    // Ordering by date and then by ID gives the vector the order that IndiceVicino's binary search
    // needs.
    rc = lettura.Prepara(db, "SELECT " + ColonneDati() + ", ID FROM ESTRATTI ORDER BY ESTRAZ, ID");
    // A prepare that fails with SQLITE_ERROR is taken as a missing or wrong ESTRATTI table; a file
    // found with size 0 before opening gets the hint about an interrupted creation.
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
      // IsoInData gives 0 for a date text it cannot read, and that is treated as a damaged file.
      e.ESTRAZ = IsoInData(sqlite3_column_text(st, 0), sqlite3_column_bytes(st, 0));
      if (e.ESTRAZ == 0) fallisci(SQLITE_CORRUPT);
      e.CONCORSO = static_cast<int16_t>(sqlite3_column_int(st, 1));
      // Readers keep numbers in bytes: a value no byte holds (a damaged or hand-edited
      // file) is an empty field, not the 16-bit remainder it would wrap to.
      for (int k = 0; k < kNumeriPerEstrazione; ++k) {
        const sqlite3_int64 numero = sqlite3_column_int64(st, 2 + k);
        e.Numeri[k] = numero < 0 || numero > 255 ? 0 : static_cast<int16_t>(numero);
      }
      // The ID is the last selected column, right after the numbers.
      e.ID = sqlite3_column_int(st, 2 + kNumeriPerEstrazione);
      estrazioni.push_back(e);
    }
    // Any end other than SQLITE_DONE abandons the whole load, and nothing is published.
    if (rc != SQLITE_DONE) fallisci(rc);
  }

  const std::string segnaposto = Segnaposto(kOrdinaleId);
  std::string assegnazioni;
  // One "name = ?" per data field, joined by ", ": with three fields this reads "A = ?, B = ?, C =
  // ?", and the ID is the parameter that follows them.
  for (int k = 0; k < kOrdinaleId; ++k) assegnazioni += (k ? ", " : "") + NomeCampo(k) + " = ?";
  TImpl& i = *Impl;
  if ((rc = i.Inserimento.Prepara(db, "INSERT INTO ESTRATTI (" + ColonneDati() + ") VALUES (" +
                                          segnaposto + ")")) != SQLITE_OK ||
      (rc = i.Aggiornamento.Prepara(db, "UPDATE ESTRATTI SET " + assegnazioni + " WHERE ID = ?")) !=
          SQLITE_OK ||
      (rc = i.Cancellazione.Prepara(db, "DELETE FROM ESTRATTI WHERE ID = ?")) != SQLITE_OK) {
    // Cancellazione is the last one tried, so on this path it never got prepared.
    i.Inserimento.Libera();
    i.Aggiornamento.Libera();
    fallisci(rc);
  }
  // Published only now, so a failed Apri leaves Impl as Chiudi left it.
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
  // The statements are freed before the connection, because sqlite3_close refuses to close while
  // prepared statements remain.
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

const std::vector<TEstrazione>& TArchivio::Estrazioni() const { return Impl->Estrazioni; }
uint64_t TArchivio::Versione() const { return Impl->Versione; }

int TArchivio::IndiceDi(TData data) const {
  // The nearest index is a match only when it is in range and has the same date. With dates [5,
  // 8], asking for 6 gives 1, whose date is 8, so the answer is -1; asking for 9 gives 2, which is
  // the size, so again -1.
  const int i = IndiceVicino(data);
  return i < static_cast<int>(Impl->Estrazioni.size()) && Impl->Estrazioni[i].ESTRAZ == data ? i
                                                                                             : -1;
}

int TArchivio::IndiceVicino(TData data) const {
  const auto& v = Impl->Estrazioni;
  // lower_bound is valid only because every write keeps the vector sorted by date.
  return static_cast<int>(std::lower_bound(v.begin(), v.end(), data, PrimaPerData) - v.begin());
}

int TArchivio::Inserisci(const TEstrazione& estrazione) {
  TImpl& i = *Impl;
  i.Verifica();
  // The second argument is -1 for a new draw and the replaced index in Sostituisci; the checks run
  // before anything is written.
  i.VerificaNuova(estrazione, -1);
  const std::string azione = "registrare l'estrazione del " + DataInTesto(estrazione.ESTRAZ);
  i.AssicuraTransazione(azione);
  sqlite3_stmt* st = *i.Inserimento;
  LegaEstrazione(st, estrazione);
  if (const int rc = i.Scrivi(st); rc != SQLITE_OK) i.DopoErrore(azione, rc);
  TEstrazione e = estrazione;
  // The row id that SQLite assigned becomes the draw's ID, which Sostituisci and Rimuovi later
  // match on.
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
  // The stored ID is kept whatever the caller passed, since the UPDATE finds its row by that ID.
  e.ID = i.Estrazioni[indice].ID;
  const std::string azione = "registrare l'estrazione del " + DataInTesto(e.ESTRAZ);
  i.AssicuraTransazione(azione);
  sqlite3_stmt* st = *i.Aggiornamento;
  LegaEstrazione(st, e);
  // The ID is bound right after the kOrdinaleId data fields, matching the final "?" of the UPDATE.
  sqlite3_bind_int(st, kOrdinaleId + 1, e.ID);
  if (const int rc = i.Scrivi(st); rc != SQLITE_OK) i.DopoErrore(azione, rc);
  // No row changed means the record left the file outside this object; memory stays as it was.
  if (sqlite3_changes(i.Db) != 1)
    throw TErroreArchivio("L'estrazione del " + DataInTesto(i.Estrazioni[indice].ESTRAZ) +
                          " non è più nel file dell'archivio.");
  // Keep date order when the date changed: move the record to its new place.
  i.Estrazioni.erase(i.Estrazioni.begin() + indice);
  // The position is searched after the erase, so the old record does not count: [1, 5, 9] with
  // index 0 changed to date 7 becomes [5, 9], lower_bound gives 1, and the result is [5, 7, 9].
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
  // The stable sort puts any repeated date next to its twin, so comparing neighbours finds it:
  // dates 3, 1, 3 become 1, 3, 3 and k = 2 is refused.
  std::stable_sort(estrazioni.begin(), estrazioni.end(),
                   [](const TEstrazione& a, const TEstrazione& b) { return a.ESTRAZ < b.ESTRAZ; });
  for (size_t k = 0; k < estrazioni.size(); ++k) {
    i.VerificaNuova(estrazioni[k], -1);
    if (k > 0 && estrazioni[k].ESTRAZ == estrazioni[k - 1].ESTRAZ)
      throw TErroreArchivio("Due estrazioni hanno la data " + DataInTesto(estrazioni[k].ESTRAZ) +
                            ".");
  }
  // An empty batch returns after the checks without touching the file.
  if (estrazioni.empty()) return;
  // A savepoint makes the batch all-or-nothing both inside and outside a transaction.
  const std::string azione = "registrare le estrazioni";
  i.AssicuraTransazione(azione);
  if (const int rc = Esegui(i.Db, "SAVEPOINT blocco"); rc != SQLITE_OK) i.DopoErrore(azione, rc);
  sqlite3_stmt* st = *i.Inserimento;
  for (TEstrazione& e : estrazioni) {
    LegaEstrazione(st, e);
    if (const int rc = i.Scrivi(st); rc != SQLITE_OK) {
      // Only when SQLite still holds a transaction is the savepoint rolled back and released; this
      // undoes this batch's rows and keeps a caller's transaction open.
      if (!sqlite3_get_autocommit(i.Db)) {
        Esegui(i.Db, "ROLLBACK TO blocco");
        Esegui(i.Db, "RELEASE blocco");
      }
      i.DopoErrore(azione, rc);
    }
    // Each ID is read right after its own insert, before the next insert overwrites
    // sqlite3_last_insert_rowid.
    e.ID = static_cast<int32_t>(sqlite3_last_insert_rowid(i.Db));
  }
  if (const int rc = Esegui(i.Db, "RELEASE blocco"); rc != SQLITE_OK) {
    // Outside a caller's transaction, a SAVEPOINT that a failed RELEASE left open is ended here;
    // inside one, the caller decides.
    if (!sqlite3_get_autocommit(i.Db) && !i.Transazione) Esegui(i.Db, "ROLLBACK");
    i.DopoErrore(azione, rc);
  }
  const size_t prima = i.Estrazioni.size();
  i.Estrazioni.insert(i.Estrazioni.end(), estrazioni.begin(), estrazioni.end());
  // Both runs are sorted by date, so the merge keeps the whole vector sorted; on an equal date the
  // records already held come first.
  std::inplace_merge(
      i.Estrazioni.begin(), i.Estrazioni.begin() + prima, i.Estrazioni.end(),
      [](const TEstrazione& a, const TEstrazione& b) { return a.ESTRAZ < b.ESTRAZ; });
  ++i.Versione;
}

bool TArchivio::InTransazione() const { return Impl->Transazione; }

bool TArchivio::TransazioneConModifiche() const {
  // Whole vectors are compared, so inserting and then removing the same draw inside the
  // transaction counts as no change.
  return Impl->Transazione && Impl->Estrazioni != Impl->PrimaDellaTransazione;
}

void TArchivio::IniziaTransazione() {
  TImpl& i = *Impl;
  i.Verifica();
  if (i.Transazione) throw TErroreArchivio("Una transazione dell'archivio è già in corso.");
  // IMMEDIATE takes the write lock now, so a busy archive fails here and not halfway.
  if (const int rc = Esegui(i.Db, "BEGIN IMMEDIATE"); rc != SQLITE_OK)
    Errore("iniziare una transazione", rc);
  // The copy is taken only after BEGIN has succeeded, so a failed start leaves no snapshot behind.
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
  // ROLLBACK is sent only while SQLite still holds the transaction.
  if (!sqlite3_get_autocommit(i.Db)) rc = Esegui(i.Db, "ROLLBACK");
  // Memory goes back in any case: a rollback that failed here completes from the journal
  // at the next open, and a transaction SQLite dropped left the file as the snapshot.
  i.Estrazioni = std::move(i.PrimaDellaTransazione);
  i.PrimaDellaTransazione.clear();
  i.Transazione = false;
  ++i.Versione;
  // The error is raised only after memory and Versione have been restored.
  if (rc != SQLITE_OK) Errore("annullare le modifiche all'archivio", rc);
}
