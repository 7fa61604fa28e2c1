/*
 * Compares the message files of the translations with the English one key by key; a key may be
 * absent from a translation only if same_as_english.txt lists it for that language. linesOf reads
 * a file into numbered lines, keysOf picks the keys out of them, and completenessFaults sets the
 * key sets against each other and returns one text per departure. The tests run it on the source
 * tree's own files and on small made-up files in a temporary directory, where the exact fault
 * texts and their order are checked.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QStringList>
#include <QTemporaryDir>

#include "support/test_paths.h"
#include <map>
#include <optional>
#include <set>

namespace {

// English is left out because it is the reference the others are measured against.
const QStringList kTranslations = {"da", "de", "fi", "nb", "nn", "sv"};
const QString kList = QStringLiteral("same_as_english.txt");

QString messagesDir()
{
    return (QString::fromUtf8(tallyra::test::sourceDir()) + QStringLiteral("/tallyra_client/l10n/messages"));
}

// The meaningful lines of a file with their numbers: blank lines and "#" comments left out.
std::optional<std::vector<std::pair<int, QString>>> linesOf(const QString& path)
{
    QFile f(path);
    // No value means the file could not be opened, while an empty file gives an empty vector.
    // Callers report the first as a fault of its own.
    if (!f.open(QIODevice::ReadOnly))
        return std::nullopt;
    std::vector<std::pair<int, QString>> out;
    const QStringList lines = QString::fromUtf8(f.readAll()).split(u'\n');
    // Numbers count every line from 1, skipped ones too, so a fault points at the line an editor
    // shows: an entry after one comment and one blank line is number 3.
    for (int i = 0; i < lines.size(); ++i) {
        // Trimming also removes the carriage return that remains when a file has Windows line
        // ends, as the split is on the line feed alone.
        const QString line = lines[i].trimmed();
        if (!line.isEmpty() && !line.startsWith(u'#'))
            out.emplace_back(i + 1, line);
    }
    return out;
}

// The keys a message file gives ("key = ..." or "key(arguments) = ...").
std::optional<std::set<QString>> keysOf(const QString& path)
{
    // A key starts with a small letter and needs a blank or an opening parenthesis right after it.
    // "greeting(name: text) = Hello" gives greeting; "greeting=Hello" gives nothing.
    static const QRegularExpression key(QStringLiteral(R"(^([a-z][A-Za-z0-9]*)[\s(])"));
    const auto lines = linesOf(path);
    if (!lines)
        return std::nullopt;
    // A set merges a repeated key and keeps the keys sorted, which fixes the order of the faults
    // built from it.
    std::set<QString> keys;
    for (const auto& [number, line] : *lines) {
        const auto m = key.match(line);
        if (m.hasMatch())
            keys.insert(m.captured(1));
    }
    return keys;
}

// Everything that keeps the message files in dir from being complete, one text per fault: a
// translation must give every key of the English file and no other, except the keys that
// same_as_english.txt lists for it, which it leaves out.
QStringList completenessFaults(const QString& dir, const QStringList& languages)
{
    QStringList faults;
    // Without the English keys there is nothing to compare with, so this is the only fault
    // returned.
    const auto english = keysOf(dir + QStringLiteral("/en.msg"));
    if (!english)
        return {QStringLiteral("cannot read en.msg")};

    std::map<QString, std::set<QString>> listed;
    // At least one language must follow the colon, so both "items:" and "code de" fail to match.
    static const QRegularExpression entry(QStringLiteral(R"(^([a-z][A-Za-z0-9]*):((?:\s+[a-z]+)+)$)"));
    const auto list = linesOf(dir + u'/' + kList);
    if (!list)
        faults << QStringLiteral("cannot read %1").arg(kList);
    // An unreadable list adds its fault and then counts as empty, so the translations are still
    // checked, now without exceptions. The vector that value_or returns lives until the loop ends.
    for (const auto& [number, line] : list.value_or(std::vector<std::pair<int, QString>>{})) {
        const QString where = QStringLiteral("%1:%2").arg(kList).arg(number);
        const auto m = entry.match(line);
        if (!m.hasMatch()) {
            faults << QStringLiteral("%1: expected 'key: languages'").arg(where);
            continue;
        }
        const QString key = m.captured(1);
        // The key is recorded even when it is unknown. That causes no second fault, as the
        // comparison below runs over the English keys and those the translation gives.
        if (!english->count(key))
            faults << QStringLiteral("%1: %2 is not in the English file").arg(where, key);
        // The captured part begins with a blank, as in " de nb"; skipping empty parts leaves just
        // de and nb.
        for (const QString& language : m.captured(2).split(u' ', Qt::SkipEmptyParts)) {
            if (!languages.contains(language))
                faults << QStringLiteral("%1: %2 is not a translated language").arg(where, language);
            // Entries add up, so "brand: de" and "brand: nb" on two lines equal "brand: de nb".
            listed[language].insert(key);
        }
    }

    for (const QString& language : languages) {
        const auto keys = keysOf(dir + u'/' + language + QStringLiteral(".msg"));
        if (!keys) {
            faults << QStringLiteral("cannot read %1.msg").arg(language);
            continue;
        }
        // Indexing creates an empty set for a language the list does not name, so every key is
        // then required of it.
        const std::set<QString>& same = listed[language];
        for (const QString& key : *english) {
            // A key must be either given or listed, not both and not neither; each of the two
            // checks covers one of the wrong combinations.
            if (!keys->count(key) && !same.count(key))
                faults << QStringLiteral("%1 lacks %2").arg(language, key);
            if (keys->count(key) && same.count(key))
                faults
                    << QStringLiteral("%1 gives %2, which %3 lists as the same as English").arg(language, key, kList);
        }
        for (const QString& key : *keys) {
            if (!english->count(key))
                faults << QStringLiteral("%1 has %2, which the English file does not have").arg(language, key);
        }
    }
    return faults;
}

// Has to return void, since ASSERT_TRUE leaves by a plain return; that ends this helper, not the
// test calling it. The file is closed on return, so its content is on disk before it is read back.
void write(const QString& path, const char* text)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
    f.write(text);
}

} // namespace

TEST(Completeness, EveryLanguageGivesEveryKeyOrListsItAsTheSameAsEnglish)
{
    const QStringList faults = completenessFaults(messagesDir(), kTranslations);
    EXPECT_TRUE(faults.isEmpty()) << faults.size() << " fault(s):\n" << faults.join(u'\n').toStdString();
}

TEST(Completeness, TheMessageFilesAreTheSevenLanguages)
{
    QStringList expected = kTranslations;
    expected << QStringLiteral("en");
    expected.sort();
    // Sorted by name to match the sorted expected list; chop(4) then cuts ".msg" off each name.
    QStringList files = QDir(messagesDir()).entryList({QStringLiteral("*.msg")}, QDir::Files, QDir::Name);
    for (QString& file : files)
        file.chop(4);
    EXPECT_EQ(files, expected);
}

TEST(Completeness, FaultsOfTheMessageFilesAndTheList)
{
    const char* english = "# English\n"
                          "greeting(name: text) = Hello {name}\n"
                          "items(count: integer) = {count, plural, one {1 item} other {{count} items}}\n"
                          "brand = Acme\n"
                          "code = AB-1\n";
    // German leaves out brand and code, Norwegian only brand. The list allows exactly that, so
    // these texts together are the complete case the others vary.
    const char* german = "greeting = Hallo {name}\nitems = {count} Artikel\n";
    const char* norwegian = "greeting = Hei {name}\nitems = {count} ting\ncode = AB-1\n";
    const char* list = "# listed\nbrand: de nb\ncode: de\n";
    struct Case {
        const char* name;
        const char* de;
        const char* nb;
        const char* list;
        QStringList faults; // none: complete
    };
    const Case cases[] = {
        {"complete", german, norwegian, list, {}},
        {"a key on two lines, the languages add up", german, norwegian, "brand: de\nbrand: nb\ncode: de\n", {}},
        {"a key left out", "greeting = Hallo {name}\n", norwegian, list, {"de lacks items"}},
        {"a key English does not have",
         german,
         "greeting = Hei {name}\nitems = {count} ting\ncode = AB-1\nfarewell = Ha det\n",
         list,
         {"nb has farewell, which the English file does not have"}},
        {"a listed key also given",
         "greeting = Hallo {name}\nitems = {count} Artikel\nbrand = Acme\n",
         norwegian,
         list,
         {"de gives brand, which same_as_english.txt lists as the same as English"}},
        {"a listed key English does not have",
         german,
         norwegian,
         "brand: de nb\ncode: de\ngone: de\n",
         {"same_as_english.txt:3: gone is not in the English file"}},
        {"a listed language that is not a translation",
         german,
         norwegian,
         "brand: de nb\ncode: de en\n",
         {"same_as_english.txt:2: en is not a translated language"}},
        {"a list line without its colon lists nothing",
         german,
         norwegian,
         "brand: de nb\ncode de\n",
         {"same_as_english.txt:2: expected 'key: languages'", "de lacks code"}},
        {"a list line without languages",
         german,
         norwegian,
         "brand: de nb\ncode: de\nitems:\n",
         {"same_as_english.txt:3: expected 'key: languages'"}},
        {"no list",
         "greeting = Hallo {name}\nitems = {count} Artikel\nbrand = Acme\ncode = AB-1\n",
         "greeting = Hei {name}\nitems = {count} ting\nbrand = Acme\ncode = AB-1\n",
         nullptr,
         {"cannot read same_as_english.txt"}},
        {"no file for a language", nullptr, norwegian, list, {"cannot read de.msg"}},
    };
    for (const Case& c : cases) {
        // A new directory per case, so a file that a null pointer leaves out cannot remain from
        // the case before.
        QTemporaryDir dir;
        write(dir.filePath(QStringLiteral("en.msg")), english);
        if (c.de)
            write(dir.filePath(QStringLiteral("de.msg")), c.de);
        if (c.nb)
            write(dir.filePath(QStringLiteral("nb.msg")), c.nb);
        if (c.list)
            write(dir.filePath(kList), c.list);
        // The order counts: faults of the list come first, then those of de, then those of nb.
        EXPECT_EQ(completenessFaults(dir.path(), {QStringLiteral("de"), QStringLiteral("nb")}), c.faults) << c.name;
    }
}
