// quintaria-cli elabora: one run exactly as "Esegui" of the window.
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "archive/messaggi.h"
#include "cli/argomenti.h"
#include "cli/selezione.h"
#include "cli/stampapdf.h"
#include "cli/tabella.h"
#include "elaboration/caso.h"
#include "elaboration/elaborazione.h"
#include "elaboration/fileesiti.h"
#include "elaboration/riepilogo.h"
#include "elaboration/righecsv.h"

namespace {
const std::vector<std::string> kTitoli = {"Ruote", "Previsioni", "Freq.", "Rit.Att.", "Rit.Sto."};

// The rows of the run, with the three columns of the comparison with chance when there is one.
std::vector<std::vector<std::string>> Tabella(const std::vector<TRigaPrevisione>& righe,
                                              const TRisultatoCaso* caso) {
  std::vector<std::vector<std::string>> tabella;
  for (size_t i = 0; i < righe.size(); ++i) {
    const TCelleGriglia testi = righe[i].Celle();
    std::vector<std::string> celle(testi.begin(), testi.end());
    if (caso) {
      const auto altre = CelleCaso(caso->Blocchi[i], '.');
      celle.insert(celle.end(), altre.begin(), altre.end());
    }
    tabella.push_back(std::move(celle));
  }
  return tabella;
}

// "45 secondi", "12 minuti", "3 ore e 20 minuti": a remaining time as a person says it.
std::string DurataStimata(double secondi) {
  const long s = std::lround(std::max(secondi, 1.0));
  if (s < 90) return std::to_string(s) + (s == 1 ? " secondo" : " secondi");
  const long minuti = (s + 30) / 60;
  if (minuti < 90) return std::to_string(minuti) + " minuti";
  const long ore = minuti / 60, resto = minuti % 60;
  return std::to_string(ore) + (ore == 1 ? " ora" : " ore") +
         (resto ? " e " + std::to_string(resto) + " minuti" : std::string());
}

// How far the comparison with chance has got. Once it is clearly longer than a few
// seconds, an estimate of its duration, then the progress: a bar redrawn on a terminal, a
// line every tenth of the work elsewhere (a log, a script's pipe).
class TAvanzamentoCasoStderr {
 public:
  TAvanzamentoCasoStderr(int totale, bool terminale) : Totale(totale), Terminale(terminale) {}
  ~TAvanzamentoCasoStderr() {
    if (Terminale && Barra) std::fputs("\r\033[K", stderr);
  }

  void operator()(double frazione, int completate) {
    const double trascorsi =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - Inizio).count();
    // An estimate from the first instants would be noise.
    if (!Annunciato && trascorsi >= kSecondiPrimaDellaStima && frazione > 0) {
      const double totale = trascorsi / frazione;
      if (frazione >= 1 || totale < kSecondiPerAnnunciare) return;
      Annunciato = true;
      std::fprintf(stderr, "Confronto col caso su %d archivi: durata stimata circa %s.\n",
                   Totale, DurataStimata(totale).c_str());
    }
    if (!Annunciato) return;
    const double restanti = frazione > 0 ? trascorsi * (1 - frazione) / frazione : 0;
    if (Terminale) {
      constexpr int kLarghezza = 30;
      const int pieni = std::clamp(static_cast<int>(frazione * kLarghezza), 0, kLarghezza);
      std::fprintf(stderr, "\r\033[K[%s%s] Confronto col caso: %d di %d archivi, restano circa %s",
                   std::string(static_cast<size_t>(pieni), '#').c_str(),
                   std::string(static_cast<size_t>(kLarghezza - pieni), '.').c_str(), completate,
                   Totale, DurataStimata(restanti).c_str());
      Barra = true;
    } else {
      const int decimi = std::clamp(static_cast<int>(frazione * 10), 0, 10);
      if (decimi <= Decimi) return;
      Decimi = decimi;
      std::fprintf(stderr, "Confronto col caso: %d%% (%d di %d archivi)%s\n", decimi * 10,
                   completate, Totale,
                   decimi < 10 ? (", restano circa " + DurataStimata(restanti)).c_str() : "");
    }
    std::fflush(stderr);
  }

 private:
  static constexpr double kSecondiPrimaDellaStima = 1.5;
  static constexpr double kSecondiPerAnnunciare = 5;
  const int Totale;
  const bool Terminale;
  const std::chrono::steady_clock::time_point Inizio = std::chrono::steady_clock::now();
  bool Annunciato = false;
  bool Barra = false;
  int Decimi = 0;
};

// The progress bar of a run on a terminal, redrawn at most ten times a second.
class TBarraTerminale {
 public:
  TAvanzamento Avanzamento() {
    TAvanzamento a;
    a.MostraBarra = [this](int massimo) {
      Massimo = std::max(massimo, 1);
      Posizione = 0;
      Visibile = true;
      Disegna(true);
    };
    a.PosizioneBarra = [this](int posizione) {
      Posizione = posizione;
      Disegna(false);
    };
    a.NascondiBarra = [this] {
      Visibile = false;
      Disegna(true);
    };
    a.Stato = [this](const std::string& testo) {
      Stato = testo;
      Disegna(false);
    };
    return a;
  }
  ~TBarraTerminale() { std::fputs("\r\033[K", stderr); }

 private:
  void Disegna(bool subito) {
    const auto adesso = std::chrono::steady_clock::now();
    if (!subito && adesso - Ultimo < std::chrono::milliseconds(100)) return;
    Ultimo = adesso;
    std::string linea = "\r\033[K";
    if (Visibile) {
      constexpr int kLarghezza = 30;
      const int pieni = std::clamp(Posizione * kLarghezza / Massimo, 0, kLarghezza);
      linea += '[';
      linea.append(pieni, '#').append(kLarghezza - pieni, '.').append("] ");
    }
    linea += Stato;
    std::fputs(linea.c_str(), stderr);
    std::fflush(stderr);
  }

  int Massimo = 1;
  int Posizione = 0;
  bool Visibile = false;
  std::string Stato;
  std::chrono::steady_clock::time_point Ultimo;
};

// A chooser's text: a wheel, "Tutte", or for the second chooser "Nessuna" (its default).
// A word that names none is a bad command line, as in "previsioni".
TSceltaRuota RuotaScelta(const TArgomenti& a, const std::string& opzione, bool seconda) {
  const std::string nome = seconda ? a.Opzione(opzione).value_or("Nessuna")
                                   : a.Obbligatoria(opzione);
  if (const auto scelta = LeggiSceltaRuota(nome, seconda)) return *scelta;
  std::string ammesse;
  for (const char* r : NomiRuote) ammesse += std::string(r) + ", ";
  throw TErroreComando("Ruota sconosciuta per --" + opzione + ": " + Citazione(nome) +
                       " (ammesse: " + ammesse + (seconda ? "Tutte, Nessuna" : "Tutte") + ").");
}
}  // namespace

int ComandoElabora(const std::vector<std::string>& argomenti) {
  const TArgomenti a(argomenti,
                     {"cartella", "metodo", "prima", "seconda", "estrazione", "verifica", "gioco",
                      "selezione", "vincite", "esiti", "pdf", "caso", "seme"},
                     {"csv"});
  const std::string cartella = CartellaApplicazione(a);
  TImpostazioniElaborazione impostazioni;
  a.Obbligatoria("metodo");
  impostazioni.Metodo = static_cast<TMetodo>(a.Intero("metodo", 1, 1, 11));
  impostazioni.Prima = RuotaScelta(a, "prima", false);
  impostazioni.Seconda = RuotaScelta(a, "seconda", true);
  impostazioni.Verifica = a.Intero("verifica", 30, 1, 3000);
  impostazioni.Gioco = a.Intero("gioco", 10, 1, 100);
  impostazioni.Selezione = SelezioneDaArgomenti(a);
  const std::string vincite = a.Opzione("vincite").value_or("singole");
  if (vincite == "singole")
    impostazioni.Vincite = TVincite::Singole;
  else if (vincite == "multiple")
    impostazioni.Vincite = TVincite::Multiple;
  else
    throw TErroreComando("Il valore di --vincite deve essere singole (\"Vincite Singole\") "
                         "oppure multiple (\"Vincite Multiple\").");
  if (const auto pdf = a.Opzione("pdf")) ControllaDestinazionePdf(*pdf);
  // The comparison with chance: K simulated archives, and the seed that makes them.
  std::optional<TImpostazioniCaso> caso;
  if (a.Opzione("caso")) {
    caso.emplace();
    caso->Simulazioni = a.Intero("caso", 100, 1, 100000);
    caso->Seme = static_cast<uint64_t>(a.Intero("seme", 1, 0, 2147483647));
  } else if (a.Opzione("seme")) {
    throw TErroreComando("--seme vale solo insieme a --caso K (il numero di archivi casuali).");
  }
  // Without --estrazione the run takes the latest selectable draw, as the window's chooser
  // offers it first.
  const auto estrazione = a.Opzione("estrazione");
  if (estrazione) {
    impostazioni.Estrazione = LeggiEstrazione(*estrazione);
    if (!impostazioni.Estrazione)
      throw TErroreComando("La data di --estrazione deve essere una data vera nel formato "
                           "GG/MM/AAAA (per esempio 17/08/2026).");
  }

  // The outcome file is opened before any work, so a name that cannot be written (a
  // folder, a missing or read-only folder) is refused at once. The run writes its records
  // there, and only there.
  TFileEsiti esiti;
  const auto fileEsiti = a.Opzione("esiti");
  if (fileEsiti) {
    if (const std::string motivo = MotivoFileUscitaNonScrivibile(*fileEsiti); !motivo.empty())
      throw TErroreComando("Il file degli esiti \"" + *fileEsiti + "\" " + motivo +
                           ". L'elaborazione non è stata avviata.");
    try {
      esiti.ApriDestinazione(*fileEsiti);
    } catch (const TErroreElaborazione& e) {
      throw TErroreComando(e.what());
    }
  }

  TDatiArchivio dati;
  const std::vector<std::string> voci = VociSelezionabili(dati, cartella, impostazioni.Selezione);
  if (voci.empty())
    throw std::runtime_error(std::string("Nessuna estrazione selezionabile con la selezione \"") +
                             NomeSelezione(impostazioni.Selezione) + "\": niente da elaborare.");
  TAvanzamento avanzamento;
  std::unique_ptr<TBarraTerminale> barra;
  if (::isatty(STDERR_FILENO)) {
    barra = std::make_unique<TBarraTerminale>();
    avanzamento = barra->Avanzamento();
  }

  TElaborazione elaborazione;
  // Nobody reads an outcome file the user did not ask for: none is written.
  elaborazione.ImpostaScriviEsiti(false);
  const TIstantaneaArchivio istantanea(dati.DB);
  const TRisultatoElaborazione risultato = elaborazione.Esegui(
      istantanea, impostazioni, avanzamento, nullptr, fileEsiti ? &esiti : nullptr);
  barra.reset();
  // A date typed on the command line, as in the window's chooser, need not be a selectable
  // draw: the run started from the nearest one after it, or found none.
  if (estrazione && (!risultato.Estrazione ||
                     risultato.Estrazione->Data != impostazioni.Estrazione->Data)) {
    std::fprintf(stderr,
                 "Avviso: il %s non è tra le estrazioni selezionabili con la selezione "
                 "\"%s\"; si elabora dalla prima selezionabile da quella data in poi.\n",
                 estrazione->c_str(), NomeSelezione(impostazioni.Selezione));
  }
  if (risultato.Esito == TRisultatoElaborazione::TEsitoComando::Rifiutata) {
    std::fprintf(stderr, "%s\n", risultato.Avviso.c_str());
    return kStatoRifiutata;
  }
  std::optional<TRisultatoCaso> confronto;
  if (caso) {
    TAvanzamentoCasoStderr stderrCaso(caso->Simulazioni, ::isatty(STDERR_FILENO) == 1);
    confronto = ConfrontaColCaso(istantanea, impostazioni, FrequenzeOsservate(risultato.Righe),
                                 *caso, std::ref(stderrCaso));
  }
  std::vector<std::string> titoli = kTitoli;
  if (confronto) titoli.insert(titoli.end(), std::begin(kTitoliCaso), std::end(kTitoliCaso));
  const auto tabella = Tabella(risultato.Righe, confronto ? &*confronto : nullptr);
  Scrivi(a.Flag("csv") ? TabellaCsv(titoli, tabella) : TestoAllineato(titoli, tabella));
  if (const auto pdf = a.Opzione("pdf"))
    ScriviPdfElaborazione(*pdf, *RiepilogoElaborazione(istantanea, impostazioni, risultato),
                          risultato);
  return 0;
}
