#include "core/money/exact_math.h"

#include <array>
#include <cmath>
#include <limits>
#include <stdexcept>

namespace tallyra::exact {

namespace {

using u64 = std::uint64_t;
// Little-endian 64-bit limbs.
using U256 = std::array<u64, 4>;

U256 mul(u128 a, u128 b)
{
    const u64 a0 = u64(a), a1 = u64(a >> 64);
    const u64 b0 = u64(b), b1 = u64(b >> 64);
    const u128 p00 = u128(a0) * b0;
    const u128 p01 = u128(a0) * b1;
    const u128 p10 = u128(a1) * b0;
    const u128 p11 = u128(a1) * b1;

    U256 r{};
    r[0] = u64(p00);
    u128 mid = (p00 >> 64) + u64(p01) + u64(p10);
    r[1] = u64(mid);
    u128 high = (mid >> 64) + (p01 >> 64) + (p10 >> 64) + u64(p11);
    r[2] = u64(high);
    r[3] = u64((high >> 64) + (p11 >> 64));
    return r;
}

// Divides in place, returns the remainder.
u64 divInPlace(U256& v, u64 d)
{
    u128 rem = 0;
    for (int i = 3; i >= 0; --i) {
        const u128 cur = (rem << 64) | v[i];
        v[i] = u64(cur / d);
        rem = cur % d;
    }
    return u64(rem);
}

void increment(U256& v)
{
    for (auto& limb : v)
        if (++limb != 0)
            break;
}

} // namespace

i128 pow10(int n)
{
    i128 r = 1;
    for (int i = 0; i < n; ++i)
        r *= 10;
    return r;
}

u128 magnitude(i128 v) { return v < 0 ? u128(0) - u128(v) : u128(v); }

i128 divRoundHalfAway(i128 a, i128 d)
{
    const u128 ua = magnitude(a), ud = magnitude(d);
    u128 q = ua / ud;
    const u128 r = ua % ud;
    if (r >= ud - r)
        ++q;
    const bool negative = (a < 0) != (d < 0);
    return negative ? -i128(q) : i128(q);
}

i128 mulDivRoundHalfAway(i128 a, i128 b, u64 d)
{
    U256 p = mul(magnitude(a), magnitude(b));
    const u64 r = divInPlace(p, d);
    if (r >= d - r)
        increment(p);
    if (p[3] != 0 || p[2] != 0 || (p[1] >> 63) != 0)
        throw std::overflow_error("amount out of range");
    const i128 q = i128((u128(p[1]) << 64) | p[0]);
    return ((a < 0) != (b < 0)) ? -q : q;
}

i128 roundDoubleToScale(double x, int scale)
{
    if (!std::isfinite(x) || std::fabs(x) >= 1e21)
        throw std::invalid_argument("number cannot be written in fixed-point form");
    if (x == 0)
        return 0;
    int exp = 0;
    const double frac = std::frexp(std::fabs(x), &exp); // |x| = frac * 2^exp, 0.5 <= frac < 1
    const u128 mant = u128(std::ldexp(frac, 53));       // exact 53-bit integer
    const int shift = exp - 53;                         // |x| = mant * 2^shift
    const u128 scaleFactor = u128(pow10(scale));
    u128 result;
    if (shift >= 0) {
        result = (mant << shift) * scaleFactor; // below 10^21 * 10^16, fits
    } else {
        const u128 num = mant * scaleFactor; // below 2^107
        const int k = -shift;
        if (k >= 108) {
            result = 0;
        } else {
            result = num >> k;
            const u128 rem = num & ((u128(1) << k) - 1);
            if (rem >= (u128(1) << (k - 1)))
                ++result;
        }
    }
    return x < 0 ? -i128(result) : i128(result);
}

std::int64_t saturateToInt64(i128 v)
{
    if (v > std::numeric_limits<std::int64_t>::max())
        return std::numeric_limits<std::int64_t>::max();
    if (v < std::numeric_limits<std::int64_t>::min())
        return std::numeric_limits<std::int64_t>::min();
    return std::int64_t(v);
}

} // namespace tallyra::exact
