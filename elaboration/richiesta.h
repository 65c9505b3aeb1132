// What a run is asked to do, as values: the method, the two wheel choices, the draw, N,
// W, the monthly rule and the kind of wins. Text is read into these once, where it comes
// in (the window's choosers, the command line), and made again only where it is shown.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "archive/data.h"
#include "archive/estrazione.h"
#include "elaboration/selezione.h"
#include "engine/metodi.h"

enum class TVincite { Singole = 0, Multiple = 1 };

// One chooser's choice: a wheel, all of them, or (second chooser only) none.
struct TSceltaRuota {
  enum class TTipo { Ruota, Tutte, Nessuna } Tipo = TTipo::Nessuna;
  TRuota Ruota = BA;  // with TTipo::Ruota; BA otherwise, so equal choices compare equal

  static constexpr TSceltaRuota Una(TRuota ruota) { return {TTipo::Ruota, ruota}; }
  static constexpr TSceltaRuota Tutte() { return {TTipo::Tutte, BA}; }
  static constexpr TSceltaRuota Nessuna() { return {TTipo::Nessuna, BA}; }
  bool EUnaRuota() const { return Tipo == TTipo::Ruota; }
  friend bool operator==(const TSceltaRuota&, const TSceltaRuota&) = default;
};

// A draw by its date and contest. A date typed by the user, which need not be a draw,
// has contest 0 (contests start at 1).
struct TEstrazioneScelta {
  TData Data = 0;
  int Concorso = 0;
  friend bool operator==(const TEstrazioneScelta&, const TEstrazioneScelta&) = default;
};

struct TImpostazioniElaborazione {
  TMetodo Metodo = 1;
  TSceltaRuota Prima = TSceltaRuota::Una(BA);
  TSceltaRuota Seconda = TSceltaRuota::Nessuna();
  // The run takes the nearest selectable draw at or after this date; with none chosen,
  // the latest selectable draw (the first item of the chooser).
  std::optional<TEstrazioneScelta> Estrazione;
  int Verifica = 30;  // N, 1..3000
  int Gioco = 10;     // W, 1..100
  TSelezione Selezione = TSelezione::QuindiciDelMese;
  TVincite Vincite = TVincite::Singole;
};

// A chooser's text, compared exactly with its items: "Bari" .. "Nazionale", "Tutte", and
// for the second chooser "Nessuna". Nothing for any other text.
std::optional<TSceltaRuota> LeggiSceltaRuota(std::string_view testo, bool seconda);
// The draw chooser's text: an item "131 - 17/08/2026" or a typed date "17/08/2026".
// Blanks around it are ignored and its last ten characters are the date; the contest is
// read only from an item's "N - " before it. Nothing when there is no valid date.
std::optional<TEstrazioneScelta> LeggiEstrazione(std::string_view testo);
// The three choosers' texts into the request, as "Esegui" reads them; an empty draw text
// chooses none. Returns "" when all are valid, else the Italian sentence that refuses
// them, leaving the request as it was.
std::string LeggiScelte(std::string_view prima, std::string_view seconda,
                        std::string_view estrazione, TImpostazioniElaborazione& impostazioni);

// "Bari", "Tutte", "Nessuna": a choice as its chooser shows it.
std::string TestoScelta(const TSceltaRuota& scelta);
// The chooser item of a draw: "131 - 17/08/2026"; a typed date alone without a contest.
std::string TestoEstrazione(const TEstrazioneScelta& estrazione);
