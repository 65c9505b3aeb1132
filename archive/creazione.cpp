// The crash-safe creation of a new archive.
#include "archive/creazione.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <string_view>
#include <system_error>

#include "archive/archiviosql.h"
#include "archive/messaggi.h"
#include "archive/pulizia.h"

namespace fs = std::filesystem;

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
}  // namespace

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

void SincronizzaSuDisco(const std::string& percorso, int modo) {
  const int fd = ::open(percorso.c_str(), modo | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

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
  SincronizzaSuDisco(provvisorio, O_RDONLY);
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
  SincronizzaSuDisco(cartella, O_RDONLY | O_DIRECTORY);
}

bool TArchivio::Esiste(const std::string& cartella) {
  return StatoFile(PercorsoArchivio(cartella)).Presenza != TPresenza::Assente;
}
