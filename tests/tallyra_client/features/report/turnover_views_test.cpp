/*
 * Checks the turnover screens as a user meets them: figures in cells, sorting by heading, arrow
 * keys, Enter and Escape, rows built in batches, and the order details. Tests of a whole tab go
 * through openStoresTab(), which queues a stores answer in the fake reads, builds the cubit over
 * them and shows a view on it. Clicks and keys then go to the widgets, and results are read back
 * from the cubit's state and from the labels. Two tests build the table directly and one the
 * details widget, without a cubit. An answer must be queued before the action that reads it.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QSet>
#include <QTest>

#include "core/keyboard/key_router.h"
#include "core/state/spawn.h"
#include "features/report/turnover/shared/turnover_report_tables.h"
#include "features/report/turnover/shared/turnover_tab_view.h"
#include "features/report/turnover/stores/quick_totals_cubit.h"
#include "report_test_support.h"
#include "support/device_context_fixture.h"
#include "support/keys.h"
#include "support/pump.h"
#include "support/qstring_printer.h"
#include "support/screenshot.h"
#include "support/shown_amount.h"
#include "widgets/banner.h"
#include "widgets/date_range_field.h"
#include "widgets/dropdown_button.h"
#include "widgets/scrolling.h"
#include "widgets/symbol_icon_view.h"
#include "widgets/table/table.h"

using namespace tallyra;

namespace {

// Builds a settled order of two lines. dueDate counts only together with invoice: without an
// invoice settlement there is nowhere to put it, so the argument is dropped. Amounts and
// quantities are in hundredths.
Order turnoverViewOrder(std::optional<QString> dueDate, bool invoice)
{
    Order o;
    o.orderNumber = "100042";
    o.orderType = OrderTypeENUM::order;
    o.creationTime = api::DateTime::local(2026, 3, 5, 10, 0);
    o.orderDate = o.creationTime;
    o.settledAt = api::DateTime::local(2026, 3, 5, 10, 5);
    o.customerAddress.firstname = "Ingrid";
    o.customerAddress.lastname = "Solberg";
    o.customerAddress.address = "Storgata 1";
    o.customerAddress.postalCode = "0155";
    o.customerAddress.city = "Oslo";
    if (invoice) {
        Settlement s;
        s.settlementCode = SettlementCodeENUM::invoice;
        // An absent date leaves the parameter out altogether, while an unreadable one is still
        // added as text, so the two cases reach the view differently.
        if (dueDate)
            s.parameters.append(SettlementParameterResponse{"DUE_DATE", *dueDate, "Forfall"});
        o.settlements.append(s);
    }
    // The lines differ in name and total only: 259800 for the first, 259800 - 200000 = 59800 for
    // the second.
    for (int i = 0; i < 2; ++i) {
        OrderItem item;
        item.name = i == 0 ? "Sykkelhjelm Pro" : "Sykkellås Solid";
        item.totalPrice = 259800 - i * 200000;
        item.itemGrossProfitAmount = 50000;
        item.itemGrossProfitPercentage = 2550;
        item.totalCost = 122000;
        // 250 is 2.5 in hundredths; the details test expects it shown as 2, without the half.
        item.quantityOrdered = 250;
        o.items.append(item);
    }
    return o;
}

// Widgets made by the tests are children of window, so it deletes what a test leaves behind.
class TurnoverViews : public ::testing::Test {
protected:
    void SetUp() override
    {
        DeviceInfo info;
        info.tenantInfo.tenantUid = "tenant-r";
        info.tenantInfo.name = "Demo";
        info.storeInfo.storeUid = "store-a";
        info.storeInfo.name = "Storgata";
        // Storing the device info is a coroutine; running it to its end here means a test's first
        // read finds the tenant and store in place.
        test::runTask(context.device().setDeviceInfo(info));
        KeyRouter::instance().install();
        window.resize(1280, 720);
        // QApplication::focusWidget() is null while no window of the program is active, so the
        // focus and key checks depend on this.
        test::showActive(&window);
        GlobalBanner::init(&window);
    }
    void TearDown() override
    {
        // The banner was tied to window in SetUp, and window goes away with the fixture after
        // this, so it is let go first.
        GlobalBanner::reset();
        if (cubit)
            cubit->close();
    }
    // Opens the stores tab and returns once its first answer is in. The total of 123556789 fits
    // the two default stores (123456789 + 100000). It stays the same when a test passes its own
    // stores, so the totals row means something only with the defaults.
    QuickTotalsView* openStoresTab(QList<StoreReportTurnover> stores = {
                                       test::reportStore("store-a", "Storgata", 123456789, 1500),
                                       test::reportStore("store-b", "Bryggen", 100000, 3)})
    {
        // 1503 pieces sold in 12 sales.
        StoreTurnoverResponse answer = test::storesAnswer(std::move(stores), 123556789, 12);
        // storesAnswer() was given 12; the count is overwritten with 1500 + 3, so pieces and sales
        // are different numbers and a mix-up would show in the totals row.
        answer.total.count = 1503;
        // Queued before the cubit and the view are made, since the stores are read without any
        // further prompting from the test.
        reads.stores.append({answer});
        cubit = QuickTotalsCubit::create(reads.backend(), TurnoverReportBasisENUM::settled, test::reportSignedInUser());
        TurnoverTabViewContext c;
        // The callbacks only count. Nothing is closed and no tabs take focus, so a test that goes
        // on after one of them sets the focus itself.
        c.closeDialog = [this] { ++closed; };
        c.onFocusTabs = [this] { ++tabsFocused; };
        auto* view = new QuickTotalsView(cubit, c, &window);
        view->setGeometry(20, 20, 1240, 680);
        view->show();
        EXPECT_TRUE(test::pumpUntil([&] { return cubit->state().status == AsyncStatus::complete; }));
        // The state can be complete before the widgets have caught up; these turns let them build
        // and lay out.
        test::pumpEvents(20);
        return view;
    }
    // Focus may sit on an inner widget, so the walk goes up the parents to the first name starting
    // with turnover. The result is empty when nothing is focused or no such parent exists.
    QString focusedName() const
    {
        for (QWidget* w = QApplication::focusWidget(); w; w = w->parentWidget())
            if (w->objectName().startsWith(QLatin1String("turnover")))
                return w->objectName();
        return {};
    }
    // The row's name and figures, as shown.
    QString rowName(QWidget* row) const
    {
        // Takes the first text cell found, which the tests count on being the name; a row without
        // one gives an empty string.
        auto* text = row->findChild<GlobalCellTextWidget*>();
        return text ? text->text() : QString();
    }
    QStringList cellTexts(QWidget* row) const
    {
        // Collects labels at any depth, so a check with contains() says that a text is in the row,
        // but not in which column.
        QStringList out;
        for (auto* label : row->findChildren<QLabel*>())
            out << label->text();
        return out;
    }

    // The order matters: members are destroyed from the last up, so window and the views in it go
    // while the cubit, its fake reads and the device context still exist.
    test::TestDeviceContext context;
    test::FakeTurnoverReads reads;
    std::shared_ptr<QuickTotalsCubit> cubit;
    QWidget window;
    int closed = 0;
    int tabsFocused = 0;
};

TEST_F(TurnoverViews, TheStoresTableShowsFiguresSortsByHeadingAndMovesByKeys)
{
    QuickTotalsView* view = openStoresTab();
    auto* first = window.findChild<QWidget*>("turnoverRow0");
    ASSERT_NE(first, nullptr);
    const QStringList texts = cellTexts(first);
    // Amounts are whole hundredths, so 123456789 is shown as 1 234 567,89. The quantity of 1500 is
    // a count of pieces and is only grouped.
    EXPECT_TRUE(texts.contains(tallyra::test::shownAmounts("1 234 567,89"))) << texts.join('|').toStdString();
    EXPECT_TRUE(texts.contains("25 %"));
    EXPECT_TRUE(texts.contains(tallyra::test::shownAmounts("1 500"))) << "a quantity grouped as amounts are";
    EXPECT_TRUE(
        cellTexts(window.findChild<QWidget*>("turnoverRow1")).contains(tallyra::test::shownAmounts("1 000,00")));
    // The quantity column counts pieces in the rows and so in their sum, not the sales.
    const QStringList totals = cellTexts(window.findChild<QWidget*>("turnoverTotalsRow"));
    EXPECT_TRUE(totals.contains(tallyra::test::shownAmounts("1 503"))) << totals.join('|').toStdString();
    EXPECT_FALSE(totals.contains("12")) << totals.join('|').toStdString();
    test::screenshot(&window, "turnover-view-stores");

    // Arrows between the date row and the table; Escape on the first level closes.
    view->initialFocusWidget()->setFocus();
    // Up from the date row leaves the tab through onFocusTabs.
    test::tap(Qt::Key_Up);
    EXPECT_EQ(tabsFocused, 1);
    view->initialFocusWidget()->setFocus();
    test::tap(Qt::Key_Down);
    EXPECT_EQ(focusedName(), "turnoverRow0");
    test::tap(Qt::Key_Down);
    EXPECT_EQ(focusedName(), "turnoverRow1");
    test::tap(Qt::Key_Up);
    EXPECT_EQ(focusedName(), "turnoverRow0");
    test::tap(Qt::Key_Up);
    EXPECT_TRUE(view->dateRow()->isAncestorOf(QApplication::focusWidget()));
    test::tap(Qt::Key_Escape);
    EXPECT_EQ(closed, 1);

    // A click on the name heading sorts ascending.
    QTest::mouseClick(
        window.findChild<QWidget*>(QStringLiteral("turnoverSort%1").arg(int(TurnoverReportSortField::name))),
        Qt::LeftButton);
    test::pumpEvents(20);
    EXPECT_EQ(cubit->state().sortDirection, TurnoverReportSortDirection::ascending);
    // The rows have changed places: Bryggen sorts before Storgata, though the backend sent
    // Storgata first.
    EXPECT_EQ(cubit->state().reports.front().name, "Bryggen");

    // Enter opens the store; a failure keeps it and tells the user.
    reads.groups.append({std::nullopt, true});
    // Row 0 is Bryggen after the sort. The entry queued above holds no answer, so the read fails
    // and the wait below ends on the error state.
    window.findChild<QWidget*>("turnoverRow0")->setFocus();
    test::tap(Qt::Key_Return);
    ASSERT_TRUE(test::pumpUntil([&] { return cubit->state().status == AsyncStatus::error; }));
    test::pumpEvents(20);
    // With no banner up the text is empty, so the check fails with a message instead of reading
    // through null.
    EXPECT_EQ(GlobalBanner::current() ? GlobalBanner::current()->text() : QString(), "Something went wrong");
    EXPECT_NE(window.findChild<QWidget*>("turnoverRow1"), nullptr) << "the stores stay";
}

// A long level shows its first rows at once and builds the rest on the next turns of the event
// loop, each row still linked to the one above it.
TEST_F(TurnoverViews, ALongLevelBuildsItsRowsInBatchesInOrder)
{
    QList<TurnoverReport> rows;
    for (int i = 0; i < 100; ++i) {
        TurnoverResponseItem item;
        item.id = QString::number(i);
        item.text = QStringLiteral("Product %1").arg(i);
        TurnoverReport r{item, item.text};
        // Each turnover is one less than the row before (100000, 99999, down to 99901), so an
        // amount in a cell identifies its row.
        r.turnover = 100000 - i;
        rows.append(r);
    }
    int leftUpwards = 0;
    auto* table = new TurnoverReportStoresTableSortable(
        {.nameColumnLabel = "Product", .rows = rows, .onLeaveUpwards = [&] { ++leftUpwards; }}, &window);
    table->setGeometry(20, 20, 1240, 680);
    table->show();
    constexpr qsizetype batch = TurnoverReportStoresTableSortable::kTurnoverRowsBatch;
    // Checked before the event loop runs again: the first batch must come from the constructor or
    // show(), not from a queued turn.
    EXPECT_EQ(table->rowWidgets().size(), batch);
    EXPECT_FALSE(table->isComplete());
    ASSERT_TRUE(test::pumpUntil([&] { return table->isComplete(); }));
    ASSERT_EQ(table->rowWidgets().size(), 100);
    // Both ends of the list and both sides of the first batch boundary, where a wrong offset would
    // show.
    for (int i : {0, int(batch) - 1, int(batch), 99}) {
        EXPECT_EQ(table->rowWidgets()[i]->objectName(), QStringLiteral("turnoverRow%1").arg(i));
        EXPECT_TRUE(cellTexts(table->rowWidgets()[i]).contains(turnoverAmountText(100000 - i))) << i;
    }
    // Arrow Up across the first batch's end, and off the first row.
    table->rowWidgets()[batch]->setFocus();
    test::tap(Qt::Key_Up);
    EXPECT_EQ(focusedName(), QStringLiteral("turnoverRow%1").arg(batch - 1));
    table->rowWidgets()[0]->setFocus();
    test::tap(Qt::Key_Up);
    EXPECT_EQ(leftUpwards, 1);
    // A table that goes while it builds leaves nothing behind.
    auto* gone = new TurnoverReportStoresTableSortable({.nameColumnLabel = "Product", .rows = rows}, &window);
    // Deleted before the event loop has run for it. The turns pumped afterwards would run any
    // build step still queued, and one that touched the dead table could crash here.
    delete gone;
    test::pumpEvents(10);
}

// A hundred stores, their turnovers out of order, two of them alike in every figure.
QList<StoreReportTurnover> hundredStores()
{
    // i * 37 % 100 visits each value from 0 to 99 once, as 37 and 100 share no factor, so the
    // turnovers run 500, 37500, 74500, 11500 and so on without a tie. The twins' 7000 matches none
    // of them, since the others end in 500.
    QList<StoreReportTurnover> stores;
    for (int i = 0; i < 100; ++i)
        stores.append(test::reportStore(QStringLiteral("store-%1").arg(i), QStringLiteral("Store %1").arg(i),
                                        (i * 37) % 100 * 1000 + 500, i));
    // The twins share uid and name as well as figures. A re-order that looked rows up by uid could
    // map both to one widget and lose a row.
    stores[41] = test::reportStore("store-41", "Twin", 7000, 1);
    stores[42] = test::reportStore("store-41", "Twin", 7000, 1);
    return stores;
}

// A heading tap re-orders the rows on screen: every row of the level, in the state's order, each
// showing its own figures and opening its own record, laid out top to bottom; the table is scrolled
// to the top and the first row has focus, as a table built anew gives it.
TEST_F(TurnoverViews, ASortShowsEveryRowInTheNewOrderWithFocusOnTheFirst)
{
    const QList<StoreReportTurnover> stores = hundredStores();
    QuickTotalsView* view = openStoresTab(stores);
    auto* table = window.findChild<TurnoverReportStoresTableSortable*>();
    ASSERT_NE(table, nullptr);
    // Sorting starts here from a fully built table; the next test covers one still being built.
    ASSERT_TRUE(test::pumpUntil([&] { return table->isComplete(); }));
    const QList<GlobalTableRowWidget*> built = table->rowWidgets();
    auto* bar = table->findChild<QScrollArea*>()->verticalScrollBar();

    // Into the table by keys, three rows down, and scrolled away from the top.
    view->initialFocusWidget()->setFocus();
    test::tap(Qt::Key_Down);
    test::tap(Qt::Key_Down);
    test::tap(Qt::Key_Down);
    EXPECT_EQ(focusedName(), "turnoverRow2");
    // Puts the table in the state a sort has to undo: focus on row 2 and the scroll bar at its
    // end.
    bar->setValue(bar->maximum());

    const auto heading = [&](TurnoverReportSortField f) {
        return window.findChild<GlobalHeaderSortWidget*>(QStringLiteral("turnoverSort%1").arg(int(f)));
    };
    // Three taps on one heading go round descending, ascending and unsorted. Descending and
    // unsorted both turn the arrow to 90, so the colour is checked as well.
    const struct {
        TurnoverReportSortDirection direction;
        double turnoverArrow;
    } taps[] = {{TurnoverReportSortDirection::descending, 90},
                {TurnoverReportSortDirection::ascending, -90},
                {TurnoverReportSortDirection::none, 90}};
    for (const auto& t : taps) {
        SCOPED_TRACE(int(t.direction));
        QTest::mouseClick(heading(TurnoverReportSortField::turnover), Qt::LeftButton);
        test::pumpEvents(20);
        const QList<TurnoverReport>& order = cubit->state().reports;
        ASSERT_EQ(cubit->state().sortDirection, t.direction);
        EXPECT_EQ(window.findChild<TurnoverReportStoresTableSortable*>(), table) << "the same table";
        const QList<GlobalTableRowWidget*> rows = table->rowWidgets();
        ASSERT_EQ(rows.size(), 100);
        // Sets compare identity without order. With a hundred rows built, equal sets also rule out
        // a widget listed twice.
        EXPECT_EQ(QSet<GlobalTableRowWidget*>(rows.begin(), rows.end()),
                  QSet<GlobalTableRowWidget*>(built.begin(), built.end()))
            << "the rows are moved, not made again";
        for (int i = 0; i < rows.size(); ++i) {
            EXPECT_EQ(rows[i]->objectName(), QStringLiteral("turnoverRow%1").arg(i));
            EXPECT_EQ(rowName(rows[i]), order[i].name) << i;
            EXPECT_TRUE(cellTexts(rows[i]).contains(turnoverAmountText(order[i].turnover))) << i;
            EXPECT_TRUE(cellTexts(rows[i]).contains(QString::number(order[i].quantity))) << i;
            // Rows have one height and no gap between them, so row 3 begins at three heights;
            // overlapping rows would fail here.
            EXPECT_EQ(rows[i]->y(), i * rows[0]->height()) << i;
            EXPECT_TRUE(rows[i]->isVisible()) << i;
        }
        EXPECT_EQ(focusedName(), "turnoverRow0");
        EXPECT_EQ(bar->value(), 0);
        EXPECT_EQ(heading(TurnoverReportSortField::turnover)->arrow()->rotation(), t.turnoverArrow);
        EXPECT_EQ(
            heading(TurnoverReportSortField::turnover)->arrow()->color(),
            GlobalHeaderSortWidget::arrowColorFor(
                headerSortStateFor(TurnoverReportSortField::turnover, t.direction, TurnoverReportSortField::turnover),
                false));
        // The heading not sorted by must keep its neutral arrow through all three taps.
        EXPECT_EQ(heading(TurnoverReportSortField::name)->arrow()->color(),
                  GlobalHeaderSortWidget::arrowColorFor(HeaderSortStateENUM::none, false));
    }
    // The last tap gave the backend's order back.
    for (int i = 0; i < stores.size(); ++i)
        EXPECT_EQ(rowName(table->rowWidgets()[i]), stores[i].name) << i;

    // The keys follow the new order; Enter opens the record of the row where it stands now.
    QTest::mouseClick(heading(TurnoverReportSortField::name), Qt::LeftButton);
    test::pumpEvents(20);
    // The first tap on the name heading gives ascending order, unlike turnover, whose first tap
    // gives descending.
    ASSERT_EQ(cubit->state().reports.front().name, "Store 0");
    EXPECT_EQ(rowName(table->rowWidgets()[1]), "Store 1");
    test::tap(Qt::Key_Down);
    EXPECT_EQ(focusedName(), "turnoverRow1");
    test::tap(Qt::Key_Up);
    EXPECT_EQ(focusedName(), "turnoverRow0");
    test::tap(Qt::Key_Up);
    EXPECT_TRUE(view->dateRow()->isAncestorOf(QApplication::focusWidget()));
    test::screenshot(&window, "turnover-view-stores-sorted");
    // The opened store answers with no groups, as only the record asked for matters here.
    reads.groups.append({test::groupsAnswer({}, 0, 0)});
    table->rowWidgets()[10]->setFocus();
    test::tap(Qt::Key_Return);
    ASSERT_TRUE(test::pumpUntil([&] { return cubit->state().breadcrumbs.size() == 2; }));
    // Numeric order would put Store 10 at index 10, so the label also shows that names are
    // compared as text.
    EXPECT_EQ(cubit->state().breadcrumbs.back().label, "Store 18") << "by name: Store 0, 1, 10 to 17, then 18";
    // The fake's log shows the uid really asked for, which a right label alone would not.
    EXPECT_EQ(reads.calls.back(), "roots:store-18");
}

// A level re-ordered while its later rows are still to come: the rows built so far move, the
// others come in the new order, and once every batch is in each row is where the order says.
TEST_F(TurnoverViews, ASortBeforeTheLastBatchKeepsEveryRow)
{
    QList<TurnoverReport> rows;
    // Each store is turned into a report on its own, in an answer of one, so rows keeps the order
    // of hundredStores().
    for (const StoreReportTurnover& s : hundredStores())
        rows.append(reportsFromTurnoverResponseStores(test::storesAnswer({s}, 0, 0)).front());
    auto* table = new TurnoverReportStoresTableSortable({.nameColumnLabel = "Store", .rows = rows}, &window);
    table->setGeometry(20, 20, 1240, 680);
    table->show();
    // One turn: the first batch is in, the later ones come after frames still to be drawn.
    QCoreApplication::processEvents();
    ASSERT_FALSE(table->isComplete());
    // Kept to show that the two refused calls below leave the built rows alone.
    const qsizetype builtBefore = table->rowWidgets().size();

    // The last row is replaced with a second copy of the first: still 100 rows, but not the same
    // ones, so comparing sizes is not enough to refuse it.
    QList<TurnoverReport> other = rows;
    other.removeLast();
    other.append(rows.front());
    EXPECT_FALSE(table->showReordered(other, TurnoverReportSortField::name, TurnoverReportSortDirection::ascending))
        << "not the same rows";
    // Here a row is missing, 99 against 100.
    EXPECT_FALSE(
        table->showReordered(rows.mid(1), TurnoverReportSortField::name, TurnoverReportSortDirection::ascending));
    EXPECT_EQ(table->rowWidgets().size(), builtBefore);

    // The first pass meets a table still being built, the second one with its rows all in, since
    // the first pass ends only when the table is complete.
    for (const auto direction : {TurnoverReportSortDirection::ascending, TurnoverReportSortDirection::descending}) {
        SCOPED_TRACE(int(direction));
        const QList<TurnoverReport> sorted = sortTurnoverReports(rows, TurnoverReportSortField::turnover, direction);
        ASSERT_TRUE(table->showReordered(sorted, TurnoverReportSortField::turnover, direction));
        // Every place the view shows has its row at once.
        ASSERT_FALSE(table->rowWidgets().isEmpty());
        // For example, an area 600 high with rows of 40 needs at least 15 rows in by now.
        EXPECT_GE(table->rowWidgets().size() * table->rowWidgets().front()->height(),
                  table->table()->rowsView()->height());
        // Whenever a frame may be drawn, every row shown stands in its place.
        for (int turn = 0; turn < 20 && !table->isComplete(); ++turn) {
            // One turn at a time and at most 20, so a table that does not complete fails at the
            // check below instead of hanging.
            tallyra::test::settle();
            // Read anew on each turn, as more rows come in. Hidden rows are passed over below,
            // since they may not have been placed yet.
            const QList<GlobalTableRowWidget*> shown = table->rowWidgets();
            for (int i = 0; i < shown.size(); ++i)
                if (shown[i]->isVisible()) {
                    ASSERT_EQ(shown[i]->y(), i * shown[0]->height()) << "turn " << turn << ", row " << i;
                }
        }
        ASSERT_TRUE(table->isComplete());
        test::pumpEvents(10);
        const QList<GlobalTableRowWidget*> shown = table->rowWidgets();
        ASSERT_EQ(shown.size(), 100);
        for (int i = 0; i < shown.size(); ++i) {
            // The twins are equal in every field checked here, so it does not matter which of them
            // comes first.
            EXPECT_EQ(rowName(shown[i]), sorted[i].name) << i;
            EXPECT_TRUE(cellTexts(shown[i]).contains(turnoverAmountText(sorted[i].turnover))) << i;
            EXPECT_EQ(shown[i]->objectName(), QStringLiteral("turnoverRow%1").arg(i));
            EXPECT_EQ(shown[i]->y(), i * shown[0]->height()) << i;
        }
        // Counts the row widgets in the table's whole tree, not just those in rowWidgets(), so a
        // spare one left from before the re-order would be found.
        EXPECT_EQ(table->findChildren<GlobalTableRowWidget*>().size(), 100) << "no row left over";
    }
}

TEST_F(TurnoverViews, TheStepsBackByEscapeAndTheEmptyLevel)
{
    openStoresTab();
    reads.groups.append({test::groupsAnswer({}, 0, 0)});
    window.findChild<QWidget*>("turnoverRow0")->setFocus();
    test::tap(Qt::Key_Return);
    ASSERT_TRUE(test::pumpUntil([&] { return cubit->state().breadcrumbs.size() == 2; }));
    test::pumpEvents(20);
    // With no rows there is nothing to total or sort, so the notice takes the place of the whole
    // table while the way back stays.
    ASSERT_NE(window.findChild<QWidget*>("turnoverNoNumbers"), nullptr);
    EXPECT_EQ(window.findChild<QWidget*>("turnoverTotalsRow"), nullptr);
    EXPECT_EQ(window.findChild<QWidget*>("turnoverTable"), nullptr) << "no headings";
    EXPECT_NE(window.findChild<QWidget*>("turnoverGoBack"), nullptr);
    test::screenshot(&window, "turnover-view-empty-level");
    // Queued for the return to the stores level, before the key that asks for it.
    reads.stores.append({test::storesAnswer({test::reportStore("store-b", "Bryggen", 1)}, 1, 1)});
    // Keys go to the focused widget. If the empty level left none, the date range takes focus
    // first, so that Escape has a receiver inside the view.
    QApplication::focusWidget() ? void() : window.findChild<QWidget*>("turnoverDateRange")->setFocus();
    test::tap(Qt::Key_Escape);
    // Both are needed: one breadcrumb says the level has changed, complete says its data is in.
    ASSERT_TRUE(test::pumpUntil(
        [&] { return cubit->state().breadcrumbs.size() == 1 && cubit->state().status == AsyncStatus::complete; }));
    // Escape below the first level steps back and must not close the dialog.
    EXPECT_EQ(closed, 0);
}

TEST_F(TurnoverViews, OrderDetailsShowTheInvoiceOrTheOrderFacts)
{
    // Each case names the labels that must show. A null dueText means that no due date can be
    // read; for an invoice the label for it stays all the same.
    const struct {
        std::optional<QString> due;
        bool invoice;
        const char* shot;
        QStringList labels;
        const char* dueText;
    } orderCases[] = {
        {QString("2026-03-19T11:00:00.000Z"),
         true,
         "turnover-order-invoice-due",
         {"Invoice:", "Invoice date:", "Due date:"},
         "19.03.2026"},
        {std::nullopt, true, "turnover-order-invoice-no-due", {"Invoice:", "Due date:"}, nullptr},
        {QString("not a date"), true, "turnover-order-invoice-bad-due", {"Due date:"}, nullptr},
        {std::nullopt, false, "turnover-order-plain", {"Order:", "Created:", "Paid:"}, nullptr},
    };
    for (const auto& c : orderCases) {
        // The callback below captures opened by reference and opened lives for one pass only, so
        // details must be deleted before the pass ends and not be left to window.
        int opened = 0;
        auto* details = new TurnoverReportStoresOrderDetailsReportWidget(
            true, turnoverViewOrder(c.due, c.invoice), [] {}, [&opened](const Order&) { ++opened; }, &window);
        details->setGeometry(20, 20, 1240, 400);
        details->show();
        test::pumpEvents(20);
        QStringList labels;
        for (auto* l : details->findChildren<QLabel*>())
            labels << l->text();
        for (const QString& expected : c.labels)
            EXPECT_TRUE(labels.contains(expected)) << c.shot << ": " << labels.join('|').toStdString();
        EXPECT_FALSE(labels.contains("Document number:")) << "no voucher number";
        if (c.dueText)
            EXPECT_TRUE(labels.contains(c.dueText)) << c.shot;
        else if (c.invoice) {
            // An absent date and an unreadable one must both come out as no date, not as an
            // invalid one.
            EXPECT_EQ(TurnoverReportStoresOrderDetailsReportWidget::invoiceDueDate(turnoverViewOrder(c.due, c.invoice)),
                      std::nullopt);
        }
        // The address is one label with line breaks: name, street, then postal code and city.
        EXPECT_TRUE(labels.contains("Ingrid Solberg\nStorgata 1\n0155 Oslo"));
        EXPECT_TRUE(labels.contains("2")) << "250 hundredths are 2 pieces";
        EXPECT_EQ(QApplication::focusWidget(), details->lineWidgets().front()) << "the first line takes focus";
        if (!c.invoice) {
            auto* number = details->findChild<QWidget*>("turnoverOrderNumber");
            ASSERT_NE(number, nullptr);
            QTest::mouseClick(number, Qt::LeftButton);
            EXPECT_EQ(opened, 1);
        }
        test::screenshot(&window, c.shot);
        delete details;
    }
}

} // namespace
