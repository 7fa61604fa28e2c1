#pragma once

#include <compare>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

class QDateTime;

namespace tallyra::api {

// A point in time to the microsecond that remembers whether it is UTC or local time.
// Local values keep their wall-clock fields as given; nothing converts between the two
// unless asked to (toUtc, toLocal).
class DateTime {
public:
    // 1970-01-01T00:00:00.000 local time.
    DateTime() = default;

    // Fields out of range are normalised (month 13 is January of the next year, and so on).
    static DateTime fromFields(int year, int month, int day, int hour = 0, int minute = 0, int second = 0,
                               int microsecond = 0, bool utc = false);
    static DateTime utc(int year, int month, int day, int hour = 0, int minute = 0, int second = 0, int microsecond = 0)
    {
        return fromFields(year, month, day, hour, minute, second, microsecond, true);
    }
    static DateTime local(int year, int month, int day, int hour = 0, int minute = 0, int second = 0,
                          int microsecond = 0)
    {
        return fromFields(year, month, day, hour, minute, second, microsecond, false);
    }
    // Microseconds since 1970-01-01T00:00:00 of the value's own clock (UTC or local wall clock).
    static DateTime fromMicros(std::int64_t micros, bool utc)
    {
        DateTime d;
        d.m_micros = micros;
        d.m_utc = utc;
        return d;
    }

    // ISO-8601 calendar date, optionally "T" (or a space) and a time of day with or without seconds
    // and fraction, optionally "Z" or an offset (+hh:mm, +hhmm, +hh). With a zone: UTC, offset
    // applied. Without: local time. A fraction beyond microseconds is cut off. None when it does not parse.
    static std::optional<DateTime> parse(std::string_view text);

    // yyyy-MM-ddTHH:mm:ss.mmm[uuu][Z]: microseconds only when not zero, "Z" only for UTC values.
    // Years outside 0..9999 get a sign and at least four digits.
    std::string toIsoString() const;
    // Year as a plain decimal number, then two-digit month and day: 999-01-01, 2024-03-05.
    std::string toDateOnlyString() const;

    bool isUtc() const { return m_utc; }
    bool isLocal() const { return !m_utc; }
    std::int64_t micros() const { return m_micros; }

    int year() const;
    int month() const;
    int day() const;
    int hour() const;
    int minute() const;
    int second() const;
    int millisecond() const { return microsecond() / 1000; }
    int microsecond() const;
    // 1 = Monday … 7 = Sunday
    int dayOfWeek() const;

    DateTime addMicros(std::int64_t micros) const { return fromMicros(m_micros + micros, m_utc); }
    DateTime addDays(std::int64_t days) const { return addMicros(days * 86'400'000'000LL); }

    // Conversions through the system's time zone.
    DateTime toUtc() const;
    DateTime toLocal() const;
    QDateTime toQDateTime() const;
    // Milliseconds only, as QDateTime holds them; a UTC (or offset) QDateTime gives a UTC value.
    static DateTime fromQDateTime(const QDateTime& value);

    // Equal when both are UTC or both local and they denote the same instant.
    bool operator==(const DateTime& other) const = default;
    // Orders by the value's own clock; UTC before local at the same reading (an order for containers,
    // not a comparison of instants across zones).
    std::strong_ordering operator<=>(const DateTime& other) const
    {
        if (auto c = m_micros <=> other.m_micros; c != 0)
            return c;
        return other.m_utc <=> m_utc;
    }

    std::size_t hash() const { return std::hash<std::int64_t>{}(m_micros) ^ (m_utc ? 0x5bd1e995u : 0u); }

private:
    std::int64_t m_micros = 0;
    bool m_utc = false;
};

} // namespace tallyra::api

template <>
struct std::hash<tallyra::api::DateTime> {
    std::size_t operator()(const tallyra::api::DateTime& d) const noexcept { return d.hash(); }
};
