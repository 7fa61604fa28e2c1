#include <gtest/gtest.h>

#include "data/repository/exceptions.h"
#include "support/exception_messages.h"
#include "support/recording_client.h"
#include "tallyra_api/api_exception.h"

using namespace tallyra;
using ExceptionMessage = tallyra::test::ExceptionMessageTest;

TEST_F(ExceptionMessage, BackendRefusalShowsTheBackendsWordsAndIsNotReported)
{
    const auto serverError = [](int status) {
        return QStringLiteral("The server could not handle the request (error %1). Try again in a minute, and "
                              "contact support if the problem persists.")
            .arg(status);
    };
    struct Case {
        int status;
        QByteArray body;
        QString contentType;
        QString expected;
    };
    const Case cases[] = {
        {401, R"({"code":"ErrWrongPassword","message":"Feil brukerkode eller passord"})", "application/json",
         "Feil brukerkode eller passord"},
        // A message that looks like markup is kept as the backend wrote it.
        {400, R"({"code":"ErrX","message":"<b>Nope</b>"})", "application/json", "<b>Nope</b>"},
        // Without a text message there is no error record at all: a text that names the status,
        // never the client library's own words or the body.
        {409, R"({"code":"ErrDuplicatePrimaryKey"})", "application/json", serverError(409)},
        {400, R"({"code":7,"message":"text"})", "application/json", serverError(400)},
        {502, "<html><body>Bad gateway</body></html>", "text/html", serverError(502)},
        {500, "", "application/json", serverError(500)},
    };
    for (const Case& c : cases) {
        const TallyraCoreApiException e{
            api::ApiException(test::RecordingClient::respond(c.status, c.body, c.contentType))};
        EXPECT_EQ(messageOf(e), c.expected) << c.body.constData();
    }
    EXPECT_EQ(reports, 0);
}
