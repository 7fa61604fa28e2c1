/*
 * Loads one order with its customer and deliveries, then fills in stock, linked orders, notes and
 * receipts in the background, and sends edits of notes and dates to the backend. Results reach
 * listeners through publish, which copies the changes into the state. Each kind of read has a run
 * counter that is raised at its start and compared after the wait, so a slow older answer cannot
 * replace a newer one. Order data has a revision as well, with which the date change notices that
 * the order moved on during its own re-read.
 */
#include "features/orders/order_details_open/order_details_open_cubit.h"

#include <stdexcept>
#include <vector>

#include "core/state/spawn.h"
#include "data/device/device_manager.h"
#include "data/models/device_info.h"
#include "data/models/order/order_additional_note.h"
#include "data/models/order/order_requests.h"
#include "data/models/order_delivery/order_delivery_requests.h"

namespace tallyra {

namespace {

// Read anew for each request, so the tenant is the one in the device information at that time.
QString detailsTenantUid() { return DeviceManager::instance().deviceInfo().tenantInfo.tenantUid; }

using DeliveriesData = AsyncData<QList<OrderDeliveryWithDetails>>;

} // namespace

// Loading starts here and not in the constructor because load takes selfPtr(this), which needs a
// shared_ptr that already owns the cubit.
std::shared_ptr<OrderDetailsOpenCubit> OrderDetailsOpenCubit::create(OrderDetailsOpenBackend backend, QString orderUid,
                                                                     QString storeUid)
{
    std::shared_ptr<OrderDetailsOpenCubit> cubit(
        new OrderDetailsOpenCubit(std::move(backend), std::move(orderUid), std::move(storeUid)));
    spawn(cubit->onInit(), QStringLiteral("OrderDetailsOpenCubit.onInit"));
    return cubit;
}

OrderDetailsOpenCubit::OrderDetailsOpenCubit(OrderDetailsOpenBackend backend, QString orderUid, QString storeUid)
    : Cubit(OrderDetailsOpenState{}), m_backend(std::move(backend)), m_orderUid(std::move(orderUid)),
      m_storeUid(std::move(storeUid))
{}

// The revision rises for any change of orderData, progress and failure included, not just for a
// newly loaded order.
void OrderDetailsOpenCubit::publish(const OrderDetailsOpenState::Changes& changes)
{
    if (changes.orderData)
        ++m_orderRevision;
    emit(state().copyWith(changes));
}

// Any orderData already in extra is overwritten. The other changes go out in the same emit, so
// listeners see them together with the order.
void OrderDetailsOpenCubit::publishOrder(OrderDetailsOpenData data, OrderDetailsOpenState::Changes extra)
{
    extra.orderData = AsyncData<OrderDetailsOpenData>::complete(std::move(data));
    publish(extra);
}

// Throws when no order is loaded. The reference points into the current state, so a caller that
// goes on to publish or wait must copy what it needs first.
const OrderDetailsOpenData& OrderDetailsOpenCubit::loadedData() const
{
    if (!state().orderData.data)
        throw std::logic_error("the order has not been loaded");
    return *state().orderData.data;
}

QCoro::Task<Order> OrderDetailsOpenCubit::fetchOrder()
{
    return m_backend.getOrder(m_orderUid, m_storeUid, detailsTenantUid());
}

// The order is taken by value because the coroutine can outlive the caller's variable. An order
// without a customer makes no request.
QCoro::Task<std::optional<Customer>> OrderDetailsOpenCubit::fetchCustomer(Order order)
{
    if (!order.hasCustomer())
        co_return std::nullopt;
    auto task = m_backend.getCustomer(order.customerUid, detailsTenantUid());
    Customer customer = co_await std::move(task);
    co_return customer;
}

QCoro::Task<void> OrderDetailsOpenCubit::onInit() { return load(true); }

// Without the progress state the order on screen is not replaced while the refresh runs.
QCoro::Task<void> OrderDetailsOpenCubit::onRefresh() { return load(false); }

QCoro::Task<void> OrderDetailsOpenCubit::load(bool showProgress)
{
    // Keeps the cubit alive while the coroutine is suspended; the other coroutines hold themselves
    // the same way.
    auto self = selfPtr(this);
    // If run 1 is still waiting when a refresh starts run 2, run 1 later finds the counter at 2
    // and drops its result or its failure.
    const quint64 run = ++m_orderRun;
    if (showProgress)
        publish({.orderData = AsyncData<OrderDetailsOpenData>::inProgress()});
    std::exception_ptr failure;
    try {
        auto orderTask = fetchOrder();
        Order order = co_await std::move(orderTask);
        // Raising the deliveries counter here makes this load supersede a getDeliveries already
        // under way, and lets one started later supersede this load.
        const quint64 deliveriesRun = ++m_deliveriesRun;
        // QCoro tasks start when they are created, so the deliveries and the customer are read
        // side by side although they are awaited one after the other.
        auto deliveriesTask = loadOrderDeliveriesWithDetails(m_backend.reads, order);
        auto customerTask = fetchCustomer(order);
        std::optional<Customer> customer = co_await std::move(customerTask);
        DeliveriesData deliveries = co_await std::move(deliveriesTask);
        if (run != m_orderRun)
            co_return;
        OrderDetailsOpenState::Changes extra;
        // When a newer deliveries read has started, only the order is published; including these
        // deliveries would overwrite that read's state.
        if (deliveriesRun == m_deliveriesRun)
            extra.deliveries = std::move(deliveries);
        publishOrder(OrderDetailsOpenData{order, std::move(customer)}, std::move(extra));
        // The additional reads start only after the order is published, and not for a cubit that
        // has been closed meanwhile.
        if (!isClosed())
            lazyLoadAdditionalDataForOrder(order);
        co_return;
    } catch (...) {
        failure = std::current_exception();
    }
    if (run == m_orderRun)
        publish({.orderData = AsyncData<OrderDetailsOpenData>::failed(exceptionMessage(failure))});
}

// Four independent reads, each with its own counter and its own part of the state, so one failing
// does not stop the others. Each takes a copy of the order, so the reference need not outlive this
// call.
void OrderDetailsOpenCubit::lazyLoadAdditionalDataForOrder(const Order& order)
{
    spawn(getStockInfo(order), QStringLiteral("OrderDetailsOpenCubit.getStockInfo"));
    spawn(getLinkedOrders(order), QStringLiteral("OrderDetailsOpenCubit.getLinkedOrders"));
    spawn(getAdditionalNotes(order), QStringLiteral("OrderDetailsOpenCubit.getAdditionalNotes"));
    spawn(getOrderReceipts(order), QStringLiteral("OrderDetailsOpenCubit.getOrderReceipts"));
}

// There is no catch here: the helper's result is already an AsyncData and is published as it
// comes.
QCoro::Task<void> OrderDetailsOpenCubit::getDeliveries(Order order)
{
    auto self = selfPtr(this);
    const quint64 run = ++m_deliveriesRun;
    publish({.deliveries = DeliveriesData::inProgress()});
    auto task = loadOrderDeliveriesWithDetails(m_backend.reads, std::move(order));
    DeliveriesData result = co_await std::move(task);
    if (run == m_deliveriesRun)
        publish({.deliveries = std::move(result)});
}

QCoro::Task<void> OrderDetailsOpenCubit::getStockInfo(Order order)
{
    auto self = selfPtr(this);
    using StockData = AsyncData<QList<ItemStockInfo>>;
    const quint64 run = ++m_stockRun;
    publish({.stockInfo = StockData::inProgress()});
    std::exception_ptr failure;
    try {
        auto task = fetchItemStockInfo(m_backend.reads, std::move(order));
        QList<ItemStockInfo> stock = co_await std::move(task);
        // An outdated result is dropped without a word, since the newer run publishes its own.
        if (run == m_stockRun)
            publish({.stockInfo = StockData::complete(std::move(stock))});
        co_return;
    } catch (...) {
        failure = std::current_exception();
    }
    if (run == m_stockRun)
        publish({.stockInfo = StockData::failed(exceptionMessage(failure))});
}

QCoro::Task<void> OrderDetailsOpenCubit::getLinkedOrders(Order order)
{
    auto self = selfPtr(this);
    using LinkedData = AsyncData<QList<Order>>;
    // The counter is raised before the empty check, so an order without links also outdates an
    // earlier read that is still running.
    const quint64 run = ++m_linkedRun;
    const QList<OrderLinkType> links = linkedOrderRefs(order);
    if (links.isEmpty()) {
        publish({.linkedOrders = LinkedData::complete({})});
        co_return;
    }
    publish({.linkedOrders = LinkedData::inProgress()});
    // Every read starts before the first is awaited; a failed read counts as no order.
    std::vector<QCoro::Task<std::optional<Order>>> reads;
    const QString tenantUid = detailsTenantUid();
    for (const OrderLinkType& link : links) {
        // The lambda captures nothing and takes its values as parameters, because parameters are
        // kept in the coroutine's frame. The closure itself is gone at the end of each pass, while
        // the read may still be waiting.
        auto read = [](OrderDetailsOpenBackend::GetOrder getOrder, QString orderUid, QString storeUid,
                       QString tenant) -> QCoro::Task<std::optional<Order>> {
            try {
                auto task = getOrder(std::move(orderUid), std::move(storeUid), std::move(tenant));
                Order linked = co_await std::move(task);
                co_return linked;
            } catch (...) {
                co_return std::nullopt;
            }
        };
        reads.push_back(read(m_backend.getOrder, link.orderUid, link.storeUid, tenantUid));
    }
    QList<Order> orders;
    // Awaiting in the order of the links keeps that order in the list, whichever read finishes
    // first. With three links and the second failing, the first and third orders are shown.
    for (auto& read : reads) {
        std::optional<Order> linked = co_await std::move(read);
        if (linked)
            orders.append(std::move(*linked));
    }
    if (run == m_linkedRun)
        publish({.linkedOrders = LinkedData::complete(std::move(orders))});
}

QCoro::Task<void> OrderDetailsOpenCubit::getAdditionalNotes(Order order)
{
    auto self = selfPtr(this);
    using NotesData = AsyncData<QList<OrderAdditionalNote>>;
    const quint64 run = ++m_notesRun;
    publish({.additionalNotes = NotesData::inProgress()});
    std::exception_ptr failure;
    try {
        auto task = m_backend.listOrderAdditionalNotes(order.orderUid, order.storeUid, detailsTenantUid());
        OrderAdditionalNotesListResponse page = co_await std::move(task);
        if (run == m_notesRun)
            publish({.additionalNotes = NotesData::complete(page.items)});
        co_return;
    } catch (...) {
        failure = std::current_exception();
    }
    if (run == m_notesRun)
        publish({.additionalNotes = NotesData::failed(exceptionMessage(failure))});
}

QCoro::Task<void> OrderDetailsOpenCubit::getOrderReceipts(Order order)
{
    auto self = selfPtr(this);
    using ReceiptsData = AsyncData<QList<ReceiptResponse>>;
    const quint64 run = ++m_receiptsRun;
    publish({.orderReceipts = ReceiptsData::inProgress()});
    std::exception_ptr failure;
    try {
        auto task = m_backend.listOrderReceiptsOnOrder(order.orderUid, detailsTenantUid());
        ReceiptListResponse page = co_await std::move(task);
        if (run == m_receiptsRun)
            publish({.orderReceipts = ReceiptsData::complete(page.items)});
        co_return;
    } catch (...) {
        failure = std::current_exception();
    }
    if (run == m_receiptsRun)
        publish({.orderReceipts = ReceiptsData::failed(exceptionMessage(failure))});
}

// Requires a loaded order, or loadedData throws. Deliveries and stock are read again for the
// updated order; linked orders, notes and receipts are left as they are.
void OrderDetailsOpenCubit::onOrderUpdated(const Order& order)
{
    publishOrder(loadedData().withOrder(order));
    spawn(getDeliveries(order), QStringLiteral("OrderDetailsOpenCubit.getDeliveries"));
    spawn(getStockInfo(order), QStringLiteral("OrderDetailsOpenCubit.getStockInfo"));
}

// A nullopt note is passed on as unset, and two of them send nothing. An empty string is a value
// and is sent.
QCoro::Task<void> OrderDetailsOpenCubit::onOrderNoteUpdated(std::optional<QString> note,
                                                            std::optional<QString> internalNote)
{
    if (!note && !internalNote)
        co_return;
    auto self = selfPtr(this);
    publish({.updateOrderNoteState = AsyncState<>::inProgress()});
    std::exception_ptr failure;
    try {
        OrderCreate update;
        update.note = note;
        update.internalNote = internalNote;
        auto task = m_backend.updateOrder(std::move(update), m_orderUid, m_storeUid, detailsTenantUid());
        Order updated = co_await std::move(task);
        // The new order and the completed note state go out in one publish. loadedData is called
        // inside the try, so its exception ends up as a failed note state.
        publishOrder(loadedData().withOrder(std::move(updated)), {.updateOrderNoteState = AsyncState<>::complete()});
        co_return;
    } catch (...) {
        failure = std::current_exception();
    }
    publish({.updateOrderNoteState = AsyncState<>::failed(exceptionMessage(failure))});
}

QCoro::Task<void> OrderDetailsOpenCubit::onOrderItemNoteUpdated(QString note, OrderItem orderItem)
{
    auto self = selfPtr(this);
    // A copy, since the publish below replaces the state the reference points into. It is made
    // before the try, so without a loaded order the exception leaves through the task and no
    // progress is published.
    const Order order = loadedData().order;
    publish({.updateOrderItemNoteState = AsyncState<>::inProgress()});
    std::exception_ptr failure;
    try {
        OrderItemUpdate update;
        update.note = std::move(note);
        auto task = m_backend.updateOrderItem(std::move(update), orderItem.orderItemUid, order.orderUid, order.storeUid,
                                              detailsTenantUid());
        Order updated = co_await std::move(task);
        // onOrderUpdated starts further reads, which a closed cubit must not do.
        if (isClosed())
            co_return;
        onOrderUpdated(updated);
        publish({.updateOrderItemNoteState = AsyncState<>::complete()});
        co_return;
    } catch (...) {
        failure = std::current_exception();
    }
    publish({.updateOrderItemNoteState = AsyncState<>::failed(exceptionMessage(failure))});
}

// Works in two parts: save the date and publish the outcome, then read the order again. The date
// is complete before the second part begins, so a failed re-read does not turn a saved date into a
// failure.
QCoro::Task<void> OrderDetailsOpenCubit::onAgreedDateChanged(api::DateTime date, OrderDelivery delivery)
{
    auto self = selfPtr(this);
    using DateState = AsyncState<api::DateTime>;
    const Order shown = loadedData().order;
    publish({.updateAgreedDateState = DateState::inProgress()});
    std::exception_ptr failure;
    try {
        OrderDeliveryUpdate update;
        // The delivery's own kind decides which half of the request is filled; the other half
        // stays unset.
        if (delivery.storePickup)
            update.storePickup = OrderDeliveryStorePickupRequest{date};
        else
            update.shipping = OrderDeliveryShippingRequest::empty(date);
        auto task = m_backend.updateOrderDelivery(std::move(update), delivery.deliveryUid, shown.orderUid,
                                                  shown.storeUid, detailsTenantUid());
        co_await std::move(task);
        publish({.updateAgreedDateState = DateState::complete(date)});
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        publish({.updateAgreedDateState = DateState::failed(exceptionMessage(failure))});
        co_return;
    }

    // Taken just before the re-read. If it is 4 here and another update has made it 5 when the
    // answer arrives, the fetched order is not published over the newer one.
    const quint64 revision = m_orderRevision;
    std::optional<Order> fresh;
    try {
        auto task = fetchOrder();
        fresh = co_await std::move(task);
    } catch (...) {
        // A failed re-read is not reported; the order already shown stays.
        fresh.reset();
    }
    if (isClosed())
        co_return;
    if (fresh && revision == m_orderRevision && state().orderData.data)
        publishOrder(state().orderData.data->withOrder(*fresh));
    // Deliveries are read again in either case, since the date was saved: with the fetched order
    // if there is one, otherwise with the copy taken at the start.
    spawn(getDeliveries(fresh ? *fresh : shown), QStringLiteral("OrderDetailsOpenCubit.getDeliveries"));
}

void OrderDetailsOpenCubit::onSetShowGrossProfit(bool value) { publish({.showGrossProfit = value}); }

void OrderDetailsOpenCubit::onSetShowSellerName(bool value) { publish({.showSellerName = value}); }

} // namespace tallyra
