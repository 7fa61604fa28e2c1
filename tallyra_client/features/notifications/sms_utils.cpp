/*
 * Works out how many parts a text takes as SMS. The text is first counted in GSM septets; a single
 * character outside both tables ends that count, and the code points are then measured against the
 * smaller Unicode limits. The reported characters are code points in both cases, not septets.
 */
#include "features/notifications/sms_utils.h"

namespace tallyra {

namespace {

// The GSM 03.38 default alphabet without the escape code (127 characters).
const char16_t kGsmBasic[] = u"@£$¥èéùìòÇ\nØø\rÅåΔ_ΦΓΛΩΠΨΣΘΞÆæßÉ !\"#¤%&'()*+,-./0123456789:;<=>?"
                             u"¡ABCDEFGHIJKLMNOPQRSTUVWXYZÄÖÑÜ§¿abcdefghijklmnopqrstuvwxyzäöñüà";
// Its extension table (escape and the character) without form feed.
const char16_t kGsmExtension[] = u"^{}\\[~]|€";

bool contains(const char16_t* set, char32_t c)
{
    if (c > 0xFFFF)
        return false;
    // The scan ends at the array's terminating zero, so U+0000 in a text is never found and makes
    // the whole text Unicode.
    for (const char16_t* p = set; *p; ++p) {
        if (*p == c)
            return true;
    }
    return false;
}

int codePoints(const QString& text)
{
    int n = 0;
    for (qsizetype i = 0; i < text.size(); ++i, ++n) {
        if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
            ++i;
    }
    return n;
}

int ceilDiv(int a, int b) { return (a + b - 1) / b; }

} // namespace

std::optional<int> SmsUtils::countGsm7SeptetsOrNull(const QString& text)
{
    int septets = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        char32_t c = text[i].unicode();
        if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            c = QChar::surrogateToUcs4(text[i], text[i + 1]);
            ++i;
        }
        if (contains(kGsmBasic, c))
            septets += 1;
        else if (contains(kGsmExtension, c))
            septets += 2;
        else
            return std::nullopt;
    }
    return septets;
}

SmsMetrics SmsUtils::calculateSmsMetrics(const QString& text)
{
    const int characters = codePoints(text);
    const auto septets = countGsm7SeptetsOrNull(text);
    if (!septets)
        return {false, characters, characters <= 70 ? 1 : ceilDiv(characters, 67)};
    // With 155 letters and three euro signs, characters is 158 but septets is 161, so ceilDiv
    // gives 313 / 153 = 2 parts.
    return {true, characters, *septets <= 160 ? 1 : ceilDiv(*septets, 153)};
}

} // namespace tallyra
