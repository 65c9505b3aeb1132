#include "archive/esporta.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "archive/archivio.h"
#include "archive/messaggi.h"

namespace {

// The wheels in the order of their codes in the official file.
std::array<int, kNumeroRuote> OrdineCodici() {
  std::array<int, kNumeroRuote> ordine{};
  for (int r = 0; r < kNumeroRuote; ++r) ordine[r] = r;
  const auto codice = [](int r) { return std::strcmp(CodiciRuote[r], "NZ") == 0 ? "RN" : CodiciRuote[r]; };
  std::sort(ordine.begin(), ordine.end(),
            [&](int a, int b) { return std::strcmp(codice(a), codice(b)) < 0; });
  return ordine;
}

[[noreturn]] void Fallisci(const std::string& percorso, int errore) {
  throw TErroreArchivio("Impossibile scrivere il file " + Citazione(percorso, 200) + ": " +
                        DescrizioneErrore(errore) + ".");
}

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

std::string TestoStorico(const std::vector<TEstrazione>& estrazioni) {
  static const std::array<int, kNumeroRuote> ordine = OrdineCodici();
  std::string testo;
  testo.reserve(estrazioni.size() * kNumeroRuote * 30);
  char riga[128];
  for (const TEstrazione& e : estrazioni) {
    const TGiornoCivile g = DecodificaData(e.ESTRAZ);
    for (int r : ordine) {
      bool vuota = true;
      for (int p = 1; p <= 5; ++p) vuota = vuota && e.Numero(r, p) == 0;
      if (vuota) continue;
      const int n = std::snprintf(riga, sizeof riga, "%04d/%02d/%02d\t%s\t%d\t%d\t%d\t%d\t%d\n",
                                  g.Anno, g.Mese, g.Giorno, r == NZ ? "RN" : CodiciRuote[r],
                                  e.Numero(r, 1), e.Numero(r, 2), e.Numero(r, 3),
                                  e.Numero(r, 4), e.Numero(r, 5));
      testo.append(riga, static_cast<size_t>(n));
    }
  }
  return testo;
}

void ScriviFileStorico(const std::string& percorso, const std::string& testo) {
  if (percorso.empty()) throw TErroreArchivio("Il nome del file da scrivere è vuoto.");
  struct stat s{};
  const bool esiste = ::lstat(percorso.c_str(), &s) == 0;
  if (!esiste && errno != ENOENT) Fallisci(percorso, errno);
  if (esiste && S_ISDIR(s.st_mode)) Fallisci(percorso, EISDIR);
  if (esiste && !S_ISREG(s.st_mode)) {
    // What the user points at gets the text, as with any program's output.
    int fd;
    do {
      fd = ::open(percorso.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) Fallisci(percorso, errno);
    int errore = ScriviTutto(fd, testo);
    if (::close(fd) != 0 && !errore && errno != EINTR) errore = errno;
    if (errore) Fallisci(percorso, errore);
    return;
  }
  mode_t permessi;
  if (esiste) {
    // A file the user may not write is not replaced behind their back.
    if (::faccessat(AT_FDCWD, percorso.c_str(), W_OK, AT_EACCESS) != 0) Fallisci(percorso, errno);
    permessi = s.st_mode & 07777;
  } else {
    const mode_t maschera = ::umask(0);
    ::umask(maschera);
    permessi = 0666 & ~maschera;
  }
  // Beside it, in the same folder, so that the rename is atomic.
  const size_t barra = percorso.rfind('/');
  const std::string cartella = barra == std::string::npos ? "" : percorso.substr(0, barra + 1);
  std::string provvisorio = cartella + "." + percorso.substr(barra + 1) + ".XXXXXX";
  int fd;
  do {
    fd = ::mkostemp(provvisorio.data(), O_CLOEXEC);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) Fallisci(percorso, errno);
  int errore = ScriviTutto(fd, testo);
  if (!errore && ::fchmod(fd, permessi) != 0) errore = errno;
  if (!errore && ::fsync(fd) != 0) errore = errno;
  if (::close(fd) != 0 && !errore && errno != EINTR) errore = errno;
  if (!errore && ::rename(provvisorio.c_str(), percorso.c_str()) != 0) errore = errno;
  if (errore) {
    ::unlink(provvisorio.c_str());
    Fallisci(percorso, errore);
  }
}
