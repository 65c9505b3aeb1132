// Calendar dates as whole days since 30/12/1899, the epoch of the outcome file's
// date field, so a draw date converts to that field without arithmetic.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

using TData = int32_t;  // 0 is 30/12/1899, a day like any other

struct TGiornoCivile {
  int Anno = 0;
  int Mese = 0;    // 1..12
  int Giorno = 0;  // 1..31
};

bool AnnoBisestile(int anno);
int GiorniNelMese(int anno, int mese);
bool DataValida(int anno, int mese, int giorno);

// Gregorian calendar; the caller passes a valid date.
TData CodificaData(int anno, int mese, int giorno);
TGiornoCivile DecodificaData(TData data);

// The machine's local date today.
TData DataOdierna();

// 0 = Sunday .. 6 = Saturday.
int GiornoSettimana(TData data);

// "dd/MM/yyyy", the only date text the application reads or writes.
std::string DataInTesto(TData data);
// Strict "dd/MM/yyyy" (two-digit day and month, four-digit year, a real day).
std::optional<TData> TestoInData(std::string_view testo);
