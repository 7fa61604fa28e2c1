// A whole order as the backend answers it, through the wire decoder into the order model: every
// part in its place, members the client does not know as unknown, absent values absent.

#include <gtest/gtest.h>

#include <stdexcept>

#include "data/models/giftcard/giftcard_meta_data.h"
#include "data/models/order_delivery/order_item_with_linked_order_items.h"
#include "order_model_fixtures.h"
#include "tallyra_api/gen/OrderListResponse.h"
#include "tallyra_api/gen/OrderResponseSchema.h"

using namespace tallyra;
using api::DateTime;

namespace {

// Reduces the lines to their uids so one comparison covers both which lines there are and the
// order they stand in, and a failure prints the whole sequence.
QList<QString> wholeOrderLineUids(const QList<OrderItem>& lines)
{
    QList<QString> uids;
    for (const OrderItem& line : lines)
        uids.append(line.orderItemUid);
    return uids;
}

// Looks a line up by uid, so the tests do not depend on its position. The result refers into
// order.items, so the order must outlive it: callers keep the order in a local first and never
// pass a temporary. If two lines shared a uid, the first would win.
const OrderItem& wholeOrderLine(const Order& order, const QString& uid)
{
    for (const OrderItem& line : order.items) {
        if (line.orderItemUid == uid)
            return line;
    }
    // An unknown uid ends the test with the uid as the exception text, as there is no line a
    // reference could be returned to.
    throw std::out_of_range(uid.toStdString());
}

} // namespace

TEST(WholeOrder, TheOrderRecordKeepsItsPartsInTheirPlaces)
{
    // The order is decoded afresh in each test, so no test can see another's changes.
    const Order o = test::wholeOrderFromFixture();
    EXPECT_EQ(o.orderUid, "order-77");
    EXPECT_EQ(o.storeUid, "store-1");
    EXPECT_EQ(o.storeName, "Storgata");
    EXPECT_EQ(o.customerUid, "cust-1");
    EXPECT_EQ(o.orderNumber, "10077");
    EXPECT_EQ(o.orderType, OrderTypeENUM::order);
    EXPECT_EQ(o.settleState, OrderSettleStateENUM::inProgress);
    EXPECT_EQ(o.deliveryState, OrderDeliveryStateENUM::inProgress);
    EXPECT_EQ(o.orderState, OrderOrderStateENUM::open);
    EXPECT_EQ(o.note, "Customer picks up on Friday");
    EXPECT_EQ(o.internalNote, "Call before noon");
    EXPECT_EQ(o.tillUid, "till-1");
    EXPECT_EQ(o.voucherNumber, "V-5521");
    EXPECT_EQ(o.creationTime, DateTime::utc(2024, 3, 5, 9, 0));
    EXPECT_EQ(o.lastModifiedAt, DateTime::utc(2024, 3, 5, 10, 20));
    // An order not yet settled has no date at all, unlike the dates around it, which must all be
    // present.
    EXPECT_EQ(o.settledAt, std::nullopt);
    EXPECT_EQ(o.validUntil, DateTime::utc(2024, 3, 19, 16, 0));
    EXPECT_EQ(o.orderDate, DateTime::utc(2024, 3, 4, 16, 0));
    EXPECT_FALSE(o.vatFree);

    // The parts are positional and fit together: 267790 less the discount part 25980 is 241810,
    // and 241810 less 125750 is 116060. The last part is a percentage in hundredths: 116060 of
    // 241810 is 47.996 percent, rounded to 4800. Swapping two members of the struct would break
    // this line.
    EXPECT_EQ(o.orderTotals, (OrderTotals{267790, 125750, 241810, 25980, 116060, 4800}));
    // These tie in with the order totals: 204000 and 37810 add up to 241810. The neighbouring
    // 37800 is the same remainder rounded, so the two must not be mixed up.
    EXPECT_EQ(o.settlementTotals, (OrderSettlementTotals{0, 37810, 37800, 5000, 204000}));

    EXPECT_EQ(o.customerContact, OrderCustomerContact{}) << "no contact chosen: all parts empty";
    // Absent parts come in two forms here: the mobile number is an empty string, while the VAT
    // number is nullopt.
    EXPECT_EQ(o.customerAddress,
              (OrderAddress{"Kari", "Nordmann", "", "Storgata 1", "0155", "Oslo", "", QStringLiteral("kari@example.no"),
                            std::nullopt, "NO", "Kari Nordmann"}));
    EXPECT_EQ(o.invoiceAddress,
              (InvoiceAddress{"Postboks 12", "Oslo", "", "NO", "faktura@example.no", "+4791234567", "Kari", "Nordmann",
                              "0101", "Kari Nordmann", "addr-1"}));

    // The return line stands between ordinary sales lines, so any sorting or grouping by kind in
    // the decoder would show up here.
    EXPECT_EQ(wholeOrderLineUids(o.items),
              (QList<QString>{"line-helmet", "line-insurance", "line-rope", "line-helmet-return", "line-giftcard",
                              "line-workshop"}))
        << "the backend's order";
    ASSERT_EQ(o.settlements.size(), 7);
    QList<QString> settlementUids;
    for (const Settlement& s : o.settlements)
        settlementUids.append(s.settlementUid);
    // The other tests reach settlements by index (0 cash, 1 card, 3 store credit, 5 invoice), so
    // this sequence is what their expectations rest on.
    EXPECT_EQ(settlementUids,
              (QList<QString>{"set-cash", "set-card", "set-giftcard", "set-storecredit", "set-prepayment",
                              "set-invoice", "set-rounding"}));

    // Sizes are asserted before an element is read, because ASSERT leaves the test at once, where
    // EXPECT would go on and index past the end.
    ASSERT_EQ(o.orderhandlings.size(), 1);
    EXPECT_EQ(o.orderhandlings[0],
              (OrderHandling{true, DateTime::utc(2024, 3, 5, 9, 40), "user-2", "Ready for pickup", "handling-1",
                             DateTime::utc(2024, 3, 5, 9, 45), "user-2", "Pickup", "oh-1", HandlingStateENUM::onHold}));
    // The only handling is onHold while the order says inProgress, so the order's state has to be
    // its own value and not a copy of the handling's.
    EXPECT_EQ(o.orderhandlingState, HandlingStateENUM::inProgress);

    ASSERT_EQ(o.discounts.size(), 2);
    EXPECT_EQ(o.discounts[0].type, DiscountTypeENUM::percentage);
    EXPECT_EQ(o.discounts[0].scope, DiscountScopeENUM::productList);
    // A discount refers to its lines by uid, and here it covers both the sold helmet and the
    // returned one.
    EXPECT_EQ(o.discounts[0].orderItemUids, (QList<QString>{"line-helmet", "line-helmet-return"}));
    EXPECT_TRUE(o.discounts[0].isCampaign());
    EXPECT_EQ(o.discounts[1].origin, DiscountOriginENUM::priceReduction) << "the wire spells it pricereduction";
    EXPECT_EQ(o.discounts[1].type, DiscountTypeENUM::amount);
    // A purchase order's expected delivery date is treated differently: there the backend's empty
    // date becomes nullopt.
    EXPECT_EQ(o.discounts[1].validTo, DateTime::utc(1, 1, 1)) << "discounts keep the backend's date as sent";

    EXPECT_EQ(o.interStorePurchaseOrder, (InterStorePurchaseOrder{"po-9", "IPO-9", "store-2", "Bryggen"}));

    ASSERT_EQ(o.deviations.size(), 1);
    const OrderDeviation& deviation = o.deviations[0];
    EXPECT_EQ(deviation.type, OrderDeviationTypeENUM::stockIsMissing);
    EXPECT_EQ(deviation.orderItemUids, (QList<QString>{"line-rope"}));
    EXPECT_EQ(deviation.openedAt, DateTime::utc(2024, 3, 5, 10, 30));
    EXPECT_EQ(deviation.description, "The rope is not on the shelf");
    ASSERT_TRUE(deviation.expectedDate.has_value());
    // Only the calendar day is compared here, through its text form. The two other dates of the
    // deviation were not given and must stay nullopt.
    EXPECT_EQ(deviation.expectedDate->toDateOnlyString(), "2024-03-12");
    EXPECT_EQ(deviation.earliestDate, std::nullopt);
    EXPECT_EQ(deviation.agreedDate, std::nullopt);

    ASSERT_EQ(o.externalIds.size(), 2);
    // The empty second part is the label, which makes displayLabel() fall back to the key. The
    // next id has a label, and that one is shown instead.
    EXPECT_EQ(o.externalIds[0], (OrderExternalId{"webshop", "", "W-1001", ExternalIdVisibilityENUM::external}));
    EXPECT_EQ(o.externalIds[0].displayLabel(), "webshop") << "no label: the key";
    EXPECT_EQ(o.externalIds[1].displayLabel(), "ERP order");
    EXPECT_EQ(o.externalIds[1].visibility, ExternalIdVisibilityENUM::unknown)
        << "a visibility the client does not know";
}

TEST(WholeOrder, UnknownMembersBecomeUnknownInTheirPlaceAndAbsentStockStatusesStayAbsent)
{
    const Order o = test::wholeOrderFromFixture();
    // An action the client cannot name still takes up its slot, so the list keeps the length and
    // order it had on the wire.
    EXPECT_EQ(o.allowedActions,
              (QList<AllowedOrderActionENUM>{AllowedOrderActionENUM::delete_, AllowedOrderActionENUM::offer,
                                             AllowedOrderActionENUM::unknown}));
    EXPECT_EQ(o.stockStatus, std::nullopt) << "absent on the wire, not unknown";

    const OrderItem& helmet = wholeOrderLine(o, "line-helmet");
    // Two different wire actions end up as unknown, at indexes 2 and 4. They are neither merged
    // nor dropped, so code that reads this list has to cope with repeated unknown values.
    EXPECT_EQ(helmet.allowedActions,
              (QList<AllowedActionENUM>{AllowedActionENUM::credit, AllowedActionENUM::discount,
                                        AllowedActionENUM::unknown, AllowedActionENUM::addon,
                                        AllowedActionENUM::unknown, AllowedActionENUM::serialnumber}))
        << "purchase has no client member; a new backend action neither";
    EXPECT_EQ(helmet.stockStatus, OrderStockStatusENUM::inStock);
    EXPECT_EQ(wholeOrderLine(o, "line-insurance").stockStatus, std::nullopt);
    EXPECT_EQ(wholeOrderLine(o, "line-rope").stockStatus, OrderStockStatusENUM::awaitingPurchase);

    const OrderItem& rope = wholeOrderLine(o, "line-rope");
    ASSERT_EQ(rope.orderLinks.size(), 1);
    EXPECT_EQ(rope.orderLinks[0].type, OrderLinkTypeResponseENUM::unknown) << "an auto-added link";
    EXPECT_EQ(rope.orderLinks[0].orderItemUid, "line-helmet");
    EXPECT_EQ(wholeOrderLine(o, "line-giftcard").itemPriceOrigin, ItemPriceOriginENUM::unknown);

    // Index 1 is set-card. It and the cash settlement show the two cases side by side: a ledger
    // type that was sent but not recognised is unknown, one that was not sent is nullopt.
    const Settlement& card = o.settlements[1];
    EXPECT_EQ(card.ledgerType, LedgerTypeENUM::unknown) << "the customer ledger has no client member";
    EXPECT_EQ(o.settlements[0].ledgerType, std::nullopt) << "absent stays absent";
    const Settlement& storeCredit = o.settlements[3];
    EXPECT_EQ(storeCredit.parameters[1].type, TenantPaymentMethodParameterTypeENUM::unknown) << "the e-mail kind";
    EXPECT_EQ(storeCredit.parameters[0].type, TenantPaymentMethodParameterTypeENUM::text);
}

TEST(WholeOrder, LinesCarryPricesQuantitiesLinksPropertiesAndReservations)
{
    const Order o = test::wholeOrderFromFixture();
    const OrderItem& helmet = wholeOrderLine(o, "line-helmet");
    EXPECT_EQ(helmet.orderReceiptUid, "receipt-1");
    EXPECT_EQ(helmet.sortOrder, 1);
    EXPECT_EQ(helmet.productUid, "prod-helmet-aero");
    EXPECT_EQ(helmet.sku, "HLM-AERO-M");
    EXPECT_EQ(helmet.note, "Size M");
    // Quantities are in hundredths, so 200 is two helmets. The price arithmetic further down only
    // works out on that scale.
    EXPECT_EQ(helmet.quantityOrdered, 200);
    EXPECT_EQ(helmet.quantityReserved, 200);
    EXPECT_EQ(helmet.itemPrice, 129900);
    EXPECT_EQ(helmet.itemDiscountAmount, 12990);
    // Percentages are in hundredths as well: 12990 off 129900 is 10 percent, stored as 1000.
    EXPECT_EQ(helmet.itemDiscountPercentage, 1000);
    EXPECT_EQ(helmet.itemPriceOrigin, ItemPriceOriginENUM::campaign);
    // The total is for the whole line after discount: 129900 less 12990 is 116910 for one helmet,
    // and two of them make 233820.
    EXPECT_EQ(helmet.totalPrice, 233820);
    EXPECT_EQ(helmet.itemGrossProfitPercentage, 4782);
    EXPECT_EQ(helmet.warehouseUid, QStringLiteral("wh-floor"));
    EXPECT_EQ(helmet.warehouseName, "Shop floor");
    EXPECT_EQ(helmet.returnReference, "") << "absent on the wire";
    EXPECT_EQ(helmet.productType, ProductTypeENUM::stock);
    EXPECT_EQ(helmet.productGroupScope, ProductGroupScopeENUM::sale);
    EXPECT_EQ(helmet.deliveryUid, "delivery-1");
    EXPECT_EQ(helmet.allowDelivery, AllowDeliveryENUM::yes);
    EXPECT_EQ(helmet.reservationType, SalesReservationTypeENUM::warehouse);
    EXPECT_EQ(helmet.quantityStock, 900);
    EXPECT_EQ(helmet.coverImage.mainUrl, "https://img.example/helmet.png");
    EXPECT_EQ(helmet.gtins, (QList<ProductGtin>{{"7090012345678", true, "EAN13"}}));
    ASSERT_EQ(helmet.actions.size(), 1);
    EXPECT_EQ(helmet.actions[0].comment, "Checked the straps");
    EXPECT_EQ(helmet.actions[0].handlingName, "Pickup");
    EXPECT_EQ(helmet.actions[0].createdAt, DateTime::utc(2024, 3, 5, 9, 40));

    // The first link stays inside this order (order-77), the second points to a line of an older
    // order. A linked line can therefore not be assumed to be found in o.items.
    EXPECT_EQ(helmet.orderLinks,
              (QList<OrderLinkType>{
                  {"order-77", "line-insurance", "10077", "store-1", OrderLinkTypeResponseENUM::insured},
                  {"order-12", "line-old-service", "10012", "store-1", OrderLinkTypeResponseENUM::hasService}}));
    // The spaces around ACCEPT are kept, so property values reach the model as sent. This differs
    // from a settlement's issuer, which is trimmed.
    EXPECT_EQ(helmet.properties,
              (QList<OrderProductLinePropertyResponse>{{"prop-1", "ORDERITEM_REFERENCE", "Gift for Ola"},
                                                       {"prop-2", "CONSENT_TO_RECURRING_PAYMENT", " ACCEPT "}}));

    const SalesReservationDetails& reserved = helmet.reservationDetails;
    EXPECT_EQ(reserved.warehouse, SalesReservationWarehouse{"Shop floor"});
    // Each source of the reservation is separate: this line has a warehouse and a receivement but
    // no purchase order, and the missing one is nullopt instead of an empty record.
    EXPECT_EQ(reserved.purchaseOrder, std::nullopt);
    ASSERT_TRUE(reserved.receivement.has_value());
    EXPECT_EQ(*reserved.receivement,
              (SalesReservationReceivement{"rcv-1", "rcv-1-1", DateTime::utc(2024, 3, 1, 8, 0), std::nullopt, 200,
                                           "SUP-881", DateTime::utc(2024, 3, 2, 13, 30)}));

    const OrderItem& rope = wholeOrderLine(o, "line-rope");
    ASSERT_TRUE(rope.reservationDetails.purchaseOrder.has_value());
    EXPECT_EQ(rope.reservationDetails.purchaseOrder->expectedDeliveryDate, std::nullopt) << "the backend's empty date";
    EXPECT_EQ(rope.reservationDetails.purchaseOrder->purchaseOrderNumber, "PO-5005");
    // Entries with parts missing are filled with false and empty text. Even the one without a
    // number stays in the list, so a reader has to expect an empty gtin.
    EXPECT_EQ(rope.gtins, (QList<ProductGtin>{{"ROPE9MM", false, ""}, {"", false, ""}}));
    EXPECT_EQ(rope.allowDeliveryFromDate, DateTime::utc(2024, 3, 20));
    EXPECT_EQ(rope.internalInfo, "Order from the supplier on Mondays");

    const OrderItem& giveBack = wholeOrderLine(o, "line-helmet-return");
    // A returned line carries a negative quantity: -100 is one helmet coming back.
    EXPECT_EQ(giveBack.quantityOrdered, -100);
    EXPECT_EQ(giveBack.returnReasonCode, "WRONG_SIZE");
    EXPECT_EQ(giveBack.returnReference, "Exchanged for size L");
    EXPECT_EQ(wholeOrderLine(o, "line-workshop").reservationType, SalesReservationTypeENUM::paymentOnly);
    EXPECT_EQ(wholeOrderLine(o, "line-workshop").priceReductionReference, "Regular customer");
}

TEST(WholeOrder, SettlementsCarryTheirRecords)
{
    const Order o = test::wholeOrderFromFixture();
    // Settlements are picked by position here, in the sequence that the first test pins down.
    const Settlement& card = o.settlements[1];
    EXPECT_EQ(card.amount, 100000);
    EXPECT_EQ(card.createdAt, DateTime::utc(2024, 3, 5, 10, 1));
    EXPECT_EQ(card.settledAt, DateTime::utc(2024, 3, 5, 10, 2));
    EXPECT_EQ(card.settlementCode, SettlementCodeENUM::adyenCard);
    EXPECT_EQ(card.settlementName, "Card");
    EXPECT_EQ(card.storeSettlementIssuer, QStringLiteral("Visa")) << "trimmed";
    // The issuer is added in parentheses when there is one. Cash has none, so its display name is
    // the bare settlement name.
    EXPECT_EQ(card.displayName(), "Card (Visa)");
    EXPECT_EQ(card.state, SettlementStateENUM::complete);
    EXPECT_EQ(card.status, SettlementStatusENUM::captured);
    EXPECT_EQ(card.idMethod, SettlementIdMethodENUM::pinOnline);
    EXPECT_EQ(card.externalId, "psp-7781");
    EXPECT_EQ(card.ledgerNumber, QStringLiteral("1920"));
    EXPECT_EQ(card.authorizedAmount, 100000);
    EXPECT_EQ(card.capturedAmount, 100000);
    EXPECT_EQ(card.orderReceiptUid, "receipt-1");
    EXPECT_EQ(card.additionalDetails, (QList<SettlementAdditionalDetails>{{"maskedPan", "**** 4242"}}));
    EXPECT_EQ(card.transactions, (QList<SettlementTransaction>{{"CAPTURE", 100000, "receipt-1"}}));
    EXPECT_EQ(card.displayMessages,
              (QList<PaymentMessage>{{"TERMINAL", "Approved", ""},
                                     {"PAYEX", "Payment approved by PayEx", "Payment approved by PayEx"}}));
    EXPECT_EQ(card.currency, (SettlementCurrency{0, "", 0}));

    const Settlement& cash = o.settlements[0];
    // An issuer of only blanks must end as nullopt and not as an empty string, otherwise the
    // display name would be at risk of empty parentheses.
    EXPECT_EQ(cash.storeSettlementIssuer, std::nullopt) << "a blank issuer";
    EXPECT_EQ(cash.authorizedAmount, 0) << "none sent";
    EXPECT_EQ(cash.displayName(), "Cash");

    const Settlement& invoice = o.settlements[5];
    EXPECT_EQ(invoice.paymentAmount, 10000);
    EXPECT_EQ(invoice.paymentCount, 1);
    EXPECT_EQ(invoice.creditAmount, 2500);
    EXPECT_EQ(invoice.getEmailPaymentParameter(), QStringLiteral("faktura@example.no"));
}

TEST(WholeOrder, TheSameAnswerTwiceGivesEqualOrdersAndAnotherAnswerAnotherOrder)
{
    // The two orders come from separate decodes and share no objects, so equality has to go
    // through the values, down to the nested lists.
    const Order first = test::wholeOrderFromFixture();
    const Order second = test::wholeOrderFromFixture();
    EXPECT_EQ(first, second) << "display messages compare by key and text, so a poll with nothing new is equal";
    // Equal orders must hash alike in both forms, or an order could not be found again in a hash
    // container.
    EXPECT_EQ(first.hash(), second.hash());
    EXPECT_EQ(qHash(first), qHash(second));

    api::Json changed = test::orderModelFixture("whole_order.json");
    // One text deep inside the card settlement is changed, from "Approved" to "Remove card". The
    // difference has to carry up through the message, the settlement and the order for a poll to
    // count as new.
    changed["settlements"][1]["displayMessages"][0]["message"] = "Remove card";
    const Order polled = Order::fromTallyraCore(api::OrderResponseSchema::fromJson(changed));
    EXPECT_NE(polled, first);
    EXPECT_NE(polled.settlements[1], first.settlements[1]);
    // Unequal orders may in principle share a hash. This holds for these two particular values and
    // shows that the message text feeds into the hash.
    EXPECT_NE(polled.hash(), first.hash());
    // The cash settlement was not touched and stays equal, so the difference is confined to the
    // settlement that changed.
    EXPECT_EQ(polled.settlements[0], first.settlements[0]);
}

TEST(WholeOrder, CopyWithChangesLinesAndDeviationsButNeverTheTotals)
{
    const Order o = test::wholeOrderFromFixture();
    // A member left out of the changes keeps its value, so an empty set of changes gives an equal
    // copy.
    EXPECT_EQ(o.copyWith({}), o);

    const QList<OrderItem> oneLine{o.items[0]};
    const Order fewer = o.copyWith({.items = oneLine});
    EXPECT_EQ(fewer.items, oneLine);
    // Nothing is added up again: the copy holds only the helmet line of 233820, yet its totals
    // still say 241810 for all six lines.
    EXPECT_EQ(fewer.orderTotals, o.orderTotals) << "the backend's totals";
    EXPECT_EQ(fewer.settlementTotals, o.settlementTotals);
    EXPECT_EQ(fewer.deviations, o.deviations);

    // An empty list is a change in its own right and clears the deviations, whereas leaving the
    // member out would keep them.
    const Order cleared = o.copyWith({.deviations = QList<OrderDeviation>{}});
    EXPECT_FALSE(cleared.hasDeviations());
    EXPECT_EQ(cleared.items, o.items);

    const OrderItem& helmet = o.items[0];
    EXPECT_EQ(helmet.copyWith({}), helmet);
    // Designated initializers must follow the order in which the members are declared, so
    // reordering the changes struct breaks this call at compile time.
    const OrderItem moved = helmet.copyWith({.sortOrder = 7,
                                             .warehouseUid = QStringLiteral("wh-back"),
                                             .warehouseName = QStringLiteral("Back room"),
                                             .reservationType = SalesReservationTypeENUM::none});
    // Starting from a full copy and setting the same four members makes the comparison cover the
    // rest of the line too: a member lost or altered by copyWith would fail it.
    OrderItem expected = helmet;
    expected.sortOrder = 7;
    expected.warehouseUid = QStringLiteral("wh-back");
    expected.warehouseName = QStringLiteral("Back room");
    expected.reservationType = SalesReservationTypeENUM::none;
    EXPECT_EQ(moved, expected);
    EXPECT_EQ(moved.totalPrice, helmet.totalPrice);

    const OrderAddress& address = o.customerAddress;
    const OrderAddress edited = address.copyWith({.firstname = QStringLiteral("Ola"),
                                                  .city = QStringLiteral("Bergen"),
                                                  .mobile = QStringLiteral("+4799999999"),
                                                  .email = QStringLiteral("ola@example.no")});
    // The display name still reads "Kari Nordmann" although the first name is now Ola: it is a
    // stored value and is not rebuilt from the name parts.
    EXPECT_EQ(edited,
              (OrderAddress{"Ola", "Nordmann", "", "Storgata 1", "0155", "Bergen", "+4799999999",
                            QStringLiteral("ola@example.no"), std::nullopt, "NO", "Kari Nordmann"}))
        << "country, VAT number and display name stay";
    EXPECT_EQ(address.copyWith({}), address);
}

TEST(WholeOrder, APageOfOrders)
{
    api::Json page = test::onePage(api::Json::array({test::orderModelFixture("whole_order.json")}));
    // The page holds one order but claims 41 in total. The two numbers differ so that itemCount()
    // can be told apart from the length of the list: it must return the total.
    page["paging"]["totalCount"] = 41;
    const OrderListResponse list = OrderListResponse::fromTallyraCore(api::OrderListResponse::fromJson(page));
    ASSERT_EQ(list.items.size(), 1);
    // An order inside a page must decode exactly like the same order on its own.
    EXPECT_EQ(list.items[0], test::wholeOrderFromFixture());
    EXPECT_EQ(list.itemCount(), 41);
    EXPECT_FALSE(list.isEmpty());
}
