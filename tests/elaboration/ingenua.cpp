/*
 * Recomputes a run from its rules alone and checks the real run against it. ElaboraIngenua picks
 * the monthly draws, then walks back from the one before the selected draw. For each block it
 * loads the forecast list, plays it for up to W following draws, and encodes every win as an
 * outcome record while counting wins per block and position. A second pass takes each block's most
 * frequent position and builds its grid cells with a delay walk. LeggiRecord and DifferenzaRecord
 * read the real run's outcome file and report the first difference, and ConfrontaConIngenua ties
 * everything together.
 */
#include "ingenua.h"

#include <algorithm>
#include <fstream>
#include <map>
#include <stdexcept>

#include <gtest/gtest.h>

namespace {
// The monthly draws straight from the calendar: per month the first draw of the 15th to
// the 20th, or the last from the 25th on.
std::vector<int> Mensili(const std::vector<TEstrazione>& e, TSelezione selezione) {
  // Keyed by year * 12 + month, so the map walks the months in calendar order. A month with no
  // qualifying draw gets no entry, and no index.
  std::map<int, int> scelta;  // year * 12 + month -> index
  for (int i = 0; i < static_cast<int>(e.size()); ++i) {
    const TGiornoCivile g = DecodificaData(e[i].ESTRAZ);
    const int mese = g.Anno * 12 + g.Mese;
    if (selezione == TSelezione::QuindiciDelMese) {
      // The count check keeps the first draw of days 15 to 20, so a month with draws on the 16th
      // and 19th keeps the 16th.
      if (g.Giorno >= 15 && g.Giorno <= 20 && !scelta.count(mese)) scelta[mese] = i;
    } else if (g.Giorno >= 25) {
      // Each later draw from the 25th overwrites the one before, so draws on the 26th and 29th
      // leave the 29th.
      scelta[mese] = i;
    }
  }
  std::vector<int> indici;
  for (const auto& [mese, i] : scelta) indici.push_back(i);
  return indici;
}

}  // namespace

TElaborazioneIngenua ElaboraIngenua(const TArchivio& archivio,
                                    const TImpostazioniElaborazione& imp) {
  const auto& e = archivio.Estrazioni();
  const auto mensili = Mensili(e, imp.Selezione);
  // A later match would overwrite sel. No match, or no chosen draw at all, leaves it at -1 and
  // throws.
  int sel = -1;
  for (int k = 0; k < static_cast<int>(mensili.size()); ++k)
    if (imp.Estrazione && e[mensili[k]].ESTRAZ == imp.Estrazione->Data) sel = k;
  if (sel < 0) throw std::invalid_argument("estrazione non selezionabile");

  // Blocks as lists of wheels; in runs of one block the wheel list is sorted.
  std::vector<std::vector<int>> blocchi;
  bool precedente = false;  // second group from the previous draw of the same wheel
  using T = TSceltaRuota::TTipo;
  // There are four modes. Tutte/Nessuna gives 11 single-wheel blocks and Tutte with a second
  // choice gives 55 pairs. A single wheel gives one block, and two wheels give one ordered pair.
  if (imp.Prima.Tipo == T::Tutte && imp.Seconda.Tipo == T::Nessuna) {
    for (int r = 0; r < 11; ++r) blocchi.push_back({r});
    precedente = true;
  } else if (imp.Prima.Tipo == T::Tutte) {
    // Pairs a < c over wheels 0..10 give 10 + 9 + ... + 1 = 55 blocks, in the order the blocks are
    // numbered.
    for (int a = 0; a < 10; ++a)
      for (int c = a + 1; c < 11; ++c) blocchi.push_back({a, c});
  } else if (imp.Seconda.Tipo == T::Nessuna) {
    blocchi.push_back({imp.Prima.Ruota});
    precedente = true;
  } else {
    int a = imp.Prima.Ruota, c = imp.Seconda.Ruota;
    // Orders the pair, so choosing wheels 7 and 2 yields the block {2, 7}.
    if (a > c) std::swap(a, c);
    blocchi.push_back({a, c});
  }
  // With one block, records carry the wheel itself as their block, and MigliorePerBlocco is left
  // zero.
  const bool unBlocco = blocchi.size() == 1;
  const TDescrizioneMetodo& metodo = DescrizioneMetodo(imp.Metodo);

  auto numero = [&](int estrazione, int ruota, int p) -> int { return e[estrazione].Numero(ruota, p); };
  auto carica = [&](int estrazione, const std::vector<int>& ruote, TElencoPrevisioni& elenco) {
    TNumeri13 prima, seconda;
    // In single-wheel modes the second group is the same wheel in the archive's previous draw, not
    // the previous monthly one. Draw 0 falls back to itself.
    const int altra = precedente ? (estrazione > 0 ? estrazione - 1 : 0) : estrazione;
    const int ruotaSeconda = precedente ? ruote[0] : ruote[1];
    for (int p = 1; p <= 5; ++p) {
      prima[p] = static_cast<uint8_t>(numero(estrazione, ruote[0], p));
      seconda[p] = static_cast<uint8_t>(numero(altra, ruotaSeconda, p));
    }
    // elenco is reused, so every call must reload it from the two groups before positions are
    // read.
    ElaboraPrevisione(imp.Metodo, prima, seconda, elenco);
  };
  // Matches of group g of the expanded forecast on wheel w of a draw, pair by pair.
  auto corrispondenze = [&](const TGruppiPrevisione& gr, int g, int estrazione, int w,
                            std::vector<uint8_t>* vincenti) {
    // Every non-zero place is compared with every drawn position. A number drawn twice on the
    // wheel therefore counts twice, and it is appended to the winners each time.
    int m = 0;
    for (int c = 1; c <= 13; ++c)
      for (int p = 1; p <= 5; ++p)
        if (gr[g][c] != 0 && gr[g][c] == numero(estrazione, w, p)) {
          ++m;
          if (vincenti) vincenti->push_back(gr[g][c]);
        }
    return m;
  };

  TElaborazioneIngenua esito;
  TElencoPrevisioni elenco;
  // j counts the monthly draws taken, so up to Verifica + 1 are used. Example: sel 5 and Verifica
  // 2 visit k = 4, 3, 2. The loop also stops at the first monthly draw.
  for (int k = sel - 1, j = 0; k >= 0 && j <= imp.Verifica; --k, ++j) {
    const int estrazione = mensili[k];
    for (size_t b = 0; b < blocchi.size(); ++b) {
      carica(estrazione, blocchi[b], elenco);
      // The flags are reset for each block and draw. They are only ever set with single wins, so
      // multiple wins record every match in every colpo.
      bool vinta[100] = {};
      // The play window ends at W or at the archive's last draw, whichever comes first.
      for (int colpo = 1; colpo <= imp.Gioco && estrazione + colpo < static_cast<int>(e.size());
           ++colpo) {
        for (int p = 0; p < 100; ++p) {
          if (vinta[p]) continue;
          TGruppiPrevisione gr{};
          elenco.Riempi(p, gr);
          for (int w : blocchi[b]) {
            for (int g = 1; g <= metodo.NumeroGruppi && !vinta[p]; ++g) {
              std::vector<uint8_t> v;
              const int m = corrispondenze(gr, g, estrazione + colpo, w, &v);
              if (m < metodo.Minimo[g - 1]) continue;
              TEsito r;
              r.Previsione = gr[g].Posti;
              r.Ruota = static_cast<uint8_t>(w);
              // This is the wheel index in one-block runs and the block index otherwise.
              r.Blocco = static_cast<uint8_t>(unBlocco ? w : b);
              r.Posizione = static_cast<uint8_t>(p + 1);
              r.Colpo = static_cast<uint8_t>(colpo);
              r.Sorte = static_cast<uint8_t>(m);
              for (size_t i = 0; i < v.size(); ++i) r.Vincenti[i] = v[i];
              r.Data = e[estrazione].ESTRAZ;
              r.Concorso = static_cast<uint8_t>(e[estrazione].CONCORSO);
              uint8_t byte[kDimensioneEsito];
              // ScriviEsito encodes the record into the outcome file's byte layout, so records
              // compare byte by byte with the real file.
              ScriviEsito(r, byte);
              esito.Record.emplace_back();
              std::copy(byte, byte + kDimensioneEsito, esito.Record.back().begin());
              ++esito.Frequenze[b * 100 + p];
              if (imp.Vincite == TVincite::Singole) vinta[p] = true;
            }
            if (vinta[p]) break;
          }
        }
      }
    }
  }

  const int selezionata = mensili[sel];
  for (size_t b = 0; b < blocchi.size(); ++b) {
    // The strict > keeps the lowest position on ties. With no win, migliore becomes -1, and
    // MigliorePerBlocco gets 0 as migliore + 1.
    int migliore = 0, massimo = 0;
    for (int p = 0; p < 100; ++p)
      if (esito.Frequenze[b * 100 + p] > massimo) {
        massimo = esito.Frequenze[b * 100 + p];
        migliore = p;
      }
    if (massimo == 0) migliore = -1;
    if (!unBlocco) esito.MigliorePerBlocco[b] = static_cast<uint8_t>(migliore + 1);
    // Reloads the forecast from the selected draw, since elenco still holds the last verified
    // draw's list.
    carica(selezionata, blocchi[b], elenco);
    TCelleGriglia riga;
    // Each wheel code is followed by a space, for example "BA CA ".
    for (int w : blocchi[b]) (riga[0] += CodiciRuote[w]) += ' ';
    TGruppiPrevisione gr{};
    // Without a best position gr stays all zero, so testo stays empty and the row reads "Nessuna
    // Previsione Valida".
    if (migliore >= 0) elenco.Riempi(migliore, gr);
    std::string testo;
    for (int g = 1; g <= metodo.NumeroGruppi; ++g) {
      std::string gruppo;
      for (int c = 1; c <= 13; ++c)
        if (gr[g][c]) {
          if (!gruppo.empty()) gruppo += ' ';
          gruppo += std::to_string(gr[g][c]);
        }
      if (gruppo.empty()) continue;
      if (!testo.empty()) testo += metodo.Separatore;
      testo += gruppo;
    }
    if (testo.empty()) {
      riga[1] = "Nessuna Previsione Valida";
    } else {
      // The walk exactly as the rules state it, from the selected draw back.
      int current = 0, storico = 0, secondo = 0, contatore = 0;
      // The walk runs from the archive draw nearest the selected date back to draw 0. contatore
      // counts the draws since the last hit. current takes the first non-zero count met at a hit,
      // storico the largest, and secondo the largest below current. Example: a first hit three
      // draws back makes current 3.
      for (int d = archivio.IndiceVicino(e[selezionata].ESTRAZ); d >= 0; --d) {
        bool fermo = false;
        for (int w : blocchi[b]) {
          for (int g = 1; g <= metodo.NumeroGruppi && !fermo; ++g) {
            if (corrispondenze(gr, g, d, w, nullptr) < metodo.Minimo[g - 1]) continue;
            if (current == 0 && contatore > 0) current = contatore;
            if (contatore > storico) storico = contatore;
            if (contatore > secondo && contatore < current) secondo = contatore;
            contatore = 0;
            if (imp.Vincite == TVincite::Singole) fermo = true;
          }
          if (fermo) break;
        }
        ++contatore;
      }
      riga[1] = testo;
      riga[2] = std::to_string(esito.Frequenze[b * 100 + migliore]);
      riga[3] = std::to_string(current);
      // Shows storico unless it equals current, then secondo: current 12, storico 12, secondo 9
      // shows "9".
      riga[4] = std::to_string(current == storico ? secondo : storico);
    }
    esito.Righe.push_back(riga);
  }
  return esito;
}

// Only whole records are kept; a trailing partial record leaves gcount non-zero and throws.
std::vector<std::array<uint8_t, kDimensioneEsito>> LeggiRecord(const std::string& percorso) {
  std::ifstream f(percorso, std::ios::binary);
  if (!f) throw std::runtime_error("file degli esiti non leggibile: " + percorso);
  std::vector<std::array<uint8_t, kDimensioneEsito>> record;
  std::array<uint8_t, kDimensioneEsito> r;
  while (f.read(reinterpret_cast<char*>(r.data()), r.size())) record.push_back(r);
  if (f.gcount() != 0) throw std::runtime_error("file degli esiti troncato: " + percorso);
  return record;
}

// The first differing record is listed byte by byte with "a/b" where the bytes differ, for example
// "record 3: 1 2/5 7". After that comes a count mismatch, and "" when both are equal.
std::string DifferenzaRecord(const std::vector<std::array<uint8_t, kDimensioneEsito>>& a,
                             const std::vector<std::array<uint8_t, kDimensioneEsito>>& b) {
  const size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i)
    if (a[i] != b[i]) {
      std::string testo = "record " + std::to_string(i) + ":";
      for (size_t k = 0; k < kDimensioneEsito; ++k) {
        (testo += ' ') += std::to_string(a[i][k]);
        if (a[i][k] != b[i][k]) (testo += '/') += std::to_string(b[i][k]);
      }
      return testo;
    }
  if (a.size() != b.size())
    return std::to_string(a.size()) + " record invece di " + std::to_string(b.size());
  return {};
}

TImpostazioniElaborazione TCasoIngenuo::Impostazioni(std::string estrazione) const {
  TImpostazioniElaborazione imp;
  imp.Metodo = Metodo;
  imp.Verifica = N;
  imp.Gioco = W;
  imp.Vincite = Vincite;
  imp.Selezione = Selezione;
  // A non-empty error text from LeggiScelte fails the test, but the settings are still returned.
  EXPECT_EQ(LeggiScelte(Prima, Seconda, estrazione, imp), "");
  return imp;
}

size_t ConfrontaConIngenua(const TArchivio& archivio, const TImpostazioniElaborazione& imp) {
  SCOPED_TRACE(::testing::Message() << "metodo " << int(imp.Metodo) << " " << TestoScelta(imp.Prima)
                                    << "/" << TestoScelta(imp.Seconda) << " "
                                    << (imp.Estrazione ? TestoEstrazione(*imp.Estrazione) : ""));
  TElaborazione elaborazione(archivio);
  // Runs with no progress callbacks and no interruption flag.
  const auto risultato = elaborazione.Esegui(imp, {}, nullptr);
  const auto attesa = ElaboraIngenua(archivio, imp);
  EXPECT_EQ(DifferenzaRecord(LeggiRecord(risultato.NomeFileEsiti), attesa.Record), "");
  EXPECT_EQ(elaborazione.FrequenzaPrevisioni(), attesa.Frequenze);
  EXPECT_EQ(risultato.MigliorePerBlocco, attesa.MigliorePerBlocco);
  EXPECT_EQ(risultato.Righe.size(), attesa.Righe.size());
  // Compares only as many rows as both hold, since a size mismatch has already been reported.
  for (size_t r = 0; r < std::min(attesa.Righe.size(), risultato.Righe.size()); ++r)
    EXPECT_EQ(risultato.Righe[r].Celle(), attesa.Righe[r]) << "riga " << r + 1;
  return attesa.Record.size();
}
