/*
 * Drives the send-text cubit and the portal-link cubit over a scripted HTTP client and checks both
 * the state they hold and the requests they put out. A test scripts replies by method and path,
 * builds a cubit through a fixture factory, runs its tasks, then reads the state and the recorded
 * requests. The factories use whatever client the fixture holds when they are called, so a fresh
 * client has to be assigned before replies are scripted and the cubit is built.
 */
#include <gtest/gtest.h>

#include <QUrlQuery>

#include <nlohmann/json.hpp>

#include "core/enums/customer_enums.h"
#include "http/http_exceptions.h"
#include "service/service_order_case/portal_link/service_order_case_portal_link_cubit.h"
#include "service/service_order_case/send_text/service_order_case_send_text_cubit.h"
#include "support/pump.h"
#include "support/qstring_printer.h"
#include "support/recording_client.h"
#include "support/repository_cases.h"
#include "support/run_task.h"

using namespace tallyra;
using tallyra::test::RecordingClient;

namespace service_order_case_send_text_cubits_tests {

// The uids in these paths are the ones user(), sendText() and portal() hand to the cubits. Change
// them together, or scripted replies and sentTo() lookups stop matching the requests.
const QString kSendTextCase = QStringLiteral("/tenants/tenant-1/stores/store-oslo/serviceorders/so-7001");
const QString kSendTextSend = kSendTextCase + "/send";
const QString kSendTextPortal = kSendTextCase + "/portaltoken";
const QString kSendTextTemplates = QStringLiteral("/tenants/tenant-1/templates");
const QString kSendTextVariables = QStringLiteral("/tenants/tenant-1/serviceorders/templatevariables");

// Picks one entry of templates.json by key and serialises it again as a reply body. at() throws on
// an unknown key, so a mistyped name fails the test instead of producing an empty reply.
QByteArray sendTextFixture(const char* name)
{
    return QByteArray::fromStdString(
        test::loadWireFixture("service_order_send_text", "templates.json").at(name).dump());
}
// The JSON is joined without escaping, so code and message must not hold quotes or backslashes.
QByteArray sendTextRefusal(const char* code, const char* message)
{
    return QByteArray("{\"code\":\"") + code + "\",\"message\":\"" + message + "\"}";
}

class ServiceOrderCaseSendTextCubitsTest : public ::testing::Test {
protected:
    // The tenant reaches the cubits only through this user, whereas the store is also passed as an
    // argument of its own.
    TallyraUser user() const
    {
        TallyraUser u;
        u.tenantUid = QStringLiteral("tenant-1");
        u.storeUid = QStringLiteral("store-oslo");
        return u;
    }
    // Without a channel the cubit starts with none picked. Both repositories share one API object
    // over one client, so template reads and sends end up in the same sent list.
    std::shared_ptr<ServiceOrderCaseSendTextCubit> sendText(std::optional<MessageTypeENUM> channel = std::nullopt)
    {
        auto api = test::coreApiOver(client);
        return std::make_shared<ServiceOrderCaseSendTextCubit>(channel, QStringLiteral("store-oslo"),
                                                               QStringLiteral("so-7001"), ServiceRepository(api),
                                                               TemplateRepository(api), user());
    }
    std::shared_ptr<ServiceOrderCasePortalLinkCubit> portal(ServiceOrderPortalLinkModeENUM mode,
                                                            QList<MessageTypeENUM> ticks)
    {
        return std::make_shared<ServiceOrderCasePortalLinkCubit>(
            mode, ticks, user(), ServiceRepository(test::coreApiOver(client)), QStringLiteral("so-7001"),
            QStringLiteral("store-oslo"));
    }
    // Compares the path alone, so a templates request is found whatever its query string holds.
    // Matches keep the order in which they were sent, which lets a test address them by index.
    QList<RecordingClient::Sent> sentTo(const QString& path) const
    {
        QList<RecordingClient::Sent> found;
        for (const auto& s : client->sent)
            if (s.url.path() == path)
                found.append(s);
        return found;
    }
    // A request without a body parses as JSON null, so comparing it with an expected object fails
    // cleanly instead of parse() throwing on empty input.
    static nlohmann::json bodyOf(const RecordingClient::Sent& s)
    {
        return nlohmann::json::parse(s.bodyText().value_or(QStringLiteral("null")).toStdString());
    }
    // Tests that run several scenarios assign a new client between them. That leaves the earlier
    // scripts and sent requests behind, so request counts start from zero again.
    std::shared_ptr<RecordingClient> client = std::make_shared<RecordingClient>();
};

TEST_F(ServiceOrderCaseSendTextCubitsTest, InitReadsServiceTemplatesAndVariablesAndAFailedVariablesReadIsSilent)
{
    client->script("GET", kSendTextTemplates, 200, sendTextFixture("mixed"));
    client->script("GET", kSendTextVariables, 200, sendTextFixture("variables"));
    auto cubit = sendText(MessageTypeENUM::email);
    EXPECT_EQ(cubit->state().channel, MessageTypeENUM::email);
    EXPECT_FALSE(cubit->state().templateType.value);
    test::runTask(cubit->onInit());
    ASSERT_TRUE(cubit->state().templates.isComplete());
    // The count belongs to the "mixed" entry of templates.json and has to move with it.
    EXPECT_EQ(cubit->state().templates.data->size(), 9);
    ASSERT_EQ(cubit->state().variables.size(), 2);
    EXPECT_EQ(cubit->state().variables.first().description, "Hentekode");
    // The origin is sent as a query parameter, so it is read from the full URL of the recorded
    // request.
    EXPECT_EQ(QUrlQuery(sentTo(kSendTextTemplates).first().url).queryItemValue("templateOrigin"), "SERVICE");

    // The variables read fails while the templates read succeeds. The templates must still
    // complete and the variable list just stays empty, with no error shown for it.
    client = std::make_shared<RecordingClient>();
    client->script("GET", kSendTextTemplates, 200, sendTextFixture("mixed"));
    client->script("GET", kSendTextVariables, 500, sendTextRefusal("ErrInternal", "down"));
    auto silent = sendText();
    test::runTask(silent->onInit());
    EXPECT_TRUE(silent->state().templates.isComplete());
    EXPECT_TRUE(silent->state().variables.isEmpty());

    // The roles are swapped: a refused templates read is an error, and its text is the message
    // field of the reply body.
    client = std::make_shared<RecordingClient>();
    client->script("GET", kSendTextTemplates, 403, sendTextRefusal("ErrForbidden", "Not yours"));
    client->script("GET", kSendTextVariables, 200, sendTextFixture("variables"));
    auto failing = sendText();
    test::runTask(failing->onInit());
    EXPECT_TRUE(failing->state().templates.isError());
    EXPECT_EQ(failing->state().templates.error, "Not yours");
}

TEST_F(ServiceOrderCaseSendTextCubitsTest, PicksDropTheTextOnAChannelChangeAndARepeatedPickEmitsNothing)
{
    auto cubit = sendText(MessageTypeENUM::email);
    cubit->onTextPicked(QStringLiteral("EMAIL_SERVICE_ORDER_CREATED"));
    // Raises the missing-text flag by hand so that the next pick can be seen to clear it.
    cubit->onTextMissing();
    EXPECT_TRUE(cubit->state().isTextMissing);
    // Counting starts after the setup, so the emissions of the first pick and of the flag are left
    // out.
    int emitted = 0;
    QObject::connect(cubit.get(), &CubitBase::changed, [&] { ++emitted; });
    cubit->onTextPicked(QStringLiteral("EMAIL_SERVICE_QUOTE_SENT"));
    // The new text and the cleared flag arrive in a single emission, not one for each.
    EXPECT_EQ(emitted, 1);
    EXPECT_FALSE(cubit->state().isTextMissing);
    // Neither the same text nor the channel already in use changes the state, so the counter stays
    // at 1.
    cubit->onTextPicked(QStringLiteral("EMAIL_SERVICE_QUOTE_SENT"));
    cubit->onChannelPicked(MessageTypeENUM::email);
    EXPECT_EQ(emitted, 1);
    // A real channel change clears the text, since a template type belongs to one channel: an
    // EMAIL_ type cannot go out as SMS.
    cubit->onChannelPicked(MessageTypeENUM::sms);
    EXPECT_EQ(cubit->state().channel, MessageTypeENUM::sms);
    EXPECT_FALSE(cubit->state().templateType.value);
    // Nothing is sent without a chosen text.
    test::runTask(cubit->onSubmitted());
    EXPECT_TRUE(sentTo(kSendTextSend).isEmpty());
    EXPECT_TRUE(cubit->state().write.isIdle());
}

TEST_F(ServiceOrderCaseSendTextCubitsTest, AKnownRefusalMayBeRetriedAndAnUnknownOutcomeLocks)
{
    // After a 409 or 400 the message is known not to have gone out, so another try is allowed.
    // After a 503 or a time-out it may have gone out, and the cubit locks so that the customer
    // does not get it twice.
    struct Case {
        const char* name;
        int status;
        bool timeout;
        bool locked;
        QString text;
        // Holds the server's own message when the general unknown-outcome text takes its place. It
        // is empty when that message is already the shown text, as for 409, or when no reply came,
        // as for the time-out.
        std::optional<QString> core;
    };
    const QString unknown = QStringLiteral(
        "No answer came back. The message may already have been sent; the message log shows whether it was.");
    const Case cases[] = {
        {"409", 409, false, false, "The customer has no mobile", std::nullopt},
        {"400", 400, false, false, "The customer has no mobile", std::nullopt},
        {"503", 503, false, true, unknown, QStringLiteral("The customer has no mobile")},
        {"time-out", 0, true, true, unknown, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        client = std::make_shared<RecordingClient>();
        if (c.timeout)
            client->scriptFailure("POST", kSendTextSend, std::make_exception_ptr(RequestTimedOutException()));
        else
            client->script("POST", kSendTextSend, c.status, sendTextRefusal("ErrSome", "The customer has no mobile"));
        auto cubit = sendText(MessageTypeENUM::sms);
        cubit->onTextPicked(QStringLiteral("SMS_SERVICE_ORDER_CREATED"));
        test::runTask(cubit->onSubmitted());
        ASSERT_EQ(sentTo(kSendTextSend).size(), 1);
        const auto body = bodyOf(sentTo(kSendTextSend).first());
        // The whole body is compared, so an additional field would fail here too.
        EXPECT_EQ(body, (nlohmann::json{{"messageType", "SMS"}, {"templateType", "SMS_SERVICE_ORDER_CREATED"}}));
        ASSERT_TRUE(cubit->state().refusal.value);
        EXPECT_EQ(cubit->state().refusal.value->text, c.text);
        EXPECT_EQ(cubit->state().refusal.value->coreMessage, c.core);
        EXPECT_EQ(cubit->state().isLocked(), c.locked);
        EXPECT_EQ(cubit->state().write.error, c.text);
        // A locked cubit ignores the pick and stays on SMS. An unlocked one moves to email and
        // loses its text, which is why a text is picked again before the retry.
        cubit->onChannelPicked(MessageTypeENUM::email);
        EXPECT_EQ(cubit->state().channel, c.locked ? MessageTypeENUM::sms : MessageTypeENUM::email);
        cubit->onTextPicked(QStringLiteral("EMAIL_SERVICE_ORDER_CREATED"));
        // Success is scripted for the locked cases as well, so a count that stays at 1 comes from
        // the lock and not from a lacking reply.
        client->script("POST", kSendTextSend, 200, sendTextFixture("notification"));
        test::runTask(cubit->onSubmitted());
        // For 409 the retry makes two requests and completes; for 503 the first request remains
        // the only one.
        EXPECT_EQ(sentTo(kSendTextSend).size(), c.locked ? 1 : 2);
        EXPECT_EQ(cubit->state().write.isComplete(), !c.locked);
    }
}

TEST_F(ServiceOrderCaseSendTextCubitsTest, ASecondSendWhileOneRunsIsIgnored)
{
    client->script("POST", kSendTextSend, 200, sendTextFixture("notification"));
    // The held reply keeps the first send in flight until release(), which opens the window for
    // the second submit and the pick.
    client->hold("POST", kSendTextSend);
    auto cubit = sendText(MessageTypeENUM::sms);
    cubit->onTextPicked(QStringLiteral("SMS_SERVICE_ORDER_CREATED"));
    auto first = cubit->onSubmitted();
    // The second submit only proves something once the first has reached the writing state, so the
    // loop is pumped until then.
    ASSERT_TRUE(test::pumpUntil([&] { return cubit->state().isWriting(); }));
    EXPECT_TRUE(cubit->state().isLocked());
    test::runTask(cubit->onSubmitted());
    // A pick during the write is dropped, so the state keeps naming the text that was actually
    // sent.
    cubit->onTextPicked(QStringLiteral("SMS_SERVICE_QUOTE_SENT"));
    // Release has to come before waiting on the first task, which cannot finish while its reply is
    // held.
    client->release("POST", kSendTextSend);
    test::runTask(std::move(first));
    EXPECT_EQ(sentTo(kSendTextSend).size(), 1);
    EXPECT_EQ(cubit->state().templateType.value, "SMS_SERVICE_ORDER_CREATED");
    EXPECT_TRUE(cubit->state().write.isComplete());
}

TEST_F(ServiceOrderCaseSendTextCubitsTest, PortalOfferNeedsAChannelWhileReplaceGoesOnWithout)
{
    const QList<MessageTypeENUM> both{MessageTypeENUM::sms, MessageTypeENUM::email};
    auto offer = portal(ServiceOrderPortalLinkModeENUM::offer, both);
    EXPECT_EQ(offer->state().tickedChannels, both);
    // Switches both starting ticks off, so channels are reachable but none is chosen: the submit
    // raises the flag and sends nothing.
    offer->onChannelToggled(MessageTypeENUM::sms);
    offer->onChannelToggled(MessageTypeENUM::email);
    test::runTask(offer->onSubmitted(both));
    EXPECT_TRUE(offer->state().isChannelMissing);
    EXPECT_TRUE(sentTo(kSendTextPortal).isEmpty());
    offer->onChannelToggled(MessageTypeENUM::email);
    EXPECT_FALSE(offer->state().isChannelMissing);
    // Nothing reachable: nothing happens, not even the missing line.
    auto unreachable = portal(ServiceOrderPortalLinkModeENUM::offer, {});
    test::runTask(unreachable->onSubmitted({}));
    EXPECT_FALSE(unreachable->state().isChannelMissing);
    EXPECT_TRUE(unreachable->state().write.isIdle());

    const QByteArray caseBody = QByteArray::fromStdString(test::loadWireFixture("service_models", "case.json").dump());
    client->script("POST", kSendTextPortal, 200, caseBody);
    // A ticked channel that is not reachable is not sent.
    test::runTask(offer->onSubmitted({MessageTypeENUM::sms}));
    // Ticked email against reachable SMS leaves no channel, which counts as missing. The single
    // request counted below shows that this submit sent nothing.
    EXPECT_TRUE(offer->state().isChannelMissing);
    test::runTask(offer->onSubmitted(both));
    ASSERT_EQ(sentTo(kSendTextPortal).size(), 1);
    EXPECT_EQ(bodyOf(sentTo(kSendTextPortal).at(0)), (nlohmann::json{{"notifications", {"EMAIL"}}}));
    EXPECT_TRUE(offer->state().write.isComplete());

    client->script("POST", kSendTextPortal, 200, caseBody);
    // Replacing a link works without notifying anyone: with no ticks the request still goes out
    // and carries an empty notifications array, not an absent field.
    auto replace = portal(ServiceOrderPortalLinkModeENUM::replace, {});
    EXPECT_TRUE(replace->state().tickedChannels.isEmpty());
    test::runTask(replace->onSubmitted(both));
    ASSERT_EQ(sentTo(kSendTextPortal).size(), 2);
    EXPECT_EQ(bodyOf(sentTo(kSendTextPortal).at(1)), (nlohmann::json{{"notifications", nlohmann::json::array()}}));
    EXPECT_TRUE(replace->state().write.isComplete());
}

TEST_F(ServiceOrderCaseSendTextCubitsTest, PortalRefusalsAreConflictRefusedOrUnknownAndEachEndsTheDialog)
{
    // Unlike the send-text cubit, a 502 keeps the server's message as the write error. The general
    // text steps in only when no message arrived, as with the time-out.
    struct Case {
        const char* name;
        int status;
        bool timeout;
        ServiceOrderPortalLinkRefusalENUM kind;
        std::optional<QString> message;
        QString writeError;
    };
    const QString unknown = QStringLiteral(
        "No answer came back. The link may already have been replaced; the message log shows whether it was.");
    const Case cases[] = {
        {"409", 409, false, ServiceOrderPortalLinkRefusalENUM::conflict, QStringLiteral("No customer"), "No customer"},
        {"403", 403, false, ServiceOrderPortalLinkRefusalENUM::refused, QStringLiteral("No customer"), "No customer"},
        {"502", 502, false, ServiceOrderPortalLinkRefusalENUM::unknown, QStringLiteral("No customer"), "No customer"},
        {"time-out", 0, true, ServiceOrderPortalLinkRefusalENUM::unknown, std::nullopt, unknown},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        client = std::make_shared<RecordingClient>();
        if (c.timeout)
            client->scriptFailure("POST", kSendTextPortal, std::make_exception_ptr(RequestTimedOutException()));
        else
            client->script("POST", kSendTextPortal, c.status, sendTextRefusal("ErrSome", "No customer"));
        // Replace mode is used because it submits without ticks, so each case gets as far as the
        // request.
        auto cubit = portal(ServiceOrderPortalLinkModeENUM::replace, {});
        test::runTask(cubit->onSubmitted({MessageTypeENUM::sms}));
        ASSERT_TRUE(cubit->state().refusal.value);
        EXPECT_EQ(cubit->state().refusal.value->kind, c.kind);
        EXPECT_EQ(cubit->state().refusal.value->message, c.message);
        EXPECT_EQ(cubit->state().refusal.value->unknownOutcomeMessage().has_value(),
                  c.kind == ServiceOrderPortalLinkRefusalENUM::unknown);
        EXPECT_EQ(cubit->state().write.error, c.writeError);
        // Every kind of refusal ends this cubit, a plain 409 included. The later toggle leaves the
        // ticks empty and the second submit adds no request.
        EXPECT_TRUE(cubit->state().isDead());
        cubit->onChannelToggled(MessageTypeENUM::sms);
        EXPECT_TRUE(cubit->state().tickedChannels.isEmpty());
        test::runTask(cubit->onSubmitted({MessageTypeENUM::sms}));
        EXPECT_EQ(sentTo(kSendTextPortal).size(), 1);
    }
}

} // namespace service_order_case_send_text_cubits_tests
