/*
 * Drives the sale engine through its public handlers against a fake backend and checks two things:
 * the exact backend calls, in order, and the state it publishes. Most tests fill the fake first,
 * open an order, forget the calls that took, then run one handler. Calls are logged as text with
 * their arguments, and the same text makes the fake refuse or hold a call. A recorder collects
 * each published state where a result is shown only briefly. The tests follow a sale from start
 * and restore through opening, ending, parking and replacing to creating an order.
 */
#include <gtest/gtest.h>

#include <QTimeZone>
#include <functional>
#include <optional>

#include "core/time/clock.h"
#include "core/time/date_utils.h"
#include "features/sale/sale_cubit/sale_cubit.h"
#include "l10n/app_localizations.h"
#include "sale_test_support.h"
#include "support/run_task.h"
#include "widgets/pdf/pdf_printer.h"

namespace tallyra::test {
namespace {

// A fresh engine over a fake backend.
struct SaleRig {
    std::shared_ptr<FakeSaleBackend> fake = std::make_shared<FakeSaleBackend>();
    std::shared_ptr<SaleCubit> cubit;

    // Makes the engine at the first use, not with the rig, so a test can put the device, orders
    // and refusals into the fake beforehand.
    SaleCubit& sale()
    {
        if (!cubit)
            cubit = SaleCubit::create(fake->backend());
        return *cubit;
    }
    // Opens the order the fake holds and forgets the calls made so far.
    void openHeld(const QString& uid)
    {
        // Clearing the log after opening is what lets the tests compare the whole list of calls
        // with just the ones their own handler made. Writes and refusals are kept.
        runTask(sale().onOpenOrder(uid, QStringLiteral("store-t")));
        fake->calls.clear();
    }
    // Starts the engine and waits for the restore it runs in the background.
    void initAndWait()
    {
        runTask(sale().onInit());
        // The task of onInit can end before the restore does, so the wait looks at initState,
        // which leaves the in-progress state only when the start has completed or failed.
        saleSpinUntil([&] { return !sale().state().initState.isInProgress(); });
    }
};

// Builds a receipt with nothing but its uid, store and settle state, which is what the restore
// tells receipts apart by in these tests.
ReceiptResponse saleReceipt(const QString& uid, ReceiptStateENUM state)
{
    ReceiptResponse r;
    r.orderReceiptUid = uid;
    r.storeUid = QStringLiteral("store-t");
    r.settleState = state;
    return r;
}

// ---- Start and restore

TEST(SaleCubitStart, WithoutALastOrderCompletesEmpty)
{
    SaleRig rig;
    rig.initAndWait();
    const SaleState& s = rig.sale().state();
    // The device names no last order, so the delivery methods are all that is read.
    EXPECT_EQ(rig.fake->calls, QStringList{QStringLiteral("listDeliveryMethodsWithProvider")});
    EXPECT_TRUE(s.initState.isComplete());
    EXPECT_TRUE(s.deviceInfo.isComplete());
    EXPECT_TRUE(s.order.isIdle());
    EXPECT_TRUE(s.deliveryProviders.isComplete());
}

// Only an open order that is still to be paid comes back as the sale.
TEST(SaleCubitStart, AParkedOrAFullyPaidLastOrderIsNeitherRestoredNorReopened)
{
    // Each case breaks one of the two conditions: the first order is unpaid but parked, the second
    // is open but fully paid.
    struct NotRestored {
        const char* name;
        OrderOrderStateENUM orderState;
        OrderSettleStateENUM settleState;
    } const cases[] = {
        {"parked", OrderOrderStateENUM::parked, OrderSettleStateENUM::notStarted},
        {"paid but left open", OrderOrderStateENUM::open, OrderSettleStateENUM::complete},
    };
    for (const NotRestored& c : cases) {
        SCOPED_TRACE(c.name);
        SaleRig rig;
        rig.fake->device = saleDeviceInfo(QStringLiteral("p1"));
        Order order = saleOrder(QStringLiteral("p1"), {}, c.orderState);
        order.settleState = c.settleState;
        rig.fake->orders.insert(QStringLiteral("p1"), order);
        rig.initAndWait();
        // The last order is read to judge it, and there it ends: no status change reopens the
        // parked one, and neither customer nor deliveries are read.
        EXPECT_EQ(
            rig.fake->calls,
            (QStringList{QStringLiteral("listDeliveryMethodsWithProvider"), QStringLiteral("getOrderByOrderUid p1")}));
        EXPECT_TRUE(rig.sale().state().initState.isComplete());
        EXPECT_FALSE(rig.sale().state().hasOpenOrder());
    }
}

TEST(SaleCubitStart, AFailedProviderReadFailsTheStart)
{
    SaleRig rig;
    // Whatever is listed here is refused when a call with exactly this text arrives, until the
    // list is cleared.
    rig.fake->failing << QStringLiteral("listDeliveryMethodsWithProvider");
    rig.initAndWait();
    const SaleState& s = rig.sale().state();
    EXPECT_TRUE(s.initState.isError());
    EXPECT_TRUE(s.order.isError());
    EXPECT_TRUE(s.deliveries.isError());
    // The provider read comes before the device information, so the failure leaves that part where
    // it was, still in progress.
    EXPECT_TRUE(s.deviceInfo.isInProgress());
}

TEST(SaleCubitStart, RestoreDeletesOnlyTheFirstReceiptWithoutPaymentsAndCarriesTheOneInProgressOnce)
{
    SaleRig rig;
    rig.fake->device = saleDeviceInfo(QStringLiteral("o1"));
    OrderItem a = saleLine(QStringLiteral("a"));
    a.orderReceiptUid = QStringLiteral("r1");
    OrderItem b = saleLine(QStringLiteral("b"));
    b.orderReceiptUid = QStringLiteral("r2");
    Order order = saleOrder(QStringLiteral("o1"), {a, b});
    order.customerUid = QStringLiteral("c1");
    order.customerContact.customerContactUid = QStringLiteral("cc1");
    rig.fake->orders.insert(QStringLiteral("o1"), order);
    Customer customer;
    customer.customerUid = QStringLiteral("c1");
    rig.fake->customers.insert(QStringLiteral("c1"), customer);
    // r1 and r2 both have no payments, and only the first of them may be deleted. r3 has payments
    // under way and must be handed on for the sale to finish it.
    rig.fake->receipts = {saleReceipt(QStringLiteral("r1"), ReceiptStateENUM::notStarted),
                          saleReceipt(QStringLiteral("r2"), ReceiptStateENUM::notStarted),
                          saleReceipt(QStringLiteral("r3"), ReceiptStateENUM::inProgress)};

    // Attached before the start, so the states published during the restore are counted as well.
    SaleStateRecorder recorder(rig.sale());
    rig.initAndWait();

    // The order matters at the end: the receipts are looked up only after the sale has been
    // loaded, and the order is read again after r1 is deleted, so that the state does not show it
    // as it was before the deletion.
    EXPECT_EQ(rig.fake->calls,
              (QStringList{
                  QStringLiteral("listDeliveryMethodsWithProvider"),
                  QStringLiteral("getOrderByOrderUid o1"),
                  QStringLiteral("getCustomer c1"),
                  QStringLiteral("getCustomerContactOnCustomer cc1 c1"),
                  QStringLiteral("listDeliveriesForAnOrder o1"),
                  QStringLiteral("listDeliveryMethodsWithProvider"),
                  QStringLiteral("listOrderAdditionalNotes o1"),
                  QStringLiteral("listAvailablePaymentMethodsForOrder o1"),
                  QStringLiteral("searchForReceipts N-o1 store-t"),
                  QStringLiteral("deleteReceipt r1"),
                  QStringLiteral("getOrder o1"),
              }));
    const SaleState& s = rig.sale().state();
    EXPECT_TRUE(s.initState.isComplete());
    EXPECT_TRUE(s.hasOpenOrder());
    EXPECT_TRUE(s.selectedCustomer.has_value());
    EXPECT_TRUE(s.selectedCustomerContact.has_value());
    EXPECT_TRUE(s.paymentMethods.isComplete());
    ASSERT_TRUE(s.receiptWithSettlementsInProgress.has_value());
    EXPECT_EQ(s.receiptWithSettlementsInProgress->orderReceiptUid, QStringLiteral("r3"));
    // The receipt must be carried by exactly one published state. A listener that acts on it,
    // state after state, would otherwise act more than once.
    int carrying = 0;
    for (const SaleState& published : recorder.states)
        carrying += published.receiptWithSettlementsInProgress.has_value() ? 1 : 0;
    EXPECT_EQ(carrying, 1);

    // Any later publication will do here; this flag is a simple way to cause one without a backend
    // call.
    rig.sale().onSetDisplayGrossProfit(true);
    EXPECT_FALSE(rig.sale().state().receiptWithSettlementsInProgress.has_value()) << "the next state empties it";
}

TEST(SaleCubitStart, AFailedRestoreFailsTogether)
{
    SaleRig rig;
    rig.fake->device = saleDeviceInfo(QStringLiteral("o1"));
    rig.fake->orders.insert(QStringLiteral("o1"), saleOrder(QStringLiteral("o1")));
    // The notes are read late in the restore, after the order and its deliveries have arrived.
    // Those must still end as errors, so that no half-restored sale is left to work with.
    rig.fake->failing << QStringLiteral("listOrderAdditionalNotes o1");
    rig.initAndWait();
    const SaleState& s = rig.sale().state();
    EXPECT_TRUE(s.initState.isError());
    EXPECT_TRUE(s.order.isError());
    EXPECT_TRUE(s.deliveries.isError());
    EXPECT_TRUE(s.additionalNotes.isError());
}

TEST(SaleCubitStart, AfterAFailedStartNoOrderIsMadeBesideTheTillsOpenOneUntilAStartWorks)
{
    struct FailCase {
        const char* name;
        QString failing;
    };
    // The start can fail at either of its first two reads: while reading the order itself, or
    // before the till knows that it has one.
    const FailCase cases[] = {
        {"the till's open order", "getOrderByOrderUid o1"},
        {"the delivery methods before it", "listDeliveryMethodsWithProvider"},
    };
    for (const FailCase& c : cases) {
        SCOPED_TRACE(c.name);
        SaleRig rig;
        rig.fake->device = saleDeviceInfo(QStringLiteral("o1"));
        rig.fake->orders.insert(QStringLiteral("o1"), saleOrder(QStringLiteral("o1"), {saleLine("l1")}));
        // Gives the fake an order to hand out for createOrder, so a wrong creation would succeed
        // and be seen, not fail for lack of data.
        rig.fake->orders.insert(QStringLiteral("new"), saleOrder(QStringLiteral("new")));
        rig.fake->failing << c.failing;
        rig.initAndWait();
        EXPECT_TRUE(rig.sale().state().startFailed);
        ASSERT_TRUE(rig.sale().state().initState.isError());

        // A scan, a new order and a customer each refuse with the reason.
        StoreProduct product;
        product.productUid = QStringLiteral("p-1");
        // Without an open order, adding a product would start a new one. After a failed start the
        // till may still have o1 open at the backend, so the add is refused and the reason is put
        // into the order's state.
        runTask(rig.sale().onProductAdded(product, {}, 1));
        EXPECT_EQ(rig.sale().state().order.error.value_or(QString()), AppLocalizations::current().saleStartFailed());
        runTask(rig.sale().onCreateNewOrder(false, false));
        EXPECT_TRUE(rig.sale().state().order.isError());
        // The customer handler reports the refusal by throwing, where the two before it end
        // normally and leave an error in the state.
        EXPECT_ANY_THROW(runTask(rig.sale().onCustomerAdded(Customer{})));
        // The list is searched for whole entries, so a "createOrderItem ..." call does not count
        // as "createOrder".
        EXPECT_FALSE(rig.fake->calls.contains(QStringLiteral("createOrder")));
        EXPECT_TRUE(rig.sale().state().startFailed);

        // Started again with the backend back: the till's order is the sale, and a scan goes onto it.
        rig.fake->failing.clear();
        rig.fake->calls.clear();
        rig.initAndWait();
        EXPECT_FALSE(rig.sale().state().startFailed);
        ASSERT_TRUE(rig.sale().state().hasOpenOrder());
        EXPECT_EQ(rig.sale().state().order.data->orderUid, QStringLiteral("o1"));
        runTask(rig.sale().onProductAdded(product, {}, 1));
        // The line goes onto the restored o1, which shows that the block has been lifted and that
        // the scan did not open a second order.
        EXPECT_TRUE(rig.fake->calls.contains(QStringLiteral("createOrderItem o1 p-1")));
        EXPECT_FALSE(rig.fake->calls.contains(QStringLiteral("createOrder")));
    }
}

// ---- Opening and refreshing

TEST(SaleCubitOpen, AParkedOrderIsReopenedAndRemembersItWasParked)
{
    SaleRig rig;
    rig.fake->orders.insert(QStringLiteral("p1"), saleOrder(QStringLiteral("p1"), {}, OrderOrderStateENUM::parked));
    runTask(rig.sale().onOpenOrder(QStringLiteral("p1"), QStringLiteral("store-t")));
    // The status change follows the first read directly, because only the order that was read
    // tells that it is parked. The deliveries and notes come after it.
    EXPECT_EQ(
        rig.fake->calls,
        (QStringList{QStringLiteral("getOrder p1"), QStringLiteral("changeOrderStatus p1 open"),
                     QStringLiteral("listDeliveriesForAnOrder p1"), QStringLiteral("listDeliveryMethodsWithProvider"),
                     QStringLiteral("listOrderAdditionalNotes p1")}))
        << "no customer, no contact read";
    const SaleState& s = rig.sale().state();
    // Two states are kept apart: the order itself is open now, while originalOrderState still
    // holds what it was before the sale opened it.
    EXPECT_EQ(s.originalOrderState, OrderOrderStateENUM::parked);
    EXPECT_EQ(s.order.data->orderState, OrderOrderStateENUM::open);
    EXPECT_TRUE(s.initState.isComplete());
}

TEST(SaleCubitOpen, EachEarlierOrderIsReadOnceAndAnUnreadableOneIsLeftOut)
{
    SaleRig rig;
    using Link = OrderLinkTypeResponseENUM;
    OrderItem insurance = saleLine(QStringLiteral("ins"));
    // Two lines link to the same earlier order old1, one links to an order the fake does not have,
    // and one links to a line within o1 itself. That covers the shared, the unreadable and the
    // local link in one opening.
    insurance.orderLinks = {saleLink(Link::insurance, QStringLiteral("tv"), QStringLiteral("old1"))};
    OrderItem service = saleLine(QStringLiteral("svc"));
    service.orderLinks = {saleLink(Link::service, QStringLiteral("tv"), QStringLiteral("old1"))};
    OrderItem lost = saleLine(QStringLiteral("svc-gone"));
    lost.orderLinks = {saleLink(Link::service, QStringLiteral("pc"), QStringLiteral("gone"))};
    OrderItem own = saleLine(QStringLiteral("svc-own"));
    own.orderLinks = {saleLink(Link::service, QStringLiteral("ins"), QStringLiteral("o1"))};
    rig.fake->orders.insert(QStringLiteral("o1"), saleOrder(QStringLiteral("o1"), {insurance, service, lost, own}));
    rig.fake->orders.insert(QStringLiteral("old1"), saleOrder(QStringLiteral("old1")));
    runTask(rig.sale().onOpenOrder(QStringLiteral("o1"), QStringLiteral("store-t")));

    EXPECT_EQ(rig.fake->calls.count(QStringLiteral("getOrder old1")), 1);
    // A failed read is not repeated either, so an unreadable order costs one call.
    EXPECT_EQ(rig.fake->calls.count(QStringLiteral("getOrder gone")), 1);
    EXPECT_EQ(rig.fake->calls.count(QStringLiteral("getOrder o1")), 1) << "a link within the order reads nothing";
    const SaleState& s = rig.sale().state();
    EXPECT_TRUE(s.order.isComplete()) << "an earlier order that cannot be read does not fail the opening";
    EXPECT_TRUE(s.initState.isComplete());
    QStringList linked;
    for (const Order& o : s.linkedOrders)
        linked << o.orderUid;
    EXPECT_EQ(linked, QStringList{QStringLiteral("old1")});
}

TEST(SaleCubitOpen, ASettledOrderEmptiesTheSaleAndEndsTheWait)
{
    SaleRig rig;
    Order settled = saleOrder(QStringLiteral("s1"));
    settled.settleState = OrderSettleStateENUM::complete;
    rig.fake->orders.insert(QStringLiteral("s1"), settled);
    SaleStateRecorder recorder(rig.sale());
    // The last argument asks for return mode. It is set so that the test can show the reset taking
    // it back.
    runTask(rig.sale().onOpenOrder(QStringLiteral("s1"), QStringLiteral("store-t"), true));
    ASSERT_EQ(recorder.states.size(), 2) << "the opening, then the reset that ends the wait";
    EXPECT_TRUE(recorder.states[1].initState.isComplete());
    // The order's settle state is looked at right after the read, so neither deliveries nor notes
    // are fetched for a sale that is about to be emptied.
    EXPECT_EQ(rig.fake->calls, QStringList{QStringLiteral("getOrder s1")});
    const SaleState& s = rig.sale().state();
    EXPECT_TRUE(s.order.isIdle());
    EXPECT_FALSE(s.returnMode);
    EXPECT_TRUE(s.initState.isComplete());
}

TEST(SaleCubitOpen, RefreshKeepsTheFirstOpeningsStateAndEmptiesASettledOrder)
{
    SaleRig rig;
    rig.fake->orders.insert(QStringLiteral("p1"), saleOrder(QStringLiteral("p1"), {}, OrderOrderStateENUM::parked));
    rig.openHeld(QStringLiteral("p1"));
    runTask(rig.sale().onRefreshOrder());
    EXPECT_EQ(rig.fake->calls.first(), QStringLiteral("getOrder p1"));
    // The refresh reads the order again but does not overwrite originalOrderState. Otherwise it
    // would forget that the order had been parked before this sale.
    EXPECT_EQ(rig.sale().state().originalOrderState, OrderOrderStateENUM::parked);
    EXPECT_TRUE(rig.sale().state().hasOpenOrder());

    // Stands for an order settled elsewhere while it was open here. The engine learns of it only
    // through the next refresh.
    rig.fake->orders[QStringLiteral("p1")].settleState = OrderSettleStateENUM::complete;
    runTask(rig.sale().onRefreshOrder());
    EXPECT_FALSE(rig.sale().state().hasOpenOrder());

    rig.fake->calls.clear();
    // The refresh before this one emptied the sale, so there is no uid left to ask for.
    runTask(rig.sale().onRefreshOrder());
    EXPECT_TRUE(rig.fake->calls.isEmpty()) << "nothing to refresh without an order";
}

// ---- The five endings

struct SaleEndingCase {
    const char* name;
    std::function<void(SaleRig&)> run;
    // Whether the selected customer contact survives the ending. The customer itself is dropped by
    // all of them.
    bool contactKept;
    bool returnModeKept;
    bool settled;
    // Checks what only this ending leaves behind, such as the result of its own operation. The
    // endings that leave none accept any state.
    std::function<bool(const SaleState&)> ownState;
};

// Reset and settled also drop the contact, and settled alone sets orderWasSettled. Of the three
// that go through the backend, only confirming keeps return mode. Each of those also leaves its
// result: the changed order, or for a deletion the order's number.
const SaleEndingCase kSaleEndingCases[] = {
    {"reset", [](SaleRig& r) { r.sale().onResetStateToInitial(); }, false, false, false,
     [](const SaleState&) { return true; }},
    {"settled", [](SaleRig& r) { r.sale().onOrderSettled(); }, false, false, true,
     [](const SaleState&) { return true; }},
    {"parked", [](SaleRig& r) { runTask(r.sale().onOrderParked()); }, true, false, false,
     [](const SaleState& s) {
         return s.orderParkState.isComplete() && s.orderParkState.result->orderState == OrderOrderStateENUM::parked;
     }},
    {"confirmed", [](SaleRig& r) { runTask(r.sale().onOrderConfirmed()); }, true, true, false,
     [](const SaleState& s) {
         return s.orderConfirmState.isComplete()
             && s.orderConfirmState.result->orderState == OrderOrderStateENUM::confirmed;
     }},
    {"deleted", [](SaleRig& r) { runTask(r.sale().onOrderDeleted()); }, true, false, false,
     [](const SaleState& s) { return s.orderDeleteState.isComplete() && *s.orderDeleteState.result == "N-o1"; }},
};

TEST(SaleCubitEndings, EachEmptiesTheSaleInItsOwnWay)
{
    for (const SaleEndingCase& c : kSaleEndingCases) {
        SCOPED_TRACE(c.name);
        SaleRig rig;
        Order order = saleOrder(QStringLiteral("o1"), {saleLine(QStringLiteral("a"))});
        order.customerUid = QStringLiteral("c1");
        order.customerContact.customerContactUid = QStringLiteral("cc1");
        rig.fake->orders.insert(QStringLiteral("o1"), order);
        Customer customer;
        customer.customerUid = QStringLiteral("c1");
        rig.fake->customers.insert(QStringLiteral("c1"), customer);
        CustomerContact contact;
        contact.customerContactUid = QStringLiteral("cc1");
        rig.fake->contacts.insert(QStringLiteral("cc1"), contact);
        // Opened in return mode with a customer and a contact, so that each thing an ending may
        // keep or drop is there to begin with.
        runTask(rig.sale().onOpenOrder(QStringLiteral("o1"), QStringLiteral("store-t"), true));
        // Both flags are switched on beforehand. Left at false, they could not show whether an
        // ending resets them.
        rig.sale().onSetDisplayGrossProfit(true);
        rig.sale().onCreateNextVatFreeSet(true);
        // Without this the check on the kept contact would pass for the dropping endings even if
        // no contact had ever been loaded.
        ASSERT_TRUE(rig.sale().state().selectedCustomerContact.has_value());

        c.run(rig);
        const SaleState& s = rig.sale().state();
        EXPECT_TRUE(s.order.isIdle());
        EXPECT_TRUE(s.deliveries.isIdle());
        EXPECT_TRUE(s.additionalNotes.isIdle());
        EXPECT_TRUE(s.customerLoyaltyPoints.isIdle());
        EXPECT_FALSE(s.selectedCustomer.has_value());
        EXPECT_EQ(s.selectedCustomerContact.has_value(), c.contactKept);
        EXPECT_EQ(s.returnMode, c.returnModeKept);
        EXPECT_TRUE(s.selectedOrderItemUids.isEmpty());
        EXPECT_EQ(s.orderWasSettled, c.settled);
        EXPECT_TRUE(c.ownState(s));
        EXPECT_TRUE(s.initState.isComplete()) << "not touched";
        EXPECT_TRUE(s.displayGrossProfit) << "not touched";
        EXPECT_TRUE(s.createNextAsVatFree) << "not touched";
        EXPECT_EQ(s.originalOrderState, OrderOrderStateENUM::open) << "not touched";
    }
}

TEST(SaleCubitEndings, AFailedEndingKeepsTheOrder)
{
    SaleRig rig;
    rig.fake->orders.insert(QStringLiteral("o1"), saleOrder(QStringLiteral("o1")));
    rig.openHeld(QStringLiteral("o1"));
    // Added after the opening, so the order is in the sale when its deletion is refused. The sale
    // may be emptied only once the backend has agreed.
    rig.fake->failing << QStringLiteral("deleteOrder o1");
    runTask(rig.sale().onOrderDeleted());
    EXPECT_TRUE(rig.sale().state().orderDeleteState.isError());
    EXPECT_TRUE(rig.sale().state().hasOpenOrder());
}

// A refused ending tells the backend's refusal, for each way the sale ends.
TEST(SaleCubitEndings, ARefusedEndingTellsTheRefusal)
{
    struct Case {
        const char* call;
        std::function<void(SaleRig&)> run;
        std::function<std::optional<QString>(const SaleState&)> error;
    };
    // Each case pairs the backend call to refuse with the handler that makes it and the state that
    // must carry the error, so an error reported in the wrong place is noticed.
    const Case cases[] = {
        {"changeOrderStatus o1 parked", [](SaleRig& r) { runTask(r.sale().onOrderParked()); },
         [](const SaleState& s) { return s.orderParkState.error; }},
        {"changeOrderStatus o1 confirmed", [](SaleRig& r) { runTask(r.sale().onOrderConfirmed()); },
         [](const SaleState& s) { return s.orderConfirmState.error; }},
        {"deleteOrder o1", [](SaleRig& r) { runTask(r.sale().onOrderDeleted()); },
         [](const SaleState& s) { return s.orderDeleteState.error; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.call);
        SaleRig rig;
        rig.fake->orders.insert(QStringLiteral("o1"), saleOrder(QStringLiteral("o1")));
        rig.openHeld(QStringLiteral("o1"));
        rig.fake->failing << QString::fromLatin1(c.call);
        c.run(rig);
        // The fake words its refusals as "refused: " and the call. Comparing the whole text shows
        // that the backend's message arrives unchanged.
        EXPECT_EQ(c.error(rig.sale().state()).value_or(QString()), QStringLiteral("refused: ") + c.call);
        EXPECT_TRUE(rig.sale().state().hasOpenOrder());
    }
}

// ---- Parking and its valid-until

TEST(SaleCubitPark, NoLifespanSendsOnlyTheStatus)
{
    SaleRig rig;
    rig.fake->orders.insert(QStringLiteral("o1"), saleOrder(QStringLiteral("o1")));
    rig.openHeld(QStringLiteral("o1"));
    runTask(rig.sale().onOrderParked());
    // The device sets no lifespan for parked orders and no date is passed in, so there is no
    // valid-until to write and the update is left out.
    EXPECT_EQ(rig.fake->calls, QStringList{QStringLiteral("changeOrderStatus o1 parked")});
}

TEST(SaleCubitPark, SevenDaysFromTenInTheEveningEndsAWeekLaterAtMidnightLocalTime)
{
    ScopedLocalTimeZone oslo(QTimeZone("Europe/Oslo"));
    // The hour is chosen late in the day to show that the seven days are counted in calendar days
    // and not as seven times 24 hours.
    ScopedVirtualClock clock(QDateTime(QDate(2026, 3, 1), QTime(21, 0), Qt::UTC)); // 22:00 in Oslo
    SaleRig rig;
    rig.fake->device = saleDeviceInfo({}, 7);
    rig.fake->orders.insert(QStringLiteral("o1"), saleOrder(QStringLiteral("o1")));
    rig.openHeld(QStringLiteral("o1"));
    runTask(rig.sale().onOrderParked());

    // The valid-until is written before the status, while the order is still open.
    EXPECT_EQ(rig.fake->calls,
              (QStringList{QStringLiteral("updateOrder o1"), QStringLiteral("changeOrderStatus o1 parked")}));
    ASSERT_EQ(rig.fake->writes.size(), 1);
    const OrderCreate& sent = rig.fake->writes[0];
    // Seven days after 1 March is 8 March, and the order stays valid to the end of that day,
    // 23:59:59 in Oslo. Summer time has not begun, so Oslo is one hour ahead and the value is
    // 22:59:59 in UTC.
    EXPECT_EQ(sent.overrideValidUntil, api::DateTime::utc(2026, 3, 8, 22, 59, 59));
    // The update carries nothing but the date. Fields left without a value are not part of the
    // change, so parking does not touch the order's type or note.
    EXPECT_FALSE(sent.type.has_value());
    EXPECT_FALSE(sent.note.has_value());
}

TEST(SaleCubitPark, AnOrderAlreadyValidUntilADateOrTheSameOverrideSendsNoUpdate)
{
    SaleRig rig;
    rig.fake->device = saleDeviceInfo({}, 7);
    Order order = saleOrder(QStringLiteral("o1"));
    // The order already has a date, and it wins over the device's lifespan of seven days: parking
    // sends the status alone.
    order.validUntil = api::DateTime::utc(2026, 4, 1, 21, 59, 59);
    rig.fake->orders.insert(QStringLiteral("o1"), order);
    rig.openHeld(QStringLiteral("o1"));
    runTask(rig.sale().onOrderParked());
    EXPECT_EQ(rig.fake->calls, QStringList{QStringLiteral("changeOrderStatus o1 parked")});

    // Parking has emptied the sale, so the order must be opened again before it can be parked a
    // second time.
    rig.openHeld(QStringLiteral("o1"));
    runTask(rig.sale().onOrderParked(api::DateTime::local(2026, 4, 1, 23, 59, 59)));
    EXPECT_EQ(rig.fake->calls.first(), QStringLiteral("updateOrder o1"))
        << "the same wall clock held in local time is another value";
}

// ---- Handlings, notes, print and e-mail

TEST(SaleCubitOrder, HandlingsAreReadOnce)
{
    SaleRig rig;
    Handling pickup;
    pickup.handlingUid = QStringLiteral("h1");
    rig.fake->handlings = {pickup};
    runTask(rig.sale().onFetchHandlings());
    // The second request finds the handlings in the state and makes no call.
    runTask(rig.sale().onFetchHandlings());
    EXPECT_EQ(rig.fake->calls, QStringList{QStringLiteral("listHandlings")});
    EXPECT_EQ(rig.sale().state().handlings.data->size(), 1);
}

TEST(SaleCubitOrder, HandlingOnTheOrder)
{
    SaleRig rig;
    Order order = saleOrder(QStringLiteral("o1"));
    OrderHandling first;
    first.orderHandlingUid = QStringLiteral("oh1");
    first.handlingUid = QStringLiteral("h1");
    OrderHandling second;
    second.orderHandlingUid = QStringLiteral("oh2");
    second.handlingUid = QStringLiteral("h2");
    // Two handlings on the order, to show that a change removes all the old ones and not just the
    // first.
    order.orderhandlings = {first, second};
    rig.fake->orders.insert(QStringLiteral("o1"), order);
    rig.openHeld(QStringLiteral("o1"));
    Handling chosen;
    chosen.handlingUid = QStringLiteral("h3");
    SaleStateRecorder recorder(rig.sale());
    runTask(rig.sale().onUpdateHandlingOnOrder(chosen));
    // The old handlings go first, each by its own uid on the order, then the chosen one is
    // created. The order is read once at the end, when all the writes are done.
    EXPECT_EQ(rig.fake->calls,
              (QStringList{QStringLiteral("deleteOrderHandling o1 oh1"), QStringLiteral("deleteOrderHandling o1 oh2"),
                           QStringLiteral("createOrderHandling o1 h3"), QStringLiteral("getOrder o1")}));
    // Looks for one state in which the update is complete and the order is there as well, so a
    // listener never has to combine two states.
    bool completed = false;
    for (const SaleState& published : recorder.states)
        completed = completed || (published.orderHandlingUpdateState.isComplete() && published.hasOpenOrder());
    EXPECT_TRUE(completed) << "one published state reports the change";

    rig.fake->calls.clear();
    Handling kept;
    kept.handlingUid = QStringLiteral("h1");
    // Leaves h1 alone on the order and chooses h1 again. Deleting and creating it anew would only
    // cause needless writes.
    rig.fake->orders[QStringLiteral("o1")].orderhandlings = {first};
    rig.openHeld(QStringLiteral("o1"));
    runTask(rig.sale().onUpdateHandlingOnOrder(kept));
    EXPECT_EQ(rig.fake->calls, QStringList{QStringLiteral("getOrder o1")}) << "already there: only the read";
}

TEST(SaleCubitOrder, NotesSendOnlyWhatIsGiven)
{
    SaleRig rig;
    rig.fake->orders.insert(QStringLiteral("o1"), saleOrder(QStringLiteral("o1")));
    rig.openHeld(QStringLiteral("o1"));
    SaleStateRecorder recorder(rig.sale());
    // With neither note given there is nothing to change, so no call is made and no state is
    // published.
    runTask(rig.sale().onOrderNoteUpdated(std::nullopt, std::nullopt));
    EXPECT_TRUE(rig.fake->calls.isEmpty());
    EXPECT_TRUE(recorder.states.isEmpty());

    runTask(rig.sale().onOrderNoteUpdated(QStringLiteral("Call before delivery"), std::nullopt));
    ASSERT_EQ(rig.fake->writes.size(), 1);
    // The note that was not given stays without a value in the request. Sending it as an empty
    // text would read as a wish to clear it.
    EXPECT_EQ(rig.fake->writes[0].internalNote, QStringLiteral("Call before delivery"));
    EXPECT_FALSE(rig.fake->writes[0].note.has_value());
    EXPECT_TRUE(rig.sale().state().orderNoteUpdateState.isComplete());
}

// Takes the place of the printer behind the bridge: keeps the bytes and the job name it is given
// and answers as the test wishes.
class SaleFakePrinter : public PdfPrinter {
public:
    // False is how the bridge reports that the print was cancelled, which is an ordinary outcome
    // and not an error.
    bool answer = true;
    QByteArray bytes;
    QString jobName;
    QCoro::Task<bool> printPdf(QByteArray b, QString name) override
    {
        bytes = b;
        jobName = name;
        co_return answer;
    }
};

TEST(SaleCubitOrder, PrintingThroughTheBridge)
{
    SaleFakePrinter printer;
    // Registers a plain pointer to a local object, which is why it is taken back at the end of the
    // test before the printer goes out of scope.
    setPdfPrinter(&printer);
    SaleRig rig;
    rig.fake->orders.insert(QStringLiteral("o1"), saleOrder(QStringLiteral("o1")));
    // The backend delivers the file as Base64 text. The engine has to decode it, so the printer
    // must receive the original bytes.
    rig.fake->pdf.content = QString::fromLatin1(QByteArray("%PDF-1.4 test").toBase64());
    rig.openHeld(QStringLiteral("o1"));

    runTask(rig.sale().onPrintOrderAsPdf());
    EXPECT_EQ(rig.fake->calls, QStringList{QStringLiteral("downloadOrderPdf o1 store-t")});
    EXPECT_EQ(printer.bytes, QByteArray("%PDF-1.4 test"));
    EXPECT_TRUE(printer.jobName.contains(QStringLiteral("N-o1"))) << printer.jobName.toStdString();
    EXPECT_TRUE(rig.sale().state().printOrderAsPdfState.isComplete());
    // Publishes something unrelated. The print result must survive that, unlike the receipt in
    // progress, which the next state empties.
    rig.sale().onSetDisplayGrossProfit(true);
    EXPECT_TRUE(rig.sale().state().printOrderAsPdfState.isComplete()) << "kept by other publications";

    printer.answer = false;
    runTask(rig.sale().onPrintOrderAsPdf());
    // A cancelled print goes back to idle, so neither a success nor an error is shown and printing
    // can be started again.
    EXPECT_TRUE(rig.sale().state().printOrderAsPdfState.isIdle()) << "cancelled";

    rig.fake->failing << QStringLiteral("downloadOrderPdf o1 store-t");
    runTask(rig.sale().onPrintOrderAsPdf());
    ASSERT_TRUE(rig.sale().state().printOrderAsPdfState.isError());
    EXPECT_EQ(*rig.sale().state().printOrderAsPdfState.error, QStringLiteral("Got non-200 response code: 400"))
        << "the failure's own description, not the user text of the refusal";
    setPdfPrinter(nullptr);
}

TEST(SaleCubitOrder, EmailBannerNamesOrderOrOffer)
{
    SaleRig rig;
    Order offer = saleOrder(QStringLiteral("o1"));
    // The type decides the first word of the banner: with an offer it must be "Offer", followed by
    // the number and the address.
    offer.orderType = OrderTypeENUM::offer;
    rig.fake->orders.insert(QStringLiteral("o1"), offer);
    rig.openHeld(QStringLiteral("o1"));
    runTask(rig.sale().onSendReceiptToEmail(QStringLiteral("kari@example.test")));
    EXPECT_EQ(rig.fake->calls, QStringList{QStringLiteral("sendOrderReceipt o1 kari@example.test")});
    EXPECT_EQ(*rig.sale().state().orderSendToEmailState.result,
              QStringLiteral("Offer N-o1 was sent to kari@example.test"));
}

TEST(SaleCubitOrder, AnOfferBecomesAnOrderWithItsBannerTextAndFreshPoints)
{
    struct TypeCase {
        const char* name;
        bool refused;
    };
    for (const TypeCase& c : {TypeCase{"changed", false}, TypeCase{"refused", true}}) {
        SaleRig rig;
        Customer kari;
        kari.customerUid = QStringLiteral("cust-k");
        kari.loyaltyId = QStringLiteral("L-7");
        rig.fake->customers.insert(kari.customerUid, kari);
        Order offer = saleOrder(QStringLiteral("o1"));
        offer.orderType = OrderTypeENUM::offer;
        offer.customerUid = kari.customerUid;
        // The loyalty id and this allowed action give the sale a customer whose points can be
        // read, so the test can tell whether they are read again after the change.
        offer.allowedActions = {AllowedOrderActionENUM::loyaltyPoints};
        rig.fake->orders.insert(QStringLiteral("o1"), offer);
        rig.openHeld(QStringLiteral("o1"));
        // openHeld() empties only the calls, so the writes are cleared here to let the first entry
        // be the one from the change.
        rig.fake->writes.clear();
        if (c.refused)
            rig.fake->failing << QStringLiteral("updateOrder o1");
        SaleStateRecorder recorder(rig.sale());
        runTask(rig.sale().onChangeTypeToOrder());

        ASSERT_EQ(rig.fake->writes.size(), 1) << c.name;
        EXPECT_EQ(rig.fake->writes.first().type, OrderTypeENUM::order) << c.name;
        // Only the new type is sent. The customer stays out of the request although the order has
        // one.
        EXPECT_FALSE(rig.fake->writes.first().customerUid.has_value()) << c.name;
        // The outcome is taken from the recorded states, keeping the last that is complete or
        // failed, so the check does not depend on whether a later publication has cleared it.
        std::optional<AsyncState<QString>> ended;
        for (const SaleState& s : recorder.states)
            if (s.orderChangeTypeToOrderState.isComplete() || s.orderChangeTypeToOrderState.isError())
                ended = s.orderChangeTypeToOrderState;
        ASSERT_TRUE(ended.has_value()) << c.name;
        if (c.refused) {
            EXPECT_EQ(ended->error.value_or(QString()), QStringLiteral("refused: updateOrder o1"));
            // The points are read again only when the change went through; a refusal must end the
            // handler before that.
            EXPECT_FALSE(rig.fake->calls.contains(QStringLiteral("getCustomerLoyaltyPoints cust-k")));
        } else {
            EXPECT_EQ(ended->result.value_or(QString()), QStringLiteral("Changed from offer to order"));
            EXPECT_TRUE(rig.fake->calls.contains(QStringLiteral("getCustomerLoyaltyPoints cust-k")));
        }
    }
}

// ---- Replacing and the order of writes

TEST(SaleCubitReplace, ParksTheCurrentOrderThenOpensTheOther)
{
    SaleRig rig;
    rig.fake->orders.insert(QStringLiteral("o1"), saleOrder(QStringLiteral("o1")));
    rig.fake->orders.insert(QStringLiteral("o2"), saleOrder(QStringLiteral("o2")));
    rig.openHeld(QStringLiteral("o1"));
    runTask(rig.sale().onOrderReplaced(OrderActionENUM::park, rig.fake->orders.value(QStringLiteral("o2"))));
    // Only the first two calls are compared, since the opening of o2 goes on with its own reads.
    // The point is that o1 is parked before o2 is touched.
    EXPECT_EQ(rig.fake->calls.mid(0, 2),
              (QStringList{QStringLiteral("changeOrderStatus o1 parked"), QStringLiteral("getOrder o2")}));
    EXPECT_EQ(rig.sale().state().order.data->orderUid, QStringLiteral("o2"));
}

TEST(SaleCubitReplace, StopsWhenEndingTheCurrentOrderFails)
{
    SaleRig rig;
    rig.fake->orders.insert(QStringLiteral("o1"), saleOrder(QStringLiteral("o1")));
    rig.fake->orders.insert(QStringLiteral("o2"), saleOrder(QStringLiteral("o2")));
    rig.openHeld(QStringLiteral("o1"));
    rig.fake->failing << QStringLiteral("changeOrderStatus o1 confirmed");
    runTask(rig.sale().onOrderReplaced(OrderActionENUM::setAsConfirmed, rig.fake->orders.value(QStringLiteral("o2"))));
    // The refused status change must be the last call. Had o2 been read after it, o1 would have
    // been dropped from the till while still open.
    EXPECT_EQ(rig.fake->calls, QStringList{QStringLiteral("changeOrderStatus o1 confirmed")});
    const SaleState& s = rig.sale().state();
    EXPECT_EQ(s.order.data->orderUid, QStringLiteral("o1"));
    EXPECT_TRUE(s.orderConfirmState.isError());
}

TEST(SaleCubitReplace, AnotherActionOpensTheOtherAndLeavesTheCurrent)
{
    SaleRig rig;
    rig.fake->orders.insert(QStringLiteral("o1"), saleOrder(QStringLiteral("o1")));
    rig.fake->orders.insert(QStringLiteral("o2"), saleOrder(QStringLiteral("o2")));
    rig.openHeld(QStringLiteral("o1"));
    // Only parking and confirming are endings shown here to touch the current order. Any such call
    // would come before o2 is read, so looking at the first call is enough.
    runTask(rig.sale().onOrderReplaced(OrderActionENUM::history, rig.fake->orders.value(QStringLiteral("o2"))));
    EXPECT_EQ(rig.fake->calls.first(), QStringLiteral("getOrder o2"));
    EXPECT_EQ(rig.sale().state().order.data->orderUid, QStringLiteral("o2"));
}

TEST(SaleCubitOrdering, AnswersArrivingInReverseOrderShowTheLaterOrder)
{
    SaleRig rig;
    rig.fake->orders.insert(QStringLiteral("a"), saleOrder(QStringLiteral("a")));
    rig.fake->orders.insert(QStringLiteral("b"), saleOrder(QStringLiteral("b")));
    // Keeps the answer to the first read back until release() is called, which gives the second
    // opening time to overtake if nothing held it.
    rig.fake->hold(QStringLiteral("getOrder a"));

    bool firstDone = false;
    bool secondDone = false;
    // The lambda is a coroutine that reads its captures through the lambda object. It is a named
    // local for that reason: the object has to live until the task has ended.
    auto first = [&]() -> QCoro::Task<void> {
        auto t = rig.sale().onOpenOrder(QStringLiteral("a"), QStringLiteral("store-t"));
        co_await std::move(t);
        firstDone = true;
    };
    auto second = [&]() -> QCoro::Task<void> {
        auto t = rig.sale().onOpenOrder(QStringLiteral("b"), QStringLiteral("store-t"));
        co_await std::move(t);
        secondDone = true;
    };
    auto firstTask = test::start(first());
    auto secondTask = test::start(second());
    // Waits until the first opening has really reached the backend. Checked earlier, the absence
    // of the second read would prove nothing.
    saleSpinUntil([&] { return rig.fake->calls.contains(QStringLiteral("getOrder a")); });
    EXPECT_FALSE(rig.fake->calls.contains(QStringLiteral("getOrder b"))) << "the later open waits its turn";

    // Setting a flag does not queue behind the held opening, so the screen can react while the
    // backend is slow.
    rig.sale().onSetDisplayGrossProfit(true);
    EXPECT_TRUE(rig.sale().state().displayGrossProfit) << "flags publish at once";

    // The first opening can now finish, and only then does the second one read its order. The
    // later request thus always writes last, and b is what remains.
    rig.fake->release(QStringLiteral("getOrder a"));
    saleSpinUntil([&] { return firstDone && secondDone; });
    EXPECT_EQ(rig.fake->calls.indexOf(QStringLiteral("getOrder a"))
                  < rig.fake->calls.indexOf(QStringLiteral("getOrder b")),
              true);
    EXPECT_EQ(rig.sale().state().order.data->orderUid, QStringLiteral("b"));
}

TEST(SaleCubitCreate, VatFreeIsSentOnceAndUsedUpEvenOnFailure)
{
    SaleRig rig;
    Order created = saleOrder(QStringLiteral("new"));
    rig.fake->orders.insert(QStringLiteral("new"), created);
    // The second argument asks for a sale without VAT, as the write below shows.
    runTask(rig.sale().onCreateNewOrder(false, true));
    ASSERT_EQ(rig.fake->writes.size(), 1);
    EXPECT_EQ(rig.fake->writes[0].vatFree, true);
    EXPECT_EQ(rig.fake->writes[0].type, OrderTypeENUM::order);
    EXPECT_EQ(rig.fake->writes[0].deviceIdentifier, QStringLiteral("device-t"));
    // The wish holds for one order. Were it left on, the next sale would be made without VAT as
    // well.
    EXPECT_FALSE(rig.sale().state().createNextAsVatFree);
    EXPECT_EQ(rig.sale().state().order.data->orderUid, QStringLiteral("new"));

    rig.fake->failing << QStringLiteral("createOrder");
    runTask(rig.sale().onCreateNewOrder(false, true));
    // A refused creation uses the wish up too, so it cannot slip into a later order that nobody
    // asked to be free of VAT.
    EXPECT_FALSE(rig.sale().state().createNextAsVatFree);
    EXPECT_TRUE(rig.sale().state().order.isError());
}

} // namespace
} // namespace tallyra::test
