/*
 * Runs a sale lookup cubit against a scripted client and checks which searches go out and what the
 * state shows afterwards. A test queues replies by method and path, runs a cubit task to its end,
 * then reads the state together with sentSince(), which empties the request log so that the next
 * check counts only newer requests. A reply has to be queued before the call that needs it. The
 * cases cover the road filter, the product filter with its purchase window, paging with a failed
 * fetch, and the ticking of lines.
 */
#include <gtest/gtest.h>

#include "core/state/spawn.h"
#include "service/service_order_intake/state/service_order_intake_sale_lookup_cubit.h"
#include "support/pump.h"
#include "support/qstring_printer.h"
#include "support/recording_client.h"
#include "support/repository_cases.h"
#include "support/run_task.h"

using namespace tallyra;
using tallyra::test::RecordingClient;
using Road = ServiceIntakeLookupRoadENUM;

namespace sale_lookup_filter_tests {

// The tenant in both paths has to match the tenantUid that made() gives the user, or no scripted
// reply would fit the request.
const QString kFilterOrderSearch = QStringLiteral("/tenants/tenant-1/orders/search");
const QString kFilterReceiptSearch = QStringLiteral("/tenants/tenant-1/receipts/search");

// Names are looked up with at(), so one missing from the fixture throws instead of quietly giving
// a shorter page. Without a total, totalCount is the number of items here, so the page is
// complete. A total of 26 against the page size of 25 leaves a second page to fetch, even if this
// page holds one item.
QByteArray filterSalesPage(std::initializer_list<const char*> sales, qint64 pageNumber = 1,
                           std::optional<qint64> total = {})
{
    const api::Json all = test::loadWireFixture("service_sale_lookup", "sales.json");
    api::Json items = api::Json::array();
    for (const char* sale : sales)
        items.push_back(all.at(sale));
    api::Json page = {
        {"items", items},
        {"paging", {{"pageNumber", pageNumber}, {"pageSize", 25}, {"totalCount", total.value_or(sales.size())}}}};
    return QByteArray::fromStdString(page.dump());
}

// Lines with the same order belong to one sale, so the default keeps them together and a test
// passes another order to get a line of a different sale. The product is the one made() uses for
// its model.
ServiceIntakeSaleLine filterLine(const char* uid, const char* order = "o-4")
{
    ServiceIntakeSaleLine line;
    line.orderUid = QString::fromLatin1(order);
    line.orderItemUid = QString::fromLatin1(uid);
    line.productUid = QStringLiteral("p-phone");
    return line;
}

class ServiceOrderIntakeSaleLookupFiltersTest : public ::testing::Test {
protected:
    // Each call gives a new cubit over the fixture's single client, so two cubits in one test
    // share its request log and scripts. The model stays unset unless asked for, because toggling
    // without one is a case of its own.
    std::shared_ptr<ServiceOrderIntakeSaleLookupCubit>
    made(bool withModel = false, QList<ServiceIntakeSaleLine> given = {}, QString initialText = {})
    {
        auto api = test::coreApiOver(client);
        TallyraUser user;
        user.tenantUid = QStringLiteral("tenant-1");
        user.storeUid = QStringLiteral("st-oslo");
        ServiceOrderIntakeSaleLookupInputs inputs{user, OrderRepository(api), ReceiptRepository(api)};
        inputs.stores = {ServiceStore{"st-oslo", "Oslo sentrum", "org-1", true}};
        inputs.location = QTimeZone("Europe/Oslo");
        inputs.givenLines = std::move(given);
        inputs.initialText = std::move(initialText);
        if (withModel)
            inputs.model = ServiceIntakeSaleLookupModel{QStringLiteral("p-phone"), QStringLiteral("Phone X")};
        return std::make_shared<ServiceOrderIntakeSaleLookupCubit>(std::move(inputs));
    }
    // The search bodies sent since the last look, as "orders:<body>" or "receipts:<body>".
    QStringList sentSince()
    {
        // Each entry is the bare word for the path, in sending order. Any path other than the
        // receipt search counts as orders.
        QStringList out;
        for (const auto& s : client->sent)
            out << (s.url.path() == kFilterReceiptSearch ? QStringLiteral("receipts") : QStringLiteral("orders"));
        client->sent.clear();
        return out;
    }

    // Held by the fixture as well as handed to the API, so replies can still be queued after the
    // cubit exists.
    std::shared_ptr<RecordingClient> client = std::make_shared<RecordingClient>();
};

TEST_F(ServiceOrderIntakeSaleLookupFiltersTest, ARoadChangeSearchesAgainOnlyAfterAFirstSearch)
{
    auto cubit = made();
    test::runTask(cubit->onRoadChanged(Road::voucher));
    EXPECT_EQ(cubit->state().road, Road::voucher);
    EXPECT_TRUE(sentSince().isEmpty()) << "nothing asked yet";
    // Back to no chosen road, so the first search below goes to orders and receipts alike.
    test::runTask(cubit->onRoadChanged(std::nullopt));

    cubit->onTextChanged(QStringLiteral("sn-3"));
    // With no road chosen this text sends two order searches and one receipt search, so three
    // replies must be waiting.
    for (int i = 0; i < 2; ++i)
        client->script("POST", kFilterOrderSearch, 200, filterSalesPage({"settledOrder"}));
    client->script("POST", kFilterReceiptSearch, 200, filterSalesPage({"receipt"}));
    test::runTask(cubit->onSearchSubmitted());
    EXPECT_EQ(sentSince(), (QStringList{"orders", "orders", "receipts"}));

    // An empty page also has a total of 0. The order found earlier must not linger, or
    // hasNoMatch() would stay false.
    client->script("POST", kFilterReceiptSearch, 200, filterSalesPage({}));
    test::runTask(cubit->onRoadChanged(Road::voucher));
    EXPECT_EQ(sentSince(), QStringList{"receipts"}) << "only the chosen road is asked";
    EXPECT_TRUE(cubit->state().hasNoMatch());
    test::runTask(cubit->onRoadChanged(Road::voucher));
    EXPECT_TRUE(sentSince().isEmpty()) << "the same road again does nothing";

    for (int i = 0; i < 2; ++i)
        client->script("POST", kFilterOrderSearch, 200, filterSalesPage({"settledOrder"}));
    client->script("POST", kFilterReceiptSearch, 200, filterSalesPage({"receipt"}));
    test::runTask(cubit->onRoadChanged(std::nullopt));
    EXPECT_EQ(cubit->state().road, std::nullopt) << "All";
    EXPECT_EQ(sentSince(), (QStringList{"orders", "orders", "receipts"}));
    EXPECT_FALSE(cubit->state().hasNoMatch());
}

TEST_F(ServiceOrderIntakeSaleLookupFiltersTest, TheProductFilterAndItsWindowSearchOnlyWhenAsked)
{
    auto without = made();
    // The whole state is kept and compared, so a change to any field that counts in equality would
    // show.
    const auto before = without->state();
    test::runTask(without->onModelToggled());
    EXPECT_EQ(without->state(), before) << "no model, nothing to toggle";

    auto cubit = made(true);
    test::runTask(cubit->onModelToggled());
    EXPECT_EQ(cubit->state().productUid(), "p-phone");
    EXPECT_TRUE(cubit->state().isWindowShown());
    cubit->onTextChanged(QStringLiteral("Kari"));
    EXPECT_FALSE(cubit->state().isWindowShown()) << "a text hides the window";
    // Spaces alone count as a blank text, so the window comes back although the text is not empty.
    cubit->onTextChanged(QStringLiteral("  "));
    EXPECT_TRUE(cubit->state().isWindowShown());

    const QDateTime may1(QDate(2026, 5, 1), QTime(15, 0), QTimeZone("Europe/Oslo"));
    const QDateTime april3(QDate(2026, 4, 3), QTime(9, 0), QTimeZone("Europe/Oslo"));
    cubit->onPurchasedFromChanged(may1);
    cubit->onPurchasedToChanged(april3);
    cubit->onShopsChanged({"st-bergen", "st-oslo"});
    EXPECT_TRUE(cubit->state().window.isBackwards());
    EXPECT_FALSE(cubit->state().canSearch()) << "a backwards window cannot be searched";
    // A missing start is not taken as an open-ended window: searching stays blocked until a start
    // is set again. Two days before 3 April gives 1 April, which lies before the end.
    cubit->onPurchasedFromChanged(std::nullopt);
    EXPECT_EQ(cubit->state().window.purchasedFrom, std::nullopt);
    EXPECT_FALSE(cubit->state().canSearch());
    cubit->onPurchasedFromChanged(april3.addDays(-2));
    EXPECT_TRUE(cubit->state().canSearch());
    // The log has not been emptied since the test began, so this covers the toggles and text
    // changes above as well.
    EXPECT_TRUE(sentSince().isEmpty()) << "changing the window never searches";

    client->script("POST", kFilterOrderSearch, 200, filterSalesPage({"settledOrder"}));
    test::runTask(cubit->onSearchSubmitted());
    const QStringList sent = sentSince();
    ASSERT_EQ(sent, QStringList{"orders"});
    EXPECT_EQ(cubit->state().question().ask, ServiceIntakeSaleLookupAskENUM::model);
    EXPECT_FALSE(cubit->state().drawnLines().isEmpty());

    // The text is still two spaces, so switching the filter off leaves no question, and the lines
    // found before must go without a new request.
    test::runTask(cubit->onModelToggled());
    EXPECT_TRUE(sentSince().isEmpty()) << "without the filter a blank text asks nothing";
    EXPECT_EQ(cubit->state().question().ask, ServiceIntakeSaleLookupAskENUM::nothing);
    EXPECT_TRUE(cubit->state().drawnLines().isEmpty());
    EXPECT_FALSE(cubit->state().isWindowShown());
}

TEST_F(ServiceOrderIntakeSaleLookupFiltersTest, ShowingCountsTheLastPageAndFailuresReadFromEitherFetch)
{
    auto cubit = made();
    cubit->onTextChanged(QStringLiteral("Ingrid Ås"));
    client->script("POST", kFilterOrderSearch, 200, filterSalesPage({"settledOrder"}, 1, 26));
    test::runTask(cubit->onSearchSubmitted());
    EXPECT_EQ(cubit->state().showing(), (ServiceIntakeSaleLookupTruncation{1, 26}));
    EXPECT_EQ(cubit->state().failure(), std::nullopt);

    client->script("POST", kFilterOrderSearch, 503, R"({"code":"ErrUnavailable","message":"Try again later"})");
    test::runTask(cubit->onShowMorePressed());
    // The failed second page is kept in loadMore, apart from the first fetch, which is why the
    // first page survives it.
    EXPECT_EQ(cubit->state().failure(), cubit->state().loadMore.error);
    EXPECT_TRUE(cubit->state().failure().has_value());
    EXPECT_EQ(cubit->state().showing(), (ServiceIntakeSaleLookupTruncation{1, 26})) << "page 1 still shown";

    // Only two items have arrived by now, so counting them could not show that 26 were reached.
    // Page 2 at 25 a page covers up to 50, which does.
    client->script("POST", kFilterOrderSearch, 200, filterSalesPage({"cancelledOffer"}, 2, 26));
    test::runTask(cubit->onShowMorePressed());
    EXPECT_EQ(cubit->state().failure(), std::nullopt);
    EXPECT_EQ(cubit->state().showing(), std::nullopt) << "all 26 fetched";
    EXPECT_FALSE(cubit->state().hasNoMatch());

    client->holdNext("POST", kFilterOrderSearch);
    client->script("POST", kFilterOrderSearch, 200, filterSalesPage({}));
    cubit->onTextChanged(QStringLiteral("Kari Nordmann"));
    // The reply is held back, so runTask would wait for an answer that cannot come yet. Spawning
    // lets the test look at the state mid-search, then release the reply and pump until the search
    // ends.
    spawn(cubit->onSearchSubmitted());
    EXPECT_FALSE(cubit->state().hasNoMatch()) << "not while searching";
    EXPECT_EQ(cubit->state().showing(), std::nullopt);
    client->releaseOldest("POST", kFilterOrderSearch);
    test::pumpUntil([&] { return !cubit->state().isSearching(); });
    EXPECT_TRUE(cubit->state().hasNoMatch());
}

TEST_F(ServiceOrderIntakeSaleLookupFiltersTest, TicksFollowTheRulesAndDropOutWhenTheirLinesGo)
{
    auto cubit =
        made(false, {filterLine("a1"), filterLine("a2"), filterLine("a3"), filterLine("a4"), filterLine("c1", "o-5")},
             QStringLiteral("10071"));
    const QSet<QString> registered{"a3"};
    cubit->onLineTickToggled(filterLine("a3"), 3, registered);
    EXPECT_TRUE(cubit->state().tickedLineUids.isEmpty()) << "a registered line is not ticked";
    // Pressed as a2, a1, a4 but expected as a1, a2, a4, the order in which the lines were given.
    cubit->onLineTickToggled(filterLine("a2"), 3, registered);
    cubit->onLineTickToggled(filterLine("a1"), 3, registered);
    cubit->onLineTickToggled(filterLine("a4"), 3, registered);
    EXPECT_EQ(cubit->state().tickedLineUids, (QList<QString>{"a1", "a2", "a4"}));
    cubit->onLineTickToggled(filterLine("c1", "o-5"), 3, registered);
    EXPECT_EQ(cubit->state().tickedLineUids, QList<QString>{"c1"}) << "another sale starts afresh";
    cubit->onTickAllPressed({filterLine("a1"), filterLine("a2")});
    EXPECT_EQ(cubit->state().liveTicks(registered), (QList<QString>{"a1", "a2"}));
    // Registered lines are left out when the ticks are read, so a1 disappears here without being
    // unticked.
    EXPECT_EQ(cubit->state().liveTicks({"a1"}), QList<QString>{"a2"});

    cubit->onTextChanged(QStringLiteral("Kari Nordmann"));
    client->script("POST", kFilterOrderSearch, 200, filterSalesPage({"cancelledOffer"}));
    test::runTask(cubit->onSearchSubmitted());
    // The registered set is empty, so only the vanished lines can explain why no tick is left.
    EXPECT_TRUE(cubit->state().liveTicks({}).isEmpty()) << "their lines are no longer drawn";
}

} // namespace sale_lookup_filter_tests
