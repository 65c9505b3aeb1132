// The rows of a run as CSV: quotes only where a cell needs them.
#include "elaboration/righecsv.h"

#include <gtest/gtest.h>

namespace {

TEST(RigheCsv, VirgoletteSoloDoveServono) {
  TRigaPrevisione riga;
  riga.Metodo = 2;
  riga.Ruote = {NA, RM};
  riga.NumeroRuote = 2;
  riga.RitardoStorico = 7;
  EXPECT_EQ(TestoCsv({riga}), "Ruote,Previsioni,Freq.,Rit.Att.,Rit.Sto.\nNA RM ,Nessuna Previsione Valida,,,7\n");
  EXPECT_EQ(CellaCsv("1, 2"), "\"1, 2\"");
  EXPECT_EQ(CellaCsv("dice \"sì\""), "\"dice \"\"sì\"\"\"");
  EXPECT_EQ(CellaCsv("76 28-76 68"), "76 28-76 68");
  EXPECT_EQ(CellaCsv("\""), "\"\"\"\"");
}

}  // namespace
