// The archive written back as the official historical archive text that the importer
// reads: one line per wheel of a draw, "AAAA/MM/GG<TAB>RUOTA<TAB>n1<TAB>..<TAB>n5", by
// date and then by wheel code (RN for Nazionale, so it falls between RM and TO), line
// feeds. An import of the official file followed by this gives it back byte for byte.
#pragma once

#include <string>
#include <vector>

#include "archive/estrazione.h"

// The whole text. Empty wheels have no line; a wheel stored with gaps or out-of-range
// numbers (possible in an archive written before the rule) is written as stored, so what
// is in the archive can be seen.
std::string TestoStorico(const std::vector<TEstrazione>& estrazioni);

// Writes the text to percorso without ever leaving it half-written (ScriviUscitaIntera: a
// symbolic link stays a link and its target is replaced whole; another user's link in a
// shared folder is not followed). A folder, a missing folder, a file that may not be
// written: TErroreArchivio, and nothing changes.
void ScriviFileStorico(const std::string& percorso, const std::string& testo);
