#include "cli/argomenti.h"

int ComandoEstrazioni(const std::vector<std::string>&) {
  throw TErroreComando("Comando non ancora disponibile.");
}
