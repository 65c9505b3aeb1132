// Runs on the real archive: the known results, the plain implementation's figures, the
// progress reports and the interruption.
#include <map>
#include <regex>
#include <set>

#include <gtest/gtest.h>

#include "elaboration/elaborazione.h"
#include "elaboration/esecuzione.h"
#include "elaboration/righecsv.h"
#include "ingenua.h"
#include "sha256.h"
#include "supporto.h"

namespace {

// The function-local static opens the real archive once, on first use, and every test in the file
// shares it. The Connesso check stops a second call from opening it again.
const TArchivio& Storico() {
  static TArchivio archivio;
  if (!archivio.Connesso()) archivio.Apri(CartellaStorico(), PasswordArchivio());
  return archivio;
}

// The function walks the selectable draws of the given mode and returns the list entry of the one
// in that month. If none matches, it fails the test and returns an empty string.
std::string Voce(TSelezione selezione, int anno, int mese) {
  for (int i : IndiciSelezionabili(Storico(), selezione)) {
    const TEstrazione& e = Storico().Estrazioni()[i];
    const TGiornoCivile g = DecodificaData(e.ESTRAZ);
    if (g.Anno == anno && g.Mese == mese) return VoceElenco(e);
  }
  ADD_FAILURE() << "nessuna estrazione selezionabile nel " << mese << "/" << anno;
  return {};
}

// This is the newest selectable entry of the real archive, the same one ArchivioRealeNeiDueModi
// finds at the front of the mid-month list.
std::string Ultima() { return "131 - 17/08/2026"; }

// Each case pins three things: the CSV text of the result rows, the number of records in the
// outcome file and the file's SHA-256. Any change to a single byte of the outcome file fails the
// case.
TEST(Storico, RisultatiNoti) {
  struct Caso {
    TImpostazioniElaborazione impostazioni;
    std::string csv;
    size_t record;
    std::string sha256;
  };
  TImpostazioniElaborazione prima;
  prima.Metodo = 3;
  prima.Prima = TSceltaRuota::Una(BA);
  prima.Seconda = TSceltaRuota::Nessuna();
  prima.Estrazione = LeggiEstrazione(Ultima());
  TImpostazioniElaborazione seconda;
  seconda.Metodo = 10;
  seconda.Prima = TSceltaRuota::Una(RM);
  seconda.Seconda = TSceltaRuota::Una(NA);
  seconda.Estrazione = LeggiEstrazione(Ultima());
  seconda.Verifica = 60;
  seconda.Gioco = 5;
  seconda.Vincite = TVincite::Multiple;
  const Caso casi[] = {
      {prima,
       "Ruote,Previsioni,Freq.,Rit.Att.,Rit.Sto.\nBA ,52 40 38 66 64,13,64,380\n", 601,
       "fbca25b179150a119971922c6f93c55e6706b638da820c8272103419533e2b03"},
      {seconda,
       "Ruote,Previsioni,Freq.,Rit.Att.,Rit.Sto.\n"
       "NA RM ,76 28-76 68-76 84-76 34-76 53-76 43-76 19-76 9-76 61-76 51-76 11-76 1,30,44,144\n",
       1434, "784f4a7978317c9c2c9697a719297b3e7c82ff504627212ff390defafe97bdae"},
  };
  // Each case gets a fresh TElaborazione, no progress callbacks and no interruption flag.
  for (const Caso& c : casi) {
    TElaborazione elaborazione(Storico());
    const auto risultato = elaborazione.Esegui(c.impostazioni, {}, nullptr);
    EXPECT_EQ(TestoCsv(risultato.Righe), c.csv);
    EXPECT_EQ(LeggiRecord(risultato.NomeFileEsiti).size(), c.record);
    EXPECT_EQ(Sha256File(risultato.NomeFileEsiti), c.sha256);
  }
}

TEST(Storico, DuePerVoltaInOrdineDiRuota) {
  // "Venezia" first and "Bari" second: Bari's numbers still form the first group.
  TImpostazioniElaborazione imp;
  imp.Metodo = 9;
  imp.Estrazione = LeggiEstrazione(Ultima());
  imp.Prima = TSceltaRuota::Una(VE);
  imp.Seconda = TSceltaRuota::Una(BA);
  TElaborazione elaborazione(Storico());
  const auto risultato = elaborazione.Esegui(imp, {}, nullptr);
  const std::string sha = Sha256File(risultato.NomeFileEsiti);
  ASSERT_EQ(risultato.Righe.size(), 1u);
  // The wheels are named in wheel order, BA before VE, whichever slot each one was chosen in.
  EXPECT_EQ(risultato.Righe[0].Celle()[0], "BA VE ");

  // The forecast is rebuilt by hand from the selected draw. Bari's five numbers form the first
  // group and Venezia's the second, whatever the settings' order.
  const TEstrazione& selezionata = Storico().Estrazioni()[Storico().IndiceDi(LeggiEstrazione(Ultima())->Data)];
  TNumeri13 bari, venezia;
  for (int p = 1; p <= 5; ++p) {
    bari[p] = static_cast<uint8_t>(selezionata.Numero(BA, p));
    venezia[p] = static_cast<uint8_t>(selezionata.Numero(VE, p));
  }
  TElencoPrevisioni elenco;
  ElaboraPrevisione(9, bari, venezia, elenco);
  TGruppiPrevisione gruppi{};
  // MigliorePrevisione is 1-based, so the entry to expand is one less.
  elenco.Riempi(risultato.MigliorePrevisione - 1, gruppi);
  EXPECT_EQ(risultato.Righe[0].Celle()[1], TestoPrevisione(9, gruppi));
  EXPECT_EQ(risultato.Righe[0].Celle()[1], "60 31 37 83 89  -  60 48 20 10 72  -  60 71 43 77 49");

  // Swapping the two wheel slots must give the same row and a byte-identical outcome file.
  std::swap(imp.Prima, imp.Seconda);
  const auto scambiato = elaborazione.Esegui(imp, {}, nullptr);
  EXPECT_EQ(scambiato.Righe[0].Celle(), risultato.Righe[0].Celle());
  EXPECT_EQ(Sha256File(scambiato.NomeFileEsiti), sha);
}

TEST(Storico, UgualeAllImplementazioneIngenua) {
  struct Caso {
    TCasoIngenuo Impostazioni;
    int anno, mese;  // of the selected draw
  };
  const auto S = TVincite::Singole, M = TVincite::Multiple;
  const auto Q = TSelezione::QuindiciDelMese, U = TSelezione::UltimaDelMese;
  const Caso casi[] = {
      {9, "Tutte", "Tutte", 2, 4, M, Q, 2026, 8},
      {2, "Tutte", "Nessuna", 8, 10, S, U, 1944, 9},     // war-time draws with missing wheels
      {1, "Nazionale", "Nessuna", 40, 10, S, Q, 2007, 3}, // Nazionale starts in May 2005
      {6, "Bari", "Venezia", 30, 10, M, Q, 1999, 11},
      {7, "Cagliari", "Nessuna", 25, 20, M, U, 1983, 4},
  };
  for (const Caso& c : casi) {
    // Voce picks the month's draw under the case's own selection mode, so the settings point at a
    // draw that mode can select. ConfrontaConIngenua must then return a value above zero.
    const auto imp = c.Impostazioni.Impostazioni(Voce(c.Impostazioni.Selezione, c.anno, c.mese));
    EXPECT_GT(ConfrontaConIngenua(Storico(), imp), 0u);
  }
}

// Every report in order, one short line each.
struct TRegistro {
  std::vector<std::string> Voci;
  // Every callback appends one line naming itself and its number. With a flag, reaching position
  // fermaA raises it. A fermaA of 0 raises it as soon as interruption is enabled, before any
  // position is reported.
  TAvanzamento Avanzamento(std::atomic<bool>* interruzione = nullptr, int fermaA = -1) {
    TAvanzamento a;
    a.MostraBarra = [this](int m) { Voci.push_back("mostra " + std::to_string(m)); };
    a.PosizioneBarra = [this, interruzione, fermaA](int p) {
      Voci.push_back("posizione " + std::to_string(p));
      if (interruzione && p == fermaA) *interruzione = true;
    };
    a.NascondiBarra = [this] { Voci.push_back("nascondi"); };
    a.Stato = [this](const std::string& s) { Voci.push_back("stato " + s); };
    a.Riga = [this](int r, const TRigaPrevisione&) { Voci.push_back("riga " + std::to_string(r)); };
    a.InterrompiAbilitato = [this, interruzione, fermaA] {
      Voci.push_back("interrompi");
      if (interruzione && fermaA == 0) *interruzione = true;
    };
    return a;
  }
};

// N above the monthly draws the archive holds: the bar is sized on the draws there are,
// so it fills up, and the estimate is projected on them.
TEST(Storico, BarraSulleEstrazioniDisponibili) {
  TImpostazioniElaborazione imp;
  imp.Metodo = 1;
  imp.Prima = TSceltaRuota::Tutte();
  imp.Verifica = 3000;
  imp.Estrazione = LeggiEstrazione(Ultima());
  TRegistro registro;
  TElaborazione elaborazione(Storico());
  elaborazione.Esegui(imp, registro.Avanzamento(), nullptr);
  const auto& v = registro.Voci;
  // The fourth report must be a "mostra", and its number is taken as the size of the draw bar.
  ASSERT_GE(v.size(), 4u);
  ASSERT_EQ(v[3].rfind("mostra ", 0), 0u) << v[3];
  const int massimo = std::stoi(v[3].substr(7));
  // Verifica asks for 3000 draws, more than the archive holds. The size falls between 900 and
  // 1000, so it counts the draws that exist, not the request.
  EXPECT_GT(massimo, 900);
  EXPECT_LT(massimo, 1000);
  int ultima = 0;
  for (const std::string& voce : v) {
    if (voce == "nascondi") break;
    if (voce.rfind("posizione ", 0) == 0) ultima = std::stoi(voce.substr(10));
  }
  // Positions arrive in steps, as the pair test shows in steps of 5, so the last one before
  // "nascondi" may stop short of the size by less than 5.
  EXPECT_GT(ultima, massimo - 5);
}

TEST(Storico, AvanzamentoDiUnElaborazioneSuTutteLeCoppie) {
  TImpostazioniElaborazione imp;
  imp.Metodo = 1;
  imp.Prima = imp.Seconda = TSceltaRuota::Tutte();
  imp.Estrazione = LeggiEstrazione(Ultima());
  TRegistro registro;
  TElaborazione elaborazione(Storico());
  const auto risultato = elaborazione.Esegui(imp, registro.Avanzamento(), nullptr);
  // Tutte in both slots runs each unordered pair of the eleven wheels once: 11·10/2 = 55 rows.
  ASSERT_EQ(risultato.Righe.size(), 55u);
  const auto& v = registro.Voci;

  // The estimate is CalcolaEstrazioni of the selected draw's date and its year. The same figure
  // opens the statistics bar for every row.
  const int stima = CalcolaEstrazioni(CodificaData(2026, 8, 17), 2026);
  const std::vector<std::string> inizio = {"interrompi", "stato Elaborazione Previsione in corso...",
                                           "mostra " + std::to_string(stima), "mostra 30",
                                           "posizione 5"};
  ASSERT_GE(v.size(), inizio.size());
  // The first five reports are fixed: interruption enabled, the status text, the estimate bar, a
  // bar of 30 and the first position 5.
  EXPECT_EQ(std::vector<std::string>(v.begin(), v.begin() + 5), inizio);
  // 31 draws: positions 5 .. 30, each followed by the time estimate.
  const std::regex tempo("stato Tempo Impiegato: \\d\\d:\\d\\d:\\d\\d Stimato: \\d\\d:\\d\\d:\\d\\d");
  size_t i = 4;
  for (int p = 5; p <= 30; p += 5) {
    EXPECT_EQ(v[i++], "posizione " + std::to_string(p));
    EXPECT_TRUE(std::regex_match(v[i++], tempo)) << v[i - 1];
  }
  EXPECT_EQ(v[i++], "nascondi");
  // One row per pair: the statistics' own bar (every 10 draws of the walk) when the row
  // has a forecast, the row, the panel cleared.
  const int walk = Storico().IndiceVicino(CodificaData(2026, 8, 17)) + 1;
  for (int riga = 1; riga <= 55; ++riga) {
    EXPECT_EQ(v[i++], "stato Elaborazione Statistica Previsione...");
    // Rows without a valid forecast show no statistics bar. Only the status, the row and the
    // cleared status are reported for them.
    if (risultato.Righe[riga - 1].Celle()[1] != "Nessuna Previsione Valida") {
      EXPECT_EQ(v[i++], "mostra " + std::to_string(stima));
      for (int p = 10; p <= walk; p += 10) EXPECT_EQ(v[i++], "posizione " + std::to_string(p));
      EXPECT_EQ(v[i++], "nascondi");
    }
    EXPECT_EQ(v[i++], "riga " + std::to_string(riga));
    EXPECT_EQ(v[i++], "stato ");
  }
  EXPECT_EQ(v[i++], "stato ");
  // After the final empty status nothing more may be reported.
  EXPECT_EQ(i, v.size());
}

// Without Tutte, the run must neither enable interruption nor report elapsed and estimated time.
TEST(Storico, UnaRuotaSenzaStimaNeInterrompi) {
  TImpostazioniElaborazione imp;
  imp.Metodo = 1;
  imp.Estrazione = LeggiEstrazione(Ultima());
  TRegistro registro;
  TElaborazione elaborazione(Storico());
  elaborazione.Esegui(imp, registro.Avanzamento(), nullptr);
  for (const std::string& voce : registro.Voci) {
    EXPECT_NE(voce, "interrompi");
    EXPECT_EQ(voce.find("Tempo Impiegato"), std::string::npos);
  }
}

TEST(Storico, InterrompiDuranteUnaPerTutte) {
  TImpostazioniElaborazione imp;
  imp.Metodo = 1;
  imp.Prima = TSceltaRuota::Tutte();
  imp.Estrazione = LeggiEstrazione(Ultima());
  // fermaA 0 interrupts before any draw is processed, and 5 interrupts at the first reported
  // position. Either way the run ends as Interrotta, with no rows, no "riga" report and an empty
  // status last.
  for (int fermaA : {0, 5}) {
    std::atomic<bool> interruzione{false};
    TRegistro registro;
    TElaborazione elaborazione(Storico());
    const auto risultato =
        elaborazione.Esegui(imp, registro.Avanzamento(&interruzione, fermaA), &interruzione);
    EXPECT_EQ(risultato.Esito, TRisultatoElaborazione::TEsitoComando::Interrotta);
    EXPECT_TRUE(risultato.Righe.empty());
    EXPECT_EQ(registro.Voci.back(), "stato ");
    for (const std::string& voce : registro.Voci) EXPECT_NE(voce.rfind("riga", 0), 0u);

    // The draws in progress are finished for all eleven wheels, then nothing more.
    std::map<double, std::set<int>> blocchi;
    for (const auto& r : LeggiRecord(risultato.NomeFileEsiti)) {
      // Each record's bytes are read as one fixed-size outcome. Outcomes are grouped by draw date,
      // with the set of blocks seen for each date.
      const TEsito e = LeggiEsito(*reinterpret_cast<const uint8_t(*)[kDimensioneEsito]>(r.data()));
      blocchi[e.Data].insert(e.Blocco);
    }
    // There are as many dates as fermaA: none when stopped at 0, five when stopped at position 5.
    // Each date must carry all 11 blocks.
    EXPECT_EQ(blocchi.size(), static_cast<size_t>(fermaA));
    for (const auto& [data, b] : blocchi) EXPECT_EQ(b.size(), 11u) << DataInTesto(TData(data));
  }
}

TEST(Storico, TestoOrario) {
  using std::chrono::milliseconds;
  EXPECT_EQ(TestoOrario(milliseconds(0)), "00:00:00");
  // 3723999 ms is 1 h 2 min 3.999 s. The result shows 03, so seconds are cut, not rounded.
  EXPECT_EQ(TestoOrario(milliseconds(3723999)), "01:02:03");
  // 25 hours prints as 01:00:00, because the value is shown as a time of day that wraps at 24
  // hours.
  EXPECT_EQ(TestoOrario(milliseconds(25 * 3600 * 1000LL)), "01:00:00");  // a time of day
}

}  // namespace
