// The service enumerations against a table transcribed by hand: members in order, wire texts and
// exactly the converters each one offers; and the converters at their edges.

#include "tallyra_api/gen/MessageTypeENUM.h"
#include "tallyra_api/gen/ServiceEventMovedRoleENUM.h"
#include "tallyra_api/gen/ServiceFormFieldSystemKindENUM.h"
#include "tallyra_api/gen/ServiceOrderDocumentTypeENUM.h"
#include "tallyra_api/gen/ServiceStateENUM.h"
#include "tallyra_api/wire/registry.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

using namespace tallyra::api;
using namespace tallyra::api::wire;

namespace {

// One member as the registry reports it: its name, and the text that stands for it in JSON. The
// name can differ from the C++ enumerator, as "$null" does from null_.
struct ServiceMember {
    const char* name;
    const char* text;
};

// One row of the table. The converters are bit flags joined with |, and 0u states that the
// enumeration offers none, which is checked just like any other value.
struct ServiceExpected {
    const char* enumeration;
    std::vector<ServiceMember> members; // after swaggerGeneratedUnknown, in order
    unsigned converters;                // exactly these
};

// Rows are found by name through the registry, so their own order is free, but the order of
// members within a row is checked. A new enumeration in the area "enums-service" needs a row here,
// or the count in the first test no longer fits. The text of "$null" is not the same everywhere:
// it is empty in some rows and the word null in ServiceFormFieldSystemKindENUM, and the converters
// follow that difference.
const std::vector<ServiceExpected> kServiceEnumerations = {
    {"ServiceStateENUM",
     {{"awaitingProduct", "AWAITING_PRODUCT"},
      {"notStarted", "NOT_STARTED"},
      {"inTransit", "IN_TRANSIT"},
      {"inProgress", "IN_PROGRESS"},
      {"waitingCustomer", "WAITING_CUSTOMER"},
      {"waitingSupplier", "WAITING_SUPPLIER"},
      {"atExternalWorkshop", "AT_EXTERNAL_WORKSHOP"},
      {"readyForPickup", "READY_FOR_PICKUP"},
      {"complete", "COMPLETE"},
      {"cancelled", "CANCELLED"}},
     FromJsonConverter | ListFromJsonConverter | ListToJsonConverter},
    {"PriorityENUM",
     {{"highest", "HIGHEST"}, {"high", "HIGH"}, {"low", "LOW"}, {"none", "NONE"}},
     FromJsonConverter | ListFromJsonConverter | ListToJsonConverter},
    {"ServiceOrderCoverageENUM",
     {{"payable", "PAYABLE"},
      {"consumerClaim", "CONSUMER_CLAIM"},
      {"warrantyClaim", "WARRANTY_CLAIM"},
      {"insuranceClaim", "INSURANCE_CLAIM"},
      {"serviceAgreement", "SERVICE_AGREEMENT"}},
     FromJsonConverter | ListFromJsonConverter | ListToJsonConverter},
    {"ServiceOrderPaymentStateENUM",
     {{"nothingToPay", "NOTHING_TO_PAY"},
      {"paid", "PAID"},
      {"paymentInProgress", "PAYMENT_IN_PROGRESS"},
      {"unpaid", "UNPAID"}},
     FromJsonConverter | ListFromJsonConverter | ListToJsonConverter},
    {"ServiceOrderQuoteStateENUM",
     {{"none", "NONE"}, {"sent", "SENT"}, {"approved", "APPROVED"}, {"declined", "DECLINED"}},
     FromJsonConverter},
    {"ServiceOrderLinkSchemaRelation", {{"billed", "BILLED"}, {"soldItem", "SOLD_ITEM"}}, FromJsonConverter},
    {"ServiceOrderDocumentTypeENUM",
     {{"intakeConfirmation", "INTAKE_CONFIRMATION"},
      {"serviceSummary", "SERVICE_SUMMARY"},
      {"damageReport", "DAMAGE_REPORT"}},
     NullableFromJsonConverter},
    {"ServiceOrderPrintTypeENUM", {{"intakeSlip", "INTAKE_SLIP"}, {"label", "LABEL"}}, 0u},
    {"ServiceOrderQuoteDecisionRequestSchemaDecision", {{"approved", "APPROVED"}, {"declined", "DECLINED"}}, 0u},
    {"ServiceQuoteDecisionViaENUM", {{"inPerson", "IN_PERSON"}, {"phone", "PHONE"}, {"written", "WRITTEN"}}, 0u},
    {"ServiceTermsAcceptanceResponseSchemaMethod",
     {{"portalLink", "PORTAL_LINK"}, {"counterDevice", "COUNTER_DEVICE"}, {"inStore", "IN_STORE"}},
     FromJsonConverter},
    {"ServiceTermsRecordedViaENUM", {{"counterDevice", "COUNTER_DEVICE"}, {"inStore", "IN_STORE"}}, 0u},
    {"ServiceEventTypeENUM",
     {{"statusChanged", "STATUS_CHANGED"},
      {"note", "NOTE"},
      {"assigned", "ASSIGNED"},
      {"reopened", "REOPENED"},
      {"diagnosis", "DIAGNOSIS"},
      {"resolution", "RESOLUTION"},
      {"fieldChange", "FIELD_CHANGE"},
      {"customerMessage", "CUSTOMER_MESSAGE"},
      {"storeMessage", "STORE_MESSAGE"},
      {"termsAccepted", "TERMS_ACCEPTED"},
      {"termsVoided", "TERMS_VOIDED"},
      {"quoteSent", "QUOTE_SENT"},
      {"quoteApproved", "QUOTE_APPROVED"},
      {"quoteDeclined", "QUOTE_DECLINED"},
      {"quoteWithdrawn", "QUOTE_WITHDRAWN"},
      {"checklistCompleted", "CHECKLIST_COMPLETED"},
      {"checklistSkipped", "CHECKLIST_SKIPPED"},
      {"secretViewed", "SECRET_VIEWED"},
      {"secretDeleted", "SECRET_DELETED"},
      {"moved", "MOVED"},
      {"shipmentSent", "SHIPMENT_SENT"},
      {"shipmentReceived", "SHIPMENT_RECEIVED"},
      {"shipmentTakenBack", "SHIPMENT_TAKEN_BACK"},
      {"salePaid", "SALE_PAID"}},
     FromJsonConverter},
    {"ServiceEventAuthorableTypeENUM",
     {{"statusChanged", "STATUS_CHANGED"},
      {"note", "NOTE"},
      {"diagnosis", "DIAGNOSIS"},
      {"resolution", "RESOLUTION"},
      {"storeMessage", "STORE_MESSAGE"}},
     0u},
    {"VisibilityENUM", {{"internal", "INTERNAL"}, {"public", "PUBLIC"}, {"report", "REPORT"}}, FromJsonConverter},
    {"ServiceEventResponseSchemaQuoteDecisionVia",
     {{"$null", ""}, {"portal", "PORTAL"}, {"inPerson", "IN_PERSON"}, {"phone", "PHONE"}, {"written", "WRITTEN"}},
     FromJsonConverter},
    {"ServiceEventMovedRoleENUM",
     {{"$null", ""}, {"store", "STORE"}, {"workshop", "WORKSHOP"}, {"location", "LOCATION"}},
     FromJsonConverter},
    {"ServiceEventPaidViaENUM",
     {{"$null", ""}, {"customerPaymentPage", "CUSTOMER_PAYMENT_PAGE"}, {"store", "STORE"}, {"invoice", "INVOICE"}},
     FromJsonConverter},
    {"MessageTypeENUM",
     {{"email", "EMAIL"}, {"sms", "SMS"}},
     FromJsonConverter | ListFromJsonConverter | ListToJsonConverter},
    {"ServiceUserNotificationTypeENUM",
     {{"assignedToYou", "ASSIGNED_TO_YOU"},
      {"note", "NOTE"},
      {"statusChanged", "STATUS_CHANGED"},
      {"priorityRaised", "PRIORITY_RAISED"},
      {"dueToday", "DUE_TODAY"},
      {"overdue", "OVERDUE"},
      {"quoteAnswered", "QUOTE_ANSWERED"},
      {"termsAccepted", "TERMS_ACCEPTED"},
      {"customerMessage", "CUSTOMER_MESSAGE"},
      {"partsReceived", "PARTS_RECEIVED"},
      {"movedToStore", "MOVED_TO_STORE"},
      {"shipmentIncoming", "SHIPMENT_INCOMING"}},
     FromJsonConverter},
    {"ServiceFormFieldTypeENUM",
     {{"text", "TEXT"},
      {"textarea", "TEXTAREA"},
      {"number", "NUMBER"},
      {"boolean", "BOOLEAN"},
      {"date", "DATE"},
      {"select", "SELECT"},
      {"multiSelect", "MULTI_SELECT"},
      {"secret", "SECRET"},
      {"accounts", "ACCOUNTS"}},
     FromJsonConverter},
    {"ServiceFormFieldSystemKindENUM",
     {{"serialNumber", "SERIAL_NUMBER"},
      {"imei", "IMEI"},
      {"passcode", "PASSCODE"},
      {"accessories", "ACCESSORIES"},
      {"locationLabel", "LOCATION_LABEL"},
      {"issueReproduced", "ISSUE_REPRODUCED"},
      {"internalNote", "INTERNAL_NOTE"},
      {"product", "PRODUCT"},
      {"priority", "PRIORITY"},
      {"$null", "null"}},
     NullableFromJsonConverter},
    {"ServiceFormResolutionENUM",
     {{"store", "STORE"}, {"tenant", "TENANT"}, {"$default", "DEFAULT"}},
     FromJsonConverter},
    {"ServiceOrderChecklistSubmitRequestSchemaOutcome", {{"completed", "COMPLETED"}, {"skipped", "SKIPPED"}}, 0u},
    {"ServiceShipmentStatusENUM",
     {{"notSent", "NOT_SENT"}, {"inTransit", "IN_TRANSIT"}, {"received", "RECEIVED"}},
     FromJsonConverter},
    {"ServiceShipmentLegENUM",
     {{"$null", ""}, {"toWorkshop", "TO_WORKSHOP"}, {"toStore", "TO_STORE"}},
     FromJsonConverter},
    {"ServiceShipmentDirectionENUM", {{"outgoing", "OUTGOING"}, {"incoming", "INCOMING"}}, 0u},
    {"ServiceShipmentReceiverKindENUM", {{"store", "STORE"}, {"externalWorkshop", "EXTERNAL_WORKSHOP"}}, 0u},
    {"ServiceShipmentCustomerMessageModeENUM",
     {{"statusRules", "STATUS_RULES"}, {"none", "NONE"}, {"ownText", "OWN_TEXT"}},
     0u},
    {"ServiceShipmentReceiveNotReadyReasonENUM",
     {{"saleNotRequested", "SALE_NOT_REQUESTED"}, {"saleRefused", "SALE_REFUSED"}},
     FromJsonConverter},
    {"ServiceTurnaroundResolutionENUM", {{"store", "STORE"}, {"tenant", "TENANT"}}, FromJsonConverter},
    {"SortDirectionENUM", {{"asc", "ASC"}, {"desc", "DESC"}}, FromJsonConverter},
};

// Checks both directions: the count finds an enumeration that is registered without a row, and the
// loop finds a row whose enumeration is missing or registered differently.
TEST(ServiceEnumerations, MembersTextsAndConvertersAsTheTableGivesThem)
{
    std::size_t inArea = 0;
    // Each comparison adds 1 or 0, so the sum is the number of registered enumerations in the
    // service area.
    for (const EnumInfo& info : enums())
        inArea += info.area == "enums-service";
    EXPECT_EQ(inArea, kServiceEnumerations.size());

    for (const ServiceExpected& e : kServiceEnumerations) {
        // Adds the name of the enumeration to each failure in this round of the loop. Without it a
        // wrong text would be reported with an index variable and no hint of the row.
        SCOPED_TRACE(e.enumeration);
        const EnumInfo* info = findEnum(e.enumeration);
        // The pointer is dereferenced from here on, so a name that is not found has to end the
        // test at once.
        ASSERT_NE(info, nullptr);
        EXPECT_EQ(info->area, "enums-service");
        // The extra one is the unknown member, which the table leaves out: VisibilityENUM has
        // three members here and four in the registry. A wrong size ends the test, because the
        // loop below would otherwise index past the end of memberNames.
        ASSERT_EQ(info->memberNames.size(), e.members.size() + 1);
        EXPECT_EQ(info->memberNames[0], "swaggerGeneratedUnknown");
        // The registry is read one place further on than the table, to step over the unknown
        // member. For SortDirectionENUM, i = 1 compares memberNames[2] and texts[2] with desc and
        // DESC.
        for (std::size_t i = 0; i < e.members.size(); ++i) {
            EXPECT_EQ(info->memberNames[i + 1], e.members[i].name);
            EXPECT_EQ(info->texts[i + 1], e.members[i].text);
        }
        // Compares the whole set of flags and not single bits, so a converter too many fails as
        // surely as one too few.
        EXPECT_EQ(info->converters, e.converters);
    }
}

TEST(ServiceEnumerations, ConvertersAtTheirEdges)
{
    // Json("null") is a text of four letters, not the JSON null. It is the wire text of a real
    // member of this enumeration, so it must decode to null_ and not to an absent value.
    EXPECT_EQ(serviceFormFieldSystemKindENUMNullableFromJson(Json("null")), ServiceFormFieldSystemKindENUM::null_);
    // None of these is a wire text of the enumeration: the real null, two other spellings by case,
    // the empty text and a number. The nullable converter answers each with nullopt and does not
    // throw, and the dumped value shows which one failed.
    for (const Json& none : {Json(nullptr), Json("NULL"), Json("Null"), Json(""), Json(5)})
        EXPECT_EQ(serviceFormFieldSystemKindENUMNullableFromJson(none), std::nullopt) << none.dump();
    EXPECT_EQ(serviceOrderDocumentTypeENUMNullableFromJson(Json("SERVICE_SUMMARY")),
              ServiceOrderDocumentTypeENUM::serviceSummary);
    // A text the enumeration does not know also gives nullopt here, where the plain converters
    // below give swaggerGeneratedUnknown. A caller of the nullable form therefore cannot tell an
    // unknown text from an absent one.
    EXPECT_EQ(serviceOrderDocumentTypeENUMNullableFromJson(Json("UNKNOWN")), std::nullopt);

    // This enumeration gives its null member the empty text, so an empty text is a known value
    // here, while the JSON null on the next line is not.
    EXPECT_EQ(serviceEventMovedRoleENUMFromJson(Json("")), ServiceEventMovedRoleENUM::null_);
    EXPECT_EQ(serviceEventMovedRoleENUMFromJson(Json(nullptr)), ServiceEventMovedRoleENUM::swaggerGeneratedUnknown);
    // Matching is by exact wire text. The lower-case store is the member's name in the table, its
    // text is STORE, so it is not recognised.
    EXPECT_EQ(serviceEventMovedRoleENUMFromJson(Json("store")), ServiceEventMovedRoleENUM::swaggerGeneratedUnknown);
    EXPECT_EQ(serviceStateENUMFromJson(Json("IN_TRANSIT")), ServiceStateENUM::inTransit);

    // A bad entry becomes the unknown member and is not dropped: four entries in give four out,
    // each at its old place. Neither the number nor the null fails the list.
    EXPECT_EQ(messageTypeENUMListFromJson(Json::parse(R"(["SMS", 5, null, "EMAIL"])")),
              (QList<MessageTypeENUM>{MessageTypeENUM::sms, MessageTypeENUM::swaggerGeneratedUnknown,
                                      MessageTypeENUM::swaggerGeneratedUnknown, MessageTypeENUM::email}));
    // A JSON null in place of the whole list reads as an empty list, unlike a null inside it,
    // which takes up a place.
    EXPECT_TRUE(messageTypeENUMListFromJson(Json(nullptr)).isEmpty());
    EXPECT_EQ(messageTypeENUMListToJson(QList<MessageTypeENUM>{MessageTypeENUM::email, MessageTypeENUM::sms}),
              Json::parse(R"(["EMAIL", "SMS"])"));
    // An absent list is written as an empty array and not as null, which is also how a search
    // built without enumeration filters encodes.
    EXPECT_EQ(messageTypeENUMListToJson(std::optional<QList<MessageTypeENUM>>()), Json::array());
    // The unknown member has no text to send, so the list converter throws when it meets one. The
    // saved list filters behave differently and leave unknown members out, so this converter
    // cannot simply take their place. The cast to void marks the result as dropped on purpose.
    EXPECT_THROW((void)serviceStateENUMListToJson(QList<ServiceStateENUM>{ServiceStateENUM::swaggerGeneratedUnknown}),
                 EncodeError);
}

} // namespace
