#include <gtest/gtest.h>

#include "core/time/clock.h"
#include "core/time/date_labels.h"
#include "l10n/localization_scope.h"

using namespace tallyra;

TEST(TimeAgo, CountsWholeUnits)
{
    ScopedVirtualClock vc;
    const QDateTime now = appClock().now();
    const qint64 minute = 60;
    const qint64 hour = 60 * minute;
    const qint64 day = 24 * hour;
    struct Case {
        qint64 secondsAgo;
        const char* text;
    };
    const Case cases[] = {
        {30, "Just now"},
        {-400 * day, "Just now"},
        {0, "Just now"},
        {minute, "1 m ago"},
        {59 * minute, "59 m ago"},
        {60 * minute, "1 hour ago"},
        {119 * minute, "1 hour ago"},
        {2 * hour, "2 hours ago"},
        {23 * hour + 59 * minute, "23 hours ago"},
        {24 * hour, "1 day ago"},
        {6 * day + 23 * hour, "6 days ago"},
        {7 * day, "1 week ago"},
        {13 * day, "1 week ago"},
        {14 * day, "2 weeks ago"},
        {29 * day, "4 weeks ago"},
        {30 * day, "1 month ago"},
        {59 * day, "1 month ago"},
        {60 * day, "2 months ago"},
        {400 * day, "13 months ago"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(timeAgo(now.addSecs(-c.secondsAgo)), QString::fromUtf8(c.text)) << c.secondsAgo;
}

TEST(TimeAgo, GermanUnitsKeepTheCapitalOfTheirNouns)
{
    ScopedVirtualClock vc;
    const QDateTime now = appClock().now();
    const QString before = LocalizationScope::instance().appLanguageCode();
    struct Case {
        const char* language;
        qint64 secondsAgo;
        const char* text;
    };
    const Case cases[] = {
        {"de", 2 * 3600, "vor 2 Stunden"},        {"de", 14 * 86400, "vor 2 Wochen"},
        {"nb", 2 * 3600, "for 2 timer siden"},    {"nb", 14 * 86400, "for 2 uker siden"},
        {"sv", 14 * 86400, "för 2 veckor sedan"},
    };
    for (const Case& c : cases) {
        LocalizationScope::instance().setAppLanguageCode(QString::fromLatin1(c.language));
        EXPECT_EQ(timeAgo(now.addSecs(-c.secondsAgo)), QString::fromUtf8(c.text)) << c.language << c.secondsAgo;
    }
    LocalizationScope::instance().setAppLanguageCode(before);
}

TEST(TimeAgo, EveryLanguageCountsOneAndManyOfEachUnitInTheFormItsSentenceNeeds)
{
    ScopedVirtualClock vc;
    const QDateTime now = appClock().now();
    const QString before = LocalizationScope::instance().appLanguageCode();
    const qint64 minute = 60;
    const qint64 hour = 60 * minute;
    const qint64 day = 24 * hour;
    // One row per language: 5 minutes, 1 and 2 hours, 1 and 3 days, 1 and 2 weeks, 1 and 2 months.
    const qint64 ago[] = {5 * minute, hour, 2 * hour, day, 3 * day, 7 * day, 14 * day, 30 * day, 60 * day};
    struct Case {
        const char* language;
        const char* texts[9];
    };
    const Case cases[] = {
        {"en",
         {"5 m ago", "1 hour ago", "2 hours ago", "1 day ago", "3 days ago", "1 week ago", "2 weeks ago", "1 month ago",
          "2 months ago"}},
        {"de",
         {"vor 5 min", "vor 1 Stunde", "vor 2 Stunden", "vor 1 Tag", "vor 3 Tagen", "vor 1 Woche", "vor 2 Wochen",
          "vor 1 Monat", "vor 2 Monaten"}},
        {"da",
         {"for 5 min siden", "for 1 time siden", "for 2 timer siden", "for 1 dag siden", "for 3 dage siden",
          "for 1 uge siden", "for 2 uger siden", "for 1 måned siden", "for 2 måneder siden"}},
        {"fi",
         {"5 min sitten", "1 tunti sitten", "2 tuntia sitten", "1 päivä sitten", "3 päivää sitten", "1 viikko sitten",
          "2 viikkoa sitten", "1 kuukausi sitten", "2 kuukautta sitten"}},
        {"nb",
         {"for 5 min siden", "for 1 time siden", "for 2 timer siden", "for 1 dag siden", "for 3 dager siden",
          "for 1 uke siden", "for 2 uker siden", "for 1 måned siden", "for 2 måneder siden"}},
        {"nn",
         {"for 5 min sidan", "for 1 time sidan", "for 2 timar sidan", "for 1 dag sidan", "for 3 dagar sidan",
          "for 1 veke sidan", "for 2 veker sidan", "for 1 månad sidan", "for 2 månader sidan"}},
        {"sv",
         {"för 5 min sedan", "för 1 timme sedan", "för 2 timmar sedan", "för 1 dag sedan", "för 3 dagar sedan",
          "för 1 vecka sedan", "för 2 veckor sedan", "för 1 månad sedan", "för 2 månader sedan"}},
    };
    for (const Case& c : cases) {
        LocalizationScope::instance().setAppLanguageCode(QString::fromLatin1(c.language));
        for (int i = 0; i < 9; ++i)
            EXPECT_EQ(timeAgo(now.addSecs(-ago[i])), QString::fromUtf8(c.texts[i])) << c.language << " " << ago[i];
    }
    LocalizationScope::instance().setAppLanguageCode(before);
}
