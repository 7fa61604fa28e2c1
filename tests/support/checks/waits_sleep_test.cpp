#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <ctime>
#include <functional>
#include <memory>
#include <stdexcept>

#include "core/state/completer.h"
#include "support/pump.h"
#include "support/qstring_printer.h"
#include "support/run_task.h"
#include "support/test_paths.h"

using namespace tallyra;

namespace {

qint64 threadCpuMs()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return qint64(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

// A clock that only counts how far the wait moved it.
struct CountingClock {
    qint64 moved = 0;
    void advance(qint64 ms) { moved += ms; }
};

QCoro::Task<bool> onceLetGo(Completer<bool> go)
{
    const bool gone = co_await go;
    co_return gone;
}

struct WaitCase {
    const char* name;
    // Waits about 300 ms with nothing to do.
    std::function<void()> wait;
};

std::ostream& operator<<(std::ostream& os, const WaitCase& c) { return os << c.name; }

class WaitsSleep : public ::testing::TestWithParam<WaitCase> {};

// A wait with nothing to run sleeps: on a two-core machine a spinning wait takes the core the
// stand-in and the other test programs need, and the whole run goes at half speed.
TEST_P(WaitsSleep, AWaitWithNothingToRunKeepsNoCoreBusy)
{
    QElapsedTimer wall;
    wall.start();
    const qint64 cpuBefore = threadCpuMs();
    GetParam().wait();
    const qint64 cpu = threadCpuMs() - cpuBefore;
    const qint64 waited = wall.elapsed();
    EXPECT_GE(waited, 250) << "the wait ended early";
    EXPECT_LT(cpu, waited / 4) << "the wait used " << cpu << " ms of the processor in " << waited << " ms";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WaitsSleep,
    ::testing::Values(WaitCase{"pumpEvents", [] { test::pumpEvents(300); }},
                      WaitCase{"pumpUntil", [] { EXPECT_FALSE(test::pumpUntil([] { return false; }, 300)); }},
                      WaitCase{"pumpUntilOnClock",
                               [] {
                                   CountingClock clock;
                                   EXPECT_FALSE(test::pumpUntilOnClock(
                                       clock, [] { return false; }, 300));
                                   EXPECT_GE(clock.moved, 250) << "the clock kept pace with real time";
                               }},
                      WaitCase{"waitForEvents",
                               [] {
                                   QElapsedTimer t;
                                   t.start();
                                   while (t.elapsed() < 300)
                                       test::waitForEvents(5);
                               }},
                      WaitCase{"runTask",
                               [] {
                                   Completer<bool> go;
                                   EXPECT_THROW(test::runTask(onceLetGo(go), 300), std::runtime_error);
                                   go.complete(true);
                                   test::pumpEvents(0);
                               }}),
    [](const ::testing::TestParamInfo<WaitCase>& info) { return std::string(info.param.name); });

// What comes while a wait sleeps runs at once, not at the end of its slice.
TEST(WaitForEvents, WakesForATimerThatFallsDueAndForWorkPostedMeanwhile)
{
    auto fired = std::make_shared<bool>(false);
    QTimer::singleShot(30, qApp, [fired] { *fired = true; });
    QElapsedTimer t;
    t.start();
    EXPECT_TRUE(test::pumpUntil([fired] { return *fired; }, 2000));
    EXPECT_LT(t.elapsed(), 1000);

    auto ran = std::make_shared<bool>(false);
    QMetaObject::invokeMethod(
        qApp, [ran] { *ran = true; }, Qt::QueuedConnection);
    t.restart();
    test::waitForEvents(60000);
    EXPECT_TRUE(*ran);
    EXPECT_LT(t.elapsed(), 1000);
}

// Every turn of the event loop a test waits with goes through waitForEvents: a processEvents that
// takes a time runs the loop without sleeping for all that time (it drops WaitForMoreEvents).
TEST(TestSources, NoWaitTurnsTheLoopWithAProcessEventsThatSpins)
{
    const QDir tests(QString::fromUtf8(test::sourceDir()) + QStringLiteral("/tests"));
    ASSERT_TRUE(tests.exists()) << tests.path().toStdString();
    const QRegularExpression spinning(QStringLiteral(R"(processEvents\s*\([^;]*,[^;]*\))"));
    QStringList found;
    int files = 0;
    QDirIterator it(tests.path(), {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
        ++files;
        // The text without its comments, a line kept for each line, so a call over several lines counts.
        QStringList lines;
        for (const QByteArray& raw : file.readAll().split('\n')) {
            QString line = QString::fromUtf8(raw);
            const qsizetype comment = line.indexOf(QStringLiteral("//"));
            lines << (comment >= 0 ? line.left(comment) : line);
        }
        const QString text = lines.join(QLatin1Char('\n'));
        for (auto m = spinning.globalMatch(text); m.hasNext();) {
            const QRegularExpressionMatch hit = m.next();
            const qsizetype lineNo = text.left(hit.capturedStart()).count(QLatin1Char('\n')) + 1;
            found << tests.relativeFilePath(path) + QLatin1Char(':') + QString::number(lineNo) + QStringLiteral(": ")
                    + hit.captured().simplified();
        }
    }
    EXPECT_GT(files, 100) << "the tests' sources were read";
    EXPECT_TRUE(found.isEmpty()) << found.join(QLatin1Char('\n')).toStdString();
}

} // namespace
