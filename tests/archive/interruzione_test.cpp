// A process killed at a random moment of a post, a delete or a commit leaves the archive
// as it was before or as it is after, and the archive opens.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <random>
#include <thread>

#include "archive/archivio.h"
#include "archive/estrazione.h"
#include "supporto.h"

namespace {

std::vector<TEstrazione> Contenuto(const std::string& cartella) {
  TArchivio a;
  a.Apri(cartella, PasswordArchivio());
  return a.Estrazioni();
}

// Starts `figlio` as a child process `prove` times and kills it after a random delay
// within the time a whole run takes, calling `controlla` after each kill. Returns how
// many children the kill stopped before they finished.
int UccidiACaso(const std::function<void()>& figlio, int prove,
                const std::function<void(int prova)>& controlla) {
  const auto avvia = [&] {
    const pid_t pid = fork();
    if (pid == 0) {
      const int nulla = open("/dev/null", O_WRONLY);
      dup2(nulla, 1);
      dup2(nulla, 2);
      try {
        figlio();
      } catch (...) {
        _exit(1);
      }
      _exit(0);  // never the parent's exit handlers: they remove the test folders
    }
    return pid;
  };
  const auto inizio = std::chrono::steady_clock::now();
  int stato = 0;
  waitpid(avvia(), &stato, 0);
  const auto durata = std::chrono::steady_clock::now() - inizio;
  EXPECT_TRUE(WIFEXITED(stato) && WEXITSTATUS(stato) == 0);
  controlla(-1);

  std::mt19937 caso(2024);
  std::uniform_int_distribution<long> ritardo(
      0, std::chrono::duration_cast<std::chrono::microseconds>(durata).count());
  int interrotti = 0;
  for (int prova = 0; prova < prove && !::testing::Test::HasFatalFailure(); ++prova) {
    const pid_t pid = avvia();
    std::this_thread::sleep_for(std::chrono::microseconds(ritardo(caso)));
    kill(pid, SIGKILL);
    waitpid(pid, &stato, 0);
    interrotti += WIFSIGNALED(stato) ? 1 : 0;
    controlla(prova);
  }
  return interrotti;
}

// The import of a copied table through the command line: post and commit.
TEST(Interruzione, DellImportazioneDaRigaDiComando) {
  const std::string cartella = CreaArchivio({Estrazione(2007, 12, 27, 152), Estrazione(2007, 12, 29, 153)});
  const std::string file = NuovaCartellaTemporanea() + "/tabella.txt";
  {
    std::ofstream f(file);
    for (int r = 0; r < kNumeroRuote; ++r) {
      f << NomiRuoteMaiuscoli[r];
      for (int p = 1; p <= 5; ++p) f << ' ' << 5 * r + p;
      f << "\r\n";
    }
  }
  setenv("QUINTARIA_PASSWORD", "mandolinoverde", 1);
  std::vector<TEstrazione> atteso = Contenuto(cartella);
  const auto controlla = [&](int prova) {
    const std::vector<TEstrazione> dopo = Contenuto(cartella);
    ASSERT_TRUE(dopo.size() == atteso.size() || dopo.size() == atteso.size() + 1) << prova;
    ASSERT_TRUE(std::equal(atteso.begin(), atteso.end(), dopo.begin())) << prova;
    if (dopo.size() > atteso.size()) {
      for (int k = 0; k < 55; ++k) ASSERT_EQ(dopo.back().Numeri[k], k + 1) << prova;
      atteso = dopo;
    }
  };
  const int interrotti = UccidiACaso(
      [&] {
        execl(QUINTARIA_CLI, QUINTARIA_CLI, "incolla", "--cartella", cartella.c_str(), file.c_str(),
              static_cast<char*>(nullptr));
      },
      30, controlla);
  EXPECT_GT(interrotti, 10);
}

// The page's delete (a transaction of its own) followed by an edit confirmed with a commit.
TEST(Interruzione, DiUnaCancellazioneEDiUnaModifica) {
  std::vector<TEstrazione> estrazioni;
  for (int g = 1; g <= 60; ++g)
    estrazioni.push_back(Estrazione(2024, 1 + (g - 1) / 28, 1 + (g - 1) % 28, g, {g % 85 + 6, 2, 3, 4, 5}));
  const std::string cartella = CreaArchivio(estrazioni);
  const auto modifica = [](std::vector<TEstrazione> v) {
    v.pop_back();
    v.front().Numero(BA, 1) = static_cast<int16_t>(v.front().Numero(BA, 1) % 85 + 6);
    return v;
  };
  std::vector<TEstrazione> atteso = Contenuto(cartella);
  const auto controlla = [&](int prova) {
    std::vector<TEstrazione> cancellata = atteso;
    cancellata.pop_back();
    const std::vector<TEstrazione> dopo = Contenuto(cartella);
    if (dopo == atteso) return;
    ASSERT_TRUE(dopo == cancellata || dopo == modifica(atteso)) << "prova " << prova;
    atteso = dopo;
  };
  const int interrotti = UccidiACaso(
      [&] {
        TDatiArchivio dati;
        ApriArchivio(dati, cartella, PasswordArchivio(), {});
        dati.TBArchivio.Elimina();  // stands on the last draw
        dati.TBArchivio.Primo();
        dati.TBArchivio.Modifica();
        // 6..90: never one of the other four numbers of the fixture's wheel (2..5).
        dati.TBArchivio.ImpostaCampo("BA1", dati.TBArchivio.CampoIntero("BA1") % 85 + 6);
        dati.DB.IniziaTransazione();
        dati.TBArchivio.Registra();
        dati.DB.ConfermaTransazione();
      },
      30, controlla);
  EXPECT_GT(interrotti, 10);
}

}  // namespace
