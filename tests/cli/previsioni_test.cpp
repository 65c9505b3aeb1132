// "quintaria-cli previsioni" run as a user runs it, on the real archive and on small ones.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "supporto.h"

namespace {
// Stato stays -1 when popen fails or the child does not end with a normal exit, so a test that
// expects 0 also fails in those cases.
struct TUscita {
  int Stato = -1;
  std::string Testo;  // standard output, or standard error when asked
};

// The arguments go through the shell after "previsioni". With errori set, the redirections apply
// left to right: stderr first joins the pipe that stdout points at, then stdout alone goes to
// /dev/null, so only the error text reaches Testo. Swapping the two would discard both. Without
// errori, stderr is dropped and stdout is read.
TUscita Esegui(const std::string& argomenti, bool errori = false) {
  const std::string comando = std::string("'") + QUINTARIA_CLI + "' previsioni " + argomenti +
                              (errori ? " 2>&1 >/dev/null" : " 2>/dev/null");
  TUscita uscita;
  FILE* flusso = popen(comando.c_str(), "r");
  if (!flusso) return uscita;
  char blocco[4096];
  size_t letti;
  while ((letti = fread(blocco, 1, sizeof blocco, flusso)) > 0) uscita.Testo.append(blocco, letti);
  // pclose waits for the shell and returns its wait status; the exit code is taken only when
  // WIFEXITED holds, so a death by signal becomes -1.
  const int stato = pclose(flusso);
  uscita.Stato = WIFEXITED(stato) ? WEXITSTATUS(stato) : -1;
  return uscita;
}

// A trailing newline adds no empty entry, while a last line without one still counts; 100 output
// lines therefore give size 100.
std::vector<std::string> Righe(const std::string& testo) {
  std::vector<std::string> righe;
  std::istringstream flusso(testo);
  for (std::string riga; std::getline(flusso, riga);) righe.push_back(riga);
  return righe;
}
}  // namespace

TEST(ComandoPrevisioni, ListsTheMethod9BariForecastsOf21August2026) {
  const TUscita u =
      Esegui("--cartella '" + CartellaStorico() + "' --metodo 9 --data 21/08/2026 --prima Bari");
  ASSERT_EQ(u.Stato, 0);
  const std::vector<std::string> righe = Righe(u.Testo);
  ASSERT_EQ(righe.size(), 100u);
  for (int p : {0, 1, 2, 3, 4, 6, 7, 8}) EXPECT_EQ(righe[p], std::to_string(p) + "\t");
  EXPECT_EQ(righe[5], "5\t53 64 7 9 42  -  53 25 46 60 81  -  53 71 2 14 35");
  EXPECT_EQ(righe[9], "9\t30 25 23 37 35  -  30 41 7 53 19  -  30 48 14 46 12");
  EXPECT_EQ(righe[10], "10\t70 42 4 46 8  -  70 88 48 2 52  -  70 64 24 26 76");
  // "Nessuna" is the same as no second wheel.
  EXPECT_EQ(Esegui("--cartella '" + CartellaStorico() +
                   "' --metodo 9 --data 21/08/2026 --prima Bari --seconda Nessuna")
                .Testo,
            u.Testo);
}

TEST(ComandoPrevisioni, LoadsTheGroupsAsTheElaborationDoes) {
  TEstrazione prima = Estrazione(2026, 1, 3, 1, {1, 2, 3, 4, 5});
  TEstrazione seconda = Estrazione(2026, 1, 5, 2, {10, 20, 30, 40, 50});
  // Only the second draw gets Napoli numbers, 1 to 5, set one position at a time; the two-wheel
  // cases read this group.
  for (int p = 1; p <= 5; ++p) seconda.Numero(NA, p) = static_cast<int16_t>(p);
  const std::string cartella = CreaArchivio({prima, seconda});
  struct TCaso {
    std::string Argomenti;
    int Posizione;
    std::string Riga;
  };
  const TCaso casi[] = {
      // The first draw stands for its own predecessor: (1 2) with (3 5) gives 11.
      {"--data 03/01/2026 --prima Bari", 8, "8\t11"},
      // (10 20) of this draw with (1 2) of the draw before.
      {"--data 05/01/2026 --prima Bari", 0, "0\t33"},
      // Two wheels: Napoli (1 2 3 4 5) before Roma whichever is named first.
      {"--data 05/01/2026 --prima Roma --seconda Napoli", 1, "1\t43"},
      {"--data 05/01/2026 --prima Napoli --seconda Roma", 1, "1\t43"},
  };
  // Every case uses method 1 on the small archive and checks just the one line at Posizione among
  // the 100 it prints.
  for (const TCaso& c : casi) {
    const TUscita u = Esegui("--cartella '" + cartella + "' --metodo 1 " + c.Argomenti);
    ASSERT_EQ(u.Stato, 0) << c.Argomenti;
    const std::vector<std::string> righe = Righe(u.Testo);
    ASSERT_EQ(righe.size(), 100u) << c.Argomenti;
    EXPECT_EQ(righe[c.Posizione], c.Riga) << c.Argomenti;
  }
}

// Errors are read from stderr with stdout discarded, and only a key phrase is searched for, so the
// rest of each message may be reworded freely.
TEST(ComandoPrevisioni, RefusesBadChoicesWithAMessage) {
  const std::string cartella = "--cartella '" + CartellaStorico() + "' ";
  struct TCaso {
    std::string Argomenti, Messaggio;
  };
  const TCaso casi[] = {
      {"--metodo 12 --data 21/08/2026 --prima Bari", "da 1 a 11"},
      {"--metodo 0 --data 21/08/2026 --prima Bari", "da 1 a 11"},
      {"--data 21/08/2026 --prima Bari", "--metodo"},
      {"--metodo 9 --data 22/08/2026 --prima Bari", "Nessuna estrazione in data 22/08/2026"},
      {"--metodo 9 --data 2026-08-21 --prima Bari", "Data non valida"},
      {"--metodo 9 --data 21/08/2026 --prima Bary", "Ruota sconosciuta: \"Bary\""},
      {"--metodo 9 --data 21/08/2026 --prima Tutte", "Ruota sconosciuta"},
      {"--metodo 9 --data 21/08/2026 --prima Bari --seconda Bari", "diversa dalla prima"},
  };
  for (const TCaso& c : casi) {
    const TUscita u = Esegui(cartella + c.Argomenti, true);
    EXPECT_NE(u.Stato, 0) << c.Argomenti;
    EXPECT_NE(u.Testo.find(c.Messaggio), std::string::npos) << c.Argomenti << ": " << u.Testo;
  }
  // This folder has no archive, and stderr is dropped here. The command must fail without writing
  // a single byte to standard output.
  const TUscita senzaArchivio = Esegui("--cartella '" + NuovaCartellaTemporanea() +
                                       "' --metodo 1 --data 21/08/2026 --prima Bari");
  EXPECT_NE(senzaArchivio.Stato, 0);
  EXPECT_EQ(senzaArchivio.Testo, "");
}
