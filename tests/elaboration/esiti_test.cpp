// The outcome record, the private temporary folder and the outcome file's writer.
#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstring>
#include <fstream>
#include <iterator>
#include <random>
#include <regex>
#include <thread>

#include <gtest/gtest.h>

#include "elaboration/fileesiti.h"
#include "elaboration/scrittoreesiti.h"
#include "supporto.h"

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

// Records as a run hands them over: pieces of many sizes, crossing the writer's buffers,
// ending off a 4 KB boundary.
std::vector<uint8_t> RecordDiProva() {
  std::vector<uint8_t> dati((2 * TScrittoreEsiti::kDimensioneBuffer / kDimensioneEsito + 1234) *
                            kDimensioneEsito);
  std::mt19937 caso(31);
  for (auto& b : dati) b = static_cast<uint8_t>(caso());
  return dati;
}

void ConsegnaAPezzi(TScrittoreEsiti& scrittore, const std::vector<uint8_t>& dati) {
  std::mt19937 caso(7);
  for (size_t i = 0; i < dati.size();) {
    const size_t pezzo = std::min(dati.size() - i, kDimensioneEsito * (caso() % 40000));
    scrittore.Consegna(dati.data() + i, pezzo);
    i += pezzo;
  }
  scrittore.Completa();
}

// The same bytes at the exact size wherever the file is: a new file, a file replaced, a
// tmpfs, a FIFO (the direct writes where the file system takes them, ordinary ones
// elsewhere).
TEST(ScrittoreEsiti, StessiByteAllaDimensioneEsattaSuOgniTipoDiFile) {
  const std::vector<uint8_t> dati = RecordDiProva();
  const std::string cartella = NuovaCartellaTemporanea();
  std::vector<std::string> destinazioni = {cartella + "/sostituito", cartella + "/nuovo"};
  std::ofstream(destinazioni[0]) << "il file di prima";
  if (::access("/dev/shm", W_OK) == 0) destinazioni.push_back("/dev/shm/quintaria-prova-esiti");
  const std::string fifo = cartella + "/fifo";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  destinazioni.push_back(fifo);
  for (const std::string& nome : destinazioni) {
    SCOPED_TRACE(nome);
    std::string letti;
    std::thread lettore;
    if (nome == fifo) lettore = std::thread([&] { letti = LeggiTesto(fifo); });
    TFileEsiti file;
    file.ApriDestinazione(nome);
    {
      TScrittoreEsiti scrittore(file, 16 << 20);
      ConsegnaAPezzi(scrittore, dati);
    }
    file.Chiudi();
    EXPECT_EQ(file.Record(), dati.size() / kDimensioneEsito);
    if (lettore.joinable()) lettore.join();
    const std::string scritti = nome == fifo ? letti : LeggiTesto(nome);
    ASSERT_EQ(scritti.size(), dati.size());
    EXPECT_EQ(std::memcmp(scritti.data(), dati.data(), dati.size()), 0);
    if (nome != fifo) ::unlink(nome.c_str());
  }
  ::unlink(fifo.c_str());
  EXPECT_TRUE(Contenuto(cartella).empty());
  ::rmdir(cartella.c_str());
}

// Mounts a file system of `tipo` over the folder in a namespace of the child's own; exits
// with 3 where the system does not allow it.
void MontaNelFiglio(const std::string& cartella, const char* tipo, const char* opzioni) {
  if (::unshare(CLONE_NEWNS) != 0 ||
      ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
      ::mount(tipo, cartella.c_str(), tipo, 0, opzioni) != 0)
    std::_Exit(3);
}

bool RiuscitoOSenzaPermesso(int stato) {
  return WIFEXITED(stato) && (WEXITSTATUS(stato) == 0 || WEXITSTATUS(stato) == 3);
}

// ramfs refuses direct writes: the file is written the ordinary way, the same bytes.
TEST(ScrittoreEsiti, SenzaScrittureDiretteScriveComeSempre) {
  const std::string cartella = NuovaCartellaTemporanea();
  auto figlio = [&] {
    MontaNelFiglio(cartella, "ramfs", "");
    const std::vector<uint8_t> dati = RecordDiProva();
    TFileEsiti file;
    file.Crea(cartella + "/esiti");
    {
      TScrittoreEsiti scrittore(file, 16 << 20);
      ConsegnaAPezzi(scrittore, dati);
    }
    file.Chiudi();
    const std::string scritti = LeggiTesto(cartella + "/esiti");
    std::_Exit(scritti.size() == dati.size() &&
                       std::memcmp(scritti.data(), dati.data(), dati.size()) == 0
                   ? 0
                   : 2);
  };
  EXPECT_EXIT(figlio(), RiuscitoOSenzaPermesso, "");
  ::rmdir(cartella.c_str());
}

// A full disk in a child process: an existing file the records were to replace stays as
// it was, nothing is left beside it, and the message says what happened.
[[noreturn]] void ScriviSuDiscoPieno(const std::string& cartella, const std::string& atteso) {
  const std::string nome = cartella + "/esiti";
  std::ofstream(nome) << "il file di prima";
  int esito = 1;
  try {
    TFileEsiti file;
    file.ApriDestinazione(nome);
    TScrittoreEsiti scrittore(file, 16 << 20);
    ConsegnaAPezzi(scrittore, RecordDiProva());
  } catch (const TErroreElaborazione& e) {
    const std::string testo = e.what();
    const bool detto = testo.find("Impossibile scrivere il file degli esiti") != std::string::npos &&
                       testo.find(atteso) != std::string::npos;
    esito = detto && LeggiTesto(nome) == "il file di prima" && Contenuto(cartella).size() == 1 ? 0 : 2;
  }
  std::_Exit(esito);
}

TEST(ScrittoreEsiti, DiscoPienoDettoPrimaDiSostituireIlFile) {
  const std::string cartella = NuovaCartellaTemporanea();
  // A size limit off a block boundary: the direct writes stop short, then fail.
  auto limite = [&] {
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit r;
    r.rlim_cur = r.rlim_max = (1 << 20) + 1000;
    ::setrlimit(RLIMIT_FSIZE, &r);
    ScriviSuDiscoPieno(cartella, "file troppo grande");
  };
  EXPECT_EXIT(limite(), ::testing::ExitedWithCode(0), "");
  // A small tmpfs, where the system lets us mount one in a namespace of our own.
  auto pieno = [&] {
    MontaNelFiglio(cartella, "tmpfs", "size=1m");
    ScriviSuDiscoPieno(cartella, "spazio");
  };
  EXPECT_EXIT(pieno(), RiuscitoOSenzaPermesso, "");
  ::unlink((cartella + "/esiti").c_str());
  EXPECT_TRUE(Contenuto(cartella).empty());
  ::rmdir(cartella.c_str());
}

}  // namespace
