/*
 * Checks the rules behind handing out, crediting, quantity entry, handling and customer messages
 * directly on the models and states, with no request queued or inspected. Most tests walk a table
 * of cases, build a fresh order or line for each and print the case's name or values on failure.
 * Quantities on the models are hundredths of a unit, so 150 is 1,5 and 1200 is 12. Rules that
 * depend on printers or the central warehouse read them from the device, so those tests hold an
 * OrderActionContext while they evaluate the state.
 */
#include <gtest/gtest.h>

#include "data/models/tenant.h"
#include "features/orders/order_credit/order_credit_cubit.h"
#include "features/orders/order_deliver/order_deliver_cubit.h"
#include "features/orders/order_handling_open/order_handling_open_state.h"
#include "features/orders/order_item_change_quantity/order_item_quantity_step.h"
#include "order_action_fixture.h"

using namespace tallyra;
using namespace tallyra::test;

namespace {

// Access covers only wh-oslo unless the test says otherwise, so a line moved to another warehouse
// is out of reach. The item is copied, so changes to it must be made before the call.
OrderDeliverActionItem handOutLine(const OrderItem& item, QSet<QString> access = {QStringLiteral("wh-oslo")})
{
    OrderDeliverActionItem line;
    line.item = item;
    line.input.warehouse = WarehouseInfo::fromOrderItem(item);
    line.deliverWarehouseUids = std::move(access);
    return line;
}

TEST(OrderActionRulesTest, WholeUnitDigitsDecideWhetherATypedQuantityWaits)
{
    // Only the whole part counts and the sign is ignored: 150 is 1,5 with one digit, -1200 is -12
    // with two, and 0 still has one.
    EXPECT_EQ(wholeUnitDigitCount(150), 1);
    EXPECT_EQ(wholeUnitDigitCount(1200), 2);
    EXPECT_EQ(wholeUnitDigitCount(0), 1);
    EXPECT_EQ(wholeUnitDigitCount(-1200), 2);

    struct WaitCase {
        qint64 reserved;
        qint64 alreadyMarked;
        bool gtinScan;
        qint64 typed;
        bool waits;
    };
    // Waiting is expected when the typed number has fewer whole digits than the reserved one. With
    // 1200 reserved, 100 is "1" against "12" and waits; with 900 reserved, "1" is already as long
    // as "9" and applies at once.
    const WaitCase cases[] = {
        {1200, 0, true, 100, true},    // 1 of 12 may still become 12
        {1200, 0, true, 1200, false},  // 12 is complete
        {1200, 0, true, 0, false},     // unmarking never waits
        {1200, 100, true, 200, false}, // a marked line applies at once
        {1200, 0, false, 100, false},  // without scanning nothing waits
        {900, 0, true, 100, false},    // below 10 units there is nothing to wait for
    };
    for (const WaitCase& c : cases) {
        OrderItem item = actionOrder().items.first();
        // Set before handOutLine, which takes its own copy of the item.
        item.quantityReserved = c.reserved;
        OrderDeliverActionItem line = handOutLine(item);
        line.requireGtinScan = c.gtinScan;
        line.input.quantity = c.alreadyMarked;
        EXPECT_EQ(line.shouldWaitForMoreDigits(c.typed), c.waits) << c.reserved << " typed " << c.typed;
    }
}

TEST(OrderActionRulesTest, HandOutLinesAreAllowedOnlyWhenPaidDeliverableAndInReach)
{
    // An empty receipt uid makes the lock unpaid, and wh-bergen is not among the warehouses
    // handOutLine grants. Each line thus fails for its own reason.
    const Order order = actionOrder([](api::Json& o) {
        actionLine(o, "line-lock")["orderReceiptUid"] = "";
        actionLine(o, "line-helmet")["warehouseUid"] = "wh-bergen";
    });
    struct AccessCase {
        const char* uid;
        bool finished;
        bool allowed;
        bool canChooseWarehouse;
    };
    // Of these lines only the helmet may choose another warehouse, because the warehouse is all
    // that stands in its way. A new warehouse would not help a delivered or an unpaid line.
    const AccessCase cases[] = {
        {"line-helmet", false, false, true}, // paid, but its warehouse is out of reach
        {"line-bike", true, false, false},   // delivered in full
        {"line-lock", false, false, false},  // on no receipt
        {"line-service", false, false, false},
    };
    for (const AccessCase& c : cases) {
        // The result is dereferenced right away, so each uid in the table must exist in the
        // fixture order.
        const auto it = std::find_if(order.items.begin(), order.items.end(),
                                     [&](const OrderItem& i) { return i.orderItemUid == c.uid; });
        const OrderDeliverActionItem line = handOutLine(*it);
        EXPECT_EQ(line.isFinished(), c.finished) << c.uid;
        EXPECT_EQ(line.isAllowed(), c.allowed) << c.uid;
        EXPECT_EQ(line.canChooseWarehouseToDeliver(), c.canChooseWarehouse) << c.uid;
    }
}

TEST(OrderActionRulesTest, CreditRefusalsAreTestedInTheirOrder)
{
    // An empty refusal means that the line may be credited.
    struct RefusalCase {
        const char* name;
        std::function<void(api::Json&)> change;
        std::optional<OrderCreditRefusal> refusal;
    };
    // Several cases meet more than one condition on purpose, to fix which reason wins. The return
    // line, the package and the unpaid line all lack the credit action too, yet each must report
    // its specific reason and not notAllowed. The fully credited line keeps its allowed actions
    // and is still refused, so the action list alone doesn't decide.
    const RefusalCase cases[] = {
        {"credit allowed", {}, std::nullopt},
        {"return line",
         [](api::Json& l) {
             l["allowedActions"] = api::Json::array();
             l["quantityOrdered"] = -100;
         },
         OrderCreditRefusal::returnLine},
        {"all credited", [](api::Json& l) { l["quantityCredited"] = 200; }, OrderCreditRefusal::allCredited},
        {"package",
         [](api::Json& l) {
             l["allowedActions"] = api::Json::array();
             l["productType"] = "PACKAGE_FIXED";
         },
         OrderCreditRefusal::packageProduct},
        {"paid, no credit action", [](api::Json& l) { l["allowedActions"] = api::Json::array(); },
         OrderCreditRefusal::notAllowed},
        {"not paid",
         [](api::Json& l) {
             l["allowedActions"] = api::Json::array();
             l["orderReceiptUid"] = "";
         },
         OrderCreditRefusal::notPaid},
    };
    for (const RefusalCase& c : cases) {
        // The first case has no change function and runs on the fixture as it is, hence the check
        // before the call.
        const Order order = actionOrder([&](api::Json& o) {
            if (c.change)
                c.change(actionLine(o, "line-helmet"));
        });
        // Works only while line-helmet is the first item of the fixture, since the change goes by
        // uid and the check by position.
        EXPECT_EQ(orderCreditRefusalOf(order, order.items.first()), c.refusal) << c.name;
    }
    Order canceled =
        actionOrder([](api::Json& o) { actionLine(o, "line-helmet")["allowedActions"] = api::Json::array(); });
    // The line is paid and has no credit action, which gave notAllowed in the table above.
    // Cancelling the order must take precedence over that.
    canceled.orderState = OrderOrderStateENUM::canceled;
    EXPECT_EQ(orderCreditRefusalOf(canceled, canceled.items.first()), OrderCreditRefusal::orderCanceled);
    EXPECT_EQ(label(OrderCreditRefusal::returnLine), "The line is a return");

    // Only the last three characters stay readable: ABC1234 ends in 234. A single character comes
    // back unchanged.
    EXPECT_EQ(obfuscatedSerialHint(QStringLiteral("ABC1234")), "S/N: ****234");
    EXPECT_EQ(obfuscateString(QStringLiteral("X")), "X");
}

TEST(OrderActionRulesTest, QuantityStepsStayExactAndTheRangeIsChecked)
{
    struct StepCase {
        const char* input;
        QuantityOperation operation;
        const char* result;
    };
    // Whole numbers move by 1 and fractions by 0,1, so 2 becomes 3 but 2,5 becomes 2,6. A dot is
    // accepted on input while the result is written with a comma, and text that is no number
    // counts as 0, so one step up from "abc" gives 1. Results are compared as text, so a rounding
    // residue in 0,4 would fail.
    const StepCase steps[] = {
        {"0,5", QuantityOperation::decrease, "0,4"}, {"1", QuantityOperation::decrease, "0"},
        {"-1", QuantityOperation::increase, "0"},    {"2", QuantityOperation::increase, "3"},
        {"2,5", QuantityOperation::increase, "2,6"}, {"0.3", QuantityOperation::increase, "0,4"},
        {"abc", QuantityOperation::increase, "1"},   {"0,1", QuantityOperation::decrease, "0"},
    };
    for (const StepCase& c : steps)
        EXPECT_EQ(quantityStepText(QString::fromUtf8(c.input), c.operation), c.result) << c.input;

    // Turns stored hundredths into the text of the field and drops needless decimals: 200 gives
    // "2", 150 gives "1,5".
    EXPECT_EQ(quantityFieldStartText(200), "2");
    EXPECT_EQ(quantityFieldStartText(150), "1,5");
    // The limits are whole units, not hundredths, and the lower one is itself allowed: "-1" passes
    // for -1 to 1. Without limits a number passes, but an empty text still doesn't.
    EXPECT_FALSE(isQuantityTextValid(QStringLiteral("2"), -1, 1));
    EXPECT_TRUE(isQuantityTextValid(QStringLiteral("-1"), -1, 1));
    EXPECT_TRUE(isQuantityTextValid(QStringLiteral("1.5"), std::nullopt, std::nullopt));
    EXPECT_FALSE(isQuantityTextValid(QString(), std::nullopt, std::nullopt));
}

TEST(OrderActionRulesTest, HandlingLinesAndTheirSavedForm)
{
    OrderHandlingOpenActionItem line;
    line.item = actionOrder().items.at(1); // the serial-numbered bike
    // The input starts from the item's own values, so nothing counts as changed until the test
    // edits it.
    line.input = OrderHandlingOpenActionInputDetails::fromOrderItem(line.item);
    EXPECT_TRUE(line.requiresAdditionalInformation());
    EXPECT_FALSE(line.isSerialnumberChanged());
    // The name comes first and the uid second; swapping them would save the name as warehouseUid.
    line.input.warehouse = {QStringLiteral("Lager Bergen"), QStringLiteral("wh-bergen")};
    EXPECT_TRUE(line.isWarehouseChanged());
    // The saved form is the item with the input laid over it. Choosing a warehouse also sets the
    // reservation type, not just the uid.
    EXPECT_EQ(line.entityAsSaved().warehouseUid, "wh-bergen");
    EXPECT_EQ(line.entityAsSaved().reservationType, SalesReservationTypeENUM::warehouse);

    OrderHandlingOpenActionItem service;
    service.item = actionOrder().items.at(3);
    // A warehouse is chosen here as well, but it must not reach the saved item.
    service.input.warehouse = {QStringLiteral("Lager Bergen"), QStringLiteral("wh-bergen")};
    EXPECT_EQ(service.entityAsSaved(), service.item) << "a payment-only line is saved as it is";
    EXPECT_FALSE(service.requiresAdditionalInformation());
}

TEST(OrderActionRulesTest, TheHandlingStateDerivesPrintingCentralStockAndCarrierDeliveries)
{
    HandlingTrigger autoLabels;
    autoLabels.active = true;
    autoLabels.trigger = HandlingTriggerENUM::autoPrintPickupLabels;
    // Copied so that only the active flag differs, which shows that an inactive trigger doesn't
    // suppress printing.
    HandlingTrigger inactive = autoLabels;
    inactive.active = false;
    struct PrintCase {
        const char* name;
        QList<BasicPrinter> printers;
        QList<HandlingTrigger> triggers;
        bool prints;
    };
    // Labels are printed from here only if the device has a label printer and no active trigger
    // prints them already; otherwise they would come out twice.
    const PrintCase prints[] = {
        {"label printer", {kActionLabelPrinter}, {}, true},
        {"labels printed by the trigger", {kActionLabelPrinter}, {autoLabels}, false},
        {"inactive trigger", {kActionLabelPrinter}, {inactive}, true},
        {"no label printer", {}, {}, false},
    };
    for (const PrintCase& c : prints) {
        // The state is given only the triggers. The printers reach it through the device, so each
        // case needs its own context.
        OrderActionContext context(c.printers);
        OrderHandlingOpenState state;
        state.handling.triggers = c.triggers;
        EXPECT_EQ(state.shouldPrintPickupLabels(), c.prints) << c.name;
    }

    // A serial-numbered line taken from the central warehouse needs no serial number here.
    OrderActionContext context;
    TenantExtensionResponse central;
    GeneralParameterResponse parameter;
    // The central warehouse is known only by this tenant parameter, and a line belongs to it when
    // its warehouse uid equals the value.
    parameter.key = QStringLiteral("CENTRAL_WAREHOUSE_WAREHOUSE_UID");
    parameter.value = QStringLiteral("wh-central");
    central.tenantParameters.append(parameter);
    context.device.device().setCentralWarehouse(central);
    OrderHandlingOpenActionItem bike;
    bike.item = actionOrder().items.at(1);
    bike.input = OrderHandlingOpenActionInputDetails::fromOrderItem(bike.item);
    // Checked before and after the move, so the warehouse alone accounts for the difference.
    EXPECT_TRUE(bike.requiresAdditionalInformation());
    bike.input.warehouse = {QStringLiteral("Sentrallager"), QStringLiteral("wh-central")};
    EXPECT_TRUE(bike.isFromCentralWarehouse());
    EXPECT_FALSE(bike.requiresAdditionalInformation());

    // Only a changed serial number still counts as a change to ask about on closing.
    OrderHandlingOpenState state;
    OrderHandlingOpenActionItem lock;
    lock.item = actionOrder().items.at(2);
    lock.input = OrderHandlingOpenActionInputDetails::fromOrderItem(lock.item);
    state.allItems = {lock};
    EXPECT_FALSE(state.isAnySelected());
    // Edits the copy inside the state; a change to the local lock would no longer reach it.
    state.allItems[0].input.serialnumber = QStringLiteral("SN-9");
    EXPECT_TRUE(state.isAnySelected());

    // Carrier deliveries: known Profrakt methods only; one with a shipment is created already.
    DeliveryProviderMethodMapping profrakt;
    profrakt.systemCode = ExternalSystemCodeENUM::profrakt;
    DeliveryProviderWithMethod parcel;
    parcel.deliveryProvider.name = QStringLiteral("Posten");
    parcel.deliveryProviderMethod.deliveryProviderMethodUid = QStringLiteral("m-parcel");
    parcel.deliveryProviderMethod.externalSystemMappings = {profrakt};
    DeliveryProviderWithMethod courier;
    // The courier gets no external system mapping, so its method is known but isn't a Profrakt
    // one.
    courier.deliveryProviderMethod.deliveryProviderMethodUid = QStringLiteral("m-courier");
    state.deliveryProvidersWithMethods = {courier, parcel};
    auto delivery = [](const char* uid, const char* method, std::optional<qint64> shipment) {
        OrderDelivery d;
        d.deliveryUid = QString::fromLatin1(uid);
        d.shipping.deliveryProviderMethodUid = QString::fromLatin1(method);
        // A present shipping id marks the shipment as created.
        d.shipping.shippingId = shipment;
        return d;
    };
    // d-courier drops out for lack of a mapping and d-unknown because m-gone is not among the
    // methods. d-sent has shipping id 4711, so it stays in the full list but leaves the one still
    // to be created.
    state.deliveries = {delivery("d-new", "m-parcel", std::nullopt), delivery("d-courier", "m-courier", std::nullopt),
                        delivery("d-unknown", "m-gone", std::nullopt), delivery("d-sent", "m-parcel", 4711)};
    auto uids = [](const QList<OrderDelivery>& list) {
        QStringList out;
        for (const OrderDelivery& d : list)
            out << d.deliveryUid;
        return out;
    };
    EXPECT_EQ(uids(state.allProfraktDeliveries()), (QStringList{"d-new", "d-sent"}));
    EXPECT_EQ(uids(state.notCreatedProfraktDeliveries()), QStringList{"d-new"});
}

// ---- Customer message ---------------------------------------------------------------------------

TEST(OrderActionRulesTest, NewProductTextsReplaceTheOldOnesOnlyWhereTheyStandOnce)
{
    // Which placeholders the source holds decides which old texts are looked for in the current
    // message.
    const QString both = QStringLiteral("Hei! Klart: {{.OrderProductLines}} ({{.OrderProductNames}})");
    const QString namesOnly = QStringLiteral("Hei! {{.OrderProductNames}} kan hentes.");
    const CustomerMessageProducts fresh{QStringLiteral("default"), QStringLiteral("- 1 x Lås"), QStringLiteral("Lås")};
    struct MessageCase {
        const char* name;
        QString source;
        QString current;
        QString fieldLines;
        QString fieldNames;
        // No value means that the current message must be left as it stands.
        std::optional<QString> result;
    };
    // A message equal to the template text was never edited and is replaced whole. In an edited
    // one, each old text must be found exactly once. "Hjelm" stands twice in "Hallo: - 2 x Hjelm
    // og Hjelm. Mvh", but the first is part of the lines text, so names have to be counted apart
    // from the lines. Where both really are names, as in "Hjelm og Hjelm", it is unclear which to
    // replace, and the message stays.
    const MessageCase cases[] = {
        {"untouched default message", both, QStringLiteral("template"), {}, {}, QStringLiteral("default")},
        {"emptied message stays empty", both, QString(), QStringLiteral("- 2 x Hjelm"), QStringLiteral("Hjelm"),
         std::nullopt},
        {"edited, both found once", both, QStringLiteral("Hallo: - 2 x Hjelm og Hjelm. Mvh"),
         QStringLiteral("- 2 x Hjelm"), QStringLiteral("Hjelm"), QStringLiteral("Hallo: - 1 x Lås og Lås. Mvh")},
        {"names twice", namesOnly, QStringLiteral("Hjelm og Hjelm"), {}, QStringLiteral("Hjelm"), std::nullopt},
        {"names only, lines never looked for", namesOnly, QStringLiteral("Din Hjelm venter"),
         QStringLiteral("not in the text"), QStringLiteral("Hjelm"), QStringLiteral("Din Lås venter")},
        {"old text missing", both, QStringLiteral("Ring oss"), QStringLiteral("- 2 x Hjelm"), QStringLiteral("Hjelm"),
         std::nullopt},
        {"empty old text", both, QStringLiteral("Ring oss"), QString(), QStringLiteral("Hjelm"), std::nullopt},
        {"no product placeholder",
         QStringLiteral("Hei {{.CustomerName}}"),
         QStringLiteral("Hei Eva"),
         {},
         {},
         std::nullopt},
    };
    // The second argument has to match the current text of the first case, or that case would no
    // longer count as untouched.
    for (const MessageCase& c : cases)
        EXPECT_EQ(customerMessageWithNewProducts(c.source, QStringLiteral("template"), c.current, c.fieldLines,
                                                 c.fieldNames, fresh),
                  c.result)
            << c.name;
}

TEST(OrderActionRulesTest, MissingRecipientsAndSendingRules)
{
    struct RecipientCase {
        bool sms;
        bool email;
        const char* mobile;
        const char* address;
        std::optional<QString> error;
    };
    // A recipient is required only for a ticked channel, and spaces alone count as missing. The
    // last case leaves the address empty without an error because email is unticked.
    const RecipientCase cases[] = {
        {true, true, "   ", "eva@example.no", QStringLiteral("Enter a mobile number or untick “Send SMS”")},
        {true, true, "+4790011223", "", QStringLiteral("Enter an email address or untick “Send email”")},
        {false, false, "", "", std::nullopt},
        {true, false, "+4790011223", "", std::nullopt},
    };
    for (const RecipientCase& c : cases) {
        SubmissionOptions o;
        o.sendSMS = c.sms;
        o.sendEmail = c.email;
        o.customerMobile = QString::fromUtf8(c.mobile);
        o.customerEmail = QString::fromUtf8(c.address);
        EXPECT_EQ(o.missingRecipientError(), c.error) << c.mobile << "/" << c.address;
    }
    // The mobile number is filled in and only the message is empty. That stops the sending but is
    // no recipient error, so the two checks must stay separate.
    SubmissionOptions noMessage;
    noMessage.sendSMS = true;
    noMessage.customerMobile = QStringLiteral("+4790011223");
    EXPECT_FALSE(noMessage.shouldSendSMS()) << "an empty message is not sent";
    EXPECT_FALSE(noMessage.missingRecipientError());
}

TEST(OrderActionRulesTest, ArrivedOnlyListsLeaveOutLinesStillOnAPurchaseOrder)
{
    OrderActionContext context;
    OrderHandlingOpenState state;
    state.order = AsyncData<Order>::complete(actionOrder());
    // All lines of the order go in, so whatever is absent from the result was filtered out by the
    // state.
    for (const OrderItem& item : state.order.data->items) {
        OrderHandlingOpenActionItem line;
        line.item = item;
        line.input = OrderHandlingOpenActionInputDetails::fromOrderItem(item);
        state.allItems.append(line);
    }
    // The message is the source with both placeholders filled in. Lines carry the quantity in
    // units, 200 as "2 x", and the names stand without it.
    state.customerMessageSource = QStringLiteral("Hent:\n{{.OrderProductLines}}\n({{.OrderProductNames}})");
    state.customerMessageArrivedOnly = true;
    CustomerMessageProducts built = state.customerMessageFromItems();
    EXPECT_EQ(built.lines, "- 2 x Sykkelhjelm");
    EXPECT_EQ(built.names, "Sykkelhjelm");
    EXPECT_EQ(built.message, "Hent:\n- 2 x Sykkelhjelm\n(Sykkelhjelm)");

    // Index 2 is the lock, left out so far. Only its input changes, so the filter must look at the
    // chosen warehouse and not just at the stored item.
    state.allItems[2].input.warehouse = {QStringLiteral("Lager Oslo 2"), QStringLiteral("wh-oslo-2")};
    built = state.customerMessageFromItems();
    EXPECT_EQ(built.names, "Sykkelhjelm, Sykkellås") << "moved to a warehouse, the lock counts as arrived";

    // Empty parts are dropped along with their separator, so a missing middle part leaves no
    // double comma and three empty parts give an empty text.
    EXPECT_EQ(storeAddressText(QStringLiteral("Storgata 5"), QString(), QStringLiteral("Oslo")), "Storgata 5, Oslo");
    EXPECT_EQ(storeAddressText(QString(), QString(), QString()), "");
    // The template type decides whether a message lists arrived goods only; the order ready
    // message does not.
    EXPECT_TRUE(isArrivedOnlyTemplateType(QStringLiteral("SMS_PICKUP_NOTE")));
    EXPECT_FALSE(isArrivedOnlyTemplateType(QStringLiteral("SMS_ORDER_READY")));
}

} // namespace
