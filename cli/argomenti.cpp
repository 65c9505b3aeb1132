#include "cli/argomenti.h"

#include <algorithm>
#include <cstdlib>

TArgomenti::TArgomenti(const std::vector<std::string>& argomenti,
                       const std::vector<std::string>& ammesse,
                       const std::vector<std::string>& flag) {
  auto contiene = [](const std::vector<std::string>& v, const std::string& s) {
    return std::find(v.begin(), v.end(), s) != v.end();
  };
  for (size_t i = 0; i < argomenti.size(); ++i) {
    const std::string& a = argomenti[i];
    if (a.rfind("--", 0) != 0) {
      Liberi.push_back(a);
      continue;
    }
    const std::string nome = a.substr(2);
    if (contiene(flag, nome)) {
      Flags.push_back(nome);
    } else if (contiene(ammesse, nome)) {
      if (i + 1 >= argomenti.size())
        throw TErroreComando("Manca il valore dell'opzione " + a + ".");
      Valori[nome] = argomenti[++i];
    } else {
      throw TErroreComando("Opzione sconosciuta: " + a + ".");
    }
  }
}

std::optional<std::string> TArgomenti::Opzione(const std::string& nome) const {
  auto it = Valori.find(nome);
  if (it == Valori.end()) return std::nullopt;
  return it->second;
}

std::string TArgomenti::Obbligatoria(const std::string& nome) const {
  auto v = Opzione(nome);
  if (!v) throw TErroreComando("Manca l'opzione obbligatoria --" + nome + ".");
  return *v;
}

bool TArgomenti::Flag(const std::string& nome) const {
  return std::find(Flags.begin(), Flags.end(), nome) != Flags.end();
}

int TArgomenti::Intero(const std::string& nome, int predefinito, int minimo, int massimo) const {
  auto v = Opzione(nome);
  if (!v) return predefinito;
  const std::string errore = "Il valore di --" + nome + " deve essere un numero intero da " +
                             std::to_string(minimo) + " a " + std::to_string(massimo) + ".";
  if (v->empty() || v->size() > 9 ||
      !std::all_of(v->begin(), v->end(), [](char c) { return c >= '0' && c <= '9'; }))
    throw TErroreComando(errore);
  const int n = std::stoi(*v);
  if (n < minimo || n > massimo) throw TErroreComando(errore);
  return n;
}

std::string CartellaApplicazione(const TArgomenti& argomenti) {
  if (auto c = argomenti.Opzione("cartella")) return *c;
  if (const char* c = std::getenv("QUINTARIA_DIR"); c && *c) return c;
  throw TErroreComando("Indicare la cartella dell'applicazione con --cartella.");
}
