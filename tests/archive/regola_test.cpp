// The one rule for a draw, and the store applying it whatever the way in.
#include "archive/regola.h"

#include <gtest/gtest.h>

#include "archive/vista.h"
#include "supporto.h"

namespace {

// A whole draw: wheel r carries 5r+1 .. 5r+5.
TEstrazione Intera(TData data = CodificaData(2024, 1, 2)) {
  // All 55 slots hold distinct numbers between 1 and 55, so this draw passes the rule unless a
  // case alters it.
  TEstrazione e;
  e.ESTRAZ = data;
  for (int k = 0; k < 55; ++k) e.Numeri[k] = static_cast<int16_t>(k + 1);
  return e;
}

// Takes the draw by value and returns a changed copy. Positions are 1-based, so numeri[0] becomes
// position 1.
TEstrazione ConRuota(TEstrazione e, int r, std::array<int, 5> numeri) {
  for (int p = 1; p <= 5; ++p) e.Numero(r, p) = static_cast<int16_t>(numeri[p - 1]);
  return e;
}

// Keeps wheel 0 and empties every later wheel, the shape of an old draw with a single wheel.
TEstrazione SoloBari() {
  TEstrazione e = Intera();
  for (int r = 1; r < kNumeroRuote; ++r) e = ConRuota(e, r, {0, 0, 0, 0, 0});
  return e;
}

// Both origins refuse repeats, numbers outside 1..90, partly filled wheels, a missing date, dates
// before 1871 and dates two or more days ahead. Only import accepts empty wheels, provided at
// least one wheel is complete. Manual entry accepts an empty Nazionale but no other empty wheel.
// "nessuna ruota" shows the difference: manual names the first empty wheel, import says no wheel
// is complete.
TEST(Regola, CasiPerProvenienza) {
  const TData oggi = DataOdierna();
  const std::string vuoto;
  const struct {
    const char* Nome;
    TEstrazione Estrazione;
    std::string Manuale, Importazione;  // empty: accepted
  } casi[] = {
      {"intera", Intera(), vuoto, vuoto},
      {"senza Nazionale", ConRuota(Intera(), NZ, {0, 0, 0, 0, 0}), vuoto, vuoto},
      {"numero ripetuto", ConRuota(Intera(), BA, {81, 81, 3, 4, 5}),
       "Ruota di BARI: il numero 81 è ripetuto.", "Ruota di BARI: il numero 81 è ripetuto."},
      {"ripetuto prima del vuoto", ConRuota(Intera(), FI, {7, 0, 7, 0, 0}),
       "Ruota di FIRENZE: il numero 7 è ripetuto.", "Ruota di FIRENZE: il numero 7 è ripetuto."},
      {"oltre 90", ConRuota(Intera(), PA, {1, 2, 91, 4, 5}),
       "Ruota di PALERMO: il numero 91 non è compreso tra 1 e 90.",
       "Ruota di PALERMO: il numero 91 non è compreso tra 1 e 90."},
      {"Nazionale negativa", ConRuota(Intera(), NZ, {1, 2, 3, 4, -3}),
       "Ruota di NAZIONALE: il numero -3 non è compreso tra 1 e 90.",
       "Ruota di NAZIONALE: il numero -3 non è compreso tra 1 e 90."},
      {"Nazionale a metà", ConRuota(Intera(), NZ, {1, 2, 0, 4, 5}),
       "Ruota di NAZIONALE: manca un numero dei cinque.",
       "Ruota di NAZIONALE: manca un numero dei cinque."},
      {"ruota a metà", ConRuota(Intera(), TO, {1, 0, 0, 0, 5}),
       "Ruota di TORINO: mancano 3 numeri dei cinque.",
       "Ruota di TORINO: mancano 3 numeri dei cinque."},
      {"ruota regionale mancante", ConRuota(Intera(), CA, {0, 0, 0, 0, 0}),
       "Ruota di CAGLIARI: mancano i cinque numeri.", vuoto},
      {"solo Bari", SoloBari(), "Ruota di CAGLIARI: mancano i cinque numeri.", vuoto},
      {"nessuna ruota", ConRuota(SoloBari(), BA, {0, 0, 0, 0, 0}),
       "Ruota di BARI: mancano i cinque numeri.", "L'estrazione non ha nessuna ruota completa."},
      {"senza data", Intera(0), "L'estrazione non ha una data.", "L'estrazione non ha una data."},
      {"anno 1", Intera(CodificaData(1, 1, 2)),
       "La data 02/01/0001 è anteriore al 1871, l'anno della prima estrazione del Lotto "
       "dell'Italia unita.",
       "La data 02/01/0001 è anteriore al 1871, l'anno della prima estrazione del Lotto "
       "dell'Italia unita."},
      {"31/12/1870", Intera(CodificaData(1870, 12, 31)), "x", "x"},
      {"01/01/1871", Intera(CodificaData(1871, 1, 1)), vuoto, vuoto},
      {"domani", Intera(oggi + 1), vuoto, vuoto},
      {"dopodomani", Intera(oggi + 2),
       "La data " + DataInTesto(oggi + 2) + " è nel futuro: un'estrazione non può essere ancora avvenuta.",
       "La data " + DataInTesto(oggi + 2) + " è nel futuro: un'estrazione non può essere ancora avvenuta."},
  };
  for (const auto& c : casi) {
    SCOPED_TRACE(c.Nome);
    const std::string manuale = ControllaEstrazione(c.Estrazione, TProvenienza::Manuale);
    const std::string importazione = ControllaEstrazione(c.Estrazione, TProvenienza::Importazione);
    // "x" marks a case whose message is not pinned down: only the refusal by both origins is
    // checked.
    if (c.Manuale == "x") {  // only that it is refused
      EXPECT_NE(manuale, "");
      EXPECT_NE(importazione, "");
      continue;
    }
    EXPECT_EQ(manuale, c.Manuale);
    EXPECT_EQ(importazione, c.Importazione);
  }
}

// A wheel is Completa with five distinct numbers and Vuota with five zeros. Anything else is
// NonValida: a repeat such as {1,1,2,3,4}, or a partial wheel such as {0,0,0,0,9}.
TEST(Regola, StatoDellaRuota) {
  const TEstrazione e = ConRuota(ConRuota(Intera(), CA, {0, 0, 0, 0, 0}), FI, {1, 1, 2, 3, 4});
  EXPECT_EQ(StatoRuota(e, BA), TStatoRuota::Completa);
  EXPECT_EQ(StatoRuota(e, CA), TStatoRuota::Vuota);
  EXPECT_EQ(StatoRuota(e, FI), TStatoRuota::NonValida);
  EXPECT_EQ(StatoRuota(ConRuota(e, GE, {0, 0, 0, 0, 9}), GE), TStatoRuota::NonValida);
}

// No way of writing to the store lets a broken draw in; reading is as lenient as before.
TEST(Regola, LArchivioRifiutaQuelloCheLaRegolaRifiuta) {
  // The Nazionale has two numbers out of five, so the message counts 3 missing.
  const TEstrazione rotta = ConRuota(Intera(CodificaData(2024, 1, 4)), NZ, {5, 6, 0, 0, 0});
  const std::string messaggio =
      "Estrazione del 04/01/2024: Ruota di NAZIONALE: mancano 3 numeri dei cinque.";
  // Returns the message of the TErroreArchivio thrown, or "(scritta)" when the write went through,
  // so every EXPECT_EQ compares against a message.
  const auto rifiuto = [&](auto&& scrittura) {
    try {
      scrittura();
    } catch (const TErroreArchivio& e) {
      return std::string(e.what());
    }
    return std::string("(scritta)");
  };
  const std::string nuova = NuovaCartellaTemporanea();
  // The store prefixes the rule's message with the draw's date. A refused Crea leaves no archive
  // behind.
  EXPECT_EQ(rifiuto([&] { TArchivio::Crea(nuova, PasswordArchivio(), {Intera(), rotta}); }), messaggio);
  EXPECT_FALSE(TArchivio::Esiste(nuova));

  // An archive with an old draw that lacks whole wheels, as the official file has them.
  TEstrazione vecchia = SoloBari();
  // Opening succeeds although this draw lacks wheels: the check applies to writes, not to reads.
  vecchia.ESTRAZ = CodificaData(1944, 3, 4);
  TArchivio a;
  a.Apri(CreaArchivio({vecchia, Intera()}), PasswordArchivio());
  const std::vector<TEstrazione> prima = a.Estrazioni();
  EXPECT_EQ(rifiuto([&] { a.Inserisci(rotta); }), messaggio);
  // The whole batch is refused, so the valid 3 January draw is not stored either, as the
  // comparison below confirms.
  EXPECT_EQ(rifiuto([&] { a.InserisciTutte({Intera(CodificaData(2024, 1, 3)), rotta}); }), messaggio);
  TEstrazione cambiata = rotta;
  cambiata.ESTRAZ = Intera().ESTRAZ;
  // The date in the message is the replacement's (02/01/2024), not the 4 January date of the
  // broken draw.
  EXPECT_EQ(rifiuto([&] { a.Sostituisci(1, cambiata); }),
            "Estrazione del 02/01/2024: Ruota di NAZIONALE: mancano 3 numeri dei cinque.");
  // None of the three refused writes changed the stored draws.
  EXPECT_EQ(a.Estrazioni(), prima);

  // The view of typing and pasting posts a new draw only whole, and stays on it; a stored
  // old draw is edited as it is.
  TVistaArchivio vista(a, true);
  vista.Apri();
  vista.Aggiungi();
  vista.ImpostaCampo(kOrdinaleEstraz, CodificaData(2024, 1, 5));
  for (int p = 1; p <= 5; ++p) vista.ImpostaCampo(OrdinaleCampo(BA, p), p);
  // Only Bari is filled, so manual entry reports the first missing regional wheel. This message
  // comes without the date prefix that the store adds.
  EXPECT_EQ(rifiuto([&] { vista.Registra(); }), "Ruota di CAGLIARI: mancano i cinque numeri.");
  // The view stays in insert mode, so the typed numbers are kept for the user to complete.
  EXPECT_EQ(vista.Stato(), TStatoVista::Inserimento);
  vista.AnnullaModifiche();
  // The first draw is the stored 1944 one with a single wheel. Editing it is accepted even though
  // it lacks wheels.
  vista.Primo();
  vista.Modifica();
  vista.ImpostaCampo(OrdinaleCampo(BA, 1), 90);
  vista.Registra();
  EXPECT_EQ(a.Estrazioni().front().Numero(BA, 1), 90);
  // Still two draws: the edit replaced the record instead of adding one.
  EXPECT_EQ(a.Estrazioni().size(), 2u);
}

}  // namespace
