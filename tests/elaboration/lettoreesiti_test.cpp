// The outcome reader: cell texts, the filters of the one-block and the per-block readers,
// files larger than one piece, damaged files, the block names, and agreement with the
// counts of a real run.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iterator>

#include <gtest/gtest.h>

#include "archive/archivio.h"
#include "elaboration/coppieruote.h"
#include "elaboration/lettoreesiti.h"
#include "esitiprova.h"

namespace {

std::vector<int> Posizioni(const std::vector<TEsito>& esiti) {
  std::vector<int> p;
  for (const TEsito& e : esiti) p.push_back(e.Colpo);
  return p;
}

TEST(CelleEsito, RigaDiEsempio) {
  // Forecast 12 45 of contest 45 of 05/05/2007, ambo on Napoli in the 3rd following draw.
  const TEsito e = EsitoProva(17, NA, NA, 3, {12, 45}, {12, 45});
  const TCelleEsito attese = {"45-05/05/2007", "12.45", "NA", "3", "Ambo", "12.45"};
  EXPECT_EQ(CelleEsito(e), attese);
}

TEST(CelleEsito, ListeDiNumeriESorti) {
  struct Caso {
    std::array<uint8_t, 13> numeri;
    const char* testo;
  };
  const Caso casi[] = {
      {{12, 45, 78}, "12.45.78"},
      {{12, 0, 45, 0, 0, 78}, "12.45.78"},  // empty places leave no doubled dot
      {{}, ""},
      {{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 7}, "7"},  // place 13 alone
      {{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 90}, "1.2.3.4.5.6.7.8.9.10.11.12.90"},
  };
  for (const Caso& c : casi) EXPECT_EQ(TestoNumeriEsito(c.numeri), c.testo);

  const char* sorti[] = {"", "Estratto", "Ambo", "Terno", "Quaterno", "Cinquina", ""};
  for (int s = 0; s <= 6; ++s) EXPECT_STREQ(NomeSorte(s), sorti[s]) << s;

  // A damaged record: the wheel and the date stay blank rather than wrong.
  TEsito guasto = EsitoProva(1, 0, 11, 1, {1}, {1});
  guasto.Data = -5;
  EXPECT_EQ(CellaEsito(guasto, 0), "45-");
  EXPECT_EQ(CellaEsito(guasto, 2), "");
}

TEST(LettoreEsiti, FiltriPerPosizioneEBlocco) {
  // Colpo numbers the records, so the order read back is visible.
  const std::string file = ScriviFileEsiti({
      EsitoProva(17, 0, BA, 1, {1}, {1}),
      EsitoProva(3, 0, BA, 2, {2}, {2}),    // another position
      EsitoProva(17, 2, FI, 3, {3}, {3}),
      EsitoProva(17, 5, NA, 4, {4}, {4}),
      EsitoProva(16, 2, FI, 5, {5}, {5}),   // right block, other position
      EsitoProva(17, 2, FI, 6, {6}, {6}),
  });
  struct Caso {
    int posizione, blocco;
    std::vector<int> colpi;
  };
  const Caso casi[] = {
      {17, -1, {1, 3, 4, 6}},  // one block: every record of the position, any block
      {17, 2, {3, 6}},         // 11 or 55 blocks: the chosen block only
      {3, 0, {2}},
      {17, 54, {}},
      {0, -1, {}},             // no position won
  };
  for (const Caso& c : casi) {
    TFiltroEsiti filtro;
    filtro.Posizione = c.posizione;
    filtro.Blocco = c.blocco;
    EXPECT_EQ(Posizioni(LeggiEsitiFiltrati(file, filtro)), c.colpi)
        << c.posizione << "/" << c.blocco;
  }
}

TEST(LettoreEsiti, FileDiMoltiPezziInOrdine) {
  // Three pieces and a bit: records that straddle no boundary are all read, in order.
  std::vector<TEsito> esiti;
  for (int i = 0; i < 70'000; ++i)
    esiti.push_back(EsitoProva(i % 3 == 0 ? 5 : 6, 0, i % 11, 1 + i % 100, {i % 90 + 1}, {},
                               CodificaData(2000, 1, 1) + i, i % 256));
  const std::string file = ScriviFileEsiti(esiti);
  TLettoreEsiti lettore(file);
  TFiltroEsiti filtro;
  filtro.Posizione = 5;
  std::vector<TEsito> lette;
  int pezzi = 0;
  while (lettore.Leggi(filtro, lette)) ++pezzi;
  EXPECT_GE(pezzi, 3);
  EXPECT_EQ(lettore.RecordLetti(), 70'000u);
  ASSERT_EQ(lette.size(), 23'334u);
  for (size_t k = 0; k < lette.size(); ++k) {
    const TEsito& atteso = esiti[3 * k];
    ASSERT_EQ(CelleEsito(lette[k]), CelleEsito(atteso)) << k;
  }
}

TEST(LettoreEsiti, ErroriInItaliano) {
  try {
    TLettoreEsiti lettore(NuovaCartellaTemporanea() + "/TMP999");
    FAIL();
  } catch (const TErroreLetturaEsiti& e) {
    EXPECT_NE(std::string(e.what()).find("il file non esiste"), std::string::npos) << e.what();
  }

  // A file that ends inside a record: the whole records before it are listed, then the error.
  const std::string file = ScriviFileEsiti({EsitoProva(7, 0, BA, 1, {1}, {1}),
                                            EsitoProva(7, 0, BA, 2, {2}, {2})});
  { std::ofstream(file, std::ios::app | std::ios::binary) << "0123456789"; }
  TLettoreEsiti lettore(file);
  TFiltroEsiti filtro;
  filtro.Posizione = 7;
  std::vector<TEsito> lette;
  try {
    while (lettore.Leggi(filtro, lette)) {
    }
    FAIL() << "un file troncato è stato letto come intero";
  } catch (const TErroreLetturaEsiti& e) {
    EXPECT_NE(std::string(e.what()).find("incompleto"), std::string::npos) << e.what();
  }
  EXPECT_EQ(Posizioni(lette), (std::vector<int>{1, 2}));
}

// Only a regular file is read, and only as far as it reached when opened: devices that
// never end, a FIFO (not even waited on) and a file still being appended to.
TEST(LettoreEsiti, SoloFileRegolariFinoAllaLunghezzaIniziale) {
  const std::string fifo = NuovaCartellaTemporanea() + "/fifo";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  for (const std::string nome : {"/dev/zero", "/dev/urandom", "/dev/null", fifo.c_str()}) {
    try {
      TLettoreEsiti lettore(nome);
      ADD_FAILURE() << nome << " letto come file degli esiti";
    } catch (const TErroreLetturaEsiti& e) {
      EXPECT_NE(std::string(e.what()).find("non è un file regolare"), std::string::npos) << e.what();
    }
  }

  const std::string file = ScriviFileEsiti({EsitoProva(7, 0, BA, 1, {1}, {1})});
  TLettoreEsiti lettore(file);
  { std::ofstream(file, std::ios::app | std::ios::binary) << std::string(48 * 1000, '\x07'); }
  TFiltroEsiti filtro;
  filtro.Posizione = 7;
  std::vector<TEsito> lette;
  while (lettore.Leggi(filtro, lette)) {
  }
  EXPECT_EQ(lettore.RecordLetti(), 1u);
  EXPECT_EQ(Posizioni(lette), (std::vector<int>{1}));

  // A regular file larger than any run writes (sparse: it costs no disk) is refused before
  // a byte of it is read; one of the largest size is opened.
  const uint64_t massimo = DimensioneMassimaFileEsiti();
  EXPECT_EQ(massimo % 48, 0u);
  EXPECT_GT(massimo, 1'000'000'000'000u);  // well above the largest runs on the real archive
  const std::string rado = NuovaCartellaTemporanea() + "/rado.bin";
  const int descrittore = ::open(rado.c_str(), O_WRONLY | O_CREAT, 0600);
  ASSERT_GE(descrittore, 0);
  const bool fatto = ::ftruncate(descrittore, static_cast<off_t>(massimo)) == 0;
  ::close(descrittore);
  if (!fatto) GTEST_SKIP() << "il file system non tiene un file rado di " << massimo << " byte";
  EXPECT_NO_THROW(TLettoreEsiti{rado});
  ASSERT_EQ(::truncate(rado.c_str(), static_cast<off_t>(massimo + 48)), 0);
  try {
    TLettoreEsiti lettore(rado);
    ADD_FAILURE() << "un file più grande di ogni elaborazione è stato aperto";
  } catch (const TErroreLetturaEsiti& e) {
    EXPECT_NE(std::string(e.what()).find("più di quanto un'elaborazione possa scrivere"), std::string::npos)
        << e.what();
  }
}

TEST(VociBlocchi, RuoteECoppieInOrdineDiBlocco) {
  const std::vector<std::string> ruote = VociBlocchi(11);
  ASSERT_EQ(ruote.size(), 11u);
  EXPECT_EQ(ruote.front(), "BA");
  EXPECT_EQ(ruote[7], "RM");
  EXPECT_EQ(ruote.back(), "NZ");

  const std::vector<std::string> coppie = VociBlocchi(55);
  ASSERT_EQ(coppie.size(), 55u);
  EXPECT_EQ(coppie[0], "BA - CA");
  EXPECT_EQ(coppie[1], "BA - FI");
  EXPECT_EQ(coppie[9], "BA - NZ");
  EXPECT_EQ(coppie[10], "CA - FI");
  EXPECT_EQ(coppie[54], "VE - NZ");
  // The same pairs the run numbers its blocks with.
  for (int b = 0; b < 55; ++b)
    EXPECT_EQ(coppie[b], std::string(CodiciRuote[CoppieRuote[b][0]]) + " - " +
                             CodiciRuote[CoppieRuote[b][1]]);

  EXPECT_TRUE(VociBlocchi(1).empty());
  EXPECT_TRUE(VociBlocchi(0).empty());
  EXPECT_EQ(TestoBlocco(55, 55), "");
}

// The viewer lists, for each block, exactly the wins the run counted for its best position.
TEST(LettoreEsiti, ElencaLeVinciteContateDallaRiga) {
  TArchivio archivio;
  archivio.Apri(CartellaStorico(), PasswordArchivio());
  for (const char* prima : {"Bari", "Tutte"}) {
    TImpostazioniElaborazione impostazioni;
    impostazioni.Metodo = 1;
    impostazioni.Prima = *LeggiSceltaRuota(prima, false);
    impostazioni.Seconda = TSceltaRuota::Nessuna();
    impostazioni.Estrazione = LeggiEstrazione("131 - 17/08/2026");
    impostazioni.Vincite = TVincite::Multiple;
    TElaborazione elaborazione(archivio);
    const TRisultatoElaborazione r = elaborazione.Esegui(impostazioni, {}, nullptr);
    ASSERT_EQ(r.Esito, TRisultatoElaborazione::TEsitoComando::Completata);
    for (int b = 0; b < r.NumeroBlocchi; ++b) {
      TFiltroEsiti filtro;
      filtro.Posizione = r.NumeroBlocchi == 1 ? r.MigliorePrevisione : r.MigliorePerBlocco[b];
      if (r.NumeroBlocchi > 1) filtro.Blocco = b;
      const size_t elencate = LeggiEsitiFiltrati(r.NomeFileEsiti, filtro).size();
      EXPECT_GT(elencate, 0u);
      // FrequenzaPrevisioni is what "Freq." shows (blank only when the forecast of the
      // selected draw is not valid).
      EXPECT_EQ(elencate, size_t(elaborazione.FrequenzaPrevisioni()[b * 100 + filtro.Posizione - 1]))
          << prima << " blocco " << b;
      if (!r.Righe[b].Celle()[2].empty()) EXPECT_EQ(std::to_string(elencate), r.Righe[b].Celle()[2]);
    }
  }
}

}  // namespace
