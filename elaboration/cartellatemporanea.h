// The private temporary folder of a process, where the outcome files of its runs live.
//
// The folder is "<TMPDIR or /tmp>/quintaria-esiti-<pid>-XXXXXX", mode 0700. It goes when
// the process ends normally (an exit handler), on SIGINT, SIGTERM and SIGHUP (the
// handlers of InstallaPuliziaTemporanea), and after any other end (kill -9, a crash, a
// power cut) at the next start of the program, which removes the folders of this user
// whose process no longer runs. An outcome file can reach a gigabyte: none may be left.
#pragma once

#include <string>

// Created at the first call, once per process; TErroreElaborazione when it cannot be.
const std::string& CartellaTemporaneaProcesso();
// GeneraNome: the temporary folder + "/TMP" + the milliseconds of now.
std::string GeneraNome();

// Called once at the start of main, before any run: prepares the process (PreparaProcesso:
// no core file, the signal handlers, the temporaries of ended processes removed), adds
// this folder to what the signal handler removes, and removes the folders left behind by
// ended processes.
void InstallaPuliziaTemporanea();

// The folders the exit handlers could not remove: "quintaria-esiti-<pid>-*" in the
// temporary folder, owned by this user, real folders (not links), whose process no longer
// runs. Returns how many went.
int RimuoviCartelleAbbandonate();
