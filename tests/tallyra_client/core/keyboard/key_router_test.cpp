#include <gtest/gtest.h>

#include <QCheckBox>
#include <QGridLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>
#include <QWindow>

#include "core/keyboard/callback_shortcuts.h"
#include "core/keyboard/hold_shortcut.h"
#include "core/keyboard/key_router.h"
#include "core/keyboard/keyboard_state.h"
#include "core/keyboard/scan_detector.h"
#include "core/ui/focus_tracker.h"
#include "core/ui/keyboard_traversal.h"
#include "support/focus_widgets.h"
#include "support/keys.h"

using namespace tallyra;

namespace {

using test::focusButton;
using test::KeyRouterTest;

TEST_F(KeyRouterTest, TheNearestOfTwoBindingsOfTheSameKeyFiresAndOnlyIt)
{
    QStringList fired;
    auto* inner = new QWidget;
    auto* field = new QLineEdit;
    auto* other = focusButton("other");
    (new QVBoxLayout(inner))->addWidget(field);
    auto* innerShortcuts =
        new GlobalCallbackShortcuts({ShortcutConfig(Qt::Key_N, true).bind([&] { fired << "inner"; })}, inner);
    auto* outerContent = new QWidget;
    auto* column = new QVBoxLayout(outerContent);
    column->addWidget(innerShortcuts);
    column->addWidget(other);
    QWidget window;
    (new QVBoxLayout(&window))
        ->addWidget(
            new GlobalCallbackShortcuts({ShortcutConfig(Qt::Key_N, true).bind([&] { fired << "outer"; }),
                                         ShortcutConfig(Qt::Key_Escape, false).bind([&] { fired << "escape"; })},
                                        outerContent));
    test::showActive(&window);

    field->setFocus();
    test::tap(Qt::Key_N, Qt::ControlModifier);
    EXPECT_EQ(fired, QStringList{"inner"});
    test::tap(Qt::Key_Escape);
    EXPECT_EQ(fired, (QStringList{"inner", "escape"})) << "keys the near map lacks go on upwards";

    other->setFocus();
    fired.clear();
    test::tap(Qt::Key_N, Qt::ControlModifier);
    EXPECT_EQ(fired, QStringList{"outer"}) << "outside the inner subtree only the outer binding hears it";
}

TEST_F(KeyRouterTest, EqualBindingsInOneMapBothRun)
{
    int runs = 0;
    auto* field = new QLineEdit;
    QWidget window;
    const ShortcutConfig print = ShortcutsHelper::defined().print;
    (new QVBoxLayout(&window))
        ->addWidget(new GlobalCallbackShortcuts(
            ShortcutsHelper::createBindings({print.bind([&] { ++runs; }), print.bind([&] { ++runs; })}), field));
    test::showActive(&window);
    field->setFocus();
    test::tap(Qt::Key_P, Qt::ControlModifier);
    EXPECT_EQ(runs, 2);
}

TEST_F(KeyRouterTest, EnterActivatesTheFocusedButtonAndSpaceDoesNot)
{
    int clicks = 0, toggles = 0;
    QWidget window;
    auto* save = focusButton("save");
    auto* box = new QCheckBox(QStringLiteral("gift"));
    box->setFocusPolicy(Qt::StrongFocus);
    auto* column = new QVBoxLayout(&window);
    column->addWidget(save);
    column->addWidget(box);
    QObject::connect(save, &QPushButton::clicked, [&] { ++clicks; });
    QObject::connect(box, &QCheckBox::toggled, [&] { ++toggles; });
    test::showActive(&window);

    save->setFocus();
    test::tap(Qt::Key_Space);
    EXPECT_EQ(clicks, 0);
    test::tap(Qt::Key_Return);
    EXPECT_EQ(clicks, 1);
    test::tap(Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(clicks, 2);
    test::keyDown(Qt::Key_Return, {}, 0, true);
    EXPECT_EQ(clicks, 2) << "holding Enter does not press again";

    box->setFocus();
    test::tap(Qt::Key_Space);
    EXPECT_EQ(toggles, 0);
    test::tap(Qt::Key_Return);
    EXPECT_EQ(toggles, 1);
}

TEST_F(KeyRouterTest, AFocusedTextFieldKeepsItsEditingKeysFromFormBindings)
{
    int deletes = 0, selects = 0, submits = 0;
    QWidget window;
    auto* content = new QWidget;
    auto* field = new QLineEdit(QStringLiteral("gift card"));
    auto* next = focusButton("next");
    auto* column = new QVBoxLayout(content);
    column->addWidget(field);
    column->addWidget(next);
    (new QVBoxLayout(&window))
        ->addWidget(new GlobalFormShortcuts({[&] { ++submits; }, [&] { ++deletes; }, {}, [&] { ++selects; }}, content));
    test::showActive(&window);

    field->setFocus();
    field->selectAll();
    test::tap(Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(deletes, 0);
    EXPECT_EQ(field->text(), QString()) << "Ctrl+X cut the text";
    field->setText(QStringLiteral("abc"));
    test::tap(Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(selects, 0);
    EXPECT_EQ(field->selectedText(), QStringLiteral("abc"));
    test::tap(Qt::Key_Return, Qt::ControlModifier);
    EXPECT_EQ(submits, 1) << "Ctrl+Enter is no editing key";

    next->setFocus();
    test::tap(Qt::Key_X, Qt::ControlModifier);
    test::tap(Qt::Key_A, Qt::ControlModifier);
    test::tap(Qt::Key_Enter, Qt::ControlModifier | Qt::KeypadModifier);
    EXPECT_EQ(deletes, 1);
    EXPECT_EQ(selects, 1);
    EXPECT_EQ(submits, 2);
}

TEST_F(KeyRouterTest, BindingsAreSilentWhileTheBusyFlagIsUp)
{
    int closes = 0;
    QWidget window;
    auto* field = new QLineEdit;
    (new QVBoxLayout(&window))->addWidget(new GlobalFormShortcuts({{}, {}, [&] { ++closes; }, {}}, field));
    test::showActive(&window);
    field->setFocus();

    BusyFlag::of(&window)->setBusy(true);
    test::tap(Qt::Key_Escape);
    EXPECT_EQ(closes, 0);
    BusyFlag::of(&window)->setBusy(false);
    test::tap(Qt::Key_Escape);
    EXPECT_EQ(closes, 1);
}

// A form of two columns:  a  b
//                          c  d
//                          e
struct Grid {
    QWidget window;
    QPushButton *a = focusButton("a"), *b = focusButton("b"), *c = focusButton("c"), *d = focusButton("d"),
                *e = focusButton("e");
    QWidget* form = new QWidget;

    explicit Grid(KeyboardTraversalOptions options)
    {
        auto* grid = new QGridLayout(form);
        grid->addWidget(a, 0, 0);
        grid->addWidget(b, 0, 1);
        grid->addWidget(c, 1, 0);
        grid->addWidget(d, 1, 1);
        grid->addWidget(e, 2, 0);
        (new QVBoxLayout(&window))->addWidget(new GlobalKeyboardTraversalWidget(std::move(options), form));
        window.resize(300, 200);
        test::showActive(&window);
    }
    QString focused() const { return QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : "none"; }
};

struct TraversalCase {
    const char* name;
    KeyboardTraversalModeENUM mode;
    bool downThenRight;
    bool handleLeftRight;
    bool handleEnter;
    bool handleTab;
    const char* start;
    Qt::Key key;
    Qt::KeyboardModifiers mods;
    const char* expected;
};

class TraversalTable : public KeyRouterTest, public ::testing::WithParamInterface<TraversalCase> {};

TEST_P(TraversalTable, KeysMoveFocusAsTheTableSays)
{
    const TraversalCase& t = GetParam();
    KeyboardTraversalOptions o;
    o.mode = t.mode;
    o.downThenRight = t.downThenRight;
    o.handleArrowLeft = o.handleArrowRight = t.handleLeftRight;
    o.handleEnter = t.handleEnter;
    o.handleTab = t.handleTab;
    Grid g(o);
    g.window.findChild<QWidget*>(QString::fromUtf8(t.start))->setFocus();
    test::tap(t.key, t.mods);
    EXPECT_EQ(g.focused(), QString::fromUtf8(t.expected));
}

using M = KeyboardTraversalModeENUM;
INSTANTIATE_TEST_SUITE_P(
    Moves, TraversalTable,
    ::testing::Values(
        TraversalCase{"directionDown", M::direction, false, false, false, false, "b", Qt::Key_Down, {}, "d"},
        TraversalCase{"traversalDown", M::traversal, false, false, false, false, "b", Qt::Key_Down, {}, "c"},
        TraversalCase{"directionUp", M::direction, false, false, false, false, "d", Qt::Key_Up, {}, "b"},
        TraversalCase{"bottomMostGoesToNext", M::direction, false, false, false, false, "e", Qt::Key_Down, {}, "a"},
        TraversalCase{"downThenRight", M::direction, true, false, false, false, "a", Qt::Key_Down, {}, "d"},
        TraversalCase{"downThenRightNothingBelow", M::direction, true, false, false, false, "e", Qt::Key_Down, {}, "a"},
        TraversalCase{
            "rightIsNextInOrderEvenByDirection", M::direction, false, true, false, false, "b", Qt::Key_Right, {}, "c"},
        TraversalCase{"leftByGeometry", M::direction, false, true, false, false, "d", Qt::Key_Left, {}, "c"},
        TraversalCase{"leftInTraversalIsPrevious", M::traversal, false, true, false, false, "c", Qt::Key_Left, {}, "b"},
        TraversalCase{
            "enterByDirectionMovesDown", M::direction, false, false, true, false, "a", Qt::Key_Return, {}, "c"},
        TraversalCase{"enterInTraversalIsNext", M::traversal, false, false, true, false, "a", Qt::Key_Return, {}, "b"},
        TraversalCase{"tabFollowsArrowDown", M::direction, false, false, false, true, "a", Qt::Key_Tab, {}, "c"},
        TraversalCase{"shiftTabFollowsArrowUp", M::direction, false, false, false, true, "d", Qt::Key_Backtab,
                      Qt::ShiftModifier, "b"},
        TraversalCase{"tabUnhandledIsPlainOrder", M::direction, false, false, false, false, "a", Qt::Key_Tab, {}, "b"},
        TraversalCase{"ctrlDownPassesThrough", M::direction, false, false, false, false, "a", Qt::Key_Down,
                      Qt::ControlModifier, "a"},
        TraversalCase{"shiftDownPassesThrough", M::direction, false, false, false, false, "a", Qt::Key_Down,
                      Qt::ShiftModifier, "a"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(KeyRouterTest, ACtrlArrowReachesTheBindingsAboveTheTraversal)
{
    int fired = 0;
    KeyboardTraversalOptions o;
    Grid g(o);
    auto* outer =
        GlobalCallbackShortcuts::attach(&g.window, {ShortcutConfig(Qt::Key_Down, true).bind([&] { ++fired; })});
    (void)outer;
    g.a->setFocus();
    test::tap(Qt::Key_Down, Qt::ControlModifier);
    EXPECT_EQ(fired, 1);
    EXPECT_EQ(g.focused(), QStringLiteral("a"));
}

TEST_F(KeyRouterTest, HoldingArrowDownMovesOnce)
{
    Grid g(KeyboardTraversalOptions{});
    g.a->setFocus();
    test::keyDown(Qt::Key_Down, {}, 10);
    test::keyDown(Qt::Key_Down, {}, 40, true);
    test::keyDown(Qt::Key_Down, {}, 70, true);
    test::keyUp(Qt::Key_Down, {}, 90);
    EXPECT_EQ(g.focused(), QStringLiteral("c"));
}

TEST_F(KeyRouterTest, ATraversalListWrapsAtBothEnds)
{
    QWidget window;
    auto* list = new GlobalKeyboardTraversalListWidget({focusButton("r1"), focusButton("r2"), focusButton("r3")}, 12);
    (new QVBoxLayout(&window))->addWidget(list);
    test::showActive(&window);
    auto focused = [] { return QApplication::focusWidget()->objectName(); };
    window.findChild<QWidget*>("r3")->setFocus();
    test::tap(Qt::Key_Down);
    EXPECT_EQ(focused(), QStringLiteral("r1"));
    test::tap(Qt::Key_Up);
    EXPECT_EQ(focused(), QStringLiteral("r3"));
    // Gaps of 12 below every row except the last.
    const int top1 = window.findChild<QWidget*>("r1")->parentWidget()->geometry().bottom();
    const int top2 = window.findChild<QWidget*>("r2")->parentWidget()->geometry().top();
    EXPECT_EQ(top2 - top1 - 1, 12);
    EXPECT_EQ(list->height(), window.findChild<QWidget*>("r3")->parentWidget()->geometry().bottom() + 1);
}

TEST_F(KeyRouterTest, AControlTheKeysMoveTheFocusToIsScrolledIntoView)
{
    // A column of rows in a low scroll view; both modes, down and back up.
    for (const KeyboardTraversalModeENUM mode :
         {KeyboardTraversalModeENUM::direction, KeyboardTraversalModeENUM::traversal}) {
        QWidget window;
        auto* form = new QWidget;
        auto* column = new QVBoxLayout(form);
        QList<QPushButton*> rows;
        for (int i = 0; i < 12; ++i) {
            rows << focusButton(qPrintable(QStringLiteral("row%1").arg(i)));
            rows.back()->setMinimumHeight(40);
            column->addWidget(rows.back());
        }
        KeyboardTraversalOptions o;
        o.mode = mode;
        auto* scroll = new QScrollArea;
        scroll->setWidgetResizable(true);
        scroll->setWidget(new GlobalKeyboardTraversalWidget(o, form));
        (new QVBoxLayout(&window))->addWidget(scroll);
        window.resize(300, 160);
        test::showActive(&window);
        const auto shown = [&](QWidget* w) {
            const QRect r(scroll->viewport()->mapFromGlobal(w->mapToGlobal(QPoint(0, 0))), w->size());
            return scroll->viewport()->rect().contains(r);
        };
        rows.front()->setFocus();
        for (int i = 1; i < rows.size(); ++i) {
            test::tap(Qt::Key_Down);
            ASSERT_EQ(QApplication::focusWidget(), rows.at(i)) << toString(mode).toStdString();
            EXPECT_TRUE(shown(rows.at(i))) << toString(mode).toStdString() << " row " << i;
        }
        EXPECT_GT(scroll->verticalScrollBar()->value(), 0);
        for (int i = rows.size() - 2; i >= 0; --i) {
            test::tap(Qt::Key_Up);
            EXPECT_TRUE(shown(rows.at(i))) << toString(mode).toStdString() << " row " << i;
        }
        // Back at the first row: at most the column's margin above it stays scrolled away.
        EXPECT_LT(scroll->verticalScrollBar()->value(), 20);
    }
}

TEST_F(KeyRouterTest, HoldShortcutsRevealWhileTheCombinationIsDown)
{
    QList<bool> margin, cost;
    QWidget window;
    auto* field = new QLineEdit;
    auto* column = new QVBoxLayout(&window);
    column->addWidget(new GlobalHoldShortcut(
        ShortcutsHelper::defined().showMargin, [&](bool h) { margin << h; }, field));
    column->addWidget(new GlobalHoldShortcut(
        ShortcutsHelper::defined().showCost, [&](bool h) { cost << h; }, nullptr));
    test::showActive(&window);
    field->setFocus();

    test::tap(Qt::Key_M);
    test::tap(Qt::Key_M, Qt::ControlModifier);
    EXPECT_TRUE(margin.isEmpty()) << "M alone or Ctrl+M never reveals";

    const auto cs = Qt::ControlModifier | Qt::ShiftModifier;
    test::keyDown(Qt::Key_Control, Qt::ControlModifier);
    test::keyDown(Qt::Key_Shift, cs);
    test::keyDown(Qt::Key_M, cs);
    test::keyDown(Qt::Key_M, cs, 30, true);
    EXPECT_EQ(margin, QList<bool>{true});
    test::keyUp(Qt::Key_Shift, Qt::ControlModifier);
    EXPECT_EQ(margin, (QList<bool>{true, false})) << "releasing Shift hides it";
    test::keyUp(Qt::Key_M, Qt::ControlModifier);
    test::keyUp(Qt::Key_Control, {});
    EXPECT_EQ(margin.size(), 2);

    // Ctrl+C reveals also with Shift held; the text field copies nothing meanwhile.
    test::keyDown(Qt::Key_Control, Qt::ControlModifier);
    test::keyDown(Qt::Key_Shift, cs);
    test::keyDown(Qt::Key_C, cs);
    EXPECT_EQ(cost, QList<bool>{true});
    test::keyUp(Qt::Key_C, cs);
    EXPECT_EQ(cost, (QList<bool>{true, false}));
    test::keyUp(Qt::Key_Shift, Qt::ControlModifier);
    test::keyUp(Qt::Key_Control, {});
}

// A hold shortcut of a screen that a dialog covers stands back: the combination goes to the dialog,
// which may bind it itself (the product search's Ctrl+D over the sale, the PDF viewer's download),
// and the screen beneath reveals nothing; in front again, it reveals as before.
TEST_F(KeyRouterTest, AHoldShortcutUnderAnotherLayerLeavesItsKeysToThatLayer)
{
    struct Case {
        const char* name;
        ShortcutConfig hold;
        Qt::KeyboardModifiers modifiers;
    };
    const Case cases[] = {
        {"the margin", ShortcutsHelper::defined().showMargin, Qt::ControlModifier | Qt::ShiftModifier},
        {"the sale's details", ShortcutConfig{Qt::Key_D, true}, Qt::ControlModifier},
        {"the cost", ShortcutsHelper::defined().showCost, Qt::ControlModifier},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QWidget window;
        auto* column = new QVBoxLayout(&window);
        QList<bool> held;
        auto* beneath = new GlobalHoldShortcut(
            c.hold, [&](bool h) { held << h; }, new QLineEdit);
        column->addWidget(beneath);
        int pressed = 0;
        // A text field copies on Ctrl+C itself; the layer's own binding is reached from a button.
        QWidget* field = c.hold.key == Qt::Key_C ? static_cast<QWidget*>(focusButton("front")) : new QLineEdit;
        column->addWidget(new GlobalCallbackShortcuts({ShortcutConfig(c.hold).bind([&] { ++pressed; })}, field));
        bool covered = true;
        ScanDetector::setFrontGate(
            [&](const QWidget* w) { return !covered || !(w == beneath || beneath->isAncestorOf(w)); });
        test::showActive(&window);
        field->setFocus();

        quint64 at = 5000;
        auto press = [&] {
            test::keyDown(Qt::Key_Control, Qt::ControlModifier, at += 10);
            if (c.modifiers & Qt::ShiftModifier)
                test::keyDown(Qt::Key_Shift, c.modifiers, at += 10);
            test::keyDown(c.hold.key, c.modifiers, at += 10);
            test::keyUp(c.hold.key, c.modifiers, at += 10);
            if (c.modifiers & Qt::ShiftModifier)
                test::keyUp(Qt::Key_Shift, Qt::ControlModifier, at += 10);
            test::keyUp(Qt::Key_Control, {}, at += 10);
        };
        press();
        EXPECT_EQ(pressed, 1) << "the layer in front has its own key";
        EXPECT_TRUE(held.isEmpty()) << "the screen beneath reveals nothing";

        covered = false;
        press();
        EXPECT_EQ(held, (QList<bool>{true, false}));
        EXPECT_EQ(pressed, 1) << "in front, the hold takes the keys";
        ScanDetector::setFrontGate({});
    }
}

// A key-down the router took at Qt's shortcut override opens a field and focuses it at once; the
// platform's key press that follows goes to the new focus and must not reach it (an Enter that
// opened a PIN prompt would submit the empty PIN). Delivered through the window, as the platform does.
class OpensFieldOnEnter final : public KeyChainAttachment {
public:
    OpensFieldOnEnter(QWidget* host, std::function<void()> open) : KeyChainAttachment(host), m_open(std::move(open)) {}
    Stage keyStage() const override { return Stage::handler; }
    KeyResult onChainKey(const QKeyEvent& event) override
    {
        if (!isKeyDown(event) || !isEnterAny(event))
            return KeyResult::ignored;
        m_open();
        return KeyResult::handled;
    }

private:
    std::function<void()> m_open;
};

TEST_F(KeyRouterTest, ThePlatformsKeyPressOfAKeyTakenAtTheOverrideDoesNotReachTheNewFocus)
{
    QWidget window;
    auto* column = new QVBoxLayout(&window);
    auto* opener = focusButton("open");
    column->addWidget(opener);
    auto* field = new QLineEdit;
    field->hide();
    column->addWidget(field);
    int opened = 0, submitted = 0;
    QObject::connect(field, &QLineEdit::returnPressed, [&] { ++submitted; });
    new OpensFieldOnEnter(opener, [&] {
        ++opened;
        field->show();
        field->setFocus(Qt::OtherFocusReason);
    });
    test::showActive(&window);
    opener->setFocus();
    ASSERT_TRUE(window.windowHandle());
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter}) {
        SCOPED_TRACE(key);
        field->hide();
        opener->setFocus();
        const int before = opened;
        QTest::keyClick(window.windowHandle(), key);
        EXPECT_EQ(opened, before + 1);
        EXPECT_EQ(QApplication::focusWidget(), field);
        EXPECT_EQ(submitted, 0) << "the Enter that opened the field must not submit it";
    }
    // Enter typed in the field afterwards is the field's.
    QTest::keyClick(window.windowHandle(), Qt::Key_Return);
    EXPECT_EQ(submitted, 1);
}

TEST_F(KeyRouterTest, KeyHandlersIgnoreModifiedKeysAndRepeats)
{
    int lefts = 0, downs = 0;
    QWidget window;
    auto* field = new QLineEdit(QStringLiteral("abc"));
    KeypressArgs args;
    args.onArrowLeft = [&] {
        ++lefts;
        return KeyResult::handled;
    };
    args.onArrowDown = [&] { ++downs; };
    (new QVBoxLayout(&window))->addWidget(GlobalKeyboardHandlerWidget::fromKeypressArgs(args, field));
    test::showActive(&window);
    field->setFocus();
    field->setCursorPosition(3);

    test::tap(Qt::Key_Left, Qt::ShiftModifier);
    EXPECT_EQ(field->selectedText(), QStringLiteral("c")) << "Shift+Left still selects";
    test::tap(Qt::Key_Left, Qt::ControlModifier);
    EXPECT_EQ(field->cursorPosition(), 0) << "Ctrl+Left still moves by word";
    EXPECT_EQ(lefts, 0);
    test::tap(Qt::Key_Left);
    EXPECT_EQ(lefts, 1);
    test::keyDown(Qt::Key_Down, {}, 5);
    test::keyDown(Qt::Key_Down, {}, 35, true);
    EXPECT_EQ(downs, 1);
}

TEST_F(KeyRouterTest, FocusTrackerGivesFocusBackAfterAPointerPress)
{
    FocusTracker::instance().init();
    QWidget window;
    auto* first = new QLineEdit;
    auto* second = new QLineEdit;
    auto* column = new QVBoxLayout(&window);
    column->addWidget(first);
    column->addWidget(second);
    test::showActive(&window);
    first->setFocus();
    second->setFocus();
    second->clearFocus(); // a press on an empty part of the dialog
    FocusTracker::instance().focusPrevious();
    EXPECT_EQ(QApplication::focusWidget(), nullptr) << "cleared focus is remembered as none";
    second->setFocus();
    FocusTracker::instance().focusPrevious();
    EXPECT_EQ(QApplication::focusWidget(), second);
}

TEST(KeypressArgs, TheFirstMatchingRuleAnswers)
{
    KeypressArgs args;
    QStringList calls;
    args.onEnter = [&] {
        calls << "enter";
        return KeyResult::handled;
    };
    args.onSpace = [&] {
        calls << "space";
        return KeyResult::ignored;
    };
    args.onEnterUp = [&] {
        calls << "enterUp";
        return KeyResult::handled;
    };
    EXPECT_EQ(args.onKeyEvent(QKeyEvent(QEvent::KeyPress, Qt::Key_Enter, Qt::KeypadModifier)), KeyResult::handled);
    EXPECT_EQ(args.onKeyEvent(QKeyEvent(QEvent::KeyPress, Qt::Key_Space, {})), KeyResult::ignored);
    EXPECT_EQ(args.onKeyEvent(QKeyEvent(QEvent::KeyRelease, Qt::Key_Return, {})), KeyResult::handled);
    EXPECT_EQ(args.onKeyEvent(QKeyEvent(QEvent::KeyPress, Qt::Key_Return, {}, QString(), true)), KeyResult::ignored);
    EXPECT_EQ(args.onKeyEvent(QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, {})), KeyResult::ignored);
    EXPECT_EQ(calls, (QStringList{"enter", "space", "enterUp"}));
}

TEST(QuantityInputShortcutAction, ReadsALeadingQuantity)
{
    struct Case {
        const char* input;
        bool match;
        int value;
    };
    for (const Case& c : {Case{"12*", true, 12}, Case{"0*", false, 0}, Case{"100*", false, 0}, Case{"a5*", false, 0},
                          Case{"7*sykkel", true, 7}, Case{"99*", true, 99}, Case{"5", false, 0}}) {
        QuantityInputShortcutAction a(QString::fromUtf8(c.input));
        EXPECT_EQ(a.isMatch(), c.match) << c.input;
        if (c.match) {
            EXPECT_EQ(a.actionValue(), c.value) << c.input;
        }
    }
}

} // namespace
