/*
 * Looks through the sales history for the order holding a line, asking searchDemoOrder for each
 * uid of soldOrders and scanning its items; the first match is returned, and an empty or unknown
 * line uid gives nullopt.
 */
#include "standin/areas/service_case_sale_link.h"

#include <algorithm>

#include "standin/areas/orders.h"
#include "standin/store.h"

namespace tallyra::standin {

std::optional<api::OrderResponseSchema> soldDemoOrderOfLine(StandinStore& store, const QString& lineUid)
{
    if (lineUid.isEmpty())
        return std::nullopt;
    for (const auto& [uid, row] : store.table(QStringLiteral("soldOrders")).rows()) {
        const auto order = order_figures::searchDemoOrder(store, uid);
        if (order && std::any_of(order->items.begin(), order->items.end(), [&](const auto& item) {
                return item.orderItemUid == lineUid;
            }))
            return order;
    }
    return std::nullopt;
}

} // namespace tallyra::standin
