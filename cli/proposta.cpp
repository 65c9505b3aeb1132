// quintaria-cli proposta --cartella DIR
#include <cstdio>

#include "archive/calendario.h"
#include "cli/argomenti.h"

int ComandoProposta(const std::vector<std::string>& argomenti) {
  const TArgomenti a(argomenti, {"cartella"});
  const std::string cartella = CartellaApplicazione(a);
  TDatiArchivio dati;
  ApriArchivio(dati, cartella, PasswordArchivio(), {});
  // The view opens on the last draw: the proposal follows it, as "Nuovo" would.
  const TProposta proposta = PropostaDaVista(dati.TBArchivio, cartella);
  std::printf("%s\t%d\n", DataInTesto(proposta.DataProssimaEstrazione).c_str(),
              proposta.NumeroConcorso);
  return 0;
}
