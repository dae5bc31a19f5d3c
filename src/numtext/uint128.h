// Uint128: unsigned 128-bit arithmetic, wrapping modulo 2^128. It is the
// compiler's own type where there is one (x86-64, 64-bit ARM) and
// PortableUint128, two 64-bit halves, where there is none (32-bit ARM); both
// give the same bits. Shifts take counts of 0 to 127, as the compiler's type
// does.
#pragma once

#include <compare>
#include <concepts>
#include <cstdint>

namespace t2a {

class PortableUint128 {
 public:
  constexpr PortableUint128() = default;
  // Implicit, as a built-in integer converts.
  constexpr PortableUint128(std::uint64_t value) noexcept : low_(value) {}

  // The full product of two 64-bit values, from four 32 x 32 -> 64 products.
  static constexpr PortableUint128 product(std::uint64_t a, std::uint64_t b) noexcept {
    const std::uint64_t a0 = a & 0xFFFFFFFFu, a1 = a >> 32;
    const std::uint64_t b0 = b & 0xFFFFFFFFu, b1 = b >> 32;
    const std::uint64_t low = a0 * b0;
    const std::uint64_t cross1 = a1 * b0 + (low >> 32);  // cannot carry out
    const std::uint64_t cross2 = a0 * b1 + (cross1 & 0xFFFFFFFFu);
    return halves(a1 * b1 + (cross1 >> 32) + (cross2 >> 32), (cross2 << 32) | (low & 0xFFFFFFFFu));
  }

  // To a narrower integer: the low bits, as for a built-in type.
  template <std::integral T>
  requires(!std::same_as<T, bool>) explicit constexpr operator T() const noexcept {
    return static_cast<T>(low_);
  }

  friend constexpr bool operator==(const PortableUint128&, const PortableUint128&) = default;
  // The high half is declared first, so the member-wise order is the numeric one.
  friend constexpr std::strong_ordering operator<=>(const PortableUint128&,
                                                    const PortableUint128&) = default;

  friend constexpr PortableUint128 operator+(PortableUint128 a, PortableUint128 b) noexcept {
    const std::uint64_t low = a.low_ + b.low_;
    return halves(a.high_ + b.high_ + (low < a.low_ ? 1 : 0), low);
  }
  friend constexpr PortableUint128 operator-(PortableUint128 a, PortableUint128 b) noexcept {
    return halves(a.high_ - b.high_ - (a.low_ < b.low_ ? 1 : 0), a.low_ - b.low_);
  }
  friend constexpr PortableUint128 operator*(PortableUint128 a, PortableUint128 b) noexcept {
    PortableUint128 result = product(a.low_, b.low_);
    result.high_ += a.high_ * b.low_ + a.low_ * b.high_;
    return result;
  }
  friend constexpr PortableUint128 operator&(PortableUint128 a, PortableUint128 b) noexcept {
    return halves(a.high_ & b.high_, a.low_ & b.low_);
  }
  friend constexpr PortableUint128 operator|(PortableUint128 a, PortableUint128 b) noexcept {
    return halves(a.high_ | b.high_, a.low_ | b.low_);
  }
  friend constexpr PortableUint128 operator<<(PortableUint128 a, int count) noexcept {
    if (count == 0) return a;
    if (count >= 64) return halves(a.low_ << (count - 64), 0);
    return halves((a.high_ << count) | (a.low_ >> (64 - count)), a.low_ << count);
  }
  friend constexpr PortableUint128 operator>>(PortableUint128 a, int count) noexcept {
    if (count == 0) return a;
    if (count >= 64) return halves(0, a.high_ >> (count - 64));
    return halves(a.high_ >> count, (a.low_ >> count) | (a.high_ << (64 - count)));
  }

  constexpr PortableUint128& operator+=(PortableUint128 b) noexcept { return *this = *this + b; }
  constexpr PortableUint128& operator<<=(int count) noexcept { return *this = *this << count; }
  constexpr PortableUint128& operator>>=(int count) noexcept { return *this = *this >> count; }
  constexpr PortableUint128& operator++() noexcept { return *this = *this + 1; }

 private:
  static constexpr PortableUint128 halves(std::uint64_t high, std::uint64_t low) noexcept {
    PortableUint128 result;
    result.high_ = high;
    result.low_ = low;
    return result;
  }

  std::uint64_t high_ = 0;
  std::uint64_t low_ = 0;
};

#if defined(__SIZEOF_INT128__)
__extension__ using Uint128 = unsigned __int128;
constexpr Uint128 wideProduct(std::uint64_t a, std::uint64_t b) noexcept {
  return static_cast<Uint128>(a) * b;
}
#else
using Uint128 = PortableUint128;
constexpr Uint128 wideProduct(std::uint64_t a, std::uint64_t b) noexcept {
  return PortableUint128::product(a, b);
}
#endif

}  // namespace t2a
