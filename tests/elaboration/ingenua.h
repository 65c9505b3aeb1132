// A deliberately plain second implementation of a run, written from the rules with none
// of the run's shortcuts (no masks, no early exits beyond the rules' own, every place of
// every group compared with every drawn number), to check the real one against.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "elaboration/elaborazione.h"

struct TElaborazioneIngenua {
  std::vector<TCelleGriglia> Righe;  // the grid's cells, made here from the rules' texts
  std::vector<std::array<uint8_t, kDimensioneEsito>> Record;
  std::array<int32_t, kContatori> Frequenze{};
  std::array<uint8_t, kBlocchiMassimi> MigliorePerBlocco{};
};

// Wheel choices must select a mode; Estrazione must be one of the selectable draws.
TElaborazioneIngenua ElaboraIngenua(const TArchivio& archivio,
                                    const TImpostazioniElaborazione& impostazioni);

// "" when both hold the same records, else where they first differ (a short text that
// keeps a failure's report readable).
std::string DifferenzaRecord(const std::vector<std::array<uint8_t, kDimensioneEsito>>& a,
                             const std::vector<std::array<uint8_t, kDimensioneEsito>>& b);

// Settings of one comparison case; Estrazione is set by the caller.
struct TCasoIngenuo {
  TMetodo Metodo;
  const char *Prima, *Seconda;
  int N, W;
  TVincite Vincite;
  TSelezione Selezione;
  TImpostazioniElaborazione Impostazioni(std::string estrazione) const;
};

// Runs the settings through the real run and the plain one and expects the same outcome
// records, counters, best forecasts and grid rows. Returns the plain run's record count.
size_t ConfrontaConIngenua(const TArchivio& archivio, const TImpostazioniElaborazione& imp);

// Every record of an outcome file.
std::vector<std::array<uint8_t, kDimensioneEsito>> LeggiRecord(const std::string& percorso);
