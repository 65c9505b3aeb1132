// Tables on standard output, columns aligned for a terminal (elaboration/righecsv writes
// them comma-separated).
#pragma once

#include <string>
#include <vector>

// Columns padded to their widest cell, two blanks apart, no trailing blanks. Columns marked
// in `destra` are right-aligned (figures line up by their units).
std::string TestoAllineato(const std::vector<std::string>& titoli,
                           const std::vector<std::vector<std::string>>& righe,
                           const std::vector<bool>& destra = {});
// The text on standard output in one write.
void Scrivi(const std::string& testo);
