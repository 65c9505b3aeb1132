/*
 * Checks the shared helpers: left and right substrings counted in characters, rounding to a number
 * of decimals, deleting files, mapping a measured CPU speed to a nominal figure, and reading that
 * speed. Each helper is tested on its edge values: lengths of zero or below, empty text, exact
 * zero results, decimals that overflow, a missing file, a folder, and speeds outside any range.
 */
#include "engine/comuni.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <stdexcept>
#include <string>

#include "supporto.h"

// ParteDestra counts UTF-8 characters, not bytes. A count of zero or below gives "", and a count
// past the length gives the whole text.
TEST(ParteDestra, LastCharactersOfTheText) {
  struct TCaso {
    const char* Testo;
    int N;
    const char* Atteso;
  };
  const TCaso casi[] = {
      {"12 - 05/01/2008", 10, "05/01/2008"},
      {"131 - 17/08/2026", 10, "17/08/2026"},
      {"abc", 10, "abc"},
      {"abc", 3, "abc"},
      {"1.2.3.", 1, "."},
      {"abc", 0, ""},
      {"abc", -2, ""},
      {"", 4, ""},
      {"città", 2, "tà"},  // characters, not bytes
      {"€ 5 €", 1, "€"},
  };
  for (const TCaso& c : casi)
    EXPECT_EQ(ParteDestra(c.Testo, c.N), c.Atteso) << c.Testo << " " << c.N;
}

TEST(ParteSinistra, FirstCharactersOfTheText) {
  struct TCaso {
    const char* Testo;
    int N;
    const char* Atteso;
  };
  const TCaso casi[] = {
      {"1.2.3.", 5, "1.2.3"}, {"Bari", 10, "Bari"}, {"Bari", 4, "Bari"}, {"Bari", 0, ""},
      {"Bari", -1, ""},       {"", 3, ""},          {"è bello", 1, "è"}, {"perché no", 6, "perché"},
  };
  for (const TCaso& c : casi)
    EXPECT_EQ(ParteSinistra(c.Testo, c.N), c.Atteso) << c.Testo << " " << c.N;
}

// Halves round away from zero: 2.5 becomes 3 and -2.5 becomes -3. Results that round to zero, such
// as -0.4, must be +0 and not -0, as the signbit check requires.
TEST(Arrotonda, HalfAwayFromZeroAndExactZero) {
  struct TCaso {
    uint16_t Decimali;
    double Valore, Atteso;
  };
  const TCaso casi[] = {
      {0, 2.5, 3},           {0, -2.5, -3},  {0, 2.4999, 2},    {2, 0.000000001, 0},  {0, -0.4, 0},
      {3, -1.23456, -1.235}, {1, 0.25, 0.3}, {0, 2993.4, 2993}, {9, 1.0000000004, 1}, {2, 1e-9, 0},
  };
  for (const TCaso& c : casi) {
    const double r = Arrotonda(c.Decimali, c.Valore);
    EXPECT_DOUBLE_EQ(r, c.Atteso) << c.Decimali << " " << c.Valore;
    if (c.Atteso == 0) {
      EXPECT_FALSE(std::signbit(r)) << "zero must be exactly +0";
    }
  }
  // Nine decimals still work. Ten or more throw overflow_error, up to the type's maximum of 65535.
  EXPECT_THROW(Arrotonda(10, 1.5), std::overflow_error);
  EXPECT_THROW(Arrotonda(65535, 1.5), std::overflow_error);
}

// After the delete on the folder fails, stat confirms the folder still exists.
TEST(CancellaFile, DeletesFilesOnly) {
  const std::string cartella = NuovaCartellaTemporanea();
  const std::string file = cartella + "/TMP123";
  std::ofstream(file) << "x";
  EXPECT_TRUE(CancellaFile(file));
  EXPECT_FALSE(CancellaFile(file));      // already gone
  EXPECT_FALSE(CancellaFile(cartella));  // a folder is not a file
  struct stat info;
  EXPECT_EQ(stat(cartella.c_str(), &info), 0);
}

// A measured value inside a range shows that range's nominal speed: both 70 and 80 show 75, and 81
// shows 90. Values in no range are returned unchanged, as for 69, 471 to 474, 621 and above, and
// 0.
TEST(VelocitaNominale, NominalSpeedOfEachRangeElseTheMeasure) {
  struct TCaso {
    double Misurata, Mostrata;
  };
  const TCaso casi[] = {
      {69, 69},   {70, 75},   {80, 75},     {81, 90},   {110, 100}, {111, 133}, {154, 150},
      {155, 166}, {190, 180}, {210, 200},   {243, 233}, {244, 266}, {310, 300}, {343, 333},
      {370, 350}, {420, 400}, {470, 450},   {471, 471}, {474, 474}, {475, 500}, {570, 550},
      {620, 600}, {621, 621}, {2993, 2993}, {0, 0},
  };
  for (const TCaso& c : casi) EXPECT_EQ(VelocitaNominale(c.Misurata), c.Mostrata) << c.Misurata;
}

// The result is always a whole number of MHz. Only on x86 must it also exceed 100.
TEST(GetCpuSpeed, AWholeNumberOfMegahertz) {
  const double mhz = GetCpuSpeed();
#if defined(__x86_64__) || defined(__i386__)
  EXPECT_GT(mhz, 100);
#endif
  EXPECT_EQ(mhz, std::round(mhz));
}
