// A process killed at a random moment of a post, a delete or a commit leaves the archive
// as it was before or as it is after, and the archive opens.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>

#include "archive/estrazione.h"
#include "archive/vista.h"
#include "supporto.h"
#include "uccisioni.h"

namespace {

std::vector<TEstrazione> Contenuto(const std::string& cartella) {
  TArchivio a;
  a.Apri(cartella, PasswordArchivio());
  return a.Estrazioni();
}

// The page's delete (a transaction of its own) followed by an edit confirmed with a commit.
TEST(Interruzione, DiUnaCancellazioneEDiUnaModifica) {
  std::vector<TEstrazione> estrazioni;
  for (int g = 1; g <= 60; ++g)
    estrazioni.push_back(Estrazione(2024, 1 + (g - 1) / 28, 1 + (g - 1) % 28, g, {g % 85 + 6, 2, 3, 4, 5}));
  const std::string cartella = CreaArchivio(estrazioni);
  const auto modifica = [](std::vector<TEstrazione> v) {
    v.pop_back();
    v.front().Numero(BA, 1) = static_cast<int16_t>(v.front().Numero(BA, 1) % 85 + 6);
    return v;
  };
  std::vector<TEstrazione> atteso = Contenuto(cartella);
  const auto controlla = [&](int prova) {
    std::vector<TEstrazione> cancellata = atteso;
    cancellata.pop_back();
    const std::vector<TEstrazione> dopo = Contenuto(cartella);
    if (dopo == atteso) return;
    ASSERT_TRUE(dopo == cancellata || dopo == modifica(atteso)) << "prova " << prova;
    atteso = dopo;
  };
  const int interrotti = UccidiACaso(
      [&] {
        TDatiArchivio dati;
        ApriArchivio(dati, cartella, PasswordArchivio(), {});
        dati.TBArchivio.Elimina();  // stands on the last draw
        dati.TBArchivio.Primo();
        dati.TBArchivio.Modifica();
        // 6..90: never one of the other four numbers of the fixture's wheel (2..5).
        dati.TBArchivio.ImpostaCampo("BA1", dati.TBArchivio.CampoIntero("BA1") % 85 + 6);
        dati.DB.IniziaTransazione();
        dati.TBArchivio.Registra();
        dati.DB.ConfermaTransazione();
      },
      30, controlla);
  EXPECT_GT(interrotti, 10);
}

}  // namespace
