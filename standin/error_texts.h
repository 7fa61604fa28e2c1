#pragma once

#include <QByteArray>
#include <QHash>
#include <QLatin1String>
#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <concepts>
#include <cstddef>
#include <optional>
#include <type_traits>
#include <vector>

namespace tallyra::standin {

// The languages the client speaks: "da", "de", "en", "fi", "nb", "nn", "sv". The first language
// of an Accept-Language header that is one of them ("no" and "nb-NO" as "nb"), else "en".
QString requestLanguage(const QByteArray& acceptLanguage);

// The words of a refusal: a row of the stand-in's table of refusal texts (error_texts.json), named
// by its text as the code writes it, and the values for the text's "%1" … "%9". Made by
// refusalText(); put into the request's language when the answer leaves.
class RefusalText {
public:
    // Words that are no text of the stand-in's own and go out as they are: a value (a uid, a number,
    // a key), an operation's name, the refusal a test scripts, a library's or an internal failure's
    // own text.
    static RefusalText asGiven(QString words);
    // A text of the table with its values (refusalText() below).
    static RefusalText ofTable(const char* text, std::vector<RefusalText> values);

    // In the language ("da" … "sv") when the table has the text, else as the code writes it; an
    // empty language: as the code writes it. A value that is a text of the table goes in in the
    // same language, any other as it is.
    QString in(const QString& language) const;
    // As the code writes it, with its values.
    QString written() const { return in(QString()); }
    // In the language an Accept-Language header asks for (requestLanguage), as the code writes it
    // without one; a text the table lacks is noted (untabledRefusalTexts). For words sent inside an
    // answer that is no refusal (a failed notification's text).
    QString inLanguageOf(const QByteArray& acceptLanguage) const;
    // The text as the code writes it, "%1" … in place of the values; the words of one as given.
    const QString& text() const { return m_text; }
    bool isGiven() const { return m_given; }
    // The texts of the table that it and its values name and the table lacks.
    QStringList untabled() const;

private:
    RefusalText(QString text, std::vector<RefusalText> values, bool given);

    QString m_text;
    std::vector<RefusalText> m_values;
    bool m_given = false;
};

namespace refusal_values {
inline RefusalText value(const RefusalText& v) { return v; }
inline RefusalText value(const QString& v) { return RefusalText::asGiven(v); }
inline RefusalText value(QLatin1String v) { return RefusalText::asGiven(QString(v)); }
inline RefusalText value(QStringView v) { return RefusalText::asGiven(v.toString()); }
template <class Number>
requires(std::is_arithmetic_v<Number> && !std::same_as<Number, bool> && !std::same_as<Number, char>) RefusalText
    value(Number n)
{
    return RefusalText::asGiven(QStringLiteral("%1").arg(n));
}
} // namespace refusal_values

// A refusal's words: a text of the table, written as a literal so that a check can read every
// one from the sources, and its values: texts and numbers go in as they are, a refusalText() in
// the same language.
template <std::size_t N, class... Values>
RefusalText refusalText(const char (&text)[N], const Values&... values)
{
    return RefusalText::ofTable(text, std::vector<RefusalText>{refusal_values::value(values)...});
}

// One row of the table: the text as the code writes it and its words in each language.
struct RefusalTextRow {
    QString text;
    // By language code; "sameAsEnglish" lists the languages whose words are the English ones on
    // purpose (a name, a code).
    QHash<QString, QString> languages;
    QStringList sameAsEnglish;
    // The area of the stand-in whose group of the table holds it.
    QString area;
};

// The table as read from error_texts.json; every problem of the file (not JSON, a row that is no
// object, a language that is no text) is in problems, and such a row is left out.
struct RefusalTable {
    QList<RefusalTextRow> rows;
    QStringList problems;
};
const RefusalTable& refusalTable();
// The seven language codes, in the table's order.
const QStringList& refusalLanguages();

// The texts the stand-in has sent in refusals without a row in the table, each once, since the
// last take; a test that sends one fails by it.
QStringList untabledRefusalTexts();
void forgetUntabledRefusalTexts();
// Notes the texts of a refusal sent that have no row.
void noteUntabledRefusal(const RefusalText& text);

} // namespace tallyra::standin
