/*
 * Checks how till data passes between JSON and the app's models, and how a till answers questions
 * about its cash drawer. A cash report is read from a fixture through the generated schema into
 * the model, and cash counts are converted in both directions. Two requests are compared with the
 * bodies they must send. Members outside the known enum values must become unknown instead of
 * failing the whole report.
 */
#include <gtest/gtest.h>

#include "data/models/till.h"
#include "data/models/till/cash_detail.h"
#include "data/models/till/cash_report_update.h"
#include "data/models/till/cash_report_withdrawal_create.h"
#include "data/models/till/till_cash_report.h"
#include "support/wire_fixtures.h"
#include "tallyra_api/gen/CashDetailSchema.h"
#include "tallyra_api/gen/CashReportUpdateRequestSchema.h"
#include "tallyra_api/gen/CashReportWithdrawalRequestSchema.h"
#include "tallyra_api/gen/TillCashReportResponseSchema.h"

using namespace tallyra;
using tallyra::test::loadWireFixture;

namespace {

// Goes through the generated schema before the model, so a change in either step shows up in the
// report tests.
TillCashReport reportFrom(const api::Json& json)
{
    return TillCashReport::fromTallyraCore(api::TillCashReportResponseSchema::fromJson(json));
}

} // namespace

TEST(TillCashReportModel, AClosedReportWithItsCounts)
{
    const TillCashReport r = reportFrom(loadWireFixture("tenant", "till_cash_report.json"));
    EXPECT_EQ(r.bankdepositAmount, 250000);
    EXPECT_EQ(r.bankdepositReference, "BD-2024-03-07");
    // The figures of the fixture fit together: 150000 change plus 412500 revenue minus 250000
    // deposited and 0 withdrawn makes 312500, and the 307500 counted is 5000 less.
    EXPECT_EQ(r.cashDifferenceAmount, -5000);
    EXPECT_EQ(r.cashRevenueAmount, 412500);
    EXPECT_EQ(r.cashreportUid, "cashreport-88");
    EXPECT_EQ(r.changeAmount, 150000);
    EXPECT_EQ(r.closedAt, api::DateTime::utc(2024, 3, 7, 20, 5));
    EXPECT_EQ(r.closedByDisplayName, "Kari N.");
    EXPECT_EQ(r.countedAmount, 307500);
    EXPECT_EQ(r.openAt, api::DateTime::utc(2024, 3, 7, 7, 55));
    EXPECT_EQ(r.openByDisplayName, "Ola N.");
    EXPECT_EQ(r.status, TillStatusENUM::closed);
    EXPECT_EQ(r.withdrawalAmount, 0);
    // The size is asserted, not just expected, because the next line indexes into the list.
    ASSERT_EQ(r.cashDetailsAtOpen.size(), 2);
    // 20 notes of 5000 make the amount of 100000.
    EXPECT_EQ(r.cashDetailsAtOpen[0], (CashDetail{"NOK", 5000, CurrencyDenominationMaterialENUM::note, 20, 100000}));
    ASSERT_EQ(r.cashDetailsAtClose.size(), 3);
    EXPECT_EQ(r.cashDetailsAtClose[2], (CashDetail{"NOK", 100, CurrencyDenominationMaterialENUM::coin, 15, 1500}));
}

TEST(TillCashReportModel, AnOpenReportHasNoClosingYet)
{
    // Starts from the closed report and overwrites what belongs to the closing, so the rest stays
    // a complete answer.
    api::Json json = loadWireFixture("tenant", "till_cash_report.json");
    json["status"] = "OPEN";
    json["closedAt"] = nullptr;
    // The name arrives as an empty text and not as null. The model must turn it into no value, or
    // an open report would seem to have been closed by somebody.
    json["closedByDisplayName"] = "";
    json["countedAmount"] = nullptr;
    json["cashDetailsAtClose"] = api::Json::array();
    const TillCashReport r = reportFrom(json);
    EXPECT_EQ(r.status, TillStatusENUM::open);
    EXPECT_FALSE(r.closedAt);
    EXPECT_FALSE(r.closedByDisplayName);
    EXPECT_FALSE(r.countedAmount);
    EXPECT_TRUE(r.cashDetailsAtClose.isEmpty());

    json["status"] = "SUSPENDED";
    EXPECT_EQ(reportFrom(json).status, TillStatusENUM::unknown);
}

TEST(CashDetailModel, BackToTheWireMemberByMember)
{
    // An unknown material goes out as null under its key; the key is not left out.
    const struct {
        CurrencyDenominationMaterialENUM material;
        api::Json wire;
    } cases[] = {
        {CurrencyDenominationMaterialENUM::note, "NOTE"},
        {CurrencyDenominationMaterialENUM::coin, "COIN"},
        {CurrencyDenominationMaterialENUM::unknown, nullptr},
    };
    for (const auto& c : cases) {
        const CashDetail d{"NOK", 2000, c.material, 3, 6000};
        const api::Json json = d.toTallyraCore().toJson();
        EXPECT_EQ(json.at("material"), c.wire) << json.dump();
        EXPECT_EQ(json.at("denomination"), 2000);
        EXPECT_EQ(json.at("quantityCounted"), 3);
        EXPECT_EQ(json.at("amount"), 6000);
    }
    // Reading a material that is not a known member gives unknown. The original text is lost by
    // that: PLASTIC read here would be written back as null.
    const api::Json wire = {{"currencyCode", "SEK"},
                            {"denomination", 100},
                            {"material", "PLASTIC"},
                            {"quantityCounted", 1},
                            {"amount", 100}};
    EXPECT_EQ(CashDetail::fromTallyraCore(api::CashDetailSchema::fromJson(wire)).material,
              CurrencyDenominationMaterialENUM::unknown);
}

TEST(CashReportRequests, TheCommentAloneAndTheWithdrawal)
{
    tallyra::test::expectSameJson(CashReportUpdate{"Manglet 50 kr"}.toTallyraCore().toJson(),
                                  loadWireFixture("tenant", "cash_report_comment.json"));
    // Compares the exact text, so one more member in the body, even a null one, would fail the
    // test.
    EXPECT_EQ(CashReportWithdrawalCreate({20000, "Kaffe"}).toTallyraCore().toJson().dump(),
              R"({"amount":20000,"comment":"Kaffe"})");
}

TEST(TillModel, CashDrawerKinds)
{
    struct DrawerCase {
        const char* name;
        std::optional<QString> drawer;
        bool hasDrawer;
        bool withControl;
    };
    // An empty or blank name counts as no drawer, even though the optional holds a value. External
    // is a drawer that offers no control, while a printer's name gives a drawer with control.
    const DrawerCase cases[] = {
        {"none", std::nullopt, false, false},
        {"empty", QString(), false, false},
        {"only blanks", QStringLiteral("  \t "), false, false},
        {"external", QStringLiteral("External"), true, false},
        {"a printer's drawer", QStringLiteral("Star mC-Print"), true, true},
    };
    for (const auto& c : cases) {
        tallyra::Till till;
        till.cashDrawer = c.drawer;
        EXPECT_EQ(till.hasCashDrawer(), c.hasDrawer) << c.name;
        EXPECT_EQ(till.hasCashDrawerWithControl(), c.withControl) << c.name;
    }
}
