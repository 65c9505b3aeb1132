// The choosers' texts read into a request once, where they come in.
#include "elaboration/richiesta.h"

#include <gtest/gtest.h>

namespace {

// Each case pairs a chooser text with the draw it must give, nullopt meaning refused: blanks are
// trimmed, the date is the last ten characters, anything unreadable before it gives number 0, and
// an impossible day, a two-digit year or unpadded day and month are refused.
TEST(Richiesta, EstrazioneDalTestoDellaScelta) {
  const TData agosto = CodificaData(2026, 8, 17);
  const struct {
    const char* testo;
    std::optional<TEstrazioneScelta> attesa;
  } casi[] = {
      {"131 - 17/08/2026", TEstrazioneScelta{agosto, 131}},
      {"  131 - 17/08/2026 \t", TEstrazioneScelta{agosto, 131}},  // trimmed first
      {"17/08/2026", TEstrazioneScelta{agosto, 0}},               // a typed date
      {"x - 17/08/2026", TEstrazioneScelta{agosto, 0}},           // the last ten characters
      {"1 - 29/02/2024", TEstrazioneScelta{CodificaData(2024, 2, 29), 1}},
      {"1 - 29/02/2023", std::nullopt},
      {"131 - 17/08/26", std::nullopt},
      {"7/8/2026", std::nullopt},
      {"", std::nullopt},
      {"Tutte", std::nullopt},
  };
  for (const auto& c : casi) EXPECT_EQ(LeggiEstrazione(c.testo), c.attesa) << c.testo;
  // Writing back: number 0 writes the date alone, otherwise "number - date".
  EXPECT_EQ(TestoEstrazione(TEstrazioneScelta{agosto, 131}), "131 - 17/08/2026");
  EXPECT_EQ(TestoEstrazione(TEstrazioneScelta{agosto, 0}), "17/08/2026");
}

TEST(Richiesta, SceltaDellaRuotaComeLaScriveLElenco) {
  // Each name in NomiRuote must round-trip: read as Una of that wheel and written back unchanged.
  for (int r = 0; r < kNumeroRuote; ++r) {
    const auto scelta = LeggiSceltaRuota(NomiRuote[r], false);
    ASSERT_TRUE(scelta) << NomiRuote[r];
    EXPECT_EQ(*scelta, TSceltaRuota::Una(static_cast<TRuota>(r)));
    EXPECT_EQ(TestoScelta(*scelta), NomiRuote[r]);
  }
  // "Tutte" is taken by either chooser; only with the second argument true is "Nessuna" accepted.
  EXPECT_EQ(LeggiSceltaRuota("Tutte", false), TSceltaRuota::Tutte());
  EXPECT_EQ(LeggiSceltaRuota("Tutte", true), TSceltaRuota::Tutte());
  EXPECT_EQ(LeggiSceltaRuota("Nessuna", true), TSceltaRuota::Nessuna());
  EXPECT_EQ(TestoScelta(TSceltaRuota::Nessuna()), "Nessuna");
  // Compared exactly, and "Nessuna" only in the second chooser.
  for (const char* testo : {"Nessuna", "bari", "Bari ", "BARI", "BA", ""})
    EXPECT_FALSE(LeggiSceltaRuota(testo, false)) << testo;
  EXPECT_FALSE(LeggiSceltaRuota("nessuna", true));
}

TEST(Richiesta, TestiDelleSceltePerEsegui) {
  TImpostazioniElaborazione i;
  // An empty return means accepted, with all three fields of i filled from the texts.
  EXPECT_EQ(LeggiScelte("Roma", "Bari", "131 - 17/08/2026", i), "");
  EXPECT_EQ(i.Prima, TSceltaRuota::Una(RM));
  EXPECT_EQ(i.Seconda, TSceltaRuota::Una(BA));
  EXPECT_EQ(i.Estrazione, (TEstrazioneScelta{CodificaData(2026, 8, 17), 131}));
  // An empty chooser chooses no draw: the run takes the latest.
  EXPECT_EQ(LeggiScelte("Tutte", "Nessuna", " ", i), "");
  EXPECT_FALSE(i.Estrazione);

  // Each refusal quotes the offending text; the last case has both a wrong wheel and a wrong date
  // and reports the date, so the date is checked before the wheels.
  const struct {
    const char *prima, *seconda, *estrazione, *avviso;
  } rifiuti[] = {
      {"Barri", "Nessuna", "2 - 15/02/2020", "La ruota \"Barri\" non esiste: sceglierla dall'elenco."},
      {"Tutte", "nessuna", "2 - 15/02/2020",
       "La ruota \"nessuna\" non esiste: sceglierla dall'elenco."},
      {"Nessuna", "Bari", "", "La ruota \"Nessuna\" non esiste: sceglierla dall'elenco."},
      {"Barri", "Nessuna", "2 - 15/02/20",
       "La data dell'estrazione \"2 - 15/02/20\" non è valida: sceglierla dall'elenco."},
  };
  for (const auto& r : rifiuti) {
    // Works on a copy so that, after a refusal, every field can be compared with i to show nothing
    // was changed.
    TImpostazioniElaborazione prima = i;
    EXPECT_EQ(LeggiScelte(r.prima, r.seconda, r.estrazione, prima), r.avviso);
    // Nothing of a refused request is taken.
    EXPECT_EQ(prima.Prima, i.Prima);
    EXPECT_EQ(prima.Seconda, i.Seconda);
    EXPECT_EQ(prima.Estrazione, i.Estrazione);
  }
}

}  // namespace
