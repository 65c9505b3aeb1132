// The run behind "Esegui": the backtest of one method over the monthly draws before the
// selected one, in its four modes, with verification, statistics and the outcome file.
//
// A run works on a snapshot of its settings and on a snapshot of the archive
// (TIstantaneaArchivio) taken on the thread that owns the archive, so the window can run
// it on a worker thread and edit the archive meanwhile. Every report goes through
// TAvanzamento, on the thread that called Esegui; the run itself uses every core.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "archive/archivio.h"
#include "elaboration/cartellatemporanea.h"  // GeneraNome
#include "elaboration/grigliaprevisioni.h"
#include "elaboration/istantanea.h"
#include "elaboration/richiesta.h"
#include "elaboration/selezione.h"
#include "engine/previsioni.h"

// The 48-byte record of the outcome file (little-endian on disk).
struct TEsito {
  std::array<uint8_t, 13> Previsione{};
  uint8_t Ruota = 0;
  uint8_t Blocco = 0;
  uint8_t Posizione = 0;
  uint8_t Colpo = 0;
  uint8_t Sorte = 0;
  std::array<uint8_t, 13> Vincenti{};
  double Data = 0;        // days since 30/12/1899
  uint8_t Concorso = 0;
};
inline constexpr int kDimensioneEsito = 48;
void ScriviEsito(const TEsito& esito, uint8_t (&record)[kDimensioneEsito]);
TEsito LeggiEsito(const uint8_t (&record)[kDimensioneEsito]);

// Reports of a run, called on the thread that called Esegui. Any may be left empty.
struct TAvanzamento {
  std::function<void(int massimo)> MostraBarra;        // VisualizzaProgressBar
  std::function<void(int posizione)> PosizioneBarra;
  std::function<void()> NascondiBarra;                  // NascondiProgressBar
  std::function<void(const std::string&)> Stato;       // panel 0 of the status bar
  std::function<void(int riga, const TRigaPrevisione&)> Riga;   // row 1, 2, ...
  std::function<void()> InterrompiAbilitato;            // modes 3 and 4 start
};

struct TRisultatoElaborazione {
  enum class TEsitoComando { Completata, Interrotta, Rifiutata };
  TEsitoComando Esito = TEsitoComando::Completata;
  std::string Avviso;                  // the warning of a refused choice
  int Modo = 0;                        // 1..4, 0 when refused
  std::vector<TRigaPrevisione> Righe;   // rows 1 .. ProssimaRiga - 1
  int NumeroBlocchi = 0;
  int MigliorePrevisione = 0;
  std::array<uint8_t, kBlocchiMassimi> MigliorePerBlocco{};
  std::string NomeFileEsiti;
  // The draw the run was made on, as the rule picked it from the request; none when the
  // run refused before it had one.
  std::optional<TEstrazioneScelta> Estrazione;
  // Monthly draws whose forecasts were verified: N + 1, or fewer when the archive has
  // fewer before the draw or the run was interrupted.
  int Verificate = 0;
  // (forecast, following draw, wheel) tests made: what the run's cost is measured by.
  uint64_t Confronti = 0;
};

// Failures that end a command (outcome file not writable, full disk, settings out of range):
// an Italian message; the outcome file is closed.
class TErroreElaborazione : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};


class TFileEsiti;

class TElaborazione {
 public:
  TElaborazione() = default;  // runs only on a snapshot handed to Esegui
  explicit TElaborazione(const TArchivio& archivio);
  ~TElaborazione();   // deletes the last outcome file

  // "Esegui" without the window, on a snapshot of the archive given at
  // construction taken here, on the calling thread. interruzione may be null.
  TRisultatoElaborazione Esegui(const TImpostazioniElaborazione& impostazioni,
                                const TAvanzamento& avanzamento,
                                const std::atomic<bool>* interruzione);
  // The same on a snapshot taken earlier (on the thread that owns the archive): the run
  // never reads the live archive. With a destination already open (ApriDestinazione),
  // the records go there instead of a new file in the private folder; it is closed (put
  // in place) at the end, or abandoned untouched when the choice is refused.
  TRisultatoElaborazione Esegui(const TIstantaneaArchivio& archivio,
                                const TImpostazioniElaborazione& impostazioni,
                                const TAvanzamento& avanzamento,
                                const std::atomic<bool>* interruzione,
                                TFileEsiti* destinazione = nullptr);

  // Threads a run uses; 0 (the default) means as many as the machine has.
  void ImpostaLavoratori(int numero) { Lavoratori = numero; }
  // Whether a run without a destination writes an outcome file in the private folder
  // (the default: the outcome viewer reads it). Without one the run builds no record and
  // its NomeFileEsiti is empty; a destination handed to Esegui is always written.
  void ImpostaScriviEsiti(bool scrivi) { ScriviEsiti = scrivi; }
  // Whether a run ends with the verification loop: FrequenzaPrevisioni is complete, but
  // there are no rows, delays or best forecasts (for callers that read only the counters).
  void ImpostaSoloFrequenze(bool solo) { SoloFrequenze = solo; }

  const std::string& NomeFileEsiti() const { return NomeFile; }
  void CancellaFileEsiti();   // shutdown and the next run
  const std::array<int32_t, kContatori>& FrequenzaPrevisioni() const { return Frequenze; }

 private:
  const TArchivio* Archivio = nullptr;
  int Lavoratori = 0;
  bool ScriviEsiti = true;
  bool SoloFrequenze = false;
  std::string NomeFile;
  std::array<int32_t, kContatori> Frequenze{};
};
