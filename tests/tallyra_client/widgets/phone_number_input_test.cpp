/*
 * Tests the phone number field, its country dialog and the number parser behind them. In most
 * field tests place() builds the field between two buttons and collects its reports, and the test
 * types real key presses, then compares the number, the shown text, the reports and the focus. A
 * country comes from the given code, from a typed or given calling code, or from the dialog. The
 * parser tests call PhoneNumbers directly, one of them in a process of its own, because it checks
 * when the library gets loaded.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/keyboard/key_router.h"
#include "core/theme/app_theme.h"
#include "core/theme/symbol_icon.h"
#include "core/ui/focus_node.h"
#include "palette_screens.h"
#include "support/focus_widgets.h"
#include "support/keys.h"
#include "support/own_process.h"
#include "support/pump.h"
#include "support/screenshot.h"
#include "widgets/dialog_host.h"
#include "widgets/global_dialog.h"
#include "widgets/phone/country_dialog.h"
#include "widgets/phone/phone_number_input.h"
#include "widgets/phone/phone_numbers.h"
#include "widgets/symbol_icon_view.h"
#include "widgets/text_field.h"

using namespace tallyra;

namespace {

// Takes the digits 0 to 9 and nothing else: the key is Key_0 plus the digit's distance from '0',
// so '4' gives Key_4. A plus sign has to be typed as 00.
void typePhoneKeys(const char* digits)
{
    for (const char* d = digits; *d; ++d)
        test::tap(Qt::Key(Qt::Key_0 + (*d - '0')));
}

// A phone field between two buttons, its reports in a list.
class PhoneNumberInputTest : public test::KeyRouterTest {
protected:
    void SetUp() override
    {
        test::KeyRouterTest::SetUp();
        window.resize(1000, 720);
    }
    void TearDown() override
    {
        // Dialogs go first, while the key routing set up by the base class is still there.
        DialogHost::of(&window)->closeAll();
        test::KeyRouterTest::TearDown();
    }
    // Builds the row and leaves the focus in the number editor, so that a test can type at once. A
    // widget holds one layout, so before a second call in the same test the old layout and the
    // window's children must be deleted.
    GlobalPhoneNumberInputWidget* place(GlobalPhoneNumberInputOptions options)
    {
        // This replaces any onChanged the caller put in the options; what the field reports is
        // found in reports.
        options.onChanged = [this](const QString& t) { reports.append(t); };
        auto* row = new QHBoxLayout;
        left = test::focusButton("left");
        right = test::focusButton("right");
        field = new GlobalPhoneNumberInputWidget(std::move(options));
        row->addWidget(left);
        row->addWidget(field, 1);
        row->addWidget(right);
        auto* column = new QVBoxLayout(&window);
        column->addLayout(row);
        column->addStretch();
        test::showActive(&window);
        field->numberEditor()->setFocus();
        return field;
    }
    PhoneCountryPickerWidget* openPicker()
    {
        QTest::mouseClick(field->countryButton(), Qt::LeftButton);
        DialogLayer* top = DialogHost::of(&window)->top();
        // Null when the click opened no dialog, so callers check the result before using it.
        return top ? top->findChild<PhoneCountryPickerWidget*>() : nullptr;
    }

    QWidget window;
    QPushButton* left = nullptr;
    QPushButton* right = nullptr;
    GlobalPhoneNumberInputWidget* field = nullptr;
    // place() does not clear this list, so a test that places a second field still sees the first
    // one's reports.
    QStringList reports;
};

TEST_F(PhoneNumberInputTest, ZeroZeroAndTheCallingCodeSwitchTheCountry)
{
    place({.countryCode = QStringLiteral("SE")});
    typePhoneKeys("00");
    EXPECT_EQ(field->numberEditor()->text(), QStringLiteral("+")) << "00 reads as +";
    // Together with the 00 the input is +4791234567. The 47 selects NO and moves from the editor
    // to the country button, which leaves 91234567 as the national digits.
    typePhoneKeys("4791234567");
    EXPECT_EQ(field->number(), (PhoneNumberValue{QStringLiteral("NO"), QStringLiteral("91234567")}));
    EXPECT_EQ(field->numberEditor()->text(), QStringLiteral("91234567"));
    EXPECT_EQ(field->countryButton()->text(), QStringLiteral("+47"));
    ASSERT_FALSE(reports.isEmpty());
    EXPECT_EQ(reports.last(), QStringLiteral("+4791234567"));
    EXPECT_EQ(field->validate(), std::nullopt);
}

TEST_F(PhoneNumberInputTest, DigitsBeginningWithTheCallingCodeStayNationalDigits)
{
    place({.countryCode = QStringLiteral("NO")});
    typePhoneKeys("4791234567");
    // Without a leading + or 00 the 47 is part of the number, although NO has that calling code.
    // The report therefore carries it twice: +47 and 4791234567. The result is too long, and the
    // error appears without a call to validate().
    EXPECT_EQ(field->number(), (PhoneNumberValue{QStringLiteral("NO"), QStringLiteral("4791234567")}));
    EXPECT_EQ(reports.last(), QStringLiteral("+474791234567"));
    EXPECT_EQ(field->shownError(), QStringLiteral("Invalid phone number.")) << "checked while the user edits";
}

TEST_F(PhoneNumberInputTest, ACountryFromTheDialogKeepsTheDigits)
{
    place({.value = QStringLiteral("91234567"), .countryCode = QStringLiteral("NO")});
    // The start value has no calling code, so it is read as a number of the given country.
    EXPECT_EQ(field->lastReported(), QStringLiteral("+4791234567"));
    PhoneCountryPickerWidget* picker = openPicker();
    ASSERT_NE(picker, nullptr);
    EXPECT_EQ(QApplication::focusWidget(), picker->searchField()->editor()) << "the search takes the keys";
    for (const char* key : {"s", "w", "e", "d"})
        test::tap(Qt::Key(Qt::Key_A + (key[0] - 'a')));
    // Four letters narrow the list to one country, which Enter then picks.
    EXPECT_EQ(picker->shownCountries(), QStringList{QStringLiteral("SE")});
    test::tap(Qt::Key_Return);
    test::pumpUntil([&] { return DialogHost::of(&window)->top() == nullptr; }, 1000);
    EXPECT_EQ(field->number(), (PhoneNumberValue{QStringLiteral("SE"), QStringLiteral("91234567")}));
    // One report for the whole choice: the digits stay and the prefix changes from +47 to +46.
    // Typing in the search box must not reach the phone field.
    EXPECT_EQ(reports, QStringList{QStringLiteral("+4691234567")});
    EXPECT_EQ(QApplication::focusWidget(), field->numberEditor());
}

TEST_F(PhoneNumberInputTest, AnInternationalStartValueChoosesItsCountry)
{
    // The number's own +46 wins over the country code passed beside it.
    place({.value = QStringLiteral("+46701234567"), .countryCode = QStringLiteral("NO")});
    EXPECT_EQ(field->number(), (PhoneNumberValue{QStringLiteral("SE"), QStringLiteral("701234567")}));
    EXPECT_EQ(field->countryButton()->text(), QStringLiteral("+46"));
    EXPECT_EQ(field->lastReported(), QStringLiteral("+46701234567"));
    EXPECT_TRUE(reports.isEmpty()) << "the start value is not reported back";
    // Unreadable start values show as typed and report nothing.
    delete window.layout();
    // Deleting a layout does not delete the widgets it arranged, so they are removed separately.
    // Direct children are enough, as each takes its own children along; listing nested ones too
    // would delete them twice.
    qDeleteAll(window.findChildren<QWidget*>(Qt::FindDirectChildrenOnly));
    place({.value = QStringLiteral("abc"), .countryCode = QStringLiteral("se")});
    EXPECT_EQ(field->number(), (PhoneNumberValue{QStringLiteral("NO"), QStringLiteral("abc")}))
        << "a lower-case code names no country: the default one";
    EXPECT_EQ(field->numberEditor()->text(), QStringLiteral("abc"));
    EXPECT_EQ(field->lastReported(), QString());
    EXPECT_TRUE(reports.isEmpty());
}

TEST_F(PhoneNumberInputTest, ClearingReportsTheEmptyTextOnce)
{
    place({.value = QStringLiteral("91234567"), .countryCode = QStringLiteral("NO")});
    field->numberEditor()->selectAll();
    test::tap(Qt::Key_Backspace);
    test::tap(Qt::Key_Backspace);
    test::tap(Qt::Key_Delete);
    // One entry holding an empty text, not an empty list. The first Backspace removes the selected
    // digits and reports; the two keys after it find nothing to delete and stay silent.
    EXPECT_EQ(reports, QStringList{QString()});
    EXPECT_EQ(field->validate(), std::nullopt) << "not required: empty is valid";
    delete window.layout();
    qDeleteAll(window.findChildren<QWidget*>(Qt::FindDirectChildrenOnly));
    // The same empty field now fails, because required is set.
    place({.countryCode = QStringLiteral("NO"), .required = true});
    EXPECT_EQ(field->validate(), std::optional<QString>(QStringLiteral("Required")));
}

TEST_F(PhoneNumberInputTest, ArrowsLeaveOnlyAnEmptyField)
{
    place({.countryCode = QStringLiteral("NO")});
    test::tap(Qt::Key_Right);
    EXPECT_EQ(QApplication::focusWidget(), right);
    field->numberEditor()->setFocus();
    test::tap(Qt::Key_Left);
    EXPECT_EQ(QApplication::focusWidget(), field->countryButton()) << "the control on the left";
    field->numberEditor()->setFocus();
    typePhoneKeys("912");
    test::tap(Qt::Key_Left);
    EXPECT_EQ(QApplication::focusWidget(), field->numberEditor());
    // Three digits put the caret at 3, and one step left makes it 2. Of the two steps right that
    // follow, the first returns it to 3 and the second has nowhere to go, yet the focus stays
    // because the field is not empty.
    EXPECT_EQ(field->numberEditor()->cursorPosition(), 2) << "with digits the caret moves";
    test::tap(Qt::Key_Right);
    test::tap(Qt::Key_Right);
    EXPECT_EQ(QApplication::focusWidget(), field->numberEditor());
}

TEST_F(PhoneNumberInputTest, EnterSubmitsAndWithNextMovesOn)
{
    for (const bool next : {false, true}) {
        SCOPED_TRACE(next);
        // In the first round there is no layout and no child yet; deleting null does nothing. In
        // the second this clears the field of the first.
        delete window.layout();
        qDeleteAll(window.findChildren<QWidget*>(Qt::FindDirectChildrenOnly));
        int submitted = 0;
        place({.countryCode = QStringLiteral("NO"),
               .textInputAction = next ? TextInputAction::next : TextInputAction::none,
               .onSubmitted = [&] { ++submitted; }});
        typePhoneKeys("91234567");
        test::tap(Qt::Key_Return);
        EXPECT_EQ(submitted, 1);
        // The cast is needed because the two widgets have different types and the conditional
        // operator finds no common one by itself.
        EXPECT_EQ(QApplication::focusWidget(), next ? static_cast<QWidget*>(right) : field->numberEditor());
    }
}

TEST_F(PhoneNumberInputTest, AReplacedOwnersHandleIsLetGoNotFreed)
{
    place({.countryCode = QStringLiteral("NO")});
    // A QPointer turns null when its object is deleted, which lets the test tell a freed handle
    // from one that was let go.
    QPointer<FocusNode> own = field->focusHandle();
    ASSERT_TRUE(own);
    auto* first = new FocusNode(&window);
    auto* second = new FocusNode(&window);
    QPointer<FocusNode> firstGuard = first;
    field->setFocusNode(first);
    // Pumping events first means that a deferred deletion has taken place by the time of the
    // check.
    test::pumpEvents(20);
    EXPECT_FALSE(own) << "the field's own handle is freed when replaced";
    EXPECT_EQ(first->widget(), field->numberEditor());
    field->setFocusNode(second);
    test::pumpEvents(20);
    EXPECT_TRUE(firstGuard) << "the owner's old handle lives on";
    EXPECT_FALSE(first->isAttached());
    // The focus is moved away so that requestFocus() has something to do; otherwise the editor
    // could have kept it from before.
    left->setFocus();
    ASSERT_TRUE(second->requestFocus());
    EXPECT_EQ(QApplication::focusWidget(), field->numberEditor());
    field->setValue(QStringLiteral("+4791234567"), QStringLiteral("NO"));
    EXPECT_EQ(field->number().nsn, QStringLiteral("91234567"));
    EXPECT_TRUE(reports.isEmpty()) << "the owner's number is not reported back";
}

TEST_F(PhoneNumberInputTest, TheCountryDialogOffersFavouritesFirstAndHelpsWhenNothingIsFound)
{
    place({.countryCode = QStringLiteral("NO")});
    PhoneCountryPickerWidget* picker = openPicker();
    ASSERT_NE(picker, nullptr);
    auto* dialog = qobject_cast<GlobalDialog*>(DialogHost::of(&window)->top()->dialog());
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->width(), 300);
    EXPECT_EQ(*dialog->options().height, 500);
    EXPECT_EQ(phoneDialogCountries().size(), 70);
    const QStringList shown = picker->shownCountries();
    // The five favourites lead the list, so index 5 below is the first of the other countries.
    EXPECT_EQ(shown.mid(0, 5), phoneDialogFavourites());
    EXPECT_EQ(shown.size(), 71) << "the favourites once, then the other countries";
    EXPECT_EQ(shown.at(5), QStringLiteral("CZ"));
    // The search box leads with the search icon in the hint colour, and no text of its own.
    QWidget* box = picker->searchField()->findChild<QWidget*>(QStringLiteral("tallyraFieldBox"));
    ASSERT_NE(box, nullptr);
    auto* icon = box->findChild<SymbolIconView*>();
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->codePoint(), ViewGlyph::search);
    EXPECT_EQ(icon->paintColor(), ThemeManager::instance().palette().textHint);
    EXPECT_TRUE(icon->isVisibleTo(box));
    QWidget* editor = box->findChild<QLineEdit*>();
    // The icon ends before the editor begins, so the two do not overlap.
    EXPECT_LT(icon->geometry().right(), editor->geometry().left());
    for (auto* label : box->findChildren<QLabel*>())
        EXPECT_TRUE(!label->isVisibleTo(box) || label->text().isEmpty()) << label->text().toStdString();
    test::screenshot(&window, QStringLiteral("phone_country_dialog_default"));
    picker->search(QStringLiteral("+46"));
    EXPECT_EQ(picker->shownCountries(), QStringList{QStringLiteral("SE")}) << "the calling code finds it too";
    picker->searchField()->setText(QStringLiteral("Atlantis"));
    // The filter is called directly with the same word, so the result does not depend on whether
    // setText() starts a search.
    picker->search(QStringLiteral("Atlantis"));
    EXPECT_TRUE(picker->shownCountries().isEmpty());
    EXPECT_TRUE(picker->noResults()->isVisible());
    EXPECT_EQ(picker->noResults()->text(),
              QStringLiteral("   Can't find your country?\n\n   Close this dialog\n   and type the country code in\n"
                             "   the phone number field instead\n\n   (e.g., +44 0123456789)   "));
    test::screenshot(&window, QStringLiteral("phone_country_dialog_no_results_default"));
    test::tap(Qt::Key_Escape);
    test::pumpUntil([&] { return DialogHost::of(&window)->top() == nullptr; }, 1000);
    EXPECT_TRUE(reports.isEmpty()) << "a closed dialog changes nothing";
}

TEST_F(PhoneNumberInputTest, Screenshots)
{
    test::forEachPalette([&](const QString& theme) {
        // Built anew in each round and destroyed at its end together with its fields.
        QWidget page;
        page.resize(600, 700);
        page.setAutoFillBackground(true);
        auto* column = new QVBoxLayout(&page);
        column->addWidget(new GlobalPhoneNumberInputWidget({.countryCode = QStringLiteral("NO"),
                                                            .labelText = QStringLiteral("Mobile"),
                                                            .hintText = QStringLiteral("Phone number")}));
        column->addWidget(new GlobalPhoneNumberInputWidget(
            {.value = QStringLiteral("+46701234567"), .labelText = QStringLiteral("Contact phone")}));
        // 12345 can be read as a number of NO but is not a valid one. validate() is called after
        // showing, so the error is part of the screenshot.
        auto* wrong = new GlobalPhoneNumberInputWidget({.value = QStringLiteral("12345"),
                                                        .countryCode = QStringLiteral("NO"),
                                                        .labelText = QStringLiteral("SMS to")});
        column->addWidget(wrong);
        column->addStretch();
        test::showActive(&page);
        wrong->validate();
        test::screenshot(&page, QStringLiteral("phone_field_") + theme);
        // The dialog in the default theme is already captured by the country dialog test, so just
        // the other theme is left. The frame repeats that dialog's 300 by 500.
        if (theme == u"chain") {
            GlobalDialogOptions frame;
            frame.dialogTitle = QStringLiteral("Country");
            frame.width = 300;
            frame.height = 500;
            auto* dialog = new GlobalDialog(frame, new PhoneCountryPickerWidget);
            auto opened = openLayer(&page, dialog->makeLayer());
            test::screenshot(&page, QStringLiteral("phone_country_dialog_chain"));
            // Closes the layer while page, a local of this round, still exists.
            DialogHost::of(&page)->closeAll();
        }
    });
}

// Whether the process has the phone-number parser's library mapped.
bool phoneParserMapped()
{
    // Linux lists a process's mapped files here. Where the file cannot be opened the answer is
    // false. The search is for part of a name, so a library file with a version after .so is found
    // as well.
    QFile maps(QStringLiteral("/proc/self/maps"));
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains("libphonenumber.so");
}

TEST(PhoneNumbersTest, TheParserIsLoadedOnlyByTheFirstNumberRead)
{
    // A library loaded by another test would still be mapped, so the first check has meaning only
    // in a process that has read no number yet. The order of the calls below matters for the same
    // reason.
    if (!test::inOwnProcess())
        return;
    EXPECT_FALSE(phoneParserMapped()) << "a program that reads no phone number loads no parser";
    // A flag is two regional indicator symbols, one for each letter of the code, here N and O.
    // That can be worked out from the letters alone.
    EXPECT_EQ(PhoneNumbers::flagText(QStringLiteral("NO")), QStringLiteral("\U0001F1F3\U0001F1F4"));
    EXPECT_FALSE(phoneParserMapped()) << "a flag needs no parser";
    // The first call that needs the parser's data, and so the one that maps the library.
    EXPECT_EQ(PhoneNumbers::callingCode(QStringLiteral("NO")), QStringLiteral("47"));
    EXPECT_TRUE(phoneParserMapped());
}

// The numbers as the parser reads them, through the module it is loaded from.
TEST(PhoneNumbersTest, NumbersReadAndCheckedByTheParser)
{
    struct Case {
        const char* text;
        const char* country; // empty: written with "+"
        // Empty when the text cannot be read at all; valid is then not looked at.
        std::optional<PhoneNumberValue> read;
        bool valid;
    };
    const auto value = [](const char* iso, const char* nsn) {
        return std::optional<PhoneNumberValue>(PhoneNumberValue{QString::fromLatin1(iso), QString::fromLatin1(nsn)});
    };
    // Reading and checking are separate steps: 12345 is read for NO and then found invalid. In
    // 070-123 45 67 the leading 0 belongs to national dialling and is dropped, which leaves
    // 701234567. A number with its own +47 becomes NO even when SE is given. A country code that
    // does not exist, like an empty text, gives no number.
    const Case cases[] = {
        {"+47 912 34 567", "", value("NO", "91234567"), true},
        {"+46 70 123 45 67", "", value("SE", "701234567"), true},
        {"070-123 45 67", "SE", value("SE", "701234567"), true},
        {"+358 40 1234567", "", value("FI", "401234567"), true},
        {"12345", "NO", value("NO", "12345"), false},
        {"+4791234567", "SE", value("NO", "91234567"), true},
        {"no number", "", std::nullopt, false},
        {"912 34 567", "XX", std::nullopt, false},
        {"", "NO", std::nullopt, false},
    };
    for (const Case& c : cases) {
        const QString text = QString::fromUtf8(c.text);
        const QString country = QString::fromLatin1(c.country);
        // An empty country selects the international reading, which has to find the country in the
        // text itself.
        const std::optional<PhoneNumberValue> read =
            country.isEmpty() ? PhoneNumbers::parseInternational(text) : PhoneNumbers::parseNational(text, country);
        EXPECT_EQ(read, c.read) << c.text << " in " << c.country;
        if (read) {
            EXPECT_EQ(PhoneNumbers::isValid(*read), c.valid) << c.text;
        }
    }
    EXPECT_TRUE(PhoneNumbers::isKnownCountry(QStringLiteral("DK")));
    EXPECT_FALSE(PhoneNumbers::isKnownCountry(QStringLiteral("dk"))) << "the code exactly";
    // An unknown country gives an empty text and no error.
    EXPECT_EQ(PhoneNumbers::callingCode(QStringLiteral("XX")), QString());
    EXPECT_EQ(PhoneNumbers::internationalText(*value("DK", "20123456")), QStringLiteral("+4520123456"));
}

} // namespace
