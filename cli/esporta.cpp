// quintaria-cli esporta --cartella DIR [FILE]
// The archive as the official historical archive text, to FILE or standard output: a
// backup that importa reads back, and a plain view of what is stored.
#include <cerrno>
#include <cstdio>

#include "archive/archivio.h"
#include "archive/esporta.h"
#include "archive/messaggi.h"
#include "cli/argomenti.h"

int ComandoEsporta(const std::vector<std::string>& argomenti) {
  const TArgomenti a(argomenti, {"cartella"}, {}, 1);
  const std::string cartella = CartellaApplicazione(a);
  std::string testo;
  {
    TArchivio archivio;
    archivio.Apri(cartella, PasswordArchivio());
    testo = TestoStorico(archivio.Estrazioni());
  }
  if (!a.Posizionali().empty()) {
    ScriviFileStorico(a.Posizionali().front(), testo);
    return 0;
  }
  // A full disk or a closed pipe must not pass for a complete backup.
  if (std::fwrite(testo.data(), 1, testo.size(), stdout) != testo.size() || std::fflush(stdout) != 0)
    throw TErroreArchivio("Impossibile scrivere sullo standard output: " +
                          DescrizioneErrore(errno) + ".");
  return 0;
}
