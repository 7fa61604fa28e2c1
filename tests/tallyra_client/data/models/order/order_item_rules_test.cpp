// The rules of one order line: delivered quantities, serial numbers, what can be delivered and
// from where, the stock movement shown, prices of returns, the discount prefix, quantities to
// collect, the consent property and barcodes.

#include <gtest/gtest.h>

#include <functional>

#include "core/time/clock.h"
#include "data/models/order/order_item.h"
#include "data/models/order/order_product_line_property.h"
#include "l10n/localization_scope.h"
#include "support/qstring_printer.h"
#include "support/shown_amount.h"

using namespace tallyra;

namespace {

// A stock line of two pieces, nothing reserved, delivered or on a receipt.
OrderItem plainOrderLine()
{
    OrderItem line;
    line.orderItemUid = QStringLiteral("line-1");
    line.productType = ProductTypeENUM::stock;
    // Quantities are held in hundredths of a piece, so 200 is two pieces and 150 would be one and
    // a half. All quantities in this file use that scale.
    line.quantityOrdered = 200;
    // With no reservation as the starting point, a case that needs one has to set it, so the
    // reservation seen in a case is its own choice.
    line.reservationType = SalesReservationTypeENUM::none;
    return line;
}

// A case is a small edit to the plain line together with the answer the rule must then give. What
// the edit does not touch keeps the value from plainOrderLine.
struct OrderLineCase {
    const char* name;
    std::function<void(OrderItem&)> change;
    bool expected;
};

// Runs one yes-or-no rule over a table. The rule is passed in as get, so the same loop serves
// different methods of OrderItem, and the rule's name goes into the trace beside the case's name.
void expectOrderLineCases(const char* rule, const std::vector<OrderLineCase>& cases,
                          const std::function<bool(const OrderItem&)>& get)
{
    for (const OrderLineCase& c : cases) {
        SCOPED_TRACE(std::string(rule) + ": " + c.name);
        // The line is built inside the loop, so an edit made by one case cannot leak into the
        // next.
        OrderItem line = plainOrderLine();
        c.change(line);
        EXPECT_EQ(get(line), c.expected);
    }
}

// Builds a link in which only the type and the target line vary. Tests that look at the type alone
// can leave the target out, while tests on picking or ordering links give each one its own target
// so that they can be told apart.
OrderLinkType orderLineLink(OrderLinkTypeResponseENUM type, const char* to = "line-2")
{
    return {QStringLiteral("order-1"), QString::fromUtf8(to), QStringLiteral("1001"), QStringLiteral("store-1"), type};
}

} // namespace

TEST(OrderItemRules, FullyDeliveredAndDeliveredToTheCustomer)
{
    struct Quantities {
        qint64 ordered, delivered, credited;
        bool fully, toCustomer;
    };
    // Credited pieces no longer have to be delivered: with 200 ordered and 100 credited, 100
    // delivered is enough. Returns mirror this with negative numbers, so -100 is complete at -100.
    // The two answers part only for 0/0/0, where nothing is outstanding but nothing has reached
    // the customer either.
    const Quantities cases[] = {
        {200, 100, 100, true, true}, // the rest was credited
        {200, 0, 0, false, false},   {200, 200, 0, true, true},
        {200, 200, 100, true, true}, // delivered all that was ordered
        {0, 0, 0, true, false},      // nothing to deliver, nothing delivered
        {-100, -100, 0, true, true}, // a return received
        {-100, 0, 0, false, false},
    };
    for (const Quantities& c : cases) {
        // These cases have no names, so their three numbers identify them in a failure.
        SCOPED_TRACE(testing::Message() << c.ordered << "/" << c.delivered << "/" << c.credited);
        OrderItem line = plainOrderLine();
        line.quantityOrdered = c.ordered;
        line.quantityDelivered = c.delivered;
        line.quantityCredited = c.credited;
        EXPECT_EQ(line.isFullyDelivered(), c.fully);
        EXPECT_EQ(line.isAllDeliveredToCustomer(), c.toCustomer);
    }
}

TEST(OrderItemRules, SerialNumbers)
{
    // The last four members are the expected answers, and onSale is checked against two methods,
    // so a row covers five rules.
    struct SerialCase {
        const char* name;
        QList<AllowedActionENUM> actions;
        SalesReservationTypeENUM reservation;
        qint64 delivered;
        bool onSaleOnly, onSaleAndReceive, onSale, inCredit;
    };
    using A = AllowedActionENUM;
    using R = SalesReservationTypeENUM;
    // The serialnumber action asks for a number on sale only, serialnumberRequired asks on sale
    // and on receipt, and either one makes onSale true. Crediting asks only once something was
    // delivered: the same action gives false at 0 delivered and true at 200. A payment-only
    // reservation overrides all of it, which its row shows by setting both actions and a delivered
    // quantity.
    const SerialCase cases[] = {
        {"none asked", {A::credit}, R::none, 0, false, false, false, false},
        {"on sale", {A::serialnumber}, R::warehouse, 0, true, false, true, false},
        {"on sale and receipt", {A::serialnumberRequired}, R::none, 0, false, true, true, false},
        {"delivered: also when crediting", {A::serialnumber}, R::none, 200, true, false, true, true},
        {"payment only: never",
         {A::serialnumber, A::serialnumberRequired},
         R::paymentOnly,
         200,
         false,
         false,
         false,
         false},
    };
    for (const SerialCase& c : cases) {
        SCOPED_TRACE(c.name);
        OrderItem line = plainOrderLine();
        line.allowedActions = c.actions;
        line.reservationType = c.reservation;
        line.quantityDelivered = c.delivered;
        EXPECT_EQ(line.isSerialnumberRequiredOnSaleOnly(), c.onSaleOnly);
        EXPECT_EQ(line.isSerialnumberRequiredOnSaleAndReceive(), c.onSaleAndReceive);
        EXPECT_EQ(line.isSerialnumberRequiredOnSale(), c.onSale);
        // Delivery has no column of its own because it must give the same answer as the sale in
        // each case.
        EXPECT_EQ(line.isSerialnumberRequiredInDelivery(), c.onSale);
        EXPECT_EQ(line.isSerialnumberRequiredInCredit(), c.inCredit);
    }
}

TEST(OrderItemRules, DeliverableNeverDeliveredAndStockInfo)
{
    // Something must be reserved or delivered, and the sign does not matter, so a return with -100
    // reserved counts too. Payment-only lines and gift cards are refused even with 200 reserved,
    // so in those cases the refusal cannot come from a missing quantity.
    expectOrderLineCases("isDeliverable",
                         {
                             {"nothing reserved or delivered", [](OrderItem&) {}, false},
                             {"reserved", [](OrderItem& l) { l.quantityReserved = 200; }, true},
                             {"delivered, no-stock product",
                              [](OrderItem& l) {
                                  l.quantityDelivered = 100;
                                  l.productType = ProductTypeENUM::noStock;
                              },
                              true},
                             {"a return reserved", [](OrderItem& l) { l.quantityReserved = -100; }, true},
                             {"payment only",
                              [](OrderItem& l) {
                                  l.quantityReserved = 200;
                                  l.reservationType = SalesReservationTypeENUM::paymentOnly;
                              },
                              false},
                             {"a gift card",
                              [](OrderItem& l) {
                                  l.quantityReserved = 200;
                                  l.productType = ProductTypeENUM::tallyragiftcard;
                              },
                              false},
                         },
                         [](const OrderItem& l) { return l.isDeliverable(); });

    // The one state that qualifies: the line is on a receipt and all 200 ordered were credited
    // while nothing was delivered. The cases below start from it and break one condition each,
    // except the one without a receipt, which sets only the credited quantity.
    const auto credited = [](OrderItem& l) {
        l.orderReceiptUid = QStringLiteral("receipt-1");
        l.quantityCredited = 200;
    };
    expectOrderLineCases("isNeverDelivered",
                         {
                             {"on a receipt, all credited before delivery", credited, true},
                             {"not on a receipt", [](OrderItem& l) { l.quantityCredited = 200; }, false},
                             {"partly credited",
                              [&](OrderItem& l) {
                                  // The shared state has to be applied first, because it writes
                                  // quantityCredited itself and would otherwise put 200 back over
                                  // the 100 set next.
                                  credited(l);
                                  // Half of the 200 ordered remains to be delivered, so the line
                                  // may still reach the customer.
                                  l.quantityCredited = 100;
                              },
                              false},
                             {"delivered first",
                              [&](OrderItem& l) {
                                  credited(l);
                                  // Crediting after delivery leaves the same credited quantity as
                                  // before it, so the delivered quantity is what separates the
                                  // two.
                                  l.quantityDelivered = 200;
                              },
                              false},
                             {"a non-physical product",
                              [&](OrderItem& l) {
                                  credited(l);
                                  l.productType = ProductTypeENUM::nonPhysical;
                              },
                              false},
                         },
                         [](const OrderItem& l) { return l.isNeverDelivered(); });

    // The qualifying state for stock information: a stock product, which the plain line already
    // is, with a reserved quantity and a warehouse. Each refused case then takes away or replaces
    // one part of it.
    const auto stocked = [](OrderItem& l) {
        l.quantityReserved = 200;
        l.warehouseUid = QStringLiteral("wh-floor");
    };
    expectOrderLineCases("canHaveStockInfo",
                         {
                             {"a reserved stock line in a warehouse", stocked, true},
                             {"no warehouse",
                              [&](OrderItem& l) {
                                  stocked(l);
                                  l.warehouseUid.reset();
                              },
                              false},
                             {"an empty warehouse",
                              [&](OrderItem& l) {
                                  stocked(l);
                                  // Unlike after reset(), the warehouse is present here but holds
                                  // an empty text. Both forms must count as no warehouse.
                                  l.warehouseUid = QString();
                              },
                              false},
                             {"on a purchase order",
                              [&](OrderItem& l) {
                                  stocked(l);
                                  // Goods still on a purchase order have no stock to show, but
                                  // once the order is confirmed they do, as the next case expects.
                                  // This agrees with the reservation table further down, where the
                                  // confirmed kind counts as from the warehouse and this one as
                                  // from a purchase.
                                  l.reservationType = SalesReservationTypeENUM::purchaseorder;
                              },
                              false},
                             {"on a confirmed purchase order",
                              [&](OrderItem& l) {
                                  stocked(l);
                                  l.reservationType = SalesReservationTypeENUM::purchaseOrderConfirmed;
                              },
                              true},
                             {"a no-stock product",
                              [&](OrderItem& l) {
                                  stocked(l);
                                  l.productType = ProductTypeENUM::noStock;
                              },
                              false},
                         },
                         [](const OrderItem& l) { return l.canHaveStockInfo(); });
}

// The movement is worked out from the quantities, the reservation and the receipt together, so the
// table varies all of them.
TEST(OrderItemRules, WarehouseTransactionOfSalesAndReturns)
{
    using T = OrderItemWarehouseTransaction;
    using R = SalesReservationTypeENUM;
    struct MovementCase {
        const char* name;
        qint64 ordered, delivered, reserved;
        R reservation;
        bool onReceipt;
        T expected;
    };
    // The sign of the ordered quantity chooses between the deliver and receive names. With a
    // reservation, nothing moved yet gives "later" and a part moved gives "partial", even on a
    // receipt. Without one, the receipt separates "delivered" from "deliver now". The payment-only
    // row has 200 reserved and 0 delivered, which would be "later" for a warehouse reservation,
    // yet gives "deliver now".
    const MovementCase cases[] = {
        {"nothing yet", 200, 0, 0, R::none, false, T::deliverNone},
        {"return, nothing yet", -100, 0, 0, R::none, true, T::receiveNone},
        {"reserved, nothing delivered", 200, 0, 200, R::warehouse, false, T::deliverLater},
        {"reserved return, nothing received", -100, 0, -100, R::warehouse, false, T::receiveLater},
        {"reserved, some delivered", 200, 100, 100, R::purchaseorder, false, T::deliverPartial},
        {"reserved return, some received", -200, -100, -100, R::requestPurchaseorder, true, T::receivePartial},
        {"on a receipt, delivered", 200, 200, 0, R::none, true, T::delivered},
        {"return on a receipt, received", -100, -100, 0, R::none, true, T::received},
        {"not reserved, delivered now", 200, 200, 0, R::none, false, T::deliverNow},
        {"payment only counts as not reserved", 200, 0, 200, R::paymentOnly, false, T::deliverNow},
        {"return received now", -100, -100, 0, R::unknown, false, T::receiveNow},
    };
    for (const MovementCase& c : cases) {
        SCOPED_TRACE(c.name);
        OrderItem line = plainOrderLine();
        line.quantityOrdered = c.ordered;
        line.quantityDelivered = c.delivered;
        line.quantityReserved = c.reserved;
        line.reservationType = c.reservation;
        // The plain line has no receipt, so only the cases that ask for one get it.
        if (c.onReceipt)
            line.orderReceiptUid = QStringLiteral("receipt-1");
        // The transaction's own name is added to the message, so a failure shows which movement
        // came out.
        EXPECT_EQ(line.warehouseTransaction(), c.expected) << toString(line.warehouseTransaction()).toStdString();
    }
}

TEST(OrderItemRules, DeliveryAllowedFromADate)
{
    // The dates in the table are placed around this moment, so the clock has to be in place before
    // the rule is asked, and it must stay in scope until the last case.
    ScopedVirtualClock clock(QDateTime(QDate(2026, 1, 5), QTime(10, 0), Qt::UTC));
    using D = AllowDeliveryENUM;
    struct AllowCase {
        const char* name;
        D allow;
        std::optional<api::DateTime> from;
        bool expected;
    };
    // The date counts only together with notBeforeDate: "yes" ignores a date in February and
    // "unknown" one a year ahead. With the clock at 10:00, a start at 10:01 is still in the
    // future, while 10:00 itself and 09:59 are not, so the comparison is strict. A missing date
    // does not hold the delivery back, but a plain "no" does so without needing one.
    const AllowCase cases[] = {
        {"refused", D::no, std::nullopt, true},
        {"allowed", D::yes, api::DateTime::utc(2026, 2, 1), false},
        {"not before a date ahead", D::notBeforeDate, api::DateTime::utc(2026, 1, 5, 10, 1), true},
        {"not before a date that has passed", D::notBeforeDate, api::DateTime::utc(2026, 1, 5, 9, 59), false},
        {"not before a date that is now", D::notBeforeDate, api::DateTime::utc(2026, 1, 5, 10, 0), false},
        {"not before no date", D::notBeforeDate, std::nullopt, false},
        {"unknown", D::unknown, api::DateTime::utc(2027, 1, 1), false},
    };
    for (const AllowCase& c : cases) {
        SCOPED_TRACE(c.name);
        OrderItem line = plainOrderLine();
        line.allowDelivery = c.allow;
        line.allowDeliveryFromDate = c.from;
        EXPECT_EQ(line.allowDeliveryIsNoOrInFuture(), c.expected);
    }
}

TEST(OrderItemRules, ReservationKinds)
{
    using R = SalesReservationTypeENUM;
    struct ReservationCase {
        R type;
        bool reserved, fromPurchase, fromWarehouse, paymentOnly;
    };
    // No row is both from purchase and from warehouse, and payment only is neither. Lines with no
    // reservation or an unknown one still count as from the warehouse although they are not
    // reserved. A confirmed purchase order has moved over to the warehouse side, while a plain or
    // requested one has not.
    const ReservationCase cases[] = {
        {R::unknown, false, false, true, false},
        {R::none, false, false, true, false},
        {R::warehouse, true, false, true, false},
        {R::purchaseorder, true, true, false, false},
        {R::purchaseOrderConfirmed, true, false, true, false},
        {R::requestPurchaseorder, true, true, false, false},
        {R::paymentOnly, false, false, false, true},
    };
    for (const ReservationCase& c : cases) {
        SCOPED_TRACE(toString(c.type).toStdString());
        OrderItem line = plainOrderLine();
        line.reservationType = c.type;
        EXPECT_EQ(line.isReserved(), c.reserved);
        EXPECT_EQ(line.isFromPurchase(), c.fromPurchase);
        EXPECT_EQ(line.isFromWarehouse(), c.fromWarehouse);
        EXPECT_EQ(line.isPaymentOnly(), c.paymentOnly);
    }

    // The steps below build on the same line, so their order matters: each adds or changes one
    // condition.
    OrderItem received = plainOrderLine();
    received.reservationType = R::warehouse;
    // A receivement record without a received time is present but not finished, so its mere
    // presence must not be enough.
    received.reservationDetails.receivement = SalesReservationReceivement{};
    EXPECT_FALSE(received.isReceivedFromAPurchaseOrder()) << "not received yet";
    received.reservationDetails.receivement->receivedAt = api::DateTime::utc(2024, 3, 2);
    EXPECT_TRUE(received.isReceivedFromAPurchaseOrder());
    // The received time is still set from the step above, so the reservation type alone turns the
    // answer back to false.
    received.reservationType = R::purchaseorder;
    EXPECT_FALSE(received.isReceivedFromAPurchaseOrder()) << "only a warehouse reservation";
}

TEST(OrderItemRules, LinksOfAddOnsPackagesAndCredits)
{
    using L = OrderLinkTypeResponseENUM;
    OrderItem main = plainOrderLine();
    main.orderReceiptUid = QStringLiteral("receipt-1");
    main.allowedActions = {AllowedActionENUM::addon};
    // The mix is chosen so that picking can go wrong: a link of unknown type comes first, the
    // insured type appears twice with different targets, and a credit link stands among the add-on
    // links.
    main.orderLinks = {orderLineLink(L::unknown, "line-auto"), orderLineLink(L::insured, "line-ins"),
                       orderLineLink(L::hasService, "line-srv"), orderLineLink(L::insured, "line-ins-2"),
                       orderLineLink(L::credit, "line-old")};
    // With two insured links, the first in list order wins, so the answer is "line-ins" and not
    // "line-ins-2".
    EXPECT_EQ(main.insuranceLink(), orderLineLink(L::insured, "line-ins"));
    // The two insurance types point in opposite directions. A line with an insured link is the
    // covered product, so it finds its insurance but has no insured line and no parent of its own.
    EXPECT_EQ(main.insuredLink(), std::nullopt);
    EXPECT_EQ(main.addonParentLink(), std::nullopt);
    // Insured and hasService links both count as children and keep their list order. The unknown
    // and credit links are left out.
    EXPECT_EQ(main.addonChildLinks(),
              (QList<OrderLinkType>{orderLineLink(L::insured, "line-ins"), orderLineLink(L::hasService, "line-srv"),
                                    orderLineLink(L::insured, "line-ins-2")}));
    EXPECT_EQ(main.creditLinks(), (QList<OrderLinkType>{orderLineLink(L::credit, "line-old")}));
    EXPECT_TRUE(main.hasService());
    EXPECT_FALSE(main.isService());
    // Having add-ons already, or a credit link, does not stop further add-ons from being sold on
    // the line.
    EXPECT_TRUE(main.canSellAddonsAfterSale());

    // The rule needs a receipt, the addon action and a positive ordered quantity, and the line
    // must not itself be an add-on, a freight service or part of a package. The first two cases
    // leave out one requirement each, and the later ones meet both and spoil something else.
    expectOrderLineCases(
        "canSellAddonsAfterSale",
        {
            {"not on a receipt", [](OrderItem& l) { l.allowedActions = {AllowedActionENUM::addon}; }, false},
            {"add-ons not allowed", [](OrderItem& l) { l.orderReceiptUid = QStringLiteral("r"); }, false},
            {"a return line",
             [](OrderItem& l) {
                 l.orderReceiptUid = QStringLiteral("r");
                 l.allowedActions = {AllowedActionENUM::addon};
                 l.quantityOrdered = -100;
             },
             false},
            {"itself an insurance",
             [](OrderItem& l) {
                 l.orderReceiptUid = QStringLiteral("r");
                 l.allowedActions = {AllowedActionENUM::addon};
                 // The insurance type marks this line as the add-on, where insured on the main
                 // line above marked it as the product.
                 l.orderLinks = {orderLineLink(L::insurance)};
             },
             false},
            {"a freight service",
             [](OrderItem& l) {
                 l.orderReceiptUid = QStringLiteral("r");
                 l.allowedActions = {AllowedActionENUM::addon};
                 l.orderLinks = {orderLineLink(L::freightService)};
             },
             false},
            {"a package component",
             [](OrderItem& l) {
                 l.orderReceiptUid = QStringLiteral("r");
                 l.allowedActions = {AllowedActionENUM::addon};
                 l.orderLinks = {orderLineLink(L::package)};
             },
             false},
            {"an auto-added link does not count",
             [](OrderItem& l) {
                 l.orderReceiptUid = QStringLiteral("r");
                 l.allowedActions = {AllowedActionENUM::addon};
                 // The type alone decides: a link of unknown type leaves the line as free to take
                 // add-ons as one with no links.
                 l.orderLinks = {orderLineLink(L::unknown)};
             },
             true},
        },
        [](const OrderItem& l) { return l.canSellAddonsAfterSale(); });

    OrderItem service = plainOrderLine();
    // Service stands before insurance, and both can name a parent. That order lets the next checks
    // tell "first of either type" from "first of one type".
    service.orderLinks = {orderLineLink(L::packageComponent, "c-1"), orderLineLink(L::service, "main"),
                          orderLineLink(L::insurance, "main-2"), orderLineLink(L::package, "pkg"),
                          orderLineLink(L::packageComponent, "c-2")};
    EXPECT_EQ(service.addonParentLink(), orderLineLink(L::service, "main")) << "the first insurance or service";
    // Only the insurance type counts here, so the service link that won the check above is passed
    // over.
    EXPECT_EQ(service.insuredLink(), orderLineLink(L::insurance, "main-2"));
    EXPECT_TRUE(service.isPackageComponent());
    EXPECT_EQ(service.packageProductLink(), orderLineLink(L::package, "pkg"));
    // Both component links are returned in list order although three other links lie between them.
    // The single package link points the other way, to the product.
    EXPECT_EQ(
        service.packageProductComponentLinks(),
        (QList<OrderLinkType>{orderLineLink(L::packageComponent, "c-1"), orderLineLink(L::packageComponent, "c-2")}));
}

TEST(OrderItemRules, ReturnPricesDiscountPrefixAndTotals)
{
    struct PriceCase {
        const char* name;
        qint64 ordered, price, discount;
        qint64 expected;
    };
    // The discount is subtracted first, and a return then turns a positive result negative: 500 -
    // 100 = 400 gives -400. A result that is already negative is not turned again, so -500 - 100
    // stays -600. A sale is neither turned nor cut off at zero, so 100 - 300 stays -200.
    const PriceCase prices[] = {
        {"a sale", 100, 500, 100, 400},
        {"a return", -100, 500, 100, -400},
        {"a return already negative", -100, -500, 100, -600},
        {"a return at no price", -100, 100, 100, 0},
        {"a sale below zero stays", 100, 100, 300, -200},
    };
    for (const PriceCase& c : prices) {
        SCOPED_TRACE(c.name);
        OrderItem line = plainOrderLine();
        line.quantityOrdered = c.ordered;
        line.itemPrice = c.price;
        line.itemDiscountAmount = c.discount;
        EXPECT_EQ(line.itemPriceWithDiscount(), c.expected);
    }

    // The prefix is a text in the app's language, so the language must be set before the English
    // words below can match.
    LocalizationScope::instance().setAppLanguageCode(QStringLiteral("en"));
    struct PrefixCase {
        qint64 percentage;
        const char* expected;
    };
    // Percentages are in hundredths of a percent and are cut down, not rounded: 1250 is 12.5 and
    // shows as 12, and 99 shows as 0. Zero and negative values show the bare word without
    // brackets.
    const PrefixCase prefixes[] = {{0, "Discount"},
                                   {-500, "Discount"},
                                   {1250, "Discount (12%)"},
                                   {99, "Discount (0%)"},
                                   {10000, "Discount (100%)"}};
    for (const PrefixCase& c : prefixes) {
        OrderItem line = plainOrderLine();
        line.itemDiscountPercentage = c.percentage;
        EXPECT_EQ(line.discountPrefix(), c.expected) << c.percentage;
        // Zero counts as an amount discount too, while 99 does not, even though its prefix shows
        // 0%.
        EXPECT_EQ(line.isAmountDiscounted(), c.percentage <= 0);
    }

    // Totals are in hundredths, so 123456 shows as 1 234,56. The decimals stay even when they are
    // zero, and larger amounts are grouped by thousands.
    const std::pair<qint64, const char*> totals[] = {
        {123400, "1 234,00"}, {123456, "1 234,56"}, {-5000, "-50,00"}, {0, "0,00"}, {100000000, "1 000 000,00"}};
    for (const auto& [total, text] : totals) {
        OrderItem line = plainOrderLine();
        line.totalPrice = total;
        EXPECT_EQ(line.totalPriceDisplayableClean(), tallyra::test::shownAmounts(text)) << total;
    }

    using O = ItemPriceOriginENUM;
    // The loop walks the values the enumeration lists, so an origin added there is expected to be
    // neither set by the seller nor a reduction until the rule and this test say otherwise. A
    // price reduction answers true to both questions.
    for (O origin : ItemPriceOriginENUMX::values()) {
        OrderItem line = plainOrderLine();
        line.itemPriceOrigin = origin;
        EXPECT_EQ(line.isPriceSetBySeller(), origin == O::manual || origin == O::priceReduction);
        EXPECT_EQ(line.isPriceReduction(), origin == O::priceReduction);
    }
}

TEST(OrderItemRules, QuantitiesForDisplay)
{
    struct CollectCase {
        qint64 ordered, delivered, credited;
        const char* toCollect;
    };
    // What is left is ordered minus delivered minus credited, so 300 - 100 - 100 = 100 shows as
    // "1". Whole pieces show no decimals and all others show two, so 205 keeps its inner zero as
    // "2.05". Returns keep their sign.
    const CollectCase collect[] = {
        {300, 100, 100, "1"}, {150, 0, 0, "1.50"},   {250, 0, 0, "2.50"}, {300, 0, 0, "3"},
        {-100, 0, 0, "-1"},   {-150, 0, 0, "-1.50"}, {205, 0, 0, "2.05"}, {0, 0, 0, "0"},
    };
    for (const CollectCase& c : collect) {
        OrderItem line = plainOrderLine();
        line.quantityOrdered = c.ordered;
        line.quantityDelivered = c.delivered;
        line.quantityCredited = c.credited;
        EXPECT_EQ(line.quantityToCollectDisplayable(), c.toCollect) << c.ordered << "/" << c.delivered;
    }

    // The quantities are chosen so that cutting and rounding differ: 199 must show as 1, where
    // rounding would give 2.
    OrderItem line = plainOrderLine();
    line.quantityOrdered = 150;
    line.quantityDelivered = 199;
    line.quantityReserved = 150;
    EXPECT_EQ(line.quantityOrderedDisplayable(), 1);
    EXPECT_DOUBLE_EQ(line.quantityOrderedDisplayableDecimal(), 1.5);
    EXPECT_EQ(line.quantityDeliveredDisplayable(), 1);
    // Delivered and reserved are added before the cut: 199 + 150 = 349 gives 3. Cutting each part
    // first would give 1 + 1 = 2.
    EXPECT_EQ(line.quantityTotalToDeliverDisplayable(), 3);
    line.quantityOrdered = -250;
    EXPECT_EQ(line.quantityOrderedDisplayable(), -2) << "truncated toward zero";
    // The decimal form keeps the half piece that the whole-number form drops.
    EXPECT_DOUBLE_EQ(line.quantityOrderedDisplayableDecimal(), -2.5);
    line.quantityOrdered = 400;
    EXPECT_DOUBLE_EQ(line.quantityOrderedDisplayableDecimal(), 4.0);
}

TEST(OrderItemRules, ConsentAndOtherProperties)
{
    struct ConsentCase {
        const char* name;
        QList<OrderProductLinePropertyResponse> properties;
        bool missing;
        qint64 count;
    };
    // Only the value varies between the consents, so each case shows how one answer text is
    // judged.
    const auto consent = [](const char* value) {
        return OrderProductLinePropertyResponse{QStringLiteral("p"), QStringLiteral("CONSENT_TO_RECURRING_PAYMENT"),
                                                QString::fromUtf8(value)};
    };
    // A consent is missing unless its value is exactly ACCEPT once the spaces around it are gone,
    // and upper and lower case matter in both the key and the value. One open consent makes the
    // line incomplete even beside an accepted one. The count covers all consents asked for,
    // accepted or not, so ACCEPT with PENDING gives 2.
    const ConsentCase cases[] = {
        {"no consent asked", {}, false, 0},
        {"accepted", {consent("ACCEPT")}, false, 1},
        {"accepted, with spaces around", {consent("  ACCEPT\t")}, false, 1},
        {"lower case is not accepted", {consent("accept")}, true, 1},
        {"not yet", {consent("")}, true, 1},
        {"one of two missing", {consent("ACCEPT"), consent("PENDING")}, true, 2},
        {"a key in another case is no consent",
         {{QStringLiteral("p"), QStringLiteral("consent_to_recurring_payment"), QStringLiteral("")}},
         false,
         0},
    };
    for (const ConsentCase& c : cases) {
        SCOPED_TRACE(c.name);
        OrderItem line = plainOrderLine();
        line.properties = c.properties;
        EXPECT_EQ(line.hasMissingCustomerConsentForRecurringPayment(), c.missing);
        EXPECT_EQ(line.numberCustomerConsentForRecurringPayment(), c.count);
    }

    // Without properties, the reference falls back to an empty text, while the activation code is
    // absent altogether. Callers have to treat the two differently.
    OrderItem line = plainOrderLine();
    EXPECT_EQ(line.reference(), "");
    EXPECT_EQ(line.digitalActivationCode(), std::nullopt);
    EXPECT_FALSE(line.hasDigitalActivationCode());
    EXPECT_FALSE(line.hasGiftCardNumber());
    EXPECT_FALSE(line.isInterStoreReservationOwner());
    // The activation code and the reference each appear twice with different values, so the checks
    // below can tell the first from the last.
    line.properties = {{"1", "DIGITAL_ACTIVATION_CODE", "AB-12"}, {"2", "ORDERITEM_REFERENCE", "Order 5"},
                       {"3", "DIGITAL_ACTIVATION_CODE", "CD-34"}, {"4", "TALLYRAGIFTCARD_NUMBER", "6280"},
                       {"5", "INTER_STORE_RESERVATION", ""},      {"6", "ORDERITEM_REFERENCE", "Order 6"}};
    EXPECT_EQ(line.digitalActivationCode(), QStringLiteral("AB-12")) << "the first";
    EXPECT_TRUE(line.hasDigitalActivationCode());
    EXPECT_EQ(line.reference(), "Order 5");
    EXPECT_TRUE(line.hasGiftCardNumber());
    // This property has an empty value, so the presence of its key is what counts.
    EXPECT_TRUE(line.isInterStoreReservationOwner());
    // The indexes start at zero and the ids at one, so index 3 is the property with id "4".
    EXPECT_TRUE(line.properties[3].isGiftCardNumber());
    EXPECT_TRUE(line.properties[4].isInterStoreReservationOwner());
    EXPECT_TRUE(line.properties[1].isOrderItemReference());
    // Only the key and value go into the record for creation; the id "1" is not part of it.
    EXPECT_EQ(line.properties[0].toTallyraCoreCreate(),
              (OrderProductLineProperty{QStringLiteral("DIGITAL_ACTIVATION_CODE"), QStringLiteral("AB-12")}));
}

TEST(OrderItemRules, MatchesGtin)
{
    OrderItem line = plainOrderLine();
    EXPECT_FALSE(line.hasGtins());
    // With no barcodes at all, even a well-formed number finds nothing.
    EXPECT_FALSE(line.matchesGtin(QStringLiteral("7090012345678")));
    // An empty barcode stands first, so the search has to get past it to reach the real one. The
    // stored text mixes upper and lower case to test that case is ignored in both directions.
    line.gtins = {{QString(), false, QString()}, {QStringLiteral("Abc-123"), true, QStringLiteral("CODE128")}};
    EXPECT_TRUE(line.hasGtins());
    EXPECT_FALSE(line.matchesGtin(QString())) << "an empty text never matches, not even an empty barcode";
    EXPECT_TRUE(line.matchesGtin(QStringLiteral("abc-123")));
    EXPECT_TRUE(line.matchesGtin(QStringLiteral("ABC-123")));
    // The whole barcode must match; leading characters alone are not enough.
    EXPECT_FALSE(line.matchesGtin(QStringLiteral("abc-12")));
    line.gtins = {{QString(), false, QString()}};
    EXPECT_FALSE(line.hasGtins()) << "only empty barcodes";
}

TEST(OrderItemRules, AllowedActionsAndProductKinds)
{
    using A = AllowedActionENUM;
    OrderItem line = plainOrderLine();
    // The unknown action is included to show that it does not disturb the others. The two checks
    // for false make sure that a question about one action is not answered by the presence of some
    // other.
    line.allowedActions = {A::credit, A::deliver, A::payable, A::discount, A::unknown};
    EXPECT_TRUE(line.isCreditAllowed());
    EXPECT_TRUE(line.isDeliverAllowedAction());
    EXPECT_TRUE(line.isPayableAllowed());
    EXPECT_TRUE(line.isDiscountAllowed());
    EXPECT_FALSE(line.isAddonAllowed());
    EXPECT_FALSE(line.isNegativePriceAllowed());
    // The assignment replaces the whole list, so the credit action from the first half is gone,
    // which the last check of this group confirms.
    line.allowedActions = {A::addon, A::negativePrice, A::quantitySold, A::productName, A::costPrice};
    EXPECT_TRUE(line.isAddonAllowed());
    EXPECT_TRUE(line.isNegativePriceAllowed());
    EXPECT_TRUE(line.isQuantitySoldAllowed());
    EXPECT_TRUE(line.isProductNameAllowed());
    EXPECT_TRUE(line.isCostPriceAllowed());
    EXPECT_FALSE(line.isCreditAllowed());

    // The loop covers the product types the enumeration lists. The general gift card question
    // accepts two of them, the narrower one only the first, so a type added to the enumeration
    // counts as no gift card here.
    for (ProductTypeENUM type : ProductTypeENUMX::values()) {
        line.productType = type;
        EXPECT_EQ(line.isTallyraGiftcard(), type == ProductTypeENUM::tallyragiftcard);
        EXPECT_EQ(line.isGiftcard(),
                  type == ProductTypeENUM::tallyragiftcard || type == ProductTypeENUM::payexGiftcard);
    }
    EXPECT_FALSE(line.hasProductCoverImage());
    // The cover image is filled in two steps, so that the thumbnail is tested alone before the
    // main address is set.
    line.coverImage.thumbnailUrl = QStringLiteral("https://img.example/s.png");
    EXPECT_FALSE(line.hasProductCoverImage()) << "only the main picture counts";
    line.coverImage.mainUrl = QStringLiteral("https://img.example/m.png");
    EXPECT_TRUE(line.hasProductCoverImage());
}
