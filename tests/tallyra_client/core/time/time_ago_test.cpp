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
        {"de", 2 * 3600, "vor 2 Stunden"},  {"de", 14 * 86400, "vor 2 Wochen"},   {"nb", 2 * 3600, "2 timer siden"},
        {"nb", 14 * 86400, "2 uker siden"}, {"sv", 14 * 86400, "2 veckor sedan"},
    };
    for (const Case& c : cases) {
        LocalizationScope::instance().setAppLanguageCode(QString::fromLatin1(c.language));
        EXPECT_EQ(timeAgo(now.addSecs(-c.secondsAgo)), QString::fromUtf8(c.text)) << c.language << c.secondsAgo;
    }
    LocalizationScope::instance().setAppLanguageCode(before);
}
