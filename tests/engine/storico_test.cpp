// The construction over the real archive: every list compared with a step-by-step
// construction written literally with the group operations, and the arithmetic facts
// that must hold for every pairing of real numbers.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <initializer_list>
#include <optional>
#include <ostream>
#include <vector>

#include "engine/previsioni.h"
#include "storico_testo.h"

namespace {
// The bytes of a record, without allocating: the comparison runs millions of times.
struct TByte {
  std::array<int, 24> Valori{};
  int N = 0;
  TByte() = default;
  TByte(std::initializer_list<int> valori) {
    for (int v : valori) Aggiungi(v);
  }
  void Aggiungi(int v) { Valori[N++] = v; }
  TByte& operator+=(const TByte& altri) {
    for (int i = 0; i < altri.N; ++i) Aggiungi(altri.Valori[i]);
    return *this;
  }
  friend bool operator==(const TByte& x, const TByte& y) {
    return x.N == y.N && std::equal(x.Valori.begin(), x.Valori.begin() + x.N, y.Valori.begin());
  }
  friend std::ostream& operator<<(std::ostream& o, const TByte& b) {
    for (int i = 0; i < b.N; ++i) o << (i ? " " : "") << b.Valori[i];
    return o;
  }
};

const std::vector<TEstrazioneTesto>& Storico() {
  static const std::vector<TEstrazioneTesto> storico = LeggiStoricoTesto(QUINTARIA_STORICO);
  return storico;
}

// The duplicate test as the rule states it: every pair of places, zeros never repeat.
bool Ripete(const TNumeri13& g) {
  for (int i = 1; i <= 12; ++i)
    for (int j = i + 1; j <= 13; ++j)
      if (g[i] != 0 && g[i] == g[j]) return true;
  return false;
}

TByte Primi(const TNumeri13& g, int n) {
  TByte b;
  for (int p = 1; p <= n; ++p) b.Aggiungi(g[p]);
  return b;
}

// One pairing, following the nineteen steps on 13-place groups.
std::optional<TByte> PassiLetterali(int metodo, int a, int b, int c, int d) {
  TNumeri13 scelti;
  scelti[1] = a, scelti[2] = b, scelti[3] = c, scelti[4] = d;
  if (Ripete(scelti)) return std::nullopt;  // 1
  TNumeri13 s;
  s[1] = a + c, s[2] = b + d, s[3] = a + d, s[4] = b + c;
  if (Ripete(s)) return std::nullopt;  // 2
  FaiFuoriNovanta(s);
  TNumeri13 t = s;
  SommaNumeriAccoppiati(4, t);  // 3
  FaiFuoriNovanta(t);
  if (a && b && c && d) {
    EXPECT_EQ(t[6], t[1]);  // both the number of a + b + c + d
  }
  int ambata = 0;  // 4
  for (int x = 1; x <= 5 && ambata == 0; ++x)
    for (int y = x + 1; y <= 6 && ambata == 0; ++y)
      if (t[x] != 0 && t[x] == t[y]) ambata = t[x];
  if (ambata == 0) return std::nullopt;
  if (metodo == 1) return TByte{ambata};  // 5
  for (int x = 1; x <= 4; ++x)            // 6
    for (int y = x + 1; y <= 5; ++y)
      if (t[x] == t[y]) return std::nullopt;
  const TByte t5 = Primi(t, 5), s4 = Primi(s, 4);
  if (metodo == 2) {  // 7
    TByte r{ambata};
    r += t5;
    r += s4;
    return r;
  }
  if (metodo == 3) return t5;                                                     // 8
  if (metodo == 4) return TByte{t[1], t[2], t[1], t[3], t[1], t[4], t[1], t[5]};  // 9
  if (metodo == 5) {                                                              // 10
    TNumeri13 u = t;
    u[1] = 0, u[6] = 0;
    OrdinaPerScambio(5, u);
    return TByte{ambata, u[2], u[3], ambata, u[4], u[5]};
  }
  if (metodo == 6) {  // 11
    TNumeri13 novina;
    for (int i = 1; i <= 5; ++i) novina[i] = t[i];
    for (int i = 1; i <= 4; ++i) novina[5 + i] = s[i];
    if (Ripete(novina)) return std::nullopt;
    return Primi(novina, 9);
  }
  if (metodo == 7) return s4;  // 12
  s[5] = a + b, s[6] = c + d;  // 13
  FaiFuoriNovanta(s);
  if (Ripete(s)) return std::nullopt;
  if (metodo == 8) return Primi(s, 6);  // 14
  TNumeri13 f, g, h;                    // 15
  f[1] = s[5], f[2] = s[6], f[3] = s[1], f[4] = s[2];
  g[1] = s[5], g[2] = s[6], g[3] = s[3], g[4] = s[4];
  h[1] = s[1], h[2] = s[2], h[3] = s[3], h[4] = s[4];
  for (TNumeri13* x : {&f, &g, &h}) {
    SommaNumeriAccoppiati(4, *x);
    FaiFuoriNovanta(*x);
    EXPECT_EQ((*x)[6], (*x)[1]);
    (*x)[6] = 0;
  }
  if (Ripete(f) || Ripete(g) || Ripete(h)) return std::nullopt;
  int incroci = 0;  // 16
  for (int x = 2; x <= 5; ++x)
    for (int y = x + 1; y <= 5; ++y) incroci += (f[x] == g[y]) + (f[x] == h[y]) + (g[x] == h[y]);
  if (incroci != 0) return std::nullopt;
  if (metodo == 9) {  // 17
    TByte r = Primi(f, 5);
    r += Primi(g, 5);
    r += Primi(h, 5);
    return r;
  }
  if (metodo == 10) {  // 18
    TByte r;
    for (const TNumeri13* x : {&f, &g, &h})
      for (int i = 2; i <= 5; ++i) r += TByte{(*x)[1], (*x)[i]};
    return r;
  }
  TNumeri13 tredici;  // 19
  for (int i = 1; i <= 5; ++i) tredici[i] = f[i];
  for (int i = 2; i <= 5; ++i) tredici[4 + i] = g[i], tredici[8 + i] = h[i];
  if (Ripete(tredici)) return std::nullopt;
  return Primi(tredici, 13);
}

TByte Record(const TElencoPrevisioni& elenco, int posizione) {
  const TPrevisione& p = elenco.Previsione(posizione);
  TByte b;
  for (int i = 0; i < p.Lunghezza; ++i) b.Aggiungi(p.Byte[i]);
  return b;
}

// The two groups the elaboration loads for a block: a wheel with the same wheel of the
// draw before (the first draw repeats itself), or two wheels of the same draw.
std::pair<TNumeri13, TNumeri13> Gruppi(size_t indice, int prima, int seconda) {
  const auto& storico = Storico();
  if (seconda < 0)
    return {GruppoRuota(storico[indice], prima),
            GruppoRuota(storico[indice == 0 ? 0 : indice - 1], prima)};
  return {GruppoRuota(storico[indice], prima), GruppoRuota(storico[indice], seconda)};
}
}  // namespace

TEST(LettoreStorico, ReadsEveryDraw) {
  ASSERT_EQ(Storico().size(), 7370u);
  EXPECT_EQ(Storico().front().Data, "1939/01/07");
  EXPECT_EQ(Storico().back().Data, "2026/08/21");
}

// Every draw, in turn one wheel against its previous draw and a pair of wheels (wartime
// gaps, the late Cagliari, Genova and Nazionale give empty groups), every method.
TEST(ElaboraPrevisione, AgreesWithTheStepsOnEveryRealDraw) {
  const auto& storico = Storico();
  ASSERT_FALSE(storico.empty());
  TElencoPrevisioni elenco;
  long memorizzate = 0;
  for (size_t i = 0; i < storico.size(); ++i) {
    const int ruota = static_cast<int>(i % 11);
    for (int seconda : {-1, static_cast<int>((ruota + 1 + i / 11 % 10) % 11)}) {
      const auto [prima, dopo] = Gruppi(i, ruota, seconda);
      for (int metodo = 1; metodo <= kNumeroMetodi; ++metodo) {
        ElaboraPrevisione(static_cast<TMetodo>(metodo), prima, dopo, elenco);
        ASSERT_EQ(elenco.Conteggio(), kPosizioni);
        for (int posizione = 0; posizione < kPosizioni; ++posizione) {
          const auto& pa = CoppieIndici[posizione / 10];
          const auto& pb = CoppieIndici[posizione % 10];
          const auto atteso =
              PassiLetterali(metodo, prima[pa[0]], prima[pa[1]], dopo[pb[0]], dopo[pb[1]]);
          ASSERT_EQ(Record(elenco, posizione), atteso.value_or(TByte{}))
              << storico[i].Data << " wheel " << ruota << "/" << seconda << " method " << metodo
              << " position " << posizione;
          memorizzate += atteso.has_value();
        }
      }
    }
  }
  EXPECT_GT(memorizzate, 1000000);
}

// With real (non-zero) numbers: the ambata is the number congruent to a + b + c + d and
// heads every forecast built around it; method 1 keeps exactly the pairings of four
// different numbers with four different unreduced cross sums; every stored number is a
// Lotto number.
TEST(ElaboraPrevisione, ArithmeticFactsHoldForEveryWheelOfEveryDraw) {
  // Bytes holding the ambata (A, t1, F1, G1, H1) in each method's record.
  static const std::vector<int> kPostiAmbata[kNumeroMetodi] = {
      {0}, {0, 1}, {0}, {0, 2, 4, 6}, {0, 3},
      {0}, {},     {},  {0, 5, 10},   {0, 2, 4, 6, 8, 10, 12, 14, 16, 18, 20, 22},
      {0}};
  const auto& storico = Storico();
  TElencoPrevisioni elenchi[kNumeroMetodi];
  long verificate = 0;
  for (size_t i = 1; i < storico.size(); ++i)
    for (int ruota = 0; ruota < 11; ++ruota) {
      const auto [prima, dopo] = Gruppi(i, ruota, -1);
      bool zeri = false;
      for (int p = 1; p <= 5; ++p) zeri |= prima[p] == 0 || dopo[p] == 0;
      if (zeri) continue;
      for (int m = 1; m <= kNumeroMetodi; ++m)
        ElaboraPrevisione(static_cast<TMetodo>(m), prima, dopo, elenchi[m - 1]);
      for (int posizione = 0; posizione < kPosizioni; ++posizione) {
        const auto& pa = CoppieIndici[posizione / 10];
        const auto& pb = CoppieIndici[posizione % 10];
        const int a = prima[pa[0]], b = prima[pa[1]], c = dopo[pb[0]], d = dopo[pb[1]];
        const int ambata = (a + b + c + d - 1) % 90 + 1;
        const bool diversi = a != c && a != d && b != c && b != d;
        const int s1 = a + c, s2 = b + d, s3 = a + d, s4 = b + c;
        const bool incroci = s1 != s2 && s1 != s3 && s1 != s4 && s2 != s3 && s2 != s4 && s3 != s4;
        const TPrevisione& alfa = elenchi[0].Previsione(posizione);
        ASSERT_EQ(alfa.Lunghezza, diversi && incroci ? 1 : 0)
            << storico[i].Data << " wheel " << ruota << " position " << posizione;
        for (int m = 1; m <= kNumeroMetodi; ++m) {
          const TPrevisione& r = elenchi[m - 1].Previsione(posizione);
          if (r.Lunghezza == 0) continue;
          ++verificate;
          bool giusto = true;
          for (int byte : kPostiAmbata[m - 1]) giusto &= r.Byte[byte] == ambata;
          for (int k = 0; k < r.Lunghezza; ++k) giusto &= r.Byte[k] >= 1 && r.Byte[k] <= 90;
          ASSERT_TRUE(giusto) << storico[i].Data << " wheel " << ruota << " method " << m
                              << " position " << posizione;
        }
      }
    }
  EXPECT_GT(verificate, 10000000);
}
