#include "tallyra_api/wire/date_time.h"

#include <QDateTime>

#include <cstdio>

namespace tallyra::api {

namespace {

constexpr std::int64_t kMicrosPerSecond = 1'000'000;
constexpr std::int64_t kMicrosPerDay = 86'400 * kMicrosPerSecond;

// Days since 1970-01-01 of a proleptic Gregorian date (H. Hinnant's algorithm).
std::int64_t daysFromCivil(std::int64_t y, unsigned m, unsigned d)
{
    y -= m <= 2;
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

struct Civil {
    std::int64_t year;
    unsigned month;
    unsigned day;
};

Civil civilFromDays(std::int64_t z)
{
    z += 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const std::int64_t y = static_cast<std::int64_t>(yoe) + era * 400;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    const unsigned d = doy - (153 * mp + 2) / 5 + 1;
    const unsigned m = mp < 10 ? mp + 3 : mp - 9;
    return {y + (m <= 2), m, d};
}

std::int64_t floorDiv(std::int64_t a, std::int64_t b)
{
    std::int64_t q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0)))
        --q;
    return q;
}

bool isLeap(std::int64_t y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

unsigned daysInMonth(std::int64_t y, unsigned m)
{
    static constexpr unsigned kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return m == 2 && isLeap(y) ? 29 : kDays[m - 1];
}

class Cursor {
public:
    explicit Cursor(std::string_view s) : m_s(s) {}
    bool atEnd() const { return m_pos >= m_s.size(); }
    char peek() const { return atEnd() ? '\0' : m_s[m_pos]; }
    bool take(char c)
    {
        if (peek() != c)
            return false;
        ++m_pos;
        return true;
    }
    // Exactly n digits.
    bool digits(int n, int& out)
    {
        int v = 0;
        for (int i = 0; i < n; ++i) {
            char c = peek();
            if (c < '0' || c > '9')
                return false;
            v = v * 10 + (c - '0');
            ++m_pos;
        }
        out = v;
        return true;
    }
    // One or more digits; returns the count.
    int digitRun(std::int64_t& out, int maxKeep)
    {
        int count = 0;
        std::int64_t v = 0;
        while (peek() >= '0' && peek() <= '9') {
            if (count < maxKeep)
                v = v * 10 + (peek() - '0');
            ++count;
            ++m_pos;
        }
        out = v;
        return count;
    }

private:
    std::string_view m_s;
    std::size_t m_pos = 0;
};

} // namespace

DateTime DateTime::fromFields(int year, int month, int day, int hour, int minute, int second, int microsecond, bool utc)
{
    // Normalise the month first so that daysFromCivil sees 1..12.
    std::int64_t y = year;
    std::int64_t m0 = static_cast<std::int64_t>(month) - 1;
    y += floorDiv(m0, 12);
    m0 -= floorDiv(m0, 12) * 12;
    const std::int64_t days = daysFromCivil(y, static_cast<unsigned>(m0 + 1), 1) + (day - 1);
    const std::int64_t micros = days * kMicrosPerDay
        + ((static_cast<std::int64_t>(hour) * 60 + minute) * 60 + second) * kMicrosPerSecond + microsecond;
    return fromMicros(micros, utc);
}

std::optional<DateTime> DateTime::parse(std::string_view text)
{
    Cursor c(text);
    std::int64_t year = 0;
    bool negativeYear = false;
    if (c.take('-'))
        negativeYear = true;
    else
        c.take('+');
    std::int64_t yearDigits = 0;
    const int yearLen = c.digitRun(yearDigits, 9);
    if (yearLen < 4 || yearLen > 6)
        return std::nullopt;
    year = negativeYear ? -yearDigits : yearDigits;
    int month = 0, day = 0;
    if (!c.take('-') || !c.digits(2, month) || !c.take('-') || !c.digits(2, day))
        return std::nullopt;
    if (month < 1 || month > 12 || day < 1 || static_cast<unsigned>(day) > daysInMonth(year, month))
        return std::nullopt;

    int hour = 0, minute = 0, second = 0;
    std::int64_t micro = 0;
    bool utc = false;
    std::int64_t offsetMinutes = 0;
    if (!c.atEnd()) {
        if (!(c.take('T') || c.take('t') || c.take(' ')))
            return std::nullopt;
        if (!c.digits(2, hour) || !c.take(':') || !c.digits(2, minute))
            return std::nullopt;
        if (c.take(':')) {
            if (!c.digits(2, second))
                return std::nullopt;
            if (c.take('.') || c.take(',')) {
                std::int64_t frac = 0;
                const int n = c.digitRun(frac, 6);
                if (n == 0)
                    return std::nullopt;
                for (int i = n < 6 ? n : 6; i < 6; ++i)
                    frac *= 10;
                micro = frac;
            }
        }
        if (hour > 23 || minute > 59 || second > 59)
            return std::nullopt;
        if (c.take('Z') || c.take('z')) {
            utc = true;
        } else if (c.peek() == '+' || c.peek() == '-') {
            const int sign = c.take('-') ? -1 : (c.take('+'), 1);
            int oh = 0, om = 0;
            if (!c.digits(2, oh))
                return std::nullopt;
            if (c.take(':')) {
                if (!c.digits(2, om))
                    return std::nullopt;
            } else if (!c.atEnd()) {
                if (!c.digits(2, om))
                    return std::nullopt;
            }
            if (oh > 23 || om > 59)
                return std::nullopt;
            utc = true;
            offsetMinutes = sign * (oh * 60 + om);
        }
        if (!c.atEnd())
            return std::nullopt;
    }
    // Six-digit years reach past what the microsecond count holds: such a text is refused.
    const std::int64_t days = daysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day));
    const std::int64_t inDay =
        ((static_cast<std::int64_t>(hour) * 60 + minute) * 60 + second) * kMicrosPerSecond + micro;
    std::int64_t micros = 0;
    if (__builtin_mul_overflow(days, kMicrosPerDay, &micros) || __builtin_add_overflow(micros, inDay, &micros)
        || __builtin_sub_overflow(micros, offsetMinutes * 60 * kMicrosPerSecond, &micros))
        return std::nullopt;
    return fromMicros(micros, utc);
}

namespace {

void appendYear(std::string& out, std::int64_t year, bool padded)
{
    char buf[32];
    if (!padded) {
        std::snprintf(buf, sizeof buf, "%lld", static_cast<long long>(year));
    } else if (year >= 0 && year <= 9999) {
        std::snprintf(buf, sizeof buf, "%04lld", static_cast<long long>(year));
    } else {
        std::snprintf(buf, sizeof buf, "%c%04lld", year < 0 ? '-' : '+',
                      static_cast<long long>(year < 0 ? -year : year));
    }
    out += buf;
}

void append2(std::string& out, int v)
{
    out += static_cast<char>('0' + v / 10);
    out += static_cast<char>('0' + v % 10);
}

} // namespace

std::string DateTime::toIsoString() const
{
    const std::int64_t days = floorDiv(m_micros, kMicrosPerDay);
    const std::int64_t inDay = m_micros - days * kMicrosPerDay;
    const Civil civil = civilFromDays(days);
    std::string out;
    out.reserve(30);
    appendYear(out, civil.year, true);
    out += '-';
    append2(out, static_cast<int>(civil.month));
    out += '-';
    append2(out, static_cast<int>(civil.day));
    out += 'T';
    const std::int64_t secs = inDay / kMicrosPerSecond;
    const int micro = static_cast<int>(inDay % kMicrosPerSecond);
    append2(out, static_cast<int>(secs / 3600));
    out += ':';
    append2(out, static_cast<int>(secs / 60 % 60));
    out += ':';
    append2(out, static_cast<int>(secs % 60));
    char buf[8];
    std::snprintf(buf, sizeof buf, ".%03d", micro / 1000);
    out += buf;
    if (micro % 1000 != 0) {
        std::snprintf(buf, sizeof buf, "%03d", micro % 1000);
        out += buf;
    }
    if (m_utc)
        out += 'Z';
    return out;
}

std::string DateTime::toDateOnlyString() const
{
    const Civil civil = civilFromDays(floorDiv(m_micros, kMicrosPerDay));
    std::string out;
    appendYear(out, civil.year, false);
    out += '-';
    append2(out, static_cast<int>(civil.month));
    out += '-';
    append2(out, static_cast<int>(civil.day));
    return out;
}

int DateTime::year() const { return static_cast<int>(civilFromDays(floorDiv(m_micros, kMicrosPerDay)).year); }
int DateTime::month() const { return static_cast<int>(civilFromDays(floorDiv(m_micros, kMicrosPerDay)).month); }
int DateTime::day() const { return static_cast<int>(civilFromDays(floorDiv(m_micros, kMicrosPerDay)).day); }

int DateTime::hour() const
{
    return static_cast<int>((m_micros - floorDiv(m_micros, kMicrosPerDay) * kMicrosPerDay) / (3600 * kMicrosPerSecond));
}

int DateTime::minute() const
{
    return static_cast<int>((m_micros - floorDiv(m_micros, kMicrosPerDay) * kMicrosPerDay) / (60 * kMicrosPerSecond)
                            % 60);
}

int DateTime::second() const
{
    return static_cast<int>((m_micros - floorDiv(m_micros, kMicrosPerDay) * kMicrosPerDay) / kMicrosPerSecond % 60);
}

int DateTime::microsecond() const
{
    return static_cast<int>(m_micros - floorDiv(m_micros, kMicrosPerSecond) * kMicrosPerSecond);
}

int DateTime::dayOfWeek() const
{
    // 1970-01-01 was a Thursday (4).
    const std::int64_t days = floorDiv(m_micros, kMicrosPerDay);
    return static_cast<int>(((days % 7) + 7 + 3) % 7) + 1;
}

QDateTime DateTime::toQDateTime() const
{
    const std::int64_t days = floorDiv(m_micros, kMicrosPerDay);
    const std::int64_t inDay = m_micros - days * kMicrosPerDay;
    const Civil civil = civilFromDays(days);
    const QDate date(static_cast<int>(civil.year), static_cast<int>(civil.month), static_cast<int>(civil.day));
    const QTime time = QTime::fromMSecsSinceStartOfDay(static_cast<int>(inDay / 1000));
    return m_utc ? QDateTime(date, time, Qt::UTC) : QDateTime(date, time, Qt::LocalTime);
}

DateTime DateTime::fromQDateTime(const QDateTime& value)
{
    const bool utc = value.timeSpec() != Qt::LocalTime;
    const QDateTime v = utc ? value.toUTC() : value;
    const QDate date = v.date();
    const QTime time = v.time();
    return fromFields(date.year(), date.month(), date.day(), time.hour(), time.minute(), time.second(),
                      time.msec() * 1000, utc);
}

DateTime DateTime::toUtc() const
{
    if (m_utc)
        return *this;
    const int subMilli = static_cast<int>(m_micros - floorDiv(m_micros, 1000) * 1000);
    return fromQDateTime(toQDateTime().toUTC()).addMicros(subMilli);
}

DateTime DateTime::toLocal() const
{
    if (!m_utc)
        return *this;
    const int subMilli = static_cast<int>(m_micros - floorDiv(m_micros, 1000) * 1000);
    return fromQDateTime(toQDateTime().toLocalTime()).addMicros(subMilli);
}

} // namespace tallyra::api
