/*
 * Checks texts and name ordering that depend on language, locale or time zone. Most tests pass the
 * catalogue, locale, zone and current time as arguments, so their results do not hang on the
 * machine they run on. The LanguageTest case instead switches the language held by the
 * LocalizationScope singleton and calls the overloads that read it. That state is shared by the
 * whole test process, so it has to be put back after use.
 */
#include <gtest/gtest.h>

#include "core/extensions/string_extensions.h"
#include "core/files/file_size.h"
#include "core/time/clock.h"
#include "core/time/date_labels.h"
#include "core/time/date_utils.h"
#include "l10n/localization_scope.h"

using namespace tallyra;

namespace {

const AppLocalizations& english() { return lookupAppLocalizations({QStringLiteral("en"), {}}); }

// Tests that call language() must use this fixture: TearDown runs even after a failed assertion
// and sets English again, so a test that ended in Swedish does not change the sorting or number
// format seen by the next one.
class LanguageTest : public ::testing::Test {
protected:
    void TearDown() override { LocalizationScope::instance().setAppLanguageCode(QStringLiteral("en")); }
    static void language(const char* code)
    {
        LocalizationScope::instance().setAppLanguageCode(QString::fromLatin1(code));
    }
};

QDateTime localizedUtcAt(int y, int m, int d, int h = 0, int mi = 0, int s = 0)
{
    return QDateTime(QDate(y, m, d), QTime(h, mi, s), Qt::UTC);
}

} // namespace

TEST(DateLabels, English)
{
    using T = DateRangeIntervalTypeENUM;
    const std::pair<T, const char*> intervals[] = {
        {T::today, "Today"},
        {T::tomorrow, "Tomorrow"},
        {T::yesterday, "Yesterday"},
        {T::thisWeek, "This week"},
        {T::nextWeek, "Next week"},
        {T::previousWeek, "Previous week"},
        {T::next10Days, "Next 10 days"},
        {T::next20Days, "Next 20 days"},
        {T::custom, "Custom"},
    };
    for (const auto& [type, text] : intervals)
        EXPECT_EQ(label(type, english()), QString::fromLatin1(text));
    const std::pair<MyPagePeriodENUM, const char*> periods[] = {{MyPagePeriodENUM::today, "Today"},
                                                                {MyPagePeriodENUM::thisWeek, "This week"},
                                                                {MyPagePeriodENUM::thisMonth, "This month"},
                                                                {MyPagePeriodENUM::thisYear, "This year"}};
    for (const auto& [period, text] : periods)
        EXPECT_EQ(label(period, english()), QString::fromLatin1(text));
}

// Oslo is one hour ahead of UTC in winter and two after the change on 29 March 2026. Both 22:59:59
// UTC on 9 March and 21:59:59 UTC on 29 March are therefore 23:59:59 there, which is shown as the
// end of the day instead of a clock time. A fixed one-hour offset would fail the second case.
TEST(ServiceReadyTexts, OnTheTenantsCalendar)
{
    const QTimeZone oslo("Europe/Oslo");
    ScopedLocalTimeZone local(QTimeZone::utc());          // the computer's own zone plays no part
    const QDateTime now = localizedUtcAt(2026, 3, 9, 10); // Monday 11:00 in Oslo
    struct Case {
        const char* name;
        QDateTime readyAt;
        const char* locale;
        const char* day;
        const char* at;
        const char* time;
    } cases[] = {
        {"later today", localizedUtcAt(2026, 3, 9, 15), "en", "Today", "Today 16:00", "16:00"},
        {"today, end of day", localizedUtcAt(2026, 3, 9, 22, 59, 59), "en", "Today", "Today, end of day", "End of day"},
        // 23:30 UTC is already the next day in Oslo.
        {"tomorrow in the zone", localizedUtcAt(2026, 3, 9, 23, 30), "en", "Tomorrow", "Tomorrow 00:30", "00:30"},
        {"this year", localizedUtcAt(2026, 3, 11, 8), "en", "Wed 11 Mar", "Wed 11 Mar 09:00", "09:00"},
        {"next year has the year", localizedUtcAt(2027, 1, 6, 8), "en", "Wed 6 Jan 2027", "Wed 6 Jan 2027 09:00",
         "09:00"},
        {"end of day after the spring change", localizedUtcAt(2026, 3, 29, 21, 59, 59), "en", "Sun 29 Mar",
         "Sun 29 Mar, end of day", "End of day"},
        // ICU gives "ons. 11. mar."; the abbreviation dots of weekday and month go.
        {"Norwegian date", localizedUtcAt(2026, 3, 11, 8), "nb", "ons 11. mar", "ons 11. mar 09:00", "09:00"},
    };
    // The locale shapes the date while the catalogue supplies the words, so the "nb" case still
    // uses english(). The time text needs no "now", because it does not depend on which day it is.
    for (const auto& c : cases) {
        const QString locale = QString::fromLatin1(c.locale);
        EXPECT_EQ(formatServiceReadyDay(c.readyAt, locale, english(), now, oslo), QString::fromUtf8(c.day)) << c.name;
        EXPECT_EQ(formatServiceReadyAt(c.readyAt, locale, english(), now, oslo), QString::fromUtf8(c.at)) << c.name;
        EXPECT_EQ(formatServiceReadyTime(c.readyAt, locale, english(), oslo), QString::fromUtf8(c.time)) << c.name;
    }
}

// The size arrives as text and is divided by 1000 per unit, rounded to one decimal, with a zero
// decimal dropped: " 2048 " is 2.048 kB and shows as "2 kB". Rounding comes before the final
// choice of unit, or 999950 would read "1000 kB".
TEST(FileSizeText, UnitsOfAThousand)
{
    struct Case {
        const char* bytes;
        const char* locale;
        // Empty means the input is refused and no text is returned, which differs from "0 bytes"
        // for a real zero.
        std::optional<const char*> text;
    } cases[] = {
        {"0", "en", "0 bytes"},
        {"999", "en", "999 bytes"},
        {"1000", "en", "1 kB"},
        {" 2048 ", "en", "2 kB"},
        {"999949", "en", "999.9 kB"},
        {"999950", "en", "1 MB"}, // 999.95 kB rounds to 1000.0, so the next unit is taken
        {"1536000", "en", "1.5 MB"},
        {"1536000", "nb", "1,5 MB"},
        {"1050000000", "en", "1.1 GB"},
        {"5000000000000", "en", "5,000 GB"}, // gigabytes is the largest unit
        {"12a", "en", std::nullopt},
        {"", "en", std::nullopt},
        {"-5", "en", std::nullopt},
        {"1.5", "en", std::nullopt},
        {"99999999999999999999", "en", std::nullopt}, // no whole number of bytes
    };
    for (const auto& c : cases) {
        const auto text = formatFileSize(QString::fromLatin1(c.bytes), english(), QString::fromLatin1(c.locale));
        if (c.text)
            EXPECT_EQ(text, QString::fromUtf8(*c.text)) << c.bytes;
        else
            EXPECT_EQ(text, std::nullopt) << c.bytes;
    }
}

// Switching language several times within one test also shows that the comparison follows the
// current language and does not stay with the first one used.
TEST_F(LanguageTest, CurrentCatalogueDecides)
{
    language("en");
    EXPECT_EQ(StringListX::joinedWithAnd({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}),
              QStringLiteral("a, b and c"));
    EXPECT_EQ(formatFileSize(QStringLiteral("1536000")), QStringLiteral("1.5 MB"));
    // English treats Å as a variant of A, so Åse falls between Ase and Bo.
    EXPECT_LT(StringX::compareAsName(QString::fromUtf8("Ase"), QString::fromUtf8("Åse")), 0);
    EXPECT_LT(StringX::compareAsName(QString::fromUtf8("Åse"), QString::fromUtf8("Bo")), 0);

    language("nb");
    // Norwegian puts Å last in the alphabet, after Ø, so the order against Bo is the reverse of
    // the English one.
    EXPECT_GT(StringX::compareAsName(QString::fromUtf8("Åse"), QString::fromUtf8("Øystein")), 0);
    EXPECT_GT(StringX::compareAsName(QString::fromUtf8("Åse"), QString::fromUtf8("Bo")), 0);
    language("nn");
    EXPECT_GT(StringX::compareAsName(QString::fromUtf8("Åse"), QString::fromUtf8("Øystein")), 0);
    // Swedish ends its alphabet with Å, Ä, Ö, in that order.
    language("sv");
    EXPECT_LT(StringX::compareAsName(QString::fromUtf8("Åsa"), QString::fromUtf8("Ärla")), 0);
    EXPECT_LT(StringX::compareAsName(QString::fromUtf8("Ärla"), QString::fromUtf8("Ölund")), 0);
}
