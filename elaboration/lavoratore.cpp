#include "elaboration/lavoratore.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "elaboration/conteggi.h"
#include "elaboration/ritardi.h"

namespace {
constexpr uint8_t kMaiVinta = 0xFF;  // a lane minimum no sum reaches
// A group wins from this many matches on never: a cell counts at most five times.
constexpr int kMinimoRaggiungibile = 13 * TPresenze::kMoltepliciMax;

bool Vuota(const TFinestra128& f) { return (f.Basso | f.Alto) == 0; }
int PrimoBit(const TFinestra128& f) {
  return f.Basso ? __builtin_ctzll(f.Basso) : 64 + __builtin_ctzll(f.Alto);
}
}  // namespace

TLavoratore::TLavoratore(const TPianoElaborazione& piano)
    : Piano(piano),
      Gruppi(piano.Descrizione->NumeroGruppi),
      Finestre(static_cast<size_t>(kNumeroRuote) * TPresenze::kMoltepliciMax) {
  int n = 0;
  for (int g = 0; g < Gruppi; ++g) {
    InizioGruppo[g] = static_cast<uint8_t>(n);
    for (int k = 0; k < 13; ++k) Posti[n++] = static_cast<uint8_t>(g * 13 + k);
  }
  InizioGruppo[Gruppi] = static_cast<uint8_t>(n);
  if (Piano.Scrivi) {
    Chiavi.reset(new uint32_t[kPosizioni * 24 * 128]);
    Ordinate.reset(new uint32_t[kPosizioni * 24 * 128]);
  }
}

void TLavoratore::Costruisci(int indice, int blocco) {
  const TIstantaneaArchivio& archivio = *Piano.Archivio;
  const auto& ruote = Piano.Ruote[blocco];
  const uint8_t* a;
  const uint8_t* b;
  if (Piano.Modo == 1 || Piano.Modo == 3) {
    // The same wheel in the draw before, in the complete archive; the first draw of the
    // archive pairs with itself.
    a = archivio.Numeri(indice, ruote[0]);
    b = archivio.Numeri(indice > 0 ? indice - 1 : 0, ruote[0]);
  } else {
    // The lower wheel of the pair first, whatever the order of the choosers.
    a = archivio.Numeri(indice, ruote[0]);
    b = archivio.Numeri(indice, ruote[1]);
  }
  TNumeri13 prima, seconda;
  for (int p = 1; p <= 5; ++p) {
    prima[p] = a[p - 1];
    seconda[p] = b[p - 1];
  }
  ElaboraPrevisione(Piano.Metodo, prima, seconda, Elenco);
}

void TLavoratore::ImparaPosti(int posizione, int v) {
  // Riempi writes only the method's own places; the others stay 0 from the start. A
  // record without zeros fills every one of them, so its non-zero cells are the places
  // to read from then on.
  const TPrevisione& record = Elenco.Previsione(posizione);
  for (int b = 0; b < record.Lunghezza; ++b)
    if (record.Byte[b] == 0) return;
  int n = 0;
  for (int g = 0; g < Gruppi; ++g) {
    InizioGruppo[g] = static_cast<uint8_t>(n);
    PortataGruppo[g] = 0;
    for (int k = 0; k < 13; ++k)
      if (GruppiPosizione[v].Gruppi.Gruppi[g].Posti[k]) {
        Posti[n++] = static_cast<uint8_t>(g * 13 + k);
        PortataGruppo[g] = static_cast<uint8_t>(k + 1);
      }
  }
  InizioGruppo[Gruppi] = static_cast<uint8_t>(n);
  PostiNoti = true;
  Ambi = true;
  for (int g = 0; g < Gruppi; ++g) {
    const int posti = InizioGruppo[g + 1] - InizioGruppo[g];
    Ambi &= posti == 2 && Piano.Descrizione->Minimo[g] == 2;
    if (posti == Piano.Descrizione->Minimo[g]) Piene |= uint32_t{1} << g;
  }
}

int TLavoratore::Espandi(int indice, int blocco) {
  // Each forecast expanded once; one without numbers is left out (its index is reused by
  // the next): it can never win and is no forecast the rules count.
  Costruisci(indice, blocco);
  int conteggio = 0;
  for (int p = 0; p < Elenco.Conteggio(); ++p) {
    // A record holds the forecast's numbers, which Riempi copies to the method's places,
    // and zeros after them: a record of zeros gives none. Asked of the record, written
    // well before, rather than of the places just filled: wide reads of bytes just
    // written in pieces wait for the stores.
    const TPrevisione& record = Elenco.Previsione(p);
    if (record.Lunghezza == 0) continue;
    uint64_t parti[3];
    static_assert(sizeof parti == sizeof record.Byte);
    std::memcpy(parti, record.Byte.data(), sizeof parti);
    if (!(parti[0] | parti[1] | parti[2])) continue;
    Elenco.Riempi(p, GruppiPosizione[conteggio].Gruppi);
    if (!PostiNoti) ImparaPosti(p, conteggio);
    Posizione[conteggio++] = static_cast<uint8_t>(p);
  }
  return conteggio;
}

const TFinestra128* TLavoratore::FinestreRuota(int ruota, int volte) {
  auto& finestre = Finestre[static_cast<size_t>(ruota) * TPresenze::kMoltepliciMax + volte - 1];
  if (!FinestraPronta[ruota][volte - 1]) {
    Piano.Archivio->Presenze().Finestre(ruota, volte, Indice + 1, Colpi, finestre.data());
    FinestraPronta[ruota][volte - 1] = true;
  }
  return finestre.data();
}

void TLavoratore::Verifica(int indice, TUscitaVerifica& uscita) {
  uscita.Usati = 0;
  uscita.Confronti = 0;
  std::fill_n(uscita.Vincite.begin(), Piano.NumeroBlocchi * kPosizioni, 0);
  const TIstantaneaArchivio& archivio = *Piano.Archivio;
  Indice = indice;
  Colpi = std::min(Piano.Gioco, archivio.Conteggio() - 1 - indice);
  if (Colpi <= 0) return;  // no following draw: nothing can win
  for (auto& pronte : FinestraPronta) pronte.fill(false);

  // The tail of every record of this draw: Data (a double, little-endian) and Concorso.
  const double data = archivio.Data(indice);
  uint64_t bit;
  std::memcpy(&bit, &data, sizeof bit);
  for (int i = 0; i < 8; ++i) ModelloRecord[i] = static_cast<uint8_t>(bit >> (8 * i));
  ModelloRecord[8] = archivio.Concorso(indice);

  const bool ripetuti = archivio.Presenze().ConRipetuti();
  for (int blocco = 0; blocco < Piano.NumeroBlocchi; ++blocco) {
    const int previsioni = Espandi(indice, blocco);
    if (!previsioni) continue;
    if (Piano.NumeroRuote[blocco] == 2) {
      if (ripetuti)
        VerificaScelta<2, true>(blocco, previsioni, uscita);
      else
        VerificaScelta<2, false>(blocco, previsioni, uscita);
    } else {
      if (ripetuti)
        VerificaScelta<1, true>(blocco, previsioni, uscita);
      else
        VerificaScelta<1, false>(blocco, previsioni, uscita);
    }
  }
}

template <int R, bool Ripetuti>
void TLavoratore::VerificaBloccoBase(int blocco, int previsioni, TUscitaVerifica& uscita) {
  VerificaBlocco<R, Ripetuti>(blocco, previsioni, uscita);
}

#if defined(__x86_64__) || defined(__i386__)
template <int R, bool Ripetuti>
__attribute__((target("popcnt"))) void TLavoratore::VerificaBloccoPopcnt(
    int blocco, int previsioni, TUscitaVerifica& uscita) {
  VerificaBlocco<R, Ripetuti>(blocco, previsioni, uscita);
}
#endif

template <int R, bool Ripetuti>
void TLavoratore::VerificaScelta(int blocco, int previsioni, TUscitaVerifica& uscita) {
#if defined(__x86_64__) || defined(__i386__)
  static const bool popcnt = [] {
    __builtin_cpu_init();
    return __builtin_cpu_supports("popcnt") != 0;
  }();
  if (popcnt) return VerificaBloccoPopcnt<R, Ripetuti>(blocco, previsioni, uscita);
#endif
  VerificaBloccoBase<R, Ripetuti>(blocco, previsioni, uscita);
}

template <int R, bool Ripetuti>
void TLavoratore::VerificaBlocco(int blocco, int previsioni, TUscitaVerifica& uscita) {
  auto& tabella = [this]() -> auto& {
    if constexpr (R == 1)
      return TabellaUna;
    else
      return TabellaDue;
  }();
  using M = TMaschera<R>;
  auto e = [](const M& a, const M& b) {
    M m;
    for (int w = 0; w < R; ++w) m.Ruota[w] = a.Ruota[w] & b.Ruota[w];
    return m;
  };
  auto o = [](const M& a, const M& b) {
    M m;
    for (int w = 0; w < R; ++w) m.Ruota[w] = a.Ruota[w] | b.Ruota[w];
    return m;
  };
  constexpr int kPiani = Ripetuti ? TPresenze::kMoltepliciMax : 1;
  for (int k = 0; k < kPiani; ++k)
    for (int w = 0; w < R; ++w) {
      const TFinestra128* finestre = FinestreRuota(Piano.Ruote[blocco][w], k + 1);
      for (int n = 0; n < TPresenze::kNumeri; ++n)
        tabella[k][n].Ruota[w] = TParola128{finestre[n].Basso, finestre[n].Alto};
    }
  // Every following draw, for a minimum of 0.
  M piena{};
  for (int w = 0; w < R; ++w)
    piena.Ruota[w] = TParola128{Colpi >= 64 ? ~uint64_t{0} : (uint64_t{1} << Colpi) - 1,
                                Colpi <= 64 ? 0 : (uint64_t{1} << (Colpi - 64)) - 1};

  const uint8_t* minimi = Piano.Descrizione->Minimo.data();
  int32_t* vincite = uscita.Vincite.data() + blocco * kPosizioni;
  uint64_t confronti = 0;
  int vinte = 0;
  for (int v = 0; v < previsioni; ++v) {
    const uint8_t* celle = GruppiPosizione[v].Gruppi.Gruppi[0].Posti.data();
    M gruppo[12];
    M tutte{};
    uint64_t volte = 0;
    auto aggiungi = [&](int g, const M& m) {
      gruppo[g] = m;
      tutte = o(tutte, m);
      if (!Piano.Singole)
        for (int w = 0; w < R; ++w)
          volte += static_cast<uint64_t>(__builtin_popcountll(m.Ruota[w][0]) +
                                         __builtin_popcountll(m.Ruota[w][1]));
    };
    if (!Ripetuti && Ambi) {
      for (int g = 0; g < Gruppi; ++g)
        aggiungi(g, e(tabella[0][celle[Posti[2 * g]]], tabella[0][celle[Posti[2 * g + 1]]]));
    } else {
      for (int g = 0; g < Gruppi; ++g) {
        // The draws where at least `minimo` of the group's cells came out: almeno[j] holds
        // those with at least j so far, a cell adding its count to each.
        const int minimo = minimi[g];
        const uint8_t* posto = Posti.data() + InizioGruppo[g];
        const uint8_t* const fine = Posti.data() + InizioGruppo[g + 1];
        M m{};
        if (!Ripetuti && minimo == 1) {
          for (; posto < fine; ++posto) m = o(m, tabella[0][celle[*posto]]);
        } else if (!Ripetuti && minimo == 2) {
          M uno{};
          for (; posto < fine; ++posto) {
            const M& x = tabella[0][celle[*posto]];
            m = o(m, e(uno, x));
            uno = o(uno, x);
          }
        } else if (minimo <= kMinimoRaggiungibile) {
          M almeno[kMinimoRaggiungibile + 1];
          almeno[0] = piena;
          for (int j = 1; j <= minimo; ++j) almeno[j] = M{};
          for (; posto < fine; ++posto) {
            const uint8_t numero = celle[*posto];
            for (int j = minimo; j >= 1; --j)
              for (int k = 1; k <= std::min(j, kPiani); ++k)
                almeno[j] = o(almeno[j], e(almeno[j - k], tabella[k - 1][numero]));
          }
          m = almeno[minimo];
        }
        aggiungi(g, m);
      }
    }
    // Both wheels together: the draws where the forecast won anywhere.
    TFinestra128 unione{tutte.Ruota[0][0], tutte.Ruota[0][1]};
    if constexpr (R == 2) {
      unione.Basso |= tutte.Ruota[1][0];
      unione.Alto |= tutte.Ruota[1][1];
    }
    const int p = Posizione[v];
    // A forecast is tested on each wheel of each following draw until its first win
    // ("Vincite Singole") or over the whole window.
    if (Piano.Singole) {
      if (Vuota(unione)) {
        confronti += static_cast<uint64_t>(Colpi);
      } else {
        ++vincite[p];
        confronti += static_cast<uint64_t>(PrimoBit(unione)) + 1;
      }
    } else {
      vincite[p] += static_cast<int32_t>(volte);
      confronti += static_cast<uint64_t>(Colpi);
    }
    if (Piano.Scrivi && !Vuota(unione)) {
      const uint32_t base = static_cast<uint32_t>(v) << 5;
      if (Piano.Singole) {
        // The first win only: the first following draw, its first wheel and group.
        const int c = PrimoBit(unione);
        for (int wg = 0;; ++wg) {
          const int w = wg >= 12, g = wg - 12 * w;
          if (g < Gruppi && (gruppo[g].Ruota[w][c >> 6] >> (c & 63) & 1)) {
            Chiavi[vinte++] = static_cast<uint32_t>(c) << 12 | base | static_cast<uint32_t>(wg);
            break;
          }
        }
      } else {
        // A group wins on few draws of the window: only the words with a win are walked.
        uint64_t attive = 0;
        for (int w = 0; w < R; ++w)
          for (int g = 0; g < Gruppi; ++g) {
            const int j = 2 * (12 * w + g);
            attive |= uint64_t{gruppo[g].Ruota[w][0] != 0} << j |
                      uint64_t{gruppo[g].Ruota[w][1] != 0} << (j + 1);
          }
        for (; attive; attive &= attive - 1) {
          const int j = __builtin_ctzll(attive);
          const int wg = j >> 1, w = wg >= 12, g = wg - 12 * w;
          const int primo = 64 * (j & 1);  // the draw of the word's bit 0
          for (uint64_t b = gruppo[g].Ruota[w][j & 1]; b; b &= b - 1)
            Chiavi[vinte++] = static_cast<uint32_t>(primo + __builtin_ctzll(b)) << 12 | base |
                              static_cast<uint32_t>(wg);
        }
      }
    }
  }
  uscita.Confronti += confronti * R;
  if (vinte) Registra<R, Ripetuti>(blocco, vinte, uscita);
}

// The records are put together in machine words stored as they stand.
static_assert(std::endian::native == std::endian::little);

template <int R, bool Ripetuti>
void TLavoratore::Registra(int blocco, int vinte, TUscitaVerifica& uscita) {
  // By following draw, keeping the forecast, wheel and group order within each.
  std::array<uint16_t, 129> inizio{};
  for (int e = 0; e < vinte; ++e) ++inizio[(Chiavi[e] >> 12) + 1];
  for (int c = 0; c < Colpi; ++c) inizio[c + 1] += inizio[c];
  for (int e = 0; e < vinte; ++e) Ordinate[inizio[Chiavi[e] >> 12]++] = Chiavi[e];

  auto& tabella = [this]() -> auto& {
    if constexpr (R == 1)
      return TabellaUna;
    else
      return TabellaDue;
  }();
  constexpr int kPiani = Ripetuti ? TPresenze::kMoltepliciMax : 1;
  // The bytes of a record that depend only on the wheel: its wheel, and the wheel again
  // or the block.
  uint8_t ruota[R], secondo[R];
  for (int w = 0; w < R; ++w) {
    ruota[w] = Piano.Ruote[blocco][w];
    secondo[w] = static_cast<uint8_t>(Piano.NumeroBlocchi == 1 ? ruota[w] : blocco);
  }
  const size_t byte = static_cast<size_t>(vinte) * kDimensioneEsito;
  if (uscita.Record.size() - uscita.Usati < byte)
    uscita.Record.resize(std::max(uscita.Record.size() * 2, uscita.Usati + byte));
  uint8_t* r = uscita.Record.data() + uscita.Usati;
  uscita.Usati += byte;
  for (int e = 0; e < vinte; ++e, r += kDimensioneEsito) {
    const uint32_t chiave = Ordinate[e];
    const int c = static_cast<int>(chiave >> 12), v = chiave >> 5 & 127;
    const int wg = chiave & 31, w = R == 2 && wg >= 12, g = wg - 12 * w;
    const uint8_t* numeri = GruppiPosizione[v].Gruppi.Gruppi[0].Posti.data();
    // The group's 13 cells (the 16 bytes read run into the next group or the padding
    // after the last), then wheel, block and position.
    std::memcpy(r, numeri + g * 13, 16);
    r[13] = ruota[w];
    r[14] = secondo[w];
    r[15] = static_cast<uint8_t>(Posizione[v] + 1);
    // Following draw, how many matched, and each cell as often as its number was drawn
    // on the wheel that draw (its bits in the window masks), in the order of the cells:
    // at most 13, zeros after them. Put together in a register: 16 bytes read back from
    // bytes just stored one by one would wait for the stores.
    unsigned __int128 coda = static_cast<unsigned>(c + 1);
    const uint8_t* posto = Posti.data() + InizioGruppo[g];
    const uint8_t* const fine = Posti.data() + InizioGruppo[g + 1];
    int m = 0;
    if (!Ripetuti && (Piene >> g & 1)) {
      for (; posto < fine; ++posto, ++m)
        coda |= static_cast<unsigned __int128>(numeri[*posto]) << (8 * (2 + m));
    } else {
      const int parola = c >> 6, spostamento = c & 63;
      for (; posto < fine; ++posto) {
        const uint8_t numero = numeri[*posto];
        for (int k = 0; k < kPiani; ++k) {
          const unsigned volta =
              static_cast<unsigned>(tabella[k][numero].Ruota[w][parola] >> spostamento & 1);
          if constexpr (!Ripetuti) {
            // Each number at most once per wheel: m stays within 13.
            coda |= static_cast<unsigned __int128>(numero * volta) << (8 * (2 + m));
            m += static_cast<int>(volta);
          } else {
            if (!volta) break;
            if (m < 13) coda |= static_cast<unsigned __int128>(numero) << (8 * (2 + m));
            ++m;
          }
        }
      }
    }
    coda |= static_cast<unsigned __int128>(static_cast<unsigned>(m)) << 8;
    std::memcpy(r + 16, &coda, 16);
    std::memcpy(r + 32, ModelloRecord.data(), 16);
  }
}

void TLavoratore::Statistica(int indiceSelezionata, int indiceStatistica, int blocco,
                             const std::array<int32_t, kContatori>& frequenze,
                             TUscitaStatistica& uscita) {
  const int primo = blocco * kPosizioni;
  int r = 0;
  int32_t massimo = 0;
  for (int k = 1; k <= kPosizioni; ++k)
    if (frequenze[primo + k - 1] > massimo) {
      massimo = frequenze[primo + k - 1];
      r = k;
    }
  uscita = {};
  uscita.Numero = r;
  const auto& ruote = Piano.Ruote[blocco];
  const int numeroRuote = Piano.NumeroRuote[blocco];
  uscita.Riga.Metodo = Piano.Metodo;
  uscita.Riga.NumeroRuote = numeroRuote;
  for (int k = 0; k < numeroRuote; ++k) uscita.Riga.Ruote[k] = static_cast<TRuota>(ruote[k]);

  // A block that never won has no best forecast: "Nessuna Previsione Valida".
  Costruisci(indiceSelezionata, blocco);
  TGruppi gruppi{};
  bool valida = false;
  if (r >= 1 && r <= Elenco.Conteggio() && !Elenco.Vuota(r - 1)) {
    Elenco.Riempi(r - 1, gruppi.Gruppi);
    PerOgniByteNonNullo(gruppi.Gruppi.Gruppi[0].Posti.data(), Gruppi * 13,
                        [&](int, uint8_t) { valida = true; });
  }
  if (!valida) return;  // "Nessuna Previsione Valida"

  // The counting table of this one forecast: 16 lanes, one per group.
  uint8_t* tabella = TabellaStatistica.data();
  std::fill(TabellaStatistica.begin(), TabellaStatistica.end(), 0);
  uint8_t* minimi = tabella + kRigheTabella * 16;
  for (int g = 0; g < 16; ++g) minimi[g] = g < Gruppi ? Piano.Descrizione->Minimo[g] : kMaiVinta;
  PerOgniByteNonNullo(gruppi.Gruppi.Gruppi[0].Posti.data(), Gruppi * 13,
                      [&](int i, uint8_t numero) { ++tabella[numero * 16 + i / 13]; });

  // From the selected draw (distance 0) back to the first draw of the archive. Further
  // wins in a draw that has already won change nothing (the counter is then 0), so both
  // kinds of counting stop at the first one.
  const TIstantaneaArchivio& archivio = *Piano.Archivio;
  TStatisticaRitardi ritardi;
  for (int estrazione = indiceStatistica; estrazione >= 0; --estrazione) {
    for (int k = 0; k < numeroRuote; ++k) {
      const uint8_t* e = archivio.Numeri(estrazione, ruote[k]);
      const uint8_t* righe[5] = {tabella + e[0] * 16, tabella + e[1] * 16, tabella + e[2] * 16,
                                 tabella + e[3] * 16, tabella + e[4] * 16};
      if (VinceUnaCorsia16(righe, minimi)) {
        ritardi.Vincita();
        break;
      }
    }
    ritardi.Avanza();
  }
  uscita.ConStatistica = true;
  uscita.Passi = indiceStatistica + 1;
  uscita.Riga.Valida = true;
  uscita.Riga.Gruppi = gruppi.Gruppi;
  uscita.Riga.Frequenza = frequenze[primo + r - 1];
  uscita.Riga.RitardoAttuale = ritardi.RitardoAttuale();
  uscita.Riga.RitardoStorico = ritardi.RitardoStorico();
}
