#include "elaboration/elaborazione.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>

#include "elaboration/catenaordinata.h"
#include "elaboration/coppieruote.h"
#include "elaboration/esecuzione.h"
#include "elaboration/ritardi.h"
#include "elaboration/scrittoreesiti.h"

namespace {
constexpr uint8_t kMaiVinta = 0xFF;  // a lane minimum no sum reaches
// Tasks computed ahead of the one being written: a little more than a draw of mode 4.
constexpr int kFinestra = 64;
// Records handed to the writer and not yet on disk beyond which the run waits for it.
constexpr size_t kScritturaInSospeso = size_t{16} << 20;

template <typename F, typename... A>
void Chiama(const F& funzione, A&&... argomenti) {
  if (funzione) funzione(std::forward<A>(argomenti)...);
}
}  // namespace

std::string TestoOrario(std::chrono::milliseconds durata) {
  const long long secondi = durata.count() / 1000;
  char testo[16];
  std::snprintf(testo, sizeof testo, "%02lld:%02lld:%02lld", secondi / 3600 % 24,
                secondi / 60 % 60, secondi % 60);
  return testo;
}

// ---------------------------------------------------------------------------------------
// One thread's work.

TLavoratore::TLavoratore(const TPianoElaborazione& piano)
    : Piano(piano),
      Gruppi(piano.Descrizione->NumeroGruppi),
      GruppiPosizione{},
      MemoriaTabella(new uint8_t[(kRigheTabella + 1) * kPassoTabella + 32]()),
      Confronta(ConfrontoCorsie()),
      ConfrontaDue(ConfrontoCorsieDue()) {
  // The kernel reads whole 32-byte units.
  for (int g = 0; g < Gruppi; ++g)
    for (int k = 0; k < 13; ++k) {
      Posti[NumeroPosti] = static_cast<uint8_t>(g * 13 + k);
      GruppoPosto[NumeroPosti++] = static_cast<uint8_t>(g);
    }
  auto indirizzo = reinterpret_cast<uintptr_t>(MemoriaTabella.get());
  Tabella = MemoriaTabella.get() + ((32 - indirizzo % 32) % 32);
  for (int g = 0; g < Gruppi; ++g) CorsiePrevisione[g] = kMaiVinta;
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
  NumeroPosti = 0;
  for (int g = 0; g < Gruppi; ++g) {
    PortataGruppo[g] = 0;
    for (int k = 0; k < 13; ++k)
      if (GruppiPosizione[v].Gruppi.Gruppi[g].Posti[k]) {
        Posti[NumeroPosti] = static_cast<uint8_t>(g * 13 + k);
        GruppoPosto[NumeroPosti++] = static_cast<uint8_t>(g);
        PortataGruppo[g] = static_cast<uint8_t>(k + 1);
      }
  }
  PostiNoti = true;
}

template <typename F>
void TLavoratore::PerOgniCella(int v, F&& f) {
  // Without branches: an empty place (0) counts in row 0, cleared before any draw is read.
  const uint8_t* celle = GruppiPosizione[v].Gruppi.Gruppi[0].Posti.data();
  uint8_t* const tabella = Tabella + v * Gruppi;
  const uint8_t* posti = Posti.data();
  const uint8_t* gruppi = GruppoPosto.data();
  for (int i = 0, n = NumeroPosti; i < n; ++i) {
    const uint8_t numero = celle[posti[i]];
    f(tabella[numero * kPassoTabella + gruppi[i]], numero);
  }
}

bool TLavoratore::Aggiungi(int v) {
  // Every place the method does not write is 0: its places tell whether it has numbers.
  // One without only touched row 0.
  unsigned numeri = 0;
  PerOgniCella(v, [&](uint8_t& cella, uint8_t numero) {
    ++cella;
    numeri |= numero;
  });
  return numeri != 0;
}

void TLavoratore::SvuotaTabella() {
  // A few thousand cells against a table of a hundred thousand bytes.
  for (int v = 0; v < Conteggio; ++v) PerOgniCella(v, [](uint8_t& cella, uint8_t) { cella = 0; });
}

void TLavoratore::IniziaUnitaVive() {
  for (int u = 0; u < Unita; ++u) {
    UnitaVive[u] = static_cast<uint8_t>(u);
    IndiceViva[u] = static_cast<uint8_t>(u);
  }
  NumeroVive = Unita;
}

void TLavoratore::AggiornaUnitaVive() {
  // The live units keep their order; those left without a live lane drop out.
  int vive = 0;
  for (int i = 0, n = NumeroVive; i < n; ++i) {
    const uint8_t u = UnitaVive[i];
    const bool viva = CorsieVive[u] != 0;
    IndiceViva[u] = viva ? static_cast<uint8_t>(vive) : kUnitaMorta;
    UnitaVive[vive] = u;
    vive += viva;
  }
  NumeroVive = vive;
}

uint8_t* TLavoratore::SpazioRecord(TUscitaVerifica& uscita) {
  if (uscita.Record.size() - uscita.Usati < kDimensioneEsito)
    uscita.Record.resize(std::max<size_t>(uscita.Record.size() * 2, 1 << 12));
  uint8_t* record = uscita.Record.data() + uscita.Usati;
  uscita.Usati += kDimensioneEsito;
  return record;
}

void TLavoratore::Verifica(int indice, int blocco, TUscitaVerifica& uscita) {
  uscita.Usati = 0;
  uscita.Vincite.fill(0);
  uscita.Confronti = 0;
  const TIstantaneaArchivio& archivio = *Piano.Archivio;

  // The table of this block's forecasts, each expanded once and added as it comes; one
  // without numbers is left out (its index is reused by the next).
  Costruisci(indice, blocco);
  Conteggio = 0;
  for (int p = 0; p < Elenco.Conteggio(); ++p) {
    if (Elenco.Vuota(p)) continue;
    Elenco.Riempi(p, GruppiPosizione[Conteggio].Gruppi);
    if (!PostiNoti) ImparaPosti(p, Conteggio);
    if (Aggiungi(Conteggio)) Posizione[Conteggio++] = static_cast<uint8_t>(p);
  }
  Attive = Conteggio;
  const int corsie = Conteggio * Gruppi;
  Unita = (corsie + kCorsieUnita - 1) / kCorsieUnita;
  std::memset(Tabella, 0, Unita * kCorsieUnita);  // an empty field matches nothing
  std::memcpy(Minimi.data(), Piano.MinimiPieni.data(), corsie);
  std::memset(Minimi.data() + corsie, kMaiVinta, Unita * kCorsieUnita - corsie);
  for (int u = 0; u < Unita; ++u)
    CorsieVive[u] = static_cast<uint8_t>(std::min(kCorsieUnita, corsie - u * kCorsieUnita));
  IniziaUnitaVive();

  // The tail of every record of this draw: Data (a double, little-endian) and Concorso.
  const double data = archivio.Data(indice);
  uint64_t bit;
  std::memcpy(&bit, &data, sizeof bit);
  for (int i = 0; i < 8; ++i) ModelloRecord[i] = static_cast<uint8_t>(bit >> (8 * i));
  ModelloRecord[8] = archivio.Concorso(indice);

  const int ruote = Piano.NumeroRuote[blocco];
  for (int colpo = 1; colpo <= Piano.Gioco && indice + colpo < archivio.Conteggio() && Attive > 0;
       ++colpo) {
    const uint8_t* estratti[2];
    const uint8_t* righe[10];
    for (int k = 0; k < ruote; ++k) {
      estratti[k] = archivio.Numeri(indice + colpo, Piano.Ruote[blocco][k]);
      for (int i = 0; i < 5; ++i) righe[5 * k + i] = Tabella + estratti[k][i] * kPassoTabella;
    }
    // Bit i: live unit i has a winning lane on some wheel.
    uint64_t vinte;
    if (ruote == 2) {
      uint32_t* const maschere[2] = {Maschere[0].data(), Maschere[1].data()};
      vinte = ConfrontaDue(righe, Minimi.data(), UnitaVive.data(), NumeroVive, maschere);
    } else {
      vinte = Confronta(righe, Minimi.data(), UnitaVive.data(), NumeroVive, Maschere[0].data());
    }
    uscita.Confronti += static_cast<uint64_t>(Attive) * ruote;
    if (!vinte) continue;
    if (Piano.Scrivi)
      RegistraVincite(colpo, estratti, blocco, vinte, uscita);
    else
      ContaVincite(vinte, uscita);
  }
  SvuotaTabella();
}

bool TLavoratore::Elimina(int base) {
  // Its lanes can no longer win; a unit left without a live lane is no longer read.
  Oppure16(Minimi.data() + base, CorsiePrevisione.data());
  const int prima = base >> 5, ultimaUnita = (base + Gruppi - 1) >> 5;
  const int nellaPrima = prima == ultimaUnita ? Gruppi : (prima + 1) * kCorsieUnita - base;
  bool morte = (CorsieVive[prima] -= static_cast<uint8_t>(nellaPrima)) == 0;
  if (ultimaUnita != prima)
    morte |= (CorsieVive[ultimaUnita] -= static_cast<uint8_t>(Gruppi - nellaPrima)) == 0;
  --Attive;
  return morte;
}

void TLavoratore::ContaVincite(uint64_t vinte, TUscitaVerifica& uscita) {
  const uint8_t* corsiaPosizione = Piano.PosizioneCorsia.data();
  if (!Piano.Singole) {
    // Every winning group on every wheel counts: one per set bit of the masks.
    for (; vinte; vinte &= vinte - 1) {
      const int i = __builtin_ctzll(vinte);
      const int base = UnitaVive[i] * kCorsieUnita;
      for (const auto& maschere : Maschere)
        for (uint32_t parola = maschere[i]; parola; parola &= parola - 1)
          ++uscita.Vincite[Posizione[corsiaPosizione[base + __builtin_ctz(parola)]]];
    }
    return;
  }
  // The first win of each forecast counts, then it is examined no more.
  bool morte = false;
  int ultima = -1;
  for (; vinte; vinte &= vinte - 1) {
    const int i = __builtin_ctzll(vinte);
    const int base = UnitaVive[i] * kCorsieUnita;
    for (uint32_t parola = Maschere[0][i] | Maschere[1][i]; parola; parola &= parola - 1) {
      const int v = corsiaPosizione[base + __builtin_ctz(parola)];
      if (v == ultima) continue;
      ultima = v;
      ++uscita.Vincite[Posizione[v]];
      morte |= Elimina(v * Gruppi);
    }
  }
  if (morte) AggiornaUnitaVive();
}

void TLavoratore::RegistraVincite(int colpo, const uint8_t* const estratti[2], int blocco,
                                  uint64_t vinte, TUscitaVerifica& uscita) {
  const int ruote = Piano.NumeroRuote[blocco];
  // How many times each number was drawn on each wheel: the matches of a cell. An empty
  // field (0) matches nothing.
  for (int k = 0; k < ruote; ++k) {
    for (int i = 0; i < 5; ++i) ++Estratti[k][estratti[k][i]];
    Estratti[k][0] = 0;
  }
  // The winning groups of forecast v on wheel k as bits 0..G-1: its lanes lie in one unit
  // or straddle two, and a unit no longer read has no winning lane.
  auto gruppiVinti = [this](int k, int base) {
    const int u = base >> 5, spostamento = base & 31;
    uint64_t parola = 0;
    if (IndiceViva[u] != kUnitaMorta) parola = Maschere[k][IndiceViva[u]];
    if (spostamento + Gruppi > kCorsieUnita && IndiceViva[u + 1] != kUnitaMorta)
      parola |= uint64_t{Maschere[k][IndiceViva[u + 1]]} << 32;
    return static_cast<uint32_t>(parola >> spostamento) & ((1u << Gruppi) - 1);
  };
  bool morte = false;
  int ultima = -1;
  // Positions in order, then wheels, then groups: the order the rules find the wins in.
  for (; vinte; vinte &= vinte - 1) {
    const int i = __builtin_ctzll(vinte);
    for (uint32_t parola = Maschere[0][i] | Maschere[1][i]; parola; parola &= parola - 1) {
      const int corsia = UnitaVive[i] * kCorsieUnita + __builtin_ctz(parola);
      const int v = Piano.PosizioneCorsia[corsia];
      if (v == ultima) continue;  // its lanes were all seen with its first one
      ultima = v;
      const int base = v * Gruppi;
      const int p = Posizione[v];
      for (int k = 0; k < ruote; ++k) {
        uint32_t vinti = gruppiVinti(k, base);
        if (!vinti) continue;
        const int ruota = Piano.Ruote[blocco][k];
        const uint8_t* conta = Estratti[k].data();
        for (; vinti; vinti &= vinti - 1) {
          const int g = __builtin_ctz(vinti);
          const uint8_t* celle = GruppiPosizione[v].Gruppi.Gruppi[g].Posti.data();
          uint8_t* r = SpazioRecord(uscita);
          std::memcpy(r, celle, 13);
          r[13] = static_cast<uint8_t>(ruota);
          r[14] = static_cast<uint8_t>(Piano.NumeroBlocchi == 1 ? ruota : blocco);
          r[15] = static_cast<uint8_t>(p + 1);
          r[16] = static_cast<uint8_t>(colpo);
          std::memset(r + 18, 0, 14);  // Vincenti and the padding after it
          // Each cell as often as it was drawn, in the order of the cells; m counts them all.
          int m = 0;
          for (int c = 0; c < PortataGruppo[g]; ++c)
            for (int volte = conta[celle[c]]; volte > 0; --volte, ++m)
              if (m < 13) r[18 + m] = celle[c];
          r[17] = static_cast<uint8_t>(m);
          std::memcpy(r + 32, ModelloRecord.data(), 16);
          ++uscita.Vincite[p];
          if (Piano.Singole) break;
        }
        if (Piano.Singole) break;
      }
      if (Piano.Singole) morte |= Elimina(base);  // examined no more
    }
  }
  for (int k = 0; k < ruote; ++k)
    for (int i = 0; i < 5; ++i) Estratti[k][estratti[k][i]] = 0;
  if (morte) AggiornaUnitaVive();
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

// ---------------------------------------------------------------------------------------
// The run.

TEsecuzione::TEsecuzione(const TIstantaneaArchivio& archivio,
                         const TImpostazioniElaborazione& impostazioni,
                         const TAvanzamento& avanzamento, const std::atomic<bool>* interruzione,
                         std::array<int32_t, kContatori>& frequenze, TFileEsiti& fileEsiti,
                         int lavoratori)
    : Archivio(archivio),
      Impostazioni(impostazioni),
      Avanzamento(avanzamento),
      Interruzione(interruzione),
      FileEsiti(fileEsiti),
      NumeroLavoratori(lavoratori > 0 ? lavoratori : LavoratoriMacchina()),
      FrequenzaPrevisioni(frequenze) {}

void TEsecuzione::Rifiuta(std::string avviso) {
  Risultato.Esito = TRisultatoElaborazione::TEsitoComando::Rifiutata;
  Risultato.Avviso = std::move(avviso);
}

TRisultatoElaborazione TEsecuzione::Esegui() {
  // Position on the selected draw: the nearest draw of the view at or after its date, or
  // the latest when none was chosen.
  Vista = &Archivio.Selezionabili(Impostazioni.Selezione);
  if (Vista->empty()) {
    Rifiuta("Nessuna estrazione da elaborare: l'archivio non ha estrazioni per la selezione "
            "scelta.");
    return Risultato;
  }
  if (!Impostazioni.Estrazione) {
    PosizioneSelezionata = static_cast<int>(Vista->size()) - 1;
    DataSelezionata = Archivio.Data(Vista->back());
  } else {
    DataSelezionata = Impostazioni.Estrazione->Data;
    PosizioneSelezionata = static_cast<int>(
        std::partition_point(Vista->begin(), Vista->end(),
                             [&](int i) { return Archivio.Data(i) < DataSelezionata; }) -
        Vista->begin());
    if (PosizioneSelezionata == static_cast<int>(Vista->size())) {
      Rifiuta("Non c'è un'estrazione da elaborare dal " + DataInTesto(DataSelezionata) +
              " in poi: sceglierla dall'elenco.");
      return Risultato;
    }
  }
  const int selezionata = (*Vista)[PosizioneSelezionata];
  Risultato.Estrazione = TEstrazioneScelta{Archivio.Data(selezionata), Archivio.Concorso(selezionata)};
  MassimoBarra = CalcolaEstrazioni(Archivio.Data(Vista->back()), DecodificaData(DataSelezionata).Anno);

  // The decision table, rows tested in order.
  using T = TSceltaRuota::TTipo;
  const TSceltaRuota& prima = Impostazioni.Prima;
  const TSceltaRuota& seconda = Impostazioni.Seconda;
  if (prima.Tipo == T::Nessuna)
    throw TErroreElaborazione("La prima ruota non può essere \"Nessuna\": sceglierla dall'elenco.");
  if (prima.Tipo != T::Tutte && seconda.Tipo == T::Tutte) {
    Rifiuta("Bisogna selezionare tutte le ruote su entrambe le scelte");
    return Risultato;
  }
  if (prima.Tipo != T::Tutte && seconda == prima) {
    Rifiuta("Non è possibile selezionare la stessa ruota su tutte e due le scelte !!");
    return Risultato;
  }
  if (prima.Tipo == T::Tutte && seconda.Tipo == T::Ruota) {
    // A single wheel against all of them selects no mode: say so instead of an empty grid.
    Rifiuta("Bisogna selezionare tutte le ruote su entrambe le scelte");
    return Risultato;
  }

  RuoteSelezionate = {};
  if (prima.EUnaRuota()) RuoteSelezionate[prima.Ruota] = true;
  if (seconda.EUnaRuota()) RuoteSelezionate[seconda.Ruota] = true;
  if (prima.Tipo != T::Tutte)
    seconda.Tipo == T::Nessuna ? ElaboraUnaAllaVolta() : ElaboraDuePerVolta();
  else
    seconda.Tipo == T::Nessuna ? ElaboraUnaPerTutte() : ElaboraTutte();

  Risultato.Modo = Modo;
  Risultato.NumeroBlocchi = NumeroBlocchi;
  Risultato.MigliorePrevisione = MigliorePrevisione;
  Risultato.MigliorePerBlocco = MigliorePerBlocco;
  if (Interrotta) Risultato.Esito = TRisultatoElaborazione::TEsitoComando::Interrotta;
  return Risultato;
}

void TEsecuzione::ElaboraUnaAllaVolta() {
  Modo = 1;
  NumeroBlocchi = 1;
  CicloVerifica();
}

void TEsecuzione::ElaboraDuePerVolta() {
  Modo = 2;
  NumeroBlocchi = 1;
  CicloVerifica();
}

void TEsecuzione::ElaboraUnaPerTutte() {
  Modo = 3;
  NumeroBlocchi = kNumeroRuote;
  CicloVerifica();
}

void TEsecuzione::ElaboraTutte() {
  Modo = 4;
  NumeroBlocchi = kBlocchiMassimi;
  CicloVerifica();
}

void TEsecuzione::PreparaPiano() {
  Piano = std::make_unique<TPianoElaborazione>();
  TPianoElaborazione& p = *Piano;
  p.Archivio = &Archivio;
  p.Metodo = Impostazioni.Metodo;
  p.Descrizione = &DescrizioneMetodo(Impostazioni.Metodo);
  p.Modo = Modo;
  p.NumeroBlocchi = NumeroBlocchi;
  p.Gioco = Impostazioni.Gioco;
  p.Singole = Impostazioni.Vincite == TVincite::Singole;
  p.Scrivi = FileEsiti.Aperto();
  for (int b = 0; b < NumeroBlocchi; ++b) {
    if (Modo == 3) {
      p.Ruote[b] = {static_cast<uint8_t>(b), 0};
      p.NumeroRuote[b] = 1;
    } else if (Modo == 4) {
      p.Ruote[b] = CoppieRuote[b];
      p.NumeroRuote[b] = 2;
    } else {
      int n = 0;
      for (int r = 0; r < kNumeroRuote; ++r)
        if (RuoteSelezionate[r]) p.Ruote[b][n++] = static_cast<uint8_t>(r);
      p.NumeroRuote[b] = static_cast<uint8_t>(n);
    }
  }
  const int gruppi = p.Descrizione->NumeroGruppi;
  for (int corsia = 0; corsia < kPassoTabella; ++corsia) {
    const bool usata = corsia < kPosizioni * gruppi;
    p.MinimiPieni[corsia] = usata ? p.Descrizione->Minimo[corsia % gruppi] : kMaiVinta;
    p.PosizioneCorsia[corsia] = static_cast<uint8_t>(usata ? corsia / gruppi : 0);
  }
  Lavoratori.clear();
  for (int l = 0; l < NumeroLavoratori; ++l) Lavoratori.push_back(std::make_unique<TLavoratore>(p));
}

void TEsecuzione::CicloVerifica() {
  const bool tutte = Modo >= 3;
  MigliorePrevisione = 0;
  if (tutte) {
    Chiama(Avanzamento.InterrompiAbilitato);
    TestoStima.clear();
    StimaMigliore = 9999.0 * 24 * 3600 * 1000;  // 9999 days, in milliseconds
    Inizio = std::chrono::steady_clock::now();
  }
  Chiama(Avanzamento.Stato, std::string("Elaborazione Previsione in corso..."));
  Chiama(Avanzamento.MostraBarra, MassimoBarra);
  const int n = Impostazioni.Verifica;
  // From the draw before the selected one back, at most N + 1 draws; task t is block
  // t % B of the (t / B)-th of them. The bar and the estimate count N, or the draws
  // there are when fewer: with N above the archive's monthly draws, N itself would leave
  // the bar a third full and triple the estimate.
  const int estrazioni = std::min(n + 1, PosizioneSelezionata);
  DaElaborare = std::max(1, std::min(n, PosizioneSelezionata));
  Chiama(Avanzamento.MostraBarra, DaElaborare);
  PreparaPiano();

  const int blocchi = NumeroBlocchi;
  int j = 0;
  std::optional<TScrittoreEsiti> scrittore;
  if (Piano->Scrivi) scrittore.emplace(FileEsiti, kScritturaInSospeso);
  TCatenaOrdinata<TUscitaVerifica> catena(kFinestra);
  catena.Esegui(
      estrazioni * blocchi, NumeroLavoratori,
      [&](int t, int lavoratore, TUscitaVerifica& uscita) {
        const int indice = (*Vista)[PosizioneSelezionata - 1 - t / blocchi];
        Lavoratori[lavoratore]->Verifica(indice, t % blocchi, uscita);
      },
      [&](int t, TUscitaVerifica& uscita) {
        const int blocco = t % blocchi;
        // Polled before each draw, as the rules poll it: a draw is finished or not begun.
        if (blocco == 0 && tutte && InterruzioneRichiesta()) {
          Interrotta = true;
          return false;
        }
        int32_t* contatori = FrequenzaPrevisioni.data() + blocco * kPosizioni;
        for (int p = 0; p < kPosizioni; ++p) contatori[p] += uscita.Vincite[p];
        Risultato.Confronti += uscita.Confronti;
        if (uscita.Usati) {
          // The buffer goes to the writer; the task's output gets one to fill next time.
          scrittore->Consegna(uscita.Record, uscita.Usati);
          uscita.Usati = 0;
        }
        if (blocco == blocchi - 1 && ++j % 5 == 0) {
          Chiama(Avanzamento.PosizioneBarra, j);
          if (tutte) AggiornaStima(j);
        }
        return true;
      },
      [] {});
  Risultato.Verificate = j;
  if (scrittore) scrittore->Completa();
  Chiama(Avanzamento.NascondiBarra);
  if (!Interrotta) PassaggioFinale();
  Chiama(Avanzamento.Stato, std::string());
}

void TEsecuzione::AggiornaStima(int j) {
  const auto trascorso = std::chrono::duration_cast<std::chrono::milliseconds>(
      std::chrono::steady_clock::now() - Inizio);
  // Projected over the draws the run processes; the shown estimate never grows.
  const double proiezione =
      static_cast<double>(DaElaborare) * static_cast<double>(trascorso.count()) / j;
  if (proiezione < StimaMigliore) {
    StimaMigliore = proiezione;
    TestoStima = TestoOrario(std::chrono::milliseconds(static_cast<long long>(proiezione)));
  }
  Chiama(Avanzamento.Stato,
         "Tempo Impiegato: " + TestoOrario(trascorso) + " Stimato: " + TestoStima);
}

void TEsecuzione::PassaggioFinale() {
  const int selezionata = (*Vista)[PosizioneSelezionata];
  const int statistica = Archivio.IndiceVicino(DataSelezionata);
  int prossimaRiga = 1;
  TCatenaOrdinata<TUscitaStatistica> catena(kFinestra);
  catena.Esegui(
      NumeroBlocchi, NumeroLavoratori,
      [&](int blocco, int lavoratore, TUscitaStatistica& uscita) {
        Lavoratori[lavoratore]->Statistica(selezionata, statistica, blocco, FrequenzaPrevisioni,
                                           uscita);
      },
      [&](int blocco, TUscitaStatistica& uscita) {
        // The reports of VediStatisticaPrevisione, in block order as one thread makes them.
        Chiama(Avanzamento.Stato, std::string("Elaborazione Statistica Previsione..."));
        if (uscita.ConStatistica) {
          Chiama(Avanzamento.MostraBarra, MassimoBarra);
          if (Avanzamento.PosizioneBarra)
            for (int j = 10; j <= uscita.Passi; j += 10) Avanzamento.PosizioneBarra(j);
          Chiama(Avanzamento.NascondiBarra);
        }
        Chiama(Avanzamento.Riga, prossimaRiga++, uscita.Riga);
        Risultato.Righe.push_back(uscita.Riga);
        Chiama(Avanzamento.Stato, std::string());
        MigliorePrevisione = uscita.Numero ? blocco * kPosizioni + uscita.Numero : 0;
        if (Modo >= 3) MigliorePerBlocco[blocco] = static_cast<uint8_t>(uscita.Numero);
        return true;
      },
      [] {});
}

// ---------------------------------------------------------------------------------------

TElaborazione::TElaborazione(const TArchivio& archivio) : Archivio(&archivio) {}

TElaborazione::~TElaborazione() { CancellaFileEsiti(); }

void TElaborazione::CancellaFileEsiti() {
  if (NomeFile.empty()) return;
  ::unlink(NomeFile.c_str());
  NomeFile.clear();
}

TRisultatoElaborazione TElaborazione::Esegui(const TImpostazioniElaborazione& impostazioni,
                                             const TAvanzamento& avanzamento,
                                             const std::atomic<bool>* interruzione) {
  if (!Archivio) throw std::logic_error("elaborazione senza archivio: passare un'istantanea");
  const TIstantaneaArchivio istantanea(*Archivio);
  return Esegui(istantanea, impostazioni, avanzamento, interruzione);
}

TRisultatoElaborazione TElaborazione::Esegui(const TIstantaneaArchivio& archivio,
                                             const TImpostazioniElaborazione& impostazioni,
                                             const TAvanzamento& avanzamento,
                                             const std::atomic<bool>* interruzione,
                                             TFileEsiti* destinazione) {
  if (!MetodoValido(impostazioni.Metodo))
    throw TErroreElaborazione("Il metodo " + std::to_string(impostazioni.Metodo) +
                              " non esiste: scegliere un metodo da 1 a 11.");
  if (impostazioni.Verifica < 1 || impostazioni.Verifica > 3000)
    throw TErroreElaborazione(
        "Le estrazioni da verificare per previsione devono essere da 1 a 3000.");
  if (impostazioni.Gioco < 1 || impostazioni.Gioco > 100)
    throw TErroreElaborazione("Le estrazioni di gioco della previsione devono essere da 1 a 100.");

  // A refused choice still starts a new, empty outcome file, like any other command; a
  // destination the caller opened is left as it was.
  TFileEsiti privato;
  CancellaFileEsiti();
  TFileEsiti& file = destinazione ? *destinazione : privato;
  if (!destinazione && ScriviEsiti) {
    NomeFile = GeneraNome();
    file.Crea(NomeFile);
  }
  Frequenze.fill(0);

  TRisultatoElaborazione risultato;
  try {
    // On the heap: its working arrays need not fit a worker thread's stack.
    auto esecuzione = std::make_unique<TEsecuzione>(archivio, impostazioni, avanzamento,
                                                    interruzione, Frequenze, file, Lavoratori);
    risultato = esecuzione->Esegui();
    if (destinazione && risultato.Esito == TRisultatoElaborazione::TEsitoComando::Rifiutata)
      file.Abbandona();
    else
      file.Chiudi();
  } catch (...) {
    // The file is closed by now (TFileEsiti); the window gets its bar and status back.
    file.Abbandona();
    Chiama(avanzamento.NascondiBarra);
    Chiama(avanzamento.Stato, std::string());
    throw;
  }
  risultato.NomeFileEsiti = file.Nome();
  return risultato;
}
