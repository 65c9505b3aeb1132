// The outcome file while a run writes it: created exclusively, filled through a buffer or
// from large aligned buffers written past the page cache, always closed (RAII), every
// failure an Italian TErroreElaborazione.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <string>
#include <vector>

#include "archive/messaggi.h"  // DescrizioneErrore
#include "elaboration/elaborazione.h"

class TFileEsiti {
 public:
  TFileEsiti() = default;
  ~TFileEsiti();  // closes without reporting: the error that unwound us is the one to show
  TFileEsiti(const TFileEsiti&) = delete;
  TFileEsiti& operator=(const TFileEsiti&) = delete;

  // Deletes a leftover of the same name, then creates the file empty and exclusively.
  void Crea(const std::string& nome);
  // A file the user named, opened before the run so that a bad name costs no work. A
  // regular file, or none yet: the records go to a new file beside it that Chiudi renames
  // over it, keeping its permissions, so it is always the old or the complete new file; a
  // symbolic link is followed and its target replaced the same way, the link staying. A
  // device or a FIFO: opened and written as any program would. A folder,
  // a folder that does not exist or cannot be written, a file we may not write: refused.
  void ApriDestinazione(const std::string& percorso);
  void Scrivi(const TEsito& esito) {
    if (Buffer.size() - Usati < kDimensioneEsito) Svuota();
    ScriviEsito(esito, *reinterpret_cast<uint8_t(*)[kDimensioneEsito]>(Buffer.data() + Usati));
    Usati += kDimensioneEsito;
  }
  // Whole records, in order after any buffered one. A regular file gets the whole 4 KB
  // blocks of an aligned buffer with O_DIRECT (the kernel neither copies nor caches them)
  // and the rest with ordinary writes; a file system that refuses direct writes (tmpfs,
  // for one) and FIFOs and devices get ordinary writes only. The file ends at the exact
  // size either way.
  void ScriviAllineato(const uint8_t* dati, size_t byte);
  // Writes what is buffered and closes (and puts a replacement in place); a failure is
  // reported after the file is closed.
  void Chiudi();
  // Closes without a word: a replacement not yet in place is removed, a file the user
  // named stays as it was.
  void Abbandona();
  bool Aperto() const { return Descrittore >= 0; }
  uint64_t Record() const { return (Posizione + Usati) / kDimensioneEsito; }
  const std::string& Nome() const { return NomeFile; }

 private:
  void Svuota();
  void ScriviOrdinario(const uint8_t* dati, size_t byte);
  bool ImpostaDiretto(bool attivo);
  void Rimuovi();
  [[noreturn]] void Fallisci(const char* azione, int errore);

  int Descrittore = -1;
  std::string NomeFile;
  std::string Temporaneo;  // the replacement being written beside Destinazione, if any
  std::string Destinazione;  // NomeFile, or the file its symbolic links lead to
  int Maniglia = -1;         // of the temporary, for the signal handler
  mode_t Permessi = 0;
  bool Avviata = false;  // a failure before the run says that nothing was done
  std::vector<uint8_t> Buffer;
  size_t Usati = 0;
  uint64_t Posizione = 0;       // bytes written so far
  bool Diretto = false;         // a regular file: direct writes are worth trying
  bool DirettoAttivo = false;   // O_DIRECT is set on the descriptor
};
