/*
 * Checks the rules that decide how a service case is shown: its payment chips, the urgency of its
 * ready time, the marks for where the unit is, and the forms in use. The first three tests each
 * walk a table. For every row they build an order with just the fields under test, call the rule
 * and compare, putting the row's name or states into the failure message. The last test builds
 * small form lists and compares uids in order. The urgency rules get the current time, and the day
 * rule its zone, as arguments, so the results don't depend on the machine's clock.
 */
#include <gtest/gtest.h>

#include "data/models/service/service_form.h"
#include "data/models/service/service_order.h"
#include "service/service_orders/service_order_rules.h"
#include "support/qstring_printer.h"

using namespace tallyra;

namespace service_order_rules_tests {

using Pay = ServiceOrderPaymentStateENUM;
using State = ServiceStateENUM;
using Urgency = ServiceReadyUrgencyENUM;

// The day rule counts calendar days in this zone. In mid-March Oslo is one hour ahead of UTC, so
// from 23:00 UTC it is already the next day there.
const QTimeZone kOslo("Europe/Oslo");

// Leaves every other field at its default, so that two rows of a table differ only in what the row
// states.
ServiceOrder caseIn(State state, Pay payment = Pay::unpaid)
{
    ServiceOrder o;
    o.serviceState = state;
    o.paymentState = payment;
    return o;
}

TEST(ServiceOrderRulesTest, PaymentChipsOfTheCaseAndOfItsRow)
{
    // An empty chip means that no chip is shown, whatever the payment state is.
    struct Case {
        State state;
        Pay payment;
        std::optional<Pay> caseChip;
        std::optional<Pay> rowChip;
    };
    // The first row is the one where the two rules part: a paid case ready for pickup shows its
    // chip on the case but not in the row. Cancelled and in-progress cases show none in either
    // place, and an unknown payment state is shown rather than hidden.
    const Case cases[] = {
        {State::readyForPickup, Pay::paid, Pay::paid, std::nullopt},
        {State::readyForPickup, Pay::unpaid, Pay::unpaid, Pay::unpaid},
        {State::readyForPickup, Pay::nothingToPay, std::nullopt, std::nullopt},
        {State::complete, Pay::paymentInProgress, Pay::paymentInProgress, Pay::paymentInProgress},
        {State::cancelled, Pay::paid, std::nullopt, std::nullopt},
        {State::inProgress, Pay::unpaid, std::nullopt, std::nullopt},
        {State::complete, Pay::unknown, Pay::unknown, Pay::unknown},
    };
    for (const Case& c : cases) {
        const ServiceOrder o = caseIn(c.state, c.payment);
        EXPECT_EQ(serviceOrderCasePaymentChipState(o), c.caseChip)
            << qPrintable(toString(c.state) + " " + toString(c.payment));
        EXPECT_EQ(serviceOrderRowPaymentChipState(o), c.rowChip)
            << qPrintable(toString(c.state) + " " + toString(c.payment));
    }
}

TEST(ServiceOrderRulesTest, ReadyUrgencyByTheHourAndByCalendarDays)
{
    // 10:00 on Wednesday 11 March in Oslo.
    const QDateTime now(QDate(2026, 3, 11), QTime(9, 0), Qt::UTC);
    const api::DateTime at = api::DateTime::fromQDateTime(now);
    // One hour in microseconds, 3600 times 1,000,000, because the estimates are moved with
    // addMicros.
    const std::int64_t hour = 3'600'000'000LL;
    struct Case {
        const char* name;
        State state;
        std::optional<api::DateTime> estimate;
        Urgency byTime;
        Urgency byDay;
    };
    // The hour limit is inclusive: exactly one hour ahead is soon, one microsecond more is not.
    // The day rule still says soon there, as the estimate falls on the same day. An estimate that
    // has passed is overdue by both rules, even on the same day. States from ready for pickup
    // onwards give no urgency, however near or past the estimate is.
    const Case cases[] = {
        {"no estimate", State::inProgress, std::nullopt, Urgency::none, Urgency::none},
        {"one hour ahead", State::inProgress, at.addMicros(hour), Urgency::soon, Urgency::soon},
        {"an hour and a microsecond", State::inProgress, at.addMicros(hour + 1), Urgency::none, Urgency::soon},
        {"a microsecond ago", State::inProgress, at.addMicros(-1), Urgency::overdue, Urgency::overdue},
        // 13 March 23:30 in Oslo: two calendar days on, however many hours.
        {"two days, late", State::notStarted, api::DateTime::utc(2026, 3, 13, 22, 30), Urgency::none, Urgency::soon},
        // 14 March 00:30 in Oslo, still 13 March in UTC: three days on.
        {"three days, early", State::notStarted, api::DateTime::utc(2026, 3, 13, 23, 30), Urgency::none, Urgency::none},
        {"ready for pickup and past", State::readyForPickup, at.addMicros(-hour), Urgency::none, Urgency::none},
        {"complete and past", State::complete, at.addMicros(-hour), Urgency::none, Urgency::none},
        {"cancelled and near", State::cancelled, at.addMicros(60), Urgency::none, Urgency::none},
    };
    for (const Case& c : cases) {
        ServiceOrder o = caseIn(c.state);
        o.readyAtEstimate = c.estimate;
        EXPECT_EQ(serviceReadyTimeUrgency(o, now), c.byTime) << c.name;
        // Only this rule takes a zone. The hour rule compares two instants, which are the same
        // everywhere.
        EXPECT_EQ(serviceReadyDayUrgency(o, now, kOslo), c.byDay) << c.name;
    }
}

TEST(ServiceOrderRulesTest, StoreMarksTellWhereTheUnitIsAmongTheCasesStores)
{
    struct Case {
        const char* name;
        const char* workshop;
        const char* location;
        const char* external;
        ServiceOrderStoresMarks marks;
    };
    // The at-store and at-workshop marks appear only when the workshop is another store; a
    // one-store case at home sets neither. A unit at a third store gets no mark at all, and one at
    // an external workshop carries that name without counting as in transit.
    const Case cases[] = {
        {"own workshop, at home", "", "store-1", "", {"", false, true, false, false}},
        {"workshop is the store", "store-1", "store-1", "", {"", false, true, false, false}},
        {"own workshop, on its way", "", "", "", {"", true, true, false, false}},
        {"at an external workshop", "", "", "Fiks AS", {"Fiks AS", false, true, false, false}},
        {"other workshop, still at the store", "store-2", "store-1", "", {"", false, false, true, false}},
        {"other workshop, arrived", "store-2", "store-2", "", {"", false, false, false, true}},
        {"other workshop, between", "store-2", "", "", {"", true, false, false, false}},
        {"other workshop, at a third store", "store-2", "store-3", "", {"", false, false, false, false}},
    };
    for (const Case& c : cases) {
        ServiceOrder o;
        o.storeUid = QStringLiteral("store-1");
        o.workshopStoreUid = QString::fromLatin1(c.workshop);
        o.locationStoreUid = QString::fromLatin1(c.location);
        o.locationExternalWorkshopName = QString::fromLatin1(c.external);
        const ServiceOrderStoresMarks marks = serviceOrderStoresMarks(o);
        EXPECT_EQ(marks.externalWorkshopName, c.marks.externalWorkshopName) << c.name;
        EXPECT_EQ(marks.inTransit, c.marks.inTransit) << c.name;
        EXPECT_EQ(marks.isOneStore, c.marks.isOneStore) << c.name;
        EXPECT_EQ(marks.caseIsAtStore, c.marks.caseIsAtStore) << c.name;
        EXPECT_EQ(marks.caseIsAtWorkshop, c.marks.caseIsAtWorkshop) << c.name;
        // The separate function has to agree with the mark in every row.
        EXPECT_EQ(serviceOrderIsOneStore(o), c.marks.isOneStore) << c.name;
    }
}

// Gives the form a single placement, which is either the priority system field or a plain custom
// field.
ServiceForm form(const char* uid, const char* type, bool archived, bool asksPriority = false)
{
    ServiceForm f;
    f.serviceFormUid = QString::fromLatin1(uid);
    f.serviceTypeUid = QString::fromLatin1(type);
    f.archived = archived;
    ServiceFormPlacement placement;
    placement.systemKind =
        asksPriority ? ServiceFormFieldSystemKindENUM::priority : ServiceFormFieldSystemKindENUM::customField;
    f.placements = {placement};
    return f;
}

// Keeps the order of the forms, so the comparisons below also check the order of the result.
QList<QString> uids(const QList<ServiceForm>& forms)
{
    QList<QString> out;
    for (const ServiceForm& f : forms)
        out.append(f.serviceFormUid);
    return out;
}

TEST(ServiceOrderRulesTest, AStoresFormReplacesTheGeneralFormOfItsTypeUnlessArchived)
{
    // The archived g-c must not appear in either result. A store's form s-a takes the place of
    // g-a; once s-a is archived, g-a is used again.
    const QList<ServiceForm> general{form("g-a", "A", false), form("g-b", "B", false), form("g-c", "C", true)};
    EXPECT_EQ(uids(serviceFormsInUse({form("s-a", "A", false)}, general)),
              (QList<QString>{QStringLiteral("s-a"), QStringLiteral("g-b")}));
    EXPECT_EQ(uids(serviceFormsInUse({form("s-a", "A", true)}, general)),
              (QList<QString>{QStringLiteral("g-a"), QStringLiteral("g-b")}));

    // While the forms are loading or have failed to load, the answer is yes. Only a loaded list
    // without the field gives no, and one form that has it among several is enough for yes.
    EXPECT_TRUE(serviceFormsAskSystemKind(AsyncData<QList<ServiceForm>>::inProgress()));
    EXPECT_TRUE(serviceFormsAskSystemKind(AsyncData<QList<ServiceForm>>::failed(QStringLiteral("x"))));
    EXPECT_FALSE(serviceFormsAskSystemKind(AsyncData<QList<ServiceForm>>::complete(general)));
    EXPECT_TRUE(serviceFormsAskSystemKind(
        AsyncData<QList<ServiceForm>>::complete({form("g-a", "A", false), form("s-p", "P", false, true)})));
}

} // namespace service_order_rules_tests
