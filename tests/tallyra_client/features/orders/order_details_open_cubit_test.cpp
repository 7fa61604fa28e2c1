/*
 * Drives the cubit behind an open order against a fake backend whose calls stay pending until the
 * test answers them, so a test can fix the exact order in which overlapping reads and edits
 * finish. The fixture records the states published after opening, both whole and as short pictures
 * of their statuses. A typical test calls open(), then loadFully() to get past the first load,
 * starts an edit or refresh with spawn() and answers the resulting calls by name. A call must be
 * waiting before it can be answered, hence the pumpUntil() steps in between.
 */
#include <gtest/gtest.h>

#include <QHash>
#include <any>
#include <functional>
#include <stdexcept>
#include <utility>

#include "core/state/completer.h"
#include "core/state/spawn.h"
#include "data/models/device_info.h"
#include "data/models/order/order_requests.h"
#include "data/models/order_delivery/delivery_provider.h"
#include "data/models/order_delivery/order_delivery_requests.h"
#include "data/models/stock/product_search_stock_details.h"
#include "data/models/stock/product_search_stock_request.h"
#include "features/orders/order_details_open/order_details_open_cubit.h"
#include "support/device_context_fixture.h"
#include "support/pump.h"
#include "support/qstring_printer.h"

using namespace tallyra;

namespace {

// Answers of the fake backend: a value, or none for a refusal.
template <class T>
using DetailsAnswer = Completer<std::optional<T>>;

// Takes the answer by value, so that the coroutine frame holds its own handle while it waits. An
// empty optional becomes an exception, which is how a failed backend call reaches the cubit.
template <class T>
QCoro::Task<T> awaitDetailsAnswer(DetailsAnswer<T> answer)
{
    std::optional<T> value = co_await answer;
    if (!value)
        throw std::runtime_error("refused by the fake");
    co_return *value;
}

// Every call is recorded by name; it waits until the test answers it, unless an answer for its
// name is given beforehand.
class DetailsFakeBackend {
public:
    QStringList calls;
    QList<OrderCreate> orderUpdates;
    QList<OrderItemUpdate> itemUpdates;
    QList<OrderDeliveryUpdate> deliveryUpdates;

    // Stores a factory rather than one answer: each call gets a fresh, already completed one and
    // is not queued, so waiting() does not count it. T must be the type that backend() uses for
    // that name, because std::any_cast throws on a different type.
    template <class T>
    void answerAlways(const QString& name, std::optional<T> value)
    {
        m_always[name] = [value] {
            DetailsAnswer<T> a;
            a.complete(value);
            return std::any(a);
        };
    }

    // The oldest call of that name still waiting.
    template <class T>
    void answer(const QString& name, std::optional<T> value)
    {
        // The entry leaves the queue before it is completed, so a resumed task that makes the same
        // call again finds the queue in order. A failed assertion ends just this helper, not the
        // test that called it.
        auto& waiting = m_waiting[name];
        ASSERT_FALSE(waiting.isEmpty()) << "no waiting call " << name.toStdString();
        std::any_cast<DetailsAnswer<T>>(waiting.takeFirst()).complete(std::move(value));
    }
    template <class T>
    void answerNewest(const QString& name, std::optional<T> value)
    {
        auto& waiting = m_waiting[name];
        ASSERT_FALSE(waiting.isEmpty()) << "no waiting call " << name.toStdString();
        std::any_cast<DetailsAnswer<T>>(waiting.takeLast()).complete(std::move(value));
    }
    int waiting(const QString& name) const { return m_waiting.value(name).size(); }
    // Refuses every call still waiting (a test's end), so that no task is left waiting for one.
    void refuseAllWaiting()
    {
        // The list is emptied before it is walked, because a refusal may resume a task that makes
        // a new call, and that call appends to m_refusals. The list also keeps calls answered
        // earlier, so complete() has to tolerate being run again on those.
        for (const auto& refuse : std::exchange(m_refusals, {}))
            refuse();
        m_waiting.clear();
    }

    OrderDetailsOpenBackend backend()
    {
        OrderDetailsOpenBackend b;
        // The order uid is part of the name, so reads of linked orders can be answered apart from
        // the main one. The test does not pass a tenant to the cubit; the expected value is the
        // one SetUp() stored in the device info.
        b.getOrder = [this](QString orderUid, QString, QString tenantUid) {
            EXPECT_EQ(tenantUid, QStringLiteral("tenant-t"));
            return call<Order>(QStringLiteral("getOrder:") + orderUid);
        };
        b.getCustomer = [this](QString, QString) { return call<Customer>(QStringLiteral("getCustomer")); };
        b.listOrderAdditionalNotes = [this](QString, QString, QString) {
            return call<OrderAdditionalNotesListResponse>(QStringLiteral("notes"));
        };
        b.listOrderReceiptsOnOrder = [this](QString, QString) {
            return call<ReceiptListResponse>(QStringLiteral("receipts"));
        };
        b.updateOrder = [this](OrderCreate update, QString, QString, QString) {
            orderUpdates.append(update);
            return call<Order>(QStringLiteral("updateOrder"));
        };
        b.updateOrderItem = [this](OrderItemUpdate update, QString, QString, QString, QString) {
            itemUpdates.append(update);
            return call<Order>(QStringLiteral("updateOrderItem"));
        };
        b.updateOrderDelivery = [this](OrderDeliveryUpdate update, QString, QString, QString, QString) {
            deliveryUpdates.append(update);
            return call<OrderDelivery>(QStringLiteral("updateOrderDelivery"));
        };
        b.reads.listDeliveriesForAnOrder = [this](QString, QString, QString) {
            return call<OrderDeliveryListResponse>(QStringLiteral("deliveries"));
        };
        b.reads.listDeliveryMethodsWithProvider = [this](QString) {
            return call<DeliveryProviderWithMethodListResponse>(QStringLiteral("methods"));
        };
        b.reads.getStockListForProductsAndLocations = [this](ProductSearchStockRequest, QString,
                                                             std::optional<qint64>) {
            return call<ProductSearchStockListResponse>(QStringLiteral("stock"));
        };
        return b;
    }

private:
    // An ordinary function that returns the task of a coroutine, not a coroutine itself: name may
    // refer to a temporary that is gone after the call, so it must be used up here. Recording
    // comes first, so calls with a prepared answer are listed too.
    template <class T>
    QCoro::Task<T> call(const QString& name)
    {
        calls.append(name);
        const QString& key = name;
        if (m_always.contains(key))
            return awaitDetailsAnswer(std::any_cast<DetailsAnswer<T>>(m_always[key]()));
        // The queue, the refusal and the awaiting task hold copies of one Completer, and
        // completing through one copy has to wake the task that waits on another.
        DetailsAnswer<T> a;
        m_waiting[key].append(std::any(a));
        m_refusals.append([a] { a.complete(std::nullopt); });
        return awaitDetailsAnswer(a);
    }

    QHash<QString, std::function<std::any()>> m_always;
    QHash<QString, QList<std::any>> m_waiting;
    QList<std::function<void()>> m_refusals;
};

OrderItem detailsLine(const char* uid)
{
    OrderItem item;
    item.orderItemUid = QString::fromUtf8(uid);
    item.productUid = QStringLiteral("p-") + item.orderItemUid;
    item.productType = ProductTypeENUM::stock;
    item.quantityOrdered = 100;
    item.quantityReserved = 100;
    item.reservationType = SalesReservationTypeENUM::warehouse;
    item.warehouseUid = QStringLiteral("w1");
    item.deliveryUid = QStringLiteral("d1");
    return item;
}

// The note serves as a mark that tells which answer ended up in the state. An empty customer uid
// means no customer read, so getCustomer need not be answered.
Order detailsOrder(const char* note = "", const char* customer = "")
{
    Order o;
    o.orderUid = QStringLiteral("order-1");
    o.storeUid = QStringLiteral("store-t");
    o.orderNumber = QStringLiteral("100001");
    o.note = QString::fromUtf8(note);
    o.customerUid = QString::fromUtf8(customer);
    o.items = {detailsLine("line-1")};
    return o;
}

// A one-letter picture of each published state: order, deliveries, stock, the three operations,
// linked, notes, receipts (i idle, p in progress, c complete, e error).
QString detailsPicture(const OrderDetailsOpenState& s)
{
    const auto st = [](AsyncStatus status) {
        switch (status) {
        case AsyncStatus::idle:
            return 'i';
        case AsyncStatus::inProgress:
            return 'p';
        case AsyncStatus::complete:
            return 'c';
        case AsyncStatus::error:
            return 'e';
        }
        return '?';
    };
    // For example, "ccc ipi ccc" is a fully loaded order while a line note is being saved.
    QString out;
    out += st(s.orderData.status);
    out += st(s.deliveries.status);
    out += st(s.stockInfo.status);
    out += ' ';
    out += st(s.updateOrderNoteState.status);
    out += st(s.updateOrderItemNoteState.status);
    out += st(s.updateAgreedDateState.status);
    out += ' ';
    out += st(s.linkedOrders.status);
    out += st(s.additionalNotes.status);
    out += st(s.orderReceipts.status);
    return out;
}

class OrderDetailsOpenCubitTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        DeviceInfo info;
        info.tenantInfo.tenantUid = QStringLiteral("tenant-t");
        test::runTask(context.device().setDeviceInfo(info));
        fake.answerAlways<DeliveryProviderWithMethodListResponse>(QStringLiteral("methods"),
                                                                  DeliveryProviderWithMethodListResponse{});
    }
    void TearDown() override
    {
        // One round may not be enough: a refused task can go on to make further calls, which are
        // queued after the refusals ran. The next round refuses those, and pumping lets the tasks
        // run on.
        for (int round = 0; round < 3; ++round) {
            fake.refuseAllWaiting();
            test::pumpEvents(30);
        }
    }

    void open()
    {
        // create() already starts the first read, so getOrder can be answered right after open().
        // The connection is made afterwards, so a state published within create() is not recorded.
        cubit = OrderDetailsOpenCubit::create(fake.backend(), QStringLiteral("order-1"), QStringLiteral("store-t"));
        QObject::connect(cubit.get(), &CubitBase::changed, [this] {
            pictures.append(detailsPicture(cubit->state()));
            states.append(cubit->state());
        });
    }

    // Answers the first wave and the second wave with empty results.
    void loadFully(const Order& order)
    {
        // Fits an order without customer and links, since it answers neither getCustomer nor reads
        // of linked orders. Deliveries are asked for once the order has come, and stock, notes and
        // receipts once the first wave is done. When receipts is waiting, the other two are as
        // well.
        fake.answer<Order>(QStringLiteral("getOrder:order-1"), order);
        test::pumpUntil([&] { return fake.waiting(QStringLiteral("deliveries")) == 1; });
        fake.answer<OrderDeliveryListResponse>(QStringLiteral("deliveries"), OrderDeliveryListResponse{});
        test::pumpUntil([&] { return fake.waiting(QStringLiteral("receipts")) == 1; });
        fake.answer<ProductSearchStockListResponse>(QStringLiteral("stock"), ProductSearchStockListResponse{});
        fake.answer<OrderAdditionalNotesListResponse>(QStringLiteral("notes"), OrderAdditionalNotesListResponse{});
        fake.answer<ReceiptListResponse>(QStringLiteral("receipts"), ReceiptListResponse{});
        test::pumpUntil([&] { return cubit->state().orderReceipts.isComplete(); });
        // Dropping the states of the first load makes index 0 the first state that the tested
        // action publishes.
        pictures.clear();
        states.clear();
    }

    // Members are destroyed in reverse order, so the fixture gives up its cubit before fake, whose
    // address the backend functions hold.
    test::TestDeviceContext context;
    DetailsFakeBackend fake;
    std::shared_ptr<OrderDetailsOpenCubit> cubit;
    QStringList pictures;
    QList<OrderDetailsOpenState> states;
};

TEST_F(OrderDetailsOpenCubitTest, FirstWaveThenSecondWave)
{
    open();
    loadFully(detailsOrder());
    EXPECT_TRUE(cubit->state().linkedOrders.isComplete()) << "no links: complete without a read";
    EXPECT_FALSE(fake.calls.contains(QStringLiteral("getCustomer")));
    EXPECT_EQ(fake.calls.filter(QStringLiteral("stock")).size(), 1);
}

TEST_F(OrderDetailsOpenCubitTest, LineNoteEditPublishesInOrder)
{
    open();
    loadFully(detailsOrder());
    Order edited = detailsOrder();
    edited.items[0].note = QStringLiteral("Gift wrap");

    spawn(cubit->onOrderItemNoteUpdated(QStringLiteral("Gift wrap"), edited.items[0]));
    fake.answer<Order>(QStringLiteral("updateOrderItem"), edited);
    test::pumpUntil([&] { return fake.waiting(QStringLiteral("stock")) == 1; });
    fake.answer<OrderDeliveryListResponse>(QStringLiteral("deliveries"), OrderDeliveryListResponse{});
    fake.answer<ProductSearchStockListResponse>(QStringLiteral("stock"), ProductSearchStockListResponse{});
    test::pumpUntil([&] { return cubit->state().stockInfo.isComplete(); });

    ASSERT_EQ(fake.itemUpdates.size(), 1);
    EXPECT_EQ(fake.itemUpdates[0].note, QStringLiteral("Gift wrap"));
    EXPECT_FALSE(fake.itemUpdates[0].quantityOrdered.has_value());
    // In order: saving starts; the new order arrives and the operation falls back to idle;
    // deliveries and then stock go into reload; the operation reports complete while both still
    // run; deliveries and stock finish. The idle in the second picture comes from copyWith(),
    // which does not carry an operation state over.
    EXPECT_EQ(pictures,
              (QStringList{"ccc ipi ccc", "ccc iii ccc", "cpc iii ccc", "cpp iii ccc", "cpp ici ccc", "ccp iii ccc",
                           "ccc iii ccc"}));
    EXPECT_EQ(states[1].orderData.data->order.items[0].note, QStringLiteral("Gift wrap"));
}

TEST_F(OrderDetailsOpenCubitTest, CustomerReadFailureFailsTheFirstWave)
{
    open();
    fake.answer<Order>(QStringLiteral("getOrder:order-1"), detailsOrder("", "customer-1"));
    test::pumpUntil([&] { return fake.waiting(QStringLiteral("getCustomer")) == 1; });
    fake.answer<Customer>(QStringLiteral("getCustomer"), std::nullopt);
    test::pumpUntil([&] { return cubit->state().orderData.isError(); });
    fake.answer<OrderDeliveryListResponse>(QStringLiteral("deliveries"), OrderDeliveryListResponse{});
    test::pumpEvents(30);

    // The error is the one state published. The deliveries answer comes after it and must neither
    // change the deliveries status nor start the second wave, which is why the stock and receipts
    // reads are absent.
    EXPECT_EQ(pictures, (QStringList{"eii iii iii"}));
    EXPECT_FALSE(fake.calls.contains(QStringLiteral("stock")));
    EXPECT_FALSE(fake.calls.contains(QStringLiteral("receipts")));
}

TEST_F(OrderDetailsOpenCubitTest, LinkedOrdersLeaveOutTheUnreadable)
{
    open();
    Order order = detailsOrder();
    OrderLinkType toA;
    toA.orderUid = QStringLiteral("credit-a");
    toA.orderItemUid = QStringLiteral("x");
    toA.type = OrderLinkTypeResponseENUM::credit;
    OrderLinkType toB = toA;
    toB.orderUid = QStringLiteral("credit-b");
    order.items[0].orderLinks = {toA, toB};
    fake.answer<Order>(QStringLiteral("getOrder:order-1"), order);
    test::pumpUntil([&] { return fake.waiting(QStringLiteral("deliveries")) == 1; });
    fake.answer<OrderDeliveryListResponse>(QStringLiteral("deliveries"), OrderDeliveryListResponse{});
    test::pumpUntil([&] { return fake.waiting(QStringLiteral("getOrder:credit-b")) == 1; });

    EXPECT_TRUE(cubit->state().linkedOrders.isInProgress());
    EXPECT_EQ(fake.waiting(QStringLiteral("getOrder:credit-a")), 1) << "both reads run at once";
    Order linked = detailsOrder();
    linked.orderUid = QStringLiteral("credit-b");
    fake.answer<Order>(QStringLiteral("getOrder:credit-b"), linked);
    // credit-a is refused, yet linkedOrders ends complete with credit-b alone: a linked order that
    // cannot be read costs its own entry, not the list.
    fake.answer<Order>(QStringLiteral("getOrder:credit-a"), std::nullopt);
    test::pumpUntil([&] { return cubit->state().linkedOrders.isComplete(); });
    ASSERT_EQ(cubit->state().linkedOrders.data->size(), 1);
    EXPECT_EQ(cubit->state().linkedOrders.data->at(0).orderUid, QStringLiteral("credit-b"));
}

TEST_F(OrderDetailsOpenCubitTest, RefreshDuringTheAgreedDateReReadKeepsTheRefreshedOrder)
{
    open();
    loadFully(detailsOrder("first"));
    OrderDelivery pickup;
    pickup.deliveryUid = QStringLiteral("d1");
    pickup.storePickup = OrderDeliveryStorePickup{};
    const api::DateTime date = api::DateTime::utc(2026, 4, 1);

    spawn(cubit->onAgreedDateChanged(date, pickup));
    fake.answer<OrderDelivery>(QStringLiteral("updateOrderDelivery"), pickup);
    test::pumpUntil([&] { return fake.waiting(QStringLiteral("getOrder:order-1")) == 1; });
    // Two getOrder calls wait after this, the date change's first and the refresh's second, so
    // answerNewest() picks the refresh.
    spawn(cubit->onRefresh());
    // The refresh finishes first; the date change's re-read answers after it.
    fake.answerNewest<Order>(QStringLiteral("getOrder:order-1"), detailsOrder("refreshed"));
    test::pumpUntil([&] { return fake.waiting(QStringLiteral("deliveries")) == 1; });
    fake.answer<OrderDeliveryListResponse>(QStringLiteral("deliveries"), OrderDeliveryListResponse{});
    test::pumpUntil([&] { return cubit->state().orderData.data->order.note == QStringLiteral("refreshed"); });
    // This read began before the refresh, so its order must be dropped now that the refresh has
    // published. The deliveries are still reloaded, which is what the wait below sees.
    fake.answer<Order>(QStringLiteral("getOrder:order-1"), detailsOrder("re-read"));
    test::pumpUntil([&] { return fake.waiting(QStringLiteral("deliveries")) == 1; });

    ASSERT_EQ(fake.deliveryUpdates.size(), 1);
    EXPECT_TRUE(fake.deliveryUpdates[0].storePickup.has_value());
    EXPECT_FALSE(fake.deliveryUpdates[0].shipping.has_value());
    EXPECT_EQ(fake.deliveryUpdates[0].storePickup->agreedPickupDate, date);
    EXPECT_EQ(cubit->state().orderData.data->order.note, QStringLiteral("refreshed"));
    EXPECT_TRUE(cubit->state().deliveries.isInProgress()) << "the date change reloads the deliveries";
}

TEST_F(OrderDetailsOpenCubitTest, AgreedDateReReadDoesNotOverwriteANewerOrder)
{
    open();
    loadFully(detailsOrder("first"));
    OrderDelivery shipping;
    shipping.deliveryUid = QStringLiteral("d1");
    spawn(cubit->onAgreedDateChanged(api::DateTime::utc(2026, 4, 1), shipping));
    fake.answer<OrderDelivery>(QStringLiteral("updateOrderDelivery"), shipping);
    test::pumpUntil([&] { return fake.waiting(QStringLiteral("getOrder:order-1")) == 1; });
    // Without storePickup the date goes into the shipping part as agreedDeliveryDate, while the
    // pickup in the test above gets agreedPickupDate.
    ASSERT_TRUE(fake.deliveryUpdates[0].shipping.has_value());
    EXPECT_EQ(fake.deliveryUpdates[0].shipping->agreedDeliveryDate, api::DateTime::utc(2026, 4, 1));

    // Another edit publishes an order while the re-read runs.
    fake.answerAlways<Order>(QStringLiteral("updateOrder"), detailsOrder("edited"));
    spawn(cubit->onOrderNoteUpdated(QStringLiteral("edited"), std::nullopt));
    test::pumpUntil([&] { return cubit->state().orderData.data->order.note == QStringLiteral("edited"); });
    // This re-read was asked for before the note edit published, so its answer is out of date
    // although it arrives last. Arrival order does not decide; an order published in the meantime
    // does.
    fake.answer<Order>(QStringLiteral("getOrder:order-1"), detailsOrder("stale re-read"));
    test::pumpUntil([&] { return fake.waiting(QStringLiteral("deliveries")) == 1; });
    EXPECT_EQ(cubit->state().orderData.data->order.note, QStringLiteral("edited"));
    ASSERT_EQ(fake.orderUpdates.size(), 1);
    EXPECT_EQ(fake.orderUpdates[0].note, QStringLiteral("edited"));
    EXPECT_FALSE(fake.orderUpdates[0].internalNote.has_value());
}

TEST_F(OrderDetailsOpenCubitTest, OlderRefreshEndingLastDoesNotReplaceTheNewer)
{
    open();
    loadFully(detailsOrder("first"));
    spawn(cubit->onRefresh());
    spawn(cubit->onRefresh());
    fake.answer<Order>(QStringLiteral("getOrder:order-1"), detailsOrder("older"));
    fake.answer<Order>(QStringLiteral("getOrder:order-1"), detailsOrder("newer"));
    // The older run got its order first, so its deliveries call is the first of the two in the
    // queue. Both runs are now past the order read, and the one started last must win although the
    // other ends last.
    test::pumpUntil([&] { return fake.waiting(QStringLiteral("deliveries")) == 2; });
    // The newer run's deliveries answer first, the older's last.
    fake.answerNewest<OrderDeliveryListResponse>(QStringLiteral("deliveries"), OrderDeliveryListResponse{});
    test::pumpEvents(20);
    fake.answer<OrderDeliveryListResponse>(QStringLiteral("deliveries"), OrderDeliveryListResponse{});
    test::pumpEvents(30);
    EXPECT_EQ(cubit->state().orderData.data->order.note, QStringLiteral("newer"));
}

TEST_F(OrderDetailsOpenCubitTest, NothingIsPublishedAfterClose)
{
    open();
    fake.answer<Order>(QStringLiteral("getOrder:order-1"), detailsOrder());
    test::pumpUntil([&] { return fake.waiting(QStringLiteral("deliveries")) == 1; });
    fake.answer<OrderDeliveryListResponse>(QStringLiteral("deliveries"), OrderDeliveryListResponse{});
    test::pumpUntil([&] { return fake.waiting(QStringLiteral("receipts")) == 1; });
    // Three reads of the second wave are pending here. After close() their results, the refusal
    // included, must change nothing, so orderReceipts stays in progress. The state can still be
    // read because the fixture holds the cubit.
    cubit->close();
    const int before = pictures.size();
    fake.answer<ProductSearchStockListResponse>(QStringLiteral("stock"), ProductSearchStockListResponse{});
    fake.answer<OrderAdditionalNotesListResponse>(QStringLiteral("notes"), std::nullopt);
    fake.answer<ReceiptListResponse>(QStringLiteral("receipts"), ReceiptListResponse{});
    test::pumpEvents(30);
    EXPECT_EQ(pictures.size(), before);
    EXPECT_TRUE(cubit->state().orderReceipts.isInProgress());
}

TEST(OrderDetailsOpenState, OperationStatesAreTransient)
{
    OrderDetailsOpenState s;
    // copyWith() resets an operation state that the call does not name, so a finished save is
    // reported in one state and the next change returns it to idle. A listener has to react to
    // complete when it is published.
    s = s.copyWith({.updateOrderNoteState = AsyncState<>::complete()});
    EXPECT_TRUE(s.updateOrderNoteState.isComplete());
    s = s.copyWith({.showSellerName = true});
    EXPECT_TRUE(s.updateOrderNoteState.isIdle());
    EXPECT_TRUE(s.showSellerName);

    OrderDelivery opened;
    // The two deliveries differ in the method alone: m1 on both sides asks for no refresh, m2
    // against m1 does.
    opened.shipping.deliveryProviderMethodUid = QStringLiteral("m1");
    OrderDelivery returned = opened;
    EXPECT_FALSE(OrderDetailsOpenState::shouldRefreshAfterDeliveryChange(returned, opened));
    returned.shipping.deliveryProviderMethodUid = QStringLiteral("m2");
    EXPECT_TRUE(OrderDetailsOpenState::shouldRefreshAfterDeliveryChange(returned, opened));
}

} // namespace
