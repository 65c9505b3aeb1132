// A small archive for the window tests: three draws a week over two years, with
// different numbers on every wheel, so every method finds forecasts and wins.
#pragma once

#include <vector>

#include "archive/data.h"
#include "archive/estrazione.h"
#include "supporto.h"

inline std::vector<TEstrazione> EstrazioniDiProva(int anni = 2) {
  std::vector<TEstrazione> estrazioni;
  uint32_t seme = 12345;
  auto casuale = [&seme] {
    seme = seme * 1103515245u + 12345u;
    return (seme >> 16) & 0x7FFF;
  };
  const TData inizio = CodificaData(2019, 1, 1);
  const TData fine = CodificaData(2019 + anni, 1, 1);
  int anno = 2019;
  int concorso = 0;
  for (TData d = inizio; d < fine; ++d) {
    const int g = GiornoSettimana(d);
    if (g != 2 && g != 4 && g != 6) continue;  // Tuesday, Thursday, Saturday
    const TGiornoCivile c = DecodificaData(d);
    if (c.Anno != anno) {
      anno = c.Anno;
      concorso = 0;
    }
    TEstrazione e;
    e.ESTRAZ = d;
    e.CONCORSO = static_cast<int16_t>(++concorso);
    for (int r = 0; r < kNumeroRuote; ++r) {
      for (int p = 1; p <= 5; ++p) {
        int n;
        bool ripetuto;
        do {
          n = static_cast<int>(casuale() % 90) + 1;
          ripetuto = false;
          for (int q = 1; q < p; ++q) ripetuto = ripetuto || e.Numero(r, q) == n;
        } while (ripetuto);
        e.Numero(r, p) = static_cast<int16_t>(n);
      }
    }
    estrazioni.push_back(e);
  }
  return estrazioni;
}

inline std::string ArchivioDiProva() { return CreaArchivio(EstrazioniDiProva()); }
