/*
 * Keeps amounts as a 128-bit count of hundredths, does their arithmetic and writes them as text
 * with a decimal comma. Factors and percentages arrive as integers scaled by 10^16, and the exact
 * helpers multiply, divide and round them back to hundredths. The text functions split the
 * magnitude by 100 and put the sign back themselves. displayable builds on displayableRaw, which
 * relies on groupThousands.
 */
#include "core/money/price.h"

#include <stdexcept>

namespace tallyra {

using exact::i128;
using exact::u128;

namespace {

constexpr std::uint64_t tenPow16 = 10'000'000'000'000'000ULL;

QString digitsOf(u128 v)
{
    QString s;
    // The loop runs at least once, so zero gives "0" and not an empty text.
    do {
        s.prepend(QChar(u'0' + int(v % 10)));
        v /= 10;
    } while (v != 0);
    return s;
}

QString twoDigits(int v) { return QString::number(v).rightJustified(2, u'0'); }

} // namespace

const Currency& defaultNorwegianCurrency()
{
    static const Currency nok{QStringLiteral("NOK"), 2,
                              QStringLiteral("kr "), QStringLiteral("."),
                              QStringLiteral(","),   QStringLiteral("S0.000,00")};
    return nok;
}

const Currency& Price::currency() const
{
    // Built once and kept until exit, so the returned reference stays valid for callers that hold
    // it.
    static const Currency withoutSymbol = [] {
        Currency c = defaultNorwegianCurrency();
        c.symbol.clear();
        return c;
    }();
    return withoutSymbol;
}

Price Price::fromInt(std::int64_t hundredths) { return Price(hundredths); }

Price Price::fromDouble(double units) { return Price(exact::roundDoubleToScale(units, 2)); }

Price Price::operator*(const Decimal& factor) const
{
    // 10,50 times 1.5 is 1050 x 15'000'000'000'000'000 / 10^16 = 1575 hundredths.
    return Price(exact::mulDivRoundHalfAway(m_hundredths, factor.scaled(), tenPow16));
}

Price Price::operator/(std::int64_t divisor) const
{
    if (divisor == 0)
        throw std::domain_error("division of an amount by zero");
    // The reciprocal is rounded first, then the product: 100,00 / 3 uses 3333333333333333 and
    // gives 3333 hundredths.
    const i128 reciprocal = exact::divRoundHalfAway(exact::pow10(Decimal::scale), divisor);
    return *this * Decimal::fromScaled(reciprocal);
}

Price Price::percentageOf(const Decimal& percent) const
{
    // hundredths x percent(10^-16) / 100 / 100 → units at 10^-16, then to hundredths.
    const i128 working = exact::mulDivRoundHalfAway(m_hundredths, percent.scaled(), 10'000);
    return Price(exact::divRoundHalfAway(working, exact::pow10(14)));
}

Price Price::round() const
{
    i128 units = m_hundredths / 100; // towards zero: a ceiling for negative amounts
    // 1250 gives 12 and is raised to 13; -1250 already stands at -12, its ceiling.
    if (m_hundredths > 0 && m_hundredths % 100 != 0)
        ++units;
    return Price(units * 100);
}

QString Price::amountString() const
{
    const u128 mag = exact::magnitude(m_hundredths);
    // Taken from the amount itself, because the whole part of -50 hundredths is 0 and would lose
    // the sign in "-0,50".
    const QString sign = m_hundredths < 0 ? QStringLiteral("-") : QString();
    return sign + digitsOf(mag / 100) + u',' + twoDigits(int(mag % 100));
}

QString groupThousands(const QString& integerText)
{
    // The sign is set aside so that it is not counted as a digit; "-123" would otherwise get a
    // separator after the minus.
    const bool negative = integerText.startsWith(u'-');
    const QString digits = negative ? integerText.mid(1) : integerText;
    QString out;
    const qsizetype n = digits.size();
    for (qsizetype i = 0; i < n; ++i) {
        // With seven digits the separator goes in before indexes 1 and 4, where 6 and 3 digits
        // remain.
        if (i > 0 && (n - i) % 3 == 0)
            out += amountGroupSeparator;
        out += digits[i];
    }
    return negative ? u'-' + out : out;
}

QString displayableQuantity(std::int64_t hundredths)
{
    const u128 mag = exact::magnitude(exact::i128(hundredths));
    QString text = groupThousands(digitsOf(mag / 100));
    if (const int cents = int(mag % 100); cents != 0) {
        // The tens digit is written even when it is 0: 1205 gives "12,05", while 1250 gives
        // "12,5".
        text += u',' + QString::number(cents / 10);
        if (cents % 10 != 0)
            text += QString::number(cents % 10);
    }
    return hundredths < 0 ? u'-' + text : text;
}

bool isAmountGroupSpace(QChar c) { return c == u' ' || c == QChar(0x00A0) || c == QChar(0x202F); }

QString withoutAmountGrouping(QString text)
{
    text.removeIf(isAmountGroupSpace);
    return text;
}

QString Price::displayableRaw() const
{
    const u128 mag = exact::magnitude(m_hundredths);
    const u128 integerPart = mag / 100;
    const int decimalPart = int(mag % 100);
    const bool negative = m_hundredths < 0;
    QString integerText = digitsOf(integerPart);
    // A negative amount below one unit gets its sign further down instead, so -50 still reads
    // "-0,50".
    if (negative && integerPart != 0)
        integerText.prepend(u'-');
    integerText = groupThousands(integerText);
    if (decimalPart == 0)
        return integerText;
    const QString sign = (negative && integerPart == 0) ? QStringLiteral("-") : QString();
    return sign + integerText + u',' + twoDigits(decimalPart);
}

QString Price::displayable() const
{
    QString text = displayableRaw();
    // A comma can come only from the decimals, since groups are separated by a no-break space.
    if (!text.contains(u','))
        text += QStringLiteral(",00");
    return text;
}

} // namespace tallyra
