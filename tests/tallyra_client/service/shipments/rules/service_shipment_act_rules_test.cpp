/*
 * Checks the rules behind sending and receiving shipments on plain values, without a window or a
 * client: the choice of customer message, the preview of what customers get, the own text put into
 * templates, the wording of failures and the cases at external workshops. The message choice and
 * the preview run from tables whose rows become named tests, so a new case there is a new row.
 * Preview parts are flattened into one line of text first, so each row states its whole
 * expectation, the order included. The other tests build their input with small helpers and
 * compare field by field.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "data/repository/exceptions.h"
#include "service/shipments/rules/service_shipment_act_outcome.h"
#include "service/shipments/rules/service_shipment_external_cases.h"
#include "service/shipments/rules/service_shipment_message_choice.h"
#include "service/shipments/rules/service_shipment_message_preview.h"
#include "support/qstring_printer.h"
#include "tallyra_api/http_client.h"

using namespace tallyra;

namespace service_shipment_act_rules_tests {

using Mode = ServiceShipmentCustomerMessageModeENUM;
using Leg = ServiceShipmentLegENUM;

// ---- The message choice

struct ChoiceCase {
    // Becomes part of the test's name, so it must be unique in the table and hold nothing but
    // letters, digits and underscores, as GoogleTest demands.
    const char* name;
    ServiceShipmentMessageChoice choice;
    bool textMissing;
    bool channelMissing;
    // What `customerMessage()` must give, which may hold less than was typed or put the channels
    // in another order.
    ServiceShipmentCustomerMessage sent;
};

class ServiceShipmentMessageChoiceCases : public ::testing::TestWithParam<ChoiceCase> {};

TEST_P(ServiceShipmentMessageChoiceCases, TellsWhatIsMissingAndWhatIsSent)
{
    const ChoiceCase& c = GetParam();
    EXPECT_EQ(c.choice.isTextMissing(), c.textMissing);
    EXPECT_EQ(c.choice.isChannelMissing(), c.channelMissing);
    // Completeness has no column of its own: it must follow from the two flags.
    EXPECT_EQ(c.choice.isComplete(), !c.textMissing && !c.channelMissing);
    EXPECT_EQ(c.choice.customerMessage(), c.sent);
}

// Only `ownText` passes the text and the channels on, and only there can something be missing. In
// the other modes the choice keeps what was typed while the message leaves both empty. An
// incomplete choice still gives a message: "   \n " is trimmed to an empty text and its SMS
// channel stays.
const ChoiceCase kChoiceCases[] = {
    {"AsUsualSendsTheModeAlone",
     {Mode::statusRules, "typed", {MessageTypeENUM::sms}},
     false,
     false,
     {Mode::statusRules, "", {}}},
    {"BlanksOnlyLackTheText",
     {Mode::ownText, "   \n ", {MessageTypeENUM::sms}},
     true,
     false,
     {Mode::ownText, "", {MessageTypeENUM::sms}}},
    {"ATextWithoutChannelLacksTheChannel", {Mode::ownText, "Hei", {}}, false, true, {Mode::ownText, "Hei", {}}},
    {"TrimmedAndSmsBeforeEmail",
     {Mode::ownText, "  Ready soon  ", {MessageTypeENUM::email, MessageTypeENUM::sms}},
     false,
     false,
     {Mode::ownText, "Ready soon", {MessageTypeENUM::sms, MessageTypeENUM::email}}},
    {"NoneKeepsTheTypedTextButSendsNothingOfIt",
     {Mode::none, "kept", {MessageTypeENUM::sms}},
     false,
     false,
     {Mode::none, "", {}}},
};

// Names each test after its row in place of an index, so a failure tells which case broke.
INSTANTIATE_TEST_SUITE_P(, ServiceShipmentMessageChoiceCases, ::testing::ValuesIn(kChoiceCases),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- The preview parts

ServiceStatusRule actRule(const char* status, MessageTypeENUM channel, const char* type, bool active = true)
{
    ServiceStatusRule rule;
    rule.serviceStatusUid = status;
    rule.messageType = channel;
    rule.templateType = type;
    rule.active = active;
    return rule;
}

// Makes a text for just the types listed. A type left out has none, which the rows about missing
// texts build on.
ServiceTemplateTexts actTexts(QStringList types)
{
    ServiceTemplateTexts texts;
    for (const QString& type : types)
        texts.entries.append({type, ServiceTemplateText{"Subject " + type, "Body " + type, "nb"}});
    return texts;
}

// Fills only the uid, the status and the leg, the fields by which finished cases are grouped and
// counted.
ServiceShipmentItem actFinished(const char* uid, const char* status, Leg leg)
{
    ServiceShipmentItem item;
    item.serviceOrderUid = uid;
    item.serviceStatusUid = status;
    item.leg = leg;
    return item;
}

// The input that each row then changes. For "s-home" the email rule stands before the SMS rule,
// yet the rows expect "SMS_B,EMAIL_B", so the order must come from the tested code. The only rule
// of "s-silent" is inactive.
ServiceShipmentPreviewInput actBaseInput()
{
    ServiceShipmentPreviewInput in;
    in.statusRules = {actRule("s-work", MessageTypeENUM::sms, "SMS_A"),
                      actRule("s-home", MessageTypeENUM::email, "EMAIL_B"),
                      actRule("s-home", MessageTypeENUM::sms, "SMS_B"), actRule("s-ext", MessageTypeENUM::sms, "SMS_E"),
                      actRule("s-silent", MessageTypeENUM::sms, "SMS_OFF", false)};
    in.texts = actTexts({"SMS_A", "SMS_B", "EMAIL_B", "SMS_E"});
    return in;
}

// Writes the parts as one line, such as "toStore count=2 status=s-home types=SMS_B,EMAIL_B
// waiting", joined by " | ". A dash stands for a count or status that is absent, while nothing
// after "types=" means that no message type applies. The marks appear only when set, in the fixed
// order waiting, kept, return. An empty list gives an empty string.
QString describedParts(const QList<ServiceShipmentPreviewPart>& parts)
{
    QStringList out;
    for (const auto& p : parts) {
        QString line = p.keyEnding();
        line += QStringLiteral(" count=") + (p.caseCount ? QString::number(*p.caseCount) : QStringLiteral("-"));
        line += QStringLiteral(" status=") + p.serviceStatusUid.value_or(QStringLiteral("-"));
        line += QStringLiteral(" types=") + QStringList(p.statusTypes).join(u',');
        if (p.waitingForSale)
            line += QStringLiteral(" waiting");
        if (p.keepsStatus)
            line += QStringLiteral(" kept");
        if (p.onReturnStatus)
            line += QStringLiteral(" return");
        out << line;
    }
    return out.join(QStringLiteral(" | "));
}

struct PreviewCase {
    const char* name;
    // Gets a fresh base input for each row, so the changes of one row cannot reach another.
    std::function<void(ServiceShipmentPreviewInput&)> setUp;
    const char* parts;
};

class ServiceShipmentPreviewPartCases : public ::testing::TestWithParam<PreviewCase> {};

TEST_P(ServiceShipmentPreviewPartCases, GroupsTheCasesByTheStatusTheyGet)
{
    ServiceShipmentPreviewInput in = actBaseInput();
    GetParam().setUp(in);
    EXPECT_EQ(describedParts(serviceShipmentPreviewParts(in)), QString::fromUtf8(GetParam().parts));
}

// The key "one" stands for a single group: legs merged by a shared status, or a box whose cases
// all go one way. Otherwise each leg has its own part, the workshop first. Counts show up in the
// rows that receive, while those that send leave them open.
const PreviewCase kPreviewCases[] = {
    {"SendingWithOneStatusForBothLegsMerges",
     [](auto& in) {
         // The same status on both legs means the same message for all cases, so a split would
         // tell nothing and the two become one part.
         in.actStatuses.sentToWorkshop = "s-work";
         in.actStatuses.sentToStore = "s-work";
     },
     "one count=- status=s-work types=SMS_A"},
    {"SendingWithTwoStatusesGivesBothLegsWithoutCounts",
     [](auto& in) {
         in.actStatuses.sentToWorkshop = "s-work";
         in.actStatuses.sentToStore = "s-home";
     },
     "toWorkshop count=- status=s-work types=SMS_A | toStore count=- status=s-home types=SMS_B,EMAIL_B"},
    {"SendingABoxWhoseCasesAllGoToTheWorkshopShowsThatLegOnly",
     [](auto& in) {
         // Naming the legs limits the preview to the ways the box really holds. The two rows
         // before leave them empty, and both ways are considered.
         in.legs = {Leg::toWorkshop};
         in.actStatuses.sentToWorkshop = "s-work";
         in.actStatuses.sentToStore = "s-home";
     },
     "one count=- status=s-work types=SMS_A"},
    {"SendingABoxWhoseCasesGoHomeShowsThatLegOnly",
     [](auto& in) {
         in.legs = {Leg::toStore};
         in.actStatuses.sentToWorkshop = "s-work";
         in.actStatuses.sentToStore = "s-home";
     },
     "one count=- status=s-home types=SMS_B,EMAIL_B"},
    {"ReceivingThreeAndTwoWithoutSalesSaysTheSecondWaits",
     [](auto& in) {
         // The five legs are counted by direction, three to the workshop and two to the store.
         // `createSales` stays at its default here, and only the part to the store is marked as
         // waiting.
         in.act = ServiceShipmentActENUM::receive;
         in.legs = {Leg::toWorkshop, Leg::toStore, Leg::toWorkshop, Leg::toStore, Leg::toWorkshop};
         in.actStatuses.receivedAtWorkshop = "s-work";
         in.actStatuses.receivedAtStore = "s-home";
     },
     "toWorkshop count=3 status=s-work types=SMS_A | toStore count=2 status=s-home types=SMS_B,EMAIL_B waiting"},
    {"AllFinishedKeepTheirStatusesWithoutTexts",
     [](auto& in) {
         // Finished cases are grouped by the status they already have, whatever their leg: "a" and
         // "c" go different ways but share "s-done", so that part counts 2. The groups come in the
         // order in which their status first appears.
         in.act = ServiceShipmentActENUM::receive;
         in.finishedCases = {actFinished("a", "s-done", Leg::toStore), actFinished("b", "s-gone", Leg::toWorkshop),
                             actFinished("c", "s-done", Leg::toWorkshop)};
     },
     "kept-s-done count=2 status=s-done types= kept | kept-s-gone count=1 status=s-gone types= kept"},
    {"AllFinishedWithOneStatusMerge",
     [](auto& in) {
         in.act = ServiceShipmentActENUM::receive;
         in.finishedCases = {actFinished("a", "s-done", Leg::toStore), actFinished("b", "s-done", Leg::toStore)};
     },
     "one count=2 status=s-done types= kept"},
    {"AStatusWithoutActiveRulesIsDropped",
     [](auto& in) {
         // The silent part is dropped, but the one left keeps the key "toStore". It does not
         // become "one", as it would in a box with that leg alone.
         in.actStatuses.sentToWorkshop = "s-silent";
         in.actStatuses.sentToStore = "s-home";
     },
     "toStore count=- status=s-home types=SMS_B,EMAIL_B"},
    {"NoStatusStaysWithItsWarning",
     [](auto& in) {
         // Having no status differs from having one without active rules: this part stays, with a
         // dash, while the silent one of the row before vanishes.
         in.actStatuses.sentToWorkshop = std::nullopt;
         in.actStatuses.sentToStore = "s-home";
     },
     "toWorkshop count=- status=- types= | toStore count=- status=s-home types=SMS_B,EMAIL_B"},
    {"ReturnsFromAWorkshopAreAGroupOfTheirOwn",
     [](auto& in) {
         // Returns are counted apart from the legs: one leg gives count=1, and `returnCaseCount`
         // gives the 2 with a status of its own. The second group is why the first is called
         // "toStore" and not "one".
         in.act = ServiceShipmentActENUM::receive;
         in.createSales = true;
         in.legs = {Leg::toStore};
         in.returnCaseCount = 2;
         in.actStatuses.receivedAtStore = "s-home";
         in.actStatuses.receivedFromExternalWorkshop = "s-ext";
     },
     "toStore count=1 status=s-home types=SMS_B,EMAIL_B | return count=2 status=s-ext types=SMS_E return"},
    {"SendingToAnExternalWorkshopIsOnePart",
     [](auto& in) {
         // With this flag the status for external workshops decides alone, and no split by leg
         // takes place.
         in.toExternalWorkshop = true;
         in.actStatuses.sentToExternalWorkshop = "s-ext";
     },
     "external count=- status=s-ext types=SMS_E"},
    {"AnExternalStatusWithoutActiveRulesShowsNothing",
     [](auto& in) {
         // The only part is dropped, so the list is empty and so is its description.
         in.toExternalWorkshop = true;
         in.actStatuses.sentToExternalWorkshop = "s-silent";
     },
     ""},
    // The rules send, with or without a text of the tenant's: the preview says so.
    {"AnExternalStatusWithRulesButNoTextStillSends",
     [](auto& in) {
         in.toExternalWorkshop = true;
         in.actStatuses.sentToExternalWorkshop = "s-ext";
         in.texts = actTexts({"SMS_A"});
     },
     "external count=- status=s-ext types=SMS_E"},
    {"ReceivingWithRulesButNoTextsStillSends",
     [](auto& in) {
         // Two cases with the same leg make one part that counts 2. With `createSales` set the
         // part is no longer marked as waiting, unlike the row with three and two cases.
         in.act = ServiceShipmentActENUM::receive;
         in.createSales = true;
         in.legs = {Leg::toStore, Leg::toStore};
         in.actStatuses.receivedAtStore = "s-home";
         in.texts = {};
     },
     "one count=2 status=s-home types=SMS_B,EMAIL_B"},
};

INSTANTIATE_TEST_SUITE_P(, ServiceShipmentPreviewPartCases, ::testing::ValuesIn(kPreviewCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ServiceShipmentStatusTypes, TakeTheFirstActiveRuleOfEachChannelSmsFirst)
{
    // For "s" the inactive SMS_OFF is skipped, SMS_1 is the first active SMS rule and SMS_2 comes
    // too late. EMAIL_1 is listed first here but ends up second, and SMS_X belongs to another
    // status.
    const QList<ServiceStatusRule> rules{
        actRule("s", MessageTypeENUM::email, "EMAIL_1"), actRule("s", MessageTypeENUM::sms, "SMS_OFF", false),
        actRule("s", MessageTypeENUM::sms, "SMS_1"), actRule("s", MessageTypeENUM::sms, "SMS_2"),
        actRule("other", MessageTypeENUM::sms, "SMS_X")};
    EXPECT_EQ(serviceShipmentStatusTypes(rules, "s"), QList<QString>({"SMS_1", "EMAIL_1"}));
    EXPECT_TRUE(serviceShipmentStatusTypes(rules, "none").isEmpty());
}

// ---- The own text put into the update texts

TEST(ServiceShipmentOwnTextTexts, EscapesTheEmailBodyAndLeavesTheSmsPlain)
{
    // The texts write the note's action in three ways: plain, with blanks inside the braces, and
    // with trim marks. All of them have to be replaced.
    ServiceTemplateTexts texts;
    texts.entries.append({kServiceShipmentSmsUpdatedType, {"", "{{.serviceNumber}}: {{.serviceNote}}", "nb"}});
    texts.entries.append({kServiceShipmentEmailUpdatedType,
                          {"About {{ .serviceNote }}", "<p>{{- .serviceNote -}}</p><p>{{.serviceStatus}}</p>", "en"}});
    // The channels are given with email first, yet the types come back with SMS first. The own
    // text loses the blanks at its ends, while its inner line break stays.
    const auto [made, types] = serviceShipmentOwnTextTexts(texts, {MessageTypeENUM::email, MessageTypeENUM::sms},
                                                           QStringLiteral("  1 < 2 & \"it's\"\r\nnext line "));
    EXPECT_EQ(types, QList<QString>({kServiceShipmentSmsUpdatedType, kServiceShipmentEmailUpdatedType}));
    ASSERT_TRUE(made.of(kServiceShipmentSmsUpdatedType));
    EXPECT_EQ(made.of(kServiceShipmentSmsUpdatedType)->text,
              QStringLiteral("{{.serviceNumber}}: 1 < 2 & \"it's\"\r\nnext line"));
    const auto email = made.of(kServiceShipmentEmailUpdatedType);
    ASSERT_TRUE(email);
    // The body is HTML, so the markup characters are escaped and the line break, two characters
    // long, becomes a single `<br>`. Only the note's action is replaced: `{{.serviceStatus}}` is
    // left as it stands.
    EXPECT_EQ(email->text,
              QStringLiteral("<p>1 &lt; 2 &amp; &#34;it&#39;s&#34;<br>next line</p><p>{{.serviceStatus}}</p>"))
        << "the trim marks and blanks of the action are replaced like the plain form";
    // The subject is not HTML, so the same text goes in without escapes, as it does in the SMS.
    EXPECT_EQ(email->subject, QStringLiteral("About 1 < 2 & \"it's\"\r\nnext line"));
    EXPECT_EQ(email->language, "en");
}

TEST(ServiceShipmentOwnTextTexts, ListsATypeWithoutText)
{
    const auto [made, types] = serviceShipmentOwnTextTexts({}, {MessageTypeENUM::sms}, "Hei");
    // The types follow from the chosen channels alone, so a missing template leaves the texts
    // empty but not this list.
    EXPECT_EQ(types, QList<QString>({kServiceShipmentSmsUpdatedType}));
    EXPECT_TRUE(made.isEmpty());
}

// ---- Refusals

std::exception_ptr actApiFailure(int status, const char* code, const char* message)
{
    api::HttpResponse response;
    response.statusCode = status;
    // Declares the body as JSON, the form in which the code and the message are given below.
    response.headers.set(QStringLiteral("content-type"), QStringLiteral("application/json"));
    // Both values are put in without escaping, so callers must pass no quotes or backslashes.
    response.bodyBytes = QByteArray("{\"code\":\"") + code + "\",\"message\":\"" + message + "\"}";
    return std::make_exception_ptr(TallyraCoreApiException(api::ApiException(response)));
}

TEST(ServiceShipmentActRefusals, UncertainOnlyWithoutAnAnswerOrFromStatus500)
{
    // A plain runtime error stands for a request that got no answer. The act may have gone through
    // all the same, so the text warns and the outcome counts as unknown.
    const auto network = ServiceShipmentActRefusal::of(std::make_exception_ptr(std::runtime_error("connection reset")),
                                                       ServiceShipmentActENUM::receive);
    EXPECT_EQ(network.text, "The cases may already have been received.");
    EXPECT_TRUE(network.outcomeUnknown);
    EXPECT_FALSE(network.coreMessage) << "no backend words without a backend answer";

    // A 409 is a clear refusal: nothing is in doubt, and the backend's message is itself the text.
    // `coreMessage` stays empty, so the same words are not given twice.
    const auto conflict = ServiceShipmentActRefusal::of(
        actApiFailure(409, "ErrServiceShipmentAlreadySent", "Sent already"), ServiceShipmentActENUM::send);
    EXPECT_FALSE(conflict.outcomeUnknown);
    EXPECT_EQ(conflict.text, "Sent already");
    EXPECT_FALSE(conflict.coreMessage);

    // A 502 is an answer, but it does not settle whether the act was done. The warning takes the
    // place of the text and the backend's words move to `coreMessage`.
    const auto gateway = ServiceShipmentActRefusal::of(actApiFailure(502, "ErrBadGateway", "Upstream gone"),
                                                       ServiceShipmentActENUM::send);
    EXPECT_TRUE(gateway.outcomeUnknown);
    EXPECT_EQ(gateway.text, "The shipment may already have been sent.");
    EXPECT_EQ(gateway.coreMessage, QString("Upstream gone"));

    const auto note = ServiceShipmentActRefusal::ofNote(std::make_exception_ptr(std::runtime_error("timed out")));
    EXPECT_EQ(note.text, "The note may already have been saved.");
}

// A case held back as not ready has still arrived, so only `notReceived` lowers the count: three
// items give 3, and 2 once "c" is not received. The ready cases lack both "b" and "c", which
// leaves "a".
TEST(ServiceShipmentReceiveOutcomes, CountHeldBackCasesAsReceived)
{
    ServiceShipmentReceiveOutcome outcome;
    outcome.items = {actFinished("a", "", Leg::toStore), actFinished("b", "", Leg::toStore),
                     actFinished("c", "", Leg::toStore)};
    outcome.items[0].title = "First";
    outcome.notReady = {
        ServiceShipmentNotReady{"b", "SO-2", ServiceShipmentReceiveNotReadyReasonENUM::saleNotRequested, ""}};
    EXPECT_EQ(outcome.receivedCount(), 3);
    EXPECT_TRUE(outcome.hasMoreToSay());
    outcome.notReceived = {ServiceShipmentNotReceived{outcome.items[2], {}, ""}};
    EXPECT_EQ(outcome.receivedCount(), 2);
    ASSERT_EQ(outcome.readyCases().size(), 1);
    EXPECT_EQ(outcome.readyCases()[0].serviceOrderUid, "a");
    EXPECT_EQ(outcome.titleOf("a"), QString("First"));
    // A uid that is not among the items gives no title at all, not an empty one.
    EXPECT_FALSE(outcome.titleOf("z"));
}

// ---- External cases

ServiceShipmentItem extItem(const char* uid, const char* number, bool received = false)
{
    ServiceShipmentItem item;
    item.serviceOrderUid = uid;
    item.serviceNumber = number;
    item.title = QString::fromUtf8(number) + " title";
    // A moment of receipt marks the item as back. The rules tested here ask only whether there is
    // one, so the date itself has no meaning.
    if (received)
        item.receivedAt = api::DateTime::fromQDateTime(QDateTime(QDate(2026, 12, 1), QTime(9, 0), Qt::UTC));
    return item;
}

ServiceShipment extBox(const char* uid, QList<ServiceShipmentItem> items, const char* workshop = "ws-1")
{
    ServiceShipment box;
    box.serviceShipmentUid = uid;
    box.receiverExternalWorkshopUid = workshop;
    box.items = std::move(items);
    return box;
}

// Case "c1" lies in both "b1" and "b2" and gets a single row, from the box listed first. The order
// of the boxes therefore decides which trip a case belongs to.
TEST(ServiceShipmentExternalCaseRules, OneRowPerCaseFromTheBoxListedFirst)
{
    const QList<ServiceShipment> boxes{
        extBox("b1", {extItem("c1", "SO-1"), extItem("c2", "SO-2", true)}),
        extBox("b2", {extItem("c1", "SO-1"), extItem("c3", "SO-3")}),
        extBox("b3", {extItem("c4", "SO-4")}, ""),
    };
    const auto cases = serviceShipmentExternalCases(boxes);
    QStringList keys;
    for (const auto& c : cases)
        keys << c.tripKey();
    EXPECT_EQ(keys, QStringList({"b1/c1", "b2/c3"})) << "received items and boxes to a store are left out";
    // A trip key is the uid of the box, a slash and the uid of the case. Without a slash, as in
    // "b9", the whole key is the box and the case stays empty.
    EXPECT_EQ(serviceShipmentExternalCaseTrip("b2/c3"), std::make_pair(QString("b2"), QString("c3")));
    EXPECT_EQ(serviceShipmentExternalCaseTrip("b9"), std::make_pair(QString("b9"), QString()));
    // The box must match as well: "b2/c1" ticks nothing, because the row of "c1" belongs to "b1".
    EXPECT_EQ(serviceShipmentExternalCaseTicks(cases, {"b2/c3", "b2/c1"}), QList<QString>({"c3"}));
    // The way back from ticks to keys follows the order of the rows, so "c1" comes first although
    // "c3" was ticked first.
    EXPECT_EQ(serviceShipmentExternalCaseTripKeys(cases, {"c3", "c1"}), QList<QString>({"b1/c1", "b2/c3"}));

    // Ticked cases are gathered per box, since each box is acted on by itself. The order is again
    // that of the rows.
    const auto acts = serviceShipmentExternalCaseBoxes(cases, {"c3", "c1"});
    ASSERT_EQ(acts.size(), 2);
    EXPECT_EQ(acts[0].shipment.serviceShipmentUid, "b1");
    EXPECT_EQ(acts[0].serviceOrderUids, QList<QString>({"c1"}));
    EXPECT_EQ(acts[1].serviceOrderUids, QList<QString>({"c3"}));
}

TEST(ServiceShipmentExternalCaseRules, ScansOfCasesBackOrSharedAreRefused)
{
    // The number SO-5 is given to two different cases on purpose of the scan below: "c5" in the
    // first box and "c3" in the second.
    const QList<ServiceShipment> boxes{
        extBox("b1", {extItem("c1", "SO-1"), extItem("c2", "SO-2", true), extItem("c5", "SO-5")}),
        extBox("b2", {extItem("c3", "SO-5"), extItem("c4", "SO-4")}),
    };
    const auto cases = serviceShipmentExternalCases(boxes);
    // The scan ignores blanks around the number and the case of its letters, so " so-2 " does mean
    // SO-2. That case is back already and has no row left to tick.
    EXPECT_EQ(serviceShipmentExternalCaseTickScan(cases, " so-2 ", {}).outcome,
              ServiceShipmentTickOutcomeENUM::notOnShipment)
        << "a case only among the items that came back";
    // Both cases with this number are still out, and ticking either one would be a guess, so the
    // scan ticks neither.
    const auto shared = serviceShipmentExternalCaseTickScan(cases, "SO-5", {});
    EXPECT_EQ(shared.outcome, ServiceShipmentTickOutcomeENUM::severalCases);
    EXPECT_TRUE(shared.ticks.isEmpty());
    // The result holds all ticks and not just the new one: "c1" from before stays and "c4" is
    // added after it.
    const auto ticked = serviceShipmentExternalCaseTickScan(cases, "so-4", {"c1"});
    EXPECT_EQ(ticked.outcome, ServiceShipmentTickOutcomeENUM::ticked);
    EXPECT_EQ(ticked.ticks, QList<QString>({"c1", "c4"}));
}

} // namespace service_shipment_act_rules_tests
