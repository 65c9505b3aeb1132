/*
 * Maps between wheels, their codes and names, and the 58 field ordinals of a draw record.
 * NomeCampo, OrdinaleDaNome and Campo all lay out ordinals 2..56 as five numbers per wheel, in
 * TRuota order.
 */
#include "archive/estrazione.h"

#include <cctype>

const std::array<const char*, kNumeroRuote> CodiciRuote = {
    "BA", "CA", "FI", "GE", "MI", "NA", "PA", "RM", "TO", "VE", "NZ"};
const std::array<const char*, kNumeroRuote> NomiRuote = {
    "Bari",   "Cagliari", "Firenze", "Genova", "Milano",   "Napoli",
    "Palermo", "Roma",    "Torino",  "Venezia", "Nazionale"};
const std::array<const char*, kNumeroRuote> NomiRuoteMaiuscoli = {
    "BARI",    "CAGLIARI", "FIRENZE", "GENOVA",  "MILANO",   "NAPOLI",
    "PALERMO", "ROMA",     "TORINO",  "VENEZIA", "NAZIONALE"};

std::optional<TRuota> RuotaDaNome(std::string_view nome) {
  for (int r = 0; r < kNumeroRuote; ++r)
    if (nome == NomiRuote[r]) return static_cast<TRuota>(r);
  return std::nullopt;
}

std::optional<TRuota> RuotaDaCodice(std::string_view codice) {
  // "RN" is tested first; "NZ" still matches through the table.
  if (codice == "RN") return NZ;
  for (int r = 0; r < kNumeroRuote; ++r)
    if (codice == CodiciRuote[r]) return static_cast<TRuota>(r);
  return std::nullopt;
}

std::string NomeCampo(int ordinale) {
  if (ordinale == kOrdinaleEstraz) return "ESTRAZ";
  if (ordinale == kOrdinaleConcorso) return "CONCORSO";
  if (ordinale == kOrdinaleId) return "ID";
  if (ordinale < 2 || ordinale > 56) return {};
  // For ordinal 12, k is 10: wheel 10 / 5 = 2 ("FI") and position '1' + 0, giving "FI1".
  const int k = ordinale - 2;
  return std::string(CodiciRuote[k / 5]) + static_cast<char>('1' + k % 5);
}

int OrdinaleDaNome(std::string_view nome) {
  std::string maiuscolo(nome);
  // The name is uppercased once, then compared with each of the 58 names in turn, so "ba1" gives
  // 2.
  for (char& c : maiuscolo) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  for (int k = 0; k < kNumeroCampi; ++k)
    if (NomeCampo(k) == maiuscolo) return k;
  return -1;
}

int32_t TEstrazione::Campo(int ordinale) const {
  if (ordinale == kOrdinaleEstraz) return ESTRAZ;
  if (ordinale == kOrdinaleConcorso) return CONCORSO;
  if (ordinale == kOrdinaleId) return ID;
  // Any ordinal other than 0, 1 and 57 is read as a number, so the caller keeps it within 2..56.
  return Numeri[ordinale - 2];
}
