/*
 * Checks how the app root makes, keeps and closes its shared objects, and how openers registered
 * over a root behave while it lives and after it ends. An object is provided as a factory, made at
 * the first lookup, returned by reference from then on and closed with the root. The later tests
 * register openers into sets of their own and call them as another area would. The tests set up a
 * virtual clock first, then the device context, then the root, so the root is the first of these
 * to go.
 */
#include <gtest/gtest.h>

#include "app/api_clients.h"
#include "app/main/area_setup.h"
#include "app/root/tallyra_sales_app.h"
#include "core/time/clock.h"
#include "data/repository/device_repository.h"
#include "data/repository/repository_holder.h"
#include "data/repository/root_repositories.h"
#include "features/openers/customer_service_orders_openers.h"
#include "features/openers/feature_dialog_openers.h"
#include "features/openers/service_sale_cases_openers.h"
#include "features/orders/receipt_details/receipt_details_dialog.h"
#include "features/orders/search/order_search_entry_points.h"
#include "features/payment/payment_entry.h"
#include "features/sale/sale_cubit/sale_cubit.h"
#include "features/setup/counter_screens.h"
#include "features/till/cubit/till_cubit.h"
#include "service/shipments/cubit/service_shipment_ticks_cubit.h"
#include "support/device_context_fixture.h"
#include "support/root_context_fixture.h"
#include "support/run_task.h"
#include "tallyra_api/api_config.h"
#include "tallyra_api/core_device_api.h"

using namespace tallyra;

namespace {

// Two app-wide objects of the test: the second needs the first.
struct FirstRootObject {
    // The object's place in the order of making, taken from a counter that both factories share.
    int madeAs;
};
struct SecondRootObject {
    // Not owned. It stays valid until this object is closed because the root closes the needed
    // object later.
    FirstRootObject* first;
    int madeAs;
};

// Builds a root without the app's composition. The config is shared with the root rather than
// copied, which is why a lookup of it can be compared by address.
std::unique_ptr<TallyraSalesApp> makeTestRoot(test::TestDeviceContext& context)
{
    auto config = std::make_shared<const api::ApiConfig>(context.devicePtr());
    ApiClients clients = ApiClients::build(*config, false);
    return std::make_unique<TallyraSalesApp>(clients.corePublicApi, clients.deviceApi, clients.coreApi, config);
}

} // namespace

TEST(RootContext, LookupMakesOnceAndKeeps)
{
    ScopedVirtualClock vc;
    test::TestDeviceContext context;
    auto root = makeTestRoot(context);
    DeviceRepository& first = root->lookup<DeviceRepository>();
    // Addresses are compared, since two separately made repositories could look alike in content.
    EXPECT_EQ(&first, &root->lookup<DeviceRepository>());
    EXPECT_EQ(&first, &root->repositories().deviceRepository()) << "the holder's, made with the device API";
    EXPECT_EQ(&root->lookup<const api::ApiConfig>(), root->apiConfig().get());
    // Nothing provides an int, and a lookup of an unknown type throws instead of returning
    // something empty.
    EXPECT_THROW(root->lookup<int>(), RootLookupException);
}

TEST(RootContext, ShipmentTicksAreOneAppWideHolderMadeEmpty)
{
    ScopedVirtualClock vc;
    test::TestDeviceContext context;
    auto root = makeTestRoot(context);
    auto& ticks = root->lookup<ServiceShipmentTicksCubit>();
    EXPECT_TRUE(ticks.state().entries.isEmpty());
    ticks.onTicksChanged({"so-1"}, "box-1", "store-1");
    EXPECT_EQ(&ticks, &root->lookup<ServiceShipmentTicksCubit>());
    EXPECT_EQ(root->lookup<ServiceShipmentTicksCubit>().state().ticksFor("box-1", "store-1"), QList<QString>{"so-1"});
    // Shares ownership so the object outlives the root. Without it the reference above would
    // dangle after the reset and isClosed() could not be asked.
    auto kept = std::static_pointer_cast<ServiceShipmentTicksCubit>(ticks.shared_from_this());
    root.reset();
    EXPECT_TRUE(kept->isClosed()) << "closed when the run ends, not before";
}

TEST(RootContext, WhatIsNeededIsMadeFirstAndClosedLast)
{
    ScopedVirtualClock vc;
    test::TestDeviceContext context;
    // Declared outside the block because the closing functions still write to it while the root is
    // being destroyed.
    QStringList events;
    {
        // The inner block ends the root before the events are compared, so the two closings are in
        // the list by then.
        auto root = makeTestRoot(context);
        int made = 0;
        root->provide<FirstRootObject>(
            [&](TallyraSalesApp&) {
                events << QStringLiteral("make first");
                return std::make_shared<FirstRootObject>(FirstRootObject{++made});
            },
            [&](FirstRootObject&) { events << QStringLiteral("close first"); });
        root->provide<SecondRootObject>(
            [&](TallyraSalesApp& r) {
                // Noted before the lookup, so this event comes first although the first object is
                // finished earlier. The lookup then runs the other factory, which takes number 1,
                // and only afterwards does ++made give this object number 2.
                events << QStringLiteral("make second");
                FirstRootObject* first = &r.lookup<FirstRootObject>();
                return std::make_shared<SecondRootObject>(SecondRootObject{first, ++made});
            },
            [&](SecondRootObject&) { events << QStringLiteral("close second"); });
        // Providing only registers the factory; nothing is made until somebody looks it up.
        EXPECT_FALSE(root->isMade<FirstRootObject>());
        SecondRootObject& second = root->lookup<SecondRootObject>();
        EXPECT_EQ(second.first->madeAs, 1) << "the first was made while the second was";
        EXPECT_EQ(second.madeAs, 2);
        EXPECT_EQ(&root->lookup<FirstRootObject>(), second.first);
    }
    // Making starts with the second, but the first is complete before it. Closing runs against the
    // order of completion, so the second is closed while the object it points to still exists.
    EXPECT_EQ(events,
              (QStringList{QStringLiteral("make second"), QStringLiteral("make first"), QStringLiteral("close second"),
                           QStringLiteral("close first")}));
}

TEST(RootContext, FoundThroughTheWindow)
{
    ScopedVirtualClock vc;
    test::TestDeviceContext context;
    auto root = makeTestRoot(context);
    QWidget window;
    // Two levels below the window, so finding the root takes a walk up through the parents and not
    // just a look at the direct one. The window owns both widgets.
    auto* inner = new QWidget(new QWidget(&window));
    EXPECT_EQ(TallyraSalesApp::of(inner), nullptr);
    root->attachTo(&window);
    EXPECT_EQ(TallyraSalesApp::of(inner), root.get());
}

TEST(RootContext, PayInvoiceOfTheReceiptGoesToThePaymentEntry)
{
    ScopedVirtualClock vc;
    test::TestDeviceContext context;
    auto root = makeTestRoot(context);
    PaymentEntryContext entry;
    // Must precede registerPaymentEntry, so that the registration fills this local entry and the
    // dialogs can be replaced on it.
    AppRoot::self().replace<PaymentEntryContext>(&entry);
    FeatureDialogOpeners openers;
    ScopedOpeners<FeatureDialogOpeners> given(&openers);
    registerPaymentEntry(counterRootParts(*root));
    // A reference to the slot in the test's own set, which the registration has just filled
    // through the scope above.
    const auto& pay = openers.openInvoicePayment;
    ASSERT_TRUE(pay) << "the receipt details offer \"Pay invoice\" only with an opener";

    // The till is open and the payment dialog answers; only these two are replaced.
    QList<PaymentDialogOptions> shown;
    // The dialog below captures this by reference, so assigning a new value later changes what the
    // next payment answers.
    std::optional<OrderPaymentModalResult> answer = OrderPaymentModalResult{true, false, false};
    entry.till = [] { return std::shared_ptr<TillCubit>(); };
    entry.dialogs.openTill = [](QWidget*) -> QCoro::Task<std::optional<bool>> { co_return true; };
    entry.dialogs.paymentDialog = [&](QWidget*, PaymentDialogOptions o, QString,
                                      QString) -> QCoro::Task<std::optional<OrderPaymentModalResult>> {
        shown << o;
        co_return answer;
    };
    Order order;
    order.orderUid = QStringLiteral("o-inv");
    Settlement invoice;
    invoice.settlementUid = QStringLiteral("s-inv");
    invoice.settlementCode = SettlementCodeENUM::invoice;
    QWidget view;
    // The result's first flag is true, which is what makes the opener report the invoice as paid.
    EXPECT_TRUE(runTask(pay(&view, order, invoice)));
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown[0].type, PaymentTypeENUM::invoicePayment);
    ASSERT_TRUE(shown[0].invoiceSettlement);
    EXPECT_EQ(shown[0].invoiceSettlement->settlementUid, QStringLiteral("s-inv"));
    ASSERT_TRUE(shown[0].order);
    EXPECT_EQ(shown[0].order->orderUid, QStringLiteral("o-inv"));

    // Closed without paying, or paid only in part: the receipt is not told it was paid.
    answer = std::nullopt;
    EXPECT_FALSE(runTask(pay(&view, order, invoice)));
    answer = OrderPaymentModalResult{false, false, false};
    EXPECT_FALSE(runTask(pay(&view, order, invoice)));
    // One dialog from the paid call and one from each of the two unpaid calls. The false answers
    // thus come from the dialog's result and not from a dialog that never opened.
    EXPECT_EQ(shown.size(), 3);

    // The entry is a local of this test, so it is taken out again before it goes out of scope.
    AppRoot::self().replace<PaymentEntryContext>(nullptr);
}

// The screens one area opens for another read the repositories of the living root at each
// opening: once the root has ended, the workshop's table and case list that the counter opens are
// not made over its gone repositories.
TEST(RootContext, TheAreasOpenOverTheLivingRootsRepositoriesAndNothingOnceItHasEnded)
{
    ScopedVirtualClock clock;
    test::TestDeviceContext device;
    {
        test::TestRootContext context{device};
        EXPECT_EQ(rootRepositories(), &context.root().repositories());
    }
    EXPECT_EQ(rootRepositories(), nullptr);
    CustomerServiceOrdersTableArgs table;
    table.customerUid = QStringLiteral("customer-1");
    // The slot is still filled after the root has ended, so the null below is the opener's own
    // answer. Calling an empty std::function would throw instead.
    ASSERT_TRUE(openerSet<CustomerServiceOrdersOpeners>().makeTable);
    EXPECT_EQ(openerSet<CustomerServiceOrdersOpeners>().makeTable(table), nullptr);
    ASSERT_TRUE(openerSet<ServiceSaleCasesOpeners>().makeHolder);
    EXPECT_EQ(openerSet<ServiceSaleCasesOpeners>().makeHolder(QStringLiteral("order-1"), false, {}), nullptr);
}

TEST(RootContext, TheOrderListsAskTheSaleOnlyOnceItIsMade)
{
    ScopedVirtualClock vc;
    test::TestDeviceContext context;
    auto root = makeTestRoot(context);
    OrderSearchEnvironment env;
    ScopedOpeners<OrderSearchEnvironment> given(&env);
    // The function is made from the root but is kept by the set, which outlives it here; the end
    // of the test relies on that.
    registerOrderSearchOpeners(isOpenInSaleOf(*root));
    ASSERT_TRUE(env.isOpenInSale);
    // No sale page yet: no order is open in it, and asking does not make one.
    EXPECT_FALSE(env.isOpenInSale(QStringLiteral("order-1")));
    // isMade only looks, whereas a lookup would make the cubit and spoil the check.
    EXPECT_FALSE(root->isMade<SaleCubit>());
    // A second function, held directly by the test, shows that the answer does not depend on going
    // through the opener set.
    const auto asked = isOpenInSaleOf(*root);
    EXPECT_FALSE(asked(QStringLiteral("order-1")));
    EXPECT_FALSE(root->isMade<SaleCubit>());
    // The root gone: nothing is open.
    root.reset();
    // Both functions were made while the root lived and are called after it is gone, so they must
    // notice its end before reaching for the sale.
    EXPECT_FALSE(env.isOpenInSale(QStringLiteral("order-1")));
    EXPECT_FALSE(asked(QStringLiteral("order-1")));
}
