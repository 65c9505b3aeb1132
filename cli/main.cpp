// quintaria-cli: the core of the application without windows, for scripts and tests.
#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "archive/messaggi.h"
#include "cli/argomenti.h"
#include "elaboration/cartellatemporanea.h"

namespace {
// Printed to standard error when the command is missing or unknown, and to standard output for
// --help; its exit-status table matches the kStatus constants the commands return.
constexpr const char* kUso =
    "Uso:\n"
    "  quintaria-cli importa    [--cartella DIR] [SORGENTE]   (file di testo, file zip o "
    "indirizzo http/https)\n"
    "  quintaria-cli estrazioni [--cartella DIR] [--selezione 15|ultima]\n"
    "  quintaria-cli previsioni [--cartella DIR] --metodo M --data GG/MM/AAAA --prima RUOTA "
    "[--seconda RUOTA]\n"
    "  quintaria-cli elabora    [--cartella DIR] --metodo M --prima RUOTA --seconda RUOTA\n"
    "                           [--estrazione GG/MM/AAAA] [--verifica N] [--gioco W]\n"
    "                           [--selezione 15|ultima] [--vincite singole|multiple]\n"
    "                           [--esiti FILE] [--csv] [--pdf FILE] [--caso K [--seme S]]\n"
    "  quintaria-cli esiti      FILE --posizione P [--blocco B] [--csv]\n"
    "  quintaria-cli sistema    --metodo M NUMERI...\n"
    "  quintaria-cli proposta   [--cartella DIR]\n"
    "  quintaria-cli incolla    [--cartella DIR] [FILE]\n"
    "  quintaria-cli esporta    [--cartella DIR] [FILE]   (l'archivio nel formato del file "
    "storico ufficiale)\n"
    "  quintaria-cli ritardi    [--cartella DIR] [--ruota NOME|Tutte] [--data GG/MM/AAAA]\n"
    "                           [--dal GG/MM/AAAA] [--ambi [--primi N]] [--tabellone] [--csv]\n"
    "  quintaria-cli giocate aggiungi [--cartella DIR] --numeri N... --ruote NOME...|Tutte\n"
    "                           --dal GG/MM/AAAA --colpi K [--estratto E] [--ambo A] [--terno T]\n"
    "                           [--quaterna Q] [--cinquina C] [--nome TESTO]\n"
    "  quintaria-cli giocate elenco   [--cartella DIR] [--csv]\n"
    "  quintaria-cli giocate togli    [--cartella DIR] N\n"
    "  quintaria-cli giocate esporta  [--cartella DIR] [FILE]\n"
    "  quintaria-cli giocate importa  [--cartella DIR] FILE\n"
    "  quintaria-cli giocate verifica [--cartella DIR] [--dettaglio] [--csv]\n"
    "  quintaria-cli --version | -v\n"
    "\n"
    "Le opzioni si scrivono --opzione valore oppure --opzione=valore.\n"
    "Senza --cartella si usa la cartella indicata da QUINTARIA_DIR, altrimenti quella del\n"
    "programma a finestre: ~/.local/share/quintaria per il programma installato, la\n"
    "cartella del programma se avviato dalla cartella di compilazione.\n"
    "\n"
    "elabora --caso K confronta ogni riga con K archivi estratti a caso (stesse date e\n"
    "stesse impostazioni, numeri casuali) e aggiunge tre colonne: \"Caso medio\" (la Freq.\n"
    "media della migliore previsione negli archivi casuali), \"Caso 95%\" (il valore che il\n"
    "95 % di essi non supera) e \"p\" (la quota di archivi casuali con Freq. pari o\n"
    "superiore, contando anche quella reale). --seme S (predefinito 1) sceglie gli archivi:\n"
    "lo stesso seme dà gli stessi numeri. Le frequenze passate non dicono nulla delle\n"
    "prossime estrazioni.\n"
    "\n"
    "ritardi elenca per ogni ruota ritardo, ritardo massimo, frequenza (dalla data di --dal),\n"
    "data dell'ultima uscita, frequenza attesa e probabilità che il caso lasci un numero\n"
    "così in ritardo; --ambi lo fa per gli ambi (i più in ritardo prima, --primi N per\n"
    "ruota), --tabellone mette i ritardi dei 90 numeri contro le ruote. --data sceglie\n"
    "l'ultima estrazione fino a quella data (predefinita: l'ultima). A ogni estrazione un\n"
    "numero esce 1 volta su 18 su ogni ruota, qualunque sia il suo ritardo.\n"
    "\n"
    "giocate tiene le giocate del giocatore nel file GIOCATE.db accanto all'archivio: da 1 a\n"
    "10 numeri, una o più ruote (Tutte: le dieci regionali, senza la Nazionale), la posta in\n"
    "euro su ogni sorte (1, 0.50 o 0,50), la prima estrazione dal giorno di --dal e i colpi\n"
    "(da 1 a 200). aggiungi stampa il numero della nuova giocata; verifica dice per ogni\n"
    "giocata le estrazioni controllate, la spesa, il vinto lordo secondo le quote di\n"
    "Quote.ini, quanto il caso restituisce in media (\"Atteso\") e le vincite; --dettaglio\n"
    "una riga per vincita. esporta e importa scrivono e leggono le giocate come CSV.\n"
    "\n"
    "Stato di uscita:\n"
    "  0  comando riuscito\n"
    "  1  errore (archivio, file, disco): il messaggio ne dice la causa\n"
    "  2  riga di comando errata\n"
    "  3  elabora: elaborazione rifiutata (ruote incompatibili, nessuna estrazione da\n"
    "     elaborare dalla data indicata); ritardi: nessuna estrazione fino alla data\n"
    "     indicata (o della ruota scelta), --dal dopo l'estrazione scelta\n"
    "  4  importa: estrazioni in conflitto con l'archivio, lasciate come erano\n"
    "     (le altre sono state aggiunte)\n";
}  // namespace

int ComandoEsporta(const std::vector<std::string>& argomenti);

// Dispatches on the first argument; the rest, without the program name and command, go to the
// chosen command as a vector.
int main(int argc, char** argv) {
  // Installed before any command runs, so it is in place for every command below.
  InstallaPuliziaTemporanea();
  // No command at all: the usage goes to standard error with the bad-command-line status.
  if (argc < 2) {
    std::fputs(kUso, stderr);
    return kStatoUso;
  }
  const std::string comando = argv[1];
  const std::vector<std::string> argomenti(argv + 2, argv + argc);
  // Every command runs inside this try, so an exception from any of them becomes a message on
  // standard error and an exit status, never an uncaught exception.
  try {
    if (comando == "importa") return ComandoImporta(argomenti);
    if (comando == "estrazioni") return ComandoEstrazioni(argomenti);
    if (comando == "previsioni") return ComandoPrevisioni(argomenti);
    if (comando == "elabora") return ComandoElabora(argomenti);
    if (comando == "esiti") return ComandoEsiti(argomenti);
    if (comando == "sistema") return ComandoSistema(argomenti);
    if (comando == "proposta") return ComandoProposta(argomenti);
    if (comando == "incolla") return ComandoIncolla(argomenti);
    if (comando == "esporta") return ComandoEsporta(argomenti);
    if (comando == "ritardi") return ComandoRitardi(argomenti);
    if (comando == "giocate") return ComandoGiocate(argomenti);
    // Three spellings print the version built into the program and exit with 0.
    if (comando == "--version" || comando == "-v" || comando == "versione") {
      std::printf("quintaria-cli %s\n", QUINTARIA_VERSIONE);
      return 0;
    }
    // Help is asked for, so the usage goes to standard output with status 0, unlike the error
    // paths.
    if (comando == "--help" || comando == "-h" || comando == "aiuto") {
      std::fputs(kUso, stdout);
      return 0;
    }
    // An unknown command is quoted back, followed by the whole usage, with the bad-command-line
    // status.
    std::fprintf(stderr, "Comando sconosciuto: %s.\n%s", Citazione(comando).c_str(), kUso);
    return kStatoUso;
  } catch (const TErroreComando& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return kStatoUso;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return kStatoErrore;
  }
}
