#include "cli/argomenti.h"

int ComandoElabora(const std::vector<std::string>&) {
  throw TErroreComando("Comando non ancora disponibile.");
}
