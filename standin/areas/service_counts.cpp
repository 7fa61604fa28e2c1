#include "standin/areas/areas.h"

#include <QDateTime>
#include <algorithm>
#include <optional>

#include <nlohmann/json.hpp>

#include "standin/call.h"
#include "standin/server.h"
#include "tallyra_api/gen/ServiceOrderCountResponseListSchema.h"

// How many of the tenant's service orders (table serviceOrders) match each search of a count
// request.
namespace tallyra::standin {

namespace {

// The list keys of a search and the key of the service order each one matches.
const std::pair<const char*, const char*> kServiceCountListKeys[] = {
    {"storeUids", "storeUid"},
    {"workshopStoreUids", "workshopStoreUid"},
    {"locationStoreUids", "locationStoreUid"},
    {"createdFromStoreUids", "createdFromStoreUid"},
    {"serviceTypeUids", "serviceTypeUid"},
    {"serviceStates", "serviceState"},
    {"serviceStatusUids", "serviceStatusUid"},
    {"priorities", "priority"},
    {"coverages", "coverage"},
    {"paymentStates", "paymentState"},
    {"assignedUserUids", "assignedUserUid"},
    {"customerUids", "customerUid"},
    {"productUids", "productUid"},
};

bool serviceCountIsEmpty(const Json& value)
{
    return value.is_null() || (value.is_string() && value.get<std::string>().empty())
           || (value.is_array() && value.empty());
}

std::optional<QDateTime> serviceCountInstant(const Json& value)
{
    if (!value.is_string())
        return std::nullopt;
    const QDateTime at = QDateTime::fromString(QString::fromStdString(value.get<std::string>()), Qt::ISODateWithMs);
    return at.isValid() ? std::optional<QDateTime>(at) : std::nullopt;
}

// Refuses a filter the stand-in does not search by rather than counting as if it were not sent.
void refuseUnsearchedKeys(const Json& query)
{
    for (auto it = query.begin(); it != query.end(); ++it) {
        if (serviceCountIsEmpty(it.value()) || it.key() == "fromReadyAtEstimate" || it.key() == "toReadyAtEstimate")
            continue;
        const bool listed = std::any_of(std::begin(kServiceCountListKeys), std::end(kServiceCountListKeys),
                                        [&](const auto& k) { return it.key() == k.first; });
        if (!listed)
            throw Refusal::badRequest(
                QStringLiteral("query.%1: the stand-in does not count by this key").arg(QString::fromStdString(it.key())));
    }
}

bool serviceCountMatches(const Json& query, const Json& serviceOrder)
{
    for (const auto& [listKey, orderKey] : kServiceCountListKeys) {
        const Json wanted = query.value(listKey, Json::array());
        if (wanted.empty())
            continue;
        const Json value = serviceOrder.value(orderKey, Json());
        if (std::find(wanted.begin(), wanted.end(), value) == wanted.end())
            return false;
    }
    const auto from = serviceCountInstant(query.value("fromReadyAtEstimate", Json()));
    const auto to = serviceCountInstant(query.value("toReadyAtEstimate", Json()));
    if (from || to) {
        const auto estimate = serviceCountInstant(serviceOrder.value("readyAtEstimate", Json()));
        if (!estimate || (from && *estimate < *from) || (to && *estimate > *to))
            return false;
    }
    return true;
}

Answer getCountOfServiceOrders(Call& call)
{
    const Json queries = call.body.value("queries", Json::array());
    for (const Json& q : queries)
        refuseUnsearchedKeys(q.value("query", Json::object()));
    api::ServiceOrderCountResponseListSchema answer;
    for (const Json& q : queries) {
        const Json query = q.value("query", Json::object());
        qint64 count = 0;
        for (const auto& [uid, row] : call.store.table(QStringLiteral("serviceOrders")).rows())
            if (serviceCountMatches(query, row))
                ++count;
        api::ServiceOrderCountResponseSchema result;
        result.queryKey = QString::fromStdString(q.value("queryKey", ""));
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
