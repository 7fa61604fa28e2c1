// The two purchase request lists and their filter sheet with real clicks and keys: order header
// rows and their three-state boxes, the mode switch that starts the list over, the existing
// purchase order chips and their colours, the arrows between the toggle and the toolbar.

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QRegularExpression>
#include <QScrollArea>
#include <QTest>
#include <QVBoxLayout>
#include <nlohmann/json.hpp>

#include "core/keyboard/key_router.h"
#include "core/theme/app_theme.h"
#include "core/time/clock.h"
#include "core/ui/focus_node.h"
#include "data/models/device_info.h"
#include "data/repository/store_repository.h"
#include "data/repository/supplier_repository.h"
#include "features/filter/filter_list_items.h"
#include "features/infinite_pagination_search/view/infinite_pagination_list_view.h"
#include "features/infinite_pagination_search/view/search_and_filter_row.h"
#include "features/purchase_orders/purchase_requests/purchase_requests_filter_dialog.h"
#include "features/purchase_orders/purchase_requests/purchase_requests_search_view.h"
#include "support/device_context_fixture.h"
#include "support/keys.h"
#include "support/pump.h"
#include "support/qstring_printer.h"
#include "support/recording_client.h"
#include "support/repository_cases.h"
#include "support/screenshot.h"
#include "support/tab_chain.h"
#include "support/wire_fixtures.h"
#include "widgets/buttons.h"
#include "widgets/choice_controls.h"
#include "widgets/dialog_host.h"
#include "widgets/global_dialog.h"
#include "widgets/list/list_item.h"
#include "widgets/small_views.h"

using namespace tallyra;
using nlohmann::json;

namespace {

// Puts a real PurchaseRequestsSearchView in a 1280x720 window, with repositories that talk to a
// recording client instead of a server. SetUp gives the device its tenant, store and user and sets
// a default answer, and make() then builds the view and waits for its rows. A test that needs
// another answer scripts it by path before the click that starts the request. Checks read the
// widgets by object name, the state of the cubit for the current mode, or the bodies the client
// has recorded. Time is virtual, so tests advance the clock themselves before they look at delayed
// results.
const QString kRequestsViewPath = QStringLiteral("/tenants/tenant-demo/purchase-orders/requests");
// No test scripts this path, so the order list gets the default answer from SetUp. The name serves
// to find the newest list request among those sent.
const QString kByOrdersViewPath = QStringLiteral("/tenants/tenant-demo/purchase-orders/requests-by-orders");
const QString kPoSearchViewPath = QStringLiteral("/tenants/tenant-demo/purchase-orders/search");

// A purchase order holding the helmet: ordered and reserved in hundredths.
api::Json helmetOrder(const char* uid, const char* number, qint64 ordered, qint64 reserved, const char* reserveAfter)
{
    // Starts from the shared fixture, so fields not set below keep their wire shape. The first
    // fixture line is the template for the helmet line.
    api::Json o = test::loadWireFixture("purchasing", "purchase_order.json");
    o["purchaseOrderUid"] = uid;
    o["purchaseNumber"] = number;
    o["reserveAfter"] = reserveAfter;
    api::Json line = o["items"][0];
    line["productUid"] = "prod-helmet";
    line["purchaseOrderItemUid"] = std::string(uid) + "-line";
    line["quantityOrdered"] = ordered;
    // The fixture's own links and reservations are cleared, so the free quantity follows from the
    // two arguments alone.
    line["purchaseOrderItemLinks"] = api::Json::array();
    line["reservations"] = api::Json::array();
    // With nothing reserved the array stays empty, instead of holding a reservation of zero.
    if (reserved > 0)
        line["reservations"].push_back({{"orderUid", "order-x"},
                                        {"orderItemUid", "oli-x"},
                                        {"orderNumber", "S-2999"},
                                        {"quantity", reserved},
                                        {"reservationType", "PURCHASEORDER"}});
    // Kept equal to the sum of the reservations above, so the line agrees with itself whichever of
    // the two is read.
    line["quantityReserved"] = reserved;
    // Replaces the whole item list, which leaves the helmet as the order's only product.
    o["items"] = api::Json::array({line});
    return o;
}

QByteArray existingOrders()
{
    // The three cases of the chip test, against 3 requested: 500 - 200 = 300 hundredths, so 3 free
    // and enough; 400 - 200 = 200, so 2 free and too few; 900 free, but not open for reservations
    // until 2099.
    const api::Json items = api::Json::array({helmetOrder("po-a", "50001", 500, 200, "0001-01-01T00:00:00.000Z"),
                                              helmetOrder("po-b", "50002", 400, 200, "0001-01-01T00:00:00.000Z"),
                                              helmetOrder("po-c", "50003", 900, 0, "2099-01-01T00:00:00.000Z")});
    return QByteArray::fromStdString(test::onePage(items).dump());
}

QByteArray requestStores()
{
    // Uid, name and organization match the device info in SetUp, so the one store in the filter
    // sheet is the device's own.
    api::Json store = test::loadWireFixture("tenant", "store.json");
    store["storeUid"] = "store-own";
    store["name"] = "Storgata";
    store["organizationUid"] = "organization-demo";
    return QByteArray::fromStdString(test::onePage(api::Json::array({store})).dump());
}

QByteArray requestSuppliers()
{
    api::Json s = test::loadWireFixture("purchasing", "supplier.json");
    s["supplierUid"] = "sup-1";
    s["name"] = "Sykkelgrossisten";
    return QByteArray::fromStdString(test::onePage(api::Json::array({s})).dump());
}

// A new window, client and set of repositories for each test. The view isn't built in SetUp,
// because tests choose its options through make().
class PurchaseRequestsSearchViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        DeviceInfo info;
        // The same uid stands in the path constants at the top; change them together.
        info.tenantInfo.tenantUid = QStringLiteral("tenant-demo");
        info.storeInfo.storeUid = QStringLiteral("store-own");
        info.storeInfo.name = QStringLiteral("Storgata");
        info.storeInfo.organizationUid = QStringLiteral("organization-demo");
        test::runTask(device.device().setDeviceInfo(info));
        TallyraUser me;
        me.username = QStringLiteral("1001");
        me.tenantUid = QStringLiteral("tenant-demo");
        device.user().setUser(me);
        KeyRouter::instance().install();
        // Answers requests that no script covers. It holds the by-order list, which is why the
        // first load, and a switch back to order mode, need no script.
        client->answer =
            test::RecordingClient::respond(200, test::fixtureAnswer("purchase_order_search", "requests_by_order.json"));
        window.resize(1280, 720);
        new QVBoxLayout(&window);
        window.layout()->setContentsMargins(0, 0, 0, 0);
        // Key and focus checks need an active window, since QApplication::focusWidget() is null
        // without one.
        test::showActive(&window);
    }
    void TearDown() override
    {
        // Dialogs go first and pending events are run while the view still exists. Deleting the
        // view then takes it out of the window, so the window doesn't delete it again; a null view
        // is fine here.
        DialogHost::of(&window)->closeAll();
        test::settle();
        delete view;
    }
    // Call it once per view. Calling it again needs the earlier view deleted first, as the
    // select-all test does.
    void make(bool disableSelectAll = false)
    {
        // The view is handed pointers to the fixture's store and supplier repositories, so it must
        // not outlive them.
        PurchaseRequestsSearchViewOptions o{purchases, {&stores, &suppliers}};
        // Set for both lists, so the option holds in whichever mode the view is.
        o.orderSelection.disableSelectAll = disableSelectAll;
        o.productSelection.disableSelectAll = disableSelectAll;
        view = new PurchaseRequestsSearchView(std::move(o), &window);
        window.layout()->addWidget(view);
        view->show();
        // line-b1 is the last row in the sorted list, and its arrival shows that the answer has
        // been turned into rows.
        ASSERT_TRUE(test::pumpUntil([&] { return line("line-b1") != nullptr; }));
        test::settleLayouts();
    }
    // Finds the outer widget of a line, which also holds the note and quantity labels. Null while
    // the line isn't in the list, which make() relies on when it polls.
    QWidget* line(const QString& uid) const
    {
        return view->findChild<QWidget*>(QStringLiteral("purchaseRequestLine-") + uid);
    }
    GlobalListItem* lineItem(const QString& uid) const
    {
        QWidget* holder = line(uid);
        return holder ? holder->findChild<GlobalListItem*>(QStringLiteral("purchaseRequestLineItem")) : nullptr;
    }
    // Looked up again on every call, because a header can be made anew when the selection changes.
    // Don't keep the pointer across a click or key press.
    GlobalListItem* header(const QString& orderNumber) const
    {
        auto* h = view->findChild<QWidget*>(QStringLiteral("purchaseRequestOrderHeader-") + orderNumber);
        return h ? h->findChild<GlobalListItem*>(QStringLiteral("purchaseRequestOrderHeaderItem")) : nullptr;
    }
    // Three states in one QVariant: false for none ticked, true for all, and an invalid value for
    // partly ticked. The header must be in the list, as the lookup isn't checked for null.
    QVariant headerTicks(const QString& orderNumber) const { return header(orderNumber)->property("tickState"); }
    void press(QWidget* w)
    {
        ASSERT_NE(w, nullptr);
        // A row below the visible part is scrolled into view first, and events are pumped so that
        // it has its new place before the click.
        if (auto* scroll = view->list()->scrollArea()) {
            scroll->ensureWidgetVisible(w);
            test::pumpEvents(5);
        }
        QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center());
        // Pumping lets the click change the state and the rows; settling the layouts then gives
        // new widgets their final geometry for the next click.
        test::pumpEvents(10);
        test::settleLayouts();
    }
    // Works in order mode only, because orderCubit() is null in product mode. The uids come in the
    // order they were ticked, not in row order.
    QStringList tickedLines() const
    {
        QStringList out;
        for (const auto& l : view->orderCubit()->state().selectedItems)
            out << l.item.orderItemUid;
        return out;
    }
    // Only clicks the segment. The new list loads afterwards, so callers wait for one of its rows
    // before checking anything.
    void switchTo(PurchaseRequestsListMode mode)
    {
        QWidget* segment = view->segmentFocusNode(mode)->widget();
        ASSERT_NE(segment, nullptr);
        QTest::mouseClick(segment, Qt::LeftButton, {}, segment->rect().center());
        test::pumpEvents(10);
    }
    // True when the focus is on the widget itself or on something within it. A null widget or no
    // focus at all gives false.
    bool focusInside(QWidget* w) const
    {
        QWidget* f = QApplication::focusWidget();
        return w && f && (f == w || w->isAncestorOf(f));
    }

    // Declared first, so virtual time is in place before the members below are built and lasts
    // until they are destroyed.
    ScopedVirtualClock vc;
    test::TestDeviceContext device;
    // Shared by the three repositories, so one script table and one record of sent requests cover
    // them all.
    std::shared_ptr<test::RecordingClient> client = std::make_shared<test::RecordingClient>();
    PurchaseRepository purchases{test::coreApiOver(client)};
    StoreRepository stores{test::coreApiOver(client)};
    SupplierRepository suppliers{test::coreApiOver(client)};
    // Declared after the repositories and therefore destroyed before them, along with the widgets
    // it still owns.
    QWidget window;
    PurchaseRequestsSearchView* view = nullptr;
};

TEST_F(PurchaseRequestsSearchViewTest, OrderHeadersComeFirstAndTickTheirLines)
{
    make();
    ASSERT_NE(view->orderCubit(), nullptr);
    EXPECT_EQ(view->productCubit(), nullptr) << "one controller at a time";
    // Lines by sortOrder, ties by uid; one header per run of an order's lines.
    QStringList rows;
    // Flattens the list into header and line names in display order. A header sits inside a row
    // widget together with lines, so rows can't simply be counted.
    for (QWidget* r : view->list()->rowWidgets()) {
        // The dash in the pattern keeps out the inner "purchaseRequestOrderHeaderItem". The prefix
        // is 27 characters long, so mid(27) leaves "S-3001"; for lines it is 20, which leaves
        // "line-a1".
        for (auto* head : r->findChildren<QWidget*>(QRegularExpression("^purchaseRequestOrderHeader-")))
            rows << head->objectName().mid(27);
        QList<QWidget*> lines = r->findChildren<QWidget*>(QRegularExpression("^purchaseRequestLine-"));
        // findChildren() leaves out the widget it is called on, so a row that is itself a line has
        // to be added by hand.
        if (r->objectName().startsWith(QStringLiteral("purchaseRequestLine-")))
            lines.prepend(r);
        for (auto* l : lines)
            rows << l->objectName().mid(20);
    }
    EXPECT_EQ(rows, QStringList({"S-3001", "line-a1", "line-a2", "line-a3", "S-3002", "line-b1"}));
    EXPECT_EQ(line("line-a1")->findChild<QLabel*>(QStringLiteral("purchaseRequestNote"))->text(), "   ")
        << "a note of spaces is shown as it is";
    EXPECT_EQ(line("line-a3")->findChild<QLabel*>(QStringLiteral("purchaseRequestNote"))->text(), "-");
    EXPECT_EQ(line("line-a2")->findChild<QLabel*>(QStringLiteral("purchaseRequestQuantity"))->text(), "2");
    // Decimals show only where they are needed: 1.5 here, but plain 2 above.
    EXPECT_EQ(line("line-b1")->findChild<QLabel*>(QStringLiteral("purchaseRequestQuantity"))->text(), "1.5");
    EXPECT_EQ(headerTicks("S-3001"), QVariant(false));

    // One line ticked: the header box is partly ticked and highlighted.
    press(lineItem("line-a2")->rowButton());
    EXPECT_EQ(tickedLines(), QStringList{"line-a2"});
    EXPECT_FALSE(headerTicks("S-3001").isValid()) << "partly ticked";
    EXPECT_TRUE(header("S-3001")->options().highlighted);
    // The other order's header stays unticked, so the tick is counted per order.
    EXPECT_EQ(headerTicks("S-3002"), QVariant(false));
    test::screenshot(&window, QStringLiteral("purchase_requests_by_order"));

    // Enter on the header ticks the rest, keeping line a2 first.
    header("S-3001")->rowButton()->setFocus(Qt::TabFocusReason);
    test::tap(Qt::Key_Return);
    test::pumpEvents(10);
    // The two missing lines are added behind line-a2 in row order, and line-a2 isn't added a
    // second time.
    EXPECT_EQ(tickedLines(), QStringList({"line-a2", "line-a1", "line-a3"}));
    EXPECT_EQ(headerTicks("S-3001"), QVariant(true));
    EXPECT_TRUE(focusInside(header("S-3001"))) << "the header keeps the focus when made again";
    // A click unticks all three.
    press(header("S-3001")->rowButton());
    EXPECT_TRUE(tickedLines().isEmpty());
    EXPECT_EQ(headerTicks("S-3001"), QVariant(false));
}

TEST_F(PurchaseRequestsSearchViewTest, SwitchingModesStartsTheListOver)
{
    make();
    press(lineItem("line-b1")->rowButton());
    // A tick and a changed filter are both set up before the switch, so there is something to
    // lose.
    view->orderCubit()->onOrderStateFilterPressed(OrderOrderStateENUM::open);
    vc->advance(250);
    test::settle();
    // Guards for the checks further down: the tick has survived the filter change and the filter
    // really differs from the initial one. Without them, an empty selection after the switch would
    // prove nothing about the switch.
    ASSERT_EQ(tickedLines(), QStringList{"line-b1"});
    ASSERT_NE(view->orderCubit()->state().filter, PurchaseRequestsFilter::initial());

    // Both scripts must be in place before switchTo(), because the click starts the load. The
    // second answers the search for existing purchase orders behind the chips.
    client->script("POST", kRequestsViewPath, 200,
                   test::fixtureAnswer("purchase_order_search", "requests_view_by_product.json"));
    client->script("POST", kPoSearchViewPath, 200, existingOrders());
    switchTo(PurchaseRequestsListMode::product);
    ASSERT_TRUE(test::pumpUntil([&] {
        return view->findChild<GlobalListItem*>(QStringLiteral("purchaseRequestProduct-prod-bell")) != nullptr;
    }));
    test::settleLayouts();
    // The order cubit goes with its mode, so a pointer taken before the switch must not be used
    // after it.
    EXPECT_EQ(view->orderCubit(), nullptr);
    ASSERT_NE(view->productCubit(), nullptr);
    EXPECT_EQ(view->productCubit()->state().filter, PurchaseRequestsFilter::initial());
    EXPECT_EQ(view->findChild<QWidget*>(QStringLiteral("purchaseRequestLine-line-b1")), nullptr);

    // Existing purchase orders: 3 free of 3 requested is green, 2 free is red, one that takes
    // reservations only later is left out; the bell has none.
    auto* helmet = view->findChild<GlobalListItem*>(QStringLiteral("purchaseRequestProduct-prod-helmet"));
    // Searches the helmet's row only, so a chip in another row can't pass for one of its own. Null
    // means no chip, which is how 50003 is shown to be left out.
    auto chip = [&](const char* number) {
        return helmet->findChild<GlobalChipWidget*>(QStringLiteral("purchaseRequestExistingOrder-") + number);
    };
    ASSERT_NE(chip("50001"), nullptr);
    ASSERT_NE(chip("50002"), nullptr);
    EXPECT_EQ(chip("50003"), nullptr);
    // fromRgba() reads the number as alpha, red, green, blue, so the leading FF means fully
    // opaque.
    EXPECT_EQ(chip("50001")->fillColor(), QColor::fromRgba(0xFFDAF1E2));
    EXPECT_EQ(chip("50001")->textColor(), QColor::fromRgba(0xFF066F2C));
    EXPECT_EQ(chip("50002")->fillColor(), QColor::fromRgba(0xFFF8DDD7));
    EXPECT_EQ(chip("50002")->textColor(), QColor::fromRgba(0xFFC20A0A));
    // The text counts whole units, so 300 hundredths read as 3.
    EXPECT_EQ(chip("50001")->findChild<QLabel*>(QStringLiteral("purchaseRequestAvailability"))->text(),
              "available to reserve (3)");
    EXPECT_EQ(chip("50002")->findChild<QLabel*>(QStringLiteral("purchaseRequestAvailability"))->text(),
              "available to reserve (2)");
    auto* bell = view->findChild<GlobalListItem*>(QStringLiteral("purchaseRequestProduct-prod-bell"));
    EXPECT_TRUE(bell->findChildren<GlobalChipWidget*>(QRegularExpression("^purchaseRequestExistingOrder-")).isEmpty());
    // Supplier chips take the fixed colour of their uid, the same in every row and run.
    auto* supplierChip = helmet->findChild<GlobalChipWidget*>(QStringLiteral("purchaseRequestSupplierChip-sup-1"));
    ASSERT_NE(supplierChip, nullptr);
    // Builds a second chip from the same uid and compares the two, so the test needs no fixed
    // colour value. It has no parent, hence the unique_ptr.
    std::unique_ptr<GlobalChipWidget> again(
        GlobalChipWidget::colorByNameHash(new QLabel, QStringLiteral("sup-1"), true));
    EXPECT_EQ(supplierChip->fillColor(), again->fillColor());
    // Two orders ask for the helmet, and both are named in its single product row.
    EXPECT_EQ(helmet->findChildren<QWidget*>(QRegularExpression("^purchaseRequestOrder-S-")).size(), 2);
    test::screenshot(&window, QStringLiteral("purchase_requests_by_product"));

    switchTo(PurchaseRequestsListMode::order);
    ASSERT_TRUE(test::pumpUntil([&] { return line("line-b1") != nullptr; }));
    EXPECT_TRUE(tickedLines().isEmpty()) << "the ticks are gone";
    EXPECT_EQ(view->orderCubit()->state().filter, PurchaseRequestsFilter::initial());
    // value_or(true) makes an unset value fail too: the row must say outright that it isn't
    // selected.
    EXPECT_FALSE(lineItem("line-b1")->options().selected.value_or(true));
}

TEST_F(PurchaseRequestsSearchViewTest, TheSelectAllBoxFollowsTheSelectionSettings)
{
    // Both settings run in one window, one view after the other.
    for (const bool disabled : {true, false}) {
        SCOPED_TRACE(disabled ? "left out" : "offered");
        make(disabled);
        auto* head = view->findChild<GlobalListHeaderWidget*>(QStringLiteral("purchaseRequestsOrderHeader"));
        ASSERT_NE(head, nullptr);
        // The check box exists even when select-all is disabled. Only the visibility widget around
        // it tells whether it is shown, so the test asks that one.
        ASSERT_NE(head->checkbox(), nullptr);
        auto* room = qobject_cast<GlobalVisibilityWidget*>(head->checkbox()->parentWidget());
        ASSERT_NE(room, nullptr) << "the header keeps the check box column";
        const bool shown = room->isShown();
        EXPECT_EQ(shown, !disabled);
        if (shown) {
            press(head->checkbox());
            // Four lines: line-a1, line-a2 and line-a3 of S-3001 and line-b1 of S-3002.
            EXPECT_EQ(tickedLines().size(), 4);
            EXPECT_EQ(headerTicks("S-3002"), QVariant(true));
            press(head->checkbox());
            EXPECT_TRUE(tickedLines().isEmpty());
        }
        // Removes the view from the layout before the next make(). Setting the pointer to null
        // keeps TearDown from deleting it twice.
        delete view;
        view = nullptr;
    }
}

TEST_F(PurchaseRequestsSearchViewTest, ArrowsMoveBetweenTheToggleAndTheFilterButton)
{
    make();
    GlobalButton* filter = view->list()->searchRow()->filterButton();
    ASSERT_NE(filter, nullptr);
    // The focus is put on the segment of the current mode, which is also where Arrow Up must bring
    // it back.
    view->segmentFocusNode(PurchaseRequestsListMode::order)->requestFocus(Qt::TabFocusReason);
    test::tap(Qt::Key_Down);
    EXPECT_TRUE(focusInside(filter));
    test::tap(Qt::Key_Up);
    EXPECT_TRUE(view->segmentFocusNode(PurchaseRequestsListMode::order)->hasFocus());
    // From a row Arrow Up is the list's.
    lineItem("line-b1")->rowButton()->setFocus(Qt::TabFocusReason);
    // line-b1 has other rows above it, so Arrow Up must not jump out of the list to the toggle.
    test::tap(Qt::Key_Up);
    EXPECT_FALSE(view->segmentFocusNode(PurchaseRequestsListMode::order)->hasFocus());
}

// The list's filter sheet: Tab and Shift+Tab from the stores reach every entry, choice and button.
TEST_F(PurchaseRequestsSearchViewTest, TheFilterSheetIsWalkedByTabAndShiftTab)
{
    make();
    // Scripted before the button is pressed; otherwise the sheet's store and supplier requests
    // would get the purchase request answer.
    client->script("GET", "/tenants/tenant-demo/stores", 200, requestStores());
    client->script("GET", "/tenants/tenant-demo/suppliers", 200, requestSuppliers());
    press(view->list()->searchRow()->filterButton());
    PurchaseRequestsFilterDialog* sheet = nullptr;
    // The sheet appears before its stores and suppliers have loaded. Walking it too early would
    // miss their controls, so both entries must be there.
    ASSERT_TRUE(test::pumpUntil([&] {
        sheet = window.findChild<PurchaseRequestsFilterDialog*>();
        return sheet && sheet->findChild<StoreFilterListItem*>()->entry()
            && sheet->findChild<SupplierFilterListItem*>()->entry();
    }));
    vc->advance(250);
    test::pumpEvents(10);
    test::settleLayouts();
    DialogLayer* layer = DialogHost::of(&window)->top();
    ASSERT_NE(layer, nullptr);
    // The focus must already be inside the sheet's layer, or the Tab walk would not start there.
    ASSERT_TRUE(QApplication::focusWidget() && layer->isAncestorOf(QApplication::focusWidget()));
    const test::TabWalks walks = test::walkTabBothWays(layer);
    // The result lists the controls the walk never reached, so an empty list passes. On failure
    // the message names those it did reach.
    EXPECT_EQ(test::controlsOutOfTabsReach(layer, walks.forward), QStringList{})
        << "Tab reaches: " << test::tabChainNames(walks.forward).join(QStringLiteral(", ")).toStdString();
    EXPECT_EQ(test::controlsOutOfTabsReach(layer, walks.backward), QStringList{})
        << "Shift+Tab reaches: " << test::tabChainNames(walks.backward).join(QStringLiteral(", ")).toStdString();
}

TEST_F(PurchaseRequestsSearchViewTest, TheFilterSheetChangesTheListAndResets)
{
    make();
    client->script("GET", "/tenants/tenant-demo/stores", 200, requestStores());
    client->script("GET", "/tenants/tenant-demo/suppliers", 200, requestSuppliers());
    press(view->list()->searchRow()->filterButton());
    PurchaseRequestsFilterDialog* sheet = nullptr;
    ASSERT_TRUE(test::pumpUntil([&] {
        sheet = window.findChild<PurchaseRequestsFilterDialog*>();
        return sheet && sheet->findChild<StoreFilterListItem*>()->entry()
            && sheet->findChild<SupplierFilterListItem*>()->entry();
    }));
    vc->advance(250);
    test::pumpEvents(10);
    test::settleLayouts();
    QStringList states, ticked;
    for (auto* b :
         sheet->findChildren<GlobalCheckboxListTileWidget*>(QRegularExpression("^purchaseRequestsFilterState-"))) {
        // Takes everything after the first dash, so "purchaseRequestsFilterState-open" gives
        // "open".
        states << b->objectName().section(u'-', 1);
        if (b->value() == true)
            ticked << b->objectName().section(u'-', 1);
    }
    EXPECT_EQ(states, QStringList({"open", "parked", "confirmed", "canceled", "complete"}));
    // The states ticked in the initial filter. "open" isn't among them, which makes it the one to
    // click below.
    EXPECT_EQ(ticked, QStringList({"parked", "confirmed", "complete"}));
    EXPECT_TRUE(focusInside(sheet->findChild<StoreFilterListItem*>())) << "the stores take the focus";
    test::screenshot(&window, QStringLiteral("purchase_requests_filter"));

    auto* open = sheet->findChild<GlobalCheckboxListTileWidget*>(QStringLiteral("purchaseRequestsFilterState-open"));
    QTest::mouseClick(open->row(), Qt::LeftButton);
    // The changed filter is sent only after the clock has moved on and the work has settled, so
    // the request is looked up after both.
    vc->advance(250);
    test::settle();
    const auto& sent = client->sent;
    json body;
    // Goes backwards, because the first load went to the same path with the initial filter. Store
    // and supplier requests are skipped by their path. If nothing matches, body stays null and the
    // checks below fail.
    for (auto it = sent.crbegin(); it != sent.crend(); ++it)
        if (it->url.path() == kByOrdersViewPath) {
            body = json::parse(it->bodyText()->toStdString());
            break;
        }
    // The new state comes after the three initial ones, and the wire uses upper case where the
    // object names use lower case.
    EXPECT_EQ(body["orderStates"], json({"PARKED", "CONFIRMED", "COMPLETE", "OPEN"}));
    // Nobody picked a store in the sheet: store and organization are those SetUp gave the device.
    EXPECT_EQ(body["storeUids"], json({"store-own"}));
    EXPECT_EQ(body["organizationUids"], json({"organization-demo"}));
    EXPECT_EQ(open->value(), true);

    QTest::mouseClick(sheet->frame()->resetButton(), Qt::LeftButton);
    test::pumpEvents(10);
    // Reset must reach both sides: the list's filter here and the tile in the open sheet below.
    // The tile is the same widget as before, so the sheet updates it in place.
    EXPECT_EQ(view->orderCubit()->state().filter, PurchaseRequestsFilter::initial());
    EXPECT_EQ(open->value(), false);
}

} // namespace
