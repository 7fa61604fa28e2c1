/*
 * Compares the client's service enums with written-out tables, so that a change to a member, its
 * name, its label or its wire text shows up as a failure. A test lists an enum's members as Row
 * values and hands them to expectMembers with the enum's values() and its type name. Where an api
 * type belongs to the enum, the same rows then go to a wire check: expectWire also takes the
 * member unknown, while enums without that member use expectToWire. Helpers built on the enums,
 * such as isReadyOrFinished, colours and icons, are tested beside their tables. The tests share no
 * state.
 */
#include "enum_cases.h"

#include "core/theme/color_theme.h"
#include "tallyra_api/gen/PriorityENUM.h"
#include "tallyra_api/gen/ServiceEventMovedRoleENUM.h"
#include "tallyra_api/gen/ServiceEventPaidViaENUM.h"
#include "tallyra_api/gen/ServiceEventResponseSchemaQuoteDecisionVia.h"
#include "tallyra_api/gen/ServiceEventTypeENUM.h"
#include "tallyra_api/gen/ServiceFormFieldSystemKindENUM.h"
#include "tallyra_api/gen/ServiceFormFieldTypeENUM.h"
#include "tallyra_api/gen/ServiceFormResolutionENUM.h"
#include "tallyra_api/gen/ServiceOrderChecklistSubmitRequestSchemaOutcome.h"
#include "tallyra_api/gen/ServiceOrderCoverageENUM.h"
#include "tallyra_api/gen/ServiceOrderDocumentTypeENUM.h"
#include "tallyra_api/gen/ServiceOrderLinkSchemaRelation.h"
#include "tallyra_api/gen/ServiceOrderPaymentStateENUM.h"
#include "tallyra_api/gen/ServiceOrderPrintTypeENUM.h"
#include "tallyra_api/gen/ServiceOrderQuoteDecisionRequestSchemaDecision.h"
#include "tallyra_api/gen/ServiceOrderQuoteStateENUM.h"
#include "tallyra_api/gen/ServiceQuoteDecisionViaENUM.h"
#include "tallyra_api/gen/ServiceShipmentCustomerMessageModeENUM.h"
#include "tallyra_api/gen/ServiceShipmentDirectionENUM.h"
#include "tallyra_api/gen/ServiceShipmentLegENUM.h"
#include "tallyra_api/gen/ServiceShipmentReceiveNotReadyReasonENUM.h"
#include "tallyra_api/gen/ServiceShipmentReceiverKindENUM.h"
#include "tallyra_api/gen/ServiceShipmentStatusENUM.h"
#include "tallyra_api/gen/ServiceStateENUM.h"
#include "tallyra_api/gen/ServiceTermsAcceptanceResponseSchemaMethod.h"
#include "tallyra_api/gen/ServiceTurnaroundResolutionENUM.h"
#include "tallyra_api/gen/ServiceUserNotificationTypeENUM.h"
#include "tallyra_api/gen/VisibilityENUM.h"

using namespace tallyra;
using namespace tallyra::test;

// Checks the eleven states and then two groupings built on them: the valid values, and the states
// that count as ready or finished. A new state needs a row, and also a place in the condition
// below if isReadyOrFinished is to accept it.
TEST(ServiceEnums, ServiceState)
{
    using E = ServiceStateENUM;
    // A row gives the member, its name, its label and, in fourth place, its wire text. unknown
    // stops after the label: it has no wire text, and is passed to expectWire on its own instead.
    const std::vector<Row<E>> rows = {
        {E::unknown, "unknown", "Unknown"},
        {E::awaitingProduct, "awaitingProduct", "Awaiting product", "awaitingProduct"},
        {E::notStarted, "notStarted", "Not started", "notStarted"},
        {E::inTransit, "inTransit", "In transit", "inTransit"},
        {E::inProgress, "inProgress", "In progress", "inProgress"},
        {E::waitingCustomer, "waitingCustomer", "Waiting for customer", "waitingCustomer"},
        {E::waitingSupplier, "waitingSupplier", "Waiting for supplier", "waitingSupplier"},
        {E::atExternalWorkshop, "atExternalWorkshop", "At an external workshop", "atExternalWorkshop"},
        {E::readyForPickup, "readyForPickup", "Ready for pickup", "readyForPickup"},
        {E::complete, "complete", "Complete", "complete"},
        {E::cancelled, "cancelled", "Cancelled", "cancelled"},
    };
    expectMembers(ServiceStateENUMX::values(), "ServiceStateENUM", rows);
    expectWire<api::ServiceStateENUM>(rows, E::unknown);
    // mid(1) drops the first entry, so this holds only while unknown stands first in values(). Of
    // the eleven members ten remain, and they must keep their order, since QList compares entry by
    // entry.
    EXPECT_EQ(ServiceStateENUMX::validValues(), ServiceStateENUMX::values().mid(1));
    // Going through values() means that a state added later is tested too, and is expected to be
    // unfinished until it is named in done. readyForPickup counts along with complete and
    // cancelled; waitingCustomer and unknown do not.
    for (E m : ServiceStateENUMX::values()) {
        const bool done = m == E::readyForPickup || m == E::complete || m == E::cancelled;
        EXPECT_EQ(isReadyOrFinished(m), done) << toString(m).toStdString();
    }
}

TEST(ServiceEnums, ServiceEventType)
{
    using E = ServiceEventTypeENUM;
    // Label and wire text have separate columns because they differ: fieldChange keeps that
    // spelling on the wire but is shown as "Field changed". A label can be reworded without
    // touching what is sent.
    const std::vector<Row<E>> rows = {
        {E::unknown, "unknown", "Unknown"},
        {E::statusChanged, "statusChanged", "Status changed", "statusChanged"},
        {E::note, "note", "Note", "note"},
        {E::assigned, "assigned", "Assigned", "assigned"},
        {E::reopened, "reopened", "Reopened", "reopened"},
        {E::diagnosis, "diagnosis", "Diagnosis", "diagnosis"},
        {E::resolution, "resolution", "Resolution", "resolution"},
        {E::fieldChange, "fieldChange", "Field changed", "fieldChange"},
        {E::customerMessage, "customerMessage", "Message from customer", "customerMessage"},
        {E::storeMessage, "storeMessage", "Message to customer", "storeMessage"},
        {E::termsAccepted, "termsAccepted", "Terms accepted", "termsAccepted"},
        {E::termsVoided, "termsVoided", "Terms voided", "termsVoided"},
        {E::quoteSent, "quoteSent", "Quote sent", "quoteSent"},
        {E::quoteApproved, "quoteApproved", "Quote approved", "quoteApproved"},
        {E::quoteDeclined, "quoteDeclined", "Quote declined", "quoteDeclined"},
        {E::quoteWithdrawn, "quoteWithdrawn", "Quote withdrawn", "quoteWithdrawn"},
        {E::checklistCompleted, "checklistCompleted", "Checklist completed", "checklistCompleted"},
        {E::checklistSkipped, "checklistSkipped", "Checklist skipped", "checklistSkipped"},
        {E::secretViewed, "secretViewed", "Secret viewed", "secretViewed"},
        {E::secretDeleted, "secretDeleted", "Secret deleted", "secretDeleted"},
        {E::moved, "moved", "Moved", "moved"},
        {E::shipmentSent, "shipmentSent", "Sent in shipment", "shipmentSent"},
        {E::shipmentReceived, "shipmentReceived", "Received from shipment", "shipmentReceived"},
        {E::shipmentTakenBack, "shipmentTakenBack", "Taken out of shipment", "shipmentTakenBack"},
        {E::salePaid, "salePaid", "Sale paid", "salePaid"},
    };
    expectMembers(ServiceEventTypeENUMX::values(), "ServiceEventTypeENUM", rows);
    expectWire<api::ServiceEventTypeENUM>(rows, E::unknown);
    // 25 rows less unknown make 24. Only the count and the first entry are tested here, so a new
    // type needs this number raised along with its row.
    EXPECT_EQ(ServiceEventTypeENUMX::validValues().size(), 24);
    EXPECT_EQ(ServiceEventTypeENUMX::validValues().first(), E::statusChanged);
    // The loop compares in both directions: these five must be accepted, and the other twenty,
    // unknown among them, must be refused. Widening isWrittenByPerson without adding to this list
    // therefore fails.
    const QList<E> written{E::note, E::diagnosis, E::resolution, E::customerMessage, E::storeMessage};
    for (E m : ServiceEventTypeENUMX::values())
        EXPECT_EQ(isWrittenByPerson(m), written.contains(m)) << toString(m).toStdString();
}

// Coverage sits in a block of its own so that the alias E can be declared again for the
// priorities. Later tests that cover several enums are built the same way.
TEST(ServiceEnums, CoverageAndPriority)
{
    {
        using E = ServiceOrderCoverageENUM;
        const std::vector<Row<E>> rows = {
            {E::unknown, "unknown", "Unknown"},
            {E::payable, "payable", "Customer pays", "payable"},
            {E::consumerClaim, "consumerClaim", "Consumer claim", "consumerClaim"},
            {E::warrantyClaim, "warrantyClaim", "Warranty claim", "warrantyClaim"},
            {E::insuranceClaim, "insuranceClaim", "Insurance claim", "insuranceClaim"},
            {E::serviceAgreement, "serviceAgreement", "Service agreement", "serviceAgreement"},
        };
        expectMembers(ServiceOrderCoverageENUMX::values(), "ServiceOrderCoverageENUM", rows);
        expectWire<api::ServiceOrderCoverageENUM>(rows, E::unknown);
        EXPECT_EQ(ServiceOrderCoverageENUMX::validValues(), ServiceOrderCoverageENUMX::values().mid(1));
    }
    using E = PriorityENUM;
    // none is a real priority here, with the wire text "none". It is not the missing value that
    // some other enums in these tests spell "$null", and it has to stay distinct from unknown.
    const std::vector<Row<E>> rows = {
        {E::unknown, "unknown", "Unknown"}, {E::highest, "highest", "Highest", "highest"},
        {E::high, "high", "High", "high"},  {E::low, "low", "Low", "low"},
        {E::none, "none", "None", "none"},
    };
    expectMembers(PriorityENUMX::values(), "PriorityENUM", rows);
    expectWire<api::PriorityENUM>(rows, E::unknown);
    EXPECT_EQ(PriorityENUMX::validValues(), (QList<E>{E::highest, E::high, E::low, E::none}));
    // low remains a valid value with a name, a label and a wire text, but is left out of what is
    // offered. A priority of low can still be read and shown, while code that offers choices from
    // this list gets three.
    EXPECT_EQ(PriorityENUMX::offeredValues(), (QList<E>{E::highest, E::high, E::none}));

    // Both themes must give the same colours. The list holds pointers because an initializer list
    // cannot hold references, and taking the address compiles only as long as of() returns a
    // reference. The theme behind it has to outlive the loop.
    for (const ColorTheme* theme :
         {&ColorTheme::of(RetailThemeSetting::tallyraDefault), &ColorTheme::of(RetailThemeSetting::vikmoClassic)}) {
        // fromRgba reads the number as alpha, red, green and blue: 0xFFD5110F is opaque, with red
        // 213, green 17 and blue 15. Alpha takes part in the comparison, so a see-through variant
        // of the same red would fail.
        EXPECT_EQ(color(E::highest, *theme), QColor::fromRgba(0xFFD5110F));
        EXPECT_EQ(color(E::high, *theme), QColor::fromRgba(0xFFB06612));
        // Having no colour is an empty optional, not a transparent or neutral QColor, so a caller
        // can tell the two apart. low ends up like none and unknown here although it is a valid
        // priority.
        EXPECT_EQ(color(E::low, *theme), std::nullopt);
        EXPECT_EQ(color(E::none, *theme), std::nullopt);
        EXPECT_EQ(color(E::unknown, *theme), std::nullopt);
    }
}

TEST(ServiceEnums, VisibilityAndPaymentState)
{
    {
        using E = VisibilityENUM;
        // public is a C++ keyword, so the member is public_, yet its name and its wire text are
        // plain "public". The label differs again: the user reads "Customer".
        const std::vector<Row<E>> rows = {
            {E::unknown, "unknown", "Unknown"},
            {E::internal, "internal", "Internal", "internal"},
            {E::public_, "public", "Customer", "public"},
            {E::report, "report", "Document", "report"},
        };
        expectMembers(VisibilityENUMX::values(), "VisibilityENUM", rows);
        expectWire<api::VisibilityENUM>(rows, E::unknown);
    }
    using E = ServiceOrderPaymentStateENUM;
    const std::vector<Row<E>> rows = {
        {E::unknown, "unknown", "Unknown"},
        {E::nothingToPay, "nothingToPay", "Nothing to pay", "nothingToPay"},
        {E::unpaid, "unpaid", "Unpaid", "unpaid"},
        {E::paymentInProgress, "paymentInProgress", "Payment in progress", "paymentInProgress"},
        {E::paid, "paid", "Paid", "paid"},
    };
    expectMembers(ServiceOrderPaymentStateENUMX::values(), "ServiceOrderPaymentStateENUM", rows);
    expectWire<api::ServiceOrderPaymentStateENUM>(rows, E::unknown);
    EXPECT_EQ(ServiceOrderPaymentStateENUMX::validValues(),
              (QList<E>{E::nothingToPay, E::unpaid, E::paymentInProgress, E::paid}));
}

// The enums here share words without being the same: approved and declined occur both as quote
// states and as decisions, and each enum is held against its own api type. They are therefore
// tested one by one, even where rows look alike.
TEST(ServiceEnums, Quotes)
{
    {
        using E = ServiceOrderQuoteStateENUM;
        const std::vector<Row<E>> rows = {
            {E::unknown, "unknown", "Unknown"},
            {E::none, "none", "No price offered", "none"},
            {E::sent, "sent", "Waiting for the customer", "sent"},
            {E::approved, "approved", "Approved", "approved"},
            {E::declined, "declined", "Declined", "declined"},
        };
        expectMembers(ServiceOrderQuoteStateENUMX::values(), "ServiceOrderQuoteStateENUM", rows);
        expectWire<api::ServiceOrderQuoteStateENUM>(rows, E::unknown);
    }
    {
        using E = ServiceQuoteDecisionENUM;
        const std::vector<Row<E>> rows = {
            {E::unknown, "unknown", "Unknown"},
            {E::approved, "approved", "Approved", "approved"},
            {E::declined, "declined", "Declined", "declined"},
        };
        expectMembers(ServiceQuoteDecisionENUMX::values(), "ServiceQuoteDecisionENUM", rows);
        expectWire<api::ServiceOrderQuoteDecisionRequestSchemaDecision>(rows, E::unknown);
    }
    using E = ServiceQuoteDecisionViaENUM;
    // Towards a decision request only inPerson, phone and written keep their names.
    const std::vector<Row<E>> rows = {
        {E::unknown, "unknown", "Unknown"},           {E::none, "none", "Unknown"},
        {E::portal, "portal", "In the portal"},       {E::inPerson, "inPerson", "In the store", "inPerson"},
        {E::phone, "phone", "On the phone", "phone"}, {E::written, "written", "In writing", "written"},
    };
    expectMembers(ServiceQuoteDecisionViaENUMX::values(), "ServiceQuoteDecisionViaENUM", rows);
    // The rows for none and portal have no fourth column, since a decision request does not carry
    // them by name. The event type spells them "$null" and "portal", so these pairs go separately
    // into the check that follows. Written into the table, they would be expected here as well.
    expectWire<api::ServiceQuoteDecisionViaENUM>(rows, E::unknown);
    // Read from a timeline event, where the wire's $null (the empty text) is the client's none.
    expectFromWire<api::ServiceEventResponseSchemaQuoteDecisionVia>(rows, E::unknown,
                                                                    {{"$null", E::none}, {"portal", E::portal}});
}

TEST(ServiceEnums, PaymentAndTerms)
{
    {
        using E = ServiceEventPaidViaENUM;
        // none has the wire text "$null", so an event with no payment channel comes out as none
        // and not as unknown. Both show the label "Unknown", which means the screen text cannot
        // tell them apart; the name can.
        const std::vector<Row<E>> rows = {
            {E::unknown, "unknown", "Unknown"},
            {E::none, "none", "Unknown", "$null"},
            {E::customerPaymentPage, "customerPaymentPage", "In the portal", "customerPaymentPage"},
            {E::store, "store", "In the store", "store"},
            {E::invoice, "invoice", "On invoice", "invoice"},
        };
        expectMembers(ServiceEventPaidViaENUMX::values(), "ServiceEventPaidViaENUM", rows);
        expectWire<api::ServiceEventPaidViaENUM>(rows, E::unknown);
    }
    using E = ServiceTermsAcceptanceMethodENUM;
    // portalLink is shown as "In the portal", the label customerPaymentPage has above. Labels are
    // not unique across the enums, so they cannot serve as keys.
    const std::vector<Row<E>> rows = {
        {E::unknown, "unknown", "Unknown"},
        {E::portalLink, "portalLink", "In the portal", "portalLink"},
        {E::counterDevice, "counterDevice", "Signed on a screen", "counterDevice"},
        {E::inStore, "inStore", "In the store", "inStore"},
    };
    expectMembers(ServiceTermsAcceptanceMethodENUMX::values(), "ServiceTermsAcceptanceMethodENUM", rows);
    expectWire<api::ServiceTermsAcceptanceResponseSchemaMethod>(rows, E::unknown);
}

TEST(ServiceEnums, DocumentsAndPrinting)
{
    {
        using E = ServiceOrderDocumentTypeENUM;
        const std::vector<Row<E>> rows = {
            {E::unknown, "unknown", ""},
            {E::intakeConfirmation, "intakeConfirmation", "Service confirmation", "intakeConfirmation"},
            {E::serviceSummary, "serviceSummary", "Service summary", "serviceSummary"},
            {E::damageReport, "damageReport", "Damage report", "damageReport"},
        };
        expectMembers(ServiceOrderDocumentTypeENUMX::values(), "ServiceOrderDocumentTypeENUM", rows);
        expectWire<api::ServiceOrderDocumentTypeENUM>(rows, E::unknown);
        EXPECT_EQ(ServiceOrderDocumentTypeENUMX::validValues(),
                  (QList<E>{E::intakeConfirmation, E::serviceSummary, E::damageReport}));
    }
    using E = ServiceOrderPrintTypeENUM;
    // The null in third place keeps the columns in step: without it the wire text would slide into
    // the label's position. unknown ends at the null, as it has no wire text either.
    const std::vector<Row<E>> rows = {
        {E::unknown, "unknown", nullptr},
        {E::intakeSlip, "intakeSlip", nullptr, "intakeSlip"},
        {E::label, "label", nullptr, "label"},
    };
    expectMembers(ServiceOrderPrintTypeENUMX::values(), "ServiceOrderPrintTypeENUM", rows);
    expectWire<api::ServiceOrderPrintTypeENUM>(rows, E::unknown);
}

// Seven enums get three kinds of treatment: expectWire where there is an unknown member,
// expectToWire where there is none, and no wire check at all for the shipments view.
TEST(ServiceEnums, Shipments)
{
    {
        using E = ServiceShipmentLegENUM;
        const std::vector<Row<E>> rows = {
            {E::unknown, "unknown", "Unknown"},
            {E::none, "none", "Unknown", "$null"},
            {E::toWorkshop, "toWorkshop", "To the workshop", "toWorkshop"},
            {E::toStore, "toStore", "Back to the store", "toStore"},
        };
        expectMembers(ServiceShipmentLegENUMX::values(), "ServiceShipmentLegENUM", rows);
        expectWire<api::ServiceShipmentLegENUM>(rows, E::unknown);
    }
    {
        using E = ServiceShipmentStatusENUM;
        // inTransit reads "On its way" here but "In transit" among the service states. The same
        // member name does not promise the same label, so the text has to come from the enum at
        // hand.
        const std::vector<Row<E>> rows = {
            {E::unknown, "unknown", "Unknown"},
            {E::notSent, "notSent", "Not sent", "notSent"},
            {E::inTransit, "inTransit", "On its way", "inTransit"},
            {E::received, "received", "Received", "received"},
        };
        expectMembers(ServiceShipmentStatusENUMX::values(), "ServiceShipmentStatusENUM", rows);
        expectWire<api::ServiceShipmentStatusENUM>(rows, E::unknown);
    }
    {
        using E = ServiceShipmentsViewENUM;
        expectMembers(ServiceShipmentsViewENUMX::values(), "ServiceShipmentsViewENUM",
                      {{E::notSent, "notSent", "Not sent"},
                       {E::sent, "sent", "Sent"},
                       {E::incoming, "incoming", "Incoming"},
                       {E::atExternalWorkshops, "atExternalWorkshops", "At external workshops"}});
    }
    {
        using E = ServiceShipmentCustomerMessageModeENUM;
        // none is a choice of its own here, "Don't send", with the wire text "none". Treating it
        // as a missing value would lose the difference from statusRules, which sends as usual.
        const std::vector<Row<E>> rows = {
            {E::unknown, "unknown", "Unknown"},
            {E::statusRules, "statusRules", "Send as usual", "statusRules"},
            {E::none, "none", "Don't send", "none"},
            {E::ownText, "ownText", "Own text", "ownText"},
        };
        expectMembers(ServiceShipmentCustomerMessageModeENUMX::values(), "ServiceShipmentCustomerMessageModeENUM",
                      rows);
        expectWire<api::ServiceShipmentCustomerMessageModeENUM>(rows, E::unknown);
    }
    {
        using E = ServiceShipmentDirectionENUM;
        // The two directions have no unknown beside them, so there is no member to fall back on
        // for an unfamiliar text. Only the way from client to wire is tested.
        const std::vector<Row<E>> rows = {
            {E::outgoing, "outgoing", nullptr, "outgoing"},
            {E::incoming, "incoming", nullptr, "incoming"},
        };
        expectMembers(ServiceShipmentDirectionENUMX::values(), "ServiceShipmentDirectionENUM", rows);
        expectToWire<api::ServiceShipmentDirectionENUM>(rows);
    }
    {
        using E = ServiceShipmentReceiveNotReadyReasonENUM;
        const std::vector<Row<E>> rows = {
            {E::unknown, "unknown", nullptr},
            {E::saleNotRequested, "saleNotRequested", nullptr, "saleNotRequested"},
            {E::saleRefused, "saleRefused", nullptr, "saleRefused"},
        };
        expectMembers(ServiceShipmentReceiveNotReadyReasonENUMX::values(), "ServiceShipmentReceiveNotReadyReasonENUM",
                      rows);
        expectWire<api::ServiceShipmentReceiveNotReadyReasonENUM>(rows, E::unknown);
    }
    using K = ServiceShipmentReceiverKindENUM;
    const std::vector<Row<K>> kinds = {
        {K::store, "store", nullptr, "store"},
        {K::externalWorkshop, "externalWorkshop", nullptr, "externalWorkshop"},
    };
    expectMembers(ServiceShipmentReceiverKindENUMX::values(), "ServiceShipmentReceiverKindENUM", kinds);
    expectToWire<api::ServiceShipmentReceiverKindENUM>(kinds);
    // The kind follows from the text passed in: a null text gives store, and a text such as "ws-1"
    // gives externalWorkshop. A missing text is thus an answer in itself and not an error.
    EXPECT_EQ(ServiceShipmentReceiverKindENUMX::of(QString()), K::store);
    EXPECT_EQ(ServiceShipmentReceiverKindENUMX::of(QStringLiteral("ws-1")), K::externalWorkshop);
}

TEST(ServiceEnums, BuiltInLists)
{
    using E = ServiceBuiltInListENUM;
    // Twelve lists with labels and no wire text. Some names are far from what the user reads:
    // upForGrabs is "Unassigned" and sentOn is "Sent to a workshop", so search for both when
    // changing one.
    expectMembers(ServiceBuiltInListENUMX::values(), "ServiceBuiltInListENUM",
                  {{E::mine, "mine", "My cases"},
                   {E::readyToday, "readyToday", "Estimated ready today"},
                   {E::pastReady, "pastReady", "Past estimated ready"},
                   {E::upForGrabs, "upForGrabs", "Unassigned"},
                   {E::readyThisWeek, "readyThisWeek", "Estimated ready this week"},
                   {E::completedToday, "completedToday", "Completed today"},
                   {E::completed7Days, "completed7Days", "Completed, last 7 days"},
                   {E::completed30Days, "completed30Days", "Completed, last 30 days"},
                   {E::sentOn, "sentOn", "Sent to a workshop"},
                   {E::fromOtherStores, "fromOtherStores", "Sent here from other stores"},
                   {E::inTransit, "inTransit", "On its way"},
                   {E::receivedNotReady, "receivedNotReady", "Received, not ready for pickup"}});
    using V = ServiceOrdersViewENUM;
    expectMembers(ServiceOrdersViewENUMX::values(), "ServiceOrdersViewENUM",
                  {{V::list, "list", nullptr}, {V::week, "week", nullptr}});
    using C = ServiceChecklistOutcomeENUM;
    const std::vector<Row<C>> outcomes = {{C::completed, "completed", nullptr, "completed"},
                                          {C::skipped, "skipped", nullptr, "skipped"}};
    expectMembers(ServiceChecklistOutcomeENUMX::values(), "ServiceChecklistOutcomeENUM", outcomes);
    expectToWire<api::ServiceOrderChecklistSubmitRequestSchemaOutcome>(outcomes);
}

// Checks a notification type's icon along with its name and wire text. One table of cases feeds
// both parts: the loop tests the icon and, in the same round, builds the row that the two checks
// at the end need.
TEST(ServiceEnums, UserNotifications)
{
    using E = ServiceUserNotificationTypeENUM;
    struct Case {
        E member;
        const char* name;
        char32_t glyph;
        bool rounded;
    };
    const Case cases[] = {
        {E::unknown, "unknown", ViewGlyph::notificationsNone, true},
        {E::assignedToYou, "assignedToYou", ViewGlyph::personCheck, false},
        {E::note, "note", ViewGlyph::stickyNote, false},
        {E::statusChanged, "statusChanged", ViewGlyph::priceTag, false},
        {E::priorityRaised, "priorityRaised", ViewGlyph::arrowUpward, true},
        {E::dueToday, "dueToday", ViewGlyph::today, false},
        {E::overdue, "overdue", ViewGlyph::warning, true},
        {E::quoteAnswered, "quoteAnswered", ViewGlyph::taskDone, false},
        {E::termsAccepted, "termsAccepted", ViewGlyph::taskDone, false},
        {E::customerMessage, "customerMessage", ViewGlyph::chatBubbleOutline, true},
        {E::partsReceived, "partsReceived", ViewGlyph::inventory, false},
        {E::movedToStore, "movedToStore", ViewGlyph::swapHorizontal, true},
        {E::shipmentIncoming, "shipmentIncoming", ViewGlyph::deliveryTruck, false},
    };
    // Filled by the loop below, so the checks that take it have to come after the loop; before it
    // they would compare with an empty table.
    std::vector<Row<E>> rows;
    for (const Case& c : cases) {
        // The name doubles as the wire text: note becomes {note, "note", null, "note"}, while
        // unknown gets null in the last column. A type whose wire text differs from its name would
        // need a further field in Case.
        rows.push_back({c.member, c.name, nullptr, c.member == E::unknown ? nullptr : c.name});
        const EnumIcon icon = iconData(c.member);
        // EXPECT lets the loop go on after a wrong icon, so one run reports every mismatch and
        // rows is still complete for the checks below. ASSERT would leave the test at the first
        // one.
        EXPECT_EQ(icon.symbol.codePoint, c.glyph) << c.name;
        EXPECT_EQ(icon.rounded, c.rounded) << c.name;
        // Only the overdue warning has a colour of its own (amber).
        EXPECT_EQ(icon.color, c.member == E::overdue ? std::optional(QColor::fromRgba(0xFFFFC107)) : std::nullopt)
            << c.name;
    }
    expectMembers(ServiceUserNotificationTypeENUMX::values(), "ServiceUserNotificationTypeENUM", rows);
    expectWire<api::ServiceUserNotificationTypeENUM>(rows, E::unknown);
}

TEST(ServiceEnums, FormFields)
{
    {
        using E = ServiceFormFieldTypeENUM;
        const std::vector<Row<E>> rows = {
            {E::unknown, "unknown", nullptr},
            {E::text, "text", nullptr, "text"},
            {E::textarea, "textarea", nullptr, "textarea"},
            {E::number, "number", nullptr, "number"},
            {E::boolean, "boolean", nullptr, "boolean"},
            {E::date, "date", nullptr, "date"},
            {E::select, "select", nullptr, "select"},
            {E::multiSelect, "multiSelect", nullptr, "multiSelect"},
            {E::secret, "secret", nullptr, "secret"},
            {E::accounts, "accounts", nullptr, "accounts"},
        };
        expectMembers(ServiceFormFieldTypeENUMX::values(), "ServiceFormFieldTypeENUM", rows);
        expectWire<api::ServiceFormFieldTypeENUM>(rows, E::unknown);
    }
    {
        // The wire's "null" member is a field of the tenant's own.
        using E = ServiceFormFieldSystemKindENUM;
        // customField is the one row whose wire text differs from its name; the nine system kinds
        // above it use the same word for both. Folding "$null" into unknown would mix the tenant's
        // own fields with kinds the client does not recognise.
        const std::vector<Row<E>> rows = {
            {E::unknown, "unknown", nullptr},
            {E::serialNumber, "serialNumber", nullptr, "serialNumber"},
            {E::imei, "imei", nullptr, "imei"},
            {E::passcode, "passcode", nullptr, "passcode"},
            {E::accessories, "accessories", nullptr, "accessories"},
            {E::locationLabel, "locationLabel", nullptr, "locationLabel"},
            {E::issueReproduced, "issueReproduced", nullptr, "issueReproduced"},
            {E::internalNote, "internalNote", nullptr, "internalNote"},
            {E::product, "product", nullptr, "product"},
            {E::priority, "priority", nullptr, "priority"},
            {E::customField, "customField", nullptr, "$null"},
        };
        expectMembers(ServiceFormFieldSystemKindENUMX::values(), "ServiceFormFieldSystemKindENUM", rows);
        expectWire<api::ServiceFormFieldSystemKindENUM>(rows, E::unknown);
    }
    using E = ServiceFormResolutionENUM;
    // default is a C++ keyword, hence default_, while the name is still "default". The wire text
    // is a third spelling, "$default". Sending the name in its place would work for store and
    // tenant but not for this member.
    const std::vector<Row<E>> rows = {
        {E::unknown, "unknown", nullptr},
        {E::store, "store", nullptr, "store"},
        {E::tenant, "tenant", nullptr, "tenant"},
        {E::default_, "default", nullptr, "$default"},
    };
    expectMembers(ServiceFormResolutionENUMX::values(), "ServiceFormResolutionENUM", rows);
    expectWire<api::ServiceFormResolutionENUM>(rows, E::unknown);
}

TEST(ServiceEnums, TurnaroundMovesAndLinks)
{
    {
        using E = ServiceTurnaroundResolutionENUM;
        // Like the form resolution but without a default_, so the two enums are not
        // interchangeable although store and tenant occur in both.
        const std::vector<Row<E>> rows = {
            {E::unknown, "unknown", nullptr},
            {E::store, "store", nullptr, "store"},
            {E::tenant, "tenant", nullptr, "tenant"},
        };
        expectMembers(ServiceTurnaroundResolutionENUMX::values(), "ServiceTurnaroundResolutionENUM", rows);
        expectWire<api::ServiceTurnaroundResolutionENUM>(rows, E::unknown);
    }
    {
        using E = ServiceEventMovedRoleENUM;
        const std::vector<Row<E>> rows = {
            {E::unknown, "unknown", nullptr},
            {E::none, "none", nullptr, "$null"},
            {E::store, "store", nullptr, "store"},
            {E::workshop, "workshop", nullptr, "workshop"},
            {E::location, "location", nullptr, "location"},
        };
        expectMembers(ServiceEventMovedRoleENUMX::values(), "ServiceEventMovedRoleENUM", rows);
        expectWire<api::ServiceEventMovedRoleENUM>(rows, E::unknown);
    }
    using E = ServiceOrderLinkRelationENUM;
    // The client enum and the api type have different names, ServiceOrderLinkRelationENUM and
    // ServiceOrderLinkSchemaRelation. In this test only the template argument of the wire check
    // ties them together, so a renamed api type has to be changed there.
    const std::vector<Row<E>> rows = {
        {E::unknown, "unknown", nullptr},
        {E::billed, "billed", nullptr, "billed"},
        {E::soldItem, "soldItem", nullptr, "soldItem"},
    };
    expectMembers(ServiceOrderLinkRelationENUMX::values(), "ServiceOrderLinkRelationENUM", rows);
    expectWire<api::ServiceOrderLinkSchemaRelation>(rows, E::unknown);
}
