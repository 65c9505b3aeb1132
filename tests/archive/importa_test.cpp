// The importer of the official historical archive text, as a library and as a command.
#include "archive/importa.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "supporto.h"

namespace {

namespace fs = std::filesystem;

std::string ScriviFile(const std::string& testo) {
  const std::string percorso = NuovaCartellaTemporanea() + "/storico.txt";
  std::ofstream(percorso, std::ios::binary) << testo;
  return percorso;
}

TEsitoImportazione Importa(const std::string& cartella, const std::string& testo) {
  return ImportaFileStorico(cartella, PasswordArchivio(), ScriviFile(testo));
}

std::vector<TEstrazione> Archivio(const std::string& cartella) {
  TArchivio a;
  a.Apri(cartella, PasswordArchivio());
  return a.Estrazioni();
}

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
  EXPECT_EQ(estrazioni[0].Numero(CA, 1), 0);
  EXPECT_EQ(estrazioni[1].Numero(NZ, 1), 0);
  EXPECT_EQ(estrazioni[1].Numero(BA, 5), 15);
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
  EXPECT_EQ(Archivio(cartella).front(), prima.front());
}

struct TRigaErrata {
  const char* Riga;
  const char* Motivo;
};

class RigaErrata : public ::testing::TestWithParam<TRigaErrata> {};

TEST_P(RigaErrata, FermaLImportazioneSenzaScrivereNulla) {
  const std::string cartella = CreaArchivio({Estrazione(2020, 1, 2, 1)});
  const auto prima = Archivio(cartella);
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
                      TRigaErrata{"2024/01/03\tBA\t7\t2\t3\t7\t5", "il numero 7 è ripetuto"}));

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
  EXPECT_EQ(Archivio(cartella).size(), 1u);
}

// ---------------------------------------------------------------------------------------
// The command

struct TUscita {
  int Stato;
  std::string Output;  // standard output, then standard error
};

TUscita Esegui(const std::string& argomenti, const std::string& ambiente = "") {
  const std::string err = NuovaCartellaTemporanea() + "/err";
  const std::string comando =
      ambiente + " '" + std::string(QUINTARIA_CLI) + "' " + argomenti + " 2>'" + err + "'";
  FILE* p = popen(comando.c_str(), "r");
  TUscita u{};
  char buffer[4096];
  for (size_t n; (n = fread(buffer, 1, sizeof buffer, p)) > 0;) u.Output.append(buffer, n);
  const int stato = pclose(p);
  u.Stato = WIFEXITED(stato) ? WEXITSTATUS(stato) : -1;
  std::ifstream e(err);
  u.Output += std::string(std::istreambuf_iterator<char>(e), {});
  return u;
}

TEST(ComandoImporta, ArchivioStoricoDueVolte) {
  const std::string cartella = NuovaCartellaTemporanea() + "/x";
  const std::string argomenti =
      "importa --cartella '" + cartella + "' '" + std::string(QUINTARIA_STORICO) + "'";
  TUscita u = Esegui(argomenti);
  EXPECT_EQ(u.Stato, 0);
  EXPECT_EQ(u.Output, "7370 estrazioni aggiunte, 0 già presenti, 0 in conflitto\n");
  u = Esegui(argomenti);
  EXPECT_EQ(u.Stato, 0);
  EXPECT_EQ(u.Output, "0 estrazioni aggiunte, 7370 già presenti, 0 in conflitto\n");
  u = Esegui(argomenti, "QUINTARIA_PASSWORD=sbagliata");
  EXPECT_NE(u.Stato, 0);
  EXPECT_NE(u.Output.find("password dell'archivio è errata"), std::string::npos) << u.Output;
}

TEST(ComandoImporta, RigaErrataEConflitti) {
  const std::string cartella = NuovaCartellaTemporanea();
  TUscita u =
      Esegui("importa --cartella '" + cartella + "' '" +
             ScriviFile("2024/01/02\tBA\t1\t2\t3\t4\t5\n2024/01/04\tBA\t1\t2\t3\t4\n") + "'");
  EXPECT_NE(u.Stato, 0);
  EXPECT_EQ(u.Output.rfind("riga 2: ", 0), 0u) << u.Output;
  EXPECT_FALSE(TArchivio::Esiste(cartella));

  Esegui("importa --cartella '" + cartella + "' '" + ScriviFile(kDueEstrazioni) + "'");
  u = Esegui("importa --cartella '" + cartella + "' '" +
             ScriviFile("2024/01/04\tBA\t11\t12\t13\t14\t16\n") + "'");
  EXPECT_EQ(u.Stato, 0);
  EXPECT_EQ(u.Output,
            "0 estrazioni aggiunte, 0 già presenti, 1 in conflitto\n"
            "Conflitto: l'estrazione del 04/01/2024 nel file differisce da quella in archivio e "
            "non è stata sovrascritta.\n");
}

TEST(ComandoImporta, ErroriDiUso) {
  // Without a file the shipped archive is imported (installazione_test); without a folder
  // nothing is.
  EXPECT_EQ(Esegui("importa", "QUINTARIA_DIR=").Stato, 2);
  EXPECT_EQ(Esegui("importa --cartella /tmp a b").Stato, 2);
}

}  // namespace
