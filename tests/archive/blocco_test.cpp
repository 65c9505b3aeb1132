// The lock beside the archive: an open archive keeps an update out, an update keeps the
// archive shut, and the archives of one process never shut each other out.
#include "archive/blocco.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <vector>

#include "archive/archivio.h"
#include "supporto.h"

namespace {

// Another process's hold on the lock, seen by the kernel as such: a descriptor of its own.
class TAltroProcesso {
 public:
  explicit TAltroProcesso(const std::string& cartella)
      : Fd(open((std::filesystem::path(cartella) / kNomeFileBlocco).c_str(),
                O_RDWR | O_CREAT | O_CLOEXEC, 0644)) {}
  ~TAltroProcesso() { close(Fd); }
  bool Prendi(int modo) { return flock(Fd, modo | LOCK_NB) == 0; }
  void Lascia() { flock(Fd, LOCK_UN); }

 private:
  int Fd;
};

std::string Errore(const std::function<void()>& azione) {
  try {
    azione();
  } catch (const TErroreArchivio& e) {
    return e.what();
  }
  return "(nessun errore)";
}

TEST(BloccoArchivio, UnArchivioApertoTieneFuoriLAggiornamento) {
  const std::string cartella = CreaArchivio({Estrazione(2024, 1, 2, 1)});
  TAltroProcesso altro(cartella);
  {
    TArchivio archivio;
    archivio.Apri(cartella, PasswordArchivio());
    EXPECT_FALSE(altro.Prendi(LOCK_EX));
    EXPECT_TRUE(altro.Prendi(LOCK_SH)) << "two programs may read the archive together";
    altro.Lascia();
  }
  EXPECT_TRUE(altro.Prendi(LOCK_EX)) << "closing the archive releases the lock";
}

TEST(BloccoArchivio, UnAggiornamentoInCorsoTieneChiusoLArchivio) {
  const std::string cartella = CreaArchivio({Estrazione(2024, 1, 2, 1)});
  TAltroProcesso altro(cartella);
  ASSERT_TRUE(altro.Prendi(LOCK_EX));
  TArchivio archivio;
  EXPECT_NE(Errore([&] { archivio.Apri(cartella, PasswordArchivio()); }).find("in aggiornamento"),
            std::string::npos);
  EXPECT_FALSE(archivio.Connesso());
  EXPECT_NE(Errore([&] { TBloccoArchivio b(cartella, TModoBlocco::Esclusivo); })
                .find("aperto da La Nuova Quintaria"),
            std::string::npos);
  altro.Lascia();
  archivio.Apri(cartella, PasswordArchivio());
  EXPECT_EQ(archivio.Estrazioni().size(), 1u);
}

TEST(BloccoArchivio, NelloStessoProcessoIBlocchiSiSommano) {
  const std::string cartella = CreaArchivio({Estrazione(2024, 1, 2, 1)});
  TAltroProcesso altro(cartella);
  TArchivio primo, secondo;
  primo.Apri(cartella, PasswordArchivio());
  secondo.Apri(cartella, PasswordArchivio());
  {
    // The updater of this process may take it over its own open archives...
    TBloccoArchivio esclusivo(cartella, TModoBlocco::Esclusivo);
    EXPECT_FALSE(altro.Prendi(LOCK_SH));
    TArchivio terzo;
    terzo.Apri(cartella, PasswordArchivio());
  }
  // ...and gives back the shared hold they still need.
  EXPECT_FALSE(altro.Prendi(LOCK_EX));
  EXPECT_TRUE(altro.Prendi(LOCK_SH));
  altro.Lascia();
  primo.Chiudi();
  EXPECT_FALSE(altro.Prendi(LOCK_EX));
  secondo.Chiudi();
  EXPECT_TRUE(altro.Prendi(LOCK_EX));
}

// What a write killed before its journal's header was whole leaves: an empty journal or one
// whose header is zeros. It goes at the next open when nobody has the archive open, and
// stays while somebody does; a journal with a real header is left to the store.
TEST(BloccoArchivio, UnGiornaleSenzaIntestazioneVaQuandoNessunoTieneLArchivio) {
  struct TCaso {
    const char* Nome;
    std::string Contenuto;
    bool Rimosso;
  };
  const std::string firma("\xd9\xd5\x05\xf9\x20\xa1\x63\xd7", 8);
  const std::vector<TCaso> casi = {{"vuoto", "", true},
                                   {"intestazione di zeri", std::string(512, '\0'), true},
                                   {"intestazione tagliata", std::string(3, '\0'), true},
                                   {"intestazione vera", firma + std::string(504, '\0'), false}};
  for (const TCaso& c : casi) {
    SCOPED_TRACE(c.Nome);
    const std::string cartella = NuovaCartellaTemporanea();
    const std::string giornale = cartella + "/" + kNomeFileArchivio + "-journal";
    std::ofstream(giornale, std::ios::binary) << c.Contenuto;
    {
      TAltroProcesso altro(cartella);
      ASSERT_TRUE(altro.Prendi(LOCK_SH));
      RimuoviGiornaleInerte(cartella);
      EXPECT_TRUE(std::filesystem::exists(giornale)) << "another program has the archive open";
    }
    RimuoviGiornaleInerte(cartella);
    EXPECT_EQ(!std::filesystem::exists(giornale), c.Rimosso);
  }
}

}  // namespace
