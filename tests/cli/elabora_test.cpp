// The commands "estrazioni" and "elabora" of quintaria-cli.
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include <gtest/gtest.h>

#include "sha256.h"
#include "supporto.h"

namespace {

namespace fs = std::filesystem;

// Runs quintaria-cli with the arguments (none holds a quote) and collects what it wrote.
TUscitaComando Cli(const std::string& argomenti) { return EseguiProgramma(QUINTARIA_CLI, argomenti); }

// Holds the --cartella option for the test history folder. It is quoted for the shell and ends in
// a space so that more options can follow directly.
class RigaDiComando : public ::testing::Test {
 protected:
  void SetUp() override {
    cartella = "--cartella '" + CartellaStorico() + "' ";
  }
  std::string cartella;
};

// Without --selezione the list uses the "15 del Mese" selection (named in the warning of
// EstrazioneNonSelezionabileAccettataConUnAvviso). It has 950 lines, newest first, from 17/08/2026
// down to 18/02/1939. "ultima" gives 993 lines, and the selection 16 is refused with a message
// naming the option.
TEST_F(RigaDiComando, EstrazioniSelezionabili) {
  const TUscitaComando quindici = Cli("estrazioni " + cartella);
  EXPECT_EQ(quindici.Stato, 0);
  EXPECT_EQ(std::count(quindici.Output.begin(), quindici.Output.end(), '\n'), 950);
  // rfind with position 0 only matches at the start, so this is a starts-with check on the newest
  // draw.
  EXPECT_EQ(quindici.Output.rfind("131 - 17/08/2026\n", 0), 0u);
  EXPECT_TRUE(quindici.Output.ends_with("\n7 - 18/02/1939\n"));

  const TUscitaComando ultima = Cli("estrazioni " + cartella + "--selezione ultima");
  EXPECT_EQ(std::count(ultima.Output.begin(), ultima.Output.end(), '\n'), 993);
  EXPECT_EQ(ultima.Output.rfind("122 - 31/07/2026\n104 - 30/06/2026\n87 - 30/05/2026\n", 0), 0u);

  const TUscitaComando errata = Cli("estrazioni " + cartella + "--selezione 16");
  EXPECT_NE(errata.Stato, 0);
  EXPECT_TRUE(errata.Output.empty());
  EXPECT_NE(errata.Errori.find("--selezione"), std::string::npos) << errata.Errori;
}

TEST_F(RigaDiComando, ElaboraInCsvConCopiaDegliEsiti) {
  // A fresh folder per run, so the outcome file exists only if this run wrote it.
  const std::string esiti = NuovaCartellaTemporanea() + "/esiti.bin";
  const TUscitaComando u =
      Cli("elabora " + cartella + "--metodo 3 --prima Bari --seconda Nessuna --csv --esiti '" +
          esiti + "'");
  EXPECT_EQ(u.Stato, 0) << u.Errori;
  EXPECT_EQ(u.Output, "Ruote,Previsioni,Freq.,Rit.Att.,Rit.Sto.\nBA ,52 40 38 66 64,13,64,380\n");
  // The digest pins the outcome file byte for byte: any change to its layout or content fails
  // here, not only a change to the printed row.
  EXPECT_EQ(Sha256File(esiti), "fbca25b179150a119971922c6f93c55e6706b638da820c8272103419533e2b03");

  // A second run that sets every option at once, checked against its full CSV row.
  const TUscitaComando multiple =
      Cli("elabora " + cartella +
          "--metodo 10 --prima Roma --seconda Napoli --verifica 60 --gioco 5 --vincite multiple "
          "--estrazione 17/08/2026 --selezione 15 --csv");
  EXPECT_EQ(multiple.Output,
            "Ruote,Previsioni,Freq.,Rit.Att.,Rit.Sto.\n"
            "NA RM ,76 28-76 68-76 84-76 34-76 53-76 43-76 19-76 9-76 61-76 51-76 11-76 1,30,44,"
            "144\n");
}

// Without --esiti nothing is written but the rows: under a file size limit of 0 (a
// write to any file kills the process) the run still ends well, its rows to a pipe.
TEST_F(RigaDiComando, ElaboraSenzaEsitiNonScriveFile) {
  // Runs through /bin/sh so that "ulimit -f 0" limits only that subshell. The backslash keeps $?
  // for the inner shell, so it expands after the program ends. "| cat" makes standard output a
  // pipe. Appending "uscita N" records the program's own status, which the pipeline's status
  // (cat's) would hide.
  const TUscitaComando u = EseguiProgramma(
      "/bin/sh", "-c \"(ulimit -f 0; '" + std::string(QUINTARIA_CLI) + "' elabora " +
                     cartella + "--metodo 3 --prima Bari --csv; echo uscita \\$?) | cat\"");
  EXPECT_EQ(u.Output,
            "Ruote,Previsioni,Freq.,Rit.Att.,Rit.Sto.\nBA ,52 40 38 66 64,13,64,380\nuscita 0\n")
      << u.Errori;
}

TEST_F(RigaDiComando, ElaboraAllineatoPerLaLettura) {
  // Without --csv the same row is padded into columns with spaces.
  const TUscitaComando u = Cli("elabora " + cartella + "--metodo 3 --prima Bari");
  EXPECT_EQ(u.Stato, 0) << u.Errori;
  EXPECT_EQ(u.Output,
            "Ruote  Previsioni      Freq.  Rit.Att.  Rit.Sto.\n"
            "BA     52 40 38 66 64  13     64        380\n");
}

// Status 3 means the run itself was refused, not the command line. Method 1 wants every wheel on
// both choices, and the same wheel on both choices is refused too.
TEST_F(RigaDiComando, SceltaRifiutataEsceCon3) {
  const TUscitaComando u = Cli("elabora " + cartella + "--metodo 1 --prima Bari --seconda Tutte --csv");
  EXPECT_EQ(u.Stato, 3);
  EXPECT_TRUE(u.Output.empty());
  EXPECT_EQ(u.Errori, "Bisogna selezionare tutte le ruote su entrambe le scelte\n");

  const TUscitaComando stessa = Cli("elabora " + cartella + "--metodo 1 --prima Roma --seconda Roma");
  EXPECT_EQ(stessa.Stato, 3);
  EXPECT_TRUE(stessa.Output.empty());
}

// Each bad option or value must give a status that is neither 0 nor 3 (3 is kept for refused
// runs), print nothing on standard output, and name the option in the message. For the impossible
// date 31/02/2026 the message shows the expected format instead.
TEST_F(RigaDiComando, ErroriConMessaggioChiaro) {
  struct Caso {
    std::string argomenti, messaggio;
  };
  const Caso casi[] = {
      {"--metodo 1 --prima Bari --estrazione 31/02/2026", "GG/MM/AAAA"},
      {"--metodo 12 --prima Bari", "--metodo"},
      {"--prima Bari", "--metodo"},
      {"--metodo 1", "--prima"},
      {"--metodo 1 --prima Bari --verifica 3001", "--verifica"},
      {"--metodo 1 --prima Bari --gioco 0", "--gioco"},
      {"--metodo 1 --prima Bari --vincite tutte", "--vincite"},
  };
  for (const Caso& c : casi) {
    const TUscitaComando u = Cli("elabora " + cartella + c.argomenti);
    EXPECT_NE(u.Stato, 0) << c.argomenti;
    EXPECT_NE(u.Stato, 3) << c.argomenti;
    EXPECT_TRUE(u.Output.empty()) << c.argomenti;
    EXPECT_NE(u.Errori.find(c.messaggio), std::string::npos) << c.argomenti << ": " << u.Errori;
  }
  // An empty folder makes the message name the missing ESTRATTI.db file.
  const TUscitaComando senzaArchivio =
      Cli("elabora --cartella '" + NuovaCartellaTemporanea() + "' --metodo 1 --prima Bari");
  EXPECT_NE(senzaArchivio.Stato, 0);
  EXPECT_NE(senzaArchivio.Errori.find("ESTRATTI.db"), std::string::npos) << senzaArchivio.Errori;
}

// A date typed in the window's chooser need not be a selectable draw; nor on the command line.
TEST_F(RigaDiComando, EstrazioneNonSelezionabileAccettataConUnAvviso) {
  // For a date with no selectable draw, the run goes ahead with a warning on standard error, and
  // its rows equal those of a run without --estrazione.
  const std::string base = "elabora " + cartella + "--metodo 3 --prima Bari --csv";
  // 16/08/2026 was a Sunday: the run selects the next monthly draw, 17/08/2026.
  const TUscitaComando domenica = Cli(base + " --estrazione 16/08/2026");
  EXPECT_EQ(domenica.Stato, 0) << domenica.Errori;
  EXPECT_EQ(domenica.Output, Cli(base).Output);
  EXPECT_EQ(domenica.Errori,
            "Avviso: il 16/08/2026 non è tra le estrazioni selezionabili con la selezione \"15 "
            "del Mese\"; si elabora dalla prima selezionabile da quella data in poi.\n");

  // After the newest selectable draw there is nothing to elaborate: the run refuses it.
  const TUscitaComando dopo = Cli(base + " --estrazione 18/08/2026");
  EXPECT_EQ(dopo.Stato, 3);
  EXPECT_TRUE(dopo.Output.empty());
  EXPECT_NE(dopo.Errori.find("Non c'è un'estrazione da elaborare dal 18/08/2026 in poi"),
            std::string::npos)
      << dopo.Errori;
}

// Four commands, each with every bad word, must exit with 2, print nothing on standard output, and
// end standard error with the exact message and a newline.
TEST_F(RigaDiComando, OgniComandoRifiutaLeParoleSconosciuteAlloStessoModo) {
  // The target folder for importa; it must still not exist after all these refused commands.
  const std::string archivio = NuovaCartellaTemporanea() + "/a";
  const std::string testo = NuovaCartellaTemporanea() + "/t.txt";
  std::ofstream(testo) << "2024/01/02\tBA\t1\t2\t3\t4\t5\n";
  const std::string comandi[] = {
      "importa --cartella '" + archivio + "' '" + testo + "'",
      "estrazioni " + cartella,
      "previsioni " + cartella + "--metodo 9 --data 21/08/2026 --prima Bari",
      "elabora " + cartella + "--metodo 3 --prima Bari --csv",
  };
  struct TCaso {
    std::string Parole, Messaggio;
  } casi[] = {
      {"yes", "Argomento non previsto: \"yes\"."},
      {"-m 3", "Opzione sconosciuta: \"-m\"."},
      {"--sconosciuta 1", "Opzione sconosciuta: \"--sconosciuta\"."},
      {"--sconosciuta=1", "Opzione sconosciuta: \"--sconosciuta\"."},
      {"--cartella=", "Manca il valore dell'opzione --cartella."},
      {"--cartella=/altra", "L'opzione --cartella è indicata più di una volta."},
      {"--" + std::string(5000, 'x'), "…\" (5002 caratteri)."},
  };
  for (const std::string& comando : comandi)
    for (const TCaso& c : casi) {
      const TUscitaComando u = Cli(comando + " " + c.Parole);
      EXPECT_EQ(u.Stato, 2) << comando << " " << c.Parole;
      EXPECT_TRUE(u.Output.empty()) << comando << " " << c.Parole;
      // Only the tail is compared, clamped to the length of standard error so substr never starts
      // before 0. Anything printed before the message is not checked.
      const size_t coda = std::min(u.Errori.size(), c.Messaggio.size() + 1);
      EXPECT_EQ(u.Errori.substr(u.Errori.size() - coda), c.Messaggio + "\n")
          << comando << " " << c.Parole;
      // The 5000-character option must be cut short in the message. "5002 caratteri" counts its
      // two dashes too.
      EXPECT_LT(u.Errori.size(), 200u);
    }
  EXPECT_FALSE(fs::exists(archivio)) << "a refused command does nothing";
  // The other commands, and the lists of giocate that take every word up to the next option.
  for (const auto& [comando, opzione] : std::vector<std::pair<std::string, std::string>>{
           {"esiti x --posizione 1 --posizione 2", "--posizione"},
           {"sistema --metodo 6 1 2 --metodo=6", "--metodo"},
           {"proposta " + cartella + cartella, "--cartella"},
           {"incolla " + cartella + cartella, "--cartella"},
           {"esporta " + cartella + cartella, "--cartella"},
           {"ritardi " + cartella + "--ambi --ambi", "--ambi"},
           {"ritardi " + cartella + "--ruota Bari --ruota=Roma", "--ruota"},
           {"giocate elenco " + cartella + "--csv --csv", "--csv"},
           {"giocate aggiungi " + cartella + "--numeri 1 2 --ruote Bari --numeri 3 --dal 01/01/2026 "
            "--colpi 1 --ambo 1", "--numeri"},
           {"giocate verifica " + cartella + "--dettaglio --dettaglio", "--dettaglio"},
       }) {
    // Each command refuses a repeated option with the same single-line message and status 2.
    const TUscitaComando u = Cli(comando);
    EXPECT_EQ(u.Stato, 2) << comando;
    EXPECT_EQ(u.Errori, "L'opzione " + opzione + " è indicata più di una volta.\n") << comando;
  }
  // A word after "--" is a plain argument, even when it looks like an option.
  EXPECT_EQ(Cli("importa --cartella '" + archivio + "' -- '" + testo + "'").Stato, 0);
  // --csv takes no value; a wheel the choosers do not list is a bad command line too.
  EXPECT_EQ(Cli(comandi[3] + "=si").Errori, "L'opzione --csv non vuole un valore.\n");
  // --csv given twice is refused like any other repeated option, even though it takes no value.
  EXPECT_EQ(Cli(comandi[3] + " --csv").Errori, "L'opzione --csv è indicata più di una volta.\n");
  // A 300-character wheel name is shown as its first 40 characters, an ellipsis and its full
  // length, which keeps standard error short.
  const TUscitaComando ruota = Cli("elabora " + cartella + "--metodo 3 --prima " + std::string(300, 'B'));
  EXPECT_EQ(ruota.Stato, 2);
  EXPECT_NE(ruota.Errori.find("Ruota sconosciuta per --prima: \"" + std::string(40, 'B') +
                              "…\" (300 caratteri)"),
            std::string::npos)
      << ruota.Errori;
}

// "--option=value" and "--option value" must give identical output for every option used here.
TEST_F(RigaDiComando, OpzioniConUguale) {
  const std::string dir = CartellaStorico();
  EXPECT_EQ(Cli("estrazioni --cartella=" + dir + " --selezione=ultima").Output,
            Cli("estrazioni --cartella " + dir + " --selezione ultima").Output);
  const TUscitaComando u = Cli("elabora --cartella=" + dir + " --metodo=3 --prima=Bari --seconda=Nessuna "
                        "--estrazione=17/08/2026 --csv");
  EXPECT_EQ(u.Stato, 0) << u.Errori;
  EXPECT_EQ(u.Output, "Ruote,Previsioni,Freq.,Rit.Att.,Rit.Sto.\nBA ,52 40 38 66 64,13,64,380\n");
  // Only the first "=" splits: the value may hold more.
  const std::string strana = NuovaCartellaTemporanea() + "/a=b";
  // The value "…/a=b" keeps its own "=": the archive is created in a folder named a=b, with
  // ESTRATTI.db inside.
  EXPECT_EQ(Cli("importa --cartella=" + strana + " " + QUINTARIA_STORICO).Stato, 0);
  EXPECT_TRUE(fs::exists(strana + "/ESTRATTI.db"));
}

// The help text documents exit statuses 2, 3 and 4, the ones the tests above check.
TEST(RigaDiComandoAiuto, DocumentaGliStatiDiUscita) {
  const TUscitaComando u = Cli("aiuto");
  EXPECT_EQ(u.Stato, 0);
  for (const char* riga : {"  2  riga di comando errata\n",
                           "  3  elabora: elaborazione rifiutata (ruote incompatibili",
                           "  4  importa: estrazioni in conflitto"})
    EXPECT_NE(u.Output.find(riga), std::string::npos) << riga;
}

}  // namespace
