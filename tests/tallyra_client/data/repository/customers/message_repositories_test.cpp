/*
 * Runs the consent, EHF, notification and template repositories over a RecordingClient, which
 * answers in place of a server and keeps what was sent. A test sets an answer, runs the
 * repository's task to its end with runTask, then checks the recorded request and the decoded
 * result. A plain `answer` stays in place for later requests, while `script` queues one answer for
 * a method and path; the paging tests need the queue because their pages all share one path. Tests
 * that make a second call clear `sent` first, since onlySent expects a single request.
 */
#include <gtest/gtest.h>

#include "data/models/consent/consent.h"
#include "data/models/customer/customer.h"
#include "data/models/ehf/ehf_invoice_response.h"
#include "data/models/notification/notification.h"
#include "data/models/notification/notification_create_request.h"
#include "data/models/notification/notification_search_schema.h"
#include "data/models/template/transaction_template_response.h"
#include "data/repository/consent_repository.h"
#include "data/repository/ehf_repository.h"
#include "data/repository/exceptions.h"
#include "data/repository/notification_repository.h"
#include "data/repository/template_repository.h"
#include "support/qstring_printer.h"
#include "support/repository_cases.h"
#include "support/run_task.h"

using namespace tallyra;
using tallyra::test::fixtureAnswer;
using tallyra::test::RecordingClient;
using tallyra::test::runTask;

namespace {

// GoogleTest builds a new fixture for each test, so no answer, script or recorded request carries
// over. Tests build their repository over coreApi, which sends through this same client.
class MessageRepositories : public ::testing::Test {
protected:
    std::shared_ptr<RecordingClient> client = std::make_shared<RecordingClient>();
    std::shared_ptr<api::CoreApi> coreApi = tallyra::test::coreApiOver(client);

    // The reference points into the client's list, so it must be taken after the last clear() and
    // call. The size check is an EXPECT because ASSERT macros return without a value and so can't
    // be used in a function that returns one.
    const RecordingClient::Sent& onlySent() const
    {
        EXPECT_EQ(client->sent.size(), 1);
        return client->sent.first();
    }
};

// A page of `count` copies of the template fixture, numbered from `first`, claiming `total`.
QByteArray templatePage(int first, int count, qint64 pageNumber, qint64 total)
{
    const api::Json one = tallyra::test::loadWireFixture("customers", "transaction_template.json");
    // Starts as an explicit array so that a count of 0 is written as [] and not as null.
    api::Json items = api::Json::array();
    for (int i = 0; i < count; ++i) {
        api::Json t = one;
        // Only the uid differs between the copies: first 101 and count 100 give tmpl-101 to
        // tmpl-200.
        t["templateUid"] = "tmpl-" + std::to_string(first + i);
        items.push_back(t);
    }
    // The total is independent of the number of items, so a page can promise more than the backend
    // delivers. The page size is written as 100 whatever the request asked for.
    const api::Json page = {{"items", items},
                            {"paging", {{"pageNumber", pageNumber}, {"pageSize", 100}, {"totalCount", total}}}};
    return QByteArray::fromStdString(page.dump());
}

} // namespace

TEST_F(MessageRepositories, ConsentsAndAConsentChangeAsTheBackendRecordsIt)
{
    const ConsentRepository consents(coreApi);
    client->answer = RecordingClient::respond(200, fixtureAnswer("customers", "consent_page.json"));
    const ConsentListResponse page = runTask(consents.listConsents("t1"));
    EXPECT_EQ(onlySent().url.path(), "/tenants/t1/consents");
    ASSERT_EQ(page.items.size(), 2);
    EXPECT_EQ(page.items[1].name, "SMS-varsler");

    // Drops the list request, so that onlySent below sees just the POST.
    client->sent.clear();
    client->answer = RecordingClient::respond(
        200,
        R"({"consentUid":"consent-sms","name":"SMS-varsler","status":true,"source":"Storgata, Kasse 1",)"
        R"("createdAt":"2024-05-23T10:11:12.000Z"})");
    // The consent uid comes before the customer uid here but after it in the path. The uids are
    // passed as plain strings, so the path check is what would catch a swap.
    const CustomerConsentStatus changed =
        runTask(consents.addConsentChangeForCustomer({true, "Storgata, Kasse 1"}, "consent-sms", "cust-1001", "t1"));
    const auto& sent = onlySent();
    EXPECT_EQ(sent.method, "POST");
    EXPECT_EQ(sent.url.path(), "/tenants/t1/customers/cust-1001/consents/consent-sms");
    EXPECT_EQ(sent.bodyText(), R"({"source":"Storgata, Kasse 1","status":true})");
    EXPECT_EQ(changed,
              (CustomerConsentStatus{"consent-sms", "SMS-varsler", true, "Storgata, Kasse 1",
                                     api::DateTime::utc(2024, 5, 23, 10, 11, 12)}));
}

TEST_F(MessageRepositories, EhfStatusIsReadAndSendingTheInvoiceHasNoBody)
{
    const EhfRepository ehf(coreApi);
    client->answer = RecordingClient::respond(200, fixtureAnswer("customers", "ehf_invoice.json"));
    const EhfInvoiceResponse status = runTask(ehf.getEhfInvoiceStatus("r1", "s1", "t1"));
    EXPECT_EQ(onlySent().method, "GET");
    EXPECT_EQ(onlySent().url.path(), "/tenants/t1/stores/s1/receipts/r1/ehf");
    EXPECT_FALSE(status.statusOk);

    client->sent.clear();
    // The answer set for the GET serves this POST too, so both calls decode the same invoice and
    // differ only in what they send.
    const EhfInvoiceResponse sentInvoice = runTask(ehf.sendEhfInvoice("r1", "s1", "t1"));
    const auto& sent = onlySent();
    EXPECT_EQ(sent.method, "POST");
    EXPECT_EQ(sent.url.path(), "/tenants/t1/stores/s1/receipts/r1/ehf");
    // A missing body and an empty one both pass. The streamed text is evaluated only on failure,
    // and then the body is known to exist, so the dereference never meets an empty optional.
    EXPECT_TRUE(!sent.bodyText() || sent.bodyText()->isEmpty()) << sent.bodyText()->toStdString();
    EXPECT_EQ(sentInvoice.voucherNumber, "V-20240521-3");
}

TEST_F(MessageRepositories, AMessageIsSentForTheStoreWithoutItsEmptyTies)
{
    const NotificationRepository notifications(coreApi);
    // The send call answers with a single notification, so the first item is taken out of the page
    // fixture.
    client->answer = RecordingClient::respond(
        200,
        QByteArray::fromStdString(
            tallyra::test::loadWireFixture("customers", "notification_page.json").at("items").at(0).dump()));
    NotificationCreateRequest request;
    request.messageType = MessageTypeENUM::sms;
    request.recipient = "+4791234567";
    request.message = "Hei Ingrid! Ordren din 10452 er klar til henting i Storgata.";
    request.customerUid = "cust-1001";
    // An empty string, not an unset field: the expected body has no orderUid at all, while the
    // filled customerUid is kept.
    request.orderUid = "";
    const Notification logged = runTask(notifications.sendNotification(request, "s1", "t1"));
    const auto& sent = onlySent();
    EXPECT_EQ(sent.url.path(), "/tenants/t1/stores/s1/notifications");
    // The notification uid is made anew for each request, so it is replaced with {uid} before
    // comparing. A missing body becomes an empty string and fails the comparison.
    EXPECT_EQ(tallyra::test::withMadeUidsMarked(sent.bodyText().value_or(QString())),
              R"({"messageType":"SMS","recipient":"+4791234567",)"
              R"("message":"Hei Ingrid! Ordren din 10452 er klar til henting i Storgata.",)"
              R"("notificationUid":"{uid}","customerUid":"cust-1001"})");
    EXPECT_EQ(logged.state, NotificationStateENUM::complete);
}

TEST_F(MessageRepositories, TheMessageLogIsSearchedThirtyAPageNewestFirst)
{
    const NotificationRepository notifications(coreApi);
    client->answer = RecordingClient::respond(200, fixtureAnswer("customers", "notification_page.json"));
    NotificationSearchSchema search;
    search.organizationUid = "org-1";
    search.customerUid = "cust-1001";
    // The caller gives only the page and the sort field; the size of 30 and the descending order
    // come from the repository. The filter travels in the body and the paging in the query.
    const NotificationListResponse page =
        runTask(notifications.searchNotifications(search, 2, QString("createdAt"), "t1"));
    const auto& sent = onlySent();
    EXPECT_EQ(sent.method, "POST");
    EXPECT_EQ(sent.url.path(), "/tenants/t1/notifications/search");
    EXPECT_EQ(QUrlQuery(sent.url).toString(QUrl::FullyDecoded),
              "pageNumber=2&pageSize=30&sortBy=createdAt&sortDirection=DESC");
    EXPECT_EQ(sent.bodyText(), R"({"organizationUid":"org-1","customerUid":"cust-1001"})");
    ASSERT_EQ(page.items.size(), 2);
    // An entry with the unknown state stays in the list and doesn't fail the page.
    EXPECT_EQ(page.items[1].state, NotificationStateENUM::unknown);

    client->sent.clear();
    // Without a sort field only sortBy goes; the direction is still sent.
    runTask(notifications.searchNotifications(search, 1, std::nullopt, "t1"));
    EXPECT_EQ(QUrlQuery(onlySent().url).toString(QUrl::FullyDecoded), "pageNumber=1&pageSize=30&sortDirection=DESC");
}

TEST_F(MessageRepositories, TemplatesSendOriginAndTypeOnlyWhenGiven)
{
    const TemplateRepository templates(coreApi);
    client->answer = RecordingClient::respond(200, templatePage(1, 1, 1, 1));
    const TransactionTemplateListResponse page = runTask(templates.listTransactionTemplates("t1"));
    EXPECT_EQ(onlySent().url.path(), "/tenants/t1/templates");
    // With no paging or filter given, the query stays empty and no defaults are filled in.
    EXPECT_EQ(onlySent().url.query(), "");
    ASSERT_EQ(page.items.size(), 1);
    EXPECT_EQ(page.items[0].mimeType, TemplateMimeType::html);

    client->sent.clear();
    // Only the request matters here; the answer is still the one-item page from above.
    runTask(templates.listTransactionTemplates("t1", 2, 10,
                                               {TemplateOriginENUM::service, QString("EMAIL_SERVICE_DOCUMENT_SENT")}));
    EXPECT_EQ(QUrlQuery(onlySent().url).toString(QUrl::FullyDecoded),
              "pageNumber=2&pageSize=10&templateType=EMAIL_SERVICE_DOCUMENT_SENT&templateOrigin=SERVICE");

    client->sent.clear();
    client->answer = RecordingClient::respond(200, fixtureAnswer("customers", "transaction_template.json"));
    EXPECT_EQ(runTask(templates.getTransactionTemplate("tmpl-1", "t1")).name, "Servicedokument sendt");
    EXPECT_EQ(onlySent().url.path(), "/tenants/t1/templates/tmpl-1");
}

TEST_F(MessageRepositories, AllTemplatesAreReadAHundredAtATime)
{
    const TemplateRepository templates(coreApi);
    const QString path = "/tenants/t1/templates";
    // The three answers are used in the order they are queued: 100 + 100 + 50 items make the 250
    // claimed.
    client->script("GET", path, 200, templatePage(1, 100, 1, 250));
    client->script("GET", path, 200, templatePage(101, 100, 2, 250));
    client->script("GET", path, 200, templatePage(201, 50, 3, 250));
    const QList<TransactionTemplateResponse> all =
        runTask(templates.listAllTransactionTemplates("t1", {TemplateOriginENUM::service, std::nullopt}));
    ASSERT_EQ(client->sent.size(), 3);
    // The filter must be repeated on every page, not just the first. The page number runs from 1
    // to 3.
    for (qsizetype i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(QUrlQuery(client->sent[i].url).toString(QUrl::FullyDecoded),
                  QString("pageNumber=%1&pageSize=100&templateOrigin=SERVICE").arg(i + 1));
    }
    ASSERT_EQ(all.size(), 250);
    // First and last uid together with the size show that the pages were joined in the order they
    // were read.
    EXPECT_EQ(all.first().templateUid, "tmpl-1");
    EXPECT_EQ(all.last().templateUid, "tmpl-250");
}

// The backend claims 400 templates but has 120. The second page, with 20 items, is short but
// doesn't end the read; the empty third one does, although 280 still seem to be missing.
TEST_F(MessageRepositories, ATotalClaimingMoreStopsAtTheFirstEmptyPage)
{
    const TemplateRepository templates(coreApi);
    const QString path = "/tenants/t1/templates";
    client->script("GET", path, 200, templatePage(1, 100, 1, 400));
    client->script("GET", path, 200, templatePage(101, 20, 2, 400));
    client->script("GET", path, 200, templatePage(0, 0, 3, 400));
    // Would be served if the read went on, so this script left unused shows that it stopped.
    client->script("GET", path, 200, templatePage(121, 100, 4, 400));
    const QList<TransactionTemplateResponse> all = runTask(templates.listAllTransactionTemplates("t1"));
    EXPECT_EQ(client->sent.size(), 3);
    EXPECT_EQ(all.size(), 120);
    EXPECT_EQ(client->unusedScripts(), 1);
}

TEST_F(MessageRepositories, AFailingTemplatePageFailsTheWholeReadConverted)
{
    const TemplateRepository templates(coreApi);
    const QString path = "/tenants/t1/templates";
    // 100 of 250 read, so a second page is asked for and its failure comes midway.
    client->script("GET", path, 200, templatePage(1, 100, 1, 250));
    client->script("GET", path, 500, R"({"code":"ErrInternal","message":"Template store unavailable"})");
    // A try block instead of EXPECT_THROW, because the error code inside the exception is checked
    // too. The 100 templates already read are not returned.
    try {
        runTask(templates.listAllTransactionTemplates("t1"));
        FAIL() << "collected";
    } catch (const TallyraCoreApiException& e) {
        EXPECT_EQ(e.errorCode(), "ErrInternal");
    }
    // The failed page is not asked for again, and page three is not tried.
    EXPECT_EQ(client->sent.size(), 2);
}
