// quintaria-cli esporta: the archive back in the official text format.
#include "archive/esporta.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "archive/archivio.h"
#include "supporto.h"

namespace {

namespace fs = std::filesystem;

TUscitaComando Cli(const std::string& argomenti) { return EseguiProgramma(QUINTARIA_CLI, argomenti); }

std::string Q(const std::string& percorso) { return "'" + percorso + "'"; }

// The official file imported by the command and exported again is the same, byte for byte:
// to standard output and to a file.
TEST(Esporta, LArchivioRealeTornaIdenticoAlFileUfficiale) {
  const std::string originale = LeggiTesto(QUINTARIA_STORICO);
  const std::string cartella = NuovaCartellaTemporanea() + "/archivio";
  const TUscitaComando importa = Cli("importa --cartella " + Q(cartella) + " " + Q(QUINTARIA_STORICO));
  ASSERT_EQ(importa.Stato, 0) << importa.Errori;
  EXPECT_EQ(importa.Output, "7370 estrazioni aggiunte, 0 già presenti, 0 in conflitto\n");

  const TUscitaComando uscita = Cli("esporta --cartella " + Q(cartella));
  EXPECT_EQ(uscita.Stato, 0) << uscita.Errori;
  EXPECT_TRUE(uscita.Output == originale) << "standard output differs from the official file";

  const std::string file = NuovaCartellaTemporanea() + "/copia.txt";
  EXPECT_EQ(Cli("esporta --cartella " + Q(cartella) + " " + Q(file)).Stato, 0);
  EXPECT_TRUE(LeggiTesto(file) == originale) << "the file differs from the official file";
}

TEST(Esporta, UnFileScrittoPerInteroOppureLasciatoComEra) {
  const std::string cartella = CreaArchivio({Estrazione(2024, 1, 2, 1, {1, 2, 3, 4, 5})});
  const std::string atteso = [] {
    std::string t;
    for (const char* r : {"BA", "CA", "FI", "GE", "MI", "NA", "PA", "RM", "RN", "TO", "VE"})
      t += std::string("2024/01/02\t") + r + "\t1\t2\t3\t4\t5\n";
    return t;
  }();
  const std::string opzione = "esporta --cartella " + Q(cartella) + " ";

  // An existing file is replaced, keeping its permissions, with nothing left beside it.
  const std::string dir = NuovaCartellaTemporanea();
  const std::string file = dir + "/copia.txt";
  std::ofstream(file) << "vecchio";
  fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  EXPECT_EQ(Cli(opzione + Q(file)).Stato, 0);
  EXPECT_EQ(LeggiTesto(file), atteso);
  EXPECT_EQ(fs::status(file).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);

  // Refusals say why, exit 1 and change nothing.
  const std::string solaLettura = dir + "/sola.txt";
  std::ofstream(solaLettura) << "com'era";
  fs::permissions(solaLettura, fs::perms::owner_read);
  const bool radice = ::geteuid() == 0;  // root may write anything
  const struct {
    std::string Destinazione, Motivo;
  } casi[] = {
      {Q(dir), "è una cartella, non un file"},
      {Q(dir + "/manca/copia.txt"), "la cartella non esiste"},
      {radice ? Q(dir) : Q(solaLettura), radice ? "è una cartella" : "accesso negato"},
  };
  for (const auto& c : casi) {
    const TUscitaComando u = Cli(opzione + c.Destinazione);
    EXPECT_EQ(u.Stato, 1) << c.Destinazione;
    EXPECT_NE(u.Errori.find(c.Motivo), std::string::npos) << u.Errori;
  }
  EXPECT_EQ(LeggiTesto(solaLettura), "com'era");
  EXPECT_FALSE(fs::exists(dir + "/manca"));

  // A full disk behind standard output is an error, not a short backup.
  const int stato = std::system(("'" + std::string(QUINTARIA_CLI) + "' " + opzione +
                                 ">/dev/full 2>/dev/null").c_str());
  EXPECT_EQ(WIFEXITED(stato) ? WEXITSTATUS(stato) : -1, 1);

  EXPECT_EQ(Cli(opzione + "a b").Stato, 2);
  EXPECT_EQ(Cli("esporta --cartella " + Q(NuovaCartellaTemporanea())).Stato, 1);
  EXPECT_NE(Cli("aiuto").Output.find("quintaria-cli esporta    [--cartella DIR] [FILE]"),
            std::string::npos);
}

// Every output the user names, given a link another user planted in a shared folder
// (sticky, writable by all): refused with the reason, and the file the link points at, ours,
// keeps what it held, with nothing left beside it. The run's outputs are refused before it.
TEST(Esporta, NessunaUscitaSegueIlCollegamentoDiUnAltroUtente) {
  if (::geteuid() != 0) GTEST_SKIP() << "serve root per dare il collegamento a un altro utente";
  const std::string cartella = CreaArchivio({Estrazione(2024, 1, 2, 1, {1, 2, 3, 4, 5})});
  const std::string elabora = "elabora --cartella " + Q(CartellaStorico()) +
                              " --metodo 3 --prima Bari --csv ";
  const struct {
    std::string Comando;
    bool PrimaDellElaborazione;
  } casi[] = {
      {"esporta --cartella " + Q(cartella) + " ", false},
      {"giocate esporta --cartella " + Q(cartella) + " ", false},
      {elabora + "--pdf ", true},
      {elabora + "--esiti ", true},
  };
  for (const auto& c : casi) {
    SCOPED_TRACE(c.Comando);
    const std::string mia = NuovaCartellaTemporanea();
    const std::string vittima = mia + "/copia.txt";
    std::ofstream(vittima) << "da non perdere";
    const std::string condivisa = NuovaCartellaTemporanea();
    ASSERT_EQ(::chmod(condivisa.c_str(), 01777), 0);
    const std::string link = condivisa + "/uscita";
    ASSERT_EQ(::symlink(vittima.c_str(), link.c_str()), 0);
    ASSERT_EQ(::lchown(link.c_str(), 4242, 4242), 0);

    const TUscitaComando u = Cli(c.Comando + Q(link));
    EXPECT_NE(u.Stato, 0);
    EXPECT_NE(u.Errori.find("collegamento simbolico di un altro utente"), std::string::npos)
        << u.Errori;
    if (c.PrimaDellElaborazione)
      EXPECT_NE(u.Errori.find("non è stata avviata"), std::string::npos) << u.Errori;
    EXPECT_EQ(u.Output, "");
    EXPECT_EQ(LeggiTesto(vittima), "da non perdere");
    EXPECT_EQ(Contenuto(mia).size(), 1u);
    EXPECT_EQ(Contenuto(condivisa).size(), 1u);
    ::chmod(condivisa.c_str(), 0700);
  }
}

}  // namespace
