#pragma once

#include <QColor>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <type_traits>

#include "core/time/time_of_day.h"
#include "l10n/app_localizations.h"

namespace tallyra {

namespace StringX {

// The first character in upper case, the rest in lower case.
QString capitalize(const QString& text);

// Orders two names for sorted lists under a language ("nb", "sv", … or a locale name such as
// "nb_NO"): negative, zero or positive. Nordic letters keep their own places after "z".
int compareAsName(const QString& a, const QString& b, const QString& language);
// The same under the language of the app's current catalogue.
int compareAsName(const QString& a, const QString& b);

// Lower case, accents folded, combining marks removed.
QString foldedForSearch(const QString& text);
// Every word of the folded query occurs in the folded text (a blank query matches all).
bool matchesSearchWords(const QString& text, const QString& query);

template <class F>
auto mapIfNotNullOrEmpty(const QString& text, F&& fn) -> std::optional<std::invoke_result_t<F, const QString&>>
{
    if (text.trimmed().isEmpty())
        return std::nullopt;
    return fn(text);
}

QString ifEmptyPlaceholder(const QString& text, const QString& placeholder);
QString appendIf(const QString& text, bool condition, const QString& extra);
QString appendColonIf(const QString& text, bool condition);

// A whole decimal number (optional sign, surrounding white space allowed); 0 when it is not one.
qint64 toInt(const QString& text);
// "," read as "."; 0 when it is not a number.
double toDouble(const QString& text);
std::optional<double> tryToDouble(const QString& text);
// Parses as a number as it stands ("12,5" does not).
bool isNumeric(const QString& text);
// Every white-space character removed, also inside.
QString trimAll(const QString& text);
// Exactly 8, 12 or 13 digits.
bool isEanNumberFormat(const QString& text);
// "#RRGGBB" (surrounding white space allowed) as an opaque colour.
std::optional<QColor> tryToColor(const QString& text);
// Up to two upper-case initials: of the first and the last word; "?" for no words.
QString getInitials(const QString& text);
// "H:M" with hour 0-23 and minute 0-59; parts after the second are ignored.
std::optional<TimeOfDay> tryToTimeOfDay(const QString& text);

} // namespace StringX

namespace StringNullX {

bool isNullOrEmpty(const std::optional<QString>& text);
QString ifNullOrEmptyPlaceholder(const std::optional<QString>& text, const QString& placeholder);

template <class F>
auto mapIfNotNullOrEmpty(const std::optional<QString>& text, F&& fn)
    -> std::optional<std::invoke_result_t<F, const QString&>>
{
    if (isNullOrEmpty(text))
        return std::nullopt;
    return fn(*text);
}

// "" for none, else trimmed and in lower case.
QString normalized(const std::optional<QString>& text);

} // namespace StringNullX

namespace StringListX {

// "a, b" and "c" joined by the given "and" joiner; fewer than two items are joined with nothing.
QString joinedWithAnd(const QStringList& items, const std::function<QString(const QString&, const QString&)>& joinAnd);
// Joined with the catalogue's word for "and" ("a, b and c" in English).
QString joinedWithAnd(const QStringList& items, const AppLocalizations& messages);
QString joinedWithAnd(const QStringList& items);

} // namespace StringListX

namespace HtmlX {

// Plain text from a fragment of HTML: tags removed, common entities replaced.
QString removeHtmlTags(const QString& html);

} // namespace HtmlX

} // namespace tallyra
