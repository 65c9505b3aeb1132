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
#include "elaboration/scrittoreesiti.h"

namespace {
// Tasks computed ahead of the one being handed over: draws of the verification loop (each
// holds its records until then), blocks of the final pass.
constexpr int kFinestraEstrazioni = 16;
// Fewer when they hold records: what the workers write and the writer then copies out
// stays in the processors' caches (a draw of the largest run holds a few hundred KB).
constexpr int kFinestraEstrazioniConRecord = 4;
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
  // From the draw before the selected one back, at most N + 1 draws; task t is the t-th
  // of them, all its blocks. The bar and the estimate count N, or the draws there are
  // when fewer: with N above the archive's monthly draws, N itself would leave the bar a
  // third full and triple the estimate.
  const int estrazioni = std::min(n + 1, PosizioneSelezionata);
  DaElaborare = std::max(1, std::min(n, PosizioneSelezionata));
  Chiama(Avanzamento.MostraBarra, DaElaborare);
  PreparaPiano();

  const int blocchi = NumeroBlocchi;
  int j = 0;
  std::optional<TScrittoreEsiti> scrittore;
  if (Piano->Scrivi) scrittore.emplace(FileEsiti, kScritturaInSospeso);
  TCatenaOrdinata<TUscitaVerifica> catena(Piano->Scrivi ? kFinestraEstrazioniConRecord
                                                       : kFinestraEstrazioni);
  catena.Esegui(
      estrazioni, NumeroLavoratori,
      [&](int t, int lavoratore, TUscitaVerifica& uscita) {
        Lavoratori[lavoratore]->Verifica((*Vista)[PosizioneSelezionata - 1 - t], uscita);
      },
      [&](int, TUscitaVerifica& uscita) {
        // Polled before each draw, as the rules poll it: a draw is finished or not begun.
        if (tutte && InterruzioneRichiesta()) {
          Interrotta = true;
          return false;
        }
        for (int c = 0; c < blocchi * kPosizioni; ++c) FrequenzaPrevisioni[c] += uscita.Vincite[c];
        Risultato.Confronti += uscita.Confronti;
        if (uscita.Usati) scrittore->Consegna(uscita.Record.data(), uscita.Usati);
        if (++j % 5 == 0) {
          Chiama(Avanzamento.PosizioneBarra, j);
          if (tutte) AggiornaStima(j);
        }
        return true;
      },
      [] {});
  Risultato.Verificate = j;
  if (scrittore) scrittore->Completa();
  Chiama(Avanzamento.NascondiBarra);
  if (!Interrotta && !SenzaPassaggioFinale) PassaggioFinale();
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
    if (SoloFrequenze) esecuzione->SaltaPassaggioFinale();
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
