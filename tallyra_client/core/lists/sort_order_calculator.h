#pragma once

#include <QList>
#include <cstdint>
#include <functional>

#include "core/money/exact_math.h"

namespace tallyra {

// The sort number of a row moved or inserted among rows that carry ascending sort numbers,
// chosen so that only the moved row needs saving.
class SortOrderCalculator {
public:
    template <class Row, class SortNumber>
    static std::int64_t calculate(int targetIndex, const QList<Row>& rows, SortNumber sortNumber)
    {
        const qsizetype n = rows.size();
        if (n == 0)
            return 100;
        if (targetIndex <= 0)
            return before(sortNumber(rows.first()));
        if (targetIndex >= n)
            return after(sortNumber(rows.last()));
        return between(sortNumber(rows[targetIndex - 1]), sortNumber(rows[targetIndex]));
    }

    // As calculate, on the rows without those that leaveOut marks; the target index counts the
    // marked rows before it.
    template <class Row, class LeaveOut, class SortNumber>
    static std::int64_t calculateIgnoring(int targetIndex, const QList<Row>& rows, LeaveOut leaveOut,
                                          SortNumber sortNumber)
    {
        QList<Row> kept;
        int index = targetIndex;
        for (qsizetype i = 0; i < rows.size(); ++i) {
            if (leaveOut(rows[i])) {
                if (i < targetIndex)
                    --index;
            } else {
                kept.append(rows[i]);
            }
        }
        return calculate(index, kept, sortNumber);
    }

    static std::int64_t before(std::int64_t first);
    static std::int64_t between(std::int64_t previous, std::int64_t next);
    static std::int64_t after(std::int64_t last);
};

} // namespace tallyra
