// The purchase order filter sheet opened from a search's Filter button, with real clicks and
// keys: its entries and counts per preset, status toggles and the confirmation choice reaching
// the search body, and Reset with its focus.

#include <gtest/gtest.h>

#include <QApplication>
#include <QScrollArea>
#include <QTest>
#include <QVBoxLayout>
#include <nlohmann/json.hpp>

#include "core/keyboard/key_router.h"
#include "core/state/spawn.h"
#include "core/time/clock.h"
#include "core/ui/focus_node.h"
#include "data/models/device_info.h"
#include "data/repository/store_repository.h"
#include "data/repository/supplier_repository.h"
#include "features/dropdowns/record_dropdowns.h"
#include "features/filter/filter_list_items.h"
#include "features/infinite_pagination_search/view/infinite_pagination_list_view.h"
#include "features/infinite_pagination_search/view/search_and_filter_row.h"
#include "features/purchase_orders/search/purchase_order_search_cubit.h"
#include "features/purchase_orders/search/purchase_order_search_filter_dialog.h"
#include "features/purchase_orders/search/purchase_order_search_view.h"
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
#include "widgets/dropdown_button.h"
#include "widgets/global_dialog.h"
#include "widgets/list/list_item.h"
#include "widgets/list_tiles.h"

using namespace tallyra;
using nlohmann::json;

namespace {

// Compared with url.path() alone, so a query string on the request makes no difference. Its tenant
// segment has to match the tenantUid that SetUp puts in the device info and the user.
const QString kPurchaseOrderSearchPath = QStringLiteral("/tenants/tenant-demo/purchase-orders/search");

// The total is independent of the items: filterPoPage(17) sends one order with totalCount 17. That
// lets the tests recognise the number in the search state and on the sheet's submit button without
// building seventeen rows.
QByteArray filterPoPage(int total)
{
    api::Json o = test::loadWireFixture("purchasing", "purchase_order.json");
    o["purchaseOrderUid"] = "po-1";
    o["purchaseNumber"] = "40001";
    const api::Json page = {{"items", api::Json::array({o})},
                            {"paging", {{"pageNumber", 1}, {"pageSize", 30}, {"totalCount", total}}}};
    return QByteArray::fromStdString(page.dump());
}

// Two stores under the organization the device is set up with; store-demo-1 is also the device's
// own store.
QByteArray filterStores()
{
    api::Json items = api::Json::array();
    for (auto [uid, name] : {std::pair{"store-demo-1", "Storgata"}, std::pair{"store-demo-2", "Bryggen"}}) {
        api::Json store = test::loadWireFixture("tenant", "store.json");
        store["storeUid"] = uid;
        store["name"] = name;
        store["organizationUid"] = "organization-demo";
        items.push_back(store);
    }
    return QByteArray::fromStdString(test::onePage(items).dump());
}

// supplier-demo-3 is the uid that the reset test later hands to the cubit.
QByteArray filterSuppliers()
{
    api::Json items = api::Json::array();
    for (auto [uid, name] :
         {std::pair{"supplier-demo-1", "Alpin Sport"}, std::pair{"supplier-demo-3", "Bike Import"}}) {
        api::Json s = test::loadWireFixture("purchasing", "supplier.json");
        s["supplierUid"] = uid;
        s["name"] = name;
        items.push_back(s);
    }
    return QByteArray::fromStdString(test::onePage(items).dump());
}

// Drives the sheet through a real search view. openWith builds the view, clicks its Filter button
// and returns once the sheet has its data; after that named() and its wrappers find the sheet's
// widgets, and lastSearchBody() tells what the list sent as a result. Sheet and list meet in the
// view's cubit, so a test can act on one side and check the other.
class PurchaseOrderSearchFilterDialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        DeviceInfo info;
        info.tenantInfo.tenantUid = QStringLiteral("tenant-demo");
        info.storeInfo.storeUid = QStringLiteral("store-demo-1");
        info.storeInfo.name = QStringLiteral("Storgata");
        info.storeInfo.organizationUid = QStringLiteral("organization-demo");
        // The device info and user are in place before a view exists, because the search path
        // asserted on contains the tenant.
        test::runTask(device.device().setDeviceInfo(info));
        TallyraUser me;
        me.username = QStringLiteral("1001");
        me.tenantUid = QStringLiteral("tenant-demo");
        device.user().setUser(me);
        KeyRouter::instance().install();
        // The searches in these tests get this answer, as openWith scripts replies just for the
        // store and supplier lookups. openWith waits for the total of 17.
        client->answer = test::RecordingClient::respond(200, filterPoPage(17));
        window.resize(1280, 720);
        new QVBoxLayout(&window);
        window.layout()->setContentsMargins(0, 0, 0, 0);
        test::showActive(&window);
    }
    void TearDown() override
    {
        // The sheet is closed and its pending work settled before the view goes, since the sheet
        // was opened from a widget of that view. Deleting a null view, as the looping tests leave
        // it, does nothing.
        DialogHost::of(&window)->closeAll();
        test::settle();
        delete view;
    }
    // The search with the preset, then its sheet opened by a click on Filter.
    void openWith(const PurchaseOrderSearchFilter& preset, QList<PurchaseOrderStatusENUM> statuses)
    {
        PurchaseOrderSearchViewOptions o;
        o.filter = preset;
        // Runs at the click, not when the view is built. The two lookup answers are therefore
        // scripted afresh for each opening, and a test that opens several sheets in turn has a
        // pair for each.
        o.onFilterPressed = [this, statuses](QWidget* context) {
            client->script("GET", "/tenants/tenant-demo/stores", 200, filterStores());
            client->script("GET", "/tenants/tenant-demo/suppliers", 200, filterSuppliers());
            PurchaseOrderSearchFilterDialogOptions d;
            // The statuses on offer are given apart from the preset, which decides the ones that
            // start ticked.
            d.statuses = statuses;
            // Pointers to fixture members; TearDown closes the sheet while they are still alive.
            d.storeRepository = &stores;
            d.supplierRepository = &suppliers;
            // The click handler cannot await the sheet's task, so it is spawned and the sheet is
            // found through the dialog layers instead.
            spawn(PurchaseOrderSearchFilterDialog::open(context, d), QStringLiteral("test"));
        };
        view = new PurchaseOrderSearchView(purchases, std::move(o), &window);
        window.layout()->addWidget(view);
        view->show();
        // The first search has to be answered before the click, or the sheet would open without
        // the 17 that its submit button is checked for.
        ASSERT_TRUE(test::pumpUntil([&] { return view->cubit()->state().totalCount == 17; }));
        test::settleLayouts();
        GlobalButton* filterButton = view->list()->searchRow()->filterButton();
        ASSERT_NE(filterButton, nullptr);
        QTest::mouseClick(filterButton, Qt::LeftButton, {}, filterButton->rect().center());
        ASSERT_TRUE(test::pumpUntil([&] { return dialog() != nullptr; }));
        // Time stands on the virtual clock, so whatever the opening sheet has put on a timer waits
        // for this step.
        vc->advance(250);
        // The layer exists before its lookups are answered, so this waits for the supplier field
        // and the stores entry. The -0 belongs to a sheet that has not been reset; after one reset
        // the name ends in -1.
        ASSERT_TRUE(test::pumpUntil([&] {
            return named<QWidget>(QStringLiteral("purchaseFilterSupplier-0"))
                && named<StoreFilterListItem>(QStringLiteral("purchaseFilterStores"))->entry();
        }));
        test::settleLayouts();
    }
    // Searched by type in the open layers, so it is null before the sheet opens and after it has
    // finished.
    PurchaseOrderSearchFilterDialog* dialog() const { return named<PurchaseOrderSearchFilterDialog>(QString()); }
    // Finds a widget by name in the newest layer that holds one. Finished layers are skipped,
    // because a closing sheet can still be listed and would otherwise yield widgets of the sheet
    // before.
    template <class W = QWidget>
    W* named(const QString& name) const
    {
        const QList<DialogLayer*> layers = DialogHost::of(&window)->layers();
        for (auto it = layers.crbegin(); it != layers.crend(); ++it)
            if (!(*it)->isFinished())
                if (W* w = (*it)->findChild<W*>(name))
                    return w;
        return nullptr;
    }
    void click(QWidget* w)
    {
        ASSERT_NE(w, nullptr);
        // An entry further down may be scrolled out of view, so it is brought in and the layout
        // given a moment before its centre is clicked. Qt leaves the scroll position alone for a
        // widget outside the area's content, so menu rows can come through here too.
        if (auto* scroll = named<QScrollArea>("globalFilterDialogEntries")) {
            scroll->ensureWidgetVisible(w);
            test::pumpEvents(5);
        }
        QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center());
        test::pumpEvents(10);
    }
    // Takes the enum's member name, such as inTransit, not the wire form IN_TRANSIT seen in the
    // search body.
    GlobalCheckboxListTileWidget* statusBox(const char* member) const
    {
        return named<GlobalCheckboxListTileWidget>(QStringLiteral("purchaseFilterStatus-") + QLatin1String(member));
    }
    // Looked up anew on each call, as a reset may replace the widget. Null means the preset has no
    // confirmation entry, which the first test relies on for purchase and rma.
    GlobalDropDownButtonWidget<bool>* confirmation() const
    {
        QWidget* slot = named(QStringLiteral("purchaseFilterConfirmed"));
        return slot ? slot->findChild<GlobalDropDownButtonWidget<bool>*>() : nullptr;
    }
    // The body of the list's latest search once the filter pause has passed.
    json lastSearchBody()
    {
        // A change in the sheet is sent after a pause, so the clock is moved past it and the
        // answer settled before the requests are read.
        vc->advance(250);
        test::settle();
        // The recorded requests include the store and supplier lookups. Going from the newest back
        // and matching the path gives the latest search; with none sent the result is a null JSON
        // value.
        for (auto it = client->sent.crbegin(); it != client->sent.crend(); ++it)
            if (it->url.path() == kPurchaseOrderSearchPath)
                return json::parse(it->bodyText()->toStdString());
        return json();
    }
    // Focus often rests on an inner editor rather than on the field itself, so a descendant counts
    // as well. No focus or a null widget gives false.
    bool focusInside(QWidget* w) const
    {
        QWidget* f = QApplication::focusWidget();
        return w && f && (f == w || w->isAncestorOf(f));
    }
    // The search's own filter, which shows that a click in the sheet got through and did not just
    // change a widget.
    const PurchaseOrderSearchFilter& filter() const { return view->cubit()->state().filter; }

    // Declared first, so it is constructed before and destroyed after the members below, and they
    // live wholly on virtual time.
    ScopedVirtualClock vc;
    test::TestDeviceContext device;
    // Has to stand above the repositories, whose initializers use it.
    std::shared_ptr<test::RecordingClient> client = std::make_shared<test::RecordingClient>();
    PurchaseRepository purchases{test::coreApiOver(client)};
    StoreRepository stores{test::coreApiOver(client)};
    SupplierRepository suppliers{test::coreApiOver(client)};
    QWidget window;
    PurchaseOrderSearchView* view = nullptr;
};

TEST_F(PurchaseOrderSearchFilterDialogTest, EachPresetOffersItsEntries)
{
    using S = PurchaseOrderStatusENUM;
    // One row per preset. The expected count is one above the ticked boxes where there is a status
    // section: purchase has 1 ticked and counts 2, receivement has 3 and counts 4. The rma preset
    // has no such section and counts 0.
    struct Case {
        const char* name;
        PurchaseOrderSearchFilter (*preset)();
        QList<S> offered;
        QStringList ticked;
        bool confirmation;
        int count;
    };
    const Case cases[] = {
        {"purchase",
         &PurchaseOrderSearchFilter::purchase,
         PurchaseOrderStatusENUMX::validPurchaseValues(),
         {"$new"},
         false,
         2},
        {"receivement",
         &PurchaseOrderSearchFilter::receivement,
         PurchaseOrderStatusENUMX::validReceivementValues(),
         {"sentToSupplier", "inTransit", "partiallyReceived"},
         true,
         4},
        {"rma", &PurchaseOrderSearchFilter::rma, PurchaseOrderStatusENUMX::validPurchaseValues(), {}, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        openWith(c.preset(), c.offered);
        auto* bubble =
            view->list()->searchRow()->findChild<GlobalCountBubbleWidget*>(QStringLiteral("filterCountBubble"));
        ASSERT_NE(bubble, nullptr);
        // The expected text comes from the bubble's own formatter, so this checks the number and
        // not how it is written.
        EXPECT_EQ(bubble->text(), GlobalCountBubbleWidget::textFor(c.count));
        EXPECT_EQ(dialog()->frame()->submitButton()->text().contains(QStringLiteral("17")), true)
            << dialog()->frame()->submitButton()->text().toStdString();

        // The std::string makes this a comparison of text; two const char pointers would compare
        // addresses.
        const bool statuses = c.name != std::string("rma");
        ASSERT_EQ(named(QStringLiteral("purchaseFilterStatuses")) != nullptr, statuses);
        if (statuses) {
            QStringList shown, ticked;
            for (auto* b :
                 named(QStringLiteral("purchaseFilterStatuses"))->findChildren<GlobalCheckboxListTileWidget*>()) {
                // Takes what follows the first dash: purchaseFilterStatus-inTransit gives
                // inTransit.
                const QString member = b->objectName().section(u'-', 1);
                shown << member;
                if (b->value() == true)
                    ticked << member;
            }
            QStringList offered;
            for (S s : c.offered)
                offered << memberName(s);
            // List equality minds the order, so the boxes must also stand in the order in which
            // the statuses were offered.
            EXPECT_EQ(shown, offered);
            EXPECT_EQ(ticked, c.ticked);
        }
        EXPECT_EQ(confirmation() != nullptr, c.confirmation);
        if (confirmation()) {
            EXPECT_FALSE(confirmation()->value().has_value()) << "the confirmation starts blank";
        }
        for (const char* entry : {"purchaseFilterCreatedAt", "purchaseFilterStores", "purchaseFilterProduct"})
            EXPECT_NE(named(QLatin1String(entry)), nullptr) << entry;
        EXPECT_TRUE(focusInside(dialog()->createdAtFocusNode()->widget())) << "the date field takes the focus";
        test::screenshot(&window, QStringLiteral("purchase_order_filter_%1").arg(QLatin1String(c.name)));

        // rma: every search still carries its three statuses.
        if (!statuses) {
            EXPECT_EQ(lastSearchBody()["orderStatuses"], json({"PARTIALLY_RECEIVED", "RECEIVED", "CLOSED"}));
        }
        DialogHost::of(&window)->closeAll();
        test::settle();
        delete view;
        // Cleared because the next case may fail before it has made a view, and TearDown would
        // then delete the old one a second time.
        view = nullptr;
    }
}

// Each preset's sheet: Tab and Shift+Tab from the date field reach every entry, choice and button.
TEST_F(PurchaseOrderSearchFilterDialogTest, EachPresetsSheetIsWalkedByTabAndShiftTab)
{
    const struct {
        const char* name;
        PurchaseOrderSearchFilter (*preset)();
        QList<PurchaseOrderStatusENUM> offered;
    } cases[] = {
        {"purchase", &PurchaseOrderSearchFilter::purchase, PurchaseOrderStatusENUMX::validPurchaseValues()},
        {"receivement", &PurchaseOrderSearchFilter::receivement, PurchaseOrderStatusENUMX::validPurchaseValues()},
        {"rma", &PurchaseOrderSearchFilter::rma, PurchaseOrderStatusENUMX::validPurchaseValues()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        openWith(c.preset(), c.offered);
        test::pumpEvents(100);
        // The walk is confined to the sheet's layer, and the focus has to be inside it for the
        // walk to start there.
        DialogLayer* layer = DialogHost::of(&window)->top();
        ASSERT_NE(layer, nullptr);
        ASSERT_TRUE(QApplication::focusWidget() && layer->isAncestorOf(QApplication::focusWidget()));
        const test::TabWalks walks = test::walkTabBothWays(layer);
        // Both directions are checked on their own, since a control reached by Tab can still be
        // passed over by Shift+Tab. An empty list means nothing was missed.
        EXPECT_EQ(test::controlsOutOfTabsReach(layer, walks.forward), QStringList{})
            << "Tab reaches: " << test::tabChainNames(walks.forward).join(QStringLiteral(", ")).toStdString();
        EXPECT_EQ(test::controlsOutOfTabsReach(layer, walks.backward), QStringList{})
            << "Shift+Tab reaches: " << test::tabChainNames(walks.backward).join(QStringLiteral(", ")).toStdString();
        DialogHost::of(&window)->closeAll();
        test::settle();
        delete view;
        view = nullptr;
    }
}

TEST_F(PurchaseOrderSearchFilterDialogTest, StatusesAndConfirmationReachTheSearch)
{
    openWith(PurchaseOrderSearchFilter::receivement(), PurchaseOrderStatusENUMX::validReceivementValues());

    click(statusBox("inTransit")->row());
    // JSON arrays compare in order: IN_TRANSIT drops out of the middle and the other two keep
    // their places.
    EXPECT_EQ(lastSearchBody()["orderStatuses"], json({"SENT_TO_SUPPLIER", "PARTIALLY_RECEIVED"}));
    EXPECT_EQ(statusBox("inTransit")->value(), false);
    // Enter on the focused box ticks it again, at the end of the list.
    statusBox("inTransit")->row()->setFocus(Qt::TabFocusReason);
    test::tap(Qt::Key_Return);
    test::pumpEvents(10);
    EXPECT_EQ(lastSearchBody()["orderStatuses"], json({"SENT_TO_SUPPLIER", "PARTIALLY_RECEIVED", "IN_TRANSIT"}));
    EXPECT_EQ(statusBox("inTransit")->value(), true);

    // "Not confirmed" from the keyboard: the menu opens on Enter, its rows are the blank choice,
    // "Confirmed" and "Not confirmed".
    GlobalDropDownButtonWidget<bool>* field = confirmation();
    ASSERT_NE(field, nullptr);
    field->focusTarget()->setFocus(Qt::TabFocusReason);
    test::tap(Qt::Key_Return);
    ASSERT_TRUE(test::pumpUntil([&] { return field->menu() != nullptr; }));
    vc->advance(150);
    test::pumpEvents(10);
    const QList<QWidget*> rows = field->menu()->visibleRows();
    ASSERT_EQ(rows.size(), 3);
    test::screenshot(&window, QStringLiteral("purchase_order_filter_confirmation_menu"));
    click(rows.at(2));
    // The choice is read after the menu has closed, so that the click has been fully handled.
    ASSERT_TRUE(test::pumpUntil([&] { return !field->isMenuOpen(); }));
    // An optional holding false is a real choice and differs from an empty optional, which stands
    // for the blank row.
    EXPECT_EQ(filter().hasConfirmedReceivements.value.value, std::optional<bool>(false));
    json body = lastSearchBody();
    EXPECT_EQ(body["hasConfirmedReceivements"], false);
    EXPECT_EQ(body["orderStatuses"].size(), 3u) << "the statuses stay";

    field->openMenu();
    ASSERT_TRUE(test::pumpUntil([&] { return field->menu() != nullptr; }));
    click(field->menu()->blankRow());
    ASSERT_TRUE(test::pumpUntil([&] { return !field->isMenuOpen(); }));
    // Going back to the blank row must remove the key from the body; sending false would still
    // filter on unconfirmed orders.
    body = lastSearchBody();
    EXPECT_FALSE(body.contains("hasConfirmedReceivements")) << body.dump();
}

TEST_F(PurchaseOrderSearchFilterDialogTest, ResetRestoresThePresetAndFocusesTheDate)
{
    openWith(PurchaseOrderSearchFilter::receivement(), PurchaseOrderStatusENUMX::validReceivementValues());
    click(statusBox("sentToSupplier")->row());
    confirmation()->openMenu();
    ASSERT_TRUE(test::pumpUntil([&] { return confirmation()->menu() != nullptr; }));
    // Row 1 is the "Confirmed" choice, after the blank row at 0.
    click(confirmation()->menu()->visibleRows().at(1));
    Supplier bikes;
    bikes.supplierUid = QStringLiteral("supplier-demo-3");
    // Goes straight to the cubit, past the supplier field, so the reset also has to undo a change
    // the sheet's widgets did not make.
    view->cubit()->onSupplierChanged(bikes);
    test::pumpEvents(10);
    // Makes sure the filter really differs now; without it the equality after the reset would
    // prove nothing.
    ASSERT_NE(filter(), PurchaseOrderSearchFilter::receivement());

    click(dialog()->frame()->resetButton());
    test::pumpEvents(10);
    EXPECT_EQ(filter(), PurchaseOrderSearchFilter::receivement());
    EXPECT_EQ(dialog()->resetCount(), 1);
    EXPECT_EQ(named(QStringLiteral("purchaseFilterSupplier-0")), nullptr) << "the supplier field is made anew";
    EXPECT_NE(named(QStringLiteral("purchaseFilterSupplier-1")), nullptr);
    EXPECT_EQ(statusBox("sentToSupplier")->value(), true);
    ASSERT_NE(confirmation(), nullptr);
    EXPECT_FALSE(confirmation()->value().has_value());
    EXPECT_TRUE(focusInside(dialog()->createdAtFocusNode()->widget()));
    const json body = lastSearchBody();
    // The order tells a restored preset from a box merely ticked again: ticking puts a status at
    // the end, whereas here SENT_TO_SUPPLIER is back in first place.
    EXPECT_EQ(body["orderStatuses"], json({"SENT_TO_SUPPLIER", "IN_TRANSIT", "PARTIALLY_RECEIVED"}));
    EXPECT_FALSE(body.contains("supplierUid"));
}

} // namespace
