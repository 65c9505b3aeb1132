// Grid rows as data for window tests: a valid forecast (one inner list per group), or a
// row of wheels without a valid forecast.
#pragma once

#include <initializer_list>
#include <optional>
#include <vector>

#include "elaboration/elaborazione.h"
#include "elaboration/grigliaprevisioni.h"
#include "sessione/sessione.h"

inline TRigaPrevisione RigaProva(TMetodo metodo, std::vector<TRuota> ruote,
                                 std::vector<std::vector<int>> gruppi, std::optional<int> freq = 3,
                                 std::optional<int> att = 4, std::optional<int> sto = 5) {
  TRigaPrevisione r;
  r.Metodo = metodo;
  r.NumeroRuote = static_cast<int>(ruote.size());
  for (size_t k = 0; k < ruote.size(); ++k) r.Ruote[k] = ruote[k];
  r.Valida = !gruppi.empty();
  for (size_t g = 0; g < gruppi.size(); ++g)
    for (size_t p = 0; p < gruppi[g].size(); ++p)
      r.Gruppi[static_cast<int>(g) + 1][static_cast<int>(p) + 1] = static_cast<uint8_t>(gruppi[g][p]);
  if (r.Valida) {
    r.Frequenza = freq;
    r.RitardoAttuale = att;
    r.RitardoStorico = sto;
  }
  return r;
}

inline TRisultatoElaborazione RisultatoProva(std::vector<TRigaPrevisione> righe) {
  TRisultatoElaborazione r;
  r.Righe = std::move(righe);
  return r;
}

// A completed run that found `righe`, as the session keeps it.
inline TUltimaElaborazione UltimaProva(std::vector<TRigaPrevisione> righe) {
  TUltimaElaborazione ultima;
  ultima.Risultato = RisultatoProva(std::move(righe));
  return ultima;
}
