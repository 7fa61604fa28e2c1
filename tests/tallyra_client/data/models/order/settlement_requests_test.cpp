// What the payment dialog's requests put in the body: parameters absent or empty, the fixed
// parameters of a change, a refund's amount as given, the caller's uids and the receipt search.

#include <gtest/gtest.h>

#include "data/models/payment/settlement_requests.h"
#include "support/qstring_printer.h"
#include "tallyra_api/api_utils.h"
#include "tallyra_api/gen/OrderSettlementCreateSchema.h"
#include "tallyra_api/gen/OrderSettlementUpdateSchema.h"
#include "tallyra_api/gen/PaymentCreateRequest.h"
#include "tallyra_api/gen/ReceiptCaptureCreateRequestSchema.h"
#include "tallyra_api/gen/ReceiptCreateRequestSchema.h"
#include "tallyra_api/gen/SettlementCreateRequestSchema.h"
#include "tallyra_api/gen/SettlementRefundCreateRequestSchema.h"
#include "tallyra_api/gen/TenantOrderReceiptSearchSchema.h"

using namespace tallyra;

namespace {

// The body as the API client sends it, null entries left out; keys compared in any order.
template <class Wire>
nlohmann::json settlementRequestBody(const Wire& wire)
{
    // Writing the body to text and parsing it again turns the client's JSON type into plain
    // nlohmann::json, so both sides of a comparison have the same type. Entries that are null go
    // first; empty lists and empty strings are not null and stay.
    return nlohmann::json::parse(api::omitNullValues(wire.toJson()).dump());
}

// Malformed expected text throws here and fails the test, so a typing error in a literal cannot
// pass unnoticed.
nlohmann::json settlementRequestJson(const char* text) { return nlohmann::json::parse(text); }

} // namespace

TEST(SettlementRequests, ParametersAbsentStayOutAndEmptyOnesGo)
{
    OrderSettlementCreate card;
    card.amount = 13500;
    card.storePaymentMethodUid = "spm-1";
    // The parameters were never set, so the key is missing from the body altogether.
    EXPECT_EQ(settlementRequestBody(card.toTallyraCore()),
              settlementRequestJson(R"({"amount":13500,"storePaymentMethodUid":"spm-1"})"));

    // Now the optional holds a list without entries. That is a value and goes out as
    // "parameters":[], so callers who mean "no parameters given" must leave the member unset
    // rather than assign an empty list.
    card.parameters = QList<SettlementParameterRequest>{};
    EXPECT_EQ(settlementRequestBody(card.toTallyraCore()),
              settlementRequestJson(R"({"amount":13500,"storePaymentMethodUid":"spm-1","parameters":[]})"));

    SettlementCreate giftcard;
    giftcard.amount = 20000;
    giftcard.settlementCode = "GIFTCARD";
    // The parameters are an array in the body, and arrays compare in order, so the sequence given
    // here is part of what is checked.
    giftcard.parameters = QList<SettlementParameterRequest>{{"GIFTCARD_NUMBER", "6001"}, {"CVC", "123"}};
    giftcard.tenantPaymentMethodAgreementUid = "agr-1";
    EXPECT_EQ(settlementRequestBody(giftcard.toTallyraCore()), settlementRequestJson(R"({
        "amount":20000,"settlementCode":"GIFTCARD","tenantPaymentMethodAgreementUid":"agr-1",
        "parameters":[{"key":"GIFTCARD_NUMBER","value":"6001"},{"key":"CVC","value":"123"}]})"));

    // A change always carries its parameters, an empty list too.
    EXPECT_EQ(settlementRequestBody(SettlementUpdate{}.toTallyraCore()), settlementRequestJson(R"({"parameters":[]})"));
    // The braces from outside in: the update, its list of parameters, and one key with its value.
    EXPECT_EQ(settlementRequestBody(SettlementUpdate{{{"DUE_DATE", "2024-04-05"}}}.toTallyraCore()),
              settlementRequestJson(R"({"parameters":[{"key":"DUE_DATE","value":"2024-04-05"}]})"));
}

TEST(SettlementRequests, ARefundKeepsItsAmountAndNamesThePrePayment)
{
    // Both signs are tried, since the request neither negates the amount nor takes its absolute
    // value: -5000 goes out as -5000 and 5000 as 5000. Choosing the sign is up to the caller.
    for (qint64 amount : {qint64(-5000), qint64(5000)}) {
        SettlementRefundCreate refund;
        refund.amount = amount;
        refund.settlementCode = "CASH";
        refund.referencingSettlementUid = "pre-1";
        nlohmann::json expected =
            settlementRequestJson(R"({"settlementCode":"CASH","referencingSettlementUid":"pre-1"})");
        // Added afterwards because a raw literal cannot take up the loop's value.
        expected["amount"] = amount;
        EXPECT_EQ(settlementRequestBody(refund.toTallyraCore()), expected);
    }
}

TEST(SettlementRequests, TheCallersSettlementUidGoesOnlyWhenSet)
{
    // Three kinds of request share the same optional uid, so each is filled with its other members
    // first and sent once without the uid and once with it.
    OrderSettlementCreate onOrder;
    onOrder.amount = 100;
    onOrder.storePaymentMethodUid = "spm-1";
    SettlementCreate onReceipt;
    onReceipt.amount = 100;
    onReceipt.settlementCode = "CASH";
    SettlementRefundCreate refund;
    refund.amount = -100;
    refund.settlementCode = "CASH";
    refund.referencingSettlementUid = "pre-1";

    // The key itself must be absent; neither a null nor an empty string may stand in its place.
    EXPECT_FALSE(settlementRequestBody(onOrder.toTallyraCore()).contains("settlementUid"));
    EXPECT_FALSE(settlementRequestBody(onReceipt.toTallyraCore()).contains("settlementUid"));
    EXPECT_FALSE(settlementRequestBody(refund.toTallyraCore()).contains("settlementUid"));

    // The three uids differ in their last digit, so a value that ended up in the wrong request
    // would be noticed.
    onOrder.settlementUid = "3c2f8a9e-0d1b-4e57-9a0c-5d4b7e1f2a60";
    onReceipt.settlementUid = "3c2f8a9e-0d1b-4e57-9a0c-5d4b7e1f2a61";
    refund.settlementUid = "3c2f8a9e-0d1b-4e57-9a0c-5d4b7e1f2a62";
    // at() throws when the key is missing, so a uid that was dropped fails the test instead of
    // comparing with a null.
    EXPECT_EQ(settlementRequestBody(onOrder.toTallyraCore()).at("settlementUid"),
              "3c2f8a9e-0d1b-4e57-9a0c-5d4b7e1f2a60");
    EXPECT_EQ(settlementRequestBody(onReceipt.toTallyraCore()).at("settlementUid"),
              "3c2f8a9e-0d1b-4e57-9a0c-5d4b7e1f2a61");
    EXPECT_EQ(settlementRequestBody(refund.toTallyraCore()).at("settlementUid"),
              "3c2f8a9e-0d1b-4e57-9a0c-5d4b7e1f2a62");
}

TEST(SettlementRequests, PaymentsReceiptsAndCaptures)
{
    const SettlementPaymentCreate payment{40000, api::DateTime::utc(2024, 4, 2, 8, 30), QString("KID 4711")};
    // The time goes out in UTC with a trailing Z and with milliseconds, even when these are zero.
    EXPECT_EQ(settlementRequestBody(payment.toTallyraCore()), settlementRequestJson(R"({
        "amount":40000,"paidAt":"2024-04-02T08:30:00.000Z","externalReference":"KID 4711"})"));

    // The outer braces are the request, the inner ones its list of line uids.
    EXPECT_EQ(settlementRequestBody(ReceiptCreateRequest{{"line-1", "line-2"}}.toTallyraCore()),
              settlementRequestJson(R"({"orderItemUids":["line-1","line-2"]})"));

    // The capture's uid comes from the caller and is sent unchanged, next to the settlement it
    // draws on and the amount.
    const ReceiptCaptureCreateRequest capture{"0b6f3f5e-8d1c-4c1e-9a57-2f4d7f1b9c10", "settlement-1", 5000};
    EXPECT_EQ(settlementRequestBody(capture.toTallyraCore()), settlementRequestJson(R"({
        "captureUid":"0b6f3f5e-8d1c-4c1e-9a57-2f4d7f1b9c10","settlementUid":"settlement-1","amount":5000})"));
}

TEST(SettlementRequests, TheReceiptSearchInItsThreeShapes)
{
    // Expected bodies are kept as text and parsed in the loop; the search is an aggregate of four
    // optional members in the order store uids, order number, voucher numbers, product uids.
    struct ReceiptSearchShape {
        const char* name;
        ReceiptTenantSearchRequest search;
        const char* body;
    };
    // Members that are not set leave no key behind, so a search without stores has no "storeUids"
    // at all instead of an empty list. The two state filters differ from that: they are there in
    // each row, even for a search with nothing set.
    const ReceiptSearchShape shapes[] = {
        {"one order of a store",
         {QList<QString>{"store-1"}, QString("1001"), std::nullopt, std::nullopt},
         R"({"storeUids":["store-1"],"orderNumber":"1001","deliveryStates":[],"orderReceiptStates":[]})"},
        {"an order number alone",
         {std::nullopt, QString("1001"), std::nullopt, std::nullopt},
         R"({"orderNumber":"1001","deliveryStates":[],"orderReceiptStates":[]})"},
        {"a voucher with its products",
         {std::nullopt, std::nullopt, QList<QString>{"V-5521"}, QList<QString>{"prod-1", "prod-2"}},
         R"({"voucherNumbers":["V-5521"],"productUids":["prod-1","prod-2"],"deliveryStates":[],"orderReceiptStates":[]})"},
        {"nothing", {}, R"({"deliveryStates":[],"orderReceiptStates":[]})"},
    };
    // The API sends the two state filters as empty lists: no filter.
    for (const auto& s : shapes) {
        // Adds the shape's name to a failure, as the bodies alone are hard to tell apart.
        SCOPED_TRACE(s.name);
        EXPECT_EQ(settlementRequestBody(s.search.toTallyraCore()), settlementRequestJson(s.body));
    }
}
