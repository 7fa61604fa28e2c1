/*
 * Checks the rules that a purchase order's open state derives from its order, supplier, deliveries
 * and action outcomes. Tests parse the order and supplier from JSON wire fixtures, adjust the
 * parsed copy, wrap it in a state and query that state's const rules. The expected numbers and
 * uids therefore depend on the fixture content: five lines, poi-a to poi-e, priced in EUR. The
 * default currency NOK comes from device info, which is set before each test body runs. One table
 * covers the status rules; separate tests cover sorting, freight, line rules, currency, copying,
 * errors and labels.
 */
#include <gtest/gtest.h>

#include "backoffice/purchase_orders/open/purchase_order_open_state.h"
#include "data/models/device_info.h"
#include "support/device_context_fixture.h"
#include "support/qstring_printer.h"
#include "support/run_task.h"
#include "support/wire_fixtures.h"
#include "tallyra_api/gen/PurchaseOrderResponseSchema.h"
#include "tallyra_api/gen/SupplierResponseSchema.h"

using namespace tallyra;

namespace {

// Parses the JSON anew on each call, so a test can change the returned order without affecting
// another state.
PurchaseOrder openOrderFixture()
{
    return PurchaseOrder::fromTallyraCore(
        api::PurchaseOrderResponseSchema::fromJson(test::loadWireFixture("purchase_order_open", "order.json")));
}

Supplier openSupplierFixture()
{
    return Supplier::fromTallyraCore(
        api::SupplierResponseSchema::fromJson(test::loadWireFixture("purchase_order_open", "supplier.json")));
}

// Builds a state with order and supplier both complete and the rest at its defaults. The order is
// taken by value, so later changes to the caller's order don't reach a state that was already
// built.
PurchaseOrderOpenState loadedState(PurchaseOrder order)
{
    PurchaseOrderOpenState s;
    s.purchaseOrder = AsyncData<PurchaseOrder>::complete(std::move(order));
    s.supplier = AsyncData<Supplier>::complete(openSupplierFixture());
    return s;
}

// Returns a reference into the order's own list, so assigning through it edits the order; copy the
// result to get a detached line. The order must have at least one line, because the fallback
// returns the first.
PurchaseOrderItem& lineOf(PurchaseOrder& order, const char* uid)
{
    for (PurchaseOrderItem& l : order.items)
        if (l.purchaseOrderItemUid == QLatin1String(uid))
            return l;
    // Records a failure without stopping the test, so a valid reference must still be returned
    // afterwards.
    ADD_FAILURE() << "no line " << uid;
    return order.items.first();
}

PurchaseReceivementItem receivementItem(ReceivementStatusENUM status)
{
    PurchaseReceivementItem r;
    r.receivementUid = QStringLiteral("rcv-1");
    r.receivementStatus = status;
    r.quantity = 100;
    return r;
}

// Reduces lines to their uids, so that a listing is compared by membership and order alone.
QStringList uidsOf(const QList<PurchaseOrderItem>& lines)
{
    QStringList out;
    for (const auto& l : lines)
        out.append(l.purchaseOrderItemUid);
    return out;
}

class PurchaseOrderOpenStateTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        DeviceInfo info;
        info.tenantInfo.tenantUid = QStringLiteral("tenant-1");
        // NOK is the code the tests expect whenever the order gives no currency code of its own.
        info.currencyDenominations = {CurrencyDenomination{QStringLiteral("NOK"), 100, {}}};
        BasicPrinter labels;
        labels.printerUid = QStringLiteral("printer-labels");
        labels.availablePrintActions = {AvailablePrintActionENUM::product};
        info.printers = {labels};
        test::runTask(context.device().setDeviceInfo(info));
    }
    test::TestDeviceContext context;
};

// What the order's status and lines decide.
struct StatusCase {
    // Shown through SCOPED_TRACE, so a failed check inside the loop tells which row it belongs to.
    const char* name;
    PurchaseOrderStatusENUM status;
    bool withLines;
    // Some line has a received quantity.
    bool received;
    // Some line has a receivement item.
    bool receivementItems;
    // In the table, continue_ goes with the rows that offer two continueActions. A partially
    // received order with one action gets receive directly, and sent or in transit orders get
    // receive with an empty list.
    PurchaseOrderPrimaryActionENUM primary;
    // Compared as a list, so the order of the actions counts too.
    QList<PurchaseOrderActiveActionENUM> continueActions;
    // A receivement item bars deletion in the sent, partially received and received rows, but not
    // in the new row.
    bool canDelete;
    // True only in the new and sent to supplier rows; being in transit already rules it out.
    bool canArchive;
    bool canInTransit;
    // True only in the received rows, so this is a step back from received.
    bool canPartiallyReceived;
    // False for received and closed. Cancelled by supplier and unknown still count as not
    // complete.
    bool notComplete;
    // True only for partially received orders, even when no line has a received quantity yet.
    bool canComplete;
    // Also the expected value for canPrintProductLabels: both hold for partially received and
    // received orders.
    bool canRma;
    // False once received, closed or cancelled by supplier; an unknown status still allows it.
    bool canEditFreight;
    // These rows have no confirmed deliveries, so the status alone decides: sent, in transit and
    // partially received show it.
    bool canShowConfirm;
};

using P = PurchaseOrderPrimaryActionENUM;
using A = PurchaseOrderActiveActionENUM;
using S = PurchaseOrderStatusENUM;

// Rows are initialised by position. Most fields are bool, so a field added or moved in StatusCase
// can shift values without a compile error; change every row together with the struct.
const StatusCase kStatusCases[] = {
    {"new without lines",
     S::new_,
     false,
     false,
     false,
     P::none,
     {},
     true,
     true,
     false,
     false,
     true,
     false,
     false,
     true,
     false},
    {"new with lines",
     S::new_,
     true,
     false,
     false,
     P::continue_,
     {A::sendToSupplier, A::directReceive},
     true,
     true,
     false,
     false,
     true,
     false,
     false,
     true,
     false},
    {"new with a receivement item",
     S::new_,
     true,
     false,
     true,
     P::continue_,
     {A::sendToSupplier, A::directReceive},
     true,
     true,
     false,
     false,
     true,
     false,
     false,
     true,
     false},
    {"sent to supplier",
     S::sentToSupplier,
     true,
     false,
     false,
     P::receive,
     {},
     true,
     true,
     true,
     false,
     true,
     false,
     false,
     true,
     true},
    {"sent with a receivement item",
     S::sentToSupplier,
     true,
     false,
     true,
     P::receive,
     {},
     false,
     true,
     true,
     false,
     true,
     false,
     false,
     true,
     true},
    {"in transit",
     S::inTransit,
     true,
     false,
     false,
     P::receive,
     {},
     true,
     false,
     false,
     false,
     true,
     false,
     false,
     true,
     true},
    {"partially received, nothing in",
     S::partiallyReceived,
     true,
     false,
     true,
     P::receive,
     {A::receive},
     false,
     false,
     false,
     false,
     true,
     true,
     true,
     true,
     true},
    {"partially received, one line in",
     S::partiallyReceived,
     true,
     true,
     true,
     P::continue_,
     {A::receive, A::setAsReceived},
     false,
     false,
     false,
     false,
     true,
     true,
     true,
     true,
     true},
    {"received without receivement items",
     S::received,
     true,
     true,
     false,
     P::none,
     {},
     true,
     false,
     false,
     true,
     false,
     false,
     true,
     false,
     false},
    {"received",
     S::received,
     true,
     true,
     true,
     P::none,
     {},
     false,
     false,
     false,
     true,
     false,
     false,
     true,
     false,
     false},
    {"closed",
     S::closed,
     true,
     false,
     false,
     P::none,
     {},
     true,
     false,
     false,
     false,
     false,
     false,
     false,
     false,
     false},
    {"cancelled by supplier",
     S::cancelledBySupplier,
     true,
     false,
     false,
     P::none,
     {},
     true,
     false,
     false,
     false,
     true,
     false,
     false,
     false,
     false},
    {"unknown",
     S::unknown,
     true,
     false,
     false,
     P::none,
     {},
     true,
     false,
     false,
     false,
     true,
     false,
     false,
     true,
     false},
};

TEST_F(PurchaseOrderOpenStateTest, TheStatusAndTheLinesDecideTheActions)
{
    for (const StatusCase& c : kStatusCases) {
        SCOPED_TRACE(c.name);
        PurchaseOrder order = openOrderFixture();
        order.status = c.status;
        // Rows without lines must leave received and receivementItems false, since lineOf can't
        // work on an emptied list.
        if (!c.withLines)
            order.items.clear();
        if (c.received)
            lineOf(order, "poi-a").quantityReceived = 100;
        // Set on another line than the received quantity, so a row with both flags needs the rules
        // to look across the order's lines.
        if (c.receivementItems)
            lineOf(order, "poi-e").receivementItems = {receivementItem(ReceivementStatusENUM::received)};
        const PurchaseOrderOpenState s = loadedState(order);
        EXPECT_EQ(s.primaryAction(), c.primary);
        EXPECT_EQ(s.continueActions(), c.continueActions);
        EXPECT_EQ(s.canDeletePurchaseOrder(), c.canDelete);
        EXPECT_EQ(s.canArchivePurchaseOrder(), c.canArchive);
        EXPECT_EQ(s.canSetPurchaseOrderToInTransit(), c.canInTransit);
        EXPECT_EQ(s.canSetPurchaseOrderToPartiallyReceived(), c.canPartiallyReceived);
        EXPECT_EQ(s.purchaseOrderIsNotComplete(), c.notComplete);
        EXPECT_EQ(s.canCompletePurchaseOrder(), c.canComplete);
        EXPECT_EQ(s.canCreateRMA(), c.canRma);
        EXPECT_EQ(s.canPrintProductLabels(), c.canRma);
        EXPECT_EQ(s.canEditFreightCost(), c.canEditFreight);
        EXPECT_EQ(s.canShowConfirmReceivement(), c.canShowConfirm);
    }
}

TEST_F(PurchaseOrderOpenStateTest, WithoutTheOrderEveryRuleSaysNo)
{
    PurchaseOrderOpenState s;
    // The supplier is left unset as well, so the zero discount and freight below are the results
    // without either source.
    s.purchaseOrder = AsyncData<PurchaseOrder>::failed(QStringLiteral("Not found"));
    EXPECT_EQ(s.primaryAction(), P::none);
    EXPECT_TRUE(s.continueActions().isEmpty());
    EXPECT_FALSE(s.canDeletePurchaseOrder());
    EXPECT_FALSE(s.canShowConfirmReceivement());
    // False here doesn't mean that the order is complete: without an order, neither can be
    // claimed.
    EXPECT_FALSE(s.purchaseOrderIsNotComplete());
    EXPECT_TRUE(s.items().isEmpty());
    EXPECT_TRUE(s.getLabelPrintDataFromItems().isEmpty());
    EXPECT_EQ(s.currencyCode(), "NOK");
    EXPECT_TRUE(s.isCurrencyDefault());
    EXPECT_EQ(s.currencyExchangeRate(), 1);
    EXPECT_EQ(s.supplierDisountRate(), 0);
    EXPECT_EQ(s.freightCostCalculatedFromSupplierFreightPercentage(), 0);

    // Confirmed deliveries alone show the confirmation.
    s.confirmedReceivements = {Receivement{}};
    EXPECT_TRUE(s.canShowConfirmReceivement());
    EXPECT_EQ(s.confirmedReceivementsCount(), 1);
}

// In all five listings poi-d comes directly before poi-c under poi-b, in line with their sort
// orders 3 and 4. The setting moves the package as a block, and poi-e is placed like a top-level
// line because its package can't be found.
TEST_F(PurchaseOrderOpenStateTest, LinesAreSortedStablyWithComponentsUnderTheirPackage)
{
    // poi-b is a package of poi-c (sort order 4) and poi-d (3); poi-e links to a line not on the order.
    const struct {
        PurchaseOrderItemSortingSetting setting;
        QStringList listed;
    } cases[] = {
        {PurchaseOrderItemSortingSetting::manual, {"poi-a", "poi-b", "poi-d", "poi-c", "poi-e"}},
        {PurchaseOrderItemSortingSetting::dateAdded, {"poi-e", "poi-b", "poi-d", "poi-c", "poi-a"}},
        {PurchaseOrderItemSortingSetting::productName, {"poi-b", "poi-d", "poi-c", "poi-e", "poi-a"}},
        // "ab-9" before "BEL-7": compared in lower case.
        {PurchaseOrderItemSortingSetting::productSku, {"poi-e", "poi-b", "poi-d", "poi-c", "poi-a"}},
        // poi-a and poi-e order 2 pieces each and keep the backend's order; poi-d (3) stays under poi-b.
        {PurchaseOrderItemSortingSetting::quantityOrdered, {"poi-a", "poi-e", "poi-b", "poi-d", "poi-c"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(label(c.setting).toStdString());
        PurchaseOrderOpenState s = loadedState(openOrderFixture());
        s.itemSortingSetting = c.setting;
        EXPECT_EQ(uidsOf(s.items()), c.listed);
        EXPECT_EQ(s.isDragAndDropEnabled(), c.setting == PurchaseOrderItemSortingSetting::manual);
    }
}

TEST_F(PurchaseOrderOpenStateTest, AComponentOfAComponentIsNotListed)
{
    PurchaseOrder order = openOrderFixture();
    // poi-c is itself a component of poi-b, which puts poi-e two levels down. Only direct
    // components are listed, so items() returns four of the order's five lines.
    lineOf(order, "poi-e").purchaseOrderItemLinks = {
        PurchaseOrderItemLink{QStringLiteral("poi-c"), PurchaseOrderLinkTypeResponseENUM::package}};
    EXPECT_EQ(uidsOf(loadedState(order).items()), (QStringList{"poi-a", "poi-b", "poi-d", "poi-c"}));
}

TEST_F(PurchaseOrderOpenStateTest, FreightFromTheSupplierPercentage)
{
    // Lines 500,00 with 50,00 freight: (500 - 50) x 12.5 % = 56,25.
    const PurchaseOrderOpenState s = loadedState(openOrderFixture());
    // In hundredths: (50000 - 5000) x 0.125 = 5625. This differs from the present 5000, so
    // recalculating is offered.
    EXPECT_EQ(s.freightCostCalculatedFromSupplierFreightPercentage(), 5625);
    EXPECT_TRUE(s.canRecalculateFreightFromSupplierFreightPercentage());

    // Lines 450,00 with 50,00 freight: 400 x 12.5 % is the freight already there.
    PurchaseOrder even = openOrderFixture();
    // Takes 5000 off the line total, from 50000 to 45000, so the result equals the existing
    // freight and there is nothing to recalculate.
    lineOf(even, "poi-e").totalLinePrice = 5000;
    EXPECT_EQ(loadedState(even).freightCostCalculatedFromSupplierFreightPercentage(), 5000);
    EXPECT_FALSE(loadedState(even).canRecalculateFreightFromSupplierFreightPercentage());

    PurchaseOrderOpenState none = loadedState(openOrderFixture());
    // A zero percentage would give a freight of 0, which differs from 5000, so a difference alone
    // isn't enough to offer the recalculation.
    none.supplier.data->freightPercentage = 0;
    EXPECT_FALSE(none.canRecalculateFreightFromSupplierFreightPercentage());

    PurchaseOrder received = openOrderFixture();
    // The amounts still differ as in the first case; here it is the status that refuses.
    received.status = S::received;
    EXPECT_FALSE(loadedState(received).canRecalculateFreightFromSupplierFreightPercentage());
}

TEST_F(PurchaseOrderOpenStateTest, LinesMayBeEditedAndDeletedByTheirReservationsAndReceivements)
{
    PurchaseOrder order = openOrderFixture();
    // Copies of poi-a, not references: the order's own line stays unchanged, and the rules judge
    // the line passed to them.
    PurchaseOrderItem reserved = lineOf(order, "poi-a");
    reserved.reservations = {OrderItemReservation{{}, {}, {}, 100, SalesReservationTypeENUM::purchaseOrderConfirmed}};
    PurchaseOrderItem requested = lineOf(order, "poi-a");
    requested.reservations = {OrderItemReservation{{}, {}, {}, 100, SalesReservationTypeENUM::requestPurchaseorder}};
    PurchaseOrderItem withReceivement = lineOf(order, "poi-a");
    withReceivement.receivementItems = {receivementItem(ReceivementStatusENUM::confirmed)};

    // Without another store's sales order every line may be edited.
    EXPECT_TRUE(loadedState(order).canEditItem(reserved));
    // An empty sales order is enough: its presence makes a purchaseOrderConfirmed reservation lock
    // the line, while a requestPurchaseorder one leaves it editable.
    order.interStoreSalesOrder = InterStoreSalesOrder{};
    const PurchaseOrderOpenState interStore = loadedState(order);
    EXPECT_FALSE(interStore.canEditItem(reserved));
    EXPECT_TRUE(interStore.canEditItem(requested));

    // Deletion doesn't follow the edit rule: the reserved line can't be edited here but can be
    // deleted. A receivement item is what blocks it.
    EXPECT_TRUE(interStore.canDeleteItem(reserved));
    EXPECT_FALSE(interStore.canDeleteItem(withReceivement));
    order.status = S::closed;
    // A closed order refuses deleting a line, although the closed row in the table allows deleting
    // the whole order.
    EXPECT_FALSE(loadedState(order).canDeleteItem(reserved));
}

TEST_F(PurchaseOrderOpenStateTest, CurrencyTotalsAndForms)
{
    PurchaseOrderOpenState s = loadedState(openOrderFixture());
    EXPECT_EQ(s.currencyCode(), "EUR");
    EXPECT_FALSE(s.isCurrencyDefault());
    EXPECT_EQ(s.currencyExchangeRate(), 1150);
    EXPECT_EQ(s.supplierDisountRate(), 1000);
    EXPECT_EQ(s.totalCost().asIntApiValue(), 50000);
    // The rate is divided by 100: 50000 x 1150 / 100 = 575000.
    EXPECT_EQ(s.totalCostInDefaultCurrency().asIntApiValue(), 575000);
    // One entry per order line, components included.
    EXPECT_EQ(s.getLabelPrintDataFromItems().size(), 5);

    // The forms are a separate field that must be filled from the order first; the lookup yields
    // an empty result for a uid without a form.
    s.receivementItems = receivementItemFormsOf(*s.purchaseOrder.data);
    // ASSERT stops the test here, so the next line never dereferences an empty result.
    ASSERT_TRUE(s.getReceivementItemForm("poi-a"));
    EXPECT_EQ(*s.getReceivementItemForm("poi-a"), (ReceivementItemForm{20000, 0, {}, {}}));
    EXPECT_FALSE(s.getReceivementItemForm("poi-new"));

    PurchaseOrder blankCode = openOrderFixture();
    // An empty code is treated like a missing order and falls back to the default currency.
    blankCode.currency.code.clear();
    EXPECT_EQ(loadedState(blankCode).currencyCode(), "NOK");
}

TEST_F(PurchaseOrderOpenStateTest, ACopyKeepsTheDataAndForgetsOutcomes)
{
    PurchaseOrderOpenState s = loadedState(openOrderFixture());
    s.showDetailedAmounts = true;
    s.lastSetExpectedDeliveryDate = api::DateTime::local(2025, 4, 1);
    s = s.copyWith({.addItemState = AsyncState<PurchaseOrderItem>::complete(openOrderFixture().items.first()),
                    .deleteItemState = AsyncState<>::failed(QStringLiteral("Refused"))});
    EXPECT_TRUE(s.addItemState.isComplete());
    EXPECT_EQ(s.actionError(), "Refused");

    // Action states not named in the call return to idle, while loaded data, settings and the last
    // date carry over. An outcome must therefore be read before the next copyWith, or it is gone.
    const PurchaseOrderOpenState next = s.copyWith({.itemSortingSetting = PurchaseOrderItemSortingSetting::productSku});
    EXPECT_TRUE(next.addItemState.isIdle());
    EXPECT_TRUE(next.deleteItemState.isIdle());
    EXPECT_EQ(next.actionError(), std::nullopt);
    EXPECT_TRUE(next.purchaseOrder.isComplete());
    EXPECT_TRUE(next.showDetailedAmounts);
    EXPECT_EQ(next.lastSetExpectedDeliveryDate, api::DateTime::local(2025, 4, 1));
    EXPECT_EQ(next.itemSortingSetting, PurchaseOrderItemSortingSetting::productSku);
}

TEST_F(PurchaseOrderOpenStateTest, TheActionErrorIsTheFirstInItsOrder)
{
    const PurchaseOrderOpenState s =
        loadedState(openOrderFixture())
            .copyWith({
                .setToInTransitState = AsyncState<>::failed(QStringLiteral("own listener")),
                .sendOrderToEmailState = AsyncState<>::failed(QStringLiteral("mail")),
                .addItemState = AsyncState<PurchaseOrderItem>::failed(QStringLiteral("add")),
                .refreshPurchaseOrderState = AsyncState<>::failed(QStringLiteral("refresh")),
            });
    // The failed mail state is listed earlier in the call, yet the add error wins: precedence is
    // set by actionError, not by the order of the initialisers.
    EXPECT_EQ(s.actionError(), "add");
    const PurchaseOrderOpenState own =
        loadedState(openOrderFixture()).copyWith({.setToInTransitState = AsyncState<>::failed(QStringLiteral("x"))});
    // actionError leaves out a failed setToInTransitState, so that failure has to be read from its
    // own field.
    EXPECT_EQ(own.actionError(), std::nullopt);
}

// The count is added only to the receive action and only when there is something to count;
// directReceive ignores it.
TEST_F(PurchaseOrderOpenStateTest, TheReceiveLabelCountsConfirmedDeliveries)
{
    EXPECT_EQ(label(A::receive, 0), "Receive");
    EXPECT_EQ(label(A::receive, 2), "Receive\n(2 confirmed deliveries)");
    EXPECT_EQ(label(A::directReceive, 2), "Direct receivement");
}

} // namespace
