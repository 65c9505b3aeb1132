// A program of ours run as a child process: its output in files, its end awaited with a
// deadline, and its peak memory (VmHWM of /proc, followed while it runs: wait4's
// ru_maxrss would also count the parent's memory at the spawn).
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "supporto.h"

extern char** environ;

struct TFiglio {
  pid_t Pid = -1;
  std::string FileUscita, FileErrori;
};

struct TFineFiglio {
  int Stato = -1;      // exit status; -1 when ended by a signal
  int Segnale = 0;     // the signal that ended it
  bool Scaduto = false;  // still running at the deadline: killed
  long PiccoKB = 0;    // peak resident memory of its own
  std::string Output, Errori;
};

// ingresso: a descriptor for its standard input, -1 for /dev/null. ambiente: NAME=value
// entries added to (or replacing) ours.
inline TFiglio AvviaFiglio(std::vector<std::string> argomenti, int ingresso = -1,
                           const std::vector<std::string>& ambiente = {}) {
  TFiglio f;
  const std::string cartella = NuovaCartellaTemporanea();
  f.FileUscita = cartella + "/out";
  f.FileErrori = cartella + "/err";
  std::vector<char*> argv;
  for (std::string& a : argomenti) argv.push_back(a.data());
  argv.push_back(nullptr);
  std::vector<std::string> voci = ambiente;
  for (char** e = environ; *e; ++e) {
    const char* uguale = std::strchr(*e, '=');
    const size_t n = uguale ? static_cast<size_t>(uguale - *e) + 1 : std::strlen(*e);
    bool sostituita = false;
    for (const std::string& a : ambiente) sostituita |= a.compare(0, n, *e, n) == 0;
    if (!sostituita) voci.emplace_back(*e);
  }
  std::vector<char*> envp;
  for (std::string& v : voci) envp.push_back(v.data());
  envp.push_back(nullptr);
  posix_spawn_file_actions_t azioni;
  posix_spawn_file_actions_init(&azioni);
  if (ingresso >= 0)
    posix_spawn_file_actions_adddup2(&azioni, ingresso, 0);
  else
    posix_spawn_file_actions_addopen(&azioni, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&azioni, 1, f.FileUscita.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_addopen(&azioni, 2, f.FileErrori.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawnattr_t attributi;
  posix_spawnattr_init(&attributi);
  sigset_t predefiniti;
  sigemptyset(&predefiniti);
  for (int s : {SIGINT, SIGTERM, SIGHUP, SIGPIPE}) sigaddset(&predefiniti, s);
  posix_spawnattr_setsigdefault(&attributi, &predefiniti);
  posix_spawnattr_setflags(&attributi, POSIX_SPAWN_SETSIGDEF);
  if (posix_spawn(&f.Pid, argv[0], &azioni, &attributi, argv.data(), envp.data()) != 0) f.Pid = -1;
  posix_spawn_file_actions_destroy(&azioni);
  posix_spawnattr_destroy(&attributi);
  return f;
}

inline std::string LeggiTuttoFile(const std::string& percorso) {
  std::ifstream f(percorso, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(f), {});
}

inline long PiccoMemoriaKB(pid_t pid) {
  std::ifstream stato("/proc/" + std::to_string(pid) + "/status");
  std::string riga;
  while (std::getline(stato, riga))
    if (riga.rfind("VmHWM:", 0) == 0) return std::stol(riga.substr(6));
  return 0;
}

inline TFineFiglio AttendiFiglio(const TFiglio& f, std::chrono::seconds limite) {
  TFineFiglio fine;
  const auto scadenza = std::chrono::steady_clock::now() + limite;
  int stato = 0;
  rusage uso{};
  for (;;) {
    const pid_t p = ::wait4(f.Pid, &stato, WNOHANG, &uso);
    if (p == f.Pid) break;
    if (p < 0) return fine;
    fine.PiccoKB = std::max(fine.PiccoKB, PiccoMemoriaKB(f.Pid));
    if (std::chrono::steady_clock::now() > scadenza && !fine.Scaduto) {
      fine.Scaduto = true;
      ::kill(f.Pid, SIGKILL);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  fine.Stato = WIFEXITED(stato) ? WEXITSTATUS(stato) : -1;
  fine.Segnale = WIFSIGNALED(stato) ? WTERMSIG(stato) : 0;
  fine.Output = LeggiTuttoFile(f.FileUscita);
  fine.Errori = LeggiTuttoFile(f.FileErrori);
  return fine;
}

// Memory figures mean nothing under AddressSanitizer, which keeps freed memory aside.
#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool kMemoriaMisurabile = false;
#else
inline constexpr bool kMemoriaMisurabile = true;
#endif
