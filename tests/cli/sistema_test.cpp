// quintaria-cli sistema: the cards of a forecast on standard output.
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>

#include <gtest/gtest.h>

#include "supporto.h"

namespace {

// The shell splits the arguments, so a quoted group such as '5  17' reaches the program as a
// single argument.
TUscitaComando Sistema(const std::string& argomenti) {
  return EseguiProgramma(QUINTARIA_CLI, "sistema " + argomenti);
}

}  // namespace

TEST(ComandoSistema, SchedeEdErrori) {
  // Nine numbers with method 6 give 12 cards of three numbers each, printed as "index\tnumbers
  // joined by dots".
  const TUscitaComando nove = Sistema("--metodo 6 5 17 23 38 41 56 62 77 89");
  EXPECT_EQ(nove.Stato, 0);
  EXPECT_EQ(nove.Output,
            "1\t5.23.62\n2\t5.38.41\n3\t5.56.77\n4\t17.23.38\n5\t17.41.56\n6\t17.62.77\n"
            "7\t23.41.77\n8\t23.56.89\n9\t38.56.62\n10\t38.77.89\n11\t41.62.89\n12\t5.17.89\n");
  // The cell as one argument reads the same.
  const TUscitaComando tredici = Sistema("'1 2 3 4 5 6 7 8 9 10 11 12 13' --metodo 11");
  EXPECT_EQ(tredici.Stato, 0);
  EXPECT_TRUE(tredici.Output.ends_with("\n13\t4.7.9.11\n")) << tredici.Output;

  // Five numbers with method 3 give no cards at all, yet this is a success with empty output, not
  // an error.
  const TUscitaComando senza = Sistema("--metodo 3 1 2 3 4 5");
  EXPECT_EQ(senza.Stato, 0);
  EXPECT_EQ(senza.Output, "");

  // Each bad input must fail, print nothing on stdout and put the expected text on stderr. Only
  // the first case checks a whole message, including its newline. '5 17 05' counts as a repeat of
  // 5, so a leading zero does not make a different number.
  const struct {
    const char* Argomenti;
    const char* Errore;
  } errati[] = {
      {"--metodo 6 5 17 300",
       "La previsione non può essere trasformata in sistema: il numero 300 è fuori "
       "dall'intervallo 0..255.\n"},
      {"--metodo 6 '5  17'", "La previsione non può essere trasformata in sistema: manca un"},
      {"--metodo 6", "manca un numero"},
      {"--metodo 6 5 17 5", "Il numero 5 è indicato due volte."},
      {"--metodo 6 '5 17 05'", "Il numero 5 è indicato due volte."},
      {"--metodo 6 0 17", "Il numero 0 non è un numero del Lotto (da 1 a 90)."},
      {"--metodo 11 5 91", "Il numero 91 non è un numero del Lotto (da 1 a 90)."},
      {"--metodo 11 1 2 3 4 5 6 7 8 9 10 11 12 13 14", "più di 13 numeri"},
      {"--metodo 12 1 2", "Il valore di --metodo deve essere un numero intero da 1 a 11."},
      {"1 2 3", "Manca l'opzione obbligatoria --metodo."},
  };
  for (const auto& e : errati) {
    const TUscitaComando u = Sistema(e.Argomenti);
    EXPECT_NE(u.Stato, 0) << e.Argomenti;
    EXPECT_EQ(u.Output, "") << e.Argomenti;
    EXPECT_NE(u.Errori.find(e.Errore), std::string::npos) << u.Errori;
  }
}
