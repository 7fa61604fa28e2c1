#pragma once

#include <QString>
#include <optional>

#include "core/lists/sort_direction.h"

namespace tallyra {

// One page of a sorted list; whatever is absent is not sent.
struct ListPageOptions {
    std::optional<qint64> pageNumber;
    std::optional<qint64> pageSize;
    std::optional<QString> sortBy;
    std::optional<SortDirectionENUM> sortDirection;
};

} // namespace tallyra
