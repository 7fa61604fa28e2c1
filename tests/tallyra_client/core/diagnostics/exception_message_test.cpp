/*
 * Pins how failures become text at three levels: the message a user sees, the text of a caught
 * exception, and the text shown for a failed operation. The first group hands a thrown value to
 * the fixture's messageOf and then reads the fixture's report counter, which keeps counting within
 * a test, so the order of the calls matters. The errorText and failureText checks need no fixture,
 * as they compare only the returned strings.
 */
#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "core/diagnostics/exception_message.h"
#include "core/diagnostics/failure_text.h"
#include "l10n/app_localizations.h"
#include "l10n/localization_scope.h"
#include "support/exception_messages.h"
#include "support/recording_client.h"
#include "tallyra_api/api_exception.h"

using namespace tallyra;
using ExceptionMessage = tallyra::test::ExceptionMessageTest;

namespace {

// A failure that says its own text, or none.
struct OwnTextFailure : std::runtime_error, UserFacingFailure {
    // The base always gets the same what() text, so a different text on screen can only have come
    // from userMessage(). Inside the initialiser the parameter hides the field of the same name,
    // so the parameter is what gets moved.
    explicit OwnTextFailure(std::optional<QString> text) : std::runtime_error("OwnTextFailure"), text(std::move(text))
    {}
    std::optional<QString> userMessage() const override { return text; }
    std::optional<QString> text;
};

} // namespace

TEST_F(ExceptionMessage, AFailureWithItsOwnTextIsShownNotReported)
{
    EXPECT_EQ(messageOf(OwnTextFailure(QStringLiteral("The device does not have any printers supporting receipt"))),
              QStringLiteral("The device does not have any printers supporting receipt"));
    EXPECT_EQ(reports, 0);
    // Without a text of its own the same type is treated like an unexpected failure: general text,
    // and the counter goes from 0 to 1.
    EXPECT_EQ(messageOf(OwnTextFailure(std::nullopt)), QStringLiteral("Something went wrong"));
    EXPECT_EQ(reports, 1);
}

TEST_F(ExceptionMessage, AnythingElseIsReportedOnce)
{
    EXPECT_EQ(messageOf(std::logic_error("type 'Null' is not a subtype of type 'String'")),
              QStringLiteral("Something went wrong"));
    EXPECT_EQ(reports, 1);
    EXPECT_TRUE(lastStack.startsWith(QStringLiteral("exceptionMessage")));
    // An int has no std::exception base and so no what() to read; it must still end in the general
    // text and one more report.
    EXPECT_EQ(messageOf(42), QStringLiteral("Something went wrong"));
    EXPECT_EQ(reports, 2);
}

TEST_F(ExceptionMessage, ATextOfTheSocketLayerIsNoNetworkFailure)
{
    // Only the failure's kind tells a network failure; its words do not.
    for (const char* text :
         {"SocketException: Connection refused (OS Error)", "HandshakeException: CERTIFICATE_VERIFY_FAILED"})
        EXPECT_EQ(messageOf(std::runtime_error(text)), QStringLiteral("Something went wrong")) << text;
    // One report for each of the two texts in the loop.
    EXPECT_EQ(reports, 2);
}

TEST_F(ExceptionMessage, TextIsInTheCurrentLanguage)
{
    LocalizationScope::instance().setAppLanguageCode(QStringLiteral("nb"));
    const AppLocalizations& nb = AppLocalizations::current();
    EXPECT_EQ(messageOf(std::runtime_error("boom")), nb.somethingWentWrong());
    // Guards the comparison above: if another catalogue had been picked, both sides would still
    // agree, only in the wrong language.
    EXPECT_EQ(nb.localeName(), QStringLiteral("nb"));
}

TEST_F(ExceptionMessage, BareApiExceptionIsUnexpected)
{
    // Repositories convert every refusal; one that slipped past them is a programming error.
    EXPECT_EQ(messageOf(api::ApiException(test::RecordingClient::respond(400, R"({"code":"C","message":"M"})"))),
              QStringLiteral("Something went wrong"));
    EXPECT_EQ(reports, 1);
}

TEST(ErrorText, WhatOfAnExceptionOrTheThrownText)
{
    // QString treats null and empty as equal, so this accepts either for a null pointer.
    EXPECT_EQ(errorText(nullptr), QString());
    EXPECT_EQ(errorText(std::make_exception_ptr(std::runtime_error("boom"))), QStringLiteral("boom"));
    EXPECT_EQ(errorText(std::make_exception_ptr(QStringLiteral("thrown text"))), QStringLiteral("thrown text"));
    EXPECT_EQ(errorText(std::make_exception_ptr(api::ApiException(test::RecordingClient::respond(500, "")))),
              QStringLiteral("Got non-200 response code: 500"));
    EXPECT_EQ(errorText(std::make_exception_ptr(42)), QStringLiteral("unknown failure"));
    // The JSON parser quotes what it last read, maybe a token: that part is left out.
    std::exception_ptr parsed;
    // The JSON lacks its closing quote and brace, so the parse throws. The exception_ptr keeps
    // that exception alive after the handler ends, which lets errorText look at it below.
    try {
        const nlohmann::json never = nlohmann::json::parse(R"({"deviceToken":"TSP1c2VjcmV0LXRva2Vu)");
        ADD_FAILURE() << never.dump();
    } catch (...) {
        parsed = std::current_exception();
    }
    const QString text = errorText(parsed);
    // The parser's error id has to survive the cut, so the cause can still be told from the log;
    // only the quoted input goes.
    EXPECT_TRUE(text.startsWith(QStringLiteral("[json.exception.parse_error."))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("TSP1"))) << text.toStdString();
}

// A failed operation's error is its user text as it is; none, an empty or a blank one falls back
// to the general text.
TEST(FailureText, TheErrorOrTheGeneralTextForNoneOrABlankOne)
{
    // Blankness only decides whether to fall back. " Not now " keeps its outer spaces, while "
    // \n" has nothing but white space and gives the general text.
    const struct {
        std::optional<QString> error;
        QString shown;
    } cases[] = {
        {QStringLiteral("The name is taken"), QStringLiteral("The name is taken")},
        {QStringLiteral(" Not now "), QStringLiteral(" Not now ")},
        {std::nullopt, QStringLiteral("Something went wrong")},
        {QString(), QStringLiteral("Something went wrong")},
        {QStringLiteral("  \n"), QStringLiteral("Something went wrong")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(failureText(c.error), c.shown) << c.error.value_or(QStringLiteral("(none)")).toStdString();
}
