/*
 * Runs the open sale of a till: it restores, opens, creates, changes and ends an order and
 * publishes the progress and outcome as partial changes of one SaleState. Work that changes the
 * order first takes a turn, so that such calls run one after another in the order they were made.
 * Inner methods such as openOrder and parkOrder expect the turn to be held already and would wait
 * for themselves if they took one. When the answer to a write is lost, m_orderNeedsReload forces a
 * read before the next write, and a repeated look finds out whether the write landed after all.
 */
#include "features/sale/sale_cubit/sale_cubit.h"

#include <QByteArray>
#include <QScopeGuard>
#include <stdexcept>

#include "core/diagnostics/exception_message.h"
#include "core/extensions/date_time_extensions.h"
#include "core/files/base64_encoded_file.h"
#include "core/state/spawn.h"
#include "core/time/clock.h"
#include "core/time/date_utils.h"
#include "data/models/order/order_requests.h"
#include "data/models/order_handling/order_handling.h"
#include "data/models/payment/settlement_requests.h"
#include "data/repository/exceptions.h"
#include "data/repository/write_ways.h"
#include "l10n/app_localizations.h"
#include "widgets/pdf/pdf_printer.h"

namespace tallyra {

namespace {

// Works just inside a catch block, because it reads the exception being handled. Outside one there
// is no current exception to describe.
QString saleFailureText() { return exceptionMessage(std::current_exception()); }

// A new order refused because the last start of the sale failed.
class SaleStartFailedException : public std::runtime_error, public UserFacingFailure {
public:
    // The runtime_error text is a fixed name; the sentence meant for the user is looked up when it
    // is asked for, in the language current at that time.
    SaleStartFailedException() : std::runtime_error("SaleStartFailedException") {}
    std::optional<QString> userMessage() const override { return AppLocalizations::current().saleStartFailed(); }
};

// The fields every ending empties.
SaleState::Change saleEnding()
{
    // A change starts with its fields unset, and unset fields leave the state as it is. What is
    // listed here is therefore the full effect; the customer contact and return mode survive this
    // change.
    SaleState::Change c;
    c.order = AsyncData<Order>::idle();
    c.deliveries = AsyncData<QList<OrderDeliveryWithDetails>>::idle();
    c.additionalNotes = AsyncData<QList<OrderAdditionalNote>>::idle();
    c.customerLoyaltyPoints = AsyncData<CustomerLoyaltyPoints>::idle();
    // An empty Wrapped means "set to none", which differs from leaving the field out.
    c.selectedCustomer = Wrapped<Customer>{};
    c.selectedOrderItemUids = QList<QString>{};
    c.orderWasSettled = false;
    return c;
}

// The ending of a reset: also the contact and return mode.
SaleState::Change saleResetChange()
{
    // Builds on the shared ending, so a field added there is emptied by a reset as well.
    SaleState::Change c = saleEnding();
    c.selectedCustomerContact = Wrapped<CustomerContact>{};
    c.returnMode = false;
    return c;
}

} // namespace

// Suspends until the holder of the turn before this one is done. With no predecessor it ends
// without waiting. The caller must keep its SaleOrderTurn alive for as long as its work lasts.
QCoro::Task<void> SaleOrderTurn::wait()
{
    if (m_previous) {
        // The copy shares the state of the original and lives in this frame, so the thing waited
        // for cannot vanish during the suspension.
        Completer<bool> previous = *m_previous;
        co_await previous;
    }
}

// The methods hold on to the cubit through selfPtr(this), so it has to be owned by a shared_ptr
// from the start; a cubit on the stack would not do.
std::shared_ptr<SaleCubit> SaleCubit::create(SaleBackend backend)
{
    return std::shared_ptr<SaleCubit>(new SaleCubit(std::move(backend)));
}

SaleCubit::SaleCubit(SaleBackend backend) : Cubit<SaleState>(SaleState{}), m_backend(std::move(backend)) {}

// Joins the queue by putting its own completer in as the last one and keeping the one it replaces
// to wait for. With calls A, B and C in a row, B waits for A and C waits for B. There is no
// suspension in here, so the order of the calls is the order of the turns, as long as a caller
// takes its turn before its first await.
SaleOrderTurn SaleCubit::takeOrderTurn()
{
    Completer<bool> own;
    std::optional<Completer<bool>> previous = std::exchange(m_lastTurn, own);
    // A turn that is already over needs no waiting, so it is dropped and the new holder starts at
    // once.
    if (previous && previous->isCompleted())
        previous.reset();
    return SaleOrderTurn(std::move(previous), own);
}

// Queues an empty turn at the end. It comes up when the turns taken before this call are over;
// work started later lines up behind it and is not waited for.
QCoro::Task<void> SaleCubit::whenOrderWritesEnded()
{
    // Keeps the cubit alive across the suspensions. Without it the last owner could let go during
    // an await, and the code after it would run on a destroyed object.
    auto self = selfPtr(this);
    SaleOrderTurn turn = takeOrderTurn();
    co_await turn.wait();
}

// Throws while the device context cannot be read, so callers that report failures in the state
// call it within their try block.
QString SaleCubit::tenantUid() const { return m_backend.deviceInfo().tenantInfo.tenantUid; }

QString SaleCubit::myStoreUid() const { return m_backend.deviceInfo().storeInfo.storeUid; }

// Returns a reference into the current state, which the next publish can replace. Callers that go
// on to await take a copy first.
const Order& SaleCubit::requireOpenOrder() const
{
    if (!state().hasOpenOrder())
        throw std::logic_error("The sale has no open order");
    return *state().order.data;
}

// ---- Start and restore

QCoro::Task<void> SaleCubit::onInit()
{
    // The turn is taken before anything is published, so a write requested during the start waits
    // until the start has ended or failed.
    auto self = selfPtr(this);
    SaleOrderTurn turn = takeOrderTurn();
    co_await turn.wait();

    // Clears what a former sale may have left. The order is idle at this point and goes to in
    // progress when there turns out to be one to restore.
    SaleState::Change start;
    start.order = AsyncData<Order>::idle();
    start.deliveries = AsyncData<QList<OrderDeliveryWithDetails>>::idle();
    start.deliveryProviders = AsyncData<QList<DeliveryProviderWithMethod>>::idle();
    start.selectedCustomer = Wrapped<Customer>{};
    start.selectedCustomerContact = Wrapped<CustomerContact>{};
    start.initState = AsyncState<>::inProgress();
    start.deviceInfo = AsyncData<DeviceInfo>::inProgress();
    start.selectedOrderItemUids = QList<QString>{};
    start.orderWasSettled = false;
    start.additionalNotes = AsyncData<QList<OrderAdditionalNote>>::idle();
    publish(start);

    // Declared outside the try block because the steps after it need it too.
    DeviceInfo deviceInfo;
    try {
        deviceInfo = m_backend.deviceInfo();
        auto providersTask = m_backend.listDeliveryMethodsWithProvider(deviceInfo.tenantInfo.tenantUid);
        QList<DeliveryProviderWithMethod> providers = co_await std::move(providersTask);
        // Published on its own, so the delivery providers remain available even when the restore
        // of the order fails later.
        SaleState::Change read;
        read.deliveryProviders = AsyncData<QList<DeliveryProviderWithMethod>>::complete(std::move(providers));
        publish(read);
    } catch (...) {
        // Without device context or providers the start counts as failed. The startFailed flag set
        // here makes internalCreateOrder refuse new orders until a start or an open succeeds.
        const QString text = saleFailureText();
        SaleState::Change failed;
        failed.initState = AsyncState<>::failed(text);
        failed.startFailed = true;
        failed.order = AsyncData<Order>::failed(text);
        failed.deliveries = AsyncData<QList<OrderDeliveryWithDetails>>::failed(text);
        failed.orderWasSettled = false;
        publish(failed);
        co_return;
    }

    // The till remembers its last order by uid alone. An empty uid means there is nothing to
    // restore, and the start is complete.
    const QString lastOrderUid = deviceInfo.tillInfo.lastOrderUid;
    if (lastOrderUid.isEmpty()) {
        completeInitWithNoOrder(deviceInfo);
        co_return;
    }
    // The restore keeps the turn until it ends.
    spawn(restoreLastOrder(std::move(turn), std::move(deviceInfo), lastOrderUid),
          QStringLiteral("SaleCubit.restoreLastOrder"));
}

// Ends the start with an empty sale. Clearing startFailed allows new orders again, and the idle
// order also replaces the in-progress one that a restore had already published.
void SaleCubit::completeInitWithNoOrder(const DeviceInfo& deviceInfo)
{
    SaleState::Change done;
    done.initState = AsyncState<>::complete();
    done.startFailed = false;
    done.deviceInfo = AsyncData<DeviceInfo>::complete(deviceInfo);
    done.order = AsyncData<Order>::idle();
    done.deliveries = AsyncData<QList<OrderDeliveryWithDetails>>::idle();
    done.additionalNotes = AsyncData<QList<OrderAdditionalNote>>::idle();
    done.selectedOrderItemUids = QList<QString>{};
    done.orderWasSettled = false;
    publish(done);
}

// Runs detached from onInit, so it takes its arguments by value, including the turn that onInit
// was holding. Its failures end up in the state. It either restores the order with all that
// belongs to it, ends with an empty sale, or marks the start as failed.
QCoro::Task<void> SaleCubit::restoreLastOrder(SaleOrderTurn turn, DeviceInfo deviceInfo, QString lastOrderUid)
{
    auto self = selfPtr(this);
    // A local is destroyed when the body ends, while a coroutine's parameter lives as long as its
    // frame. Moving the turn here frees the next in line as soon as the restore is through.
    SaleOrderTurn held = std::move(turn);
    SaleState::Change loading;
    loading.order = AsyncData<Order>::inProgress();
    publish(loading);

    const QString tenant = deviceInfo.tenantInfo.tenantUid;
    try {
        auto orderTask = m_backend.getOrderByOrderUid(lastOrderUid, tenant);
        Order order = co_await std::move(orderTask);
        // A paid order is done with, even when its state still reads open.
        if (order.orderState != OrderOrderStateENUM::open || order.settleState == OrderSettleStateENUM::complete) {
            completeInitWithNoOrder(deviceInfo);
            co_return;
        }

        std::optional<Customer> customer;
        // An order without a customer has an empty uid; no request is made for it and the sale
        // shows no customer.
        if (!order.customerUid.isEmpty()) {
            auto customerTask = m_backend.getCustomer(order.customerUid, tenant);
            customer = co_await std::move(customerTask);
        }
        std::optional<CustomerContact> contact;
        // A contact can be read only together with its customer, so it is skipped when there is no
        // customer.
        if (customer && order.hasCustomerContact()) {
            auto contactTask = m_backend.getCustomerContactOnCustomer(order.customerContact.customerContactUid,
                                                                      order.customerUid, tenant);
            contact = co_await std::move(contactTask);
        }
        auto deliveriesTask = internalGetDeliveries(order.orderUid, order.storeUid);
        QList<OrderDeliveryWithDetails> deliveries = co_await std::move(deliveriesTask);
        auto notesTask = internalGetAdditionalNotes(order.orderUid, order.storeUid);
        QList<OrderAdditionalNote> notes = co_await std::move(notesTask);
        auto methodsTask = m_backend.listAvailablePaymentMethodsForOrder(order.orderUid, order.storeUid, tenant);
        QList<OrderPaymentMethod> methods = co_await std::move(methodsTask);

        std::optional<ReceiptResponse> inProgress;
        // The receipt search costs a request, so it is made only for an order that names receipts
        // of its own.
        if (!order.uniqueReceiptUids().isEmpty()) {
            auto receiptsTask = getOrderReceipts(order);
            const QList<ReceiptResponse> receipts = co_await std::move(receiptsTask);
            for (const ReceiptResponse& receipt : receipts) {
                // A receipt on which nothing was paid is removed, and the order is read again
                // because it still listed that receipt. The loop stops after the first one, so a
                // start deletes at most one receipt.
                if (receipt.hasNoPayments()) {
                    auto deleteTask = deleteOrderReceipt(receipt);
                    co_await std::move(deleteTask);
                    auto againTask = internalGetOrder(order.orderUid, order.storeUid);
                    order = co_await std::move(againTask);
                    break;
                }
            }
            for (const ReceiptResponse& receipt : receipts) {
                if (receipt.settleState == ReceiptStateENUM::inProgress) {
                    inProgress = receipt;
                    break;
                }
            }
        }
        // Comes after the possible second read, so the links are taken from the newest form of the
        // order.
        auto linkedTask = internalGetLinkedOrders(order);
        QList<Order> linked = co_await std::move(linkedTask);

        // Everything read above goes out in one change. The screens therefore do not see the order
        // with the customer, deliveries or notes of another moment.
        SaleState::Change restored;
        restored.initState = AsyncState<>::complete();
        restored.startFailed = false;
        restored.deviceInfo = AsyncData<DeviceInfo>::complete(deviceInfo);
        restored.order = AsyncData<Order>::complete(order);
        restored.linkedOrders = linked;
        restored.receiptWithSettlementsInProgress = Wrapped<ReceiptResponse>{inProgress};
        restored.deliveries = AsyncData<QList<OrderDeliveryWithDetails>>::complete(deliveries);
        restored.additionalNotes = AsyncData<QList<OrderAdditionalNote>>::complete(notes);
        restored.paymentMethods = AsyncData<QList<OrderPaymentMethod>>::complete(methods);
        restored.selectedCustomer = Wrapped<Customer>{customer};
        restored.selectedCustomerContact = Wrapped<CustomerContact>{contact};
        restored.selectedOrderItemUids = QList<QString>{};
        publish(restored);
    } catch (...) {
        // One failed read fails the whole restore, as a partly restored order could be changed on
        // a wrong basis. The startFailed flag then keeps a second order from being made beside the
        // one that could not be read.
        const QString text = saleFailureText();
        SaleState::Change failed;
        failed.initState = AsyncState<>::failed(text);
        failed.order = AsyncData<Order>::failed(text);
        failed.deliveries = AsyncData<QList<OrderDeliveryWithDetails>>::failed(text);
        failed.additionalNotes = AsyncData<QList<OrderAdditionalNote>>::failed(text);
        failed.orderWasSettled = false;
        failed.startFailed = true;
        publish(failed);
    }
}

// The search covers the tenant, so it is narrowed to the store of the order and to its number. The
// order comes by value because the caller may replace its own while this runs.
QCoro::Task<QList<ReceiptResponse>> SaleCubit::getOrderReceipts(Order order)
{
    ReceiptTenantSearchRequest search;
    search.storeUids = QList<QString>{order.storeUid};
    search.orderNumber = order.orderNumber;
    auto task = m_backend.searchForReceiptsInAllStoresOnTenant(std::move(search), tenantUid());
    co_return co_await std::move(task);
}

// Uses the store named in the receipt rather than that of the till.
QCoro::Task<void> SaleCubit::deleteOrderReceipt(ReceiptResponse receipt)
{
    auto task = m_backend.deleteReceipt(receipt.orderReceiptUid, receipt.storeUid, tenantUid());
    co_await std::move(task);
}

// ---- Opening, replacing, refreshing

QCoro::Task<void> SaleCubit::onOpenOrder(QString orderUid, QString storeUid, bool returnMode,
                                         std::optional<Order> updatedOrder)
{
    // Adds the turn around openOrder. The two are separate so that replacing and refreshing, which
    // hold a turn already, can open an order without waiting for themselves.
    auto self = selfPtr(this);
    SaleOrderTurn turn = takeOrderTurn();
    co_await turn.wait();
    auto task = openOrder(std::move(orderUid), std::move(storeUid), returnMode, std::move(updatedOrder));
    co_await std::move(task);
}

// Shows the given order as the open sale; the turn must be held. An updatedOrder that was just
// read saves one request. Parked and confirmed orders are set back to open, then customer,
// contact, deliveries, notes and linked orders are read one after another. A failure is published
// and not thrown, so a caller learns of it from the state.
QCoro::Task<void> SaleCubit::openOrder(QString orderUid, QString storeUid, bool returnMode,
                                       std::optional<Order> updatedOrder)
{
    auto self = selfPtr(this);
    SaleState::Change start;
    start.initState = AsyncState<>::inProgress();
    start.selectedCustomer = Wrapped<Customer>{};
    start.selectedCustomerContact = Wrapped<CustomerContact>{};
    start.order = AsyncData<Order>::inProgress();
    start.deliveries = AsyncData<QList<OrderDeliveryWithDetails>>::inProgress();
    start.returnMode = returnMode;
    start.selectedOrderItemUids = QList<QString>{};
    // Forgets the former order's state at once, so that a failed open does not leave it attached
    // to this order.
    start.originalOrderState = Wrapped<OrderOrderStateENUM>{};
    start.orderWasSettled = false;
    start.additionalNotes = AsyncData<QList<OrderAdditionalNote>>::idle();
    publish(start);

    try {
        Order order;
        if (updatedOrder) {
            order = std::move(*updatedOrder);
        } else {
            auto orderTask = internalGetOrder(orderUid, storeUid);
            order = co_await std::move(orderTask);
        }
        // A fully settled order has nothing left to sell, so the sale is emptied instead of
        // showing it.
        if (order.settleState == OrderSettleStateENUM::complete) {
            // The sale empties, and in the same state the open ends, so the wait for it ends too.
            SaleState::Change ended = saleResetChange();
            ended.initState = AsyncState<>::complete();
            publish(ended);
            co_return;
        }
        // Kept before the reopening changes it. For a parked order this holds parked while the
        // order itself becomes open, and the state published at the end carries both.
        const OrderOrderStateENUM opened = order.orderState;
        const QString tenant = tenantUid();
        // Orders in any other state are shown as they are, without a status call.
        if (opened == OrderOrderStateENUM::parked || opened == OrderOrderStateENUM::confirmed) {
            auto reopenTask =
                m_backend.changeOrderStatus(order.orderUid, OrderChangeStatusENUM::open, order.storeUid, tenant);
            order = co_await std::move(reopenTask);
        }
        std::optional<Customer> customer;
        if (!order.customerUid.isEmpty()) {
            auto customerTask = m_backend.getCustomer(order.customerUid, tenant);
            customer = co_await std::move(customerTask);
        }
        std::optional<CustomerContact> contact;
        // The contact belongs to the customer and is asked for with both uids; an order naming no
        // contact makes no request.
        if (customer && !order.customerContact.customerContactUid.isEmpty()) {
            auto contactTask = m_backend.getCustomerContactOnCustomer(order.customerContact.customerContactUid,
                                                                      order.customerUid, tenant);
            contact = co_await std::move(contactTask);
        }
        auto deliveriesTask = internalGetDeliveries(order.orderUid, order.storeUid);
        QList<OrderDeliveryWithDetails> deliveries = co_await std::move(deliveriesTask);
        auto notesTask = internalGetAdditionalNotes(order.orderUid, order.storeUid);
        QList<OrderAdditionalNote> notes = co_await std::move(notesTask);
        auto linkedTask = internalGetLinkedOrders(order);
        QList<Order> linked = co_await std::move(linkedTask);

        SaleState::Change opened_;
        opened_.initState = AsyncState<>::complete();
        // A successful open shows that orders can be read again, so the refusal of new orders from
        // a failed start is lifted.
        opened_.startFailed = false;
        opened_.order = AsyncData<Order>::complete(order);
        opened_.linkedOrders = linked;
        opened_.deliveries = AsyncData<QList<OrderDeliveryWithDetails>>::complete(deliveries);
        opened_.additionalNotes = AsyncData<QList<OrderAdditionalNote>>::complete(notes);
        opened_.selectedCustomer = Wrapped<Customer>{customer};
        opened_.selectedCustomerContact = Wrapped<CustomerContact>{contact};
        opened_.originalOrderState = Wrapped<OrderOrderStateENUM>{opened};
        publish(opened_);
    } catch (...) {
        // The startFailed flag is left alone: a failed open neither blocks new orders nor lifts a
        // block from the start. If the order had been reopened before the failure, it stays open
        // on the backend.
        const QString text = saleFailureText();
        SaleState::Change failed;
        failed.initState = AsyncState<>::failed(text);
        failed.order = AsyncData<Order>::failed(text);
        failed.deliveries = AsyncData<QList<OrderDeliveryWithDetails>>::failed(text);
        failed.additionalNotes = AsyncData<QList<OrderAdditionalNote>>::failed(text);
        failed.selectedCustomer = Wrapped<Customer>{};
        failed.selectedCustomerContact = Wrapped<CustomerContact>{};
        failed.orderWasSettled = false;
        publish(failed);
        co_return;
    }
    // Has to come after the publish above, since it takes the order and the customer from the
    // state.
    auto pointsTask = onFetchCustomerLoyaltyPoints();
    co_await std::move(pointsTask);
}

// Ends the current order in the way the action says and opens another in the same turn, so no
// other write can slip in between the two. Confirming answers to two actions; an action not named
// here ends nothing and goes straight to the opening.
QCoro::Task<void> SaleCubit::onOrderReplaced(OrderActionENUM action, Order order)
{
    auto self = selfPtr(this);
    SaleOrderTurn turn = takeOrderTurn();
    co_await turn.wait();

    // Stays true for actions that end nothing, so the next order is opened for them as well.
    bool ended = true;
    switch (action) {
    case OrderActionENUM::park: {
        auto task = parkOrder(std::nullopt);
        ended = co_await std::move(task);
        break;
    }
    case OrderActionENUM::closeAsConfirm:
    case OrderActionENUM::setAsConfirmed: {
        auto task = confirmOrder();
        ended = co_await std::move(task);
        break;
    }
    case OrderActionENUM::delete_: {
        auto task = deleteOrder();
        ended = co_await std::move(task);
        break;
    }
    default:
        break;
    }
    // The current order is still open on the backend: keep it in the sale, with its failure.
    if (!ended)
        co_return;
    // The given order serves for its uids only. Its contents are read anew, since time may have
    // passed while this waited for its turn.
    auto openTask = openOrder(order.orderUid, order.storeUid, false, std::nullopt);
    co_await std::move(openTask);
}

QCoro::Task<void> SaleCubit::onRefreshOrder()
{
    auto self = selfPtr(this);
    SaleOrderTurn turn = takeOrderTurn();
    co_await turn.wait();
    // Checked after the wait and not before, because an earlier turn may have ended the order.
    if (!state().hasOpenOrder())
        co_return;

    // openOrder clears this field and would then note the present state. An order opened from
    // parked is open by now, so without this copy a refresh would turn parked into open.
    const std::optional<OrderOrderStateENUM> original = state().originalOrderState;
    // A reference into the state, good until the next publish. The uids are copied into the call
    // before the await.
    const Order& current = *state().order.data;
    auto readTask = internalGetOrder(current.orderUid, current.storeUid);
    Order order = co_await std::move(readTask);
    if (order.settleState == OrderSettleStateENUM::complete) {
        // The order was paid elsewhere in the meantime, so the sale is emptied. The points request
        // below then finds no order and sets the points to idle.
        onResetStateToInitial();
    } else {
        // Hands over the order just read, which spares a second request.
        auto openTask = openOrder(order.orderUid, order.storeUid, state().returnMode, order);
        co_await std::move(openTask);
        if (original) {
            SaleState::Change keep;
            keep.originalOrderState = Wrapped<OrderOrderStateENUM>{original};
            publish(keep);
        }
    }
    auto pointsTask = onFetchCustomerLoyaltyPoints();
    co_await std::move(pointsTask);
}

// ---- Ending a sale

void SaleCubit::onResetStateToInitial() { publish(saleResetChange()); }

// The shared reset sets orderWasSettled to false, so the flag is raised after it and both go out
// in one change.
void SaleCubit::onOrderSettled()
{
    SaleState::Change c = saleResetChange();
    c.orderWasSettled = true;
    publish(c);
}

// Runs the work when its turn has come. The work is passed as a function and not as a task,
// because a task would start at once and overtake the writes still queued.
QCoro::Task<void> SaleCubit::inOrderTurn(std::function<QCoro::Task<void>()> work)
{
    auto self = selfPtr(this);
    SaleOrderTurn turn = takeOrderTurn();
    co_await turn.wait();
    auto task = work();
    co_await std::move(task);
}

// Gives a write the order to work on; the turn must be held. Normally that is the order shown.
// After a write with an unknown outcome it is read first, so the next write does not build on an
// outdated order.
QCoro::Task<Order> SaleCubit::orderForWrite()
{
    auto self = selfPtr(this);
    const Order order = requireOpenOrder();
    if (!m_orderNeedsReload)
        co_return order;
    auto task = internalGetOrder(order.orderUid, order.storeUid);
    Order read = co_await std::move(task);
    // Cleared after a successful read only. If the read throws, the flag stays, the write is not
    // sent and the next attempt reads again.
    m_orderNeedsReload = false;
    SaleState::Change shown;
    shown.order = AsyncData<Order>::complete(read);
    publish(shown);
    co_return read;
}

// To be called inside a catch block, like saleFailureText. A refusal by the backend means that
// nothing changed, so it needs no follow-up; only an unknown outcome does.
void SaleCubit::noteFailedOrderWrite()
{
    if (!isWriteOutcomeUnknown(std::current_exception()))
        return;
    // The flag protects the next write, while the look started below updates the screen even if no
    // further write is made.
    m_orderNeedsReload = true;
    if (const Order* open = state().openOrder())
        startLookingForOrderWrite(*open);
}

// Remembers the order as it was before the write, so that later reads can be compared with it, and
// starts the repeated look.
void SaleCubit::startLookingForOrderWrite(Order before)
{
    m_orderBeforeLostWrite = std::move(before);
    // The look is a member of the cubit, so a strong pointer in its callback would make the cubit
    // own itself. The weak one is locked for the length of one read, and a closed cubit stops the
    // look.
    std::weak_ptr<SaleCubit> weak = selfPtr(this);
    m_orderWriteLook.start(
        appClock().nowUtc(),
        [weak]() -> QCoro::Task<LandingSeen> {
            auto c = weak.lock();
            if (!c || c->isClosed()) {
                if (c)
                    c->m_orderWriteLook.stop();
                co_return LandingSeen::unread;
            }
            auto looking = c->lookForOrderWrite();
            co_return co_await std::move(looking);
        },
        [weak](bool) {
            if (auto c = weak.lock())
                c->m_orderBeforeLostWrite.reset();
        });
}

// One attempt of the look, answering landed, not yet or unread. It takes a turn like a write does;
// otherwise it could compare with an order that another write is just changing.
QCoro::Task<LandingSeen> SaleCubit::lookForOrderWrite()
{
    auto self = selfPtr(this);
    SaleOrderTurn turn = takeOrderTurn();
    co_await turn.wait();
    // Taken after the wait, as earlier turns may have opened another order or ended this one.
    const Order* open = state().openOrder();
    if (!m_orderBeforeLostWrite || !open || open->orderUid != m_orderBeforeLostWrite->orderUid) {
        // Another order is open, or none: the write is not looked for there.
        m_orderWriteLook.stop();
        m_orderBeforeLostWrite.reset();
        co_return LandingSeen::unread;
    }
    Order read;
    try {
        auto task = internalGetOrder(open->orderUid, open->storeUid);
        read = co_await std::move(task);
    } catch (...) {
        co_return LandingSeen::unread;
    }
    // The order has been read successfully, so the next write need not read it again, whatever the
    // comparison says.
    m_orderNeedsReload = false;
    // The whole order is compared, so any difference counts as the write having landed, including
    // a change that came from elsewhere.
    if (read == *m_orderBeforeLostWrite)
        co_return LandingSeen::notYet;
    SaleState::Change shown;
    shown.order = AsyncData<Order>::complete(std::move(read));
    publish(shown);
    co_return LandingSeen::landed;
}

// For a write that handles its own failure: reads the order back when the outcome is unknown and
// returns it for comparison. An empty result covers both a failure that needs no read and a read
// that failed as well. Nothing is published here; that is left to the caller.
QCoro::Task<std::optional<Order>> SaleCubit::orderAfterFailedWrite(std::exception_ptr failure, Order order,
                                                                   bool lookWhileItMayLand)
{
    auto self = selfPtr(this);
    // Still set: the read before this write failed, and nothing was written. A repeat refused as a
    // duplicate of its uid landed before: the order is read for it as for a lost answer.
    if (m_orderNeedsReload || order.orderUid.isEmpty()
        || !(isWriteOutcomeUnknown(failure) || isDuplicateUidError(failure)))
        co_return std::nullopt;
    // Set before the read, so that a failed read leaves it standing for the next write.
    m_orderNeedsReload = true;
    std::optional<Order> read;
    try {
        auto task = internalGetOrder(order.orderUid, order.storeUid);
        read = co_await std::move(task);
        m_orderNeedsReload = false;
    } catch (...) {
        // The next write reads it first.
    }
    // Not there yet: it may still land.
    if (lookWhileItMayLand && (!read || *read == order))
        startLookingForOrderWrite(std::move(order));
    // A value equal to the order passed in means that the write has not shown up so far; a
    // different one is the order after it.
    co_return read;
}

namespace {

// inOrderTurn takes work without a result, while the endings report whether they succeeded. The
// outcome is in the state by then, so the bool can go.
QCoro::Task<void> saleIgnoreEnded(QCoro::Task<bool> task) { co_await std::move(task); }

// The order read back, when it is in the state an ending gave it.
std::optional<Order> heldInState(const std::optional<Order>& held, OrderOrderStateENUM ended)
{
    // A missing order does not count as parked or confirmed, so an empty input gives an empty
    // result.
    if (held && held->orderState == ended)
        return held;
    return std::nullopt;
}

} // namespace

// The common course of parking, confirming and deleting; the turn must be held. The field names
// the progress shown, the call does the writing, and landed judges from the order read back
// whether the ending took effect. True means the sale has been emptied. False means the order
// stays in the sale with the failure shown.
template <class Result, class Call, class Landed>
QCoro::Task<bool> SaleCubit::endOpenOrder(std::optional<AsyncState<Result>> SaleState::Change::*field,
                                          bool leaveReturnMode, Call call, Landed landed)
{
    auto self = selfPtr(this);
    SaleState::Change start;
    start.*field = AsyncState<Result>::inProgress();
    publish(start);
    // Captures by value because a copy of it goes into the look, which outlives this coroutine.
    const auto ending = [field, leaveReturnMode](Result result) {
        SaleState::Change c = saleEnding();
        // Left unset otherwise, so a confirmed order leaves return mode as it was.
        if (leaveReturnMode)
            c.returnMode = false;
        c.*field = AsyncState<Result>::complete(std::move(result));
        return c;
    };
    // C++ does not allow co_await inside a catch block. The exception is therefore carried out of
    // it, and the reading back happens below.
    std::exception_ptr failure;
    Order order;
    try {
        auto orderTask = orderForWrite();
        // Assigned once the order for the write is known. If that step throws, the uid stays empty
        // and the check below knows that nothing was sent.
        order = co_await std::move(orderTask);
        auto task = call(order);
        Result result = co_await std::move(task);
        publish(ending(std::move(result)));
        co_return true;
    } catch (...) {
        failure = std::current_exception();
    }
    // A plain refusal skips this block and is reported at once. The empty uid excludes a failure
    // that came before the write.
    if (isWriteOutcomeUnknown(failure) && !order.orderUid.isEmpty()) {
        m_orderNeedsReload = true;
        // The answer was lost: the order as the backend holds it tells whether it ended.
        EndingLanded endedBy = [landed, ending](const std::optional<Order>& held) -> std::optional<SaleState::Change> {
            std::optional<Result> result = landed(held);
            if (!result)
                return std::nullopt;
            return ending(std::move(*result));
        };
        std::optional<SaleState::Change> ended;
        try {
            // Tells a missing order from a failed read: the first is an answer that can prove a
            // deletion, the second throws and proves nothing.
            auto reading = heldOrder(order.orderUid, order.storeUid);
            const std::optional<Order> held = co_await std::move(reading);
            m_orderNeedsReload = false;
            ended = endedBy(held);
        } catch (...) {
            // Unread: looked at again below.
        }
        // The request failed for the caller, yet the backend holds the order as ended, so this
        // counts as success.
        if (ended) {
            publish(*ended);
            co_return true;
        }
        // The write may still be on its way. The failure is shown now, and the look replaces it
        // with the ending if that turns up later.
        startLookingForOrderEnding(order.orderUid, order.storeUid, std::move(endedBy));
    }
    SaleState::Change failed;
    failed.*field = AsyncState<Result>::failed(exceptionMessage(failure));
    publish(failed);
    co_return false;
}

// Reads an order where its absence is a valid answer, returned as an empty optional. Any other
// failure is thrown on.
QCoro::Task<std::optional<Order>> SaleCubit::heldOrder(QString orderUid, QString storeUid)
{
    auto self = selfPtr(this);
    std::exception_ptr failure;
    try {
        auto task = internalGetOrder(orderUid, storeUid);
        Order read = co_await std::move(task);
        co_return read;
    } catch (...) {
        failure = std::current_exception();
    }
    if (isNotFoundError(failure))
        co_return std::nullopt;
    // Must not be turned into an empty result: a lost connection would then look like a completed
    // deletion.
    std::rethrow_exception(failure);
}

// Repeats the reading until the ending is seen or the look stops. The uids and the judging
// function are copied, as the coroutine that started the look ends right away.
void SaleCubit::startLookingForOrderEnding(QString orderUid, QString storeUid, EndingLanded landed)
{
    std::weak_ptr<SaleCubit> weak = selfPtr(this);
    m_orderEndingLook.start(appClock().nowUtc(), [weak, orderUid, storeUid, landed]() -> QCoro::Task<LandingSeen> {
        auto c = weak.lock();
        if (!c || c->isClosed()) {
            if (c)
                c->m_orderEndingLook.stop();
            co_return LandingSeen::unread;
        }
        auto looking = c->lookForOrderEnding(orderUid, storeUid, landed);
        co_return co_await std::move(looking);
    });
}

// One attempt at finding a late ending, in a turn of its own. The order is judged by the same
// function as directly after the failed call, so all three endings share this code.
QCoro::Task<LandingSeen> SaleCubit::lookForOrderEnding(QString orderUid, QString storeUid, EndingLanded landed)
{
    auto self = selfPtr(this);
    SaleOrderTurn turn = takeOrderTurn();
    co_await turn.wait();
    const Order* open = state().openOrder();
    // A late ending must not empty a sale that now holds another order.
    if (!open || open->orderUid != orderUid) {
        // The sale went on to another order, or to none: the ending is not looked for there.
        m_orderEndingLook.stop();
        co_return LandingSeen::unread;
    }
    std::optional<Order> held;
    try {
        auto reading = heldOrder(orderUid, storeUid);
        held = co_await std::move(reading);
    } catch (...) {
        co_return LandingSeen::unread;
    }
    m_orderNeedsReload = false;
    // An empty result means the order is still as it was, and the look goes on.
    std::optional<SaleState::Change> ended = landed(held);
    if (!ended)
        co_return LandingSeen::notYet;
    publish(*ended);
    co_return LandingSeen::landed;
}

QCoro::Task<void> SaleCubit::onOrderParked(std::optional<api::DateTime> overrideValidUntil)
{
    auto self = selfPtr(this);
    // Counts from the request on and not from the turn, so the ending is noticeable while it waits
    // in the queue. A counter copes with overlap: a park and a confirm together make 2, and the
    // first to finish leaves 1.
    ++m_endingOrder;
    // Lowers the count on every way out, exceptions included. It is declared after self and so
    // destroyed before it, which keeps the cubit alive for the decrement.
    const auto ended = qScopeGuard([this] { --m_endingOrder; });
    auto task = inOrderTurn([this, overrideValidUntil] { return saleIgnoreEnded(parkOrder(overrideValidUntil)); });
    co_await std::move(task);
}

QCoro::Task<void> SaleCubit::onOrderParkedAsItIs()
{
    auto self = selfPtr(this);
    ++m_endingOrder;
    const auto ended = qScopeGuard([this] { --m_endingOrder; });
    // Passes true for keepValidity, so no date is written before the status changes.
    auto task = inOrderTurn([this] { return saleIgnoreEnded(parkOrder(std::nullopt, true)); });
    co_await std::move(task);
}

// Parks in up to two writes, first the validity date and then the status. The result is the order
// from the status call. With keepValidity the first write is left out.
QCoro::Task<bool> SaleCubit::parkOrder(std::optional<api::DateTime> overrideValidUntil, bool keepValidity)
{
    auto task = endOpenOrder(
        &SaleState::Change::orderParkState, true,
        [this, overrideValidUntil, keepValidity](Order order) -> QCoro::Task<Order> {
            const QString tenant = tenantUid();
            // A date given by the caller wins over the default of the tenant. Both may be absent,
            // and then the order is parked without touching its date.
            const std::optional<api::DateTime> validUntil =
                overrideValidUntil ? overrideValidUntil : internalGetDefaultValidUntilForParking();
            // An equal date is not sent, which saves a request for an order parked a second time
            // with the date it has.
            if (!keepValidity && validUntil && validUntil != order.validUntil) {
                OrderCreate update;
                update.overrideValidUntil = validUntil;
                // Written while the order is still open. If the status call fails afterwards, the
                // order stays open with the new date.
                auto updateTask = m_backend.updateOrder(std::move(update), order.orderUid, order.storeUid, tenant);
                co_await std::move(updateTask);
            }
            auto parkTask =
                m_backend.changeOrderStatus(order.orderUid, OrderChangeStatusENUM::parked, order.storeUid, tenant);
            co_return co_await std::move(parkTask);
        },
        [](const std::optional<Order>& held) { return heldInState(held, OrderOrderStateENUM::parked); });
    co_return co_await std::move(task);
}

QCoro::Task<void> SaleCubit::onOrderConfirmed()
{
    auto self = selfPtr(this);
    ++m_endingOrder;
    const auto ended = qScopeGuard([this] { --m_endingOrder; });
    auto task = inOrderTurn([this] { return saleIgnoreEnded(confirmOrder()); });
    co_await std::move(task);
}

// Confirms with a single status call. The false keeps return mode, which parking and deleting
// leave.
QCoro::Task<bool> SaleCubit::confirmOrder()
{
    auto task = endOpenOrder(
        &SaleState::Change::orderConfirmState, false,
        [this](Order order) {
            return m_backend.changeOrderStatus(order.orderUid, OrderChangeStatusENUM::confirmed, order.storeUid,
                                               tenantUid());
        },
        [](const std::optional<Order>& held) { return heldInState(held, OrderOrderStateENUM::confirmed); });
    co_return co_await std::move(task);
}

QCoro::Task<void> SaleCubit::onOrderDeleted()
{
    auto task = inOrderTurn([this] { return saleIgnoreEnded(deleteOrder()); });
    co_await std::move(task);
}

QCoro::Task<bool> SaleCubit::deleteOrder()
{
    // Taken before the request, because a deleted order can no longer be read back for its number.
    // It is the result used when the deletion is found out later.
    const QString number = state().openOrder() ? state().openOrder()->orderNumber : QString();
    auto task = endOpenOrder(
        &SaleState::Change::orderDeleteState, true,
        [this](Order order) -> QCoro::Task<QString> {
            auto deleteTask = m_backend.deleteOrder(order.orderUid, order.storeUid, tenantUid());
            co_await std::move(deleteTask);
            // The delete call answers nothing, so the number is supplied here as the result to
            // show.
            co_return order.orderNumber;
        },
        // Gone from the backend: the delete went through.
        [number](const std::optional<Order>& held) -> std::optional<QString> {
            // An order that can still be read has not been deleted, at least not yet.
            if (held)
                return std::nullopt;
            return number;
        });
    co_return co_await std::move(task);
}

// ---- Creating and flags

QCoro::Task<Order> SaleCubit::internalCreateOrder()
{
    // Creates the order on the backend and returns it without showing it. The turn is left to the
    // caller, and so is the reporting of a failure, including the refusal after a failed start.
    auto self = selfPtr(this);
    // The till may have an open order that could not be read: none is made beside it.
    if (state().startFailed)
        throw SaleStartFailedException();
    // Read before the flag is reset below. The flag holds for one order: it is used up even when
    // the creation fails.
    const bool vatFree = state().createNextAsVatFree;
    SaleState::Change used;
    used.createNextAsVatFree = false;
    used.originalOrderState = Wrapped<OrderOrderStateENUM>{};
    publish(used);

    // Read once, so device, store and tenant in the request belong together.
    const DeviceInfo device = m_backend.deviceInfo();
    OrderCreate create;
    create.deviceIdentifier = device.deviceIdentifier;
    create.type = OrderTypeENUM::order;
    create.vatFree = vatFree;
    auto task = m_backend.createOrder(std::move(create), device.storeInfo.storeUid, device.tenantInfo.tenantUid);
    co_return co_await std::move(task);
}

QCoro::Task<void> SaleCubit::onCreateNewOrder(bool returnMode, bool createNextAsVatFree)
{
    // Waiting for the turn keeps a quick second request from creating its order in the middle of
    // the first.
    auto self = selfPtr(this);
    SaleOrderTurn turn = takeOrderTurn();
    co_await turn.wait();

    SaleState::Change start;
    start.order = AsyncData<Order>::inProgress();
    start.returnMode = returnMode;
    // internalCreateOrder takes the flag from the state, so it has to be published before that
    // call.
    start.createNextAsVatFree = createNextAsVatFree;
    start.orderWasSettled = false;
    publish(start);
    try {
        auto task = internalCreateOrder();
        Order order = co_await std::move(task);
        SaleState::Change created;
        created.order = AsyncData<Order>::complete(std::move(order));
        // Points of the former order do not apply to the new one.
        created.customerLoyaltyPoints = AsyncData<CustomerLoyaltyPoints>::idle();
        publish(created);
    } catch (...) {
        // Also shows the refusal after a failed start, which arrives here as an exception like any
        // other.
        SaleState::Change failed;
        failed.order = AsyncData<Order>::failed(saleFailureText());
        failed.orderWasSettled = false;
        publish(failed);
    }
}

void SaleCubit::onReturnModeSet(bool value)
{
    // The flag setters change local state and nothing on the backend, so they take no turn and
    // work while a write is running.
    SaleState::Change c;
    c.returnMode = value;
    publish(c);
}

void SaleCubit::onCreateNextVatFreeSet(bool value)
{
    SaleState::Change c;
    c.createNextAsVatFree = value;
    publish(c);
}

void SaleCubit::onCreateNextVatFreeToggled() { onCreateNextVatFreeSet(!state().createNextAsVatFree); }

void SaleCubit::onSetDisplayGrossProfit(bool value)
{
    SaleState::Change c;
    c.displayGrossProfit = value;
    publish(c);
}

// ---- Shared reads

QCoro::Task<Order> SaleCubit::internalGetOrder(QString orderUid, QString storeUid)
{
    auto task = m_backend.getOrder(std::move(orderUid), std::move(storeUid), tenantUid());
    co_return co_await std::move(task);
}

// Joins the deliveries with the providers by the uid of the delivery method. The providers are
// read anew rather than taken from the state. A failure of either request is thrown on, so there
// is no half-joined list.
QCoro::Task<QList<OrderDeliveryWithDetails>> SaleCubit::internalGetDeliveries(QString orderUid, QString storeUid)
{
    const QString tenant = tenantUid();
    auto deliveriesTask = m_backend.listDeliveriesForAnOrder(std::move(orderUid), std::move(storeUid), tenant);
    const QList<OrderDelivery> deliveries = co_await std::move(deliveriesTask);
    auto providersTask = m_backend.listDeliveryMethodsWithProvider(tenant);
    const QList<DeliveryProviderWithMethod> providers = co_await std::move(providersTask);
    QList<OrderDeliveryWithDetails> out;
    for (const OrderDelivery& delivery : deliveries) {
        // Starts without a provider and stays so when no method matches; the delivery is kept in
        // the list all the same. The first match wins.
        OrderDeliveryWithDetails withDetails{delivery, std::nullopt};
        for (const DeliveryProviderWithMethod& provider : providers) {
            if (provider.deliveryProviderMethod.deliveryProviderMethodUid
                == delivery.shipping.deliveryProviderMethodUid) {
                withDetails.deliveryProviderWithMethod = provider;
                break;
            }
        }
        out.append(withDetails);
    }
    co_return out;
}

QCoro::Task<QList<OrderAdditionalNote>> SaleCubit::internalGetAdditionalNotes(QString orderUid, QString storeUid)
{
    auto task = m_backend.listOrderAdditionalNotes(std::move(orderUid), std::move(storeUid), tenantUid());
    co_return co_await std::move(task);
}

namespace {

// Reads one linked order into its slot. It takes copies and shared handles and does not touch the
// cubit, so it can run detached. A failure leaves the slot empty.
QCoro::Task<void> saleReadLinkedOrder(std::function<QCoro::Task<Order>(QString, QString, QString)> getOrder,
                                      OrderLinkType link, QString tenant, std::shared_ptr<std::optional<Order>> out,
                                      Completer<bool> done)
{
    try {
        auto task = getOrder(link.orderUid, link.storeUid, tenant);
        *out = co_await std::move(task);
    } catch (...) {
        // Left out: the lines then show without their earlier order.
    }
    // Must be reached after a failure too: the caller awaits this completer and would otherwise
    // wait forever.
    done.complete(true);
}

} // namespace

// Fetches the other orders that the lines link to. They are extra information, so failures shorten
// the result instead of failing the sale. Orders passed as alreadyFetched are used again without a
// request.
QCoro::Task<QList<Order>> SaleCubit::internalGetLinkedOrders(Order order, QList<Order> alreadyFetched)
{
    auto self = selfPtr(this);
    QList<OrderLinkType> kept;
    for (const OrderLinkType& link : order.addonLinksToOtherOrders()) {
        bool seen = false;
        // Links to the same order are read once, judged by the order uid. Links to A, B and A
        // leave A and B, in the order of their first appearance.
        for (const OrderLinkType& k : kept)
            seen = seen || k.orderUid == link.orderUid;
        if (!seen)
            kept.append(link);
    }
    QString tenant;
    try {
        // Without a device context no order can be asked for, and the result is an empty list
        // rather than an exception.
        tenant = tenantUid();
    } catch (...) {
        co_return QList<Order>{};
    }
    // All reads run at once; the result keeps the order of the links.
    QList<std::shared_ptr<std::optional<Order>>> results;
    QList<Completer<bool>> pending;
    for (const OrderLinkType& link : kept) {
        // A shared slot lets the running read write its result while the list around it still
        // grows.
        auto slot = std::make_shared<std::optional<Order>>();
        results.append(slot);
        const Order* reused = nullptr;
        for (const Order& fetched : alreadyFetched) {
            if (fetched.orderUid == link.orderUid) {
                reused = &fetched;
                break;
            }
        }
        // A reused order fills its slot here and adds no completer, so there is nothing to wait
        // for.
        if (reused) {
            *slot = *reused;
            continue;
        }
        // The copies in the list and in the read share one state, so completing one releases the
        // wait on the other.
        Completer<bool> done;
        pending.append(done);
        spawn(saleReadLinkedOrder(m_backend.getOrder, link, tenant, slot, done),
              QStringLiteral("SaleCubit.internalGetLinkedOrders"));
    }
    // Awaited one by one although the reads overlap; the total wait is about that of the slowest
    // read.
    for (const Completer<bool>& done : pending)
        co_await done;
    QList<Order> out;
    // Failed reads are skipped here. With A, B and C linked and B failing, the result is A and C,
    // so positions do not match those of the links.
    for (const auto& slot : results) {
        if (*slot)
            out.append(**slot);
    }
    co_return out;
}

// Finds the date a parked order gets when the caller names none. A lifespan below one day means
// that no date is set, and a date the order already has is kept, so parking again does not extend
// it.
std::optional<api::DateTime> SaleCubit::internalGetDefaultValidUntilForParking() const
{
    const qint64 days = m_backend.deviceInfo().tenantInfo.appSettings.defaultParkedOrderLifespanDays;
    if (days < 1)
        return std::nullopt;
    if (state().order.data && state().order.data->validUntil)
        return state().order.data->validUntil;
    // The lifespan is counted in seconds from now and then stretched to the end of the day it
    // falls on. Two days add 172800 seconds, so an order parked at noon lasts until the end of the
    // day after tomorrow.
    const QDateTime later = localNow().addSecs(days * 24 * 3600);
    return api::DateTime::fromQDateTime(endOfDateUtc(later));
}

// ---- Writes on the open order

QCoro::Task<void> SaleCubit::onChangeTypeToOrder()
{
    // The writes from here on share one course: take the turn, show progress, get a current order,
    // send the change, then publish the returned order together with the success.
    auto self = selfPtr(this);
    SaleOrderTurn turn = takeOrderTurn();
    co_await turn.wait();
    SaleState::Change start;
    start.orderChangeTypeToOrderState = AsyncState<QString>::inProgress();
    publish(start);
    try {
        auto orderTask = orderForWrite();
        const Order order = co_await std::move(orderTask);
        // Carries just the field to change; the others stay unset.
        OrderCreate update;
        update.type = OrderTypeENUM::order;
        auto task = m_backend.updateOrder(std::move(update), order.orderUid, order.storeUid, tenantUid());
        Order changed = co_await std::move(task);
        SaleState::Change done;
        done.order = AsyncData<Order>::complete(std::move(changed));
        done.orderChangeTypeToOrderState =
            AsyncState<QString>::complete(AppLocalizations::current().changedFromOfferToOrder());
        publish(done);
    } catch (...) {
        // Must stay inside the handler, as it looks at the exception being handled. It decides
        // whether the order has to be read again before the next write.
        noteFailedOrderWrite();
        SaleState::Change failed;
        failed.orderChangeTypeToOrderState = AsyncState<QString>::failed(saleFailureText());
        publish(failed);
        // After a failure the order is as before, so the points are not fetched again.
        co_return;
    }
    auto pointsTask = onFetchCustomerLoyaltyPoints();
    co_await std::move(pointsTask);
}

QCoro::Task<void> SaleCubit::onOfferValidUntilDateUpdated(QDateTime date)
{
    auto self = selfPtr(this);
    SaleOrderTurn turn = takeOrderTurn();
    co_await turn.wait();
    SaleState::Change start;
    start.offerValidUntilDateUpdateState = AsyncState<QString>::inProgress();
    publish(start);
    try {
        auto orderTask = orderForWrite();
        const Order order = co_await std::move(orderTask);
        OrderCreate update;
        update.type = OrderTypeENUM::offer;
        // The chosen day counts in full, so its end is sent and not the time of day held in the
        // date.
        update.overrideValidUntil = api::DateTime::fromQDateTime(endOfDateUtc(date));
        auto task = m_backend.updateOrder(std::move(update), order.orderUid, order.storeUid, tenantUid());
        Order changed = co_await std::move(task);
        UserFacedTimeOptions withDate;
        withDate.includeDate = true;
        SaleState::Change done;
        done.order = AsyncData<Order>::complete(std::move(changed));
        // The banner is made from the chosen date and not from the converted one, which as a UTC
        // time could show another day.
        done.offerValidUntilDateUpdateState =
            AsyncState<QString>::complete(AppLocalizations::current().offerValidUntilDateUpdatedBannerText(
                DateTimeX::toUserFacedTime(date, withDate)));
        publish(done);
    } catch (...) {
        noteFailedOrderWrite();
        SaleState::Change failed;
        failed.offerValidUntilDateUpdateState = AsyncState<QString>::failed(saleFailureText());
        publish(failed);
    }
}

QCoro::Task<void> SaleCubit::onOrderNoteUpdated(std::optional<QString> internalNote, std::optional<QString> note)
{
    // With neither note given there is nothing to write, and no turn is taken. An empty string
    // does count as given, so it is sent on.
    if (!internalNote && !note)
        co_return;
    auto self = selfPtr(this);
    SaleOrderTurn turn = takeOrderTurn();
    co_await turn.wait();
    SaleState::Change start;
    start.orderNoteUpdateState = AsyncState<>::inProgress();
    publish(start);
    try {
        auto orderTask = orderForWrite();
        const Order order = co_await std::move(orderTask);
        OrderCreate update;
        // A note that is absent stays absent in the update, so either note can be changed without
        // the other.
        update.note = note;
        update.internalNote = internalNote;
        auto task = m_backend.updateOrder(std::move(update), order.orderUid, order.storeUid, tenantUid());
        Order changed = co_await std::move(task);
        SaleState::Change done;
        done.order = AsyncData<Order>::complete(std::move(changed));
        done.orderNoteUpdateState = AsyncState<>::complete();
        publish(done);
    } catch (...) {
        noteFailedOrderWrite();
        SaleState::Change failed;
        failed.orderNoteUpdateState = AsyncState<>::failed(saleFailureText());
        publish(failed);
    }
}

// Takes in an order that was changed elsewhere and writes nothing itself. It reads just the parts
// that the new order makes outdated and publishes them together with it.
QCoro::Task<void> SaleCubit::onUpdateOrder(Order order, bool updateDeliveries)
{
    auto self = selfPtr(this);
    SaleOrderTurn turn = takeOrderTurn();
    co_await turn.wait();
    // A copy, because the state can change during the reads below and the comparisons need one
    // fixed order.
    const std::optional<Order> current = state().order.data;
    const QString tenant = tenantUid();
    SaleState::Change done;
    // The customer is compared by uid, so an order with the same customer costs no request and
    // keeps the one shown.
    if (!current || current->customerUid != order.customerUid) {
        auto task = m_backend.getCustomer(order.customerUid, tenant);
        auto value = co_await std::move(task);
        done.selectedCustomer = Wrapped<Customer>{std::move(value)};
    }
    if (!current || current->customerContact.customerContactUid != order.customerContact.customerContactUid) {
        auto task =
            m_backend.getCustomerContactOnCustomer(order.customerContact.customerContactUid, order.customerUid, tenant);
        auto value = co_await std::move(task);
        done.selectedCustomerContact = Wrapped<CustomerContact>{std::move(value)};
    }
    // Deliveries are not part of the order object, so the caller has to say when they changed.
    if (updateDeliveries && current) {
        auto task = internalGetDeliveries(current->orderUid, current->storeUid);
        auto value = co_await std::move(task);
        done.deliveries = AsyncData<QList<OrderDeliveryWithDetails>>::complete(std::move(value));
    }
    // The order is moved last, after the comparisons above have used its fields.
    done.order = AsyncData<Order>::complete(std::move(order));
    publish(done);
    auto pointsTask = onFetchCustomerLoyaltyPoints();
    co_await std::move(pointsTask);
}

// ---- Handlings

QCoro::Task<void> SaleCubit::onFetchHandlings()
{
    // The list is read once and then kept, and a call during a running read does nothing. After a
    // failure that left no data, the next call tries again. It does not concern the open order, so
    // no turn is taken.
    if (state().handlings.data || state().handlings.isInProgress())
        co_return;
    auto self = selfPtr(this);
    SaleState::Change start;
    start.handlings = AsyncData<QList<Handling>>::inProgress();
    publish(start);
    SaleState::Change done;
    try {
        auto task = m_backend.listHandlings(tenantUid());
        auto value = co_await std::move(task);
        done.handlings = AsyncData<QList<Handling>>::complete(std::move(value));
    } catch (...) {
        done.handlings = AsyncData<QList<Handling>>::failed(saleFailureText());
    }
    publish(done);
}

QCoro::Task<void> SaleCubit::onUpdateHandlingOnOrder(std::optional<Handling> handling)
{
    // Leaves the order with the given handling and no other, or with none when nothing is given.
    auto self = selfPtr(this);
    SaleOrderTurn turn = takeOrderTurn();
    co_await turn.wait();
    SaleState::Change start;
    start.orderHandlingUpdateState = AsyncState<>::inProgress();
    publish(start);
    try {
        auto orderTask = orderForWrite();
        const Order order = co_await std::move(orderTask);
        const QString tenant = tenantUid();
        // With handlings 1 and 2 on the order and 2 wanted, 1 is deleted, 2 is kept and nothing is
        // created. With 3 wanted, both are deleted and 3 is created.
        bool alreadyThere = false;
        for (const OrderHandling& existing : order.orderhandlings) {
            if (handling && existing.handlingUid == handling->handlingUid) {
                alreadyThere = true;
                continue;
            }
            auto task =
                m_backend.deleteOrderHandling(existing.orderHandlingUid, order.orderUid, order.storeUid, tenant);
            co_await std::move(task);
        }
        if (handling && !alreadyThere) {
            OrderHandlingCreate create;
            create.handlingUid = handling->handlingUid;
            auto task = m_backend.createOrderHandling(std::move(create), order.orderUid, order.storeUid, tenant);
            co_await std::move(task);
        }
        // The handling calls return no order, so the result of all of them is read once at the
        // end.
        auto readTask = internalGetOrder(order.orderUid, order.storeUid);
        Order read = co_await std::move(readTask);
        SaleState::Change done;
        done.order = AsyncData<Order>::complete(std::move(read));
        done.orderHandlingUpdateState = AsyncState<>::complete();
        publish(done);
    } catch (...) {
        // Some of the calls may have gone through before one failed. If the outcome of the failed
        // one is unknown, the order is marked for reading.
        noteFailedOrderWrite();
        SaleState::Change failed;
        failed.orderHandlingUpdateState = AsyncState<>::failed(saleFailureText());
        publish(failed);
        co_return;
    }
    auto pointsTask = onFetchCustomerLoyaltyPoints();
    co_await std::move(pointsTask);
}

// ---- Print, e-mail, payment methods, loyalty points

QCoro::Task<void> SaleCubit::onPrintOrderAsPdf()
{
    auto self = selfPtr(this);
    SaleState::Change start;
    start.printOrderAsPdfState = AsyncState<>::inProgress();
    publish(start);
    SaleState::Change done;
    try {
        // A copy, since the download and the printing both suspend. A missing order throws here,
        // within the try block, and is shown as a failed print.
        const Order order = requireOpenOrder();
        auto downloadTask = m_backend.downloadOrderPdf(order.orderUid, myStoreUid(), tenantUid());
        const Base64EncodedFile file = co_await std::move(downloadTask);
        // The content arrives as Base64 text, which is plain ASCII, so the Latin-1 conversion
        // loses nothing.
        const QByteArray bytes = QByteArray::fromBase64(file.content.toLatin1());
        const QString jobName = AppLocalizations::current().printOrderJobName(order.orderNumber);
        auto printTask = pdfPrinter().printPdf(bytes, jobName);
        const bool printed = co_await std::move(printTask);
        // False without an exception means that nothing was printed and nothing failed, so the
        // state returns to idle and no message about a failure appears.
        done.printOrderAsPdfState = printed ? AsyncState<>::complete() : AsyncState<>::idle();
    } catch (...) {
        done.printOrderAsPdfState = AsyncState<>::failed(errorText(std::current_exception()));
    }
    publish(done);
}

// Shows progress and outcome around sendOrderEmail, which does the sending. The order is not
// changed by it, so it needs no turn.
QCoro::Task<void> SaleCubit::onSendReceiptToEmail(QString email)
{
    auto self = selfPtr(this);
    SaleState::Change start;
    start.orderSendToEmailState = AsyncState<QString>::inProgress();
    publish(start);
    SaleState::Change done;
    try {
        auto task = sendOrderEmail(std::move(email));
        const QString text = co_await std::move(task);
        done.orderSendToEmailState = AsyncState<QString>::complete(text);
    } catch (...) {
        done.orderSendToEmailState = AsyncState<QString>::failed(saleFailureText());
    }
    publish(done);
}

// Sends the mail and returns the sentence to show; failures, including a missing open order, are
// thrown. It publishes nothing, so a caller decides how to report.
QCoro::Task<QString> SaleCubit::sendOrderEmail(QString email)
{
    auto self = selfPtr(this);
    const Order order = requireOpenOrder();
    auto task =
        m_backend.sendOrderReceipt(email, order.orderUid, OrderEmailTypeENUM::receipt, order.storeUid, tenantUid());
    co_await std::move(task);
    const AppLocalizations& l = AppLocalizations::current();
    // Offers go out by the same call and with the same mail type; the order type decides only the
    // wording of the banner.
    co_return order.orderType == OrderTypeENUM::order ? l.orderSentToEmailSuccessBannerText(order.orderNumber, email)
                                                      : l.offerSentToEmailSuccessBannerText(order.orderNumber, email);
}

QCoro::Task<void> SaleCubit::onGetPaymentMethods()
{
    if (!state().hasOpenOrder())
        co_return;
    auto self = selfPtr(this);
    // A copy, so that the request refers to one order even if the sale moves on while it runs.
    const Order order = *state().order.data;
    SaleState::Change start;
    start.paymentMethods = AsyncData<QList<OrderPaymentMethod>>::inProgress();
    publish(start);
    SaleState::Change done;
    try {
        auto task = m_backend.listAvailablePaymentMethodsForOrder(order.orderUid, order.storeUid, tenantUid());
        auto value = co_await std::move(task);
        done.paymentMethods = AsyncData<QList<OrderPaymentMethod>>::complete(std::move(value));
    } catch (...) {
        done.paymentMethods = AsyncData<QList<OrderPaymentMethod>>::failed(saleFailureText());
    }
    publish(done);
}

// Brings the points in line with the present order and customer. Without an order, a customer, a
// loyalty id or a points program they are set to idle, which also removes the points of a former
// customer. It is therefore called after changes to the order or the customer.
QCoro::Task<void> SaleCubit::onFetchCustomerLoyaltyPoints()
{
    const SaleState& s = state();
    if (!s.order.data || !s.selectedCustomer || s.selectedCustomer->loyaltyId.isEmpty()
        || !s.order.data->hasLoyaltyPointsProgram()) {
        SaleState::Change none;
        none.customerLoyaltyPoints = AsyncData<CustomerLoyaltyPoints>::idle();
        publish(none);
        co_return;
    }
    // A read already under way is not doubled. This call then ends at once and does not wait for
    // that read.
    if (s.customerLoyaltyPoints.isInProgress())
        co_return;
    auto self = selfPtr(this);
    // Copied before the publish below, which can replace the state that s refers to.
    const QString customerUid = s.selectedCustomer->customerUid;
    SaleState::Change start;
    start.customerLoyaltyPoints = AsyncData<CustomerLoyaltyPoints>::inProgress();
    publish(start);
    SaleState::Change done;
    try {
        auto task = m_backend.getCustomerLoyaltyPoints(customerUid, tenantUid());
        auto value = co_await std::move(task);
        done.customerLoyaltyPoints = AsyncData<CustomerLoyaltyPoints>::complete(std::move(value));
    } catch (...) {
        // A failure stays in this one field, so the sale goes on without the points.
        done.customerLoyaltyPoints = AsyncData<CustomerLoyaltyPoints>::failed(saleFailureText());
    }
    publish(done);
}

} // namespace tallyra
