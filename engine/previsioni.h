// The forecast list of one draw, its stored records, the group area they expand into,
// and the construction of the 100 forecasts (ElaboraPrevisione).
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "engine/metodi.h"
#include "engine/numeri.h"

inline constexpr int kPosizioni = 100;  // pairings of one draw
inline constexpr int kBlocchiMassimi = 55;
inline constexpr int kContatori = kPosizioni * kBlocchiMassimi;  // 5500

// GruppiPrevisione: 12 groups of 13 places, 1-based; 0 = empty place, never matches.
struct TGruppiPrevisione {
  std::array<TNumeri13, 12> Gruppi{};
  TNumeri13& operator[](int gruppo) { return Gruppi[gruppo - 1]; }
  const TNumeri13& operator[](int gruppo) const { return Gruppi[gruppo - 1]; }
  void Azzera() { Gruppi = {}; }
};

// Place index of the pair with index 0..9 in a group of five: (1,2), (1,3) .. (4,5).
extern const std::array<std::array<uint8_t, 2>, 10> CoppieIndici;

// Position 0..99 of pairing the first group's pair i with the second group's pair j.
constexpr int PosizioneCombinazione(int coppiaPrima, int coppiaSeconda) {
  return 10 * coppiaPrima + coppiaSeconda;
}
// Forecast number 1..100 of a position within its list (MigliorePrevisione holds these).
constexpr int NumeroPrevisione(int posizione) { return posizione + 1; }
// Run-wide forecast number 1..5500 of a position in block 0..54 (PrimoNumeroBlocco + p).
constexpr int NumeroPrevisioneBlocco(int blocco, int posizione) {
  return kPosizioni * blocco + 1 + posizione;
}

// A stored forecast: 1..24 bytes whose layout depends on the method. An empty entry
// has Lunghezza 0 and all bytes 0, so expanding it writes zeros.
struct TPrevisione {
  uint8_t Lunghezza = 0;
  std::array<uint8_t, 24> Byte{};
};

// The 100 entries of one draw in pairing order. Records live inside the list, so
// building a draw's forecasts never allocates. The list remembers the method it was
// built with and always expands under that method's layout.
class TElencoPrevisioni {
 public:
  // Empties the list; returns how many records were released.
  int AzzeraElencoPrevisioni();
  int Conteggio() const { return NumeroVoci; }
  bool Vuota(int posizione) const;  // entry without a forecast
  const TPrevisione& Previsione(int posizione) const;
  TMetodo Metodo() const { return MetodoElenco; }

  // Writes the method's places of the group area from the entry (zeros when empty),
  // under the method the list was built with. posizione must be below Conteggio().
  void Riempi(int posizione, TGruppiPrevisione& gruppi) const;

  // Used by ElaboraPrevisione. The method can change only while the list is empty
  // (std::logic_error otherwise; std::invalid_argument outside 1..11), and each
  // Memorizza must be the list's method's (std::logic_error), so no record is ever
  // read under another layout. Each Memorizza and AggiungiVuota appends one entry
  // (std::length_error past 100).
  void ImpostaMetodo(TMetodo metodo);
  void AggiungiVuota();
  void MemorizzaAlfa(uint8_t ambata);
  void MemorizzaCiclo2000(uint8_t ambata, TNumeri13 incroci, TNumeri13 secondoLivello);
  void MemorizzaCicloDinamica(TNumeri13 secondoLivello);
  void MemorizzaCicloStat(TNumeri13 secondoLivello);
  void MemorizzaTriangoli(uint8_t ambata, TNumeri13 ordinati);
  void MemorizzaNovina(TNumeri13 novina);
  void MemorizzaCicloArmonia(TNumeri13 incroci);
  void MemorizzaCicloMetria(TNumeri13 incroci);
  void MemorizzaVinto(TNumeri13 f, TNumeri13 g, TNumeri13 h);
  void MemorizzaSuperAmbo(TNumeri13 f, TNumeri13 g, TNumeri13 h);
  void MemorizzaSuperTredicina(TNumeri13 tredicina);

 private:
  TPrevisione& NuovaVoce(uint8_t lunghezza);
  const TPrevisione& Voce(int posizione) const;

  // One expansion per method; Riempi picks the list's own.
  void RiempiAmbata(int posizione, TGruppiPrevisione& gruppi) const;
  void RiempiCiclo2000(int posizione, TGruppiPrevisione& gruppi) const;
  void RiempiCicloDinamica(int posizione, TGruppiPrevisione& gruppi) const;
  void RiempiCicloStat(int posizione, TGruppiPrevisione& gruppi) const;
  void RiempiTriangoli(int posizione, TGruppiPrevisione& gruppi) const;
  void RiempiNovina(int posizione, TGruppiPrevisione& gruppi) const;
  void RiempiCicloArmonia(int posizione, TGruppiPrevisione& gruppi) const;
  void RiempiCicloMetria(int posizione, TGruppiPrevisione& gruppi) const;
  void RiempiVinto(int posizione, TGruppiPrevisione& gruppi) const;
  void RiempiSuperAmbo(int posizione, TGruppiPrevisione& gruppi) const;
  void RiempiSuperTredicina(int posizione, TGruppiPrevisione& gruppi) const;

  std::array<TPrevisione, kPosizioni> Voci{};
  int NumeroVoci = 0;
  TMetodo MetodoElenco = 1;
};

// Empties the list and appends the 100 results of pairing the two groups of five
// (places 1..5 in extraction order, 0 for an empty archive field) under the method;
// std::invalid_argument for a method outside 1..11.
void ElaboraPrevisione(TMetodo metodo, const TNumeri13& primaRuota, const TNumeri13& secondaRuota,
                       TElencoPrevisioni& elenco);

// Non-zero places of each group joined by one blank, empty groups skipped, groups joined
// by the method's separator ("  -  ", or "-" for method 10).
std::string TestoPrevisione(TMetodo metodo, const TGruppiPrevisione& gruppi);
