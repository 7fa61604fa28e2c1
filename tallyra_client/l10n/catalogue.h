#pragma once

// The run-time side of the message catalogue: the base of the generated AppLocalizations,
// the argument types of its messages, locales and loaders. Include "l10n/app_localizations.h"
// to use the catalogue.

#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <initializer_list>

namespace tallyra::l10n {

// A locale as the app runs it: a language code and, rarely, a country code. Kept as plain
// codes on purpose: QLocale would read "no" as Bokmål, and the app tells "no" and "nb" apart.
struct AppLocale {
    QString languageCode;
    QString countryCode;

    // The language code, then "_" and the country code when there is one.
    QString toString() const;
    bool operator==(const AppLocale&) const = default;
};

// An argument of kind object: shown as its own text form. A list shows as
// "[" + items joined with ", " + "]".
class MessageObject {
public:
    MessageObject(const QString& text) : m_text(text) {}
    MessageObject(const char* text) : m_text(QString::fromUtf8(text)) {}
    MessageObject(int value) : m_text(QString::number(value)) {}
    MessageObject(long value) : m_text(QString::number(value)) {}
    MessageObject(long long value) : m_text(QString::number(value)) {}
    MessageObject(double value);
    MessageObject(const QStringList& items) : m_text(u'[' + items.join(QStringLiteral(", ")) + u']') {}

    const QString& toString() const { return m_text; }

private:
    QString m_text;
};

// One argument as the formatter sees it.
struct MessageArg {
    QString text;      // the text inserted by {arg}
    qint64 number = 0; // the count of a plural, the value of {arg, number}
    bool isInteger = false;

    static MessageArg fromText(const QString& text) { return {text, 0, false}; }
    static MessageArg fromInteger(qint64 value) { return {QString::number(value), value, true}; }
    static MessageArg fromObject(const MessageObject& value) { return {value.toString(), 0, false}; }
};

// A key of the catalogue as the generator saw it, for checks that walk the whole catalogue.
struct KeyInfo {
    const char* name;
    const char* argumentKinds; // one letter per argument: t text, i integer, o object
};

// Formats a compiled pattern (arguments named by position) for a catalogue's locale.
QString formatPattern(QStringView localeName, QStringView pattern, const QList<MessageArg>& args);

// The number format used inside messages: the locale's decimal pattern "#,##0.###".
QString formatMessageNumber(QStringView localeName, qint64 value);

// The plural form that a count takes in a message with the given forms.
QString choosePluralForm(QStringView localeName, qint64 count, bool hasZero, bool hasOne);

// The case that a select value takes: exact name, then the part behind the last ".", then other.
QString chooseSelectCase(const QStringList& cases, const QString& value);

class AppLocalizationsBase {
public:
    // The locale the catalogue was made for: "da", "de", "en", "fi", "nb", "nn" or "sv".
    const QString& localeName() const { return m_localeName; }

    // The text of a key by position with arguments given as the formatter sees them.
    QString render(int key, const QList<MessageArg>& args) const;

    AppLocalizationsBase(const AppLocalizationsBase&) = delete;
    AppLocalizationsBase& operator=(const AppLocalizationsBase&) = delete;

protected:
    AppLocalizationsBase(QString localeName, const char16_t* const* texts, const bool* isPattern)
        : m_localeName(std::move(localeName)), m_texts(texts), m_isPattern(isPattern)
    {}
    virtual ~AppLocalizationsBase() = default;

    QString plain(int key) const;
    QString format(int key, std::initializer_list<MessageArg> args) const;

private:
    QString m_localeName;
    const char16_t* const* m_texts;
    const bool* m_isPattern;
};

} // namespace tallyra::l10n
