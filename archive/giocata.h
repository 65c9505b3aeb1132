// The player's own play ("giocata"): numbers, wheels, stakes per sorte, first draw and
// number of draws, and the one rule every way in applies to it (the command line, the
// window's form, the import of a backup). Amounts are whole cents.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "archive/data.h"
#include "archive/estrazione.h"

// Estratto, ambo, terno, quaterna, cinquina: index s - 1 for the sorte of s numbers.
inline constexpr int kNumeroSorti = 5;
extern const std::array<const char*, kNumeroSorti> NomiSorti;  // "Estratto" .. "Cinquina"

inline constexpr int kMassimoNumeriGiocata = 10;
inline constexpr int kMassimoColpi = 200;
inline constexpr size_t kMassimoCaratteriNome = 100;
// Far beyond any real ticket; it keeps every sum of the check far from overflow.
inline constexpr int64_t kMassimaPostaCentesimi = 1'000'000;  // 10000 euro per sorte

// The wheels as bits (bit r for TRuota r). "Tutte" is the ten regional wheels: the
// Nazionale is not part of it.
using TRuoteGiocata = uint16_t;
inline constexpr TRuoteGiocata kRuoteTutte = 0x3FF;
int QuanteRuote(TRuoteGiocata ruote);
// "Tutte", "Tutte Nazionale", or the names in wheel order separated by a blank.
std::string TestoRuote(TRuoteGiocata ruote);

struct TGiocata {
  int64_t Id = 0;  // the play's number; 0 until stored
  std::string Nome;
  std::vector<uint8_t> Numeri;  // in the order the player gave them
  TRuoteGiocata Ruote = 0;
  std::array<int64_t, kNumeroSorti> Poste{};  // cents on each sorte; 0 = not played
  TData Dal = 0;  // the first draw checked is the first on or after this date
  int Colpi = 0;  // how many draws the play runs for

  friend bool operator==(const TGiocata&, const TGiocata&) = default;
};

// Empty when the play is sound, else one Italian sentence naming the fault.
std::string ControllaGiocata(const TGiocata& g);

// Readers of the texts a player types; each returns an empty string and sets the value,
// or the Italian sentence naming what is wrong.
// Numbers separated by blanks or commas ("5 17 23").
std::string LeggiNumeri(std::string_view testo, std::vector<uint8_t>& numeri);
// Names of wheels as the choosers write them ("Bari" .. "Nazionale") or "Tutte".
std::string LeggiRuote(const std::vector<std::string>& nomi, TRuoteGiocata& ruote);
// A stake in euros: "1", "0.50", "0,50"; zero or less is refused.
std::string LeggiPosta(std::string_view testo, int sorte, int64_t& centesimi);

// A decimal with at most two decimals (point or comma) in hundredths: "11.23" -> 1123.
// Nothing for anything else, a sign included, or for more than `massimo` hundredths.
std::optional<int64_t> DecimaleInCentesimi(std::string_view testo, int64_t massimo);
// Cents as euros with two decimals and a point: 150 -> "1.50".
std::string EuroInTesto(int64_t centesimi);

// Backup of the plays as comma-separated text, one line per play after the title line
// kTitoliCsvGiocate; stakes in euros, an empty cell for a sorte not played.
inline constexpr const char* kTitoliCsvGiocate =
    "Giocata,Nome,Numeri,Ruote,Dal,Colpi,Estratto,Ambo,Terno,Quaterna,Cinquina";
std::string GiocateInCsv(const std::vector<TGiocata>& giocate);
// The plays of such a text, every line checked by the rule above; the first fault found
// throws TErroreGiocata naming its line. Plays keep their numbers. righe, when given,
// receives the line of each play.
std::vector<TGiocata> GiocateDaCsv(std::string_view testo, std::vector<int>* righe = nullptr);

class TErroreGiocata : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};
