// The outcome file: its record and its writer.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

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
}

void TFileEsiti::Crea(const std::string& nome) {
  Nome = nome;
  // The name repeats every second: a leftover of an earlier run is removed first.
  if (::unlink(nome.c_str()) != 0 && errno != ENOENT) Fallisci("eliminare", errno);
  do {
    Descrittore = ::open(nome.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  } while (Descrittore < 0 && errno == EINTR);
  if (Descrittore < 0) Fallisci("creare", errno);
  Buffer.resize(kDimensioneBuffer);
  Usati = 0;
  Scritti = 0;
}

void TFileEsiti::Svuota() {
  size_t scritti = 0;
  while (scritti < Usati) {
    const ssize_t n = ::write(Descrittore, Buffer.data() + scritti, Usati - scritti);
    if (n < 0) {
      if (errno == EINTR) continue;
      Fallisci("scrivere", errno);
    }
    scritti += static_cast<size_t>(n);
  }
  Usati = 0;
}

void TFileEsiti::Chiudi() {
  if (Descrittore < 0) return;
  Svuota();
  const int descrittore = Descrittore;
  Descrittore = -1;
  // close() reports the late errors of some file systems (NFS, quotas).
  if (::close(descrittore) != 0 && errno != EINTR) Fallisci("chiudere", errno);
}

void TFileEsiti::Fallisci(const char* azione, int errore) {
  if (Descrittore >= 0) {
    ::close(Descrittore);
    Descrittore = -1;
  }
  Usati = 0;
  throw TErroreElaborazione(std::string("Impossibile ") + azione + " il file degli esiti \"" +
                            Nome + "\": " + DescrizioneErrore(errore) +
                            ". L'elaborazione è stata interrotta.");
}
