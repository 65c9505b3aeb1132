#include "archive/regola.h"

namespace {

std::string Ruota(int r) { return std::string("Ruota di ") + NomiRuoteMaiuscoli[r] + ": "; }

// Empty when the wheel is complete or empty, else what is wrong with it.
std::string DifettoRuota(const TEstrazione& e, int r) {
  int presenti = 0;
  for (int p = 1; p <= 5; ++p) presenti += e.Numero(r, p) != 0;
  if (presenti == 0) return {};
  for (int p = 1; p <= 5; ++p) {
    const int n = e.Numero(r, p);
    if (n == 0) continue;
    if (n < 1 || n > 90)
      return Ruota(r) + "il numero " + std::to_string(n) + " non è compreso tra 1 e 90";
    for (int q = 1; q < p; ++q)
      if (e.Numero(r, q) == n) return Ruota(r) + "il numero " + std::to_string(n) + " è ripetuto";
  }
  if (presenti < 5)
    return Ruota(r) + "mancano " + (5 - presenti == 1 ? std::string("un numero")
                                                      : std::to_string(5 - presenti) + " numeri") +
           " dei cinque";
  return {};
}

}  // namespace

TStatoRuota StatoRuota(const TEstrazione& e, int ruota) {
  if (!DifettoRuota(e, ruota).empty()) return TStatoRuota::NonValida;
  return e.Numero(ruota, 1) == 0 ? TStatoRuota::Vuota : TStatoRuota::Completa;
}

TData PrimaDataAmmessa() { return CodificaData(1871, 1, 1); }
TData UltimaDataAmmessa() { return DataOdierna() + 1; }

std::string ControllaEstrazione(const TEstrazione& e, TProvenienza provenienza) {
  if (e.ESTRAZ == 0) return "L'estrazione non ha una data.";
  if (e.ESTRAZ < PrimaDataAmmessa())
    return "La data " + DataInTesto(e.ESTRAZ) + " è anteriore al 1871, prima estrazione del Lotto.";
  if (e.ESTRAZ > UltimaDataAmmessa())
    return "La data " + DataInTesto(e.ESTRAZ) + " è nel futuro.";
  int complete = 0;
  for (int r = 0; r < kNumeroRuote; ++r) {
    if (auto difetto = DifettoRuota(e, r); !difetto.empty()) return difetto + ".";
    const bool vuota = e.Numero(r, 1) == 0;
    complete += !vuota;
    if (vuota && provenienza == TProvenienza::Manuale && r != NZ)
      return Ruota(r) + "mancano i cinque numeri.";
  }
  if (complete == 0) return "L'estrazione non ha nessuna ruota completa.";
  return {};
}
