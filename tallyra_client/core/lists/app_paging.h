#pragma once

#include <QtGlobal>
#include <optional>

namespace tallyra {

// The client's paging of one list page.
struct AppPaging {
    qint64 totalCount = 0;
    qint64 pageSize = 0;
    qint64 pageNumber = 1;

    // Copies the three numbers of the backend's paging record.
    template <class WirePaging>
    static AppPaging fromTallyraCore(const WirePaging& paging)
    {
        return {static_cast<qint64>(paging.totalCount), static_cast<qint64>(paging.pageSize),
                static_cast<qint64>(paging.pageNumber)};
    }
    static AppPaging empty() { return {0, 0, 1}; }
    // Describes the page a repository asks for.
    static AppPaging request(std::optional<qint64> pageNumber, qint64 pageSize)
    {
        return {0, pageSize, pageNumber.value_or(1)};
    }

    bool operator==(const AppPaging&) const = default;
};

} // namespace tallyra
