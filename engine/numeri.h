// Groups of numbers on the circle of the 90 and the four operations the forecasts are
// built from. Places are 1-based, as every rule about them is stated that way.
#pragma once

#include <array>
#include <cstdint>

struct TNumeri13 {
  std::array<uint8_t, 13> Posti{};  // place p is Posti[p - 1]; 0 = empty

  uint8_t& operator[](int posto) { return Posti[posto - 1]; }
  uint8_t operator[](int posto) const { return Posti[posto - 1]; }
  friend bool operator==(const TNumeri13&, const TNumeri13&) = default;
};

// Places 1..10 lose 90 once when above 90; 11..13 are left alone.
void FaiFuoriNovanta(TNumeri13& gruppo);
// True when a non-zero value occurs twice.
bool VerificaDuplicati(const TNumeri13& gruppo);
// Ascending binary-insertion sort of places 1..n (n <= 13, else std::out_of_range);
// equal values keep their order.
void OrdinaPerScambio(uint8_t n, TNumeri13& gruppo);
// The group becomes the unreduced byte sums of its pairs (i < k) of places 1..n, the
// rest 0. n <= 5 (ten sums), else std::out_of_range.
void SommaNumeriAccoppiati(uint8_t n, TNumeri13& gruppo);
