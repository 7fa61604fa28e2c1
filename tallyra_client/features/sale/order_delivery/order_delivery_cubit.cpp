/*
 * Keeps the state of one delivery of an order, existing or still to be created, while the seller
 * edits it, and saves it one step at a time. initialState() works out the starting state, and
 * create() loads timeslots when the delivery already exists. The change handlers alter a copy of
 * the state and emit it; new providers, methods or dates also start timeslot loads, where a
 * counter drops late answers. onSaveStep() runs a single step and leaves the sequence to its
 * caller. The steps that move lines go through updateOrderItem(), which takes the service lines
 * along.
 */
#include "features/sale/order_delivery/order_delivery_cubit.h"

#include "core/diagnostics/exception_message.h"
#include "core/extensions/string_extensions.h"
#include "core/state/spawn.h"
#include "data/device/device_manager.h"
#include "data/models/order/order_requests.h"
#include "data/models/order_delivery/order_delivery_requests.h"
#include "features/delivery_changes/timeslots_cubits.h"
#include "features/delivery_changes/update_deliveries_cubit.h"

namespace tallyra {

namespace {

// An empty result stands for "no default", which also covers a device without device info. Both
// callers test for it before using the uid.
QString tileStoreDefault(bool delivery)
{
    const DeviceManager& device = DeviceManager::instance();
    if (!device.hasDeviceInfo())
        return {};
    return delivery ? device.deviceInfo().storeInfo.defaultDeliveryWarehouseUid
                    : device.deviceInfo().storeInfo.defaultWarehouseUid;
}

// Tries the store's delivery default, then its ordinary default, then the first warehouse listed.
// With defaults W2 and W1 and a list of W3, W1, the uid W2 is not found and W1 wins; with a list
// of W3 alone, W3 is the result. An empty list gives none.
std::optional<WarehouseInfo> defaultTileWarehouse(const QList<WarehouseStockDetails>& warehouses)
{
    for (const QString& uid : {tileStoreDefault(true), tileStoreDefault(false)})
        if (!uid.isEmpty())
            for (const WarehouseStockDetails& w : warehouses)
                if (w.warehouseUid == uid)
                    return WarehouseInfo::fromWarehouseStockDetails(w);
    if (warehouses.isEmpty())
        return std::nullopt;
    return WarehouseInfo::fromWarehouseStockDetails(warehouses.first());
}

// As a set, so that a mere reordering of the lines does not count as a change in
// onChoiceChanged().
QSet<QString> tileLineUids(const QList<OrderItem>& lines)
{
    QSet<QString> out;
    for (const OrderItem& l : lines)
        out.insert(l.orderItemUid);
    return out;
}

// Lines of the three excluded types do not count when initialState() works out which warehouse a
// delivery ships from.
bool isStockReservation(SalesReservationTypeENUM type)
{
    return type != SalesReservationTypeENUM::purchaseorder && type != SalesReservationTypeENUM::requestPurchaseorder
        && type != SalesReservationTypeENUM::paymentOnly;
}

} // namespace

// Two passes: no listed line goes back onto the delivery before all of them have left it. For
// delivery D with a to W1 and b to W2 the result is a off, b off, a on D in W1, b on D in W2. The
// caller must keep this order.
QList<OrderItemWarehouseMove> warehouseMoveUpdates(const QString& deliveryUid,
                                                   const QList<std::pair<QString, std::optional<QString>>>& lines)
{
    QList<OrderItemWarehouseMove> out;
    for (const auto& [uid, warehouse] : lines)
        out.append({uid, QString(), std::nullopt});
    for (const auto& [uid, warehouse] : lines)
        out.append({uid, deliveryUid, warehouse});
    return out;
}

// Gaining or losing a value counts as a change too: none differs from a date, and also from an
// optional that holds an empty string.
bool timeslotsNeedReload(const std::optional<api::DateTime>& newDate, const std::optional<api::DateTime>& oldDate,
                         const std::optional<QString>& newMethodUid, const std::optional<QString>& oldMethodUid)
{
    if (newMethodUid != oldMethodUid)
        return true;
    return newDate != oldDate;
}

OrderDeliveryCubit::OrderDeliveryCubit(Repositories repositories, OrderDeliveryState initial)
    : Cubit(std::move(initial)), m_repositories(std::move(repositories))
{}

// Static because it runs before the cubit exists and feeds the constructor. Without a delivery the
// choices come from store and customer defaults; with one they are read back from its shipping
// data and the order's lines.
OrderDeliveryState OrderDeliveryCubit::initialState(const std::optional<OrderDeliveryWithDetails>& delivery,
                                                    bool isSelected, bool isNewPickup, const OrderDeliveryMove& move,
                                                    const OrderDeliverySharedData& sharedData)
{
    OrderDeliveryState s;
    s.sharedData = sharedData;
    s.delivery = delivery;
    s.move = move;
    s.isSelected = isSelected;
    s.centralWarehouseUid =
        DeviceManager::instance().hasDeviceInfo() ? DeviceManager::instance().centralWarehouseUid() : std::nullopt;
    // isNewPickup matters only without a delivery, as an existing one tells its kind itself.
    s.isStorePickup = delivery ? delivery->delivery.storePickup.has_value() : isNewPickup;
    const OrderDeliveryShipping* shipping = delivery ? &delivery->delivery.shipping : nullptr;
    for (const DeliveryProviderWithMethod& p : sharedData.deliveryProvidersWithMethods) {
        // The delivery's own provider and method stay in the list even when no warehouse reaches
        // them, so the current choice can still be found below.
        const bool own = shipping && p.deliveryProvider.deliveryProviderUid == shipping->deliveryProviderUid
            && p.deliveryProviderMethod.deliveryProviderMethodUid == shipping->deliveryProviderMethodUid;
        // A method without warehouses is open to all. Otherwise one shared warehouse is enough: a
        // method limited to W3 drops out when the shared data has just W1 and W2, unless the
        // delivery already uses it.
        bool reachable = p.deliveryProviderMethod.warehouses.isEmpty();
        for (const DeliveryProviderMethodWarehouse& mw : p.deliveryProviderMethod.warehouses)
            for (const WarehouseStockDetails& w : sharedData.warehouses)
                reachable = reachable || mw.warehouseUid == w.warehouseUid;
        if (own || reachable)
            s.availableDeliveryProvidersWithMethods.append(p);
    }
    if (!delivery) {
        s.sameWarehouseChosen = !s.isStorePickup && !tileStoreDefault(true).isEmpty();
        s.warehouseInfo = defaultTileWarehouse(sharedData.warehouses);
        if (!s.isStorePickup) {
            const Order& order = sharedData.order;
            // One known address is filled in and several are left to the seller to choose from.
            // With none, the order's customer address steps in, provided it is not empty.
            if (sharedData.customerDeliveryAddresses.size() == 1)
                s.formData = OrderDeliveryFormData::fromCustomerAddress(sharedData.customerDeliveryAddresses.first());
            else if (sharedData.customerDeliveryAddresses.isEmpty() && !order.customerAddress.isEmpty())
                s.formData = OrderDeliveryFormData::fromOrderAddress(order.customerAddress);
            // With a single provider and method there is nothing to choose, so it is preset.
            if (s.availableDeliveryProvidersWithMethods.size() == 1) {
                const DeliveryProviderWithMethod& only = s.availableDeliveryProvidersWithMethods.first();
                s.formData.deliveryProviderUid = only.deliveryProvider.deliveryProviderUid;
                s.formData.deliveryProviderMethodUid = only.deliveryProviderMethod.deliveryProviderMethodUid;
            }
        }
    } else {
        // Collects the distinct warehouses of the delivery's lines, leaving out the freight line
        // and lines that reserve no stock. A line without a warehouse adds an empty uid, so one
        // line in W1 and one without give two entries and do not count as the same warehouse.
        QList<QString> warehouseUids;
        for (const OrderItem& l : sharedData.order.items)
            if (l.deliveryUid == delivery->delivery.deliveryUid && l.orderItemUid != shipping->freightOrderItemUid
                && isStockReservation(l.reservationType)) {
                const QString uid = l.warehouseUid.value_or(QString());
                if (!warehouseUids.contains(uid))
                    warehouseUids.append(uid);
            }
        s.sameWarehouseChosen = !s.isStorePickup && warehouseUids.size() == 1;
        // The first line's warehouse stands for the delivery, even if the lines differ. If that
        // uid is not among the shared warehouses, the store default is used; if no line counts,
        // the warehouse stays unset.
        if (!warehouseUids.isEmpty()) {
            for (const WarehouseStockDetails& w : sharedData.warehouses)
                if (w.warehouseUid == warehouseUids.first())
                    s.warehouseInfo = WarehouseInfo::fromWarehouseStockDetails(w);
            if (!s.warehouseInfo)
                s.warehouseInfo = defaultTileWarehouse(sharedData.warehouses);
        }
        std::optional<DeliveryProviderWithMethod> own;
        for (const DeliveryProviderWithMethod& p : s.availableDeliveryProvidersWithMethods)
            if (p.deliveryProvider.deliveryProviderUid == shipping->deliveryProviderUid
                && p.deliveryProviderMethod.deliveryProviderMethodUid == shipping->deliveryProviderMethodUid) {
                own = p;
                break;
            }
        s.formData = OrderDeliveryFormData::fromOrderDelivery(delivery->delivery, own, sharedData.order);
        // Taken before the options are cleared below, so onChoiceChanged() can bring back the
        // delivery's form as it was loaded. A new delivery gets no such copy here.
        s.initialFormData = s.formData;
    }
    // Delivery options belong to a certain set of lines, so with lines waiting to move the earlier
    // ones no longer apply.
    if (s.useDeliveryOptionsLookup() && !move.isEmpty())
        s.formData = s.formData.clearDeliveryOptions();
    // An existing delivery keeps its warehouse even if it is not among the valid ones; only a new
    // one is corrected at the start.
    if (!delivery)
        s = ensureValidWarehouse(s);
    // Called last so that it works on the warehouse settled above.
    return s.withInitialWarehouse();
}

std::shared_ptr<OrderDeliveryCubit>
OrderDeliveryCubit::create(Repositories repositories, std::optional<OrderDeliveryWithDetails> delivery, bool isSelected,
                           bool isNewPickup, OrderDeliveryMove move, OrderDeliverySharedData sharedData)
{
    auto cubit = std::shared_ptr<OrderDeliveryCubit>(new OrderDeliveryCubit(
        std::move(repositories), initialState(delivery, isSelected, isNewPickup, move, sharedData)));
    // A new delivery loads nothing yet, even with a preset provider; its timeslots come with the
    // first change of provider, method or date. Available timeslots are for one day and so need a
    // date.
    if (delivery) {
        spawn(cubit->listTimeslotsForDeliveryProviderMethod(), QStringLiteral("OrderDeliveryCubit"));
        if (delivery->delivery.shipping.agreedDeliveryDate)
            spawn(cubit->listAvailableTimeslotsForDeliveryProviderMethod(), QStringLiteral("OrderDeliveryCubit"));
    }
    return cubit;
}

// Returns the state untouched if the chosen warehouse may stay. Otherwise it takes the one
// clearDisallowedWarehouse() returns, or none if that is not in the valid list. The valid list is
// computed from the state passed in, so a caller must apply a new provider method to its copy
// first.
OrderDeliveryState OrderDeliveryCubit::ensureValidWarehouse(OrderDeliveryState state)
{
    QList<QString> uids;
    const QList<WarehouseStockDetails> valid = state.validWarehouses();
    for (const WarehouseStockDetails& w : valid)
        uids.append(w.warehouseUid);
    std::optional<QString> current;
    if (state.warehouseInfo)
        current = state.warehouseInfo->uid;
    const std::optional<QString> kept = clearDisallowedWarehouse(uids, current);
    if (kept == current)
        return state;
    state.warehouseInfo.reset();
    for (const WarehouseStockDetails& w : valid)
        if (kept && w.warehouseUid == *kept)
            state.warehouseInfo = WarehouseInfo::fromWarehouseStockDetails(w);
    return state;
}

void OrderDeliveryCubit::loadTimeslots()
{
    spawn(listTimeslotsForDeliveryProviderMethod(), QStringLiteral("OrderDeliveryCubit"));
    spawn(listAvailableTimeslotsForDeliveryProviderMethod(), QStringLiteral("OrderDeliveryCubit"));
}

QCoro::Task<void> OrderDeliveryCubit::listTimeslotsForDeliveryProviderMethod()
{
    const OrderDeliveryFormData& f = state().formData;
    // Without both a provider and a method there is nothing to ask for, and the state, including
    // any earlier list, stays as it is.
    if (f.deliveryProviderUid.value_or(QString()).isEmpty()
        || f.deliveryProviderMethodUid.value_or(QString()).isEmpty())
        co_return;
    auto self = selfPtr(this);
    // Numbers the load so that only the latest may write its result. If load 1 is waiting and a
    // provider change starts load 2, load 1 finds 1 != 2 on return and drops its answer.
    const quint64 request = ++m_providerRequest;
    // Copied because f refers into the current state, which the emit below replaces.
    const QString providerUid = *f.deliveryProviderUid;
    const QString methodUid = *f.deliveryProviderMethodUid;
    OrderDeliveryState s = state();
    s.providerTimeslots = AsyncData<TimeslotList>::inProgress();
    emit(s);
    const QString tenantUid = deliveriesTenantUid();
    // Captures by reference: the locals live in this coroutine's frame, which lasts beyond the
    // await below.
    auto loading = AsyncData<TimeslotList>::guard([&]() -> QCoro::Task<TimeslotList> {
        auto call = m_repositories.timeslots.listDeliveryProviderMethodTimeslots(methodUid, providerUid, tenantUid);
        co_return (co_await std::move(call)).items;
    });
    auto loaded = co_await std::move(loading);
    if (request != m_providerRequest)
        co_return;
    // Read again after the wait, so edits made during the load are kept.
    OrderDeliveryState done = state();
    done.providerTimeslots = std::move(loaded);
    emit(done);
}

QCoro::Task<void> OrderDeliveryCubit::listAvailableTimeslotsForDeliveryProviderMethod()
{
    const OrderDeliveryFormData& f = state().formData;
    if (f.deliveryProviderUid.value_or(QString()).isEmpty() || f.deliveryProviderMethodUid.value_or(QString()).isEmpty()
        || !f.deliveryDate)
        co_return;
    auto self = selfPtr(this);
    // A counter of its own, because loadTimeslots() starts both loads together and with a shared
    // one the second would cancel the first.
    const quint64 request = ++m_availableRequest;
    const QString providerUid = *f.deliveryProviderUid;
    const QString methodUid = *f.deliveryProviderMethodUid;
    const QDate day = timeslotDayOf(*f.deliveryDate);
    OrderDeliveryState s = state();
    s.availableTimeslots = AsyncData<TimeslotList>::inProgress();
    emit(s);
    const QString tenantUid = deliveriesTenantUid();
    auto loading = AsyncData<TimeslotList>::guard([&]() -> QCoro::Task<TimeslotList> {
        // Asks for a single day, from its start to its end, and keeps the timeslots of the first
        // day in the answer.
        auto call = m_repositories.timeslots.listAvailableDeliveryProviderMethodTimeslots(
            timeslotDayStart(day), timeslotDayEnd(day), methodUid, providerUid, tenantUid);
        co_return firstDayTimeslots(co_await std::move(call));
    });
    auto loaded = co_await std::move(loading);
    if (request != m_availableRequest)
        co_return;
    OrderDeliveryState done = state();
    done.availableTimeslots = std::move(loaded);
    emit(done);
}

// The address is replaced in every case, even by an empty one, whereas a missing customer or
// contact leaves the earlier choice standing. The customer kept here is what the setCustomer step
// later writes to the order.
void OrderDeliveryCubit::onDeliveryAddressChanged(const OrderDeliveryAddress& address, std::optional<Customer> customer,
                                                  std::optional<CustomerContact> customerContact)
{
    OrderDeliveryState s = state();
    s.formData.address = address;
    if (customer)
        s.customer = customer;
    if (customerContact)
        s.customerContact = customerContact;
    emit(s);
}

void OrderDeliveryCubit::onDeliveryDateChanged(std::optional<api::DateTime> date)
{
    OrderDeliveryState s = state();
    s.formData.deliveryDate = date;
    // A timeslot was chosen for the old date, so it is dropped. Only the available timeslots are
    // loaded again, since the provider's own list is requested without a date.
    s.formData.deliveryProviderMethodTimeslotUid = QString();
    emit(s);
    spawn(listAvailableTimeslotsForDeliveryProviderMethod(), QStringLiteral("OrderDeliveryCubit"));
}

void OrderDeliveryCubit::onDeliveryProviderMethodTimeslotChanged(
    const DeliveryProviderMethodTimeslotResponseSchema& timeslot)
{
    OrderDeliveryState s = state();
    s.formData.deliveryProviderMethodTimeslotUid = timeslot.deliveryProviderMethodTimeslotUid;
    s.formData.deliveryFromTime = StringX::tryToTimeOfDay(timeslot.startTime);
    s.formData.deliveryToTime = StringX::tryToTimeOfDay(timeslot.endTime);
    emit(s);
}

// Drops just the timeslot's uid; the from and to times in the form remain.
void OrderDeliveryCubit::onDeliveryProviderMethodTimeslotCleared()
{
    OrderDeliveryState s = state();
    s.formData.deliveryProviderMethodTimeslotUid = QString();
    emit(s);
}

void OrderDeliveryCubit::onLookupCleared()
{
    // Nothing is emitted when lookup is not in use or no method is chosen.
    if (!state().useDeliveryOptionsLookup() || !state().formData.deliveryProviderMethodUid)
        return;
    OrderDeliveryState s = state();
    s.formData = s.formData.clearDeliveryOptions();
    emit(s);
}

// Takes over a new selection or line move and decides which parts of the form survive it. The
// sequence matters: deselecting restores first, then the options are restored or cleared, and last
// the resulting date and method decide whether timeslots are loaded again.
void OrderDeliveryCubit::onChoiceChanged(bool isSelected, const OrderDeliveryMove& move)
{
    const OrderDeliveryState old = state();
    if (move == old.move && isSelected == old.isSelected)
        return;
    OrderDeliveryState s = old;
    s.move = move;
    s.isSelected = isSelected;
    const bool deselected = old.isSelected && !isSelected;
    if (deselected) {
        // A new delivery may have no initial form; its edits then stay, while the customer,
        // contact and warehouse choices still go back.
        if (s.initialFormData)
            s.formData = *s.initialFormData;
        s.customer.reset();
        s.customerContact.reset();
        s.warehouseInfo = s.initialWarehouseInfo;
        s.sameWarehouseChosen = s.initialSameWarehouseChosen;
    }
    // When the last pending line is withdrawn, the delivery is as loaded again, so its saved
    // options, cleared because of the move, return.
    if (!old.move.isEmpty() && move.isEmpty() && s.initialFormData) {
        s.formData = *s.initialFormData;
    } else if (s.useDeliveryOptionsLookup()) {
        // Compares line uids only, so a line whose other fields changed does not cost the seller
        // the chosen options.
        const bool linesChanged = tileLineUids(move.itemsToPutOn) != tileLineUids(old.move.itemsToPutOn)
            || tileLineUids(move.itemsToTakeOff) != tileLineUids(old.move.itemsToTakeOff);
        // The warehouse matters only if lines will be on the delivery afterwards. A move from W1
        // to W2 with nothing put on or staying does not clear the options by itself.
        const bool warehouseChanged = (!move.itemsToPutOn.isEmpty() || !move.itemsStaying.isEmpty())
            && move.warehouseUid != old.move.warehouseUid;
        if (deselected || linesChanged || warehouseChanged)
            s.formData = s.formData.clearDeliveryOptions();
    }
    if (timeslotsNeedReload(s.formData.deliveryDate, old.formData.deliveryDate, s.formData.deliveryProviderMethodUid,
                            old.formData.deliveryProviderMethodUid)) {
        // Reset before loading, because the loads return early when provider, method or date is
        // missing, and the lists of the former choice would then remain.
        s.availableTimeslots = AsyncData<TimeslotList>::idle();
        s.providerTimeslots = AsyncData<TimeslotList>::idle();
        emit(s);
        loadTimeslots();
        return;
    }
    emit(s);
}

void OrderDeliveryCubit::onExternalDeliveryReferenceChanged(const QString& text)
{
    OrderDeliveryState s = state();
    s.formData.externalDeliveryReference = text;
    emit(s);
}

void OrderDeliveryCubit::onDeliveryProviderChanged(const DeliveryProviderWithMethod& pair)
{
    OrderDeliveryState s = state();
    s.formData.deliveryProviderUid = pair.deliveryProvider.deliveryProviderUid;
    s.formData.deliveryProviderMethodUid = pair.deliveryProviderMethod.deliveryProviderMethodUid;
    s.formData.deliveryProviderMethodTimeslotUid = QString();
    s.providerTimeslots = AsyncData<TimeslotList>::idle();
    // Emitted before loading because the loads read provider and method from state(). The
    // warehouse is checked in the same step, as the new method may not allow the current one.
    emit(ensureValidWarehouse(s));
    loadTimeslots();
}

void OrderDeliveryCubit::onWarehouseChanged(const WarehouseInfo& warehouse)
{
    OrderDeliveryState s = state();
    s.warehouseInfo = warehouse;
    emit(s);
    // Options found for the former warehouse no longer fit. This comes after the emit because
    // onLookupCleared() starts from state() and would otherwise lose the new warehouse.
    onLookupCleared();
}

void OrderDeliveryCubit::onSetSameWarehouseForSelectedItemsToggled()
{
    OrderDeliveryState s = state();
    // Flips the value in effect, not the stored flag, so where the two differ the toggle still
    // reverses what currently applies.
    s.sameWarehouseChosen = !s.useSameWarehouseForSelectedItems();
    emit(s);
    onLookupCleared();
}

// Overwrites each field the lookup provides, also with none, so nothing of an earlier result
// lingers: a result without a pickup point removes the old one. Address, provider, method and
// timeslot uid are left alone.
void OrderDeliveryCubit::onOrderDeliveryOptionsLookupResultChanged(const OrderDeliveryOptionsLookupResult& result)
{
    OrderDeliveryState s = state();
    s.orderDeliveryOptionsLookupResult = result;
    OrderDeliveryFormData& f = s.formData;
    f.deliveryDate = result.deliveryDate;
    f.deliveryFromTime = result.fromTime ? StringX::tryToTimeOfDay(*result.fromTime) : std::nullopt;
    f.deliveryToTime = result.toTime ? StringX::tryToTimeOfDay(*result.toTime) : std::nullopt;
    f.price = result.price;
    f.freightProductUid = result.freightProductUid;
    f.freightProductName = result.freightProductName;
    f.deliveryProviderProcessIndicator = result.deliveryProviderProcessIndicator;
    if (result.pickupPoint)
        f.pickupPoint = OrderDeliveryPickupPoint::fromDeliveryOptionPickupPoint(*result.pickupPoint);
    else
        f.pickupPoint.reset();
    f.selectedServiceProducts = result.selectedServiceProducts;
    emit(s);
}

void OrderDeliveryCubit::onMarkedForDeletionToggled()
{
    OrderDeliveryState s = state();
    s.markedForDeletion = !s.markedForDeletion;
    emit(s);
}

void OrderDeliveryCubit::onAgreedPickupDateChanged(std::optional<api::DateTime> date)
{
    OrderDeliveryState s = state();
    s.formData.agreedPickupDate = date;
    emit(s);
}

// Replaces the shared data alone. Form, warehouse choice and the provider list built in
// initialState() stay, so a refreshed order does not discard edits.
void OrderDeliveryCubit::onSharedDataChanged(const OrderDeliverySharedData& sharedData)
{
    OrderDeliveryState s = state();
    s.sharedData = sharedData;
    emit(s);
}

// Runs one step of the save. Nothing is caught here, so an exception from a call reaches the
// caller, and steps that already ran are not rolled back.
QCoro::Task<void> OrderDeliveryCubit::onSaveStep(OrderDeliverySaveStep step)
{
    auto self = selfPtr(this);
    switch (step) {
    case OrderDeliverySaveStep::createDelivery: {
        auto creating = internalCreateDelivery();
        const OrderDelivery created = co_await std::move(creating);
        // The delivery goes into savedDelivery so that later steps can work with it. The state is
        // read after the wait to keep changes made meanwhile.
        OrderDeliveryState s = state();
        s.savedDelivery = created;
        emit(s);
        break;
    }
    case OrderDeliverySaveStep::takeItemsOff: {
        auto taking = internalTakeItemsOff(state().move.itemsToTakeOff);
        co_await std::move(taking);
        break;
    }
    case OrderDeliverySaveStep::moveWarehouses: {
        auto moving = internalMoveWarehouses();
        co_await std::move(moving);
        break;
    }
    case OrderDeliverySaveStep::putItemsOn: {
        auto putting = internalPutItemsOn();
        co_await std::move(putting);
        break;
    }
    case OrderDeliverySaveStep::saveDelivery: {
        auto saving = internalSaveDelivery();
        const OrderDelivery saved = co_await std::move(saving);
        OrderDeliveryState s = state();
        s.savedDelivery = saved;
        emit(s);
        break;
    }
    case OrderDeliverySaveStep::deleteDelivery: {
        // The lines come off first, so that none still refers to the delivery when it is deleted.
        auto taking = internalTakeItemsOff(state().itemsOnDelivery());
        co_await std::move(taking);
        const Order& order = state().sharedData.order;
        auto deleting = m_repositories.orders.deleteOrderDelivery(state().effectiveDeliveryUid(), order.orderUid,
                                                                  order.storeUid, deliveriesTenantUid());
        co_await std::move(deleting);
        break;
    }
    case OrderDeliverySaveStep::setCustomer: {
        auto setting = internalUpdateOrderWithCustomer();
        co_await std::move(setting);
        break;
    }
    }
}

// Creates a delivery with little in it, so that there is one to put lines on. A shipment gets its
// reference and address, a pickup its agreed date; provider, timeslot, freight and price follow in
// createOrUpdateDelivery().
QCoro::Task<OrderDelivery> OrderDeliveryCubit::internalCreateDelivery()
{
    const OrderDeliveryState s = state();
    OrderDeliveryCreate create;
    if (s.isStorePickup) {
        create.storePickup = OrderDeliveryStorePickupRequest{s.formData.agreedPickupDate};
    } else {
        create.externalDeliveryReference = s.formData.externalDeliveryReference;
        OrderDeliveryShippingRequest shipping = OrderDeliveryShippingRequest::empty(std::nullopt);
        shipping.deliveryAddress = s.formData.address.value_or(OrderDeliveryAddress{});
        create.shipping = shipping;
    }
    auto call = m_repositories.orders.createOrderDelivery(create, s.sharedData.order.orderUid,
                                                          s.sharedData.order.storeUid, deliveriesTenantUid());
    co_return co_await std::move(call);
}

// Updates one line and then the service lines linked to it. A none argument leaves that field
// unset in the request, while an empty deliveryUid is how internalTakeItemsOff() detaches a line.
QCoro::Task<void> OrderDeliveryCubit::updateOrderItem(std::optional<QString> deliveryUid, OrderItem line,
                                                      std::optional<SalesReservationTypeENUM> reservationType,
                                                      std::optional<QString> warehouseUid)
{
    // A copy, because the loops below still use the order after waits during which the state can
    // change.
    const Order order = state().sharedData.order;
    const QString tenantUid = deliveriesTenantUid();
    OrderItemUpdate update;
    update.deliveryUid = deliveryUid;
    update.warehouseUid = warehouseUid;
    update.reservationType = reservationType;
    auto call =
        m_repositories.orders.updateOrderItem(update, line.orderItemUid, order.orderUid, order.storeUid, tenantUid);
    co_await std::move(call);
    // Service lines follow their main line.
    for (const OrderLinkType& link : line.orderLinks) {
        if (link.type != OrderLinkTypeResponseENUM::hasService
            && link.type != OrderLinkTypeResponseENUM::hasFreightService)
            continue;
        for (const OrderItem& service : order.items) {
            if (service.orderItemUid != link.orderItemUid)
                continue;
            // Services get the same delivery and warehouse as the main line. One with reservation
            // type none becomes a warehouse reservation whatever type was passed in; the others
            // take the passed one.
            OrderItemUpdate follow = update;
            follow.reservationType = service.reservationType == SalesReservationTypeENUM::none
                ? std::optional(SalesReservationTypeENUM::warehouse)
                : reservationType;
            auto following = m_repositories.orders.updateOrderItem(follow, service.orderItemUid, order.orderUid,
                                                                   order.storeUid, tenantUid);
            co_await std::move(following);
        }
    }
}

QCoro::Task<void> OrderDeliveryCubit::internalTakeItemsOff(QList<OrderItem> lines)
{
    // Read once before the first wait, so all lines go to the same warehouse even if the move
    // changes meanwhile.
    const std::optional<QString> takeOffWarehouse = state().move.takeOffWarehouseUid;
    for (const OrderItem& line : lines) {
        auto off = updateOrderItem(QString(), line, std::nullopt, std::nullopt);
        co_await std::move(off);
        // A second request, sent after the line has left the delivery and only if the warehouse
        // differs. With W2 as target, a line in W1 gets both requests and a line already in W2
        // just the first.
        if (takeOffWarehouse && *takeOffWarehouse != line.warehouseUid.value_or(QString())) {
            auto moving = updateOrderItem(std::nullopt, line, std::nullopt, takeOffWarehouse);
            co_await std::move(moving);
        }
    }
}

QCoro::Task<void> OrderDeliveryCubit::internalMoveWarehouses()
{
    const OrderDeliveryState s = state();
    const QList<OrderItem> lines = s.itemsWithChangedWarehouse();
    QList<std::pair<QString, std::optional<QString>>> moves;
    for (const OrderItem& l : lines)
        moves.append({l.orderItemUid, s.warehouseOfItem(l)});
    // The outer loop follows the prepared updates and the inner one merely finds the line.
    // Swapping them would put the first line back before the others are off.
    for (const OrderItemWarehouseMove& change : warehouseMoveUpdates(s.effectiveDeliveryUid(), moves)) {
        for (const OrderItem& l : lines) {
            if (l.orderItemUid != change.orderItemUid)
                continue;
            auto updating = updateOrderItem(change.deliveryUid, l, std::nullopt, change.warehouseUid);
            co_await std::move(updating);
        }
    }
}

QCoro::Task<void> OrderDeliveryCubit::internalPutItemsOn()
{
    const OrderDeliveryState s = state();
    for (const OrderItem& line : s.move.itemsToPutOn) {
        // Stays none unless the line comes from a warehouse and has no reservation yet, so an
        // existing reservation such as a purchase order is not overwritten.
        std::optional<SalesReservationTypeENUM> reservation;
        if (s.isItemFromWarehouse(line) && line.reservationType == SalesReservationTypeENUM::none)
            reservation = SalesReservationTypeENUM::warehouse;
        auto putting = updateOrderItem(s.effectiveDeliveryUid(), line, reservation, s.warehouseOfItem(line));
        co_await std::move(putting);
    }
}

QCoro::Task<OrderDelivery> OrderDeliveryCubit::createOrUpdateDelivery()
{
    const OrderDeliveryState s = state();
    const QString tenantUid = deliveriesTenantUid();
    const Order& order = s.sharedData.order;
    const QString uid = s.effectiveDeliveryUid();
    // A pickup is only ever updated here, so it must have been created by an earlier step and have
    // a uid.
    if (s.isStorePickup) {
        OrderDeliveryUpdate update;
        update.storePickup = OrderDeliveryStorePickupRequest{s.formData.agreedPickupDate};
        auto call = m_repositories.orders.updateOrderDelivery(update, uid, order.orderUid, order.storeUid, tenantUid);
        co_return co_await std::move(call);
    }
    const OrderDeliveryFormData& f = s.formData;
    OrderDeliveryShippingRequest shipping = OrderDeliveryShippingRequest::empty(f.deliveryDate);
    // Without a method, the request is just what empty() builds from the date. With one, missing
    // uids are sent as empty strings.
    if (f.deliveryProviderMethodUid) {
        shipping.deliveryAddress = f.address.value_or(OrderDeliveryAddress{});
        shipping.pickupPoint = OrderDeliveryPickupPointRequest::fromOrderDeliveryPickupPoint(f.pickupPoint);
        shipping.deliveryProviderUid = f.deliveryProviderUid.value_or(QString());
        shipping.deliveryProviderMethodUid = *f.deliveryProviderMethodUid;
        shipping.deliveryProviderMethodTimeslotUid = f.deliveryProviderMethodTimeslotUid.value_or(QString());
        shipping.timeslot = OrderDeliveryTimeslotRequest::fromTimeOfDay(f.deliveryFromTime, f.deliveryToTime);
        shipping.deliveryProviderProcessIndicator = f.deliveryProviderProcessIndicator.value_or(QString());
        shipping.freightProductUid = f.freightProductUid.value_or(QString());
        shipping.freightPrice = f.price;
        shipping.agreedDeliveryDate = f.deliveryDate;
    }
    // An empty uid means the delivery does not exist yet, so the same shipping data goes into a
    // create request instead.
    if (!uid.isEmpty()) {
        OrderDeliveryUpdate update;
        update.externalDeliveryReference = f.externalDeliveryReference;
        update.shipping = shipping;
        auto call = m_repositories.orders.updateOrderDelivery(update, uid, order.orderUid, order.storeUid, tenantUid);
        co_return co_await std::move(call);
    }
    OrderDeliveryCreate create;
    create.externalDeliveryReference = f.externalDeliveryReference;
    create.shipping = shipping;
    auto call = m_repositories.orders.createOrderDelivery(create, order.orderUid, order.storeUid, tenantUid);
    co_return co_await std::move(call);
}

QCoro::Task<OrderDelivery> OrderDeliveryCubit::internalSaveDelivery()
{
    const OrderDeliveryState s = state();
    std::optional<OrderDelivery> result;
    // The delivery is written only if it is new or changed. Otherwise the one stored by an earlier
    // step, or else the one loaded, serves as the result, and the service lines below are still
    // brought into line.
    if (s.isNew() || s.hasChanged()) {
        auto saving = createOrUpdateDelivery();
        result = co_await std::move(saving);
    } else if (s.savedDelivery) {
        result = s.savedDelivery;
    } else {
        result = s.delivery->delivery;
    }
    const Order& order = s.sharedData.order;
    for (const OrderItem& service : s.serviceItemsToDelete()) {
        auto deleting = m_repositories.orders.deleteOrderItem(service.orderItemUid, order.orderUid, order.storeUid,
                                                              deliveriesTenantUid());
        co_await std::move(deleting);
    }
    auto creating =
        createMissingServiceItems(result->deliveryUid.isEmpty() ? s.effectiveDeliveryUid() : result->deliveryUid);
    co_await std::move(creating);
    co_return *result;
}

QCoro::Task<void> OrderDeliveryCubit::createMissingServiceItems(QString deliveryUid)
{
    const OrderDeliveryState s = state();
    const Order& order = s.sharedData.order;
    for (const ServiceProduct& service : s.serviceProductsToCreate()) {
        std::optional<OrderItem> main;
        for (const OrderItem& l : order.items)
            if (l.orderItemUid == service.orderItemUid)
                main = l;
        // A service whose main line is no longer on the order has nothing to link to and is
        // skipped.
        if (!main)
            continue;
        OrderItemCreate create;
        create.productUid = service.productUid;
        create.quantityOrdered = service.quantity;
        create.orderItemLink =
            OrderItemLink{service.serviceType == ServiceTypeENUM::value ? OrderLinkTypeRequestENUM::service
                                                                        : OrderLinkTypeRequestENUM::freightService,
                          main->orderItemUid};
        // The service ships from where its main line will be. Only if no warehouse is planned for
        // that line does its present one apply.
        create.warehouseUid = s.warehouseOfItem(*main);
        if (!create.warehouseUid)
            create.warehouseUid = main->warehouseUid;
        create.reservationType = SalesReservationTypeENUM::warehouse;
        create.deliveryUid = deliveryUid;
        auto call =
            m_repositories.orders.createOrderItem(create, order.orderUid, order.storeUid, deliveriesTenantUid());
        co_await std::move(call);
    }
}

QCoro::Task<void> OrderDeliveryCubit::internalUpdateOrderWithCustomer()
{
    const OrderDeliveryState s = state();
    // Without a newly chosen customer the step sends nothing, so the order keeps the one it has.
    if (!s.customer)
        co_return;
    OrderCreate update;
    update.customerUid = s.customer->customerUid;
    if (s.customerContact)
        update.customerContactUid = s.customerContact->customerContactUid;
    // The order's customer address is taken from the customer, not from the delivery address in
    // the form.
    update.customerAddress = OrderAddressCreate::fromCustomer(*s.customer);
    auto call = m_repositories.orders.updateOrder(update, s.sharedData.order.orderUid, s.sharedData.order.storeUid,
                                                  deliveriesTenantUid());
    co_await std::move(call);
}

} // namespace tallyra
