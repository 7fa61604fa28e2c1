#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QMainWindow>

#include "app/log_out/log_out_user.h"
#include "core/keyboard/key_router.h"
#include "core/state/completer.h"
#include "core/state/spawn.h"
#include "http/http_exceptions.h"
#include "l10n/localization_scope.h"
#include "support/keys.h"
#include "support/pump.h"
#include "support/qstring_printer.h"
#include "support/run_task.h"
#include "support/screenshot.h"
#include "widgets/banner.h"
#include "widgets/buttons.h"
#include "widgets/dialog_host.h"
#include "widgets/loading_overlay.h"

namespace tallyra::test {
namespace {

// Everything the sequence does, written down in order: the order calls of the log-out
// controller, the save of the sale, the sign-out, the reset and the theme.
struct LogOutSequenceRig {
    QStringList calls;
    int themeResets = 0;
    bool authenticated = true;
    std::optional<LogOutOpenOrder> open;
    std::exception_ptr orderFailure;
    std::exception_ptr saveFailure;
    std::optional<Completer<bool>> saveGate;
    bool overlayDuringSave = false;
    QWidget* overlayHost = nullptr;
    // A save that parks or confirms the order leaves the sale without it.
    bool saveEndsOrder = false;

    LogOutBackend orders()
    {
        LogOutBackend b;
        b.changeOrderStatus = [this](QString uid, OrderChangeStatusENUM status) -> QCoro::Task<void> {
            calls << uid
                    + (status == OrderChangeStatusENUM::confirmed ? QStringLiteral(" confirmed")
                                                                  : QStringLiteral(" parked"));
            if (orderFailure)
                std::rethrow_exception(orderFailure);
            co_return;
        };
        b.deleteOrder = [this](QString uid) -> QCoro::Task<void> {
            calls << uid + QStringLiteral(" deleted");
            if (orderFailure)
                std::rethrow_exception(orderFailure);
            co_return;
        };
        return b;
    }

    LogOutSequenceActions actions()
    {
        LogOutSequenceActions a;
        a.isAuthenticated = [this] { return authenticated; };
        a.isSignedIn = [this] { return authenticated; };
        a.openOrder = [this] { return open; };
        a.saveOpenOrder = [this]() -> QCoro::Task<void> {
            calls << QStringLiteral("save");
            if (saveGate) {
                overlayDuringSave = GlobalLoadingOverlayWidget::of(overlayHost)->isLoading();
                const Completer<bool> wait = *saveGate;
                co_await wait;
            }
            if (saveFailure)
                std::rethrow_exception(saveFailure);
            if (saveEndsOrder)
                open.reset();
        };
        a.signOut = [this](std::optional<QString> uid) -> QCoro::Task<void> {
            calls << QStringLiteral("signOut ") + uid.value_or(QStringLiteral("-"));
            co_return;
        };
        a.resetDevice = [this]() -> QCoro::Task<void> {
            calls << QStringLiteral("reset");
            co_return;
        };
        a.changeThemeToDefault = [this] { ++themeResets; };
        a.overlayContext = [this] { return overlayHost; };
        return a;
    }
};

LogOutOpenOrder logOutOrder(bool settled = false, bool confirm = false)
{
    LogOutOpenOrder o;
    o.orderUid = QStringLiteral("order-1");
    o.orderNumber = QStringLiteral("100001");
    o.isSettled = settled;
    o.canBeSaved = !settled;
    o.shouldBeConfirmed = confirm;
    return o;
}

class LogOutSequenceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        LocalizationScope::instance().setAppLanguageCode(QStringLiteral("en"));
        KeyRouter::instance().install();
        window.resize(1280, 720);
        page = new QLabel(QStringLiteral("Sale"));
        window.setCentralWidget(page);
        showActive(&window);
        GlobalBanner::init(&window);
        rig.overlayHost = &window;
        cubit = LogOutCubit::create(rig.orders());
        sequence = LogOutSequence::create(cubit, rig.actions());
        std::weak_ptr<LogOutSequence> weak = sequence;
        listener = std::make_unique<LogOutListener>(cubit, &window, [weak](const LogOutTarget& target) {
            if (auto s = weak.lock())
                spawn(s->finish(target));
        });
    }
    void TearDown() override
    {
        DialogHost::of(&window)->closeAll();
        listener.reset();
        GlobalBanner::reset();
        cubit->close();
        LocalizationScope::instance().setAppLanguageCode(QStringLiteral("en"));
    }

    QList<DialogLayer*> layers() { return DialogHost::of(&window)->layers(); }
    QString topBody()
    {
        DialogLayer* top = DialogHost::of(&window)->top();
        auto* body = top ? top->findChild<QLabel*>(QStringLiteral("confirmDialogBody")) : nullptr;
        return body ? body->text() : QString();
    }
    // Starts the asked log-out; the question (if any) is up when this returns.
    void logOut(LogOutTarget target = {})
    {
        spawn(sequence->onLogoutUser(page, std::move(target)));
        pumpEvents(20);
    }
    bool overlayUp() { return GlobalLoadingOverlayWidget::of(&window)->isLoading(); }

    LogOutSequenceRig rig;
    QMainWindow window;
    QLabel* page = nullptr;
    std::shared_ptr<LogOutCubit> cubit;
    std::shared_ptr<LogOutSequence> sequence;
    std::unique_ptr<LogOutListener> listener;
};

TEST_F(LogOutSequenceTest, NoOrderOrAPaidOneSignsOutAtOnceWithoutAQuestion)
{
    struct NoQuestionCase {
        const char* name;
        std::optional<LogOutOpenOrder> open;
        bool authenticated;
        LogOutTarget target;
        QStringList calls;
    };
    const NoQuestionCase cases[] = {
        {"no order", std::nullopt, true, {}, {"signOut -"}},
        {"paid order", logOutOrder(true), true, {}, {"signOut -"}},
        {"nobody signed in", std::nullopt, false, {}, {}},
        // The registration choice works without a signed-in user.
        {"other registration",
         std::nullopt,
         false,
         LogOutTarget(std::optional<QString>(QStringLiteral("reg-2"))),
         {"signOut reg-2"}},
        {"delete all", logOutOrder(true), true, LogOutTarget::deviceReset(), {"signOut -", "reset"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        rig.calls.clear();
        rig.themeResets = 0;
        rig.open = c.open;
        rig.authenticated = c.authenticated;
        logOut(c.target);
        EXPECT_TRUE(layers().isEmpty());
        EXPECT_EQ(rig.calls, c.calls);
        EXPECT_EQ(rig.themeResets, c.calls.isEmpty() ? 0 : 1);
    }
}

TEST_F(LogOutSequenceTest, TheQuestionParksConfirmsOrCancels)
{
    struct AnswerCase {
        const char* name;
        bool confirm;
        Qt::Key key;
        LogOutTarget target;
        QStringList calls;
    };
    const AnswerCase cases[] = {
        // The park button has the focus: Enter parks.
        {"park", false, Qt::Key_Return, {}, {"order-1 parked", "signOut -"}},
        // Confirmed before the sale took it up: the park button confirms.
        {"confirm", true, Qt::Key_Return, {}, {"order-1 confirmed", "signOut -"}},
        {"cancel", false, Qt::Key_Escape, {}, {}},
        {"park then reset",
         false,
         Qt::Key_Return,
         LogOutTarget::deviceReset(),
         {"order-1 parked", "signOut -", "reset"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        rig.calls.clear();
        rig.themeResets = 0;
        rig.open = logOutOrder(false, c.confirm);
        logOut(c.target);
        ASSERT_EQ(layers().size(), 1);
        EXPECT_EQ(topBody(), QStringLiteral("Park or delete order before you log out"));
        if (c.key == Qt::Key_Return)
            screenshot(&window, QStringLiteral("log_out_park_question"));
        tap(c.key);
        EXPECT_TRUE(pumpUntil([&] { return rig.calls.size() == c.calls.size(); }));
        pumpEvents(20);
        EXPECT_EQ(rig.calls, c.calls);
        EXPECT_EQ(rig.themeResets, c.calls.isEmpty() ? 0 : 1);
        EXPECT_TRUE(layers().isEmpty());
        EXPECT_FALSE(sequence->isAsking());
        EXPECT_FALSE(overlayUp());
    }
}

TEST_F(LogOutSequenceTest, DeleteAsksAgainAndItsCancelLeavesTheParkQuestionOpen)
{
    rig.open = logOutOrder();
    logOut();
    // The shortcut repeats: still one question.
    logOut();
    ASSERT_EQ(layers().size(), 1);

    tap(Qt::Key_X);
    ASSERT_EQ(layers().size(), 2);
    EXPECT_EQ(topBody(), QStringLiteral("Delete order 100001?"));
    screenshot(&window, QStringLiteral("log_out_delete_question"));
    tap(Qt::Key_Escape);
    ASSERT_EQ(layers().size(), 1);
    EXPECT_EQ(topBody(), QStringLiteral("Park or delete order before you log out"));
    EXPECT_TRUE(rig.calls.isEmpty());

    tap(Qt::Key_X);
    ASSERT_EQ(layers().size(), 2);
    tap(Qt::Key_Return);
    ASSERT_TRUE(pumpUntil([&] { return rig.calls.contains(QStringLiteral("signOut -")); }));
    EXPECT_EQ(rig.calls, (QStringList{"order-1 deleted", "signOut -"}));
    EXPECT_EQ(rig.themeResets, 1);
    // The park question goes with every other dialog when the login page comes.
    EXPECT_EQ(layers().size(), 1);
}

TEST_F(LogOutSequenceTest, ARefusedParkOrDeletionKeepsTheUserSignedInWithTheBanner)
{
    rig.open = logOutOrder();
    rig.orderFailure = std::make_exception_ptr(NoInternetConnectionException());
    for (Qt::Key choice : {Qt::Key_Return, Qt::Key_X}) {
        SCOPED_TRACE(int(choice));
        rig.calls.clear();
        GlobalBanner::clearBanner();
        logOut();
        tap(choice);
        if (choice == Qt::Key_X)
            tap(Qt::Key_Return);
        ASSERT_TRUE(pumpUntil([&] { return GlobalBanner::current() != nullptr; }));
        EXPECT_EQ(GlobalBanner::current()->text(), QStringLiteral("The device is not connected to the internet"));
        EXPECT_FALSE(rig.calls.contains(QStringLiteral("signOut -")));
        EXPECT_FALSE(overlayUp());
        DialogHost::of(&window)->closeAll();
        pumpEvents(20);
    }
}

TEST_F(LogOutSequenceTest, WithoutAskingTheOrderIsSavedThenTheUserSignedOutEvenWhenSavingFails)
{
    struct SilentCase {
        const char* name;
        bool signedIn;
        bool saveFails;
        QStringList calls;
    };
    const SilentCase cases[] = {
        {"saved", true, false, {"save", "signOut -"}},
        {"save failed", true, true, {"save", "signOut -"}},
        {"nobody signed in", false, false, {"signOut -"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        rig.calls.clear();
        rig.open = logOutOrder();
        rig.authenticated = c.signedIn;
        rig.saveFailure = c.saveFails ? std::make_exception_ptr(NoInternetConnectionException()) : nullptr;
        rig.saveGate = Completer<bool>();
        rig.overlayDuringSave = false;
        spawn(sequence->onSignOutWithoutAsking());
        pumpEvents(20);
        // A second one while the first waits does nothing.
        if (c.signedIn)
            spawn(sequence->onSignOutWithoutAsking());
        rig.saveGate->complete(true);
        ASSERT_TRUE(pumpUntil([&] { return rig.calls.contains(QStringLiteral("signOut -")); }));
        pumpEvents(20);
        EXPECT_EQ(rig.calls, c.calls);
        EXPECT_EQ(rig.overlayDuringSave, c.signedIn);
        EXPECT_FALSE(overlayUp());
        EXPECT_TRUE(layers().isEmpty());
        EXPECT_EQ(rig.themeResets, 0);
    }
}

TEST_F(LogOutSequenceTest, AnOrderSavedWithoutAskingIsToldOnceAfterTheNextSignIn)
{
    struct NoticeCase {
        const char* name;
        bool confirm;
        bool saved;
        QString notice;
    };
    const NoticeCase cases[] = {
        {"parked", false, true, "Order 100001 was parked when you were signed out. You find it under Parked orders."},
        {"confirmed", true, true,
         "Order 100001 was saved as confirmed when you were signed out. You find it under Confirmed orders."},
        {"left open", false, false, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        rig.calls.clear();
        rig.authenticated = true;
        rig.open = logOutOrder(false, c.confirm);
        rig.saveEndsOrder = c.saved;
        rig.saveFailure = nullptr;
        rig.saveGate.reset();
        runTask(sequence->onSignOutWithoutAsking());
        EXPECT_EQ(sequence->takeSavedOrderNotice(), c.notice);
        EXPECT_EQ(sequence->takeSavedOrderNotice(), QString()) << "told once";
    }
}

} // namespace
} // namespace tallyra::test
