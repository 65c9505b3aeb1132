#include "archive/pulizia.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <random>
#include <string_view>
#include <vector>

namespace {

// The lock file the archive keeps beside it (archive/blocco.h).
constexpr const char* kNomeBloccoArchivio = "ESTRATTI.lock";

// Everything the signal handler reads is plain storage written before it is marked ready.
struct TVoce {
  char Percorso[PATH_MAX];
  bool Cartella;
  std::atomic<int> Attiva;
};
constexpr int kVoci = 64;
TVoce Voci[kVoci];

char Elenco[PATH_MAX];  // this process's list on disk
char CartellaElenco[PATH_MAX];  // the folder of the lists, removed when it is left empty
std::atomic<int> ElencoPronto{0};
int ElencoFd = -1;

constexpr int kPulizieExtra = 4;
std::atomic<void (*)()> PulizieExtra[kPulizieExtra];

std::atomic<int> CartelleNuove{0};  // folders noted with AnnunciaCartellaNuova
std::atomic<pid_t> Creatore{0};
std::mutex Mutex;
std::atomic<unsigned> Contatore{0};

// Only unlink, rmdir and the functions registered for it: safe in a signal handler.
void PulisciOra(bool segnale) {
  for (TVoce& v : Voci)
    if (v.Attiva.load(std::memory_order_acquire) && !v.Cartella) ::unlink(v.Percorso);
  if (segnale)
    for (auto& p : PulizieExtra)
      if (void (*f)() = p.load()) f();
  for (int i = kVoci - 1; i >= 0; --i)
    if (Voci[i].Attiva.load(std::memory_order_acquire) && Voci[i].Cartella)
      ::rmdir(Voci[i].Percorso);
  // A folder made for an archive needs more than a handler may do: the list stays for the
  // next start, which finds this process gone.
  if (ElencoPronto.load(std::memory_order_acquire) && !(segnale && CartelleNuove.load())) {
    ::unlink(Elenco);
    ::rmdir(CartellaElenco);  // only when no other process has a list there
  }
}

bool Proprio() { return Creatore.load() != 0 && ::getpid() == Creatore.load(); }

extern "C" void AllUscita() {
  if (Proprio()) PulisciOra(false);
}

extern "C" void GestoreSegnale(int segnale) {
  // A forked child that has not exec'd yet must not take its parent's files with it.
  if (Proprio()) PulisciOra(true);
  // SA_RESETHAND gave the signal its default action back: ending by it lets a shell or a
  // parent see what ended the process.
  ::raise(segnale);
  ::_exit(128 + segnale);
}

void Registra() {
  pid_t atteso = 0;
  if (Creatore.compare_exchange_strong(atteso, ::getpid())) std::atexit(AllUscita);
}

void InstallaGestori() {
  const int segnali[] = {SIGINT, SIGTERM, SIGHUP};
  for (const int segnale : segnali) {
    struct sigaction attuale{};
    if (::sigaction(segnale, nullptr, &attuale) != 0) continue;
    if (!(attuale.sa_flags & SA_SIGINFO) && attuale.sa_handler == SIG_IGN) continue;
    struct sigaction nuova{};
    nuova.sa_handler = GestoreSegnale;
    // The other two wait while the files go; this one stays unblocked so that raising it
    // again, with its default action back, ends the process at once.
    sigemptyset(&nuova.sa_mask);
    for (const int altro : segnali)
      if (altro != segnale) sigaddset(&nuova.sa_mask, altro);
    nuova.sa_flags = SA_RESETHAND | SA_NODEFER;
    ::sigaction(segnale, &nuova, nullptr);
  }
}

bool ScriviTutto(int fd, const std::string& s) {
  size_t fatti = 0;
  while (fatti < s.size()) {
    const ssize_t n = ::write(fd, s.data() + fatti, s.size() - fatti);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    fatti += static_cast<size_t>(n);
  }
  return true;
}

// Called with the mutex held: this process's list, opened once.
void ApriElenco() {
  if (ElencoFd >= 0) return;
  // What ended processes left goes before this one notes its own.
  RimuoviTemporaneiAbbandonati();
  // Twice: another process may remove the folder, empty, between its creation and our open.
  std::string percorso;
  int ritenti = 0;
  for (int prova = 0; prova < 2 && ElencoFd < 0; ++prova) {
    const std::string cartella = CartellaElenchiTemporanei(true);
    if (cartella.empty()) return;
    // "<pid>-<n>": the number alone could be a live process's of another PID namespace.
    percorso = cartella + "/" + std::to_string(::getpid()) + "-" +
               std::to_string(std::random_device{}() % 1000000000u);
    if (percorso.size() >= PATH_MAX) return;
    ElencoFd = ::open(percorso.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_APPEND | O_CLOEXEC |
                                            O_NOFOLLOW, 0600);
    if (ElencoFd < 0) continue;
    // The lock says the process lives, for as long as it does. A cleaner that came between
    // the creation and the lock has removed the file: then it is made again.
    struct stat aperto{}, nome{};
    if (::flock(ElencoFd, LOCK_EX | LOCK_NB) != 0 || ::fstat(ElencoFd, &aperto) != 0 ||
        ::lstat(percorso.c_str(), &nome) != 0 || aperto.st_ino != nome.st_ino) {
      ::close(ElencoFd);
      ElencoFd = -1;
      --prova;
      if (++ritenti > 10) return;
    }
  }
  if (ElencoFd < 0) return;
  std::memcpy(Elenco, percorso.c_str(), percorso.size() + 1);
  const size_t barra = percorso.rfind('/');
  std::memcpy(CartellaElenco, percorso.c_str(), barra);
  CartellaElenco[barra] = '\0';
  ElencoPronto.store(1, std::memory_order_release);
}

bool SoloCifre(std::string_view s) {
  if (s.empty() || s.size() > 9) return false;
  for (char c : s)
    if (c < '0' || c > '9') return false;
  return true;
}

// The process number of a list's name "<pid>-<n>"; empty when the name is not a list's.
std::string_view ProcessoDellElenco(std::string_view nome) {
  const size_t trattino = nome.find('-');
  if (trattino == std::string_view::npos || !SoloCifre(nome.substr(0, trattino)) ||
      !SoloCifre(nome.substr(trattino + 1)))
    return {};
  return nome.substr(0, trattino);
}

// The process number stands in the name as a number of its own.
bool NomeDelProcesso(std::string_view nome, std::string_view pid) {
  for (size_t i = nome.find(pid); i != std::string_view::npos; i = nome.find(pid, i + 1)) {
    const bool prima = i == 0 || nome[i - 1] < '0' || nome[i - 1] > '9';
    const size_t fine = i + pid.size();
    const bool dopo = fine == nome.size() || nome[fine] < '0' || nome[fine] > '9';
    if (prima && dopo) return true;
  }
  return false;
}

// A path of the list is acted on only when its name, or its folder's, carries the number.
bool DelProcesso(std::string_view percorso, std::string_view pid) {
  const size_t barra = percorso.rfind('/');
  if (barra == std::string_view::npos) return NomeDelProcesso(percorso, pid);
  if (NomeDelProcesso(percorso.substr(barra + 1), pid)) return true;
  const std::string_view cartella = percorso.substr(0, barra);
  const size_t prima = cartella.rfind('/');
  return NomeDelProcesso(prima == std::string_view::npos ? cartella : cartella.substr(prima + 1),
                         pid);
}

// Files only, without following a link: a folder inside is none of ours and keeps the whole.
bool RimuoviCartella(const std::string& percorso) {
  struct stat s{};
  if (::lstat(percorso.c_str(), &s) != 0 || !S_ISDIR(s.st_mode) || s.st_uid != ::geteuid())
    return false;
  const int fd = ::open(percorso.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return false;
  if (DIR* d = ::fdopendir(fd)) {
    while (const dirent* voce = ::readdir(d))
      if (std::strcmp(voce->d_name, ".") != 0 && std::strcmp(voce->d_name, "..") != 0)
        ::unlinkat(fd, voce->d_name, 0);
    ::closedir(d);
  } else {
    ::close(fd);
  }
  return ::rmdir(percorso.c_str()) == 0;
}

// Acted on only when its process has ended: the lock it held all its life is free. The
// list goes with what it names.
// A folder an ended process made for an archive it never finished: it goes when it holds
// nothing but the archive's lock file, and nobody holds that lock.
bool RimuoviCartellaNuova(const std::string& percorso) {
  struct stat s{};
  if (::lstat(percorso.c_str(), &s) != 0 || !S_ISDIR(s.st_mode) || s.st_uid != ::geteuid())
    return false;
  const int fd = ::open(percorso.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return false;
  bool soloBlocco = true, blocco = false;
  if (DIR* d = ::fdopendir(::dup(fd))) {
    while (const dirent* voce = ::readdir(d)) {
      if (std::strcmp(voce->d_name, ".") == 0 || std::strcmp(voce->d_name, "..") == 0) continue;
      if (std::strcmp(voce->d_name, kNomeBloccoArchivio) == 0)
        blocco = true;
      else
        soloBlocco = false;
    }
    ::closedir(d);
  }
  if (soloBlocco && blocco) {
    const int b = ::openat(fd, kNomeBloccoArchivio, O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (b >= 0 && ::flock(b, LOCK_EX | LOCK_NB) == 0) ::unlinkat(fd, kNomeBloccoArchivio, 0);
    if (b >= 0) ::close(b);
  }
  ::close(fd);
  return soloBlocco && ::rmdir(percorso.c_str()) == 0;
}

int PulisciElenco(const std::string& file, std::string_view pid) {
  const int fd = ::open(file.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return 0;
  struct stat aperto{}, nome{};
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0 || ::fstat(fd, &aperto) != 0 ||
      ::lstat(file.c_str(), &nome) != 0 || aperto.st_ino != nome.st_ino) {
    ::close(fd);  // alive, or already cleaned by another program
    return 0;
  }
  // A list is a few lines; more than this is not one of ours.
  std::string testo(1 << 20, '\0');
  size_t letti = 0;
  for (ssize_t n; letti < testo.size() &&
                  ((n = ::read(fd, testo.data() + letti, testo.size() - letti)) > 0 ||
                   (n < 0 && errno == EINTR));)
    if (n > 0) letti += static_cast<size_t>(n);
  testo.resize(letti);
  std::vector<std::string> cartelle, nuove;
  int rimossi = 0;
  for (size_t inizio = 0; inizio < testo.size();) {
    size_t fine = testo.find('\n', inizio);
    if (fine == std::string::npos) break;  // a line cut by the kill
    const std::string_view riga(testo.data() + inizio, fine - inizio);
    inizio = fine + 1;
    if (riga.size() < 3 || riga[1] != ' ' || riga[2] != '/') continue;
    const std::string percorso(riga.substr(2));
    if (riga[0] == 'N') {
      nuove.push_back(percorso);
      continue;
    }
    if (!DelProcesso(percorso, pid)) continue;
    if (riga[0] == 'D') {
      cartelle.push_back(percorso);
      continue;
    }
    struct stat s{};
    if (riga[0] == 'F' && ::lstat(percorso.c_str(), &s) == 0 && !S_ISDIR(s.st_mode) &&
        ::unlink(percorso.c_str()) == 0)
      ++rimossi;
  }
  for (auto i = cartelle.rbegin(); i != cartelle.rend(); ++i) rimossi += RimuoviCartella(*i);
  for (auto i = nuove.rbegin(); i != nuove.rend(); ++i) rimossi += RimuoviCartellaNuova(*i);
  ::unlink(file.c_str());
  ::close(fd);
  return rimossi;
}

}  // namespace

std::string CartellaElenchiTemporanei(bool crea) {
  std::string base = "/tmp";
  if (const char* t = std::getenv("TMPDIR"); t && *t) {
    struct stat s{};
    if (::stat(t, &s) == 0 && S_ISDIR(s.st_mode)) base = t;
  }
  while (base.size() > 1 && base.back() == '/') base.pop_back();
  const std::string cartella =
      base + "/quintaria-temporanei-" + std::to_string(static_cast<unsigned>(::geteuid()));
  if (crea) ::mkdir(cartella.c_str(), 0700);
  // Ours alone, or not used at all: another user could otherwise name files for us to remove.
  struct stat s{};
  if (::lstat(cartella.c_str(), &s) != 0) return {};
  if (!S_ISDIR(s.st_mode) || s.st_uid != ::geteuid() || (s.st_mode & 07777) != 0700) {
    // Said once, so that cleanup is not switched off in silence.
    static std::atomic<bool> detto{false};
    if (crea && !detto.exchange(true))
      std::fprintf(stderr,
                   "Attenzione: %s non è una cartella di questo utente con permessi 0700: non "
                   "viene usata, e i file temporanei di un programma interrotto non saranno "
                   "rimossi all'avvio successivo.\n",
                   cartella.c_str());
    return {};
  }
  return cartella;
}

int RimuoviTemporaneiAbbandonati() {
  const std::string cartella = CartellaElenchiTemporanei(false);
  if (cartella.empty()) return 0;
  DIR* d = ::opendir(cartella.c_str());
  if (!d) return 0;
  std::vector<std::string> elenchi;
  while (const dirent* voce = ::readdir(d))
    if (!ProcessoDellElenco(voce->d_name).empty()) elenchi.emplace_back(voce->d_name);
  ::closedir(d);
  int rimossi = 0;
  // Our own list is locked by our own descriptor: it is skipped like any live one.
  for (const std::string& nome : elenchi)
    rimossi += PulisciElenco(cartella + "/" + nome, ProcessoDellElenco(nome));
  if (!ElencoPronto.load()) ::rmdir(cartella.c_str());  // only when empty
  return rimossi;
}

int AnnunciaTemporaneo(const std::string& nome, bool cartella) {
  std::string percorso = nome;
  if (!percorso.empty() && percorso[0] != '/') {
    char corrente[PATH_MAX];
    if (::getcwd(corrente, sizeof corrente)) percorso = std::string(corrente) + "/" + percorso;
  }
  std::lock_guard<std::mutex> guardia(Mutex);
  Registra();
  if (percorso.find('\n') == std::string::npos && !percorso.empty() && percorso[0] == '/') {
    ApriElenco();
    if (ElencoFd >= 0) ScriviTutto(ElencoFd, std::string(cartella ? "D " : "F ") + percorso + "\n");
  }
  if (percorso.size() >= PATH_MAX) return -1;
  for (int i = 0; i < kVoci; ++i) {
    TVoce& v = Voci[i];
    if (v.Attiva.load()) continue;
    std::memcpy(v.Percorso, percorso.c_str(), percorso.size() + 1);
    v.Cartella = cartella;
    v.Attiva.store(1, std::memory_order_release);
    return i;
  }
  return -1;
}

void AnnunciaCartellaNuova(const std::string& cartella) {
  std::string percorso = cartella;
  if (!percorso.empty() && percorso[0] != '/') {
    char corrente[PATH_MAX];
    if (::getcwd(corrente, sizeof corrente)) percorso = std::string(corrente) + "/" + percorso;
  }
  if (percorso.empty() || percorso.find('\n') != std::string::npos) return;
  std::lock_guard<std::mutex> guardia(Mutex);
  Registra();
  ApriElenco();
  if (ElencoFd >= 0 && ScriviTutto(ElencoFd, "N " + percorso + "\n")) CartelleNuove.store(1);
}

void DimenticaTemporaneo(int maniglia) {
  if (maniglia < 0 || maniglia >= kVoci) return;
  std::lock_guard<std::mutex> guardia(Mutex);
  Voci[maniglia].Attiva.store(0, std::memory_order_release);
}

std::string NomeTemporaneoAccanto(const std::string& percorso) {
  return percorso + "." + std::to_string(::getpid()) + "-" + std::to_string(Contatore++);
}

void AggiungiPuliziaSegnale(void (*pulizia)()) {
  std::lock_guard<std::mutex> guardia(Mutex);
  for (auto& p : PulizieExtra) {
    if (p.load() == pulizia) return;
    if (!p.load()) {
      p.store(pulizia);
      return;
    }
  }
}

void PreparaProcesso() {
  static std::atomic<bool> fatto{false};
  if (fatto.exchange(true)) return;
  // A core file would hold the archive's password and its draws in clear.
  const struct rlimit nessuno{0, 0};
  ::setrlimit(RLIMIT_CORE, &nessuno);
  {
    std::lock_guard<std::mutex> guardia(Mutex);
    Registra();
  }
  InstallaGestori();
  RimuoviTemporaneiAbbandonati();
}
