// Outside sources within limits: endless or oversized input refused as it streams with
// little memory, a stalled or trickling source given up at its deadline without holding the
// archive's lock meanwhile, and an empty journal left by a killed write removed.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>

#include <atomic>
#include <filesystem>
#include <thread>

#include <gtest/gtest.h>

#include "archive/archivio.h"
#include "archive/blocco.h"
#include "figlio.h"

namespace {

namespace fs = std::filesystem;

// A hostile HTTP server on 127.0.0.1: every request gets 200 and a body without end, as
// fast as the socket takes it, one byte a second, or 8 KB every tenth of a second.
class TServerOstile {
 public:
  enum class TModo { Diluvio, Goccia, Fiume };
  explicit TServerOstile(TModo modo) : Modo(modo) {
    Ascolto = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(Ascolto, reinterpret_cast<sockaddr*>(&a), sizeof a);
    ::listen(Ascolto, 4);
    socklen_t n = sizeof a;
    ::getsockname(Ascolto, reinterpret_cast<sockaddr*>(&a), &n);
    Porta = ntohs(a.sin_port);
    Filo = std::thread([this] { Servi(); });
  }
  ~TServerOstile() {
    Fine = true;
    Filo.join();
    ::close(Ascolto);
  }
  std::string Indirizzo() const {
    return "http://127.0.0.1:" + std::to_string(Porta) + "/storico.txt";
  }

 private:
  bool Attendi(int fd, short eventi) {
    while (!Fine) {
      pollfd p{fd, eventi, 0};
      if (::poll(&p, 1, 50) > 0) return true;
    }
    return false;
  }
  void Servi() {
    while (Attendi(Ascolto, POLLIN)) {
      const int c = ::accept4(Ascolto, nullptr, nullptr, SOCK_CLOEXEC);
      if (c < 0) continue;
      std::string richiesta;
      char b[4096];
      while (richiesta.find("\r\n\r\n") == std::string::npos && Attendi(c, POLLIN)) {
        const ssize_t n = ::recv(c, b, sizeof b, 0);
        if (n <= 0) break;
        richiesta.append(b, static_cast<size_t>(n));
      }
      const std::string testa =
          "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nConnection: close\r\n\r\n";
      bool aperta = ::send(c, testa.data(), testa.size(), MSG_NOSIGNAL) > 0;
      const std::string pezzo(Modo == TModo::Goccia ? 1 : Modo == TModo::Fiume ? 8192 : 65536, '\n');
      while (aperta && !Fine) {
        if (!Attendi(c, POLLOUT)) break;
        aperta = ::send(c, pezzo.data(), pezzo.size(), MSG_NOSIGNAL) > 0;
        const int pausa = Modo == TModo::Goccia ? 1000 : Modo == TModo::Fiume ? 100 : 0;
        for (int t = 0; t < pausa && !Fine; t += 10)
          std::this_thread::sleep_for(std::chrono::milliseconds(10));
      }
      ::close(c);
    }
  }
  TModo Modo;
  int Ascolto = -1;
  int Porta = 0;
  std::atomic<bool> Fine{false};
  std::thread Filo;
};

std::string CartellaConImpostazioni(const std::string& impostazioni) {
  const std::string cartella = CreaArchivio({Estrazione(2020, 1, 2, 1), Estrazione(2020, 1, 4, 2)});
  std::ofstream(cartella + "/Aggiornamento.ini") << "[Aggiornamento]\n" << impostazioni;
  return cartella;
}

size_t Estrazioni(const std::string& cartella) {
  TArchivio archivio;
  archivio.Apri(cartella, PasswordArchivio());
  return archivio.Estrazioni().size();
}

bool Contiene(const std::string& testo, const std::string& parte) {
  return testo.find(parte) != std::string::npos;
}

class LimitiSorgenti : public ::testing::Test {
 protected:
  void SetUp() override {
    if (::access(QUINTARIA_CLI, X_OK) != 0) GTEST_SKIP() << "quintaria-cli non compilato";
    ::signal(SIGPIPE, SIG_IGN);
  }
};

// Endless standard input: refused once past the limit, read as it comes, never held.
TEST_F(LimitiSorgenti, IngressoStandardSenzaFine) {
  int tubo[2];
  ASSERT_EQ(::pipe2(tubo, O_CLOEXEC), 0);
  const std::string cartella = NuovaCartellaTemporanea() + "/nuova";
  const TFiglio figlio = AvviaFiglio({QUINTARIA_CLI, "importa", "--cartella", cartella, "/dev/stdin"},
                                     tubo[0]);
  ::close(tubo[0]);
  std::thread scrittore([fd = tubo[1]] {
    const std::string righe(65536, '\n');
    while (::write(fd, righe.data(), righe.size()) > 0) {
    }
    ::close(fd);
  });
  const TFineFiglio fine = AttendiFiglio(figlio, std::chrono::seconds(120));
  scrittore.join();
  EXPECT_FALSE(fine.Scaduto) << "an endless input must not keep the import running";
  EXPECT_EQ(fine.Stato, 1);
  EXPECT_TRUE(Contiene(fine.Errori, "più grande di 200")) << fine.Errori;
  EXPECT_FALSE(fs::exists(cartella + "/" + kNomeFileArchivio));
  if (kMemoriaMisurabile) EXPECT_LT(fine.PiccoKB, 100 * 1024);
}

// A server sending without end: refused at the limit, its body written to disk as it comes.
TEST_F(LimitiSorgenti, ServerConCorpoSenzaFine) {
  TServerOstile server(TServerOstile::TModo::Diluvio);
  const std::string cartella = CartellaConImpostazioni("");
  const TFineFiglio fine = AttendiFiglio(
      AvviaFiglio({QUINTARIA_CLI, "importa", "--cartella", cartella, server.Indirizzo()}),
      std::chrono::seconds(240));
  EXPECT_FALSE(fine.Scaduto);
  EXPECT_EQ(fine.Stato, 1);
  EXPECT_TRUE(Contiene(fine.Errori, "più grande di 200")) << fine.Errori;
  EXPECT_EQ(Estrazioni(cartella), 2u);
  if (kMemoriaMisurabile) EXPECT_LT(fine.PiccoKB, 120 * 1024);
}

// One byte a second: given up after the window, and the archive stays free meanwhile.
TEST_F(LimitiSorgenti, ServerGocciaAGocciaAbbandonatoSenzaBloccoArchivio) {
  TServerOstile server(TServerOstile::TModo::Goccia);
  const std::string cartella = CartellaConImpostazioni("TempoMassimo=3\n");
  const TFiglio figlio =
      AvviaFiglio({QUINTARIA_CLI, "importa", "--cartella", cartella, server.Indirizzo()});
  std::this_thread::sleep_for(std::chrono::milliseconds(1500));
  // Another program opens the archive while the server trickles.
  EXPECT_NO_THROW(Estrazioni(cartella));
  const TFineFiglio fine = AttendiFiglio(figlio, std::chrono::seconds(60));
  EXPECT_FALSE(fine.Scaduto);
  EXPECT_EQ(fine.Stato, 1);
  EXPECT_TRUE(Contiene(fine.Errori, "non risponde da 3 secondi")) << fine.Errori;
  EXPECT_EQ(Estrazioni(cartella), 2u);
}

// Fast enough for the window, but without end: the overall deadline stops it.
TEST_F(LimitiSorgenti, ServerOltreLaDurataMassima) {
  TServerOstile server(TServerOstile::TModo::Fiume);
  const std::string cartella = CartellaConImpostazioni("TempoMassimo=1\nDurataMassima=3\n");
  const TFineFiglio fine = AttendiFiglio(
      AvviaFiglio({QUINTARIA_CLI, "importa", "--cartella", cartella, server.Indirizzo()}),
      std::chrono::seconds(60));
  EXPECT_FALSE(fine.Scaduto);
  EXPECT_EQ(fine.Stato, 1);
  EXPECT_TRUE(Contiene(fine.Errori, "non è terminato entro 3 secondi")) << fine.Errori;
  EXPECT_EQ(Estrazioni(cartella), 2u);
}

// A FIFO fed a blank line now and then: given up, the archive untouched.
TEST_F(LimitiSorgenti, FifoDiRigheVuote) {
  const std::string cartella = CartellaConImpostazioni("TempoMassimo=2\n");
  const std::string fifo = NuovaCartellaTemporanea() + "/fifo";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  std::atomic<bool> basta{false};
  std::thread scrittore([&] {
    const int fd = ::open(fifo.c_str(), O_WRONLY | O_CLOEXEC);
    while (fd >= 0 && !basta && ::write(fd, "\n", 1) == 1)
      std::this_thread::sleep_for(std::chrono::milliseconds(300));
    if (fd >= 0) ::close(fd);
  });
  const TFineFiglio fine = AttendiFiglio(
      AvviaFiglio({QUINTARIA_CLI, "importa", "--cartella", cartella, fifo}), std::chrono::seconds(60));
  basta = true;
  // A writer still waiting for a reader is let go.
  const int lettore = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  scrittore.join();
  if (lettore >= 0) ::close(lettore);
  EXPECT_FALSE(fine.Scaduto);
  EXPECT_EQ(fine.Stato, 1);
  EXPECT_TRUE(Contiene(fine.Errori, "troppo lentamente")) << fine.Errori;
  EXPECT_EQ(Estrazioni(cartella), 2u);
}

// An empty journal (a write killed before its first byte) goes at the next opening, unless
// another program has the archive open.
TEST(GiornaleVuoto, RimossoSoloQuandoLArchivioELibero) {
  const std::string cartella = CreaArchivio({Estrazione(2020, 1, 2, 1)});
  const std::string giornale = cartella + "/" + kNomeFileArchivio + "-journal";
  std::ofstream{giornale};
  const int altro = ::open((cartella + "/" + kNomeFileBlocco).c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  ASSERT_EQ(::flock(altro, LOCK_SH), 0);
  EXPECT_EQ(Estrazioni(cartella), 1u);
  EXPECT_TRUE(fs::exists(giornale));
  ::close(altro);
  EXPECT_EQ(Estrazioni(cartella), 1u);
  EXPECT_FALSE(fs::exists(giornale));
}

}  // namespace
