// Files the user names as an output (an export, an outcome file, a PDF): where they really
// go, and writing them so that a failure or a kill never leaves a file cut short.
#pragma once

#include <string>

// Where an output named richiesto really lands: the end of its chain of symbolic links
// (the last link's target, even when that does not exist yet), or richiesto itself.
// Errore is 0, or ELOOP for a chain that loops or cannot be read, or EACCES for a link
// the kernel's protected_symlinks rule would not follow either: a link in a sticky folder
// anyone may write (the shared /tmp) owned neither by this user nor by the folder's owner,
// which another user may have planted there to make us overwrite a file of ours.
struct TDestinazioneUscita {
  std::string Percorso;
  int Errore = 0;
};
TDestinazioneUscita DestinazioneUscita(const std::string& richiesto);

// The folder a file is written in ("." for a bare name), for the temporary beside it.
std::string CartellaDelFile(const std::string& percorso);

// Creates a new file (mode 0600) beside percorso under a name of this process, noted in the
// cleanup lists before it exists, so that a signal removes it and after a kill -9 the next
// start of any of the programs does. Returns its descriptor, or -errno; nome and maniglia
// (for DimenticaTemporaneo) are set when it succeeds.
int CreaAccanto(const std::string& percorso, std::string& nome, int& maniglia);

// Writes testo to the output richiesto as a whole: beside its destination under a name of
// this process noted in the cleanup lists, flushed, then renamed onto it, keeping an old
// file's permissions. A device or a FIFO receives it directly. Returns 0 or the errno;
// on a failure the destination is as it was and no temporary is left.
int ScriviUscitaIntera(const std::string& richiesto, const std::string& testo);
