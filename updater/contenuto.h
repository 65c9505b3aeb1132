// What a source holds: the archive text, read whole and checked before anything is written.
#pragma once

#include <QString>

#include <stdexcept>
#include <string>
#include <vector>

#include "archive/estrazione.h"
#include "archive/sorgente.h"

// Every refusal of the updater, with a message in Italian fit to show the user.
class TErroreAggiornamento : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The official file is a few megabytes; anything far larger is not it.
inline constexpr qint64 kDimensioneMassima = kDimensioneMassimaSorgente;

// Every draw held in a file: the archive text itself, or the one text file of a zip.
// Refused with TErroreAggiornamento, before anything is written: a missing or unreadable
// file, 0 bytes, more than massimo bytes (as stored or once unzipped), a damaged or
// truncated zip, a zip with no text file or with several, a web page, a malformed line
// (the message begins with the importer's "riga L: ..."), no draw at all, a zip of more
// than a thousand entries. The file is opened once and read as it streams, the text of a
// zip too, so nothing is held whole; a pipe, a FIFO or a terminal that sends less than a
// few kilobytes in a window of tempi, or goes on past its deadline, is given up.
std::vector<TEstrazione> EstrazioniDaFile(const QString& percorso,
                                          qint64 massimo = kDimensioneMassima,
                                          TLimitiSorgente tempi = {});
