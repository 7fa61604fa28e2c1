/*
 * Draws order lines, order and notification rows, and delivery options from fixed records, checks
 * that chosen texts are shown, and shoots each result as a picture. The order data starts as small
 * JSON patches that shotLine and shotOrder lay over the shared base records, so a line states just
 * what differs from the base. Each test places its widgets, then calls expectShown on the
 * fixture's window, then shoot. Amounts are in hundredths of the currency and quantities in
 * hundredths of a piece, so 1299000 is looked for as 12 990,00.
 */
#include <gtest/gtest.h>

#include <QScrollArea>
#include <QVBoxLayout>

#include "data/models/notification/notification.h"
#include "features/orders/order_items/order_items_sections.h"
#include "features/orders/order_list/list_item_body_order.h"
#include "features/sale/delivery_options/list_item_body_delivery_options.h"
#include "order_lines_fixtures.h"
#include "support/screenshot.h"
#include "tallyra_client/features/orders/sections/order_section_view_fixture.h"
#include "widgets/list/list_item.h"
#include "widgets/notifications/notification_list_item_body.h"

namespace tallyra::test {
namespace {

// The uid and sort order are written into the patch last, so they win over the same keys in it.
// The patch is taken by value, so the caller's object stays as it was. The result is still only a
// patch: orderLinesOrder lays it over the base item.
api::Json shotLine(const char* uid, int sortOrder, api::Json patch)
{
    patch["orderItemUid"] = uid;
    patch["sortOrder"] = sortOrder;
    return patch;
}

// A shop's order: a helmet paid and taken, a bike to pick up with its fitting, a discounted lock,
// a jacket on a delivery and a returned glove.
Order shotOrder()
{
    // An array with one link object, pointing from the fitting line back to the bike line by its
    // orderItemUid. A merge patch replaces arrays whole, so this becomes the line's full list of
    // links.
    const api::Json fittingLink = {{{"type", "SERVICE"},
                                    {"orderUid", "order-l1"},
                                    {"orderItemUid", "bike"},
                                    {"orderNumber", "70501"},
                                    {"storeUid", "store-demo-1"}}};
    // Keys a patch leaves out keep the base item's values; the helmet names no price or name and
    // shows the base's. The lock's sums must agree with each other: 2 pieces at 899,00 make 1
    // 798,00, a discount of 1000 (10 %) takes off 179,80, and 1 618,20 is left, which the sections
    // test looks for.
    return orderLinesOrder({
        shotLine("helmet", 1,
                 {{"quantityDelivered", 100},
                  {"quantityReserved", 0},
                  {"orderReceiptUid", "r1"},
                  {"serialnumber", "SN-4471"},
                  {"gtins", {{{"gtin", "7070000000011"}, {"primary", true}, {"type", "EAN13"}}}}}),
        shotLine("bike", 2,
                 {{"name", "Trek FX 2 Disc hybridsykkel"},
                  {"sku", "TREK-FX2-L"},
                  {"reservationType", "WAREHOUSE"},
                  {"itemPrice", 1299000},
                  {"totalPrice", 1299000},
                  {"note", "Customer wants the bell mounted"}}),
        shotLine("fitting", 3,
                 {{"name", "Montering"},
                  {"sku", "SRV-FIT"},
                  {"reservationType", "NONE"},
                  {"productType", "NO_STOCK"},
                  {"itemPrice", 49900},
                  {"totalPrice", 49900},
                  {"orderLinks", fittingLink}}),
        shotLine("lock", 4,
                 {{"name", "Abus Granit X-Plus lås"},
                  {"sku", "ABUS-540"},
                  {"reservationType", "NONE"},
                  {"quantityOrdered", 200},
                  {"itemPrice", 89900},
                  {"itemDiscountPercentage", 1000},
                  {"totalDiscountAmount", 17980},
                  {"totalPrice", 161820},
                  {"discountReasonCode", ""}}),
        shotLine("jacket", 5,
                 {{"name", "Vindjakke Lett"},
                  {"sku", "JKT-L-BLK"},
                  {"reservationType", "WAREHOUSE"},
                  {"deliveryUid", "d1"},
                  {"itemPrice", 99900},
                  {"totalPrice", 99900}}),
    });
}

// The delivery the jacket line goes out on. Its uid, d1, must equal the jacket's deliveryUid in
// shotOrder, since that is the only tie between the two records.
OrderDeliveryWithDetails shotDelivery()
{
    // Eleven o'clock UTC falls on the 12th in time zones from UTC-11 to UTC+12, so the expected
    // text 12.03.2026 does not hang on the zone of the machine running the test.
    OrderDeliveryWithDetails d = orderLinesShipping(QStringLiteral("d1"), api::DateTime::utc(2026, 3, 12, 11, 0));
    // Shown in brackets after the date: the wide layout is checked for "12.03.2026 (Morning)".
    d.delivery.shipping.timeslot.name = QStringLiteral("Morning");
    d.delivery.shipping.deliveryAddress.firstname = QStringLiteral("Ingrid");
    d.delivery.shipping.deliveryAddress.lastname = QStringLiteral("Solberg");
    d.delivery.shipping.deliveryAddress.address = QStringLiteral("Thorvald Meyers gate 12");
    d.delivery.shipping.deliveryAddress.postalCode = QStringLiteral("0555");
    d.delivery.shipping.deliveryAddress.city = QStringLiteral("Oslo");
    return d;
}

using OrderLinesScreenshotTest = OrderSectionViewTest;

// Builds the same order twice, once on each side of the 920 pixel limit between the two layouts,
// and checks the chosen mode, the fit and the texts before each picture.
TEST_F(OrderLinesScreenshotTest, SectionsInNormalAndCompactWidth)
{
    for (const int width : {1240, 760}) {
        GlobalOrderItemsSectionsArgs args{.order = shotOrder()};
        // The lines are handed over separately from the order, so they are copied from the same
        // order object to keep the two in step.
        args.items = args.order.items;
        // Deliveries and stock are given as already completed data, so the view has no load to
        // wait for.
        args.deliveries = AsyncData<QList<OrderDeliveryWithDetails>>::complete({shotDelivery()});
        args.stockInfo = AsyncData<QList<ItemStockInfo>>::complete(
            {{QStringLiteral("warehouse-demo-1"), QStringLiteral("product-sale-helmet"), 300}});
        args.showSellerName = true;
        // The handlers do nothing, as the test never triggers them; it only draws the view.
        args.onItemActions = [](QWidget*, const OrderItem&) {};
        args.onOpenDelivery = [](const OrderDeliveryWithDetails&) {};
        args.onChangeDeliveryDate = [](const OrderDeliveryWithDetails&) {};
        auto* scroll = new QScrollArea;
        // Lets the scroll area stretch or shrink the view to its own width. Without it the view
        // would keep the size of its own hint, and the width under test would not reach it.
        scroll->setWidgetResizable(true);
        scroll->setFrameShape(QFrame::NoFrame);
        auto* view = new GlobalOrderItemsSectionsWidget(args);
        // The scroll area takes ownership of the view here, so the view must not be deleted on its
        // own.
        scroll->setWidget(view);
        // A maximum, not a fixed width: 760 caps the area below the 920 limit, while 1240 leaves
        // room for the wide layout.
        scroll->setMaximumWidth(width);
        place(scroll);
        // Lets pending layout and resize events run before the mode and width are read, as both
        // depend on the size the view ends up with.
        pumpEvents(40);
        EXPECT_EQ(view->viewMode(), width < 920 ? GlobalOrderItemsViewMode::compact : GlobalOrderItemsViewMode::normal);
        // Nothing may push the view wider than its area, or the content would have to be scrolled
        // sideways.
        EXPECT_LE(view->width(), width);
        // Every line with its price, the bike's note, and in the wide layout the jacket's delivery too
        // (the compact one scrolls it below).
        QStringList shows{QStringLiteral("Bell Z20 MIPS hjelm"),
                          QStringLiteral("Trek FX 2 Disc hybridsykkel"),
                          QStringLiteral("Montering"),
                          QStringLiteral("Abus Granit X-Plus lås"),
                          QStringLiteral("12 990,00"),
                          QStringLiteral("1 618,20"),
                          QStringLiteral("499,00"),
                          QStringLiteral("Customer wants the bell mounted")};
        if (width >= 920)
            shows << QStringLiteral("Vindjakke Lett") << QStringLiteral("12.03.2026 (Morning)");
        expectShown(&window, QStringLiteral("order_lines_sections"), shows);
        shoot(width < 920 ? QStringLiteral("order_lines_sections_compact")
                          : QStringLiteral("order_lines_sections_normal"));
        // Takes the view with it. Both rounds share one window, so a wide view left behind could
        // supply the texts that the compact round looks for.
        delete scroll;
    }
}

// Puts three orders and two notifications in one column, so that one picture shows the rows for
// different customers, order types and message types.
TEST_F(OrderLinesScreenshotTest, OrderAndNotificationRows)
{
    // One set of options for the three orders, so differences between the rows come from the
    // orders alone.
    const GlobalListItemBodyOrderOptions options{.showOrderStateChip = true,
                                                 .showOrderTypeChip = true,
                                                 .showStore = true,
                                                 .showTotal = true,
                                                 .showOrderDeliveryState = true,
                                                 .showCustomer = true};
    // The empty list gives an order without lines. The patch merges into nested objects, so
    // orderTotals keeps the base's other keys and only grandTotal changes.
    const Order plain = orderLinesOrder({}, {{"orderTotals", {{"grandTotal", 179900}}}, {"voucherNumber", "K-88"}});
    // The amounts add up: 50000 of prepayment and 1249000 of the rest make the grand total of
    // 1299000. Deviations is an array, so the one late-delivery entry replaces whatever the base
    // holds there.
    const Order guest = orderLinesOrder(
        {},
        {{"orderNumber", "70502"},
         {"customerAddress", {{"displayName", "Ingrid Solberg"}, {"firstname", "Ingrid"}}},
         {"stockStatus", "PARTLY_IN_STOCK"},
         {"orderTotals", {{"grandTotal", 1299000}}},
         {"settlementTotals", {{"remainingPrePayment", 50000}, {"remaining", 1249000}}},
         {"deviations",
          {{{"type", "DELIVERY_DATE_LATE"}, {"openedAt", "2026-03-02T09:00:00.000Z"}, {"description", "Late"}}}}});
    // An offer to a company, with a contact person. Company name and contact name are both looked
    // for below, so the row has to show the two together.
    const Order offer = orderLinesOrder(
        {},
        {{"orderNumber", "70503"},
         {"type", "OFFER"},
         {"validUntil", "2026-03-30T10:00:00.000Z"},
         {"customerUid", "cust-2"},
         {"customerAddress", {{"displayName", "Sykkelservice Oslo AS"}, {"companyName", "Sykkelservice Oslo AS"}}},
         {"customerContact", {{"customerContactUid", "cc-1"}, {"displayName", "Ola Nordmann"}}}});
    for (const Order& o : {plain, guest, offer})
        place(new GlobalListItem({.body = new GlobalListItemBodyOrderWidget(o, options), .onTap = [] {}}));
    Notification sms;
    sms.messageType = MessageTypeENUM::sms;
    sms.recipient = QStringLiteral("+47 911 11 111");
    // The line break inside the text shows how the row handles a message of more than one line.
    sms.message = QStringLiteral("Your order 70501 is ready\nfor pickup at Storgata");
    sms.state = NotificationStateENUM::complete;
    sms.createdAt = api::DateTime::utc(2026, 3, 2, 9, 30);
    // Copies the SMS, so the state and the creation time are shared; the type, recipient and
    // message are overwritten and a subject is added.
    Notification mail = sms;
    mail.messageType = MessageTypeENUM::email;
    mail.recipient = QStringLiteral("ingrid.solberg@example.no");
    // Subject and message carry markup. The text check names only the recipient, so how the markup
    // is drawn can be seen in the picture alone.
    mail.subject = QStringLiteral("<b>Order 70501</b> confirmed");
    mail.message = QStringLiteral("<p>Thank you for shopping with us.</p>");
    for (const Notification& n : {sms, mail})
        place(new GlobalListItem({.body = new GlobalListItemBodyNotificationWidget(n, true), .onTap = [] {}}));
    finishColumn();
    expectShown(&window, QStringLiteral("order_lines_order_and_notification_rows"),
                {QStringLiteral("K-88"), QStringLiteral("70502"), QStringLiteral("Ingrid Solberg"),
                 QStringLiteral("70503"), QStringLiteral("Sykkelservice Oslo AS"), QStringLiteral("Ola Nordmann"),
                 QStringLiteral("12 990,00"), QStringLiteral("+47 911 11 111"),
                 QStringLiteral("ingrid.solberg@example.no")});
    shoot(QStringLiteral("order_lines_order_and_notification_rows"));
}

// Shows an option with a time slot, one without, the slot itself, a pickup point and the extra
// services, with both marked and unmarked choices among them.
TEST_F(OrderLinesScreenshotTest, DeliveryOptionsWithServices)
{
    OrderDeliveryOption home;
    home.freightProductUid = QStringLiteral("freight-home");
    home.freightProductName = QStringLiteral("Home delivery evening");
    // A single slot; its price of 14900 is the 149,00 looked for at the end.
    home.addressDelivery = {{.deliveryDate = api::DateTime::utc(2026, 3, 12, 0, 0),
                             .startTime = QStringLiteral("17:00"),
                             .endTime = QStringLiteral("21:00"),
                             .price = 14900}};
    // Neither slots nor pickup points are filled in, so this row covers an option with nothing but
    // a uid and a name.
    OrderDeliveryOption none;
    none.freightProductUid = QStringLiteral("freight-none");
    none.freightProductName = QStringLiteral("Pickup in store");
    place(new GlobalListItem(
        {.body = new GlobalListItemBodyOrderDeliveryOption(home, home.freightProductUid, [] {}), .onTap = [] {}}));
    // Given the same second argument as the row before, home's uid. It equals that row's own uid
    // but not this one's, so the two rows show a match and a mismatch.
    place(new GlobalListItem(
        {.body = new GlobalListItemBodyOrderDeliveryOption(none, home.freightProductUid, [] {}), .onTap = [] {}}));
    const DeliveryOptionAddress slot = home.addressDelivery.first();
    // The slot is passed twice, as the row's own and as the one to compare with, so it matches;
    // the pickup point below gets no value to compare with.
    place(new GlobalListItem({.body = new GlobalListItemBodyOrderDeliveryOptionAddress(slot, slot), .onTap = [] {}}));
    DeliveryOptionPickupPoint point;
    point.name = QStringLiteral("Narvesen Grünerløkka");
    point.address = QStringLiteral("Thorvald Meyers gate 30");
    point.postalCode = QStringLiteral("0555");
    point.city = QStringLiteral("Oslo");
    point.price = 6900;
    point.deliveryDate = api::DateTime::utc(2026, 3, 13, 0, 0);
    place(new GlobalListItem(
        {.body = new GlobalListItemBodyOrderDeliveryOptionPickupPoint(point, std::nullopt), .onTap = [] {}}));
    OrderDeliveryServiceProduct services;
    StoreProduct carry;
    carry.productUid = QStringLiteral("svc-carry");
    carry.name = QStringLiteral("Carry in");
    // Starts as a copy of carry, so both the uid and the name must be changed, or the two services
    // could not be told apart.
    StoreProduct call = carry;
    call.productUid = QStringLiteral("svc-call");
    call.name = QStringLiteral("Call before delivery");
    // The two services come from separate lists, one for ordinary and one for freight services,
    // and the row has to show both.
    services.serviceProducts = {carry};
    services.freightServiceProducts = {call};
    const OrderItem line = orderLinesItem();
    // The last argument holds a key made from the line, the product and the type freight. It fits
    // the call service from the freight list and not the carry service.
    place(new GlobalListItem({.body = new GlobalListItemBodyOrderDeliveryProductServices(
                                  services, line, [](const ServiceProduct&) {},
                                  {GlobalListItemBodyOrderDeliveryProductServices::serviceKeyOf(
                                      line, {.product = call, .type = OrderDeliveryServiceProductTypeENUM::freight})}),
                              .onTap = [] {}}));
    finishColumn();
    expectShown(&window, QStringLiteral("order_lines_delivery_options"),
                {QStringLiteral("Home delivery evening"), QStringLiteral("Pickup in store"), QStringLiteral("17:00"),
                 QStringLiteral("Narvesen Grünerløkka"), QStringLiteral("Thorvald Meyers gate 30"),
                 QStringLiteral("Carry in"), QStringLiteral("Call before delivery"), QStringLiteral("149,00")});
    shoot(QStringLiteral("order_lines_delivery_options"));
}

} // namespace
} // namespace tallyra::test
