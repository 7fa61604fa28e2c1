#pragma once

namespace tallyra {

// The filter of a paged search that has none.
struct NoFilter {
    bool operator==(const NoFilter&) const = default;
};

} // namespace tallyra
