/*
 * Runs the delivery, timeslot, handling and order handling repositories over a recording client
 * and checks the requests they send and the answers they decode. The densest part is the listing
 * that joins delivery methods with their providers: it reads the providers first, then the methods
 * of each one in turn, and gives one item per method. Its tests cover the order of those calls, an
 * empty provider list, a failure midway and a repository destroyed while the listing waits.
 * Scripts answer one method and path, whereas a plain `answer` stays until it is replaced, so
 * several calls may share it.
 */
#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QJsonObject>
#include <QTimer>
#include <QUrlQuery>
#include <QUuid>
#include <qcoro/qcorotimer.h>

#include <cstring>
#include <new>

#include "core/files/base64_encoded_file.h"
#include "data/models/handling/handling.h"
#include "data/models/order_delivery/delivery_provider.h"
#include "data/models/order_delivery/order_delivery_requests.h"
#include "data/models/order_handling/order_handling.h"
#include "data/repository/delivery_repository.h"
#include "data/repository/exceptions.h"
#include "data/repository/handling_repository.h"
#include "data/repository/timeslot_repository.h"
#include "support/qstring_printer.h"
#include "support/recording_client.h"
#include "support/run_task.h"
#include "support/wire_fixtures.h"
#include "tallyra_api/core_api.h"

using namespace tallyra;
using tallyra::test::RecordingClient;
using tallyra::test::runTask;

namespace {

// Builds a first page whose total equals its number of items, so a listing has no reason to expect
// more. The page size can be set to tell one page from another in a joined result.
QByteArray deliveryRepoPage(api::Json items, qint64 pageSize = 50)
{
    // Counted before the items are moved into the page; afterwards the moved-from value could no
    // longer be relied on for its size.
    const qint64 count = static_cast<qint64>(items.size());
    return QByteArray::fromStdString(api::Json{
        {"items", std::move(items)}, {"paging", {{"pageNumber", 1}, {"pageSize", pageSize}, {"totalCount", count}}}}
                                         .dump());
}

api::Json deliveryRepoProvider(const char* uid, const char* name)
{
    return {{"name", name}, {"externalId", ""}, {"deliveryProviderUid", uid}};
}

api::Json deliveryRepoMethod(const char* uid, const char* name)
{
    // The tests vary only the uid and the name; the other fields are filled with empty or false
    // values. The name is the second half of the label, as in "Posten - Home".
    return {{"name", name},
            {"externalId", ""},
            {"deliveryProviderMethodUid", uid},
            {"freightProductUid", ""},
            {"dynamicOptions", false},
            {"allowMultipleWarehouses", false}};
}

// Members are initialised in the order they are declared: the client, then the API over it, then
// the repositories that take the API. Moving a repository above coreApi would hand it a pointer
// that isn't built yet.
class DeliveryRepositories : public ::testing::Test {
protected:
    std::shared_ptr<RecordingClient> client = std::make_shared<RecordingClient>();
    std::shared_ptr<api::CoreApi> coreApi =
        std::make_shared<api::CoreApi>(api::ApiConfig(std::make_shared<tallyra::test::FixedRegistration>()), client);
    DeliveryRepository deliveries{coreApi};
    TimeslotRepository timeslots{coreApi};
    HandlingRepository handlings{coreApi};
    OrderHandlingRepository orderHandlings{coreApi};

    // Gives the requests in sending order as method and path, such as "GET
    // /tenants/t1/delivery-providers". The query is left out, so paging parameters don't affect
    // the comparison.
    QList<QString> sentPaths() const
    {
        QList<QString> paths;
        for (const auto& s : client->sent)
            paths.append(s.method + u' ' + s.url.path());
        return paths;
    }
};

// Answers each GET a few milliseconds later, as a real transport would.
class DeliveryRepoLateClient : public RecordingClient {
public:
    // The arguments are taken by value because the coroutine suspends before it uses them, and
    // references could be dead by then.
    QCoro::Task<api::HttpResponse> get(QUrl url, api::HttpHeaders headers, api::HttpRequestAbortContext abort) override
    {
        QTimer timer;
        timer.setSingleShot(true);
        // Started before the await, since the timeout is what resumes the coroutine. The timer
        // lives in the coroutine frame and so lasts through the wait.
        timer.start(5);
        co_await timer;
        // Called only after the wait, so the request is recorded and its script used up late as
        // well. The base class is named explicitly, as a plain get() would call this override
        // again.
        auto answer = RecordingClient::get(std::move(url), std::move(headers), std::move(abort));
        co_return co_await std::move(answer);
    }
};

} // namespace

// The listing needs a second request after its first wait, which is where it would reach for
// members of a repository that no longer exists. Whatever it uses then must be held by the
// coroutine itself or by shared ownership.
TEST_F(DeliveryRepositories, MethodsWithProviderFinishWhenTheRepositoryWentWhileWaiting)
{
    auto late = std::make_shared<DeliveryRepoLateClient>();
    late->script("GET", "/tenants/t1/delivery-providers", 200,
                 deliveryRepoPage(api::Json::array({deliveryRepoProvider("p-1", "Posten")})));
    late->script("GET", "/tenants/t1/delivery-providers/p-1/methods", 200,
                 deliveryRepoPage(api::Json::array({deliveryRepoMethod("m-1", "Home")})));
    // The fixture's API answers without the delay, so this test needs its own one over the late
    // client.
    auto lateApi =
        std::make_shared<api::CoreApi>(api::ApiConfig(std::make_shared<tallyra::test::FixedRegistration>()), late);
    // The repository is gone, and its memory wiped, before the first answer comes.
    alignas(DeliveryRepository) unsigned char place[sizeof(DeliveryRepository)];
    // Built in a buffer of the test's own, so that the memory can still be written to after the
    // object is destroyed.
    auto* repository = new (place) DeliveryRepository(lateApi);
    // A QCoro task starts running at once and goes on to its first real wait, so the listing is
    // already under way when the repository is destroyed on the next line.
    auto task = repository->listDeliveryMethodsWithProvider("t1");
    repository->~DeliveryRepository();
    // Without the wipe, old member values could still lie in the buffer and a read through the
    // dead object might pass unnoticed.
    std::memset(place, 0, sizeof place);

    const DeliveryProviderWithMethodListResponse page = runTask(std::move(task));
    ASSERT_EQ(page.items.size(), 1);
    EXPECT_EQ(page.items[0].label(), "Posten - Home");
}

// One provider with two methods and one with none: the result has two items, both of them
// Posten's, and Bring adds nothing.
TEST_F(DeliveryRepositories, MethodsWithProviderPairEveryMethodWithItsProvider)
{
    client->script(
        "GET", "/tenants/t1/delivery-providers", 200,
        deliveryRepoPage(
            api::Json::array({deliveryRepoProvider("p-1", "Posten"), deliveryRepoProvider("p-2", "Bring")}), 20));
    client->script(
        "GET", "/tenants/t1/delivery-providers/p-1/methods", 200,
        deliveryRepoPage(api::Json::array({deliveryRepoMethod("m-1", "Home"), deliveryRepoMethod("m-2", "Locker")})));
    // An empty method list is a normal answer and doesn't end the listing.
    client->script("GET", "/tenants/t1/delivery-providers/p-2/methods", 200, deliveryRepoPage(api::Json::array()));

    const DeliveryProviderWithMethodListResponse page = runTask(deliveries.listDeliveryMethodsWithProvider("t1"));
    ASSERT_EQ(page.items.size(), 2);
    EXPECT_EQ(page.items[0].label(), "Posten - Home");
    EXPECT_EQ(page.items[1].label(), "Posten - Locker");
    EXPECT_EQ(page.items[1].deliveryProvider.deliveryProviderUid, "p-1");
    EXPECT_EQ(page.paging.totalCount, 2);
    EXPECT_EQ(page.paging.pageNumber, 1);
    // The provider page says 20 and the method pages say 50, so the joined page takes its size
    // from the providers.
    EXPECT_EQ(page.paging.pageSize, 20);
    // The methods are asked for in provider order, once per provider, including the one that turns
    // out to have none.
    EXPECT_EQ(sentPaths(),
              (QList<QString>{"GET /tenants/t1/delivery-providers", "GET /tenants/t1/delivery-providers/p-1/methods",
                              "GET /tenants/t1/delivery-providers/p-2/methods"}));
}

TEST_F(DeliveryRepositories, NoProvidersMakeNoMethodCallAndAFailingMethodListFailsTheWhole)
{
    client->script("GET", "/tenants/t1/delivery-providers", 200, deliveryRepoPage(api::Json::array()));
    const DeliveryProviderWithMethodListResponse none = runTask(deliveries.listDeliveryMethodsWithProvider("t1"));
    EXPECT_TRUE(none.items.isEmpty());
    EXPECT_EQ(none.paging.totalCount, 0);
    EXPECT_EQ(client->sent.size(), 1);

    // Restarts the count for the second half: one provider list and two method lists make the 3
    // requests expected at the end.
    client->sent.clear();
    client->script(
        "GET", "/tenants/t1/delivery-providers", 200,
        deliveryRepoPage(api::Json::array({deliveryRepoProvider("p-1", "Posten"), deliveryRepoProvider("p-2", "Bring"),
                                           deliveryRepoProvider("p-3", "DHL")})));
    // The first provider succeeds, so one finished item exists when the second fails. It must be
    // dropped, not returned as a partial list.
    client->script("GET", "/tenants/t1/delivery-providers/p-1/methods", 200,
                   deliveryRepoPage(api::Json::array({deliveryRepoMethod("m-1", "Home")})));
    client->script("GET", "/tenants/t1/delivery-providers/p-2/methods", 500,
                   R"({"code":"ErrInternal","message":"Provider down"})");
    try {
        runTask(deliveries.listDeliveryMethodsWithProvider("t1"));
        FAIL() << "a partial list came back";
    } catch (const TallyraCoreApiException& e) {
        EXPECT_EQ(e.errorMessage(), "Provider down");
    }
    // The third provider is never asked.
    EXPECT_EQ(client->sent.size(), 3);
}

TEST_F(DeliveryRepositories, SearchAsksThirtyAscendingAndTheOtherCallsGoWhereTheyBelong)
{
    client->answer = RecordingClient::respond(200, deliveryRepoPage(api::Json::array()));
    OrderDeliverySearchRequest request;
    request.deliveryStates = {DeliveryStateENUM::notDelivered};
    request.query = QStringLiteral("Ola");
    // Page size and direction are not passed, so 30 and ASC are the repository's own choice.
    // Unlike this, the message log is searched in descending order.
    runTask(deliveries.search(request, 2, QStringLiteral("createdAt"), "t1"));
    ASSERT_EQ(client->sent.size(), 1);
    // This reference is good only until the list is cleared below; the later parts read first()
    // again.
    const auto& sent = client->sent.first();
    EXPECT_EQ(sent.method, "POST");
    EXPECT_EQ(sent.url.path(), "/tenants/t1/deliveries/search");
    const QUrlQuery query(sent.url);
    EXPECT_EQ(query.queryItemValue("pageNumber"), "2");
    EXPECT_EQ(query.queryItemValue("pageSize"), "30");
    EXPECT_EQ(query.queryItemValue("sortBy"), "createdAt");
    EXPECT_EQ(query.queryItemValue("sortDirection"), "ASC");
    // Lists that were not filled are sent as [] and not left out.
    EXPECT_EQ(
        sent.bodyText(),
        R"({"deliveryStates":["NOT_DELIVERED"],"storeUids":[],"query":"Ola","orderSettleStates":[],"orderOrderStates":[]})");

    client->sent.clear();
    client->answer = RecordingClient::respond(
        200, R"({"content":"JVBERi0=","contentType":"application/pdf","filename":"packing.pdf"})");
    // Both deliveries go into one request, and the answer is one combined file.
    const Base64EncodedFile combined =
        runTask(deliveries.downloadPackingListForSeveralDeliveries({"d-1", "d-2"}, "t1"));
    EXPECT_EQ(combined.filename, "packing.pdf");
    EXPECT_EQ(client->sent.first().url.path(), "/tenants/t1/deliveries/download");
    EXPECT_EQ(client->sent.first().bodyText(), R"({"deliveryUids":["d-1","d-2"]})");

    client->sent.clear();
    client->answer = RecordingClient::respond(200, deliveryRepoPage(api::Json::array()));
    // The method uid is passed before the provider uid, while the path has the provider first. The
    // times are given with the hour only; the rest must be written as zeros down to the
    // milliseconds.
    runTask(timeslots.listAvailableDeliveryProviderMethodTimeslots(
        api::DateTime::utc(2024, 5, 10, 0), api::DateTime::utc(2024, 5, 17, 0), "m-1", "p-1", "t1"));
    const QUrlQuery window(client->sent.first().url);
    EXPECT_EQ(client->sent.first().url.path(), "/tenants/t1/delivery-providers/p-1/methods/m-1/timeslots/available");
    // Fully decoded, so it doesn't matter whether the colons were percent-encoded in the URL.
    EXPECT_EQ(window.queryItemValue("fromDateTime", QUrl::FullyDecoded), "2024-05-10T00:00:00.000Z");
    EXPECT_EQ(window.queryItemValue("toDateTime", QUrl::FullyDecoded), "2024-05-17T00:00:00.000Z");
}

TEST_F(DeliveryRepositories, OrderHandlingsAreAttachedChangedAndRemoved)
{
    const QByteArray handlingAnswer =
        R"({"active":true,"createdAt":"2024-05-08T09:00:00.000Z","createdBy":"u-1","description":"",)"
        R"("handlingUid":"h-1","lastModifiedAt":"2024-05-08T09:00:00.000Z","lastModifiedBy":"u-1","name":"Pack",)"
        R"("orderHandlingUid":"oh-1","state":"ON_HOLD"})";
    client->answer = RecordingClient::respond(200, handlingAnswer);
    // The uids run from the narrowest to the widest: order handling, order, store, tenant.
    const OrderHandling changed = runTask(orderHandlings.updateOrderHandling(
        OrderHandlingUpdateRequest{HandlingStateENUM::onHold}, "oh-1", "o-1", "s1", "t1"));
    EXPECT_EQ(changed.state, HandlingStateENUM::onHold);
    // The list isn't cleared in this test, so last() picks the newest request.
    EXPECT_EQ(client->sent.last().method, "PUT");
    EXPECT_EQ(client->sent.last().bodyText(), R"({"state":"ON_HOLD"})");

    // Served by the same answer as the update; only the request is checked here.
    runTask(orderHandlings.createOrderHandling(OrderHandlingCreate{"h-1"}, "o-1", "s1", "t1"));
    EXPECT_EQ(client->sent.last().method, "POST");
    // The handling on the order carries a uid the client made.
    const QJsonObject attach =
        QJsonDocument::fromJson(client->sent.last().bodyText().value_or(QString()).toUtf8()).object();
    EXPECT_EQ(attach.value("handlingUid").toString(), "h-1");
    // fromString gives a null uuid for text it can't parse, and a missing key reads as an empty
    // string, so this fails in both cases.
    EXPECT_FALSE(QUuid::fromString(attach.value("orderHandlingUid").toString()).isNull()) << "a client-made uid";
    // Exactly these two keys, so nothing else slips into the body.
    EXPECT_EQ(attach.size(), 2);

    // A 204 has no body, so the delete must finish without trying to decode JSON.
    client->answer = RecordingClient::respond(204, "");
    runTask(orderHandlings.deleteOrderHandling("oh-1", "o-1", "s1", "t1"));
    EXPECT_EQ(client->sent.last().method, "DELETE");
    EXPECT_TRUE(client->sent.last().url.path().endsWith("/oh-1"));
}

TEST_F(DeliveryRepositories, HandlingsComeAsTheBackendSendsThePage)
{
    client->answer = RecordingClient::respond(
        200,
        QByteArray::fromStdString(tallyra::test::loadWireFixture("delivery_models", "handlings_page.json").dump()));
    const HandlingListResponse page = runTask(handlings.listHandlings("t1"));
    ASSERT_EQ(client->sent.size(), 1);
    EXPECT_EQ(client->sent.first().method, "GET");
    EXPECT_EQ(client->sent.first().url.path(), "/tenants/t1/handlings");
    // No page number or size is asked for.
    EXPECT_TRUE(client->sent.first().url.query().isEmpty());

    // Fatal, because the checks below index into the list.
    ASSERT_EQ(page.items.size(), 2);
    EXPECT_EQ(page.items[0].name, "Pack");
    EXPECT_TRUE(page.items[0].requireSerialnumberForComplete);
    EXPECT_TRUE(page.items[0].hasTriggerAutoPrintPickupLabels());
    EXPECT_EQ(page.items[1].handlingUid, "h-gift");
    // An inactive handling is still listed; the repository doesn't filter it out.
    EXPECT_FALSE(page.items[1].active);
    EXPECT_FALSE(page.items[1].hasTriggerAutoPrintPickupLabels());
    // This 100 comes from the backend's page, as the request named no size.
    EXPECT_EQ(page.paging.pageSize, 100);
    EXPECT_EQ(page.paging.totalCount, 2);

    // Replaces the page answer. The refusal must come out as the repositories' own exception type
    // and not as an empty list.
    client->answer = RecordingClient::respond(403, R"({"code":"ErrForbidden","message":"No access to handlings"})");
    EXPECT_THROW(runTask(handlings.listHandlings("t1")), TallyraCoreApiException);
}
