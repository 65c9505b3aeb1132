/*
 * Writes rows of cells as comma-separated lines. AggiungiLineaCsv does the joining and quoting,
 * and the table, single-line and grid writers all go through it. For the grid, each row's cells
 * are followed by the comparison figures of the matching block.
 */
#include "elaboration/righecsv.h"

std::string CellaCsv(const std::string& cella) {
  // For example, a,b becomes "a,b", and say "hi" becomes "say ""hi""".
  if (cella.find_first_of(",\"") == std::string::npos) return cella;
  std::string testo = "\"";
  for (char c : cella) {
    if (c == '"') testo += '"';
    testo += c;
  }
  return testo + '"';
}

void AggiungiLineaCsv(std::string& testo, std::span<const std::string> celle) {
  for (size_t c = 0; c < celle.size(); ++c) {
    if (c) testo += ',';
    // Most cells need no quotes: appended as they are, without a copy.
    if (celle[c].find_first_of(",\"") == std::string::npos)
      testo += celle[c];
    else
      testo += CellaCsv(celle[c]);
  }
  testo += '\n';
}

std::string TabellaCsv(const std::vector<std::string>& titoli,
                       const std::vector<std::vector<std::string>>& righe) {
  std::string testo;
  // 64 bytes per line is only a guess; longer lines just make the string grow.
  testo.reserve(64 * (righe.size() + 1));
  AggiungiLineaCsv(testo, titoli);
  for (const auto& riga : righe) AggiungiLineaCsv(testo, riga);
  return testo;
}

std::string LineaCsv(std::span<const std::string> celle) {
  std::string linea;
  AggiungiLineaCsv(linea, celle);
  return linea;
}

std::string TestoCsv(const std::vector<TRigaPrevisione>& righe, const TRisultatoCaso* caso) {
  std::string testo = "Ruote,Previsioni,Freq.,Rit.Att.,Rit.Sto.";
  if (caso)
    for (const char* titolo : kTitoliCaso) (testo += ',') += titolo;
  testo += '\n';
  for (size_t r = 0; r < righe.size(); ++r) {
    const TCelleGriglia celle = righe[r].Celle();
    std::vector<std::string> linea(celle.begin(), celle.end());
    if (caso) {
      // Row r is paired with Blocchi[r], so caso must hold a block for every row.
      const auto figure = CelleCaso(caso->Blocchi[r], '.');
      linea.insert(linea.end(), figure.begin(), figure.end());
    }
    testo += LineaCsv(linea);
  }
  return testo;
}
