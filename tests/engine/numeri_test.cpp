/*
 * Checks the helpers that work on a TNumeri13 group, whose places are numbered from 1 to 13.
 * FaiFuoriNovanta brings the first ten places back within 90, and VerificaDuplicati looks for a
 * repeated non-zero value. OrdinaPerScambio sorts the first n places, and SommaNumeriAccoppiati
 * replaces the group with the sums of each pair of its first n places. Each test fixes which
 * places the helper may touch and what it throws when n is too large.
 */
#include "engine/numeri.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <stdexcept>
#include <utility>

namespace {
// Values fill places 1 upward. Place 0 and any place past the list keep the default group's
// contents, so expected groups can be written short.
TNumeri13 Gruppo(std::initializer_list<int> valori) {
  TNumeri13 g;
  int p = 1;
  for (int v : valori) g[p++] = static_cast<uint8_t>(v);
  return g;
}
}  // namespace

TEST(FaiFuoriNovanta, ReducesOnlyTheFirstTenPlacesOnce) {
  // Places 1 to 10 lose 90 once when above 90: 91 becomes 1, 180 becomes 90, 100 becomes 10 and
  // 170 becomes 80. 0 and 90 stay as they are. Places 11 to 13 (150, 91, 180) are not touched.
  TNumeri13 g = Gruppo({0, 90, 91, 180, 1, 100, 150, 0, 0, 170, 150, 91, 180});
  FaiFuoriNovanta(g);
  EXPECT_EQ(g, Gruppo({0, 90, 1, 90, 1, 10, 60, 0, 0, 80, 150, 91, 180}));
}

TEST(VerificaDuplicati, OnlyNonZeroValuesRepeat) {
  struct TCaso {
    TNumeri13 Gruppo;
    bool Ripete;
  };
  // Zeros never count as repeats. Any non-zero value found twice among all 13 places does, even
  // one above 90 such as 200.
  const TCaso casi[] = {
      {Gruppo({5, 0, 0, 7, 0}), false},
      {Gruppo({5, 0, 9, 5, 0}), true},
      {Gruppo({}), false},
      {Gruppo({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13}), false},
      {Gruppo({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 1}), true},   // first and last place
      {Gruppo({0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 200, 200}), true},  // unreduced values too
      {Gruppo({130, 40, 0, 0}), false},
  };
  for (const TCaso& c : casi) EXPECT_EQ(VerificaDuplicati(c.Gruppo), c.Ripete);
}

TEST(OrdinaPerScambio, SortsTheFirstNPlacesAscending) {
  // Only places 1 to 5 are sorted. The 1 and the 7 further on stay where they are.
  TNumeri13 g = Gruppo({0, 44, 12, 44, 3, 99, 1, 0, 0, 0, 0, 0, 7});
  OrdinaPerScambio(5, g);
  EXPECT_EQ(g, Gruppo({0, 3, 12, 44, 44, 99, 1, 0, 0, 0, 0, 0, 7}));

  // n can be at most 13, the number of places.
  EXPECT_THROW(OrdinaPerScambio(14, g), std::out_of_range);

  TNumeri13 uno = Gruppo({9, 1});
  OrdinaPerScambio(1, uno);
  EXPECT_EQ(uno, Gruppo({9, 1}));

  TNumeri13 tutti = Gruppo({13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 255});
  OrdinaPerScambio(13, tutti);
  EXPECT_EQ(tutti, Gruppo({2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 255}));
}

TEST(OrdinaPerScambio, AgreesWithAStableSortOnEveryShortGroup) {
  // Every group of five values from {0, 1, 2, 3}: equal values must keep their order,
  // which for bytes shows only as the right result, so compare with a plain insertion.
  for (int codice = 0; codice < 1024; ++codice) {
    TNumeri13 g;
    for (int p = 1; p <= 5; ++p) g[p] = static_cast<uint8_t>((codice >> (2 * (p - 1))) & 3);
    TNumeri13 atteso = g;
    for (int i = 2; i <= 5; ++i)
      for (int k = i; k > 1 && atteso[k - 1] > atteso[k]; --k) std::swap(atteso[k - 1], atteso[k]);
    OrdinaPerScambio(5, g);
    EXPECT_EQ(g, atteso) << codice;
  }
}

TEST(SommaNumeriAccoppiati, ReplacesTheGroupWithItsUnreducedPairSums) {
  TNumeri13 g = Gruppo({10, 20, 30, 85, 77, 1, 2, 3, 4, 5, 6, 7, 8});
  // Pairs are taken in order (1,2), (1,3), (1,4), (2,3), (2,4), (3,4). That gives 30, 40, 95, 50,
  // 105, 115, not reduced by 90. The rest of the group ends as in a default group.
  SommaNumeriAccoppiati(4, g);
  EXPECT_EQ(g, Gruppo({30, 40, 95, 50, 105, 115}));

  TNumeri13 cinque = Gruppo({1, 2, 3, 4, 90, 9, 9});
  SommaNumeriAccoppiati(5, cinque);
  EXPECT_EQ(cinque, Gruppo({3, 4, 5, 91, 5, 6, 92, 7, 93, 94}));

  // Six numbers make 6·5/2 = 15 sums, more than the 13 places.
  EXPECT_THROW(SommaNumeriAccoppiati(6, cinque), std::out_of_range);  // 15 sums do not fit

  TNumeri13 grandi = Gruppo({180, 75, 0, 0});
  // 180 + 75 = 255 still fits in a byte.
  SommaNumeriAccoppiati(2, grandi);
  EXPECT_EQ(grandi, Gruppo({255}));
}
