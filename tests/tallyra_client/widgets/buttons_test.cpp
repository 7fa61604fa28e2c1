/*
 * Builds the shared buttons, their options menus and a popover as real widgets, sends them mouse
 * and key input, and checks what they report, who holds the focus and which pixels they draw. Most
 * tests add buttons to the fixture's column, show the window once and only then send input; tests
 * that compare pixels across themes or kinds build a page of their own for each case. Menus and
 * popovers open as layers of the window's DialogHost, so a test asks for the top layer to learn
 * whether one is open and searches it for the entries. Callbacks write to counters or a log on the
 * test's stack, which the checks read after the input. Painting and layout finish in the event
 * loop, so a test settles before it grabs an image or counts events.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>
#include <functional>

#include "core/keyboard/key_router.h"
#include "core/theme/app_theme.h"
#include "core/theme/readable_colors.h"
#include "core/theme/symbol_icon.h"
#include "core/time/clock.h"
#include "core/ui/focus_node.h"
#include "support/covers_every_pixel.h"
#include "support/event_count.h"
#include "support/keys.h"
#include "support/pump.h"
#include "support/run_task.h"
#include "support/scoped_theme.h"
#include "support/screenshot.h"
#include "support/symbol_glyph.h"
#include "widgets/buttons.h"
#include "widgets/dialog_host.h"
#include "widgets/popover.h"
#include "widgets/working_indicator.h"

using namespace tallyra;

namespace {

// Holds one window with a vertical column. A test fills the column first and then calls show(),
// because show() ends the column with a stretch.
class ButtonsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Key handling goes through the shared router, so it is installed before a test taps a
        // key.
        KeyRouter::instance().install();
        window.resize(600, 500);
        column = new QVBoxLayout(&window);
    }
    // Closes layers that a test left open, for instance after a failed ASSERT returned early,
    // while the window they belong to still exists.
    void TearDown() override { DialogHost::of(&window)->closeAll(); }
    void show()
    {
        // The stretch takes the spare height, so the buttons stay at the top at their own height.
        // A second call would add another stretch, which is why the test that shows the window in
        // a loop calls test::showActive directly.
        column->addStretch();
        test::showActive(&window);
    }
    // The layer opened last, or null when no menu or popover is open; the tests use that null as
    // proof of closing.
    DialogLayer* top() { return DialogHost::of(&window)->top(); }

    // Declared before the window, so it is destroyed after it: members go in reverse order, and
    // the widgets never outlive the virtual clock.
    ScopedVirtualClock vc;
    QWidget window;
    QVBoxLayout* column = nullptr;
};

TEST_F(ButtonsTest, NamedButtonsShowTheirLabelsAndHints)
{
    // The button has no parent and joins no layout here, so the unique_ptr is its only owner.
    std::unique_ptr<GlobalButton> submit(GlobalButtonPrimary::submit({}));
    EXPECT_EQ(submit->text(), QStringLiteral("Confirm"));
    EXPECT_EQ(submit->shortcutHint(), QStringLiteral("ctrl  ⏎"));
    // A caption given as the third argument replaces the default "Confirm".
    std::unique_ptr<GlobalButton> own(GlobalButtonPrimary::submit({}, {}, QStringLiteral("Pay")));
    EXPECT_EQ(own->text(), QStringLiteral("Pay"));
    // The last argument, false, takes ctrl out of the shortcut, so the hint shrinks from "ctrl  ⏎"
    // to "⏎".
    std::unique_ptr<GlobalButton> plainEnter(GlobalButtonSecondary::submit(QStringLiteral("Next"), {}, {}, false));
    EXPECT_EQ(plainEnter->shortcutHint(), QStringLiteral("⏎"));
    std::unique_ptr<GlobalButton> createNew(GlobalButtonPrimary::createNew(QStringLiteral("New order"), {}));
    EXPECT_EQ(createNew->shortcutHint(), QStringLiteral("ctrl  N"));
    std::unique_ptr<GlobalButton> destructive(GlobalButtonSecondary::desctructive(QStringLiteral("Delete"), {}));
    EXPECT_TRUE(destructive->isDestructive());
    EXPECT_EQ(destructive->shortcutHint(), QStringLiteral("ctrl  X"));
    // Leaving a view is bound to Escape alone, so this hint carries no ctrl either.
    std::unique_ptr<GlobalButton> dismiss(GlobalButtonSecondary::closeOrDismiss(QStringLiteral("Back"), {}));
    EXPECT_EQ(dismiss->shortcutHint(), QStringLiteral("esc"));
}

// A compact text button asks for its symbol's room besides its label's, so a long label ("Bearbeiten")
// shows whole beside it; without a symbol it asks for its label alone.
TEST_F(ButtonsTest, ACompactTextButtonWithASymbolAsksForTheSymbolAndItsLabel)
{
    struct Case {
        const char* caption;
        char32_t symbol;
        int minimumWidth;
    };
    // The minimum of 80 lies below what the symbol and the label need together, so the first case
    // shows that a minimum does not cap the width.
    const Case cases[] = {
        {"symbol, a minimum below the need", ViewGlyph::edit, 80},
        {"symbol, no minimum", ViewGlyph::edit, 0},
        {"no symbol", 0, 0},
    };
    for (const Case& c : cases) {
        ButtonOptions o;
        o.symbol = c.symbol;
        o.compact = true;
        // Zero in the table means that the option is left unset, not that a minimum of 0 is asked
        // for.
        if (c.minimumWidth)
            o.minimumWidth = c.minimumWidth;
        auto* button = new GlobalButton(GlobalButtonKind::text, QStringLiteral("Bearbeiten"), {}, o);
        column->addWidget(button, 0, Qt::AlignLeft);
        // Measured with the button's own font, so the expected width follows the font of the
        // machine that runs the test.
        const int label = QFontMetrics(button->font()).horizontalAdvance(QStringLiteral("Bearbeiten"));
        // 20 px for the symbol and 10 px between it and the label.
        const int symbolRoom = c.symbol ? 20 + 10 : 0;
        EXPECT_GE(button->sizeHint().width(), label + symbolRoom) << c.caption;
        // The button may add up to 16 px to its need. A label of 70 px with a symbol needs 100, so
        // the hint must lie between 100 and 116; the minimum of 80 would only raise the ceiling if
        // it were larger than 116.
        EXPECT_LE(button->sizeHint().width(), std::max(c.minimumWidth, label + symbolRoom + 16)) << c.caption;
    }
    show();
    // Checks the width the layout really gave, not just the one asked for. It covers captions
    // shown by a child label; one that the button draws itself has no QLabel to find.
    for (QLabel* text : window.findChildren<QLabel*>()) {
        if (text->text() == QStringLiteral("Bearbeiten") && text->isVisible()) {
            EXPECT_GE(text->width(), text->fontMetrics().horizontalAdvance(text->text())) << "the label shows whole";
        }
    }
}

// A paint handler that changes a child, a text or a geometry posts a new paint or layout request,
// and the button would then keep the event loop busy without end. Each case here is a button whose
// caption is not simply drawn by the button itself.
TEST_F(ButtonsTest, APaintOfAButtonThatHidesItsOwnTextAsksForNoOtherPaintNorLayout)
{
    struct Case {
        const char* name;
        // Edits a fresh set of options. The suffix case creates its label inside the call, so the
        // label belongs to that round's button alone.
        std::function<void(ButtonOptions&)> set;
    };
    const QList<Case> cases = {
        {"working", [](ButtonOptions& o) { o.working = true; }},
        {"symbol", [](ButtonOptions& o) { o.symbol = U'\ue8b6'; }},
        {"wrapping label", [](ButtonOptions& o) { o.labelMaxLines = 2; }},
        {"suffix", [](ButtonOptions& o) { o.suffixWidget = new QLabel(QStringLiteral("3")); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ButtonOptions options;
        c.set(options);
        auto* button = new GlobalButton(GlobalButtonKind::secondary, QStringLiteral("Save"), {}, options);
        column->addWidget(button);
        test::showActive(&window);
        // Lets the paints and layout requests caused by showing the window run out, so that the
        // counters start from rest.
        tallyra::test::settle();
        // Paints are counted on the button, layout requests on the window, where a child's changed
        // size hint ends up.
        test::EventCount paints(button, QEvent::Paint);
        test::EventCount layoutRequests(&window, QEvent::LayoutRequest);
        // repaint() paints at once, which accounts for the one expected event. The rounds of
        // settling after it deliver whatever that paint may have posted.
        button->repaint();
        for (int i = 0; i < 3; ++i)
            tallyra::test::settle();
        EXPECT_EQ(paints.count, 1);
        EXPECT_EQ(layoutRequests.count, 0);
        // The caption stays readable through text() even though the button hides its own drawing
        // of it.
        EXPECT_EQ(button->text(), QStringLiteral("Save"));
        // Deleting the button also takes it out of the column, so the next case is measured alone
        // in the window.
        delete button;
    }
}

// Puts an idle and a working button of each kind side by side, with the same caption and shortcut,
// so that the working state is the only difference between the two.
TEST_F(ButtonsTest, AWorkingButtonKeepsItsSizeShowsOnlyTheSpinnerAndIgnoresPresses)
{
    int presses = 0;
    const QList<GlobalButtonKind> kinds = {GlobalButtonKind::primary, GlobalButtonKind::secondary,
                                           GlobalButtonKind::outline};
    QList<std::pair<GlobalButton*, GlobalButton*>> pairs;
    for (GlobalButtonKind kind : kinds) {
        // The shortcut matters for the size check: its hint takes up room, and that room has to
        // stay reserved while the hint is hidden.
        ButtonOptions busy{.working = true, .shortcut = ShortcutsHelper::defined().submit};
        auto* idle = new GlobalButton(kind, QStringLiteral("Send receipt"), [&] { ++presses; },
                                      {.shortcut = ShortcutsHelper::defined().submit});
        auto* working = new GlobalButton(
            kind, QStringLiteral("Send receipt"), [&] { ++presses; }, busy);
        column->addWidget(idle);
        column->addWidget(working);
        pairs.append(std::make_pair(idle, working));
    }
    // An options button opens a menu instead of running a callback, so its working state is
    // checked by the absence of a layer.
    auto* options = new GlobalButtonOptions(QStringLiteral("More"), {GlobalButtonOptionsItem::scan([&] { ++presses; })},
                                            Qt::BottomEdge, {.working = true});
    column->addWidget(options);
    show();
    for (const auto& [idle, working] : pairs) {
        EXPECT_EQ(working->size(), idle->size()) << "the size is kept";
        auto* spinner = working->findChild<GlobalWorkingIndicatorWidget*>();
        ASSERT_NE(spinner, nullptr);
        EXPECT_TRUE(spinner->isVisible());
        auto* hint = working->findChild<QLabel*>(QStringLiteral("buttonShortcutHint"));
        // The hint label still exists in a working button and is only hidden, hence the two
        // separate checks.
        ASSERT_NE(hint, nullptr);
        EXPECT_FALSE(hint->isVisible()) << "only the spinner shows";
        // Tries both ways to press, a click and then Return, and neither may reach the callback.
        QTest::mouseClick(working, Qt::LeftButton);
        working->setFocus();
        test::tap(Qt::Key_Return);
    }
    QTest::mouseClick(options, Qt::LeftButton);
    EXPECT_EQ(top(), nullptr) << "a working options button opens no menu";
    EXPECT_EQ(presses, 0);
    // The counter check above would also pass if no input arrived at all. Pressing the idle button
    // with the same key raises the count from 0 to 1 and shows that the key does reach a callback.
    pairs.first().first->setFocus();
    test::tap(Qt::Key_Return);
    EXPECT_EQ(presses, 1) << "the idle one presses";
}

// A button that stops working paints its label again over its whole face, not only where the
// spinner was (which left the middle of the label, "gist" of "Registrer", on a wide button).
TEST_F(ButtonsTest, AButtonThatStopsOrStartsWorkingRepaintsItsWholeFace)
{
    // Adds up the regions of the paint events that reach the watched widget. As a filter it sees
    // each event before the widget does.
    class PaintedRegion : public QObject {
    public:
        // Nothing has to remove the filter: Qt drops it when this object is destroyed at the end
        // of a loop round, so the two rounds do not mix their regions.
        explicit PaintedRegion(QWidget* w) { w->installEventFilter(this); }
        QRegion region;

    protected:
        bool eventFilter(QObject*, QEvent* event) override
        {
            if (event->type() == QEvent::Paint)
                region += static_cast<QPaintEvent*>(event)->region();
            // Returning false passes the event on, so the button still paints as usual.
            return false;
        }
    };
    // The width of 280 is far more than the caption needs, which leaves a lot of face outside the
    // area a spinner covers.
    ButtonOptions options{.fixedWidth = 280, .shortcut = ShortcutConfig(Qt::Key_Return, true)};
    auto* button = new GlobalButton(GlobalButtonKind::primary, QStringLiteral("Registrer"), {}, options);
    column->addWidget(button);
    show();
    tallyra::test::settle();
    // The order counts: the button starts idle, so true comes first and the second round really
    // ends a working state.
    for (const bool working : {true, false}) {
        SCOPED_TRACE(working ? "starts" : "stops");
        PaintedRegion painted(button);
        button->setWorking(working);
        for (int i = 0; i < 3; ++i)
            tallyra::test::settle();
        // Subtracts what was painted from the whole face; only full coverage leaves an empty
        // region. If just the middle 40 of the 280 columns were painted, a strip of 120 px would
        // remain on either side and the check would fail.
        EXPECT_TRUE((QRegion(button->rect()) - painted.region).isEmpty())
            << "painted: " << painted.region.boundingRect().width() << " of " << button->width() << " px";
    }
}

// Compares two disabled buttons: one with a callback for presses while disabled, which stays
// enabled for Qt and can be reached by focus, and one without, which takes no press.
TEST_F(ButtonsTest, ADisabledButPressableSecondaryCallsOnlyItsOwnCallback)
{
    int pressed = 0, whileDisabled = 0;
    auto* button = new GlobalButton(GlobalButtonKind::secondary, QStringLiteral("Send"), [&] { ++pressed; },
                                    {.disabled = true, .onPressedWhileDisabled = [&] { ++whileDisabled; }});
    auto* disabled =
        new GlobalButton(GlobalButtonKind::secondary, QStringLiteral("Off"), [&] { ++pressed; }, {.disabled = true});
    column->addWidget(button);
    column->addWidget(disabled);
    show();
    EXPECT_TRUE(button->isDisabledButPressable());
    EXPECT_TRUE(button->isEnabled()) << "reachable and pressable";
    // The click and the Return that follows each count once, which makes the 2 expected below.
    QTest::mouseClick(button, Qt::LeftButton);
    button->setFocus();
    test::tap(Qt::Key_Return);
    EXPECT_EQ(whileDisabled, 2);
    QTest::mouseClick(disabled, Qt::LeftButton);
    // Covers both buttons at once, since they share this counter: the first must divert its
    // presses, the second must drop them.
    EXPECT_EQ(pressed, 0);
}

// Reaches the same states through setButtonDisabled() after the buttons are shown, rather than
// through the options at construction, and then goes back again.
TEST_F(ButtonsTest, SetButtonDisabledFollowsTheRuleOfADisabledButPressableSecondary)
{
    int pressed = 0, whileDisabled = 0;
    auto* button = new GlobalButton(GlobalButtonKind::secondary, QStringLiteral("Send"), [&] { ++pressed; },
                                    {.onPressedWhileDisabled = [&] { ++whileDisabled; }});
    auto* plain = new GlobalButton(GlobalButtonKind::primary, QStringLiteral("Add"), [&] { ++pressed; });
    column->addWidget(button);
    column->addWidget(plain);
    show();
    // The same call has two outcomes: with a callback for the disabled state the button stays
    // enabled for Qt and only changes where a press goes, without one it is disabled outright.
    button->setButtonDisabled(true);
    plain->setButtonDisabled(true);
    EXPECT_TRUE(button->isDisabledButPressable());
    EXPECT_TRUE(button->isEnabled()) << "still pressable";
    EXPECT_FALSE(plain->isEnabled());
    QTest::mouseClick(button, Qt::LeftButton);
    QTest::mouseClick(plain, Qt::LeftButton);
    // One click landed on each button, yet only the first has somewhere to report it.
    EXPECT_EQ(whileDisabled, 1);
    EXPECT_EQ(pressed, 0);
    button->setButtonDisabled(false);
    plain->setButtonDisabled(false);
    QTest::mouseClick(button, Qt::LeftButton);
    QTest::mouseClick(plain, Qt::LeftButton);
    // Once enabled again, each button adds one press to the shared counter, and the diverted count
    // stays at 1 because the first button's clicks go to its normal callback again.
    EXPECT_EQ(pressed, 2);
    EXPECT_EQ(whileDisabled, 1);
}

// Walks the menu by keyboard only: open, move, wrap, run an entry, then open again and dismiss.
TEST_F(ButtonsTest, TheOptionsMenuFocusesItsFirstEntryAndClosesBeforeTheActionRuns)
{
    // The delete action looks for an open layer at the moment it runs and logs one of two texts,
    // so the log tells whether the menu had closed by then. An action that opens a dialog of its
    // own relies on that order.
    QStringList log;
    auto* options = new GlobalButtonOptions(
        QStringLiteral("More"),
        {GlobalButtonOptionsItem::edit(QStringLiteral("Rename"), [&] { log << QStringLiteral("rename"); }),
         GlobalButtonOptionsItem::delete_(
             [&] { log << (top() ? QStringLiteral("delete while open") : QStringLiteral("delete after close")); })});
    column->addWidget(options);
    show();
    options->setFocus();
    // The menu is opened by key, so the focus is expected on its first entry without any further
    // input.
    test::tap(Qt::Key_Return);
    ASSERT_NE(top(), nullptr) << "the menu opened";
    auto* first = top()->findChild<GlobalButton*>(QStringLiteral("optionsEntry0"));
    auto* second = top()->findChild<GlobalButton*>(QStringLiteral("optionsEntry1"));
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(QApplication::focusWidget(), first);
    EXPECT_TRUE(second->isDestructive());
    EXPECT_EQ(second->text(), QStringLiteral("Delete"));
    test::tap(Qt::Key_Down);
    EXPECT_EQ(QApplication::focusWidget(), second);
    test::tap(Qt::Key_Down);
    EXPECT_EQ(QApplication::focusWidget(), first) << "the list wraps";
    // From the first entry Up wraps to the last one, here the second, so Return runs the delete
    // action and not the rename.
    test::tap(Qt::Key_Up);
    test::tap(Qt::Key_Return);
    // Comparing the whole list also shows that the rename entry, which had the focus twice, never
    // ran.
    EXPECT_EQ(log, QStringList{QStringLiteral("delete after close")});
    EXPECT_EQ(top(), nullptr);
    EXPECT_EQ(QApplication::focusWidget(), options) << "the focus came back";

    // Works without another setFocus() only because the focus went back to the options button when
    // the menu closed.
    test::tap(Qt::Key_Return);
    ASSERT_NE(top(), nullptr);
    test::tap(Qt::Key_Escape);
    EXPECT_EQ(top(), nullptr);
    EXPECT_EQ(log.size(), 1) << "dismissing runs nothing";
}

// Under the app's style sheet each entry's icon is its symbol at 20 px in the entry's colour,
// 10 before the label in the button's text font; an entry without an icon shows its label alone.
TEST_F(ButtonsTest, OptionsEntriesDrawTheirSymbolsBeforeTheirLabels)
{
    // The comparison below draws reference glyphs from both variants of the font, so the test is
    // skipped unless both are there.
    if (!symbolIconFont(20) || !symbolIconFont(20, true))
        GTEST_SKIP() << "the symbol font is not installed";
    // Puts the app's theme in place for the length of this test; the colours read below come from
    // it.
    test::ScopedTheme theme(RetailThemeSetting::tallyraDefault);
    // An entry built by hand instead of by a named factory, to show that a symbol set on the item
    // is drawn like a built-in one. "Park" in the list below stays without a symbol.
    GlobalButtonOptionsItem print{QStringLiteral("Print packing list"), [] {}};
    print.icon = SymbolIcon{0xE8AD};
    auto* options = new GlobalButtonOptions(
        QStringLiteral("More"),
        {GlobalButtonOptionsItem::edit(QStringLiteral("Rename"), [] {}), GlobalButtonOptionsItem::scan([] {}),
         GlobalButtonOptionsItem::search([] {}), print, GlobalButtonOptionsItem{QStringLiteral("Park"), [] {}},
         GlobalButtonOptionsItem::delete_([] {})});
    column->addWidget(options);
    show();
    QTest::mouseClick(options, Qt::LeftButton);
    ASSERT_NE(top(), nullptr) << "the menu opened";
    // Lets the opened menu lay itself out and paint before its picture is taken and its entries
    // are measured.
    test::pumpEvents(20);
    test::screenshot(&window, QStringLiteral("options_menu_symbols"));
    // The secondary buttons' blue, which reads at 4.5:1 on their tint.
    const ColorTheme& palette = ThemeManager::instance().palette();
    // The plain entries are compared in this colour; the choice depends on whether the palette is
    // a chain's.
    const QColor primary = palette.isChain() ? palette.primary : palette.primaryDark;
    // The darker red, which reads at 4.5:1 on the light red (the brighter one is 4.2:1).
    const QColor red = palette.errorForeground;
    // Checks the pair of colours itself, so a palette change that makes the red hard to read fails
    // here and not only in a picture.
    EXPECT_GE(contrastRatio(red, destructiveBackground()), kReadableContrast);
    struct Case {
        const char* label;
        char32_t glyph; // 0: no icon
        bool rounded;
        QColor color;
    };
    // The rows must keep the order of the items given to the menu, because the row index is also
    // the number in the entry's object name: row 3, "Print packing list", is looked up as
    // optionsEntry3.
    const Case cases[] = {
        {"Rename", 0xE3C9, false, primary}, {"Scan", 0xF85C, false, primary},
        {"Search", 0xE8B6, true, primary},  {"Print packing list", 0xE8AD, false, primary},
        {"Park", 0, false, primary},        {"Delete", 0xE872, false, red},
    };
    for (int i = 0; i < int(std::size(cases)); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.label);
        auto* entry = top()->findChild<GlobalButton*>(QStringLiteral("optionsEntry%1").arg(i));
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(entry->text(), QLatin1String(c.label)) << "the icon is no part of the text";
        auto* symbol = entry->findChild<QWidget*>(QStringLiteral("buttonSymbol"));
        // An entry without an icon has no symbol widget at all, so there is no size, gap or label
        // font to compare.
        if (!c.glyph) {
            EXPECT_EQ(symbol, nullptr);
            continue;
        }
        ASSERT_NE(symbol, nullptr);
        EXPECT_EQ(symbol->size(), QSize(20, 20));
        // Both images have a transparent ground and the same size, and the comparison is exact: a
        // wrong glyph, variant, colour or offset of a single pixel fails it.
        EXPECT_TRUE(test::drawnOver(*symbol, Qt::transparent)
                    == test::symbolGlyphImage(c.glyph, 20, c.color, symbol->size(), c.rounded));
        auto* label = entry->findChild<QWidget*>(QStringLiteral("buttonLabel"));
        ASSERT_NE(label, nullptr);
        // The distance from the symbol's right side to the label's left side. With the symbol at x
        // 16 its 20 px end at 36, and the label has to begin at 46.
        EXPECT_EQ(label->x() - (symbol->x() + symbol->width()), 10);
        // The label beside the symbol in the font of a label the button draws itself.
        const QFontInfo own = entry->fontInfo(), shown = label->fontInfo();
        EXPECT_EQ(shown.family(), own.family());
        EXPECT_EQ(shown.pixelSize(), own.pixelSize());
        EXPECT_EQ(shown.weight(), own.weight());
    }
    test::tap(Qt::Key_Escape);
    EXPECT_EQ(top(), nullptr);
}

// Builds the same button twice, differing only in the disabled option. The disabled one has no
// corner button, rather than one that is greyed out.
TEST_F(ButtonsTest, AButtonsCornerMenuIsOnlyThereWhenEnabled)
{
    const MoreOptions more{{GlobalButtonOptionsItem::scan([] {})}};
    std::unique_ptr<GlobalButton> enabled(
        new GlobalButton(GlobalButtonKind::primary, QStringLiteral("Add"), [] {}, {.menu = more}));
    std::unique_ptr<GlobalButton> disabled(
        new GlobalButton(GlobalButtonKind::primary, QStringLiteral("Add"), [] {}, {.disabled = true, .menu = more}));
    EXPECT_NE(enabled->menuButton(), nullptr);
    EXPECT_EQ(disabled->menuButton(), nullptr);
}

// Follows one FocusNode through three states: bound to a button, released when that button is
// deleted, and bound to a button built later.
TEST_F(ButtonsTest, ACallersFocusHandleFollowsTheButtonItIsGiven)
{
    FocusNode node;
    int pressed = 0;
    // Takes the focus when the window is shown, so the node starts without it and requestFocus()
    // has a real change to make.
    auto* first = new GlobalButton(GlobalButtonKind::secondary, QStringLiteral("First"), [] {}, {.autofocus = true});
    auto* icon = new GlobalButtonIcon(QStringLiteral("+"), [&] { ++pressed; }, {.focusNode = &node});
    column->addWidget(first);
    column->addWidget(icon);
    show();
    EXPECT_EQ(QApplication::focusWidget(), first);
    EXPECT_FALSE(node.hasFocus());
    ASSERT_TRUE(node.requestFocus());
    EXPECT_EQ(QApplication::focusWidget(), icon);
    test::tap(Qt::Key_Return);
    EXPECT_EQ(pressed, 1);

    // Built again, the button binds the same handle.
    delete icon;
    // Deleting the widget has to release the node; otherwise it would keep pointing at a destroyed
    // button.
    EXPECT_FALSE(node.isAttached());
    auto* again =
        GlobalButtonSecondary::desctructive(QStringLiteral("Delete"), [] {}, {.disabled = true, .focusNode = &node});
    // Index 1 is the place the deleted button had, after the first button and before the stretch
    // that show() added.
    column->insertWidget(1, again);
    EXPECT_EQ(node.widget(), again);
    // The node is bound but its button is disabled, so the request reports failure instead of
    // claiming a focus that was not given.
    EXPECT_FALSE(node.requestFocus()) << "a disabled button takes no focus";
}

// The corner menu is a button on top of another button, so it must neither cover the shortcut hint
// nor become a Tab stop of its own.
TEST_F(ButtonsTest, TheCornerMenuSitsInTheTopRightCornerOutsideTraversal)
{
    auto* button =
        GlobalButtonPrimary::withShortcutHint(QStringLiteral("Add"), [] {}, ShortcutsHelper::defined().submit,
                                              {.menu = MoreOptions{{GlobalButtonOptionsItem::scan([] {})}}});
    column->addWidget(button);
    show();
    QWidget* more = button->menuButton();
    ASSERT_NE(more, nullptr);
    EXPECT_EQ(more->size(), QSize(32, 32));
    // QRect counts its right side as the last column inside it, hence the extra 1. In a button 200
    // wide the menu's last column is 196, which leaves the 3 columns 197 to 199 free beside it.
    EXPECT_EQ(more->geometry().topRight(), QPoint(button->width() - 1 - 3, 3));
    EXPECT_EQ(more->focusPolicy(), Qt::NoFocus);
    auto* hint = button->findChild<QLabel*>(QStringLiteral("buttonShortcutHint"));
    ASSERT_NE(hint, nullptr);
    EXPECT_FALSE(hint->geometry().intersects(more->geometry())) << "the hint stays clear of the menu";
    // With no focus policy the corner is opened by the mouse, and the menu it opens still closes
    // by key.
    QTest::mouseClick(more, Qt::LeftButton);
    ASSERT_NE(top(), nullptr) << "the menu opens";
    test::tap(Qt::Key_Escape);
    EXPECT_EQ(top(), nullptr);
}

// Opens a popover twice from the same anchor: first it is closed by its content with a value, then
// dismissed by a click beside it, which gives none.
TEST_F(ButtonsTest, APopoverCompletesWithTheContentsValueOrNoneAndTakesTheOpenersLook)
{
    auto* anchor = new GlobalButton(GlobalButtonKind::secondary, QStringLiteral("Status"), {});
    // The style is set on the anchor's parent, not on the window. The popover lives in a layer of
    // the window, outside that parent, so its text turns this colour only if the opener's look is
    // carried over.
    auto* themed = new QWidget;
    themed->setStyleSheet(QStringLiteral("QLabel#popoverText { color: #123456; }"));
    (new QVBoxLayout(themed))->addWidget(anchor);
    column->addWidget(themed);
    show();

    // Filled in by the builder below, so the test can look at the label after the popover is open.
    QLabel* text = nullptr;
    // The popover has to be on screen as soon as show() returns, before anything waits for the
    // task; the task only delivers the value once the popover has closed.
    auto task = GlobalPopover::show(
        anchor,
        [&](GlobalPopover* popover) -> QWidget* {
            auto* box = new QWidget;
            auto* col = new QVBoxLayout(box);
            text = new QLabel(QStringLiteral("Pick"));
            text->setObjectName(QStringLiteral("popoverText"));
            col->addWidget(text);
            // The value handed to close() is what the task completes with.
            col->addWidget(new GlobalButton(GlobalButtonKind::primary, QStringLiteral("Done"),
                                            [popover] { popover->close(QVariant(QStringLiteral("done"))); }));
            return box;
        },
        Qt::BottomEdge);
    ASSERT_NE(top(), nullptr);
    tallyra::test::settle();
    auto* popover = top()->findChild<GlobalPopover*>();
    ASSERT_NE(popover, nullptr);
    EXPECT_GE(popover->width(), 220);
    // The two widgets have different parents, so both points are mapped to the window before their
    // heights are compared.
    EXPECT_GE(popover->mapTo(&window, QPoint(0, 0)).y(), anchor->mapTo(&window, QPoint(0, anchor->height())).y())
        << "below the anchor";
    EXPECT_EQ(text->palette().color(QPalette::WindowText), QColor(0x12, 0x34, 0x56)) << "the opener's style";
    // No focus is set by the test: Return must find the "Done" button inside the popover on its
    // own.
    test::tap(Qt::Key_Return);
    EXPECT_EQ(test::runTask(std::move(task)), std::optional<QVariant>(QVariant(QStringLiteral("done"))));

    auto dismissed = GlobalPopover::show(anchor, [](GlobalPopover*) { return new QLabel(QStringLiteral("x")); });
    // The point lies at the layer's top left corner, away from the popover, so the click falls on
    // the layer itself and dismisses it.
    QTest::mouseClick(top(), Qt::LeftButton, {}, QPoint(2, 2));
    EXPECT_FALSE(test::runTask(std::move(dismissed)).has_value());
}

// The foreground laid over an opaque background at the given opacity.
QColor buttonsTestBlend(const QColor& under, const QColor& over, double opacity)
{
    // Mixes one channel and rounds to the nearest whole number: 255 over 0 gives 20 at 0.08 (20.4)
    // and 61 at 0.24 (61.2).
    auto mix = [&](int o, int u) { return int(std::lround(o * opacity + u * (1 - opacity))); };
    return QColor(mix(over.red(), under.red()), mix(over.green(), under.green()), mix(over.blue(), under.blue()));
}

// Allows a difference of 3 in each channel, for rounding when translucent layers are painted: 100
// and 103 pass, 100 and 104 do not. Alpha is not compared.
bool buttonsTestNear(const QColor& a, const QColor& b)
{
    return std::abs(a.red() - b.red()) <= 3 && std::abs(a.green() - b.green()) <= 3
        && std::abs(a.blue() - b.blue()) <= 3;
}

// Grabs each kind at rest, hovered and pressed, and compares one pixel of its face with a blend
// computed from the palette. The outline kind then goes on to its border, enabled and disabled.
TEST_F(ButtonsTest, HoverAndPressLayTheForegroundOverTheButtonAndAnOutlineIsThinAndGoneWhenDisabled)
{
    const auto& c = ThemeManager::instance().palette();
    struct Case {
        const char* name;
        GlobalButtonKind kind;
        QColor fg, bg;
    };
    const Case cases[] = {
        {"primary", GlobalButtonKind::primary, c.primaryButtonForeground(), c.primary},
        {"secondary", GlobalButtonKind::secondary, c.isChain() ? c.primary : c.primaryDark,
         c.secondaryButtonBackground()},
        {"outline", GlobalButtonKind::outline, c.outlineButtonForeground(), c.white},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        // A new page for each kind, destroyed with its button at the end of the round, so no
        // hover, press or focus carries over.
        QWidget page;
        page.resize(300, 120);
        auto* layout = new QVBoxLayout(&page);
        auto* button = new GlobalButton(k.kind, QStringLiteral("Print"), [] {}, {.fixedWidth = 200});
        layout->addWidget(button);
        layout->addStretch();
        test::showActive(&page);
        // Parks the pointer in the page's far corner; if it happened to lie over the button, the
        // resting picture would already show the hover.
        QTest::mouseMove(&page, QPoint(290, 110));
        tallyra::test::settle();
        // Inside the border, above the label.
        const QPoint inside(20, 4);
        const QImage resting = button->grab().toImage();
        EXPECT_TRUE(buttonsTestNear(resting.pixelColor(inside), k.bg))
            << resting.pixelColor(inside).name().toStdString();
        QTest::mouseMove(button, button->rect().center());
        tallyra::test::settle();
        // Without the hover state the next comparisons mean nothing, so the test stops here if the
        // move did not arrive.
        ASSERT_TRUE(button->underMouse());
        const QImage hovered = button->grab().toImage();
        const QColor hover = buttonsTestBlend(k.bg, k.fg, 0.08);
        EXPECT_TRUE(buttonsTestNear(hovered.pixelColor(inside), hover))
            << hovered.pixelColor(inside).name().toStdString() << " for " << hover.name().toStdString();
        // Only the press is sent, so the button is held down while its picture is taken; the
        // release comes after the comparison.
        QTest::mousePress(button, Qt::LeftButton, {}, button->rect().center());
        tallyra::test::settle();
        const QImage pressed = button->grab().toImage();
        // The pressed colour is blended from the resting background and not from the hovered one.
        // For a channel of 0 under 255 that is 61, where a second layer on top of the hover's 20
        // would give 76.
        const QColor press = buttonsTestBlend(k.bg, k.fg, 0.24);
        EXPECT_TRUE(buttonsTestNear(pressed.pixelColor(inside), press))
            << pressed.pixelColor(inside).name().toStdString() << " for " << press.name().toStdString();
        QTest::mouseRelease(button, Qt::LeftButton, {}, button->rect().center());
        tallyra::test::settle();
        if (k.kind != GlobalButtonKind::outline)
            continue;
        // The outline: the foreground at half strength over the white surface, unfocused.
        QTest::mouseMove(&page, QPoint(290, 110));
        // The click may have left the focus on the button, and a focus ring would lie where the
        // thin border is measured.
        page.setFocus();
        tallyra::test::settle();
        // The middle of the top row: on the border, and clear of the rounded corners.
        const QPoint edge(button->width() / 2, 0);
        const QImage thin = button->grab().toImage();
        EXPECT_TRUE(buttonsTestNear(thin.pixelColor(edge), buttonsTestBlend(c.white, k.fg, 0.5)))
            << thin.pixelColor(edge).name().toStdString();
        button->setButtonDisabled(true);
        tallyra::test::settle();
        const QImage off = button->grab().toImage();
        // The expected colour is taken from the same picture: if the edge equals the inside, no
        // border is drawn, whatever the disabled fill is.
        EXPECT_EQ(off.pixelColor(edge).name(), off.pixelColor(inside).name()) << "no border while disabled";
    }
}

// A button of a fixed width keeps its label clear of its key cap: a short label stays in the centre,
// a long one ("Vastaanota" of 200 wide) moves left of the cap.
TEST_F(ButtonsTest, AFixedWidthButtonsLabelStaysClearOfItsKeyCap)
{
    // The captions grow in length, from one that fits in the centre to one that needs most of the
    // 200 px beside the cap.
    for (const char* text : {"Motta", "Vastaanota", "Empfangen und buchen"}) {
        SCOPED_TRACE(text);
        QWidget page;
        page.resize(400, 100);
        auto* button = GlobalButtonPrimary::submit([] {}, {.fixedWidth = 200}, QString::fromUtf8(text));
        (new QVBoxLayout(&page))->addWidget(button);
        test::showActive(&page);
        tallyra::test::settle();
        auto* hint = button->findChild<QLabel*>(QStringLiteral("buttonShortcutHint"));
        ASSERT_NE(hint, nullptr);
        const QImage image = button->grab().toImage();
        // Samples the fill near the left side at half height, so the check needs no knowledge of
        // the theme's colour.
        const QColor fill = image.pixelColor(4, image.height() / 2);
        // The columns just before the cap show nothing but the button's fill.
        int marked = 0;
        // Looks at seven columns over the height of the cap: with the cap at x 150 these are 142
        // to 148. A single pixel of caption there differs from the fill and is counted.
        for (int x = hint->x() - 8; x < hint->x() - 1; ++x)
            for (int y = hint->y(); y < hint->y() + hint->height(); ++y)
                marked += image.pixelColor(x, y) != fill;
        EXPECT_EQ(marked, 0);
    }
}

// Takes a picture of each button before and after it gets the focus by Tab, and allows the two to
// differ in the ring alone. It runs for each kind of button under each look.
TEST_F(ButtonsTest, AButtonFocusedByTabShowsTheFocusRingAndNothingInsideIt)
{
    struct Case {
        const char* name;
        // Builds a new button for each page, since the page owns it and destroys it with itself.
        std::function<QPushButton*()> make;
        // False for a plain QPushButton, which has no sheet of its own and gets its ring from the
        // app's sheet alone.
        bool shared = true;
    };
    const QList<Case> cases = {
        {"secondary with a symbol",
         [] {
             return new GlobalButton(GlobalButtonKind::secondary, QStringLiteral("Remove"), [] {},
                                     {.destructive = true, .symbol = ViewGlyph::deleteOutline});
         }},
        {"primary with a hint", [] { return GlobalButtonPrimary::submit([] {}); }},
        {"full-width secondary with a hint",
         [] { return GlobalButtonSecondary::closeOrDismiss(QStringLiteral("Cancel"), [] {}, {.expandWidth = true}); }},
        {"outline", [] { return new GlobalButton(GlobalButtonKind::outline, QStringLiteral("Print"), [] {}); }},
        {"text", [] { return new GlobalButton(GlobalButtonKind::text, QStringLiteral("Edit"), [] {}); }},
        {"plain push button", [] { return new QPushButton(QStringLiteral("Use the chain theme")); }, false},
    };
    struct Look {
        const char* name;
        RetailThemeSetting setting;
        bool appSheet;
    };
    // The third look takes the app's sheet away, so it shows that the shared buttons bring their
    // ring with them.
    const Look looks[] = {{"default theme", RetailThemeSetting::tallyraDefault, true},
                          {"chain theme", RetailThemeSetting::vikmoClassic, true},
                          {"the shared button's own sheet alone", RetailThemeSetting::tallyraDefault, false}};
    for (const Look& look : looks) {
        SCOPED_TRACE(look.name);
        test::ScopedTheme theme(look.setting);
        // Done after the theme is in place, so that only the sheet is missing and the palette is
        // still the theme's.
        if (!look.appSheet)
            qApp->setStyleSheet(QString());
        // Read inside the loop because the ring's colour belongs to the theme that was just set.
        const QColor ring = ThemeManager::instance().palette().focusedBorder();
        for (const Case& c : cases) {
            if (!look.appSheet && !c.shared)
                continue;
            SCOPED_TRACE(c.name);
            QWidget page;
            page.resize(400, 200);
            auto* layout = new QVBoxLayout(&page);
            auto* name = new QLineEdit;
            // Added right before the button, so a single Tab from this field reaches it.
            auto* field = new QLineEdit;
            QPushButton* button = c.make();
            layout->addWidget(name);
            layout->addWidget(field);
            layout->addWidget(button);
            layout->addStretch();
            test::showActive(&page);
            // Focus moved by a shortcut, as the sale page's keys move it: from then on the
            // window shows keyboard focus.
            field->setFocus(Qt::ShortcutFocusReason);
            ASSERT_TRUE(page.testAttribute(Qt::WA_KeyboardFocusChange));
            tallyra::test::settle();
            // Taken while the window already shows keyboard focus, so the only thing that changes
            // before the next picture is which widget has it.
            const QImage plain = button->grab().toImage();
            test::tap(Qt::Key_Tab);
            ASSERT_TRUE(button->hasFocus());
            tallyra::test::settle();
            const QImage focused = button->grab().toImage();
            // Pixels are compared by position below, which makes sense only if the focus does not
            // change the button's size.
            ASSERT_EQ(focused.size(), plain.size());
            const QPoint top(focused.width() / 2, 0);
            EXPECT_EQ(focused.pixelColor(top).name(), ring.name()) << "the ring";
            // The ring's colour must be missing without focus; otherwise the check before it would
            // pass on an ordinary border.
            EXPECT_NE(plain.pixelColor(top).name(), ring.name());
            // Inside the 2 px ring, off the rounded corners, focus changes no pixel.
            const int ringWidth = 2, corner = 8;
            int changed = 0;
            for (int y = ringWidth; y < focused.height() - ringWidth; ++y) {
                for (int x = ringWidth; x < focused.width() - ringWidth; ++x) {
                    const bool nearSide = x < corner || x >= focused.width() - corner;
                    const bool nearEnd = y < corner || y >= focused.height() - corner;
                    // A pixel is left out only if it is near both a side and an end. In a button
                    // 48 high, (5, 5) lies in a corner and is skipped, while (5, 20) is compared.
                    if (!(nearSide && nearEnd) && focused.pixel(x, y) != plain.pixel(x, y))
                        ++changed;
                }
            }
            EXPECT_EQ(changed, 0) << "pixels of a focus frame inside the ring";
            // The file name holds only the case's name, so a picture from a second look would
            // replace that of the first.
            if (look.setting == RetailThemeSetting::tallyraDefault && look.appSheet)
                test::screenshot(
                    &page, QStringLiteral("button_tab_focus_%1").arg(QString::fromLatin1(c.name).replace(u' ', u'_')));
        }
    }
}

} // namespace
