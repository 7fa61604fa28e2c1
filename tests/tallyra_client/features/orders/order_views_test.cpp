/*
 * Runs the order history dialog, the dialog for an order that is already open, the invoice actions
 * with their EHF section, and the settlement note text against a window that is really shown. The
 * dialogs get their reads as functions, and most of those wait on a Completer the test holds, so a
 * test can look at the loading state before it gives an answer or a failure. From there a test
 * pumps events until a widget with a known object name turns up, checks it and takes a screenshot.
 * The fixture sets the device, the time zone, the keyboard router and the banner before any dialog
 * opens, and closes the dialogs before it lets go of reads still waiting.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QTest>
#include <QTimeZone>
#include <QToolButton>
#include <cmath>
#include <stdexcept>

#include <qcoro/qcorotimer.h>

#include "core/keyboard/key_router.h"
#include "core/state/completer.h"
#include "core/state/spawn.h"
#include "core/time/clock.h"
#include "core/time/date_utils.h"
#include "data/models/device_info.h"
#include "data/models/payment/settlement.h"
#include "features/orders/order_history/order_history_dialog.h"
#include "features/orders/order_history/order_history_timeline_widget.h"
#include "features/orders/order_open_already_open/order_open_already_open_dialog.h"
#include "features/orders/widgets/order_widgets.h"
#include "support/device_context_fixture.h"
#include "support/keys.h"
#include "support/pump.h"
#include "support/qstring_printer.h"
#include "support/run_task.h"
#include "support/screenshot.h"
#include "widgets/banner.h"
#include "widgets/buttons.h"
#include "widgets/dialog_host.h"
#include "widgets/error_view.h"
#include "widgets/rich_text.h"
#include "widgets/small_views.h"

using namespace tallyra;

namespace {

// Takes the wall-clock time in Oslo and stores it as UTC by taking one hour off. 9:00 becomes 8:00
// UTC, and 0:30 on the 3rd passes hour -1, which has to come out as 23:30 on the 2nd for the
// two-day test to hold. The fixed hour fits only the days before summer time starts on 29 March
// 2026, so keep the days early in the month.
OrderHistoryEntry historyEntry(int day, int hour, int minute, const char* user, const char* text)
{
    // Oslo is UTC+1 in March.
    return OrderHistoryEntry{api::DateTime::utc(2026, 3, day, hour - 1, minute), QString::fromUtf8(user),
                             QString::fromUtf8(text)};
}

// Members go in reverse order of declaration, so the window is destroyed before the device
// context. The function from historyRead captures the fixture itself, which is why TearDown has to
// end the waiting reads while the fixture still exists.
class OrderViewsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The tenant given here is the one historyRead expects to be handed, and the one the till
        // read checks, so it has to be in place before a dialog is opened.
        DeviceInfo info;
        info.tenantInfo.tenantUid = QStringLiteral("tenant-t");
        info.storeInfo.storeUid = QStringLiteral("store-t");
        test::runTask(context.device().setDeviceInfo(info));
        // Days and times in the expectations are Oslo ones. With the zone set here they come out
        // the same whatever zone the machine running the tests is in.
        setLocalTimeZone(QTimeZone("Europe/Oslo"));
        KeyRouter::instance().install();
        window.resize(1280, 720);
        test::showActive(&window);
        GlobalBanner::init(&window);
        order.orderUid = QStringLiteral("order-1");
        order.storeUid = QStringLiteral("store-t");
        order.orderNumber = QStringLiteral("100042");
        // The store and till uids come back in AlreadyOpenNamesTheTill, which checks that the
        // dialog passes them on to its till read.
        order.tillUid = QStringLiteral("till-2");
        order.orderState = OrderOrderStateENUM::open;
    }
    void TearDown() override
    {
        // The dialogs close first, so the refusals below reach reads whose dialog is already told
        // to go. The loop doesn't skip answers a test has given, so those are completed a second
        // time. The pump then lets the woken coroutines run to their end, and the banner is reset
        // last so that they still find it set up.
        DialogHost::of(&window)->closeAll();
        // Reads a test left unanswered are refused, so that no task is left waiting for them.
        for (const auto& answer : historyAnswers)
            answer.complete(std::nullopt);
        test::pumpEvents(20);
        GlobalBanner::reset();
    }
    // Searches the whole widget tree under the window and skips widgets that are hidden, or that
    // sit in a hidden parent, so a leftover of the same name isn't taken for the one on show. It
    // gives nullptr when there is none, which lets the tests use it directly as a pumpUntil
    // condition.
    template <class T = QWidget>
    T* find(const QString& name) const
    {
        for (T* w : window.findChildren<T*>(name))
            if (w->isVisibleTo(&window))
                return w;
        return nullptr;
    }
    int layers() const { return int(DialogHost::of(&window)->layers().size()); }
    // The pump gives layout and painting time to catch up, so that the picture shows the state
    // just checked.
    void shoot(const QString& name)
    {
        test::pumpEvents(40);
        test::screenshot(&window, name);
    }
    // An empty text also stands for no banner at all, so a test that expects no banner can check
    // for emptiness alone.
    QString bannerText() const { return GlobalBanner::current() ? GlobalBanner::current()->text() : QString(); }

    // The history reads wait for the test's answer; none is a refusal.
    OrderHistoryRead historyRead()
    {
        // The body is a coroutine inside a lambda, so it reaches the captured fixture through the
        // lambda object, not through its own frame. It uses the capture only before the wait;
        // after it, it reads only its own local. Code added after the co_await that touches the
        // fixture would need both the lambda and the fixture to be alive still.
        return [this](QString, QString, QString tenant) -> QCoro::Task<OrderHistoryListResponse> {
            EXPECT_EQ(tenant, QStringLiteral("tenant-t"));
            // The list gets a copy while the coroutine awaits the local one. The tests rely on the
            // two sharing one state: completing historyAnswers[0] wakes the first read. Appending
            // comes before the wait, so the size of the list tells how many reads have begun.
            Completer<std::optional<OrderHistoryListResponse>> answer;
            historyAnswers.append(answer);
            std::optional<OrderHistoryListResponse> got = co_await answer;
            if (!got)
                throw std::runtime_error("The connection was lost");
            co_return *got;
        };
    }

    test::TestDeviceContext context;
    QWidget window;
    Order order;
    QList<Completer<std::optional<OrderHistoryListResponse>>> historyAnswers;
};

// Flattens the rows to short strings, so that order, grouping and times are compared in one go. An
// entry at 9:00 under its day gives "date 02.03.2026" and then "entry 09:00".
QStringList timelineShape(const OrderHistoryTimelineWidget* timeline)
{
    QStringList out;
    for (const auto& row : timeline->rows())
        out.append((row.isDate ? QStringLiteral("date ") : QStringLiteral("entry ")) + row.timeText);
    return out;
}

TEST_F(OrderViewsTest, HistoryShowsNewestFirstByLocalDay)
{
    spawn(OrderHistoryDialog::open(&window, order, historyRead()));
    // The read has to have begun before its answer can be completed by index. Until then the
    // dialog shows its working state, which the next line checks.
    test::pumpUntil([&] { return historyAnswers.size() == 1; });
    ASSERT_NE(find(QStringLiteral("orderHistoryWorking")), nullptr);
    shoot(QStringLiteral("order_history_loading"));

    OrderHistoryListResponse history;
    // Oldest first as the backend sends them; 00:30 on the 3rd in Oslo is still the 2nd in UTC.
    history.items = {historyEntry(2, 9, 0, "Kari Nordmann", "Order created"),
                     historyEntry(2, 15, 0, "Kari Nordmann",
                                  "Line added: Sykkelhjelm Pro, 1 pcs. <b>not bold</b> and a long text that wraps "
                                  "over more than one line in the dialog"),
                     historyEntry(3, 0, 30,
                                  "Ola Nordmann with a very long display name that will not fit on the "
                                  "line of the timeline at all",
                                  "Order parked"),
                     historyEntry(3, 8, 0, "Ola Nordmann", "Order confirmed")};
    historyAnswers[0].complete(history);
    test::pumpUntil([&] { return find<OrderHistoryTimelineWidget>(QStringLiteral("orderHistoryTimeline")); });
    const auto* timeline = find<OrderHistoryTimelineWidget>(QStringLiteral("orderHistoryTimeline"));
    // The backend's order is turned round, days as well as entries within a day. 00:30 stands
    // under 3 March because the local day decides; grouped by UTC it would be 23:30 under 2 March.
    EXPECT_EQ(timelineShape(timeline),
              (QStringList{"date 03.03.2026", "entry 08:00", "entry 00:30", "date 02.03.2026", "entry 15:00",
                           "entry 09:00"}));
    EXPECT_NE(find(QStringLiteral("orderHistoryFootnote")), nullptr);
    const QFontMetricsF dateMetrics(OrderHistoryEntryStyles::fromTheme().date.toFont());
    // The column is measured from a fixed sample date in the date font and rounded up to whole
    // pixels, so its width doesn't depend on which entries are listed.
    EXPECT_EQ(timeline->timeColumnWidth(), int(std::ceil(dateMetrics.horizontalAdvance(QStringLiteral("31.12.2000")))));
    auto* dialog = find(QStringLiteral("orderHistoryDialog"));
    ASSERT_NE(dialog, nullptr);
    // With the overlong name and the wrapping text in the list, the dialog must still be at least
    // 500 wide and stay within the window's height of 720.
    EXPECT_GE(dialog->width(), 500);
    EXPECT_LE(dialog->height(), 720);
    shoot(QStringLiteral("order_history_two_days"));

    test::tap(Qt::Key_Escape);
    test::pumpUntil([&] { return layers() == 0; });
    // The result of pumpUntil isn't looked at above, so this line is what fails the test if Escape
    // leaves the dialog open.
    EXPECT_EQ(layers(), 0);
}

TEST_F(OrderViewsTest, HistoryOfOneEntryAndOfNone)
{
    spawn(OrderHistoryDialog::open(&window, order, historyRead()));
    test::pumpUntil([&] { return historyAnswers.size() == 1; });
    OrderHistoryListResponse one;
    one.items = {historyEntry(2, 9, 0, "Kari Nordmann", "Order created")};
    historyAnswers[0].complete(one);
    test::pumpUntil([&] { return find<OrderHistoryTimelineWidget>(QStringLiteral("orderHistoryTimeline")); });
    EXPECT_EQ(timelineShape(find<OrderHistoryTimelineWidget>(QStringLiteral("orderHistoryTimeline"))),
              (QStringList{"date 02.03.2026", "entry 09:00"}));
    shoot(QStringLiteral("order_history_one_entry"));
    // The first dialog has to be gone before the second opens, or find could return its timeline
    // and the checks for an empty history would look at the wrong dialog.
    DialogHost::of(&window)->closeAll();
    test::pumpEvents(20);

    spawn(OrderHistoryDialog::open(&window, order, historyRead()));
    // The list of answers runs on through the test, so the second dialog's read is number two and
    // is answered at index 1.
    test::pumpUntil([&] { return historyAnswers.size() == 2; });
    historyAnswers[1].complete(OrderHistoryListResponse{});
    test::pumpUntil([&] { return find(QStringLiteral("orderHistoryEmpty")); });
    EXPECT_EQ(find(QStringLiteral("orderHistoryTimeline")), nullptr);
    EXPECT_EQ(find(QStringLiteral("orderHistoryFootnote")), nullptr);
    shoot(QStringLiteral("order_history_empty"));
}

TEST_F(OrderViewsTest, HistoryErrorRetries)
{
    spawn(OrderHistoryDialog::open(&window, order, historyRead()));
    test::pumpUntil([&] { return historyAnswers.size() == 1; });
    // No value makes the read throw, which is how the dialog gets to see a lost connection.
    historyAnswers[0].complete(std::nullopt);
    test::pumpUntil([&] { return find(QStringLiteral("orderHistoryError")); });
    auto* error = find<GlobalErrorWidget>(QStringLiteral("orderHistoryError"));
    ASSERT_NE(error, nullptr);
    EXPECT_TRUE(bannerText().isEmpty()) << "a failed read shows no banner";
    shoot(QStringLiteral("order_history_error"));

    // Checked before first() is called, which needs a list with something in it.
    ASSERT_FALSE(error->buttons().isEmpty());
    QTest::mouseClick(error->buttons().first(), Qt::LeftButton);
    // A second entry in the list proves that the button started a new read. It is left unanswered,
    // so the dialog stays in its working state for the checks below, and TearDown refuses it.
    test::pumpUntil([&] { return historyAnswers.size() == 2; });
    ASSERT_EQ(historyAnswers.size(), 2);
    test::pumpUntil([&] {
        return find(QStringLiteral("orderHistoryWorking")) && find(QStringLiteral("orderHistoryWorking"))->isVisible();
    });
    EXPECT_NE(find(QStringLiteral("orderHistoryWorking")), nullptr);
    // Still one layer: the retry runs in the same dialog and opens no second one on top.
    EXPECT_EQ(layers(), 1);
}

TEST_F(OrderViewsTest, AlreadyOpenNamesTheTill)
{
    // Declared before the read function that refers to it, and it has to live until the read has
    // ended, as the coroutine awaits this very object.
    Completer<std::optional<Till>> answer;
    OrderTillRead read = [&answer](QString store, QString tenant, QString till) -> QCoro::Task<Till> {
        // One comparison covers all three arguments and their order: "store-t", "tenant-t" and
        // "till-2" joined. Two of them swapped would give another string.
        EXPECT_EQ(store + tenant + till, QStringLiteral("store-ttenant-ttill-2"));
        std::optional<Till> got = co_await answer;
        if (!got)
            throw std::runtime_error("Till service unavailable");
        co_return *got;
    };
    // The outer optional tells whether the dialog has ended, the inner one holds its answer. An
    // end without an answer is therefore not mistaken for a dialog that is still open.
    std::optional<std::optional<bool>> result;
    // Kept in a named variable because the coroutine reaches its captures through the lambda
    // object, also after it has waited for the dialog. A temporary lambda would be gone by then.
    auto run = [&]() -> QCoro::Task<void> {
        auto dialog = OrderOpenAlreadyOpenDialog::open(&window, order, read);
        result = co_await std::move(dialog);
    };
    auto started = test::start(run());
    test::pumpUntil([&] { return find(QStringLiteral("alreadyOpenTillLine")); });
    // Looks the label up afresh on each call, so the test keeps no pointer to a label across a
    // rebuild of the dialog.
    auto tillLine = [&] { return find<QLabel>(QStringLiteral("alreadyOpenTillLine")); };
    ASSERT_NE(tillLine(), nullptr);
    EXPECT_TRUE(tillLine()->text().isEmpty()) << "no line while the read runs";
    shoot(QStringLiteral("order_already_open_reading"));

    Till till;
    till.name = QStringLiteral("Counter 2");
    // The line is put together from the name and this number: "Counter 2" and 2 give "(Counter 2,
    // 2)".
    till.tlllNumber = 2;
    answer.complete(till);
    test::pumpUntil([&] { return tillLine() && !tillLine()->text().isEmpty(); });
    EXPECT_EQ(tillLine()->text(), QStringLiteral("(Counter 2, 2)"));
    shoot(QStringLiteral("order_already_open_till"));

    test::tap(Qt::Key_Return, Qt::ControlModifier);
    test::pumpUntil([&] { return result.has_value(); });
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(*result, std::optional<bool>(true));
}

TEST_F(OrderViewsTest, AlreadyOpenTillReadFailureStillConfirms)
{
    OrderTillRead read = [](QString, QString, QString) -> QCoro::Task<Till> {
        // The short wait makes the failure arrive from the event loop, after the call that started
        // the read has returned, as a failing service would.
        co_await QCoro::sleepFor(std::chrono::milliseconds(5));
        throw std::runtime_error("Till service unavailable");
    };
    std::optional<std::optional<bool>> result;
    auto run = [&]() -> QCoro::Task<void> {
        auto dialog = OrderOpenAlreadyOpenDialog::open(&window, order, read);
        result = co_await std::move(dialog);
    };
    auto started2 = test::start(run());
    test::pumpUntil([&] {
        auto* l = find<QLabel>(QStringLiteral("alreadyOpenTillLine"));
        return l && !l->text().isEmpty();
    });
    auto* line = find<QLabel>(QStringLiteral("alreadyOpenTillLine"));
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->text(), QStringLiteral("(Unable to get which till)"));
    // Here a failed read does raise a banner, unlike in the history dialog, where the error view
    // stands alone. The dialog can still be confirmed, as the key press below shows.
    EXPECT_FALSE(bannerText().isEmpty());
    shoot(QStringLiteral("order_already_open_error"));
    test::tap(Qt::Key_Return, Qt::ControlModifier);
    test::pumpUntil([&] { return result.has_value(); });
    EXPECT_EQ(*result, std::optional<bool>(true));

    // The copy differs from the fixture's order in its state alone, so the two checks show that
    // the state decides: open asks for confirmation, parked doesn't.
    Order parked = order;
    parked.orderState = OrderOrderStateENUM::parked;
    EXPECT_FALSE(orderNeedsTakeOverConfirmation(parked));
    EXPECT_TRUE(orderNeedsTakeOverConfirmation(order));
}

TEST_F(OrderViewsTest, AlreadyOpenClosedDuringTheReadPublishesNothing)
{
    Completer<std::optional<Till>> answer;
    OrderTillRead read = [&answer](QString, QString, QString) -> QCoro::Task<Till> {
        std::optional<Till> got = co_await answer;
        if (!got)
            throw std::runtime_error("late failure");
        co_return *got;
    };
    // Nobody keeps the result here, as the dialog is closed from outside. What counts is what the
    // read does afterwards.
    spawn(OrderOpenAlreadyOpenDialog::open(&window, order, read));
    test::pumpUntil([&] { return layers() == 1; });
    DialogHost::of(&window)->closeAll();
    test::pumpEvents(20);
    // The failure comes only now, after the close has been pumped through, and must not reach the
    // banner. It also ends the waiting coroutine while answer still exists; TearDown only refuses
    // the history reads.
    answer.complete(std::nullopt);
    test::pumpEvents(30);
    EXPECT_TRUE(bannerText().isEmpty());
}

// The state is complete whatever has been paid, so the buttons can't be following it. 50000 with
// 20000 paid leaves 30000 open, 50000 with 50000 paid leaves nothing.
Settlement invoiceSettlement(qint64 amount, qint64 paid, qint64 payments)
{
    Settlement s;
    s.settlementCode = SettlementCodeENUM::invoice;
    s.amount = amount;
    s.paymentAmount = paid;
    s.paymentCount = payments;
    s.state = SettlementStateENUM::complete;
    return s;
}

TEST_F(OrderViewsTest, InvoiceActionsFollowTheBalanceAndTheEhfStatus)
{
    QStringList pressed;
    EhfInvoiceResponse failedStatus;
    failedStatus.statusOk = false;
    failedStatus.statusAt = api::DateTime::utc(2026, 3, 2, 13, 5);
    // The tags are there on purpose: the message must be shown letter for letter and not be read
    // as markup.
    failedStatus.statusMessage = QStringLiteral("<i>Receiver</i> not found in the ELMA register");
    // Builds fresh arguments for each widget. The callbacks all write to the one list of the test,
    // which outlives the widgets, so the order of presses can be checked across them.
    auto args = [&](bool sending) {
        OrderInvoiceActionsArgs a;
        a.showManualPaymentButton = true;
        a.showPaymentsButton = true;
        a.onPay = [&] { pressed << QStringLiteral("pay"); };
        a.onManualPayment = [&] { pressed << QStringLiteral("manual"); };
        a.onShowPayments = [&] { pressed << QStringLiteral("payments"); };
        a.ehf.status = AsyncData<EhfInvoiceResponse>::complete(failedStatus);
        a.ehf.onRefresh = [&] { pressed << QStringLiteral("refresh"); };
        a.ehf.onResend = [&] { pressed << QStringLiteral("resend"); };
        a.ehf.sending = sending;
        return a;
    };

    // The window is the parent, so the widget is also freed when a failed assertion leaves the
    // test early. Otherwise it is deleted by hand before the next one is placed on the same spot.
    auto* paid = new OrderInvoiceActionsWidget(invoiceSettlement(50000, 50000, 0), args(false), &window);
    paid->setGeometry(20, 20, 700, 200);
    paid->show();
    // Nothing is left to pay, 50000 - 50000 = 0, so both ways of paying are off. The payments
    // button is off for another reason: its count is 0.
    EXPECT_FALSE(paid->payButton()->isEnabled());
    EXPECT_FALSE(paid->manualPaymentButton()->isEnabled());
    EXPECT_FALSE(paid->paymentsButton()->isEnabled());
    EXPECT_TRUE(paid->paymentsButton()->text().contains(QStringLiteral("Show payments (0)")));
    ASSERT_NE(paid->ehfSection(), nullptr);
    EXPECT_TRUE(paid->ehfSection()->refreshButton()->isVisible());
    auto* message = paid->findChild<RichTextView*>(QStringLiteral("ehfInvoiceStatusMessage"));
    ASSERT_NE(message, nullptr);
    EXPECT_EQ(message->text(), failedStatus.statusMessage);
    auto* chip = paid->findChild<GlobalChipWidget*>(QStringLiteral("ehfInvoiceStatusChip"));
    ASSERT_NE(chip, nullptr);
    EXPECT_EQ(chip->fillColor(), QColor(0xC2, 0x0A, 0x0A));
    shoot(QStringLiteral("order_invoice_actions_paid_ehf_error"));
    QTest::mouseClick(paid->ehfSection()->refreshButton(), Qt::LeftButton);
    delete paid;

    // Now 30000 is open and there is one payment, so the buttons that were off come on. The resend
    // is under way, which hides the refresh and sets the resend button working.
    auto* open = new OrderInvoiceActionsWidget(invoiceSettlement(50000, 20000, 1), args(true), &window);
    open->setGeometry(20, 20, 700, 200);
    open->show();
    EXPECT_TRUE(open->payButton()->isEnabled());
    EXPECT_TRUE(open->paymentsButton()->isEnabled());
    EXPECT_FALSE(open->ehfSection()->refreshButton()->isVisible()) << "hidden while resending";
    EXPECT_TRUE(open->ehfSection()->resendButton()->isWorking());
    shoot(QStringLiteral("order_invoice_actions_resending"));
    QTest::mouseClick(open->payButton(), Qt::LeftButton);
    // "refresh" comes from the first widget and "pay" from this one, with nothing in between:
    // showing the widgets calls no callback.
    EXPECT_EQ(pressed, (QStringList{"refresh", "pay"}));
    delete open;

    OrderInvoiceActionsArgs loading = args(false);
    // A read that failed is something else than a read that answered with a bad status. Here there
    // is no status at all, and the section shows the text of the read's error.
    loading.ehf.status = AsyncData<EhfInvoiceResponse>::failed(QStringLiteral("EHF status could not be read"));
    auto* withError = new OrderInvoiceActionsWidget(invoiceSettlement(50000, 0, 0), loading, &window);
    withError->setGeometry(20, 20, 700, 200);
    withError->show();
    auto* errorText = withError->findChild<QLabel*>(QStringLiteral("ehfInvoiceError"));
    ASSERT_NE(errorText, nullptr);
    EXPECT_EQ(errorText->text(), QStringLiteral("EHF status could not be read"));
    shoot(QStringLiteral("order_invoice_actions_ehf_read_error"));
    delete withError;
}

// A read that shows something else cross-fades: the new content comes in as the picture of the
// old one goes, over 200 ms, and then only the content is left.
TEST_F(OrderViewsTest, TheEhfSectionCrossFadesToANewRead)
{
    // The fade is stepped by hand from here, so the halfway point doesn't depend on how fast the
    // machine is.
    ScopedVirtualClock clock;
    EhfInvoiceResponse sent;
    sent.statusOk = true;
    sent.statusAt = api::DateTime::utc(2026, 3, 2, 13, 5);
    EhfInvoiceSectionArgs reading;
    reading.status = AsyncData<EhfInvoiceResponse>::inProgress();
    auto* before = new EhfInvoiceSection(reading, &window);
    before->setGeometry(20, 20, 500, 120);
    before->show();
    // The picture must be taken while the old section still exists, as it is deleted before the
    // fade starts.
    const QPixmap old = before->content()->grab();
    ASSERT_FALSE(old.isNull());

    EhfInvoiceSectionArgs done;
    done.status = AsyncData<EhfInvoiceResponse>::complete(sent);
    auto* after = new EhfInvoiceSection(done, &window);
    after->setGeometry(20, 20, 500, 120);
    after->show();
    EXPECT_NE(after->readKind(), before->readKind());
    delete before;
    after->crossFadeFrom(old);
    auto* fadingOut = after->findChild<QLabel*>(QStringLiteral("ehfInvoiceFadingOut"));
    ASSERT_NE(fadingOut, nullptr);
    EXPECT_EQ(fadingOut->pos(), after->content()->pos()) << "the old picture lies over the content";
    // A widget without an effect is fully opaque, so it counts as 1. The search is for the opacity
    // effect alone.
    const auto opacityOf = [](QWidget* w) {
        auto* e = qobject_cast<QGraphicsOpacityEffect*>(w->graphicsEffect());
        return e ? e->opacity() : 1.0;
    };
    EXPECT_NEAR(opacityOf(after->content()), 0, 0.01);
    // Half of the 200 ms, so 100. The wide bounds of 0.2 and 0.8 leave room for an easing curve,
    // while the sum of both opacities has to stay at 1 whatever the curve.
    clock->advance(EhfInvoiceSection::kCrossFadeMs / 2);
    test::pumpEvents(5);
    EXPECT_GT(opacityOf(after->content()), 0.2);
    EXPECT_LT(opacityOf(after->content()), 0.8);
    EXPECT_NEAR(opacityOf(after->content()) + opacityOf(fadingOut), 1, 0.01);
    // A whole duration more makes 300 ms in all, well past the end at 200.
    clock->advance(EhfInvoiceSection::kCrossFadeMs);
    test::pumpEvents(5);
    EXPECT_FALSE(after->isCrossFading());
    // The effect must be taken off, not just left at full opacity. That the picture's label is
    // gone too shows that the fade cleans up after itself.
    EXPECT_EQ(after->content()->graphicsEffect(), nullptr);
    EXPECT_EQ(after->findChild<QLabel*>(QStringLiteral("ehfInvoiceFadingOut")), nullptr);
    EXPECT_NE(after->findChild<GlobalChipWidget*>(QStringLiteral("ehfInvoiceStatusChip")), nullptr);
    delete after;
}

// Needs neither window nor device, so it runs without the fixture. An invoice gives its own text
// even with nothing paid, and for a card the sign of the amount decides: -15000 is a refund, 15000
// a payment.
TEST(OrderLineSettlementNote, TextsByKind)
{
    Settlement invoice = invoiceSettlement(100, 0, 0);
    EXPECT_EQ(orderItemSettlementText(invoice), QStringLiteral("Invoice created"));
    Settlement refund;
    refund.settlementCode = SettlementCodeENUM::netsCard;
    refund.amount = -15000;
    EXPECT_EQ(orderItemSettlementText(refund), QStringLiteral("Refunded"));
    refund.amount = 15000;
    EXPECT_EQ(orderItemSettlementText(refund), QStringLiteral("Paid"));
}

} // namespace
