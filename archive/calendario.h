// The calendar of draw days ("GiorniEstrazione.ini") and the proposal of the date and
// contest number of a new draw.
#pragma once

#include <array>
#include <string>

#include "archive/data.h"
#include "archive/ini.h"
#include "archive/vista.h"

inline constexpr const char* kFileGiorniEstrazione = "GiorniEstrazione.ini";
inline constexpr const char* kSezioneGiorni = "Giorni";
// Keys of the seven days, indexed like GiornoSettimana: 0 = Sunday .. 6 = Saturday.
extern const std::array<const char*, 7> ChiaviGiorni;

// Draws before this date were weekly, whatever the calendar says.
inline constexpr const char* kDataRiferimento = "12/03/1997";

struct TGiorniEstrazione {
  std::array<bool, 7> Giorni{};  // indexed like GiornoSettimana

  // Tuesday, Thursday and Saturday: the calendar when the file is missing.
  static TGiorniEstrazione Predefiniti();
  bool Nessuno() const;
  friend bool operator==(const TGiorniEstrazione&, const TGiorniEstrazione&) = default;
};

// The player's file in `cartella`: where the calendar is written.
std::string PercorsoGiorniEstrazione(const std::string& cartella);
// The file the calendar is read from: the player's, else the one shipped with the program.
std::string FileGiorniEstrazioneDaLeggere(const std::string& cartella);

// The seven keys of a calendar file: a non-zero integer is true, a missing key or any other
// text is false; a missing file gives the default calendar.
TGiorniEstrazione GiorniDaFile(const TFileIni& ini);
// The file's seven keys: a non-zero integer is true, a missing key or any other text is
// false. No file, neither the player's nor a shipped one, gives the default calendar.
TGiorniEstrazione LeggiGiorniEstrazione(const std::string& cartella);
// Writes the seven keys ("1" / "0") into the player's file, keeping whatever else the
// file in use holds. TErroreIni.
void ScriviGiorniEstrazione(const std::string& cartella, const TGiorniEstrazione& giorni);

struct TProposta {
  TData DataProssimaEstrazione = 0;
  int NumeroConcorso = 0;
  friend bool operator==(const TProposta&, const TProposta&) = default;
};

// The draw after one dated `ultima` with contest `concorso`: weekly before the reference
// date, else the next ticked weekday (at least one day later); the contest restarts at 1
// in a new year. A calendar with no ticked day would never find one: the default
// calendar stands in for it.
TProposta ProponiEstrazione(TData ultima, int concorso, const TGiorniEstrazione& giorni);

// The proposal for a record appended to `vista` (TBArchivioBeforeInsert), run while the
// view still stands on the current draw: starts a transaction when none is open, reads
// the calendar of `cartella` and proposes from the current draw (an empty view reads as
// date 0 and contest 0).
TProposta TBArchivioBeforeInsert(TArchivio& db, const TVistaArchivio& vista,
                                 const std::string& cartella);
// The proposal without the transaction, for callers that only show it.
TProposta PropostaDaVista(const TVistaArchivio& vista, const std::string& cartella);
// TBArchivioNewRecord: ESTRAZ and CONCORSO of the new record from the proposal.
void TBArchivioNewRecord(TVistaArchivio& vista, const TProposta& proposta);
