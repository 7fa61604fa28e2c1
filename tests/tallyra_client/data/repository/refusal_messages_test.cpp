#include <gtest/gtest.h>

#include "data/repository/exceptions.h"
#include "support/exception_messages.h"
#include "support/recording_client.h"
#include "tallyra_api/api_exception.h"

using namespace tallyra;
using ExceptionMessage = tallyra::test::ExceptionMessageTest;

TEST_F(ExceptionMessage, BackendRefusalShowsTheBackendsWordsAndIsNotReported)
{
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
        // Without a text message there is no error record at all: the status text.
        {409, R"({"code":"ErrDuplicatePrimaryKey"})", "application/json", "Got non-200 response code: 409"},
        {400, R"({"code":7,"message":"text"})", "application/json", "Got non-200 response code: 400"},
        {502, "<html><body>Bad gateway</body></html>", "text/html", "Got non-200 response code: 502"},
        {500, "", "application/json", "Got non-200 response code: 500"},
    };
    for (const Case& c : cases) {
        const TallyraCoreApiException e{
            api::ApiException(test::RecordingClient::respond(c.status, c.body, c.contentType))};
        EXPECT_EQ(messageOf(e), c.expected) << c.body.constData();
    }
    EXPECT_EQ(reports, 0);
}
