// Killing a child process at random moments, for the tests that check what a killed
// write leaves behind.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <random>
#include <thread>

#include <gtest/gtest.h>

// Starts `figlio` as a child process `prove` times and kills it after a random delay
// within the time a whole run takes, calling `controlla` after each kill. Returns how
// many children the kill stopped before they finished.
inline int UccidiACaso(const std::function<void()>& figlio, int prove,
                const std::function<void(int prova)>& controlla) {
  const auto avvia = [&] {
    const pid_t pid = fork();
    if (pid == 0) {
      const int nulla = open("/dev/null", O_WRONLY);
      dup2(nulla, 1);
      dup2(nulla, 2);
      try {
        figlio();
      } catch (...) {
        _exit(1);
      }
      _exit(0);  // never the parent's exit handlers: they remove the test folders
    }
    return pid;
  };
  const auto inizio = std::chrono::steady_clock::now();
  int stato = 0;
  waitpid(avvia(), &stato, 0);
  const auto durata = std::chrono::steady_clock::now() - inizio;
  EXPECT_TRUE(WIFEXITED(stato) && WEXITSTATUS(stato) == 0);
  controlla(-1);

  std::mt19937 caso(2024);
  std::uniform_int_distribution<long> ritardo(
      0, std::chrono::duration_cast<std::chrono::microseconds>(durata).count());
  int interrotti = 0;
  for (int prova = 0; prova < prove && !::testing::Test::HasFatalFailure(); ++prova) {
    const pid_t pid = avvia();
    std::this_thread::sleep_for(std::chrono::microseconds(ritardo(caso)));
    kill(pid, SIGKILL);
    waitpid(pid, &stato, 0);
    interrotti += WIFSIGNALED(stato) ? 1 : 0;
    controlla(prova);
  }
  return interrotti;
}
