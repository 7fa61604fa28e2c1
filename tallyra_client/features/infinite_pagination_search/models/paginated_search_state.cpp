/*
 * Turns a search status into its readable, prefixed name.
 */
#include "features/infinite_pagination_search/models/paginated_search_state.h"

namespace tallyra {

QString toString(PaginatedSearchStatus status)
{
    // Indexed by the enum's value, so the names must follow its declaration order.
    static const char* const names[] = {"initial",           "firstPageSearching", "firstPageError",
                                        "nextPageSearching", "nextPageError",      "success"};
    return QStringLiteral("PaginatedSearchStatus.") + QString::fromLatin1(names[int(status)]);
}

} // namespace tallyra
