// Delays, frequencies and pairs ("ambi") of the 90 numbers on every wheel, each beside
// what chance gives for it.
//
// Every figure is counted over the wheel's own draws: those up to and including the
// chosen draw in which the wheel has all five numbers. A draw without a wheel (wartime
// gaps, the wheels that start later) does not count for it, so a delay is never stretched
// by draws in which the number could not come out.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "archive/estrazione.h"
#include "elaboration/istantanea.h"

inline constexpr int kNumeriLotto = 90;
inline constexpr int kAmbiRuota = kNumeriLotto * (kNumeriLotto - 1) / 2;  // 4005

// Pair a-b (1 <= a < b <= 90) as an index 0..4004, in the order 1-2, 1-3 .. 1-90, 2-3 ..,
// so that walking the indices lists the pairs by a, then b.
int IndiceAmbo(int a, int b);
std::pair<int, int> AmboDaIndice(int indice);

// One number, or one pair, on one wheel.
struct TRitardoFrequenza {
  int Ritardo = 0;          // the wheel's draws after the last one holding it (all when never)
  int RitardoMassimo = 0;   // longest run without it, the first and the current included
  int Frequenza = 0;        // draws from the starting date holding it
  TData Ultima = 0;         // 0: never out
};

struct TRitardiRuota {
  int Estrazioni = 0;     // the wheel's draws up to the chosen one
  int EstrazioniDal = 0;  // of those, the ones from the starting date
  std::array<TRitardoFrequenza, kNumeriLotto> Numeri{};  // number n at n - 1
  std::vector<TRitardoFrequenza> Ambi;                   // IndiceAmbo order; empty when not asked
};

struct TRitardiFrequenze {
  int Estrazione = -1;  // the chosen draw's index in the snapshot
  TData Data = 0;       // its date
  TData Dal = 0;        // the starting date of the frequencies (0: every draw)
  bool ConAmbi = false;
  std::array<TRitardiRuota, kNumeroRuote> Ruote{};
};

// One pass over the snapshot's draws 0..estrazione. dal = 0 counts frequencies over all of
// them. The pairs cost about 45 times the numbers' memory: ask for them only when shown.
TRitardiFrequenze CalcolaRitardiFrequenze(const TIstantaneaArchivio& istantanea, int estrazione,
                                          TData dal, bool ambi);

// The last draw on or before a date; -1 when the archive starts later.
int EstrazioneAlPiuTardi(const TIstantaneaArchivio& istantanea, TData data);

// Chance. Each draw gives a number 5 chances in 90 on a wheel and a pair 2 in 801,
// whatever happened before.
inline constexpr double kProbabilitaNumero = 5.0 / 90.0;
inline constexpr double kProbabilitaAmbo = 2.0 / 801.0;
enum class TElementi { Numeri, Ambi };
double Probabilita(TElementi elementi);
// The chance that a given number (pair) stays out that many draws in a row.
double ProbabilitaRitardo(TElementi elementi, int ritardo);
double FrequenzaAttesa(TElementi elementi, int estrazioni);

// How many numbers (pairs) of the table chance leaves at least `ritardo` draws late on
// average, beside how many are. A wheel with fewer draws than `ritardo` cannot leave one
// that late, so it adds nothing to either figure; wheels without draws are not in the table.
struct TRitardoAlCaso {
  int Elementi = 0;      // numbers (pairs) in the table
  double Attesi = 0;     // that chance leaves at least that late, on average
  int Osservati = 0;     // that are
};
TRitardoAlCaso RitardoAlCaso(const TRitardiFrequenze& tabella, const std::vector<int>& ruote,
                             TElementi elementi, int ritardo);

// The wheels a table shows: the chosen one, or with "Tutte" every wheel that has a draw
// up to the chosen one, in archive order.
std::vector<int> RuoteConEstrazioni(const TRitardiFrequenze& tabella, const std::vector<int>& scelte);

// One row of the table, as the command line and the window show it.
struct TRigaRitardo {
  int Ruota = 0;
  int Primo = 0;    // the number, or the pair's lower number
  int Secondo = 0;  // the pair's higher number, 0 for a number
  const TRitardoFrequenza* Dati = nullptr;
};
// The numbers of the wheels, wheel by wheel in the given order, 1..90.
std::vector<TRigaRitardo> RigheNumeri(const TRitardiFrequenze& tabella, const std::vector<int>& ruote);
// The pairs of each wheel by delay (longest first), then a, then b; `primi` > 0 keeps the
// first of each wheel.
std::vector<TRigaRitardo> RigheAmbi(const TRitardiFrequenze& tabella, const std::vector<int>& ruote,
                                    int primi = 0);

// How figures are written: for a CSV file or a terminal, decimals with a point and very
// small probabilities with an exponent ("1.234e-07"), which spreadsheets read; for the
// window and its print, the Italian decimal comma and never an exponent, which a player
// does not read ("0,0000001234").
enum class TScrittura { Csv, Italiana };

// Cells of a row, in the order of the titles below.
inline constexpr std::array<const char*, 8> kTitoliNumeri = {
    "Ruota", "Numero", "Ritardo", "Rit.Max", "Frequenza", "Ultima", "Frequenza attesa",
    "Prob. ritardo"};
inline constexpr std::array<const char*, 7> kTitoliAmbi = {
    "Ruota", "Ambo", "Ritardo", "Rit.Max", "Frequenza", "Ultima", "Prob. ritardo"};
std::vector<std::string> CelleRiga(const TRitardiFrequenze& tabella, const TRigaRitardo& riga,
                                   TScrittura scrittura);
// The row as a CSV line (TScrittura::Csv), appended to `testo` with its newline.
void AggiungiRigaCsv(std::string& testo, const TRitardiFrequenze& tabella, const TRigaRitardo& riga);
// "12-45" for a pair, "7" for a number.
std::string TestoElemento(const TRigaRitardo& riga);
// Probabilities keep four significant digits.
std::string TestoProbabilita(double p, TScrittura scrittura);

// The numbers 1..90 against the wheels' delays: row n - 1 holds number n's delay on each
// of the given wheels.
std::vector<std::vector<int>> Tabellone(const TRitardiFrequenze& tabella, const std::vector<int>& ruote);

// One sentence in plain Italian for a row: how long it has been out, how rare that is by
// chance alone, how many such delays chance leaves in the table beside how many there
// are, and that the next draw gives it the same chance as ever.
std::string FraseRitardo(const TRitardiFrequenze& tabella, const std::vector<int>& ruote,
                         const TRigaRitardo& riga);
