// The particular rules of the catalogue, pricing, purchasing, returns and transfer operations:
// query keys left out or always sent, joined versus repeated status lists, dates, serial numbers
// in the path, asset uids, the "list all" loops and the answers that are not records.

#include <gtest/gtest.h>

#include <QUrl>
#include <functional>

#include "path_arguments.h"
#include "support/operation_table.h"
#include "support/run_task.h"
#include "tallyra_api/api_exception.h"
#include "tallyra_api/core_api.h"
#include "tallyra_api/gen/AvailabilityTypeENUM.h"
#include "tallyra_api/gen/BrandListResponse.h"
#include "tallyra_api/gen/EmailNotificationRequestSchema.h"
#include "tallyra_api/gen/InternalPurchaseOrderListResponse.h"
#include "tallyra_api/gen/InternalPurchaseOrderStatusENUM.h"
#include "tallyra_api/gen/MyWarehouseAccessListResponse.h"
#include "tallyra_api/gen/OrganizationListResponse.h"
#include "tallyra_api/gen/OrganizationResponseSchema.h"
#include "tallyra_api/gen/PriceListResponse.h"
#include "tallyra_api/gen/PriceSearchRequest.h"
#include "tallyra_api/gen/PricelistListResponse.h"
#include "tallyra_api/gen/ProductAddonListResponse.h"
#include "tallyra_api/gen/ProductBarcodePrintSchema.h"
#include "tallyra_api/gen/ProductGroupListResponse.h"
#include "tallyra_api/gen/ProductGroupResponseSchema.h"
#include "tallyra_api/gen/ProductLinkTypeENUM.h"
#include "tallyra_api/gen/ProductListResponse.h"
#include "tallyra_api/gen/ProductPackageSlotListResponse.h"
#include "tallyra_api/gen/ProductSearchSchema.h"
#include "tallyra_api/gen/ProductSearchStockRequestSchema.h"
#include "tallyra_api/gen/ProductSearchStockResponse.h"
#include "tallyra_api/gen/PurchaseOrderListResponse.h"
#include "tallyra_api/gen/PurchaseOrderSendEmailRequestSchema.h"
#include "tallyra_api/gen/PurchaseRequestOrdersListResponse.h"
#include "tallyra_api/gen/PurchaseRequestRequest.h"
#include "tallyra_api/gen/RMAOrderListResponse.h"
#include "tallyra_api/gen/RMAOrderStatusResponseENUM.h"
#include "tallyra_api/gen/ReceivementListResponse.h"
#include "tallyra_api/gen/ReceivementResponseSchema.h"
#include "tallyra_api/gen/ReceivementStatusENUM.h"
#include "tallyra_api/gen/SerialTimelineListResponse.h"
#include "tallyra_api/gen/SortDirectionENUM.h"
#include "tallyra_api/gen/StockDetailListResponse.h"
#include "tallyra_api/gen/StockLogListResponse.h"
#include "tallyra_api/gen/StoreProductSearchListResponse.h"
#include "tallyra_api/gen/StoreProductSearchSchema.h"
#include "tallyra_api/gen/SupplierListResponse.h"
#include "tallyra_api/gen/TenantPurchaseOrderSearchSchema.h"
#include "tallyra_api/gen/WarehouseAccessRoleENUM.h"
#include "tallyra_api/gen/WarehouseListResponse.h"
#include "tallyra_api/gen/WarehouseStockLogListResponse.h"
#include "tallyra_api/gen/WarehouseStockLogRequestSchema.h"
#include "tallyra_api/wire/registry.h"

using namespace tallyra::api;
using tallyra::test::FixedRegistration;
using tallyra::test::RecordingClient;
using tallyra::test::runTask;

namespace {

using D = SortDirectionENUM;
using namespace tallyra::test::path;

// Answers request n (from 0) with page(n) and keeps every address asked.
class PagingClient : public HttpClient {
public:
    // Has to be set before the first request, since calling an empty std::function throws
    // std::bad_function_call. It stays in place until a test assigns another one.
    std::function<HttpResponse(int n)> page;
    // Also serves as the request counter: the index handed to page is derived from its size, so
    // clearing it restarts the numbering at 0.
    QList<QUrl> asked;

    QCoro::Task<HttpResponse> get(QUrl url, HttpHeaders, HttpRequestAbortContext) override
    {
        // Appending comes first, so size() - 1 is the index of this very request: 0 for the first,
        // 1 for the second.
        asked.append(url);
        co_return page(int(asked.size() - 1));
    }
    QCoro::Task<HttpResponse> post(QUrl url, HttpHeaders, HttpBody, HttpRequestAbortContext) override
    {
        // The four verbs share one list and one numbering, so a post that follows a get is
        // answered with page(1).
        asked.append(url);
        co_return page(int(asked.size() - 1));
    }
    QCoro::Task<HttpResponse> put(QUrl url, HttpHeaders, HttpBody, HttpRequestAbortContext) override
    {
        asked.append(url);
        co_return page(int(asked.size() - 1));
    }
    QCoro::Task<HttpResponse> del(QUrl url, HttpHeaders, HttpRequestAbortContext) override
    {
        asked.append(url);
        co_return page(int(asked.size() - 1));
    }
};

// Parses the registered sample text of a schema, which gives tests a complete record to copy and
// alter. A name the registry does not know yields an empty object instead of a null dereference.
Json sampleOf(const char* schema)
{
    const auto* info = wire::findSchema(schema);
    return info ? Json::parse(std::string(info->sample)) : Json::object();
}

// A page of `count` copies of the sample item, the n-th named by `uidKey` = "<n>".
HttpResponse pageOf(const char* itemSchema, const char* uidKey, int first, int count, qint64 totalCount)
{
    // Starts as an explicit array so that a count of 0 still gives "items": [] and not null.
    Json items = Json::array();
    const Json sample = sampleOf(itemSchema);
    // Uids carry on from first: with first 500 and count 500 they run from "500" to "999". Pages
    // built with matching first values therefore give one unbroken sequence, which the list tests
    // check by position.
    for (int i = 0; i < count; ++i) {
        Json item = sample;
        item[uidKey] = std::to_string(first + i);
        items.push_back(std::move(item));
    }
    // pageNumber and pageSize are the same on whichever page is asked for; totalCount is the one
    // paging value a test can vary.
    const Json page = {{"items", std::move(items)},
                       {"paging", {{"pageNumber", 1}, {"pageSize", 500}, {"totalCount", totalCount}}}};
    return RecordingClient::respond(200, QByteArray::fromStdString(page.dump()));
}

// The call's task with its result dropped; only the request matters.
template <class T>
QCoro::Task<void> done(QCoro::Task<T> task)
{
    // The task was taken by value, so this coroutine's frame keeps it alive while it is awaited.
    // An exception from the call passes on to whoever awaits the outer task. Turning each result
    // type into Task<void> is what lets calls with different answers share one std::function type
    // in the case tables.
    co_await std::move(task);
}

// Gives the tests two ways in: the inherited client and api for looking at a single request, and
// pager with pagedApi for calls that fetch page after page. GoogleTest builds a new fixture for
// each test, so answers and recorded requests do not carry over from one test to the next.
class ProductOperationRules : public tallyra::test::RecordingCoreApiTest {
protected:
    // Must be declared before pagedApi: members are initialised in declaration order, and
    // pagedApi's initialiser reads this pointer.
    std::shared_ptr<PagingClient> pager = std::make_shared<PagingClient>();
    CoreApi pagedApi{ApiConfig(std::make_shared<FixedRegistration>()), pager};

    // The address of the one request the call sent; answers that do not decode are ignored.
    QUrl sentBy(const std::function<QCoro::Task<void>(const CoreApi&)>& call)
    {
        // Sending and reading the address are one step here, so callers set client->answer before
        // they call this.
        const QList<RecordingClient::Sent>& sent = requestsOf(call);
        // A non-fatal check, because GoogleTest's ASSERT macros cannot be used in a function that
        // returns a value. The next line therefore has to cope with an empty list itself, and
        // first() is never called on one.
        EXPECT_EQ(sent.size(), 1);
        return sent.isEmpty() ? QUrl() : sent.first().url;
    }
};

// One row of a table-driven test: a label for the failure trace, the call to make, and the exact
// encoded query it must produce. An empty query text means that the address has no query.
struct QueryCase {
    const char* name;
    std::function<QCoro::Task<void>(const CoreApi&)> call;
    const char* query;
};

} // namespace

// Pins down which keys each operation leaves out and which it adds by itself. Optional values that
// are absent, empty strings and enum values without a wire value must not leave a key behind,
// whereas fixed sizes and sort keys must appear even though the caller never passed them.
TEST_F(ProductOperationRules, QueryKeysAreSentOnlyWhenGivenUnlessAlwaysSent)
{
    using A = const CoreApi&;
    // Expected queries are compared as whole strings, so the order of the keys counts as well as
    // their values. A pricelist call with an empty name, page 2 and an empty sort key must give
    // just "pageNumber=2", with no "name=" or "sortBy=" left dangling.
    const std::vector<QueryCase> cases = {
        {"add-ons with a link type without a wire value",
         [](A a) { return done(a.listProductAddons(t, p, ProductLinkTypeENUM::swaggerGeneratedUnknown)); }, ""},
        {"brands with only a direction without a wire value",
         [](A a) {
             // The direction is present as an optional but has no text to send, so the key has to
             // vanish altogether and the query ends up empty.
             return done(
                 a.listBrands(t, std::nullopt, std::nullopt, std::nullopt, std::nullopt, D::swaggerGeneratedUnknown));
         },
         ""},
        {"pricelists with an empty name and an empty sort key",
         [](A a) { return done(a.listPricelists(t, QString(), 2, std::nullopt, QString())); }, "pageNumber=2"},
        {"pricelists without anything", [](A a) { return done(a.listPricelists(t)); }, ""},
        {"prices: one key only", [](A a) { return done(a.listPrice(t, QStringLiteral("pl"))); }, "pageSize=9999"},
        {"price search without a sort key",
         [](A a) { return done(a.searchForPrices(t, QStringLiteral("pl"), {}, 4, D::desc)); },
         "pageNumber=4&pageSize=30&sortDirection=DESC"},
        {"purchase order search without paging or sort", [](A a) { return done(a.searchPurchaseOrders(t, {})); }, ""},
        {"purchase order search with a direction without a wire value",
         [](A a) {
             // The page number must survive while the direction next to it is dropped, so one
             // unsendable value does not cost the others.
             return done(a.searchPurchaseOrders(t, {}, 1, std::nullopt, std::nullopt, D::swaggerGeneratedUnknown));
         },
         "pageNumber=1"},
        {"receivements without statuses still name the purchase order",
         [](A a) { return done(a.listReceivements(t, s, QStringLiteral("po-1"))); },
         "receivementPurchaseOrderUid=po-1"},
        {"receivements with one status",
         [](A a) {
             // One status gives one plain status key, placed after the purchase order key.
             return done(a.listReceivements(t, s, QStringLiteral("po-1"), std::nullopt,
                                            QList<ReceivementStatusENUM>{ReceivementStatusENUM::pending}));
         },
         "receivementPurchaseOrderUid=po-1&status=PENDING"},
        {"receivements with only a status without a wire value",
         [](A a) {
             // The list is not empty, but nothing in it can be sent. The result must equal that of
             // the call without statuses, so testing the list for emptiness before filtering it
             // would not be enough.
             return done(
                 a.listReceivements(t, s, QStringLiteral("po-1"), std::nullopt,
                                    QList<ReceivementStatusENUM>{ReceivementStatusENUM::swaggerGeneratedUnknown}));
         },
         "receivementPurchaseOrderUid=po-1"},
        {"returns without filters",
         [](A a) { return done(a.listRMAOrders(t, s, 1, QStringLiteral("createdAt"), D::swaggerGeneratedUnknown)); },
         "pageNumber=1&pageSize=30&sortBy=createdAt&rmaOrderStoreUid=storeUid"},
        {"internal purchase orders without filters",
         [](A a) { return done(a.listInternalPurchaseOrders(t, QStringLiteral("org"), 1)); },
         "pageNumber=1&pageSize=30"},
        {"internal purchase orders with one status",
         [](A a) {
             // The status filter comes before the paging keys here, whereas the store key of the
             // returns list comes after them.
             return done(a.listInternalPurchaseOrders(
                 t, QStringLiteral("org"), 1,
                 QList<InternalPurchaseOrderStatusENUM>{InternalPurchaseOrderStatusENUM::arrived}));
         },
         "internalPurchasingOrderStatuses=ARRIVED&pageNumber=1&pageSize=30"},
        {"warehouse access with a role without a wire value",
         [](A a) { return done(a.listWarehouseAccess(t, s, WarehouseAccessRoleENUM::swaggerGeneratedUnknown)); }, ""},
        {"warehouses without paging", [](A a) { return done(a.listWarehouses(t, s)); }, ""},
        {"serial timeline without filters",
         [](A a) { return done(a.getSerialNumberTimeline(t, QStringLiteral("SN1"))); }, ""},
        {"suppliers without filters", [](A a) { return done(a.listSuppliers(t)); }, ""},
        {"stock list without a page size", [](A a) { return done(a.getStockListForProductsAndLocations(t, {})); }, ""},
        {"package slots without a direction: the fixed sort key stays",
         [](A a) { return done(a.listProductPackageSlots(t, p)); }, "sortBy=position"},
        {"serial numbers: fixed size and sort key whatever the caller wants",
         [](A a) { return done(a.listSerialNumbersForProductInWarehouse(t, s, w, p, 1)); },
         "pageNumber=1&pageSize=100&sortBy=serialnumber"},
        {"store product search: always by name", [](A a) { return done(a.searchProductsForStore(t, s, {}, 1, 10)); },
         "pageNumber=1&pageSize=10&sortBy=name"},
        {"product search without a sort key", [](A a) { return done(a.searchProducts(t, {}, 1, 10)); },
         "pageNumber=1&pageSize=10"},
        {"stock history without a direction", [](A a) { return done(a.listWarehouseStockHistory(t, s, {}, 1, 10)); },
         "pageNumber=1&pageSize=10&sortBy=createdAt"},
        {"purchase requests: size 30 whatever the page",
         [](A a) { return done(a.listPurchaseRequestsByOrders(t, {}, 7)); }, "pageNumber=7&pageSize=30"},
    };
    // The loop variable hides the path constant c; the lambdas above are outside its scope and are
    // not affected.
    for (const QueryCase& c : cases) {
        SCOPED_TRACE(c.name);
        // An empty object is enough for any row, even where the operation's answer needs more
        // fields, because just the request is examined.
        client->answer = RecordingClient::respond(200, "{}");
        const QUrl url = sentBy(c.call);
        // FullyEncoded keeps the percent escapes, so a wrongly escaped character shows up as a
        // difference.
        EXPECT_EQ(url.query(QUrl::FullyEncoded).toStdString(), c.query);
        // query() returns an empty string both for an address without a query and for one ending
        // in a bare "?". hasQuery() tells them apart.
        EXPECT_EQ(url.hasQuery(), *c.query != '\0');
    }
}

// Covers the two operations on a return that take asset uids. A missing list and an empty list
// must both lead to an address without a query, and several uids must travel as one comma-joined
// value, not as repeated keys.
TEST_F(ProductOperationRules, AssetUidsAreOneJoinedKeyOrNoQueryAtAll)
{
    using A = const CoreApi&;
    // Hides the path constant of the same name. As a local variable it must be captured by the
    // lambdas, while t has static storage and needs no capture.
    const QString rma = QStringLiteral("rma-1");
    const std::vector<QueryCase> cases = {
        {"e-mail without assets", [rma](A a) { return done(a.sendRMAOrderToSupplierByEmail(t, rma, {})); }, ""},
        {"e-mail with an empty asset list",
         [rma](A a) { return done(a.sendRMAOrderToSupplierByEmail(t, rma, {}, QList<QString>{})); }, ""},
        {"e-mail with two assets",
         [rma](A a) {
             // The uids are joined first and then encoded as one value: "as 1,as+2" becomes
             // as%201%2Cas%2B2. The plus has to be escaped, since form decoding would read a bare
             // one as a space.
             return done(a.sendRMAOrderToSupplierByEmail(
                 t, rma, {}, QList<QString>{QStringLiteral("as 1"), QStringLiteral("as+2")}));
         },
         "assetUids=as%201%2Cas%2B2"},
        {"download without assets", [rma](A a) { return done(a.downloadRMAOrder(t, rma)); }, ""},
        {"download with two assets",
         [rma](A a) {
             // The same joining without special characters: "a,b" becomes a%2Cb, so the separating
             // comma is itself escaped.
             return done(a.downloadRMAOrder(t, rma, QList<QString>{QStringLiteral("a"), QStringLiteral("b")}));
         },
         "assetUids=a%2Cb"},
    };
    for (const QueryCase& c : cases) {
        SCOPED_TRACE(c.name);
        client->answer = RecordingClient::respond(200, "{}");
        const QUrl url = sentBy(c.call);
        EXPECT_EQ(url.query(QUrl::FullyEncoded).toStdString(), c.query);
        // Looks at the whole address, because a trailing "?" would not show in the empty query
        // text compared above.
        if (*c.query == '\0') {
            EXPECT_FALSE(url.toString(QUrl::FullyEncoded).contains(u'?')) << url.toString().toStdString();
        }
    }
    // Neither the download nor the completion sends a body.
    client->answer = RecordingClient::respond(200, "");
    // Drops the requests recorded so far, so that first() below is the one sent by the completion.
    client->sent.clear();
    runTask(api.finalizeRMAOrder(t, rma));
    // The optional separates a request without a body from one whose body is empty; the former is
    // required.
    EXPECT_FALSE(client->sent.first().bodyText().has_value());
}

// The two lists format the same kind of value differently: returns take a bare calendar day,
// internal purchase orders a full timestamp. In neither case may the value be shifted between time
// zones on the way.
TEST_F(ProductOperationRules, DatesAreWrittenTheWayEachListWantsThem)
{
    using A = const CoreApi&;
    const std::vector<QueryCase> cases = {
        {"return dates are the value's own calendar day, late evening included",
         [](A a) {
             // Both times lie close to midnight on purpose. Converting the local 23:30 to UTC in a
             // zone behind it would give 1 March, and converting the UTC 23:59:59 to a zone ahead
             // of it would give 1 April. The expected days are 2024-02-29 and 2024-03-31.
             return done(a.listRMAOrders(t, s, 1, QStringLiteral("createdAt"), std::nullopt,
                                         DateTime::local(2024, 2, 29, 23, 30), DateTime::utc(2024, 3, 31, 23, 59, 59)));
         },
         "pageNumber=1&pageSize=30&sortBy=createdAt&rmaOrderFromDate=2024-02-29&rmaOrderToDate=2024-03-31"
         "&rmaOrderStoreUid=storeUid"},
        {"return dates of an early year are padded to four digits",
         [](A a) {
             // Year 987 must come out as 0987, so the number cannot simply be printed as it is.
             // With no end date given, that key is missing from the query.
             return done(
                 a.listRMAOrders(t, s, 1, QStringLiteral("createdAt"), std::nullopt, DateTime::local(987, 1, 2)));
         },
         "pageNumber=1&pageSize=30&sortBy=createdAt&rmaOrderFromDate=0987-01-02&rmaOrderStoreUid=storeUid"},
        {"internal purchase order dates keep their clock reading and get Z",
         [](A a) {
             // Local 08:15 is written as 08:15 with a Z, not converted first. The fraction has
             // three digits when there are no microseconds (.000) and six when there are: 250
             // becomes .000250. The colons appear as %3A, and the empty status list adds no key.
             return done(a.listInternalPurchaseOrders(t, QStringLiteral("org"), 1, {}, DateTime::local(2024, 3, 1),
                                                      DateTime::local(2024, 3, 1, 8, 15, 0, 250)));
         },
         "internalPurchasingOrderFromDate=2024-03-01T00%3A00%3A00.000Z"
         "&internalPurchasingOrderToDate=2024-03-01T08%3A15%3A00.000250Z&pageNumber=1&pageSize=30"},
        {"an internal purchase order date in UTC is written unchanged",
         [](A a) {
             // A UTC value already has the clock reading to send, so 23:30 stays 23:30 on the same
             // day.
             return done(
                 a.listInternalPurchaseOrders(t, QStringLiteral("org"), 1, {}, DateTime::utc(2024, 3, 1, 23, 30)));
         },
         "internalPurchasingOrderFromDate=2024-03-01T23%3A30%3A00.000Z&pageNumber=1&pageSize=30"},
    };
    for (const QueryCase& c : cases) {
        SCOPED_TRACE(c.name);
        client->answer = RecordingClient::respond(200, "{}");
        // Here sentBy sits inside the comparison; if nothing was sent it returns an empty QUrl,
        // and the query comparison fails too instead of crashing.
        EXPECT_EQ(sentBy(c.call).query(QUrl::FullyEncoded).toStdString(), c.query);
    }
}

// Serial numbers are free text that ends up in the middle of a path, so separators in them must
// not split the path or start a query. Two operations are checked with the same serials, one with
// the serial as the last segment and one with "/timeline" after it.
TEST_F(ProductOperationRules, ASerialNumberIsOnePercentEncodedPathSegment)
{
    // serial holds UTF-8 bytes, while segment is plain ASCII because everything else is
    // percent-encoded.
    struct Case {
        const char* serial;
        const char* segment;
    };
    // In "AB/12 3" the slash becomes %2F and the space %20, which keeps it a single segment. A
    // percent sign in the input is itself escaped to %25, and the marks -_.!~*'() stay as they
    // are. The bytes C3 B8 are one character in UTF-8 and give two escapes, %C3%B8.
    const Case cases[] = {
        {"AB/12 3", "AB%2F12%203"}, {"x?y#z%w+v", "x%3Fy%23z%25w%2Bv"}, {"keep-_.!~*'()", "keep-_.!~*'()"},
        {"s\xC3\xB8n", "s%C3%B8n"}, {"a&b=c;d,e", "a%26b%3Dc%3Bd%2Ce"},
    };
    client->answer = RecordingClient::respond(200, "{}");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.serial);
        // Decoding as Latin-1 would turn the two bytes C3 B8 into two characters, and the encoded
        // segment would no longer match.
        const QString serial = QString::fromUtf8(c.serial);
        const QString segment = QString::fromLatin1(c.segment);
        // Each call is checked through first(), so older requests must be gone before it runs.
        client->sent.clear();
        runTask(api.checkAvailableSerial(t, s, w, p, serial, AvailabilityTypeENUM::deliver));
        // Comparing the complete address also proves the order of tenant, store, warehouse and
        // product, which a look at the segment alone would miss.
        EXPECT_EQ(client->sent.first().url.toString(QUrl::FullyEncoded),
                  kBase
                      + QStringLiteral("/tenants/tenantUid/stores/storeUid/warehouses/warehouseUid/stock/productUid/"
                                       "serialnumbers/")
                      + segment + QStringLiteral("?availabilityType=DELIVER"));

        // The timeline call is run directly and not through sentBy, so a decoding failure would
        // escape from runTask and end the test. It is therefore given the schema's own sample as
        // its answer.
        const std::string_view timeline = wire::findSchema("SerialTimelineListResponse")->sample;
        // Built from pointer and length, since a string_view need not end in a zero byte.
        client->answer = RecordingClient::respond(200, QByteArray(timeline.data(), qsizetype(timeline.size())));
        client->sent.clear();
        runTask(api.getSerialNumberTimeline(t, serial, p));
        EXPECT_EQ(client->sent.first().url.toString(QUrl::FullyEncoded),
                  kBase + QStringLiteral("/tenants/tenantUid/serialnumbers/") + segment
                      + QStringLiteral("/timeline?productUid=productUid"));
        // Restores the simple answer, so that the next round's availability check starts under the
        // same conditions as the first.
        client->answer = RecordingClient::respond(200, "{}");
    }
}

// Drives the loop through each way it can end: the total is reached, a page comes back empty, or
// the page limit is hit. The pages are then checked for order and completeness.
TEST_F(ProductOperationRules, ListAllProductGroupsStopsOnTheCountOnAnEmptyPageAndAtTheBound)
{
    struct Case {
        const char* name;
        std::function<HttpResponse(int)> page;
        int requests;
        int groups;
    };
    // The empty page ends the loop at 500 groups although the total says 1200. In the last case
    // each page brings one group against a total of a billion, so kMaxGatheredPages is what stops
    // it, with as many groups as requests. That case passes n, not n * 500, as the first uid to
    // keep the numbering unbroken.
    const Case cases[] = {
        {"a count of zero", [](int) { return pageOf("ProductGroupResponseSchema", "productGroupUid", 0, 0, 0); }, 1, 0},
        {"1200 groups in three pages",
         [](int n) {
             // 500 + 500 + 200 reaches the total of 1200 exactly, so a fourth request would be one
             // too many.
             return pageOf("ProductGroupResponseSchema", "productGroupUid", n * 500, n < 2 ? 500 : 200, 1200);
         },
         3, 1200},
        {"an empty page before the count",
         [](int n) { return pageOf("ProductGroupResponseSchema", "productGroupUid", n * 500, n < 1 ? 500 : 0, 1200); },
         2, 500},
        {"a count that never comes true",
         [](int n) { return pageOf("ProductGroupResponseSchema", "productGroupUid", n, 1, 1'000'000'000); },
         int(kMaxGatheredPages), int(kMaxGatheredPages)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Without this the index passed to page would continue from the previous case, and the
        // first request would not get page 0.
        pager->asked.clear();
        pager->page = c.page;
        const QList<ProductGroupResponseSchema> groups = runTask(pagedApi.listAllProductGroups(t));
        // Fatal checks, so the loops below do not run over lists of the wrong length.
        ASSERT_EQ(pager->asked.size(), c.requests);
        ASSERT_EQ(groups.size(), c.groups);
        // Indices count from 0 but page numbers from 1: asked[0] must carry pageNumber=1.
        for (int i = 0; i < pager->asked.size(); ++i)
            EXPECT_EQ(pager->asked[i].query(), QStringLiteral("pageNumber=%1&pageSize=500").arg(i + 1));
        // Each uid equals its position, so a skipped, repeated or reordered page shows at the
        // first wrong index. The fatal check keeps one mistake from producing hundreds of
        // messages.
        for (int i = 0; i < groups.size(); ++i)
            ASSERT_EQ(groups[i].productGroupUid, QString::number(i));
    }

    // A failing page fails the whole list.
    pager->asked.clear();
    // The first page promises 1200 groups, so the loop has to go on and meet the failing second
    // page.
    pager->page = [](int n) {
        return n == 0 ? pageOf("ProductGroupResponseSchema", "productGroupUid", 0, 500, 1200)
                      : RecordingClient::respond(500, R"({"code":"ErrInternal","message":"down"})");
    };
    EXPECT_THROW(runTask(pagedApi.listAllProductGroups(t)), ApiException);
    // Two requests mean that the failure ended the loop at once: the failed page was not asked for
    // again and no third page followed.
    EXPECT_EQ(pager->asked.size(), 2);
}

// This loop ends on the number of items received, not on a total: a page with fewer than 500 items
// is the last one.
TEST_F(ProductOperationRules, ListAllOrganizationsEndsOnAShortPageAndNeverReadsThePaging)
{
    struct Case {
        const char* name;
        QList<int> pageSizes; // items of page 1, 2, 3 …; the last one is asked for again after the end
        int requests;
        int organizations;
    };
    // A full page cannot show that it was the last, so exactly 500 organizations cost a second
    // request that returns nothing. With 1003, the third page holds 3 items and ends the loop
    // without a fourth.
    const Case cases[] = {
        {"499 organizations", {499}, 1, 499},
        {"exactly 500: a second, empty page", {500, 0}, 2, 500},
        {"1003 in three pages", {500, 500, 3}, 3, 1003},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        pager->asked.clear();
        // The lambda stays in the pager after this round is over, so it captures its own copy of
        // the sizes.
        const QList<int> sizes = c.pageSizes;
        // sizes.value(n, 0) answers with an empty page once n is past the list, so a loop that
        // asks too often shows up in the request count and not as an out-of-range access.
        pager->page = [sizes](int n) {
            // The paging block claims a single organization; it must not stop the loop.
            return pageOf("OrganizationResponseSchema", "organizationUid", n * 500, sizes.value(n, 0), 1);
        };
        const QList<OrganizationResponseSchema> all = runTask(pagedApi.listAllOrganizations(t));
        ASSERT_EQ(pager->asked.size(), c.requests);
        // The length alone would not reveal a page taken twice in place of another; the uid check
        // below does.
        ASSERT_EQ(all.size(), c.organizations);
        for (int i = 0; i < all.size(); ++i)
            ASSERT_EQ(all[i].organizationUid, QString::number(i));
        // Pages are numbered from 1, so the last page number equals the number of requests.
        EXPECT_EQ(pager->asked.last().query(), QStringLiteral("pageNumber=%1&pageSize=500").arg(c.requests));
    }

    pager->asked.clear();
    // The full first page forces a second request. That one fails with an empty body, so the
    // ApiException must come from the status alone, without an error object to decode.
    pager->page = [](int n) {
        return n == 0 ? pageOf("OrganizationResponseSchema", "organizationUid", 0, 500, 1)
                      : RecordingClient::respond(503, "");
    };
    EXPECT_THROW(runTask(pagedApi.listAllOrganizations(t)), ApiException);
    EXPECT_EQ(pager->asked.size(), 2);
}

// Covers answers that are raw bytes, errors or nothing at all, and separates the two kinds of
// failure: ApiException for a refused request, DecodeError for a successful status whose record is
// incomplete.
TEST_F(ProductOperationRules, AnswersThatAreNoRecordsPassOrFailAsTheyShould)
{
    // The completed return's PDF: the bytes as sent, even none, and whatever they hold.
    for (const QByteArray& body :
         {QByteArray(), QByteArray("%PDF-1.7\n\x00\x01", 11), QByteArray("<html>oops</html>")}) {
        // The second body is given with its length of 11, nine characters of text plus the bytes
        // 00 and 01, because a zero byte would otherwise end it early. The HTML body comes back
        // unchanged as well, so the content is not inspected.
        client->answer = RecordingClient::respond(200, body, QStringLiteral("application/pdf"));
        EXPECT_EQ(runTask(api.finalizeRMAOrder(t, QStringLiteral("rma-1"))), body);
    }
    // With an error status the body must not be handed back as if it were the document, although
    // this operation accepts any bytes on success.
    client->answer = RecordingClient::respond(409, R"({"code":"ErrRMAOrderEmpty","message":"No lines"})");
    EXPECT_THROW(runTask(api.finalizeRMAOrder(t, QStringLiteral("rma-1"))), ApiException);

    // A refused serial number fails with the backend's code.
    client->answer =
        RecordingClient::respond(400, R"({"code":"ErrWarehouseProductSerialExists","message":"In stock"})");
    // Written as try and catch because the test needs to look inside the exception. ADD_FAILURE
    // covers the case where nothing is thrown.
    try {
        runTask(api.checkAvailableSerial(t, s, w, p, QStringLiteral("SN1"), AvailabilityTypeENUM::receive));
        ADD_FAILURE() << "a refused serial number passed";
    } catch (const ApiException& e) {
        // Fatal, so that the optional is not dereferenced when it is empty.
        ASSERT_TRUE(e.apiError().has_value());
        EXPECT_EQ(e.apiError()->code, QStringLiteral("ErrWarehouseProductSerialExists"));
    }

    // 204 without a body is enough for the operations that answer nothing …
    client->answer = RecordingClient::respond(204, "");
    // The 204 answer set above stays in place for all the calls that follow, up to the next
    // assignment.
    EXPECT_NO_THROW(runTask(api.printProducts(t, p, {})));
    EXPECT_NO_THROW(runTask(api.deletePricelist(t, QStringLiteral("pl"))));
    EXPECT_NO_THROW(runTask(api.deleteCampaign(t, QStringLiteral("cp"))));
    EXPECT_NO_THROW(runTask(api.sendPurchaseOrderEmail(t, s, QStringLiteral("po"), {})));
    EXPECT_NO_THROW(runTask(api.sendEmailOfReceivement(t, s, QStringLiteral("rc"), {})));
    EXPECT_NO_THROW(
        runTask(api.checkAvailableSerial(t, s, w, p, QStringLiteral("SN1"), AvailabilityTypeENUM::deliver)));
    // … and fails one that expects a record.
    EXPECT_ANY_THROW(runTask(api.getReceivement(t, s, QStringLiteral("rc"))));
    // The answer is still the 204 without a body. Any exception will do here: the test requires a
    // failure but does not fix its type.
    EXPECT_ANY_THROW(runTask(api.removePurchaseOrderItem(t, s, QStringLiteral("po"), QStringLiteral("poi"))));

    // A receivement answer without its purchase order fails in decoding.
    Json receivement = sampleOf("ReceivementResponseSchema");
    // Removing one key from an otherwise complete sample ties the failure to that key.
    receivement.erase("purchaseOrder");
    client->answer = RecordingClient::respond(200, QByteArray::fromStdString(receivement.dump()));
    // The status is 200, so the failure must be a DecodeError from reading the record and not an
    // ApiException.
    EXPECT_THROW(runTask(api.getReceivement(t, s, QStringLiteral("rc"))), DecodeError);
}
