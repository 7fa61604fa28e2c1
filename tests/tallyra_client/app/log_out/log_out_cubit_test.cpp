#include <gtest/gtest.h>

#include <QMainWindow>

#include "app/log_out/log_out_cubit.h"
#include "core/state/completer.h"
#include "core/state/spawn.h"
#include "http/http_exceptions.h"
#include "l10n/localization_scope.h"
#include "support/keys.h"
#include "support/pump.h"
#include "support/qstring_printer.h"
#include "support/run_task.h"
#include "widgets/banner.h"
#include "widgets/loading_overlay.h"

namespace tallyra::test {
namespace {

// The order calls the log-out makes, recorded, each refused when the test says so.
struct FakeLogOutOrders {
    QStringList calls;
    std::exception_ptr failure;
    std::optional<Completer<bool>> gate;

    LogOutBackend backend()
    {
        LogOutBackend b;
        b.changeOrderStatus = [this](QString uid, OrderChangeStatusENUM status) -> QCoro::Task<void> {
            calls << uid + QStringLiteral(" ")
                    + (status == OrderChangeStatusENUM::confirmed ? QStringLiteral("confirmed")
                                                                  : QStringLiteral("parked"));
            co_await pass();
        };
        b.deleteOrder = [this](QString uid) -> QCoro::Task<void> {
            calls << uid + QStringLiteral(" deleted");
            co_await pass();
        };
        return b;
    }
    QCoro::Task<void> pass()
    {
        if (gate) {
            const Completer<bool> wait = *gate;
            co_await wait;
        }
        if (failure)
            std::rethrow_exception(failure);
    }
};

class LogOutCubitTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        LocalizationScope::instance().setAppLanguageCode(QStringLiteral("en"));
        window.resize(1280, 720);
        showActive(&window);
        GlobalBanner::init(&window);
        listener = std::make_unique<LogOutListener>(cubit, &window, [this](const LogOutTarget& target) {
            signOuts << target.loginToOnboardingUid.value_or(QStringLiteral("<none>"));
        });
    }
    void TearDown() override
    {
        listener.reset();
        GlobalBanner::reset();
        cubit->close();
        LocalizationScope::instance().setAppLanguageCode(QStringLiteral("en"));
    }
    GlobalLoadingOverlayWidget* overlay() { return GlobalLoadingOverlayWidget::of(&window); }

    FakeLogOutOrders orders;
    std::shared_ptr<LogOutCubit> cubit = LogOutCubit::create(orders.backend());
    QMainWindow window;
    std::unique_ptr<LogOutListener> listener;
    QStringList signOuts;
};

TEST_F(LogOutCubitTest, ParkOrConfirmShowsTheOverlayThenSignsOut)
{
    struct ParkCase {
        bool confirm;
        std::optional<QString> switchTo;
        QString call;
        QString signOut;
    };
    const ParkCase cases[] = {
        {false, std::nullopt, QStringLiteral("order-1 parked"), QStringLiteral("<none>")},
        {true, QStringLiteral("reg-2"), QStringLiteral("order-1 confirmed"), QStringLiteral("reg-2")},
    };
    for (const auto& c : cases) {
        orders.calls.clear();
        signOuts.clear();
        orders.gate = Completer<bool>();
        spawn(cubit->onParkOrConfirmOrder(c.switchTo, QStringLiteral("order-1"), c.confirm));
        pumpEvents(10);
        EXPECT_TRUE(overlay()->isLoading());
        EXPECT_TRUE(signOuts.isEmpty());
        orders.gate->complete(true);
        ASSERT_TRUE(pumpUntil([&] { return !signOuts.isEmpty(); }));
        EXPECT_EQ(orders.calls, QStringList{c.call});
        EXPECT_EQ(signOuts, QStringList{c.signOut});
        EXPECT_FALSE(overlay()->isLoading());
        EXPECT_EQ(overlay()->holdCount(), 0);
    }
}

TEST_F(LogOutCubitTest, RefusedDeletionShowsTheBannerAndKeepsTheUserSignedIn)
{
    orders.failure = std::make_exception_ptr(NoInternetConnectionException());
    runTask(cubit->onDeleteOrder(QStringLiteral("order-9"), std::nullopt));
    EXPECT_EQ(orders.calls, QStringList{"order-9 deleted"});
    EXPECT_TRUE(signOuts.isEmpty());
    EXPECT_FALSE(overlay()->isLoading());
    ASSERT_TRUE(GlobalBanner::current());
    EXPECT_EQ(GlobalBanner::current()->text(), QStringLiteral("The device is not connected to the internet"));

    // The same failure again is a new log-out: in progress first, then the banner again.
    GlobalBanner::clearBanner();
    runTask(cubit->onDeleteOrder(QStringLiteral("order-9"), std::nullopt));
    EXPECT_TRUE(GlobalBanner::current());
    orders.failure = nullptr;
    runTask(cubit->onDeleteOrder(QStringLiteral("order-9"), std::nullopt));
    EXPECT_EQ(signOuts, QStringList{"<none>"});
}

} // namespace
} // namespace tallyra::test
