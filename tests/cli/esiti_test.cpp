// "quintaria-cli elabora --esiti FILE": the records written once, into whatever FILE is,
// a bad name refused before the run, and a killed run leaving the old or the new file;
// and the command "esiti" that lists them.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <thread>

#include <gtest/gtest.h>

#include "esitiprova.h"
#include "sha256.h"
#include "supporto.h"

extern char** environ;

namespace {

std::string Leggi(const std::string& percorso) {
  std::ifstream f(percorso, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(f), {});
}

// Starts quintaria-cli with these arguments, standard output and error into files.
pid_t Avvia(const std::vector<std::string>& argomenti, const std::string& uscita,
            const std::string& errori) {
  std::vector<std::string> tutti = {QUINTARIA_CLI};
  tutti.insert(tutti.end(), argomenti.begin(), argomenti.end());
  std::vector<char*> argv;
  for (std::string& a : tutti) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t azioni;
  posix_spawn_file_actions_init(&azioni);
  posix_spawn_file_actions_addopen(&azioni, 1, uscita.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_addopen(&azioni, 2, errori.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  pid_t pid = -1;
  const int esito = posix_spawn(&pid, QUINTARIA_CLI, &azioni, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&azioni);
  return esito == 0 ? pid : -1;
}

struct TUscita {
  int Stato = -1;
  std::string Output, Errori;
};

TUscita Esegui(const std::vector<std::string>& argomenti) {
  const std::string cartella = NuovaCartellaTemporanea();
  const pid_t pid = Avvia(argomenti, cartella + "/out", cartella + "/err");
  int stato = 0;
  ::waitpid(pid, &stato, 0);
  return {WIFEXITED(stato) ? WEXITSTATUS(stato) : -1, Leggi(cartella + "/out"),
          Leggi(cartella + "/err")};
}

class EsitiDaRigaDiComando : public ::testing::Test {
 protected:
  void SetUp() override {
    cartella = NuovaCartellaTemporanea();
  }
  // Method 3 on Bari: 601 records (see the known results).
  std::vector<std::string> Elabora(const std::string& esiti) const {
    return {"elabora", "--cartella", CartellaStorico(), "--metodo", "3", "--prima", "Bari",
            "--csv", "--esiti", esiti};
  }
  static constexpr const char* kSha =
      "fbca25b179150a119971922c6f93c55e6706b638da820c8272103419533e2b03";
  std::string cartella;
};

TEST_F(EsitiDaRigaDiComando, NomiSbagliatiRifiutatiPrimaDellElaborazione) {
  ::mkdir((cartella + "/sola-lettura").c_str(), 0555);
  struct Caso {
    std::string esiti, messaggio;
    bool soloSenzaPrivilegi = false;
  };
  const Caso casi[] = {
      {cartella, "è una cartella"},
      {cartella + "/", "è una cartella"},
      {cartella + "/manca/esiti.bin", "la cartella \"" + cartella + "/manca\" non esiste"},
      {cartella + "/sola-lettura/esiti.bin", "accesso negato", true},
      {"/proc/self/status", "è un file speciale del sistema"},
      {"/sys/kernel/nuovo", "è un file speciale del sistema"},
  };
  for (const Caso& c : casi) {
    // The superuser writes anywhere: a read-only folder refuses only the others.
    if (c.soloSenzaPrivilegi && ::geteuid() == 0) continue;
    const TUscita u = Esegui(Elabora(c.esiti));
    EXPECT_EQ(u.Stato, 2) << c.esiti;
    EXPECT_TRUE(u.Output.empty()) << c.esiti;
    EXPECT_NE(u.Errori.find(c.messaggio), std::string::npos) << c.esiti << ": " << u.Errori;
    EXPECT_NE(u.Errori.find("non è stata avviata"), std::string::npos) << u.Errori;
  }
  struct stat s{};
  EXPECT_EQ(::stat((cartella + "/manca").c_str(), &s), -1);
}

TEST_F(EsitiDaRigaDiComando, FileNormaleSostituitoConISuoiPermessi) {
  const std::string esiti = cartella + "/esiti.bin";
  std::ofstream(esiti) << "vecchio";
  ::chmod(esiti.c_str(), 0640);
  const TUscita u = Esegui(Elabora(esiti));
  EXPECT_EQ(u.Stato, 0) << u.Errori;
  EXPECT_EQ(Sha256File(esiti), kSha);
  struct stat s{};
  ASSERT_EQ(::stat(esiti.c_str(), &s), 0);
  EXPECT_EQ(s.st_mode & 07777, 0640u);
  // Nothing left beside it.
  int voci = 0;
  for (const auto& voce : std::filesystem::directory_iterator(cartella)) voci += !voce.is_directory();
  EXPECT_EQ(voci, 1);

  // A refused wheel choice leaves the file as it was.
  std::ofstream(esiti) << "vecchio";
  auto rifiutata = Elabora(esiti);
  rifiutata[6] = "Tutte";
  rifiutata.insert(rifiutata.end(), {"--seconda", "Roma"});
  EXPECT_EQ(Esegui(rifiutata).Stato, 3);
  EXPECT_EQ(Leggi(esiti), "vecchio");
}

TEST_F(EsitiDaRigaDiComando, CollegamentoFifoEDispositivoScrittiComeTali) {
  // A symbolic link stays a link: its target gets the records.
  const std::string bersaglio = cartella + "/bersaglio.bin", link = cartella + "/link.bin";
  std::ofstream(bersaglio) << "vecchio";
  ASSERT_EQ(::symlink(bersaglio.c_str(), link.c_str()), 0);
  EXPECT_EQ(Esegui(Elabora(link)).Stato, 0);
  struct stat s{};
  ASSERT_EQ(::lstat(link.c_str(), &s), 0);
  EXPECT_TRUE(S_ISLNK(s.st_mode));
  EXPECT_EQ(Sha256File(bersaglio), kSha);

  // A FIFO is streamed into, read as it is written.
  const std::string fifo = cartella + "/fifo";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  std::string letto;
  std::thread lettore([&] { letto = Leggi(fifo); });
  EXPECT_EQ(Esegui(Elabora(fifo)).Stato, 0);
  lettore.join();
  EXPECT_EQ(letto.size(), 601u * 48);
  ASSERT_EQ(::lstat(fifo.c_str(), &s), 0);
  EXPECT_TRUE(S_ISFIFO(s.st_mode));

  // A device stays a device (run as root, a rename would have turned it into a file).
  EXPECT_EQ(Esegui(Elabora("/dev/null")).Stato, 0);
  ASSERT_EQ(::stat("/dev/null", &s), 0);
  EXPECT_TRUE(S_ISCHR(s.st_mode));
}

// Killed at random moments, a run leaves the old file or the complete new one, never a
// piece.
TEST_F(EsitiDaRigaDiComando, UccisaLasciaIlVecchioOIlNuovo) {
  auto grande = [&](const std::string& esiti) {
    return std::vector<std::string>{"elabora", "--cartella", CartellaStorico(), "--metodo", "10",
                                    "--prima", "Tutte", "--seconda", "Tutte", "--verifica", "60",
                                    "--gioco", "100", "--vincite", "multiple", "--csv",
                                    "--esiti", esiti};
  };
  const std::string completo = cartella + "/completo.bin";
  const auto inizio = std::chrono::steady_clock::now();
  ASSERT_EQ(Esegui(grande(completo)).Stato, 0);
  // Kills spread over the whole run, however fast the machine is today.
  const auto durata = std::chrono::duration_cast<std::chrono::milliseconds>(
                          std::chrono::steady_clock::now() - inizio).count() + 1;
  const std::string nuovo = Sha256File(completo);
  const std::string esiti = cartella + "/esiti.bin";
  std::mt19937 caso(std::random_device{}());
  int vecchi = 0, nuovi = 0;
  for (int prova = 0; prova < 6; ++prova) {
    std::ofstream(esiti) << "vecchio";
    const pid_t pid = Avvia(grande(esiti), cartella + "/out", cartella + "/err");
    std::this_thread::sleep_for(std::chrono::milliseconds(caso() % durata));
    ::kill(pid, SIGKILL);
    int stato = 0;
    ::waitpid(pid, &stato, 0);
    const std::string dentro = Leggi(esiti);
    if (dentro == "vecchio")
      ++vecchi;
    else if (Sha256File(esiti) == nuovo)
      ++nuovi;
    else
      ADD_FAILURE() << "file degli esiti a metà: " << dentro.size() << " byte";
    // What a killed run leaves beside it is its unfinished replacement, never FILE.
    for (const auto& voce : std::filesystem::directory_iterator(cartella))
      if (voce.path().filename().string().rfind("esiti.bin.", 0) == 0)
        std::filesystem::remove(voce.path());
  }
  EXPECT_EQ(vecchi + nuovi, 6);
}

// The "esiti" command over a small outcome file: CSV, aligned text, errors.
TUscitaComando Cli(const std::string& argomenti) { return EseguiProgramma(QUINTARIA_CLI, argomenti); }

TEST(ComandoEsiti, ElencoCsvAllineatoEdErrori) {
  const std::string file = ScriviFileEsiti({
      EsitoProva(17, NA, NA, 3, {12, 45}, {12, 45}),
      EsitoProva(17, 2, FI, 10, {1, 2, 3, 4, 5}, {1, 2, 3}, CodificaData(2026, 8, 17), 131),
      EsitoProva(4, NA, NA, 1, {9}, {9}),
  });
  const TUscitaComando csv = Cli("esiti '" + file + "' --posizione 17 --csv");
  EXPECT_EQ(csv.Stato, 0) << csv.Errori;
  EXPECT_EQ(csv.Output,
            "Estraz.,Previsione,Ruote,Estrazione,Sorte,Numeri\n"
            "45-05/05/2007,12.45,NA,3,Ambo,12.45\n"
            "131-17/08/2026,1.2.3.4.5,FI,10,Terno,1.2.3\n");

  const TUscitaComando blocco = Cli("esiti '" + file + "' --posizione 17 --blocco 2");
  EXPECT_EQ(blocco.Stato, 0) << blocco.Errori;
  EXPECT_EQ(blocco.Output,
            "Estraz.         Previsione  Ruote  Estrazione  Sorte  Numeri\n"
            "131-17/08/2026  1.2.3.4.5   FI     10          Terno  1.2.3\n");

  const TUscitaComando nessuna = Cli("esiti '" + file + "' --posizione 0 --csv");
  EXPECT_EQ(nessuna.Output, "Estraz.,Previsione,Ruote,Estrazione,Sorte,Numeri\n");

  struct Caso {
    std::string argomenti;
    int stato;
    const char* messaggio;
  };
  const Caso errati[] = {
      {"esiti '" + file + "'", 2, "--posizione"},
      {"esiti '" + file + "' --posizione 101", 2, "da 0 a 100"},
      {"esiti '" + file + "' --posizione 1 --blocco 55", 2, "da 0 a 54"},
      {"esiti --posizione 1", 2, "un solo file"},
      {"esiti '" + file + ".manca' --posizione 1", 1, "il file non esiste"},
  };
  for (const Caso& c : errati) {
    const TUscitaComando u = Cli(c.argomenti);
    EXPECT_EQ(u.Stato, c.stato) << c.argomenti;
    EXPECT_NE(u.Errori.find(c.messaggio), std::string::npos) << c.argomenti << ": " << u.Errori;
    EXPECT_EQ(u.Output, "") << c.argomenti;
  }
}

}  // namespace
