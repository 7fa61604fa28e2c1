#pragma once

// Locale, date, amount, address and relative-time formatting for display.
// Operations taking a context read its locale (currentLocale); the others use intlLocale().

#include <QDateTime>
#include <QObject>
#include <QString>
#include <optional>

namespace tallyra {

// What formatAddress puts between the street line and the rest.
enum class AddressFormatSeparator { space, newline, comma };
// "AddressFormatSeparator." followed by the member's name.
QString toString(AddressFormatSeparator separator);

// The locale to hand to date and number formatting: the catalogue's, with "nn" given as "no".
QString intlLocale();
// The locale the context runs: language code, "_" and country when it has one ("no" for Nynorsk).
QString currentLocale(const QObject* context = nullptr);
// The name of a language in the current catalogue ("nb", "nn", "sv", "en", "de", "fi", "da",
// compared exactly); any other code comes back unchanged.
QString languageCodeToDisplayable(const QString& code);

// A noun as it stands inside a sentence: in lower case, except in German, whose nouns keep their
// capital ("+30 days", "+30 Tage").
QString nounInText(const QString& noun);
// A phrase that begins with a word other than a noun ("In stock", "Out of", "Delivered") as it
// stands inside a sentence: in lower case, except in German, where only its first letter is
// ("Auf Lager" → "auf Lager").
QString phraseInText(const QString& phrase);

// The next three read a moment with a zone of its own (Qt::TimeZone) on that zone's clock and
// any other in local time.
// "dd.MM.yyyy" of the moment.
QString formatDate(const QDateTime& moment);
// "dd.MM.yyyy, HH:mm" of the moment.
QString formatDateTime(const QObject* context, const QDateTime& moment);
// "E d. MMM yyyy" of the moment, without its abbreviation dots.
QString formatDateLong(const QObject* context, const QDateTime& moment);
// "EEEE d. MMMM" of the moment as it is given (not converted).
QString formatFullDate(const QDateTime& moment);
// Formats with a date pattern (d, dd, M, MM, MMM, MMMM, yy, yyyy, E, EEEE, H, HH, m, mm, s, ss)
// in the given locale; the moment is shown as given.
QString formatDatePattern(const QDateTime& moment, const QString& pattern, const QString& locale);
// Removes the first "." of the text, then the last "." of what is left.
QString withoutAbbreviationDots(const QString& text);
// Reads "dd.MM.yyyy" strictly (the whole text, a date that exists): midnight local time.
std::optional<QDateTime> tryParseDate(const QString& text);

// The amount in the currency pattern of the context's locale, no symbol, two decimals, leading
// blanks removed ("1,234.50" in English, "1 234,50 " with no-break spaces in Norwegian).
QString formatAmount(const QObject* context, double amount);

// Street line, separator, postal code, a blank and city, leaving out what is empty.
QString formatAddress(const QString& address, const QString& city, const QString& postalCode,
                      AddressFormatSeparator separator = AddressFormatSeparator::space);

} // namespace tallyra
