// Nothing left behind: kills at random moments of "elabora --esiti" and of a first import,
// the three signals, a symbolic link as --esiti; the next start of a program removes what a
// killed one left, and a program never leaves a core file behind.
#include <sys/stat.h>

#include <filesystem>
#include <random>
#include <set>

#include <gtest/gtest.h>

#include "archive/archivio.h"
#include "figlio.h"
#include "sha256.h"

namespace {

namespace fs = std::filesystem;

std::set<std::string> Nomi(const std::string& cartella) {
  std::set<std::string> nomi;
  for (const auto& voce : fs::directory_iterator(cartella)) nomi.insert(voce.path().filename().string());
  return nomi;
}

class Pulizia : public ::testing::Test {
 protected:
  void SetUp() override {
    if (::access(QUINTARIA_CLI, X_OK) != 0) GTEST_SKIP() << "quintaria-cli non compilato";
    cartella = NuovaCartellaTemporanea();
    // A temporary folder of their own, so that no other test's programs clean up for them.
    temporanea = NuovaCartellaTemporanea();
  }
  TFiglio Avvia(std::vector<std::string> argomenti) {
    argomenti.insert(argomenti.begin(), QUINTARIA_CLI);
    return AvviaFiglio(argomenti, -1, {"TMPDIR=" + temporanea});
  }
  std::vector<std::string> Elabora(const std::string& esiti) const {
    return {"elabora", "--cartella", CartellaStorico(), "--metodo", "10", "--prima", "Tutte",
            "--seconda", "Tutte", "--verifica", "60", "--gioco", "100", "--vincite", "multiple",
            "--csv", "--esiti", esiti};
  }
  // The next start of a program, one that does nothing else.
  void Ripartenza() {
    const TFineFiglio fine = AttendiFiglio(Avvia({"aiuto"}), std::chrono::seconds(60));
    EXPECT_EQ(fine.Stato, 0);
  }
  // Nothing at all remains in the temporary folder.
  void NessunTemporaneo() { EXPECT_EQ(Nomi(temporanea), std::set<std::string>{}); }
  // How long a whole run of these arguments takes, in milliseconds, and its outcome file.
  long Durata(const std::vector<std::string>& argomenti) {
    const auto inizio = std::chrono::steady_clock::now();
    const TFineFiglio fine = AttendiFiglio(Avvia(argomenti), std::chrono::seconds(600));
    EXPECT_EQ(fine.Stato, 0) << fine.Errori;
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() -
                                                                 inizio).count() + 1;
  }
  std::string cartella, temporanea;
};

// kill -9 at random moments, over a file and over a symbolic link: the file, or the link's
// target, is the old one or the complete new one; the next start leaves nothing else.
TEST_F(Pulizia, UccisioniDiElaboraConEsitiNonLascianoNulla) {
  const std::string completo = cartella + "/completo.bin";
  const long durata = Durata(Elabora(completo));
  const std::string nuovo = Sha256File(completo);
  const std::string esiti = cartella + "/esiti.bin", bersaglio = cartella + "/bersaglio.bin",
                    link = cartella + "/link.bin";
  ASSERT_EQ(::symlink("bersaglio.bin", link.c_str()), 0);
  std::mt19937 caso(std::random_device{}());
  for (int prova = 0; prova < 10; ++prova) {
    const bool collegamento = prova % 2 == 1;
    const std::string& file = collegamento ? bersaglio : esiti;
    std::ofstream(file) << "vecchio";
    const TFiglio figlio = Avvia(Elabora(collegamento ? link : esiti));
    std::this_thread::sleep_for(std::chrono::milliseconds(caso() % durata));
    ::kill(figlio.Pid, SIGKILL);
    AttendiFiglio(figlio, std::chrono::seconds(60));
    EXPECT_TRUE(LeggiTuttoFile(file) == "vecchio" || Sha256File(file) == nuovo)
        << file << " a metà: " << fs::file_size(file) << " byte";
    struct stat s{};
    ASSERT_EQ(::lstat(link.c_str(), &s), 0);
    EXPECT_TRUE(S_ISLNK(s.st_mode));
  }
  Ripartenza();
  EXPECT_EQ(Nomi(cartella), (std::set<std::string>{"bersaglio.bin", "completo.bin", "esiti.bin",
                                                    "link.bin"}));
  NessunTemporaneo();
}

// SIGINT, SIGTERM and SIGHUP during the run remove the unfinished file at once.
TEST_F(Pulizia, UnSegnaleRimuoveIlFileIncompiuto) {
  const std::string esiti = cartella + "/esiti.bin";
  for (const int segnale : {SIGINT, SIGTERM, SIGHUP}) {
    std::ofstream(esiti) << "vecchio";
    const TFiglio figlio = Avvia(Elabora(esiti));
    const auto limite = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (Nomi(cartella).size() < 2 && std::chrono::steady_clock::now() < limite)
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    // Held still, so a fast run cannot end before the signal reaches it.
    ::kill(figlio.Pid, SIGSTOP);
    ::kill(figlio.Pid, segnale);
    ::kill(figlio.Pid, SIGCONT);
    const TFineFiglio fine = AttendiFiglio(figlio, std::chrono::seconds(60));
    EXPECT_EQ(fine.Segnale, segnale) << strsignal(segnale);
    EXPECT_EQ(Nomi(cartella), std::set<std::string>{"esiti.bin"}) << strsignal(segnale);
    EXPECT_EQ(LeggiTuttoFile(esiti), "vecchio");
  }
  NessunTemporaneo();
}

// A first import killed at random moments leaves no folder or the whole archive, and after
// the next start nothing but the archive and its lock file.
TEST_F(Pulizia, UccisioniDellaPrimaImportazioneNonLascianoNulla) {
  const long durata = Durata({"importa", "--cartella", cartella + "/misura", QUINTARIA_STORICO});
  std::mt19937 caso(std::random_device{}());
  for (int prova = 0; prova < 8; ++prova) {
    const std::string nuova = cartella + "/prova" + std::to_string(prova);
    const TFiglio figlio = Avvia({"importa", "--cartella", nuova, QUINTARIA_STORICO});
    std::this_thread::sleep_for(std::chrono::milliseconds(caso() % durata));
    ::kill(figlio.Pid, SIGKILL);
    AttendiFiglio(figlio, std::chrono::seconds(60));
    AttendiFiglio(Avvia({"estrazioni", "--cartella", nuova}), std::chrono::seconds(60));
    // No folder, or the whole archive (with its lock file beside it).
    if (!fs::exists(nuova)) continue;
    EXPECT_TRUE(fs::exists(nuova + "/" + kNomeFileArchivio)) << "cartella rimasta senza archivio";
    for (const std::string& nome : Nomi(nuova))
      EXPECT_TRUE(nome == kNomeFileArchivio || nome == "ESTRATTI.lock") << nome;
    if (fs::exists(nuova + "/" + kNomeFileArchivio)) {
      TArchivio archivio;
      archivio.Apri(nuova, PasswordArchivio());
      EXPECT_EQ(archivio.Estrazioni().size(), 7370u);
    }
  }
  NessunTemporaneo();
}

// A program holds no core file size: a crash would write the key and the draws in clear.
TEST_F(Pulizia, NessunFileCore) {
  rlimit prima{};
  ::getrlimit(RLIMIT_CORE, &prima);
  rlimit concesso = prima;
  concesso.rlim_cur = std::min<rlim_t>(prima.rlim_max, 1 << 20);
  ::setrlimit(RLIMIT_CORE, &concesso);
  const TFiglio figlio = Avvia(Elabora(cartella + "/esiti.bin"));
  std::string limite;
  const auto fine = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  // Read once the run writes its outcome file: the program's start is behind it.
  while (Nomi(cartella).empty() && std::chrono::steady_clock::now() < fine)
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  while (limite.empty() && std::chrono::steady_clock::now() < fine) {
    std::ifstream limiti("/proc/" + std::to_string(figlio.Pid) + "/limits");
    for (std::string riga; std::getline(limiti, riga);)
      if (riga.rfind("Max core file size", 0) == 0) limite = riga;
  }
  ::kill(figlio.Pid, SIGKILL);
  AttendiFiglio(figlio, std::chrono::seconds(60));
  ::setrlimit(RLIMIT_CORE, &prima);
  std::istringstream campi(limite.substr(std::string("Max core file size").size()));
  std::string morbido;
  campi >> morbido;
  EXPECT_EQ(morbido, "0") << limite;
}

}  // namespace
