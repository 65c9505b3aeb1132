// The outcome file: its record and its writer.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "archive/pulizia.h"
#include "archive/uscita.h"
#include "elaboration/fileesiti.h"

namespace {
void ScriviLE(uint8_t* destinazione, uint64_t valore, int byte) {
  for (int i = 0; i < byte; ++i) destinazione[i] = static_cast<uint8_t>(valore >> (8 * i));
}

uint64_t LeggiLE(const uint8_t* sorgente, int byte) {
  uint64_t valore = 0;
  for (int i = 0; i < byte; ++i) valore |= static_cast<uint64_t>(sorgente[i]) << (8 * i);
  return valore;
}

constexpr size_t kDimensioneBuffer = 1 << 20;
// Direct writes go in whole blocks of the device, at offsets that are multiples of them.
constexpr size_t kBloccoDiretto = 4096;
}  // namespace

void ScriviEsito(const TEsito& esito, uint8_t (&record)[kDimensioneEsito]) {
  std::memset(record, 0, kDimensioneEsito);
  std::memcpy(record, esito.Previsione.data(), 13);
  record[13] = esito.Ruota;
  record[14] = esito.Blocco;
  record[15] = esito.Posizione;
  record[16] = esito.Colpo;
  record[17] = esito.Sorte;
  std::memcpy(record + 18, esito.Vincenti.data(), 13);
  uint64_t bit;
  static_assert(sizeof bit == sizeof esito.Data);
  std::memcpy(&bit, &esito.Data, sizeof bit);
  ScriviLE(record + 32, bit, 8);
  record[40] = esito.Concorso;
}

TEsito LeggiEsito(const uint8_t (&record)[kDimensioneEsito]) {
  TEsito esito;
  std::memcpy(esito.Previsione.data(), record, 13);
  esito.Ruota = record[13];
  esito.Blocco = record[14];
  esito.Posizione = record[15];
  esito.Colpo = record[16];
  esito.Sorte = record[17];
  std::memcpy(esito.Vincenti.data(), record + 18, 13);
  const uint64_t bit = LeggiLE(record + 32, 8);
  std::memcpy(&esito.Data, &bit, sizeof bit);
  esito.Concorso = record[40];
  return esito;
}

TFileEsiti::~TFileEsiti() {
  if (Descrittore >= 0) ::close(Descrittore);
  Rimuovi();
}

void TFileEsiti::Crea(const std::string& nome) {
  Avviata = true;
  NomeFile = nome;
  Temporaneo.clear();
  // The name repeats every second: a leftover of an earlier run is removed first.
  if (::unlink(nome.c_str()) != 0 && errno != ENOENT) Fallisci("eliminare", errno);
  do {
    Descrittore = ::open(nome.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  } while (Descrittore < 0 && errno == EINTR);
  if (Descrittore < 0) Fallisci("creare", errno);
  Usati = 0;
  Posizione = 0;
  Diretto = true;
  DirettoAttivo = false;
}


void TFileEsiti::ApriDestinazione(const std::string& richiesto) {
  Avviata = false;
  NomeFile = richiesto;
  Temporaneo.clear();
  Usati = 0;
  Posizione = 0;
  Diretto = false;
  DirettoAttivo = false;
  if (richiesto.empty()) throw TErroreElaborazione("Il nome del file degli esiti è vuoto.");
  // A symbolic link stays a link: its target is replaced whole, as a file named directly.
  // Another user's link in a shared folder is not followed.
  const TDestinazioneUscita destinazione = DestinazioneUscita(richiesto);
  if (destinazione.Errore == EACCES)
    throw TErroreElaborazione("Il file degli esiti \"" + richiesto +
                              "\" è un collegamento simbolico di un altro utente in una "
                              "cartella condivisa, e non viene seguito. L'elaborazione non è "
                              "stata avviata.");
  if (destinazione.Errore) Fallisci("aprire", destinazione.Errore);
  const std::string& percorso = destinazione.Percorso;
  struct stat s{};
  bool esiste = ::lstat(percorso.c_str(), &s) == 0;
  if (!esiste && errno != ENOENT) Fallisci("aprire", errno);
  if (esiste && S_ISDIR(s.st_mode))
    throw TErroreElaborazione("Il file degli esiti \"" + richiesto +
                              "\" è una cartella: indicare il nome di un file. L'elaborazione "
                              "non è stata avviata.");
  if (esiste && !S_ISREG(s.st_mode)) {
    // A device or a FIFO: what the user points at gets the records, as with any program's
    // output; nothing beside it is created or renamed.
    do {
      Descrittore = ::open(percorso.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    } while (Descrittore < 0 && errno == EINTR);
    if (Descrittore < 0) Fallisci("aprire", errno);
    Avviata = true;
    return;
  }
  if (esiste) {
    if (::faccessat(AT_FDCWD, percorso.c_str(), W_OK, AT_EACCESS) != 0) Fallisci("scrivere", errno);
    Permessi = s.st_mode & 07777;
  } else {
    const mode_t maschera = ::umask(0);
    ::umask(maschera);
    Permessi = 0666 & ~maschera;
  }
  // The replacement beside it, in the same folder so that the rename is atomic. This is
  // also the check of the folder: missing, not a folder or not writable fails here.
  const size_t barra = percorso.rfind('/');
  const std::string cartella = barra == std::string::npos ? "."
                               : barra == 0                ? "/"
                                                           : percorso.substr(0, barra);
  struct stat c{};
  if (::stat(cartella.c_str(), &c) != 0)
    throw TErroreElaborazione("Impossibile creare il file degli esiti \"" + richiesto +
                              "\": la cartella \"" + cartella + "\" " +
                              (errno == ENOENT ? std::string("non esiste")
                                               : "non è accessibile (" + DescrizioneErrore(errno) + ")") +
                              ". L'elaborazione non è stata avviata.");
  // The name carries the process id and is noted before it exists: a signal removes it, and
  // after a kill -9 the next start of any of the programs does.
  Descrittore = CreaAccanto(percorso, Temporaneo, Maniglia);
  if (Descrittore < 0) {
    const int errore = -Descrittore;
    Descrittore = -1;
    Fallisci("creare", errore);
  }
  Destinazione = percorso;
  if (::fchmod(Descrittore, Permessi) != 0) Fallisci("creare", errno);
  Diretto = true;
  Avviata = true;
}

void TFileEsiti::Svuota() {
  if (Usati && DirettoAttivo && !ImpostaDiretto(false)) Fallisci("scrivere", errno);
  size_t scritti = 0;
  while (scritti < Usati) {
    const ssize_t n = ::write(Descrittore, Buffer.data() + scritti, Usati - scritti);
    if (n < 0) {
      if (errno == EINTR) continue;
      Fallisci("scrivere", errno);
    }
    scritti += static_cast<size_t>(n);
    Posizione += static_cast<uint64_t>(n);
  }
  Usati = 0;
  if (Buffer.empty()) Buffer.resize(kDimensioneBuffer);
}

void TFileEsiti::ScriviOrdinario(const uint8_t* dati, size_t byte) {
  while (byte) {
    const ssize_t n = ::write(Descrittore, dati, byte);
    if (n < 0) {
      if (errno == EINTR) continue;
      Fallisci("scrivere", errno);
    }
    dati += n;
    byte -= static_cast<size_t>(n);
    Posizione += static_cast<uint64_t>(n);
  }
}

bool TFileEsiti::ImpostaDiretto(bool attivo) {
  if (attivo == DirettoAttivo) return true;
  const int flag = ::fcntl(Descrittore, F_GETFL);
  if (flag < 0 || ::fcntl(Descrittore, F_SETFL, attivo ? flag | O_DIRECT : flag & ~O_DIRECT) != 0)
    return false;
  DirettoAttivo = attivo;
  return true;
}

void TFileEsiti::ScriviAllineato(const uint8_t* dati, size_t byte) {
  if (Usati) Svuota();
  const size_t interi = byte / kBloccoDiretto * kBloccoDiretto;
  size_t fatti = 0;
  if (Diretto && interi && Posizione % kBloccoDiretto == 0 &&
      reinterpret_cast<uintptr_t>(dati) % kBloccoDiretto == 0) {
    // A file system without direct writes refuses the flag, or the first write, with
    // EINVAL: the file goes on with ordinary writes.
    if (!ImpostaDiretto(true)) Diretto = false;
    while (Diretto && fatti < interi) {
      const ssize_t n = ::write(Descrittore, dati + fatti, interi - fatti);
      if (n < 0) {
        if (errno == EINTR) continue;
        if (errno == EINVAL) {
          Diretto = false;
          break;
        }
        Fallisci("scrivere", errno);
      }
      fatti += static_cast<size_t>(n);
      Posizione += static_cast<uint64_t>(n);
      if (fatti % kBloccoDiretto) break;  // a short write: the rest goes the ordinary way
    }
  }
  if (fatti < byte) {
    if (DirettoAttivo && !ImpostaDiretto(false)) Fallisci("scrivere", errno);
    ScriviOrdinario(dati + fatti, byte - fatti);
  }
}

void TFileEsiti::Chiudi() {
  if (Descrittore < 0) return;
  Svuota();
  const int descrittore = Descrittore;
  Descrittore = -1;
  // close() reports the late errors of some file systems (NFS, quotas).
  if (::close(descrittore) != 0 && errno != EINTR) Fallisci("chiudere", errno);
  if (!Temporaneo.empty()) {
    if (::rename(Temporaneo.c_str(), Destinazione.c_str()) != 0) Fallisci("scrivere", errno);
    Temporaneo.clear();
    DimenticaTemporaneo(Maniglia);
    Maniglia = -1;
  }
}

void TFileEsiti::Abbandona() {
  if (Descrittore >= 0) ::close(Descrittore);
  Descrittore = -1;
  Usati = 0;
  Rimuovi();
}

void TFileEsiti::Rimuovi() {
  if (Temporaneo.empty()) return;
  ::unlink(Temporaneo.c_str());
  Temporaneo.clear();
  DimenticaTemporaneo(Maniglia);
  Maniglia = -1;
}

void TFileEsiti::Fallisci(const char* azione, int errore) {
  if (Descrittore >= 0) {
    ::close(Descrittore);
    Descrittore = -1;
  }
  Usati = 0;
  Rimuovi();
  throw TErroreElaborazione(std::string("Impossibile ") + azione + " il file degli esiti \"" +
                            NomeFile + "\": " + DescrizioneErrore(errore) +
                            (Avviata ? ". L'elaborazione è stata interrotta."
                                     : ". L'elaborazione non è stata avviata."));
}
