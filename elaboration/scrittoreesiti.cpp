#include "elaboration/scrittoreesiti.h"

#include <sys/uio.h>

#include <algorithm>
#include <climits>

namespace {
// Buffers are handed over in batches of about this size: one wake-up and one gathered
// write each, instead of one per task.
constexpr size_t kLotto = size_t{1} << 20;
constexpr size_t kByteScrittura = size_t{128} << 10;
}  // namespace

TScrittoreEsiti::TScrittoreEsiti(TFileEsiti& file, size_t limite)
    : File(file), Limite(limite), Filo([this] { Ciclo(); }) {}

TScrittoreEsiti::~TScrittoreEsiti() {
  {
    const std::lock_guard<std::mutex> blocco(Guardia);
    Fine = true;
  }
  Lavoro.notify_all();
  Filo.join();
}

void TScrittoreEsiti::Consegna(std::vector<uint8_t>& buffer, size_t usati) {
  ByteLotto += usati;
  Lotto.emplace_back(std::move(buffer), usati);
  buffer = {};
  if (!Riusabili.empty()) {
    buffer = std::move(Riusabili.back());
    Riusabili.pop_back();
  }
  if (ByteLotto >= kLotto) Invia();
}

void TScrittoreEsiti::Invia() {
  std::unique_lock<std::mutex> blocco(Guardia);
  // Room for the batch, unless nothing is pending: a batch larger than the limit still
  // goes through.
  Spazio.wait(blocco, [&] { return Errore || ByteInAttesa == 0 || ByteInAttesa + ByteLotto <= Limite; });
  if (Errore) std::rethrow_exception(Errore);
  for (auto& voce : Lotto) InAttesa.push_back(std::move(voce));
  ByteInAttesa += ByteLotto;
  for (auto& b : Scritti) Riusabili.push_back(std::move(b));
  Scritti.clear();
  blocco.unlock();
  Lavoro.notify_one();
  Lotto.clear();
  ByteLotto = 0;
}

void TScrittoreEsiti::Completa() {
  if (!Lotto.empty()) Invia();
  std::unique_lock<std::mutex> blocco(Guardia);
  Spazio.wait(blocco, [&] { return Errore || ByteInAttesa == 0; });
  if (Errore) std::rethrow_exception(Errore);
}

void TScrittoreEsiti::Ciclo() {
  TLotto lotto;
  std::vector<iovec> blocchi;
  std::unique_lock<std::mutex> blocco(Guardia);
  for (;;) {
    Lavoro.wait(blocco, [&] { return Fine || !InAttesa.empty(); });
    if (Fine) return;
    lotto.swap(InAttesa);
    blocco.unlock();
    size_t byte = 0;
    std::exception_ptr errore;
    try {
      // Calls of about 128 KB: on ext4 with large folios, the kernel copies much larger
      // buffered writes several times slower per byte (measured: 1 MB writes cost four
      // times the processor time of 128 KB ones).
      for (size_t i = 0; i < lotto.size();) {
        blocchi.clear();
        size_t parte = 0;
        do {
          blocchi.push_back({const_cast<uint8_t*>(lotto[i].first.data()), lotto[i].second});
          parte += lotto[i].second;
          ++i;
        } while (i < lotto.size() && parte + lotto[i].second <= kByteScrittura &&
                 blocchi.size() < IOV_MAX);
        File.Scrivi(blocchi);
        byte += parte;
      }
    } catch (...) {
      errore = std::current_exception();
    }
    blocco.lock();
    for (auto& voce : lotto) Scritti.push_back(std::move(voce.first));
    lotto.clear();
    ByteInAttesa -= byte;
    if (errore) {
      Errore = errore;
      Spazio.notify_all();
      return;
    }
    Spazio.notify_all();
  }
}
