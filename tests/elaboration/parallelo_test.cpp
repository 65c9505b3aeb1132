// The run on several threads, on its own snapshot of the archive, with the counting
// verification: the same bytes, counters, rows and reports whatever the number of
// threads, and the same as the plain implementation at the largest settings.
#include <random>
#include <thread>

#include <gtest/gtest.h>

#include "elaboration/conteggi.h"
#include "elaboration/elaborazione.h"
#include "elaboration/istantanea.h"
#include "ingenua.h"
#include "sha256.h"
#include "supporto.h"

namespace {

const TArchivio& Storico() {
  static TArchivio archivio;
  if (!archivio.Connesso()) archivio.Apri(CartellaStorico(), PasswordArchivio());
  return archivio;
}

std::string UltimaVoce(const TArchivio& archivio, TSelezione selezione) {
  return VoceElenco(archivio.Estrazioni()[IndiciSelezionabili(archivio, selezione).back()]);
}

// Everything a run hands out, reports included, in one comparable value.
struct TImpronta {
  std::string Sha;
  std::vector<std::string> Rapporti;
  std::array<int32_t, kContatori> Frequenze{};
  std::vector<TRigaPrevisione> Righe;
  int Migliore = 0;
  std::array<uint8_t, kBlocchiMassimi> PerBlocco{};
  TRisultatoElaborazione::TEsitoComando Esito{};
};

TImpronta Esegui(const TIstantaneaArchivio& istantanea, const TImpostazioniElaborazione& imp,
                 int lavoratori, std::atomic<bool>* interruzione = nullptr, int fermaA = -1) {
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
  a.Riga = [&](int riga, const TRigaPrevisione&) { r.push_back("riga " + std::to_string(riga)); };
  a.InterrompiAbilitato = [&] { r.push_back("interrompi"); };
  TElaborazione elaborazione;
  elaborazione.ImpostaLavoratori(lavoratori);
  const auto risultato = elaborazione.Esegui(istantanea, imp, a, interruzione);
  impronta.Sha = Sha256File(risultato.NomeFileEsiti);
  impronta.Frequenze = elaborazione.FrequenzaPrevisioni();
  impronta.Righe = risultato.Righe;
  impronta.Migliore = risultato.MigliorePrevisione;
  impronta.PerBlocco = risultato.MigliorePerBlocco;
  impronta.Esito = risultato.Esito;
  return impronta;
}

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

TEST(Parallelo, StessiByteStessiRapportiConQualsiasiNumeroDiThread) {
  const TIstantaneaArchivio istantanea(Storico());
  struct Caso {
    TCasoIngenuo Impostazioni;
  };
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
    const auto imp = c.Impostazioni(UltimaVoce(Storico(), c.Selezione));
    SCOPED_TRACE(::testing::Message() << "metodo " << int(c.Metodo) << " " << c.Prima << "/"
                                      << c.Seconda);
    const TImpronta uno = Esegui(istantanea, imp, 1);
    for (int lavoratori : {2, 7}) ConfrontaImpronte(uno, Esegui(istantanea, imp, lavoratori));
  }
}

TEST(Parallelo, InterruzioneUgualeConPiuThread) {
  const TIstantaneaArchivio istantanea(Storico());
  TImpostazioniElaborazione imp;
  imp.Metodo = 6;
  imp.PrimaRuota = imp.SecondaRuota = "Tutte";
  imp.Verifica = 200;
  imp.Gioco = 50;
  imp.Vincite = TVincite::Multiple;
  imp.Estrazione = UltimaVoce(Storico(), imp.Selezione);
  for (int fermaA : {5, 35}) {
    std::atomic<bool> a{false}, b{false};
    const TImpronta uno = Esegui(istantanea, imp, 1, &a, fermaA);
    const TImpronta due = Esegui(istantanea, imp, 2, &b, fermaA);
    EXPECT_EQ(uno.Esito, TRisultatoElaborazione::TEsitoComando::Interrotta);
    EXPECT_TRUE(uno.Righe.empty());
    ConfrontaImpronte(uno, due);
  }
}

// The snapshot is the archive as it was: editing the archive afterwards changes nothing
// in a run on it, and its monthly views are the elaboration view's.
TEST(Parallelo, IstantaneaIndipendenteDallArchivio) {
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
  for (TSelezione s : {TSelezione::QuindiciDelMese, TSelezione::UltimaDelMese})
    EXPECT_EQ(TIstantaneaArchivio(archivio).Selezionabili(s), IndiciSelezionabili(archivio, s));
  for (TSelezione s : {TSelezione::QuindiciDelMese, TSelezione::UltimaDelMese})
    EXPECT_EQ(TIstantaneaArchivio(Storico()).Selezionabili(s), IndiciSelezionabili(Storico(), s));

  TImpostazioniElaborazione imp;
  imp.Metodo = 3;
  imp.PrimaRuota = "Tutte";
  imp.Estrazione = UltimaVoce(archivio, imp.Selezione);
  const TIstantaneaArchivio istantanea(archivio);
  const TImpronta prima = Esegui(istantanea, imp, 2);
  // Edits on the live archive after the snapshot: a draw changed, one removed, one added.
  const TGiornoCivile g = DecodificaData(archivio.Estrazioni()[100].ESTRAZ);
  archivio.Sostituisci(100, Estrazione(g.Anno, g.Mese, g.Giorno, archivio.Estrazioni()[100].CONCORSO));
  archivio.Rimuovi(200);
  archivio.Inserisci(Estrazione(2021, 2, 15, 9));
  ConfrontaImpronte(prima, Esegui(istantanea, imp, 2));
  EXPECT_NE(Esegui(TIstantaneaArchivio(archivio), imp, 2).Sha, prima.Sha);
}

// The largest settings (N 3000, W 100) against the plain implementation, on a made-up
// archive where they reach past both ends; the modes whose plain run stays quick there.
TEST(Parallelo, UgualeAllImplementazioneIngenuaAlleImpostazioniMassime) {
  std::vector<TEstrazione> estrazioni;
  std::mt19937 caso(20260912);
  for (TData d = CodificaData(2018, 1, 15); d < CodificaData(2019, 1, 1); d += 2 + caso() % 2) {
    const TGiornoCivile g = DecodificaData(d);
    TEstrazione e = Estrazione(g.Anno, g.Mese, g.Giorno, static_cast<int>(estrazioni.size() + 1));
    for (int r = 0; r < kNumeroRuote; ++r) {
      for (int p = 1; p <= 5; ++p) e.Numero(r, p) = static_cast<int16_t>(1 + caso() % 90);
      if (caso() % 40 == 0) e.Numero(r, 5) = 0;  // an empty field
    }
    estrazioni.push_back(e);
  }
  TArchivio archivio;
  archivio.Apri(CreaArchivio(estrazioni), PasswordArchivio());
  const auto S = TVincite::Singole, M = TVincite::Multiple;
  const auto Q = TSelezione::QuindiciDelMese;
  const TCasoIngenuo casi[] = {
      {10, "Venezia", "Bari", 3000, 100, S, Q},  {10, "Milano", "Nessuna", 3000, 100, M, Q},
      {2, "Tutte", "Nessuna", 3000, 100, S, Q},  {9, "Tutte", "Nessuna", 3000, 100, M, Q},
      {4, "Genova", "Roma", 3000, 100, S, Q},    {5, "Tutte", "Nessuna", 3000, 100, S, Q},
      {11, "Napoli", "Nessuna", 3000, 100, S, Q}, {1, "Tutte", "Tutte", 3000, 100, M, Q},
      {7, "Tutte", "Tutte", 3000, 100, S, Q},    {6, "Nazionale", "Torino", 3000, 100, M, Q},
  };
  for (const TCasoIngenuo& c : casi)
    ConfrontaConIngenua(archivio, c.Impostazioni(UltimaVoce(archivio, c.Selezione)));
}

// The vector kernels against the rule they implement, on random tables.
TEST(Conteggi, NucleiUgualiAllaRegola) {
  std::mt19937 caso(11);
  alignas(32) static uint8_t righe[5][kPassoTabella];
  alignas(32) static uint8_t minimi[kPassoTabella];
  std::vector<TConfrontaCorsie> nuclei = {ConfrontoCorsieSse2(), ConfrontoCorsie()};
  if (ConfrontoCorsieAvx2()) nuclei.push_back(ConfrontoCorsieAvx2());
  for (int prova = 0; prova < 200; ++prova) {
    for (auto& riga : righe)
      for (uint8_t& x : riga) x = static_cast<uint8_t>(caso() % 4 == 0 ? caso() % 14 : 0);
    for (uint8_t& m : minimi) m = static_cast<uint8_t>(caso() % 5 == 0 ? 255 : 1 + caso() % 3);
    std::vector<uint8_t> unita;
    for (int u = 0; u < kPassoTabella / kCorsieUnita; ++u)
      if (caso() % 3) unita.push_back(static_cast<uint8_t>(u));
    const uint8_t* r[5] = {righe[0], righe[1], righe[2], righe[3], righe[4]};
    std::vector<uint32_t> attese(unita.size());
    uint32_t tutte = 0;
    for (size_t i = 0; i < unita.size(); ++i) {
      for (int l = 0; l < kCorsieUnita; ++l) {
        const int c = unita[i] * kCorsieUnita + l;
        const int somma = r[0][c] + r[1][c] + r[2][c] + r[3][c] + r[4][c];
        if (somma >= minimi[c]) attese[i] |= 1u << l;
      }
      tutte |= attese[i];
    }
    for (TConfrontaCorsie nucleo : nuclei) {
      std::vector<uint32_t> maschere(unita.size() + 1, 0xDEADBEEF);
      EXPECT_EQ(nucleo(r, minimi, unita.data(), static_cast<int>(unita.size()), maschere.data()),
                tutte);
      maschere.pop_back();
      EXPECT_EQ(maschere, attese);
    }
    // The one-forecast form on the first 16 lanes.
    bool vince = false;
    for (int c = 0; c < 16; ++c)
      vince |= r[0][c] + r[1][c] + r[2][c] + r[3][c] + r[4][c] >= minimi[c];
    EXPECT_EQ(VinceUnaCorsia16(r, minimi), vince);
  }
}

}  // namespace
