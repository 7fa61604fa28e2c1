#include "core/money/decimal.h"

namespace tallyra {

using exact::i128;

Decimal Decimal::fromInt(std::int64_t v) { return Decimal(i128(v) * exact::pow10(scale)); }

Decimal Decimal::fromDouble(double v) { return Decimal(exact::roundDoubleToScale(v, scale)); }

bool Decimal::hasNumberForm(QStringView text)
{
    qsizetype i = 0;
    if (i < text.size() && (text[i] == u'-' || text[i] == u'+'))
        ++i;
    int digits = 0;
    bool point = false;
    for (; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c >= u'0' && c <= u'9')
            ++digits;
        else if (c == u'.' && !point)
            point = true;
        else
            return false;
    }
    return digits > 0;
}

std::optional<Decimal> Decimal::parse(QStringView text)
{
    if (!hasNumberForm(text))
        return std::nullopt;
    // Integer part 22 digits at most keeps 10^22 * 10^16 inside 128 bits.
    constexpr int maxIntegerDigits = 22;
    qsizetype i = 0;
    bool negative = false;
    if (text[i] == u'-' || text[i] == u'+')
        negative = text[i++] == u'-';
    i128 value = 0;
    int integerDigits = 0;
    for (; i < text.size() && text[i] != u'.'; ++i) {
        if (value == 0 && text[i] == u'0')
            continue;
        if (++integerDigits > maxIntegerDigits)
            return std::nullopt;
        value = value * 10 + (text[i].unicode() - u'0');
    }
    value *= exact::pow10(scale);
    if (i < text.size())
        ++i; // the point
    int decimals = 0;
    for (; i < text.size() && decimals < scale; ++i, ++decimals)
        value += i128(text[i].unicode() - u'0') * exact::pow10(scale - 1 - decimals);
    // Rounding on the 17th decimal; later digits cannot turn a 4 into a half.
    if (i < text.size() && text[i].unicode() - u'0' >= 5)
        value += 1;
    return Decimal(negative ? -value : value);
}

QString Decimal::toString() const
{
    const exact::u128 mag = exact::magnitude(m_scaled);
    const exact::u128 unit = exact::u128(exact::pow10(scale));
    exact::u128 whole = mag / unit;
    exact::u128 frac = mag % unit;
    QString digits;
    do {
        digits.prepend(QChar(u'0' + int(whole % 10)));
        whole /= 10;
    } while (whole != 0);
    QString text = m_scaled < 0 ? QStringLiteral("-") + digits : digits;
    if (frac != 0) {
        QString f;
        for (int k = 0; k < scale; ++k) {
            f.prepend(QChar(u'0' + int(frac % 10)));
            frac /= 10;
        }
        while (f.endsWith(u'0'))
            f.chop(1);
        text += u'.' + f;
    }
    return text;
}

} // namespace tallyra
