// The forecast list of one draw, its stored records, the group area they expand into,
// and the construction of the 100 forecasts (ElaboraPrevisione).
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "engine/metodi.h"
#include "engine/numeri.h"

inline constexpr int kPosizioni = 100;     // pairings of one draw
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

// A stored forecast: 1..24 bytes whose layout depends on the method.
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
  bool Vuota(int posizione) const;                       // entry without a forecast
  const TPrevisione& Previsione(int posizione) const;
  TMetodo Metodo() const { return MetodoElenco; }

  // Writes the method's places of the group area from the entry (zeros when empty).
  void Riempi(int posizione, TGruppiPrevisione& gruppi) const;

  // Used by ElaboraPrevisione; each appends one entry.
  void ImpostaMetodo(TMetodo metodo) { MetodoElenco = metodo; }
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
  std::array<TPrevisione, kPosizioni> Voci{};
  int NumeroVoci = 0;
  TMetodo MetodoElenco = 1;
};

// Empties the list and appends the 100 results of pairing the two groups of five
// (places 1..5 in extraction order) under the method.
void ElaboraPrevisione(TMetodo metodo, const TNumeri13& primaRuota, const TNumeri13& secondaRuota,
                       TElencoPrevisioni& elenco);

// Non-zero places of each group joined by one blank, empty groups skipped, groups joined
// by the method's separator ("  -  ", or "-" for method 10).
std::string TestoPrevisione(TMetodo metodo, const TGruppiPrevisione& gruppi);
