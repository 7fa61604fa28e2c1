/*
 * Loads an order, lets the user choose quantities, serial numbers and warehouses for its lines,
 * and hands the chosen lines out through the orders repository. onInit fills the state,
 * onItemChanged runs each edit through updateItem, and onSubmitted first saves warehouse moves and
 * then sends the lines one at a time. Quantities are whole numbers in hundredths of a unit. When
 * the answer to a write is lost, the order is read back, and if that does not settle it, a
 * background look keeps reading until the watched figure changes. Methods that await something
 * read state() again afterwards, because it may have been replaced meanwhile.
 */
#include "features/orders/order_deliver/order_deliver_cubit.h"

#include <cstdlib>

#include "core/diagnostics/exception_message.h"
#include "core/state/spawn.h"
#include "core/time/clock.h"
#include "data/device/device_manager.h"
#include "data/models/order/order_requests.h"
#include "data/models/order_delivery/order_delivery.h"
#include "data/models/order_delivery/order_delivery_requests.h"
#include "data/models/warehouse/warehouse_access.h"
#include "features/orders/order_items_action/order_action_outcome.h"
#include "features/serialnumber/serialnumber_item.h"
#include "l10n/app_localizations.h"

namespace tallyra {

namespace {

// Gives false while the device info is not there yet, so lines built that early carry no scan
// requirement.
bool deliverStoreRequiresGtinScan()
{
    const DeviceManager& device = DeviceManager::instance();
    return device.hasDeviceInfo() && device.deviceInfo().storeInfo.appSettings.requireGtinScanBeforeDeliverOut;
}

// The inputs start out equal to what the order line holds, so a fresh line shows no warehouse
// change. onInit uses this for each line, and onSubmitted for lines that first appear in a newer
// order.
OrderDeliverActionItem deliverLineFor(const OrderItem& line, bool requireGtinScan)
{
    OrderDeliverActionItem item;
    item.item = line;
    item.input.serialnumber = line.serialnumber;
    item.input.warehouse = WarehouseInfo::fromOrderItem(line);
    item.requireGtinScan = requireGtinScan;
    return item;
}

// The warehouse each line of the order is reserved in.
QStringList lineWarehouses(const Order& order, const QString&)
{
    // The second parameter is unused; it is there so that this function and lineDelivered share
    // the signature readOrder takes. A line without a warehouse gives "uid=", so gaining or losing
    // a warehouse also changes the list.
    QStringList out;
    for (const OrderItem& line : order.items)
        out << line.orderItemUid + u'=' + line.warehouseUid.value_or(QString());
    return out;
}

// How much of the line the order holds as handed out.
QStringList lineDelivered(const Order& order, const QString& orderItemUid)
{
    for (const OrderItem& line : order.items)
        if (line.orderItemUid == orderItemUid)
            return {QString::number(line.quantityDelivered)};
    // An order without the line gives an empty list, which differs from {"0"}, so a line that
    // disappears counts as a change too.
    return {};
}

} // namespace

// What a look reads: the order, told apart by the figure the look watches.
struct OrderDeliverCubit::OrderRead {
    // Only this list takes part in the comparison. For a hand-out look, {"100"} turning into
    // {"300"} is a change, while an edit to another line of the same order is not.
    QStringList figure;
    Order order;
    bool operator==(const OrderRead& other) const { return figure == other.figure; }
};

// ---- Line ---------------------------------------------------------------------------------------

bool OrderDeliverActionItem::isFinished() const
{
    // Two end points count as finished. With 500 ordered and 200 credited, a line is done at 300
    // delivered, and also at 500 if everything went out before the credit. The test is for
    // equality, so it works for negative ordered quantities as well: -100 ordered and -100
    // delivered is finished.
    return item.quantityDelivered == item.quantityOrdered - item.quantityCredited
        || item.quantityDelivered == item.quantityOrdered;
}

bool OrderDeliverActionItem::isAllowedByOrderItem() const
{
    return !isFinished() && item.isDeliverAllowedAction() && item.hasReceipt();
}

bool OrderDeliverActionItem::isMissingWarehouseAccess() const
{
    // A line with no warehouse chosen is not reported here; onSubmitted rejects that case with its
    // own message.
    return item.isDeliverable() && !input.warehouse.uid.isEmpty()
        && !deliverWarehouseUids.contains(input.warehouse.uid);
}

bool OrderDeliverActionItem::requiresAdditionalInformation() const
{
    return item.isSerialnumberRequiredOnSaleOnly() || item.isSerialnumberRequiredOnSaleAndReceive();
}

// Counts the digits of the whole units and ignores sign and hundredths: 1250 is 12 units and gives
// 2, -900 gives 1. Anything below one unit, zero included, gives 1.
int wholeUnitDigitCount(qint64 quantity)
{
    qint64 units = std::llabs(quantity) / 100;
    int digits = 1;
    while (units >= 10) {
        units /= 10;
        ++digits;
    }
    return digits;
}

// Holds back the scan check while a number is still being typed. With 1200 reserved (12 units),
// typing "1" gives 100, one digit against two, so it waits; "12" gives 1200 and goes on. Once the
// line has a quantity it no longer waits, as updateItem asks for the scan only when starting from
// 0.
bool OrderDeliverActionItem::shouldWaitForMoreDigits(qint64 quantity) const
{
    return input.quantity == 0 && requiresGtinCheck() && quantity != 0
        && wholeUnitDigitCount(quantity) < wholeUnitDigitCount(item.quantityReserved);
}

// ---- State --------------------------------------------------------------------------------------

bool OrderDeliverState::anyItemHasWarehouseChanges() const
{
    return std::any_of(allItems.begin(), allItems.end(),
                       [](const OrderDeliverActionItem& l) { return l.isWarehouseChanged(); });
}

// A changed warehouse alone counts as a selection, even if every quantity is still 0.
bool OrderDeliverState::isAnySelected() const
{
    return GlobalItemsActionDialogState::isAnySelected() || anyItemHasWarehouseChanges();
}

QList<WarehouseStockDetails> OrderDeliverState::getWarehouseStockDetailsForProduct(const QString& productUid) const
{
    // A product whose stock was not loaded gives an empty list, so callers need not tell it apart
    // from a product without stock.
    return warehouseStockDetails.value(productUid).value_or(QList<WarehouseStockDetails>{});
}

// ---- Controller ---------------------------------------------------------------------------------

OrderDeliverCubit::OrderDeliverCubit(Repositories repositories, QString orderUid, QString storeUid,
                                     std::optional<QString> deliveryUid)
    : GlobalItemsActionDialogCubit([&] {
          OrderDeliverState s;
          s.deliveryUid = std::move(deliveryUid);
          s.hideFinishedItems = true;
          return s;
      }()),
      m_repositories(std::move(repositories)), m_orderUid(std::move(orderUid)), m_storeUid(std::move(storeUid))
{}

// The object must already be owned by a shared_ptr when onInit starts, because onInit takes a
// reference to itself first. Loading begins here, so callers get a cubit that is already on its
// way to being filled.
std::shared_ptr<OrderDeliverCubit> OrderDeliverCubit::create(Repositories repositories, QString orderUid,
                                                             QString storeUid, std::optional<QString> deliveryUid)
{
    auto cubit = std::shared_ptr<OrderDeliverCubit>(new OrderDeliverCubit(std::move(repositories), std::move(orderUid),
                                                                          std::move(storeUid), std::move(deliveryUid)));
    spawn(cubit->onInit(), QStringLiteral("OrderDeliverCubit"));
    return cubit;
}

void OrderDeliverCubit::publishState(OrderDeliverState next) { publish(std::move(next)); }

QCoro::Task<void> OrderDeliverCubit::onInit()
{
    // Keeps the object alive while the coroutine is suspended, even if the dialog drops its own
    // reference in the meantime. The other coroutines here do the same.
    auto self = selfPtr(this);
    OrderDeliverState next = state();
    next.initStatus = AsyncState<>::inProgress();
    next.order = AsyncData<Order>::inProgress();
    next.deliverySubmissionState = {};
    next.saveWarehouseChangesState = {};
    publishState(next);
    try {
        const QString tenantUid = orderActionTenantUid();
        auto reading = m_repositories.orders.getOrder(m_orderUid, m_storeUid, tenantUid);
        const Order order = co_await std::move(reading);
        const bool requireGtinScan = deliverStoreRequiresGtinScan();
        QList<OrderDeliverActionItem> lines;
        QList<QString> productUids;
        for (const OrderItem& line : order.items) {
            lines.append(deliverLineFor(line, requireGtinScan));
            // Stock is needed only for lines that can still go out, and once per product: three
            // open lines of two products give two uids.
            if (!lines.last().isFinished() && !productUids.contains(line.productUid))
                productUids.append(line.productUid);
        }
        WarehouseStockDetailsByProduct stock;
        // With every line finished, neither warehouse access nor stock is requested, and
        // deliverWarehouseUids stays empty.
        if (!productUids.isEmpty()) {
            const QString storeUid = orderActionStoreUid();
            auto accessing = m_repositories.warehouses.listAllWarehouseAccess(storeUid, tenantUid);
            const QList<WarehouseAccess> access = co_await std::move(accessing);
            auto stocking = m_repositories.stock.getWarehouseStockDetailsForProducts(
                WarehouseAccessRoleENUM::deliver, productUids, storeUid, tenantUid, access);
            stock = co_await std::move(stocking);
            QSet<QString> uids;
            for (const WarehouseAccess& a : access)
                uids.insert(a.warehouseUid);
            for (OrderDeliverActionItem& line : lines)
                line.deliverWarehouseUids = uids;
        }
        next = state();
        next.order = AsyncData<Order>::complete(order);
        next.allItems = lines;
        next.warehouseStockDetails = stock;
        next.initStatus = AsyncState<>::complete();
    } catch (...) {
        next = state();
        next.initStatus = AsyncState<>::failed(exceptionMessage(std::current_exception()));
    }
    next.deliverySubmissionState = {};
    next.saveWarehouseChangesState = {};
    publishState(next);
}

// Works out the line as it would be after the update, without touching the state. It may ask for a
// scan and then for a serial number; an empty result means one of them was not completed and the
// whole update is to be dropped.
QCoro::Task<std::optional<OrderDeliverActionItem>> OrderDeliverCubit::updateItem(OrderDeliverActionItem line,
                                                                                 OrderItemDeliverUpdate update)
{
    auto self = selfPtr(this);
    const qint64 quantity = update.quantity.value_or(line.input.quantity);
    const WarehouseInfo warehouse = update.warehouse.value_or(line.input.warehouse);
    const bool warehouseChangedNow = warehouse.uid != line.input.warehouse.uid;
    OrderDeliverActionItem out = line;
    out.input.quantity = quantity;
    out.input.warehouse = warehouse;
    // Setting the quantity to 0 takes the line back, so nothing is asked. The serial number
    // returns to the one on the order line, except when it is required on both sale and receive
    // and another warehouse is chosen; then it is emptied.
    if (quantity == 0) {
        const bool ownWarehouse = warehouse.uid == line.item.warehouseUid.value_or(QString());
        out.input.serialnumber =
            ownWarehouse || !line.item.isSerialnumberRequiredOnSaleAndReceive() ? line.item.serialnumber : QString();
        co_return out;
    }
    // The scan is asked for once, when the quantity leaves 0. Going from 100 to 200 does not ask
    // again, but going back to 0 and up again does.
    if (line.input.quantity == 0 && line.requiresGtinCheck()) {
        auto checking = requestGtinCheck(line.item);
        const std::optional<bool> checked = co_await std::move(checking);
        if (!checked)
            co_return std::nullopt;
    }
    if (!line.requiresAdditionalInformation() || warehouse.uid.isEmpty())
        co_return out;
    // Decides whether the serial number still holds. Going from 100 to 200 with a number entered
    // keeps it; choosing another warehouse asks again. An update that carries an empty serial
    // number also asks again, which is how a new one can be requested with nothing else changed.
    const bool keepSerial = (!line.input.serialnumber.isEmpty() || quantity == line.input.quantity)
        && !warehouseChangedNow && (!update.serialnumber || !update.serialnumber->isEmpty());
    if (keepSerial)
        co_return out;
    // A line with a negative ordered quantity brings goods in, so its numbers are looked up as a
    // receipt. The request takes the amount without its sign: -200 is passed as 200.
    const SerialnumberItem request = SerialnumberItem::fromOrderItem(
        line.item, line.item.quantityOrdered < 0 ? AvailabilityTypeENUM::receive : AvailabilityTypeENUM::deliver,
        std::llabs(quantity), !line.item.isSerialnumberRequiredOnSaleAndReceive(), orderActionStoreUid(),
        warehouse.uid);
    auto asking = requestSerialnumber(request);
    const SerialnumberInputResult answer = co_await std::move(asking);
    if (!answer.isValid())
        co_return std::nullopt;
    out.input.serialnumber = answer.serialnumbers().first();
    co_return out;
}

QCoro::Task<void> OrderDeliverCubit::onItemChanged(QString orderItemUid, OrderItemDeliverUpdate update)
{
    auto self = selfPtr(this);
    const std::optional<OrderDeliverActionItem> line = state().getItem(orderItemUid);
    if (!line)
        co_return;
    auto updating = updateItem(*line, std::move(update));
    const std::optional<OrderDeliverActionItem> changed = co_await std::move(updating);
    // A cancelled question leaves the line exactly as it was, and nothing is published.
    if (!changed)
        co_return;
    OrderDeliverState next = state();
    next.allItems = getUpdatedItems(orderItemUid, *changed);
    next.deliverySubmissionState = {};
    next.saveWarehouseChangesState = {};
    publishState(next);
}

QCoro::Task<void> OrderDeliverCubit::onOrderItemWarehouseChanged(QString orderItemUid, WarehouseInfo warehouse)
{
    auto self = selfPtr(this);
    // Only the warehouse is set, so updateItem keeps the current quantity. A line still at 0
    // changes warehouse without any question.
    auto changing = onItemChanged(std::move(orderItemUid), {std::nullopt, std::nullopt, std::move(warehouse)});
    co_await std::move(changing);
}

// Sends one reservation update per moved line, so a failure halfway leaves the earlier lines
// moved. Gives the order as read afterwards, or throws if moves remain open;
// onSaveWarehouseChanges and onSubmitted both catch that.
QCoro::Task<std::optional<Order>> OrderDeliverCubit::saveWarehouseChanges()
{
    auto self = selfPtr(this);
    const QString tenantUid = orderActionTenantUid();
    const QList<OrderDeliverActionItem> lines = state().allItems;
    // The exception is kept and handled below because co_await is not allowed inside a catch
    // block.
    std::exception_ptr failure;
    try {
        for (const OrderDeliverActionItem& line : lines) {
            if (!line.isWarehouseChanged() || line.input.warehouse.uid.isEmpty())
                continue;
            OrderItemsReservationUpdate update;
            update.uid = line.input.warehouse.uid;
            update.reservationType = OrderItemsReservationUpdateReservationTypeENUM::warehouse;
            update.orders = {OrderItemReservationUpdate{m_orderUid, line.item.orderItemUid}};
            auto moving = m_repositories.orders.updateSalesOrderReservations(update, tenantUid);
            co_await std::move(moving);
        }
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        // The answer was lost: the order read back says which lines moved.
        auto reading = readBackAfter<Order>(
            failure, [this, tenantUid] { return m_repositories.orders.getOrder(m_orderUid, m_storeUid, tenantUid); });
        const std::optional<Order> held = co_await std::move(reading);
        if (held) {
            // Puts the lines just read under the user's inputs. If no line then differs from its
            // chosen warehouse, all moves did land and the failure is dropped.
            showHandedOut(*held, {});
            if (!state().anyItemHasWarehouseChanges())
                co_return held;
        }
        // By now state().order holds the order read back, or the last loaded one if that read
        // failed too. It is the starting point that later reads are compared with.
        if (isWriteOutcomeUnknown(failure) && state().order.data)
            lookForWarehouseMoves(*state().order.data);
        std::rethrow_exception(failure);
    }
    auto reading = m_repositories.orders.getOrder(m_orderUid, m_storeUid, tenantUid);
    co_return co_await std::move(reading);
}

void OrderDeliverCubit::lookForWarehouseMoves(const Order& before)
{
    lookUntilChangedWhileOpen<OrderRead>(
        *this, m_warehouseLook, OrderRead{lineWarehouses(before, {}), before},
        [](OrderDeliverCubit& c) { return c.readOrder(lineWarehouses, {}); },
        [](OrderDeliverCubit& c, OrderRead read) {
            c.showHandedOut(read.order, {});
            // One changed line ends the look, but others may still be open, so the error stays
            // until none differs. A state that is no longer an error belongs to a newer action and
            // is left alone.
            if (c.state().anyItemHasWarehouseChanges() || !c.state().saveWarehouseChangesState.isError())
                return;
            OrderDeliverState next = c.state();
            next.saveWarehouseChangesState = AsyncState<>::complete();
            c.publishState(next);
        });
}

QCoro::Task<void> OrderDeliverCubit::onSaveWarehouseChanges()
{
    auto self = selfPtr(this);
    OrderDeliverState next = state();
    next.saveWarehouseChangesState = AsyncState<>::inProgress();
    next.deliverySubmissionState = {};
    publishState(next);
    try {
        auto saving = saveWarehouseChanges();
        const std::optional<Order> order = co_await std::move(saving);
        next = state();
        if (order)
            next.order = AsyncData<Order>::complete(*order);
        next.saveWarehouseChangesState = AsyncState<>::complete();
    } catch (...) {
        next = state();
        next.saveWarehouseChangesState = AsyncState<>::failed(exceptionMessage(std::current_exception()));
    }
    next.deliverySubmissionState = {};
    publishState(next);
}

// Checks everything first, then moves warehouses, then sends the lines in order and stops at the
// first failure. What did go through is recorded, so that pressing again sends only the rest.
QCoro::Task<void> OrderDeliverCubit::onSubmitted()
{
    auto self = selfPtr(this);
    const OrderDeliverState start = state();
    const QList<OrderDeliverActionItem> selected = start.selectedItems();
    if (selected.isEmpty() || start.deliverySubmissionState.isInProgress())
        co_return;
    OrderDeliverState next = start;
    next.saveWarehouseChangesState = {};
    for (const OrderDeliverActionItem& line : selected) {
        if (line.item.isDeliverable() && line.input.warehouse.uid.isEmpty()) {
            // Idle goes out before the failure, so pressing again with the same error passes
            // through idle instead of staying on failed.
            next.deliverySubmissionState = AsyncState<qint64>::idle();
            publishState(next);
            next.deliverySubmissionState = AsyncState<qint64>::failed(
                AppLocalizations::current().orderHandlingOrderDeliveryMissingWarehouseError());
            publishState(next);
            co_return;
        }
    }
    if (m_handOutLook.isLooking()) {
        // A hand-out whose answer was lost may still land: nothing is sent until it is known.
        next.deliverySubmissionState = AsyncState<qint64>::idle();
        publishState(next);
        next.deliverySubmissionState = AsyncState<qint64>::failed(lostAnswerText(WriteWay::guard));
        publishState(next);
        co_return;
    }
    next.deliverySubmissionState = AsyncState<qint64>::inProgress();
    publishState(next);

    std::optional<Order> latest = start.order.data;
    std::exception_ptr failure;
    // Set only while a hand-out is under way, so the code after the catch can tell a lost hand-out
    // from a failure to create the delivery. It points into selected, which must not be changed
    // while this is in use.
    const OrderDeliverActionItem* sending = nullptr;
    bool moving = false;
    qint64 deliveredBefore = 0;
    QSet<QString> delivered;
    qint64 total = 0;
    const QString tenantUid = orderActionTenantUid();
    const QString deviceStoreUid = orderActionStoreUid();
    try {
        if (start.anyItemHasWarehouseChanges()) {
            moving = true;
            auto saving = saveWarehouseChanges();
            if (std::optional<Order> saved = co_await std::move(saving))
                latest = std::move(saved);
            moving = false;
        }
        for (const OrderDeliverActionItem& line : selected) {
            QString deliveryUid = line.item.deliveryUid;
            if (deliveryUid.isEmpty()) {
                // One delivery is created for all lines that have none. Its uid is kept after a
                // failure, so a retry goes on with the same delivery; only a full success clears
                // it.
                if (m_createdDeliveryUid.isEmpty()) {
                    auto creating = m_repositories.orders.createOrderDelivery(OrderDeliveryCreate{}, m_orderUid,
                                                                              m_storeUid, tenantUid);
                    const OrderDelivery created = co_await std::move(creating);
                    m_createdDeliveryUid = created.deliveryUid;
                }
                deliveryUid = m_createdDeliveryUid;
            }
            OrderItemDeliverRequest request;
            request.deliveryUid = deliveryUid;
            request.quantityDelivered = line.input.quantity;
            request.serialnumber = line.input.serialnumber;
            request.sku = line.item.sku;
            request.warehouseUid = line.input.warehouse.uid;
            sending = &line;
            // Taken from the newest order, since each hand-out answers with an updated one. It is
            // the mark the read-back is measured against: 100 before and 300 after means the line
            // went out.
            deliveredBefore = 0;
            if (latest)
                for (const OrderItem& item : latest->items)
                    if (item.orderItemUid == line.item.orderItemUid)
                        deliveredBefore = item.quantityDelivered;
            auto delivering = m_repositories.orders.deliverOrderItem(request, line.item.orderItemUid, m_orderUid,
                                                                     deviceStoreUid, tenantUid);
            latest = co_await std::move(delivering);
            sending = nullptr;
            delivered.insert(line.item.orderItemUid);
            total += line.input.quantity;
        }
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure && moving)
        // The lines as the order read back after a lost move holds them.
        latest = state().order.data;
    if (failure && sending && isWriteOutcomeUnknown(failure)) {
        // The answer was lost: the order read back says whether the line went out.
        const QString tenantUid = orderActionTenantUid();
        auto reading = readBackAfter<Order>(
            failure, [this, tenantUid] { return m_repositories.orders.getOrder(m_orderUid, m_storeUid, tenantUid); });
        const std::optional<Order> held = co_await std::move(reading);
        const OrderItem* now = nullptr;
        if (held)
            for (const OrderItem& item : held->items)
                if (item.orderItemUid == sending->item.orderItemUid)
                    now = &item;
        if (now && now->quantityDelivered > deliveredBefore) {
            delivered.insert(sending->item.orderItemUid);
            total += sending->input.quantity;
            latest = *held;
            // The failure is dropped only if this was the last open line. With three selected and
            // the second answer lost but landed, two of three are out, so the error stays and the
            // third keeps its quantity.
            if (delivered.size() == selected.size())
                failure = nullptr;
        } else if (held || latest) {
            // Not visible yet does not mean it failed. The look goes on in the background, and
            // onSubmitted refuses to send while it runs, so the same line is not handed out twice.
            lookForHandOut(held ? *held : *latest, sending->item.orderItemUid);
            if (held)
                latest = *held;
        }
    }
    if (failure) {
        const QString text = m_handOutLook.isLooking() ? lostAnswerText(WriteWay::guard) : exceptionMessage(failure);
        next = state();
        if (latest) {
            next.order = AsyncData<Order>::complete(*latest);
            // The lines follow the newest order, so a retry sends only what did not go through.
            QList<OrderDeliverActionItem> rebuilt;
            for (const OrderItem& line : latest->items) {
                const std::optional<OrderDeliverActionItem> had = next.getItem(line.orderItemUid);
                OrderDeliverActionItem item = had ? *had : deliverLineFor(line, deliverStoreRequiresGtinScan());
                item.item = line;
                // Lines that went out return to quantity 0 and so drop out of the next attempt;
                // the others keep what the user entered.
                if (delivered.contains(line.orderItemUid)) {
                    item.input.quantity = 0;
                    item.input.serialnumber = line.serialnumber;
                }
                // onInit gives every line the same set of warehouses, so a line new to the order
                // can take it from the first one.
                if (!had && !next.allItems.isEmpty())
                    item.deliverWarehouseUids = next.allItems.first().deliverWarehouseUids;
                rebuilt.append(item);
            }
            next.allItems = rebuilt;
        }
        next.deliverySubmissionState = AsyncState<qint64>::failed(text);
        next.saveWarehouseChangesState = {};
        publishState(next);
        co_return;
    }
    m_createdDeliveryUid.clear();
    next = state();
    if (latest)
        next.order = AsyncData<Order>::complete(*latest);
    // Reported in whole units: 250 and 150 make 400, shown as 4.
    next.deliverySubmissionState = AsyncState<qint64>::complete(total / 100);
    next.saveWarehouseChangesState = {};
    publishState(next);
}

void OrderDeliverCubit::close()
{
    // Both looks are stopped before the base class closes, so that neither publishes into a closed
    // cubit.
    m_handOutLook.stop();
    m_warehouseLook.stop();
    GlobalItemsActionDialogCubit::close();
}

// Lines are matched by uid, and the user's quantity and warehouse stay in place except for the
// lines in handedOut. Passing an empty set only refreshes the order data, as the warehouse code
// does. Lines new to the order are not added.
void OrderDeliverCubit::showHandedOut(const Order& latest, const QSet<QString>& handedOut)
{
    OrderDeliverState next = state();
    next.order = AsyncData<Order>::complete(latest);
    for (OrderDeliverActionItem& item : next.allItems) {
        for (const OrderItem& line : latest.items)
            if (line.orderItemUid == item.item.orderItemUid)
                item.item = line;
        if (handedOut.contains(item.item.orderItemUid)) {
            item.input.quantity = 0;
            item.input.serialnumber = item.item.serialnumber;
        }
    }
    publishState(next);
}

void OrderDeliverCubit::lookForHandOut(Order before, QString orderItemUid)
{
    lookUntilChangedWhileOpen<OrderRead>(
        *this, m_handOutLook, OrderRead{lineDelivered(before, orderItemUid), before},
        [orderItemUid](OrderDeliverCubit& c) { return c.readOrder(lineDelivered, orderItemUid); },
        [orderItemUid](OrderDeliverCubit& c, OrderRead read) { c.showHandedOut(read.order, {orderItemUid}); },
        [](OrderDeliverCubit& c, bool) {
            // Landed or not, the lines may be sent again now: they show what the order holds.
            OrderDeliverState next = c.state();
            next.deliverySubmissionState = {};
            c.publishState(next);
        });
}

// Both looks read through this and differ only in the function passed as figure. The uid is taken
// by value because the coroutine outlives the caller's argument.
QCoro::Task<OrderDeliverCubit::OrderRead>
OrderDeliverCubit::readOrder(QStringList (*figure)(const Order&, const QString&), QString orderItemUid)
{
    auto self = selfPtr(this);
    auto reading = m_repositories.orders.getOrder(m_orderUid, m_storeUid, orderActionTenantUid());
    const Order order = co_await std::move(reading);
    co_return OrderRead{figure(order, orderItemUid), order};
}

} // namespace tallyra
