/*
 * Checks a draw against the archive's rule and turns the first fault found into one Italian
 * sentence. DifettoRuota inspects a single wheel, and StatoRuota and ControllaRuote are built on
 * it. ControllaEstrazione first bounds the date between PrimaDataAmmessa and UltimaDataAmmessa,
 * then hands the wheels to ControllaRuote. Only the manual provenance also requires every wheel
 * but NZ to be complete.
 */
#include "archive/regola.h"

namespace {

std::string Ruota(int r) { return std::string("Ruota di ") + NomiRuoteMaiuscoli[r] + ": "; }

std::string FuoriIntervallo(int r, int n) {
  return Ruota(r) + "il numero " + std::to_string(n) + " non è compreso tra 1 e 90";
}

// Empty when the wheel is complete or empty, else what is wrong with it. Numbers out of
// range and repeats are named before missing ones: "81 81" is a repeat, whatever follows.
std::string DifettoRuota(const TEstrazione& e, int r) {
  int presenti = 0;
  for (int p = 1; p <= 5; ++p) {
    const int n = e.Numero(r, p);
    // Zero marks a missing number and is skipped. A negative number counts as present and is then
    // reported as out of range.
    if (n == 0) continue;
    ++presenti;
    if (n < 1 || n > 90) return FuoriIntervallo(r, n);
    // Each number is compared only with earlier positions, so a repeat is reported at its second
    // occurrence: in 81 81 the match is found at p=2, q=1.
    for (int q = 1; q < p; ++q)
      if (e.Numero(r, q) == n) return Ruota(r) + "il numero " + std::to_string(n) + " è ripetuto";
  }
  // Worked number: three numbers present gives mancanti 2 and the sentence "mancano 2 numeri dei
  // cinque".
  if (presenti == 0 || presenti == 5) return {};
  const int mancanti = 5 - presenti;
  return Ruota(r) + (mancanti == 1 ? std::string("manca un numero")
                                   : "mancano " + std::to_string(mancanti) + " numeri") +
         " dei cinque";
}

bool Vuota(const TEstrazione& e, int r) {
  for (int p = 1; p <= 5; ++p)
    if (e.Numero(r, p) != 0) return false;
  return true;
}

}  // namespace

TStatoRuota StatoRuota(const TEstrazione& e, int ruota) {
  // A wheel with no fault has either no numbers or all five, so the empty check alone separates
  // the two states.
  if (!DifettoRuota(e, ruota).empty()) return TStatoRuota::NonValida;
  return Vuota(e, ruota) ? TStatoRuota::Vuota : TStatoRuota::Completa;
}

std::string NumeroFuoriIntervallo(int ruota, int numero) {
  if (numero >= 1 && numero <= 90) return {};
  // The closing period matches the sentence ControllaRuote would produce for the same number.
  return FuoriIntervallo(ruota, numero) + ".";
}

TData PrimaDataAmmessa() { return CodificaData(1871, 1, 1); }
TData UltimaDataAmmessa() { return DataOdierna() + 1; }

std::string ControllaRuote(const TEstrazione& e, TProvenienza provenienza) {
  int complete = 0;
  for (int r = 0; r < kNumeroRuote; ++r) {
    // The scan stops at the first faulty wheel, so only that wheel is named.
    if (auto difetto = DifettoRuota(e, r); !difetto.empty()) return difetto + ".";
    const bool vuota = Vuota(e, r);
    complete += !vuota;
    // NZ may stay empty even in a manual draw, and an import may leave any wheel empty.
    if (vuota && provenienza == TProvenienza::Manuale && r != NZ)
      return Ruota(r) + "mancano i cinque numeri.";
  }
  // A draw whose wheels are all empty is refused for either provenance.
  if (complete == 0) return "L'estrazione non ha nessuna ruota completa.";
  return {};
}

std::string ControllaEstrazione(const TEstrazione& e, TProvenienza provenienza) {
  if (e.ESTRAZ < PrimaDataAmmessa())
    return "La data " + DataInTesto(e.ESTRAZ) +
           " è anteriore al 1871, l'anno della prima estrazione del Lotto dell'Italia unita.";
  if (e.ESTRAZ > UltimaDataAmmessa())
    return "La data " + DataInTesto(e.ESTRAZ) +
           " è nel futuro: un'estrazione non può essere ancora avvenuta.";
  return ControllaRuote(e, provenienza);
}
