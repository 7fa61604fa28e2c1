// Delivery options with their lowest prices, the services offered with products, the providers'
// methods and their timeslots.

#include <gtest/gtest.h>

#include "data/models/order_delivery/delivery_option.h"
#include "data/models/order_delivery/delivery_provider.h"
#include "data/models/order_delivery/order_delivery.h"
#include "data/models/order_delivery/service_product.h"
#include "support/qstring_printer.h"
#include "support/wire_fixtures.h"
#include "tallyra_api/api_utils.h"
#include "tallyra_api/gen/DeliveryOptionRequestSchema.h"
#include "tallyra_api/gen/DeliveryProviderMethodResponseSchema.h"
#include "tallyra_api/gen/DeliveryProviderMethodTimeslotAvailableListResponse.h"

using namespace tallyra;
using api::DateTime;
using api::Json;

namespace {

// The price is the one member the lowest-price cases need; the rest keeps its defaults.
DeliveryOptionPickupPoint optionPickupAt(qint64 price)
{
    DeliveryOptionPickupPoint p;
    p.price = price;
    return p;
}

// Services are told apart by their uid in these tests, so no other product member is filled in.
StoreProduct offeredService(const char* uid)
{
    StoreProduct p;
    p.productUid = uid;
    return p;
}

Json providersFixture() { return test::loadWireFixture("delivery_models", "providers_and_timeslots.json"); }

} // namespace

// The kinds are not compared with each other: the first kind that holds an option decides, and the
// minimum is taken within that kind.
TEST(DeliveryOptionModels, LowestPriceLooksAtTheFirstKindThatHasAny)
{
    struct LowestPriceCase {
        const char* name;
        QList<qint64> pickups;
        QList<qint64> addresses;
        QList<qint64> parcels;
        std::optional<qint64> lowest;
    };
    // In the first row the parcel at 1000 is cheaper than both pickups, but pickups come first, so
    // the answer is min(9900, 4900) = 4900. A price that occurs twice does no harm, and with no
    // options the result is absent and not zero.
    const LowestPriceCase cases[] = {
        {"pickups at 9900 and 4900, a parcel at 1000", {9900, 4900}, {}, {1000}, 4900},
        {"addresses at 15000 and 12000", {}, {15000, 12000}, {}, 12000},
        {"parcels only, one price twice", {}, {}, {3000, 2500, 2500}, 2500},
        {"nothing", {}, {}, {}, std::nullopt},
    };
    for (const LowestPriceCase& c : cases) {
        OrderDeliveryOption option;
        for (qint64 price : c.pickups)
            option.pickupDelivery.append(optionPickupAt(price));
        for (qint64 price : c.addresses)
            option.addressDelivery.append(DeliveryOptionAddress{DateTime(), "08:00", "16:00", price});
        for (qint64 price : c.parcels)
            option.parcelDelivery.append(DeliveryOptionParcel{DateTime(), price});
        EXPECT_EQ(option.lowestPrice(), c.lowest) << c.name;
        // An option has delivery options exactly when it has a lowest price, so one expected value
        // serves both checks.
        EXPECT_EQ(option.hasDeliveryOptions(), c.lowest.has_value()) << c.name;
        EXPECT_EQ(option.isPickupDelivery(), !c.pickups.isEmpty()) << c.name;
        EXPECT_EQ(option.isParcelDelivery(), !c.parcels.isEmpty()) << c.name;
    }

    EXPECT_TRUE(OrderDeliveryOptions{}.hasNoOptionsOrMessages());
    // A message alone is enough to make the answer worth showing, even with no options in it. The
    // second list holds messages and the third holds errors.
    EXPECT_FALSE((OrderDeliveryOptions{{}, {"Only home delivery this week"}, {}}.hasNoOptionsOrMessages()));
    const OrderDeliveryOptions failed{{}, {}, {"Postal code not found"}};
    EXPECT_FALSE(failed.hasNoOptionsOrMessages());
    EXPECT_TRUE(failed.hasErrors());

    // The two pickup point types order their members differently: the option starts with the type
    // and then the id, the delivery's point with the id and then the type. The conversion must
    // therefore go by member and not by position. Coordinates, opening hours, price and date have
    // no place in the result.
    DeliveryOptionPickupPoint kiosk{"LOCKER", "pp-1", "Kiosk", "59.9",      "10.7", "Torget 2",
                                    "0151",   "Oslo", "NO",    "Open 7-23", 4900,   DateTime::local(2024, 5, 11)};
    EXPECT_EQ(OrderDeliveryPickupPoint::fromDeliveryOptionPickupPoint(kiosk),
              (OrderDeliveryPickupPoint{"pp-1", "LOCKER", "Kiosk", "Torget 2", "0151", "Oslo", "NO"}));

    // The end is 23:00 UTC on 24 May, which is already 25 May in a zone two hours ahead. The body
    // must carry the day the value itself holds, 2024-05-24, without converting it to local time
    // first.
    OrderDeliveryOptionsRequest request{DateTime::local(2024, 5, 10, 15),
                                        DateTime::utc(2024, 5, 24, 23),
                                        "0150",
                                        {{"prod-1", 200, {"freight-1"}, {}}},
                                        "wh-1"};
    // Null values are stripped before comparing, but an empty list is not null, so
    // serviceProductUids is still sent as [].
    test::expectSameJson(api::omitNullValues(request.toTallyraCore().toJson()),
                         Json{{"startDate", "2024-05-10"},
                              {"endDate", "2024-05-24"},
                              {"postalCode", "0150"},
                              {"products",
                               {{{"productUid", "prod-1"},
                                 {"quantity", 200},
                                 {"freightServiceProductUids", {"freight-1"}},
                                 {"serviceProductUids", Json::array()}}}},
                              {"warehouseUid", "wh-1"}});
}

TEST(DeliveryOptionModels, ServicesOfferedWithAProduct)
{
    // The first list holds value services and the second freight services. The type is not stored
    // with the product; it follows from the list a service is found in.
    OrderDeliveryServiceProduct answer{
        "prod-bike", {offeredService("svc-a"), offeredService("svc-b")}, {offeredService("svc-f")}};
    QList<QString> uids;
    QList<OrderDeliveryServiceProductTypeENUM> types;
    // Uids and types are gathered side by side, so entry n of one list belongs to entry n of the
    // other. Value services come before freight services.
    for (const ServiceProductWithType& s : answer.allServiceProductsWithType()) {
        uids.append(s.product.productUid);
        types.append(s.type);
    }
    EXPECT_EQ(uids, (QList<QString>{"svc-a", "svc-b", "svc-f"}));
    EXPECT_EQ(types,
              (QList{OrderDeliveryServiceProductTypeENUM::value, OrderDeliveryServiceProductTypeENUM::value,
                     OrderDeliveryServiceProductTypeENUM::freight}));
    EXPECT_TRUE(answer.hasAnyServices());
    EXPECT_FALSE((OrderDeliveryServiceProduct{"prod-x", {}, {}}.hasAnyServices()));

    struct ServicePartCase {
        const char* name;
        ServiceProduct service;
        bool partOf;
    };
    // A service belongs to the answer when the product uid matches and its own uid is in the list
    // for its type. That is why svc-a is found as a value service but not when asked for as
    // freight, and why prod-helmet fails although svc-a itself is offered.
    const ServicePartCase cases[] = {
        {"value service offered", {"line-1", "prod-bike", 100, "svc-a", "Assembly", ServiceTypeENUM::value}, true},
        {"freight service offered", {"line-1", "prod-bike", 100, "svc-f", "Freight", ServiceTypeENUM::freight}, true},
        {"a value uid asked as freight",
         {"line-1", "prod-bike", 100, "svc-a", "Assembly", ServiceTypeENUM::freight},
         false},
        {"another product", {"line-2", "prod-helmet", 100, "svc-a", "Assembly", ServiceTypeENUM::value}, false},
    };
    for (const ServicePartCase& c : cases)
        EXPECT_EQ(answer.isServiceProductPartOf(c.service), c.partOf) << c.name;

    EXPECT_TRUE(OrderDeliveryServiceListResponse{}.hasNoMessages());
    // The middle list holds the messages here too, so a single note is enough to turn the result.
    EXPECT_FALSE((OrderDeliveryServiceListResponse{{}, {"note"}, {}}.hasNoMessages()));
    // The text carries the enum's name as well as the member's, joined by a dot.
    EXPECT_EQ(toString(ServiceTypeENUM::freight), "ServiceTypeENUM.freight");
    EXPECT_EQ(toString(OrderDeliveryServiceProductTypeENUM::value), "OrderDeliveryServiceProductTypeENUM.value");
}

TEST(DeliveryOptionModels, MethodsMappingsAndTimeslots)
{
    const Json in = providersFixture();
    const DeliveryProviderMethod home =
        DeliveryProviderMethod::fromTallyraCore(api::DeliveryProviderMethodResponseSchema::fromJson(in["method"]));
    EXPECT_EQ(home.deliveryProviderMethodUid, "method-1");
    EXPECT_TRUE(home.dynamicOptions);
    // The size is asserted, not merely expected, because the next check indexes the list and must
    // not run on an empty one.
    ASSERT_EQ(home.externalSystemMappings.size(), 2);
    EXPECT_EQ(home.externalSystemMappings[0],
              (DeliveryProviderMethodMapping{"map-1", ExternalSystemCodeENUM::omnium, "om-1"}));
    EXPECT_EQ(home.warehouses, QList{(DeliveryProviderMethodWarehouse{"store-1", "Storgata", "wh-1", "Shop floor"})});
    EXPECT_TRUE(home.isProfrakt());

    const DeliveryProviderMethod courier = DeliveryProviderMethod::fromTallyraCore(
        api::DeliveryProviderMethodResponseSchema::fromJson(in["methodOfAnUnknownSystem"]));
    // A system code the client does not know keeps its mapping in the list and turns the code into
    // unknown, so decoding the method does not fail on it.
    EXPECT_EQ(courier.externalSystemMappings[0].systemCode, ExternalSystemCodeENUM::unknown);
    EXPECT_FALSE(courier.isProfrakt());
    EXPECT_TRUE(courier.warehouses.isEmpty());

    // The label joins the provider's name and the method's name with a dash.
    EXPECT_EQ((DeliveryProviderWithMethod{{"Posten", "", "p-1"}, home}.label()), "Posten - Home delivery");

    // The wire type and the model share a name and differ by namespace. The api:: prefix picks the
    // wire type that parses the JSON, and the model is then built from it.
    const auto days = DeliveryProviderMethodTimeslotAvailableListResponse::fromTallyraCore(
        api::DeliveryProviderMethodTimeslotAvailableListResponse::fromJson(in["availableDays"]));
    ASSERT_EQ(days.items.size(), 2);
    EXPECT_EQ(days.items[0].date, DateTime::local(2024, 5, 10));
    ASSERT_EQ(days.items[0].timeslots.size(), 1);
    // A weekday that cannot be decoded stays in its place as unknown, between monday and friday,
    // so the list keeps its length. Times and the date in the list stay plain texts at this level.
    EXPECT_EQ(
        days.items[0].timeslots[0],
        (DeliveryProviderMethodTimeslotResponseSchema{"ts-1",
                                                      "Morning",
                                                      "08:00",
                                                      "12:00",
                                                      {WeekDayENUM::monday, WeekDayENUM::unknown, WeekDayENUM::friday},
                                                      {"2024-05-17"},
                                                      3}));
    // A day without timeslots is kept in the list with an empty list of its own, so both days are
    // counted.
    EXPECT_TRUE(days.items[1].timeslots.isEmpty());
    EXPECT_EQ(days.paging.totalCount, 2);
}
