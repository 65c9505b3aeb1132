// The work of one thread of a run: the forecasts of a draw's blocks, their verification
// over the following draws, and the final pass of a block (its best forecast and delays).
//
// The verification reads the archive's occurrence bits (TPresenze). For the draw being
// verified each number has a mask of the W following draws it came out in; a group wins
// in the draws where at least its minimum of cells came out, which is a few ANDs and ORs
// of its cells' masks. The first win of a forecast is the lowest set bit, the count of
// "Vincite Multiple" a population count, and the records come out of the same masks in
// the order the rules find the wins: by following draw, then forecast, wheel and group.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "elaboration/conteggi.h"  // the delay statistics' table
#include "elaboration/elaborazione.h"
#include "elaboration/istantanea.h"
#include "elaboration/presenze.h"

// What one draw of the verification loop leaves: the records of its blocks in block
// order, built in place where the outcome file is written from, and the wins of each
// forecast position of each block.
struct TUscitaVerifica {
  std::vector<uint8_t> Record;
  size_t Usati = 0;
  std::array<int32_t, kContatori> Vincite{};  // block × kPosizioni + position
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

// The shape of a run once the wheel choice is decided, shared read-only by the threads.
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
};

class TLavoratore {
 public:
  explicit TLavoratore(const TPianoElaborazione& piano);

  // Builds and verifies the forecasts of every block of the draw (archive index).
  void Verifica(int indice, TUscitaVerifica& uscita);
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
  // The block's forecasts with numbers, expanded; how many.
  int Espandi(int indice, int blocco);
  void ImparaPosti(int posizione, int v);
  // The windows of every number on a wheel for the draw being verified, once per draw.
  const TFinestra128* FinestreRuota(int ruota, int volte);
  // The test of a block's forecasts; on x86 compiled twice, the second time for
  // processors with a population count instruction ("Vincite Multiple" counts dozens per
  // forecast, a call into the compiler's library each without it). VerificaScelta runs
  // the one the processor can.
  template <int R, bool Ripetuti>
  [[gnu::always_inline]] inline void VerificaBlocco(int blocco, int forecast,
                                                    TUscitaVerifica& uscita);
  template <int R, bool Ripetuti>
  void VerificaBloccoBase(int blocco, int forecast, TUscitaVerifica& uscita);
#if defined(__x86_64__) || defined(__i386__)
  template <int R, bool Ripetuti>
  __attribute__((target("popcnt"))) void VerificaBloccoPopcnt(int blocco, int forecast,
                                                               TUscitaVerifica& uscita);
#endif
  template <int R, bool Ripetuti>
  void VerificaScelta(int blocco, int forecast, TUscitaVerifica& uscita);
  // The records of the block's wins (the first `vinte` keys), appended to the draw's.
  template <int R, bool Ripetuti>
  void Registra(int blocco, int vinte, TUscitaVerifica& uscita);

  const TPianoElaborazione& Piano;
  const int Gruppi;  // G, groups per forecast
  TElencoPrevisioni Elenco;
  std::array<TGruppi, kPosizioni> GruppiPosizione{};  // by kept index v
  std::array<uint8_t, kPosizioni> Posizione{};        // forecast position p of kept index v
  // The places the method writes (cell index in TGruppi), group by group: those of group
  // g are Posti[InizioGruppo[g] .. InizioGruppo[g + 1]). Every place until they are learnt.
  static constexpr int kPostiMassimi = 12 * 13;
  std::array<uint8_t, kPostiMassimi> Posti{};
  std::array<uint8_t, 13> InizioGruppo{};
  std::array<uint8_t, 12> PortataGruppo{13, 13, 13, 13, 13, 13, 13, 13, 13, 13, 13, 13};
  bool PostiNoti = false;
  // Every group is two places that win together (the methods of "ambi"): tested as one
  // AND of two masks, without the general counting.
  bool Ambi = false;
  // The groups (bit g) that win only with every place: in an archive without repeated
  // numbers the cells that matched in a win are then all of them.
  uint32_t Piene = 0;

  // The draw being verified and how many following draws it has (≤ W).
  int Indice = 0;
  int Colpi = 0;
  // Windows by wheel and "at least k times" (k - 1), built for the draw when first asked.
  std::vector<std::array<TFinestra128, TPresenze::kNumeri>> Finestre;
  std::array<std::array<bool, TPresenze::kMoltepliciMax>, kNumeroRuote> FinestraPronta{};

  // The masks of every number for the block's wheels side by side (128 bits per wheel),
  // by "at least k times" (k - 1); numbers past 95 stay 0. Kept as 16-byte words, which
  // every x86-64 processor holds in one register.
  typedef uint64_t TParola128 __attribute__((vector_size(16)));
  template <int R>
  struct TMaschera {
    TParola128 Ruota[R];
  };
  std::array<std::array<TMaschera<1>, 256>, TPresenze::kMoltepliciMax> TabellaUna{};
  std::array<std::array<TMaschera<2>, 256>, TPresenze::kMoltepliciMax> TabellaDue{};

  // The wins of the block's forecasts to record, one key each: following draw c, kept
  // index v, wheel w and group g as (c << 12) | (v << 5) | (12w + g). Listed by forecast,
  // then sorted by draw (stably): the order the rules find the wins in. Sized for every
  // win possible, left uninitialised (a short run touches a few pages of them); only
  // while an outcome file is written.
  std::unique_ptr<uint32_t[]> Chiavi, Ordinate;
  alignas(16) std::array<uint8_t, 16> ModelloRecord{};  // Data and Concorso of the draw
  alignas(16) std::array<uint8_t, kRigheTabella * 16 + 16> TabellaStatistica{};
};
