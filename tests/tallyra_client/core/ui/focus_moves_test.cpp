#include <gtest/gtest.h>

#include <QApplication>
#include <QGridLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/clock.h"
#include "core/focus_tracker.h"
#include "core/key_router.h"
#include "features/exclude_focus/exclude_focus.h"
#include "support/keys.h"

using namespace tallyra;

namespace {

QPushButton* cell(const char* name)
{
    auto* b = new QPushButton(QString::fromLatin1(name));
    b->setObjectName(QString::fromLatin1(name));
    b->setFocusPolicy(Qt::StrongFocus);
    b->setAutoDefault(false);
    b->setFixedSize(80, 30);
    return b;
}

// a  b
// c  d
// e  g
TEST(GlobalFocusScopeArea, DownRightFocusMovesDownThenRight)
{
    QWidget window;
    QGridLayout* grid = nullptr;
    auto* area = new GlobalFocusScopeArea([&](GlobalFocusScopeArea*) {
        auto* content = new QWidget;
        grid = new QGridLayout(content);
        grid->addWidget(cell("a"), 0, 0);
        grid->addWidget(cell("b"), 0, 1);
        grid->addWidget(cell("c"), 1, 0);
        grid->addWidget(cell("d"), 1, 1);
        grid->addWidget(cell("e"), 2, 0);
        grid->addWidget(cell("g"), 2, 1);
        return content;
    });
    (new QVBoxLayout(&window))->addWidget(area);
    test::showActive(&window);
    auto focusName = [] { return QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString(); };

    area->findChild<QPushButton*>("a")->setFocus();
    GlobalFocusScopeArea::downRightFocus(area);
    EXPECT_EQ(focusName(), QStringLiteral("d"));

    // Nothing lies below e, but the right move is still tried.
    area->findChild<QPushButton*>("e")->setFocus();
    GlobalFocusScopeArea::downRightFocus(area);
    EXPECT_EQ(focusName(), QStringLiteral("g"));

    GlobalFocusScopeArea::nextFocus(area);
    EXPECT_EQ(focusName(), QStringLiteral("a")) << "next wraps in traversal order";
    QWidget outside;
    GlobalFocusScopeArea::downRightFocus(&outside);
    EXPECT_EQ(focusName(), QStringLiteral("a")) << "no focus inside the context: nothing moves";
}

TEST(ExcludeFocusWidget, ARefocusRequestGivesTheFocusBackAfterFiftyMilliseconds)
{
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

    outside->setFocus();
    page->cubit()->onExcludeFocus();
    EXPECT_EQ(page->rememberedFocus(), outside);
    other->setFocus();
    page->cubit()->requestRefocus();
    vc->advance(49);
    EXPECT_EQ(QApplication::focusWidget(), other);
    vc->advance(1);
    EXPECT_EQ(QApplication::focusWidget(), outside) << "back to the remembered control";

    int calls = 0;
    page->cubit()->requestRefocus(std::make_shared<std::function<void()>>([&] { ++calls; }));
    vc->advance(50);
    EXPECT_EQ(calls, 1) << "the callback replaces the default refocus";

    page->cubit()->requestRefocus();
    page->cubit()->onIncludeFocus();
    vc->advance(100);
    EXPECT_EQ(page->rememberedFocus(), nullptr) << "including forgets the control";
    EXPECT_EQ(calls, 1);

    page->cubit()->requestRefocus();
    vc->advance(100);
    EXPECT_EQ(calls, 1) << "no request while not excluding";
}

} // namespace
