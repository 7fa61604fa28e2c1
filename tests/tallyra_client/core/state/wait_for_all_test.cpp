#include <gtest/gtest.h>

#include <QList>
#include <QString>
#include <stdexcept>

#include "core/state/completer.h"
#include "core/state/wait_for_all.h"
#include "support/pump.h"
#include "support/run_task.h"

using namespace tallyra;

namespace wait_for_all_tests {

// A step that starts at once, notes that it started, and ends when its gate opens.
template <class T>
QCoro::Task<T> gated(Completer<bool> gate, QList<QString>& log, QString name, T value, bool fails = false)
{
    log.append(name + QStringLiteral(" started"));
    co_await gate;
    log.append(name + QStringLiteral(" ended"));
    if (fails)
        throw std::runtime_error(name.toStdString());
    co_return value;
}

QCoro::Task<void> gatedVoid(Completer<bool> gate, QList<QString>& log)
{
    log.append(QStringLiteral("void started"));
    co_await gate;
    log.append(QStringLiteral("void ended"));
}

TEST(WaitForAllTest, AllRunTogetherAndEachOutcomeArrivesWhateverOrderTheyEndIn)
{
    Completer<bool> first, second, third, fourth;
    QList<QString> log;
    std::optional<std::tuple<TaskOutcome<int>, TaskOutcome<QString>, TaskOutcome<int>, TaskOutcome<void>>> got;
    auto a = gated(first, log, QStringLiteral("a"), 1);
    auto b = gated(second, log, QStringLiteral("b"), QStringLiteral("two"), true);
    auto c = gated(third, log, QStringLiteral("c"), 3);
    auto d = gatedVoid(fourth, log);
    auto all = [&]() -> QCoro::Task<void> {
        auto waited = waitForAll(std::move(a), std::move(b), std::move(c), std::move(d));
        got = co_await waited;
    };
    auto running = test::start(all());
    test::settle();
    EXPECT_EQ(log, (QList<QString>{"a started", "b started", "c started", "void started"}));

    // The last one first, the failing one in the middle, the first one last.
    third.complete(true);
    test::settle();
    fourth.complete(true);
    test::settle();
    second.complete(true);
    test::settle();
    EXPECT_FALSE(got.has_value()) << "answered before the first task ended";
    first.complete(true);
    test::settle();

    ASSERT_TRUE(got.has_value());
    EXPECT_EQ(log.mid(4), (QList<QString>{"c ended", "void ended", "b ended", "a ended"}));
    auto& [one, two, three, four] = *got;
    EXPECT_EQ(one.take(), 1);
    EXPECT_TRUE(two.failed());
    EXPECT_THROW(two.take(), std::runtime_error);
    EXPECT_EQ(three.take(), 3);
    EXPECT_FALSE(four.failed());
}

} // namespace wait_for_all_tests
