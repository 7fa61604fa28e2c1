/*
 * Drives the follow-up of a purchase order's reservations: loading the reserved lines with their
 * customer orders, then running the ticked actions on the ticked lines. create spawns onInit,
 * which reads the purchase order, the orders and the warehouses and publishes them in one state.
 * onSubmitted runs moving, notifying and printing in that order, each giving an error text or
 * none, so one failure does not stop the others. Changes go out through publishChange, which also
 * clears the last submission; the submission's own states go through publish.
 */
#include "backoffice/purchase_orders/reservations/purchase_order_reservations_cubit.h"

#include "core/diagnostics/exception_message.h"
#include "core/state/spawn.h"
#include "data/device/device_manager.h"
#include "data/models/notification/notification.h"
#include "data/models/notification/notification_create_request.h"
#include "data/models/order/order_requests.h"
#include "data/repository/exceptions.h"
#include "features/printer/no_printer_available_exception.h"
#include "features/printer/printer_choice.h"
#include "l10n/app_localizations.h"

namespace tallyra {

namespace {

using ReservationsAction = PurchaseOrderReservationsActionTypeENUM;

// Null until the device has its info, so callers have to check it. The pointer refers into the
// DeviceManager and is fetched again for each use instead of being kept.
const DeviceInfo* reservationsDeviceInfo()
{
    const DeviceManager& device = DeviceManager::instance();
    return device.hasDeviceInfo() ? &device.deviceInfo() : nullptr;
}

QString reservationsTenantUid()
{
    const DeviceInfo* info = reservationsDeviceInfo();
    return info ? info->tenantInfo.tenantUid : QString();
}

QString reservationsStoreUid()
{
    const DeviceInfo* info = reservationsDeviceInfo();
    return info ? info->storeInfo.storeUid : QString();
}

// Reservations of any other type are neither loaded nor shown in the follow-up. onInit applies
// this test twice, when gathering the orders and when pairing the lines, and both must agree.
bool isFollowedReservation(SalesReservationTypeENUM type)
{
    return type == SalesReservationTypeENUM::purchaseorder || type == SalesReservationTypeENUM::purchaseOrderConfirmed
        || type == SalesReservationTypeENUM::warehouse;
}

// Without device info the SMS and label printer flags keep the state's defaults.
PurchaseOrderReservationsState reservationsInitialState(QList<ReservationsAction> initial)
{
    PurchaseOrderReservationsState s;
    s.selectedActionTypes = std::move(initial);
    if (const DeviceInfo* info = reservationsDeviceInfo()) {
        s.tenantHasSmsExtension = info->tenantHasSMSExtension();
        s.hasPickupLabelPrinter = info->hasPickupLabelPrinter();
    }
    return s;
}

} // namespace

// Loading starts here and not in the constructor because onInit takes a shared pointer to the
// cubit, which exists only after make_shared has returned.
std::shared_ptr<PurchaseOrderReservationsCubit>
PurchaseOrderReservationsCubit::create(PurchaseOrderReservationsRepositories repositories, PurchaseOrder purchaseOrder,
                                       QList<ReservationsAction> initialSelectedActionTypes)
{
    auto cubit = std::make_shared<PurchaseOrderReservationsCubit>(std::move(repositories), std::move(purchaseOrder),
                                                                  std::move(initialSelectedActionTypes));
    spawn(cubit->onInit(), QStringLiteral("reservations follow-up load"));
    return cubit;
}

PurchaseOrderReservationsCubit::PurchaseOrderReservationsCubit(PurchaseOrderReservationsRepositories repositories,
                                                               PurchaseOrder purchaseOrder,
                                                               QList<ReservationsAction> initialSelectedActionTypes)
    : GlobalItemsActionDialogCubit(reservationsInitialState(std::move(initialSelectedActionTypes))),
      m_repositories(std::move(repositories)), m_purchaseOrder(std::move(purchaseOrder))
{}

// Dropping the submission state keeps a later tick or warehouse change from publishing an old
// result a second time.
void PurchaseOrderReservationsCubit::publishChange(PurchaseOrderReservationsState next)
{
    next.actionSubmissionState = {};
    publish(std::move(next));
}

QCoro::Task<void> PurchaseOrderReservationsCubit::onInit()
{
    // Keeps the cubit alive across the awaits, even when its last outside owner lets go meanwhile.
    auto self = selfPtr(this);
    {
        auto next = state();
        next.initStatus = AsyncState<>::inProgress();
        publishChange(std::move(next));
    }
    const QString tenant = reservationsTenantUid();
    // Everything is gathered in locals and published only when all reads have succeeded, so a
    // failure halfway leaves no partial list in the state.
    std::exception_ptr failure;
    PurchaseOrder purchaseOrder;
    QList<PurchaseOrderReservationActionItem> items;
    QList<WarehouseAccess> warehouses;
    std::optional<WarehouseAccess> selected;
    try {
        auto read = m_repositories.purchases.getPurchaseOrder(m_purchaseOrder.purchaseOrderUid,
                                                              m_purchaseOrder.storeUid, tenant);
        purchaseOrder = co_await std::move(read);
        QList<PurchaseOrderItem> lines;
        // Holds each order once, in order of first appearance, so an order with several
        // reservations is read a single time. Reservations for A, B, A give reads of A and B.
        QStringList orderUids;
        for (const PurchaseOrderItem& line : purchaseOrder.items) {
            if (!line.hasReservations())
                continue;
            lines.append(line);
            for (const OrderItemReservation& r : line.reservations)
                if (isFollowedReservation(r.reservationType) && !orderUids.contains(r.orderUid))
                    orderUids.append(r.orderUid);
        }
        for (const QString& orderUid : orderUids) {
            auto readOrder = m_repositories.orders.getOrderByOrderUid(orderUid, tenant);
            const Order order = co_await std::move(readOrder);
            // Makes one item per followed reservation, so a line reserved for two orders appears
            // twice. The outer loop goes by order, which groups the items by order: A, B, A
            // becomes A, A, B.
            for (const PurchaseOrderItem& line : lines)
                for (const OrderItemReservation& r : line.reservations)
                    if (r.orderUid == orderUid && isFollowedReservation(r.reservationType)) {
                        PurchaseOrderReservationActionItem item;
                        item.item = {order, {line, r}};
                        items.append(std::move(item));
                    }
        }
        auto list = m_repositories.warehouses.listWarehouseAccess(reservationsStoreUid(), tenant,
                                                                  WarehouseAccessRoleENUM::return_);
        warehouses = (co_await std::move(list)).items;
        const DeviceInfo* info = reservationsDeviceInfo();
        const QString defaultWarehouse = info ? info->storeInfo.defaultWarehouseUid : QString();
        // Preselects the store's default warehouse if it is among those listed. Otherwise none is
        // selected, and canSubmit refuses the move until one is chosen.
        for (const WarehouseAccess& w : warehouses)
            if (w.warehouseUid == defaultWarehouse) {
                selected = w;
                break;
            }
    } catch (...) {
        failure = std::current_exception();
    }
    // The state is read again after the awaits, so actions toggled during loading are kept.
    auto next = state();
    if (failure) {
        next.initStatus = AsyncState<>::failed(exceptionMessage(failure));
    } else {
        next.initStatus = AsyncState<>::complete();
        next.purchaseOrder = AsyncData<PurchaseOrder>::complete(std::move(purchaseOrder));
        next.allItems = std::move(items);
        next.warehouses = std::move(warehouses);
        next.selectedWarehouse = std::move(selected);
    }
    publishChange(std::move(next));
}

// Only the tick can change here. An unchanged tick returns the line as it came, and the result is
// never empty.
QCoro::Task<std::optional<PurchaseOrderReservationActionItem>>
PurchaseOrderReservationsCubit::updateItem(PurchaseOrderReservationActionItem line,
                                           PurchaseOrderItemReservationUpdate update)
{
    if (line.input.selected == update.selected)
        co_return line;
    PurchaseOrderItemReservationActionInputDetails details;
    details.selected = update.selected;
    co_return line.copyWith(details);
}

// The list keeps the order in which actions were ticked, but onSubmitted does not run them in that
// order.
void PurchaseOrderReservationsCubit::onActionTypeToggled(ReservationsAction type)
{
    auto next = state();
    if (next.isActionTypeSelected(type))
        next.selectedActionTypes.removeAll(type);
    else
        next.selectedActionTypes.append(type);
    publishChange(std::move(next));
}

void PurchaseOrderReservationsCubit::onWarehouseChanged(WarehouseAccess warehouse)
{
    auto next = state();
    next.selectedWarehouse = std::move(warehouse);
    publishChange(std::move(next));
}

// onSubmitted asks this as well, so a call that bypasses a disabled button does nothing.
bool PurchaseOrderReservationsCubit::canSubmit() const
{
    const auto& s = state();
    if (!s.isAnySelected())
        return false;
    // The warehouse is needed only when the lines are moved.
    return s.selectedWarehouse.has_value() || !s.isActionTypeSelected(ReservationsAction::readyToBeDeliveredOut);
}

QCoro::Task<void> PurchaseOrderReservationsCubit::onSubmitted()
{
    auto self = selfPtr(this);
    if (!canSubmit())
        co_return;
    {
        // Uses publish because publishChange would wipe the progress just set.
        auto next = state();
        next.actionSubmissionState = decltype(next.actionSubmissionState)::inProgress();
        publish(std::move(next));
    }
    // Starts as the loaded purchase order, or the one given at construction if none was loaded.
    // moveToWarehouse replaces it through the reference, which stays valid as this coroutine waits
    // for it.
    PurchaseOrder toReturn = state().purchaseOrder.data.value_or(m_purchaseOrder);
    PurchaseOrderReservationActionSubmissionResult result;
    if (state().isActionTypeSelected(ReservationsAction::readyToBeDeliveredOut)) {
        auto move = moveToWarehouse(toReturn);
        result.results.append({ReservationsAction::readyToBeDeliveredOut, co_await std::move(move)});
    }
    if (state().isActionTypeSelected(ReservationsAction::notifyCustomer)) {
        auto notify = notifyCustomers();
        result.results.append({ReservationsAction::notifyCustomer, co_await std::move(notify)});
    }
    if (state().isActionTypeSelected(ReservationsAction::printPickupLabels)) {
        auto print = printPickupLabels();
        result.results.append({ReservationsAction::printPickupLabels, co_await std::move(print)});
    }
    // Taken only after the actions are done, so it builds on the current state. With moving and
    // notifying ticked and only notifying failed, notifying alone remains ticked.
    auto next = state();
    // A succeeded action leaves the ticked actions, so a second Confirm repeats only the failed ones.
    for (const auto& [type, error] : result.results)
        if (!error)
            next.selectedActionTypes.removeAll(type);
    next.purchaseOrder = AsyncData<PurchaseOrder>::complete(std::move(toReturn));
    next.pickupLabelsMayHaveGone = m_pickupLabelsMayHaveGone;
    next.actionSubmissionState = decltype(next.actionSubmissionState)::complete(std::move(result));
    // Passes a copy, because next is still needed for the idle state that follows.
    publish(next);
    // Seen once: the next state is idle again.
    publishChange(std::move(next));
}

// Moves the ticked lines that are not handled yet. When none are left it reports success without a
// request, so the action also leaves the ticked ones.
QCoro::Task<std::optional<QString>> PurchaseOrderReservationsCubit::moveToWarehouse(PurchaseOrder& toReturn)
{
    QList<OrderItemReservationUpdate> lines;
    for (const PurchaseOrderReservationActionItem& l : state().allItems)
        if (l.isSelected() && !l.isHandled())
            lines.append({l.order().orderUid, l.reservation().orderItemUid});
    if (lines.isEmpty())
        co_return std::nullopt;
    const QString tenant = reservationsTenantUid();
    std::exception_ptr failure;
    try {
        OrderItemsReservationUpdate update;
        // canSubmit requires a warehouse whenever this action is ticked.
        update.uid = state().selectedWarehouse ? state().selectedWarehouse->warehouseUid : QString();
        update.reservationType = OrderItemsReservationUpdateReservationTypeENUM::warehouse;
        update.orders = std::move(lines);
        auto moving = m_repositories.orders.updateSalesOrderReservations(std::move(update), tenant);
        co_await std::move(moving);
        auto reread = m_repositories.purchases.getPurchaseOrder(m_purchaseOrder.purchaseOrderUid,
                                                                m_purchaseOrder.storeUid, tenant);
        // Assigned only after both calls have succeeded, so on a failure the caller keeps the
        // purchase order it had.
        toReturn = co_await std::move(reread);
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure)
        co_return exceptionMessage(failure);
    co_return std::nullopt;
}

// Sends one SMS for each order of the ticked lines, one after the other. The first failure ends
// the loop, and its message becomes the result.
QCoro::Task<std::optional<QString>> PurchaseOrderReservationsCubit::notifyCustomers()
{
    const QList<Order> orders = state().selectedItemsOrders();
    const QString store = reservationsStoreUid();
    const QString tenant = reservationsTenantUid();
    std::exception_ptr failure;
    try {
        for (const Order& order : orders) {
            // An order without a mobile number is passed over and does not count as a failure.
            if (order.customerAddress.mobile.isEmpty())
                continue;
            NotificationCreateRequest request;
            request.messageType = MessageTypeENUM::sms;
            request.recipient = order.customerAddress.mobile;
            request.templateType = QStringLiteral("SMS_ORDER_ARRIVED_AT_STORE");
            request.customerUid = order.customerUid;
            request.orderUid = order.orderUid;
            auto send = m_repositories.notifications.sendNotification(std::move(request), store, tenant);
            co_await std::move(send);
        }
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure)
        co_return exceptionMessage(failure);
    co_return std::nullopt;
}

QCoro::Task<std::optional<QString>> PurchaseOrderReservationsCubit::printPickupLabels()
{
    const QList<Order> orders = state().selectedItemsOrders();
    const QList<PurchaseOrderReservationActionItem> selected = state().selectedItems();
    const QString tenant = reservationsTenantUid();
    std::exception_ptr failure;
    try {
        const std::optional<QString> printer = pickAutoPrinterForAction(AvailablePrintActionENUM::pickupLabel);
        // Checked before the loop, so nothing is printed without a printer. The throw lands in the
        // catch below and comes back as an error text like any other failure.
        if (!printer)
            throw NoPrinterAvailableException(
                AppLocalizations::current().noPrintersSupportingAction(label(AvailablePrintActionENUM::pickupLabel)));
        for (const Order& order : orders) {
            OrderPrintRequest print;
            print.type = OrderPrintTypeENUM::pickup;
            for (const PurchaseOrderReservationActionItem& l : selected)
                if (l.order().orderUid == order.orderUid)
                    print.orderItemUids.append(l.reservation().orderItemUid);
            print.printerUid = printer;
            auto printing = m_repositories.orders.printOrder(std::move(print), order.orderUid, order.storeUid, tenant);
            co_await std::move(printing);
        }
    } catch (...) {
        failure = std::current_exception();
    }
    // Set again on each print run, so a success clears an earlier doubt. It is true only when a
    // request failed without it being known whether it took effect; onSubmitted copies it into the
    // state.
    m_pickupLabelsMayHaveGone = failure && isWriteOutcomeUnknown(failure);
    if (failure)
        co_return exceptionMessage(failure);
    co_return std::nullopt;
}

} // namespace tallyra
