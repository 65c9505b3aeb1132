// The calendar of draw days and the proposal of the next draw's date and contest.
#include "archive/calendario.h"

#include <gtest/gtest.h>

#include <fstream>

#include "archive/ini.h"
#include "supporto.h"

namespace {

TData D(const char* testo) { return *TestoInData(testo); }

TGiorniEstrazione Giorni(std::initializer_list<int> giorni) {
  TGiorniEstrazione g;
  for (int d : giorni) g.Giorni[d] = true;
  return g;
}

TEST(Proposta, CasiDelCalendario) {
  const TGiorniEstrazione predefiniti = TGiorniEstrazione::Predefiniti();
  const TGiorniEstrazione soloMercoledi = Giorni({3});
  struct Caso {
    const char* Ultima;
    int Concorso;
    TGiorniEstrazione Calendario;
    const char* Data;
    int NumeroConcorso;
  } casi[] = {
      {"29/12/2007", 153, predefiniti, "01/01/2008", 1},    // new year: contest 1
      {"27/12/2007", 152, predefiniti, "29/12/2007", 153},
      {"08/03/1997", 20, predefiniti, "15/03/1997", 21},    // before the reference: weekly
      {"08/03/1997", 20, soloMercoledi, "15/03/1997", 21},
      {"12/03/1997", 21, predefiniti, "13/03/1997", 22},    // the reference day itself
      {"16/01/2008", 7, soloMercoledi, "23/01/2008", 8},    // at least one day is added
      {"21/08/2026", 133, Giorni({2, 4, 5, 6}), "22/08/2026", 134},
      {"22/08/2026", 134, Giorni({2, 4, 5, 6}), "25/08/2026", 135},
      {"27/12/1996", 52, predefiniti, "03/01/1997", 1},     // weekly across the year
      {"29/12/2007", 153, TGiorniEstrazione{}, "01/01/2008", 1},  // no day: the default
  };
  for (const Caso& c : casi) {
    const TProposta p = ProponiEstrazione(D(c.Ultima), c.Concorso, c.Calendario);
    EXPECT_EQ(DataInTesto(p.DataProssimaEstrazione), c.Data) << c.Ultima;
    EXPECT_EQ(p.NumeroConcorso, c.NumeroConcorso) << c.Ultima;
  }
  // An empty archive reads date 0 (30/12/1899) and contest 0.
  EXPECT_EQ(ProponiEstrazione(0, 0, predefiniti), (TProposta{D("06/01/1900"), 1}));
}

TEST(GiorniEstrazione, LetturaEScritturaDelFile) {
  // No file anywhere: the default calendar.
  EXPECT_EQ(GiorniDaFile(TFileIni("/nonexistent/GiorniEstrazione.ini")), TGiorniEstrazione::Predefiniti());
  // No file of the player's: the one shipped with the program, which ticks Friday too.
  const std::string cartella = NuovaCartellaTemporanea();
  EXPECT_EQ(LeggiGiorniEstrazione(cartella), Giorni({2, 4, 5, 6}));

  std::ofstream(PercorsoGiorniEstrazione(cartella))
      << "[GIORNI]\r\nlunedi=1\r\nMartedi=0\r\nMercoledi=sì\r\nGiovedi=-2\r\nVenerdi= 3 \r\n"
         "Sabato=1.0\r\n";
  EXPECT_EQ(LeggiGiorniEstrazione(cartella), Giorni({1, 4, 5}));

  std::ofstream(PercorsoGiorniEstrazione(cartella)) << "[Altro]\nNota=tenere\n";
  EXPECT_TRUE(LeggiGiorniEstrazione(cartella).Nessuno());  // the file exists: no default

  // Saved into the player's folder, starting from the shipped file.
  const std::string nuova = NuovaCartellaTemporanea();
  ScriviGiorniEstrazione(nuova, Giorni({1}));
  EXPECT_EQ(LeggiGiorniEstrazione(nuova), Giorni({1}));
  EXPECT_EQ(TFileIni(PercorsoGiorniEstrazione(nuova)).Testo().rfind(";", 0), 0u);

  ScriviGiorniEstrazione(cartella, Giorni({0, 2, 6}));
  EXPECT_EQ(LeggiGiorniEstrazione(cartella), Giorni({0, 2, 6}));
  const TFileIni ini(PercorsoGiorniEstrazione(cartella));
  EXPECT_EQ(ini.LeggiTesto("Altro", "Nota"), "tenere");
  EXPECT_EQ(ini.LeggiTesto("Giorni", "Lunedi"), "0");
  EXPECT_EQ(ini.LeggiTesto("Giorni", "Domenica"), "1");
}

// The proposal as "Nuovo" runs it: from the draw the view stands on, inside a transaction.
TEST(Proposta, DallaVistaDellArchivio) {
  const std::string cartella = CreaArchivio({Estrazione(2007, 12, 22, 150),
                                             Estrazione(2007, 12, 27, 152),
                                             Estrazione(2007, 12, 29, 153)});
  TDatiArchivio dati;
  ApriArchivio(dati, cartella, PasswordArchivio(), {});
  TVistaArchivio& v = dati.TBArchivio;
  TProposta proposta;
  TEventiVista eventi;
  eventi.PrimaDiInserire = [&] { proposta = TBArchivioBeforeInsert(dati.DB, v, cartella); };
  eventi.NuovoRecord = [&] { TBArchivioNewRecord(v, proposta); };
  v.ImpostaEventi(eventi);

  v.Aggiungi();
  EXPECT_TRUE(dati.DB.InTransazione());
  EXPECT_EQ(v.Stato(), TStatoVista::Inserimento);
  EXPECT_EQ(v.CampoTesto(kOrdinaleEstraz), "01/01/2008");
  EXPECT_EQ(v.CampoIntero("CONCORSO"), 1);
  v.AnnullaModifiche();
  dati.DB.AnnullaTransazione();

  // Standing on an older draw, the proposal follows it: after Thursday the calendar shipped
  // with the program (the folder has none) gives Friday.
  v.Precedente();
  v.Aggiungi();
  EXPECT_EQ(v.CampoTesto(kOrdinaleEstraz), "28/12/2007");
  EXPECT_EQ(v.CampoIntero(kOrdinaleConcorso), 153);
  v.AnnullaModifiche();
  dati.DB.AnnullaTransazione();

  TDatiArchivio vuoto;
  ApriArchivio(vuoto, CreaArchivio({}), PasswordArchivio(), {});
  EXPECT_EQ(PropostaDaVista(vuoto.TBArchivio, cartella), (TProposta{D("06/01/1900"), 1}));
  EXPECT_FALSE(vuoto.DB.InTransazione());
}

}  // namespace
