// The lists of temporaries: a list is acted on only once the process that held its lock
// is gone, whatever its number says; a list folder another user could write is not used.
#include "archive/pulizia.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "supporto.h"

namespace {

namespace fs = std::filesystem;

// TMPDIR pointed at a folder of the test's own for as long as it lives.
class TTmpdir {
 public:
  TTmpdir() : Cartella(NuovaCartellaTemporanea()) {
    if (const char* t = std::getenv("TMPDIR")) Prima = t;
    ::setenv("TMPDIR", Cartella.c_str(), 1);
  }
  ~TTmpdir() {
    if (Prima.empty())
      ::unsetenv("TMPDIR");
    else
      ::setenv("TMPDIR", Prima.c_str(), 1);
  }
  std::string Cartella, Prima;
};

// A list as a process with this number would have written it, for a file named after it.
std::string ScriviElenco(const std::string& elenchi, const std::string& nome, const std::string& file) {
  const std::string elenco = elenchi + "/" + nome;
  std::ofstream(elenco) << "F " << file << "\n";
  std::ofstream(file) << "dati";
  return elenco;
}

// The process number 1 is always in use and, in a container, may be any program: only the
// lock on the list tells whether its owner still runs.
TEST(Pulizia, UnElencoVaSoloQuandoIlSuoProcessoHaLasciatoIlBlocco) {
  TTmpdir tmp;
  for (const std::string numero : {"1", "999999999"}) {
    SCOPED_TRACE(numero);
    // The folder goes with its last list, so each round makes it again.
    const std::string elenchi = CartellaElenchiTemporanei(true);
    ASSERT_FALSE(elenchi.empty());
    const std::string file = tmp.Cartella + "/uscita.bin." + numero + "-0";
    const std::string elenco = ScriviElenco(elenchi, numero + "-7", file);
    {
      // Another open description of the file: to the kernel, another holder.
      const int fd = ::open(elenco.c_str(), O_RDONLY | O_CLOEXEC);
      ASSERT_EQ(::flock(fd, LOCK_EX), 0);
      RimuoviTemporaneiAbbandonati();
      EXPECT_TRUE(fs::exists(file)) << "a live process keeps its temporaries";
      EXPECT_TRUE(fs::exists(elenco));
      ::close(fd);
    }
    EXPECT_EQ(RimuoviTemporaneiAbbandonati(), 1);
    EXPECT_FALSE(fs::exists(file));
    EXPECT_FALSE(fs::exists(elenco));
  }
}

// Made by another user, or by us with other permissions: not used, and said.
TEST(Pulizia, UnaCartellaDegliElenchiNonNostraNonVieneUsata) {
  TTmpdir tmp;
  const std::string elenchi =
      tmp.Cartella + "/quintaria-temporanei-" + std::to_string(::geteuid());
  ASSERT_EQ(::mkdir(elenchi.c_str(), 0700), 0);
  ASSERT_EQ(::chmod(elenchi.c_str(), 0777), 0);
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(CartellaElenchiTemporanei(true), "");
  const std::string detto = ::testing::internal::GetCapturedStderr();
  EXPECT_NE(detto.find(elenchi + " non è una cartella di questo utente con permessi 0700"),
            std::string::npos)
      << detto;
  if (::geteuid() == 0) {
    ASSERT_EQ(::chmod(elenchi.c_str(), 0700), 0);
    ASSERT_EQ(::chown(elenchi.c_str(), 4242, 4242), 0);
    EXPECT_EQ(CartellaElenchiTemporanei(true), "");
  }
  ASSERT_EQ(::chown(elenchi.c_str(), ::geteuid(), ::getegid()), 0);
  ASSERT_EQ(::chmod(elenchi.c_str(), 0700), 0);
  EXPECT_EQ(CartellaElenchiTemporanei(true), elenchi);
}

}  // namespace
