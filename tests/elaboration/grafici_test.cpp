// The data of the delay charts: entries from the grid rows, mark texts, nearest point.
#include "elaboration/grafici.h"

#include <gtest/gtest.h>

namespace {

TCelleGriglia Riga(std::string ruote, std::string previsione, std::string att,
                   std::string sto) {
  return {ruote, previsione, "1", att, sto};
}

}  // namespace

TEST(DatiGrafici, SoloLePrimeSediciPrevisioni) {
  std::vector<TCelleGriglia> righe;
  for (int i = 1; i <= 20; ++i)
    righe.push_back(Riga("BA ", std::to_string(i) + " 45", std::to_string(i), std::to_string(100 + i)));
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
  EXPECT_EQ(d.RuoteGrafico, "");
}

TEST(DatiGrafici, RigheSenzaPrevisioneNonPrendonoUnaVoce) {
  // As the grid holds them after a pair run and a sort: invalid rows, empty rows, cells
  // with blanks around them, and a forecast that came out in the latest draw (delay 0).
  const std::vector<TCelleGriglia> righe = {
      Riga("BA CA ", " 12 45 78 ", "7", "90"),
      Riga("FI ", "Nessuna Previsione Valida", "", ""),
      Riga("", "", "", ""),
      Riga("GE ", "3 4  -  5 6", " 0 ", "41"),
      Riga("", "   ", "0", "0"),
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

TEST(DatiGrafici, RitardoNonIntero) {
  const struct {
    TCelleGriglia Cella;
    const char* Messaggio;
  } casi[] = {
      {Riga("BA ", "1 2", "1x", "5"), "Il valore \"1x\" della colonna \"Rit.Att.\" alla riga 2"},
      {Riga("BA ", "1 2", "4", ""), "Il valore \"\" della colonna \"Rit.Sto.\" alla riga 2"},
      {Riga("BA ", "1 2", "99999999999", "5"), "colonna \"Rit.Att.\""},
  };
  for (const auto& c : casi) {
    const std::vector<TCelleGriglia> righe = {Riga("CA ", "7", "1", "2"), c.Cella};
    try {
      RaccogliDatiGrafici(righe, 1);
      ADD_FAILURE() << c.Messaggio;
    } catch (const TErroreConversione& e) {
      EXPECT_NE(std::string(e.what()).find(c.Messaggio), std::string::npos) << e.what();
    }
  }
  // Rows skipped as empty are not read at all.
  EXPECT_EQ(RaccogliDatiGrafici({Riga("", "", "x", "y")}, 1).NumeroVoci, 0);
}

TEST(DatiGrafici, TestoMarca) {
  const TDatiGrafici d = RaccogliDatiGrafici(
      {Riga("BA ", "1", "10", "20"), Riga("CA ", "2", "11", "21"), Riga("FI ", "3", "12", "22")}, 1);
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
