#include "tallyra_api/api_helper.h"

#include <charconv>
#include <cmath>
#include <stdexcept>
#include <string>

namespace tallyra::api {

qint64 intToApiDecimalValue(qint64 value) { return value * 100; }

qint64 intFromApiDecimalValue(qint64 apiValue) { return apiValue / 100; }

qint64 doubleToApiValue(double value) { return static_cast<qint64>(std::llround(value * 100.0)); }

std::variant<qint64, double> parseNumberFromApi(qint64 apiValue)
{
    if (apiValue % 100 != 0)
        return static_cast<double>(apiValue) / 100.0;
    return apiValue / 100;
}

namespace {
// Shortest text that reads back as the same double, without an exponent.
QString shortestDecimal(double value)
{
    char buffer[400];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
    if (result.ec != std::errc())
        return QString::number(value);
    return QString::fromLatin1(buffer, result.ptr - buffer);
}

// Digits with at most one ".", at least one digit, an optional leading "-".
std::optional<double> parseDecimal(const QString& cleaned)
{
    const std::string text = cleaned.toStdString();
    std::size_t i = 0;
    if (i < text.size() && text[i] == '-')
        ++i;
    int digits = 0;
    int dots = 0;
    for (std::size_t j = i; j < text.size(); ++j) {
        if (text[j] == '.')
            ++dots;
        else if (text[j] >= '0' && text[j] <= '9')
            ++digits;
        else
            return std::nullopt;
    }
    if (digits == 0 || dots > 1)
        return std::nullopt;
    // from_chars ignores the C locale (the application may set one with "," as the decimal mark).
    double value = 0;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    if (result.ec != std::errc() || result.ptr != text.data() + text.size())
        return std::nullopt;
    return value;
}

QString keepOnly(const QString& text, bool keepDot)
{
    QString out;
    for (const QChar c : text) {
        if ((c >= u'0' && c <= u'9') || c == u',' || (keepDot && c == u'.'))
            out.append(c);
    }
    out.replace(u',', u'.');
    if (text.startsWith(u'-'))
        out.prepend(u'-');
    return out;
}
} // namespace

QString intFromApiDecimalValueToString(qint64 apiValue)
{
    if (apiValue % 100 != 0)
        return shortestDecimal(static_cast<double>(apiValue) / 100.0).replace(u'.', u',');
    return QString::number(apiValue / 100);
}

QString formatDisplayNumber(double value)
{
    if (std::isfinite(value) && value == std::trunc(value) && std::fabs(value) < 9.2e18)
        return QString::number(static_cast<qint64>(value));
    return shortestDecimal(value).replace(u'.', u',');
}

qint64 parseStringToApiDecimalValue(const QString& text)
{
    const QString cleaned = keepOnly(text, true);
    if (cleaned.isEmpty() || cleaned == u"-")
        return 0;
    const auto number = parseDecimal(cleaned);
    if (!number)
        throw std::invalid_argument("Invalid number: " + cleaned.toStdString());
    return doubleToApiValue(*number);
}

std::optional<qint64> parseStringToApiDecimalValueOrNull(const QString& text)
{
    const auto number = parseDecimal(keepOnly(text, false));
    if (!number)
        return std::nullopt;
    return doubleToApiValue(*number);
}

} // namespace tallyra::api
