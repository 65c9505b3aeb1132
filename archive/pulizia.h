// What every program does first, and the temporary files it never leaves behind.
//
// A temporary is announced before it is created: in memory, where the handler of SIGINT,
// SIGTERM and SIGHUP finds it without allocating, and in a list on disk named after the
// process ("<TMPDIR>/quintaria-temporanei-<uid>/<pid>-<n>"), where the next start of any of
// the programs finds it after a kill -9 or a crash. The process holds a lock on its list
// for its whole life, so a list is acted on only once the lock is free (a process number
// alone says nothing across PID namespaces or after reuse). Every temporary name carries
// the id of the process that made it, so what a list names can only be that process's own.
#pragma once

#include <string>

// Called once at the start of main: no core file (it would hold the archive's key and its
// draws in clear); the three signals remove this process's temporaries and then end it
// by the same signal (a signal ignored at start, as nohup does, stays ignored); the
// temporaries of processes that no longer run are removed.
void PreparaProcesso();

// Notes a file (or a folder, removed only when empty) this process is about to create.
// Returns a handle for DimenticaTemporaneo; -1 when the memory table is full (the list on
// disk still has it). Thread-safe.
int AnnunciaTemporaneo(const std::string& percorso, bool cartella = false);
// Notes an application folder this process is about to make for an archive it is about to
// create (noted first, as a kill may come between the two): after a kill it goes, at the next start of any of the programs, when it still
// holds nothing but the archive's unheld lock file.
void AnnunciaCartellaNuova(const std::string& cartella);
// The temporary has been renamed into place or removed: the handler leaves it alone.
void DimenticaTemporaneo(int maniglia);

// "<percorso>.<pid>-<n>": a new name beside percorso for a temporary of this process.
std::string NomeTemporaneoAccanto(const std::string& percorso);

// A cleanup of its own a module runs inside the signal handler: it may only call
// async-signal-safe functions. At most a few; thread-safe.
void AggiungiPuliziaSegnale(void (*pulizia)());

// Removes what the lists of ended processes name; returns how many files and folders went.
int RimuoviTemporaneiAbbandonati();

// The folder of the lists (created 0700 when missing and crea); empty when it is missing or
// is not this user's with mode 0700 (said once on standard error). It goes when its last
// list does.
std::string CartellaElenchiTemporanei(bool crea);
