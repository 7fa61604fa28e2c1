/*
 * Hands handleException ready-made exceptions and checks what it throws, along with two side
 * channels: a counter of unexpected-error reports and a list of named log lines. The fixture
 * installs both hooks before a test and clears them after it. convert catches the thrown result as
 * an exception_ptr, so a test can rethrow it, catch it by type and pass the same pointer on to
 * isDuplicateUidError.
 */
#include <gtest/gtest.h>

#include "core/diagnostics/named_log.h"
#include "core/state/spawn.h"
#include "data/repository/exceptions.h"
#include "http/http_exceptions.h"
#include "tallyra_api/wire/errors.h"

using namespace tallyra;

namespace {

// The content type says JSON whatever the body holds, so the 502 test with an HTML body still
// arrives labelled as JSON.
api::ApiException refusal(int status, QByteArray body)
{
    api::HttpResponse r;
    r.statusCode = status;
    r.headers.set(QStringLiteral("content-type"), QStringLiteral("application/json"));
    r.bodyBytes = std::move(body);
    return api::ApiException(r);
}

class HandleException : public ::testing::Test {
protected:
    void SetUp() override
    {
        setUnexpectedErrorHandler([this](std::exception_ptr, const QString&) { ++reports; });
        setNamedLogSink([this](const QString& name, const QString& message) { logs.append(name + u'|' + message); });
    }
    // Both hooks capture this, so they must be cleared here; one left installed would write into a
    // destroyed fixture.
    void TearDown() override
    {
        setUnexpectedErrorHandler({});
        setNamedLogSink({});
    }

    // What handleException throws for the error.
    std::exception_ptr convert(std::exception_ptr error)
    {
        try {
            handleException(error);
        } catch (...) {
            return std::current_exception();
        }
        return nullptr;
    }

    int reports = 0;
    QStringList logs;
};

} // namespace

TEST_F(HandleException, InvalidTokenBecomesInvalidDeviceTokenAndIsReported)
{
    const auto out = convert(std::make_exception_ptr(refusal(401, R"({"code":"ErrInvalidToken","message":"bad"})")));
    try {
        std::rethrow_exception(out);
    } catch (const api::InvalidDeviceTokenException& e) {
        // The text is fixed by the conversion: the backend's own message, "bad", does not come
        // through.
        EXPECT_EQ(e.message(), QStringLiteral("Invalid device token"));
    } catch (...) {
        FAIL() << "not an InvalidDeviceTokenException";
    }
    EXPECT_EQ(reports, 1);
}

TEST_F(HandleException, OtherRefusalsAreWrappedWithTheBackendsRecord)
{
    const auto out =
        convert(std::make_exception_ptr(refusal(409, R"({"code":"ErrDuplicatePrimaryKey","message":"exists"})")));
    try {
        std::rethrow_exception(out);
    } catch (const TallyraCoreApiException& e) {
        EXPECT_EQ(e.errorCode(), QStringLiteral("ErrDuplicatePrimaryKey"));
        EXPECT_EQ(e.errorMessage(), QStringLiteral("exists"));
        EXPECT_EQ(e.statusCode(), 409);
        EXPECT_EQ(
            e.toString(),
            QStringLiteral("TallyraCoreApiException:\n  errorCode: ErrDuplicatePrimaryKey\n  errorMessage: exists\n"));
    } catch (...) {
        FAIL() << "not a TallyraCoreApiException";
    }
    EXPECT_TRUE(isDuplicateUidError(out));
    // The same code in an ApiException that was never converted does not count, so a caller has to
    // test the error that handleException threw.
    EXPECT_FALSE(isDuplicateUidError(
        std::make_exception_ptr(refusal(409, R"({"code":"ErrDuplicatePrimaryKey","message":"x"})"))));
    EXPECT_EQ(reports, 0);
    ASSERT_EQ(logs.size(), 1);
    EXPECT_TRUE(logs[0].contains(u"errorCode: ErrDuplicatePrimaryKey"));
}

TEST_F(HandleException, UnreadableBodyGivesNullCodeAndMessage)
{
    const auto out = convert(std::make_exception_ptr(refusal(502, "<html>gateway</html>")));
    try {
        std::rethrow_exception(out);
    } catch (const TallyraCoreApiException& e) {
        // The code and the message are absent, not empty strings, and toString writes the word
        // null for each.
        EXPECT_EQ(e.errorCode(), std::nullopt);
        EXPECT_EQ(e.errorMessage(), std::nullopt);
        EXPECT_EQ(e.toString(), QStringLiteral("TallyraCoreApiException:\n  errorCode: null\n  errorMessage: null\n"));
    } catch (...) {
        FAIL() << "not a TallyraCoreApiException";
    }
    EXPECT_FALSE(isDuplicateUidError(out));
}

TEST_F(HandleException, OtherFailuresPassUnchanged)
{
    const std::exception_ptr errors[] = {
        std::make_exception_ptr(NoInternetConnectionException()),
        std::make_exception_ptr(CertificateVerificationException()),
        std::make_exception_ptr(OnboardingRequiredException(QStringLiteral("c"), QStringLiteral("GET"), QUrl())),
        std::make_exception_ptr(api::DecodeError(api::DecodeError::Kind::Type, "name", "missing")),
    };
    for (const auto& error : errors) {
        const auto out = convert(error);
        // Two exception_ptr values are equal when they refer to the same exception object, so a
        // new exception of the same type and content would fail here.
        EXPECT_EQ(out, error);
    }
    EXPECT_EQ(reports, 0);
    EXPECT_TRUE(logs.isEmpty());
}
