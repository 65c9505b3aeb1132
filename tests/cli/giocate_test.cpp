// "quintaria-cli giocate" as a player runs it: every bad input refused with exit status 2
// and nothing stored, the check of a small archive to the cent with its exact headers,
// and the backup out and back in.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "archive/archivio.h"
#include "supporto.h"

namespace {

// The action and its options come first and the folder last, wrapped in single quotes so the shell
// keeps a path with spaces whole; paths inside argomenti must be quoted by the caller, as the
// import and export calls below do.
TUscitaComando Giocate(const std::string& cartella, const std::string& argomenti) {
  return EseguiProgramma(QUINTARIA_CLI, "giocate " + argomenti + " --cartella '" + cartella + "'");
}

// A valid play with no stake on any sorte: the tests add a stake such as --ambo 1, or leave it
// bare to get the "Nessuna posta" refusal.
const std::string kBuona = "--numeri 5 17 23 38 41 --ruote Bari --dal 01/01/2025 --colpi 3";

// Two draws; Bari holds 5 17 in the first and 41 in the second, every other wheel 1..5.
const std::string& Piccolo() {
  // Built once, on the first call, and shared by every test that uses it; those tests copy the
  // archive file out of this folder into their own, so what one test stores never reaches another.
  static const std::string cartella = [] {
    TEstrazione prima = Estrazione(2025, 1, 7, 1), seconda = Estrazione(2025, 1, 9, 2);
    const std::array<int, 5> bari1 = {5, 17, 81, 82, 83}, bari2 = {41, 81, 82, 83, 84};
    for (int p = 0; p < 5; ++p) {
      // Positions run from 1 to 5, and the fillers 81 to 84 are not among the played numbers, so
      // only 5 and 17 on the first draw and 41 on the second can win.
      prima.Numero(BA, p + 1) = static_cast<int16_t>(bari1[p]);
      seconda.Numero(BA, p + 1) = static_cast<int16_t>(bari2[p]);
    }
    return CreaArchivio({prima, seconda});
  }();
  return cartella;
}

// Each refusal must exit 2, write exactly its message plus a newline to standard error and nothing
// to standard output.
TEST(ComandoGiocate, EveryBadInputIsRefusedAndNothingStored) {
  const std::string cartella = NuovaCartellaTemporanea();
  const std::pair<std::string, std::string> casi[] = {
      {"aggiungi --numeri 5 17 5 --ruote Bari --dal 01/01/2025 --colpi 3 --ambo 1",
       "Il numero 5 è indicato più di una volta."},
      {"aggiungi --numeri 5 91 --ruote Bari --dal 01/01/2025 --colpi 3 --ambo 1",
       "Il numero \"91\" non è un numero del Lotto (da 1 a 90)."},
      {"aggiungi --numeri 5 17 --ruote Bari --dal 01/01/2025 --colpi 3 --terno 1",
       "Il terno vuole almeno 3 numeri giocati: ce ne sono 2."},
      {"aggiungi " + kBuona + " --ambo 0", "La posta sull'ambo deve essere maggiore di zero: \"0\"."},
      {"aggiungi " + kBuona + " --estratto -0.50",
       "La posta sull'estratto deve essere maggiore di zero: \"-0.50\"."},
      {"aggiungi " + kBuona + " --ambo uno",
       "La posta sull'ambo non è un importo in euro (per esempio 1, 0.50 o 0,50): \"uno\"."},
      {"aggiungi --numeri 5 17 --ruote Bari Pisa --dal 01/01/2025 --colpi 3 --ambo 1",
       "Ruota sconosciuta: \"Pisa\" (ammesse: Bari, Cagliari, Firenze, Genova, Milano, Napoli, "
       "Palermo, Roma, Torino, Venezia, Nazionale, Tutte)."},
      {"aggiungi --numeri 5 17 --ruote Tutte Bari --dal 01/01/2025 --colpi 3 --ambo 1",
       "La ruota Bari è indicata più di una volta (Tutte la comprende già)."},
      {"aggiungi --numeri 5 17 --ruote Bari --dal 01/01/2025 --colpi 201 --ambo 1",
       "Il valore di --colpi deve essere un numero intero da 1 a 200."},
      {"aggiungi --numeri 5 17 --ruote Bari --dal 31/02/2025 --colpi 3 --ambo 1",
       "La data di --dal deve essere una data vera nel formato GG/MM/AAAA (per esempio "
       "10/12/2022): \"31/02/2025\"."},
      {"aggiungi " + kBuona,
       "Nessuna posta: indicare l'importo di almeno una sorte (estratto, ambo, terno, quaterna, "
       "cinquina)."},
      {"aggiungi --ruote Bari --dal 01/01/2025 --colpi 3 --ambo 1",
       "Manca l'opzione obbligatoria --numeri."},
      {"aggiungi --numeri --ruote Bari --dal 01/01/2025 --colpi 3 --ambo 1",
       "Manca il valore dell'opzione --numeri."},
      {"aggiungi " + kBuona + " --ambo 1 --nome 'a\nb'",
       "Il nome della giocata non può contenere a capo o caratteri di controllo."},
      {"togli 4", "La giocata 4 non esiste."},
      {"togli x", "Il numero della giocata deve essere un numero intero maggiore di zero: \"x\"."},
      {"gioca", "Azione sconosciuta di giocate: \"gioca\" (ammesse: aggiungi, elenco, togli, "
                "esporta, importa, verifica)."},
      {"verifica --totale", "Opzione sconosciuta: \"--totale\"."},
  };
  for (const auto& [argomenti, messaggio] : casi) {
    const TUscitaComando u = Giocate(cartella, argomenti);
    EXPECT_EQ(u.Stato, 2) << argomenti;
    EXPECT_EQ(u.Errori, messaggio + "\n") << argomenti;
    EXPECT_EQ(u.Output, "") << argomenti;
  }
  // Even after all these runs the folder holds nothing: a refusal happens before anything is
  // written there.
  EXPECT_TRUE(Contenuto(cartella).empty());

  // A backup with one bad line adds none of its plays, and says which line.
  const TUscitaComando prima = Giocate(cartella, "aggiungi " + kBuona + " --ambo 1");
  // Play 1 stored here is what the second backup collides with, and the only play the final
  // listing may show.
  ASSERT_EQ(prima.Stato, 0) << prima.Errori;
  const std::string copia = NuovaCartellaTemporanea() + "/copia.csv";
  std::ofstream(copia) << "Giocata,Nome,Numeri,Ruote,Dal,Colpi,Estratto,Ambo,Terno,Quaterna,Cinquina\n"
                          "7,,5 17,Bari,01/01/2025,3,,1,,,\n"
                          "8,,5 17,Bari,01/01/2025,3,,,,,0.5\n";
  TUscitaComando u = Giocate(cartella, "importa '" + copia + "'");
  EXPECT_EQ(u.Stato, 2);
  EXPECT_EQ(u.Errori, "Il file " + copia + " non è stato importato. Riga 3: La cinquina vuole "
                      "almeno 5 numeri giocati: ce ne sono 2.\n");
  std::ofstream(copia) << "Giocata,Nome,Numeri,Ruote,Dal,Colpi,Estratto,Ambo,Terno,Quaterna,Cinquina\n"
                          "7,,5 17,Bari,01/01/2025,3,,1,,,\n"
                          "1,,5 17,Bari,01/01/2025,3,,1,,,\n";
  u = Giocate(cartella, "importa '" + copia + "'");
  EXPECT_EQ(u.Stato, 2);
  EXPECT_EQ(u.Errori, "Il file " + copia + " non è stato importato. Riga 3: la giocata 1 esiste già.\n");
  u = Giocate(cartella, "elenco --csv");
  // Only play 1 survives both refused imports; an ambo entered as 1 is listed as 1.00.
  EXPECT_EQ(u.Output, "Giocata,Nome,Numeri,Ruote,Dal,Colpi,Estratto,Ambo,Terno,Quaterna,Cinquina\n"
                      "1,,5 17 23 38 41,Bari,01/01/2025,3,,1.00,,,\n");
}

// 5 17 23 38 41 on Bari, 0.50 on the estratto and 1 on the ambo, three draws from 1 January:
// two are in the archive.
//   07/01: 5 and 17 out: estratto 0.50 x 11.23 x 2/5 = 2.246, ambo 250 / C(5,2) = 25
//   09/01: 41 out: estratto 0.50 x 11.23 / 5 = 1.123
// Won 28.369, spent 2 x 1.50, chance 2 x (0.50 x 11.23 x 5/90 + 250 x C(88,3)/C(90,5)) =
// 1.8723...
TEST(ComandoGiocate, CheckOfASmallArchiveToTheCent) {
  const std::string cartella = NuovaCartellaTemporanea();
  std::filesystem::copy(Piccolo() + "/" + kNomeFileArchivio, cartella);
  // The comma in 0,50 is read as a decimal point, and the comma in the name forces quotes around
  // it when exported.
  TUscitaComando u =
      Giocate(cartella, "aggiungi " + kBuona + " --estratto 0,50 --ambo 1 --nome 'Metodo 3, Bari'");
  ASSERT_EQ(u.Stato, 0) << u.Errori;
  // On success the output is just the new play's number.
  EXPECT_EQ(u.Output, "1\n");
  // Not started yet: checked, with nothing spent.
  u = Giocate(cartella, "aggiungi --numeri 1 --ruote Tutte Nazionale --dal 01/01/2030 --colpi 1 "
                        "--estratto 1");
  EXPECT_EQ(u.Output, "2\n");

  u = Giocate(cartella, "verifica --csv");
  ASSERT_EQ(u.Stato, 0) << u.Errori;
  // Play 1: 2 draws at 1.50 each make 3.00, 28.369 rounds to 28.37, 1.8723 to 1.87; Vincite is 3,
  // the three detail lines below, not the 4 combinations they add up to.
  EXPECT_EQ(u.Output,
            "Giocata,Estrazioni,Spesa,Vinto,Atteso,Vincite\n"
            "1,2,3.00,28.37,1.87,3\n"
            "2,0,0.00,0.00,0.00,0\n");
  u = Giocate(cartella, "verifica --dettaglio --csv");
  // Amounts are rounded per line: 2.246 to 2.25, 1.123 to 1.12; the drawn numbers are joined with
  // dots.
  EXPECT_EQ(u.Output,
            "Giocata,Data,Ruota,Usciti,Sorte,Combinazioni,Importo\n"
            "1,07/01/2025,Bari,5.17,Estratto,2,2.25\n"
            "1,07/01/2025,Bari,5.17,Ambo,1,25.00\n"
            "1,09/01/2025,Bari,41,Estratto,1,1.12\n");
  // On a terminal the same figures, the net and chance's return in words.
  u = Giocate(cartella, "verifica");
  // The net agrees with 8 % taken from the whole gross: 28.369 x 0.92 = 26.0995, shown as 26.10.
  EXPECT_NE(u.Output.find("vinti 28.37 euro lordi (26.10 euro netti; ritenuta: 8 %)"),
            std::string::npos)
      << u.Output;
  // Expected over spent: 1.8723 / 3 = 0.624, so 62 euro back on every 100.
  EXPECT_NE(u.Output.find("su 100 euro giocati ne restituisce in media 62."), std::string::npos)
      << u.Output;

  // Out and back in, elsewhere: the same plays with the same numbers.
  const std::string copia = NuovaCartellaTemporanea() + "/giocate.csv";
  ASSERT_EQ(Giocate(cartella, "esporta '" + copia + "'").Stato, 0);
  const std::string altrove = NuovaCartellaTemporanea();
  u = Giocate(altrove, "importa '" + copia + "'");
  EXPECT_EQ(u.Stato, 0) << u.Errori;
  EXPECT_EQ(u.Output, "Giocate importate: 2.\n");
  // Listing the imported plays gives the exported file byte for byte, so export and elenco --csv
  // share one format.
  EXPECT_EQ(Giocate(altrove, "elenco --csv").Output, LeggiTesto(copia));
  EXPECT_NE(LeggiTesto(copia).find("\"Metodo 3, Bari\""), std::string::npos);

  ASSERT_EQ(Giocate(cartella, "togli 1").Stato, 0);
  // Removing play 1 leaves play 2 under its own number: plays are not renumbered.
  EXPECT_EQ(Giocate(cartella, "verifica --csv").Output,
            "Giocata,Estrazioni,Spesa,Vinto,Atteso,Vincite\n2,0,0.00,0.00,0.00,0\n");
}

// Three plays on the real archive. On 08/03/2025 Bari drew 60 39 23 28 17: the ambo 17-23
// of five numbers pays 250 / C(5,2) = 25 euro.
TEST(ComandoGiocate, ThreePlaysOnTheRealArchive) {
  const std::string cartella = NuovaCartellaTemporanea();
  std::filesystem::copy(CartellaStorico() + "/" + kNomeFileArchivio, cartella);
  for (const char* giocata :
       {"--numeri 5 17 23 38 41 --ruote Bari --dal 01/01/2025 --colpi 100 --ambo 1",
        "--numeri 59 --ruote Tutte --dal 01/10/2025 --colpi 50 --estratto 2",
        "--numeri 10 20 30 40 50 60 70 80 90 --ruote Milano Napoli Nazionale --dal 01/06/2024 "
        "--colpi 200 --estratto 1 --ambo 0.50 --terno 0,50 --quaterna 0.20 --cinquina 0.10"})
    ASSERT_EQ(Giocate(cartella, std::string("aggiungi ") + giocata).Stato, 0) << giocata;
  const TUscitaComando u = Giocate(cartella, "verifica --csv");
  // Spesa is the stake per draw times the draws, whatever the wheels: play 1 is 1 x 100, play 2 is
  // 2 x 50, play 3 is (1 + 0.50 + 0.50 + 0.20 + 0.10) x 200 = 460.
  EXPECT_EQ(u.Output,
            "Giocata,Estrazioni,Spesa,Vinto,Atteso,Vincite\n"
            "1,100,100.00,25.00,62.42,1\n"
            "2,50,100.00,71.87,62.39,32\n"
            "3,200,460.00,270.69,237.63,330\n");
  const TUscitaComando d = Giocate(cartella, "verifica --dettaglio --csv");
  // Keeps the header and the first data line only, cutting after the second newline.
  EXPECT_EQ(d.Output.substr(0, d.Output.find('\n', d.Output.find('\n') + 1) + 1),
            "Giocata,Data,Ruota,Usciti,Sorte,Combinazioni,Importo\n"
            "1,08/03/2025,Bari,23.17,Ambo,1,25.00\n");
}

// While the window holds the archive, every change of the plays is refused with the message
// of an import or a paste and stores nothing (the window would never show it); what only
// reads the plays still runs.
TEST(ComandoGiocate, ChangesRefusedWhileTheArchiveIsOpenElsewhere) {
  const std::string cartella = NuovaCartellaTemporanea();
  std::filesystem::copy(Piccolo() + "/" + kNomeFileArchivio, cartella);
  ASSERT_EQ(Giocate(cartella, "aggiungi " + kBuona + " --ambo 1").Stato, 0);
  const std::string copia = NuovaCartellaTemporanea() + "/copia.csv";
  std::ofstream(copia) << "Giocata,Nome,Numeri,Ruote,Dal,Colpi,Estratto,Ambo,Terno,Quaterna,Cinquina\n"
                          "7,,5 17,Bari,01/01/2025,3,,1,,,\n";
  // Taken before the archive is held, to prove below that the refused changes stored nothing.
  const std::string prima = Giocate(cartella, "elenco --csv").Output;
  {
    // While this object holds the archive open, changes through the command line must fail; once
    // the block ends, the same import that was refused succeeds.
    TArchivio aperto;
    aperto.Apri(cartella, PasswordArchivio());
    for (const std::string azione : {"aggiungi " + kBuona + " --estratto 1", std::string("togli 1"),
                                     "importa '" + copia + "'"}) {
      const TUscitaComando u = Giocate(cartella, azione);
      // Refused changes exit 1, not 2: the input is valid, the archive is busy.
      EXPECT_EQ(u.Stato, 1) << azione;
      EXPECT_NE(u.Errori.find("aperto da La Nuova Quintaria o da un altro programma"),
                std::string::npos)
          << azione << ": " << u.Errori;
    }
    // Actions that only read the plays still exit 0 while the archive is held.
    for (const char* azione : {"elenco", "verifica", "esporta"}) {
      const TUscitaComando u = Giocate(cartella, azione);
      EXPECT_EQ(u.Stato, 0) << azione << ": " << u.Errori;
    }
  }
  EXPECT_EQ(Giocate(cartella, "elenco --csv").Output, prima);
  EXPECT_EQ(Giocate(cartella, "importa '" + copia + "'").Stato, 0);
}

TEST(ComandoGiocate, ABrokenPayoutTableIsAnError) {
  const std::string cartella = NuovaCartellaTemporanea();
  std::filesystem::copy(Piccolo() + "/" + kNomeFileArchivio, cartella);
  // A payout file with the estratto quote alone; the missing Ambo key makes the check fail with
  // exit 1 and a message naming the file, the key and its section.
  std::ofstream(cartella + "/Quote.ini") << "[Quote]\nEstratto=11.23\n";
  const TUscitaComando u = Giocate(cartella, "verifica");
  EXPECT_EQ(u.Stato, 1);
  EXPECT_EQ(u.Errori, "Il file " + cartella + "/Quote.ini non è valido: manca la quota "
                      "dell'ambo (chiave Ambo nella sezione [Quote]).\n");
}

}  // namespace
