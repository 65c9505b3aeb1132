/*
 * Reads the payout table from an INI file and checks plays against an archive snapshot, keeping
 * every amount as an exact __int128 count of parts of a cent. LeggiQuote finds the file and
 * LeggiQuoteDaFile validates it into a TQuote, which ImportoVincita and AttesoPerEstrazione then
 * use. VerificaGiocata walks the draws a play covers, matches its numbers on each wheel played and
 * prices every sorte won; VerificaGiocate sums those results over a list. Only Centesimi and
 * CentesimiNetti round to cents.
 */
#include "elaboration/giocate.h"

#include <algorithm>
#include <map>
#include <utility>

#include "archive/ini.h"
#include "archive/messaggi.h"
#include "archive/percorsi.h"

namespace {

constexpr int64_t kCombinazioni90Di5 = 43'949'268;  // C(90,5)
// The quotas of the table are in hundredths of a euro per euro.
constexpr int64_t kCentesimiPerEuro = 100;
// Far above the official cinquina (6 million): keeps every sum far from overflow.
constexpr int64_t kMassimoMoltiplicatore = 1'000'000'000;  // 10 million, in hundredths

// These asserts make the quota divisions in ImportoVincita and AttesoPerEstrazione leave no
// remainder; without the factors they check, those quotas would truncate and amounts would stop
// being exact.
static_assert(kDenominatoreImporti % (kCentesimiPerEuro * 2520 * 27720) == 0,
              "C(n,s) for n <= 10 and 1..11 wheels divide the denominator");
static_assert(kDenominatoreImporti % (kCentesimiPerEuro * kCombinazioni90Di5) == 0,
              "the chance of a sorte divides the denominator");

// Builds C(n,k) one factor at a time, so after step i c equals C(n-k+i, i) and each division is
// exact: C(5,2) goes 4, then 4*5/2 = 10. An out-of-range k gives 0.
constexpr int Combinazioni(int n, int k) {
  if (k < 0 || k > n) return 0;
  int64_t c = 1;
  for (int i = 1; i <= k; ++i) c = c * (n - k + i) / i;
  return static_cast<int>(c);
}

constexpr std::array<const char*, kNumeroSorti> kChiavi = {"Estratto", "Ambo", "Terno",
                                                           "Quaterna", "Cinquina"};
constexpr std::array<const char*, kNumeroSorti> kDella = {"dell'estratto", "dell'ambo", "del terno",
                                                          "della quaterna", "della cinquina"};

}  // namespace

// Adding half the denominator before the truncating division rounds half up: 2.5 cents in parts
// becomes 3.
int64_t TImporto::Centesimi() const {
  return static_cast<int64_t>((Parti + kDenominatoreImporti / 2) / kDenominatoreImporti);
}

// RitenutaCentesimi is in hundredths of a percent, so 10000 is the whole, and there is a single
// division at the end. Example: 10000 cents won at 800 (8%) gives 10000 * 9200 / 10000 = 9200
// cents.
int64_t CentesimiNetti(const TImporto& vinto, const TQuote& quote) {
  const __int128 base = static_cast<__int128>(kDenominatoreImporti) * 10000;
  return static_cast<int64_t>((vinto.Parti * (10000 - quote.RitenutaCentesimi) + base / 2) / base);
}

TQuote LeggiQuoteDaFile(const std::string& percorso) {
  const TFileIni ini(percorso);
  if (!ini.Esiste())
    throw TErroreQuote("Manca il file " + std::string(kFileQuote) +
                       " con le quote delle vincite (" + percorso + ").");
  const std::string guasto = "Il file " + percorso + " non è valido: ";
  TQuote quote;
  for (int s = 0; s < kNumeroSorti; ++s) {
    const auto testo = ini.Valore("Quote", kChiavi[s]);
    if (!testo)
      throw TErroreQuote(guasto + "manca la quota " + kDella[s] + " (chiave " + kChiavi[s] +
                         " nella sezione [Quote]).");
    const auto valore = DecimaleInCentesimi(*testo, kMassimoMoltiplicatore);
    // A value DecimaleInCentesimi refuses, or zero, stops the read, so every sorte pays something.
    if (!valore || *valore == 0)
      throw TErroreQuote(guasto + "la quota " + kDella[s] + " " + Citazione(*testo) +
                         " non è un numero maggiore di zero con al massimo due decimali.");
    quote.Moltiplicatori[s] = *valore;
  }
  // Optional: without the key the TQuote default of 800 stays; the limit 10000 caps the
  // withholding at 100%.
  if (const auto testo = ini.Valore("Ritenuta", "Percentuale")) {
    const auto valore = DecimaleInCentesimi(*testo, 10000);
    if (!valore)
      throw TErroreQuote(guasto + "la ritenuta " + Citazione(*testo) +
                         " non è una percentuale da 0 a 100 con al massimo due decimali.");
    quote.RitenutaCentesimi = static_cast<int>(*valore);
  }
  return quote;
}

TQuote LeggiQuote(const std::string& cartella) {
  return LeggiQuoteDaFile(CercaFileApplicazione(cartella, kFileQuote));
}

// The stake is spread over the C(n,s) combinations and the wheels, and k numbers out win C(k,s) of
// them. Example: 100 cents on ambo with 3 numbers, 2 out, one wheel: 100 * 25000 * 1 / (100 * 3) =
// 8333.33 cents, kept exact in parts.
TImporto ImportoVincita(int64_t posta, int sorte, int n, int k, int ruote, const TQuote& quote) {
  // A sorte beyond the numbers played has no combination to win.
  if (sorte < 1 || sorte > kNumeroSorti || sorte > n || n > kMassimoNumeriGiocata || ruote < 1 ||
      ruote > kNumeroRuote)
    return {};
  const int64_t quota =
      kDenominatoreImporti / (kCentesimiPerEuro * Combinazioni(n, sorte) * ruote);
  return {static_cast<__int128>(posta) * quote.Moltiplicatori[sorte - 1] * Combinazioni(k, sorte) *
          quota};
}

// An s-combination is among one wheel's 5 numbers with chance C(90-s,5-s)/C(90,5). The stake's
// split over combinations and wheels cancels, so numbers and wheels drop out. Estratto at 100
// cents gives 1123 * 5/90 = 62.39 cents.
TImporto AttesoPerEstrazione(const TGiocata& giocata, const TQuote& quote) {
  constexpr int64_t quota = kDenominatoreImporti / (kCentesimiPerEuro * kCombinazioni90Di5);
  TImporto atteso;
  for (int s = 1; s <= kNumeroSorti; ++s)
    atteso.Parti += static_cast<__int128>(giocata.Poste[s - 1]) * quote.Moltiplicatori[s - 1] *
                    Combinazioni(90 - s, 5 - s) * quota;
  return atteso;
}

TVerificaGiocata VerificaGiocata(const TGiocata& giocata, const TIstantaneaArchivio& archivio,
                                 const TQuote& quote) {
  TVerificaGiocata v;
  v.Id = giocata.Id;
  // fine is capped by the snapshot's draw count, so a play still running checks only the draws
  // present, and a negative Colpi checks none.
  v.Prima = archivio.IndiceVicino(giocata.Dal);
  const int fine = std::min(archivio.Conteggio(), v.Prima + std::max(giocata.Colpi, 0));
  v.Estrazioni = std::max(0, fine - v.Prima);
  v.Conclusa = v.Estrazioni == giocata.Colpi;
  int64_t perEstrazione = 0;
  for (const int64_t posta : giocata.Poste) perEstrazione += posta;
  v.Spesa = TImporto::DaCentesimi(perEstrazione);
  // Cost and expected return are per draw, so both scale by the draws checked, not by Colpi.
  v.Spesa.Parti *= v.Estrazioni;
  v.Atteso = AttesoPerEstrazione(giocata, quote);
  v.Atteso.Parti *= v.Estrazioni;

  const int n = static_cast<int>(giocata.Numeri.size());
  const int ruote = QuanteRuote(giocata.Ruote);
  if (n == 0 || ruote == 0) return v;
  // The amount of one combination of each sorte: a win is this times C(k, s).
  std::array<TImporto, kNumeroSorti> unita{};
  int sortiGiocate = 0;
  // Pricing one combination (k = s) per sorte makes each win a multiplication by C(k,s).
  // sortiGiocate ends as the highest staked sorte the play's size allows.
  for (int s = 1; s <= kNumeroSorti; ++s)
    if (giocata.Poste[s - 1] > 0 && s <= n) {
      unita[s - 1] = ImportoVincita(giocata.Poste[s - 1], s, n, s, ruote, quote);
      sortiGiocate = s;
    }
  bool giocato[256] = {};
  for (const uint8_t numero : giocata.Numeri) giocato[numero] = true;
  giocato[0] = false;  // an empty field is no number

  // About the wins chance gives: the detail grows once or twice, not at every win.
  v.Dettaglio.reserve(static_cast<size_t>(v.Estrazioni) * ruote * std::min(n, 5) / 9 + 4);
  for (int e = v.Prima; e < fine; ++e)
    for (int r = 0; r < kNumeroRuote; ++r) {
      if (!(giocata.Ruote & (1u << r))) continue;
      const uint8_t* estratti = archivio.Numeri(e, r);
      TVincitaGiocata vincita;
      for (int p = 0; p < 5; ++p)
        if (giocato[estratti[p]]) vincita.Usciti[vincita.QuantiUsciti++] = estratti[p];
      const int k = vincita.QuantiUsciti;
      // Each sorte up to the numbers out is its own win, sharing Usciti. With 3 out and estratto
      // and ambo staked, each wins 3 combinations. The fields are rewritten before each push_back.
      for (int s = 1; s <= std::min(k, sortiGiocate); ++s) {
        if (giocata.Poste[s - 1] <= 0) continue;
        vincita.Estrazione = e;
        vincita.Data = archivio.Data(e);
        vincita.Ruota = static_cast<uint8_t>(r);
        vincita.Sorte = static_cast<uint8_t>(s);
        vincita.Combinazioni = Combinazioni(k, s);
        vincita.Importo = {unita[s - 1].Parti * vincita.Combinazioni};
        v.Vinto += vincita.Importo;
        v.Dettaglio.push_back(vincita);
      }
    }
  v.Vincite = static_cast<int>(v.Dettaglio.size());
  return v;
}

TVerificaGiocate VerificaGiocate(const std::vector<TGiocata>& giocate,
                                 const TIstantaneaArchivio& archivio, const TQuote& quote) {
  TVerificaGiocate tutte;
  tutte.Giocate.reserve(giocate.size());
  for (const TGiocata& g : giocate) {
    TVerificaGiocata v = VerificaGiocata(g, archivio, quote);
    tutte.Estrazioni += v.Estrazioni;
    tutte.Spesa += v.Spesa;
    tutte.Vinto += v.Vinto;
    tutte.Atteso += v.Atteso;
    tutte.Vincite += v.Vincite;
    tutte.Giocate.push_back(std::move(v));
  }
  return tutte;
}

const char* StatoGiocata(const TVerificaGiocata& verifica) {
  return verifica.Conclusa ? "conclusa" : "in corso";
}

std::string TestoUsciti(const TVincitaGiocata& vincita) {
  std::string testo;
  for (int i = 0; i < vincita.QuantiUsciti; ++i)
  {
    if (i) testo += '.';
    testo += std::to_string(vincita.Usciti[i]);
  }
  return testo;
}

std::vector<TSpesaMese> SpesaPerMese(const std::vector<TGiocata>& giocate) {
  // The map keeps (year, month) keys ascending. Each play's whole cost, stake per draw times
  // Colpi, goes to the month of Dal.
  std::map<std::pair<int, int>, int64_t> mesi;
  for (const TGiocata& g : giocate) {
    int64_t perEstrazione = 0;
    for (const int64_t posta : g.Poste) perEstrazione += posta;
    const TGiornoCivile giorno = DecodificaData(g.Dal);
    mesi[{giorno.Anno, giorno.Mese}] += perEstrazione * g.Colpi;
  }
  std::vector<TSpesaMese> spesa;
  for (const auto& [mese, centesimi] : mesi) spesa.push_back({mese.first, mese.second, centesimi});
  return spesa;
}
