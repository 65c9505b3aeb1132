// The plays' file: kept and read back, encrypted and private, a damaged or missing file
// that leaves the draw archive alone, the backup as comma-separated text, and a process
// killed at random moments of its saves.
#include "archive/archiviogiocate.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "supporto.h"
#include "uccisioni.h"

namespace {

// Poste holds the stakes for estratto, ambo, terno, quaterna and cinquina in hundredths, as the
// CSV test shows: 50 prints as 0.50 and 1'000'000 as 10000.00.
TGiocata Giocata(std::vector<uint8_t> numeri, TRuoteGiocata ruote, int64_t ambo,
                 const std::string& nome = "") {
  TGiocata g;
  g.Nome = nome;
  g.Numeri = std::move(numeri);
  g.Ruote = ruote;
  g.Poste = {50, ambo, 0, 0, 0};
  g.Dal = CodificaData(2025, 3, 1);
  g.Colpi = 12;
  return g;
}

// A new archive object per call, so the result comes from the file and not from another object's
// memory.
std::vector<TGiocata> Leggi(const std::string& cartella) {
  TArchivioGiocate giocate;
  giocate.Apri(cartella, PasswordArchivio());
  return giocate.Giocate();
}

// Returns the exception text, or "(nessun errore)" so that a call that should have failed shows up
// as a mismatched message.
template <typename F>
std::string Messaggio(F f) {
  try {
    f();
  } catch (const std::exception& e) {
    return e.what();
  }
  return "(nessun errore)";
}

TEST(ArchivioGiocate, KeptReadBackAndRemoved) {
  const std::string cartella = NuovaCartellaTemporanea();
  TArchivioGiocate giocate;
  giocate.Apri(cartella, PasswordArchivio());
  EXPECT_FALSE(giocate.FileEsiste());
  EXPECT_TRUE(giocate.Giocate().empty());
  // Reading makes no file: only the first play does.
  EXPECT_TRUE(Contenuto(cartella).empty());
  // A missing folder is reported, not created.
  EXPECT_EQ(Messaggio([&] { Leggi(cartella + "/manca"); }),
            "Impossibile leggere le giocate nella cartella " + cartella +
                "/manca: la cartella non esiste.");

  TGiocata prima = Giocata({5, 17, 23}, kRuoteTutte, 100, "Previsione, \"metodo 3\"");
  TGiocata seconda = Giocata({90}, 1u << NZ, 0);
  // Aggiungi returns the play's number, starting at 1; the local copies keep Id 0, so the expected
  // ids are set by hand.
  EXPECT_EQ(giocate.Aggiungi(prima), 1);
  EXPECT_EQ(giocate.Aggiungi(seconda), 2);
  prima.Id = 1;
  seconda.Id = 2;
  EXPECT_EQ(giocate.Giocate(), (std::vector<TGiocata>{prima, seconda}));
  EXPECT_EQ(Leggi(cartella), (std::vector<TGiocata>{prima, seconda}));

  // Personal data: this user's alone, and nothing of it readable in the file.
  const std::string file = cartella + "/" + kNomeFileGiocate;
  struct stat s{};
  ASSERT_EQ(::stat(file.c_str(), &s), 0);
  // 0600 is read and write for the owner only.
  EXPECT_EQ(s.st_mode & 0777, 0600u);
  // The word "metodo" from the play's name must not appear in the file's raw bytes.
  EXPECT_EQ(LeggiTesto(file).find("metodo"), std::string::npos);
  // The folder holds only the plays' file, with nothing left beside it.
  EXPECT_EQ(Contenuto(cartella), std::vector<std::string>{kNomeFileGiocate});

  // A play the rule refuses is not stored.
  TGiocata cattiva = prima;
  cattiva.Numeri = {5, 5};
  // The rule is checked before anything is written, so the file still reads back two plays.
  EXPECT_EQ(Messaggio([&] { giocate.Aggiungi(cattiva); }), "Il numero 5 è indicato più di una volta.");
  EXPECT_EQ(Leggi(cartella).size(), 2u);

  giocate.Togli(1);
  EXPECT_EQ(Leggi(cartella), std::vector<TGiocata>{seconda});
  EXPECT_EQ(Messaggio([&] { giocate.Togli(1); }), "La giocata 1 non esiste.");
  // A number is never given twice, even after its play went.
  EXPECT_EQ(giocate.Aggiungi(prima), 3);

  // Another program's change is seen after a reading.
  TArchivioGiocate altro;
  altro.Apri(cartella, PasswordArchivio());
  altro.Togli(2);
  // Until Ricarica, this object still shows the two plays it held in memory.
  EXPECT_EQ(giocate.Giocate().size(), 2u);
  giocate.Ricarica();
  EXPECT_EQ(giocate.Giocate().size(), 1u);
}

TEST(ArchivioGiocate, DamagedOrUnreadableFileLeavesTheArchiveAlone) {
  const std::string cartella = CreaArchivio({Estrazione(2025, 1, 7, 1)});
  const std::string archivio = cartella + "/" + kNomeFileArchivio;
  const std::string file = cartella + "/" + kNomeFileGiocate;
  const std::string prima = LeggiTesto(archivio);
  const std::string luogo = "Impossibile leggere le giocate nella cartella " + cartella + ": ";
  // 4096 bytes of 'x' do not form a readable encrypted file, and the message cannot tell that case
  // from a wrong password.
  std::ofstream(file) << std::string(4096, 'x');
  EXPECT_EQ(Messaggio([&] { Leggi(cartella); }),
            luogo + "la password dell'archivio è errata, oppure il file GIOCATE.db è danneggiato.");
  std::filesystem::remove(file);
  {
    TArchivioGiocate giocate;
    giocate.Apri(cartella, PasswordArchivio());
    // The scope ends here so the archive is closed before the wrong-password attempt.
    giocate.Aggiungi(Giocata({1, 2}, 1, 100));
  }
  EXPECT_EQ(Messaggio([&] {
              TArchivioGiocate g;
              g.Apri(cartella, "un'altra password");
            }),
            luogo + "la password dell'archivio è errata, oppure il file GIOCATE.db è danneggiato.");
  // Cut short, as a disk fault would leave it.
  std::filesystem::resize_file(file, 1000);
  // Cut to 1000 bytes, the exact message is not fixed; it only has to name the file.
  EXPECT_NE(Messaggio([&] { Leggi(cartella); }).find("GIOCATE.db"), std::string::npos);
  std::filesystem::remove(file);
  std::filesystem::create_directory(file);
  // A directory with the file's name gets a message of its own.
  EXPECT_EQ(Messaggio([&] { Leggi(cartella); }), luogo + "GIOCATE.db è una cartella.");
  // Through every failure, the draw archive's bytes and its one draw stay as they were.
  EXPECT_EQ(LeggiTesto(archivio), prima);
  TArchivio a;
  a.Apri(cartella, PasswordArchivio());
  EXPECT_EQ(a.Estrazioni().size(), 1u);
}

TEST(ArchivioGiocate, BackupAsCommaSeparatedText) {
  const std::string cartella = NuovaCartellaTemporanea();
  TArchivioGiocate giocate;
  giocate.Apri(cartella, PasswordArchivio());
  giocate.Aggiungi(Giocata({5, 17, 23}, kRuoteTutte | (1u << NZ), 100, "Metodo 3, \"Bari\""));
  TGiocata tutte = Giocata({1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, (1u << BA) | (1u << VE), 0);
  tutte.Poste = {1, 2, 3, 4, 1'000'000};
  giocate.Aggiungi(tutte);
  giocate.Togli(1);
  giocate.Aggiungi(Giocata({44}, 1u << MI, 0));
  // Play 1 was removed, so the text lists 2 and 3. A zero stake leaves its field empty, and the
  // wheel mask is written as wheel names.
  const std::string csv = GiocateInCsv(giocate.Giocate());
  EXPECT_EQ(csv,
            "Giocata,Nome,Numeri,Ruote,Dal,Colpi,Estratto,Ambo,Terno,Quaterna,Cinquina\n"
            "2,,1 2 3 4 5 6 7 8 9 10,Bari Venezia,01/03/2025,12,0.01,0.02,0.03,0.04,10000.00\n"
            "3,,44,Milano,01/03/2025,12,0.50,,,,\n");
  std::vector<TGiocata> lette = GiocateDaCsv(csv);
  EXPECT_EQ(lette, giocate.Giocate());
  // A name containing a comma or quotes is put in quotes with each inner quote doubled. A play not
  // yet stored has Id 0.
  const std::string nome = GiocateInCsv({Giocata({5, 17}, kRuoteTutte | (1u << NZ), 100,
                                                 "Metodo 3, \"Bari\"")});
  EXPECT_EQ(nome.substr(nome.find('\n') + 1),
            "0,\"Metodo 3, \"\"Bari\"\"\",5 17,Tutte Nazionale,01/03/2025,12,0.50,1.00,,,\n");

  // Restored elsewhere the plays keep their numbers; restored again, nothing is added.
  const std::string altrove = NuovaCartellaTemporanea();
  TArchivioGiocate copia;
  copia.Apri(altrove, PasswordArchivio());
  // Importa keeps the numbers the text carries rather than giving new ones.
  copia.Importa(lette);
  EXPECT_EQ(Leggi(altrove), giocate.Giocate());
  EXPECT_EQ(Messaggio([&] { copia.Importa(lette); }),
            "La giocata 2 esiste già: nessuna giocata è stata importata.");
  lette[1].Id = 9;
  // Changing the second play's number to 9 does not help: play 2 still clashes, and the whole
  // import is refused.
  EXPECT_EQ(Messaggio([&] { copia.Importa(lette); }),
            "La giocata 2 esiste già: nessuna giocata è stata importata.");
  EXPECT_EQ(Leggi(altrove).size(), 2u);
  // A new play goes after the highest number.
  EXPECT_EQ(copia.Aggiungi(Giocata({7}, 1, 0)), 4);
}

TEST(ArchivioGiocate, BackupLinesTheRuleRefuses) {
  const std::string titoli =
      "Giocata,Nome,Numeri,Ruote,Dal,Colpi,Estratto,Ambo,Terno,Quaterna,Cinquina\n";
  const std::string buona = "1,,5 17 23,Bari,01/03/2025,12,,1,,,\n";
  const std::pair<std::string, std::string> casi[] = {
      {"", "Il file delle giocate è vuoto."},
      {"Giocata;Nome\n", "Riga 1: Il file non è una copia delle giocate: la prima riga deve essere "
                         "\"" + titoli.substr(0, titoli.size() - 1) + "\"."},
      {titoli + buona + "2,,5 17 5,Bari,01/03/2025,12,,1,,,\n",
       "Riga 3: Il numero 5 è indicato più di una volta."},
      {titoli + "2,,5 91,Bari,01/03/2025,12,,1,,,\n",
       "Riga 2: Il numero \"91\" non è un numero del Lotto (da 1 a 90)."},
      {titoli + "2,,5,Bari,01/03/2025,12,,1,,,\n",
       "Riga 2: L'ambo vuole almeno 2 numeri giocati: ce n'è 1."},
      {titoli + "2,,5 6,Bari,01/03/2025,12,,0,,,\n",
       "Riga 2: La posta sull'ambo deve essere maggiore di zero: \"0\"."},
      {titoli + "2,,5 6,Pisa,01/03/2025,12,,1,,,\n",
       "Riga 2: Ruota sconosciuta: \"Pisa\" (ammesse: Bari, Cagliari, Firenze, Genova, Milano, "
       "Napoli, Palermo, Roma, Torino, Venezia, Nazionale, Tutte)."},
      {titoli + "2,,5 6,Bari,31/02/2025,12,,1,,,\n",
       "Riga 2: La data \"31/02/2025\" non è una data vera nel formato GG/MM/AAAA."},
      {titoli + "2,,5 6,Bari,01/03/2025,0,,1,,,\n", "Riga 2: I colpi vanno da 1 a 200: ne sono indicati 0."},
      {titoli + "2,,5 6,Bari,01/03/2025,12,,,,,\n",
       "Riga 2: Nessuna posta: indicare l'importo di almeno una sorte (estratto, ambo, terno, "
       "quaterna, cinquina)."},
      {titoli + "2,,5 6,Bari,01/03/2025,12,,1,,\n",
       "Riga 2: Servono 11 campi separati da virgole (" + titoli.substr(0, titoli.size() - 1) + ")."},
      {titoli + buona + "\n" + buona, "Riga 4: La giocata 1 compare più di una volta."},
  };
  for (const auto& [testo, messaggio] : casi)
    EXPECT_EQ(Messaggio([&] { GiocateDaCsv(testo); }), messaggio) << testo;
  // Windows line ends and a byte order mark, as a spreadsheet saves it.
  EXPECT_EQ(GiocateDaCsv("\xEF\xBB\xBF" + titoli.substr(0, titoli.size() - 1) + "\r\n" + buona).size(), 1u);
}

// Each round works on a new folder: it adds plays one by one (the first makes the file),
// removes one and imports three. Whenever the kill comes, what it left opens and is one
// of the states the round passes through.
TEST(ArchivioGiocate, SurvivesAKillDuringItsSaves) {
  // Twenty distinct plays; bit i % 11 spreads them over all eleven wheels.
  const std::vector<TGiocata> aggiunte = [] {
    std::vector<TGiocata> v;
    // Enough saves that most kills land among them rather than in the opening.
    for (int i = 1; i <= 20; ++i)
      v.push_back(Giocata({static_cast<uint8_t>(i), static_cast<uint8_t>(i + 30)}, 1u << (i % 11),
                          100 * i, "giocata " + std::to_string(i)));
    return v;
  }();
  // The imported plays carry ids 100 to 102, above every id the adds give.
  std::vector<TGiocata> importate;
  for (int i = 0; i < 3; ++i) {
    TGiocata g = Giocata({static_cast<uint8_t>(50 + i)}, kRuoteTutte, 0);
    g.Id = 100 + i;
    importate.push_back(g);
  }
  // The states in order.
  std::vector<std::vector<TGiocata>> stati(1);
  for (size_t i = 0; i < aggiunte.size(); ++i) {
    stati.push_back(stati.back());
    stati.back().push_back(aggiunte[i]);
    stati.back().back().Id = static_cast<int64_t>(i + 1);
  }
  stati.push_back(stati.back());
  stati.back().erase(stati.back().begin());
  stati.push_back(stati.back());
  stati.back().insert(stati.back().end(), importate.begin(), importate.end());

  std::string cartella = NuovaCartellaTemporanea();
  std::vector<int> raggiunti(stati.size());
  // After each round it reads the folder. A read error is a failure, and the empty list it leaves
  // still matches stati[0]. It tallies the state reached, then moves on to a new folder.
  const auto controlla = [&](int prova) {
    std::vector<TGiocata> lette;
    try {
      lette = Leggi(cartella);
    } catch (const std::exception& e) {
      ADD_FAILURE() << "prova " << prova << ": " << e.what();
    }
    const auto it = std::find(stati.begin(), stati.end(), lette);
    ASSERT_NE(it, stati.end()) << "prova " << prova << ": " << lette.size() << " giocate";
    ++raggiunti[it - stati.begin()];
    cartella = NuovaCartellaTemporanea();
  };
  // The result is taken as the number of rounds cut short, as the checks below use it.
  const int interrotti = UccidiACaso(
      [&] {
        TArchivioGiocate giocate;
        giocate.Apri(cartella, PasswordArchivio());
        for (const TGiocata& g : aggiunte) giocate.Aggiungi(g);
        giocate.Togli(1);
        giocate.Importa(importate);
      },
      30, controlla);
  // More than 10 kills in 30 rounds, so interruptions are really tested. Every round not killed
  // must end in the last state, and the bound is their number plus one.
  EXPECT_GT(interrotti, 10);
  EXPECT_GE(raggiunti.back(), 1 + 30 - interrotti);
  std::string conteggi;
  for (int r : raggiunti) conteggi += std::to_string(r) + " ";
  std::printf("%d uccisioni su 30; stati raggiunti: %s\n", interrotti, conteggi.c_str());
}

}  // namespace
