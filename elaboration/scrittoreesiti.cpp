/*
 * Streams records to the file through a ring of 4 MiB aligned buffers and one writer thread.
 * Consegna fills Corrente; each full buffer goes through Invia into the Pieni queue, and Ciclo
 * writes those in order outside the lock, returns each to Liberi and wakes the caller on Spazio.
 * The first failed write is kept in Errore, ends the thread and is rethrown by the caller's next
 * Invia or Completa.
 */
#include "elaboration/scrittoreesiti.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace {
// Direct writes want their memory aligned to the device's block; a page covers them all.
constexpr size_t kAllineamento = 4096;

uint8_t* NuovoBuffer() {
  void* p = std::aligned_alloc(kAllineamento, TScrittoreEsiti::kDimensioneBuffer);
  if (!p) throw std::bad_alloc();
  return static_cast<uint8_t*>(p);
}
}  // namespace

// Corrente is the first buffer, so Allocati starts at 1; a limit of 64 MiB gives a ring of 16.
TScrittoreEsiti::TScrittoreEsiti(TFileEsiti& file, size_t limite)
    : File(file),
      Buffer(std::max<size_t>(2, limite / kDimensioneBuffer)),
      Corrente(NuovoBuffer()),
      Allocati(1),
      Filo([this] { Ciclo(); }) {}

TScrittoreEsiti::~TScrittoreEsiti() {
  {
    const std::lock_guard<std::mutex> blocco(Guardia);
    Fine = true;
  }
  Lavoro.notify_all();
  Filo.join();
}

void TScrittoreEsiti::Consegna(const uint8_t* dati, size_t byte) {
  while (byte) {
    const size_t parte = std::min(byte, kDimensioneBuffer - Usati);
    std::memcpy(Corrente.get() + Usati, dati, parte);
    Usati += parte;
    dati += parte;
    byte -= parte;
    if (Usati == kDimensioneBuffer) Invia(false);
  }
}

void TScrittoreEsiti::Invia(bool ultimo) {
  std::unique_lock<std::mutex> blocco(Guardia);
  if (Errore) std::rethrow_exception(Errore);
  Pieni.push_back({std::move(Corrente), Usati});
  Usati = 0;
  Lavoro.notify_one();
  if (ultimo) return;
  // A buffer to fill next: one already written, a new one while the ring is not full,
  // else wait for the disk.
  if (Liberi.empty() && Allocati < Buffer) {
    ++Allocati;
    blocco.unlock();
    Corrente.reset(NuovoBuffer());
    return;
  }
  Spazio.wait(blocco, [&] { return Errore || !Liberi.empty(); });
  if (Errore) std::rethrow_exception(Errore);
  Corrente = std::move(Liberi.back());
  Liberi.pop_back();
}

void TScrittoreEsiti::Completa() {
  // Corrente is handed over and left empty, so Consegna must not follow.
  Invia(true);
  std::unique_lock<std::mutex> blocco(Guardia);
  // Scrivendo covers the buffer already taken off Pieni but still being written.
  Spazio.wait(blocco, [&] { return Errore || (Pieni.empty() && !Scrivendo); });
  if (Errore) std::rethrow_exception(Errore);
}

void TScrittoreEsiti::Ciclo() {
  std::unique_lock<std::mutex> blocco(Guardia);
  for (;;) {
    Lavoro.wait(blocco, [&] { return Fine || !Pieni.empty(); });
    // Fine wins over pending buffers, so the destructor drops whatever is still queued.
    if (Fine) return;
    TPieno pieno = std::move(Pieni.front());
    Pieni.pop_front();
    Scrivendo = true;
    blocco.unlock();
    std::exception_ptr errore;
    try {
      File.ScriviAllineato(pieno.Dati.get(), pieno.Byte);
    } catch (...) {
      errore = std::current_exception();
    }
    blocco.lock();
    Scrivendo = false;
    Liberi.push_back(std::move(pieno.Dati));
    if (errore) {
      Errore = errore;
      Spazio.notify_all();
      return;
    }
    Spazio.notify_all();
  }
}
