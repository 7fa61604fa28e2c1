/*
 * Fixes the results of display helpers by example: SMS length and segment counts, the colour
 * derived from a text, icons and pictures looked up by key, and store names, labels and image
 * paths. The tests share only constants, so their order does not matter. Two of these are
 * characters that cost more than one unit: the euro takes two septets, the emoji two code units.
 */
#include <gtest/gtest.h>

#include <QSet>

#include "core/color_from_string.h"
#include "core/display_helpers.h"
#include "core/service_type_icons.h"
#include "core/sms_utils.h"

using namespace tallyra;

namespace {

QString repeated(const QString& part, int times) { return part.repeated(times); }

const QString kEuro = QString::fromUtf8("€");
const QString kEmoji = QString::fromUtf8("😀"); // one code point, two code units

} // namespace

TEST(SmsMetricsTest, SegmentsAndCharacters)
{
    // Metrics are whether the text is GSM, its characters and its segments. A GSM text fits 160
    // septets in one segment but 153 in each once split, so 306 is the last length with two. Other
    // text gets 70 and then 67 code points, hence 134. Characters are code points, not septets: 80
    // letters and a euro are 81 characters but 82 septets. Empty text still counts as one segment.
    struct Case {
        const char* name;
        QString text;
        SmsMetrics metrics;
    } cases[] = {
        {"empty", QString(), {true, 0, 1}},
        {"160 GSM", repeated("a", 160), {true, 160, 1}},
        {"161 GSM", repeated("a", 161), {true, 161, 2}},
        {"306 GSM", repeated("a", 306), {true, 306, 2}},
        {"307 GSM", repeated("a", 307), {true, 307, 3}},
        {"80 basic and a euro: 82 septets", repeated("a", 80) + kEuro, {true, 81, 1}},
        {"159 and a euro: 161 septets", repeated("a", 159) + kEuro, {true, 160, 2}},
        {"extension characters count twice", repeated("{", 80) + "a", {true, 81, 2}},
        {"Nordic letters are GSM", QString::fromUtf8("Åse Øystein æøå ÆØÅ ÄÖÜ äöü ñ é"), {true, 31, 1}},
        {"line breaks are GSM", QStringLiteral("a\r\nb"), {true, 4, 1}},
        {"one emoji is one character", kEmoji, {false, 1, 1}},
        {"70 Unicode code points", repeated("a", 69) + kEmoji, {false, 70, 1}},
        {"71 Unicode code points", repeated("a", 70) + kEmoji, {false, 71, 2}},
        {"134 Unicode", repeated("a", 133) + kEmoji, {false, 134, 2}},
        {"135 Unicode", repeated("a", 134) + kEmoji, {false, 135, 3}},
        {"a letter outside the alphabet", QString::fromUtf8("ç"), {false, 1, 1}},
        {"form feed is not in the extension set", QStringLiteral("\f"), {false, 1, 1}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SmsUtils::calculateSmsMetrics(c.text), c.metrics) << c.name;
}

TEST(SmsMetricsTest, TheWholeGsmAlphabetIsOneSeptetEach)
{
    // The 127 characters of the default alphabet (all but the escape code), written out by hand.
    const QString alphabet = QString::fromUtf8(
        "@£$¥èéùìòÇ\nØø\rÅåΔ_ΦΓΛΩΠΨΣΘΞÆæßÉ !\"#¤%&'()*+,-./0123456789:;<=>?"
        "¡ABCDEFGHIJKLMNOPQRSTUVWXYZÄÖÑÜ§¿abcdefghijklmnopqrstuvwxyzäöñüà");
    // Checks the hand-written table itself first, since a lost or doubled character would upset
    // the sums below. Its characters take one code unit each, so size() is the character count.
    ASSERT_EQ(alphabet.size(), 127);
    EXPECT_EQ(SmsUtils::calculateSmsMetrics(alphabet), (SmsMetrics{true, 127, 1}));
    EXPECT_EQ(SmsUtils::calculateSmsMetrics(alphabet + repeated("a", 33)), (SmsMetrics{true, 160, 1}));
    // The nine extension characters take two septets each: 18 + 143 = 161.
    EXPECT_EQ(SmsUtils::calculateSmsMetrics(QString::fromUtf8("^{}\\[~]|€") + repeated("a", 143)),
              (SmsMetrics{true, 152, 2}));
}

// The channels are the sum of the code units times 23, 47 and 89, each mod 255. A light colour is
// then scaled by 0.8 and rounded: 41 becomes 32.8, so 33.
TEST(ColourFromText, StableAndFixed)
{
    // Empty text gives a fully transparent colour, not the opaque one that "x" gets below.
    EXPECT_EQ(calculateColorFromString(QString()).alpha(), 0);
    // "A" sums to 65: (1495, 3055, 5785) mod 255 = (220, 250, 175), light, so each times 0.8.
    EXPECT_EQ(calculateColorFromString(QStringLiteral("A")), QColor(176, 200, 140));
    // "AB" sums to 131: (208, 37, 184) is dark enough to stay.
    EXPECT_EQ(calculateColorFromString(QStringLiteral("AB")), QColor(208, 37, 184));
    EXPECT_EQ(calculateColorFromString(QStringLiteral("Kari Nordmann")),
              calculateColorFromString(QStringLiteral("Kari Nordmann")));
    EXPECT_EQ(calculateColorFromString(QStringLiteral("x")).alpha(), 255);
    // A surrogate pair adds both code units: 0xD83D + 0xDE00 gives (2, 248, 41), light.
    EXPECT_EQ(calculateColorFromString(kEmoji), QColor(2, 198, 33));
}

// Keys match by exact case: "Wrench", like an empty or unknown key, falls back to code point
// 58882. Pictures have no such fallback, so "wrench", which has an icon but no picture, gives
// nullopt.
TEST(ServiceTypeIcons, KeysIconsAndPictures)
{
    struct Case {
        const char* key;
        char32_t codePoint;
    } cases[] = {{"wrench", 63693}, {"hammer", 59993}, {"drill", 59964},     {"saw", 61944},   {"water", 59288},
                 {"gear", 59576},   {"battery", 57765}, {"plug", 58940},     {"key", 59196},   {"lightbulb", 59663},
                 {"shield", 59872}, {"package", 57761}, {"recycle", 59232},  {"truck", 58712}, {"bike", 60201},
                 {"", 58882},       {"Wrench", 58882},  {"unknown", 58882}};
    for (const auto& c : cases)
        EXPECT_EQ(serviceTypeIconForKey(QString::fromLatin1(c.key)).codePoint, c.codePoint) << c.key;
    EXPECT_TRUE(serviceTypeIconForKey(QStringLiteral("truck")).matchTextDirection);
    EXPECT_FALSE(serviceTypeIconForKey(QStringLiteral("bike")).matchTextDirection);
    EXPECT_EQ(serviceTypePictureForKey(QStringLiteral("guitar")), QStringLiteral("assets/svg/service_type_guitar.svg"));
    EXPECT_EQ(serviceTypePictureForKey(QStringLiteral("wrench")), std::nullopt);
}

// The tenant name is removed together with the space after it, which is why "Tallyra" alone and
// "TallyraOslo" stay whole. An empty tenant is a case of its own: removing just the space would
// give "Bergensentrum".
TEST(DisplayHelpers, StoreNamesLabelsAndAssets)
{
    struct Case {
        const char* store;
        const char* tenant;
        const char* shown;
    } cases[] = {
        {"Tallyra Oslo", "Tallyra", "Oslo"},
        {"Outlet Tallyra Bergen", "Tallyra", "Outlet Bergen"},   // also in the middle
        {"Tallyra", "Tallyra", "Tallyra"},                       // no following space
        {"TallyraOslo", "Tallyra", "TallyraOslo"},
        {"Tallyra Tallyra Oslo", "Tallyra", "Tallyra Oslo"},     // the first occurrence only
        {"Bergen sentrum", "", "Bergen sentrum"},                // no tenant name, nothing removed
    };
    for (const auto& c : cases)
        EXPECT_EQ(formatStoreName(QString::fromUtf8(c.store), QString::fromUtf8(c.tenant)), QString::fromUtf8(c.shown))
            << c.store;

    // No label stays no label, while an empty one still gets the mark; passing false turns the
    // mark off.
    EXPECT_EQ(requiredFieldLabel(std::nullopt), std::nullopt);
    EXPECT_EQ(requiredFieldLabel(QString()), QStringLiteral(" *"));
    EXPECT_EQ(requiredFieldLabel(QStringLiteral("Name")), QStringLiteral("Name *"));
    EXPECT_EQ(requiredFieldLabel(QStringLiteral("Name"), false), QStringLiteral("Name"));

    EXPECT_EQ(ImageAssets::all().size(), 7);
    // QStringList compares element by element, so this fixes the order of the images as well as
    // their names.
    EXPECT_EQ(loginBackgroundImages(),
              (QStringList{"assets/images/bg--woman-in-messy-store.jpg", "assets/images/bg--fancy-appleish-store.jpg",
                           "assets/images/bg--modern-appleish-store-seaview.jpg",
                           "assets/images/bg--wooden-store-alternate.jpg", "assets/images/bg--wooden-store.jpg"}));
}
