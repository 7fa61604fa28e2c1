/*
 * Checks what the intake state works out from its own fields, with no widget, cubit or client
 * involved. A form read from a wire fixture becomes a state in which the current values match the
 * remembered starting values, and the tests change that state and ask it again. The questions
 * cover whether something has been entered, which unit is being registered, which open cases
 * belong to the sale, and when a title, time, e-mail or busy day calls for attention. The state is
 * plain data that can be copied and assigned, so a change takes effect at the next question
 * without a refresh call.
 */
#include <gtest/gtest.h>

#include "service/service_order_intake/rules/service_intake_batch.h"
#include "service/service_order_intake/state/service_order_intake_state.h"
#include "support/qstring_printer.h"
#include "support/wire_fixtures.h"
#include "tallyra_api/gen/ServiceFormPlacementResponseSchema.h"

using namespace tallyra;

namespace {

ServiceOrderIntakeState viewsTestFreshForm()
{
    const api::Json fixture = test::loadWireFixture("service_intake", "checks_form.json");
    ServiceFormResolved form;
    for (const auto& p : fixture.at("checksForm"))
        form.form.placements.append(
            ServiceFormPlacement::fromTallyraCore(api::ServiceFormPlacementResponseSchema::fromJson(p)));
    ServiceOrderIntakeState s;
    s.intakeForm = AsyncData<ServiceFormResolved>::complete(form);
    // The form has to be in place before this call, because the preselected answers are worked out
    // from the state's own form.
    s.answers = s.preselectedAnswers();
    // The ready day and time are stored twice, as the prefilled choice and as the current values,
    // and the coverage likewise as current and screen coverage. Being equal is what makes the form
    // untouched; changing one side of a pair counts as an entry.
    s.prefilledReadyAtEstimate = ServiceIntakeReadyChoice{QDate(2027, 1, 4), "15:00"};
    s.readyAtEstimateDay = QDate(2027, 1, 4);
    s.readyAtEstimateTimeText = "15:00";
    s.coverage = ServiceOrderCoverageENUM::payable;
    s.screenCoverage = ServiceOrderCoverageENUM::payable;
    s.batch = ServiceIntakeBatch::initial("row-1");
    return s;
}

ServiceOrder viewsTestOrder(const char* uid)
{
    ServiceOrder o;
    o.serviceOrderUid = QString::fromLatin1(uid);
    o.serviceNumber = o.serviceOrderUid;
    return o;
}

} // namespace

TEST(ServiceOrderIntakeViews, WhatCountsAsEnteredAgainstAFreshForm)
{
    const ServiceOrderIntakeState fresh = viewsTestFreshForm();
    // Asserted first, because without preselected answers in the fixture the next expectation
    // would prove nothing about them.
    ASSERT_EQ(fresh.answerOf("q-parts").values, (QList<QString>{"Charger", "Case"}));
    EXPECT_FALSE(fresh.hasEnteredAnything()) << "the preselected multi-select answers count as untouched";
    struct Case {
        const char* name;
        std::function<void(ServiceOrderIntakeState&)> change;
    } cases[] = {
        {"a customer", [](ServiceOrderIntakeState& s) { s.customer = Customer{}; }},
        {"a title of spaces", [](ServiceOrderIntakeState& s) { s.title = " "; }},
        {"a description", [](ServiceOrderIntakeState& s) { s.description = "x"; }},
        {"another day", [](ServiceOrderIntakeState& s) { s.readyAtEstimateDay = QDate(2027, 1, 5); }},
        {"another time", [](ServiceOrderIntakeState& s) { s.readyAtEstimateTimeText = ""; }},
        {"a chosen coverage", [](ServiceOrderIntakeState& s) { s.coverage = ServiceOrderCoverageENUM::warrantyClaim; }},
        {"a price", [](ServiceOrderIntakeState& s) { s.maxPrice = "100"; }},
        {"a job type", [](ServiceOrderIntakeState& s) { s.serviceJobTypeUids = {"jt-1"}; }},
        {"a default unticked", [](ServiceOrderIntakeState& s) { s.answers["q-parts"].values = {"Charger"}; }},
        {"a typed answer",
         [](ServiceOrderIntakeState& s) {
             s.answers["q-email"] = {"a@b", {}};
         }},
        {"a started account",
         [](ServiceOrderIntakeState& s) {
             // The fourth text is the password. A single space there starts an account, whereas
             // spaces in the name and username, as in the blank account further down, do not.
             s.accounts["q-accounts"] = {{"k", "", "", " ", {}}};
         }},
        {"a sale", [](ServiceOrderIntakeState& s) { s.attachedSale = ServiceIntakeSaleLine{}; }},
        {"two units", [](ServiceOrderIntakeState& s) { s.batch.quantity = 2; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new copy for each case, so that the result is owed to this one change and not to an
        // earlier one.
        ServiceOrderIntakeState s = fresh;
        c.change(s);
        EXPECT_TRUE(s.hasEnteredAnything());
    }
    ServiceOrderIntakeState blankAccount = fresh;
    blankAccount.accounts["q-accounts"] = {{"k", "  ", " ", "", {}}};
    EXPECT_FALSE(blankAccount.hasEnteredAnything()) << "a blank account is not started";
}

TEST(ServiceOrderIntakeViews, UnitsRegistrationAndOpenCases)
{
    ServiceOrderIntakeState s = viewsTestFreshForm();
    s.answers["q-serial"] = {"FORM-SN", {}};
    // The unit's own value differs from the form's on purpose, so the answer shows which of the
    // two was read.
    s.batch.units[0].values["q-serial"] = "OWN-SN";
    EXPECT_EQ(s.unitValueOf(1, "q-serial"), "FORM-SN") << "unit 1 reads the form, never its own values";
    // The form's serial number is not lent to unit 2: it gets an empty text, not FORM-SN.
    EXPECT_EQ(s.unitValueOf(2, "q-serial"), "");
    // The link's OTHER does not match FORM-SN, yet the unit is not counted as disconnected while
    // no sale is attached.
    s.batch.units[0].saleLink = ServiceIntakeSaleLink{"line-1", "p-1", "OTHER", QString("q-serial")};
    EXPECT_EQ(s.disconnectedUnits(), 0) << "no sale attached";

    // The callback supplies the row id for the added unit, while the first unit keeps row-1. With
    // row-1 landed, row-2 is the one a running registration must be working on.
    s.batch = serviceIntakeBatchWithQuantity(s.batch, 2, [] { return QStringLiteral("row-2"); });
    ServiceIntakeUnitOutcome landed;
    landed.state = ServiceIntakeUnitStateENUM::landed;
    s.batch = serviceIntakeBatchWithOutcome(s.batch, landed, "row-1");
    s.registration = AsyncState<ServiceOrder>::inProgress();
    EXPECT_EQ(s.registeringUnitRowId(), "row-2");
    EXPECT_TRUE(s.isRegisterHeld());
    EXPECT_TRUE(s.isServiceTypeLocked());
    // The batch is left as it was, so the change in the answer comes from the registration alone.
    s.registration = AsyncState<ServiceOrder>::complete(viewsTestOrder("so-1"));
    EXPECT_EQ(s.registeringUnitRowId(), std::nullopt) << "complete, though unit 2 is pending";

    ServiceOrderIntakeState open = viewsTestFreshForm();
    open.askedSaleText = " SN-A ";
    open.attachedSale = ServiceIntakeSaleLine{};
    open.attachedSale->source = ServiceIntakeSaleSourceENUM::external;
    open.attachedSale->serialnumber = "sn-b";
    // The checks are keyed by trimmed, lower-case serial number: the asked " SN-A " finds sn-a,
    // and the attached sale's serial number finds sn-b. Order so-2 is in both lists and must come
    // out once, at its first place.
    open.openCaseChecks = {
        {"sn-a", AsyncData<QList<ServiceOrder>>::complete({viewsTestOrder("so-1"), viewsTestOrder("so-2")})},
        {"sn-b", AsyncData<QList<ServiceOrder>>::complete({viewsTestOrder("so-2"), viewsTestOrder("so-3")})},
    };
    QList<QString> uids;
    for (const ServiceOrder& o : open.openCasesOnSale())
        uids.append(o.serviceOrderUid);
    EXPECT_EQ(uids, (QList<QString>{"so-1", "so-2", "so-3"}));
    EXPECT_EQ(open.openCaseCheckFailure(), std::nullopt);
    // A failure without a message still has to be reported, so a general text takes its place.
    open.openCaseChecks["sn-b"] = AsyncData<QList<ServiceOrder>>::failed(QString());
    EXPECT_EQ(open.openCaseCheckFailure(), "Something went wrong");
}

TEST(ServiceOrderIntakeViews, TitleTimeEmailAndBusyDays)
{
    ServiceOrderIntakeState s;
    EXPECT_TRUE(s.demandsTitle()) << "a form not read demands a title";
    s = viewsTestFreshForm();
    struct Case {
        // Only a title that is both asked for and required is demanded; required without asked,
        // the third row, demands nothing.
        bool asks, required, demanded;
    } cases[] = {{true, true, true}, {true, false, false}, {false, true, false}, {false, false, false}};
    for (const Case& c : cases) {
        s.intakeForm.data->form.asksTitle = c.asks;
        s.intakeForm.data->form.requiresTitle = c.required;
        EXPECT_EQ(s.demandsTitle(), c.demanded) << c.asks << c.required;
    }
    s.readyAtEstimateDay.reset();
    // An hour of one digit cannot be read as a time, but the text is still there, so both
    // complaints hold together.
    s.readyAtEstimateTimeText = "7:00";
    EXPECT_TRUE(s.isReadyAtEstimateTimeWithoutDay());
    EXPECT_TRUE(s.isReadyAtEstimateTimeUnreadable());

    EXPECT_FALSE(s.customerHasNoEmail()) << "details not read";
    s.customerDetails = AsyncData<Customer>::complete(Customer{});
    EXPECT_TRUE(s.customerHasNoEmail());

    ServiceType type;
    type.dueWarningCount = 3;
    s.serviceType = type;
    s.storeDueDayWarningCount = 5;
    // The first count is held against the service type's limit and the second against the store's.
    // Reaching the limit is enough: 3 of 3 is busy, 4 of 5 is not.
    s.busyDayCounts = ServiceIntakeCounts{3, 4};
    EXPECT_TRUE(s.isBusyDayForServiceType());
    EXPECT_FALSE(s.isBusyDayAtStore());
    // An unknown count is not busy, even though the service type still has its limit of 3.
    s.busyDayCounts = ServiceIntakeCounts{std::nullopt, 5};
    EXPECT_FALSE(s.isBusyDayForServiceType());
    EXPECT_TRUE(s.isBusyDayAtStore());
}
