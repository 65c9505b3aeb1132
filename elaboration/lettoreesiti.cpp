#include "elaboration/lettoreesiti.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>

#include "archive/data.h"
#include "archive/estrazione.h"
#include "archive/regola.h"
#include "elaboration/coppieruote.h"
#include "elaboration/fileesiti.h"
#include "engine/previsioni.h"

namespace {
// A whole number of records, about a megabyte: few system calls, a buffer that stays in cache.
constexpr size_t kRecordPerLettura = 21845;

// The outcome file holds whole days; anything outside the calendar the date routines
// know (a damaged file) gets no date text rather than a wrong one.
std::string TestoData(double giorni) {
  if (!std::isfinite(giorni) || giorni < 1 || giorni > 2958465) return {};
  return DataInTesto(static_cast<TData>(std::floor(giorni)));
}
}  // namespace

const std::array<const char*, kColonneEsiti> TitoliColonneEsiti = {
    "Estraz.", "Previsione", "Ruote", "Estrazione", "Sorte", "Numeri"};

const char* NomeSorte(int sorte) {
  static const char* const kNomi[] = {"Estratto", "Ambo", "Terno", "Quaterno", "Cinquina"};
  return sorte >= 1 && sorte <= 5 ? kNomi[sorte - 1] : "";
}

std::string TestoNumeriEsito(const std::array<uint8_t, 13>& numeri) {
  std::string testo;
  for (uint8_t n : numeri) {
    if (n == 0) continue;
    if (!testo.empty()) testo += '.';
    testo += std::to_string(n);
  }
  return testo;
}

std::string CellaEsito(const TEsito& esito, int colonna) {
  switch (colonna) {
    case 0: return std::to_string(esito.Concorso) + "-" + TestoData(esito.Data);
    case 1: return TestoNumeriEsito(esito.Previsione);
    case 2: return esito.Ruota < kNumeroRuote ? CodiciRuote[esito.Ruota] : "";
    case 3: return std::to_string(esito.Colpo);
    case 4: return NomeSorte(esito.Sorte);
    case 5: return TestoNumeriEsito(esito.Vincenti);
    default: return {};
  }
}

TCelleEsito CelleEsito(const TEsito& esito) {
  TCelleEsito celle;
  for (int c = 0; c < kColonneEsiti; ++c) celle[c] = CellaEsito(esito, c);
  return celle;
}

std::string TestoBlocco(int numeroBlocchi, int blocco) {
  if (numeroBlocchi == kNumeroRuote && blocco >= 0 && blocco < kNumeroRuote)
    return CodiciRuote[blocco];
  if (numeroBlocchi == kBlocchiMassimi && blocco >= 0 && blocco < kBlocchiMassimi)
    return std::string(CodiciRuote[CoppieRuote[blocco][0]]) + " - " +
           CodiciRuote[CoppieRuote[blocco][1]];
  return {};
}

std::vector<std::string> VociBlocchi(int numeroBlocchi) {
  std::vector<std::string> voci;
  if (numeroBlocchi != kNumeroRuote && numeroBlocchi != kBlocchiMassimi) return voci;
  for (int b = 0; b < numeroBlocchi; ++b) voci.push_back(TestoBlocco(numeroBlocchi, b));
  return voci;
}

uint64_t DimensioneMassimaFileEsiti() {
  // One verified draw per month (the monthly selection) of an archive that runs from 1871
  // to today; for each, one record per forecast position of every block, draw of the play
  // window (at most 100), wheel of the block (at most two) and group of the forecast.
  const TGiornoCivile prima = DecodificaData(PrimaDataAmmessa());
  const TGiornoCivile ultima = DecodificaData(DataOdierna() + 1);
  const auto mesi = static_cast<uint64_t>((ultima.Anno - prima.Anno) * 12 + ultima.Mese - prima.Mese + 1);
  const uint64_t gruppi = std::tuple_size_v<decltype(TGruppiPrevisione::Gruppi)>;
  return mesi * kBlocchiMassimi * kPosizioni * 100 * 2 * gruppi * kDimensioneEsito;
}

TLettoreEsiti::TLettoreEsiti(const std::string& nome) : Nome(nome) {
  // Not blocking: opening a FIFO would otherwise wait for a writer.
  do {
    Descrittore = ::open(nome.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  } while (Descrittore < 0 && errno == EINTR);
  if (Descrittore < 0) Fallisci("aprire", errno);
  // Only a regular file is an outcome file, and only what it held when opened is read: a
  // device or a pipe could feed records without end, a file still growing would keep us
  // reading what another run is writing.
  struct stat stato {};
  const int errore = ::fstat(Descrittore, &stato) != 0 ? errno
                     : S_ISDIR(stato.st_mode)          ? EISDIR
                                                       : 0;
  if (errore || !S_ISREG(stato.st_mode)) {
    ::close(Descrittore);
    Descrittore = -1;
    if (errore) Fallisci("aprire", errore);
    throw TErroreLetturaEsiti("Il file degli esiti \"" + Nome +
                              "\" non è un file regolare ma un file speciale (dispositivo, "
                              "pipe o socket): non si legge.");
  }
  // Larger than any run can write (a sparse file, say): not an outcome file, and reading
  // it would take hours.
  const uint64_t massimo = DimensioneMassimaFileEsiti();
  if (static_cast<uint64_t>(stato.st_size) > massimo) {
    ::close(Descrittore);
    Descrittore = -1;
    constexpr uint64_t kGB = 1000 * 1000 * 1000;
    throw TErroreLetturaEsiti("Il file degli esiti \"" + Nome + "\" è di " +
                              std::to_string((static_cast<uint64_t>(stato.st_size) + kGB - 1) / kGB) +
                              " GB, più di quanto un'elaborazione possa scrivere (" +
                              std::to_string(massimo / kGB) + " GB): non si legge.");
  }
  ::fcntl(Descrittore, F_SETFL, ::fcntl(Descrittore, F_GETFL) & ~O_NONBLOCK);
  Restanti = static_cast<uint64_t>(stato.st_size);
  // The file is read once from start to end: let the kernel read ahead generously.
  ::posix_fadvise(Descrittore, 0, 0, POSIX_FADV_SEQUENTIAL);
  Buffer.resize(kRecordPerLettura * kDimensioneEsito);
}

TLettoreEsiti::~TLettoreEsiti() {
  if (Descrittore >= 0) ::close(Descrittore);
}

bool TLettoreEsiti::Leggi(const TFiltroEsiti& filtro, std::vector<TEsito>& righe) {
  if (Finito) return false;
  size_t pieni = Avanzo;
  // Fill the buffer as far as the file allows: a short read is not yet the end.
  while (pieni < Buffer.size()) {
    const size_t chiesti = static_cast<size_t>(std::min<uint64_t>(Buffer.size() - pieni, Restanti));
    if (chiesti == 0) {
      Finito = true;
      break;
    }
    const ssize_t n = ::read(Descrittore, Buffer.data() + pieni, chiesti);
    if (n < 0) {
      if (errno == EINTR) continue;
      Fallisci("leggere", errno);
    }
    if (n == 0) {
      Finito = true;
      break;
    }
    pieni += static_cast<size_t>(n);
    Restanti -= static_cast<uint64_t>(n);
  }
  const size_t interi = pieni / kDimensioneEsito;
  const uint8_t* record = Buffer.data();
  for (size_t i = 0; i < interi; ++i, record += kDimensioneEsito) {
    if (filtro.Accetta(record))
      righe.push_back(LeggiEsito(*reinterpret_cast<const uint8_t(*)[kDimensioneEsito]>(record)));
  }
  Letti += interi;
  Avanzo = pieni - interi * kDimensioneEsito;
  if (Avanzo) std::memmove(Buffer.data(), Buffer.data() + interi * kDimensioneEsito, Avanzo);
  if (Finito && Avanzo)
    throw TErroreLetturaEsiti("Il file degli esiti \"" + Nome +
                              "\" è danneggiato: l'ultimo record è incompleto (" +
                              std::to_string(Avanzo) + " byte su " +
                              std::to_string(kDimensioneEsito) + ").");
  return !Finito;
}

void TLettoreEsiti::Fallisci(const std::string& azione, int errore) {
  const std::string causa = errore == ENOENT ? "il file non esiste"
                            : errore == EISDIR ? "è una cartella, non un file"
                                               : DescrizioneErrore(errore);
  throw TErroreLetturaEsiti("Impossibile " + azione + " il file degli esiti \"" + Nome +
                            "\": " + causa + ".");
}

std::vector<TEsito> LeggiEsitiFiltrati(const std::string& nome, const TFiltroEsiti& filtro) {
  TLettoreEsiti lettore(nome);
  std::vector<TEsito> righe;
  while (lettore.Leggi(filtro, righe)) {
  }
  return righe;
}
