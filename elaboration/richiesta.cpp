/*
 * Turns the three choosers' texts into a run's request, and a request's choices back into the
 * texts the choosers show. LeggiScelte reads the draw first, then the first and second wheel, and
 * writes into the request only after all three have been read. TestoEstrazione writes a draw in
 * the item form "N - date" that LeggiEstrazione reads back.
 */
#include "elaboration/richiesta.h"

#include <charconv>

namespace {
constexpr std::string_view kTutte = "Tutte";
constexpr std::string_view kNessuna = "Nessuna";
constexpr size_t kLunghezzaData = 10;  // "dd/MM/yyyy"

// Blanks as the chooser trims them: every control character and the space.
std::string_view SenzaSpazi(std::string_view testo) {
  while (!testo.empty() && static_cast<unsigned char>(testo.front()) <= ' ') testo.remove_prefix(1);
  while (!testo.empty() && static_cast<unsigned char>(testo.back()) <= ' ') testo.remove_suffix(1);
  return testo;
}
}  // namespace

std::optional<TSceltaRuota> LeggiSceltaRuota(std::string_view testo, bool seconda) {
  if (testo == kTutte) return TSceltaRuota::Tutte();
  if (seconda && testo == kNessuna) return TSceltaRuota::Nessuna();
  if (const auto ruota = RuotaDaNome(testo)) return TSceltaRuota::Una(*ruota);
  return std::nullopt;
}

std::optional<TEstrazioneScelta> LeggiEstrazione(std::string_view testo) {
  testo = SenzaSpazi(testo);
  // The date is the last ten characters. For "131 - 17/08/2026" (16 characters) it starts at 6. A
  // text of ten characters or fewer goes whole to TestoInData, which decides whether it is a date.
  const size_t inizioData = testo.size() > kLunghezzaData ? testo.size() - kLunghezzaData : 0;
  const auto data = TestoInData(testo.substr(inizioData));
  if (!data) return std::nullopt;
  TEstrazioneScelta scelta;
  scelta.Data = *data;
  // An item of the list: the contest, " - ", the date.
  const std::string_view prima = testo.substr(0, inizioData);
  constexpr std::string_view kTrattino = " - ";
  // A contest is taken only when something stands before a closing " - ". If the digits do not
  // parse in full, or give 0 or less, Concorso stays 0 and the date alone still makes the choice.
  if (prima.size() > kTrattino.size() && prima.ends_with(kTrattino)) {
    const std::string_view cifre = prima.substr(0, prima.size() - kTrattino.size());
    int concorso = 0;
    const auto [fine, errore] = std::from_chars(cifre.data(), cifre.data() + cifre.size(), concorso);
    if (errore == std::errc() && fine == cifre.data() + cifre.size() && concorso > 0)
      scelta.Concorso = concorso;
  }
  return scelta;
}

std::string LeggiScelte(std::string_view prima, std::string_view seconda,
                        std::string_view estrazione, TImpostazioniElaborazione& impostazioni) {
  std::optional<TEstrazioneScelta> data;
  // A text made only of blanks counts as empty too, so it chooses no draw rather than being
  // refused.
  if (!SenzaSpazi(estrazione).empty()) {
    data = LeggiEstrazione(estrazione);
    if (!data)
      return "La data dell'estrazione \"" + std::string(estrazione) +
             "\" non è valida: sceglierla dall'elenco.";
  }
  // The draw is checked before the wheels, so with several bad texts only the draw's sentence is
  // returned.
  const auto primaScelta = LeggiSceltaRuota(prima, false);
  if (!primaScelta)
    return "La ruota \"" + std::string(prima) + "\" non esiste: sceglierla dall'elenco.";
  const auto secondaScelta = LeggiSceltaRuota(seconda, true);
  if (!secondaScelta)
    return "La ruota \"" + std::string(seconda) + "\" non esiste: sceglierla dall'elenco.";
  impostazioni.Prima = *primaScelta;
  impostazioni.Seconda = *secondaScelta;
  impostazioni.Estrazione = data;
  return {};
}

std::string TestoScelta(const TSceltaRuota& scelta) {
  switch (scelta.Tipo) {
    case TSceltaRuota::TTipo::Ruota:
      return NomiRuote[scelta.Ruota];
    case TSceltaRuota::TTipo::Tutte:
      return std::string(kTutte);
    case TSceltaRuota::TTipo::Nessuna:
      break;
  }
  // A kind outside the three also gets "Nessuna".
  return std::string(kNessuna);
}

std::string TestoEstrazione(const TEstrazioneScelta& estrazione) {
  const std::string data = DataInTesto(estrazione.Data);
  return estrazione.Concorso > 0 ? std::to_string(estrazione.Concorso) + " - " + data : data;
}
