#pragma once

// The pages of a customer's service cases: the search, the merge that leaves one case out of the
// backend's pages and renumbers them, the step back from a page beyond the end, and the table's
// stores column and status colours.

#include <QColor>
#include <QList>
#include <QString>
#include <optional>

#include "data/models/service/service_order.h"
#include "data/models/service/service_order_search.h"

namespace tallyra {

struct ServiceStatus;
struct ServiceStore;

// The customer's cases in every state, in all stores.
ServiceOrderSearch serviceOrderCustomerCasesSearch(const QString& customerUid);
// The items of the pages in order without the left-out case; the first page's paging, one case
// fewer, numbered as asked.
ServiceOrderListResponse serviceOrderCustomerCasesPage(const QList<ServiceOrderListResponse>& pages,
                                                       const QString& leftOutServiceOrderUid, qint64 pageNumber);
// The last page with rows, for an empty page beyond it; none otherwise.
std::optional<qint64> serviceOrderCustomerCasesPageToReturnTo(const ServiceOrderListResponse& page);
// Whether the page of the backend's numbering must be fetched with the next one: the single row
// that moves up once one case is left out.
bool serviceOrderCustomerCasesMergesNextPage(const AppPaging& paging, qint64 pageNumber);

bool serviceOrderCustomerCasesShowStores(const QList<ServiceStore>& stores);
// The colour of the case's status ("#" and six hexadecimal digits), none without one.
std::optional<QColor> serviceOrderCustomerCaseStatusColor(const ServiceOrder& serviceOrder,
                                                          const QList<ServiceStatus>& statuses);

} // namespace tallyra
