/*
 * Builds list rows from option sets, shows them in a real window and checks what keys, clicks,
 * assistive presses and resizes do to them. Most cases share a fixture whose window holds a button
 * above the rows: a test adds its rows, shows the window, sends input, then compares a log of
 * callback names in the order they ran. The choice of background is checked on plain option
 * values, without showing a row, while check boxes are judged by the pixels the row paints. Column
 * cells, the list header and the glyphs of the ready-made actions have cases of their own. The
 * last part runs one focus scenario over three kinds of row through a table of factories, so that
 * they are held to the same rule.
 */
#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QFontInfo>
#include <QFontMetrics>
#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QScrollArea>
#include <QTest>
#include <QVBoxLayout>

#include "core/lists/list_column_config.h"
#include "core/theme/app_theme.h"
#include "core/theme/fonts.h"
#include "core/theme/symbol_icon.h"
#include "core/theme/text_theme.h"
#include "core/time/clock.h"
#include "support/focus_widgets.h"
#include "support/keys.h"
#include "support/pump.h"
#include "support/scoped_theme.h"
#include "support/screenshot.h"
#include "widgets/banner.h"
#include "widgets/choice_controls.h"
#include "widgets/list/list_item.h"
#include "widgets/list_tiles.h"
#include "widgets/symbol_icon_view.h"
#include "widgets/table/table.h"

using namespace tallyra;

namespace {

// Returns a label without a parent, so whoever receives it must put it into a row or layout that
// will own it. The plain text format stops Qt from reading markup into the text, and the left
// margin of 16 keeps the text off the row's edge.
QLabel* listBody(const char* text)
{
    auto* label = new QLabel(QString::fromUtf8(text));
    label->setTextFormat(Qt::PlainText);
    label->setContentsMargins(16, 0, 0, 0);
    return label;
}

// Leaves the icon unset, so a test that needs one assigns it afterwards. A key of nullopt makes an
// action that can be clicked but has no shortcut. The label is read as UTF-8 because some tests
// pass umlauts.
GlobalListItemAction plainAction(const char* label, std::optional<Qt::Key> key, std::function<void()> onPressed,
                                 bool disabled = false)
{
    GlobalListItemAction a;
    a.label = QString::fromUtf8(label);
    a.keyboardKey = key;
    a.onPressed = std::move(onPressed);
    a.disabled = disabled;
    return a;
}

class ListItemTest : public test::KeyRouterTest {
protected:
    // The base set-up runs first. The layout is installed on the window before anything is added,
    // so each widget put into it becomes the window's child and is deleted with it. The button
    // goes in first and therefore sits above the rows and before them in the tab order.
    void SetUp() override
    {
        KeyRouterTest::SetUp();
        window.resize(720, 400);
        column = new QVBoxLayout(&window);
        before = test::focusButton("before");
        column->addWidget(before);
        GlobalBanner::init(&window);
    }
    // Undoes the set-up in reverse: the banner lets go of the window while the window, a member of
    // the fixture, still exists, and the base is torn down last.
    void TearDown() override
    {
        GlobalBanner::reset();
        KeyRouterTest::TearDown();
    }
    // The returned pointer is borrowed: the window owns the row. A test may delete a row early, as
    // the copy test does between its cases, but must not use the pointer after that.
    GlobalListItem* add(GlobalListItemOptions o)
    {
        auto* item = new GlobalListItem(std::move(o));
        column->addWidget(item);
        return item;
    }
    // Kept apart from adding, so that a test can put all its rows in place before the window is
    // shown and made active. Focus and key checks need the active window.
    void show() { test::showActive(&window); }

    QWidget window;
    QVBoxLayout* column = nullptr;
    QPushButton* before = nullptr;
    // Log of the callbacks that ran, in order. Comparing the whole list catches a callback that
    // ran twice, ran out of turn or should not have run, which a flag or a count would miss.
    QStringList pressed;
};

TEST_F(ListItemTest, ActionsShowInReverseWithTheFirstAsThePrimaryThatTakesTheForwardedFocus)
{
    auto* item =
        add({.body = listBody("Order 1001"),
             .onTap = [] {},
             .actions = QList<GlobalListItemAction>{plainAction("A", Qt::Key_A, [this] { pressed << "A"; }),
                                                    plainAction("B", std::nullopt, [this] { pressed << "B"; }),
                                                    plainAction("C", std::nullopt, [this] { pressed << "C"; })},
             .focusPrimaryAction = true});
    show();
    // The widgets come in display order, the reverse of the options: A, B, C were given, so index
    // 0 is C and index 2 is A, the primary one at the far right.
    const auto views = item->actionWidgets();
    ASSERT_EQ(views.size(), 3);
    QStringList labels;
    for (auto* v : views)
        labels << v->button()->text();
    EXPECT_EQ(labels, QStringList({QStringLiteral("C"), QStringLiteral("B"), QStringLiteral("A")}));
    // The order of the list alone does not prove the order on screen, so the x positions are
    // compared as well.
    EXPECT_LT(views[0]->x(), views[1]->x());
    EXPECT_LT(views[1]->x(), views[2]->x());
    EXPECT_TRUE(views[2]->isPrimary());
    EXPECT_EQ(views[2]->button()->kind(), GlobalButtonKind::secondary);
    EXPECT_EQ(views[0]->button()->kind(), GlobalButtonKind::outline);

    // Focus starts on the button above the row, so one Tab enters the row from outside. With
    // focusPrimaryAction set it lands on A's button and not on the row itself.
    before->setFocus(Qt::OtherFocusReason);
    test::tap(Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), views[2]->button());
    test::tap(Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(pressed, QStringList({QStringLiteral("A")}));
}

// A row narrower than its body's least width and its labelled buttons shows the buttons' icons
// alone (the label as tooltip and accessible name), fits its width and still presses; wider again,
// the labels come back.
TEST_F(ListItemTest, ANarrowRowShowsItsActionsIconsAloneAndFitsItsWidth)
{
    GlobalListItemAction addAction = plainAction("Hinzufügen", Qt::Key_Return, [this] { pressed << "add"; });
    addAction.icon = QStringLiteral("+");
    GlobalListItemAction viewAction = plainAction("Anzeigen", Qt::Key_I, [this] { pressed << "view"; });
    viewAction.icon = QStringLiteral("i");
    auto* body = listBody("Abus Barnehjelm Comfort 1318");
    // The least width is what competes with the buttons for room. Without it the body could
    // shrink, and the row might never have to drop its labels.
    body->setMinimumWidth(240);
    auto* item = add({.body = body, .onTap = [] {}, .actions = QList<GlobalListItemAction>{addAction, viewAction}});
    show();
    const auto views = item->actionWidgets();
    ASSERT_EQ(views.size(), 2);
    GlobalButton* addButton = views[1]->button();
    // The widths go down, up and down again because the row must switch in both directions. From
    // 420 to 560 it grows and still has no room for the labels; at 900 they return. The last
    // width, 440, leaves the row with icons alone for the click after the loop.
    const struct {
        int width;
        bool labels;
    } cases[] = {{900, true}, {420, false}, {560, false}, {900, true}, {440, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.width);
        window.resize(c.width, 400);
        // The second round lets work run that the first one posted while it handled the resize and
        // the new layout.
        QApplication::processEvents();
        QApplication::processEvents();
        EXPECT_EQ(item->showsActionLabels(), c.labels);
        // The same button pointer is read at each width, so this also shows that the row changes
        // its buttons in place and does not replace them.
        EXPECT_EQ(addButton->text().contains(QStringLiteral("Hinzufügen")), c.labels)
            << addButton->text().toStdString();
        // The tooltip stands in for the missing label, so it must be empty while the label can be
        // read on the button itself.
        EXPECT_EQ(addButton->toolTip(), c.labels ? QString() : QStringLiteral("Hinzufügen"));
        EXPECT_LE(item->width(), c.width) << "the row fits the window";
        for (auto* v : views)
            EXPECT_LE(v->mapTo(&window, QPoint(v->width(), 0)).x(), c.width) << "the button shows whole";
        EXPECT_GE(body->width(), 240) << "the body keeps its least width";
    }
    // Runs at the last width, so it is the button without its label that is pressed.
    QTest::mouseClick(addButton, Qt::LeftButton);
    EXPECT_EQ(pressed, QStringList{QStringLiteral("add")});
}

TEST_F(ListItemTest, OnlyEnabledActionsWithAKeyAreBoundAndTheNearestRowWins)
{
    const QList<GlobalListItemAction> shapes{
        GlobalListItemAction::show([] {}), GlobalListItemAction::print([] {}, true), GlobalListItemAction::edit([] {}),
        GlobalListItemAction::more({}),    GlobalListItemAction::delete_([] {}),
    };
    const ShortcutBindings bindings = GlobalListItemActionList::toShortcutBindingsMap(shapes);
    ASSERT_EQ(bindings.size(), 2);
    EXPECT_EQ(bindings[0].activator, ShortcutConfig(Qt::Key_I, true));
    EXPECT_EQ(bindings[1].activator, ShortcutConfig(Qt::Key_X, true));
    // A row without any action list is valid and simply binds nothing.
    EXPECT_TRUE(GlobalListItemActionList::toShortcutBindingsMap(std::nullopt).isEmpty());

    auto* first = add(
        {.body = listBody("First"),
         .onTap = [] {},
         .actions = QList<GlobalListItemAction>{GlobalListItemAction::delete_([this] { pressed << "first"; }),
                                                GlobalListItemAction::print([this] { pressed << "print"; }, true)}});
    auto* second =
        add({.body = listBody("Second"),
             .onTap = [] {},
             .actions = QList<GlobalListItemAction>{GlobalListItemAction::delete_([this] { pressed << "second"; })}});
    show();
    // Both rows bind Ctrl+X, so the focus decides which one answers: second while it holds the
    // focus, then first. Ctrl+P on the first row belongs to a disabled action and must leave no
    // entry between the two.
    second->rowButton()->setFocus(Qt::TabFocusReason);
    test::tap(Qt::Key_X, Qt::ControlModifier);
    first->rowButton()->setFocus(Qt::TabFocusReason);
    test::tap(Qt::Key_P, Qt::ControlModifier);
    test::tap(Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(pressed, QStringList({QStringLiteral("second"), QStringLiteral("first")}));
}

TEST_F(ListItemTest, EnterRunsTheTapAndCtrlEnterTheOpenAction)
{
    // Enter and Ctrl+Enter must stay apart: the plain key runs the row's tap, the one with Ctrl
    // runs the open action. The third entry expected in the log comes from the mouse click, as
    // Space adds none.
    auto* item =
        add({.body = listBody("Customer"),
             .onTap = [this] { pressed << "tap"; },
             .actions = QList<GlobalListItemAction>{GlobalListItemAction::open([this] { pressed << "open"; })}});
    show();
    item->rowButton()->setFocus(Qt::TabFocusReason);
    test::tap(Qt::Key_Return);
    test::tap(Qt::Key_Return, Qt::ControlModifier);
    // Space presses nothing on a row that cannot be selected.
    test::tap(Qt::Key_Space);
    QTest::mouseClick(item->rowButton(), Qt::LeftButton, {}, QPoint(40, 30));
    EXPECT_EQ(pressed, QStringList({QStringLiteral("tap"), QStringLiteral("open"), QStringLiteral("tap")}));
}

TEST_F(ListItemTest, SpaceTogglesASelectableRowUnlessItsSelectionIsDisabled)
{
    int toggles = 0;
    auto* selectable = add({.body = listBody("Line 1"),
                            .onTap = [] {},
                            .selected = false,
                            .selectable = true,
                            .onSelectionToggled = [&] { ++toggles; }});
    // Its callback adds 10 and not 1, so a count that is off tells which of the two rows was
    // toggled by mistake.
    auto* locked = add({.body = listBody("Line 2"),
                        .onTap = [this] { pressed << "tap"; },
                        .selected = true,
                        .selectable = true,
                        .selectionDisabled = true,
                        .selectedColor = QColor(Qt::yellow),
                        .onSelectionToggled = [&] { toggles += 10; },
                        .marked = std::nullopt});
    show();
    selectable->rowButton()->setFocus(Qt::TabFocusReason);
    test::tap(Qt::Key_Space);
    EXPECT_EQ(toggles, 1);
    // A click inside the check box toggles the selection, as Space does. The rectangle is in the
    // coordinates of the row's button, so its centre can be clicked without mapping.
    QTest::mouseClick(selectable->rowButton(), Qt::LeftButton, {}, selectable->checkboxRect().center());
    EXPECT_EQ(toggles, 2);

    locked->rowButton()->setFocus(Qt::TabFocusReason);
    test::tap(Qt::Key_Space);
    EXPECT_EQ(toggles, 2);
    // The locked box keeps its room, shows nothing and swallows its clicks.
    EXPECT_FALSE(locked->isCheckboxShown());
    // The same room in each row, centred in its row (rows of other texts may differ in height).
    EXPECT_EQ(locked->checkboxRect().size(), selectable->checkboxRect().size());
    EXPECT_EQ(locked->checkboxRect().x(), selectable->checkboxRect().x());
    // Each centre is measured from the middle of its own row, as rows may differ in height. The
    // tolerance of 1 covers the rounding of halved whole numbers.
    EXPECT_NEAR(locked->checkboxRect().center().y() - locked->rowButton()->height() / 2,
                selectable->checkboxRect().center().y() - selectable->rowButton()->height() / 2, 1);
    // The bodies must start at the same x too, or the texts of locked and free rows would not line
    // up in one list.
    EXPECT_EQ(locked->options().body->mapTo(&window, QPoint()).x(),
              selectable->options().body->mapTo(&window, QPoint()).x());
    // A click on the room of the hidden box is neither a toggle nor a tap. Six pixels to the right
    // of it the row proper begins and the same click taps, which shows that the swallowed area
    // ends with the box.
    QTest::mouseClick(locked->rowButton(), Qt::LeftButton, {}, locked->checkboxRect().center());
    EXPECT_EQ(toggles, 2);
    EXPECT_TRUE(pressed.isEmpty());
    QTest::mouseClick(locked->rowButton(), Qt::LeftButton, {}, locked->checkboxRect().bottomRight() + QPoint(6, 0));
    EXPECT_EQ(pressed, QStringList{QStringLiteral("tap")});
    // The row is selected and has a selected colour, yet the locked selection keeps that colour
    // from being used.
    EXPECT_NE(locked->backgroundColor(), QColor(Qt::yellow));
}

// The row paints its own check box: filled when selected, the empty fill when not, nothing when
// its selection is disabled (the row's background shows).
TEST_F(ListItemTest, TheRowPaintsItsCheckBoxAsItsSelectionSays)
{
    const AppTheme& theme = ThemeManager::instance().theme();
    struct RowMarkCase {
        const char* name;
        bool selected;
        bool selectionDisabled;
    };
    // The locked row is also selected, so painting its box by mistake would show the selected fill
    // and fail against the background.
    const RowMarkCase cases[] = {{"selected", true, false}, {"not selected", false, false}, {"locked", true, true}};
    QList<GlobalListItem*> rows;
    for (const RowMarkCase& c : cases)
        rows << add({.body = listBody(c.name),
                     .onTap = [] {},
                     .selected = c.selected,
                     .selectable = true,
                     .selectionDisabled = c.selectionDisabled,
                     .marked = std::nullopt});
    show();
    for (qsizetype i = 0; i < rows.size(); ++i) {
        // Grabbing renders the button into an image. The centre of the box can then be used
        // directly as a pixel position, which holds at a device pixel ratio of 1, where widget and
        // image coordinates agree.
        const QImage shot = rows[i]->rowButton()->grab().toImage();
        const QColor centre = shot.pixelColor(rows[i]->checkboxRect().center());
        const QColor expected = cases[i].selectionDisabled ? rows[i]->backgroundColor()
            : cases[i].selected                            ? theme.checkbox.selectedFill
                                                           : theme.checkbox.unselectedFill;
        EXPECT_EQ(centre.rgb(), expected.rgb()) << cases[i].name;
    }
}

// Marking a row in place paints the new check box and colours on the same widgets, and locking
// its selection stops Space and the check box at once.
TEST_F(ListItemTest, TheSelectionChangesInPlaceWithoutANewRow)
{
    const AppTheme& theme = ThemeManager::instance().theme();
    int toggles = 0;
    auto* row = add({.body = listBody("Line 1"),
                     .onTap = [] {},
                     .selected = false,
                     .selectable = true,
                     .selectedColor = QColor(Qt::yellow),
                     .onSelectionToggled = [&] { ++toggles; },
                     .marked = std::nullopt});
    show();
    QWidget* button = row->rowButton();
    // Grabs the button anew on each call, so it reads what is painted at that moment and can be
    // used after each change.
    auto boxFill = [&] { return button->grab().toImage().pixelColor(row->checkboxRect().center()).rgb(); };
    EXPECT_EQ(boxFill(), theme.checkbox.unselectedFill.rgb());

    row->setSelected(true);
    // The button must be the same object after the change. A replaced one would lose the keyboard
    // focus and leave pointers such as the one held here dangling.
    EXPECT_EQ(row->rowButton(), button);
    EXPECT_EQ(boxFill(), theme.checkbox.selectedFill.rgb());
    EXPECT_EQ(row->backgroundColor(), QColor(Qt::yellow));

    row->setSelectionDisabled(true);
    EXPECT_FALSE(row->isCheckboxShown());
    EXPECT_EQ(boxFill(), row->backgroundColor().rgb()) << "a locked row paints no check box";
    button->setFocus(Qt::TabFocusReason);
    test::tap(Qt::Key_Space);
    EXPECT_EQ(toggles, 0);

    // The focus has stayed on the button since the locked step, so Space works again as soon as
    // the selection is unlocked, without focusing the row anew.
    row->setSelectionDisabled(false);
    row->setSelected(false);
    test::tap(Qt::Key_Space);
    EXPECT_EQ(toggles, 1);
    // Space has called the callback, but the box is still empty: the row reports the wish to
    // toggle and does not change its own state. Whoever owns the selection answers with
    // setSelected.
    EXPECT_EQ(boxFill(), theme.checkbox.unselectedFill.rgb());
}

// A row of plain labels reads in both themes: its own face and text are a pair of the palette
// (white with the theme's dark text for white, the surface when disabled), and on a fill a
// rule gives, its text is the palette's that reads there, also when the selection changes in place.
// In the chain's theme a row was white with white labels.
TEST_F(ListItemTest, ARowOfPlainLabelsReadsOnEveryFillInBothThemes)
{
    struct Case {
        const char* name;
        GlobalListItemOptions options;
    };
    // Each row made with a body of its own.
    const auto options = [](GlobalListItemOptions o) {
        // A factory and not a finished label, because the same options make one row per theme. A
        // ready widget would belong to the first row and be deleted with that row's page before
        // the second theme needs it.
        o.makeBody = [](QWidget*) { return listBody("Overføring 5001 · Bergen → Oslo"); };
        return o;
    };
    const Case cases[] = {
        {"plain", options({.onTap = [] {}})},
        {"disabled", options({})},
        {"grey", options({.onTap = [] {}, .greyBackground = true})},
        {"marked light",
         options({.onTap = [] {},
                  .selected = false,
                  .selectable = true,
                  .marked = true,
                  .markedColor = QColor(0xE5, 0xE9, 0xFC)})},
        {"selected dark",
         options({.onTap = [] {},
                  .selected = true,
                  .selectable = true,
                  .selectedColor = QColor(0x13, 0x5C, 0xBB),
                  .marked = std::nullopt})},
        {"given pair",
         options({.onTap = [] {}, .textColor = QColor(0x00, 0x1B, 0x9F), .backgroundColor = QColor(0xE5, 0xE9, 0xFC)})},
    };
    for (const RetailThemeSetting setting : {RetailThemeSetting::tallyraDefault, RetailThemeSetting::vikmoClassic}) {
        // Set before the palette is read and before the row is made, so both belong to the same
        // theme. It lasts for one turn of the loop and ends before the next setting is applied.
        const test::ScopedTheme theme(setting);
        const ColorTheme& palette = ThemeManager::instance().palette();
        for (const Case& c : cases) {
            const QString name = QStringLiteral("list_row_%1_%2").arg(toString(setting), QString::fromUtf8(c.name));
            SCOPED_TRACE(name.toStdString());
            // Each case gets its own page on the stack, which deletes the row and its label at the
            // end of the turn.
            QWidget page;
            page.resize(560, 120);
            page.setAutoFillBackground(true);
            auto* rows = new QVBoxLayout(&page);
            auto* row = new GlobalListItem(c.options);
            rows->addWidget(row);
            test::showActive(&page);
            const auto* label = row->findChild<QLabel*>();
            ASSERT_NE(label, nullptr);
            const QColor fill = row->backgroundColor();
            EXPECT_GE(contrastRatio(row->textColor(), fill), kReadableContrast);
            // A readable colour on the row is not enough: the label must really draw with it. Its
            // own palette and foreground role are asked, since they decide the colour of the text.
            EXPECT_EQ(label->palette().color(label->foregroundRole()).rgb(), row->textColor().rgb());
            if (c.options.textColor)
                EXPECT_EQ(row->textColor(), *c.options.textColor);
            // Reached by the plain and the disabled case, for which no option sets a background.
            // The row then uses its own pair, white with dark text or, when it has no tap, the
            // surface with the high-emphasis text.
            if (!GlobalListItem::ruleBackground(c.options)) {
                const TextOnFill own = GlobalListItem::ownColors(row->isDisabledRow());
                EXPECT_EQ(fill, own.fill);
                EXPECT_EQ(own.text, row->isDisabledRow() ? palette.textHigh : palette.onSurfaceDark2());
            }
            test::screenshot(&page, name);
        }
    }
    // The default theme's rows stay white with its high-emphasis text.
    EXPECT_EQ(GlobalListItem::ownColors(false),
              (TextOnFill{ThemeManager::instance().palette().textHigh, QColor(Qt::white)}));

    // A selection changed in place takes the text that reads on the new fill.
    const test::ScopedTheme chain(RetailThemeSetting::vikmoClassic);
    auto* row = add(options({.onTap = [] {},
                             .selected = false,
                             .selectable = true,
                             .selectedColor = QColor(0xFF, 0xF9, 0xC4),
                             .marked = std::nullopt}));
    show();
    const auto* label = row->findChild<QLabel*>();
    // Selected, cleared and selected again: the text must follow the fill each way, and the second
    // selection starts from a row that has already changed once.
    for (const bool selected : {true, false, true}) {
        row->setSelected(selected);
        SCOPED_TRACE(selected ? "selected" : "not selected");
        EXPECT_GE(contrastRatio(label->palette().color(label->foregroundRole()), row->backgroundColor()),
                  kReadableContrast);
        test::screenshot(&window, QStringLiteral("list_row_chain_selected_in_place"));
    }
}

// One set of options with the background the rules give for it. An expected nullopt means that no
// rule applies, and the row falls back to its own colours.
struct RowBackgroundCase {
    const char* name;
    GlobalListItemOptions options;
    std::optional<QColor> expected;
};

TEST(ListItemBackgroundTest, TheFirstApplyingRuleGivesTheBackground)
{
    // Four distinct colours, one per source, so a wrong result names the rule that was taken by
    // mistake.
    const QColor hi(Qt::red), sel(Qt::green), mark(Qt::blue), bg(Qt::cyan);
    // The cases pit the rules against each other: highlight beats selection, and grey beats the
    // given colour. The selected colour needs marked to be nullopt: in the case that leaves marked
    // at its default, a selected row with a selected colour still gets the grey. A locked
    // selection is skipped too, so that row falls through to the given colour.
    const RowBackgroundCase cases[] = {
        {"highlighted wins",
         {.selected = true,
          .selectable = true,
          .selectedColor = sel,
          .highlightColor = hi,
          .highlighted = true,
          .marked = std::nullopt},
         hi},
        {"selected, unmarked",
         {.selected = true, .selectable = true, .selectedColor = sel, .marked = std::nullopt},
         sel},
        {"mixed counts as selected",
         {.selected = std::nullopt, .selectable = true, .selectedColor = sel, .marked = std::nullopt},
         sel},
        {"marked",
         {.selected = false, .selectable = true, .selectedColor = sel, .marked = true, .markedColor = mark},
         mark},
        {"selected keeps its colour with marked false",
         {.greyBackground = true, .selected = true, .selectable = true, .selectedColor = sel},
         QColor::fromRgba(0xFFF5F5F5)},
        {"selection disabled",
         {.selected = true,
          .selectable = true,
          .selectionDisabled = true,
          .selectedColor = sel,
          .marked = std::nullopt,
          .backgroundColor = bg},
         bg},
        {"grey before the given colour", {.greyBackground = true, .backgroundColor = bg}, QColor::fromRgba(0xFFF5F5F5)},
        {"given colour", {.backgroundColor = bg}, bg},
        {"none", {}, std::nullopt},
    };
    for (const RowBackgroundCase& c : cases)
        EXPECT_EQ(GlobalListItem::ruleBackground(c.options), c.expected) << c.name;

    // With neither a tap nor a text to copy the row counts as disabled: it takes no focus and, as
    // no rule gives a colour, shows the surface.
    GlobalListItem disabled({.body = listBody("no tap")});
    EXPECT_TRUE(disabled.isDisabledRow());
    EXPECT_EQ(disabled.rowButton()->focusPolicy(), Qt::NoFocus);
    EXPECT_EQ(disabled.backgroundColor(), ThemeManager::instance().palette().surface);
}

TEST_F(ListItemTest, ALongPressCopiesWithTheLabelledFeedbackAndAClickDoesNothing)
{
    // The clock is virtual and must be in place before the row is pressed. The press then becomes
    // long by advancing the clock by hand, without any real waiting.
    ScopedVirtualClock clock;
    struct CopyCase {
        const char* label;
        const char* feedback;
    };
    // The second case has an empty label, for which the feedback is the bare word without a name
    // in front.
    const CopyCase cases[] = {{"Order number", "Order number copied"}, {"", "Copied"}};
    for (const CopyCase& c : cases) {
        auto* item = add(
            {.body = listBody("10042"), .copyText = QStringLiteral("10042"), .copyLabel = QString::fromUtf8(c.label)});
        show();
        // A text to copy is enough to keep a row enabled, even though it has no tap.
        EXPECT_FALSE(item->isDisabledRow());
        // Both cases copy the same text, so without clearing, the second could pass on what the
        // first left behind.
        QApplication::clipboard()->clear();
        QTest::mouseClick(item->rowButton(), Qt::LeftButton, {}, QPoint(40, 30));
        EXPECT_TRUE(QApplication::clipboard()->text().isEmpty());
        // A long press is made of three steps: press, let exactly the threshold pass while the
        // button is held, release. The click above does press and release with no time between
        // them, and so copies nothing.
        QTest::mousePress(item->rowButton(), Qt::LeftButton, {}, QPoint(40, 30));
        clock->advance(GlobalListItem::kLongPressMs);
        QTest::mouseRelease(item->rowButton(), Qt::LeftButton, {}, QPoint(40, 30));
        EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("10042"));
        ASSERT_NE(GlobalBanner::current(), nullptr);
        EXPECT_EQ(GlobalBanner::current()->text(), QString::fromUtf8(c.feedback));
        // Clears the column, so the next case again presses a row that stands alone.
        delete item;
    }
}

TEST_F(ListItemTest, TheExpandArrowNeedsItsCallbackAndTheContentShowsOnlyWhenExpanded)
{
    auto* content = listBody("Details");
    // Expandable and already expanded, but with no callback there would be nobody to answer the
    // arrow, so none is made.
    auto* noCallback = add({.body = listBody("A"), .onTap = [] {}, .expandable = true, .expanded = true});
    auto* expandable = add({.body = listBody("B"),
                            .onTap = [] {},
                            .showArrow = true,
                            .expandable = true,
                            .expanded = false,
                            .onExpansionChanged = [] {},
                            .expandedContent = content});
    show();
    EXPECT_EQ(noCallback->expandArrow(), nullptr);
    ASSERT_NE(expandable->expandArrow(), nullptr);
    // The forward arrow and the expand arrow can stand in one row; neither replaces the other.
    EXPECT_NE(expandable->forwardArrow(), nullptr);
    EXPECT_FALSE(expandable->expandArrow()->isExpanded());
    // The area exists while the row is collapsed and is merely hidden, so it can be asked for
    // before the first expansion.
    EXPECT_FALSE(expandable->expandedArea()->isVisible());
    EXPECT_GE(expandable->rowButton()->height(), 72);
}

// A wrapped label takes its column's width and aligns its lines itself, so a short text stays on
// one line; any other child keeps its place by the column's alignment.
TEST(ListColumnCellTest, AWrappedLabelFillsItsColumnAndOtherChildrenKeepTheirAlignment)
{
    struct Case {
        ListColumnConfig column;
        Qt::Alignment horizontal;
        int boxX;
    };
    // The box is 40 wide in a column of 350, which gives its x: 0 at the left, (350 - 40) / 2 =
    // 155 in the centre and 350 - 40 = 310 at the right.
    const Case cases[] = {{columnWidth(350), Qt::AlignLeft, 0},
                          {columnWidth(350).centered(), Qt::AlignHCenter, 155},
                          {columnWidth(350).centeredRight(), Qt::AlignRight, 310}};
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.horizontal));
        QWidget row;
        auto* column = new QVBoxLayout(&row);
        // Without margins the cell starts at x 0 and is as wide as the row, so the expected
        // positions need no offset.
        column->setContentsMargins(0, 0, 0, 0);
        auto* label = new QLabel(QStringLiteral("Sport / Bike / Helmets"));
        label->setTextFormat(Qt::PlainText);
        label->setWordWrap(true);
        auto* box = new QWidget;
        box->setFixedSize(40, 20);
        column->addWidget(new GlobalListItemBodyColumnWidget(c.column, label));
        column->addWidget(new GlobalListItemBodyColumnWidget(c.column, box));
        row.resize(350, 120);
        row.show();
        tallyra::test::settle();
        EXPECT_EQ(label->width(), 350);
        // A label that wraps and is given less than the full width would break this short text.
        // Any second line would bring the height to two line spacings or more.
        EXPECT_LT(label->height(), 2 * label->fontMetrics().lineSpacing()) << "one line";
        // The mask drops the vertical flags, which are not part of this check.
        EXPECT_EQ(label->alignment() & Qt::AlignHorizontal_Mask, c.horizontal);
        EXPECT_EQ(box->x(), c.boxX);
    }
}

TEST_F(ListItemTest, TheHeaderKeepsTheActionsWidthSoItsColumnsLineUpWithTheRows)
{
    const QList<GlobalListItemAction> actions{GlobalListItemAction::open([] {}), GlobalListItemAction::delete_([] {})};
    // Makes new widgets on each call, since the header and the row each own their columns and one
    // widget cannot sit in both.
    auto columnsOf = [](const char* a, const char* b) {
        return new GlobalTouchListItemBodyColumnsWidget(
            {new GlobalListItemBodyColumnWidget(columnWidth(120), listBody(a)),
             new GlobalListItemBodyColumnWidget(columnFlex(1), listBody(b))});
    };
    // The header gets the same actions and is selectable like the row, so both set aside equal
    // room at each side. The second column is flexible and takes what is left: if the room
    // differed, its width would differ too.
    auto* header =
        new GlobalListHeaderWidget({.selectable = true, .columns = columnsOf("No.", "Customer"), .actions = actions});
    column->addWidget(header);
    auto* row = add({.body = columnsOf("1001", "Kari Nordmann"),
                     .onTap = [] {},
                     .actions = actions,
                     .selected = false,
                     .selectable = true});
    show();
    // Both sides are built by the same helper, so the children are found in the same order and
    // index i means the same column in each.
    const auto headerColumns = header->findChildren<GlobalListItemBodyColumnWidget*>();
    const auto rowColumns = row->findChildren<GlobalListItemBodyColumnWidget*>();
    ASSERT_EQ(headerColumns.size(), 2);
    ASSERT_EQ(rowColumns.size(), 2);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(headerColumns[i]->mapTo(&window, QPoint()).x(), rowColumns[i]->mapTo(&window, QPoint()).x()) << i;
        EXPECT_EQ(headerColumns[i]->width(), rowColumns[i]->width()) << i;
    }
    // The placeholders hold the width of the actions but have no height, so they cannot make the
    // header taller.
    for (QWidget* placeholder : header->actionPlaceholders())
        EXPECT_EQ(placeholder->height(), 0);
}

// Every ready-made action draws its glyph in a font of the app: the symbols font, or the text
// font of both themes; never in whatever font the system falls back to.
TEST(GlobalListItemActionGlyphs, EveryGlyphIsInTheAppsFonts)
{
    const std::function<void()> none = [] {};
    const struct {
        const char* name;
        GlobalListItemAction action;
    } cases[] = {
        {"show", GlobalListItemAction::show(none)},      {"open", GlobalListItemAction::open(none)},
        {"add", GlobalListItemAction::add(none)},        {"edit", GlobalListItemAction::edit(none)},
        {"delete", GlobalListItemAction::delete_(none)}, {"remove", GlobalListItemAction::remove(none)},
        {"select", GlobalListItemAction::select(none)},  {"print", GlobalListItemAction::print(none)},
        {"more", GlobalListItemAction::more({})},
    };
    for (RetailThemeSetting setting : {RetailThemeSetting::tallyraDefault, RetailThemeSetting::vikmoClassic}) {
        const QFont text(resolvedFontFamily(baseFontFamily(setting)));
        // QFontInfo tells which font is really in use, not which was asked for. If the system had
        // put in another family, the glyph checks below would say nothing about the app's font, so
        // the test stops here.
        ASSERT_TRUE(QFontInfo(text).family().startsWith(QStringLiteral("IBM Plex")))
            << QFontInfo(text).family().toStdString();
        const QFontMetrics metrics(text);
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.name) + " in " + toString(setting).toStdString());
            // An action draws either a symbol or the text of its icon. A symbol other than 0 is
            // looked up in the symbols font, and the theme's text font then plays no part.
            if (c.action.symbol != 0) {
                const std::optional<QFont> symbols = symbolIconFont(16);
                ASSERT_TRUE(symbols);
                EXPECT_TRUE(QFontMetrics(*symbols).inFontUcs4(c.action.symbol));
                continue;
            }
            ASSERT_FALSE(c.action.icon.isEmpty());
            // Goes by whole code points and not by UTF-16 units, so a character stored as a
            // surrogate pair is looked up once as itself.
            for (const char32_t glyph : c.action.icon.toUcs4())
                EXPECT_TRUE(metrics.inFontUcs4(glyph))
                    << "U+" << QString::number(uint(glyph), 16).toUpper().toStdString() << " is not in "
                    << QFontInfo(text).family().toStdString();
        }
    }
}

} // namespace

namespace {

// A row kind of the lists, made with its first focus and its tap; the widget that takes the focus.
struct RowKind {
    const char* name;
    // Returns a row without a parent; the caller puts it into a layout that takes it over. The
    // flag says whether the row asks for the first focus.
    std::function<QWidget*(bool autofocus, std::function<void()> onTap)> make;
    std::function<QWidget*(QWidget* row)> focusTarget;
    // The first focus comes on the next turn (true) or when the row is shown.
    bool nextTurn;
};

// A list item takes the focus on its inner button, while the other two kinds take it themselves.
// The cast in the first entry is sound as long as a row is handed to the entry that made it.
const RowKind kRowKinds[] = {
    {"list item",
     [](bool autofocus, std::function<void()> onTap) -> QWidget* {
         return new GlobalListItem({.body = listBody("Row"), .onTap = std::move(onTap), .autofocus = autofocus});
     },
     [](QWidget* row) { return static_cast<GlobalListItem*>(row)->rowButton(); }, true},
    {"table row",
     [](bool autofocus, std::function<void()> onTap) -> QWidget* {
         GlobalTableRowOptions o;
         o.autofocus = autofocus;
         o.onTap = std::move(onTap);
         o.cells = {GlobalTableCell::ofFlex(1, listBody("Row"))};
         return new GlobalTableRowWidget(std::move(o));
     },
     [](QWidget* row) { return row; }, false},
    {"list tile",
     [](bool autofocus, std::function<void()> onTap) -> QWidget* {
         GlobalListTileOptions o;
         o.autofocus = autofocus;
         o.onTap = std::move(onTap);
         o.title = QStringLiteral("Row");
         return new GlobalListTileWidget(std::move(o));
     },
     [](QWidget* row) { return row; }, false},
};

} // namespace

// A list's first row asks for the focus as the list is built; a seller who went to another row of
// the list before that first focus came (a list read again, a row shown late, a busy machine)
// keeps the row they chose, and the keys they press act on it, not on the first row.
TEST_F(ListItemTest, AFirstRowsLateFocusNeverTakesTheFocusFromAnotherRowOfTheList)
{
    for (const RowKind& kind : kRowKinds) {
        SCOPED_TRACE(kind.name);
        auto* scroll = new QScrollArea;
        auto* rows = new QWidget;
        auto* rowsColumn = new QVBoxLayout(rows);
        scroll->setWidget(rows);
        scroll->setWidgetResizable(true);
        column->addWidget(scroll);
        pressed.clear();
        // The window is shown while the list is still empty, so the rows arrive in a list that is
        // already visible, which is the case under test.
        show();
        // The rows come into the shown list (a read answered); the first row is shown at once or,
        // where it asks for the focus when shown, after the other.
        QWidget* first = kind.make(true, [this] { pressed << "first"; });
        QWidget* chosen = kind.make(false, [this] { pressed << "chosen"; });
        rowsColumn->addWidget(first);
        rowsColumn->addWidget(chosen);
        // Applies the layout now and not on a later event, so that the rows have their places
        // before the click.
        rows->layout()->activate();
        // Where the focus comes on the next turn, the first row is shown now and its request is
        // still waiting when the click lands. Where showing the row brings the request, the row is
        // shown after the click instead. Either way the request comes after the choice.
        if (kind.nextTurn)
            first->show();
        chosen->show();
        // The seller's click lands on the other row before the first row's focus comes.
        QWidget* target = kind.focusTarget(chosen);
        QTest::mouseClick(target, Qt::LeftButton, {}, QPoint(20, target->height() / 2));
        // Stops the test if the click did not move the focus, as the rest would then prove nothing
        // about keeping it.
        ASSERT_EQ(QApplication::focusWidget(), target);
        if (!kind.nextTurn)
            first->show();
        // Gives the late request time to run. Without it the next check would pass simply because
        // nothing had happened yet.
        test::pumpEvents(20);
        EXPECT_EQ(QApplication::focusWidget(), target);
        test::tap(Qt::Key_Return);
        // The first entry comes from the click, which taps as well as focuses, and the second from
        // Return. An entry for the first row would mean that the key went to the wrong one.
        EXPECT_EQ(pressed, QStringList({"chosen", "chosen"}));
        // Takes the list out of the window, so the next kind starts without rows of the last one.
        delete scroll;
    }
    // Where nobody went elsewhere, the first row takes the focus.
    for (const RowKind& kind : kRowKinds) {
        SCOPED_TRACE(kind.name);
        auto* scroll = new QScrollArea;
        auto* rows = new QWidget;
        auto* rowsColumn = new QVBoxLayout(rows);
        scroll->setWidget(rows);
        column->addWidget(scroll);
        QWidget* first = kind.make(true, [] {});
        rowsColumn->addWidget(first);
        rowsColumn->addWidget(kind.make(false, [] {}));
        // The focus sits outside the list here, and that does not count as choosing another row:
        // the first row may take it.
        before->setFocus();
        show();
        test::pumpEvents(20);
        EXPECT_EQ(QApplication::focusWidget(), kind.focusTarget(first));
        delete scroll;
    }
}

// A reader's press on a row taps it, as Enter does; a row without a tap is pressed in vain.
TEST_F(ListItemTest, AReadersPressOnARowTapsItAsEnterDoes)
{
    struct Case {
        const char* body;
        bool tappable;
        std::optional<QString> copyText;
    };
    // Three kinds of row: one with a tap, one that can only be copied and one that does nothing.
    // The copyable one is enabled but has no tap, so a press must leave the log empty there too.
    const Case cases[] = {
        {"Kontant", true, std::nullopt},
        {"Ordre 1001", false, QStringLiteral("1001")},
        {"Lagerstatus", false, std::nullopt},
    };
    QList<GlobalListItem*> items;
    for (const Case& c : cases) {
        GlobalListItemOptions o{.body = listBody(c.body)};
        if (c.tappable)
            o.onTap = [this, body = c.body] { pressed << QString::fromLatin1(body); };
        o.copyText = c.copyText;
        items << add(std::move(o));
    }
    show();
    for (qsizetype i = 0; i < items.size(); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.body);
        pressed.clear();
        // Asks for the interface of the row's inner button, which is what takes the press. Qt
        // keeps the interface, so the test must not delete it.
        QAccessibleInterface* row = QAccessible::queryAccessibleInterface(items[i]->rowButton());
        ASSERT_TRUE(row);
        EXPECT_EQ(row->role(), QAccessible::Button);
        // The row is given no name of its own; the reader hears the text of the label in its body.
        EXPECT_EQ(row->text(QAccessible::Name), QString::fromLatin1(c.body));
        // The press action is offered on all three rows, also where it leads to nothing, so it can
        // be called without first asking whether the row has a tap.
        ASSERT_TRUE(row->actionInterface());
        row->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        EXPECT_EQ(pressed, c.tappable ? QStringList{QString::fromLatin1(c.body)} : QStringList{});
    }
}
