// The monthly choice of draws and the list of selectable draws.
#include <gtest/gtest.h>

#include "elaboration/selezione.h"
#include "supporto.h"

namespace {

// One month per case: the days that hold a draw.
std::string ArchivioDelleScelte() {
  return CreaArchivio({
      Estrazione(2000, 2, 26, 1), Estrazione(2000, 2, 29, 2),  // leap year: the 29th exists
      Estrazione(2021, 1, 13, 1), Estrazione(2021, 1, 16, 2), Estrazione(2021, 1, 19, 3),
      Estrazione(2021, 3, 25, 4), Estrazione(2021, 3, 29, 5),
      Estrazione(2021, 4, 17, 6), Estrazione(2021, 4, 24, 7),  // last draw on the 24th
      Estrazione(2021, 5, 21, 8), Estrazione(2021, 5, 24, 9),  // only the 21st to the 24th
      Estrazione(2021, 6, 15, 10), Estrazione(2021, 6, 20, 11),
      Estrazione(2023, 2, 25, 1), Estrazione(2023, 2, 28, 2),
      Estrazione(2024, 2, 27, 1), Estrazione(2024, 2, 29, 2),
  });
}

TEST(Selezione, SceltaDelMeseNeiDueModi) {
  TArchivio archivio;
  archivio.Apri(ArchivioDelleScelte(), PasswordArchivio());
  struct Caso {
    int anno, mese;
    TSelezione selezione;
    TData attesa;  // 0: the month has no chosen draw
  };
  const auto Q = TSelezione::QuindiciDelMese, U = TSelezione::UltimaDelMese;
  const Caso casi[] = {
      {2021, 1, Q, CodificaData(2021, 1, 16)},  // 13th, 16th, 19th: the first from the 15th
      {2021, 1, U, 0},
      {2021, 3, U, CodificaData(2021, 3, 29)},  // 25th and 29th: the last
      {2021, 3, Q, 0},
      {2021, 4, U, 0},                          // last draw on the 24th
      {2021, 4, Q, CodificaData(2021, 4, 17)},
      {2021, 5, Q, 0},                          // only the 21st to the 24th
      {2021, 5, U, 0},
      {2021, 6, Q, CodificaData(2021, 6, 15)},
      {2000, 2, U, CodificaData(2000, 2, 29)},  // 2000 is a leap year
      {2024, 2, U, CodificaData(2024, 2, 29)},
      {2023, 2, U, CodificaData(2023, 2, 28)},
      {2021, 7, Q, 0},                          // no draw at all
  };
  for (const Caso& c : casi) {
    const auto scelta = DataSceltaDelMese(archivio, c.anno, c.mese, c.selezione);
    EXPECT_EQ(scelta.value_or(0), c.attesa)
        << c.mese << "/" << c.anno << " modo " << static_cast<int>(c.selezione);
  }
}

TEST(Selezione, SelezionaEstrazioniRicostruisceElencoEVista) {
  TDatiArchivio dati;
  ApriArchivio(dati, ArchivioDelleScelte(), PasswordArchivio(), {});

  const std::vector<std::string> quindici = {"10 - 15/06/2021", "6 - 17/04/2021", "2 - 16/01/2021"};
  const std::vector<std::string> ultima = {"2 - 29/02/2024", "2 - 28/02/2023", "5 - 29/03/2021",
                                           "2 - 29/02/2000"};
  EXPECT_EQ(SelezionaEstrazioni(dati, TSelezione::QuindiciDelMese), quindici);
  EXPECT_EQ(dati.ElencoEstrazioni,
            std::vector<std::string>(quindici.rbegin(), quindici.rend()));  // oldest first
  EXPECT_EQ(dati.TBEstratti.NumeroRecord(), 3);

  // Switching the mode rebuilds at once; the view follows the list.
  EXPECT_EQ(SelezionaEstrazioni(dati, TSelezione::UltimaDelMese), ultima);
  EXPECT_EQ(dati.TBEstratti.NumeroRecord(), 4);
  dati.TBEstratti.Ultimo();
  EXPECT_EQ(dati.TBEstratti.Corrente().ESTRAZ, CodificaData(2024, 2, 29));
  EXPECT_EQ(SelezionaEstrazioni(dati, TSelezione::QuindiciDelMese), quindici);
}

TEST(Selezione, ArchivioSenzaMesiValidiDaElencoVuoto) {
  TDatiArchivio dati;
  ApriArchivio(dati, CreaArchivio({Estrazione(2021, 5, 22, 1), Estrazione(2021, 6, 3, 2)}),
               PasswordArchivio(), {});
  EXPECT_TRUE(SelezionaEstrazioni(dati, TSelezione::QuindiciDelMese).empty());
  EXPECT_TRUE(SelezionaEstrazioni(dati, TSelezione::UltimaDelMese).empty());
  EXPECT_TRUE(dati.ElencoEstrazioni.empty());
}

TEST(Selezione, ArchivioRealeNeiDueModi) {
  TDatiArchivio dati;
  ApriArchivio(dati, CartellaStorico(), PasswordArchivio(), {});

  const auto quindici = SelezionaEstrazioni(dati, TSelezione::QuindiciDelMese);
  ASSERT_EQ(quindici.size(), 950u);
  EXPECT_EQ(quindici.front(), "131 - 17/08/2026");
  EXPECT_EQ(quindici.back(), "7 - 18/02/1939");  // January 1939 has no draw from the 15th to the 20th
  EXPECT_EQ(IndiciSelezionabili(dati.DB, TSelezione::QuindiciDelMese).size(), 950u);

  const auto ultima = SelezionaEstrazioni(dati, TSelezione::UltimaDelMese);
  ASSERT_EQ(ultima.size(), 993u);
  EXPECT_EQ(std::vector<std::string>(ultima.begin(), ultima.begin() + 3),
            (std::vector<std::string>{"122 - 31/07/2026", "104 - 30/06/2026", "87 - 30/05/2026"}));
  const auto indici = IndiciSelezionabili(dati.DB, TSelezione::UltimaDelMese);
  ASSERT_EQ(indici.size(), 993u);
  EXPECT_EQ(VoceElenco(dati.DB.Estrazioni()[indici.back()]), ultima.front());
}

TEST(Selezione, CalcolaEstrazioni) {
  // 12 and 15 March 1997 on top of the fixed 10.
  EXPECT_EQ(CalcolaEstrazioni(CodificaData(1997, 3, 15), 1997), 12);
  EXPECT_EQ(CalcolaEstrazioni(CodificaData(1997, 3, 11), 1997), 10);
  // Before 1997 the years count 52 draws each.
  const TData ultima = CodificaData(2007, 6, 16);
  EXPECT_EQ(CalcolaEstrazioni(ultima, 1990) - CalcolaEstrazioni(ultima, 1997), 17 * 52);
  EXPECT_EQ(CalcolaEstrazioni(CodificaData(1996, 6, 15), 1990), 6 * 52);
  // A Wednesday and a Saturday a week.
  EXPECT_EQ(CalcolaEstrazioni(CodificaData(1998, 3, 14), 1998), 10 + 2 * 53);

  // From the view: its last draw's date; the view's position is kept.
  TDatiArchivio dati;
  ApriArchivio(dati,
               CreaArchivio({Estrazione(1997, 1, 15, 1), Estrazione(1997, 2, 15, 2),
                             Estrazione(1997, 3, 15, 3)}),
               PasswordArchivio(), {});
  SelezionaEstrazioni(dati, TSelezione::QuindiciDelMese);
  dati.TBEstratti.Primo();
  dati.TBEstratti.Successivo();
  const int prima = dati.TBEstratti.IndiceCorrente();
  EXPECT_EQ(CalcolaEstrazioni(dati.TBEstratti, 1997), 12);
  EXPECT_EQ(dati.TBEstratti.IndiceCorrente(), prima);
}

}  // namespace
