/*
 * Tests the gate without any window: which builds it locks, how the code depends on the date, and
 * how unlocking, wrong tries, blocking and restarts behave. Time is moved by hand on a virtual
 * clock, and today's code is derived from that same clock. The fixture stores preferences in a
 * temporary directory, so that a second gate can play the part of a restarted app.
 */
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "app/devtools/gate/devtools_gate.h"
#include "app/devtools/gate/devtools_unlock_dialog.h"
#include "core/storage/file_system_preferences.h"
#include "core/time/clock.h"
#include "support/pump.h"
#include "support/run_task.h"

using namespace tallyra;

namespace {

// The year is fixed, and the times are local, as the gate goes by the local calendar day.
QDateTime gateLocal(int month, int day, int hour, int minute, int second = 0)
{
    return QDateTime(QDate(2026, month, day), QTime(hour, minute, second));
}

class DevtoolsGateTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        clock->setNow(gateLocal(3, 7, 10, 0));
        prefs = std::make_unique<FileSystemPreferences>(dir.path());
        gate.init(prefs.get());
    }

    ScopedVirtualClock clock;
    QTemporaryDir dir;
    // The declaration order matters: the gate holds on to these preferences and is destroyed
    // before them, and the directory they write to is removed last.
    std::unique_ptr<FileSystemPreferences> prefs;
    DevtoolsGate gate{true};
};

TEST(DevtoolsGateStages, OnlyTheProductionBuildIsEverLocked)
{
    ScopedVirtualClock clock(gateLocal(3, 7, 10, 0));
    DevtoolsGate beta(false);
    beta.init(nullptr);
    EXPECT_FALSE(beta.isLocked());
    DevtoolsGate production(true);
    production.init(nullptr);
    EXPECT_TRUE(production.isLocked());
}

TEST(DevtoolsGateCodes, TheCodeIsFourDigitsOfTheLocalDate)
{
    struct GateCodeCase {
        QDateTime moment;
        QString stamp;
    };
    // The cases include the first minute and the last second of a day, as well as both ends of the
    // year. Month and day are padded with zeros.
    const GateCodeCase cases[] = {
        {gateLocal(3, 7, 0, 0), QStringLiteral("2026-03-07")},
        {gateLocal(12, 31, 23, 59, 59), QStringLiteral("2026-12-31")},
        {gateLocal(1, 1, 0, 0), QStringLiteral("2026-01-01")},
    };
    for (const auto& c : cases) {
        const QString code = DevtoolsGate::codeFor(c.moment);
        EXPECT_EQ(code.size(), 4) << c.stamp.toStdString();
        bool digits = false;
        code.toInt(&digits);
        EXPECT_TRUE(digits) << code.toStdString();
        EXPECT_EQ(DevtoolsGate::dayStamp(c.moment), c.stamp);
    }
    // Neither the next day nor the same day of the next month may share the code of 7 March.
    EXPECT_NE(DevtoolsGate::codeFor(gateLocal(3, 7, 10, 0)), DevtoolsGate::codeFor(gateLocal(3, 8, 10, 0)));
    EXPECT_NE(DevtoolsGate::codeFor(gateLocal(3, 7, 10, 0)), DevtoolsGate::codeFor(gateLocal(4, 7, 10, 0)));
}

TEST_F(DevtoolsGateTest, AnUnlockAt2359EndsAtMidnight)
{
    clock->setNow(gateLocal(3, 7, 23, 59));
    EXPECT_TRUE(gate.isLocked());
    EXPECT_TRUE(gate.tryUnlock(DevtoolsGate::codeFor(clock->now())));
    EXPECT_FALSE(gate.isLocked());
    // 23:59:00 plus 59 s is still 7 March. One more second reaches midnight and locks the gate, so
    // an unlock lasts for the calendar day and not for a span of time.
    clock->advance(59 * 1000);
    EXPECT_FALSE(gate.isLocked());
    clock->advance(1000);
    EXPECT_EQ(clock->now(), gateLocal(3, 8, 0, 0));
    EXPECT_TRUE(gate.isLocked());
}

TEST_F(DevtoolsGateTest, SpacesAroundTheCodeAreAcceptedAndBlanksCountNothing)
{
    const QString code = DevtoolsGate::codeFor(clock->now());
    // Input made up of whitespace is refused without using up a try.
    for (const QString& blank : {QString(), QStringLiteral("   "), QStringLiteral("\t\n")}) {
        EXPECT_FALSE(gate.tryUnlock(blank));
        EXPECT_EQ(gate.wrongCodeCount(), 0);
    }
    EXPECT_TRUE(gate.tryUnlock(QStringLiteral("  ") + code + QStringLiteral(" ")));
    EXPECT_FALSE(gate.isLocked());
}

TEST_F(DevtoolsGateTest, ThreeWrongCodesBlockFor300SecondsEvenTheRightCode)
{
    const QString code = DevtoolsGate::codeFor(clock->now());
    // Picks a second value in case the day's code happens to be the first, so the try is wrong on
    // any date.
    const QString wrong = code == QStringLiteral("0000") ? QStringLiteral("1111") : QStringLiteral("0000");
    EXPECT_FALSE(gate.tryUnlock(wrong));
    EXPECT_EQ(devtoolsWrongCodeText(gate.wrongCodeCount()), QStringLiteral("Wrong code. 2 tries left"));
    EXPECT_FALSE(gate.tryUnlock(wrong));
    EXPECT_EQ(devtoolsWrongCodeText(gate.wrongCodeCount()), QStringLiteral("Wrong code. 1 try left"));
    EXPECT_FALSE(gate.isBlocked());
    EXPECT_FALSE(gate.tryUnlock(wrong));
    EXPECT_TRUE(gate.isBlocked());
    // The third wrong code starts the block and resets the count, and a count of 0 has no text.
    EXPECT_EQ(gate.wrongCodeCount(), 0);
    EXPECT_EQ(devtoolsWrongCodeText(0), QString());

    // After 299 s even the right code is refused. The block ends at exactly 300 s.
    clock->advance(299 * 1000);
    EXPECT_FALSE(gate.tryUnlock(code));
    EXPECT_TRUE(gate.isLocked());
    EXPECT_EQ(gate.wrongCodeCount(), 0) << "a try while blocked is not compared";
    clock->advance(1000);
    EXPECT_FALSE(gate.isBlocked());
    EXPECT_TRUE(gate.tryUnlock(code));
}

TEST_F(DevtoolsGateTest, TheUnlockDaySurvivesARestartButTheCountDoesNot)
{
    const QString code = DevtoolsGate::codeFor(clock->now());
    EXPECT_FALSE(gate.tryUnlock(QStringLiteral("9")));
    EXPECT_TRUE(gate.tryUnlock(code));
    // Lets the pending write reach the disk before a second preferences object reads the same
    // directory.
    tallyra::test::settle();

    FileSystemPreferences reopened(dir.path());
    EXPECT_EQ(reopened.getString(DevtoolsGate::unlockedOnKey()), QStringLiteral("2026-03-07"));
    DevtoolsGate restarted(true);
    restarted.init(&reopened);
    EXPECT_FALSE(restarted.isLocked());
    EXPECT_EQ(restarted.wrongCodeCount(), 0);

    // The stored day is still 7 March, which no longer matches the clock.
    clock->setNow(gateLocal(3, 8, 9, 0));
    DevtoolsGate nextDay(true);
    nextDay.init(&reopened);
    EXPECT_TRUE(nextDay.isLocked());
}

} // namespace
