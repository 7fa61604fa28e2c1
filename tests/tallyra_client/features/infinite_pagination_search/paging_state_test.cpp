#include <gtest/gtest.h>

#include <QLabel>

#include "core/lists/list_column_config.h"
#include "fake_search.h"
#include "features/infinite_pagination_search/models/infinite_pagination_list_data.h"
#include "features/infinite_pagination_search/models/paging_state.h"
#include "support/run_task.h"

using namespace tallyra;
using test::Row;
using test::RowFilter;

namespace {

using PagingSearchState = PaginatedSearchState<Row, RowFilter>;
using RowPaging = PagingState<Row>;

Row pagingRow(const char* uid) { return {QString::fromLatin1(uid), QString::fromLatin1(uid)}; }

QList<Row> pagingRows(std::initializer_list<const char*> uids)
{
    QList<Row> out;
    for (const char* u : uids)
        out.append(pagingRow(u));
    return out;
}

PagingSearchState pagingSearch(PaginatedSearchStatus status, int page = 1, QList<Row> items = {},
                               bool itemsChanged = false, bool isLastPage = false, const char* error = "")
{
    auto s = PagingSearchState::initial(
        RowFilter{}, [](const Row& r) { return r.uid; }, [](const Row& a, const Row& b) { return a == b; });
    s.status = status;
    s.pageNumber = page;
    s.result.items = items;
    s.result.allItems = items;
    s.itemsChanged = itemsChanged;
    s.result.isLastPage = isLastPage;
    s.errorMessage = QString::fromLatin1(error);
    return s;
}

RowPaging pagingOf(QList<QList<Row>> pages, QList<int> keys, bool hasNext = true, bool loading = false,
                   std::optional<QString> error = std::nullopt)
{
    RowPaging p;
    p.pages = std::move(pages);
    p.keys = std::move(keys);
    p.hasNextPage = hasNext;
    p.isLoading = loading;
    p.error = std::move(error);
    return p;
}

struct PagingCase {
    const char* name;
    RowPaging before;
    PagingSearchState previous;
    PagingSearchState current;
    RowPaging expected;
    int errorCalls;
};

using S = PaginatedSearchStatus;

std::vector<PagingCase> pagingCases()
{
    const auto p1 = pagingRows({"a1", "a2"});
    const auto p2 = pagingRows({"a3", "a4"});
    const auto fresh = pagingRows({"b1"});
    return {
        {"page 1 fetched by number replaces the rows", pagingOf({p1, p2}, {1, 2}, true, true),
         pagingSearch(S::nextPageSearching, 1), pagingSearch(S::success, 1, fresh, true),
         pagingOf({fresh}, {1}, true, false), 0},
        {"page 3 appends", pagingOf({p1, p2}, {1, 2}, true, true), pagingSearch(S::nextPageSearching, 3),
         pagingSearch(S::success, 3, fresh, true, true), pagingOf({p1, p2, fresh}, {1, 2, 3}, false, false), 0},
        {"a page without new items keeps the rows and stops asking", pagingOf({p1, p2}, {1, 2}, true, true),
         pagingSearch(S::nextPageSearching, 3), pagingSearch(S::success, 3, {}, false),
         pagingOf({p1, p2}, {1, 2}, false, false), 0},
        {"a new query empties the list", pagingOf({p1}, {1}), pagingSearch(S::success, 1, p1, true),
         pagingSearch(S::firstPageSearching, 1), RowPaging::empty(), 0},
        {"a clear empties the list", pagingOf({p1}, {1}), pagingSearch(S::success, 1, p1, true),
         pagingSearch(S::initial, 1), RowPaging::empty(), 0},
        {"a first-page error empties the list, then shows the error", pagingOf({p1}, {1}),
         pagingSearch(S::firstPageSearching, 1), pagingSearch(S::firstPageError, 1, {}, false, false, "boom"),
         pagingOf({}, {}, true, false, QStringLiteral("boom")), 1},
        {"a next-page fetch sets the loading flag and keeps the rows", pagingOf({p1}, {1}),
         pagingSearch(S::success, 1, p1, true), pagingSearch(S::nextPageSearching, 2, p1),
         pagingOf({p1}, {1}, true, true), 0},
        {"a next-page error keeps the rows, turns loading off and shows the error", pagingOf({p1}, {1}, true, true),
         pagingSearch(S::nextPageSearching, 2), pagingSearch(S::nextPageError, 2, p1, false, false, "lost"),
         pagingOf({p1}, {1}, true, false, QStringLiteral("lost")), 1},
        {"an error text already set calls nothing again", pagingOf({p1}, {1}, true, true, QStringLiteral("lost")),
         pagingSearch(S::nextPageSearching, 2, p1, false, false, "lost"),
         pagingSearch(S::nextPageError, 2, p1, false, false, "lost"),
         pagingOf({p1}, {1}, true, false, QStringLiteral("lost")), 0},
    };
}

TEST(PagingStateListeners, EachPublicationMovesThePagingStateInTableOrder)
{
    for (const PagingCase& c : pagingCases()) {
        SCOPED_TRACE(c.name);
        RowPaging got = c.before;
        const int errorCalls = applyPagingStateListeners(got, c.previous, c.current) ? 1 : 0;
        // An empty page list and none are the same for the infinite list.
        RowPaging want = c.expected;
        if (got.pages && got.pages->isEmpty() && !want.pages)
            got.pages.reset(), got.keys.reset();
        if (want.pages && want.pages->isEmpty() && !got.pages)
            want.pages.reset(), want.keys.reset();
        EXPECT_EQ(got.pages, want.pages);
        EXPECT_EQ(got.keys, want.keys);
        EXPECT_EQ(got.error, want.error);
        EXPECT_EQ(got.hasNextPage, want.hasNextPage);
        EXPECT_EQ(got.isLoading, want.isLoading);
        EXPECT_EQ(errorCalls, c.errorCalls);
    }
}

TEST(PagingStateListeners, ACancelPutsEveryLoadedRowBackAsPageOne)
{
    DefaultPagingController<Row, RowFilter> controller;
    auto loaded = pagingSearch(S::success, 1, pagingRows({"a1", "a2"}), true);
    loaded.result.allItems = pagingRows({"a1", "a2", "a3", "a4"});
    loaded.result.items = pagingRows({"a3", "a4"});
    loaded.pageNumber = 2;
    // The user types: the list empties, then Enter cancels the search.
    auto searching = loaded.copyWithFirstPageSearching(QStringLiteral("ab"));
    controller.onSearchState(loaded, searching);
    ASSERT_EQ(controller.value(), RowPaging::empty());
    auto canceled = searching.copyWithCurrentResultAsSuccess();
    controller.onSearchState(searching, canceled);
    EXPECT_EQ(controller.value().keys, QList<int>{1});
    EXPECT_EQ(controller.value().items(), pagingRows({"a1", "a2", "a3", "a4"}));
    EXPECT_FALSE(controller.value().hasNextPage);
}

TEST(PagingStateListeners, ASecondFailureIsReportedOnlyAfterTheTextWasEmptied)
{
    QStringList reported;
    DefaultPagingController<Row, RowFilter> controller([&](const QString& text) { reported << text; });
    const auto ok = pagingSearch(S::success, 1, pagingRows({"a1"}), true);
    const auto failed = pagingSearch(S::firstPageError, 1, {}, false, false, "down");
    const auto retrying = pagingSearch(S::nextPageSearching, 1, {}, false, false, "down");
    controller.onSearchState(ok, failed);
    controller.onSearchState(failed, retrying);
    controller.onSearchState(retrying, failed);
    EXPECT_EQ(reported, QStringList{QStringLiteral("down")});
    const auto searching = pagingSearch(S::firstPageSearching, 1);
    controller.onSearchState(failed, searching);
    controller.onSearchState(searching, failed);
    EXPECT_EQ(reported, (QStringList{QStringLiteral("down"), QStringLiteral("down")}));
}

TEST(PagingStateStart, FetchesThePageOnlyWhenAsked)
{
    for (bool fetch : {false, true}) {
        auto cubit = std::make_shared<test::RowSearchCubit>();
        DefaultPagingController<Row, RowFilter>::start(*cubit, fetch);
        ASSERT_EQ(cubit->calls.size(), fetch ? 1 : 0);
        if (fetch) {
            EXPECT_EQ(cubit->last()->page, 1);
            cubit->last()->answerWith(test::rows(QStringLiteral("r"), 1, 2), 2);
        }
        cubit->close();
    }
}

TEST(InfinitePaginationSearchColumnTest, AColumnWithoutTitleHasAnEmptyHeaderCellOfItsWidth)
{
    InfinitePaginationSearchColumn<Row> column{std::nullopt, columnWidth(120), {}};
    std::unique_ptr<QWidget> cell(column.toHeaderColumnWidget());
    auto* box = qobject_cast<GlobalListItemBodyColumnWidget*>(cell.get());
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->column().width, 120);
    auto* label = box->findChild<QLabel*>();
    ASSERT_NE(label, nullptr);
    EXPECT_TRUE(label->text().isEmpty());

    InfinitePaginationSearchColumn<Row> named{QStringLiteral("Name"), columnFlex(2),
                                              [](QWidget*, const InfinitePaginationItemBuilderData<Row>& d) {
                                                  return static_cast<QWidget*>(new QLabel(d.item.name));
                                              }};
    std::unique_ptr<QWidget> header(named.toHeaderColumnWidget());
    EXPECT_EQ(header->findChild<QLabel*>()->text(), QStringLiteral("Name"));
    std::unique_ptr<QWidget> body(named.toBodyColumnWidget(nullptr, {pagingRow("x7"), 0, false, {}}));
    EXPECT_EQ(body->findChild<QLabel*>()->text(), QStringLiteral("x7"));
}

} // namespace
