#pragma once

#include <QString>
#include <concepts>
#include <cstdint>

#include "core/money/decimal.h"
#include "core/money/exact_math.h"

namespace tallyra {

struct Currency {
    QString isoCode;
    int decimalDigits = 2;
    QString symbol;
    QString groupSeparator;
    QString decimalSeparator;
    QString pattern;
};

// Norwegian krone, the one currency of every price.
const Currency& defaultNorwegianCurrency();

// A money amount held exactly as hundredths. Immutable; prices are compared through
// asIntApiValue (there is deliberately no operator==).
class Price {
public:
    static Price fromInt(std::int64_t hundredths);
    // Whole currency units rounded to the nearest hundredth of the double's exact value
    // (halves away from zero); throws std::invalid_argument when not finite or 10^21 or more.
    static Price fromDouble(double units);
    static Price fromHundredths(exact::i128 hundredths) { return Price(hundredths); }

    // The currency every price carries: the default one without symbol.
    const Currency& currency() const;

    Price operator+(const Price& other) const { return Price(m_hundredths + other.m_hundredths); }
    Price operator-(const Price& other) const { return Price(m_hundredths - other.m_hundredths); }

    // Amount x factor, rounded half away from zero to hundredths. Arithmetic that leaves the
    // 128-bit range throws std::overflow_error.
    Price operator*(const Decimal& factor) const;
    Price operator*(std::integral auto factor) const { return *this * Decimal::fromInt(std::int64_t(factor)); }
    Price operator*(std::floating_point auto factor) const { return *this * Decimal::fromDouble(double(factor)); }

    // Amount x (1/divisor taken to 16 decimals), rounded half away from zero to hundredths.
    // Throws std::domain_error for a zero divisor.
    Price operator/(std::int64_t divisor) const;

    // Amount x percent / 100, rounded half away from zero at 16 decimals, then to hundredths.
    Price percentageOf(const Decimal& percent) const;
    Price percentageOf(std::integral auto percent) const
    {
        return percentageOf(Decimal::fromInt(std::int64_t(percent)));
    }
    Price percentageOf(std::floating_point auto percent) const
    {
        return percentageOf(Decimal::fromDouble(double(percent)));
    }
    // Amount minus its rounded percentage.
    Price subtractPercentage(const Decimal& percent) const { return *this - percentageOf(percent); }
    Price subtractPercentage(std::integral auto percent) const { return *this - percentageOf(percent); }
    Price subtractPercentage(std::floating_point auto percent) const { return *this - percentageOf(percent); }

    // Up to whole currency units (a ceiling: -12,50 becomes -12,00).
    Price round() const;

    // Hundredths, saturating at the 64-bit range.
    std::int64_t asIntApiValue() const { return exact::saturateToInt64(m_hundredths); }
    exact::i128 hundredths() const { return m_hundredths; }
    bool isNegative() const { return m_hundredths < 0; }
    bool isZero() const { return m_hundredths == 0; }

    // "-" for negative amounts, ungrouped integer digits, "," and two decimals: 1234,50.
    QString amountString() const;
    // Digits grouped by three with no-break spaces, "," decimals, none for whole amounts: 1 234,5 → "1 234,50",
    // 1000 → "1 000".
    QString displayableRaw() const;
    // displayableRaw with ",00" for whole amounts.
    QString displayable() const;
    QString displayableClean() const { return displayable(); }
    QString displayableRawEmptyIfZero() const { return isZero() ? QString() : displayableRaw(); }
    QString displayableRawNoDecicmasIfZero() const { return isZero() ? QString() : displayableRaw(); }

private:
    explicit Price(exact::i128 hundredths) : m_hundredths(hundredths) {}
    exact::i128 m_hundredths = 0;
};

// The space between groups of three digits in shown amounts: a no-break one, so that an amount is never
// broken across lines.
inline constexpr QChar amountGroupSeparator{u'\u00A0'};

// Groups a run of digits (with an optional leading "-") by three from the right with amountGroupSeparator.
QString groupThousands(const QString& integerText);

// A quantity in hundredths as amounts are shown: whole pieces grouped by three, a part with the
// decimal comma and no trailing zeros: 123456789 → "1 234 567,89", 99999999999900 → "999 999 999 999".
QString displayableQuantity(std::int64_t hundredths);

// True for every space that may stand between the digit groups of a shown or typed amount: the plain
// space, the no-break space and the narrow no-break space.
bool isAmountGroupSpace(QChar c);

// A shown or typed amount as the readers of amounts take it: without its grouping spaces.
QString withoutAmountGrouping(QString text);

} // namespace tallyra
