/*
 * Checks which text a failure is shown with and whether it is also reported. Each test hands
 * exceptions to messageOf() of the shared fixture and then compares `reports`, which counts over
 * all calls of the test. Known connection and certificate failures have their own texts and leave
 * the count at zero; the others get the general text and raise it.
 */
#include <gtest/gtest.h>

#include <QUrl>

#include "http/http_exceptions.h"
#include "l10n/app_localizations.h"
#include "l10n/localization_scope.h"
#include "support/exception_messages.h"

using namespace tallyra;
using ExceptionMessage = tallyra::test::ExceptionMessageTest;

namespace {

// The texts are named objects because the case table further down points at them.
const QString certificateText = QStringLiteral(
    "The server's security certificate could not be verified (TLS certificate error). Try again in a minute, and "
    "restart the app if the problem persists.");
const QString networkText = QStringLiteral("The device is not connected to the internet");
const QString timedOutText = QStringLiteral("The server did not answer in time. Check the connection and try again.");
const QString lostText =
    QStringLiteral("The connection to the server broke before it answered. Check the connection and try again.");

} // namespace

TEST_F(ExceptionMessage, KnownFailuresAreShownNotReported)
{
    EXPECT_EQ(messageOf(CertificateVerificationException()), certificateText);
    EXPECT_EQ(messageOf(NoInternetConnectionException()), networkText);
    // A request that went out and got no answer is not called a missing connection.
    EXPECT_EQ(messageOf(RequestTimedOutException()), timedOutText);
    EXPECT_EQ(messageOf(ConnectionLostException()), lostText);
    // Checked once at the end: a report from just one of the four calls above would show here.
    EXPECT_EQ(reports, 0);
}

TEST_F(ExceptionMessage, TheTransportsKindDecidesCertificateAndNetwork)
{
    using Kind = TransportException::Kind;
    struct Case {
        Kind kind;
        const char* text;
        // A pointer to one of the shared texts, so a row names its expected message without
        // repeating it.
        const QString* expected;
    };
    const Case cases[] = {
        {Kind::Certificate, "HandshakeException: CERTIFICATE_VERIFY_FAILED: self-signed", &certificateText},
        {Kind::Network, "SocketException: Connection refused (Connection refused)", &networkText},
        {Kind::Network, "HandshakeException: wrong version number", &networkText},
        {Kind::TimedOut, "SocketException: Connection timed out (Operation timed out)", &timedOutText},
        {Kind::ConnectionLost, "SocketException: Connection closed (Remote host closed)", &lostText},
        // The words do not count: a certificate text of a network failure is a network failure.
        {Kind::Network, "CERTIFICATE_VERIFY_FAILED", &networkText},
    };
    for (const Case& c : cases)
        EXPECT_EQ(messageOf(TransportException(c.kind, QString::fromUtf8(c.text))), *c.expected) << c.text;
    EXPECT_EQ(reports, 0);
}

TEST_F(ExceptionMessage, OtherFailuresOfTheClientAreReported)
{
    EXPECT_EQ(messageOf(TransportException(TransportException::Kind::Other,
                                           QStringLiteral("HttpException: Connection reset"))),
              QStringLiteral("Something went wrong"));
    // A client failure is no network failure, whatever its text says.
    EXPECT_EQ(messageOf(HttpClientException(QStringLiteral("SocketException: Connection refused"), QUrl())),
              QStringLiteral("Something went wrong"));
    // An abort that gets as far as messageOf() is treated like an unknown failure: general text
    // and a report.
    EXPECT_EQ(messageOf(RequestAbortedException(QUrl(QStringLiteral("https://core.example/vx/orders")))),
              QStringLiteral("Something went wrong"));
    // One report for each of the three calls above.
    EXPECT_EQ(reports, 3);
}

TEST_F(ExceptionMessage, NoConnectionIsSaidInTheCurrentLanguage)
{
    // The language is switched before either side is read, so the message and the expected text
    // both come from "nb" and no translation is written out here.
    LocalizationScope::instance().setAppLanguageCode(QStringLiteral("nb"));
    EXPECT_EQ(messageOf(NoInternetConnectionException()),
              AppLocalizations::current().deviceNotConnectedToInternetExceptionMessage());
}
