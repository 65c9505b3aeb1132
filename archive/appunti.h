// Reading a draw out of copied text: the results table of a web page, one line per wheel
// that begins with the wheel's upper-case name and carries its five numbers separated by
// blanks or tabs. Only the numbers come from the text; date and contest come from the calendar.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <istream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "archive/estrazione.h"

inline constexpr const char* kFileIndirizzo = "Indirizzo.ini";
inline constexpr const char* kSezioneIndirizzo = "IndirizzoPagina";
inline constexpr const char* kChiaveIndirizzo = "Indirizzo";

// The results page's address from "Indirizzo.ini" of the folder, else of the one shipped
// with the program, as written there (a comma is part of it); empty when there is no file
// or no key.
std::string LeggiIndirizzo(const std::string& cartella);

// The 55 numbers wheel by wheel in archive order (BA1 .. NZ5); 0 = no number read.
using TNumeriAppunti = std::array<uint8_t, 55>;
// How many numbers each wheel's line held (0..5).
using TLettiAppunti = std::array<uint8_t, 11>;

// A copied text the import refuses; the message (lines separated by "\r") is shown as it
// stands.
class TErroreAppunti : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Lines ended by CR, LF or CR LF; a break at the very end adds no empty line.
std::vector<std::string> DividiRighe(std::string_view testo);

// One line cut into lines at the wheel names: the first ten characters stay as they are;
// from the eleventh on each character is upper-cased (a..z only), and a line break goes
// before every place where a wheel name starts in the text as copied.
std::string TagliaAlleRuote(std::string_view riga);

// The lines of a copied text: split, and cut at the wheel names when there is only one.
std::vector<std::string> RigheAppunti(std::string_view testo);

// Exactly eleven lines, each containing a wheel name (case-sensitive).
bool SelezioneValida(const std::vector<std::string>& righe);
// Why SelezioneValida fails, in one line for the player ("le righe sono 12, ne servono
// 11"); empty when it holds.
std::string MotivoSelezioneNonValida(const std::vector<std::string>& righe);
// The refusal of a selection: kMessaggioSelezioneNonValida, the reason on a line of its
// own, then "Aggiornamento non effettuabile !!".
std::string SelezioneNonValida(const std::string& motivo);

// The numbers of each wheel from the first line that carries its name, separated by
// blanks or tabs. Every piece is a number 1..90, at most five on a line; anything else:
// TErroreAppunti naming the wheel. A wheel named on no line: TErroreAppunti (the text
// would give it another wheel's numbers). Missing and repeated numbers are left to the
// rule below; `letti` gets how many numbers each line held.
TNumeriAppunti LeggiNumeriRuote(const std::vector<std::string>& righe,
                                TLettiAppunti* letti = nullptr);

// "la riga di ROMA ha 4 numeri" for a line short of numbers the draw needs; empty for a
// whole line and for a Nazionale left out whole.
std::string RigaCorta(int ruota, const TLettiAppunti& letti);
// The rule's refusal `difetto` with the short line of the wheel it names on a line of its
// own, when that wheel's line was short.
std::string ConRigaCorta(std::string difetto, const TLettiAppunti& letti);

// The rule of a typed draw (archive/regola.h) on the numbers read: the ten regional
// wheels complete, Nazionale complete or empty. Empty when they make a whole draw, else the
// message naming the wheel, and the short line when that is why (given `letti`). The
// command line refuses such a text; the archive page opens the draw for correction and
// applies the same rule when it is confirmed.
std::string ControllaNumeriAppunti(const TNumeriAppunti& numeri,
                                   const TLettiAppunti* letti = nullptr);

// The stored draw with the same 55 numbers as those read, searched from the newest: the
// same table copied twice. -1 when there is none.
int EstrazioneUguale(const std::vector<TEstrazione>& estrazioni, const TNumeriAppunti& numeri);

// A results table is a few kilobytes; a copied text longer than this is refused whole.
inline constexpr size_t kDimensioneMassimaAppunti = 1 << 20;

// The text with a leading byte-order mark dropped and no-break spaces made plain blanks.
std::string SpaziSemplici(std::string_view testo);

// The whole reading: size, SpaziSemplici, lines, SelezioneValida, LeggiNumeriRuote. TErroreAppunti with
// the message the user sees.
TNumeriAppunti LeggiAppunti(std::string_view testo, TLettiAppunti* letti = nullptr);

// A copied text from a stream (a file, standard input), read up to the limit: a longer
// one is refused as soon as the limit is passed, never held in memory.
std::string LeggiTestoAppunti(std::istream& flusso);

// The first line of the refusal of a selection that is not a results table, and the
// refusal of a text too long to be one.
extern const char* const kMessaggioSelezioneNonValida;
extern const char* const kMessaggioTroppoLungo;
