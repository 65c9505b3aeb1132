// The cursors over the archive: order, lookups, filter, bookmarks, fields, editing.
#include <gtest/gtest.h>

#include "archive/vista.h"
#include "supporto.h"

namespace {

std::vector<TEstrazione> Quattro() {
  return {Estrazione(2007, 12, 22, 150), Estrazione(2007, 12, 27, 152),
          Estrazione(2007, 12, 29, 153), Estrazione(2008, 1, 3, 1)};
}

// Fixture that builds an archive folder from a list of draws and opens it into Dati; the tests
// then drive its views (TBRicerca, TBArchivio, TBEstratti) and its DB directly.
class Vista : public ::testing::Test {
 protected:
  // Must run before any view is touched. The last argument of ApriArchivio is the draw filter,
  // left empty here; UnFiltroCheNonAccettaNullaLasciaLElencoVuoto passes one that rejects
  // everything.
  void Apri(const std::vector<TEstrazione>& estrazioni) {
    Cartella = CreaArchivio(estrazioni);
    ApriArchivio(Dati, Cartella, PasswordArchivio(), {});
  }
  // Primo reads the first record, and Successivo sets FineFile only when it tries to go past the
  // last one, leaving the cursor there (see UnaSolaEstrazione). So each record is pushed exactly
  // once and the loop ends without a duplicate.
  std::vector<TData> Visita(TVistaArchivio& v) {
    std::vector<TData> date;
    for (v.Primo(); !v.FineFile(); v.Successivo()) date.push_back(v.Corrente().ESTRAZ);
    return date;
  }
  // Kept so that a test can reopen the written file and compare it, as
  // InserimentoModificaEliminazione does.
  std::string Cartella;
  TDatiArchivio Dati;
};

// InizioFile and FineFile are flags set by trying to move past an end, not separate positions:
// with one draw the cursor never leaves it.
TEST_F(Vista, UnaSolaEstrazione) {
  Apri({Estrazione(2008, 1, 3, 1)});
  TVistaArchivio& v = Dati.TBRicerca;
  v.Primo();
  EXPECT_TRUE(v.InizioFile());
  EXPECT_FALSE(v.FineFile());
  const TData primo = v.Corrente().ESTRAZ;
  v.Ultimo();
  EXPECT_EQ(v.Corrente().ESTRAZ, primo);
  v.Precedente();
  EXPECT_TRUE(v.InizioFile());
  EXPECT_EQ(v.Corrente().ESTRAZ, primo);
  v.Successivo();
  EXPECT_TRUE(v.FineFile());
  EXPECT_EQ(v.Corrente().ESTRAZ, primo);
}

// On an empty archive both flags are true at once, field reads give 0 instead of throwing, and
// IndiceCorrente is -1. Modifica and Elimina throw because there is no record under the cursor.
TEST_F(Vista, ArchivioVuoto) {
  Apri({});
  TVistaArchivio& v = Dati.TBArchivio;
  EXPECT_TRUE(v.Vuota());
  EXPECT_TRUE(v.FineFile());
  EXPECT_TRUE(v.InizioFile());
  // The proposal of a new draw reads date and contest of an empty archive as 0.
  EXPECT_EQ(v.CampoData(0), 0);
  EXPECT_EQ(v.CampoIntero("Concorso"), 0);
  EXPECT_EQ(v.IndiceCorrente(), -1);
  EXPECT_THROW(v.Modifica(), TErroreArchivio);
  EXPECT_THROW(v.Elimina(), TErroreArchivio);
  EXPECT_TRUE(Dati.ElencoEstrazioni.empty());
}

// Opening leaves the search view on the oldest draw and the archive view on the newest.
// ElencoEstrazioni lists "contest - dd/mm/yyyy" oldest first, even across the contest reset from
// 153 to 1.
TEST_F(Vista, AperturaPosizionaRicercaSulPrimoEArchivioSullUltimo) {
  Apri(Quattro());
  EXPECT_EQ(Dati.TBRicerca.Corrente().ESTRAZ, CodificaData(2007, 12, 22));
  EXPECT_EQ(Dati.TBArchivio.Corrente().ESTRAZ, CodificaData(2008, 1, 3));
  EXPECT_EQ(Dati.ElencoEstrazioni,
            (std::vector<std::string>{"150 - 22/12/2007", "152 - 27/12/2007", "153 - 29/12/2007",
                                      "1 - 03/01/2008"}));
}

TEST_F(Vista, PercorsoAvantiEIndietroInOrdineDiData) {
  // Inserted out of order: the views still walk by date.
  Apri({Estrazione(2008, 1, 3, 1), Estrazione(2007, 12, 22, 150), Estrazione(2007, 12, 29, 153)});
  TVistaArchivio& v = Dati.TBRicerca;
  EXPECT_EQ(Visita(v), (std::vector<TData>{CodificaData(2007, 12, 22), CodificaData(2007, 12, 29),
                                           CodificaData(2008, 1, 3)}));
  std::vector<TData> indietro;
  // This mirrors Visita backwards: Ultimo reads the newest draw, and Precedente sets InizioFile
  // only when it tries to go before the oldest.
  for (v.Ultimo(); !v.InizioFile(); v.Precedente()) indietro.push_back(v.Corrente().ESTRAZ);
  EXPECT_EQ(indietro, (std::vector<TData>{CodificaData(2008, 1, 3), CodificaData(2007, 12, 29),
                                          CodificaData(2007, 12, 22)}));
}

// TrovaChiave and Localizza look up an exact date. TrovaVicino takes a TData or a dd/mm/yyyy
// string and, on a day with no draw, moves to a later draw.
TEST_F(Vista, RicercheSullaData) {
  Apri(Quattro());
  TVistaArchivio& v = Dati.TBRicerca;
  EXPECT_TRUE(v.TrovaChiave(CodificaData(2007, 12, 27)));
  EXPECT_EQ(v.CampoIntero(kOrdinaleConcorso), 152);
  // Not found: the cursor stays where it was.
  EXPECT_FALSE(v.TrovaChiave(CodificaData(2007, 12, 28)));
  EXPECT_EQ(v.CampoIntero(kOrdinaleConcorso), 152);
  EXPECT_TRUE(v.Localizza(CodificaData(2008, 1, 3)));
  EXPECT_EQ(v.CampoIntero(kOrdinaleConcorso), 1);

  // A day without a draw: the next later draw.
  v.TrovaVicino(CodificaData(2007, 12, 28));
  EXPECT_EQ(v.CampoTesto(kOrdinaleEstraz), "29/12/2007");
  EXPECT_FALSE(v.FineFile());
  // A date before every draw lands on the oldest one.
  v.TrovaVicino(std::string("01/01/1990"));
  EXPECT_EQ(v.CampoTesto(kOrdinaleEstraz), "22/12/2007");
  // Later than every draw: the last, at end-of-file.
  v.TrovaVicino(std::string("04/01/2008"));
  EXPECT_EQ(v.CampoTesto(kOrdinaleEstraz), "03/01/2008");
  EXPECT_TRUE(v.FineFile());
  // The text form is checked: day 32 and a day or month without two digits both throw instead of
  // being moved to a nearby date.
  EXPECT_THROW(v.TrovaVicino(std::string("32/01/2008")), TErroreArchivio);
  EXPECT_THROW(v.TrovaVicino(std::string("3/1/2008")), TErroreArchivio);
}

// With contests 152 and 1 hidden, counting, walking and every lookup see only 22/12 and 29/12.
// 27/12 exists but is not found. 23/12 moves to 29/12. 30/12 skips the hidden 03/01, runs off the
// end, and stays on 153 with FineFile set.
TEST_F(Vista, IlFiltroLimitaLeEstrazioniVisitate) {
  Apri(Quattro());
  TVistaArchivio& v = Dati.TBEstratti;
  // No AttivaFiltro(true) is called here, yet NumeroRecord already counts 2 on the next line.
  v.ImpostaFiltro([](const TEstrazione& e) { return e.CONCORSO != 152 && e.CONCORSO != 1; });
  EXPECT_EQ(v.NumeroRecord(), 2);
  EXPECT_EQ(Visita(v),
            (std::vector<TData>{CodificaData(2007, 12, 22), CodificaData(2007, 12, 29)}));
  v.Ultimo();
  EXPECT_EQ(v.CampoIntero(kOrdinaleConcorso), 153);
  v.Precedente();
  EXPECT_EQ(v.CampoIntero(kOrdinaleConcorso), 150);
  EXPECT_FALSE(v.TrovaChiave(CodificaData(2007, 12, 27)));
  v.TrovaVicino(CodificaData(2007, 12, 23));
  EXPECT_EQ(v.CampoIntero(kOrdinaleConcorso), 153);
  v.TrovaVicino(CodificaData(2007, 12, 30));
  EXPECT_TRUE(v.FineFile());
  EXPECT_EQ(v.CampoIntero(kOrdinaleConcorso), 153);

  // Switching the filter off brings back all four draws without setting it again.
  v.AttivaFiltro(false);
  EXPECT_EQ(v.NumeroRecord(), 4);
}

TEST_F(Vista, UnFiltroCheNonAccettaNullaLasciaLElencoVuoto) {
  // Opened by hand instead of through Apri so that the list returned by ApriArchivio can be
  // checked.
  Cartella = CreaArchivio(Quattro());
  const auto scelte =
      ApriArchivio(Dati, Cartella, PasswordArchivio(), [](const TEstrazione&) { return false; });
  EXPECT_TRUE(scelte.empty());
  EXPECT_TRUE(Dati.ElencoEstrazioni.empty());
  EXPECT_TRUE(Dati.TBEstratti.Vuota());
  EXPECT_TRUE(Dati.TBEstratti.FineFile());
  // The unfiltered views still see every draw.
  EXPECT_EQ(Dati.TBRicerca.NumeroRecord(), 4);
}

// The filter is evaluated when records change, not when the cursor moves. The counter is reset
// after AttivaFiltro, and a full walk must leave it at 0. Each draw registered through another
// view is judged as it is saved: 05/01 with BA1 9 is hidden, 08/01 with BA1 10 is shown, so 4 + 1
// = 5 records.
TEST_F(Vista, IlFiltroSegueLeModificheDellArchivio) {
  Apri(Quattro());
  TVistaArchivio& v = Dati.TBEstratti;
  int chiamate = 0;
  v.ImpostaFiltro([&](const TEstrazione& e) {
    ++chiamate;
    return e.Numero(BA, 1) != 9;
  });
  v.AttivaFiltro(true);
  chiamate = 0;
  Visita(v);
  EXPECT_EQ(chiamate, 0) << "walking must not call the filter again";

  TVistaArchivio& a = Dati.TBArchivio;
  a.Aggiungi();
  a.ImpostaCampo(kOrdinaleEstraz, CodificaData(2008, 1, 5));
  ScriviNumeri(a);
  // Field names ignore case: "ba1" here and "BA1" below reach the same field. Otherwise this would
  // throw like "XX9" does, and the count of 5 below would fail.
  a.ImpostaCampo("ba1", 9);
  a.Registra();
  a.Aggiungi();
  a.ImpostaCampo(kOrdinaleEstraz, CodificaData(2008, 1, 8));
  ScriviNumeri(a);
  a.ImpostaCampo("BA1", 10);
  a.Registra();
  EXPECT_EQ(Visita(v).back(), CodificaData(2008, 1, 8));
  EXPECT_EQ(v.NumeroRecord(), 5);
}

// A bookmark follows its draw, not its index. It still works after an older draw shifts every
// index by one. Once its draw is removed, VaiASegnalibro throws instead of moving somewhere else.
TEST_F(Vista, SegnalibroRiportaAllEstrazioneSalvata) {
  Apri(Quattro());
  TVistaArchivio& v = Dati.TBEstratti;
  v.TrovaChiave(CodificaData(2007, 12, 27));
  const auto segno = v.Segnalibro();
  v.Ultimo();
  v.VaiASegnalibro(segno);
  EXPECT_EQ(v.CampoIntero(kOrdinaleConcorso), 152);
  // Still valid after an earlier draw was added.
  Dati.DB.Inserisci(Estrazione(2007, 1, 2, 1));
  v.Ultimo();
  v.VaiASegnalibro(segno);
  EXPECT_EQ(v.CampoIntero(kOrdinaleConcorso), 152);
  Dati.DB.Rimuovi(Dati.DB.IndiceDi(CodificaData(2007, 12, 27)));
  EXPECT_THROW(v.VaiASegnalibro(segno), TErroreArchivio);
}

// A view sees changes made through DB or other views. After an insert before it, 152 moves from
// index 1 to 2 and r still stands on it. When its own draw (29/12, reached by Successivo) is
// deleted elsewhere, it moves to the following one, 03/01.
TEST_F(Vista, UnaVistaRitrovaLaSuaEstrazioneDopoLeModificheDiUnAltra) {
  Apri(Quattro());
  TVistaArchivio& r = Dati.TBRicerca;
  r.TrovaChiave(CodificaData(2007, 12, 27));
  Dati.DB.Inserisci(Estrazione(2007, 1, 2, 1));
  EXPECT_EQ(r.Corrente().CONCORSO, 152);
  EXPECT_EQ(r.IndiceCorrente(), 2);
  r.Successivo();
  EXPECT_EQ(r.Corrente().CONCORSO, 153);
  // Its draw deleted elsewhere: it stands on the next one.
  Dati.TBArchivio.TrovaChiave(CodificaData(2007, 12, 29));
  Dati.TBArchivio.Elimina();
  EXPECT_EQ(r.Corrente().ESTRAZ, CodificaData(2008, 1, 3));
  r.Precedente();
  EXPECT_EQ(r.Corrente().CONCORSO, 152);
}

TEST_F(Vista, CampiPerOrdinaleEPerNome) {
  // The five numbers fill at least BA and FI, as the reads of BA5 (15) and FI2 (12) below show.
  TEstrazione e = Estrazione(2008, 1, 3, 1, {11, 12, 13, 14, 15});
  e.Numero(NZ, 3) = 77;
  for (int p = 1; p <= 5; ++p) e.Numero(CA, p) = 0;  // a wheel not drawn that day
  Apri({e});
  TVistaArchivio& v = Dati.TBRicerca;
  EXPECT_EQ(OrdinaleCampo(NZ, 3), 54);
  // Reading by ordinal and by name (any case) must give the same value; ordinal 54 is pinned by
  // the line above.
  EXPECT_EQ(v.CampoIntero(54), 77);
  EXPECT_EQ(v.CampoIntero("nz3"), 77);
  EXPECT_EQ(v.CampoIntero("Concorso"), 1);
  EXPECT_EQ(v.CampoIntero(OrdinaleCampo(BA, 5)), 15);
  EXPECT_EQ(v.CampoTesto(kOrdinaleEstraz), "03/01/2008");
  EXPECT_EQ(v.CampoTesto(OrdinaleCampo(CA, 1)), "");  // an empty number field
  EXPECT_EQ(v.CampoTesto(OrdinaleCampo(FI, 2)), "12");
  // Ordinal 0 read as a date gives the draw date.
  EXPECT_EQ(v.CampoData(0), CodificaData(2008, 1, 3));
  // An unknown name and ordinal 58 both throw; they never read as 0 the way an empty archive does.
  EXPECT_THROW(v.CampoIntero("XX9"), TErroreArchivio);
  EXPECT_THROW(v.CampoIntero(58), TErroreArchivio);
}

// One range-check case: the field name, the value written, and whether ImpostaCampo must accept
// it.
struct TCasoIntervallo {
  const char* Campo;
  int Valore;
  bool Accettato;
};

// Parameterised copy of the Vista fixture, so each case opens its own archive with Apri.
class Intervallo : public Vista, public ::testing::WithParamInterface<TCasoIntervallo> {};

// TBArchivio limits PA, BA and VE numbers to 1..90. A refused value throws TErroreIntervallo with
// "da 1 a 90" in its message, leaves the field at its old value and keeps the view in Modifica.
// NZ2 takes 0 and 91, and CONCORSO takes 0.
TEST_P(Intervallo, SulleRuoteRegionaliDellArchivio) {
  Apri(Quattro());
  TVistaArchivio& v = Dati.TBArchivio;
  v.Modifica();
  // Saved so that a refused write can be shown to leave the field exactly as it was.
  const int prima = v.CampoIntero(GetParam().Campo);
  if (GetParam().Accettato) {
    v.ImpostaCampo(GetParam().Campo, GetParam().Valore);
    EXPECT_EQ(v.CampoIntero(GetParam().Campo), GetParam().Valore);
  } else {
    try {
      v.ImpostaCampo(GetParam().Campo, GetParam().Valore);
      FAIL() << "accepted";
    } catch (const TErroreIntervallo& e) {
      EXPECT_NE(std::string(e.what()).find("da 1 a 90"), std::string::npos) << e.what();
    }
    EXPECT_EQ(v.CampoIntero(GetParam().Campo), prima);
  }
  EXPECT_EQ(v.Stato(), TStatoVista::Modifica);
}

INSTANTIATE_TEST_SUITE_P(
    Casi, Intervallo,
    ::testing::Values(TCasoIntervallo{"PA2", 0, false}, TCasoIntervallo{"PA2", 91, false},
                      TCasoIntervallo{"BA1", -1, false}, TCasoIntervallo{"VE5", 91, false},
                      TCasoIntervallo{"PA2", 1, true}, TCasoIntervallo{"PA2", 90, true},
                      TCasoIntervallo{"NZ2", 0, true}, TCasoIntervallo{"NZ2", 91, true},
                      TCasoIntervallo{"CONCORSO", 0, true}),
    [](const auto& info) {
      // Gives each case a readable name such as "BA1_meno1_rifiutato". GoogleTest allows only
      // letters, digits and underscores in these names, so the minus sign is spelled out.
      const TCasoIntervallo& c = info.param;
      return std::string(c.Campo) + "_" +
             (c.Valore < 0 ? "meno" + std::to_string(-c.Valore) : std::to_string(c.Valore)) +
             (c.Accettato ? "_accettato" : "_rifiutato");
    });

// The search view applies no range, so 0 is stored in PA2. AnnullaModifiche drops the edit so that
// nothing reaches the archive.
TEST_F(Vista, LeAltreVisteNonHannoIntervallo) {
  Apri(Quattro());
  Dati.TBRicerca.Modifica();
  Dati.TBRicerca.ImpostaCampo("PA2", 0);
  EXPECT_EQ(Dati.TBRicerca.CampoIntero("PA2"), 0);
  Dati.TBRicerca.AnnullaModifiche();
}

// The four callbacks passed to ImpostaEventi fire as follows: the first two on Aggiungi, the third
// after each successful Registra (not the refused one), the fourth on Elimina. The expected list
// checks that order.
TEST_F(Vista, InserimentoModificaEliminazione) {
  Apri(Quattro());
  TVistaArchivio& v = Dati.TBArchivio;
  std::vector<std::string> eventi;
  TData dataVista = 0;
  // The first callback runs before the new record exists, so CampoData(0) still reads 03/01/2008.
  // The second writes the proposed date and contest into the new record.
  v.ImpostaEventi({[&] {
                     eventi.push_back("prima");
                     dataVista = v.CampoData(0);
                   },
                   [&] {
                     eventi.push_back("nuovo");
                     v.ImpostaCampo(kOrdinaleEstraz, CodificaData(2008, 1, 5));
                     v.ImpostaCampo("Concorso", 2);
                   },
                   [&] { eventi.push_back("registrato"); },
                   [&] { eventi.push_back("eliminato"); }});
  v.Aggiungi();
  EXPECT_EQ(dataVista, CodificaData(2008, 1, 3)) << "the proposal reads the current draw";
  EXPECT_EQ(v.Stato(), TStatoVista::Inserimento);
  EXPECT_EQ(v.CampoIntero(kOrdinaleConcorso), 2);
  // A number field not yet written in a new record reads 0.
  EXPECT_EQ(v.CampoIntero("BA1"), 0);
  ScriviNumeri(v);
  v.ImpostaCampo("BA1", 42);
  v.Registra();
  EXPECT_EQ(v.Stato(), TStatoVista::Consultazione);
  EXPECT_EQ(v.CampoIntero("BA1"), 42);
  EXPECT_EQ(Dati.DB.Estrazioni().size(), 5u);

  // Moving a draw to another date keeps the archive in date order.
  v.TrovaChiave(CodificaData(2007, 12, 22));
  v.Modifica();
  v.ImpostaCampo(kOrdinaleEstraz, CodificaData(2008, 1, 10));
  v.Registra();
  EXPECT_EQ(v.CampoIntero(kOrdinaleConcorso), 150);
  v.Ultimo();
  EXPECT_EQ(v.CampoIntero(kOrdinaleConcorso), 150);
  EXPECT_EQ(Dati.DB.Estrazioni().front().ESTRAZ, CodificaData(2007, 12, 27));

  // A date already held is refused and the edit stays.
  v.Modifica();
  v.ImpostaCampo(kOrdinaleEstraz, CodificaData(2008, 1, 3));
  // 03/01/2008 is already held, so Registra throws. The view stays in Modifica so the edit can be
  // fixed or dropped, and AnnullaModifiche restores 10/01.
  EXPECT_THROW(v.Registra(), TErroreArchivio);
  EXPECT_EQ(v.Stato(), TStatoVista::Modifica);
  v.AnnullaModifiche();
  EXPECT_EQ(v.CampoData(0), CodificaData(2008, 1, 10));

  // Deleting the last draw leaves the view on the new last one.
  v.Elimina();
  EXPECT_EQ(v.CampoData(0), CodificaData(2008, 1, 5));
  EXPECT_EQ(eventi,
            (std::vector<std::string>{"prima", "nuovo", "registrato", "registrato", "eliminato"}));

  // Everything reached the file.
  TArchivio riaperto;
  // A separate TArchivio reads the folder again, so the comparison proves every Registra and
  // Elimina was written to the file and not only kept in memory.
  riaperto.Apri(Cartella, PasswordArchivio());
  EXPECT_EQ(riaperto.Estrazioni(), Dati.DB.Estrazioni());
}

// Moving while editing: an Aggiungi with nothing typed is dropped (still 4 draws). A changed
// Modifica is saved by the move itself, and the view then stands on the next draw (152) in
// Consultazione.
TEST_F(Vista, MuoversiDuranteLaModificaRegistraSoloSeCambiata) {
  Apri(Quattro());
  TVistaArchivio& v = Dati.TBArchivio;
  v.Aggiungi();  // nothing typed: moving away drops it
  v.Primo();
  EXPECT_EQ(Dati.DB.Estrazioni().size(), 4u);
  v.Modifica();
  v.ImpostaCampo("RM3", 33);
  v.Successivo();
  EXPECT_EQ(v.Stato(), TStatoVista::Consultazione);
  EXPECT_EQ(Dati.DB.Estrazioni().front().Numero(RM, 3), 33);
  EXPECT_EQ(v.CampoIntero(kOrdinaleConcorso), 152);
}

// A closed view throws on moves but still answers FineFile with true. Closing DB closes every view
// built on it, TBEstratti included.
TEST_F(Vista, UnaVistaChiusaNonSiMuove) {
  Apri(Quattro());
  Dati.TBRicerca.Chiudi();
  EXPECT_EQ(Dati.TBRicerca.Stato(), TStatoVista::Chiusa);
  EXPECT_THROW(Dati.TBRicerca.Primo(), TErroreArchivio);
  EXPECT_TRUE(Dati.TBRicerca.FineFile());
  // Closing the archive closes its views.
  Dati.DB.Chiudi();
  EXPECT_FALSE(Dati.TBEstratti.Aperta());
  EXPECT_THROW(Dati.TBEstratti.Successivo(), TErroreArchivio);
}

}  // namespace
