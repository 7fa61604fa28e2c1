#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QUrl>

#include "standin/areas/service_portal.h"
#include "standin/body_check.h"
#include "standin/server.h"
#include "tallyra_api/api_config.h"

using tallyra::standin::StandinServer;

namespace standin_service_quotes_tests {

// A body that is not a JSON object turns into an empty object, so the lookups that follow give ""
// or 0 and the comparison fails with the test still running.
QJsonObject quoteObject(const StandinServer::Answer& a) { return QJsonDocument::fromJson(a.body).object(); }
// An empty object is written as {}, so a request without fields still carries valid JSON.
QByteArray quoteBody(const QJsonObject& o) { return QJsonDocument(o).toJson(QJsonDocument::Compact); }

// An open case whose customer can be reached by e-mail; the tests send, answer and withdraw their
// quotes on it.
const QString kQuoteCase =
    QStringLiteral("/tenants/tenant-demo/stores/store-demo-1/serviceorders/service-case-detail-2");
// The customer of this case has no e-mail address, which makes an offer by EMAIL fail with
// ErrNoCustomerAddress.
const QString kMobileOnlyCase =
    QStringLiteral("/tenants/tenant-demo/stores/store-demo-1/serviceorders/service-case-edit-5403");
// Takes no quote at all: the server answers 409 before a price or channel could matter to the
// test.
const QString kClosedCase =
    QStringLiteral("/tenants/tenant-demo/stores/store-demo-1/serviceorders/service-case-detail-9");

// The server is a member and gtest builds a new fixture for each test, so a quote sent in one test
// is not there in the next.
class StandinServiceQuotes : public ::testing::Test {
protected:
    // The order is fixed: the link yields the device token, the device token authorises the
    // sign-in, and the sign-in yields the access token. A failed ASSERT here ends SetUp, and gtest
    // then skips the test body, so no test runs with an empty token.
    void SetUp() override
    {
        const QByteArray link = quoteBody(QJsonObject{{"appId", tallyra::api::ApiConfig::applicationId()},
                                                      {"userCode", "1001"},
                                                      {"password", "demo1001"},
                                                      {"systemInformation", "Test PC"}});
        const auto linked = server.answer("POST", "/device/DEMO-1234/link", {}, link);
        ASSERT_EQ(linked.status, 200) << linked.body.constData();
        const QByteArray device = "Bearer " + quoteObject(linked).value("token").toString().toLatin1();
        const auto login = server.answer("POST", "/account", device,
                                         quoteBody(QJsonObject{{"userCode", "1001"}, {"password", "demo1001"}}));
        ASSERT_EQ(login.status, 200) << login.body.constData();
        kari = "Bearer " + quoteObject(login).value("accessToken").toString().toLatin1();
    }
    // Sends as Kari and leaves the status to the caller, since many of the calls expect a refusal.
    // Without a body it sends {}, as the withdrawals do.
    StandinServer::Answer post(const QString& path, const QJsonObject& body = {})
    {
        return server.answer("POST", path, kari, quoteBody(body));
    }
    // The type is picked out here and not by the server, from one page of up to 100 events;
    // entries beyond that page would not be seen. A request that fails gives an empty array too.
    QJsonArray eventsOf(const QString& casePath, const QString& type)
    {
        QJsonArray found;
        const auto page = server.answer("GET", casePath + "/events?pageSize=100", kari, {});
        for (const auto& e : quoteObject(page).value("items").toArray())
            if (e.toObject().value("eventType").toString() == type)
                found.append(e);
        return found;
    }

    StandinServer server;
    QByteArray kari;
};

// The refused offers come first and the accepted one last on the same case, so the single
// QUOTE_SENT entry at the end also shows that none of the refusals was logged.
TEST_F(StandinServiceQuotes, AnOfferNeedsAnOpenCaseATextInTheTenantsLanguageAndTheCustomersAddress)
{
    struct Case {
        const char* name;
        QString path;
        QJsonArray channels;
        int status;
        const char* code;
    };
    // A closed case is a conflict (409), while a bad price or a channel that cannot be served is a
    // bad request (400). In the third row EMAIL alone would do, but the missing SMS text refuses
    // the whole offer, so no channel is served halfway.
    const Case cases[] = {
        {"closed", kClosedCase, {}, 409, "ErrServiceOrderClosed"},
        {"SMS text only in English", kQuoteCase, {"SMS"}, 400, "ErrNoQuoteTemplate"},
        {"e-mail fine, SMS text missing", kQuoteCase, {"EMAIL", "SMS"}, 400, "ErrNoQuoteTemplate"},
        {"no e-mail address", kMobileOnlyCase, {"EMAIL"}, 400, "ErrNoCustomerAddress"},
        {"negative", kQuoteCase, {}, 400, "ErrBadRequest"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The row's name is the switch for the price: the one called "negative" sends -100, the
        // others 150000. Renaming that row would make it send 150000 and no longer test a negative
        // price.
        const auto a = post(
            c.path + "/quote",
            QJsonObject{{"quotedPrice", QString(c.name) == "negative" ? -100 : 150000}, {"notifications", c.channels}});
        EXPECT_EQ(a.status, c.status) << a.body.constData();
        EXPECT_EQ(quoteObject(a).value("code").toString(), c.code);
    }
    // Checked after the whole table, because a refusal must leave neither a changed state nor a
    // log entry, also where one of two channels was fine.
    EXPECT_EQ(quoteObject(server.answer("GET", kQuoteCase, kari, {})).value("quoteState").toString(), "NONE");
    EXPECT_TRUE(eventsOf(kQuoteCase, "QUOTE_SENT").isEmpty());
    EXPECT_TRUE(eventsOf(kMobileOnlyCase, "QUOTE_SENT").isEmpty());

    // By e-mail: price and state set, logged with the amount, one message.
    const auto sent =
        post(kQuoteCase + "/quote", QJsonObject{{"quotedPrice", 150050}, {"notifications", QJsonArray{"EMAIL"}}});
    ASSERT_EQ(sent.status, 200) << sent.body.constData();
    (void)tallyra::standin::checkedBody(sent.body, "ServiceOrderResponseSchema");
    EXPECT_EQ(quoteObject(sent).value("quoteState").toString(), "SENT");
    // Prices are whole hundredths: 150050 stands for 1500.50, as the portal page prints it in the
    // last test.
    EXPECT_EQ(quoteObject(sent).value("quotedPrice").toInteger(), 150050);
    const QJsonArray logged = eventsOf(kQuoteCase, "QUOTE_SENT");
    ASSERT_EQ(logged.size(), 1);
    EXPECT_EQ(logged.at(0).toObject().value("quoteAmount").toInteger(), 150050);
    // The log entry itself lists the messages sent for it, so one channel asked for means one
    // element here.
    const QJsonArray notified = logged.at(0).toObject().value("notifications").toArray();
    ASSERT_EQ(notified.size(), 1);
    EXPECT_EQ(notified.at(0).toObject().value("type").toString(), "EMAIL");
}

// Walks the case through its states: NONE, SENT, DECLINED, SENT again and back to NONE. Answering
// and withdrawing are both tried from states where no quote waits, and each must give 409.
TEST_F(StandinServiceQuotes, TheAnswerAndTheWithdrawalNeedAWaitingQuote)
{
    EXPECT_EQ(post(kQuoteCase + "/quote/decision", QJsonObject{{"decision", "APPROVED"}, {"via", "PHONE"}}).status,
              409);
    EXPECT_EQ(post(kQuoteCase + "/quote/withdraw").status, 409);
    // Zero is a valid price, unlike a negative one. Without notifications the quote is still set
    // to wait for an answer; it just sends no message, so neither a template nor an address is
    // needed.
    ASSERT_EQ(post(kQuoteCase + "/quote", QJsonObject{{"quotedPrice", 0}}).status, 200);
    const auto answered =
        post(kQuoteCase + "/quote/decision", QJsonObject{{"decision", "DECLINED"}, {"via", "WRITTEN"}});
    ASSERT_EQ(answered.status, 200) << answered.body.constData();
    EXPECT_EQ(quoteObject(answered).value("quoteState").toString(), "DECLINED");
    const QJsonArray declined = eventsOf(kQuoteCase, "QUOTE_DECLINED");
    ASSERT_EQ(declined.size(), 1);
    EXPECT_EQ(declined.at(0).toObject().value("quoteDecisionVia").toString(), "WRITTEN");
    // An answered quote no longer waits, so it cannot be withdrawn either; the customer's decision
    // stays on the case.
    EXPECT_EQ(post(kQuoteCase + "/quote/withdraw").status, 409);

    // A declined quote does not block the case: a new offer replaces it and waits again.
    ASSERT_EQ(post(kQuoteCase + "/quote", QJsonObject{{"quotedPrice", 99900}}).status, 200);
    const auto withdrawn = post(kQuoteCase + "/quote/withdraw");
    ASSERT_EQ(withdrawn.status, 200) << withdrawn.body.constData();
    EXPECT_EQ(quoteObject(withdrawn).value("quoteState").toString(), "NONE");
    // The key must be present with a JSON null. A missing key would be Undefined in Qt, for which
    // isNull() is false, so leaving the price out of the answer fails here.
    EXPECT_TRUE(quoteObject(withdrawn).value("quotedPrice").isNull());
    const QJsonArray logged = eventsOf(kQuoteCase, "QUOTE_WITHDRAWN");
    ASSERT_EQ(logged.size(), 1);
    // The withdrawn quote had gone out without a message, and its withdrawal lists none.
    EXPECT_TRUE(logged.at(0).toObject().value("notifications").toArray().isEmpty());
}

// Checks the origin filter from both sides: what it lets through has the right type, and the
// unfiltered list is longer, so something was really left out.
TEST_F(StandinServiceQuotes, TheServiceOriginFindsTheWorkshopsTemplatesOnly)
{
    const auto service = server.answer("GET", "/tenants/tenant-demo/templates?templateOrigin=SERVICE", kari, {});
    ASSERT_EQ(service.status, 200) << service.body.constData();
    const QJsonArray items = quoteObject(service).value("items").toArray();
    ASSERT_FALSE(items.isEmpty());
    // An empty list would pass this loop unnoticed, hence the ASSERT on the items before it.
    for (const auto& t : items)
        EXPECT_TRUE(t.toObject().value("type").toString().contains("_SERVICE_"));
    const auto sms = server.answer(
        "GET", "/tenants/tenant-demo/templates?templateOrigin=SERVICE&templateType=SMS_SERVICE_QUOTE_SENT", kari, {});
    const QJsonArray smsItems = quoteObject(sms).value("items").toArray();
    ASSERT_EQ(smsItems.size(), 1);
    // The one SMS text for a sent quote is English. That is why the SMS rows in the first test end
    // in ErrNoQuoteTemplate.
    EXPECT_EQ(smsItems.at(0).toObject().value("language").toString(), "en");
    // Asks for 100 a page so that a smaller default page does not cut the list that is compared by
    // size.
    const auto all = server.answer("GET", "/tenants/tenant-demo/templates?pageSize=100", kari, {});
    EXPECT_GT(quoteObject(all).value("items").toArray().size(), items.size());
}

} // namespace standin_service_quotes_tests

namespace standin_service_portal_quote_tests {

using standin_service_quotes_tests::kQuoteCase;
using standin_service_quotes_tests::quoteBody;
using standin_service_quotes_tests::quoteObject;

// Plays both sides on one server: the inherited post() acts as staff with Kari's token, while
// form() and page() act as the customer's browser without one.
class StandinServicePortalQuote : public standin_service_quotes_tests::StandinServiceQuotes {
protected:
    // The customer's link as the quote e-mail carries it, by its path.
    QString linkInTheQuoteMail()
    {
        for (const auto& [uid, row] : server.store().table("notifications").rows()) {
            // A row either wraps its message in "notification" or is the message itself; both
            // shapes are read the same way from here on.
            const auto& m = row.contains("notification") ? row.at("notification") : row;
            if (m.value("serviceOrderUid", "") != "service-case-detail-2" || m.value("messageType", "") != "EMAIL")
                continue;
            const QString text = QString::fromStdString(m.value("message", ""));
            const QRegularExpressionMatch found =
                QRegularExpression(QStringLiteral("href=\"http://127\\.0\\.0\\.1:\\d+(/portal/[^\"]+)\"")).match(text);
            // A mail to this case without a portal link is passed over and the search goes on. The
            // empty string at the end means no mail had one, which the caller has to check.
            if (found.hasMatch())
                return found.captured(1);
        }
        return {};
    }
    // As a browser sends the form.
    StandinServer::Answer form(const QString& path, const QByteArray& body)
    {
        // Built with Request::make because the headers matter: the content type marks the body as
        // a form, and Accept asks for a page instead of data.
        return server.answer(tallyra::standin::Request::make(
            "POST", path, body,
            {{"content-type", "application/x-www-form-urlencoded"}, {"accept", "text/html,application/xhtml+xml"}}));
    }
    // Uses EXPECT, so the text is returned even when the status or type is wrong, and the caller's
    // own checks add to the report.
    QString page(const QString& path)
    {
        const auto a = server.answer(tallyra::standin::Request::make("GET", path, {}, {{"accept", "text/html"}}));
        EXPECT_EQ(a.status, 200);
        EXPECT_TRUE(a.contentType.startsWith("text/html")) << a.contentType.constData();
        return QString::fromUtf8(a.body);
    }
};

TEST_F(StandinServicePortalQuote, TheQuoteMailLinksThePageWhoseFormRecordsTheCustomersAnswerOnce)
{
    ASSERT_EQ(post(kQuoteCase + "/quote", QJsonObject{{"quotedPrice", 129900}, {"notifications", QJsonArray{"EMAIL"}}})
                  .status,
              200);
    const QString link = linkInTheQuoteMail();
    ASSERT_FALSE(link.isEmpty()) << "the quote e-mail carries the portal link";
    bool subjected = false;
    // Looks through the messages for the subject and keeps the flag once set, so other rows may
    // come before or after the quote's mail.
    for (const auto& [uid, row] : server.store().table("notifications").rows()) {
        const auto& m = row.contains("notification") ? row.at("notification") : row;
        subjected = subjected || m.value("subject", "") == "Pristilbud for serviceordre S-3002";
    }
    EXPECT_TRUE(subjected) << "the e-mail's subject is the quote text's";
    const QString waiting = page(link);
    // 129900 is printed as 1 299,00 with a no-break space (U+00A0) between the thousands; an
    // ordinary space would not match.
    EXPECT_TRUE(waiting.contains(QStringLiteral("1\u00a0299,00"))) << qPrintable(waiting);
    EXPECT_TRUE(waiting.contains("Verkstedet venter på svaret ditt.")) << qPrintable(waiting);
    // The form posts to the page's own path plus /quote, which is the address form() uses below.
    EXPECT_TRUE(waiting.contains("<form method=\"post\" action=\"" + link + "/quote\">"));
    EXPECT_TRUE(waiting.contains("value=\"DECLINED\">Avslå</button>"));

    // Anything but the form's two answers is refused and books nothing.
    EXPECT_EQ(form(link + "/quote", "decision=MAYBE").status, 400);
    // Here the answer is a valid one but the token is unknown, so it gives 404, where a bad answer
    // under a good token gives 400.
    EXPECT_EQ(form("/portal/not-a-token/quote", "decision=DECLINED").status, 404);
    EXPECT_TRUE(eventsOf(kQuoteCase, "QUOTE_DECLINED").isEmpty());

    const auto declined = form(link + "/quote", "decision=DECLINED");
    // 303 makes the browser fetch the page with GET afterwards, so reloading it does not send the
    // form again.
    ASSERT_EQ(declined.status, 303) << declined.body.constData();
    bool backToThePage = false;
    // The name is compared exactly, in lower case, and the value must be the bare path without
    // host or port.
    for (const auto& [name, value] : declined.headers)
        backToThePage = backToThePage || (name == "location" && value == link.toUtf8());
    EXPECT_TRUE(backToThePage);
    EXPECT_TRUE(QString::fromUtf8(declined.body).contains("Takk. Svaret ditt er registrert."));
    EXPECT_EQ(quoteObject(server.answer("GET", kQuoteCase, kari, {})).value("quoteState").toString(), "DECLINED");
    const QJsonArray logged = eventsOf(kQuoteCase, "QUOTE_DECLINED");
    ASSERT_EQ(logged.size(), 1);
    const QJsonObject entry = logged.at(0).toObject();
    EXPECT_EQ(entry.value("quoteDecisionVia").toString(), "PORTAL");
    // The entry keeps the price that was declined, so the log stays readable after a later offer
    // changes the case's own price.
    EXPECT_EQ(entry.value("quoteAmount").toInteger(), 129900);
    EXPECT_EQ(entry.value("tenantUserUid").toString(), "") << "the customer answered, not a user";
    const QString answered = page(link);
    EXPECT_TRUE(answered.contains("Prisen er avslått.")) << qPrintable(answered);
    // With no quote waiting the page shows the outcome and offers no form.
    EXPECT_FALSE(answered.contains("<form"));

    // The page sent again: nothing waits, nothing more is booked.
    const auto again = form(link + "/quote", "decision=APPROVED");
    // The second answer is the opposite of the first on purpose: were it accepted, a
    // QUOTE_APPROVED entry would appear next to the decline.
    EXPECT_EQ(again.status, 409);
    EXPECT_TRUE(QString::fromUtf8(again.body).contains("Ingen pris venter på svaret ditt."));
    EXPECT_TRUE(eventsOf(kQuoteCase, "QUOTE_APPROVED").isEmpty());

    // Without a browser's Accept (curl as it comes) the page and the answer are data.
    ASSERT_EQ(post(kQuoteCase + "/quote", QJsonObject{{"quotedPrice", 119900}}).status, 200);
    // The link from the first mail also opens the new offer, which sent no mail: it belongs to the
    // case and not to one quote.
    const auto data = server.answer("GET", link, {}, {});
    ASSERT_EQ(data.status, 200);
    const QJsonObject quote = quoteObject(data).value("quote").toObject();
    EXPECT_EQ(quote.value("state").toString(), "SENT");
    EXPECT_EQ(quote.value("quotedPrice").toInteger(), 119900);
    EXPECT_EQ(quote.value("answerPath").toString(), link + "/quote");
    // The same address that sent a browser back with 303 answers 200 with JSON here, since no
    // Accept header asks for a page.
    const auto approved = server.answer("POST", link + "/quote", {}, "decision=APPROVED");
    ASSERT_EQ(approved.status, 200) << approved.body.constData();
    EXPECT_EQ(quoteObject(approved).value("quoteState").toString(), "APPROVED");
    EXPECT_EQ(eventsOf(kQuoteCase, "QUOTE_APPROVED").size(), 1);
    EXPECT_EQ(server.answer("POST", link + "/quote", {}, "decision=APPROVED").status, 409);
}

// One quote is sent once and its page is read again for each language, so text, lang attribute and
// number format must be chosen when the page is built.
TEST_F(StandinServicePortalQuote, ThePageSpeaksTheCustomersLanguageElseTheTenants)
{
    ASSERT_EQ(post(kQuoteCase + "/quote", QJsonObject{{"quotedPrice", 150050}}).status, 200);
    // The quote went out without a mail, so the link comes from linkOf instead of a message. Just
    // its path is kept, as page() needs no host.
    const QString link =
        QUrl(tallyra::standin::service_portal::linkOf(server.store(), "service-case-detail-2", 0)).path();
    // Has to name an existing customer, because the row found by it is dereferenced directly in
    // the loop.
    const QString customerUid = quoteObject(server.answer("GET", kQuoteCase, kari, {})).value("customerUid").toString();
    // preferred is what the customer's row holds; the other three are what the page must then
    // show: its lang attribute, the approve button and the price.
    struct Case {
        const char* preferred;
        const char* lang;
        const char* accept;
        const char* price;
    };
    // A region is dropped after either separator: de-DE gives de and sv_SE gives sv. An empty or
    // unknown language falls back to the tenant's nb. The same 150050 reads 1.500,50 in Danish and
    // German, 1,500.50 in English and 1 500,50 with a no-break space in the rest. Nynorsk shares
    // its button text with nb but keeps its own lang.
    const Case cases[] = {
        {"da", "da", "Godkend prisen", "1.500,50"},         {"de-DE", "de", "Preis annehmen", "1.500,50"},
        {"en", "en", "Accept the price", "1,500.50"},       {"fi", "fi", "Hyväksy hinta", "1\u00a0500,50"},
        {"nb", "nb", "Godta prisen", "1\u00a0500,50"},      {"nn", "nn", "Godta prisen", "1\u00a0500,50"},
        {"sv_SE", "sv", "Godkänn priset", "1\u00a0500,50"}, {"", "nb", "Godta prisen", "1\u00a0500,50"},
        {"xx", "nb", "Godta prisen", "1\u00a0500,50"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.preferred);
        (*server.store().table("customers").find(customerUid))["preferredLanguage"] = c.preferred;
        // The link stays the same; the change made directly in the store is enough to turn the
        // page's language.
        const QString html = page(link);
        EXPECT_TRUE(html.contains(QStringLiteral("<html lang=\"%1\">").arg(c.lang)));
        EXPECT_TRUE(html.contains(QStringLiteral("value=\"APPROVED\">%1</button>").arg(QString::fromUtf8(c.accept))))
            << qPrintable(html);
        EXPECT_TRUE(html.contains(QString::fromUtf8(c.price))) << qPrintable(html);
    }
}

} // namespace standin_service_portal_quote_tests
