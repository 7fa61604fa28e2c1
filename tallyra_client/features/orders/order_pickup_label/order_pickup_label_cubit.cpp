/*
 * Loads the pickup label lines of an order as items that can be marked, and prints labels for the
 * marked lines or for the whole order. Both ways end in print, which sends one request and takes
 * printState from in progress to complete or failed. Failures end up in the state and are not
 * thrown to the caller, so a listener learns the result from printState.
 */
#include "features/orders/order_pickup_label/order_pickup_label_cubit.h"

#include "core/diagnostics/exception_message.h"
#include "core/enums/product_enums_x.h"
#include "core/state/spawn.h"
#include "data/models/order/order_requests.h"
#include "data/repository/exceptions.h"
#include "features/orders/order_items_action/order_action_outcome.h"
#include "features/printer/printer_choice.h"
#include "l10n/app_localizations.h"

namespace tallyra {

OrderPickupLabelCubit::OrderPickupLabelCubit(Order order, OrderRepository orders, std::optional<QString> printerUid)
    : GlobalItemsActionDialogCubit([&] {
          OrderPickupLabelState s;
          s.order = std::move(order);
          s.hideFinishedItems = true;
          return s;
      }()),
      m_orders(std::move(orders)), m_printerUid(std::move(printerUid))
{}

std::shared_ptr<OrderPickupLabelCubit> OrderPickupLabelCubit::create(Order order, OrderRepository orders,
                                                                     std::optional<QString> printerUid)
{
    // The constructor is private and so out of make_shared's reach. A shared_ptr owns the cubit
    // before onInit starts, because that coroutine takes a pointer to itself at once.
    auto cubit = std::shared_ptr<OrderPickupLabelCubit>(
        new OrderPickupLabelCubit(std::move(order), std::move(orders), std::move(printerUid)));
    spawn(cubit->onInit(), QStringLiteral("OrderPickupLabelCubit"));
    return cubit;
}

QCoro::Task<void> OrderPickupLabelCubit::onInit()
{
    auto self = selfPtr(this);
    OrderPickupLabelState next = state();
    next.initStatus = AsyncState<>::inProgress();
    publish(next);
    // The state is read afresh after the publish, so a change made by a listener in the meantime
    // is not overwritten.
    next = state();
    // Cleared first, so a second run rebuilds the list instead of appending to it; the rebuilt
    // lines start unmarked.
    next.allItems.clear();
    for (const OrderItem& line : next.order.pickupLabelItems()) {
        OrderPickupLabelActionItem item;
        item.item = line;
        next.allItems.append(item);
    }
    next.initStatus = AsyncState<>::complete();
    publish(next);
    co_return;
}

QCoro::Task<std::optional<OrderPickupLabelActionItem>>
OrderPickupLabelCubit::updateItem(OrderPickupLabelActionItem line, OrderPickupLabelUpdate update)
{
    // Changes its own copy of the line and hands it back without publishing anything. No update is
    // refused, so the optional is always filled.
    line.input.selected = update.selected;
    co_return line;
}

QCoro::Task<void> OrderPickupLabelCubit::onSubmitted()
{
    // Keeps the cubit alive across the await, since the dialog may let go of it while a print is
    // running.
    auto self = selfPtr(this);
    auto printing = onPrintPickupLabelsForOrderItems(m_printerUid);
    co_await std::move(printing);
}

QCoro::Task<void> OrderPickupLabelCubit::onPrintPickupLabelsForOrderItems(std::optional<QString> printerUid)
{
    auto self = selfPtr(this);
    // A printer named by the caller wins, and the automatic pick runs only without one. If that
    // finds none either, the print is refused before a request is built.
    if (!printerUid)
        printerUid = pickAutoPrinterForAction(AvailablePrintActionENUM::pickupLabel);
    if (!printerUid) {
        OrderPickupLabelState failed = state();
        failed.printState = AsyncState<>::failed(
            AppLocalizations::current().noPrintersSupportingAction(label(AvailablePrintActionENUM::pickupLabel)));
        // The same refusal twice is still reported twice.
        OrderPickupLabelState cleared = state();
        cleared.printState = AsyncState<>::idle();
        publish(cleared);
        publish(failed);
        co_return;
    }
    QList<QString> uids;
    for (const OrderPickupLabelActionItem& line : state().selectedItems())
        uids << line.item.orderItemUid;
    auto printing = print(printerUid, uids);
    co_await std::move(printing);
}

QCoro::Task<void> OrderPickupLabelCubit::onPrintPickupLabelForOrder(std::optional<QString> printerUid)
{
    auto self = selfPtr(this);
    // The empty list stands for the whole order. A missing printer is passed on as it is: unlike
    // the print of marked lines, nothing is picked or refused here.
    auto printing = print(std::move(printerUid), {});
    co_await std::move(printing);
}

QCoro::Task<void> OrderPickupLabelCubit::print(std::optional<QString> printerUid, QList<QString> orderItemUids)
{
    auto self = selfPtr(this);
    // One print at a time: a call during a running print returns without sending or queueing.
    // There is no await between this test and the publish below, so two calls cannot both get past
    // it.
    if (state().printState.isInProgress())
        co_return;
    OrderPickupLabelState next = state();
    next.printState = AsyncState<>::inProgress();
    publish(next);
    try {
        OrderPrintRequest request;
        request.type = OrderPrintTypeENUM::pickup;
        request.orderItemUids = std::move(orderItemUids);
        request.printerUid = std::move(printerUid);
        const Order& order = state().order;
        auto sending = m_orders.printOrder(request, order.orderUid, order.storeUid, orderActionTenantUid());
        co_await std::move(sending);
        next = state();
        next.printState = AsyncState<>::complete();
        next.earlierPrintMayHaveGone = false;
    } catch (...) {
        const std::exception_ptr failure = std::current_exception();
        next = state();
        next.printState = AsyncState<>::failed(exceptionMessage(failure));
        // The flag is only ever added to here. If one print loses its answer and the next fails
        // with a known outcome, true || false keeps it true; only a completed print resets it.
        next.earlierPrintMayHaveGone = next.earlierPrintMayHaveGone || isWriteOutcomeUnknown(failure);
    }
    publish(next);
}

} // namespace tallyra
