#include "tallyra_api/wire/date_time.h"

#include <QDateTime>

#include <gtest/gtest.h>

using tallyra::api::DateTime;

namespace {

struct ParseCase {
    const char* text;
    const char* written; // toIsoString of the parsed value; null when the text must not parse
};

const ParseCase kParseCases[] = {
    {"2024-03-07T09:05:00Z", "2024-03-07T09:05:00.000Z"},
    {"2024-03-07T09:05:00.000Z", "2024-03-07T09:05:00.000Z"},
    {"2024-03-07T09:05:00", "2024-03-07T09:05:00.000"},
    {"2024-03-07T09:05", "2024-03-07T09:05:00.000"},
    {"2024-03-07 09:05:00", "2024-03-07T09:05:00.000"},
    {"2024-03-07", "2024-03-07T00:00:00.000"},
    {"2024-03-07T09:05:00.5", "2024-03-07T09:05:00.500"},
    {"2024-03-07T09:05:00.001500Z", "2024-03-07T09:05:00.001500Z"},
    {"2024-03-07T09:05:00.1234567Z", "2024-03-07T09:05:00.123456Z"},
    {"2024-03-07T09:05:00,25", "2024-03-07T09:05:00.250"},
    {"2024-03-07T01:00:00+02:00", "2024-03-06T23:00:00.000Z"},
    {"2024-03-07T01:00:00+0200", "2024-03-06T23:00:00.000Z"},
    {"2024-03-07T01:00:00-05", "2024-03-07T06:00:00.000Z"},
    {"2024-02-29T12:00:00Z", "2024-02-29T12:00:00.000Z"},
    {"0999-01-01T00:00:00", "0999-01-01T00:00:00.000"},
    {"07.03.2024", nullptr},
    {"", nullptr},
    {"2024-13-01", nullptr},
    {"2023-02-29", nullptr},
    {"2024-03-07T24:00:00", nullptr},
    {"2024-03-07T09:05:00Zjunk", nullptr},
    {"2024-03-07T", nullptr},
    {"2024-3-7", nullptr},
    {"2024-03-07T09:05:00.Z", nullptr},
    // Years the microsecond count cannot hold.
    {"+999999-12-31T23:59:59.999999Z", nullptr},
    {"-999999-01-01T00:00:00Z", nullptr},
    {"+294248-01-01T00:00:00Z", nullptr},
    {"+275760-09-13T00:00:00Z", "+275760-09-13T00:00:00.000Z"},
};

TEST(DateTimeText, ReadsWhatTheBackendSendsAndWritesItBack)
{
    for (const ParseCase& c : kParseCases) {
        const auto parsed = DateTime::parse(c.text);
        if (!c.written) {
            EXPECT_FALSE(parsed.has_value()) << c.text;
            continue;
        }
        ASSERT_TRUE(parsed.has_value()) << c.text;
        EXPECT_EQ(parsed->toIsoString(), c.written) << c.text;
        // What is written reads back to the same value.
        EXPECT_EQ(DateTime::parse(parsed->toIsoString()), parsed) << c.text;
    }
}

TEST(DateTimeText, LocalValuesKeepTheirWallClock)
{
    const DateTime local = *DateTime::parse("2024-07-01T23:30:15.250");
    EXPECT_TRUE(local.isLocal());
    EXPECT_EQ(local.year(), 2024);
    EXPECT_EQ(local.month(), 7);
    EXPECT_EQ(local.day(), 1);
    EXPECT_EQ(local.hour(), 23);
    EXPECT_EQ(local.minute(), 30);
    EXPECT_EQ(local.second(), 15);
    EXPECT_EQ(local.millisecond(), 250);
    // Same reading, other flag: not equal.
    EXPECT_NE(local, *DateTime::parse("2024-07-01T23:30:15.250Z"));
    EXPECT_EQ(local, DateTime::local(2024, 7, 1, 23, 30, 15, 250000));
}

TEST(DateTimeText, DateOnlyWriterUsesTheValuesOwnCalendarFields)
{
    struct Case {
        DateTime value;
        const char* text;
    };
    const Case cases[] = {
        {DateTime::local(2024, 3, 5), "2024-03-05"},
        {DateTime::local(2024, 11, 12, 23, 59, 59, 999999), "2024-11-12"},
        {DateTime::utc(2024, 3, 5, 23, 30), "2024-03-05"},
        {DateTime::local(999, 1, 1), "999-01-01"},
        {DateTime::local(987, 3, 5), "987-03-05"},
        {DateTime::local(12345, 6, 7), "12345-06-07"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.value.toDateOnlyString(), c.text);
}

TEST(DateTimeText, YearsOutsideFourDigitsKeepASign)
{
    EXPECT_EQ(DateTime::utc(12345, 1, 1).toIsoString(), "+12345-01-01T00:00:00.000Z");
    EXPECT_EQ(DateTime::parse("+12345-01-01T00:00:00.000Z"), DateTime::utc(12345, 1, 1));
    EXPECT_EQ(DateTime::parse(DateTime::local(-44, 3, 15).toIsoString()), DateTime::local(-44, 3, 15));
}

TEST(DateTimeText, FieldsNormaliseAndDaysOfWeek)
{
    EXPECT_EQ(DateTime::local(2024, 13, 1), DateTime::local(2025, 1, 1));
    EXPECT_EQ(DateTime::local(2024, 3, 0), DateTime::local(2024, 2, 29));
    EXPECT_EQ(DateTime::local(2024, 3, 4).dayOfWeek(), 1);
    EXPECT_EQ(DateTime::local(1969, 12, 31, 23, 59, 59, 999999).toIsoString(), "1969-12-31T23:59:59.999999");
    EXPECT_EQ(DateTime::local(2024, 3, 4).addDays(6).dayOfWeek(), 7);
}

TEST(DateTimeText, ConvertsToAndFromQDateTime)
{
    const DateTime utc = DateTime::utc(2024, 3, 5, 9, 7, 2, 123456);
    const QDateTime q = utc.toQDateTime();
    EXPECT_EQ(q.timeSpec(), Qt::UTC);
    EXPECT_EQ(q.toString(Qt::ISODateWithMs), QStringLiteral("2024-03-05T09:07:02.123Z"));
    EXPECT_EQ(DateTime::fromQDateTime(q), DateTime::utc(2024, 3, 5, 9, 7, 2, 123000));

    const DateTime local = DateTime::local(2024, 3, 5, 9, 7, 2);
    EXPECT_EQ(local.toQDateTime().timeSpec(), Qt::LocalTime);
    EXPECT_EQ(local.toQDateTime().time().hour(), 9);
    EXPECT_TRUE(local.toUtc().isUtc());
    EXPECT_EQ(local.toUtc().toLocal(), local);
}

} // namespace
