// The nine presets as requests and shown parts, and the rules of the request and the filter.

#include <gtest/gtest.h>

#include <QStringList>
#include <functional>

#include "features/orders/search/order_search_filter.h"
#include "order_search_test_support.h"
#include "support/wire_fixtures.h"

using namespace tallyra;

namespace {

// Names go by position: shownOrderFilterParts pairs entry i with element i of filterValues(), so
// both must keep the same order and the same 24 entries. A part added in the middle of the filter
// without a name at the same place here shifts each later name by one.
const QStringList kOrderFilterPartNames = {"storeUids",
                                           "deliverFromStoreUids",
                                           "orderStatuses",
                                           "orderStates",
                                           "settleStates",
                                           "deliveryStates",
                                           "handlingStates",
                                           "orderTypes",
                                           "customerUid",
                                           "products",
                                           "productGroups",
                                           "handlings",
                                           "createdAt",
                                           "settledAt",
                                           "tenantUserUids",
                                           "onlyShowUnpaidOrders",
                                           "onlyShowCanceledOrders",
                                           "onlyShowUnconfirmedPurchaseOrders",
                                           "reservationTypes",
                                           "isCustomerOrder",
                                           "hasReservedLines",
                                           "stockStatuses",
                                           "onlyShowWithDeviations",
                                           "deviationTypes"};

Handling pickupHandling()
{
    Handling h;
    h.handlingUid = QStringLiteral("handling-pickup");
    h.name = QStringLiteral("Klargjør for henting");
    return h;
}

Product helmetProduct()
{
    Product p;
    p.productUid = QStringLiteral("product-helmet");
    p.name = QStringLiteral("Sykkelhjelm Pro");
    return p;
}

// The filter is made by calling build, not stored ready-made. The table below is initialised
// before any test runs, so a stored filter would be built before useOrderSearchDevice has set a
// store or an extension.
struct OrderPresetCase {
    const char* name;
    std::function<OrderSearchFilter()> build;
};

// The uid equals the storeUid that useOrderSearchDevice gives the device, so presets built with it
// ask for the device's own store.
const QList<QString> kOwnStore = {QStringLiteral("store-own")};

// The name is more than a label: the test uses it as the key under "presets" in presets.json, and
// at() throws when the key is absent. A new or renamed row therefore needs the same change in the
// fixture. individualCustomer is the one preset here that takes a customer uid instead of a store
// list.
const OrderPresetCase kOrderPresetCases[] = {
    {"orderHandlings", [] { return OrderSearchFilter::orderHandlings(kOwnStore, {pickupHandling()}); }},
    {"customerOrders", [] { return OrderSearchFilter::customerOrders(kOwnStore); }},
    {"settledOrders", [] { return OrderSearchFilter::settledOrders(kOwnStore); }},
    {"confirmedOrders", [] { return OrderSearchFilter::confirmedOrders(kOwnStore); }},
    {"parkedOrders", [] { return OrderSearchFilter::parkedOrders(kOwnStore); }},
    {"individualCustomer", [] { return OrderSearchFilter::individualCustomer(QStringLiteral("customer-ola")); }},
    {"deviationsList", [] { return OrderSearchFilter::deviationsList(kOwnStore); }},
    {"productReservations", [] { return OrderSearchFilter::productReservations(kOwnStore, {helmetProduct()}); }},
    {"soldNotDelivered", [] { return OrderSearchFilter::soldNotDelivered(kOwnStore); }},
};

// Turns the show flags into names, which makes a failed comparison readable. The index runs over
// the filter's parts, so kOrderFilterPartNames has to be at least as long as filterValues().
QStringList shownOrderFilterParts(const OrderSearchFilter& f)
{
    QStringList shown;
    const auto parts = f.filterValues();
    for (qsizetype i = 0; i < parts.size(); ++i)
        if (parts[i]->show)
            shown << kOrderFilterPartNames[i];
    return shown;
}

// Expects a JSON array of strings; get<std::string> throws on an element of another type, which
// fails the test instead of skipping the entry.
QStringList fixtureNames(const api::Json& list)
{
    QStringList out;
    for (const auto& n : list)
        out << QString::fromStdString(n.get<std::string>());
    return out;
}

class OrderSearchFilterTest : public ::testing::Test {
protected:
    test::TestDeviceContext device;
    // GoogleTest makes a new fixture object for each test, so the file is read again each time and
    // no test sees another's device or data.
    const api::Json fixture = test::loadWireFixture("order_search", "presets.json");
};

TEST_F(OrderSearchFilterTest, EveryPresetSendsItsRequestAndShowsItsPartsWithAndWithoutTheExtension)
{
    // Both rounds use the same device context. useOrderSearchDevice starts from an empty
    // DeviceInfo each time, so nothing from one round stays for the next.
    for (const bool deviations : {false, true}) {
        test::useOrderSearchDevice(device, deviations);
        for (const auto& c : kOrderPresetCases) {
            SCOPED_TRACE(std::string(c.name) + (deviations ? " with deviations" : " without deviations"));
            const api::Json& expected = fixture.at("presets").at(c.name);
            const OrderSearchFilter f = c.build();
            EXPECT_EQ(f.filterValues().size(), 24);
            QStringList shown = fixtureNames(expected.at("shown"));
            // "shown" lists the parts that show in both rounds, and "shownWithDeviations" the ones
            // that the extension adds. A preset that gains nothing still needs the second key,
            // since at() throws without it.
            if (deviations)
                shown << fixtureNames(expected.at("shownWithDeviations"));
            QStringList actual = shownOrderFilterParts(f);
            // Both lists are sorted, so the order of the parts does not matter, while a missing,
            // extra or doubled name still fails.
            shown.sort();
            actual.sort();
            EXPECT_EQ(actual, shown);
            EXPECT_EQ(f.isAnyShown(), !shown.isEmpty());
            // The same "request" is expected in both rounds: the extension changes what is shown,
            // not what a fresh preset sends. Dumping and parsing the fixture gives both sides the
            // same JSON type, so the order of keys has no effect.
            EXPECT_EQ(test::orderSearchBody(f.toOrderTenantSearch(std::nullopt)),
                      nlohmann::json::parse(expected.at("request").dump()));
        }
    }
}

TEST_F(OrderSearchFilterTest, TheStatusSwitchesOverrideTheStatesWithoutLosingThem)
{
    test::useOrderSearchDevice(device, false);
    // The settle state is chosen on top of the preset so that the switches have something to
    // suppress besides the order states.
    const OrderSearchFilter chosen =
        OrderSearchFilter::customerOrders(kOwnStore).copyWith({.settleStates = QList{OrderSettleStateENUM::complete}});
    struct SwitchCase {
        const char* name;
        bool unpaid;
        bool canceled;
        const char* statuses;
        const char* orderStates;
    } const switchCases[] = {
        {"off", false, false, R"([])", R"(["COMPLETE","CONFIRMED","PARKED"])"},
        {"unpaid", true, false, R"(["UNPAID"])", R"([])"},
        {"canceled", false, true, R"(["CANCELED"])", R"([])"},
        {"both: canceled wins", true, true, R"(["CANCELED"])", R"([])"},
    };
    // Each row copies from the untouched chosen filter, so a switch set in one row is not carried
    // into the next. The "off" row then proves that the chosen states are still there.
    for (const auto& c : switchCases) {
        SCOPED_TRACE(c.name);
        const auto body = test::orderSearchBody(
            chosen.copyWith({.onlyShowCanceledOrders = c.canceled, .onlyShowUnpaidOrders = c.unpaid})
                .toOrderTenantSearch(QStringLiteral("ola")));
        EXPECT_EQ(body.at("orderStatuses"), nlohmann::json::parse(c.statuses));
        EXPECT_EQ(body.at("orderStates"), nlohmann::json::parse(c.orderStates));
        // The conditional applies to the whole "or": with either switch on 0 settle states are
        // sent, with both off the 1 chosen above.
        EXPECT_EQ(body.at("settleStates").size(), c.unpaid || c.canceled ? 0u : 1u);
        EXPECT_EQ(body.at("query"), "ola");
    }
}

TEST_F(OrderSearchFilterTest, DeviationTypesTravelOnlyWhileTheSwitchIsOn)
{
    test::useOrderSearchDevice(device, true);
    // Only the type is set here. The preset leaves onlyShowWithDeviations off, which gives the
    // case of a type chosen without its switch.
    const OrderSearchFilter typed = OrderSearchFilter::soldNotDelivered(kOwnStore).copyWith(
        {.deviationTypes = QList{OrderDeviationTypeENUM::stockIsMissing}});
    auto off = test::orderSearchBody(typed.toOrderTenantSearch(std::nullopt));
    // With the switch off the key is left out and not sent as false, while deviationTypes stays in
    // the body as an empty array.
    EXPECT_FALSE(off.contains("hasDeviations"));
    EXPECT_EQ(off.at("deviationTypes"), nlohmann::json::array());
    // Turning on the switch alone brings the type back, so the filter had kept it and only the
    // request left it out.
    auto on = test::orderSearchBody(typed.copyWith({.onlyShowWithDeviations = true}).toOrderTenantSearch(std::nullopt));
    EXPECT_EQ(on.at("hasDeviations"), true);
    EXPECT_EQ(on.at("deviationTypes"), nlohmann::json::parse(R"(["STOCK_IS_MISSING"])"));
}

TEST_F(OrderSearchFilterTest, RangesProductsGroupsAndOtherStoresGoAsTheirUids)
{
    test::useOrderSearchDevice(device, false);
    ProductGroup bikes;
    bikes.productGroupUid = QStringLiteral("group-bikes");
    ProductGroup helmets;
    helmets.productGroupUid = QStringLiteral("group-helmets");
    // The parent link makes helmets redundant once bikes is chosen too. Shoes has no parent and
    // must stay, so three chosen groups become two uids.
    helmets.parentUid = bikes.productGroupUid;
    ProductGroup shoes;
    shoes.productGroupUid = QStringLiteral("group-shoes");
    // The range is given in UTC, so the expected texts below do not depend on the time zone of the
    // machine.
    DateRange week{DateRangeIntervalTypeENUM::custom, QDateTime(QDate(2026, 3, 2), QTime(0, 0), Qt::UTC),
                   QDateTime(QDate(2026, 3, 8), QTime(23, 59, 59), Qt::UTC)};
    const OrderSearchFilter f = OrderSearchFilter::soldNotDelivered({QStringLiteral("store-other")})
                                    .copyWith({.createdAt = Wrapped<DateRange>{week},
                                               .productGroups = QList{bikes, helmets, shoes},
                                               .products = QList{helmetProduct()}});
    // The second argument asks for stock information and comes back as includeStockInfo in the
    // body.
    const auto body = test::orderSearchBody(f.toOrderTenantSearch(std::nullopt, true));
    EXPECT_EQ(body.at("organizationUids"), nlohmann::json::parse(R"(["org-own"])")) << "not only the own store";
    EXPECT_EQ(body.at("productUids"), nlohmann::json::parse(R"(["product-helmet"])"));
    EXPECT_EQ(body.at("productGroupUids"), nlohmann::json::parse(R"(["group-bikes","group-shoes"])"))
        << "only the top-most chosen groups";
    EXPECT_EQ(body.at("createdAtFrom"), "2026-03-02T00:00:00.000Z");
    EXPECT_EQ(body.at("createdAtTo"), "2026-03-08T23:59:59.000Z");
    EXPECT_FALSE(body.contains("settledAtFrom"));
    EXPECT_EQ(body.at("includeStockInfo"), true);
    EXPECT_FALSE(body.contains("orderNumber"));
    EXPECT_FALSE(body.contains("serviceNumber"));
}

TEST_F(OrderSearchFilterTest, EqualityCopyWithAndTheSingleSeller)
{
    test::useOrderSearchDevice(device, false);
    EXPECT_TRUE(OrderSearchFilter::settledOrders(kOwnStore) == OrderSearchFilter::settledOrders(kOwnStore));
    OrderSearchFilter flagged = OrderSearchFilter::settledOrders(kOwnStore);
    // This works only while the settled preset shows its products part. If the preset hid it, the
    // assignment would change nothing and the two filters would be equal.
    flagged.products.show = false;
    EXPECT_FALSE(flagged == OrderSearchFilter::settledOrders(kOwnStore)) << "a show flag counts";

    const OrderSearchFilter base = OrderSearchFilter::confirmedOrders(kOwnStore);
    const OrderSearchFilter changed = base.copyWith(
        {.settledAt = Wrapped<DateRange>{DateRange::today()}, .tenantUserUids = QList<QString>{"user-1"}});
    EXPECT_FALSE(changed.settledAt.show) << "copyWith keeps every show flag";
    EXPECT_TRUE(changed.tenantUserUids.show);
    EXPECT_TRUE(changed.settledAt.value.value.has_value());
    // A Wrapped without a value is a change to "none", whereas a field left out of the change, as
    // in copyWith({}) below, keeps the old value.
    EXPECT_TRUE(changed.copyWith({.settledAt = Wrapped<DateRange>{}}).settledAt.value.value == std::nullopt)
        << "an explicit none clears";
    EXPECT_TRUE(changed.copyWith({}) == changed) << "an empty change changes nothing";

    EXPECT_TRUE(changed.isSingleTenantUserUidActive("user-1"));
    // The uid is among the two chosen, but the answer is true only when it is the sole one. The
    // base filter, with no seller chosen, gives false as well.
    EXPECT_FALSE(
        base.copyWith({.tenantUserUids = QList<QString>{"user-1", "user-2"}}).isSingleTenantUserUidActive("user-1"));
    EXPECT_FALSE(base.isSingleTenantUserUidActive("user-1"));
}

} // namespace
