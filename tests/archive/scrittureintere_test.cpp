// Writes that stand on their own: an output never follows a link another user planted in a
// shared folder, a link's target is replaced whole, and an import that fills the disk
// leaves ESTRATTI.db alone the archive it was.
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>

#include "archive/esporta.h"
#include "archive/importa.h"
#include "archive/uscita.h"
#include "supporto.h"

namespace {

namespace fs = std::filesystem;

std::string Errore(const std::function<void()>& azione) {
  try {
    azione();
  } catch (const std::exception& e) {
    return e.what();
  }
  return "(nessun errore)";
}

// The shared temporary folder's rule: sticky and writable by all. A link there is followed
// only when it is ours or the folder owner's; anywhere else it is followed.
TEST(Uscita, UnCollegamentoDiUnAltroUtenteNellaCartellaCondivisaNonVieneSeguito) {
  if (::geteuid() != 0) GTEST_SKIP() << "serve root per dare il collegamento a un altro utente";
  constexpr uid_t kAltro = 4242;  // another user: the kernel needs no account for the number
  struct TCaso {
    const char* Nome;
    mode_t Cartella;
    uid_t Proprietario;
    bool Seguito;
  };
  const TCaso casi[] = {{"altro utente, cartella condivisa", 01777, kAltro, false},
                        {"nostro, cartella condivisa", 01777, 0, true},
                        {"altro utente, cartella senza sticky", 0777, kAltro, true}};
  for (const TCaso& c : casi) {
    SCOPED_TRACE(c.Nome);
    const std::string vittima = NuovaCartellaTemporanea() + "/backup.txt";
    std::ofstream(vittima) << "il backup di prima";
    const std::string condivisa = NuovaCartellaTemporanea();
    ASSERT_EQ(::chmod(condivisa.c_str(), c.Cartella), 0);
    const std::string link = condivisa + "/esporta.txt";
    ASSERT_EQ(::symlink(vittima.c_str(), link.c_str()), 0);
    ASSERT_EQ(::lchown(link.c_str(), c.Proprietario, c.Proprietario), 0);

    const std::string m = Errore([&] { ScriviFileStorico(link, "nuovo\n"); });
    EXPECT_TRUE(fs::is_symlink(link)) << "a link stays a link";
    if (c.Seguito) {
      EXPECT_EQ(m, "(nessun errore)");
      EXPECT_EQ(LeggiTesto(vittima), "nuovo\n");
    } else {
      EXPECT_NE(m.find("collegamento simbolico di un altro utente"), std::string::npos) << m;
      EXPECT_EQ(LeggiTesto(vittima), "il backup di prima");
    }
    EXPECT_EQ(Contenuto(CartellaDelFile(vittima)).size(), 1u) << "no temporary beside it";
    ::chmod(condivisa.c_str(), 0700);
  }
}

// A small file system of the test's own, to fill up.
class DiscoPiccolo : public ::testing::Test {
 protected:
  void SetUp() override {
    punto = NuovaCartellaTemporanea();
    if (::mount("tmpfs", punto.c_str(), "tmpfs", 0, "size=4m") != 0)
      GTEST_SKIP() << "impossibile montare un tmpfs qui (" << std::strerror(errno)
                   << "): il disco pieno non si può provare";
    montato = true;
  }
  void TearDown() override {
    if (montato) ::umount2(punto.c_str(), MNT_DETACH);
  }
  // Fills the disk but for liberi bytes: room for the journal, not for the new draws.
  void Riempi(size_t liberi) {
    {
      std::ofstream zavorra(punto + "/zavorra", std::ios::binary);
      const std::string blocco(4096, 'x');
      while (zavorra.write(blocco.data(), blocco.size())) {
      }
    }
    fs::resize_file(punto + "/zavorra", fs::file_size(punto + "/zavorra") - liberi);
  }
  std::string punto;
  bool montato = false;
};

// The import fails on the full disk; before the program goes on, the file is back as it was,
// so a copy of ESTRATTI.db alone, taken now, is the archive before the import.
TEST_F(DiscoPiccolo, UnImportazioneCheRiempieIlDiscoLasciaLArchivioComEra) {
  const std::string cartella = punto + "/quintaria";
  fs::create_directories(cartella);
  std::string prime, altre;
  for (int g = 1; g <= 28; ++g) {
    char riga[64];
    std::snprintf(riga, sizeof riga, "2020/02/%02d\tBA\t%d\t2\t3\t4\t5\n", g, g + 5);
    prime += riga;
  }
  for (int a = 2000; a < 2020; ++a)
    for (int m = 1; m <= 12; ++m)
      for (int g = 1; g <= 28; g += 3) {
        char riga[128];
        for (const char* ruota : {"BA", "CA", "FI", "GE", "MI", "NA", "PA", "RM", "TO", "VE", "RN"}) {
          std::snprintf(riga, sizeof riga, "%04d/%02d/%02d\t%s\t1\t2\t3\t4\t%d\n", a, m, g, ruota,
                        5 + g);
          altre += riga;
        }
      }
  ImportaFileStorico(cartella, PasswordArchivio(), ScriviFile(prime));
  std::vector<TEstrazione> prima;
  {
    TArchivio a;
    a.Apri(cartella, PasswordArchivio());
    prima = a.Estrazioni();
  }
  const std::string file = ScriviFile(altre);
  Riempi(256 * 1024);
  const std::string m = Errore([&] { ImportaFileStorico(cartella, PasswordArchivio(), file); });
  EXPECT_NE(m.find("disco è pieno"), std::string::npos) << m;

  // A copy of the archive file alone, as a backup taken now would see it.
  const std::string copia = NuovaCartellaTemporanea();
  fs::copy_file(cartella + "/" + kNomeFileArchivio, copia + "/" + kNomeFileArchivio);
  TArchivio a;
  a.Apri(copia, PasswordArchivio());
  EXPECT_EQ(a.Estrazioni(), prima);
  EXPECT_FALSE(fs::exists(cartella + "/" + kNomeFileArchivio + "-journal"));
}

// An export through a link onto a full disk: refused, and the old backup the link points at
// keeps every byte, with no temporary beside it.
TEST_F(DiscoPiccolo, UnEsportazioneSuDiscoPienoLasciaIlBackupIntero) {
  const std::string backup = punto + "/backup.txt";
  const std::string vecchio(64 * 1024, 'v');
  std::ofstream(backup) << vecchio;
  const std::string link = NuovaCartellaTemporanea() + "/backup.txt";
  ASSERT_EQ(::symlink(backup.c_str(), link.c_str()), 0);
  Riempi(16 * 1024);
  const std::string m = Errore([&] { ScriviFileStorico(link, std::string(256 * 1024, 'n')); });
  EXPECT_NE(m.find("Impossibile scrivere il file"), std::string::npos) << m;
  EXPECT_EQ(LeggiTesto(backup), vecchio);
  EXPECT_EQ(Contenuto(punto).size(), 2u) << "the backup and the ballast, nothing else";
}

}  // namespace
