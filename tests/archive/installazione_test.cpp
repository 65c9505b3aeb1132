// Where the program finds what it ships, installed or run from the build tree, and the
// command "importa" without a file.
#include "archive/installazione.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "archive/importa.h"
#include "supporto.h"

namespace {

namespace fs = std::filesystem;

void ScriviFile(const fs::path& percorso, const std::string& testo) {
  fs::create_directories(percorso.parent_path());
  std::ofstream(percorso, std::ios::binary) << testo;
}

std::string Leggi(const fs::path& percorso) {
  std::ifstream f(percorso, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(f), {});
}

struct TUscita {
  int Stato = -1;
  std::string Output, Errori;
};

// Runs a copy of quintaria-cli (no argument holds a quote).
TUscita Esegui(const std::string& programma, const std::string& argomenti) {
  const std::string uscite = NuovaCartellaTemporanea();
  const std::string comando = "'" + programma + "' " + argomenti + " >'" + uscite + "/out' 2>'" +
                              uscite + "/err'";
  const int stato = std::system(comando.c_str());
  return {WIFEXITED(stato) ? WEXITSTATUS(stato) : -1, Leggi(uscite + "/out"),
          Leggi(uscite + "/err")};
}

constexpr const char* kSorgenti = "<sorgenti>";  // the source tree's archive, when there is one

TEST(Installazione, LArchivioInclusoSecondoLaDisposizioneDeiFile) {
  struct TCaso {
    const char* Descrizione;
    std::vector<std::string> File;  // made under a temporary root
    std::string Eseguibile;         // the executable's folder under that root
    std::string Installati;         // expected, under the root; "" none
    std::string Archivio;           // expected, under the root; "" none; kSorgenti
  };
  const std::vector<TCaso> casi = {
      {"installato con l'archivio", {"usr/share/quintaria/storico.txt"}, "usr/bin",
       "usr/share/quintaria", "usr/share/quintaria/storico.txt"},
      {"cartella con la barra finale", {"usr/share/quintaria/storico.txt"}, "usr/bin/",
       "usr/share/quintaria", "usr/share/quintaria/storico.txt"},
      // An installed program never reaches into a source tree on the same machine.
      {"installato senza l'archivio", {"usr/share/quintaria/metodi.html"}, "usr/bin",
       "usr/share/quintaria", ""},
      {"albero di compilazione", {"build/bin/quintaria-cli"}, "build/bin", "", kSorgenti},
      {"share accanto a una cartella che non è bin", {"opt/share/quintaria/storico.txt"},
       "opt/programmi", "", kSorgenti},
  };
  const bool sorgenti = fs::is_regular_file(QUINTARIA_STORICO);
  for (const TCaso& c : casi) {
    SCOPED_TRACE(c.Descrizione);
    const fs::path radice = NuovaCartellaTemporanea();
    for (const std::string& f : c.File) ScriviFile(radice / f, "x");
    fs::create_directories(radice / c.Eseguibile);
    const std::string eseguibile = (radice / c.Eseguibile).string();
    EXPECT_EQ(CartellaFileInstallati(eseguibile),
              c.Installati.empty() ? "" : (radice / c.Installati).string());
    std::string atteso;
    if (c.Archivio == kSorgenti) atteso = sorgenti ? QUINTARIA_STORICO : "";
    else if (!c.Archivio.empty()) atteso = (radice / c.Archivio).string();
    EXPECT_EQ(ArchivioIncluso(eseguibile), atteso);
  }
  EXPECT_EQ(CartellaFileInstallati(""), "");
}

constexpr const char* kDueEstrazioni =
    "2024/01/02\tBA\t1\t2\t3\t4\t5\n"
    "2024/01/04\tBA\t11\t12\t13\t14\t15\n";

// The command as installed: a copy of the program in <root>/usr/bin finds the archive of
// <root>/usr/share/quintaria, whatever lies in the source tree.
TEST(Installazione, ImportaSenzaFileDaUnProgrammaInstallato) {
  if (::access(QUINTARIA_CLI, X_OK) != 0) GTEST_SKIP() << "quintaria-cli non compilato";
  const fs::path radice = NuovaCartellaTemporanea();
  fs::create_directories(radice / "usr/bin");
  fs::copy_file(QUINTARIA_CLI, radice / "usr/bin/quintaria-cli");
  const std::string programma = (radice / "usr/bin/quintaria-cli").string();
  const std::string cartella = NuovaCartellaTemporanea() + "/dati/quintaria";

  // Installed without the archive: a clear refusal, nothing made.
  fs::create_directories(radice / "usr/share/quintaria");
  const TUscita senza = Esegui(programma, "importa --cartella '" + cartella + "'");
  EXPECT_EQ(senza.Stato, 2);
  EXPECT_EQ(senza.Errori,
            "Archivio incluso nel programma non trovato: indicare il file da importare.\n");
  EXPECT_FALSE(fs::exists(cartella));

  const fs::path incluso = radice / "usr/share/quintaria/storico.txt";
  ScriviFile(incluso, kDueEstrazioni);
  const TUscita prima = Esegui(programma, "importa --cartella '" + cartella + "'");
  EXPECT_EQ(prima.Stato, 0) << prima.Errori;
  EXPECT_EQ(prima.Output, "Importazione dell'archivio incluso: " + incluso.string() +
                              "\n2 estrazioni aggiunte, 0 già presenti, 0 in conflitto\n");
  // Once more: the archive is only completed.
  const TUscita seconda = Esegui(programma, "importa --cartella '" + cartella + "'");
  EXPECT_EQ(seconda.Stato, 0);
  EXPECT_NE(seconda.Output.find("0 estrazioni aggiunte, 2 già presenti"), std::string::npos);

  const TUscita due = Esegui(programma, "importa --cartella '" + cartella + "' a.txt b.txt");
  EXPECT_EQ(due.Stato, 2);
  EXPECT_EQ(due.Errori, "Argomento non previsto: \"b.txt\".\n");  // as every command says
}

// Installed, the command works where the window does when no folder is named: the user's
// data folder, with the calendar shipped in <root>/usr/share/quintaria until the player
// has one of his own.
TEST(Installazione, IlProgrammaInstallatoUsaLaCartellaDellaFinestra) {
  if (::access(QUINTARIA_CLI, X_OK) != 0) GTEST_SKIP() << "quintaria-cli non compilato";
  const fs::path radice = NuovaCartellaTemporanea();
  fs::create_directories(radice / "usr/bin");
  fs::copy_file(QUINTARIA_CLI, radice / "usr/bin/quintaria-cli");
  ScriviFile(radice / "usr/share/quintaria/storico.txt", kDueEstrazioni);  // Tue 2, Thu 4
  ScriviFile(radice / "usr/share/quintaria/GiorniEstrazione.ini",
             "[Giorni]\nMartedi=1\nGiovedi=1\nVenerdi=1\nSabato=1\n");
  const fs::path casa = NuovaCartellaTemporanea();
  const std::string programma = "env -u QUINTARIA_DIR -u XDG_DATA_HOME XDG_DATA_DIRS=/nonexistent HOME='" +
                                casa.string() + "' '" + (radice / "usr/bin/quintaria-cli").string();
  const std::string comando = programma + "'";
  auto lancia = [&](const std::string& argomenti) {
    const std::string uscite = NuovaCartellaTemporanea();
    const int stato = std::system((comando + " " + argomenti + " >'" + uscite + "/out' 2>'" +
                                   uscite + "/err'").c_str());
    return TUscita{WIFEXITED(stato) ? WEXITSTATUS(stato) : -1, Leggi(uscite + "/out"),
                   Leggi(uscite + "/err")};
  };
  const TUscita importa = lancia("importa");
  EXPECT_EQ(importa.Stato, 0) << importa.Errori;
  const fs::path cartella = casa / ".local/share/quintaria";
  EXPECT_TRUE(fs::is_regular_file(cartella / "ESTRATTI.db"));
  EXPECT_EQ(lancia("estrazioni").Stato, 0);
  // After Thursday 04/01/2024 the shipped calendar proposes Friday.
  EXPECT_EQ(lancia("proposta").Output, "05/01/2024\t3\n");
  ScriviFile(cartella / "GiorniEstrazione.ini", "[Giorni]\nSabato=1\n");
  EXPECT_EQ(lancia("proposta").Output, "06/01/2024\t3\n");
}

// From the build tree the command imports the official archive of the source tree.
TEST(Installazione, ImportaSenzaFileDallAlberoDiCompilazione) {
  if (::access(QUINTARIA_CLI, X_OK) != 0) GTEST_SKIP() << "quintaria-cli non compilato";
  if (!fs::is_regular_file(QUINTARIA_STORICO)) GTEST_SKIP() << "archivio ufficiale assente";
  const std::string cartella = NuovaCartellaTemporanea();
  const TUscita u = Esegui(QUINTARIA_CLI, "importa --cartella '" + cartella + "'");
  EXPECT_EQ(u.Stato, 0) << u.Errori;
  EXPECT_EQ(u.Output, std::string("Importazione dell'archivio incluso: ") + QUINTARIA_STORICO +
                          "\n" + TestoEsito({7370, 0, {}}) + "\n");
}

}  // namespace
