// The real draws read straight from the official text file, without the archive, so the
// engine's tests need nothing but the file.
#pragma once

#include <array>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/numeri.h"

struct TEstrazioneTesto {
  std::string Data;                                 // "YYYY/MM/DD"
  std::array<std::array<uint8_t, 5>, 11> Numeri{};  // by TRuota; 0 where the wheel is missing
};

// Draws in date order. Nazionale is "RN" in the file.
inline std::vector<TEstrazioneTesto> LeggiStoricoTesto(const std::string& percorso) {
  static const char* kCodici[11] = {"BA", "CA", "FI", "GE", "MI", "NA",
                                    "PA", "RM", "TO", "VE", "RN"};
  std::vector<TEstrazioneTesto> estrazioni;
  std::ifstream file(percorso);
  std::string riga;
  while (std::getline(file, riga)) {
    std::istringstream campi(riga);
    std::string data, codice;
    int n[5];
    if (!(campi >> data >> codice >> n[0] >> n[1] >> n[2] >> n[3] >> n[4])) continue;
    if (estrazioni.empty() || estrazioni.back().Data != data) estrazioni.push_back({data, {}});
    for (int r = 0; r < 11; ++r)
      if (codice == kCodici[r])
        for (int p = 0; p < 5; ++p) estrazioni.back().Numeri[r][p] = static_cast<uint8_t>(n[p]);
  }
  return estrazioni;
}

// Places 1..5 of a group from a wheel of a draw.
inline TNumeri13 GruppoRuota(const TEstrazioneTesto& estrazione, int ruota) {
  TNumeri13 gruppo;
  for (int p = 1; p <= 5; ++p) gruppo[p] = estrazione.Numeri[ruota][p - 1];
  return gruppo;
}
