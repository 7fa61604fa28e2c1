#include "standin/areas/areas.h"

#include <nlohmann/json.hpp>

#include "standin/areas/service_case_criteria.h"
#include "standin/call.h"
#include "standin/paging.h"
#include "standin/server.h"
#include "tallyra_api/gen/ServiceOrderListResponse.h"

// The search of the tenant's service orders (table serviceOrders) in all stores: every key of the
// search as data (standin/areas/service_case_criteria.h), sorted by the service number, title,
// creation or ready estimate, the service number breaking ties, and paged with the total count.
// The intake's check for open cases on a unit searches by "open" and "serial".
namespace tallyra::standin {

namespace {

Answer searchForServiceOrdersInAllStores(Call& call)
{
    refuseWithoutServiceSearchPermission(call);
    const PageRequest page = PageRequest::read(call.query(), serviceCaseSortKeys());
    const QList<Json> rows = searchServiceCases(call, call.body, page.sortBy, page.descending);
    QList<api::ServiceOrderResponseSchema> found;
    found.reserve(rows.size());
    for (const Json& row : rows)
        found.append(api::ServiceOrderResponseSchema::fromJson(row));
    auto [items, paging] = pageOf(found, page, SortKeys<api::ServiceOrderResponseSchema>{});
    api::ServiceOrderListResponse answer;
    answer.items = items;
    answer.paging = paging;
    return recordAnswer(answer);
}

} // namespace

void registerServiceCaseSearchArea(Operations& operations)
{
    operations.addReading(QStringLiteral("searchForServiceOrdersInAllStores"), searchForServiceOrdersInAllStores);
}

} // namespace tallyra::standin
