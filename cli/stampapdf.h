// The forecast report of a run written as a PDF file ("elabora --pdf FILE").
#pragma once

#include <string>

#include "elaboration/elaborazione.h"
#include "elaboration/riepilogo.h"

// Before the run: --pdf must name a file that can be written (a regular file or none yet,
// in a folder that exists and takes new files), so a long run does not end in an error.
void ControllaDestinazionePdf(const std::string& file);

// The report "Stampa" prints, for the run just made: the header of the run as it was
// carried out and its grid rows (with the empty rows of a grid of fewer than six results).
// Throws an Italian std::runtime_error when the file cannot be written; an existing file
// is replaced whole.
void ScriviPdfElaborazione(const std::string& file, const TRiepilogoElaborazione& riepilogo,
                           const TRisultatoElaborazione& risultato);
