/*
 * Checks the text the client shows for dates, amounts, addresses and catalogue words, and the
 * reading of typed dates back into moments. The results depend on process-wide state: the TZ
 * variable, the app language and the display time zone. The fixture sets TZ before a test and
 * afterwards puts it back and returns the language to English. It does not touch the display time
 * zone, so a test that sets one has to clear it itself.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

#include <QTimeZone>

#include "l10n/app_localizations.h"
#include "l10n/display_time_zone.h"
#include "l10n/l10n.h"
#include "l10n/localization_scope.h"
#include "support/qstring_printer.h"

using namespace tallyra;

namespace {

// Spelled by its code point because it looks like a plain space in source and in failure output,
// while the two compare as different characters.
const QString kNoBreakSpace(QChar(0x00A0));

// Runs with the PC one hour ahead of UTC and the given app language.
class Formatting : public ::testing::Test {
protected:
    // In the POSIX form of TZ the number counts hours west of Greenwich, so XXX-1 is a zone one
    // hour east of it, without summer time. tzset makes the C library read the variable again;
    // without it an earlier zone could stay in use.
    void SetUp() override
    {
        m_oldTz = qgetenv("TZ");
        qputenv("TZ", "XXX-1");
        tzset();
    }
    void TearDown() override
    {
        // qgetenv returns an empty array for an unset variable as well as for an empty one, so
        // both end up unset. The tzset below is needed again for the restored value to count.
        if (m_oldTz.isEmpty())
            qunsetenv("TZ");
        else
            qputenv("TZ", m_oldTz);
        tzset();
        language("en");
    }
    // The language lives in a singleton that outlasts the test, which is why TearDown goes back to
    // English through this same helper.
    static void language(const char* code)
    {
        LocalizationScope::instance().setAppLanguageCode(QString::fromLatin1(code));
    }

private:
    QByteArray m_oldTz;
};

QDateTime utc(int y, int mo, int d, int h, int mi) { return QDateTime(QDate(y, mo, d), QTime(h, mi), Qt::UTC); }
// Noon by default, so a case that is only about the date stays well away from both midnights.
QDateTime local(int y, int mo, int d, int h = 12) { return QDateTime(QDate(y, mo, d), QTime(h, 0), Qt::LocalTime); }

} // namespace

TEST_F(Formatting, DatesAreShownInLocalTime)
{
    // Half an hour before midnight in UTC is 00:30 on the PC's clock, so the day, the month and
    // the year all change. A formatter that forgot the conversion would show 31.12.2025.
    const QDateTime lateNewYearsEve = utc(2025, 12, 31, 23, 30);
    EXPECT_EQ(formatDate(lateNewYearsEve), QStringLiteral("01.01.2026"));
    EXPECT_EQ(formatDateTime(nullptr, lateNewYearsEve), QStringLiteral("01.01.2026, 00:30"));
    EXPECT_EQ(formatDateTime(nullptr, local(2026, 3, 9, 7)), QStringLiteral("09.03.2026, 07:00"));
    // a moment with a zone of its own is read on that zone's clock
    const QDateTime inNewYork = lateNewYearsEve.toTimeZone(QTimeZone("America/New_York"));
    // New York is five hours behind UTC in December: 23:30 becomes 18:30 on the same day, and the
    // PC's zone plays no part.
    EXPECT_EQ(formatDate(inNewYork), QStringLiteral("31.12.2025"));
    EXPECT_EQ(formatDateTime(nullptr, inNewYork), QStringLiteral("31.12.2025, 18:30"));
    EXPECT_EQ(formatDateLong(nullptr, inNewYork), QStringLiteral("Wed 31 Dec 2025"));
    // the full date shows the moment as given, written out in the current language
    EXPECT_EQ(formatFullDate(lateNewYearsEve), QStringLiteral("Wednesday 31. December"));
    language("nb");
    EXPECT_EQ(formatFullDate(lateNewYearsEve), QStringLiteral("onsdag 31. desember"));
    language("de");
    EXPECT_EQ(formatFullDate(lateNewYearsEve), QStringLiteral("Mittwoch 31. Dezember"));
}

// The PC runs an hour ahead of UTC while the store keeps its own zone: an instant from the backend
// reads on the store's clock, a local reading and a moment with its own zone as they are.
TEST_F(Formatting, InstantsReadOnTheStoresClockWhenItHasAZone)
{
    // A null storeZone means that the store has no zone of its own.
    struct Case {
        const char* name;
        const char* storeZone;
        QDateTime moment;
        const char* date;
        const char* dateTime;
    };
    const QDateTime lateEvening = utc(2025, 12, 31, 23, 30);
    // Worked through: Bogotá is UTC-5, so 23:30 reads 18:30; Tokyo is UTC+9, so 20:15 reads 05:15
    // the next day; Oslo in July is UTC+2, so 22:05 reads 00:05 the next day. The offset case,
    // 03:00 at +02:00, is 01:00 UTC and so 20:00 the evening before in Bogotá.
    const Case cases[] = {
        {"UTC in Bogotá", "America/Bogota", lateEvening, "31.12.2025", "31.12.2025, 18:30"},
        {"UTC in Tokyo", "Asia/Tokyo", utc(2026, 6, 9, 20, 15), "10.06.2026", "10.06.2026, 05:15"},
        {"UTC in Oslo in summer", "Europe/Oslo", utc(2026, 7, 1, 22, 5), "02.07.2026", "02.07.2026, 00:05"},
        {"an offset in Bogotá", "America/Bogota", QDateTime(QDate(2026, 1, 1), QTime(3, 0), Qt::OffsetFromUTC, 7200),
         "31.12.2025", "31.12.2025, 20:00"},
        {"a local reading as it reads", "America/Bogota", local(2026, 3, 9, 7), "09.03.2026", "09.03.2026, 07:00"},
        {"its own zone as it reads", "Asia/Tokyo", lateEvening.toTimeZone(QTimeZone("America/New_York")), "31.12.2025",
         "31.12.2025, 18:30"},
        {"no store zone: the PC's", nullptr, lateEvening, "01.01.2026", "01.01.2026, 00:30"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A default-constructed QTimeZone is invalid and stands for no store zone, which brings
        // back the PC's clock.
        setDisplayTimeZone(c.storeZone ? QTimeZone(c.storeZone) : QTimeZone());
        EXPECT_EQ(formatDate(c.moment), QString::fromUtf8(c.date));
        EXPECT_EQ(formatDateTime(nullptr, c.moment), QString::fromUtf8(c.dateTime));
    }
    // The display zone outlives the test and TearDown leaves it alone; left set, it would shift
    // the dates of whichever test runs next.
    setDisplayTimeZone(QTimeZone());
}

// Norwegian keeps the dot after the day in January but loses it in May. With "jan." the last dot
// belongs to the month; "mai" has none, so there the last dot is the day's. The next test shows
// the rule on plain strings.
TEST_F(Formatting, LongDateWithoutAbbreviationDots)
{
    struct Case {
        const char* language;
        QDateTime moment;
        const char* text;
    };
    const Case cases[] = {
        {"en", local(2026, 1, 5), "Mon 5 Jan 2026"},
        {"nb", local(2026, 1, 5), "man 5. jan 2026"},
        {"nb", local(2026, 5, 5), "tir 5 mai 2026"},
        {"nn", local(2026, 1, 5), "man 5. jan 2026"},
    };
    for (const Case& c : cases) {
        language(c.language);
        EXPECT_EQ(formatDateLong(nullptr, c.moment), QString::fromUtf8(c.text)) << c.language;
    }
}

TEST(WithoutAbbreviationDots, RemovesTheFirstAndTheLastDot)
{
    struct Case {
        const char* in;
        const char* out;
    };
    // "man. 5. jan. 2026" has three dots and keeps the middle one. With a single dot the first and
    // the last are the same one, which is removed once.
    for (const Case& c : {Case{"man. 5. jan. 2026", "man 5. jan 2026"}, Case{"tir. 5. mai 2026", "tir 5 mai 2026"},
                          Case{"Mon 5. Jan 2026", "Mon 5 Jan 2026"}, Case{"no dots", "no dots"}, Case{"", ""},
                          Case{"a.b.c.d", "ab.cd"}}) {
        EXPECT_EQ(withoutAbbreviationDots(QString::fromUtf8(c.in)), QString::fromUtf8(c.out)) << c.in;
    }
}

// The result is midnight in local time. The ASSERT comes before the dereference because reading an
// empty optional is undefined.
TEST_F(Formatting, TypedDatesAreReadStrictly)
{
    const auto jan5 = tryParseDate(QStringLiteral("05.01.2026"));
    ASSERT_TRUE(jan5.has_value());
    EXPECT_EQ(*jan5, QDateTime(QDate(2026, 1, 5), QTime(0, 0), Qt::LocalTime));
    EXPECT_EQ(jan5->timeSpec(), Qt::LocalTime);
    EXPECT_TRUE(tryParseDate(QStringLiteral("29.02.2024")).has_value());
    // Refused are days and months out of range, 29 February outside a leap year, stray spaces or
    // letters, other separators and shortened forms such as 5.1.26. Nothing is trimmed or rolled
    // over to a neighbouring date.
    for (const char* bad : {"31.02.2026", "05.01.2026 ", " 05.01.2026", "", "00.01.2026", "05.13.2026", "05.00.2026",
                            "05-01-2026", "5.1.26", "29.02.2025", "05.01.2026x"}) {
        EXPECT_FALSE(tryParseDate(QString::fromLatin1(bad)).has_value()) << bad;
    }
}

TEST_F(Formatting, Amounts)
{
    struct Case {
        const char* language;
        double amount;
        QString text;
    };
    // Amounts are rounded to two decimals before grouping, so 999.999 becomes 1,000.00 and gains a
    // separator. In the languages other than English here the text ends in a no-break space, which
    // a comparison has to include.
    const Case cases[] = {
        {"en", 1234.5, QStringLiteral("1,234.50")},
        {"en", 0, QStringLiteral("0.00")},
        {"en", -1234.5, QStringLiteral("-1,234.50")},
        {"en", 1234567.891, QStringLiteral("1,234,567.89")},
        {"en", 999.999, QStringLiteral("1,000.00")},
        {"nb", 1234.5, "1" + kNoBreakSpace + "234,50" + kNoBreakSpace},
        {"nn", 1234.5, "1" + kNoBreakSpace + "234,50" + kNoBreakSpace},
        {"sv", 100, "100,00" + kNoBreakSpace},
        {"fi", 1234.5, "1" + kNoBreakSpace + "234,50" + kNoBreakSpace},
        {"de", 1234.5, "1.234,50" + kNoBreakSpace},
        {"da", 1234.5, "1.234,50" + kNoBreakSpace},
    };
    for (const Case& c : cases) {
        language(c.language);
        EXPECT_EQ(formatAmount(nullptr, c.amount), c.text) << c.language << " " << c.amount;
    }
}

TEST(FormatAddress, LeavesOutWhatIsEmpty)
{
    using S = AddressFormatSeparator;
    struct Case {
        const char* street;
        const char* city;
        const char* postal;
        S sep;
        const char* text;
    };
    // The chosen separator stands only between the street and the place; postal code and city are
    // joined by a space even when the separator is a newline. An empty part takes its separator
    // with it, so no text starts or ends with one.
    const Case cases[] = {
        {"Storgata 1", "Oslo", "0150", S::comma, "Storgata 1, 0150 Oslo"},
        {"Storgata 1", "Oslo", "", S::comma, "Storgata 1, Oslo"},
        {"Storgata 1", "Oslo", "0150", S::space, "Storgata 1 0150 Oslo"},
        {"Storgata 1", "Oslo", "0150", S::newline, "Storgata 1\n0150 Oslo"},
        {"", "Oslo", "", S::comma, "Oslo"},
        {"", "", "0150", S::comma, "0150"},
        {"", "Oslo", "0150", S::comma, "0150 Oslo"},
        {"", "Oslo", "0150", S::newline, "0150 Oslo"},
        {"Storgata 1", "", "0150", S::comma, "Storgata 1, 0150"},
        {"Storgata 1", "", "", S::newline, "Storgata 1"},
        {"", "", "", S::space, ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(
            formatAddress(QString::fromUtf8(c.street), QString::fromUtf8(c.city), QString::fromUtf8(c.postal), c.sep),
            QString::fromUtf8(c.text))
            << c.text;
    }
    // Without a fourth argument the separator is a space.
    EXPECT_EQ(formatAddress(QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("1")), QStringLiteral("A 1 B"));
    EXPECT_EQ(toString(S::newline), QStringLiteral("AddressFormatSeparator.newline"));
}

// A word of the catalogue inside a sentence: lower case, but German keeps its nouns' capitals.
TEST_F(Formatting, WordsInsideASentenceKeepGermanNounsCapitals)
{
    // The German phrase keeps the capital of Lager inside it while its first word is lower case,
    // so lowering the whole string would be wrong there.
    struct Case {
        const char* language;
        const char* phrase; // phraseInText(inStock())
        const char* noun;   // nounInText(serialNumber())
    };
    const Case cases[] = {
        {"de", "auf Lager", "Seriennummer"},
        {"nb", "på lager", "serienummer"},
        {"en", "in stock", "serial number"},
        {"sv", "i lager", "serienummer"},
    };
    for (const Case& c : cases) {
        language(c.language);
        const AppLocalizations& l = AppLocalizations::current();
        EXPECT_EQ(phraseInText(l.inStock()), QString::fromUtf8(c.phrase)) << c.language;
        EXPECT_EQ(nounInText(l.serialNumber()), QString::fromUtf8(c.noun)) << c.language;
    }
    language("de");
    // An empty text has no first letter to change and has to come back empty.
    EXPECT_EQ(phraseInText(QString()), QString());
    EXPECT_EQ(phraseInText(AppLocalizations::current().outOf()), QStringLiteral("von"));
}
