/*
 * Hands a SaleCubitListener pairs of previous and next sale states and checks what it does in
 * answer: banners, questions, payment dialogs, callbacks and the hold on the loading overlay. The
 * rig keeps the last state it made, so successive steps form a chain in which each transition
 * starts where the one before ended. The states go straight to the listener and are not emitted
 * through the cubit, so a test decides exactly which fields change. The last test needs no rig,
 * because it calls a static rule on two plain states.
 */
#include <gtest/gtest.h>

#include "features/sale/sale_cubit_listener/sale_cubit_listener.h"
#include "l10n/app_localizations.h"
#include "support/pump.h"
#include "tallyra_client/features/sale/ui_functions/sale_action_fakes.h"

namespace tallyra::test {
namespace {

// A listener over a sale with the open order "o1"; the states it reacts to are made by the test.
struct ListenerRig : SaleActionRig {
    // Both counters are raised by the listener's callbacks, so a test can tell one call from
    // several and not just whether a call came.
    int closed = 0;
    int loaded = 0;
    SaleCubitListener* listener = nullptr;

    explicit ListenerRig(std::optional<Order> order = saleOrder(QStringLiteral("o1"))) : SaleActionRig(std::move(order))
    {
        // The callbacks capture this, so the rig has to stay at the same address for as long as
        // the listener can call them.
        SaleCubitListenerOptions o;
        o.onOrderClosed = [this] { ++closed; };
        o.onOrderLoaded = [this] { ++loaded; };
        o.onAddCustomer = [] { return saleFakeDone(); };
        listener = new SaleCubitListener(cubit, o, &view);
    }
    // Reacts to the state made from the present one with the change.
    SaleState step(const SaleState::Change& change)
    {
        // The first step starts from the cubit's own state, the later ones from the state the
        // previous step returned. Always starting from the cubit would lose the changes of earlier
        // steps, and a transition such as in progress to complete could not be played.
        const SaleState previous = last ? *last : cubit->state();
        SaleState next = previous.copyWith(change);
        listener->react(previous, next);
        last = next;
        return next;
    }
    // Empty until the first step has run, which is how step knows to start from the cubit.
    std::optional<SaleState> last;
};

Order listenerOrder(OrderTypeENUM type, qint64 grandTotal = 0)
{
    Order o = saleOrder(QStringLiteral("o1"));
    o.orderType = type;
    o.orderTotals.grandTotal = grandTotal;
    return o;
}

// Each case passes through the in-progress state before its end state, because the overlay is
// taken by the first transition and given back by the second. The hold must return to 0 after a
// failure as well, or the sale would stay covered.
TEST(SaleCubitListenerReactions, LeavingTheOrder)
{
    const AppLocalizations& l = AppLocalizations::current();
    struct LeaveCase {
        const char* name;
        AsyncState<Order> end;
        // Holds the full expected list, each entry being the banner's kind, a space and its text.
        // An empty list therefore asserts that no banner was shown at all.
        QStringList banners;
        int closed;
    };
    const LeaveCase cases[] = {
        {"an order is parked",
         AsyncState<Order>::complete(listenerOrder(OrderTypeENUM::order)),
         {"success " + l.orderParked("N-o1")},
         1},
        {"an offer is parked without a banner",
         AsyncState<Order>::complete(listenerOrder(OrderTypeENUM::offer)),
         {},
         1},
        {"a failed park leaves the sale open",
         AsyncState<Order>::failed(QStringLiteral("No room")),
         {"error No room"},
         0},
        {"a failure without a text", AsyncState<Order>::failed(QString()), {"error " + l.somethingWentWrong()}, 0},
    };
    for (const LeaveCase& c : cases) {
        // A fresh rig for each case, so that banners and the closed counter start from nothing and
        // the exact comparisons below hold.
        ListenerRig rig;
        SaleState::Change start;
        start.orderParkState = AsyncState<Order>::inProgress();
        rig.step(start);
        EXPECT_EQ(GlobalLoadingOverlayWidget::of(&rig.view)->holdCount(), 1) << c.name;
        SaleState::Change end;
        end.orderParkState = c.end;
        rig.step(end);
        EXPECT_EQ(GlobalLoadingOverlayWidget::of(&rig.view)->holdCount(), 0) << c.name;
        EXPECT_EQ(rig.dialogs.banners, c.banners) << c.name;
        EXPECT_EQ(rig.closed, c.closed) << c.name;
    }
}

// Deleting and settling reach the listener through different state fields, yet each must close the
// view exactly once. The text carried by the completed delete, here 100001, is what the banner
// names.
TEST(SaleCubitListenerReactions, ADeletedOrderAndASettledOneCloseTheViewOnce)
{
    ListenerRig rig;
    SaleState::Change deleted;
    deleted.orderDeleteState = AsyncState<QString>::complete(QStringLiteral("100001"));
    rig.step(deleted);
    EXPECT_EQ(rig.dialogs.banners, QStringList{"success " + AppLocalizations::current().orderDeleted("100001")});
    EXPECT_EQ(rig.closed, 1);

    // A second rig keeps the close counted for the deletion out of this count.
    ListenerRig settled;
    SaleState::Change done;
    done.orderWasSettled = true;
    settled.step(done);
    // The flag goes back with the next state; a later state does not close again.
    settled.step(SaleState::Change{});
    settled.step(SaleState::Change{});
    EXPECT_EQ(settled.closed, 1);
}

// Builds the result of adding a product. With addon set, the result carries an add-on, and its
// mere presence is what the second half of the next test relies on; its fields stay at their
// defaults.
ProductAddResultData listenerAdded(OrderItem item, bool addon = false)
{
    ProductAddResultData r;
    r.orderItem = std::move(item);
    if (addon)
        r.addon = OrderItemAddon{};
    return r;
}

TEST(SaleCubitListenerReactions, AnAddedProductAsksItsPriceThenOffersItsAddOns)
{
    // A price of 0 together with the allowed add-on action gives the listener cause for both
    // questions, first the price and then the add-ons.
    OrderItem helmet = saleLine(QStringLiteral("helmet"));
    helmet.itemPrice = 0;
    helmet.allowedActions = {AllowedActionENUM::addon};
    {
        ListenerRig rig(saleOrder(QStringLiteral("o1"), {helmet}));
        OrderItemAddon visor;
        visor.productUid = QStringLiteral("visor");
        visor.productLinkType = ProductLinkTypeENUM::accessory;
        rig.fake->addons = {visor};
        SaleState::Change added;
        added.productAddState =
            AsyncState<ProductAddResultData, ProductAddResultError>::complete(listenerAdded(helmet));
        rig.step(added);
        // The questions arrive after step has returned, so the test waits for them. The wait ends
        // at two or more, and the exact comparison that follows checks their order and fails on a
        // third.
        saleSpinUntil([&] { return rig.dialogs.asked.size() >= 2; });
        EXPECT_EQ(rig.dialogs.asked, (QStringList{"price helmet", "addons"}));
    }
    {
        // An add-on or an insurance that was added asks nothing further.
        ListenerRig rig(saleOrder(QStringLiteral("o1"), {helmet}));
        SaleState::Change added;
        added.productAddState =
            AsyncState<ProductAddResultData, ProductAddResultError>::complete(listenerAdded(helmet, true));
        rig.step(added);
        // There is no event to wait for when nothing should be asked, so pending work gets its
        // chance to run before the absence is checked.
        tallyra::test::settle();
        EXPECT_TRUE(rig.dialogs.asked.isEmpty());
        EXPECT_FALSE(rig.fake->calls.contains(QStringLiteral("listOrderItemAddOns helmet")));
    }
}

// The banner appears in both cases, while the question about the remaining lines depends on what
// else is in the order. With the frame alone nothing is left to convert; with the helmet beside
// it, one line is.
TEST(SaleCubitListenerReactions, ALineMadeAPurchaseRequestAsksForTheRestOnlyWhenSomeAreLeft)
{
    const AppLocalizations& l = AppLocalizations::current();
    OrderItem frame = saleLine(QStringLiteral("frame"));
    frame.reservationType = SalesReservationTypeENUM::requestPurchaseorder;
    OrderItem helmet = saleLine(QStringLiteral("helmet"));
    helmet.quantityReserved = 100;
    struct PurchaseCase {
        const char* name;
        QList<OrderItem> lines;
        bool asks;
    };
    const PurchaseCase cases[] = {
        {"the last stock line", {frame}, false},
        {"another stock line is left", {frame, helmet}, true},
    };
    for (const PurchaseCase& c : cases) {
        ListenerRig rig(saleOrder(QStringLiteral("o1"), c.lines));
        SaleState::Change changed;
        changed.orderItemUpdateState =
            AsyncState<OrderLineUpdateResultData>::complete(OrderLineUpdateResultData{frame, true, false});
        rig.step(changed);
        tallyra::test::settle();
        EXPECT_EQ(rig.dialogs.banners,
                  QStringList{"success " + l.saleOrderItemReservationTypeChangedToRequestPurchaseOrderBannerText()})
            << c.name;
        EXPECT_EQ(rig.dialogs.asked.contains(QStringLiteral("confirm requestPurchaseAll")), c.asks) << c.name;
    }
}

// The order is already being settled when the sale opens, and showing the view is what brings up
// the payment dialog. The refreshed copies afterwards keep the same uid and settle state, so they
// must not count as a new interruption.
TEST(SaleCubitListenerReactions, AnInterruptedPaymentOpensOnceWhenTheViewIsShown)
{
    Order running = saleOrder(QStringLiteral("o1"), {saleLine(QStringLiteral("a"))});
    running.settleState = OrderSettleStateENUM::inProgress;
    ListenerRig rig(running);
    rig.view.show();
    saleSpinUntil([&] { return !rig.dialogs.payments.isEmpty(); });
    // Later states while the same order is loaded (a refreshed order among them) open nothing more.
    for (int i = 0; i < 3; ++i) {
        SaleState::Change c;
        Order same = running;
        // A different note each time, 0 to 2, makes every refreshed order differ from the one
        // before it.
        same.note = QString::number(i);
        c.order = AsyncData<Order>::complete(same);
        rig.step(c);
    }
    tallyra::test::settle();
    tallyra::test::settle();
    ASSERT_EQ(rig.dialogs.payments.size(), 1);
    EXPECT_EQ(rig.dialogs.payments.first().type, PaymentTypeENUM::openOrder);
    EXPECT_TRUE(rig.dialogs.payments.first().onAddCustomer != nullptr);
    // Four stands for the order the rig began with plus the three refreshed copies; further
    // reports are allowed.
    EXPECT_GE(rig.loaded, 4);
}

// The failure is followed by a step with no change and one with an unrelated change. Neither may
// repeat the banner, so the list must still hold a single entry at the end.
TEST(SaleCubitListenerReactions, AFailedPrintShowsItsBannerOnce)
{
    ListenerRig rig;
    SaleState::Change failed;
    failed.printOrderAsPdfState = AsyncState<>::failed(QStringLiteral("No printer"));
    rig.step(failed);
    rig.step(SaleState::Change{});
    SaleState::Change other;
    other.displayGrossProfit = true;
    rig.step(other);
    EXPECT_EQ(rig.dialogs.banners, QStringList{"error No printer"});
}

// The methods are read again when an order first appears, when the total changes between positive,
// zero and negative, or when a consent line comes in. Going from 10000 to -500 or to 0 needs it;
// going from 10000 to 20000 does not, as both totals are positive.
TEST(SaleCubitListenerReactions, WhenThePaymentMethodsAreReadAgain)
{
    Order base = listenerOrder(OrderTypeENUM::order, 10000);
    Order credit = base;
    credit.orderTotals.grandTotal = -500;
    Order zero = base;
    zero.orderTotals.grandTotal = 0;
    Order higher = base;
    higher.orderTotals.grandTotal = 20000;
    Order consent = higher;
    OrderItem subscription = saleLine(QStringLiteral("sub"));
    subscription.properties = {{QString(), QStringLiteral("CONSENT_TO_RECURRING_PAYMENT"), QStringLiteral("PENDING")}};
    consent.items = {subscription};
    // Guards the fixture: if the property were not counted as a consent, the last case would
    // compare two orders that do not differ in the point it tests. Both totals are 20000 there, so
    // only the count going from 0 to 1 can call for a new read.
    ASSERT_EQ(consent.numberCustomerConsentForRecurringPayment(), 1);
    struct MethodsCase {
        const char* name;
        // An empty optional stands for a sale without an open order.
        std::optional<Order> before;
        std::optional<Order> after;
        bool needed;
    };
    const MethodsCase cases[] = {
        {"no order", base, std::nullopt, false},   {"a first order", std::nullopt, base, true},
        {"the same order", base, base, false},     {"a return turns the total negative", base, credit, true},
        {"the total becomes 0", base, zero, true}, {"another non-zero total", base, higher, false},
        {"a consent line", higher, consent, true},
    };
    for (const MethodsCase& c : cases) {
        EXPECT_EQ(SaleCubitListener::paymentMethodsNeeded(saleStateWith(c.before), saleStateWith(c.after)), c.needed)
            << c.name;
    }
}

} // namespace
} // namespace tallyra::test
