// Which folders of the temporary folder a start removes (the programs themselves are
// tested under tests/cli).
#include "elaboration/cartellatemporanea.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "supporto.h"

namespace {

namespace fs = std::filesystem;

int Attendi(pid_t figlio) {
  int stato = 0;
  ::waitpid(figlio, &stato, 0);
  return stato;
}

// Which folders of the temporary folder count as abandoned.
TEST(CartelleAbbandonate, SoloLeProprieDiProcessiFinitiEVere) {
  const std::string temporanea = NuovaCartellaTemporanea();
  const char* primaTmpdir = std::getenv("TMPDIR");
  const std::string salvato = primaTmpdir ? primaTmpdir : "";
  ::setenv("TMPDIR", temporanea.c_str(), 1);

  const pid_t finito = ::fork();
  if (finito == 0) ::_exit(0);
  Attendi(finito);
  const std::string morto = std::to_string(finito);
  auto cartella = [&](const std::string& nome) {
    fs::create_directory(temporanea + "/" + nome);
    std::ofstream(temporanea + "/" + nome + "/TMP5") << "esiti";
    return nome;
  };
  cartella("quintaria-esiti-" + morto + "-abc123");  // the one to remove
  const std::vector<std::string> restano = {
      cartella("quintaria-esiti-1-abc123"),           // its process runs
      cartella("quintaria-esiti-" + morto + "-ab12"),  // not a name we make
      cartella("quintaria-abc123"),                    // another program's pattern
      cartella("vittima"),
  };
  std::vector<std::string> attese = restano;
  // A link under our name is not followed: what it points to stays whole.
  fs::create_directory_symlink(temporanea + "/vittima",
                               temporanea + "/quintaria-esiti-" + morto + "-link00");
  attese.push_back("quintaria-esiti-" + morto + "-link00");
  std::ofstream(temporanea + "/quintaria-esiti-" + morto + "-file00") << "un file";
  attese.push_back("quintaria-esiti-" + morto + "-file00");
  if (::geteuid() == 0) {
    const std::string altrui = cartella("quintaria-esiti-" + morto + "-altrui");
    ASSERT_EQ(::chown((temporanea + "/" + altrui).c_str(), 65534, 65534), 0);
    attese.push_back(altrui);
  }

  EXPECT_EQ(RimuoviCartelleAbbandonate(), 1);
  std::sort(attese.begin(), attese.end());
  EXPECT_EQ(Contenuto(temporanea), attese);
  EXPECT_TRUE(fs::exists(temporanea + "/vittima/TMP5"));

  if (primaTmpdir)
    ::setenv("TMPDIR", salvato.c_str(), 1);
  else
    ::unsetenv("TMPDIR");
}

}  // namespace
