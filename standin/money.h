#pragma once

#include <QtGlobal>

namespace tallyra::standin::money {

// Money and quantities the stand-in works out from what it was sent. Each is computed exactly; a
// result the 64 bits of the wire cannot hold is refused with 422 "ErrAmountTooLarge" (the request
// then books nothing), never wrapped.

qint64 sum(qint64 a, qint64 b);
qint64 difference(qint64 a, qint64 b);
qint64 times(qint64 a, qint64 b);
// a x b / c, truncated towards zero.
qint64 timesOver(qint64 a, qint64 b, qint64 c);
// a x b / c, rounded half away from zero.
qint64 timesOverRounded(qint64 a, qint64 b, qint64 c);
// An exact intermediate as an amount.
qint64 held(__int128 value);

// The refusal of an amount that cannot be held.
[[noreturn]] void refuseTooLarge();

} // namespace tallyra::standin::money
