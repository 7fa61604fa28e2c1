// The items-for-product view with real keys: choosing with Enter, the preselected line, other
// stores' lines under headings, the coverage rows, the empty and error states and holding C.

#include <gtest/gtest.h>

#include <QTest>
#include <QVBoxLayout>
#include <nlohmann/json.hpp>

#include "core/keyboard/key_router.h"
#include "core/time/clock.h"
#include "data/models/device_info.h"
#include "features/purchase_orders/items_for_product/purchase_order_items_for_product_cubit.h"
#include "features/purchase_orders/items_for_product/purchase_order_items_for_product_view.h"
#include "support/device_context_fixture.h"
#include "support/keys.h"
#include "support/pump.h"
#include "support/qstring_printer.h"
#include "support/recording_client.h"
#include "support/repository_cases.h"
#include "support/run_task.h"
#include "support/screenshot.h"
#include "support/wire_fixtures.h"
#include "widgets/banner.h"
#include "widgets/choice_controls.h"
#include "widgets/dialog_host.h"
#include "widgets/error_view.h"
#include "widgets/global_dialog.h"
#include "widgets/list/list_item.h"
#include "widgets/touch/touch_controls.h"

using namespace tallyra;

namespace {

// Both paths contain the tenant that setInterStore puts into the device info, and have to change
// together with it.
const QString kViewSearchPath = QStringLiteral("/tenants/tenant-demo/purchase-orders/search");
const QString kViewInterStorePath = QStringLiteral("/tenants/tenant-demo/inter-store-purchases");

struct ViewLine {
    const char* uid;
    const char* product;
    qint64 ordered;
    qint64 received = 0;
    const char* note = "";
};

// Builds one order around the fixture's first line, which is copied before the items are replaced.
// The default reserve-after day is in year 1, so the order is reservable at once unless a test
// passes a later day.
api::Json viewOrder(const char* uid, const char* number, const QList<ViewLine>& lines,
                    const char* reserveAfter = "0001-01-01T00:00:00.000Z", const char* externalId = "")
{
    api::Json o = test::loadWireFixture("purchasing", "purchase_order.json");
    o["purchaseOrderUid"] = uid;
    o["purchaseNumber"] = number;
    o["storeUid"] = "store-own";
    o["status"] = "SENT_TO_SUPPLIER";
    o["reserveAfter"] = reserveAfter;
    o["externalId"] = externalId;
    api::Json line = o["items"][0];
    line["purchaseOrderItemLinks"] = api::Json::array();
    line["reservations"] = api::Json::array();
    line["unitPrice"] = 324950;
    o["items"] = api::Json::array();
    for (const ViewLine& l : lines) {
        line["purchaseOrderItemUid"] = l.uid;
        line["productUid"] = l.product;
        // The comparison goes through std::string because both sides are otherwise plain character
        // pointers, and comparing those would compare addresses instead of text.
        line["productName"] = l.product == std::string("prod-bike") ? "Trek Marlin 5" : "Sykkelhjelm Pro";
        line["quantityOrdered"] = l.ordered;
        line["quantityReceived"] = l.received;
        line["note"] = l.note;
        o["items"].push_back(line);
    }
    return o;
}

// Wraps the orders as a first page whose total equals their number, so nothing suggests a further
// page.
QByteArray viewPage(const QList<api::Json>& orders)
{
    api::Json page = {{"items", api::Json::array()},
                      {"paging", {{"pageNumber", 1}, {"pageSize", 1000}, {"totalCount", orders.size()}}}};
    for (const auto& o : orders)
        page["items"].push_back(o);
    return QByteArray::fromStdString(page.dump());
}

// The two Bryggen lines are separated by the Torget line, so one heading per store appears only if
// the view groups them. The reserved quantity is derived from the free one: of 300 ordered, b1 has
// 200 free and 100 reserved, b2 has 50 free and 250 reserved.
QByteArray viewInterStore()
{
    api::Json all = {{"items", api::Json::array()}};
    const std::tuple<const char*, const char*, const char*, qint64> lines[] = {
        {"Bryggen", "store-2", "b1", 200}, {"Torget", "store-3", "t1", 100}, {"Bryggen", "store-2", "b2", 50}};
    for (const auto& [name, store, uid, free] : lines)
        all["items"].push_back({{"sellerStoreUid", store},
                                {"sellerStoreName", name},
                                {"sellerPurchaseOrderUid", std::string("po-") + uid},
                                {"sellerPurchaseOrderNumber", std::string("5000") + uid},
                                {"sellerPurchaseOrderItemUid", uid},
                                {"status", "IN_TRANSIT"},
                                {"productUid", "prod-bike"},
                                {"productName", "Trek Marlin 5"},
                                {"sku", "TM5"},
                                {"quantityOrdered", 300},
                                {"quantityReceived", 0},
                                {"quantityReserved", 300 - free},
                                {"quantityAvailable", free},
                                {"unitPrice", 310000},
                                {"note", ""},
                                {"expectedDelivery", "2026-01-20T00:00:00.000Z"}});
    return QByteArray::fromStdString(all.dump());
}

// Fixture that puts the real view in an active window and drives it with keys and clicks. Answers
// are scripted first, make then builds the view and waits for its load, and what the user chooses
// is collected in results.
class ItemsForProductViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Unlike in the controller tests the extension starts switched off, so the source toggle
        // is absent unless a test turns it on before make.
        setInterStore(false);
        KeyRouter::instance().install();
        window.resize(900, 560);
        // The layout installs itself on the window, which then owns it. It has to exist before
        // make, which adds the view to it.
        new QVBoxLayout(&window);
        window.layout()->setContentsMargins(20, 20, 20, 20);
        GlobalBanner::init(&window);
        // The window must be active, since keyboard focus and with it the Enter and arrow tests
        // depend on that.
        test::showActive(&window);
    }
    void TearDown() override
    {
        // The view is a child of the window, and deleting it here takes it out of the window
        // first, so it is not deleted twice. The pointer may be null, which delete accepts.
        delete view;
        DialogHost::of(&window)->closeAll();
        test::settle();
        GlobalBanner::reset();
    }
    void setInterStore(bool on)
    {
        DeviceInfo info;
        info.tenantInfo.tenantUid = QStringLiteral("tenant-demo");
        info.storeInfo.storeUid = QStringLiteral("store-own");
        info.storeInfo.organizationUid = QStringLiteral("org-own");
        TenantExtension e;
        e.active = on;
        e.extensionCode = ExtensionCodeENUM::interStoreTrade;
        info.tenantInfo.extensions = {e};
        test::runTask(device.device().setDeviceInfo(info));
    }
    // Returns after the first load has ended, well or badly, so a test can look at the rows or the
    // error at once. It returns void because the fatal assertion inside requires that.
    void make(QList<PurchaseOrderProductEntry> products, std::optional<QString> preselected = std::nullopt,
              std::optional<bool> onlyAvailable = std::nullopt)
    {
        PurchaseOrderItemsForProductViewArgs a;
        a.storeUid = QStringLiteral("store-own");
        a.products = std::move(products);
        // The view takes a preselected line as part of reservation details, so the uid is wrapped
        // in a purchase order with nothing else filled in.
        if (preselected) {
            SalesReservationDetails d;
            d.purchaseOrder = SalesReservationPurchaseOrder{};
            d.purchaseOrder->purchaseOrderItemUid = *preselected;
            a.reservationDetails = d;
        }
        a.defaultOnlyShowAvailable = onlyAvailable;
        // The callback just records the result and leaves the view open, so one test can make
        // several choices in a row.
        a.onResult = [this](QWidget*, const PurchaseOrderItemsForProductResult& r) { results.append(r); };
        view = new PurchaseOrderItemsForProductView(purchases, std::move(a), &window);
        window.layout()->addWidget(view);
        view->show();
        ASSERT_TRUE(test::pumpUntil([&] {
            // The state to wait for depends on the mode: orders with several products, lines with
            // one. Idle is excluded too, or the wait could end before the load has begun.
            const auto& s = view->cubit()->state();
            return s.hasMultipleProducts ? !s.thisStoreOrders.isInProgress() && !s.thisStoreOrders.isIdle()
                                         : !s.thisStoreItems.isInProgress() && !s.thisStoreItems.isIdle();
        }));
        test::settle();
        test::settleLayouts();
    }
    static QList<PurchaseOrderProductEntry> bike(std::optional<qint64> quantity = std::nullopt)
    {
        return {{QStringLiteral("Trek Marlin 5"), QStringLiteral("prod-bike"), quantity}};
    }
    QList<GlobalListItem*> rows() const
    {
        return view->findChildren<GlobalListItem*>(QStringLiteral("purchaseOrderItemsForProductRow"));
    }
    // The focus sits on the button inside a row and not on the row itself. Null means that no row
    // has it, which is the expected result while the source toggle shows.
    GlobalListItem* focusedRow() const
    {
        for (GlobalListItem* r : rows())
            if (r->rowButton()->hasFocus())
                return r;
        return nullptr;
    }
    // Counts cost widgets that are not hidden within the view. Hidden ones still exist as
    // children, so finding them by name would not be enough.
    int visibleCosts() const
    {
        int n = 0;
        for (QWidget* w : view->findChildren<QWidget*>(QStringLiteral("purchaseOrderItemsForProductCost")))
            n += w->isVisibleTo(view);
        return n;
    }

    // Fixed at 5 January 2026, 10:00 UTC, because whether an order is reservable depends on the
    // day. The test with a reserve-after day of 2026-01-05 relies on it being today.
    ScopedVirtualClock vc{QDateTime(QDate(2026, 1, 5), QTime(10, 0), Qt::UTC)};
    test::TestDeviceContext device;
    std::shared_ptr<test::RecordingClient> client = std::make_shared<test::RecordingClient>();
    PurchaseRepository purchases{test::coreApiOver(client)};
    QList<PurchaseOrderItemsForProductResult> results;
    QWidget window;
    PurchaseOrderItemsForProductView* view = nullptr;
};

// The preselected line is the second row, so focus on it cannot come from the rule that the first
// selectable line gets it. Both lines have enough for the 100 wanted, so Up can reach a1 and Enter
// can choose it.
TEST_F(ItemsForProductViewTest, PreselectedLineHasTheMarkAndTheFocusAndEnterChoosesIt)
{
    client->script(
        "POST", kViewSearchPath, 200,
        viewPage({viewOrder("po-a", "40001", {{"a1", "prod-bike", 300}}, "0001-01-01T00:00:00.000Z", "EXT-77"),
                  viewOrder("po-b", "40002", {{"b1", "prod-bike", 200, 0, "Leveres til lager"}})}));
    make(bike(100), QStringLiteral("b1"));
    ASSERT_EQ(rows().size(), 2);
    ASSERT_NE(focusedRow(), nullptr);
    EXPECT_EQ(focusedRow()->property("purchaseOrderItemUid").toString(), "b1");
    test::screenshot(&window, QStringLiteral("purchase_order_items_for_product_my_store"));
    test::tap(Qt::Key_Return);
    ASSERT_EQ(results.size(), 1);
    EXPECT_EQ(results[0].action, PurchaseOrderItemsForProductAction::purchaseOrder);
    EXPECT_EQ(results[0].source, PurchaseOrderSelectionSource::myStore);
    ASSERT_EQ(results[0].purchaseOrderItems.size(), 1);
    EXPECT_EQ(results[0].selectedItem()->purchaseOrderItemUid, "b1");
    // Up goes to the first line, Enter chooses it.
    test::tap(Qt::Key_Up);
    test::tap(Qt::Key_Return);
    ASSERT_EQ(results.size(), 2);
    EXPECT_EQ(results[1].selectedItem()->purchaseOrderItemUid, "a1");
}

// The first two rows fail for different reasons: one has 900 free but its reserve-after day is
// today, the other has 100 ordered and 50 received, leaving 50. The focus skips both and lands on
// the third with 200 free.
TEST_F(ItemsForProductViewTest, WithoutAPreselectionTheFirstSelectableLineTakesTheFocus)
{
    client->script("POST", kViewSearchPath, 200,
                   viewPage({viewOrder("po-a", "40001", {{"later", "prod-bike", 900}}, "2026-01-05T00:00:00.000Z"),
                             viewOrder("po-b", "40002", {{"few", "prod-bike", 100, 50}}),
                             viewOrder("po-c", "40003", {{"fits", "prod-bike", 200}})}));
    make(bike(100));
    ASSERT_EQ(rows().size(), 3);
    ASSERT_NE(focusedRow(), nullptr);
    EXPECT_EQ(focusedRow()->property("purchaseOrderItemUid").toString(), "fits");
    EXPECT_FALSE(rows()[0]->property("selectable").toBool()) << "reservable only from today";
    EXPECT_FALSE(rows()[1]->property("selectable").toBool()) << "50 free of 100 wanted";
    // Focus is forced onto a row that cannot be chosen, to show that Enter is refused there as
    // well and not merely kept away by the initial focus.
    rows()[0]->rowButton()->setFocus();
    test::tap(Qt::Key_Return);
    EXPECT_TRUE(results.isEmpty()) << "a line that cannot be chosen does nothing";
}

TEST_F(ItemsForProductViewTest, HoldingCShowsTheCostUntilReleaseOrLostFocus)
{
    client->script("POST", kViewSearchPath, 200, viewPage({viewOrder("po-a", "40001", {{"a1", "prod-bike", 300}})}));
    make(bike());
    ASSERT_NE(focusedRow(), nullptr);
    EXPECT_EQ(visibleCosts(), 0);
    // Control goes down before C, as on a real keyboard, and stays down through both rounds until
    // the end of the test.
    test::keyDown(Qt::Key_Control, Qt::NoModifier);
    test::keyDown(Qt::Key_C, Qt::ControlModifier);
    EXPECT_TRUE(view->cubit()->state().showCostPrice);
    EXPECT_EQ(visibleCosts(), 1);
    EXPECT_NE(focusedRow(), nullptr) << "the focus stays on the line";
    test::keyUp(Qt::Key_C, Qt::ControlModifier);
    EXPECT_FALSE(view->cubit()->state().showCostPrice);
    EXPECT_EQ(visibleCosts(), 0);
    test::keyDown(Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(visibleCosts(), 1);
    // The window is told directly that it lost activation, while C is still held. No release has
    // arrived at this point, so the cost has to be hidden by the deactivation itself. The event is
    // delivered synchronously and the state can be checked at once.
    QEvent deactivate(QEvent::WindowDeactivate);
    QApplication::sendEvent(&window, &deactivate);
    EXPECT_FALSE(view->cubit()->state().showCostPrice);
    EXPECT_EQ(visibleCosts(), 0);
    // Releases the keys that are still down, so no press is left without its release when the test
    // ends.
    test::keyUp(Qt::Key_C, Qt::ControlModifier);
    test::keyUp(Qt::Key_Control, Qt::NoModifier);
}

TEST_F(ItemsForProductViewTest, OtherLocationsUnderStoreHeadingsAndTheSwitchAndActionsFollowTheSource)
{
    // Has to come before make, as the toggle looked up below is there because of the extension.
    setInterStore(true);
    client->script("POST", kViewSearchPath, 200, viewPage({viewOrder("po-a", "40001", {{"a1", "prod-bike", 300}})}));
    client->script("POST", kViewInterStorePath, 200, viewInterStore());
    make(bike());
    auto* toggle =
        view->findChild<GlobalSegmentedRadioButtonsBase*>(QStringLiteral("purchaseOrderItemsForProductSource"));
    ASSERT_NE(toggle, nullptr);
    EXPECT_EQ(focusedRow(), nullptr) << "no row takes the focus while the toggle shows";
    // The second segment stands for the other locations; clicking it loads their lines, which is
    // why the test waits again.
    QTest::mouseClick(toggle->segments()[1], Qt::LeftButton);
    ASSERT_TRUE(test::pumpUntil([&] { return view->cubit()->state().interStoreItems.isComplete(); }));
    test::settle();
    test::settleLayouts();
    QStringList headings;
    for (QLabel* h : view->findChildren<QLabel*>(QStringLiteral("purchaseOrderItemsForProductStoreHeading")))
        headings << h->text();
    // Three lines give two headings, since both Bryggen lines share one.
    EXPECT_EQ(headings, (QStringList{"Bryggen", "Torget"}));
    EXPECT_EQ(rows().size(), 3);
    // For other locations the filter is on and locked. All three lines have something free and no
    // quantity was requested, so all three remain.
    EXPECT_TRUE(view->onlyAvailableSwitch()->value());
    EXPECT_FALSE(view->onlyAvailableSwitch()->isEnabled());
    for (GlobalListItem* r : rows())
        EXPECT_FALSE(r->property("selectable").toBool()) << "no quantity: other stores' lines are shown only";
    test::screenshot(&window, QStringLiteral("purchase_order_items_for_product_other_locations"));
}

// A line from another store is returned only after a confirmation. Escape closes the dialog
// without a result; Ctrl+Enter confirms it.
TEST_F(ItemsForProductViewTest, ChoosingAnotherStoresLineAsksFirstAndCancellingReturnsNothing)
{
    setInterStore(true);
    client->script("POST", kViewSearchPath, 200, viewPage({}));
    client->script("POST", kViewInterStorePath, 200, viewInterStore());
    make(bike(100));
    view->cubit()->onSourceChanged(PurchaseOrderSelectionSource::otherLocations);
    // Two of the three lines remain for a wish of 100: b1 with 200 and t1 with exactly 100.
    ASSERT_TRUE(test::pumpUntil([&] { return rows().size() == 2; })) << "50 free is not enough for 100";
    test::settle();
    rows()[0]->rowButton()->setFocus();
    test::tap(Qt::Key_Return);
    ASSERT_TRUE(test::pumpUntil([&] { return DialogHost::of(&window)->layers().size() == 1; }));
    test::tap(Qt::Key_Escape);
    test::settle();
    EXPECT_TRUE(results.isEmpty());
    // The focus is set on the row again before the second attempt, so the test does not depend on
    // where it went when the dialog closed.
    rows()[0]->rowButton()->setFocus();
    test::tap(Qt::Key_Return);
    ASSERT_TRUE(test::pumpUntil([&] { return DialogHost::of(&window)->layers().size() == 1; }));
    test::tap(Qt::Key_Return, Qt::ControlModifier);
    // The result is waited for instead of read directly, since it comes after the dialog has been
    // answered.
    ASSERT_TRUE(test::pumpUntil([&] { return results.size() == 1; }));
    EXPECT_EQ(results[0].source, PurchaseOrderSelectionSource::otherLocations);
    EXPECT_EQ(results[0].selectedItem()->purchaseOrderItemUid, "b1");
}

// Wanted are 200 bikes and 100 helmets. Order 40001 has 100 bikes and no helmet, so Enter on it
// does nothing; 40002 with 500 and 300 covers both and returns one line for each product, in the
// order of the products.
TEST_F(ItemsForProductViewTest, CoverageRowsOnlyChooseAnOrderThatCoversEveryLine)
{
    setInterStore(true);
    client->script(
        "POST", kViewSearchPath, 200,
        viewPage({viewOrder("po-a", "40001", {{"a1", "prod-bike", 100}}),
                  viewOrder("po-b", "40002",
                            {{"b1", "prod-bike", 500}, {"b2", "prod-helmet", 300, 0, "Farge: matt svart"}})}));
    make({{"Trek Marlin 5", "prod-bike", 200}, {"Sykkelhjelm Pro", "prod-helmet", 100}});
    const auto coverageRows = view->findChildren<GlobalListItem*>(QStringLiteral("purchaseOrderCoverageRow"));
    ASSERT_EQ(coverageRows.size(), 2);
    auto* toggle =
        view->findChild<GlobalSegmentedRadioButtonsBase*>(QStringLiteral("purchaseOrderItemsForProductSource"));
    ASSERT_NE(toggle, nullptr);
    // The extension is on, so the toggle is shown, but its second segment is disabled because
    // other locations work with one product at a time. A separate widget is expected along with
    // it.
    EXPECT_FALSE(toggle->segments()[1]->isEnabled());
    EXPECT_NE(view->findChild<QWidget*>(QStringLiteral("purchaseOrderItemsForProductOneProductOnly")), nullptr);
    test::screenshot(&window, QStringLiteral("purchase_order_items_for_product_coverage"));
    coverageRows[0]->rowButton()->setFocus();
    test::tap(Qt::Key_Return);
    EXPECT_TRUE(results.isEmpty());
    coverageRows[1]->rowButton()->setFocus();
    test::tap(Qt::Key_Return);
    ASSERT_EQ(results.size(), 1);
    ASSERT_EQ(results[0].purchaseOrderItems.size(), 2);
    EXPECT_EQ(results[0].purchaseOrderItems[0].purchaseOrderItemUid, "b1");
    EXPECT_EQ(results[0].purchaseOrderItems[1].purchaseOrderItemUid, "b2");
    // Show only available hides the order that does not cover both.
    QTest::mouseClick(view->onlyAvailableSwitch(), Qt::LeftButton);
    test::settle();
    EXPECT_EQ(view->findChildren<GlobalListItem*>(QStringLiteral("purchaseOrderCoverageRow")).size(), 1);
}

TEST_F(ItemsForProductViewTest, EmptyAndErrorStatesAndRetry)
{
    client->script("POST", kViewSearchPath, 200, viewPage({}));
    make(bike());
    auto* empty = view->findChild<QLabel*>(QStringLiteral("purchaseOrderItemsForProductEmpty"));
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->text(), "There are no existing purchases with this product");
    test::screenshot(&window, QStringLiteral("purchase_order_items_for_product_empty"));
    // The first view goes before the second is made in the same window, so lookups cannot find its
    // widgets. The pointer is cleared so that it never refers to a deleted view, which TearDown
    // would delete again.
    delete view;
    view = nullptr;

    client->script("POST", kViewSearchPath, 500, R"({"code":"ErrBoom","message":"The backend is down"})");
    make(bike());
    auto* error = view->findChild<GlobalErrorWidget*>();
    ASSERT_NE(error, nullptr);
    ASSERT_NE(GlobalBanner::current(), nullptr);
    test::screenshot(&window, QStringLiteral("purchase_order_items_for_product_error"));
    // The good answer is scripted before the click, because the error view's first button starts
    // the new search. The row then appears in the same view, without it being made again.
    client->script("POST", kViewSearchPath, 200, viewPage({viewOrder("po-a", "40001", {{"a1", "prod-bike", 300}})}));
    QTest::mouseClick(error->buttons().first(), Qt::LeftButton);
    ASSERT_TRUE(test::pumpUntil([&] { return rows().size() == 1; }));
}

} // namespace
