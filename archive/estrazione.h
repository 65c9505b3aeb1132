// The draw record and the eleven wheels.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "archive/data.h"

enum TRuota : uint8_t { BA, CA, FI, GE, MI, NA, PA, RM, TO, VE, NZ };
inline constexpr int kNumeroRuote = 11;

// Indexed by TRuota.
extern const std::array<const char*, kNumeroRuote> CodiciRuote;          // "BA" .. "NZ"
extern const std::array<const char*, kNumeroRuote> NomiRuote;            // "Bari" .. "Nazionale"
extern const std::array<const char*, kNumeroRuote> NomiRuoteMaiuscoli;   // "BARI" .. "NAZIONALE"

// Exact names of the wheel choosers; "Tutte" and "Nessuna" are not wheels.
std::optional<TRuota> RuotaDaNome(std::string_view nome);
// Two-letter code ("BA", "RN" is also accepted for Nazionale as the official text file spells it).
std::optional<TRuota> RuotaDaCodice(std::string_view codice);

// Field ordinals of the table: 0 ESTRAZ, 1 CONCORSO, 2..56 the numbers, 57 ID.
inline constexpr int kOrdinaleEstraz = 0;
inline constexpr int kOrdinaleConcorso = 1;
inline constexpr int kOrdinaleId = 57;
inline constexpr int kNumeroCampi = 58;
constexpr int OrdinaleCampo(int ruota, int posizione) { return 2 + 5 * ruota + (posizione - 1); }
// "ESTRAZ", "CONCORSO", "BA1" .. "NZ5", "ID".
std::string NomeCampo(int ordinale);
// Case-insensitive; -1 when no field has that name.
int OrdinaleDaNome(std::string_view nome);

struct TEstrazione {
  TData ESTRAZ = 0;
  int16_t CONCORSO = 0;
  std::array<int16_t, 55> Numeri{};  // field ordinal k is Numeri[k - 2]; 0 = no value
  int32_t ID = 0;

  int16_t Numero(int ruota, int posizione) const { return Numeri[5 * ruota + posizione - 1]; }
  int16_t& Numero(int ruota, int posizione) { return Numeri[5 * ruota + posizione - 1]; }
  // Integer value of a field by ordinal (ESTRAZ as its day number).
  int32_t Campo(int ordinale) const;

  friend bool operator==(const TEstrazione&, const TEstrazione&) = default;
};
