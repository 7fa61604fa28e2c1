#include "core/lists/sort_direction.h"

#include "tallyra_api/gen/SortDirectionENUM.h"

namespace tallyra {

api::SortDirectionENUM toTallyraCoreEnum(SortDirectionENUM direction)
{
    switch (direction) {
    case SortDirectionENUM::asc:
        return api::SortDirectionENUM::asc;
    case SortDirectionENUM::desc:
        return api::SortDirectionENUM::desc;
    case SortDirectionENUM::unknown:
        break;
    }
    return api::SortDirectionENUM::swaggerGeneratedUnknown;
}

SortDirectionENUM toClientEnum(api::SortDirectionENUM direction)
{
    switch (direction) {
    case api::SortDirectionENUM::asc:
        return SortDirectionENUM::asc;
    case api::SortDirectionENUM::desc:
        return SortDirectionENUM::desc;
    case api::SortDirectionENUM::swaggerGeneratedUnknown:
        break;
    }
    return SortDirectionENUM::unknown;
}

} // namespace tallyra
