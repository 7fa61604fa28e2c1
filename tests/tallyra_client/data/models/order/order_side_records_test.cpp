// The records around orders: addresses, status checks, history, consents, add-ons, short lines of
// delivery searches, orders of other systems, handlings with their triggers and their requests,
// and the card to look up.

#include <gtest/gtest.h>

#include "data/models/giftcard/giftcard_meta_data.h"
#include "data/models/handling/handling.h"
#include "data/models/order/associated_order.h"
#include "data/models/order/external_order.h"
#include "data/models/order/order_additional_note.h"
#include "data/models/order/order_address.h"
#include "data/models/order/order_consent.h"
#include "data/models/order/order_history.h"
#include "data/models/order/order_item_addon.h"
#include "data/models/order/order_item_basic.h"
#include "data/models/order/order_product_line_property.h"
#include "data/models/order/order_status.h"
#include "data/models/order_handling/order_handling.h"
#include "data/models/payment/settlement_payment.h"
#include "support/qstring_printer.h"
#include "support/wire_fixtures.h"
#include "tallyra_api/api_utils.h"
#include "tallyra_api/gen/AssociatedOrderSchema.h"
#include "tallyra_api/gen/ExternalOrderListResponse.h"
#include "tallyra_api/gen/HandlingListResponse.h"
#include "tallyra_api/gen/OrderAdditionalNoteListResponse.h"
#include "tallyra_api/gen/OrderConsentListResponse.h"
#include "tallyra_api/gen/OrderHandlingCreateRequestSchema.h"
#include "tallyra_api/gen/OrderHandlingUpdateRequestSchema.h"
#include "tallyra_api/gen/OrderHistoryListResponse.h"
#include "tallyra_api/gen/OrderItemAddonResponseSchema.h"
#include "tallyra_api/gen/OrderItemBasicResponseSchema.h"
#include "tallyra_api/gen/OrderProductLinePropertySchema.h"
#include "tallyra_api/gen/OrderStatusResponseSchema.h"
#include "tallyra_api/gen/PaymentResponseSchema.h"

using namespace tallyra;
using api::DateTime;
using api::Json;

namespace {

// Shared by the tests below; they take their records out of one document by top-level key, such as
// "status", "handlings" or "payment". Renaming a key in side_records.json therefore breaks the
// tests that read it and leaves the rest alone.
Json sideRecordsFixture() { return test::loadWireFixture("order_models", "side_records.json"); }

} // namespace

// Addresses are built here as aggregates, by position: the eighth and ninth values are the two
// optional ones, the e-mail and the VAT number, and the other nine are plain strings. Moving a
// member in OrderAddress shifts the meaning of these rows without a compile error wherever the
// types still fit.
TEST(OrderSideRecords, EmptyAddressesAndTheirKind)
{
    struct EmptyCase {
        const char* name;
        OrderAddress address;
        bool empty;
    };
    // Blank and empty are told apart by kind of member. Spaces or a tab in the plain strings still
    // make an empty address, but the optional e-mail of one space counts as filled in. An optional
    // that holds an empty QString counts as nothing, the same as nullopt. The display name alone
    // is enough to make an address non-empty.
    const EmptyCase cases[] = {
        {"nothing", {}, true},
        {"spaces only, no e-mail or VAT number",
         {" ", "  ", "\t", " ", " ", " ", " ", std::nullopt, std::nullopt, " ", " "},
         true},
        {"an empty e-mail and VAT number", {"", "", "", "", "", "", "", QString(), QString(), "", ""}, true},
        {"an e-mail of one space", {"", "", "", "", "", "", "", QStringLiteral(" "), std::nullopt, "", ""}, false},
        {"a VAT number", {"", "", "", "", "", "", "", std::nullopt, QStringLiteral("NO123"), "", ""}, false},
        {"a city", {"", "", "", "", "", "Oslo", "", std::nullopt, std::nullopt, "", ""}, false},
        {"a display name", {"", "", "", "", "", "", "", std::nullopt, std::nullopt, "", "Kari"}, false},
    };
    // The rows are checked with EXPECT and their name, so one wrong row is reported by itself and
    // the others still run.
    for (const EmptyCase& c : cases)
        EXPECT_EQ(c.address.isEmpty(), c.empty) << c.name;

    // The country code "NO" and the person's names stay out of displayAddress(), which joins
    // street, postal code and city with one space. Empty parts leave no gap: with the street
    // cleared the result is "0155 Oslo", without a leading space.
    OrderAddress a{"Kari", "Nordmann", "", "Storgata 1", "0155", "Oslo", "", std::nullopt, std::nullopt, "NO", ""};
    EXPECT_EQ(a.displayAddress(), "Storgata 1 0155 Oslo");
    EXPECT_EQ(a.type(), CustomerTypeENUM::person);
    // A company name decides the type by itself. The first and last name are still set at this
    // point, and the address turns into a company's all the same.
    a.companyName = QStringLiteral("Fjord Sport AS");
    EXPECT_EQ(a.type(), CustomerTypeENUM::company);
    a.address.clear();
    EXPECT_EQ(a.displayAddress(), "0155 Oslo");
}

TEST(OrderSideRecords, StatusHistoryNotesAndConsents)
{
    // Parsed once and used for the four records of this test, each converted in two steps:
    // fromJson gives the wire schema, fromTallyraCore the client's model.
    const Json in = sideRecordsFixture();
    const OrderStatus status = OrderStatus::fromTallyraCore(api::OrderStatusResponseSchema::fromJson(in["status"]));
    // An entry of unknown severity keeps its text and line uid and stays in the list, in its
    // place, so the message can still be shown for "line-2".
    EXPECT_EQ(status.orderItems,
              (QList<OrderItemStatus>{{SeverityENUM::warning, "Only 1 left", "line-1"},
                                      {SeverityENUM::unknown, "Check the size", "line-2"}}));
    EXPECT_EQ(status.deliveries, (QList<OrderDeliveryStatus>{{SeverityENUM::error, "No address", "delivery-1"}}));
    EXPECT_TRUE(status.hasAnyStatuses());
    EXPECT_FALSE(OrderStatus{}.hasAnyStatuses());

    const OrderHistoryListResponse history =
        OrderHistoryListResponse::fromTallyraCore(api::OrderHistoryListResponse::fromJson(in["history"]));
    // ASSERT and not EXPECT, because the next lines index into the list; with fewer entries the
    // test has to stop here.
    ASSERT_EQ(history.items.size(), 3);
    EXPECT_EQ(history.items[0], (OrderHistoryEntry{DateTime::utc(2024, 3, 5, 9, 0), "Kari Nordmann", "Order created"}));
    // Only the texts are collected, as the order is the point: the backend sends the creation
    // first, and newestFirst() gives "Paid", "Line added", "Order created".
    QList<QString> newest;
    for (const OrderHistoryEntry& e : history.newestFirst())
        newest.append(e.text);
    EXPECT_EQ(newest, (QList<QString>{"Paid", "Line added", "Order created"}));
    EXPECT_EQ(history.items[0].text, "Order created") << "the history itself keeps the backend's order";
    // An empty history gives an empty list, so callers need no check of their own before asking
    // for the order.
    EXPECT_TRUE(OrderHistoryListResponse{}.newestFirst().isEmpty());

    const OrderAdditionalNotesListResponse notes =
        OrderAdditionalNotesListResponse::fromTallyraCore(api::OrderAdditionalNoteListResponse::fromJson(in["notes"]));
    EXPECT_EQ(notes.items, (QList<OrderAdditionalNote>{{"Customer called"}, {"Picked up by Ola"}}));
    // itemCount() is not the size of the list: two notes were read, but 12 is reported, the total
    // the response carries. Code that pages through notes must not take one for the other.
    EXPECT_EQ(notes.itemCount(), 12);

    const OrderConsentListResponse consents =
        OrderConsentListResponse::fromTallyraCore(api::OrderConsentListResponse::fromJson(in["consents"]));
    // A consent kind the client does not know is read as unknown and kept with its line and its
    // answer, so it still takes part in the check of all consents below.
    EXPECT_EQ(
        consents.items,
        (QList<OrderConsent>{{"line-1", "SUB-1", OrderConsentENUM::subscription, OrderConsentResponseTypeENUM::accept},
                             {"line-2", "SUB-2", OrderConsentENUM::unknown, OrderConsentResponseTypeENUM::pending}}));
    EXPECT_FALSE(consents.allConsentsAccepted()) << "one is pending";
    // Worked on a copy, so that the one pending answer is the single difference between the two
    // results. The kind of that second consent stays unknown, which shows that the answer counts
    // and not the kind.
    OrderConsentListResponse accepted = consents;
    accepted.items[1].status = OrderConsentResponseTypeENUM::accept;
    EXPECT_TRUE(accepted.allConsentsAccepted());
    // Without consents there is nothing left to wait for, so an empty list counts as accepted. An
    // order that asks for no consent is not held back by this rule.
    EXPECT_TRUE(OrderConsentListResponse{}.allConsentsAccepted());
}

TEST(OrderSideRecords, AddOnsShortLinesAndAssociatedOrders)
{
    const Json in = sideRecordsFixture();
    const OrderItemAddon addon =
        OrderItemAddon::fromTallyraCore(api::OrderItemAddonResponseSchema::fromJson(in["addon"]));
    // Compared as a whole record with its members by position. Swapping two neighbouring members
    // of the same type in OrderItemAddon would still compile, and this comparison is where it
    // would show.
    EXPECT_EQ(addon,
              (OrderItemAddon{"prod-ins", ProductLinkTypeENUM::insurance, "INS-2Y", "Crash insurance", 19900,
                              ProductTypeENUM::nonPhysical, SerialNoRequiredENUM::no, AllowSaleENUM::yes,
                              DateTime::utc(1, 1, 1), ProductCoverImage{"m-1", "https://img.example/i.png", ""},
                              "Helmet serial"}));
    EXPECT_TRUE(addon.hasOrderItemReferenceRequirement());
    // A link type without a client member does not make the reading fail: the add-on arrives with
    // the type unknown and its other members can be used.
    const OrderItemAddon autoAdded =
        OrderItemAddon::fromTallyraCore(api::OrderItemAddonResponseSchema::fromJson(in["autoAddedAddon"]));
    EXPECT_EQ(autoAdded.productLinkType, ProductLinkTypeENUM::unknown) << "auto-added has no client member";
    EXPECT_FALSE(autoAdded.hasOrderItemReferenceRequirement());

    const OrderItemBasic line =
        OrderItemBasic::fromTallyraCore(api::OrderItemBasicResponseSchema::fromJson(in["basicLine"]));
    // Several neighbouring members share a type, such as the three numbers 200, 100, 100 and the
    // strings around them, so the order of the values here has to follow the order of the members
    // in OrderItemBasic.
    EXPECT_EQ(
        line,
        (OrderItemBasic{"line-1", "prod-1", "SKU-1", "Helmet", 200, 100, 100,
                        SalesReservationTypeENUM::purchaseOrderConfirmed, "wh-1", "Shop floor", "SN-1", "Gift", 3}));

    const AssociatedOrder order =
        AssociatedOrder::fromTallyraCore(api::AssociatedOrderSchema::fromJson(in["associatedOrder"]));
    EXPECT_EQ(order,
              (AssociatedOrder{"order-1", "10001", OrderSettleStateENUM::complete, "V-1", "store-1", "Storgata"}));
}

TEST(OrderSideRecords, OrdersOfOtherSystems)
{
    // The fixture is a temporary that lives to the end of this full expression. That is long
    // enough, as both conversions run inside it and the page is stored as a value.
    const ExternalOrderListResponse page = ExternalOrderListResponse::fromTallyraCore(
        api::ExternalOrderListResponse::fromJson(sideRecordsFixture()["externalOrders"]));
    ASSERT_EQ(page.items.size(), 1);
    // A reference into the page, valid as long as the page lives and its list is left unchanged.
    // The size check above makes sure that there is a first order to refer to.
    const ExternalOrder& o = page.items[0];
    EXPECT_EQ(o.orderUid, "ext-1");
    EXPECT_EQ(o.orderNumber, "W-1001");
    EXPECT_EQ(o.voucherNumber, "");
    EXPECT_EQ(o.createdAt, DateTime::utc(2024, 2, 28, 18, 0));
    EXPECT_EQ(o.customerUid, "cust-1");
    EXPECT_EQ(o.customerAddress.city, "Bergen");
    // Missing text is read as an empty string and not as an optional, so callers ask isEmpty().
    // The cover image of the second item below goes the other way and stays nullopt when it is
    // absent.
    EXPECT_EQ(o.storeUid, "") << "absent on the wire";
    EXPECT_EQ(o.storeName, "");
    ASSERT_EQ(o.items.size(), 2);
    EXPECT_EQ(o.items[0],
              (ExternalOrderItem{"ext-1-1", "prod-1", "Helmet", "SKU-1", "", 100, 0, 100,
                                 ProductCoverImage{"m-1", "https://img.example/h.png", "t"}}));
    EXPECT_EQ(o.items[1].coverImage, std::nullopt) << "none sent";
}

TEST(OrderSideRecords, HandlingsTriggerPickupLabelsOnlyWhenActive)
{
    const HandlingListResponse page =
        HandlingListResponse::fromTallyraCore(api::HandlingListResponse::fromJson(sideRecordsFixture()["handlings"]));
    ASSERT_EQ(page.items.size(), 4);
    // The first handling is checked in full; the other three serve the trigger rule further down.
    const Handling& pickup = page.items[0];
    EXPECT_EQ(pickup.name, "Pickup");
    EXPECT_EQ(pickup.handlingUid, "handling-1");
    EXPECT_EQ(pickup.createdAt, DateTime::utc(2024, 1, 2, 8, 0));
    EXPECT_TRUE(pickup.requireSerialnumberForComplete);
    EXPECT_EQ(pickup.templateUidForComplete, "tpl-ready");
    // The same trigger occurs twice on purpose, first switched off and then switched on, with an
    // active trigger of another kind between them.
    EXPECT_EQ(pickup.triggers,
              (QList<HandlingTrigger>{{false, HandlingTriggerENUM::autoPrintPickupLabels},
                                      {true, HandlingTriggerENUM::setExpiryDate},
                                      {true, HandlingTriggerENUM::autoPrintPickupLabels}}));
    // Index and expected answer. Handling 0 prints because its third trigger is active and of the
    // right kind; the inactive one in first place does not end the search. One active match
    // anywhere is enough, while an active trigger of another kind, like the expiry date, gives no
    // labels.
    const std::pair<int, bool> triggers[] = {{0, true}, {1, false}, {2, false}, {3, false}};
    for (const auto& [index, prints] : triggers)
        EXPECT_EQ(page.items[index].hasTriggerAutoPrintPickupLabels(), prints) << page.items[index].name.toStdString();
    // An unknown trigger stays in the list instead of being dropped, and handling 2 answers false
    // to the label question above, so it never starts a print by mistake.
    EXPECT_EQ(page.items[2].triggers[0].trigger, HandlingTriggerENUM::unknown) << "a trigger the client does not know";
    EXPECT_EQ(page.itemCount(), 4);
}

TEST(OrderSideRecords, OrderHandlingRequests)
{
    // The wire object may carry null for what is not set; those entries are removed first, so the
    // comparison is with the body as it is sent. Nothing but the uid is left in it.
    test::expectSameJson(
        api::omitNullValues(OrderHandlingCreate{QStringLiteral("handling-1")}.toTallyraCore().toJson()),
        Json::parse(R"({"handlingUid": "handling-1"})"));
    struct StateCase {
        HandlingStateENUM state;
        const char* body;
    };
    // The unknown state has no wire text to send. It is left out, giving an empty object, so an
    // update made from a state the client could not read does not write that state back.
    const StateCase cases[] = {
        {HandlingStateENUM::onHold, R"({"state": "ON_HOLD"})"},
        {HandlingStateENUM::complete, R"({"state": "COMPLETE"})"},
        {HandlingStateENUM::unknown, R"({})"},
    };
    for (const StateCase& c : cases)
        test::expectSameJson(api::omitNullValues(OrderHandlingUpdateRequest{c.state}.toTallyraCore().toJson()),
                             Json::parse(c.body));

    // The key is free text that goes out unchanged, next to its value; no enum stands between the
    // caller and the backend here.
    test::expectSameJson(
        api::omitNullValues(OrderProductLineProperty{QStringLiteral("ORDERITEM_REFERENCE"), QStringLiteral("Gift")}
                                .toTallyraCore()
                                .toJson()),
        Json::parse(R"({"key": "ORDERITEM_REFERENCE", "value": "Gift"})"));
}

TEST(OrderSideRecords, InvoicePaymentsAndCardsToLookUp)
{
    const SettlementPayment payment =
        SettlementPayment::fromTallyraCore(api::PaymentResponseSchema::fromJson(sideRecordsFixture()["payment"]));
    // The two times differ by five minutes, 12:00 and 12:05, so a conversion that mixed them up
    // would fail the comparison.
    EXPECT_EQ(payment,
              (SettlementPayment{"pay-1", 10000, DateTime::utc(2024, 3, 6, 12, 0), "Bank 77", "set-invoice",
                                 "receipt-2", DateTime::utc(2024, 3, 6, 12, 5), "user-1"}));

    const GiftcardMetaData a{"6280001234", ExtendedGiftcardExtensionCodeENUM::payexGiftcard, QStringLiteral("123")};
    GiftcardMetaData b = a;
    EXPECT_EQ(a, b);
    // Equal cards must give equal hashes, or a lookup in a hashed container would miss. The
    // reverse is not tested below, since different cards may share a hash.
    EXPECT_EQ(a.hash(), b.hash());
    b.cvc.reset();
    EXPECT_NE(a, b);
    // Restored before the next change, so each inequality comes from one member alone: first the
    // missing code, then the missing system.
    b = a;
    b.extensionCode.reset();
    EXPECT_NE(a, b) << "no system differs from a system";
}
