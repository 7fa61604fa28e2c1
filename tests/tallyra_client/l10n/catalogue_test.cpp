/*
 * Checks the texts of the seven message catalogues and the pattern formatter that fills arguments,
 * plurals, selects and grouped numbers. The Catalogue tests fetch a language's object through
 * lookupAppLocalizations and compare finished texts, while the MessageForms tests hand patterns of
 * their own to the formatter, so a wrong formatting rule can be told from a wrong message. Each
 * lookup names its language instead of using the app's current one, so no test depends on what
 * another has set.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "l10n/app_localizations.h"
#include "l10n/catalogue.h"

using namespace tallyra;
using l10n::MessageArg;

namespace {

// The loops below run over this array, but DelegateSupportsTheSevenLanguagesOnly spells its
// expected codes out again, so a new language has to be added in both places.
const char* const kCatalogueLanguages[] = {"da", "de", "en", "fi", "nb", "nn", "sv"};

// Looks up with an empty country. Callers keep the returned reference after the temporary locale
// is gone, so the catalogue object has to outlive this call.
const AppLocalizations& catalogueOf(const char* language)
{
    return lookupAppLocalizations({QString::fromLatin1(language), {}});
}

// Arguments are filled by position: {0} in the pattern is the first entry of args. The pattern is
// read as UTF-8, so it may hold letters outside ASCII.
QString format(const char* locale, const char* pattern, QList<MessageArg> args)
{
    return l10n::formatPattern(QString::fromLatin1(locale), QString::fromUtf8(pattern), args);
}

} // namespace

TEST(Catalogue, EveryKeyRendersInEveryLanguage)
{
    // Counts the entries and is also the index given to render, so render must number the messages
    // in the order of the keys() table. The entry with a null name ends the table.
    int keys = 0;
    for (const l10n::KeyInfo* k = AppLocalizations::keys(); k->name; ++k, ++keys) {
        QList<MessageArg> args;
        // One letter stands for one argument: "i" gives the integer 3, any other letter the text
        // "Ab". An empty string leaves args empty, for a message without arguments.
        for (const char* kind = k->argumentKinds; *kind; ++kind)
            args << (*kind == 'i' ? MessageArg::fromInteger(3) : MessageArg::fromText(QStringLiteral("Ab")));
        for (const char* language : kCatalogueLanguages) {
            const QString text = catalogueOf(language).render(keys, args);
            EXPECT_FALSE(text.isEmpty()) << language << " " << k->name;
            // A brace left in the result means a placeholder or a plural form was not resolved. It
            // follows that no message may show a brace as part of its wording.
            EXPECT_FALSE(text.contains(u'{') || text.contains(u'}'))
                << language << " " << k->name << ": " << text.toStdString();
        }
    }
    // The loop has stepped past the last entry here, so the index equals the number of entries.
    EXPECT_EQ(keys, AppLocalizations::keyCount);
}

TEST(Catalogue, ClassesCarryTheirLanguageCode)
{
    for (const char* language : kCatalogueLanguages)
        EXPECT_EQ(catalogueOf(language).localeName(), QString::fromLatin1(language));
    // The country takes no part in the choice: en with US gives the plain en catalogue.
    EXPECT_EQ(lookupAppLocalizations({QStringLiteral("en"), QStringLiteral("US")}).localeName(), QStringLiteral("en"));
    // The cast works on a pointer, so a wrong class gives null and a failed check, not an
    // exception. It proves that nn has a class of its own, which the locale name alone would not
    // show.
    EXPECT_NE(dynamic_cast<const AppLocalizationsNn*>(&catalogueOf("nn")), nullptr);
}

TEST(Catalogue, UnsupportedLanguageIsAProgrammingError)
{
    // Caught by hand because the wording is checked too, not just the type. The code "no" is
    // refused although the catalogue has both nb and nn; it is not mapped to either.
    try {
        lookupAppLocalizations({QStringLiteral("no"), {}});
        // Reached only when the lookup returns normally; FAIL also leaves the test at once.
        FAIL() << "no error";
    } catch (const std::logic_error& e) {
        // Compares the beginning only, so the message may go on after this sentence.
        EXPECT_TRUE(QString::fromUtf8(e.what()).startsWith(QStringLiteral(
            "AppLocalizations.delegate failed to load unsupported locale \"no\". This is likely an issue "
            "with the localizations generation tool.")));
    }
}

TEST(Catalogue, DelegateSupportsTheSevenLanguagesOnly)
{
    const auto& d = AppLocalizations::delegate();
    // The made-up country XX shows that support is decided by the language code alone.
    for (const char* language : kCatalogueLanguages)
        EXPECT_TRUE(d.isSupported({QString::fromLatin1(language), QStringLiteral("XX")})) << language;
    EXPECT_FALSE(d.isSupported({QStringLiteral("no"), {}}));
    EXPECT_FALSE(d.isSupported({QStringLiteral("pl"), {}}));
    EXPECT_FALSE(d.shouldReload(d));
    EXPECT_EQ(d.load({QStringLiteral("sv"), {}}).localeName(), QStringLiteral("sv"));

    // The order is compared as well as the content, so supportedLocales has to list the codes
    // alphabetically and without a country.
    QStringList codes;
    for (const auto& l : AppLocalizations::supportedLocales())
        codes << l.toString();
    EXPECT_EQ(codes, QStringList({"da", "de", "en", "fi", "nb", "nn", "sv"}));
}

TEST(Catalogue, MessagesWithArguments)
{
    const AppLocalizations& en = catalogueOf("en");
    // An argument may itself be a catalogue text: name() gives "Name", which makes "Name copied".
    EXPECT_EQ(en.copiedFeedbackText(en.name()), QStringLiteral("Name copied"));
    // The function form returns a callable, which must give the same text as the direct call.
    EXPECT_EQ(en.copiedFeedbackTextFunction()(QStringLiteral("Telephone")),
              en.copiedFeedbackText(QStringLiteral("Telephone")));
    EXPECT_EQ(en.dialogCloseConfirmationText(QStringLiteral("order handling")),
              QStringLiteral("Close order handling?"));
    // integers are plain digits, without a plural where the message has none
    EXPECT_EQ(en.autoLogoutWarningText(1),
              QStringLiteral("You will be automatically logged out in 1 seconds. Press anywhere to cancel."));
    EXPECT_TRUE(en.autoLogoutWarningText(1234567).contains(QStringLiteral(" 1234567 ")));
    EXPECT_EQ(en.myPageGapUp(12000), QStringLiteral("Up to place 12000"));
    EXPECT_EQ(en.noInternetConnectionDialogText(),
              QStringLiteral("No internet connection found.\nCheck that you are connected to the internet."));
    EXPECT_EQ(en.percentageMustBeAtMost(QStringLiteral("50")), QStringLiteral("Maximum value is 100"));
    // A list argument appears in brackets with its entries parted by a comma and a space.
    EXPECT_EQ(en.filePickerFilesAlreadyAddedErrorBannerText(QStringList{"a.pdf", "b.png"}),
              QStringLiteral("File(s) [a.pdf, b.png] are already added"));
    // The underscore is there because continue is a reserved word in C++.
    EXPECT_EQ(en.continue_(), QStringLiteral("Continue"));
    EXPECT_EQ(en.extradition(), QStringLiteral("Delivery"));
}

TEST(Catalogue, PluralKeys)
{
    const AppLocalizations& en = catalogueOf("en");
    struct Case {
        qint64 count;
        const char* text;
    };
    // Only exactly 1 takes the singular. The sign counts, so -1 takes the plural form and keeps
    // its minus: "-1 lines".
    for (const Case& c : {Case{0, "0 lines"}, Case{1, "1 line"}, Case{2, "2 lines"}, Case{-1, "-1 lines"}})
        EXPECT_EQ(en.orderLineCount(c.count), QString::fromUtf8(c.text)) << c.count;
    // Nynorsk has no plural rule of its own; 1 still takes the one form
    EXPECT_EQ(catalogueOf("nn").orderLineCount(1), QStringLiteral("1 linje"));
    EXPECT_EQ(catalogueOf("nn").orderLineCount(0), QStringLiteral("0 linjer"));
    EXPECT_EQ(catalogueOf("sv").orderLineCount(-1), QStringLiteral("-1 rader"));
}

TEST(Catalogue, UntranslatedKeysCarryTheEnglishText)
{
    // a message with arguments that a language leaves out carries the English form
    EXPECT_EQ(catalogueOf("de").serviceShipmentsViewWithCount(QStringLiteral("Gesendet"), 3),
              QString::fromUtf8("Gesendet · 3"));
    EXPECT_EQ(catalogueOf("fi").fileSizeMegabytes(QStringLiteral("2,5")), QStringLiteral("2,5 MB"));
    // The order's and the payment's state words read German in German, as the texts around them do
    // (each the same words as the German message it repeats).
    const AppLocalizations& de = catalogueOf("de");
    // Equality keeps the two messages in step; the literals in the table below also catch both
    // changing together.
    EXPECT_EQ(de.saveAndCloseOrder(), de.saveAndClose());
    EXPECT_EQ(de.orderWithoutCustomerText(), de.noCustomer());
    const std::pair<QString, const char*> germanStates[] = {
        {de.saveAndCloseOrder(), "Speichern und schließen"},
        {de.orderWithoutCustomerText(), "Kein Kunde"},
        {de.orderStateNew(), "Neu"},
        {de.orderStateOpen(), "Offen"},
        {de.orderStateConfirmed(), "Bestätigt"},
        {de.orderStateComplete(), "Abgeschlossen"},
        {de.orderStateUnknown(), "Unbekannt"},
        {de.settleStateInProgress(), "In Bearbeitung"},
        {de.settleStateComplete(), "Bezahlt"},
        {de.settleStateUnknown(), "Unbekannt"},
    };
    for (const auto& [text, german] : germanStates)
        EXPECT_EQ(text, QString::fromUtf8(german));
    EXPECT_EQ(catalogueOf("de").orderSentToEmailSuccessBannerText(QStringLiteral("1001"), QStringLiteral("a@b.no")),
              QStringLiteral("Auftrag 1001 wurde an a@b.no gesendet"));
    // Bokmål and Nynorsk are looked up separately: the same state reads "Åpen" in nb and "Open" in
    // nn.
    EXPECT_EQ(catalogueOf("nb").saveAndCloseOrder(), QStringLiteral("Lagre og lukk"));
    EXPECT_EQ(catalogueOf("nn").orderStateOpen(), QStringLiteral("Open"));
    EXPECT_EQ(catalogueOf("nb").orderStateOpen(), QString::fromUtf8("Åpen"));
}

TEST(MessageForms, PluralChoice)
{
    // The inner {0} prints the count inside the chosen form. With a zero form, 0 gives "none",
    // also in languages where 0 would otherwise read as a plural; without one it falls to other
    // and gives "0 items".
    const char* withZero = "{0, plural, zero {none} one {one item} other {{0} items}}";
    const char* withoutZero = "{0, plural, one {one item} other {{0} items}}";
    struct Case {
        const char* locale;
        const char* pattern;
        qint64 count;
        const char* text;
    };
    const Case cases[] = {
        {"en", withZero, 0, "none"},
        {"en", withZero, 1, "one item"},
        {"en", withZero, 2, "2 items"},
        {"en", withZero, -1, "-1 items"},
        {"en", withoutZero, 0, "0 items"},
        {"en", withoutZero, 1, "one item"},
        {"en", withoutZero, 2, "2 items"},
        {"en", withoutZero, -1, "-1 items"},
        {"da", withoutZero, 0, "0 items"},
        {"de", withoutZero, 0, "0 items"},
        {"fi", withoutZero, 0, "0 items"},
        {"nb", withoutZero, 0, "0 items"},
        {"nn", withoutZero, 0, "0 items"},
        {"sv", withoutZero, 0, "0 items"},
        {"nn", withoutZero, 1, "one item"},
        {"nn", withZero, 0, "none"},
        {"nn", withoutZero, 2, "2 items"},
        {"nb", withoutZero, 1, "one item"},
        // a plural inside a longer message, with another argument in the chosen form
        {"en", "Hide {0, plural, one {{1} item} other {all {0} of {1}}}!", 2, "Hide all 2 of X!"},
    };
    for (const Case& c : cases) {
        // Every case gets the same two arguments. Patterns that use only {0} ignore the "X", so a
        // surplus argument must do no harm.
        EXPECT_EQ(
            format(c.locale, c.pattern, {MessageArg::fromInteger(c.count), MessageArg::fromText(QStringLiteral("X"))}),
            QString::fromUtf8(c.text))
            << c.locale << " " << c.pattern << " " << c.count;
    }
}

TEST(MessageForms, SelectChoice)
{
    const char* pattern = "Sent {0, select, sms {by SMS} email {by e-mail} other {by SMS and e-mail}}.";
    struct Case {
        const char* value;
        const char* text;
    };
    // Of a dotted value only the part after the dot is matched: "NotificationChannel.email" picks
    // email, while "email.fax" is tried as fax and ends in other, as does an empty value.
    for (const Case& c : {Case{"email", "Sent by e-mail."}, Case{"NotificationChannel.email", "Sent by e-mail."},
                          Case{"sms", "Sent by SMS."}, Case{"fax", "Sent by SMS and e-mail."},
                          Case{"email.fax", "Sent by SMS and e-mail."}, Case{"", "Sent by SMS and e-mail."}}) {
        EXPECT_EQ(format("en", pattern, {MessageArg::fromText(QString::fromUtf8(c.value))}), QString::fromUtf8(c.text))
            << c.value;
    }
}

TEST(MessageForms, GroupedNumberFollowsTheLocale)
{
    // The no-break space looks like an ordinary one in failure output, but the two do not compare
    // equal.
    const QString nbsp(QChar(0x00A0));
    struct Case {
        const char* locale;
        QString text;
    };
    for (const Case& c :
         {Case{"en", QStringLiteral("100,000")}, Case{"de", QStringLiteral("100.000")},
          Case{"da", QStringLiteral("100.000")}, Case{"sv", "100" + nbsp + "000"}, Case{"nn", "100" + nbsp + "000"},
          Case{"nb", "100" + nbsp + "000"}, Case{"fi", "100" + nbsp + "000"}}) {
        EXPECT_EQ(format(c.locale, "Up to {0, number} orders", {MessageArg::fromInteger(100000)}),
                  "Up to " + c.text + " orders")
            << c.locale;
    }
    // outside a number format an integer stays plain digits
    EXPECT_EQ(format("en", "{0} orders", {MessageArg::fromInteger(1234567)}), QStringLiteral("1234567 orders"));
    // Grouping counts digits from the right and leaves the minus outside: -1234 becomes "-1,234".
    EXPECT_EQ(format("en", "{0, number}", {MessageArg::fromInteger(-1234)}), QStringLiteral("-1,234"));
}

TEST(MessageForms, ObjectArgumentsShowTheirTextForm)
{
    // No locale is passed here, so 2.5 keeps its decimal point. An empty list still shows its
    // brackets.
    EXPECT_EQ(l10n::MessageObject(QStringList{"x", "y"}).toString(), QStringLiteral("[x, y]"));
    EXPECT_EQ(l10n::MessageObject(QStringList{}).toString(), QStringLiteral("[]"));
    EXPECT_EQ(l10n::MessageObject(42).toString(), QStringLiteral("42"));
    EXPECT_EQ(l10n::MessageObject(2.5).toString(), QStringLiteral("2.5"));
}
