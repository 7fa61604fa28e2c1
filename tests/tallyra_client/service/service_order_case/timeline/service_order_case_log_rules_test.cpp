/*
 * Pins down the rules behind a service order's log without building a widget: where an entry
 * shows, how filters and kinds narrow the rows, and what the summaries, counts, day headings and
 * delivery readings say. Small builders make events, messages and rows, and the tests hand them
 * straight to the rule functions. Larger tests are tables whose loop puts the case name in
 * SCOPED_TRACE, so a failure tells which case broke. The expected texts are English, so the
 * fixture sets the app language before a test runs.
 */
#include <gtest/gtest.h>

#include "l10n/localization_scope.h"
#include "service/service_order_case/timeline/service_order_case_log_rules.h"
#include "support/qstring_printer.h"
#include "support/shown_amount.h"

using namespace tallyra;
using TimelinePlace = ServiceOrderCaseLogPlaceENUM;
using TimelineKind = ServiceEventTypeENUM;
using TimelineVis = VisibilityENUM;
using TimelineState = NotificationStateENUM;

namespace {

class ServiceOrderCaseLogRules : public ::testing::Test {
protected:
    // The language sits in a process-wide singleton, so it is set again for each test instead of
    // relying on what an earlier one left there.
    void SetUp() override { LocalizationScope::instance().setAppLanguageCode(QStringLiteral("en")); }
};

// Fills just the four fields given here. Author, amount, payment and the rest keep their defaults
// until a test sets them, and an omitted note stays empty.
ServiceEvent logRulesEvent(const QString& uid, TimelineKind type, TimelineVis visibility, const QString& note = {})
{
    ServiceEvent e;
    e.serviceEventUid = uid;
    e.eventType = type;
    e.visibility = visibility;
    e.note = note;
    return e;
}

// Wraps an event with no messages attached. The key of such a row is the event's uid, which is how
// the filter test recognizes it.
ServiceOrderCaseTimelineRow logRulesRow(const ServiceEvent& e)
{
    ServiceOrderCaseTimelineRow row;
    row.event = e;
    return row;
}

// Builds a row for a message that belongs to no event: row.event is left untouched, and the row's
// key is then the notification's uid. The state is complete, so delivery adds nothing for a test
// to account for.
ServiceOrderCaseTimelineRow logRulesLone(const QString& uid, MessageTypeENUM channel, const QString& recipient)
{
    Notification n;
    n.notificationUid = uid;
    n.messageType = channel;
    n.recipient = recipient;
    n.state = TimelineState::complete;
    ServiceOrderCaseTimelineRow row;
    // The notification goes in twice, as the row's own message and as the single member of its
    // message list.
    row.message = n;
    row.messages = {n};
    return row;
}

// Leaves uid and recipient empty, for tests about state, error text and channel. The channel
// defaults to a known one because an unknown channel changes the answer on sending again.
Notification logRulesMessage(TimelineState state, const QString& error = {},
                             MessageTypeENUM channel = MessageTypeENUM::sms)
{
    Notification n;
    n.state = state;
    n.errorText = error;
    n.messageType = channel;
    return n;
}

} // namespace

TEST_F(ServiceOrderCaseLogRules, PlacesOfEntries)
{
    // One entry together with the expected answer for each of the three places, so a row of the
    // table reads as a full statement about that entry.
    struct Case {
        const char* name;
        TimelineKind type;
        TimelineVis visibility;
        bool portal, papers, staff;
    };
    // Kind and visibility decide together. Report visibility puts a note on the papers alone, but
    // a status change with the same visibility goes to the staff. A public diagnosis is both in
    // the portal and on the papers, a public status change in the portal only. Unknown visibility
    // shows in no place.
    const Case cases[] = {
        {"internal note", TimelineKind::note, TimelineVis::internal, false, false, true},
        {"report note", TimelineKind::note, TimelineVis::report, false, true, false},
        {"public diagnosis", TimelineKind::diagnosis, TimelineVis::public_, true, true, false},
        {"report resolution", TimelineKind::resolution, TimelineVis::report, false, true, false},
        {"report status change", TimelineKind::statusChanged, TimelineVis::report, false, false, true},
        {"public status change", TimelineKind::statusChanged, TimelineVis::public_, true, false, false},
        {"internal status change", TimelineKind::statusChanged, TimelineVis::internal, false, false, true},
        {"unknown note", TimelineKind::note, TimelineVis::unknown, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The same event is asked about all three places, so a rule that adds a place by mistake
        // fails just as one that leaves a place out.
        const ServiceEvent e = logRulesEvent(QStringLiteral("e"), c.type, c.visibility);
        EXPECT_EQ(serviceOrderCaseEntryShowsIn(e, TimelinePlace::portal), c.portal);
        EXPECT_EQ(serviceOrderCaseEntryShowsIn(e, TimelinePlace::papers), c.papers);
        EXPECT_EQ(serviceOrderCaseEntryShowsIn(e, TimelinePlace::staff), c.staff);
    }
}

TEST_F(ServiceOrderCaseLogRules, FiltersKeepEventRowsOfThePlaceAndKindAndDropLoneMessages)
{
    // The mix covers the ways a row can fall out of a filter: "b" is public, "c" is of another
    // kind, "d" has an unknown visibility and "m" has no event at all.
    const QList<ServiceOrderCaseTimelineRow> rows{
        logRulesRow(logRulesEvent("a", TimelineKind::note, TimelineVis::internal)),
        logRulesRow(logRulesEvent("b", TimelineKind::note, TimelineVis::public_)),
        logRulesLone("m", MessageTypeENUM::sms, "+4799999999"),
        logRulesRow(logRulesEvent("c", TimelineKind::statusChanged, TimelineVis::internal)),
        logRulesRow(logRulesEvent("d", TimelineKind::note, TimelineVis::unknown)),
    };
    struct Case {
        const char* name;
        ServiceOrderCaseLogFilter filter;
        QStringList keys;
    };
    // An empty filter lets all five rows through, the lone message included. With a place or a
    // kind set, "m" goes, since it has no event to match. Filtering on staff leaves "a" and "c";
    // adding the note kind leaves "a". "d" passes on kind alone because visibility is not asked
    // about then.
    const Case cases[] = {
        {"none", {}, {"a", "b", "m", "c", "d"}},
        {"staff", {TimelinePlace::staff, std::nullopt}, {"a", "c"}},
        {"portal drops the lone public message", {TimelinePlace::portal, std::nullopt}, {"b"}},
        {"kind alone keeps an unknown visibility", {std::nullopt, TimelineKind::note}, {"a", "b", "d"}},
        {"staff notes", {TimelinePlace::staff, TimelineKind::note}, {"a"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QStringList keys;
        for (const ServiceOrderCaseTimelineRow& row : serviceOrderCaseFilteredTimelineRows(rows, c.filter))
            keys.append(row.key());
        // Comparing the key lists checks the order too: a filter must leave the surviving rows in
        // the order they came.
        EXPECT_EQ(keys, c.keys);
    }
}

TEST_F(ServiceOrderCaseLogRules, KindsInDeclarationOrderUnknownLastAndTheChosenKindDroppedWhileAbsent)
{
    // The kinds arrive out of order, with unknown in the middle, note twice and a lone message
    // between them, so that sorting, removal of duplicates and skipping of eventless rows are
    // tested in one go.
    const QList<ServiceOrderCaseTimelineRow> rows{
        logRulesRow(logRulesEvent("a", TimelineKind::salePaid, TimelineVis::internal)),
        logRulesRow(logRulesEvent("b", TimelineKind::unknown, TimelineVis::internal)),
        logRulesRow(logRulesEvent("c", TimelineKind::note, TimelineVis::internal)),
        logRulesLone("m", MessageTypeENUM::email, "a@b.no"),
        logRulesRow(logRulesEvent("d", TimelineKind::statusChanged, TimelineVis::internal)),
        logRulesRow(logRulesEvent("e", TimelineKind::note, TimelineVis::public_)),
    };
    // Six rows give four kinds: the two notes count once, "m" adds none, and unknown moves from
    // second place to the end.
    const QList<TimelineKind> types = serviceOrderCaseTimelineEventTypes(rows);
    EXPECT_EQ(types,
              (QList<TimelineKind>{TimelineKind::statusChanged, TimelineKind::note, TimelineKind::salePaid,
                                   TimelineKind::unknown}));

    // No row above is a quoteSent, so this filter names a kind the log does not hold at the
    // moment.
    const ServiceOrderCaseLogFilter chosen{TimelinePlace::staff, TimelineKind::quoteSent};
    // The absent kind is dropped and the place stays. Otherwise the log would be narrowed by a
    // kind that its rows cannot match.
    EXPECT_EQ(serviceOrderCaseActiveLogFilter(chosen, types),
              (ServiceOrderCaseLogFilter{TimelinePlace::staff, std::nullopt}));
    // Once the kind is among the types, the same chosen filter is active in full. A caller must
    // therefore hold on to the chosen filter and work out the active one from it, not overwrite
    // the first with the second.
    EXPECT_EQ(serviceOrderCaseActiveLogFilter(chosen, types + QList<TimelineKind>{TimelineKind::quoteSent}), chosen);
    // Changing the place leaves the kind alone, and the kind survives here even though it is
    // absent from the rows.
    EXPECT_EQ(chosen.withPlace(std::nullopt), (ServiceOrderCaseLogFilter{std::nullopt, TimelineKind::quoteSent}));
}

TEST_F(ServiceOrderCaseLogRules, CountTexts)
{
    // The arguments are the total, whether a filter is on, and the number that match: 12, true and
    // 3 give "3 of 12 entries".
    EXPECT_EQ(serviceOrderCaseLogCountText(12, true, 3), QStringLiteral("3 of 12 entries, newest first"));
    // With no filter the total stands alone, and a total of one takes the singular word.
    EXPECT_EQ(serviceOrderCaseLogCountText(1, false, 1), QStringLiteral("1 entry, newest first"));
    EXPECT_EQ(serviceOrderCaseLogCountText(12, false, 12), QStringLiteral("12 entries, newest first"));
}

TEST_F(ServiceOrderCaseLogRules, RowSummaries)
{
    // Newlines, tabs and double spaces must shrink to single spaces and the ends be trimmed, since
    // a row has one line: the result is "Screen cracked left".
    ServiceEvent note =
        logRulesEvent("n", TimelineKind::note, TimelineVis::internal, QStringLiteral("  Screen\n cracked\t\tleft  "));
    note.tenantUserDisplayName = QStringLiteral("Kari Nordmann");
    ServiceEvent status = logRulesEvent("s", TimelineKind::statusChanged, TimelineVis::internal);
    // The spaces around the name must not reach the initials, which are still expected to be KN.
    status.tenantUserDisplayName = QStringLiteral(" Kari Nordmann ");
    ServiceEvent quote = logRulesEvent("q", TimelineKind::quoteApproved, TimelineVis::public_);
    // Amounts are held in hundredths: 150000 is shown as 1 500,00 and 129900 further down as 1
    // 299,00.
    quote.quoteAmount = 150000;
    quote.quoteDecisionVia = ServiceQuoteDecisionViaENUM::phone;
    ServiceEvent paid = logRulesEvent("p", TimelineKind::salePaid, TimelineVis::internal);
    paid.paidVia = ServiceEventPaidViaENUM::invoice;
    ServiceEvent bare = logRulesEvent("b", TimelineKind::salePaid, TimelineVis::internal);
    // The value none must add no words, so this row ends up as the bare label "Sale paid".
    bare.paidVia = ServiceEventPaidViaENUM::none;
    ServiceOrderCaseEntryFacts moved;
    moved.movedWords = QStringLiteral("Store changed from Storgata to Torget");
    // A price saved with nothing ticked sent nothing; one sent by e-mail names its message on the
    // event, whether or not the case's messages were read.
    ServiceEvent saved = logRulesEvent("qs", TimelineKind::quoteSent, TimelineVis::public_);
    saved.quoteAmount = 129900;
    // Copied from the saved quote, so the notification added below is the sole difference between
    // "Quote saved" and "Quote sent".
    ServiceEvent mailed = saved;
    ServiceEventNotification mail;
    mail.notificationUid = QStringLiteral("mail-1");
    mail.type = MessageTypeENUM::email;
    mailed.notifications = {mail};
    ServiceOrderCaseTimelineRow mailedWithMessage = logRulesRow(mailed);
    mailedWithMessage.messages = {logRulesMessage(TimelineState::complete, {}, MessageTypeENUM::email)};
    // Here the event names no notification, but the row carries a message. That is enough for
    // "Quote sent", even with the message failed: the label tells that something was sent out, not
    // that it arrived.
    ServiceOrderCaseTimelineRow savedWithMessage = logRulesRow(saved);
    savedWithMessage.messages = {logRulesMessage(TimelineState::failed, {}, MessageTypeENUM::sms)};

    struct Case {
        const char* name;
        ServiceOrderCaseTimelineRow row;
        QString statusName;
        ServiceOrderCaseEntryFacts facts;
        QString text;
        bool bold;
        // Initials shown at the end of the row. The note has an author as well but expects none
        // here, while the status change expects KN.
        std::optional<QString> initials;
        // A phone number's groups ("999 99 999") are no amount's: its text is compared as written.
        bool phone = false;
    };
    // A note's text follows its label after a space and the label is bold; the other facts are
    // joined with " · " and their label is not bold. Facts that are missing leave no stray
    // separator: "Sale paid · On invoice" has no amount in it.
    const Case cases[] = {
        {"one-line note", logRulesRow(note), {}, {}, "Note Screen cracked left", true, std::nullopt},
        {"status change with initials at the end",
         logRulesRow(status),
         "Ready",
         {},
         "Status changed · Set to Ready",
         false,
         "KN"},
        {"a status no longer known shows as its uid",
         logRulesRow(status),
         "st-gone",
         {},
         "Status changed · Set to st-gone",
         false,
         "KN"},
        {"move",
         logRulesRow(logRulesEvent("m", TimelineKind::moved, TimelineVis::internal)),
         {},
         moved,
         "Moved · Store changed from Storgata to Torget",
         false,
         std::nullopt},
        // The amount as Price shows it, not "1500.00".
        {"quote facts", logRulesRow(quote), {}, {}, "Quote approved · 1 500,00 · On the phone", false, std::nullopt},
        {"paid on invoice without amount", logRulesRow(paid), {}, {}, "Sale paid · On invoice", false, std::nullopt},
        {"paid facts empty", logRulesRow(bare), {}, {}, "Sale paid", false, std::nullopt},
        {"quote saved, nothing sent", logRulesRow(saved), {}, {}, "Quote saved · 1 299,00", false, std::nullopt},
        {"quote sent, messages not read", logRulesRow(mailed), {}, {}, "Quote sent · 1 299,00", false, std::nullopt},
        {"quote sent with its message", mailedWithMessage, {}, {}, "Quote sent · 1 299,00", false, std::nullopt},
        {"quote whose message is in the log", savedWithMessage, {}, {}, "Quote sent · 1 299,00", false, std::nullopt},
        // The recipient as the staff read it: a home number nationally, a foreign one with its code.
        {"lone SMS",
         logRulesLone("m", MessageTypeENUM::sms, "+4799999999"),
         {},
         {},
         "Message · 999 99 999",
         false,
         std::nullopt,
         true},
        {"lone SMS, number given with spaces",
         logRulesLone("m", MessageTypeENUM::sms, "+47 999 99 999"),
         {},
         {},
         "Message · 999 99 999",
         false,
         std::nullopt,
         true},
        {"lone SMS to Sweden",
         logRulesLone("m", MessageTypeENUM::sms, "+46701234567"),
         {},
         {},
         "Message · +46 70 123 45 67",
         false,
         std::nullopt,
         true},
        {"lone e-mail",
         logRulesLone("m", MessageTypeENUM::email, "kari@example.no"),
         {},
         {},
         "Message · kari@example.no",
         false,
         std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The status name and the moved words are worked out by the caller and passed in; the
        // event in the row does not hold them.
        const ServiceOrderCaseRowSummary summary = serviceOrderCaseRowSummary(c.row, c.statusName, c.facts);
        EXPECT_EQ(summary.text(), c.phone ? c.text : tallyra::test::shownAmounts(c.text));
        EXPECT_EQ(summary.labelIsBold, c.bold);
        EXPECT_EQ(serviceOrderCaseSystemAuthorInitials(c.row), c.initials);
    }
}

TEST_F(ServiceOrderCaseLogRules, DeliveryReading)
{
    struct Case {
        const char* name;
        QList<Notification> messages;
        // The error text comes first, then the state. Text is expected in the uncertain case
        // alone: a failed message's "Bad number" is left out of the reading.
        ServiceOrderCaseDeliveryReading reading;
    };
    // Several messages are reduced to the one state that most needs attention. Failed comes first,
    // then in progress with an error text (uncertain), then unknown, then in progress; not started
    // still wins over complete. An error of blanks counts as no error, so that message is merely
    // in progress.
    const Case cases[] = {
        {"empty is complete", {}, {QString(), TimelineState::complete}},
        {"failed wins over uncertain",
         {logRulesMessage(TimelineState::inProgress, "No report yet"),
          logRulesMessage(TimelineState::failed, "Bad number")},
         {QString(), TimelineState::failed}},
        {"uncertain",
         {logRulesMessage(TimelineState::complete), logRulesMessage(TimelineState::inProgress, "No report yet")},
         {"No report yet", TimelineState::inProgress}},
        {"blank error is not uncertain",
         {logRulesMessage(TimelineState::inProgress, "  ")},
         {QString(), TimelineState::inProgress}},
        {"unknown before in progress",
         {logRulesMessage(TimelineState::inProgress), logRulesMessage(TimelineState::unknown)},
         {QString(), TimelineState::unknown}},
        {"not started last",
         {logRulesMessage(TimelineState::notStarted), logRulesMessage(TimelineState::complete)},
         {QString(), TimelineState::notStarted}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(serviceOrderCaseDeliveryReading(c.messages), c.reading);
    }
    // Sending again takes both a failed state and a known channel; the two checks below each
    // remove one of these.
    EXPECT_TRUE(serviceOrderCaseOffersSendAgain(logRulesMessage(TimelineState::failed)));
    EXPECT_FALSE(serviceOrderCaseOffersSendAgain(logRulesMessage(TimelineState::failed, {}, MessageTypeENUM::unknown)));
    EXPECT_FALSE(serviceOrderCaseOffersSendAgain(logRulesMessage(TimelineState::inProgress)));
}

TEST_F(ServiceOrderCaseLogRules, SharedScreenOnlyWithAnotherAccount)
{
    ServiceEvent e = logRulesEvent("e", TimelineKind::note, TimelineVis::internal);
    // One event goes through three stages: no screen account, the author's own account, and
    // another account. Only the last counts as a shared screen.
    e.tenantUserUid = QStringLiteral("u1");
    EXPECT_FALSE(serviceOrderCaseEntryIsOnSharedScreen(e));
    e.screenAccountTenantUserUid = QStringLiteral("u1");
    EXPECT_FALSE(serviceOrderCaseEntryIsOnSharedScreen(e));
    // The spaces around the uid do not keep it from counting as a different account.
    e.screenAccountTenantUserUid = QStringLiteral(" u2 ");
    EXPECT_TRUE(serviceOrderCaseEntryIsOnSharedScreen(e));
}

TEST_F(ServiceOrderCaseLogRules, DayHeadingsInTheLocalesOwnForm)
{
    // Day 28 cannot be read as a month, so a mix-up of day and month would show.
    const QDate day(2026, 12, 28);
    // The language is an argument: the German and Norwegian forms below are expected while the app
    // language is still English.
    EXPECT_EQ(serviceOrderCaseTimelineDayHeading(day, QStringLiteral("en")), QStringLiteral("December 28, 2026"));
    EXPECT_EQ(serviceOrderCaseTimelineDayHeading(day, QStringLiteral("de")), QStringLiteral("28. Dezember 2026"));
    EXPECT_EQ(serviceOrderCaseTimelineDayHeading(day, QStringLiteral("nb")), QStringLiteral("28. desember 2026"));
}
