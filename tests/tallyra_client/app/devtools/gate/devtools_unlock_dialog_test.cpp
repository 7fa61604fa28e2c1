/*
 * Tests the unlock dialog in both of its forms, a text field for the keyboard and a number pad for
 * touch mode. open() prepares the device, shows a page and starts a coroutine that awaits the
 * dialog and leaves its answer in the fixture's result. The tests then type or click and check the
 * field, the gate, the banner and that answer.
 */
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QTest>

#include "app/devtools/gate/devtools_gate.h"
#include "app/devtools/gate/devtools_unlock_dialog.h"
#include "core/root/app_root.h"
#include "core/state/spawn.h"
#include "core/time/clock.h"
#include "support/pump.h"
#include "support/root_context_fixture.h"
#include "support/screenshot.h"
#include "widgets/banner.h"
#include "widgets/text_field.h"
#include "widgets/touch/touch_controls.h"

using namespace tallyra;

namespace {

// The unlock dialog on a page of the test window, a production gate installed.
class UnlockDialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        vc->setNow(QDateTime(QDate(2026, 3, 7), QTime(14, 30)));
        // The dialog is opened with just a page, so the gate must be in AppRoot beforehand.
        // TearDown takes it out before the member is destroyed.
        AppRoot::self().replace<DevtoolsGate>(&gate);
        gate.init(nullptr);
    }
    void TearDown() override { AppRoot::self().replace<DevtoolsGate>(nullptr); }

    void open(bool touch)
    {
        // Touch mode belongs to the stored device registration, which therefore has to be in place
        // before the page and the dialog are built.
        if (touch) {
            auto r = test::TestDeviceContext::registration(QStringLiteral("1"), QStringLiteral("Demo Sport AS"),
                                                           QStringLiteral("Storgata"), QStringLiteral("Kasse 1"),
                                                           QStringLiteral("1"));
            r.touchMode = true;
            device.store({r}, QStringLiteral("1"));
        }
        page = new QWidget;
        root.show(page);
        spawn(askForCode(this));
        test::pumpEvents(10);
        // Stays null when no dialog came up, as happens during a block.
        view = root.topLayer() ? root.topLayer()->findChild<DevtoolsUnlockView*>() : nullptr;
    }
    // A coroutine of its own (not a capturing lambda, whose captures would end before it).
    static QCoro::Task<void> askForCode(UnlockDialogTest* self)
    {
        // The coroutine writes into the fixture after the dialog closes, so the fixture must still
        // exist by then.
        auto ask = DevtoolsUnlockDialog::open(self->page);
        self->result = co_await std::move(ask);
    }
    // Differs from the day's code on any date, since the second value steps in when the code
    // equals the first.
    QString wrongCode() const
    {
        return DevtoolsGate::codeFor(appClock().now()) == QStringLiteral("0000") ? QStringLiteral("1111")
                                                                                 : QStringLiteral("0000");
    }

    ScopedVirtualClock vc;
    test::TestDeviceContext device;
    test::TestRootContext root{device};
    DevtoolsGate gate{true};
    QWidget* page = nullptr;
    DevtoolsUnlockView* view = nullptr;
    // Empty while the dialog is still open, then false or true once it has answered.
    std::optional<bool> result;
};

TEST_F(UnlockDialogTest, KeyboardWrongCodesThenTheBlock)
{
    open(false);
    ASSERT_TRUE(view);
    EXPECT_FALSE(view->numpad());
    EXPECT_EQ(QApplication::focusWidget(), view->codeField()->editor());
    test::typeText(QStringLiteral("   "));
    test::tap(Qt::Key_Return);
    EXPECT_EQ(gate.wrongCodeCount(), 0) << "a blank entry counts nothing";
    // Removes the typed spaces, so that the next entry consists of the code alone.
    view->codeField()->setText(QString());

    test::typeText(wrongCode());
    test::tap(Qt::Key_Return);
    // A wrong code empties the field, which lets the next try be typed without deleting anything.
    EXPECT_EQ(view->codeField()->text(), QString());
    EXPECT_EQ(view->codeField()->shownError(), QStringLiteral("Wrong code. 2 tries left"));
    test::typeText(wrongCode());
    test::tap(Qt::Key_Return, Qt::ControlModifier);
    EXPECT_EQ(view->codeField()->shownError(), QStringLiteral("Wrong code. 1 try left"));
    test::screenshot(&root.window(), QStringLiteral("devtools_unlock_keyboard"));
    test::typeText(wrongCode());
    test::tap(Qt::Key_Return);
    test::pumpEvents(10);
    // The third wrong code closes the dialog with false and leaves the banner to explain the
    // block.
    ASSERT_TRUE(result);
    EXPECT_FALSE(*result);
    EXPECT_EQ(GlobalBanner::current()->text(), DevtoolsUnlockDialog::blockedText());
    EXPECT_FALSE(root.topLayer());

    // Within 300 s only the banner shows.
    GlobalBanner::clearBanner();
    // Result and banner are both cleared, so the checks below can only be met by the second
    // attempt.
    result.reset();
    vc->advance(299 * 1000);
    spawn(askForCode(this));
    // No events are pumped in between: during the block the answer comes at once, without a
    // dialog. 299 of the 300 s have passed.
    EXPECT_EQ(result, false);
    EXPECT_FALSE(root.topLayer());
    EXPECT_EQ(GlobalBanner::current()->text(), DevtoolsUnlockDialog::blockedText());
}

TEST_F(UnlockDialogTest, TouchModeTakesHardwareDigitsBackspaceAndEnter)
{
    open(true);
    ASSERT_TRUE(view);
    ASSERT_TRUE(view->numpad());
    // With the number pad the view itself holds the focus and takes the hardware keys.
    EXPECT_EQ(QApplication::focusWidget(), static_cast<QWidget*>(view));
    const QString code = DevtoolsGate::codeFor(appClock().now());
    test::tap(Qt::Key_9);
    test::tap(Qt::Key_Backspace);
    EXPECT_EQ(view->code(), QString());
    // Qt numbers its digit keys in sequence, so '7' becomes Key_0 + 7, which is Key_7. Three
    // digits come from the keyboard and the fourth from the pad, and both feed the same code.
    for (QChar c : code.left(3))
        test::tap(Qt::Key(Qt::Key_0 + (c.unicode() - u'0')));
    QTest::mouseClick(view->numpad()->digitKey(code.at(3).unicode() - u'0'), Qt::LeftButton);
    EXPECT_EQ(view->code(), code);
    test::screenshot(&root.window(), QStringLiteral("devtools_unlock_touch"));
    // Enter on the keypad is a different key from Return in Qt, so it is tried separately here.
    test::tap(Qt::Key_Enter, Qt::KeypadModifier);
    test::pumpEvents(10);
    EXPECT_EQ(result, true);
    EXPECT_FALSE(gate.isLocked());
}

} // namespace
