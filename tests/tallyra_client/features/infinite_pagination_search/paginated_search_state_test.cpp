#include <gtest/gtest.h>

#include "fake_search.h"
#include "support/qstring_printer.h"

namespace tallyra::test {
namespace {

using State = PaginatedSearchState<Row, NoFilter>;

State start()
{
    return State::initial(
        NoFilter{}, [](const Row& r) { return r.uid; }, [](const Row& a, const Row& b) { return a == b; });
}

struct MergeCase {
    const char* name;
    int loadedPages; // 30 rows each, before the page
    int page;
    int pageRows;
    int total;
    int expectedAll;
    bool expectedChanged;
    bool expectedLast;
    int expectedNext;
};

class Merge : public ::testing::TestWithParam<MergeCase> {};

TEST_P(Merge, MergesAndDecidesTheLastPage)
{
    const auto& c = GetParam();
    State s = start().copyWithFirstPageSearching(QStringLiteral("q"));
    for (int p = 1; p <= c.loadedPages; ++p)
        s = s.copyWithNextPageSearching(p).copyWithSuccess(rows("r", (p - 1) * 30, 30), c.total);
    s = s.copyWithNextPageSearching(c.page).copyWithSuccess(rows("r", c.loadedPages * 30, c.pageRows), c.total);
    EXPECT_EQ(s.result.allItems.size(), c.expectedAll);
    EXPECT_EQ(s.result.allItems, rows("r", c.page == 1 ? c.loadedPages * 30 : 0, c.expectedAll));
    EXPECT_EQ(s.result.items.size(), c.pageRows);
    EXPECT_EQ(s.itemsChanged, c.expectedChanged);
    EXPECT_EQ(s.result.isLastPage, c.expectedLast);
    EXPECT_EQ(s.result.nextPageNumber, c.expectedNext);
    EXPECT_EQ(s.totalCount, c.total);
    for (int p : {1, 2, 3, 4, 5})
        if (c.expectedLast) {
            EXPECT_FALSE(s.canSearchNextResultsPage(p));
        }
}

INSTANTIATE_TEST_SUITE_P(Cases, Merge,
                         ::testing::Values(MergeCase{"FirstPageIsAll", 0, 1, 12, 12, 12, true, true, 1},
                                           MergeCase{"FirstPageOfMore", 0, 1, 30, 95, 30, true, false, 2},
                                           MergeCase{"SecondPageAppends", 1, 2, 30, 95, 60, true, false, 3},
                                           MergeCase{"LastPageCompletes", 3, 4, 5, 95, 95, true, true, 1},
                                           MergeCase{"EmptyPageBeforeTheEnd", 1, 2, 0, 95, 30, false, false, 3},
                                           MergeCase{"PageOneAgainReplaces", 2, 1, 30, 95, 30, true, false, 2}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PaginatedSearchState, NextPageGuards)
{
    State s = start();
    EXPECT_FALSE(s.canSearchNextResultsPage(2)); // initial
    s = s.copyWithFirstPageSearching(QStringLiteral("q"));
    EXPECT_FALSE(s.canSearchNextResultsPage(2));
    s = s.copyWithSuccess(rows("r", 0, 30), 95);
    EXPECT_TRUE(s.canSearchNextResultsPage(2));
    s = s.copyWithNextPageSearching(2);
    EXPECT_FALSE(s.canSearchNextResultsPage(2)); // already being fetched
    s = s.copyWithNextPageError(QStringLiteral("failed"));
    EXPECT_FALSE(s.canSearchNextResultsPage(3));
    EXPECT_EQ(s.result.allItems.size(), 30);
    EXPECT_EQ(s.totalCount, 0);
    s = s.copyWithFirstPageError(QStringLiteral("failed"));
    EXPECT_TRUE(s.result.allItems.isEmpty());
}

TEST(PaginatedSearchState, SelectionAndDisplayFlag)
{
    State s = start().copyWithSuccess(rows("r", 0, 3), 3);
    const Row stranger{QStringLiteral("x"), QStringLiteral("not loaded")};
    s = s.copyWithSelectedItems({Row{QStringLiteral("r1"), QStringLiteral("old")}, stranger});
    s = s.copyWithOnlyDisplaySelectedItems(true);
    s = s.copyWithSuccess(rows("r", 0, 3), 3);
    EXPECT_FALSE(s.onlyDisplaySelectedItems);
    EXPECT_EQ(s.selectedItems, (QList<Row>{rows("r", 1, 1)[0], stranger}));
    s = s.copyWithOnlyDisplaySelectedItems(true).copyWithSelectedItems({});
    EXPECT_FALSE(s.onlyDisplaySelectedItems);
}

TEST(PaginatedSearchState, SortStateOfAField)
{
    State s = start().copyWithSort(QStringLiteral("name"), SortDirectionENUM::desc);
    EXPECT_EQ(s.getSortStateForField(QStringLiteral("name")), HeaderSortStateENUM::descending);
    EXPECT_EQ(s.getSortStateForField(QStringLiteral("date")), HeaderSortStateENUM::none);
    s = s.copyWithSort(QStringLiteral("name"), SortDirectionENUM::asc);
    EXPECT_EQ(s.getSortStateForField(QStringLiteral("name")), HeaderSortStateENUM::ascending);
}

} // namespace
} // namespace tallyra::test
