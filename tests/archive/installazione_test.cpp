// Where the program finds what it ships, installed or run from the build tree.
#include "archive/installazione.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "archive/importa.h"
#include "supporto.h"

namespace {

namespace fs = std::filesystem;

void ScriviFile(const fs::path& percorso, const std::string& testo) {
  fs::create_directories(percorso.parent_path());
  std::ofstream(percorso, std::ios::binary) << testo;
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

}  // namespace
