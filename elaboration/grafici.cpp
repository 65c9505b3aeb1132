/*
 * Turns forecast-grid rows into the data of one page of delay charts, and derives the page
 * caption, bar captions, the saved-chart caption, the foot, point marks and the point nearest the
 * mouse. RaccogliDatiGrafici fills a TDatiGrafici, and every other function reads only that struct
 * or the run summary. Entries come only from valid rows, with at most kVociMassimeGrafici per page
 * starting at `prima`.
 */
#include "elaboration/grafici.h"

#include <algorithm>
#include <cmath>
#include <string_view>

namespace {

// Strips only blanks; the wheel-code cell text ends in one.
std::string_view Rifila(std::string_view t) {
  while (!t.empty() && t.front() == ' ') t.remove_prefix(1);
  while (!t.empty() && t.back() == ' ') t.remove_suffix(1);
  return t;
}

}  // namespace

TDatiGrafici RaccogliDatiGrafici(const std::vector<TRigaPrevisione>& righe, TMetodo metodo,
                                 std::string ruote, int prima) {
  TDatiGrafici d;
  // The empty rows the grid is padded with are no rows of the run.
  for (size_t r = righe.size(); r > 0 && d.TotaleRighe == 0; --r)
    if (!righe[r - 1].Vuota()) d.TotaleRighe = static_cast<int>(r);
  d.PrimaVoce = std::max(0, prima);
  for (size_t r = 0; r < righe.size(); ++r) {
    const TRigaPrevisione& riga = righe[r];
    if (!riga.Valida) continue;
    // TotaleVoci counts every valid row, including those before or after the page, because it is
    // incremented before the page checks.
    const int voce = d.TotaleVoci++;
    if (voce < d.PrimaVoce || d.NumeroVoci >= kVociMassimeGrafici) continue;
    const int i = d.NumeroVoci;
    // An absent delay is charted as 0.
    d.RitardiAttuali[i] = riga.RitardoAttuale.value_or(0);
    d.RitardiStorici[i] = riga.RitardoStorico.value_or(0);
    d.RuoteVoci[i] = std::string(Rifila(TestoCellaPrevisione(riga, 0)));
    d.EtichetteStorici[i] = d.RuoteVoci[i] + "-" + TestoCellaPrevisione(riga, 1);
    d.EtichetteAttuali[i] = d.EtichetteStorici[i];
    d.RigheGriglia[i] = static_cast<int>(r) + 1;
    ++d.NumeroVoci;
  }
  d.RuoteGrafico = std::move(ruote);
  d.TitoloFinestra = std::string("Grafici relativi alla Nuova Quintaria - ") + NomeMetodo(metodo);
  d.TitoloGrafici = "Ritardo Attuale e Storico delle previsioni";
  d.TitoloStorici = "Rit.Sto.";
  d.TitoloAttuali = "Rit.Att.";
  return d;
}

std::string TestoPaginaGrafici(const TDatiGrafici& dati) {
  if (dati.NumeroVoci == 0) return {};
  return "righe " + std::to_string(dati.RigheGriglia[0]) + "–" +
         std::to_string(dati.RigheGriglia[static_cast<size_t>(dati.NumeroVoci - 1)]) + " di " +
         std::to_string(dati.TotaleRighe);
}

std::vector<std::string> CategorieGrafici(const TDatiGrafici& dati) {
  std::vector<std::string> categorie;
  for (int v = 0; v < dati.NumeroVoci; ++v) {
    const auto inizio = dati.RuoteVoci.begin();
    const auto fine = inizio + dati.NumeroVoci;
    std::string c = dati.RuoteVoci[static_cast<size_t>(v)];
    // Counts the page's entries with the same wheel codes. Two "BA" rows at grid rows 3 and 7
    // become "BA (3)" and "BA (7)", while a lone code stays bare.
    if (std::count(inizio, fine, c) > 1) c += " (" + std::to_string(dati.RigheGriglia[static_cast<size_t>(v)]) + ")";
    categorie.push_back(std::move(c));
  }
  return categorie;
}

std::string DidascaliaGrafici(const TRiepilogoElaborazione& riepilogo) {
  return std::string(NomeMetodo(riepilogo.Metodo)) + " · ruote: " +
         TestoRuoteElaborate(riepilogo) + " · estrazione del " +
         DataInTesto(riepilogo.Data) + " · N = " + std::to_string(riepilogo.Verifica) +
         " · W = " + std::to_string(riepilogo.Gioco);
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

// The strict < keeps the first of equal rounded distances, and the 10000 start leaves -1 when
// every distance is at least that or the list is empty.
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
