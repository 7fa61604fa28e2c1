/*
 * Runs the list of an order's receipts, and the tasks dialog opened from it, against scripted
 * search answers. The tests cover the rows and their actions, printing, retrying failed tasks, the
 * time zone of the settled time, long seller names, and where the keyboard focus goes when the
 * receipts are read again. JSON builders make the receipts, the search answer is scripted first,
 * and the view is then opened and pumped until its rows exist. Tests that open the dialog several
 * times look for the view in the top dialog layer or hold on to its pointer, and close the dialog
 * before the next round.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QJsonArray>
#include <QLabel>
#include <QRegularExpression>
#include <QTest>

#include "core/keyboard/focus_moves.h"
#include "core/keyboard/key_router.h"
#include "core/state/spawn.h"
#include "core/time/date_utils.h"
#include "features/orders/receipts/order_receipts_dialogs.h"
#include "features/orders/sections/receipt_tasks_section.h"
#include "support/keys.h"
#include "support/order_receipt_context.h"
#include "support/pump.h"
#include "support/scoped_process_time_zone.h"
#include "support/scoped_theme.h"
#include "support/screenshot.h"
#include "widgets/banner.h"
#include "widgets/buttons.h"
#include "widgets/dialog_host.h"
#include "widgets/global_dialog.h"
#include "widgets/list/list_item.h"

using namespace tallyra;
using namespace tallyra::test;

namespace {

// Wraps receipts in the paged answer of the search, in the order given, which is the order the
// tests expect the rows in. The total follows the list: two receipts give totalCount 2 on page 1,
// well within the page size of 30, so one answer holds them all.
QByteArray receiptsPageOf(const QList<api::Json>& receipts)
{
    api::Json items = api::Json::array();
    for (const api::Json& r : receipts)
        items.push_back(r);
    return QByteArray::fromStdString(
        api::Json{{"items", items}, {"paging", {{"pageNumber", 1}, {"pageSize", 30}, {"totalCount", receipts.size()}}}}
            .dump());
}

// A receipt with one failed and one completed task, in another store than the context's. Its own
// id, voucher number and store let a test tell it from completeReceiptJson() and see which store a
// request goes to.
api::Json failedReceiptJson()
{
    return receiptContextJson([](api::Json& r) {
        r["orderReceiptUid"] = "receipt-2";
        r["voucherNumber"] = "20002";
        r["storeUid"] = "store-2";
        r["storeName"] = "Bryggen";
        r["orderReceiptState"] = "FAILED";
        r["tasks"] = {{{"taskType", "PRINT_RECEIPT"}, {"status", "FAILED"}},
                      {{"taskType", "FISCAL_SIGN_RECEIPT"}, {"status", "COMPLETE"}}};
    });
}

// Keeps the id and store of the context's receipt and has no failed task, so its row has no errors
// to show.
api::Json completeReceiptJson()
{
    return receiptContextJson([](api::Json& r) {
        r["orderReceiptState"] = "COMPLETE";
        r["tasks"] = {{{"taskType", "FISCAL_SIGN_RECEIPT"}, {"status", "COMPLETE"}}};
    });
}

// Gives the tests a window with keyboard routing and banner, plus the scripted backend. The
// context is declared before the window and so outlives the widgets that use its repositories.
class OrderReceiptsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        KeyRouter::instance().install();
        window.resize(1280, 720);
        showActive(&window);
        GlobalBanner::init(&window);
    }
    // Closes dialogs that are still open, also when a test stopped at an ASSERT, and pumps so
    // their coroutines can end before the banner and the members go.
    void TearDown() override
    {
        DialogHost::of(&window)->closeAll();
        pumpEvents(20);
        GlobalBanner::reset();
    }
    // Opens the dialog and returns its view once a row is there. The rows come from the search
    // answer, so a test has to script one with at least one receipt beforehand; otherwise the wait
    // runs out. Meant for one opening per test, since findChild looks through the whole window.
    OrderReceiptsView* openReceipts()
    {
        // The open() task ends when the dialog closes, so it is spawned and not awaited here.
        spawn(OrderReceiptsView::open(&window, receiptContextOrder(), ReceiptRepository(ctx.api()),
                                      PrinterRepository(ctx.api())),
              QStringLiteral("test"));
        pumpUntil([&] {
            auto* v = window.findChild<OrderReceiptsView*>();
            return v && !v->rows().isEmpty();
        });
        pumpEvents(20);
        return window.findChild<OrderReceiptsView*>();
    }

    OrderReceiptContext ctx;
    QWidget window;
    // The search path names no store, unlike the paths for printing and tasks, so one request
    // covers the receipts of all stores.
    const QString searchPath = OrderReceiptContext::tenantPath("/receipts/search");
};

TEST_F(OrderReceiptsTest, TheReceiptsOfAllStoresWithTheirActions)
{
    ctx.client->script("POST", searchPath, 200, receiptsPageOf({completeReceiptJson(), failedReceiptJson()}));
    auto* view = openReceipts();
    ASSERT_NE(view, nullptr);
    ASSERT_EQ(view->rows().size(), 2);
    // The search is the latest request at this point, so lastBody() is its body.
    EXPECT_EQ(ctx.lastBody().value("orderNumber").toString(), "1001");
    EXPECT_TRUE(ctx.lastBody().value("storeUids").toArray().isEmpty()) << "every store of the tenant";
    EXPECT_TRUE(ctx.lastBody().value("voucherNumbers").toArray().isEmpty())
        << QJsonDocument(ctx.lastBody()).toJson().toStdString();
    // The keys may sit on the row itself or on a control inside it, so both are accepted.
    EXPECT_TRUE(view->rows().at(0)->hasFocus() || view->rows().at(0)->isAncestorOf(QApplication::focusWidget()));
    // Counts the actions visible within the row, so an action that exists but is hidden is left
    // out.
    const auto shownActions = [](QWidget* row) {
        int n = 0;
        for (auto* a : row->findChildren<GlobalListItemActionWidget*>())
            n += a->isVisibleTo(row) ? 1 : 0;
        return n;
    };
    // The complete receipt has printing alone. The failed one gets a second action that leads to
    // its tasks.
    EXPECT_EQ(shownActions(view->rows().at(0)), 1);
    EXPECT_EQ(shownActions(view->rows().at(1)), 2) << "failed tasks";
    QWidget* header = window.findChild<QWidget*>("orderReceiptsHeader");
    EXPECT_EQ(header->findChildren<GlobalListItemActionWidget*>().size(), 2)
        << "the header keeps the room of two actions";
    // ... but not their height: no empty band stands between the titles and the first row.
    EXPECT_LT(header->height(), view->rows().at(0)->height() / 2);
    // The columns line up under the header, whatever actions a row has.
    const auto xOf = [&](QWidget* in, const QString& text) {
        // Takes the first visible label with the text and gives its left edge in window
        // coordinates, the common ground on which a header cell and a row cell can be compared.
        for (QLabel* l : in->findChildren<QLabel*>())
            if (l->text() == text && l->isVisibleTo(in))
                return l->mapTo(&window, QPoint()).x();
        return -1;
    };
    // Both rows are compared with the same header cell. They show one and two actions, so columns
    // that shifted with the number of actions would miss it in at least one row.
    EXPECT_EQ(xOf(view->rows().at(0), "1,5x"), xOf(header, "Products"));
    EXPECT_EQ(xOf(view->rows().at(1), "1,5x"), xOf(header, "Products"));
    EXPECT_EQ(xOf(view->rows().at(0), "Card"), xOf(header, "Payments"));
    EXPECT_EQ(xOf(view->rows().at(1), "Card"), xOf(header, "Payments"));
    // ... and no cell is narrower than its text needs.
    for (auto* row : view->rows())
        for (QLabel* l : row->findChildren<QLabel*>())
            if (l->isVisibleTo(row) && !l->text().isEmpty()) {
                // A label narrower than its minimum size hint would have its text cut off.
                EXPECT_GE(l->width(), l->minimumSizeHint().width()) << l->text().toStdString();
            }
    screenshot(&window, "order_receipts");

    // Printing on the one receipt printer.
    ctx.client->script("POST", OrderReceiptContext::tenantPath("/stores/store-2/receipts/receipt-2/print"), 200, "{}");
    auto actions = view->rows().at(1)->findChildren<GlobalListItemActionWidget*>();
    // The row has two actions, and the primary one is the print button.
    for (auto* a : actions)
        if (a->isPrimary())
            QTest::mouseClick(a->button(), Qt::LeftButton);
    // The first POST was the search, so the print request makes it two.
    ASSERT_TRUE(pumpUntil([&] { return ctx.pathsOf("POST").size() == 2; }));
    // The path must carry the receipt's own store, store-2 here, and not the store of the other
    // row.
    EXPECT_EQ(ctx.pathsOf("POST").last(), OrderReceiptContext::tenantPath("/stores/store-2/receipts/receipt-2/print"));
    ASSERT_TRUE(pumpUntil([&] { return GlobalBanner::current() != nullptr; }));
}

TEST_F(OrderReceiptsTest, OnlyCompleteSettlementsAreListedAboveTheTotal)
{
    ctx.client->script("POST", searchPath, 200, receiptsPageOf({receiptContextJson([](api::Json& r) {
                           r["orderReceiptState"] = "COMPLETE";
                           // Both extra settlements are copies of the finished one and differ from
                           // it in id, name and state alone, so the state is what can keep them
                           // off the list.
                           api::Json stopped = r["settlements"][0];
                           stopped["settlementUid"] = "settlement-stopped";
                           stopped["settlementName"] = "Vipps";
                           stopped["state"] = "TERMINATED";
                           api::Json running = stopped;
                           running["settlementUid"] = "settlement-running";
                           running["settlementName"] = "Gavekort";
                           running["state"] = "IN_PROGRESS";
                           r["settlements"].push_back(stopped);
                           r["settlements"].push_back(running);
                       })}));
    auto* view = openReceipts();
    ASSERT_NE(view, nullptr);
    ASSERT_EQ(view->rows().size(), 1);
    QStringList texts;
    // Hidden labels are left out, so a name counts as listed only if the user can see it.
    for (QLabel* l : view->rows().at(0)->findChildren<QLabel*>())
        if (l->isVisibleTo(view->rows().at(0)))
            texts << l->text();
    // The joined texts go into the failure messages, which then show what the row did contain.
    const std::string shown = texts.join(" | ").toStdString();
    // The untouched settlement must still be there; without this check a row that lists no
    // settlements at all would pass the two checks below.
    EXPECT_TRUE(texts.contains(QStringLiteral("Card"))) << shown;
    EXPECT_FALSE(texts.contains(QStringLiteral("Vipps"))) << shown;
    EXPECT_FALSE(texts.contains(QStringLiteral("Gavekort"))) << shown;
    EXPECT_TRUE(texts.contains(QStringLiteral("Total"))) << shown;
}

TEST_F(OrderReceiptsTest, NoReceiptPrinterDisablesThePrintOfEveryRow)
{
    DeviceInfo info = ctx.deviceInfo();
    // The device is changed before the view opens, so the rows are built without a printer to
    // print on.
    info.printers = {};
    ctx.setDevice(info);
    ctx.client->script("POST", searchPath, 200, receiptsPageOf({completeReceiptJson(), failedReceiptJson()}));
    auto* view = openReceipts();
    ASSERT_NE(view, nullptr);
    for (auto* row : view->rows())
        for (auto* a : row->findChildren<GlobalListItemActionWidget*>())
            if (a->isPrimary()) {
                // The button stays in the row but is disabled, for the complete and the failed
                // receipt alike.
                EXPECT_FALSE(a->button()->isEnabled());
            }
}

TEST_F(OrderReceiptsTest, ARetryThatCompletesClosesBothDialogs)
{
    ctx.client->script("POST", searchPath, 200, receiptsPageOf({failedReceiptJson()}));
    auto* view = openReceipts();
    ASSERT_NE(view, nullptr);
    GlobalButton* showErrors = nullptr;
    // Picks the button by its object name, as the row also has a print action and their order
    // should not matter.
    for (auto* a : view->rows().at(0)->findChildren<GlobalListItemActionWidget*>())
        if (a->button()->objectName() == "receiptShowErrors")
            showErrors = a->button();
    ASSERT_NE(showErrors, nullptr);
    pumpEvents(200);
    showErrors->click();
    // The message prints the state of the button, which tells a click that could not work from a
    // dialog that did not open.
    ASSERT_TRUE(pumpUntil([&] { return window.findChild<OrderReceiptTasksView*>() != nullptr; }))
        << showErrors->isVisible() << showErrors->isEnabled() << showErrors->text().toStdString();
    auto* tasks = window.findChild<OrderReceiptTasksView*>();
    // The completed task is listed beside the failed one, not just the one to retry.
    EXPECT_EQ(tasks->taskRowCount(), 2);
    pumpEvents(20);
    screenshot(&window, "order_receipt_tasks");

    // Still failing: the tasks stay open with the re-read tasks.
    const QString tasksPath = OrderReceiptContext::tenantPath("/stores/store-2/receipts/receipt-2/tasks");
    const QString receiptPath = OrderReceiptContext::tenantPath("/stores/store-2/receipts/receipt-2");
    // The reply to the retry is the same in both rounds. What differs is the receipt read after
    // it, so that receipt decides whether the dialogs close.
    ctx.client->script("POST", tasksPath, 200, R"({"items":[]})");
    ctx.client->script("GET", receiptPath, 200, QByteArray::fromStdString(failedReceiptJson().dump()));
    QTest::mouseClick(tasks->retryButton(), Qt::LeftButton);
    pumpEvents(30);
    // The receipt read again is still failed, so the dialog must stay. The same view is used for
    // the second retry below.
    ASSERT_NE(window.findChild<OrderReceiptTasksView*>(), nullptr);

    // Now both the receipt's state and its task are complete, so nothing is left to retry.
    api::Json complete = failedReceiptJson();
    complete["orderReceiptState"] = "COMPLETE";
    complete["tasks"] = {{{"taskType", "PRINT_RECEIPT"}, {"status", "COMPLETE"}}};
    ctx.client->script("POST", tasksPath, 200, R"({"items":[]})");
    ctx.client->script("GET", receiptPath, 200, QByteArray::fromStdString(complete.dump()));
    QTest::mouseClick(tasks->retryButton(), Qt::LeftButton);
    // An empty top() means that no dialog is left: the receipts dialog underneath has to close
    // along with the tasks dialog.
    EXPECT_TRUE(pumpUntil([&] { return DialogHost::of(&window)->top() == nullptr; }))
        << "both dialogs closed; posts " << ctx.pathsOf("POST").join(",").toStdString() << " unused "
        << ctx.client->unusedScripts() << " tasks open " << (window.findChild<OrderReceiptTasksView*>() != nullptr);
}

TEST_F(OrderReceiptsTest, TheSettledTimeReadsTheStoresZoneNotThePcs)
{
    ScopedTheme theme(RetailThemeSetting::tallyraDefault);
    // Fixes the PC's own zone to UTC, so the fallback case gives 23:40 on whatever machine runs
    // the test.
    ScopedProcessTimeZone utc("UTC0");
    // The same moment, 23:40 UTC on 17 December, in each zone. Oslo is one hour ahead and already
    // on the 18th at 00:40, New York five behind at 18:40 on the 17th, and Auckland, in summer
    // time, thirteen ahead at 12:40 on the 18th.
    const struct {
        const char* zone;
        const char* shown;
    } cases[] = {
        {"Europe/Oslo", "18.12.2026, 00:40"},
        {"America/New_York", "17.12.2026, 18:40"},
        {"Pacific/Auckland", "18.12.2026, 12:40"},
        // a zone name the database does not know: the PC's own clock
        {"Nowhere/Atlantis", "17.12.2026, 23:40"},
    };
    // Matches a whole label of the form "18.12.2026, 00:40", so the settled time is found by its
    // shape without knowing which label holds it.
    const QRegularExpression moment(QStringLiteral("^\\d\\d\\.\\d\\d\\.\\d{4}, \\d\\d:\\d\\d$"));
    for (const auto& c : cases) {
        // Sets the store's zone for this round and must stand before the dialog opens. Its scope
        // ends with the round, so the next zone starts from a clean state.
        ScopedLocalTimeZone store(timeZoneByName(QString::fromLatin1(c.zone)));
        ctx.client->script("POST", searchPath, 200, receiptsPageOf({receiptContextJson([](api::Json& r) {
                               r["orderReceiptState"] = "COMPLETE";
                               r["settledAt"] = "2026-12-17T23:40:00.000Z";
                           })}));
        spawn(OrderReceiptsView::open(&window, receiptContextOrder(), ReceiptRepository(ctx.api()),
                                      PrinterRepository(ctx.api())),
              QStringLiteral("test"));
        // Looks in the top dialog layer, not in the whole window, where a view from the round
        // before could still be found. An empty view counts as not shown yet.
        const auto shown = [&]() -> OrderReceiptsView* {
            DialogLayer* top = DialogHost::of(&window)->top();
            auto* v = top ? top->findChild<OrderReceiptsView*>() : nullptr;
            return v && !v->rows().isEmpty() ? v : nullptr;
        };
        ASSERT_TRUE(pumpUntil([&] { return shown() != nullptr; })) << c.zone;
        pumpEvents(20);
        OrderReceiptsView* view = shown();
        ASSERT_EQ(view->rows().size(), 1) << c.zone;
        QStringList moments;
        for (QLabel* label : view->rows().at(0)->findChildren<QLabel*>())
            if (moment.match(label->text()).hasMatch())
                moments << label->text();
        // Comparing whole lists also demands that the row has exactly one such label, so the time
        // in a second zone beside it would fail.
        EXPECT_EQ(moments, QStringList{QString::fromLatin1(c.shown)}) << c.zone;
        if (QByteArray(c.zone) == "Pacific/Auckland")
            screenshot(&window, "order_receipts_settled_auckland");
        // Closes this round's dialog, so that top() finds the next one.
        DialogHost::of(&window)->closeAll();
        pumpEvents(20);
    }
}

} // namespace

TEST_F(OrderReceiptsTest, ALongSellerNameIsCutAtTwoLinesWithAnEllipsis)
{
    ScopedTheme theme(RetailThemeSetting::tallyraDefault);
    // Long enough that two lines cannot hold it in the seller column, which forces the cut.
    const QString longName = QStringLiteral(
        "Kari Margrethe Nordmann-Johansen Solbakken Haugland Fredriksen Østergaard Lindqvist Bergersen Amundsen");
    // The short name is the counterpart: it must stay on one line with no ellipsis, so cutting
    // every name would fail.
    struct Case {
        QString name;
        int lines;
        bool elided;
    } const cases[] = {{QStringLiteral("Kari"), 1, false}, {longName, 2, true}};
    for (const Case& c : cases) {
        ctx.client->script("POST", searchPath, 200, receiptsPageOf({receiptContextJson([&](api::Json& r) {
                               r["orderReceiptState"] = "COMPLETE";
                               r["sellerDisplayName"] = c.name.toStdString();
                           })}));
        spawn(OrderReceiptsView::open(&window, receiptContextOrder(), ReceiptRepository(ctx.api()),
                                      PrinterRepository(ctx.api())),
              QStringLiteral("test"));
        // The view of this round, not the closed one of the round before.
        const auto shown = [&]() -> OrderReceiptsView* {
            DialogLayer* top = DialogHost::of(&window)->top();
            auto* v = top ? top->findChild<OrderReceiptsView*>() : nullptr;
            return v && !v->rows().isEmpty() ? v : nullptr;
        };
        ASSERT_TRUE(pumpUntil([&] { return shown() != nullptr; }));
        pumpEvents(20);
        OrderReceiptsView* view = shown();
        auto* name = view->rows().at(0)->findChild<QLabel*>("orderReceiptsSellerName");
        ASSERT_NE(name, nullptr);
        // The label's text itself carries the line breaks, so splitting at them gives the lines as
        // they are drawn.
        const QStringList lines = name->text().split(u'\n');
        EXPECT_EQ(lines.size(), c.lines) << name->text().toStdString();
        // The ellipsis may stand only at the end of the last line, and only when the name was cut.
        EXPECT_EQ(lines.last().endsWith(QChar(0x2026)), c.elided) << name->text().toStdString();
        // Every line fits the width the column gives it, and the whole name stays behind the cut.
        for (const QString& line : lines) {
            // Measured with the label's own font against its inner width, so a line that passes is
            // not clipped when painted.
            EXPECT_LE(name->fontMetrics().horizontalAdvance(line), name->contentsRect().width()) << line.toStdString();
        }
        EXPECT_TRUE(name->text().startsWith(QStringLiteral("Kari"))) << name->text().toStdString();
        if (c.elided) {
            // One and a half line spacings separate one line from two: at a spacing of 20 the
            // limit is 30, which one line of 20 misses and two of 40 pass.
            EXPECT_GT(name->height(), name->fontMetrics().lineSpacing() * 3 / 2) << "two lines shown";
            screenshot(&window, "order_receipts_long_seller");
        }
        DialogHost::of(&window)->closeAll();
        pumpEvents(20);
    }
}

// The receipts read again: the keys stay on the control of the receipt that had them, in that
// receipt's new row wherever it stands now, never the first row's; the first row takes them only
// when the receipts are shown the first time.
TEST_F(OrderReceiptsTest, AReadAgainKeepsTheKeysOnTheReceiptTheyWereOn)
{
    // The two places in a row where the keys can be: the row's own button, or the print button
    // inside it.
    enum class Control { rowButton, printAction };
    struct Case {
        const char* name;
        Control control;
        // Whether the second answer puts the failed receipt first, which moves its row from index
        // 1 to index 0.
        bool failedOneFirst;
    };
    for (const Case& c : {Case{"row button, same order", Control::rowButton, false},
                          Case{"row button, the receipt first now", Control::rowButton, true},
                          Case{"print, same order", Control::printAction, false},
                          Case{"print, the receipt first now", Control::printAction, true}}) {
        SCOPED_TRACE(c.name);
        ctx.client->script("POST", searchPath, 200, receiptsPageOf({completeReceiptJson(), failedReceiptJson()}));
        // The test makes the cubit itself instead of calling OrderReceiptsView::open, because it
        // needs it later to have the receipts read again under the open view.
        auto cubit = OrderReceiptsCubit::create(receiptContextOrder(), ReceiptRepository(ctx.api()));
        auto* view = new OrderReceiptsView(cubit, PrinterRepository(ctx.api()), [] {});
        auto* dialog = new GlobalDialog({.dialogTitle = QStringLiteral("Receipts"), .width = 1000}, view);
        // Turns the dialog's task into one without a result, as spawn takes it here. The task is
        // passed as a parameter and not captured: parameters live in the coroutine's own frame,
        // while the lambda object is gone after this statement.
        spawn([](QCoro::Task<std::optional<QVariant>> t) -> QCoro::Task<void> { co_await std::move(t); }(
                                                             openLayer(&window, dialog->makeLayer())),
              QStringLiteral("test"));
        ASSERT_TRUE(pumpUntil([&] { return view->rows().size() == 2; }));
        // The first showing gives the first row the keys. Waiting for that here keeps this focus
        // from arriving after the test has moved the keys itself.
        ASSERT_TRUE(pumpUntil([&] { return view->rows().at(0)->isAncestorOf(QApplication::focusWidget()); }))
            << "the first row has the keys when the receipts are first shown";
        // Finds the control under test in a given row, so the same lookup serves the row before
        // and after the receipts are read again.
        const auto controlOf = [&](GlobalListItem* row) -> QWidget* {
            if (c.control == Control::rowButton)
                return row->rowButton();
            for (auto* a : row->findChildren<GlobalListItemActionWidget*>())
                if (a->isPrimary())
                    return a->button();
            return nullptr;
        };
        // The first answer has the failed receipt second, so this is the control of receipt-2 and
        // not one in the row that gets the keys by default.
        QWidget* before = controlOf(view->rows().at(1));
        ASSERT_NE(before, nullptr);
        before->setFocus(Qt::TabFocusReason);
        pumpEvents(5);
        // Confirms that the keys really are on receipt-2 before the rows change; without this the
        // final check would say nothing about keeping them.
        ASSERT_EQ(focusRecordOf(QApplication::focusWidget()), QStringLiteral("receipt-2"));

        ctx.client->script("POST", searchPath, 200,
                           c.failedOneFirst ? receiptsPageOf({failedReceiptJson(), completeReceiptJson()})
                                            : receiptsPageOf({completeReceiptJson(), failedReceiptJson()}));
        // The same call that loads the receipts at first, now with the view already showing rows.
        spawn(cubit->onInit(), QStringLiteral("test"));
        ASSERT_TRUE(pumpUntil([&] { return view->rows().size() == 2 && view->rows().at(0)->isVisible(); }));
        // The new row is looked up by its receipt and not by index, since receipt-2 is at index 0
        // when the failed receipt comes first and at index 1 otherwise.
        GlobalListItem* again = nullptr;
        for (GlobalListItem* row : view->rows())
            if (focusRecordOf(row) == QStringLiteral("receipt-2"))
                again = row;
        ASSERT_NE(again, nullptr);
        QWidget* expected = controlOf(again);
        // If the old control were still in use, the focus would be right without having been moved
        // at all. The old pointer is only compared, not followed, as its row may be deleted.
        ASSERT_NE(expected, before) << "the row is made anew";
        (void)pumpUntil([&] { return QApplication::focusWidget() == expected; }, 1000);
        // And no first-row focus comes later.
        pumpEvents(30);
        // The wait above may run out without failing the test. The focus is read here instead, so
        // the message can name the widget and the receipt that have the keys.
        QWidget* focus = QApplication::focusWidget();
        EXPECT_EQ(focus, expected) << "the keys are on " << (focus ? qPrintable(focus->objectName()) : "nothing")
                                   << " of " << (focus ? qPrintable(focusRecordOf(focus)) : "");
        if (c.control == Control::printAction && c.failedOneFirst)
            screenshot(&window, "order_receipts_read_again_keys_kept");
        DialogHost::of(&window)->closeAll();
        // Waits until no layer is left, so the old dialog cannot hold or take the keys when the
        // next round checks its first row.
        ASSERT_TRUE(pumpUntil([&] { return DialogHost::of(&window)->layers().isEmpty(); }));
        pumpEvents(10);
    }
}
