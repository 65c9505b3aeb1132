// quintaria-cli importa --cartella DIR FILE
#include "archive/importa.h"

#include <cstdio>

#include "cli/argomenti.h"

int ComandoImporta(const std::vector<std::string>& argomenti) {
  const TArgomenti a(argomenti, {"cartella"}, {}, 1);
  const std::string cartella = CartellaApplicazione(a);
  if (a.Posizionali().size() != 1)
    throw TErroreComando(
        "Indicare un solo file da importare: quintaria-cli importa --cartella "
        "DIR FILE");
  const TEsitoImportazione esito =
      ImportaFileStorico(cartella, PasswordArchivio(), a.Posizionali().front());
  for (TData data : esito.Conflitti)
    std::fprintf(stderr,
                 "Conflitto: l'estrazione del %s nel file differisce da quella in archivio e "
                 "non è stata sovrascritta.\n",
                 DataInTesto(data).c_str());
  std::printf("%s\n", TestoEsito(esito).c_str());
  // The draws without conflict are in; the status lets a script see the others.
  return esito.Conflitti.empty() ? 0 : kStatoConflitti;
}
