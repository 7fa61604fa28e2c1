#include "tallyra_api/api_helper.h"

#include <charconv>
#include <cmath>
#include <limits>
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

// Digits with at most one ".", at least one digit, an optional leading "-", read exactly as
// hundredths (decimals past the second rounded half away from zero). None for any other text
// and for amounts beyond the 64-bit range.
std::optional<qint64> parseHundredths(const QString& cleaned)
{
    qsizetype i = 0;
    const bool negative = cleaned.startsWith(u'-');
    if (negative)
        ++i;
    int digits = 0;
    int dots = 0;
    for (qsizetype j = i; j < cleaned.size(); ++j) {
        if (cleaned[j] == u'.')
            ++dots;
        else if (cleaned[j] >= u'0' && cleaned[j] <= u'9')
            ++digits;
        else
            return std::nullopt;
    }
    if (digits == 0 || dots > 1)
        return std::nullopt;

    constexpr unsigned __int128 limit = static_cast<unsigned __int128>(std::numeric_limits<qint64>::max()) + 1;
    unsigned __int128 hundredths = 0;
    for (; i < cleaned.size() && cleaned[i] != u'.'; ++i) {
        hundredths = hundredths * 10 + static_cast<unsigned>(cleaned[i].unicode() - u'0');
        if (hundredths > limit)
            return std::nullopt;
    }
    hundredths *= 100;
    if (i < cleaned.size())
        ++i; // the point
    for (int place = 10; place >= 1 && i < cleaned.size(); place /= 10, ++i)
        hundredths += static_cast<unsigned>(cleaned[i].unicode() - u'0') * place;
    if (i < cleaned.size() && cleaned[i].unicode() - u'0' >= 5)
        hundredths += 1;
    if (hundredths > limit || (!negative && hundredths == limit))
        return std::nullopt;
    return negative ? static_cast<qint64>(-static_cast<__int128>(hundredths)) : static_cast<qint64>(hundredths);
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

// A "." is a grouping mark beside a decimal comma or when there are several; a lone "." is the
// decimal mark, as a typed "." is everywhere else, so "12.5" never reads as 125.
bool dotsGroupDigits(const QString& text) { return text.contains(u',') || text.count(u'.') > 1; }

} // namespace

QString intFromApiDecimalValueToString(qint64 apiValue)
{
    // Written from the integer itself: a double would round amounts beyond 2^53 hundredths.
    const quint64 magnitude = apiValue < 0 ? 0 - static_cast<quint64>(apiValue) : static_cast<quint64>(apiValue);
    QString text = QString::number(magnitude / 100);
    if (const quint64 cents = magnitude % 100; cents != 0) {
        text += u',' + QString::number(cents / 10);
        if (cents % 10 != 0)
            text += QString::number(cents % 10);
    }
    return apiValue < 0 ? u'-' + text : text;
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
    const auto hundredths = parseHundredths(cleaned);
    if (!hundredths)
        throw std::invalid_argument("Invalid number: " + cleaned.toStdString());
    return *hundredths;
}

std::optional<qint64> parseStringToApiDecimalValueOrNull(const QString& text)
{
    return parseHundredths(keepOnly(text, !dotsGroupDigits(text)));
}

} // namespace tallyra::api
