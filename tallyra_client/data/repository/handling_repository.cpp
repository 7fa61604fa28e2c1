/*
 * Lists the tenant's handlings and attaches, updates and removes handlings on an order. Reads go
 * through callApi and writes through writeApi. Attaching is the involved path: it runs under a
 * client-made uid through createUnderKeptUid, with one callback that writes and a second that
 * looks for the handling in the order, read through an OrderRepository on the same API pointer.
 */
#include "data/repository/handling_repository.h"

#include <nlohmann/json.hpp>

#include "data/models/handling/handling.h"
#include "data/models/order/order.h"
#include "data/models/order_handling/order_handling.h"
#include "data/repository/order_repository.h"
#include "data/repository/repository_frame.h"
#include "data/repository/write_ways.h"
#include "tallyra_api/core_api.h"
#include "tallyra_api/gen/HandlingListResponse.h"
#include "tallyra_api/gen/OrderHandlingCreateRequestSchema.h"
#include "tallyra_api/gen/OrderHandlingResponseSchema.h"
#include "tallyra_api/gen/OrderHandlingUpdateRequestSchema.h"

namespace tallyra {

QCoro::Task<HandlingListResponse> HandlingRepository::listHandlings(QString tenantUid) const
{
    return callApi<HandlingListResponse>(&api::CoreApi::listHandlings, tenantUid);
}

QCoro::Task<OrderHandling> OrderHandlingRepository::createOrderHandling(OrderHandlingCreate create, QString orderUid,
                                                                        QString storeUid, QString tenantUid) const
{
    // The order uid leads the input, so equal creates on two orders give different strings: "A|…"
    // for order A and "B|…" for order B.
    const QString input = orderUid + u'|' + inputOf(create);
    // Both callbacks own copies of what they use, with *this copied too, so neither depends on
    // this repository or the parameters still existing when it runs.
    return createUnderKeptUid<OrderHandling>(
        "createOrderHandling", input,
        [self = *this, create, orderUid, storeUid, tenantUid](QString uid) {
            // The captured create is const inside the lambda, so the uid is set on a copy; each
            // run starts again from the caller's values.
            OrderHandlingCreate sent = create;
            sent.orderHandlingUid = std::move(uid);
            const api::OrderHandlingCreateRequestSchema body = sent.toTallyraCore();
            return self.writeApi<OrderHandling>("createOrderHandling", &api::CoreApi::createOrderHandling, tenantUid,
                                                storeUid, orderUid, body);
        },
        [orders = OrderRepository(m_api), orderUid, storeUid, tenantUid](QString uid) {
            // The handling is not fetched by itself: the whole order is read and its
            // orderhandlings are searched for the uid. The uid here must be the one the write
            // sent, or the search misses the handling.
            return pickFromRead<OrderHandling>(
                orders.getOrder(orderUid, storeUid, tenantUid), [uid](const Order& order) {
                    return elementOfUid(order.orderhandlings, uid,
                                        [](const OrderHandling& h) { return h.orderHandlingUid; });
                });
        });
}

QCoro::Task<OrderHandling> OrderHandlingRepository::updateOrderHandling(OrderHandlingUpdateRequest update,
                                                                        QString orderHandlingUid, QString orderUid,
                                                                        QString storeUid, QString tenantUid) const
{
    // The model is converted here because writeApi is given the wire body, placed after the path
    // uids.
    const api::OrderHandlingUpdateRequestSchema body = update.toTallyraCore();
    return writeApi<OrderHandling>("updateOrderHandling", &api::CoreApi::updateOrderHandling, tenantUid, storeUid,
                                   orderUid, orderHandlingUid, body);
}

QCoro::Task<void> OrderHandlingRepository::deleteOrderHandling(QString orderHandlingUid, QString orderUid,
                                                               QString storeUid, QString tenantUid) const
{
    return writeApi<void>("deleteOrderHandling", &api::CoreApi::deleteOrderHandling, tenantUid, storeUid, orderUid,
                          orderHandlingUid);
}

} // namespace tallyra
