// The reduced systems: the two tables, the card texts and the reading of the cell.
#include "elaboration/sistemi.h"

#include <map>
#include <utility>

#include <gtest/gtest.h>

namespace {

// Pre-incrementing p puts the first value in place 1, so the group is 1-based like NumeriSistema's
// result. Places past the list keep what a default TNumeri13 holds, and the equality checks below
// compare those places too.
TNumeri13 Numeri(std::initializer_list<int> valori) {
  TNumeri13 n;
  int p = 0;
  for (int v : valori) n[++p] = static_cast<uint8_t>(v);
  return n;
}

}  // namespace

TEST(Sistemi, NoveNumeriInTerzine) {
  // With the numbers 1 to 9, each card shows the table's own places. The expected list is
  // therefore the table's twelve rows, written as dotted text.
  EXPECT_EQ(SchedeSistema(Numeri({1, 2, 3, 4, 5, 6, 7, 8, 9}), 6),
            (std::vector<std::string>{"1.3.7", "1.4.5", "1.6.8", "2.3.4", "2.5.6", "2.7.8",
                                      "3.5.8", "3.6.9", "4.6.7", "4.8.9", "5.7.9", "1.2.9"}));
  // With real numbers, each card swaps a place for the number in it. Card 7 is places 3.6.9, so it
  // reads 23, 56 and 89. Card 11 is places 1.2.9, so it reads 5, 17 and 89.
  const std::vector<std::string> schede =
      SchedeSistema(NumeriSistema("5 17 23 38 41 56 62 77 89"), 6);
  ASSERT_EQ(schede.size(), 12u);
  EXPECT_EQ(schede[0], "5.23.62");
  EXPECT_EQ(schede[7], "23.56.89");
  EXPECT_EQ(schede[11], "5.17.89");
  EXPECT_EQ(SistemaDelMetodo(6).Titolo, "9 Numeri in 13 Terzine");
  // Only 12 of the table's rows become cards. Row 12 of kSistemaNoveNumeri is checked to be all
  // zeros at the end of OgniAmboSuUnaSolaScheda.
  EXPECT_EQ(SistemaDelMetodo(6).Schede, 12);
}

TEST(Sistemi, TrediciNumeriInQuartine) {
  const std::vector<std::string> schede =
      SchedeSistema(NumeriSistema("1 2 3 4 5 6 7 8 9 10 11 12 13"), 11);
  ASSERT_EQ(schede.size(), 13u);
  EXPECT_EQ(schede[0], "1.2.3.4");
  // With the numbers 1 to 13 in order, the last card equals its table row 4.7.9.11.
  EXPECT_EQ(schede[12], "4.7.9.11");
  EXPECT_EQ(SistemaDelMetodo(11).Titolo, "13 Numeri in 13 Quartine");
}

// The point of a reduced system for the ambo: every pair of the forecast's numbers on
// exactly one card.
TEST(Sistemi, OgniAmboSuUnaSolaScheda) {
  // Each pair holds a method that has a system and how many numbers it covers: method 6 with 9
  // numbers, method 11 with 13.
  for (const auto& [metodo, numeri] : {std::pair{6, 9}, std::pair{11, 13}}) {
    const TSistema s = SistemaDelMetodo(static_cast<TMetodo>(metodo));
    std::map<std::pair<int, int>, int> volte;
    for (int r = 0; r < s.Schede; ++r) {
      const TRigaSistema& riga = (*s.Tabella)[r];
      // The nine-number rows use only three of the four places. A zero place is skipped, so it
      // never forms a pair.
      for (int i = 0; i < 4; ++i)
        for (int k = i + 1; k < 4; ++k)
          if (riga[i] && riga[k]) ++volte[{std::min(riga[i], riga[k]), std::max(riga[i], riga[k])}];
    }
    // Every pair of n numbers must occur: 9·8/2 = 36 pairs for method 6 and 13·12/2 = 78 for
    // method 11. Combined with each count being 1, no pair is missing or repeated.
    EXPECT_EQ(volte.size(), static_cast<size_t>(numeri * (numeri - 1) / 2)) << metodo;
    for (const auto& [coppia, n] : volte) {
      EXPECT_EQ(n, 1) << metodo << ": " << coppia.first << "-" << coppia.second;
      EXPECT_GE(coppia.first, 1);
      EXPECT_LE(coppia.second, numeri);
    }
  }
  // This is the thirteenth row of the nine-number table, which SistemaDelMetodo(6) leaves out of
  // its 12 cards.
  for (uint8_t posto : kSistemaNoveNumeri[12]) EXPECT_EQ(posto, 0);
}

TEST(Sistemi, MetodiSenzaSistemaEPrevisioniCorte) {
  // The loop includes 0 and 12, which lie outside the methods 1 to 11. Each method other than 6
  // and 11 must give no cards, an empty title and no card texts.
  for (int m = 0; m <= 12; ++m) {
    if (m == 6 || m == 11) continue;
    const TSistema s = SistemaDelMetodo(static_cast<TMetodo>(m));
    EXPECT_EQ(s.Schede, 0) << m;
    EXPECT_EQ(s.Titolo, "") << m;
    EXPECT_TRUE(SchedeSistema(Numeri({1, 2, 3, 4, 5, 6, 7, 8, 9}), static_cast<TMetodo>(m)).empty());
  }
  // A place beyond the numbers read shows 0.
  const std::vector<std::string> schede = SchedeSistema(NumeriSistema("10 20 30"), 6);
  // "10 20 30" fills only places 1 to 3. Card 0 (places 1.3.7) reads 10, 30 and the empty seventh
  // place as 0.
  EXPECT_EQ(schede[0], "10.30.0");
  // Card 9 is places 4.8.9, all beyond the three numbers read, so every place prints 0.
  EXPECT_EQ(schede[9], "0.0.0");
}

TEST(Sistemi, LetturaDellaCella) {
  // Leading zeros are accepted: "007" reads as 7. The limits 0 and 255 are both valid, and at most
  // 13 numbers are read.
  EXPECT_EQ(NumeriSistema("0 255"), Numeri({0, 255}));
  EXPECT_EQ(NumeriSistema("007"), Numeri({7}));
  EXPECT_EQ(NumeriSistema("1 2 3 4 5 6 7 8 9 10 11 12 13"),
            Numeri({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13}));
  const struct {
    const char* Cella;
    const char* Motivo;
  } errate[] = {
      {"", "manca un numero"},
      {"5  17", "manca un numero"},
      {" 5 17", "manca un numero"},
      {"5 17 ", "manca un numero"},
      {"5 1x", "\"1x\" non è un numero"},
      {"5 -1", "\"-1\" non è un numero"},
      {"5\t17", "\"5\t17\" non è un numero"},
      {"5  -  17", "manca un numero"},
      {"5 256", "il numero 256 è fuori dall'intervallo 0..255"},
      {"99999999999999999999", "fuori dall'intervallo"},
      {"1 2 3 4 5 6 7 8 9 10 11 12 13 14", "più di 13 numeri"},
  };
  // Each bad cell must throw TErroreConversione. A cell that parses without throwing counts as a
  // failure through ADD_FAILURE.
  for (const auto& e : errate) {
    try {
      NumeriSistema(e.Cella);
      ADD_FAILURE() << "accettata: \"" << e.Cella << "\"";
    } catch (const TErroreConversione& errore) {
      const std::string testo = errore.what();
      // rfind with position 0 returns 0 only when the text starts with the prefix, so this is a
      // starts-with test. Every reason is given after the same fixed sentence.
      EXPECT_EQ(testo.rfind("La previsione non può essere trasformata in sistema: ", 0), 0u);
      EXPECT_NE(testo.find(e.Motivo), std::string::npos) << testo;
    }
  }
}
