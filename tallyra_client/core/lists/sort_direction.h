#pragma once

namespace tallyra {

enum class SortDirectionENUM { unknown, asc, desc };

// The arrow of a sortable column title.
enum class HeaderSortStateENUM { none, ascending, descending };

} // namespace tallyra
