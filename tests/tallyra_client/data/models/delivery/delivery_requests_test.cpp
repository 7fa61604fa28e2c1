// Requests that write and search deliveries, and the rows of the delivery search.

#include <gtest/gtest.h>

#include "data/models/order_delivery/order_delivery_requests.h"
#include "support/qstring_printer.h"
#include "support/wire_fixtures.h"
#include "tallyra_api/api_utils.h"
#include "tallyra_api/gen/DeliverySearchListResponse.h"
#include "tallyra_api/gen/DeliverySearchRequestSchema.h"
#include "tallyra_api/gen/DeliverySearchResponseSchema.h"
#include "tallyra_api/gen/OrderDeliveryCreateRequestSchema.h"
#include "tallyra_api/gen/OrderDeliveryUpdateRequestSchema.h"
#include "tallyra_api/gen/OrderItemDeliverRequestSchema.h"
#include "tallyra_api/gen/PostRequestCombinedDeliveriesPackingList.h"

using namespace tallyra;
using api::DateTime;
using api::Json;

namespace {

// Builds the body as the tests compare it: model to wire type, wire type to JSON, then null values
// removed. An absent optional thus leaves no key, while an empty text or an empty list remains
// visible.
template <class Request>
Json deliveryRequestBody(const Request& request)
{
    return api::omitNullValues(request.toTallyraCore().toJson());
}

// The address that an empty shipping sends. All nine keys are present with empty texts, since an
// empty text is not dropped the way a null is.
const Json kEmptyDeliveryAddressBody = {{"address", ""},     {"city", ""},     {"companyName", ""},
                                        {"countryCode", ""}, {"email", ""},    {"mobile", ""},
                                        {"firstname", ""},   {"lastname", ""}, {"postalCode", ""}};

// The same for a pickup point: seven keys with empty texts and not a missing object.
const Json kEmptyPickupPointBody = {{"pickupPointId", ""}, {"pickupPointType", ""}, {"name", ""},
                                    {"address", ""},       {"postalCode", ""},      {"city", ""},
                                    {"countryCode", ""}};

} // namespace

TEST(DeliveryRequests, UpdatesAndCreatesSendOnlyWhatTheyHold)
{
    OrderDeliveryUpdate stateOnly;
    stateOnly.deliveryState = DeliveryStateENUM::inTransit;
    // One member is set, so one key may appear. An extra key here would mean that an update
    // touches values the user did not change.
    test::expectSameJson(deliveryRequestBody(stateOnly), Json{{"deliveryState", "IN_TRANSIT"}});

    OrderDeliveryUpdate unknownState;
    unknownState.deliveryState = DeliveryStateENUM::unknown;
    // The check stops at the wire enum and does not go on to JSON, because the unknown member has
    // no text to send.
    EXPECT_EQ(unknownState.toTallyraCore().deliveryState, api::DeliveryStateENUM::swaggerGeneratedUnknown);

    // The empty shipping for an agreed date: empty texts, no timeslot, price or expected date.
    OrderDeliveryUpdate agreedOnly;
    // Half past eleven at night on 12 May must still be sent as 2024-05-12. The time is cut off,
    // not rounded up to the next day.
    agreedOnly.shipping = OrderDeliveryShippingRequest::empty(DateTime::local(2024, 5, 12, 23, 30));
    test::expectSameJson(deliveryRequestBody(agreedOnly),
                         Json{{"shipping",
                               {{"deliveryCustomerAddressUid", ""},
                                {"deliveryAddress", kEmptyDeliveryAddressBody},
                                {"pickupPoint", kEmptyPickupPointBody},
                                {"trackingNumber", ""},
                                {"deliveryProviderUid", ""},
                                {"deliveryProviderMethodUid", ""},
                                {"deliveryProviderMethodTimeslotUid", ""},
                                {"deliveryProviderProcessIndicator", ""},
                                {"freightProductUid", ""},
                                {"agreedDeliveryDate", "2024-05-12"}}}});

    // One time alone gives no timeslot; both give "HH:mm" texts.
    EXPECT_EQ(OrderDeliveryTimeslotRequest::fromTimeOfDay(TimeOfDay{8, 0}, std::nullopt), std::nullopt);
    EXPECT_EQ(OrderDeliveryTimeslotRequest::fromTimeOfDay(std::nullopt, TimeOfDay{12, 0}), std::nullopt);
    // Hours and minutes are padded to two digits: 8 and 5 become "08:05".
    EXPECT_EQ(OrderDeliveryTimeslotRequest::fromTimeOfDay(TimeOfDay{8, 5}, TimeOfDay{12, 0}),
              (OrderDeliveryTimeslotRequest{"08:05", "12:00"}));
    // Follows the half-filled timeslot through to the body: one time gives no timeslot, the member
    // stays absent, and its key is left out instead of being sent with one half empty.
    OrderDeliveryShippingRequest oneTime = OrderDeliveryShippingRequest::empty(std::nullopt);
    oneTime.timeslot = OrderDeliveryTimeslotRequest::fromTimeOfDay(TimeOfDay{8, 0}, std::nullopt);
    EXPECT_FALSE(deliveryRequestBody(oneTime).contains("timeslot"));

    // A pickup point taken from the delivery, a freight price and dates of their own day.
    OrderDeliveryPickupPoint point{"pp-1", "LOCKER", "Kiosk", "Torget 2", "0151", "Oslo", "NO"};
    OrderDeliveryShippingRequest full;
    full.pickupPoint = OrderDeliveryPickupPointRequest::fromOrderDeliveryPickupPoint(point);
    full.timeslot = OrderDeliveryTimeslotRequest{"08:00", "12:00"};
    full.freightPrice = 9900;
    // At 23:00 UTC on 10 May it is already 11 May in a zone two hours ahead. The expected text
    // 2024-05-10 shows that the date is taken from the value as it stands.
    full.expectedDeliveryDate = DateTime::utc(2024, 5, 10, 23, 0);
    const Json fullBody = deliveryRequestBody(full);
    EXPECT_EQ(fullBody["pickupPoint"]["pickupPointId"], "pp-1");
    EXPECT_EQ(fullBody["pickupPoint"]["countryCode"], "NO");
    test::expectSameJson(fullBody["timeslot"], Json{{"fromTime", "08:00"}, {"toTime", "12:00"}});
    EXPECT_EQ(fullBody["freightPrice"], 9900);
    EXPECT_EQ(fullBody["expectedDeliveryDate"], "2024-05-10");
    // An absent pickup point turns into the empty request, with empty texts, and not into an
    // absent one.
    EXPECT_EQ(OrderDeliveryPickupPointRequest::fromOrderDeliveryPickupPoint(std::nullopt),
              OrderDeliveryPickupPointRequest::empty());

    OrderDeliveryCreate pickup;
    pickup.externalDeliveryReference = QStringLiteral("EXT-1");
    // The agreed pickup has a time, 14:00, but the body carries the day alone. No shipping was
    // set, so the body has no shipping key either.
    pickup.storePickup = OrderDeliveryStorePickupRequest{DateTime::local(2024, 5, 15, 14)};
    test::expectSameJson(
        deliveryRequestBody(pickup),
        Json{{"externalDeliveryReference", "EXT-1"}, {"storePickup", {{"agreedPickupDate", "2024-05-15"}}}});

    // The third member is absent and leaves no key, so four of the five members reach the body.
    test::expectSameJson(
        deliveryRequestBody(OrderItemDeliverRequest{"delivery-1", 200, std::nullopt, "SKU-1", "wh-1"}),
        Json{{"deliveryUid", "delivery-1"}, {"quantityDelivered", 200}, {"sku", "SKU-1"}, {"warehouseUid", "wh-1"}});
    test::expectSameJson(deliveryRequestBody(DeliveryDownloadCombinedPackingListRequest{{"d-1", "d-2"}}),
                         Json{{"deliveryUids", {"d-1", "d-2"}}});
}

TEST(DeliveryRequests, SearchRequestAndItsDateRanges)
{
    const QDateTime tenthStart(QDate(2024, 5, 10), QTime(0, 0));
    // The last millisecond of 12 May, as a range over whole days ends. It must be sent as
    // 2024-05-12; rounding up would add 13 May to the search.
    const QDateTime twelfthEnd(QDate(2024, 5, 12), QTime(23, 59, 59, 999));
    struct SearchRangeCase {
        const char* name;
        std::optional<DateRange> range;
        // The body expected for the range itself. Absent means that the whole request stays empty,
        // without even an agreed key.
        std::optional<Json> body;
    };
    // A range with neither end is sent like no range at all, not as an empty object. With one end,
    // the other key is left out.
    const SearchRangeCase cases[] = {
        {"absent", std::nullopt, std::nullopt},
        {"neither from nor to", DateRange{DateRangeIntervalTypeENUM::custom, std::nullopt, std::nullopt}, std::nullopt},
        {"only from", DateRange{DateRangeIntervalTypeENUM::custom, tenthStart, std::nullopt},
         Json{{"from", "2024-05-10"}}},
        {"start of 10 May to end of 12 May", DateRange{DateRangeIntervalTypeENUM::custom, tenthStart, twelfthEnd},
         Json{{"from", "2024-05-10"}, {"to", "2024-05-12"}}},
    };
    for (const SearchRangeCase& c : cases) {
        SCOPED_TRACE(c.name);
        DeliverySearchShippingRequest shipping;
        shipping.agreed = c.range;
        const Json body = deliveryRequestBody(shipping);
        if (c.body)
            test::expectSameJson(body, Json{{"agreed", *c.body}});
        else
            EXPECT_TRUE(body.empty()) << body.dump();
    }

    OrderDeliverySearchRequest search;
    // The unknown state is there for the enum check on the wire object below and is replaced
    // before the body is built.
    search.deliveryStates = {DeliveryStateENUM::new_, DeliveryStateENUM::unknown};
    search.storeUids = {"store-1"};
    // The first provider names no methods and the second names one, to show that an empty list of
    // methods is sent as [] and not dropped.
    search.deliveryProviders = QList<DeliveryProviderSearchRequest>{{"provider-1", {}}, {"provider-2", {"m-1"}}};
    search.query = QStringLiteral("Ola");
    search.orderOrderStates = {OrderOrderStateENUM::confirmed};
    search.orderSettleStates = QList<OrderSettleStateENUM>{OrderSettleStateENUM::complete};
    // The third range is the latest pickup date. It has an end but no start, so its body holds
    // "to" alone, and the two absent ranges leave no keys.
    search.storePickup = DeliverySearchStorePickupRequest{
        std::nullopt, std::nullopt, DateRange{DateRangeIntervalTypeENUM::custom, std::nullopt, twelfthEnd}};
    const api::DeliverySearchRequestSchema wire = search.toTallyraCore();
    // The unknown state keeps its place in the list on the wire object; it is not filtered out on
    // the way.
    EXPECT_EQ(wire.deliveryStates,
              (QList{api::DeliveryStateENUM::new_, api::DeliveryStateENUM::swaggerGeneratedUnknown}));
    // The unknown member has no wire text; the rest of the body is sent as held.
    search.deliveryStates = {DeliveryStateENUM::new_, DeliveryStateENUM::delivered};
    const Json body = deliveryRequestBody(search);
    EXPECT_EQ(body["deliveryStates"], Json::array({"NEW", "DELIVERED"}));
    EXPECT_EQ(body["storeUids"], Json::array({"store-1"}));
    EXPECT_EQ(body["query"], "Ola");
    test::expectSameJson(body["deliveryProviders"],
                         Json::array({{{"uid", "provider-1"}, {"deliveryProviderMethodUids", Json::array()}},
                                      {{"uid", "provider-2"}, {"deliveryProviderMethodUids", {"m-1"}}}}));
    EXPECT_EQ(body["orderOrderStates"], Json::array({"CONFIRMED"}));
    EXPECT_EQ(body["orderSettleStates"], Json::array({"COMPLETE"}));
    test::expectSameJson(body["storePickup"], Json{{"latest", {{"to", "2024-05-12"}}}});
    // Members that were not set must not appear as keys, so the search does not carry a filter
    // nobody chose.
    EXPECT_FALSE(body.contains("shipping"));
    EXPECT_FALSE(body.contains("fromDateTime"));
}

TEST(DeliveryRequests, SearchRowsKeepAnAbsentShipping)
{
    const Json row = test::loadWireFixture("delivery_models", "delivery_search_row.json");
    const OrderDeliverySearchResponse r =
        OrderDeliverySearchResponse::fromTallyraCore(api::DeliverySearchResponseSchema::fromJson(row));
    EXPECT_EQ(r.deliveryUid, "delivery-7");
    EXPECT_EQ(r.deliveryState, DeliveryStateENUM::notDelivered);
    EXPECT_EQ(r.order.orderNumber, "10001");
    // A search row without shipping keeps it absent. An order's delivery differs here: it gets an
    // empty shipping in the same case.
    EXPECT_EQ(r.shipping, std::nullopt);
    // Asserted because the checks below dereference the optional.
    ASSERT_TRUE(r.storePickup.has_value());
    EXPECT_EQ(r.storePickup->earliestPickupDate, DateTime::local(2024, 5, 10, 10));
    EXPECT_EQ(r.storePickup->agreedPickupDate, std::nullopt);
    EXPECT_TRUE(r.isStorePickup());
    EXPECT_TRUE(r.hasDeviations());
    EXPECT_EQ(r.deviationTypes, QList{OrderDeviationTypeENUM::pickupDeadlinePassed});
    ASSERT_EQ(r.orderItems.size(), 3);
    // The row has three order lines, yet the text holds a single name and no separators.
    EXPECT_EQ(r.warehouseNames(), "A");

    OrderDeliveryShipping moved;
    moved.deliveryProviderUid = "provider-2";
    // An absent argument means "keep what is there" and not "clear it". The pickup therefore
    // survives the nullopt, while the given shipping replaces the absent one.
    const OrderDeliverySearchResponse changed = r.copyWith(moved, std::nullopt);
    EXPECT_EQ(changed.shipping, moved);
    EXPECT_EQ(changed.storePickup, r.storePickup);
    EXPECT_EQ(changed.orderItems, r.orderItems);

    // The page is built from the same row, so its item must equal the one decoded alone. Page 2 at
    // 30 rows a page with 31 in total leaves exactly one row, which is why the count of items and
    // the total differ.
    const OrderDeliverySearchListResponse page =
        OrderDeliverySearchListResponse::fromTallyraCore(api::DeliverySearchListResponse::fromJson(Json{
            {"items", Json::array({row})}, {"paging", {{"pageNumber", 2}, {"pageSize", 30}, {"totalCount", 31}}}}));
    ASSERT_EQ(page.items.size(), 1);
    EXPECT_EQ(page.items[0], r);
    EXPECT_EQ(page.paging.totalCount, 31);
}
