#include <gtest/gtest.h>

#include <QApplication>
#include <QCursor>
#include <QLineEdit>
#include <QMainWindow>
#include <QTest>
#include <QVBoxLayout>

#include "app/auto_logout/auto_logout_cubit.h"
#include "app/auto_logout/auto_logout_listener.h"
#include "core/keyboard/key_router.h"
#include "core/root/app_root.h"
#include "core/time/clock.h"
#include "data/user/user_manager.h"
#include "l10n/localization_scope.h"
#include "support/keys.h"
#include "support/pump.h"
#include "support/screenshot.h"
#include "widgets/banner.h"

namespace tallyra::test {
namespace {

using Kind = AutoLogoutState::Kind;

struct IdleConfig {
    qint64 total = 60;
    bool signedIn = true;
};

std::shared_ptr<AutoLogoutCubit> idleCubit(std::shared_ptr<IdleConfig> config)
{
    AutoLogoutCubit::Sources s;
    s.totalSeconds = [config] { return config->total; };
    s.isSignedIn = [config] { return config->signedIn; };
    return AutoLogoutCubit::create(s);
}

// The states the controller publishes, in order.
struct IdleRecorder {
    explicit IdleRecorder(AutoLogoutCubit& cubit)
    {
        QObject::connect(&cubit, &CubitBase::changed, &cubit, [this, &cubit] { states << cubit.state(); });
    }
    QList<AutoLogoutState> states;
};

struct ConfiguredTimeCase {
    qint64 total;
    bool ticks;
    // When the count finishes, in whole seconds after the reset; -1: never.
    int finishesAfter;
    // When the warning comes and with how many seconds; -1: never.
    int warnsAfter;
    qint64 warningSeconds;
};

TEST(AutoLogoutCubitTest, ConfiguredTimes)
{
    const ConfiguredTimeCase cases[] = {
        {10, true, 10, -1, 0},  {0, false, -1, -1, 0},  {-1, false, -1, -1, 0},
        {-5, false, -1, -1, 0}, {60, true, 60, 50, 10},
    };
    for (const auto& c : cases) {
        ScopedVirtualClock clock;
        auto config = std::make_shared<IdleConfig>(IdleConfig{c.total});
        auto cubit = idleCubit(config);
        IdleRecorder seen(*cubit);
        cubit->onResetTimer();
        EXPECT_EQ(cubit->isTicking(), c.ticks) << c.total;
        int warnedAt = -1;
        int finishedAt = -1;
        for (int second = 1; second <= 70; ++second) {
            clock->advance(1000);
            if (cubit->state().isWarning() && warnedAt < 0)
                warnedAt = second;
            if (cubit->state().isFinished() && finishedAt < 0)
                finishedAt = second;
        }
        EXPECT_EQ(warnedAt, c.warnsAfter) << c.total;
        EXPECT_EQ(finishedAt, c.finishesAfter) << c.total;
        if (c.warnsAfter > 0) {
            ASSERT_GE(seen.states.size(), 2) << c.total;
            EXPECT_EQ(seen.states[0], AutoLogoutState::warningFor(c.warningSeconds)) << c.total;
        }
        EXPECT_FALSE(cubit->isTicking()) << c.total;
        cubit->close();
    }
}

TEST(AutoLogoutCubitTest, SwitchingOffDropsTheWarningAndActivityAfterTheTimeDoesNotSave)
{
    ScopedVirtualClock clock;
    auto config = std::make_shared<IdleConfig>(IdleConfig{30});
    auto cubit = idleCubit(config);
    cubit->onResetTimer();
    clock->advance(21000);
    ASSERT_TRUE(cubit->state().isWarning());
    // Nobody signed in any more: the next tick ends the warning and stops the tick.
    config->signedIn = false;
    clock->advance(1000);
    EXPECT_TRUE(cubit->state().isRunning());
    EXPECT_FALSE(cubit->isTicking());

    config->signedIn = true;
    cubit->onResetTimer();
    clock->advance(25000);
    ASSERT_TRUE(cubit->state().isWarning());
    cubit->onResetTimer();
    EXPECT_TRUE(cubit->state().isRunning());
    clock->advance(25000);
    ASSERT_TRUE(cubit->state().isWarning());
    // Hidden: no tick; back after the time: activity during the warning no longer helps.
    cubit->onAppHidden();
    clock->advance(10000);
    cubit->onResetTimer();
    EXPECT_TRUE(cubit->state().isFinished());
    cubit->close();
}

TEST(AutoLogoutCubitTest, HiddenTimeCountsOnResume)
{
    struct HiddenCase {
        int hiddenSeconds;
        Kind afterResume;
        qint64 remaining;
    };
    const HiddenCase cases[] = {
        {70, Kind::timerFinished, 0},
        {55, Kind::warning, 5},
        {20, Kind::timerRunning, 0},
    };
    for (const auto& c : cases) {
        ScopedVirtualClock clock;
        auto cubit = idleCubit(std::make_shared<IdleConfig>(IdleConfig{60}));
        cubit->onResetTimer();
        cubit->onAppHidden();
        EXPECT_FALSE(cubit->isTicking());
        clock->advance(c.hiddenSeconds * 1000);
        EXPECT_TRUE(cubit->state().isRunning()) << c.hiddenSeconds;
        cubit->onAppResumed();
        EXPECT_EQ(cubit->state().kind, c.afterResume) << c.hiddenSeconds;
        EXPECT_EQ(cubit->state().remainingSeconds, c.remaining) << c.hiddenSeconds;
        EXPECT_EQ(cubit->isTicking(), c.afterResume != Kind::timerFinished) << c.hiddenSeconds;
        if (c.afterResume == Kind::timerRunning) {
            clock->advance(30000);
            EXPECT_TRUE(cubit->state().isWarning()) << c.hiddenSeconds;
        }
        cubit->close();
    }
}

// The seller waits for an answer of the backend (a scan's line on a busy machine): the idle time
// that runs out meanwhile does not end the session, and the count starts again at the answer.
TEST(AutoLogoutCubitTest, ATimeThatRunsOutWhileTheBackendAnswersStartsAgainAtTheAnswer)
{
    struct WaitCase {
        const char* name;
        qint64 total;
        int answeredAfter; // seconds after the last key
        bool hiddenMeanwhile;
    };
    const WaitCase cases[] = {
        {"a short time, no warning", 8, 14, false},
        {"a time with its warning", 30, 45, false},
        {"the window hidden and back while waiting", 30, 45, true},
    };
    for (const WaitCase& c : cases) {
        SCOPED_TRACE(c.name);
        ScopedVirtualClock clock;
        auto config = std::make_shared<IdleConfig>(IdleConfig{c.total});
        bool waiting = false;
        AutoLogoutCubit::Sources sources;
        sources.totalSeconds = [config] { return config->total; };
        sources.isSignedIn = [config] { return config->signedIn; };
        sources.isWaitingForBackend = [&waiting] { return waiting; };
        auto cubit = AutoLogoutCubit::create(sources);
        cubit->onResetTimer();
        waiting = true;
        if (c.hiddenMeanwhile)
            cubit->onAppHidden();
        clock->advance(qint64(c.total + 2) * 1000);
        if (c.hiddenMeanwhile)
            cubit->onAppResumed();
        clock->advance(qint64(c.answeredAfter - c.total - 2) * 1000);
        EXPECT_FALSE(cubit->state().isFinished()) << "signed out while the backend answered";
        waiting = false;
        cubit->onBackendAnswered();
        EXPECT_TRUE(cubit->state().isRunning());
        clock->advance((c.total - 1) * 1000);
        EXPECT_FALSE(cubit->state().isFinished()) << "the count starts at the answer";
        clock->advance(1000);
        EXPECT_TRUE(cubit->state().isFinished());
        // An answer with nothing held changes nothing.
        cubit->onBackendAnswered();
        EXPECT_TRUE(cubit->state().isFinished());
        cubit->close();
    }
}

TEST(AutoLogoutCubitTest, ResumeWithoutAnyActivityStartsTheCount)
{
    ScopedVirtualClock clock;
    auto cubit = idleCubit(std::make_shared<IdleConfig>(IdleConfig{15}));
    cubit->onAppResumed();
    EXPECT_TRUE(cubit->isTicking());
    clock->advance(15000);
    EXPECT_TRUE(cubit->state().isFinished());
    cubit->close();
}

class AutoLogoutListenerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        LocalizationScope::instance().setAppLanguageCode(QStringLiteral("en"));
        KeyRouter::instance().install();
        TallyraUser user;
        user.username = QStringLiteral("1001");
        users.setUser(user);
        AppRoot::self().replace<UserManager>(&users);
        auto* page = new QWidget;
        auto* column = new QVBoxLayout(page);
        field = new QLineEdit;
        field->setObjectName(QStringLiteral("pageField"));
        field->setAccessibleName(QStringLiteral("Søk"));
        column->addWidget(field);
        column->addStretch(1);
        AutoLogoutListenerActions actions;
        actions.isAppVisible = [this] { return visible; };
        actions.onFinished = [this] { ++finished; };
        listener = new AutoLogoutListener(cubit, actions, page);
        window.setCentralWidget(listener);
        window.resize(1280, 720);
        showActive(&window);
        GlobalBanner::init(&window);
        // The pointer stays where a test before left it, and a move to where it already is sends
        // no event: it starts away from the field.
        QCursor::setPos(window.mapToGlobal(QPoint(640, 600)));
        field->setFocus();
        pumpEvents(10);
        cubit->onResetTimer();
    }
    void TearDown() override
    {
        GlobalBanner::reset();
        delete window.centralWidget();
        cubit->close();
        AppRoot::self().replace<UserManager>(nullptr);
        LocalizationScope::instance().setAppLanguageCode(QStringLiteral("en"));
    }
    QString bannerText() const { return GlobalBanner::current() ? GlobalBanner::current()->text() : QString(); }

    ScopedVirtualClock clock;
    UserManager users;
    std::shared_ptr<IdleConfig> config = std::make_shared<IdleConfig>(IdleConfig{30});
    std::shared_ptr<AutoLogoutCubit> cubit = idleCubit(config);
    QMainWindow window;
    AutoLogoutListener* listener = nullptr;
    QLineEdit* field = nullptr;
    bool visible = true;
    int finished = 0;
};

TEST_F(AutoLogoutListenerTest, ActivityDuringTheWarningClearsItAndGivesTheFocusBackAfter200ms)
{
    clock->advance(20000);
    ASSERT_TRUE(cubit->state().isWarning());
    EXPECT_EQ(bannerText(),
              QStringLiteral("You will be automatically logged out in 10 seconds. Press anywhere to cancel."));
    EXPECT_TRUE(GlobalBanner::isShowingOverlayWithKey());
    EXPECT_EQ(QApplication::focusWidget(), nullptr);
    EXPECT_TRUE(listener->isExcludingFocus());
    screenshot(&window, QStringLiteral("auto_logout_warning"));

    keyDown(Qt::Key_Shift, {}, 0, false, QString(), &window);
    EXPECT_TRUE(cubit->state().isRunning());
    EXPECT_EQ(GlobalBanner::current(), nullptr);
    clock->advance(199);
    EXPECT_NE(QApplication::focusWidget(), field);
    clock->advance(1);
    EXPECT_EQ(QApplication::focusWidget(), field);
    // The count starts again from zero.
    clock->advance(19000);
    EXPECT_TRUE(cubit->state().isRunning());
    EXPECT_EQ(finished, 0);
}

TEST_F(AutoLogoutListenerTest, PointerEventsCountAsActivityAndTheCountFinishes)
{
    clock->advance(15000);
    QTest::mouseMove(field, QPoint(5, 5));
    clock->advance(19000);
    EXPECT_TRUE(cubit->state().isRunning());
    clock->advance(1000);
    EXPECT_TRUE(cubit->state().isWarning());
    EXPECT_EQ(finished, 0);
    clock->advance(10000);
    EXPECT_EQ(finished, 1);
    EXPECT_TRUE(cubit->state().isFinished());
}

TEST_F(AutoLogoutListenerTest, WarningWhileInvisibleShowsNoBannerButStillFinishes)
{
    visible = false;
    clock->advance(20000);
    ASSERT_TRUE(cubit->state().isWarning());
    EXPECT_EQ(GlobalBanner::current(), nullptr);
    clock->advance(10000);
    EXPECT_EQ(finished, 1);
}

} // namespace
} // namespace tallyra::test
