/*
 * Makes the texts of forecast-grid cells, lists a row's non-empty groups and sorts rows by a
 * statistics column. TestoCellaPrevisione is the single source of cell text. OrdinaRighePrevisione
 * turns absent statistics into 0 before comparing, so the order matches what the cells then show.
 */
#include "elaboration/grigliaprevisioni.h"

#include <utility>

namespace {
constexpr const char* kNessunaPrevisione = "Nessuna Previsione Valida";

std::string Intero(const std::optional<int32_t>& v) {
  return v ? std::to_string(*v) : std::string();
}

// Column 2 is Frequenza, 3 is RitardoAttuale, and anything else is RitardoStorico; absent reads 0.
int32_t Chiave(const TRigaPrevisione& r, int colonna) {
  const std::optional<int32_t>& v =
      colonna == 2 ? r.Frequenza : colonna == 3 ? r.RitardoAttuale : r.RitardoStorico;
  return v.value_or(0);
}
}  // namespace

std::string TestoCellaPrevisione(const TRigaPrevisione& riga, int colonna) {
  switch (colonna) {
    case 0: {
      std::string testo;
      for (int k = 0; k < riga.NumeroRuote; ++k) (testo += CodiciRuote[riga.Ruote[k]]) += ' ';
      return testo;
    }
    case 1:
      if (riga.Valida) return TestoPrevisione(riga.Metodo, riga.Gruppi);
      // A padding row without wheels shows nothing, not the no-forecast text.
      return riga.NumeroRuote > 0 ? kNessunaPrevisione : std::string();
    case 2:
      return Intero(riga.Frequenza);
    case 3:
      return Intero(riga.RitardoAttuale);
    case 4:
      return Intero(riga.RitardoStorico);
    default:
      return {};
  }
}

std::vector<TNumeri13> GruppiRiga(const TRigaPrevisione& riga) {
  std::vector<TNumeri13> gruppi;
  if (!riga.Valida || !MetodoValido(riga.Metodo)) return gruppi;
  // Groups and positions are read from index 1. Each group is added once, at its first non-zero
  // number.
  for (int g = 1; g <= DescrizioneMetodo(riga.Metodo).NumeroGruppi; ++g) {
    const TNumeri13& gruppo = riga.Gruppi[g];
    for (int p = 1; p <= 13; ++p) {
      if (gruppo[p] != 0) {
        gruppi.push_back(gruppo);
        break;
      }
    }
  }
  return gruppi;
}

std::string TestoGruppo(const TNumeri13& gruppo) {
  std::string testo;
  for (int p = 1; p <= 13; ++p) {
    if (gruppo[p] == 0) continue;
    if (!testo.empty()) testo += ' ';
    testo += std::to_string(gruppo[p]);
  }
  return testo;
}

bool ColonnaOrdinabile(int colonna) { return colonna >= 2 && colonna <= 4; }

bool OrdinaRighePrevisione(std::vector<TRigaPrevisione>& righe, int colonna) {
  if (!ColonnaOrdinabile(colonna)) return false;
  for (TRigaPrevisione& r : righe) {
    r.Frequenza = r.Frequenza.value_or(0);
    r.RitardoAttuale = r.RitardoAttuale.value_or(0);
    r.RitardoStorico = r.RitardoStorico.value_or(0);
  }
  const int n = static_cast<int>(righe.size());
  // Bubble sort from the end: swapping only on a strict < leaves equal keys in their order, so the
  // sort is stable. After pass i, the largest key left settles at index i-1.
  for (int i = 1; i <= n - 1; ++i) {
    for (int j = n - 1; j >= i; --j) {
      if (Chiave(righe[j - 1], colonna) < Chiave(righe[j], colonna)) std::swap(righe[j - 1], righe[j]);
    }
  }
  return true;
}
