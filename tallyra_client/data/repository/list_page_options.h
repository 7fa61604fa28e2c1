#pragma once

#include <QString>
#include <optional>

#include "core/lists/sort_direction.h"

namespace tallyra {

// One page of a list sorted by a field the backend names; whatever is absent is not sent.
struct PageOptions {
    std::optional<qint64> pageNumber;
    std::optional<qint64> pageSize;
    std::optional<QString> sortBy;
};

// One page of a list sorted by a field in either direction.
struct ListPageOptions : PageOptions {
    std::optional<SortDirectionENUM> sortDirection;
};

} // namespace tallyra
