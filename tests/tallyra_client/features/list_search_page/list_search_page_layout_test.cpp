/*
 * Tests the list search page from the outside: keys and clicks go in, and the requests, rows,
 * focus, empty view and error view that follow are checked. PagedNamesCubit serves pages from
 * names held in memory and logs a request before waiting on the virtual clock, so a test can look
 * at the page both during and after a load. ListPageTest builds the window around that cubit. The
 * usual order is pageOptions, changes to those options, showPage, then answer, which moves the
 * clock far enough for the rows and the delayed focus.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>
#include <algorithm>
#include <cstdlib>
#include <stdexcept>

#include "core/diagnostics/exception_message.h"
#include "core/state/completer.h"
#include "core/theme/app_sizes.h"
#include "core/theme/app_theme.h"
#include "core/time/clock.h"
#include "core/ui/focus_node.h"
#include "data/base_list_response.h"
#include "features/exclude_focus/exclude_focus.h"
#include "features/list_search_page/list_search_page_layout.h"
#include "support/focus_widgets.h"
#include "support/keys.h"
#include "support/pump.h"
#include "support/scoped_theme.h"
#include "support/screenshot.h"
#include "widgets/banner.h"
#include "widgets/buttons.h"
#include "widgets/error_view.h"
#include "widgets/list_tiles.h"
#include "widgets/table/painted_table_row.h"
#include "widgets/table/table.h"
#include "widgets/text_field.h"

using namespace tallyra;

namespace {

using NamePage = BaseListResponse<QString>;

// A refusal whose text the user sees.
struct ReadRefused : std::runtime_error, UserFacingFailure {
    // The exception's own text differs from userMessage on purpose of the checks: the error view
    // and the banner are expected to show the user's text, not "refused".
    ReadRefused() : std::runtime_error("refused") {}
    std::optional<QString> userMessage() const override { return QStringLiteral("The stores could not be read"); }
};

// A page-by-page search over a list of names that answers after a delay on the virtual clock.
class PagedNamesCubit final : public PaginationSearchCubit<QString, NamePage, QString> {
public:
    static std::shared_ptr<PagedNamesCubit> create(QStringList names)
    {
        auto cubit = std::shared_ptr<PagedNamesCubit>(new PagedNamesCubit);
        cubit->names = std::move(names);
        return cubit;
    }

    QStringList names;
    // Virtual milliseconds. Nothing answers until a test advances the clock by at least this much.
    int delayMs = 100;
    // Fails one fetch and is then cleared, so a retry succeeds without further setup.
    bool failNext = false;
    struct Call {
        qint64 page;
        QString query;
        int pageSize;
    };
    // Filled when a fetch starts, not when it answers, so its size can be checked while the page
    // is still loading.
    QList<Call> calls;

protected:
    QCoro::Task<NamePage> fetchQuery(qint64 pageNumber, std::optional<QString> query) override
    {
        // Taken before the delay because the code after it still reads members of this cubit.
        auto self = selfPtr(this);
        // A missing query means the one in the state. An empty query is a value of its own and
        // matches every name.
        const QString q = query.value_or(state().query);
        const int size = state().pageSize;
        calls.append({pageNumber, q, size});
        co_await appClock().delay(delayMs);
        // Read after the delay, so setting the flag while a fetch is waiting also makes that fetch
        // fail. The exchange resets it in the same step.
        if (std::exchange(failNext, false))
            throw ReadRefused();
        QStringList matching;
        for (const QString& n : names)
            if (q.isEmpty() || n.contains(q, Qt::CaseInsensitive))
                matching.append(n);
        NamePage page;
        // Page numbers start at 1. With a size of 10, page 2 starts at index 10 and gives "Store
        // 11" to "Store 20"; page 3 gives the remaining five of 25. Past the end, mid returns an
        // empty list.
        page.items = matching.mid(int((pageNumber - 1) * size), size);
        // The first value counts the matches on all pages, not the names on this one.
        page.paging = AppPaging{matching.size(), size, pageNumber};
        co_return page;
    }

private:
    PagedNamesCubit() : PaginationSearchCubit(QString()) {}
};

using NamesLayout = ListSearchPageLayoutWidget<QString, NamePage, QString, PagedNamesCubit>;

// Numbers are padded to two digits, so 1 becomes "Store 01". That makes the query "store 1" match
// "Store 10" to "Store 19" but not "Store 01".
QStringList storeNames(int count)
{
    QStringList out;
    for (int i = 1; i <= count; ++i)
        out.append(QStringLiteral("Store %1").arg(i, 2, 10, QLatin1Char('0')));
    return out;
}

GlobalTableHeaderWidget* namesHeader()
{
    auto* title = new QLabel(QStringLiteral("Name"));
    title->setTextFormat(Qt::PlainText);
    return new GlobalTableHeaderWidget(
        {GlobalTableCell::ofFlex(1, new GlobalTableHeaderCellWidget(Qt::AlignLeft | Qt::AlignVCenter, false, title))});
}

// The second argument is left unnamed because these cells look the same whatever its value;
// paintedNameCells is the builder that uses it.
QList<GlobalTableCell> nameCells(const QString& name, bool)
{
    return {GlobalTableCell::ofFlex(
        1, new GlobalTableCellWidget({.padding = QMargins(8, 0, 8, 0)}, new GlobalCellTextWidget(name, 1)))};
}

// The name drawn by the row itself, at the focused row's weight.
std::vector<GlobalPaintedTableCell> paintedNameCells(const QString& name, bool focused)
{
    const ThemeManager& theme = ThemeManager::instance();
    const TextStyle style = theme.theme().textTheme.tableCell(theme.palette(), std::nullopt, false, focused);
    std::vector<GlobalPaintedTableCell> cells;
    // The part is keyed "name", which is the key the painted row test uses to look up its text and
    // font weight.
    cells.push_back({ListCellBlock(columnFlex(1), {{{ListCellPart::textPart(QStringLiteral("name"), name, style)}}}),
                     QMargins(8, 0, 8, 0),
                     {},
                     {},
                     std::nullopt,
                     {}});
    return cells;
}

// Holds the window, the page and the cubit for one test. The page is not built in SetUp, so a test
// can still change the options or the cubit before the first fetch.
class ListPageTest : public test::KeyRouterTest {
protected:
    void SetUp() override
    {
        KeyRouterTest::SetUp();
        // A fixed size matters because the page size is worked out from the height of the results
        // area.
        window.resize(800, 600);
        auto* column = new QVBoxLayout(&window);
        column->setContentsMargins(0, 0, 0, 0);
        host = new QWidget;
        hostLayout = new QVBoxLayout(host);
        hostLayout->setContentsMargins(0, 0, 0, 0);
        // The page sits inside this wrapper so that a test can shut focus out of it and let it
        // back in.
        exclusion = new ExcludeFocusWidget(host);
        column->addWidget(exclusion);
        GlobalBanner::init(&window);
    }
    void TearDown() override
    {
        // Fetches still waiting on the clock answer, so that no task is left suspended when the
        // clock goes.
        for (int i = 0; i < 10 && clock->pendingTimers() > 0; ++i) {
            // Advancing by the longer of the two delays lets a waiting fetch or a waiting focus
            // request finish in one turn. An answer may start new timers, hence the loop, and the
            // limit of ten turns keeps it from running forever.
            clock->advance(std::max(cubit->delayMs, ListSearchPageLayoutFrame::kFocusDelayMs));
            tallyra::test::settle();
        }
        // Done while the window given to init still exists, since the window is a member and is
        // destroyed after TearDown.
        GlobalBanner::reset();
        KeyRouterTest::TearDown();
    }

    NamesLayout::Options pageOptions(bool withSearch)
    {
        NamesLayout::Options o;
        o.frame.tableHeader = namesHeader();
        o.frame.searchOptions.showSearch = withSearch;
        o.frame.padding = QMargins(20, 20, 20, 20);
        // A weak pointer keeps the submit callback from holding the cubit alive; once the cubit is
        // gone, a submit does nothing.
        std::weak_ptr<PagedNamesCubit> weak = cubit;
        if (withSearch)
            o.frame.searchOptions.onSubmitted = [weak](const QString& text) {
                if (auto c = weak.lock())
                    spawn(c->onQuerySubmitted(text));
            };
        o.rowOptions.cellsBuilder = nameCells;
        o.rowOptions.onTap = [this](const QString& name) { tapped.append(name); };
        return o;
    }

    // Returns with the first fetch started but not answered: settling runs pending work without
    // moving the virtual clock. Set failNext or delayMs before calling this if the first load
    // should use them.
    NamesLayout* showPage(NamesLayout::Options o)
    {
        // The name serves as its own row id, so names in the list should be distinct.
        page = new NamesLayout(
            cubit, [](const QString& name) { return name; }, std::move(o));
        // Adding the page to the layout makes host its parent, which then owns and deletes it; the
        // page field is a plain pointer.
        hostLayout->addWidget(page);
        test::showActive(&window);
        tallyra::test::settle();
        return page;
    }

    // Lets the fetch answer and the delayed focus requests run.
    void answer()
    {
        clock->advance(cubit->delayMs);
        tallyra::test::settle();
        // A separate step after the fetch delay, because the focus request follows the arrival of
        // the rows and its delay has to run from there.
        clock->advance(ListSearchPageLayoutFrame::kFocusDelayMs);
        tallyra::test::settle();
    }

    QWidget* focused() const { return QApplication::focusWidget(); }

    // Declared first, so it is built before the cubit and the window and destroyed after them.
    // Moving it down would let them outlive the clock they use.
    ScopedVirtualClock clock;
    // Twenty-five names are enough to fill more than one page at the window sizes used here, which
    // the paging tests need.
    std::shared_ptr<PagedNamesCubit> cubit = PagedNamesCubit::create(storeNames(25));
    QWidget window;
    QWidget* host = nullptr;
    QVBoxLayout* hostLayout = nullptr;
    ExcludeFocusWidget* exclusion = nullptr;
    NamesLayout* page = nullptr;
    QStringList tapped;
};

TEST(ListPageSizeTest, TheRowsThatFitLessOne)
{
    EXPECT_EQ(ListSearchPageLayoutFrame::pageSizeFor(std::nullopt, 500), 9);
    // With rows of 60, 500 / 60 gives 8 whole rows, and one less is 7.
    EXPECT_EQ(ListSearchPageLayoutFrame::pageSizeFor(60.0, 500), 7);
    // The scaler is a shared instance, so touch mode must be switched off again for later tests.
    // The check in between uses EXPECT, which carries on after a failure and so still reaches the
    // reset.
    AppSizesScaler::instance().setTouchMode(true);
    EXPECT_EQ(ListSearchPageLayoutFrame::pageSizeFor(std::nullopt, 500), 7);
    AppSizesScaler::instance().setTouchMode(false);
    // Room for less than two rows still asks for one.
    EXPECT_EQ(ListSearchPageLayoutFrame::pageSizeFor(std::nullopt, 50), 1);
}

TEST_F(ListPageTest, ThePageSizeComesFromTheMeasuredResultsAreaBeforeTheFirstFetch)
{
    showPage(pageOptions(true));
    ASSERT_EQ(cubit->calls.size(), 1);
    // Worked out from the measured height instead of a fixed number, so the test holds when the
    // header or search row changes height.
    const int expected = ListSearchPageLayoutFrame::pageSizeFor(std::nullopt, page->resultsArea()->height());
    EXPECT_EQ(cubit->calls[0].pageSize, expected);
    EXPECT_EQ(cubit->calls[0].page, 1);
    EXPECT_NE(page->resultsContent()->findChild<QWidget*>(QStringLiteral("listLoading")), nullptr);
    answer();
    // Equality needs a first page that is full, that is, an expected size of no more than the 25
    // names.
    EXPECT_EQ(page->rows().size(), expected);
    EXPECT_TRUE(page->pager()->isVisible());
}

TEST_F(ListPageTest, TheLoadingIndicatorSitsInTheMiddleOfTheResults)
{
    showPage(pageOptions(true));
    auto* indicator = page->resultsContent()->findChild<QWidget*>(QStringLiteral("listLoading"));
    ASSERT_NE(indicator, nullptr);
    EXPECT_EQ(indicator->size(), QSize(50, 50));
    const QRect shown(indicator->mapTo(page->resultsContent(), QPoint()), indicator->size());
    const QPoint middle = page->resultsContent()->rect().center();
    // One pixel of slack is allowed because QRect::center rounds to whole pixels: a 50 wide
    // rectangle starting at 0 has its centre at 24.
    EXPECT_LE(std::abs(shown.center().x() - middle.x()), 1) << shown.x();
    EXPECT_LE(std::abs(shown.center().y() - middle.y()), 1) << shown.y();
}

TEST_F(ListPageTest, WithoutSearchAndCreateThereIsNoSearchRowAndCtrlNDoesNothing)
{
    auto o = pageOptions(false);
    // Asks for focus on the first row during the first load; the check on focused() below depends
    // on it.
    o.frame.autofocusFirstRow = true;
    showPage(std::move(o));
    answer();
    EXPECT_EQ(page->searchRow(), nullptr);
    EXPECT_EQ(page->createButton(), nullptr);
    // The header sits at the top of the padding.
    EXPECT_EQ(page->findChild<GlobalTableHeaderWidget*>()->mapTo(page, QPoint()).y(), 20);
    // Without a search field the first row takes the focus of the first load.
    ASSERT_FALSE(page->rows().isEmpty());
    EXPECT_EQ(focused(), page->rows().first());
    const int calls = int(cubit->calls.size());
    // Ctrl+N is the create shortcut, and no onCreate is set here. An unchanged call count shows
    // that the key did not start a fetch either.
    test::tap(Qt::Key_N, Qt::ControlModifier);
    tallyra::test::settle();
    EXPECT_EQ(cubit->calls.size(), calls);
}

TEST_F(ListPageTest, TheFirstLoadKeepsFocusInTheSearchFieldAndTheNextMovesItToTheFirstRow)
{
    showPage(pageOptions(true));
    answer();
    ASSERT_NE(page->searchField(), nullptr);
    EXPECT_EQ(focused(), page->searchField()->editor());
    test::typeText(QStringLiteral("store 1"));
    test::tap(Qt::Key_Return);
    // Checked before answer, since the request is logged as soon as Return starts the fetch.
    ASSERT_EQ(cubit->calls.size(), 2);
    // Compares the query as typed; the match in fetchQuery ignores case, so ten names from "Store
    // 10" on qualify.
    EXPECT_EQ(cubit->calls[1].query, QStringLiteral("store 1"));
    answer();
    ASSERT_FALSE(page->rows().isEmpty());
    EXPECT_EQ(focused(), page->rows().first());
    EXPECT_TRUE(page->rows().first()->isHighlighted());
}

TEST_F(ListPageTest, ArrowsPageAndLeaveTheRowsAtTheirEnds)
{
    showPage(pageOptions(true));
    answer();
    // This list belongs to the first page. After a page change the rows are read from the page
    // again instead of reusing these pointers.
    const QList<GlobalTableRowWidget*> rows = page->rows();
    ASSERT_GE(rows.size(), 2);
    // Focus is set directly so that the arrow key starts from a known row, whatever the first load
    // focused.
    rows.first()->setFocus(Qt::TabFocusReason);
    test::tap(Qt::Key_Up);
    EXPECT_EQ(focused(), page->searchField()->editor());

    rows.first()->setFocus(Qt::TabFocusReason);
    test::tap(Qt::Key_Down);
    EXPECT_EQ(focused(), rows[1]);
    rows.last()->setFocus(Qt::TabFocusReason);
    // Counted just before the key press, so that the next check proves Down on the last row
    // started exactly one fetch.
    const int calls = int(cubit->calls.size());
    test::tap(Qt::Key_Down);
    ASSERT_EQ(cubit->calls.size(), calls + 1);
    EXPECT_EQ(cubit->calls.last().page, 2);
    answer();
    // A later page takes the focus to its first row.
    ASSERT_FALSE(page->rows().isEmpty());
    EXPECT_EQ(focused(), page->rows().first());
    test::tap(Qt::Key_Left);
    // The Left key asks for the previous page at once, so the page number can be checked before
    // the answer arrives.
    EXPECT_EQ(cubit->calls.last().page, 1);
    answer();
    test::tap(Qt::Key_Right);
    EXPECT_EQ(cubit->calls.last().page, 2);
}

TEST_F(ListPageTest, ACreateDialogEndingChangedReadsTheCurrentPageAgain)
{
    // Stands in for an open dialog: the create action waits on it until the test completes it with
    // a result.
    Completer<std::optional<ListSearchPageLayoutModalResult>> dialog;
    auto o = pageOptions(true);
    int opened = 0;
    o.actions.onCreate = [dialog, &opened](QWidget*) -> ListSearchPageLayoutModalTask {
        ++opened;
        co_return co_await dialog;
    };
    showPage(std::move(o));
    answer();
    // Moves to page 2 first. On page 1, reading the current page again could not be told apart
    // from jumping back to the start.
    page->rows().last()->setFocus(Qt::TabFocusReason);
    test::tap(Qt::Key_Right);
    answer();
    ASSERT_EQ(cubit->calls.last().page, 2);
    const int calls = int(cubit->calls.size());

    test::tap(Qt::Key_N, Qt::ControlModifier);
    EXPECT_EQ(opened, 1);
    // The value true reports a change, which is what makes the page fetch again; the count and
    // page number below confirm it.
    dialog.complete(ListSearchPageLayoutModalResult{true});
    tallyra::test::settle();
    tallyra::test::settle();
    ASSERT_EQ(cubit->calls.size(), calls + 1);
    EXPECT_EQ(cubit->calls.last().page, 2);
}

struct EmptyViewCase {
    const char* name;
    bool withEmptyState;
    bool withEmptyTitle;
    int width;
    QStringList actions;
    const char* title;
};

TEST_F(ListPageTest, AnEmptyResultShowsItsTitleActionsAndWidth)
{
    showPage(pageOptions(true));
    answer();
    test::typeText(QStringLiteral("nowhere"));
    test::tap(Qt::Key_Return);
    answer();
    auto* empty = qobject_cast<GlobalDataEmptyWidget*>(page->emptyView());
    ASSERT_NE(empty, nullptr);
    // The narrower width belongs to a view with the reset action alone; the next test expects 480
    // when the page brings its own action.
    EXPECT_EQ(empty->width(), 300);
    ASSERT_EQ(empty->actionButtons().size(), 1);
    EXPECT_EQ(qobject_cast<QPushButton*>(empty->actionButtons()[0])->text(), QStringLiteral("Reset search"));
    // With a query the search field keeps the focus, so the user can type again.
    EXPECT_EQ(focused(), page->searchField()->editor());
    QStringList labels;
    for (QLabel* l : empty->findChildren<QLabel*>())
        labels.append(l->text());
    EXPECT_TRUE(labels.contains(QStringLiteral("None found"))) << labels.join(u'|').toStdString();

    // One click has to clear both places that hold the search text: the query sent to the cubit
    // and the text in the field.
    qobject_cast<QPushButton*>(empty->actionButtons()[0])->click();
    answer();
    EXPECT_EQ(cubit->calls.last().query, QString());
    EXPECT_EQ(page->searchField()->text(), QString());
    EXPECT_FALSE(page->rows().isEmpty());
}

TEST_F(ListPageTest, APagesOwnEmptyStateComesFirstAndTheViewIsWider)
{
    int cleared = 0;
    auto o = pageOptions(true);
    // Captures by reference are fine here because the counter lives in the test body and the click
    // happens before it ends.
    o.emptyStateBuilder =
        [&](const PaginationSearchState<QString, NamePage, QString>&) -> std::optional<ListSearchPageLayoutEmptyState> {
        return ListSearchPageLayoutEmptyState{.title = QStringLiteral("No stores match"),
                                              .actionLabel = QStringLiteral("Clear filters"),
                                              .onAction = [&] { ++cleared; }};
    };
    showPage(std::move(o));
    answer();
    test::typeText(QStringLiteral("nowhere"));
    test::tap(Qt::Key_Return);
    answer();
    auto* empty = qobject_cast<GlobalDataEmptyWidget*>(page->emptyView());
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->width(), 480);
    ASSERT_EQ(empty->actionButtons().size(), 2);
    EXPECT_EQ(qobject_cast<QPushButton*>(empty->actionButtons()[0])->text(), QStringLiteral("Clear filters"));
    EXPECT_EQ(qobject_cast<QPushButton*>(empty->actionButtons()[1])->text(), QStringLiteral("Reset search"));
    // The focus node has to sit on the first button, so the page's own action comes before the
    // reset in focus as well as in order.
    EXPECT_EQ(page->emptyActionFocusNode()->widget(), empty->actionButtons()[0]);
    // This runs the page's callback, which just counts; the query "nowhere" is not reset by it.
    qobject_cast<QPushButton*>(empty->actionButtons()[0])->click();
    EXPECT_EQ(cleared, 1);
}

TEST_F(ListPageTest, AFailedLoadShowsTheErrorWithRetryAndTheBanner)
{
    auto o = pageOptions(true);
    o.frame.showErrorBanner = true;
    // Set before showPage, because the first fetch is started there. It is used up by that fetch,
    // so the retry below loads normally.
    cubit->failNext = true;
    showPage(std::move(o));
    answer();
    auto* error = qobject_cast<GlobalErrorWidget*>(page->errorView());
    ASSERT_NE(error, nullptr);
    QStringList labels;
    for (QLabel* l : error->findChildren<QLabel*>())
        labels.append(l->text());
    EXPECT_TRUE(labels.contains(QStringLiteral("Something went wrong")));
    EXPECT_TRUE(labels.contains(QStringLiteral("The stores could not be read")));
    ASSERT_NE(GlobalBanner::current(), nullptr);
    // The banner and the error view must show the same text, taken from userMessage.
    EXPECT_EQ(GlobalBanner::current()->text(), QStringLiteral("The stores could not be read"));
    ASSERT_FALSE(error->buttons().isEmpty());
    error->buttons().first()->click();
    answer();
    // The failed load and the retry make two; a higher count would mean that the page had retried
    // on its own.
    EXPECT_EQ(cubit->calls.size(), 2);
    EXPECT_FALSE(page->rows().isEmpty());
    // The search row stays usable.
    EXPECT_TRUE(page->searchField()->isEnabled());
}

TEST_F(ListPageTest, FocusComingBackToAChangedPageGoesToTheFirstRow)
{
    auto o = pageOptions(true);
    showPage(std::move(o));
    answer();
    page->searchField()->editor()->setFocus(Qt::TabFocusReason);
    // Shuts focus out of the page, as when something else covers it, so that the rows can change
    // while it cannot take focus.
    exclusion->cubit()->onExcludeFocus();
    tallyra::test::settle();
    spawn(cubit->onFetchNextPage());
    // Moves the clock by the fetch delay alone. Calling answer here would also run the focus
    // delay, before focus is let back in.
    clock->advance(cubit->delayMs);
    tallyra::test::settle();
    exclusion->cubit()->onIncludeFocus();
    tallyra::test::settle();
    // The focus request made on the way back in is delayed too, so the check has to wait for it.
    clock->advance(ListSearchPageLayoutFrame::kFocusDelayMs);
    tallyra::test::settle();
    ASSERT_FALSE(page->rows().isEmpty());
    EXPECT_EQ(focused(), page->rows().first());
}

TEST_F(ListPageTest, ScreenshotsOfTheLoadingRowsEmptyAndErrorStates)
{
    test::ScopedTheme theme(RetailThemeSetting::tallyraDefault);
    window.setAutoFillBackground(true);
    window.resize(900, 560);
    auto o = pageOptions(true);
    o.frame.searchOptions.hintText = QStringLiteral("Search stores");
    // A create action is set so that the create button appears in the pictures; it is not run in
    // this test.
    o.actions.onCreate = [](QWidget*) -> ListSearchPageLayoutModalTask { co_return std::nullopt; };
    showPage(std::move(o));
    // Looks the child up by object name and asks whether it would be visible within the window. A
    // missing child counts as not shown.
    const auto shown = [this](const char* name) {
        QWidget* child = page->resultsContent()->findChild<QWidget*>(QString::fromLatin1(name));
        return child && child->isVisibleTo(&window);
    };
    EXPECT_TRUE(shown("listLoading"));
    test::screenshot(&window, QStringLiteral("list_page_loading"));
    answer();
    EXPECT_FALSE(shown("listLoading"));
    ASSERT_GT(page->rows().size(), 2);
    EXPECT_TRUE(page->pager()->isVisible());
    ASSERT_NE(page->createButton(), nullptr);
    EXPECT_TRUE(page->createButton()->isVisible());
    page->rows().at(2)->setFocus(Qt::TabFocusReason);
    tallyra::test::settle();
    EXPECT_EQ(focused(), page->rows().at(2));
    test::screenshot(&window, QStringLiteral("list_page_rows_and_pager"));
    test::typeText(QStringLiteral("x"));
    page->searchField()->editor()->setFocus(Qt::TabFocusReason);
    page->searchField()->setText(QStringLiteral("nowhere"));
    test::tap(Qt::Key_Return);
    answer();
    EXPECT_TRUE(page->rows().isEmpty());
    auto* empty = qobject_cast<GlobalDataEmptyWidget*>(page->emptyView());
    ASSERT_NE(empty, nullptr);
    EXPECT_TRUE(empty->isVisibleTo(&window));
    test::screenshot(&window, QStringLiteral("list_page_empty"));
    cubit->failNext = true;
    // The failure comes from a refresh of a page that has already loaded, so the error view has to
    // replace the empty view, not the loading indicator.
    spawn(cubit->onRefreshCurrentPage());
    answer();
    auto* error = qobject_cast<GlobalErrorWidget*>(page->errorView());
    ASSERT_NE(error, nullptr);
    EXPECT_TRUE(error->isVisibleTo(&window));
    QStringList errorTexts;
    for (QLabel* l : error->findChildren<QLabel*>())
        errorTexts.append(l->text());
    EXPECT_TRUE(errorTexts.contains(QStringLiteral("The stores could not be read")))
        << errorTexts.join(u'|').toStdString();
    test::screenshot(&window, QStringLiteral("list_page_error"));
}

TEST_F(ListPageTest, PaintedRowsTakeTheKeysActivateAndAreDrawnAgainForTheirFocus)
{
    auto o = pageOptions(true);
    // The widget builder set by pageOptions is cleared so that the painted builder supplies the
    // rows.
    o.rowOptions.cellsBuilder = nullptr;
    int builds = 0;
    o.rowOptions.paintedCellsBuilder = [&builds](const QString& name, bool focused) {
        // Counts builder calls, so that the check after the first load can show one build per row
        // and no repeated work.
        ++builds;
        return paintedNameCells(name, focused);
    };
    showPage(std::move(o));
    answer();
    const QList<GlobalTableRowWidget*> rows = page->rows();
    ASSERT_GE(rows.size(), 3);
    QList<GlobalPaintedTableRowWidget*> painted;
    for (GlobalTableRowWidget* row : rows) {
        painted.append(qobject_cast<GlobalPaintedTableRowWidget*>(row));
        ASSERT_NE(painted.last(), nullptr);
        // A painted row draws its text itself, so a child widget would mean that it had fallen
        // back to ordinary cells.
        EXPECT_TRUE(row->findChildren<QWidget*>().isEmpty());
    }
    EXPECT_EQ(builds, rows.size());
    EXPECT_EQ(painted[1]->accessibleName(), QStringLiteral("Store 02"));
    // Reads the weight from the row's current part, which changes when the row is built again for
    // its new focus.
    const auto weightOf = [](GlobalPaintedTableRowWidget* row) {
        return row->part(QStringLiteral("name"))->style.fontWeight;
    };
    EXPECT_EQ(weightOf(painted[1]), 400);

    // Arrow down moves to the next row, drawn again at the focused weight; the one left goes back.
    rows[0]->setFocus(Qt::TabFocusReason);
    // The row is rebuilt after the focus change has been processed, so the weight is read after
    // settling.
    tallyra::test::settle();
    EXPECT_EQ(weightOf(painted[0]), 500);
    test::tap(Qt::Key_Down);
    ASSERT_EQ(focused(), rows[1]);
    tallyra::test::settle();
    EXPECT_EQ(weightOf(painted[1]), 500);
    EXPECT_EQ(weightOf(painted[0]), 400);
    EXPECT_TRUE(rows[1]->isHighlighted());
    test::screenshot(&window, QStringLiteral("list_page_painted_rows"));
    test::tap(Qt::Key_Return);
    // Comparing the whole list also proves that moving focus with the arrow key did not activate a
    // row.
    EXPECT_EQ(tapped, QStringList{QStringLiteral("Store 02")});
    QTest::mouseClick(rows[2], Qt::LeftButton, {}, QPoint(20, 10));
    EXPECT_EQ(tapped.last(), QStringLiteral("Store 03"));
    tallyra::test::settle();
    // A click both activates the row and gives it focus, which shows in the heavier weight.
    EXPECT_EQ(weightOf(painted[2]), 500);

    // Up from the first row goes to the search field; the next page is painted rows too.
    rows[0]->setFocus(Qt::TabFocusReason);
    test::tap(Qt::Key_Up);
    EXPECT_EQ(focused(), page->searchField()->editor());
    page->rows().last()->setFocus(Qt::TabFocusReason);
    test::tap(Qt::Key_Right);
    answer();
    ASSERT_EQ(cubit->calls.last().page, 2);
    ASSERT_FALSE(page->rows().isEmpty());
    EXPECT_EQ(focused(), page->rows().first());
    auto* first = qobject_cast<GlobalPaintedTableRowWidget*>(page->rows().first());
    ASSERT_NE(first, nullptr);
    // The first page held rows.size() names from index 0, so that size is the index of the first
    // name on page 2: with 9 rows, index 9 is "Store 10". Only the size of the old list is read
    // here, not its rows.
    EXPECT_EQ(first->part(QStringLiteral("name"))->text, cubit->names.at(rows.size()));
}

} // namespace
