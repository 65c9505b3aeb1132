// The archive as a run reads it: a copy of every draw's date, contest and numbers taken
// on the thread that owns the archive, so the run's threads never touch the live archive
// while the window edits it.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "archive/archivio.h"
#include "elaboration/presenze.h"
#include "elaboration/selezione.h"

class TIstantaneaArchivio {
 public:
  // A millisecond or so for the whole real archive: cheap enough for the interface thread.
  explicit TIstantaneaArchivio(const TArchivio& archivio);

  int Conteggio() const { return static_cast<int>(Date.size()); }
  TData Data(int estrazione) const { return Date[estrazione]; }
  // The record keeps a byte: saturated to 0..255.
  uint8_t Concorso(int estrazione) const { return Concorsi[estrazione]; }
  // The five numbers of a wheel (1..90, 0 for an empty or impossible field) in their
  // stored order, padded to eight bytes.
  const uint8_t* Numeri(int estrazione, int ruota) const {
    return Ruote[static_cast<size_t>(estrazione) * kNumeroRuote + ruota].data();
  }

  // Rewrites the five numbers of a wheel of a copy (the archives drawn by chance, which
  // keep the dates and therefore the monthly choice).
  void ImpostaNumeri(int estrazione, int ruota, const std::array<uint8_t, 5>& numeri) {
    auto& campi = Ruote[static_cast<size_t>(estrazione) * kNumeroRuote + ruota];
    Uscite.Imposta(estrazione, ruota, campi.data(), numeri.data());
    for (int p = 0; p < 5; ++p) campi[p] = numeri[p];
  }

  // The same numbers as bit strings over the draws, kept in step with Numeri.
  const TPresenze& Presenze() const { return Uscite; }

  // As TArchivio's: -1 when no draw has the date; the first draw not earlier, or
  // Conteggio() when none.
  int IndiceDi(TData data) const;
  int IndiceVicino(TData data) const;

  // The elaboration view under the mode (IndiciSelezionabili at the time of the copy).
  const std::vector<int>& Selezionabili(TSelezione selezione) const {
    return selezione == TSelezione::UltimaDelMese ? Ultime : Quindici;
  }

 private:
  std::vector<TData> Date;
  std::vector<uint8_t> Concorsi;
  std::vector<std::array<uint8_t, 8>> Ruote;
  std::vector<int> Quindici, Ultime;
  TPresenze Uscite;
};
