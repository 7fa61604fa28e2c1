/*
 * Opens the product notices and the reference dialog over a shown window, drives them with key
 * presses and checks their texts, focus and results. Opening puts the dialog up at once and
 * returns a task, so a test presses its keys first and then runs the task to collect the answer.
 * That answer is a value when the user continued and empty after Escape. The last test checks the
 * error and prompt rules directly, without a window.
 */
#include <gtest/gtest.h>
#include <vector>

#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

#include "core/keyboard/key_router.h"
#include "features/sale/widgets/product_notice_dialogs.h"
#include "l10n/app_localizations.h"
#include "support/keys.h"
#include "support/pump.h"
#include "support/qstring_printer.h"
#include "support/run_task.h"
#include "support/screenshot.h"
#include "widgets/buttons.h"
#include "widgets/dialog_host.h"
#include "widgets/global_dialog.h"
#include "widgets/text_field.h"

namespace tallyra::test {
namespace {

// Gives each test its own active window with the key router installed. The window has to be active
// before a dialog opens, because the tests depend on keyboard focus and on key presses reaching
// the dialog.
class SaleNoticeDialogs : public ::testing::Test {
protected:
    void SetUp() override
    {
        KeyRouter::instance().install();
        window.resize(1280, 720);
        (new QVBoxLayout(&window))->addStretch();
        showActive(&window);
    }
    // Closes whatever is still open, since a failed ASSERT leaves the test body before the dialog
    // has been answered.
    void TearDown() override { DialogHost::of(&window)->closeAll(); }
    DialogLayer* top() { return DialogHost::of(&window)->top(); }
    // Searches the topmost dialog only. The result is null both when no dialog is open and when
    // the name or type does not match, so a null can also serve as proof that a control is absent.
    template <class T>
    T* find(const char* name)
    {
        return top() ? top()->findChild<T*>(QString::fromLatin1(name)) : nullptr;
    }
    // Needs an open notice with a text label, as the result of the search is used without a check.
    QString noticeText() { return find<QLabel>("productNoticeText")->text(); }

    static StoreProduct wine()
    {
        StoreProduct p;
        p.productUid = QStringLiteral("p-wine");
        p.name = QStringLiteral("Rødvin Tempranillo 0,75 l");
        return p;
    }

    QWidget window;
};

// Continue gives true, by Return or by Ctrl+Return, while Escape gives an empty optional. A caller
// can thus tell an acknowledged notice from a dismissed one.
TEST_F(SaleNoticeDialogs, AgeAndInternalInformationContinueWithEnter)
{
    const AppLocalizations& l = AppLocalizations::current();
    StoreProduct p = wine();
    p.customerAgeRestriction = 18;
    auto age = ProductAgeRestrictionNoticeDialog::open(&window, p);
    ASSERT_NE(top(), nullptr);
    EXPECT_EQ(find<QLabel>("productNoticeSubtitle")->text(), l.productCustomerAgeRestrictionDialogTitle());
    EXPECT_EQ(noticeText(), l.productCustomerAgeRestrictionDialogContent(QStringLiteral("18")));
    auto* button = find<GlobalButton>("productNoticeButton");
    ASSERT_NE(button, nullptr);
    // Plain Return continues because the button holds the focus, so this check comes before the
    // key press.
    EXPECT_EQ(QApplication::focusWidget(), button) << "the button has the focus";
    screenshot(&window, QStringLiteral("product_notice_age"));
    tap(Qt::Key_Return);
    EXPECT_EQ(runTask(std::move(age)), std::optional<bool>(true));
    // The button's Ctrl+Enter hint continues too.
    auto again = ProductAgeRestrictionNoticeDialog::open(&window, p);
    tap(Qt::Key_Return, Qt::ControlModifier);
    EXPECT_EQ(top(), nullptr);
    EXPECT_EQ(runTask(std::move(again)), std::optional<bool>(true));

    p.internalInfo = QStringLiteral("Ask for ID. Not to customers <b>under</b> 18, even with a parent.");
    auto info = ProductInternalInfoNoticeDialog::open(&window, p);
    EXPECT_EQ(noticeText(), p.internalInfo);
    // The text contains markup on purpose. As plain text its tags are shown literally; with
    // automatic format detection the label could read them as bold.
    EXPECT_EQ(find<QLabel>("productNoticeText")->textFormat(), Qt::PlainText);
    screenshot(&window, QStringLiteral("product_notice_internal_info"));
    tap(Qt::Key_Escape);
    EXPECT_EQ(runTask(std::move(info)), std::nullopt) << "Escape closes without Continue";
}

// These notices offer no way on, so the tests look at the dialog being gone and not at the value
// of the task. The first is also checked to have no button, and the second closes on Return.
TEST_F(SaleNoticeDialogs, SaleNotAllowedAndNoVariantsOnlyClose)
{
    const AppLocalizations& l = AppLocalizations::current();
    StoreProduct p = wine();
    p.allowSale = AllowSaleENUM::no;
    auto barred = ProductAllowSaleNoticeDialog::open(&window, p);
    EXPECT_EQ(noticeText(), l.productAllowSaleDialogContent());
    EXPECT_EQ(find<GlobalButton>("productNoticeButton"), nullptr);
    screenshot(&window, QStringLiteral("product_notice_sale_not_allowed"));
    tap(Qt::Key_Escape);
    runTask(std::move(barred));
    EXPECT_EQ(top(), nullptr);

    auto none = ProductNoVariantsNoticeDialog::open(&window, p);
    EXPECT_EQ(noticeText(), l.noVariantsAvailableDialogText());
    screenshot(&window, QStringLiteral("product_notice_no_variants"));
    tap(Qt::Key_Return);
    runTask(std::move(none));
    EXPECT_EQ(top(), nullptr);
}

// The pattern asks for exactly eight digits. That yields a prompt naming a minimum of 8 and an
// error naming both limits as 8, and Return keeps the dialog open until the length fits.
TEST_F(SaleNoticeDialogs, TheReferenceDialogTakesOnlyDigitsAndRefusesShortNumbers)
{
    const AppLocalizations& l = AppLocalizations::current();
    auto task = OrderItemReferenceDialog::open(&window, QStringLiteral("^\\d{8}$"), wine().name);
    ASSERT_NE(top(), nullptr);
    // Parses the same pattern apart from the dialog, so that a change in the parser shows up here
    // and not as a puzzling failure in the field checks.
    const ParsedOrderItemReference format = OrderItemReferenceUtil::parseReference(QStringLiteral("^\\d{8}$"));
    ASSERT_EQ(format.type, OrderItemReferenceTypeEnum::numbersOnly) << "the fixture's format text";
    auto* dialog = qobject_cast<GlobalDialog*>(top()->dialog());
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(orderItemReferencePrompt(format),
              l.orderItemReferenceDialogenterReferenceForProduct(
                  (l.orderItemReferenceNumbers() + " (" + l.orderItemReferenceCharactersMin(8) + ")").toLower()));
    auto* field = find<GlobalTextFieldWidget>("orderItemReferenceField");
    ASSERT_NE(field, nullptr);
    EXPECT_TRUE(field->hasFocusInside()) << "the field is focused first";
    EXPECT_EQ(field->lineEdit()->inputMethodHints(), Qt::ImhDigitsOnly) << "a digits keyboard";
    // Letters and the space are dropped while typing: of the eight characters 12ab34 5 the field
    // keeps 12345, which is three digits short.
    typeText(QStringLiteral("12ab34 5"));
    EXPECT_EQ(field->text(), QStringLiteral("12345"));
    tap(Qt::Key_Return);
    ASSERT_NE(top(), nullptr) << "five digits are refused";
    EXPECT_EQ(field->shownError(), l.invalidOrderItemReferenceNumbersLength(8, 8));
    // The layer places the grown dialog on its next turn.
    QCoreApplication::sendPostedEvents();
    tallyra::test::settle();
    screenshot(&window, QStringLiteral("order_item_reference_refused"));
    // The refusal leaves both the text and the focus in the field, so these digits are appended:
    // 12345 and 678 make 12345678.
    typeText(QStringLiteral("678"));
    tap(Qt::Key_Return);
    EXPECT_EQ(runTask(std::move(task)), std::optional<QString>(QStringLiteral("12345678")));
}

// The incomplete address is refused and stays in the field, so the second input completes it. The
// two trailing spaces typed there must be missing from the result.
TEST_F(SaleNoticeDialogs, AnEmailReferenceAsksWithAnEmailKeyboardAndReturnsTheAddressTrimmed)
{
    auto task = OrderItemReferenceDialog::open(&window, QStringLiteral("email"), wine().name);
    auto* field = find<GlobalTextFieldWidget>("orderItemReferenceField");
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->lineEdit()->inputMethodHints(), Qt::ImhEmailCharactersOnly);
    typeText(QStringLiteral("kari@"));
    tap(Qt::Key_Return);
    ASSERT_NE(top(), nullptr) << "not an address";
    EXPECT_EQ(field->shownError(), AppLocalizations::current().invalidEmailAddress());
    typeText(QStringLiteral("example.no  "));
    tap(Qt::Key_Return);
    EXPECT_EQ(runTask(std::move(task)), std::optional<QString>(QStringLiteral("kari@example.no")));
}

TEST(SaleReferenceRules, ErrorsByFormat)
{
    const AppLocalizations& l = AppLocalizations::current();
    using T = OrderItemReferenceTypeEnum;
    struct RefCase {
        // Filled by position in the cases: the type, the minimum length, the maximum length and
        // the custom pattern.
        ParsedOrderItemReference format;
        QString text;
        std::optional<QString> error;
    };
    // The two letters ab are below the minimum of 4, and the error names 256 as the upper limit
    // when the format sets none. Three spaces count as empty. The custom pattern is not a valid
    // regular expression, and even then any text gets an error, not a pass.
    const std::vector<RefCase> cases = {
        {{T::alphanumeric, 4, std::nullopt, std::nullopt}, "ab", l.invalidOrderItemReferenceAlphanumericLength(4, 256)},
        {{T::alphanumeric, 4, std::nullopt, std::nullopt}, "ab12", std::nullopt},
        {{T::notEmpty, std::nullopt, std::nullopt, std::nullopt}, "   ", l.required()},
        {{T::email, std::nullopt, std::nullopt, std::nullopt}, "kari@", l.invalidEmailAddress()},
        {{T::custom, std::nullopt, std::nullopt, QStringLiteral("([")}, "anything", l.invalidReference()},
    };
    for (const RefCase& c : cases)
        EXPECT_EQ(orderItemReferenceError(c.format, c.text), c.error) << c.text.toStdString();
    // The type and the length hint are put into lower case together before they go into the
    // sentence. With only a minimum set, only the minimum is mentioned.
    EXPECT_EQ(orderItemReferencePrompt({T::alphanumeric, 4, std::nullopt, std::nullopt}),
              l.orderItemReferenceDialogenterReferenceForProduct(
                  (l.orderItemReferenceAlphanumeric() + " (" + l.orderItemReferenceCharactersMin(4) + ")").toLower()));
}

} // namespace
} // namespace tallyra::test
