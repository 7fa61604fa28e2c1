#include "standin/areas/areas.h"

#include <nlohmann/json.hpp>

#include "standin/areas/orders.h"
#include "standin/call.h"
#include "standin/paging.h"
#include "standin/server.h"
#include "tallyra_api/gen/DeliveryProviderListResponse.h"
#include "tallyra_api/gen/DeliveryProviderMethodListResponse.h"
#include "tallyra_api/gen/OrderDeliveryListResponse.h"

// Deliveries of orders and the tenant's delivery providers with their methods.
namespace tallyra::standin {

namespace {

// Rows: delivery uid -> {"orderUid", "delivery"}; provider uid -> the provider; method uid ->
// {"deliveryProviderUid", "method"}.
const QString kOrderDeliveries = QStringLiteral("orderDeliveries");
const QString kProviders = QStringLiteral("deliveryProviders");
const QString kProviderMethods = QStringLiteral("deliveryProviderMethods");

QString deliveryText(const Json& j, const char* key)
{
    const auto it = j.find(key);
    return it != j.end() && it->is_string() ? QString::fromStdString(it->get<std::string>()) : QString();
}

template <class Item>
api::Paging deliveryWholeList(const QList<Item>& items)
{
    api::Paging paging;
    paging.pageNumber = 1;
    paging.pageSize = std::max<qint64>(items.size(), 1);
    paging.totalCount = items.size();
    return paging;
}

Answer listDeliveriesForOrder(Call& call)
{
    const QString orderUid = call.path(QStringLiteral("orderUid"));
    order_figures::requireOrder(call.store, call.path(QStringLiteral("storeUid")), orderUid);
    api::OrderDeliveryListResponse answer;
    for (const auto& [uid, row] : call.store.table(kOrderDeliveries).rows())
        if (deliveryText(row, "orderUid") == orderUid)
            answer.items.append(api::OrderDeliveryResponseSchema::fromJson(row.at("delivery")));
    answer.paging = deliveryWholeList(answer.items);
    return recordAnswer(answer);
}

Answer listDeliveryProviders(Call& call)
{
    QList<api::DeliveryProviderResponseSchema> providers;
    for (const auto& [uid, row] : call.store.table(kProviders).rows())
        providers.append(api::DeliveryProviderResponseSchema::fromJson(row));
    const PageRequest request = PageRequest::read(call.query(), {}, std::max<qint64>(providers.size(), 1));
    auto [items, paging] = pageOf(providers, request, SortKeys<api::DeliveryProviderResponseSchema>{});
    api::DeliveryProviderListResponse answer;
    answer.items = items;
    answer.paging = paging;
    return recordAnswer(answer);
}

Answer listDeliveryProviderMethods(Call& call)
{
    const QString providerUid = call.path(QStringLiteral("deliveryProviderUid"));
    if (!call.store.table(kProviders).contains(providerUid))
        throw Refusal::notFound(QStringLiteral("No delivery provider %1").arg(providerUid));
    api::DeliveryProviderMethodListResponse answer;
    for (const auto& [uid, row] : call.store.table(kProviderMethods).rows())
        if (deliveryText(row, "deliveryProviderUid") == providerUid)
            answer.items.append(api::DeliveryProviderMethodResponseSchema::fromJson(row.at("method")));
    answer.paging = deliveryWholeList(answer.items);
    return recordAnswer(answer);
}

} // namespace

void registerDeliveriesArea(Operations& operations)
{
    operations.add(QStringLiteral("listDeliveriesForAndOrder"), listDeliveriesForOrder);
    operations.add(QStringLiteral("listDeliveryProviders"), listDeliveryProviders);
    operations.add(QStringLiteral("listDeliveryProviderMethods"), listDeliveryProviderMethods);
}

} // namespace tallyra::standin
