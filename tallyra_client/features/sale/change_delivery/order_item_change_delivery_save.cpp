// The save of the change-delivery controller: an ordered task list, run one task after the other.

#include <stdexcept>

#include "core/diagnostics/exception_message.h"
#include "data/models/order/order_requests.h"
#include "data/models/purchasing/inter_store_purchase.h"
#include "data/repository/write_ways.h"
#include "features/purchase_orders/add_purchase_order_items_with_reservations.h"
#include "features/sale/change_delivery/order_item_change_delivery_cubit.h"
#include "features/sale/order_delivery/order_delivery_cubit.h"

namespace tallyra {

namespace {
// Whether the order holds the line reserved on another store's purchase order line.
bool reservedOnAnotherStoresLine(const Order& order, const QString& orderItemUid, const QString& purchaseOrderItemUid)
{
    // Only the line with this uid decides. An order without that line, or a line that holds no
    // inter-store reservation, gives false.
    for (const OrderItem& l : order.items)
        if (l.orderItemUid == orderItemUid) {
            const auto& other = l.reservationDetails.interStorePurchaseOrder;
            return other && other->purchaseOrderItemUid.value_or(QString()) == purchaseOrderItemUid;
        }
    return false;
}

QList<QString> namesOfLines(const QList<OrderItem>& lines)
{
    QList<QString> out;
    out.reserve(lines.size());
    for (const OrderItem& line : lines)
        out.append(line.name);
    return out;
}
} // namespace

// Takes a snapshot of the state as input for buildChangeDeliveryTasks: one summary for each
// touched tile, in the order of touchedTileKeys, and the lines for which itemChanges holds.
// Nothing is published here, and later changes to the state do not alter a list already built.
QList<ChangeDeliveryTask> OrderItemChangeDeliveryCubit::buildTasks() const
{
    const OrderItemChangeDeliveryState& s = state();
    const std::optional<QString> selected = s.selectedTileKey();
    QList<ChangeDeliveryTileSummary> tiles;
    for (const QString& key : s.touchedTileKeys()) {
        const OrderDeliveryState tile = s.tileStates.value(key);
        ChangeDeliveryTileSummary summary;
        summary.tileKey = key;
        summary.label = s.deliveryLabel(key);
        summary.isNew = isNewTileKey(key);
        summary.isStorePickup = tile.isStorePickup;
        // The empty string is a real key, that of the new delivery, so the optional is tested and
        // not the string for being empty.
        summary.isSelected = selected && *selected == key;
        summary.saveSteps = tile.saveSteps();
        summary.itemNamesPutOn = namesOfLines(tile.move.itemsToPutOn);
        summary.itemNamesTakenOff = namesOfLines(tile.move.itemsToTakeOff);
        tiles.append(std::move(summary));
    }
    // A line already put on the obtained purchase order is no longer a change for itemChanges, so
    // after a failed save the next plan leaves it out and it is not ordered twice.
    QList<ChangeDeliveryItemChange> lines;
    for (const OrderItem& line : dialogLines())
        if (s.itemChanges(line))
            lines.append({line.name, line.orderItemUid});
    return buildChangeDeliveryTasks(lines, tiles);
}

// Keeps the purchase order, validates, plans, runs the tasks in order, reads the order again and
// publishes the outcome. A task that throws ends the run. What the earlier tasks saved stays
// saved, and the next submit plans anew from the state.
QCoro::Task<void> OrderItemChangeDeliveryCubit::onSubmitted(std::optional<PurchaseOrder> purchaseOrder)
{
    auto self = selfPtr(this);
    // Published before the validation, so a purchase order that was just obtained stays in the
    // state when the validation refuses, and the check for a pending one below finds it.
    if (purchaseOrder) {
        OrderItemChangeDeliveryState::Changes c;
        c.obtainedPurchaseOrder = Wrapped<PurchaseOrder>{purchaseOrder};
        publish(c);
    }
    const bool valid = co_await onValidated();
    if (!valid || isClosed())
        co_return;
    // With a choice to create or extend a purchase order, the lines have nothing to be put on
    // until that order is there.
    if (state().pendingPurchaseOrderKind() && !state().obtainedPurchaseOrder)
        co_return;
    // With nothing to save the submission still ends as complete. Its result is none, unless an
    // earlier attempt saved a part.
    if (!state().hasChanges()) {
        ChangeDeliverySubmission closing;
        closing.status = AsyncStatus::complete;
        closing.result = state().resultOnClose();
        OrderItemChangeDeliveryState::Changes c;
        c.submission = closing;
        publish(c);
        co_return;
    }

    const QList<ChangeDeliveryTask> tasks = buildTasks();
    OrderItemChangeDeliveryState::Changes running;
    running.submission = ChangeDeliverySubmission::inProgress();
    publish(running);

    QList<OrderLineUpdateResultData> updates;
    // Declared outside the try because the failure needs it: a throwing task skips the increment.
    // With four tasks of which the third throws, index is 2 and tasks 0 and 1 are done.
    qsizetype index = 0;
    std::exception_ptr failure;
    try {
        for (; index < tasks.size(); ++index) {
            const ChangeDeliveryTask& task = tasks[index];
            if (const ChangeDeliveryTileTask* tile = task.tileTask()) {
                co_await runTileTask(*tile);
            } else {
                std::optional<OrderLineUpdateResultData> update = co_await runItemTask(*task.itemTask());
                if (update)
                    updates.append(std::move(*update));
            }
            // Closing the controller during a task stops the run before the next task, and no
            // outcome is published.
            if (isClosed())
                co_return;
        }
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        OrderItemChangeDeliveryState::Changes failed;
        // Set whichever task failed, the first included, because a task can throw after a part of
        // it is stored: runItemTask can add the purchase order line and then fail to reserve on
        // it. From here on canRemoveItems is false and resultOnClose gives a result.
        failed.hasSavedPartially = true;
        failed.submission = ChangeDeliverySubmission::failed(taskResults(tasks, exceptionMessage(failure), index));
        publish(failed);
        co_return;
    }

    OrderItemChangeDeliveryResult result;
    // Every task is saved by now, so a failed read must not turn the save into an error. The
    // result then goes out without an order.
    try {
        const Order& order = state().order;
        result.order = co_await m_repositories.orders.getOrder(order.orderUid, order.storeUid, tenantUid());
    } catch (...) {
        result.order.reset();
    }
    result.itemUpdates = std::move(updates);
    result.purchaseOrder = state().obtainedPurchaseOrder;
    OrderItemChangeDeliveryState::Changes done;
    done.submission = ChangeDeliverySubmission::complete(std::move(result));
    publish(done);
}

// Runs one save step of a tile, then reads the order and hands it to all tiles, so that the next
// step, on this tile or another, starts from the order as this step left it.
QCoro::Task<void> OrderItemChangeDeliveryCubit::runTileTask(ChangeDeliveryTileTask task)
{
    auto self = selfPtr(this);
    const std::shared_ptr<OrderDeliveryCubit> tile = tileCubit(task.tileKey);
    // Throwing makes onSubmitted report a failure at this task, where a silent return would count
    // the step as saved.
    if (!tile)
        throw std::runtime_error("change delivery: no tile for a save step");
    co_await tile->onSaveStep(task.step);
    const Order& current = state().order;
    const Order order = co_await m_repositories.orders.getOrder(current.orderUid, current.storeUid, tenantUid());
    // The loop runs over a copy, so its iterators stay valid even if m_tileCubits changes during a
    // call.
    const QMap<QString, std::shared_ptr<OrderDeliveryCubit>> tiles = m_tileCubits;
    for (const std::shared_ptr<OrderDeliveryCubit>& t : tiles)
        t->onSharedDataChanged(t->state().sharedData.copyWith(order));
}

// Saves one line by one of two routes. A line that is to go on the obtained purchase order is
// added there, reserved, cleared of its serial number and then recorded in the state, which is why
// this route returns none. All other lines go to saveLine.
QCoro::Task<std::optional<OrderLineUpdateResultData>>
OrderItemChangeDeliveryCubit::runItemTask(ChangeDeliveryItemTask task)
{
    auto self = selfPtr(this);
    // The task carries only the uid. The line itself is looked up when its turn comes, so it is
    // saved as the controller holds it at that moment.
    const std::optional<OrderItem> found = dialogLine(task.orderItemUid);
    if (!found)
        throw std::runtime_error("change delivery: the line to save is gone");
    const OrderItem line = *found;
    const std::optional<OrderItemPurchaseSelection> selection = state().purchaseSelectionFor(line);
    std::optional<PurchaseOrder> purchaseOrder = state().obtainedPurchaseOrder;
    const bool onObtained = purchaseOrder && selection
        && (selection->kind == OrderItemPurchaseSelectionKind::createPurchaseOrder
            || selection->kind == OrderItemPurchaseSelectionKind::addToExistingPurchaseOrder);
    // Lines that are not stock have no purchase selection, so in a mixed dialog they are saved by
    // saveLine even though a purchase order was obtained.
    if (!onObtained)
        co_return co_await saveLine(line);

    const Order& order = state().order;
    const QString tenant = tenantUid();
    const QString unreserved = state().unreservedPurchaseOrderItems.value(line.orderItemUid);
    if (unreserved.isEmpty()) {
        // The new purchase order line is kept before it is reserved on, so a retry only reserves.
        const QString uid = line.orderItemUid;
        // Runs while the save is in progress and gives no submission of its own; copyWith leaves a
        // running one as it is. The captured controller is kept alive by self in this frame.
        auto onAdded = [this, uid](const PurchaseOrder& answered, const QString& added) {
            QHash<QString, QString> pending = state().unreservedPurchaseOrderItems;
            pending.insert(uid, added);
            OrderItemChangeDeliveryState::Changes c;
            c.obtainedPurchaseOrder = Wrapped<PurchaseOrder>{answered};
            c.unreservedPurchaseOrderItems = std::move(pending);
            publish(c);
        };
        purchaseOrder = co_await addPurchaseOrderItemWithReservation(
            line, order.orderUid, onAdded, m_repositories.orders, *purchaseOrder, m_repositories.purchases, tenant);
    } else {
        co_await reserveOrderItemOnPurchaseOrderItem(line.orderItemUid, m_repositories.orders, order.orderUid,
                                                     unreserved, tenant);
    }
    // A purchased line shows no serial number field, so a number left from before could not be
    // corrected in the dialog. It is emptied after the reservation has succeeded.
    if (!line.serialnumber.isEmpty()) {
        OrderItemUpdate clear;
        clear.serialnumber = QString();
        co_await m_repositories.orders.updateOrderItem(clear, line.orderItemUid, order.orderUid, order.storeUid,
                                                       tenant);
    }
    // Both collections are read from the state only now, after the awaits, because onAdded has
    // changed the pending ones in the meantime. The line then moves from pending to done in a
    // single publication.
    QSet<QString> onOrder = state().itemsOnObtainedPurchaseOrder;
    onOrder.insert(line.orderItemUid);
    QHash<QString, QString> pending = state().unreservedPurchaseOrderItems;
    pending.remove(line.orderItemUid);
    OrderItemChangeDeliveryState::Changes c;
    c.obtainedPurchaseOrder = Wrapped<PurchaseOrder>{purchaseOrder};
    c.itemsOnObtainedPurchaseOrder = std::move(onOrder);
    c.unreservedPurchaseOrderItems = std::move(pending);
    c.submission = state().submission;
    publish(c);
    co_return std::nullopt;
}

// Takes the first route that fits: handed out now, reserved on another store's purchase order,
// reserved on or requested as a purchase, else reserved in a warehouse. Only the two purchase
// routes return update data.
QCoro::Task<std::optional<OrderLineUpdateResultData>> OrderItemChangeDeliveryCubit::saveLine(OrderItem line)
{
    auto self = selfPtr(this);
    const OrderItemChangeDeliveryState& s = state();
    const OrderItemDeliveryChange change = s.change();
    const std::optional<OrderItemPurchaseSelection> selection = s.purchaseSelectionFor(line);
    // Copied, because the order is still used after a co_await, when a publication may have
    // replaced the state.
    const Order order = s.order;
    const QString tenant = tenantUid();
    OrderItemUpdate update;
    // Handing out now ends every tie of the line: the delivery and purchase order uids are emptied
    // and the reservation becomes none.
    if (change.deliverOutOption == DeliverOutOption::deliverOutNow) {
        update.quantityOrdered = line.quantityOrdered;
        update.serialnumber = s.serialnumberOf(line).trimmed();
        update.warehouseUid = change.warehouseUid;
        update.deliveryUid = QString();
        update.reservationType = SalesReservationTypeENUM::none;
        update.purchaseOrderItemUid = QString();
        co_await m_repositories.orders.updateOrderItem(update, line.orderItemUid, order.orderUid, order.storeUid,
                                                       tenant);
        co_return std::nullopt;
    }
    if (selection && selection->isInterStore()) {
        InterStoreReservationCreate create;
        create.sellerStoreUid = selection->storeUid;
        create.sellerPurchaseOrderUid = selection->purchaseOrderUid;
        create.sellerPurchaseOrderItemUid = selection->purchaseOrderItemUid;
        create.quantity = line.quantityOrdered;
        // C++ allows no co_await inside a catch block, so the exception is carried out of it
        // before the order is read.
        std::exception_ptr failure;
        try {
            co_await m_repositories.orders.reserveOrderItemFromAnotherStoresPurchaseOrder(
                create, line.orderItemUid, order.orderUid, order.storeUid, tenant);
        } catch (...) {
            failure = std::current_exception();
        }
        if (failure) {
            // The answer was lost: the order tells whether the line is reserved on that line now.
            auto reading = readBackAfter<Order>(failure, [orders = m_repositories.orders, order, tenant] {
                return orders.getOrder(order.orderUid, order.storeUid, tenant);
            });
            const std::optional<Order> held = co_await std::move(reading);
            // The failed call counts as done only if the order read back holds exactly this
            // reservation. In all other cases the first failure goes on to onSubmitted.
            if (!held || !reservedOnAnotherStoresLine(*held, line.orderItemUid, selection->purchaseOrderItemUid))
                std::rethrow_exception(failure);
        }
        co_return OrderLineUpdateResultData{line, false,
                                            line.reservationType != SalesReservationTypeENUM::purchaseorder};
    }
    if (selection) {
        const SalesReservationTypeENUM reservation = selection->reservationType();
        update.serialnumber = QString();
        update.reservationType = reservation;
        // A request names no purchase order line, so the field is left unset for it.
        if (selection->kind != OrderItemPurchaseSelectionKind::request)
            update.purchaseOrderItemUid = selection->purchaseOrderItemUid;
        co_await m_repositories.orders.updateOrderItem(update, line.orderItemUid, order.orderUid, order.storeUid,
                                                       tenant);
        // The flags report a change of kind, measured against the line before the save. From
        // warehouse to request gives true and false, from request to purchase order false and
        // true, and from one purchase order to another false and false.
        const bool becameRequest = line.reservationType != SalesReservationTypeENUM::requestPurchaseorder
            && reservation == SalesReservationTypeENUM::requestPurchaseorder;
        const bool becamePurchaseOrder = line.reservationType != SalesReservationTypeENUM::purchaseorder
            && reservation == SalesReservationTypeENUM::purchaseorder;
        co_return OrderLineUpdateResultData{line, becameRequest, becamePurchaseOrder};
    }
    // A line without a serial number field is saved with an empty number, and the purchase order
    // uid is emptied so that the line lets go of an earlier purchase.
    update.serialnumber = s.showSerialnumberField(line) ? s.serialnumberOf(line).trimmed() : QString();
    update.warehouseUid = s.effectiveWarehouseUidOf(line);
    update.reservationType = SalesReservationTypeENUM::warehouse;
    update.purchaseOrderItemUid = QString();
    co_await m_repositories.orders.updateOrderItem(update, line.orderItemUid, order.orderUid, order.storeUid, tenant);
    co_return std::nullopt;
}

} // namespace tallyra
