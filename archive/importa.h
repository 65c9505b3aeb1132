// Import of the official historical archive text file:
//   YYYY/MM/DD <TAB> WHEEL <TAB> n1 <TAB> n2 <TAB> n3 <TAB> n4 <TAB> n5
// one line per wheel of a draw (WHEEL "RN" is Nazionale).
#pragma once

#include <istream>
#include <string>
#include <vector>

#include "archive/archivio.h"
#include "archive/sorgente.h"

// A malformed line: what() is "riga L: <reason>".
class TErroreImportazione : public TErroreArchivio {
 public:
  TErroreImportazione(int riga, const std::string& motivo);
  int Riga;
};

struct TEsitoImportazione {
  int Aggiunte = 0;
  int Completate = 0;  // stored draws that lacked wheels, filled in from the import
  int Presenti = 0;
  std::vector<TData> Conflitti;  // dates held with other numbers, left as they are
};

// A real line is under 40 bytes; a longer one is refused before it is read whole, so a
// file without line ends (/dev/zero) cannot fill the memory.
inline constexpr size_t kLunghezzaMassimaRiga = 256;

// Every draw of the text, in date order, CONCORSO 0 and missing wheels empty.
// The whole text is checked: the first malformed line throws TErroreImportazione, and so
// does a line dated before 1871 or more than one day after oggi (a draw cannot come from the future;
// the day of tolerance covers time zones). Bad values are quoted in part (Citazione).
// A text longer than massimo is refused as it streams (TErroreSorgente, TroppoGrande), so
// an endless input costs neither memory nor more than its reading time.
std::vector<TEstrazione> LeggiStorico(std::istream& testo, TData oggi,
                                      int64_t massimo = kDimensioneMassimaSorgente);
std::vector<TEstrazione> LeggiStorico(std::istream& testo);  // oggi: DataOdierna()
// The file opened once and read as it streams, within the limits (a FIFO, a pipe or a
// terminal that stalls is given up).
std::vector<TEstrazione> LeggiFileStorico(const std::string& percorso,
                                          const TLimitiSorgente& limiti = {});

// Adds to the archive in cartella every draw whose date it does not hold yet, in one
// transaction. A new draw's CONCORSO is its rank among all the draws of its year after
// the merge. A stored draw that lacks wheels is completed (in the same transaction) when
// every wheel both hold agrees; a real difference is a conflict and stays as it is. Every
// draw must follow the import form of the rule (archive/regola.h), else TErroreArchivio
// naming the draw and the wheel, with nothing written. When the folder holds no archive, the archive is created with the draws all
// at once (TArchivio::Crea: a killed import leaves no archive, never a broken one), and
// no draw at all is refused ("nessuna estrazione nel file") with nothing created.
TEsitoImportazione ImportaEstrazioni(const std::string& cartella, const std::string& password,
                                     const std::vector<TEstrazione>& estrazioni);
// Reads the whole file first, so a malformed line leaves the archive untouched.
TEsitoImportazione ImportaFileStorico(const std::string& cartella, const std::string& password,
                                      const std::string& percorso);

// "N estrazioni aggiunte, M già presenti, K in conflitto"; ", C completate" follows the
// added ones when there are any.
std::string TestoEsito(const TEsitoImportazione& esito);
