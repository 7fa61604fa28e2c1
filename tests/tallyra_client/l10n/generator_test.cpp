/*
 * Runs the catalogue generator as a separate process on small message files and checks its exit
 * code, its output and the source it writes. Each run gets a temporary output directory, and
 * everything of interest is copied into a GeneratorRun before that directory is removed. One test
 * follows a good pair of files through to the generated code, the other expects a named error for
 * each faulty pair.
 */
#include <gtest/gtest.h>

#include "support/test_paths.h"
#include <QDir>
#include <QProcess>
#include <QTemporaryDir>

namespace {

// The exit code starts at -1 so that a result nobody filled in does not look like success.
struct GeneratorRun {
    int exitCode = -1;
    QString out;
    QString err;
    QString header;
    QString norwegianTable;
};

GeneratorRun run(const QString& dir, const QStringList& languages)
{
    // The directory and its files are deleted when this object goes out of scope, so the generated
    // sources are read before the return.
    QTemporaryDir out;
    QStringList args{out.path(), QStringLiteral("2")};
    for (const QString& language : languages)
        args << language + u'=' + dir + u'/' + language + QStringLiteral(".msg");
    QProcess p;
    p.start(QString::fromUtf8(tallyra::test::binaryDir()) + QStringLiteral("/tallyra_client/tallyra_l10n_gen"), args);
    p.waitForFinished(30000);
    GeneratorRun r;
    // exitCode means something only after a normal exit; a crash is turned into -1 and counts as a
    // failure.
    r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = QString::fromUtf8(p.readAllStandardOutput());
    r.err = QString::fromUtf8(p.readAllStandardError());
    // A file that was not written leaves its field empty. That is expected when the generator
    // refuses its input, and it makes the contains checks fail when it should have succeeded.
    QFile h(out.path() + QStringLiteral("/app_localizations.h"));
    if (h.open(QIODevice::ReadOnly))
        r.header = QString::fromUtf8(h.readAll());
    QFile t(out.path() + QStringLiteral("/app_localizations_nb.cpp"));
    if (t.open(QIODevice::ReadOnly))
        r.norwegianTable = QString::fromUtf8(t.readAll());
    return r;
}

// A fixture is a directory with en.msg and nb.msg, passed to the generator in that order.
GeneratorRun generate(const char* fixture)
{
    return run(QString::fromUtf8(tallyra::test::fixturesDir()) + QStringLiteral("/l10n/generator/")
                   + QString::fromLatin1(fixture),
               {"en", "nb"});
}

} // namespace

TEST(Generator, WritesTheCatalogueAndCountsTranslations)
{
    const GeneratorRun r = generate("ok");
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.contains(QStringLiteral("l10n: en translates 4 of 4 keys"))) << r.out.toStdString();
    EXPECT_TRUE(r.out.contains(QStringLiteral("l10n: nb translates 2 of 4 keys"))) << r.out.toStdString();
    EXPECT_TRUE(r.header.contains(QStringLiteral("QString greeting(const QString& name) const;")));
    EXPECT_TRUE(r.header.contains(QStringLiteral("QString items(qint64 count) const;")));
    EXPECT_TRUE(r.header.contains(QStringLiteral("class AppLocalizationsNb final")));
    // the keys Norwegian gives carry its texts; the two it leaves out carry the English ones, in the English form
    EXPECT_TRUE(r.norwegianTable.contains(QStringLiteral("u\"Hei {0}\\0\""))) << r.norwegianTable.toStdString();
    // In the table arguments go by position: {name} has become {0}, and the select refers to its
    // argument as 0 as well. Each text is looked for together with its closing \0, so a longer
    // text that merely starts the same does not match.
    EXPECT_TRUE(r.norwegianTable.contains(QStringLiteral("u\"By {0, select, sms {SMS} other {e-mail}}\\0\"")))
        << r.norwegianTable.toStdString();
    EXPECT_TRUE(r.norwegianTable.contains(QStringLiteral("u\"Plain\\0\""))) << r.norwegianTable.toStdString();
}

TEST(Generator, RefusesFaultyMessageFiles)
{
    struct Case {
        const char* fixture;
        const char* error;
    };
    const Case cases[] = {
        {"missing_in_english", "farewell is missing from the English file"},
        {"unknown_placeholder", "greeting: placeholder {nme} is not an argument of the key"},
        {"plural_without_other", "items: the plural on count has no other form"},
        {"select_without_other", "channel: the select on via has no other form"},
        {"translation_placeholder", "plain: placeholder {name} is not an argument of the key"},
        {"translation_plural_on_text", "newCount: countText needs an integer argument"},
        {"translation_with_arguments", "ticked: arguments and flags belong in the English file"},
    };
    // The exit code alone would also accept a crash, which run reports as -1. The message, which
    // names the key and the fault, shows that the generator refused the file for the expected
    // reason.
    for (const Case& c : cases) {
        const GeneratorRun r = generate(c.fixture);
        EXPECT_NE(r.exitCode, 0) << c.fixture;
        EXPECT_TRUE(r.err.contains(QString::fromUtf8(c.error))) << c.fixture << ": " << r.err.toStdString();
    }
}
