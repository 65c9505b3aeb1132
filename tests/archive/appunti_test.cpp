// Reading a draw out of copied text.
#include "archive/appunti.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <random>

#include "archive/archivio.h"
#include "archive/estrazione.h"
#include "supporto.h"
#include "tabellaprova.h"

namespace {

TNumeriAppunti Attesi() {
  TNumeriAppunti n{};
  for (int k = 0; k < 55; ++k) n[k] = static_cast<uint8_t>(k + 1);
  return n;
}

// The reading and the rule, as "incolla" applies them.
std::string Errore(const std::string& testo) {
  try {
    const std::string difetto = ControllaNumeriAppunti(LeggiAppunti(testo));
    return difetto.empty() ? "(accettato)" : difetto;
  } catch (const TErroreAppunti& e) {
    return e.what();
  }
}

// The refusal of a selection with its reason line.
std::string Selezione(const std::string& motivo) {
  return std::string(kMessaggioSelezioneNonValida) + "\r" + motivo + "\r\rAggiornamento non effettuabile !!";
}

// The wheel names as a results page writes them: "Bari", "Cagliari", ...
std::string Nomi(std::string testo) {
  for (const char* nome : NomiRuoteMaiuscoli) {
    const std::string maiuscolo = nome;
    std::string scritto = maiuscolo;
    std::transform(scritto.begin() + 1, scritto.end(), scritto.begin() + 1, ::tolower);
    testo.replace(testo.find(maiuscolo), maiuscolo.size(), scritto);
  }
  return testo;
}

TEST(Appunti, DivisioneInRighe) {
  using V = std::vector<std::string>;
  EXPECT_EQ(DividiRighe(""), V{});
  EXPECT_EQ(DividiRighe("a"), V{"a"});
  EXPECT_EQ(DividiRighe("a\r\n"), V{"a"});
  EXPECT_EQ(DividiRighe("a\r\rb\n\nc\r\n\r\nd\n\r"), (V{"a", "", "b", "", "c", "", "d", ""}));
  EXPECT_EQ(DividiRighe(std::string("a\0b\nc", 5)), (V{std::string("a\0b", 3), "c"}));
}

TEST(Appunti, UnaRigaSiTagliaAiNomiDelleRuote) {
  EXPECT_EQ(TagliaAlleRuote("BARI 12 34 CAGLIARI 3 xroma ROMA"), "BARI 12 34 \r\nCAGLIARI 3 XROMA \r\nROMA");
  // Within the first ten characters a name starts no line; after them, a..z go upper case.
  EXPECT_EQ(TagliaAlleRuote("ab ROMA cd ROMA é"), "ab ROMA cd \r\nROMA é");
  // The first ten are characters, not bytes: here they end inside "BARI".
  EXPECT_EQ(TagliaAlleRuote("àààààààààBARI 1"),
            "àààààààààBARI 1");
}

TEST(Appunti, TabelleAccettate) {
  std::vector<int> ordine = InOrdine();
  std::mt19937 caso(7);
  std::shuffle(ordine.begin(), ordine.end(), caso);
  const struct {
    const char* Nome;
    std::string Testo;
  } casi[] = {
      {"undici righe", Tabella(InOrdine())},
      {"in un altro ordine", Tabella(ordine, "\n")},
      {"senza l'ultimo a capo", Tabella(InOrdine()).substr(0, Tabella(InOrdine()).size() - 2)},
      {"una sola riga", Tabella(InOrdine(), " ")},
      {"spazi e controlli ai bordi", "  \t" + Tabella(InOrdine(), "  \x01\r")},
      {"con il segno d'ordine dei byte", "\xEF\xBB\xBF" + Tabella(InOrdine())},
      {"spazi non divisibili", [] {
         std::string t;
         const char* spazi[] = {"\xC2\xA0", "\xE2\x80\xAF", "\xE2\x80\x87"};
         for (int r = 0; r < kNumeroRuote; ++r) {
           t += NomiRuoteMaiuscoli[r];
           for (int p = 1; p <= 5; ++p) t += spazi[(r + p) % 3] + std::to_string(5 * r + p);
           t += "\xC2\xA0\n";
         }
         return t;
       }()},
      {"spazi ripetuti", [] {
         std::string t;
         for (int r = 0; r < kNumeroRuote; ++r) {
           t += NomiRuoteMaiuscoli[r];
           for (int p = 1; p <= 5; ++p) t += "   " + std::to_string(5 * r + p);
           t += "\n";
         }
         return t;
       }()},
  };
  for (const auto& c : casi) {
    SCOPED_TRACE(c.Nome);
    EXPECT_EQ(LeggiAppunti(c.Testo), Attesi());
  }
  // A table copied from a browser: cells separated by tabs, a tab after the last one.
  std::string browser;
  for (int r = 0; r < kNumeroRuote; ++r) {
    browser += NomiRuoteMaiuscoli[r];
    for (int p = 1; p <= 5; ++p) browser.append("\t").append(std::to_string(5 * r + p));
    browser += "\t\r\n";
  }
  EXPECT_EQ(LeggiAppunti(browser), Attesi());
  // Nazionale may be empty (draws before it existed); then its numbers are all 0.
  TNumeriAppunti senzaNazionale = Attesi();
  for (int k = 50; k < 55; ++k) senzaNazionale[k] = 0;
  std::string testo = Tabella(InOrdine());
  testo.replace(testo.find("NAZIONALE"), std::string::npos, "NAZIONALE\r\n");
  EXPECT_EQ(LeggiAppunti(testo), senzaNazionale);
  EXPECT_EQ(ControllaNumeriAppunti(senzaNazionale), "");
}

TEST(Appunti, NumeriConSegno) {
  std::string testo = Tabella(InOrdine());
  testo.replace(testo.find("ROMA 36 37"), 10, "ROMA 36 +37");
  EXPECT_EQ(LeggiAppunti(testo), Attesi());
}

TEST(Appunti, TestiRifiutati) {
  const std::string valida = Tabella(InOrdine());
  std::string minuscole = valida;
  std::transform(minuscole.begin(), minuscole.end(), minuscole.begin(), ::tolower);
  std::string doppia = valida;  // BARI twice, NAZIONALE on no line
  doppia.replace(doppia.find("NAZIONALE"), 9, "BARI");
  const auto Cambia = [&](const std::string& da, const std::string& a) {
    std::string t = valida;
    return t.replace(t.find(da), da.size(), a);
  };
  const std::string fine = "\r\rAggiornamento non effettuabile !!";
  const struct {
    const char* Nome;
    std::string Testo;
    std::string Messaggio;
  } casi[] = {
      // The rule of a selection, each refusal with its reason.
      {"vuoto", "", Selezione("non trovo i nomi delle ruote in maiuscolo, come BARI")},
      {"solo spazi", "   \t  ", Selezione("non trovo i nomi delle ruote in maiuscolo, come BARI")},
      {"nomi come sulla pagina", Nomi(valida), Selezione("non trovo i nomi delle ruote in maiuscolo, come BARI")},
      {"minuscole", minuscole, Selezione("non trovo i nomi delle ruote in maiuscolo, come BARI")},
      {"data in testa", "05/01/2008 " + Tabella(InOrdine(), " "), Selezione("le righe sono 12, ne servono 11")},
      {"intestazione", "Estrazione del 05/01/2008 BARI\r\n" + valida, Selezione("le righe sono 12, ne servono 11")},
      {"dieci righe", Tabella({0, 1, 2, 3, 4, 5, 6, 7, 8, 9}), Selezione("le righe sono 10, ne servono 11")},
      {"una riga senza ruota", valida.substr(0, valida.rfind("NAZIONALE")) + "1 2 3 4 5\r\n",
       Selezione("la riga 11 non contiene il nome di una ruota in maiuscolo, come BARI")},
      {"ruota ripetuta e una mancante", doppia, Selezione("non trovo la riga di NAZIONALE")},
      {"sesto numero", Cambia("BARI 1 2 3 4 5", "BARI 1 2 3 4 5 6"),
       "Ruota di BARI: ci sono più di cinque numeri." + fine},
      {"oltre 255", Cambia("ROMA 36 37", "ROMA 36 256"),
       "Ruota di ROMA: il numero 256 non è compreso tra 1 e 90." + fine},
      {"negativo", Cambia("BARI 1", "BARI -1"),
       "Ruota di BARI: il numero -1 non è compreso tra 1 e 90." + fine},
      {"zero", Cambia("PALERMO 31", "PALERMO 0"),
       "Ruota di PALERMO: il numero 0 non è compreso tra 1 e 90." + fine},
      {"parola", Cambia("BARI 1 2", "BARI 1 x2"), "Ruota di BARI: \"x2\" non è un numero." + fine},
      {"numero ripetuto", Cambia("BARI 1 2", "BARI 81 81"),
       "Ruota di BARI: il numero 81 è ripetuto." + fine},
      // Nazionale follows the same rule: complete or empty.
      {"Nazionale 0", Cambia("NAZIONALE 51", "NAZIONALE 0"),
       "Ruota di NAZIONALE: il numero 0 non è compreso tra 1 e 90." + fine},
      {"Nazionale 91", Cambia("NAZIONALE 51", "NAZIONALE 91"),
       "Ruota di NAZIONALE: il numero 91 non è compreso tra 1 e 90." + fine},
      {"Nazionale 255", Cambia("NAZIONALE 51", "NAZIONALE 255"),
       "Ruota di NAZIONALE: il numero 255 non è compreso tra 1 e 90." + fine},
      {"Nazionale a parole", Cambia("NAZIONALE 51 52 53 54 55", "NAZIONALE uno due tre quattro cinque"),
       "Ruota di NAZIONALE: \"uno\" non è un numero." + fine},
      {"Nazionale ripetuta", Cambia("NAZIONALE 51 52", "NAZIONALE 51 51"),
       "Ruota di NAZIONALE: il numero 51 è ripetuto." + fine},
      {"numero enorme", Cambia("NAZIONALE 51", "NAZIONALE " + std::string(100000, '9')),
       "Ruota di NAZIONALE: il numero 999999999999... non è compreso tra 1 e 90." + fine},
      {"oltre 1 MB", valida + std::string(kDimensioneMassimaAppunti, ' '), kMessaggioTroppoLungo},
  };
  for (const auto& c : casi) EXPECT_EQ(Errore(c.Testo), c.Messaggio) << c.Nome;
}

// A line short of numbers is read with the missing ones as 0; the rule refuses the draw on
// the first of them and names the short line, which the player can then correct.
TEST(Appunti, RigheCorte) {
  const std::string valida = Tabella(InOrdine());
  const auto Cambia = [&](const std::string& da, const std::string& a) {
    std::string t = valida;
    return t.replace(t.find(da), da.size(), a);
  };
  const std::string fine = "\r\rAggiornamento non effettuabile !!";
  const struct {
    std::string Testo;
    std::string Messaggio;
  } casi[] = {
      {Cambia("ROMA 36 37 38 39 40", "ROMA 36 37 38 39"),
       "Ruota di ROMA: manca un numero dei cinque.\rla riga di ROMA ha 4 numeri" + fine},
      {Cambia("TORINO 41 42 43 44 45", "TORINO 41"),
       "Ruota di TORINO: mancano 4 numeri dei cinque.\rla riga di TORINO ha 1 numero" + fine},
      {Cambia("GENOVA 16 17 18 19 20", "GENOVA"),
       "Ruota di GENOVA: mancano i cinque numeri.\rla riga di GENOVA non ha numeri" + fine},
      {Cambia("NAZIONALE 51 52 53 54 55", "NAZIONALE 51 52"),
       "Ruota di NAZIONALE: mancano 3 numeri dei cinque.\rla riga di NAZIONALE ha 2 numeri" + fine},
      // An earlier wheel's fault is told without the later short line.
      {Cambia("BARI 1 2", "BARI 81 81").replace(valida.find("ROMA 36 37 38 39 40") + 16, 3, ""),
       "Ruota di BARI: il numero 81 è ripetuto." + fine},
  };
  for (const auto& c : casi) {
    TLettiAppunti letti{};
    const TNumeriAppunti numeri = LeggiAppunti(c.Testo, &letti);
    EXPECT_EQ(ControllaNumeriAppunti(numeri, &letti), c.Messaggio) << c.Testo;
  }
  // Nazionale left out whole is a whole draw.
  TLettiAppunti letti{};
  const TNumeriAppunti numeri = LeggiAppunti(Cambia("NAZIONALE 51 52 53 54 55", "NAZIONALE"), &letti);
  EXPECT_EQ(ControllaNumeriAppunti(numeri, &letti), "");
}

// Text of any size or shape: an answer, never a crash.
TEST(Appunti, TestiDiOgniForma) {
  std::mt19937 caso(11);
  std::string binario(1 << 20, '\0');
  for (char& c : binario) c = static_cast<char>(caso());
  const std::string casi[] = {
      binario,
      std::string(1 << 20, 'A'),
      std::string(1 << 20, '\0'),
      std::string(100000, '\n'),
      "\xD7\x91\xD7\x90\xD7\xA8\xD7\x99 BARI \xE2\x80\x8F 12 34",  // right-to-left text
      std::string("BARI\0 1 2 3 4 5", 15),
      [] {  // one line of a megabyte made of wheel names
        std::string t;
        while (t.size() < (1u << 20)) t += "BARI ROMA ";
        t.resize(1u << 20);
        return t;
      }(),
  };
  for (const std::string& t : casi)
    EXPECT_EQ(Errore(t).rfind(std::string(kMessaggioSelezioneNonValida) + "\r", 0), 0u) << Errore(t);
}

}  // namespace
