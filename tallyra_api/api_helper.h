#pragma once

#include <QString>
#include <optional>
#include <variant>

namespace tallyra::api {

// Money and quantities travel as integers counting hundredths.

qint64 intToApiDecimalValue(qint64 value);
// Truncates toward zero.
qint64 intFromApiDecimalValue(qint64 apiValue);
// Rounds to the nearest hundredth, halves away from zero.
qint64 doubleToApiValue(double value);
// The number the hundredths stand for: an integer when it is whole.
std::variant<qint64, double> parseNumberFromApi(qint64 apiValue);
// 12345 gives "123,45", 12350 "123,5", 12300 "123".
QString intFromApiDecimalValueToString(qint64 apiValue);
// 12.0 gives "12", 12.5 "12,5".
QString formatDisplayNumber(double value);
// Typed text to hundredths, read exactly; "," and "." both mark decimals. Throws
// std::invalid_argument when the cleaned text is not a number (as "1.2,3") or lies beyond the
// 64-bit range. Empty text or "-" gives 0.
qint64 parseStringToApiDecimalValue(const QString& text);
// Typed text to hundredths, read exactly; "," marks decimals, and "." is dropped as a grouping
// mark beside a "," or when there are several; a lone "." marks decimals ("12.5" is 1250 here
// too). None for text that is not a number.
std::optional<qint64> parseStringToApiDecimalValueOrNull(const QString& text);

} // namespace tallyra::api
