/*
 * Checks which text exceptionMessage shows for a failure and whether the failure also reaches the
 * handler for unexpected errors. The fixture installs a handler that counts its calls, and
 * messageOf turns an error object into the exception pointer that exceptionMessage takes. Missing
 * printers, network and certificate trouble and converted backend refusals get a text of their own
 * and leave the count at zero; the remaining errors tried here get the general text and one report
 * each.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "core/spawn.h"
#include "data/repository/exceptions.h"
#include "tallyra_api/api_exception.h"
#include "features/printer/no_printer_available_exception.h"
#include "http/http_exceptions.h"
#include "l10n/app_localizations.h"
#include "l10n/exception_message.h"
#include "l10n/localization_scope.h"

using namespace tallyra;

namespace {

// Records what reaches the crash reporter's interface.
class ExceptionMessage : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The handler holds a pointer to this fixture, so it must not stay installed once the test
        // has ended.
        setUnexpectedErrorHandler([this](std::exception_ptr, const QString& where) {
            ++reports;
            lastStack = where;
        });
    }
    void TearDown() override
    {
        // Both settings outlive a single test. The handler would point at a destroyed fixture, and
        // a language left at nb would break the English texts that other tests expect.
        setUnexpectedErrorHandler({});
        LocalizationScope::instance().setAppLanguageCode(QStringLiteral("en"));
    }

    // Takes the error by value and stores it as type E, so pass the concrete type: an object
    // handed over as its base class would lose the rest. A plain int works too.
    template <class E>
    QString messageOf(E error)
    {
        return exceptionMessage(std::make_exception_ptr(std::move(error)));
    }

    // Starts at 0 in each test, since GoogleTest builds a new fixture object for every one.
    int reports = 0;
    QString lastStack;
};

const QString certificateText = QStringLiteral(
    "The server's security certificate could not be verified (TLS certificate error). Try again in a minute, and "
    "restart the app if the problem persists.");
const QString networkText = QStringLiteral("The device is not connected to the internet");

} // namespace

TEST_F(ExceptionMessage, KnownFailuresAreShownNotReported)
{
    EXPECT_EQ(messageOf(NoPrinterAvailableException(QStringLiteral("The device does not have any printers supporting receipt"))),
              QStringLiteral("The device does not have any printers supporting receipt"));
    EXPECT_EQ(messageOf(CertificateVerificationException()), certificateText);
    EXPECT_EQ(messageOf(NoInternetConnectionException()), networkText);
    EXPECT_EQ(reports, 0);
}

TEST_F(ExceptionMessage, FailureTextsDecideCertificateAndNetwork)
{
    struct Case { const char* text; bool certificate; };
    // The certificate text is recognised in small and capital letters. A handshake failure alone
    // is not enough: "wrong version number" counts as a network failure.
    const Case cases[] = {
        {"HandshakeException: certificate_verify_failed (handshake.cc:393)", true},
        {"CERTIFICATE_VERIFY_FAILED", true},
        {"SocketException: Connection refused (OS Error)", false},
        {"Failed host lookup: 'core.example'", false},
        {"connection reset by peer", false},
        {"Connection closed before full header was received", false},
        {"Connection timed out", false},
        {"A connection attempt failed because the connected party did not respond", false},
        {"connection terminated during handshake", false},
        {"Software caused connection abort", false},
        {"Network is unreachable", false},
        {"No address associated with hostname", false},
        {"Bad file descriptor", false},
        {"HandshakeException: wrong version number", false},
    };
    for (const Case& c : cases) {
        // The same text is tried as a plain runtime_error and as an HttpClientException, showing
        // that the wording decides and not the type.
        EXPECT_EQ(messageOf(std::runtime_error(c.text)), c.certificate ? certificateText : networkText) << c.text;
        EXPECT_EQ(messageOf(HttpClientException(QString::fromUtf8(c.text), QUrl())),
                  c.certificate ? certificateText : networkText) << c.text;
    }
    EXPECT_EQ(reports, 0);
}

TEST_F(ExceptionMessage, AnythingElseIsReportedOnce)
{
    EXPECT_EQ(messageOf(std::logic_error("type 'Null' is not a subtype of type 'String'")), QStringLiteral("Something went wrong"));
    EXPECT_EQ(reports, 1);
    // The handler's second argument names the place of the report, here beginning with the
    // function's own name.
    EXPECT_TRUE(lastStack.startsWith(QStringLiteral("exceptionMessage")));
    // An int is not a std::exception and has no text to look at, yet it must still be reported and
    // not escape.
    EXPECT_EQ(messageOf(42), QStringLiteral("Something went wrong"));
    EXPECT_EQ(messageOf(RequestAbortedException(QUrl(QStringLiteral("https://core.example/vx/orders")))),
              QStringLiteral("Something went wrong"));
    // One report for each of the three failures above: the logic_error, the int and the aborted
    // request.
    EXPECT_EQ(reports, 3);
}

TEST_F(ExceptionMessage, TextIsInTheCurrentLanguage)
{
    LocalizationScope::instance().setAppLanguageCode(QStringLiteral("nb"));
    // Read after the language is set, so that it refers to the Norwegian catalogue.
    const AppLocalizations& nb = AppLocalizations::current();
    EXPECT_EQ(messageOf(NoInternetConnectionException()), nb.deviceNotConnectedToInternetExceptionMessage());
    // "boom" holds none of the network or certificate wordings, so it ends in the general text,
    // here in Norwegian.
    EXPECT_EQ(messageOf(std::runtime_error("boom")), nb.somethingWentWrong());
    EXPECT_EQ(nb.localeName(), QStringLiteral("nb"));
}

namespace {
// Builds a backend answer by hand, with JSON as the content type unless a case names another.
api::HttpResponse refusal(int status, QByteArray body, QString contentType = QStringLiteral("application/json"))
{
    api::HttpResponse r;
    r.statusCode = status;
    r.headers.set(QStringLiteral("content-type"), contentType);
    r.bodyBytes = std::move(body);
    return r;
}
} // namespace

TEST_F(ExceptionMessage, BackendRefusalShowsTheBackendsWordsAndIsNotReported)
{
    struct Case {
        int status;
        QByteArray body;
        QString contentType;
        QString expected;
    };
    // The backend's message is used only when code and message are both texts. A missing message,
    // the number 7 as code, an HTML page or an empty body gives the line with the status code
    // instead.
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
        // The refusal is wrapped in the exception type that marks it as expected; the next test
        // passes it bare.
        const TallyraCoreApiException e{api::ApiException(refusal(c.status, c.body, c.contentType))};
        EXPECT_EQ(messageOf(e), c.expected) << c.body.constData();
    }
    EXPECT_EQ(reports, 0);
}

TEST_F(ExceptionMessage, BareApiExceptionIsUnexpected)
{
    // Repositories convert every refusal; one that slipped past them is a programming error.
    EXPECT_EQ(messageOf(api::ApiException(refusal(400, R"({"code":"C","message":"M"})"))),
              QStringLiteral("Something went wrong"));
    // The body held a proper code and message, so the missing wrapper alone makes the difference
    // between "M" without a report and the general text with one.
    EXPECT_EQ(reports, 1);
}
