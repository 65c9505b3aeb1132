/*
 * Lays out a table as plain text for a terminal: column widths come from the titles and every row,
 * then each line is padded to them and trimmed of trailing blanks.
 */
#include "cli/tabella.h"

#include <algorithm>
#include <cstdio>

std::string TestoAllineato(const std::vector<std::string>& titoli,
                           const std::vector<std::vector<std::string>>& righe,
                           const std::vector<bool>& destra) {
  const size_t colonne = titoli.size();
  std::vector<size_t> larghezze(colonne);
  for (size_t c = 0; c < colonne; ++c) {
    larghezze[c] = titoli[c].size();
    // Every row must have at least as many cells as titoli; widths count bytes, so a multi-byte
    // letter widens its column.
    for (const auto& riga : righe) larghezze[c] = std::max(larghezze[c], riga[c].size());
  }
  std::string testo;
  auto linea = [&](const std::vector<std::string>& celle) {
    const size_t inizio = testo.size();
    for (size_t c = 0; c < colonne; ++c) {
      const std::string& cella = celle[c];
      const size_t vuoto = larghezze[c] - std::min(larghezze[c], cella.size());
      const bool aDestra = c < destra.size() && destra[c];
      if (aDestra) testo.append(vuoto, ' ');
      testo += cella;
      // A left-aligned cell gets its padding after it, plus the two-blank gap; the last column
      // gets none.
      if (c + 1 < colonne) testo.append((aDestra ? 0 : vuoto) + 2, ' ');
    }
    while (testo.size() > inizio && testo.back() == ' ') testo.pop_back();
    testo += '\n';
  };
  linea(titoli);
  for (const auto& riga : righe) linea(riga);
  return testo;
}

void Scrivi(const std::string& testo) { std::fwrite(testo.data(), 1, testo.size(), stdout); }
