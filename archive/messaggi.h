// Pieces of the Italian messages every layer shows the user.
//
// A value taken from outside (a field of an imported line, a word of the command line)
// quoted for a message. A bad value can be megabytes long or hold control bytes: the
// message shows only its beginning, printable, and says how long it was.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

inline constexpr size_t kCaratteriCitazione = 40;

// "\"valore\"" when it is short; otherwise its first `massimo` characters, "…" and the
// length: "\"0000…\" (10485760 caratteri)". Control bytes show as '?'; a UTF-8 character
// is never cut in half.
std::string Citazione(std::string_view valore, size_t massimo = kCaratteriCitazione);

// An Italian description of an errno value ("accesso negato", "spazio su disco esaurito").
std::string DescrizioneErrore(int errore);
