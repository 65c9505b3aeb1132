// The forecast report of a run written as a PDF file ("elabora --pdf FILE").
#pragma once

#include <string>

#include "archive/archivio.h"
#include "elaboration/elaborazione.h"

// Before the run: --pdf must name a file that can be written (a regular file or none yet,
// in a folder that exists and takes new files), so a long run does not end in an error.
void ControllaDestinazionePdf(const std::string& file);

// The report "Stampa" prints, for the run just made: its settings in the header and its
// grid rows (with the empty rows of a grid of fewer than six results). Throws an Italian
// std::runtime_error when the file cannot be written; an existing file is replaced whole.
void ScriviPdfElaborazione(const std::string& file, const TImpostazioniElaborazione& impostazioni,
                           const TRisultatoElaborazione& risultato, const TArchivio& archivio);
