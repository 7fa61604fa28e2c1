/*
 * Drives the note widgets and the PIN hold builder in a test process and reads back their text,
 * size, pixels and reports. The fixture supplies a window with a column layout; a note test adds
 * widgets to it, calls show() and then sends clicks and keys. The note cell test follows an edit
 * through the dialog layer on that window and back into the cell, with a callback collecting what
 * is reported. The hold tests put nothing in the window and depend on the fixture's virtual clock,
 * which they move with advance().
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>

#include "core/keyboard/key_router.h"
#include "core/theme/app_theme.h"
#include "core/theme/symbol_icon.h"
#include "core/time/clock.h"
#include "support/keys.h"
#include "support/pump.h"
#include "support/scoped_theme.h"
#include "support/screenshot.h"
#include "widgets/buttons.h"
#include "widgets/dialog_host.h"
#include "widgets/notes.h"
#include "widgets/symbol_icon_view.h"
#include "widgets/text_field.h"

using namespace tallyra;

namespace {

class NoteViewsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        KeyRouter::instance().install();
        window.resize(700, 480);
        column = new QVBoxLayout(&window);
    }
    void TearDown() override { DialogHost::of(&window)->closeAll(); }
    // Call this after adding the test's widgets: the stretch goes in last and takes the spare
    // height, so the widgets above it are not pulled tall. A widget added later has to be inserted
    // before the stretch.
    void show()
    {
        column->addStretch();
        test::showActive(&window);
    }
    DialogLayer* top() { return DialogHost::of(&window)->top(); }
    // Null both when no dialog is open and when the top one has no such field, so a null check
    // tells whether the note dialog is there.
    GlobalTextFieldWidget* dialogField()
    {
        return top() ? top()->findChild<GlobalTextFieldWidget*>(QStringLiteral("textareaDialogField")) : nullptr;
    }

    // Declared first, so it is in place before the window is built and goes after the window's
    // widgets are destroyed.
    ScopedVirtualClock vc;
    QWidget window;
    QVBoxLayout* column = nullptr;
};

const QString kSevenLineNote = QStringLiteral("Line 1\nLine 2\nLine 3\nLine 4\nLine 5\nLine 6\nLine 7");

TEST_F(NoteViewsTest, AnEmptyNoteIsItsEditButtonOrNothing)
{
    int edits = 0;
    // None of the three has a note text. With onEdit set, what remains is the edit button,
    // labelled according to internal; bare has no onEdit and so neither a button nor a size.
    auto* internal = new GlobalEditableNoteWidget({.internal = true, .onEdit = [&] { ++edits; }});
    auto* visible = new GlobalEditableNoteWidget({.onEdit = [&] { ++edits; }});
    auto* bare = new GlobalEditableNoteWidget({.internal = true});
    for (auto* w : {internal, visible, bare})
        column->addWidget(w);
    show();
    ASSERT_NE(internal->editButton(), nullptr);
    EXPECT_EQ(internal->findChildren<QWidget*>(Qt::FindDirectChildrenOnly).size(), 1) << "the button alone";
    EXPECT_EQ(internal->noteText(), nullptr);
    EXPECT_EQ(internal->editButton()->text(), QStringLiteral("Internal note"));
    EXPECT_EQ(visible->editButton()->text(), QStringLiteral("Visible note"));
    // The outlined edit symbol before the label, in the outline buttons' colour.
    for (GlobalEditableNoteWidget* note : {internal, visible}) {
        auto* symbol = note->editButton()->findChild<SymbolIconView*>(QStringLiteral("buttonSymbol"));
        ASSERT_NE(symbol, nullptr);
        EXPECT_EQ(symbol->codePoint(), ViewGlyph::edit);
        EXPECT_FALSE(symbol->isRounded());
        EXPECT_EQ(symbol->color(), ThemeManager::instance().palette().outlineButtonForeground());
    }
    EXPECT_EQ(bare->editButton(), nullptr);
    EXPECT_EQ(bare->size(), QSize(0, 0));
    QTest::mouseClick(internal->editButton(), Qt::LeftButton);
    EXPECT_EQ(edits, 1);
}

TEST_F(NoteViewsTest, ANoteCardShowsOneToFiveLinesSelectableWithItsTitle)
{
    auto* seven = new GlobalEditableNoteWidget({.note = kSevenLineNote,
                                                .internal = true,
                                                .onEdit = [] {},
                                                .title = QStringLiteral("Internal note from the workshop")});
    // The tags would vanish and turn the words bold if the text were read as HTML; they must come
    // back unchanged.
    auto* one = new GlobalEditableNoteWidget({.note = QStringLiteral("<b>Gate code</b> 1234")});
    column->addWidget(seven);
    column->addWidget(one);
    show();
    EXPECT_EQ(seven->shownLineCount(), 5);
    EXPECT_EQ(one->shownLineCount(), 1);
    EXPECT_EQ(seven->editButton()->text(), QStringLiteral("Edit"));
    EXPECT_EQ(one->noteText()->toPlainText(), QStringLiteral("<b>Gate code</b> 1234")) << "plain text";
    EXPECT_EQ(seven->titleLabel()->textFormat(), Qt::PlainText);
    // The note's dark yellow, a shade darker than 9B7200 so its text reads on the light yellow.
    EXPECT_EQ(GlobalEditableNoteWidget::borderColor(true), QColor::fromRgba(0xFF846100));
    EXPECT_EQ(GlobalEditableNoteWidget::backgroundColor(false), QColor::fromRgba(0xFFF7E8D3));
    test::screenshot(&window, QStringLiteral("note_cards"));

    // The selection covers the whole text, not the part in view: seven lines reach the clipboard
    // while the card shows five.
    seven->noteText()->setFocus(Qt::MouseFocusReason);
    seven->noteText()->selectAll();
    seven->noteText()->copy();
    EXPECT_EQ(QApplication::clipboard()->text(), kSevenLineNote);
}

TEST_F(NoteViewsTest, ANoteCardKeepsItsTextUnderTheApplicationTheme)
{
    // The theme's field rules (fill, border, padding) must not reach the note's text.
    test::ScopedTheme theme(RetailThemeSetting::tallyraDefault);
    auto* note = new GlobalEditableNoteWidget({.note = QStringLiteral("Customer picks up on Friday"), .onEdit = [] {}});
    column->addWidget(note);
    show();
    QPlainTextEdit* text = note->noteText();
    EXPECT_EQ(note->shownLineCount(), 1);
    EXPECT_GE(text->viewport()->height(), text->fontMetrics().height());
    EXPECT_GE(text->viewport()->width(), text->fontMetrics().horizontalAdvance(text->toPlainText()));
    // The card's tint shows behind the text, not a field's fill.
    const QImage shot = note->grab().toImage();
    // A point two pixels in from the viewport's right edge and one down from its top, where the
    // short text leaves the background free. It is mapped to the note because grab() paints the
    // whole card. Widget coordinates equal image pixels at a device pixel ratio of 1.
    const QPoint free = text->viewport()->mapTo(note, QPoint(text->viewport()->width() - 2, 1));
    EXPECT_EQ(shot.pixelColor(free), GlobalEditableNoteWidget::backgroundColor(false));

    // A note that wraps in a narrow card shows every line without a scroll bar.
    auto* narrow = new GlobalEditableNoteWidget(
        {.note = QStringLiteral("Customer picks up on Friday after work, call before five"), .onEdit = [] {}});
    narrow->setFixedWidth(300);
    // Index 1 lies between the first note and the stretch added by show(). The window is already
    // visible, so events are pumped to let the layout run before the lines are counted.
    column->insertWidget(1, narrow, 0, Qt::AlignLeft);
    test::pumpEvents(20);
    EXPECT_GE(narrow->shownLineCount(), 2);
    EXPECT_FALSE(narrow->noteText()->verticalScrollBar()->isVisible());
}

TEST_F(NoteViewsTest, TheNoteCellShowsOneLineAndReportsOnlyAChangedText)
{
    QStringList reported;
    auto* before = new QLineEdit;
    auto* cell = new GlobalListItemTextDialogFieldWidget(QStringLiteral("Call first\nGate 1234"),
                                                         [&](const QString& t) { reported.append(t); });
    // The test's own fields, named as the table's column would name the cell.
    before->setAccessibleName(QStringLiteral("Before"));
    cell->field()->editor()->setAccessibleName(QStringLiteral("Note"));
    column->addWidget(before);
    column->addWidget(cell);
    show();
    EXPECT_EQ(cell->shownText(), QStringLiteral("Call first Gate 1234"));
    test::screenshot(&window, QStringLiteral("note_cell"));
    // At rest the cell's box has no visible line: its edge is its fill; focused, the border shows.
    auto* box = cell->findChild<QWidget*>(QStringLiteral("tallyraFieldBox"));
    ASSERT_NE(box, nullptr);
    const QColor fill = ThemeManager::instance().palette().inputFieldBackground();
    const QImage resting = box->grab().toImage();
    // The sample is the middle of the top edge, away from the corners. name() gives the colour as
    // #rrggbb, so alpha plays no part in the comparison.
    EXPECT_EQ(resting.pixelColor(box->width() / 2, 0).name(), fill.name()) << "no line at rest";
    cell->field()->editor()->setFocus();
    test::pumpEvents(3);
    const QImage focusedBox = box->grab().toImage();
    EXPECT_NE(focusedBox.pixelColor(box->width() / 2, 0).name(), fill.name()) << "the focused border";
    test::screenshot(&window, QStringLiteral("note_cell_focused"));
    // Focus leaves the cell so that the next setFocus() is a fresh entry and not a call on a field
    // that already has it.
    before->setFocus();
    test::pumpEvents(3);

    // Dismissed, then confirmed unchanged: nothing changes.
    cell->field()->editor()->setFocus();
    test::tap(Qt::Key_Return);
    ASSERT_NE(dialogField(), nullptr) << "Enter opens the note dialog";
    EXPECT_EQ(dialogField()->text(), QStringLiteral("Call first\nGate 1234"));
    test::tap(Qt::Key_Escape);
    test::pumpEvents(5);
    cell->field()->editor()->setFocus();
    test::tap(Qt::Key_Return);
    ASSERT_NE(dialogField(), nullptr);
    // Ctrl+Enter confirms with the text untouched. The list is checked after both rounds, so
    // neither Escape nor an unchanged confirmation may report.
    test::tap(Qt::Key_Return, Qt::ControlModifier);
    test::pumpEvents(5);
    EXPECT_TRUE(reported.isEmpty());
    EXPECT_EQ(cell->note(), QStringLiteral("Call first\nGate 1234"));

    // A tap opens it too; a new text is reported and shown on one line.
    QTest::mouseClick(cell->field()->editor(), Qt::LeftButton);
    ASSERT_NE(dialogField(), nullptr);
    // The test selects nothing itself, so the cut relies on the dialog opening with its text
    // selected. Any rest of the old note would show up in the reported text.
    test::tap(Qt::Key_X, Qt::ControlModifier);
    test::typeText(QStringLiteral("Ring twice"));
    test::tap(Qt::Key_Return, Qt::ControlModifier);
    test::pumpEvents(5);
    EXPECT_EQ(reported, QStringList{QStringLiteral("Ring twice")});
    EXPECT_EQ(cell->shownText(), QStringLiteral("Ring twice"));
}

TEST_F(NoteViewsTest, APinHoldTicksWhenTheShownSecondsChangeAndEndsOnce)
{
    const QDateTime now = vc->now();
    QList<PinHold> built;
    int ended = 0;
    GlobalPinHoldBuilder holdView(
        TenantUserPinLock{false, api::DateTime::fromQDateTime(now.addMSecs(2300))},
        [&](const PinHold& h) {
            built.append(h);
            return new QWidget;
        },
        [&] { ++ended; });
    // The remaining time is rounded up to whole seconds: 2300 ms shows 3. After 299 ms there are
    // 2001 ms left, still 3; one more leaves 2000, which shows 2. Likewise 1001 ms shows 2 and
    // 1000 ms shows 1.
    EXPECT_EQ(holdView.hold(), (PinHold{PinHoldENUM::wait, 3}));
    vc->advance(299);
    EXPECT_EQ(holdView.hold().seconds, 3);
    vc->advance(1);
    EXPECT_EQ(holdView.hold().seconds, 2) << "the first tick after 300 ms";
    vc->advance(999);
    EXPECT_EQ(holdView.hold().seconds, 2);
    vc->advance(1);
    EXPECT_EQ(holdView.hold().seconds, 1);
    // Now 299 + 1 + 999 + 1 + 1000 = 2300 ms have passed. The hold turns to none at once, while
    // the end callback waits for the event loop.
    vc->advance(1000);
    EXPECT_EQ(holdView.hold().kind, PinHoldENUM::none);
    EXPECT_EQ(ended, 0) << "not before the next turn of the event loop";
    tallyra::test::settle();
    EXPECT_EQ(ended, 1);
    EXPECT_FALSE(holdView.hasPendingTick());
    vc->advance(5000);
    tallyra::test::settle();
    EXPECT_EQ(ended, 1);
    // The builder ran for the first value and then for each change, the last time with 0 for the
    // ended hold. A rebuild within an unchanged second would add a duplicate here.
    QList<int> seconds;
    for (const auto& h : built)
        seconds.append(h.seconds);
    EXPECT_EQ(seconds, (QList<int>{3, 2, 1, 0}));
}

TEST_F(NoteViewsTest, APastOrLockedHoldSchedulesNoTick)
{
    const QDateTime now = vc->now();
    int ended = 0;
    GlobalPinHoldBuilder past(
        TenantUserPinLock{false, api::DateTime::fromQDateTime(now.addSecs(-5))}, [](const PinHold&) { return nullptr; },
        [&] { ++ended; });
    EXPECT_EQ(past.hold().kind, PinHoldENUM::none);
    EXPECT_FALSE(past.hasPendingTick());
    // The lock wins over the time: the deadline is 60 seconds ahead, yet no countdown is shown and
    // so no tick is needed.
    past.setLock(TenantUserPinLock{true, api::DateTime::fromQDateTime(now.addSecs(60))});
    EXPECT_EQ(past.hold().kind, PinHoldENUM::locked);
    EXPECT_FALSE(past.hasPendingTick());
    past.setLock(TenantUserPinLock{false, api::DateTime::fromQDateTime(now.addMSecs(1500))});
    EXPECT_EQ(past.hold(), (PinHold{PinHoldENUM::wait, 2}));
    EXPECT_TRUE(past.hasPendingTick());
    // The clock has not moved, so the new 1500 ms wait is still running. The zero also shows that
    // neither the past deadline nor the lock counted as an end.
    tallyra::test::settle();
    EXPECT_EQ(ended, 0);
}

} // namespace
