/*
 * Checks how a sale's linked service cases are read, filtered by relation, reread and trusted, and
 * when billed cases are shown for an order at all. The cubit tests script answers for one links
 * path on a recording client, run a task of the cubit to its end and then look at its state. Two
 * views of that state are compared throughout: cases, which may hold an old or empty list, and
 * knownCases, which has a value when the last read can be relied on. Scripts are queued before the
 * call that uses them, and requests add up over a whole test, also across several cubits. The
 * open-case test depends on the stack being filled before the cubit is made.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "core/root/app_root.h"
#include "data/models/order/order.h"
#include "service/service_order_case/sales/service_order_sale_cases.h"
#include "service/service_order_case/service_order_case_stack.h"
#include "support/pump.h"
#include "support/qstring_printer.h"
#include "support/recording_client.h"
#include "support/repository_cases.h"
#include "support/run_task.h"

using namespace tallyra;
using tallyra::test::RecordingClient;

namespace service_order_sale_cases_tests {

// Contains the tenant and order that made() passes to the cubit; if one changes without the other,
// the scripts no longer match the requests and reads() counts nothing.
const QString kLinks = QStringLiteral("/tenants/tenant-1/orders/order-5/serviceorders");

// at() throws for an unknown key, so a misspelt name stops the test instead of scripting an empty
// body.
QByteArray linksBody(const char* key)
{
    return QByteArray::fromStdString(test::loadWireFixture("service_sale_cases", "order_links.json").at(key).dump());
}

// Keeps the order of the list, so the comparisons below check the order of the cases as well as
// which ones are there.
QStringList uidsOf(const QList<ServiceOrderSaleCase>& cases)
{
    QStringList out;
    for (const ServiceOrderSaleCase& c : cases)
        out << c.link.serviceOrderUid;
    return out;
}

class ServiceOrderSaleCasesTest : public ::testing::Test {
protected:
    void TearDown() override { AppRoot::self().replace<ServiceOrderCaseStack>(nullptr); }

    // Makes a new cubit over the fixture's shared client without reading anything; the tests start
    // the read themselves with onInit or heldOrReadCases.
    std::shared_ptr<ServiceOrderSaleCasesCubit>
    made(std::optional<ServiceOrderLinkRelationENUM> relation = ServiceOrderLinkRelationENUM::billed)
    {
        TallyraUser user;
        user.tenantUid = QStringLiteral("tenant-1");
        user.storeUid = QStringLiteral("store-oslo");
        return ServiceOrderSaleCasesCubit::create(true, QStringLiteral("order-5"),
                                                  ServiceRepository(test::coreApiOver(client)), user, {}, relation);
    }
    // Counts the GETs to the links path since the test began, whichever cubit sent them. The path
    // is compared without the query.
    int reads() const
    {
        int n = 0;
        for (const auto& s : client->sent)
            if (s.method == u"GET" && s.url.path() == kLinks)
                ++n;
        return n;
    }

    std::shared_ptr<RecordingClient> client = std::make_shared<RecordingClient>();
};

// A case linked twice is listed once with both relations; a relation keeps only its own links.
TEST_F(ServiceOrderSaleCasesTest, OneEntryPerCaseWithItsRelationsAndOnlyTheWantedRelation)
{
    struct Case {
        const char* name;
        std::optional<ServiceOrderLinkRelationENUM> relation;
        QStringList uids;
    };
    // so-8101 has both relations. It comes first among all links but second under sold item, so a
    // case's place depends on which relation's links are kept, not on its place in the full list.
    const Case cases[] = {
        {"all links", std::nullopt, {"so-8101", "so-8102", "so-8103"}},
        {"billed", ServiceOrderLinkRelationENUM::billed, {"so-8101", "so-8103"}},
        {"sold item", ServiceOrderLinkRelationENUM::soldItem, {"so-8102", "so-8101"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        client->script("GET", kLinks, 200, linksBody("links"));
        auto cubit = made(c.relation);
        test::runTask(cubit->onInit());
        // Asserted rather than expected, because the lines below dereference the data.
        ASSERT_TRUE(cubit->state().cases.isComplete());
        EXPECT_EQ(uidsOf(*cubit->state().cases.data), c.uids);
        EXPECT_EQ(cubit->state().knownCases(), cubit->state().cases.data);
        if (!c.relation) {
            EXPECT_EQ(cubit->state().cases.data->first().relations,
                      (QList<ServiceOrderLinkRelationENUM>{ServiceOrderLinkRelationENUM::billed,
                                                           ServiceOrderLinkRelationENUM::soldItem}));
        }
    }
}

// A refused first read is no cases, not trusted; another failure is an error; a second onInit
// reads nothing.
TEST_F(ServiceOrderSaleCasesTest, ARefusalIsAnEmptyUntrustedListAndAnotherFailureAnError)
{
    client->script("GET", kLinks, 403, linksBody("refused"));
    auto refused = made();
    test::runTask(refused->onInit());
    EXPECT_TRUE(refused->state().cases.isComplete());
    EXPECT_TRUE(refused->state().cases.data->isEmpty());
    EXPECT_TRUE(refused->state().isRefused);
    // An empty list alone would read as "no cases". The missing knownCases value tells a caller
    // that the answer is in fact unknown.
    EXPECT_EQ(refused->state().knownCases(), std::nullopt);
    // No further answer is scripted; the count staying at 1 shows that a refusal also uses up the
    // one first read.
    test::runTask(refused->onInit());
    EXPECT_EQ(reads(), 1) << "read once";

    client->script("GET", kLinks, 500, R"({"code":"ErrInternal","message":"Service orders are down"})");
    auto failed = made();
    test::runTask(failed->onInit());
    ASSERT_TRUE(failed->state().cases.isError());
    // The error shown is the message of the body, not its code.
    EXPECT_EQ(failed->state().cases.error, std::optional<QString>("Service orders are down"));
    EXPECT_FALSE(failed->state().isRefused);
    // The total of 2 is one GET from the refused cubit and one from the failed cubit's onInit, so
    // this reread sent nothing.
    test::runTask(failed->onReread());
    EXPECT_EQ(reads(), 2) << "no reread before a read succeeded";
}

// A failed reread keeps the old cases and makes them untrusted; a later one replaces them.
TEST_F(ServiceOrderSaleCasesTest, AFailedRereadKeepsTheCasesUntilAGoodOne)
{
    client->script("GET", kLinks, 200, linksBody("links"));
    auto cubit = made();
    test::runTask(cubit->onInit());
    client->script("GET", kLinks, 500, R"({"code":"ErrInternal","message":"Try later"})");
    test::runTask(cubit->onReread());
    EXPECT_EQ(uidsOf(*cubit->state().cases.data), (QStringList{"so-8101", "so-8103"}));
    EXPECT_TRUE(cubit->state().reread.isError());
    // The two cases are still in cases.data for display, while knownCases withholds them until a
    // reread succeeds.
    EXPECT_EQ(cubit->state().knownCases(), std::nullopt);
    client->script("GET", kLinks, 200, linksBody("oneBilled"));
    test::runTask(cubit->onReread());
    EXPECT_EQ(uidsOf(*cubit->state().cases.data), QStringList{"so-8101"});
    EXPECT_EQ(cubit->state().knownCases(), cubit->state().cases.data);
}

// An older reread that answers after a newer one started is dropped; the newer one stands.
TEST_F(ServiceOrderSaleCasesTest, AStaleRereadIsDropped)
{
    client->script("GET", kLinks, 200, linksBody("links"));
    auto cubit = made();
    test::runTask(cubit->onInit());
    // The next GET is held back while later ones are answered. The older reread thus waits with
    // the first body, so-8101, and the newer one finishes with the second, so-8103.
    client->holdNext("GET", kLinks);
    client->script("GET", kLinks, 200, linksBody("oneBilled"));
    client->script("GET", kLinks, 200, linksBody("secondBilledOnly"));
    // A QCoro task starts running when it is called, so the older request is already sent before
    // the newer reread begins. The order of these two lines decides which one is stale.
    auto older = cubit->onReread();
    test::runTask(cubit->onReread());
    EXPECT_EQ(uidsOf(*cubit->state().cases.data), QStringList{"so-8103"});
    client->releaseOldest("GET", kLinks);
    test::runTask(std::move(older));
    EXPECT_EQ(uidsOf(*cubit->state().cases.data), QStringList{"so-8103"}) << "the older answer is dropped";
    // The dropped answer must not touch the reread status either; it stays as the newer reread
    // left it.
    EXPECT_TRUE(cubit->state().reread.isComplete());
    EXPECT_EQ(cubit->state().knownCases(), cubit->state().cases.data);
}

// heldOrReadCases answers the held cases without a call, or reads without changing the state.
TEST_F(ServiceOrderSaleCasesTest, HeldOrReadCasesReadsOnlyWhatIsNotHeld)
{
    client->script("GET", kLinks, 200, linksBody("oneBilled"));
    auto cubit = made();
    // Called before onInit, so nothing is held and a GET is sent.
    const AsyncData<QList<ServiceOrderSaleCase>> read = test::runTask(cubit->heldOrReadCases());
    EXPECT_EQ(uidsOf(*read.data), QStringList{"so-8101"});
    EXPECT_TRUE(cubit->state().cases.isIdle()) << "the state is left alone";
    client->script("GET", kLinks, 403, linksBody("refused"));
    EXPECT_TRUE(test::runTask(cubit->heldOrReadCases()).data->isEmpty()) << "a refusal reads as none";
    client->script("GET", kLinks, 200, linksBody("links"));
    // The state was still idle after the two calls above, so onInit does its own read. The call
    // after it finds held cases, which makes three GETs: oneBilled, refused and links.
    test::runTask(cubit->onInit());
    EXPECT_EQ(uidsOf(*test::runTask(cubit->heldOrReadCases()).data), (QStringList{"so-8101", "so-8103"}));
    EXPECT_EQ(reads(), 3);
}

// The cases open in the stack when the holder is made count as open; later ones do not.
TEST_F(ServiceOrderSaleCasesTest, TheOpenCasesAreThoseOfTheStackAtCreation)
{
    ServiceOrderCaseStack stack;
    AppRoot::self().replace<ServiceOrderCaseStack>(&stack);
    ServiceOrderCaseStackEntry below;
    stack.onCaseOpened(&below, QStringLiteral("so-8101"));
    // Has to stand between the two openings: so-8101 is on the stack by now and so-8103 is not
    // yet.
    auto cubit = made();
    ServiceOrderCaseStackEntry later;
    stack.onCaseOpened(&later, QStringLiteral("so-8103"));
    ServiceOrderSaleCase open;
    open.link.serviceOrderUid = QStringLiteral("so-8101");
    ServiceOrderSaleCase other;
    other.link.serviceOrderUid = QStringLiteral("so-8103");
    EXPECT_TRUE(cubit->isOpenInStack(open));
    EXPECT_FALSE(cubit->isOpenInStack(other));
}

// Billed cases show only with the service extension and a line that bills service work.
TEST(ServiceOrderSaleShowsBilledCases, NeedsTheExtensionAndAPaymentOnlyLineAboveZero)
{
    const auto orderWith = [](SalesReservationTypeENUM type, qint64 quantity) {
        Order o;
        OrderItem line;
        line.reservationType = type;
        line.quantityOrdered = quantity;
        o.items = {line};
        return o;
    };
    struct Case {
        const char* name;
        std::optional<Order> order;
        bool extension;
        bool shows;
    };
    // The first row is the one that shows. The others depart from it in a single input each: the
    // extension, the sign of the quantity, the line type or the order itself.
    const Case cases[] = {
        {"billing line", orderWith(SalesReservationTypeENUM::paymentOnly, 100), true, true},
        {"no extension", orderWith(SalesReservationTypeENUM::paymentOnly, 100), false, false},
        {"returned billing line", orderWith(SalesReservationTypeENUM::paymentOnly, -100), true, false},
        {"stock line", orderWith(SalesReservationTypeENUM::warehouse, 100), true, false},
        {"no order", std::nullopt, true, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(serviceOrderSaleShowsBilledCases(c.order, c.extension), c.shows) << c.name;
    }
}

} // namespace service_order_sale_cases_tests
