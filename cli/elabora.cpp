// quintaria-cli elabora: one run exactly as "Esegui" of the window.
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "archive/messaggi.h"
#include "cli/argomenti.h"
#include "cli/selezione.h"
#include "cli/stampapdf.h"
#include "elaboration/elaborazione.h"
#include "elaboration/fileesiti.h"
#include "elaboration/righecsv.h"

namespace {
const char* const kTitoli[5] = {"Ruote", "Previsioni", "Freq.", "Rit.Att.", "Rit.Sto."};

void StampaAllineata(const std::vector<TRigaRisultato>& righe) {
  std::array<size_t, 5> larghezze{};
  for (size_t c = 0; c < 5; ++c) {
    larghezze[c] = std::string(kTitoli[c]).size();
    for (const TRigaRisultato& riga : righe) larghezze[c] = std::max(larghezze[c], riga.Celle[c].size());
  }
  auto stampa = [&](const std::array<std::string, 5>& celle) {
    std::string linea;
    for (size_t c = 0; c < 5; ++c) {
      std::string cella = celle[c];
      if (c + 1 < 5) cella.resize(larghezze[c] + 2, ' ');
      linea += cella;
    }
    while (!linea.empty() && linea.back() == ' ') linea.pop_back();
    std::printf("%s\n", linea.c_str());
  };
  stampa({kTitoli[0], kTitoli[1], kTitoli[2], kTitoli[3], kTitoli[4]});
  for (const TRigaRisultato& riga : righe) stampa(riga.Celle);
}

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
std::string RuotaScelta(const TArgomenti& a, const std::string& opzione, bool seconda) {
  const std::string nome = seconda ? a.Opzione(opzione).value_or("Nessuna")
                                   : a.Obbligatoria(opzione);
  if (RuotaDaNome(nome) || nome == "Tutte" || (seconda && nome == "Nessuna")) return nome;
  std::string ammesse;
  for (const char* r : NomiRuote) ammesse += std::string(r) + ", ";
  throw TErroreComando("Ruota sconosciuta per --" + opzione + ": " + Citazione(nome) +
                       " (ammesse: " + ammesse + (seconda ? "Tutte, Nessuna" : "Tutte") + ").");
}
}  // namespace

int ComandoElabora(const std::vector<std::string>& argomenti) {
  const TArgomenti a(argomenti,
                     {"cartella", "metodo", "prima", "seconda", "estrazione", "verifica", "gioco",
                      "selezione", "vincite", "esiti", "pdf"},
                     {"csv"});
  const std::string cartella = CartellaApplicazione(a);
  TImpostazioniElaborazione impostazioni;
  a.Obbligatoria("metodo");
  impostazioni.Metodo = static_cast<TMetodo>(a.Intero("metodo", 1, 1, 11));
  impostazioni.PrimaRuota = RuotaScelta(a, "prima", false);
  impostazioni.SecondaRuota = RuotaScelta(a, "seconda", true);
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
  const auto estrazione = a.Opzione("estrazione");
  if (estrazione && !TestoInData(*estrazione))
    throw TErroreComando("La data di --estrazione deve essere una data vera nel formato "
                         "GG/MM/AAAA (per esempio 17/08/2026).");

  // The outcome file is opened before any work, so a name that cannot be written (a
  // folder, a missing or read-only folder) is refused at once. The run writes its records
  // there, and only there.
  TFileEsiti esiti;
  const auto fileEsiti = a.Opzione("esiti");
  if (fileEsiti) {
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
  if (!estrazione) {
    impostazioni.Estrazione = voci.front();
  } else {
    const auto voce = std::find_if(voci.begin(), voci.end(), [&](const std::string& v) {
      return v.size() >= 10 && v.compare(v.size() - 10, 10, *estrazione) == 0;
    });
    if (voce != voci.end()) {
      impostazioni.Estrazione = *voce;
    } else {
      // As a date typed into the window's chooser: the run starts from the nearest
      // selectable draw at or after it.
      std::fprintf(stderr,
                   "Avviso: il %s non è tra le estrazioni selezionabili con la selezione "
                   "\"%s\"; si elabora dalla prima selezionabile da quella data in poi.\n",
                   estrazione->c_str(), NomeSelezione(impostazioni.Selezione));
      impostazioni.Estrazione = *estrazione;
    }
  }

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
  if (risultato.Esito == TRisultatoElaborazione::TEsitoComando::Rifiutata) {
    std::fprintf(stderr, "%s\n", risultato.Avviso.c_str());
    return kStatoRifiutata;
  }
  if (a.Flag("csv"))
    std::fputs(TestoCsv(risultato.Righe).c_str(), stdout);
  else
    StampaAllineata(risultato.Righe);
  if (const auto pdf = a.Opzione("pdf")) ScriviPdfElaborazione(*pdf, impostazioni, risultato, dati.DB);
  return 0;
}
