#include <gtest/gtest.h>

#include <stdexcept>

#include "core/spawn.h"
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
        setUnexpectedErrorHandler([this](std::exception_ptr, const QString& where) {
            ++reports;
            lastStack = where;
        });
    }
    void TearDown() override
    {
        setUnexpectedErrorHandler({});
        LocalizationScope::instance().setAppLanguageCode(QStringLiteral("en"));
    }

    template <class E>
    QString messageOf(E error)
    {
        return exceptionMessage(std::make_exception_ptr(std::move(error)));
    }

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
    EXPECT_TRUE(lastStack.startsWith(QStringLiteral("exceptionMessage")));
    EXPECT_EQ(messageOf(42), QStringLiteral("Something went wrong"));
    EXPECT_EQ(messageOf(RequestAbortedException(QUrl(QStringLiteral("https://core.example/vx/orders")))),
              QStringLiteral("Something went wrong"));
    EXPECT_EQ(reports, 3);
}

TEST_F(ExceptionMessage, TextIsInTheCurrentLanguage)
{
    LocalizationScope::instance().setAppLanguageCode(QStringLiteral("nb"));
    const AppLocalizations& nb = AppLocalizations::current();
    EXPECT_EQ(messageOf(NoInternetConnectionException()), nb.deviceNotConnectedToInternetExceptionMessage());
    EXPECT_EQ(messageOf(std::runtime_error("boom")), nb.somethingWentWrong());
    EXPECT_EQ(nb.localeName(), QStringLiteral("nb"));
}
