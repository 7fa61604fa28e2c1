/*
 * Guards a service case line against changes once it is on a sales order, by looking the order up
 * in the store's table and then among the demo orders.
 */
#include "standin/areas/service_case_billed_lines.h"

#include <nlohmann/json.hpp>

#include "standin/answer.h"
#include "standin/areas/orders.h"
#include "standin/call.h"
#include "standin/store.h"
#include "tallyra_api/gen/OrderResponseSchema.h"

namespace tallyra::standin::service_case_figures {

void refuseBilledCaseLine(Call& call, const nlohmann::ordered_json& line)
{
    const auto it = line.find("salesOrderUid");
    // A missing, null or empty order uid means the line was never sold, so it stays open to
    // changes.
    if (it == line.end() || !it->is_string() || it->get<std::string>().empty())
        return;
    const QString orderUid = QString::fromStdString(it->get<std::string>());
    std::optional<api::OrderResponseSchema> order =
        call.store.table(order_figures::kOrders).get<api::OrderResponseSchema>(orderUid);
    // The stored order is asked first, so its state wins over the demo order's.
    if (!order)
        order = order_figures::searchDemoOrder(call.store, orderUid);
    // An order that cannot be found still bills the line.
    if (order && order->orderState == api::OrderOrderStateENUM::canceled)
        return;
    throw Refusal::badRequest(refusalText("the line is on a sales order"));
}

} // namespace tallyra::standin::service_case_figures
