/*
 * Drives the serial history and warehouse history reports as a user would, with keys and clicks,
 * against fake reads, and checks texts, focus, routes and recorded calls. The base fixture shows
 * one window, sets the device's store and registers the openers; a derived fixture adds the
 * warehouse reads and a recording HTTP client. The usual path is to queue an answer, trigger the
 * read, pump the event loop until the view has caught up, and then assert. An answer must be in
 * its queue before the events that consume it are pumped. The dialogs run as spawned coroutines,
 * so tests observe them through the widget tree and through values their handlers record.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include <QApplication>
#include <QFontMetrics>
#include <QLabel>
#include <QTest>

#include "backoffice/report/history_report_openers.h"
#include "backoffice/report/serial_history/serial_history_dialog.h"
#include "backoffice/report/warehouse_history/warehouse_history_dialog.h"
#include "backoffice/report/widgets/report_filters.h"
#include "core/keyboard/key_router.h"
#include "core/state/spawn.h"
#include "core/theme/symbol_icon.h"
#include "core/time/date_utils.h"
#include "core/ui/focus_node.h"
#include "data/models/device_info.h"
#include "features/list_search_page/list_search_page_layout.h"
#include "features/openers/feature_dialog_openers.h"
#include "history_report_fakes.h"
#include "l10n/app_localizations.h"
#include "support/device_context_fixture.h"
#include "support/keys.h"
#include "support/pump.h"
#include "support/qstring_printer.h"
#include "support/recording_client.h"
#include "support/run_task.h"
#include "support/scoped_process_time_zone.h"
#include "support/scoped_theme.h"
#include "support/screenshot.h"
#include "support/shown_amount.h"
#include "support/tab_chain.h"
#include "support/whole_amounts.h"
#include "tallyra_api/core_api.h"
#include "widgets/banner.h"
#include "widgets/date_field.h"
#include "widgets/dialog_host.h"
#include "widgets/dropdown_button.h"
#include "widgets/list_tiles.h"
#include "widgets/loading_overlay.h"
#include "widgets/symbol_icon_view.h"
#include "widgets/table/table.h"
#include "widgets/text_field.h"
#include "widgets/transitions.h"

using namespace tallyra;

namespace {

// True when the focus is on w itself or on a widget below it, since many controls here are
// composites whose inner part holds the focus. A null w gives false, so a lookup that found
// nothing fails the expectation instead of crashing.
bool historyFocusInside(const QWidget* w)
{
    // Null when no widget of the application has the focus, which is the case while its window is
    // inactive. isAncestorOf does not count a widget as its own ancestor, hence the separate
    // comparison with w.
    const QWidget* f = QApplication::focusWidget();
    return w && f && (f == w || w->isAncestorOf(f));
}

// Collects whole label texts, so a later contains() is an exact match on one label and not a
// substring search. A label passed as the root is not included itself, because findChildren
// returns descendants. The root must not be null.
QStringList historyLabelTexts(QWidget* in)
{
    // isVisibleTo asks whether a label would show if the root were shown, so labels hidden inside
    // the root are left out while the root's own visibility does not matter.
    QStringList out;
    for (QLabel* l : in->findChildren<QLabel*>())
        if (l->isVisibleTo(in) && !l->text().isEmpty())
            out << l->text();
    return out;
}

// Shared ground for both reports: a shown window, a device with a tenant and a store, and openers
// a test can fill with its own handlers. The openers are members that AppRoot is given by address,
// so they must be unregistered before the fixture is destroyed.
class HistoryReportViews : public ::testing::Test {
protected:
    void SetUp() override
    {
        DeviceInfo info;
        info.tenantInfo.tenantUid = "tenant-h";
        info.storeInfo.storeUid = "store-a";
        info.storeInfo.name = "Storgata";
        info.storeInfo.organizationUid = "org-1";
        // Setting the device info is a coroutine; runTask finishes it here so that the views built
        // later find the tenant and the store. The tenant and store ids return in the request path
        // that the breadcrumb test scripts.
        test::runTask(context.device().setDeviceInfo(info));
        KeyRouter::instance().install();
        window.resize(1280, 720);
        // The window has to be active, not just visible, or QApplication::focusWidget() would stay
        // null and the focus checks would fail.
        test::showActive(&window);
        GlobalBanner::init(&window);
        AppRoot::self().replace<FeatureDialogOpeners>(&openers);
        AppRoot::self().replace<HistoryReportOpeners>(&historyOpeners);
    }
    void TearDown() override
    {
        // Close dialogs first and give their coroutines time to finish while the fakes, the
        // openers and dialogResult still exist. Reversing this would let a resumed dialog touch
        // members that are gone or find its openers unregistered.
        DialogHost::of(&window)->closeAll();
        test::pumpEvents(20);
        AppRoot::self().replace<FeatureDialogOpeners>(nullptr);
        AppRoot::self().replace<HistoryReportOpeners>(nullptr);
        GlobalBanner::reset();
    }

    // Opens the dialog without waiting for its result, because that result arrives when the dialog
    // closes. Returns null if no view appeared within the pumping time, so callers assert on the
    // pointer first.
    SerialHistoryView* openSerial(std::optional<SerialTimelineProduct> product, QString serial)
    {
        spawn(runSerial(std::move(product), std::move(serial)), "test");
        test::pumpEvents(50);
        return window.findChild<SerialHistoryView*>();
    }

    // Lives as long as the dialog is open and writes its answer into a member, so this fixture
    // must outlive it. An empty dialogResult therefore also means that the dialog has not finished
    // yet.
    QCoro::Task<void> runSerial(std::optional<SerialTimelineProduct> product, QString serial)
    {
        auto open =
            SerialHistoryDialog::open(&window, SerialHistoryDialogContext{serialReads.backend(), test::historyUser()},
                                      std::move(product), std::move(serial));
        dialogResult = co_await std::move(open);
    }

    // Members are destroyed in reverse order, so the device context outlives the window and the
    // widgets parented to it.
    test::TestDeviceContext context;
    QWidget window;
    FeatureDialogOpeners openers;
    HistoryReportOpeners historyOpeners;
    test::FakeSerialHistoryReads serialReads;
    std::optional<bool> dialogResult;
};

// A sale of the bike at 12:07 UTC on 24 May 2026, with order number 100001. Its product has the
// uid p-bike and a full name, which the test of a product known by its uid relies on.
SerialTimelineEntry soldEntry(const QString& title)
{
    SerialTimelineEntry e = test::timelineEntry(title);
    e.kind = SerialTimelineEntryKindENUM::sold;
    e.occurredAt = api::DateTime::fromQDateTime(QDateTime(QDate(2026, 5, 24), QTime(12, 7), QTimeZone::utc()));
    e.product = SerialTimelineProduct{"p-bike", "Trek Marlin 5", "TM5"};
    e.salesOrder = SerialTimelineSalesOrder{"order-1", "100001"};
    return e;
}

// Walks from the prompt to a loaded page with the keyboard alone: type a serial, move along the
// search row, search, then move between the rows and the field.
TEST_F(HistoryReportViews, ThePromptThenAHistoryPageWithTheSearchRowsArrows)
{
    SerialHistoryView* view = openSerial(std::nullopt, QString());
    ASSERT_TRUE(view);
    ASSERT_TRUE(view->prompt());
    EXPECT_TRUE(historyFocusInside(view->serialField())) << "the serial field has the focus";
    // The prompt's QR-code scanner is a glyph the symbols font has (else it draws a box).
    const QList<SymbolIconView*> icons = view->prompt()->findChildren<SymbolIconView*>();
    // The fatal size check comes before front(), which must not be called on an empty list.
    ASSERT_EQ(icons.size(), 1);
    EXPECT_EQ(icons.front()->codePoint(), char32_t(0xF206));
    const std::optional<QFont> symbols = symbolIconFont(24);
    ASSERT_TRUE(symbols);
    EXPECT_TRUE(QFontMetrics(*symbols).inFontUcs4(icons.front()->codePoint()));
    test::screenshot(window.findChild<GlobalDialog*>("serialHistoryDialog"), "serial_history_prompt");

    // Arrows along the search row.
    test::typeText("SN-77");
    // Typing leaves the caret at the end of the serial, so Right has no character to pass and
    // moves on to the next control. The walk goes serial, product, search button and back again,
    // ending in the field where Return starts the search.
    test::tap(Qt::Key_Right);
    EXPECT_TRUE(historyFocusInside(view->productPicker()));
    test::tap(Qt::Key_Right);
    EXPECT_TRUE(historyFocusInside(view->searchButton()));
    test::tap(Qt::Key_Left);
    EXPECT_TRUE(historyFocusInside(view->productPicker()));
    test::tap(Qt::Key_Left);
    EXPECT_TRUE(historyFocusInside(view->serialField()));

    SerialTimelineEntry received = test::timelineEntry("Received into stock");
    received.kind = SerialTimelineEntryKindENUM::stockReceived;
    received.receivement = SerialTimelineReceivement{"rc-1", "PL-1"};
    // Queued before Return, since that key starts the read which takes this page.
    serialReads.timelines.append({test::timelinePage({soldEntry("Sold"), received}, 1, 10, 2)});
    test::tap(Qt::Key_Return);
    // The table may not exist until the search has begun, so the condition tests it before asking
    // for rows.
    ASSERT_TRUE(test::pumpUntil([&] { return view->table() && !view->table()->rows().isEmpty(); }));
    EXPECT_EQ(serialReads.timelineCalls.last().serial, "SN-77");
    test::pumpEvents(50);
    // Each kind of event shows its own reference: 100001 comes from the sale's order and PL-1 from
    // the receivement.
    const QStringList texts = historyLabelTexts(view->table());
    EXPECT_TRUE(texts.contains("100001")) << texts.join('|').toStdString();
    EXPECT_TRUE(texts.contains("PL-1"));
    // Names the focused widget and its parents, innermost first. Google Test evaluates streamed
    // messages when an assertion fails, so the path describes the focus at the moment of failure
    // and costs nothing otherwise.
    auto focusPath = [] {
        QStringList names;
        for (QWidget* w = QApplication::focusWidget(); w; w = w->parentWidget())
            names << QString::fromLatin1(w->metaObject()->className()) + u':' + w->objectName();
        return names.join(" < ").toStdString();
    };
    // The rows take the focus once the page is there; up from the first goes back to the serial.
    ASSERT_TRUE(test::pumpUntil([&] { return historyFocusInside(view->table()->rows().first()); })) << focusPath();
    test::tap(Qt::Key_Up);
    test::pumpEvents(20);
    EXPECT_TRUE(historyFocusInside(view->serialField())) << focusPath();
    test::tap(Qt::Key_Down);
    test::pumpEvents(20);
    EXPECT_TRUE(historyFocusInside(view->table()->rows().first())) << focusPath();
    test::screenshot(window.findChild<GlobalDialog*>("serialHistoryDialog"), "serial_history_page");
}

// Opening with a serial already given searches at once, which is why the page is queued before the
// dialog opens. With no rows to take the focus, it must return to the field so that another serial
// can be typed.
TEST_F(HistoryReportViews, AnEmptyResultNamesTheSerialAndPutsTheFocusBackInTheField)
{
    serialReads.timelines.append({test::timelinePage({}, 1, 10, 0)});
    SerialHistoryView* view = openSerial(std::nullopt, QStringLiteral("NOPE-1"));
    ASSERT_TRUE(view);
    ASSERT_TRUE(test::pumpUntil([&] { return view->table() && view->table()->emptyView(); }));
    test::pumpEvents(60);
    EXPECT_TRUE(historyLabelTexts(view->table()).contains("Nothing is recorded for NOPE-1."));
    EXPECT_TRUE(historyFocusInside(view->serialField()));
}

TEST_F(HistoryReportViews, AProductKnownByItsUidAloneShowsADashUntilTheEventsNameIt)
{
    Completer<bool> gate;
    // The gate holds this answer back, which leaves time to see the picker before any event has
    // supplied a name. Without it the dash could be replaced before the check.
    serialReads.timelines.append({test::timelinePage({soldEntry("Sold")}, 1, 10, 1), std::nullopt, gate});
    SerialHistoryView* view = openSerial(SerialTimelineProduct{"p-bike", "", ""}, QStringLiteral("TM5-5501"));
    ASSERT_TRUE(view);
    EXPECT_TRUE(historyLabelTexts(view->productPicker()).contains("—"));
    gate.complete(true);
    // The event's product has the same uid as the picked one, p-bike, and its name Trek Marlin 5
    // replaces the empty name.
    ASSERT_TRUE(test::pumpUntil([&] { return view->pickedProduct() && !view->pickedProduct()->name.isEmpty(); }));
    EXPECT_EQ(view->pickedProduct()->name, "Trek Marlin 5");
    // The uid alone is enough to filter by, so the first request already carries it although the
    // name was unknown.
    EXPECT_EQ(serialReads.timelineCalls.first().productUid, "p-bike");
}

// Covers two rules of opening a row: a second Enter during the opening is ignored, and a details
// dialog that reports a change makes the list read its page again.
TEST_F(HistoryReportViews, EnterTwiceOnASaleOpensTheOrderOnceAndAChangeRereadsTheRowThatLeftThePage)
{
    int opened = 0;
    Completer<bool> detailsClosed;
    OrderDetailsDialogOptions seenOptions;
    // The captures belong to the closure and not to the coroutine's frame, so this handler must
    // stay assigned while detailsClosed is awaited. The options are taken by value and live in the
    // frame. Returning true reports that the order was changed.
    openers.onOpenOrderDetailsDialog = [&](QWidget*, Order,
                                           OrderDetailsDialogOptions options) -> QCoro::Task<std::optional<bool>> {
        ++opened;
        seenOptions = options;
        co_await detailsClosed;
        co_return true;
    };
    SerialTimelineEntry other = soldEntry("Sold again");
    other.salesOrder = SerialTimelineSalesOrder{"order-2", "100002"};
    serialReads.timelines.append({test::timelinePage({soldEntry("Sold"), other}, 1, 10, 2)});
    SerialHistoryView* view = openSerial(std::nullopt, QStringLiteral("TM5-5501"));
    ASSERT_TRUE(view);
    ASSERT_TRUE(test::pumpUntil([&] { return view->table() && view->table()->rows().size() == 2; }));
    // The last row is chosen on purpose: it is the one missing from the page read afterwards, so
    // the focus cannot simply return to the same position.
    view->table()->rows().last()->setFocus();
    Order order;
    order.orderUid = "order-2";
    serialReads.orders.append({order});
    test::tap(Qt::Key_Return);
    // Sent with no explicit pumping between the two, to catch a guard that is set too late.
    test::tap(Qt::Key_Return);
    ASSERT_TRUE(test::pumpUntil([&] { return opened > 0; }));
    // A second opening would need some more turns of the event loop to show up, so wait a little
    // before counting.
    test::pumpEvents(30);
    EXPECT_EQ(opened, 1);
    // Timeline reads are not part of calls, so this one entry proves that the order was fetched
    // once and with the id of the focused row.
    EXPECT_EQ(serialReads.calls, QStringList{"order order-2"});
    EXPECT_TRUE(seenOptions.viewMode);
    EXPECT_TRUE(seenOptions.hideActions);

    // The details changed something; the re-read page holds one row now.
    serialReads.timelines.append({test::timelinePage({soldEntry("Sold")}, 1, 10, 1)});
    // Lets the details dialog return true. The table goes from two rows to one, and the focus that
    // stood on the second row must land on the row that is left.
    detailsClosed.complete(true);
    ASSERT_TRUE(test::pumpUntil([&] { return view->table()->rows().size() == 1; }));
    ASSERT_TRUE(test::pumpUntil([&] { return historyFocusInside(view->table()->rows().last()); }));
    EXPECT_TRUE(view->changed());
    test::tap(Qt::Key_Escape);
    // Escape ends the dialog, and its result passes on the change made in the details, so whoever
    // opened the report can tell that something was altered.
    ASSERT_TRUE(test::pumpUntil([&] { return dialogResult.has_value(); }));
    EXPECT_EQ(dialogResult, std::optional<bool>(true));
}

// ---- Warehouse history

class WarehouseHistoryViews : public HistoryReportViews {
protected:
    // Opens the whole report with its store and warehouse repositories on the recording client,
    // while stock movements come from warehouseReads. The dialog's result is not kept, so tests
    // judge closing by the widget tree or the dialog layers.
    WarehouseHistoryView* openWarehouse()
    {
        // Empty store and warehouse lists: the pages are walked by hand.
        client->answer = test::RecordingClient::respond(
            200, R"({"items":[],"paging":{"pageNumber":1,"pageSize":10,"totalCount":0}})");
        // One API object serves both repositories, so their requests all end up in the same client
        // and can be answered or inspected there.
        auto api = std::make_shared<api::CoreApi>(api::ApiConfig(std::make_shared<test::FixedRegistration>()), client);
        WarehouseHistoryDialogContext dialog{warehouseReads.backend(), StoreRepository(api), WarehouseRepository(api),
                                             test::historyUser()};
        spawn(WarehouseHistoryDialog::open(&window, std::move(dialog)), "test");
        test::pumpEvents(50);
        return window.findChild<WarehouseHistoryView*>();
    }
    std::shared_ptr<test::RecordingClient> client = std::make_shared<test::RecordingClient>();

    test::FakeWarehouseHistoryReads warehouseReads;
};

// Builds the stock log page directly on its two cubits, without the dialog around it, and follows
// it through display, keys and filter changes.
TEST_F(WarehouseHistoryViews, TheStockLogPageFiltersAndTheQuantityCells)
{
    auto cubit = WarehouseHistoryCubit::create(warehouseReads.backend(), "store-a", test::historyUser(), "wh-1");
    auto references = WarehouseHistoryReferenceCubit::create(warehouseReads.backend(), test::historyUser());
    // Amounts are in hundredths. The change 300 shows as +3, the new quantity 150050 as 1 500,50,
    // the cost 1234500 as 12 345,00 and the cost change 2500 as +25,00.
    WarehouseStockLog received = test::stockLog("Sykkelhjelm Pro", 300, 150050);
    received.costNew = 1234500;
    received.costDelta = 2500;
    received.serialnumber = "HELM-0001";
    received.referenceDetails.responseType = StockLogReferenceResponseTypeENUM::receivement;
    received.referenceDetails.receivement = StockLogReceivementReference{"40047", "store-a", "po-1", "", "rc-1", ""};
    WarehouseStockLog counted = test::stockLog("Drikkeflaske", 0, 700);
    // The ordinary change of this row is 0, so the -2 it must show comes from these 200 hundredths
    // that are not available, drawn as a decrease.
    counted.quantityNotAvailable = 200;
    counted.transactionType = TransactionTypeENUM::inventoryControl;
    counted.referenceDetails.responseType = StockLogReferenceResponseTypeENUM::stocktaking;
    counted.referenceDetails.stocktaking = StockLogStocktakingReference{"Varetelling desember", "store-a", "st-1", ""};
    warehouseReads.warehouseLogs.append({test::stockLogPage({received, counted}, 1, 10, 2)});
    int navigatedBack = 0;
    auto* page = new WarehouseStockLogListWidget(
        cubit, references, [&] { ++navigatedBack; }, &window);
    page->setGeometry(20, 20, 1240, 600);
    page->show();
    ASSERT_TRUE(test::pumpUntil([&] { return page->table()->rows().size() == 2; }));
    test::pumpEvents(50);
    EXPECT_TRUE(historyFocusInside(page->transactionTypeDropdown()))
        << "the type has the focus first: "
        << (QApplication::focusWidget() ? QApplication::focusWidget()->metaObject()->className() : "none");
    const QStringList texts = historyLabelTexts(page->table()->rows().first());
    EXPECT_TRUE(texts.contains(tallyra::test::shownAmounts("1 500,50")));
    EXPECT_TRUE(texts.contains("+3"));
    EXPECT_TRUE(texts.contains(tallyra::test::shownAmounts("12 345,00")));
    // The leading space is part of the label's text and matters, because the list is searched for
    // an exact match.
    EXPECT_TRUE(texts.contains(tallyra::test::shownAmounts(" ( +25,00 )")));
    const QStringList second = historyLabelTexts(page->table()->rows().last());
    EXPECT_TRUE(second.contains("7"));
    EXPECT_TRUE(second.contains("-2"));
    auto* down = page->table()->rows().last()->findChild<QLabel*>("warehouseHistoryChangeDown");
    ASSERT_TRUE(down);
    EXPECT_EQ(down->text(), "-2");
    test::screenshot(page, "warehouse_history_stock_log");

    // Enter on the stock taking row opens nothing; Backspace in the table goes back.
    page->table()->rows().last()->setFocus();
    test::tap(Qt::Key_Return);
    test::pumpEvents(20);
    // List reads are not recorded in calls; the rows above were loaded and it is still empty, so
    // this shows that no reference was fetched.
    EXPECT_TRUE(warehouseReads.calls.isEmpty());
    test::tap(Qt::Key_Backspace);
    EXPECT_EQ(navigatedBack, 1);

    // A product hides the type; clearing it brings the type back empty.
    Product helmet;
    helmet.productUid = "p-helmet";
    helmet.name = "Sykkelhjelm Pro";
    // Product movements have a queue of their own. Picking a product reads from it, and clearing
    // the product goes back to the warehouse queue, so each step needs its answer in the right
    // one.
    warehouseReads.productLogs.append({WarehouseProductStockLogListResponse{}});
    test::runTask(cubit->onProductChanged(helmet));
    test::pumpEvents(30);
    EXPECT_EQ(page->transactionTypeDropdown(), nullptr);
    EXPECT_TRUE(historyLabelTexts(page->productField()).contains("Sykkelhjelm Pro"));
    test::screenshot(page, "warehouse_history_product_filter");
    warehouseReads.warehouseLogs.append({test::stockLogPage({}, 1, 10, 0)});
    test::runTask(cubit->onProductChanged(std::nullopt));
    test::pumpEvents(30);
    // Fetched anew, because the earlier dropdown went away while a product was picked. The value
    // must be empty so that no old type filter returns unnoticed.
    auto* type = dynamic_cast<GlobalDropDownButtonWidget<TransactionTypeENUM>*>(page->transactionTypeDropdown());
    ASSERT_TRUE(type);
    EXPECT_EQ(type->value(), std::nullopt);
    test::screenshot(page, "warehouse_history_type_filter");
    // The page is a child of the window, which outlives this test body, while its callback refers
    // to the local navigatedBack. Deleting it here ends that reference, and the cubits are closed
    // once no page uses them.
    delete page;
    cubit->close();
    references->close();
}

// The largest quantities and costs with their changes, of both signs and under a serial number:
// each figure and each change is drawn whole, at 1280 and 1600 wide in both themes, the change under
// its figure where the column has no room for both; an ordinary row keeps them side by side.
TEST_F(WarehouseHistoryViews, TheLargestQuantitiesCostsAndTheirChangesAreShownWhole)
{
    // In hundredths, 999 999 999 999 900 is the whole quantity 9 999 999 999 999, shown without
    // decimals. The cost ends in 99 instead of 00, which adds ,99 and makes its text the longer
    // one.
    WarehouseStockLog up = test::stockLog("Sykkelhjelm Pro", 999'999'999'999'900, 999'999'999'999'900);
    up.costNew = 999'999'999'999'999;
    up.costDelta = 999'999'999'999'999;
    WarehouseStockLog down = test::stockLog("Drikkeflaske", -999'999'999'999'900, -999'999'999'999'900);
    down.costNew = -999'999'999'999'999;
    down.costDelta = -999'999'999'999'999;
    down.serialnumber = "HELM-0001";
    WarehouseStockLog ordinary = test::stockLog("Sykkellykt", 300, 150050);
    ordinary.costNew = 1234500;
    ordinary.costDelta = 2500;
    // The quantity and its change have the same value in each extreme row, so the negative text
    // stands for both. The positive change differs from its quantity by the plus sign.
    const QStringList figures{QStringLiteral("9 999 999 999 999"),         QStringLiteral("+9 999 999 999 999"),
                              QStringLiteral("-9 999 999 999 999"),        QStringLiteral("9 999 999 999 999,99"),
                              QStringLiteral("( +9 999 999 999 999,99 )"), QStringLiteral("-9 999 999 999 999,99"),
                              QStringLiteral("( -9 999 999 999 999,99 )"), QStringLiteral("HELM-0001")};
    // Two themes and two widths give four rounds, each with a page and cubits of its own so that
    // no layout carries over.
    for (const RetailThemeSetting look : {RetailThemeSetting::tallyraDefault, RetailThemeSetting::vikmoClassic}) {
        const test::ScopedTheme theme(look);
        for (const int width : {1280, 1600}) {
            const QString name = QStringLiteral("warehouse_history_largest_%1_%2").arg(int(look)).arg(width);
            SCOPED_TRACE(name.toStdString());
            window.resize(width, 720);
            auto cubit =
                WarehouseHistoryCubit::create(warehouseReads.backend(), "store-a", test::historyUser(), "wh-1");
            auto references = WarehouseHistoryReferenceCubit::create(warehouseReads.backend(), test::historyUser());
            // Queued once per round, as each new page takes one answer.
            warehouseReads.warehouseLogs.append({test::stockLogPage({up, down, ordinary}, 1, 10, 3)});
            auto* page = new WarehouseStockLogListWidget(
                cubit, references, [] {}, &window);
            page->setGeometry(20, 20, width - 40, 600);
            page->show();
            ASSERT_TRUE(test::pumpUntil([&] { return page->table()->rows().size() == 3; }));
            test::pumpEvents(100);
            test::expectDrawnWholeAtFullSize(page, name, figures);
            // The ordinary row's figures stand on one line.
            QWidget* last = page->table()->rows().last();
            auto* quantity = last->findChild<QLabel*>("warehouseHistoryQuantityNew");
            // The increase label has its own object name; a decrease uses
            // warehouseHistoryChangeDown. The lookup works here because this row's change is +3.
            auto* change = last->findChild<QLabel*>("warehouseHistoryChangeUp");
            auto* cost = last->findChild<QLabel*>("warehouseHistoryCost");
            auto* costChange = last->findChild<QLabel*>("warehouseHistoryCostChange");
            ASSERT_TRUE(quantity && change && cost && costChange);
            // The labels may have different parents, so their own y values are not comparable;
            // mapping both to the page gives them a common origin.
            EXPECT_EQ(quantity->mapTo(page, QPoint(0, 0)).y(), change->mapTo(page, QPoint(0, 0)).y());
            EXPECT_EQ(cost->mapTo(page, QPoint(0, 0)).y(), costChange->mapTo(page, QPoint(0, 0)).y());
            test::screenshot(page, name);
            delete page;
            cubit->close();
            references->close();
        }
    }
}

// The stock log page's filters, its update button and its rows: Tab and Shift+Tab from the type,
// where the focus is first, reach each of them.
TEST_F(WarehouseHistoryViews, TabAndShiftTabReachEveryFilterAndTheRows)
{
    auto cubit = WarehouseHistoryCubit::create(warehouseReads.backend(), "store-a", test::historyUser(), "wh-1");
    auto references = WarehouseHistoryReferenceCubit::create(warehouseReads.backend(), test::historyUser());
    warehouseReads.warehouseLogs.append({test::stockLogPage(
        {test::stockLog("Sykkelhjelm Pro", 300, 150050), test::stockLog("Drikkeflaske", 0, 700)}, 1, 10, 2)});
    auto* page = new WarehouseStockLogListWidget(
        cubit, references, [] {}, &window);
    page->setGeometry(20, 20, 1240, 600);
    page->show();
    ASSERT_TRUE(test::pumpUntil([&] { return page->table()->rows().size() == 2; }));
    test::pumpEvents(50);
    // The walks start from the current focus, so the starting point is a precondition and is
    // asserted as fatal.
    ASSERT_TRUE(historyFocusInside(page->transactionTypeDropdown()));
    const test::TabWalks walks = test::walkTabBothWays(page);
    EXPECT_EQ(test::controlsOutOfTabsReach(page, walks.forward), QStringList{})
        << "Tab reaches: " << test::tabChainNames(walks.forward).join(QStringLiteral(", ")).toStdString();
    EXPECT_EQ(test::controlsOutOfTabsReach(page, walks.backward), QStringList{})
        << "Shift+Tab reaches: " << test::tabChainNames(walks.backward).join(QStringLiteral(", ")).toStdString();
    // The general check covers the page's controls; the product field and the first row are also
    // named here, so losing either fails with its own message.
    for (QWidget* w :
         {static_cast<QWidget*>(page->productField()), static_cast<QWidget*>(page->table()->rows().first())}) {
        // A stop inside the widget counts as reaching it, since a composite field or row may hand
        // the focus to a child.
        const auto reached = [w](const QList<QWidget*>& stops) {
            return std::any_of(stops.begin(), stops.end(), [w](QWidget* s) { return s == w || w->isAncestorOf(s); });
        };
        EXPECT_TRUE(reached(walks.forward)) << test::tabChainName(w).toStdString() << " by Tab";
        EXPECT_TRUE(reached(walks.backward)) << test::tabChainName(w).toStdString() << " by Shift+Tab";
    }
    delete page;
    cubit->close();
    references->close();
}

// Checks the order of events around a fetched reference: overlay up, order read, overlay down,
// details shown. It then repeats the step with a read that fails.
TEST_F(WarehouseHistoryViews, ASaleRowIsReadUnderTheOverlayThenOpensReadOnlyAndAFailureShowsTheBanner)
{
    auto cubit = WarehouseHistoryCubit::create(warehouseReads.backend(), "store-a", test::historyUser(), "wh-1");
    auto references = WarehouseHistoryReferenceCubit::create(warehouseReads.backend(), test::historyUser());
    WarehouseStockLog sold = test::stockLog("Sykkelhjelm Pro", -100, 400);
    sold.transactionType = TransactionTypeENUM::delivery;
    sold.referenceDetails.responseType = StockLogReferenceResponseTypeENUM::salesOrder;
    // The sale belongs to store-b although the report is open for store-a. The order must be read
    // from the sale's own store, as the recorded call confirms.
    sold.referenceDetails.salesOrder = StockLogSalesOrderReference{"100001", "order-1", "store-b", "line-1"};
    warehouseReads.warehouseLogs.append({test::stockLogPage({sold}, 1, 10, 1)});
    std::optional<OrderDetailsDialogOptions> shown;
    openers.onOpenOrderDetailsDialog = [&](QWidget*, Order,
                                           OrderDetailsDialogOptions options) -> QCoro::Task<std::optional<bool>> {
        shown = options;
        co_return false;
    };
    auto* page = new WarehouseStockLogListWidget(
        cubit, references, [] {}, &window);
    page->setGeometry(20, 20, 1240, 600);
    page->show();
    ASSERT_TRUE(test::pumpUntil([&] { return page->table()->rows().size() == 1; }));
    Completer<bool> gate;
    Order order;
    order.orderUid = "order-1";
    // Holding the order back keeps the page in its loading state long enough to be observed.
    warehouseReads.orders.append({order, std::nullopt, gate});
    page->table()->rows().first()->setFocus();
    test::tap(Qt::Key_Return);
    test::pumpEvents(30);
    EXPECT_TRUE(GlobalLoadingOverlayWidget::of(page)->isLoading());
    EXPECT_EQ(warehouseReads.calls, QStringList{"order order-1 store-b"});
    gate.complete(true);
    ASSERT_TRUE(test::pumpUntil([&] { return shown.has_value(); }));
    EXPECT_TRUE(shown->viewMode);
    EXPECT_TRUE(shown->hideActions);
    EXPECT_FALSE(GlobalLoadingOverlayWidget::of(page)->isLoading());
    EXPECT_TRUE(references->state().fetchReferenceState.isIdle());

    // Forget the first opening, so that a value found later could only come from the failing
    // attempt.
    shown.reset();
    // No order and an error text make the read fail; the text must reach the banner unchanged, and
    // the overlay must still be taken down.
    warehouseReads.orders.append({std::nullopt, QStringLiteral("The order is gone")});
    page->table()->rows().first()->setFocus();
    test::tap(Qt::Key_Return);
    ASSERT_TRUE(test::pumpUntil([&] { return GlobalBanner::current() != nullptr; }));
    EXPECT_EQ(GlobalBanner::current()->text(), "The order is gone");
    EXPECT_FALSE(shown.has_value());
    EXPECT_FALSE(GlobalLoadingOverlayWidget::of(page)->isLoading());
    delete page;
    cubit->close();
    references->close();
}

// Shows that reporting a day and accepting the range are separate: the callback gets a complete
// date even when the range is then refused.
TEST_F(WarehouseHistoryViews, TheDateFormReportsDaysAndUpdatesOnlyWhenBothAreValid)
{
    QList<QDate> from, to;
    int submitted = 0;
    ReportsDateRangeFormWidget::Options o;
    o.fromDate = QDate(2026, 12, 1);
    o.toDate = QDate(2026, 12, 30);
    // The callbacks refer to locals of this test, so the form is deleted before they go out of
    // scope.
    o.onFromDateChanged = [&](QDate d) { from << d; };
    o.onToDateChanged = [&](QDate d) { to << d; };
    o.onSubmitted = [&] { ++submitted; };
    auto* form = new ReportsDateRangeFormWidget(o, &window);
    form->setGeometry(20, 20, 900, 100);
    form->show();
    test::pumpEvents(20);
    form->focusForm();
    EXPECT_TRUE(historyFocusInside(form->fromDateField()->dayPart()));
    // Digits typed from the day part run on through month and year, giving 31.12.2026. That is one
    // day after the to-date 30.12.2026, so Ctrl+Enter must not submit.
    test::typeText("31122026");
    test::pumpEvents(20);
    ASSERT_FALSE(from.isEmpty());
    EXPECT_EQ(from.last(), QDate(2026, 12, 31));
    test::tap(Qt::Key_Return, Qt::ControlModifier);
    test::pumpEvents(20);
    EXPECT_EQ(submitted, 0) << "a from-date after the to-date is refused";
    test::screenshot(form, "warehouse_history_date_form_refused");
    form->fromDateField()->dayPart()->setFocus();
    // Typing from the day part again replaces the old date with 02.12.2026, which lies before the
    // to-date, so the same key now submits once.
    test::typeText("02122026");
    test::tap(Qt::Key_Return, Qt::ControlModifier);
    test::pumpEvents(20);
    EXPECT_EQ(submitted, 1);
    delete form;
}

// The product's clear button clears the product (no product search); the type dropdown's empty
// entry reads "Blank"; a movement's time is read on the store's clock, not the machine's; and
// the frame's close button leaves the report from its deepest page at once.
TEST_F(WarehouseHistoryViews, TheClearButtonClearsTheTypesEmptyEntryIsNamedAndTheCloseButtonLeaves)
{
    // The machine's zone differs from the store's on purpose; with equal zones, a time read on the
    // wrong clock would go unnoticed.
    test::ScopedProcessTimeZone machine("UTC+5");
    ScopedLocalTimeZone store(QTimeZone("Europe/Oslo"));
    WarehouseHistoryView* view = openWarehouse();
    ASSERT_TRUE(view);
    Store storgata;
    storgata.storeUid = "store-a";
    storgata.name = "Storgata";
    Warehouse lager;
    lager.warehouseUid = "wh-1";
    lager.name = "Storgata Lager";
    WarehouseStockLog moved = test::stockLog("Sykkelhjelm Pro", 100, 500);
    // Oslo is one hour ahead of UTC in December, so 13:05 UTC must appear as 14:05 on the same
    // day.
    moved.createdAt = api::DateTime::fromQDateTime(QDateTime(QDate(2026, 12, 31), QTime(13, 5), Qt::UTC));
    warehouseReads.warehouseLogs.append({test::stockLogPage({moved}, 1, 10, 1)});
    // The navigation methods are called directly, because the store and warehouse lists are empty
    // in this fixture and have no row to press.
    view->onNavigateToSelectWarehouse(storgata);
    view->onNavigateToWarehouseStockLogList(storgata, lager);
    test::pumpEvents(250);
    auto* page = view->currentPage()->findChild<WarehouseStockLogListWidget*>();
    ASSERT_TRUE(page);
    ASSERT_TRUE(test::pumpUntil([&] { return page->table()->rows().size() == 1; }));
    EXPECT_TRUE(historyLabelTexts(page->table()->rows().first()).contains("31.12.2026, 14:05"))
        << historyLabelTexts(page->table()->rows().first()).join(" | ").toStdString();

    auto* type = dynamic_cast<GlobalDropDownButtonWidget<TransactionTypeENUM>*>(page->transactionTypeDropdown());
    ASSERT_TRUE(type);
    auto* face = type->findChild<DropdownCustomButtonWidget*>();
    ASSERT_TRUE(face);
    EXPECT_EQ(face->shownText(), AppLocalizations::current().blankEmptyDropdownValueText());

    Product helmet;
    helmet.productUid = "p-helmet";
    helmet.name = "Sykkelhjelm Pro";
    warehouseReads.productLogs.append({WarehouseProductStockLogListResponse{}});
    test::runTask(page->cubit()->onProductChanged(helmet));
    test::pumpEvents(50);
    auto* clear = page->productField()->findChild<QWidget*>("warehouseHistoryProductClear");
    ASSERT_TRUE(clear);
    // Counted before the click: a product search would add a layer, so an equal count afterwards
    // shows that the click cleared the product and did nothing more.
    const int layers = DialogHost::of(&window)->layers().size();
    warehouseReads.warehouseLogs.append({test::stockLogPage({}, 1, 10, 0)});
    QTest::mouseClick(clear, Qt::LeftButton, {}, clear->rect().center());
    // Clearing runs through the event loop, so wait for the cubit's filter before checking the
    // layers.
    ASSERT_TRUE(test::pumpUntil([&] { return !page->cubit()->state().filter.product.has_value(); }));
    test::pumpEvents(100);
    EXPECT_EQ(DialogHost::of(&window)->layers().size(), layers) << "no product search opens";

    auto* frame = window.findChild<GlobalDialog*>("warehouseHistoryDialog");
    ASSERT_TRUE(frame && frame->closeButton());
    QTest::mouseClick(frame->closeButton(), Qt::LeftButton, {}, frame->closeButton()->rect().center());
    ASSERT_TRUE(test::pumpUntil([&] { return DialogHost::of(&window)->layers().isEmpty(); }))
        << "one click closes the report";
}

// Follows the three routes, stores, warehouses and movements, backwards by Escape, Backspace and
// breadcrumbs, and ends by leaving the report from the first one.
TEST_F(WarehouseHistoryViews, EscapeWalksBackPageByPageAndTheBreadcrumbsJump)
{
    WarehouseHistoryView* view = openWarehouse();
    ASSERT_TRUE(view);
    EXPECT_EQ(view->currentRoute(), "/");
    test::screenshot(window.findChild<GlobalDialog*>("warehouseHistoryDialog"), "warehouse_history_stores");
    Store storgata;
    storgata.storeUid = "store-a";
    storgata.name = "Storgata";
    Warehouse lager;
    lager.warehouseUid = "wh-1";
    lager.name = "Storgata Lager";
    // Storgata's one warehouse; Enter on it opens its movements.
    client->script(
        QStringLiteral("GET"), QStringLiteral("/tenants/tenant-h/stores/store-a/warehouses"), 200,
        R"({"items":[{"createdAt":"2026-01-05T10:00:00Z","externalId":"","lastModifiedAt":"2026-01-05T10:00:00Z",)"
        R"("name":"Storgata Lager","warehouseUid":"wh-1"}],"paging":{"pageNumber":1,"pageSize":10,"totalCount":1}})");
    view->onNavigateToSelectWarehouse(storgata);
    test::pumpEvents(250);
    EXPECT_EQ(view->currentRoute(), "/select-warehouse");
    auto* warehouses = view->currentPage()->findChild<WarehouseHistorySelectWarehouseWidget*>();
    ASSERT_TRUE(warehouses);
    // Enter acts on the focused row, so the key must wait until the loaded list has taken the
    // focus.
    ASSERT_TRUE(test::pumpUntil([&] { return historyFocusInside(warehouses->table()); }))
        << client->sent.last().url.toString().toStdString() << " rows " << warehouses->table()->rows().size();
    test::screenshot(window.findChild<GlobalDialog*>("warehouseHistoryDialog"), "warehouse_history_warehouses");
    warehouseReads.warehouseLogs.append({test::stockLogPage({}, 1, 10, 0)});
    test::tap(Qt::Key_Return);
    test::pumpEvents(250);
    EXPECT_EQ(view->currentRoute(), "/warehouse-stock-log-list");
    test::tap(Qt::Key_Escape);
    test::pumpEvents(250);
    ASSERT_EQ(view->currentRoute(), "/select-warehouse");
    // The page that comes back must have the focus again, or the Backspace that follows would not
    // reach it.
    ASSERT_TRUE(test::pumpUntil([&] { return historyFocusInside(view->currentPage()); }));
    // Backspace in the warehouse list goes back to the stores.
    test::tap(Qt::Key_Backspace);
    test::pumpEvents(250);
    EXPECT_EQ(view->currentRoute(), "/");
    client->script(QStringLiteral("GET"), QStringLiteral("/tenants/tenant-h/stores/store-a/warehouses"), 200,
                   R"({"items":[],"paging":{"pageNumber":1,"pageSize":10,"totalCount":0}})");
    view->onNavigateToSelectWarehouse(storgata);
    test::pumpEvents(250);
    warehouseReads.warehouseLogs.append({test::stockLogPage({test::stockLog("Sykkelhjelm Pro", 100, 500)}, 1, 10, 1)});
    view->onNavigateToWarehouseStockLogList(storgata, lager);
    test::pumpEvents(250);
    EXPECT_EQ(view->currentRoute(), "/warehouse-stock-log-list");
    test::screenshot(window.findChild<GlobalDialog*>("warehouseHistoryDialog"), "warehouse_history_movements");

    // The store's crumb goes back to the warehouses.
    auto* crumbs = view->currentPage()->findChild<GlobalBreadcrumbsWidget*>();
    ASSERT_TRUE(crumbs);
    ASSERT_EQ(crumbs->itemLabels().size(), 3);
    // The crumbs run from the outermost page inwards: index 0 is the store list, 1 the chosen
    // store's warehouses and 2 the current page.
    QTest::mouseClick(crumbs->itemLabels().at(1), Qt::LeftButton);
    test::pumpEvents(250);
    EXPECT_EQ(view->currentRoute(), "/select-warehouse");

    view->onNavigateToWarehouseStockLogList(storgata, lager);
    warehouseReads.warehouseLogs.append({test::stockLogPage({}, 1, 10, 0)});
    test::pumpEvents(250);
    // Looked up again because the movements page was opened anew; the earlier pointer belongs to
    // the page that was left.
    crumbs = view->currentPage()->findChild<GlobalBreadcrumbsWidget*>();
    QTest::mouseClick(crumbs->itemLabels().at(0), Qt::LeftButton);
    test::pumpEvents(250);
    EXPECT_EQ(view->currentRoute(), "/");

    // Both steps are taken without pumping in between, yet each must leave its page in the
    // history, so Escape stops at the warehouses before it reaches the stores.
    view->onNavigateToSelectWarehouse(storgata);
    view->onNavigateToWarehouseStockLogList(storgata, lager);
    warehouseReads.warehouseLogs.append({test::stockLogPage({}, 1, 10, 0)});
    test::pumpEvents(250);
    test::tap(Qt::Key_Escape);
    test::pumpEvents(250);
    EXPECT_EQ(view->currentRoute(), "/select-warehouse");
    test::tap(Qt::Key_Escape);
    test::pumpEvents(250);
    EXPECT_EQ(view->currentRoute(), "/");
    test::tap(Qt::Key_Escape);
    test::pumpEvents(50);
    // A null lookup means that the view has left the window's widget tree, which is stronger than
    // being hidden, since findChild also returns hidden widgets.
    EXPECT_EQ(window.findChild<WarehouseHistoryView*>(), nullptr) << "Escape on the store list closes";
}

} // namespace
