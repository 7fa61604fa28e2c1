/*
 * Loads one delivery with its order, its store and the tenant's delivery methods, then runs the
 * changes a user makes to it. Delivery state, address and tracking number share one path, which
 * sends the update and, when the answer is lost, reads the delivery back to learn whether it
 * landed. Each kind of change reports through its own field of the state, so one can fail while
 * the loaded data stays on show. The note, delete, packing list and refresh actions have their own
 * calls, and they all work on the uids given at creation.
 */
#include "features/deliveries/delivery_open_cubit.h"

#include "core/diagnostics/exception_message.h"
#include "core/state/spawn.h"
#include "core/time/clock.h"
#include "data/models/order/order_requests.h"
#include "data/models/order_delivery/order_delivery_requests.h"
#include "features/address_form/address_form_data.h"

namespace tallyra {

// Gives the opened delivery the same shape as an entry built from a selected list row, so it can
// go through the bulk change code.
DeliveryDataUpdate DeliveryOpenData::toDeliveryDataUpdate() const
{
    DeliveryDataUpdate u;
    u.deliveryUid = delivery.deliveryUid;
    u.storeUid = store.storeUid;
    u.orderUid = order.orderUid;
    u.deliveryProviderUid = delivery.shipping.deliveryProviderUid;
    u.deliveryProviderMethodUid = delivery.shipping.deliveryProviderMethodUid;
    u.deliveryProviderMethodTimeslotUid = delivery.shipping.deliveryProviderMethodTimeslotUid;
    const auto pair = deliveryPairForMethod(deliveryProvidersWithMethod, delivery.shipping.deliveryProviderMethodUid);
    // A method missing from the pairs counts as one without dynamic options.
    u.dynamicOptions = pair && pair->deliveryProviderMethod.dynamicOptions;
    u.expectedDeliveryDate = delivery.shipping.expectedDeliveryDate;
    u.agreedDeliveryDate = delivery.shipping.agreedDeliveryDate;
    u.storePickup = delivery.storePickup;
    return u;
}

// A complete order can be edited in any delivery state, even delivered. A parked one only until it
// is delivered: parked with notDelivered gives true, parked with delivered gives false. Other
// order states give false.
bool DeliveryOpenState::canEditDeliveryStatus() const
{
    if (order().orderState == OrderOrderStateENUM::complete)
        return true;
    return order().orderState == OrderOrderStateENUM::parked
        && delivery().deliveryState != DeliveryStateENUM::delivered;
}

QList<OrderDeviation> DeliveryOpenState::deliveryDeviations() const
{
    return delivery().deviationsOf(order().deviations);
}

// Reads through the loaded data without a check, so it may be called only once the data is there.
// The result is empty when the method isn't among the pairs.
std::optional<DeliveryProviderWithMethod> DeliveryOpenState::deliveryProviderWithMethod() const
{
    return deliveryPairForMethod(data.data->deliveryProvidersWithMethod, delivery().shipping.deliveryProviderMethodUid);
}

bool DeliveryOpenState::dynamicOptions() const
{
    const auto pair = deliveryProviderWithMethod();
    return pair && pair->deliveryProviderMethod.dynamicOptions;
}

QList<OrderItem> DeliveryOpenState::orderItems() const
{
    QList<OrderItem> out;
    // The delivery's item list can hold items that carry another delivery uid; those are left out.
    for (const OrderItem& l : delivery().orderItems)
        if (l.deliveryUid == delivery().deliveryUid)
            out.append(l);
    return out;
}

std::optional<OrderItem> DeliveryOpenState::freightOrderItem() const
{
    // Searches the whole item list, not just the items orderItems() returns, so a freight item
    // with another delivery uid is found as well.
    for (const OrderItem& l : delivery().orderItems)
        if (l.orderItemUid == delivery().shipping.freightOrderItemUid)
            return l;
    return std::nullopt;
}

DeliveryOpenCubit::DeliveryOpenCubit(Repositories repositories, QString deliveryUid, QString orderUid, QString storeUid)
    : Cubit(DeliveryOpenState{}), m_repositories(std::move(repositories)), m_deliveryUid(std::move(deliveryUid)),
      m_orderUid(std::move(orderUid)), m_storeUid(std::move(storeUid))
{}

std::shared_ptr<DeliveryOpenCubit> DeliveryOpenCubit::create(Repositories repositories, QString deliveryUid,
                                                             QString orderUid, QString storeUid)
{
    auto cubit = std::shared_ptr<DeliveryOpenCubit>(new DeliveryOpenCubit(
        std::move(repositories), std::move(deliveryUid), std::move(orderUid), std::move(storeUid)));
    // Loading starts here and not in the constructor because onInit takes a shared pointer to the
    // cubit, which needs an owner first. The task runs at once up to its first wait, so the caller
    // already gets a cubit in progress.
    spawn(cubit->onInit(), QStringLiteral("DeliveryOpenCubit"));
    return cubit;
}

QCoro::Task<void> DeliveryOpenCubit::onInit()
{
    auto self = selfPtr(this);
    DeliveryOpenState s;
    s.data = AsyncData<DeliveryOpenData>::inProgress();
    emit(s);
    const QString tenantUid = deliveriesTenantUid();
    // The four reads run one after another, and the data is returned only after the last. If one
    // throws, nothing half-filled reaches the state.
    auto loading = AsyncData<DeliveryOpenData>::guard([&]() -> QCoro::Task<DeliveryOpenData> {
        DeliveryOpenData d;
        auto readDelivery = m_repositories.deliveries.getDelivery(m_deliveryUid, m_orderUid, m_storeUid, tenantUid);
        d.delivery = co_await std::move(readDelivery);
        auto readOrder = m_repositories.orders.getOrder(m_orderUid, m_storeUid, tenantUid);
        d.order = co_await std::move(readOrder);
        auto readStore = m_repositories.stores.getStoreDetails(m_storeUid, tenantUid);
        d.store = co_await std::move(readStore);
        auto readPairs = m_repositories.deliveries.listDeliveryMethodsWithProvider(tenantUid);
        d.deliveryProvidersWithMethod = (co_await std::move(readPairs)).items;
        co_return d;
    });
    // Starts from a blank state, so the states of the single operations are at their defaults once
    // loading ends.
    DeliveryOpenState done;
    done.data = co_await std::move(loading);
    emit(done);
}

// The operation is a pointer to the state field that shows progress and outcome. The predicate
// tells whether a delivery read from the backend already has the change, which decides success
// when the answer is lost.
QCoro::Task<void> DeliveryOpenCubit::changeDelivery(Operation operation, OrderDeliveryUpdate update, Holds holds)
{
    auto self = selfPtr(this);
    // The state, address and tracking changes share this one look, so an unsettled change of one
    // kind also holds back the other two.
    if (m_changeLook.isLooking()) {
        // The change before may still land and take this one's place: nothing is sent meanwhile.
        DeliveryOpenState refused = state().next();
        refused.*operation = AsyncState<>::failed(lostAnswerText(WriteWay::guard));
        emit(refused);
        co_return;
    }
    DeliveryOpenState s = state().next();
    s.*operation = AsyncState<>::inProgress();
    emit(s);
    const QString tenantUid = deliveriesTenantUid();
    std::optional<OrderDelivery> changed;
    std::exception_ptr failure;
    // Taken before the call, so the later look gets the time of sending and not that of the
    // failure.
    const QDateTime sentAt = appClock().nowUtc();
    try {
        auto call = m_repositories.orders.updateOrderDelivery(update, m_deliveryUid, m_orderUid, m_storeUid, tenantUid);
        changed = co_await std::move(call);
    } catch (...) {
        // The exception is kept for later because a coroutine can't wait inside a catch block, and
        // the read-back below has to.
        failure = std::current_exception();
    }
    std::optional<OrderDelivery> held;
    if (failure) {
        // The answer was lost: the delivery as the backend holds it tells whether it landed.
        auto reading = readBackAfter<OrderDelivery>(failure, [this, tenantUid] {
            return m_repositories.deliveries.getDelivery(m_deliveryUid, m_orderUid, m_storeUid, tenantUid);
        });
        held = co_await std::move(reading);
        // With delivered sent and the answer lost, a read showing delivered turns the failure into
        // success. A read showing notDelivered keeps the failure, but that delivery is still held
        // for display.
        if (held && holds(*held)) {
            changed = held;
            failure = nullptr;
        }
    }
    // The state is read anew after the waits, so whatever was emitted meanwhile is kept.
    DeliveryOpenState done = state().next();
    // The answer of the update comes first, then the delivery read back. Even a failed change thus
    // shows what the backend holds.
    const std::optional<OrderDelivery> shown = changed ? changed : held;
    if (shown && done.data.data) {
        DeliveryOpenData d = *done.data.data;
        d.delivery = *shown;
        done.data = AsyncData<DeliveryOpenData>::complete(std::move(d));
    }
    // Neither the answer nor the read-back settled it. The operation shows as failed for now,
    // while the look keeps reading and can still turn it into a success.
    if (failure && isWriteOutcomeUnknown(failure)) {
        done.changeMayStillLand = true;
        lookUntilHeldWhileOpen<OrderDelivery>(
            *this, m_changeLook,
            [](DeliveryOpenCubit& c) {
                return c.m_repositories.deliveries.getDelivery(c.m_deliveryUid, c.m_orderUid, c.m_storeUid,
                                                               deliveriesTenantUid());
            },
            [operation, holds](DeliveryOpenCubit& c, OrderDelivery read) {
                // Runs after this coroutine has ended, hence the captures by value. Every read
                // refreshes the delivery on show, but only one that has the change completes the
                // operation.
                const bool landed = holds(read);
                c.showDelivery(std::move(read), landed ? std::optional<Operation>(operation) : std::nullopt);
                return landed;
            },
            [](DeliveryOpenCubit& c, bool) {
                // A landed change has already cleared the flag in showDelivery, so there is
                // nothing left to emit.
                if (!c.state().changeMayStillLand)
                    return;
                DeliveryOpenState ended = c.state().next();
                ended.changeMayStillLand = false;
                c.emit(ended);
            },
            sentAt);
    }
    done.*operation = failure ? AsyncState<>::failed(exceptionMessage(failure)) : AsyncState<>::complete();
    emit(done);
}

// Without an operation, only the delivery is replaced, and the failed state and the pending flag
// stay as they are.
void DeliveryOpenCubit::showDelivery(OrderDelivery delivery, std::optional<Operation> done)
{
    DeliveryOpenState s = state().next();
    if (s.data.data) {
        DeliveryOpenData d = *s.data.data;
        d.delivery = std::move(delivery);
        s.data = AsyncData<DeliveryOpenData>::complete(std::move(d));
    }
    if (done) {
        // Landed: the change is done as after its answer.
        s.changeMayStillLand = false;
        s.*(*done) = AsyncState<>::complete();
    }
    emit(s);
}

QCoro::Task<void> DeliveryOpenCubit::onChangeDeliveryState(DeliveryStateENUM deliveryState)
{
    OrderDeliveryUpdate update;
    update.deliveryState = deliveryState;
    auto changing =
        changeDelivery(&DeliveryOpenState::updateDeliveryStateState, update,
                       [deliveryState](const OrderDelivery& d) { return d.deliveryState == deliveryState; });
    co_await std::move(changing);
}

QCoro::Task<void> DeliveryOpenCubit::onDeliveryAddressChanged(AddressFormData address)
{
    const OrderDeliveryAddress next = address.toDeliveryAddress();
    // The loaded data is checked first because delivery() needs it. An unchanged address ends
    // here, with no call and no progress shown.
    if (!state().data.data || next == state().delivery().shipping.deliveryAddress)
        co_return;
    OrderDeliveryUpdate update;
    OrderDeliveryShippingChange shipping;
    shipping.deliveryAddress = next;
    update.shippingChange = shipping;
    auto changing = changeDelivery(&DeliveryOpenState::updateDeliveryAddressState, update,
                                   [next](const OrderDelivery& d) { return d.shipping.deliveryAddress == next; });
    // The new address is captured by value in the predicate, which the background look may still
    // call after this method has returned.
    co_await std::move(changing);
}

QCoro::Task<void> DeliveryOpenCubit::onTrackingNumberUpdated(QString trackingNumber)
{
    // Unlike the address, the number isn't compared with the current one, so saving the same
    // number again sends an update.
    OrderDeliveryUpdate update;
    OrderDeliveryShippingChange shipping;
    shipping.trackingNumber = trackingNumber;
    update.shippingChange = shipping;
    auto changing =
        changeDelivery(&DeliveryOpenState::updateTrackingNumberState, update, [trackingNumber](const OrderDelivery& d) {
            return d.shipping.trackingNumber == trackingNumber;
        });
    co_await std::move(changing);
}

QCoro::Task<void> DeliveryOpenCubit::onOrderNoteUpdated(std::optional<QString> internalNote,
                                                        std::optional<QString> note)
{
    // Only when both notes are absent is nothing sent. An empty text still counts as given, so it
    // goes out.
    if (!internalNote && !note)
        co_return;
    auto self = selfPtr(this);
    DeliveryOpenState s = state().next();
    s.updateOrderNoteState = AsyncState<>::inProgress();
    emit(s);
    const QString tenantUid = deliveriesTenantUid();
    OrderCreate body;
    body.note = note;
    body.internalNote = internalNote;
    std::optional<Order> changed;
    auto writing = AsyncState<>::guard([&]() -> QCoro::Task<void> {
        auto call = m_repositories.orders.updateOrder(body, m_orderUid, m_storeUid, tenantUid);
        // Set only when the call succeeds, so after a failure the order on show stays as it was
        // and just the note's state tells of the error.
        changed = co_await std::move(call);
    });
    const AsyncState<> outcome = co_await std::move(writing);
    DeliveryOpenState done = state().next();
    if (changed && done.data.data) {
        DeliveryOpenData d = *done.data.data;
        // The answer replaces the whole order; delivery, store and methods are kept.
        d.order = *changed;
        done.data = AsyncData<DeliveryOpenData>::complete(std::move(d));
    }
    done.updateOrderNoteState = outcome;
    emit(done);
}

QCoro::Task<void> DeliveryOpenCubit::onDeliveryDeleted()
{
    auto self = selfPtr(this);
    DeliveryOpenState s = state().next();
    s.deleteDeliveryState = AsyncState<>::inProgress();
    emit(s);
    const QString tenantUid = deliveriesTenantUid();
    std::exception_ptr failure;
    try {
        auto call = m_repositories.orders.deleteOrderDelivery(m_deliveryUid, m_orderUid, m_storeUid, tenantUid);
        co_await std::move(call);
    } catch (...) {
        failure = std::current_exception();
    }
    // No exception means deleted; after one, only the check below can still make this true.
    bool gone = !failure;
    if (failure) {
        // The answer was lost: a delivery the backend no longer holds was deleted.
        const std::weak_ptr<DeliveryOpenCubit> weak = self;
        // The look may outlast the page. It therefore owns copies of the repository and the uids
        // and refers to the cubit only weakly, so it doesn't keep it alive.
        auto checking = goneAfterLostDelete(
            failure, m_deleteLook,
            [deliveries = m_repositories.deliveries, deliveryUid = m_deliveryUid, orderUid = m_orderUid,
             storeUid = m_storeUid, tenantUid]() -> QCoro::Task<void> {
                auto reading = deliveries.getDelivery(deliveryUid, orderUid, storeUid, tenantUid);
                co_await std::move(reading);
            },
            [weak] {
                auto c = weak.lock();
                // The cubit may be gone or closed by the time the look finds the delivery deleted;
                // then there is no one to tell.
                if (!c || c->isClosed())
                    return;
                // Turns the failure shown earlier into a success once the delivery proves to be
                // gone.
                DeliveryOpenState later = c->state().next();
                later.deleteDeliveryState = AsyncState<>::complete();
                c->emit(later);
            });
        gone = co_await std::move(checking);
    }
    DeliveryOpenState done = state().next();
    // The message is built only when the delivery isn't gone, and in that case a failure is always
    // held.
    done.deleteDeliveryState = gone ? AsyncState<>::complete() : AsyncState<>::failed(exceptionMessage(failure));
    emit(done);
}

QCoro::Task<void> DeliveryOpenCubit::onDownloadDeliveryPackingList()
{
    // Keeps the cubit, and with it the uids and repositories the call reads, alive until the file
    // has arrived.
    auto self = selfPtr(this);
    DeliveryOpenState s = state().next();
    s.downloadDeliveryPackingListState = AsyncState<Base64EncodedFile>::inProgress();
    emit(s);
    const QString tenantUid = deliveriesTenantUid();
    auto downloading = AsyncState<Base64EncodedFile>::guard([&]() -> QCoro::Task<Base64EncodedFile> {
        auto call =
            m_repositories.deliveries.downloadDeliveryPackingListPdf(m_deliveryUid, m_orderUid, m_storeUid, tenantUid);
        co_return co_await std::move(call);
    });
    DeliveryOpenState done = state().next();
    done.downloadDeliveryPackingListState = co_await std::move(downloading);
    emit(done);
}

// Emits nothing before the answer, so the current delivery stays on show without a progress state.
QCoro::Task<void> DeliveryOpenCubit::onRefreshDelivery()
{
    auto self = selfPtr(this);
    const QString tenantUid = deliveriesTenantUid();
    std::optional<OrderDelivery> read;
    auto reading = AsyncState<>::guard([&]() -> QCoro::Task<void> {
        auto call = m_repositories.deliveries.getDelivery(m_deliveryUid, m_orderUid, m_storeUid, tenantUid);
        read = co_await std::move(call);
    });
    const AsyncState<> outcome = co_await std::move(reading);
    DeliveryOpenState done = state().next();
    // The failed value is built from the message alone and carries no earlier delivery over. On
    // success only the delivery is replaced, and order, store and methods stay as onInit read
    // them; if they were never loaded, the delivery just read is dropped.
    if (outcome.isError()) {
        done.data = AsyncData<DeliveryOpenData>::failed(outcome.error.value_or(QString()));
    } else if (read && done.data.data) {
        DeliveryOpenData d = *done.data.data;
        d.delivery = *read;
        done.data = AsyncData<DeliveryOpenData>::complete(std::move(d));
    }
    emit(done);
}

} // namespace tallyra
