/*
 * Checks an expansion panel list and the filter row that serves as its header, with clicks, key
 * taps and a virtual clock. panelsOf builds the sections from a list of open flags, and the tests
 * read header, body box, gaps and arrow back by index. A tap goes from the header's row through
 * the toggle handed to it and on to the list's callback; the open flag stays as it was until
 * setExpanded is called. The opening runs on the virtual clock, so a test advances the clock and
 * settles before it reads a height.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include "core/keyboard/key_router.h"
#include "core/time/clock.h"
#include "l10n/localization_scope.h"
#include "support/keys.h"
#include "support/pump.h"
#include "widgets/expansion_panel.h"
#include "widgets/list_tiles.h"
#include "widgets/symbol_icon_view.h"

using namespace tallyra;

namespace {

// Makes one section per flag: {false, true} gives a closed Section 0 and an open Section 1.
QList<GlobalExpansionPanel> panelsOf(const QList<bool>& open)
{
    QList<GlobalExpansionPanel> out;
    for (int i = 0; i < open.size(); ++i) {
        GlobalExpansionPanel p;
        p.isExpanded = open.at(i);
        p.body = new QLabel(QStringLiteral("Body %1").arg(i));
        // The index is captured by value, since the builder outlives this turn of the loop. The
        // toggle becomes the row's tap handler, and without that link a click would not reach the
        // list's callback.
        p.headerBuilder = [i](QWidget* arrow, std::function<void()> toggle, bool) {
            return new GlobalFilterListItem(
                {.title = QStringLiteral("Section %1").arg(i), .trailing = arrow, .onTap = std::move(toggle)});
        };
        out.append(p);
    }
    return out;
}

TEST(GlobalExpansionPanelList, TheToggleReportsTheIndexAndTheFlagAtTheTap)
{
    ScopedVirtualClock clock;
    KeyRouter::instance().install();
    std::vector<std::pair<int, bool>> calls;
    GlobalExpansionPanelList list(panelsOf({false, true}), [&](int i, bool e) { calls.push_back({i, e}); });
    test::showActive(&list);
    auto* first = static_cast<GlobalFilterListItem*>(list.header(0));
    auto* second = static_cast<GlobalFilterListItem*>(list.header(1));
    QTest::mouseClick(first->row(), Qt::LeftButton);
    // The second section is toggled by key, which needs the focus on its row first; both ways must
    // end in the same callback.
    second->row()->setFocus();
    test::tap(Qt::Key_Return);
    ASSERT_EQ(calls.size(), 2u);
    // The flag is the state before the tap: section 0 was closed and gives false, section 1 was
    // open and gives true.
    EXPECT_EQ(calls.at(0), std::make_pair(0, false));
    EXPECT_EQ(calls.at(1), std::make_pair(1, true));
    EXPECT_FALSE(list.isExpanded(0)) << "the caller decides";

    list.setExpanded(0, true);
    clock->advance(100);
    tallyra::test::settle();
    // Read before the clock moves on. After 100 the cap is still below the content's height; after
    // 220 in all it is QWIDGETSIZE_MAX, Qt's value for no limit.
    const int midway = list.bodyBox(0)->maximumHeight();
    clock->advance(120);
    tallyra::test::settle();
    EXPECT_LT(midway, list.bodyBox(0)->layout()->sizeHint().height()) << "opening takes its time";
    EXPECT_TRUE(list.bodyBox(0)->isVisible());
    EXPECT_EQ(list.bodyBox(0)->maximumHeight(), QWIDGETSIZE_MAX);
}

TEST(GlobalExpansionPanelList, GapsStandAroundOpenSectionsButNotAtTheEnds)
{
    struct Case {
        QList<bool> open;
        QList<bool> before;
        QList<bool> after;
    };
    // A boundary between two sections is claimed from one side only. In {true, true, false} the
    // gap between 0 and 1 is section 0's "after", so section 1 has no "before".
    const Case cases[] = {
        {{true, true, false}, {false, false, false}, {true, true, false}},
        {{false, true, false}, {false, true, false}, {false, true, false}},
        {{true, false, true}, {false, false, true}, {true, false, false}},
    };
    for (const Case& c : cases) {
        GlobalExpansionPanelList list(panelsOf(c.open), {});
        for (int i = 0; i < c.open.size(); ++i) {
            EXPECT_EQ(list.hasGapBefore(i), c.before.at(i)) << i;
            EXPECT_EQ(list.hasGapAfter(i), c.after.at(i)) << i;
        }
    }
}

TEST(GlobalExpansionPanelList, TheArrowTellsAScreenReaderWhatATapDoesInTheAppLanguage)
{
    const struct {
        const char* language;
        const char* collapsed;
        const char* expanded;
    } cases[] = {{"en", "Open", "Close"}, {"sv", "Öppna", "Stäng"}, {"de", "Öffnen", "Schließen"}};
    // The language belongs to the whole process, so it is kept and put back for the tests that
    // follow.
    const QString before = LocalizationScope::instance().appLanguageCode();
    for (const auto& c : cases) {
        LocalizationScope::instance().setAppLanguageCode(QString::fromLatin1(c.language));
        GlobalExpansionPanelList list(panelsOf({false, true}), {});
        EXPECT_EQ(list.arrow(0)->accessibleName(), QString::fromUtf8(c.collapsed)) << c.language;
        EXPECT_EQ(list.arrow(1)->accessibleName(), QString::fromUtf8(c.expanded)) << c.language;
        list.setExpanded(0, true);
        list.setExpanded(1, false);
        EXPECT_EQ(list.arrow(0)->accessibleName(), QString::fromUtf8(c.expanded)) << c.language;
        EXPECT_EQ(list.arrow(1)->accessibleName(), QString::fromUtf8(c.collapsed)) << c.language;
    }
    LocalizationScope::instance().setAppLanguageCode(before);
}

TEST(GlobalFilterListItem, ABubbleShowsFromOneAndALongTitleEndsInAnEllipsis)
{
    GlobalFilterListItem none({.title = QStringLiteral("Shops"), .count = 0});
    EXPECT_EQ(none.bubble(), nullptr);
    GlobalFilterListItem five({.title = QStringLiteral("Shops"), .count = 5});
    ASSERT_NE(five.bubble(), nullptr);
    EXPECT_EQ(five.bubble()->text(), QStringLiteral("5"));

    GlobalFilterListItem longTitle(
        {.title = QStringLiteral("Warehouses of every store in the whole organisation that may reserve goods for "
                                 "the customers of this store today and tomorrow")});
    // Too narrow for the title on one line. One newline in the shown title means two lines, the
    // second ending in U+2026.
    longTitle.resize(220, 48);
    test::showActive(&longTitle);
    const QString shown = longTitle.shownTitle();
    EXPECT_EQ(shown.count(u'\n'), 1) << shown.toStdString();
    EXPECT_TRUE(shown.endsWith(QChar(0x2026))) << shown.toStdString();
}

TEST(GlobalFilterListItem, ArrowUpWithNothingAboveGoesToThePreviousControlInOrder)
{
    KeyRouter::instance().install();
    QWidget window;
    auto* row = new QHBoxLayout(&window);
    auto* before = new QPushButton(QStringLiteral("Before"));
    before->setAutoDefault(false);
    int downs = 0;
    auto* item = new GlobalFilterListItem({.title = QStringLiteral("Suppliers"), .onNextOrDown = [&] { ++downs; }});
    row->addWidget(item);
    row->addWidget(before);
    // "Before" stands to the right of the item but first in the tab order, so Up can reach it by
    // order and not by position.
    QWidget::setTabOrder(before, item->row());
    window.resize(500, 80);
    test::showActive(&window);
    item->row()->setFocus();
    test::tap(Qt::Key_Down);
    EXPECT_EQ(downs, 1);
    test::tap(Qt::Key_Up);
    EXPECT_EQ(QApplication::focusWidget(), before);
}

} // namespace
