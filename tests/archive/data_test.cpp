// Calendar dates as day numbers, and the draw record's field layout.
#include "archive/data.h"

#include <gtest/gtest.h>

#include "archive/estrazione.h"

namespace {

// Day 0 is 30/12/1899, so 1/1/2000 is 36526: two days to reach 1/1/1900, then 36524 for 1900–1999,
// which holds 24 leap years because 1900 is not one. Likewise 7 lands on 06/01/1900.
TEST(Data, NumeriDeiGiorniDallEpocaDelFileEsiti) {
  EXPECT_EQ(CodificaData(1899, 12, 30), 0);
  EXPECT_EQ(CodificaData(2000, 1, 1), 36526);
  EXPECT_EQ(DataInTesto(0), "30/12/1899");
  EXPECT_EQ(DataInTesto(7), "06/01/1900");
  // Every day of two centuries survives the round trip, in order.
  TData attesa = CodificaData(1900, 1, 1);
  // The range crosses 1900 and 2100, which are not leap years, and 2000, which is; attesa moves
  // one day per step, so any skipped or doubled day fails the comparison.
  for (int a = 1900; a <= 2100; ++a)
    for (int m = 1; m <= 12; ++m)
      for (int g = 1; g <= GiorniNelMese(a, m); ++g) {
        ASSERT_EQ(CodificaData(a, m, g), attesa);
        const TGiornoCivile c = DecodificaData(attesa++);
        ASSERT_TRUE(c.Anno == a && c.Mese == m && c.Giorno == g);
      }
}

TEST(Data, GiornoDellaSettimana) {
  // GiornoSettimana counts from Sunday as 0 to Saturday as 6.
  EXPECT_EQ(GiornoSettimana(CodificaData(1939, 1, 7)), 6);   // Saturday
  EXPECT_EQ(GiornoSettimana(CodificaData(1997, 3, 12)), 3);  // Wednesday
  EXPECT_EQ(GiornoSettimana(CodificaData(2008, 1, 1)), 2);   // Tuesday
  EXPECT_EQ(GiornoSettimana(CodificaData(2026, 8, 16)), 0);  // Sunday
}

TEST(Data, TestoGgMmAaaaRigoroso) {
  EXPECT_EQ(TestoInData("29/02/2024"), CodificaData(2024, 2, 29));
  // Each text breaks one rule: a day the calendar lacks, a one-digit day, the wrong separator, a
  // two-digit year, day 0, month 13, empty text, letters, a leading space.
  for (const char* errato : {"29/02/2023", "31/04/2024", "1/01/2024", "01-01-2024", "01/01/24",
                             "00/01/2024", "01/13/2024", "", "aa/bb/cccc", " 01/01/2024"})
    EXPECT_FALSE(TestoInData(errato).has_value()) << errato;
}

TEST(Estrazione, CampiPerOrdinaleENome) {
  EXPECT_EQ(NomeCampo(0), "ESTRAZ");
  EXPECT_EQ(NomeCampo(1), "CONCORSO");
  EXPECT_EQ(NomeCampo(2), "BA1");
  EXPECT_EQ(NomeCampo(36), "PA5");
  EXPECT_EQ(NomeCampo(54), "NZ3");
  EXPECT_EQ(NomeCampo(57), "ID");
  // The name lookup ignores letter case, and a name outside the layout gives -1.
  for (int k = 0; k < kNumeroCampi; ++k) EXPECT_EQ(OrdinaleDaNome(NomeCampo(k)), k);
  EXPECT_EQ(OrdinaleDaNome("concorso"), 1);
  EXPECT_EQ(OrdinaleDaNome("Nz3"), 54);
  EXPECT_EQ(OrdinaleDaNome("NZ6"), -1);
  TEstrazione e;
  e.Numero(NZ, 3) = 44;
  // A value written through Numero is read back through Campo at OrdinaleCampo, the ordinal
  // NomeCampo calls NZ3.
  EXPECT_EQ(e.Campo(OrdinaleCampo(NZ, 3)), 44);
  // The import file's code RN and the field code NZ both give the national wheel; "Tutte" names no
  // single wheel.
  EXPECT_EQ(RuotaDaCodice("RN"), NZ);
  EXPECT_EQ(RuotaDaCodice("NZ"), NZ);
  EXPECT_FALSE(RuotaDaCodice("XX").has_value());
  EXPECT_EQ(RuotaDaNome("Nazionale"), NZ);
  EXPECT_FALSE(RuotaDaNome("Tutte").has_value());
}

}  // namespace
