/*
 * Holds the expected members, labels and wire names of the order, delivery, reservation, receipt,
 * discount and line enumerations. A block lists its rows in declared order and lets the shared
 * helpers check texts and conversions; after that come the hand-written parts, such as the lists
 * offered for choice and the yes-or-no questions asked of a member. Enumerations without a wire
 * twin stop after the member check. A member added to the client or the wire makes its block fail
 * until the table says what should become of it.
 */
#include "enum_cases.h"

#include "tallyra_api/gen/AllowedActionENUM.h"
#include "tallyra_api/gen/AllowedOrderActionENUM.h"
#include "tallyra_api/gen/DeliveryStateENUM.h"
#include "tallyra_api/gen/DiscountOriginENUM.h"
#include "tallyra_api/gen/DiscountScopeENUM.h"
#include "tallyra_api/gen/DiscountTypeENUM.h"
#include "tallyra_api/gen/ExternalIdVisibilityENUM.h"
#include "tallyra_api/gen/HandlingStateENUM.h"
#include "tallyra_api/gen/HandlingTriggerENUM.h"
#include "tallyra_api/gen/OrderChangeStatusENUM.h"
#include "tallyra_api/gen/OrderConsentENUM.h"
#include "tallyra_api/gen/OrderConsentResponseTypeENUM.h"
#include "tallyra_api/gen/OrderDeliveryStateENUM.h"
#include "tallyra_api/gen/OrderDeliveryTypeENUM.h"
#include "tallyra_api/gen/OrderDeviationTypeENUM.h"
#include "tallyra_api/gen/OrderEmailTypeENUM.h"
#include "tallyra_api/gen/OrderItemsReservationUpdateSchemaReservationType.h"
#include "tallyra_api/gen/OrderLinkTypeRequestENUM.h"
#include "tallyra_api/gen/OrderLinkTypeResponseENUM.h"
#include "tallyra_api/gen/OrderOrderStateENUM.h"
#include "tallyra_api/gen/OrderPdfTypeENUM.h"
#include "tallyra_api/gen/OrderPrintTypeENUM.h"
#include "tallyra_api/gen/OrderReceiptStateENUM.h"
#include "tallyra_api/gen/OrderReceiptTaskStatusENUM.h"
#include "tallyra_api/gen/OrderReceiptTaskTypeENUM.h"
#include "tallyra_api/gen/OrderSettleStateENUM.h"
#include "tallyra_api/gen/OrderStatusENUM.h"
#include "tallyra_api/gen/OrderStockStatusENUM.h"
#include "tallyra_api/gen/OrderTypeENUM.h"
#include "tallyra_api/gen/ReceiptStateENUM.h"
#include "tallyra_api/gen/SalesReservationTypeENUM.h"

using namespace tallyra;
using namespace tallyra::test;

TEST(OrderEnums, OrderType)
{
    using E = OrderTypeENUM;
    // The columns are member, text name, English label and wire name. Label and name may differ
    // freely: payment shows as "Incoming payment". The blank label of unknown means there is
    // nothing to show for it.
    const std::vector<Row<E>> rows = {
        {E::unknown, "unknown", ""},
        {E::offer, "offer", "Offer", "offer"},
        {E::order, "order", "Order", "order"},
        {E::payment, "payment", "Incoming payment", "payment"},
    };
    expectMembers(OrderTypeENUMX::values(), "OrderTypeENUM", rows);
    expectWire<api::OrderTypeENUM>(rows, E::unknown);
    // This filter is narrower than the enumeration: payment is a known type with a label and a
    // wire name, but it is not offered here, and neither is unknown.
    EXPECT_EQ(OrderTypeENUMX::validValuesUnSettledOrderFilter(), (QList<E>{E::offer, E::order}));
}

TEST(OrderEnums, OrderOrderState)
{
    using E = OrderOrderStateENUM;
    // The position of confirmed matters: it is the fourth row here but stands last on the wire, so
    // a plain cast between the two enumerations would turn it into another state.
    const std::vector<Row<E>> rows = {
        {E::unknown, "unknown", ""},
        {E::open, "open", "Open", "open"},
        {E::parked, "parked", "Parked", "parked"},
        {E::confirmed, "confirmed", "Confirmed", "confirmed"},
        {E::canceled, "canceled", "Canceled", "canceled"},
        {E::complete, "complete", "Complete", "complete"},
    };
    expectMembers(OrderOrderStateENUMX::values(), "OrderOrderStateENUM", rows);
    // The wire declares confirmed last: conversion goes by name, not by position.
    expectWire<api::OrderOrderStateENUM>(rows, E::unknown);
    // The helpers compare names only. This line also ties the enumerator itself, for the one
    // member whose position differs.
    EXPECT_EQ(toTallyraCoreEnum(E::confirmed), api::OrderOrderStateENUM::confirmed);
    EXPECT_EQ(OrderOrderStateENUMX::validValues(),
              (QList<E>{E::open, E::parked, E::confirmed, E::canceled, E::complete}));
    // The delivery search leaves out canceled as well as unknown. The order of both lists is part
    // of the check, since QList compares element by element.
    EXPECT_EQ(OrderOrderStateENUMX::deliverySearchFilterValues(),
              (QList<E>{E::open, E::parked, E::confirmed, E::complete}));
}

TEST(OrderEnums, DeliveryAndSettleStates)
{
    {
        using E = OrderDeliveryStateENUM;
        // The state names are general, but the labels are about delivery: inProgress reads
        // "Partially delivered". Other enumerations with the same member names have other texts,
        // so labels cannot be shared by name.
        const std::vector<Row<E>> rows = {
            {E::unknown, "unknown", ""},
            {E::notStarted, "notStarted", "Not delivered", "notStarted"},
            {E::inProgress, "inProgress", "Partially delivered", "inProgress"},
            {E::complete, "complete", "Delivered", "complete"},
        };
        expectMembers(OrderDeliveryStateENUMX::values(), "OrderDeliveryStateENUM", rows);
        expectWire<api::OrderDeliveryStateENUM>(rows, E::unknown);
        EXPECT_EQ(OrderDeliveryStateENUMX::validValues(), (QList<E>{E::notStarted, E::inProgress, E::complete}));
    }
    {
        using E = OrderSettleStateENUM;
        // The same four members as the delivery state, but without labels; a static_assert further
        // down holds that fact. The texts "Unpaid", "Ongoing" and "Paid" are tested with
        // ReceiptStateENUM.
        const std::vector<Row<E>> rows = {
            {E::unknown, "unknown", nullptr},
            {E::notStarted, "notStarted", nullptr, "notStarted"},
            {E::inProgress, "inProgress", nullptr, "inProgress"},
            {E::complete, "complete", nullptr, "complete"},
        };
        expectMembers(OrderSettleStateENUMX::values(), "OrderSettleStateENUM", rows);
        expectWire<api::OrderSettleStateENUM>(rows, E::unknown);
        EXPECT_EQ(OrderSettleStateENUMX::validValues(), (QList<E>{E::notStarted, E::inProgress, E::complete}));
    }
}

TEST(OrderEnums, OrderStockStatus)
{
    using E = OrderStockStatusENUM;
    // partlyInStock and awaitingPurchase are states of their own between full stock and none, so a
    // test for inStock alone does not cover them.
    const std::vector<Row<E>> rows = {
        {E::unknown, "unknown", ""},
        {E::inStock, "inStock", "In stock", "inStock"},
        {E::partlyInStock, "partlyInStock", "Partly in stock", "partlyInStock"},
        {E::awaitingPurchase, "awaitingPurchase", "Awaiting purchase", "awaitingPurchase"},
        {E::notInStock, "notInStock", "Not in stock", "notInStock"},
    };
    expectMembers(OrderStockStatusENUMX::values(), "OrderStockStatusENUM", rows);
    expectWire<api::OrderStockStatusENUM>(rows, E::unknown);
    EXPECT_EQ(OrderStockStatusENUMX::validValues(),
              (QList<E>{E::inStock, E::partlyInStock, E::awaitingPurchase, E::notInStock}));
}

TEST(OrderEnums, OrderDeviationType)
{
    using E = OrderDeviationTypeENUM;
    // Unlike most tables here, unknown has a real label, "Deviation": a kind of deviation the
    // client does not recognise still shows up as one instead of as an empty text.
    const std::vector<Row<E>> rows = {
        {E::unknown, "unknown", "Deviation"},
        {E::deliveryDateLate, "deliveryDateLate", "Delivery late", "deliveryDateLate"},
        {E::pickupDeadlinePassed, "pickupDeadlinePassed", "Pickup deadline passed", "pickupDeadlinePassed"},
        {E::purchaseRequestTimeLimitPassed, "purchaseRequestTimeLimitPassed", "Purchase request expired",
         "purchaseRequestTimeLimitPassed"},
        {E::purchaseRequestDeclined, "purchaseRequestDeclined", "Purchase request declined", "purchaseRequestDeclined"},
        {E::stockIsMissing, "stockIsMissing", "Missing in stock", "stockIsMissing"},
        {E::stockOverReserved, "stockOverReserved", "Not enough available", "stockOverReserved"},
        {E::earliestTooLate, "earliestTooLate", "Goods ready too late", "earliestTooLate"},
        {E::expectedDatePassed, "expectedDatePassed", "Expected date passed", "expectedDatePassed"},
    };
    expectMembers(OrderDeviationTypeENUMX::values(), "OrderDeviationTypeENUM", rows);
    expectWire<api::OrderDeviationTypeENUM>(rows, E::unknown);
    // mid(1) drops the first member, which expectMembers has just shown to be unknown. The list
    // therefore has to hold the other eight in declared order, and a new deviation type must be in
    // it too.
    EXPECT_EQ(OrderDeviationTypeENUMX::validValues(), OrderDeviationTypeENUMX::values().mid(1));
}

TEST(OrderEnums, SalesReservationType)
{
    using E = SalesReservationTypeENUM;
    // paymentOnly is read from the wire but sent as the wire's unknown member.
    const std::vector<Row<E>> rows = {
        {E::unknown, "unknown", ""},
        {E::none, "none", "None", "none"},
        {E::warehouse, "warehouse", "Warehouse", "warehouse"},
        {E::purchaseorder, "purchaseorder", "Purchase Order", "purchaseorder"},
        {E::purchaseOrderConfirmed, "purchaseOrderConfirmed", "Ordered from supplier", "purchaseorderConfirmed"},
        {E::requestPurchaseorder, "requestPurchaseorder", "Requested order", "requestPurchaseorder"},
        {E::paymentOnly, "paymentOnly", ""},
    };
    expectMembers(SalesReservationTypeENUMX::values(), "SalesReservationTypeENUM", rows);
    // The two directions are checked apart because paymentOnly works in one only. Its row has no
    // wire name, so it must go out as swaggerGeneratedUnknown.
    expectToWire<api::SalesReservationTypeENUM>(rows);
    // Since no row sends the wire's paymentOnly, it would fail as a member without a sender; the
    // extra entry tells the helper which client member to expect instead. The consequence is that
    // reading paymentOnly and sending it again does not give back the same value.
    expectFromWire<api::SalesReservationTypeENUM>(rows, E::unknown, {{"paymentOnly", E::paymentOnly}});

    // The three questions nest: a reservation on a purchase order is also one of any purchase
    // order kind, and that is also a reservation. requestPurchaseorder marks the difference
    // between the last two: it is only requested, so the answers are true, true, false.
    // paymentOnly answers false three times although it is a known member.
    struct Case {
        E member;
        bool any, anyPurchaseOrder, onPurchaseOrder;
    } cases[] = {
        {E::unknown, false, false, false},
        {E::none, false, false, false},
        {E::warehouse, true, false, false},
        {E::purchaseorder, true, true, true},
        {E::purchaseOrderConfirmed, true, true, true},
        {E::requestPurchaseorder, true, true, false},
        {E::paymentOnly, false, false, false},
    };
    for (const Case& c : cases) {
        // Names the member in the output, as a bare true or false in a failure would not tell
        // which row it came from.
        SCOPED_TRACE(toString(c.member).toStdString());
        EXPECT_EQ(isAny(c.member), c.any);
        EXPECT_EQ(isAnyPurchaseOrder(c.member), c.anyPurchaseOrder);
        EXPECT_EQ(isOnPurchaseOrder(c.member), c.onPurchaseOrder);
    }
}

TEST(OrderEnums, HandlingAndDeliveryStates)
{
    {
        using E = HandlingStateENUM;
        // The label of unknown is its own name in small letters, and notStarted is shown as "New".
        // onHold is a valid choice like the others, so code that handles only the three usual
        // states misses it.
        const std::vector<Row<E>> rows = {
            {E::unknown, "unknown", "unknown"},
            {E::notStarted, "notStarted", "New", "notStarted"},
            {E::inProgress, "inProgress", "In progress", "inProgress"},
            {E::onHold, "onHold", "On hold", "onHold"},
            {E::complete, "complete", "Completed", "complete"},
        };
        expectMembers(HandlingStateENUMX::values(), "HandlingStateENUM", rows);
        expectWire<api::HandlingStateENUM>(rows, E::unknown);
        EXPECT_EQ(HandlingStateENUMX::validValues(), (QList<E>{E::notStarted, E::inProgress, E::onHold, E::complete}));
    }
    {
        using E = DeliveryStateENUM;
        // The member new_ has three spellings: the C++ name avoids the keyword, the text form is
        // "$new", and the wire name is "new". toString therefore gives "DeliveryStateENUM.$new".
        // Code that stores or compares names must know which of them it holds.
        const std::vector<Row<E>> rows = {
            {E::unknown, "unknown", ""},
            {E::notDelivered, "notDelivered", "Not delivered", "notDelivered"},
            {E::new_, "$new", "New", "new"},
            {E::started, "started", "Started", "started"},
            {E::inTransit, "inTransit", "In transit", "inTransit"},
            {E::delivered, "delivered", "Delivered", "delivered"},
        };
        expectMembers(DeliveryStateENUMX::values(), "DeliveryStateENUM", rows);
        expectWire<api::DeliveryStateENUM>(rows, E::unknown);
        // Offered in an order of its own, unlike the declared one.
        EXPECT_EQ(DeliveryStateENUMX::validValues(),
                  (QList<E>{E::new_, E::started, E::inTransit, E::delivered, E::notDelivered}));
    }
}

TEST(OrderEnums, ReceiptTasks)
{
    {
        using E = OrderReceiptTaskStatusENUM;
        // failed and skipped are separate from complete, so a task can come to an end in a state
        // that does not say it was done.
        const std::vector<Row<E>> rows = {
            {E::unknown, "unknown", "unknown"},
            {E::pending, "pending", "Pending", "pending"},
            {E::inProgress, "inProgress", "In progress", "inProgress"},
            {E::complete, "complete", "Complete", "complete"},
            {E::failed, "failed", "Failed", "failed"},
            {E::skipped, "skipped", "Skipped", "skipped"},
        };
        expectMembers(OrderReceiptTaskStatusENUMX::values(), "OrderReceiptTaskStatusENUM", rows);
        expectWire<api::OrderReceiptTaskStatusENUM>(rows, E::unknown);
    }
    using E = OrderReceiptTaskTypeENUM;
    // Labels are not unique: tallyraGiftcardCapture and britanniaGiftcardCapture both show "Gift
    // card capture", so a member cannot be found from its label. The tallyra gift card members
    // also differ from their wire names in one capital letter, which is why the wire column is
    // spelled out for each row.
    const std::vector<Row<E>> rows = {
        {E::unknown, "unknown", "unknown"},
        {E::loyaltyPointsSync, "loyaltyPointsSync", "Loyalty points sync", "loyaltyPointsSync"},
        {E::loyaltyPointsLines, "loyaltyPointsLines", "Loyalty points create lines", "loyaltyPointsLines"},
        {E::loyaltyPointsCapture, "loyaltyPointsCapture", "Loyalty points capture", "loyaltyPointsCapture"},
        {E::tallyraGiftcardCapture, "tallyraGiftcardCapture", "Gift card capture", "tallyragiftcardCapture"},
        {E::tallyraGiftcardDeposit, "tallyraGiftcardDeposit", "Gift card deposit", "tallyragiftcardDeposit"},
        {E::britanniaGiftcardCapture, "britanniaGiftcardCapture", "Gift card capture", "britanniaGiftcardCapture"},
        {E::payexGiftcardDeposit, "payexGiftcardDeposit", "Gift card deposit", "payexGiftcardDeposit"},
        {E::digitalProductActivation, "digitalProductActivation", "Digital product activation",
         "digitalProductActivation"},
        {E::warehouseStockUpdate, "warehouseStockUpdate", "Warehouse stock update", "warehouseStockUpdate"},
        {E::paymentAgreementLines, "paymentAgreementLines", "Payment agreement lines", "paymentAgreementLines"},
        {E::interStorePurchase, "interStorePurchase", "Inter-store purchase", "interStorePurchase"},
        {E::fiscalSignReceipt, "fiscalSignReceipt", "Fiscal signing of receipt", "fiscalSignReceipt"},
        {E::printReceipt, "printReceipt", "Print receipt", "printReceipt"},
        {E::loyaltyDiscountSync, "loyaltyDiscountSync", "Loyalty points discount sync", "loyaltyDiscountSync"},
        {E::ehfInvoiceSend, "ehfInvoiceSend", "Send EHF invoice", "ehfInvoiceSend"},
        {E::saleCompleted, "saleCompleted", "Sale completed", "saleCompleted"},
        {E::checkoutReceiptEmail, "checkoutReceiptEmail", "Email receipt", "checkoutReceiptEmail"},
    };
    expectMembers(OrderReceiptTaskTypeENUMX::values(), "OrderReceiptTaskTypeENUM", rows);
    expectWire<api::OrderReceiptTaskTypeENUM>(rows, E::unknown);

    // For an unknown member the backend's raw text is made readable: GIFT_CARD_SYNC loses its
    // underscores, goes to small letters and keeps one capital at the front, giving "Gift card
    // sync". A task type newer than the client thus still gets a sensible name.
    EXPECT_EQ(labelOr(E::unknown, QStringLiteral("GIFT_CARD_SYNC")), QStringLiteral("Gift card sync"));
    // With no raw text to work from, the member's own label is used.
    EXPECT_EQ(labelOr(E::unknown, QString()), QStringLiteral("unknown"));
    // A known member keeps its label and the raw text is ignored, even when the two disagree.
    EXPECT_EQ(labelOr(E::saleCompleted, QStringLiteral("SOMETHING_ELSE")), QStringLiteral("Sale completed"));
}

TEST(OrderEnums, DiscountOrigin)
{
    using E = DiscountOriginENUM;
    // priceReduction is pricereduction on the wire. The names differ in case, so comparing them
    // letter by letter would not pair them.
    const std::vector<Row<E>> rows = {
        {E::unknown, "unknown", nullptr},
        {E::loyalty, "loyalty", nullptr, "loyalty"},
        {E::manual, "manual", nullptr, "manual"},
        {E::priceReduction, "priceReduction", nullptr, "pricereduction"},
        {E::campaign, "campaign", nullptr, "campaign"},
    };
    expectMembers(DiscountOriginENUMX::values(), "DiscountOriginENUM", rows);
    expectWire<api::DiscountOriginENUM>(rows, E::unknown);
    // Goes through the declared members instead of a fixed list, so a member added later is
    // expected to answer false until it is named here.
    for (E m : DiscountOriginENUMX::values())
        EXPECT_EQ(isManualOrPriceReduction(m), m == E::manual || m == E::priceReduction) << toString(m).toStdString();
}

// For these enumerations only order, names and wire conversion can be tested. The nullptr in the
// label column is a statement too: if one of them gets a label() function, its block fails until
// the texts are filled in.
TEST(OrderEnums, EnumerationsWithoutLabels)
{
    {
        using E = OrderStatusENUM;
        // This status mixes the order's own state with delivery and payment in one value:
        // readyForDelivery, delivered and unpaid stand next to open and canceled. It has no
        // confirmed or complete, so it cannot be exchanged for OrderOrderStateENUM.
        const std::vector<Row<E>> rows = {
            {E::unknown, "unknown", nullptr},
            {E::open, "open", nullptr, "open"},
            {E::parked, "parked", nullptr, "parked"},
            {E::canceled, "canceled", nullptr, "canceled"},
            {E::readyForDelivery, "readyForDelivery", nullptr, "readyForDelivery"},
            {E::delivered, "delivered", nullptr, "delivered"},
            {E::unpaid, "unpaid", nullptr, "unpaid"},
        };
        expectMembers(OrderStatusENUMX::values(), "OrderStatusENUM", rows);
        expectWire<api::OrderStatusENUM>(rows, E::unknown);
    }
    {
        using E = OrderDeliveryTypeENUM;
        const std::vector<Row<E>> rows = {
            {E::unknown, "unknown", nullptr},
            {E::shipping, "shipping", nullptr, "shipping"},
            {E::storePickup, "storePickup", nullptr, "storePickup"},
            {E::atSale, "atSale", nullptr, "atSale"},
        };
        expectMembers(OrderDeliveryTypeENUMX::values(), "OrderDeliveryTypeENUM", rows);
        expectWire<api::OrderDeliveryTypeENUM>(rows, E::unknown);
    }
    {
        using E = OrderPrintTypeENUM;
        const std::vector<Row<E>> rows = {
            {E::unknown, "unknown", nullptr},
            {E::receipt, "receipt", nullptr, "receipt"},
            {E::exchangenote, "exchangenote", nullptr, "exchangenote"},
            {E::giftcard, "giftcard", nullptr, "giftcard"},
            {E::pickup, "pickup", nullptr, "pickup"},
            {E::shortagenote, "shortagenote", nullptr, "shortagenote"},
            {E::picknote, "picknote", nullptr, "picknote"},
        };
        expectMembers(OrderPrintTypeENUMX::values(), "OrderPrintTypeENUM", rows);
        expectWire<api::OrderPrintTypeENUM>(rows, E::unknown);
    }
    {
        using E = OrderReceiptStateENUM;
        // Has ready and failed in addition to the states of ReceiptStateENUM, which makes the two
        // separate types despite the members they share.
        const std::vector<Row<E>> rows = {
            {E::unknown, "unknown", nullptr},
            {E::notStarted, "notStarted", nullptr, "notStarted"},
            {E::inProgress, "inProgress", nullptr, "inProgress"},
            {E::ready, "ready", nullptr, "ready"},
            {E::complete, "complete", nullptr, "complete"},
            {E::failed, "failed", nullptr, "failed"},
        };
        expectMembers(OrderReceiptStateENUMX::values(), "OrderReceiptStateENUM", rows);
        expectWire<api::OrderReceiptStateENUM>(rows, E::unknown);
    }
    {
        using E = OrderChangeStatusENUM;
        // Holds only parked, open and confirmed as targets of a change; canceled and complete are
        // not among them. The declared order, parked before open, is the reverse of the order
        // state's.
        const std::vector<Row<E>> rows = {
            {E::unknown, "unknown", nullptr},
            {E::parked, "parked", nullptr, "parked"},
            {E::open, "open", nullptr, "open"},
            {E::confirmed, "confirmed", nullptr, "confirmed"},
        };
        expectMembers(OrderChangeStatusENUMX::values(), "OrderChangeStatusENUM", rows);
        expectWire<api::OrderChangeStatusENUM>(rows, E::unknown);
    }
    {
        using E = OrderLinkTypeRequestENUM;
        // The kinds of link a request can name. The response enumeration, tested further down, has
        // these four and more, so a link that was read cannot always be sent back as a request.
        const std::vector<Row<E>> rows = {
            {E::unknown, "unknown", nullptr},
            {E::credit, "credit", nullptr, "credit"},
            {E::insurance, "insurance", nullptr, "insurance"},
            {E::service, "service", nullptr, "service"},
            {E::freightService, "freightService", nullptr, "freightService"},
        };
        expectMembers(OrderLinkTypeRequestENUMX::values(), "OrderLinkTypeRequestENUM", rows);
        expectWire<api::OrderLinkTypeRequestENUM>(rows, E::unknown);
    }
    {
        using E = OrderItemsReservationUpdateReservationTypeENUM;
        // The wire type has a different name from the client's, so the template argument below is
        // the only place that ties the pair together here. none and requestPurchaseorder, known to
        // SalesReservationTypeENUM, are not members, so an update cannot carry them.
        const std::vector<Row<E>> rows = {
            {E::unknown, "unknown", nullptr},
            {E::warehouse, "warehouse", nullptr, "warehouse"},
            {E::purchaseorder, "purchaseorder", nullptr, "purchaseorder"},
            {E::purchaseOrderConfirmed, "purchaseOrderConfirmed", nullptr, "purchaseorderConfirmed"},
        };
        expectMembers(OrderItemsReservationUpdateReservationTypeENUMX::values(),
                      "OrderItemsReservationUpdateReservationTypeENUM", rows);
        expectWire<api::OrderItemsReservationUpdateSchemaReservationType>(rows, E::unknown);
    }
    {
        using E = OrderEmailTypeENUM;
        const std::vector<Row<E>> rows = {
            {E::unknown, "unknown", nullptr},
            {E::receipt, "receipt", nullptr, "receipt"},
            {E::giftcard, "giftcard", nullptr, "giftcard"},
        };
        expectMembers(OrderEmailTypeENUMX::values(), "OrderEmailTypeENUM", rows);
        expectWire<api::OrderEmailTypeENUM>(rows, E::unknown);
    }
    {
        using E = OrderPdfTypeENUM;
        // With one real member this still needs the unknown row: expectFromWire starts by checking
        // that swaggerGeneratedUnknown is read as unknown.
        const std::vector<Row<E>> rows = {
            {E::unknown, "unknown", nullptr},
            {E::receipt, "receipt", nullptr, "receipt"},
        };
        expectMembers(OrderPdfTypeENUMX::values(), "OrderPdfTypeENUM", rows);
        expectWire<api::OrderPdfTypeENUM>(rows, E::unknown);
    }
}

TEST(OrderEnums, ReceiptStateShowsTheOrderSettleStateTexts)
{
    using E = ReceiptStateENUM;
    // These labels are about payment, though the member names are the same as in the delivery
    // state: complete is "Paid" here and "Delivered" there.
    const std::vector<Row<E>> rows = {
        {E::unknown, "unknown", ""},
        {E::notStarted, "notStarted", "Unpaid", "notStarted"},
        {E::inProgress, "inProgress", "Ongoing", "inProgress"},
        {E::complete, "complete", "Paid", "complete"},
    };
    expectMembers(ReceiptStateENUMX::values(), "ReceiptStateENUM", rows);
    expectWire<api::ReceiptStateENUM>(rows, E::unknown);
}

TEST(OrderEnums, OrderLinkTypeResponse)
{
    using E = OrderLinkTypeResponseENUM;
    // Several links come in pairs, one member for each end: insurance and insured, package and
    // packageComponent, service and hasService, freightService and hasFreightService.
    const std::vector<Row<E>> rows = {
        {E::unknown, "unknown", nullptr},
        {E::credit, "credit", nullptr, "credit"},
        {E::insurance, "insurance", nullptr, "insurance"},
        {E::insured, "insured", nullptr, "insured"},
        {E::package, "package", nullptr, "package"},
        {E::packageComponent, "packageComponent", nullptr, "packageComponent"},
        {E::service, "service", nullptr, "service"},
        {E::hasService, "hasService", nullptr, "hasService"},
        {E::freightService, "freightService", nullptr, "freightService"},
        {E::hasFreightService, "hasFreightService", nullptr, "hasFreightService"},
    };
    expectMembers(OrderLinkTypeResponseENUMX::values(), "OrderLinkTypeResponseENUM", rows);
    // Four wire members have no counterpart in the client and must be read as unknown. The empty
    // braces before them are the extra argument, which has to be passed to reach the one after it.
    expectWire<api::OrderLinkTypeResponseENUM>(rows, E::unknown, {},
                                               {"compensation", "compensated", "autoAdd", "autoAdded"});
    for (E m : OrderLinkTypeResponseENUMX::values()) {
        // Both ends of an insurance or service link count as an addon. Freight services do not, in
        // spite of their name, and neither do packages or credits.
        const bool addon = m == E::insurance || m == E::insured || m == E::service || m == E::hasService;
        EXPECT_EQ(isAddonLink(m), addon) << toString(m).toStdString();
    }
}

// The case tables check labels only where an enumeration has them.
static_assert(HasLabel<OrderTypeENUM> && HasLabel<OrderOrderStateENUM>);
// expectMembers leaves out the label check without a word when label() is not there for a type.
// The asserts turn a label function that appears or disappears into a compile error for these four
// enumerations.
static_assert(!HasLabel<OrderSettleStateENUM> && !HasLabel<DiscountOriginENUM>);

TEST(OrderEnums, AllowedActionsOfOrdersAndLines)
{
    {
        using E = AllowedOrderActionENUM;
        // delete is a C++ keyword, hence delete_; its text form and wire name go without the
        // underscore.
        const std::vector<Row<E>> rows = {
            {E::unknown, "unknown", nullptr},
            {E::delete_, "delete", nullptr, "delete"},
            {E::offer, "offer", nullptr, "offer"},
            {E::loyaltyPoints, "loyaltyPoints", nullptr, "loyaltyPoints"},
        };
        expectMembers(AllowedOrderActionENUMX::values(), "AllowedOrderActionENUM", rows);
        expectWire<api::AllowedOrderActionENUM>(rows, E::unknown);
    }
    using E = AllowedActionENUM;
    // The members mix what may be changed or done on a line, such as discount and deliver, with
    // what must be given first, such as customerRequired. serialnumber and serialnumberRequired
    // are separate entries, so finding one says nothing about the other.
    const std::vector<Row<E>> rows = {
        {E::unknown, "unknown", nullptr},
        {E::quantitySold, "quantitySold", nullptr, "quantitySold"},
        {E::priceSale, "priceSale", nullptr, "priceSale"},
        {E::discount, "discount", nullptr, "discount"},
        {E::serialnumber, "serialnumber", nullptr, "serialnumber"},
        {E::serialnumberRequired, "serialnumberRequired", nullptr, "serialnumberRequired"},
        {E::credit, "credit", nullptr, "credit"},
        {E::addon, "addon", nullptr, "addon"},
        {E::customerRequired, "customerRequired", nullptr, "customerRequired"},
        {E::insurance, "insurance", nullptr, "insurance"},
        {E::customerMobileRequired, "customerMobileRequired", nullptr, "customerMobileRequired"},
        {E::customerEmailRequired, "customerEmailRequired", nullptr, "customerEmailRequired"},
        {E::deliveryPostalAddressRequired, "deliveryPostalAddressRequired", nullptr, "deliveryPostalAddressRequired"},
        {E::delete_, "delete", nullptr, "delete"},
        {E::deliver, "deliver", nullptr, "deliver"},
        {E::costPrice, "costPrice", nullptr, "costPrice"},
        {E::productName, "productName", nullptr, "productName"},
        {E::payable, "payable", nullptr, "payable"},
        {E::negativePrice, "negativePrice", nullptr, "negativePrice"},
    };
    expectMembers(AllowedActionENUMX::values(), "AllowedActionENUM", rows);
    // The wire's purchase has no client member, so a line that allows it yields unknown for that
    // entry.
    expectWire<api::AllowedActionENUM>(rows, E::unknown, {}, {"purchase"});
}

TEST(OrderEnums, ItemPriceOriginReadsTheBackendsText)
{
    using E = ItemPriceOriginENUM;
    // There is no wire column, as this enumeration has no generated twin: it is read from a plain
    // text by fromValue, which the next table tests.
    const std::vector<Row<E>> rows = {
        {E::unknown, "unknown", nullptr},
        {E::product, "product", nullptr},
        {E::customer, "customer", nullptr},
        {E::tenant, "tenant", nullptr},
        {E::store, "store", nullptr},
        {E::external, "external", nullptr},
        {E::campaign, "campaign", nullptr},
        {E::manual, "manual", nullptr},
        {E::priceReduction, "priceReduction", nullptr},
    };
    expectMembers(ItemPriceOriginENUMX::values(), "ItemPriceOriginENUM", rows);

    // The backend's spelling is capitals with underscores, PRICE_REDUCTION for priceReduction.
    // Small letters, an unlisted word, an empty text and no text at all each give unknown instead
    // of an error, so a caller cannot tell these cases apart afterwards.
    const std::pair<std::optional<QString>, E> texts[] = {
        {QStringLiteral("PRODUCT"), E::product},
        {QStringLiteral("CUSTOMER"), E::customer},
        {QStringLiteral("TENANT"), E::tenant},
        {QStringLiteral("STORE"), E::store},
        {QStringLiteral("EXTERNAL"), E::external},
        {QStringLiteral("CAMPAIGN"), E::campaign},
        {QStringLiteral("MANUAL"), E::manual},
        {QStringLiteral("PRICE_REDUCTION"), E::priceReduction},
        {QStringLiteral("manual"), E::unknown}, // compared exactly
        {QStringLiteral("LOYALTY"), E::unknown},
        {QString(), E::unknown},
        {std::nullopt, E::unknown},
    };
    // Inside this loop the name value is the text from the table and hides the function value()
    // that is called after it.
    for (const auto& [value, member] : texts)
        EXPECT_EQ(ItemPriceOriginENUMX::fromValue(value), member)
            << value.value_or(QStringLiteral("(none)")).toStdString();
    // unknown has no text to give back, so turning a text into a member and back loses a word that
    // was not recognised.
    EXPECT_EQ(value(E::unknown), std::nullopt);

    // Both manual and priceReduction count as set by the seller; the other origins, unknown among
    // them, do not.
    for (E member : ItemPriceOriginENUMX::values())
        EXPECT_EQ(isSetBySeller(member), member == E::manual || member == E::priceReduction)
            << memberName(member).toStdString();
}

TEST(OrderEnums, ClientOnlyEnumerationsOfLines)
{
    {
        using E = OrderItemWarehouseTransaction;
        // No row for unknown: these values do not come from the wire, so there is nothing
        // unrecognised to stand for. Deliver and receive each have now, later, partial and none,
        // followed by a member for the finished state.
        const std::vector<Row<E>> rows = {
            {E::deliverNow, "deliverNow", nullptr},         {E::deliverLater, "deliverLater", nullptr},
            {E::deliverPartial, "deliverPartial", nullptr}, {E::deliverNone, "deliverNone", nullptr},
            {E::delivered, "delivered", nullptr},           {E::receiveNow, "receiveNow", nullptr},
            {E::receiveLater, "receiveLater", nullptr},     {E::receivePartial, "receivePartial", nullptr},
            {E::receiveNone, "receiveNone", nullptr},       {E::received, "received", nullptr},
        };
        expectMembers(OrderItemWarehouseTransactionX::values(), "OrderItemWarehouseTransaction", rows);
    }
    using E = ServiceTypeENUM;
    // The member named value is an ordinary enumerator and has nothing to do with the value()
    // function of ItemPriceOriginENUM.
    const std::vector<Row<E>> rows = {{E::value, "value", nullptr}, {E::freight, "freight", nullptr}};
    expectMembers(ServiceTypeENUMX::values(), "ServiceTypeENUM", rows);
}

TEST(OrderEnums, DiscountsExternalIdsConsentsAndHandlingTriggers)
{
    {
        using E = DiscountTypeENUM;
        const std::vector<Row<E>> rows = {
            {E::unknown, "unknown", nullptr},
            {E::percentage, "percentage", nullptr, "percentage"},
            {E::amount, "amount", nullptr, "amount"},
        };
        expectMembers(DiscountTypeENUMX::values(), "DiscountTypeENUM", rows);
        expectWire<api::DiscountTypeENUM>(rows, E::unknown);
    }
    {
        using E = DiscountScopeENUM;
        // wholeOrder and specificLine name a single target, while productList and specificLineList
        // stand for several, so the singular and the list form have to be told apart by member.
        const std::vector<Row<E>> rows = {
            {E::unknown, "unknown", nullptr},
            {E::wholeOrder, "wholeOrder", nullptr, "wholeOrder"},
            {E::specificLine, "specificLine", nullptr, "specificLine"},
            {E::productList, "productList", nullptr, "productList"},
            {E::specificLineList, "specificLineList", nullptr, "specificLineList"},
        };
        expectMembers(DiscountScopeENUMX::values(), "DiscountScopeENUM", rows);
        expectWire<api::DiscountScopeENUM>(rows, E::unknown);
    }
    {
        using E = ExternalIdVisibilityENUM;
        const std::vector<Row<E>> rows = {
            {E::unknown, "unknown", nullptr},
            {E::internal, "internal", nullptr, "internal"},
            {E::external, "external", nullptr, "external"},
        };
        expectMembers(ExternalIdVisibilityENUMX::values(), "ExternalIdVisibilityENUM", rows);
        expectWire<api::ExternalIdVisibilityENUM>(rows, E::unknown);
    }
    {
        using E = OrderConsentENUM;
        // The smallest table that expectWire can check in full: unknown for the fallback and one
        // member for the round trip.
        const std::vector<Row<E>> rows = {{E::unknown, "unknown", nullptr},
                                          {E::subscription, "subscription", nullptr, "subscription"}};
        expectMembers(OrderConsentENUMX::values(), "OrderConsentENUM", rows);
        expectWire<api::OrderConsentENUM>(rows, E::unknown);
    }
    {
        using E = OrderConsentResponseTypeENUM;
        // pending is an answer of its own, so a consent that is not accept is not thereby a
        // reject.
        const std::vector<Row<E>> rows = {
            {E::unknown, "unknown", nullptr},
            {E::accept, "accept", nullptr, "accept"},
            {E::reject, "reject", nullptr, "reject"},
            {E::pending, "pending", nullptr, "pending"},
        };
        expectMembers(OrderConsentResponseTypeENUMX::values(), "OrderConsentResponseTypeENUM", rows);
        expectWire<api::OrderConsentResponseTypeENUM>(rows, E::unknown);
    }
    using E = HandlingTriggerENUM;
    // A trigger that the client does not know is read as unknown and goes back as
    // swaggerGeneratedUnknown, so its original name does not survive a round trip.
    const std::vector<Row<E>> rows = {
        {E::unknown, "unknown", nullptr},
        {E::autoPrintPickupLabels, "autoPrintPickupLabels", nullptr, "autoPrintPickupLabels"},
        {E::setExpiryDate, "setExpiryDate", nullptr, "setExpiryDate"},
    };
    expectMembers(HandlingTriggerENUMX::values(), "HandlingTriggerENUM", rows);
    expectWire<api::HandlingTriggerENUM>(rows, E::unknown);
}
