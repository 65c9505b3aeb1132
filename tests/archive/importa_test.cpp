// The importer of the official historical archive text.
#include "archive/importa.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <random>
#include <thread>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "archive/blocco.h"
#include "archive/messaggi.h"
#include "supporto.h"

namespace {

namespace fs = std::filesystem;

// Writes the text to a file and imports it with the test password; cartella need not exist yet.
TEsitoImportazione Importa(const std::string& cartella, const std::string& testo) {
  return ImportaFileStorico(cartella, PasswordArchivio(), ScriviFile(testo));
}

std::vector<TEstrazione> Archivio(const std::string& cartella) {
  TArchivio a;
  a.Apri(cartella, PasswordArchivio());
  return a.Estrazioni();
}

// Tab-separated lines: a YYYY/MM/DD date, a wheel code, then five numbers. CRLF line ends and a
// final empty line are accepted. There are two dates, so two draws; the first has BA and RN.
constexpr const char* kDueEstrazioni =
    "2024/01/02\tBA\t1\t2\t3\t4\t5\r\n"
    "2024/01/02\tRN\t6\t7\t8\t9\t10\r\n"
    "2024/01/04\tBA\t11\t12\t13\t14\t15\r\n"
    "\r\n";

TEST(Importa, CreaLArchivioELeggeRigheCrlfERuoteMancanti) {
  const std::string cartella = NuovaCartellaTemporanea() + "/nuova";
  const TEsitoImportazione esito = Importa(cartella, kDueEstrazioni);
  EXPECT_EQ(TestoEsito(esito), "2 estrazioni aggiunte, 0 già presenti, 0 in conflitto");
  const auto estrazioni = Archivio(cartella);
  ASSERT_EQ(estrazioni.size(), 2u);
  EXPECT_EQ(estrazioni[0].ESTRAZ, CodificaData(2024, 1, 2));
  EXPECT_EQ(estrazioni[0].Numero(BA, 1), 1);
  EXPECT_EQ(estrazioni[0].Numero(NZ, 5), 10);
  // A wheel absent from the text is stored as zeros.
  EXPECT_EQ(estrazioni[0].Numero(CA, 1), 0);
  EXPECT_EQ(estrazioni[1].Numero(NZ, 1), 0);
  EXPECT_EQ(estrazioni[1].Numero(BA, 5), 15);
  // CONCORSO counts the year's draws: 4 January is the second draw of 2024.
  EXPECT_EQ(estrazioni[1].CONCORSO, 2);
}

TEST(Importa, UnaSecondaImportazioneNonAggiungeNulla) {
  const std::string cartella = NuovaCartellaTemporanea();
  Importa(cartella, kDueEstrazioni);
  const auto prima = Archivio(cartella);
  EXPECT_EQ(TestoEsito(Importa(cartella, kDueEstrazioni)),
            "0 estrazioni aggiunte, 2 già presenti, 0 in conflitto");
  EXPECT_EQ(Archivio(cartella), prima);
}

TEST(Importa, IlConcorsoContaLeEstrazioniGiaPresentiDellAnno) {
  // The archive holds the second and fourth draw of 2024 and one of 2023.
  const std::string cartella = CreaArchivio(
      {Estrazione(2023, 12, 30, 150), Estrazione(2024, 1, 4, 2), Estrazione(2024, 1, 9, 4)});
  // The new draw's number is one plus the count of earlier draws that year, stored or new. So 5/1
  // follows 2/1 and 4/1 and gets 3, while 11/1 follows 2, 4, 5 and 9 and gets 5. 2/1 gets 1 even
  // though the stored 4/1 holds 2.
  const auto esito = Importa(cartella,
                             "2023/12/28\tBA\t1\t2\t3\t4\t5\n"
                             "2024/01/02\tBA\t1\t2\t3\t4\t5\n"
                             "2024/01/05\tBA\t1\t2\t3\t4\t5\n"
                             "2024/01/11\tBA\t1\t2\t3\t4\t5\n");
  EXPECT_EQ(esito.Aggiunte, 4);
  std::map<TData, int> concorsi;
  for (const TEstrazione& e : Archivio(cartella)) concorsi[e.ESTRAZ] = e.CONCORSO;
  EXPECT_EQ(concorsi[CodificaData(2023, 12, 28)], 1);  // the only 2023 draw before the 30th
  EXPECT_EQ(concorsi[CodificaData(2024, 1, 2)], 1);
  EXPECT_EQ(concorsi[CodificaData(2024, 1, 5)], 3);
  EXPECT_EQ(concorsi[CodificaData(2024, 1, 11)], 5);
  EXPECT_EQ(concorsi[CodificaData(2024, 1, 9)], 4) << "a stored draw is left as it is";
}

TEST(Importa, UnConflittoVieneSegnalatoENonSovrascritto) {
  const std::string cartella = CreaArchivio({Estrazione(2024, 1, 2, 1, {1, 2, 3, 4, 5})});
  const auto prima = Archivio(cartella);
  std::string testo;
  for (const char* ruota : {"BA", "CA", "FI", "GE", "MI", "NA", "PA", "RM", "TO", "VE", "RN"})
    testo += std::string("2024/01/02\t") + ruota + "\t1\t2\t3\t4\t" +
             (std::string(ruota) == "TO" ? "6" : "5") + "\n";
  testo += "2024/01/04\tBA\t1\t2\t3\t4\t5\n";
  const auto esito = Importa(cartella, testo);
  EXPECT_EQ(TestoEsito(esito), "1 estrazioni aggiunte, 0 già presenti, 1 in conflitto");
  EXPECT_EQ(esito.Conflitti, std::vector<TData>{CodificaData(2024, 1, 2)});
  // A conflict is reported by its date, and the stored draw stays unchanged.
  EXPECT_EQ(Archivio(cartella).front(), prima.front());
}

// A draw lacking wheels, as the official file has some of 1939-1946 (or as a file with
// only the Bari line left it), is completed by a later import that agrees with it.
TEST(Importa, CompletaUnEstrazioneSenzaRuoteInveceDiSegnalareUnConflitto) {
  const std::string cartella = NuovaCartellaTemporanea();
  // The draw of 2/1 holds only BA; the draw of 4/1 holds BA and CA.
  Importa(cartella, "2024/01/02\tBA\t1\t2\t3\t4\t5\n"
                    "2024/01/04\tBA\t1\t2\t3\t4\t5\n"
                    "2024/01/04\tCA\t6\t7\t8\t9\t10\n");
  const auto prima = Archivio(cartella);
  std::string completo;
  for (const char* ruota : {"BA", "CA", "FI", "GE", "MI", "NA", "PA", "RM", "RN", "TO", "VE"})
    completo += std::string("2024/01/02\t") + ruota + "\t1\t2\t3\t4\t5\n";
  completo += "2024/01/04\tCA\t6\t7\t8\t9\t10\n"  // a part of what is held: nothing to do
              "2024/01/05\tBA\t1\t2\t3\t4\t5\n";
  const TEsitoImportazione esito = Importa(cartella, completo);
  // 2/1 agrees on BA and gains the other wheels, so it is "completata". 4/1 brings only its CA
  // wheel, already held, so it counts as already present. 5/1 is new.
  EXPECT_EQ(TestoEsito(esito), "1 estrazioni aggiunte, 1 completate, 1 già presenti, 0 in conflitto");
  const auto dopo = Archivio(cartella);
  ASSERT_EQ(dopo.size(), 3u);
  EXPECT_EQ(dopo[0].Numeri, Estrazione(2024, 1, 2, 1).Numeri) << "every wheel filled in";
  // Completing a draw keeps its CONCORSO and ID.
  EXPECT_EQ(dopo[0].CONCORSO, prima[0].CONCORSO);
  EXPECT_EQ(dopo[0].ID, prima[0].ID);
  EXPECT_EQ(dopo[1], prima[1]);
  EXPECT_EQ(dopo[2].CONCORSO, 3);
  EXPECT_EQ(TestoEsito(Importa(cartella, completo)),
            "0 estrazioni aggiunte, 3 già presenti, 0 in conflitto");

  // A wheel held in both that differs is a conflict, and nothing of that draw changes,
  // not even its missing wheels.
  const std::string altra = NuovaCartellaTemporanea();
  Importa(altra, "2024/01/02\tBA\t1\t2\t3\t4\t5\n");
  const auto esitoConflitto =
      Importa(altra, "2024/01/02\tBA\t1\t2\t3\t4\t6\n2024/01/02\tCA\t1\t2\t3\t4\t5\n");
  EXPECT_EQ(esitoConflitto.Conflitti, std::vector<TData>{CodificaData(2024, 1, 2)});
  EXPECT_EQ(Archivio(altra)[0].Numero(CA, 1), 0);
}

// Draws handed to the import by a program (the updater, the first start) meet the same
// rule as those read from a file: a broken one stops it all before anything is written.
TEST(Importa, UnEstrazioneCheLaRegolaRifiutaNonEntraDaNessunaParte) {
  TEstrazione parziale = Estrazione(2024, 1, 3, 0);
  parziale.Numero(FI, 4) = 0;
  TEstrazione ripetuta = Estrazione(2024, 1, 3, 0);
  // NZ's second number is set to 1, which the message reports as repeated.
  ripetuta.Numero(NZ, 2) = 1;
  const struct {
    const char* Nome;
    TEstrazione Estrazione;
    std::string Messaggio;
  } casi[] = {
      {"ruota a metà", parziale,
       "Estrazione del 03/01/2024: Ruota di FIRENZE: manca un numero dei cinque. L'archivio non "
       "è stato modificato."},
      {"numero ripetuto", ripetuta,
       "Estrazione del 03/01/2024: Ruota di NAZIONALE: il numero 1 è ripetuto. L'archivio non è "
       "stato modificato."},
      {"anno 1", Estrazione(1, 1, 2, 0),
       "La data 02/01/0001 è anteriore al 1871, l'anno della prima "
       "estrazione del Lotto dell'Italia unita. L'archivio non è stato modificato."},
      {"vuota", Estrazione(2024, 1, 3, 0, {0, 0, 0, 0, 0}),
       "Estrazione del 03/01/2024: L'estrazione non ha nessuna ruota completa. L'archivio non è "
       "stato modificato."},
  };
  const std::string cartella = CreaArchivio({Estrazione(2020, 1, 2, 1)});
  const auto prima = Archivio(cartella);
  for (const auto& c : casi) {
    SCOPED_TRACE(c.Nome);
    // The import is tried both into an existing archive and into a new folder. The good draw of
    // 2/1 that comes before the broken one must not be written in either.
    for (const std::string& dove : {cartella, NuovaCartellaTemporanea() + "/nuova"}) {
      try {
        ImportaEstrazioni(dove, PasswordArchivio(), {Estrazione(2024, 1, 2, 0), c.Estrazione});
        ADD_FAILURE() << "imported";
      } catch (const TErroreArchivio& e) {
        EXPECT_EQ(std::string(e.what()), c.Messaggio);
      }
    }
    EXPECT_EQ(Archivio(cartella), prima);
  }
}

struct TRigaErrata {
  std::string Riga;
  std::string Motivo;
};

class RigaErrata : public ::testing::TestWithParam<TRigaErrata> {};

TEST_P(RigaErrata, FermaLImportazioneSenzaScrivereNulla) {
  const std::string cartella = CreaArchivio({Estrazione(2020, 1, 2, 1)});
  const auto prima = Archivio(cartella);
  // The bad line is third, after two good lines, so the error must carry Riga 3 and begin with
  // "riga 3: ".
  const std::string testo = std::string("2024/01/02\tBA\t1\t2\t3\t4\t5\n") +
                            "2024/01/02\tCA\t1\t2\t3\t4\t5\n" + GetParam().Riga + "\n" +
                            "2024/01/09\tBA\t1\t2\t3\t4\t5\n";
  try {
    Importa(cartella, testo);
    FAIL() << "imported";
  } catch (const TErroreImportazione& e) {
    EXPECT_EQ(e.Riga, 3);
    const std::string m = e.what();
    EXPECT_EQ(m.rfind("riga 3: ", 0), 0u) << m;
    EXPECT_NE(m.find(GetParam().Motivo), std::string::npos) << m;
  }
  EXPECT_EQ(Archivio(cartella), prima);
  // Nor is an archive left behind in a new folder.
  const std::string nuova = NuovaCartellaTemporanea();
  EXPECT_THROW(Importa(nuova, testo), TErroreImportazione);
  EXPECT_FALSE(TArchivio::Esiste(nuova));
}

INSTANTIATE_TEST_SUITE_P(
    Casi, RigaErrata,
    ::testing::Values(TRigaErrata{"2024/02/30\tBA\t1\t2\t3\t4\t5",
                                  "data non valida \"2024/02/30\""},
                      TRigaErrata{"02/01/2024\tBA\t1\t2\t3\t4\t5", "data non valida"},
                      TRigaErrata{"2024/01/03\tXX\t1\t2\t3\t4\t5", "ruota sconosciuta \"XX\""},
                      TRigaErrata{"2024/01/03\tBA\t1\t2\t3\t4\t91", "numero non valido \"91\""},
                      TRigaErrata{"2024/01/03\tBA\t0\t2\t3\t4\t5", "numero non valido \"0\""},
                      TRigaErrata{"2024/01/03\tBA\t1\tdue\t3\t4\t5", "numero non valido \"due\""},
                      TRigaErrata{"2024/01/03\tBA\t1\t2\t3\t4", "trovati 6"},
                      TRigaErrata{"2024/01/03 BA 1 2 3 4 5", "trovati 1"},
                      TRigaErrata{"2024/01/03\tBA\t1\t2\t3\t4\t5\t6", "trovati 8"},
                      TRigaErrata{"2024/01/02\tBA\t1\t2\t3\t4\t5",
                                  "la ruota BA compare due volte per l'estrazione del 02/01/2024"},
                      TRigaErrata{"2024/01/03\tBA\t7\t2\t3\t7\t5", "il numero 7 è ripetuto"},
                      TRigaErrata{"2062/08/17\tBA\t1\t2\t3\t4\t5",
                                  "la data 2062/08/17 è nel futuro"},
                      TRigaErrata{"9999/12/31\tBA\t1\t2\t3\t4\t5", "nel futuro"},
                      TRigaErrata{"0001/01/02\tBA\t1\t2\t3\t4\t5",
                                  "la data 0001/01/02 è anteriore al 1871"},
                      TRigaErrata{"1870/12/31\tBA\t1\t2\t3\t4\t5", "anteriore al 1871"},
                      TRigaErrata{"2024/01/03\tBA\t1\t2\t3\t\t", "numero non valido \"\""},
                      TRigaErrata{"2024/01/03\tBA\t1\t2\t3\t4\t5\t" + std::string(300, ' ') +
                                      "\t",
                                  "riga troppo lunga (più di 256 caratteri)"}));

TEST(Importa, UnGiornoDiTolleranzaSullaDataDiOggi) {
  // Today is passed in, so the result does not depend on the clock. Tomorrow is allowed, two days
  // ahead is not.
  const TData oggi = CodificaData(2026, 12, 12);
  std::istringstream domani("2026/12/13\tBA\t1\t2\t3\t4\t5\n");
  EXPECT_EQ(LeggiStorico(domani, oggi).size(), 1u);
  std::istringstream dopodomani("2026/12/13\tBA\t1\t2\t3\t4\t5\n2026/12/14\tBA\t1\t2\t3\t4\t5\n");
  try {
    LeggiStorico(dopodomani, oggi);
    FAIL() << "a draw two days ahead was read";
  } catch (const TErroreImportazione& e) {
    EXPECT_EQ(e.Riga, 2);
    EXPECT_STREQ(e.what(),
                 "riga 2: la data 2026/12/14 è nel futuro (oggi è il 12/12/2026): un'estrazione "
                 "non può essere ancora avvenuta");
  }
}

TEST(Importa, LimiteDellaRigaEValoriErratiCitatiInParte) {
  // A line may be padded up to the limit; one byte more is refused.
  const std::string riga = "2024/01/03\tBA\t1\t2\t3\t4\t5";
  // Exactly kLunghezzaMassimaRiga characters before CRLF pass, so the line end is not counted. One
  // more character fails.
  std::istringstream alLimite(riga + std::string(kLunghezzaMassimaRiga - riga.size(), ' ') +
                              "\r\n");
  EXPECT_EQ(LeggiStorico(alLimite).size(), 1u);
  std::istringstream oltre(riga + std::string(kLunghezzaMassimaRiga - riga.size() + 1, ' '));
  EXPECT_THROW(LeggiStorico(oltre), TErroreImportazione);

  // Ten megabytes without a line end (like /dev/zero) stop at once with a short message.
  std::istringstream zeri(std::string(10 << 20, '\0'));
  try {
    LeggiStorico(zeri);
    FAIL() << "read";
  } catch (const TErroreImportazione& e) {
    EXPECT_EQ(e.Riga, 1);
    // The message stays under 120 characters, so the reader does not quote the ten megabytes.
    EXPECT_LT(std::string(e.what()).size(), 120u) << e.what();
  }

  // A long bad field is quoted by its beginning and its length.
  std::istringstream lungo("2024/01/03\tBA\t" + std::string(200, '7') + "\t2\t3\t4\t5\n");
  try {
    LeggiStorico(lungo);
    FAIL() << "read";
  } catch (const TErroreImportazione& e) {
    EXPECT_EQ(std::string(e.what()),
              "riga 1: numero non valido \"" + std::string(kCaratteriCitazione, '7') +
                  "…\" (200 caratteri) sulla ruota BA (da 1 a 90)");
  }
}

TEST(Importa, NessunaEstrazioneInUnaCartellaNuovaNonCreaNulla) {
  // An empty text, or one with only blanks, into a new folder fails, and not even the folder is
  // made.
  for (const char* testo : {"", "\r\n  \n\t\n"}) {
    const std::string cartella = NuovaCartellaTemporanea() + "/nuova";
    try {
      Importa(cartella, testo);
      FAIL() << "an empty archive was created";
    } catch (const TErroreArchivio& e) {
      EXPECT_STREQ(e.what(), "Nessuna estrazione nel file: l'archivio non è stato creato.");
    }
    EXPECT_FALSE(fs::exists(cartella));
  }
  // Into an archive that exists, an empty file simply adds nothing.
  const std::string cartella = CreaArchivio({Estrazione(2020, 1, 2, 1)});
  EXPECT_EQ(TestoEsito(Importa(cartella, "")),
            "0 estrazioni aggiunte, 0 già presenti, 0 in conflitto");
}

TEST(Importa, FileDaLeggereConLaCausaDelRifiuto) {
  const std::string cartella = NuovaCartellaTemporanea();
  struct TCaso {
    std::string Percorso, Atteso;
  } casi[] = {
      {cartella + "/manca.txt", "il file non esiste"},
      {cartella, "è una cartella, non un file"},
      {cartella + "/" + std::string(5000, 'x'),
       "(" + std::to_string(cartella.size() + 5001) + " caratteri)"},
  };
  for (const TCaso& c : casi) {
    try {
      LeggiFileStorico(c.Percorso);
      FAIL() << c.Percorso;
    } catch (const TErroreArchivio& e) {
      EXPECT_NE(std::string(e.what()).find(c.Atteso), std::string::npos) << e.what();
      EXPECT_LT(std::string(e.what()).size(), 400u);
    }
  }
}

TEST(Citazione, ValoriCortiInteriLunghiTroncatiSenzaSpezzareICaratteri) {
  struct TCaso {
    std::string Valore;
    size_t Massimo;
    std::string Atteso;
  } casi[] = {
      {"BA", 40, "\"BA\""},
      {"", 40, "\"\""},
      {"abcdef", 6, "\"abcdef\""},
      {"abcdefg", 6, "\"abcdef…\" (7 caratteri)"},
      {"èèèè", 3, "\"èèè…\" (4 caratteri)"},
      {std::string("a\0b\x1b[2Jc\x7f", 9), 40, "\"a?b?[2Jc?\""},
  };
  for (const TCaso& c : casi) EXPECT_EQ(Citazione(c.Valore, c.Massimo), c.Atteso) << c.Valore;
}

TEST(Importa, FileMancanteEPasswordErrata) {
  const std::string cartella = CreaArchivio({Estrazione(2020, 1, 2, 1)});
  EXPECT_THROW(ImportaFileStorico(cartella, PasswordArchivio(), cartella + "/manca.txt"),
               TErroreArchivio);
  try {
    ImportaFileStorico(cartella, "sbagliata", ScriviFile(kDueEstrazioni));
    FAIL() << "imported";
  } catch (const TErroreArchivio& e) {
    EXPECT_NE(std::string(e.what()).find("password"), std::string::npos) << e.what();
  }
  // Neither failure changes the archive's single draw.
  EXPECT_EQ(Archivio(cartella).size(), 1u);
}

}  // namespace
