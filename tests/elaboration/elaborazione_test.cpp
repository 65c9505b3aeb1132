// The run behind "Esegui" on small archives made for each behaviour.
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <dirent.h>
#include <random>
#include <set>

#include <gtest/gtest.h>

#include "elaboration/elaborazione.h"
#include "elaboration/riepilogo.h"
#include "elaboration/ritardi.h"
#include "ingenua.h"
#include "supporto.h"

namespace {

bool Esiste(const std::string& percorso) {
  struct stat s{};
  return ::stat(percorso.c_str(), &s) == 0;
}

long Dimensione(const std::string& percorso) {
  struct stat s{};
  return ::stat(percorso.c_str(), &s) == 0 ? static_cast<long>(s.st_size) : -1;
}

// The settings as "Esegui" reads them from the choosers' texts.
TImpostazioniElaborazione Impostazioni(TMetodo metodo, const char* prima, const char* seconda,
                                       const char* estrazione) {
  TImpostazioniElaborazione i;
  i.Metodo = metodo;
  EXPECT_EQ(LeggiScelte(prima, seconda, estrazione, i), "");
  return i;
}

// The ambate (method 1) of pairing two groups of five: position -> A, 0 when empty.
std::array<int, 100> Ambate(std::array<int, 5> prima, std::array<int, 5> seconda) {
  TNumeri13 a, b;
  for (int p = 1; p <= 5; ++p) {
    a[p] = static_cast<uint8_t>(prima[p - 1]);
    b[p] = static_cast<uint8_t>(seconda[p - 1]);
  }
  TElencoPrevisioni elenco;
  ElaboraPrevisione(1, a, b, elenco);
  std::array<int, 100> ambate{};
  for (int p = 0; p < 100; ++p) ambate[p] = elenco.Vuota(p) ? 0 : elenco.Previsione(p).Byte[0];
  return ambate;
}

// The draws after a monthly draw decide which ambate win and when: the forecasts of
// 15/01/2020 (Bari 1 2 3 4 5 against the draw before, 6 7 8 9 10) hold ambate from 16
// to 28; the 2nd and the 5th following draws carry two of them, the others none.
class VinciteAmbata : public ::testing::Test {
 protected:
  void SetUp() override {
    ambate = Ambate({1, 2, 3, 4, 5}, {6, 7, 8, 9, 10});
    for (int p = 0; p < 100; ++p)
      if (ambate[p] == 20 || ambate[p] == 22) vincenti.push_back(p);
    ASSERT_FALSE(vincenti.empty());
    cartella = CreaArchivio({
        Estrazione(2020, 1, 10, 1, {6, 7, 8, 9, 10}),
        Estrazione(2020, 1, 15, 2, {1, 2, 3, 4, 5}),
        Estrazione(2020, 1, 18, 3, {60, 61, 62, 63, 64}),
        Estrazione(2020, 1, 22, 4, {70, 20, 71, 22, 72}),
        Estrazione(2020, 1, 25, 5, {65, 66, 67, 68, 69}),
        Estrazione(2020, 1, 29, 6, {73, 74, 75, 76, 77}),
        Estrazione(2020, 2, 1, 7, {22, 80, 81, 20, 82}),
        Estrazione(2020, 2, 15, 8, {1, 2, 3, 4, 5}),
    });
    archivio.Apri(cartella, PasswordArchivio());
  }

  std::array<int, 100> ambate{};
  std::vector<int> vincenti;  // positions whose ambata is 20 or 22
  std::string cartella;
  TArchivio archivio;
};

TEST_F(VinciteAmbata, SingoleContaLaPrimaMultipleOgniUscita) {
  struct Caso {
    TVincite vincite;
    int gioco;
    std::vector<int> colpi;  // the draws, after the forecast's, that give records
  };
  const Caso casi[] = {
      {TVincite::Singole, 10, {2}},
      {TVincite::Multiple, 10, {2, 5}},
      {TVincite::Multiple, 4, {2}},  // the 5th draw is outside the play window
      {TVincite::Singole, 1, {}},
  };
  for (const Caso& c : casi) {
    auto imp = Impostazioni(1, "Bari", "Nessuna", "8 - 15/02/2020");
    imp.Vincite = c.vincite;
    imp.Gioco = c.gioco;
    TElaborazione elaborazione(archivio);
    const auto risultato = elaborazione.Esegui(imp, {}, nullptr);
    ASSERT_EQ(risultato.Esito, TRisultatoElaborazione::TEsitoComando::Completata);
    EXPECT_EQ(risultato.Modo, 1);

    std::vector<std::array<uint8_t, kDimensioneEsito>> attesi;
    for (int colpo : c.colpi)
      for (int p : vincenti) {
        TEsito e;
        e.Previsione[0] = static_cast<uint8_t>(ambate[p]);
        e.Ruota = BA;
        e.Blocco = BA;  // a run of one block records the wheel
        e.Posizione = static_cast<uint8_t>(p + 1);
        e.Colpo = static_cast<uint8_t>(colpo);
        e.Sorte = 1;
        e.Vincenti[0] = static_cast<uint8_t>(ambate[p]);
        e.Data = CodificaData(2020, 1, 15);
        e.Concorso = 2;
        uint8_t r[kDimensioneEsito];
        ScriviEsito(e, r);
        attesi.emplace_back();
        std::copy(r, r + kDimensioneEsito, attesi.back().begin());
      }
    EXPECT_EQ(LeggiRecord(risultato.NomeFileEsiti), attesi) << "gioco " << c.gioco;

    const int volte = static_cast<int>(c.colpi.size());
    for (int p = 0; p < 100; ++p) {
      const bool vince = std::count(vincenti.begin(), vincenti.end(), p) > 0;
      EXPECT_EQ(elaborazione.FrequenzaPrevisioni()[p], vince ? volte : 0) << p;
    }
    // Equal counts: the lowest forecast number wins the tie.
    EXPECT_EQ(risultato.MigliorePrevisione, volte ? vincenti.front() + 1 : 0);
    ASSERT_EQ(risultato.Righe.size(), 1u);
    EXPECT_EQ(risultato.Righe[0].Celle()[0], "BA ");
    if (volte)
      EXPECT_EQ(risultato.Righe[0].Celle()[2], std::to_string(volte));
    else
      EXPECT_EQ(risultato.Righe[0].Celle()[1], "Nessuna Previsione Valida");
  }
}

TEST_F(VinciteAmbata, RigaDallEstrazioneSelezionataConIRitardi) {
  // The row's forecast comes from the selected draw (Bari 1 2 3 4 5 against the draw
  // before it, 22 80 81 20 82) at the best forecast number found by the backtest.
  const auto finali = Ambate({1, 2, 3, 4, 5}, {22, 80, 81, 20, 82});
  const int r = vincenti.front() + 1;
  ASSERT_NE(finali[r - 1], 0) << "the chosen position has no forecast in the selected draw";
  const int ambata = finali[r - 1];

  // Distances from 15/02/2020 back: 0 (itself), 1 (01/02), 2 ... 7 (10/01).
  std::vector<int> uscite;
  const int numeri[8][5] = {{6, 7, 8, 9, 10},     {1, 2, 3, 4, 5},   {60, 61, 62, 63, 64},
                            {70, 20, 71, 22, 72}, {65, 66, 67, 68, 69}, {73, 74, 75, 76, 77},
                            {22, 80, 81, 20, 82}, {1, 2, 3, 4, 5}};
  for (int d = 0; d < 8; ++d)
    for (int n : numeri[7 - d])
      if (n == ambata) uscite.push_back(d);
  TStatisticaRitardi attesa;
  for (int d = 0, u = 0; d < 8; ++d) {
    if (u < static_cast<int>(uscite.size()) && uscite[u] == d) {
      attesa.Vincita();
      ++u;
    }
    attesa.Avanza();
  }

  TElaborazione elaborazione(archivio);
  const auto risultato =
      elaborazione.Esegui(Impostazioni(1, "Bari", "Nessuna", "8 - 15/02/2020"), {}, nullptr);
  ASSERT_EQ(risultato.Righe.size(), 1u);
  EXPECT_EQ(risultato.Righe[0].Celle(),
            (std::array<std::string, 5>{"BA ", std::to_string(ambata), "1",
                                        std::to_string(attesa.RitardoAttuale()),
                                        std::to_string(attesa.RitardoStorico())}));
}

TEST(Ritardi, CasiDellaStatistica) {
  struct Caso {
    std::vector<int> distanze;  // of the wins, counting back from the selected draw
    int attuale, storico;
  };
  const Caso casi[] = {
      {{3, 7, 8, 15}, 3, 7},  // Current 3, Storico 7 (15 - 8), Secondo 1
      {{5}, 5, 0},            // Current equals Storico: Secondo, still 0
      {{0, 4}, 4, 0},         // a win in the selected draw leaves the next one to set Current
      {{}, 0, 0},
      {{2, 12, 14}, 2, 10},
      {{6, 7, 9, 30}, 6, 21},
      {{9, 10, 12, 14}, 9, 2},  // Current is the record: the largest gap below it
  };
  for (const Caso& c : casi) {
    TStatisticaRitardi r;
    const int fine = c.distanze.empty() ? 20 : c.distanze.back() + 5;
    for (int d = 0; d <= fine; ++d) {
      if (std::count(c.distanze.begin(), c.distanze.end(), d)) r.Vincita();
      r.Avanza();
    }
    EXPECT_EQ(r.RitardoAttuale(), c.attuale) << ::testing::PrintToString(c.distanze);
    EXPECT_EQ(r.RitardoStorico(), c.storico) << ::testing::PrintToString(c.distanze);
  }
  TStatisticaRitardi r;
  for (int d = 0; d <= 20; ++d) {
    if (d == 3 || d == 7 || d == 8 || d == 15) r.Vincita();
    r.Avanza();
  }
  EXPECT_EQ(std::make_tuple(r.Current, r.Storico, r.Secondo), std::make_tuple(3, 7, 1));
}

// Method 5 on Bari and Cagliari: one position's two triples both win in the same draw on
// both wheels.
TEST(Elaborazione, VinciteMultipleDueGruppiSuDueRuote) {
  TNumeri13 cinque;
  for (int p = 1; p <= 5; ++p) cinque[p] = static_cast<uint8_t>(p * 11);
  TElencoPrevisioni elenco;
  ElaboraPrevisione(5, cinque, cinque, elenco);
  int p = 0;
  while (elenco.Vuota(p)) ++p;
  const auto& b = elenco.Previsione(p).Byte;  // A u1 u2, A u3 u4
  std::set<int> usati(b.begin(), b.begin() + 6);
  std::vector<int> riempitivi;
  for (int n = 90; riempitivi.size() < 2; --n)
    if (!usati.count(n)) riempitivi.push_back(n);
  const std::array<int, 5> uscita = {b[0], b[1], b[4], riempitivi[0], riempitivi[1]};

  TArchivio archivio;
  archivio.Apri(CreaArchivio({
                    Estrazione(2020, 1, 15, 1, {11, 22, 33, 44, 55}),
                    Estrazione(2020, 1, 18, 2, uscita),
                    Estrazione(2020, 2, 15, 3, {11, 22, 33, 44, 55}),
                }),
                PasswordArchivio());
  for (TVincite vincite : {TVincite::Multiple, TVincite::Singole}) {
    auto imp = Impostazioni(5, "Cagliari", "Bari", "3 - 15/02/2020");
    imp.Vincite = vincite;
    TElaborazione elaborazione(archivio);
    const auto risultato = elaborazione.Esegui(imp, {}, nullptr);
    ASSERT_EQ(risultato.Modo, 2);
    std::vector<std::tuple<int, int, int>> trovati;  // wheel, first number of the group, matches
    for (const auto& r : LeggiRecord(risultato.NomeFileEsiti)) {
      const TEsito e = LeggiEsito(*reinterpret_cast<const uint8_t(*)[kDimensioneEsito]>(r.data()));
      if (e.Posizione == p + 1) trovati.emplace_back(e.Ruota, e.Previsione[1], e.Sorte);
    }
    if (vincite == TVincite::Multiple)
      EXPECT_EQ(trovati, (std::vector<std::tuple<int, int, int>>{
                             {BA, b[1], 2}, {BA, b[4], 2}, {CA, b[1], 2}, {CA, b[4], 2}}));
    else
      EXPECT_EQ(trovati, (std::vector<std::tuple<int, int, int>>{{BA, b[1], 2}}));
    EXPECT_EQ(elaborazione.FrequenzaPrevisioni()[p], vincite == TVincite::Multiple ? 4 : 1);
    ASSERT_EQ(risultato.Righe.size(), 1u);
    EXPECT_EQ(risultato.Righe[0].Celle()[0], "BA CA ");
  }
}

TEST(Elaborazione, ScelteRifiutateLascianoUnFileVuoto) {
  TArchivio archivio;
  archivio.Apri(CreaArchivio({Estrazione(2020, 1, 15, 1), Estrazione(2020, 2, 15, 2)}),
                PasswordArchivio());
  TArchivio senzaMesi;
  senzaMesi.Apri(CreaArchivio({Estrazione(2020, 1, 22, 1)}), PasswordArchivio());
  const std::string tutte = "Bisogna selezionare tutte le ruote su entrambe le scelte";
  struct Caso {
    const TArchivio* archivio;
    const char *prima, *seconda, *estrazione;
    std::string avviso;
  };
  const Caso casi[] = {
      {&archivio, "Bari", "Tutte", "2 - 15/02/2020", tutte},
      {&archivio, "Tutte", "Roma", "2 - 15/02/2020", tutte},
      {&archivio, "Roma", "Roma", "2 - 15/02/2020",
       "Non è possibile selezionare la stessa ruota su tutte e due le scelte !!"},
      {&archivio, "Bari", "Nessuna", "16/02/2020",
       "Non c'è un'estrazione da elaborare dal 16/02/2020 in poi: sceglierla dall'elenco."},
      {&senzaMesi, "Bari", "Nessuna", "",
       "Nessuna estrazione da elaborare: l'archivio non ha estrazioni per la selezione scelta."},
  };
  for (const Caso& c : casi) {
    TElaborazione elaborazione(*c.archivio);
    elaborazione.Esegui(Impostazioni(1, "Bari", "Nessuna", "2 - 15/02/2020"), {}, nullptr);
    const std::string precedente = elaborazione.NomeFileEsiti();
    int righe = 0;
    TAvanzamento avanzamento;
    avanzamento.Riga = [&](int, const TRigaPrevisione&) { ++righe; };
    const auto risultato = elaborazione.Esegui(
        Impostazioni(1, c.prima, c.seconda, c.estrazione), avanzamento, nullptr);
    EXPECT_EQ(risultato.Esito, TRisultatoElaborazione::TEsitoComando::Rifiutata) << c.avviso;
    EXPECT_EQ(risultato.Avviso, c.avviso);
    EXPECT_EQ(risultato.Modo, 0);
    EXPECT_TRUE(risultato.Righe.empty());
    EXPECT_EQ(righe, 0);
    // The command's preparation still ran: previous file gone, a new empty one.
    EXPECT_EQ(risultato.NomeFileEsiti, elaborazione.NomeFileEsiti());
    EXPECT_EQ(Dimensione(risultato.NomeFileEsiti), 0) << c.avviso;
    if (precedente != risultato.NomeFileEsiti) {
      EXPECT_FALSE(Esiste(precedente));
    }
  }
}

// The run picks its draw from the request once and says which, with the monthly draws
// whose forecasts it verified: N + 1 at most, fewer when the archive has fewer before it.
TEST(Elaborazione, EstrazioneEseguitaEVerificate) {
  TArchivio archivio;
  archivio.Apri(CreaArchivio({Estrazione(2020, 1, 15, 1), Estrazione(2020, 2, 15, 2),
                              Estrazione(2020, 2, 18, 3), Estrazione(2020, 3, 16, 4),
                              Estrazione(2020, 4, 15, 5)}),
                PasswordArchivio());
  const TIstantaneaArchivio istantanea(archivio);
  const struct {
    const char* estrazione;  // "" chooses none
    int n;
    TEstrazioneScelta eseguita;
    int verificate, nellIntestazione;
  } casi[] = {
      {"", 30, {CodificaData(2020, 4, 15), 5}, 3, 3},
      {"5 - 15/04/2020", 1, {CodificaData(2020, 4, 15), 5}, 2, 1},
      {"16/02/2020", 30, {CodificaData(2020, 3, 16), 4}, 2, 2},  // a typed date, no draw
      {"1 - 15/01/2020", 30, {CodificaData(2020, 1, 15), 1}, 0, 0},
  };
  for (const auto& c : casi) {
    auto imp = Impostazioni(1, "Bari", "Nessuna", c.estrazione);
    imp.Verifica = c.n;
    TElaborazione elaborazione(archivio);
    const auto risultato = elaborazione.Esegui(istantanea, imp, {}, nullptr);
    ASSERT_EQ(risultato.Esito, TRisultatoElaborazione::TEsitoComando::Completata) << c.estrazione;
    EXPECT_EQ(risultato.Estrazione, c.eseguita) << c.estrazione;
    EXPECT_EQ(risultato.Verificate, c.verificate) << c.estrazione;
    const auto riepilogo = RiepilogoElaborazione(istantanea, imp, risultato);
    ASSERT_TRUE(riepilogo);
    EXPECT_EQ(TestoEstrazione(*riepilogo), TestoEstrazione(c.eseguita));
    EXPECT_EQ(EstrazioniVerificate(*riepilogo), c.nellIntestazione) << c.estrazione;
    EXPECT_EQ(riepilogo->AggiornateAl, CodificaData(2020, 4, 15));
  }
  // Refused before a draw is picked: nothing to summarise.
  const auto dopo = TElaborazione(archivio).Esegui(
      istantanea, Impostazioni(1, "Bari", "Nessuna", "16/04/2020"), {}, nullptr);
  EXPECT_FALSE(dopo.Estrazione);
  EXPECT_FALSE(RiepilogoElaborazione(istantanea, {}, dopo));
}

TEST(Elaborazione, VitaDelFileDegliEsiti) {
  TArchivio archivio;
  archivio.Apri(CreaArchivio({Estrazione(2020, 1, 15, 1), Estrazione(2020, 1, 18, 2),
                              Estrazione(2020, 2, 15, 3)}),
                PasswordArchivio());
  const auto imp = Impostazioni(1, "Bari", "Nessuna", "3 - 15/02/2020");
  std::string primo;
  {
    TElaborazione elaborazione(archivio);
    primo = elaborazione.Esegui(imp, {}, nullptr).NomeFileEsiti;
    EXPECT_TRUE(Esiste(primo));
    ::usleep(2000);  // another millisecond, so another name
    const std::string secondo = elaborazione.Esegui(imp, {}, nullptr).NomeFileEsiti;
    EXPECT_NE(primo, secondo);
    EXPECT_FALSE(Esiste(primo));  // deleted by the next run
    EXPECT_TRUE(Esiste(secondo));
    primo = secondo;
  }
  EXPECT_FALSE(Esiste(primo));  // and at shutdown

  TElaborazione elaborazione(archivio);
  const std::string nome = elaborazione.Esegui(imp, {}, nullptr).NomeFileEsiti;
  elaborazione.CancellaFileEsiti();
  EXPECT_FALSE(Esiste(nome));
  EXPECT_TRUE(elaborazione.NomeFileEsiti().empty());
}

TEST(Elaborazione, EstrazioneSelezionataPrimaDellaVista) {
  // Nothing before the first monthly draw: no counts, every row without a forecast.
  TArchivio archivio;
  archivio.Apri(CreaArchivio({Estrazione(2020, 1, 10, 1), Estrazione(2020, 1, 15, 2),
                              Estrazione(2020, 1, 18, 3, {1, 2, 3, 40, 50})}),
                PasswordArchivio());
  for (const char* prima : {"Bari", "Tutte"}) {
    TElaborazione elaborazione(archivio);
    const auto risultato =
        elaborazione.Esegui(Impostazioni(1, prima, "Nessuna", "2 - 15/01/2020"), {}, nullptr);
    ASSERT_EQ(risultato.Esito, TRisultatoElaborazione::TEsitoComando::Completata);
    ASSERT_EQ(risultato.Righe.size(), std::string(prima) == "Bari" ? 1u : 11u);
    for (int r = 0; r < static_cast<int>(risultato.Righe.size()); ++r)
      EXPECT_EQ(risultato.Righe[r].Celle(),
                (std::array<std::string, 5>{std::string(CodiciRuote[r]) + " ",
                                            "Nessuna Previsione Valida", "", "", ""}));
    EXPECT_EQ(Dimensione(risultato.NomeFileEsiti), 0);
    EXPECT_EQ(risultato.MigliorePrevisione, 0);
  }
}

TEST(Elaborazione, ConcorsoOltre255Saturato) {
  TEstrazione e = Estrazione(2020, 1, 15, 300, {1, 2, 3, 4, 5});
  TArchivio archivio;
  archivio.Apri(CreaArchivio({Estrazione(2020, 1, 10, 299, {6, 7, 8, 9, 10}), e,
                              Estrazione(2020, 1, 18, 301, {20, 22, 16, 18, 24}),
                              Estrazione(2020, 2, 15, 302)}),
                PasswordArchivio());
  TElaborazione elaborazione(archivio);
  const auto risultato =
      elaborazione.Esegui(Impostazioni(1, "Bari", "Nessuna", "302 - 15/02/2020"), {}, nullptr);
  const auto record = LeggiRecord(risultato.NomeFileEsiti);
  ASSERT_FALSE(record.empty());
  for (const auto& r : record) EXPECT_EQ(r[40], 255);
}

// Draws of a made-up archive: random numbers, a few empty wheels and a few wheels
// holding a number twice, so that every path of the verification is taken.
std::vector<TEstrazione> ArchivioCasuale(unsigned seme, int anni) {
  std::mt19937 caso(seme);
  std::vector<TEstrazione> estrazioni;
  int annoPrec = 0, concorso = 0;
  // From the 15th: the first monthly draw is the archive's first draw.
  for (TData d = CodificaData(2018, 1, 15); d < CodificaData(2018 + anni, 1, 1);
       d += 2 + static_cast<int>(caso() % 2)) {
    const TGiornoCivile g = DecodificaData(d);
    concorso = g.Anno == annoPrec ? concorso + 1 : 1;
    annoPrec = g.Anno;
    TEstrazione e;
    e.ESTRAZ = d;
    e.CONCORSO = static_cast<int16_t>(concorso);
    for (int r = 0; r < kNumeroRuote; ++r) {
      const unsigned tipo = caso() % 50;
      std::vector<int> numeri;
      while (numeri.size() < 5) {
        const int n = 1 + static_cast<int>(caso() % 90);
        if (std::find(numeri.begin(), numeri.end(), n) == numeri.end()) numeri.push_back(n);
      }
      if (tipo == 0) numeri.assign(5, 0);       // wheel not drawn
      if (tipo == 1) numeri[3] = numeri[1];     // a number twice
      if (tipo == 2) numeri[4] = 0;             // one field empty
      for (int p = 1; p <= 5; ++p) e.Numero(r, p) = static_cast<int16_t>(numeri[p - 1]);
    }
    estrazioni.push_back(e);
  }
  return estrazioni;
}

// The run against the plain implementation, record by record, on made-up archives.
TEST(Elaborazione, UgualeAllImplementazioneIngenuaSuArchiviCasuali) {
  TArchivio archivio;
  archivio.Apri(CreaArchivio(ArchivioCasuale(20260817, 3)), PasswordArchivio());
  const auto indici = IndiciSelezionabili(archivio, TSelezione::QuindiciDelMese);
  const auto indiciUltima = IndiciSelezionabili(archivio, TSelezione::UltimaDelMese);
  ASSERT_GE(indici.size(), 30u);
  auto voce = [&](const std::vector<int>& v, int k) { return VoceElenco(archivio.Estrazioni()[v[k]]); };

  struct Caso {
    TCasoIngenuo Impostazioni;
    int scelta;  // index in the view, oldest first
  };
  const auto S = TVincite::Singole, M = TVincite::Multiple;
  const auto Q = TSelezione::QuindiciDelMese, U = TSelezione::UltimaDelMese;
  const Caso casi[] = {
      {1, "Bari", "Nessuna", 30, 10, S, Q, 35},
      {7, "Tutte", "Tutte", 3, 6, M, Q, 20},    // groups holding a number twice
      {2, "Tutte", "Nessuna", 6, 5, S, U, 25},
      {2, "Tutte", "Nessuna", 4, 5, M, Q, 10},
      {10, "Venezia", "Bari", 20, 10, M, Q, 30},
      {11, "Milano", "Nessuna", 10, 8, S, U, 15},
      {9, "Napoli", "Roma", 12, 100, M, Q, 33},  // the window runs past the archive's end
      {4, "Tutte", "Tutte", 2, 3, S, Q, 5},
      {6, "Torino", "Nessuna", 3000, 4, S, Q, 20},  // fewer monthly draws than N + 1
      {3, "Nazionale", "Nessuna", 5, 10, M, U, 0},   // first draw of the view: nothing runs
      {8, "Cagliari", "Firenze", 8, 12, S, U, 12},
      {5, "Genova", "Palermo", 9, 9, M, Q, 9},
      {3, "Tutte", "Nessuna", 5, 10, S, Q, 1},  // the archive's first draw pairs with itself
  };
  for (const Caso& c : casi) {
    const auto& vista = c.Impostazioni.Selezione == Q ? indici : indiciUltima;
    ConfrontaConIngenua(archivio, c.Impostazioni.Impostazioni(voce(vista, c.scelta)));
  }
}

// A full disk, imitated with a file size limit in a child process: the run ends with an
// Italian error, the file is closed and the progress bar is hidden again.
int OpenFiles() {
  int n = 0;
  if (DIR* d = ::opendir("/proc/self/fd")) {
    while (::readdir(d)) ++n;
    ::closedir(d);
  }
  return n;
}

[[noreturn]] void EseguiConDiscoPieno(const TArchivio& archivio,
                                      const TImpostazioniElaborazione& imp) {
  std::signal(SIGXFSZ, SIG_IGN);
  rlimit limite;
  limite.rlim_cur = limite.rlim_max = 64 * 1024;
  ::setrlimit(RLIMIT_FSIZE, &limite);
  const int aperti = OpenFiles();
  bool nascosta = false;
  TAvanzamento avanzamento;
  avanzamento.MostraBarra = [&](int) { nascosta = false; };
  avanzamento.NascondiBarra = [&] { nascosta = true; };
  TElaborazione elaborazione(archivio);
  try {
    elaborazione.Esegui(imp, avanzamento, nullptr);
  } catch (const TErroreElaborazione& e) {
    const std::string testo = e.what();
    const bool chiaro = testo.find("Impossibile scrivere il file degli esiti") != std::string::npos &&
                        testo.find("file troppo grande") != std::string::npos;
    const bool chiuso = OpenFiles() == aperti;
    elaborazione.CancellaFileEsiti();  // _Exit runs no destructor
    std::_Exit(chiaro && nascosta && chiuso ? 0 : 2);
  }
  elaborazione.CancellaFileEsiti();
  std::_Exit(1);
}

TEST(Elaborazione, ErroreDiScritturaChiudeIlFile) {
  TArchivio archivio;
  archivio.Apri(CreaArchivio(ArchivioCasuale(7, 3)), PasswordArchivio());
  const auto indici = IndiciSelezionabili(archivio, TSelezione::QuindiciDelMese);
  auto imp =
      Impostazioni(10, "Tutte", "Tutte", VoceElenco(archivio.Estrazioni()[indici.back()]).c_str());
  imp.Vincite = TVincite::Multiple;
  CartellaTemporaneaProcesso();  // made here, so the child's files land where we clean up
  EXPECT_EXIT(EseguiConDiscoPieno(archivio, imp), ::testing::ExitedWithCode(0), "");
}

}  // namespace
