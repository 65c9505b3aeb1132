// quintaria-cli giocate aggiungi [--cartella DIR] --numeri N... --ruote NOME...|Tutte
//                                --dal GG/MM/AAAA --colpi K [--estratto E] [--ambo A]
//                                [--terno T] [--quaterna Q] [--cinquina C] [--nome TESTO]
// quintaria-cli giocate elenco|verifica [--dettaglio] [--csv]|togli N|esporta [FILE]|importa FILE
// The player's own plays: kept in GIOCATE.db beside the archive, checked against it with
// what they cost, what they won and what chance returns on average.
#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <memory>
#include <fstream>
#include <string>
#include <vector>

#include "archive/archiviogiocate.h"
#include "archive/archivio.h"
#include "archive/blocco.h"
#include "archive/messaggi.h"
#include "archive/uscita.h"
#include "cli/argomenti.h"
#include "cli/tabella.h"
#include "elaboration/giocate.h"
#include "elaboration/istantanea.h"
#include "elaboration/righecsv.h"

namespace {

// A backup far larger than any player's plays is not a backup of them.
constexpr std::streamsize kMassimoFileImportato = 10 * 1024 * 1024;

// One option per sorte, in sorte order: entry s-1 names the stake option of sorte s, so Aggiungi
// admits these names and reads each into Poste[s-1].
constexpr std::array<const char*, kNumeroSorti> kOpzioniPoste = {"estratto", "ambo", "terno",
                                                                 "quaterna", "cinquina"};

// "--numeri 5 17 23" and "--ruote Bari Napoli" take every word up to the next option: they
// become one value, as "--numeri=5 17 23" would be.
std::vector<std::string> UnisciElenchi(const std::vector<std::string>& argomenti) {
  std::vector<std::string> uniti;
  for (size_t i = 0; i < argomenti.size(); ++i) {
    const std::string& a = argomenti[i];
    if (a != "--numeri" && a != "--ruote") {
      uniti.push_back(a);
      continue;
    }
    std::string valore;
    // Words are taken until one starts with "--"; a single-dash word such as "-5" is still taken
    // as a value. Example: --numeri 5 17 --ruote Bari becomes --numeri, "5 17", --ruote, Bari.
    while (i + 1 < argomenti.size() && argomenti[i + 1].rfind("--", 0) != 0) {
      if (!valore.empty()) valore += ' ';
      valore += argomenti[++i];
    }
    // Without a word the option is given empty, and refused as any empty value is.
    uniti.push_back(valore.empty() ? a + "=" : a);
    if (!valore.empty()) uniti.push_back(valore);
  }
  return uniti;
}

// A percentage as a player writes it: "8", "8.5".
std::string Percentuale(int centesimi) {
  // The money text loses its trailing zeros and then a bare point: a text of 8.50 gives 8.5, one
  // of 8.00 gives 8.
  std::string testo = EuroInTesto(centesimi);
  while (testo.back() == '0') testo.pop_back();
  if (testo.back() == '.') testo.pop_back();
  return testo;
}

// A change of the plays is refused, as an import or a paste is, while a window or another
// program has the archive open: the window keeps the plays it read and would never show it.
TBloccoArchivio NessunaFinestraAperta(const std::string& cartella) {
  return TBloccoArchivio(cartella, TModoBlocco::Esclusivo);
}

// Writes the whole text to standard output for every action here; a short write or a failed flush
// is reported as an archive error with the system's description of errno.
void Uscita(const std::string& testo) {
  // A full disk or a closed pipe must not pass for a whole list.
  if (std::fwrite(testo.data(), 1, testo.size(), stdout) != testo.size() || std::fflush(stdout) != 0)
    throw TErroreArchivio("Impossibile scrivere sullo standard output: " +
                          DescrizioneErrore(errno) + ".");
}

// Every option is read and checked before the plays file is opened, so a bad list of numbers,
// wheel, date, count, stake or play throws a command error and nothing is written.
int Aggiungi(const std::vector<std::string>& argomenti) {
  std::vector<std::string> ammesse = {"cartella", "numeri", "ruote", "dal", "colpi", "nome"};
  ammesse.insert(ammesse.end(), kOpzioniPoste.begin(), kOpzioniPoste.end());
  const TArgomenti a(UnisciElenchi(argomenti), ammesse);
  const std::string cartella = CartellaApplicazione(a);
  TGiocata g;
  // Each Leggi and Controlla helper returns an empty text on success or the reason it refuses;
  // rifiuta turns a reason into a command error.
  auto rifiuta = [](const std::string& difetto) {
    if (!difetto.empty()) throw TErroreComando(difetto);
  };
  rifiuta(LeggiNumeri(a.Obbligatoria("numeri"), g.Numeri));
  rifiuta(LeggiRuote({a.Obbligatoria("ruote")}, g.Ruote));
  const std::string dal = a.Obbligatoria("dal");
  const auto data = TestoInData(dal);
  if (!data)
    throw TErroreComando("La data di --dal deve essere una data vera nel formato GG/MM/AAAA (per "
                         "esempio 10/12/2022): " + Citazione(dal) + ".");
  g.Dal = *data;
  a.Obbligatoria("colpi");
  // Obbligatoria has already required --colpi, so the 0 default is not reached; Intero bounds the
  // value to 1..kMassimoColpi.
  g.Colpi = a.Intero("colpi", 0, 1, kMassimoColpi);
  // A sorte whose option is absent keeps the stake the new TGiocata starts with.
  for (int s = 1; s <= kNumeroSorti; ++s)
    if (const auto posta = a.Opzione(kOpzioniPoste[s - 1]))
      rifiuta(LeggiPosta(*posta, s, g.Poste[s - 1]));
  g.Nome = a.Opzione("nome").value_or("");
  rifiuta(ControllaGiocata(g));

  TArchivioGiocate giocate;
  giocate.Apri(cartella, PasswordArchivio());
  // The lock is taken after the plays file is opened and held as a named local until the return,
  // so the append runs under it.
  const TBloccoArchivio esclusivo = NessunaFinestraAperta(cartella);
  // The id returned by Aggiungi is printed alone, so a script can pass it to togli.
  std::printf("%lld\n", static_cast<long long>(giocate.Aggiungi(g)));
  return 0;
}

// With --csv the list is written even when empty, as GiocateInCsv gives it; only the aligned table
// says that no play is stored.
int Elenco(const std::vector<std::string>& argomenti) {
  const TArgomenti a(argomenti, {"cartella"}, {"csv"});
  const std::string cartella = CartellaApplicazione(a);
  TArchivioGiocate giocate;
  giocate.Apri(cartella, PasswordArchivio());
  if (a.Flag("csv")) {
    Uscita(GiocateInCsv(giocate.Giocate()));
    return 0;
  }
  if (giocate.Giocate().empty()) {
    Uscita("Nessuna giocata registrata nella cartella " + cartella + ".\n");
    return 0;
  }
  std::vector<std::vector<std::string>> righe;
  for (const TGiocata& g : giocate.Giocate()) {
    std::string numeri;
    for (const uint8_t n : g.Numeri) {
      if (!numeri.empty()) numeri += ' ';
      numeri += std::to_string(n);
    }
    std::vector<std::string> riga = {std::to_string(g.Id), numeri, TestoRuote(g.Ruote),
                                     DataInTesto(g.Dal), std::to_string(g.Colpi)};
    // A zero stake shows as an empty cell, so only the sorti actually played carry an amount.
    for (const int64_t posta : g.Poste) riga.push_back(posta ? EuroInTesto(posta) : "");
    riga.push_back(g.Nome);
    righe.push_back(std::move(riga));
  }
  // The flags mark right-aligned columns: the id, the colpi and the five stakes.
  Uscita(TestoAllineato({"Giocata", "Numeri", "Ruote", "Dal", "Colpi", "Estratto", "Ambo",
                         "Terno", "Quaterna", "Cinquina", "Nome"},
                        righe, {true, false, false, false, true, true, true, true, true, true, false}));
  return 0;
}

// Only 1 to 9 digits are accepted, so stoll cannot overflow; signs, spaces and zero (also written
// "000") are refused. Example: "0042" gives 42.
int64_t NumeroGiocata(const std::string& testo) {
  const bool cifre = !testo.empty() && testo.size() <= 9 &&
                     testo.find_first_not_of("0123456789") == std::string::npos;
  if (!cifre || std::stoll(testo) == 0)
    throw TErroreComando("Il numero della giocata deve essere un numero intero maggiore di zero: " +
                         Citazione(testo) + ".");
  return std::stoll(testo);
}

// The id is checked against the loaded plays before the lock is taken, so an unknown id is a
// command error and the lock covers only the removal.
int Togli(const std::vector<std::string>& argomenti) {
  const TArgomenti a(argomenti, {"cartella"}, {}, 1);
  const std::string cartella = CartellaApplicazione(a);
  if (a.Posizionali().empty()) throw TErroreComando("Manca il numero della giocata da togliere.");
  const int64_t id = NumeroGiocata(a.Posizionali().front());
  TArchivioGiocate giocate;
  giocate.Apri(cartella, PasswordArchivio());
  const auto& tutte = giocate.Giocate();
  if (std::none_of(tutte.begin(), tutte.end(), [&](const TGiocata& g) { return g.Id == id; }))
    throw TErroreComando("La giocata " + std::to_string(id) + " non esiste.");
  const TBloccoArchivio esclusivo = NessunaFinestraAperta(cartella);
  giocate.Togli(id);
  return 0;
}

int Esporta(const std::vector<std::string>& argomenti) {
  const TArgomenti a(argomenti, {"cartella"}, {}, 1);
  const std::string cartella = CartellaApplicazione(a);
  // A file that cannot be written is refused before the plays file is even opened.
  if (!a.Posizionali().empty())
    if (const std::string motivo = MotivoFileUscitaNonScrivibile(a.Posizionali().front());
        !motivo.empty())
      throw TErroreComando("Il file " + a.Posizionali().front() + " " + motivo + ".");
  TArchivioGiocate giocate;
  giocate.Apri(cartella, PasswordArchivio());
  const std::string testo = GiocateInCsv(giocate.Giocate());
  if (a.Posizionali().empty()) {
    Uscita(testo);
    return 0;
  }
  const std::string& file = a.Posizionali().front();
  // A non-zero error code from ScriviUscitaIntera becomes an archive error naming the file and the
  // system's description.
  if (const int errore = ScriviUscitaIntera(file, testo); errore != 0)
    throw TErroreArchivio("Impossibile scrivere il file " + file + ": " +
                          DescrizioneErrore(errore) + ".");
  return 0;
}

int Importa(const std::vector<std::string>& argomenti) {
  const TArgomenti a(argomenti, {"cartella"}, {}, 1);
  const std::string cartella = CartellaApplicazione(a);
  if (a.Posizionali().empty()) throw TErroreComando("Manca il file delle giocate da importare.");
  const std::string& file = a.Posizionali().front();
  std::ifstream flusso(file, std::ios::binary);
  if (!flusso) throw TErroreComando("Impossibile leggere il file " + file + ".");
  // The buffer holds one byte past the limit: if kMassimoFileImportato + 1 bytes arrive, the file
  // is too large, found without reading the rest of it.
  std::string testo(static_cast<size_t>(kMassimoFileImportato) + 1, '\0');
  flusso.read(testo.data(), kMassimoFileImportato + 1);
  // Only bad() is tested: a file shorter than the buffer sets eof and fail on read, which is the
  // normal case here.
  if (flusso.bad()) throw TErroreComando("Impossibile leggere il file " + file + ".");
  // gcount gives the bytes actually read, for example 2000 for a 2000-byte file, and the text
  // shrinks to them.
  testo.resize(static_cast<size_t>(flusso.gcount()));
  if (testo.size() > static_cast<size_t>(kMassimoFileImportato))
    throw TErroreComando("Il file " + file + " supera 10 MB: non è una copia delle giocate.");
  std::vector<int> righe;
  std::vector<TGiocata> nuove;
  try {
    // righe receives, for each parsed play, the line of the file it came from, so a clash below
    // can name its line.
    nuove = GiocateDaCsv(testo, &righe);
  } catch (const TErroreGiocata& e) {
    throw TErroreComando("Il file " + file + " non è stato importato. " + e.what());
  }
  TArchivioGiocate giocate;
  giocate.Apri(cartella, PasswordArchivio());
  // Every imported id is compared with every stored id; a single clash refuses the whole file
  // before the lock is taken and before anything is written.
  for (size_t i = 0; i < nuove.size(); ++i)
    for (const TGiocata& g : giocate.Giocate())
      if (g.Id == nuove[i].Id)
        throw TErroreComando("Il file " + file + " non è stato importato. Riga " +
                             std::to_string(righe[i]) + ": la giocata " + std::to_string(g.Id) +
                             " esiste già.");
  const TBloccoArchivio esclusivo = NessunaFinestraAperta(cartella);
  giocate.Importa(nuove);
  std::printf("Giocate importate: %zu.\n", nuove.size());
  return 0;
}

int Verifica(const std::vector<std::string>& argomenti) {
  const TArgomenti a(argomenti, {"cartella"}, {"dettaglio", "csv"});
  const std::string cartella = CartellaApplicazione(a);
  const TQuote quote = LeggiQuote(cartella);
  TArchivioGiocate giocate;
  giocate.Apri(cartella, PasswordArchivio());
  std::unique_ptr<TIstantaneaArchivio> istantanea;
  {
    TArchivio archivio;
    archivio.Apri(cartella, PasswordArchivio());
    istantanea = std::make_unique<TIstantaneaArchivio>(archivio);
  }
  const TVerificaGiocate v = VerificaGiocate(giocate.Giocate(), *istantanea, quote);
  auto euro = [](const TImporto& i) { return EuroInTesto(i.Centesimi()); };

  std::vector<std::string> titoli;
  std::vector<std::vector<std::string>> righe;
  if (a.Flag("dettaglio")) {
    titoli = {"Giocata", "Data", "Ruota", "Usciti", "Sorte", "Combinazioni", "Importo"};
    // With --dettaglio each win of each play is a row; sorti are numbered from 1, hence the -1
    // into NomiSorti.
    for (const TVerificaGiocata& g : v.Giocate)
      for (const TVincitaGiocata& w : g.Dettaglio)
        righe.push_back({std::to_string(g.Id), DataInTesto(w.Data), NomiRuote[w.Ruota],
                         TestoUsciti(w), NomiSorti[w.Sorte - 1], std::to_string(w.Combinazioni),
                         euro(w.Importo)});
  } else {
    titoli = {"Giocata", "Estrazioni", "Spesa", "Vinto", "Atteso", "Vincite"};
    for (const TVerificaGiocata& g : v.Giocate)
      righe.push_back({std::to_string(g.Id), std::to_string(g.Estrazioni), euro(g.Spesa),
                       euro(g.Vinto), euro(g.Atteso), std::to_string(g.Vincite)});
  }
  // CSV is written whatever the number of plays; the empty-list message below appears only in
  // place of the aligned table.
  if (a.Flag("csv")) {
    Uscita(TabellaCsv(titoli, righe));
    return 0;
  }
  if (giocate.Giocate().empty()) {
    Uscita("Nessuna giocata registrata nella cartella " + cartella + ".\n");
    return 0;
  }
  std::vector<bool> destra(titoli.size(), true);
  if (a.Flag("dettaglio")) {
    destra = {true, true, false, false, false, true, true};
  } else {
    // On a terminal each play also says whether it still runs.
    titoli.push_back("Stato");
    destra.push_back(false);
    // righe[i] matches v.Giocate[i] because the summary loop pushed one row per play, in order.
    for (size_t i = 0; i < righe.size(); ++i) righe[i].push_back(StatoGiocata(v.Giocate[i]));
  }
  std::string testo = TestoAllineato(titoli, righe, destra);
  if (!a.Flag("dettaglio")) {
    // The player's balance, always beside what chance returns, in plain words.
    const int64_t spesa = v.Spesa.Centesimi();
    const std::string ritenuta = Percentuale(quote.RitenutaCentesimi);
    testo += "\nSpesi " + euro(v.Spesa) + " euro in " + std::to_string(v.Estrazioni) +
             " colpi; vinti " + euro(v.Vinto) + " euro lordi (" +
             EuroInTesto(CentesimiNetti(v.Vinto, quote)) + " euro netti; ritenuta: " + ritenuta +
             " %).\n";
    // The ratio is left out when nothing was spent, since it divides by the spend.
    if (spesa > 0) {
      // Rounded to the nearest unit by adding half the spend before dividing: Atteso 6049 and
      // spesa 10000 hundredths give (604900 + 5000) / 10000 = 60.
      const int64_t ogniCento = (v.Atteso.Centesimi() * 100 + spesa / 2) / spesa;
      testo += "Su queste giocate il caso restituisce in media " + euro(v.Atteso) +
               " euro: su 100 euro giocati ne restituisce in media " + std::to_string(ogniCento) +
               ".\n";
    }
  }
  Uscita(testo);
  return 0;
}

}  // namespace

// The first word picks the action and the rest go to it; a TErroreGiocata from any action becomes
// a command error, so main gives it the bad-command-line status.
int ComandoGiocate(const std::vector<std::string>& argomenti) {
  if (argomenti.empty())
    throw TErroreComando("Manca l'azione di giocate: aggiungi, elenco, togli, esporta, importa "
                         "o verifica.");
  const std::string azione = argomenti.front();
  const std::vector<std::string> resto(argomenti.begin() + 1, argomenti.end());
  try {
    if (azione == "aggiungi") return Aggiungi(resto);
    if (azione == "elenco") return Elenco(resto);
    if (azione == "togli") return Togli(resto);
    if (azione == "esporta") return Esporta(resto);
    if (azione == "importa") return Importa(resto);
    if (azione == "verifica") return Verifica(resto);
  } catch (const TErroreGiocata& e) {
    throw TErroreComando(e.what());
  }
  // Reached only when no action name matched, since each matched action returns.
  throw TErroreComando("Azione sconosciuta di giocate: " + Citazione(azione) +
                       " (ammesse: aggiungi, elenco, togli, esporta, importa, verifica).");
}
