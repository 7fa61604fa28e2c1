#pragma once

#include <QString>
#include <QStringView>
#include <compare>
#include <concepts>
#include <cstdint>
#include <optional>

#include "core/money/exact_math.h"

namespace tallyra {

// An exact decimal number with 16 decimals, the working precision of money multipliers and
// percentages. Typed numbers are read into it without binary floating point.
class Decimal {
public:
    static constexpr int scale = 16;

    constexpr Decimal() = default;

    static Decimal fromInt(std::int64_t v);
    // The double's exact value rounded half away from zero to 16 decimals; throws
    // std::invalid_argument when it is not finite or its magnitude is 10^21 or more.
    static Decimal fromDouble(double v);
    static Decimal fromScaled(exact::i128 scaled) { return Decimal(scaled); }

    // A plain decimal number: optional sign, digits, optional "." and digits (at least one digit
    // in all; "5." and ".5" are numbers). Decimals past the 16th are rounded half away from zero.
    // None for anything else, and for a number too large to hold.
    static std::optional<Decimal> parse(QStringView text);
    // Whether the text has the form parse reads, whatever its size.
    static bool hasNumberForm(QStringView text);

    exact::i128 scaled() const { return m_scaled; }
    bool isZero() const { return m_scaled == 0; }
    bool isNegative() const { return m_scaled < 0; }
    bool isInteger() const { return m_scaled % exact::pow10(scale) == 0; }
    Decimal abs() const { return Decimal(m_scaled < 0 ? -m_scaled : m_scaled); }
    Decimal operator-() const { return Decimal(-m_scaled); }

    // Plain text with "." and the decimals needed ("12", "-0.5", "1234.25").
    QString toString() const;

    auto operator<=>(const Decimal&) const = default;

private:
    constexpr explicit Decimal(exact::i128 scaled) : m_scaled(scaled) {}
    exact::i128 m_scaled = 0;
};

} // namespace tallyra
