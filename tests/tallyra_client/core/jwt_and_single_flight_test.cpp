#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QJsonDocument>
#include <QJsonObject>

#include "core/state/single_flight.h"
#include "core/text/jwt.h"
#include "core/time/clock.h"
#include "support/pump.h"
#include "support/run_task.h"

using namespace tallyra;

namespace {

QString tokenWithPayload(const QByteArray& payload)
{
    const auto enc = QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals;
    return QString::fromLatin1(QByteArray(R"({"alg":"HS256"})").toBase64(enc) + '.' + payload.toBase64(enc) + ".c2ln");
}

// Waiters go on in a later turn of the event loop.
void settleWaiters()
{
    for (int i = 0; i < 5; ++i)
        tallyra::test::settle();
}

} // namespace

TEST(Jwt, ExpiryAndUsability)
{
    const QDateTime now(QDate(2026, 1, 5), QTime(10, 0), Qt::UTC);
    const qint64 s = now.toSecsSinceEpoch();
    struct Case {
        QString token;
        bool usable;
    };
    const Case cases[] = {
        {tokenWithPayload(QStringLiteral(R"({"exp":%1})").arg(s + 1).toLatin1()), true},
        {tokenWithPayload(QStringLiteral(R"({"exp":%1.5})").arg(s).toLatin1()), true},
        {tokenWithPayload(QStringLiteral(R"({"exp":%1})").arg(s).toLatin1()), false},
        {tokenWithPayload(QStringLiteral(R"({"exp":%1})").arg(s - 100).toLatin1()), false},
        // Not well formed: counts as expired.
        {tokenWithPayload(QStringLiteral(R"({"exp":"%1"})").arg(s + 100).toLatin1()), false},
        {tokenWithPayload(R"({"sub":"x"})"), false},
        {tokenWithPayload("not json"), false},
        {QStringLiteral("abc.!!!.def"), false},
        {QStringLiteral("only.two"), false},
        {QString(), false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(isJwtUsable(c.token, now), c.usable) << c.token.toStdString();
    EXPECT_EQ(jwtExpiry(tokenWithPayload(QStringLiteral(R"({"exp":%1})").arg(s + 60).toLatin1())), now.addSecs(60));
}

TEST(SingleFlight, CallersDuringARunShareItsOutcome)
{
    ScopedVirtualClock vc;
    SingleFlight flight;
    int started = 0;
    auto work = [&]() -> QCoro::Task<void> {
        ++started;
        co_await appClock().delay(100);
    };
    bool aDone = false, bDone = false;
    auto waiter = [&](bool& done) -> QCoro::Task<void> {
        co_await flight.run(work);
        done = true;
    };
    auto a = test::start(waiter(aDone));
    auto b = test::start(waiter(bDone));
    EXPECT_TRUE(flight.isRunning());
    EXPECT_EQ(started, 1);
    vc->advance(100);
    settleWaiters();
    EXPECT_TRUE(aDone);
    EXPECT_TRUE(bDone);
    // The next caller after the run starts a new one.
    EXPECT_EQ(started, 1);
    auto c = test::start(waiter(aDone));
    EXPECT_EQ(started, 2);
    vc->advance(100);
    settleWaiters();

    // A failure reaches every waiter.
    auto failing = [&]() -> QCoro::Task<void> {
        co_await appClock().delay(10);
        throw std::runtime_error("refused");
    };
    int failures = 0;
    auto failingWaiter = [&]() -> QCoro::Task<void> {
        try {
            co_await flight.run(failing);
        } catch (const std::runtime_error&) {
            ++failures;
        }
    };
    auto f1 = test::start(failingWaiter());
    auto f2 = test::start(failingWaiter());
    vc->advance(10);
    settleWaiters();
    EXPECT_EQ(failures, 2);
}

TEST(SingleFlight, ARunOnceKeepsItsOutcomeForLaterCallersUntilForgotten)
{
    ScopedVirtualClock vc;
    SingleFlight flight;
    int started = 0;
    auto failing = [&]() -> QCoro::Task<void> {
        ++started;
        co_await appClock().delay(10);
        throw std::runtime_error("refused");
    };
    int failures = 0;
    auto waiter = [&]() -> QCoro::Task<void> {
        try {
            co_await flight.runOnce(failing);
        } catch (const std::runtime_error&) {
            ++failures;
        }
    };
    auto during = test::start(waiter());
    vc->advance(10);
    settleWaiters();
    // After the run ended: its failure again, nothing started.
    auto after = test::start(waiter());
    settleWaiters();
    EXPECT_EQ(started, 1);
    EXPECT_EQ(failures, 2);
    EXPECT_TRUE(flight.hasRun());

    flight.forget();
    auto fresh = test::start(waiter());
    EXPECT_EQ(started, 2);
    vc->advance(10);
    settleWaiters();
    EXPECT_EQ(failures, 3);
}
