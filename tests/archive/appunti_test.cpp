// Reading a draw out of copied text.
#include "archive/appunti.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <random>

#include "archive/archivio.h"
#include "archive/estrazione.h"
#include "supporto.h"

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

TNumeriAppunti Attesi() {
  TNumeriAppunti n{};
  for (int k = 0; k < 55; ++k) n[k] = static_cast<uint8_t>(k + 1);
  return n;
}

std::string Errore(const std::string& testo) {
  try {
    LeggiAppunti(testo);
  } catch (const TErroreAppunti& e) {
    return e.what();
  }
  return "(accettato)";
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
}

TEST(Appunti, NumeriParticolari) {
  std::string testo = Tabella(InOrdine());
  const auto sostituisci = [&](const std::string& da, const std::string& a) {
    std::string t = testo;
    t.replace(t.find(da), da.size(), a);
    return t;
  };
  // A piece that is not a number reads 0; a short line leaves its last numbers at 0.
  TNumeriAppunti n = LeggiAppunti(sostituisci("BARI 1 2 3", "BARI 1 x2 3"));
  EXPECT_EQ(n[1], 0);
  n = LeggiAppunti(sostituisci("ROMA 36 37 38 39 40", "ROMA 36 255 -0 +4"));
  EXPECT_EQ(std::vector<int>(n.begin() + 35, n.begin() + 40), (std::vector<int>{36, 255, 0, 4, 0}));
  // Tabs do not separate: each line is one piece that is not a number.
  std::string tab;
  for (int r = 0; r < kNumeroRuote; ++r) {
    tab += NomiRuoteMaiuscoli[r];
    for (int p = 1; p <= 5; ++p) tab.append("\t").append(std::to_string(5 * r + p));
    tab += "\r\n";
  }
  EXPECT_EQ(LeggiAppunti(tab), TNumeriAppunti{});
}

TEST(Appunti, TestiRifiutati) {
  const std::string valida = Tabella(InOrdine());
  std::string minuscole = valida;
  std::transform(minuscole.begin(), minuscole.end(), minuscole.begin(), ::tolower);
  std::string doppia = valida;  // BARI twice, NAZIONALE on no line
  doppia.replace(doppia.find("NAZIONALE"), 9, "BARI");
  const struct {
    const char* Nome;
    std::string Testo;
    std::string Messaggio;
  } casi[] = {
      {"vuoto", "", kMessaggioSelezioneNonValida},
      {"solo spazi", "   \t  ", kMessaggioSelezioneNonValida},
      {"data in testa", "05/01/2008 " + Tabella(InOrdine(), " "), kMessaggioSelezioneNonValida},
      {"minuscole", minuscole, kMessaggioSelezioneNonValida},
      {"intestazione", "Estrazione del 05/01/2008 BARI\r\n" + valida, kMessaggioSelezioneNonValida},
      {"dieci righe", Tabella({0, 1, 2, 3, 4, 5, 6, 7, 8, 9}), kMessaggioSelezioneNonValida},
      {"una riga senza ruota", valida.substr(0, valida.rfind("NAZIONALE")) + "1 2 3 4 5\r\n",
       kMessaggioSelezioneNonValida},
      {"ruota ripetuta e una mancante", doppia, kMessaggioSelezioneNonValida},
      {"sesto numero", valida.substr(0, valida.find("\r\n")) + " 6" + valida.substr(valida.find("\r\n")),
       "Nella riga della ruota di Bari ci sono più di cinque numeri.\r\rAggiornamento non "
       "effettuabile !!"},
      {"oltre 255", valida.substr(0, valida.find("ROMA")) + "ROMA 36 256 38 39 40" +
                        valida.substr(valida.find("\r\n", valida.find("ROMA"))),
       "Nella riga della ruota di Roma il numero 256 non è valido: sono ammessi i valori da 0 "
       "a 255.\r\rAggiornamento non effettuabile !!"},
      {"negativo", valida.substr(0, valida.find("BARI 1")) + "BARI -1" + valida.substr(6),
       "Nella riga della ruota di Bari il numero -1 non è valido: sono ammessi i valori da 0 "
       "a 255.\r\rAggiornamento non effettuabile !!"},
      {"numero enorme", "NAZIONALE " + std::string(100000, '9') + "\r\n" + valida.substr(0, valida.find("NAZIONALE")),
       "Nella riga della ruota di Nazionale il numero 999999999999... non è valido: sono "
       "ammessi i valori da 0 a 255.\r\rAggiornamento non effettuabile !!"},
  };
  for (const auto& c : casi) EXPECT_EQ(Errore(c.Testo), c.Messaggio) << c.Nome;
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
        return t;
      }(),
  };
  for (const std::string& t : casi) EXPECT_EQ(Errore(t), kMessaggioSelezioneNonValida);
}

}  // namespace
