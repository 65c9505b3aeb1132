// The outcome file written on a thread of its own. The run hands over the buffers its
// records were built in, in order, and goes on computing; the thread writes them with
// large gathered writes and gives the buffers back for reuse. The run waits only when
// more than a set amount is still unwritten, that is when the disk is slower than it.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include "elaboration/fileesiti.h"

class TScrittoreEsiti {
 public:
  // limite: bytes handed over and not yet written beyond which the run waits.
  TScrittoreEsiti(TFileEsiti& file, size_t limite);
  // Stops the thread; what was not written yet is left unwritten (a failure is being
  // reported, or the caller abandons the file).
  ~TScrittoreEsiti();
  TScrittoreEsiti(const TScrittoreEsiti&) = delete;
  TScrittoreEsiti& operator=(const TScrittoreEsiti&) = delete;

  // Called by one thread only. The first `usati` bytes of `buffer` follow everything
  // handed over before; `buffer` comes back as a buffer to fill next, one already
  // written when there is one (its bytes are not cleared). A failed write is thrown
  // here or by Completa.
  void Consegna(std::vector<uint8_t>& buffer, size_t usati);
  // Waits until everything handed over is written; throws the failure of a write.
  void Completa();

 private:
  using TLotto = std::vector<std::pair<std::vector<uint8_t>, size_t>>;
  void Invia();
  void Ciclo();

  TFileEsiti& File;
  const size_t Limite;
  // The caller's side: the batch being gathered and the buffers it may reuse.
  TLotto Lotto;
  size_t ByteLotto = 0;
  std::vector<std::vector<uint8_t>> Riusabili;
  // Shared with the thread, under Guardia.
  std::mutex Guardia;
  std::condition_variable Lavoro, Spazio;
  TLotto InAttesa;
  std::vector<std::vector<uint8_t>> Scritti;  // written, to go back to the caller
  size_t ByteInAttesa = 0;                     // handed over and not yet written
  bool Fine = false;
  std::exception_ptr Errore;
  std::thread Filo;  // last: it starts once the rest is ready
};
