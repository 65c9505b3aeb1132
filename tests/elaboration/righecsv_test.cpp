// The rows of a run as CSV: quotes only where a cell needs them.
#include "elaboration/righecsv.h"

#include <gtest/gtest.h>

namespace {

TEST(RigheCsv, VirgoletteSoloDoveServono) {
  TRigaRisultato riga;
  riga.Celle = {"NA RM ", "1, 2", "dice \"sì\"", "", "7"};
  EXPECT_EQ(TestoCsv({riga}),
            "Ruote,Previsioni,Freq.,Rit.Att.,Rit.Sto.\nNA RM ,\"1, 2\",\"dice \"\"sì\"\"\",,7\n");
  EXPECT_EQ(CellaCsv("76 28-76 68"), "76 28-76 68");
  EXPECT_EQ(CellaCsv("\""), "\"\"\"\"");
}

}  // namespace
