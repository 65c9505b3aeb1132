// The outcome file written on a thread of its own. The run copies each draw's records, in
// order, into large aligned buffers from a small ring and goes on computing; the thread
// hands each full buffer to the disk in one write, past the page cache where the file
// system allows it (TFileEsiti::ScriviAllineato). The run waits only when every buffer
// of the ring is still being written, that is when the disk is slower than it.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <deque>
#include <exception>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "elaboration/fileesiti.h"

class TScrittoreEsiti {
 public:
  // limite: bytes handed over and not yet written beyond which the run waits (rounded to
  // whole buffers, at least two).
  TScrittoreEsiti(TFileEsiti& file, size_t limite);
  // Stops the thread; what was not written yet is left unwritten (a failure is being
  // reported, or the caller abandons the file).
  ~TScrittoreEsiti();
  TScrittoreEsiti(const TScrittoreEsiti&) = delete;
  TScrittoreEsiti& operator=(const TScrittoreEsiti&) = delete;

  // Called by one thread only: the bytes follow everything handed over before. A failed
  // write is thrown here or by Completa.
  void Consegna(const uint8_t* dati, size_t byte);
  // Writes the rest and waits until everything is written; throws the failure of a write.
  void Completa();

  static constexpr size_t kDimensioneBuffer = size_t{4} << 20;

 private:
  struct TLibera {
    void operator()(uint8_t* p) const { std::free(p); }
  };
  using TBuffer = std::unique_ptr<uint8_t, TLibera>;

  // Hands the buffer being filled to the thread and takes a free one.
  void Invia(bool ultimo);
  void Ciclo();

  TFileEsiti& File;
  const size_t Buffer;  // buffers in the ring
  // The caller's side: the buffer being filled.
  TBuffer Corrente;
  size_t Usati = 0;
  // Shared with the thread, under Guardia.
  std::mutex Guardia;
  std::condition_variable Lavoro, Spazio;
  struct TPieno {
    TBuffer Dati;
    size_t Byte;
  };
  std::deque<TPieno> Pieni;       // handed over, in order
  std::vector<TBuffer> Liberi;    // written, to be filled again
  size_t Allocati = 0;
  bool Scrivendo = false;
  bool Fine = false;
  std::exception_ptr Errore;
  std::thread Filo;  // last: it starts once the rest is ready
};
