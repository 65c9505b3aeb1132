// The player's plays: the payout rule case by case, a play checked by hand on a small
// archive, the rule a play must keep, and the payout table file.
#include "elaboration/giocate.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <map>

#include "archive/archivio.h"
#include "supporto.h"

namespace {

TIstantaneaArchivio Istantanea(const std::vector<TEstrazione>& estrazioni) {
  TArchivio archivio;
  archivio.Apri(CreaArchivio(estrazioni), PasswordArchivio());
  return TIstantaneaArchivio(archivio);
}

// A draw with 81..85 on every wheel but those given.
TEstrazione Con(std::map<int, std::array<int, 5>> ruote, int giorno = 7) {
  TEstrazione e = Estrazione(2025, 1, giorno, giorno, {81, 82, 83, 84, 85});
  for (const auto& [r, numeri] : ruote)
    for (int p = 0; p < 5; ++p) e.Numero(r, p + 1) = static_cast<int16_t>(numeri[p]);
  return e;
}

TGiocata Giocata(std::vector<uint8_t> numeri, TRuoteGiocata ruote,
                 std::array<int64_t, kNumeroSorti> poste) {
  TGiocata g;
  g.Id = 1;
  g.Numeri = std::move(numeri);
  g.Ruote = ruote;
  g.Poste = poste;
  g.Dal = CodificaData(2025, 1, 1);
  g.Colpi = 1;
  return g;
}

constexpr TRuoteGiocata Bit(int r) { return static_cast<TRuoteGiocata>(1u << r); }

TEST(Giocate, PayoutRuleCaseByCase) {
  struct TCaso {
    const char* Nome;
    std::vector<uint8_t> Numeri;
    TRuoteGiocata Ruote;
    std::array<int64_t, kNumeroSorti> Poste;
    std::map<int, std::array<int, 5>> Estratti;
    std::array<int64_t, kNumeroSorti> Atteso;  // cents won per sorte
  };
  const TCaso casi[] = {
      // 250 x 1 / C(5,2) = 25 euro: the example of the rule.
      {"cinque numeri, ambo, due usciti", {5, 17, 23, 38, 41}, Bit(BA), {0, 100, 0, 0, 0},
       {{BA, {17, 1, 41, 2, 3}}}, {0, 2500, 0, 0, 0}},
      {"un numero, estratto", {7}, Bit(MI), {100, 0, 0, 0, 0}, {{MI, {1, 2, 7, 3, 4}}},
       {1123, 0, 0, 0, 0}},
      // 11.23 x 5/10 = 5.615: half up to the cent.
      {"dieci numeri, cinque usciti, estratto", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, Bit(RM),
       {100, 0, 0, 0, 0}, {{RM, {1, 2, 3, 4, 5}}}, {562, 0, 0, 0, 0}},
      // 250 x 1/45 = 5.555...
      {"dieci numeri, ambo secco", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, Bit(RM), {0, 100, 0, 0, 0},
       {{RM, {1, 2, 30, 40, 50}}}, {0, 556, 0, 0, 0}},
      {"terno su tre numeri", {10, 20, 30}, Bit(FI), {0, 0, 100, 0, 0}, {{FI, {10, 20, 30, 1, 2}}},
       {0, 0, 450000, 0, 0}},
      {"quaterna su quattro numeri", {10, 20, 30, 40}, Bit(GE), {0, 0, 0, 100, 0},
       {{GE, {40, 10, 20, 30, 1}}}, {0, 0, 0, 12000000, 0}},
      {"cinquina su cinque numeri", {10, 20, 30, 40, 50}, Bit(TO), {0, 0, 0, 0, 100},
       {{TO, {50, 40, 30, 20, 10}}}, {0, 0, 0, 0, 600000000}},
      // 6e6 / C(10,5) = 23809.5238...
      {"cinquina su dieci numeri", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, Bit(VE), {0, 0, 0, 0, 100},
       {{VE, {1, 2, 3, 4, 5}}}, {0, 0, 0, 0, 2380952}},
      // Four of six out, 2 euro on the terno: 2 x 4500 x C(4,3)/C(6,3) = 1800; with the
      // ambo 1 x 250 x C(4,2)/C(6,2) = 100 and the estratto 1 x 11.23 x 4/6 = 7.486...
      {"sei numeri, tre sorti", {1, 2, 3, 4, 5, 6}, Bit(NA), {100, 100, 200, 0, 0},
       {{NA, {6, 5, 4, 3, 80}}}, {749, 10000, 180000, 0, 0}},
      // The stake is split between the wheels played.
      {"due ruote, ambo su una", {1, 2}, Bit(BA) | Bit(NA), {0, 100, 0, 0, 0},
       {{BA, {1, 2, 3, 4, 5}}}, {0, 12500, 0, 0, 0}},
      {"due ruote, ambo su entrambe", {1, 2}, Bit(BA) | Bit(NA), {0, 100, 0, 0, 0},
       {{BA, {1, 2, 3, 4, 5}}, {NA, {2, 1, 3, 4, 5}}}, {0, 25000, 0, 0, 0}},
      // "Tutte" is ten wheels: 11.23 / 10 = 1.123; out on the Nazionale it counts nothing.
      {"Tutte, estratto", {1}, kRuoteTutte, {100, 0, 0, 0, 0}, {{PA, {1, 2, 3, 4, 5}}},
       {112, 0, 0, 0, 0}},
      {"Tutte, uscito solo sulla Nazionale", {1}, kRuoteTutte, {100, 0, 0, 0, 0},
       {{NZ, {1, 2, 3, 4, 5}}}, {0, 0, 0, 0, 0}},
      {"Nazionale da sola", {1}, Bit(NZ), {100, 0, 0, 0, 0},
       {{NZ, {1, 2, 3, 4, 5}}, {BA, {1, 2, 3, 4, 5}}}, {1123, 0, 0, 0, 0}},
      // Eleven wheels, out on all of them: 11 x 11.23 / 11.
      {"Tutte e Nazionale", {1}, kRuoteTutte | Bit(NZ), {100, 0, 0, 0, 0},
       {{BA, {1, 2, 3, 4, 5}}, {CA, {1, 2, 3, 4, 5}}, {FI, {1, 2, 3, 4, 5}}, {GE, {1, 2, 3, 4, 5}},
        {MI, {1, 2, 3, 4, 5}}, {NA, {1, 2, 3, 4, 5}}, {PA, {1, 2, 3, 4, 5}}, {RM, {1, 2, 3, 4, 5}},
        {TO, {1, 2, 3, 4, 5}}, {VE, {1, 2, 3, 4, 5}}, {NZ, {1, 2, 3, 4, 5}}},
       {1123, 0, 0, 0, 0}},
      {"nessun numero uscito", {1, 2, 3}, Bit(BA), {100, 100, 100, 0, 0}, {}, {0, 0, 0, 0, 0}},
  };
  // One draw per case, a day apart; each case plays its own day.
  std::vector<TEstrazione> estrazioni;
  for (const TCaso& caso : casi)
    estrazioni.push_back(Con(caso.Estratti, 1 + static_cast<int>(estrazioni.size())));
  const TIstantaneaArchivio archivio = Istantanea(estrazioni);
  int giorno = 0;
  for (const TCaso& caso : casi) {
    SCOPED_TRACE(caso.Nome);
    TGiocata g = Giocata(caso.Numeri, caso.Ruote, caso.Poste);
    g.Dal = CodificaData(2025, 1, ++giorno);
    const TVerificaGiocata v = VerificaGiocata(g, archivio, TQuote{});
    ASSERT_EQ(v.Estrazioni, 1);
    std::array<TImporto, kNumeroSorti> vinto{};
    for (const TVincitaGiocata& w : v.Dettaglio) vinto[w.Sorte - 1] += w.Importo;
    std::array<int64_t, kNumeroSorti> centesimi{};
    for (int s = 0; s < kNumeroSorti; ++s) centesimi[s] = vinto[s].Centesimi();
    EXPECT_EQ(centesimi, caso.Atteso);
  }
}

// Three draws after the play's date, two before; the play runs for four draws on Bari and
// Milano with 1 euro on the estratto and 0.50 on the ambo of 3 numbers.
//   07/01  Bari 5 .. 9                  (before the play)
//   09/01  Bari 10 20 1 2 3             Milano 30 1 2 3 4       -> Bari estratto x2, ambo x1
//   11/01  Bari 1 2 3 4 5               Milano 1 2 3 4 5        -> nothing
//   14/01  Bari 1 2 3 4 5               Milano 1 2 3 4 10       -> Milano estratto x1
// Estratto: 1 x 11.23 / 3 numbers / 2 wheels = 1.87166... per number out.
// Ambo: 0.50 x 250 / C(3,2) / 2 = 20.8333... per pair out.
TEST(Giocate, PlayCheckedByHandOnASmallArchive) {
  std::vector<TEstrazione> estrazioni = {
      Con({{BA, {5, 6, 7, 8, 9}}}, 7), Con({{BA, {10, 20, 1, 2, 3}}, {MI, {30, 1, 2, 3, 4}}}, 9),
      Con({{BA, {1, 2, 3, 4, 5}}, {MI, {1, 2, 3, 4, 5}}}, 11),
      Con({{BA, {1, 2, 3, 4, 5}}, {MI, {1, 2, 3, 4, 10}}}, 14)};
  const TIstantaneaArchivio archivio = Istantanea(estrazioni);
  TGiocata g = Giocata({10, 20, 30}, Bit(BA) | Bit(MI), {100, 50, 0, 0, 0});
  g.Id = 7;
  g.Dal = CodificaData(2025, 1, 8);
  g.Colpi = 4;
  const TVerificaGiocata v = VerificaGiocata(g, archivio, TQuote{});
  EXPECT_EQ(v.Id, 7);
  EXPECT_EQ(v.Prima, 1);
  EXPECT_EQ(v.Estrazioni, 3);
  EXPECT_FALSE(v.Conclusa);
  EXPECT_STREQ(StatoGiocata(v), "in corso");
  EXPECT_EQ(v.Spesa.Centesimi(), 450);
  ASSERT_EQ(v.Vincite, 4);
  struct TAttesa {
    TData Data;
    int Ruota, Sorte, Combinazioni;
    const char* Usciti;
    int64_t Centesimi;
  };
  const TAttesa attese[] = {{CodificaData(2025, 1, 9), BA, 1, 2, "10.20", 374},
                            {CodificaData(2025, 1, 9), BA, 2, 1, "10.20", 2083},
                            {CodificaData(2025, 1, 9), MI, 1, 1, "30", 187},
                            {CodificaData(2025, 1, 14), MI, 1, 1, "10", 187}};
  for (int i = 0; i < 4; ++i) {
    const TVincitaGiocata& w = v.Dettaglio[i];
    EXPECT_EQ(w.Data, attese[i].Data) << i;
    EXPECT_EQ(w.Ruota, attese[i].Ruota) << i;
    EXPECT_EQ(w.Sorte, attese[i].Sorte) << i;
    EXPECT_EQ(w.Combinazioni, attese[i].Combinazioni) << i;
    EXPECT_EQ(TestoUsciti(w), attese[i].Usciti) << i;
    EXPECT_EQ(w.Importo.Centesimi(), attese[i].Centesimi) << i;
  }
  // 4 x 11.23/6 + 0.50 x 250/6 = 7.4866... + 20.8333... = 28.32 exactly: the sum is exact,
  // rounded once (the rounded rows would add up to 28.31).
  EXPECT_EQ(v.Vinto.Centesimi(), 2832);
  // Net of 8 %: 28.32 x 0.92 = 26.0544
  EXPECT_EQ(CentesimiNetti(v.Vinto, TQuote{}), 2605);

  // With its fourth draw in the archive it is over, and a later one is not counted.
  estrazioni.push_back(Con({{BA, {10, 20, 30, 4, 5}}}, 16));
  estrazioni.push_back(Con({{BA, {10, 20, 30, 4, 5}}}, 18));
  const TIstantaneaArchivio cresciuto = Istantanea(estrazioni);
  const TVerificaGiocate tutte = VerificaGiocate({g, g}, cresciuto, TQuote{});
  ASSERT_EQ(tutte.Giocate.size(), 2u);
  EXPECT_TRUE(tutte.Giocate[0].Conclusa);
  EXPECT_EQ(tutte.Giocate[0].Estrazioni, 4);
  // 16/01 adds an estratto (3 combinations) and an ambo (3 combinations) on Bari.
  EXPECT_EQ(tutte.Giocate[0].Vincite, 6);
  EXPECT_EQ(tutte.Estrazioni, 8);
  EXPECT_EQ(tutte.Vincite, 12);
  EXPECT_EQ(tutte.Spesa.Centesimi(), 1200);
  EXPECT_EQ(tutte.Vinto, tutte.Giocate[0].Vinto + tutte.Giocate[1].Vinto);
}

TEST(Giocate, APlayNotStartedYetAndWhatChanceReturns) {
  const TIstantaneaArchivio archivio = Istantanea({Con({}, 7)});
  TGiocata g = Giocata({1, 2, 3}, Bit(BA), {100, 100, 100, 0, 0});
  g.Dal = CodificaData(2030, 1, 1);
  const TVerificaGiocata futura = VerificaGiocata(g, archivio, TQuote{});
  EXPECT_EQ(futura.Prima, 1);
  EXPECT_EQ(futura.Estrazioni, 0);
  EXPECT_FALSE(futura.Conclusa);
  EXPECT_EQ(futura.Spesa.Centesimi(), 0);

  // Per euro and per draw chance returns about 62 cents on an estratto or an ambo and 38
  // on a terno, whatever the numbers and the wheels.
  const std::pair<std::array<int64_t, kNumeroSorti>, int64_t> casi[] = {
      {{100, 0, 0, 0, 0}, 62}, {{0, 100, 0, 0, 0}, 62}, {{0, 0, 100, 0, 0}, 38},
      {{0, 0, 0, 100, 0}, 23}, {{0, 0, 0, 0, 100}, 14}, {{10000, 0, 0, 0, 0}, 6239}};
  for (const auto& [poste, centesimi] : casi) {
    TGiocata h = Giocata({1, 2, 3, 4, 5}, kRuoteTutte, poste);
    EXPECT_EQ(AttesoPerEstrazione(h, TQuote{}).Centesimi(), centesimi) << poste[0];
  }
}

TEST(Giocate, RuleNamesTheFault) {
  const TGiocata buona = Giocata({5, 17, 23}, Bit(BA), {0, 100, 0, 0, 0});
  EXPECT_EQ(ControllaGiocata(buona), "");
  struct TCaso {
    std::function<void(TGiocata&)> Cambia;
    std::string Messaggio;
  };
  const TCaso casi[] = {
      {[](TGiocata& g) { g.Numeri = {5, 17, 5}; }, "Il numero 5 è indicato più di una volta."},
      {[](TGiocata& g) { g.Numeri = {5, 91}; }, "Il numero 91 non è un numero del Lotto (da 1 a 90)."},
      {[](TGiocata& g) { g.Numeri = {}; }, "Una giocata ha da 1 a 10 numeri: ne sono indicati 0."},
      {[](TGiocata& g) { g.Numeri = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}; },
       "Una giocata ha da 1 a 10 numeri: ne sono indicati 11."},
      {[](TGiocata& g) { g.Numeri = {5, 17}, g.Poste[2] = 100; },
       "Il terno vuole almeno 3 numeri giocati: ce ne sono 2."},
      {[](TGiocata& g) { g.Numeri = {5}; }, "L'ambo vuole almeno 2 numeri giocati: ce n'è 1."},
      {[](TGiocata& g) { g.Poste[1] = -100; }, "La posta sull'ambo deve essere maggiore di zero."},
      {[](TGiocata& g) { g.Poste[1] = 0; },
       "Nessuna posta: indicare l'importo di almeno una sorte (estratto, ambo, terno, quaterna, "
       "cinquina)."},
      {[](TGiocata& g) { g.Ruote = 0; }, "Manca la ruota: indicarne almeno una, oppure Tutte."},
      {[](TGiocata& g) { g.Colpi = 0; }, "I colpi vanno da 1 a 200: ne sono indicati 0."},
      {[](TGiocata& g) { g.Colpi = 201; }, "I colpi vanno da 1 a 200: ne sono indicati 201."},
      {[](TGiocata& g) { g.Nome = "a\nb"; },
       "Il nome della giocata non può contenere a capo o caratteri di controllo."},
  };
  for (const TCaso& caso : casi) {
    TGiocata g = buona;
    caso.Cambia(g);
    EXPECT_EQ(ControllaGiocata(g), caso.Messaggio);
  }
  // Three numbers are enough for the terno.
  TGiocata terno = buona;
  terno.Poste[2] = 100;
  EXPECT_EQ(ControllaGiocata(terno), "");
}

TEST(Giocate, TextsAPlayerTypes) {
  int64_t c = 0;
  for (const auto& [testo, centesimi] :
       std::vector<std::pair<std::string, int64_t>>{{"1", 100}, {"0.50", 50}, {"0,50", 50},
                                                     {" 2.5 ", 250}, {"10000", 1000000}}) {
    EXPECT_EQ(LeggiPosta(testo, 2, c), "") << testo;
    EXPECT_EQ(c, centesimi) << testo;
  }
  EXPECT_EQ(LeggiPosta("0", 2, c), "La posta sull'ambo deve essere maggiore di zero: \"0\".");
  EXPECT_EQ(LeggiPosta("0,00", 3, c), "La posta sul terno deve essere maggiore di zero: \"0,00\".");
  EXPECT_EQ(LeggiPosta("-1", 1, c), "La posta sull'estratto deve essere maggiore di zero: \"-1\".");
  EXPECT_EQ(LeggiPosta("1.505", 4, c),
            "La posta sulla quaterna non è un importo in euro (per esempio 1, 0.50 o 0,50): "
            "\"1.505\".");
  EXPECT_EQ(LeggiPosta("10000.01", 5, c),
            "La posta sulla cinquina supera il massimo di 10000.00 euro: \"10000.01\".");

  std::vector<uint8_t> numeri;
  EXPECT_EQ(LeggiNumeri("5 17,23", numeri), "");
  EXPECT_EQ(numeri, (std::vector<uint8_t>{5, 17, 23}));
  EXPECT_EQ(LeggiNumeri("5 17 5", numeri), "Il numero 5 è indicato più di una volta.");
  EXPECT_EQ(LeggiNumeri("5 0", numeri), "Il numero \"0\" non è un numero del Lotto (da 1 a 90).");
  EXPECT_EQ(LeggiNumeri("5 x", numeri), "Il numero \"x\" non è un numero del Lotto (da 1 a 90).");

  TRuoteGiocata ruote = 0;
  EXPECT_EQ(LeggiRuote({"Tutte"}, ruote), "");
  EXPECT_EQ(ruote, kRuoteTutte);
  EXPECT_EQ(TestoRuote(ruote), "Tutte");
  EXPECT_EQ(LeggiRuote({"Nazionale", "Bari"}, ruote), "");
  EXPECT_EQ(TestoRuote(ruote), "Bari Nazionale");
  EXPECT_EQ(LeggiRuote({"Tutte", "Nazionale"}, ruote), "");
  EXPECT_EQ(TestoRuote(ruote), "Tutte Nazionale");
  EXPECT_EQ(LeggiRuote({"Pisa"}, ruote),
            "Ruota sconosciuta: \"Pisa\" (ammesse: Bari, Cagliari, Firenze, Genova, Milano, "
            "Napoli, Palermo, Roma, Torino, Venezia, Nazionale, Tutte).");
  EXPECT_EQ(LeggiRuote({"Bari", "Bari"}, ruote), "La ruota Bari è indicata più di una volta.");
  EXPECT_EQ(LeggiRuote({"Tutte", "Roma"}, ruote),
            "La ruota Roma è indicata più di una volta (Tutte la comprende già).");
}

TEST(Giocate, PayoutTableFile) {
  // The shipped file holds the official table.
  const TQuote spedite =
      LeggiQuoteDaFile(std::string(QUINTARIA_SORGENTI) + "/app/cartella/" + kFileQuote);
  EXPECT_EQ(spedite.Moltiplicatori, TQuote{}.Moltiplicatori);
  EXPECT_EQ(spedite.RitenutaCentesimi, 800);

  const std::string cartella = NuovaCartellaTemporanea();
  const std::string file = cartella + "/" + kFileQuote;
  const std::string quote = "[quote]\nestratto=11,23\nAmbo=250\nTerno=4500\nQuaterna=120000\n";
  std::ofstream(file) << quote << "Cinquina=6000000\n";
  // Names without regard to case, a comma for the decimals, the withholding by default.
  const TQuote letto = LeggiQuote(cartella);
  EXPECT_EQ(letto.Moltiplicatori, TQuote{}.Moltiplicatori);
  EXPECT_EQ(letto.RitenutaCentesimi, 800);

  const std::pair<std::string, std::string> guasti[] = {
      {quote, "manca la quota della cinquina (chiave Cinquina nella sezione [Quote])."},
      {quote + "Cinquina=sei\n", "la quota della cinquina \"sei\" non è un numero maggiore di zero "
                                 "con al massimo due decimali."},
      {quote + "Cinquina=0\n", "la quota della cinquina \"0\" non è un numero maggiore di zero "
                               "con al massimo due decimali."},
      {quote + "Cinquina=6000000\n[Ritenuta]\nPercentuale=101\n",
       "la ritenuta \"101\" non è una percentuale da 0 a 100 con al massimo due decimali."},
  };
  for (const auto& [testo, messaggio] : guasti) {
    std::ofstream(file) << testo;
    try {
      LeggiQuote(cartella);
      ADD_FAILURE() << testo;
    } catch (const TErroreQuote& e) {
      EXPECT_EQ(std::string(e.what()), "Il file " + file + " non è valido: " + messaggio);
    }
  }
  EXPECT_THROW(LeggiQuoteDaFile(cartella + "/nessuno.ini"), TErroreQuote);
}

}  // namespace
