/*
 * Resolves where a named output really lands and writes it whole. DestinazioneUscita follows the
 * chain of symbolic links itself and refuses a link the protected_symlinks rule would not follow.
 * ScriviUscitaIntera builds on that result: a file that is not regular gets the text directly,
 * while a regular or new file gets a temporary from CreaAccanto in the same folder. That temporary
 * is written, given its permissions, flushed and renamed over the target. The temporary is
 * announced to the cleanup lists before it is created and released with DimenticaTemporaneo
 * afterwards.
 */
#include "archive/uscita.h"

#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "archive/pulizia.h"

namespace {

// The kernel's rule for following a link found in folder cartella.
bool CollegamentoProtetto(const std::string& collegamento, const struct stat& link) {
  struct stat c{};
  // If the folder cannot be examined, the link is not treated as protected.
  if (::stat(CartellaDelFile(collegamento).c_str(), &c) != 0) return false;
  // Sticky and writable by others, as with mode 1777.
  const bool condivisa = (c.st_mode & S_ISVTX) && (c.st_mode & S_IWOTH);
  return condivisa && link.st_uid != ::geteuid() && link.st_uid != c.st_uid;
}

// Returns 0 or the errno. After a short write it continues from where it stopped.
int ScriviTutto(int fd, const std::string& testo) {
  size_t scritti = 0;
  while (scritti < testo.size()) {
    const ssize_t n = ::write(fd, testo.data() + scritti, testo.size() - scritti);
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    scritti += static_cast<size_t>(n);
  }
  return 0;
}

}  // namespace

std::string CartellaDelFile(const std::string& percorso) {
  const size_t barra = percorso.rfind('/');
  // Examples: "a.txt" gives ".", "/a" gives "/", and "x/y/z" gives "x/y".
  if (barra == std::string::npos) return ".";
  return barra == 0 ? "/" : percorso.substr(0, barra);
}

TDestinazioneUscita DestinazioneUscita(const std::string& richiesto) {
  std::string percorso = richiesto;
  // At most 40 links are followed. Past that the result is ELOOP with the path as requested.
  for (int salti = 0; salti < 40; ++salti) {
    struct stat s{};
    // The first path that is not a link, or does not exist, is the destination, so a dangling link
    // yields its target.
    if (::lstat(percorso.c_str(), &s) != 0 || !S_ISLNK(s.st_mode)) return {percorso, 0};
    if (CollegamentoProtetto(percorso, s)) return {percorso, EACCES};
    std::string bersaglio(PATH_MAX, '\0');
    const ssize_t n = ::readlink(percorso.c_str(), bersaglio.data(), bersaglio.size());
    // readlink does not add a terminator. A result that fills the whole buffer may be cut short,
    // so it is refused as ELOOP.
    if (n <= 0 || static_cast<size_t>(n) >= bersaglio.size()) return {percorso, ELOOP};
    bersaglio.resize(static_cast<size_t>(n));
    // A relative target is read against the folder of the link. For a link named without a slash,
    // it stays relative to the working folder.
    if (bersaglio[0] != '/') {
      const size_t barra = percorso.rfind('/');
      if (barra != std::string::npos) bersaglio = percorso.substr(0, barra + 1) + bersaglio;
    }
    percorso = bersaglio;
  }
  return {richiesto, ELOOP};
}

int CreaAccanto(const std::string& percorso, std::string& nome, int& maniglia) {
  // Each attempt takes a new name. Only EEXIST is retried, up to 101 attempts in all.
  for (int prova = 0;; ++prova) {
    const std::string candidato = NomeTemporaneoAccanto(percorso);
    const int annunciato = AnnunciaTemporaneo(candidato);
    int fd;
    do {
      // O_EXCL together with O_NOFOLLOW means an existing file or a planted link is never opened.
      fd = ::open(candidato.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    } while (fd < 0 && errno == EINTR);
    if (fd >= 0) {
      nome = candidato;
      maniglia = annunciato;
      return fd;
    }
    const int errore = errno;
    // No file was created, so the cleanup entry is released at once.
    DimenticaTemporaneo(annunciato);
    if (errore != EEXIST || prova >= 100) return -errore;
  }
}

int ScriviUscitaIntera(const std::string& richiesto, const std::string& testo) {
  const TDestinazioneUscita destinazione = DestinazioneUscita(richiesto);
  if (destinazione.Errore) return destinazione.Errore;
  const std::string& percorso = destinazione.Percorso;
  struct stat s{};
  const bool esiste = ::stat(percorso.c_str(), &s) == 0;
  // Any error other than a missing file, such as EACCES on a folder on the path, is returned as
  // is.
  if (!esiste && errno != ENOENT) return errno;
  if (esiste && S_ISDIR(s.st_mode)) return EISDIR;
  // Devices and FIFOs are truncated and written in place, with no temporary and no rename.
  if (esiste && !S_ISREG(s.st_mode)) {
    // What the user points at gets the text, as with any program's output.
    int fd;
    do {
      fd = ::open(percorso.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) return errno;
    int errore = ScriviTutto(fd, testo);
    // An EINTR from close is not reported as a failure.
    if (::close(fd) != 0 && !errore && errno != EINTR) errore = errno;
    return errore;
  }
  mode_t permessi;
  if (esiste) {
    // A file the user may not write is not replaced behind their back.
    if (::faccessat(AT_FDCWD, percorso.c_str(), W_OK, AT_EACCESS) != 0) return errno;
    // Keeps all permission bits, setuid, setgid and sticky included.
    permessi = s.st_mode & 07777;
  } else {
    // umask can only be read by setting it, so it is set and restored at once. A mask of 022 gives
    // 0644.
    const mode_t maschera = ::umask(0);
    ::umask(maschera);
    permessi = 0666 & ~maschera;
  }
  // Beside it, so that the rename is atomic.
  std::string provvisorio;
  int maniglia = -1;
  const int fd = CreaAccanto(percorso, provvisorio, maniglia);
  if (fd < 0) return -fd;
  int errore = ScriviTutto(fd, testo);
  // Needed because CreaAccanto creates the file with mode 0600.
  if (!errore && ::fchmod(fd, permessi) != 0) errore = errno;
  if (!errore && ::fsync(fd) != 0) errore = errno;
  if (::close(fd) != 0 && !errore && errno != EINTR) errore = errno;
  if (!errore && ::rename(provvisorio.c_str(), percorso.c_str()) != 0) errore = errno;
  // The temporary is removed on any failure, a failed rename included, so the destination keeps
  // its old content.
  if (errore) ::unlink(provvisorio.c_str());
  DimenticaTemporaneo(maniglia);
  if (!errore) {
    // The new name reaches the disk with its folder.
    const int cartella = ::open(CartellaDelFile(percorso).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (cartella >= 0) {
      ::fsync(cartella);
      ::close(cartella);
    }
  }
  return errore;
}
