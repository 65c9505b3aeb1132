// One "Esegui" from the choice of the draw to the last grid row: the command, the four
// modes, the verification and the statistics.
//
// The run is split into tasks, one per draw of the verification loop (all its blocks) and
// one per block of the final pass. Tasks are independent: each reads only the archive
// snapshot and leaves its records, counts and row in an output of its own. They run on every core
// (TCatenaOrdinata) and are consumed on the calling thread in the order one thread would
// have produced them, so records, counters, rows and progress reports are the same
// whatever the number of threads.
#pragma once

#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <exception>
#include <memory>
#include <string>
#include <vector>

#include "elaboration/elaborazione.h"
#include "elaboration/fileesiti.h"
#include "elaboration/istantanea.h"
#include "elaboration/lavoratore.h"

class TEsecuzione {
 public:
  TEsecuzione(const TIstantaneaArchivio& archivio, const TImpostazioniElaborazione& impostazioni,
              const TAvanzamento& avanzamento, const std::atomic<bool>* interruzione,
              std::array<int32_t, kContatori>& frequenze, TFileEsiti& fileEsiti, int lavoratori);

  // From the selected draw and the wheel choice to the last grid row; the outcome file
  // is already open and is closed by the caller.
  TRisultatoElaborazione Esegui();
  // Ends after the verification loop, without the final pass (no rows).
  void SaltaPassaggioFinale() { SenzaPassaggioFinale = true; }

  // The four modes.
  void ElaboraUnaAllaVolta();
  void ElaboraDuePerVolta();
  void ElaboraUnaPerTutte();
  void ElaboraTutte();

 private:
  void Rifiuta(std::string avviso);
  void PreparaPiano();
  void CicloVerifica();  // the frame the four modes share
  void PassaggioFinale();
  void AggiornaStima(int j);
  bool InterruzioneRichiesta() const {
    return Interruzione && Interruzione->load(std::memory_order_relaxed);
  }

  const TIstantaneaArchivio& Archivio;
  const TImpostazioniElaborazione& Impostazioni;
  const TAvanzamento& Avanzamento;
  const std::atomic<bool>* Interruzione;
  TFileEsiti& FileEsiti;
  const int NumeroLavoratori;
  TRisultatoElaborazione Risultato;
  std::unique_ptr<TPianoElaborazione> Piano;
  std::vector<std::unique_ptr<TLavoratore>> Lavoratori;

  // The elaboration view as indices into the archive, and the selected draw.
  const std::vector<int>* Vista = nullptr;
  TData DataSelezionata = 0;
  int PosizioneSelezionata = 0;  // in Vista: the nearest draw at or after the date
  int MassimoBarra = 0;          // the progress bar's estimate (CalcolaEstrazioni)
  int Modo = 0;

  std::array<bool, kNumeroRuote> RuoteSelezionate{};
  std::array<int32_t, kContatori>& FrequenzaPrevisioni;
  int NumeroBlocchi = 0;
  int MigliorePrevisione = 0;
  std::array<uint8_t, kBlocchiMassimi> MigliorePerBlocco{};
  bool Interrotta = false;
  bool SenzaPassaggioFinale = false;

  // Time estimate of modes 3 and 4.
  std::chrono::steady_clock::time_point Inizio;
  double StimaMigliore = 0;
  std::string TestoStima;
  int DaElaborare = 1;           // draws the verification loop will process
};

// "hh:mm:ss" of a duration as a time of day (it wraps after 24 hours).
std::string TestoOrario(std::chrono::milliseconds durata);
