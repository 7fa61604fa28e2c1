/*
 * Drives ServiceRepository against a RecordingClient, which answers from scripts and keeps the
 * requests it gets, and checks both what was sent and what the caller receives. A test sets up the
 * responses first, runs the coroutine to its end with runTask(), then reads client->sent or the
 * returned model. Scripted answers for the same method and path are used up in the order they were
 * added, while client->answer serves requests that have no script. Calls that must fail mostly go
 * through failureOf(), and two parameterised suites run one check over a table of creates and a
 * table of collections.
 */
#include <gtest/gtest.h>

#include <QUrlQuery>
#include <QtGlobal>

#include "core/enums/customer_enums.h"
#include "core/enums/service_enums.h"
#include "core/files/base64_encoded_file.h"
#include "data/models/notification/notification.h"
#include "data/models/order/order.h"
#include "data/models/service/service_configuration.h"
#include "data/models/service/service_event.h"
#include "data/models/service/service_form.h"
#include "data/models/service/service_order.h"
#include "data/models/service/service_order_records.h"
#include "data/models/service/service_order_requests.h"
#include "data/models/service/service_order_search.h"
#include "data/models/service/service_settings.h"
#include "data/models/service/service_shipment.h"
#include "data/models/service/service_shipment_customer_message.h"
#include "data/models/service/service_shipment_receive_result.h"
#include "data/repository/exceptions.h"
#include "data/repository/service_repository.h"
#include "support/qstring_printer.h"
#include "support/repository_cases.h"
#include "support/run_task.h"
#include "tallyra_api/api_frame.h"
#include "tallyra_client/data/repository/service/service_fixtures.h"

using namespace tallyra;
using namespace tallyra::test::service;
using tallyra::test::RecordingClient;
using tallyra::test::resultDropped;
using tallyra::test::runTask;

namespace {

// These paths leave the query out: scripts are matched on method and path, and the tests check the
// query separately with queries().
const QString kSearchPath = QStringLiteral("/tenants/t1/serviceorders/search");
const QString kEventsPath = QStringLiteral("/tenants/t1/stores/s1/serviceorders/so-1/events");
const QString kShipmentsPath = QStringLiteral("/tenants/t1/stores/s1/serviceshipments");
const QString kWorkshopsPath = QStringLiteral("/tenants/t1/serviceorders/externalworkshops");
// The code marks the duplicate, not the status: another 409 with a different code must not count
// as one.
const QByteArray kDuplicate = R"({"code":"ErrDuplicatePrimaryKey","message":"record exists"})";

// GoogleTest builds a new fixture object for each test, so no scripts or recorded requests carry
// over to the next one. Within a test they do pile up, which is why the steps clear client->sent
// between them.
class ServiceRepositoryTest : public ::testing::Test {
protected:
    // Declared before repository, whose initialiser uses it. The test keeps its own pointer so
    // that it can add scripts and read requests after the repository is built.
    std::shared_ptr<RecordingClient> client = std::make_shared<RecordingClient>();
    ServiceRepository repository{tallyra::test::coreApiOver(client)};

    // The decoded query of every request sent, in order.
    QStringList queries() const
    {
        QStringList out;
        for (const auto& sent : client->sent)
            out.append(QUrlQuery(sent.url).toString(QUrl::FullyDecoded));
        return out;
    }
    QString queryValue(qsizetype request, const QString& key) const
    {
        return QUrlQuery(client->sent.at(request).url).queryItemValue(key, QUrl::FullyDecoded);
    }
};

// The failure a call ends with; none when it succeeds.
template <class T>
std::exception_ptr failureOf(QCoro::Task<T> task)
{
    // Catches anything, so the exception keeps its own type for the test to rethrow and check.
    // std::rethrow_exception must not be given null, so tests assert on the returned pointer
    // first.
    try {
        runTask(std::move(task));
    } catch (...) {
        return std::current_exception();
    }
    return nullptr;
}

} // namespace

// The case search collects pages of 50, unsorted, and stops at the total, at an empty page or
// after 20 pages.
TEST_F(ServiceRepositoryTest, TheCaseSearchCollectsPagesOfFiftyUpToAThousandCases)
{
    // Pages of 50, 50 and 20 reach the claimed 120, so a fourth request would be one too many.
    // Starting the numbers at 0, 50 and 100 gives uids so-1-0 to so-1-119 without a gap.
    const auto item = caseRecord();
    client->script("POST", kSearchPath, 200, dumped(numberedPage(item, "serviceOrderUid", 0, 50, 120, 1, 50)));
    client->script("POST", kSearchPath, 200, dumped(numberedPage(item, "serviceOrderUid", 50, 50, 120, 2, 50)));
    client->script("POST", kSearchPath, 200, dumped(numberedPage(item, "serviceOrderUid", 100, 20, 120, 3, 50)));
    const auto all = runTask(repository.searchAllForServiceOrdersInAllStores(ServiceOrderSearch{}, "t1"));
    EXPECT_EQ(queries(),
              QStringList({"pageNumber=1&pageSize=50", "pageNumber=2&pageSize=50", "pageNumber=3&pageSize=50"}));
    ASSERT_EQ(all.size(), 120);
    EXPECT_EQ(all.first().serviceOrderUid, "so-1-0");
    EXPECT_EQ(all.last().serviceOrderUid, "so-1-119");

    // 5,000 matches: 20 pages and no more.
    client->sent.clear();
    // A standing answer repeats for each request, so the 20 pages hold the same 50 records. 5,000
    // matches would take 100 pages; the cap stops at 20 x 50 = 1,000. The size also shows that
    // repeated uids are kept, not merged.
    client->answer = RecordingClient::respond(200, dumped(numberedPage(item, "serviceOrderUid", 0, 50, 5000, 1, 50)));
    const auto capped = runTask(repository.searchAllForServiceOrdersInAllStores(ServiceOrderSearch{}, "t1"));
    EXPECT_EQ(client->sent.size(), 20);
    EXPECT_EQ(queries().last(), "pageNumber=20&pageSize=50");
    EXPECT_EQ(capped.size(), 1000);

    // An empty page ends the collection though the total claims more.
    client->sent.clear();
    // 50 records of a claimed 400 leave more to fetch, so a second request goes out. Its empty
    // page has to end the loop, as the total is never reached.
    client->script("POST", kSearchPath, 200, dumped(numberedPage(item, "serviceOrderUid", 0, 50, 400, 1, 50)));
    client->script("POST", kSearchPath, 200, dumped(numberedPage(item, "serviceOrderUid", 0, 0, 400, 2, 50)));
    const auto cut = runTask(repository.searchAllForServiceOrdersInAllStores(ServiceOrderSearch{}, "t1"));
    EXPECT_EQ(client->sent.size(), 2);
    EXPECT_EQ(cut.size(), 50);
}

TEST_F(ServiceRepositoryTest, CollectionsReadEveryPageInTheBackendsOrder)
{
    // An order without cases: one call, nothing collected.
    client->answer = RecordingClient::respond(200, emptyPage());
    EXPECT_TRUE(runTask(repository.listAllServiceOrdersForOrder("o-1", "t1")).isEmpty());
    EXPECT_EQ(queries(), QStringList({"pageNumber=1&pageSize=100"}));

    // 230 events over three pages, in order.
    client->sent.clear();
    const auto event = eventRecord();
    client->script("GET", kEventsPath, 200, dumped(numberedPage(event, "serviceEventUid", 0, 100, 230, 1, 100)));
    client->script("GET", kEventsPath, 200, dumped(numberedPage(event, "serviceEventUid", 100, 100, 230, 2, 100)));
    client->script("GET", kEventsPath, 200, dumped(numberedPage(event, "serviceEventUid", 200, 30, 230, 3, 100)));
    const auto events = runTask(repository.listAllServiceOrderEvents("so-1", "s1", "t1"));
    EXPECT_EQ(queries(),
              QStringList({"pageNumber=1&pageSize=100", "pageNumber=2&pageSize=100", "pageNumber=3&pageSize=100"}));
    ASSERT_EQ(events.size(), 230);
    // Checks each uid against its position, since the size alone would not notice pages joined in
    // the wrong order. ASSERT stops at the first mismatch instead of reporting up to 230.
    for (qsizetype i = 0; i < events.size(); ++i)
        ASSERT_EQ(events[i].serviceEventUid, QStringLiteral("ev-1-%1").arg(i));

    // 250 outgoing boxes in pages of 100, the filters on every page.
    client->sent.clear();
    const auto box = shipmentRecord();
    client->script("GET", kShipmentsPath, 200, dumped(numberedPage(box, "serviceShipmentUid", 0, 100, 250, 1, 100)));
    client->script("GET", kShipmentsPath, 200, dumped(numberedPage(box, "serviceShipmentUid", 100, 100, 250, 2, 100)));
    client->script("GET", kShipmentsPath, 200, dumped(numberedPage(box, "serviceShipmentUid", 200, 50, 250, 3, 100)));
    // Two arguments must leave no trace in the query: std::nullopt adds no key, and
    // ServiceShipmentStatusENUM::unknown is dropped from the statuses, so just NOT_SENT goes out.
    const auto boxes = runTask(repository.listAllServiceShipments(
        ServiceShipmentDirectionENUM::outgoing, std::nullopt,
        {ServiceShipmentStatusENUM::notSent, ServiceShipmentStatusENUM::unknown}, "s1", "t1"));
    EXPECT_EQ(queries(),
              QStringList({"direction=OUTGOING&statuses=NOT_SENT&pageNumber=1&pageSize=100",
                           "direction=OUTGOING&statuses=NOT_SENT&pageNumber=2&pageSize=100",
                           "direction=OUTGOING&statuses=NOT_SENT&pageNumber=3&pageSize=100"}));
    ASSERT_EQ(boxes.size(), 250);
    // The last page starts at 200 and holds 50, so its last number is 249. The std::string
    // returned by get() lives until the end of the whole expression, so its c_str() is still valid
    // when it is joined to the QString.
    EXPECT_EQ(boxes.last().serviceShipmentUid, box["serviceShipmentUid"].get<std::string>().c_str() + QString("-249"));
}

TEST_F(ServiceRepositoryTest, ConfigurationCollectionsKeepTheirFiltersOnEveryPage)
{
    const QString jobTypesPath = QStringLiteral("/tenants/t1/serviceorders/jobtypes");
    const auto jobType = configuration("jobType");
    // 101 is the smallest total that needs a second page of 100, so an off-by-one in the stop
    // condition shows up here.
    client->script("GET", jobTypesPath, 200, dumped(numberedPage(jobType, "serviceJobTypeUid", 0, 100, 101, 1, 100)));
    client->script("GET", jobTypesPath, 200, dumped(numberedPage(jobType, "serviceJobTypeUid", 100, 1, 101, 2, 100)));
    EXPECT_EQ(runTask(repository.listAllServiceJobTypes("t1", QString("type-phone"))).size(), 101);
    EXPECT_EQ(queries(),
              QStringList({"serviceTypeUid=type-phone&pageNumber=1&pageSize=100",
                           "serviceTypeUid=type-phone&pageNumber=2&pageSize=100"}));

    // Without a type, every job type.
    client->sent.clear();
    client->answer = RecordingClient::respond(200, configPage("jobType"));
    EXPECT_EQ(runTask(repository.listAllServiceJobTypes("t1")).size(), 1);
    EXPECT_EQ(queries(), QStringList({"pageNumber=1&pageSize=100"}));

    // Forms leave the archived ones out unless asked.
    const QString formsPath = QStringLiteral("/tenants/t1/serviceorders/forms");
    const auto form = configuration("form");
    client->sent.clear();
    client->script("GET", formsPath, 200, dumped(numberedPage(form, "serviceFormUid", 0, 100, 150, 1, 100)));
    client->script("GET", formsPath, 200, dumped(numberedPage(form, "serviceFormUid", 100, 50, 150, 2, 100)));
    // The call passes no argument about archived forms, yet the key goes out as false instead of
    // being left out.
    EXPECT_EQ(runTask(repository.listAllServiceForms("s1", "t1")).size(), 150);
    EXPECT_EQ(queries(),
              QStringList({"storeUid=s1&includeArchived=false&pageNumber=1&pageSize=100",
                           "storeUid=s1&includeArchived=false&pageNumber=2&pageSize=100"}));

    // Assignees: one page of 100, however many match.
    client->sent.clear();
    const auto assignee = configuration("assignees")["items"][0];
    // The total of 340 invites more pages, yet one request must be enough. The call returns a page
    // with items, not a collected list.
    client->answer =
        RecordingClient::respond(200, dumped(numberedPage(assignee, "tenantUserUid", 0, 100, 340, 1, 100)));
    EXPECT_EQ(runTask(repository.listServiceOrderAssignees(std::nullopt, "s1", "t1")).items.size(), 100);
    EXPECT_EQ(client->sent.size(), 1);
}

TEST_F(ServiceRepositoryTest, ExternalWorkshopsAreAskedOnceForAnyAndPageByPageForTheActiveOnes)
{
    // A page size of 1 is enough to tell none from some. The two answers differ in whether the
    // page has a record, and neither call goes on to a second page.
    client->answer = RecordingClient::respond(200, emptyPage());
    EXPECT_FALSE(runTask(repository.hasExternalWorkshops("t1")));
    client->answer = RecordingClient::respond(
        200, dumped(tallyra::test::onePage(api::Json::array({configuration("externalWorkshop")}))));
    EXPECT_TRUE(runTask(repository.hasExternalWorkshops("t1")));
    EXPECT_EQ(queries(), QStringList({"pageSize=1", "pageSize=1"}));

    client->sent.clear();
    const auto workshop = configuration("externalWorkshop");
    client->script("GET", kWorkshopsPath, 200,
                   dumped(numberedPage(workshop, "externalWorkshopUid", 0, 100, 105, 1, 100)));
    client->script("GET", kWorkshopsPath, 200,
                   dumped(numberedPage(workshop, "externalWorkshopUid", 100, 5, 105, 2, 100)));
    const auto active = runTask(repository.listAllActiveExternalWorkshops("t1"));
    EXPECT_EQ(queries(),
              QStringList({"active=true&pageNumber=1&pageSize=100", "active=true&pageNumber=2&pageSize=100"}));
    ASSERT_EQ(active.size(), 105);
    EXPECT_EQ(active.last().externalWorkshopUid,
              workshop["externalWorkshopUid"].get<std::string>().c_str() + QString("-104"));

    // A failing second page fails the whole collection, converted.
    client->sent.clear();
    // The first page succeeds with 100 records, then the second fails. The caller gets the
    // exception and not the partial list, and the count of 2 shows that the failed page isn't
    // asked for again.
    client->script("GET", kWorkshopsPath, 200,
                   dumped(numberedPage(workshop, "externalWorkshopUid", 0, 100, 105, 1, 100)));
    client->script("GET", kWorkshopsPath, 503, R"({"code":"ErrUnavailable","message":"try later"})");
    const auto failed = failureOf(repository.listAllActiveExternalWorkshops("t1"));
    ASSERT_TRUE(failed);
    EXPECT_THROW(std::rethrow_exception(failed), TallyraCoreApiException);
    EXPECT_EQ(client->sent.size(), 2);
}

TEST_F(ServiceRepositoryTest, AnswersBecomeTheirModels)
{
    // A new event answered 201 is the event; any other success is the whole case.
    client->answer = RecordingClient::respond(201, eventAnswer());
    const auto created = runTask(repository.createServiceOrderEvent(ServiceEventCreate{}, "so-1", "s1", "t1"));
    // The result has two optional members, and both halves of this check expect exactly one to be
    // filled, so a caller can branch on either.
    ASSERT_TRUE(created.event);
    EXPECT_EQ(created.event->serviceEventUid, "ev-1");
    EXPECT_FALSE(created.serviceOrder);
    client->answer = RecordingClient::respond(200, caseAnswer());
    const auto whole = runTask(repository.createServiceOrderEvent(ServiceEventCreate{}, "so-1", "s1", "t1"));
    EXPECT_FALSE(whole.event);
    ASSERT_TRUE(whole.serviceOrder);
    EXPECT_EQ(whole.serviceOrder->serviceOrderUid, QString::fromStdString(caseRecord()["serviceOrderUid"]));

    // The unread count as the backend gives it, 0 included.
    for (const qint64 count : {0, 7}) {
        client->answer = RecordingClient::respond(200, QByteArray(R"({"count":)") + QByteArray::number(count) + "}");
        EXPECT_EQ(runTask(repository.getServiceUserNotificationUnreadCount("t1")), count);
    }

    client->answer = RecordingClient::respond(200, pdfAnswer());
    const Base64EncodedFile pdf = runTask(repository.getServiceOrderReportAsPdf(
        std::nullopt, "so-1", "s1", "t1", ServiceOrderDocumentTypeENUM::intakeConfirmation));
    // The repository passes the Base64 text on without decoding it.
    EXPECT_EQ(pdf.content, "JVBERi0xLjQK");
    EXPECT_EQ(pdf.contentType, "application/pdf");
    EXPECT_EQ(pdf.filename, "SO-1001.pdf");

    auto sheet = RecordingClient::respond(200, "PK\x03\x04", QStringLiteral("application/octet-stream"));
    sheet.headers.set(QStringLiteral("content-disposition"), QStringLiteral("attachment; filename=\"cases.xlsx\""));
    client->answer = sheet;
    const api::FileAnswer file = runTask(repository.searchForServiceOrdersInAllStoresAsExcel(
        ServiceOrderSearch{}, "createdAt", SortDirectionENUM::desc, "t1"));
    // The spreadsheet comes back as raw bytes with no JSON decoding, and its name is taken from
    // the content-disposition header with the quotes removed.
    EXPECT_EQ(file.bytes, QByteArray("PK\x03\x04"));
    EXPECT_EQ(file.fileName, "cases.xlsx");

    client->answer = RecordingClient::respond(200, salesOrderAnswer());
    const Order sale = runTask(repository.createSalesOrderForServiceOrder("so-1", "s1", "t1"));
    EXPECT_EQ(sale.orderUid, QString::fromStdString(fixture("orders", "order.json")["orderUid"]));

    // This list has no paging block, so it must be readable without a total. The same record
    // appears twice and counts as 2, because equal entries aren't merged.
    client->answer = RecordingClient::respond(
        200, dumped(api::Json{{"items", api::Json::array({configuration("holiday"), configuration("holiday")})}}));
    EXPECT_EQ(runTask(repository.listServiceHolidays("t1", 2025)).size(), 2);

    client->answer = RecordingClient::respond(200, receiveAnswer());
    const auto received = runTask(
        repository.receiveServiceShipment(false, ServiceShipmentCustomerMessage{}, {"so-1"}, "sh-1", "s1", "t1"));
    EXPECT_EQ(
        received.shipment.serviceShipmentUid,
        QString::fromStdString(fixture("service", "shipment_receive_result.json")["shipment"]["serviceShipmentUid"]));
}

TEST_F(ServiceRepositoryTest, AFailingReceiveReachesTheCallerConvertedWithNoResult)
{
    client->answer = RecordingClient::respond(409, R"({"code":"ErrShipmentNotInTransit","message":"not sent yet"})");
    try {
        runTask(
            repository.receiveServiceShipment(true, ServiceShipmentCustomerMessage{}, {"so-1"}, "sh-1", "s1", "t1"));
        // Reached only when nothing was thrown. FAIL() records the failure and returns from the
        // test, so the catch below can't swallow it.
        FAIL() << "received";
    } catch (const TallyraCoreApiException& e) {
        EXPECT_EQ(e.errorCode(), "ErrShipmentNotInTransit");
        EXPECT_EQ(e.errorMessage(), "not sent yet");
    }
    // A lost answer stays the transport's failure.
    client->scriptFailure("POST", "/tenants/t1/stores/s1/serviceshipments/sh-1/receive",
                          std::make_exception_ptr(std::runtime_error("connection reset")));
    const auto lost = failureOf(
        repository.receiveServiceShipment(true, ServiceShipmentCustomerMessage{}, {"so-1"}, "sh-1", "s1", "t1"));
    ASSERT_TRUE(lost);
    EXPECT_THROW(std::rethrow_exception(lost), std::runtime_error);
    EXPECT_FALSE(isDuplicateUidError(lost));
}

// Each create that carries the caller's uid: the refusal of a uid the backend has stays a
// refusal, recognised as a duplicate, and a retry sends the same uid.
struct UidCreateCase {
    // Becomes the end of the test's name, so it must be unique in the table and use just letters,
    // digits and underscores.
    const char* name;
    // Used twice: to script the answers and to pick the creates out of the recorded requests. It
    // must be the exact path, without a query.
    const char* path;
    // A piece of the raw JSON body, key and value together, so it matches only compact output with
    // no space after the colon.
    const char* uidKeyAndValue;
    // Returns Task<void> so that calls with different result types fit in one table;
    // resultDropped() takes care of the model.
    std::function<QCoro::Task<void>(const ServiceRepository&)> create;
};

class ServiceUidCreates : public ::testing::TestWithParam<UidCreateCase> {};

// A row builds its request inside the lambda from fixed values. Calling it twice therefore gives
// two equal requests, like a caller who keeps the uid for a retry; a uid generated in the lambda
// would differ each time and defeat the check. To cover another create, add a row with its path
// and uid.
const UidCreateCase kUidCreates[] = {
    {"Case", "/tenants/t1/stores/s1/serviceorders", R"("serviceOrderUid":"9b2e7c1a")",
     [](const ServiceRepository& r) {
         ServiceOrderCreate c;
         c.customerUid = "cust-1";
         c.serviceTypeUid = "type-phone";
         return resultDropped(r.createServiceOrder(c.copyWith("9b2e7c1a"), "s1", "t1"));
     }},
    {"Line", "/tenants/t1/stores/s1/serviceorders/so-1/items", R"("serviceOrderItemUid":"soi-7")",
     [](const ServiceRepository& r) {
         ServiceOrderItemCreate i;
         i.serviceOrderItemUid = "soi-7";
         i.productUid = "prod-screen";
         return resultDropped(r.addServiceOrderItem(i, "so-1", "s1", "t1"));
     }},
    {"Event", "/tenants/t1/stores/s1/serviceorders/so-1/events", R"("serviceEventUid":"ev-9")",
     [](const ServiceRepository& r) {
         ServiceEventCreate e;
         e.serviceEventUid = "ev-9";
         e.eventType = ServiceEventTypeENUM::note;
         e.note = "Customer called";
         return resultDropped(r.createServiceOrderEvent(e, "so-1", "s1", "t1"));
     }},
    {"Checklist", "/tenants/t1/stores/s1/serviceorders/so-1/checklist", R"("serviceEventUid":"ev-10")",
     [](const ServiceRepository& r) {
         ServiceOrderChecklistSubmitRequest c;
         c.serviceEventUid = "ev-10";
         c.serviceJobTypeUid = "job-screen";
         return resultDropped(r.submitServiceOrderChecklist(c, "so-1", "s1", "t1"));
     }},
    {"Secret", "/tenants/t1/stores/s1/serviceorders/so-1/secrets", R"("secretUid":"sec-4")",
     [](const ServiceRepository& r) {
         // Filled by position, so the values must follow the order of the struct's fields, with
         // the uid first.
         return resultDropped(r.createServiceOrderSecret(
             ServiceOrderSecretCreate{"sec-4", "Phone PIN", "", "2468", std::nullopt}, "so-1", "s1", "t1"));
     }},
    {"TermsAcceptance", "/tenants/t1/stores/s1/serviceorders/so-1/termsacceptances", R"("acceptanceUid":"acc-3")",
     [](const ServiceRepository& r) {
         return resultDropped(r.createServiceOrderTermsAcceptance(
             ServiceTermsAcceptanceCreate{"acc-3", ServiceTermsAcceptanceMethodENUM::counterDevice, QString("sig")},
             "so-1", "s1", "t1"));
     }},
    {"Shipment", "/tenants/t1/stores/s1/serviceshipments", R"("serviceShipmentUid":"4c1d2e3f")",
     [](const ServiceRepository& r) {
         return resultDropped(r.createServiceShipment("4c1d2e3f", QString("store-9"), std::nullopt, std::nullopt,
                                                      std::nullopt, "s1", "t1"));
     }},
};

TEST_P(ServiceUidCreates, ADuplicateIsARecognisedRefusalAndTheRetrySendsTheSameUid)
{
    const auto& c = GetParam();
    auto client = std::make_shared<RecordingClient>();
    const ServiceRepository repository(tallyra::test::coreApiOver(client));
    // The first answer is lost on the way back; the retry is refused as a duplicate.
    client->scriptFailure("POST", c.path, std::make_exception_ptr(std::runtime_error("connection reset")));
    client->script("POST", c.path, 409, kDuplicate);
    const auto lost = failureOf(c.create(repository));
    ASSERT_TRUE(lost);
    // After a lost answer the caller can't tell whether the record was stored. Only the later
    // refusal shows that the backend has the uid, so the two must be told apart.
    EXPECT_FALSE(isDuplicateUidError(lost));
    const auto refused = failureOf(c.create(repository));
    ASSERT_TRUE(refused);
    EXPECT_TRUE(isDuplicateUidError(refused));
    EXPECT_THROW(std::rethrow_exception(refused), TallyraCoreApiException);
    // The creates themselves, whatever the repository read back between them.
    QList<RecordingClient::Sent> creates;
    for (const auto& s : client->sent)
        if (s.method == "POST" && s.url.path() == QString::fromUtf8(c.path))
            creates << s;
    // Two calls must give exactly two POSTs. A create that repeated itself after the lost
    // connection would show up as a third.
    ASSERT_EQ(creates.size(), 2);
    // Equal bodies alone would also pass if both left the uid out, so the next check looks for the
    // uid itself. Comparing the whole text shows that no other field changes between the attempts
    // either.
    EXPECT_EQ(creates[0].bodyText(), creates[1].bodyText());
    EXPECT_TRUE(creates[1].bodyText()->contains(QString::fromUtf8(c.uidKeyAndValue)))
        << creates[1].bodyText()->toStdString();

    // Another refusal is no duplicate.
    client->answer = RecordingClient::respond(409, R"({"code":"ErrServiceOrderClosed","message":"closed"})");
    // Both scripts are used up by now, so the standing answer applies. Its status is 409 like the
    // duplicate's, which leaves the code to tell them apart.
    EXPECT_FALSE(isDuplicateUidError(failureOf(c.create(repository))));
}

// The name function puts the row's name at the end of the test's name, such as /Case or /Secret,
// where GoogleTest would otherwise use the row's index.
INSTANTIATE_TEST_SUITE_P(Creates, ServiceUidCreates, ::testing::ValuesIn(kUidCreates),
                         [](const auto& info) { return std::string(info.param.name); });

// The saved list's sort key is the user's text: it goes out unchanged, as one query value that
// cannot add keys of its own, and the backend decides whether it knows it.
TEST_F(ServiceRepositoryTest, ASortKeyFromASavedListGoesOutAsOneValueUnchanged)
{
    // Several characters would change the query if sent raw: & would start a new pair, # would cut
    // the query off, and + can be read as a space.
    const QString typed = QStringLiteral("createdAt&sortDirection=ASC;drop+all #1");
    client->answer = RecordingClient::respond(200, casePage());
    runTask(repository.searchForServiceOrdersInAllStores(ServiceOrderSearch{}, 1, 25, typed, SortDirectionENUM::desc,
                                                         "t1"));
    ASSERT_EQ(client->sent.size(), 1);
    const QUrlQuery sent(client->sent.first().url);
    EXPECT_EQ(sent.queryItemValue("sortBy", QUrl::FullyDecoded), typed);
    // allQueryItemValues() lists repeated keys, so an ASC leaking out of the typed text would
    // appear next to DESC.
    EXPECT_EQ(sent.allQueryItemValues("sortDirection"), QStringList({"DESC"}));
    // Page number, page size, sort key and direction make 4. A fifth item would mean the typed
    // text had split.
    EXPECT_EQ(sent.queryItems().size(), 4);

    // The backend's refusal of a key it does not know reaches the caller as a refusal.
    client->answer = RecordingClient::respond(400, R"({"code":"ErrInvalidSortKey","message":"unknown sort key"})");
    try {
        runTask(repository.searchForServiceOrdersInAllStores(ServiceOrderSearch{}, 1, 25, typed, std::nullopt, "t1"));
        FAIL() << "searched";
    } catch (const TallyraCoreApiException& e) {
        EXPECT_EQ(e.statusCode(), 400);
        EXPECT_EQ(e.errorCode(), "ErrInvalidSortKey");
    }
}

namespace {

// A Qt message handler is a plain function and can't carry an object, so it finds the current list
// through this pointer. Null means that nothing is being collected.
QStringList* g_logLines = nullptr;

void collectLogLine(QtMsgType, const QMessageLogContext&, const QString& message)
{
    if (g_logLines)
        g_logLines->append(message);
}

// Every line written through Qt's log while it lives.
class CollectedLog {
public:
    // The handler is installed in the initialiser, just before the pointer is set; a message in
    // between is dropped by the null check. lines is declared before m_previous, so it already
    // exists by then. Keep one CollectedLog alive at a time, as they share the one pointer.
    CollectedLog() : m_previous(qInstallMessageHandler(collectLogLine)) { g_logLines = &lines; }
    ~CollectedLog()
    {
        // Cleared before the earlier handler goes back in, so a late message isn't appended to a
        // list about to be destroyed. The destructor also runs when an ASSERT leaves the test
        // early, so later tests get their usual log back.
        g_logLines = nullptr;
        qInstallMessageHandler(m_previous);
    }
    QStringList lines;

private:
    QtMessageHandler m_previous;
};

} // namespace

TEST_F(ServiceRepositoryTest, NoLogLineOfARevealCarriesThePinOrTheValue)
{
    const QString pin = QStringLiteral("8642");
    const QString value = QStringLiteral("Tr0ub4dor&3");
    const QString revealPath = QStringLiteral("/tenants/t1/stores/s1/serviceorders/so-1/secrets/sec-1/reveal");
    // Created before the first reveal and kept to the end of the test, so it covers the four calls
    // below.
    CollectedLog log;

    client->script("POST", revealPath, 200, dumped(api::Json{{"label", "Phone PIN"}, {"value", value.toStdString()}}));
    const ServiceOrderSecretReveal revealed =
        runTask(repository.revealServiceOrderSecret(pin, "sec-1", "so-1", "s1", "t1"));
    EXPECT_EQ(revealed.value, value);
    // The PIN has to be in the request body, so this confirms that it passed through the code
    // whose log is searched below.
    EXPECT_EQ(client->sent.last().bodyText(), QStringLiteral(R"({"pin":"8642"})"));

    // A refused PIN arrives as the converted refusal.
    client->script("POST", revealPath, 403, R"({"code":"ErrInvalidPin","message":"wrong PIN"})");
    const auto refused = failureOf(repository.revealServiceOrderSecret(pin, "sec-1", "so-1", "s1", "t1"));
    ASSERT_TRUE(refused);
    EXPECT_THROW(std::rethrow_exception(refused), TallyraCoreApiException);

    // An answer that cannot be read, and a lost one.
    client->script("POST", revealPath, 200, dumped(api::Json{{"label", 7}, {"value", value.toStdString()}}));
    EXPECT_TRUE(failureOf(repository.revealServiceOrderSecret(pin, "sec-1", "so-1", "s1", "t1")));
    client->scriptFailure("POST", revealPath, std::make_exception_ptr(std::runtime_error("connection reset")));
    EXPECT_TRUE(failureOf(repository.revealServiceOrderSecret(pin, "sec-1", "so-1", "s1", "t1")));

    // The refusal was written to the log, so the log was listened to.
    EXPECT_TRUE(log.lines.join('\n').contains("ErrInvalidPin")) << log.lines.join('\n').toStdString();
    // Searches the lines of four outcomes together: success, refusal, unreadable answer and lost
    // connection. With an empty list this loop would pass without looking at anything, hence the
    // check above.
    for (const QString& line : log.lines) {
        EXPECT_FALSE(line.contains(pin)) << line.toStdString();
        EXPECT_FALSE(line.contains(value)) << line.toStdString();
    }
}

// Each remaining collection reads its own paged operation, page after page, until the total.
struct CollectionCase {
    const char* name;
    const char* path;
    // A function rather than a value, so the stored document is loaded when the test runs and not
    // while the table is set up before main().
    std::function<api::Json()> item;
    // A text field of the record that gets numbered. It need not be a uid: messages use
    // "recipient" and template variables use "key".
    const char* uidKey;
    // Returns only the size, because the lists hold different model types that wouldn't fit one
    // signature.
    std::function<QCoro::Task<qsizetype>(const ServiceRepository&)> collect;
};

// Takes the task by value, so the coroutine owns it until the awaited list is there. T is deduced
// from the list type, so the table rows need not name it.
template <class T>
QCoro::Task<qsizetype> sizeOf(QCoro::Task<QList<T>> task)
{
    const QList<T> all = co_await std::move(task);
    co_return all.size();
}

// A row ties a repository call to the path it must read and to a sample record that decodes as its
// model. Records stored as part of a list are taken out with ["items"][0], since numberedPage()
// needs one record to copy.
const CollectionCase kCollections[] = {
    {"SalesOfACase", "/tenants/t1/stores/s1/serviceorders/so-1/orders", [] { return fixture("orders", "order.json"); },
     "orderUid",
     [](const ServiceRepository& r) { return sizeOf(r.listAllSalesOrdersForServiceOrder("so-1", "s1", "t1")); }},
    {"MessagesOfACase", "/tenants/t1/stores/s1/serviceorders/so-1/notifications",
     [] { return fixture("notifications", "notifications_page.json")["items"][0]; }, "recipient",
     [](const ServiceRepository& r) { return sizeOf(r.listAllServiceOrderNotifications("so-1", "s1", "t1")); }},
    {"TermsAcceptances", "/tenants/t1/stores/s1/serviceorders/so-1/termsacceptances",
     [] { return records("termsAcceptances")["items"][0]; }, "acceptanceUid",
     [](const ServiceRepository& r) { return sizeOf(r.listAllServiceOrderTermsAcceptances("so-1", "s1", "t1")); }},
    {"Secrets", "/tenants/t1/stores/s1/serviceorders/so-1/secrets", [] { return records("secrets")["items"][0]; },
     "secretUid", [](const ServiceRepository& r) { return sizeOf(r.listAllServiceOrderSecrets("so-1", "s1", "t1")); }},
    {"ShipmentLegs", "/tenants/t1/stores/s1/serviceorders/so-1/shipments",
     [] { return fixture("service", "order_shipment_page.json")["items"][0]; }, "serviceShipmentUid",
     [](const ServiceRepository& r) { return sizeOf(r.listAllServiceOrderShipments("so-1", "s1", "t1")); }},
    {"Types", "/tenants/t1/serviceorders/types", [] { return configuration("serviceType"); }, "serviceTypeUid",
     [](const ServiceRepository& r) { return sizeOf(r.listAllServiceTypes("t1")); }},
    {"FormFields", "/tenants/t1/serviceorders/formfields", [] { return configuration("formField"); },
     "serviceFormFieldUid", [](const ServiceRepository& r) { return sizeOf(r.listAllServiceFormFields("t1")); }},
    {"Statuses", "/tenants/t1/serviceorders/statuses", [] { return configuration("status"); }, "serviceStatusUid",
     [](const ServiceRepository& r) { return sizeOf(r.listAllServiceStatuses("t1")); }},
    {"StatusRules", "/tenants/t1/serviceorders/statusrules", [] { return configuration("statusRule"); },
     "serviceStatusRuleUid", [](const ServiceRepository& r) { return sizeOf(r.listAllServiceStatusRules("t1")); }},
    {"TemplateVariables", "/tenants/t1/serviceorders/templatevariables",
     [] { return configuration("templateVariables")["items"][0]; }, "key",
     [](const ServiceRepository& r) { return sizeOf(r.listAllServiceTemplateVariables("t1")); }},
    {"SavedLists", "/tenants/t1/serviceorders/savedlists", [] { return fixture("service", "saved_list.json"); },
     "savedListUid", [](const ServiceRepository& r) { return sizeOf(r.listAllServiceSavedLists("t1")); }},
    {"Insurers", "/tenants/t1/serviceorders/insurancecompanies",
     [] { return configuration("insuranceCompanies")["items"][0]; }, "insuranceCompanyUid",
     [](const ServiceRepository& r) { return sizeOf(r.listAllInsuranceCompanies("t1")); }},
};

class ServiceCollections : public ::testing::TestWithParam<CollectionCase> {};

TEST_P(ServiceCollections, ReadPagesUntilTheTotal)
{
    const auto& c = GetParam();
    auto client = std::make_shared<RecordingClient>();
    const ServiceRepository repository(tallyra::test::coreApiOver(client));
    const auto item = c.item();
    client->script("GET", c.path, 200, dumped(numberedPage(item, c.uidKey, 0, 100, 130, 1, 100)));
    client->script("GET", c.path, 200, dumped(numberedPage(item, c.uidKey, 100, 30, 130, 2, 100)));
    EXPECT_EQ(runTask(c.collect(repository)), 130);
    ASSERT_EQ(client->sent.size(), 2);
    // No script left over shows that both pages were fetched from this row's path; a request to
    // another path would have left one unused.
    EXPECT_EQ(client->unusedScripts(), 0);
    EXPECT_EQ(QUrlQuery(client->sent[1].url).queryItemValue("pageNumber"), "2");
}

INSTANTIATE_TEST_SUITE_P(Lists, ServiceCollections, ::testing::ValuesIn(kCollections),
                         [](const auto& info) { return std::string(info.param.name); });
