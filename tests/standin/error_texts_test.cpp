#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QSet>

#include <nlohmann/json.hpp>

#include "standin/error_texts.h"
#include "standin/server.h"
#include "support/test_paths.h"

using namespace tallyra::standin;

namespace standin_error_texts_tests {

// Gives a set, so the order and number of uses do not count: a translation may say "%2 ... %1"
// where the original says "%1 ... %2". Only %1 to %9 are known.
QSet<QString> placeholdersOf(const QString& text)
{
    QSet<QString> out;
    static const QRegularExpression placeholder(QStringLiteral("%[1-9]"));
    for (auto it = placeholder.globalMatch(text); it.hasNext();)
        out.insert(it.next().captured());
    return out;
}

// A C++ string literal's text: its escapes read as JSON reads them (\" \\ \n).
QString literalText(const QString& literal)
{
    // The literal is parsed with its quotes on, as a JSON text. An escape that JSON lacks, such as
    // \x41, makes the parse fail, and the result is then empty.
    const nlohmann::json parsed = nlohmann::json::parse(literal.toStdString(), nullptr, false);
    return parsed.is_string() ? QString::fromStdString(parsed.get<std::string>()) : QString();
}

// A text and its place as "file:line", with the file relative to the standin folder, so that a
// failure says where to look.
struct SourceText {
    QString text;
    QString where;
};

// Every text the stand-in's sources give refusalText(), adjacent literals joined, with the
// file and line of its first use.
QList<SourceText> refusalTextsOfTheSources(QStringList* wordsAsGiven)
{
    // Finds refusalText( as a whole word and captures all the literals that follow directly. A
    // call that starts with a variable does not match, so its text is not collected.
    static const QRegularExpression call(QStringLiteral(R"re((?<![\w])refusalText\(\s*((?:"(?:[^"\\]|\\.)*"\s*)+))re"));
    // Takes one literal at a time out of the captured run. A backslash takes the next character
    // with it, so \" does not end the literal.
    static const QRegularExpression literal(QStringLiteral(R"re("(?:[^"\\]|\\.)*")re"));
    // Matches asGiven( followed by a quote or by QStringLiteral(. With a variable as its argument
    // the call is allowed and is not reported.
    static const QRegularExpression givenLiteral(QStringLiteral(R"re(asGiven\(\s*(?:QStringLiteral\(|"))re"));
    QList<SourceText> out;
    const QString top = QString::fromUtf8(tallyra::test::sourceDir()) + QStringLiteral("/standin");
    QDirIterator files(top, {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files,
                       QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString path = files.next();
        if (path.endsWith(u"/error_texts.h"))
            continue;
        QFile file(path);
        // A file that cannot be opened is skipped without a word; the caller's lower bound on the
        // number of texts catches a scan that read next to nothing.
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const QString source = QString::fromUtf8(file.readAll());
        const QString name = QDir(top).relativeFilePath(path);
        for (auto it = call.globalMatch(source); it.hasNext();) {
            const QRegularExpressionMatch m = it.next();
            QString text;
            // Joins the pieces as the compiler does: "No order " followed by "%1" becomes "No
            // order %1", which is how the row has it.
            for (auto part = literal.globalMatch(m.captured(1)); part.hasNext();)
                text += literalText(part.next().captured());
            out.append({text, QStringLiteral("%1:%2").arg(name).arg(source.left(m.capturedStart()).count(u'\n') + 1)});
        }
        for (auto it = givenLiteral.globalMatch(source); it.hasNext();)
            *wordsAsGiven << QStringLiteral("%1:%2").arg(name).arg(source.left(it.next().capturedStart()).count(u'\n')
                                                                   + 1);
    }
    return out;
}

} // namespace standin_error_texts_tests

using namespace standin_error_texts_tests;

// As the client's catalogue is checked: a row that lacks a language, or whose words lose or gain
// a value, fails with its text.
TEST(StandinRefusalTable, EveryRowHasItsWordsInAllSevenLanguages)
{
    const RefusalTable& table = refusalTable();
    EXPECT_TRUE(table.problems.isEmpty()) << table.problems.join(u'\n').toStdString();
    // With no rows the loop below would check nothing and pass.
    ASSERT_FALSE(table.rows.isEmpty());
    QSet<QString> texts;
    for (const RefusalTextRow& row : table.rows) {
        SCOPED_TRACE((row.area + QStringLiteral(": ") + row.text).toStdString());
        EXPECT_FALSE(texts.contains(row.text)) << "the text has two rows";
        texts.insert(row.text);
        for (const QString& language : refusalLanguages()) {
            const QString words = row.languages.value(language);
            EXPECT_FALSE(words.trimmed().isEmpty()) << "no words in " << language.toStdString();
            // A translation that drops %2, or adds a %3 the text does not have, fails here.
            EXPECT_EQ(placeholdersOf(words), placeholdersOf(row.text))
                << language.toStdString() << " has other values: " << words.toStdString();
            // Words equal to the English usually mean a forgotten translation. Where they are
            // meant to be equal, the row has to list the language in sameAsEnglish.
            if (language != u"en" && !row.sameAsEnglish.contains(language)) {
                EXPECT_NE(words, row.languages.value(QStringLiteral("en")))
                    << language.toStdString() << " is the English, and sameAsEnglish does not say so";
            }
        }
        // The exception list is checked too: a misspelt language, or English itself, would excuse
        // nothing.
        for (const QString& language : row.sameAsEnglish)
            EXPECT_TRUE(refusalLanguages().contains(language) && language != u"en")
                << "sameAsEnglish names " << language.toStdString();
    }
}

// Every text a refusal of the stand-in can send is a row of the table, and every row a text that
// some refusal sends; words are given as they are only from a value, never from a literal.
TEST(StandinRefusalTable, EveryRefusalTextOfTheStandInHasARowAndEveryRowARefusal)
{
    QStringList literalsAsGiven;
    const QList<SourceText> used = refusalTextsOfTheSources(&literalsAsGiven);
    // Guards against a wrong source folder: with no texts found, the check for missing rows would
    // pass on nothing.
    ASSERT_GT(used.size(), 100) << "the sources were not read";
    QSet<QString> rows;
    for (const RefusalTextRow& row : refusalTable().rows)
        rows.insert(row.text);
    // Sets serve both directions: a used text that is not in rows is missing, and a row that is
    // not in usedTexts is unused.
    QSet<QString> usedTexts;
    QStringList missing;
    for (const SourceText& t : used) {
        usedTexts.insert(t.text);
        if (!rows.contains(t.text))
            missing << t.where + QStringLiteral(": ") + t.text;
    }
    EXPECT_TRUE(missing.isEmpty()) << "refusal texts without a row in standin/error_texts.json:\n"
                                   << missing.join(u'\n').toStdString();
    QStringList unused;
    for (const QString& text : rows)
        if (!usedTexts.contains(text))
            unused << text;
    EXPECT_TRUE(unused.isEmpty()) << "rows no refusal sends:\n" << unused.join(u'\n').toStdString();
    EXPECT_TRUE(literalsAsGiven.isEmpty()) << "literal words as given (write them with refusalText):\n"
                                           << literalsAsGiven.join(u'\n').toStdString();
}

TEST(StandinRefusalTexts, ValuesGoInAsTheyAreAndTextsOfTheTableInTheSameLanguage)
{
    struct Case {
        const char* name;
        // Built once, before any language is chosen; in() words it on request. A nested
        // refusalText() is worded in the same language, so "Deleting the order" becomes Finnish,
        // while the plain string SENT stays. A value that itself reads "%1 %2" must come out whole
        // and not be filled in again.
        RefusalText text;
        const char* language;
        const char* expected;
    } const cases[] = {
        {"a value", refusalText("Case %1 is closed", QStringLiteral("S-6114")), "sv", "Ärende S-6114 är avslutat"},
        {"a value holding a placeholder", refusalText("No order %1", QStringLiteral("%1 %2")), "de",
         "Auftrag %1 %2 existiert nicht"},
        {"a number", refusalText("Only %1 in stock in the warehouse", 3), "da", "Kun 3 på lager i lageret"},
        {"a text of the table as a value",
         refusalText("%1 is not possible in status %2", refusalText("Deleting the order"), QStringLiteral("SENT")),
         "fi", "Tilauksen poistaminen ei ole mahdollista tilassa SENT"},
        {"the code's own words without a language", refusalText("Gavekortet har ikke nok saldo"), "",
         "Gavekortet har ikke nok saldo"},
        {"English for the code's Norwegian", refusalText("Gavekortet har ikke nok saldo"), "en",
         "The gift card does not have enough balance"},
        {"words as given", RefusalText::asGiven(QStringLiteral("createOrder")), "nn", "createOrder"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // An empty language stands for none asked for and gives the words as the code has them.
        EXPECT_EQ(c.text.in(QString::fromLatin1(c.language)).toStdString(), c.expected);
    }
}

// A refusal sent with a text that is no row goes out as the code writes it, and is noted: the test
// that sent it fails (the test program's check after every test).
TEST(StandinRefusalTexts, ARefusalSentWithATextThatIsNoRowIsNoted)
{
    StandinServer server;
    // getHealth needs no token, so the request reaches this handler with nothing but a language
    // header. The return type is spelled out because the lambda only throws, and void would be
    // deduced otherwise.
    server.operations().replace(QStringLiteral("getHealth"), [](Call&) -> Answer {
        throw Refusal::conflict(
            QStringLiteral("ErrTest"),
            refusalText("%1 is not possible in status %2", refusalText("Nothing of the table"), QStringLiteral("NEW")));
    });
    const Answer refused =
        server.answer(Request::make("GET", QStringLiteral("/health"), {}, {{"accept-language", "de"}}));
    // Copied and cleared before the checks, since the noted text is expected here and would
    // otherwise make the check after this test fail.
    const QStringList noted = untabledRefusalTexts();
    forgetUntabledRefusalTexts();
    EXPECT_EQ(refused.status, 409) << refused.body.constData();
    const nlohmann::json body = nlohmann::json::parse(refused.body.toStdString(), nullptr, false);
    // The outer text has a row and comes in German, the inner one has none and stays as written.
    // The mix shows that each text is looked up on its own.
    EXPECT_EQ(body.value("message", ""), "Nothing of the table ist im Status NEW nicht möglich");
    // Only the inner text is noted, not the sentence around it, which does have a row.
    EXPECT_EQ(noted, QStringList{QStringLiteral("Nothing of the table")});
}
