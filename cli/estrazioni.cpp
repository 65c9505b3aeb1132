// quintaria-cli estrazioni --cartella DIR [--selezione 15|ultima]
#include <cstdio>

#include "cli/argomenti.h"
#include "cli/selezione.h"

// A missing --selezione means "15"; any value other than "15" or "ultima" is refused with a
// command error.
TSelezione SelezioneDaArgomenti(const TArgomenti& argomenti) {
  const std::string valore = argomenti.Opzione("selezione").value_or("15");
  if (valore == "15") return TSelezione::QuindiciDelMese;
  if (valore == "ultima") return TSelezione::UltimaDelMese;
  throw TErroreComando("Il valore di --selezione deve essere 15 (\"15 del Mese\") oppure "
                       "ultima (\"Ultima del mese\").");
}

const char* NomeSelezione(TSelezione selezione) {
  return selezione == TSelezione::UltimaDelMese ? "Ultima del mese" : "15 del Mese";
}

// The entries come from ApriArchivio opened with a record filter built for the chosen selection,
// so only draws that selection admits are listed.
std::vector<std::string> VociSelezionabili(TDatiArchivio& dati, const std::string& cartella,
                                           TSelezione selezione) {
  return ApriArchivio(dati, cartella, PasswordArchivio(),
                      TBEstrattiFilterRecord(dati.DB, selezione));
}

int ComandoEstrazioni(const std::vector<std::string>& argomenti) {
  const TArgomenti a(argomenti, {"cartella", "selezione"});
  const std::string cartella = CartellaApplicazione(a);
  const TSelezione selezione = SelezioneDaArgomenti(a);
  TDatiArchivio dati;
  const std::vector<std::string> voci = VociSelezionabili(dati, cartella, selezione);
  // An empty list still ends with status 0: the note goes to standard error, so standard output
  // holds only the list, one entry per line.
  if (voci.empty())
    std::fprintf(stderr, "Nessuna estrazione selezionabile con la selezione \"%s\".\n",
                 NomeSelezione(selezione));
  for (const std::string& voce : voci) std::printf("%s\n", voce.c_str());
  return 0;
}
