#include "archive/blocco.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <map>
#include <mutex>
#include <system_error>

#include "archive/archivio.h"

namespace fs = std::filesystem;

namespace {

// One descriptor per lock file in this process, with the holders of each kind.
struct TVoce {
  int Fd = -1;
  int Condivisi = 0;
  int Esclusivi = 0;
};

std::mutex Mutex;
// Never destroyed: an archive kept in a static object closes after the other statics are
// gone, and its lock must still find the table.
std::map<std::string, TVoce>& Registro() {
  static auto* registro = new std::map<std::string, TVoce>;
  return *registro;
}

std::string PercorsoBlocco(const std::string& cartella) {
  std::error_code ec;
  fs::path p = fs::weakly_canonical(fs::absolute(cartella, ec), ec);
  if (ec) p = fs::path(cartella).lexically_normal();
  return (p / kNomeFileBlocco).string();
}

[[noreturn]] void Occupato(const std::string& cartella, TModoBlocco modo) {
  if (modo == TModoBlocco::Esclusivo)
    throw TErroreArchivio(
        "L'archivio nella cartella " + cartella +
        " è aperto da La Nuova Quintaria o da un altro programma: chiuderlo e riprovare.");
  throw TErroreArchivio("L'archivio nella cartella " + cartella +
                        " è in aggiornamento: attendere la fine dell'aggiornamento e riprovare.");
}

}  // namespace

TBloccoArchivio::TBloccoArchivio(const std::string& cartella, TModoBlocco modo) : Modo(modo) {
  const std::string percorso = PercorsoBlocco(cartella);
  std::lock_guard<std::mutex> guardia(Mutex);
  auto& registro = Registro();
  if (auto it = registro.find(percorso); it != registro.end()) {
    TVoce& v = it->second;
    if (modo == TModoBlocco::Esclusivo && v.Esclusivi == 0) {
      // This process holds it shared: upgrade. A failed conversion drops the old lock on
      // Linux, so take the shared one back before reporting.
      if (flock(v.Fd, LOCK_EX | LOCK_NB) != 0) {
        flock(v.Fd, LOCK_SH | LOCK_NB);
        Occupato(cartella, modo);
      }
    }
    ++(modo == TModoBlocco::Esclusivo ? v.Esclusivi : v.Condivisi);
    Chiave = percorso;
    return;
  }

  const int fd = open(percorso.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) {
    if (modo == TModoBlocco::Condiviso) return;
    throw TErroreArchivio("Impossibile preparare l'aggiornamento: non si può creare il file " +
                          std::string(kNomeFileBlocco) + " nella cartella " + cartella +
                          " (cartella di sola lettura o senza i permessi necessari).");
  }
  if (flock(fd, (modo == TModoBlocco::Esclusivo ? LOCK_EX : LOCK_SH) | LOCK_NB) != 0) {
    const int errore = errno;
    close(fd);
    if (errore == EWOULDBLOCK) Occupato(cartella, modo);
    // A file system without locks: the shared holder goes on as before the lock existed.
    if (modo == TModoBlocco::Condiviso) return;
    throw TErroreArchivio("Impossibile preparare l'aggiornamento: la cartella " + cartella +
                          " non permette di bloccare l'archivio.");
  }
  TVoce v;
  v.Fd = fd;
  ++(modo == TModoBlocco::Esclusivo ? v.Esclusivi : v.Condivisi);
  registro.emplace(percorso, v);
  Chiave = percorso;
}

TBloccoArchivio::~TBloccoArchivio() { Rilascia(); }

TBloccoArchivio::TBloccoArchivio(TBloccoArchivio&& altro) noexcept
    : Chiave(std::move(altro.Chiave)), Modo(altro.Modo) {
  altro.Chiave.clear();
}

TBloccoArchivio& TBloccoArchivio::operator=(TBloccoArchivio&& altro) noexcept {
  if (this != &altro) {
    Rilascia();
    Chiave = std::move(altro.Chiave);
    Modo = altro.Modo;
    altro.Chiave.clear();
  }
  return *this;
}

void TBloccoArchivio::Rilascia() {
  if (Chiave.empty()) return;
  std::lock_guard<std::mutex> guardia(Mutex);
  auto& registro = Registro();
  auto it = registro.find(Chiave);
  Chiave.clear();
  if (it == registro.end()) return;
  TVoce& v = it->second;
  --(Modo == TModoBlocco::Esclusivo ? v.Esclusivi : v.Condivisi);
  if (v.Esclusivi == 0 && v.Condivisi == 0) {
    close(v.Fd);  // releases the lock
    registro.erase(it);
  } else if (Modo == TModoBlocco::Esclusivo && v.Esclusivi == 0) {
    flock(v.Fd, LOCK_SH);  // archives of this process are still open
  }
}

namespace {
// The first bytes of every journal the store can roll back.
constexpr unsigned char kFirmaGiornale[8] = {0xd9, 0xd5, 0x05, 0xf9, 0x20, 0xa1, 0x63, 0xd7};

// A regular file beside the archive that holds nothing the store would play back.
bool GiornaleInerte(const std::string& giornale) {
  struct stat s{};
  if (::lstat(giornale.c_str(), &s) != 0 || !S_ISREG(s.st_mode)) return false;
  if (s.st_size == 0) return true;
  const int fd = ::open(giornale.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return false;
  unsigned char firma[sizeof kFirmaGiornale] = {};
  const ssize_t letti = ::read(fd, firma, sizeof firma);
  ::close(fd);
  return letti >= 0 && std::memcmp(firma, kFirmaGiornale, sizeof firma) != 0;
}
}  // namespace

void RimuoviGiornaleInerte(const std::string& cartella) {
  const std::string giornale = (fs::path(cartella) / (std::string(kNomeFileArchivio) + "-journal")).string();
  if (!GiornaleInerte(giornale)) return;
  {
    // An archive of this process open on the folder may be writing it.
    std::lock_guard<std::mutex> guardia(Mutex);
    if (Registro().count(PercorsoBlocco(cartella))) return;
  }
  try {
    // Nobody else has the archive open either: the journal is nobody's.
    TBloccoArchivio esclusivo(cartella, TModoBlocco::Esclusivo);
    if (GiornaleInerte(giornale)) ::unlink(giornale.c_str());
  } catch (const TErroreArchivio&) {
  }
}
