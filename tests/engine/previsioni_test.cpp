/*
 * Checks how ElaboraPrevisione turns two five-number groups into kPosizioni forecast entries for
 * one method, each entry pairing a pair of places from each group. It also checks how
 * TElencoPrevisioni stores each method's bytes and expands them into TGruppiPrevisione, and how
 * one list is kept to one method. Further tests cover the tables that map a position to its two
 * pairs and to a forecast number, the joining of a forecast into text, and the catalogue of the
 * eleven methods.
 */
#include "engine/previsioni.h"

#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <stdexcept>
#include <vector>

#include "engine/metodi.h"

namespace {
using TByte = std::vector<int>;

TNumeri13 Gruppo(std::initializer_list<int> valori) {
  TNumeri13 g;
  int p = 1;
  for (int v : valori) g[p++] = static_cast<uint8_t>(v);
  return g;
}

// The stored bytes of an entry; empty for an entry without a forecast.
TByte Record(const TElencoPrevisioni& elenco, int posizione) {
  // Only the first Lunghezza bytes belong to the entry, so an entry without a forecast gives an
  // empty vector.
  const TPrevisione& p = elenco.Previsione(posizione);
  return TByte(p.Byte.begin(), p.Byte.begin() + p.Lunghezza);
}

TElencoPrevisioni Elabora(int metodo, std::initializer_list<int> prima,
                          std::initializer_list<int> seconda) {
  TElencoPrevisioni elenco;
  ElaboraPrevisione(static_cast<TMetodo>(metodo), Gruppo(prima), Gruppo(seconda), elenco);
  return elenco;
}

// These are the two hand-worked groups. At position 1 (pair 1,2 against pair 1,3), the ambata is
// 10+20+5+25 = 60.
const std::initializer_list<int> kDecine = {10, 20, 30, 40, 50};
const std::initializer_list<int> kCinque = {5, 15, 25, 35, 45};
}  // namespace

// Hand-worked pairings: groups (10 20 30 40 50) and (5 15 25 35 45), and pairings whose
// sums pass 90, each placed at position 0 by putting its numbers first.
TEST(ElaboraPrevisione, HandWorkedPairings) {
  struct TCaso {
    const char* Descrizione;
    int Metodo;
    std::vector<int> Prima, Seconda;
    int Posizione;
    TByte Atteso;  // empty: no forecast
  };
  const std::vector<int> decine = kDecine, cinque = kCinque;
  // At position 0 both groups use places 1 and 2. With 80, 10 and 60, 5 the ambata is 155, stored
  // less 90 as 65.
  const TCaso casi[] = {
      {"s3 = s4 before reduction", 1, decine, cinque, 0, {}},
      {"s3 = s4 before reduction", 11, decine, cinque, 0, {}},
      {"ambata", 1, decine, cinque, 1, {60}},
      {"second-level sums", 3, decine, cinque, 1, {60, 50, 40, 80, 70}},
      {"two triangles", 5, decine, cinque, 1, {60, 40, 50, 60, 70, 80}},
      {"cross and pair sums", 8, decine, cinque, 3, {15, 65, 55, 25, 30, 50}},
      {"three fives",
       9,
       decine,
       cinque,
       3,
       {80, 45, 5, 65, 25, 80, 85, 55, 15, 75, 80, 70, 40, 30, 90}},
      {"thirteen", 11, decine, cinque, 3, {80, 45, 5, 65, 25, 85, 55, 15, 75, 70, 40, 30, 90}},
      {"twelve pairs", 10, decine, cinque, 3, {80, 45, 80, 5,  80, 65, 80, 25, 80, 85, 80, 55,
                                               80, 15, 80, 75, 80, 70, 80, 40, 80, 30, 80, 90}},
      {"sums past 90 repeat before reduction", 1, {80, 70, 1, 2, 3}, {60, 50, 4, 6, 8}, 0, {}},
      {"sums past 90", 1, {80, 10, 1, 2, 3}, {60, 5, 4, 6, 8}, 0, {65}},
      {"sums past 90", 3, {80, 10, 1, 2, 3}, {60, 5, 4, 6, 8}, 0, {65, 45, 30, 10, 85}},
      {"sums past 90",
       2,
       {80, 10, 1, 2, 3},
       {60, 5, 4, 6, 8},
       0,
       {65, 65, 45, 30, 10, 85, 50, 15, 85, 70}},
      {"nine numbers with t5 = s3 repeat", 6, {80, 10, 1, 2, 3}, {60, 5, 4, 6, 8}, 0, {}},
      {"cross sums reduced", 7, {80, 10, 1, 2, 3}, {60, 5, 4, 6, 8}, 0, {50, 15, 85, 70}},
      {"six sums", 8, {80, 10, 1, 2, 3}, {60, 5, 4, 6, 8}, 0, {50, 15, 85, 70, 90, 65}},
      {"G2 = H5 fails the cross test", 9, {80, 10, 1, 2, 3}, {60, 5, 4, 6, 8}, 0, {}},
      // s3 = 40 and s4 = 130 differ where the cross sums are first compared (method 1 keeps
      // the pairing) and are equal once reduced (t4 = t5 rejects method 3).
      {"40 and 130 differ unreduced", 1, {10, 80, 1, 2, 3}, {50, 30, 4, 6, 8}, 0, {80}},
      {"40 and 130 equal reduced", 3, {10, 80, 1, 2, 3}, {50, 30, 4, 6, 8}, 0, {}},
      {"repeated chosen number", 1, {7, 20, 1, 2, 3}, {7, 30, 4, 6, 8}, 0, {}},
      // Empty places never repeat: a = c = 0 passes, and s1 = 0 is stored as it is.
      {"zeros never repeat", 1, {0, 10, 1, 2, 3}, {0, 20, 4, 6, 8}, 0, {30}},
      {"zeros never repeat", 7, {0, 10, 1, 2, 3}, {0, 20, 4, 6, 8}, 0, {0, 30, 20, 10}},
  };
  // The five values go into places 1 to 5. Places 6 to 13 stay as in a default group.
  for (const TCaso& c : casi) {
    TElencoPrevisioni elenco;
    TNumeri13 prima, seconda;
    for (int p = 1; p <= 5; ++p) {
      prima[p] = static_cast<uint8_t>(c.Prima[p - 1]);
      seconda[p] = static_cast<uint8_t>(c.Seconda[p - 1]);
    }
    ElaboraPrevisione(static_cast<TMetodo>(c.Metodo), prima, seconda, elenco);
    // Every run fills the list with kPosizioni entries, whether or not the checked position has a
    // forecast. Vuota must agree with an empty record.
    ASSERT_EQ(elenco.Conteggio(), kPosizioni);
    EXPECT_EQ(Record(elenco, c.Posizione), c.Atteso)
        << c.Descrizione << ", method " << c.Metodo << ", position " << c.Posizione;
    EXPECT_EQ(elenco.Vuota(c.Posizione), c.Atteso.empty());
  }
}

TEST(ElaboraPrevisione, EmptyWheelsGiveOneHundredEmptyEntriesThatExpandToZeros) {
  // With both groups empty, every entry of every method is empty. Expanding any of them gives
  // cells that print as an empty text.
  for (int metodo = 1; metodo <= kNumeroMetodi; ++metodo) {
    TElencoPrevisioni elenco = Elabora(metodo, {}, {});
    ASSERT_EQ(elenco.Conteggio(), kPosizioni);
    for (int p = 0; p < kPosizioni; ++p) {
      EXPECT_TRUE(elenco.Vuota(p));
      TGruppiPrevisione gruppi;
      elenco.Riempi(p, gruppi);
      EXPECT_EQ(TestoPrevisione(static_cast<TMetodo>(metodo), gruppi), "");
    }
  }
}

TEST(ElaboraPrevisione, RebuildingReplacesThePreviousList) {
  TElencoPrevisioni elenco = Elabora(9, kDecine, kCinque);
  // Running again on a used list replaces its entries and its method. An invalid method, here 12,
  // throws invalid_argument.
  ElaboraPrevisione(1, Gruppo(kDecine), Gruppo(kCinque), elenco);
  EXPECT_EQ(elenco.Conteggio(), kPosizioni);
  EXPECT_EQ(elenco.Metodo(), 1);
  EXPECT_EQ(Record(elenco, 1), TByte{60});
  EXPECT_THROW(ElaboraPrevisione(12, Gruppo(kDecine), Gruppo(kCinque), elenco),
               std::invalid_argument);
}

// Each method's record layout and its expansion: the Memorizza routine fed distinct
// numbers, the Riempi routine writing exactly the listed places and nothing else, then
// zeros in the same places for an empty entry.
TEST(TElencoPrevisioni, StoresAndExpandsEveryMethodsLayout) {
  // Each source group holds distinct numbers, so every stored byte shows where it came from.
  const uint8_t a = 1;
  const TNumeri13 s = Gruppo({31, 32, 33, 34, 35, 36});
  const TNumeri13 t = Gruppo({21, 22, 23, 24, 25, 26});
  const TNumeri13 f = Gruppo({61, 62, 63, 64, 65}), g = Gruppo({71, 72, 73, 74, 75}),
                  h = Gruppo({81, 82, 83, 84, 85});
  using TGruppi = std::vector<TByte>;
  struct TCaso {
    std::function<void(TElencoPrevisioni&)> Memorizza;
    TGruppi Gruppi;
  };
  const TCaso casi[kNumeroMetodi] = {
      {[&](auto& e) { e.MemorizzaAlfa(a); }, {{1}}},
      {[&](auto& e) { e.MemorizzaCiclo2000(a, s, t); },
       {{1}, {21, 22, 23, 24, 25}, {31, 32, 33, 34}}},
      {[&](auto& e) { e.MemorizzaCicloDinamica(t); }, {{21, 22, 23, 24, 25}}},
      {[&](auto& e) { e.MemorizzaCicloStat(t); }, {{21, 22}, {21, 23}, {21, 24}, {21, 25}}},
      {[&](auto& e) {
         // The stored bytes are a, 42, 43, a, 44, 45: a heads both groups. Place 5 (9) is not
         // stored.
         e.MemorizzaTriangoli(a, Gruppo({0, 42, 43, 44, 45, 9}));
       },
       {{1, 42, 43}, {1, 44, 45}}},
      {[&](auto& e) {
         // Only the first nine of the ten places are stored.
         e.MemorizzaNovina(Gruppo({51, 52, 53, 54, 55, 56, 57, 58, 59, 60}));
       },
       {{51, 52, 53, 54, 55, 56, 57, 58, 59}}},
      {[&](auto& e) { e.MemorizzaCicloArmonia(s); }, {{31, 32, 33, 34}}},
      {[&](auto& e) { e.MemorizzaCicloMetria(s); }, {{31, 32, 33, 34, 35, 36}}},
      {[&](auto& e) { e.MemorizzaVinto(f, g, h); },
       {{61, 62, 63, 64, 65}, {71, 72, 73, 74, 75}, {81, 82, 83, 84, 85}}},
      {[&](auto& e) { e.MemorizzaSuperAmbo(f, g, h); },
       {{61, 62},
        {61, 63},
        {61, 64},
        {61, 65},
        {71, 72},
        {71, 73},
        {71, 74},
        {71, 75},
        {81, 82},
        {81, 83},
        {81, 84},
        {81, 85}}},
      {[&](auto& e) {
         e.MemorizzaSuperTredicina(Gruppo({11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23}));
       },
       {{11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23}}},
  };
  for (int metodo = 1; metodo <= kNumeroMetodi; ++metodo) {
    SCOPED_TRACE(metodo);
    const TCaso& c = casi[metodo - 1];
    TElencoPrevisioni elenco;
    elenco.ImpostaMetodo(static_cast<TMetodo>(metodo));
    c.Memorizza(elenco);
    // This adds position 1 as an empty entry, to check that its expansion writes zeros.
    elenco.AggiungiVuota();
    ASSERT_EQ(elenco.Conteggio(), 2);

    TByte concatenati;
    for (const TByte& gruppo : c.Gruppi)
      concatenati.insert(concatenati.end(), gruppo.begin(), gruppo.end());
    EXPECT_EQ(Record(elenco, 0), concatenati);
    // The stored length must equal BytePrevisione and the number of groups must equal
    // NumeroGruppi, so the catalogue and the store agree.
    EXPECT_EQ(concatenati.size(), DescrizioneMetodo(static_cast<TMetodo>(metodo)).BytePrevisione);
    EXPECT_EQ(c.Gruppi.size(), DescrizioneMetodo(static_cast<TMetodo>(metodo)).NumeroGruppi);

    TGruppiPrevisione gruppi;
    // Every cell is prefilled with 77, so any cell Riempi writes outside the listed places shows
    // up.
    for (auto& gr : gruppi.Gruppi) gr.Posti.fill(77);
    for (int posizione : {0, 1}) {
      elenco.Riempi(posizione, gruppi);
      for (int gr = 1; gr <= 12; ++gr)
        for (int p = 1; p <= 13; ++p) {
          const bool scritto = gr <= static_cast<int>(c.Gruppi.size()) &&
                               p <= static_cast<int>(c.Gruppi[gr - 1].size());
          // A cell outside the method's layout must stay 77. Inside it, position 0 gives the
          // stored number and the empty position 1 gives 0.
          const int atteso = !scritto ? 77 : posizione == 0 ? c.Gruppi[gr - 1][p - 1] : 0;
          EXPECT_EQ(gruppi[gr][p], atteso)
              << "position " << posizione << " G[" << gr << "][" << p << "]";
        }
    }
  }
}

TEST(TElencoPrevisioni, NeverMixesTwoMethodsLayouts) {
  TElencoPrevisioni elenco;
  elenco.ImpostaMetodo(9);
  // Once the list is set to method 9, storing another method's layout throws logic_error.
  EXPECT_THROW(elenco.MemorizzaAlfa(5), std::logic_error);
  elenco.MemorizzaVinto(Gruppo({1, 2, 3, 4, 5}), Gruppo({1, 6, 7, 8, 9}),
                        Gruppo({1, 10, 11, 12, 13}));
  // With a record stored, the method can no longer change. Setting the same method again is
  // accepted.
  EXPECT_THROW(elenco.ImpostaMetodo(1), std::logic_error);
  elenco.ImpostaMetodo(9);  // the same method is fine
  EXPECT_THROW(elenco.ImpostaMetodo(0), std::invalid_argument);
  TGruppiPrevisione gruppi;
  // Only position 0 exists, so position 1 is out of range.
  EXPECT_THROW(elenco.Riempi(1, gruppi), std::out_of_range);
  // Azzera returns the number of stored records it freed and empties the list. That frees the
  // method choice for method 1.
  EXPECT_EQ(elenco.AzzeraElencoPrevisioni(), 1);
  elenco.ImpostaMetodo(1);
  EXPECT_THROW(elenco.Riempi(0, gruppi), std::out_of_range);
  for (int i = 0; i < kPosizioni; ++i) elenco.AggiungiVuota();
  // The list holds at most kPosizioni entries, and one more throws length_error.
  EXPECT_THROW(elenco.AggiungiVuota(), std::length_error);
}

TEST(TElencoPrevisioni, AzzeraReleasesOnlyTheStoredRecords) {
  TElencoPrevisioni elenco;
  for (int i = 0; i < kPosizioni; ++i) {
    // 37 and 100 share no factor, so i·37 mod 100 takes each value from 0 to 99 once. Exactly 37
    // positions are empty and 63 hold a record.
    if (i * 37 % 100 < 37)  // 37 positions spread over the list
      elenco.AggiungiVuota();
    else
      elenco.MemorizzaAlfa(static_cast<uint8_t>(1 + i % 90));
  }
  ASSERT_EQ(elenco.Conteggio(), 100);
  // Only the 63 stored records are counted, not the empty entries. A second call finds nothing to
  // free.
  EXPECT_EQ(elenco.AzzeraElencoPrevisioni(), 63);
  EXPECT_EQ(elenco.Conteggio(), 0);
  EXPECT_EQ(elenco.AzzeraElencoPrevisioni(), 0);
}

TEST(Posizioni, PairIndicesAndForecastNumbers) {
  // CoppieIndici lists the ten pairs of five places in order (1,2), (1,3), (1,4), (1,5), (2,3) and
  // so on, so index 9 is (4,5).
  EXPECT_EQ(CoppieIndici[0], (std::array<uint8_t, 2>{1, 2}));
  EXPECT_EQ(CoppieIndici[9], (std::array<uint8_t, 2>{4, 5}));
  // Position 23: first-group pair (1,4) with second-group pair (1,5).
  EXPECT_EQ(CoppieIndici[2], (std::array<uint8_t, 2>{1, 4}));
  EXPECT_EQ(CoppieIndici[3], (std::array<uint8_t, 2>{1, 5}));
  EXPECT_EQ(PosizioneCombinazione(2, 3), 23);
  // The forecast number is the position plus one.
  EXPECT_EQ(NumeroPrevisione(23), 24);
  // The numbers fit block·100 + position + 1: 2·100 + 23 + 1 = 224, and the last block 54 with
  // position 99 gives kContatori.
  EXPECT_EQ(NumeroPrevisioneBlocco(2, 23), 224);
  EXPECT_EQ(NumeroPrevisioneBlocco(54, 99), kContatori);
  // The construction's order is the table's: position 23 pairs places 1 and 4 of the
  // first group with places 1 and 5 of the second (ambata (1+4+10+50) mod 90).
  TElencoPrevisioni elenco = Elabora(1, {1, 2, 3, 4, 5}, {10, 20, 30, 40, 50});
  // At position 23, places 1 and 4 of the first group and places 1 and 5 of the second give
  // 1+4+10+50 = 65.
  EXPECT_EQ(Record(elenco, 23), TByte{65});
}

TEST(TestoPrevisione, JoinsNonZeroCellsAndNonEmptyGroups) {
  TGruppiPrevisione vinto;
  vinto[1] = Gruppo({53, 64, 7, 9, 42});
  vinto[2] = Gruppo({53, 25, 46, 60, 81});
  vinto[3] = Gruppo({53, 71, 2, 14, 35});
  vinto[4] = Gruppo({99});  // beyond the method's groups
  // Only the method's own groups are printed, three for method 9, so vinto[4] is left out. Cells
  // join with a space and groups with the method's separator.
  EXPECT_EQ(TestoPrevisione(9, vinto), "53 64 7 9 42  -  53 25 46 60 81  -  53 71 2 14 35");

  TGruppiPrevisione ambi;
  const int secondi[12] = {28, 68, 84, 34, 53, 43, 19, 9, 61, 51, 11, 1};
  for (int g = 1; g <= 12; ++g) ambi[g] = Gruppo({76, secondi[g - 1]});
  EXPECT_EQ(TestoPrevisione(10, ambi),
            "76 28-76 68-76 84-76 34-76 53-76 43-76 19-76 9-76 61-76 51-76 11-76 1");

  TGruppiPrevisione buchi;
  buchi[1] = Gruppo({0, 5});
  buchi[3] = Gruppo({1, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 90});
  // Zero cells are dropped, and so is a group with no non-zero cell. The two non-empty groups
  // therefore join with a single separator.
  EXPECT_EQ(TestoPrevisione(2, buchi), "5  -  1 2 90");
  EXPECT_EQ(TestoPrevisione(2, TGruppiPrevisione{}), "");
  // Method 12 is not a method, so nothing is printed.
  EXPECT_EQ(TestoPrevisione(12, vinto), "");
}

TEST(CatalogoMetodi, FactsOfTheElevenMethods) {
  const char* nomi[kNumeroMetodi] = {
      "L'Ambata Secca",       "Ambata e Ambo Plus",        "La cinquina esplosiva",
      "4 ambi ciclometrici",  "2 Terni Secchi Geometrici", "12 Terni in Sistema",
      "Il Trapezio Isoscele", "La Sestina Esagonale",      "3 Cinquine Dinamiche",
      "13 Ambi Secchi",       "13 Quaterne in Sistema"};
  const int gruppi[kNumeroMetodi] = {1, 3, 1, 4, 2, 1, 1, 1, 3, 12, 1};
  const int byte[kNumeroMetodi] = {1, 10, 5, 8, 6, 9, 4, 6, 15, 24, 13};
  for (int m = 1; m <= kNumeroMetodi; ++m) {
    SCOPED_TRACE(m);
    const TDescrizioneMetodo& d = DescrizioneMetodo(static_cast<TMetodo>(m));
    EXPECT_EQ(d.Indice, m);
    EXPECT_STREQ(d.Nome, nomi[m - 1]);
    EXPECT_STREQ(NomeMetodo(m), nomi[m - 1]);
    EXPECT_EQ(d.NumeroGruppi, gruppi[m - 1]);
    EXPECT_EQ(d.BytePrevisione, byte[m - 1]);
    EXPECT_EQ(d.HaSistema, m == 6 || m == 11);
    EXPECT_STREQ(d.Separatore, m == 10 ? "-" : "  -  ");
    // The minimum is 1 for method 1 and for method 2's first group, and 2 for every other group.
    for (int g = 1; g <= d.NumeroGruppi; ++g)
      EXPECT_EQ(d.Minimo[g - 1], m == 1 || (m == 2 && g == 1) ? 1 : 2) << "group " << g;
  }
  // Captions differ from the names only in capitals, and only for these three.
  EXPECT_STREQ(DescrizioneMetodo(3).Didascalia, "La Cinquina Esplosiva");
  EXPECT_STREQ(DescrizioneMetodo(4).Didascalia, "4 Ambi Ciclometrici");
  EXPECT_STREQ(DescrizioneMetodo(6).Didascalia, "12 Terni In Sistema");
  // Numbers outside 1 to 11 have an empty name and are not valid methods.
  EXPECT_STREQ(NomeMetodo(0), "");
  EXPECT_STREQ(NomeMetodo(12), "");
  EXPECT_FALSE(MetodoValido(0));
  EXPECT_TRUE(MetodoValido(11));
}
