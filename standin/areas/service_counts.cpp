#include "standin/areas/areas.h"

#include <vector>

#include <nlohmann/json.hpp>

#include "standin/areas/service_case_criteria.h"
#include "standin/call.h"
#include "standin/server.h"
#include "tallyra_api/gen/ServiceOrderCountResponseListSchema.h"

// How many of the tenant's service orders (table serviceOrders) match each search of a count
// request, with the search's own criteria (standin/areas/service_case_criteria.h). At most 20
// queries a request; one naming a status, type or store the tenant does not have refuses the
// whole request with 400, so the client counts each query alone to find it.
namespace tallyra::standin {

namespace {

constexpr std::size_t kServiceCountMaxQueries = 20;

Answer getCountOfServiceOrders(Call& call)
{
    refuseWithoutServiceSearchPermission(call);
    const Json queries = call.body.value("queries", Json::array());
    if (queries.size() > kServiceCountMaxQueries)
        throw Refusal::badRequest(
            refusalText("queries: at most %1 queries are counted in one request", kServiceCountMaxQueries));
    std::vector<ServiceCaseCriteria> criteria;
    for (std::size_t i = 0; i < queries.size(); ++i)
        criteria.push_back(ServiceCaseCriteria(call, queries[i].value("query", Json::object()),
                                               QStringLiteral("queries[%1].query.").arg(i)));
    api::ServiceOrderCountResponseListSchema answer;
    const auto table = call.store.tables.constFind(QStringLiteral("serviceOrders"));
    for (std::size_t i = 0; i < queries.size(); ++i) {
        qint64 count = 0;
        if (table != call.store.tables.constEnd()) {
            for (const auto& [uid, row] : table->rows())
                count += criteria[i].matches(row) ? 1 : 0;
        }
        api::ServiceOrderCountResponseSchema result;
        result.queryKey = QString::fromStdString(queries[i].value("queryKey", ""));
        result.count = count;
        answer.results.append(result);
    }
    return recordAnswer(answer);
}

} // namespace

void registerServiceCountsArea(Operations& operations)
{
    operations.addReading(QStringLiteral("getCountOfServiceOrders"), getCountOfServiceOrders);
}

} // namespace tallyra::standin
