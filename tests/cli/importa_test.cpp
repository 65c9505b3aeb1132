// The command "importa": the official archive text twice, bad lines and conflicts, usage
// errors, a first import killed at any moment, and the shipped archive imported when no
// file is named, from an installed tree and from the build tree.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <thread>

#include "archive/archivio.h"
#include "archive/blocco.h"
#include "archive/importa.h"
#include "archive/messaggi.h"
#include "supporto.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kDueEstrazioni =
    "2024/01/02\tBA\t1\t2\t3\t4\t5\r\n"
    "2024/01/02\tRN\t6\t7\t8\t9\t10\r\n"
    "2024/01/04\tBA\t11\t12\t13\t14\t15\r\n"
    "\r\n";

struct TUscita {
  int Stato;
  std::string Output;  // standard output, then standard error
};

TUscita Esegui(const std::string& argomenti, const std::string& ambiente = "") {
  const std::string err = NuovaCartellaTemporanea() + "/err";
  const std::string comando =
      ambiente + " '" + std::string(QUINTARIA_CLI) + "' " + argomenti + " 2>'" + err + "'";
  FILE* p = popen(comando.c_str(), "r");
  TUscita u{};
  char buffer[4096];
  for (size_t n; (n = fread(buffer, 1, sizeof buffer, p)) > 0;) u.Output.append(buffer, n);
  const int stato = pclose(p);
  u.Stato = WIFEXITED(stato) ? WEXITSTATUS(stato) : -1;
  std::ifstream e(err);
  u.Output += std::string(std::istreambuf_iterator<char>(e), {});
  return u;
}

TEST(ComandoImporta, ArchivioStoricoDueVolte) {
  const std::string cartella = NuovaCartellaTemporanea() + "/x";
  const std::string argomenti =
      "importa --cartella '" + cartella + "' '" + std::string(QUINTARIA_STORICO) + "'";
  TUscita u = Esegui(argomenti);
  EXPECT_EQ(u.Stato, 0);
  EXPECT_EQ(u.Output, "7370 estrazioni aggiunte, 0 già presenti, 0 in conflitto\n");
  u = Esegui(argomenti);
  EXPECT_EQ(u.Stato, 0);
  EXPECT_EQ(u.Output, "0 estrazioni aggiunte, 7370 già presenti, 0 in conflitto\n");
  u = Esegui(argomenti, "QUINTARIA_PASSWORD=sbagliata");
  EXPECT_NE(u.Stato, 0);
  EXPECT_NE(u.Output.find("password dell'archivio è errata"), std::string::npos) << u.Output;
}

TEST(ComandoImporta, RigaErrataEConflitti) {
  const std::string cartella = NuovaCartellaTemporanea();
  TUscita u =
      Esegui("importa --cartella '" + cartella + "' '" +
             ScriviFile("2024/01/02\tBA\t1\t2\t3\t4\t5\n2024/01/04\tBA\t1\t2\t3\t4\n") + "'");
  EXPECT_NE(u.Stato, 0);
  EXPECT_EQ(u.Output.rfind("riga 2: ", 0), 0u) << u.Output;
  EXPECT_FALSE(TArchivio::Esiste(cartella));

  Esegui("importa --cartella '" + cartella + "' '" + ScriviFile(kDueEstrazioni) + "'");
  // A wheel the stored draw lacks completes it: no conflict.
  u = Esegui("importa --cartella '" + cartella + "' '" +
             ScriviFile("2024/01/04\tCA\t1\t2\t3\t4\t5\n") + "'");
  EXPECT_EQ(u.Stato, 0);
  EXPECT_EQ(u.Output, "0 estrazioni aggiunte, 1 completate, 0 già presenti, 0 in conflitto\n");
  u = Esegui("importa --cartella '" + cartella + "' '" +
             ScriviFile("2024/01/04\tBA\t11\t12\t13\t14\t16\n") + "'");
  EXPECT_EQ(u.Stato, 4) << "a script must tell conflicts from a clean import";
  EXPECT_EQ(u.Output,
            "0 estrazioni aggiunte, 0 già presenti, 1 in conflitto\n"
            "Conflitto: l'estrazione del 04/01/2024 nel file differisce da quella in archivio e "
            "non è stata sovrascritta.\n");
}

TEST(ComandoImporta, ErroriDiUso) {
  // Without a file the shipped archive is imported, without a folder the window's folder
  // is used (below).
  EXPECT_EQ(Esegui("importa --cartella /tmp a b").Stato, 2);
}

TEST(ComandoImporta, UnFileSenzaFineRigaNonRiempieLaMemoria) {
  const std::string cartella = NuovaCartellaTemporanea() + "/k";
  const TUscita u = Esegui("importa --cartella '" + cartella + "' /dev/zero");
  EXPECT_EQ(u.Stato, 1);
  EXPECT_EQ(u.Output.rfind("riga 1: riga troppo lunga", 0), 0u) << u.Output;
  EXPECT_FALSE(fs::exists(cartella));
}

// A first import killed at any moment leaves either no archive or the whole of it, and
// the next import completes over whatever was left.
TEST(ComandoImporta, PrimaImportazioneInterrottaTuttoONiente) {
  // What the last start said, for the message of a failure.
  const std::string errori = NuovaCartellaTemporanea() + "/errori.txt";
  auto avvia = [&errori](const std::string& cartella) {
    const std::string cli = QUINTARIA_CLI, storico = QUINTARIA_STORICO;
    std::vector<std::string> parole = {cli, "importa", "--cartella", cartella, storico};
    std::vector<char*> argv;
    for (std::string& p : parole) argv.push_back(p.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t azioni;
    posix_spawn_file_actions_init(&azioni);
    posix_spawn_file_actions_addopen(&azioni, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&azioni, 2, errori.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    pid_t figlio = 0;
    EXPECT_EQ(posix_spawn(&figlio, cli.c_str(), &azioni, nullptr, argv.data(), environ), 0);
    posix_spawn_file_actions_destroy(&azioni);
    return figlio;
  };
  auto attendi = [](pid_t figlio) {
    int stato = 0;
    ::waitpid(figlio, &stato, 0);
    return stato;
  };

  // How long a whole import takes here; the kills fall anywhere within it.
  const std::string misura = NuovaCartellaTemporanea() + "/a";
  const auto inizio = std::chrono::steady_clock::now();
  ASSERT_EQ(attendi(avvia(misura)), 0);
  const auto durata = std::chrono::duration_cast<std::chrono::microseconds>(
      std::chrono::steady_clock::now() - inizio);

  std::mt19937 caso(12);
  int interrotte = 0;
  for (int prova = 0; prova < 30; ++prova) {
    const std::string cartella = NuovaCartellaTemporanea() + "/k";
    const pid_t figlio = avvia(cartella);
    std::this_thread::sleep_for(std::chrono::microseconds(
        std::uniform_int_distribution<int64_t>(0, durata.count() * 11 / 10)(caso)));
    ::kill(figlio, SIGKILL);
    const int stato = attendi(figlio);
    interrotte += WIFSIGNALED(stato) ? 1 : 0;

    if (TArchivio::Esiste(cartella)) {
      TArchivio archivio;
      archivio.Apri(cartella, PasswordArchivio());  // throws on a broken archive
      EXPECT_EQ(archivio.Estrazioni().size(), 7370u) << "prova " << prova;
    }
    ASSERT_EQ(attendi(avvia(cartella)), 0) << "prova " << prova << ": " << [&] {
      std::ifstream f(errori);
      return std::string(std::istreambuf_iterator<char>(f), {});
    }();
    TArchivio archivio;
    archivio.Apri(cartella, PasswordArchivio());
    EXPECT_EQ(archivio.Estrazioni().size(), 7370u);
    std::vector<std::string> file;
    for (const auto& voce : fs::directory_iterator(cartella))
      if (voce.path().filename() != kNomeFileBlocco) file.push_back(voce.path().filename().string());
    EXPECT_EQ(file, std::vector<std::string>{kNomeFileArchivio}) << "prova " << prova;
  }
  EXPECT_GT(interrotte, 10) << "the kills should fall during the import";
}

// ---------------------------------------------------------------------------------------
// Without a file: the archive the program ships

constexpr const char* kDueEstrazioniIncluse =
    "2024/01/02\tBA\t1\t2\t3\t4\t5\n"
    "2024/01/04\tBA\t11\t12\t13\t14\t15\n";

// The command as installed: a copy of the program in <root>/usr/bin finds the archive of
// <root>/usr/share/quintaria, whatever lies in the source tree.
TEST(Installazione, ImportaSenzaFileDaUnProgrammaInstallato) {
  const fs::path radice = NuovaCartellaTemporanea();
  fs::create_directories(radice / "usr/bin");
  fs::copy_file(QUINTARIA_CLI, radice / "usr/bin/quintaria-cli");
  const std::string programma = (radice / "usr/bin/quintaria-cli").string();
  const std::string cartella = NuovaCartellaTemporanea() + "/dati/quintaria";

  // Installed without the archive: a clear refusal, nothing made.
  fs::create_directories(radice / "usr/share/quintaria");
  const TUscitaComando senza = EseguiProgramma(programma, "importa --cartella '" + cartella + "'");
  EXPECT_EQ(senza.Stato, 2);
  EXPECT_EQ(senza.Errori,
            "Archivio incluso nel programma non trovato: indicare il file da importare.\n");
  EXPECT_FALSE(fs::exists(cartella));

  const fs::path incluso = radice / "usr/share/quintaria/storico.txt";
  std::ofstream(incluso, std::ios::binary) << kDueEstrazioniIncluse;
  const TUscitaComando prima = EseguiProgramma(programma, "importa --cartella '" + cartella + "'");
  EXPECT_EQ(prima.Stato, 0) << prima.Errori;
  EXPECT_EQ(prima.Output, "Importazione dell'archivio incluso: " + incluso.string() +
                              "\n2 estrazioni aggiunte, 0 già presenti, 0 in conflitto\n");
  // Once more: the archive is only completed.
  const TUscitaComando seconda = EseguiProgramma(programma, "importa --cartella '" + cartella + "'");
  EXPECT_EQ(seconda.Stato, 0);
  EXPECT_NE(seconda.Output.find("0 estrazioni aggiunte, 2 già presenti"), std::string::npos);

  const TUscitaComando due = EseguiProgramma(programma, "importa --cartella '" + cartella + "' a.txt b.txt");
  EXPECT_EQ(due.Stato, 2);
  EXPECT_EQ(due.Errori, "Argomento non previsto: \"b.txt\".\n");  // as every command says
}

// Installed, the command works where the window does when no folder is named: the user's
// data folder, with the calendar shipped in <root>/usr/share/quintaria until the player
// has one of his own.
TEST(Installazione, IlProgrammaInstallatoUsaLaCartellaDellaFinestra) {
  const fs::path radice = NuovaCartellaTemporanea();
  fs::create_directories(radice / "usr/share/quintaria");
  fs::create_directories(radice / "usr/bin");
  fs::copy_file(QUINTARIA_CLI, radice / "usr/bin/quintaria-cli");
  std::ofstream(radice / "usr/share/quintaria/storico.txt", std::ios::binary)
      << kDueEstrazioniIncluse;  // Tuesday 2, Thursday 4
  std::ofstream(radice / "usr/share/quintaria/GiorniEstrazione.ini")
      << "[Giorni]\nMartedi=1\nGiovedi=1\nVenerdi=1\nSabato=1\n";
  const fs::path casa = NuovaCartellaTemporanea();
  auto esegui = [&](const std::string& argomenti) {
    return EseguiProgramma("env", "-u QUINTARIA_DIR -u XDG_DATA_HOME XDG_DATA_DIRS=/nonexistent HOME='" +
                                      casa.string() + "' '" +
                                      (radice / "usr/bin/quintaria-cli").string() + "' " + argomenti);
  };
  const TUscitaComando importa = esegui("importa");
  EXPECT_EQ(importa.Stato, 0) << importa.Errori;
  const fs::path cartella = casa / ".local/share/quintaria";
  EXPECT_TRUE(fs::is_regular_file(cartella / "ESTRATTI.db"));
  EXPECT_EQ(esegui("estrazioni").Stato, 0);
  // After Thursday 04/01/2024 the shipped calendar proposes Friday.
  EXPECT_EQ(esegui("proposta").Output, "05/01/2024\t3\n");
  std::ofstream(cartella / "GiorniEstrazione.ini") << "[Giorni]\nSabato=1\n";
  EXPECT_EQ(esegui("proposta").Output, "06/01/2024\t3\n");
}

// From the build tree the command imports the official archive of the source tree.
TEST(Installazione, ImportaSenzaFileDallAlberoDiCompilazione) {
  ASSERT_TRUE(fs::is_regular_file(QUINTARIA_STORICO)) << "archivio ufficiale assente: " << QUINTARIA_STORICO;
  const std::string cartella = NuovaCartellaTemporanea();
  const TUscitaComando u = EseguiProgramma(QUINTARIA_CLI, "importa --cartella '" + cartella + "'");
  EXPECT_EQ(u.Stato, 0) << u.Errori;
  EXPECT_EQ(u.Output, std::string("Importazione dell'archivio incluso: ") + QUINTARIA_STORICO +
                          "\n" + TestoEsito({7370, 0, {}}) + "\n");
}

}  // namespace
