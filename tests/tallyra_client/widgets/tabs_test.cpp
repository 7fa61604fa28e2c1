/*
 * Sends key and mouse events to the horizontal and vertical tab views and checks the index,
 * callbacks, focus and colours that follow. build() makes a fresh window with a line edit per tab,
 * after which keys go to whichever widget has the focus. The view reports through two lambdas that
 * append to changes and submits; the submit lambda also asks the page scope for the focus, so a
 * submit shows both in the list and in the focus widget. build() replaces the window but leaves
 * both lists as they are, so a test that builds twice must clear them or know they are empty.
 */
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QScrollArea>
#include <QTest>
#include <QVBoxLayout>

#include "core/keyboard/key_router.h"
#include "core/theme/app_theme.h"
#include "core/ui/focus_scope.h"
#include "support/keys.h"
#include "support/screenshot.h"
#include "widgets/list_tiles.h"
#include "widgets/tabs.h"

using namespace tallyra;

namespace {

// A tab view in a window, recording its callbacks; the owner moves focus into the page on submit.
class TabViewsTest : public ::testing::Test {
protected:
    void SetUp() override { KeyRouter::instance().install(); }

    // Safe to call again within a test: assigning the new window destroys the old one with its
    // view, so widget pointers taken before the call are dead afterwards.
    void build(GlobalTabWidgetOrientation orientation, QList<GlobalTab> tabs, int initialIndex = 0)
    {
        window = std::make_unique<QWidget>();
        window->resize(760, 360);
        barScope = new GlobalFocusScope;
        pageScope = new GlobalFocusScope;
        QList<QWidget*> pages;
        // The old edits must leave the list, or fields[i] would no longer belong to tab i after a
        // second build.
        fields.clear();
        for (const auto& tab : tabs) {
            auto* page = new QWidget;
            auto* field = new QLineEdit(tab.label);
            (new QVBoxLayout(page))->addWidget(field);
            fields.append(field);
            pages.append(page);
        }
        // One loop filled pages in the order of tabs, so index i means the same in both. The
        // extent is 600 across or 300 down, inside the 760 by 360 window; the scroll test needs
        // 300 to be too little for its 15 tabs.
        GlobalTabViewOptions o{.tabBarFocusScope = barScope,
                               .pageFocusScope = pageScope,
                               .initialIndex = initialIndex,
                               .tabs = tabs,
                               .pages = pages,
                               .extent = orientation == GlobalTabWidgetOrientation::horizontal ? 600 : 300,
                               .onChangeTab = [this](int i) { changes.append(i); },
                               .onTabSubmitted =
                                   [this](int i) {
                                       submits.append(i);
                                       pageScope->requestFocus();
                                   }};
        if (orientation == GlobalTabWidgetOrientation::horizontal)
            view = new GlobalTabViewHorizontalWidget(o);
        else
            view = new GlobalTabViewVerticalWidget(o);
        // Adding the view to this layout makes it a child of the window, which then owns it.
        auto* column = new QVBoxLayout(window.get());
        column->addWidget(view);
        column->addStretch();
        // Shown last, with the view in place, because a widget gets the keyboard focus only in an
        // active window.
        test::showActive(window.get());
    }
    GlobalTabWidget* tab(int i) const { return view->tabBar()->tabWidgets().at(i); }

    std::unique_ptr<QWidget> window;
    // Not owned here: the window deletes it, unless a test deletes it first and resets this
    // pointer.
    GlobalTabViewWidget* view = nullptr;
    GlobalFocusScope* barScope = nullptr;
    GlobalFocusScope* pageScope = nullptr;
    QList<QLineEdit*> fields;
    QList<int> changes, submits;
};

// One tab for each badge case: no count, a count of 0, and 1200, which is over the cap and reads
// 999+.
const QList<GlobalTab> kThreeTabs = {{.label = QStringLiteral("Customer")},
                                     {.count = 0, .label = QStringLiteral("Orders")},
                                     {.count = 1200, .icon = 0xE8B0, .label = QStringLiteral("Receipts")}};

// The keys of one orientation: previous and next run along the bar, submit runs across it.
struct TabWrapCase {
    GlobalTabWidgetOrientation orientation;
    Qt::Key previous, next, submit;
};

TEST_F(TabViewsTest, ArrowsWrapInBothBarsAndTheBarKeepsTheFocus)
{
    const TabWrapCase cases[] = {
        {GlobalTabWidgetOrientation::horizontal, Qt::Key_Left, Qt::Key_Right, Qt::Key_Down},
        {GlobalTabWidgetOrientation::vertical, Qt::Key_Up, Qt::Key_Down, Qt::Key_Right},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.orientation));
        // The fixture lives through both rounds, so the second orientation would otherwise find
        // the entries of the first.
        changes.clear();
        submits.clear();
        build(c.orientation, kThreeTabs);
        ASSERT_EQ(QApplication::focusWidget(), view->tabBar()->focusTarget()) << "the bar takes the focus";
        // From tab 0 of three, previous gives 2, next gives 0 and next again gives 1, hence the
        // recorded 2, 0, 1.
        test::tap(c.previous);
        EXPECT_EQ(view->currentIndex(), 2) << "from the first to the last";
        test::tap(c.next);
        EXPECT_EQ(view->currentIndex(), 0) << "from the last to the first";
        test::tap(c.next);
        EXPECT_EQ(changes, (QList<int>{2, 0, 1}));
        EXPECT_TRUE(tab(1)->isSelected());
        EXPECT_FALSE(fields[0]->isVisible());
        EXPECT_TRUE(fields[1]->isVisible());
        EXPECT_EQ(QApplication::focusWidget(), view->tabBar()->focusTarget()) << "choosing does not leave the bar";
        // Without Shift this key would move from 1 to 2; the index staying at 1 shows the bar did
        // not act on it.
        test::tap(c.next, Qt::ShiftModifier);
        EXPECT_EQ(view->currentIndex(), 1) << "a modifier passes the bar";
        test::tap(c.submit);
        EXPECT_EQ(submits, QList<int>{1});
        EXPECT_EQ(QApplication::focusWidget(), fields[1]);
    }
}

TEST_F(TabViewsTest, AVerticalBarTallerThanItsRoomScrollsToTheChosenTab)
{
    QList<GlobalTab> many;
    for (int i = 0; i < 15; ++i)
        many.append({.label = QStringLiteral("Tab %1").arg(i)});
    build(GlobalTabWidgetOrientation::vertical, many);
    auto* area = view->tabBar()->findChild<QScrollArea*>();
    ASSERT_NE(area, nullptr);
    // Puts the tab's rectangle into viewport coordinates. contains() wants all of it inside, so a
    // tab cut off at the edge counts as not shown.
    const auto shown = [&](int i) {
        const QRect r(tab(i)->mapTo(area->viewport(), QPoint(0, 0)), tab(i)->size());
        return area->viewport()->rect().contains(r);
    };
    // Guards the check after the wrap, which would prove nothing if all 15 tabs fitted without
    // scrolling.
    ASSERT_FALSE(shown(14)) << "the last tab starts out of sight";
    test::tap(Qt::Key_Up);
    ASSERT_EQ(view->currentIndex(), 14);
    EXPECT_TRUE(shown(14)) << "wrapping to the last tab brings it into sight";
    test::tap(Qt::Key_Down);
    EXPECT_TRUE(shown(0)) << "and back to the first";
}

TEST_F(TabViewsTest, TabSubmitsOnlyInTheHorizontalBar)
{
    build(GlobalTabWidgetOrientation::horizontal, kThreeTabs);
    test::tap(Qt::Key_Tab);
    EXPECT_EQ(submits, QList<int>{0});
    EXPECT_EQ(QApplication::focusWidget(), fields[0]) << "the owner moved the focus";

    // The horizontal half left a 0 in the list, which would fail the check for an empty one below.
    submits.clear();
    build(GlobalTabWidgetOrientation::vertical, kThreeTabs);
    test::tap(Qt::Key_Tab);
    EXPECT_TRUE(submits.isEmpty());
}

TEST_F(TabViewsTest, OneTabAndTapsOnTheShownTabChangeNothing)
{
    // With a single tab, wrapping either way lands on index 0 again, and that must not count as a
    // change.
    build(GlobalTabWidgetOrientation::horizontal, {{.label = QStringLiteral("Only")}});
    test::tap(Qt::Key_Right);
    test::tap(Qt::Key_Left);
    QTest::mouseClick(tab(0), Qt::LeftButton);
    EXPECT_TRUE(changes.isEmpty());
    EXPECT_EQ(view->currentIndex(), 0);

    // Starts at index 1. The list is still empty from the first half, so this also shows that the
    // initial index is not reported.
    build(GlobalTabWidgetOrientation::vertical, kThreeTabs, 1);
    QTest::mouseClick(tab(1), Qt::LeftButton);
    EXPECT_TRUE(changes.isEmpty()) << "the tab already shown";
    QTest::mouseClick(tab(2), Qt::LeftButton);
    EXPECT_EQ(changes, QList<int>{2});
    EXPECT_TRUE(fields[2]->isVisible());
}

TEST_F(TabViewsTest, TheChosenTabTurnsGreyWhileTheFocusIsInThePage)
{
    build(GlobalTabWidgetOrientation::horizontal, kThreeTabs);
    const auto& palette = ThemeManager::instance().palette();
    EXPECT_EQ(tab(0)->foregroundColor(), palette.primary);
    EXPECT_EQ(tab(0)->markColor(), palette.primary);
    EXPECT_EQ(tab(1)->foregroundColor(), palette.textMedium) << "a tab not chosen is grey";
    test::screenshot(window.get(), QStringLiteral("tabs_horizontal_bar_focused"));
    // Down submits tab 0 and the fixture's lambda moves the focus to the page. The tab stays
    // chosen; just its colours change.
    test::tap(Qt::Key_Down);
    EXPECT_FALSE(view->tabBarHasFocus());
    EXPECT_EQ(tab(0)->foregroundColor(), palette.textMedium);
    EXPECT_EQ(tab(0)->markColor(), palette.textMedium);
    test::screenshot(window.get(), QStringLiteral("tabs_horizontal_page_focused"));
    // No key is pressed here, so the colour must follow the focus itself.
    barScope->requestFocus();
    EXPECT_TRUE(view->tabBarHasFocus());
    EXPECT_EQ(tab(0)->foregroundColor(), palette.primary);
}

TEST_F(TabViewsTest, BadgesShowMutedZeroCappedCountsAndNoneWithoutCountAndFollowANewCount)
{
    build(GlobalTabWidgetOrientation::vertical, kThreeTabs);
    const auto& palette = ThemeManager::instance().palette();
    EXPECT_EQ(tab(0)->badge(), nullptr);
    ASSERT_NE(tab(1)->badge(), nullptr);
    EXPECT_EQ(tab(1)->badge()->text(), QStringLiteral("0"));
    EXPECT_EQ(tab(1)->badge()->fillColor(), palette.outlineLight);
    EXPECT_EQ(tab(1)->badge()->textColor(), palette.textMedium);
    ASSERT_NE(tab(2)->badge(), nullptr);
    EXPECT_EQ(tab(2)->badge()->text(), QStringLiteral("999+"));
    EXPECT_NE(tab(2)->badge()->fillColor(), palette.outlineLight);
    EXPECT_EQ(view->tabBar()->width(), 220);
    test::screenshot(window.get(), QStringLiteral("tabs_vertical_bar"));

    // A count read again: the badge follows it, muted at 0, gone without a count.
    tab(0)->setCount(4);
    tab(1)->setCount(std::nullopt);
    tab(2)->setCount(0);
    ASSERT_NE(tab(0)->badge(), nullptr);
    // Qt keeps a child added to an already visible parent hidden until it is shown, so a badge
    // made by setCount() needs this check as well.
    EXPECT_TRUE(tab(0)->badge()->isVisible());
    EXPECT_EQ(tab(0)->badge()->text(), QStringLiteral("4"));
    EXPECT_EQ(tab(0)->tab().count, 4);
    EXPECT_EQ(tab(1)->badge(), nullptr);
    ASSERT_NE(tab(2)->badge(), nullptr);
    EXPECT_EQ(tab(2)->badge()->text(), QStringLiteral("0"));
    EXPECT_EQ(tab(2)->badge()->fillColor(), palette.outlineLight);
}

TEST_F(TabViewsTest, AViewDeletedWhileItsBarHasTheFocusGoesQuietly)
{
    for (auto orientation : {GlobalTabWidgetOrientation::horizontal, GlobalTabWidgetOrientation::vertical}) {
        SCOPED_TRACE(int(orientation));
        build(orientation, kThreeTabs);
        ASSERT_EQ(QApplication::focusWidget(), view->tabBar()->focusTarget());
        // A deleted QWidget leaves its parent, so the window will not delete the view a second
        // time. The focus was inside the view and must not stay on a dead widget.
        delete view;
        view = nullptr;
        EXPECT_EQ(QApplication::focusWidget(), nullptr);
    }
}

} // namespace
