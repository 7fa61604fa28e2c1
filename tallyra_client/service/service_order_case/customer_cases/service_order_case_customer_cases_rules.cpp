/*
 * Computes which rows and page numbers a customer's case list shows once one case is taken out of
 * pages that were counted with it. The functions keep no state; they work on responses and paging
 * values handed to them.
 */
#include "service/service_order_case/customer_cases/service_order_case_customer_cases_rules.h"

#include <algorithm>

#include "core/extensions/string_extensions.h"
#include "data/models/service/service_configuration.h"
#include "data/models/service/service_settings.h"

namespace tallyra {

ServiceOrderSearch serviceOrderCustomerCasesSearch(const QString& customerUid)
{
    ServiceOrderSearch search;
    search.customerUids = QList<QString>{customerUid};
    search.open = false;
    search.overdue = false;
    return search;
}

// With no pages the paging keeps its defaults apart from the number. Otherwise 21 cases become 20,
// and the clamp keeps a total of 0 from turning negative.
ServiceOrderListResponse serviceOrderCustomerCasesPage(const QList<ServiceOrderListResponse>& pages,
                                                       const QString& leftOutServiceOrderUid, qint64 pageNumber)
{
    ServiceOrderListResponse out;
    for (const ServiceOrderListResponse& page : pages)
        for (const ServiceOrder& c : page.items)
            if (c.serviceOrderUid != leftOutServiceOrderUid)
                out.items.append(c);
    if (!pages.isEmpty()) {
        out.paging.totalCount = std::max<qint64>(0, pages.first().paging.totalCount - 1);
        out.paging.pageSize = pages.first().paging.pageSize;
    }
    out.paging.pageNumber = pageNumber;
    return out;
}

std::optional<qint64> serviceOrderCustomerCasesPageToReturnTo(const ServiceOrderListResponse& page)
{
    if (!page.items.isEmpty() || page.paging.pageNumber <= 1)
        return std::nullopt;
    const qint64 total = page.paging.totalCount;
    const qint64 size = page.paging.pageSize;
    // Rounds up: 20 cases at 10 a page give 2, so an empty page 3 returns to 2. No total gives
    // page 1.
    qint64 last = total != 0 && size != 0 ? (total + size - 1) / size : 0;
    last = std::max<qint64>(last, 1);
    // Returning the same page would send the caller back to where it is.
    if (last == page.paging.pageNumber)
        return std::nullopt;
    return last;
}

bool serviceOrderCustomerCasesMergesNextPage(const AppPaging& paging, qint64 pageNumber)
{
    const qint64 size = paging.pageSize;
    const qint64 total = paging.totalCount;
    if (size < 1 || total <= size || total % size != 1)
        return false;
    // With 21 cases at 10, page 3 holds one row; without one case 20 remain, so page 2 is last and
    // must take that row in.
    const qint64 lastWithout = (total - 1 + size - 1) / size;
    return pageNumber == lastWithout;
}

bool serviceOrderCustomerCasesShowStores(const QList<ServiceStore>& stores) { return stores.size() > 1; }

std::optional<QColor> serviceOrderCustomerCaseStatusColor(const ServiceOrder& serviceOrder,
                                                          const QList<ServiceStatus>& statuses)
{
    for (const ServiceStatus& status : statuses)
        if (status.serviceStatusUid == serviceOrder.serviceStatusUid)
            return StringX::tryToColor(status.color);
    return std::nullopt;
}

} // namespace tallyra
