#include <gtest/gtest.h>

#include <coroutine>

#include "core/state/spawn.h"
#include "data/base_list_response.h"
#include "features/infinite_pagination_search/cubit/pagination_search_cubit.h"
#include "support/qstring_printer.h"

namespace tallyra::test {
namespace {

using Page = BaseListResponse<int>;

struct Pending {
    qint64 page = 0;
    std::optional<QString> query;
    std::coroutine_handle<> waiter;
    std::optional<Page> answer;
    bool failed = false;
    bool done = false;
    void finish()
    {
        done = true;
        if (auto w = std::exchange(waiter, {}))
            w.resume();
    }
};

struct PendingAwaiter {
    std::shared_ptr<Pending> p;
    bool await_ready() const { return p->done; }
    void await_suspend(std::coroutine_handle<> h) { p->waiter = h; }
    Page await_resume() const
    {
        if (p->failed)
            throw std::runtime_error("boom");
        return *p->answer;
    }
};

class Stores final : public PaginationSearchCubit<int, Page, QString> {
public:
    Stores() : PaginationSearchCubit(QStringLiteral("all")) {}
    QList<std::shared_ptr<Pending>> calls;

    void answer(qint64 total, qint64 size = 10)
    {
        auto p = calls.last();
        p->answer = Page{{int(p->page)}, AppPaging{total, size, p->page}};
        p->finish();
    }
    void fail()
    {
        calls.last()->failed = true;
        calls.last()->finish();
    }
    // A test's end: every search still waiting fails, so that no task is left suspended.
    void failPending()
    {
        for (const auto& p : calls) {
            if (!p->done) {
                p->failed = true;
                p->finish();
            }
        }
    }

protected:
    QCoro::Task<Page> fetchQuery(qint64 pageNumber, std::optional<QString> query) override
    {
        auto p = std::make_shared<Pending>();
        p->page = pageNumber;
        p->query = query;
        calls.append(p);
        PendingAwaiter awaiter{p};
        co_return co_await awaiter;
    }
};

using CubitState = PaginationSearchState<int, Page, QString>;

CubitState withPage(qint64 total, qint64 size, qint64 number)
{
    CubitState s;
    s.itemList = AsyncData<Page>::complete(Page{{}, AppPaging{total, size, number}});
    return s;
}

struct ArithmeticCase {
    const char* name;
    std::optional<CubitState> state;
    qint64 pages;
    bool multiple;
    std::optional<qint64> next;
    std::optional<qint64> prev;
};

TEST(PaginationSearchState, PageArithmetic)
{
    const ArithmeticCase cases[] = {
        {"NoPage", CubitState{}, 1, false, std::nullopt, std::nullopt},
        {"FirstOfThree", withPage(25, 10, 1), 3, true, 2, std::nullopt},
        {"LastOfThree", withPage(25, 10, 3), 3, true, std::nullopt, 2},
        {"NoHits", withPage(0, 10, 1), 0, false, std::nullopt, std::nullopt},
        {"OnePage", withPage(10, 10, 1), 1, false, std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.state->totalPageCount(), c.pages);
        EXPECT_EQ(c.state->hasMultipleResultPages(), c.multiple);
        EXPECT_EQ(c.state->nextPageNumber(), c.next);
        EXPECT_EQ(c.state->prevPageNumber(), c.prev);
    }
}

TEST(PaginationSearchCubit, PagesMoveAndStopAtTheEnds)
{
    auto cubit = std::make_shared<Stores>();
    spawn(cubit->onFetchNextPage());
    spawn(cubit->onFetchPreviousPage());
    EXPECT_TRUE(cubit->calls.isEmpty());

    spawn(cubit->onQuerySubmitted(QStringLiteral("oslo")));
    cubit->answer(25);
    spawn(cubit->onFetchNextPage());
    EXPECT_EQ(cubit->calls.last()->page, 2);
    EXPECT_EQ(cubit->calls.last()->query, QStringLiteral("oslo"));
    cubit->answer(25);
    spawn(cubit->onFetchNextPage());
    cubit->answer(25);
    EXPECT_EQ(cubit->state().page()->paging.pageNumber, 3);
    spawn(cubit->onFetchNextPage()); // 3 x 10 is not below 25
    EXPECT_EQ(cubit->calls.size(), 3);
    spawn(cubit->onFetchPreviousPage());
    EXPECT_EQ(cubit->calls.last()->page, 2);
    cubit->failPending();
}

TEST(PaginationSearchCubit, TriggersDuringAFetchAreDropped)
{
    auto cubit = std::make_shared<Stores>();
    spawn(cubit->onQuerySubmitted(QStringLiteral("oslo")));
    const auto during = cubit->state();
    spawn(cubit->onQuerySubmitted(QStringLiteral("bergen")));
    spawn(cubit->onRefreshCurrentPage());
    spawn(cubit->onResetSearch());
    EXPECT_EQ(cubit->calls.size(), 1);
    EXPECT_EQ(cubit->state(), during);
    EXPECT_TRUE(cubit->state().query.isEmpty());
    cubit->answer(5);
    EXPECT_EQ(cubit->state().query, QStringLiteral("oslo"));
    cubit->failPending();
}

TEST(PaginationSearchCubit, FailedSearchKeepsThePreviousQuery)
{
    auto cubit = std::make_shared<Stores>();
    spawn(cubit->onQuerySubmitted(QStringLiteral("oslo")));
    cubit->answer(25);
    spawn(cubit->onQuerySubmitted(QStringLiteral("bergen")));
    cubit->fail();
    EXPECT_TRUE(cubit->state().itemList.isError());
    EXPECT_FALSE(cubit->state().itemList.error->isEmpty());
    EXPECT_EQ(cubit->state().query, QStringLiteral("oslo"));
    spawn(cubit->onRefreshCurrentPage());
    EXPECT_EQ(cubit->calls.last()->query, QStringLiteral("oslo"));
    EXPECT_EQ(cubit->calls.last()->page, 1);
    cubit->failPending();
}

TEST(PaginationSearchCubit, PageSizeIsSetOnceAndResetReturnsToTheInitialFilter)
{
    auto cubit = std::make_shared<Stores>();
    spawn(cubit->onSetPageSize(14));
    EXPECT_EQ(cubit->state().pageSize, 14);
    ASSERT_EQ(cubit->calls.size(), 1);
    cubit->answer(30, 14);
    spawn(cubit->onSetPageSize(20));
    EXPECT_EQ(cubit->state().pageSize, 14);
    EXPECT_EQ(cubit->calls.size(), 1);

    spawn(cubit->onQuerySubmitted(QStringLiteral("oslo")));
    cubit->answer(30, 14);
    spawn(cubit->onResetSearch());
    EXPECT_EQ(cubit->state().filter, QStringLiteral("all"));
    EXPECT_EQ(cubit->calls.last()->query, QString());
    cubit->failPending();
}

} // namespace
} // namespace tallyra::test
