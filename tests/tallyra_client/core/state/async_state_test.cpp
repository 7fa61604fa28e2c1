#include <gtest/gtest.h>

#include <stdexcept>

#include "core/diagnostics/exception_message.h"
#include "core/state/async_data.h"
#include "core/state/cached_data.h"
#include "core/state/cubit.h"
#include "core/state/debouncer.h"
#include "core/state/spawn.h"
#include "core/state/wrapped.h"
#include "core/time/clock.h"
#include "support/run_task.h"

using namespace tallyra;

namespace {

QCoro::Task<int> answer(int v)
{
    co_await appClock().delay(1);
    co_return v;
}

// A failure whose own text is the user's text.
struct RefusedFailure : std::runtime_error, UserFacingFailure {
    RefusedFailure() : std::runtime_error("backend said no") {}
    std::optional<QString> userMessage() const override { return QStringLiteral("backend said no"); }
};

QCoro::Task<int> failing()
{
    co_await appClock().delay(1);
    throw RefusedFailure();
}

struct CountState {
    int count = 0;
    bool operator==(const CountState&) const = default;
};

class CountCubit : public Cubit<CountState> {
public:
    CountCubit() : Cubit(CountState{}) {}
    void set(int v) { emit(CountState{v}); }

    // Waits, then publishes: the late answer of a request.
    QCoro::Task<void> setLater(int v, int ms)
    {
        auto self = selfPtr(this);
        co_await appClock().delay(ms);
        self->set(v);
    }
};

struct Model {
    std::optional<QString> note;
    int size = 0;

    Model copyWith(std::optional<Wrapped<QString>> n = std::nullopt, std::optional<int> s = std::nullopt) const
    {
        return Model{Wrapped<QString>::apply(n, note), s.value_or(size)};
    }
};

} // namespace

TEST(AsyncData, EqualityFollowsStatusDataAndError)
{
    EXPECT_EQ(AsyncData<int>::complete(3), AsyncData<int>::complete(3));
    EXPECT_NE(AsyncData<int>::complete(3), AsyncData<int>::complete(4));
    EXPECT_NE(AsyncData<int>::inProgress(), AsyncData<int>::idle());
    EXPECT_NE(AsyncData<int>::failed("a"), AsyncData<int>::failed("b"));
    EXPECT_TRUE(AsyncData<int>::failed("a").isError());
}

TEST(AsyncData, MapFallsBackToInProgress)
{
    auto label = [](const AsyncData<int>& d) {
        return d.map<QString>([] { return QStringLiteral("busy"); }, [](const int& v) { return QString::number(v); });
    };
    EXPECT_EQ(label(AsyncData<int>::idle()), "busy");
    EXPECT_EQ(label(AsyncData<int>::failed("x")), "busy");
    EXPECT_EQ(label(AsyncData<int>::complete(7)), "7");
}

TEST(AsyncData, GuardTurnsAThrowIntoTheErrorText)
{
    ScopedVirtualClock vc;
    auto ok = AsyncData<int>::guard([] { return answer(5); });
    auto bad = AsyncData<int>::guard([] { return failing(); });
    vc->advance(1);
    EXPECT_EQ(test::runTask(std::move(ok)), AsyncData<int>::complete(5));
    EXPECT_EQ(test::runTask(std::move(bad)), AsyncData<int>::failed("backend said no"));
}

TEST(AsyncData, GuardWithANonTextErrorTypePassesTheThrowOn)
{
    ScopedVirtualClock vc;
    auto bad = AsyncData<int, int>::guard([] { return failing(); });
    vc->advance(1);
    EXPECT_THROW(test::runTask(std::move(bad)), std::runtime_error);
}

TEST(AsyncState, GuardAndSubject)
{
    ScopedVirtualClock vc;
    auto bad = AsyncState<>::guard([] { return failing(); });
    vc->advance(1);
    EXPECT_EQ(test::runTask(std::move(bad)), AsyncState<>::failed("backend said no"));

    auto saving = AsyncState<>::inProgress(QVariant(42));
    EXPECT_TRUE(saving.isInProgressWithSubject(QVariant(42)));
    EXPECT_FALSE(saving.isInProgressWithSubject(QVariant(41)));
    EXPECT_NE(saving, AsyncState<>::inProgress(QVariant(41)));
}

TEST(Wrapped, EmptyWrappedClearsAbsentKeeps)
{
    const Model m{QStringLiteral("hello"), 1};
    EXPECT_EQ(m.copyWith(Wrapped<QString>{}).note, std::nullopt);
    EXPECT_EQ(m.copyWith(std::nullopt, 2).note, QStringLiteral("hello"));
    EXPECT_EQ(m.copyWith(Wrapped<QString>{QStringLiteral("x")}).note, QStringLiteral("x"));
}

TEST(Cubit, EmitPublishesOnlyChangesAndNothingAfterClose)
{
    auto cubit = std::make_shared<CountCubit>();
    int published = 0;
    QObject::connect(cubit.get(), &CubitBase::changed, [&] { ++published; });
    cubit->set(1);
    cubit->set(1);
    EXPECT_EQ(published, 1);
    cubit->close();
    cubit->set(2);
    EXPECT_EQ(published, 1);
    EXPECT_EQ(cubit->state().count, 1);
}

TEST(Cubit, LateAnswerAfterCloseAndReleaseIsDropped)
{
    ScopedVirtualClock vc;
    int published = 0;
    {
        auto cubit = std::make_shared<CountCubit>();
        QObject::connect(cubit.get(), &CubitBase::changed, [&] { ++published; });
        spawn(cubit->setLater(9, 500));
        cubit->close();
    } // the last outside owner lets go; the coroutine keeps the object alive
    vc->advance(1000);
    EXPECT_EQ(published, 0);
    EXPECT_EQ(vc->pendingTimers(), 0);
}

TEST(CachedData, ExpiresOnlyAfterSixHundredSeconds)
{
    ScopedVirtualClock vc;
    CachedData<int> cached(1);
    vc->advance(600'000);
    EXPECT_FALSE(cached.isExpired());
    vc->advance(1);
    EXPECT_TRUE(cached.isExpired());
}

TEST(Debouncer, RunsOnlyTheLastAction200msAfterIt)
{
    ScopedVirtualClock vc;
    SearchDebouncer debouncer;
    QList<int> ran;
    debouncer.run([&] { ran << 1; });
    vc->advance(50);
    debouncer.run([&] { ran << 2; });
    vc->advance(50);
    debouncer.run([&] { ran << 3; });
    EXPECT_TRUE(debouncer.isRunning());
    vc->advance(199);
    EXPECT_TRUE(ran.isEmpty());
    vc->advance(1);
    EXPECT_EQ(ran, QList<int>{3});
    EXPECT_FALSE(debouncer.isRunning());
}

TEST(Debouncer, CancelStopsThePendingRun)
{
    ScopedVirtualClock vc;
    CustomDebouncer debouncer(300);
    bool ran = false;
    debouncer.run([&] { ran = true; });
    debouncer.cancel();
    vc->advance(1000);
    EXPECT_FALSE(ran);
}

TEST(Spawn, ReportsAThrowInsteadOfEndingTheProcess)
{
    ScopedVirtualClock vc;
    QString where;
    QString text;
    setUnexpectedErrorHandler([&](std::exception_ptr e, const QString& w) {
        where = w;
        text = errorText(e);
    });
    spawn(failing(), QStringLiteral("test"));
    vc->advance(1);
    setUnexpectedErrorHandler({});
    EXPECT_EQ(where, "test");
    EXPECT_EQ(text, "backend said no");
}

TEST(RealClock, DelayCompletesOnTheEventLoop)
{
    auto started = QDateTime::currentMSecsSinceEpoch();
    test::runTask(appClock().delay(20));
    EXPECT_GE(QDateTime::currentMSecsSinceEpoch() - started, 19);
}
