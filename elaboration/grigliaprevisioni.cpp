#include "elaboration/grigliaprevisioni.h"

#include <charconv>
#include <utility>

namespace {

std::string_view Rifila(std::string_view t) {
  while (!t.empty() && t.front() == ' ') t.remove_prefix(1);
  while (!t.empty() && t.back() == ' ') t.remove_suffix(1);
  return t;
}

// Statistics cells are written by the run as plain decimals; anything else counts as 0
// rather than stopping the sort halfway.
int32_t InteroCella(std::string_view cella) {
  const std::string_view t = Rifila(cella);
  int32_t v = 0;
  const auto [fine, errore] = std::from_chars(t.data(), t.data() + t.size(), v);
  if (errore != std::errc() || fine != t.data() + t.size()) return 0;
  return v;
}

uint8_t NumeroDaToken(std::string_view token) {
  int v = -1;
  const auto [fine, errore] = std::from_chars(token.data(), token.data() + token.size(), v);
  if (token.empty() || errore != std::errc() || fine != token.data() + token.size() || v < 0 ||
      v > 255) {
    throw TErroreConversione("\"" + std::string(token) + "\" non è un numero valido.");
  }
  return static_cast<uint8_t>(v);
}

void Aggiungi(TNumeri13& numeri, int& posto, std::string_view token) {
  const uint8_t n = NumeroDaToken(token);
  if (posto >= 13) throw TErroreConversione("Un gruppo non può avere più di 13 numeri.");
  numeri[++posto] = n;
}

}  // namespace

bool ColonnaOrdinabile(int colonna) { return colonna >= 2 && colonna <= 4; }

TRigaGriglia RigaDaCelle(const TCelleGriglia& celle, int colonnaChiave) {
  TRigaGriglia r;
  r.Ruote = celle[0].substr(0, 30);
  r.Previsione = celle[1].substr(0, 100);
  r.Frequenza = InteroCella(celle[2]);
  r.RitardoAttuale = InteroCella(celle[3]);
  r.RitardoStorico = InteroCella(celle[4]);
  r.Chiave = colonnaChiave == 2 ? r.Frequenza : colonnaChiave == 3 ? r.RitardoAttuale
                                                                  : r.RitardoStorico;
  return r;
}

TCelleGriglia CelleDaRiga(const TRigaGriglia& riga) {
  return {riga.Ruote, riga.Previsione, std::to_string(riga.Frequenza),
          std::to_string(riga.RitardoAttuale), std::to_string(riga.RitardoStorico)};
}

void OrdinaRigheGriglia(std::vector<TRigaGriglia>& righe) {
  const int n = static_cast<int>(righe.size());
  for (int i = 1; i <= n - 1; ++i) {
    for (int j = n - 1; j >= i; --j) {
      if (righe[j - 1].Chiave < righe[j].Chiave) std::swap(righe[j - 1], righe[j]);
    }
  }
}

bool OrdinaCelleGriglia(std::vector<TCelleGriglia>& righe, int colonna) {
  if (!ColonnaOrdinabile(colonna)) return false;
  std::vector<TRigaGriglia> elenco;
  elenco.reserve(righe.size());
  for (const TCelleGriglia& c : righe) elenco.push_back(RigaDaCelle(c, colonna));
  OrdinaRigheGriglia(elenco);
  for (size_t i = 0; i < righe.size(); ++i) righe[i] = CelleDaRiga(elenco[i]);
  return true;
}

TNumeri13 NumeriDaPrevisione(std::string_view testo) {
  TNumeri13 numeri;
  int posto = 0;
  size_t inizio = 0;
  for (size_t i = 0; i < testo.size(); ++i) {
    if (testo[i] != ' ') continue;
    Aggiungi(numeri, posto, testo.substr(inizio, i - inizio));
    inizio = i + 1;
  }
  Aggiungi(numeri, posto, testo.substr(inizio));
  return numeri;
}

std::vector<std::string> GruppiDaPrevisione(std::string_view testo) {
  std::vector<std::string> gruppi;
  size_t inizio = 0;
  for (size_t i = 0; i < testo.size(); ++i) {
    if (testo[i] != '-') continue;
    gruppi.emplace_back(Rifila(testo.substr(inizio, i - inizio)));
    inizio = i + 1;
  }
  gruppi.emplace_back(Rifila(testo.substr(inizio)));
  return gruppi;
}

TNumeri13 NumeriDaVoceMenu(std::string_view didascalia) {
  std::string pulita;
  for (char c : Rifila(didascalia)) {
    if (c != '&') pulita += c;
  }
  TNumeri13 numeri;
  int posto = 0;
  std::string_view t = pulita;
  size_t inizio = 0;
  for (size_t i = 0; i < t.size(); ++i) {
    if (t[i] != ' ') continue;
    Aggiungi(numeri, posto, Rifila(t.substr(inizio, i - inizio)));
    inizio = i + 1;
  }
  Aggiungi(numeri, posto, Rifila(t.substr(inizio)));
  return numeri;
}
