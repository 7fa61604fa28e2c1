/*
 * Drives the date, options, text and multiple text dialogs with key presses and mouse clicks in a
 * shown window and checks what each hands back. An open call returns a task while the dialog
 * stands on the window's host. The test then finds widgets in the top dialog by object name, works
 * on them, and moves the task into runTask, which yields an optional. The optional is empty when
 * the dialog was left by Escape or Cancel, so a cancelled dialog never looks like an empty text.
 */
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <QVBoxLayout>

#include "core/keyboard/key_router.h"
#include "core/time/clock.h"
#include "core/ui/focus_scope.h"
#include "l10n/app_localizations.h"
#include "support/keys.h"
#include "support/run_task.h"
#include "support/screenshot.h"
#include "widgets/buttons.h"
#include "widgets/date_field.h"
#include "widgets/dialog_host.h"
#include "widgets/input_dialogs.h"
#include "widgets/tabs.h"
#include "widgets/text_field.h"

using namespace tallyra;

namespace {

// Each test gets its own window with one focused line edit, so a dialog opens over a page that
// already holds the focus.
class InputDialogsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        KeyRouter::instance().install();
        window.resize(1280, 720);
        auto* column = new QVBoxLayout(&window);
        page = new QLineEdit;
        column->addWidget(page);
        column->addStretch();
        // The window has to be active before setFocus, because QApplication::focusWidget reports
        // only widgets of the active window.
        test::showActive(&window);
        page->setFocus();
    }
    // Runs while the window member still exists, and also clears a dialog that a failed ASSERT
    // left open.
    void TearDown() override { DialogHost::of(&window)->closeAll(); }
    DialogLayer* top() { return DialogHost::of(&window)->top(); }
    template <class T>
    T* inTop(const QString& name)
    {
        // Searches the topmost dialog only. The result is null both when no dialog is open and
        // when the name is not found, so tests assert on it before use.
        return top() ? top()->findChild<T*>(name) : nullptr;
    }
    // Empties the focused text control as a user does: select all, then Backspace.
    static void eraseFocused()
    {
        test::tap(Qt::Key_A, Qt::ControlModifier);
        test::tap(Qt::Key_Backspace);
    }

    // Declared before the window, so it is constructed first and destroyed last: the window and
    // its children live wholly under the virtual clock.
    ScopedVirtualClock vc;
    QWidget window;
    // Owned by the window, which becomes its parent through the layout.
    QLineEdit* page = nullptr;
};

TEST_F(InputDialogsTest, TheDateDialogSubmitsOnlyAnotherDateWithoutItsTime)
{
    // The two plain dates are the limits, and the QDateTime between them is the initial value. Its
    // 23:30 must neither show in the field nor count as a difference.
    auto task = GlobalDateDialog::open(&window, QStringLiteral("When will the customer pick it up?"),
                                       QStringLiteral("Pickup date"), QDate(2026, 1, 1),
                                       QDateTime(QDate(2026, 3, 10), QTime(23, 30)), QDate(2026, 12, 31));
    auto* field = inTop<GlobalDateFieldWidget>(QStringLiteral("dateDialogField"));
    auto* submit = inTop<GlobalButton>(QStringLiteral("dateDialogSubmit"));
    ASSERT_NE(field, nullptr);
    ASSERT_NE(submit, nullptr);
    EXPECT_EQ(field->valueText(), QStringLiteral("10.03.2026"));
    EXPECT_EQ(QApplication::focusWidget(), field->dayPart()->editor());
    EXPECT_FALSE(submit->isEnabled()) << "the initial date, its time of day left out";
    test::tap(Qt::Key_Return, Qt::ControlModifier);
    ASSERT_NE(top(), nullptr) << "Ctrl+Enter does nothing while submitting is not allowed";

    // The day part has the focus, so the two digits replace 10 and give 12.03.2026, a different
    // day inside the limits.
    test::typeText(QStringLiteral("12"));
    EXPECT_TRUE(submit->isEnabled());
    test::screenshot(&window, QStringLiteral("date_dialog"));
    // Day, month and year are separate editors, and select-all reaches only the focused one, so
    // each part is emptied by itself.
    for (auto* part : {field->dayPart(), field->monthPart(), field->yearPart()}) {
        part->editor()->setFocus();
        eraseFocused();
    }
    EXPECT_FALSE(submit->isEnabled()) << "an emptied field cannot be submitted";
    field->dayPart()->editor()->setFocus();
    // Typed from the day part on, the eight digits run over into the next parts: 10, then 03, then
    // 2026. That is the initial date again, so submitting stays disabled.
    test::typeText(QStringLiteral("10032026"));
    EXPECT_FALSE(submit->isEnabled()) << "the same day again";
    field->dayPart()->editor()->setFocus();
    // Only the day is replaced. Month and year keep 03 and 2026, which makes the result 2 March
    // 2026.
    test::typeText(QStringLiteral("02"));
    test::tap(Qt::Key_Return, Qt::ControlModifier);
    EXPECT_EQ(test::runTask(std::move(task)), std::optional<QDate>(QDate(2026, 3, 2)));
}

TEST_F(InputDialogsTest, TheDateDialogKeepsAnOutOfRangeDateWithItsError)
{
    // No text and no initial date: the dialog then has no text label, and its field starts empty.
    auto task = GlobalDateDialog::open(&window, std::nullopt, QStringLiteral("Date"), QDate(2026, 1, 1), std::nullopt,
                                       QDate(2026, 1, 31));
    auto* field = inTop<GlobalDateFieldWidget>(QStringLiteral("dateDialogField"));
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(inTop<QLabel>(QStringLiteral("dateDialogText")), nullptr);
    // 1 February 2026 is one day past the last allowed date, 31 January. The date is complete, yet
    // Ctrl+Enter must leave the dialog open.
    test::typeText(QStringLiteral("01022026"));
    test::tap(Qt::Key_Return, Qt::ControlModifier);
    ASSERT_NE(top(), nullptr);
    EXPECT_FALSE(field->shownError().isEmpty());
    test::tap(Qt::Key_Escape);
    EXPECT_FALSE(test::runTask(std::move(task)).has_value());
}

TEST_F(InputDialogsTest, AnOptionsDialogGivesThePressedValueAndNoneForCancelAndEscape)
{
    // Buttons are named by position in this list, starting at 0, so the cancel item is
    // optionsDialogItem2. The values 1 and 2 are independent of those positions.
    const QList<GlobalOptionsDialogItem<int>> items = {
        {1, QStringLiteral("Send by e-mail")},
        {2, QStringLiteral("Print")},
        GlobalOptionsDialogItem<int>::cancel(),
    };
    {
        auto task = GlobalOptionsDialog::open<int>(&window, items, QStringLiteral("Receipt"));
        auto* first = inTop<GlobalButton>(QStringLiteral("optionsDialogItem0"));
        auto* cancel = inTop<GlobalButton>(QStringLiteral("optionsDialogItem2"));
        ASSERT_NE(cancel, nullptr);
        EXPECT_EQ(QApplication::focusWidget(), first);
        EXPECT_EQ(cancel->text(), QStringLiteral("Cancel"));
        EXPECT_TRUE(cancel->isDestructive());
        test::screenshot(&window, QStringLiteral("options_dialog"));
        // The cancel item carries no value, so pressing it ends the task just as Escape does in
        // the next block.
        QTest::mouseClick(cancel, Qt::LeftButton);
        EXPECT_FALSE(test::runTask(std::move(task)).has_value());
    }
    {
        auto task = GlobalOptionsDialog::open<int>(&window, items, QStringLiteral("Receipt"));
        test::tap(Qt::Key_Escape);
        EXPECT_FALSE(test::runTask(std::move(task)).has_value());
    }
    {
        auto task = GlobalOptionsDialog::open<int>(&window, items, QStringLiteral("Receipt"));
        // The focus starts on the first button, so one Down reaches "Print" and Return presses it,
        // giving its value 2 and not its index 1.
        test::tap(Qt::Key_Down);
        test::tap(Qt::Key_Return);
        EXPECT_EQ(test::runTask(std::move(task)), std::optional<int>(2));
    }
}

// One run of the text dialog. Either expected is set and the dialog closes with it, or expected is
// empty and the dialog must stay open showing error.
struct TextareaCase {
    const char* name;
    GlobalTextareaDialogOptions options;
    // Typed after select-all and Backspace; none: the initial text stays.
    std::optional<QString> typed;
    // The flag in the result tells whether the trimmed text differs from the initial text exactly
    // as it was given.
    std::optional<TextareaDialogResult> expected;
    // The error under the field when the dialog stays open.
    QString error{};
};

TEST_F(InputDialogsTest, TheTextDialogTrimsValidatesAndTellsWhatChanged)
{
    // The first case submits " x" untouched and still counts as changed, because "x" is compared
    // with the untrimmed initial text. "  abc  " has seven characters but passes a limit of 3,
    // since only the trimmed "abc" is counted. Without a message of its own, the limit error is
    // built from the number.
    const TextareaCase cases[] = {
        {"unchanged with a blank",
         {.initialValue = QStringLiteral(" x")},
         std::nullopt,
         TextareaDialogResult{QStringLiteral("x"), true}},
        {"empty when not required", {.maxLength = 3}, std::nullopt, TextareaDialogResult{QString(), false}},
        {"blanks when not required",
         {.initialValue = QStringLiteral("old"), .maxLength = 3},
         QStringLiteral("   "),
         TextareaDialogResult{QString(), true}},
        {"blanks when required",
         {.required = true, .requiredMessage = QStringLiteral("Write a reason")},
         QStringLiteral("   "),
         std::nullopt,
         QStringLiteral("Write a reason")},
        {"length counted trimmed",
         {.maxLength = 3, .maxLengthMessage = QStringLiteral("Too long")},
         QStringLiteral("  abc  "),
         TextareaDialogResult{QStringLiteral("abc"), true}},
        {"too long",
         {.maxLength = 3, .maxLengthMessage = QStringLiteral("Too long")},
         QStringLiteral("abcd"),
         std::nullopt,
         QStringLiteral("Too long")},
        {"too long without a message",
         {.singleLine = true, .maxLength = 3},
         QStringLiteral("abcd"),
         std::nullopt,
         QStringLiteral("At most 3 characters")},
    };
    // Each round has to end with its dialog closed, since the next one looks up its field in the
    // top dialog under the same name.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto task = GlobalTextareaDialog::open(&window, QStringLiteral("Reason"), c.options);
        auto* field = inTop<GlobalTextFieldWidget>(QStringLiteral("textareaDialogField"));
        ASSERT_NE(field, nullptr);
        EXPECT_EQ(QApplication::focusWidget(), field->editor());
        EXPECT_EQ(field->isMultiLine(), !c.options.singleLine);
        if (c.typed) {
            eraseFocused();
            test::typeText(*c.typed);
        }
        test::tap(Qt::Key_Return, Qt::ControlModifier);
        // Compared as optionals, so a dialog that closed without a result fails here too.
        if (c.expected) {
            EXPECT_EQ(test::runTask(std::move(task)), c.expected);
            continue;
        }
        // Stops the test if the dialog has closed, before the field pointer is used again.
        ASSERT_NE(top(), nullptr);
        EXPECT_EQ(field->shownError(), c.error);
        // The case is picked by its name, so renaming it in the table also means changing it here.
        if (QString(c.name) == QStringLiteral("blanks when required"))
            test::screenshot(&window, QStringLiteral("textarea_dialog_error"));
        test::tap(Qt::Key_Escape);
        EXPECT_FALSE(test::runTask(std::move(task)).has_value());
    }
}

TEST_F(InputDialogsTest, CtrlXClearsTheTextDialogAndTheSubmitButtonSubmits)
{
    auto task = GlobalTextareaDialog::open(&window, QStringLiteral("Note"),
                                           {.dialogSubtitle = QStringLiteral("Order 1042"),
                                            .initialValue = QStringLiteral("Call before delivery\nGate code 1234"),
                                            .fieldLabel = QStringLiteral("Note"),
                                            .confirmLabel = QStringLiteral("Save")});
    auto* field = inTop<GlobalTextFieldWidget>(QStringLiteral("textareaDialogField"));
    auto* submit = inTop<GlobalButton>(QStringLiteral("textareaDialogSubmit"));
    ASSERT_NE(submit, nullptr);
    EXPECT_EQ(submit->text(), QStringLiteral("Save"));
    // The clear button shows the label of the shared destructive shortcut, the action that Ctrl+X
    // triggers below.
    EXPECT_EQ(inTop<GlobalButton>(QStringLiteral("textareaDialogClear"))->shortcutHint(),
              ShortcutsHelper::defined().destructive.label());
    test::screenshot(&window, QStringLiteral("textarea_dialog"));
    // Nothing was selected, so an ordinary cut would have left both lines in place. An empty field
    // shows that the dialog took the key before the editor did.
    test::tap(Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(field->text(), QString()) << "cleared, not cut, while the field has the focus";
    // Typed without setting the focus again, which works only if clearing leaves the focus in the
    // field.
    test::typeText(QStringLiteral("ring"));
    QTest::mouseClick(submit, Qt::LeftButton);
    // The outer parentheses are needed: the macro would otherwise split its arguments at the comma
    // inside the braces.
    EXPECT_EQ(test::runTask(std::move(task)), (std::optional<TextareaDialogResult>({QStringLiteral("ring"), true})));
}

TEST_F(InputDialogsTest, TheMultipleTextDialogOpensOnTheFirstTabWithTextAndReturnsEveryTabInOrder)
{
    // Only the middle tab sets the third member, and its field is the one checked for a fill
    // colour below.
    const QList<TextareaMultipleDialogTab> tabs = {
        {QStringLiteral("Visible note"), QString()},
        {QStringLiteral("Internal note"), QStringLiteral("Customer pays at pickup"), true},
        {QStringLiteral("Delivery"), QStringLiteral("Leave at the door")},
    };
    // Tab 0 has no text, so the choice falls on tab 1. When no tab has text, as in the next line,
    // it falls back to 0.
    EXPECT_EQ(GlobalTextareaMultipleDialog::defaultTabIndex(tabs), 1);
    EXPECT_EQ(GlobalTextareaMultipleDialog::defaultTabIndex({{QStringLiteral("a")}, {QStringLiteral("b")}}), 0);

    auto task =
        GlobalTextareaMultipleDialog::open(&window, QStringLiteral("Notes"), tabs, QStringLiteral("Order 1042"));
    auto* view = inTop<GlobalTabViewWidget>(QStringLiteral("textareaMultipleTabs"));
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->currentIndex(), 1);
    auto* internal = inTop<GlobalTextFieldWidget>(QStringLiteral("textareaMultipleField1"));
    auto* delivery = inTop<GlobalTextFieldWidget>(QStringLiteral("textareaMultipleField2"));
    auto* visible = inTop<GlobalTextFieldWidget>(QStringLiteral("textareaMultipleField0"));
    EXPECT_EQ(QApplication::focusWidget(), internal->editor());
    EXPECT_EQ(internal->options().fillColor, std::optional<QColor>(QColor::fromRgba(0xFFFFF9C4)));
    test::screenshot(&window, QStringLiteral("textarea_multiple_dialog"));

    // The key acts on the current tab, so the text of the delivery tab has to survive.
    test::tap(Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(internal->text(), QString());
    EXPECT_EQ(delivery->text(), QStringLiteral("Leave at the door")) << "only the tab shown";

    test::tap(Qt::Key_Up);
    EXPECT_TRUE(view->tabBarHasFocus()) << "arrow up from the field goes to the bar";
    test::tap(Qt::Key_Left);
    EXPECT_EQ(view->currentIndex(), 0);
    test::tap(Qt::Key_Down);
    EXPECT_EQ(QApplication::focusWidget(), visible->editor()) << "the bar hands the focus to the page";
    test::typeText(QStringLiteral("Thanks"));
    test::tap(Qt::Key_Return, Qt::ControlModifier);
    const auto results = test::runTask(std::move(task));
    ASSERT_TRUE(results.has_value());
    // One result per tab in the order given, visited or not. The first went from empty to
    // "Thanks", the second was cleared, and the third was never opened and stays unchanged.
    EXPECT_EQ(*results,
              (QList<TextareaMultipleDialogResult>{
                  {QStringLiteral("Thanks"), true}, {QString(), true}, {QStringLiteral("Leave at the door"), false}}));
}

TEST_F(InputDialogsTest, TheMultipleTextDialogTakesTheGivenTabAndEscapeGivesNone)
{
    // Tab 0 has text and would be the default, so index 1 can only come from the last argument.
    auto task = GlobalTextareaMultipleDialog::open(&window, QStringLiteral("Notes"),
                                                   {{QStringLiteral("A"), QStringLiteral("a")}, {QStringLiteral("B")}},
                                                   std::nullopt, 1);
    EXPECT_EQ(inTop<GlobalTabViewWidget>(QStringLiteral("textareaMultipleTabs"))->currentIndex(), 1);
    test::tap(Qt::Key_Escape);
    // Escape gives no list at all, rather than a list of unchanged tabs.
    EXPECT_FALSE(test::runTask(std::move(task)).has_value());
}

} // namespace
