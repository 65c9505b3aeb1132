/*
 * Two fixed tables map slots 1..13 of a forecast onto the cards of a system, a 0 marking an unused
 * slot. SchedeSistema writes each card as its numbers joined by points; NumeriSistema reads a cell
 * of numbers split by single spaces into slots 1..13, throwing TErroreConversione with an Italian
 * message for any malformed piece.
 */
#include "elaboration/sistemi.h"

#include <charconv>

const TTabellaSistema kSistemaNoveNumeri = {{
    {1, 3, 7, 0}, {1, 4, 5, 0}, {1, 6, 8, 0}, {2, 3, 4, 0}, {2, 5, 6, 0},
    {2, 7, 8, 0}, {3, 5, 8, 0}, {3, 6, 9, 0}, {4, 6, 7, 0}, {4, 8, 9, 0},
    {5, 7, 9, 0}, {1, 2, 9, 0}, {0, 0, 0, 0},
}};

const TTabellaSistema kSistemaTrediciNumeri = {{
    {1, 2, 3, 4}, {1, 5, 6, 7}, {1, 8, 9, 10}, {1, 11, 12, 13}, {2, 5, 8, 11},
    {2, 6, 9, 12}, {2, 7, 10, 13}, {3, 5, 9, 13}, {3, 6, 10, 11}, {3, 7, 8, 12},
    {4, 5, 10, 12}, {4, 6, 8, 13}, {4, 7, 9, 11},
}};

TSistema SistemaDelMetodo(TMetodo metodo) {
  // Method 6 plays twelve cards, whatever its caption says of thirteen.
  if (metodo == 6) return {&kSistemaNoveNumeri, 12, "9 Numeri in 13 Terzine"};
  if (metodo == 11) return {&kSistemaTrediciNumeri, 13, "13 Numeri in 13 Quartine"};
  return {};
}

std::vector<std::string> SchedeSistema(const TNumeri13& numeri, TMetodo metodo) {
  const TSistema sistema = SistemaDelMetodo(metodo);
  std::vector<std::string> schede;
  for (int r = 0; r < sistema.Schede; ++r) {
    std::string testo;
    // posto indexes numeri directly, slot 0 unused: card {1, 3, 7} with numeri[1] = 5, numeri[3] =
    // 17, numeri[7] = 42 gives "5.17.42".
    for (uint8_t posto : (*sistema.Tabella)[r]) {
      if (posto == 0) continue;
      if (!testo.empty()) testo += '.';
      testo += std::to_string(numeri[posto]);
    }
    schede.push_back(std::move(testo));
  }
  return schede;
}

namespace {

constexpr const char* kPrefisso = "La previsione non può essere trasformata in sistema: ";

uint8_t NumeroDaPezzo(std::string_view pezzo) {
  if (pezzo.empty()) {
    throw TErroreConversione(std::string(kPrefisso) +
                             "manca un numero (due spazi di seguito, o uno spazio all'inizio "
                             "o alla fine).");
  }
  // Digits are checked first so signs and letters get the "not a number" message; from_chars then
  // catches values too large.
  for (char c : pezzo) {
    if (c < '0' || c > '9')
      throw TErroreConversione(std::string(kPrefisso) + "\"" + std::string(pezzo) +
                               "\" non è un numero.");
  }
  unsigned v = 0;
  const auto [fine, errore] = std::from_chars(pezzo.data(), pezzo.data() + pezzo.size(), v);
  if (errore != std::errc() || fine != pezzo.data() + pezzo.size() || v > 255) {
    throw TErroreConversione(std::string(kPrefisso) + "il numero " + std::string(pezzo) +
                             " è fuori dall'intervallo 0..255.");
  }
  return static_cast<uint8_t>(v);
}

}  // namespace

TNumeri13 NumeriSistema(std::string_view cella) {
  TNumeri13 numeri;
  int posto = 0;
  auto aggiungi = [&](std::string_view pezzo) {
    const uint8_t n = NumeroDaPezzo(pezzo);
    if (posto == 13)
      throw TErroreConversione(std::string(kPrefisso) + "contiene più di 13 numeri.");
    numeri[++posto] = n;
  };
  size_t inizio = 0;
  for (size_t i = 0; i < cella.size(); ++i) {
    // Each single space ends a piece, so doubled, leading or trailing spaces give an empty piece
    // and an error.
    if (cella[i] != ' ') continue;
    aggiungi(cella.substr(inizio, i - inizio));
    inizio = i + 1;
  }
  aggiungi(cella.substr(inizio));
  return numeri;
}
