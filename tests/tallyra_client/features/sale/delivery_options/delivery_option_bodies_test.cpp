/*
 * Checks the rows that offer delivery options and extra services: the price and time texts they
 * show and which marks are set. Each test builds option records by hand, passes them to a row
 * widget with the current choice, places the row through the shared fixture and reads its parts,
 * some of them by object name. A row is marked when its record equals the choice, so two equal
 * records are both marked, and a service loses its tick when the line's quantity no longer
 * matches.
 */
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QLabel>
#include <QTest>

#include "features/sale/delivery_options/list_item_body_delivery_options.h"
#include "tallyra_client/features/orders/order_items/order_lines_fixtures.h"
#include "tallyra_client/features/orders/sections/order_section_view_fixture.h"
#include "widgets/choice_controls.h"
#include "widgets/rich_text.h"
#include "widgets/small_views.h"
#include "widgets/wrap/wrap_item.h"

namespace tallyra::test {
namespace {

// The date is fixed and the price has a default, so two calls with the same times give equal
// records and a change of times alone makes them differ.
DeliveryOptionAddress deliveryHome(const char* start, const char* end, qint64 price = 14900)
{
    return {.deliveryDate = api::DateTime::utc(2026, 3, 12, 0, 0), .startTime = start, .endTime = end, .price = price};
}

// The id is built from the name, so points with different names also have different ids.
DeliveryOptionPickupPoint deliveryPoint(const char* name, qint64 price)
{
    DeliveryOptionPickupPoint p;
    p.pickupPointId = QStringLiteral("pp-") + QLatin1String(name);
    p.name = QLatin1String(name);
    p.address = QStringLiteral("Storgata 1");
    p.postalCode = QStringLiteral("0155");
    p.city = QStringLiteral("Oslo");
    p.price = price;
    p.deliveryDate = api::DateTime::utc(2026, 3, 13, 0, 0);
    return p;
}

StoreProduct deliveryServiceProduct(const char* uid, const char* name)
{
    StoreProduct p;
    p.productUid = QLatin1String(uid);
    p.name = QLatin1String(name);
    return p;
}

using DeliveryOptionBodyTest = OrderSectionViewTest;

TEST_F(DeliveryOptionBodyTest, AFreightProductWithoutChoicesKeepsItsInformationButton)
{
    OrderDeliveryOption option;
    option.freightProductUid = QStringLiteral("freight-home");
    option.freightProductName = QStringLiteral("Home delivery");
    int infos = 0;
    // The second argument is the chosen freight product. It equals the option's own uid, so the
    // radio is marked. The option has no deliveries to price, hence no price chip.
    auto* body =
        place(new GlobalListItemBodyOrderDeliveryOption(option, QStringLiteral("freight-home"), [&infos] { ++infos; }));
    EXPECT_EQ(body->priceChip(), nullptr);
    ASSERT_NE(body->infoButton(), nullptr);
    EXPECT_EQ(body->radio()->mark(), std::optional<bool>(true));
    QTest::mouseClick(body->infoButton(), Qt::LeftButton);
    EXPECT_EQ(infos, 1);
    // The button answers the mouse but stays out of the keyboard focus order.
    EXPECT_EQ(body->infoButton()->focusPolicy(), Qt::NoFocus);
}

TEST_F(DeliveryOptionBodyTest, PickupPricesWinOverCheaperParcels)
{
    OrderDeliveryOption option;
    option.freightProductUid = QStringLiteral("freight-pickup");
    option.freightProductName = QStringLiteral("Pickup point");
    // The cheaper point is listed second, so the test tells the lowest price from the first one.
    // Prices are in hundredths: 7900 becomes "79,00", and the parcel at 4900 must not replace it.
    option.pickupDelivery = {deliveryPoint("Kiosk", 9900), deliveryPoint("Shop", 7900)};
    option.parcelDelivery = {{.deliveryDate = api::DateTime::utc(2026, 3, 12, 0, 0), .price = 4900}};
    auto* body = place(new GlobalListItemBodyOrderDeliveryOption(option, std::nullopt));
    ASSERT_NE(body->priceChip(), nullptr);
    EXPECT_EQ(find<RichTextView>(QStringLiteral("deliveryOptionFromPrice"))->text(), "from 79,00");
    // With nothing chosen the radio is still there and unmarked: the value is false, not empty.
    EXPECT_EQ(body->radio()->mark(), std::optional<bool>(false));
}

TEST_F(DeliveryOptionBodyTest, TheTimeWindowRules)
{
    // A window needs both ends, so one empty end gives no text. Midnight at both ends also means
    // no window, but midnight as the start alone is a real time and is shown.
    const std::tuple<const char*, const char*, const char*> cases[] = {{"00:00", "00:00", ""},
                                                                       {"00:00", "16:00", "00:00 - 16:00"},
                                                                       {"", "16:00", ""},
                                                                       {"08:00", "", ""},
                                                                       {"08:00", "12:00", "08:00 - 12:00"}};
    for (const auto& [start, end, window] : cases) {
        EXPECT_EQ(GlobalListItemBodyOrderDeliveryOptionAddress::timeWindowText(deliveryHome(start, end)),
                  QLatin1String(window))
            << start << "-" << end;
        auto* body = place(new GlobalListItemBodyOrderDeliveryOptionAddress(deliveryHome(start, end), std::nullopt));
        auto* label = find<QLabel>(QStringLiteral("deliveryOptionTimeWindow"));
        // The label may be missing when there is no window, and a missing label is read as an
        // empty text here.
        EXPECT_EQ(label ? label->text() : QString(), QLatin1String(window));
        // The row is removed before the next round, so that the lookup by name cannot find the
        // label of an earlier case.
        delete body;
    }
}

TEST_F(DeliveryOptionBodyTest, EqualRecordsAreBothMarked)
{
    const DeliveryOptionAddress home = deliveryHome("08:00", "12:00");
    // Both rows get the same record and the same choice. The third row differs only in its times,
    // which is enough to leave it unmarked.
    auto* first = place(new GlobalListItemBodyOrderDeliveryOptionAddress(home, home));
    auto* second = place(new GlobalListItemBodyOrderDeliveryOptionAddress(home, home));
    auto* other = place(new GlobalListItemBodyOrderDeliveryOptionAddress(deliveryHome("12:00", "16:00"), home));
    EXPECT_EQ(first->radio()->mark(), std::optional<bool>(true));
    EXPECT_EQ(second->radio()->mark(), std::optional<bool>(true));
    EXPECT_EQ(other->radio()->mark(), std::optional<bool>(false));
    // The mark takes no input: the row's tap chooses.
    EXPECT_TRUE(first->radio()->testAttribute(Qt::WA_TransparentForMouseEvents));

    const DeliveryOptionPickupPoint point = deliveryPoint("Kiosk", 9900);
    auto* pickup = place(new GlobalListItemBodyOrderDeliveryOptionPickupPoint(point, point));
    EXPECT_EQ(pickup->radio()->mark(), std::optional<bool>(true));
    // The address line is put together from three fields: the street address, a comma, then postal
    // code and city.
    EXPECT_EQ(find<QLabel>(QStringLiteral("deliveryOptionPickupAddress"))->text(), "Storgata 1, 0155 Oslo");
    const DeliveryOptionParcel parcel{.deliveryDate = api::DateTime::utc(2026, 3, 12, 0, 0), .price = 4900};
    auto* parcelBody = place(new GlobalListItemBodyOrderDeliveryOptionParcel(parcel, parcel));
    EXPECT_EQ(parcelBody->radio()->mark(), std::optional<bool>(true));
}

TEST_F(DeliveryOptionBodyTest, ALineWithoutServicesShowsOnlyTheLine)
{
    OrderDeliveryServiceProduct services;
    services.productUid = QStringLiteral("product-sale-helmet");
    auto* body = place(new GlobalListItemBodyOrderDeliveryProductServices(services, orderLinesItem(), {}, {}));
    // Both service lists are empty, so there are no tiles to tick, but the body of the line must
    // still be shown.
    EXPECT_TRUE(body->tiles().isEmpty());
    EXPECT_NE(find<QWidget>(QStringLiteral("orderItemBasicBody")), nullptr);
}

TEST_F(DeliveryOptionBodyTest, AChangedQuantityUnticksItsService)
{
    OrderDeliveryServiceProduct services;
    services.productUid = QStringLiteral("product-sale-helmet");
    services.serviceProducts = {deliveryServiceProduct("svc-carry", "Carry in")};
    services.freightServiceProducts = {deliveryServiceProduct("svc-call", "Call before")};
    const OrderItem line = orderLinesItem();
    // The choice names the line, its product and a quantity besides the service. The quantity of
    // 100 equals the line's own, so the service starts out ticked.
    const ServiceProduct chosen{.orderItemUid = QStringLiteral("line-1"),
                                .itemProductUid = QStringLiteral("product-sale-helmet"),
                                .quantity = 100,
                                .productUid = QStringLiteral("svc-call"),
                                .name = QStringLiteral("Call before"),
                                .serviceType = ServiceTypeENUM::freight};
    QList<ServiceProduct> toggled;
    auto* body = place(new GlobalListItemBodyOrderDeliveryProductServices(
        services, line, [&toggled](const ServiceProduct& s) { toggled << s; }, {chosen}));
    // The size is asserted first because the tiles are read by index below.
    ASSERT_EQ(body->tiles().size(), 2);
    // Value services first, then freight services.
    EXPECT_EQ(body->tiles()[0]->selectionMark()->mark(), std::optional<bool>(false));
    EXPECT_EQ(body->tiles()[1]->selectionMark()->mark(), std::optional<bool>(true));
    // Clicking an unticked tile reports a service filled in from the tile and the line: the uid of
    // the tile's product, the type given by the list it came from, and the line's quantity of 100.
    QTest::mouseClick(body->tiles()[0], Qt::LeftButton);
    ASSERT_EQ(toggled.size(), 1);
    EXPECT_EQ(toggled[0].productUid, "svc-carry");
    EXPECT_EQ(toggled[0].serviceType, ServiceTypeENUM::value);
    EXPECT_EQ(toggled[0].quantity, 100);
    // The first body is removed before another is placed for the changed line.
    delete body;

    OrderItem changed = line;
    // The choice still says 100 while the line now says 200, so the two no longer match and the
    // freight service that was ticked above shows as unticked.
    changed.quantityOrdered = 200;
    body = place(new GlobalListItemBodyOrderDeliveryProductServices(services, changed, {}, {chosen}));
    EXPECT_EQ(body->tiles()[1]->selectionMark()->mark(), std::optional<bool>(false));
}

} // namespace
} // namespace tallyra::test
