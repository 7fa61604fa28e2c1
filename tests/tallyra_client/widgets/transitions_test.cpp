/*
 * Drives overlay, page and slide widgets in a shown window and compares their geometry, opacity or
 * reports with exact or near values. The error bubble cases share a fixture that owns the window
 * and one anchor field; the other cases build their own window. Layout changes are followed by a
 * settle call before anything is read, while animations are stepped by advancing a virtual clock,
 * so midway values can be checked without real waiting. QPointer is used where a widget may be
 * deleted during the test, so that its disappearance can be asserted.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QVBoxLayout>

#include "core/root/app_root.h"
#include "core/time/clock.h"
#include "support/keys.h"
#include "support/pump.h"
#include "support/screenshot.h"
#include "widgets/transitions.h"

using namespace tallyra;

namespace {

// A page without an opacity effect counts as fully opaque, so a check for 1.0 passes both when the
// effect has reached its end and when there is none. Midway checks near 0.5 do need a live effect.
double opacityOf(QWidget* page)
{
    auto* effect = qobject_cast<QGraphicsOpacityEffect*>(page->graphicsEffect());
    return effect ? effect->opacity() : 1.0;
}

// The window is 500 by 400, and the numbers in the cases depend on that size. The anchor is a
// child of the window, so its geometry is already in window coordinates and can be compared
// directly with the bubble's.
class FieldErrorBubbleTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        window.resize(500, 400);
        anchor = new QLineEdit(&window);
        test::showActive(&window);
    }
    // Puts the anchor so that its bottom lies `below` pixels above the window's bottom edge.
    void placeAnchor(int below)
    {
        // The field is 30 high, so its top is the window height less the gap less 30. For a gap of
        // 41 that is 400 - 41 - 30 = 329, and the field ends at 359.
        anchor->setGeometry(20, window.height() - below - 30, 200, 30);
        tallyra::test::settle();
    }

    // Declared before the window, so it is destroyed after it and outlives the widgets.
    ScopedVirtualClock clock;
    QWidget window;
    QLineEdit* anchor = nullptr;
};

TEST_F(FieldErrorBubbleTest, BelowTheAnchorWithFortyOnePixelsLeftAboveItWithThirtyNine)
{
    placeAnchor(41);
    QPointer<GlobalOverlayEntry> bubble = globalFieldErrorOverlayEntry(anchor, QStringLiteral("Too many"));
    tallyra::test::settle();
    ASSERT_TRUE(bubble->isVisible());
    EXPECT_FALSE(bubble->isAbove());
    // QRect::bottom() is top + height - 1, hence the + 1 for the first row below the field: with
    // the anchor at 329 it returns 358 and the bubble starts at 359.
    EXPECT_EQ(bubble->geometry().top(), anchor->geometry().bottom() + 1);
    EXPECT_EQ(bubble->width(), anchor->width());
    EXPECT_EQ(bubble->x(), anchor->x());
    const QLabel* text = bubble->findChild<QLabel*>(QStringLiteral("fieldErrorText"));
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->text(), QStringLiteral("Too many"));
    test::screenshot(&window, QStringLiteral("field_error_below"));

    // The same bubble is kept while the anchor moves, so this also checks that the side is chosen
    // again. The anchor's top is now 331, which puts the bubble at 291.
    placeAnchor(39);
    tallyra::test::settle();
    EXPECT_TRUE(bubble->isAbove());
    EXPECT_EQ(bubble->y(), anchor->y() - 40) << "40 up from the anchor's top";
    test::screenshot(&window, QStringLiteral("field_error_above"));

    anchor->hide();
    tallyra::test::settle();
    EXPECT_FALSE(bubble->isVisible()) << "hidden with its anchor";
    anchor->show();
    tallyra::test::settle();
    EXPECT_TRUE(bubble->isVisible());
    delete anchor;
    tallyra::test::settle();
    // Runs pending deleteLater() requests, so a bubble removed that way is really gone before the
    // pointer is checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(bubble.isNull()) << "gone with its anchor";
}

TEST_F(FieldErrorBubbleTest, TheBubbleFollowsAnAnchorInsideAMovingParent)
{
    auto* panel = new QWidget(&window);
    panel->setGeometry(0, 0, 300, 100);
    auto* field = new QLineEdit(panel);
    field->setGeometry(10, 10, 150, 30);
    // A child added to a window that is already shown stays hidden until it is shown itself.
    panel->show();
    QPointer<GlobalOverlayEntry> bubble = globalFieldErrorOverlayEntry(field, QStringLiteral("Required"));
    tallyra::test::settle();
    EXPECT_EQ(bubble->pos(), QPoint(10, 40));
    panel->move(50, 60);
    tallyra::test::settle();
    // The field keeps its place in the panel, so only the parent's move can shift the bubble: 50 +
    // 10 across, and 60 + 10 + 30 down.
    EXPECT_EQ(bubble->pos(), QPoint(60, 100));
    field->resize(220, 30);
    tallyra::test::settle();
    EXPECT_EQ(bubble->width(), 220);
    delete bubble;
}

// An error under a narrow cell (a quantity column) shows every character of its text: an amount,
// grouped with no-break spaces, widens the bubble past the cell, centred under it and inside the
// window; a text that can wrap keeps the cell's width.
TEST_F(FieldErrorBubbleTest, ATextThatCannotBreakWidensTheBubbleAndIsNeverCut)
{
    // Only the ordinary space after "Maksimum" in the messages below allows a line break; the
    // amount itself has to fit on one line.
    const QString amount = QStringLiteral("99\u00A0999\u00A0999\u00A0999\u00A0999,99");
    const struct {
        const char* name;
        int x;
        int width;
        QString message;
        bool wider;
    } rows[] = {
        {"a short text in a narrow cell", 20, 70, QStringLiteral("Ugyldig"), false},
        {"words that wrap in a narrow cell", 20, 90, QStringLiteral("Feltet er p\u00E5krevd."), false},
        {"an amount in a narrow cell", 200, 70, QStringLiteral("Maksimum ") + amount, true},
        {"an amount in a cell at the window's right edge", 440, 60, QStringLiteral("Maksimum ") + amount, true},
        {"an amount in a cell at the window's left edge", 0, 60, QStringLiteral("Maksimum ") + amount, true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        anchor->setGeometry(row.x, 100, row.width, 30);
        tallyra::test::settle();
        QPointer<GlobalOverlayEntry> bubble = globalFieldErrorOverlayEntry(anchor, row.message);
        tallyra::test::settle();
        ASSERT_TRUE(bubble->isVisible());
        const QLabel* text = bubble->findChild<QLabel*>(QStringLiteral("fieldErrorText"));
        ASSERT_NE(text, nullptr);
        // For wrapping text the minimum hint covers the widest piece that can't be broken, so a
        // narrower label would cut it.
        EXPECT_GE(text->width(), text->minimumSizeHint().width()) << "no part of the text is cut";
        EXPECT_GE(bubble->x(), 0);
        EXPECT_LE(bubble->geometry().right(), window.width() - 1) << "inside the window";
        EXPECT_EQ(bubble->geometry().top(), anchor->geometry().bottom() + 1);
        if (row.wider) {
            EXPECT_GT(bubble->width(), anchor->width());
            // Centring is checked only away from the edges, where the window's bounds don't push
            // the bubble aside. The cell at 200 ends at 270, below 500 - 100, and qualifies; those
            // at 440 and 0 don't. One pixel of tolerance absorbs rounding of the centres.
            if (row.x > 0 && row.x + row.width < window.width() - 100) {
                EXPECT_NEAR(bubble->geometry().center().x(), anchor->geometry().center().x(), 1) << "centred";
            }
        } else {
            EXPECT_EQ(bubble->width(), anchor->width());
            EXPECT_EQ(bubble->x(), anchor->x());
        }
        test::screenshot(&window,
                         QStringLiteral("field_error_unbreakable_%1")
                             .arg(QString::fromLatin1(row.name).replace(u' ', u'_').remove(u'\'')));
        // Leaves the window without a bubble before the next row puts its own under the same
        // anchor.
        delete bubble;
    }
}

TEST(GlobalPageStackWidget, PagesFadeInOnPushAndOutOnPopOverTwoHundredMilliseconds)
{
    ScopedVirtualClock clock;
    QWidget window;
    auto* stack = new GlobalPageStackWidget;
    (new QVBoxLayout(&window))->addWidget(stack);
    window.resize(400, 300);
    test::showActive(&window);
    auto* first = new QLabel(QStringLiteral("Method"));
    auto* second = new QLabel(QStringLiteral("Card"));
    stack->push(fadeTransitionPage(first));
    clock->advance(200);
    EXPECT_EQ(opacityOf(first), 1.0);
    EXPECT_FALSE(stack->pop()) << "the first page stays";

    stack->push(fadeTransitionPage(second));
    EXPECT_FALSE(first->isVisible()) << "kept, hidden, while covered";
    clock->advance(100);
    EXPECT_NEAR(opacityOf(second), 0.5, 0.1);
    clock->advance(100);
    EXPECT_EQ(opacityOf(second), 1.0);
    EXPECT_EQ(stack->currentPage(), second);

    // The stack deletes the popped page once its fade ends, so the raw pointer can't be used to
    // check for that.
    QPointer<QLabel> leaving = second;
    ASSERT_TRUE(stack->pop());
    EXPECT_TRUE(first->isVisible());
    // The page below is current as soon as pop() returns, while the old one is still fading out.
    EXPECT_EQ(stack->currentPage(), first);
    clock->advance(100);
    ASSERT_FALSE(leaving.isNull());
    EXPECT_NEAR(opacityOf(leaving), 0.5, 0.1) << "the same fade backwards";
    clock->advance(100);
    EXPECT_TRUE(leaving.isNull());
    EXPECT_EQ(stack->depth(), 1);
    const GlobalCustomTransitionPageWidget page = GlobalFadeTransitionPageRoute(new QLabel);
    EXPECT_EQ(page.forwardMs, 200);
    EXPECT_EQ(page.reverseMs, 200);
    EXPECT_FALSE(page.barrierDismissible);
    EXPECT_FALSE(page.fullscreenDialog);
    // This route is never pushed, so no stack takes over the label and the test frees it.
    delete page.child;
}

TEST(GlobalSlideInTransitionWidget, SlidesInFromOneWidthAwayOverTwoHundredMilliseconds)
{
    ScopedVirtualClock clock;
    QWidget window;
    auto* column = new QHBoxLayout(&window);
    auto* fromRight = new GlobalSlideInTransitionWidget(true, new QLabel(QStringLiteral("Supplier")));
    auto* fromLeft = new GlobalSlideInTransitionWidget(false, new QLabel(QStringLiteral("Filters")));
    column->addWidget(fromLeft);
    column->addWidget(fromRight);
    window.resize(600, 200);
    test::showActive(&window);
    // At the start each child is a full width away, positive for the right and negative for the
    // left.
    EXPECT_EQ(fromRight->offset(), fromRight->width());
    EXPECT_EQ(fromLeft->offset(), -fromLeft->width());
    clock->advance(100);
    EXPECT_NEAR(fromRight->offset(), fromRight->width() / 2, fromRight->width() / 10);
    clock->advance(100);
    EXPECT_EQ(fromRight->offset(), 0);
    EXPECT_EQ(fromLeft->child()->geometry(), fromLeft->rect());
}

TEST(GlobalWidgetSizeCallback, ReportsOnceForASteadySizeAndAgainWhenTheWidthChanges)
{
    QWidget window;
    QList<QSize> reports;
    auto* content = new QLabel(QStringLiteral("content"));
    auto* watched = new GlobalWidgetSizeCallback([&](QSize s) { reports.append(s); }, content);
    auto* column = new QVBoxLayout(&window);
    column->addWidget(watched);
    window.resize(300, 100);
    test::showActive(&window);
    tallyra::test::settle();
    ASSERT_EQ(reports.size(), 1);
    EXPECT_EQ(reports.first(), content->size());
    content->update();
    // Neither a repaint nor a resize to the current size changes the content's size, so the count
    // must stay at one.
    window.resize(300, 100);
    tallyra::test::settle();
    EXPECT_EQ(reports.size(), 1) << "the same size is not reported again";
    window.resize(400, 100);
    tallyra::test::settle();
    ASSERT_EQ(reports.size(), 2);
    EXPECT_EQ(reports.last().width(), content->width());
}

TEST(GlobalBottomInsetSlideWidget, OnlyAnInsetAboveAHundredPixelsLiftsTheForm)
{
    ScopedVirtualClock clock;
    FixedBottomInsetSource keyboard;
    // The registry gets the address of a local, so the source is declared outside the block below
    // and unregistered after it: the form is destroyed first, then the entry is cleared, then the
    // source goes.
    AppRoot::self().replace<BottomInsetSource>(&keyboard);
    {
        QWidget window;
        auto* form = new GlobalBottomInsetSlideWidget(new QLabel(QStringLiteral("Login")), QPointF(0, -0.2));
        (new QVBoxLayout(&window))->addWidget(form);
        window.resize(400, 300);
        test::showActive(&window);
        // Exactly 100 is still too little; 101 is the first inset that lifts.
        keyboard.setBottomInset(100);
        clock->advance(250);
        EXPECT_FALSE(form->isLifted());
        EXPECT_EQ(form->displacement(), QPoint(0, 0));
        keyboard.setBottomInset(101);
        clock->advance(250);
        EXPECT_TRUE(form->isLifted());
        // The offset given to the form is a fraction of its own height: a form 280 high would move
        // up by 56 pixels.
        EXPECT_EQ(form->displacement(), QPoint(0, -qRound(form->height() * 0.2)));
        keyboard.setBottomInset(0);
        clock->advance(250);
        EXPECT_EQ(form->displacement(), QPoint(0, 0));
    }
    AppRoot::self().replace<BottomInsetSource>(nullptr);
}

} // namespace
