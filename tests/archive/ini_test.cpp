// The initialisation-file reader and writer shared by every ".ini" of the folder.
#include "archive/ini.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "archive/appunti.h"
#include "supporto.h"

namespace {

namespace fs = std::filesystem;

// Reads the whole file into a string byte for byte, so the tests can compare the exact line
// endings and spacing on disk.
std::string Leggi(const std::string& percorso) {
  std::ifstream f(percorso, std::ios::binary);
  std::ostringstream s;
  s << f.rdbuf();
  return s.str();
}

// Section and key names match whatever their case, and the value keeps its backslash and its
// commas. A second spelling of a key already seen is ignored. Quotes are stripped but the spaces
// inside them are kept. Lines may end in CRLF, LF or a lone CR.
TEST(FileIni, NomiSenzaRiguardoAlleMaiuscoleEValoriComeTesto) {
  const TFileIni ini = TFileIni::DaTesto(
      "\xEF\xBB\xBF; commento\r\n"
      "[indirizzopagina]\r\n"
      "INDIRIZZO = https://example.org/risultati?ruote=BA,CA&x=1\\2 \r\n"
      "Indirizzo=seconda chiave uguale, ignorata\r\n"
      "Citato=\"  tra virgolette  \"\r\n"
      "[Altra]\n"
      "Chiave=altro\r"
      "SenzaUguale\n");
  // The space before the CRLF is trimmed, while the backslash and the commas of the address stay
  // as written.
  EXPECT_EQ(ini.LeggiTesto("IndirizzoPagina", "Indirizzo"),
            "https://example.org/risultati?ruote=BA,CA&x=1\\2");
  EXPECT_EQ(ini.LeggiTesto("INDIRIZZOPAGINA", "citato"), "  tra virgolette  ");
  EXPECT_EQ(ini.LeggiTesto("altra", "CHIAVE"), "altro");
  // A line with no '=' yields no key at all, not a key with an empty value.
  EXPECT_FALSE(ini.Valore("Altra", "SenzaUguale"));
  EXPECT_FALSE(ini.Valore("Mancante", "Chiave"));
  EXPECT_EQ(ini.LeggiTesto("IndirizzoPagina", "Manca", "predefinito"), "predefinito");
  // A line starting with ';' is a comment, so its text is never found as a key name.
  EXPECT_FALSE(ini.Valore("IndirizzoPagina", "; commento"));
}

// Only a whole decimal integer, with an optional sign and surrounding spaces, is read. Anything
// else gives the default. Example: 2147483647 is accepted, while 2147483648 overflows int and so
// reads as -99, like "1.0", "1 2", "-" and "0x1".
TEST(FileIni, InteriDecimaliAltrimentiIlPredefinito) {
  struct Caso {
    const char* Valore;
    int Atteso;
  } casi[] = {{"1", 1},   {" 0 ", 0}, {"-3", -3},  {"+7", 7},       {"2147483647", 2147483647},
              {"x", -99}, {"", -99},  {"1.0", -99}, {"1 2", -99},   {"2147483648", -99},
              {"-", -99}, {"0x1", -99}};
  for (const Caso& c : casi) {
    // Each case is a one-key file, so a failure points at a single value.
    const TFileIni ini = TFileIni::DaTesto(std::string("[G]\nK=") + c.Valore + "\n");
    EXPECT_EQ(ini.LeggiIntero("g", "k", -99), c.Atteso) << "\"" << c.Valore << "\"";
  }
  // A section with no such key also falls back to the default, here 5.
  EXPECT_EQ(TFileIni::DaTesto("[G]\n").LeggiIntero("G", "K", 5), 5);
}

// Writing keeps comments, blank lines and other sections in place. An existing key is rewritten
// where it stands, with the caller's spelling ("lunedi" becomes "Lunedi"). A new key goes after
// the last key of its section, before the blank line. A new section is appended at the end after a
// blank line.
TEST(FileIni, LaScritturaConservaIlRestoDelFile) {
  TFileIni ini = TFileIni::DaTesto(
      "; giorni\n[GIORNI]\nlunedi=0\nMartedi=x\n\n[Altro]\nTenere=a,b\n");
  ini.ScriviIntero("Giorni", "Lunedi", 1);
  ini.ScriviIntero("Giorni", "Domenica", 0);
  ini.ScriviTesto("Nuova", "Chiave", "v,1");
  EXPECT_EQ(ini.Testo(),
            "; giorni\n[GIORNI]\nLunedi=1\nMartedi=x\nDomenica=0\n\n[Altro]\nTenere=a,b\n\n"
            "[Nuova]\nChiave=v,1\n");
}

// Salva rewrites the file whole and leaves nothing else in the folder. Saving into a folder that
// does not exist throws TErroreIni, naming the file and its folder.
TEST(FileIni, SalvaSostituisceIlFileInteroOSegnalaLErrore) {
  const std::string cartella = NuovaCartellaTemporanea();
  const std::string percorso = cartella + "/prova.ini";
  std::ofstream(percorso) << "[A]\nK=vecchio\n";
  TFileIni ini(percorso);
  EXPECT_TRUE(ini.Esiste());
  ini.ScriviTesto("A", "K", "nuovo");
  ini.Salva(percorso);
  EXPECT_EQ(Leggi(percorso), "[A]\nK=nuovo\n");
  // Nothing but the file itself is left in the folder.
  EXPECT_EQ(std::distance(fs::directory_iterator(cartella), fs::directory_iterator{}), 1);

  // Esiste reports false for a path with no file.
  EXPECT_FALSE(TFileIni(cartella + "/manca.ini").Esiste());
  try {
    ini.Salva(cartella + "/non/esiste.ini");
    ADD_FAILURE() << "salvato in una cartella inesistente";
  } catch (const TErroreIni& e) {
    EXPECT_EQ(std::string(e.what()),
              "Impossibile salvare il file esiste.ini nella cartella " + cartella +
                  "/non: la cartella non esiste.");
  }
}

// The address file is plain text to the application: a comma in it must survive (a
// settings library would turn such a value into a list).
TEST(FileIndirizzo, LIndirizzoSiLeggeComeStaNelFile) {
  // With no file in the player's folder, the address is the one read from the copy shipped in the
  // source tree.
  const std::string cartella = NuovaCartellaTemporanea();
  // No file of the player's: the one shipped with the program.
  EXPECT_EQ(LeggiIndirizzo(cartella),
            TFileIni(std::string(QUINTARIA_SORGENTI) + "/app/cartella/Indirizzo.ini")
                .LeggiTesto("IndirizzoPagina", "Indirizzo"));
  // Commas, semicolons and percent escapes come back exactly as written.
  std::ofstream(cartella + "/Indirizzo.ini")
      << "[IndirizzoPagina]\r\nIndirizzo=https://www.example.org/lotto?ruote=BA,CA,NZ;x=%20\r\n";
  EXPECT_EQ(LeggiIndirizzo(cartella), "https://www.example.org/lotto?ruote=BA,CA,NZ;x=%20");
  std::ofstream(cartella + "/Indirizzo.ini") << "[IndirizzoPagina]\nAltro=1\n";
  EXPECT_EQ(LeggiIndirizzo(cartella), "");  // the player's file, even without the key
}

// The file shipped with the program names the operator's results page.
TEST(FileIndirizzo, QuelloDistribuitoHaUnIndirizzoWeb) {
  const std::string cartella = fs::path(QUINTARIA_SORGENTI) / "app" / "cartella";
  const std::string indirizzo = LeggiIndirizzo(cartella);
  // rfind with position 0 is a starts-with test.
  EXPECT_EQ(indirizzo.rfind("https://", 0), 0u) << indirizzo;
}

}  // namespace
