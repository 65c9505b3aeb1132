// quintaria-cli importa --cartella DIR [FILE]: without FILE, the archive shipped with the program.
#include "archive/importa.h"
#include "archive/installazione.h"

#include <cstdio>

#include "cli/argomenti.h"

int ComandoImporta(const std::vector<std::string>& argomenti) {
  const TArgomenti a(argomenti, {"cartella"}, {}, 1);  // a second file is refused there
  const std::string cartella = CartellaApplicazione(a);
  const std::string file =
      a.Posizionali().empty() ? ArchivioIncluso(CartellaEseguibile()) : a.Posizionali().front();
  if (file.empty())
    throw TErroreComando("Archivio incluso nel programma non trovato: indicare il file da importare.");
  if (a.Posizionali().empty()) std::printf("Importazione dell'archivio incluso: %s\n", file.c_str());
  const TEsitoImportazione esito = ImportaFileStorico(cartella, PasswordArchivio(), file);
  for (TData data : esito.Conflitti)
    std::fprintf(stderr,
                 "Conflitto: l'estrazione del %s nel file differisce da quella in archivio e "
                 "non è stata sovrascritta.\n",
                 DataInTesto(data).c_str());
  std::printf("%s\n", TestoEsito(esito).c_str());
  // The draws without conflict are in; the status lets a script see the others.
  return esito.Conflitti.empty() ? 0 : kStatoConflitti;
}
