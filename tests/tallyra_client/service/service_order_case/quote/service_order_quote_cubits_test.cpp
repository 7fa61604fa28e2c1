/*
 * Runs the cubits behind a quote's offer, decision and withdrawal without any widgets, and checks
 * their state and the requests they send. The main concern is what may happen after a failure: a
 * clear refusal leaves the cubit usable, while a conflict or an unknown outcome blocks it, since a
 * repeat could act twice. Answers are scripted on a recording client, the coroutine is run to its
 * end, and the sent requests are then counted by path. A test that needs a request still in flight
 * holds the answer and releases it later.
 */
#include <gtest/gtest.h>

#include <QUrlQuery>

#include <nlohmann/json.hpp>

#include "core/enums/customer_enums.h"
#include "http/http_exceptions.h"
#include "service/service_order_case/quote/service_order_quote_decision_cubit.h"
#include "service/service_order_case/quote/service_order_quote_offer_cubit.h"
#include "support/pump.h"
#include "support/qstring_printer.h"
#include "support/recording_client.h"
#include "support/repository_cases.h"
#include "support/run_task.h"

using namespace tallyra;
using tallyra::test::RecordingClient;

namespace service_order_quote_cubits_tests {

// The paths below are built from this one, so it has to stay above them: constants in one source
// file are initialised in the order they are written.
const QString kQuoteCase = QStringLiteral("/tenants/tenant-1/stores/store-oslo/serviceorders/so-7001");
const QString kQuote = kQuoteCase + "/quote";
const QString kDecision = kQuoteCase + "/quote/decision";
const QString kWithdraw = kQuoteCase + "/quote/withdraw";
const QString kTemplates = QStringLiteral("/tenants/tenant-1/templates");

QByteArray quoteCaseBody()
{
    return QByteArray::fromStdString(test::loadWireFixture("service_models", "case.json").dump());
}
// The parts are joined without escaping, so neither may contain a quotation mark or a backslash.
QByteArray quoteRefusal(const char* code, const char* message)
{
    return QByteArray("{\"code\":\"") + code + "\",\"message\":\"" + message + "\"}";
}

class ServiceOrderQuoteCubitsTest : public ::testing::Test {
protected:
    // Builds the repository over the client of that moment. A test that swaps the client has to do
    // so before it calls this or offer().
    ServiceOrderQuoteTarget target()
    {
        TallyraUser user;
        user.tenantUid = QStringLiteral("tenant-1");
        user.storeUid = QStringLiteral("store-oslo");
        return {user, ServiceRepository(test::coreApiOver(client)), QStringLiteral("so-7001"),
                QStringLiteral("store-oslo")};
    }
    // The language given last is the tenant's; quote texts in other languages do not count for
    // this offer.
    std::shared_ptr<ServiceOrderQuoteOfferCubit> offer()
    {
        const ServiceOrderQuoteTarget t = target();
        return std::make_shared<ServiceOrderQuoteOfferCubit>(t.user, t.service,
                                                             TemplateRepository(test::coreApiOver(client)),
                                                             t.serviceOrderUid, t.storeUid, QStringLiteral("nb-NO"));
    }
    // Compares the path alone, so template reads with different queries are all found.
    QList<RecordingClient::Sent> sentTo(const QString& path) const
    {
        QList<RecordingClient::Sent> found;
        for (const auto& s : client->sent)
            if (s.url.path() == path)
                found.append(s);
        return found;
    }
    // A request without a body reads as JSON null instead of failing to parse.
    static nlohmann::json bodyOf(const RecordingClient::Sent& s)
    {
        return nlohmann::json::parse(s.bodyText().value_or(QStringLiteral("null")).toStdString());
    }
    std::shared_ptr<RecordingClient> client = std::make_shared<RecordingClient>();
};

// The texts are read once for SMS and once for e-mail, in that order, and the scripted answers
// follow it. The SMS text exists in English alone and is dropped; the e-mail text is in Norwegian
// and stays, so the result is a list with e-mail as its one entry.
TEST_F(ServiceOrderQuoteCubitsTest, TheQuoteTextsCountOnlyInTheTenantsLanguageAndAFailedReadHoldsItsText)
{
    const auto pages = test::loadWireFixture("service_order_quote", "templates.json");
    client->script("GET", kTemplates, 200, QByteArray::fromStdString(pages.at("smsInEnglishOnly").dump()));
    client->script("GET", kTemplates, 200, QByteArray::fromStdString(pages.at("emailInNorwegian").dump()));
    auto cubit = offer();
    test::runTask(cubit->onInit());
    ASSERT_TRUE(cubit->state().quoteTexts.isComplete());
    EXPECT_EQ(*cubit->state().quoteTexts.data, (QList<MessageTypeENUM>{MessageTypeENUM::email}));
    const auto asked = sentTo(kTemplates);
    ASSERT_EQ(asked.size(), 2);
    for (int i = 0; i < 2; ++i) {
        const QUrlQuery query(asked.at(i).url);
        EXPECT_EQ(query.queryItemValue("pageSize"), "100");
        EXPECT_EQ(query.queryItemValue("templateType"), i == 0 ? "SMS_SERVICE_QUOTE_SENT" : "EMAIL_SERVICE_QUOTE_SENT");
        // No page number is sent, so each read asks for a single page of up to 100 templates.
        EXPECT_FALSE(query.hasQueryItem("pageNumber"));
    }

    client->script("GET", kTemplates, 500, quoteRefusal("ErrInternal", "Templates are down"));
    auto failing = offer();
    // A fresh cubit, so the error cannot be mixed up with the texts read above.
    test::runTask(failing->onInit());
    EXPECT_TRUE(failing->state().quoteTexts.isError());
    EXPECT_FALSE(failing->state().quoteTexts.error.value_or(QString()).isEmpty());
}

TEST_F(ServiceOrderQuoteCubitsTest, AnOfferWithNothingTickedSendsAnEmptyListAndASecondSaveIsIgnored)
{
    client->script("POST", kQuote, 200, quoteCaseBody());
    // Keeps the first save in flight, which is the state in which a second one has to be turned
    // away.
    client->hold("POST", kQuote);
    auto cubit = offer();
    auto first = cubit->onSubmitted({}, 150050);
    ASSERT_TRUE(test::pumpUntil([&] { return cubit->state().write.isInProgress(); }));
    // The state tells which action is writing and not just that one is.
    EXPECT_TRUE(cubit->state().isWritingWith(kServiceOrderQuoteSend));
    // Returns without a request while the first save is held. The price of 100 differs from
    // 150050, so the body would show it if the wrong save had gone out.
    test::runTask(cubit->onSavedWithoutSending(100));
    client->release("POST", kQuote);
    // The task is handed over by move and run to its end once the answer is free.
    test::runTask(std::move(first));
    ASSERT_EQ(sentTo(kQuote).size(), 1);
    const auto body = bodyOf(sentTo(kQuote).first());
    EXPECT_EQ(body.at("quotedPrice"), 150050);
    // The list is sent even when empty, so the backend is told that nobody is to be notified.
    EXPECT_EQ(body.at("notifications"), nlohmann::json::array());
    EXPECT_TRUE(cubit->state().write.isComplete());
    EXPECT_FALSE(cubit->state().refusal.value.has_value());
}

// Each row runs a failing submit and then a save without sending on the same cubit. After the 400
// the second save goes out, giving two requests; after a 409, a 503 or a time-out it is ignored
// and the count stays at one. An unknown outcome blocks the offer because the price may already be
// stored.
TEST_F(ServiceOrderQuoteCubitsTest, AnOfferIsDeadAfterAConflictOrAnUnknownOutcomeAndUsableAfterAnInvalidOne)
{
    // For the time-out row the status is not used, since the failure is an exception and no answer
    // exists. The message is the text the user sees, which is the backend's own for 400 and 409.
    struct Case {
        const char* name;
        int status;
        bool timeout;
        QList<MessageTypeENUM> channels;
        ServiceOrderQuoteRefusalENUM kind;
        bool dead;
        bool withoutSending;
        QString message;
    };
    const Case cases[] = {
        {"400 with SMS",
         400,
         false,
         {MessageTypeENUM::sms},
         ServiceOrderQuoteRefusalENUM::invalid,
         false,
         true,
         "No SMS quote text"},
        {"409",
         409,
         false,
         {MessageTypeENUM::email},
         ServiceOrderQuoteRefusalENUM::conflict,
         true,
         false,
         "No SMS quote text"},
        {"503 with channels",
         503,
         false,
         {MessageTypeENUM::email},
         ServiceOrderQuoteRefusalENUM::unknown,
         true,
         false,
         "The price may already have been saved and sent; the log shows whether it was."},
        {"503 without channels",
         503,
         false,
         {},
         ServiceOrderQuoteRefusalENUM::unknown,
         true,
         false,
         "The price may already have been saved; the log shows whether it was."},
        {"time-out",
         0,
         true,
         {MessageTypeENUM::sms},
         ServiceOrderQuoteRefusalENUM::unknown,
         true,
         false,
         "No answer came back. The price may already have been saved; the log shows whether it was."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new client for each row, so counts start from zero and an answer left unused by a dead
        // offer cannot reach the next row.
        client = std::make_shared<RecordingClient>();
        if (c.timeout)
            client->scriptFailure("POST", kQuote, std::make_exception_ptr(RequestTimedOutException()));
        else
            client->script("POST", kQuote, c.status, quoteRefusal("ErrSome", "No SMS quote text"));
        auto cubit = offer();
        test::runTask(cubit->onSubmitted(c.channels, 1000));
        ASSERT_TRUE(cubit->state().refusal.value.has_value());
        EXPECT_EQ(cubit->state().refusal.value->kind, c.kind);
        EXPECT_EQ(cubit->state().refusal.value->message, c.message);
        EXPECT_EQ(cubit->state().isDead(), c.dead);
        // Saving without sending is offered just for the 400, where the notification text was the
        // obstacle and the price can still be stored.
        EXPECT_EQ(cubit->state().refusal.value->offersSaveWithoutSending(), c.withoutSending);
        EXPECT_TRUE(cubit->state().write.isError());
        // A dead offer sends nothing more; a live one saves again.
        client->script("POST", kQuote, 200, quoteCaseBody());
        test::runTask(cubit->onSavedWithoutSending(1000));
        EXPECT_EQ(sentTo(kQuote).size(), c.dead ? 1 : 2);
        // The write state of a dead offer stays at its error, since the ignored save must not
        // change it.
        EXPECT_EQ(cubit->state().write.isComplete(), !c.dead);
    }
}

// A decision needs both the answer and the way it was given. With nothing chosen, and then with
// the answer alone, submitting marks what is lacking and sends nothing.
TEST_F(ServiceOrderQuoteCubitsTest, TheDecisionShowsWhatIsMissingAndIsStaleAfterAnUnknownOutcome)
{
    auto cubit = std::make_shared<ServiceOrderQuoteDecisionCubit>(target());
    test::runTask(cubit->onSubmitted());
    EXPECT_TRUE(cubit->state().showsMissing);
    EXPECT_TRUE(sentTo(kDecision).isEmpty());
    cubit->onDecisionChanged(ServiceQuoteDecisionENUM::approved);
    test::runTask(cubit->onSubmitted());
    EXPECT_TRUE(sentTo(kDecision).isEmpty());

    // A refused recording keeps the choices; a changed one goes out anew.
    cubit->onViaChanged(ServiceQuoteDecisionViaENUM::phone);
    client->script("POST", kDecision, 422, quoteRefusal("ErrSome", "Not now"));
    // A 422 is a clear no: nothing was recorded, so the choices stay and another attempt is
    // allowed.
    test::runTask(cubit->onSubmitted());
    EXPECT_FALSE(cubit->state().showsMissing);
    EXPECT_EQ(cubit->state().refusal.value->kind, ServiceOrderQuoteRefusalENUM::refused);
    EXPECT_FALSE(cubit->state().isStale());
    EXPECT_EQ(cubit->state().via, ServiceQuoteDecisionViaENUM::phone);
    cubit->onViaChanged(ServiceQuoteDecisionViaENUM::written);
    client->script("POST", kDecision, 503, quoteRefusal("ErrUnavailable", "Try later"));
    // A 503 leaves open whether the answer was recorded, so from here on the cubit is stale.
    test::runTask(cubit->onSubmitted());
    ASSERT_EQ(sentTo(kDecision).size(), 2);
    EXPECT_EQ(bodyOf(sentTo(kDecision).at(0)), (nlohmann::json{{"decision", "APPROVED"}, {"via", "PHONE"}}));
    EXPECT_EQ(bodyOf(sentTo(kDecision).at(1)).at("via"), "WRITTEN");
    EXPECT_TRUE(cubit->state().isStale());
    // For an unknown outcome the backend's words are kept apart from the message, which warns that
    // the answer may already be recorded.
    EXPECT_EQ(cubit->state().refusal.value->backendMessage, "Try later");
    EXPECT_EQ(cubit->state().refusal.value->message,
              "The answer may already have been recorded; the log shows whether it was.");
    // Stale: no more changes, no more saves.
    cubit->onDecisionChanged(ServiceQuoteDecisionENUM::declined);
    test::runTask(cubit->onSubmitted());
    // The change to declined was ignored, so the state still shows what was last sent.
    EXPECT_EQ(cubit->state().decision, ServiceQuoteDecisionENUM::approved);
    EXPECT_EQ(sentTo(kDecision).size(), 2);
}

// A conflict means that the quote is no longer in the state the user saw, so this cubit is
// finished and a second withdrawal sends nothing.
TEST_F(ServiceOrderQuoteCubitsTest, AWithdrawalSendsNoBodyAndIsStaleAfterAConflict)
{
    auto cubit = std::make_shared<ServiceOrderQuoteWithdrawCubit>(target());
    client->script("POST", kWithdraw, 409, quoteRefusal("ErrQuoteNotSent", "No price is waiting"));
    test::runTask(cubit->onWithdrawn());
    EXPECT_TRUE(cubit->state().isStale());
    EXPECT_EQ(cubit->state().refusal.value->message, "No price is waiting");
    // Empty because the backend's text already is the message itself; filling both would show it
    // twice.
    EXPECT_EQ(cubit->state().refusal.value->backendMessage, std::nullopt);
    test::runTask(cubit->onWithdrawn());
    ASSERT_EQ(sentTo(kWithdraw).size(), 1);
    // Accepts either no body at all or one that is blank.
    EXPECT_FALSE(sentTo(kWithdraw).first().bodyText().has_value()
                 && !sentTo(kWithdraw).first().bodyText()->trimmed().isEmpty());

    // Being stale belongs to the one cubit: a new one over the same client can withdraw again.
    auto fresh = std::make_shared<ServiceOrderQuoteWithdrawCubit>(target());
    client->script("POST", kWithdraw, 200, quoteCaseBody());
    test::runTask(fresh->onWithdrawn());
    EXPECT_TRUE(fresh->state().write.isComplete());
}

} // namespace service_order_quote_cubits_tests
