#include "core/lists/sort_order_calculator.h"

namespace tallyra {

using exact::i128;

namespace {

i128 mod100(i128 x)
{
    const i128 r = x % 100;
    return r < 0 ? r + 100 : r;
}

} // namespace

// Sums are taken in 128 bits so that rows near the ends of the 64-bit range cannot overflow.

std::int64_t SortOrderCalculator::before(std::int64_t first)
{
    const i128 a = first;
    if (a <= 1)
        return exact::saturateToInt64(a - 1);
    const i128 h = a / 2;
    return std::int64_t(mod100(h) == 0 ? h - 1 : h);
}

std::int64_t SortOrderCalculator::between(std::int64_t previous, std::int64_t next)
{
    const i128 h = (i128(previous) + next) / 2;
    if (mod100(h) == 0 || h == previous || h == next)
        return exact::saturateToInt64(h + 1);
    return std::int64_t(h);
}

std::int64_t SortOrderCalculator::after(std::int64_t last)
{
    const i128 a = last;
    return exact::saturateToInt64(mod100(a + 99) == 0 ? a + 100 : a + 99);
}

} // namespace tallyra
