// Small outcome files written by the core's own writer, for the tests of the reader, the
// outcome viewer and its report.
#pragma once

#include <initializer_list>
#include <string>
#include <vector>

#include "archive/data.h"
#include "elaboration/fileesiti.h"
#include "supporto.h"

// One win: position, block, wheel, which following draw, the group and the matched numbers.
inline TEsito EsitoProva(int posizione, int blocco, int ruota, int colpo,
                         std::initializer_list<int> previsione, std::initializer_list<int> vincenti,
                         TData data = CodificaData(2007, 5, 5), int concorso = 45) {
  TEsito e;
  int i = 0;
  for (int n : previsione) e.Previsione[i++] = static_cast<uint8_t>(n);
  i = 0;
  for (int n : vincenti) e.Vincenti[i++] = static_cast<uint8_t>(n);
  e.Posizione = static_cast<uint8_t>(posizione);
  e.Blocco = static_cast<uint8_t>(blocco);
  e.Ruota = static_cast<uint8_t>(ruota);
  e.Colpo = static_cast<uint8_t>(colpo);
  e.Sorte = static_cast<uint8_t>(vincenti.size());
  e.Data = data;
  e.Concorso = static_cast<uint8_t>(concorso);
  return e;
}

// The records in this order, in a new file of a new temporary folder.
inline std::string ScriviFileEsiti(const std::vector<TEsito>& esiti) {
  const std::string nome = NuovaCartellaTemporanea() + "/TMP1";
  TFileEsiti file;
  file.Crea(nome);
  for (const TEsito& e : esiti) file.Scrivi(e);
  file.Chiudi();
  return nome;
}
