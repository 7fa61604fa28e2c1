// The order list controller: what each page request carries, the header sort toggle, the filter
// operations' rules and the product groups it reads for the filter dialog.

#include <gtest/gtest.h>

#include <QUrlQuery>

#include "core/time/clock.h"
#include "data/repository/order_repository.h"
#include "data/repository/product_repository.h"
#include "features/orders/search/order_search_cubit.h"
#include "order_search_test_support.h"
#include "support/pump.h"
#include "support/qstring_printer.h"
#include "support/repository_cases.h"

using namespace tallyra;

namespace {

// Drives OrderInfinitePaginationSearchCubit through its public operations and compares its state
// and the requests it sends with what each operation should cause. A test builds the cubit with
// make(), changes a filter or the sort, and can read the new state at once. The requests come
// later: settle() moves a virtual clock past the debounce and lets the answers land, after which
// the recorded requests are read. Requests without a scripted answer get an empty page.
const QString kOrderSearchPath = QStringLiteral("/tenants/tenant-demo/orders/search");
const QString kProductGroupsPath = QStringLiteral("/tenants/tenant-demo/product-groups");
// Wraps the wait in a task that runTask can drive. The shared pointer is taken by value, so the
// cubit stays alive in the coroutine frame until the groups arrive.
QCoro::Task<OrderSearchProductGroups> awaitOrderGroups(std::shared_ptr<OrderInfinitePaginationSearchCubit> cubit)
{
    co_return co_await cubit->productGroups();
}

const QByteArray kNoOrdersPage = R"({"items":[],"paging":{"pageNumber":1,"pageSize":30,"totalCount":0}})";

class OrderSearchCubitTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        test::useOrderSearchDevice(device, false);
        client->answer = test::RecordingClient::respond(200, kNoOrdersPage);
    }
    void TearDown() override
    {
        // The sort test closes and drops its cubits itself, so there may be none left here.
        if (cubit)
            cubit->close();
    }
    // Replaces the cubit of an earlier call but keeps the client, so its recorded requests add up
    // until a test clears them. The short pump lets work started by the creation run; the virtual
    // clock does not move.
    void make(OrderSearchFilter filter, const QString& sortBy, OrderSearchCubitOptions options = {})
    {
        cubit = OrderInfinitePaginationSearchCubit::create(std::move(filter), orders, products, sortBy, options);
        test::pumpEvents(5);
    }
    // Lets the debouncers run and the answers land.
    void settle()
    {
        // The clock goes first, so that a debounced fetch is sent before the events that deliver
        // its answer are pumped. In the opposite order the answer could still be outstanding.
        vc->advance(250);
        test::pumpEvents(10);
    }
    // Builds a new list on each call, holding order searches alone. Indexes into it are therefore
    // not shifted by product group reads, and a list kept by a test does not grow with later
    // requests.
    QList<test::RecordingClient::Sent> searches() const
    {
        QList<test::RecordingClient::Sent> out;
        for (const auto& s : client->sent)
            if (s.url.path() == kOrderSearchPath)
                out.append(s);
        return out;
    }
    int productGroupReads() const
    {
        int n = 0;
        for (const auto& s : client->sent)
            n += s.url.path() == kProductGroupsPath;
        return n;
    }
    // A missing parameter gives an empty string, so comparing with a non-empty value also proves
    // that the parameter was sent.
    static QString param(const test::RecordingClient::Sent& s, const char* key)
    {
        return QUrlQuery(s.url).queryItemValue(QLatin1String(key));
    }
    static nlohmann::json body(const test::RecordingClient::Sent& s)
    {
        return nlohmann::json::parse(s.bodyText()->toStdString());
    }
    // Needs a cubit, so make() has to come first.
    const OrderSearchFilter& filter() const { return cubit->state().filter; }

    // Declared first, so the virtual clock is in place before the other members are built and is
    // removed after them.
    ScopedVirtualClock vc;
    test::TestDeviceContext device;
    std::shared_ptr<test::RecordingClient> client = std::make_shared<test::RecordingClient>();
    std::shared_ptr<api::CoreApi> api = test::coreApiOver(client);
    OrderRepository orders{api};
    ProductRepository products{api};
    // Declared after the repositories handed to create(), so the fixture lets go of the cubit
    // before they are destroyed.
    std::shared_ptr<OrderInfinitePaginationSearchCubit> cubit;
    const QList<QString> storgata{QStringLiteral("store-own")};
};

TEST_F(OrderSearchCubitTest, EveryPageIsThirtyWithTheFilterTextAndDefaultSort)
{
    make(OrderSearchFilter::confirmedOrders(storgata), QStringLiteral("lastModifiedAt"),
         {.initialSearchText = QStringLiteral("  Ola "), .withProductStockInfo = true});
    EXPECT_EQ(cubit->state().sortDirection, std::nullopt) << "the state keeps the unset direction";
    spawn(cubit->onFetchPage(1));
    settle();
    spawn(cubit->onFetchPage(2));
    settle();
    const auto sent = searches();
    // Exactly two searches for two fetches also shows that creating the cubit sends none by
    // itself.
    ASSERT_EQ(sent.size(), 2);
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(param(sent[i], "pageSize"), "30");
        EXPECT_EQ(param(sent[i], "pageNumber"), QString::number(i + 1));
        EXPECT_EQ(param(sent[i], "sortBy"), "lastModifiedAt");
        EXPECT_EQ(param(sent[i], "sortDirection"), "DESC") << "the default direction travels";
        // The initial text "  Ola " is sent trimmed and in lower case.
        EXPECT_EQ(body(sent[i]).at("query"), "ola");
        EXPECT_EQ(body(sent[i]).at("includeStockInfo"), true);
        EXPECT_EQ(body(sent[i]).at("orderStates"), nlohmann::json::parse(R"(["CONFIRMED"])"));
    }
}

// The clicks of a case run in order on one cubit, each starting from the sort the click before it
// left. An empty givenDirection means that the cubit starts without a direction.
struct SortToggleCase {
    const char* name;
    const char* defaultField;
    std::optional<SortDirectionENUM> givenDirection;
    // Each click and the sort the state has after it.
    QList<std::tuple<const char*, const char*, SortDirectionENUM>> clicks;
};

// On the default column a click just flips the direction; if it was unset, the first click makes
// the descending default explicit. Another column has a third step: settledAt goes ascending, then
// descending, and the next click returns to createdAt with its default descending order.
const SortToggleCase kSortToggleCases[] = {
    {"unset direction: default first, then ascending",
     "lastModifiedAt",
     std::nullopt,
     {{"lastModifiedAt", "lastModifiedAt", SortDirectionENUM::desc},
      {"lastModifiedAt", "lastModifiedAt", SortDirectionENUM::asc},
      {"lastModifiedAt", "lastModifiedAt", SortDirectionENUM::desc}}},
    {"default descending: three steps on another column",
     "createdAt",
     SortDirectionENUM::desc,
     {{"createdAt", "createdAt", SortDirectionENUM::asc},
      {"createdAt", "createdAt", SortDirectionENUM::desc},
      {"settledAt", "settledAt", SortDirectionENUM::asc},
      {"settledAt", "settledAt", SortDirectionENUM::desc},
      {"settledAt", "createdAt", SortDirectionENUM::desc}}},
    {"the handling search's ascending default",
     "createdAt",
     SortDirectionENUM::asc,
     {{"createdAt", "createdAt", SortDirectionENUM::desc}, {"createdAt", "createdAt", SortDirectionENUM::asc}}},
};

TEST_F(OrderSearchCubitTest, TheHeaderTogglesThroughThreeStepsAndSearchesAgain)
{
    for (const auto& c : kSortToggleCases) {
        SCOPED_TRACE(c.name);
        client->sent.clear();
        make(OrderSearchFilter::settledOrders(storgata), QLatin1String(c.defaultField),
             {.sortDirection = c.givenDirection});
        for (const auto& [field, sortBy, direction] : c.clicks) {
            SCOPED_TRACE(field);
            // Counted before the click, so the check below proves one new search per click, not
            // just some search since the case began.
            const qsizetype before = searches().size();
            cubit->onSortChanged(QLatin1String(field));
            EXPECT_EQ(cubit->state().sortBy, QLatin1String(sortBy));
            EXPECT_EQ(cubit->state().sortDirection, direction);
            settle();
            ASSERT_EQ(searches().size(), before + 1) << "an empty text fetches page 1 at once";
            EXPECT_EQ(param(searches().last(), "sortBy"), QLatin1String(sortBy));
            EXPECT_EQ(param(searches().last(), "sortDirection"),
                      direction == SortDirectionENUM::asc ? QStringLiteral("ASC") : QStringLiteral("DESC"));
        }
        cubit->close();
        // None of the cases sorts by validUntil, so finding it in the state could only come from
        // this call.
        cubit->onSortChanged(QStringLiteral("validUntil"));
        EXPECT_NE(cubit->state().sortBy, QStringLiteral("validUntil")) << "nothing after close";
        cubit.reset();
    }
}

TEST_F(OrderSearchCubitTest, TheStatusSwitchesAndDeviationsFollowTheirRules)
{
    // Called before make(), so the cubit is created with this device setup in place of the one
    // from SetUp.
    test::useOrderSearchDevice(device, true);
    make(OrderSearchFilter::customerOrders(storgata), QStringLiteral("createdAt"));

    // The rule works in one direction. Turning canceled on clears unpaid, but turning unpaid on
    // afterwards leaves canceled on, so both can be set together.
    cubit->onToggleOnlyShowUnpaidOrders();
    cubit->onToggleOnlyShowCanceledOrders();
    EXPECT_TRUE(filter().onlyShowCanceledOrders.value);
    EXPECT_FALSE(filter().onlyShowUnpaidOrders.value) << "canceled on turns unpaid off";
    cubit->onToggleOnlyShowUnpaidOrders();
    EXPECT_TRUE(filter().onlyShowUnpaidOrders.value && filter().onlyShowCanceledOrders.value);
    settle();
    // With both switches on, the request carries the canceled status alone.
    EXPECT_EQ(body(searches().last()).at("orderStatuses"), nlohmann::json::parse(R"(["CANCELED"])"));
    cubit->onToggleOnlyShowCanceledOrders();
    EXPECT_TRUE(filter().onlyShowUnpaidOrders.value) << "canceled off leaves unpaid as it was";

    // The types belong to the switch: two are picked, switching off drops them, and switching on
    // again does not bring them back. The show flags are separate from the values and survive all
    // of this.
    cubit->onToggleOnlyShowWithDeviations();
    cubit->onDeviationTypeFilterPressed(OrderDeviationTypeENUM::stockIsMissing);
    cubit->onDeviationTypeFilterPressed(OrderDeviationTypeENUM::deliveryDateLate);
    EXPECT_EQ(filter().deviationTypes.value.size(), 2);
    cubit->onToggleOnlyShowWithDeviations();
    EXPECT_TRUE(filter().deviationTypes.value.isEmpty()) << "off clears the types";
    cubit->onToggleOnlyShowWithDeviations();
    EXPECT_TRUE(filter().onlyShowWithDeviations.value);
    EXPECT_TRUE(filter().deviationTypes.value.isEmpty()) << "on again starts with none";
    EXPECT_TRUE(filter().deviationTypes.show && filter().onlyShowWithDeviations.show) << "show flags kept";
}

TEST_F(OrderSearchCubitTest, EachChangeFetchesPageOneOnceAndAnEqualOneNothing)
{
    make(OrderSearchFilter::confirmedOrders(storgata), QStringLiteral("createdAt"));
    const DateRange week{DateRangeIntervalTypeENUM::custom, QDateTime(QDate(2026, 3, 2), QTime(0, 0), Qt::UTC),
                         QDateTime(QDate(2026, 3, 8), QTime(23, 59, 59), Qt::UTC)};
    cubit->onCreatedAtFilterChanged(week);
    settle();
    ASSERT_EQ(searches().size(), 1);
    EXPECT_EQ(param(searches().last(), "pageNumber"), "1");
    // The same value again leaves the filter equal, so settle() finds no fetch to run and the
    // count stays at 1.
    cubit->onCreatedAtFilterChanged(week);
    settle();
    EXPECT_EQ(searches().size(), 1) << "an equal range fetches nothing";

    // The confirmedOrders preset starts with this state selected, so pressing it removes it and
    // leaves the list empty.
    cubit->onOrderStateFilterPressed(OrderOrderStateENUM::confirmed);
    EXPECT_TRUE(filter().orderStates.value.isEmpty()) << "the only state toggled off";
    Product helmet;
    helmet.productUid = QStringLiteral("product-helmet");
    cubit->onProductChanged(helmet);
    cubit->onProductChanged(std::nullopt);
    EXPECT_TRUE(filter().products.value.isEmpty()) << "a cleared product leaves no entry";
    // Each call flips one user: user-1 goes in, user-2 goes in, user-1 comes out, which leaves
    // user-2 alone.
    cubit->onToggleTenantUserFilter(QStringLiteral("user-1"));
    cubit->onToggleTenantUserFilter(QStringLiteral("user-2"));
    cubit->onToggleTenantUserFilter(QStringLiteral("user-1"));
    settle();
    // Six filter calls since the last settle() lead to one search, which carries their combined
    // result. The date range set earlier is still part of it.
    ASSERT_EQ(searches().size(), 2) << "changes within the debounce fetch once";
    const auto sent = body(searches().last());
    EXPECT_EQ(sent.at("orderStates"), nlohmann::json::array()) << "an empty list restricts nothing";
    EXPECT_EQ(sent.at("productUids"), nlohmann::json::array());
    EXPECT_EQ(sent.at("tenantUserUids"), nlohmann::json::parse(R"(["user-2"])"));
    EXPECT_EQ(sent.at("createdAtFrom"), "2026-03-02T00:00:00.000Z");

    cubit->onCreatedAtFilterChanged(std::nullopt);
    EXPECT_FALSE(filter().createdAt.value.value.has_value());
    // Goes back to the whole preset the cubit was created with, including the order state and
    // users changed above.
    cubit->onFilterReset();
    EXPECT_TRUE(filter() == OrderSearchFilter::confirmedOrders(storgata));
}

TEST_F(OrderSearchCubitTest, ProductGroupsAreReadOnceAndOnlyWhenShown)
{
    make(OrderSearchFilter::confirmedOrders(storgata), QStringLiteral("createdAt"));
    // Nothing has to be loaded for this preset, so the wait is already over without any event
    // being pumped.
    ASSERT_TRUE(cubit->productGroups().isCompleted());
    EXPECT_EQ(productGroupReads(), 0) << "the preset hides them";

    // Scripted before make(), because the read may already go out while the cubit is being
    // created.
    client->script("GET", kProductGroupsPath, 200,
                   R"({"items":[{"createdAt":"2026-01-01T00:00:00Z","externalId":"","hasChildren":false,
                       "lastModifiedAt":"2026-01-01T00:00:00Z","name":"Sykler","parentUid":"","productCount":4,
                       "productGroupUid":"group-bikes"}],"paging":{"pageNumber":1,"pageSize":100,"totalCount":1}})");
    make(OrderSearchFilter::soldNotDelivered(storgata), QStringLiteral("createdAt"));
    const OrderSearchProductGroups groups = test::runTask(awaitOrderGroups(cubit));
    ASSERT_TRUE(groups.isComplete());
    ASSERT_EQ(groups.data->size(), 1);
    EXPECT_EQ(groups.data->first().name, "Sykler");
    // The count covers both cubits so far. The first one added 0, so this read belongs to the
    // second.
    EXPECT_EQ(productGroupReads(), 1);
    cubit->onToggleStoreFilter(QStringLiteral("store-other"));
    settle();
    EXPECT_EQ(productGroupReads(), 1) << "later filters do not read again";

    client->script("GET", kProductGroupsPath, 500, R"({"code":"ErrInternal","message":"Groups are down"})");
    make(OrderSearchFilter::deviationsList(storgata), QStringLiteral("createdAt"));
    const OrderSearchProductGroups failed = test::runTask(awaitOrderGroups(cubit));
    // A failed read arrives as a value with its error text, not as an exception, so the caller has
    // to check it before using the data.
    EXPECT_TRUE(failed.isError());
    EXPECT_EQ(failed.error, "Groups are down") << "the failure waits for whoever reads the groups";
    // The page fetch is answered by the standing empty page. An empty list counts as success, and
    // the failed groups do not change that.
    spawn(cubit->onFetchPage(1));
    settle();
    EXPECT_EQ(cubit->state().status, PaginatedSearchStatus::success) << "the list is unaffected";
}

} // namespace
