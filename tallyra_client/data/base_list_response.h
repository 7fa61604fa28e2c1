#pragma once

#include <QList>

#include "core/lists/app_paging.h"

namespace tallyra {

// One page of a paged list result.
template <class T>
struct BaseListResponse {
    using Item = T;

    QList<T> items;
    AppPaging paging;

    bool isEmpty() const { return items.isEmpty(); }
    // The number of items over all pages; 0 for a page without items.
    qint64 itemCount() const { return items.isEmpty() ? 0 : paging.totalCount; }

    // Wire list records with items and paging convert item by item, in the order sent.
    template <class WireList, class Convert>
    static BaseListResponse fromTallyraCore(const WireList& wire, Convert convert)
    {
        BaseListResponse page;
        for (const auto& item : wire.items)
            page.items.append(convert(item));
        page.paging = AppPaging::fromTallyraCore(wire.paging);
        return page;
    }

    bool operator==(const BaseListResponse&) const = default;
};

} // namespace tallyra
