/*
 * Checks that a page can be shut off from keyboard focus and later opened again. The first test
 * runs on a virtual clock and follows the delayed return of focus to the control that had it when
 * the page was excluded. The second sends real key presses and direct setFocus calls at an
 * excluded page and finds that the focus stays outside it.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/keyboard/key_router.h"
#include "core/time/clock.h"
#include "features/exclude_focus/exclude_focus.h"
#include "support/focus_widgets.h"
#include "support/keys.h"

using namespace tallyra;

namespace {

QPushButton* cell(const char* name) { return test::focusCell(name); }

using ExcludeFocusRouting = test::KeyRouterTest;

} // namespace

TEST(ExcludeFocusWidget, ARefocusRequestGivesTheFocusBackAfterFiftyMilliseconds)
{
    // Set up before the widgets, so that the refocus delay moves only with vc->advance and the
    // test can stop one millisecond short of it.
    ScopedVirtualClock vc;
    KeyRouter::instance().install();
    QWidget window;
    auto* pageContent = new QWidget;
    auto* p1 = cell("p1");
    (new QVBoxLayout(pageContent))->addWidget(p1);
    auto* page = new ExcludeFocusWidget(pageContent);
    auto* outside = cell("outside");
    auto* other = cell("other");
    auto* column = new QVBoxLayout(&window);
    column->addWidget(page);
    column->addWidget(outside);
    column->addWidget(other);
    test::showActive(&window);

    // Focus must be here before onExcludeFocus runs, since that call remembers whatever has the
    // focus at that moment.
    outside->setFocus();
    page->cubit()->onExcludeFocus();
    EXPECT_EQ(page->rememberedFocus(), outside);
    other->setFocus();
    page->cubit()->requestRefocus();
    // 49 ms leaves the focus on the other control and one more moves it, which pins the delay at
    // exactly 50 ms.
    vc->advance(49);
    EXPECT_EQ(QApplication::focusWidget(), other);
    vc->advance(1);
    EXPECT_EQ(QApplication::focusWidget(), outside) << "back to the remembered control";

    int calls = 0;
    page->cubit()->requestRefocus(std::make_shared<std::function<void()>>([&] { ++calls; }));
    vc->advance(50);
    EXPECT_EQ(calls, 1) << "the callback replaces the default refocus";

    page->cubit()->requestRefocus();
    // The request above is still waiting when the page is included again; 100 ms is twice the
    // delay, so it has had its time.
    page->cubit()->onIncludeFocus();
    vc->advance(100);
    EXPECT_EQ(page->rememberedFocus(), nullptr) << "including forgets the control";
    EXPECT_EQ(calls, 1);

    page->cubit()->requestRefocus();
    vc->advance(100);
    EXPECT_EQ(calls, 1) << "no request while not excluding";
}

TEST_F(ExcludeFocusRouting, AnExcludedSubtreeTakesNoFocus)
{
    QWidget window;
    auto* pageContent = new QWidget;
    auto* p1 = cell("p1");
    auto* p2 = cell("p2");
    auto* pageColumn = new QVBoxLayout(pageContent);
    pageColumn->addWidget(p1);
    pageColumn->addWidget(p2);
    auto* page = new ExcludeFocusWidget(pageContent);
    auto* dialogButton = cell("dialog");
    auto* column = new QVBoxLayout(&window);
    column->addWidget(page);
    column->addWidget(dialogButton);
    test::showActive(&window);

    p1->setFocus();
    // Any widget inside the page will do as the argument: the call finds the page around it, as
    // the page's own cubit state shows below.
    excludeFocus(p1);
    EXPECT_FALSE(p1->hasFocus()) << "the page lets go of focus";
    dialogButton->setFocus();
    // The window has three cells, so three presses would be a full round if the page's two still
    // took part.
    for (int i = 0; i < 3; ++i) {
        test::tap(Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), dialogButton);
    }
    test::tap(Qt::Key_Up);
    EXPECT_EQ(QApplication::focusWidget(), dialogButton);
    p2->setFocus();
    EXPECT_EQ(QApplication::focusWidget(), dialogButton) << "not even setFocus gets in";

    // The page is already excluded here. Excluding does not nest, so the single include that
    // follows ends it.
    excludeFocus(p1);
    includeFocus(p1);
    EXPECT_FALSE(page->cubit()->state().excluding);
    EXPECT_TRUE(page->cubit()->state().skipRefocus);
    EXPECT_EQ(QApplication::focusWidget(), dialogButton) << "including moves no focus";
    // Tab from the last control wraps round to the first cell of the page, which shows that the
    // page takes part again.
    test::tap(Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), p1);
}
