// A copied results table made of known lines, for the tests of the copied text.
#pragma once

#include <string>
#include <vector>

#include "archive/estrazione.h"

// Wheel r carries 5r+1 .. 5r+5.
inline std::string Riga(int r) {
  std::string riga = NomiRuoteMaiuscoli[r];
  for (int p = 1; p <= 5; ++p) riga.append(" ").append(std::to_string(5 * r + p));
  return riga;
}

// The lines of the wheels in `ordine`, each ended by `fine`.
inline std::string Tabella(const std::vector<int>& ordine, const std::string& fine = "\r\n") {
  std::string testo;
  for (int r : ordine) testo += Riga(r) + fine;
  return testo;
}

inline std::vector<int> InOrdine() {
  std::vector<int> v(kNumeroRuote);
  for (int r = 0; r < kNumeroRuote; ++r) v[r] = r;
  return v;
}
