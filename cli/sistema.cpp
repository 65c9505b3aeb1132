// quintaria-cli sistema --metodo M NUMERI...
// The reduced system of a forecast, one card per line: "<card><TAB><numbers joined by .>".
// The numbers are read as the window reads the grid cell (the arguments joined by one
// blank), so a bad forecast gets the same message here and there.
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
  const std::vector<std::string> schede = SchedeSistema(numeri, metodo);
  std::string uscita;
  for (size_t r = 0; r < schede.size(); ++r)
    uscita += std::to_string(r + 1) + '\t' + schede[r] + '\n';
  std::fwrite(uscita.data(), 1, uscita.size(), stdout);
  return 0;
}
