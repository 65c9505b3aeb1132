// quintaria-cli sistema --metodo M NUMERI...
// The reduced system of a forecast, one card per line: "<card><TAB><numbers joined by .>".
// The numbers are read as the window reads the grid cell (the arguments joined by one
// blank), so a bad forecast gets the same message here and there.
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <string>

#include "cli/argomenti.h"
#include "elaboration/sistemi.h"

int ComandoSistema(const std::vector<std::string>& argomenti) {
  // The numbers are plain arguments, as many as the method takes; NumeriSistema judges them.
  const TArgomenti a(argomenti, {"metodo"}, {}, SIZE_MAX);
  a.Obbligatoria("metodo");
  const auto metodo = static_cast<TMetodo>(a.Intero("metodo", 1, 1, kNumeroMetodi));
  std::string cella;
  for (const std::string& pezzo : a.Posizionali()) cella += (cella.empty() ? "" : " ") + pezzo;

  TNumeri13 numeri;
  try {
    numeri = NumeriSistema(cella);
  } catch (const TErroreConversione& e) {
    throw TErroreComando(e.what());
  }
  // The grid cell takes what the forecast wrote; numbers typed here are to be played, so a
  // number outside the 90 or one said twice would make cards that cannot be played.
  std::array<bool, 91> visti{};
  for (size_t inizio = 0; inizio < cella.size();) {
    const size_t fine = std::min(cella.find(' ', inizio), cella.size());
    const std::string pezzo = cella.substr(inizio, fine - inizio);
    inizio = fine + 1;
    const int n = std::stoi(pezzo);  // NumeriSistema has read it as a number up to 255
    if (n < 1 || n > 90)
      throw TErroreComando("Il numero " + pezzo + " non è un numero del Lotto (da 1 a 90).");
    if (visti[n]) throw TErroreComando("Il numero " + std::to_string(n) + " è indicato due volte.");
    visti[n] = true;
  }
  const std::vector<std::string> schede = SchedeSistema(numeri, metodo);
  std::string uscita;
  for (size_t r = 0; r < schede.size(); ++r)
    uscita += std::to_string(r + 1) + '\t' + schede[r] + '\n';
  std::fwrite(uscita.data(), 1, uscita.size(), stdout);
  return 0;
}
