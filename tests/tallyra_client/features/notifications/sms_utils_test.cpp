/*
 * Pins what SmsUtils::calculateSmsMetrics returns for a text: whether it fits the GSM alphabet,
 * its characters and its parts. GSM text is limited by septets, 160 in a single part and 153 in
 * each of several; other text by code points, 70 and 67. Characters are code points, so a text
 * with double-width characters can need a second part before it shows 161.
 */
#include <gtest/gtest.h>

#include <QSet>

#include "features/notifications/sms_utils.h"

using namespace tallyra;

namespace {

QString repeated(const QString& part, int times) { return part.repeated(times); }

const QString kEuro = QString::fromUtf8("€");
const QString kEmoji = QString::fromUtf8("😀"); // one code point, two code units

} // namespace

TEST(SmsMetricsTest, SegmentsAndCharacters)
{
    // 307 septets need three parts, as 2 × 153 = 306, and 135 code points pass 2 × 67 = 134. A
    // single character outside GSM puts the whole text under the lower limits.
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
    const QString alphabet = QString::fromUtf8("@£$¥èéùìòÇ\nØø\rÅåΔ_ΦΓΛΩΠΨΣΘΞÆæßÉ !\"#¤%&'()*+,-./0123456789:;<=>?"
                                               "¡ABCDEFGHIJKLMNOPQRSTUVWXYZÄÖÑÜ§¿abcdefghijklmnopqrstuvwxyzäöñüà");
    // Guards the table itself: a character lost or doubled in the literal fails here.
    ASSERT_EQ(alphabet.size(), 127);
    EXPECT_EQ(SmsUtils::calculateSmsMetrics(alphabet), (SmsMetrics{true, 127, 1}));
    // 127 + 33 = 160 septets, the most that one part holds.
    EXPECT_EQ(SmsUtils::calculateSmsMetrics(alphabet + repeated("a", 33)), (SmsMetrics{true, 160, 1}));
    // The nine extension characters take two septets each: 18 + 143 = 161.
    EXPECT_EQ(SmsUtils::calculateSmsMetrics(QString::fromUtf8("^{}\\[~]|€") + repeated("a", 143)),
              (SmsMetrics{true, 152, 2}));
}
