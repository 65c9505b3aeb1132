// The run on several threads, on its own snapshot of the archive, with the counting
// verification: the same bytes, counters, rows and reports whatever the number of
// threads, and the same as the plain implementation at the largest settings.
#include <random>
#include <thread>

#include <gtest/gtest.h>

#include "elaboration/presenze.h"
#include "elaboration/elaborazione.h"
#include "elaboration/istantanea.h"
#include "elaboration/righecsv.h"
#include "ingenua.h"
#include "sha256.h"
#include "supporto.h"

namespace {

// The real archive is opened once, on first use, and shared by every test in the process.
const TArchivio& Storico() {
  static TArchivio archivio;
  if (!archivio.Connesso()) archivio.Apri(CartellaStorico(), PasswordArchivio());
  return archivio;
}

// The last selectable draw's list entry for the given selection, used as the run's chosen draw.
std::string UltimaVoce(const TArchivio& archivio, TSelezione selezione) {
  return VoceElenco(archivio.Estrazioni()[IndiciSelezionabili(archivio, selezione).back()]);
}

// Everything a run hands out, reports included, in one comparable value.
struct TImpronta {
  // Hex SHA-256 of the outcome file; it stays empty when the run wrote no file.
  std::string Sha;
  // Each progress callback becomes a string, kept in call order.
  std::vector<std::string> Rapporti;
  std::array<int32_t, kContatori> Frequenze{};
  std::vector<TRigaPrevisione> Righe;
  int Migliore = 0;
  std::array<uint8_t, kBlocchiMassimi> PerBlocco{};
  TRisultatoElaborazione::TEsitoComando Esito{};
};

// Runs the snapshot on the given number of workers and captures every result and callback. With a
// flag, the flag is raised when the bar is set to exactly fermaA. That way runs on different
// thread counts stop at the same reported position, and a position never reported never stops the
// run.
TImpronta Esegui(const TIstantaneaArchivio& istantanea, const TImpostazioniElaborazione& imp,
                 int lavoratori, std::atomic<bool>* interruzione = nullptr, int fermaA = -1,
                 bool scriviEsiti = true) {
  TImpronta impronta;
  auto& r = impronta.Rapporti;
  TAvanzamento a;
  a.MostraBarra = [&](int m) { r.push_back("mostra " + std::to_string(m)); };
  a.PosizioneBarra = [&](int p) {
    r.push_back("posizione " + std::to_string(p));
    if (interruzione && p == fermaA) *interruzione = true;
  };
  a.NascondiBarra = [&] { r.push_back("nascondi"); };
  // The time estimate is a clock reading: only its presence is compared.
  a.Stato = [&](const std::string& s) { r.push_back(s.rfind("Tempo", 0) == 0 ? "stima" : s); };
  // Only the row index is recorded; the row contents are compared through Righe.
  a.Riga = [&](int riga, const TRigaPrevisione&) { r.push_back("riga " + std::to_string(riga)); };
  a.InterrompiAbilitato = [&] { r.push_back("interrompi"); };
  TElaborazione elaborazione;
  elaborazione.ImpostaLavoratori(lavoratori);
  elaborazione.ImpostaScriviEsiti(scriviEsiti);
  const auto risultato = elaborazione.Esegui(istantanea, imp, a, interruzione);
  // A run that wrote no file leaves its name empty and Sha blank.
  if (!risultato.NomeFileEsiti.empty()) impronta.Sha = Sha256File(risultato.NomeFileEsiti);
  impronta.Frequenze = elaborazione.FrequenzaPrevisioni();
  impronta.Righe = risultato.Righe;
  impronta.Migliore = risultato.MigliorePrevisione;
  impronta.PerBlocco = risultato.MigliorePerBlocco;
  impronta.Esito = risultato.Esito;
  return impronta;
}

// Rows are compared through their cells. A size mismatch is asserted, which ends this helper
// before the remaining checks.
void ConfrontaImpronte(const TImpronta& a, const TImpronta& b) {
  EXPECT_EQ(a.Sha, b.Sha);
  EXPECT_EQ(a.Rapporti, b.Rapporti);
  EXPECT_EQ(a.Frequenze, b.Frequenze);
  ASSERT_EQ(a.Righe.size(), b.Righe.size());
  for (size_t i = 0; i < a.Righe.size(); ++i) EXPECT_EQ(a.Righe[i].Celle(), b.Righe[i].Celle()) << i;
  EXPECT_EQ(a.Migliore, b.Migliore);
  EXPECT_EQ(a.PerBlocco, b.PerBlocco);
  EXPECT_EQ(a.Esito, b.Esito);
}

// Each case's one-worker fingerprint must equal those of two and seven workers. This covers files,
// counters, rows, reports and outcome.
TEST(Parallelo, StessiByteStessiRapportiConQualsiasiNumeroDiThread) {
  const TIstantaneaArchivio istantanea(Storico());
  struct Caso {
    TCasoIngenuo Impostazioni;
  };
  // Short aliases so the case table fits.
  const auto S = TVincite::Singole, M = TVincite::Multiple;
  const auto Q = TSelezione::QuindiciDelMese, U = TSelezione::UltimaDelMese;
  const TCasoIngenuo casi[] = {
      {10, "Tutte", "Tutte", 40, 100, M, Q},
      {2, "Tutte", "Tutte", 200, 60, S, U},
      {11, "Tutte", "Nessuna", 300, 100, S, Q},
      {9, "Roma", "Napoli", 400, 30, M, Q},
      {1, "Bari", "Nessuna", 3000, 100, S, U},
  };
  for (const TCasoIngenuo& c : casi) {
    // Every case uses the last selectable draw of its own selection.
    const auto imp = c.Impostazioni(UltimaVoce(Storico(), c.Selezione));
    SCOPED_TRACE(::testing::Message() << "metodo " << int(c.Metodo) << " " << c.Prima << "/"
                                      << c.Seconda);
    const TImpronta uno = Esegui(istantanea, imp, 1);
    for (int lavoratori : {2, 7}) ConfrontaImpronte(uno, Esegui(istantanea, imp, lavoratori));
  }
}

// Every method, both kinds of win and the four wheel modes on the real archive: the
// outcome file and the grid (as CSV) keep their known digests (the first 16 hex digits
// of each SHA-256), on 1, 2 and 7 threads; a run that writes no outcome file counts the
// same wins. Settings small enough to run all 88 quickly, with play windows that reach
// past the archive's last draw.
TEST(Parallelo, OgniMetodoVinciteEModoConLeImpronteNote) {
  // One snapshot serves all 88 combinations and every thread count.
  const TIstantaneaArchivio istantanea(Storico());
  struct TModo {
    const char *Prima, *Seconda;
    int N, W;
    TSelezione Selezione;
  };
  // The four modes are: one wheel, two wheels, every wheel alone, and every pair.
  const TModo modi[4] = {{"Bari", "Nessuna", 300, 40, TSelezione::QuindiciDelMese},
                         {"Roma", "Napoli", 300, 40, TSelezione::UltimaDelMese},
                         {"Tutte", "Nessuna", 60, 20, TSelezione::UltimaDelMese},
                         {"Tutte", "Tutte", 15, 10, TSelezione::QuindiciDelMese}};
  // [method - 1][Singole, Multiple][mode - 1]: "outcome file/CSV".
  const char* const impronte[11][2][4] = {
      {{"bacfd3bd38b298db/7c152cd48fe4714c", "7ff52fbc7c8fe674/9e5830a304804004",
        "d0c6698d622d3015/593e44a30da6a766", "160ca61738e6b7d6/665996bce6d91fb3"},
       {"96fb224544e356a2/b4332988f69dbcad", "ef3c328db7c411fa/45bcf23fab09b0ad",
        "8e8d675cf5f57163/a8d40c644a42316e", "a50dcc57863df693/7c19cec513e167e1"}},  // 1
      {{"b05e5bbf352cb8aa/92a877f520c37f0b", "60708a437ec95d56/f3162a96cb22f6fc",
        "038a5ecf8f69798d/173e5cff10af24fa", "97931d218caf1368/daed614397d92cf5"},
       {"6401d1f7ef3e36cc/b8f8491ec0498096", "de06301a3b1ac2ee/987108b08c2cee4f",
        "6a09fb725d9e58fe/fd94e705da6afcdc", "ce5f3b9fb8d7598f/67f4b918d0b9f06a"}},  // 2
      {{"0b870a8f062d6f07/05eb200402d092c3", "05b4e05090c14298/ba40f7152d771c28",
        "60def4d4433d890d/204f9595dfa69c0e", "9c60313c659871a5/364f261d129e59d4"},
       {"e4965c2ae90ec1bc/a75bb57458396947", "556d69422f32e421/b76f34318f0cafcb",
        "8df3d3092de1a0db/ac3d3cdca1621b26", "f85523406578a8e7/b80d3b1ddb7627a6"}},  // 3
      {{"a381643bc8e6c6a6/1b3fbfc74a14fdd4", "8625d9ec6c9e2625/54b9d5038f01c8db",
        "1201e9d08b39ceb2/3e8431bc2f3d4a4f", "759f7b3f3dae9f8d/7fe0dfff3b474014"},
       {"30537ed5c157b633/2036687828826956", "23f968e7eee8b2b0/3d5d531df41658e4",
        "9df10f3e4b64636f/758a152f932c93c5", "3d2c85143ea0bb5b/8312cbd1d61c53e8"}},  // 4
      {{"c9bf926183f61952/ebc7e4113023a403", "14650742970ed65d/925f812e5fa180e6",
        "d7422cb47a5c2ca6/8bdc015856fef2ee", "3b10003a08b927d3/1f9d2ed1adee6007"},
       {"6fe639940a78f661/7f92c7f2e944e593", "b7fe1068507bff89/ca00b42e8db5c042",
        "47342c2d1dcd8725/49142110dff41c40", "3ea14123c5ad619f/1ac16507576eadf2"}},  // 5
      {{"f261ec34c982cda9/8a1ccbf4344aaa63", "5f7c3fe85fdc9dd1/4e2004c8f9507a84",
        "abfd5817ca255309/14696845e6cfacd0", "80af52179962b01d/753fac6f8ba4ee19"},
       {"d5be13b5e9b67c76/39298c7a92d84166", "f53fae56a07fafa9/c7eef68bbc8e63e2",
        "71fe313f300f214e/8145c58a04b5f577", "1d03f23bb549e2ff/32261ad1b0ffe4bd"}},  // 6
      {{"f31e15e668ca9317/1cfd235d1453a0f2", "53d073785a8beb67/6d103e250fede0d4",
        "b70a31d00d3ba5a3/5982f12728ff378c", "78455a2391a28984/e003c8db784f23bf"},
       {"adddb63e8e64b676/5b0d93a87473d0b0", "b52f9fc6593c65e4/ab63aaa94d581fdb",
        "4d4e47af40522222/e1dde204c3740e73", "c5eb6c5d7653fdab/4d13629baa5080bd"}},  // 7
      {{"6b8bd6239e75520d/340e470ebd3ef5f5", "780d5706f857ea04/222adb8f9ddedeb2",
        "8485234ef995a897/b91704382760657c", "89fe292e4cc60ef3/0524b0b3baa87882"},
       {"43e86e3680cfd1c6/43240b77e12c1cc5", "3de0ff8379044079/944a1d55aad621a2",
        "cb0078ee724733e7/401e8b9f6508f59e", "9a3b084d7c1c6a2e/1a87995cb14e8575"}},  // 8
      {{"ab58416282e2daf1/6010f6c2b2a6e2cc", "e0069032e1a44237/8a7e3441f5d6bfa7",
        "76880d72812064ea/76743db94e2ac9e5", "b1cf1e9bb5974b16/76bfa86a3997088b"},
       {"11294b88b6392bc8/214b8cf0cb7b6fc1", "75e913c6c0e0f695/1491e43e7fbb3691",
        "3af006ef36c87b68/9e46391ca8a53356", "cd2859460bda3145/3a45255088788fc6"}},  // 9
      {{"74ce6d235a102fd2/09caa081de8882a7", "346f92c89c437acf/1a415c75d0a31ad4",
        "f7473eb70dbff9f3/fdb7aa1960ab1b0e", "b31cf7aeffd9af63/871afae34110ad10"},
       {"80f48d8386cdb914/09caa081de8882a7", "35e379bb8a064bbc/e6fe7e9f46bb9242",
        "6598b0de820ec73c/1c4ec7d95f34492c", "741f450efa8bde23/0ec4a7f75c88b06a"}},  // 10
      {{"bc2ea0cb906334b3/bed64f3eb5330c2d", "862b5002885e5cdb/bca4070d32de8442",
        "7d3d4a9a2bc333b8/a58bfc199ce5ec04", "f980e66400420781/fabee9ed919f84f6"},
       {"5a569ca414c197fc/85ef55e456dac440", "8afdad19a1df48e1/69ad6320ce6ba017",
        "dc4fd89046e12ec5/421f758907af40b2", "4149f36148ae1a01/92e334893cca9a49"}},  // 11
  };
  // 11 methods × 2 kinds of win × 4 modes = 88 runs.
  for (int metodo = 1; metodo <= 11; ++metodo)
    for (int vincite = 0; vincite < 2; ++vincite)
      for (int modo = 1; modo <= 4; ++modo) {
        const TModo& m = modi[modo - 1];
        // The loop index is cast to TVincite, matching the table's [Singole, Multiple] order.
        const TCasoIngenuo caso{static_cast<TMetodo>(metodo), m.Prima, m.Seconda, m.N, m.W,
                                static_cast<TVincite>(vincite), m.Selezione};
        const auto imp = caso.Impostazioni(UltimaVoce(Storico(), m.Selezione));
        SCOPED_TRACE(::testing::Message() << "metodo " << metodo << (vincite ? " multiple" : " singole")
                                          << " modo " << modo);
        const TImpronta uno = Esegui(istantanea, imp, 1);
        // The first 16 hex digits of the file digest and of the CSV digest, joined by "/".
        const std::string impronta =
            uno.Sha.substr(0, 16) + "/" + Sha256(TestoCsv(uno.Righe)).substr(0, 16);
        EXPECT_EQ(impronta, impronte[metodo - 1][vincite][modo - 1]);
        for (int lavoratori : {2, 7}) ConfrontaImpronte(uno, Esegui(istantanea, imp, lavoratori));
        // Without an outcome file Sha must be empty. It is then copied over, so every other part
        // must still equal the run that wrote the file.
        TImpronta senzaFile = Esegui(istantanea, imp, 2, nullptr, -1, false);
        EXPECT_EQ(senzaFile.Sha, "");
        senzaFile.Sha = uno.Sha;
        ConfrontaImpronte(uno, senzaFile);
      }
}

TEST(Parallelo, InterruzioneUgualeConPiuThread) {
  const TIstantaneaArchivio istantanea(Storico());
  TImpostazioniElaborazione imp;
  imp.Metodo = 6;
  imp.Prima = imp.Seconda = TSceltaRuota::Tutte();
  imp.Verifica = 200;
  imp.Gioco = 50;
  imp.Vincite = TVincite::Multiple;
  imp.Estrazione = LeggiEstrazione(UltimaVoce(Storico(), imp.Selezione));
  // Fresh flags per stop point, so one run's interruption never reaches another.
  for (int fermaA : {5, 35}) {
    std::atomic<bool> a{false}, b{false};
    const TImpronta uno = Esegui(istantanea, imp, 1, &a, fermaA);
    const TImpronta due = Esegui(istantanea, imp, 2, &b, fermaA);
    // An interrupted run hands out no rows. The two-thread run must match it, reports up to the
    // stop included.
    EXPECT_EQ(uno.Esito, TRisultatoElaborazione::TEsitoComando::Interrotta);
    EXPECT_TRUE(uno.Righe.empty());
    ConfrontaImpronte(uno, due);
  }
}

// The snapshot is the archive as it was: editing the archive afterwards changes nothing
// in a run on it, and its monthly views are the elaboration view's.
TEST(Parallelo, IstantaneaIndipendenteDallArchivio) {
  // Made-up archive with draws every 3 or 4 days through 2019 and 2020. Contests cycle 1..150 and
  // numbers run 1..90, from a fixed seed so every run sees the same draws.
  std::vector<TEstrazione> estrazioni;
  std::mt19937 caso(5);
  for (TData d = CodificaData(2019, 1, 2); d < CodificaData(2021, 1, 1); d += 3 + caso() % 2) {
    TEstrazione e = Estrazione(DecodificaData(d).Anno, DecodificaData(d).Mese,
                               DecodificaData(d).Giorno, static_cast<int>(estrazioni.size() % 150 + 1));
    for (int r = 0; r < kNumeroRuote; ++r)
      for (int p = 1; p <= 5; ++p) e.Numero(r, p) = static_cast<int16_t>(1 + (caso() % 90));
    estrazioni.push_back(e);
  }
  TArchivio archivio;
  archivio.Apri(CreaArchivio(estrazioni), PasswordArchivio());
  // The snapshot's selectable draws must equal the archive's, on both the made-up and the real
  // archive.
  for (TSelezione s : {TSelezione::QuindiciDelMese, TSelezione::UltimaDelMese})
    EXPECT_EQ(TIstantaneaArchivio(archivio).Selezionabili(s), IndiciSelezionabili(archivio, s));
  for (TSelezione s : {TSelezione::QuindiciDelMese, TSelezione::UltimaDelMese})
    EXPECT_EQ(TIstantaneaArchivio(Storico()).Selezionabili(s), IndiciSelezionabili(Storico(), s));

  TImpostazioniElaborazione imp;
  imp.Metodo = 3;
  imp.Prima = TSceltaRuota::Tutte();
  imp.Estrazione = LeggiEstrazione(UltimaVoce(archivio, imp.Selezione));
  const TIstantaneaArchivio istantanea(archivio);
  // Fingerprint taken before any edit of the live archive.
  const TImpronta prima = Esegui(istantanea, imp, 2);
  // Edits on the live archive after the snapshot: a draw changed, one removed, one added.
  const TGiornoCivile g = DecodificaData(archivio.Estrazioni()[100].ESTRAZ);
  // Replaces draw 100 with a fresh Estrazione of the same date and contest.
  archivio.Sostituisci(100, Estrazione(g.Anno, g.Mese, g.Giorno, archivio.Estrazioni()[100].CONCORSO));
  archivio.Rimuovi(200);
  archivio.Inserisci(Estrazione(2021, 2, 15, 9));
  // The old snapshot must give the very same fingerprint after the edits.
  ConfrontaImpronte(prima, Esegui(istantanea, imp, 2));
  // A snapshot taken after the edits must give a different outcome file.
  EXPECT_NE(Esegui(TIstantaneaArchivio(archivio), imp, 2).Sha, prima.Sha);
}

// The largest settings (N 3000, W 100) against the plain implementation, on a made-up
// archive where they reach past both ends; the modes whose plain run stays quick there.
TEST(Parallelo, UgualeAllImplementazioneIngenuaAlleImpostazioniMassime) {
  std::vector<TEstrazione> estrazioni;
  std::mt19937 caso(20260912);
  // Draws every 2 or 3 days from mid-January through 2018.
  for (TData d = CodificaData(2018, 1, 15); d < CodificaData(2019, 1, 1); d += 2 + caso() % 2) {
    const TGiornoCivile g = DecodificaData(d);
    TEstrazione e = Estrazione(g.Anno, g.Mese, g.Giorno, static_cast<int>(estrazioni.size() + 1));
    for (int r = 0; r < kNumeroRuote; ++r) {
      for (int p = 1; p <= 5; ++p) e.Numero(r, p) = static_cast<int16_t>(1 + caso() % 90);
      // About one wheel in 40 gets a fifth number of 0.
      if (caso() % 40 == 0) e.Numero(r, 5) = 0;  // an empty field
    }
    estrazioni.push_back(e);
  }
  TArchivio archivio;
  archivio.Apri(CreaArchivio(estrazioni), PasswordArchivio());
  const auto S = TVincite::Singole, M = TVincite::Multiple;
  const auto Q = TSelezione::QuindiciDelMese;
  // Ten cases, each with N 3000 and W 100, mixing modes, methods and both kinds of win.
  const TCasoIngenuo casi[] = {
      {10, "Venezia", "Bari", 3000, 100, S, Q},  {10, "Milano", "Nessuna", 3000, 100, M, Q},
      {2, "Tutte", "Nessuna", 3000, 100, S, Q},  {9, "Tutte", "Nessuna", 3000, 100, M, Q},
      {4, "Genova", "Roma", 3000, 100, S, Q},    {5, "Tutte", "Nessuna", 3000, 100, S, Q},
      {11, "Napoli", "Nessuna", 3000, 100, S, Q}, {1, "Tutte", "Tutte", 3000, 100, M, Q},
      {7, "Tutte", "Tutte", 3000, 100, S, Q},    {6, "Nazionale", "Torino", 3000, 100, M, Q},
  };
  // Each case is compared record for record with the plain implementation.
  for (const TCasoIngenuo& c : casi)
    ConfrontaConIngenua(archivio, c.Impostazioni(UltimaVoce(archivio, c.Selezione)));
}

// The occurrence bits against the numbers they stand for: windows of every length at
// every shift, past the last draw, with numbers repeated in a wheel and rewritten later
// (as the archives drawn by chance are).
TEST(Presenze, FinestreUgualiAiNumeri) {
  std::mt19937 caso(11);
  const int estrazioni = 300;
  // numeri mirrors what the occurrence bits should hold, so each window can be checked against
  // plain numbers.
  std::vector<std::array<uint8_t, 5>> numeri(estrazioni * kNumeroRuote);
  TPresenze presenze(estrazioni);
  // Passing both the old and the new numbers lets TPresenze update that cell. The mirror is
  // overwritten after the call.
  auto imposta = [&](int e, int r, std::array<uint8_t, 5> nuovi) {
    auto& vecchi = numeri[e * kNumeroRuote + r];
    presenze.Imposta(e, r, vecchi.data(), nuovi.data());
    vecchi = nuovi;
  };
  auto casuali = [&] {
    std::array<uint8_t, 5> n{};
    // About one number in six is 0. A quarter of the cells repeat place 1 in place 3.
    for (auto& x : n) x = static_cast<uint8_t>(caso() % 6 == 0 ? 0 : 1 + caso() % 90);
    if (caso() % 4 == 0) n[3] = n[1];  // a number twice, or more
    return n;
  };
  for (int e = 0; e < estrazioni; ++e)
    for (int r = 0; r < kNumeroRuote; ++r) imposta(e, r, casuali());
  // 500 rewrites of random cells exercise replacing numbers already set.
  for (int i = 0; i < 500; ++i) imposta(static_cast<int>(caso() % estrazioni), static_cast<int>(caso() % kNumeroRuote), casuali());
  // The repeats made above must be noticed.
  ASSERT_TRUE(presenze.ConRipetuti());

  std::array<TFinestra128, TPresenze::kNumeri> finestre;
  for (int prova = 0; prova < 400; ++prova) {
    const int ruota = static_cast<int>(caso() % kNumeroRuote);
    const int volte = 1 + static_cast<int>(caso() % 3);
    // The start can equal the draw count, so a window may begin past the last draw.
    const int inizio = static_cast<int>(caso() % (estrazioni + 1));
    const int lunghezza = 1 + static_cast<int>(caso() % 128);
    presenze.Finestre(ruota, volte, inizio, lunghezza, finestre.data());
    for (int n = 0; n < TPresenze::kNumeri; ++n)
      for (int c = 0; c < 128; ++c) {
        const int e = inizio + c;
        int quante = 0;
        // The expected count is 0 for number 0, beyond the window's length, or past the last draw.
        if (n > 0 && c < lunghezza && e < estrazioni)
          for (uint8_t x : numeri[e * kNumeroRuote + ruota]) quante += x == n;
        // Bits 0..63 sit in Basso and 64..127 in Alto. A bit is set when the number appears at
        // least volte times, for example twice in one draw with volte 2.
        const uint64_t parola = c < 64 ? finestre[n].Basso : finestre[n].Alto;
        ASSERT_EQ((parola >> (c % 64)) & 1, quante >= volte ? 1u : 0u)
            << "ruota " << ruota << " numero " << n << " da " << inizio << " +" << c;
      }
  }
}

}  // namespace
