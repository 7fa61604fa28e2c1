#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <algorithm>
#include <functional>
#include <limits>
#include <optional>
#include <utility>

#include "tallyra_api/gen/Paging.h"

namespace tallyra::standin {

class Query;

// The page a list operation asks for: "pageNumber" and "pageSize" (positive integers; pages count
// from 1), "sortBy" (one of the keys the area allows, nothing else) and "sortDirection" ("ASC" or
// "DESC"). A value that does not fit is refused with 400.
struct PageRequest {
    qint64 number = 1;
    qint64 size = 50;
    std::optional<QString> sortBy;
    bool descending = false;

    static PageRequest read(const Query& query, const QStringList& sortKeys, qint64 defaultSize = 50);
};

// How an area orders its items by one sort key: true when a comes before b (ascending).
template <class T>
using SortKeys = QList<std::pair<QString, std::function<bool(const T&, const T&)>>>;

template <class T>
QStringList sortKeyNames(const SortKeys<T>& keys)
{
    QStringList names;
    for (const auto& k : keys)
        names.append(k.first);
    return names;
}

// One page of the items, sorted as asked, and its paging block. A page beyond the last is empty
// and still tells the total count.
template <class T>
std::pair<QList<T>, api::Paging> pageOf(QList<T> items, const PageRequest& request, const SortKeys<T>& sortKeys)
{
    if (request.sortBy) {
        for (const auto& [name, before] : sortKeys) {
            if (name != *request.sortBy)
                continue;
            std::stable_sort(items.begin(), items.end(),
                             [&](const T& a, const T& b) { return request.descending ? before(b, a) : before(a, b); });
        }
    }
    api::Paging paging;
    paging.pageNumber = request.number;
    paging.pageSize = request.size;
    paging.totalCount = items.size();
    const qint64 first = (request.number - 1) * request.size;
    if (first >= items.size())
        return {QList<T>(), paging};
    return {items.mid(first, std::min<qint64>(request.size, items.size() - first)), paging};
}

} // namespace tallyra::standin
