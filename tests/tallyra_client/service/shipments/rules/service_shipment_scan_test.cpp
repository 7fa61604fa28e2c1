/*
 * Checks how a scanned number ticks a case in a shipment and how the answer is told to the user. A
 * scan is trimmed and folded to lower case, matched against the case numbers, and turned into an
 * outcome with a new list of ticks. Ticks are uids that count only while their case is remaining,
 * meaning neither received nor taken back, and they are kept in item order. Feedback gets a
 * running turn number, and the caller passes the list of refusals from one turn to the next.
 */
#include <gtest/gtest.h>

#include "l10n/app_localizations.h"
#include "service/shipments/rules/service_shipment_scan.h"
#include "service/shipments/rules/service_shipment_scan_feedback.h"

using namespace tallyra;

namespace {

// The four combinations of the received and taken back times; with neither set, a case is
// remaining and can be ticked.
enum Where { remaining, received, takenBack, receivedTakenBack };

ServiceShipmentItem caseItem(const char* uid, const char* number, Where where = remaining, const char* title = "")
{
    ServiceShipmentItem i;
    i.serviceOrderUid = QString::fromLatin1(uid);
    i.serviceNumber = QString::fromLatin1(number);
    i.title = QString::fromUtf8(title);
    if (where == received || where == receivedTakenBack)
        i.receivedAt = api::DateTime::utc(2026, 12, 2, 10);
    if (where == takenBack || where == receivedTakenBack)
        i.takenBackAt = api::DateTime::utc(2026, 12, 2, 11);
    return i;
}

using O = ServiceShipmentTickOutcomeENUM;

} // namespace

TEST(ServiceShipmentScanRules, ScanTextFoldsBlanksAndCase)
{
    EXPECT_EQ(serviceShipmentScanText("  So-1234\t\n"), "so-1234");
    // Folding has to cover letters outside ASCII too, or a number with Æ, Ø or Å would match in
    // one case only.
    EXPECT_EQ(serviceShipmentScanText("ÆØÅ-9"), "æøå-9");
    EXPECT_EQ(serviceShipmentScanText("   "), "");
}

TEST(ServiceShipmentScanRules, TickByScan)
{
    struct Case {
        const char* name;
        QList<ServiceShipmentItem> items;
        const char* scan;
        QList<QString> ticks;
        O outcome;
        const char* number;
        QList<QString> ticksAfter;
        const char* itemUid; // "" for none
    };
    // Matching ignores case, but the number in the result is spelled as on the case: " so-1234 "
    // gives "SO-1234". When several cases share a number and one is remaining, none is picked and
    // the user must choose. With none remaining, a received case goes before a taken back one,
    // whatever their order.
    const Case cases[] = {
        {"blanks and case",
         {caseItem("u1", "SO-1234", remaining, "Phone")},
         " so-1234 ",
         {},
         O::ticked,
         "SO-1234",
         {"u1"},
         "u1"},
        {"two alike, one remaining",
         {caseItem("u1", "SO-1", remaining), caseItem("u2", "so-1", received)},
         "SO-1",
         {},
         O::severalCases,
         "SO-1",
         {},
         ""},
        {"two alike, received and taken back",
         {caseItem("u1", "SO-1", takenBack), caseItem("u2", "SO-1", received)},
         "so-1",
         {},
         O::alreadyReceived,
         "SO-1",
         {},
         "u2"},
        {"two alike, both taken back",
         {caseItem("u1", "SO-1", takenBack), caseItem("u2", "SO-1", receivedTakenBack)},
         "so-1",
         {},
         O::takenBack,
         "SO-1",
         {},
         "u1"},
        {"received and taken back is taken back",
         {caseItem("u1", "SO-1", receivedTakenBack)},
         "SO-1",
         {},
         O::takenBack,
         "SO-1",
         {},
         "u1"},
        {"unknown number keeps the trimmed scan",
         {caseItem("u1", "SO-1")},
         "  SO-9 ",
         {"u1"},
         O::notOnShipment,
         "SO-9",
         {"u1"},
         ""},
        {"already ticked drops stale ticks",
         {caseItem("u1", "SO-1"), caseItem("u2", "SO-2", received), caseItem("u3", "SO-3")},
         "SO-3",
         {"u3", "gone", "u2", "u1"},
         O::alreadyTicked,
         "SO-3",
         {"u1", "u3"},
         "u3"},
        {"a tick follows item order",
         {caseItem("u1", "SO-1"), caseItem("u2", "SO-2"), caseItem("u3", "SO-3")},
         "SO-2",
         {"u3", "u1"},
         O::ticked,
         "SO-2",
         {"u1", "u2", "u3"},
         "u2"},
    };
    for (const Case& c : cases) {
        // The ticks passed in are cleaned along the way: {"u3", "gone", "u2", "u1"} becomes {"u1",
        // "u3"}, since "gone" is no item and u2 is received, and the rest follow the items.
        const ServiceShipmentTickResult r = serviceShipmentTickScan(c.items, c.scan, c.ticks);
        EXPECT_EQ(r.outcome, c.outcome) << c.name;
        EXPECT_EQ(r.number, c.number) << c.name;
        EXPECT_EQ(r.ticks, c.ticksAfter) << c.name;
        // A null QString equals "" in Qt, so a result without an item matches a row whose itemUid
        // is empty.
        EXPECT_EQ(r.item ? r.item->serviceOrderUid : QString(), c.itemUid) << c.name;
    }
    EXPECT_EQ(serviceShipmentMatchScan({caseItem("u1", "SO-1")}, "  ").kind,
              ServiceShipmentScanMatchENUM::notOnShipment);
    // The blank scan folds to the same empty text as this case's number, so a plain comparison
    // would match. Blank scans have to be turned away before comparing.
    EXPECT_TRUE(serviceShipmentNumberedItems({caseItem("u1", "")}, " ").isEmpty()) << "a blank scan matches nothing";
}

TEST(ServiceShipmentScanRules, TicksToggledReconciledAndTriState)
{
    // Only u1 and u3 are remaining; u2 and u4 stand for the two ways a tick can go stale.
    const QList<ServiceShipmentItem> items{caseItem("u1", "1"), caseItem("u2", "2", received), caseItem("u3", "3"),
                                           caseItem("u4", "4", takenBack)};
    EXPECT_EQ(serviceShipmentAllTicks(items), (QList<QString>{"u1", "u3"}));
    EXPECT_EQ(serviceShipmentReconcileTicks({"u4", "u3", "u2", "x"}, items), (QList<QString>{"u3"}));
    // Ticking u1 after u3 still gives u1 first: the result is rebuilt in item order, not appended
    // to.
    EXPECT_EQ(serviceShipmentTicksToggled(items, true, "u1", {"u3"}), (QList<QString>{"u1", "u3"}));
    EXPECT_EQ(serviceShipmentTicksToggled(items, false, "u3", {"u3", "u1"}), (QList<QString>{"u1"}));
    EXPECT_EQ(serviceShipmentTicksToggled(items, true, "u2", {}), (QList<QString>{})) << "a received case never ticks";

    struct Case {
        QList<QString> ticks;
        std::optional<bool> want;
    };
    // nullopt is the partly ticked state. Ticks on u2 and u4 count for nothing, so that row is
    // false and not partial.
    for (const Case& c :
         {Case{{}, false}, Case{{"u2", "u4"}, false}, Case{{"u1"}, std::nullopt}, Case{{"u3", "u1"}, true}})
        EXPECT_EQ(serviceShipmentAllTicked(items, c.ticks), c.want) << c.ticks.join(',').toStdString();
    // With no case left to tick, "all ticked" would hold trivially; the rule answers false so that
    // an empty selection never shows as complete.
    EXPECT_EQ(serviceShipmentAllTicked({caseItem("u2", "2", received)}, {"u2"}), false) << "nothing remaining";
}

TEST(ServiceShipmentScanFeedbackRules, RefusalKinds)
{
    using K = ServiceShipmentScanFeedbackENUM;
    // Finding a case already in the box or already ticked is no refusal, as the case is where the
    // user wants it. A case already received is one.
    const std::pair<K, bool> kinds[] = {
        {K::added, false},          {K::alreadyIn, false},     {K::notAdded, true},
        {K::ticked, false},         {K::alreadyTicked, false}, {K::notOnShipment, true},
        {K::alreadyReceived, true}, {K::takenBack, true},      {K::notAtExternalWorkshop, true},
        {K::severalCases, true},
    };
    for (const auto& [kind, refusal] : kinds)
        EXPECT_EQ(ServiceShipmentScanFeedbackENUMX::isRefusal(kind), refusal) << int(kind);
}

TEST(ServiceShipmentScanFeedbackRules, TurnsAndRefusals)
{
    using K = ServiceShipmentScanFeedbackENUM;
    ServiceShipmentScanTurns turns;
    // The object holds the turn counter, while the refusals go in as an argument and come back as
    // a new list, so each call must be given the list from the one before.
    auto [f1, r1] = turns.say(K::notOnShipment, {}, "A1", std::nullopt, "");
    auto [f2, r2] = turns.say(K::notAdded, r1, "B2", std::nullopt, "", "Case is closed");
    auto [f3, r3] = turns.say(K::notOnShipment, r2, "a1 ", std::nullopt, "");
    EXPECT_EQ(f3.turn, 3);
    // A1 is refused twice and both refusals stay: a repeat adds an entry and does not replace the
    // earlier one.
    ASSERT_EQ(r3.size(), 3);
    EXPECT_EQ(r3[0], f3) << "newest first";
    EXPECT_EQ(r3[2], f1);
    EXPECT_EQ(f2.message, "Case is closed");

    // Numbers are compared folded, so ticking "a1" removes the refusals for both "A1" and "a1 "
    // and leaves B2's.
    auto [f4, r4] = turns.say(K::ticked, r3, "a1", QString("u1"), "Phone");
    EXPECT_EQ(f4.turn, 4);
    EXPECT_EQ(f4.serviceOrderUid, QString("u1"));
    EXPECT_EQ(r4, (QList<ServiceShipmentScanFeedback>{f2})) << "a success clears its number's refusals";
    // A success for a number that has no refusals leaves the list as it was. This function takes a
    // finished feedback and does not touch the counter, which is why the current turn below is
    // still 4 and not 5.
    EXPECT_EQ(serviceShipmentScanRefusalsAfter(r4, {K::added, "C3", "", "", std::nullopt, 5}), r4);
    EXPECT_EQ(turns.current(), 4);
}

TEST(ServiceShipmentScanFeedbackRules, AnswerTexts)
{
    using K = ServiceShipmentScanFeedbackENUM;
    struct Case {
        K kind;
        const char* title;
        const char* message;
        const char* want;
    };
    // Titles are trimmed before use. A blank one becomes a dash after "added", but after "ticked"
    // the separator is dropped as well. A message is appended to the "not added" text, which also
    // reads as a full sentence without one.
    const Case cases[] = {
        {K::added, "  Phone  ", "", "SO-7 added · Phone"},
        {K::added, "  ", "", "SO-7 added · —"},
        {K::alreadyIn, "", "", "SO-7 is already in this shipment."},
        {K::notAdded, "", "The case is closed.", "SO-7 was not added. The case is closed."},
        {K::notAdded, "", "", "SO-7 was not added."},
        {K::ticked, " Laptop ", "", "SO-7 ticked · Laptop"},
        {K::ticked, "", "", "SO-7 ticked"},
        {K::alreadyTicked, "", "", "SO-7 is already ticked."},
        {K::notOnShipment, "", "", "SO-7 is not in this shipment."},
        {K::alreadyReceived, "", "", "SO-7 is already received."},
        {K::takenBack, "", "", "SO-7 was taken out of the shipment by the sender."},
        {K::notAtExternalWorkshop, "", "", "SO-7 is not at an external workshop."},
        {K::severalCases, "", "", "SO-7 matches several cases. Tick the right one in the list."},
    };
    for (const Case& c : cases) {
        const ServiceShipmentScanFeedback f{
            c.kind, "SO-7", QString::fromUtf8(c.title), QString::fromUtf8(c.message), std::nullopt, 1};
        EXPECT_EQ(f.text(), QString::fromUtf8(c.want));
    }
}
