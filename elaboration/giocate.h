// The check of the player's plays against the archive: for every draw a play runs on, the
// numbers out on each wheel played, the sorti won with their combinations and the amounts
// by the official table, with what the play cost and what chance returns on average.
//
// Amounts stay exact: each is a whole count of 1/kDenominatoreImporti of a cent, a
// denominator every amount of the rule divides (multipliers in hundredths, C(n,s) for up
// to ten numbers, one to eleven wheels, C(90,5) for chance), so sums never round. Only the
// display rounds, half up to the cent.
#pragma once

#include <array>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "archive/giocata.h"
#include "elaboration/istantanea.h"

// 2^8 3^4 5^4 7^2 11 29 43 89: lcm(100 * 2520 * 27720, 100 * C(90,5)).
inline constexpr int64_t kDenominatoreImporti = 775'265'087'520'000;

struct TImporto {
  __int128 Parti = 0;  // of 1/kDenominatoreImporti cent; never negative

  static TImporto DaCentesimi(int64_t centesimi) {
    return {static_cast<__int128>(centesimi) * kDenominatoreImporti};
  }
  // Rounded half up to the cent.
  int64_t Centesimi() const;
  TImporto& operator+=(const TImporto& altro) {
    Parti += altro.Parti;
    return *this;
  }
  friend TImporto operator+(TImporto a, const TImporto& b) { return a += b; }
  friend bool operator==(const TImporto&, const TImporto&) = default;
};

// The payout table and the withholding, from "Quote.ini".
inline constexpr const char* kFileQuote = "Quote.ini";
struct TQuote {
  // Euros won per euro on one combination, in hundredths: estratto 11.23 -> 1123.
  std::array<int64_t, kNumeroSorti> Moltiplicatori = {1123, 25000, 450000, 12000000, 600000000};
  int RitenutaCentesimi = 800;  // the withholding on a win, in hundredths of a percent
};

class TErroreQuote : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// [Quote] Estratto, Ambo, Terno, Quaterna, Cinquina (all required, > 0, at most two
// decimals) and [Ritenuta] Percentuale (0..100, 8 when missing). A missing or broken file
// throws TErroreQuote naming the file and the fault.
TQuote LeggiQuoteDaFile(const std::string& percorso);
// "Quote.ini" of the application folder, else the one shipped with the program.
TQuote LeggiQuote(const std::string& cartella);

// The win after the withholding, in cents (rounded half up once, on the whole).
int64_t CentesimiNetti(const TImporto& vinto, const TQuote& quote);

// One winning (draw, wheel, sorte).
struct TVincitaGiocata {
  int Estrazione = 0;  // index in the snapshot
  TData Data = 0;
  uint8_t Ruota = 0;
  uint8_t Sorte = 1;  // 1 estratto .. 5 cinquina
  uint8_t QuantiUsciti = 0;
  std::array<uint8_t, 5> Usciti{};  // the play's numbers out on the wheel, in drawing order
  int Combinazioni = 0;             // C(QuantiUsciti, Sorte)
  TImporto Importo;
};

struct TVerificaGiocata {
  int64_t Id = 0;
  int Prima = 0;       // index of its first draw in the snapshot (Conteggio() when none yet)
  int Estrazioni = 0;  // draws checked so far: at most its colpi
  bool Conclusa = false;  // all its colpi drawn
  TImporto Spesa, Vinto, Atteso;
  int Vincite = 0;  // winning (draw, wheel, sorte) triples
  std::vector<TVincitaGiocata> Dettaglio;  // in draw, wheel, sorte order
};

struct TVerificaGiocate {
  std::vector<TVerificaGiocata> Giocate;  // in the order of the plays given
  int Estrazioni = 0;
  TImporto Spesa, Vinto, Atteso;
  int Vincite = 0;
};

// The amount of sorte s for k of the n numbers out on one of `ruote` wheels played.
TImporto ImportoVincita(int64_t posta, int sorte, int n, int k, int ruote, const TQuote& quote);
// What chance returns on average for one draw of the play, whatever numbers and wheels.
TImporto AttesoPerEstrazione(const TGiocata& giocata, const TQuote& quote);

TVerificaGiocata VerificaGiocata(const TGiocata& giocata, const TIstantaneaArchivio& archivio,
                                 const TQuote& quote);
TVerificaGiocate VerificaGiocate(const std::vector<TGiocata>& giocate,
                                 const TIstantaneaArchivio& archivio, const TQuote& quote);

// "in corso" or "conclusa".
const char* StatoGiocata(const TVerificaGiocata& verifica);
// The numbers out joined by ".", as the outcome viewer writes them.
std::string TestoUsciti(const TVincitaGiocata& vincita);

// What the plays cost, all their colpi, by the month of their first date: a ticket for
// several draws is paid when it is played. Months in order, only those with plays.
struct TSpesaMese {
  int Anno = 0;
  int Mese = 0;  // 1..12
  int64_t Centesimi = 0;
};
std::vector<TSpesaMese> SpesaPerMese(const std::vector<TGiocata>& giocate);
