#include "cli/argomenti.h"

int ComandoImporta(const std::vector<std::string>&) {
  throw TErroreComando("Comando non ancora disponibile.");
}
