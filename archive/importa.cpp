#include "archive/importa.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string_view>
#include <system_error>

#include "archive/messaggi.h"
#include "archive/pulizia.h"
#include "archive/regola.h"

namespace fs = std::filesystem;

namespace {

std::string_view Ripulisci(std::string_view s) {
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return s;
}

// Digits only, at most 9 of them; -1 otherwise.
int Intero(std::string_view s) {
  if (s.empty() || s.size() > 9) return -1;
  int v = 0;
  for (char c : s) {
    if (c < '0' || c > '9') return -1;
    v = v * 10 + (c - '0');
  }
  return v;
}

// "YYYY/MM/DD"; nothing when it is not a real day (day 0, 30/12/1899, is one).
std::optional<TData> DataStorico(std::string_view s) {
  if (s.size() != 10 || s[4] != '/' || s[7] != '/') return std::nullopt;
  const int a = Intero(s.substr(0, 4)), m = Intero(s.substr(5, 2)), g = Intero(s.substr(8, 2));
  if (a < 0 || m < 0 || g < 0 || !DataValida(a, m, g)) return std::nullopt;
  return CodificaData(a, m, g);
}

std::string Citato(std::string_view s) { return Citazione(s); }

struct TLetta {
  TEstrazione Estrazione;
  uint16_t Ruote = 0;  // one bit per wheel already read
};

}  // namespace

TErroreImportazione::TErroreImportazione(int riga, const std::string& motivo)
    : TErroreArchivio("riga " + std::to_string(riga) + ": " + motivo), Riga(riga) {}

std::vector<TEstrazione> LeggiStorico(std::istream& testo) {
  return LeggiStorico(testo, DataOdierna());
}

std::vector<TEstrazione> LeggiStorico(std::istream& testo, TData oggi, int64_t massimo) {
  std::map<TData, TLetta> lette;
  int64_t totale = 0;
  std::string riga;
  std::vector<std::string_view> campi;
  // One byte more than a line may hold (its end included) tells a long line apart.
  char buffer[kLunghezzaMassimaRiga + 2];
  for (int n = 1;; ++n) {
    testo.getline(buffer, sizeof buffer);
    const std::streamsize letti = testo.gcount();
    if (testo.bad()) break;
    totale += letti;
    if (totale > massimo)
      throw TErroreSorgente(TErroreSorgente::TTipo::TroppoGrande,
                            "Il testo è più grande di " + DimensioneLeggibile(massimo) +
                                ": non è un file dell'archivio storico.");
    const auto troppoLunga = [n] {
      return TErroreImportazione(n, "riga troppo lunga (più di " +
                                        std::to_string(kLunghezzaMassimaRiga) +
                                        " caratteri): non è un file dell'archivio storico");
    };
    if (testo.fail()) {
      if (letti == 0) break;  // end of the text
      throw troppoLunga();    // the buffer filled up before the line ended
    }
    // gcount counts the line end that getline took away.
    riga.assign(buffer, static_cast<size_t>(testo.eof() ? letti : letti - 1));
    if (!riga.empty() && riga.back() == '\r') riga.pop_back();
    if (riga.size() > kLunghezzaMassimaRiga) throw troppoLunga();
    if (n == 1 && riga.rfind("\xEF\xBB\xBF", 0) == 0) riga.erase(0, 3);
    if (riga.find_first_not_of(" \t") == std::string::npos) continue;  // blank line

    campi.clear();
    std::string_view resto(riga);
    for (size_t tab; (tab = resto.find('\t')) != std::string_view::npos;) {
      campi.push_back(Ripulisci(resto.substr(0, tab)));
      resto.remove_prefix(tab + 1);
    }
    campi.push_back(Ripulisci(resto));
    if (campi.size() != 7)
      throw TErroreImportazione(
          n, "attesi 7 campi separati da tabulazione (data, ruota e cinque numeri), trovati " +
                 std::to_string(campi.size()));

    const std::optional<TData> giorno = DataStorico(campi[0]);
    if (!giorno)
      throw TErroreImportazione(n, "data non valida " + Citato(campi[0]) + " (atteso AAAA/MM/GG)");
    const TData data = *giorno;
    if (data < PrimaDataAmmessa())
      throw TErroreImportazione(n, "la data " + std::string(campi[0]) +
                                       " è anteriore al 1871, l'anno della prima estrazione del "
                                       "Lotto dell'Italia unita");
    if (data > oggi + 1)
      throw TErroreImportazione(n, "la data " + std::string(campi[0]) +
                                       " è nel futuro (oggi è il " + DataInTesto(oggi) +
                                       "): un'estrazione non può essere ancora avvenuta");
    const auto ruota = RuotaDaCodice(campi[1]);
    if (!ruota)
      throw TErroreImportazione(n, "ruota sconosciuta " + Citato(campi[1]) +
                                       " (attese BA, CA, FI, GE, MI, NA, PA, RM, TO, VE, RN)");
    const char* codice = CodiciRuote[*ruota];

    TLetta& letta = lette[data];
    if (letta.Ruote & (1u << *ruota))
      throw TErroreImportazione(n, std::string("la ruota ") + codice +
                                       " compare due volte per l'estrazione del " +
                                       DataInTesto(data));
    TEstrazione& e = letta.Estrazione;
    e.ESTRAZ = data;
    for (int p = 1; p <= 5; ++p) {
      const int numero = Intero(campi[1 + p]);
      if (numero < 1 || numero > 90)
        throw TErroreImportazione(n, "numero non valido " + Citato(campi[1 + p]) + " sulla ruota " +
                                         codice + " (da 1 a 90)");
      for (int q = 1; q < p; ++q)
        if (e.Numero(*ruota, q) == numero)
          throw TErroreImportazione(
              n, "il numero " + std::to_string(numero) + " è ripetuto sulla ruota " + codice);
      e.Numero(*ruota, p) = static_cast<int16_t>(numero);
    }
    letta.Ruote |= static_cast<uint16_t>(1u << *ruota);
  }
  if (testo.bad()) throw TErroreArchivio("Errore di lettura del testo da importare.");
  std::vector<TEstrazione> estrazioni;
  estrazioni.reserve(lette.size());
  for (const auto& [data, letta] : lette) estrazioni.push_back(letta.Estrazione);
  return estrazioni;
}

std::vector<TEstrazione> LeggiFileStorico(const std::string& percorso,
                                          const TLimitiSorgente& limiti) {
  const auto errore = [&](int codice) {
    return TErroreArchivio("Impossibile leggere il file " + Citazione(percorso, 200) + ": " +
                           (codice == ENOENT ? "il file non esiste" : DescrizioneErrore(codice)) +
                           ".");
  };
  // Opened once: a pipe read twice would lose what the first reading took.
  const int fd = ::open(percorso.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) throw errore(errno);
  struct stat s{};
  // A folder opens on Linux and fails only on the first read.
  if (::fstat(fd, &s) != 0 || S_ISDIR(s.st_mode)) {
    ::close(fd);
    throw errore(EISDIR);
  }
  TFlussoSorgente sorgente(fd, limiti);
  std::istream flusso(&sorgente);
  std::vector<TEstrazione> estrazioni;
  try {
    estrazioni = LeggiStorico(flusso, DataOdierna(), limiti.Massimo);
  } catch (const TErroreArchivio&) {
    sorgente.Verifica();  // a line cut by a failed source: the source's failure is the cause
    throw;
  }
  sorgente.Verifica();
  return estrazioni;
}

namespace {
// The contest number counts every draw of the year, those held and those added.
void NumeraConcorsi(const std::vector<TEstrazione>& presenti, std::vector<TEstrazione>& nuove) {
  std::vector<TData> date;
  date.reserve(presenti.size() + nuove.size());
  for (const TEstrazione& e : presenti) date.push_back(e.ESTRAZ);
  for (const TEstrazione& e : nuove) date.push_back(e.ESTRAZ);
  std::sort(date.begin(), date.end());
  for (TEstrazione& e : nuove) {
    const TData capodanno = CodificaData(DecodificaData(e.ESTRAZ).Anno, 1, 1);
    const auto primo = std::lower_bound(date.begin(), date.end(), capodanno);
    const auto questo = std::lower_bound(date.begin(), date.end(), e.ESTRAZ);
    e.CONCORSO = static_cast<int16_t>(questo - primo + 1);
    e.ID = 0;
  }
}


// Every draw handed to the import follows the rule before anything is touched.
void ControllaImportazione(const std::vector<TEstrazione>& estrazioni) {
  for (const TEstrazione& e : estrazioni)
    if (const std::string difetto = ControllaEstrazione(e, TProvenienza::Importazione);
        !difetto.empty())
      throw TErroreArchivio(
          (e.ESTRAZ < PrimaDataAmmessa() || e.ESTRAZ > UltimaDataAmmessa()
               ? std::string()  // the message names the date already
               : "Estrazione del " + DataInTesto(e.ESTRAZ) + ": ") +
          difetto + " L'archivio non è stato modificato.");
}

// The stored draw with the wheels it lacks taken from the imported one, when every wheel
// the two both hold agrees; nothing when they differ somewhere (a conflict).
std::optional<TEstrazione> Completata(const TEstrazione& presente, const TEstrazione& nuova) {
  TEstrazione unione = presente;
  for (int r = 0; r < kNumeroRuote; ++r) {
    // Only a wheel with no number at all is missing; one stored with gaps (written before
    // the rule) counts as present, so it is never silently replaced.
    const bool inPresente = StatoRuota(presente, r) != TStatoRuota::Vuota;
    const bool inNuova = StatoRuota(nuova, r) != TStatoRuota::Vuota;
    for (int p = 1; p <= 5; ++p) {
      if (inPresente && inNuova && presente.Numero(r, p) != nuova.Numero(r, p)) return std::nullopt;
      if (!inPresente && inNuova) unione.Numero(r, p) = nuova.Numero(r, p);
    }
  }
  return unione;
}

// What an import does to an open archive: the draws to add, the stored ones to complete.
struct TConfronto {
  std::vector<TEstrazione> Nuove;
  std::vector<TEstrazione> Completate;  // stored draws with the missing wheels filled in
};

TConfronto Confronta(const TArchivio& archivio, const std::vector<TEstrazione>& estrazioni,
                     TEsitoImportazione& esito) {
  TConfronto confronto;
  for (const TEstrazione& e : estrazioni) {
    const int i = archivio.IndiceDi(e.ESTRAZ);
    if (i < 0) {
      confronto.Nuove.push_back(e);
      continue;
    }
    const TEstrazione& presente = archivio.Estrazioni()[i];
    const std::optional<TEstrazione> unione = Completata(presente, e);
    if (!unione)
      esito.Conflitti.push_back(e.ESTRAZ);
    else if (unione->Numeri == presente.Numeri)
      ++esito.Presenti;
    else if (!ControllaRuote(*unione, TProvenienza::Importazione).empty())
      esito.Conflitti.push_back(e.ESTRAZ);  // a stored wheel the store would now refuse
    else
      confronto.Completate.push_back(*unione);
  }
  NumeraConcorsi(archivio.Estrazioni(), confronto.Nuove);
  esito.Aggiunte = static_cast<int>(confronto.Nuove.size());
  esito.Completate = static_cast<int>(confronto.Completate.size());
  return confronto;
}

// Additions and completions in one transaction: all of them or none.
void Scrivi(TArchivio& archivio, TConfronto confronto) {
  if (confronto.Completate.empty()) {
    archivio.InserisciTutte(std::move(confronto.Nuove));
    return;
  }
  archivio.IniziaTransazione();
  try {
    for (const TEstrazione& e : confronto.Completate)
      archivio.Sostituisci(archivio.IndiceDi(e.ESTRAZ), e);
    archivio.InserisciTutte(std::move(confronto.Nuove));
    archivio.ConfermaTransazione();
  } catch (...) {
    if (archivio.InTransazione()) archivio.AnnullaTransazione();
    throw;
  }
}
}  // namespace

TEsitoImportazione ImportaEstrazioni(const std::string& cartella, const std::string& password,
                                     const std::vector<TEstrazione>& estrazioni) {
  ControllaImportazione(estrazioni);
  TEsitoImportazione esito;
  // Whatever a killed first import left behind goes before anything else is written.
  TArchivio::RimuoviCreazioniInterrotte(cartella);
  if (!TArchivio::Esiste(cartella)) {
    // An empty archive would open and show nothing: refuse before anything is created.
    if (estrazioni.empty())
      throw TErroreArchivio("Nessuna estrazione nel file: l'archivio non è stato creato.");
    std::error_code ec;
    // Noted before it exists: a kill may come between the two.
    if (!fs::exists(cartella, ec)) AnnunciaCartellaNuova(cartella);
    fs::create_directories(cartella, ec);
    if (ec || !fs::is_directory(cartella, ec))
      throw TErroreArchivio("Impossibile creare la cartella " + Citazione(cartella, 200) + ".");
    std::vector<TEstrazione> nuove = estrazioni;
    NumeraConcorsi({}, nuove);
    TArchivio::Crea(cartella, password, nuove);
    esito.Aggiunte = static_cast<int>(nuove.size());
    return esito;
  }

  TArchivio archivio;
  archivio.Apri(cartella, password);
  Scrivi(archivio, Confronta(archivio, estrazioni, esito));
  archivio.Chiudi();
  return esito;
}

TEsitoImportazione ImportaFileStorico(const std::string& cartella, const std::string& password,
                                      const std::string& percorso) {
  return ImportaEstrazioni(cartella, password, LeggiFileStorico(percorso));
}

std::string TestoEsito(const TEsitoImportazione& esito) {
  // Completions are rare (old draws the archive held without some wheels): named only then.
  const std::string completate =
      esito.Completate ? std::to_string(esito.Completate) + " completate, " : std::string();
  return std::to_string(esito.Aggiunte) + " estrazioni aggiunte, " + completate +
         std::to_string(esito.Presenti) + " già presenti, " +
         std::to_string(esito.Conflitti.size()) + " in conflitto";
}
