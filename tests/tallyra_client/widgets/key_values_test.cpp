/*
 * Checks label and value rows, info boxes, message boxes and text icons by reading back their
 * geometry, styles and reactions to input. Tests on the fixture add widgets to its column and then
 * call show, and only after that are sizes and positions laid out and fit to measure. The message
 * box and the text icon are checked without a window. At the end, one sample page is rendered
 * under two themes, where its texts are checked before the picture is taken.
 */
#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QHBoxLayout>
#include <QLabel>
#include <QStringList>
#include <QTest>
#include <QVBoxLayout>
#include <memory>

#include "core/keyboard/callback_shortcuts.h"
#include "core/keyboard/key_router.h"
#include "core/theme/app_theme.h"
#include "core/time/clock.h"
#include "core/ui/focus_node.h"
#include "support/keys.h"
#include "support/pump.h"
#include "support/scoped_theme.h"
#include "support/screenshot.h"
#include "widgets/banner.h"
#include "widgets/key_values.h"
#include "widgets/rich_text.h"
#include "widgets/small_views.h"

using namespace tallyra;

namespace {

// Holds one narrow window with a vertical column. Widgets added to the column belong to the
// window, so tests never delete them.
class KeyValuesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        KeyRouter::instance().install();
        // Copying a value reports through the banner, so it needs a window to appear in before any
        // test clicks.
        GlobalBanner::init(&window);
        window.resize(420, 400);
    }
    void TearDown() override { GlobalBanner::reset(); }

    // Call it once, after the last widget has been added: the stretch then sits at the bottom and
    // takes the spare height, so the rows keep their natural size.
    void show()
    {
        column->addStretch(1);
        test::showActive(&window);
    }

    ScopedVirtualClock clock;
    QWidget window;
    // Built from the address of window, so it must stay declared after it.
    QVBoxLayout* column = new QVBoxLayout(&window);
};

TEST_F(KeyValuesTest, AValueThatLaterNeedsThreeLinesGrowsItsRowAndItsLabel)
{
    auto* values = new GlobalIntrinsicKeyValuesWidget(
        {},
        {KeyValueEntry::text(QStringLiteral("Customer"), QStringLiteral("Kari Nordmann")),
         KeyValueEntry::text(QStringLiteral("Note"), QStringLiteral("Short")),
         KeyValueEntry::text(QStringLiteral("Store"), QStringLiteral("Bergen"))});
    column->addWidget(values);
    show();
    ASSERT_EQ(values->visibleRowCount(), 3);
    auto* note = qobject_cast<QLabel*>(values->valueAt(1));
    ASSERT_NE(note, nullptr);
    // Height and position are taken before the text changes, because the checks below measure
    // growth and not absolute sizes.
    const int oneLine = note->height();
    const int storeTop = values->valueAt(2)->y();

    // The text is set on the label itself, past the key values widget, so the row can only follow
    // through the label's changed size hint.
    note->setText(QStringLiteral("Leave the parcel with the neighbour in the yellow house on the corner if nobody "
                                 "answers the door, and ring again after six"));
    // Qt posts layout requests as events, so the new geometry is there only after they have been
    // handled.
    tallyra::test::settle();
    const int lineHeight = note->fontMetrics().lineSpacing();
    // Two more lines mean two more line spacings, less 2 pixels of slack. From 16 pixels with a
    // spacing of 16, the label must reach at least 46.
    EXPECT_GE(note->height(), oneLine + 2 * lineHeight - 2) << "three lines of room";
    // For a wrapping label, heightForWidth is the height its whole text needs at the present
    // width.
    EXPECT_EQ(note->heightForWidth(note->width()), note->height()) << "nothing of the value is cut off";
    EXPECT_NEAR(values->labelAt(1)->geometry().center().y(), note->geometry().center().y(), 1)
        << "the label sits in the middle of the value's height";
    EXPECT_GE(values->valueAt(2)->y(), storeTop + 2 * lineHeight - 2) << "the rows below move down";
    EXPECT_EQ(values->labelAt(2)->geometry().center().y(), values->valueAt(2)->geometry().center().y())
        << "the columns stay in step";
}

TEST_F(KeyValuesTest, AnEntryWithoutAValueIsHiddenButItsLabelStillWidensTheColumn)
{
    const QString longLabel = QStringLiteral("Estimated date to store");
    // An entry whose value is std::nullopt is hidden. The second widget has the same visible rows
    // but lacks that entry, which makes it the measure for width and height.
    auto* withHidden =
        new GlobalIntrinsicKeyValuesWidget({.columnGap = 16},
                                           {KeyValueEntry::text(QStringLiteral("SKU"), QStringLiteral("1042")),
                                            KeyValueEntry::text(longLabel, std::nullopt),
                                            KeyValueEntry::text(QStringLiteral("Brand"), QStringLiteral("Acme"))});
    auto* without =
        new GlobalIntrinsicKeyValuesWidget({.columnGap = 16},
                                           {KeyValueEntry::text(QStringLiteral("SKU"), QStringLiteral("1042")),
                                            KeyValueEntry::text(QStringLiteral("Brand"), QStringLiteral("Acme"))});
    column->addWidget(withHidden);
    column->addWidget(without);
    show();
    EXPECT_EQ(withHidden->visibleRowCount(), 2);
    const QFontMetrics metrics(withHidden->labelAt(0)->font());
    // The hidden label must fit in the first column, while the second stays narrower than it.
    // Without the second check, a column that is always wide would pass.
    EXPECT_GE(withHidden->labelColumnWidth(), metrics.horizontalAdvance(longLabel));
    EXPECT_LT(without->labelColumnWidth(), metrics.horizontalAdvance(longLabel));
    // Values start right after the label column and the gap of 16 given above.
    EXPECT_EQ(withHidden->valueAt(0)->x(), withHidden->labelColumnWidth() + 16);
    EXPECT_EQ(withHidden->height(), without->height()) << "the hidden entry takes no height";
}

// A long label beside a value that wraps, in a column of a row that has little room: the value
// still gets its widest word, which does not wrap.
TEST_F(KeyValuesTest, ALongLabelLeavesAWrappingValueItsWidestWord)
{
    auto* values = new GlobalIntrinsicKeyValuesWidget(
        {},
        {KeyValueEntry::text(QStringLiteral("Reservations are allowed after"), QStringLiteral("01.02.2027")),
         KeyValueEntry::text(QStringLiteral("Created by"), QStringLiteral("Ola Hansen - 02.10.2026, 11:15"))});
    // Stretch factors 1 and 3 leave the key values roughly a quarter of the row, which forces the
    // second value to wrap.
    auto* row = new QHBoxLayout;
    row->addWidget(values, 1);
    auto* beside = new QWidget;
    // With an ignored width hint the neighbour takes all it can get, so the values are held up
    // only by their own minimum width.
    beside->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    row->addWidget(beside, 3);
    column->addLayout(row);
    window.resize(480, 200);
    show();
    auto* created = qobject_cast<QLabel*>(values->valueAt(1));
    ASSERT_NE(created, nullptr);
    // A label that does not wrap would be wide enough anyway, and the width check would prove
    // nothing.
    ASSERT_TRUE(created->wordWrap());
    // Within the pixel the text check allows: the value's font is measured before its style is polished.
    EXPECT_GE(created->width() + 1, created->fontMetrics().horizontalAdvance(QStringLiteral("02.10.2026,")));
    // Covers the labels as well as the values: no text in the widget may be cut off.
    EXPECT_EQ(test::clippedTexts(values), QStringList());
}

TEST_F(KeyValuesTest, DividersSitBetweenRowsOnlyFromTwoRowsOn)
{
    // Dividers are switched on for both widgets, so the missing line in the first comes from its
    // single row alone.
    auto* one = new GlobalIntrinsicKeyValuesWidget({.rowSpacing = 16, .dividers = true},
                                                   {KeyValueEntry::text(QStringLiteral("A"), QStringLiteral("1"))});
    auto* two = new GlobalIntrinsicKeyValuesWidget({.rowSpacing = 16, .dividers = true},
                                                   {KeyValueEntry::text(QStringLiteral("A"), QStringLiteral("1")),
                                                    KeyValueEntry::text(QStringLiteral("B"), QStringLiteral("2"))});
    column->addWidget(one);
    column->addWidget(two);
    show();
    EXPECT_TRUE(one->dividers().isEmpty());
    ASSERT_EQ(two->dividers().size(), 1);
    QWidget* line = two->dividers().first();
    // Label and value may differ in height, so the space runs from the lower of the two bottoms to
    // the higher of the two tops. With a bottom at 19 and the next top at 36, the line belongs at
    // 27.
    const int firstBottom = std::max(two->labelAt(0)->geometry().bottom(), two->valueAt(0)->geometry().bottom());
    const int secondTop = std::min(two->labelAt(1)->y(), two->valueAt(1)->y());
    EXPECT_NEAR(line->geometry().center().y(), (firstBottom + secondTop) / 2, 1) << "in the middle of the space";
    // The line spans the label column, the gap and the value column.
    EXPECT_EQ(line->width(), two->width());
}

TEST_F(KeyValuesTest, FlexValueWithoutTextReadsNotSpecifiedAndIsNotCopyable)
{
    // Copying is asked for here too, but the empty value overrides it: the placeholder must not
    // end up on the clipboard.
    auto* empty =
        new GlobalFlexKeyValueWidget({.label = QStringLiteral("Phone"), .value = QString(), .copyable = true});
    auto* copyable = new GlobalFlexKeyValueWidget(
        {.label = QStringLiteral("Phone"), .value = QStringLiteral("+47 400 00 000"), .copyable = true});
    auto* boldLabel = new GlobalFlexKeyValueWidget(
        {.label = QStringLiteral("Name"), .value = QStringLiteral("Kari"), .boldLabel = true});
    column->addWidget(empty);
    column->addWidget(copyable);
    column->addWidget(boldLabel);
    show();
    EXPECT_EQ(empty->valueText(), QStringLiteral("Not specified"));
    EXPECT_FALSE(empty->isValueCopyable());
    EXPECT_EQ(empty->valueStyle().color, ThemeManager::instance().theme().hintColor);
    EXPECT_EQ(empty->valueStyle().fontWeight, 700);
    // With a bold label the weights are 700 for the label and 400 for the value. Without the flag,
    // the label keeps the weight of the theme's medium body style.
    EXPECT_EQ(boldLabel->labelStyle().fontWeight, 700);
    EXPECT_EQ(boldLabel->valueStyle().fontWeight, 400);
    EXPECT_EQ(copyable->labelStyle().fontWeight, ThemeManager::instance().theme().textTheme.bodyMedium.fontWeight);

    ASSERT_TRUE(copyable->isValueCopyable());
    // Emptied first, so that text left from earlier cannot satisfy the check after the click.
    QApplication::clipboard()->clear();
    auto* text = copyable->findChild<RichTextView*>();
    ASSERT_NE(text, nullptr);
    // Read with its label, and still copied by a click.
    EXPECT_EQ(QAccessible::queryAccessibleInterface(text)->text(QAccessible::Name),
              QStringLiteral("Phone, +47 400 00 000"));
    // The click lands near the left edge at half height, so it does not depend on how far the text
    // reaches across the view.
    QTest::mouseClick(text, Qt::LeftButton, {}, QPoint(4, text->height() / 2));
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("+47 400 00 000"));
    // The banner names the label and not the value, so what was copied is not repeated on screen.
    EXPECT_EQ(GlobalBanner::current()->text(), QStringLiteral("Phone copied"));
    // The label's width is tripled, and with it any rounding, hence the slack of 4 pixels. Widths
    // of 100 and 300 match exactly.
    EXPECT_NEAR(copyable->labelView()->width() * 3, copyable->valueView()->width(), 4) << "one to three";
}

TEST_F(KeyValuesTest, TheInfoBoxHandlesEnterOnlyWithAnAction)
{
    int pressed = 0;
    int reachedAbove = 0;
    auto* outer = new QWidget;
    auto* outerColumn = new QVBoxLayout(outer);
    // A neutral place for the focus, so that both boxes start out unfocused.
    auto* before = new QLabel(QStringLiteral("before"));
    before->setFocusPolicy(Qt::StrongFocus);
    outerColumn->addWidget(before);
    FocusNode withNode;
    FocusNode withoutNode;
    auto* withAction = new GlobalInfoBoxWidget(
        {.focusNode = &withNode, .onPressed = [&] { ++pressed; }, .hintDescription = QStringLiteral("Open the order")},
        {new QLabel(QStringLiteral("Order 1042"))});
    auto* withoutAction = new GlobalInfoBoxWidget({.focusNode = &withoutNode}, {new QLabel(QStringLiteral("Info"))});
    outerColumn->addWidget(withAction);
    outerColumn->addWidget(withoutAction);
    // Sits on the common parent of both boxes and counts each Return that reaches it, which shows
    // whether a box kept the key or let it through.
    GlobalCallbackShortcuts::attach(outer, {ShortcutConfig(Qt::Key_Return, false).bind([&] { ++reachedAbove; })});
    column->addWidget(outer);
    show();
    before->setFocus();

    // Measured while the hint exists but is not shown. Equal height after focusing means the
    // content below does not jump.
    const int heightBefore = withAction->height();
    ASSERT_NE(withAction->hint(), nullptr);
    EXPECT_FALSE(withAction->hint()->isShown());
    withNode.requestFocus();
    EXPECT_TRUE(withAction->isBoxFocused());
    EXPECT_TRUE(withAction->hint()->isShown());
    EXPECT_EQ(withAction->height(), heightBefore) << "the hint's space was kept";
    EXPECT_EQ(withAction->borderColor(), ThemeManager::instance().palette().primary);
    test::tap(Qt::Key_Return);
    // The action ran once and the counter above stayed at 0, so a box with an action uses up the
    // key.
    EXPECT_EQ(pressed, 1);
    EXPECT_EQ(reachedAbove, 0);

    // A box without an action still accepts the focus, and taking it removes the focus from the
    // first box.
    EXPECT_TRUE(withoutNode.requestFocus());
    EXPECT_FALSE(withAction->isBoxFocused());
    EXPECT_EQ(QApplication::focusWidget(), withoutAction->box());
    test::tap(Qt::Key_Return);
    EXPECT_EQ(reachedAbove, 1) << "Enter went on to the views above";

    // The click goes to the native window, so the point has to be in window coordinates. Qt then
    // finds the widget under it as for a real click.
    const QPoint centre = withAction->box()->mapTo(&window, withAction->box()->rect().center());
    QTest::mouseClick(window.windowHandle(), Qt::LeftButton, {}, centre);
    // The focus was on the other box, so the click triggers the action without the box being
    // focused first. The count goes from 1 to 2.
    EXPECT_EQ(pressed, 2);
}

TEST(GlobalInfoMessagesBoxWidget, NoMessagesTakeNoSpaceAndEachLineStartsWithADash)
{
    GlobalInfoMessagesBoxWidget empty({}, GlobalInfoMessagesBoxTypeENUM::info);
    // A maximum size of zero keeps a layout from giving the empty box any room, whatever its size
    // policy.
    EXPECT_EQ(empty.maximumSize(), QSize(0, 0));
    EXPECT_TRUE(empty.children().isEmpty());
    GlobalInfoMessagesBoxWidget errors({QStringLiteral("Missing address"), QStringLiteral("Missing phone")},
                                       GlobalInfoMessagesBoxTypeENUM::error);
    EXPECT_EQ(errors.lines(), (QStringList{QStringLiteral("- Missing address"), QStringLiteral("- Missing phone")}));
}

TEST(GlobalTextIconWidget, SizeSixteenGivesPaddingTwoRadiusFourAndFontNinePointSix)
{
    GlobalTextIconWidget icon(QStringLiteral("po"), 16);
    EXPECT_EQ(icon.sizeHint().height(), 16);
    // The height is fixed by the size while the width may grow with the text, but it never falls
    // below a square.
    EXPECT_GE(icon.sizeHint().width(), 16);
    // Measured against the size of 16, the padding is an eighth, the radius a quarter and the font
    // 0.6.
    EXPECT_DOUBLE_EQ(icon.horizontalPadding(), 2);
    EXPECT_DOUBLE_EQ(icon.radius(), 4);
    EXPECT_DOUBLE_EQ(icon.fontPixelSize(), 9.6);
    // The text was given in lower case and is shown in capitals.
    EXPECT_EQ(icon.shownText(), QStringLiteral("PO"));
}

// Builds one page with the widgets of this family, checks that its texts are visible, and saves a
// picture under the given name.
void shootKeyValues(RetailThemeSetting setting, const QString& name)
{
    // Must come before the window: the widgets are then built under this theme, and are gone again
    // before it is taken back.
    test::ScopedTheme theme(setting);
    QWidget window;
    window.setObjectName(QStringLiteral("kvWindow"));
    // The rule names the window by its object name, so the background is not passed on to the
    // child widgets.
    window.setStyleSheet(
        QStringLiteral("#kvWindow { background: %1; }").arg(ThemeManager::instance().palette().surface.name()));
    auto* row = new QHBoxLayout(&window);
    auto* left = new QVBoxLayout;
    // Includes an entry without a value and one long enough to wrap, so the picture shows the
    // widened label column and a tall row between dividers.
    left->addWidget(new GlobalIntrinsicKeyValuesWidget(
        {.rowSpacing = 16, .dividers = true},
        {KeyValueEntry::text(QStringLiteral("Order number"), QStringLiteral("1042")),
         KeyValueEntry::text(QStringLiteral("Customer"), QStringLiteral("Kari Nordmann")),
         KeyValueEntry::text(QStringLiteral("Hidden but wide label"), std::nullopt),
         KeyValueEntry::text(
             QStringLiteral("Delivery note"),
             QStringLiteral("Leave the parcel with the neighbour in the yellow house if nobody answers")),
         KeyValueEntry::text(QStringLiteral("Store"), QStringLiteral("Bergen"))}));
    left->addWidget(new GlobalKeyValueWidget(QStringLiteral("In stock"), QStringLiteral("5")));
    left->addWidget(new GlobalFlexKeyValueWidget({.label = QStringLiteral("Phone"), .value = QString()}));
    left->addWidget(new GlobalFlexKeyValueWidget(
        {.label = QStringLiteral("E-mail"), .value = QStringLiteral("kari@example.no"), .copyable = true}));
    left->addWidget(new GlobalInfoMessagesBoxWidget(
        {QStringLiteral("Missing address"), QStringLiteral("Missing phone")}, GlobalInfoMessagesBoxTypeENUM::error));
    left->addWidget(
        new GlobalInfoMessagesBoxWidget({QStringLiteral("The order is paid")}, GlobalInfoMessagesBoxTypeENUM::info));
    left->addStretch(1);
    row->addLayout(left, 1);
    auto* right = new QVBoxLayout;
    // The empty callback does nothing, but its presence gives the box an action.
    auto* box = new GlobalInfoBoxWidget({.onPressed = [] {}, .hintDescription = QStringLiteral("Open the order")},
                                        {new QLabel(QStringLiteral("Order 1042")), new QLabel(QStringLiteral("Paid"))});
    right->addWidget(box);
    auto* icons = new QHBoxLayout;
    icons->addWidget(new GlobalTextIconWidget(QStringLiteral("po"), 16));
    icons->addWidget(new GlobalTextIconWidget(QStringLiteral("rma"), 16));
    icons->addStretch(1);
    right->addLayout(icons);
    right->addWidget(new GlobalInfoWidget(GlobalInfoWidgetTypeENUM::warning, QStringLiteral("The till is closed")), 1);
    row->addLayout(right, 1);
    window.resize(900, 520);
    test::showActive(&window);
    // Focused after the window is active, so that the picture shows the focused border and the
    // hint.
    box->box()->setFocus();
    tallyra::test::settle();
    EXPECT_EQ(QApplication::focusWidget(), box->box());
    // The label of the hidden entry is left out of this list on purpose, as it is not on the page.
    test::expectShown(&window, name,
                      {QStringLiteral("Order number"), QStringLiteral("1042"), QStringLiteral("Kari Nordmann"),
                       QStringLiteral("Leave the parcel with the neighbour in the yellow house if nobody answers"),
                       QStringLiteral("Bergen"), QStringLiteral("In stock"), QStringLiteral("kari@example.no"),
                       QStringLiteral("Missing address"), QStringLiteral("Missing phone"),
                       QStringLiteral("The order is paid"), QStringLiteral("Order 1042"),
                       QStringLiteral("The till is closed")});
    // The icons are compared by the text they show, in the order they were added, so another icon
    // on this page has to be entered here as well.
    QStringList iconTexts;
    for (const GlobalTextIconWidget* icon : window.findChildren<GlobalTextIconWidget*>())
        iconTexts << icon->shownText();
    EXPECT_EQ(iconTexts, (QStringList{QStringLiteral("PO"), QStringLiteral("RMA")}));
    test::screenshot(&window, name);
}

TEST(KeyValueScreenshots, BothPalettes)
{
    // This test has no fixture, so it installs the key router itself.
    KeyRouter::instance().install();
    // Each theme has its own picture name, so the second run does not overwrite the first.
    shootKeyValues(RetailThemeSetting::tallyraDefault, QStringLiteral("key_values"));
    shootKeyValues(RetailThemeSetting::vikmoClassic, QStringLiteral("key_values_chain"));
}

} // namespace
