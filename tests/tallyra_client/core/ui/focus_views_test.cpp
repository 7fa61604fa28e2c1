#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/keyboard/key_router.h"
#include "core/time/clock.h"
#include "core/ui/focus_feedback.h"
#include "core/ui/focus_tracker.h"
#include "core/ui/keyboard_traversal.h"
#include "support/keys.h"

using namespace tallyra;

namespace {

TEST(GlobalKeySequenceHandler, FiresOnTheWholeSequenceWithinTheInterval)
{
    KeyRouter::instance().install();
    ScopedVirtualClock vc;
    int fired = 0;
    QWidget window;
    auto* field = new QPushButton(QStringLiteral("x"));
    field->setFocusPolicy(Qt::StrongFocus);
    (new QVBoxLayout(&window))
        ->addWidget(new GlobalKeySequenceHandler(
            {Qt::Key_F9, Qt::Key_F10, Qt::Key_F11}, [&] { ++fired; }, std::chrono::milliseconds(1000), field));
    test::showActive(&window);
    field->setFocus();
    auto type = [&](Qt::Key k, int pauseMs) {
        vc->advance(pauseMs);
        test::tap(k);
    };
    type(Qt::Key_F9, 0);
    type(Qt::Key_F10, 900);
    type(Qt::Key_F11, 900);
    EXPECT_EQ(fired, 1);
    type(Qt::Key_F9, 100);
    type(Qt::Key_F10, 100);
    type(Qt::Key_F11, 1001);
    EXPECT_EQ(fired, 1) << "a pause of more than a second starts a new attempt";
    type(Qt::Key_F9, 100);
    type(Qt::Key_A, 100);
    type(Qt::Key_F10, 100);
    type(Qt::Key_F11, 100);
    EXPECT_EQ(fired, 2) << "keys outside the sequence neither count nor reset";
    type(Qt::Key_F9, 100);
    type(Qt::Key_F10, 100);
    type(Qt::Key_F11, 100);
    EXPECT_EQ(fired, 3);
}

TEST(FocusFeedback, BorderAndRendersFollowRealFocusChanges)
{
    QList<bool> reports; // outlives the window, whose teardown still moves focus
    QWidget window;
    auto* first = new QLineEdit;
    auto* second = new QLineEdit;
    auto* group = new QWidget;
    auto* inner = new QVBoxLayout(group);
    inner->addWidget(first);
    inner->addWidget(second);
    auto* aware = new GlobalFocusAwareWidget(group, {}, [&](bool f) { reports << f; });
    auto* outside = new QLineEdit;
    auto* bordered = new GlobalBorderWhenFocusedWidget(outside, QColor(Qt::red), outside);
    auto* column = new QVBoxLayout(&window);
    column->addWidget(aware);
    column->addWidget(bordered);
    test::showActive(&window);

    const QSize before = bordered->size();
    const QPoint childAt = outside->pos();
    first->setFocus();
    second->setFocus();
    outside->setFocus();
    EXPECT_EQ(reports, (QList<bool>{true, false})) << "a move inside the row is no change";
    EXPECT_EQ(aware->renderCount(), 0);
    EXPECT_TRUE(bordered->showsBorder());
    EXPECT_EQ(bordered->size(), before);
    EXPECT_EQ(outside->pos(), childAt);
    const QImage shot = bordered->grab().toImage();
    EXPECT_EQ(shot.pixelColor(1, bordered->height() / 2), QColor(Qt::red));
    first->setFocus();
    EXPECT_FALSE(bordered->showsBorder());
}

TEST(GlobalColorPulseAnimation, RunsFromTheFirstColourToTheSecond)
{
    QColor last;
    GlobalColorPulseAnimation pulse(
        Qt::black, Qt::white, [&](const QColor& c) { last = c; }, nullptr);
    EXPECT_EQ(last, QColor(Qt::black));
    EXPECT_EQ(pulse.colorAt(0), QColor(Qt::black));
    EXPECT_EQ(pulse.colorAt(750), QColor(Qt::white));
    EXPECT_EQ(pulse.colorAt(375).red(), 128);
    EXPECT_EQ(pulse.animation()->loopCount(), -1);
}

} // namespace
