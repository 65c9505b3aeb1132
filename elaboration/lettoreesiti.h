// Reading the outcome file of a run back: the records of one forecast position (and one
// block) streamed in file order, the six cell texts of the outcome list, and the names
// of the blocks a run over every wheel or every pair offers to choose from.
#pragma once

#include <array>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "elaboration/elaborazione.h"

inline constexpr int kColonneEsiti = 6;  // Estraz., Previsione, Ruote, Estrazione, Sorte, Numeri
using TCelleEsito = std::array<std::string, kColonneEsiti>;
extern const std::array<const char*, kColonneEsiti> TitoliColonneEsiti;

// 1 "Estratto" .. 5 "Cinquina"; empty outside 1..5.
const char* NomeSorte(int sorte);
// The non-zero numbers of a 13-place group in place order, joined by "." ("12.45.78").
std::string TestoNumeriEsito(const std::array<uint8_t, 13>& numeri);
// "45-05/05/2007", "12.45", "NA", "3", "Ambo", "12.45".
TCelleEsito CelleEsito(const TEsito& esito);
// One of them (column 0..5), for a table that makes only the cells it shows.
std::string CellaEsito(const TEsito& esito, int colonna);

// The name of block b of a run of 11 blocks ("BA") or of 55 blocks ("BA - CA"), made from
// the run's own table of pairs; empty for any other run or block.
std::string TestoBlocco(int numeroBlocchi, int blocco);
// Every block of such a run in block order: the items of the wheel list.
std::vector<std::string> VociBlocchi(int numeroBlocchi);

// Which records are listed: the forecast position always; the block only when the run
// has 11 or 55 blocks (a run of one block writes the wheel there, so it is not looked at).
struct TFiltroEsiti {
  int Posizione = 0;
  int Blocco = -1;  // -1: any block
  bool Accetta(const uint8_t* record) const {
    return record[15] == Posizione && (Blocco < 0 || record[14] == Blocco);
  }
};

// Opening or reading the file failed, or it ends inside a record; the message is Italian.
class TErroreLetturaEsiti : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The largest outcome file a run can write on an archive that ends today, in bytes.
uint64_t DimensioneMassimaFileEsiti();

// A forward reader of an outcome file, one large piece at a time, so a file of gigabytes
// is read at the speed of the disk with a fixed buffer.
class TLettoreEsiti {
 public:
  // Opens a regular file no larger than DimensioneMassimaFileEsiti; anything else is a
  // TErroreLetturaEsiti.
  explicit TLettoreEsiti(const std::string& nome);
  ~TLettoreEsiti();
  TLettoreEsiti(const TLettoreEsiti&) = delete;
  TLettoreEsiti& operator=(const TLettoreEsiti&) = delete;

  // Reads the next piece and appends its listed records to `righe`, in file order.
  // Returns false once the whole file has been read.
  bool Leggi(const TFiltroEsiti& filtro, std::vector<TEsito>& righe);
  uint64_t RecordLetti() const { return Letti; }

 private:
  [[noreturn]] void Fallisci(const std::string& azione, int errore);

  int Descrittore = -1;
  std::string Nome;
  std::vector<uint8_t> Buffer;
  size_t Avanzo = 0;  // bytes of an incomplete record carried to the next piece
  uint64_t Letti = 0;
  uint64_t Restanti = 0;  // bytes of the file as it was when opened, not yet read
  bool Finito = false;
};

// The whole file at once (the command line and the tests).
std::vector<TEsito> LeggiEsitiFiltrati(const std::string& nome, const TFiltroEsiti& filtro);
