// Where the files of the application folder are read from: the player's folder, then the
// installed program's own data, then the XDG data folders, then (from the build tree only)
// the source tree.
#include "archive/percorsi.h"

#include <pwd.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "supporto.h"

namespace {

namespace fs = std::filesystem;

void Scrivi(const fs::path& p) {
  fs::create_directories(p.parent_path());
  std::ofstream(p) << "x";
}

TEST(Percorsi, IlFileDelGiocatorePrimaDiQuelloInstallato) {
  const fs::path radice = NuovaCartellaTemporanea();
  const std::string utente = (radice / "utente").string();
  const std::string a = (radice / "a").string(), b = (radice / "b").string();
  fs::create_directories(utente);
  Scrivi(fs::path(b) / "Indirizzo.ini");
  Scrivi(fs::path(b) / "metodi.html");
  Scrivi(fs::path(a) / "metodi.html");
  EXPECT_EQ(CercaFile(utente, "Indirizzo.ini", {a, b}), b + "/Indirizzo.ini");
  EXPECT_EQ(CercaFile(utente, "metodi.html", {a, b}), a + "/metodi.html");
  Scrivi(fs::path(utente) / "metodi.html");
  EXPECT_EQ(CercaFile(utente, "metodi.html", {a, b}), utente + "/metodi.html");
  // Nowhere: the player's path, which reads as a missing file.
  EXPECT_EQ(CercaFile(utente, "GiorniEstrazione.ini", {a, b}), utente + "/GiorniEstrazione.ini");
  // A folder of that name is not the file.
  fs::create_directories(fs::path(a) / "GiorniEstrazione.ini");
  EXPECT_EQ(CercaFile(utente, "GiorniEstrazione.ini", {a}), utente + "/GiorniEstrazione.ini");
}

TEST(Percorsi, CartelleDeiFileInstallati) {
  const fs::path radice = fs::canonical(NuovaCartellaTemporanea());
  fs::create_directories(radice / "usr/bin");
  fs::create_directories(radice / "usr/share/quintaria");
  fs::create_directories(radice / "xdg1/quintaria");
  fs::create_directories(radice / "xdg2");  // no quintaria inside: left out
  const std::string prima = std::getenv("XDG_DATA_DIRS") ? std::getenv("XDG_DATA_DIRS") : "";
  const std::string xdg = (radice / "xdg1").string() + ":relativa:" + (radice / "xdg2").string() +
                          ":" + (radice / "usr/share").string();
  ::setenv("XDG_DATA_DIRS", xdg.c_str(), 1);
  // The administrator's defaults come before the shipped files (an upgrade replaces those).
  fs::create_directories(radice / "etc/xdg/quintaria");
  ::setenv("XDG_CONFIG_DIRS", ((radice / "etc/xdg").string() + ":relativa").c_str(), 1);
  // Installed: its own data first, each folder once, never the source tree.
  EXPECT_EQ(CartelleFileInclusi((radice / "usr/bin").string()),
            (std::vector<std::string>{(radice / "etc/xdg/quintaria").string(),
                                      (radice / "usr/share/quintaria").string(),
                                      (radice / "xdg1/quintaria").string()}));
  Scrivi(radice / "etc/xdg/quintaria/GiorniEstrazione.ini");
  Scrivi(radice / "usr/share/quintaria/GiorniEstrazione.ini");
  EXPECT_EQ(CercaFile((radice / "utente").string(), "GiorniEstrazione.ini",
                      CartelleFileInclusi((radice / "usr/bin").string())),
            (radice / "etc/xdg/quintaria/GiorniEstrazione.ini").string());
  ::unsetenv("XDG_CONFIG_DIRS");
  // From the build tree: the XDG folders, then the source tree's data.
  const std::vector<std::string> compilazione = CartelleFileInclusi((radice / "build").string());
  ASSERT_EQ(compilazione.size(), 3u);
  EXPECT_EQ(compilazione[0], (radice / "xdg1/quintaria").string());
  EXPECT_EQ(compilazione[2], fs::weakly_canonical(fs::path(QUINTARIA_SORGENTI) / "app/cartella").string());
  if (prima.empty()) ::unsetenv("XDG_DATA_DIRS");
  else ::setenv("XDG_DATA_DIRS", prima.c_str(), 1);
}


// Without HOME, or with a relative one, the user's folder comes from the password database,
// never from the folder the program was started in.
TEST(Percorsi, CasaSenzaHome) {
  const passwd* voce = ::getpwuid(::getuid());
  ASSERT_NE(voce, nullptr);
  const std::string attesa = std::string(voce->pw_dir) + "/.local/share/quintaria";
  const char* home = std::getenv("HOME");
  const std::string prima = home ? home : "";
  ::unsetenv("XDG_DATA_HOME");
  for (const char* valore : {static_cast<const char*>(nullptr), "", "relativa"}) {
    if (valore) ::setenv("HOME", valore, 1);
    else ::unsetenv("HOME");
    EXPECT_EQ(CartellaDatiUtente(), attesa) << (valore ? valore : "(nessuna)");
  }
  ::setenv("HOME", "/casa/altrove", 1);
  EXPECT_EQ(CartellaDatiUtente(), "/casa/altrove/.local/share/quintaria");
  if (home) ::setenv("HOME", prima.c_str(), 1);
  else ::unsetenv("HOME");
}

}  // namespace
