// Service log entries, inbox notifications, intake forms, checklists, service and job types and
// sales order links against hand-written JSON.

#include "service_fixtures.h"

#include "tallyra_api/api_utils.h"
#include "tallyra_api/gen/ServiceEventCreateRequestSchema.h"
#include "tallyra_api/gen/ServiceEventListResponse.h"
#include "tallyra_api/gen/ServiceEventUpdateRequestSchema.h"
#include "tallyra_api/gen/ServiceFormResolvedResponseSchema.h"
#include "tallyra_api/gen/ServiceJobTypeListResponse.h"
#include "tallyra_api/gen/ServiceOrderChecklistAnswerRequestSchema.h"
#include "tallyra_api/gen/ServiceOrderChecklistSubmitRequestSchema.h"
#include "tallyra_api/gen/ServiceOrderLinkListResponse.h"
#include "tallyra_api/gen/ServiceOrderSalesOrderRequest.h"
#include "tallyra_api/gen/ServiceOrderSalesOrdersResponseSchema.h"
#include "tallyra_api/gen/ServiceTypeListResponse.h"
#include "tallyra_api/gen/ServiceTypeTurnaroundResponseSchema.h"
#include "tallyra_api/gen/ServiceUserNotificationListResponse.h"
#include "tallyra_api/gen/ServiceUserNotificationUnreadCountResponseSchema.h"

#include "support/test_paths.h"
#include <fstream>

using namespace tallyra::api;
using namespace tallyra::api::test;

namespace {

// Runs service JSON through the decoders and encoders and checks both directions. Answers such as
// event pages, inbox pages, forms and service types are decoded, inspected and written back, with
// edited copies showing which keys are required and which fall back to an unknown member, an empty
// optional or an empty list. Request bodies go the other way: two tables of small builders fill a
// request, encode it and are compared with stored JSON, one before null keys are removed and one
// after.
TEST(ServiceEventPage, DecodesAndComesBackUnchanged)
{
    const Json in = loadServiceFixture("event_page.json");
    const ServiceEventListResponse page = ServiceEventListResponse::fromJson(in);
    expectSameJson(page.toJson(), in);
    // Stops here if the page is short, because both entries are taken by index below.
    ASSERT_EQ(page.items.size(), 2);

    const ServiceEventResponseSchema& message = page.items[0];
    EXPECT_EQ(message.eventType, ServiceEventTypeENUM::storeMessage);
    // null_ is the member for the empty text, not for a JSON null. The first entry's movedRole is
    // written back as "" further down, while a missing or null value decodes to
    // swaggerGeneratedUnknown.
    EXPECT_EQ(message.movedRole, ServiceEventMovedRoleENUM::null_);
    EXPECT_EQ(message.paidVia, ServiceEventPaidViaENUM::null_);
    EXPECT_EQ(message.quoteDecisionVia, ServiceEventResponseSchemaQuoteDecisionVia::null_);
    EXPECT_FALSE(message.quoteAmount.has_value());
    ASSERT_EQ(message.notifications.size(), 2);
    EXPECT_EQ(message.notifications[0].type, MessageTypeENUM::sms);
    EXPECT_EQ(message.notifications[1].state, NotificationStateENUM::inProgress);

    const ServiceEventResponseSchema& checklist = page.items[1];
    // An optional compares equal to a number only when it holds that number, so an absent amount
    // fails here without being dereferenced.
    EXPECT_EQ(checklist.quoteAmount, 125000);
    EXPECT_EQ(checklist.movedRole, ServiceEventMovedRoleENUM::workshop);
    EXPECT_EQ(checklist.paidVia, ServiceEventPaidViaENUM::customerPaymentPage);
    ASSERT_EQ(checklist.checklistResults.size(), 2);
    EXPECT_FALSE(checklist.checklistResults[1].checked);
    // All six digits of the fraction have to survive decoding; cutting to milliseconds would give
    // 123000.
    EXPECT_EQ(checklist.createdAt.microsecond(), 123456);

    // A second decode of the same input has to be equal and to have the same hash, the rule that
    // hashed containers depend on. The two different entries then show that equality is not
    // trivially true.
    EXPECT_EQ(ServiceEventListResponse::fromJson(in), page);
    EXPECT_EQ(ServiceEventListResponse::fromJson(in).hash(), page.hash());
    EXPECT_NE(page.items[0], page.items[1]);
}

// Entries are not skipped one by one: an error deep in one of them fails the page, and the path
// says where. Rows with nullptr are edits the page has to survive.
TEST(ServiceEventPage, OneBadEntryFailsThePage)
{
    // Types are not converted, so "true" as text is no boolean. Items may be absent but paging may
    // not, and an event type the client does not know still decodes.
    expectFaults<ServiceEventListResponse>(
        loadServiceFixture("event_page.json"),
        {
            {"shipment uid absent", [](Json& j) { j["items"][1].erase("serviceShipmentUid"); },
             "items[1].serviceShipmentUid"},
            {"paid sales order null", [](Json& j) { j["items"][0]["paidSalesOrderUid"] = nullptr; },
             "items[0].paidSalesOrderUid"},
            {"a notification without recipient", [](Json& j) { j["items"][0]["notifications"][1].erase("recipient"); },
             "items[0].notifications[1].recipient"},
            {"a checklist result that is no object", [](Json& j) { j["items"][1]["checklistResults"][0] = "done"; },
             "items[1].checklistResults[0]"},
            {"edited as text", [](Json& j) { j["items"][0]["edited"] = "true"; }, "items[0].edited"},
            {"paging absent", [](Json& j) { j.erase("paging"); }, "paging"},
            {"items absent", [](Json& j) { j.erase("items"); }, nullptr},
            {"unknown event type", [](Json& j) { j["items"][0]["eventType"] = "LATER_TYPE"; }, nullptr},
        });
}

TEST(ServiceEventPage, EmptyTextsAndUnknownsOfTheEntry)
{
    Json in = loadServiceFixture("event_page.json");
    // A copy, so the edits leave the page itself intact for the last check, which reads the first
    // entry from it.
    Json entry = in["items"][1];
    entry.erase("movedRole");
    // Matching is case-sensitive, so a lower-case text counts as unknown.
    entry["paidVia"] = "store";
    // An empty text is a member for movedRole but not for the event type, where it falls back to
    // unknown.
    entry["eventType"] = "";
    entry["quoteDecisionVia"] = nullptr;
    entry.erase("quoteAmount");
    // The amount is an integer in the record. The fraction is cut off, not rounded: 499.9 becomes
    // 499, where rounding would give 500.
    entry["paidAmount"] = 499.9;
    entry.erase("notifications");
    entry.erase("checklistResults");
    const ServiceEventResponseSchema e = ServiceEventResponseSchema::fromJson(entry);
    EXPECT_EQ(e.movedRole, ServiceEventMovedRoleENUM::swaggerGeneratedUnknown);
    EXPECT_EQ(e.paidVia, ServiceEventPaidViaENUM::swaggerGeneratedUnknown);
    EXPECT_EQ(e.eventType, ServiceEventTypeENUM::swaggerGeneratedUnknown);
    EXPECT_EQ(e.quoteDecisionVia, ServiceEventResponseSchemaQuoteDecisionVia::swaggerGeneratedUnknown);
    EXPECT_EQ(e.paidAmount, 499);

    const Json out = e.toJson();
    // Absent and unreadable values alike are written as null, so the output does not tell which of
    // the two came in.
    EXPECT_TRUE(out.at("movedRole").is_null());
    EXPECT_TRUE(out.at("eventType").is_null());
    EXPECT_TRUE(out.at("quoteAmount").is_null());
    // Lists differ from single values here: an absent list comes back as an empty array.
    EXPECT_EQ(out.at("notifications"), Json::array());
    EXPECT_EQ(out.at("checklistResults"), Json::array());
    // The empty text is a member of its own and goes back as the empty text.
    EXPECT_EQ(ServiceEventResponseSchema::fromJson(in["items"][0]).toJson().at("movedRole"), Json(""));
}

// Follows readAt through both of its states, null for unread and a time for read, and then the
// unread counter.
TEST(ServiceInbox, NotificationsAndUnreadCount)
{
    // The second readAt has no milliseconds on purpose to the eye of the comparison below, which
    // is why single fields are checked instead of the whole page.
    const Json in = Json::parse(R"({"items": [
        {"serviceUserNotificationUid": "un-1", "type": "SHIPMENT_INCOMING", "serviceOrderUid": "", "serviceEventUid": "",
         "serviceShipmentUid": "ship-1", "title": "Shipment on its way", "body": "3 units", "readAt": null,
         "createdAt": "2024-03-07T09:05:00.000Z"},
        {"serviceUserNotificationUid": "un-2", "type": "DUE_TODAY", "serviceOrderUid": "so-1", "serviceEventUid": "ev-1",
         "serviceShipmentUid": "", "title": "Due today", "body": "S-1001", "readAt": "2024-03-07T09:05:00Z",
         "createdAt": "2024-03-07T08:00:00.000Z"}],
        "paging": {"pageNumber": 1, "pageSize": 40, "totalCount": 2}})");
    const ServiceUserNotificationListResponse page = ServiceUserNotificationListResponse::fromJson(in);
    ASSERT_EQ(page.items.size(), 2);
    EXPECT_EQ(page.items[0].type, ServiceUserNotificationTypeENUM::shipmentIncoming);
    EXPECT_FALSE(page.items[0].readAt.has_value());
    // The value is dereferenced on the next line, so the test has to stop if it is empty.
    ASSERT_TRUE(page.items[1].readAt.has_value());
    EXPECT_TRUE(page.items[1].readAt->isUtc());
    const Json out = page.toJson();
    EXPECT_TRUE(out["items"][0].at("readAt").is_null());
    // The encoder writes three digits of fraction even when none were received: 09:05:00Z comes
    // out as 09:05:00.000Z.
    EXPECT_EQ(out["items"][1].at("readAt"), Json("2024-03-07T09:05:00.000Z"));

    // A whole number written as 3.0 is accepted for an integer field. An object without the count
    // is an error and not read as zero.
    EXPECT_EQ(ServiceUserNotificationUnreadCountResponseSchema::fromJson(Json::parse(R"({"count": 3.0})")).count, 3);
    EXPECT_THROW((void)ServiceUserNotificationUnreadCountResponseSchema::fromJson(Json::object()), DecodeError);
}

TEST(IntakeForm, DecodesAndComesBackUnchanged)
{
    const Json in = loadServiceFixture("intake_form.json");
    const ServiceFormResolvedResponseSchema resolved = ServiceFormResolvedResponseSchema::fromJson(in);
    expectSameJson(resolved.toJson(), in);
    // The enumerator carries an underscore because default is a C++ keyword.
    EXPECT_EQ(resolved.resolution, ServiceFormResolutionENUM::default_);

    // A reference into the decoded form, so resolved has to stay alive for the rest of the test.
    const QList<ServiceFormPlacementResponseSchema>& p = resolved.form.placements;
    ASSERT_EQ(p.size(), 4);
    EXPECT_EQ(p[0].systemKind, ServiceFormFieldSystemKindENUM::imei);
    // Here the optional holds the member null_, whereas placement 3 below holds nothing at all.
    // Code that only asks has_value would treat the two differently.
    EXPECT_EQ(p[1].systemKind, ServiceFormFieldSystemKindENUM::null_);
    EXPECT_FALSE(p[3].systemKind.has_value());
    EXPECT_FALSE(p[1].visibleWhen.has_value());
    // Both conditions behind the chain are reached through an optional, so this one is confirmed
    // before its field is read.
    ASSERT_TRUE(p[3].visibleWhen.has_value());
    // Conditions chain: the passcode hangs on the accessories, which hang on the water damage.
    EXPECT_EQ(p[3].visibleWhen->serviceFormFieldUid, p[2].serviceFormFieldUid);
    // With the check above this gives the chain 3 to 2 to 1. Placement 1 ends it, since it has no
    // condition of its own.
    EXPECT_EQ(p[2].visibleWhen->serviceFormFieldUid, p[1].serviceFormFieldUid);
    ASSERT_EQ(p[1].checklistItemsWhen.size(), 2);
    EXPECT_EQ(p[1].checklistItemsWhen[0].checklistItems, (QList<QString>{"Dry the board", "Check corrosion"}));
    EXPECT_EQ(p[2].defaultAnswers, (QList<QString>{"Charger", "Case"}));
    EXPECT_EQ(p[2].fieldType, ServiceFormFieldTypeENUM::multiSelect);
}

// First the edits that must fail or pass, then what a placement looks like when its optional parts
// are left out.
TEST(IntakeForm, FaultsAndDefaults)
{
    // A null inside a list of texts is an error with its index, unlike a null inside a list of
    // enumeration values, which becomes the unknown member. An unknown field type does not stop
    // the form from loading.
    expectFaults<ServiceFormResolvedResponseSchema>(
        loadServiceFixture("intake_form.json"),
        {
            {"a condition without equals", [](Json& j) { j["form"]["placements"][2]["visibleWhen"].erase("equals"); },
             "form.placements[2].visibleWhen.equals"},
            {"a placement without position", [](Json& j) { j["form"]["placements"][0].erase("position"); },
             "form.placements[0].position"},
            {"a null default answer", [](Json& j) { j["form"]["placements"][1]["defaultAnswers"][0] = nullptr; },
             "form.placements[1].defaultAnswers[0]"},
            {"a null checklist item",
             [](Json& j) { j["form"]["placements"][1]["checklistItemsWhen"][0]["checklistItems"][1] = nullptr; },
             "form.placements[1].checklistItemsWhen[0].checklistItems[1]"},
            {"form absent", [](Json& j) { j.erase("form"); }, "form"},
            {"unknown field type", [](Json& j) { j["form"]["placements"][0]["fieldType"] = "SIGNATURE"; }, nullptr},
        });

    Json in = loadServiceFixture("intake_form.json");
    // A reference, not a copy: the edits below change the form inside the input, which is then
    // decoded as a whole.
    Json& placement = in["form"]["placements"][0];
    placement["position"] = 2.0;
    placement.erase("checklistItemsWhen");
    placement.erase("defaultAnswers");
    placement.erase("selectOptions");
    // The text NULL is no member of this enumeration. As the field is optional, it ends up empty
    // instead of unknown and is written as a JSON null.
    placement["systemKind"] = "NULL";
    // Contrast with systemKind: this field is not optional, so a text it does not know becomes
    // swaggerGeneratedUnknown.
    in["resolution"] = "store";
    const ServiceFormResolvedResponseSchema r = ServiceFormResolvedResponseSchema::fromJson(in);
    EXPECT_EQ(r.resolution, ServiceFormResolutionENUM::swaggerGeneratedUnknown);
    const ServiceFormPlacementResponseSchema& p = r.form.placements[0];
    // 2.0 is accepted as the integer 2.
    EXPECT_EQ(p.position, 2);
    EXPECT_FALSE(p.systemKind.has_value());
    const Json out = p.toJson();
    EXPECT_EQ(out.at("position"), Json(2));
    EXPECT_TRUE(out.at("systemKind").is_null());
    EXPECT_TRUE(out.at("visibleWhen").is_null());
    // All three lists were erased above and still appear in the output as empty arrays. The key is
    // added to the message so a failure tells which one broke.
    for (const char* key : {"checklistItemsWhen", "defaultAnswers", "selectOptions"})
        EXPECT_EQ(out.at(key), Json::array()) << key;
}

TEST(ServiceTypes, StatusesCoveragesAndTurnaround)
{
    // The JSON has no iconKey, a null dueWarningCount and a coverage the client does not know,
    // which together drive the checks below.
    const Json in = Json::parse(R"({"items": [{"serviceTypeUid": "type-phone", "tenantUid": "t-1",
        "serviceStatuses": [{"serviceStatusUid": "st-1", "serviceStatusName": "Ready", "position": 2.0,
          "state": "READY_FOR_PICKUP", "color": "#00aa00", "customerVisibleLabel": "Ready for pickup"}],
        "name": "Phone", "deprecated": false, "additionalTermsText": "", "estimatedBusinessDays": 5,
        "dueWarningCount": null, "maxIntakeUnits": 1, "disabledCoverages": ["WARRANTY_CLAIM", "PARTNER_CLAIM"],
        "showsDiagnosisAndResolution": true}], "paging": {"pageNumber": 1, "pageSize": 50, "totalCount": 1}})");
    const ServiceTypeListResponse page = ServiceTypeListResponse::fromJson(in);
    const ServiceTypeResponseSchema& t = page.items.at(0);
    EXPECT_EQ(t.serviceStatuses.at(0).state, ServiceStateENUM::readyForPickup);
    EXPECT_EQ(t.serviceStatuses.at(0).position, 2);
    EXPECT_EQ(t.maxIntakeUnits, 1);
    // A null value and, on the next line, an absent key both give an empty optional.
    EXPECT_FALSE(t.dueWarningCount.has_value());
    EXPECT_FALSE(t.iconKey.has_value());
    // The coverage the client does not know stays in the list.
    EXPECT_EQ(t.disabledCoverages,
              (QList<ServiceOrderCoverageENUM>{ServiceOrderCoverageENUM::warrantyClaim,
                                               ServiceOrderCoverageENUM::swaggerGeneratedUnknown}));

    Json bare = in["items"][0];
    bare.erase("serviceStatuses");
    bare.erase("disabledCoverages");
    // Encoding the reduced type shows the defaults: empty arrays for the two lists and an explicit
    // null for the icon key that never came.
    const Json out = ServiceTypeResponseSchema::fromJson(bare).toJson();
    EXPECT_EQ(out.at("serviceStatuses"), Json::array());
    EXPECT_EQ(out.at("disabledCoverages"), Json::array());
    EXPECT_TRUE(out.at("iconKey").is_null());
    // The terms text was empty before and decoded without error; taking the key away fails. Empty
    // text and missing text are not the same for a required field.
    bare.erase("additionalTermsText");
    EXPECT_THROW((void)ServiceTypeResponseSchema::fromJson(bare), DecodeError);

    // Only the three identifiers are given. The resolution and the estimate are both absent and
    // both go out as null.
    const Json turnaround =
        ServiceTypeTurnaroundResponseSchema::fromJson(
            Json::parse(R"({"tenantUid": "t-1", "storeUid": "s-1", "serviceTypeUid": "type-phone"})"))
            .toJson();
    EXPECT_TRUE(turnaround.at("resolution").is_null());
    EXPECT_TRUE(turnaround.at("readyAtEstimate").is_null());
    // DEFAULT is not known to the turnaround resolution, even though the resolution of a form has
    // a default_ member. The two enumerations are separate and their values must not be mixed.
    EXPECT_EQ(
        ServiceTypeTurnaroundResponseSchema::fromJson(
            Json::parse(R"({"tenantUid": "t-1", "storeUid": "s-1", "serviceTypeUid": "x", "resolution": "DEFAULT"})"))
            .resolution,
        ServiceTurnaroundResolutionENUM::swaggerGeneratedUnknown);
}

TEST(ServiceJobTypes, ChecklistsAndPages)
{
    const Json jobType = Json::parse(R"({"serviceJobTypeUid": "job-screen", "tenantUid": "t-1",
        "serviceTypeUid": "type-phone", "name": "Screen", "checklistItems": ["Back cover removed", "Battery tested"],
        "suggestedProducts": [{"productUid": "p-screen", "note": "OEM"}], "deprecated": false,
        "createdAt": "2024-01-01T00:00:00.000Z", "createdBy": "a", "lastModifiedAt": "2024-01-01T00:00:00.000Z",
        "lastModifiedBy": "a"})");
    // The job type is wrapped in a page so that the round trip and the error paths both run
    // through the list decoder.
    const Json page = {{"items", Json::array({jobType})},
                       {"paging", {{"pageNumber", 1}, {"pageSize", 50}, {"totalCount", 1}}}};
    expectSameJson(ServiceJobTypeListResponse::fromJson(page).toJson(), page);

    // Every row edits the page built above. An empty list of job types is valid, but a suggestion
    // needs its note and a checklist may hold no null.
    expectFaults<ServiceJobTypeListResponse>(
        page,
        {
            {"a null checklist item", [](Json& j) { j["items"][0]["checklistItems"][1] = nullptr; },
             "items[0].checklistItems[1]"},
            {"a suggestion without note", [](Json& j) { j["items"][0]["suggestedProducts"][0].erase("note"); },
             "items[0].suggestedProducts[0].note"},
            {"paging absent", [](Json& j) { j.erase("paging"); }, "paging"},
            {"an empty page", [](Json& j) { j["items"] = Json::array(); }, nullptr},
        });

    // The same two texts in reverse order make a different job type, so the order of checklist
    // steps is part of equality.
    Json swapped = jobType;
    swapped["checklistItems"] = Json::array({"Battery tested", "Back cover removed"});
    EXPECT_NE(ServiceJobTypeResponseSchema::fromJson(swapped), ServiceJobTypeResponseSchema::fromJson(jobType));
    Json bare = jobType;
    // Without the key the checklist is empty, not an error.
    bare.erase("checklistItems");
    EXPECT_TRUE(ServiceJobTypeResponseSchema::fromJson(bare).checklistItems.isEmpty());
}

TEST(ServiceOrderLinks, LinksAndTheSalesOrderMadeFromACase)
{
    const Json links = Json::parse(R"({"items": [{"serviceOrderUid": "so-1", "storeUid": "s-1",
        "createdFromStoreUid": "s-1", "serviceNumber": "S-1001", "title": "Cracked screen", "serviceState": "IN_PROGRESS",
        "serviceStatusUid": "st-2", "serviceStatusName": "In repair", "serviceStatusColor": "#ffaa00",
        "relation": "SOLD_ITEM"}], "paging": {"pageNumber": 1, "pageSize": 50, "totalCount": 1}})");
    const ServiceOrderLinkListResponse page = ServiceOrderLinkListResponse::fromJson(links);
    expectSameJson(page.toJson(), links);
    EXPECT_EQ(page.items.at(0).relation, ServiceOrderLinkSchemaRelation::soldItem);
    // Copied so that links stays as it was; the same copy is edited twice, first with an unknown
    // relation and then with none.
    Json odd = links;
    odd["items"][0]["relation"] = "REFUNDED";
    EXPECT_EQ(ServiceOrderLinkListResponse::fromJson(odd).items.at(0).relation,
              ServiceOrderLinkSchemaRelation::swaggerGeneratedUnknown);
    // An absent relation and an unknown one give the same member, so a caller cannot tell them
    // apart after decoding.
    odd["items"][0].erase("relation");
    EXPECT_EQ(ServiceOrderLinkListResponse::fromJson(odd).items.at(0).relation,
              ServiceOrderLinkSchemaRelation::swaggerGeneratedUnknown);

    // The sales order is the order record of the orders area, nested whole.
    std::ifstream orderFile(std::string(tallyra::test::fixturesDir()) + "/orders/order.json");
    // The file is parsed while the answer is built. If it cannot be opened, parsing the empty
    // stream throws and the test fails before any comparison.
    const Json answer = {{"salesOrder", Json::parse(orderFile)}};
    expectSameJson(ServiceOrderSalesOrdersResponseSchema::fromJson(answer).toJson(), answer);
    // The nested order keeps its own strict rules, and its errors are reported below the
    // salesOrder key.
    expectFaults<ServiceOrderSalesOrdersResponseSchema>(
        answer,
        {
            {"no sales order", [](Json& j) { j.erase("salesOrder"); }, "salesOrder"},
            {"an order without its note", [](Json& j) { j["salesOrder"].erase("internalNote"); },
             "salesOrder.internalNote"},
        });

    // A request without a uid still encodes the key as null. Removing nulls then leaves an empty
    // object, not a null body.
    expectSameJson(ServiceOrderSalesOrderRequest{}.toJson(), Json::parse(R"({"salesOrderUid": null})"));
    expectSameJson(omitNullValues(ServiceOrderSalesOrderRequest{}.toJson()), Json::object());
}

// Bodies as written by the encoder; the API client then drops the null keys.
const BodyCase kEncodedBodies[] = {
    {"event_create_store_message.json",
     [] {
         // Nothing is stripped in this builder, so the stored JSON has to contain whatever the
         // encoder writes for the fields left unset.
         ServiceEventCreateRequestSchema b;
         b.serviceEventUid = "6f1c1b8e-2a8f-4d35-9c5e-1d2b3c4d5e6f";
         b.eventType = ServiceEventAuthorableTypeENUM::storeMessage;
         // Two channels are given in a fixed order, and the array in the stored body has to match
         // it.
         b.notifications = QList<MessageTypeENUM>{MessageTypeENUM::sms, MessageTypeENUM::email};
         b.note = "Your phone is ready.";
         b.visibility = VisibilityENUM::public_;
         return b.toJson();
     }},
    {"event_update.json",
     [] {
         // An update sets just the note and the visibility here; the encoder's output for anything
         // else is again part of the comparison.
         ServiceEventUpdateRequestSchema b;
         b.note = "Screen replaced";
         b.visibility = VisibilityENUM::report;
         return b.toJson();
     }},
};

// Bodies as the backend receives them, after the API client's null removal.
const BodyCase kSentBodies[] = {
    {"event_create_note_sent.json",
     [] {
         // No channels are set, yet the body sent still has notifications as an empty array,
         // because the encoder writes a list there and null removal does not touch it.
         ServiceEventCreateRequestSchema b;
         b.serviceEventUid = "0d7e4c52-94a4-4b8e-8f39-5a1e8e0c2b11";
         b.eventType = ServiceEventAuthorableTypeENUM::note;
         b.notifyAssignee = true;
         b.note = "Customer called";
         b.visibility = VisibilityENUM::internal;
         return omitNullValues(b.toJson());
     }},
    {"checklist_answer_cleared_sent.json",
     [] {
         // The answer is left unset, so checked is encoded as null and then removed. The body
         // names the item and says nothing about its state.
         ServiceOrderChecklistAnswerRequestSchema b;
         b.serviceJobTypeUid = "job-screen";
         b.item = "Battery tested";
         return omitNullValues(b.toJson());
     }},
    {"checklist_answer_unchecked_sent.json",
     [] {
         ServiceOrderChecklistAnswerRequestSchema b;
         b.serviceJobTypeUid = "job-screen";
         b.item = "Battery tested";
         // The counterpart to the body above: false is a value, not a null, so the key survives
         // null removal.
         b.checked = false;
         return omitNullValues(b.toJson());
     }},
    {"checklist_submit_skipped_sent.json",
     [] {
         ServiceOrderChecklistSubmitRequestSchema b;
         b.serviceEventUid = "3a4b5c6d-7e8f-4a0b-9c1d-2e3f4a5b6c7d";
         b.serviceJobTypeUid = "job-screen";
         // A skipped checklist is built without results or a note.
         b.outcome = ServiceOrderChecklistSubmitRequestSchemaOutcome::skipped;
         return omitNullValues(b.toJson());
     }},
    {"checklist_submit_completed_sent.json",
     [] {
         ServiceOrderChecklistSubmitRequestSchema b;
         b.serviceEventUid = "3a4b5c6d-7e8f-4a0b-9c1d-2e3f4a5b6c7d";
         b.serviceJobTypeUid = "job-screen";
         b.outcome = ServiceOrderChecklistSubmitRequestSchemaOutcome::completed;
         // Each pair is the item text and whether it was ticked. The encoder does not tie the
         // outcome to the results, so a completed checklist can carry an item that is false.
         b.results = QList<ServiceEventChecklistResultSchema>{{"Back cover removed", true}, {"Battery tested", false}};
         b.note = "All good";
         return omitNullValues(b.toJson());
     }},
};

// Runs both tables through the same comparison. The builders are called here and not when the
// tables are set up, so a builder that throws fails this test under the name of its fixture.
TEST(ServiceEventAndChecklistBodies, EqualTheWrittenBodies)
{
    for (const BodyCase& c : kEncodedBodies) {
        SCOPED_TRACE(c.fixture);
        expectSameJson(c.build(), loadServiceFixture(c.fixture));
    }
    for (const BodyCase& c : kSentBodies) {
        SCOPED_TRACE(c.fixture);
        expectSameJson(c.build(), loadServiceFixture(c.fixture));
    }
}

TEST(ServiceEventAndChecklistBodies, ChannelsAreAlwaysAnArray)
{
    ServiceEventCreateRequestSchema b;
    b.serviceEventUid = "u";
    b.eventType = ServiceEventAuthorableTypeENUM::note;
    // Reading the key with at makes a dropped key fail as well. An unset list becomes an array
    // before null removal, so it is still there afterwards.
    EXPECT_EQ(omitNullValues(b.toJson()).at("notifications"), Json::array());
    // A checked answer that is none is kept even where every other null is dropped.
    ServiceOrderChecklistAnswerRequestSchema answer{"job", "item", std::nullopt};
    // The list of keys to keep is empty, and checked remains all the same. Plain omitNullValues
    // would drop it, as in the cleared answer body above.
    EXPECT_TRUE(omitNullValuesButKeepSome(answer.toJson(), {}).at("checked").is_null());
    // No answer equals no answer but differs from false, so clearing an item and unchecking it
    // stay two distinct requests.
    EXPECT_EQ(answer, (ServiceOrderChecklistAnswerRequestSchema{"job", "item", std::nullopt}));
    EXPECT_NE(answer, (ServiceOrderChecklistAnswerRequestSchema{"job", "item", false}));
}

} // namespace
