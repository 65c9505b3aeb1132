// The whole real archive, imported once, opened through the start-up sequence.
#include <gtest/gtest.h>

#include "archive/vista.h"
#include "supporto.h"

namespace {

// The real archive is opened once for the whole suite. Its data and the list of choices sit in
// static pointers, so every test shares the same views. A view moved or filtered by one test is
// left that way for the next.
class Storico : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    Dati = new TDatiArchivio;
    // The choices run newest first: the front is the last entry of ElencoEstrazioni, and the back
    // is the first draw of 1939.
    Scelte = new std::vector<std::string>(
        ApriArchivio(*Dati, CartellaStorico(), PasswordArchivio(), {}));
  }
  static void TearDownTestSuite() {
    delete Scelte;
    delete Dati;
  }
  static TDatiArchivio* Dati;
  static std::vector<std::string>* Scelte;
};
TDatiArchivio* Storico::Dati = nullptr;
std::vector<std::string>* Storico::Scelte = nullptr;

TEST_F(Storico, AperturaEdElencoDelleEstrazioni) {
  EXPECT_EQ(Dati->DB.Estrazioni().size(), 7370u);
  ASSERT_EQ(Dati->ElencoEstrazioni.size(), 7370u);
  EXPECT_EQ(Dati->ElencoEstrazioni.front(), "1 - 07/01/1939");
  EXPECT_EQ(Scelte->front(), Dati->ElencoEstrazioni.back());
  EXPECT_EQ(Scelte->back(), "1 - 07/01/1939");
  // The archive view opens on the newest draw, while the search view opens on the oldest.
  EXPECT_EQ(Dati->TBArchivio.CampoTesto(kOrdinaleEstraz), "21/08/2026");
  EXPECT_EQ(Dati->TBRicerca.CampoTesto(kOrdinaleEstraz), "07/01/1939");
}

TEST_F(Storico, ValoriDiControllo) {
  TVistaArchivio& v = Dati->TBRicerca;
  ASSERT_TRUE(v.TrovaChiave(CodificaData(1939, 1, 7)));
  std::vector<int> bari;
  for (int p = 1; p <= 5; ++p) bari.push_back(v.CampoIntero(OrdinaleCampo(BA, p)));
  EXPECT_EQ(bari, (std::vector<int>{58, 22, 47, 49, 69}));
  EXPECT_EQ(v.CampoIntero("CONCORSO"), 1);
  EXPECT_EQ(v.CampoIntero("CA1"), 0) << "Cagliari starts in July 1939";
  ASSERT_TRUE(v.TrovaChiave(CodificaData(1939, 7, 8)));
  EXPECT_NE(v.CampoIntero("CA1"), 0);
  // Contest numbers are ranks within the year.
  EXPECT_EQ(Dati->ElencoEstrazioni[6], "7 - 18/02/1939");
  // Finds a draw by date through IndiceDi and formats its list entry as "rank within the year -
  // date".
  const auto voce = [&](int a, int m, int g) {
    return VoceElenco(Dati->DB.Estrazioni()[Dati->DB.IndiceDi(CodificaData(a, m, g))]);
  };
  EXPECT_EQ(voce(2026, 8, 17), "131 - 17/08/2026");
  EXPECT_EQ(voce(2026, 7, 31), "122 - 31/07/2026");
  // Nazionale from 4 May 2005 only.
  v.TrovaVicino(std::string("04/05/2005"));
  EXPECT_NE(v.CampoIntero("NZ1"), 0);
  v.Precedente();
  EXPECT_EQ(v.CampoIntero("NZ1"), 0);
}

TEST_F(Storico, LaVistaFiltrataVisitaSoloLeAccettate) {
  TVistaArchivio& v = Dati->TBEstratti;
  v.ImpostaFiltro([](const TEstrazione& e) {
    const int g = DecodificaData(e.ESTRAZ).Giorno;
    return g >= 15 && g <= 20;
  });
  int n = 0;
  for (v.Primo(); !v.FineFile(); v.Successivo()) {
    const int g = DecodificaData(v.Corrente().ESTRAZ).Giorno;
    ASSERT_TRUE(g >= 15 && g <= 20);
    ++n;
  }
  EXPECT_EQ(n, v.NumeroRecord());
  // 21/08/2026 is the newest draw but falls outside days 15..20. The view ends past the last
  // accepted record, yet its fields still show 20/08/2026.
  v.TrovaVicino(std::string("21/08/2026"));
  EXPECT_TRUE(v.FineFile());
  EXPECT_EQ(v.CampoTesto(kOrdinaleEstraz), "20/08/2026");
  // An empty filter brings back all 7370 draws.
  v.ImpostaFiltro({});
  EXPECT_EQ(v.NumeroRecord(), 7370);
}

}  // namespace
