#include "elaboration/elaborazione.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <memory>

#include "elaboration/coppieruote.h"
#include "elaboration/esecuzione.h"
#include "elaboration/ritardi.h"

namespace {
constexpr const char* kTutte = "Tutte";
constexpr const char* kNessuna = "Nessuna";
constexpr const char* kNessunaPrevisione = "Nessuna Previsione Valida";

template <typename F, typename... A>
void Chiama(const F& funzione, A&&... argomenti) {
  if (funzione) funzione(std::forward<A>(argomenti)...);
}

uint8_t NumeroLotto(int16_t valore) {
  // Only 1..90 is a Lotto number; anything else reads as an empty field.
  return valore >= 1 && valore <= 90 ? static_cast<uint8_t>(valore) : 0;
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

TArchivioCompatto::TArchivioCompatto(const TArchivio& archivio) {
  const auto& estrazioni = archivio.Estrazioni();
  Date.reserve(estrazioni.size());
  Concorsi.reserve(estrazioni.size());
  Ruote.resize(estrazioni.size() * kNumeroRuote);
  TRuotaEstratta* ruota = Ruote.data();
  for (const TEstrazione& e : estrazioni) {
    Date.push_back(e.ESTRAZ);
    // The record keeps a byte; no real contest number comes near 255.
    Concorsi.push_back(static_cast<uint8_t>(std::clamp<int>(e.CONCORSO, 0, 255)));
    for (int r = 0; r < kNumeroRuote; ++r, ++ruota) {
      for (int p = 1; p <= 5; ++p) {
        const uint8_t n = NumeroLotto(e.Numero(r, p));
        ruota->Numeri[p - 1] = n;
        if (n && !ruota->Maschera.Aggiungi(n)) ruota->Ripetuti = true;
      }
    }
  }
}

// ---------------------------------------------------------------------------------------

TEsecuzione::TEsecuzione(const TArchivio& archivio,
                         const TImpostazioniElaborazione& impostazioni,
                         const TAvanzamento& avanzamento, const std::atomic<bool>* interruzione,
                         std::array<int32_t, kContatori>& frequenze, TFileEsiti& fileEsiti)
    : Archivio(archivio),
      Impostazioni(impostazioni),
      Avanzamento(avanzamento),
      Interruzione(interruzione),
      FileEsiti(fileEsiti),
      Metodo(DescrizioneMetodo(impostazioni.Metodo)),
      Compatto(archivio),
      FrequenzaPrevisioni(frequenze) {
  MinimoMinore = *std::min_element(Metodo.Minimo.begin(),
                                   Metodo.Minimo.begin() + Metodo.NumeroGruppi);
}

void TEsecuzione::Rifiuta(std::string avviso) {
  Risultato.Esito = TRisultatoElaborazione::TEsitoComando::Rifiutata;
  Risultato.Avviso = std::move(avviso);
}

TRisultatoElaborazione TEsecuzione::Esegui() {
  // Position on the selected draw: the nearest draw of the view at or after its date.
  Vista = IndiciSelezionabili(Archivio, Impostazioni.Selezione);
  if (Vista.empty()) {
    Rifiuta("Nessuna estrazione da elaborare: l'archivio non ha estrazioni per la selezione "
            "scelta.");
    return Risultato;
  }
  const auto data = EstrazioneSelezionata(Impostazioni.Estrazione);
  if (!data) {
    Rifiuta("La data dell'estrazione \"" + Impostazioni.Estrazione +
            "\" non è valida: sceglierla dall'elenco.");
    return Risultato;
  }
  DataSelezionata = *data;
  PosizioneSelezionata = static_cast<int>(
      std::partition_point(Vista.begin(), Vista.end(),
                           [&](int i) { return Compatto.Data(i) < DataSelezionata; }) -
      Vista.begin());
  if (PosizioneSelezionata == static_cast<int>(Vista.size())) {
    Rifiuta("Non c'è un'estrazione da elaborare dal " + DataInTesto(DataSelezionata) +
            " in poi: sceglierla dall'elenco.");
    return Risultato;
  }
  const TData dataBarra = DataBarraAvanzamento(Impostazioni.Estrazione)
                              .value_or(Compatto.Data(Vista.back()));
  MassimoBarra = CalcolaEstrazioni(Compatto.Data(Vista.back()), DecodificaData(dataBarra).Anno);

  // The decision table, rows tested in order.
  const std::string& prima = Impostazioni.PrimaRuota;
  const std::string& seconda = Impostazioni.SecondaRuota;
  if (prima != kTutte && seconda == kTutte) {
    Rifiuta("Bisogna selezionare tutte le ruote su entrambe le scelte");
    return Risultato;
  }
  if (prima != kTutte && seconda == prima) {
    Rifiuta("Non è possibile selezionare la stessa ruota su tutte e due le scelte !!");
    return Risultato;
  }
  const auto primaRuota = RuotaDaNome(prima);
  const auto secondaRuota = RuotaDaNome(seconda);
  if (prima != kTutte && !primaRuota) {
    Rifiuta("La ruota \"" + prima + "\" non esiste: sceglierla dall'elenco.");
    return Risultato;
  }
  if (seconda != kTutte && seconda != kNessuna && !secondaRuota) {
    Rifiuta("La ruota \"" + seconda + "\" non esiste: sceglierla dall'elenco.");
    return Risultato;
  }
  if (prima == kTutte && seconda != kTutte && seconda != kNessuna) {
    // A single wheel against all of them selects no mode: say so instead of an empty grid.
    Rifiuta("Bisogna selezionare tutte le ruote su entrambe le scelte");
    return Risultato;
  }

  RuoteSelezionate = {};
  if (primaRuota) RuoteSelezionate[*primaRuota] = true;
  if (secondaRuota) RuoteSelezionate[*secondaRuota] = true;
  if (prima != kTutte)
    seconda == kNessuna ? ElaboraUnaAllaVolta() : ElaboraDuePerVolta();
  else
    seconda == kNessuna ? ElaboraUnaPerTutte() : ElaboraTutte();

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
  Chiama(Avanzamento.MostraBarra, n);
  if (!tutte) {
    PrimoNumeroBlocco = 1;
    SelezionaRuoteBlocco(0);
  }

  // From the draw before the selected one back, at most N + 1 draws.
  int j = 0;
  for (int k = PosizioneSelezionata - 1; k >= 0 && j <= n; --k) {
    if (tutte && InterruzioneRichiesta()) {
      Interrotta = true;
      break;
    }
    ElaboraEstrazione(Vista[k]);
    ++j;
    if (j % 5 == 0) {
      Chiama(Avanzamento.PosizioneBarra, j);
      if (tutte) AggiornaStima(j);
    }
  }
  Chiama(Avanzamento.NascondiBarra);
  if (!Interrotta) PassaggioFinale();
  Chiama(Avanzamento.Stato, std::string());
}

void TEsecuzione::AggiornaStima(int j) {
  const auto trascorso = std::chrono::duration_cast<std::chrono::milliseconds>(
      std::chrono::steady_clock::now() - Inizio);
  // Projected over N draws although the loop may do N + 1; the shown estimate never grows.
  const double proiezione =
      static_cast<double>(Impostazioni.Verifica) * static_cast<double>(trascorso.count()) / j;
  if (proiezione < StimaMigliore) {
    StimaMigliore = proiezione;
    TestoStima = TestoOrario(std::chrono::milliseconds(static_cast<long long>(proiezione)));
  }
  Chiama(Avanzamento.Stato,
         "Tempo Impiegato: " + TestoOrario(trascorso) + " Stimato: " + TestoStima);
}

void TEsecuzione::SelezionaRuoteBlocco(int blocco) {
  if (Modo == 3) {
    RuoteSelezionate = {};
    RuoteSelezionate[blocco] = true;
  } else if (Modo == 4) {
    RuoteSelezionate = {};
    RuoteSelezionate[CoppieRuote[blocco][0]] = true;
    RuoteSelezionate[CoppieRuote[blocco][1]] = true;
  }
  RuoteVerifica.clear();
  for (int r = 0; r < kNumeroRuote; ++r)
    if (RuoteSelezionate[r]) RuoteVerifica.push_back(r);
}

void TEsecuzione::CaricaNumeri(int indice) {
  NumeriPrimaRuota = {};
  NumeriSecondaRuota = {};
  const int prima = RuoteVerifica.empty() ? 0 : RuoteVerifica.front();
  if (Modo == 1 || Modo == 3) {
    // The same wheel in the draw before, in the complete archive; the first draw of the
    // archive pairs with itself.
    const auto& adesso = Compatto.Ruota(indice, prima).Numeri;
    const auto& precedente = Compatto.Ruota(indice > 0 ? indice - 1 : 0, prima).Numeri;
    for (int p = 1; p <= 5; ++p) {
      NumeriPrimaRuota[p] = adesso[p - 1];
      NumeriSecondaRuota[p] = precedente[p - 1];
    }
  } else {
    // The lower wheel of the pair first, whatever the order of the choosers.
    const int seconda = RuoteVerifica.back();
    const auto& a = Compatto.Ruota(indice, prima).Numeri;
    const auto& c = Compatto.Ruota(indice, seconda).Numeri;
    for (int p = 1; p <= 5; ++p) {
      NumeriPrimaRuota[p] = a[p - 1];
      NumeriSecondaRuota[p] = c[p - 1];
    }
  }
}

void TEsecuzione::ElaboraEstrazione(int indice) {
  for (int blocco = 0; blocco < NumeroBlocchi; ++blocco) {
    DataEstrazione = Compatto.Data(indice);
    NumeroConcorso = Compatto.Concorso(indice);
    if (Modo >= 3) {
      SelezionaRuoteBlocco(blocco);
      BloccoCorrente = blocco;
    }
    CaricaNumeri(indice);
    if (Modo >= 3) PrimoNumeroBlocco = blocco * kPosizioni + 1;
    ElaboraPrevisione(Impostazioni.Metodo, NumeriPrimaRuota, NumeriSecondaRuota,
                      ElencoPrevisioni);
    VerificaUscite(DataEstrazione);
  }
}

void TEsecuzione::PreparaPosizione(int posizione, TPosizioneVerifica& p) {
  p.Unione = {};
  p.Ripetuti = false;
  p.Valida = false;
  if (ElencoPrevisioni.Vuota(posizione)) return;
  // The places the method never writes stay 0 from the start, so only its own are read.
  ElencoPrevisioni.Riempi(posizione, p.Gruppi);
  if (!PostiNoti) ImparaPosti(posizione, p.Gruppi);
  bool ripetuti = false;
  for (int g = 0; g < Metodo.NumeroGruppi; ++g) {
    // Branch-free: an empty place (0) lands on bit 0 of Basso, which no number uses.
    uint64_t basso = 0, alto = 0;
    const uint8_t* celle = p.Gruppi.Gruppi[g].Posti.data();
    for (int k = 0; k < PostiGruppo[g]; ++k) {
      const unsigned c = celle[k];
      const uint64_t bit = uint64_t{1} << (c & 63);
      const uint64_t inBasso = 0 - uint64_t{c < 64};
      ripetuti |= (((basso & bit & inBasso) | (alto & bit & ~inBasso)) != 0) & (c != 0);
      basso |= bit & inBasso;
      alto |= bit & ~inBasso;
    }
    p.Maschere[g] = {basso & ~uint64_t{1}, alto};
    p.Unione |= p.Maschere[g];
  }
  p.Ripetuti = ripetuti;
  p.Valida = p.Unione.Basso != 0 || p.Unione.Alto != 0;
}

void TEsecuzione::ImparaPosti(int posizione, const TGruppiPrevisione& gruppi) {
  // A record without zeros fills every place its method writes: the last non-zero place
  // of each group is then how far that group reaches.
  const TPrevisione& record = ElencoPrevisioni.Previsione(posizione);
  for (int b = 0; b < record.Lunghezza; ++b)
    if (record.Byte[b] == 0) return;
  for (int g = 0; g < 12; ++g) {
    int ultimo = 0;
    for (int k = 0; k < 13; ++k)
      if (gruppi.Gruppi[g].Posti[k]) ultimo = k + 1;
    PostiGruppo[g] = static_cast<uint8_t>(ultimo);
  }
  PostiNoti = true;
}

int TEsecuzione::Corrispondenze(const TPosizioneVerifica& p, int g,
                                const TArchivioCompatto::TRuotaEstratta& r) const {
  // A number twice in a group or in a draw: every equal (place, number) pair is a match.
  int m = 0;
  for (uint8_t c : p.Gruppi.Gruppi[g].Posti)
    if (c)
      for (uint8_t n : r.Numeri) m += c == n;
  return m;
}

inline bool TEsecuzione::PuoVincere(const TPosizioneVerifica& p,
                                    const TArchivioCompatto::TRuotaEstratta& r) const {
  // No group reaches a minimum that the numbers of all groups together miss.
  return p.Ripetuti | r.Ripetuti | (p.Unione & r.Maschera).Almeno(MinimoMinore);
}

// Calls vincita(g, m) for each winning group g (0-based) in order while it returns true.
template <typename F>
inline void TEsecuzione::GruppiVincenti(const TPosizioneVerifica& p,
                                        const TArchivioCompatto::TRuotaEstratta& r,
                                        F&& vincita) const {
  const int gruppi = Metodo.NumeroGruppi;
  if (!p.Ripetuti && !r.Ripetuti) {
    for (int g = 0; g < gruppi; ++g) {
      const TMaschera comuni = p.Maschere[g] & r.Maschera;
      if (comuni.Almeno(Metodo.Minimo[g]) && !vincita(g, comuni.Conta())) return;
    }
    return;
  }
  for (int g = 0; g < gruppi; ++g) {
    const int m = Corrispondenze(p, g, r);
    if (m >= Metodo.Minimo[g] && !vincita(g, m)) return;
  }
}

bool TEsecuzione::Vince(const TPosizioneVerifica& p,
                        const TArchivioCompatto::TRuotaEstratta& r) const {
  if (!PuoVincere(p, r)) return false;
  bool vinto = false;
  GruppiVincenti(p, r, [&](int, int) { return !(vinto = true); });
  return vinto;
}

bool TEsecuzione::VerificaPosizione(int posizione, int colpo, unsigned candidate,
                                    const TArchivioCompatto::TRuotaEstratta* const* estratti,
                                    bool singole) {
  const TPosizioneVerifica& p = Posizioni[posizione];
  bool vinta = false;
  for (size_t k = 0; k < RuoteVerifica.size(); ++k) {
    if (!(candidate >> k & 1)) continue;
    const auto& r = *estratti[k];
    GruppiVincenti(p, r, [&](int g, int m) {
      RegistraVincita(posizione, p.Gruppi.Gruppi[g], RuoteVerifica[k], colpo, m, r);
      vinta = true;
      return !singole;
    });
    if (singole && vinta) return true;
  }
  return vinta;
}

void TEsecuzione::RegistraVincita(int posizione, const TNumeri13& gruppo, int ruota, int colpo,
                                  int m, const TArchivioCompatto::TRuotaEstratta& estratti) {
  TEsito esito;
  esito.Previsione = gruppo.Posti;
  esito.Ruota = static_cast<uint8_t>(ruota);
  esito.Blocco = static_cast<uint8_t>(NumeroBlocchi == 1 ? ruota : BloccoCorrente);
  esito.Posizione = static_cast<uint8_t>(posizione + 1);
  esito.Colpo = static_cast<uint8_t>(colpo);
  esito.Sorte = static_cast<uint8_t>(m);
  int v = 0;
  for (uint8_t c : gruppo.Posti)
    if (c)
      for (uint8_t n : estratti.Numeri)
        if (c == n && v < 13) esito.Vincenti[v++] = c;
  esito.Data = static_cast<double>(DataEstrazione);
  esito.Concorso = static_cast<uint8_t>(NumeroConcorso);
  FileEsiti.Scrivi(esito);
  ++FrequenzaPrevisioni[PrimoNumeroBlocco + posizione - 1];
}

void TEsecuzione::VerificaUscite(TData data) {
  const int indice = Archivio.IndiceDi(data);
  if (indice < 0) {
    Chiama(Avanzamento.Informazione, std::string("non trovato !!"));
    return;
  }
  DataEstrazione = Compatto.Data(indice);
  NumeroConcorso = Compatto.Concorso(indice);

  Attive.clear();
  for (int p = 0; p < ElencoPrevisioni.Conteggio(); ++p) {
    PreparaPosizione(p, Posizioni[p]);
    // A position without numbers can never win: it is left out from the start.
    if (Posizioni[p].Valida) Attive.push_back(p);
  }
  const bool singole = Impostazioni.Vincite == TVincite::Singole;
  const int gioco = Impostazioni.Gioco;
  const size_t ruote = RuoteVerifica.size();
  for (int colpo = 1; colpo <= gioco && indice + colpo < Compatto.Conteggio(); ++colpo) {
    const TArchivioCompatto::TRuotaEstratta* estratti[kNumeroRuote];
    for (size_t k = 0; k < ruote; ++k)
      estratti[k] = &Compatto.Ruota(indice + colpo, RuoteVerifica[k]);
    // First the wheels each position could win on at all, without branches; most
    // positions stop here. Then the candidates in position order, so records keep it.
    for (size_t i = 0; i < Attive.size(); ++i) {
      const TPosizioneVerifica& p = Posizioni[Attive[i]];
      unsigned candidate = 0;
      for (size_t k = 0; k < ruote; ++k) candidate |= unsigned{PuoVincere(p, *estratti[k])} << k;
      Candidate[i] = static_cast<uint16_t>(candidate);
    }
    size_t restano = 0;
    for (size_t i = 0; i < Attive.size(); ++i) {
      const int p = Attive[i];
      const bool vinta = Candidate[i] && VerificaPosizione(p, colpo, Candidate[i], estratti, singole);
      // With "Vincite Singole" a position that has won is examined no more.
      if (!(singole && vinta)) Attive[restano++] = p;
    }
    Attive.resize(restano);
  }
}

std::string TEsecuzione::TestoRuote() const {
  std::string testo;
  for (int r = 0; r < kNumeroRuote; ++r)
    if (RuoteSelezionate[r]) (testo += CodiciRuote[r]) += ' ';
  return testo;
}

void TEsecuzione::PassaggioFinale() {
  const int selezionata = Vista[PosizioneSelezionata];
  for (int blocco = 0; blocco < NumeroBlocchi; ++blocco) {
    BloccoCorrente = blocco;
    const int primo = blocco * kPosizioni;
    MigliorePrevisione = 0;
    int32_t massimo = 0;
    for (int k = 1; k <= kPosizioni; ++k)
      if (FrequenzaPrevisioni[primo + k - 1] > massimo) {
        massimo = FrequenzaPrevisioni[primo + k - 1];
        MigliorePrevisione = primo + k;
      }
    SelezionaRuoteBlocco(blocco);
    CaricaNumeri(selezionata);
    PrimoNumeroBlocco = primo + 1;
    ElaboraPrevisione(Impostazioni.Metodo, NumeriPrimaRuota, NumeriSecondaRuota,
                      ElencoPrevisioni);
    // A block that never won has no best forecast: 0 here, "Nessuna Previsione Valida".
    const int r = MigliorePrevisione == 0 ? 0 : MigliorePrevisione - primo;
    if (Modo >= 3) MigliorePerBlocco[blocco] = static_cast<uint8_t>(r);
    VediStatisticaPrevisione(r);
  }
}

void TEsecuzione::VediStatisticaPrevisione(int r) {
  Chiama(Avanzamento.Stato, std::string("Elaborazione Statistica Previsione..."));
  TPosizioneVerifica previsione;
  if (r >= 1 && r <= ElencoPrevisioni.Conteggio()) PreparaPosizione(r - 1, previsione);

  TRigaRisultato riga;
  riga.Celle[0] = TestoRuote();
  if (!previsione.Valida) {
    riga.Celle[1] = kNessunaPrevisione;
  } else {
    Chiama(Avanzamento.MostraBarra, MassimoBarra);
    TStatisticaRitardi ritardi;
    int j = 0;
    // From the selected draw (distance 0) back to the first draw of the archive. Further
    // wins in a draw that has already won change nothing (the counter is then 0), so
    // both kinds of counting stop at the first one.
    for (int estrazione = Archivio.IndiceVicino(DataSelezionata); estrazione >= 0;
         --estrazione) {
      for (const int ruota : RuoteVerifica)
        if (Vince(previsione, Compatto.Ruota(estrazione, ruota))) {
          ritardi.Vincita();
          break;
        }
      ritardi.Avanza();
      if (++j % 10 == 0) Chiama(Avanzamento.PosizioneBarra, j);
    }
    Chiama(Avanzamento.NascondiBarra);
    riga.Celle[1] = TestoPrevisione(Impostazioni.Metodo, previsione.Gruppi);
    riga.Celle[2] = std::to_string(FrequenzaPrevisioni[BloccoCorrente * kPosizioni + r - 1]);
    riga.Celle[3] = std::to_string(ritardi.RitardoAttuale());
    riga.Celle[4] = std::to_string(ritardi.RitardoStorico());
  }
  Chiama(Avanzamento.Riga, ProssimaRiga, riga);
  Risultato.Righe.push_back(std::move(riga));
  ++ProssimaRiga;
  Chiama(Avanzamento.Stato, std::string());
}

// ---------------------------------------------------------------------------------------

TElaborazione::TElaborazione(const TArchivio& archivio) : Archivio(archivio) {}

TElaborazione::~TElaborazione() { CancellaFileEsiti(); }

void TElaborazione::CancellaFileEsiti() {
  if (NomeFile.empty()) return;
  ::unlink(NomeFile.c_str());
  NomeFile.clear();
}

TRisultatoElaborazione TElaborazione::Esegui(const TImpostazioniElaborazione& impostazioni,
                                             const TAvanzamento& avanzamento,
                                             const std::atomic<bool>* interruzione) {
  if (!MetodoValido(impostazioni.Metodo))
    throw TErroreElaborazione("Il metodo " + std::to_string(impostazioni.Metodo) +
                              " non esiste: scegliere un metodo da 1 a 11.");
  if (impostazioni.Verifica < 1 || impostazioni.Verifica > 3000)
    throw TErroreElaborazione(
        "Le estrazioni da verificare per previsione devono essere da 1 a 3000.");
  if (impostazioni.Gioco < 1 || impostazioni.Gioco > 100)
    throw TErroreElaborazione("Le estrazioni di gioco della previsione devono essere da 1 a 100.");

  // A refused choice still starts a new, empty outcome file, like any other command.
  TFileEsiti file;
  CancellaFileEsiti();
  NomeFile = GeneraNome();
  file.Crea(NomeFile);
  Frequenze.fill(0);

  TRisultatoElaborazione risultato;
  try {
    // On the heap: its working arrays need not fit a worker thread's stack.
    auto esecuzione = std::make_unique<TEsecuzione>(Archivio, impostazioni, avanzamento,
                                                    interruzione, Frequenze, file);
    risultato = esecuzione->Esegui();
    file.Chiudi();
  } catch (...) {
    // The file is closed by now (TFileEsiti); the window gets its bar and status back.
    Chiama(avanzamento.NascondiBarra);
    Chiama(avanzamento.Stato, std::string());
    throw;
  }
  risultato.NomeFileEsiti = NomeFile;
  return risultato;
}
