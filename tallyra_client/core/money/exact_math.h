#pragma once

#include <cstdint>

namespace tallyra::exact {

using i128 = __int128;
using u128 = unsigned __int128;

// 10^n for 0 <= n <= 38.
i128 pow10(int n);

// |v| as unsigned; well defined for the smallest value too.
u128 magnitude(i128 v);

// a / d rounded half away from zero; d must not be zero.
i128 divRoundHalfAway(i128 a, i128 d);

// a * b / d rounded half away from zero, computed with a 256-bit product so that the
// multiplication cannot overflow. Throws std::overflow_error when the result does not fit.
i128 mulDivRoundHalfAway(i128 a, i128 b, std::uint64_t d);

// The exact binary value of x rounded half away from zero to `scale` decimals, as an integer
// count of 10^-scale (how fixed-point formatting rounds). Throws std::invalid_argument when x
// is not finite or its magnitude is 10^21 or more. 0 <= scale <= 16.
i128 roundDoubleToScale(double x, int scale);

// Saturating conversion to 64 bits.
std::int64_t saturateToInt64(i128 v);

} // namespace tallyra::exact
