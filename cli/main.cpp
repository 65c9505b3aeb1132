// quintaria-cli: the core of the application without windows, for scripts and tests.
#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "cli/argomenti.h"

namespace {
constexpr const char* kUso =
    "Uso:\n"
    "  quintaria-cli importa    --cartella DIR [FILE]\n"
    "  quintaria-cli estrazioni --cartella DIR [--selezione 15|ultima]\n"
    "  quintaria-cli previsioni --cartella DIR --metodo M --data GG/MM/AAAA --prima RUOTA "
    "[--seconda RUOTA]\n"
    "  quintaria-cli elabora    --cartella DIR --metodo M --prima RUOTA --seconda RUOTA\n"
    "                           [--estrazione GG/MM/AAAA] [--verifica N] [--gioco W]\n"
    "                           [--selezione 15|ultima] [--vincite singole|multiple]\n"
    "                           [--esiti FILE] [--csv]\n"
    "  quintaria-cli sistema    --metodo M NUMERI...\n";
}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fputs(kUso, stderr);
    return 2;
  }
  const std::string comando = argv[1];
  const std::vector<std::string> argomenti(argv + 2, argv + argc);
  try {
    if (comando == "importa") return ComandoImporta(argomenti);
    if (comando == "estrazioni") return ComandoEstrazioni(argomenti);
    if (comando == "previsioni") return ComandoPrevisioni(argomenti);
    if (comando == "elabora") return ComandoElabora(argomenti);
    if (comando == "sistema") return ComandoSistema(argomenti);
    if (comando == "--help" || comando == "aiuto") {
      std::fputs(kUso, stdout);
      return 0;
    }
    std::fprintf(stderr, "Comando sconosciuto: %s.\n%s", comando.c_str(), kUso);
    return 2;
  } catch (const TErroreComando& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 2;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }
}
