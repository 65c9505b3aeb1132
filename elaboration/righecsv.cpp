#include "elaboration/righecsv.h"

std::string CellaCsv(const std::string& cella) {
  if (cella.find_first_of(",\"") == std::string::npos) return cella;
  std::string testo = "\"";
  for (char c : cella) {
    if (c == '"') testo += '"';
    testo += c;
  }
  return testo + '"';
}

std::string LineaCsv(std::span<const std::string> celle) {
  std::string linea;
  for (size_t c = 0; c < celle.size(); ++c) {
    if (c) linea += ',';
    linea += CellaCsv(celle[c]);
  }
  return linea + '\n';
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
      const auto figure = CelleCaso(caso->Blocchi[r], '.');
      linea.insert(linea.end(), figure.begin(), figure.end());
    }
    testo += LineaCsv(linea);
  }
  return testo;
}
