#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <pthread.h>
#include <stdexcept>

#include "core/state/completer.h"
#include "support/pump.h"
#include "support/run_task.h"

using namespace tallyra;

namespace {

// A value that notes where it was last put: where runTask keeps what its task ended with.
struct PlacedValue {
    PlacedValue() = default;
    PlacedValue(PlacedValue&&) noexcept { at = this; }
    PlacedValue& operator=(PlacedValue&&) noexcept
    {
        at = this;
        return *this;
    }
    static inline const void* at = nullptr;
};

// Ends once let go, which the test does only after runTask has given up on it.
QCoro::Task<PlacedValue> valueOnceLetGo(Completer<bool> go)
{
    [[maybe_unused]] const bool gone = co_await go;
    co_return PlacedValue{};
}

QCoro::Task<void> endOnceLetGo(Completer<bool> go, bool* ended)
{
    [[maybe_unused]] const bool gone = co_await go;
    *ended = true;
}

bool onThisThreadsStack(const void* p)
{
    pthread_attr_t attr;
    if (pthread_getattr_np(pthread_self(), &attr) != 0)
        return false;
    void* low = nullptr;
    size_t size = 0;
    pthread_attr_getstack(&attr, &low, &size);
    pthread_attr_destroy(&attr);
    const char* c = static_cast<const char*>(p);
    return c >= static_cast<const char*>(low) && c < static_cast<const char*>(low) + size;
}

// runTask with a bound it cannot meet, in a frame of its own that has returned when this does.
template <class Task>
[[gnu::noinline]] bool timesOut(Task task)
{
    try {
        test::runTask(std::move(task), 20);
    } catch (const std::runtime_error&) {
        return true;
    }
    return false;
}

constexpr std::size_t kRoom = 64 * 1024;

// Lets the timed-out task end from a frame that lies where the returned runTask's frame lay, and
// tells whether anything was written into that memory meanwhile.
template <class Ended>
[[gnu::noinline]] bool endsWithoutWritingBelow(const Completer<bool>& go, Ended ended)
{
    volatile unsigned char room[kRoom];
    for (std::size_t i = 0; i < kRoom; ++i)
        room[i] = 0xA5;
    go.complete(true);
    test::pumpUntil(ended, 2000);
    for (std::size_t i = 0; i < kRoom; ++i)
        if (room[i] != 0xA5)
            return false;
    return true;
}

TEST(RunTask, ATaskThatEndsAfterItsTimeOutKeepsItsValueOffTheStackOfTheReturnedCall)
{
    Completer<bool> go;
    PlacedValue::at = nullptr;
    ASSERT_TRUE(timesOut(valueOnceLetGo(go)));
    ASSERT_EQ(PlacedValue::at, nullptr) << "the task has not ended yet";
    EXPECT_TRUE(endsWithoutWritingBelow(go, [] { return PlacedValue::at != nullptr; }))
        << "the late end wrote into the stack";
    ASSERT_NE(PlacedValue::at, nullptr) << "the task ended";
    EXPECT_FALSE(onThisThreadsStack(PlacedValue::at)) << "its value was put on the stack";
}

TEST(RunTask, AVoidTaskThatEndsAfterItsTimeOutWritesNothingIntoTheStack)
{
    Completer<bool> go;
    bool ended = false;
    ASSERT_TRUE(timesOut(endOnceLetGo(go, &ended)));
    ASSERT_FALSE(ended);
    EXPECT_TRUE(endsWithoutWritingBelow(go, [&ended] { return ended; })) << "the late end wrote into the stack";
    EXPECT_TRUE(ended);
}

TEST(RunTask, GivesTheValueAndRethrowsTheFailureOfATaskThatEndsInTime)
{
    auto value = []() -> QCoro::Task<int> { co_return 7; };
    EXPECT_EQ(test::runTask(value()), 7);
    auto failing = []() -> QCoro::Task<int> {
        throw std::logic_error("refused");
        co_return 0;
    };
    EXPECT_THROW(test::runTask(failing()), std::logic_error);
    auto failingVoid = []() -> QCoro::Task<void> {
        throw std::logic_error("refused");
        co_return;
    };
    EXPECT_THROW(test::runTask(failingVoid()), std::logic_error);
}

} // namespace
