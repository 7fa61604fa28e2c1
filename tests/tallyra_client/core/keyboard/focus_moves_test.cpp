#include <gtest/gtest.h>

#include <QApplication>
#include <QGridLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/keyboard/key_router.h"
#include "core/time/clock.h"
#include "core/ui/focus_tracker.h"
#include "support/focus_widgets.h"
#include "support/keys.h"

using namespace tallyra;

namespace {

QPushButton* cell(const char* name) { return test::focusCell(name); }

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

} // namespace
