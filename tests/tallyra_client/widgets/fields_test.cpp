/*
 * Exercises the shared input and display widgets from two sides: what typing, clicks and key taps
 * do to them, and what a screen reader is told about them. The FieldsTest fixture holds a virtual
 * clock, a window and a column; its tests add widgets to the column, show the window and send keys
 * to whatever has the focus. The SharedControlNames tests build their own windows and ask Qt's
 * accessible interface of a control for role, name, state and press action, often from a table of
 * cases. The app language is shared by the whole process, so a test that changes it puts the
 * earlier one back at its end.
 */
#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <tuple>

#include "core/keyboard/key_router.h"
#include "core/theme/app_theme.h"
#include "core/theme/symbol_icon.h"
#include "core/time/clock.h"
#include "core/ui/accessible.h"
#include "core/ui/focus_node.h"
#include "core/ui/keyboard_traversal.h"
#include "l10n/app_localizations.h"
#include "l10n/localization_scope.h"
#include "support/accessible_tree.h"
#include "support/keys.h"
#include "support/scoped_theme.h"
#include "support/shown_amount.h"
#include "widgets/amount_fields.h"
#include "widgets/buttons.h"
#include "widgets/choice_controls.h"
#include "widgets/copy_views.h"
#include "widgets/date_field.h"
#include "widgets/expansion_panel.h"
#include "widgets/global_dialog.h"
#include "widgets/key_values.h"
#include "widgets/phone/phone_number_input.h"
#include "widgets/pin_eye_button.h"
#include "widgets/rich_text.h"
#include "widgets/small_views.h"
#include "widgets/table/table_cells.h"
#include "widgets/text_field.h"
#include "widgets/touch/touch_controls.h"

using namespace tallyra;

namespace {

// Types text key by key into the focused control, as a keyboard does.
void type(const QString& text)
{
    // A digit is added to Qt::Key_0 and a letter is counted from 'a', so '7' gives Key_7 and 'c'
    // gives Key_C. The count fits a to z alone, so a test's text keeps to those letters, digits
    // and the signs listed. Another sign goes out as Key_unknown.
    for (const QChar ch : text) {
        Qt::Key key = Qt::Key_unknown;
        if (ch.isDigit())
            key = Qt::Key(Qt::Key_0 + ch.digitValue());
        else if (ch.isLetter())
            key = Qt::Key(Qt::Key_A + (ch.toLower().unicode() - u'a'));
        else if (ch == u',')
            key = Qt::Key_Comma;
        else if (ch == u'.')
            key = Qt::Key_Period;
        else if (ch == u'-')
            key = Qt::Key_Minus;
        else if (ch == u' ')
            key = Qt::Key_Space;
        else if (ch == u'%')
            key = Qt::Key_Percent;
        else if (ch == u'*')
            key = Qt::Key_Asterisk;
        // The character goes along with the key code because the code does not carry case: 'B' and
        // 'b' both give Qt::Key_B. The key is released before the next one goes down, so no two
        // keys are held at once.
        test::keyDown(key, {}, 0, false, QString(ch));
        test::keyUp(key);
    }
}

// Gives each test a new window with an empty column. The key router is installed before a test
// body makes its first widget, and nothing is visible until the test calls show, so widgets can be
// added in peace first.
class FieldsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        KeyRouter::instance().install();
        window.resize(600, 400);
        column = new QVBoxLayout(&window);
    }
    // Meant to run once, after the first widgets are added: each call adds a stretch. The stretch
    // takes the spare height, so the fields above it are not pulled apart. A widget added
    // afterwards lands below the stretch.
    void show()
    {
        column->addStretch();
        test::showActive(&window);
    }
    // Null when no widget of the application has the focus, in which case a comparison with an
    // editor fails instead of crashing.
    QWidget* focused() const { return QApplication::focusWidget(); }

    // Declared ahead of the window so that it outlives it: members are destroyed in reverse order,
    // and the window takes its widgets with it while the virtual clock still stands.
    ScopedVirtualClock vc;
    QWidget window;
    QVBoxLayout* column = nullptr;
};

TEST_F(FieldsTest, RequiredRuleComesBeforeTheCallersValidator)
{
    int asked = 0;
    // Refuses whatever it is asked about and counts the calls, so a pass or another message proves
    // that it was not consulted.
    auto rejectAll = [&](const QString&) -> std::optional<QString> {
        ++asked;
        return QStringLiteral("never good");
    };
    auto* optional = new GlobalTextFieldWidget({.validator = rejectAll});
    auto* required = new GlobalTextFieldWidget({.validator = rejectAll, .required = true});
    auto* ownMessage = new GlobalTextFieldWidget(
        {.validator = rejectAll, .required = true, .requiredMessage = QStringLiteral("Name the customer")});
    column->addWidget(optional);
    column->addWidget(required);
    column->addWidget(ownMessage);
    show();

    // All three fields are empty. The optional one passes before its validator is reached and the
    // required ones stop at their required message, so asked is still 0. Once the optional field
    // holds "x" the validator is asked, and asked becomes 1.
    EXPECT_EQ(optional->validate(), std::nullopt) << "empty and not required is valid";
    EXPECT_EQ(required->validate(), std::optional<QString>(QStringLiteral("The field is required.")));
    EXPECT_EQ(ownMessage->validate(), std::optional<QString>(QStringLiteral("Name the customer")));
    // validate does more than return the message: it also leaves it on show in the field.
    EXPECT_EQ(ownMessage->shownError(), QStringLiteral("Name the customer"));
    EXPECT_EQ(asked, 0);
    optional->setText(QStringLiteral("x"));
    EXPECT_EQ(optional->validate(), std::optional<QString>(QStringLiteral("never good")));
    EXPECT_EQ(asked, 1);
}

TEST_F(FieldsTest, ArrowsLeaveAFieldOnlyAtTheCaretEdges)
{
    // left | right on one row, a multi-line note below them.
    auto* row = new QHBoxLayout;
    int rightOverrides = 0;
    auto* left = new GlobalTextFieldWidget(
        {.initialText = QStringLiteral("abc"), .rightTraversal = true, .downTraversal = true});
    auto* right = new GlobalTextFieldWidget(
        {.initialText = QStringLiteral("de"), .leftTraversal = true, .rightTraversal = true, .rightOverride = [&] {
             ++rightOverrides;
         }});
    row->addWidget(left);
    row->addWidget(right);
    column->addLayout(row);
    auto* note =
        new GlobalTextFieldWidget({.initialText = QStringLiteral("one\ntwo"), .maxLines = 3, .upTraversal = true});
    column->addWidget(note);
    show();

    left->editor()->setFocus();
    // The caret is put at 1 in "abc". The first Right brings it to 2, the second to 3, which is
    // the end, and the third finds no room left and moves the focus.
    left->setValue(TextEditValue::withCaret(QStringLiteral("abc"), 1));
    test::tap(Qt::Key_Right);
    EXPECT_EQ(focused(), left->editor()) << "in the middle the caret moves";
    EXPECT_EQ(left->value().caret(), 2);
    test::tap(Qt::Key_Right);
    test::tap(Qt::Key_Right);
    EXPECT_EQ(focused(), right->editor()) << "at the end the focus moves right";

    // With the caret put at the end, a single Right is already an attempt to leave. The field has
    // both rightTraversal and rightOverride, and the override wins: the counter goes to 1 and the
    // focus stays.
    right->setValue(TextEditValue::withCaret(QStringLiteral("de"), 2));
    test::tap(Qt::Key_Right);
    EXPECT_EQ(rightOverrides, 1) << "the override runs instead of a move";
    EXPECT_EQ(focused(), right->editor());
    test::tap(Qt::Key_Right, Qt::ShiftModifier);
    EXPECT_EQ(rightOverrides, 1) << "with a modifier the key is the editor's";
    // At position 0 the same holds for Left, which has no override on this field and so moves the
    // focus back.
    right->setValue(TextEditValue::withCaret(QStringLiteral("de"), 0));
    test::tap(Qt::Key_Left);
    EXPECT_EQ(focused(), left->editor());

    test::tap(Qt::Key_Down);
    EXPECT_EQ(focused(), note->editor());
    // In "one\ntwo" the newline has index 3 and the second line begins at 4, so 5 is just after
    // the "t". A caret below 4 after Up is therefore on the first line, and the next Up is the one
    // that leaves.
    note->setValue(TextEditValue::withCaret(QStringLiteral("one\ntwo"), 5));
    test::tap(Qt::Key_Up);
    EXPECT_EQ(focused(), note->editor()) << "on the second line Up moves the caret";
    EXPECT_LT(note->value().caret(), 4);
    test::tap(Qt::Key_Up);
    // Two fields stand above the note, so the check is that the focus left it, not which of the
    // two received it.
    EXPECT_NE(focused(), note->editor()) << "on the first line Up leaves the field";
}

TEST_F(FieldsTest, NumpadEnterSubmitsAndGoesNoFurther)
{
    QStringList submitted;
    int screenEnter = 0;
    auto* field = new GlobalTextFieldWidget(
        {.initialText = QStringLiteral("42"), .onSubmitted = [&](const QString& t) { submitted << t; }});
    // Has no onSubmitted. It is there to show that taking the key does not depend on having a
    // callback to run.
    auto* silent = new GlobalTextFieldWidget(GlobalTextFieldOptions{});
    auto* form = new QWidget;
    auto* formColumn = new QVBoxLayout(form);
    formColumn->addWidget(field);
    formColumn->addWidget(silent);
    // The shortcuts wrap both fields and count the Enter keys that get past them. Enter is bound
    // twice, plain and with Ctrl, so a plain numpad Enter that a field let through would show as a
    // count above 0.
    column->addWidget(new GlobalCallbackShortcuts({ShortcutConfig(Qt::Key_Enter, false).bind([&] { ++screenEnter; }),
                                                   ShortcutConfig(Qt::Key_Enter, true).bind([&] { ++screenEnter; })},
                                                  form));
    show();
    field->editor()->setFocus();
    test::tap(Qt::Key_Enter, Qt::KeypadModifier);
    // Qt::Key_Enter is the numpad's key and Qt::Key_Return the main one. Each must submit exactly
    // once: the list has one entry after the first and two after the second.
    EXPECT_EQ(submitted, QStringList{QStringLiteral("42")});
    test::tap(Qt::Key_Return);
    EXPECT_EQ(submitted.size(), 2) << "Enter submits through the editor";
    silent->editor()->setFocus();
    test::tap(Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(screenEnter, 0) << "handled even without a callback";
    test::tap(Qt::Key_Enter, Qt::KeypadModifier | Qt::ControlModifier);
    EXPECT_EQ(screenEnter, 1) << "Ctrl with the numpad Enter is the form's submit key";
}

TEST_F(FieldsTest, AutofocusSelectsAllAndReadOnlyNotesCannotBeSelected)
{
    // No call in this test sets the focus: autofocus alone has to bring it to the field when the
    // window is shown, and the selection has to follow from that focus.
    auto* field = new GlobalTextFieldWidget(
        {.autofocus = true, .initialText = QStringLiteral("1 250,00"), .selectAllOnFocus = true});
    auto* readOnly =
        new GlobalTextFieldWidget({.readOnly = true, .initialText = QStringLiteral("a\nb"), .maxLines = 2});
    column->addWidget(field);
    column->addWidget(readOnly);
    show();
    EXPECT_EQ(focused(), field->editor());
    EXPECT_EQ(field->lineEdit()->selectedText(), QStringLiteral("1 250,00"));
    // With maxLines 2 the field edits in a QPlainTextEdit, while the one-line field above answers
    // lineEdit. The interaction flags are a set of bits, so the mask must come out as zero.
    EXPECT_FALSE(readOnly->plainTextEdit()->textInteractionFlags() & Qt::TextSelectableByMouse);
}

// A one-line read-only field (a note cell) selects nothing by mouse; with select-all it does.
TEST_F(FieldsTest, AReadOnlyLineCannotBeSelectedWithTheMouse)
{
    auto* readOnly =
        new GlobalTextFieldWidget({.readOnly = true, .initialText = QStringLiteral("Ring the bell twice")});
    auto* selectable = new GlobalTextFieldWidget(
        {.readOnly = true, .initialText = QStringLiteral("Ring the bell twice"), .selectAllOnFocus = true});
    auto* editable = new GlobalTextFieldWidget({.initialText = QStringLiteral("Ring the bell twice")});
    column->addWidget(readOnly);
    column->addWidget(selectable);
    column->addWidget(editable);
    show();
    // Each field goes through three ways of selecting by mouse: a drag, a double click, and a
    // click followed by a Shift click. The selection is read and dropped after the first two, so
    // that one cannot pass for the result of the next.
    for (GlobalTextFieldWidget* f : {readOnly, selectable, editable}) {
        QLineEdit* line = f->lineEdit();
        // Both points lie 6 px inside the edges at half height, so the path between them runs over
        // the text from near its start.
        const QPoint from(6, line->height() / 2), to(line->width() - 6, line->height() / 2);
        QTest::mousePress(line, Qt::LeftButton, {}, from);
        // A drag needs a move with the left button held. NoButton says that no button caused the
        // event, and LeftButton after it says which one is down; without the latter a line edit
        // takes the move for plain hovering and selects nothing.
        QMouseEvent move(QEvent::MouseMove, QPointF(to), line->mapToGlobal(QPointF(to)), Qt::NoButton, Qt::LeftButton,
                         Qt::NoModifier);
        QApplication::sendEvent(line, &move);
        QTest::mouseRelease(line, Qt::LeftButton, {}, to);
        const QString dragged = line->selectedText();
        line->deselect();
        QTest::mouseDClick(line, Qt::LeftButton, {}, from);
        const QString doubled = line->selectedText();
        line->deselect();
        // The plain click sets the point the selection starts from, and the Shift click extends
        // from there to the other end.
        QTest::mouseClick(line, Qt::LeftButton, {}, from);
        QTest::mouseClick(line, Qt::LeftButton, Qt::ShiftModifier, to);
        const QString shifted = line->selectedText();
        // The read-only line must come out empty all three times, yet keep the focus the clicks
        // gave it. The other two must select each time, which also proves that the mouse events do
        // reach the editor.
        if (f == readOnly) {
            EXPECT_EQ(dragged, QString());
            EXPECT_EQ(doubled, QString());
            EXPECT_EQ(shifted, QString());
            EXPECT_EQ(focused(), line) << "a click still focuses it";
        } else {
            EXPECT_FALSE(dragged.isEmpty()) << (f == selectable ? "select-all on focus" : "editable");
            EXPECT_FALSE(doubled.isEmpty());
            EXPECT_FALSE(shifted.isEmpty());
        }
    }
}

TEST_F(FieldsTest, SearchFieldClearsAndArrowRightReachesTheClearButton)
{
    int cleared = 0;
    QStringList changes;
    auto* search = new GlobalTextFieldSearchWidget({.onCleared = [&] { ++cleared; },
                                                    .onChanged = [&](const QString& t) { changes << t; },
                                                    .rightTraversal = true});
    // Differs from the first field in having no onCleared, which decides whether a clear button is
    // made.
    auto* plain = new GlobalTextFieldSearchWidget({.rightTraversal = true});
    column->addWidget(search);
    column->addWidget(plain);
    show();
    search->lineEdit()->setFocus();
    EXPECT_FALSE(search->clearButton()->isVisible());
    type(QStringLiteral("ab"));
    // One call for each key with the whole text so far, not one call at the end.
    EXPECT_EQ(changes, (QStringList{QStringLiteral("a"), QStringLiteral("ab")}));
    EXPECT_TRUE(search->clearButton()->isVisible());
    // Left takes the caret from 2 to 1 and the first Right brings it back to 2, so that Right is
    // used up inside the text. The next one finds the caret at the end and goes on to the clear
    // button.
    test::tap(Qt::Key_Left);
    test::tap(Qt::Key_Right);
    EXPECT_EQ(focused(), search->lineEdit()) << "the caret moved back to the end";
    test::tap(Qt::Key_Right);
    EXPECT_EQ(focused(), search->clearButton());
    // Return presses the button that now has the focus. The callback runs once, the text is
    // emptied, and the button hides again since there is nothing left to clear.
    test::tap(Qt::Key_Return);
    EXPECT_EQ(cleared, 1);
    EXPECT_TRUE(search->text().isEmpty());
    EXPECT_FALSE(search->clearButton()->isVisible());
    // Null, not a hidden button: code that uses clearButton must check it when the field may lack
    // onCleared.
    EXPECT_EQ(plain->clearButton(), nullptr) << "no clear button without on cleared";
}

// One amount field's options, the keys typed into it and the text it must end with. The expected
// text passes through shownAmounts before the comparison, so the table's own spelling is not
// compared as it stands.
struct AmountCase {
    const char* name;
    GlobalAmountTextFieldOptions options;
    QString typed;
    QString shown;
};

TEST_F(FieldsTest, AmountFieldsGroupDigitsAndRefuseBadKeystrokes)
{
    // Keys are judged one by one, and a refused key leaves the earlier text standing. "12,345"
    // stops at "12,34", and "101" stops at "10" because the last 1 would go above a hundred. The
    // nines stop when thirteen digits stand. Without decimals the comma alone is dropped and
    // typing goes on, so "12,5" gives "125".
    const AmountCase cases[] = {
        {"grouped while typing", {}, QStringLiteral("1234567"), QStringLiteral("1 234 567")},
        {"point becomes comma", {}, QStringLiteral("12.5"), QStringLiteral("12,5")},
        {"third decimal refused", {}, QStringLiteral("12,345"), QStringLiteral("12,34")},
        {"letters refused", {}, QStringLiteral("1a2"), QStringLiteral("12")},
        {"over the largest amount", {}, QStringLiteral("99999999999999"), QStringLiteral("9 999 999 999 999")},
        {"no decimals", {.allowDecimal = false}, QStringLiteral("12,5"), QStringLiteral("125")},
        {"forced negative", {.forceNegative = true}, QStringLiteral("5"), QStringLiteral("-5")},
        {"percentage sign", {.allowPercentageCharacter = true}, QStringLiteral("15%"), QStringLiteral("15%")},
        {"at most a hundred", {.atMostHundred = true}, QStringLiteral("101"), QStringLiteral("10")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto* field = new GlobalAmountTextFieldWidget(c.options);
        column->addWidget(field);
        // Runs in the first turn only, once a field is in the column. Later fields join a window
        // that is already visible, and a second call would add another stretch.
        if (!window.isVisible())
            show();
        field->field()->editor()->setFocus();
        type(c.typed);
        EXPECT_EQ(field->text(), tallyra::test::shownAmounts(c.shown));
        // Deleted at the end of its turn, which also takes it out of the layout, so the next case
        // starts with no other field that could hold the focus.
        delete field;
    }
}

TEST_F(FieldsTest, AmountFieldValidationAndCallbacks)
{
    // A passed check is recorded as nullopt, so an empty vector means "not called" and a vector
    // holding nullopt means "called and passed". The checks below rely on that difference.
    std::vector<std::optional<QString>> validated;
    QList<std::pair<QString, std::optional<QString>>> withResult;
    auto* required = new GlobalAmountTextFieldWidget(
        {.onChangedWithResult =
             [&](const QString& t, const std::optional<QString>& r) {
                 withResult.append({t, r});
             },
         .onValidated = [&](const std::optional<QString>& r) { validated.push_back(r); },
         .allowZero = false,
         .extraValidator = [](const QString& t) -> std::optional<QString> {
             return t == QStringLiteral("13") ? std::optional<QString>(QStringLiteral("unlucky")) : std::nullopt;
         }});
    auto* optional = new GlobalAmountTextFieldWidget({.required = false});
    auto* negative = new GlobalAmountTextFieldWidget({.forceNegative = true});
    column->addWidget(required);
    column->addWidget(optional);
    column->addWidget(negative);
    show();

    // This field does not set required and still gets the star, so an amount field is required
    // unless told otherwise; the optional one sets it to false and loses the star.
    EXPECT_EQ(required->field()->options().label, QStringLiteral("Amount *"));
    EXPECT_EQ(optional->field()->options().label, QStringLiteral("Amount"));
    EXPECT_EQ(optional->validate(), std::nullopt);
    EXPECT_EQ(required->validate(), std::optional<QString>(QStringLiteral("The field is required.")))
        << "the not-empty message, not the amount message";
    // The order inside validate shows in this: the empty text is stopped first, and onValidated,
    // which belongs to the amount check after it, is not called.
    EXPECT_TRUE(validated.empty()) << "the amount check did not run for an empty text";

    required->field()->editor()->setFocus();
    type(QStringLiteral("0"));
    // One key gives one call, and the call carries the verdict along with the text. The size is
    // asserted so that the index on the next line is in range.
    ASSERT_EQ(withResult.size(), 1);
    EXPECT_TRUE(withResult[0].second.has_value()) << "zero is refused";
    test::tap(Qt::Key_Backspace);
    type(QStringLiteral("13"));
    // "13" is a proper amount above zero, so the refusal can come from extraValidator alone. It
    // also shows that this validator is asked once the text is not empty.
    EXPECT_EQ(required->validate(), std::optional<QString>(QStringLiteral("unlucky")));
    test::tap(Qt::Key_Backspace);
    // Emptied first, so that the one entry counted below belongs to the validate call that
    // follows. After Backspace the text is "1", which neither the amount check nor the extra
    // validator refuses.
    validated.clear();
    EXPECT_EQ(required->validate(), std::nullopt);
    ASSERT_EQ(validated.size(), 1u);
    EXPECT_EQ(validated[0], std::nullopt) << "on validated hears a pass too";

    negative->field()->editor()->setFocus();
    type(QStringLiteral("5"));
    EXPECT_EQ(negative->text(), QStringLiteral("-5"));
    // The user typed only the 5 and the field put the minus before it, so deleting the 5 has to
    // take the minus away too.
    test::tap(Qt::Key_Backspace);
    EXPECT_EQ(negative->text(), QString()) << "a lone minus becomes empty";
}

TEST_F(FieldsTest, PercentageFieldFormatsAndChecks)
{
    auto* field = new GlobalPercentageTextFieldWidget({.required = true});
    column->addWidget(field);
    show();
    EXPECT_EQ(field->field()->options().label, QStringLiteral("Percentage *"));
    EXPECT_EQ(field->validate(), std::optional<QString>(QStringLiteral("The field is required.")));
    field->field()->editor()->setFocus();
    // The point comes out as a comma and the "x" is kept out of the text. What is left, "12,5", is
    // a valid percentage by itself, so the check below fails for the refused key and not for the
    // text.
    type(QStringLiteral("12.5x"));
    EXPECT_EQ(field->text(), QStringLiteral("12,5"));
    // The refused letter is said and holds until the next edit.
    EXPECT_EQ(field->validate(), std::optional<QString>(QStringLiteral("Invalid percentage")));
    // Any accepted key ends the complaint about the "x"; a zero as second decimal is still within
    // what the field takes, and "12,50" passes.
    type(QStringLiteral("0"));
    EXPECT_EQ(field->text(), QStringLiteral("12,50"));
    EXPECT_EQ(field->validate(), std::nullopt);
}

// The secret, amount and percentage fields take the caller's focus handle and text input action:
// the handle gives the field the focus, and with "next" Enter submits and moves on to the next
// field. A decoration replaces the caption the amount and percentage fields build.
TEST_F(FieldsTest, SecretAmountAndPercentageFieldsTakeTheCallersHandleActionAndDecoration)
{
    FocusNode secretNode;
    FocusNode amountNode;
    // Both callbacks write to one list with a prefix of their own, so the list shows which field
    // submitted and in which order.
    QStringList submitted;
    auto* secret = new GlobalSecretTextFieldWidget(
        {.focusNode = &secretNode,
         .label = QStringLiteral("Passord"),
         .textInputAction = TextInputAction::next,
         .onChanged = [](const QString&) {},
         .onSubmitted = [&](const QString& t) { submitted << QStringLiteral("secret:") + t; }});
    auto* amount = new GlobalAmountTextFieldWidget(
        {.focusNode = &amountNode,
         .onSubmitted = [&](const QString& t) { submitted << QStringLiteral("amount:") + t; },
         .decoration = GlobalTextFieldDecoration{.hint = QStringLiteral("0"), .prefix = QStringLiteral("NOK")},
         .textInputAction = TextInputAction::next});
    // Has no onSubmitted, to show that Enter moves on from a field that reports to nobody.
    auto* percentage = new GlobalPercentageTextFieldWidget(
        {.decoration = GlobalTextFieldDecoration{.label = QStringLiteral("Rabatt"), .hint = QStringLiteral("0")},
         .textInputAction = TextInputAction::next});
    auto* last = new GlobalTextFieldWidget({.label = QStringLiteral("Notat")});
    for (QWidget* w : {static_cast<QWidget*>(secret), static_cast<QWidget*>(amount), static_cast<QWidget*>(percentage),
                       static_cast<QWidget*>(last)})
        column->addWidget(w);
    show();

    // The decoration's texts, and no caption of the field's own.
    EXPECT_EQ(amount->field()->options().label, QString());
    // The amount's decoration sets hint and prefix but no label. The caption stays empty and its
    // label widget hidden, with no fall back to "Amount *"; the percentage's decoration brings a
    // label, and that one replaces the field's own.
    EXPECT_FALSE(amount->findChild<QLabel*>(QStringLiteral("fieldLabel"))->isVisible());
    EXPECT_EQ(amount->field()->lineEdit()->placeholderText(), QStringLiteral("0"));
    EXPECT_EQ(amount->field()->options().prefix, QStringLiteral("NOK"));
    EXPECT_EQ(percentage->field()->options().label, QStringLiteral("Rabatt"));
    EXPECT_EQ(percentage->field()->lineEdit()->placeholderText(), QStringLiteral("0"));

    // Asserted, since the keys typed next go to whatever has the focus; without it the checks
    // after this would speak of another widget.
    ASSERT_TRUE(secretNode.requestFocus());
    EXPECT_EQ(focused(), secret->field()->editor());
    type(QStringLiteral("abc"));
    test::tap(Qt::Key_Return);
    EXPECT_EQ(focused(), amount->field()->editor()) << "the secret's Enter moves on";
    EXPECT_TRUE(amountNode.hasFocus());
    type(QStringLiteral("125"));
    test::tap(Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(focused(), percentage->field()->editor()) << "the numpad Enter moves on too";
    test::tap(Qt::Key_Return);
    EXPECT_EQ(focused(), last->editor());
    // Three Enters were tapped but two entries are expected, as the percentage field only passed
    // the focus on. "amount:125" is reported as shown text, after the field's own formatting.
    EXPECT_EQ(submitted, (QStringList{QStringLiteral("secret:abc"), QStringLiteral("amount:125")}));

    // Without the action Enter stays in the field.
    last->editor()->setFocus();
    test::tap(Qt::Key_Return);
    EXPECT_EQ(focused(), last->editor());

    // A field that goes lets go of the caller's handle.
    delete amount;
    EXPECT_FALSE(amountNode.isAttached());
}

// The amount field takes the caller's text style for its typed text (a bold total, a red amount);
// without one it keeps the field's own size and colour. Its text is the caller's to write: a text
// written by code shows as written, calls no on changed and is what the amount check reads.
TEST_F(FieldsTest, AmountFieldTakesTheCallersTextStyleAndTextWrittenByCode)
{
    // Holds for this scope. The sizes, weights and colours compared below are read from the theme
    // in force, so it has to be set before the styles are taken from it and before the fields are
    // made.
    test::ScopedTheme theme(RetailThemeSetting::tallyraDefault);
    const TextTheme& texts = ThemeManager::instance().theme().textTheme;
    // QColor() is an invalid colour and stands for "none chosen": this style brings weight and
    // size, and the ink is left to the field. The red style next to it changes the colour and
    // keeps the theme's weight.
    const TextStyle bold = texts.titleLarge.withWeight(700).withColor(QColor());
    const TextStyle red = texts.titleMedium.withColor(QColor(0xD5, 0x11, 0x0F));
    QStringList changes;
    auto* plain = new GlobalAmountTextFieldWidget({.onChanged = [&](const QString& t) { changes << t; }});
    auto* boldField = new GlobalAmountTextFieldWidget({.textStyle = bold});
    auto* redField = new GlobalAmountTextFieldWidget({.textStyle = red});
    column->addWidget(plain);
    column->addWidget(boldField);
    column->addWidget(redField);
    show();

    const QFont plainFont = plain->field()->lineEdit()->font();
    const QFont boldFont = boldField->field()->lineEdit()->font();
    EXPECT_EQ(boldFont.weight(), QFont::Bold);
    // The style's size may be a fraction while QFont::pixelSize is a whole number, so it is
    // rounded before the two are compared.
    EXPECT_EQ(boldFont.pixelSize(), qRound(bold.fontSize));
    EXPECT_NE(plainFont.weight(), QFont::Bold);
    const QColor high = ThemeManager::instance().palette().textHigh;
    // Compared through rgb(), which leaves the alpha aside; the red below is compared as a whole
    // colour.
    EXPECT_EQ(boldField->field()->lineEdit()->palette().color(QPalette::Text).rgb(), high.rgb())
        << "a style without a colour keeps the field's";
    EXPECT_EQ(redField->field()->lineEdit()->palette().color(QPalette::Text), red.color);
    EXPECT_EQ(redField->field()->lineEdit()->font().pixelSize(), qRound(red.fontSize));

    plain->field()->setText(QStringLiteral("1 234,50"));
    EXPECT_EQ(plain->text(), QStringLiteral("1 234,50"));
    EXPECT_TRUE(changes.isEmpty()) << "a text written by code is no edit";
    EXPECT_EQ(plain->validate(), std::nullopt);
    // Typed by key, the "x" would be refused and "12" would stand. setText goes past that filter,
    // so the text stays "12x" and it is validate that has to catch it.
    plain->field()->setText(QStringLiteral("12x"));
    EXPECT_EQ(plain->validate(), std::optional<QString>(QStringLiteral("Invalid amount")));
}

TEST_F(FieldsTest, SecretFieldRevealsHidesAndSuggests)
{
    QStringList changes;
    auto* secret = new GlobalSecretTextFieldWidget({.label = QStringLiteral("Password"),
                                                    .offerSuggestion = true,
                                                    .onChanged = [&](const QString& t) { changes << t; }});
    auto* readOnly = new GlobalSecretTextFieldWidget({.readOnly = true, .offerSuggestion = true});
    auto* after = new QPushButton(QStringLiteral("after"));
    column->addWidget(secret);
    column->addWidget(readOnly);
    column->addWidget(after);
    show();

    // Hidden is the state at the start, before any click, and the tooltip names what a click will
    // do, not the present state: "Show" while hidden, "Hide" while shown.
    EXPECT_TRUE(secret->isObscured());
    EXPECT_EQ(secret->field()->lineEdit()->echoMode(), QLineEdit::Password);
    EXPECT_EQ(secret->revealButton()->toolTip(), QStringLiteral("Show"));
    QTest::mouseClick(secret->revealButton(), Qt::LeftButton);
    EXPECT_EQ(secret->field()->lineEdit()->echoMode(), QLineEdit::Normal);
    EXPECT_EQ(secret->revealButton()->toolTip(), QStringLiteral("Hide"));
    QTest::mouseClick(secret->revealButton(), Qt::LeftButton);
    EXPECT_TRUE(secret->isObscured());

    secret->field()->editor()->setFocus();
    type(QStringLiteral("ab"));
    // After typing, the caret is at the end, so one Right is enough to leave the text. The path
    // leads to the suggestion button and passes the reveal button by.
    test::tap(Qt::Key_Right);
    EXPECT_EQ(focused(), secret->suggestionButton()) << "Arrow Right at the end reaches the suggestion";
    test::tap(Qt::Key_Left);
    EXPECT_EQ(focused(), secret->field()->editor()) << "and Arrow Left comes back";

    // From a hidden field with "ab" in it: the suggestion replaces the text, counts as an edit and
    // therefore calls onChanged, puts the caret at the end and reveals the field, all from one
    // click.
    QTest::mouseClick(secret->suggestionButton(), Qt::LeftButton);
    const QString password = secret->text();
    // The password differs from run to run for all this test knows, so its length is checked and
    // the other places are compared with the text just read.
    EXPECT_EQ(password.size(), 14);
    EXPECT_EQ(changes.last(), password);
    EXPECT_EQ(secret->field()->lineEdit()->cursorPosition(), password.size());
    EXPECT_FALSE(secret->isObscured()) << "a suggested password is shown";

    EXPECT_FALSE(readOnly->suggestionButton()->isEnabled());
    readOnly->field()->editor()->setFocus();
    // In an empty field position 0 is both start and end, so Right would leave at once. The
    // suggestion button is disabled because the field is read-only, so there is nowhere to go and
    // the focus must not be lost.
    readOnly->field()->lineEdit()->setCursorPosition(0);
    test::tap(Qt::Key_Right);
    EXPECT_EQ(focused(), readOnly->field()->editor()) << "an empty read-only field keeps the focus";

    secret->field()->editor()->setFocus();
    // The buttons are reached by arrow or mouse but not by Tab, so Tab goes from one field's
    // editor straight to the next field's.
    test::tap(Qt::Key_Tab);
    EXPECT_EQ(focused(), readOnly->field()->editor()) << "Tab stops on neither button";
}

// What a glyph button shows, over nothing.
QImage drawnButton(QToolButton* button)
{
    QImage image(button->size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    // DrawChildren alone leaves out the window background, so where the button paints nothing the
    // transparent fill remains. That is what lets the result be compared with a glyph drawn on an
    // empty image.
    button->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

// The symbol at 20 px in the button's ink, centred in a box of the button's size.
QImage glyphDrawing(QToolButton* button, char32_t codePoint)
{
    // Size, format and fill are the same as in drawnButton, because two QImages are compared
    // whole: another format's pixels or one differing pixel would make them unequal.
    QImage image(button->size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    // Needs the symbol font to be there: the result is dereferenced unchecked, so a caller tests
    // symbolIconFont(20) first, as the test below does.
    p.setFont(*symbolIconFont(20));
    // The active colour group is named outright, so the ink does not depend on whether the window
    // is active at that moment.
    p.setPen(button->palette().color(QPalette::Active, QPalette::ButtonText));
    p.drawText(QRectF(image.rect()), Qt::AlignCenter, QString::fromUcs4(&codePoint, 1));
    return image;
}

// Under the app's style sheet the buttons show the open eye, the crossed eye once revealed, and the
// auto-fix symbol.
TEST_F(FieldsTest, SecretFieldButtonsDrawTheEyeAndSuggestionSymbols)
{
    // Comes before the first call of glyphDrawing, which cannot draw without the font. A machine
    // lacking it gets a skipped test and not a failure.
    if (!symbolIconFont(20))
        GTEST_SKIP() << "the symbol font is not installed";
    test::ScopedTheme theme(RetailThemeSetting::tallyraDefault);
    auto* secret = new GlobalSecretTextFieldWidget({.label = QStringLiteral("PIN"), .offerSuggestion = true});
    column->addWidget(secret);
    show();
    QToolButton* reveal = secret->revealButton();
    constexpr char32_t visibility = 0xE8F4;
    constexpr char32_t visibilityOff = 0xE8F5;
    constexpr char32_t autoFixHigh = 0xE663;
    // Guards the comparisons after it. If both code points drew the same picture, for example one
    // and the same box for a missing glyph, a match with either would say nothing about which eye
    // is shown.
    ASSERT_FALSE(glyphDrawing(reveal, visibility) == glyphDrawing(reveal, visibilityOff));
    EXPECT_TRUE(drawnButton(reveal) == glyphDrawing(reveal, visibility)) << "the open eye";
    EXPECT_TRUE(drawnButton(secret->suggestionButton()) == glyphDrawing(secret->suggestionButton(), autoFixHigh))
        << "the auto-fix symbol";
    QTest::mouseClick(reveal, Qt::LeftButton);
    ASSERT_FALSE(secret->isObscured());
    EXPECT_TRUE(drawnButton(reveal) == glyphDrawing(reveal, visibilityOff)) << "the crossed eye";
    // The second click covers the way back, so a button that changed its symbol once and then kept
    // it would fail.
    QTest::mouseClick(reveal, Qt::LeftButton);
    EXPECT_TRUE(drawnButton(reveal) == glyphDrawing(reveal, visibility)) << "the open eye again";
}

TEST_F(FieldsTest, AmountTextIsRedOnlyWhenNegative)
{
    // The number counts hundredths: -150 reads "-1,50" and 123456789 reads "1 234 567,89". Zero
    // keeps its two decimals.
    GlobalAmountTextWidget negative(-150);
    GlobalAmountTextWidget zero(0);
    // Brings a colour of its own, which this positive amount must keep as given.
    GlobalAmountTextWidget grouped(123456789, QColor(Qt::blue));
    EXPECT_EQ(negative.text(), QStringLiteral("-1,50"));
    EXPECT_EQ(negative.textColor(), QColor::fromRgba(0xFFD5110F));
    EXPECT_EQ(zero.text(), QStringLiteral("0,00"));
    EXPECT_NE(zero.textColor(), QColor::fromRgba(0xFFD5110F));
    EXPECT_EQ(grouped.text(), tallyra::test::shownAmounts("1 234 567,89"));
    EXPECT_EQ(grouped.textColor(), QColor(Qt::blue));
}

} // namespace

// Assistive technology reads each shared control by its name: a field by its label (its hint then
// only describes it), a field without a label and a search field by their hint, a button without a
// label by its tooltip.
TEST(SharedControlNames, EveryKindOfControlIsNamedForAssistiveTechnology)
{
    QWidget window;
    auto* column = new QVBoxLayout(&window);
    auto* labelled = new GlobalTextFieldWidget({.label = QStringLiteral("Brukernavn"), .hint = QStringLiteral("ola")});
    auto* unlabelled = new GlobalTextFieldWidget({.hint = QStringLiteral("Søk etter kunde")});
    auto* lines = new GlobalTextFieldWidget({.label = QStringLiteral("Notat"), .maxLines = 3});
    GlobalTextFieldSearchOptions searchOptions;
    searchOptions.hint = QStringLiteral("Søk etter produkt");
    auto* search = new GlobalTextFieldSearchWidget(searchOptions);
    auto* icon = new GlobalButtonIcon(QStringLiteral("✕"), [] {});
    icon->setToolTip(QStringLiteral("Lukk"));
    // Made without a label and given one only after it is in the column. A name worked out once,
    // when the field was made, would miss it.
    auto* later = new GlobalTextFieldWidget(GlobalTextFieldOptions{});
    for (QWidget* w : QList<QWidget*>{labelled, unlabelled, lines, search, icon, later})
        column->addWidget(w);
    later->setLabel(QStringLiteral("PIN"));
    window.show();
    // In the last column a null pointer means that the description is not checked, while an empty
    // string means that it must be empty. The first row shows why both exist: a labelled field
    // with a hint has the hint as its description.
    const struct {
        const char* name;
        QWidget* control;
        QAccessible::Role role;
        const char* accessibleName;
        const char* description;
    } cases[] = {
        {"labelled field", labelled->editor(), QAccessible::EditableText, "Brukernavn", "ola"},
        {"field without a label", unlabelled->editor(), QAccessible::EditableText, "Søk etter kunde", nullptr},
        {"field of several lines", lines->editor(), QAccessible::EditableText, "Notat", ""},
        {"search field", search->lineEdit(), QAccessible::EditableText, "Søk etter produkt", nullptr},
        {"icon button", icon, QAccessible::Button, "Lukk", nullptr},
        {"field labelled later", later->editor(), QAccessible::EditableText, "PIN", ""},
    };
    // The interface is asked of the inner editor, not of the field around it, because the editor
    // takes the focus and is therefore what a reader announces.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QAccessibleInterface* a = QAccessible::queryAccessibleInterface(c.control);
        ASSERT_NE(a, nullptr);
        EXPECT_EQ(a->role(), c.role);
        EXPECT_EQ(a->text(QAccessible::Name), QString::fromUtf8(c.accessibleName));
        // (Qt describes a control without a description of its own by its tooltip or placeholder.)
        if (c.description)
            EXPECT_EQ(a->text(QAccessible::Description), QString::fromUtf8(c.description));
    }
}

// Every shared control that shows a symbol alone, as a reader names it: by what it does, never by
// its glyph; and the walk finds no control of them it cannot name.
// A reader asks for a widget's interface as soon as it is named or given a tip; what the widget
// says of itself afterwards is still what the reader reads and presses.
TEST(SharedControlNames, WhatAWidgetSaysOfItselfHoldsAlsoAfterAReaderAskedForIt)
{
    struct Case {
        const char* kind;
        std::function<QWidget*()> make;
    };
    // Three kinds, because Qt gives a button, a bare widget and a label accessible interfaces of
    // different classes, and the widget's own words must win over each of them.
    const Case cases[] = {
        {"push button", [] { return new QPushButton(QStringLiteral("↶")); }},
        {"plain widget", [] { return new QWidget; }},
        {"label", [] { return new QLabel(QStringLiteral("x")); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        std::unique_ptr<QWidget> w(c.make());
        // The tip and the query come before setAccessibleAs on purpose. Qt keeps the interface it
        // made for an object and gives it out again, so the new role and name have to take hold on
        // a widget that already has one.
        w->setToolTip(QStringLiteral("tip"));
        QAccessibleInterface* before = QAccessible::queryAccessibleInterface(w.get());
        ASSERT_NE(before, nullptr);
        // Shared between this scope and the callback. The local goes out of scope before the
        // widget does, and the copy in the callback keeps the count alive for as long as the
        // callback exists.
        auto pressed = std::make_shared<int>(0);
        setAccessibleAs(w.get(),
                        {.role = QAccessible::CheckBox,
                         .name = [] { return QStringLiteral("Reset the device"); },
                         .press = [pressed] { ++*pressed; },
                         .leaf = true});
        // Asked for anew and not read through the earlier pointer, which need not be the widget's
        // interface any longer.
        QAccessibleInterface* after = QAccessible::queryAccessibleInterface(w.get());
        ASSERT_NE(after, nullptr);
        EXPECT_EQ(after->role(), QAccessible::CheckBox);
        EXPECT_EQ(after->text(QAccessible::Name), QStringLiteral("Reset the device"));
        // A bare widget or a label has nothing to press by nature, so for those two the action
        // exists only because a press callback was given.
        ASSERT_NE(after->actionInterface(), nullptr);
        after->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        EXPECT_EQ(*pressed, 1);
    }
}

// An amount shown beside its label reads as one text with it, as a reader walks the view: the
// label's text as it is when read, also one changed after the view was made.
TEST(SharedControlNames, AnAmountShownBesideItsLabelReadsWithIt)
{
    struct Case {
        const char* kind;
        // The view, its label, its value and how the value is shown anew (none: it is not).
        std::function<std::tuple<QWidget*, QLabel*, QWidget*, std::function<void(const QString&)>>()> make;
    };
    // Makes a setter for a value that is a QLabel. The cast is unchecked, so it may only be handed
    // widgets known to be labels; the views whose value is something else return an empty
    // function.
    const auto setLabelText = [](QWidget* value) {
        return [value](const QString& text) { static_cast<QLabel*>(value)->setText(text); };
    };
    const Case cases[] = {
        {"key value",
         [&] {
             auto* w = new GlobalKeyValueWidget(QStringLiteral("Betalt"), QStringLiteral("NOK 700,00"));
             return std::tuple{static_cast<QWidget*>(w), w->labelView(), static_cast<QWidget*>(w->valueView()),
                               std::function<void(const QString&)>(setLabelText(w->valueView()))};
         }},
        {"key values (the till report's rows)",
         [&] {
             // The entries are kept as locals so that their label and value widgets can be handed
             // to the checks below, which need the very widgets that the view shows.
             const KeyValueEntry first = KeyValueEntry::text(QStringLiteral("Betalt"), QStringLiteral("NOK 700,00"));
             const KeyValueEntry second = KeyValueEntry::text(QStringLiteral("Uttak"), QStringLiteral("200,00"));
             auto* w = new GlobalIntrinsicKeyValuesWidget({}, {first, second});
             return std::tuple{static_cast<QWidget*>(w), qobject_cast<QLabel*>(first.label), first.value,
                               std::function<void(const QString&)>(setLabelText(first.value))};
         }},
        {"flex key value",
         [] {
             // Returns no setter, so only the label changes later and the value must still read
             // "NOK 700,00".
             auto* w = new GlobalFlexKeyValueWidget(
                 {.label = QStringLiteral("Betalt"), .value = QStringLiteral("NOK 700,00")});
             return std::tuple{static_cast<QWidget*>(w), w->labelView(), w->valueView(),
                               std::function<void(const QString&)>()};
         }},
        {"flex key value that copies itself",
         [] {
             // The copyable value wraps its text, so the widget that is read is the RichTextView
             // inside the value view. If there were none, the result would be null and the ASSERT
             // below would stop the case.
             auto* w = new GlobalFlexKeyValueWidget(
                 {.label = QStringLiteral("Betalt"), .value = QStringLiteral("NOK 700,00"), .copyable = true});
             return std::tuple{static_cast<QWidget*>(w), w->labelView(),
                               static_cast<QWidget*>(w->valueView()->findChild<RichTextView*>()),
                               std::function<void(const QString&)>()};
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        auto [made, label, value, setValue] = c.make();
        // Ownership is taken before the ASSERT, so a case that stops there still frees its view.
        std::unique_ptr<QWidget> view(made);
        ASSERT_TRUE(label && value);
        view->resize(400, 80);
        view->show();
        QStringList read;
        // Notes the value's name each time the walk comes to it. The expected list has one entry,
        // so a value met twice fails just as one read without its label does.
        test::walkAccessible(view.get(), [&](QAccessibleInterface* iface) {
            if (iface->object() == value)
                read << iface->text(QAccessible::Name);
        });
        EXPECT_EQ(read, QStringList{QStringLiteral("Betalt, NOK 700,00")});
        // Read once where the view is read by the texts in it (a row, a pane).
        EXPECT_TRUE(accessibleTextsIn(view.get()).startsWith(QStringLiteral("Betalt, NOK 700,00")))
            << accessibleTextsIn(view.get()).toStdString();
        // A label read by itself and then again in front of the value would give "Betalt, Betalt,
        // NOK 700,00".
        EXPECT_FALSE(accessibleTextsIn(view.get()).contains(QStringLiteral("Betalt, Betalt")))
            << accessibleTextsIn(view.get()).toStdString();
        // Changed after the name has been read once, so a name stored at the first reading would
        // give itself away with the old label.
        label->setText(QStringLiteral("Vekslepenger"));
        if (setValue)
            setValue(QStringLiteral("NOK 52,00"));
        QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(value);
        EXPECT_EQ(iface->role(), QAccessible::StaticText);
        // With a setter both parts are new, "Vekslepenger, NOK 52,00"; without one only the label
        // is, "Vekslepenger, NOK 700,00".
        EXPECT_EQ(iface->text(QAccessible::Name),
                  setValue ? QStringLiteral("Vekslepenger, NOK 52,00") : QStringLiteral("Vekslepenger, NOK 700,00"));
        EXPECT_EQ(test::namelessControls(view.get()), QStringList());
    }
}

// A painted mark reads as a check box or radio button named by its row's label, with its state.
TEST(SharedControlNames, AMarkReadsAsItsKindByItsRowsLabelWithItsState)
{
    // A mark as it is set and the state a reader must be told. The mark has three values, which is
    // why checked and mixed are two flags and not one.
    struct Case {
        ChoiceMarkWidget::Kind kind;
        std::optional<bool> mark;
        QAccessible::Role role;
        bool checked;
        bool mixed;
    };
    // nullopt is the third state of a check box: mixed, and not checked at the same time.
    const Case cases[] = {
        {ChoiceMarkWidget::Kind::checkbox, true, QAccessible::CheckBox, true, false},
        {ChoiceMarkWidget::Kind::checkbox, false, QAccessible::CheckBox, false, false},
        {ChoiceMarkWidget::Kind::checkbox, std::nullopt, QAccessible::CheckBox, false, true},
        {ChoiceMarkWidget::Kind::radio, true, QAccessible::RadioButton, true, false},
    };
    for (const Case& c : cases) {
        QWidget row;
        auto* line = new QHBoxLayout(&row);
        auto* mark = new ChoiceMarkWidget(c.kind);
        mark->setMark(c.mark);
        line->addWidget(mark);
        // Nothing ties this label to the mark by a call; standing in the same row is what gives
        // the mark its name.
        line->addWidget(new QLabel(QStringLiteral("Send receipt by e-mail")));
        row.show();
        QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(mark);
        ASSERT_NE(iface, nullptr);
        EXPECT_EQ(iface->role(), c.role);
        EXPECT_EQ(iface->text(QAccessible::Name), QStringLiteral("Send receipt by e-mail"));
        EXPECT_TRUE(iface->state().checkable);
        // The flags in Qt's state are one-bit integer fields; bool() turns them into values that
        // compare with the table's and print as true or false.
        EXPECT_EQ(bool(iface->state().checked), c.checked);
        EXPECT_EQ(bool(iface->state().checkStateMixed), c.mixed);
        EXPECT_EQ(test::namelessControls(&row), QStringList());
    }
}

// A switch reads as a check box, on or off, by the label beside it as that label reads when
// asked, also one filled after the switch was made, else by its form row's label.
TEST(SharedControlNames, ASwitchReadsOnOrOffByItsLabelAsTheLabelReadsNow)
{
    // A switch, its label at first and later, and the name expected in the end. An empty
    // labelAtFirst is a label widget with no text yet, whereas nullopt means that there is no
    // label widget.
    struct Case {
        const char* name;
        bool on;
        // The label beside it, and what is put in it once the switch is made; none: no label.
        std::optional<QString> labelAtFirst;
        QString labelLater;
        QString rowLabel;
        QString reads;
    };
    const Case cases[] = {
        {"a label set when made", false, QStringLiteral("Kun på lager"), {}, {}, QStringLiteral("Kun på lager")},
        {"a label filled later",
         true,
         QString(),
         QStringLiteral("Vis merkede (3)"),
         {},
         QStringLiteral("Vis merkede (3)")},
        {"a label that changes",
         false,
         QStringLiteral("Vis merkede (1)"),
         QStringLiteral("Vis merkede (2)"),
         {},
         QStringLiteral("Vis merkede (2)")},
        {"no label, in a form row", true, std::nullopt, {}, QStringLiteral("Aktiv"), QStringLiteral("Aktiv")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QWidget window;
        auto* line = new QHBoxLayout(&window);
        if (!c.rowLabel.isEmpty())
            line->addWidget(new QLabel(c.rowLabel));
        // Stays null when the case has no label. The switch is then made with a null label and has
        // to take its name from the QLabel before it in the row.
        RichTextView* label = nullptr;
        if (c.labelAtFirst) {
            RichTextBuilder text;
            if (!c.labelAtFirst->isEmpty())
                text.parts = {SimpleRichTextX::normal(*c.labelAtFirst)};
            label = new RichTextView(std::move(text));
        }
        int changes = 0;
        auto* toggle = new GlobalTouchSwitchWidget(
            c.on, [&changes](bool) { ++changes; }, label);
        line->addWidget(toggle);
        window.show();
        // A reader asks before the label gets its final text. Only the presence of the interface
        // is checked at this point, since the name may still be empty.
        QAccessibleInterface* before = QAccessible::queryAccessibleInterface(toggle->switchButton());
        ASSERT_NE(before, nullptr);
        // Skipped when nothing is to be put in later. In the last case the label pointer is null,
        // and its empty labelLater is what keeps the next lines from using it.
        if (!c.labelLater.isEmpty()) {
            RichTextBuilder text;
            text.parts = {SimpleRichTextX::normal(c.labelLater)};
            label->setBuilder(std::move(text));
        }
        QAccessibleInterface* a = QAccessible::queryAccessibleInterface(toggle->switchButton());
        EXPECT_EQ(a->role(), QAccessible::CheckBox);
        EXPECT_EQ(a->text(QAccessible::Name), c.reads);
        EXPECT_TRUE(a->state().checkable);
        EXPECT_EQ(bool(a->state().checked), c.on);
        ASSERT_NE(a->actionInterface(), nullptr);
        a->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        EXPECT_EQ(changes, 1) << "a reader's press turns it";
        // Sets the value outright, so the check holds whatever the press did to it. The state is
        // read through the same interface as before, so it has to follow the switch without a new
        // query.
        toggle->setValue(!c.on);
        EXPECT_EQ(bool(a->state().checked), !c.on);
        EXPECT_EQ(test::namelessControls(&window), QStringList());
    }
}

// Controls that show no label of their own, each named by what stands for one: a filter's header
// row by its criterion and how many of its choices are on, a print cell by what it does, a switch
// by its tip, a phone field by what it holds; each pressed by a reader as by a key.
TEST(SharedControlNames, AControlWithoutALabelIsNamedByWhatStandsForOne)
{
    QWidget window;
    auto* column = new QVBoxLayout(&window);
    int taps = 0;
    // The count becomes part of the name, "Status, 2". The second row has no count and reads its
    // title alone, with no number after it.
    auto* filter =
        new GlobalFilterListItem({.title = QStringLiteral("Status"), .count = 2, .onTap = [&taps] { ++taps; }});
    auto* unset = new GlobalFilterListItem({.title = QStringLiteral("Butikk")});
    int prints = 0;
    auto* print = new GlobalPrintButtonCellWidget([&prints] { ++prints; });
    auto* toggle = new GlobalTouchSwitchWidget(
        true, [](bool) {}, nullptr);
    // The tip goes on the inner switch button, the widget a reader asks. The switch has no label
    // and its row holds no other text, so the tip is all there is to name it.
    toggle->switchButton()->setToolTip(QStringLiteral("Disable rule"));
    auto* phone = new GlobalPhoneNumberInputWidget(GlobalPhoneNumberInputOptions{});
    // An amount whose hint is an example value, beside its payment method's name.
    auto* cash = new QWidget;
    auto* cashRow = new QHBoxLayout(cash);
    cashRow->addWidget(new QLabel(QStringLiteral("Kontant")));
    // By its hint alone this field would be announced as "0". The payment method's label in the
    // same row says what the amount is for and has to come first.
    auto* amount = new GlobalTextFieldWidget({.hint = QStringLiteral("0")});
    cashRow->addWidget(amount);
    for (QWidget* w : QList<QWidget*>{filter, unset, print, toggle, phone, cash})
        column->addWidget(w);
    window.show();
    // This test chooses no language, so the names that come from the catalogue are compared with
    // the catalogue's present texts and not with fixed strings.
    const AppLocalizations& l = AppLocalizations::current();
    // A null pressed means that the press is not tried for that control. The others point to the
    // counter that their callback raises.
    const struct {
        const char* kind;
        QWidget* control;
        QAccessible::Role role;
        QString reads;
        int* pressed;
    } cases[] = {
        {"a filter's header row with choices on", filter->row(), QAccessible::Button, QStringLiteral("Status, 2"),
         &taps},
        {"a filter's header row with none", unset->row(), QAccessible::Button, QStringLiteral("Butikk"), nullptr},
        {"a print cell under no header", print, QAccessible::Button, l.print(), &prints},
        {"a switch with a tip only", toggle->switchButton(), QAccessible::CheckBox, QStringLiteral("Disable rule"),
         nullptr},
        {"a phone field with neither label nor hint", phone->findChild<QLineEdit*>(QStringLiteral("phoneNumberEditor")),
         QAccessible::EditableText, l.mobile(), nullptr},
        {"a field whose hint is an example value", amount->editor(), QAccessible::EditableText,
         QStringLiteral("Kontant"), nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        // The phone editor is looked up by object name, which gives null if the name does not
        // match. Stopping here keeps the query from getting a null widget.
        ASSERT_NE(c.control, nullptr);
        QAccessibleInterface* a = QAccessible::queryAccessibleInterface(c.control);
        ASSERT_NE(a, nullptr);
        EXPECT_EQ(a->role(), c.role);
        EXPECT_EQ(a->text(QAccessible::Name), c.reads);
        if (c.pressed) {
            ASSERT_NE(a->actionInterface(), nullptr);
            const int before = *c.pressed;
            a->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
            EXPECT_EQ(*c.pressed, before + 1) << "a reader's press does what the key does";
        }
    }
    // Both parts change after the row has been read. With the count back at 0 the number has to go
    // as well: "Statuser", not "Statuser, 0".
    filter->setTitle(QStringLiteral("Statuser"));
    filter->setCount(0);
    EXPECT_EQ(QAccessible::queryAccessibleInterface(filter->row())->text(QAccessible::Name), QStringLiteral("Statuser"))
        << "read as it shows now";
    EXPECT_EQ(test::namelessControls(&window), QStringList());
}

TEST(SharedControlNames, EverySymbolOnlyControlIsNamedByWhatItDoes)
{
    QWidget window;
    auto* column = new QVBoxLayout(&window);
    auto* close = new GlobalDialogCloseButtonWidget([] {});
    GlobalTextFieldSearchOptions searchOptions;
    searchOptions.hint = QStringLiteral("Søk etter produkt");
    // Without this callback the search field makes no clear button, and there would be no cross to
    // look up below.
    searchOptions.onCleared = [] {};
    auto* search = new GlobalTextFieldSearchWidget(searchOptions);
    auto* options = new GlobalButtonOptions(QString(), {{QStringLiteral("Slett"), [] {}}});
    // One button with two parts: the main one labelled "Lagre" and a menu of more. The menu's name
    // ends in the main button's label, since a bare "More" would not say which button it belongs
    // to.
    auto* withMenu = new GlobalButton(
        GlobalButtonKind::primary, QStringLiteral("Lagre"), [] {},
        ButtonOptions{.menu = MoreOptions{{{QStringLiteral("Lagre som"), [] {}}}}});
    auto* remove = new GlobalDeleteButtonCellWidget(false, 1, [] {});
    remove->setFixedSize(48, 48);
    GlobalCheckboxListTileOptions tileOptions;
    tileOptions.titleText = QStringLiteral("Vis utgåtte");
    auto* tile = new GlobalCheckboxListTileWidget(tileOptions);
    auto* switchLabel = new QLabel(QStringLiteral("Kun på lager"));
    auto* toggle = new GlobalTouchSwitchWidget(
        false, [](bool) {}, switchLabel);
    auto* copyValue = new GlobalCopyToClipboardButton(QStringLiteral("SKU-1"));
    auto* copyIcon = new GlobalAnimatedCopyIconButton(QStringLiteral("SKU-1"));
    for (QWidget* w : QList<QWidget*>{close, search, options, withMenu, remove, tile, toggle, copyValue, copyIcon})
        column->addWidget(w);
    window.resize(600, 700);
    window.show();
    // Text in the field brings the clear cross into view. The loop below asserts that every
    // control is visible, so this has to come before it, along with the events it leads to.
    search->lineEdit()->setText(QStringLiteral("hjelm"));
    QCoreApplication::processEvents();
    // Gives null when no child has the name, which the loop turns into a failed case instead of a
    // crash.
    const auto find = [&](QWidget* in, const char* objectName) -> QWidget* {
        return in->findChild<QWidget*>(QString::fromLatin1(objectName));
    };
    // The catalogue's words are expected in English although no language is set in this test. It
    // therefore counts on tests that change the language to put it back. The Norwegian names are
    // labels the test supplied itself.
    const struct {
        const char* name;
        QWidget* control;
        const char* accessibleName;
    } cases[] = {
        {"a dialog's close cross", close, "Close"},
        {"a search field's clear cross", find(search, "searchClear"), "Clear the search"},
        {"an options button without a label", options, "More"},
        {"a button's menu of more, named with its button", find(withMenu, "buttonMoreOptions"), "More, Lagre"},
        {"a row's delete", remove, "Delete"},
        {"a check box row", find(tile, "checkboxListTileRow"), "Vis utgåtte"},
        {"a check box row's mark", find(tile, "checkboxMark"), "Vis utgåtte"},
        {"a switch beside its label", find(toggle, "touchSwitch"), "Kun på lager"},
        {"a copy button", copyValue, "Copy"},
        {"a copy icon", copyIcon, "Copy"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NE(c.control, nullptr);
        ASSERT_TRUE(c.control->isVisible());
        QAccessibleInterface* a = QAccessible::queryAccessibleInterface(c.control);
        ASSERT_NE(a, nullptr);
        EXPECT_EQ(a->text(QAccessible::Name), QString::fromUtf8(c.accessibleName));
    }
    // The table names the controls known to the test; this walks the whole window and would find
    // one that the table left out.
    EXPECT_EQ(test::namelessControls(&window), QStringList());
}

TEST(SharedControlNames, ANameFromTheCatalogueFollowsALanguageChange)
{
    LocalizationScope& scope = LocalizationScope::instance();
    // An empty code means that no app language has been chosen. The locale's language is then
    // noted instead, so that there is a code to set at the end.
    const QString before = scope.appLanguageCode().isEmpty() ? scope.locale().languageCode : scope.appLanguageCode();
    // Set before the widgets are made, so their first names are Norwegian. The same widgets are
    // then read in the other languages, which shows that the names follow the change and are not
    // fixed when made.
    scope.setAppLanguageCode(QStringLiteral("nb"));
    QWidget window;
    auto* column = new QVBoxLayout(&window);
    auto* close = new GlobalDialogCloseButtonWidget([] {});
    GlobalTextFieldSearchOptions searchOptions;
    searchOptions.hint = QStringLiteral("Søk etter produkt");
    searchOptions.onCleared = [] {};
    auto* search = new GlobalTextFieldSearchWidget(searchOptions);
    auto* options = new GlobalButtonOptions(QString(), {{QStringLiteral("Slett"), [] {}}});
    auto* eye = new PinEyeButton(QStringLiteral("pinEye"));
    auto* numpad = new GlobalTouchNumpadWidget([](int) {}, [] {});
    GlobalDateFieldOptions dateOptions;
    dateOptions.label = QStringLiteral("Dato");
    dateOptions.showCalendarButton = true;
    auto* date = new GlobalDateFieldWidget(dateOptions);
    for (QWidget* w : QList<QWidget*>{close, search, options, eye, numpad, date})
        column->addWidget(w);
    window.resize(600, 900);
    window.show();
    // Makes the clear cross appear before the names are read; processEvents lets the queued work
    // of showing the window and the cross run.
    search->lineEdit()->setText(QStringLiteral("hjelm"));
    QCoreApplication::processEvents();
    struct Case {
        const char* name;
        QWidget* control;
        const char* nb;
        const char* en;
        const char* de;
    };
    // Two kinds of words meet in the calendar's name: "Velg dato" is translated, while "Dato" is
    // the label this test gave the field and stays the same in every language.
    const Case cases[] = {
        {"a dialog's close cross", close, "Lukk", "Close", "Schließen"},
        {"a search field's clear cross", search->findChild<QWidget*>(QStringLiteral("searchClear")), "Tøm søket",
         "Clear the search", "Suche leeren"},
        {"an options button without a label", options, "Mer", "More", "Mehr"},
        {"the PIN's eye", eye, "Vis PIN-koden", "Show PIN", "PIN anzeigen"},
        {"the numpad's back key", numpad->backKey(), "Slett siste siffer", "Delete the last digit",
         "Letzte Ziffer löschen"},
        {"a date field's calendar, by its field", date->calendarButton(), "Velg dato, Dato", "Choose date, Dato",
         "Datum wählen, Dato"},
    };
    // The name is a pointer to a member of Case, so each language picks its own column of the
    // table through c.*name. Norwegian comes last, so the change back to the first language is
    // covered too.
    const struct {
        QString language;
        const char* Case::*name;
    } languages[] = {
        {QStringLiteral("en"), &Case::en}, {QStringLiteral("de"), &Case::de}, {QStringLiteral("nb"), &Case::nb}};
    for (const auto& language : languages) {
        scope.setAppLanguageCode(language.language);
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.name) + " in " + language.language.toStdString());
            ASSERT_NE(c.control, nullptr);
            QAccessibleInterface* a = QAccessible::queryAccessibleInterface(c.control);
            ASSERT_NE(a, nullptr);
            EXPECT_EQ(a->text(QAccessible::Name), QString::fromUtf8(c.*language.name));
        }
    }
    scope.setAppLanguageCode(before);
}

// A button repeated in every row reads what it does and its row, in the language chosen, with the
// row as it reads when read; a long row is cut in the name and read whole as the description. A
// reader's press does what a click does. Two rows' buttons that read alike are found.
TEST(SharedControlNames, AButtonRepeatedInRowsReadsItsActionAndItsRow)
{
    LocalizationScope& scope = LocalizationScope::instance();
    const QString before = scope.appLanguageCode().isEmpty() ? scope.locale().languageCode : scope.appLanguageCode();
    scope.setAppLanguageCode(QStringLiteral("nb"));
    QWidget window;
    auto* column = new QVBoxLayout(&window);
    int pressed = 0;
    const auto press = [&pressed] { ++pressed; };
    // Puts the button in a row widget of its own, after its neighbour if there is one, and returns
    // the button so that a case can be written as one expression. Rows go into the column in the
    // order of the table.
    const auto inRow = [column](QWidget* button, QWidget* beside = nullptr) {
        auto* row = new QWidget;
        auto* line = new QHBoxLayout(row);
        if (beside)
            line->addWidget(beside);
        line->addWidget(button);
        column->addWidget(row);
        return button;
    };
    auto* serial = new QLineEdit(QStringLiteral("SN-1001"));
    // The field has a name and a text. The button's name must use the text, the serial number, and
    // not the word "Serienummer".
    serial->setAccessibleName(QStringLiteral("Serienummer"));
    const QString note = QStringLiteral("Kunden vil hente sykkelen på fredag etter klokken fire");
    struct Case {
        const char* kind;
        QWidget* button;
        const char* nb;
        const char* en;
        const char* description;
    };
    // The order matters, since the buttons are given their names by index below. The long note is
    // cut after a whole word, "fredag", and is the only case with a description: the short rows
    // are already read in full.
    const Case cases[] = {
        {"a labelled button", inRow(new GlobalButton(GlobalButtonKind::text, QStringLiteral("Fjern"), press)),
         "Fjern, Sykkelhjelm Pro", "Remove, Sykkelhjelm Pro", ""},
        {"a symbol-only button",
         inRow(new GlobalButton(GlobalButtonKind::icon, QString(), press, ButtonOptions{.icon = QStringLiteral("+")})),
         "Én til, 0,50", "One more, 0,50", ""},
        {"a delete cell", inRow(new GlobalDeleteButtonCellWidget(false, 1, press)), "Slett, Garmin Edge 540",
         "Delete, Garmin Edge 540", ""},
        {"a delete cell of a long note", inRow(new GlobalDeleteButtonCellWidget(false, 1, press)),
         "Slett, Kunden vil hente sykkelen på fredag…", "Delete, Kunden vil hente sykkelen på fredag…",
         "Kunden vil hente sykkelen på fredag etter klokken fire"},
        {"a delete cell beside the field it names", inRow(new GlobalDeleteButtonCellWidget(false, 1, press), serial),
         "Slett, SN-2002", "Delete, SN-2002", ""},
    };
    // Action and row are both handed over as something to call, not as finished text. The member
    // function of AppLocalizations can be asked again in a new language, and the lambda is asked
    // for the row as it is at that moment, so neither part goes stale.
    nameRowButton(cases[0].button, &AppLocalizations::remove, [] { return QStringLiteral("Sykkelhjelm Pro"); });
    nameRowButton(cases[1].button, &AppLocalizations::quantityMoreButtonName, [] { return QStringLiteral("0,50"); });
    nameRowButton(cases[2].button, &AppLocalizations::delete_, [] { return QStringLiteral("Garmin Edge 540"); });
    nameRowButton(cases[3].button, &AppLocalizations::delete_, [note] { return note; });
    // Reads the field through its pointer at each call. The text is "SN-1001" when the button is
    // named and "SN-2002" when it is read, and the second is expected.
    nameRowButton(cases[4].button, &AppLocalizations::delete_, [serial] { return serial->text(); });
    window.resize(700, 500);
    window.show();
    // The row as it reads now: a serial number typed after the button was named.
    serial->setText(QStringLiteral("SN-2002"));
    for (const char* language : {"nb", "en"}) {
        scope.setAppLanguageCode(QString::fromLatin1(language));
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.kind) + " in " + language);
            QAccessibleInterface* a = QAccessible::queryAccessibleInterface(c.button);
            ASSERT_NE(a, nullptr);
            EXPECT_EQ(a->role(), QAccessible::Button);
            // language is a plain character pointer, so the text is compared with strcmp; == would
            // compare addresses.
            EXPECT_EQ(a->text(QAccessible::Name), QString::fromUtf8(std::strcmp(language, "nb") == 0 ? c.nb : c.en));
            EXPECT_EQ(a->text(QAccessible::Description), QString::fromUtf8(c.description));
        }
    }
    // A pass of its own, outside the loop over languages, so that each button is pressed once. All
    // five share one counter, which is why the count is taken before each press and must grow by
    // one.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        const int was = pressed;
        QAccessibleInterface* a = QAccessible::queryAccessibleInterface(c.button);
        ASSERT_NE(a->actionInterface(), nullptr);
        a->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        EXPECT_EQ(pressed, was + 1);
    }
    EXPECT_EQ(test::namelessControls(&window), QStringList());
    // Checked before the two equal rows are added, to show that the five rows are told apart: the
    // three delete buttons share their action word and differ by their row.
    EXPECT_EQ(test::rowButtonsReadAlike(&window), QStringList());
    // Two rows' buttons that read only what they do cannot be told apart.
    for (int i = 0; i < 2; ++i)
        inRow(new GlobalButton(GlobalButtonKind::text, QStringLiteral("Fjern"), press))
            ->setObjectName(QStringLiteral("lineRemove"));
    // A widget added to the layout of a visible window is shown through a queued call, so the
    // events have to run before the two new rows count as part of what is on show.
    QCoreApplication::processEvents();
    const QStringList alike = test::rowButtonsReadAlike(&window);
    // One entry for the pair and not one for each button. The earlier "Fjern" button is not drawn
    // into it, as its name carries its row.
    ASSERT_EQ(alike.size(), 1);
    EXPECT_TRUE(alike.first().contains(QStringLiteral("\"lineRemove\""))) << alike.first().toStdString();
    scope.setAppLanguageCode(before);
}

// Every choice among several reads as a radio button of its label, ticked or not, and without the
// glyph that draws its mark; a plain button with a glyph reads its label alone.
TEST(SharedControlNames, AChoiceReadsAsARadioButtonOfItsLabelWithItsStateAndNotItsGlyph)
{
    QWidget window;
    auto* column = new QVBoxLayout(&window);
    int pressed = 0;
    const auto press = [&pressed] { ++pressed; };
    // choice has three values: true for the chosen one, false for another of the group, and unset
    // for a button that is no choice at all, like the plain one below.
    auto* chosenCurrency = new GlobalButton(GlobalButtonKind::primary, QStringLiteral("Euro"), press,
                                            ButtonOptions{.leftAligned = true, .choice = true});
    auto* otherCurrency = new GlobalButton(GlobalButtonKind::secondary, QStringLiteral("US-dollar"), press,
                                           ButtonOptions{.leftAligned = true, .choice = false});
    auto* chosenSegment = new GlobalRadioButtonWidget(
        {.label = QStringLiteral("Kort"), .icon = QStringLiteral("◉"), .selected = true, .onPressed = press});
    auto* otherSegment = new GlobalRadioButtonWidget({.label = QStringLiteral("Kontant"), .onPressed = press});
    auto* chosenTile =
        new GlobalTrailingRadioListTileWidget({.selected = true, .onTap = press, .title = QStringLiteral("Hentes")});
    auto* otherTile =
        new GlobalTrailingRadioListTileWidget({.selected = false, .onTap = press, .title = QStringLiteral("Sendes")});
    // Has a glyph but no choice set. It must stay a button, so a glyph alone does not turn a
    // control into a radio button.
    auto* plain = new GlobalButton(GlobalButtonKind::secondary, QStringLiteral("Ny kunde"), press,
                                   ButtonOptions{.icon = QStringLiteral("＋")});
    struct Case {
        const char* kind;
        QWidget* control;
        QAccessible::Role role;
        const char* name;
        // nullopt means that the control is not checkable. It is then expected to be unchecked as
        // well, which is what value_or(false) below stands for.
        std::optional<bool> checked;
    };
    const Case cases[] = {
        {"the chosen currency", chosenCurrency, QAccessible::RadioButton, "Euro", true},
        {"another currency", otherCurrency, QAccessible::RadioButton, "US-dollar", false},
        {"the chosen segment", chosenSegment, QAccessible::RadioButton, "Kort", true},
        {"another segment", otherSegment, QAccessible::RadioButton, "Kontant", false},
        {"the chosen tile", chosenTile->tile(), QAccessible::RadioButton, "Hentes", true},
        {"another tile", otherTile->tile(), QAccessible::RadioButton, "Sendes", false},
        {"a button with a glyph", plain, QAccessible::Button, "Ny kunde", std::nullopt},
    };
    for (QWidget* w :
         {static_cast<QWidget*>(chosenCurrency), static_cast<QWidget*>(otherCurrency),
          static_cast<QWidget*>(chosenSegment), static_cast<QWidget*>(otherSegment), static_cast<QWidget*>(chosenTile),
          static_cast<QWidget*>(otherTile), static_cast<QWidget*>(plain)})
        column->addWidget(w);
    window.resize(500, 600);
    window.show();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        QAccessibleInterface* a = QAccessible::queryAccessibleInterface(c.control);
        ASSERT_NE(a, nullptr);
        EXPECT_EQ(a->role(), c.role);
        EXPECT_EQ(a->text(QAccessible::Name), QString::fromUtf8(c.name));
        // A choice that is not ticked must still be checkable. Otherwise a reader could not tell
        // "US-dollar", not chosen, from a button that can never be ticked.
        EXPECT_EQ(bool(a->state().checkable), c.checked.has_value());
        EXPECT_EQ(bool(a->state().checked), c.checked.value_or(false));
        // The seven controls share one counter, so the growth is measured from just before each
        // press.
        const int was = pressed;
        ASSERT_NE(a->actionInterface(), nullptr);
        a->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        EXPECT_EQ(pressed, was + 1);
    }
    // The owner chooses another: the state follows.
    otherSegment->setSelected(true);
    chosenSegment->setSelected(false);
    otherTile->setSelected(true);
    // Each control was told its new state by a call of its own, and the interface is asked again
    // after those calls. The segment that was chosen has to read as not checked, so the state is
    // lost as well as gained.
    EXPECT_TRUE(QAccessible::queryAccessibleInterface(otherSegment)->state().checked);
    EXPECT_FALSE(QAccessible::queryAccessibleInterface(chosenSegment)->state().checked);
    EXPECT_TRUE(QAccessible::queryAccessibleInterface(otherTile->tile())->state().checked);
    // The mark is still drawn for the eye.
    EXPECT_TRUE(chosenCurrency->text().startsWith(QStringLiteral("◉")));
    // The glyph is part of the button's own text, a filled mark for the chosen and an empty one
    // for the other. The names "Euro" and "US-dollar" above therefore cannot simply be that text.
    EXPECT_TRUE(otherCurrency->text().startsWith(QStringLiteral("○")));
    EXPECT_EQ(test::namelessControls(&window), QStringList());
}
