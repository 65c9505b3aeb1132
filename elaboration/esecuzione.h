// One "Esegui" from the choice of the draw to the last grid row: the command, the four
// modes, the verification and the statistics.
//
// The run is split into tasks, one per (draw, block) of the verification loop and one per
// block of the final pass. Tasks are independent: each reads only the archive snapshot
// and leaves its records, counts and row in an output of its own. They run on every core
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

#include "elaboration/conteggi.h"
#include "elaboration/elaborazione.h"
#include "elaboration/fileesiti.h"
#include "elaboration/istantanea.h"

// What one task of the verification loop leaves: its records, built in place where the
// outcome file is written from, and the wins of each forecast position of its block.
struct TUscitaVerifica {
  std::vector<uint8_t> Record;
  size_t Usati = 0;
  std::array<int32_t, kPosizioni> Vincite{};
  uint64_t Confronti = 0;
};

// What one block of the final pass leaves: its grid row and what its statistics walk
// reported.
struct TUscitaStatistica {
  TRigaPrevisione Riga;
  bool ConStatistica = false;  // a valid forecast: the walk ran, with its progress bar
  int Passi = 0;               // draws walked
  int Numero = 0;              // r, the block's best forecast number (0: none)
};

// The shape of a run once the wheel choice is decided, shared read-only by the tasks.
struct TPianoElaborazione {
  const TIstantaneaArchivio* Archivio = nullptr;
  TMetodo Metodo = 1;
  const TDescrizioneMetodo* Descrizione = nullptr;
  int Modo = 0;
  int NumeroBlocchi = 0;
  int Gioco = 10;
  bool Singole = true;
  bool Scrivi = true;  // records are built only for an outcome file that is written
  // The flagged wheels of each block in TRuota order (one or two).
  std::array<std::array<uint8_t, 2>, kBlocchiMassimi> Ruote{};
  std::array<uint8_t, kBlocchiMassimi> NumeroRuote{};
  // Minimum matches per lane (group g of every forecast) and the forecast of each lane.
  alignas(32) std::array<uint8_t, kPassoTabella> MinimiPieni{};
  std::array<uint8_t, kPassoTabella> PosizioneCorsia{};
};

// The private working state of one thread: the forecasts of the block it works on, their
// groups and the counting table.
class TLavoratore {
 public:
  explicit TLavoratore(const TPianoElaborazione& piano);

  // Builds and verifies the forecasts of one block of the draw (archive index).
  void Verifica(int indice, int blocco, TUscitaVerifica& uscita);
  // The final pass of one block: its best forecast number r (most wins, the lowest on
  // ties; none when it never won) built from the selected draw, and its delays measured
  // back from the draw at indiceStatistica.
  void Statistica(int indiceSelezionata, int indiceStatistica, int blocco,
                  const std::array<int32_t, kContatori>& frequenze, TUscitaStatistica& uscita);

 private:
  // Groups of one forecast, padded so that they can be read 16 bytes at a time.
  struct alignas(16) TGruppi {
    TGruppiPrevisione Gruppi;
    uint8_t Margine[4] = {};
  };

  // ElaboraPrevisione on the block's two groups of five of the draw.
  void Costruisci(int indice, int blocco);
  void ImparaPosti(int posizione, int v);
  // Calls f(cell of the table, number) for each place of forecast v.
  template <typename F>
  void PerOgniCella(int v, F&& f);
  // Adds the cells of forecast v to the table; whether it has any number.
  bool Aggiungi(int v);
  // Clears the cells the forecasts wrote: the rest of the table is 0 already.
  void SvuotaTabella();
  // The list of units that still hold a lane that can win: all of them at the start,
  // then those that still do.
  void IniziaUnitaVive();
  void AggiornaUnitaVive();
  // "Vincite Singole": the lanes of the forecast whose lanes start at base win no more;
  // true when that leaves a unit without a live lane.
  bool Elimina(int base);
  // The wins of the kernel's masks: counted, and recorded when a file is written.
  // vinte: bit i set when live unit i has a winning lane.
  void ContaVincite(uint64_t vinte, TUscitaVerifica& uscita);
  void RegistraVincite(int colpo, const uint8_t* const estratti[2], int blocco, uint64_t vinte,
                       TUscitaVerifica& uscita);
  uint8_t* SpazioRecord(TUscitaVerifica& uscita);

  const TPianoElaborazione& Piano;
  const int Gruppi;  // G, lanes per forecast
  TElencoPrevisioni Elenco;
  std::array<TGruppi, kPosizioni> GruppiPosizione;  // by table index v
  std::array<uint8_t, kPosizioni> Posizione{};      // forecast position p of table index v
  static constexpr int kUnitaMassime = kPassoTabella / kCorsieUnita;
  static constexpr uint8_t kUnitaMorta = 0xFF;
  int Conteggio = 0;                                 // forecasts in the table
  int Attive = 0;                                    // of those, still examined
  int Unita = 0;                                     // 32-lane units in use
  // The places the method writes (cell index in TGruppi) with their group; every place
  // until they are learnt.
  static constexpr int kPostiMassimi = 12 * 13;
  std::array<uint8_t, kPostiMassimi> Posti{}, GruppoPosto{};
  std::array<uint8_t, 12> PortataGruppo{13, 13, 13, 13, 13, 13, 13, 13, 13, 13, 13, 13};
  int NumeroPosti = 0;
  bool PostiNoti = false;
  std::unique_ptr<uint8_t[]> MemoriaTabella;
  uint8_t* Tabella = nullptr;  // rows 0..90 of kPassoTabella bytes; row 0 (an empty
                               // field) is 0 while the kernel reads it
  // Lane minima, with room for a 16-byte store at the last forecast's lanes.
  alignas(32) std::array<uint8_t, kPassoTabella + 16> Minimi{};
  alignas(16) std::array<uint8_t, 16> CorsiePrevisione{};  // 0xFF on the first G bytes
  // Units still read by the kernel, and for each unit its index in that list.
  std::array<uint8_t, kUnitaMassime> UnitaVive{}, IndiceViva{}, CorsieVive{};
  int NumeroVive = 0;
  // The kernel's masks of the two wheels, by index in UnitaVive.
  std::array<std::array<uint32_t, kUnitaMassime>, 2> Maschere{};
  // How often each number was drawn on each wheel of the draw being recorded.
  std::array<std::array<uint8_t, kRigheTabella>, 2> Estratti{};
  TConfrontaCorsie Confronta;
  TConfrontaCorsieDue ConfrontaDue;
  alignas(16) std::array<uint8_t, 16> ModelloRecord{};  // Data and Concorso of the draw
  alignas(16) std::array<uint8_t, kRigheTabella * 16 + 16> TabellaStatistica{};
};

class TEsecuzione {
 public:
  TEsecuzione(const TIstantaneaArchivio& archivio, const TImpostazioniElaborazione& impostazioni,
              const TAvanzamento& avanzamento, const std::atomic<bool>* interruzione,
              std::array<int32_t, kContatori>& frequenze, TFileEsiti& fileEsiti, int lavoratori);

  // From the selected draw and the wheel choice to the last grid row; the outcome file
  // is already open and is closed by the caller.
  TRisultatoElaborazione Esegui();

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

  // Time estimate of modes 3 and 4.
  std::chrono::steady_clock::time_point Inizio;
  double StimaMigliore = 0;
  std::string TestoStima;
  int DaElaborare = 1;           // draws the verification loop will process
};

// "hh:mm:ss" of a duration as a time of day (it wraps after 24 hours).
std::string TestoOrario(std::chrono::milliseconds durata);
