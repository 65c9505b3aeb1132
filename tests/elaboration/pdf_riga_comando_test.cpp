// "elabora --pdf FILE": the printed forecast report of a run, read back with pdftotext.
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iterator>

#include <gtest/gtest.h>

#include "supporto.h"

namespace {

// Reads the whole file as bytes into a string; a file that cannot be opened gives an empty string.
std::string Leggi(const std::string& percorso) {
  std::ifstream f(percorso, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(f), {});
}

// Runs the command through the shell and returns its exit code, or -1 when it did not exit
// normally (e.g. killed by a signal); a command ending with exit 2 gives 2.
int Esegui(const std::string& comando) {
  const int stato = std::system(comando.c_str());
  return WIFEXITED(stato) ? WEXITSTATUS(stato) : -1;
}

TEST(ElaboraPdf, StampaDellePrevisioni) {
  // Skips rather than fails when the CLI binary or pdftotext is missing, so the test depends only
  // on what was built and installed.
  if (::access(QUINTARIA_CLI, X_OK) != 0) GTEST_SKIP() << "quintaria-cli non compilato";
  if (Esegui("command -v pdftotext >/dev/null") != 0) GTEST_SKIP() << "pdftotext mancante";
  const std::string cartella = NuovaCartellaTemporanea();
  const std::string pdf = cartella + "/previsioni.pdf";
  // Every path is wrapped in single quotes so spaces survive the shell; the shared prefix is
  // reused for the refused run below.
  const std::string cli = std::string("'") + QUINTARIA_CLI + "' elabora --cartella '" +
                          CartellaStorico() + "' --metodo 3 --prima Bari --seconda Nessuna ";
  // Standard error goes to a file so its text is printed if the run fails.
  ASSERT_EQ(Esegui(cli + "--pdf '" + pdf + "' >/dev/null 2>'" + cartella + "/err'"), 0)
      << Leggi(cartella + "/err");
  EXPECT_EQ(Leggi(cartella + "/err"), "");
  ASSERT_EQ(Esegui("pdftotext -layout '" + pdf + "' '" + cartella + "/testo'"), 0);
  std::string testo = Leggi(cartella + "/testo");
  // One blank between words, whatever the layout put there.
  std::string semplice;
  // Newlines and form feeds become blanks and repeated blanks collapse, so "Prima   Ruota:\nBari"
  // becomes "Prima Ruota: Bari" and the expected phrases match whatever columns the layout used.
  for (char c : testo) {
    const char d = (c == '\n' || c == '\f') ? ' ' : c;
    if (d == ' ' && (semplice.empty() || semplice.back() == ' ')) continue;
    semplice += d;
  }
  for (const char* atteso :
       {"LA QUINTARIA DEL 2004 - La cinquina esplosiva", "Estrazioni Aggiornate al: 21/08/2026",
        "Previsione per l'estrazione del: 131 - 17/08/2026",
        "Previsione in gioco per estrazioni: 10", "Prima Ruota: Bari", "Seconda Ruota: Nessuna",
        "Vincite verificate per previsioni: 30", "RUOTE PREVISIONI VINTE RIT. ATT. RIT. STO.",
        "BA 52 40 38 66 64 13 64 380"})
    EXPECT_NE(semplice.find(atteso), std::string::npos) << atteso << "\n" << semplice;

  // A folder that does not exist: refused before the run, nothing written.
  const std::string manca = cartella + "/manca/previsioni.pdf";
  // Exit code 2 with a "non esiste" message on standard error and empty standard output.
  EXPECT_EQ(Esegui(cli + "--pdf '" + manca + "' >'" + cartella + "/out' 2>'" + cartella + "/err'"), 2);
  EXPECT_NE(Leggi(cartella + "/err").find("non esiste"), std::string::npos) << Leggi(cartella + "/err");
  EXPECT_EQ(Leggi(cartella + "/out"), "");
}

}  // namespace
