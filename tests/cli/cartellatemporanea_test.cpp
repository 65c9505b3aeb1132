// The private temporary folder of a run: gone after a signal, and after a kill -9 at the
// next start of either program.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <thread>

#include <gtest/gtest.h>

#include "elaboration/elaborazione.h"
#include "supporto.h"

namespace {

namespace fs = std::filesystem;

// A program of ours started with its own temporary folder and the usual signal actions.
pid_t Avvia(const std::string& programma, std::vector<std::string> parole,
            const std::string& temporanea, bool hupPredefinito = true) {
  parole.insert(parole.begin(), programma);
  std::vector<char*> argv;
  for (std::string& p : parole) argv.push_back(p.data());
  argv.push_back(nullptr);
  std::vector<std::string> ambiente = {"TMPDIR=" + temporanea, "QT_QPA_PLATFORM=offscreen"};
  for (char** e = environ; *e; ++e)
    if (std::strncmp(*e, "TMPDIR=", 7) != 0) ambiente.emplace_back(*e);
  std::vector<char*> envp;
  for (std::string& e : ambiente) envp.push_back(e.data());
  envp.push_back(nullptr);

  posix_spawn_file_actions_t azioni;
  posix_spawn_file_actions_init(&azioni);
  posix_spawn_file_actions_addopen(&azioni, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&azioni, 2, "/dev/null", O_WRONLY, 0);
  posix_spawnattr_t attributi;
  posix_spawnattr_init(&attributi);
  sigset_t predefiniti;
  sigemptyset(&predefiniti);
  for (int s : {SIGINT, SIGTERM}) sigaddset(&predefiniti, s);
  if (hupPredefinito) sigaddset(&predefiniti, SIGHUP);
  posix_spawnattr_setsigdefault(&attributi, &predefiniti);
  posix_spawnattr_setflags(&attributi, POSIX_SPAWN_SETSIGDEF);
  pid_t figlio = 0;
  EXPECT_EQ(posix_spawn(&figlio, programma.c_str(), &azioni, &attributi, argv.data(), envp.data()),
            0);
  posix_spawn_file_actions_destroy(&azioni);
  posix_spawnattr_destroy(&attributi);
  return figlio;
}

int Attendi(pid_t figlio) {
  int stato = 0;
  ::waitpid(figlio, &stato, 0);
  return stato;
}

// Waits until the run has its outcome file, then a little more so that it is writing.
bool FileEsitiCreato(const std::string& temporanea) {
  const auto limite = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (std::chrono::steady_clock::now() < limite) {
    for (const auto& cartella : fs::directory_iterator(temporanea))
      for (const auto& file : fs::directory_iterator(cartella.path()))
        if (file.path().filename().string().rfind("TMP", 0) == 0) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

class CartellaTemporanea : public ::testing::Test {
 protected:
  void SetUp() override {
    temporanea = NuovaCartellaTemporanea();
  }
  // A run that writes its outcome file in the private folder, as the window's do (the
  // command line writes none without --esiti): this program again, running only
  // ProcessoFiglio.DISABLED_Elabora.
  pid_t AvviaElaborazione(bool hupPredefinito = true) {
    ::setenv("QUINTARIA_PROVA_CARTELLA", CartellaStorico().c_str(), 1);
    return Avvia(fs::read_symlink("/proc/self/exe").string(),
                 {"--gtest_filter=ProcessoFiglio.DISABLED_Elabora",
                  "--gtest_also_run_disabled_tests"},
                 temporanea, hupPredefinito);
  }
  std::string temporanea;
};

TEST_F(CartellaTemporanea, UnSegnaleDurantelElaborazioneRimuoveCartellaEFile) {
  for (const int segnale : {SIGINT, SIGTERM, SIGHUP}) {
    const pid_t figlio = AvviaElaborazione();
    ASSERT_TRUE(FileEsitiCreato(temporanea)) << strsignal(segnale);
    // Held still, so a fast run cannot end before the signal reaches it.
    ::kill(figlio, SIGSTOP);
    ::kill(figlio, segnale);
    ::kill(figlio, SIGCONT);
    const int stato = Attendi(figlio);
    EXPECT_TRUE(WIFSIGNALED(stato) && WTERMSIG(stato) == segnale)
        << strsignal(segnale) << ": the process must end by the signal, status " << stato;
    EXPECT_EQ(Contenuto(temporanea), std::vector<std::string>{}) << strsignal(segnale);
  }
}

TEST_F(CartellaTemporanea, UnSegnaleIgnoratoAllAvvioRestaIgnorato) {
  // nohup starts a program with SIGHUP ignored: the run must survive a hang-up.
  struct sigaction ignora{}, prima{};
  ignora.sa_handler = SIG_IGN;
  ::sigaction(SIGHUP, &ignora, &prima);
  const pid_t figlio = AvviaElaborazione(false);
  ::sigaction(SIGHUP, &prima, nullptr);
  ASSERT_TRUE(FileEsitiCreato(temporanea));
  // Both signals wait while the run is held still; a hang-up that were not ignored would
  // be delivered first (the lower number) and end the process.
  ::kill(figlio, SIGSTOP);
  ::kill(figlio, SIGHUP);
  ::kill(figlio, SIGTERM);
  ::kill(figlio, SIGCONT);
  const int stato = Attendi(figlio);
  EXPECT_TRUE(WIFSIGNALED(stato) && WTERMSIG(stato) == SIGTERM) << stato;
  EXPECT_EQ(Contenuto(temporanea), std::vector<std::string>{});
}

TEST_F(CartellaTemporanea, DopoUnKillLaPartenzaSuccessivaRimuoveLaCartella) {
  const pid_t figlio = AvviaElaborazione();
  ASSERT_TRUE(FileEsitiCreato(temporanea));
  ::kill(figlio, SIGKILL);
  Attendi(figlio);
  ASSERT_EQ(Contenuto(temporanea).size(), 1u) << "nothing can clean up after kill -9";

  // Any later start of the program, even one that runs nothing, removes it.
  const int stato = Attendi(Avvia(QUINTARIA_CLI, {"aiuto"}, temporanea));
  EXPECT_TRUE(WIFEXITED(stato) && WEXITSTATUS(stato) == 0);
  EXPECT_EQ(Contenuto(temporanea), std::vector<std::string>{});
}

TEST_F(CartellaTemporanea, LaFinestraPulisceAllAvvioEFinisceColSegnale) {
  const std::string abbandonata = temporanea + "/quintaria-esiti-999999999-abcdef";
  fs::create_directory(abbandonata);
  std::ofstream(abbandonata + "/TMP7") << "esiti";
  const pid_t finestra = Avvia(QUINTARIA_FINESTRA, {"--cartella", CartellaStorico()}, temporanea);
  const auto limite = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (fs::exists(abbandonata) && std::chrono::steady_clock::now() < limite)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_FALSE(fs::exists(abbandonata));
  ::kill(finestra, SIGTERM);
  const int stato = Attendi(finestra);
  EXPECT_TRUE(WIFSIGNALED(stato) && WTERMSIG(stato) == SIGTERM) << stato;
}

// The child of the tests above, started on its own: the signal handlers as a program
// installs them, then the longest run there is (every pair of wheels over the whole
// archive) with its outcome file, kept until a signal ends the process.
TEST(ProcessoFiglio, DISABLED_Elabora) {
  const char* cartella = std::getenv("QUINTARIA_PROVA_CARTELLA");
  ASSERT_NE(cartella, nullptr);
  InstallaPuliziaTemporanea();
  TArchivio archivio;
  archivio.Apri(cartella, PasswordArchivio());
  TImpostazioniElaborazione imp;
  imp.Prima = imp.Seconda = TSceltaRuota::Tutte();
  imp.Verifica = 3000;
  const auto vista = IndiciSelezionabili(archivio, imp.Selezione);
  imp.Estrazione = LeggiEstrazione(VoceElenco(archivio.Estrazioni()[vista.back()]));
  TElaborazione elaborazione(archivio);
  elaborazione.Esegui(imp, {}, nullptr);
  for (;;) ::pause();
}

}  // namespace
