/*
 * Pins down two things the intake relies on when a send may have to be repeated: stable
 * idempotency keys and the reading of errors. The key tests drive one key store through asking,
 * retiring and asking again, and compare the minted list after each step. The outcome test builds
 * errors as exception pointers, runs each through both outcome checks and the reporter, and
 * catches reports with a handler that it installs itself and removes at the end.
 */
#include <gtest/gtest.h>

#include <QRegularExpression>
#include <typeinfo>

#include "core/state/spawn.h"
#include "data/repository/exceptions.h"
#include "http/http_exceptions.h"
#include "service/service_order_intake/rules/service_intake_idempotency_keys.h"
#include "tallyra_api/api_exception.h"

using namespace tallyra;

namespace {

// Wraps the answer as the repositories do, with an error record in the body, so only the status
// separates a refusal such as 409 from a server failure such as 502.
std::exception_ptr refusal(int status)
{
    api::HttpResponse r;
    r.statusCode = status;
    r.bodyBytes = R"({"code":"ErrSome","message":"No"})";
    return std::make_exception_ptr(TallyraCoreApiException(api::ApiException(r)));
}

// A gateway's answer without the backend's error record, not wrapped by the repositories.
std::exception_ptr gatewayAnswer(int status)
{
    api::HttpResponse r;
    r.statusCode = status;
    return std::make_exception_ptr(api::ApiException(r));
}

std::exception_ptr failedCast()
{
    // A reference cast to a type the object does not have throws std::bad_cast, which gives a real
    // programming error to classify. The virtual destructor is needed, since dynamic_cast from a
    // non-polymorphic type does not compile.
    try {
        struct A {
            virtual ~A() = default;
        };
        struct B : A {};
        A a;
        (void)dynamic_cast<B&>(a);
    } catch (...) {
        return std::current_exception();
    }
    // Reached only if the cast did not throw; the null pointer then fails the ASSERT_TRUE on the
    // case's error.
    return {};
}

} // namespace

TEST(ServiceIntakeKeys, OneKeyPerSignatureUntilRetired)
{
    ServiceIntakeIdempotencyKeys keys;
    const QString first = keys.keyFor(QStringLiteral("a"));
    // A version 4 UUID in lower case without braces: the third group starts with 4 and the fourth
    // with 8, 9, a or b.
    EXPECT_TRUE(
        QRegularExpression(QStringLiteral("^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$"))
            .match(first)
            .hasMatch())
        << first.toStdString();
    EXPECT_EQ(keys.keyFor(QStringLiteral("a")), first);
    const QString second = keys.keyFor(QStringLiteral("b"));
    EXPECT_NE(second, first);
    // Asking for "a" again after "b" shows that both entries are held side by side, not just the
    // latest one.
    EXPECT_EQ(keys.keyFor(QStringLiteral("a")), first);
    EXPECT_EQ(keys.mintedKeys(), (QList<QString>{first, second})) << "minting order, no repeats";

    keys.retireKey(QStringLiteral("not-a-stored-key"));
    EXPECT_EQ(keys.mintedKeys(), (QList<QString>{first, second}));
    // Retiring goes by key, not by signature. The signature "a" then gets a fresh key, which joins
    // the end of the list, so {first, second} becomes {second, third}.
    keys.retireKey(first);
    const QString third = keys.keyFor(QStringLiteral("a"));
    EXPECT_NE(third, first);
    EXPECT_NE(third, second);
    EXPECT_EQ(keys.mintedKeys(), (QList<QString>{second, third}));

    // Without an argument every entry goes, so "b" gets a new key as well.
    keys.retire();
    EXPECT_TRUE(keys.mintedKeys().isEmpty());
    EXPECT_NE(keys.keyFor(QStringLiteral("b")), second);
}

// A signature of a device account holds its password: only a digest of it is kept.
TEST(ServiceIntakeKeys, NoEntryHoldsTheSignatureText)
{
    ServiceIntakeIdempotencyKeys keys;
    const QString signature =
        QStringLiteral(R"({"unitId":"u1","secrets":[{"label":"Apple ID","value":"hunter2-pass"}]})");
    keys.keyFor(signature);
    // One trailing space is enough to make another signature, hence two entries.
    keys.keyFor(signature + QStringLiteral(" "));
    ASSERT_EQ(keys.storedSignatures().size(), 2);
    for (const QByteArray& stored : keys.storedSignatures()) {
        EXPECT_EQ(stored.size(), 32) << "a SHA-256 digest";
        EXPECT_FALSE(stored.contains("hunter2"));
        EXPECT_NE(stored, signature.toUtf8());
    }
}

// A 4xx refusal settles the outcome, while 5xx answers, time-outs and lost connections leave it
// open. The failed cast is the one row where the two checks differ: unknown for a send without a
// uid, known for the intake. Being unknown and being reported are independent, as the 500 row and
// the device token row show.
TEST(ServiceIntakeOutcomes, KnownAndUnknownOutcomesAndWhatIsReported)
{
    struct Case {
        const char* name;
        std::exception_ptr error;
        bool sendWithoutUidUnknown;
        bool intakeUnknown;
        bool reported;
    } cases[] = {
        {"409 refusal", refusal(409), false, false, false},
        {"404 refusal", refusal(404), false, false, false},
        {"500 answer", refusal(500), true, true, false},
        {"502 answer", refusal(502), true, true, false},
        {"unwrapped 503", gatewayAnswer(503), true, true, false},
        {"invalid device token", std::make_exception_ptr(api::InvalidDeviceTokenException()), false, false, true},
        {"onboarding required",
         std::make_exception_ptr(OnboardingRequiredException(QStringLiteral("gone"), QStringLiteral("POST"), QUrl())),
         false, false, true},
        {"time-out", std::make_exception_ptr(RequestTimedOutException()), true, true, false},
        {"transport time-out",
         std::make_exception_ptr(TransportException(TransportException::Kind::TimedOut, QStringLiteral("t"))), true,
         true, false},
        {"dropped connection", std::make_exception_ptr(ConnectionLostException()), true, true, false},
        {"transport dropped connection",
         std::make_exception_ptr(TransportException(TransportException::Kind::ConnectionLost, QStringLiteral("c"))),
         true, true, false},
        {"no connection", std::make_exception_ptr(NoInternetConnectionException()), true, true, false},
        {"failed cast", failedCast(), true, false, true},
    };
    QList<QString> reported;
    setUnexpectedErrorHandler([&](std::exception_ptr, const QString& stack) { reported.append(stack); });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(c.error);
        EXPECT_EQ(serviceSendWithoutUidOutcomeIsUnknown(c.error), c.sendWithoutUidUnknown);
        EXPECT_EQ(serviceIntakeOutcomeIsUnknown(c.error), c.intakeUnknown);
        // The list is shared by all rows, so a report from the row before would otherwise count
        // here.
        reported.clear();
        serviceReportUnexpectedError(c.error, QStringLiteral("frame 1\nframe 2"));
        EXPECT_EQ(reported, c.reported ? QList<QString>{QStringLiteral("frame 1\nframe 2")} : QList<QString>{});
    }
    // The handler refers to the local list, so it has to be gone before the test returns.
    setUnexpectedErrorHandler({});
    serviceReportUnexpectedError({}, {});
}
