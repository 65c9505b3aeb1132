// The commands "proposta" and "incolla": the next draw's date and contest, a copied table
// added to the archive, refused texts adding nothing, and an import killed at any moment.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <fstream>
#include <iterator>

#include "archive/archivio.h"
#include "archive/estrazione.h"
#include "supporto.h"
#include "uccisioni.h"

namespace {

// Wheel r carries 5r+1 .. 5r+5.
std::string Riga(int r) {
  std::string riga = NomiRuoteMaiuscoli[r];
  for (int p = 1; p <= 5; ++p) riga.append(" ").append(std::to_string(5 * r + p));
  return riga;
}

std::string Tabella(const std::vector<int>& ordine, const std::string& fine = "\r\n") {
  std::string testo;
  for (int r : ordine) testo += Riga(r) + fine;
  return testo;
}

std::vector<int> InOrdine() {
  std::vector<int> v(kNumeroRuote);
  for (int r = 0; r < kNumeroRuote; ++r) v[r] = r;
  return v;
}

struct TUscita {
  int Stato = -1;
  std::string Output;
  std::string Errori;
};

TUscita Esegui(const std::string& argomenti, const std::string& ingresso = {}) {
  const std::string cartella = NuovaCartellaTemporanea();
  const std::string in = cartella + "/in", out = cartella + "/out", err = cartella + "/err";
  std::ofstream(in, std::ios::binary) << ingresso;
  const std::string comando = "QUINTARIA_PASSWORD=mandolinoverde '" + std::string(QUINTARIA_CLI) +
                              "' " + argomenti + " <'" + in + "' >'" + out + "' 2>'" + err + "'";
  const int stato = std::system(comando.c_str());
  TUscita u;
  u.Stato = WIFEXITED(stato) ? WEXITSTATUS(stato) : -1;
  std::ifstream o(out), e(err);
  u.Output.assign(std::istreambuf_iterator<char>(o), {});
  u.Errori.assign(std::istreambuf_iterator<char>(e), {});
  return u;
}

std::vector<TEstrazione> Contenuto(const std::string& cartella) {
  TArchivio a;
  a.Apri(cartella, PasswordArchivio());
  return a.Estrazioni();
}

TEST(ComandiArchivio, PropostaEIncolla) {
  const std::string cartella =
      CreaArchivio({Estrazione(2007, 12, 27, 152), Estrazione(2007, 12, 29, 153)});
  const std::string opzione = "--cartella '" + cartella + "'";
  EXPECT_EQ(Esegui("proposta " + opzione).Output, "01/01/2008\t1\n");

  TUscita u = Esegui("incolla " + opzione, Tabella(InOrdine(), " "));
  EXPECT_EQ(u.Stato, 0) << u.Errori;
  EXPECT_EQ(u.Output, "1 - 01/01/2008\n");
  std::vector<TEstrazione> estrazioni = Contenuto(cartella);
  ASSERT_EQ(estrazioni.size(), 3u);
  for (int k = 0; k < 55; ++k) EXPECT_EQ(estrazioni.back().Numeri[k], k + 1);
  EXPECT_EQ(Esegui("proposta " + opzione).Output, "03/01/2008\t2\n");

  // From a file, with the calendar of the folder.
  std::ofstream(cartella + "/GiorniEstrazione.ini") << "[Giorni]\nMercoledi=1\n";
  const std::string file = NuovaCartellaTemporanea() + "/tabella.txt";
  std::ofstream(file) << Tabella(InOrdine());
  u = Esegui("incolla " + opzione + " '" + file + "'");
  EXPECT_EQ(u.Output, "2 - 02/01/2008\n") << u.Errori;
  EXPECT_EQ(Contenuto(cartella).size(), 4u);
}

TEST(ComandiArchivio, UnTestoRifiutatoNonAggiungeNulla) {
  const std::string cartella = CreaArchivio({Estrazione(2007, 12, 29, 153)});
  const std::string opzione = "--cartella '" + cartella + "'";
  const std::vector<TEstrazione> prima = Contenuto(cartella);
  std::string zero = Tabella(InOrdine());
  zero.replace(zero.find("PALERMO 31"), 10, "PALERMO 0");
  const struct {
    std::string Testo;
    std::string Messaggio;
  } casi[] = {
      {"BARI 1 2 3\r\n",
       "La selezione dei dati effettuata non sembra essere valida, ripetere l'operazione di "
       "copia\n\nAggiornamento non effettuabile !!\n"},
      {zero,
       "Il valore 0 non è valido per il campo PA1: sono ammessi i valori da 1 a 90.\n"},
      {Tabella(InOrdine()).replace(0, 6, "BARI 91"),
       "Il valore 91 non è valido per il campo BA1: sono ammessi i valori da 1 a 90.\n"},
  };
  for (const auto& c : casi) {
    const TUscita u = Esegui("incolla " + opzione, c.Testo);
    EXPECT_EQ(u.Stato, 1);
    EXPECT_EQ(u.Errori, c.Messaggio);
    EXPECT_EQ(u.Output, "");
    EXPECT_EQ(Contenuto(cartella), prima);
  }
  EXPECT_EQ(Esegui("incolla " + opzione + " /non/esiste").Stato, 2);
  EXPECT_EQ(Esegui("proposta " + opzione + " x").Stato, 2);
}

// The import of a copied table through the command line: post and commit.
TEST(Interruzione, DellImportazioneDaRigaDiComando) {
  const std::string cartella = CreaArchivio({Estrazione(2007, 12, 27, 152), Estrazione(2007, 12, 29, 153)});
  const std::string file = NuovaCartellaTemporanea() + "/tabella.txt";
  {
    std::ofstream f(file);
    for (int r = 0; r < kNumeroRuote; ++r) {
      f << NomiRuoteMaiuscoli[r];
      for (int p = 1; p <= 5; ++p) f << ' ' << 5 * r + p;
      f << "\r\n";
    }
  }
  setenv("QUINTARIA_PASSWORD", "mandolinoverde", 1);
  std::vector<TEstrazione> atteso = Contenuto(cartella);
  const auto controlla = [&](int prova) {
    const std::vector<TEstrazione> dopo = Contenuto(cartella);
    ASSERT_TRUE(dopo.size() == atteso.size() || dopo.size() == atteso.size() + 1) << prova;
    ASSERT_TRUE(std::equal(atteso.begin(), atteso.end(), dopo.begin())) << prova;
    if (dopo.size() > atteso.size()) {
      for (int k = 0; k < 55; ++k) ASSERT_EQ(dopo.back().Numeri[k], k + 1) << prova;
      atteso = dopo;
    }
  };
  const int interrotti = UccidiACaso(
      [&] {
        execl(QUINTARIA_CLI, QUINTARIA_CLI, "incolla", "--cartella", cartella.c_str(), file.c_str(),
              static_cast<char*>(nullptr));
      },
      30, controlla);
  EXPECT_GT(interrotti, 10);
}

}  // namespace
