/*
 * Turns a DeliveriesSearchFilter into a sent request and checks the JSON body and query string
 * that come out. The filter goes through a real DeliveryRepository over a recording client, so
 * sent can answer an empty page and hand back what was asked. First searches are compared as whole
 * bodies with stored fixtures, while filters changed by copyWith are checked field by field.
 */
#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrlQuery>

#include "data/models/order_delivery/order_delivery_requests.h"
#include "data/repository/delivery_repository.h"
#include "features/deliveries/deliveries_search_filter.h"
#include "support/order_receipt_context.h"
#include "support/qstring_printer.h"

using namespace tallyra;
using namespace tallyra::test;

namespace {

DeliveryProviderWithMethod searchPair(const char* provider, const char* method)
{
    DeliveryProviderWithMethod p;
    p.deliveryProvider.deliveryProviderUid = provider;
    p.deliveryProviderMethod.deliveryProviderMethodUid = method;
    return p;
}

const QList<DeliveryProviderWithMethod> kSearchPairs = {searchPair("prov-a", "a1"), searchPair("prov-a", "a2"),
                                                        searchPair("prov-b", "b1")};

class DeliveriesSearchTest : public ::testing::Test {
protected:
    // The body and query the repository sends for the filter's first page.
    std::pair<QJsonObject, QUrlQuery> sent(const DeliveriesSearchFilter& filter, const QString& sortBy)
    {
        // The answer has to be in place before the task runs. An empty page is enough, as the
        // tests look at the request alone.
        ctx.client->answer = RecordingClient::respond(
            200, R"({"items": [], "paging": {"pageNumber": 1, "pageSize": 30, "totalCount": 0}})");
        DeliveryRepository repository(ctx.api());
        runTask(repository.search(filter.toDeliverySearchRequest(std::nullopt), 1, sortBy, "tenant-r"));
        // last() needs a non-empty list, so the request must be out by the time runTask returns. A
        // request without a body comes back as an empty object.
        const auto& s = ctx.client->sent.last();
        return {QJsonDocument::fromJson(s.bodyText().value_or(QString()).toUtf8()).object(), QUrlQuery(s.url)};
    }
    static QString fixture(const char* name)
    {
        // Reading the fixture into a QJsonObject and printing it again sorts its keys as in the
        // sent body, so key order and layout in the fixture do not matter. The order inside arrays
        // does.
        return compact(
            QJsonDocument::fromJson(QByteArray::fromStdString(loadWireFixture("deliveries", name).dump())).object());
    }
    static QString compact(const QJsonObject& o)
    {
        return QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact));
    }

    OrderReceiptContext ctx;
};

} // namespace

TEST_F(DeliveriesSearchTest, TheFirstSearchesOfBothPages)
{
    const auto shipping =
        DeliveriesSearchFilter::initial(kSearchPairs, OrderDeliveryTypeENUM::shipping, "store-device");
    const auto [shipBody, shipQuery] = sent(shipping, "expectedDate");
    EXPECT_EQ(compact(shipBody), fixture("shipping_first_search.json"));
    EXPECT_EQ(shipQuery.queryItemValue("sortBy"), "expectedDate");
    EXPECT_EQ(shipQuery.queryItemValue("pageSize"), "30");
    // Read before the pickup search below, which would become the last request.
    EXPECT_EQ(ctx.client->sent.last().url.path(), "/tenants/tenant-r/deliveries/search");

    const auto pickup =
        DeliveriesSearchFilter::initial(kSearchPairs, OrderDeliveryTypeENUM::storePickup, "store-device");
    EXPECT_EQ(compact(sent(pickup, "agreedDate").first), fixture("pickup_first_search.json"));
    EXPECT_FALSE(pickup.deliveryProviderUids.show);
    EXPECT_FALSE(pickup.expectedDateRange.show);
    EXPECT_TRUE(pickup.latestDateRange.show);
    EXPECT_FALSE(pickup.onlyPaidOrders.show);
}

TEST_F(DeliveriesSearchTest, ProviderAndMethodChoicesAreKeptApart)
{
    auto f = DeliveriesSearchFilter::initial(kSearchPairs, OrderDeliveryTypeENUM::shipping, "store-device");
    // Untick provider a: it leaves the request, its methods stay chosen.
    f = f.copyWith({.deliveryProviderUids = toggledFilterValue(f.deliveryProviderUids.value, QString("prov-a"))});
    // The method lookup does not depend on its provider being ticked: a1 still counts as active
    // while prov-a is out.
    EXPECT_TRUE(f.isDeliveryProviderMethodActive("a1"));
    auto providers = sent(f, "expectedDate").first["deliveryProviders"].toArray();
    // Must hold before the indexing below, since operator[] on a non-const QJsonArray needs a
    // valid index.
    ASSERT_EQ(providers.size(), 1);
    EXPECT_EQ(providers[0].toObject()["uid"], "prov-b");
    // The second toggle puts prov-a back behind prov-b, so the request lists prov-b at index 0 and
    // prov-a at index 1.
    f = f.copyWith({.deliveryProviderUids = toggledFilterValue(f.deliveryProviderUids.value, QString("prov-a"))});
    providers = sent(f, "expectedDate").first["deliveryProviders"].toArray();
    ASSERT_EQ(providers.size(), 2);
    EXPECT_EQ(providers[1].toObject()["deliveryProviderMethodUids"], QJsonArray({"a1", "a2"}))
        << "ticked again with its methods as they were";

    // Every method of b unticked: b goes with an empty list.
    f = f.copyWith({.deliveryProviderMethodUids = std::pair{QString("prov-b"), QList<QString>{}}});
    providers = sent(f, "expectedDate").first["deliveryProviders"].toArray();
    EXPECT_EQ(providers[0].toObject(), QJsonObject({{"uid", "prov-b"}, {"deliveryProviderMethodUids", QJsonArray{}}}));
}

TEST_F(DeliveriesSearchTest, DateRangesGoAsDaysAndPaidOrdersAsTheSettleState)
{
    auto f = DeliveriesSearchFilter::initial(kSearchPairs, OrderDeliveryTypeENUM::shipping, "store-device");
    DateRange today;
    today.type = DateRangeIntervalTypeENUM::today;
    // Both ends lie on the same day, 00:00:00 and 23:59:59, and the body keeps the day alone: from
    // and to are both 2026-03-14.
    today.start = QDateTime(QDate(2026, 3, 14), QTime(0, 0), Qt::UTC);
    today.end = QDateTime(QDate(2026, 3, 14), QTime(23, 59, 59), Qt::UTC);
    // Fields left out of copyWith keep their value. The wrapper makes clearing possible: a filled
    // one sets the range, the empty one at the end of the test removes it.
    f = f.copyWith({.agreedDateRange = Wrapped<DateRange>{today}, .onlyPaidOrders = true});
    const QJsonObject body = sent(f, "expectedDate").first;
    EXPECT_EQ(body["shipping"].toObject(),
              QJsonObject({{"agreed", QJsonObject{{"from", "2026-03-14"}, {"to", "2026-03-14"}}}}));
    // The paid orders choice reaches the body although it adds nothing to activeCount below.
    EXPECT_EQ(body["orderSettleStates"], QJsonArray({"COMPLETE"}));
    EXPECT_EQ(f.activeCount(), 2 + 1 + 3 + 2 + 1) << "paid orders are hidden and count nothing";

    const auto reset = DeliveriesSearchFilter::initial(kSearchPairs, OrderDeliveryTypeENUM::shipping, "store-device");
    EXPECT_FALSE(f == reset);
    // Undoing both changes must leave no trace, so the filter equals a fresh one by value.
    EXPECT_TRUE(f.copyWith({.agreedDateRange = Wrapped<DateRange>{}, .onlyPaidOrders = false}) == reset);
}
