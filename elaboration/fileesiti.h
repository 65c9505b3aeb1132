// The outcome file while a run writes it: created exclusively, filled through a large
// buffer, always closed (RAII), every failure an Italian TErroreElaborazione.
#pragma once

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
  void Scrivi(const TEsito& esito) {
    if (Buffer.size() - Usati < kDimensioneEsito) Svuota();
    ScriviEsito(esito, *reinterpret_cast<uint8_t(*)[kDimensioneEsito]>(Buffer.data() + Usati));
    Usati += kDimensioneEsito;
    ++Scritti;
  }
  // Writes what is buffered and closes; a failure is reported after the file is closed.
  void Chiudi();
  bool Aperto() const { return Descrittore >= 0; }
  uint64_t Record() const { return Scritti; }

 private:
  void Svuota();
  [[noreturn]] void Fallisci(const char* azione, int errore);

  int Descrittore = -1;
  std::string Nome;
  std::vector<uint8_t> Buffer;
  size_t Usati = 0;
  uint64_t Scritti = 0;
};
