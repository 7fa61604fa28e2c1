/*
 * Checks how the HTTP log list presents its calls: chip texts and colours, URL spans, waterfall
 * bars and row layout. The functions under test are called directly with hand-made entries, and no
 * widget is shown. Most cases sit on either side of a limit, so that a moved or reversed
 * comparison shows. Waterfall entries first go through the burst split, because a bar is placed
 * relative to the burst its call belongs to.
 */
#include <gtest/gtest.h>

#include "app/devtools/widgets/http_log_chips.h"
#include "app/devtools/widgets/http_log_list_view.h"
#include "core/theme/app_theme.h"

using namespace tallyra;

namespace {

// Red marks failed or slow calls, green successful or quick ones, and amber redirects and the
// speeds between.
const QColor kChipsRed = QColor::fromRgb(0xC2, 0x0A, 0x0A);
const QColor kChipsGreen = QColor::fromRgb(0x06, 0x6F, 0x2C);
const QColor kChipsAmber = QColor::fromRgb(0x8F, 0x66, 0x00);

TEST(HttpLogChips, StatusColoursAndTexts)
{
    struct StatusCase {
        std::optional<int> status;
        bool error;
        const char* text;
        QColor color;
    };
    const QColor neutral = httpLogNeutralText();
    // Only 200 to 599 get a colour of their own, so 101 and 600 stay neutral. Without a status, an
    // error shows as ERR and its absence as a dash.
    const StatusCase cases[] = {
        {404, false, "404", kChipsRed},         {503, false, "503", kChipsRed},      {302, false, "302", kChipsAmber},
        {200, false, "200", kChipsGreen},       {101, false, "101", neutral},        {600, false, "600", neutral},
        {std::nullopt, true, "ERR", kChipsRed}, {std::nullopt, false, "—", neutral},
    };
    for (const auto& c : cases) {
        HTTPLogEntry e;
        e.status = c.status;
        if (c.error)
            e.error = QStringLiteral("offline");
        EXPECT_EQ(httpLogStatusText(e), QString::fromUtf8(c.text));
        EXPECT_EQ(httpLogStatusColors(e).text, c.color) << c.text;
    }
}

TEST(HttpLogChips, DurationLabelsAndSpeedColours)
{
    struct DurationCase {
        qint64 ms;
        const char* label;
        QColor color;
    };
    // The colour follows the milliseconds, not the rounded label: 1000 and 1001 both read "1.0 s",
    // but green ends at 1000. Likewise 2999 reads "3.0 s" and is still amber, while 3000 is red.
    // The decimal is dropped from 10000 ms on, so 9999 gives "10.0 s" and 12500 gives "13 s".
    const DurationCase cases[] = {
        {999, "999 ms", kChipsGreen}, {1000, "1.0 s", kChipsGreen}, {1001, "1.0 s", kChipsAmber},
        {1500, "1.5 s", kChipsAmber}, {2999, "3.0 s", kChipsAmber}, {3000, "3.0 s", kChipsRed},
        {9999, "10.0 s", kChipsRed},  {10000, "10 s", kChipsRed},   {12500, "13 s", kChipsRed},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(httpLogDurationLabel(c.ms), QString::fromLatin1(c.label)) << c.ms;
        EXPECT_EQ(httpLogSpeedColor(c.ms), c.color) << c.ms;
    }
    EXPECT_EQ(httpLogSpeedColor(std::nullopt), httpLogNeutralText());
}

TEST(HttpLogChips, UrlTextKeepsEveryPairOfARepeatedKey)
{
    const QUrl url(QStringLiteral("https://core.test/v2/tenants/t1/orders%20x?tag=a&page=1&tag=b%26c"));
    QStringList texts;
    for (const auto& span : httpLogUrlSpans(url, true))
        texts << span.text;
    // Pairs of the same key are gathered where the key first appears, so both tags come before
    // page. The text is shown decoded, and the "&" inside "b&c" is therefore part of a value, not
    // a separator.
    EXPECT_EQ(texts.join(QString()), QStringLiteral("https://core.test/v2/tenants/t1/orders x?tag=a&tag=b&c&page=1"));
    QStringList withoutOrigin;
    for (const auto& span : httpLogUrlSpans(url, false))
        withoutOrigin << span.text;
    EXPECT_EQ(withoutOrigin.first(), QStringLiteral("/v2/tenants/t1/orders x"));
    const auto spans = httpLogUrlSpans(url, false);
    ASSERT_GE(spans.size(), 5);
    // The spans run path, "?", key, "=", value, which puts the first key at 2 and its value at 4.
    EXPECT_EQ(spans.at(2).style->fontWeight, 600) << "the key";
    EXPECT_EQ(spans.at(4).style->fontWeight, 700) << "the value";
    EXPECT_EQ(spans.at(4).style->color, QColor::fromRgb(0x19, 0x76, 0xD2));
}

TEST(HttpLogWaterfall, AtLeastThreePixelsAndNeverPastTheTrack)
{
    const QDateTime t0(QDate(2026, 3, 7), QTime(10, 0), Qt::UTC);
    // The start is an offset in milliseconds from t0, and a call without a duration passes
    // nullopt.
    auto call = [&](const char* id, qint64 start, std::optional<qint64> ms) {
        HTTPLogEntry e;
        e.id = QString::fromLatin1(id);
        e.timestamp = t0.addMSecs(start);
        e.durationMs = ms;
        return e;
    };
    struct BarCase {
        const char* name;
        QList<HTTPLogEntry> calls;
        const char* probe;
        double width;
        double left;
        double bar;
    };
    // A bar is the share of the burst's span times the track width: start 500 and length 250 of
    // 1000 ms on 200 px give left 100 and bar 50. A call at the very end would start at 200, so
    // its 3 px bar moves back to 197. On a 2 px track the minimum of 3 is cut to 2 and the left
    // edge falls to 0.
    const BarCase cases[] = {
        {"at the burst's end without duration", {call("A", 0, 1000), call("B", 1000, std::nullopt)}, "B", 200, 197, 3},
        {"with a duration in a burst under 1 ms", {call("A", 0, 0)}, "A", 200, 0, 200},
        {"without a duration", {call("A", 0, std::nullopt)}, "A", 200, 0, 3},
        {"half way, a quarter long", {call("A", 0, 1000), call("B", 500, 250)}, "B", 200, 100, 50},
        {"a track under 3 px", {call("A", 0, 1000), call("B", 900, 100)}, "B", 2, 0, 2},
    };
    for (const auto& c : cases) {
        // Only the first burst is looked at, so the calls of a case must lie close enough together
        // to form one. Otherwise the probe might not be in it.
        const HTTPLogBurst burst = HTTPLogBurst::split(c.calls).first();
        const HTTPLogEntry& probe =
            *std::find_if(burst.entries.begin(), burst.entries.end(),
                          [&](const HTTPLogEntry& e) { return e.id == QLatin1String(c.probe); });
        const auto [left, width] = httpLogWaterfallBar(burst, probe, c.width);
        EXPECT_DOUBLE_EQ(left, c.left) << c.name;
        EXPECT_DOUBLE_EQ(width, c.bar) << c.name;
        EXPECT_LE(left + width, c.width) << c.name;
    }
    const HTTPLogBurst single = HTTPLogBurst::split({call("A", 0, 40)}).first();
    // Drops the part before the first separator and compares the rest.
    EXPECT_EQ(httpLogBurstHeaderText(single).section(QStringLiteral(" · "), 1), QStringLiteral("1 call · 40 ms"));
}

TEST(HttpLogRows, WideFrom1000Pixels)
{
    HTTPLogViewItem item;
    item.key = QStringLiteral("a");
    item.entry = HTTPLogEntry{};
    item.entry->url = QUrl(QStringLiteral("https://core.test/v2/x"));
    EXPECT_FALSE(httpLogRowGeometry(QRect(0, 0, 999, 140), item, false).wide);
    const HTTPLogRowGeometry wide = httpLogRowGeometry(QRect(0, 0, 1000, 80), item, true);
    EXPECT_TRUE(wide.wide);
    EXPECT_GT(wide.waterfall.width(), 0);
    EXPECT_LE(wide.waterfall.right(), wide.right.left()) << "the bar stays left of the times";
    // The badge gets a place in the row once the item carries an exclude rule.
    item.excludeRule = HTTPLogExcludeRule{};
    EXPECT_FALSE(httpLogRowGeometry(QRect(0, 0, 1000, 80), item, false).badge.isNull());
}

} // namespace
