// "elabora --caso K [--seme S]": three more columns, the same for the same seed, and the
// usual output untouched without the option.
#include <unistd.h>

#include <regex>
#include <sstream>

#include <gtest/gtest.h>

#include "figlio.h"
#include "supporto.h"

namespace {

TUscitaComando Cli(const std::string& argomenti) { return EseguiProgramma(QUINTARIA_CLI, argomenti); }

std::vector<std::string> Righe(const std::string& testo) {
  std::vector<std::string> righe;
  std::istringstream flusso(testo);
  for (std::string r; std::getline(flusso, r);) righe.push_back(r);
  return righe;
}

// The line without its last n comma-separated cells (the cells here hold no comma).
std::string SenzaUltime(std::string riga, int n) {
  while (n-- > 0) riga.erase(riga.rfind(','));
  return riga;
}

class ComandoCaso : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(::access(QUINTARIA_CLI, X_OK), 0) << "quintaria-cli non compilato";
    base = "elabora --cartella '" + CartellaStorico() + "' --metodo 3 --prima Tutte ";
  }
  std::string base;
};

TEST_F(ComandoCaso, TreColonneInPiuStessoSemeStessoRisultato) {
  const TUscitaComando semplice = Cli(base + "--csv");
  const TUscitaComando caso = Cli(base + "--csv --caso 30 --seme 7");
  const TUscitaComando ancora = Cli(base + "--csv --caso=30 --seme=7");
  const TUscitaComando altroSeme = Cli(base + "--csv --caso 30 --seme 8");
  ASSERT_EQ(caso.Stato, 0) << caso.Errori;
  EXPECT_EQ(caso.Output, ancora.Output);
  EXPECT_NE(caso.Output, altroSeme.Output);

  const auto righe = Righe(caso.Output), usuali = Righe(semplice.Output);
  ASSERT_EQ(righe.size(), 12u);
  ASSERT_EQ(usuali.size(), righe.size());
  EXPECT_EQ(righe[0], "Ruote,Previsioni,Freq.,Rit.Att.,Rit.Sto.,Caso medio,Caso 95%,p");
  for (size_t i = 0; i < righe.size(); ++i) EXPECT_EQ(SenzaUltime(righe[i], 3), usuali[i]);
  // A figure with a point, a whole number, p with three decimals.
  const std::string bari = righe[1].substr(SenzaUltime(righe[1], 3).size());
  EXPECT_TRUE(std::regex_match(bari, std::regex(R"(,\d+\.\d,\d+,[01]\.\d\d\d)"))) << bari;

  // Aligned: the same columns after the usual ones; the seed defaults to 1.
  const TUscitaComando allineato = Cli(base + "--caso 30");
  EXPECT_EQ(allineato.Output, Cli(base + "--caso 30 --seme 1").Output);
  EXPECT_EQ(Righe(allineato.Output)[0],
            "Ruote  Previsioni      Freq.  Rit.Att.  Rit.Sto.  Caso medio  Caso 95%  p");
}

// A comparison that takes long says so: an estimate of its duration on standard error,
// even when that is not a terminal, before the first tenth of the work.
TEST_F(ComandoCaso, UnConfrontoLungoDiceQuantoDura) {
  std::vector<std::string> argomenti = {QUINTARIA_CLI, "elabora", "--cartella", CartellaStorico(),
                                        "--metodo", "3", "--prima", "Tutte", "--caso", "100000"};
  const TFiglio figlio = AvviaFiglio(argomenti);
  ASSERT_GT(figlio.Pid, 0);
  const std::regex stima(R"(Confronto col caso su 100000 archivi: durata stimata circa \d+ (ore?( e \d+ minuti)?|minuti)\.\n)");
  std::string errori;
  const auto scadenza = std::chrono::steady_clock::now() + std::chrono::minutes(3);
  while (!std::regex_search(errori, stima) && std::chrono::steady_clock::now() < scadenza) {
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    errori = LeggiTuttoFile(figlio.FileErrori);
  }
  ::kill(figlio.Pid, SIGKILL);
  AttendiFiglio(figlio, std::chrono::seconds(30));
  EXPECT_TRUE(std::regex_search(errori, stima)) << errori;
}

TEST_F(ComandoCaso, OpzioniSbagliate) {
  const std::pair<std::string, std::string> casi[] = {
      {"--seme 3", "--seme vale solo insieme a --caso"},
      {"--caso 0", "--caso"},
      {"--caso tanti", "--caso"},
      {"--caso 10 --seme -1", "--seme"},
  };
  for (const auto& [parole, messaggio] : casi) {
    const TUscitaComando u = Cli(base + parole);
    EXPECT_EQ(u.Stato, 2) << parole;
    EXPECT_TRUE(u.Output.empty()) << parole;
    EXPECT_NE(u.Errori.find(messaggio), std::string::npos) << parole << ": " << u.Errori;
  }
}

}  // namespace
