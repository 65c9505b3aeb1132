// quintaria-cli esiti: the outcome list of "Dettagli" without the window, read from an
// outcome file written by "elabora --esiti".
#include <algorithm>
#include <array>
#include <cstdio>
#include <string>
#include <vector>

#include "cli/argomenti.h"
#include "elaboration/lettoreesiti.h"
#include "elaboration/righecsv.h"

namespace {

void StampaCsv(const TCelleEsito& celle) { std::fputs(LineaCsv(celle).c_str(), stdout); }

void StampaAllineata(const std::vector<TCelleEsito>& righe) {
  std::array<size_t, kColonneEsiti> larghezze{};
  for (size_t c = 0; c < kColonneEsiti; ++c) {
    larghezze[c] = std::string(TitoliColonneEsiti[c]).size();
    for (const TCelleEsito& riga : righe) larghezze[c] = std::max(larghezze[c], riga[c].size());
  }
  auto stampa = [&](const TCelleEsito& celle) {
    std::string linea;
    for (size_t c = 0; c < kColonneEsiti; ++c) {
      std::string cella = celle[c];
      if (c + 1 < kColonneEsiti) cella.resize(larghezze[c] + 2, ' ');
      linea += cella;
    }
    while (!linea.empty() && linea.back() == ' ') linea.pop_back();
    linea += '\n';
    std::fputs(linea.c_str(), stdout);
  };
  TCelleEsito titoli;
  std::copy(TitoliColonneEsiti.begin(), TitoliColonneEsiti.end(), titoli.begin());
  stampa(titoli);
  for (const TCelleEsito& riga : righe) stampa(riga);
}

}  // namespace

int ComandoEsiti(const std::vector<std::string>& argomenti) {
  const TArgomenti a(argomenti, {"posizione", "blocco"}, {"csv"}, 1);
  if (a.Posizionali().size() != 1)
    throw TErroreComando("Indicare un solo file degli esiti (quintaria-cli esiti FILE "
                         "--posizione P [--blocco B] [--csv]).");
  const std::string file = a.Posizionali().front();
  a.Obbligatoria("posizione");
  TFiltroEsiti filtro;
  filtro.Posizione = a.Intero("posizione", 0, 0, 100);
  filtro.Blocco = a.Intero("blocco", -1, 0, 54);
  const bool csv = a.Flag("csv");

  // The rows stream out as they are read; the aligned form needs every row for its widths.
  TLettoreEsiti lettore(file);
  std::vector<TEsito> lette;
  std::vector<TCelleEsito> righe;
  if (csv) std::fputs("Estraz.,Previsione,Ruote,Estrazione,Sorte,Numeri\n", stdout);
  try {
    bool altri = true;
    while (altri) {
      lette.clear();
      altri = lettore.Leggi(filtro, lette);
      for (const TEsito& esito : lette) {
        if (csv)
          StampaCsv(CelleEsito(esito));
        else
          righe.push_back(CelleEsito(esito));
      }
    }
  } catch (const TErroreLetturaEsiti&) {
    // A damaged end of file: the rows read before it are still shown, then the error.
    if (!csv) StampaAllineata(righe);
    std::fflush(stdout);
    throw;
  }
  if (!csv) StampaAllineata(righe);
  return std::fflush(stdout) == 0 ? 0 : 1;
}
