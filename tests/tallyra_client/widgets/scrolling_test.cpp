/*
 * Checks scrolling views with their edge shadows, the page arithmetic and its pager, and the
 * sortable header cell. The shadow tests run on a virtual clock so that a fade can be stopped half
 * way, while the test of changing content pumps the event loop, since layouts are redone through
 * posted events. PagerPages::of works out the page numbers, and the pager tests feed its fields
 * into the widget. Tests that depend on colours set a ScopedTheme before they read the palette or
 * build a widget, and some also save screenshots.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>

#include "core/keyboard/key_router.h"
#include "core/theme/app_theme.h"
#include "core/time/clock.h"
#include "support/keys.h"
#include "support/pump.h"
#include "support/scoped_theme.h"
#include "support/screenshot.h"
#include "support/view_audit.h"
#include "widgets/scrolling.h"
#include "widgets/symbol_icon_view.h"

using namespace tallyra;

namespace {

// A column of numbered rows, each 30 high.
QWidget* numberedRows(int count)
{
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    // Margins and spacing are zero so that the height is exactly 30 for each row. The tests count
    // on it: 33 rows must be 990 high.
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    for (int i = 0; i < count; ++i) {
        auto* row = new QLabel(QStringLiteral("Row %1").arg(i + 1));
        row->setFixedHeight(30);
        column->addWidget(row);
    }
    return content;
}

class ScrollShadowTest : public ::testing::Test {
protected:
    // Call it once in a test: it gives the window its layout, and a widget can have just one. The
    // scroll view takes the rows, and the window takes the scroll view.
    GlobalSingleChildScrollViewWidget* make(int rows)
    {
        auto* view = new GlobalSingleChildScrollViewWidget(numberedRows(rows), Qt::Vertical, true);
        auto* column = new QVBoxLayout(&window);
        column->addWidget(view);
        window.resize(300, 300);
        test::showActive(&window);
        // Lets the first fade run out, so that a test starts with opacities that have settled at 0
        // or 1.
        clock->advance(GlobalScrollShadowWidget::kFadeMs);
        return view;
    }

    // Declared first so that it outlives the window, whose shadows fade by this clock.
    ScopedVirtualClock clock;
    QWidget window;
};

// Forty rows are 1200 high in a window of 300, so there is a long way to scroll. A shadow stands
// at an edge as long as there is more content beyond it.
TEST_F(ScrollShadowTest, ShadowsShowTowardsTheEdgesThatCanStillBeReached)
{
    GlobalSingleChildScrollViewWidget* view = make(40);
    GlobalScrollShadowWidget* shadows = view->shadows();
    ASSERT_NE(shadows, nullptr);
    QScrollBar* bar = view->scrollArea()->verticalScrollBar();
    ASSERT_GT(bar->maximum(), 0);
    EXPECT_EQ(shadows->axis(), std::optional<Qt::Orientation>(Qt::Vertical));
    EXPECT_EQ(shadows->startShadowOpacity(), 0.0) << "at the top only the bottom shadow";
    EXPECT_EQ(shadows->endShadowOpacity(), 1.0);

    bar->setValue(bar->maximum() / 2);
    // The fade is walked in two halves: after the first the opacity must lie strictly between 0
    // and 1, after the second it must have arrived at 1.
    clock->advance(GlobalScrollShadowWidget::kFadeMs / 2);
    EXPECT_GT(shadows->startShadowOpacity(), 0.0) << "fading in";
    EXPECT_LT(shadows->startShadowOpacity(), 1.0);
    clock->advance(GlobalScrollShadowWidget::kFadeMs / 2);
    EXPECT_EQ(shadows->startShadowOpacity(), 1.0) << "in the middle both";
    EXPECT_EQ(shadows->endShadowOpacity(), 1.0);

    // The bar stands in the middle of a range of at least 900, so two steps of 5 come near neither
    // end. The set of visible shadows stays the same, and no rebuild may be counted.
    const int rebuilds = shadows->rebuildCount();
    bar->setValue(bar->value() + 5);
    bar->setValue(bar->value() + 5);
    EXPECT_EQ(shadows->rebuildCount(), rebuilds) << "scrolling between the edges changes nothing";

    bar->setValue(bar->maximum());
    clock->advance(GlobalScrollShadowWidget::kFadeMs);
    EXPECT_EQ(shadows->startShadowOpacity(), 1.0) << "at the bottom only the top shadow";
    EXPECT_EQ(shadows->endShadowOpacity(), 0.0);

    // The top shadow lies one pixel beyond the top edge, the bottom one flush with the bottom.
    const QRect area = view->scrollArea()->geometry();
    // The top shadow is 16 high and starts one pixel above the area: for an area whose top is 0 it
    // covers -1 to 14.
    EXPECT_EQ(shadows->startShadow()->geometry(), QRect(area.left(), area.top() - 1, area.width(), 16));
    EXPECT_EQ(shadows->endShadow()->geometry().bottom(), area.bottom());
    // The shadow lies over the content, so without this attribute it would catch the clicks and
    // wheel turns meant for the rows under it.
    EXPECT_TRUE(shadows->startShadow()->testAttribute(Qt::WA_TransparentForMouseEvents));
}

// Three rows are 90 high and fit. Start and end then count as reached at the same time, which is
// why neither shadow shows.
TEST_F(ScrollShadowTest, ContentThatFitsShowsNoShadow)
{
    GlobalSingleChildScrollViewWidget* view = make(3);
    EXPECT_EQ(view->scrollArea()->verticalScrollBar()->maximum(), 0);
    EXPECT_EQ(view->shadows()->startShadowOpacity(), 0.0);
    EXPECT_EQ(view->shadows()->endShadowOpacity(), 0.0);
    EXPECT_TRUE(view->shadows()->reachedStart());
    EXPECT_TRUE(view->shadows()->reachedEnd());
}

// The content follows its child after the view is shown: rows added or taken away change what
// the area scrolls, a wrapped text gets the height it needs at a narrower width, and a change is
// fitted once per layout pass, not once for every row that caused it.
TEST(GlobalSingleChildScrollView, TheContentFollowsItsChildAfterAChange)
{
    QWidget window;
    QWidget* child = numberedRows(3);
    auto* view = new GlobalSingleChildScrollViewWidget(child, Qt::Vertical);
    auto* column = new QVBoxLayout(&window);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(view);
    window.resize(300, 300);
    test::showActive(&window);
    // Layout changes arrive as posted events, so sizes and the bar's range are up to date only
    // after the event loop has run. The same holds after each change below.
    test::pumpEvents(20);
    QScrollArea* area = view->scrollArea();
    QScrollBar* bar = area->verticalScrollBar();
    EXPECT_EQ(bar->maximum(), 0);

    // The counter is compared with its value before the change, since showing the view may already
    // have refitted it. The limit of 4 leaves room for a few layout passes but would catch one
    // refit for each of the 30 rows.
    const int refits = view->refitCount();
    QList<QLabel*> added;
    for (int i = 0; i < 30; ++i) {
        added.append(new QLabel(QStringLiteral("More %1").arg(i + 1)));
        added.back()->setFixedHeight(30);
        child->layout()->addWidget(added.back());
    }
    test::pumpEvents(20);
    EXPECT_EQ(area->widget()->height(), 33 * 30);
    EXPECT_EQ(bar->maximum(), 33 * 30 - area->viewport()->height());
    EXPECT_GT(view->refitCount(), refits);
    EXPECT_LE(view->refitCount() - refits, 4) << "once per pass, not per row";

    // Deleting a label also takes it out of its layout and its parent. Of the 33 rows 13 remain,
    // 390 high, still more than the window's 300, so the bar keeps a range.
    for (int i = 0; i < 20; ++i)
        delete added.takeLast();
    test::pumpEvents(20);
    EXPECT_EQ(area->widget()->height(), 13 * 30);
    EXPECT_EQ(bar->maximum(), 13 * 30 - area->viewport()->height());

    auto* note = new QLabel(QStringLiteral("A note long enough to wrap onto several lines once the window is narrow, "
                                           "and more lines still when it is narrower"));
    note->setWordWrap(true);
    child->layout()->addWidget(note);
    test::pumpEvents(20);
    const int wide = area->widget()->height();
    // A narrower window makes the note wrap onto more lines, so its height has to be worked out
    // again from the new width; no row is added here to set off the refit.
    window.resize(120, 300);
    test::pumpEvents(20);
    EXPECT_GT(area->widget()->height(), wide);
    // The lower edge of the note, in the content's coordinates, must not pass the content's
    // height, or its last line could not be scrolled into view.
    EXPECT_LE(note->mapTo(area->widget(), QPoint(0, note->height())).y(), area->widget()->height())
        << "the whole note inside the content";
    EXPECT_EQ(bar->maximum(), area->widget()->height() - area->viewport()->height());
}

// An empty loaded stands for no page loaded yet. The expected pages list the current page, the
// page count, the previous page and the next page, in that order.
struct PagerCase {
    std::optional<qint64> loaded;
    qint64 total;
    PagerPages pages;
};

TEST(PagerPages, TwentyFiveResultsInPagesOfTenReadOneTwoAndThreeOfThree)
{
    // With 10 results to a page, 25 make 3 pages, the last one half full. No loaded page reads as
    // page 1. A total of 0 gives 0 pages while the current page stays 1, and a total of exactly 10
    // gives one page, not a second empty one.
    const PagerCase pagerCases[] = {
        {1, 25, {1, 3, std::nullopt, 2}},           {2, 25, {2, 3, 1, 3}},
        {3, 25, {3, 3, 2, std::nullopt}},           {std::nullopt, 25, {1, 3, std::nullopt, 2}},
        {1, 0, {1, 0, std::nullopt, std::nullopt}}, {1, 10, {1, 1, std::nullopt, std::nullopt}},
    };
    for (const PagerCase& c : pagerCases) {
        SCOPED_TRACE(testing::Message() << "page " << c.loaded.value_or(0) << " of total " << c.total);
        const PagerPages pages = PagerPages::of(c.loaded, 10, c.total);
        EXPECT_EQ(pages, c.pages);
        // A pager is worth showing from two pages on, so the totals 0 and 10 hide it.
        EXPECT_EQ(pages.isShown(), c.pages.pageCount > 1);
    }
}

// The three pagers share the two counters, so a click that lands on the wrong pager or part shows
// up in the sums at the end.
TEST(GlobalSearchResultsPagerWidget, ThePartsShowThePagesAroundAndTheTipTellsWhetherMoreCome)
{
    int previous = 0;
    int next = 0;
    QWidget window;
    auto* column = new QVBoxLayout(&window);
    QList<GlobalSearchResultsPagerWidget*> pagers;
    for (qint64 page : {1, 2, 3}) {
        const PagerPages p = PagerPages::of(page, 10, 25);
        pagers.append(new GlobalSearchResultsPagerWidget(
            p.currentPage, p.pageCount, p.previousPage, p.nextPage, [&] { ++previous; }, [&] { ++next; }));
        column->addWidget(pagers.last());
    }
    window.resize(700, 240);
    test::showActive(&window);
    GlobalSearchResultsPagerWidget* first = pagers.at(0);
    EXPECT_FALSE(first->isPreviousShown());
    EXPECT_EQ(first->middleText(), QStringLiteral("Showing page 1 of 3"));
    EXPECT_EQ(first->nextText(), QStringLiteral("Page 2"));
    EXPECT_EQ(first->tipText(), QStringLiteral("Scroll down to load more results"));
    EXPECT_EQ(first->previousPart()->width(), first->nextPart()->width()) << "the hidden part keeps its space";
    EXPECT_EQ(pagers.at(1)->previousText(), QStringLiteral("Page 1"));
    EXPECT_EQ(pagers.at(1)->nextText(), QStringLiteral("Page 3"));
    GlobalSearchResultsPagerWidget* last = pagers.at(2);
    EXPECT_FALSE(last->isNextShown());
    EXPECT_EQ(last->middleText(), QStringLiteral("Showing page 3 of 3"));
    EXPECT_EQ(last->tipText(), QStringLiteral("No more results"));

    // Sent through the window, so that Qt picks the widget under the point as it does for a real
    // click. Sent straight to the part, it would skip that choice.
    QTest::mouseClick(window.windowHandle(), Qt::LeftButton, {},
                      first->previousPart()->mapTo(&window, first->previousPart()->rect().center()));
    EXPECT_EQ(previous, 0) << "an invisible part takes no click";
    QTest::mouseClick(window.windowHandle(), Qt::LeftButton, {},
                      pagers.at(1)->nextPart()->mapTo(&window, pagers.at(1)->nextPart()->rect().center()));
    QTest::mouseClick(window.windowHandle(), Qt::LeftButton, {},
                      pagers.at(1)->previousPart()->mapTo(&window, pagers.at(1)->previousPart()->rect().center()));
    EXPECT_EQ(next, 1);
    EXPECT_EQ(previous, 1);
}

TEST(GlobalSearchResultsPagerWidget, TheTipReadsOnThePageAndOnASurfaceInBothThemes)
{
    for (RetailThemeSetting setting : {RetailThemeSetting::tallyraDefault, RetailThemeSetting::vikmoClassic}) {
        SCOPED_TRACE(toString(setting).toStdString());
        // Set before the palette is read and the window is built, and put back at the end of each
        // round.
        test::ScopedTheme theme(setting);
        const ColorTheme& c = ThemeManager::instance().palette();
        for (const QColor& fill : {c.background, c.surface}) {
            QWidget window;
            window.setAutoFillBackground(true);
            QPalette p = window.palette();
            // The window fills itself with its Window colour, so the tip is judged against exactly
            // this fill.
            p.setColor(QPalette::Window, fill);
            window.setPalette(p);
            auto* column = new QVBoxLayout(&window);
            const PagerPages first = PagerPages::of(1, 10, 25);
            column->addWidget(new GlobalSearchResultsPagerWidget(
                first.currentPage, first.pageCount, first.previousPage, first.nextPage, [] {}, [] {}));
            window.resize(700, 90);
            test::showActive(&window);
            // The name carries the theme and the fill's hex digits without the leading #, which
            // keeps the pictures of the rounds apart.
            test::screenshot(
                &window,
                QStringLiteral("pager_tip_%1_%2")
                    .arg(c.isChain() ? QStringLiteral("chain") : QStringLiteral("default"), fill.name().mid(1)));
            const QImage shot = window.grab().toImage();
            EXPECT_EQ(test::unreadableTexts(&window, shot), QStringList{}) << "on " << fill.name().toStdString();
        }
    }
}

struct SortCase {
    HeaderSortStateENUM state;
    bool option;
    double rotation;
    QRgb color;
};

TEST(GlobalHeaderSortWidget, TheArrowTurnsAndColoursBySortState)
{
    const ColorTheme& c = ThemeManager::instance().palette();
    // Without a sort the arrow takes the hint colour at half its opacity.
    QColor faded = c.textHint;
    faded.setAlphaF(0.5f);
    const QColor onPrimary = ColorUtils::withEmphasis(c.colorScheme().onPrimary, Emphasis::medium);
    // Unsorted points the same way as descending, 90 degrees, so the colour alone tells them
    // apart. The option flag changes the colours and leaves the rotation as it is.
    const SortCase sortCases[] = {
        {HeaderSortStateENUM::ascending, false, -90, c.primary.rgba()},
        {HeaderSortStateENUM::descending, false, 90, c.primary.rgba()},
        {HeaderSortStateENUM::none, false, 90, faded.rgba()},
        {HeaderSortStateENUM::ascending, true, -90, 0xFF36C2FF},
        {HeaderSortStateENUM::descending, true, 90, 0xFF36C2FF},
        {HeaderSortStateENUM::none, true, 90, onPrimary.rgba()},
    };
    for (const SortCase& k : sortCases) {
        SCOPED_TRACE(testing::Message() << toString(k.state).toStdString() << " option " << k.option);
        GlobalHeaderSortWidget cell(
            QStringLiteral("Created"), [] {}, k.state, Qt::AlignLeft, k.option);
        EXPECT_EQ(cell.arrow()->rotation(), k.rotation);
        EXPECT_EQ(cell.arrow()->paintColor().rgba(), k.color);
        EXPECT_EQ(cell.arrow()->iconSize(), 16);
    }
    // 60% of 255 is 153.
    EXPECT_EQ(qAlpha(onPrimary.rgba()), 153) << "white at 60%";
}

TEST(GlobalHeaderSortWidget, AClickSortsWithoutMovingTheFocus)
{
    KeyRouter::instance().install();
    int taps = 0;
    QWidget window;
    auto* column = new QVBoxLayout(&window);
    auto* field = new QLabel(QStringLiteral("focus"));
    // A label takes no focus by default. With this policy it can hold the focus, so the test can
    // see whether the click on the cell takes it away.
    field->setFocusPolicy(Qt::StrongFocus);
    auto* cell = new GlobalHeaderSortWidget(
        QStringLiteral("Created"), [&] { ++taps; }, HeaderSortStateENUM::none);
    column->addWidget(field);
    column->addWidget(cell);
    window.resize(300, 100);
    test::showActive(&window);
    field->setFocus();
    QTest::mouseClick(window.windowHandle(), Qt::LeftButton, {}, cell->mapTo(&window, cell->rect().center()));
    EXPECT_EQ(taps, 1);
    EXPECT_EQ(QApplication::focusWidget(), field);
}

// Shows the first, middle and last page and the three sort states in one window. The theme is set
// first because the window's fill is read from the palette. The name is used for the check and for
// the picture, so each call needs its own.
void shootPager(RetailThemeSetting setting, const QString& name)
{
    test::ScopedTheme theme(setting);
    QWidget window;
    // The style sheet selects by this name, so the background applies to the window alone and is
    // not handed down to the pagers and headers in it.
    window.setObjectName(QStringLiteral("pagerWindow"));
    window.setStyleSheet(
        QStringLiteral("#pagerWindow { background: %1; }").arg(ThemeManager::instance().palette().surface.name()));
    auto* column = new QVBoxLayout(&window);
    column->addWidget(new GlobalSearchResultsPagerWidget(
        1, 3, std::nullopt, 2, [] {}, [] {}));
    column->addWidget(new GlobalSearchResultsPagerWidget(
        2, 3, 1, 3, [] {}, [] {}));
    column->addWidget(new GlobalSearchResultsPagerWidget(
        3, 3, 2, std::nullopt, [] {}, [] {}));
    auto* headers = new QHBoxLayout;
    for (HeaderSortStateENUM s :
         {HeaderSortStateENUM::none, HeaderSortStateENUM::ascending, HeaderSortStateENUM::descending})
        headers->addWidget(new GlobalHeaderSortWidget(
            QStringLiteral("Created"), [] {}, s));
    column->addLayout(headers);
    window.resize(700, 280);
    test::showActive(&window);
    test::expectShown(&window, name, {QStringLiteral("Created")});
    test::screenshot(&window, name);
}

TEST(PagerScreenshots, BothPalettes)
{
    shootPager(RetailThemeSetting::tallyraDefault, QStringLiteral("pager_sort"));
    shootPager(RetailThemeSetting::vikmoClassic, QStringLiteral("pager_sort_chain"));
}

} // namespace
