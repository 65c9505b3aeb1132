// The commands "proposta" and "incolla": the next draw's date and contest, a copied table
// added to the archive, refused texts adding nothing (an endless one read no further than
// the limit), and an import killed at any moment.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "archive/appunti.h"
#include "archive/archivio.h"
#include "archive/estrazione.h"
#include "figlio.h"
#include "supporto.h"
#include "tabellaprova.h"
#include "uccisioni.h"

namespace {

// Stato stays -1 unless the child exited normally, so a run ended by a signal never matches an
// expected exit code.
struct TUscita {
  int Stato = -1;
  std::string Output;
  std::string Errori;
};

// Each call gets its own temporary folder holding the input, output and error files, so no two
// runs mix their texts. An empty ingresso gives an empty standard input, which the command sees as
// ended at once.
TUscita Esegui(const std::string& argomenti, const std::string& ingresso = {}) {
  const std::string cartella = NuovaCartellaTemporanea();
  const std::string in = cartella + "/in", out = cartella + "/out", err = cartella + "/err";
  std::ofstream(in, std::ios::binary) << ingresso;
  const std::string comando = "QUINTARIA_PASSWORD=mandolinoverde '" + std::string(QUINTARIA_CLI) +
                              "' " + argomenti + " <'" + in + "' >'" + out + "' 2>'" + err + "'";
  // std::system returns only once the shell and the command are done, so the output files are
  // complete when they are read below.
  const int stato = std::system(comando.c_str());
  TUscita u;
  u.Stato = WIFEXITED(stato) ? WEXITSTATUS(stato) : -1;
  std::ifstream o(out), e(err);
  u.Output.assign(std::istreambuf_iterator<char>(o), {});
  u.Errori.assign(std::istreambuf_iterator<char>(e), {});
  return u;
}

// Opens the archive with the test password and returns every stored draw, so a test can compare
// the archive before and after a command.
std::vector<TEstrazione> Contenuto(const std::string& cartella) {
  TArchivio a;
  a.Apri(cartella, PasswordArchivio());
  return a.Estrazioni();
}

TEST(ComandiArchivio, PropostaEIncolla) {
  const std::string cartella =
      CreaArchivio({Estrazione(2007, 12, 27, 152), Estrazione(2007, 12, 29, 153)});
  const std::string opzione = "--cartella '" + cartella + "'";
  // After contest 153 of 29/12/2007 the proposal is 01/01/2008 with contest 1: the contest count
  // starts again with the new year.
  EXPECT_EQ(Esegui("proposta " + opzione).Output, "01/01/2008\t1\n");

  // Without a file the command reads the table from standard input, and it prints the stored draw
  // as "contest - date".
  TUscita u = Esegui("incolla " + opzione, Tabella(InOrdine(), " "));
  EXPECT_EQ(u.Stato, 0) << u.Errori;
  EXPECT_EQ(u.Output, "1 - 01/01/2008\n");
  std::vector<TEstrazione> estrazioni = Contenuto(cartella);
  ASSERT_EQ(estrazioni.size(), 3u);
  // Eleven rows of five numbers give 55 values, and the ordered table holds 1 to 55 in order.
  for (int k = 0; k < 55; ++k) EXPECT_EQ(estrazioni.back().Numeri[k], k + 1);
  // The folder has no calendar file yet, and the proposal after Tuesday 01/01/2008 is Thursday
  // 03/01/2008, contest 2.
  EXPECT_EQ(Esegui("proposta " + opzione).Output, "03/01/2008\t2\n");

  // From a file, with the calendar of the folder.
  std::ofstream(cartella + "/GiorniEstrazione.ini") << "[Giorni]\nMercoledi=1\n";
  const std::string file = NuovaCartellaTemporanea() + "/tabella.txt";
  std::ofstream(file) << Tabella(InOrdine());
  u = Esegui("incolla " + opzione + " '" + file + "'");
  // With only Wednesday in the folder's calendar, the same table lands on 02/01/2008 rather than
  // 03/01.
  EXPECT_EQ(u.Output, "2 - 02/01/2008\n") << u.Errori;
  EXPECT_EQ(Contenuto(cartella).size(), 4u);
}

// While the window holds the archive, a paste is refused with the import's message and
// adds nothing: the window would not see it and would then propose the same date.
TEST(ComandiArchivio, IncollaRifiutatoConLArchivioApertoAltrove) {
  const std::string cartella =
      CreaArchivio({Estrazione(2007, 12, 27, 152), Estrazione(2007, 12, 29, 153)});
  {
    // While this open archive lives, the command must refuse. The block ends its life before the
    // retry below, which then succeeds.
    TArchivio aperto;
    aperto.Apri(cartella, PasswordArchivio());
    const TUscita u = Esegui("incolla --cartella '" + cartella + "'", Tabella(InOrdine(), " "));
    EXPECT_EQ(u.Stato, 1);
    EXPECT_NE(u.Errori.find("aperto da La Nuova Quintaria o da un altro programma"),
              std::string::npos)
        << u.Errori;
  }
  // The refused paste left the two original draws and nothing more.
  EXPECT_EQ(Contenuto(cartella).size(), 2u);
  EXPECT_EQ(Esegui("incolla --cartella '" + cartella + "'", Tabella(InOrdine(), " ")).Stato, 0);
}

TEST(ComandiArchivio, UnTestoRifiutatoNonAggiungeNulla) {
  const std::string cartella = CreaArchivio({Estrazione(2007, 12, 29, 153)});
  const std::string opzione = "--cartella '" + cartella + "'";
  const std::vector<TEstrazione> prima = Contenuto(cartella);
  // Each case edits the first match of da in a valid table, so the text breaks just one rule.
  const auto cambia = [](const std::string& da, const std::string& a) {
    std::string t = Tabella(InOrdine());
    return t.replace(t.find(da), da.size(), a);
  };
  // The closing line that every refusal message below ends with.
  const std::string fine = "\n\nAggiornamento non effettuabile !!\n";
  const struct {
    std::string Testo;
    std::string Messaggio;
  } casi[] = {
      {"BARI 1 2 3\r\n",
       "La selezione dei dati effettuata non sembra essere valida, ripetere l'operazione di "
       "copia\nle righe sono 1, ne servono 11" + fine},
      {cambia("PALERMO 31", "PALERMO 0"),
       "Ruota di PALERMO: il numero 0 non è compreso tra 1 e 90." + fine},
      {cambia("NAZIONALE 51", "NAZIONALE 91"),
       "Ruota di NAZIONALE: il numero 91 non è compreso tra 1 e 90." + fine},
      {cambia("NAZIONALE 51 52", "NAZIONALE cinquantuno 52"),
       "Ruota di NAZIONALE: \"cinquantuno\" non è un numero." + fine},
      {cambia("BARI 1 2", "BARI 81 81"), "Ruota di BARI: il numero 81 è ripetuto." + fine},
      {cambia("ROMA 36 37 38 39 40", "ROMA 36 37 38 39"),
       "Ruota di ROMA: manca un numero dei cinque.\nla riga di ROMA ha 4 numeri" + fine},
  };
  // For every refusal the command exits with 1, prints only the expected message, and leaves the
  // archive equal to its earlier content.
  for (const auto& c : casi) {
    const TUscita u = Esegui("incolla " + opzione, c.Testo);
    EXPECT_EQ(u.Stato, 1);
    EXPECT_EQ(u.Errori, c.Messaggio);
    EXPECT_EQ(u.Output, "");
    EXPECT_EQ(Contenuto(cartella), prima);
  }
  // A missing file and an extra argument are usage errors, with status 2.
  EXPECT_EQ(Esegui("incolla " + opzione + " /non/esiste").Stato, 2);
  EXPECT_EQ(Esegui("proposta " + opzione + " x").Stato, 2);

  // A draw day that only comes next week: the proposed date has not happened yet.
  const TData oggi = DataOdierna();
  // The last stored draw is dated today. The calendar then lists only today's weekday, so the next
  // proposed date is one week ahead.
  const std::string futura = CreaArchivio({Estrazione(2007, 12, 29, 153), [&] {
                                             TEstrazione e = Estrazione(2000, 1, 1, 1);
                                             e.ESTRAZ = oggi;
                                             return e;
                                           }()});
  // Indexed by GiornoSettimana(oggi), with Sunday first.
  const char* giorni[] = {"Domenica", "Lunedi", "Martedi", "Mercoledi", "Giovedi", "Venerdi", "Sabato"};
  std::ofstream(futura + "/GiorniEstrazione.ini")
      << "[Giorni]\n" << giorni[GiornoSettimana(oggi)] << "=1\n";
  const TUscita u = Esegui("incolla --cartella '" + futura + "'", Tabella(InOrdine()));
  EXPECT_EQ(u.Stato, 1);
  EXPECT_EQ(u.Errori, "La data " + DataInTesto(oggi + 7) +
                          " è nel futuro: un'estrazione non può essere ancora avvenuta.\n");
  EXPECT_EQ(Contenuto(futura).size(), 2u);
}

// On a full disk the command cannot keep the draw for a later confirmation as the window
// does: it says that nothing was added, and the archive is as it was.
TEST(ComandiArchivio, IncollaSuDiscoPieno) {
  const std::string punto = NuovaCartellaTemporanea() + "/piccolo";
  std::filesystem::create_directories(punto);
  // Mounting a 2 MB tmpfs needs root; without it the test is skipped.
  if (std::system(("mount -t tmpfs -o size=2m tmpfs '" + punto + "' 2>/dev/null").c_str()) != 0)
    GTEST_SKIP() << "un tmpfs non si può montare qui (serve root)";
  const std::string cartella = punto + "/archivio";
  std::filesystem::copy(CreaArchivio({Estrazione(2007, 12, 27, 152), Estrazione(2007, 12, 29, 153)}),
                        cartella);
  const std::vector<TEstrazione> prima = Contenuto(cartella);
  {
    // Every free block taken.
    std::ofstream pieno(punto + "/riempimento", std::ios::binary);
    const std::string blocco(4096, 'x');
    // Writes 4 KB blocks until a write fails, so no free space is left for the archive.
    while (pieno.write(blocco.data(), blocco.size())) {
    }
  }
  const TUscita u = Esegui("incolla --cartella '" + cartella + "'", Tabella(InOrdine(), " "));
  EXPECT_EQ(u.Stato, 1);
  EXPECT_NE(u.Errori.find("disco è pieno"), std::string::npos) << u.Errori;
  // "in memoria" belongs to the message that keeps a draw for later, which the command must not
  // print.
  EXPECT_EQ(u.Errori.find("in memoria"), std::string::npos) << u.Errori;
  EXPECT_NE(u.Errori.find("L'estrazione non è stata aggiunta: l'archivio è rimasto com'era."),
            std::string::npos)
      << u.Errori;
  // Rolled back before the command ended: ESTRATTI.db alone is the archive it was.
  EXPECT_FALSE(std::filesystem::exists(cartella + "/ESTRATTI.db-journal"));
  // Frees the space before reopening, so the check reads the archive and is not stopped by the
  // full disk.
  std::filesystem::remove(punto + "/riempimento");
  EXPECT_EQ(Contenuto(cartella), prima);
  // A lazy unmount lets go of the mount even if something still uses it.
  std::system(("umount -l '" + punto + "'").c_str());
}

// An endless input is refused once the limit is passed, never gathered in memory.
TEST(ComandiArchivio, UnTestoSenzaFineNonRiempieLaMemoria) {
  const std::string cartella = CreaArchivio({Estrazione(2007, 12, 29, 153)});
  const std::string err = NuovaCartellaTemporanea() + "/err";
  std::vector<std::string> parole = {QUINTARIA_CLI, "incolla", "--cartella", cartella};
  std::vector<char*> argv;
  for (std::string& p : parole) argv.push_back(p.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t azioni;
  posix_spawn_file_actions_init(&azioni);
  // Standard input is /dev/zero, an input with no end and no line break.
  posix_spawn_file_actions_addopen(&azioni, 0, "/dev/zero", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&azioni, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&azioni, 2, err.c_str(), O_WRONLY | O_CREAT, 0600);
  pid_t figlio = 0;
  ASSERT_EQ(posix_spawn(&figlio, QUINTARIA_CLI, &azioni, nullptr, argv.data(), environ), 0);
  posix_spawn_file_actions_destroy(&azioni);
  int stato = 0;
  rusage uso{};
  // wait4 also returns the child's resource use. The check below reads ru_maxrss as kilobytes, as
  // Linux reports it, so 64 * 1024 means 64 MB.
  ASSERT_EQ(wait4(figlio, &stato, 0, &uso), figlio);
  EXPECT_TRUE(WIFEXITED(stato) && WEXITSTATUS(stato) == 1);
  std::string atteso = kMessaggioTroppoLungo;
  // The expected error is kMessaggioTroppoLungo with each \r turned into \n, followed by a final
  // newline.
  std::replace(atteso.begin(), atteso.end(), '\r', '\n');
  EXPECT_EQ(LeggiTesto(err), atteso + "\n");
  if (kMemoriaMisurabile) EXPECT_LT(uso.ru_maxrss, 64 * 1024) << "peak kilobytes";
}

// The import of a copied table through the command line: post and commit.
TEST(Interruzione, DellImportazioneDaRigaDiComando) {
  const std::string cartella = CreaArchivio({Estrazione(2007, 12, 27, 152), Estrazione(2007, 12, 29, 153)});
  const std::string file = NuovaCartellaTemporanea() + "/tabella.txt";
  {
    std::ofstream f(file);
    // Row r holds the wheel name and then 5r+1 to 5r+5, so the whole file lists 1 to 55 with CRLF
    // line ends.
    for (int r = 0; r < kNumeroRuote; ++r) {
      f << NomiRuoteMaiuscoli[r];
      for (int p = 1; p <= 5; ++p) f << ' ' << 5 * r + p;
      f << "\r\n";
    }
  }
  // Set in this process so every started command inherits the archive's password.
  setenv("QUINTARIA_PASSWORD", "mandolinoverde", 1);
  std::vector<TEstrazione> atteso = Contenuto(cartella);
  // After each kill the archive must hold either the draws it had before or exactly one more, with
  // numbers 1 to 55. When it grows, atteso takes the new content, so the next round compares
  // against it.
  const auto controlla = [&](int prova) {
    const std::vector<TEstrazione> dopo = Contenuto(cartella);
    ASSERT_TRUE(dopo.size() == atteso.size() || dopo.size() == atteso.size() + 1) << prova;
    ASSERT_TRUE(std::equal(atteso.begin(), atteso.end(), dopo.begin())) << prova;
    if (dopo.size() > atteso.size()) {
      for (int k = 0; k < 55; ++k) ASSERT_EQ(dopo.back().Numeri[k], k + 1) << prova;
      atteso = dopo;
    }
  };
  // The started program is killed at random moments over 30 rounds, and controlla runs after each
  // one. The returned count is used below to check that the kills fell during the import.
  const int interrotti = UccidiACaso(
      [&] {
        execl(QUINTARIA_CLI, QUINTARIA_CLI, "incolla", "--cartella", cartella.c_str(), file.c_str(),
              static_cast<char*>(nullptr));
      },
      30, controlla);
  EXPECT_GT(interrotti, 10);
}

}  // namespace
