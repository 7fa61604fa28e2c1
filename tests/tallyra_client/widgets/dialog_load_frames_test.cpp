/*
 * Opens the loading frame and the failed frame as dialog layers on a shown window and drives them
 * with the keyboard. A spawned coroutine awaits the open layer and sets a flag when it completes,
 * so a test presses Escape and then pumps events until the flag is set. Keys are sent only after
 * the shared show step has waited for the layer to become visible.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QTest>

#include "core/keyboard/key_router.h"
#include "core/state/spawn.h"
#include "l10n/app_localizations.h"
#include "support/keys.h"
#include "support/pump.h"
#include "support/qstring_printer.h"
#include "support/screenshot.h"
#include "widgets/buttons.h"
#include "widgets/dialog_host.h"
#include "widgets/dialog_load_frames.h"
#include "widgets/global_dialog.h"

using namespace tallyra;
using namespace tallyra::test;

namespace {

class DialogLoadFramesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        KeyRouter::instance().install();
        window.resize(1280, 720);
        showActive(&window);
    }
    void TearDown() override
    {
        // Ends a layer that a failed assertion left open; the events pumped after it let the
        // spawned coroutine resume while the flag it writes still exists.
        DialogHost::of(&window)->closeAll();
        pumpEvents(20);
    }
    bool shows(const QString& text) const
    {
        for (auto* label : window.findChildren<QLabel*>())
            if (label->isVisibleTo(&window) && label->text() == text)
                return true;
        return false;
    }
    void show(DialogLayer* layer, QWidget* focus)
    {
        // The focus widget travels as a property of the layer, so it is set before openLayer is
        // given the layer.
        layer->setProperty("tallyraInitialFocus", QVariant::fromValue<QWidget*>(focus));
        // The lambda captures nothing and takes what it needs as parameters: a coroutine keeps its
        // parameters, but not the captures of a temporary lambda. The flag goes in by reference
        // and lives in the fixture.
        spawn(
            [](QWidget* at, DialogLayer* l, bool& done) -> QCoro::Task<void> {
                auto showing = openLayer(at, l);
                co_await std::move(showing);
                done = true;
            }(&window, layer, ended),
            QStringLiteral("test"));
        // A failure here returns from this helper only; the calling test carries on.
        ASSERT_TRUE(pumpUntil([&] { return layer->isVisible(); }));
        pumpEvents(300);
    }

    QWidget window;
    bool ended = false;
};

// The loading frame holds the focus and Escape ends its layer.
TEST_F(DialogLoadFramesTest, TheLoadingFrameHoldsTheFocusAndEscapeEndsTheLayer)
{
    auto* layer = new DialogLayer;
    const DialogLoadFrame loading = dialogLoadingFrame(layer, QStringLiteral("testLoading"));
    layer->setDialog(loading.frame);
    show(layer, loading.focus);
    EXPECT_EQ(loading.frame->objectName(), "testLoading");
    EXPECT_EQ(loading.frame->size(), QSize(120, 120));
    EXPECT_EQ(QApplication::focusWidget(), loading.focus);
    tap(Qt::Key_Escape);
    EXPECT_TRUE(pumpUntil([&] { return ended; }));
}

// The failed read shows the general text over the error; the retry button has the focus and
// retries; Escape closes the dialog.
TEST_F(DialogLoadFramesTest, TheFailedFrameShowsTheErrorAndItsButtonRetries)
{
    int retries = 0;
    const DialogLoadFrame failed =
        dialogLoadFailedFrame([&retries] { ++retries; }, QStringLiteral("No such order"), QStringLiteral("testError"));
    auto* dialog = qobject_cast<GlobalDialog*>(failed.frame);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->objectName(), "testErrorDialog");
    show(dialog->makeLayer(), failed.focus);
    screenshot(&window, QStringLiteral("dialog_load_failed_frame"));
    EXPECT_TRUE(shows(AppLocalizations::current().somethingWentWrong()));
    EXPECT_TRUE(shows(QStringLiteral("No such order")));
    ASSERT_NE(failed.focus, nullptr);
    EXPECT_EQ(QApplication::focusWidget(), failed.focus);
    tap(Qt::Key_Return);
    pumpEvents(20);
    EXPECT_EQ(retries, 1);
    tap(Qt::Key_Escape);
    EXPECT_TRUE(pumpUntil([&] { return ended; }));
}

} // namespace
