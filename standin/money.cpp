#include "standin/money.h"

#include <limits>

#include "standin/answer.h"

namespace tallyra::standin::money {

void refuseTooLarge()
{
    throw Refusal::unprocessable(QStringLiteral("ErrAmountTooLarge"),
                                 refusalText("The amount is too large to be kept"));
}

qint64 held(__int128 value)
{
    if (value > std::numeric_limits<qint64>::max() || value < std::numeric_limits<qint64>::min())
        refuseTooLarge();
    return qint64(value);
}

qint64 sum(qint64 a, qint64 b) { return held(__int128(a) + b); }

qint64 difference(qint64 a, qint64 b) { return held(__int128(a) - b); }

qint64 times(qint64 a, qint64 b) { return held(__int128(a) * b); }

qint64 timesOver(qint64 a, qint64 b, qint64 c)
{
    if (c == 0)
        refuseTooLarge();
    return held(__int128(a) * b / c);
}

qint64 timesOverRounded(qint64 a, qint64 b, qint64 c)
{
    if (c == 0)
        refuseTooLarge();
    const __int128 p = __int128(a) * b;
    const __int128 q = p / c;
    const __int128 r = p % c;
    const __int128 magnitude = r < 0 ? -r : r;
    const __int128 divisor = c < 0 ? -__int128(c) : __int128(c);
    if (2 * magnitude >= divisor)
        return held((p < 0) != (c < 0) ? q - 1 : q + 1);
    return held(q);
}

} // namespace tallyra::standin::money
