// Small helpers shared by the windows and the command line: text cuts, file deletion,
// rounding, the connection test and the processor clock.
#pragma once

#include <cstdint>
#include <string>

// The last n characters of the text (UTF-8 characters, not bytes); the whole text when
// n is not smaller than its length, empty for n <= 0.
std::string ParteDestra(const std::string& testo, int n);
// The first n characters of the text; the whole text when shorter, empty for n <= 0.
std::string ParteSinistra(const std::string& testo, int n);

// Deletes a file (never a folder); true when it was deleted. No message on failure.
bool CancellaFile(const std::string& percorso);

// x rounded half away from zero to d decimals; a result within 1e-8 of 0 is exactly 0.
// 10^d must fit a 32-bit signed integer: d >= 10 throws std::overflow_error.
double Arrotonda(uint16_t d, double x);

// True when a network interface other than loopback is up and running with an IPv4 or
// IPv6 address. Sends nothing; any failure answers false.
bool ConnessoAInternet() noexcept;

// The processor clock in MHz, a whole number, measured over one second of busy waiting
// on the time-stamp counter. 0 when the platform offers no way to measure it.
double GetCpuSpeed();

// The speed the information window shows for a measured (rounded) one: the nominal
// speed of the range it falls in, else the measured value.
double VelocitaNominale(double misurata);
