/*
 * Converts between civil dates, day numbers and "dd/MM/yyyy" text. CodificaData and DecodificaData
 * shift Hinnant's Unix-day conversions by kScartoEpoca. The text, weekday and today functions all
 * build on that pair.
 */
#include "archive/data.h"

#include <cstdio>
#include <ctime>

namespace {
// Days from 1970-01-01 to the civil date (H. Hinnant's algorithm).
int64_t GiorniDaEpocaUnix(int64_t a, unsigned m, unsigned g) {
  // Years are counted from March, so January and February belong to the year before and the leap
  // day falls last; for 1970-01-01, a becomes 1969 and the result is 0.
  a -= m <= 2;
  const int64_t era = (a >= 0 ? a : a - 399) / 400;
  const unsigned aoe = static_cast<unsigned>(a - era * 400);
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + g - 1;
  const unsigned doe = aoe * 365 + aoe / 4 - aoe / 100 + doy;
  return era * 146097 + static_cast<int64_t>(doe) - 719468;
}

// 30/12/1899 is 25,569 days before 1970-01-01.
constexpr int64_t kScartoEpoca = 25569;
}  // namespace

bool AnnoBisestile(int anno) {
  return (anno % 4 == 0 && anno % 100 != 0) || anno % 400 == 0;
}

int GiorniNelMese(int anno, int mese) {
  static constexpr int giorni[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // A month outside 1..12 has 0 days, so DataValida fails for it whatever the day.
  if (mese < 1 || mese > 12) return 0;
  return mese == 2 && AnnoBisestile(anno) ? 29 : giorni[mese - 1];
}

bool DataValida(int anno, int mese, int giorno) {
  // Year 0 and years past 9999 are refused along with impossible days.
  return anno >= 1 && anno <= 9999 && giorno >= 1 && giorno <= GiorniNelMese(anno, mese);
}

TData CodificaData(int anno, int mese, int giorno) {
  return static_cast<TData>(GiorniDaEpocaUnix(anno, mese, giorno) + kScartoEpoca);
}

TGiornoCivile DecodificaData(TData data) {
  // This is the inverse of GiorniDaEpocaUnix with the same March-based year: 25569 gives z =
  // 719468 and era 4, and decodes back to 1970, month 1, day 1.
  int64_t z = static_cast<int64_t>(data) - kScartoEpoca + 719468;
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = static_cast<unsigned>(z - era * 146097);
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  const unsigned g = doy - (153 * mp + 2) / 5 + 1;
  const unsigned m = mp < 10 ? mp + 3 : mp - 9;
  const int64_t a = static_cast<int64_t>(yoe) + era * 400 + (m <= 2);
  return {static_cast<int>(a), static_cast<int>(m), static_cast<int>(g)};
}

TData DataOdierna() {
  const std::time_t adesso = std::time(nullptr);
  std::tm locale{};
  localtime_r(&adesso, &locale);
  return CodificaData(locale.tm_year + 1900, locale.tm_mon + 1, locale.tm_mday);
}

// Adding 6 maps day 0 to 6; the outer + 7 and % 7 keep days before 30/12/1899 in 0..6, so -1 gives
// 5, a Friday.
int GiornoSettimana(TData data) {
  // 30/12/1899 was a Saturday.
  return static_cast<int>(((static_cast<int64_t>(data) + 6) % 7 + 7) % 7);
}

std::string DataInTesto(TData data) {
  const TGiornoCivile g = DecodificaData(data);
  // The digit writer below has room for exactly four year digits, so negative years or years past
  // 9999 go through snprintf instead.
  if (g.Anno < 0 || g.Anno > 9999) {
    char testo[32];
    std::snprintf(testo, sizeof testo, "%02d/%02d/%04d", g.Giorno, g.Mese, g.Anno);
    return testo;
  }
  // Written digit by digit: tables of tens of thousands of rows write a date on each.
  std::string testo = "00/00/0000";
  testo[0] = static_cast<char>('0' + g.Giorno / 10);
  testo[1] = static_cast<char>('0' + g.Giorno % 10);
  testo[3] = static_cast<char>('0' + g.Mese / 10);
  testo[4] = static_cast<char>('0' + g.Mese % 10);
  for (int i = 9, a = g.Anno; i >= 6; --i, a /= 10) testo[static_cast<size_t>(i)] = static_cast<char>('0' + a % 10);
  return testo;
}

std::optional<TData> TestoInData(std::string_view testo) {
  // Only the exact ten-character shape passes, so "1/2/2024" or "01-02-2024" is refused before any
  // digit is read.
  if (testo.size() != 10 || testo[2] != '/' || testo[5] != '/') return std::nullopt;
  auto cifre = [&](size_t da, size_t n) -> int {
    int v = 0;
    for (size_t i = da; i < da + n; ++i) {
      if (testo[i] < '0' || testo[i] > '9') return -1;
      v = v * 10 + (testo[i] - '0');
    }
    return v;
  };
  const int g = cifre(0, 2), m = cifre(3, 2), a = cifre(6, 4);
  // A non-digit makes cifre return -1; DataValida then rejects impossible days, for example
  // "29/02/2023".
  if (g < 0 || m < 0 || a < 0 || !DataValida(a, m, g)) return std::nullopt;
  return CodificaData(a, m, g);
}
