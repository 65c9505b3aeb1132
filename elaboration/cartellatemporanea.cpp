#include "elaboration/cartellatemporanea.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <vector>

#include "archive/messaggi.h"
#include "archive/pulizia.h"
#include "elaboration/elaborazione.h"

namespace {

constexpr std::string_view kPrefisso = "quintaria-esiti-";
constexpr size_t kCaratteriCasuali = 6;  // mkdtemp's XXXXXX

// The folder outlives the string that names it (static destructors run before atexit
// handlers registered earlier), and a signal handler may read only plain storage: the
// path is written here once, before CartellaPronta says it can be read.
char CartellaDaRimuovere[PATH_MAX];
volatile sig_atomic_t CartellaPronta = 0;
pid_t ProcessoCreatore = 0;

std::string BaseTemporanea() {
  std::string base = "/tmp";
  if (const char* t = std::getenv("TMPDIR"); t && *t) {
    struct stat s{};
    if (::stat(t, &s) == 0 && S_ISDIR(s.st_mode)) base = t;
  }
  while (base.size() > 1 && base.back() == '/') base.pop_back();
  return base;
}

// Only unlink, rmdir and arithmetic on the stack: safe inside a signal handler. The outcome
// files are named TMP0 .. TMP999, so trying each name needs no reading of the folder.
void RimuoviNelGestore() {
  char percorso[PATH_MAX + 8];
  size_t n = 0;
  while (n < PATH_MAX && CartellaDaRimuovere[n]) {
    percorso[n] = CartellaDaRimuovere[n];
    ++n;
  }
  for (const char c : {'/', 'T', 'M', 'P'}) percorso[n++] = c;
  for (int millisecondi = 0; millisecondi < 1000; ++millisecondi) {
    size_t fine = n;
    if (millisecondi >= 100) percorso[fine++] = static_cast<char>('0' + millisecondi / 100);
    if (millisecondi >= 10) percorso[fine++] = static_cast<char>('0' + millisecondi / 10 % 10);
    percorso[fine++] = static_cast<char>('0' + millisecondi % 10);
    percorso[fine] = '\0';
    ::unlink(percorso);
  }
  // A file of another name keeps the folder; the next start of the program removes it.
  ::rmdir(CartellaDaRimuovere);
}

// Run by the process's signal handler, before it ends by the signal.
void PuliziaAlSegnale() {
  // A forked child that has not exec'd yet must not take its parent's files with it.
  if (CartellaPronta && ::getpid() == ProcessoCreatore) RimuoviNelGestore();
}

void RimuoviCartellaTemporanea() {
  if (!CartellaPronta || ::getpid() != ProcessoCreatore) return;
  // The folder is this process's alone: whatever outcome file is still there (an
  // elaboration never destroyed) goes with it.
  if (DIR* cartella = ::opendir(CartellaDaRimuovere)) {
    while (const dirent* voce = ::readdir(cartella))
      if (std::strncmp(voce->d_name, "TMP", 3) == 0)
        ::unlinkat(::dirfd(cartella), voce->d_name, 0);
    ::closedir(cartella);
  }
  ::rmdir(CartellaDaRimuovere);
}

std::string CreaCartellaTemporanea() {
  const std::string base = BaseTemporanea();
  // The process number in the name tells a later start whether the owner still runs.
  const std::string modello =
      base + "/" + std::string(kPrefisso) + std::to_string(::getpid()) + "-XXXXXX";
  if (modello.size() >= PATH_MAX)
    throw TErroreElaborazione("Il percorso della cartella temporanea \"" + base +
                              "\" è troppo lungo.");
  std::vector<char> percorso(modello.begin(), modello.end());
  percorso.push_back('\0');
  // mkdtemp creates the folder with mode 0700: only this user can see the outcome files.
  if (!::mkdtemp(percorso.data()))
    throw TErroreElaborazione("Impossibile creare una cartella temporanea in \"" + base +
                              "\": " + DescrizioneErrore(errno) + ".");
  std::memcpy(CartellaDaRimuovere, percorso.data(), percorso.size());
  ProcessoCreatore = ::getpid();
  CartellaPronta = 1;
  std::atexit(RimuoviCartellaTemporanea);
  return percorso.data();
}

// The process number of a folder named "quintaria-esiti-<pid>-XXXXXX", 0 for any other name.
pid_t ProcessoDellaCartella(std::string_view nome) {
  if (nome.substr(0, kPrefisso.size()) != kPrefisso) return 0;
  nome.remove_prefix(kPrefisso.size());
  const size_t trattino = nome.find('-');
  if (trattino == 0 || trattino > 9 || trattino == std::string_view::npos ||
      nome.size() != trattino + 1 + kCaratteriCasuali)
    return 0;
  pid_t processo = 0;
  for (const char c : nome.substr(0, trattino)) {
    if (c < '0' || c > '9') return 0;
    processo = processo * 10 + (c - '0');
  }
  return processo;
}

// Empties and removes one folder found in the temporary folder, without following a link
// that someone else may have put there under our name.
bool RimuoviCartella(int base, const char* nome) {
  struct stat prima{};
  if (::fstatat(base, nome, &prima, AT_SYMLINK_NOFOLLOW) != 0) return false;
  if (!S_ISDIR(prima.st_mode) || prima.st_uid != ::geteuid()) return false;
  const int descrittore = ::openat(base, nome, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (descrittore < 0) return false;
  struct stat aperta{};
  if (::fstat(descrittore, &aperta) != 0 || aperta.st_dev != prima.st_dev ||
      aperta.st_ino != prima.st_ino) {
    ::close(descrittore);
    return false;
  }
  DIR* cartella = ::fdopendir(descrittore);
  if (!cartella) {
    ::close(descrittore);
    return false;
  }
  // Only files: a folder inside is none of ours, and keeps the whole.
  while (const dirent* voce = ::readdir(cartella))
    if (std::strcmp(voce->d_name, ".") != 0 && std::strcmp(voce->d_name, "..") != 0)
      ::unlinkat(descrittore, voce->d_name, 0);
  ::closedir(cartella);
  return ::unlinkat(base, nome, AT_REMOVEDIR) == 0;
}

}  // namespace

const std::string& CartellaTemporaneaProcesso() {
  static const std::string cartella = CreaCartellaTemporanea();
  return cartella;
}

std::string GeneraNome() {
  const auto adesso = std::chrono::system_clock::now().time_since_epoch();
  const auto millisecondi =
      std::chrono::duration_cast<std::chrono::milliseconds>(adesso).count() % 1000;
  return CartellaTemporaneaProcesso() + "/TMP" + std::to_string(millisecondi);
}

int RimuoviCartelleAbbandonate() {
  DIR* temporanea = ::opendir(BaseTemporanea().c_str());
  if (!temporanea) return 0;
  const std::string_view propria =
      CartellaPronta ? std::strrchr(CartellaDaRimuovere, '/') + 1 : std::string_view();
  int rimosse = 0;
  while (const dirent* voce = ::readdir(temporanea)) {
    const pid_t processo = ProcessoDellaCartella(voce->d_name);
    if (processo <= 0 || voce->d_name == propria) continue;
    // Our own number on another folder: a process of an earlier boot or container.
    // Otherwise only a process that no longer exists has abandoned its folder; a number
    // reused by another program keeps it, harmlessly, until a later start.
    if (processo != ::getpid() && !(::kill(processo, 0) != 0 && errno == ESRCH)) continue;
    rimosse += RimuoviCartella(::dirfd(temporanea), voce->d_name) ? 1 : 0;
  }
  ::closedir(temporanea);
  return rimosse;
}

void InstallaPuliziaTemporanea() {
  static bool installata = false;
  if (installata) return;
  installata = true;
  PreparaProcesso();
  AggiungiPuliziaSegnale(PuliziaAlSegnale);
  RimuoviCartelleAbbandonate();
}
