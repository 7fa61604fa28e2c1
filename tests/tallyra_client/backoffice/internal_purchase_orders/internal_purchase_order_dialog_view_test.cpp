/*
 * Drives the internal purchase order dialog, its small dialogs and the order list as real widgets
 * in an offscreen-sized window, with a scripted HTTP client in place of the server. A test first
 * queues answers on the client, then opens a dialog or page, sends keys and clicks, and reads back
 * widgets, cubit state and the requests the client recorded. The fixture owns the window, the
 * client and the cubit that tests share with the dialog, so a scenario can be checked from the
 * screen, the state and the wire. Answers have to be queued before the step that asks for them,
 * and the opening helper clears the recorded requests so that a test sees just its own. Quantities
 * and prices travel as hundredths: 250 is 2,5 pieces and 100 is a price of 1,00.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QTest>
#include <QUrlQuery>

#include "backoffice/internal_purchase_orders/open/internal_purchase_order_open_dialog.h"
#include "backoffice/internal_purchase_orders/open/internal_purchase_order_open_views.h"
#include "backoffice/internal_purchase_orders/open/internal_purchase_order_small_dialogs.h"
#include "backoffice/internal_purchase_orders/page/internal_purchase_orders_cubit.h"
#include "backoffice/internal_purchase_orders/page/internal_purchase_orders_page.h"
#include "core/keyboard/key_router.h"
#include "core/state/spawn.h"
#include "core/theme/app_sizes.h"
#include "data/models/device_info.h"
#include "data/models/tallyra_user.h"
#include "l10n/app_localizations.h"
#include "support/device_context_fixture.h"
#include "support/keys.h"
#include "support/pump.h"
#include "support/qstring_printer.h"
#include "support/recording_client.h"
#include "support/repository_cases.h"
#include "support/run_task.h"
#include "support/scoped_theme.h"
#include "support/screenshot.h"
#include "support/tab_chain.h"
#include "support/whole_amounts.h"
#include "tallyra_api/gen/InternalPurchaseOrderResponseSchema.h"
#include "widgets/banner.h"
#include "widgets/buttons.h"
#include "widgets/choice_controls.h"
#include "widgets/dialog_host.h"
#include "widgets/list/list_item.h"
#include "widgets/table/editable_cell.h"
#include "widgets/table/table.h"
#include "widgets/text_field.h"

using namespace tallyra;
using namespace tallyra::test;

namespace {

// Address of the one order the dialog tests open. It ends in the uid that openDialog passes to the
// dialog, so the two must change together; the item requests are scripted and matched at this
// address plus "/items".
const QString kIpoViewOrder = QStringLiteral("/tenants/tenant-1/organizations/org-1/internal-purchase-orders/ipo-1");

// Gives the fixture order with its status replaced. The result is a value of its own, so a test
// can edit lines in it without touching what the next call returns.
api::Json ipoViewOrder(const char* status)
{
    api::Json o = loadWireFixture("internal_purchase_orders", "order.json");
    o["status"] = status;
    return o;
}
QByteArray ipoViewBody(const api::Json& j) { return QByteArray::fromStdString(j.dump()); }
// One page holding every item.
api::Json ipoViewPage(api::Json items)
{
    // Read before the items are moved below: a braced list is evaluated left to right, so asking
    // for the size there would count an array already moved from.
    const auto count = items.size();
    return {{"items", std::move(items)}, {"paging", {{"pageNumber", 1}, {"pageSize", 50}, {"totalCount", count}}}};
}

// The organization is fixed to the one in the device info and in the scripted addresses. Name and
// uids go through fromLatin1, so a name with characters outside Latin-1 would come out garbled.
Store ipoViewStore(const char* uid, const char* name, const char* warehouse)
{
    Store s;
    s.storeUid = QString::fromLatin1(uid);
    s.name = QString::fromLatin1(name);
    s.defaultWarehouseUid = QString::fromLatin1(warehouse);
    s.organizationUid = QStringLiteral("org-1");
    return s;
}

// Each test gets a new fixture object, so window, client and cubit are not carried over. Within
// one test, openDialog may run several times, provided the earlier dialog has been closed, because
// widgets are looked up by object name across the whole window.
class InternalPurchaseOrderDialogView : public ::testing::Test {
public:
    // Puts in place what the widgets rely on before any of them exists: key routing, the device's
    // tenant, store and organization, and an active window to hold dialogs and banners.
    void SetUp() override
    {
        KeyRouter::instance().install();
        DeviceInfo info;
        info.tenantInfo.tenantUid = QStringLiteral("tenant-1");
        info.storeInfo.storeUid = QStringLiteral("store-bergen");
        info.storeInfo.organizationUid = QStringLiteral("org-1");
        // Runs the asynchronous save to its end here, so the device info is stored before a test
        // opens anything.
        runTask(device.device().setDeviceInfo(info));
        window.resize(1280, 720);
        // Key presses go to the focused widget, and a widget can hold the focus only in an active
        // window, so showing the window alone would not be enough.
        showActive(&window);
        GlobalBanner::init(&window);
    }
    // Runs before the fixture's members are destroyed, so the dialogs close and the banner lets go
    // of the window while it is still alive. Events are pumped in between to let the closing
    // finish.
    void TearDown() override
    {
        DialogHost::of(&window)->closeAll();
        pumpEvents(20);
        GlobalBanner::reset();
    }
    // Returns the first widget of that name that is not hidden within the window, or null. Hidden
    // namesakes are skipped, which makes a non-null result mean "shown" in the column checks.
    // Callers that wait for something to appear or go away call this again on each poll.
    template <class T = QWidget>
    T* find(const QString& name) const
    {
        for (T* w : window.findChildren<T*>(name))
            if (w->isVisibleTo(&window))
                return w;
        return nullptr;
    }
    // All repositories share one API object over the recording client, so whatever the dialog or
    // page asks for ends up in client->sent, in order.
    InternalPurchaseOrderDialogRepositories repositories() const
    {
        auto api = coreApiOver(client);
        return {{InternalPurchaseRepository(api), WarehouseRepository(api), StockRepository(api)},
                ProductRepository(api),
                {ConfigRepository(api), PrinterRepository(api), ProductRepository(api)}};
    }
    // Opens the order in the dialog, shipping from Oslo to Bergen, and returns once it is drawn.
    // The answers for the order, both stores' warehouses and the stock are queued first because
    // the dialog asks for them while opening. It holds an ASSERT, which leaves just this method; a
    // caller that must stop on failure wraps the call in ASSERT_NO_FATAL_FAILURE.
    void openDialog(const api::Json& order)
    {
        client->script("GET", kIpoViewOrder, 200, ipoViewBody(order));
        client->script("GET", "/tenants/tenant-1/stores/store-oslo/warehouses", 200,
                       fixtureAnswer("internal_purchase_orders", "warehouses_oslo.json"));
        client->script("GET", "/tenants/tenant-1/stores/store-bergen/warehouses", 200,
                       fixtureAnswer("internal_purchase_orders", "warehouses_bergen.json"));
        client->script("POST", "/tenants/tenant-1/products/stock", 200,
                       fixtureAnswer("internal_purchase_orders", "stock.json"));
        auto r = repositories();
        // The dialog gets this same cubit, which lets a test read the state behind the widgets.
        // Another call replaces it with a new one.
        cubit = std::make_shared<InternalPurchaseOrderOpenFormCubit>(r.form, QStringLiteral("org-1"),
                                                                     QStringLiteral("tenant-1"));
        closed = std::make_shared<bool>(false);
        // The coroutine outlives this statement, so the lambda captures nothing and takes what it
        // needs as parameters, which are kept in the coroutine's frame. Captures would live in the
        // temporary lambda object and be gone after the first suspension.
        spawn([](QWidget* at, InternalPurchaseOrderDialogRepositories r,
                 std::shared_ptr<InternalPurchaseOrderOpenFormCubit> c, Store from, Store to,
                 std::shared_ptr<bool> out) -> QCoro::Task<void> {
            auto opening = InternalPurchaseOrderOpenDialog::open(at, std::move(r), std::move(c), from,
                                                                 QStringLiteral("ipo-1"), to);
            co_await std::move(opening);
            *out = true;
        }(&window, r, cubit, oslo, bergen, closed));
        // The info row is the sign that the order has been loaded and built. The pumping after it
        // gives slower requests time to go out before the record is cleared.
        ASSERT_TRUE(pumpUntil([&] { return find("internalPurchaseOrderInfoRow") != nullptr; }));
        pumpEvents(100);
        // Forgets the requests made by opening, so tests can take the first entry as the result of
        // their own key or click.
        client->sent.clear();
    }
    // The rows in the order the table shows them, top first. With no visible table the list is
    // empty, so a size check fails with a message instead of following a null pointer.
    QList<InternalPurchaseOrderOpenItemTableRowWidget*> rows() const
    {
        auto* table = find<InternalPurchaseOrderOpenItemsTableWidget>("internalPurchaseOrderItemsTable");
        return table ? table->rows() : QList<InternalPurchaseOrderOpenItemTableRowWidget*>{};
    }
    // Events are pumped before the picture so that pending layout, painting and focus changes are
    // in it.
    void shoot(const QString& name)
    {
        pumpEvents(300);
        screenshot(&window, name);
    }
    // Runs the body in both themes with the window 1280 and 1600 wide; "_look_width" ends the names
    // it is given. A fatal failure ends the walk.
    void atEachLookAndWidth(const std::function<void(const QString& suffix)>& body)
    {
        // Four runs in all, two themes by two widths. The theme goes into the suffix as its enum
        // number, so picture names do not clash between runs.
        for (const RetailThemeSetting look : {RetailThemeSetting::tallyraDefault, RetailThemeSetting::vikmoClassic}) {
            // Lives for one turn of the outer loop, so both widths are drawn in the same theme.
            const ScopedTheme theme(look);
            for (const int width : {1280, 1600}) {
                // Resized before the body runs, so what the body opens is laid out at this width
                // from the start.
                window.resize(width, 720);
                body(QStringLiteral("_%1_%2").arg(int(look)).arg(width));
                // An ASSERT inside the body returns from the body alone. Without this check the
                // remaining looks and widths would still run on a window left half way.
                if (::testing::Test::HasFatalFailure())
                    return;
            }
        }
    }

    TestDeviceContext device;
    QWidget window;
    std::shared_ptr<RecordingClient> client = std::make_shared<RecordingClient>();
    std::shared_ptr<InternalPurchaseOrderOpenFormCubit> cubit;
    std::shared_ptr<bool> closed;
    Store oslo = ipoViewStore("store-oslo", "Oslo", "wh-oslo-1");
    Store bergen = ipoViewStore("store-bergen", "Bergen", "wh-bergen-1");
};

// Opens the same order in five statuses and compares the presence of each optional column with the
// table below, so a column shown too often fails just like one that is missing.
TEST_F(InternalPurchaseOrderDialogView, TheColumnsFollowTheStatus)
{
    // Read a row as: IN_TRANSIT has the sent column and nothing else, COMPLETE adds the received
    // one. The delete column and the search row belong to NEW, and the cells for sending to
    // PREPARING_FOR_SHIPMENT.
    const struct {
        const char* status;
        bool deleteColumn;
        bool sendCells;
        bool sentColumn;
        bool receivedColumn;
        bool searchRow;
    } cases[] = {
        {"NEW", true, false, false, false, true},
        {"READY_FOR_CONFIRMATION", false, false, false, false, false},
        {"PREPARING_FOR_SHIPMENT", false, true, false, false, false},
        {"IN_TRANSIT", false, false, true, false, false},
        {"COMPLETE", false, false, true, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.status);
        openDialog(ipoViewOrder(c.status));
        // Stops the test if the lines are not there, since with an empty table the "column absent"
        // checks below would pass for the wrong reason.
        ASSERT_EQ(rows().size(), 3);
        EXPECT_EQ(find("internalPurchaseOrderItemDelete") != nullptr, c.deleteColumn);
        EXPECT_EQ(find("internalPurchaseOrderItemShipFrom") != nullptr, c.sendCells);
        EXPECT_EQ(find("internalPurchaseOrderItemSent") != nullptr, c.sentColumn);
        EXPECT_EQ(find("internalPurchaseOrderItemReceivedToWarehouse") != nullptr, c.receivedColumn);
        EXPECT_EQ(find("internalPurchaseOrderProductSearch") != nullptr, c.searchRow);
        if (QString::fromLatin1(c.status) == u"NEW")
            shoot(QStringLiteral("internal_purchase_order_dialog_new"));
        if (QString::fromLatin1(c.status) == u"PREPARING_FOR_SHIPMENT") {
            // A serial-numbered line picks serial numbers, the others type a quantity.
            EXPECT_EQ(window.findChildren<QWidget*>("internalPurchaseOrderItemSerials").size(), 1);
            shoot(QStringLiteral("internal_purchase_order_dialog_preparing"));
        }
        if (QString::fromLatin1(c.status) == u"COMPLETE") {
            // 10,00 times the ordered whole pieces: 2,5 counts as 2.
            QStringList totals;
            // The amount sits in a text widget inside the named cell, so the texts are gathered
            // from each cell's children, and the whole list is printed if the expected one is not
            // among them.
            for (QWidget* w : window.findChildren<QWidget*>("internalPurchaseOrderItemTotal"))
                for (GlobalCellTextWidget* text : w->findChildren<GlobalCellTextWidget*>())
                    totals << text->text();
            EXPECT_TRUE(totals.contains(QStringLiteral("20,00"))) << totals.join(u'|').toStdString();
            shoot(QStringLiteral("internal_purchase_order_dialog_complete"));
        }
        // Closed before the next status opens; otherwise the lookups by name could find columns of
        // the previous dialog.
        DialogHost::of(&window)->closeAll();
        pumpEvents(50);
    }
}

// The largest whole quantity the fields take, ordered and sent, and the largest cost price and line
// total, at 1280 and 1600 wide and in each status's columns: each is drawn whole at its size.
TEST_F(InternalPurchaseOrderDialogView, TheLargestQuantitiesAndAmountsAreShownWhole)
{
    for (const char* status : {"NEW", "PREPARING_FOR_SHIPMENT", "COMPLETE"}) {
        api::Json order = ipoViewOrder(status);
        // A reference into the order, so the edits below change what openDialog sends.
        api::Json& lines = order["items"];
        // Every piece at 1,00, and one piece at the largest cost.
        lines[0]["quantityOrdered"] = 999'999'999'999'900;
        // In hundredths this is 9 999 999 999 999 pieces. At the price of 1,00 set below, the line
        // total is 9 999 999 999 999,00. The largest quantity and the largest price are kept on
        // separate lines, because their product would go far beyond the largest amount.
        lines[0]["quantitySent"] = 999'999'999'999'900;
        lines[0]["costPrice"] = 100;
        // A long name competes for width with the figures, so the figures are not helped by a
        // narrow product column.
        lines[0]["product"]["productName"] = "Sykkelhjelm MIPS med lys og visir, matt sort, str. L";
        // 100 is one piece, so this line's total equals its cost price: 1 times 9 999 999 999
        // 999,99.
        lines[1]["quantityOrdered"] = 100;
        lines[1]["quantitySent"] = 100;
        lines[1]["costPrice"] = 999'999'999'999'999;
        for (const int width : {1280, 1600}) {
            SCOPED_TRACE(std::string(status) + " " + std::to_string(width));
            window.resize(width, 720);
            // A dialog that failed to open ends the test here, before its missing widgets are
            // measured.
            ASSERT_NO_FATAL_FAILURE(openDialog(order));
            const QString name = QStringLiteral("internal_purchase_order_largest_%1_%2")
                                     .arg(QString::fromLatin1(status).toLower())
                                     .arg(width);
            expectDrawnWholeAtFullSize(&window, name, {QStringLiteral("9 999 999 999 999")});
            // The amounts are looked for in the COMPLETE columns alone; in the other two statuses
            // the quantity is the figure that has to be drawn whole.
            if (QLatin1String(status) == QLatin1String("COMPLETE"))
                expectDrawnWholeAtFullSize(&window, name,
                                           {QStringLiteral("9 999 999 999 999,00"), largestAmountsShown().first()});
            shoot(name);
            DialogHost::of(&window)->closeAll();
            pumpEvents(50);
        }
    }
}

// The columns of amounts are as wide as the order's widest figures: with ordinary figures the quantity
// columns keep their 70 pixels and the warehouses, the cost and the total share alike; the largest
// figures widen the amount columns and are drawn whole, at 1280 and 1600 wide in both themes.
TEST_F(InternalPurchaseOrderDialogView, TheAmountColumnsAreAsWideAsTheOrdersWidestFigures)
{
    // Gives -1 for a column that is not shown, a width no real column has, so a missing column
    // fails the comparisons instead of crashing the test.
    const auto widthOf = [&](const char* name) {
        QWidget* w = find(QLatin1String(name));
        return w ? w->width() : -1;
    };
    // Uses the same bounds as the test above: one line with the largest quantity at 1,00 and one
    // with a single piece at the largest cost, so quantity, cost and total all reach their widest.
    api::Json largest = ipoViewOrder("COMPLETE");
    largest["items"][0]["quantityOrdered"] = 999'999'999'999'900;
    largest["items"][0]["quantitySent"] = 999'999'999'999'900;
    largest["items"][0]["costPrice"] = 100;
    largest["items"][1]["quantityOrdered"] = 100;
    largest["items"][1]["costPrice"] = 999'999'999'999'999;
    // The flag picks the branch of checks: equal shares for ordinary figures, widened amount
    // columns for the largest.
    const struct {
        const char* name;
        api::Json order;
        bool ordinary;
    } orders[] = {{"ordinary", ipoViewOrder("COMPLETE"), true},
                  {"in_transit", ipoViewOrder("IN_TRANSIT"), true},
                  {"largest", largest, false}};
    atEachLookAndWidth([&](const QString& suffix) {
        for (const auto& o : orders) {
            const QString name = QStringLiteral("internal_purchase_order_widths_%1").arg(o.name) + suffix;
            SCOPED_TRACE(name.toStdString());
            ASSERT_NO_FATAL_FAILURE(openDialog(o.order));
            // The warehouse column holds no amount, so its width serves as the measure the amount
            // columns are compared with. It has to be shown for the comparisons to mean anything.
            const int from = widthOf("internalPurchaseOrderItemSentFromWarehouse");
            const int cost = widthOf("internalPurchaseOrderItemCostPrice");
            ASSERT_GT(from, 0);
            if (o.ordinary) {
                // The 70 pixels are scaled and then cut to whole pixels: with a factor of 1,25
                // that is 87, from 87,5.
                EXPECT_EQ(widthOf("internalPurchaseOrderItemOrdered"), int(70 * AppSizesScaler::instance().factor()));
                EXPECT_EQ(widthOf("internalPurchaseOrderItemSent"), widthOf("internalPurchaseOrderItemOrdered"));
                // One pixel of difference is allowed because a width seldom divides evenly: 100
                // pixels over three columns give 34, 33 and 33.
                EXPECT_LE(std::abs(from - cost), 1) << "the warehouse, cost and total columns share alike";
                EXPECT_LE(std::abs(widthOf("internalPurchaseOrderItemTotal") - cost), 1);
            } else {
                EXPECT_GT(cost, from) << "the largest amounts widen their columns";
                expectDrawnWholeAtFullSize(&window, name,
                                           {QStringLiteral("9 999 999 999 999"), QStringLiteral("9 999 999 999 999,00"),
                                            largestAmountsShown().first()});
            }
            shoot(name);
            DialogHost::of(&window)->closeAll();
            pumpEvents(50);
        }
    });
}

// The order list's total at the bounds, of an order of one piece at the largest cost, is drawn whole
// at 1280 and 1600 wide in both themes (its 120 pixels cut it on both sides before).
TEST_F(InternalPurchaseOrderDialogView, TheListShowsTheLargestTotalWhole)
{
    TallyraUser kari;
    kari.tenantUid = QStringLiteral("tenant-1");
    kari.storeUid = QStringLiteral("store-bergen");
    // Set before the page is made, with the tenant used in the scripted addresses.
    device.user().setUser(kari);
    // This is the shop as the server sends it, and within this test it hides the fixture's Store
    // of the same name.
    api::Json oslo = loadWireFixture("tenant", "store.json");
    oslo["name"] = "Oslo";
    const api::Json shops = ipoViewPage(api::Json::array({oslo}));
    api::Json order = ipoViewOrder("NEW");
    // Keeps the second line alone. The array is built from a copy before it replaces the old one,
    // so from here on that line is at index 0.
    order["items"] = api::Json::array({order["items"][1]});
    order["items"][0]["quantityOrdered"] = 100;
    order["items"][0]["costPrice"] = 999'999'999'999'999;
    const QString list = QStringLiteral("/tenants/tenant-1/organizations/org-1/internal-purchase-orders");
    atEachLookAndWidth([&](const QString& suffix) {
        const QString name = QStringLiteral("internal_purchase_orders_largest_total") + suffix;
        SCOPED_TRACE(name.toStdString());
        // Queued anew in each run, because each run makes a page of its own that asks for the
        // shops and the orders again.
        client->script("GET", "/tenants/tenant-1/stores", 200, ipoViewBody(shops));
        client->script("GET", list, 200, ipoViewBody(ipoViewPage(api::Json::array({order}))));
        // A child added to a window that is already shown stays hidden until show() is called, and
        // no layout places it here, so the page gets the window's size by hand.
        auto* page = new InternalPurchaseOrdersPage({repositories(), StoreRepository(coreApiOver(client))}, &window);
        page->setGeometry(window.rect());
        page->show();
        ASSERT_TRUE(
            pumpUntil([&] { return page->findChildren<QWidget*>("internalPurchaseOrderRow").size() == 1; }, 10000));
        pumpEvents(100);
        // Measures the page itself, after its single row has arrived and had time to be laid out.
        expectDrawnWholeAtFullSize(page, name, {largestAmountsShown().first()});
        shoot(name);
        // Removed before the next run, so two pages never lie over each other in the window and
        // the next picture shows just the new one.
        delete page;
        pumpEvents(20);
    });
}

// Walks the search twice: once closing the variant dialog without a choice, to see that the row is
// untouched, and once choosing, to see that the variant and not the configurable product lands in
// the row.
TEST_F(InternalPurchaseOrderDialogView, AConfigurableProductIsAddedThroughTheVariantItsSearchChooses)
{
    TallyraUser kari;
    kari.tenantUid = QStringLiteral("tenant-1");
    kari.storeUid = QStringLiteral("store-bergen");
    device.user().setUser(kari);
    openDialog(ipoViewOrder("NEW"));
    const QString search = QStringLiteral("/tenants/tenant-1/stores/store-bergen/products/search");
    api::Json jacket = loadWireFixture("catalogue", "store_product.json");
    jacket["productUid"] = "p-jacket";
    jacket["name"] = "Rain jacket";
    jacket["sku"] = "JKT-RAIN";
    jacket["productType"] = "CONFIGURABLE";
    jacket["internalInfo"] = "";
    jacket["variantProductUids"] = api::Json::array({"p-jacket-s", "p-jacket-m"});
    // Copied from the jacket and turned into a plain stock product with no variants of its own.
    // The medium one is copied from this, so it takes over both settings.
    api::Json small = jacket;
    small["productUid"] = "p-jacket-s";
    small["name"] = "Rain jacket S";
    small["sku"] = "JKT-RAIN-S";
    small["productType"] = "STOCK";
    small["variantProductUids"] = api::Json::array();
    api::Json medium = small;
    medium["productUid"] = "p-jacket-m";
    medium["name"] = "Rain jacket M";
    medium["sku"] = "JKT-RAIN-M";
    auto* row = find<InternalPurchaseOrderOpenAddProductFormTableWidget>("internalPurchaseOrderAddProductRow");
    ASSERT_TRUE(row);
    // Typed in the product field, found by its code: the variants of the jacket are asked for.
    const auto searchJacket = [&] {
        // Two answers for the same address, used in turn: the search by code finds the jacket, and
        // the lookup of its variants finds small and medium.
        client->script("POST", search, 200, ipoViewBody(ipoViewPage(api::Json::array({jacket}))));
        client->script("POST", search, 200, ipoViewBody(ipoViewPage(api::Json::array({small, medium}))));
        // Cleared on each search, so the requests counted afterwards come from this search alone.
        client->sent.clear();
        auto* field = find("internalPurchaseOrderProductSearch");
        ASSERT_TRUE(field);
        // On focus by Tab a QLineEdit selects its text, so on the second search the typing
        // replaces anything left in the field.
        field->findChild<QLineEdit*>()->setFocus(Qt::TabFocusReason);
        typeText(QStringLiteral("JKT-RAIN"));
        tap(Qt::Key_Return);
        // List items are named after their product uid, so this one appears once the variants have
        // been answered and drawn.
        ASSERT_TRUE(pumpUntil([&] { return find<GlobalListItem>("p-jacket-m") != nullptr; }, 10000));
        pumpEvents(200);
    };
    ASSERT_NO_FATAL_FAILURE(searchJacket());
    // The title label is not looked up by name, so the labels of the topmost dialog are searched
    // for its text.
    bool titled = false;
    for (QLabel* label : DialogHost::of(&window)->top()->findChildren<QLabel*>())
        titled = titled || label->text() == u"Select variant";
    EXPECT_TRUE(titled);
    QStringList asked;
    for (const auto& sent : client->sent)
        if (sent.url.path() == search)
            asked << sent.bodyText().value_or(QString());
    // Gathered for the failure message, to show which requests went out when the count is wrong.
    QStringList paths;
    for (const auto& sent : client->sent)
        paths << sent.method + u' ' + sent.url.toString();
    ASSERT_EQ(asked.size(), 2) << asked.join(u'|').toStdString() << paths.join(u'\n').toStdString();
    // The second request has to name both variants; a search that repeated the code would also
    // make two requests but not pass this.
    EXPECT_TRUE(asked.last().contains(u"p-jacket-s") && asked.last().contains(u"p-jacket-m"))
        << asked.last().toStdString();
    shoot(QStringLiteral("internal_purchase_order_select_variant"));
    // Closed without a variant: the row is as it was.
    tap(Qt::Key_Escape);
    ASSERT_TRUE(pumpUntil([&] { return find<GlobalListItem>("p-jacket-m") == nullptr; }));
    pumpEvents(100);
    EXPECT_FALSE(row->cubit()->state().formData.storeProduct);
    // One is the quantity of an untouched row, so closing the dialog changed neither product nor
    // quantity, and with no product the add button stays disabled.
    EXPECT_EQ(row->cubit()->state().formData.quantity, 1);
    EXPECT_FALSE(row->addButton()->isEnabled());

    // Chosen: the row holds the variant and its quantity cell takes the focus.
    ASSERT_NO_FATAL_FAILURE(searchJacket());
    // The row's inner button takes the focus, not the list item around it, and Ctrl+Return then
    // confirms the choice.
    find<GlobalListItem>("p-jacket-m")->rowButton()->setFocus();
    tap(Qt::Key_Return, Qt::ControlModifier);
    ASSERT_TRUE(pumpUntil([&] { return row->cubit()->state().formData.storeProduct.has_value(); }));
    EXPECT_EQ(row->cubit()->state().formData.storeProduct->productUid, QStringLiteral("p-jacket-m"));
    // The focus may sit in an editor inside the cell, so the check asks whether the cell contains
    // the focused widget. The cell is looked up on each poll and may be null until it is built.
    ASSERT_TRUE(pumpUntil(
        [&] { return row->quantityCell() && row->quantityCell()->isAncestorOf(QApplication::focusWidget()); }));
    EXPECT_TRUE(row->addButton()->isEnabled());
    shoot(QStringLiteral("internal_purchase_order_variant_chosen"));
}

// A line whose answer was lost and that the order does not hold yet: adding the same product again
// asks first, with the cancel focused, and only a yes sends it.
TEST_F(InternalPurchaseOrderDialogView, AddingAProductWhoseLastAddMayStillLandAsksFirst)
{
    openDialog(ipoViewOrder("NEW"));
    const QString lines = kIpoViewOrder + QStringLiteral("/items");
    // A gateway timeout leaves open whether the server stored the line, which is the state this
    // test is about.
    client->script("POST", lines, 504, QByteArray());
    // Each of these orders lacks the lamp, so reading the order again does not settle the open
    // question while the test goes on.
    for (int i = 0; i < 30; ++i)
        client->script("GET", kIpoViewOrder, 200, ipoViewBody(ipoViewOrder("NEW")));
    auto* row = find<InternalPurchaseOrderOpenAddProductFormTableWidget>("internalPurchaseOrderAddProductRow");
    ASSERT_TRUE(row);
    StoreProduct lamp;
    lamp.productUid = QStringLiteral("p-lamp");
    lamp.name = QStringLiteral("Hjelmlykt USB");
    lamp.productType = ProductTypeENUM::stock;
    // Counts the adds by method and exact path, so the repeated reads of the order do not disturb
    // the number.
    auto posts = [&] {
        int n = 0;
        for (const auto& sent : client->sent)
            n += sent.method == u"POST" && sent.url.path() == lines;
        return n;
    };
    // Puts the lamp in the row as if the search had found it and clicks add once the button allows
    // it. Used three times: for the lost add, the refused one and the confirmed one.
    auto addLamp = [&] {
        row->onProductAdded(lamp);
        ASSERT_TRUE(pumpUntil([&] { return row->addButton() && row->addButton()->isEnabled(); }));
        pumpEvents(50);
        QTest::mouseClick(row->addButton(), Qt::LeftButton);
    };
    ASSERT_NO_FATAL_FAILURE(addLamp());
    // The cubit remembers the product of the unanswered add under this uid. The question below
    // depends on it, so the second add must not start earlier.
    ASSERT_TRUE(pumpUntil([&] { return cubit->state().addItemMayStillLandProductUid == u"p-lamp"; }, 10000));
    EXPECT_EQ(posts(), 1);

    // Cancel, which has the focus: nothing sent.
    ASSERT_NO_FATAL_FAILURE(addLamp());
    ASSERT_TRUE(pumpUntil([&] { return find("confirmDialogCancel") != nullptr; }));
    pumpEvents(100);
    auto* body = find<QLabel>("confirmDialogBody");
    ASSERT_TRUE(body);
    EXPECT_EQ(body->text(), AppLocalizations::current().internalPurchaseOrderLineAddAgainText(lamp.name));
    // With the focus on cancel, a Return pressed out of habit does not add the line twice. The
    // Return below relies on this too.
    EXPECT_TRUE(find("confirmDialogCancel")->hasFocus());
    shoot(QStringLiteral("internal_purchase_order_add_again_question"));
    tap(Qt::Key_Return);
    ASSERT_TRUE(pumpUntil([&] { return find("confirmDialogCancel") == nullptr; }));
    pumpEvents(100);
    EXPECT_EQ(posts(), 1) << "not sent again without a yes";

    // Yes: sent again.
    client->script("POST", lines, 200, ipoViewBody(ipoViewOrder("NEW")["items"][0]));
    ASSERT_NO_FATAL_FAILURE(addLamp());
    ASSERT_TRUE(pumpUntil([&] { return find("confirmDialogConfirm") != nullptr; }));
    pumpEvents(100);
    QTest::mouseClick(find<QWidget>("confirmDialogConfirm"), Qt::LeftButton);
    // Two adds in all: the one that timed out and the one confirmed here. The cancelled one left
    // no request.
    ASSERT_TRUE(pumpUntil([&] { return posts() == 2; }));
}

// After "Cancel" on the add-again question the row keeps the product and quantity typed; when the
// late line then lands and the order is shown again, the row still holds them.
TEST_F(InternalPurchaseOrderDialogView, TheTypedLineStaysInTheRowWhenTheLateLineLands)
{
    openDialog(ipoViewOrder("NEW"));
    const QString lines = kIpoViewOrder + QStringLiteral("/items");
    client->script("POST", lines, 504, QByteArray());
    client->script("GET", kIpoViewOrder, 200, ipoViewBody(ipoViewOrder("NEW")));
    // Looked up on each use and not kept, so that a row rebuilt when the order is shown again is
    // found and no pointer to an old one is followed.
    auto row = [&] {
        return find<InternalPurchaseOrderOpenAddProductFormTableWidget>("internalPurchaseOrderAddProductRow");
    };
    ASSERT_TRUE(row());
    StoreProduct lamp;
    lamp.productUid = QStringLiteral("p-lamp");
    lamp.name = QStringLiteral("Hjelmlykt USB");
    lamp.productType = ProductTypeENUM::stock;
    // Fills the row but does not click, so the test can set the quantity first. The quantity is
    // given after the product and once the row accepts it.
    auto typeLamp = [&](qint64 quantity) {
        row()->onProductAdded(lamp);
        ASSERT_TRUE(pumpUntil([&] { return row()->addButton() && row()->addButton()->isEnabled(); }));
        row()->cubit()->onQuantityChanged(quantity);
        pumpEvents(50);
    };
    ASSERT_NO_FATAL_FAILURE(typeLamp(2));
    QTest::mouseClick(row()->addButton(), Qt::LeftButton);
    ASSERT_TRUE(pumpUntil([&] { return cubit->state().addItemMayStillLandProductUid == u"p-lamp"; }, 10000));

    // The lamp again, 4 of them; "Cancel" on the question.
    ASSERT_NO_FATAL_FAILURE(typeLamp(4));
    // The same product as the add still in doubt, so this click raises the question instead of
    // sending.
    QTest::mouseClick(row()->addButton(), Qt::LeftButton);
    ASSERT_TRUE(pumpUntil([&] { return find("confirmDialogCancel") != nullptr; }));
    pumpEvents(100);
    tap(Qt::Key_Return);
    ASSERT_TRUE(pumpUntil([&] { return find("confirmDialogCancel") == nullptr; }));
    // Checked right after the cancel, so a loss at this point can be told from one caused by the
    // order being shown again later.
    ASSERT_TRUE(row()->cubit()->state().formData.storeProduct);

    // The first lamp lands, under the uid its add sent, and the order is shown with it.
    QString sentUid;
    // Takes the uid from the first add alone. The landed line has to carry it, because that is how
    // the late line is known to be the lost one and not another lamp.
    for (const auto& sent : client->sent)
        if (sent.method == u"POST" && sent.url.path() == lines && sentUid.isEmpty())
            sentUid = QString::fromStdString(
                api::Json::parse(sent.bodyText().value_or(QString()).toStdString(), nullptr, false)
                    .value("internalPurchaseOrderItemUid", std::string()));
    ASSERT_FALSE(sentUid.isEmpty()) << "the add carries a uid of its own";
    api::Json landed = ipoViewOrder("NEW");
    // A copy of an existing line, so it has all the fields of a real one; the uid and the product
    // are then replaced.
    api::Json line = landed["items"][0];
    line["internalPurchaseOrderItemUid"] = sentUid.toStdString();
    line["product"]["productUid"] = "p-lamp";
    line["product"]["productName"] = "Hjelmlykt USB";
    landed["items"].push_back(line);
    for (int i = 0; i < 30; ++i)
        client->script("GET", kIpoViewOrder, 200, ipoViewBody(landed));
    // Nothing is clicked in between: the cubit reads the order again by itself, finds the line and
    // drops the mark. The long limit leaves room for the wait between its reads.
    ASSERT_TRUE(pumpUntil([&] { return cubit->state().addItemMayStillLandProductUid.isEmpty(); }, 15000));
    // The mark can clear before the order on show is the new one, so the landed line is waited for
    // separately. The order may have no data while it is loading.
    ASSERT_TRUE(pumpUntil([&] {
        const auto& o = cubit->state().order.data;
        return o && std::any_of(o->items.begin(), o->items.end(), [&](const auto& l) {
                   return l.internalPurchaseOrderItemUid == sentUid;
               });
    }));
    pumpEvents(100);
    ASSERT_TRUE(row());
    const auto& form = row()->cubit()->state().formData;
    ASSERT_TRUE(form.storeProduct) << "the typed line is kept";
    EXPECT_EQ(form.storeProduct->productUid, QStringLiteral("p-lamp"));
    // The first add was for 2 and the second typing for 4, so this shows that the row kept the
    // later, unsent line.
    EXPECT_EQ(form.quantity, 4);
    EXPECT_TRUE(row()->addButton()->isEnabled());
}

// Presses the same key on the same row in two statuses: in NEW it has to send a DELETE, in
// IN_TRANSIT it has to send none.
TEST_F(InternalPurchaseOrderDialogView, CtrlXRemovesALineOnlyWhileNew)
{
    openDialog(ipoViewOrder("NEW"));
    // The first row is line-3, since the table shows the newest line on top. The order is scripted
    // again for the reload after the removal.
    client->script("DELETE", kIpoViewOrder + QStringLiteral("/items/line-3"), 204, "");
    client->script("GET", kIpoViewOrder, 200, ipoViewBody(ipoViewOrder("NEW")));
    rows().first()->firstFocusable()->setFocus();
    pumpEvents(50);
    // The hint counts as present even when it is hidden at this moment, which is why a plain
    // lookup stands beside the one for visible widgets.
    EXPECT_TRUE(find("internalPurchaseOrderRemoveHint") != nullptr
                || window.findChild<QWidget*>("internalPurchaseOrderRemoveHint"));
    tap(Qt::Key_X, Qt::ControlModifier);
    // The record was cleared when the dialog opened, so the removal has to be the very first
    // request after it.
    ASSERT_TRUE(pumpUntil([&] { return !client->sent.isEmpty() && client->sent.first().method == u"DELETE"; }));
    EXPECT_TRUE(client->sent.first().url.path().endsWith("/items/line-3"));
    DialogHost::of(&window)->closeAll();
    pumpEvents(50);

    openDialog(ipoViewOrder("IN_TRANSIT"));
    rows().first()->firstFocusable()->setFocus();
    tap(Qt::Key_X, Qt::ControlModifier);
    // Gives a wrongly sent request time to show up in the record; checking at once could pass
    // before it was made.
    pumpEvents(100);
    for (const auto& s : client->sent)
        EXPECT_NE(s.method, QStringLiteral("DELETE"));
}

// The search is reached from both ends of the table: Up from the first line and Down from the
// last.
TEST_F(InternalPurchaseOrderDialogView, ArrowsFromTheLinesLeadToTheProductSearch)
{
    openDialog(ipoViewOrder("NEW"));
    rows().first()->firstFocusable()->setFocus();
    tap(Qt::Key_Up);
    ASSERT_TRUE(pumpUntil([&] {
        return cubit && find("internalPurchaseOrderProductSearch")->isAncestorOf(QApplication::focusWidget());
    }));
    // The focus is moved back to a line first, so the second wait cannot be met by the focus left
    // over from the first.
    rows().last()->firstFocusable()->setFocus();
    tap(Qt::Key_Down);
    ASSERT_TRUE(pumpUntil(
        [&] { return find("internalPurchaseOrderProductSearch")->isAncestorOf(QApplication::focusWidget()); }));
}

// Checks the rule on its own first and then in the cell, where the limit comes from the
// warehouse's stock.
TEST_F(InternalPurchaseOrderDialogView, TheSendQuantityStaysWithinStockAndWholePieces)
{
    // With a limit of 5, "6" is too many and "1,5" is no whole number. The flag says whether zero
    // is allowed: with it "0" gives no error, without it "Cannot be 0".
    EXPECT_EQ(internalPurchaseOrderQuantityError(QStringLiteral("6"), true, 5),
              QStringLiteral("Quantity can be max 5"));
    EXPECT_EQ(internalPurchaseOrderQuantityError(QStringLiteral("1,5"), true, 5), QStringLiteral("Invalid number."));
    EXPECT_EQ(internalPurchaseOrderQuantityError(QStringLiteral("0"), true, 5), std::nullopt);
    EXPECT_EQ(internalPurchaseOrderQuantityError(QStringLiteral("0"), false), QStringLiteral("Cannot be 0"));
    openDialog(ipoViewOrder("PREPARING_FOR_SHIPMENT"));
    // The helmet line (the oldest, shown last) ships from Oslo Lager with 5,5 in stock: the
    // warehouse shows what it holds, the quantity to send stays at whole pieces.
    QStringList held;
    for (QLabel* stock : rows().last()->findChildren<QLabel*>("internalPurchaseOrderWarehouseStock"))
        held << stock->text();
    EXPECT_EQ(held, QStringList{QStringLiteral("5,5 in stock")});
    QWidget* cell = rows().last()->sendQuantityCell();
    ASSERT_TRUE(cell);
    // The first Return opens the cell for typing and the second hands in the value, here 6 against
    // the 5 whole pieces that 5,5 in stock allow.
    cell->setFocus();
    tap(Qt::Key_Return);
    typeText(QStringLiteral("6"));
    tap(Qt::Key_Return);
    pumpEvents(100);
    auto* editable =
        window.findChildren<GlobalEditableTableCellWidget*>("internalPurchaseOrderItemSendQuantity").last();
    EXPECT_EQ(editable->currentError(), QStringLiteral("Quantity can be max 5"));
    shoot(QStringLiteral("internal_purchase_order_dialog_max"));
    // The refused quantity must not reach the server, so no PUT may have gone out since the dialog
    // was opened.
    for (const auto& s : client->sent)
        EXPECT_NE(s.method, QStringLiteral("PUT"));
}

TEST_F(InternalPurchaseOrderDialogView, TheSetInTransitDialogShowsWholePiecesAndAnEmptyTrackingNumber)
{
    // 250 is 2,5 pieces sent, a fraction the total must not show.
    api::Json order = ipoViewOrder("PREPARING_FOR_SHIPMENT");
    order["items"][0]["quantitySent"] = 250;
    // The dialog takes the model and not the wire form, so the order goes through the same two
    // conversions as an answer from the server.
    const InternalPurchaseOrder o =
        InternalPurchaseOrder::fromTallyraCore(api::InternalPurchaseOrderResponseSchema::fromJson(order));
    Warehouse lager;
    lager.warehouseUid = QStringLiteral("wh-oslo-1");
    lager.name = QStringLiteral("Oslo Lager");
    // The outer optional stays empty until the dialog returns, the inner one is the dialog's own
    // answer. That keeps "still open" apart from "closed without confirming". It is shared because
    // the coroutine writes it after this statement has ended.
    auto result =
        std::make_shared<std::optional<std::optional<InternalPurchaseOrderConfirmSetInTransitDialogResult>>>();
    spawn([](QWidget* at, QList<std::pair<InternalPurchaseOrderItem, Warehouse>> lines,
             decltype(result) out) -> QCoro::Task<void> {
        auto asking = InternalPurchaseOrderConfirmSetInTransitDialog::open(at, lines);
        *out = co_await std::move(asking);
    }(&window, {{o.items.at(0), lager}, {o.items.at(1), lager}}, result));
    ASSERT_TRUE(pumpUntil([&] { return find("internalPurchaseOrderSetInTransitTotal") != nullptr; }));
    QStringList texts;
    for (GlobalCellTextWidget* text :
         find("internalPurchaseOrderSetInTransitTotal")->findChildren<GlobalCellTextWidget*>())
        texts << text->text();
    // 2 (of 2,5) and 3.
    EXPECT_TRUE(texts.contains(QStringLiteral("5"))) << texts.join(u'|').toStdString();
    shoot(QStringLiteral("internal_purchase_order_set_in_transit_dialog"));
    tap(Qt::Key_Return, Qt::ControlModifier);
    ASSERT_TRUE(pumpUntil([&] { return result->has_value(); }));
    ASSERT_TRUE(result->value().has_value());
    EXPECT_EQ(result->value()->trackingNumber, QString());
}

// Follows the confirm button through one edit: "Fragile" as stored, "Fragile!" changed, "Fragile"
// again, and last "Fragile glass", which is saved.
TEST_F(InternalPurchaseOrderDialogView, TheNoteSavesOnlyAChangedText)
{
    auto result = std::make_shared<std::optional<std::optional<QString>>>();
    spawn([](QWidget* at, decltype(result) out) -> QCoro::Task<void> {
        auto asking = InternalPurchaseOrderOpenNoteDialog::open(at, QStringLiteral("Fragile"));
        *out = co_await std::move(asking);
    }(&window, result));
    ASSERT_TRUE(pumpUntil([&] { return find("internalPurchaseOrderNoteField") != nullptr; }));
    auto* save = find<GlobalButton>("internalPurchaseOrderDialogConfirm");
    ASSERT_TRUE(save);
    // Disabled while the note is as stored, also after typing and deleting back to it.
    EXPECT_FALSE(save->isEnabled());
    // Puts the cursor at the end, so the typed characters are added to the stored text and
    // Backspace takes away just the one typed.
    tap(Qt::Key_End);
    typeText(QStringLiteral("!"));
    pumpEvents(50);
    EXPECT_TRUE(save->isEnabled());
    tap(Qt::Key_Backspace);
    pumpEvents(50);
    EXPECT_FALSE(save->isEnabled());
    typeText(QStringLiteral(" glass"));
    pumpEvents(50);
    shoot(QStringLiteral("internal_purchase_order_note_dialog"));
    QTest::mouseClick(save, Qt::LeftButton);
    ASSERT_TRUE(pumpUntil([&] { return result->has_value(); }));
    EXPECT_EQ(result->value(), QStringLiteral("Fragile glass"));
}

// Works on the list's cubit alone, without a page, and reads its filter from the query it sends.
TEST_F(InternalPurchaseOrderDialogView, TheListAsksForTheOpenStatusesAndItsResetRestoresThem)
{
    auto api = coreApiOver(client);
    // Hides the fixture's cubit of the same name, which belongs to the dialog and is not used
    // here.
    auto cubit = std::make_shared<InternalPurchaseOrdersCubit>(InternalPurchaseRepository(api));
    client->script("GET", "/tenants/tenant-1/organizations/org-1/internal-purchase-orders", 200,
                   R"({"items": [], "paging": {"pageNumber": 1, "pageSize": 30, "totalCount": 0}})");
    runTask(cubit->onFetchFirstPage());
    ASSERT_EQ(client->sent.size(), 1);
    const QUrlQuery query(client->sent.first().url);
    // Decoded fully, so the comparison holds whether or not the commas are escaped in the address.
    // COMPLETE is not among the statuses asked for by default.
    EXPECT_EQ(query.queryItemValue("internalPurchasingOrderStatuses", QUrl::FullyDecoded),
              QStringLiteral("NEW,READY_FOR_CONFIRMATION,PREPARING_FOR_SHIPMENT,IN_TRANSIT,ARRIVED"));
    EXPECT_EQ(query.queryItemValue("pageSize"), QStringLiteral("30"));
    EXPECT_EQ(query.queryItemValue("sortDirection"), QStringLiteral("DESC"));
    // A filter that is not set is left out of the query altogether, not sent with an empty value.
    EXPECT_FALSE(query.hasQueryItem("internalPurchasingOrderFromDate"));
    EXPECT_FALSE(query.hasQueryItem("receivingStoreUid"));
    // Off and on again: at the end of the list.
    cubit->onStatusFilterToggled(InternalPurchaseOrderStatusENUM::new_);
    // The first toggle removed NEW and this one appends it, so it moves from the first place to
    // the last.
    cubit->onStatusFilterToggled(InternalPurchaseOrderStatusENUM::new_);
    EXPECT_EQ(cubit->state().filter.statusFilter.value.last(), InternalPurchaseOrderStatusENUM::new_);
    // Changes a second part of the filter, so the reset is shown to restore more than the
    // statuses.
    cubit->onSendingStoreChanged(QStringLiteral("store-oslo"));
    cubit->onFilterReset();
    EXPECT_TRUE(cubit->state().filter == InternalPurchaseOrderFilter{});
    cubit->close();
}

// Goes from a tick in the filter sheet to the request and on to the rows: the page starts with one
// order and has to show two once COMPLETE is ticked.
TEST_F(InternalPurchaseOrderDialogView, TheListWithAStatusTickedInItsFilterAsksForIt)
{
    TallyraUser kari;
    kari.tenantUid = QStringLiteral("tenant-1");
    kari.storeUid = QStringLiteral("store-bergen");
    device.user().setUser(kari);
    api::Json osloShop = loadWireFixture("tenant", "store.json");
    osloShop["name"] = "Oslo";
    api::Json bergenShop = osloShop;
    bergenShop["storeUid"] = "store-bergen";
    bergenShop["name"] = "Bergen";
    client->script("GET", "/tenants/tenant-1/stores", 200,
                   ipoViewBody(ipoViewPage(api::Json::array({osloShop, bergenShop}))));
    const QString list = QStringLiteral("/tenants/tenant-1/organizations/org-1/internal-purchase-orders");
    api::Json open = ipoViewOrder("PREPARING_FOR_SHIPMENT");
    api::Json done = ipoViewOrder("COMPLETE");
    // A uid and number of its own make this a second order, not the first one listed twice.
    done["internalPurchaseOrderUid"] = "ipo-2";
    done["internalPurchaseOrderNumber"] = "1043";
    // Used in turn: the first list answers the page's opening, the second the request that the
    // tick sets off.
    client->script("GET", list, 200, ipoViewBody(ipoViewPage(api::Json::array({open}))));
    client->script("GET", list, 200, ipoViewBody(ipoViewPage(api::Json::array({done, open}))));
    auto api = coreApiOver(client);
    auto* page = new InternalPurchaseOrdersPage({repositories(), StoreRepository(api)}, &window);
    page->setGeometry(window.rect());
    page->show();
    // The cubit may not be there yet on the first polls, so it is checked before its state is
    // read.
    ASSERT_TRUE(pumpUntil([&] { return page->cubit() && page->cubit()->state().result.allItems.size() == 1; }, 10000));
    pumpEvents(200);
    auto* filterButton = page->findChild<QWidget*>("filterButton");
    ASSERT_TRUE(filterButton);
    QTest::mouseClick(filterButton, Qt::LeftButton, {}, filterButton->rect().center());
    // Filled in by the wait below, which repeats the lookup until the sheet has built its tiles.
    GlobalCheckboxListTileWidget* complete = nullptr;
    ASSERT_TRUE(pumpUntil([&] {
        return (complete = find<GlobalCheckboxListTileWidget>("internalPurchaseOrdersFilterStatus-complete"))
            != nullptr;
    }));
    pumpEvents(200);
    // The sheet takes the focus from the page's first row as it opens.
    ASSERT_TRUE(pumpUntil(
        [&] {
            // The topmost dialog may be null while the sheet is opening. The keyboard walk starts
            // from the focused widget, so it must not begin with the focus still on the page.
            return DialogHost::of(&window)->top()
                && DialogHost::of(&window)->top()->isAncestorOf(QApplication::focusWidget());
        },
        5000));
    // Tab and Shift+Tab from there reach every store, date, status and button of the sheet.
    {
        // Walked before anything is ticked, in both directions, since a control can be reachable
        // one way and skipped the other. The failure message lists what was reached.
        DialogLayer* layer = DialogHost::of(&window)->top();
        const TabWalks walks = walkTabBothWays(layer);
        EXPECT_EQ(controlsOutOfTabsReach(layer, walks.forward), QStringList{})
            << "Tab reaches: " << tabChainNames(walks.forward).join(QStringLiteral(", ")).toStdString();
        EXPECT_EQ(controlsOutOfTabsReach(layer, walks.backward), QStringList{})
            << "Shift+Tab reaches: " << tabChainNames(walks.backward).join(QStringLiteral(", ")).toStdString();
    }
    // The sheet scrolls: the row is brought into sight and clicked.
    for (QWidget* w = complete->parentWidget(); w; w = w->parentWidget())
        if (auto* scroll = qobject_cast<QScrollArea*>(w)) {
            // Only the nearest scroll area around the tile is scrolled; the loop then stops, and
            // the events pumped let the new position take effect before the click.
            scroll->ensureWidgetVisible(complete->row());
            pumpEvents(20);
            break;
        }
    QTest::mouseClick(complete->row(), Qt::LeftButton);
    // The tick alone reloads the list; no further button is pressed in the sheet.
    ASSERT_TRUE(pumpUntil([&] { return page->cubit()->state().result.allItems.size() == 2; }, 10000));
    // The newest request is the one made after the tick. The ticked status is appended to the
    // default ones, so COMPLETE comes last.
    const QUrlQuery query(client->sent.last().url);
    EXPECT_EQ(query.queryItemValue("internalPurchasingOrderStatuses", QUrl::FullyDecoded),
              QStringLiteral("NEW,READY_FOR_CONFIRMATION,PREPARING_FOR_SHIPMENT,IN_TRANSIT,ARRIVED,COMPLETE"));
    shoot(QStringLiteral("internal_purchase_orders_filter_sheet"));
    tap(Qt::Key_Escape);
    ASSERT_TRUE(pumpUntil([&] { return find("internalPurchaseOrdersFilterStatus-complete") == nullptr; }));
    // Both orders listed, each with its status chip.
    ASSERT_TRUE(pumpUntil([&] { return page->findChildren<QWidget*>("internalPurchaseOrderRow").size() == 2; }));
    shoot(QStringLiteral("internal_purchase_orders_list_filtered"));
    // Deleted here, while the client and the window are still whole, before the teardown closes
    // what is left.
    delete page;
}

} // namespace
