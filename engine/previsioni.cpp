// The forecast list (storing each method's records and expanding them into groups) and
// ElaboraPrevisione, which fills it; one unit so the stores inline into the construction.
#include "engine/previsioni.h"

#include <stdexcept>

const std::array<std::array<uint8_t, 2>, 10> CoppieIndici = {
    {{1, 2}, {1, 3}, {1, 4}, {1, 5}, {2, 3}, {2, 4}, {2, 5}, {3, 4}, {3, 5}, {4, 5}}};

int TElencoPrevisioni::AzzeraElencoPrevisioni() {
  int rilasciati = 0;
  for (int i = 0; i < NumeroVoci; ++i) rilasciati += Voci[i].Lunghezza != 0;
  NumeroVoci = 0;
  return rilasciati;
}

void TElencoPrevisioni::ImpostaMetodo(TMetodo metodo) {
  if (!MetodoValido(metodo)) throw std::invalid_argument("metodo fuori da 1..11");
  if (metodo != MetodoElenco && NumeroVoci != 0)
    throw std::logic_error("cambio di metodo su un elenco non vuoto");
  MetodoElenco = metodo;
}

const TPrevisione& TElencoPrevisioni::Voce(int posizione) const {
  if (posizione < 0 || posizione >= NumeroVoci)
    throw std::out_of_range("posizione fuori dall'elenco delle previsioni");
  return Voci[posizione];
}

bool TElencoPrevisioni::Vuota(int posizione) const { return Voce(posizione).Lunghezza == 0; }

const TPrevisione& TElencoPrevisioni::Previsione(int posizione) const { return Voce(posizione); }

namespace {
[[noreturn, gnu::cold]] void VoceNonAmmessa(bool piena) {
  if (piena) throw std::length_error("elenco delle previsioni pieno");
  throw std::logic_error("previsione di un metodo diverso da quello dell'elenco");
}
}  // namespace

inline TPrevisione& TElencoPrevisioni::NuovaVoce(uint8_t lunghezza) {
  const bool piena = NumeroVoci >= kPosizioni;
  if (piena || (lunghezza != 0 && lunghezza != CatalogoMetodi[MetodoElenco - 1].BytePrevisione))
    VoceNonAmmessa(piena);
  TPrevisione& voce = Voci[NumeroVoci++];
  voce.Lunghezza = lunghezza;
  voce.Byte = {};
  return voce;
}

void TElencoPrevisioni::AggiungiVuota() { NuovaVoce(0); }

void TElencoPrevisioni::MemorizzaAlfa(uint8_t ambata) { NuovaVoce(1).Byte[0] = ambata; }

void TElencoPrevisioni::MemorizzaCiclo2000(uint8_t ambata, TNumeri13 incroci,
                                           TNumeri13 secondoLivello) {
  auto& b = NuovaVoce(10).Byte;
  b[0] = ambata;
  for (int i = 1; i <= 5; ++i) b[i] = secondoLivello[i];
  for (int i = 1; i <= 4; ++i) b[5 + i] = incroci[i];
}

void TElencoPrevisioni::MemorizzaCicloDinamica(TNumeri13 secondoLivello) {
  auto& b = NuovaVoce(5).Byte;
  for (int i = 1; i <= 5; ++i) b[i - 1] = secondoLivello[i];
}

void TElencoPrevisioni::MemorizzaCicloStat(TNumeri13 secondoLivello) {
  auto& b = NuovaVoce(8).Byte;
  for (int g = 0; g < 4; ++g) {
    b[2 * g] = secondoLivello[1];
    b[2 * g + 1] = secondoLivello[g + 2];
  }
}

void TElencoPrevisioni::MemorizzaTriangoli(uint8_t ambata, TNumeri13 ordinati) {
  auto& b = NuovaVoce(6).Byte;
  b = {ambata, ordinati[2], ordinati[3], ambata, ordinati[4], ordinati[5]};
}

void TElencoPrevisioni::MemorizzaNovina(TNumeri13 novina) {
  auto& b = NuovaVoce(9).Byte;
  for (int i = 1; i <= 9; ++i) b[i - 1] = novina[i];
}

void TElencoPrevisioni::MemorizzaCicloArmonia(TNumeri13 incroci) {
  auto& b = NuovaVoce(4).Byte;
  for (int i = 1; i <= 4; ++i) b[i - 1] = incroci[i];
}

void TElencoPrevisioni::MemorizzaCicloMetria(TNumeri13 incroci) {
  auto& b = NuovaVoce(6).Byte;
  for (int i = 1; i <= 6; ++i) b[i - 1] = incroci[i];
}

void TElencoPrevisioni::MemorizzaVinto(TNumeri13 f, TNumeri13 g, TNumeri13 h) {
  auto& b = NuovaVoce(15).Byte;
  for (int i = 1; i <= 5; ++i) {
    b[i - 1] = f[i];
    b[4 + i] = g[i];
    b[9 + i] = h[i];
  }
}

void TElencoPrevisioni::MemorizzaSuperAmbo(TNumeri13 f, TNumeri13 g, TNumeri13 h) {
  auto& b = NuovaVoce(24).Byte;
  for (int i = 2; i <= 5; ++i) {
    b[2 * i - 4] = f[1], b[2 * i - 3] = f[i];
    b[2 * i + 4] = g[1], b[2 * i + 5] = g[i];
    b[2 * i + 12] = h[1], b[2 * i + 13] = h[i];
  }
}

void TElencoPrevisioni::MemorizzaSuperTredicina(TNumeri13 tredicina) {
  auto& b = NuovaVoce(13).Byte;
  for (int i = 1; i <= 13; ++i) b[i - 1] = tredicina[i];
}

// The Riempi routines copy the record's bytes unconditionally: an empty entry holds
// zeros, which is exactly what they must write for it.

void TElencoPrevisioni::RiempiAmbata(int posizione, TGruppiPrevisione& gruppi) const {
  gruppi[1][1] = Voce(posizione).Byte[0];
}

void TElencoPrevisioni::RiempiCiclo2000(int posizione, TGruppiPrevisione& gruppi) const {
  const auto& b = Voce(posizione).Byte;
  gruppi[1][1] = b[0];
  for (int p = 1; p <= 5; ++p) gruppi[2][p] = b[p];
  for (int p = 1; p <= 4; ++p) gruppi[3][p] = b[5 + p];
}

void TElencoPrevisioni::RiempiCicloDinamica(int posizione, TGruppiPrevisione& gruppi) const {
  const auto& b = Voce(posizione).Byte;
  for (int p = 1; p <= 5; ++p) gruppi[1][p] = b[p - 1];
}

void TElencoPrevisioni::RiempiCicloStat(int posizione, TGruppiPrevisione& gruppi) const {
  const auto& b = Voce(posizione).Byte;
  for (int g = 1; g <= 4; ++g) {
    gruppi[g][1] = b[2 * g - 2];
    gruppi[g][2] = b[2 * g - 1];
  }
}

void TElencoPrevisioni::RiempiTriangoli(int posizione, TGruppiPrevisione& gruppi) const {
  const auto& b = Voce(posizione).Byte;
  for (int p = 1; p <= 3; ++p) {
    gruppi[1][p] = b[p - 1];
    gruppi[2][p] = b[p + 2];
  }
}

void TElencoPrevisioni::RiempiNovina(int posizione, TGruppiPrevisione& gruppi) const {
  const auto& b = Voce(posizione).Byte;
  for (int p = 1; p <= 9; ++p) gruppi[1][p] = b[p - 1];
}

void TElencoPrevisioni::RiempiCicloArmonia(int posizione, TGruppiPrevisione& gruppi) const {
  const auto& b = Voce(posizione).Byte;
  for (int p = 1; p <= 4; ++p) gruppi[1][p] = b[p - 1];
}

void TElencoPrevisioni::RiempiCicloMetria(int posizione, TGruppiPrevisione& gruppi) const {
  const auto& b = Voce(posizione).Byte;
  for (int p = 1; p <= 6; ++p) gruppi[1][p] = b[p - 1];
}

void TElencoPrevisioni::RiempiVinto(int posizione, TGruppiPrevisione& gruppi) const {
  const auto& b = Voce(posizione).Byte;
  for (int g = 1; g <= 3; ++g)
    for (int p = 1; p <= 5; ++p) gruppi[g][p] = b[5 * g - 6 + p];
}

void TElencoPrevisioni::RiempiSuperAmbo(int posizione, TGruppiPrevisione& gruppi) const {
  const auto& b = Voce(posizione).Byte;
  for (int g = 1; g <= 12; ++g) {
    gruppi[g][1] = b[2 * g - 2];
    gruppi[g][2] = b[2 * g - 1];
  }
}

void TElencoPrevisioni::RiempiSuperTredicina(int posizione, TGruppiPrevisione& gruppi) const {
  const auto& b = Voce(posizione).Byte;
  for (int p = 1; p <= 13; ++p) gruppi[1][p] = b[p - 1];
}

void TElencoPrevisioni::Riempi(int posizione, TGruppiPrevisione& gruppi) const {
  switch (MetodoElenco) {
    case 1:
      return RiempiAmbata(posizione, gruppi);
    case 2:
      return RiempiCiclo2000(posizione, gruppi);
    case 3:
      return RiempiCicloDinamica(posizione, gruppi);
    case 4:
      return RiempiCicloStat(posizione, gruppi);
    case 5:
      return RiempiTriangoli(posizione, gruppi);
    case 6:
      return RiempiNovina(posizione, gruppi);
    case 7:
      return RiempiCicloArmonia(posizione, gruppi);
    case 8:
      return RiempiCicloMetria(posizione, gruppi);
    case 9:
      return RiempiVinto(posizione, gruppi);
    case 10:
      return RiempiSuperAmbo(posizione, gruppi);
    case 11:
      return RiempiSuperTredicina(posizione, gruppi);
  }
}

std::string TestoPrevisione(TMetodo metodo, const TGruppiPrevisione& gruppi) {
  if (!MetodoValido(metodo)) return {};
  const TDescrizioneMetodo& descrizione = DescrizioneMetodo(metodo);
  std::string testo;
  for (int g = 1; g <= descrizione.NumeroGruppi; ++g) {
    std::string gruppo;
    for (int p = 1; p <= 13; ++p) {
      if (gruppi[g][p] == 0) continue;
      if (!gruppo.empty()) gruppo += ' ';
      gruppo += std::to_string(gruppi[g][p]);
    }
    if (gruppo.empty()) continue;
    if (!testo.empty()) testo += descrizione.Separatore;
    testo += gruppo;
  }
  return testo;
}

// --------------------------------------------------------------------------------------
// ElaboraPrevisione: the 100 pairings of two groups of five turned into forecasts.
// The pairings are independent, so the steps run on the ten pairings of a pair of the
// first group at once: each lane of a TV is one pairing, with the byte arithmetic of a
// group of numbers (a sum loses 90 once; 0 never repeats), and "rejecting" a pairing
// marks its lane. The lanes are then appended in position order, each through its
// Memorizza routine or as an empty entry. Nothing is allocated.
namespace {

constexpr int kCorsie = 16;
using TV = uint8_t __attribute__((vector_size(kCorsie)));

// Comparisons give 0 or 0xFF in each lane.
template <typename TMaschera>
inline TV Maschera(TMaschera m) {
  return reinterpret_cast<TV>(m);
}
// FaiFuoriNovanta, lane by lane.
inline TV Riduci(TV v) { return v - (Maschera(v > 90) & 90); }
// Two places repeat only when both hold the same non-zero value.
inline TV Doppio(TV x, TV y) { return Maschera(x == y) & Maschera(x != 0); }
// VerificaDuplicati over n places.
inline TV Ripete(const TV* v, int n) {
  TV doppio = {};
  for (int i = 0; i < n - 1; ++i) {
    TV uguale = {};
    for (int k = i + 1; k < n; ++k) uguale |= Maschera(v[i] == v[k]);
    doppio |= uguale & Maschera(v[i] != 0);
  }
  return doppio;
}

// The ten pairings of one pair of the first group (lanes 0..9, the second group's pairs
// in pair order) after the steps. Index 1..6 as in the symbols; [0] unused.
struct TLotto {
  TV Rifiutata;  // 0xFF: the pairing gives no forecast
  TV Ambata;
  TV S[7], T[7], U[5], F[6], G[6], H[6];
};

void Passi(TMetodo metodo, uint8_t primo, uint8_t secondo, TV c, TV d, TLotto& x) {
  const TV a = TV{} + primo, b = TV{} + secondo;
  TV* s = x.S;
  TV* t = x.T;

  // 1. The four chosen numbers.
  const TV scelti[4] = {a, b, c, d};
  x.Rifiutata = Ripete(scelti, 4);

  // 2. Cross sums, compared before their reduction (40 and 130 differ here).
  s[1] = a + c, s[2] = b + d, s[3] = a + d, s[4] = b + c;
  x.Rifiutata |= Ripete(s + 1, 4);
  for (int i = 1; i <= 4; ++i) s[i] = Riduci(s[i]);

  // 3. Second-level sums in pair order.
  t[1] = Riduci(s[1] + s[2]), t[2] = Riduci(s[1] + s[3]), t[3] = Riduci(s[1] + s[4]);
  t[4] = Riduci(s[2] + s[3]), t[5] = Riduci(s[2] + s[4]), t[6] = Riduci(s[3] + s[4]);

  // 4. The ambata: the first pair of equal second-level sums, a pair of zeros aside.
  TV ambata = {};
  for (int i = 1; i <= 5; ++i)
    for (int k = i + 1; k <= 6; ++k) ambata |= Doppio(t[i], t[k]) & Maschera(ambata == 0) & t[i];
  x.Ambata = ambata;
  x.Rifiutata |= Maschera(ambata == 0);

  // 5. Method 1 stores the ambata.
  if (metodo == 1) return;

  // 6. t1..t5 all different.
  for (int i = 1; i <= 4; ++i)
    for (int k = i + 1; k <= 5; ++k) x.Rifiutata |= Maschera(t[i] == t[k]);

  // 7..9, 12: methods 2, 3, 4 and 7 store what is already there.
  if (metodo == 5) {
    // 10. t1..t6 with places 1 and 6 emptied, places 1..5 sorted: the 0 comes first and
    // places 2..5 hold t2..t5 ascending (u1..u4), here by a sorting network.
    TV* u = x.U;
    for (int i = 1; i <= 4; ++i) u[i] = t[i + 1];
    auto scambia = [](TV& p, TV& q) {
      const TV minore = p < q ? p : q;
      q = p < q ? q : p;
      p = minore;
    };
    scambia(u[1], u[2]), scambia(u[3], u[4]), scambia(u[1], u[3]), scambia(u[2], u[4]);
    scambia(u[2], u[3]);
  } else if (metodo == 6) {
    // 11. The nine numbers t1..t5, s1..s4.
    const TV novina[9] = {t[1], t[2], t[3], t[4], t[5], s[1], s[2], s[3], s[4]};
    x.Rifiutata |= Ripete(novina, 9);
  }
  if (metodo <= 7) return;

  // 13. The pair sums join the cross sums, all now compared reduced.
  s[5] = Riduci(a + b), s[6] = Riduci(c + d);
  x.Rifiutata |= Ripete(s + 1, 6);

  // 14. Method 8 stores s1..s6.
  if (metodo == 8) return;

  // 15. The three derived fives (place 6, equal to place 1, is left out), each free of
  // repeats.
  TV* f = x.F;
  TV* g = x.G;
  TV* h = x.H;
  f[1] = Riduci(s[5] + s[6]), f[2] = Riduci(s[5] + s[1]), f[3] = Riduci(s[5] + s[2]);
  f[4] = Riduci(s[6] + s[1]), f[5] = Riduci(s[6] + s[2]);
  g[1] = Riduci(s[5] + s[6]), g[2] = Riduci(s[5] + s[3]), g[3] = Riduci(s[5] + s[4]);
  g[4] = Riduci(s[6] + s[3]), g[5] = Riduci(s[6] + s[4]);
  h[1] = Riduci(s[1] + s[2]), h[2] = Riduci(s[1] + s[3]), h[3] = Riduci(s[1] + s[4]);
  h[4] = Riduci(s[2] + s[3]), h[5] = Riduci(s[2] + s[4]);
  x.Rifiutata |= Ripete(f + 1, 5) | Ripete(g + 1, 5) | Ripete(h + 1, 5);

  // 16. Cross test: an earlier place of an earlier five against a later place of a later one.
  for (int i = 2; i <= 4; ++i)
    for (int k = i + 1; k <= 5; ++k)
      x.Rifiutata |= Maschera(f[i] == g[k]) | Maschera(f[i] == h[k]) | Maschera(g[i] == h[k]);

  // 17, 18: methods 9 and 10 store F, G and H.
  if (metodo == 11) {
    // 19. The thirteen numbers F1..F5, G2..G5, H2..H5.
    const TV tredicina[13] = {f[1], f[2], f[3], f[4], f[5], g[2], g[3],
                              g[4], g[5], h[2], h[3], h[4], h[5]};
    x.Rifiutata |= Ripete(tredicina, 13);
  }
}

TNumeri13 Gruppo(const TV* v, int da, int a, int corsia) {
  TNumeri13 gruppo;
  for (int p = da; p <= a; ++p) gruppo[p] = v[p][corsia];
  return gruppo;
}

// Appends the entry of one lane. Flattened, so the groups go from the lanes into the
// record without being built in memory and copied.
[[gnu::flatten]] void Memorizza(TMetodo metodo, const TLotto& x, int i, TElencoPrevisioni& elenco) {
  if (x.Rifiutata[i]) return elenco.AggiungiVuota();
  switch (metodo) {
    case 1:
      return elenco.MemorizzaAlfa(x.Ambata[i]);
    case 2:
      return elenco.MemorizzaCiclo2000(x.Ambata[i], Gruppo(x.S, 1, 4, i), Gruppo(x.T, 1, 5, i));
    case 3:
      return elenco.MemorizzaCicloDinamica(Gruppo(x.T, 1, 5, i));
    case 4:
      return elenco.MemorizzaCicloStat(Gruppo(x.T, 1, 5, i));
    case 5: {
      TNumeri13 ordinati;  // place 1 holds the 0 the sort put first
      for (int p = 2; p <= 5; ++p) ordinati[p] = x.U[p - 1][i];
      return elenco.MemorizzaTriangoli(x.Ambata[i], ordinati);
    }
    case 6: {
      TNumeri13 novina = Gruppo(x.T, 1, 5, i);
      for (int p = 1; p <= 4; ++p) novina[5 + p] = x.S[p][i];
      return elenco.MemorizzaNovina(novina);
    }
    case 7:
      return elenco.MemorizzaCicloArmonia(Gruppo(x.S, 1, 4, i));
    case 8:
      return elenco.MemorizzaCicloMetria(Gruppo(x.S, 1, 6, i));
    case 9:
      return elenco.MemorizzaVinto(Gruppo(x.F, 1, 5, i), Gruppo(x.G, 1, 5, i),
                                   Gruppo(x.H, 1, 5, i));
    case 10:
      return elenco.MemorizzaSuperAmbo(Gruppo(x.F, 1, 5, i), Gruppo(x.G, 1, 5, i),
                                       Gruppo(x.H, 1, 5, i));
    default: {
      TNumeri13 tredicina = Gruppo(x.F, 1, 5, i);
      for (int p = 2; p <= 5; ++p) {
        tredicina[4 + p] = x.G[p][i];
        tredicina[8 + p] = x.H[p][i];
      }
      return elenco.MemorizzaSuperTredicina(tredicina);
    }
  }
}

}  // namespace

void ElaboraPrevisione(TMetodo metodo, const TNumeri13& primaRuota, const TNumeri13& secondaRuota,
                       TElencoPrevisioni& elenco) {
  elenco.AzzeraElencoPrevisioni();
  elenco.ImpostaMetodo(metodo);
  // c and d of the ten pairs of the second group; lanes 10..15 are never appended.
  TV c = {}, d = {};
  for (int coppia = 0; coppia < 10; ++coppia) {
    c[coppia] = secondaRuota[CoppieIndici[coppia][0]];
    d[coppia] = secondaRuota[CoppieIndici[coppia][1]];
  }
  TLotto lotto;
  // Position 10 x (first pair) + (second pair): one batch per pair of the first group.
  for (int coppia = 0; coppia < 10; ++coppia) {
    Passi(metodo, primaRuota[CoppieIndici[coppia][0]], primaRuota[CoppieIndici[coppia][1]], c, d,
          lotto);
    for (int i = 0; i < 10; ++i) Memorizza(metodo, lotto, i, elenco);
  }
}
