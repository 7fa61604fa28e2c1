/*
 * Checks how the app language code selects the message catalogue, the locale codes and the
 * translations of Qt's own dialogs, and how views learn of a change. All of it goes through the
 * LocalizationScope singleton: a test sets a code there and then reads the current catalogue or
 * the text of a widget. Because that state is shared by the whole process, the fixture sets
 * English again after each test. Tests that count changes therefore start from English.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFileDialog>
#include <QLabel>
#include <memory>

#include "l10n/l10n.h"
#include "l10n/localization_scope.h"

using namespace tallyra;

namespace {

class Scope : public ::testing::Test {
protected:
    void TearDown() override { LocalizationScope::instance().setAppLanguageCode(QStringLiteral("en")); }
};

} // namespace

// Both nn and no select the Nynorsk catalogue, and both run under the locale "no". A code without
// a catalogue, one in capitals or an empty one falls back to English, so matching is case
// sensitive.
TEST_F(Scope, AppLanguageCodeChoosesTheCatalogue)
{
    struct Case {
        const char* code;
        const char* catalogue;
        const char* intl;
        const char* current;
    };
    const Case cases[] = {
        {"nn", "nn", "no", "no"}, {"no", "nn", "no", "no"}, {"nb", "nb", "nb", "nb"}, {"da", "da", "da", "da"},
        {"de", "de", "de", "de"}, {"fi", "fi", "fi", "fi"}, {"sv", "sv", "sv", "sv"}, {"en", "en", "en", "en"},
        {"pl", "en", "en", "en"}, {"NB", "en", "en", "en"}, {"", "en", "en", "en"},
    };
    for (const Case& c : cases) {
        LocalizationScope::instance().setAppLanguageCode(QString::fromLatin1(c.code));
        EXPECT_EQ(AppLocalizations::current().localeName(), QString::fromLatin1(c.catalogue)) << c.code;
        EXPECT_EQ(intlLocale(), QString::fromLatin1(c.intl)) << c.code;
        EXPECT_EQ(currentLocale(), QString::fromLatin1(c.current)) << c.code;
    }
}

TEST_F(Scope, NynorskLoaderTakesOnlyNo)
{
    const auto delegates = LocalizationScope::catalogueDelegates();
    // The order matters: the Nynorsk loader stands first and claims just "no", and the general
    // delegate comes after it. load pays no heed to the locale it is given: asked for "de" it
    // still returns the nn catalogue.
    ASSERT_EQ(delegates.size(), 2);
    const AppLocalizationsDelegate* nynorsk = delegates[0];
    EXPECT_TRUE(nynorsk->isSupported({QStringLiteral("no"), {}}));
    EXPECT_FALSE(nynorsk->isSupported({QStringLiteral("nn"), {}}));
    EXPECT_FALSE(nynorsk->isSupported({QStringLiteral("nb"), {}}));
    EXPECT_EQ(nynorsk->load({QStringLiteral("de"), {}}).localeName(), QStringLiteral("nn"));
    EXPECT_FALSE(nynorsk->shouldReload(*nynorsk));
    EXPECT_EQ(delegates[1], &AppLocalizations::delegate());

    QStringList codes;
    for (const auto& l : LocalizationScope::supportedLocales())
        codes << l.toString();
    // "no" has no catalogue of its own name and stands after the seven that have one.
    EXPECT_EQ(codes, QStringList({"da", "de", "en", "fi", "nb", "nn", "sv", "no"}));
}

TEST_F(Scope, LanguageChangeIsSignalledOncePerCatalogueChange)
{
    auto& scope = LocalizationScope::instance();
    int changes = 0;
    // The lambda refers to a local counter while the scope outlives this test. Without the
    // disconnect below, the language reset in TearDown could write to a variable that is gone.
    auto c = QObject::connect(&scope, &LocalizationScope::languageChanged, [&] { ++changes; });
    scope.setAppLanguageCode(QStringLiteral("nb"));
    scope.setAppLanguageCode(QStringLiteral("nb"));
    scope.setAppLanguageCode(QStringLiteral("nn"));
    scope.setAppLanguageCode(QStringLiteral("no")); // runs as "no" already
    scope.setAppLanguageCode(QStringLiteral("xx"));
    scope.setAppLanguageCode(QStringLiteral("en")); // both run as English
    QObject::disconnect(c);
    // From English the changes are to nb, to nn and, through the unknown xx, back to English. The
    // repeated nb, the step from nn to no and the final en leave the running language as it was.
    EXPECT_EQ(changes, 3);
}

TEST_F(Scope, ViewsSetTheirTextsAgainOnALanguageChange)
{
    auto label = std::make_unique<QLabel>();
    int calls = 0;
    QLabel* raw = label.get();
    // The callback runs once at registration, which fills the label, and again at each change
    // while the view lives; hence two calls after one change. It holds a raw pointer, so a call
    // after the label is destroyed would touch freed memory.
    retranslateOnLanguageChange(raw, [raw, &calls] {
        ++calls;
        raw->setText(AppLocalizations::of(raw).settings());
    });
    EXPECT_EQ(label->text(), QStringLiteral("Settings"));
    LocalizationScope::instance().setAppLanguageCode(QStringLiteral("nb"));
    EXPECT_EQ(label->text(), AppLocalizations::current().settings());
    EXPECT_EQ(AppLocalizations::current().localeName(), QStringLiteral("nb"));
    EXPECT_EQ(calls, 2);
    label.reset();
    LocalizationScope::instance().setAppLanguageCode(QStringLiteral("sv")); // no call into a destroyed view
    EXPECT_EQ(calls, 2);
}

TEST_F(Scope, LanguageNames)
{
    struct Case {
        const char* code;
        const char* name;
    };
    // Unknown codes come back as they were given. "no" is one of them here, although setting it as
    // the app language selects Nynorsk, and "NB" is not taken for nb.
    for (const Case& c : {Case{"nn", "Norwegian (Nynorsk)"}, Case{"nb", "Norwegian (Bokmål)"}, Case{"sv", "Swedish"},
                          Case{"en", "English"}, Case{"de", "German"}, Case{"fi", "Finnish"}, Case{"da", "Danish"},
                          Case{"xx", "xx"}, Case{"NB", "NB"}, Case{"no", "no"}}) {
        EXPECT_EQ(languageCodeToDisplayable(QString::fromLatin1(c.code)), QString::fromUtf8(c.name)) << c.code;
    }
}

// Qt's own file and print dialogs speak the app's language: Bokmål for nb (Qt ships only
// Nynorsk), Nynorsk for nn, and each other language its own.
TEST_F(Scope, QtsOwnDialogsFollowTheAppLanguage)
{
    struct Case {
        const char* code;
        const char* lookIn;
        const char* print;
    };
    // The lookups use the contexts of Qt's own classes, QFileDialog and QPrintWidget, so they pass
    // only when Qt's translations are loaded, whatever the app's catalogue holds.
    const Case cases[] = {
        {"nb", "Søk i:", "Skriver"},     {"nn", "Leit i:", "Skrivar"}, {"da", "Kig i:", "Printer"},
        {"de", "Suchen in:", "Drucker"}, {"fi", "Lähde:", "Tulostin"}, {"en", "Look in:", "Printer"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        LocalizationScope::instance().setAppLanguageCode(QString::fromLatin1(c.code));
        EXPECT_EQ(QCoreApplication::translate("QFileDialog", "Look in:"), QString::fromUtf8(c.lookIn));
        EXPECT_EQ(QCoreApplication::translate("QPrintWidget", "Printer"), QString::fromUtf8(c.print));
    }
    LocalizationScope::instance().setAppLanguageCode(QStringLiteral("sv"));
    EXPECT_EQ(QCoreApplication::translate("QFileDialog", "Open"), QStringLiteral("Öppna"))
        << "Swedish from Qt's older catalogue";

    // Qt's own save dialog in Bokmål, as the downloads show it.
    LocalizationScope::instance().setAppLanguageCode(QStringLiteral("nb"));
    QFileDialog save;
    // A native dialog is drawn by the platform and has no QLabel children, so the search below
    // would find nothing in it.
    save.setOption(QFileDialog::DontUseNativeDialog);
    save.setAcceptMode(QFileDialog::AcceptSave);
    save.resize(900, 560);
    save.show();
    QCoreApplication::processEvents();
    QStringList texts;
    for (QLabel* label : save.findChildren<QLabel*>())
        texts << label->text();
    EXPECT_TRUE(texts.contains(QStringLiteral("Søk i:"))) << texts.join(u'|').toStdString();
    // The picture is written only when the environment names a directory; the test's result does
    // not depend on it.
    if (const QString dir = qEnvironmentVariable("TALLYRA_SCREENSHOT_DIR"); !dir.isEmpty())
        save.grab().save(dir + QStringLiteral("/qt_file_dialog_nb.png"));
}
