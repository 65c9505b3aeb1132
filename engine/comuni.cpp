/*
 * Provides text cuts that count UTF-8 characters, file deletion, decimal rounding, a check of the
 * network interfaces and a measure of the processor clock. The two cuts share InizioCarattere and
 * ContaCaratteri, so both count a character at each byte that is not a continuation byte. The
 * other helpers stand alone.
 */
#include "engine/comuni.h"

#include <ifaddrs.h>
#include <net/if.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <climits>
#include <cmath>
#include <fstream>
#include <stdexcept>
#include <thread>

#if defined(__x86_64__) || defined(__i386__)
#include <x86intrin.h>
// QUINTARIA_TSC makes GetCpuSpeed count __rdtsc cycles; without it, GetCpuSpeed reads the cpufreq
// file instead.
#define QUINTARIA_TSC 1
#endif

namespace {
// Only a UTF-8 continuation byte has top bits 10, so masking with 0xC0 gives 0x80 just for those;
// any other byte counts as a start, invalid ones included.
bool InizioCarattere(char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }

size_t ContaCaratteri(const std::string& testo) {
  size_t n = 0;
  for (char c : testo) n += InizioCarattere(c);
  return n;
}
}  // namespace

std::string ParteDestra(const std::string& testo, int n) {
  if (n <= 0) return {};
  size_t resto = static_cast<size_t>(n);
  if (resto >= ContaCaratteri(testo)) return testo;
  size_t i = testo.size();
  // Walks back to the n-th character start so the cut never splits a character: "città" (à is two
  // bytes, six in all) with n=2 stops at index 3 and gives "tà".
  while (resto > 0 && i > 0) {
    --i;
    if (InizioCarattere(testo[i])) --resto;
  }
  return testo.substr(i);
}

std::string ParteSinistra(const std::string& testo, int n) {
  if (n <= 0) return {};
  size_t resto = static_cast<size_t>(n);
  for (size_t i = 0; i < testo.size(); ++i) {
    // resto-- == 0 fires at the (n+1)-th start, so the cut falls before that character: "città"
    // with n=4 gives "citt".
    if (InizioCarattere(testo[i]) && resto-- == 0) return testo.substr(0, i);
  }
  return testo;
}

bool CancellaFile(const std::string& percorso) { return ::unlink(percorso.c_str()) == 0; }

double Arrotonda(uint16_t d, double x) {
  int32_t p = 1;
  for (int i = 0; i < d; ++i) {
    // At d=10, p is already 10^9, above INT32_MAX/10, so it throws before the multiply could
    // overflow.
    if (p > INT32_MAX / 10) throw std::overflow_error("Arrotonda: troppe cifre decimali");
    p *= 10;
  }
  // The 0.5 moves away from zero before truncation: x=-1.25, d=1 gives -12.5-0.5=-13, so -1.3.
  double r = std::trunc(x >= 0 ? x * p + 0.5 : x * p - 0.5) / p;
  // This also turns a -0.0 into 0.0: x=-0.04, d=1 truncates -0.9 to -0.
  if (r > -1e-8 && r < 1e-8) return 0.0;
  return r;
}

bool ConnessoAInternet() noexcept {
  ifaddrs* interfacce = nullptr;
  if (getifaddrs(&interfacce) != 0) return false;
  bool connesso = false;
  // The loop stops at the first interface that qualifies.
  for (const ifaddrs* i = interfacce; i != nullptr && !connesso; i = i->ifa_next) {
    if (i->ifa_addr == nullptr) continue;
    const int famiglia = i->ifa_addr->sa_family;
    const unsigned stato = i->ifa_flags;
    connesso = (famiglia == AF_INET || famiglia == AF_INET6) && (stato & IFF_UP) &&
               (stato & IFF_RUNNING) && !(stato & IFF_LOOPBACK);
  }
  freeifaddrs(interfacce);
  return connesso;
}

double GetCpuSpeed() {
  using Orologio = std::chrono::steady_clock;
  using std::chrono::milliseconds;
  // Start on the edge of a millisecond, as a tick counter would.
  const auto tick = [] {
    return std::chrono::duration_cast<milliseconds>(Orologio::now().time_since_epoch());
  };
  const milliseconds primo = tick();
  // The busy wait starts the window on a millisecond boundary.
  while (tick() == primo) {
  }
#ifdef QUINTARIA_TSC
  const auto inizio = Orologio::now();
  const uint64_t c1 = __rdtsc();
  // The first tick after primo is primo+1, so the window lasts about 1000 ms.
  const milliseconds fine = primo + milliseconds(1001);
  while (tick() < fine) {
  }
  const uint64_t c2 = __rdtsc();
  const auto trascorso = std::chrono::duration<double>(Orologio::now() - inizio).count();
  // Counted over what the window really lasted, so a late wake-up does not inflate it.
  return std::round(static_cast<double>(c2 - c1) / trascorso / 1e6);
#else
  // No time-stamp counter to read: the kernel's idea of the clock, after the same window.
  std::this_thread::sleep_until(Orologio::time_point(primo + milliseconds(1001)));
  std::ifstream file("/sys/devices/system/cpu/cpu0/cpufreq/scaling_cur_freq");
  double khz = 0;
  // The file holds kHz; an unreadable file gives 0.
  if (!(file >> khz)) return 0;
  return std::round(khz / 1000);
#endif
}

double VelocitaNominale(double misurata) {
  struct TFascia {
    double Minimo, Massimo, Nominale;
  };
  static constexpr TFascia kFasce[] = {
      {70, 80, 75},    {81, 95, 90},    {96, 110, 100},  {111, 143, 133}, {144, 154, 150},
      {155, 175, 166}, {176, 190, 180}, {191, 210, 200}, {211, 243, 233}, {244, 276, 266},
      {277, 310, 300}, {311, 343, 333}, {344, 370, 350}, {371, 420, 400}, {421, 470, 450},
      {475, 520, 500}, {521, 570, 550}, {571, 620, 600}};
  // The first range that holds the value wins: 140 gives 133.
  for (const TFascia& f : kFasce)
    if (misurata >= f.Minimo && misurata <= f.Massimo) return f.Nominale;
  return misurata;
}
