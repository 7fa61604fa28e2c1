/*
 * Checks the texts the intake shows and the answers it stores: purchase ages, coverage choices,
 * links in notes, number, date and priority answers, and messages about printing. Many expected
 * texts are taken from the current localizations, so those cases test which text is chosen and
 * with what arguments, not its wording. Moments are written as ISO text, and zones are passed in
 * or set for the process where a day could shift. Several answers are tested in both directions,
 * written and read back.
 */
#include <gtest/gtest.h>

#include <QDateTime>
#include <QTimeZone>

#include "core/enums/service_enums.h"
#include "l10n/app_localizations.h"
#include "service/service_order_intake/rules/service_intake_answer.h"
#include "service/service_order_intake/rules/service_intake_coverage.h"
#include "service/service_order_intake/rules/service_intake_note_links.h"
#include "service/service_order_intake/rules/service_intake_print.h"
#include "service/service_order_intake/rules/service_intake_purchase_age.h"
#include "support/qstring_printer.h"
#include "support/scoped_process_time_zone.h"

using namespace tallyra;

namespace {

// The parse takes an offset in the text into account; toUTC then changes how the moment is
// expressed, not the moment itself.
QDateTime formTextsUtc(const char* iso) { return QDateTime::fromString(QString::fromLatin1(iso), Qt::ISODate).toUTC(); }

using Age = ServiceIntakePurchaseAge;
using AgeUnit = ServiceIntakePurchaseAgeUnitENUM;
using Cov = ServiceOrderCoverageENUM;
using Print = ServiceIntakePrint;
using PrintState = ServiceIntakePrintStateENUM;
using Paper = ServiceOrderPrintTypeENUM;

// A segment without a url is plain text.
ServiceIntakeNoteSegment formTextsPlain(const char* text) { return {QString::fromUtf8(text)}; }

ServiceIntakeNoteSegment formTextsLink(const char* text, const char* url)
{
    return {QString::fromUtf8(text), QString::fromUtf8(url)};
}

} // namespace

// Counts whole calendar months and gives the largest unit that fits: years from 12 months, months
// from 1, otherwise days. A month that starts on the 31st ends on the last day of a shorter month,
// so 31 January to 28 February at the same time is 1 month, while 27 February is still 27 days.
// The rest is dropped, so 25 months are 2 years, and a purchase in the future counts as 0 days.
TEST(ServiceIntakeFormTexts, PurchaseAgesCountCalendarMonthsInUtc)
{
    struct Case {
        const char* name;
        const char* purchased;
        const char* now;
        Age age;
    } const cases[] = {
        {"31 January to 28 February, same time", "2025-01-31T10:00:00Z", "2025-02-28T10:00:00Z", {AgeUnit::month, 1}},
        {"31 January to 28 February, later", "2025-01-31T10:00:00Z", "2025-02-28T23:00:00Z", {AgeUnit::month, 1}},
        {"31 January to 27 February", "2025-01-31T10:00:00Z", "2025-02-27T10:00:00Z", {AgeUnit::day, 27}},
        {"a minute short of a day", "2025-03-01T10:00:00Z", "2025-03-02T09:59:00Z", {AgeUnit::day, 0}},
        {"11 months and 30 days", "2024-02-01T10:00:00Z", "2025-01-31T10:00:00Z", {AgeUnit::month, 11}},
        {"12 whole months", "2024-01-15T10:00:00Z", "2025-01-15T10:00:00Z", {AgeUnit::year, 1}},
        {"a second short of 12 months", "2024-01-15T10:00:00Z", "2025-01-15T09:59:59Z", {AgeUnit::month, 11}},
        {"25 whole months", "2023-01-15T10:00:00Z", "2025-02-15T10:00:00Z", {AgeUnit::year, 2}},
        {"the same moment", "2025-01-15T10:00:00Z", "2025-01-15T10:00:00Z", {AgeUnit::day, 0}},
        {"a purchase in the future", "2025-06-15T10:00:00Z", "2025-01-15T10:00:00Z", {AgeUnit::day, 0}},
        {"times in another zone are read in UTC",
         "2025-01-31T23:30:00+02:00",
         "2025-02-28T21:30:00Z",
         {AgeUnit::month, 1}},
    };
    // Only now is turned into UTC here; the purchase keeps its own offset. 31 January 23:30 at
    // +02:00 is 21:30 in UTC, the same time of day as now on 28 February, so the month is just
    // complete. Compared by its local time it would be two hours short.
    for (const Case& c : cases)
        EXPECT_EQ(serviceIntakePurchaseAge(formTextsUtc(c.now), QDateTime::fromString(c.purchased, Qt::ISODate)), c.age)
            << c.name;
}

// The date is written in the zone passed in, so 14 January 23:30 UTC reads 15.01.2025 for Oslo.
// The age follows in the unit that serviceIntakePurchaseAge picks, here 3 months up to 20 April.
TEST(ServiceIntakeFormTexts, ThePurchaseLineNamesTheDayInTheTenantsZoneAndTheAge)
{
    const AppLocalizations& l = AppLocalizations::current();
    const QTimeZone oslo("Europe/Oslo");
    // 23:30 UTC is the next day in Oslo.
    EXPECT_EQ(
        serviceIntakePurchaseLine(formTextsUtc("2025-01-14T23:30:00Z"), formTextsUtc("2025-04-20T10:00:00Z"), oslo),
        l.serviceIntakePurchasedOnAgo(QStringLiteral("15.01.2025"), l.serviceIntakePurchaseAgeMonths(3)));
    // The purchase lies five months after now, so the line gives the date without an age.
    EXPECT_EQ(
        serviceIntakePurchaseLine(formTextsUtc("2025-06-15T10:00:00Z"), formTextsUtc("2025-01-15T10:00:00Z"), oslo),
        l.serviceIntakePurchasedOn(QStringLiteral("15.06.2025")));
    EXPECT_EQ(
        serviceIntakePurchaseLine(formTextsUtc("2023-01-15T10:00:00Z"), formTextsUtc("2025-02-15T10:00:00Z"), oslo),
        l.serviceIntakePurchasedOnAgo(QStringLiteral("15.01.2023"), l.serviceIntakePurchaseAgeYears(2)));
}

// The fixed coverage is shown unless the choice is locked on a different one. In that case the
// chosen coverage is added after the offered ones, so payable offered and warranty locked gives
// both. Without the lock the offered list stands alone, and a chosen coverage that is already
// offered is not added twice.
TEST(ServiceIntakeFormTexts, TheFixedCoverageGivesWayToAnotherChosenOneUnderTheSharedLock)
{
    const QList<Cov> onlyPayable{Cov::payable};
    const QList<Cov> all{Cov::payable, Cov::consumerClaim, Cov::warrantyClaim, Cov::insuranceClaim,
                         Cov::serviceAgreement};
    struct Case {
        const char* name;
        std::optional<Cov> fixed;
        std::optional<Cov> chosen;
        bool locked;
        QList<Cov> offered;
        bool showsFixed;
        QList<Cov> choices;
    } const cases[] = {
        {"one offered, free form", Cov::payable, Cov::payable, false, onlyPayable, true, onlyPayable},
        {"one offered, nothing chosen", Cov::payable, std::nullopt, false, onlyPayable, true, onlyPayable},
        {"locked on the fixed one", Cov::payable, Cov::payable, true, onlyPayable, true, onlyPayable},
        {"locked on another one",
         Cov::payable,
         Cov::warrantyClaim,
         true,
         onlyPayable,
         false,
         {Cov::payable, Cov::warrantyClaim}},
        {"free on another one: the offered only", Cov::payable, Cov::warrantyClaim, false, onlyPayable, true,
         onlyPayable},
        {"several offered", std::nullopt, Cov::insuranceClaim, true, all, false, all},
        {"locked, chosen among the offered", std::nullopt, Cov::consumerClaim, true, all, false, all},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(serviceIntakeShowsFixedCoverage(c.fixed, c.chosen, c.locked), c.showsFixed) << c.name;
        EXPECT_EQ(serviceIntakeCoverageChoices(c.chosen, c.locked, c.offered), c.choices) << c.name;
    }
}

TEST(ServiceIntakeFormTexts, NotesAreCutIntoPlainTextAndLinks)
{
    struct Case {
        const char* name;
        const char* note;
        QList<ServiceIntakeNoteSegment> segments;
    } const cases[] = {
        {"empty", "", {}},
        {"no address", "Ta med laderen.", {formTextsPlain("Ta med laderen.")}},
        {"the full stop after an address",
         "Se https://tallyra.example/hjelp.",
         {formTextsPlain("Se "), formTextsLink("https://tallyra.example/hjelp", "https://tallyra.example/hjelp"),
          formTextsPlain(".")}},
        {"parentheses around an address",
         "(se https://a.example/x)",
         {formTextsPlain("(se "), formTextsLink("https://a.example/x", "https://a.example/x"), formTextsPlain(")")}},
        {"an address holding its own parentheses",
         "https://wiki.example/Bike_(road) er bra",
         {formTextsLink("https://wiki.example/Bike_(road)", "https://wiki.example/Bike_(road)"),
          formTextsPlain(" er bra")}},
        {"an unmatched closing bracket and quote",
         "«https://a.example/x]»!",
         {formTextsPlain("«"), formTextsLink("https://a.example/x", "https://a.example/x"), formTextsPlain("]»!")}},
        {"www with three labels opens as https",
         "Les www.tallyra.example nå",
         {formTextsPlain("Les "), formTextsLink("www.tallyra.example", "https://www.tallyra.example"),
          formTextsPlain(" nå")}},
        {"www with two labels stays plain", "Les www.example i dag", {formTextsPlain("Les www.example i dag")}},
        {"www inside a longer host", "mail.www.tallyra.example", {formTextsPlain("mail.www.tallyra.example")}},
        {"www after an at sign", "ola@www.tallyra.example", {formTextsPlain("ola@www.tallyra.example")}},
        {"a scheme right after a letter", "xhttps://a.example", {formTextsPlain("xhttps://a.example")}},
        {"a scheme right after a letter of another script",
         "æhttps://a.example",
         {formTextsPlain("æhttps://a.example")}},
        {"upper case",
         "HTTPS://A.EXAMPLE og WWW.B.EXAMPLE",
         {formTextsLink("HTTPS://A.EXAMPLE", "HTTPS://A.EXAMPLE"), formTextsPlain(" og "),
          formTextsLink("WWW.B.EXAMPLE", "https://WWW.B.EXAMPLE")}},
        {"not a URI", "see https://[nope now", {formTextsPlain("see https://[nope now")}},
        {"a scheme without a host", "https:///sti", {formTextsPlain("https:///sti")}},
        {"two addresses and text between",
         "https://a.example, https://b.example",
         {formTextsLink("https://a.example", "https://a.example"), formTextsPlain(", "),
          formTextsLink("https://b.example", "https://b.example")}},
        {"an address before a less-than sign",
         "<https://a.example>",
         {formTextsPlain("<"), formTextsLink("https://a.example", "https://a.example"), formTextsPlain(">")}},
    };
    for (const Case& c : cases) {
        // Some notes hold characters such as « and æ, which take several bytes in the table. Read
        // as UTF-8 they become one character each, so the rule sees æ as the letter before the
        // scheme.
        const QString note = QString::fromUtf8(c.note);
        const QList<ServiceIntakeNoteSegment> segments = serviceIntakeNoteSegments(note);
        EXPECT_EQ(segments, c.segments) << c.name;
        QString joined;
        for (const ServiceIntakeNoteSegment& s : segments)
            joined += s.text;
        EXPECT_EQ(joined, note) << c.name;
    }
}

TEST(ServiceIntakeFormTexts, OnlyHttpAndHttpsAddressesWithAHostAreWebAddresses)
{
    EXPECT_TRUE(serviceIntakeIsWebAddress(QStringLiteral("https://a.example/x")));
    EXPECT_TRUE(serviceIntakeIsWebAddress(QStringLiteral("HTTP://a.example")));
    // These two have a proper scheme, so being a valid URI is not enough: the scheme must be http
    // or https. The two calls after them lack a host and a scheme.
    EXPECT_FALSE(serviceIntakeIsWebAddress(QStringLiteral("file:///etc/passwd")));
    EXPECT_FALSE(serviceIntakeIsWebAddress(QStringLiteral("javascript:alert(1)")));
    EXPECT_FALSE(serviceIntakeIsWebAddress(QStringLiteral("https://")));
    EXPECT_FALSE(serviceIntakeIsWebAddress(QStringLiteral("a.example")));
}

// A number is stored with a point and without grouping, its decimals kept as typed: 1 234,50
// becomes 1234.50. Text that is no number, such as a lone minus or 1,2,3, is stored as
// not-a-number, which keeps it apart from a blank field, stored as an empty value.
TEST(ServiceIntakeFormTexts, AnswersAreStoredAsTheBackendReadsThem)
{
    struct Case {
        const char* typed;
        const char* stored;
    } const cases[] = {
        {"1 234,50", "1234.50"}, {"12.5", "12.5"},          {"12,5", "12.5"}, {"-3", "-3"}, {"-", "not-a-number"},
        {",", "not-a-number"},   {"1,2,3", "not-a-number"}, {"  ", ""},       {"", ""},     {"0,5", "0.5"},
    };
    for (const Case& c : cases) {
        const ServiceIntakeAnswer a = serviceIntakeNumberAnswer(QString::fromUtf8(c.typed));
        EXPECT_EQ(a.value, QString::fromUtf8(c.stored)) << c.typed;
        EXPECT_TRUE(a.values.isEmpty()) << c.typed;
    }
    EXPECT_EQ(serviceIntakeDateAnswer(QDate(2024, 3, 7)).value, QStringLiteral("2024-03-07"));
    // The year is padded to four digits, so 987 becomes 0987 and the text keeps its fixed width.
    EXPECT_EQ(serviceIntakeDateAnswer(QDate(987, 11, 20)).value, QStringLiteral("0987-11-20"));
    // No date gives an answer equal to a default one, the same as a field never filled in.
    EXPECT_EQ(serviceIntakeDateAnswer(std::nullopt), ServiceIntakeAnswer{});
}

// Reading accepts only the exact wire value of an offered priority. HIGH is read but high is not,
// and LOW gives nullopt just as an unknown word does.
TEST(ServiceIntakeFormTexts, APriorityAnswerIsThePrioritysWireValue)
{
    struct Case {
        const char* stored;
        std::optional<PriorityENUM> read;
    } const cases[] = {
        {"HIGHEST", PriorityENUM::highest},
        {"HIGH", PriorityENUM::high},
        {"NONE", PriorityENUM::none},
        {"LOW", std::nullopt},
        {"high", std::nullopt},
        {"", std::nullopt},
        {"unknown", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(serviceIntakeOfferedPriorityOf({QString::fromUtf8(c.stored)}), c.read) << c.stored;
    // Writing must give the very strings that the table reads back, so a priority survives being
    // stored and opened again.
    EXPECT_EQ(serviceIntakePriorityAnswer(PriorityENUM::high).value, QStringLiteral("HIGH"));
    EXPECT_EQ(serviceIntakePriorityAnswer(PriorityENUM::highest).value, QStringLiteral("HIGHEST"));
    EXPECT_EQ(serviceIntakePriorityAnswer(PriorityENUM::none).value, QStringLiteral("NONE"));
}

// A stored date names a day without time or zone. Read as midnight in one zone and shown in
// another, it could come out a day early or late, so the same checks run under several process
// zones.
TEST(ServiceIntakeFormTexts, AStoredDateIsALocalDayNeverShiftedByAZone)
{
    // One zone lies ten hours to either side of UTC, so a shift in either direction would show.
    for (const char* tz : {"UTC+10", "UTC-10", "UTC"}) {
        // Declared inside the loop so that it is destroyed at the end of each round, before the
        // next zone is set.
        const test::ScopedProcessTimeZone zone(tz);
        EXPECT_EQ(serviceIntakeDayOf({QStringLiteral("2024-03-07")}), QDate(2024, 3, 7)) << tz;
        // Writes the day and reads it back under the same zone; both directions must leave it
        // alone.
        EXPECT_EQ(serviceIntakeDayOf(serviceIntakeDateAnswer(QDate(2024, 3, 7))), QDate(2024, 3, 7)) << tz;
        EXPECT_EQ(serviceIntakeDayOf({QStringLiteral("7 mars")}), std::nullopt) << tz;
        EXPECT_EQ(serviceIntakeDayOf({}), std::nullopt) << tz;
    }
}

// Each paper that failed or has an unknown outcome adds one line, the slip before the label.
// Printed papers add none, and without any line there is no banner. The order in which a case
// lists its papers has no effect, because QMap sorts by key.
TEST(ServiceIntakeFormTexts, ThePrintBannerNamesFailedAndUnknownPapersSlipFirst)
{
    const auto failed = [](Paper p) { return ServiceIntakePrintTypeX::failedText(p); };
    const auto unknown = [](Paper p) { return ServiceIntakePrintTypeX::unknownText(p); };
    const QString slipFailed = failed(Paper::intakeSlip);
    const QString labelFailed = failed(Paper::label);
    const Print failedPlain{PrintState::failed, QStringLiteral("p-1"), {}};
    // With an error, the failed text is followed by a colon and that error; failedPlain has none
    // and gives the text alone. The pair tests both forms in one banner.
    const Print failedOffline{PrintState::failed, QStringLiteral("p-1"), QStringLiteral("Offline")};
    const Print unknownPrint{PrintState::unknown, QStringLiteral("p-2"), {}};
    const Print printed{PrintState::printed, QStringLiteral("p-2"), {}};
    struct Case {
        const char* name;
        QMap<Paper, Print> prints;
        // The flag is true as soon as one paper failed, even if the other is only unknown, and
        // false when unknown papers are all there is to report.
        std::optional<ServiceIntakePrintBanner> banner;
    } const cases[] = {
        {"both failed",
         {{Paper::label, failedPlain}, {Paper::intakeSlip, failedOffline}},
         ServiceIntakePrintBanner{true, slipFailed + QStringLiteral(": Offline\n") + labelFailed}},
        {"one failed, one unknown",
         {{Paper::intakeSlip, unknownPrint}, {Paper::label, failedPlain}},
         ServiceIntakePrintBanner{true, unknown(Paper::intakeSlip) + u'\n' + labelFailed}},
        {"only unknown",
         {{Paper::label, unknownPrint}, {Paper::intakeSlip, printed}},
         ServiceIntakePrintBanner{false, unknown(Paper::label)}},
        {"all printed", {{Paper::label, printed}, {Paper::intakeSlip, printed}}, std::nullopt},
        {"none", {}, std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(serviceIntakePrintBanner(c.prints, failed, unknown), c.banner) << c.name;
}

// Only a failed print shows its error. An unknown outcome gives its own text alone even though
// Time-out is set, and printing and printed give an empty string, meaning there is nothing to
// tell.
TEST(ServiceIntakeFormTexts, OutcomeTextsAddTheErrorOnlyWhenThereIsOne)
{
    const QString f = QStringLiteral("The slip was not printed");
    const QString u = QStringLiteral("The slip may have printed.");
    EXPECT_EQ(serviceIntakePrintOutcomeText({PrintState::failed, {}, {}}, f, u), f);
    EXPECT_FALSE(serviceIntakePrintOutcomeText({PrintState::failed, {}, {}}, f, u).contains(QStringLiteral(": ")));
    EXPECT_EQ(serviceIntakePrintOutcomeText({PrintState::failed, {}, QStringLiteral("Paper out")}, f, u),
              f + QStringLiteral(": Paper out"));
    EXPECT_EQ(serviceIntakePrintOutcomeText({PrintState::unknown, {}, QStringLiteral("Time-out")}, f, u), u);
    EXPECT_EQ(serviceIntakePrintOutcomeText({PrintState::printing, {}, {}}, f, u), QString());
    EXPECT_EQ(serviceIntakePrintOutcomeText({PrintState::printed, {}, {}}, f, u), QString());
    // An unknown paper type has no text of its own and gives an empty string.
    EXPECT_EQ(ServiceIntakePrintTypeX::failedText(Paper::unknown), QString());
    EXPECT_EQ(ServiceIntakePrintTypeX::choosePrinterText(Paper::label),
              AppLocalizations::current().serviceIntakeLabelChoosePrinter());
}

// True only when the paper is ticked, there are printers, and the chosen uid is not among them.
// The uid "gone" matches no printer in the list and so counts as no choice. With an empty list the
// result is false even for a ticked paper, as there is nothing to choose from.
TEST(ServiceIntakeFormTexts, APaperNeedsAPrinterOnlyWhenTickedWithPrintersAndNoneOfThemChosen)
{
    Printer a;
    a.printerUid = QStringLiteral("a");
    Printer b;
    b.printerUid = QStringLiteral("b");
    const QList<Printer> two{a, b};
    EXPECT_TRUE(serviceIntakePrintNeedsPrinter(std::nullopt, true, two));
    EXPECT_TRUE(serviceIntakePrintNeedsPrinter(QStringLiteral("gone"), true, two));
    EXPECT_FALSE(serviceIntakePrintNeedsPrinter(QStringLiteral("b"), true, two));
    EXPECT_FALSE(serviceIntakePrintNeedsPrinter(std::nullopt, false, two));
    EXPECT_FALSE(serviceIntakePrintNeedsPrinter(std::nullopt, true, {}));
}
