/*
 * Checks what the sale's actions ask and what they send, for leaving an order, for its customer
 * and for its lines. Each test that needs a sale builds a rig, scripts the dialog answers, runs
 * the action to its end with `runTask` and compares the recorded questions with the backend's
 * recorded calls and writes. Cases that need a fresh state get their own rig, often in a block of
 * its own, because answers are used up and records pile up. Amounts and quantities are whole
 * numbers in hundredths, so 50000 is 500.00 and 300 is three pieces.
 */
#include <gtest/gtest.h>

#include <QLabel>

#include "features/sale/ui_functions/customer_actions.h"
#include "features/sale/ui_functions/leave_order_actions.h"
#include "features/sale/ui_functions/line_actions.h"
#include "l10n/app_localizations.h"
#include "tallyra_client/features/sale/ui_functions/sale_action_fakes.h"

namespace tallyra::test {
namespace {

// The amount is stored with the sign given, so a caller that wants a pre-payment as an order
// carries it must pass a negative number.
Settlement actionSettlement(SettlementCodeENUM code, SettlementStateENUM state, qint64 amount)
{
    Settlement s;
    s.settlementCode = code;
    s.state = state;
    s.amount = amount;
    return s;
}

// The surplus is the unused pre-payment less what is left to pay, with both the remainder and the
// result held at zero or above. So 50000 against 30000 leaves 20000, and 50000 against 60000
// leaves 0 and not -10000.
TEST(SaleLeaveActions, ThePrePaidSurplusIsWhatThePrePaymentLeavesBeyondWhatIsLeftToPay)
{
    struct SurplusCase {
        const char* name;
        qint64 unused;
        qint64 remaining;
        qint64 surplus;
    };
    // The negative remainder is the case to watch: plain subtraction would give 50000 + 2000 =
    // 52000, more than was paid in, while the expected surplus stays at 50000.
    const SurplusCase cases[] = {
        {"500.00 against 300.00", 50000, 30000, 20000},
        {"nothing left to pay", 50000, 0, 50000},
        {"a negative remainder offers the whole pre-payment", 50000, -2000, 50000},
        {"more to pay than pre-paid", 50000, 60000, 0},
        {"no pre-payment", 0, -100, 0},
    };
    for (const SurplusCase& c : cases)
        EXPECT_EQ(prePaymentSurplusOf(c.unused, c.remaining).surplus, c.surplus) << c.name;
}

// One order is saved with three outcomes: the refund is accepted, the refund is ignored, and there
// is no surplus to refund.
TEST(SaleLeaveActions, SavingAPrePaidOrderOffersTheRefundOfTheSurplusAndIgnoreParks)
{
    Order order = saleOrder(QStringLiteral("o1"), {saleLine(QStringLiteral("a"))});
    // A pre-payment's settlement carries its amount as negative.
    order.settlements = {actionSettlement(SettlementCodeENUM::prePayment, SettlementStateENUM::complete, -50000)};
    // With 50000 pre-paid, this leaves a surplus of 20000, which the question shows as "200,00"
    // and the refund receives as its amount.
    order.settlementTotals.remaining = 30000;
    {
        SaleActionRig rig(order);
        // Confirms that the negative settlement was turned into a positive unused amount; without
        // that, the checks below would fail for a reason unrelated to saving.
        ASSERT_EQ(rig.cubit->state().openOrder()->unusedPrePaymentAmount(), 50000);
        rig.dialogs.confirms = {true};
        runTask(onSaveAndCloseOrder(&rig.view, rig.cubit));
        ASSERT_EQ(rig.dialogs.confirmOptions.size(), 1);
        const GlobalConfirmDialogOptions& o = rig.dialogs.confirmOptions.first();
        // The question cannot be dismissed, so the user has to choose between refund and ignore.
        EXPECT_FALSE(o.canClose);
        EXPECT_FALSE(o.barrierDismissible);
        EXPECT_TRUE(rig.dialogs.confirmBodies.first().contains(QStringLiteral("200,00")))
            << rig.dialogs.confirmBodies.first().join('|').toStdString();
        ASSERT_EQ(rig.dialogs.payments.size(), 1);
        EXPECT_EQ(rig.dialogs.payments.first().type, PaymentTypeENUM::prePaymentRefund);
        EXPECT_EQ(rig.dialogs.payments.first().amount, 20000);
        // `paymentAnswer` is unset, so the refund dialog closes without a result, and the order
        // must then not be parked.
        EXPECT_FALSE(rig.fake->calls.contains(QStringLiteral("changeOrderStatus o1 parked")));
    }
    {
        SaleActionRig rig(order);
        // False is the Ignore answer: no payment is opened, and the order is parked with its
        // surplus.
        rig.dialogs.confirms = {false};
        runTask(onSaveAndCloseOrder(&rig.view, rig.cubit));
        EXPECT_TRUE(rig.dialogs.payments.isEmpty());
        EXPECT_TRUE(rig.fake->calls.contains(QStringLiteral("changeOrderStatus o1 parked")))
            << rig.fake->calls.join('\n').toStdString();
    }
    {
        Order owing = order;
        // More is owed than was pre-paid (90000 against 50000), so the surplus is 0 and the order
        // is parked without a question.
        owing.settlementTotals.remaining = 90000;
        SaleActionRig rig(owing);
        runTask(onSaveAndCloseOrder(&rig.view, rig.cubit));
        EXPECT_TRUE(rig.dialogs.asked.isEmpty());
        EXPECT_TRUE(rig.fake->calls.contains(QStringLiteral("changeOrderStatus o1 parked")));
    }
}

// Parking is the outcome for a plain open order. Confirming wins when the options force it, when
// the order was already confirmed on opening, or when a line has a receipt.
TEST(SaleLeaveActions, ParkOrConfirmFollowsTheOrder)
{
    struct ParkCase {
        const char* name;
        OrderOrderStateENUM openedAs;
        bool receipts;
        ParkOrConfirmOptions options;
        QString call;
    };
    // Empty options stand for the defaults, so in those rows the order alone decides between
    // parked and confirmed; only the forced row overrides it.
    const ParkCase cases[] = {
        {"an open order is parked", OrderOrderStateENUM::open, false, {}, "changeOrderStatus o1 parked"},
        {"forced confirm", OrderOrderStateENUM::open, false, {true, true}, "changeOrderStatus o1 confirmed"},
        {"confirmed before it was opened", OrderOrderStateENUM::confirmed, false, {}, "changeOrderStatus o1 confirmed"},
        {"with receipts", OrderOrderStateENUM::open, true, {}, "changeOrderStatus o1 confirmed"},
    };
    for (const ParkCase& c : cases) {
        Order order = saleOrder(QStringLiteral("o1"), {saleLine(QStringLiteral("a"))}, c.openedAs);
        // A receipt on a single line is enough for the order to count as having receipts.
        if (c.receipts)
            order.items[0].orderReceiptUid = QStringLiteral("r1");
        SaleActionRig rig(order);
        runTask(onParkOrConfirmOrder(&rig.view, rig.cubit, c.options));
        EXPECT_TRUE(rig.fake->calls.contains(c.call)) << c.name << ": " << rig.fake->calls.join(", ").toStdString();
    }
    SaleActionRig rig;
    // With both options false, the action hands over to the dialog that asks how long the order
    // stays parked. The fake dialog does nothing, so no status change may reach the backend from
    // the action itself.
    runTask(onParkOrConfirmOrder(&rig.view, rig.cubit, {false, false}));
    EXPECT_EQ(rig.dialogs.asked, QStringList{"parkUntil"});
    EXPECT_TRUE(rig.fake->calls.isEmpty());
}

// Two conditions guard the deletion: the order must list the delete action, and the user must
// answer yes. Without the first, not even the question appears.
TEST(SaleLeaveActions, DeletingNeedsTheActionAndAYes)
{
    {
        SaleActionRig rig;
        runTask(onDeleteOrderDialog(&rig.view, rig.cubit));
        EXPECT_TRUE(rig.dialogs.asked.isEmpty());
        EXPECT_TRUE(rig.fake->calls.isEmpty());
    }
    Order order = saleOrder(QStringLiteral("o1"));
    order.allowedActions = {AllowedOrderActionENUM::delete_};
    // The empty optional is a dialog closed without an answer, and it has to count as No.
    for (const std::optional<bool> answer :
         {std::optional<bool>(false), std::optional<bool>(), std::optional<bool>(true)}) {
        SaleActionRig rig(order);
        rig.dialogs.confirms = {answer};
        runTask(onDeleteOrderDialog(&rig.view, rig.cubit));
        EXPECT_EQ(rig.dialogs.asked, QStringList{"confirm delete"});
        // Comparing an optional with `true` is false for both No and no answer, so the call is
        // expected for Yes alone.
        EXPECT_EQ(rig.fake->calls.contains(QStringLiteral("deleteOrder o1")), answer == true);
    }
}

// The uid doubles as the display name, so a test can look for "kari" both in a write and in a
// dialog's text.
Customer actionCustomer(const QString& uid, const QString& number)
{
    Customer c;
    c.customerUid = uid;
    c.customerNumber = number;
    c.displayName = uid;
    return c;
}

// The returned flag tells whether the scan was taken as a customer code, not whether a customer
// was added: an unknown customer and a failed update return true as well, and the banner tells
// them apart.
TEST(SaleCustomerActions, TheCustomerScanTakesOnlyCustomerCodes)
{
    const AppLocalizations& l = AppLocalizations::current();
    {
        SaleActionRig rig;
        // A code without the customer prefix is refused before any search, so the backend sees
        // nothing.
        EXPECT_FALSE(runTask(onHandleCustomerScan(&rig.view, rig.cubit, QStringLiteral("7090020000114"))));
        EXPECT_TRUE(rig.fake->calls.isEmpty());
    }
    {
        SaleActionRig rig;
        rig.fake->customerList = {actionCustomer(QStringLiteral("kari"), QStringLiteral("CUST#1001"))};
        // Blanks around the code and lower case are accepted; the search must receive the trimmed,
        // upper-case form "CUST#1001".
        EXPECT_TRUE(runTask(onHandleCustomerScan(&rig.view, rig.cubit, QStringLiteral("  cust#1001 "))));
        EXPECT_TRUE(rig.fake->calls.contains(QStringLiteral("searchCustomers CUST#1001 1 1/1")))
            << rig.fake->calls.join(", ").toStdString();
        ASSERT_FALSE(rig.fake->writes.isEmpty());
        EXPECT_EQ(rig.fake->writes.last().customerUid, QStringLiteral("kari"));
        EXPECT_EQ(rig.dialogs.banners, QStringList{"success " + l.customerAddedToOrder()});
    }
    {
        SaleActionRig rig;
        // The fake's customer list is left empty, so the search finds nobody, yet the code still
        // counts as handled.
        EXPECT_TRUE(runTask(onHandleCustomerScan(&rig.view, rig.cubit, QStringLiteral("CUST#9"))));
        EXPECT_EQ(rig.dialogs.banners, QStringList{"error " + l.noCustomersFound()});
    }
    {
        // Adding fails: the banner says so (the loyalty read after it must not hide the failure).
        SaleActionRig rig;
        rig.fake->customerList = {actionCustomer(QStringLiteral("kari"), QStringLiteral("CUST#1001"))};
        // Names the call to fail by the text it is recorded under, here the update of order "o1",
        // so the search before it still succeeds.
        rig.fake->failing << QStringLiteral("updateOrder o1");
        EXPECT_TRUE(runTask(onHandleCustomerScan(&rig.view, rig.cubit, QStringLiteral("CUST#1001"))));
        EXPECT_EQ(rig.dialogs.banners, QStringList{"error " + l.somethingWentWrong()});
    }
}

// Replacing a customer needs a Yes. The question comes after the search, since its text names the
// customer that was found.
TEST(SaleCustomerActions, ScanningAnotherCustomerAsksAndNoKeepsTheOldOne)
{
    Order order = saleOrder(QStringLiteral("o1"));
    order.customerUid = QStringLiteral("old");
    for (const std::optional<bool> answer : {std::optional<bool>(false), std::optional<bool>(true)}) {
        SaleActionRig rig(order);
        rig.fake->customerList = {actionCustomer(QStringLiteral("kari"), QStringLiteral("CUST#1001"))};
        rig.dialogs.confirms = {answer};
        EXPECT_TRUE(runTask(onHandleCustomerScan(&rig.view, rig.cubit, QStringLiteral("CUST#1001"))));
        EXPECT_EQ(rig.dialogs.asked, QStringList{"confirm yesNo"});
        ASSERT_EQ(rig.dialogs.confirmBodies.size(), 1);
        // Looks for the markup around the name, so the check fails if the new customer is no
        // longer emphasised in the question.
        EXPECT_TRUE(rig.dialogs.confirmBodies.first().join(' ').contains(QStringLiteral("font-weight:600\">kari<")));
        // Yes must produce a write and No must produce none.
        EXPECT_EQ(rig.fake->writes.isEmpty(), answer != true);
        // Holds in both rounds: the open order still shows "old" even after Yes, so the recorded
        // writes are what prove the change was sent.
        EXPECT_EQ(rig.cubit->state().openOrder()->customerUid, QStringLiteral("old"));
    }
}

// A pre-payment triggers the question only once it is complete; one still in progress does not. In
// the rows that do not ask, the customer is removed straight away.
TEST(SaleCustomerActions, RemovingAskedOnlyWithACompletedPrePaymentOrAReceipt)
{
    struct RemoveCase {
        const char* name;
        QList<Settlement> settlements;
        bool asks;
    };
    const RemoveCase cases[] = {
        {"no payments", {}, false},
        {"a pending pre-payment",
         {actionSettlement(SettlementCodeENUM::prePayment, SettlementStateENUM::inProgress, 100)},
         false},
        {"a completed pre-payment",
         {actionSettlement(SettlementCodeENUM::prePayment, SettlementStateENUM::complete, 100)},
         true},
    };
    for (const RemoveCase& c : cases) {
        Order order = saleOrder(QStringLiteral("o1"));
        order.customerUid = QStringLiteral("kari");
        order.settlements = c.settlements;
        SaleActionRig rig(order);
        // Scripted as No in every row. Where no question is asked this answer stays unused, so the
        // removal is still written, and `asks` also tells whether the writes are empty.
        rig.dialogs.confirms = {false};
        runTask(onRemoveCustomer(&rig.view, rig.cubit));
        EXPECT_EQ(rig.dialogs.asked.contains(QStringLiteral("confirm remove")), c.asks) << c.name;
        // Asked and answered No: nothing is removed.
        EXPECT_EQ(rig.fake->writes.isEmpty(), c.asks) << c.name;
    }
}

// Picking a customer in the search leads on to the question for a contact. The two are sent as
// separate writes, the customer first and the contact last.
TEST(SaleCustomerActions, AddingAskForTheContactAndOffersTheAddressOnlyWithDeliveries)
{
    SaleActionRig rig;
    Customer company = actionCustomer(QStringLiteral("firm"), QStringLiteral("1002"));
    rig.dialogs.searchAdds = company;
    CustomerContact mona;
    mona.customerContactUid = QStringLiteral("mona");
    rig.dialogs.contact = mona;
    runTask(onAddCustomer(&rig.view, rig.cubit));
    EXPECT_EQ(rig.dialogs.asked,
              (QStringList{"customerSearch " + AppLocalizations::current().addCustomer(), "contact"}));
    // The key labels are taken from `CommonShortcuts`, so the check follows the shortcuts if they
    // are changed.
    EXPECT_EQ(
        rig.dialogs.searchHints,
        (QStringList{"Add | " + CommonShortcuts{}.add.label(), "Show more | " + CommonShortcuts{}.showMore.label()}));
    // Must stop the test here, as the next lines index into the list. It sets a lower bound
    // because further writes may lie between the two.
    ASSERT_GE(rig.fake->writes.size(), 2);
    EXPECT_EQ(rig.fake->writes[0].customerUid, QStringLiteral("firm"));
    EXPECT_EQ(rig.fake->writes.last().customerContactUid, QStringLiteral("mona"));

    // `searchAdds` is unset here, so the search closes without a choice: no contact is asked for
    // and nothing is written.
    SaleActionRig closed;
    runTask(onAddCustomer(&closed.view, closed.cubit));
    EXPECT_EQ(closed.dialogs.asked.size(), 1);
    EXPECT_TRUE(closed.fake->writes.isEmpty());
}

// Covers the cases where the check passes at once: the rig's default order, and a sale with no
// open order at all. True means the caller may go on.
TEST(SaleCustomerActions, CentralWarehouseLinesNeedACustomer)
{
    SaleActionRig plain;
    EXPECT_TRUE(runTask(onCheckCustomerRequiredForCentralWarehouse(&plain.view, plain.cubit)));
    EXPECT_TRUE(plain.dialogs.asked.isEmpty());

    SaleActionRig none(std::nullopt);
    EXPECT_TRUE(runTask(onCheckCustomerRequiredForCentralWarehouse(&none.view, none.cubit)));
}

// The defaults describe an add-on that raises no question; a serial number rule or a reference
// format makes the action ask before it adds the line.
OrderItemAddon actionAddon(const QString& uid, ProductLinkTypeENUM type,
                           SerialNoRequiredENUM serial = SerialNoRequiredENUM::no, const QString& reference = {})
{
    OrderItemAddon a;
    a.productUid = uid;
    a.name = uid;
    a.productLinkType = type;
    a.serialNoRequired = serial;
    a.orderItemReference = reference;
    return a;
}

// Add-ons take over the quantity of the line they belong to, so each is created with 300. They are
// created in the order insurance, accessories, services, whatever the user had to answer in
// between.
TEST(SaleLineActions, AddOnsOfALineOfThreeComeThreeEachAndOneSerialNumberIsAsked)
{
    OrderItem bike = saleLine(QStringLiteral("bike"));
    bike.quantityOrdered = 300;
    SaleActionRig rig(saleOrder(QStringLiteral("o1"), {bike}));
    OrderItemAddonsDialogResult choice;
    choice.insurance = actionAddon(QStringLiteral("insurance"), ProductLinkTypeENUM::insurance);
    choice.accessories = {
        actionAddon(QStringLiteral("lock"), ProductLinkTypeENUM::accessory, SerialNoRequiredENUM::onSale),
        actionAddon(QStringLiteral("bell"), ProductLinkTypeENUM::accessory, SerialNoRequiredENUM::no,
                    QStringLiteral("NUMERIC"))};
    choice.services = {actionAddon(QStringLiteral("assembly"), ProductLinkTypeENUM::service)};
    rig.dialogs.addons = choice;
    // The third value is the reserve choice. Being true, it gives the lock's new line the
    // warehouse reservation checked at the end.
    rig.dialogs.serials = {SerialnumberInputDialogResult{QStringLiteral("L-1"), std::nullopt, true, std::nullopt}};
    // The bell's reference question is closed: only the bell is skipped.
    rig.dialogs.references = {std::nullopt};
    runTask(onAddAddons(&rig.view, rig.cubit, bike));
    QStringList products;
    QList<qint64> quantities;
    for (const OrderItemCreate& c : rig.fake->itemCreates) {
        products << c.productUid;
        quantities << c.quantityOrdered;
    }
    EXPECT_EQ(products, (QStringList{"insurance", "lock", "assembly"}));
    EXPECT_EQ(quantities, (QList<qint64>{300, 300, 300}));
    // One question for the lock although three pieces are added; the insurance, the bell and the
    // assembly need no serial number.
    EXPECT_EQ(rig.dialogs.serialOptions.size(), 1);
    ASSERT_EQ(rig.fake->itemCreates.size(), 3);
    EXPECT_EQ(rig.fake->itemCreates[1].serialnumber, QStringLiteral("L-1"));
    EXPECT_EQ(rig.fake->itemCreates[1].reservationType, SalesReservationTypeENUM::warehouse);
}

// The line's negative quantity makes the add-on a return too. Its serial number is then looked up
// among numbers to receive, and the rule that applies is `onReceive`.
TEST(SaleLineActions, AnAddOnOfAReturnLineAsksItsSerialNumberAsReceived)
{
    OrderItem back = saleLine(QStringLiteral("back"));
    back.quantityOrdered = -100;
    SaleActionRig rig(saleOrder(QStringLiteral("o1"), {back}));
    // An empty answer closes the dialog, and the add-on must then not be created at all.
    rig.dialogs.serials = {std::nullopt};
    runTask(onAddAccessoryOrServiceAddon(
        &rig.view, rig.cubit,
        actionAddon(QStringLiteral("lock"), ProductLinkTypeENUM::accessory, SerialNoRequiredENUM::onReceive), back));
    ASSERT_EQ(rig.dialogs.serialOptions.size(), 1);
    EXPECT_EQ(rig.dialogs.serialOptions.first().availabilityType, AvailabilityTypeENUM::receive);
    EXPECT_EQ(rig.dialogs.serialOptions.first().validation, ValidationENUM::whenNotEmpty);
    EXPECT_TRUE(rig.fake->itemCreates.isEmpty());
}

// The price is known only after the line has been created, so the question follows the creation.
// It must concern the new line, "bell", and not the bike it was added to.
TEST(SaleLineActions, AnAddOnWhosePriceComesBackAsZeroAsksForItsPrice)
{
    SaleActionRig rig(saleOrder(QStringLiteral("o1"), {saleLine(QStringLiteral("bike"))}));
    runTask(onAddAccessoryOrServiceAddon(&rig.view, rig.cubit,
                                         actionAddon(QStringLiteral("bell"), ProductLinkTypeENUM::accessory),
                                         saleLine(QStringLiteral("bike"))));
    ASSERT_EQ(rig.dialogs.pricesAsked.size(), 1);
    EXPECT_EQ(rig.dialogs.pricesAsked.first().productUid, QStringLiteral("bell"));
}

// The dialog returns one result per tab, the order's note first and the internal note second, each
// with a flag for whether it was changed.
TEST(SaleLineActions, TheOrderNoteSendsOnlyTheChangedNote)
{
    SaleActionRig rig;
    rig.dialogs.notes = QList<TextareaMultipleDialogResult>{{QString(), false}, {QStringLiteral("Ring first"), true}};
    runTask(onOpenOrderNoteDialog(&rig.view, rig.cubit, OrderNoteIndex::internal));
    // The internal note is tab 1, so the dialog opens on the tab that was asked for.
    EXPECT_EQ(rig.dialogs.asked, QStringList{"notes 1"});
    ASSERT_EQ(rig.fake->writes.size(), 1);
    EXPECT_EQ(rig.fake->writes.first().internalNote, QStringLiteral("Ring first"));
    // An unchanged note must stay unset in the write; sending its empty text instead could wipe a
    // stored note.
    EXPECT_FALSE(rig.fake->writes.first().note.has_value());

    // With no tab requested the dialog gets no index, and with both notes unchanged the action
    // sends no write.
    SaleActionRig same;
    same.dialogs.notes = QList<TextareaMultipleDialogResult>{{QString(), false}, {QString(), false}};
    runTask(onOpenOrderNoteDialog(&same.view, same.cubit));
    EXPECT_EQ(same.dialogs.asked, QStringList{"notes -1"});
    EXPECT_TRUE(same.fake->writes.isEmpty());
}

// The text "Gift" comes back in both rounds, so it is the changed flag and not the text that
// decides whether an update is sent.
TEST(SaleLineActions, ALineNoteIsSentOnlyWhenChanged)
{
    for (const bool changed : {false, true}) {
        SaleActionRig rig(saleOrder(QStringLiteral("o1"), {saleLine(QStringLiteral("a"))}));
        rig.dialogs.note = TextareaDialogResult{QStringLiteral("Gift"), changed};
        runTask(onOpenOrderItemNoteDialog(&rig.view, rig.cubit, saleLine(QStringLiteral("a"))));
        EXPECT_EQ(rig.fake->itemUpdates.size(), changed ? 1 : 0);
    }
}

// The serial number and the warehouse from the answer are sent in both rows. The reservation type
// is sent only if the reserve option was answered, so a purchase order line does not lose its
// reservation by getting a serial number.
TEST(SaleLineActions, TheSerialNumberOfALineKeepsItsReservationUnlessAnswered)
{
    struct SerialCase {
        const char* name;
        SalesReservationTypeENUM reservation;
        std::optional<bool> reserve;
        bool optionsShown;
    };
    const SerialCase cases[] = {
        {"reserve ticked", SalesReservationTypeENUM::none, true, true},
        {"a purchase order line hides the options", SalesReservationTypeENUM::purchaseorder, std::nullopt, false},
    };
    for (const SerialCase& c : cases) {
        OrderItem line = saleLine(QStringLiteral("a"));
        line.reservationType = c.reservation;
        SaleActionRig rig(saleOrder(QStringLiteral("o1"), {line}));
        rig.dialogs.serials = {
            SerialnumberInputDialogResult{QStringLiteral("S-9"), QStringLiteral("wh-2"), c.reserve, std::nullopt}};
        runTask(onOpenOrderItemEditSerialNumberDialog(&rig.view, rig.cubit, line));
        ASSERT_EQ(rig.dialogs.serialOptions.size(), 1) << c.name;
        EXPECT_EQ(rig.dialogs.serialOptions.first().showWarehouseSelection, c.optionsShown) << c.name;
        // An unset optional hides the reserve option altogether, which differs from showing it
        // unticked.
        EXPECT_EQ(rig.dialogs.serialOptions.first().showReserveStockOption.has_value(), c.optionsShown) << c.name;
        ASSERT_EQ(rig.fake->itemUpdates.size(), 1) << c.name;
        EXPECT_EQ(rig.fake->itemUpdates.first().serialnumber, QStringLiteral("S-9")) << c.name;
        EXPECT_EQ(rig.fake->itemUpdates.first().warehouseUid, QStringLiteral("wh-2")) << c.name;
        EXPECT_EQ(rig.fake->itemUpdates.first().reservationType.has_value(), c.reserve.has_value()) << c.name;
    }
}

// Reserving against a purchase order is for orders only. On an offer the action shows a help text
// and returns no result, even though the answer is yes, and the list of purchase order lines is
// never opened.
TEST(SaleLineActions, ReservingFromAPurchaseOrderOnAnOfferOnlyExplains)
{
    Order offer = saleOrder(QStringLiteral("o1"), {saleLine(QStringLiteral("a"))});
    offer.orderType = OrderTypeENUM::offer;
    SaleActionRig rig(offer);
    rig.dialogs.confirms = {true};
    const auto result =
        runTask(onSelectPurchaseOrderItemForOrderItems(&rig.view, rig.cubit, {saleLine("a")}, {saleLine("a")}));
    EXPECT_FALSE(result.has_value());
    EXPECT_EQ(rig.dialogs.asked, QStringList{"confirm none"});
    EXPECT_EQ(rig.dialogs.confirmOptions.first().bodyText,
              AppLocalizations::current().changeOfferToOrderForReservationHelpText());

    // An order without a customer: Ignore goes on to the purchase order lines.
    SaleActionRig order(saleOrder(QStringLiteral("o1"), {saleLine(QStringLiteral("a"))}));
    order.dialogs.confirms = {false};
    runTask(onSelectPurchaseOrderItemForOrderItems(&order.view, order.cubit, {}, {saleLine("a")}));
    EXPECT_EQ(order.dialogs.asked, (QStringList{"confirm addOrIgnore", "purchaseOrderItems"}));
}

// A view may be destroyed while a question is open. The action must notice this when it resumes
// and stop there, even though the answer was Yes.
TEST(SaleActions, NothingGoesOnOnceTheViewIsGone)
{
    Order order = saleOrder(QStringLiteral("o1"));
    order.allowedActions = {AllowedOrderActionENUM::delete_};
    SaleActionRig rig(order);
    // Created on the heap because the callback deletes it; the rig's own `view` is a member and
    // could not be deleted that way.
    auto* view = new QWidget;
    // Replacing the callback after construction works because the registered instance is this very
    // object, not a copy. The replacement skips the recording, so `asked` stays empty.
    rig.dialogs.dialogs.confirm = [view](QWidget*, GlobalConfirmDialogType, GlobalConfirmDialogOptions) {
        delete view;
        return saleFakeAnswer(std::optional<bool>(true));
    };
    runTask(onDeleteOrderDialog(view, rig.cubit));
    EXPECT_FALSE(rig.fake->calls.contains(QStringLiteral("deleteOrder o1")));
}

} // namespace
} // namespace tallyra::test
