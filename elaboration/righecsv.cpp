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

std::string TestoCsv(const std::vector<TRigaPrevisione>& righe) {
  std::string testo = "Ruote,Previsioni,Freq.,Rit.Att.,Rit.Sto.\n";
  for (const TRigaPrevisione& riga : righe) {
    for (size_t c = 0; c < kColonneGriglia; ++c) {
      if (c) testo += ',';
      testo += CellaCsv(riga.Celle()[c]);
    }
    testo += '\n';
  }
  return testo;
}
