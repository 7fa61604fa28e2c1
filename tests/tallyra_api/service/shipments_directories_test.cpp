// Service shipments and their bodies; statuses, status rules and template variables; service
// settings and stores; holidays, assignees, external workshops and insurance companies.

#include "service_fixtures.h"

#include "tallyra_api/api_utils.h"
#include "tallyra_api/gen/ExternalWorkshopListResponse.h"
#include "tallyra_api/gen/InsuranceCompanyListResponse.h"
#include "tallyra_api/gen/ServiceAssigneeListResponse.h"
#include "tallyra_api/gen/ServiceHolidayListResponse.h"
#include "tallyra_api/gen/ServiceOrderShipmentListResponse.h"
#include "tallyra_api/gen/ServiceSettingsResponseSchema.h"
#include "tallyra_api/gen/ServiceShipmentCreateRequestSchema.h"
#include "tallyra_api/gen/ServiceShipmentItemsAddRequestSchema.h"
#include "tallyra_api/gen/ServiceShipmentListResponse.h"
#include "tallyra_api/gen/ServiceShipmentReceiveRequestSchema.h"
#include "tallyra_api/gen/ServiceShipmentReceiveResponseSchema.h"
#include "tallyra_api/gen/ServiceShipmentSendRequestSchema.h"
#include "tallyra_api/gen/ServiceShipmentTakeBackRequestSchema.h"
#include "tallyra_api/gen/ServiceShipmentUpdateRequestSchema.h"
#include "tallyra_api/gen/ServiceStatusListResponse.h"
#include "tallyra_api/gen/ServiceStatusRuleListResponse.h"
#include "tallyra_api/gen/ServiceStoreListResponse.h"
#include "tallyra_api/gen/ServiceStoreSettingsResponseSchema.h"
#include "tallyra_api/gen/ServiceTemplateVariableListResponse.h"

using namespace tallyra::api;
using namespace tallyra::api::test;

namespace {

// Shared by the pages in this file that are built in code. The decoder does not compare totalCount
// with the list: the empty assignee page below uses this count of 1 and still decodes.
const Json kPaging = {{"pageNumber", 1}, {"pageSize", 50}, {"totalCount", 1}};

// Takes the shipment record through a round trip, a page, a set of faults and finally an unsent
// variant, where most of the rules about missing values show.
TEST(ServiceShipment, DecodesAndComesBackUnchanged)
{
    const Json in = loadServiceFixture("shipment.json");
    const ServiceShipmentResponseSchema shipment = ServiceShipmentResponseSchema::fromJson(in);
    expectSameJson(shipment.toJson(), in);
    EXPECT_EQ(shipment.status, ServiceShipmentStatusENUM::inTransit);
    // An empty optional is how a shipment still on its way looks; its status and its missing
    // receipt time have to agree in the fixture.
    EXPECT_FALSE(shipment.receivedAt.has_value());
    // ASSERT protects the indexed reads that follow from a list that is too short.
    ASSERT_EQ(shipment.items.size(), 2);
    EXPECT_EQ(shipment.items[0].leg, ServiceShipmentLegENUM::toWorkshop);
    // The second unit has an empty text as its leg, and the decoder maps that to the null_
    // enumerator, which is not the same as a missing leg.
    EXPECT_EQ(shipment.items[1].leg, ServiceShipmentLegENUM::null_);
    EXPECT_TRUE(shipment.items[1].awaitingSale);

    // A page wraps the same shipment to show that the list adds nothing to it and loses nothing.
    const Json page = {{"items", Json::array({in})}, {"paging", kPaging}};
    expectSameJson(ServiceShipmentListResponse::fromJson(page).toJson(), page);

    // In a row, a path means that the decode must throw and name that place, and nullptr means
    // that the edited JSON must still decode. The "not yet sent" row makes three changes at once,
    // since they belong together: no sending time, an empty sender and another status. The sender
    // must be an empty text there, because the first row shows that null is a fault. A shipment
    // without an items key is accepted.
    expectFaults<ServiceShipmentResponseSchema>(
        in,
        {
            {"sent by null", [](Json& j) { j["sentBy"] = nullptr; }, "sentBy"},
            {"a unit without awaiting sale", [](Json& j) { j["items"][1].erase("awaitingSale"); },
             "items[1].awaitingSale"},
            {"a unit whose received by is null", [](Json& j) { j["items"][0]["receivedBy"] = nullptr; },
             "items[0].receivedBy"},
            {"not yet sent",
             [](Json& j) {
                 j["sentAt"] = nullptr;
                 j["sentBy"] = "";
                 j["status"] = "NOT_SENT";
             },
             nullptr},
            {"no units", [](Json& j) { j.erase("items"); }, nullptr},
        });

    // Two keys are removed here, not set to null, to see how the encoder fills the gaps. Removing
    // the leg of the second unit leaves the first unit as a control.
    Json unsent = in;
    unsent.erase("sentAt");
    unsent["items"][1].erase("leg");
    const Json out = ServiceShipmentResponseSchema::fromJson(unsent).toJson();
    EXPECT_TRUE(out.at("sentAt").is_null());
    // The empty text is a leg of its own; a missing leg is unknown and goes back as null.
    EXPECT_EQ(out["items"][0].at("leg"), Json("TO_WORKSHOP"));
    // The missing leg was read as unknown, and unknown is written as null.
    EXPECT_TRUE(out["items"][1].at("leg").is_null());
    // The untouched fixture gives "" back for the same unit. If null_ and unknown were merged, one
    // of these two checks would fail.
    EXPECT_EQ(ServiceShipmentResponseSchema::fromJson(in).toJson()["items"][1].at("leg"), Json(""));
}

// Receiving can succeed in part: the answer holds the shipment and, beside it, the orders that
// were not ready, each with a reason code and a message.
TEST(ServiceShipment, ReceiveAnswerAndJourneys)
{
    // The answer is put together from the shipment fixture, so the nested record is the same one
    // that the test above checks alone.
    const Json answer = {{"shipment", loadServiceFixture("shipment.json")},
                         {"notReady", Json::parse(R"([{"serviceOrderUid": "so-2", "serviceNumber": "S-1002",
                             "reason": "SALE_REFUSED", "message": "The customer refused the sale"}])")}};
    const ServiceShipmentReceiveResponseSchema received = ServiceShipmentReceiveResponseSchema::fromJson(answer);
    expectSameJson(received.toJson(), answer);
    EXPECT_EQ(received.notReady.at(0).reason, ServiceShipmentReceiveNotReadyReasonENUM::saleRefused);
    // Faults inside the nested shipment keep their full path, as in "shipment.items[0].title".
    // Without the message a not-ready entry is a fault, but an unknown reason code is not, so the
    // message is what remains to be shown for a code this client does not know. A missing notReady
    // list is accepted.
    expectFaults<ServiceShipmentReceiveResponseSchema>(
        answer,
        {
            {"no shipment", [](Json& j) { j.erase("shipment"); }, "shipment"},
            {"a bad unit of the shipment", [](Json& j) { j["shipment"]["items"][0].erase("title"); },
             "shipment.items[0].title"},
            {"a not-ready entry without message", [](Json& j) { j["notReady"][0].erase("message"); },
             "notReady[0].message"},
            {"no not-ready list", [](Json& j) { j.erase("notReady"); }, nullptr},
            {"an unknown reason", [](Json& j) { j["notReady"][0]["reason"] = "PRICE_MISSING"; }, nullptr},
        });

    // One journey of an order to an external workshop. The receiving store is then an empty text
    // rather than null, while the times that have not occurred are null; the round trip has to
    // keep these two forms of "nothing" apart.
    const Json journeys = Json::parse(R"({"items": [{"serviceShipmentUid": "ship-1", "shipmentNumber": "SH-0042",
        "senderStoreUid": "store-1", "receiverStoreUid": "", "receiverExternalWorkshopUid": "ext-1",
        "receiverExternalWorkshopName": "FixIt AS", "trackingNumber": "", "sentAt": "2024-03-08T16:30:00.000Z",
        "leg": "TO_WORKSHOP", "receivedAt": null, "takenBackAt": null}],
        "paging": {"pageNumber": 1, "pageSize": 50, "totalCount": 1}})");
    expectSameJson(ServiceOrderShipmentListResponse::fromJson(journeys).toJson(), journeys);
}

// Sets the mode and leaves text and channels at their defaults, since the message is then left to
// the status rules. Both tables below use it, so the full and the stripped body start from the
// same value.
ServiceShipmentCustomerMessageSchema statusRules()
{
    ServiceShipmentCustomerMessageSchema m;
    m.mode = ServiceShipmentCustomerMessageModeENUM::statusRules;
    return m;
}

// These bodies are compared exactly as toJson writes them, before null values are removed. The
// second table covers the form after that step.
const BodyCase kShipmentBodies[] = {
    {"shipment_create_store.json",
     [] {
         ServiceShipmentCreateRequestSchema b;
         b.serviceShipmentUid = "1f2e3d4c-5b6a-4978-8695-a4b3c2d1e0f9";
         b.receiverStoreUid = "store-2";
         return b.toJson();
     }},
    {"shipment_update_tracking.json",
     [] {
         // One field is set, so the fixture shows how an update that touches nothing but the
         // tracking number is written.
         ServiceShipmentUpdateRequestSchema b;
         b.trackingNumber = "70712345678";
         return b.toJson();
     }},
    {"shipment_items_add.json",
     [] {
         // The outer braces fill the request and the inner ones its list of order uids.
         return ServiceShipmentItemsAddRequestSchema{{"so-1", "so-2"}}.toJson();
     }},
    {"shipment_take_back.json", [] { return ServiceShipmentTakeBackRequestSchema{"so-2"}.toJson(); }},
    {"shipment_send_own_text.json",
     [] {
         // An own text needs its companions: besides the mode, the case fills in the text and the
         // channels it goes out on.
         ServiceShipmentCustomerMessageSchema m;
         m.mode = ServiceShipmentCustomerMessageModeENUM::ownText;
         m.text = "Your unit is on its way to the workshop.";
         m.channels = QList<MessageTypeENUM>{MessageTypeENUM::sms, MessageTypeENUM::email};
         return ServiceShipmentSendRequestSchema{m}.toJson();
     }},
    {"shipment_receive_status_rules.json",
     [] {
         // Arguments go in by position: the received orders, a flag that is false, and the
         // customer message.
         return ServiceShipmentReceiveRequestSchema{{"so-1"}, false, statusRules()}.toJson();
     }},
};

// The same kind of bodies after omitNullValues, which is the form that is sent. The receive case
// repeats the one above, so the two fixtures differ by the removed nulls. The false flag is a
// value and is not among them. The send case uses a message nobody has filled in and pins down
// which mode goes out by default.
const BodyCase kShipmentSentBodies[] = {
    {"shipment_receive_status_rules_sent.json",
     [] {
         return omitNullValues(ServiceShipmentReceiveRequestSchema{{"so-1"}, false, statusRules()}.toJson());
     }},
    {"shipment_send_fallback_mode_sent.json",
     [] { return omitNullValues(ServiceShipmentSendRequestSchema{ServiceShipmentCustomerMessageSchema{}}.toJson()); }},
};

TEST(ServiceShipmentBodies, EqualTheWrittenBodies)
{
    // Both loops name the fixture in a trace, because the comparison itself would not tell which
    // row failed.
    for (const BodyCase& c : kShipmentBodies) {
        SCOPED_TRACE(c.fixture);
        expectSameJson(c.build(), loadServiceFixture(c.fixture));
    }
    for (const BodyCase& c : kShipmentSentBodies) {
        SCOPED_TRACE(c.fixture);
        expectSameJson(c.build(), loadServiceFixture(c.fixture));
    }
}

// Three lists that belong together: statuses, the rules that tie a status to a message, and the
// variables the message templates can use. They differ in how much odd input they accept.
TEST(ServiceStatuses, StatusesRulesAndVariables)
{
    // The deprecated key is left out on purpose, to test its default. For that reason there is no
    // round-trip comparison here: the output has one key more than the input.
    const Json statuses = Json::parse(R"({"items": [{"serviceStatusUid": "st-1", "tenantUid": "t-1", "name": "Waiting",
        "state": "WAITING_CUSTOMER", "color": "#cccc00", "customerVisibleLabel": "Waiting for you"}],
        "paging": {"pageNumber": 1, "pageSize": 50, "totalCount": 1}})");
    const ServiceStatusListResponse page = ServiceStatusListResponse::fromJson(statuses);
    EXPECT_EQ(page.items.at(0).state, ServiceStateENUM::waitingCustomer);
    EXPECT_FALSE(page.items.at(0).deprecated);
    // The default is written out as a real false, not as null.
    EXPECT_EQ(page.toJson()["items"][0].at("deprecated"), Json(false));
    // Null is accepted for the flag, just like a missing key, but the text "yes" is a fault: texts
    // are not converted to booleans.
    expectFaults<ServiceStatusListResponse>(
        statuses,
        {
            {"deprecated as text", [](Json& j) { j["items"][0]["deprecated"] = "yes"; }, "items[0].deprecated"},
            {"deprecated null", [](Json& j) { j["items"][0]["deprecated"] = nullptr; }, nullptr},
            {"unknown state", [](Json& j) { j["items"][0]["state"] = "PAUSED"; }, nullptr},
        });

    const Json rules = Json::parse(R"({"items": [{"serviceStatusRuleUid": "r-1", "tenantUid": "t-1",
        "serviceStatusUid": "st-1", "messageType": "SMS", "templateType": "SMS_SERVICE_READY",
        "attachDocumentType": "DAMAGE_REPORT", "active": true, "createdAt": "2024-01-01T00:00:00.000Z", "createdBy": "a",
        "lastModifiedAt": "2024-01-01T00:00:00.000Z", "lastModifiedBy": "a"}],
        "paging": {"pageNumber": 1, "pageSize": 50, "totalCount": 1}})");
    const ServiceStatusRuleListResponse rulePage = ServiceStatusRuleListResponse::fromJson(rules);
    expectSameJson(rulePage.toJson(), rules);
    EXPECT_EQ(rulePage.items.at(0).attachDocumentType, ServiceOrderDocumentTypeENUM::damageReport);
    // Two enum fields of the same rule get texts the enums do not know. The decoder treats them
    // differently, as the checks below show.
    Json odd = rules;
    odd["items"][0]["attachDocumentType"] = "UNKNOWN";
    odd["items"][0]["messageType"] = "PIGEON";
    // The rule is kept as a copy. The page is a temporary that is gone after this statement, and a
    // reference into its list would be left dangling.
    const ServiceStatusRuleResponseSchema rule = ServiceStatusRuleListResponse::fromJson(odd).items.at(0);
    // For the optional attachment type an unknown text counts as no value, so the rule reads as
    // one without an attachment.
    EXPECT_FALSE(rule.attachDocumentType.has_value());
    // The message type is required and cannot be empty, so it gets the enumerator for unknown
    // values, and code that switches on it must handle that case.
    EXPECT_EQ(rule.messageType, MessageTypeENUM::swaggerGeneratedUnknown);
    // Template types are plain text and may not be missing. Losing one fails the whole page of
    // rules.
    expectFaults<ServiceStatusRuleListResponse>(
        rules,
        {
            {"no template type", [](Json& j) { j["items"][0].erase("templateType"); }, "items[0].templateType"},
            {"paging absent", [](Json& j) { j.erase("paging"); }, "paging"},
            {"items absent", [](Json& j) { j.erase("items"); }, nullptr},
        });

    // The channel list of the first variable mixes known names with a number and a null, and the
    // second variable has no lists at all.
    const ServiceTemplateVariableListResponse vars = ServiceTemplateVariableListResponse::fromJson(Json::parse(
        R"({"items": [{"key": "serviceNumber", "description": "The number", "example": "S-1001",
            "ownTypeChannels": ["SMS", 5, null, "EMAIL"]}, {"key": "k", "description": "", "example": ""}],
            "paging": {"pageNumber": 1, "pageSize": 50, "totalCount": 2}})"));
    // All four entries are kept in their places: the 5 and the null become unknown instead of
    // being skipped or failing the decode, so the list reads SMS, unknown, unknown, EMAIL. The
    // parentheses keep the commas inside the braces from splitting the macro's arguments.
    EXPECT_EQ(vars.items.at(0).ownTypeChannels,
              (QList<MessageTypeENUM>{MessageTypeENUM::sms, MessageTypeENUM::swaggerGeneratedUnknown,
                                      MessageTypeENUM::swaggerGeneratedUnknown, MessageTypeENUM::email}));
    // Lists that are absent decode as empty, so callers can loop over them without checking first.
    EXPECT_TRUE(vars.items.at(1).templateTypes.isEmpty());
    EXPECT_TRUE(vars.items.at(1).ownTypeChannels.isEmpty());
    EXPECT_TRUE(vars.items.at(1).requiredIn.isEmpty());
}

// Settings exist for the whole tenant and for one store, and the two records have different rules
// about missing keys, so each is decoded from its own JSON.
TEST(ServiceSettings, TenantAndStoreSettingsAndServiceStores)
{
    // All keys are present, with null where a value may be missing and an empty text where it may
    // not, so this input can come back unchanged.
    const Json tenant = Json::parse(R"({"tenantUid": "t-1", "requirePinCodeForService": true,
        "servicePortalTokenExpiryDays": 30, "serviceMessagesPaused": false, "serviceDefaultStartStatusUid": null,
        "serviceBannerText": "", "serviceBannerExpiresAt": null, "serviceAccentColor": "", "termsText": "Terms",
        "termsUrl": "", "termsAcceptanceRequired": true, "portalPaymentEnabled": false,
        "shipmentSentToWorkshopStatusUid": "a", "shipmentSentToStoreStatusUid": "b",
        "shipmentReceivedAtWorkshopStatusUid": "c", "shipmentReceivedAtStoreStatusUid": "d",
        "shipmentSentToExternalWorkshopStatusUid": "e", "shipmentReceivedFromExternalWorkshopStatusUid": "f"})");
    expectSameJson(ServiceSettingsResponseSchema::fromJson(tenant).toJson(), tenant);
    // The accent colour may be empty but not null, and the number of days is not read from a text
    // such as "30". The shipment status uids are required. The start status and the banner's
    // expiry may be left out altogether.
    expectFaults<ServiceSettingsResponseSchema>(
        tenant,
        {
            {"accent colour null", [](Json& j) { j["serviceAccentColor"] = nullptr; }, "serviceAccentColor"},
            {"token days as text", [](Json& j) { j["servicePortalTokenExpiryDays"] = "30"; },
             "servicePortalTokenExpiryDays"},
            {"a shipment status absent", [](Json& j) { j.erase("shipmentReceivedFromExternalWorkshopStatusUid"); },
             "shipmentReceivedFromExternalWorkshopStatusUid"},
            {"optional keys absent",
             [](Json& j) {
                 j.erase("serviceDefaultStartStatusUid");
                 j.erase("serviceBannerExpiresAt");
             },
             nullptr},
        });
    Json days = tenant;
    // A fraction is accepted and cut off: 30.7 days become 30, where rounding would give 31.
    days["servicePortalTokenExpiryDays"] = 30.7;
    EXPECT_EQ(ServiceSettingsResponseSchema::fromJson(days).servicePortalTokenExpiryDays, 30);

    // The list of message users is missing and the warning count is null, which are the two gaps
    // checked next.
    const Json store = Json::parse(R"({"tenantUid": "t-1", "storeUid": "s-1", "serviceWarnOnFinish": true,
        "serviceDueDayWarningCount": null, "serviceDefaultWarehouseUid": "wh-1", "serviceCountWeekendsAsWorkingDays": false,
        "serviceBannerText": "Closed Easter Monday"})");
    const Json storeOut = ServiceStoreSettingsResponseSchema::fromJson(store).toJson();
    EXPECT_EQ(storeOut.at("serviceCustomerMessageUsers"), Json::array());
    EXPECT_TRUE(storeOut.at("serviceDueDayWarningCount").is_null());
    // The encoded form is the starting point here because it already has every key. With one user
    // added it has to survive a round trip, which a JSON with missing keys would not.
    Json withUsers = storeOut;
    withUsers["serviceCustomerMessageUsers"] = Json::parse(R"([{"tenantUserUid": "u-1", "displayName": "Kari"}])");
    expectSameJson(ServiceStoreSettingsResponseSchema::fromJson(withUsers).toJson(), withUsers);

    const Json stores =
        Json::parse(R"({"items": [{"storeUid": "s-1", "name": "Oslo", "organizationUid": "o-1", "isActive": true}],
        "paging": {"pageNumber": 1, "pageSize": 50, "totalCount": 1}})");
    const ServiceStoreListResponse storeList = ServiceStoreListResponse::fromJson(stores);
    // The store list reads its items and drops the paging of the input, so a decoded list cannot
    // be used to rebuild the page it came from.
    EXPECT_FALSE(storeList.toJson().contains("paging"));
    // An empty object is a valid answer with no stores; neither key is required.
    EXPECT_TRUE(ServiceStoreListResponse::fromJson(Json::object()).items.isEmpty());
    // This copy differs from the original in the active flag alone, for the comparison at the end.
    Json inactive = stores;
    inactive["items"][0]["isActive"] = false;
    // Two separate decodes of one store must hash alike, which shows that the hash depends on the
    // contents and not on the object.
    EXPECT_EQ(ServiceStoreListResponse::fromJson(stores).items.at(0).hash(), storeList.items.at(0).hash());
    EXPECT_NE(ServiceStoreListResponse::fromJson(inactive).items.at(0), storeList.items.at(0));
}

// Four lookup lists with one difference to remember: holidays decode without paging, while the
// assignee list throws when it is missing.
TEST(ServiceDirectories, HolidaysAssigneesWorkshopsAndInsurers)
{
    // The two holidays give their dates in different forms, one as a plain date and one as a full
    // date-time, and there is no paging.
    const Json holidays = Json::parse(R"({"items": [
        {"serviceHolidayUid": "h-1", "tenantUid": "t-1", "date": "2025-12-25", "name": "Christmas Day",
         "countryCode": "", "active": true, "createdAt": "2025-01-01T00:00:00.000Z", "createdBy": "a",
         "lastModifiedAt": "2025-01-01T00:00:00.000Z", "lastModifiedBy": "a"},
        {"serviceHolidayUid": "h-2", "tenantUid": "t-1", "date": "2025-12-26T00:00:00.000Z", "name": "Boxing Day",
         "countryCode": "NO", "active": true, "createdAt": "2025-01-01T00:00:00.000Z", "createdBy": "a",
         "lastModifiedAt": "2025-01-01T00:00:00.000Z", "lastModifiedBy": "a"}]})");
    const ServiceHolidayListResponse list = ServiceHolidayListResponse::fromJson(holidays);
    // A plain date becomes midnight in local time, not in UTC. Treating a holiday as a moment in
    // time would move it: midnight on 25 December in Oslo is 23:00 on 24 December in UTC.
    EXPECT_EQ(list.items.at(0).date.hour(), 0);
    EXPECT_FALSE(list.items.at(0).date.isUtc());
    const Json out = list.toJson();
    EXPECT_EQ(out["items"][0].at("date"), Json("2025-12-25"));
    // The second date arrived as a date-time, but it is written as a plain date and must still be
    // the 26th.
    EXPECT_EQ(out["items"][1].at("date"), Json("2025-12-26"));
    EXPECT_TRUE(ServiceHolidayListResponse::fromJson(Json::object()).items.isEmpty());
    // No country is an empty text, as in the first holiday; null is refused.
    expectFaults<ServiceHolidayListResponse>(
        holidays,
        {{"country code null", [](Json& j) { j["items"][0]["countryCode"] = nullptr; }, "items[0].countryCode"}});

    const Json assignees = {{"items", Json::array()}, {"paging", kPaging}};
    EXPECT_TRUE(ServiceAssigneeListResponse::fromJson(assignees).items.isEmpty());
    // The items are there and merely empty, so it is the missing paging that makes this throw.
    EXPECT_THROW((void)ServiceAssigneeListResponse::fromJson(Json::parse(R"({"items": []})")), DecodeError);

    const Json workshop =
        Json::parse(R"({"externalWorkshopUid": "ext-1", "companyName": "FixIt AS", "address": "Gate 1",
        "postalCode": "0150", "city": "Oslo", "countryCode": "NO", "email": "", "phone": "+4722334455",
        "contactName": "Per", "note": "", "active": true, "createdAt": "2024-01-01T00:00:00.000Z", "createdBy": "a",
        "lastModifiedAt": "2024-01-01T00:00:00.000Z", "lastModifiedBy": "a"})");
    // The workshop is kept as a separate value and placed in the page, so that the comparisons
    // below can decode it alone.
    const Json workshops = {{"items", Json::array({workshop})}, {"paging", kPaging}};
    expectSameJson(ExternalWorkshopListResponse::fromJson(workshops).toJson(), workshops);
    // An empty note is fine, as the workshop itself shows, but null fails the whole page.
    expectFaults<ExternalWorkshopListResponse>(
        workshops, {{"note null", [](Json& j) { j["items"][0]["note"] = nullptr; }, "items[0].note"}});
    // Changing nothing but the phone number must make two workshops unequal, so that a list
    // refreshed from the backend notices an edited contact detail.
    Json otherPhone = workshop;
    otherPhone["phone"] = "+4799999999";
    EXPECT_EQ(ExternalWorkshopResponseSchema::fromJson(workshop), ExternalWorkshopResponseSchema::fromJson(workshop));
    EXPECT_NE(ExternalWorkshopResponseSchema::fromJson(otherPhone), ExternalWorkshopResponseSchema::fromJson(workshop));

    // The insurer has a name of its own and also refers to a customer record by uid and name. The
    // two names differ in this input, so mixing them up would break the round trip.
    const Json insurers =
        Json::parse(R"({"items": [{"insuranceCompanyUid": "ins-1", "tenantUid": "t-1", "name": "Trygg",
        "customerUid": "cust-insurer", "customerName": "Trygg Forsikring", "deprecated": false,
        "createdAt": "2024-01-01T00:00:00.000Z", "createdBy": "a", "lastModifiedAt": "2024-01-01T00:00:00.000Z",
        "lastModifiedBy": "a"}], "paging": {"pageNumber": 1, "pageSize": 50, "totalCount": 1}})");
    expectSameJson(InsuranceCompanyListResponse::fromJson(insurers).toJson(), insurers);
    // The customer name is required even though the insurer's own name is present, and the decoder
    // does not fall back from one to the other.
    expectFaults<InsuranceCompanyListResponse>(
        insurers,
        {{"no customer name", [](Json& j) { j["items"][0].erase("customerName"); }, "items[0].customerName"}});
}

} // namespace
