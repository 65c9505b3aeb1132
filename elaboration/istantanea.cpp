#include "elaboration/istantanea.h"

#include <algorithm>

namespace {
uint8_t NumeroLotto(int16_t valore) {
  // Only 1..90 is a Lotto number; anything else reads as an empty field.
  return valore >= 1 && valore <= 90 ? static_cast<uint8_t>(valore) : 0;
}
}  // namespace

TIstantaneaArchivio::TIstantaneaArchivio(const TArchivio& archivio) {
  const auto& estrazioni = archivio.Estrazioni();
  const size_t n = estrazioni.size();
  Date.resize(n);
  Concorsi.resize(n);
  Ruote.resize(n * kNumeroRuote);
  Uscite = TPresenze(static_cast<int>(n));
  for (size_t i = 0; i < n; ++i) {
    const TEstrazione& e = estrazioni[i];
    Date[i] = e.ESTRAZ;
    Concorsi[i] = static_cast<uint8_t>(std::clamp<int>(e.CONCORSO, 0, 255));
    for (int r = 0; r < kNumeroRuote; ++r) {
      for (int p = 0; p < 5; ++p) Ruote[i * kNumeroRuote + r][p] = NumeroLotto(e.Numeri[5 * r + p]);
      Uscite.Imposta(static_cast<int>(i), r, nullptr, Ruote[i * kNumeroRuote + r].data());
    }
  }

  // The monthly choice in one pass over the dates (they are in order and unique): the
  // lookups of the 15th to the 20th stop at the month's earliest draw among those days,
  // the lookups from the month's last day down to the 25th at its latest draw from the
  // 25th. The tests hold this equal to IndiciSelezionabili.
  for (size_t inizio = 0; inizio < n;) {
    const TGiornoCivile primo = DecodificaData(Date[inizio]);
    int quindici = -1, ultima = -1;
    size_t i = inizio;
    for (; i < n; ++i) {
      const TGiornoCivile g = i == inizio ? primo : DecodificaData(Date[i]);
      if (g.Anno != primo.Anno || g.Mese != primo.Mese) break;
      if (g.Giorno >= 15 && g.Giorno <= 20 && quindici < 0) quindici = static_cast<int>(i);
      if (g.Giorno >= 25) ultima = static_cast<int>(i);
    }
    if (quindici >= 0) Quindici.push_back(quindici);
    if (ultima >= 0) Ultime.push_back(ultima);
    inizio = i;
  }
}

int TIstantaneaArchivio::IndiceDi(TData data) const {
  const auto it = std::lower_bound(Date.begin(), Date.end(), data);
  return it != Date.end() && *it == data ? static_cast<int>(it - Date.begin()) : -1;
}

int TIstantaneaArchivio::IndiceVicino(TData data) const {
  return static_cast<int>(std::lower_bound(Date.begin(), Date.end(), data) - Date.begin());
}
