// A whole service order, its terms acceptances, stored secrets and signing sessions, and the
// bodies that create and change service orders, against hand-written JSON.

#include "service_fixtures.h"

#include "tallyra_api/api_utils.h"
#include "tallyra_api/gen/ServiceOrderAssignRequestSchema.h"
#include "tallyra_api/gen/ServiceOrderCreateRequestSchema.h"
#include "tallyra_api/gen/ServiceOrderDocumentEmailSchema.h"
#include "tallyra_api/gen/ServiceOrderItemCreateRequestSchema.h"
#include "tallyra_api/gen/ServiceOrderItemUpdateRequestSchema.h"
#include "tallyra_api/gen/ServiceOrderListResponse.h"
#include "tallyra_api/gen/ServiceOrderMoveRequestSchema.h"
#include "tallyra_api/gen/ServiceOrderPortalTokenRequestSchema.h"
#include "tallyra_api/gen/ServiceOrderPrintSchema.h"
#include "tallyra_api/gen/ServiceOrderQuoteDecisionRequestSchema.h"
#include "tallyra_api/gen/ServiceOrderQuoteRequestSchema.h"
#include "tallyra_api/gen/ServiceOrderSecretListResponse.h"
#include "tallyra_api/gen/ServiceOrderSecretRevealRequestSchema.h"
#include "tallyra_api/gen/ServiceOrderSecretRevealResponseSchema.h"
#include "tallyra_api/gen/ServiceOrderSendMessageRequestSchema.h"
#include "tallyra_api/gen/ServiceOrderSigningSessionResponseSchema.h"
#include "tallyra_api/gen/ServiceTermsAcceptanceCreateRequestSchema.h"
#include "tallyra_api/gen/ServiceTermsAcceptanceListResponse.h"
#include "tallyra_api/gen/ServiceTermsAcceptanceVoidRequestSchema.h"
#include "tallyra_api/service/service_order_update_body.h"
#include "tallyra_api/wire/secrets.h"

using namespace tallyra::api;
using namespace tallyra::api::test;

namespace {

// Decoding and encoding are checked together here: the fixture is read into the typed record,
// written out again and compared with the input, and then single fields are read to show where the
// values ended up. The comparison alone would not notice two fields swapped in both directions;
// the field checks would.
TEST(ServiceOrderRecord, WholeOrderDecodesAndComesBackUnchanged)
{
    const Json in = loadServiceFixture("service_order.json");
    const ServiceOrderResponseSchema order = ServiceOrderResponseSchema::fromJson(in);
    expectSameJson(order.toJson(), in);

    EXPECT_EQ(order.serviceState, ServiceStateENUM::inProgress);
    EXPECT_EQ(order.priority, PriorityENUM::high);
    EXPECT_EQ(order.coverage, ServiceOrderCoverageENUM::insuranceClaim);
    EXPECT_EQ(order.quoteState, ServiceOrderQuoteStateENUM::approved);
    EXPECT_EQ(order.paymentState, ServiceOrderPaymentStateENUM::unpaid);
    // A time the backend has not set is an empty optional, so callers must test it before reading.
    EXPECT_FALSE(order.readyAtNeeded.has_value());
    EXPECT_EQ(order.totals.workTotal, 50000);
    // ASSERT stops the test when the count is wrong, because the indexed reads below would
    // otherwise run past the end of the list. The other counted lists that are indexed afterwards
    // are guarded the same way.
    ASSERT_EQ(order.items.size(), 2);
    EXPECT_EQ(order.items[1].quantity, 250); // two and a half pieces
    EXPECT_TRUE(order.items[1].fromSupplier);
    EXPECT_EQ(order.items[0].coverImage.productMediaUid, "media-1");
    ASSERT_EQ(order.assets.size(), 1);
    // File sizes travel and are kept as text. The fault table below shows that a JSON number in
    // this place fails the decode.
    EXPECT_EQ(order.assets[0].size, "204800");
    ASSERT_EQ(order.formValues.size(), 3);
    // The outer parentheses are needed: the preprocessor does not treat braces as grouping, so the
    // comma between the two strings would otherwise split the macro's argument.
    EXPECT_EQ(order.formValues[0].values, (QList<QString>{"Charger", "Case"}));
    EXPECT_TRUE(order.formValues[1].redacted);
    // The enum has an enumerator called null_, which is compared like any other value.
    EXPECT_EQ(order.formValues[2].systemKind, ServiceFormFieldSystemKindENUM::null_);
    ASSERT_EQ(order.secrets.size(), 1);
    EXPECT_EQ(order.secrets[0].username, "kari@example.com");
    EXPECT_EQ(order.serviceJobTypes.at(0).name, "Screen replacement");
    ASSERT_EQ(order.checklistAnswers.size(), 2);
    EXPECT_FALSE(order.checklistAnswers[1].checked);
    EXPECT_EQ(order.intakeChecklistItems.size(), 2);

    // A second decode of the same input must give an equal record, and equal records must have
    // equal hashes, or lookups in hashed containers would miss them.
    EXPECT_EQ(ServiceOrderResponseSchema::fromJson(in), order);
    EXPECT_EQ(ServiceOrderResponseSchema::fromJson(in).hash(), order.hash());
    Json other = in;
    // One flag deep inside a nested list goes from false to true, which proves that equality
    // reaches into the list elements. The hashes of the two orders are not compared, since unequal
    // values may share a hash.
    other["checklistAnswers"][1]["checked"] = true;
    EXPECT_NE(ServiceOrderResponseSchema::fromJson(other), order);
}

// A single bad field anywhere makes the decoder throw instead of returning a partly filled order.
// The error carries the path to the field, with list positions counted from zero, so
// "items[1].coverImage" is the second line's cover image.
TEST(ServiceOrderRecord, FaultsFailTheWholeOrderAndNameTheKey)
{
    // A row holds a label, an edit to the JSON, the path the error must name and, where it
    // matters, the kind of error. A nullptr path marks an edit that must still decode: a null
    // requiresPriceEstimate and a coverage the enum does not know are both accepted. Absent and
    // null are tried on different keys because either can break a required field. The date
    // "07.03.2024" is present and is text, so it fails as a Format error rather than as a missing
    // key.
    expectFaults<ServiceOrderResponseSchema>(
        loadServiceFixture("service_order.json"),
        {
            {"external service number null", [](Json& j) { j["externalServiceNumber"] = nullptr; },
             "externalServiceNumber"},
            {"totals absent", [](Json& j) { j.erase("totals"); }, "totals"},
            {"totals without grand total", [](Json& j) { j["totals"].erase("grandTotal"); }, "totals.grandTotal"},
            {"terms accepted null", [](Json& j) { j["termsAccepted"] = nullptr; }, "termsAccepted"},
            {"a line without cover image", [](Json& j) { j["items"][1].erase("coverImage"); }, "items[1].coverImage"},
            {"a line whose note is null", [](Json& j) { j["items"][0]["note"] = nullptr; }, "items[0].note"},
            {"a file size as a number", [](Json& j) { j["assets"][0]["size"] = 2048; }, "assets[0].size"},
            {"a form value without value", [](Json& j) { j["formValues"][0].erase("value"); }, "formValues[0].value"},
            {"a secret without user name", [](Json& j) { j["secrets"][0]["username"] = nullptr; },
             "secrets[0].username"},
            {"a job type without name", [](Json& j) { j["serviceJobTypes"][0].erase("name"); },
             "serviceJobTypes[0].name"},
            {"a checklist answer without time", [](Json& j) { j["checklistAnswers"][0].erase("answeredAt"); },
             "checklistAnswers[0].answeredAt"},
            {"a creation time that does not parse", [](Json& j) { j["createdAt"] = "07.03.2024"; }, "createdAt",
             tallyra::api::DecodeError::Kind::Format},
            {"requires price estimate null", [](Json& j) { j["requiresPriceEstimate"] = nullptr; }, nullptr},
            {"unknown coverage", [](Json& j) { j["coverage"] = "GOODWILL"; }, nullptr},
        });
}

// This is the tolerant side of the decoder: what may be missing, what it turns into, and how it
// looks when the order is written again. Output has a fixed set of keys, so a reader of it can
// tell "no value" from "key forgotten".
TEST(ServiceOrderRecord, AbsentValuesAndListsAreWrittenBack)
{
    Json in = loadServiceFixture("service_order.json");
    // These six keys are optional. They are removed rather than set to null, to show that the
    // encoder puts them back.
    for (const char* key :
         {"locationLabel", "requiresPriceEstimate", "readyAtEstimate", "readyAtNeeded", "quotedPrice", "amountDue"})
        in.erase(key);
    // The lists get null instead of being removed. They must decode as empty lists, so that code
    // looping over them needs no check for null.
    for (const char* key :
         {"items", "assets", "formValues", "secrets", "serviceJobTypes", "checklistAnswers", "intakeChecklistItems"})
        in[key] = nullptr;
    // Inside totals the parts and work sums may be missing, while the grand total may not, as the
    // fault table above shows.
    in["totals"].erase("partsTotal");
    in["totals"].erase("workTotal");
    // The price field holds whole numbers, so a fraction in the JSON is dropped and not rounded:
    // 99.5 becomes 99, not 100.
    in["estimatedPrice"] = 99.5;
    // "LATER" stands for an enum text that this client does not know. Five enum fields get it at
    // once, and none of them may fail the decode.
    for (const char* key : {"serviceState", "priority", "quoteState", "paymentState", "coverage"})
        in[key] = "LATER";

    const ServiceOrderResponseSchema order = ServiceOrderResponseSchema::fromJson(in);
    EXPECT_EQ(order.estimatedPrice, 99);
    EXPECT_FALSE(order.totals.partsTotal.has_value());
    const Json out = order.toJson();
    // All 59 keys are written even though six were removed from the input. Adding a field to the
    // schema changes this number, and it has to be updated together with the fixture.
    ASSERT_EQ(out.size(), 59u);
    // The unknown enum texts end here as null, together with the six removed keys. "LATER" itself
    // is lost, so a decoded order that is written back does not always equal what came in.
    for (const char* key : {"locationLabel", "requiresPriceEstimate", "readyAtEstimate", "readyAtNeeded", "quotedPrice",
                            "amountDue", "serviceState", "priority", "quoteState", "paymentState", "coverage"})
        EXPECT_TRUE(out.at(key).is_null()) << key;
    // An empty list is written as [], never as the null it was read from.
    for (const char* key :
         {"items", "assets", "formValues", "secrets", "serviceJobTypes", "checklistAnswers", "intakeChecklistItems"})
        EXPECT_EQ(out.at(key), Json::array()) << key;
    EXPECT_TRUE(out.at("totals").at("workTotal").is_null());
}

// A page is decoded as a unit: one faulty order loses the whole page, and no shorter list is
// returned.
TEST(ServiceOrderRecord, APageFailsWithAnyOrder)
{
    const Json order = loadServiceFixture("service_order.json");
    // The braces build a JSON object because their elements are pairs that start with a string.
    // Json::array is spelled out for the list so that its contents cannot be taken for such pairs.
    // The same order appears twice, which the decoder accepts, as it does not look for duplicate
    // uids.
    const Json page = {{"items", Json::array({order, order})},
                       {"paging", {{"pageNumber", 1}, {"pageSize", 50}, {"totalCount", 2}}}};
    expectSameJson(ServiceOrderListResponse::fromJson(page).toJson(), page);
    // The path of the inner fault is prefixed with its place in the page, giving "items[1].title".
    // Missing paging is a fault, whereas a missing items key is accepted.
    expectFaults<ServiceOrderListResponse>(
        page,
        {
            {"the second order without title", [](Json& j) { j["items"][1].erase("title"); }, "items[1].title"},
            {"paging absent", [](Json& j) { j.erase("paging"); }, "paging"},
            {"items absent", [](Json& j) { j.erase("items"); }, nullptr},
        });
}

// Three things have to agree to keep a secret out of sight: the listing record must not carry it,
// the record types that do carry it must mark the key, and the shared list of shapes must know
// those records. The test checks them side by side, because a change to one of them alone would
// leave a gap.
TEST(StoredSecrets, TheValueTravelsOnlyInTheCreateBodyAndTheRevealAnswer)
{
    // A listed secret has no value, even when an answer carries one.
    Json listed = loadServiceFixture("service_order.json")["secrets"][0];
    // The extra key is planted in the input to prove that the decoder drops it, so that it cannot
    // come out again through toJson.
    listed["value"] = "hunter2";
    const Json out = ServiceOrderSecretResponseSchema::fromJson(listed).toJson();
    EXPECT_FALSE(out.contains("value"));
    EXPECT_FALSE(ServiceOrderSecretResponseSchema::isSecretKey("label"));

    // Each type answers for its own keys. The same key name can therefore be secret in one record
    // and harmless in another, and label stays readable beside a masked value.
    EXPECT_TRUE(ServiceOrderSecretCreateRequestSchema::isSecretKey("value"));
    EXPECT_TRUE(ServiceOrderSecretRevealResponseSchema::isSecretKey("value"));
    EXPECT_FALSE(ServiceOrderSecretRevealResponseSchema::isSecretKey("label"));
    EXPECT_TRUE(ServiceOrderSecretRevealRequestSchema::isSecretKey("pin"));
    // "value" is too common a key to mask by name: the records' shapes say where it is secret.
    EXPECT_FALSE(isSecretWireKey("value"));
    // A pin is secret wherever it occurs, so masking by key name is enough and it needs no record
    // shape.
    EXPECT_TRUE(isSecretWireKey("pin"));
    // Looks for a shape whose secret key is "value" and whose keys equal the given ones. The
    // comparison is exact in number and order, so a renamed, added or moved key makes it return
    // false.
    auto shapeOf = [](std::vector<std::string_view> keys) {
        for (const auto& shape : secretRecordShapes()) {
            if (shape.secretKey == "value" && shape.keys == keys)
                return true;
        }
        return false;
    };
    // The first shape has the five keys of the create body, the second the two keys of the reveal
    // answer.
    EXPECT_TRUE(shapeOf({"secretUid", "label", "username", "value", "serviceFormFieldUid"}));
    EXPECT_TRUE(shapeOf({"label", "value"}));
    // The exact count makes sure that no further shape slips in without a check here. A new record
    // with a secret under a common key needs its shape registered and this test extended.
    EXPECT_EQ(secretRecordShapes().size(), 2u);

    const auto revealed =
        ServiceOrderSecretRevealResponseSchema::fromJson(Json::parse(R"({"label": "Apple ID", "value": "hunter2"})"));
    EXPECT_EQ(revealed.value, "hunter2");
    // A reveal answer without its value throws, so the caller never shows an empty text as if it
    // were the secret. The cast to void marks the result as deliberately unused.
    EXPECT_THROW((void)ServiceOrderSecretRevealResponseSchema::fromJson(Json::parse(R"({"label": "Apple ID"})")),
                 DecodeError);

    const Json page = {{"items", Json::array({loadServiceFixture("service_order.json")["secrets"][0]})},
                       {"paging", {{"pageNumber", 1}, {"pageSize", 50}, {"totalCount", 1}}}};
    expectSameJson(ServiceOrderSecretListResponse::fromJson(page).toJson(), page);
    // The uid of the form field may not be null in a listed secret, and the error names the entry
    // it was found in.
    expectFaults<ServiceOrderSecretListResponse>(
        page,
        {
            {"form field uid null", [](Json& j) { j["items"][0]["serviceFormFieldUid"] = nullptr; },
             "items[0].serviceFormFieldUid"},
            {"paging absent", [](Json& j) { j.erase("paging"); }, "paging"},
            {"items absent", [](Json& j) { j.erase("items"); }, nullptr},
        });
}

// Both records come from the signing flow: the acceptance, with its method and signature, and the
// short-lived session, with an address and an expiry.
TEST(TermsAcceptances, PageMethodsAndSigningSessions)
{
    const Json page = Json::parse(R"({"items": [{"acceptanceUid": "acc-1", "serviceOrderUid": "so-1",
        "method": "COUNTER_DEVICE", "signature": "iVBORw0KGgo=", "termsText": "We repair with original parts.",
        "termsUrl": "https://example.com/terms", "acceptedAt": "2024-03-07T09:15:00.000Z", "voidReason": ""}],
        "paging": {"pageNumber": 1, "pageSize": 50, "totalCount": 1}})");
    const ServiceTermsAcceptanceListResponse acceptances = ServiceTermsAcceptanceListResponse::fromJson(page);
    expectSameJson(acceptances.toJson(), page);
    EXPECT_EQ(acceptances.items.at(0).method, ServiceTermsAcceptanceResponseSchemaMethod::counterDevice);
    // An acceptance with no void reason carries an empty text. Null and a missing key are both
    // faults and are reported under the same path. The unknown method "FAX" passes, because an
    // unfamiliar enum text does not fail the record.
    expectFaults<ServiceTermsAcceptanceListResponse>(
        page,
        {
            {"void reason null", [](Json& j) { j["items"][0]["voidReason"] = nullptr; }, "items[0].voidReason"},
            {"void reason absent", [](Json& j) { j["items"][0].erase("voidReason"); }, "items[0].voidReason"},
            {"paging absent", [](Json& j) { j.erase("paging"); }, "paging"},
            {"method unknown", [](Json& j) { j["items"][0]["method"] = "FAX"; }, nullptr},
        });
    // The single entry is taken out of the page and decoded on its own, to see what the accepted
    // but unknown method is written back as.
    Json unknown = page["items"][0];
    unknown["method"] = "FAX";
    EXPECT_TRUE(ServiceTermsAcceptanceResponseSchema::fromJson(unknown).toJson().at("method").is_null());

    const Json session =
        Json::parse(R"({"signingUrl": "https://sign.example.com/abc", "expiresAt": "2024-03-07T09:20:00.000Z"})");
    expectSameJson(ServiceOrderSigningSessionResponseSchema::fromJson(session).toJson(), session);
    // The text "soon" is present and of the right type, so the error must be of the Format kind.
    // Code that tells a missing expiry from an unreadable one depends on that difference.
    expectFaults<ServiceOrderSigningSessionResponseSchema>(
        session,
        {{"expiry that is no date-time", [](Json& j) { j["expiresAt"] = "soon"; }, "expiresAt",
          tallyra::api::DecodeError::Kind::Format}});
}

// Builds one answer of the intake form for the request bodies below. The list is taken by value
// and moved on, so a temporary passed in is not copied again.
ServiceOrderFormValueSchema formValue(const char* field, const char* value, QList<QString> values)
{
    return ServiceOrderFormValueSchema{QString(field), QString(value), std::move(values)};
}

// A row pairs a fixture with a function that builds the body. The functions run inside the test
// loop, not when the table is set up, so an encoder that throws fails the test instead of stopping
// the program before any test has started.
const BodyCase kWriteBodies[] = {
    {"service_order_create.json",
     [] {
         ServiceOrderCreateRequestSchema b;
         b.serviceOrderUid = "9b2e7c1a-5d4f-4e3a-8b6c-7d8e9f0a1b2c";
         b.customerUid = "cust-1";
         b.serviceTypeUid = "type-phone";
         b.orderProductLineUid = "line-9";
         b.title = "Cracked screen";
         b.description = "Dropped on the floor";
         b.estimatedPrice = 149900;
         b.maxPrice = 200000;
         // Months count from one, so this is 12 March at 15:00 UTC.
         b.readyAtEstimate = DateTime::utc(2024, 3, 12, 15, 0);
         // An answer with several choices fills the list and leaves the single text empty; a plain
         // answer does the reverse.
         b.formValues = {formValue("field-accessories", "", {"Charger", "Case"}), formValue("field-water", "No", {})};
         // The five arguments go in by position, in the order uid, label, user name, value and
         // form field. All are QString, so two swapped arguments would still compile and the
         // fixture comparison is what reveals it.
         b.secrets = {ServiceOrderSecretCreateRequestSchema{QString("6a0c3f1e-1b2d-4c5e-8f9a-0b1c2d3e4f5a"),
                                                            QString("Apple ID"), QString("kari@example.com"),
                                                            QString("hunter2"), QString("field-accounts")}};
         b.serviceJobTypeUids = QList<QString>{"job-screen"};
         b.coverage = ServiceOrderCoverageENUM::insuranceClaim;
         b.productUid = "p-phone";
         b.insuranceCompanyCustomerUid = "cust-insurer";
         b.deductible = 150000;
         b.claimNumber = "CLM-2024-77";
         return b.toJson();
     }},
    {"service_order_create_bare.json",
     [] {
         // The smallest body sets three uids and nothing else. Its fixture therefore pins down
         // what the untouched fields are written as, such as the deductible, which defaults to 0
         // and not to null.
         ServiceOrderCreateRequestSchema b;
         b.serviceOrderUid = "9b2e7c1a-5d4f-4e3a-8b6c-7d8e9f0a1b2c";
         b.customerUid = "cust-1";
         b.serviceTypeUid = "type-phone";
         return b.toJson();
     }},
    {"service_order_update.json",
     [] {
         ServiceOrderUpdateRequestSchema b;
         b.externalServiceNumber = "EXT-5";
         b.priority = PriorityENUM::highest;
         b.rmaOrderItemUid = "rma-line-1";
         b.coverage = ServiceOrderCoverageENUM::payable;
         // Zero is a real value here, different from a deductible that was never set, and it has
         // to reach the body.
         b.deductible = 0;
         return b.toJson();
     }},
    {"service_order_item_create.json",
     [] {
         ServiceOrderItemCreateRequestSchema b;
         b.productUid = "p-screen";
         b.serviceOrderItemUid = "5e6f7a8b-9c0d-4e1f-a2b3-c4d5e6f7a8b9";
         b.fromSupplier = true;
         // Quantities count hundredths, so 100 is one piece, just as 250 is two and a half in the
         // order fixture.
         b.quantity = 100;
         return b.toJson();
     }},
    {"service_order_item_update.json",
     [] {
         ServiceOrderItemUpdateRequestSchema b;
         b.price = 89900;
         b.discountReasonCode = "LOYAL";
         b.discountReference = "Regular customer";
         b.removedSerialNumber = "DSP12-0000";
         return b.toJson();
     }},
    {"service_order_move.json",
     [] {
         return ServiceOrderMoveRequestSchema{"store-1", "store-2", "store-2"}.toJson();
     }},
    {"service_order_assign.json", [] { return ServiceOrderAssignRequestSchema{"user-2"}.toJson(); }},
    {"service_order_print.json",
     [] {
         return ServiceOrderPrintSchema{ServiceOrderPrintTypeENUM::intakeSlip, "printer-1"}.toJson();
     }},
    {"service_order_document_email.json",
     [] {
         // The last argument is optional and is passed as nullopt, so the case covers a mail
         // request without it.
         return ServiceOrderDocumentEmailSchema{ServiceOrderDocumentTypeENUM::damageReport, "kunde@example.com",
                                                std::nullopt}
             .toJson();
     }},
    {"service_order_portal_token.json", [] { return ServiceOrderPortalTokenRequestSchema{}.toJson(); }},
    {"service_order_quote.json",
     [] {
         return ServiceOrderQuoteRequestSchema{149900, QList<MessageTypeENUM>{MessageTypeENUM::sms}}.toJson();
     }},
    {"service_order_quote_decision.json",
     [] {
         return ServiceOrderQuoteDecisionRequestSchema{ServiceOrderQuoteDecisionRequestSchemaDecision::declined,
                                                       ServiceQuoteDecisionViaENUM::phone}
             .toJson();
     }},
    {"service_order_send_message.json",
     [] {
         return ServiceOrderSendMessageRequestSchema{MessageTypeENUM::email, "EMAIL_SERVICE_QUOTE_SENT"}.toJson();
     }},
    {"terms_acceptance_in_store.json",
     [] {
         return ServiceTermsAcceptanceCreateRequestSchema{"c1d2e3f4-a5b6-4c7d-8e9f-0a1b2c3d4e5f",
                                                          ServiceTermsRecordedViaENUM::inStore, std::nullopt}
             .toJson();
     }},
    {"terms_acceptance_void.json",
     [] { return ServiceTermsAcceptanceVoidRequestSchema{"Signed by the wrong person"}.toJson(); }},
    {"secret_reveal_without_pin.json", [] { return ServiceOrderSecretRevealRequestSchema{}.toJson(); }},
};

TEST(ServiceOrderRequestBodies, EqualTheWrittenBodies)
{
    for (const BodyCase& c : kWriteBodies) {
        // The trace adds the fixture's name to a failure message; without it, a mismatch in the
        // loop would not say which body was wrong.
        SCOPED_TRACE(c.fixture);
        expectSameJson(c.build(), loadServiceFixture(c.fixture));
    }
}

// Null values are normally stripped before a body is sent, so a field left empty means "leave as
// it is". Clearing the estimate needs a null that survives the stripping, and the flag of
// serviceOrderUpdateBody asks for it.
TEST(ServiceOrderRequestBodies, AClearedEstimateReachesTheBackendAsNull)
{
    // The estimate is left unset here, and the same record is used with the flag on and then off,
    // so the flag alone accounts for the difference.
    ServiceOrderUpdateRequestSchema b;
    b.title = "Cracked screen and camera";
    expectSameJson(omitNullValues(serviceOrderUpdateBody(b, true)),
                   loadServiceFixture("service_order_update_clear_estimate_sent.json"));
    // Without the ask the missing estimate is left out, so the backend keeps it.
    expectSameJson(omitNullValues(serviceOrderUpdateBody(b, false)),
                   Json::parse(R"({"title": "Cracked screen and camera"})"));
    // A given estimate is sent as it is.
    b.readyAtEstimate = DateTime::utc(2024, 3, 14, 12, 0);
    // The flag is still true, yet the date wins: asking for a clear has an effect only while no
    // estimate is given.
    EXPECT_EQ(omitNullValues(serviceOrderUpdateBody(b, true)).at("readyAtEstimate"), Json("2024-03-14T12:00:00.000Z"));
}

TEST(ServiceOrderRequestBodies, EqualValuesHashAlikeAndUnknownChannelsFail)
{
    ServiceOrderCreateRequestSchema a;
    a.serviceOrderUid = "u";
    a.formValues = {formValue("f", "x", {})};
    // The copy has to equal its source, including the nested form values, and hash alike. Changing
    // one answer from "x" to "y" is then enough to make them differ.
    ServiceOrderCreateRequestSchema b = a;
    EXPECT_EQ(a, b);
    EXPECT_EQ(a.hash(), b.hash());
    b.formValues = {formValue("f", "y", {})};
    EXPECT_NE(a, b);

    EXPECT_EQ(ServiceOrderCreateRequestSchema{}.toJson().at("deductible"), Json(0));
    // An unknown channel must not go out in a request, so the encoder throws. Responses are more
    // lenient: there an unknown enum text is read and written back as null. The parentheses around
    // the whole expression keep its inner comma from splitting the macro's arguments.
    EXPECT_THROW(
        (void)(ServiceOrderQuoteRequestSchema{100, QList<MessageTypeENUM>{MessageTypeENUM::swaggerGeneratedUnknown}}
                   .toJson()),
        EncodeError);
}

} // namespace
