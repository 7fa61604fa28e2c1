/*
 * Checks how a keyboard shortcut is shown and matched, and how Enter key events are told apart.
 * The label cases build a ShortcutConfig from a key, a ctrl flag and a shift flag, and compare its
 * text. The matching tests pass hand-made QKeyEvent objects to entries of
 * ShortcutsHelper::defined(), so changing those bindings affects the results here.
 */
#include <gtest/gtest.h>

#include "core/keyboard/shortcuts.h"
#include "support/keys.h"

using namespace tallyra;

namespace {

struct LabelCase {
    ShortcutConfig shortcut;
    const char* label;
};

class ShortcutLabels : public ::testing::TestWithParam<LabelCase> {};

TEST_P(ShortcutLabels, PrintAsTheButtonsShowThem)
{
    EXPECT_EQ(GetParam().shortcut.label(), QString::fromUtf8(GetParam().label));
}

// With ctrl present the parts are set apart by two spaces, but shift alone stands directly before
// the key: {Key_Return, false, true} gives "⇧⏎".
INSTANTIATE_TEST_SUITE_P(
    Labels, ShortcutLabels,
    ::testing::Values(LabelCase{{Qt::Key_A, true}, "ctrl  A"}, LabelCase{{Qt::Key_A, true, true}, "ctrl  ⇧  A"},
                      LabelCase{{Qt::Key_Return, true}, "ctrl  ⏎"}, LabelCase{{Qt::Key_Return, false, true}, "⇧⏎"},
                      LabelCase{{Qt::Key_Escape, false}, "esc"}, LabelCase{{Qt::Key_Delete, false}, "del"},
                      LabelCase{{Qt::Key_Space, false}, "space"},
                      LabelCase{{Qt::Key_Enter, true}, "ctrl  NUMPAD ENTER"}, LabelCase{{Qt::Key_F1, false}, "F1"},
                      LabelCase{{Qt::Key_Down, false}, "↓"}, LabelCase{{Qt::Key_Left, true}, "ctrl  ←"},
                      LabelCase{{Qt::Key_X, true}, "ctrl  X"}));

// showMargin has shift set, so copyWith(false) must change ctrl alone and leave M with shift;
// passing both arguments replaces both.
TEST(ShortcutConfig, CopiesKeepWhatTheyAreNotTold)
{
    const ShortcutConfig margin = ShortcutsHelper::defined().showMargin;
    EXPECT_EQ(margin.onlyTrigger(), ShortcutConfig(Qt::Key_M, false, false));
    EXPECT_EQ(margin.onlyTrigger().label(), QStringLiteral("M"));
    EXPECT_EQ(margin.copyWith(false), ShortcutConfig(Qt::Key_M, false, true));
    EXPECT_EQ(margin.copyWith(true, false), ShortcutConfig(Qt::Key_M, true, false));
}

TEST(ShortcutConfig, MatchesExactlyTheRequiredModifiers)
{
    // Returned as a temporary, the event is built in place, so QKeyEvent need not be copied.
    auto press = [](Qt::Key k, Qt::KeyboardModifiers m, bool repeat = false) {
        return QKeyEvent(QEvent::KeyPress, k, m, QString(), repeat);
    };
    const ShortcutConfig submit = ShortcutsHelper::defined().submit;
    EXPECT_TRUE(submit.matches(press(Qt::Key_Return, Qt::ControlModifier)));
    EXPECT_TRUE(submit.matches(press(Qt::Key_Return, Qt::ControlModifier, true))) << "repeats count";
    EXPECT_FALSE(submit.matches(press(Qt::Key_Enter, Qt::ControlModifier | Qt::KeypadModifier)));
    // KeypadModifier comes with numpad keys and must not count as an extra modifier.
    EXPECT_TRUE(ShortcutsHelper::defined().submitNumpad.matches(
        press(Qt::Key_Enter, Qt::ControlModifier | Qt::KeypadModifier)));
    EXPECT_FALSE(submit.matches(press(Qt::Key_Return, Qt::NoModifier)));
    EXPECT_FALSE(
        ShortcutsHelper::defined().selectAll.matches(press(Qt::Key_A, Qt::ControlModifier | Qt::ShiftModifier)));
    EXPECT_TRUE(
        ShortcutsHelper::defined().assignToMe.matches(press(Qt::Key_A, Qt::ControlModifier | Qt::ShiftModifier)));
    EXPECT_FALSE(submit.matches(press(Qt::Key_Return, Qt::ControlModifier | Qt::AltModifier)));
    // Qt reports Shift+Tab as Key_Backtab, so a shortcut written with Key_Tab has to accept that
    // key too.
    EXPECT_TRUE(ShortcutConfig(Qt::Key_Tab, false, true).matches(press(Qt::Key_Backtab, Qt::ShiftModifier)));
    EXPECT_FALSE(submit.matches(QKeyEvent(QEvent::KeyRelease, Qt::Key_Return, Qt::ControlModifier)));
}

TEST(KeyEventTests, DownIsTheFirstPressOnly)
{
    const QKeyEvent numpad(QEvent::KeyPress, Qt::Key_Enter, Qt::KeypadModifier);
    // An auto-repeat is still a KeyPress; its last argument marks it, and it counts neither as
    // down nor as up.
    const QKeyEvent repeat(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QString(), true);
    const QKeyEvent up(QEvent::KeyRelease, Qt::Key_Return, Qt::NoModifier);
    EXPECT_TRUE(wasEnterAnyKeyPressedDown(numpad));
    EXPECT_TRUE(isEnterNumpad(numpad));
    EXPECT_FALSE(wasEnterAnyKeyPressedDown(repeat));
    EXPECT_FALSE(wasEnterAnyKeyPressedUp(repeat));
    EXPECT_TRUE(wasEnterAnyKeyPressedUp(up));
    EXPECT_FALSE(wasEnterAnyKeyPressedDown(up));
}

} // namespace
