// The outcome record, the private temporary folder and the outcome file's writer.
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <regex>

#include <gtest/gtest.h>

#include "elaboration/fileesiti.h"

namespace {

TEST(Esito, RecordDi48ByteLittleEndian) {
  TEsito esito;
  for (int i = 0; i < 13; ++i) esito.Previsione[i] = static_cast<uint8_t>(i + 1);
  esito.Ruota = 10;
  esito.Blocco = 54;
  esito.Posizione = 100;
  esito.Colpo = 7;
  esito.Sorte = 2;
  esito.Vincenti[0] = 76;
  esito.Vincenti[1] = 28;
  esito.Data = CodificaData(2026, 8, 17);  // 46251 days after 30/12/1899
  esito.Concorso = 131;

  uint8_t record[kDimensioneEsito];
  std::memset(record, 0xAA, sizeof record);
  ScriviEsito(esito, record);
  for (int i = 0; i < 13; ++i) EXPECT_EQ(record[i], i + 1);
  EXPECT_EQ(record[13], 10);
  EXPECT_EQ(record[14], 54);
  EXPECT_EQ(record[15], 100);
  EXPECT_EQ(record[16], 7);
  EXPECT_EQ(record[17], 2);
  EXPECT_EQ(record[18], 76);
  EXPECT_EQ(record[19], 28);
  EXPECT_EQ(record[20], 0);
  EXPECT_EQ(record[31], 0);  // padding written as 0
  // 46251.0 as an IEEE 754 double, least significant byte first.
  const uint8_t data[8] = {0, 0, 0, 0, 0x60, 0x95, 0xE6, 0x40};
  EXPECT_EQ(std::memcmp(record + 32, data, 8), 0);
  EXPECT_EQ(esito.Data, 46251.0);
  EXPECT_EQ(record[40], 131);
  for (int i = 41; i < 48; ++i) EXPECT_EQ(record[i], 0) << i;

  const TEsito letto = LeggiEsito(record);
  EXPECT_EQ(letto.Previsione, esito.Previsione);
  EXPECT_EQ(letto.Vincenti, esito.Vincenti);
  EXPECT_EQ(letto.Data, esito.Data);
  EXPECT_EQ(std::make_tuple(letto.Ruota, letto.Blocco, letto.Posizione, letto.Colpo, letto.Sorte,
                            letto.Concorso),
            std::make_tuple(esito.Ruota, esito.Blocco, esito.Posizione, esito.Colpo, esito.Sorte,
                            esito.Concorso));
}

TEST(Esito, CartellaPrivataENomeDelFile) {
  const std::string& cartella = CartellaTemporaneaProcesso();
  EXPECT_EQ(&cartella, &CartellaTemporaneaProcesso());  // created once per process
  struct stat s{};
  ASSERT_EQ(::stat(cartella.c_str(), &s), 0);
  EXPECT_TRUE(S_ISDIR(s.st_mode));
  EXPECT_EQ(s.st_mode & 0777, 0700u);
  EXPECT_EQ(s.st_uid, ::getuid());

  const std::string nome = GeneraNome();
  ASSERT_EQ(nome.rfind(cartella + "/TMP", 0), 0u) << nome;
  EXPECT_TRUE(std::regex_match(nome.substr(cartella.size() + 4), std::regex("0|[1-9][0-9]{0,2}")))
      << nome;
}

TEST(FileEsiti, SostituisceUnAvanzoEScriveARecordInteri) {
  const std::string nome = CartellaTemporaneaProcesso() + "/TMP-prova-avanzo";
  std::ofstream(nome) << "avanzo di un'altra elaborazione";
  {
    TFileEsiti file;
    file.Crea(nome);
    EXPECT_TRUE(file.Aperto());
    TEsito esito;
    for (int i = 0; i < 50000; ++i) {  // more than one buffer
      esito.Colpo = static_cast<uint8_t>(i % 100);
      file.Scrivi(esito);
    }
    file.Chiudi();
    EXPECT_FALSE(file.Aperto());
    EXPECT_EQ(file.Record(), 50000u);
  }
  struct stat s{};
  ASSERT_EQ(::stat(nome.c_str(), &s), 0);
  EXPECT_EQ(s.st_size, 50000 * kDimensioneEsito);
  EXPECT_EQ(s.st_mode & 0777, 0600u);
  ::unlink(nome.c_str());
}

TEST(FileEsiti, CartellaMancanteDaErroreInItaliano) {
  TFileEsiti file;
  try {
    file.Crea("/nessuna/cartella/così/TMP1");
    FAIL() << "creato un file in una cartella che non esiste";
  } catch (const TErroreElaborazione& e) {
    EXPECT_NE(std::string(e.what()).find("Impossibile creare il file degli esiti"),
              std::string::npos)
        << e.what();
    EXPECT_NE(std::string(e.what()).find("la cartella non esiste"), std::string::npos) << e.what();
  }
  EXPECT_FALSE(file.Aperto());
}

// "--esiti" on a link another user planted in the shared temporary folder: refused before
// anything is written, and the file it points at (ours) is untouched.
TEST(FileEsiti, NonSegueIlCollegamentoDiUnAltroUtenteInUnaCartellaCondivisa) {
  if (::geteuid() != 0) GTEST_SKIP() << "serve root per dare il collegamento a un altro utente";
  const std::string vittima = CartellaTemporaneaProcesso() + "/caro.bin";
  std::ofstream(vittima) << "da non perdere";
  char modello[] = "/tmp/condivisa-XXXXXX";
  ASSERT_NE(::mkdtemp(modello), nullptr);
  const std::string condivisa = modello;
  ASSERT_EQ(::chmod(condivisa.c_str(), 01777), 0);
  const std::string link = condivisa + "/esiti.bin";
  ASSERT_EQ(::symlink(vittima.c_str(), link.c_str()), 0);
  ASSERT_EQ(::lchown(link.c_str(), 4242, 4242), 0);
  TFileEsiti file;
  try {
    file.ApriDestinazione(link);
    FAIL() << "seguito il collegamento di un altro utente";
  } catch (const TErroreElaborazione& e) {
    EXPECT_NE(std::string(e.what()).find("collegamento simbolico di un altro utente"),
              std::string::npos)
        << e.what();
  }
  std::ifstream letto(vittima);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(letto), {}), "da non perdere");
  ::unlink(link.c_str());
  ::rmdir(condivisa.c_str());
  ::unlink(vittima.c_str());
}

}  // namespace
