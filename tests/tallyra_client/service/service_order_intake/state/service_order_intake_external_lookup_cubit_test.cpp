/*
 * Drives the external order search of the service intake over a recorded client, from the text,
 * store and customer choices down to the JSON body sent, and back up to the sale lines in the
 * state. A test builds its cubit through made(), queues answers for the one search path before
 * submitting, and then reads the published state. Searches that have to overlap are started with
 * spawn and held at the client, while the others run to their end through runTask. The list of
 * sent requests belongs to the shared client and grows until sentBody() empties it.
 */
#include <gtest/gtest.h>

#include <QUrlQuery>

#include "core/state/spawn.h"
#include "service/service_order_intake/state/service_order_intake_external_lookup_cubit.h"
#include "support/pump.h"
#include "support/qstring_printer.h"
#include "support/recording_client.h"
#include "support/repository_cases.h"
#include "support/run_task.h"

using namespace tallyra;
using tallyra::test::RecordingClient;
using Mark = ServiceIntakeSaleLineMarkENUM;

namespace external_lookup_cubit_tests {

const QString kExternalSearch = QStringLiteral("/tenants/tenant-1/orders/search/external");

// A page of the fixture's external orders with the paging the backend would send.
QByteArray externalPage(std::initializer_list<const char*> orders, std::optional<qint64> total = {})
{
    // Orders are picked by their key in the fixture, and at() throws on a key that is missing, so
    // a mistyped name fails the test instead of giving a shorter page.
    const api::Json all = test::loadWireFixture("service_sale_lookup", "external_orders.json");
    api::Json items = api::Json::array();
    for (const char* order : orders)
        items.push_back(all.at(order));
    // Without a total the count equals the orders given and the page reads as complete. Three
    // orders with a total of 30 read as cut short, and an empty list gives a count of 0.
    api::Json page = {{"items", items},
                      {"paging", {{"pageNumber", 1}, {"pageSize", 25}, {"totalCount", total.value_or(orders.size())}}}};
    return QByteArray::fromStdString(page.dump());
}

Customer externalLookupCustomer()
{
    Customer c;
    c.customerUid = QStringLiteral("cust-1");
    c.firstname = QStringLiteral("Ingrid");
    c.displayName = QStringLiteral("Ingrid Solberg");
    return c;
}

class ServiceOrderIntakeExternalLookupCubitTest : public ::testing::Test {
protected:
    std::shared_ptr<ServiceOrderIntakeExternalLookupCubit> made(std::optional<Customer> customer = {})
    {
        auto api = test::coreApiOver(client);
        TallyraUser user;
        user.tenantUid = QStringLiteral("tenant-1");
        user.storeUid = QStringLiteral("st-oslo");
        ServiceOrderIntakeExternalLookupInputs inputs{user, OrderRepository(api)};
        // These names stand in when an order brings no store name of its own. A store uid outside
        // this list leaves the line's store name empty.
        inputs.stores = {ServiceStore{"st-oslo", "Oslo sentrum", "org-1", true},
                         ServiceStore{"st-bergen", "Bergen", "org-1", true}};
        inputs.customer = std::move(customer);
        return std::make_shared<ServiceOrderIntakeExternalLookupCubit>(std::move(inputs));
    }
    // The JSON body of the one search sent since the last look.
    api::Json sentBody()
    {
        // EXPECT and not ASSERT, because gtest's ASSERT macros need a function that returns void.
        // With nothing sent, the function goes on and returns a null JSON value, which then fails
        // the caller's comparison too.
        EXPECT_EQ(client->sent.size(), 1);
        for (const auto& s : client->sent) {
            EXPECT_EQ(QUrlQuery(s.url).queryItemValue("pageNumber"), "1");
            EXPECT_EQ(QUrlQuery(s.url).queryItemValue("pageSize"), "25");
        }
        const api::Json body =
            client->sent.isEmpty() ? api::Json() : api::Json::parse(client->sent.last().bodyText()->toStdString());
        // The body is already parsed into its own value here. Emptying the list lets the next call
        // expect exactly one request again.
        client->sent.clear();
        return body;
    }

    std::shared_ptr<RecordingClient> client = std::make_shared<RecordingClient>();
};

TEST_F(ServiceOrderIntakeExternalLookupCubitTest, TheQuestionSendsOnlyWhatIsChosen)
{
    auto plain = made();
    EXPECT_FALSE(plain->state().canSearch());
    plain->onCustomerToggled();
    EXPECT_FALSE(plain->state().isCustomerApplied) << "no customer to filter by";
    // Submitting while canSearch() is false has to leave the search idle, not turn it into an
    // error, and no request may go out.
    test::runTask(plain->onSearchSubmitted());
    EXPECT_TRUE(client->sent.isEmpty());
    EXPECT_TRUE(plain->state().search.isIdle());

    auto cubit = made(externalLookupCustomer());
    EXPECT_FALSE(cubit->state().canSearch()) << "no text and the customer filter off";
    cubit->onCustomerToggled();
    ASSERT_TRUE(cubit->state().canSearch()) << "the customer's orders, whatever the text";
    client->script("POST", kExternalSearch, 200, externalPage({"unknownStore"}));
    test::runTask(cubit->onSearchSubmitted());
    // The whole object is compared, so an unused filter has to be absent: an empty query or an
    // empty storeUids list in the body would fail here.
    EXPECT_EQ(sentBody(), (api::Json{{"customerUids", {"cust-1"}}}));
    EXPECT_EQ(cubit->state().askedQuestion, (ServiceIntakeExternalLookupQuestion{"", {}, "cust-1"}));

    // This second toggle switches the filter off again, so customerUids has to disappear from the
    // next body.
    cubit->onCustomerToggled();
    cubit->onTextChanged(QStringLiteral("  web-10 "));
    const QList<QString> chosen{"st-bergen", "st-oslo"};
    cubit->onShopsChanged(chosen);
    client->script("POST", kExternalSearch, 200, externalPage({}));
    test::runTask(cubit->onSearchSubmitted());
    // The request carries the text trimmed, "  web-10 " as "web-10", and the stores in the order
    // they were chosen, since JSON arrays compare in order.
    EXPECT_EQ(sentBody(), (api::Json{{"query", "web-10"}, {"storeUids", {"st-bergen", "st-oslo"}}}));
    EXPECT_EQ(cubit->state().askedQuestion,
              (ServiceIntakeExternalLookupQuestion{"web-10", {"st-oslo", "st-bergen"}, ""}))
        << "spaces and the order of the stores do not make another question";
    // Order is ignored but membership is not: leaving out st-bergen makes another question, which
    // shows that the equality above does not hold for just any list of stores.
    EXPECT_NE(cubit->state().askedQuestion, (ServiceIntakeExternalLookupQuestion{"web-10", {"st-oslo"}, ""}));
    EXPECT_TRUE(cubit->state().hasNoMatch());
}

TEST_F(ServiceOrderIntakeExternalLookupCubitTest, OrdersBecomeExternalLinesNamedTrimmedAndMarked)
{
    auto cubit = made();
    cubit->onTextChanged(QStringLiteral("web"));
    client->script("POST", kExternalSearch, 200,
                   externalPage({"withStoreName", "withoutStoreName", "unknownStore"}, 30));
    test::runTask(cubit->onSearchSubmitted());
    ASSERT_TRUE(cubit->state().search.isComplete());
    // The reference points into the cubit's current state, so nothing that publishes may run
    // between here and the last check.
    const ServiceIntakeSaleLookupAnswer& answer = *cubit->state().search.data;
    EXPECT_EQ(answer.match, ServiceIntakeSaleLookupMatchENUM::external);
    EXPECT_EQ(answer.truncation, (ServiceIntakeSaleLookupTruncation{3, 30})) << "three orders of 30";
    // Truncation counts orders while this counts lines. The second order brings two lines, so
    // three orders give four.
    ASSERT_EQ(answer.lines.size(), 4);
    EXPECT_FALSE(cubit->state().hasNoMatch());

    const ServiceIntakeSaleLine& bike = answer.lines[0];
    EXPECT_EQ(bike.source, ServiceIntakeSaleSourceENUM::external);
    EXPECT_EQ(bike.orderUid, "ext-1");
    EXPECT_EQ(bike.orderNumber, "WEB-1001");
    EXPECT_EQ(bike.voucherNumber, "K-77");
    EXPECT_EQ(bike.orderReceiptUid, "");
    EXPECT_EQ(bike.storeName, "Nettbutikk Oslo") << "the order's own store name comes first";
    EXPECT_EQ(bike.purchasedAt, api::DateTime::parse("2025-08-14T17:02:00.000Z"));
    EXPECT_EQ(bike.customerName, "Kari Berg");
    EXPECT_EQ(bike.imageUrl, "https://img.example/bike-t.png");
    EXPECT_EQ(bike.serialnumber, "TM5-7001");
    EXPECT_TRUE(bike.marks.isEmpty());
    EXPECT_FALSE(bike.isPaymentOnly);
    ASSERT_TRUE(bike.customerAddress.has_value());
    const OrderAddress& address = *bike.customerAddress;
    EXPECT_EQ(address.firstname, "Kari");
    EXPECT_EQ(address.lastname, "Berg");
    EXPECT_EQ(address.address, "Tvetenveien 12");
    EXPECT_EQ(address.postalCode, "0671");
    EXPECT_EQ(address.city, "Oslo");
    EXPECT_EQ(address.mobile, "0047 90556677");
    EXPECT_EQ(address.email, "Kari.Berg@Epost.example");
    EXPECT_EQ(address.countryCode, "no");
    EXPECT_EQ(address.vatNumber, std::nullopt) << "an absent VAT number stays absent";

    const ServiceIntakeSaleLine& bag = answer.lines[1];
    EXPECT_EQ(bag.storeName, "Bergen") << "an order without a store name takes the store's";
    EXPECT_EQ(bag.productUid, "");
    EXPECT_EQ(bag.imageUrl, "");
    // A line without a product is still offered, marked instead of dropped.
    EXPECT_EQ(bag.marks, QList<Mark>{Mark::noProduct});
    EXPECT_EQ(bag.customerAddress->vatNumber, "NO999");
    // One line can carry several marks, and the list comparison fixes their order.
    EXPECT_EQ(answer.lines[2].marks, (QList<Mark>{Mark::credited, Mark::notDelivered}));
    EXPECT_EQ(answer.lines[2].saleKey(), bag.saleKey()) << "one order, one purchase";
    EXPECT_EQ(answer.lines[3].storeName, "") << "a store the lookup does not know";
    EXPECT_EQ(answer.lines[3].customerUid, "cust-1");
}

TEST_F(ServiceOrderIntakeExternalLookupCubitTest, OnlyTheLatestSearchLandsAndFailuresKeepTheirText)
{
    auto cubit = made();
    // The hold has to be in place before the search goes out, so that the request waits at the
    // client while the test types.
    client->holdNext("POST", kExternalSearch);
    client->script("POST", kExternalSearch, 200, externalPage({"withStoreName"}));
    cubit->onTextChanged(QStringLiteral("Kari"));
    // Spawned because the answer is held: running the task to its end here would wait for a
    // release that comes further down.
    spawn(cubit->onSearchSubmitted());
    ASSERT_TRUE(cubit->state().isSearching());
    cubit->onTextChanged(QStringLiteral("Kari B"));
    client->releaseOldest("POST", kExternalSearch);
    ASSERT_TRUE(test::pumpUntil([&] { return !cubit->state().isSearching(); }));
    EXPECT_EQ(cubit->state().search.data->lines.size(), 1) << "typing does not stop the search under way";
    EXPECT_EQ(cubit->state().text, "Kari B");

    client->holdNext("POST", kExternalSearch);
    client->script("POST", kExternalSearch, 200, externalPage({"withStoreName"}));
    // Answers are handed out in the order the requests arrive. The held search owns the 200 and
    // the one after it takes this 500, so an older answer that landed would visibly replace the
    // error with a found line.
    client->script("POST", kExternalSearch, 500,
                   R"({"code":"ErrExternalSystem","message":"The order system did not answer"})");
    spawn(cubit->onSearchSubmitted());
    test::runTask(cubit->onSearchSubmitted());
    ASSERT_TRUE(cubit->state().search.isError());
    EXPECT_TRUE(cubit->state().search.error->contains("did not answer")) << cubit->state().search.error->toStdString();
    EXPECT_FALSE(cubit->state().hasNoMatch());
    const auto newer = cubit->state();
    client->releaseOldest("POST", kExternalSearch);
    // Gives the released answer time to come through. Comparing at once could pass before it had
    // been handled.
    test::pumpEvents(100);
    EXPECT_EQ(cubit->state(), newer) << "the older answer came too late";

    client->holdNext("POST", kExternalSearch);
    client->script("POST", kExternalSearch, 200, externalPage({"withStoreName"}));
    spawn(cubit->onSearchSubmitted());
    cubit->close();
    // Taken after close(), so the comparison covers just what the released answer might publish.
    const auto closed = cubit->state();
    client->releaseOldest("POST", kExternalSearch);
    test::pumpEvents(100);
    EXPECT_EQ(cubit->state(), closed) << "a closed holder publishes nothing";
}

} // namespace external_lookup_cubit_tests
