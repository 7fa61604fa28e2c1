/*
 * Drives the segmented radio group, the radio and checkbox rows, the single checkbox and the
 * trailing radio tiles with mouse clicks and key taps on a shown window, then checks focus,
 * reported values, colours and geometry. The controls keep no choice of their own: a press tells
 * the callback a value, and the look changes only when the test passes a value back through a
 * setter. The fixture holds the window, three buttons around the group and the list of reported
 * values, and a test places its widgets before it shows the window and sends input. Two tests at
 * the end build a page for each palette and take pictures of it.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include "core/keyboard/key_router.h"
#include "core/theme/app_theme.h"
#include "core/theme/symbol_icon.h"
#include "core/ui/focus_node.h"
#include "core/ui/input_decoration_border.h"
#include "palette_screens.h"
#include "support/focus_widgets.h"
#include "support/keys.h"
#include "support/pump.h"
#include "support/screenshot.h"
#include "widgets/choice_controls.h"
#include "widgets/list_tiles.h"
#include "widgets/symbol_icon_view.h"
#include "widgets/text_field.h"

using namespace tallyra;

namespace {

// Value type given to the templated controls. The tests address segments by position, so inStore,
// online and phone are indexes 0, 1 and 2 through saleKindOptions.
enum class SaleKind { inStore, online, phone };

// The list order decides the segment order. Only the last option can be disabled, which is what
// the test of Tab past a disabled end relies on.
QList<RadioButtonOption<SaleKind>> saleKindOptions(bool phoneDisabled = false)
{
    return {{.value = SaleKind::inStore, .label = QStringLiteral("In store")},
            {.value = SaleKind::online, .label = QStringLiteral("Online")},
            {.value = SaleKind::phone, .label = QStringLiteral("Phone"), .disabled = phoneDisabled}};
}

// A segmented group between controls: "before" above it, "right" beside it and "below" under it,
// so that the next control in order (right) differs from the one below.
class ChoiceControlsTest : public test::KeyRouterTest {
protected:
    // The base set-up runs first. The width of 700 matters later: the right-aligned checkbox label
    // is expected beyond x 400.
    void SetUp() override
    {
        test::KeyRouterTest::SetUp();
        window.resize(700, 400);
    }
    // Builds the grid, the three buttons and the group, shows the window and returns the group,
    // which the window then owns. The window must have no layout when this is called, because Qt
    // refuses a second one; a test that calls it twice first deletes the old layout and children.
    GlobalSegmentedRadioButtonsWidget<SaleKind>* placeGroup(GlobalSegmentedRadioButtonsOptions<SaleKind> options)
    {
        auto* grid = new QGridLayout(&window);
        before = test::focusButton("before");
        right = test::focusButton("right");
        below = test::focusButton("below");
        // Replaces any onChanged the caller put in the options, so segment presses always end up
        // in changes.
        options.onChanged = [this](const SaleKind& k) { changes.append(k); };
        auto* group = new GlobalSegmentedRadioButtonsWidget<SaleKind>(std::move(options));
        // Qt's tab chain follows the order in which children join the window: before, the group,
        // right, below. Adding below ahead of right would make the next control and the one
        // underneath the same, and the Tab cases could no longer tell them apart.
        grid->addWidget(before, 0, 0);
        grid->addWidget(group, 1, 0);
        grid->addWidget(right, 1, 1);
        grid->addWidget(below, 2, 0);
        test::showActive(&window);
        return group;
    }
    // The focus widget of the whole application, or null when nothing has the focus, so a test
    // compares the pointer before it relies on it.
    QWidget* focused() const { return QApplication::focusWidget(); }

    // Parent of the placed widgets, which are deleted with it. It outlives the locals of a test
    // body, so callbacks that capture those locals must not be triggered after the body ends.
    QWidget window;
    // These three point to children of the window without owning them. Once a test deletes the
    // children they dangle until placeGroup sets them again.
    QPushButton* before = nullptr;
    QPushButton* right = nullptr;
    QPushButton* below = nullptr;
    // Reported values in order of arrival. placeGroup does not clear the list, so it keeps growing
    // over several groups in one test.
    QList<SaleKind> changes;
};

TEST_F(ChoiceControlsTest, SegmentsArePressedByClickAndEnterButNeverBySpace)
{
    // The group starts on online so that the first click, on segment 1, hits the segment that is
    // already selected.
    auto* group = placeGroup({.options = saleKindOptions(), .value = SaleKind::online});
    const auto& segments = group->segments();
    // Stops the test here on a wrong count, since at() with an index past the end would abort the
    // whole program.
    ASSERT_EQ(segments.size(), 3);
    QTest::mouseClick(segments.at(1), Qt::LeftButton);
    EXPECT_EQ(changes, QList<SaleKind>{SaleKind::online}) << "the selected segment tells its value again";
    EXPECT_EQ(focused(), segments.at(1)) << "a press takes the focus first";

    // Focus goes to a segment that is not selected, so a press by key would report inStore and
    // could not be mistaken for the earlier online.
    segments.at(0)->setFocus();
    test::tap(Qt::Key_Space);
    EXPECT_EQ(changes.size(), 1) << "Space presses nothing";
    test::tap(Qt::Key_Return);
    EXPECT_EQ(changes.last(), SaleKind::inStore);
    EXPECT_TRUE(segments.at(1)->isSelected()) << "the owner decides: no value of its own";
    // Plays the owner's part: the Return press only reported inStore, and this call is what moves
    // the selection from segment 1 to segment 0.
    group->setValue(SaleKind::inStore);
    EXPECT_TRUE(segments.at(0)->isSelected());
    EXPECT_FALSE(segments.at(1)->isSelected());
}

TEST_F(ChoiceControlsTest, ADisabledSegmentTakesNeitherThePressNorTheFocus)
{
    auto* group = placeGroup({.options = saleKindOptions(true), .value = SaleKind::inStore});
    // Gives the focus a known place first, so the check after the click can show that it did not
    // move.
    before->setFocus();
    QTest::mouseClick(group->segments().at(2), Qt::LeftButton);
    EXPECT_TRUE(changes.isEmpty());
    EXPECT_EQ(focused(), before);
    // Starts on the middle segment, the last one that can be reached here. With neither
    // tabFocusesNext nor nextFocusNode set, Tab leaves downwards to below, as in the first case of
    // the next test.
    group->segments().at(1)->setFocus();
    test::tap(Qt::Key_Tab);
    EXPECT_EQ(focused(), below) << "Tab skips the disabled last segment and goes on as from the last";
}

// One way to leave the last segment with Tab. The expected control is given by object name because
// the buttons are created anew in each round, after the table.
struct SegmentTabFromLastCase {
    const char* name;
    bool tabFocusesNext;
    bool nextNode;
    const char* expected;
};

TEST_F(ChoiceControlsTest, TabRunsThroughTheSegmentsAndFromTheLastByTheGroupsRule)
{
    // The third case also sets tabFocusesNext, so it proves which rule wins. Its node points at
    // before, which neither of the other two rules would reach from the last segment.
    const SegmentTabFromLastCase cases[] = {
        {"neither: down, not on in order", false, false, "below"},
        {"tabFocusesNext: the next control in order", true, false, "right"},
        {"nextFocusNode wins", true, true, "before"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears the previous round; in the first round there is no layout and deleting null does
        // nothing. Deleting a layout leaves its widgets alive, so they are deleted separately.
        delete window.layout();
        // Direct children only: a recursive search would also list the segments inside the group,
        // which die with the group and would then be deleted a second time.
        qDeleteAll(window.findChildren<QWidget*>(Qt::FindDirectChildrenOnly));
        FocusNode next;
        auto* group = placeGroup({.options = saleKindOptions(),
                                  .nextFocusNode = c.nextNode ? &next : nullptr,
                                  .tabFocusesNext = c.tabFocusesNext});
        // Attached only now because placeGroup creates the before button. The group was given just
        // the node's address and finds the target when Tab is pressed.
        next.attach(before);
        // Three Tabs follow: segment 0 to 1, 1 to 2, and then out of the group by the rule of this
        // case.
        group->segments().at(0)->setFocus();
        test::tap(Qt::Key_Tab);
        EXPECT_EQ(focused(), group->segments().at(1));
        test::tap(Qt::Key_Tab);
        EXPECT_EQ(focused(), group->segments().at(2));
        test::tap(Qt::Key_Tab);
        EXPECT_EQ(focused()->objectName(), QString::fromLatin1(c.expected));
    }
}

TEST_F(ChoiceControlsTest, ArrowsLeaveTheGroupAtItsEnds)
{
    auto* group = placeGroup({.options = saleKindOptions(), .value = SaleKind::inStore});
    const auto& segments = group->segments();
    segments.at(0)->setFocus();
    test::tap(Qt::Key_Right);
    EXPECT_EQ(focused(), segments.at(1));
    // The first of these two presses goes from segment 1 to segment 2, and the second leaves the
    // group for the button beside it.
    test::tap(Qt::Key_Right);
    test::tap(Qt::Key_Right);
    EXPECT_EQ(focused(), right) << "Arrow Right on the last segment leaves the group";
    segments.at(0)->setFocus();
    test::tap(Qt::Key_Left);
    EXPECT_EQ(focused(), before) << "Arrow Left on the first leaves it backwards";
    EXPECT_TRUE(changes.isEmpty()) << "moving presses nothing";
}

// A focus ring lies 4 pixels outside its segment, except on a side shared with a neighbour, where
// it stops at the edge so as not to cover that neighbour.
TEST_F(ChoiceControlsTest, OnlyTheOuterSegmentsRingsReachBeyondTheirSides)
{
    auto* group = placeGroup({.options = saleKindOptions(), .value = SaleKind::inStore});
    const auto& s = group->segments();
    const QRect first = s.at(0)->focusRingGeometry();
    const QRect middle = s.at(1)->focusRingGeometry();
    const QRect last = s.at(2)->focusRingGeometry();
    // In the segment's own coordinates. A segment of 100 by 40 at the left end gets a ring from
    // (-4, -4) that is 104 wide and 48 high: 4 more on the left, none on the right, 4 above and 4
    // below.
    EXPECT_EQ(first, s.at(0)->rect().adjusted(-4, -4, 0, 4));
    EXPECT_EQ(middle, s.at(1)->rect().adjusted(0, -4, 0, 4));
    EXPECT_EQ(last, s.at(2)->rect().adjusted(0, -4, 4, 4));
    // The rings stay inside the group's box, with or without a height.
    for (GlobalRadioButtonWidget* segment : s) {
        // Moves the ring from segment to group coordinates before comparing. If the first segment
        // starts at x 4 in the group, its ring's left edge of -4 becomes 0 and just fits; at x 3
        // it would stick out.
        const QRect ring = segment->focusRingGeometry().translated(segment->mapTo(group, QPoint(0, 0)));
        EXPECT_TRUE(group->rect().contains(ring)) << segment->text().toStdString();
    }
    // One pixel of difference is allowed because a width does not always divide evenly by three.
    EXPECT_NEAR(s.at(0)->width(), s.at(2)->width(), 1) << "equal shares of the width";
}

TEST_F(ChoiceControlsTest, AutofocusGoesToTheSelectedSegmentOnly)
{
    // With autofocus but no value there is no selected segment to receive the focus, and the group
    // does not fall back to the first one.
    auto* unselected = placeGroup({.options = saleKindOptions(), .autofocus = true});
    for (GlobalRadioButtonWidget* segment : unselected->segments())
        EXPECT_FALSE(segment->hasFocus()) << "no value selected: no segment takes focus";
    delete window.layout();
    qDeleteAll(window.findChildren<QWidget*>(Qt::FindDirectChildrenOnly));
    // Showing a window that is already visible does nothing in Qt, so it is hidden first to make
    // the second group go through a real show.
    window.hide();
    // The last segment is chosen because focus would not land there by plain tab order, so only
    // autofocus on the selected value explains it.
    auto* group = placeGroup({.options = saleKindOptions(), .value = SaleKind::phone, .autofocus = true});
    EXPECT_EQ(focused(), group->segments().at(2));
}

TEST_F(ChoiceControlsTest, RadioRowsTellTheirValueAgainAndAnswerEnterNotSpace)
{
    // Holds optionals, as the row's group value can also be empty, which the filter column test
    // makes use of.
    QList<std::optional<SaleKind>> told;
    auto* column = new QVBoxLayout(&window);
    // A row is selected when its value equals its groupValue. This one is, and the next one, phone
    // against online, is not.
    auto* selected = new GlobalRadioListTileWidget<SaleKind>({.value = SaleKind::online,
                                                              .groupValue = SaleKind::online,
                                                              .onChanged = [&](const auto& v) { told.append(v); },
                                                              .titleText = QStringLiteral("Online")});
    auto* other = new GlobalRadioListTileWidget<SaleKind>({.value = SaleKind::phone,
                                                           .groupValue = SaleKind::online,
                                                           .onChanged = [&](const auto& v) { told.append(v); },
                                                           .titleText = QStringLiteral("Phone"),
                                                           .dense = true});
    column->addWidget(selected);
    column->addWidget(other);
    test::showActive(&window);
    // The default row is 48 pixels high and the dense one 42.
    EXPECT_EQ(selected->height(), 48);
    EXPECT_EQ(other->height(), 42);
    QTest::mouseClick(selected, Qt::LeftButton);
    EXPECT_EQ(told, (QList<std::optional<SaleKind>>{SaleKind::online}));
    // Focus on the unselected row makes a press by key visible as phone. Space leaves one entry in
    // the list, and Return adds the second.
    other->setFocus();
    test::tap(Qt::Key_Space);
    EXPECT_EQ(told.size(), 1);
    test::tap(Qt::Key_Return);
    EXPECT_EQ(told.last(), std::optional<SaleKind>(SaleKind::phone));
    // Checks the colour the outline is heading for, not the one currently drawn, so the test need
    // not wait for the change to finish.
    EXPECT_EQ(other->targetOutlineColor(), ThemeManager::instance().theme().input.focusedBorder.color);
    EXPECT_EQ(selected->targetOutlineColor(), ThemeManager::instance().theme().input.enabledBorder.color);
    // Rows do not know of each other, so the owner must give the new group value to each. Then
    // phone equals phone in one row, and online no longer matches in the other.
    other->setGroupValue(SaleKind::phone);
    selected->setGroupValue(SaleKind::phone);
    EXPECT_TRUE(other->isSelected());
    EXPECT_FALSE(selected->isSelected());
}

// An empty value means mixed. A press reports a plain bool, so the row itself never asks for
// mixed: from mixed it reports true, and from true it reports false.
TEST_F(ChoiceControlsTest, AMixedCheckboxRowBecomesCheckedAndHidesItsChildrenMeanwhile)
{
    QList<bool> told;
    auto* child = new GlobalCheckboxListTileWidget({.value = true, .titleText = QStringLiteral("Oslo")});
    auto* parent = new GlobalCheckboxListTileWidget({.value = std::nullopt,
                                                     .tristate = true,
                                                     .onChanged = [&](bool v) { told.append(v); },
                                                     .titleText = QStringLiteral("All stores"),
                                                     .children = {child}});
    (new QVBoxLayout(&window))->addWidget(parent);
    test::showActive(&window);
    EXPECT_EQ(parent->mark()->mark(), std::nullopt);
    EXPECT_FALSE(parent->childColumn()->isVisible()) << "a mixed parent hides its children";
    QTest::mouseClick(parent->row(), Qt::LeftButton);
    EXPECT_EQ(told, QList<bool>{true});
    // The click only reported true. The children appear once the owner sets the value, since
    // visibility follows the value and not the press.
    parent->setValue(true);
    EXPECT_TRUE(child->isVisible());
    // Both rows are mapped to the window because they have different parents, and their own x
    // positions could not be compared. Children are indented by at least 16 pixels.
    EXPECT_GE(child->row()->mapTo(&window, QPoint(0, 0)).x() - parent->row()->mapTo(&window, QPoint(0, 0)).x(), 16);
    parent->row()->setFocus();
    // Space does nothing on a checkbox row, unlike on the box of a single checkbox, where it
    // toggles.
    test::tap(Qt::Key_Space);
    EXPECT_EQ(told.size(), 1);
    // The keypad's Enter is a different key code from Return in Qt, so it is tried separately.
    test::tap(Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(told, (QList<bool>{true, false})) << "a checked row becomes unchecked";
}

TEST_F(ChoiceControlsTest, ADisabledCheckboxIgnoresTapsOnRowAndBox)
{
    int told = 0;
    auto* column = new QVBoxLayout(&window);
    auto* box = new GlobalCheckboxWidget({.value = true,
                                          .onChanged = [&](bool) { ++told; },
                                          .label = QStringLiteral("Send receipt"),
                                          .checkboxFirst = true,
                                          .disabled = true});
    auto* row = new GlobalCheckboxListTileWidget({.value = false,
                                                  .onChanged = [&](bool) { ++told; },
                                                  .titleText = QStringLiteral("Archived"),
                                                  .disabled = true});
    column->addWidget(box);
    column->addWidget(row);
    test::showActive(&window);
    // The box, its label and the whole row are separate click targets, and each must stay silent
    // when disabled. One shared counter covers all three.
    QTest::mouseClick(box->box(), Qt::LeftButton);
    QTest::mouseClick(box->label(), Qt::LeftButton);
    QTest::mouseClick(row->row(), Qt::LeftButton);
    EXPECT_EQ(told, 0);
    EXPECT_FALSE(box->box()->hasFocus());
    EXPECT_TRUE(
        box->label()->styleSheet().contains(ThemeManager::instance().palette().textDisabled.name(QColor::HexArgb)));
    // Compared as 8-bit rgba values, since QColor's own equality also takes the colour's spec and
    // 16-bit channels into account.
    EXPECT_EQ(row->textColor().rgba(), ThemeManager::instance().palette().textDisabled.rgba());
    EXPECT_EQ(box->box()->fillColor(), ThemeManager::instance().palette().textMedium);
}

TEST_F(ChoiceControlsTest, ADisabledRowStaysReadableOnItsWhiteBackgroundInEveryTheme)
{
    test::forEachPalette([](const QString& theme) {
        // Built inside the callback so that it takes its colours from the palette being tested,
        // without being shown.
        GlobalCheckboxListTileWidget row({.value = true, .titleText = QStringLiteral("Archived"), .disabled = true});
        const QColor white = ThemeManager::instance().palette().white;
        for (const QColor& c : {row.textColor(), row.mark()->fillColor()}) {
            // The colour is laid over the white background first, because a translucent one looks
            // lighter on the row than its own lightness says.
            const QColor seen = ColorUtils::applyOverlayColor(white, c);
            // Lightness runs from 0 to 255. Against a white of 255, a seen lightness of 194 passes
            // and 195 fails.
            EXPECT_GT(std::abs(seen.lightness() - white.lightness()), 60) << theme.toStdString();
        }
    });
}

TEST_F(ChoiceControlsTest, ACheckboxTogglesFromItsRowAndFromEnterOnTheBox)
{
    // Each press reports the opposite of the current value. As the value stays false until
    // setValue, three presses report true three times, and the first press after setValue(true)
    // reports false.
    QList<bool> told;
    // Owned by the test and only lent to the checkbox, which must detach it when it is deleted.
    FocusNode handle;
    auto* box = new GlobalCheckboxWidget({.value = false,
                                          .onChanged = [&](bool v) { told.append(v); },
                                          .label = QStringLiteral("Print label"),
                                          .focusNode = &handle});
    (new QVBoxLayout(&window))->addWidget(box);
    test::showActive(&window);
    EXPECT_GT(box->label()->mapTo(&window, QPoint(0, 0)).x(), 400) << "box last: aligned right";
    QTest::mouseClick(box->label(), Qt::LeftButton);
    EXPECT_EQ(told, QList<bool>{true});
    // Focus asked for through the handle lands on the inner box, not on the outer widget. The test
    // stops if that fails, because the key taps below depend on it.
    ASSERT_TRUE(handle.requestFocus());
    EXPECT_EQ(QApplication::focusWidget(), box->box());
    // Space ticks the box as Enter does ("Lever ved betaling" in the warehouse choice).
    test::tap(Qt::Key_Space);
    EXPECT_EQ(told, (QList<bool>{true, true}));
    test::tap(Qt::Key_Return);
    EXPECT_EQ(told, (QList<bool>{true, true, true})) << "no value of its own: still the opposite of false";
    box->setValue(true);
    QTest::mouseClick(box->box(), Qt::LeftButton);
    EXPECT_EQ(told.last(), false);
    delete box;
    EXPECT_FALSE(handle.isAttached()) << "the caller's handle is let go, not freed";
}

// The column suppresses the resting outline of what is placed in it, text fields included, but a
// focused control still shows its outline, so keyboard users can see where they are.
TEST_F(ChoiceControlsTest, FilterColumnRowsShowNoOutlineUntilFocused)
{
    auto* inside = new GlobalCheckboxListTileWidget({.value = false, .titleText = QStringLiteral("In stock")});
    auto* radio = new GlobalRadioListTileWidget<SaleKind>(
        {.value = SaleKind::online, .groupValue = std::nullopt, .titleText = QStringLiteral("Online")});
    auto* outside = new GlobalCheckboxListTileWidget({.value = false, .titleText = QStringLiteral("Outside")});
    auto* note = new GlobalTextFieldWidget({.initialText = QStringLiteral("Note")});
    auto* column = new QVBoxLayout(&window);
    column->addWidget(new GlobalFilterCheckboxColumnWidget(QStringLiteral("Stock"), 8, {inside, radio, note}));
    // The same kind of scope, switched off. It is the counterpart that shows the missing outline
    // comes from the column and not from the rows.
    column->addWidget(new DisableInputDecorationBorder(false, outside));
    test::showActive(&window);
    auto* noteBox = note->findChild<QWidget*>(QStringLiteral("tallyraFieldBox"));
    ASSERT_NE(noteBox, nullptr);
    // The border is transparent rather than removed, so it keeps its 1 pixel and the field does
    // not shift when a visible border appears.
    EXPECT_TRUE(noteBox->styleSheet().contains(QStringLiteral("border: 1px solid #00000000")))
        << "a text field inside rests without its border too";
    EXPECT_EQ(inside->outlineColor().alpha(), 0);
    EXPECT_EQ(radio->outlineColor().alpha(), 0);
    EXPECT_EQ(outside->outlineColor(), ThemeManager::instance().theme().input.enabledBorder.color)
        << "a scope that is off changes nothing";
    inside->row()->setFocus();
    // The target colour changes as soon as the row has the focus, while the drawn colour gets
    // there gradually.
    EXPECT_EQ(inside->targetOutlineColor(), ThemeManager::instance().theme().input.focusedBorder.color);
    // The wait ends when the two colours match or the time runs out. The next line decides which
    // it was, so a slow change fails there.
    test::pumpUntil([&] { return inside->outlineColor() == inside->targetOutlineColor(); }, 1000);
    EXPECT_EQ(inside->outlineColor(), inside->targetOutlineColor()) << "the outline follows within 200 ms";
}

// One state of the tile with its expected look. The colour is a pointer to a palette member, so a
// row names a role and the loop reads its value from the active palette.
struct TrailingRadioStateCase {
    const char* name;
    bool selected;
    bool disabled;
    char32_t glyph;
    QColor ColorTheme::*color;
};

TEST_F(ChoiceControlsTest, ATrailingRadioTileMarksItsStateAtItsEnd)
{
    // The glyph follows the selection alone, and disabling changes only the colour: both disabled
    // rows expect textHint but keep the glyph of their selected state.
    const TrailingRadioStateCase cases[] = {
        {"selected", true, false, 0xE837, &ColorTheme::primary},
        {"not selected", false, false, 0xE836, &ColorTheme::textMedium},
        {"selected, disabled", true, true, 0xE837, &ColorTheme::textHint},
        {"not selected, disabled", false, true, 0xE836, &ColorTheme::textHint},
    };
    const ColorTheme& c = ThemeManager::instance().palette();
    for (const TrailingRadioStateCase& k : cases) {
        GlobalTrailingRadioListTileWidget tile(
            {.selected = k.selected, .title = QStringLiteral("Newest first"), .disabled = k.disabled});
        EXPECT_EQ(tile.radioIcon()->codePoint(), k.glyph) << k.name;
        EXPECT_TRUE(tile.radioIcon()->isRounded()) << k.name;
        EXPECT_EQ(tile.radioIcon()->paintColor(), c.*k.color) << k.name;
        EXPECT_EQ(tile.tile()->endView(), tile.radioIcon()) << k.name;
        EXPECT_EQ(tile.tile()->options().selected, k.selected) << k.name;
        EXPECT_FALSE(tile.tile()->options().dense) << k.name;
    }
    GlobalTrailingRadioListTileWidget tile({.selected = false, .title = QStringLiteral("Oldest first")});
    // Read before the selection changes, so the test can check that the background differs while
    // selected and returns to exactly this colour.
    const QColor restingBackground = tile.tile()->backgroundColor();
    tile.setSelected(true);
    EXPECT_EQ(tile.radioIcon()->codePoint(), 0xE837u) << "the owner passes the selection back in";
    EXPECT_EQ(tile.radioIcon()->paintColor(), c.primary);
    EXPECT_NE(tile.tile()->backgroundColor(), restingBackground) << "the tile shows it is selected";
    tile.setSelected(false);
    EXPECT_EQ(tile.radioIcon()->codePoint(), 0xE836u);
    EXPECT_EQ(tile.tile()->backgroundColor(), restingBackground);
}

TEST_F(ChoiceControlsTest, TrailingRadioTilesTapOnClickAndEnterAndMoveOnlyUpAndDown)
{
    QStringList taps;
    FocusNode handle;
    // The three tiles share a column, with one button to the right of the first. Up and Down can
    // thus be told from plain order, in which that button comes after the last tile.
    auto* grid = new QGridLayout(&window);
    auto* newest = new GlobalTrailingRadioListTileWidget({.selected = true,
                                                          .onTap = [&] { taps.append(QStringLiteral("newest")); },
                                                          .title = QStringLiteral("Newest first"),
                                                          .focusNode = &handle});
    auto* oldest = new GlobalTrailingRadioListTileWidget(
        {.onTap = [&] { taps.append(QStringLiteral("oldest")); }, .title = QStringLiteral("Oldest first")});
    auto* archived = new GlobalTrailingRadioListTileWidget({.onTap = [&] { taps.append(QStringLiteral("archived")); },
                                                            .title = QStringLiteral("Archived"),
                                                            .disabled = true});
    grid->addWidget(newest, 0, 0);
    grid->addWidget(oldest, 1, 0);
    grid->addWidget(archived, 2, 0);
    // Next in order after the tiles, but beside the first one, not below the last.
    QPushButton* beside = test::focusButton("beside");
    grid->addWidget(beside, 0, 1);
    test::showActive(&window);

    // Starts on the selected tile: Space is ignored, and Return taps although the tile is already
    // selected.
    ASSERT_TRUE(handle.requestFocus());
    EXPECT_EQ(focused(), newest->tile()) << "the owner's handle is the tile's";
    test::tap(Qt::Key_Space);
    EXPECT_TRUE(taps.isEmpty()) << "Space taps nothing";
    test::tap(Qt::Key_Return);
    EXPECT_EQ(taps, QStringList{QStringLiteral("newest")}) << "a selected tile taps again";
    test::tap(Qt::Key_Down);
    EXPECT_EQ(focused(), oldest->tile());
    test::tap(Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(taps.last(), QStringLiteral("oldest"));
    test::tap(Qt::Key_Up);
    EXPECT_EQ(focused(), newest->tile());

    // The list holds newest and oldest by now, so a size of 2 means that neither the click nor the
    // Return reached the callback.
    QTest::mouseClick(archived->tile(), Qt::LeftButton);
    // The Down press further on starts from here. From the first tile it would land on oldest, as
    // it did before, so reaching the button shows that a disabled tile can still hold the focus.
    archived->tile()->setFocus();
    test::tap(Qt::Key_Return);
    EXPECT_EQ(taps.size(), 2) << "a disabled tile takes neither clicks nor Enter";
    test::tap(Qt::Key_Down);
    EXPECT_EQ(focused(), beside) << "with nothing below, arrow down goes to the next control in order";
    // Deleting the tile must detach the handle, which lives on the stack of this test and is not
    // the tile's to free.
    delete newest;
    EXPECT_FALSE(handle.isAttached()) << "the caller's handle is let go, not freed";
}

TEST_F(ChoiceControlsTest, AnExpandedCheckboxTitleTakesTheFreeWidthElseKeepsItsOwn)
{
    // Both rows carry the same text, so the difference in title width can come only from
    // expandTitle.
    auto* expanded = new GlobalCheckboxListTileWidget(
        {.value = true, .titleText = QStringLiteral("Only open orders"), .expandTitle = true});
    auto* own = new GlobalCheckboxListTileWidget({.value = false, .titleText = QStringLiteral("Only open orders")});
    auto* column = new QVBoxLayout(&window);
    column->addWidget(expanded);
    column->addWidget(own);
    column->addStretch();
    test::showActive(&window);
    // Finds the title by object name inside the row; null means the name or the structure has
    // changed, and the loop stops the test on it.
    const auto titleOf = [](GlobalCheckboxListTileWidget* row) {
        return row->row()->findChild<QLabel*>(QStringLiteral("choiceTitle"));
    };
    for (GlobalCheckboxListTileWidget* row : {expanded, own}) {
        QLabel* title = titleOf(row);
        ASSERT_NE(title, nullptr);
        const QRect inRow(title->mapTo(row->row(), QPoint(0, 0)), title->size());
        // QRect::right() is the last pixel inside, so 1 is added to reach the edge, then a gap of
        // 4. A mark at x 8 that is 24 wide has right() 31, and the title starts at 36.
        EXPECT_EQ(inRow.left(), row->mark()->geometry().right() + 1 + 4) << "just after the mark";
        // One pixel of tolerance, since centres of integer rectangles are rounded.
        EXPECT_LE(std::abs(inRow.center().y() - row->row()->rect().center().y()), 1) << "centred in the row";
    }
    EXPECT_EQ(titleOf(own)->width(), titleOf(own)->sizeHint().width()) << "keeps its own width";
    // The point at x equal to the title's width lies just past its last pixel, so this compares
    // the title's end with the row's end less 8 pixels of padding. In a row 684 wide that is 676.
    EXPECT_EQ(titleOf(expanded)->mapTo(expanded->row(), QPoint(titleOf(expanded)->width(), 0)).x(),
              expanded->row()->width() - 8)
        << "fills the width up to the row's end padding";
}

TEST_F(ChoiceControlsTest, Screenshots)
{
    test::forEachPalette([&](const QString& theme) {
        // A new page for each palette, destroyed at the end of the round together with its
        // widgets, so nothing carries over from the palette before.
        QWidget page;
        page.resize(560, 640);
        auto* column = new QVBoxLayout(&page);
        auto* segments = new GlobalSegmentedRadioButtonsWidget<SaleKind>(
            {.options = saleKindOptions(true), .value = SaleKind::online, .onChanged = [](const SaleKind&) {}});
        auto* dense = new GlobalSegmentedRadioButtonsWidget<SaleKind>({.options = saleKindOptions(),
                                                                       .value = SaleKind::inStore,
                                                                       .onChanged = [](const SaleKind&) {},
                                                                       .height = 36});
        column->addWidget(segments);
        column->addWidget(dense);
        auto* byDate = new GlobalRadioListTileWidget<SaleKind>(
            {.value = SaleKind::online, .groupValue = SaleKind::online, .titleText = QStringLiteral("Sort by date")});
        column->addWidget(byDate);
        // Not selected, so its later picture shows the focus look alone, without the look of the
        // selected row.
        auto* focusedRadio = new GlobalRadioListTileWidget<SaleKind>(
            {.value = SaleKind::phone, .groupValue = SaleKind::online, .titleText = QStringLiteral("Sort by number")});
        column->addWidget(focusedRadio);
        auto* receipt = new GlobalCheckboxWidget(
            {.value = true, .label = QStringLiteral("Send receipt by e-mail"), .checkboxFirst = true});
        column->addWidget(receipt);
        auto* gift = new GlobalCheckboxWidget(
            {.value = false, .label = QStringLiteral("Print a gift receipt"), .checkboxFirst = true, .disabled = true});
        column->addWidget(gift);
        column->addWidget(new GlobalCheckboxWidget({.value = false, .label = QStringLiteral("Box after the label")}));
        // Kept in variables because the values of these two are checked below and the second one
        // is focused for a picture.
        auto* oslo = new GlobalCheckboxListTileWidget({.value = true, .titleText = QStringLiteral("Storgata")});
        auto* bergen = new GlobalCheckboxListTileWidget({.value = false, .titleText = QStringLiteral("Bryggen")});
        column->addWidget(new GlobalFilterCheckboxColumnWidget(
            QStringLiteral("Stores"), 8,
            {new GlobalCheckboxListTileWidget({.value = true,
                                               .tristate = true,
                                               .titleText = QStringLiteral("All stores"),
                                               .children = {oslo, bergen}}),
             new GlobalCheckboxListTileWidget(
                 {.value = std::nullopt, .tristate = true, .titleText = QStringLiteral("Mixed row"), .dense = true}),
             new GlobalCheckboxListTileWidget(
                 {.value = true, .titleText = QStringLiteral("Disabled row"), .disabled = true, .dense = true})}));
        // Takes the spare height, so that the controls keep their natural size at the top of the
        // page.
        column->addStretch();
        test::showActive(&page);
        // Each value as given, every title there to read, the disabled ones disabled.
        EXPECT_EQ(segments->value(), SaleKind::online);
        EXPECT_EQ(dense->value(), SaleKind::inStore);
        EXPECT_TRUE(byDate->isSelected());
        EXPECT_FALSE(focusedRadio->isSelected());
        EXPECT_TRUE(receipt->value());
        EXPECT_FALSE(gift->box()->isEnabled());
        EXPECT_EQ(oslo->value(), std::optional<bool>(true));
        EXPECT_EQ(bergen->value(), std::optional<bool>(false));
        test::expectShown(&page, QStringLiteral("choice_controls"),
                          {QStringLiteral("Sort by date"), QStringLiteral("Sort by number"),
                           QStringLiteral("Send receipt by e-mail"), QStringLiteral("Print a gift receipt"),
                           QStringLiteral("Box after the label"), QStringLiteral("Stores"),
                           QStringLiteral("All stores"), QStringLiteral("Storgata"), QStringLiteral("Bryggen"),
                           QStringLiteral("Mixed row"), QStringLiteral("Disabled row")});
        // One picture for each kind of control with the keys.
        const auto shootFocused = [&](QWidget* control, int settleMs, const char* name) {
            control->setFocus();
            test::pumpEvents(settleMs);
            EXPECT_EQ(QApplication::focusWidget(), control) << name;
            test::screenshot(&page, QString::fromLatin1(name) + theme);
        };
        // Segment 0 is not the selected one, which keeps the focus ring and the selection apart in
        // the picture. Each call takes the focus away from the control before it.
        shootFocused(segments->segments().at(0), 250, "choice_controls_segment_focus_");
        shootFocused(focusedRadio, 250, "choice_controls_radio_focus_");
        shootFocused(bergen->row(), 250, "choice_controls_filter_focus_");
        shootFocused(receipt->box(), 50, "choice_controls_checkbox_focus_");
    });
}

TEST_F(ChoiceControlsTest, TrailingRadioScreenshots)
{
    test::forEachPalette([&](const QString& theme) {
        QWidget page;
        page.resize(460, 380);
        auto* column = new QVBoxLayout(&page);
        column->setSpacing(8);
        column->addWidget(
            new GlobalTrailingRadioListTileWidget({.selected = true, .title = QStringLiteral("Newest first")}));
        auto* focusedTile = new GlobalTrailingRadioListTileWidget({.title = QStringLiteral("Oldest first")});
        column->addWidget(focusedTile);
        // The only tile here with an icon and a subtitle, so the picture shows how the mark at the
        // end sits beside a fuller tile.
        column->addWidget(
            new GlobalTrailingRadioListTileWidget({.title = QStringLiteral("By customer"),
                                                   .icon = ViewGlyph::list,
                                                   .subtitle = choiceTitleLabel(QStringLiteral("A to Z"))}));
        column->addWidget(
            new GlobalTrailingRadioListTileWidget({.title = QStringLiteral("By store"), .disabled = true}));
        column->addWidget(new GlobalCheckboxListTileWidget(
            {.value = true, .titleText = QStringLiteral("Title takes the width"), .expandTitle = true}));
        column->addStretch();
        test::showActive(&page);
        // The focus goes to the inner tile, the part that takes it, and the wait lets its look
        // settle before the picture.
        focusedTile->tile()->setFocus();
        test::pumpEvents(250);
        test::screenshot(&page, QStringLiteral("choice_controls_trailing_radio_") + theme);
    });
}

} // namespace
