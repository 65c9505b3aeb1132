#include "cli/argomenti.h"

int ComandoPrevisioni(const std::vector<std::string>&) {
  throw TErroreComando("Comando non ancora disponibile.");
}
