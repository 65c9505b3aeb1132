// One "Esegui" from the choice of the draw to the last grid row: the run state the
// command, the four modes, the verification and the statistics share.
#pragma once

#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "elaboration/elaborazione.h"
#include "elaboration/fileesiti.h"

// The numbers 1..90 as bits, for membership and match counts without loops.
struct TMaschera {
  uint64_t Basso = 0;  // numbers 1..63
  uint64_t Alto = 0;   // numbers 64..90

  // Returns false when the number was already there.
  bool Aggiungi(uint8_t numero) {
    uint64_t& parola = numero < 64 ? Basso : Alto;
    const uint64_t bit = uint64_t{1} << (numero & 63);
    const bool nuovo = !(parola & bit);
    parola |= bit;
    return nuovo;
  }
  TMaschera operator&(const TMaschera& m) const { return {Basso & m.Basso, Alto & m.Alto}; }
  TMaschera& operator|=(const TMaschera& m) {
    Basso |= m.Basso;
    Alto |= m.Alto;
    return *this;
  }
  // Kernighan's count: the sets compared here hold a handful of numbers, and it needs no
  // popcount instruction the baseline x86-64 target lacks.
  int Conta() const {
    int n = 0;
    for (uint64_t b = Basso; b; b &= b - 1) ++n;
    for (uint64_t a = Alto; a; a &= a - 1) ++n;
    return n;
  }
  // Whether at least k bits are set; for k = 1, 2 (the catalogue's minimums) without
  // counting and without branches.
  bool Almeno(int k) const {
    if (k <= 1) return (Basso | Alto) != 0;
    if (k == 2)
      return (((Basso & (Basso - 1)) | (Alto & (Alto - 1))) != 0) | ((Basso != 0) & (Alto != 0));
    return Conta() >= k;
  }
};

// The archive as a run reads it, built once per run: the five numbers of every wheel of
// every draw as bytes (1..90, 0 for an empty or impossible field) with their mask.
class TArchivioCompatto {
 public:
  struct TRuotaEstratta {
    TMaschera Maschera;
    std::array<uint8_t, 5> Numeri{};
    bool Ripetuti = false;  // a number twice: matches must then be counted pair by pair
  };

  explicit TArchivioCompatto(const TArchivio& archivio);
  int Conteggio() const { return static_cast<int>(Date.size()); }
  TData Data(int estrazione) const { return Date[estrazione]; }
  uint8_t Concorso(int estrazione) const { return Concorsi[estrazione]; }
  const TRuotaEstratta& Ruota(int estrazione, int ruota) const {
    return Ruote[estrazione * kNumeroRuote + ruota];
  }

 private:
  std::vector<TData> Date;
  std::vector<uint8_t> Concorsi;
  std::vector<TRuotaEstratta> Ruote;
};

class TEsecuzione {
 public:
  TEsecuzione(const TArchivio& archivio, const TImpostazioniElaborazione& impostazioni,
              const TAvanzamento& avanzamento, const std::atomic<bool>* interruzione,
              std::array<int32_t, kContatori>& frequenze, TFileEsiti& fileEsiti);

  // From the selected draw and the wheel choice to the last grid row; the outcome file
  // is already open and is closed by the caller.
  TRisultatoElaborazione Esegui();

  // The four modes.
  void ElaboraUnaAllaVolta();
  void ElaboraDuePerVolta();
  void ElaboraUnaPerTutte();
  void ElaboraTutte();

  // The forecasts in ElencoPrevisioni, built from the draw of that date, checked against
  // the following draws.
  void VerificaUscite(TData data);
  // The statistics and the grid row of forecast number r (1..100) of the current block.
  void VediStatisticaPrevisione(int r);

 private:
  // The groups of one forecast position, expanded once and kept as masks.
  struct TPosizioneVerifica {
    TMaschera Unione;        // every number of every group
    bool Ripetuti = false;   // a group holds a number twice
    bool Valida = false;     // some number in some group
    std::array<TMaschera, 12> Maschere;
    TGruppiPrevisione Gruppi;
  };

  void Rifiuta(std::string avviso);
  void CicloVerifica();                  // the frame the four modes share
  void ElaboraEstrazione(int indice);    // every block of one draw
  void SelezionaRuoteBlocco(int blocco);
  void CaricaNumeri(int indice);
  void PassaggioFinale();
  void AggiornaStima(int j);
  void PreparaPosizione(int posizione, TPosizioneVerifica& p);
  void ImparaPosti(int posizione, const TGruppiPrevisione& gruppi);
  template <typename F>
  void GruppiVincenti(const TPosizioneVerifica& p, const TArchivioCompatto::TRuotaEstratta& r,
                      F&& vincita) const;
  // Matches m of group g (0-based) on the wheel of a draw, counted pair by pair.
  int Corrispondenze(const TPosizioneVerifica& p, int g,
                     const TArchivioCompatto::TRuotaEstratta& r) const;
  bool PuoVincere(const TPosizioneVerifica& p, const TArchivioCompatto::TRuotaEstratta& r) const;
  bool Vince(const TPosizioneVerifica& p, const TArchivioCompatto::TRuotaEstratta& r) const;
  // One position against the candidate wheels (bit k: RuoteVerifica[k]) of one following
  // draw: records and counts its wins.
  bool VerificaPosizione(int posizione, int colpo, unsigned candidate,
                         const TArchivioCompatto::TRuotaEstratta* const* estratti, bool singole);
  void RegistraVincita(int posizione, const TNumeri13& gruppo, int ruota, int colpo, int m,
                       const TArchivioCompatto::TRuotaEstratta& estratti);
  std::string TestoRuote() const;
  bool InterruzioneRichiesta() const {
    return Interruzione && Interruzione->load(std::memory_order_relaxed);
  }

  const TArchivio& Archivio;
  const TImpostazioniElaborazione& Impostazioni;
  const TAvanzamento& Avanzamento;
  const std::atomic<bool>* Interruzione;
  TFileEsiti& FileEsiti;
  const TDescrizioneMetodo& Metodo;
  int MinimoMinore = 1;  // the lowest winning minimum among the method's groups
  TArchivioCompatto Compatto;
  TRisultatoElaborazione Risultato;

  // The elaboration view as indices into the archive, and the selected draw.
  std::vector<int> Vista;
  TData DataSelezionata = 0;
  int PosizioneSelezionata = 0;  // in Vista: the nearest draw at or after the date
  int MassimoBarra = 0;          // the progress bar's estimate (CalcolaEstrazioni)
  int Modo = 0;

  // Run state.
  std::array<bool, kNumeroRuote> RuoteSelezionate{};
  std::vector<int> RuoteVerifica;  // the flagged wheels in TRuota order
  TNumeri13 NumeriPrimaRuota, NumeriSecondaRuota;
  TData DataEstrazione = 0;
  int32_t NumeroConcorso = 0;
  std::array<int32_t, kContatori>& FrequenzaPrevisioni;
  int PrimoNumeroBlocco = 1;
  int BloccoCorrente = 0;
  int NumeroBlocchi = 0;
  int MigliorePrevisione = 0;
  std::array<uint8_t, kBlocchiMassimi> MigliorePerBlocco{};
  int ProssimaRiga = 1;
  TElencoPrevisioni ElencoPrevisioni;
  std::array<TPosizioneVerifica, kPosizioni> Posizioni;
  std::vector<int> Attive;  // positions still examined by the verification
  std::array<uint16_t, kPosizioni> Candidate{};
  std::array<uint8_t, 12> PostiGruppo{13, 13, 13, 13, 13, 13, 13, 13, 13, 13, 13, 13};
  bool PostiNoti = false;
  bool Interrotta = false;

  // Time estimate of modes 3 and 4.
  std::chrono::steady_clock::time_point Inizio;
  double StimaMigliore = 0;
  std::string TestoStima;
};

// "hh:mm:ss" of a duration as a time of day (it wraps after 24 hours).
std::string TestoOrario(std::chrono::milliseconds durata);
