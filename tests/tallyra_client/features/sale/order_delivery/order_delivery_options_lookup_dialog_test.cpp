/*
 * Opens the delivery options lookup dialog in a real window and drives it with mouse and keyboard,
 * while a scripted client answers its requests. The fixture's open scripts one answer for the
 * services and one for the options, starts the dialog as a coroutine and waits until it stands in
 * the window. Tests then click rows and tiles, and script a further options answer before an
 * action that searches again. What the dialog returns lands in LookupOutcome, so a test pumps
 * events until done is set and only then reads the value.
 */
#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QTest>

#include "core/keyboard/key_router.h"
#include "core/state/spawn.h"
#include "features/sale/delivery_options/list_item_body_delivery_options.h"
#include "features/sale/order_delivery/order_delivery_options_lookup_cubit.h"
#include "features/sale/order_delivery/order_delivery_options_lookup_dialog.h"
#include "order_delivery_fixture.h"
#include "support/keys.h"
#include "support/order_receipt_context.h"
#include "support/pump.h"
#include "support/qstring_printer.h"
#include "support/screenshot.h"
#include "widgets/banner.h"
#include "widgets/buttons.h"
#include "widgets/choice_controls.h"
#include "widgets/date_range_field.h"
#include "widgets/dialog_host.h"
#include "widgets/dropdown_button.h"
#include "widgets/key_values.h"
#include "widgets/list/list_item.h"
#include "widgets/wrap/wrap_item.h"

using namespace tallyra;
using namespace tallyra::test;

namespace {

// Ends in the same order-1 that open passes as orderUid, so the scripted paths match the requests
// built for that order.
const QString kLookupOrder = OrderReceiptContext::tenantPath("/stores/store-device/orders/order-1");

// Age restriction, internal info and sale permission are set to neutral values, so what the wire
// fixture holds there cannot influence a test that chooses the service.
api::Json lookupServiceProduct(const char* uid, const char* name)
{
    api::Json p = loadWireFixture("products", "store_product.json");
    p["productUid"] = uid;
    p["name"] = name;
    p["customerAgeRestriction"] = 0;
    p["internalInfo"] = "";
    p["allowSale"] = "YES";
    return p;
}

// Answers for product-a alone, with one value service and one freight service. The dialog is
// opened with product-b as well, which lets a test check that a line without services gets no
// tiles.
QByteArray lookupServices()
{
    api::Json a = {{"productUid", "product-a"},
                   {"serviceProducts", {lookupServiceProduct("svc-install", "Montering")}},
                   {"freightServiceProducts", {lookupServiceProduct("frt-carry", "Bæring")}}};
    api::Json answer = {{"items", {a}}, {"information", api::Json::array()}, {"errors", api::Json::array()}};
    return QByteArray::fromStdString(answer.dump());
}

// The callback edits the parsed fixture before it is serialized. It is tested first because
// calling an empty std::function throws.
QByteArray lookupOptions(const std::function<void(api::Json&)>& change = {})
{
    api::Json o = loadWireFixture("deliveries", "lookup_options.json");
    if (change)
        change(o);
    return QByteArray::fromStdString(o.dump());
}

// An empty value alone is ambiguous: the dialog may still be open or may have been cancelled. The
// done flag tells the two apart.
struct LookupOutcome {
    bool done = false;
    std::optional<OrderDeliveryOptionsLookupResult> value;
    // The coroutine writes to this object after suspension, so the object must live until the
    // dialog has closed.
    QCoro::Task<void> run(QCoro::Task<std::optional<OrderDeliveryOptionsLookupResult>> task)
    {
        // Stored before done is set, because tests wait on done and read the value straight
        // afterwards.
        value = co_await std::move(task);
        done = true;
    }
};

class LookupDialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        KeyRouter::instance().install();
        window.resize(1280, 720);
        showActive(&window);
        GlobalBanner::init(&window);
    }
    // A test may end with its dialog open. Closing it and pumping events here lets the waiting
    // coroutine resume while outcome and window still exist.
    void TearDown() override
    {
        DialogHost::of(&window)->closeAll();
        pumpEvents(20);
        GlobalBanner::reset();
    }
    // Both answers are scripted before the dialog is spawned, since it requests them on its own
    // once opened. The result can be null, so callers assert it before use.
    OrderDeliveryOptionsLookupDialog* open(const QByteArray& options, int servicesStatus = 200)
    {
        ctx.client->script("POST", kLookupOrder + "/delivery-services", servicesStatus,
                           servicesStatus == 200 ? lookupServices() : QByteArray("{}"));
        ctx.client->script("POST", kLookupOrder + "/delivery-options", 200, options);
        OrderDeliveryOptionsLookupArgs args;
        OrderItem a = deliveryLine("l1", "", "w1");
        a.productUid = "product-a";
        a.name = "Sofa Oslo";
        OrderItem b = deliveryLine("l2", "", "w1");
        b.productUid = "product-b";
        b.name = "Puff";
        args.orderItems = {a, b};
        args.orderUid = "order-1";
        args.postalCode = "0155";
        args.warehouseUid = QStringLiteral("w1");
        args.warehouseName = "Sentrallager";
        // The notices answer at once and positively, so choosing a service never waits for a
        // second dialog.
        ServiceProductChecks pass;
        pass.allowSaleNotice = [](QWidget*, StoreProduct) -> QCoro::Task<void> { co_return; };
        pass.ageRestrictionNotice = [](QWidget*, StoreProduct) -> QCoro::Task<std::optional<bool>> { co_return true; };
        pass.internalInfoNotice = [](QWidget*, StoreProduct) -> QCoro::Task<std::optional<bool>> { co_return true; };
        spawn(outcome.run(OrderDeliveryOptionsLookupDialog::open(&window, OrderRepository(ctx.api()), args, pass)),
              "test");
        // Spawning does not guarantee that the dialog exists yet, hence the wait. The pumping
        // after it gives the scripted answers time to reach the widgets that tests look up next.
        pumpUntil([&] { return window.findChild<OrderDeliveryOptionsLookupDialog*>() != nullptr; });
        pumpEvents(30);
        return window.findChild<OrderDeliveryOptionsLookupDialog*>();
    }
    // Searches the tree anew on each call, so no row pointer is kept across a search that may
    // rebuild the body. Null means that the row or the dialog is absent, which tests also use as
    // an expectation.
    GlobalListItem* row(const char* name) const
    {
        auto* dialog = window.findChild<OrderDeliveryOptionsLookupDialog*>();
        return dialog ? dialog->body()->findChild<GlobalListItem*>(name) : nullptr;
    }
    static void click(QWidget* w)
    {
        QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center());
        pumpEvents(20);
    }
    // The search made on opening counts as the first, so a test that triggers another waits for 2.
    int optionSearches() const { return ctx.pathsOf("POST").count(kLookupOrder + "/delivery-options"); }

    OrderReceiptContext ctx;
    QWidget window;
    LookupOutcome outcome;
};

} // namespace

// An option with pickup points is not a complete choice: confirm stays disabled after the option
// is clicked and is enabled by the click on a point.
TEST_F(LookupDialogTest, ChoosingAPickupPointEnablesConfirmAndCtrlEnterReturnsIt)
{
    auto* dialog = open(lookupOptions());
    ASSERT_TRUE(dialog);
    EXPECT_TRUE(dialog->dateRangeField()->isAncestorOf(QApplication::focusWidget())) << "the range has the focus";
    ASSERT_TRUE(row("lookupOption_0") && row("lookupOption_1") && row("lookupOption_2"));
    EXPECT_FALSE(row("lookupEntry_0"));
    EXPECT_TRUE(!dialog->confirmButton()->isEnabled());
    auto* services = dialog->body()->findChild<GlobalListItemBodyOrderDeliveryProductServices*>();
    ASSERT_TRUE(services) << "only product a has services";
    EXPECT_EQ(services->tiles().size(), 2);
    EXPECT_EQ(dialog->body()->findChildren<GlobalListItemBodyOrderDeliveryProductServices*>().size(), 1);

    // Choosing the value service searches again with it.
    ctx.client->script("POST", kLookupOrder + "/delivery-options", 200, lookupOptions());
    click(services->tiles()[0]);
    pumpUntil([&] { return optionSearches() == 2; });
    pumpEvents(20);
    // The repeated search is the latest request here, so its body must carry the service just
    // chosen for the first product.
    const QJsonObject search = ctx.lastBody();
    EXPECT_EQ(search["products"].toArray()[0].toObject()["serviceProductUids"].toArray().first().toString(),
              "svc-install");
    // Fetched again because the new answer may have replaced the widget that the earlier pointer
    // refers to.
    services = dialog->body()->findChild<GlobalListItemBodyOrderDeliveryProductServices*>();
    EXPECT_EQ(services->tiles()[0]->selectionMark()->mark(), true);

    click(row("lookupOption_1")->rowButton());
    ASSERT_TRUE(row("lookupEntry_1")) << "the option's pickup points";
    EXPECT_TRUE(!dialog->confirmButton()->isEnabled()) << "no point chosen yet";
    click(row("lookupEntry_1")->rowButton());
    EXPECT_FALSE(!dialog->confirmButton()->isEnabled());
    screenshot(window.findChild<QWidget*>("orderDeliveryOptionsLookupFrame"), "delivery_lookup_pickup_point");

    tap(Qt::Key_Return, Qt::ControlModifier);
    pumpUntil([&] { return outcome.done; });
    ASSERT_TRUE(outcome.value);
    EXPECT_EQ(outcome.value->freightProductUid, "freight-pickup");
    ASSERT_TRUE(outcome.value->pickupPoint);
    EXPECT_EQ(outcome.value->pickupPoint->pickupPointId, "pp-2");
    EXPECT_EQ(outcome.value->price, 5900);
    ASSERT_EQ(outcome.value->selectedServiceProducts.size(), 1);
    EXPECT_EQ(outcome.value->selectedServiceProducts[0].productUid, "svc-install");
}

// Errors in an otherwise successful answer block both the button and its shortcut, while Escape
// still closes the dialog with an empty result.
TEST_F(LookupDialogTest, BackendMessagesShowInBoxesAndBlockConfirm)
{
    auto* dialog = open(lookupOptions([](api::Json& o) {
        o["errors"] = {"Postnummeret finnes ikke"};
        o["information"] = {"Levering tar lengre tid i julen"};
    }));
    ASSERT_TRUE(dialog);
    auto* errors = dialog->body()->findChild<GlobalInfoMessagesBoxWidget*>("lookupErrors");
    auto* info = dialog->body()->findChild<GlobalInfoMessagesBoxWidget*>("lookupInformation");
    ASSERT_TRUE(errors && info);
    EXPECT_TRUE(errors->lines().join(" ").contains("Postnummeret finnes ikke"));
    EXPECT_TRUE(info->lines().join(" ").contains("julen"));
    click(row("lookupOption_2")->rowButton());
    EXPECT_TRUE(!dialog->confirmButton()->isEnabled()) << "a complete choice, but the answer has errors";
    screenshot(window.findChild<QWidget*>("orderDeliveryOptionsLookupFrame"), "delivery_lookup_errors");
    tap(Qt::Key_Return, Qt::ControlModifier);
    // Gives a wrongly accepted shortcut time to finish the dialog before the check that nothing
    // was returned.
    pumpEvents(20);
    EXPECT_FALSE(outcome.done);
    tap(Qt::Key_Escape);
    pumpUntil([&] { return outcome.done; });
    EXPECT_FALSE(outcome.value);
}

TEST_F(LookupDialogTest, NothingFoundAndAFailedSearchTellTheSeller)
{
    auto* dialog = open(R"({"deliveryOptions": [], "information": [], "errors": []})");
    ASSERT_TRUE(dialog);
    EXPECT_TRUE(dialog->body()->findChild<QWidget*>("lookupNoResults"));
    screenshot(window.findChild<QWidget*>("orderDeliveryOptionsLookupFrame"), "delivery_lookup_no_results");

    // A new period whose search fails: the notice in place of the options and one banner.
    ctx.client->script("POST", kLookupOrder + "/delivery-options", 500, R"({"message": "Fraktguiden svarer ikke"})");
    auto* box = dialog->dateRangeField()->dropdown();
    // The menu is opened from the keyboard, so the face needs the focus before Return is sent.
    box->face()->setFocus();
    tap(Qt::Key_Return);
    pumpEvents(0);
    // Moves the test clock past the drop-down's focus delay instead of waiting in real time.
    ctx.clock.advance(GlobalDropDownButtonBase::kFocusDelayMs);
    ASSERT_TRUE(box->menu());
    // Next 10 days, next 20 days, custom.
    QTest::mouseClick(box->menu()->row(1), Qt::LeftButton);
    pumpUntil([&] { return optionSearches() == 2; });
    pumpEvents(30);
    EXPECT_TRUE(dialog->body()->findChild<GlobalInfoWidget*>("lookupErrorNotice"));
    ASSERT_TRUE(GlobalBanner::current());
    EXPECT_FALSE(GlobalBanner::current()->text().isEmpty());
}
