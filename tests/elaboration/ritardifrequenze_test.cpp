// Delays, frequencies and pairs: a small archive worked out by hand, and the real one
// against a plain walk back from the chosen draw.
#include "elaboration/ritardifrequenze.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "archive/archivio.h"
#include "istantaneaprova.h"
#include "supporto.h"

namespace {

// Six draws. Every wheel holds 1 2 3 4 5 except:
//   Milano     10 20 30 40 50 | 10 21 31 41 51 | 11 20 32 42 52 | 12 22 33 43 53 | 10 20 34 44 54 | 13 23 35 45 55
//   Napoli     10 20 30 40 50 | (none)         | 10 21 31 41 51 | (none)         | 11 22 32 42 52 | 12 23 33 43 90
//   Nazionale  (none) in the first four draws, then 1 2 3 4 5 twice.
const TIstantaneaArchivio& Piccolo() {
  static const TIstantaneaArchivio istantanea = [] {
    const std::array<std::array<int, 5>, 6> milano = {{{10, 20, 30, 40, 50},
                                                        {10, 21, 31, 41, 51},
                                                        {11, 20, 32, 42, 52},
                                                        {12, 22, 33, 43, 53},
                                                        {10, 20, 34, 44, 54},
                                                        {13, 23, 35, 45, 55}}};
    const std::array<std::array<int, 5>, 6> napoli = {{{10, 20, 30, 40, 50},
                                                        {0, 0, 0, 0, 0},
                                                        {10, 21, 31, 41, 51},
                                                        {0, 0, 0, 0, 0},
                                                        {11, 22, 32, 42, 52},
                                                        {12, 23, 33, 43, 90}}};
    const int giorni[6] = {4, 7, 9, 11, 14, 16};
    std::vector<TEstrazione> estrazioni;
    for (int i = 0; i < 6; ++i) {
      TEstrazione e = Estrazione(2020, 1, giorni[i], i + 1);
      for (int p = 1; p <= 5; ++p) {
        e.Numero(MI, p) = static_cast<int16_t>(milano[i][p - 1]);
        e.Numero(NA, p) = static_cast<int16_t>(napoli[i][p - 1]);
        if (i < 4) e.Numero(NZ, p) = 0;
      }
      estrazioni.push_back(e);
    }
    TArchivio archivio;
    archivio.Apri(CreaArchivio(estrazioni), PasswordArchivio());
    return TIstantaneaArchivio(archivio);
  }();
  return istantanea;
}

TData Gennaio(int giorno) { return CodificaData(2020, 1, giorno); }

TEST(RitardiFrequenze, FiguresOfTheHandMadeArchive) {
  const TRitardiFrequenze t = CalcolaRitardiFrequenze(Piccolo(), 5, 0, true);
  EXPECT_EQ(t.Data, Gennaio(16));
  EXPECT_EQ(t.Ruote[MI].Estrazioni, 6);
  EXPECT_EQ(t.Ruote[NA].Estrazioni, 4);  // the two draws without Napoli do not count
  EXPECT_EQ(t.Ruote[NZ].Estrazioni, 2);

  struct TCaso {
    const char* Nome;
    const TRitardoFrequenza& Dati;
    int Ritardo, Massimo, Frequenza;
    TData Ultima;
  };
  const auto& mi = t.Ruote[MI];
  const auto& na = t.Ruote[NA];
  const TCaso casi[] = {
      // Out in draws 1, 2 and 5 of six: one draw late, longest gap 2 (draws 3 and 4).
      {"Milano 10", mi.Numeri[9], 1, 2, 3, Gennaio(14)},
      // Out only in the last draw: the run before it is its longest.
      {"Milano 13", mi.Numeri[12], 0, 5, 1, Gennaio(16)},
      // Never out: late by all the wheel's draws.
      {"Milano 90", mi.Numeri[89], 6, 6, 0, 0},
      {"Milano 20", mi.Numeri[19], 1, 1, 3, Gennaio(14)},
      // Napoli's draws are 1, 3, 5 and 6: the 10 came out in its 1st and 2nd.
      {"Napoli 10", na.Numeri[9], 2, 2, 2, Gennaio(9)},
      {"Napoli 90", na.Numeri[89], 0, 3, 1, Gennaio(16)},
      // Pairs: 10-20 together in draws 1 and 5 only.
      {"Milano 10-20", mi.Ambi[IndiceAmbo(10, 20)], 1, 3, 2, Gennaio(14)},
      {"Milano 10-21", mi.Ambi[IndiceAmbo(10, 21)], 4, 4, 1, Gennaio(7)},
      {"Milano 10-11", mi.Ambi[IndiceAmbo(10, 11)], 6, 6, 0, 0},
      {"Napoli 43-90", na.Ambi[IndiceAmbo(43, 90)], 0, 3, 1, Gennaio(16)},
      {"Bari 1-5", t.Ruote[BA].Ambi[IndiceAmbo(1, 5)], 0, 0, 6, Gennaio(16)},
      {"Nazionale 1", t.Ruote[NZ].Numeri[0], 0, 0, 2, Gennaio(16)},
  };
  for (const TCaso& c : casi) {
    EXPECT_EQ(c.Dati.Ritardo, c.Ritardo) << c.Nome;
    EXPECT_EQ(c.Dati.RitardoMassimo, c.Massimo) << c.Nome;
    EXPECT_EQ(c.Dati.Frequenza, c.Frequenza) << c.Nome;
    EXPECT_EQ(c.Dati.Ultima, c.Ultima) << c.Nome;
  }
}

TEST(RitardiFrequenze, AnEarlierDrawAndAStartingDate) {
  // The last draw on or before the 12th is the fourth; nothing before the first draw.
  EXPECT_EQ(EstrazioneAlPiuTardi(Piccolo(), Gennaio(12)), 3);
  EXPECT_EQ(EstrazioneAlPiuTardi(Piccolo(), Gennaio(11)), 3);
  EXPECT_EQ(EstrazioneAlPiuTardi(Piccolo(), Gennaio(3)), -1);
  EXPECT_EQ(EstrazioneAlPiuTardi(Piccolo(), CodificaData(2030, 1, 1)), 5);

  const TRitardiFrequenze t = CalcolaRitardiFrequenze(Piccolo(), 3, Gennaio(8), true);
  const auto& mi = t.Ruote[MI];
  // The delays still count every draw up to the fourth; the frequencies only the 9th and 11th.
  EXPECT_EQ(mi.Estrazioni, 4);
  EXPECT_EQ(mi.EstrazioniDal, 2);
  EXPECT_EQ(mi.Numeri[9].Ritardo, 2);
  EXPECT_EQ(mi.Numeri[9].Frequenza, 0);
  EXPECT_EQ(mi.Numeri[19].Frequenza, 1);
  EXPECT_EQ(mi.Numeri[12].Ritardo, 4);  // the 13 comes out only later
  EXPECT_EQ(t.Ruote[NA].Estrazioni, 2);
  EXPECT_EQ(t.Ruote[NA].EstrazioniDal, 1);
  // The Nazionale has no draw yet: it is not in a table of every wheel.
  EXPECT_EQ(t.Ruote[NZ].Estrazioni, 0);
  std::vector<int> tutte(kNumeroRuote);
  for (int r = 0; r < kNumeroRuote; ++r) tutte[r] = r;
  EXPECT_EQ(RuoteConEstrazioni(t, tutte).size(), 10u);

  const auto celle = CelleRiga(t, {MI, 10, 0, &mi.Numeri[9]}, TScrittura::Csv);
  EXPECT_EQ(celle, (std::vector<std::string>{"Milano", "10", "2", "2", "0", "07/01/2020", "0.11",
                                             "0.892"}));
  const auto celleAmbo = CelleRiga(t, {MI, 10, 20, &mi.Ambi[IndiceAmbo(10, 20)]}, TScrittura::Italiana);
  EXPECT_EQ(celleAmbo, (std::vector<std::string>{"Milano", "10-20", "3", "3", "0", "04/01/2020",
                                                 "0,9925"}));
}

TEST(RitardiFrequenze, PairsOfEachWheelLongestFirstThenByNumbers) {
  const TRitardiFrequenze t = CalcolaRitardiFrequenze(Piccolo(), 5, 0, true);
  for (int a = 1; a <= kNumeriLotto; ++a)
    for (int b = a + 1; b <= kNumeriLotto; ++b) ASSERT_EQ(AmboDaIndice(IndiceAmbo(a, b)), std::make_pair(a, b));

  const auto righe = RigheAmbi(t, {NA, MI});
  ASSERT_EQ(righe.size(), 2u * kAmbiRuota);
  EXPECT_EQ(righe.front().Ruota, NA);
  EXPECT_EQ(righe[kAmbiRuota].Ruota, MI);
  for (size_t i = 1; i < righe.size(); ++i) {
    if (righe[i].Ruota != righe[i - 1].Ruota) continue;
    const auto& x = righe[i - 1];
    const auto& y = righe[i];
    ASSERT_TRUE(x.Dati->Ritardo > y.Dati->Ritardo ||
                (x.Dati->Ritardo == y.Dati->Ritardo && std::make_pair(x.Primo, x.Secondo) <
                                                           std::make_pair(y.Primo, y.Secondo)))
        << i;
  }
  // The first three of Milano among its pairs never out (6 draws), then its latest pairs.
  const auto primi = RigheAmbi(t, {MI}, 3);
  ASSERT_EQ(primi.size(), 3u);
  EXPECT_EQ(TestoElemento(primi[0]) + " " + TestoElemento(primi[2]), "1-2 1-4");
  // The first N of each wheel, wheel after wheel: Napoli's four draws, then Milano's six.
  const auto dueRuote = RigheAmbi(t, {NA, MI}, 3);
  ASSERT_EQ(dueRuote.size(), 6u);
  EXPECT_EQ(dueRuote[2].Ruota, NA);
  EXPECT_EQ(dueRuote[2].Dati->Ritardo, 4);
  EXPECT_EQ(dueRuote[3].Ruota, MI);
  EXPECT_EQ(dueRuote[3].Dati->Ritardo, 6);
  const auto ultimo = RigheAmbi(t, {MI}).back();
  EXPECT_EQ(TestoElemento(ultimo), "45-55");  // out in the last draw, the highest pair
}

TEST(RitardiFrequenze, ProbabilitiesForAFileAndForAPlayer) {
  // Four significant digits; a file may take an exponent, a player is shown plain decimals.
  struct TCaso {
    double P;
    const char* Csv;
    const char* Italiana;
  } const casi[] = {
      {1.0, "1", "1"},
      {0.892, "0.892", "0,892"},
      {0.0001686, "0.0001686", "0,0001686"},
      {2.2318e-06, "2.232e-06", "0,000002232"},
      {9.99996e-05, "0.0001", "0,0001"},  // rounding carries into a new digit
  };
  for (const TCaso& c : casi) {
    EXPECT_EQ(TestoProbabilita(c.P, TScrittura::Csv), c.Csv) << c.P;
    EXPECT_EQ(TestoProbabilita(c.P, TScrittura::Italiana), c.Italiana) << c.P;
  }
}

TEST(RitardiFrequenze, WhatChanceLeavesBesideWhatIs) {
  const TRitardiFrequenze t = CalcolaRitardiFrequenze(Piccolo(), 5, 0, false);
  // Milano: 26 numbers came out, the other 64 are six draws late.
  const TRitardoAlCaso milano = RitardoAlCaso(t, {MI}, TElementi::Numeri, 6);
  EXPECT_EQ(milano.Elementi, 90);
  EXPECT_EQ(milano.Osservati, 64);
  EXPECT_NEAR(milano.Attesi, 90 * std::pow(85.0 / 90.0, 6), 1e-9);
  // Napoli and the Nazionale have too few draws to leave anything six late.
  const TRitardoAlCaso tre = RitardoAlCaso(t, {MI, NA, NZ}, TElementi::Numeri, 6);
  EXPECT_EQ(tre.Elementi, 270);
  EXPECT_EQ(tre.Osservati, 64);
  EXPECT_NEAR(tre.Attesi, milano.Attesi, 1e-9);
  EXPECT_NEAR(ProbabilitaRitardo(TElementi::Ambi, 10), std::pow(799.0 / 801.0, 10), 1e-12);
  EXPECT_NEAR(FrequenzaAttesa(TElementi::Numeri, 90), 5.0, 1e-12);
}

TEST(RitardiFrequenze, SentencesSayHowRareAndPromiseNothing) {
  const TRitardiFrequenze t = CalcolaRitardiFrequenze(Piccolo(), 5, 0, true);
  const auto& mi = t.Ruote[MI];
  struct TCaso {
    TRigaRitardo Riga;
    std::string Inizio;
  };
  const TCaso casi[] = {
      {{MI, 13, 0, &mi.Numeri[12]}, "Il 13 è uscito su Milano nell'ultima estrazione della tabella (16/01/2020). In ogni"},
      {{MI, 90, 0, &mi.Numeri[89]}, "Il 90 non è mai uscito su Milano nelle sue 6 estrazioni: per caso capita a 71 numeri su 100."},
      {{MI, 11, 0, &mi.Numeri[10]}, "L'11 manca su Milano da 3 estrazioni (l'ultima volta il 09/01/2020): per caso capita a 84 numeri su 100. Su 90 numeri il caso ne lascia in media 76 in ritardo di almeno 3 estrazioni; in questa tabella ce ne sono 75."},
      {{MI, 10, 21, &mi.Ambi[IndiceAmbo(10, 21)]}, "L'ambo 10-21 manca su Milano da 4 estrazioni"},
  };
  for (const TCaso& c : casi) {
    const std::string frase = FraseRitardo(t, {MI}, c.Riga);
    EXPECT_EQ(frase.substr(0, c.Inizio.size()), c.Inizio);
    for (const char* promessa : {"in arrivo", "matur", "prossima uscita", "deve uscire"})
      EXPECT_EQ(frase.find(promessa), std::string::npos) << frase;
  }
}

// The real archive: the published delay, and every figure against a plain walk back.
TEST(RitardiFrequenze, RealArchiveAgreesWithAWalkBack) {
  const TIstantaneaArchivio& reale = IstantaneaStorico();
  const int d = EstrazioneAlPiuTardi(reale, CodificaData(2022, 12, 10));
  ASSERT_GE(d, 0);
  ASSERT_EQ(reale.Data(d), CodificaData(2022, 12, 10));
  const TData dal = CodificaData(2000, 1, 1);
  const TRitardiFrequenze t = CalcolaRitardiFrequenze(reale, d, dal, true);
  EXPECT_EQ(t.Ruote[MI].Numeri[58].Ritardo, 154);
  const std::string frase = FraseRitardo(t, {MI}, {MI, 59, 0, &t.Ruote[MI].Numeri[58]});
  EXPECT_NE(frase.find("Il 59 manca su Milano da 154 estrazioni"), std::string::npos) << frase;
  EXPECT_NE(frase.find("un numero su 6.700 circa"), std::string::npos) << frase;

  for (int ruota : {MI, NZ, CA}) {
    // Walk back from the chosen draw over the draws that hold the wheel.
    std::vector<const uint8_t*> estrazioni;
    std::vector<TData> date;
    for (int i = d; i >= 0; --i) {
      const uint8_t* n = reale.Numeri(i, ruota);
      if (std::count(n, n + 5, 0) == 0) {
        estrazioni.push_back(n);
        date.push_back(reale.Data(i));
      }
    }
    ASSERT_EQ(static_cast<int>(estrazioni.size()), t.Ruote[ruota].Estrazioni);
    auto verifica = [&](auto contiene, const TRitardoFrequenza& e, const std::string& nome) {
      int ritardo = -1, massimo = 0, corsa = 0, frequenza = 0;
      TData ultima = 0;
      for (size_t k = 0; k < estrazioni.size(); ++k) {
        if (contiene(estrazioni[k])) {
          if (ritardo < 0) {
            ritardo = static_cast<int>(k);
            ultima = date[k];
          }
          if (date[k] >= dal) ++frequenza;
          massimo = std::max(massimo, corsa);
          corsa = 0;
        } else {
          ++corsa;
        }
      }
      massimo = std::max(massimo, corsa);
      if (ritardo < 0) ritardo = static_cast<int>(estrazioni.size());
      ASSERT_EQ(e.Ritardo, ritardo) << nome;
      ASSERT_EQ(e.RitardoMassimo, massimo) << nome;
      ASSERT_EQ(e.Frequenza, frequenza) << nome;
      ASSERT_EQ(e.Ultima, ultima) << nome;
    };
    for (int n = 1; n <= kNumeriLotto; ++n)
      verifica([n](const uint8_t* e) { return std::count(e, e + 5, n) > 0; },
               t.Ruote[ruota].Numeri[n - 1], std::string(NomiRuote[ruota]) + " " + std::to_string(n));
    for (int i = 0; i < kAmbiRuota; i += 7) {
      const auto [a, b] = AmboDaIndice(i);
      verifica([a, b](const uint8_t* e) { return std::count(e, e + 5, a) && std::count(e, e + 5, b); },
               t.Ruote[ruota].Ambi[i], std::string(NomiRuote[ruota]) + " " + std::to_string(a) + "-" +
                                           std::to_string(b));
    }
  }
}

}  // namespace
