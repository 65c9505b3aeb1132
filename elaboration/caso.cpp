#include "elaboration/caso.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <exception>
#include <memory>
#include <mutex>
#include <random>
#include <thread>

#include "elaboration/catenaordinata.h"  // LavoratoriMacchina
#include "elaboration/fileesiti.h"

namespace {

constexpr int kSimulazioniMassime = 100000;
constexpr auto kIntervalloAvanzamento = std::chrono::milliseconds(100);

// splitmix64: spreads a seed, an archive number and a wheel over all 64 bits, so that
// neighbouring archives get unrelated generators.
uint64_t Mescola(uint64_t x) {
  x += 0x9E3779B97F4A7C15ull;
  x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
  x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
  return x ^ (x >> 31);
}

// A number 1..90, each with the same chance: values of the generator above the largest
// multiple of 90 it can produce are drawn again (a plain modulo would favour the low ones).
uint8_t NumeroUniforme(std::mt19937_64& generatore) {
  constexpr uint64_t kResto = (UINT64_MAX % 90 + 1) % 90;  // 2^64 mod 90
  constexpr uint64_t kLimite = UINT64_MAX - kResto;        // the values below it, plus it
  for (;;) {
    const uint64_t v = generatore();
    if (v <= kLimite) return static_cast<uint8_t>(v % 90 + 1);
  }
}

// One simulated run on one thread, reporting how far its verification loop has got.
struct TPostoLavoratore {
  std::atomic<int> Massimo{1};
  std::atomic<int> Posizione{0};
  std::atomic<bool> VerificaFinita{false};
  double Frazione() const {
    if (VerificaFinita.load(std::memory_order_relaxed)) return 1.0;
    const int m = std::max(1, Massimo.load(std::memory_order_relaxed));
    return std::clamp(static_cast<double>(Posizione.load(std::memory_order_relaxed)) / m, 0.0, 1.0);
  }
  void Azzera() {
    VerificaFinita = false;
    Posizione = 0;
    Massimo = 1;
  }
};

std::string Decimale(long long unita, int cifre, char separatore) {
  long long scala = 1;
  for (int i = 0; i < cifre; ++i) scala *= 10;
  const bool negativo = unita < 0;
  if (negativo) unita = -unita;
  std::string frazione = std::to_string(unita % scala);
  frazione.insert(0, static_cast<size_t>(cifre) - frazione.size(), '0');
  std::string testo;
  if (negativo) testo += '-';
  testo += std::to_string(unita / scala);
  testo += separatore;
  testo += frazione;
  return testo;
}

}  // namespace

std::vector<std::optional<int32_t>> FrequenzeOsservate(const std::vector<TRigaPrevisione>& righe) {
  std::vector<std::optional<int32_t>> frequenze;
  frequenze.reserve(righe.size());
  for (const TRigaPrevisione& riga : righe) frequenze.push_back(riga.Frequenza);
  return frequenze;
}

std::array<bool, kNumeroRuote> RuoteLette(const TImpostazioniElaborazione& impostazioni) {
  std::array<bool, kNumeroRuote> ruote{};
  if (impostazioni.Prima.Tipo == TSceltaRuota::TTipo::Tutte) {
    ruote.fill(true);
    return ruote;
  }
  for (const TSceltaRuota& scelta : {impostazioni.Prima, impostazioni.Seconda})
    if (scelta.EUnaRuota()) ruote[scelta.Ruota] = true;
  return ruote;
}

namespace {

// Draws the wheels of simulated archive `simulazione` into `simulato`, a copy of `reale`
// that only earlier calls have changed: every field they wrote is written again, and the
// rest is still the real archive's, so a thread keeps one copy for all its archives.
void Estrai(const TIstantaneaArchivio& reale, uint64_t seme, int simulazione,
            const std::array<bool, kNumeroRuote>& ruote, TIstantaneaArchivio& simulato) {
  const uint64_t base = Mescola(Mescola(seme) ^ static_cast<uint64_t>(simulazione));
  for (int r = 0; r < kNumeroRuote; ++r) {
    if (!ruote[r]) continue;
    std::mt19937_64 generatore(Mescola(base ^ static_cast<uint64_t>(r + 1)));
    for (int i = 0; i < reale.Conteggio(); ++i) {
      const uint8_t* veri = reale.Numeri(i, r);
      if (!(veri[0] | veri[1] | veri[2] | veri[3] | veri[4])) continue;  // empty: stays so
      // Five different numbers in the order they are drawn, as the archive keeps them.
      std::array<uint8_t, 5> numeri{};
      for (int p = 0; p < 5;) {
        const uint8_t n = NumeroUniforme(generatore);
        if (std::find(numeri.begin(), numeri.begin() + p, n) == numeri.begin() + p) numeri[p++] = n;
      }
      simulato.ImpostaNumeri(i, r, numeri);
    }
  }
}

}  // namespace

TIstantaneaArchivio ArchivioCasuale(const TIstantaneaArchivio& reale, uint64_t seme,
                                    int simulazione,
                                    const std::array<bool, kNumeroRuote>& ruote) {
  TIstantaneaArchivio simulato = reale;
  Estrai(reale, seme, simulazione, ruote, simulato);
  return simulato;
}

TRisultatoCaso ConfrontaColCaso(const TIstantaneaArchivio& archivio,
                                const TImpostazioniElaborazione& impostazioni,
                                const std::vector<std::optional<int32_t>>& osservate,
                                const TImpostazioniCaso& caso, const TAvanzamentoCaso& avanzamento,
                                const std::atomic<bool>* interruzione) {
  const int k = caso.Simulazioni;
  if (k < 1 || k > kSimulazioniMassime)
    throw TErroreElaborazione("Il numero di archivi casuali deve essere da 1 a " +
                              std::to_string(kSimulazioniMassime) + ".");
  const int lavoratori =
      std::min(k, caso.Lavoratori > 0 ? caso.Lavoratori : LavoratoriMacchina());
  const std::array<bool, kNumeroRuote> ruote = RuoteLette(impostazioni);
  auto richiesta = [interruzione] {
    return interruzione && interruzione->load(std::memory_order_relaxed);
  };

  // Per archive: the best "Freq." of each block.
  std::vector<std::vector<int32_t>> migliori(static_cast<size_t>(k));
  std::vector<TPostoLavoratore> posti(static_cast<size_t>(lavoratori));
  std::atomic<int> prossima{0};
  std::atomic<bool> arresto{false};
  std::mutex guardia;
  std::condition_variable segnale;
  int completate = 0, attivi = lavoratori;
  std::exception_ptr errore;
  std::string rifiuto;

  auto lavora = [&](int l) {
    TPostoLavoratore& posto = posti[static_cast<size_t>(l)];
    TAvanzamento rapporto;
    rapporto.MostraBarra = [&posto](int massimo) {
      if (posto.VerificaFinita) return;
      posto.Massimo = std::max(1, massimo);
      posto.Posizione = 0;
    };
    rapporto.PosizioneBarra = [&posto](int posizione) {
      if (!posto.VerificaFinita) posto.Posizione = posizione;
    };
    // The first hiding of the bar ends the verification loop, the bulk of a run.
    rapporto.NascondiBarra = [&posto] { posto.VerificaFinita = true; };
    try {
      if (caso.AvvioLavoratore) caso.AvvioLavoratore();
      // What does not depend on the numbers is made once per thread: the copy of the
      // archive (its dates, contests and monthly choice stay), the run's engine.
      std::optional<TIstantaneaArchivio> copia;
      TElaborazione motore;
      motore.ImpostaLavoratori(1);  // one archive per thread: the threads never wait
      motore.ImpostaScriviEsiti(false);  // only the counters matter: no record is built
      motore.ImpostaSoloFrequenze(true);  // nor rows: the best "Freq." is the counters' maximum
      for (;;) {
        if (arresto || richiesta()) break;
        const int s = prossima.fetch_add(1);
        if (s >= k) break;
        posto.Azzera();
        if (!copia) copia.emplace(archivio);
        TIstantaneaArchivio& simulato = *copia;
        Estrai(archivio, caso.Seme, s, ruote, simulato);
        const TRisultatoElaborazione r =
            motore.Esegui(simulato, impostazioni, rapporto, interruzione);
        if (r.Esito == TRisultatoElaborazione::TEsitoComando::Rifiutata) {
          std::lock_guard blocco(guardia);
          if (rifiuto.empty()) rifiuto = r.Avviso;
          arresto = true;
          break;
        }
        if (r.Esito == TRisultatoElaborazione::TEsitoComando::Interrotta) break;
        std::vector<int32_t>& migliore = migliori[static_cast<size_t>(s)];
        const auto& frequenze = motore.FrequenzaPrevisioni();
        for (int b = 0; b < r.NumeroBlocchi; ++b)
          migliore.push_back(*std::max_element(frequenze.begin() + b * kPosizioni,
                                               frequenze.begin() + (b + 1) * kPosizioni));
        std::lock_guard blocco(guardia);
        ++completate;
        posto.Azzera();
      }
    } catch (...) {
      std::lock_guard blocco(guardia);
      if (!errore) errore = std::current_exception();
      arresto = true;
    }
    std::lock_guard blocco(guardia);
    --attivi;
    segnale.notify_all();
  };

  {
    std::vector<std::jthread> fili;
    for (int l = 0; l < lavoratori; ++l) fili.emplace_back(lavora, l);
    // The calling thread reports; the threads work.
    double ultima = -1;
    std::unique_lock blocco(guardia);
    while (attivi > 0) {
      segnale.wait_for(blocco, kIntervalloAvanzamento);
      if (!avanzamento) continue;
      double frazione = completate;
      for (const TPostoLavoratore& p : posti) frazione += p.Frazione();
      // A thread between two archives may count one twice for a moment.
      frazione = std::min(frazione / k, static_cast<double>(completate + lavoratori) / k);
      frazione = std::clamp(frazione, std::max(ultima, 0.0), 1.0);
      if (frazione == ultima) continue;
      ultima = frazione;
      const int fatte = completate;
      blocco.unlock();
      avanzamento(frazione, fatte);
      blocco.lock();
    }
  }
  if (errore) std::rethrow_exception(errore);
  if (!rifiuto.empty()) throw TErroreElaborazione(rifiuto);

  TRisultatoCaso risultato;
  risultato.Simulazioni = k;
  risultato.Seme = caso.Seme;
  if (richiesta() || completate < k) {
    risultato.Interrotto = true;
    return risultato;
  }
  if (avanzamento) avanzamento(1.0, k);

  const size_t blocchi = migliori.front().size();
  if (osservate.size() != blocchi)
    throw TErroreElaborazione("Il confronto col caso richiede le righe di un'elaborazione "
                              "completata con le stesse impostazioni.");
  risultato.Blocchi.resize(blocchi);
  for (size_t b = 0; b < blocchi; ++b) {
    TConfrontoBlocco& c = risultato.Blocchi[b];
    c.Osservata = osservate[b];
    c.Simulate.reserve(static_cast<size_t>(k));
    double somma = 0;
    for (const auto& m : migliori) {
      c.Simulate.push_back(m[b]);
      somma += m[b];
      if (c.Osservata && m[b] >= *c.Osservata) ++c.AlmenoOsservata;
    }
    c.Media = somma / k;
    std::vector<int32_t> ordinate = c.Simulate;
    // Nearest rank: the ceil(0.95 K)-th smallest value.
    const size_t rango = static_cast<size_t>((95 * static_cast<long long>(k) + 99) / 100) - 1;
    std::nth_element(ordinate.begin(), ordinate.begin() + static_cast<long>(rango), ordinate.end());
    c.Percentile95 = ordinate[rango];
    c.P = c.Osservata ? (1.0 + c.AlmenoOsservata) / (k + 1.0) : 1.0;
  }
  return risultato;
}

std::array<std::string, 3> CelleCaso(const TConfrontoBlocco& blocco, char separatore) {
  return {TestoMedia(blocco.Media, separatore), std::to_string(blocco.Percentile95),
          blocco.Osservata ? TestoP(blocco.P, separatore) : std::string()};
}

std::string TestoMedia(double media, char separatore) {
  return Decimale(std::llround(media * 10), 1, separatore);
}

std::string TestoP(double p, char separatore) {
  return Decimale(std::llround(p * 1000), 3, separatore);
}

namespace {

// The share in whole percent; 0 when none reached it, and -1 when some did but fewer than
// half a percent (said "meno dell'1 %", never "0 %").
long long PercentoCaso(const TConfrontoBlocco& blocco, int simulazioni) {
  const int c = blocco.AlmenoOsservata;
  if (c == 0 || simulazioni <= 0) return 0;
  const long long percento = std::llround(100.0 * c / simulazioni);
  return percento == 0 ? -1 : percento;
}

}  // namespace

std::string TestoPercentoCaso(const TConfrontoBlocco& blocco, int simulazioni) {
  if (!blocco.Osservata) return {};
  const long long percento = PercentoCaso(blocco, simulazioni);
  return percento < 0 ? "< 1 %" : std::to_string(percento) + " %";
}

std::string PreposizioneDavantiA(const std::string& preposizione, long long numero) {
  const std::string cifre = std::to_string(numero < 0 ? -numero : numero);
  const size_t n = cifre.size();
  // "otto...", "undici", "undicimila", "uno", "un milione": a vowel first.
  const bool vocale = cifre[0] == '8' || (cifre.rfind("11", 0) == 0 && (n - 2) % 3 == 0) ||
                      cifre == "1" || (cifre[0] == '1' && n >= 7 && (n - 1) % 3 == 0);
  std::string testo = preposizione;
  testo += vocale ? "l'" : " ";
  testo += cifre;
  return testo;
}

std::string FraseConfronto(const TConfrontoBlocco& blocco, int simulazioni) {
  const std::string media = TestoMedia(blocco.Media, ',');
  std::string frase = simulazioni == 1 ? "In 1 archivio estratto a caso"
                                       : "In " + std::to_string(simulazioni) +
                                             " archivi estratti a caso";
  frase += " la migliore previsione ha vinto in media " + media + " volte";
  if (!blocco.Osservata)
    return frase + ": questa riga non ha una previsione valida, quindi non c'è una frequenza "
                   "da confrontare.";
  const std::string osservata = std::to_string(*blocco.Osservata);
  const long long percento = PercentoCaso(blocco, simulazioni);
  if (blocco.AlmenoOsservata == 0) {
    frase += " e mai " + osservata + " o più volte";
  } else {
    frase += " e " + osservata + " o più volte ";
    frase += percento < 0 ? "in meno dell'1" : PreposizioneDavantiA("nel", percento);
    frase += " % dei casi";
  }
  if (blocco.P < 0.01)
    return frase + ": questo risultato è molto più raro di quanto dia di solito il caso; "
                   "resta un conto sul passato, e le frequenze passate non dicono nulla "
                   "delle prossime estrazioni.";
  if (blocco.P < 0.05)
    return frase + ": questo risultato è più raro di quanto dia di solito il caso, ma le "
                   "frequenze passate non dicono nulla delle prossime estrazioni.";
  return frase + ": questo risultato non si distingue dal caso.";
}

std::string FraseMoltiBlocchi(int blocchi) {
  if (blocchi <= 1) return {};
  return "Con " + std::to_string(blocchi) + " righe il solo caso dà in media fino a " +
         Decimale(std::llround(blocchi * 0.5), 1, ',') +
         " righe con p sotto 0,05: fra tante righe qualche risultato raro è atteso.";
}
