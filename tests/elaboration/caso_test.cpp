// The comparison with chance: the simulated archives, the figures per block, their
// independence of threads, cancelling, and the sentence for the player.
#include <dirent.h>

#include <algorithm>
#include <numeric>
#include <set>

#include <gtest/gtest.h>

#include "elaboration/cartellatemporanea.h"
#include "elaboration/caso.h"
#include "elaboration/elaborazione.h"
#include "elaboration/fileesiti.h"
#include "elaboration/istantanea.h"
#include "sha256.h"
#include "istantaneaprova.h"
#include "supporto.h"

namespace {

// The results of LeggiSceltaRuota are dereferenced without a check, so callers must pass wheel
// names it accepts. The draw is always "131 - 17/08/2026".
TImpostazioniElaborazione Impostazioni(TMetodo metodo, const std::string& prima = "Bari",
                                       const std::string& seconda = "Nessuna") {
  TImpostazioniElaborazione imp;
  imp.Metodo = metodo;
  imp.Prima = *LeggiSceltaRuota(prima, false);
  imp.Seconda = *LeggiSceltaRuota(seconda, true);
  imp.Estrazione = LeggiEstrazione("131 - 17/08/2026");
  return imp;
}

// A run as "Esegui" makes it, its records thrown away.
TRisultatoElaborazione Corsa(const TIstantaneaArchivio& archivio,
                             const TImpostazioniElaborazione& imp) {
  TElaborazione elaborazione;
  // The run's records go to a TFileEsiti opened on /dev/null, so repeated runs leave no outcome
  // file behind.
  TFileEsiti scarto;
  scarto.ApriDestinazione("/dev/null");
  return elaborazione.Esegui(archivio, imp, {}, nullptr, &scarto);
}

// Lavoratori stays 0 unless a test asks for a thread count; the thread tests pass 1 or 2 and
// expect the same figures from both.
TImpostazioniCaso Caso(int k, uint64_t seme, int lavoratori = 0) {
  TImpostazioniCaso c;
  c.Simulazioni = k;
  c.Seme = seme;
  c.Lavoratori = lavoratori;
  return c;
}

// Names starting with '.' are skipped, and the list is sorted so two listings compare equal
// whatever order readdir gives. A folder that cannot be opened yields an empty list.
std::vector<std::string> FileIn(const std::string& cartella) {
  std::vector<std::string> nomi;
  if (DIR* d = ::opendir(cartella.c_str())) {
    while (const dirent* v = ::readdir(d))
      if (v->d_name[0] != '.') nomi.emplace_back(v->d_name);
    ::closedir(d);
  }
  std::sort(nomi.begin(), nomi.end());
  return nomi;
}

TEST(ArchivioCasuale, TieneDateConcorsiERuoteVuoteEDaCinqueNumeriDiversi) {
  const TIstantaneaArchivio& reale = IstantaneaStorico();
  std::array<bool, kNumeroRuote> tutte{};
  tutte.fill(true);
  // Seed 7 and archive index 0 over every wheel; the random archive must keep each real draw's
  // date and number, and the count of draws per monthly selection.
  const TIstantaneaArchivio a = ArchivioCasuale(reale, 7, 0, tutte);
  ASSERT_EQ(a.Conteggio(), reale.Conteggio());
  EXPECT_EQ(a.Selezionabili(TSelezione::QuindiciDelMese), reale.Selezionabili(TSelezione::QuindiciDelMese));
  EXPECT_EQ(a.Selezionabili(TSelezione::UltimaDelMese), reale.Selezionabili(TSelezione::UltimaDelMese));
  int vuote = 0, diverse = 0;
  std::array<int, 91> conteggi{};
  for (int i = 0; i < reale.Conteggio(); ++i) {
    ASSERT_EQ(a.Data(i), reale.Data(i));
    ASSERT_EQ(a.Concorso(i), reale.Concorso(i));
    for (int r = 0; r < kNumeroRuote; ++r) {
      const uint8_t* vero = reale.Numeri(i, r);
      const uint8_t* finto = a.Numeri(i, r);
      if (std::all_of(vero, vero + 5, [](uint8_t n) { return n == 0; })) {
        ++vuote;
        ASSERT_TRUE(std::all_of(finto, finto + 5, [](uint8_t n) { return n == 0; }));
        continue;
      }
      const std::set<uint8_t> numeri(finto, finto + 5);
      ASSERT_EQ(numeri.size(), 5u);
      ASSERT_GE(*numeri.begin(), 1);
      ASSERT_LE(*numeri.rbegin(), 90);
      for (uint8_t n : numeri) ++conteggi[n];
      // diverse counts the wheels whose five random numbers differ from the real ones at any
      // position, order included.
      diverse += !std::equal(vero, vero + 5, finto);
    }
  }
  EXPECT_GT(vuote, 1000);  // the Nazionale before 2005
  EXPECT_GT(diverse, 70000);
  // Uniform over 1..90: each number about 1/18 of the wheels, none far off.
  const int totale = std::accumulate(conteggi.begin(), conteggi.end(), 0);
  // Each number must land within 5 % of totale/90, where totale is every number counted across all
  // non-empty random wheels.
  for (int n = 1; n <= 90; ++n) {
    EXPECT_NEAR(conteggi[n], totale / 90.0, totale / 90.0 * 0.05) << n;
  }
}

TEST(ArchivioCasuale, OgniRuotaHaIlSuoGeneratore) {
  const TIstantaneaArchivio& reale = IstantaneaStorico();
  std::array<bool, kNumeroRuote> tutte{}, roma{};
  tutte.fill(true);
  roma[RM] = true;
  // A wheel's random numbers depend on the seed, the archive index and the wheel itself, not on
  // which other wheels are drawn: Roma alone or among all gives the same groups. Changing the
  // index (5 to 6) or the seed (3 to 4) changes every non-empty Roma group.
  const TIstantaneaArchivio a = ArchivioCasuale(reale, 3, 5, tutte);
  const TIstantaneaArchivio b = ArchivioCasuale(reale, 3, 5, roma);
  const TIstantaneaArchivio altroArchivio = ArchivioCasuale(reale, 3, 6, roma);
  const TIstantaneaArchivio altroSeme = ArchivioCasuale(reale, 4, 5, roma);
  int uguali = 0, ugualiAltro = 0, ugualiSeme = 0;
  for (int i = 0; i < reale.Conteggio(); ++i) {
    // Roma drawn alone or with the others: the same numbers. Bari not drawn: the real ones.
    ASSERT_TRUE(std::equal(a.Numeri(i, RM), a.Numeri(i, RM) + 5, b.Numeri(i, RM)));
    ASSERT_TRUE(std::equal(reale.Numeri(i, BA), reale.Numeri(i, BA) + 5, b.Numeri(i, BA)));
    // Draws where either wheel is empty are skipped, because two empty groups would compare equal
    // and count as a match.
    if (!reale.Numeri(i, RM)[0] || !reale.Numeri(i, BA)[0]) continue;  // an empty wheel
    uguali += std::equal(a.Numeri(i, RM), a.Numeri(i, RM) + 5, a.Numeri(i, BA));
    ugualiAltro += std::equal(b.Numeri(i, RM), b.Numeri(i, RM) + 5, altroArchivio.Numeri(i, RM));
    ugualiSeme += std::equal(b.Numeri(i, RM), b.Numeri(i, RM) + 5, altroSeme.Numeri(i, RM));
  }
  EXPECT_EQ(uguali, 0);
  EXPECT_EQ(ugualiAltro, 0);
  EXPECT_EQ(ugualiSeme, 0);
}

// The figure of an archive is the "Freq." the run shows on that archive, and the
// observed one is the run's own.
TEST(ConfrontoCaso, LeFrequenzeSonoQuelleCheLaCorsaMostra) {
  const TIstantaneaArchivio& reale = IstantaneaStorico();
  for (const auto& imp : {Impostazioni(1), Impostazioni(3, "Tutte"), Impostazioni(9, "Roma", "Bari")}) {
    const TRisultatoElaborazione vera = Corsa(reale, imp);
    // Three simulations with seed 11. Each is then rebuilt by running the ordinary elaboration on
    // ArchivioCasuale with the same seed and index s. Its cell 2 ("Freq.") must equal Simulate[s],
    // and an empty cell, meaning no valid forecast, is not compared.
    const TRisultatoCaso caso = ConfrontaColCaso(reale, imp, FrequenzeOsservate(vera.Righe), Caso(3, 11));
    ASSERT_FALSE(caso.Interrotto);
    ASSERT_EQ(caso.Blocchi.size(), vera.Righe.size());
    for (int s = 0; s < 3; ++s) {
      const TRisultatoElaborazione simulata =
          Corsa(ArchivioCasuale(reale, 11, s, RuoteLette(imp)), imp);
      for (size_t b = 0; b < vera.Righe.size(); ++b) {
        const std::string freq = simulata.Righe[b].Celle()[2];
        if (!freq.empty()) {
          EXPECT_EQ(std::to_string(caso.Blocchi[b].Simulate[s]), freq) << b;
        }
      }
    }
    for (size_t b = 0; b < vera.Righe.size(); ++b) {
      const auto& o = caso.Blocchi[b].Osservata;
      // Osservata is empty exactly when the real run's cell 2 is empty; otherwise it holds that
      // same number.
      EXPECT_EQ(o ? std::to_string(*o) : std::string(), vera.Righe[b].Celle()[2]);
    }
  }
}

TEST(ConfrontoCaso, StessoSemeStessiNumeriConQualunqueNumeroDiFili) {
  const TIstantaneaArchivio& reale = IstantaneaStorico();
  const auto imp = Impostazioni(3, "Tutte");
  const auto osservate = FrequenzeOsservate(Corsa(reale, imp).Righe);
  // The same seed with one or two threads must give identical Simulate and P in all 11 blocks.
  // Seed 6 must differ from seed 5 in at least one block.
  const TRisultatoCaso uno = ConfrontaColCaso(reale, imp, osservate, Caso(20, 5, 1));
  const TRisultatoCaso due = ConfrontaColCaso(reale, imp, osservate, Caso(20, 5, 2));
  const TRisultatoCaso altro = ConfrontaColCaso(reale, imp, osservate, Caso(20, 6, 2));
  ASSERT_EQ(uno.Blocchi.size(), 11u);
  bool diverso = false;
  for (size_t b = 0; b < 11; ++b) {
    EXPECT_EQ(uno.Blocchi[b].Simulate, due.Blocchi[b].Simulate);
    EXPECT_EQ(uno.Blocchi[b].P, due.Blocchi[b].P);
    diverso |= uno.Blocchi[b].Simulate != altro.Blocchi[b].Simulate;
    // The figures follow from the simulated values: mean, nearest-rank 95th percentile, p.
    const TConfrontoBlocco& c = uno.Blocchi[b];
    std::vector<int32_t> v = c.Simulate;
    std::sort(v.begin(), v.end());
    EXPECT_DOUBLE_EQ(c.Media, std::accumulate(v.begin(), v.end(), 0.0) / 20);
    // Nearest rank for the 95th percentile of 20 values is ceil(0.95·20) = 19, so index 18 of the
    // sorted list.
    EXPECT_EQ(c.Percentile95, v[18]);
    ASSERT_TRUE(c.Osservata);
    const auto almeno = std::count_if(v.begin(), v.end(), [&](int32_t x) { return x >= *c.Osservata; });
    // p = (1 + the number of simulations at or above the observed value)/(k + 1). For example, 4
    // of 20 at or above gives 5/21 ≈ 0.238.
    EXPECT_DOUBLE_EQ(c.P, (1.0 + almeno) / 21);
  }
  EXPECT_TRUE(diverso);
}

// The archives of a seed are fixed for good: a player who writes down a seed's figures
// gets them again after any change to how the comparison is computed.
TEST(ConfrontoCaso, LeCifreDiUnSemeNonCambiano) {
  const TIstantaneaArchivio& reale = IstantaneaStorico();
  struct TCaso {
    TImpostazioniElaborazione Imp;
    int K;
    uint64_t Seme;
    // Simulate of each block, blocks separated by '|'; the SHA-256 of that text when
    // it is long.
    std::string Attese;
  };
  // Method 10 with every pair of wheels, 60 draws checked and 30 played; its blocks give text long
  // enough to be compared by hash.
  auto grande = [](TVincite vincite) {
    auto imp = Impostazioni(10, "Tutte", "Tutte");
    imp.Verifica = 60;
    imp.Gioco = 30;
    imp.Vincite = vincite;
    return imp;
  };
  auto vinciteMultiple = [](TImpostazioniElaborazione imp) {
    imp.Vincite = TVincite::Multiple;
    return imp;
  };
  const TCaso casi[] = {
      {Impostazioni(1), 6, 7, "18,17,20,19,18,19"},
      {vinciteMultiple(Impostazioni(2, "Roma", "Bari")), 4, 3, "80,81,76,69"},
      {Impostazioni(6, "Tutte"), 3, 12,
       "25,21,19|21,18,21|20,19,22|21,22,19|19,20,21|21,21,19|21,20,22|19,20,23|20,22,19|"
       "19,19,21|22,22,21"},
      {grande(TVincite::Singole), 3, 5,
       "ac870d910caa07125e1ed6ee9bd5cb3879cb41ba3500659844b7c9070950dc38"},
      {grande(TVincite::Multiple), 3, 5,
       "5aa77023f937ee365196b185b1ffee91ea14b31daa009030393c94e06ddac5c7"},
  };
  for (const TCaso& c : casi) {
    const auto osservate = FrequenzeOsservate(Corsa(reale, c.Imp).Righe);
    for (int fili : {1, 2}) {
      const TRisultatoCaso r = ConfrontaColCaso(reale, c.Imp, osservate, Caso(c.K, c.Seme, fili));
      std::string cifre;
      for (const TConfrontoBlocco& b : r.Blocchi) {
        if (!cifre.empty()) cifre += '|';
        for (size_t s = 0; s < b.Simulate.size(); ++s)
          cifre += (s ? "," : "") + std::to_string(b.Simulate[s]);
      }
      // The figures are compared literally when the text has at most 200 characters, otherwise by
      // its SHA-256 hex digest. Both thread counts must give the same expected string.
      EXPECT_EQ(cifre.size() > 200 ? Sha256(cifre) : cifre, c.Attese)
          << "metodo " << int{c.Imp.Metodo} << ", " << fili << " fili";
    }
  }
}

// On an archive that is itself random the record of a run is one more draw of chance:
// its p is spread over 0..1, not gathered near 0.
TEST(ConfrontoCaso, SuEstrazioniCasualiIValoriDiPSonoSparsi) {
  const TIstantaneaArchivio& reale = IstantaneaStorico();
  std::array<bool, kNumeroRuote> tutte{};
  tutte.fill(true);
  // The whole archive is replaced by random numbers, so the "observed" records are themselves
  // chance and their p should behave like any simulated one.
  const TIstantaneaArchivio casuale = ArchivioCasuale(reale, 2024, 0, tutte);
  std::vector<double> p;
  for (TMetodo m : {1, 3, 7}) {
    const auto imp = Impostazioni(m, "Tutte");
    const auto osservate = FrequenzeOsservate(Corsa(casuale, imp).Righe);
    for (const TConfrontoBlocco& b : ConfrontaColCaso(casuale, imp, osservate, Caso(40, 99)).Blocchi)
      if (b.Osservata) p.push_back(b.P);
  }
  // At least 25 blocks with a valid forecast must come from methods 1, 3 and 7. Mean p must lie
  // between 0.25 and 0.8, at most a quarter of the p values may be under 0.05, and at least a
  // fifth must be over 0.5.
  ASSERT_GE(p.size(), 25u);
  const double media = std::accumulate(p.begin(), p.end(), 0.0) / p.size();
  const auto piccoli = std::count_if(p.begin(), p.end(), [](double x) { return x < 0.05; });
  const auto grandi = std::count_if(p.begin(), p.end(), [](double x) { return x > 0.5; });
  EXPECT_GT(media, 0.25);
  EXPECT_LT(media, 0.8);
  EXPECT_LE(piccoli, static_cast<long>(p.size() / 4));
  EXPECT_GE(grandi, static_cast<long>(p.size() / 5));
}

TEST(ConfrontoCaso, InterrottoNonLasciaNullaENonToccaGliEsiti) {
  const TIstantaneaArchivio& reale = IstantaneaStorico();
  const auto imp = Impostazioni(10, "Tutte", "Tutte");
  // A real run with its outcome file in the private folder, as the window makes it.
  TElaborazione vera;
  // Called without a file argument, the run writes its outcome file itself; its hash and the
  // process's temporary folder are recorded, to be checked after the three comparisons.
  const TRisultatoElaborazione r = vera.Esegui(reale, imp, {}, nullptr);
  const std::string impronta = Sha256File(r.NomeFileEsiti);
  const auto prima = FileIn(CartellaTemporaneaProcesso());
  const auto osservate = FrequenzeOsservate(r.Righe);

  std::atomic<bool> interruzione{true};
  // The flag is already set before the call, so the comparison reports Interrotto with no blocks.
  const TRisultatoCaso subito = ConfrontaColCaso(reale, imp, osservate, Caso(50, 1), {}, &interruzione);
  EXPECT_TRUE(subito.Interrotto);
  EXPECT_TRUE(subito.Blocchi.empty());

  interruzione = false;
  int rapporti = 0;
  // The progress callback sets the flag at the first fraction above 0. Every reported fraction
  // must lie in 0..1, at least one report must arrive, and the result must still carry no blocks.
  const TRisultatoCaso durante = ConfrontaColCaso(
      reale, imp, osservate, Caso(50, 1),
      [&](double frazione, int) {
        ++rapporti;
        EXPECT_GE(frazione, 0.0);
        EXPECT_LE(frazione, 1.0);
        if (frazione > 0) interruzione = true;
      },
      &interruzione);
  EXPECT_TRUE(durante.Interrotto);
  EXPECT_TRUE(durante.Blocchi.empty());
  EXPECT_GT(rapporti, 0);

  interruzione = false;
  // With the flag clear and k = 2, the comparison finishes with 55 blocks, one per row of method
  // 10 over all pairs of wheels.
  const TRisultatoCaso intero = ConfrontaColCaso(reale, imp, osservate, Caso(2, 1), {}, &interruzione);
  EXPECT_FALSE(intero.Interrotto);
  EXPECT_EQ(intero.Blocchi.size(), 55u);

  // Neither the interrupted nor the finished comparison may alter the run's outcome file or leave
  // files in the process's temporary folder.
  EXPECT_EQ(Sha256File(r.NomeFileEsiti), impronta);
  EXPECT_EQ(FileIn(CartellaTemporaneaProcesso()), prima);
  EXPECT_EQ(vera.NomeFileEsiti(), r.NomeFileEsiti);
}

TEST(ConfrontoCaso, RichiesteSbagliate) {
  const TIstantaneaArchivio& reale = IstantaneaStorico();
  const auto imp = Impostazioni(1);
  const std::vector<std::optional<int32_t>> una{19};
  // Each call must throw: k = 0 simulations, the same wheel chosen twice, and one observed value
  // given for the eleven blocks of "Tutte".
  EXPECT_THROW(ConfrontaColCaso(reale, imp, una, Caso(0, 1)), TErroreElaborazione);
  EXPECT_THROW(ConfrontaColCaso(reale, Impostazioni(1, "Bari", "Bari"), una, Caso(2, 1)),
               TErroreElaborazione);
  // Rows of another run: eleven blocks against one row.
  EXPECT_THROW(ConfrontaColCaso(reale, Impostazioni(1, "Tutte"), una, Caso(2, 1)),
               TErroreElaborazione);
}

TEST(ConfrontoCaso, FrequenzeOsservateDalleRighe) {
  // A default row, as the comparison reads it, has no Frequenza. Setting NumeroRuote alone leaves
  // it empty, and an explicit 0 stays 0, distinct from "none".
  std::vector<TRigaPrevisione> righe(3);
  righe[0].Frequenza = 19;  // a forecast
  righe[1].NumeroRuote = 1;  // "Nessuna Previsione Valida": no frequency
  righe[2].Frequenza = 0;
  const auto f = FrequenzeOsservate(righe);
  ASSERT_EQ(f.size(), 3u);
  EXPECT_EQ(f[0], 19);
  EXPECT_FALSE(f[1]);
  EXPECT_EQ(f[2], 0);
}

// P is computed as the comparison computes it, and a block with no observed value gets 1.0. For
// example, observed 13 with 41 of 100 at or above gives P = 42/101 ≈ 0.416.
TConfrontoBlocco Blocco(std::optional<int32_t> osservata, double media, int almeno, int k) {
  TConfrontoBlocco b;
  b.Osservata = osservata;
  b.Media = media;
  b.AlmenoOsservata = almeno;
  b.P = osservata ? (1.0 + almeno) / (k + 1) : 1.0;
  return b;
}

// "nel", "del" before a number as it is read aloud: elided before a vowel.
TEST(ConfrontoCaso, PreposizioneDavantiAUnNumero) {
  // The cases elide wherever the number read aloud starts with a vowel: 8, 80–89, 800, 1, 11,
  // 11000. 111, 1000, 10, 18 and 0 keep the plain form.
  const struct {
    long long Numero;
    const char* Nel;
  } casi[] = {
      {83, "nell'83"}, {8, "nell'8"},   {80, "nell'80"},   {89, "nell'89"}, {800, "nell'800"},
      {11, "nell'11"}, {1, "nell'1"},   {11000, "nell'11000"}, {20, "nel 20"}, {18, "nel 18"},
      {100, "nel 100"}, {10, "nel 10"}, {111, "nel 111"},  {1000, "nel 1000"}, {0, "nel 0"},
      {41, "nel 41"},  {3, "nel 3"},
  };
  for (const auto& c : casi) EXPECT_EQ(PreposizioneDavantiA("nel", c.Numero), c.Nel) << c.Numero;
  EXPECT_EQ(PreposizioneDavantiA("del", 11), "dell'11");
  EXPECT_EQ(PreposizioneDavantiA("del", 20), "del 20");
  // In the sentence.
  EXPECT_NE(FraseConfronto(Blocco(13, 12.34, 83, 100), 100).find(" nell'83 % dei casi"),
            std::string::npos);
}

TEST(ConfrontoCaso, FrasePerIlGiocatore) {
  struct TCaso {
    TConfrontoBlocco Blocco;
    int K;
    std::string Frase;
  };
  const std::string raro = ": questo risultato è più raro di quanto dia di solito il caso, ma le "
                           "frequenze passate non dicono nulla delle prossime estrazioni.";
  const std::string moltoRaro =
      ": questo risultato è molto più raro di quanto dia di solito il caso; resta un conto sul "
      "passato, e le frequenze passate non dicono nulla delle prossime estrazioni.";
  // From these cases, p = 42/101 is "non si distingue dal caso", p = 4/101 ≈ 0.040 gives the
  // "raro" ending, and p = 1/201 or 2/301 gives "molto raro". The mean is shown with one decimal
  // and a comma, so 15.96 reads "16,0".
  const TCaso casi[] = {
      {Blocco(13, 12.34, 41, 100), 100,
       "In 100 archivi estratti a caso la migliore previsione ha vinto in media 12,3 volte e 13 "
       "o più volte nel 41 % dei casi: questo risultato non si distingue dal caso."},
      {Blocco(20, 15.96, 3, 100), 100,
       "In 100 archivi estratti a caso la migliore previsione ha vinto in media 16,0 volte e 20 "
       "o più volte nel 3 % dei casi" + raro},
      {Blocco(25, 15.0, 0, 200), 200,
       "In 200 archivi estratti a caso la migliore previsione ha vinto in media 15,0 volte e mai "
       "25 o più volte" + moltoRaro},
      {Blocco(1, 0.4, 1, 300), 300,
       "In 300 archivi estratti a caso la migliore previsione ha vinto in media 0,4 volte e 1 o "
       "più volte in meno dell'1 % dei casi" + moltoRaro},
      {Blocco(std::nullopt, 1.0, 0, 1), 1,
       "In 1 archivio estratto a caso la migliore previsione ha vinto in media 1,0 volte: questa "
       "riga non ha una previsione valida, quindi non c'è una frequenza da confrontare."},
  };
  for (const TCaso& c : casi) {
    const std::string frase = FraseConfronto(c.Blocco, c.K);
    EXPECT_EQ(frase, c.Frase);
    // No sentence for the player may contain the word "vincente".
    EXPECT_EQ(frase.find("vincente"), std::string::npos);
  }
  // The figure of the sentence is the table's.
  for (const TCaso& c : casi) {
    const std::string percento = TestoPercentoCaso(c.Blocco, c.K);
    // The table's percentage must appear in the sentence before " dei casi", except for a zero
    // count, which reads "mai", and "< 1 %", which reads "in meno dell'1 %".
    if (c.Blocco.AlmenoOsservata > 0 && percento != "< 1 %")
      EXPECT_NE(FraseConfronto(c.Blocco, c.K).find(" " + percento + " dei casi"), std::string::npos) << percento;
  }
  EXPECT_EQ(TestoPercentoCaso(Blocco(13, 12.34, 41, 100), 100), "41 %");
  EXPECT_EQ(TestoPercentoCaso(Blocco(1, 0.4, 1, 300), 300), "< 1 %");
  EXPECT_EQ(TestoPercentoCaso(Blocco(25, 15.0, 0, 200), 200), "0 %");
  EXPECT_EQ(TestoPercentoCaso(Blocco(std::nullopt, 1.0, 0, 1), 1), "");
  EXPECT_EQ(FraseMoltiBlocchi(1), "");
  // 55 rows × 0.05 = 2.75, shown as "2,8"; a single row gets no such sentence.
  EXPECT_EQ(FraseMoltiBlocchi(55),
            "Con 55 righe il solo caso dà in media fino a 2,8 righe con p sotto 0,05: fra tante "
            "righe qualche risultato raro è atteso.");
  // TestoMedia rounds to one decimal with the given separator, and TestoP keeps three: 1/101 ≈
  // 0.0099 becomes "0,010".
  EXPECT_EQ(TestoMedia(12.25, '.'), "12.3");
  EXPECT_EQ(TestoP(1.0 / 101, ','), "0,010");
  EXPECT_EQ(TestoP(1.0, '.'), "1.000");
}

}  // namespace
