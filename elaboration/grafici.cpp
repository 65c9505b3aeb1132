#include "elaboration/grafici.h"

#include <cmath>
#include <string_view>

namespace {

std::string_view Rifila(std::string_view t) {
  while (!t.empty() && t.front() == ' ') t.remove_prefix(1);
  while (!t.empty() && t.back() == ' ') t.remove_suffix(1);
  return t;
}

}  // namespace

TDatiGrafici RaccogliDatiGrafici(const std::vector<TRigaPrevisione>& righe, TMetodo metodo,
                                 std::string ruote) {
  TDatiGrafici d;
  for (size_t r = 0; r < righe.size() && d.NumeroVoci < kVociMassimeGrafici; ++r) {
    const TRigaPrevisione& riga = righe[r];
    if (!riga.Valida) continue;
    const int i = d.NumeroVoci;
    d.RitardiAttuali[i] = riga.RitardoAttuale.value_or(0);
    d.RitardiStorici[i] = riga.RitardoStorico.value_or(0);
    d.EtichetteStorici[i] = std::string(Rifila(TestoCellaPrevisione(riga, 0))) + "-" +
                            TestoCellaPrevisione(riga, 1);
    d.EtichetteAttuali[i] = d.EtichetteStorici[i];
    ++d.NumeroVoci;
  }
  d.RuoteGrafico = std::move(ruote);
  d.TitoloFinestra = std::string("Grafici relativi alla Nuova Quintaria - ") + NomeMetodo(metodo);
  d.TitoloGrafici = "Ritardo Attuale e Storico delle previsioni";
  d.TitoloStorici = "Rit.Sto.";
  d.TitoloAttuali = "Rit.Att.";
  return d;
}

std::string PiedeGrafici(const TDatiGrafici& dati) {
  return dati.RuoteGrafico.empty() ? std::string() : "Ruote di " + dati.RuoteGrafico;
}

std::string TestoMarca(const TDatiGrafici& dati, TSerieGrafico serie, int v, int evidenziato) {
  if (v < 0 || v >= dati.NumeroVoci) return {};
  const bool storici = serie == TSerieGrafico::Storici;
  if (evidenziato == v) return storici ? dati.EtichetteStorici[v] : dati.EtichetteAttuali[v];
  return std::to_string(storici ? dati.RitardiStorici[v] : dati.RitardiAttuali[v]);
}

int PuntoPiuVicino(const std::vector<TPixel>& punti, TPixel mouse) {
  int migliore = -1;
  long long minima = 10000;  // only distances below this count
  for (size_t i = 0; i < punti.size(); ++i) {
    const double dx = std::abs(static_cast<double>(mouse.X) - punti[i].X);
    const double dy = std::abs(static_cast<double>(mouse.Y) - punti[i].Y);
    const long long d = std::llround(std::sqrt(dx * dx + dy * dy));
    if (d < minima) {
      minima = d;
      migliore = static_cast<int>(i);
    }
  }
  return migliore;
}
