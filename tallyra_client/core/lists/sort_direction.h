#pragma once

namespace tallyra::api {
enum class SortDirectionENUM;
}

namespace tallyra {

enum class SortDirectionENUM { unknown, asc, desc };

// By member name; unknown goes as the wire's unknown member, which sends no direction.
api::SortDirectionENUM toTallyraCoreEnum(SortDirectionENUM direction);
// asc and desc by name; anything else is unknown.
SortDirectionENUM toClientEnum(api::SortDirectionENUM direction);

// The arrow of a sortable column title.
enum class HeaderSortStateENUM { none, ascending, descending };

} // namespace tallyra
