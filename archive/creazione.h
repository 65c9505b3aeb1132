// Writing a file so that a kill at any moment leaves either the old state or the new one:
// built under a name of its own beside the target, flushed, then renamed into place.
#pragma once

#include <string>

// Renames without replacing; 0, EEXIST when something is already at a, or the errno.
int RinominaSenzaSostituire(const std::string& da, const std::string& a);
// fsync of a file (modo O_RDONLY) or of a folder (O_RDONLY | O_DIRECTORY); errors ignored,
// as there is nothing left to undo.
void SincronizzaSuDisco(const std::string& percorso, int modo);
