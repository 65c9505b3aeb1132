// "Confronto col caso": how the record of a run compares with the records the same run
// makes on archives whose numbers are drawn by chance.
//
// A run shows, per block, how often its best forecast won ("Freq."). The best of a hundred
// pairings wins often even when the draws are pure chance, as they are; the comparison
// says how often. Each simulated archive keeps every draw's date, contest and wheels (an
// empty wheel stays empty) and gives each wheel five different numbers 1..90 from a seeded
// generator; the same settings run on it unchanged, through the same entry point as
// "Esegui", writing no outcome file. The figures depend only on the archive, the settings,
// the number of archives and the seed: not on the machine, its library or its threads.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "elaboration/elaborazione.h"
#include "elaboration/istantanea.h"

struct TImpostazioniCaso {
  int Simulazioni = 100;  // K, the simulated archives
  uint64_t Seme = 1;      // the same seed gives the same archives
  int Lavoratori = 0;     // threads; 0 = as many as the machine has
  // Called first on every thread the comparison starts (a window lowers its priority).
  std::function<void()> AvvioLavoratore;
};

// The comparison of one block (one grid row).
struct TConfrontoBlocco {
  // The run's "Freq."; none when the row shows no forecast ("Nessuna Previsione Valida").
  std::optional<int32_t> Osservata;
  // The "Freq." of the block's best forecast in each simulated archive, in archive order
  // (0 when no forecast of the block ever won there).
  std::vector<int32_t> Simulate;
  double Media = 0;
  int32_t Percentile95 = 0;  // the least value that at least 95 % of the archives do not exceed
  int AlmenoOsservata = 0;   // simulated archives whose "Freq." is at least the observed one
  double P = 1;              // (1 + AlmenoOsservata) / (K + 1); 1 without an observed value
};

struct TRisultatoCaso {
  bool Interrotto = false;  // stopped on request: no figures at all
  int Simulazioni = 0;
  uint64_t Seme = 0;
  std::vector<TConfrontoBlocco> Blocchi;  // in row order
};

// How far the comparison has got, 0..1, and the archives completed; called on the
// calling thread, a few times a second at most.
using TAvanzamentoCaso = std::function<void(double frazione, int completate)>;

// The frequencies of a run's rows, in order; a row without one gives none.
std::vector<std::optional<int32_t>> FrequenzeOsservate(const std::vector<TRigaPrevisione>& righe);

// The wheels a run with these settings reads: every wheel for "Tutte", else those named.
std::array<bool, kNumeroRuote> RuoteLette(const TImpostazioniElaborazione& impostazioni);

// Simulated archive number `simulazione` (0-based) of seed `seme`: the real one with the
// numbers of the wheels in `ruote` drawn anew where the wheel is present. Each wheel has a
// generator of its own, so a wheel's numbers do not depend on which other wheels are drawn.
TIstantaneaArchivio ArchivioCasuale(const TIstantaneaArchivio& reale, uint64_t seme,
                                    int simulazione,
                                    const std::array<bool, kNumeroRuote>& ruote);

// Runs the settings on K simulated archives on every core and compares each block with
// `osservate` (one per row of the completed run). Stops, with Interrotto and no figures,
// soon after *interruzione becomes true. The real archive and any outcome file are never
// touched. Settings the run refuses, or K outside 1..100000: TErroreElaborazione.
TRisultatoCaso ConfrontaColCaso(const TIstantaneaArchivio& archivio,
                                const TImpostazioniElaborazione& impostazioni,
                                const std::vector<std::optional<int32_t>>& osservate,
                                const TImpostazioniCaso& caso,
                                const TAvanzamentoCaso& avanzamento = {},
                                const std::atomic<bool>* interruzione = nullptr);

// Figures as text. The window writes Italian decimals ("12,3", "0,042"); the command line
// writes a point, for the scripts that read it.
std::string TestoMedia(double media, char separatore);
std::string TestoP(double p, char separatore);
// The cells "Caso medio", "Caso 95%" and "p" of a row; p is empty without an observed value.
inline constexpr const char* kTitoliCaso[3] = {"Caso medio", "Caso 95%", "p"};
std::array<std::string, 3> CelleCaso(const TConfrontoBlocco& blocco, char separatore);

// The share of simulated archives whose "Freq." reached the run's, in whole percent, as
// the sentence and the window's table both give it: "20 %", "< 1 %" (some, under half a
// percent), "0 %"; empty without an observed value.
std::string TestoPercentoCaso(const TConfrontoBlocco& blocco, int simulazioni);

// A preposition joined to a number as Italian reads it aloud: "nel" (or "del", "al", ...)
// is elided before a number read with a vowel (1, 8, 11, 80-89, 800..., 11000...):
// "nell'83", "dell'11", "nel 20".
std::string PreposizioneDavantiA(const std::string& preposizione, long long numero);

// One plain sentence on a block for the player, for example "In 100 archivi estratti a
// caso la migliore previsione ha vinto in media 12,3 volte e 13 o più volte nel 41 % dei
// casi: questo risultato non si distingue dal caso."
std::string FraseConfronto(const TConfrontoBlocco& blocco, int simulazioni);
// With several blocks some small p are expected by chance alone: the sentence that says
// how many; empty for one block.
std::string FraseMoltiBlocchi(int blocchi);
