/*
 * Checks the rules behind the checklist card as plain functions over values, without building a
 * widget. Small helpers make job types and answers, and the tests follow the data from a case to
 * its blocks, then to item keys, tallies and the block to open first, and on to what a row shows
 * while an answer is being saved. Time zone and current time are passed in as arguments, so
 * results do not depend on the machine's clock or zone.
 */
#include <gtest/gtest.h>

#include "core/time/date_utils.h"
#include "data/models/service/service_configuration.h"
#include "l10n/app_localizations.h"
#include "l10n/localization_scope.h"
#include "service/service_order_case/rules/service_order_checklist_card.h"
#include "support/qstring_printer.h"

using namespace tallyra;

namespace service_order_checklist_card_tests {

ServiceJobType checklistJobType(const char* uid, const char* name, QList<QString> items)
{
    ServiceJobType t;
    t.serviceJobTypeUid = QString::fromUtf8(uid);
    t.name = QString::fromUtf8(name);
    t.checklistItems = std::move(items);
    return t;
}

// An empty uid makes an answer to an intake item, one that belongs to no job type. The user name
// is the same throughout, since no test tells answers apart by it.
ServiceOrderChecklistAnswer checklistAnswer(const char* uid, const char* item, bool checked)
{
    ServiceOrderChecklistAnswer a;
    a.serviceJobTypeUid = QString::fromUtf8(uid);
    a.item = QString::fromUtf8(item);
    a.checked = checked;
    a.tenantUserDisplayName = QStringLiteral("Kari");
    return a;
}

// Puts uid and title into one string, so a single comparison covers which blocks there are, their
// order and their titles. The intake block has no uid, so its string begins with the bar.
QList<QString> titlesOf(const QList<ServiceOrderChecklistBlock>& blocks)
{
    QList<QString> titles;
    for (const auto& b : blocks)
        titles.append(b.serviceJobTypeUid + u'|' + b.title);
    return titles;
}

class ServiceOrderChecklistCard : public ::testing::Test {
protected:
    void SetUp() override { LocalizationScope::instance().setAppLanguageCode(QStringLiteral("en")); }
    const AppLocalizations& l = AppLocalizations::current();
    // The gaps are deliberate test data: jt-wash has no items, while jt-gears and jt-nameless have
    // items but no name.
    QList<ServiceJobType> jobTypes = {
        checklistJobType("jt-brakes", "Brakes", {QStringLiteral("Pads"), QStringLiteral("Discs")}),
        checklistJobType("jt-wash", "Wash", {}),
        checklistJobType("jt-gears", "", {QStringLiteral("Indexing")}),
        checklistJobType("jt-nameless", "", {QStringLiteral("Spokes")}),
    };
};

TEST_F(ServiceOrderChecklistCard, BlocksFollowTheCasesJobTypesWithTheIntakeLast)
{
    ServiceOrder c;
    // Six entries leave three job type blocks. Gears appears once, under the title of its first
    // entry; brakes has no title on the case and takes the job type's name; nameless has neither
    // and shows its uid. Wash is dropped for having no items, and the unknown one because no job
    // type matches it.
    c.serviceJobTypes = {{QStringLiteral("jt-gears"), QStringLiteral("Gear tune")},
                         {QStringLiteral("jt-brakes"), QString()},
                         {QStringLiteral("jt-wash"), QStringLiteral("Wash")},
                         {QStringLiteral("jt-unknown"), QStringLiteral("Unknown")},
                         {QStringLiteral("jt-gears"), QStringLiteral("Again")},
                         {QStringLiteral("jt-nameless"), QString()}};
    c.intakeChecklistItems = {QStringLiteral("Scratch on frame")};
    c.checklistAnswers = {checklistAnswer("jt-brakes", "Pads", true), checklistAnswer("jt-brakes", "discs", false),
                          checklistAnswer("", "Scratch on frame", false)};

    const auto blocks = serviceOrderChecklistBlocks(jobTypes, l, c);
    EXPECT_EQ(
        titlesOf(blocks),
        (QList<QString>{"jt-gears|Gear tune", "jt-brakes|Brakes", "jt-nameless|jt-nameless", "|Agreed at intake"}));
    // An answer differing in case is not matched.
    ASSERT_EQ(blocks[1].items.size(), 2);
    ASSERT_TRUE(blocks[1].items[0].storedAnswer);
    EXPECT_TRUE(blocks[1].items[0].storedAnswer->checked);
    EXPECT_FALSE(blocks[1].items[1].storedAnswer);
    // Here an answer exists and says no, which is not the same as Discs above, where no answer was
    // found at all.
    ASSERT_TRUE(blocks[3].items[0].storedAnswer);
    EXPECT_FALSE(blocks[3].items[0].storedAnswer->checked);

    // Job types not read: only the intake block.
    EXPECT_EQ(titlesOf(serviceOrderChecklistBlocks({}, l, c)), (QList<QString>{"|Agreed at intake"}));
}

TEST_F(ServiceOrderChecklistCard, StagesCarryingAndStartStatuses)
{
    using S = ServiceStateENUM;
    using G = ServiceOrderChecklistStageENUM;
    // The groups cannot be told from the state names: waitingSupplier counts as work while
    // awaitingProduct comes before it, and an unknown state is treated as after the work.
    const std::pair<S, G> stages[] = {
        {S::inProgress, G::work},
        {S::waitingCustomer, G::work},
        {S::waitingSupplier, G::work},
        {S::awaitingProduct, G::beforeWork},
        {S::notStarted, G::beforeWork},
        {S::inTransit, G::beforeWork},
        {S::atExternalWorkshop, G::afterWork},
        {S::readyForPickup, G::afterWork},
        {S::complete, G::afterWork},
        {S::cancelled, G::afterWork},
        {S::unknown, G::afterWork},
    };
    for (const auto& [state, stage] : stages)
        EXPECT_EQ(ServiceOrderChecklistStageENUMX::of(state), stage) << int(state);

    // Answers alone do not make a case carry checklists, while a single intake item does, even
    // unanswered.
    ServiceOrder answersOnly;
    answersOnly.checklistAnswers = {checklistAnswer("jt-brakes", "Pads", true)};
    EXPECT_FALSE(serviceOrderCarriesChecklists(answersOnly));
    ServiceOrder intakeOnly;
    intakeOnly.intakeChecklistItems = {QStringLiteral("x")};
    EXPECT_TRUE(serviceOrderCarriesChecklists(intakeOnly));

    const auto status = [](const char* uid, S state, bool deprecated) {
        ServiceStatus s;
        s.serviceStatusUid = QString::fromUtf8(uid);
        s.serviceState = state;
        s.deprecated = deprecated;
        return s;
    };
    // Only bench passes both conditions. The status old is in progress but deprecated, and ready
    // is current but in another state.
    const ServiceStatus bench = status("bench", S::inProgress, false);
    const ServiceStatus old = status("old", S::inProgress, true);
    const ServiceStatus ready = status("ready", S::readyForPickup, false);
    EXPECT_EQ(serviceOrderChecklistStartStatuses({old, ready, bench}), QList<ServiceStatus>{bench});
    EXPECT_TRUE(serviceOrderChecklistStartStatuses({old, ready}).isEmpty());
}

TEST_F(ServiceOrderChecklistCard, KeysTalliesAndTheFirstOpenBlock)
{
    // The key is a compact JSON array with the uid first, although the function takes the item
    // first.
    EXPECT_EQ(serviceOrderChecklistItemKey(QStringLiteral("Pads"), QStringLiteral("jt-1")),
              QStringLiteral("[\"jt-1\",\"Pads\"]"));
    EXPECT_EQ(serviceOrderChecklistItemKey(QStringLiteral("a\",\"b"), QString()),
              QStringLiteral("[\"\",\"a\\\",\\\"b\"]"));
    // Joined without escaping, both pairs would give ["a","","b"] and two different items would
    // share one key. Escaping the inner quotes keeps them apart.
    EXPECT_NE(serviceOrderChecklistItemKey(QStringLiteral("b"), QStringLiteral("a\",\"")),
              serviceOrderChecklistItemKey(QStringLiteral("\",\"b"), QStringLiteral("a")));

    EXPECT_EQ(ServiceOrderChecklistTally::of({}), (ServiceOrderChecklistTally{0, 0, 0}));
    // Two of the three rows are answered: false counts as an answer just as true does, and only
    // nullopt is open.
    EXPECT_EQ(ServiceOrderChecklistTally::of({true, false, std::nullopt}), (ServiceOrderChecklistTally{2, 3, 1}));

    // This block is finished although its only answer is no, because being answered is what
    // counts. The next one is open since z has no answer.
    const ServiceOrderChecklistBlock done{
        QStringLiteral("a"), QStringLiteral("A"), {{QStringLiteral("x"), checklistAnswer("a", "x", false)}}};
    const ServiceOrderChecklistBlock open{
        QStringLiteral("b"),
        QStringLiteral("B"),
        {{QStringLiteral("y"), checklistAnswer("b", "y", true)}, {QStringLiteral("z"), std::nullopt}}};
    using G = ServiceOrderChecklistStageENUM;
    EXPECT_EQ(serviceOrderChecklistFirstOpenBlock({done, open}, G::work), QStringLiteral("b"));
    EXPECT_EQ(serviceOrderChecklistFirstOpenBlock({done}, G::work), std::nullopt);
    // The same open block is not offered before or after the work; only the work stage names a
    // block to open.
    EXPECT_EQ(serviceOrderChecklistFirstOpenBlock({done, open}, G::beforeWork), std::nullopt);
    EXPECT_EQ(serviceOrderChecklistFirstOpenBlock({done, open}, G::afterWork), std::nullopt);

    EXPECT_TRUE((ServiceOrderOwedChecklist{{}, {}, {}, {}}).asksNothing());
    EXPECT_FALSE((ServiceOrderOwedChecklist{{}, {}, {QStringLiteral("x")}, {std::nullopt}}).asksNothing());
}

TEST_F(ServiceOrderChecklistCard, AShownRowFollowsTheGivenAnswerUntilTheCaseMovesOn)
{
    ServiceOrder current;
    current.serviceOrderUid = QStringLiteral("case-1");
    // Same uid as current and a different title, so it stands for the same case in another state.
    // A rule that compared only uids could not tell the two apart.
    ServiceOrder older = current;
    older.title = QStringLiteral("before");
    const ServiceOrderChecklistItem passed{QStringLiteral("Pads"), checklistAnswer("jt", "Pads", true)};

    struct Row {
        const char* name;
        std::optional<ServiceOrderChecklistGiven> given;
        ServiceOrderChecklistShownItem shown;
    };
    // While a save is running, the given answer is shown, even when it clears the row. Once
    // landed, it holds only as long as the case it landed on equals the current one; with older
    // the row goes back to the stored answer. A landed answer equal to the stored one also brings
    // the stored details along.
    const Row rows[] = {
        {"noGiven", std::nullopt, {QStringLiteral("Pads"), true, true, false, passed.storedAnswer}},
        {"clearingWhileSaving",
         ServiceOrderChecklistGiven{std::nullopt, true, true, std::nullopt},
         {QStringLiteral("Pads"), std::nullopt, true, true, std::nullopt}},
        {"clearedLandedOnCurrent",
         ServiceOrderChecklistGiven{std::nullopt, std::nullopt, false, current},
         {QStringLiteral("Pads"), std::nullopt, std::nullopt, false, std::nullopt}},
        {"clearedLandedOnOlder",
         ServiceOrderChecklistGiven{std::nullopt, std::nullopt, false, older},
         {QStringLiteral("Pads"), true, true, false, passed.storedAnswer}},
        {"landedEqualToStored",
         ServiceOrderChecklistGiven{true, true, false, current},
         {QStringLiteral("Pads"), true, true, false, passed.storedAnswer}},
    };
    for (const Row& row : rows)
        EXPECT_EQ(serviceOrderChecklistShownItem(passed, row.given, current), row.shown) << row.name;
}

TEST_F(ServiceOrderChecklistCard, AnsweredAtIsTheTimeTodayAndTheDayOtherwiseAcrossSummerTime)
{
    const QTimeZone oslo("Europe/Oslo");
    // 00:30 UTC is 01:30 in Oslo at one hour ahead, and 01:30 UTC is 03:30 at two hours ahead.
    // 23:30 UTC on the 28th is 00:30 on the 29th in Oslo, so it counts as today although the UTC
    // dates differ. 21:00 UTC on the 28th is 22:00 that day, which is yesterday.
    struct At {
        QDateTime answeredAt;
        QDateTime now;
        // Null for an answer from another day. The wording of the date is then left open, and the
        // text must only contain no colon, meaning no time of day.
        const char* text;
    };
    // 29 March 2026: clocks go from 02:00 to 03:00 in Oslo.
    const At cases[] = {
        // Before and after the change at 01:00 UTC.
        {QDateTime(QDate(2026, 3, 29), QTime(0, 30), Qt::UTC), QDateTime(QDate(2026, 3, 29), QTime(20, 0), Qt::UTC),
         "01:30"},
        {QDateTime(QDate(2026, 3, 29), QTime(1, 30), Qt::UTC), QDateTime(QDate(2026, 3, 29), QTime(20, 0), Qt::UTC),
         "03:30"},
        {QDateTime(QDate(2026, 3, 28), QTime(23, 30), Qt::UTC), QDateTime(QDate(2026, 3, 29), QTime(8, 0), Qt::UTC),
         "00:30"},
        // 22:30 UTC on the 29th is already the 30th in Oslo.
        {QDateTime(QDate(2026, 3, 29), QTime(22, 30), Qt::UTC), QDateTime(QDate(2026, 3, 30), QTime(7, 0), Qt::UTC),
         "00:30"},
        {QDateTime(QDate(2026, 3, 28), QTime(21, 0), Qt::UTC), QDateTime(QDate(2026, 3, 29), QTime(8, 0), Qt::UTC),
         nullptr},
    };
    for (const At& c : cases) {
        const QString text = formatServiceOrderChecklistAnsweredAt(c.answeredAt, QStringLiteral("en"), l, c.now, oslo);
        if (c.text)
            EXPECT_EQ(text, QString::fromUtf8(c.text)) << c.answeredAt.toString(Qt::ISODate).toStdString();
        else
            EXPECT_FALSE(text.contains(u':')) << text.toStdString();
    }
}

} // namespace service_order_checklist_card_tests
