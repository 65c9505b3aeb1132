#include "elaboration/grafici.h"

#include <charconv>
#include <cmath>
#include <string_view>

namespace {

// As the grid's own trimming: blanks and control characters at both ends.
std::string_view Rifila(std::string_view t) {
  while (!t.empty() && static_cast<unsigned char>(t.front()) <= ' ') t.remove_prefix(1);
  while (!t.empty() && static_cast<unsigned char>(t.back()) <= ' ') t.remove_suffix(1);
  return t;
}

int32_t RitardoDaCella(const std::string& cella, int riga, const char* colonna) {
  std::string_view t = Rifila(cella);
  std::string_view cifre = t;
  if (!cifre.empty() && cifre.front() == '+') cifre.remove_prefix(1);
  int32_t v = 0;
  const auto [fine, errore] = std::from_chars(cifre.data(), cifre.data() + cifre.size(), v);
  if (cifre.empty() || errore != std::errc() || fine != cifre.data() + cifre.size()) {
    throw TErroreConversione("Il valore \"" + std::string(t) + "\" della colonna \"" + colonna +
                             "\" alla riga " + std::to_string(riga) +
                             " non è un numero intero: impossibile visualizzare i grafici.");
  }
  return v;
}

}  // namespace

TDatiGrafici RaccogliDatiGrafici(const std::vector<TCelleGriglia>& righe, TMetodo metodo) {
  TDatiGrafici d;
  for (size_t r = 0; r < righe.size() && d.NumeroVoci < kVociMassimeGrafici; ++r) {
    const TCelleGriglia& celle = righe[r];
    const std::string_view previsione = Rifila(celle[1]);
    if (previsione.empty() || previsione.front() == 'N') continue;
    const int riga = static_cast<int>(r) + 1;
    const int i = d.NumeroVoci;
    d.RitardiAttuali[i] = RitardoDaCella(celle[3], riga, "Rit.Att.");
    d.RitardiStorici[i] = RitardoDaCella(celle[4], riga, "Rit.Sto.");
    d.EtichetteStorici[i] = std::string(Rifila(celle[0])) + "-" + std::string(previsione);
    d.EtichetteAttuali[i] = d.EtichetteStorici[i];
    ++d.NumeroVoci;
  }
  d.RuoteGrafico.clear();
  d.TitoloFinestra = std::string("Grafici relativi alla Nuova Quintaria - ") + NomeMetodo(metodo);
  d.TitoloGrafici = "Ritardo Attuale e Storico delle previsioni";
  d.TitoloStorici = "Rit.Sto.";
  d.TitoloAttuali = "Rit.Att.";
  return d;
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
