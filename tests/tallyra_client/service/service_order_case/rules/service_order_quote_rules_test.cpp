/*
 * Checks the rules behind a quote on a service order: which channels reach the customer, how a
 * typed price is read, what the quote chip and its actions allow, whether a template has a text in
 * the tenant's language, and how a failed send is classed. The tests set up case states by hand
 * with AsyncData values, which decides whether the customer and the settings are read, still being
 * read or failed. ServiceOrderCaseMessaging turns such a state into reachable channels and
 * reasons, and the quote rules combine that with the result of reading the templates.
 */
#include <gtest/gtest.h>

#include "core/enums/customer_enums.h"
#include "data/models/template/transaction_template_response.h"
#include "data/repository/exceptions.h"
#include "http/http_exceptions.h"
#include "service/service_order_case/rules/service_order_case_messaging.h"
#include "service/service_order_case/rules/service_order_case_reach.h"
#include "service/service_order_case/rules/service_order_quote.h"
#include "service/service_order_case/state/service_order_case_state.h"
#include "support/qstring_printer.h"
#include "tallyra_api/api_exception.h"

using namespace tallyra;

namespace service_order_quote_rules_tests {

using Channels = QList<MessageTypeENUM>;
constexpr MessageTypeENUM kSms = MessageTypeENUM::sms;
constexpr MessageTypeENUM kEmail = MessageTypeENUM::email;

// The default uid is the same as in quoteState. That match makes the customer count as the one on
// the case, so pass another uid to get a stranger.
Customer quoteCustomer(const char* email, const char* mobile, const char* uid = "cust-1")
{
    Customer c;
    c.customerUid = QString::fromLatin1(uid);
    c.email = QString::fromLatin1(email);
    c.mobile = QString::fromLatin1(mobile);
    return c;
}

// Starts with default settings already read and no customer read, so a test adds the customer
// state it needs. Passing nullopt leaves the uid on the order empty, which means a case without a
// customer.
ServiceOrderCaseState quoteState(std::optional<QString> customerUid = QStringLiteral("cust-1"))
{
    ServiceOrder c;
    c.serviceOrderUid = QStringLiteral("so-1");
    c.customerUid = customerUid.value_or(QString());
    ServiceOrderCaseState s;
    s.serviceOrder = AsyncData<ServiceOrder>::complete(c);
    s.serviceSettings = AsyncData<ServiceSettings>::complete(ServiceSettings{});
    return s;
}

// A customer who is known to lack an address closes that channel with a reason. An address that
// could not be read closes nothing, since it may well exist.
TEST(ServiceOrderCaseMessagingTest, ChannelsAndReasonsByCustomerAndSettings)
{
    struct Case {
        const char* name;
        // closed concerns all channels at once. When it is set, the reasons per channel are empty,
        // even for the e-mail-only customer who has no mobile.
        ServiceOrderCaseState state;
        Channels reachable;
        std::optional<QString> smsReason;
        std::optional<QString> emailReason;
        std::optional<QString> closed;
    };
    ServiceOrderCaseState noCustomer = quoteState(std::nullopt);
    ServiceOrderCaseState emailOnly = quoteState();
    // The blanks are there on purpose: the address must be trimmed, and a mobile of only spaces
    // must count as none.
    emailOnly.customer = AsyncData<Customer>::complete(quoteCustomer(" tone@example.no ", "  "));
    ServiceOrderCaseState readFailed = quoteState();
    readFailed.customer = AsyncData<Customer>::failed(QStringLiteral("Customer read failed"));
    ServiceOrderCaseState otherCustomer = quoteState();
    // This customer was read but is not the one on the case, so the addresses say nothing about
    // the right customer. The result is the same as for a failed read: both channels stay open.
    otherCustomer.customer = AsyncData<Customer>::complete(quoteCustomer("a@b.no", "+47", "cust-other"));
    ServiceOrderCaseState settingsFailed = emailOnly;
    settingsFailed.serviceSettings = AsyncData<ServiceSettings>::failed(QStringLiteral("Settings are down"));
    ServiceOrderCaseState settingsFailedBare = emailOnly;
    // An error text of only blanks is no use to the user, so the general message is expected in
    // its place.
    settingsFailedBare.serviceSettings = AsyncData<ServiceSettings>::failed(QStringLiteral(" "));
    ServiceOrderCaseState paused = emailOnly;
    ServiceSettings pausedSettings;
    pausedSettings.serviceMessagesPaused = true;
    paused.serviceSettings = AsyncData<ServiceSettings>::complete(pausedSettings);
    ServiceOrderCaseState reading = emailOnly;
    // While a read is under way no channel is offered, but no reason is given either, because
    // nothing is known to be wrong yet.
    reading.customer = AsyncData<Customer>::inProgress();
    ServiceOrderCaseState settingsReading = emailOnly;
    settingsReading.serviceSettings = AsyncData<ServiceSettings>::inProgress();
    const QString noMobile = QStringLiteral("No mobile");
    const QString noEmail = QStringLiteral("No e-mail");
    const Case cases[] = {
        {"no customer", noCustomer, {}, noMobile, noEmail, std::nullopt},
        {"e-mail only", emailOnly, {kEmail}, noMobile, std::nullopt, std::nullopt},
        {"customer read failed", readFailed, {kSms, kEmail}, std::nullopt, std::nullopt, std::nullopt},
        {"another customer read", otherCustomer, {kSms, kEmail}, std::nullopt, std::nullopt, std::nullopt},
        {"settings failed", settingsFailed, {}, std::nullopt, std::nullopt, QStringLiteral("Settings are down")},
        {"settings failed without a text",
         settingsFailedBare,
         {},
         std::nullopt,
         std::nullopt,
         QStringLiteral("Something went wrong")},
        {"paused",
         paused,
         {},
         std::nullopt,
         std::nullopt,
         QStringLiteral("Messages are paused for the whole tenant, so nothing can be sent right now.")},
        {"customer reading", reading, {}, std::nullopt, std::nullopt, std::nullopt},
        {"settings reading", settingsReading, {}, std::nullopt, std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ServiceOrderCaseMessaging m = ServiceOrderCaseMessaging::of(c.state);
        // Compared as a list, so the order counts: SMS comes before e-mail.
        EXPECT_EQ(m.reachableChannels(), c.reachable);
        EXPECT_EQ(m.noAddressReason(kSms), c.smsReason);
        EXPECT_EQ(m.noAddressReason(kEmail), c.emailReason);
        EXPECT_EQ(m.closedReason, c.closed);
    }
    // The addresses are trimmed; a paused reason of the caller's own wins.
    EXPECT_EQ(ServiceOrderCaseMessaging::of(emailOnly).contacts, (ServiceOrderCaseContacts{"tone@example.no", ""}));
    EXPECT_EQ(ServiceOrderCaseMessaging::of(paused, QStringLiteral("Paused here")).closedReason, "Paused here");
}

// Amounts are in hundredths: "1 500,50" becomes 150050 and "12.50" becomes 1250. Spaces between
// digits are dropped, and both comma and point work as the decimal sign, but only one of them may
// occur. Zero is a valid price; a negative or empty one is not.
TEST(ServiceOrderQuoteRulesTest, TheTypedPrice)
{
    struct Case {
        const char* text;
        std::optional<qint64> amount;
    };
    for (const Case& c : {Case{"1 500,50", 150050}, Case{"0", 0}, Case{"", std::nullopt}, Case{"  ", std::nullopt},
                          Case{"-5", std::nullopt}, Case{"1,2,3", std::nullopt}, Case{"12.50", 1250},
                          Case{"1 500", 150000}, Case{"abc", std::nullopt}}) {
        SCOPED_TRACE(c.text);
        const auto [amount, error] = serviceOrderTypedPrice(QString::fromUtf8(c.text));
        EXPECT_EQ(amount, c.amount);
        // Exactly one of amount and error is set, and all bad inputs give the same message.
        EXPECT_EQ(error,
                  c.amount ? std::nullopt : std::optional<QString>(QStringLiteral("Give a price of 0 or more.")));
    }
}

TEST(ServiceOrderQuoteRulesTest, ChipShowsOpensWithdrawAndRecordByStoreAndState)
{
    using Q = ServiceOrderQuoteStateENUM;
    using S = ServiceOrderCaseStoreENUM;
    struct Case {
        Q state;
        bool priced;
        S store;
        bool closed;
        bool chip, shows, opens, withdraw, record;
    };
    // An offer opens only with no quote yet, on an open case, in its own store or the workshop.
    // Withdrawing needs a sent quote with a price; recording the answer needs only a sent one.
    // Both are refused to another store, but a closed case stops neither. An unknown state is
    // shown without a chip.
    const Case cases[] = {
        {Q::none, false, S::store, false, false, true, true, false, false},
        {Q::none, false, S::workshop, false, false, true, true, false, false},
        {Q::none, false, S::other, false, false, false, false, false, false},
        {Q::none, false, S::store, true, false, false, false, false, false},
        {Q::sent, true, S::store, false, true, true, false, true, true},
        {Q::sent, true, S::other, false, true, true, false, false, false},
        {Q::sent, true, S::workshop, true, true, true, false, true, true},
        {Q::sent, false, S::store, false, true, true, false, false, true},
        {Q::approved, true, S::store, false, true, true, false, false, false},
        {Q::declined, true, S::other, true, true, true, false, false, false},
        {Q::unknown, false, S::other, false, false, true, false, false, false},
    };
    int row = 0;
    for (const Case& c : cases) {
        // The rows have no names, so a failure is traced by its index, counted from 0.
        SCOPED_TRACE(row++);
        ServiceOrder o;
        o.quoteState = c.state;
        // Without this the price stays unset, which is not the same as a price of 0.
        if (c.priced)
            o.quotedPrice = 150000;
        ServiceOrderCaseReach reach;
        reach.caseStore = c.store;
        reach.isClosed = c.closed;
        EXPECT_EQ(serviceOrderQuoteChipShows(o), c.chip);
        EXPECT_EQ(serviceOrderCaseShowsQuote(o, reach), c.shows);
        EXPECT_EQ(serviceOrderCaseOpensQuoteOffer(o, reach), c.opens);
        EXPECT_EQ(serviceOrderCaseCanWithdrawQuote(o, reach), c.withdraw);
        EXPECT_EQ(serviceOrderCaseCanRecordQuoteDecision(o, reach), c.record);
    }
}

// Channels need both an address and a text. Until the templates are read none is open; if the read
// fails, both open, since the texts may exist after all.
TEST(ServiceOrderQuoteRulesTest, OpenChannelsAndReasonsWhileReadingAfterAFailedReadAndWithoutAText)
{
    ServiceOrderCaseState both = quoteState();
    both.customer = AsyncData<Customer>::complete(quoteCustomer("a@b.no", "+4790000000"));
    ServiceOrderCaseState emailOnly = quoteState();
    emailOnly.customer = AsyncData<Customer>::complete(quoteCustomer("a@b.no", ""));
    const ServiceOrderCaseMessaging m = ServiceOrderCaseMessaging::of(both);
    // This customer lacks both a mobile and, in the last row, an SMS text. The missing mobile is
    // the reason given, as a new text would not help.
    const ServiceOrderCaseMessaging noMobile = ServiceOrderCaseMessaging::of(emailOnly);
    struct Case {
        const char* name;
        ServiceOrderCaseMessaging messaging;
        ServiceOrderQuoteTexts texts;
        Channels open;
        std::optional<QString> smsReason;
    };
    const Case cases[] = {
        {"idle", m, ServiceOrderQuoteTexts::idle(), {}, std::nullopt},
        {"reading", m, ServiceOrderQuoteTexts::inProgress(), {}, std::nullopt},
        {"read failed",
         m,
         ServiceOrderQuoteTexts::failed(QStringLiteral("Templates down")),
         {kSms, kEmail},
         std::nullopt},
        {"no SMS text",
         m,
         ServiceOrderQuoteTexts::complete({kEmail}),
         {kEmail},
         QStringLiteral("No quote text for SMS")},
        {"both texts", m, ServiceOrderQuoteTexts::complete({kSms, kEmail}), {kSms, kEmail}, std::nullopt},
        {"no mobile wins", noMobile, ServiceOrderQuoteTexts::complete({kEmail}), {kEmail}, QStringLiteral("No mobile")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(serviceOrderQuoteOpenChannels(c.messaging, c.texts), c.open);
        EXPECT_EQ(serviceOrderQuoteChannelReason(kSms, c.messaging, c.texts), c.smsReason);
        // E-mail has an address in all rows and a text in each completed one, so it never gets a
        // reason here.
        EXPECT_EQ(serviceOrderQuoteChannelReason(kEmail, c.messaging, c.texts), std::nullopt);
    }
}

// Only the tenant's language is normalised, not the template's. A tenant on "nb-NO" looks for
// "nb", so templates stored under "nb-NO" or "NB" are not found.
TEST(ServiceOrderQuoteRulesTest, TenantLanguageMatchesTheTemplatesKeyOnly)
{
    auto made = [](const char* language, const char* text = "Price {{.quotedPrice}}") {
        TransactionTemplateResponse t;
        t.type = kServiceOrderSmsQuoteTemplate;
        t.language = QString::fromLatin1(language);
        t.template_ = QString::fromLatin1(text);
        return t;
    };
    // Trimmed, cut at the first hyphen or underscore and put in lower case. "-NO" has nothing
    // before the hyphen and gives an empty language.
    EXPECT_EQ(serviceOrderTemplateLanguage(QStringLiteral(" nb-NO ")), "nb");
    EXPECT_EQ(serviceOrderTemplateLanguage(QStringLiteral("EN_gb")), "en");
    EXPECT_EQ(serviceOrderTemplateLanguage(QStringLiteral("-NO")), "");
    struct Case {
        QList<TransactionTemplateResponse> templates;
        bool found;
    };
    // A text of only blanks counts as no text, and the matching template need not be the first in
    // the list.
    for (const Case& c : {Case{{made("nb")}, true}, Case{{made("nb-NO")}, false}, Case{{made("NB")}, false},
                          Case{{made("nb", "   ")}, false}, Case{{made("en"), made("nb")}, true}}) {
        SCOPED_TRACE(c.templates.first().language.toStdString());
        EXPECT_EQ(
            serviceOrderHasTextInTenantLanguage(c.templates, kServiceOrderSmsQuoteTemplate, QStringLiteral("nb-NO")),
            c.found);
    }
    EXPECT_FALSE(
        serviceOrderHasTextInTenantLanguage({made("nb")}, kServiceOrderEmailQuoteTemplate, QStringLiteral("nb")));
    // A blank tenant language finds nothing, instead of matching whatever template is there.
    EXPECT_FALSE(serviceOrderHasTextInTenantLanguage({made("nb")}, kServiceOrderSmsQuoteTemplate, QStringLiteral(" ")));
}

// The message is pasted into the JSON as it is, so it must not contain quotes or backslashes. The
// code is the same for each refusal, which leaves the status to decide the kind.
std::exception_ptr apiRefusal(int status, const char* message)
{
    api::HttpResponse r;
    r.statusCode = status;
    r.bodyBytes = QByteArray(R"({"code":"ErrSome","message":")") + message + "\"}";
    return std::make_exception_ptr(TallyraCoreApiException(api::ApiException(r)));
}

// After a 503 or a time-out nobody can tell whether the answer was recorded, so the caller's text
// about that is shown and any words from the backend are kept beside it. For 400, 404 and 409 the
// backend's own words are the message.
TEST(ServiceOrderQuoteRulesTest, RefusalKindsByFailure)
{
    using K = ServiceOrderQuoteRefusalENUM;
    const QString unknown = QStringLiteral("The answer may already have been recorded; the log shows whether it was.");
    struct Case {
        const char* name;
        std::exception_ptr failure;
        K kind;
        QString message;
        std::optional<QString> backend;
    };
    const Case cases[] = {
        {"400", apiRefusal(400, "No SMS quote text"), K::invalid, "No SMS quote text", std::nullopt},
        {"409", apiRefusal(409, "Not waiting"), K::conflict, "Not waiting", std::nullopt},
        {"404", apiRefusal(404, "No such case"), K::refused, "No such case", std::nullopt},
        {"503", apiRefusal(503, "Down for maintenance"), K::unknown, unknown, QStringLiteral("Down for maintenance")},
        {"time-out", std::make_exception_ptr(RequestTimedOutException()), K::unknown, unknown, std::nullopt},
        {"device token", std::make_exception_ptr(api::InvalidDeviceTokenException()), K::refused, QString(),
         std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ServiceOrderQuoteRefusal r = ServiceOrderQuoteRefusal::ofSend(c.failure, unknown);
        EXPECT_EQ(r.kind, c.kind);
        // An empty message in a row means the wording is left open; the check below still demands
        // that there is some text.
        if (!c.message.isEmpty()) {
            EXPECT_EQ(r.message, c.message);
        }
        EXPECT_FALSE(r.message.isEmpty());
        EXPECT_EQ(r.backendMessage, c.backend);
        // The dialog ends when trying again makes no sense: the quote is no longer waiting, or the
        // outcome is not known.
        EXPECT_EQ(r.endsTheDialog(), c.kind == K::conflict || c.kind == K::unknown);
        EXPECT_FALSE(r.offersSaveWithoutSending());
    }
    // Saving without sending is offered only if the caller allows it with the third argument and
    // the send was refused as invalid. After a conflict it is not offered even then.
    EXPECT_TRUE(ServiceOrderQuoteRefusal::ofSend(apiRefusal(400, "No"), unknown, true).offersSaveWithoutSending());
    EXPECT_FALSE(ServiceOrderQuoteRefusal::ofSend(apiRefusal(409, "No"), unknown, true).offersSaveWithoutSending());
}

} // namespace service_order_quote_rules_tests
