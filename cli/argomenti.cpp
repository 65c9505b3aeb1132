#include "cli/argomenti.h"

#include <algorithm>

#include "archive/installazione.h"
#include "archive/messaggi.h"
#include "archive/percorsi.h"

TArgomenti::TArgomenti(const std::vector<std::string>& argomenti,
                       const std::vector<std::string>& ammesse,
                       const std::vector<std::string>& flag, size_t posizionali) {
  auto contiene = [](const std::vector<std::string>& v, const std::string& s) {
    return std::find(v.begin(), v.end(), s) != v.end();
  };
  auto libero = [&](const std::string& a) {
    if (Liberi.size() >= posizionali)
      throw TErroreComando("Argomento non previsto: " + Citazione(a) + ".");
    Liberi.push_back(a);
  };
  bool soloLiberi = false;
  for (size_t i = 0; i < argomenti.size(); ++i) {
    const std::string& a = argomenti[i];
    if (soloLiberi || a == "-" || a.empty() || a[0] != '-') {
      libero(a);
      continue;
    }
    if (a == "--") {
      soloLiberi = true;
      continue;
    }
    // "--name=value" is "--name value" written as one word; "-m" is no option of ours.
    const size_t uguale = a.find('=');
    const std::string nome =
        a.rfind("--", 0) == 0 ? a.substr(2, uguale == std::string::npos ? uguale : uguale - 2)
                              : std::string();
    const std::string opzione = "--" + nome;
    if (nome.empty() || (!contiene(flag, nome) && !contiene(ammesse, nome)))
      throw TErroreComando("Opzione sconosciuta: " +
                           Citazione(uguale == std::string::npos ? a : a.substr(0, uguale)) + ".");
    if (contiene(flag, nome)) {
      if (uguale != std::string::npos)
        throw TErroreComando("L'opzione " + opzione + " non vuole un valore.");
      Flags.push_back(nome);
      continue;
    }
    std::string valore;
    if (uguale != std::string::npos) {
      valore = a.substr(uguale + 1);
    } else {
      if (i + 1 >= argomenti.size())
        throw TErroreComando("Manca il valore dell'opzione " + opzione + ".");
      valore = argomenti[++i];
    }
    if (valore.empty()) throw TErroreComando("Manca il valore dell'opzione " + opzione + ".");
    Valori[nome] = std::move(valore);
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
  // The folder the window uses, so both work on the same archive.
  const std::string cartella = CartellaApplicazionePredefinita(CartellaEseguibile());
  if (cartella.empty())
    throw TErroreComando("Indicare la cartella dell'applicazione con --cartella.");
  return cartella;
}
