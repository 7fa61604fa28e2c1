/*
 * Tests how opening or creating an order takes over the sale: password first, then the question
 * about an order already open, then the sale dialog, and after a pause of 100 ms the change of the
 * sale itself. The fixture replaces the clock with a virtual one, so the pause ends when a test
 * advances it. Dialogs are real and are answered with key presses, while the password and the sale
 * dialog are callbacks that write to `events`. The backend is a fake whose `calls` show what
 * reached it.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QWidget>
#include <functional>

#include "core/keyboard/key_router.h"
#include "core/root/app_root.h"
#include "core/state/spawn.h"
#include "core/time/clock.h"
#include "features/sale/ui_functions/open_order.h"
#include "l10n/localization_scope.h"
#include "support/keys.h"
#include "support/pump.h"
#include "support/run_task.h"
#include "tallyra_client/features/sale/sale_cubit/sale_test_support.h"
#include "widgets/dialog_host.h"

namespace tallyra::test {
namespace {

QCoro::Task<bool> openOrderPassword(bool answer) { co_return answer; }

class OpenOrderInSale : public ::testing::Test {
protected:
    void SetUp() override
    {
        KeyRouter::instance().install();
        LocalizationScope::instance().setAppLanguageCode(QStringLiteral("en"));
        // Registered before the first action runs, because an action that waited on the real clock
        // would not react to clock.advance().
        AppRoot::self().replace<Clock>(&clock);
        sale = SaleCubit::create(fake->backend());
        opening.sale = sale;
        opening.isTouchMode = [this] { return touch; };
        // `password` is read when the question comes, so a test can change the answer between two
        // actions.
        opening.confirmPassword = [this](QWidget*, bool credit) {
            events << (credit ? QStringLiteral("password credit") : QStringLiteral("password"));
            return openOrderPassword(password);
        };
        opening.showOpenSale = [this](QWidget*) { events << QStringLiteral("show"); };
        window.resize(900, 600);
        window.show();
        QApplication::setActiveWindow(&window);
    }
    void TearDown() override
    {
        // Open dialogs are closed and their tasks given time to end while the window and the clock
        // still exist. The clock is a member of this fixture, so its registration is removed
        // before it is destroyed.
        DialogHost::of(&window)->closeAll();
        pumpEvents(10);
        AppRoot::self().replace<Clock>(nullptr);
    }
    // Puts an order into the sale directly, past the password, the dialogs and the pause, to set
    // up a starting point.
    void openInSale(const Order& order)
    {
        fake->orders.insert(order.orderUid, order);
        runTask(sale->onOpenOrder(order.orderUid, order.storeUid));
    }
    // Runs the action, answering its questions with the keys, and lets the 100 ms pass.
    template <class Task>
    void run(Task task, QList<Qt::Key> keys = {})
    {
        // The task is started but not awaited, since it stops at dialogs and at the pause. Each
        // key waits until a dialog is up; a key sent earlier would have nothing to answer.
        auto running = test::start(std::move(task));
        for (Qt::Key k : keys) {
            ASSERT_TRUE(pumpUntil([&] { return DialogHost::of(&window)->top() != nullptr; }));
            pumpEvents(5);
            keyDown(k);
        }
        // At most 50 steps of 20 ms, one second of virtual time. The 100 ms pause takes about five
        // of them; a task that is still waiting for an unexpected dialog makes the assertion below
        // fail instead of hanging the test.
        for (int i = 0; i < 50 && !running.done(); ++i) {
            clock.advance(20);
            pumpEvents(5);
        }
        ASSERT_TRUE(running.done());
    }
    // Gives an empty text when no dialog is open or it has no such label, so a check with
    // contains() fails cleanly.
    QString dialogBody() const
    {
        DialogLayer* top = DialogHost::of(&window)->top();
        auto* body = top ? top->findChild<QLabel*>(QStringLiteral("replaceOrderBody")) : nullptr;
        return body ? body->text() : QString();
    }

    // Declared first and therefore destroyed last, after the sale and the window that may still
    // use it.
    VirtualClock clock;
    std::shared_ptr<FakeSaleBackend> fake = std::make_shared<FakeSaleBackend>();
    std::shared_ptr<SaleCubit> sale;
    SaleOpening opening;
    bool touch = false;
    bool password = true;
    QStringList events;
    QWidget window;
};

// Minus 100 hundredths is one returned piece, which is enough to make the order count as a return.
OrderItem openOrderReturnLine()
{
    OrderItem item = saleLine(QStringLiteral("ret"));
    item.quantityOrdered = -100;
    return item;
}

TEST_F(OpenOrderInSale, AnOrderWithAReturnOpensInReturnModeUnlessForced)
{
    struct Case {
        std::optional<bool> force;
        bool returnMode;
    };
    // With no value given, the return line decides: credit password and return mode. A forced
    // false overrides the line, and the plain password is asked.
    for (const Case& c : {Case{std::nullopt, true}, Case{false, false}}) {
        events.clear();
        sale->onResetStateToInitial();
        const Order past = saleOrder(QStringLiteral("past"), {openOrderReturnLine()});
        fake->orders.insert(past.orderUid, past);
        OpenOrderOptions options;
        options.forceReturnMode = c.force;
        run(onOpenOrder(&window, opening, past, options));
        EXPECT_EQ(events.first(), c.returnMode ? QStringLiteral("password credit") : QStringLiteral("password"));
        EXPECT_EQ(events.last(), QStringLiteral("show"));
        ASSERT_TRUE(sale->state().hasOpenOrder());
        EXPECT_EQ(sale->state().returnMode, c.returnMode);
    }
}

TEST_F(OpenOrderInSale, TheSaleChangesOnlyAHundredMillisecondsAfterTheDialogShows)
{
    const Order next = saleOrder(QStringLiteral("next"));
    fake->orders.insert(next.orderUid, next);
    auto runningTask = test::start(onOpenOrder(&window, opening, next));
    pumpEvents(10);
    EXPECT_EQ(events.last(), QStringLiteral("show"));
    // At 90 ms the order must not have been fetched yet; 20 ms more bring the total to 110 and
    // pass the limit.
    clock.advance(90);
    pumpEvents(10);
    EXPECT_FALSE(fake->calls.contains(QStringLiteral("getOrder next")));
    clock.advance(20);
    ASSERT_TRUE(pumpUntil([&] { return runningTask.done(); }));
    EXPECT_TRUE(fake->calls.contains(QStringLiteral("getOrder next")));
}

TEST_F(OpenOrderInSale, AnUnfinishedOrderIsParkedFirstAndTheNewOneOpensWithoutReturnMode)
{
    openInSale(saleOrder(QStringLiteral("open"), {saleLine(QStringLiteral("a"))}));
    const Order past = saleOrder(QStringLiteral("past"), {openOrderReturnLine()});
    fake->orders.insert(past.orderUid, past);
    // Park has the focus first.
    run(onOpenOrder(&window, opening, past), {Qt::Key_Return});
    // Parking reaches the backend before the new order opens. Although the past order has a return
    // line, which would switch on return mode in an empty sale, the mode stays off on this path.
    EXPECT_TRUE(fake->calls.contains(QStringLiteral("changeOrderStatus open parked")));
    ASSERT_TRUE(sale->state().hasOpenOrder());
    EXPECT_EQ(sale->state().order.data->orderUid, QStringLiteral("past"));
    EXPECT_FALSE(sale->state().returnMode);
}

TEST_F(OpenOrderInSale, AnOrderWithReceiptsOffersSaveAndCloseAndASettledOneIsNotAsked)
{
    OrderItem paid = saleLine(QStringLiteral("a"));
    // A receipt on one line is what changes the offer from parking to saving and closing.
    paid.orderReceiptUid = QStringLiteral("r1");
    openInSale(saleOrder(QStringLiteral("open"), {paid}));
    const Order next = saleOrder(QStringLiteral("next"));
    fake->orders.insert(next.orderUid, next);
    // Started without waiting, because the dialog has to be inspected before it is answered.
    spawn(onOpenOrder(&window, opening, next), QStringLiteral("test"));
    ASSERT_TRUE(pumpUntil([&] { return DialogHost::of(&window)->top() != nullptr; }));
    DialogLayer* top = DialogHost::of(&window)->top();
    EXPECT_TRUE(top->findChild<QWidget*>(QStringLiteral("replaceOrderAction_closeAsConfirm")));
    EXPECT_FALSE(top->findChild<QWidget*>(QStringLiteral("replaceOrderAction_park")));
    EXPECT_TRUE(dialogBody().contains(QStringLiteral("N-open")));
    // Escape leaves everything as it was.
    keyDown(Qt::Key_Escape);
    pumpEvents(10);
    EXPECT_EQ(sale->state().order.data->orderUid, QStringLiteral("open"));

    Order settled = saleOrder(QStringLiteral("settled"));
    settled.settleState = OrderSettleStateENUM::complete;
    openInSale(settled);
    // No keys are passed: the settled order must give way without a question, or the action would
    // not finish.
    run(onOpenOrder(&window, opening, next));
    EXPECT_EQ(sale->state().order.data->orderUid, QStringLiteral("next"));
}

TEST_F(OpenOrderInSale, CreatingInKeyboardModeShowsTheOpenOrderAndSetsTheFlags)
{
    openInSale(saleOrder(QStringLiteral("open"), {saleLine(QStringLiteral("a"))}));
    // Set beforehand so that the check below sees the flag being cleared and not merely its
    // default.
    sale->onCreateNextVatFreeSet(true);
    // `touch` is false here. In this mode the order that is open stays, and nothing is created on
    // the backend.
    run(onCreateOrder(&window, opening));
    EXPECT_EQ(events.last(), QStringLiteral("show"));
    EXPECT_FALSE(sale->state().createNextAsVatFree);
    EXPECT_FALSE(sale->state().returnMode);
    EXPECT_EQ(sale->state().order.data->orderUid, QStringLiteral("open"));
    EXPECT_FALSE(fake->calls.contains(QStringLiteral("createOrder")));
    // A refused password stops before anything shows.
    events.clear();
    password = false;
    run(onCreateOrder(&window, opening, true));
    EXPECT_EQ(events, QStringList{"password credit"});
    EXPECT_FALSE(sale->state().returnMode);
}

TEST_F(OpenOrderInSale, AWindowClosedDuringThePauseEndsTheActionAndLeavesTheSaleAsItIs)
{
    const Order next = saleOrder(QStringLiteral("next"));
    fake->orders.insert(next.orderUid, next);
    struct Case {
        const char* name;
        bool openFirst;
        std::function<QCoro::Task<void>(QWidget*)> action;
        QList<Qt::Key> keys;
    };
    // The first action is started with both of its switches on, so the flags found false at the
    // end show that nothing was applied after the window had gone.
    const QList<Case> cases{
        {"create", false, [&](QWidget* w) { return onCreateOrder(w, opening, true, true); }, {}},
        {"open", false, [&](QWidget* w) { return onOpenOrder(w, opening, next); }, {}},
        {"park and open", true, [&](QWidget* w) { return onOpenOrder(w, opening, next); }, {Qt::Key_Return}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sale->onResetStateToInitial();
        if (c.openFirst)
            openInSale(saleOrder(QStringLiteral("open"), {saleLine(QStringLiteral("a"))}));
        fake->calls.clear();
        events.clear();
        // A window of its own for each case, as it is deleted in the middle of the action; the
        // fixture's window has to survive for the rest.
        auto* place = new QWidget;
        place->resize(900, 600);
        place->show();
        QApplication::setActiveWindow(place);
        auto runningTask = test::start(c.action(place));
        for (Qt::Key k : c.keys) {
            ASSERT_TRUE(pumpUntil([&] { return DialogHost::of(place)->top() != nullptr; }));
            pumpEvents(5);
            keyDown(k);
        }
        // "show" marks the start of the pause. The task must still be unfinished afterwards,
        // otherwise the window would be deleted too late to test anything.
        ASSERT_TRUE(pumpUntil([&] { return events.contains(QStringLiteral("show")); }));
        pumpEvents(5);
        ASSERT_FALSE(runningTask.done());
        delete place;
        settle(); // the clock stands still
        EXPECT_TRUE(runningTask.done());
        // The action ended without time passing, and it must also have withdrawn its timer.
        // Advancing 200 ms, twice the pause, then shows that nothing continues late.
        EXPECT_EQ(clock.pendingTimers(), 0);
        clock.advance(200);
        pumpEvents(10);
        // Empty in the parking case too: the choice was made in the dialog, but parking is not
        // sent until the pause is over, so the old order is still open.
        EXPECT_EQ(fake->calls, QStringList{});
        EXPECT_FALSE(sale->state().returnMode);
        EXPECT_FALSE(sale->state().createNextAsVatFree);
        EXPECT_EQ(sale->state().hasOpenOrder(), c.openFirst);
        QApplication::setActiveWindow(&window);
    }
}

TEST_F(OpenOrderInSale, MakingRoomAnswersTrueOnlyWhenTheSaleIsFree)
{
    bool room = false;
    auto prepare = [&](QList<Qt::Key> keys) {
        room = false;
        // Turns the task with an answer into one without, which run() can drive, and stores the
        // answer in `room`. Since `room` is reset first, a stale true from the call before cannot
        // pass for a result.
        run(
            [](QCoro::Task<bool> t, bool* r) -> QCoro::Task<void> {
                *r = co_await std::move(t);
            }(onPrepareSaleForNewOrder(&window, opening, QStringLiteral("Park first?")), &room),
            keys);
    };
    // With no order open there is no question, so no key is needed.
    prepare({});
    EXPECT_TRUE(room);

    // Parking goes straight to the cubit here, and its result decides whether the sale counts as
    // free.
    opening.parkOrConfirmOrder = [this](QWidget*) { return sale->onOrderParked(); };
    openInSale(saleOrder(QStringLiteral("open"), {saleLine(QStringLiteral("a"))}));
    // A park that fails keeps the order and answers false.
    fake->failing << QStringLiteral("changeOrderStatus open parked");
    prepare({Qt::Key_Return});
    EXPECT_FALSE(room);
    EXPECT_TRUE(sale->state().hasOpenOrder());
    // Cancel answers false.
    prepare({Qt::Key_Escape});
    EXPECT_FALSE(room);
    // X asks to delete; yes deletes and answers true.
    prepare({Qt::Key_X, Qt::Key_Return});
    // Two keys for two dialogs: X in the first opens the question about deleting, Return accepts
    // it. The order is the one that survived the failed park and the cancel above.
    EXPECT_TRUE(room);
    EXPECT_TRUE(fake->calls.contains(QStringLiteral("deleteOrder open")));
    EXPECT_FALSE(sale->state().hasOpenOrder());
}

} // namespace
} // namespace tallyra::test
