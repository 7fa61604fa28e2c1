// Settlement, receipt and delivery request bodies built in code equal the hand-written bodies.

#include "tallyra_api/gen/OrderDeliveryCreateRequestSchema.h"
#include "tallyra_api/gen/OrderSettlementCreateSchema.h"
#include "tallyra_api/gen/OrderSettlementUpdateSchema.h"
#include "tallyra_api/gen/ReceiptCaptureCreateRequestSchema.h"
#include "tallyra_api/gen/ReceiptCreateRequestSchema.h"
#include "tallyra_api/gen/SettlementResponseSchema.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "support/test_paths.h"
#include <fstream>
#include <functional>

using namespace tallyra::api;

namespace {

// Each call reads and parses the file again, so a caller gets its own value and cannot disturb
// another case.
Json loadPaymentFixture(const std::string& name)
{
    std::ifstream in(std::string(tallyra::test::fixturesDir()) + "/payments/" + name);
    // The check is non-fatal: a missing file logs its name, then the parse of the empty stream
    // throws, so no body is compared with an empty value.
    EXPECT_TRUE(in.good()) << name;
    return Json::parse(in);
}

// The fixture name is both the file to load and the trace label. The body is built when the test
// calls the function, not when the table is initialised.
struct PaymentBodyCase {
    const char* fixture;
    std::function<Json()> build;
};

const PaymentBodyCase kPaymentBodies[] = {
    {"pickup_delivery_create.json",
     [] {
         OrderDeliveryCreateRequestSchema b;
         b.storePickup = OrderDeliveryStorePickupRequestSchema{DateTime::fromFields(2024, 3, 8, 14, 30), std::nullopt};
         return b.toJson();
     }},
    {"settlement_create_without_parameters.json",
     [] {
         OrderSettlementCreateSchema b;
         b.amount = 13500;
         b.storePaymentMethodUid = "spm-1";
         return b.toJson();
     }},
    {"settlement_create_empty_parameters.json",
     [] {
         // An engaged but empty list is set here, while the case above leaves the parameters
         // unset. The two states have separate fixtures.
         OrderSettlementCreateSchema b;
         b.storePaymentMethodUid = "spm-1";
         b.parameters = QList<SettlementParameterRequestSchema>{};
         return b.toJson();
     }},
    {"settlement_update_due_date.json",
     [] {
         OrderSettlementUpdateSchema b;
         b.parameters = {SettlementParameterRequestSchema{"DUE_DATE", "2024-04-05"}};
         return b.toJson();
     }},
    {"receipt_capture.json",
     [] {
         return ReceiptCaptureCreateRequestSchema{"0b6f3f5e-8d1c-4c1e-9a57-2f4d7f1b9c10", "settlement-1", 5000}
             .toJson();
     }},
    {"receipt_create_all_lines.json", [] { return ReceiptCreateRequestSchema{}.toJson(); }},
};

TEST(PaymentRequestBodies, EqualTheWrittenBodies)
{
    for (const PaymentBodyCase& c : kPaymentBodies) {
        SCOPED_TRACE(c.fixture);
        // Comparing dumped text is stricter than comparing values: 5000 and 5000.0 are equal as
        // JSON numbers but differ as text.
        EXPECT_EQ(c.build().dump(), loadPaymentFixture(c.fixture).dump());
    }
}

TEST(SettlementRecord, DecodesAndComesBackUnchanged)
{
    const Json in = loadPaymentFixture("settlement.json");
    const SettlementResponseSchema s = SettlementResponseSchema::fromJson(in);
    EXPECT_EQ(s.toJson().dump(), in.dump());
    EXPECT_EQ(s.currency.exchangeRate, 100);
    // A fatal check, because front() on an empty list below would be undefined.
    ASSERT_EQ(s.transactions.size(), 1);
    EXPECT_FALSE(s.transactions.front().pspTransactionId.has_value());
}

} // namespace
