/*
 * Reads an order with what is needed to return its lines, keeps the user's choices, and writes a
 * new order that takes the chosen quantities back. onInit reads the order, the return reasons and
 * the warehouses one after another, then starts loadAlreadyCreditedOrders beside itself. Edits
 * pass through updateItem, which may wait for a serial number, and are published as a changed copy
 * of the state. Handlers that wait copy state() again before they publish a result, since others
 * may have published in between. onSubmitted keeps its progress in m_creditOrder and
 * m_creditedLineUids, which outlive a failed attempt.
 */
#include "features/orders/order_credit/order_credit_cubit.h"

#include <cstdlib>

#include "core/diagnostics/exception_message.h"
#include "core/diagnostics/named_log.h"
#include "core/state/spawn.h"
#include "data/device/device_manager.h"
#include "data/models/order/order_requests.h"
#include "features/orders/order_items_action/order_action_outcome.h"
#include "features/serialnumber/serialnumber_item.h"
#include "l10n/app_localizations.h"

namespace tallyra {

// ---- Refusals and hints -------------------------------------------------------------------------

std::optional<OrderCreditRefusal> orderCreditRefusalOf(const Order& order, const OrderItem& line)
{
    // Both conditions are needed: a line that allows credit but has 200 ordered and 200 credited
    // must still fall through to allCredited. The tests below choose the reason to show, so their
    // order decides when several apply.
    if (line.isCreditAllowed() && line.quantityOrdered != line.quantityCredited)
        return std::nullopt;
    // Tested before the quantities are compared, so a line with -100 ordered and -100 credited is
    // reported as a return line, not as fully credited.
    if (line.quantityOrdered < 0)
        return OrderCreditRefusal::returnLine;
    if (line.quantityOrdered == line.quantityCredited)
        return OrderCreditRefusal::allCredited;
    if (line.productType == ProductTypeENUM::packageFixed || line.productType == ProductTypeENUM::packageDynamic)
        return OrderCreditRefusal::packageProduct;
    if (order.orderState == OrderOrderStateENUM::canceled)
        return OrderCreditRefusal::orderCanceled;
    // What is left is split by the receipt: a line that has one gets the general refusal, a line
    // without one is reported as not paid.
    if (line.hasReceipt())
        return OrderCreditRefusal::notAllowed;
    return OrderCreditRefusal::notPaid;
}

QString label(OrderCreditRefusal refusal)
{
    const AppLocalizations& l = AppLocalizations::current();
    switch (refusal) {
    case OrderCreditRefusal::allCredited:
        return l.creditRefusalAllCredited();
    case OrderCreditRefusal::returnLine:
        return l.creditRefusalReturnLine();
    case OrderCreditRefusal::packageProduct:
        return l.creditRefusalPackageProduct();
    case OrderCreditRefusal::orderCanceled:
        return l.creditRefusalOrderCanceled();
    case OrderCreditRefusal::notPaid:
        return l.creditRefusalNotPaid();
    case OrderCreditRefusal::notAllowed:
        return l.creditRefusalNotAllowed();
    }
    // The switch has no default, so a compiler with switch warnings on can point out an enumerator
    // that was added without a text. Such a value would end here with an empty label.
    return {};
}

QString obfuscatedSerialHint(const QString& serialnumber)
{
    return QStringLiteral("S/N: ") + obfuscateString(serialnumber);
}

// ---- State --------------------------------------------------------------------------------------

bool OrderCreditState::requiresReturnWarehouse() const
{
    // Payment-only lines need no warehouse to return to. onSubmitted uses the same isPaymentOnly()
    // test before it reads the chosen warehouse, so the two conditions must stay in step.
    return std::any_of(allItems.begin(), allItems.end(),
                       [](const OrderCreditActionItem& l) { return l.isSelected() && !l.item.isPaymentOnly(); });
}

bool OrderCreditState::requireReasonReference() const
{
    // The flag is taken from the loaded list by code, not from the selected reason itself. The
    // answer is therefore false while the list is absent, and also when the list does not hold the
    // code.
    if (!selectedReturnReason.value || !creditReasons.data)
        return false;
    for (const Reason& r : *creditReasons.data)
        if (r.code == selectedReturnReason.value->code)
            return r.requiresReference;
    return false;
}

// An absent result means that the line has no credit links or that the orders are not there yet.
// An empty list means that the orders were read but none of their lines points back at this one.
std::optional<QList<Order>>
OrderCreditState::getAlreadyCreditedOrdersForOrderItem(const OrderCreditActionItem& line) const
{
    if (line.item.creditLinks().isEmpty() || !alreadyCreditedOrderItemsOrders.data)
        return std::nullopt;
    QList<Order> out;
    for (const Order& o : *alreadyCreditedOrderItemsOrders.data) {
        // The link is followed backwards: a loaded order counts when one of its own lines has a
        // credit link with this line's orderItemUid.
        const bool credits = std::any_of(o.items.begin(), o.items.end(), [&](const OrderItem& i) {
            const QList<OrderLinkType> links = i.creditLinks();
            return std::any_of(links.begin(), links.end(),
                               [&](const OrderLinkType& k) { return k.orderItemUid == line.item.orderItemUid; });
        });
        // Orders are loaded per distinct link, so an order reached through two links can be in the
        // list twice. It is added here once.
        const bool listed =
            std::any_of(out.begin(), out.end(), [&](const Order& x) { return x.orderUid == o.orderUid; });
        if (credits && !listed)
            out.append(o);
    }
    return out;
}

// ---- Controller ---------------------------------------------------------------------------------

OrderCreditCubit::OrderCreditCubit(Repositories repositories, QString orderUid, QString storeUid)
    : GlobalItemsActionDialogCubit([] {
          // The base class takes the first state in its constructor, so the one setting that
          // differs is made in a lambda: lines already credited in full start out visible.
          OrderCreditState s;
          s.hideFinishedItems = false;
          return s;
      }()),
      m_repositories(std::move(repositories)), m_orderUid(std::move(orderUid)), m_storeUid(std::move(storeUid))
{}

std::shared_ptr<OrderCreditCubit> OrderCreditCubit::create(Repositories repositories, QString orderUid,
                                                           QString storeUid)
{
    auto cubit = std::shared_ptr<OrderCreditCubit>(
        new OrderCreditCubit(std::move(repositories), std::move(orderUid), std::move(storeUid)));
    // Started after the shared_ptr owns the cubit, because onInit asks for selfPtr(this) in its
    // first statement. The private constructor is also why plain new is used: std::make_shared
    // could not reach it.
    spawn(cubit->onInit(), QStringLiteral("OrderCreditCubit"));
    return cubit;
}

void OrderCreditCubit::publishState(OrderCreditState next) { publish(std::move(next)); }

QCoro::Task<void> OrderCreditCubit::onInit()
{
    // Holds the cubit for as long as the coroutine runs, so members can be used after a wait even
    // if the dialog has let go of it.
    auto self = selfPtr(this);
    OrderCreditState next = state();
    next.initStatus = AsyncState<>::inProgress();
    next.order = AsyncData<Order>::inProgress();
    next.creditReasons = AsyncData<QList<Reason>>::inProgress();
    next.createCreditOrderState = {};
    publishState(next);
    try {
        const QString tenantUid = orderActionTenantUid();
        auto reading = m_repositories.orders.getOrder(m_orderUid, m_storeUid, tenantUid);
        const Order order = co_await std::move(reading);
        // Each line starts with a default input, whose quantity of 0 means not marked.
        QList<OrderCreditActionItem> lines;
        for (const OrderItem& line : order.items) {
            OrderCreditActionItem item;
            item.item = line;
            lines.append(item);
        }
        // A failure of this read or the next ends in the catch below, which marks initStatus as
        // failed and publishes none of the values read so far.
        auto listing = m_repositories.reasons.listReasons(ReasonTypeENUM::return_, tenantUid);
        const ReasonListResponse reasons = co_await std::move(listing);
        auto accessing = m_repositories.warehouses.listWarehouseAccess(orderActionStoreUid(), tenantUid,
                                                                       WarehouseAccessRoleENUM::return_);
        const WarehouseAccessListResponse access = co_await std::move(accessing);
        // The device's return warehouse is preferred, with its default warehouse as the fallback.
        // For example, with no return warehouse set and "W1" as default, "W1" is looked for.
        QString preferred;
        if (DeviceManager::instance().hasDeviceInfo()) {
            const Store& store = DeviceManager::instance().deviceInfo().storeInfo;
            preferred =
                store.defaultReturnWarehouseUid.isEmpty() ? store.defaultWarehouseUid : store.defaultReturnWarehouseUid;
        }
        // The preferred warehouse is taken if the access list holds it. Otherwise nothing is
        // selected and the user has to choose before a line that needs a warehouse can be
        // submitted.
        std::optional<WarehouseAccess> chosen;
        for (const WarehouseAccess& a : access.items)
            if (!chosen && a.warehouseUid == preferred)
                chosen = a;
        // Not awaited, so the dialog becomes usable without these orders. A QCoro task starts
        // running at once and may publish its progress before this call returns, so the state has
        // to be copied after it; an earlier copy would overwrite that progress.
        spawn(loadAlreadyCreditedOrders(order), QStringLiteral("credited orders"));
        next = state();
        next.initStatus = AsyncState<>::complete();
        next.order = AsyncData<Order>::complete(order);
        next.selectedWarehouse = {chosen};
        next.warehouses = access.items;
        next.allItems = lines;
        next.creditReasons = AsyncData<QList<Reason>>::complete(reasons.items);
    } catch (...) {
        next = state();
        next.initStatus = AsyncState<>::failed(exceptionMessage(std::current_exception()));
    }
    next.createCreditOrderState = {};
    publishState(next);
}

QCoro::Task<void> OrderCreditCubit::loadAlreadyCreditedOrders(Order order)
{
    auto self = selfPtr(this);
    // The same link can occur on several lines, and dropping repeats avoids reading for it again.
    QList<OrderLinkType> links;
    for (const OrderItem& line : order.items)
        for (const OrderLinkType& link : line.creditLinks())
            if (!links.contains(link))
                links.append(link);
    OrderCreditState next = state();
    next.alreadyCreditedOrderItemsOrders = AsyncData<QList<Order>>::inProgress();
    next.createCreditOrderState = {};
    publishState(next);
    QList<Order> orders;
    try {
        // The reads share one try block, so a single failure fails the whole list and drops the
        // orders already read. Without links the loop does nothing and the result is a complete,
        // empty list.
        for (const OrderLinkType& link : links) {
            auto reading = m_repositories.orders.getOrder(link.orderUid, m_storeUid, orderActionTenantUid());
            orders.append(co_await std::move(reading));
        }
        next = state();
        next.alreadyCreditedOrderItemsOrders = AsyncData<QList<Order>>::complete(orders);
    } catch (...) {
        next = state();
        next.alreadyCreditedOrderItemsOrders =
            AsyncData<QList<Order>>::failed(exceptionMessage(std::current_exception()));
    }
    next.createCreditOrderState = {};
    publishState(next);
}

// Gives back the changed line, or nothing when the serial number was not answered validly, in
// which case the caller leaves the line as it was. An update without a quantity works as a toggle.
QCoro::Task<std::optional<OrderCreditActionItem>> OrderCreditCubit::updateItem(OrderCreditActionItem line,
                                                                               OrderItemCreditUpdate update)
{
    auto self = selfPtr(this);
    // An unchanged quantity returns early, which keeps the serial number and does not ask for it
    // again.
    if (update.quantity && *update.quantity == line.input.quantity)
        co_return line;
    OrderCreditActionItem out = line;
    // Toggling a marked line clears the serial number together with the quantity, since the number
    // belongs to the unit that was marked.
    if (!update.quantity && line.input.quantity != 0) {
        out.input.quantity = 0;
        out.input.serialnumber.clear();
        co_return out;
    }
    // Toggling an unmarked line takes all that is left: with 300 ordered and 100 credited that is
    // 200, or two units.
    const qint64 quantity = update.quantity.value_or(line.quantityUnfinished());
    out.input.quantity = quantity;
    if (quantity == 0 || !line.item.isSerialnumberRequiredOnSaleAndReceive() || !line.item.isFullyDelivered())
        co_return out;
    // Without a chosen return warehouse the device's store is asked, without the availability check.
    const std::optional<WarehouseAccess>& warehouse = state().selectedWarehouse.value;
    const QString storeUid = warehouse ? warehouse->storeUid : orderActionStoreUid();
    const QString warehouseUid = warehouse ? warehouse->warehouseUid : QString();
    // The quantity can be negative for a line that was ordered with a negative one, so the request
    // carries its size: -100 is asked for as 100.
    SerialnumberItem request = SerialnumberItem::fromOrderItem(
        line.item, AvailabilityTypeENUM::receive, std::llabs(quantity), !warehouse, storeUid, warehouseUid);
    // When the sold number is known it goes along for comparison, while the helper text shows it
    // partly hidden.
    if (!line.item.serialnumber.isEmpty()) {
        request.serialnumbersToCompareWith = {line.item.serialnumber};
        request.helperText = obfuscatedSerialHint(line.item.serialnumber);
    }
    auto asking = requestSerialnumber(request);
    const SerialnumberInputResult answer = co_await std::move(asking);
    if (!answer.isValid())
        co_return std::nullopt;
    // One number is kept per line. first() needs a non-empty list, which rests on the isValid()
    // check above.
    out.input.serialnumber = answer.serialnumbers().first();
    co_return out;
}

QCoro::Task<void> OrderCreditCubit::onItemChanged(QString orderItemUid, OrderItemCreditUpdate update)
{
    auto self = selfPtr(this);
    // An identifier that is no longer among the items is ignored.
    const std::optional<OrderCreditActionItem> line = state().getItem(orderItemUid);
    if (!line)
        co_return;
    auto updating = updateItem(*line, update);
    const std::optional<OrderCreditActionItem> changed = co_await std::move(updating);
    if (!changed)
        co_return;
    // Copied after the wait, so a warehouse or reason chosen while the serial number was being
    // asked for is not overwritten.
    OrderCreditState next = state();
    next.allItems = getUpdatedItems(orderItemUid, *changed);
    next.createCreditOrderState = {};
    publishState(next);
}

void OrderCreditCubit::onWarehouseChanged(std::optional<WarehouseAccess> warehouse)
{
    OrderCreditState next = state();
    next.selectedWarehouse = {std::move(warehouse)};
    next.createCreditOrderState = {};
    publishState(next);
}

void OrderCreditCubit::onReturnReasonChanged(std::optional<Reason> reason)
{
    OrderCreditState next = state();
    next.selectedReturnReason = {std::move(reason)};
    // The reference was written for the previous reason, so it is dropped and not sent along with
    // the new one.
    next.reasonReference = {};
    next.createCreditOrderState = {};
    publishState(next);
}

void OrderCreditCubit::onReturnReasonReferenceChanged(const QString& text)
{
    OrderCreditState next = state();
    // "  A12 " is stored as "A12". Text of blanks alone becomes an empty string, which is still a
    // present value.
    next.reasonReference = {text.trimmed()};
    next.createCreditOrderState = {};
    publishState(next);
}

QCoro::Task<void> OrderCreditCubit::onSubmitted()
{
    auto self = selfPtr(this);
    // One snapshot serves the whole submission, so edits published during the writes do not change
    // which lines are sent or with what values.
    const OrderCreditState start = state();
    const QList<OrderCreditActionItem> selected = start.selectedItems();
    // A second call during a running submission stops here, because the in-progress state is
    // published before the first wait.
    if (selected.isEmpty() || start.createCreditOrderState.isInProgress() || !start.order.data)
        co_return;
    OrderCreditState next = start;
    // Every check before the first write, so a refusal leaves nothing behind.
    if (start.requiresReturnWarehouse() && !start.selectedWarehouse.value) {
        // Passing through the idle state makes a second refusal with the same text a change again,
        // not a repeat of the state before it.
        next.createCreditOrderState = {};
        publishState(next);
        next.createCreditOrderState = AsyncState<Order>::failed(AppLocalizations::current().selectWarehouse());
        publishState(next);
        co_return;
    }
    next.createCreditOrderState = AsyncState<Order>::inProgress();
    publishState(next);
    // Refers into start, which lives in the coroutine frame, so the reference stays valid across
    // the waits below.
    const Order& order = *start.order.data;
    const QString tenantUid = orderActionTenantUid();
    const QString storeUid = orderActionStoreUid();
    try {
        if (!m_creditOrder) {
            OrderCreate create;
            create.customerUid = order.customerUid;
            create.customerContactUid = order.customerContact.customerContactUid;
            create.customerAddress = OrderAddressCreate::fromOrderAddress(order.customerAddress);
            create.type = OrderTypeENUM::order;
            create.vatFree = order.vatFree;
            auto creating = m_repositories.orders.createOrder(create, storeUid, tenantUid);
            m_creditOrder = co_await std::move(creating);
            // The set describes the lines of the current m_creditOrder, so a new order starts with
            // an empty one.
            m_creditedLineUids.clear();
        }
        for (const OrderCreditActionItem& line : selected) {
            // If lines A and B were written and C failed, the next attempt skips A and B and sends
            // C into the same order.
            if (m_creditedLineUids.contains(line.item.orderItemUid))
                continue;
            OrderItemCreate item;
            item.productUid = line.item.productUid;
            item.discountReasonCode = line.item.discountReasonCode;
            item.itemDiscountAmount = line.item.itemDiscountAmount;
            item.itemDiscountPercentage = line.item.itemDiscountPercentage;
            item.orderItemLink = OrderItemLink{OrderLinkTypeRequestENUM::credit, line.item.orderItemUid};
            QList<OrderProductLineProperty> properties;
            for (const OrderProductLinePropertyResponse& p : line.item.properties)
                properties.append(p.toTallyraCoreCreate());
            item.properties = properties;
            // The sign is turned around: 200 marked for return is written as -200.
            item.quantityOrdered = -line.input.quantity;
            if (start.selectedReturnReason.value)
                item.returnReasonCode = start.selectedReturnReason.value->code;
            item.returnReference = start.reasonReference.value;
            // The returned unit's number as given, else the sold one.
            const QString serial = line.input.serialnumber.isEmpty() ? line.item.serialnumber : line.input.serialnumber;
            if (!serial.isEmpty())
                item.serialnumber = serial;
            // The warehouse is present here, because a selection with such a line and no warehouse
            // was refused before the first write.
            if (!line.item.isPaymentOnly())
                item.warehouseUid = start.selectedWarehouse.value->warehouseUid;
            // Stock and the purchase order kinds all come back as a warehouse reservation. Other
            // kinds leave the field as OrderItemCreate sets it.
            switch (line.item.reservationType) {
            case SalesReservationTypeENUM::warehouse:
            case SalesReservationTypeENUM::purchaseorder:
            case SalesReservationTypeENUM::purchaseOrderConfirmed:
            case SalesReservationTypeENUM::requestPurchaseorder:
                item.reservationType = SalesReservationTypeENUM::warehouse;
                break;
            default:
                break;
            }
            auto adding = m_repositories.orders.createOrderItem(item, m_creditOrder->orderUid, storeUid, tenantUid);
            co_await std::move(adding);
            // Recorded after the backend has answered. A line whose call throws stays unrecorded
            // and is sent again on the next attempt.
            m_creditedLineUids.insert(line.item.orderItemUid);
        }
        // Copied before the reset. Clearing both members makes a later submission start a new
        // order and not add to this finished one.
        const Order credit = *m_creditOrder;
        m_creditOrder.reset();
        m_creditedLineUids.clear();
        next = state();
        next.createCreditOrderState = AsyncState<Order>::complete(credit);
    } catch (...) {
        const QString text = exceptionMessage(std::current_exception());
        namedLog(lcOrders(), QStringLiteral("OrderCreditCubit"), QStringLiteral("onSubmitted failed"),
                 std::current_exception());
        // m_creditOrder and m_creditedLineUids are left untouched here, since the next attempt
        // continues from them.
        next = state();
        next.createCreditOrderState = AsyncState<Order>::failed(text);
    }
    publishState(next);
}

} // namespace tallyra
