// What the receipt repository sends for each operation, what it makes of the answers, and a
// capture repeated after an unclear outcome.

#include <gtest/gtest.h>

#include "data/models/order/order_requests.h"
#include "data/models/payment/settlement.h"
#include "data/models/payment/settlement_requests.h"
#include "data/models/receipt/order_receipt_task.h"
#include "data/models/receipt/receipt_response.h"
#include "data/repository/exceptions.h"
#include "data/repository/receipt_repository.h"
#include "data/repository/repository_holder.h"
#include "support/qstring_printer.h"
#include "support/repository_cases.h"
#include "support/run_task.h"
#include "tallyra_api/core_device_api.h"
#include "tallyra_api/core_public_api.h"

using namespace tallyra;
using tallyra::test::fixtureAnswer;
using tallyra::test::fixturePageAnswer;
using tallyra::test::RecordingClient;
using tallyra::test::resultDropped;
using tallyra::test::runTask;

namespace {

// The answer builders are named in the case table and run only when a test calls c.answer(), so no
// fixture is read while the table itself is being initialised.
QByteArray receiptAnswer() { return fixtureAnswer("payments", "receipt.json"); }
// The page is made from the same receipt.json as the single answer, which lets a later test expect
// the page's item to equal the receipt fetched alone.
QByteArray receiptPageAnswer() { return fixturePageAnswer("payments", "receipt.json"); }
QByteArray receiptTasksAnswer() { return fixtureAnswer("payments", "receipt_tasks.json"); }
QByteArray receiptSettlementAnswer() { return fixtureAnswer("payments", "settlement.json"); }
// Goes with the 204 rows, whose operations give back no model.
QByteArray receiptNoAnswer() { return {}; }

// What the API sends besides the filters: the two state filters as empty lists.
const char* const kReceiptOrderNumberBody = R"({"orderNumber":"1001","deliveryStates":[],"orderReceiptStates":[]})";

// Sets the order number alone. The two state filters still go out as empty lists, while the other
// filters that are left unset, such as voucherNumbers, do not appear in the body. Two search rows
// share this request and kReceiptOrderNumberBody, so both have to change together.
ReceiptTenantSearchRequest receiptOrderNumberSearch()
{
    ReceiptTenantSearchRequest s;
    s.orderNumber = "1001";
    return s;
}

using ReceiptCase = tallyra::test::RepositoryWireCase<ReceiptRepository>;

// A row reads: case name, call, HTTP method, path, query, body, answer status, answer builder. An
// empty query string means that no parameter is expected, and std::nullopt in the body column
// marks a request without one, as with the POST that retries failed tasks. The order matters
// because the rows are filled by position.
const ReceiptCase kReceiptWireCases[] = {
    {"ReceiptsOfAnOrder",
     [](const ReceiptRepository& r) { return resultDropped(r.listOrderReceiptsOnOrder("o1", "t1")); }, "GET",
     "/tenants/t1/orders/o1/receipts", "", std::nullopt, 200, receiptPageAnswer},
    {"CreateForTwoLines",
     [](const ReceiptRepository& r) {
         // The caller hands over only the line uids, yet the body also carries an orderReceiptUid,
         // so that uid is made on this side of the wire. Its value cannot be known beforehand,
         // which is why the expected body holds {uid} in its place.
         return resultDropped(r.createReceiptOnOrder(ReceiptCreateRequest{{"l1", "l2"}}, "s1", "t1"));
     },
     "POST", "/tenants/t1/stores/s1/receipts", "", R"({"orderItemUids":["l1","l2"],"orderReceiptUid":"{uid}"})", 200,
     receiptAnswer},
    {"SettlementWithoutStatusCheck",
     [](const ReceiptRepository& r) {
         // The status check has three states: std::nullopt leaves checkStatus out of the query,
         // while false in the next row is written as checkStatus=false. In both rows
         // includeDisplayMessages=true is added without the caller asking for it.
         return resultDropped(r.getSettlementOnReceipt(std::nullopt, "r1", "st1", "s1", "t1"));
     },
     "GET", "/tenants/t1/stores/s1/receipts/r1/settlements/st1", "includeDisplayMessages=true", std::nullopt, 200,
     receiptSettlementAnswer},
    {"SettlementWithoutTheStatusCheckAskedFor",
     [](const ReceiptRepository& r) { return resultDropped(r.getSettlementOnReceipt(false, "r1", "st1", "s1", "t1")); },
     "GET", "/tenants/t1/stores/s1/receipts/r1/settlements/st1", "checkStatus=false&includeDisplayMessages=true",
     std::nullopt, 200, receiptSettlementAnswer},
    {"DeleteSettlementForced",
     [](const ReceiptRepository& r) { return r.deleteSettlementOnReceipt("r1", "st1", "s1", "t1", true); }, "DELETE",
     "/tenants/t1/stores/s1/receipts/r1/settlements/st1", "forceDelete=true", std::nullopt, 204, receiptNoAnswer},
    {"TasksWithoutWaiting",
     [](const ReceiptRepository& r) { return resultDropped(r.listReceiptTasks("r1", "s1", "t1")); }, "GET",
     "/tenants/t1/stores/s1/receipts/r1/tasks", "", std::nullopt, 200, receiptTasksAnswer},
    {"TasksWaitingFiveSeconds",
     [](const ReceiptRepository& r) { return resultDropped(r.listReceiptTasks("r1", "s1", "t1", 5)); }, "GET",
     "/tenants/t1/stores/s1/receipts/r1/tasks", "waitSeconds=5", std::nullopt, 200, receiptTasksAnswer},
    {"RetryFailedTasks",
     [](const ReceiptRepository& r) { return resultDropped(r.retryFailedReceiptTasks("r1", "s1", "t1")); }, "POST",
     "/tenants/t1/stores/s1/receipts/r1/tasks", "", std::nullopt, 200, receiptTasksAnswer},
    {"EmailAlwaysOfTheReceipt",
     [](const ReceiptRepository& r) { return r.sendReceiptByEmail("kunde@example.no", "r1", "s1", "t1"); }, "POST",
     "/tenants/t1/stores/s1/receipts/r1/email", "", R"({"type":"RECEIPT","email":"kunde@example.no"})", 204,
     receiptNoAnswer},
    {"PrintAGiftReceipt",
     [](const ReceiptRepository& r) {
         // Printing takes its type from the caller, whereas the email row above gets
         // "type":"RECEIPT" without passing one. The enum value giftcard is written as GIFTCARD.
         OrderPrintRequest p;
         p.type = OrderPrintTypeENUM::giftcard;
         p.orderItemUids = {"l1"};
         return r.printReceipt(p, "r1", "s1", "t1");
     },
     "POST", "/tenants/t1/stores/s1/receipts/r1/print", "", R"({"type":"GIFTCARD","orderItemUids":["l1"]})", 204,
     receiptNoAnswer},
    {"SearchWithoutPaging",
     [](const ReceiptRepository& r) {
         // No options are passed and the query stays empty, so the repository adds no page number
         // or size of its own here.
         return resultDropped(r.searchForReceiptsInAllStoresOnTenant(receiptOrderNumberSearch(), "t1"));
     },
     "POST", "/tenants/t1/receipts/search", "", kReceiptOrderNumberBody, 200, receiptPageAnswer},
    {"SearchWithAnEmptySortKey",
     [](const ReceiptRepository& r) {
         ReceiptSearchOptions o;
         o.pageNumber = 2;
         o.pageSize = 25;
         // An empty sort key and the unknown direction are both dropped, not sent as empty
         // parameters. What remains is pageNumber=2&pageSize=25.
         o.sortBy = "";
         o.sortDirection = SortDirectionENUM::unknown;
         return resultDropped(r.searchForReceiptsInAllStoresOnTenant(receiptOrderNumberSearch(), "t1", o));
     },
     "POST", "/tenants/t1/receipts/search", "pageNumber=2&pageSize=25", kReceiptOrderNumberBody, 200,
     receiptPageAnswer},
    {"SearchTheSaleOfAVoucher",
     [](const ReceiptRepository& r) {
         // The order number is unset here and is missing from the body, while the two state lists
         // are again sent empty next to the two filters that are set.
         ReceiptTenantSearchRequest s;
         s.voucherNumbers = QList<QString>{"V-5521"};
         s.productUids = QList<QString>{"prod-1"};
         // With every option given, all four reach the query: page 1, size 25, settledAt, and desc
         // written as DESC.
         ReceiptSearchOptions o;
         o.pageNumber = 1;
         o.pageSize = 25;
         o.sortBy = "settledAt";
         o.sortDirection = SortDirectionENUM::desc;
         return resultDropped(r.searchForReceiptsInAllStoresOnTenant(s, "t1", o));
     },
     "POST", "/tenants/t1/receipts/search", "pageNumber=1&pageSize=25&sortBy=settledAt&sortDirection=DESC",
     R"({"voucherNumbers":["V-5521"],"deliveryStates":[],"orderReceiptStates":[],"productUids":["prod-1"]})", 200,
     receiptPageAnswer},
};

// GoogleTest builds a new fixture object for each row, so every case starts with a client that has
// recorded nothing.
class ReceiptWire : public ::testing::TestWithParam<ReceiptCase> {
protected:
    std::shared_ptr<RecordingClient> client = std::make_shared<RecordingClient>();
    // Members are initialised in the order of declaration, so client has to stay above repository,
    // which is built over it. Both ends use the same client object, and that is how the test can
    // see what the repository sent.
    ReceiptRepository repository{tallyra::test::coreApiOver(client)};
};

// Gives each test a readable suffix, as in
// Receipts/ReceiptWire.SendsWhatTheOperationHolds/CreateForTwoLines. GoogleTest accepts only
// letters, digits and underscores here and needs every name in the table to be different.
auto receiptCaseName = [](const auto& info) { return std::string(info.param.name); };

} // namespace

// One body serves every row, because resultDropped brings calls that return different models to
// the same type as calls that return nothing.
TEST_P(ReceiptWire, SendsWhatTheOperationHolds)
{
    const auto& c = GetParam();
    // The answer must be in place before the task runs, since the client hands it out during the
    // call.
    client->answer = RecordingClient::respond(c.status, c.answer());
    runTask(c.call(repository));
    tallyra::test::expectSentAsCase(*client, c);
}

INSTANTIATE_TEST_SUITE_P(Receipts, ReceiptWire, ::testing::ValuesIn(kReceiptWireCases), receiptCaseName);

// The capture's uid is chosen by the caller and is part of the request, so repeating the same
// request repeats the uid. That lets a duplicate refusal be read as proof that the earlier attempt
// was stored.
TEST(ReceiptRepositoryCapture, ARepeatedCaptureSendsTheSameUidAndItsDuplicateIsRecognised)
{
    auto client = std::make_shared<RecordingClient>();
    const ReceiptRepository receipts(tallyra::test::coreApiOver(client));
    // One constant request is used for all the attempts; building a new one with another uid would
    // lose the link between them.
    const ReceiptCaptureCreateRequest capture{"0b6f3f5e-8d1c-4c1e-9a57-2f4d7f1b9c10", "settlement-1", 5000};
    const QString path = QStringLiteral("/tenants/t1/stores/s1/receipts/r1/captures");

    // The first attempt's outcome is unclear; the second finds that the first has landed.
    client->scriptFailure("POST", path, std::make_exception_ptr(std::runtime_error("connection reset")));
    // Scripts for the same method and path are used up in the order they were added: the
    // connection failure goes to the first call, this 409 to the second.
    client->script("POST", path, 409,
                   R"({"code":"ErrDuplicatePrimaryKey","message":"A record with the uid 0b6f3f5e exists already"})");
    // The failure reaches the caller and is not retried inside the repository. Two calls give
    // exactly two recorded requests below, and the failed one is among them.
    EXPECT_THROW(runTask(receipts.createCaptureOnReceipt(capture, "r1", "s1", "t1")), std::runtime_error);
    // Keeps the exception alive after its handler ends, in the form that isDuplicateUidError
    // takes.
    std::exception_ptr second;
    try {
        runTask(receipts.createCaptureOnReceipt(capture, "r1", "s1", "t1"));
    } catch (...) {
        second = std::current_exception();
    }
    // Stays null if the second call returned normally, and then there would be nothing to
    // classify.
    ASSERT_TRUE(second);
    EXPECT_TRUE(isDuplicateUidError(second));
    // Has to be an ASSERT, because the next lines index into the list.
    ASSERT_EQ(client->sent.size(), 2);
    EXPECT_EQ(client->sent[0].bodyText(), client->sent[1].bodyText());
    EXPECT_EQ(client->sent[0].bodyText(),
              R"({"captureUid":"0b6f3f5e-8d1c-4c1e-9a57-2f4d7f1b9c10","settlementUid":"settlement-1","amount":5000})");

    // A refusal of another kind is no duplicate.
    client->script("POST", path, 400, R"({"code":"ErrCaptureExceedsReservation","message":"Too much"})");
    try {
        runTask(receipts.createCaptureOnReceipt(capture, "r1", "s1", "t1"));
        // Reached only if the capture went through. FAIL returns from the test and throws nothing,
        // so the handler below does not catch it.
        FAIL() << "captured";
    } catch (const TallyraCoreApiException& e) {
        EXPECT_EQ(e.errorCode(), "ErrCaptureExceedsReservation");
        // current_exception is valid here because the handler is still running.
        EXPECT_FALSE(isDuplicateUidError(std::current_exception()));
    }
}

// One client serves all the calls; its answer is replaced before each of them, while the list of
// sent requests keeps growing.
TEST(ReceiptRepositoryAnswers, ReceiptsTasksAndThePdfComeBackAsModelsAndBytes)
{
    auto client = std::make_shared<RecordingClient>();
    const ReceiptRepository receipts(tallyra::test::coreApiOver(client));

    client->answer = RecordingClient::respond(200, receiptAnswer());
    const ReceiptResponse receipt = runTask(receipts.getReceipt("receipt-1", "store-1", "tenant-1"));
    EXPECT_EQ(receipt.orderReceiptUid, "receipt-1");
    EXPECT_EQ(receipt.tasks.size(), 2);

    client->answer = RecordingClient::respond(200, receiptPageAnswer());
    const ReceiptListResponse page = runTask(receipts.listOrderReceiptsOnOrder("order-1", "tenant-1"));
    ASSERT_EQ(page.items.size(), 1);
    // Compares whole models, so a field read differently from a page than from a single answer
    // would show up here.
    EXPECT_EQ(page.items[0], receipt);

    client->answer = RecordingClient::respond(200, receiptTasksAnswer());
    const QList<OrderReceiptTask> tasks = runTask(receipts.retryFailedReceiptTasks("receipt-1", "store-1", "tenant-1"));
    ASSERT_EQ(tasks.size(), 2);
    EXPECT_EQ(tasks[1].orderReceiptTaskUid, "task-2");
    EXPECT_EQ(tasks[1].attempts.size(), 2);

    // The length is given explicitly: nine characters up to and including the line break, plus two
    // control bytes, make 11. Those bytes check that the body comes back unchanged, not converted
    // as text.
    const QByteArray pdf("%PDF-1.4\n\x01\x02", 11);
    client->answer = RecordingClient::respond(200, pdf, QStringLiteral("application/pdf"));
    EXPECT_EQ(runTask(receipts.getReceiptPdf("receipt-1", "store-1", "tenant-1")), pdf);
    // Four calls so far, one request each: the receipt, the page, the retry and the PDF.
    EXPECT_EQ(client->sent.size(), 4);

    client->answer = RecordingClient::respond(404, R"({"code":"ErrReceiptNotFound","message":"No such receipt"})");
    try {
        runTask(receipts.deleteReceipt("receipt-9", "store-1", "tenant-1"));
        FAIL() << "deleted";
    } catch (const TallyraCoreApiException& e) {
        EXPECT_EQ(e.errorCode(), "ErrReceiptNotFound");
    }
    // The refused deletion was sent too, so the count goes from 4 to 5.
    EXPECT_EQ(client->sent.size(), 5);
}

// The accessors return references, so comparing addresses shows that a second call gives the same
// object and does not build another.
TEST(ReceiptRepositoryHolder, MakesTheOrderAndReceiptRepositoriesOnceWithTheUserApi)
{
    auto client = std::make_shared<RecordingClient>();
    const api::ApiConfig config(std::make_shared<tallyra::test::FixedRegistration>());
    // All three APIs get the same client, so a request is recorded whichever of them the
    // repository uses.
    RepositoryHolder holder(std::make_shared<api::CorePublicApi>(config, client),
                            std::make_shared<api::DeviceApi>(config, client),
                            std::make_shared<api::CoreApi>(config, client));
    EXPECT_EQ(&holder.orderRepository(), &holder.orderRepository());
    EXPECT_EQ(&holder.receiptRepository(), &holder.receiptRepository());
    // Creating the repositories must not cause any traffic; the first request comes from the first
    // operation.
    EXPECT_TRUE(client->sent.isEmpty());

    client->answer = RecordingClient::respond(200, receiptAnswer());
    runTask(holder.receiptRepository().getReceipt("r1", "s1", "t1"));
    ASSERT_EQ(client->sent.size(), 1);
    EXPECT_EQ(client->sent[0].url.path(), "/tenants/t1/stores/s1/receipts/r1");
}
