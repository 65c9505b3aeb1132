// "quintaria-cli ritardi" run as a user runs it, on the real archive and on a small one.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "ritardiprova.h"
#include "supporto.h"

namespace {

TUscitaComando Ritardi(const std::string& cartella, const std::string& argomenti) {
  return EseguiProgramma(QUINTARIA_CLI, "ritardi --cartella '" + cartella + "' " + argomenti);
}

std::vector<std::string> Righe(const std::string& testo) {
  std::vector<std::string> righe;
  std::istringstream flusso(testo);
  for (std::string riga; std::getline(flusso, riga);) righe.push_back(riga);
  return righe;
}

const std::string& Piccolo() {
  static const std::string cartella = CreaArchivio(EstrazioniRitardi());
  return cartella;
}

TEST(ComandoRitardi, PublishedDelayOfThe59OnMilano) {
  // 11/12/2022 holds no draw: the last one before it, 10/12/2022, is taken.
  for (const char* data : {"10/12/2022", "11/12/2022"}) {
    const TUscitaComando u =
        Ritardi(CartellaStorico(), std::string("--ruota Milano --data ") + data + " --csv");
    ASSERT_EQ(u.Stato, 0) << data << ": " << u.Errori;
    const auto righe = Righe(u.Output);
    ASSERT_EQ(righe.size(), 91u) << data;
    EXPECT_EQ(righe[0], "Ruota,Numero,Ritardo,Rit.Max,Frequenza,Ultima,Frequenza attesa,Prob. ritardo");
    EXPECT_EQ(righe[59].rfind("Milano,59,154,", 0), 0u) << data << ": " << righe[59];
    EXPECT_NE(righe[59].find(",16/12/2021,"), std::string::npos) << righe[59];
  }
}

TEST(ComandoRitardi, TablesOfTheSmallArchive) {
  struct TCaso {
    std::string Argomenti;
    std::vector<std::string> Inizio;  // the first lines of the output
  };
  const TCaso casi[] = {
      {"--ruota Bari --csv",
       {"Ruota,Numero,Ritardo,Rit.Max,Frequenza,Ultima,Frequenza attesa,Prob. ritardo",
        "Bari,1,0,1,2,09/01/2020,0.17,1", "Bari,2,2,2,1,04/01/2020,0.17,0.892"}},
      // The frequencies count from the 7th; the delays still count every draw.
      {"--ruota Bari --dal 07/01/2020 --csv",
       {"Ruota,Numero,Ritardo,Rit.Max,Frequenza,Ultima,Frequenza attesa,Prob. ritardo",
        "Bari,1,0,1,1,09/01/2020,0.11,1", "Bari,2,2,2,0,04/01/2020,0.11,0.892"}},
      // The Nazionale has two draws; pairs never out lead, by a then b; two per wheel.
      {"--ruota Nazionale --ambi --primi 2 --csv",
       {"Ruota,Ambo,Ritardo,Rit.Max,Frequenza,Ultima,Prob. ritardo",
        "Nazionale,1-2,2,2,0,,0.995", "Nazionale,1-3,2,2,0,,0.995", ""}},
      // The first draw alone: the Nazionale has none yet and is left out.
      {"--tabellone --data 05/01/2020 --csv",
       {"Numero,Bari,Cagliari,Firenze,Genova,Milano,Napoli,Palermo,Roma,Torino,Venezia",
        "1,0,0,0,0,0,0,0,0,0,0", "2,0,0,0,0,0,0,0,0,0,0", "3,0,0,0,0,0,0,0,0,0,0"}},
      {"--ruota Bari",
       {"Ritardi all'estrazione del 09/01/2020.",
        "Ruota  Numero  Ritardo  Rit.Max  Frequenza      Ultima  Frequenza attesa  Prob. ritardo",
        "Bari        1        0        1          2  09/01/2020              0.17              1"}},
  };
  for (const TCaso& c : casi) {
    const TUscitaComando u = Ritardi(Piccolo(), c.Argomenti);
    ASSERT_EQ(u.Stato, 0) << c.Argomenti << ": " << u.Errori;
    const auto righe = Righe(u.Output);
    for (size_t i = 0; i < c.Inizio.size(); ++i) {
      if (c.Inizio[i].empty()) {
        EXPECT_EQ(righe.size(), i) << c.Argomenti;  // nothing more
        break;
      }
      ASSERT_LT(i, righe.size()) << c.Argomenti;
      EXPECT_EQ(righe[i], c.Inizio[i]) << c.Argomenti;
    }
  }
  // Every wheel in archive order, 90 numbers each; the plain table ends on what chance says.
  EXPECT_EQ(Righe(Ritardi(Piccolo(), "--csv").Output).size(), 1u + 11 * 90);
  // The sentence is folded for a terminal.
  std::string testo = Ritardi(Piccolo(), "--ruota Bari").Output;
  std::replace(testo.begin(), testo.end(), '\n', ' ');
  EXPECT_NE(testo.find("  Il 14 non è mai uscito su Bari nelle sue 3 estrazioni"), std::string::npos)
      << testo;
  EXPECT_NE(testo.find("1 volta su 18"), std::string::npos) << testo;
}

TEST(ComandoRitardi, RefusesBadOptionsAndDatesBeforeTheArchive) {
  struct TCaso {
    std::string Argomenti;
    int Stato;
    std::string Messaggio;
  };
  const TCaso casi[] = {
      {"--ruota Pippo", 2, "Ruota sconosciuta per --ruota: \"Pippo\""},
      {"--data 2020-01-09", 2, "GG/MM/AAAA"},
      {"--dal 31/02/2020", 2, "GG/MM/AAAA"},
      {"--primi 5", 2, "--primi vale solo insieme a --ambi"},
      {"--ambi --primi 4006", 2, "da 1 a 4005"},
      {"--ambi --tabellone", 2, "indicarne una sola"},
      {"--ritardo 3", 2, "Opzione sconosciuta"},
      {"--ruota Bari --ruota Roma", 2, "L'opzione --ruota è indicata più di una volta."},
      {"--data 03/01/2020", 3, "Nessuna estrazione fino al 03/01/2020: l'archivio comincia il 04/01/2020."},
      {"--ruota Nazionale --data 05/01/2020", 3, "La ruota Nazionale non ha estrazioni fino al 04/01/2020."},
      {"--data 07/01/2020 --dal 08/01/2020", 3, "viene dopo l'estrazione del 07/01/2020"},
  };
  for (const TCaso& c : casi) {
    const TUscitaComando u = Ritardi(Piccolo(), c.Argomenti);
    EXPECT_EQ(u.Stato, c.Stato) << c.Argomenti;
    EXPECT_NE(u.Errori.find(c.Messaggio), std::string::npos) << c.Argomenti << ": " << u.Errori;
    EXPECT_TRUE(u.Output.empty()) << c.Argomenti;
  }
}

}  // namespace
