/*
 * Builds the test fixtures on disk: temporary folders, archives holding given draws, the whole
 * historical archive, single draws, and a runner for outside commands. Every folder comes from
 * NuovaCartellaTemporanea, which records it in a shared list that one exit handler empties, so all
 * the helpers share one cleanup. CreaArchivio first inserts each draw the store would refuse with
 * acceptable numbers, then overwrites those rows through SQLite with the caller's real numbers.
 */
#include "supporto.h"

#include <sqlite3.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <filesystem>
#include <mutex>
#include <stdexcept>

#include "archive/importa.h"
#include "archive/regola.h"
#include "archive/vista.h"

namespace fs = std::filesystem;

namespace {
// Never destroyed: the exit handler that empties it runs after static destructors.
std::vector<std::string>& CartelleDaRimuovere() {
  static auto* cartelle = new std::vector<std::string>;
  return *cartelle;
}

// Errors go into ec and are ignored, so a folder that cannot be removed does not stop the others,
// and nothing throws from an exit handler.
void RimuoviCartelle() {
  std::error_code ec;
  for (const std::string& c : CartelleDaRimuovere()) {
    // Tests may leave a folder read-only.
    fs::permissions(c, fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(c, ec);
  }
}
}  // namespace

std::string NuovaCartellaTemporanea() {
  // The lock makes registration, mkdtemp and the append to the shared list one step when tests
  // call from several threads; atexit is called on the first call only.
  static std::mutex guardia;
  const std::lock_guard<std::mutex> blocco(guardia);
  static const bool registrata = (std::atexit(RimuoviCartelle), true);
  (void)registrata;
  // mkdtemp replaces the six X in place with a unique suffix and creates the folder, so modello
  // ends up holding its real path.
  std::string modello = (fs::temp_directory_path() / "quintaria-XXXXXX").string();
  if (!mkdtemp(modello.data()))
    throw std::runtime_error("Impossibile creare una cartella temporanea.");
  CartelleDaRimuovere().push_back(modello);
  return modello;
}

const std::string& CartellaStorico() {
  // Initialized once, on first use: every caller gets the same folder, so the import runs once per
  // program, and a test that writes there changes it for every later caller.
  static const std::string cartella = [] {
    std::string c = NuovaCartellaTemporanea();
    ImportaFileStorico(c, PasswordArchivio(), QUINTARIA_STORICO);
    return c;
  }();
  return cartella;
}

std::string CreaArchivio(const std::vector<TEstrazione>& estrazioni) {
  const std::string cartella = NuovaCartellaTemporanea();
  TArchivio::Crea(cartella, PasswordArchivio());
  // A draw the store refuses now (a number twice, a gap) stands for an archive written
  // before the rule, which the readers must still take: it goes in with whole wheels and
  // its numbers are then written straight into the file.
  std::vector<TEstrazione> ammesse = estrazioni;
  std::vector<TData> rotte;
  // A draw that ControllaRuote objects to is inserted with every wheel reading 1 2 3 4 5: k % 5 +
  // 1 gives 1..5 for k = 0..4 and 1 again for k = 5, across all 55 numbers; its date is kept in
  // rotte.
  for (TEstrazione& e : ammesse) {
    if (ControllaRuote(e, TProvenienza::Importazione).empty()) continue;
    rotte.push_back(e.ESTRAZ);
    for (int k = 0; k < 55; ++k) e.Numeri[k] = static_cast<int16_t>(k % 5 + 1);
  }
  TArchivio archivio;
  archivio.Apri(cartella, PasswordArchivio());
  archivio.InserisciTutte(ammesse);
  if (rotte.empty()) return cartella;
  std::vector<std::pair<int32_t, const TEstrazione*>> daScrivere;
  // Loops over the caller's draws rather than ammesse, so the pointer reaches the real numbers;
  // the row ID comes from the archive, found by the draw's date.
  for (const TEstrazione& e : estrazioni)
    if (std::find(rotte.begin(), rotte.end(), e.ESTRAZ) != rotte.end())
      daScrivere.emplace_back(archivio.Estrazioni()[archivio.IndiceDi(e.ESTRAZ)].ID, &e);
  // The archive is closed before its file is opened directly, so only one connection writes to it.
  archivio.Chiudi();
  sqlite3* db = nullptr;
  const std::string password = PasswordArchivio();
  if (sqlite3_open_v2((cartella + "/" + kNomeFileArchivio).c_str(), &db, SQLITE_OPEN_READWRITE,
                      nullptr) != SQLITE_OK ||
      sqlite3_key(db, password.data(), static_cast<int>(password.size())) != SQLITE_OK)
    throw std::runtime_error("archivio di prova non apribile");
  std::string sql = "UPDATE ESTRATTI SET ";
  // Field k binds to parameter k-1: k = 2 gives ?1, and k = 56 gives ?55 with no comma after it;
  // ?56 is the row ID.
  for (int k = 2; k <= 56; ++k) sql += NomeCampo(k) + " = ?" + std::to_string(k - 1) + (k < 56 ? ", " : "");
  sql += " WHERE ID = ?56";
  sqlite3_stmt* st = nullptr;
  // All the updates run in one transaction; riuscito chains each step, so one failure skips the
  // remaining updates and the COMMIT.
  bool riuscito = sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr) == SQLITE_OK &&
                  sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) == SQLITE_OK;
  for (const auto& [id, e] : daScrivere) {
    if (!riuscito) break;
    for (int k = 0; k < 55; ++k) sqlite3_bind_int(st, k + 1, e->Numeri[k]);
    sqlite3_bind_int(st, 56, id);
    // Exactly one row must change: an ID that matched nothing counts as a failure.
    riuscito = sqlite3_step(st) == SQLITE_DONE && sqlite3_changes(db) == 1;
    sqlite3_reset(st);
  }
  sqlite3_finalize(st);
  riuscito = riuscito && sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
  sqlite3_close(db);
  if (!riuscito) throw std::runtime_error("archivio di prova non scrivibile");
  return cartella;
}

void ScriviNumeri(TVistaArchivio& vista, std::array<int, 5> numeri) {
  for (int r = 0; r < kNumeroRuote; ++r)
    for (int p = 1; p <= 5; ++p) vista.ImpostaCampo(OrdinaleCampo(r, p), numeri[p - 1]);
}

TEstrazione Estrazione(int anno, int mese, int giorno, int concorso, std::array<int, 5> numeri) {
  TEstrazione e;
  e.ESTRAZ = CodificaData(anno, mese, giorno);
  e.CONCORSO = static_cast<int16_t>(concorso);
  for (int r = 0; r < kNumeroRuote; ++r)
    for (int p = 1; p <= 5; ++p) e.Numero(r, p) = static_cast<int16_t>(numeri[p - 1]);
  return e;
}

std::string LeggiTesto(const std::string& percorso) {
  std::ifstream f(percorso, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(f), {});
}

std::string ScriviFile(const std::string& testo) {
  const std::string percorso = NuovaCartellaTemporanea() + "/storico.txt";
  std::ofstream(percorso, std::ios::binary) << testo;
  return percorso;
}

std::vector<std::string> Contenuto(const std::string& cartella) {
  std::vector<std::string> nomi;
  for (const auto& voce : std::filesystem::directory_iterator(cartella))
    nomi.push_back(voce.path().filename().string());
  std::sort(nomi.begin(), nomi.end());
  return nomi;
}

// Output and errors are redirected to files in a fresh temporary folder and read back afterwards;
// std::system returns the wait status, which WIFEXITED and WEXITSTATUS decode.
TUscitaComando EseguiProgramma(const std::string& programma, const std::string& argomenti) {
  const std::string cartella = NuovaCartellaTemporanea();
  const std::string comando = "'" + programma + "' " + argomenti + " >'" + cartella +
                              "/out' 2>'" + cartella + "/err'";
  const int stato = std::system(comando.c_str());
  TUscitaComando u;
  u.Stato = WIFEXITED(stato) ? WEXITSTATUS(stato) : -1;
  u.Output = LeggiTesto(cartella + "/out");
  u.Errori = LeggiTesto(cartella + "/err");
  return u;
}
