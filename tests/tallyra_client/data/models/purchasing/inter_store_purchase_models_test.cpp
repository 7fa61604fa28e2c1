/*
 * Checks how purchase lines from other stores and from the store's own orders are turned from wire
 * JSON into one shared line type, and how the requests about them are written back to JSON.
 * Fixtures pass through the generated api schema first and through fromTallyraCore second, so a
 * value lost in either step fails a test. Lines of both origins end up as
 * PurchaseOrderItemWithOrderInfo, and the tests pin what each origin fills in. Quantities are
 * whole numbers in hundredths, so 250 stands for 2.5. The tests of opening dates hold a
 * ScopedVirtualClock, which has to stay alive while the checks run.
 */
#include <gtest/gtest.h>

#include "core/time/clock.h"
#include "data/models/purchasing/inter_store_purchase.h"
#include "data/models/purchasing/purchase_order.h"
#include "support/qstring_printer.h"
#include "support/wire_fixtures.h"
#include "tallyra_api/api_utils.h"
#include "tallyra_api/gen/InterStorePurchaseLineReservationSchema.h"
#include "tallyra_api/gen/InterStorePurchaseListResponse.h"
#include "tallyra_api/gen/InterStorePurchaseSearchSchema.h"
#include "tallyra_api/gen/InterStoreReservationCreateSchema.h"
#include "tallyra_api/gen/PurchaseOrderResponseSchema.h"

using namespace tallyra;

namespace {

// Keeps the order of the wire list, which the tests index into: 0 is the Oslo line with goods
// received, 1 is the line with an empty delivery date.
QList<InterStorePurchaseAvailability> interStoreAvailabilities()
{
    const auto wire = api::InterStorePurchaseListResponse::fromJson(
        tallyra::test::loadWireFixture("purchasing", "inter_store_availability.json"));
    QList<InterStorePurchaseAvailability> out;
    for (const auto& item : wire.items)
        out.append(InterStorePurchaseAvailability::fromTallyraCore(item));
    return out;
}

// The reservation type is fixed, so callers vary just the two things the labels are built from:
// the order number and the quantity in hundredths.
api::Json interStoreReservation(const char* orderNumber, qint64 quantity)
{
    return {{"orderUid", "order-9"},
            {"orderItemUid", "oli-9"},
            {"orderNumber", orderNumber},
            {"quantity", quantity},
            {"reservationType", "PURCHASEORDER_CONFIRMED"}};
}

// The fixture order whose second line has 1000 ordered, 300 received and 800 reserved.
PurchaseOrder overReservedOrder()
{
    auto json = tallyra::test::loadWireFixture("purchasing", "purchase_order.json");
    // This has to be a reference: the edits below must land in json, which is what gets decoded at
    // the end.
    auto& line = json["items"][1];
    line["quantityOrdered"] = 1000;
    line["quantityReceived"] = 300;
    // The quantities add up to 250 + 200 + 300 + 50 = 800. One order number occurs twice and one
    // is empty, so that the label test can show what happens to duplicates and to a reservation
    // without a number.
    line["reservations"] = api::Json::array({interStoreReservation("1042", 250), interStoreReservation("1042", 200),
                                             interStoreReservation("", 300), interStoreReservation("1043", 50)});
    // A copy, so the confirmed receivement of the fixture stays as it is and the line ends up with
    // one confirmed and one pending entry.
    auto pending = line["receivementItems"][0];
    pending["receivementStatus"] = "PENDING";
    pending["quantity"] = 200;
    line["receivementItems"].push_back(pending);
    return PurchaseOrder::fromTallyraCore(api::PurchaseOrderResponseSchema::fromJson(json));
}

} // namespace

TEST(InterStorePurchaseModels, AvailabilityTakesTheWireOverAndCountsConfirmedGoods)
{
    const auto list = interStoreAvailabilities();
    // Stops the test here on a wrong count, since the lines below index into the list.
    ASSERT_EQ(list.size(), 2);
    const InterStorePurchaseAvailability& oslo = list[0];
    EXPECT_EQ(oslo.sellerStoreUid, "store-2");
    EXPECT_EQ(oslo.sellerStoreName, "Oslo");
    EXPECT_EQ(oslo.sellerPurchaseOrderUid, "po-1");
    EXPECT_EQ(oslo.sellerPurchaseOrderNumber, "P-1001");
    EXPECT_EQ(oslo.sellerPurchaseOrderItemUid, "poi-2");
    EXPECT_EQ(oslo.status, PurchaseOrderStatusENUM::partiallyReceived);
    EXPECT_EQ(oslo.sku, "PHONE-X");
    EXPECT_EQ(oslo.quantityOrdered, 1000);
    EXPECT_EQ(oslo.quantityReceived, 400);
    EXPECT_EQ(oslo.quantityReserved, 300);
    EXPECT_EQ(oslo.quantityAvailable, 300);
    EXPECT_EQ(oslo.unitPrice, 379000);
    EXPECT_EQ(oslo.note, "Demo units");
    EXPECT_EQ(oslo.expectedDelivery, api::DateTime::utc(2024, 5, 2));
    ASSERT_EQ(oslo.receivements.size(), 3);
    EXPECT_EQ(oslo.receivements[1], (InterStorePurchaseReceivement{ReceivementStatusENUM::pending, 100}));
    // Confirmed goods are summed from the receivements and are not the same figure as
    // quantityReceived, which is 400 here. The pending 100 at index 1 is left out of the 350.
    EXPECT_EQ(oslo.quantityConfirmed(), 350);

    // The backend's empty date is none; nothing confirmed yet.
    EXPECT_FALSE(list[1].expectedDelivery);
    EXPECT_EQ(list[1].quantityConfirmed(), 0);
    // A default-built line has no receivements, and the sum over none is zero.
    EXPECT_EQ(InterStorePurchaseAvailability{}.quantityConfirmed(), 0);
}

TEST(InterStorePurchaseModels, AnotherStoresLineIsAlwaysAvailableForReservation)
{
    // Fixes today's date so that the two reservation checks at the end do not hang on the day the
    // test is run.
    const ScopedVirtualClock clock(QDateTime(QDate(2026, 1, 5), QTime(10, 0)));
    const auto info = PurchaseOrderItemWithOrderInfo::fromInterStoreAvailability(interStoreAvailabilities()[0]);
    EXPECT_EQ(info.storeUid, "store-2");
    EXPECT_EQ(info.storeName, "Oslo");
    EXPECT_EQ(info.purchaseOrderUid, "po-1");
    EXPECT_EQ(info.purchaseNumber, "P-1001");
    EXPECT_EQ(info.purchaseOrderItemUid, "poi-2");
    EXPECT_EQ(info.status, PurchaseOrderStatusENUM::partiallyReceived);
    EXPECT_EQ(info.quantityOrdered, 1000);
    EXPECT_EQ(info.quantityReceived, 400);
    EXPECT_EQ(info.quantityReserved, 300);
    EXPECT_EQ(info.quantityAvailable, 300);
    EXPECT_EQ(info.quantityConfirmed, 350);
    EXPECT_EQ(info.unitPrice, 379000);
    EXPECT_EQ(info.expectedDeliveryDate, api::DateTime::utc(2024, 5, 2));
    EXPECT_EQ(info.note, "Demo units");
    // An availability carries no creator, external id, reservation labels or order dates, so these
    // stay empty instead of being filled with something made up.
    EXPECT_TRUE(info.createdBy.isEmpty());
    EXPECT_TRUE(info.externalId.isEmpty());
    EXPECT_TRUE(info.reservationLabels.isEmpty());
    EXPECT_FALSE(info.createdAt);
    EXPECT_FALSE(info.reserveAfter);
    EXPECT_FALSE(info.purchaseOrderCreatedAt);
    EXPECT_FALSE(info.isReserveAfterTodayOrLater());
    // With no reserveAfter there is no date to wait for, so the line counts as open.
    EXPECT_TRUE(info.isAvailableForReservation());
}

TEST(InterStorePurchaseModels, AnOwnLineTakesItsOrdersDataAndLabelsItsReservations)
{
    const PurchaseOrder order = overReservedOrder();
    const PurchaseOrderItem& line = order.items[1];
    // The line and its order are passed separately: store, number, status and creator come from
    // the order, while quantities, price, note and delivery date come from the line.
    const auto info = PurchaseOrderItemWithOrderInfo::fromPurchaseOrder(line, order);
    EXPECT_EQ(info.storeUid, order.storeUid);
    EXPECT_EQ(info.storeName, order.storeName);
    EXPECT_EQ(info.purchaseOrderUid, order.purchaseOrderUid);
    EXPECT_EQ(info.purchaseNumber, order.purchaseNumber);
    EXPECT_EQ(info.status, PurchaseOrderStatusENUM::partiallyReceived);
    EXPECT_EQ(info.createdBy, "Kari Nordmann");
    EXPECT_EQ(info.externalId, order.externalId);
    EXPECT_EQ(info.purchaseOrderCreatedAt, api::DateTime::utc(2024, 4, 2, 8, 30));
    EXPECT_EQ(info.reserveAfter, std::nullopt);
    EXPECT_EQ(info.purchaseOrderItemUid, "poi-2");
    EXPECT_EQ(info.createdAt, api::DateTime::utc(2024, 4, 2, 8, 31));
    EXPECT_EQ(info.expectedDeliveryDate, line.expectedDeliveryDate);
    EXPECT_EQ(info.note, line.note);
    EXPECT_EQ(info.unitPrice, line.unitPrice);
    EXPECT_EQ(info.quantityOrdered, 1000);
    EXPECT_EQ(info.quantityReceived, 300);
    EXPECT_EQ(info.quantityReserved, 800);
    // Available is ordered minus received minus reserved: 1000 - 300 - 800 = -100. It is not cut
    // off at zero, so an over-reserved line shows by how much it is over.
    EXPECT_EQ(info.quantityAvailable, -100);
    // The pending receivement line does not count.
    EXPECT_EQ(info.quantityConfirmed, 100);
    // Labels follow the order of the reservations. The two for 1042 are not merged, and the one
    // with an empty order number gets no label although its 300 still counts in the reserved 800.
    EXPECT_EQ(info.reservationLabels, (QList<QString>{"1042 (2.5)", "1042 (2)", "1043 (0.5)"}));
}

TEST(InterStorePurchaseModels, ReservationLabelsWriteTheQuantityAsANumber)
{
    struct LabelRow {
        qint64 quantity;
        const char* label;
    };
    // Trailing zeros are dropped, so 200 gives 2 and 250 gives 2.5, but the zero inside 2.05 has
    // to stay. The row with -5 guards the sign: whole-number division of -5 by 100 gives 0, which
    // alone would lose the minus.
    const LabelRow rows[] = {{250, "7 (2.5)"},        {200, "7 (2)"},     {205, "7 (2.05)"}, {1, "7 (0.01)"},
                             {123456, "7 (1234.56)"}, {-150, "7 (-1.5)"}, {-5, "7 (-0.05)"}, {0, "7 (0)"}};
    for (const auto& row : rows) {
        auto order = overReservedOrder();
        // Replaces the four reservations of the helper with a single one, so exactly one label is
        // expected.
        order.items[1].reservations = {OrderItemReservation{"o", "oi", "7", row.quantity, {}}};
        EXPECT_EQ(PurchaseOrderItemWithOrderInfo::fromPurchaseOrder(order.items[1], order).reservationLabels,
                  QList<QString>{row.label})
            << row.quantity;
    }
}

TEST(InterStorePurchaseModels, ReservationOpensBeforeTheStartOfTheLocalDay)
{
    const ScopedVirtualClock clock(QDateTime(QDate(2026, 1, 5), QTime(10, 0)));
    struct ReserveAfterCase {
        const char* name;
        std::optional<api::DateTime> reserveAfter;
        bool available;
    };
    // The limit is the start of today, not the present time of 10:00. Midnight today is therefore
    // still closed although it has passed, while one minute earlier is open.
    const ReserveAfterCase rows[] = {
        {"None", std::nullopt, true},
        {"TodayAtMidnight", api::DateTime::local(2026, 1, 5), false},
        {"YesterdayAt2359", api::DateTime::local(2026, 1, 4, 23, 59), true},
        {"LaterToday", api::DateTime::local(2026, 1, 5, 18, 0), false},
    };
    for (const auto& row : rows) {
        PurchaseOrderItemWithOrderInfo info;
        info.reserveAfter = row.reserveAfter;
        EXPECT_EQ(info.isAvailableForReservation(), row.available) << row.name;
        // In each of these rows the two checks are exact opposites, including the row without a
        // date.
        EXPECT_EQ(info.isReserveAfterTodayOrLater(), !row.available) << row.name;
    }
    // The backend's empty date on the order reaches the line as none.
    auto order = overReservedOrder();
    EXPECT_TRUE(PurchaseOrderItemWithOrderInfo::fromPurchaseOrder(order.items[0], order).isAvailableForReservation());
}

TEST(InterStorePurchaseModels, RequestsSendTheirFields)
{
    InterStorePurchaseSearch search{"prod-phone", "store-1", QList<QString>{"sup-1"}, 300};
    tallyra::test::expectSameJson(api::omitNullValues(search.toTallyraCore().toJson()),
                                  tallyra::test::loadWireFixture("purchasing", "bodies/inter_store_search.json"));
    search.supplierUids.reset();
    // The last value of the search, 300, is still set here, yet the body holds just the two uids.
    // With the supplier list reset, that key disappears instead of being sent as null.
    EXPECT_EQ(api::omitNullValues(search.toTallyraCore().toJson()).dump(),
              R"({"productUid":"prod-phone","storeUid":"store-1"})");
    // The value that is missing from the body still takes part in comparison, so two searches can
    // differ and yet send the same request.
    EXPECT_NE(search, (InterStorePurchaseSearch{"prod-phone", "store-1", std::nullopt, std::nullopt}));

    const InterStoreReservationCreate reservation{"store-2", "po-1", "poi-2", 0};
    tallyra::test::expectSameJson(api::omitNullValues(reservation.toTallyraCore().toJson()),
                                  tallyra::test::loadWireFixture("purchasing", "bodies/inter_store_reservation.json"));
    const InterStorePurchaseItemReservation sourcing{"store-2", "po-1", "poi-2"};
    tallyra::test::expectSameJson(
        api::omitNullValues(sourcing.toTallyraCore().toJson()),
        tallyra::test::loadWireFixture("purchasing", "bodies/inter_store_line_sourcing.json"));
}
