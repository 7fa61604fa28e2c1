/*
 * Runs the intake for an order through openers that may be unset, then shows the registered
 * service order and tells the caller, provided the calling widget is still alive.
 */
#include "features/orders/order_details_open/order_details_new_service_order.h"

#include <QWidget>

#include "features/openers/service_intake_for_sale_openers.h"

namespace tallyra {

bool orderDetailsOffersNewServiceOrder(const Order& order, std::optional<qsizetype> linkedServiceOrderCount)
{
    // Both openers are tested before the call, as calling an empty std::function throws.
    const ServiceIntakeForSaleOpeners& openers = ServiceIntakeForSaleOpeners::instance();
    return openers.openIntake && openers.offersServiceOrder
        && openers.offersServiceOrder(order, linkedServiceOrderCount);
}

QCoro::Task<bool> onOrderDetailsNewServiceOrder(QWidget* context, Order order, std::function<bool()> isShown,
                                                std::function<void()> onServiceOrderChanged)
{
    const ServiceIntakeForSaleOpeners& openers = ServiceIntakeForSaleOpeners::instance();
    if (!openers.openIntake)
        co_return false;
    // The widget can be destroyed while the intake is awaited; the QPointer then turns null.
    QPointer<QWidget> guard(context);
    auto opening = openers.openIntake(context, std::move(order), false);
    const std::optional<ServiceIntakeForSaleOutcome> outcome = co_await std::move(opening);
    if (!outcome || !outcome->registered)
        co_return false;
    // An empty isShown counts as shown. A registration without a single uid skips the opening but
    // still reaches the callback.
    if (outcome->serviceOrderUid && guard && (!isShown || isShown()) && openers.openServiceOrder) {
        auto showing = openers.openServiceOrder(guard, *outcome->serviceOrderUid, false);
        co_await std::move(showing);
    }
    if (guard && onServiceOrderChanged)
        onServiceOrderChanged();
    co_return true;
}

} // namespace tallyra
