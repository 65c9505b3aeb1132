// The data of the delay charts: entries from the grid rows, mark texts, nearest point.
#include "elaboration/grafici.h"

#include <gtest/gtest.h>

namespace {

// A valid row of the grid on the given wheels; each inner list is one group.
TRigaPrevisione Riga(std::vector<TRuota> ruote, std::vector<std::vector<int>> gruppi, int att,
                     int sto, TMetodo metodo = 1) {
  TRigaPrevisione r;
  r.Metodo = metodo;
  r.NumeroRuote = static_cast<int>(ruote.size());
  for (size_t k = 0; k < ruote.size(); ++k) r.Ruote[k] = ruote[k];
  r.Valida = true;
  for (size_t g = 0; g < gruppi.size(); ++g)
    for (size_t p = 0; p < gruppi[g].size(); ++p)
      r.Gruppi[static_cast<int>(g) + 1][static_cast<int>(p) + 1] = static_cast<uint8_t>(gruppi[g][p]);
  r.Frequenza = 1;
  r.RitardoAttuale = att;
  r.RitardoStorico = sto;
  return r;
}

}  // namespace

TEST(DatiGrafici, SoloLePrimeSediciPrevisioni) {
  std::vector<TRigaPrevisione> righe;
  for (int i = 1; i <= 20; ++i) righe.push_back(Riga({BA}, {{i, 45}}, i, 100 + i, 3));
  const TDatiGrafici d = RaccogliDatiGrafici(righe, 3);
  EXPECT_EQ(d.NumeroVoci, 16);
  EXPECT_EQ(d.RitardiAttuali[15], 16);
  EXPECT_EQ(d.RitardiStorici[15], 116);
  EXPECT_EQ(d.EtichetteAttuali[15], "BA-16 45");
  for (int i = 16; i < kVociGrafici; ++i) {
    EXPECT_EQ(d.RitardiAttuali[i], 0);
    EXPECT_EQ(d.EtichetteStorici[i], "");
  }
  EXPECT_EQ(d.TitoloFinestra, "Grafici relativi alla Nuova Quintaria - La cinquina esplosiva");
  EXPECT_EQ(d.TitoloGrafici, "Ritardo Attuale e Storico delle previsioni");
  EXPECT_EQ(d.TitoloStorici, "Rit.Sto.");
  EXPECT_EQ(d.TitoloAttuali, "Rit.Att.");
}

TEST(DatiGrafici, RigheSenzaPrevisioneNonPrendonoUnaVoce) {
  // As the grid holds them after a pair run and a sort: invalid rows, empty rows, and a
  // forecast that came out in the latest draw (delay 0).
  TRigaPrevisione nessuna;
  nessuna.Metodo = 5;
  nessuna.Ruote = {FI};
  nessuna.NumeroRuote = 1;
  TRigaPrevisione vuotaOrdinata;
  vuotaOrdinata.Frequenza = vuotaOrdinata.RitardoAttuale = vuotaOrdinata.RitardoStorico = 0;
  const std::vector<TRigaPrevisione> righe = {
      Riga({BA, CA}, {{12, 45, 78}}, 7, 90, 5), nessuna, TRigaPrevisione{},
      Riga({GE}, {{3, 4}, {5, 6}}, 0, 41, 5), vuotaOrdinata,
  };
  const TDatiGrafici d = RaccogliDatiGrafici(righe, 5);
  ASSERT_EQ(d.NumeroVoci, 2);
  EXPECT_EQ(d.EtichetteStorici[0], "BA CA-12 45 78");
  EXPECT_EQ(d.EtichetteAttuali[1], "GE-3 4  -  5 6");
  EXPECT_EQ(d.RitardiAttuali[1], 0);
  EXPECT_EQ(d.RitardiStorici[1], 41);
  // The 0 is a point of its own with its value and its label.
  EXPECT_EQ(TestoMarca(d, TSerieGrafico::Attuali, 1, -1), "0");
  EXPECT_EQ(TestoMarca(d, TSerieGrafico::Attuali, 1, 1), "GE-3 4  -  5 6");
}

// The foot names the run's wheels, and says nothing rather than "Ruote di " alone.
TEST(DatiGrafici, PiedeConLeRuote) {
  EXPECT_EQ(PiedeGrafici(RaccogliDatiGrafici({}, 1, "Bari e Roma")), "Ruote di Bari e Roma");
  EXPECT_EQ(PiedeGrafici(RaccogliDatiGrafici({}, 1)), "");
}

// Every row can be charted, sixteen entries a page; the page names the grid rows it shows
// (a row without a forecast takes no entry, but counts as a row of the grid).
TEST(DatiGrafici, PagineDiSediciVoci) {
  std::vector<TRigaPrevisione> righe;
  for (int i = 1; i <= 55; ++i) righe.push_back(Riga({BA, static_cast<TRuota>(i % 10 + 1)}, {{i}}, i, 100 + i));
  righe[2] = TRigaPrevisione{};
  const struct {
    int Prima, Voci;
    const char* Pagina;
    int PrimoRitardo;
  } casi[] = {
      {0, 16, "righe 1–17 di 55", 1},   {16, 16, "righe 18–33 di 55", 18},
      {48, 6, "righe 50–55 di 55", 50}, {54, 0, "", 0},
  };
  for (const auto& c : casi) {
    const TDatiGrafici d = RaccogliDatiGrafici(righe, 1, "Tutte (a coppie)", c.Prima);
    EXPECT_EQ(d.NumeroVoci, c.Voci) << c.Prima;
    EXPECT_EQ(d.TotaleVoci, 54) << c.Prima;
    EXPECT_EQ(TestoPaginaGrafici(d), c.Pagina) << c.Prima;
    EXPECT_EQ(d.RitardiAttuali[0], c.PrimoRitardo) << c.Prima;
    if (c.Voci) {
      EXPECT_EQ(d.RuoteVoci[0], d.EtichetteAttuali[0].substr(0, d.EtichetteAttuali[0].find('-')));
    }
  }
}

// The grid's padding rows after a run of one row are no rows of the run.
TEST(DatiGrafici, LeRigheVuoteInFondoNonContano) {
  std::vector<TRigaPrevisione> righe(6);
  righe[0] = Riga({BA}, {{17}}, 4, 125);
  EXPECT_EQ(TestoPaginaGrafici(RaccogliDatiGrafici(righe, 1, "Bari")), "righe 1–1 di 1");
}

// A bar is captioned with its row's wheels; two entries on the same wheels add the row.
TEST(DatiGrafici, CategorieConLeRuoteDellaRiga) {
  const TDatiGrafici d = RaccogliDatiGrafici(
      {Riga({BA, CA}, {{1}}, 1, 2), TRigaPrevisione{}, Riga({RM}, {{2}}, 1, 2),
       Riga({BA, CA}, {{3}}, 1, 2)},
      1);
  EXPECT_EQ(CategorieGrafici(d), (std::vector<std::string>{"BA CA (1)", "RM", "BA CA (4)"}));
}

TEST(DatiGrafici, DidascaliaDellaCorsa) {
  TRiepilogoElaborazione r;
  r.Metodo = 3;
  r.Prima.Tipo = TSceltaRuota::TTipo::Tutte;
  r.Seconda.Tipo = TSceltaRuota::TTipo::Tutte;
  r.Data = TestoInData("17/08/2026").value();
  r.Verifica = 30;
  r.Gioco = 10;
  EXPECT_EQ(DidascaliaGrafici(r), "La cinquina esplosiva · ruote: Tutte (a coppie) · "
                                  "estrazione del 17/08/2026 · N = 30 · W = 10");
}

TEST(DatiGrafici, TestoMarca) {
  const TDatiGrafici d = RaccogliDatiGrafici(
      {Riga({BA}, {{1}}, 10, 20), Riga({CA}, {{2}}, 11, 21), Riga({FI}, {{3}}, 12, 22)}, 1);
  const struct {
    TSerieGrafico Serie;
    int Punto, Evidenziato;
    const char* Atteso;
  } casi[] = {
      {TSerieGrafico::Attuali, 2, -1, "12"}, {TSerieGrafico::Storici, 2, -1, "22"},
      {TSerieGrafico::Attuali, 2, 2, "FI-3"}, {TSerieGrafico::Storici, 0, 2, "20"},
      {TSerieGrafico::Storici, 0, 0, "BA-1"}, {TSerieGrafico::Attuali, 3, 3, ""},
      {TSerieGrafico::Attuali, -1, -1, ""},
  };
  for (const auto& c : casi)
    EXPECT_EQ(TestoMarca(d, c.Serie, c.Punto, c.Evidenziato), c.Atteso)
        << c.Punto << " " << c.Evidenziato;
}

TEST(PuntoPiuVicino, DistanzaArrotondataPrimoDeiPari) {
  const std::vector<TPixel> punti = {{10, 10}, {20, 10}, {30, 40}};
  const struct {
    std::vector<TPixel> Punti;
    TPixel Mouse;
    int Atteso;
  } casi[] = {
      {punti, {14, 10}, 0},   // 4 against 6
      {punti, {15, 10}, 0},   // 5 and 5: the first
      {punti, {16, 10}, 1},   // 6 against 4
      {punti, {29, 30}, 2},   // sqrt(1 + 100) = 10 against sqrt(81 + 400) = 22
      {punti, {-5, -5}, 0},
      // Rounded: sqrt(2) = 1.41 counts as 1, level with the point at 1, and comes first.
      {{{1, 1}, {1, 0}}, {0, 0}, 0},
      {{{1, 0}, {2, 2}}, {0, 0}, 0},
      // sqrt(26) = 5.10 rounds to 5, as the point at exactly 5.
      {{{5, 1}, {3, 4}}, {0, 0}, 0},
      {{{3, 4}, {5, 1}}, {0, 0}, 0},
      {{{0, 0}, {3, 3}}, {3, 4}, 1},
      {{}, {0, 0}, -1},
      // Only distances below 10000 count.
      {{{10000, 0}}, {0, 0}, -1},
      {{{9999, 0}, {20000, 0}}, {0, 0}, 0},
  };
  for (const auto& c : casi)
    EXPECT_EQ(PuntoPiuVicino(c.Punti, c.Mouse), c.Atteso) << c.Mouse.X << "," << c.Mouse.Y;
}
