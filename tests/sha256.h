// SHA-256 (FIPS 180-4) of a file or a byte string, as lower-case hex: the known results
// give the outcome files' digests.
#pragma once

#include <string>

std::string Sha256(const std::string& byte);
std::string Sha256File(const std::string& percorso);
