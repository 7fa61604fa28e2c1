/*
 * Formats dates, amounts, addresses and language names for display. formatDate, formatDateTime and
 * formatDateLong first move the moment onto a wall clock; its fields then go to a cached ICU
 * formatter fixed to UTC, which prints them unchanged. The display zone is one process-wide value,
 * so setting it changes later results but not texts already made. Amounts are built by hand from a
 * small table of symbols.
 */
#include "l10n/l10n.h"

#include <QHash>
#include <QRegularExpression>
#include <cmath>
#include <memory>

#include <unicode/locid.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>

#include "l10n/app_localizations.h"
#include "l10n/display_time_zone.h"
#include "l10n/localization_scope.h"

namespace tallyra {

QString toString(AddressFormatSeparator separator)
{
    switch (separator) {
    case AddressFormatSeparator::space:
        return QStringLiteral("AddressFormatSeparator.space");
    case AddressFormatSeparator::newline:
        return QStringLiteral("AddressFormatSeparator.newline");
    case AddressFormatSeparator::comma:
        return QStringLiteral("AddressFormatSeparator.comma");
    }
    // Reached only by a value outside the enumerators, such as one cast from an integer.
    return {};
}

QString intlLocale()
{
    const QString& name = AppLocalizations::current().localeName();
    // The scope already runs Nynorsk as "no", so mapping the catalogue's "nn" here gives both
    // routes the same locale.
    return name == u"nn" ? QStringLiteral("no") : name;
}

QString currentLocale(const QObject* context)
{
    Q_UNUSED(context); // every context lies under the app's one scope
    return LocalizationScope::instance().locale().toString();
}

QString nounInText(const QString& noun)
{
    return AppLocalizations::current().localeName().startsWith(u"de") ? noun : noun.toLower();
}

QString phraseInText(const QString& phrase)
{
    if (!AppLocalizations::current().localeName().startsWith(u"de"))
        return phrase.toLower();
    return phrase.isEmpty() ? phrase : phrase.left(1).toLower() + phrase.mid(1);
}

QString languageCodeToDisplayable(const QString& code)
{
    const AppLocalizations& l = AppLocalizations::current();
    if (code == u"nb")
        return l.norwegianBokmal();
    if (code == u"nn")
        return l.norwegianNynorsk();
    if (code == u"sv")
        return l.swedish();
    if (code == u"en")
        return l.english();
    if (code == u"de")
        return l.german();
    if (code == u"fi")
        return l.finnish();
    if (code == u"da")
        return l.danish();
    return code;
}

namespace {

QString fromIcu(const icu::UnicodeString& s)
{
    // Both sides hold UTF-16, so the units are copied as they are; the length is passed because
    // ICU's buffer need not end in a zero.
    return QString(reinterpret_cast<const QChar*>(s.getBuffer()), s.length());
}

icu::UnicodeString toIcu(const QString& s)
{
    return icu::UnicodeString(reinterpret_cast<const UChar*>(s.utf16()), int32_t(s.size()));
}

// One formatter per pattern and locale; the formatters show wall-clock fields as given.
icu::SimpleDateFormat* formatter(const QString& pattern, const QString& locale)
{
    // The cache owns the formatters and never drops one, so the raw pointer returned stays good. A
    // formatter that fails to build is not stored, and the next call tries again.
    static QHash<QString, std::shared_ptr<icu::SimpleDateFormat>> cache;
    const QString key = locale + u'|' + pattern;
    auto it = cache.find(key);
    if (it != cache.end())
        return it->get();
    UErrorCode status = U_ZERO_ERROR;
    auto f = std::make_shared<icu::SimpleDateFormat>(toIcu(pattern), icu::Locale(locale.toUtf8().constData()), status);
    if (U_FAILURE(status))
        return nullptr;
    // The formatter takes ownership of the zone. UTC matches the wall time built in
    // formatDatePattern; another zone here could shift the hours shown.
    f->adoptTimeZone(icu::TimeZone::createTimeZone("Etc/UTC"));
    cache.insert(key, f);
    return f.get();
}

QTimeZone& storedDisplayZone()
{
    // Starts invalid, which makes wallClockOf use the PC's zone until a valid one is stored.
    static QTimeZone zone;
    return zone;
}

// A moment with a zone of its own is read on that zone's clock and a local one as it reads; an
// instant (UTC or an offset) on the display zone's clock, else on the PC's.
QDateTime wallClockOf(const QDateTime& moment)
{
    if (moment.timeSpec() == Qt::TimeZone || moment.timeSpec() == Qt::LocalTime)
        return moment;
    const QTimeZone& zone = storedDisplayZone();
    return zone.isValid() ? moment.toTimeZone(zone) : moment.toLocalTime();
}

} // namespace

QTimeZone displayTimeZone() { return storedDisplayZone(); }

void setDisplayTimeZone(const QTimeZone& zone) { storedDisplayZone() = zone; }

QString formatDatePattern(const QDateTime& moment, const QString& pattern, const QString& locale)
{
    icu::SimpleDateFormat* f = formatter(pattern, locale);
    if (!f || !moment.isValid())
        return {};
    // The wall-clock fields of the moment, read as UTC, so the formatter shows them unchanged.
    const QDateTime wall(moment.date(), moment.time(), Qt::UTC);
    icu::UnicodeString out;
    // A moment of 14:30 in a +02:00 zone was rebuilt as 14:30 UTC, so it prints as 14:30 with no
    // second shift.
    f->format(UDate(wall.toMSecsSinceEpoch()), out);
    return fromIcu(out);
}

QString formatDate(const QDateTime& moment)
{
    return formatDatePattern(wallClockOf(moment), QStringLiteral("dd.MM.yyyy"), intlLocale());
}

QString formatDateTime(const QObject* context, const QDateTime& moment)
{
    return formatDatePattern(wallClockOf(moment), QStringLiteral("dd.MM.yyyy, HH:mm"), currentLocale(context));
}

QString formatDateLong(const QObject* context, const QDateTime& moment)
{
    return withoutAbbreviationDots(
        formatDatePattern(wallClockOf(moment), QStringLiteral("E d. MMM yyyy"), currentLocale(context)));
}

QString formatFullDate(const QDateTime& moment)
{
    // No wallClockOf here, so 23:30 UTC keeps its UTC day even where the display zone is already
    // past midnight.
    return formatDatePattern(moment, QStringLiteral("EEEE d. MMMM"), intlLocale());
}

QString withoutAbbreviationDots(const QString& text)
{
    QString out = text;
    const qsizetype first = out.indexOf(u'.');
    if (first < 0)
        return out;
    // From "man. 5. jan. 2024" this takes the dot after "man" and the next removal the one after
    // "jan", leaving "man 5. jan 2024". With a single dot, the second search finds nothing.
    out.remove(first, 1);
    const qsizetype last = out.lastIndexOf(u'.');
    if (last >= 0)
        out.remove(last, 1);
    return out;
}

std::optional<QDateTime> tryParseDate(const QString& text)
{
    static const QRegularExpression re(QStringLiteral(R"(^(\d{1,2})\.(\d{1,2})\.(\d{4})$)"));
    const auto m = re.match(text);
    if (!m.hasMatch())
        return std::nullopt;
    const int day = m.captured(1).toInt();
    const int month = m.captured(2).toInt();
    const int year = m.captured(3).toInt();
    // "31.02.2024" passes the expression but names no real day, so the date is invalid and nothing
    // is returned.
    const QDate date(year, month, day);
    if (!date.isValid() || date.day() != day || date.month() != month)
        return std::nullopt;
    return QDateTime(date, QTime(0, 0), Qt::LocalTime);
}

namespace {

struct AmountSymbols {
    QString group;
    QString decimal;
    QString minus;
    QString suffix; // what stands behind the number where the symbol would be
};

AmountSymbols amountSymbols(const QString& locale)
{
    // Only the part before "_" counts, so "nb_NO" and "nb" share their symbols; an unlisted
    // language takes the English ones, with no suffix.
    const QString language = locale.section(u'_', 0, 0);
    const QString nbsp(QChar(0x00A0));
    const QString minus(QChar(0x2212));
    if (language == u"da" || language == u"de")
        return {QStringLiteral("."), QStringLiteral(","), QStringLiteral("-"), nbsp};
    if (language == u"fi" || language == u"nb" || language == u"no" || language == u"nn" || language == u"sv")
        return {nbsp, QStringLiteral(","), minus, nbsp};
    return {QStringLiteral(","), QStringLiteral("."), QStringLiteral("-"), {}};
}

} // namespace

QString formatAmount(const QObject* context, double amount)
{
    const AmountSymbols s = amountSymbols(currentLocale(context));
    // Rounding to whole cents before the split lets a carry reach the whole part: 1.999 becomes
    // 200 cents and shows as 2.00.
    const qint64 cents = qint64(std::llround(std::fabs(amount) * 100.0));
    // grouped here, by the locale's separator
    const QString whole = QString::number(cents / 100);
    QString grouped;
    for (qsizetype i = 0; i < whole.size(); ++i) {
        // A separator goes in where the digits still to come are a multiple of three: for "1234"
        // only at i = 1, giving "1,234" in English.
        if (i > 0 && (whole.size() - i) % 3 == 0)
            grouped += s.group;
        grouped += whole[i];
    }
    const QString fraction = QStringLiteral("%1").arg(cents % 100, 2, 10, QChar(u'0'));
    // The sign is judged after rounding: -0.004 comes to 0 cents and shows without a minus.
    const bool negative = amount < 0 && cents != 0;
    return (negative ? s.minus : QString()) + grouped + s.decimal + fraction + s.suffix;
}

QString formatAddress(const QString& address, const QString& city, const QString& postalCode,
                      AddressFormatSeparator separator)
{
    const QString sep = separator == AddressFormatSeparator::newline ? QStringLiteral("\n")
        : separator == AddressFormatSeparator::comma                 ? QStringLiteral(", ")
                                                                     : QStringLiteral(" ");
    QString out = address;
    // With the comma, "Storgata 1", "0155" and "Oslo" give "Storgata 1, 0155 Oslo". The separator
    // stands before whichever part first follows the street; without a street none is written.
    if (!postalCode.isEmpty()) {
        if (!address.isEmpty())
            out += sep;
        out += postalCode;
    }
    if (city.isEmpty())
        return out;
    if (!postalCode.isEmpty())
        out += u' ';
    else if (!address.isEmpty())
        out += sep;
    out += city;
    return out;
}

} // namespace tallyra
