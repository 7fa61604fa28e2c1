/*
 * Tests a paged search object, RowSearchCubit, against a fake transport and a virtual clock, so no
 * test waits in real time. A test sends in a query, filter or page request, advances the clock
 * past the debounce, takes the pending FetchCall from last() and answers or fails it by hand. It
 * then checks the state, the recorded runs, the log and the number of publications. The order
 * matters: before the debounce has passed, last() still returns the previous call or none. Many
 * tests send a second request while the first is pending, to pin down which answer may change the
 * rows.
 */
#include <gtest/gtest.h>

#include "core/time/clock.h"
#include "fake_search.h"
#include "support/qstring_printer.h"

namespace tallyra::test {
namespace {

using Status = PaginatedSearchStatus;

// Members are destroyed in reverse order, so the clock and the log capture, declared first,
// outlive this reference to the cubit. The connected lambda holds this, so a Harness must stay
// where it was built.
struct Harness {
    ScopedVirtualClock vc;
    LogCapture log;
    std::shared_ptr<RowSearchCubit> cubit;
    // Counts changed signals; tests compare it before and after a step to show that nothing was
    // published.
    int published = 0;

    // With honourAbort false, an answer given after the abort still reaches the cubit, so its own
    // staleness check has to drop it.
    explicit Harness(bool honourAbort = true) : cubit(std::make_shared<RowSearchCubit>(honourAbort))
    {
        QObject::connect(cubit.get(), &CubitBase::changed, [this] { ++published; });
    }
    ~Harness() { cubit->close(); }

    // Types a query and lets its debounce pass; the first page is then pending.
    std::shared_ptr<FetchCall> search(const QString& text)
    {
        // Goes straight to onQueryChanged and so past the length check of onSearchInputChanged; a
        // one-character text is fetched here.
        cubit->onQueryChanged(text);
        vc->advance(200);
        return cubit->last();
    }
    // Loads pages 1..n of a query of 95 hits, 30 rows a page.
    void loadPages(const QString& text, int n)
    {
        // The row offset is (p - 1) * 30, so page 2 brings rows 30 to 59. Page 1 is loaded
        // whatever n is. Keep n at 3 or below: page 4 would have only 5 of the 95 hits left, but
        // 30 rows would be answered.
        search(text)->answerWith(rows(text, 0, 30), 95);
        for (int p = 2; p <= n; ++p) {
            spawn(cubit->onFetchPage(p));
            cubit->last()->answerWith(rows(text, (p - 1) * 30, 30), 95);
        }
    }
};

struct TypingCase {
    const char* name;
    QStringList keystrokes; // 50 ms apart
    // Decides what a too short text does: when true, an empty text starts no fetch and one
    // character clears an earlier search; when false, an empty text is fetched and one character
    // is ignored.
    bool requiresSearchText;
    int expectedFetches;
    // nullopt goes with zero expected fetches and skips the checks that read last().
    std::optional<QString> expectedQuery;
};

class Typing : public ::testing::TestWithParam<TypingCase> {};

TEST_P(Typing, DebouncesCleansAndSkipsShortTexts)
{
    const auto& c = GetParam();
    Harness h;
    for (const auto& k : c.keystrokes) {
        h.cubit->onSearchInputChanged(k, c.requiresSearchText);
        // 50 ms is shorter than the debounce, so each keystroke replaces the one before: "ol",
        // "ola" and "ola " end in one fetch for the trimmed "ola".
        h.vc->advance(50);
    }
    h.vc->advance(1000);
    // Must be an ASSERT, as the lines below use last(), which needs a call to exist.
    ASSERT_EQ(h.cubit->calls.size(), c.expectedFetches);
    if (c.expectedQuery) {
        EXPECT_EQ(h.cubit->last()->page, 1);
        EXPECT_EQ(h.cubit->last()->query, c.expectedQuery);
        EXPECT_EQ(h.cubit->state().status, Status::firstPageSearching);
        EXPECT_EQ(h.cubit->state().searchText, *c.expectedQuery);
    }
}

// The last argument names each case in the test output; gtest needs these names to be unique and
// free of blanks and punctuation.
INSTANTIATE_TEST_SUITE_P(
    Cases, Typing,
    ::testing::Values(TypingCase{"ThreeKeystrokesOneFetch", {"ol", "ola", "ola "}, false, 1, QStringLiteral("ola")},
                      TypingCase{"CapitalsAndBlanks", {"  OLA Nordmann "}, false, 1, QStringLiteral("ola nordmann")},
                      TypingCase{"OneCharacterIsNotSearched", {"o"}, false, 0, std::nullopt},
                      TypingCase{"OneCharacterRequiredIsNotSearched", {"o"}, true, 0, std::nullopt},
                      TypingCase{"EmptyListsEverything", {""}, false, 1, QString()},
                      TypingCase{"EmptyRequiredIsNotSearched", {""}, true, 0, std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(InfinitePaginationSearch, SupersededKeystrokesEndAsCancelledRuns)
{
    Harness h;
    for (const char* k : {"ab", "abc", "abcd"}) {
        h.cubit->onQueryChanged(QString::fromLatin1(k));
        h.vc->advance(60);
    }
    // The keystrokes come at 0, 60 and 120 ms and the clock stands at 180, so only the third run
    // lives to the end of its debounce.
    h.vc->advance(200);
    h.cubit->last()->answerWith(rows("r", 0, 3), 3);
    // Replaced runs stay in the list, in the order they started, which is why the indexes below
    // can be relied on.
    const auto& runs = h.cubit->searchRuns();
    ASSERT_EQ(runs.size(), 3);
    EXPECT_TRUE(runs[0].isCancelled);
    EXPECT_TRUE(runs[1].isCancelled);
    EXPECT_FALSE(runs[2].isCancelled);
    EXPECT_FALSE(runs[2].inProgress);
    EXPECT_EQ(h.cubit->state().status, Status::success);
    EXPECT_EQ(h.cubit->state().result.allItems, rows("r", 0, 3));
    EXPECT_TRUE(h.cubit->state().result.isLastPage);
}

TEST(InfinitePaginationSearch, OneCharacterRequiredClearsTheSearch)
{
    Harness h;
    h.loadPages(QStringLiteral("kari"), 1);
    // No clock advance follows: clearing takes effect at once, without a debounce.
    h.cubit->onSearchInputChanged(QStringLiteral("k"), true);
    EXPECT_EQ(h.cubit->state().status, Status::initial);
    EXPECT_TRUE(h.cubit->state().result.allItems.isEmpty());
    EXPECT_TRUE(h.cubit->state().searchText.isEmpty());

    Harness h2;
    h2.loadPages(QStringLiteral("kari"), 1);
    // A copy, since it is compared with the state after the keystroke.
    const auto before = h2.cubit->state();
    h2.cubit->onSearchInputChanged(QStringLiteral("k"), false);
    h2.vc->advance(1000);
    EXPECT_EQ(h2.cubit->state(), before);
    EXPECT_EQ(h2.cubit->calls.size(), 1);
}

TEST(InfinitePaginationSearch, QueryWhilePageThreeLoadsAbortsThatRequest)
{
    Harness h;
    h.loadPages(QStringLiteral("ola"), 2);
    spawn(h.cubit->onFetchPage(3));
    auto page3 = h.cubit->last();
    ASSERT_EQ(page3->page, 3);
    EXPECT_EQ(h.cubit->state().status, Status::nextPageSearching);
    const int publishedBefore = h.published;

    // The abort comes with the query itself, not after its debounce. Nothing is published yet, so
    // the 60 old rows stay in view until the new answer replaces them.
    h.cubit->onQueryChanged(QStringLiteral("kari"));
    EXPECT_TRUE(page3->aborted());
    EXPECT_TRUE(h.log.anyContains(QStringLiteral("onFetchPage: 3 aborted")));
    EXPECT_EQ(h.published, publishedBefore);
    EXPECT_EQ(h.cubit->state().result.allItems.size(), 60);

    h.vc->advance(200);
    auto fresh = h.cubit->last();
    ASSERT_NE(fresh, page3);
    EXPECT_EQ(fresh->query, QStringLiteral("kari"));
    fresh->answerWith(rows("kari", 0, 2), 2);
    EXPECT_EQ(h.cubit->state().result.allItems, rows("kari", 0, 2));
}

TEST(InfinitePaginationSearch, NewSearchAbortsTheRunningOneAndStaleAnswersAreDropped)
{
    // Both transports must end with the same state; only the logged reason differs, as the run
    // stops either at the aborted request or at the check made after the answer.
    for (bool honourAbort : {true, false}) {
        SCOPED_TRACE(honourAbort);
        Harness h(honourAbort);
        auto first = h.search(QStringLiteral("ola"));
        auto second = h.search(QStringLiteral("kari"));
        EXPECT_TRUE(first->trigger->isFired());
        // A late answer of the replaced search, if the transport delivers it anyway.
        first->answerWith(rows("ola", 0, 5), 5);
        EXPECT_EQ(h.cubit->state().status, Status::firstPageSearching);
        EXPECT_TRUE(h.cubit->state().result.allItems.isEmpty());
        EXPECT_TRUE(h.cubit->searchRuns()[0].isCancelled);
        EXPECT_TRUE(h.log.anyContains(honourAbort ? QStringLiteral("cancelled: request aborted")
                                                  : QStringLiteral("cancelled: superseded or stale during fetch")));
        second->answerWith(rows("kari", 0, 1), 1);
        EXPECT_EQ(h.cubit->state().result.allItems, rows("kari", 0, 1));
    }
}

TEST(InfinitePaginationSearch, PageAnswerAfterAFilterChangeIsDropped)
{
    // The transport delivers despite the abort, so the 30 rows stay 30 only because the answer's
    // request context is found stale.
    Harness h(false);
    h.loadPages(QStringLiteral("ola"), 1);
    spawn(h.cubit->onFetchPage(2));
    auto page2 = h.cubit->last();
    RowFilter active;
    active.onlyActive = active.onlyActive.copyWith(true);
    h.cubit->onFilterChanged(active);
    EXPECT_TRUE(page2->aborted());
    page2->answerWith(rows("ola", 30, 30), 95);
    EXPECT_TRUE(h.log.anyContains(QStringLiteral(" - stale request context, returning")));
    EXPECT_EQ(h.cubit->state().result.allItems.size(), 30);
    // The new filter is in the state at once, while its fetch still waits for the debounce.
    EXPECT_EQ(h.cubit->state().filter, active);

    h.vc->advance(200);
    auto filtered = h.cubit->last();
    ASSERT_NE(filtered, page2);
    EXPECT_EQ(filtered->page, 1);
    // Page 1 is being fetched, yet the status is nextPageSearching while the 30 rows of the old
    // filter are still held. The status alone does not tell which page is loading.
    EXPECT_EQ(h.cubit->state().status, Status::nextPageSearching);
    filtered->answerWith(rows("act", 0, 4), 4);
    // The answer replaces those rows instead of being appended.
    EXPECT_EQ(h.cubit->state().result.allItems, rows("act", 0, 4));
}

TEST(InfinitePaginationSearch, EqualFilterStartsNothing)
{
    Harness h;
    h.loadPages(QStringLiteral("ola"), 1);
    const int published = h.published;
    RowFilter same; // built separately, equal criteria
    // Filters are compared by value: an equal one neither publishes nor starts a debounce.
    h.cubit->onFilterChanged(same);
    h.vc->advance(1000);
    EXPECT_EQ(h.published, published);
    EXPECT_EQ(h.cubit->calls.size(), 1);
}

TEST(InfinitePaginationSearch, SecondTriggerDuringAFetchIsIgnored)
{
    Harness h;
    auto first = h.search(QStringLiteral("ola"));
    const int published = h.published;
    // Refused because a first page is loading. A running fetch of a later page is instead replaced
    // by a new page request, as PageFetchSupersededByAnotherPageDoesNotLandUnderItsNumber shows.
    h.cubit->onFetchPage(2);
    EXPECT_EQ(h.cubit->calls.size(), 1);
    EXPECT_EQ(h.published, published);
    first->answerWith(rows("ola", 0, 30), 95);

    // While a filter change waits for its debounce, a page request is refused too.
    RowFilter changed;
    changed.stores = changed.stores.copyWith(QList<QString>{QStringLiteral("s1")});
    h.cubit->onFilterChanged(changed);
    h.cubit->onFetchPage(2);
    EXPECT_EQ(h.cubit->calls.size(), 1);
    EXPECT_FALSE(h.cubit->state().canSearchNextResultsPage(1));
}

TEST(InfinitePaginationSearch, PageFetchSupersededByAnotherPageDoesNotLandUnderItsNumber)
{
    Harness h(false);
    h.loadPages(QStringLiteral("ola"), 1);
    spawn(h.cubit->onFetchPage(2));
    auto page2 = h.cubit->last();
    spawn(h.cubit->onFetchPage(3));
    auto page3 = h.cubit->last();
    EXPECT_TRUE(page2->aborted());
    page2->answerWith(rows("ola", 30, 30), 95);
    EXPECT_EQ(h.cubit->state().result.allItems.size(), 30);
    page3->answerWith(rows("ola", 60, 30), 95);
    EXPECT_EQ(h.cubit->state().result.allItems.size(), 60);
    // Page 3 holds rows 60 to 89, which now follow rows 0 to 29. Rows 30 to 59 here would mean
    // that the answer for page 2 had been taken for page 3.
    EXPECT_EQ(h.cubit->state().result.allItems.mid(30), rows("ola", 60, 30));
}

TEST(InfinitePaginationSearch, NextPageErrorKeepsRowsAndBlocksPaging)
{
    Harness h;
    h.loadPages(QStringLiteral("ola"), 1);
    spawn(h.cubit->onFetchPage(2));
    h.cubit->last()->fail(std::make_exception_ptr(std::runtime_error("boom")));
    const auto& s = h.cubit->state();
    EXPECT_EQ(s.status, Status::nextPageError);
    EXPECT_FALSE(s.errorMessage.isEmpty());
    EXPECT_EQ(s.result.allItems.size(), 30);
    // The count drops from 95 to 0 although 30 rows are kept, so it must not be read as the number
    // of rows shown after an error.
    EXPECT_EQ(s.totalCount, 0);
    EXPECT_FALSE(s.canSearchNextResultsPage(s.result.nextPageNumber));

    // The same text can be searched again after an error. This time page 1 fails, and the kept
    // rows go too.
    h.search(QStringLiteral("ola"))->fail(std::make_exception_ptr(std::runtime_error("boom")));
    EXPECT_EQ(h.cubit->state().status, Status::firstPageError);
    EXPECT_TRUE(h.cubit->state().result.allItems.isEmpty());
}

// Cancelling shows exactly the rows already loaded, once each and in order.
TEST(InfinitePaginationSearch, CancelKeepsRowsWithoutDuplicates)
{
    struct Case {
        const char* name;
        int loadedPages;
        bool nextPagePending;
        bool newQueryPending;
    };
    for (const Case c : {Case{"AfterTwoPages", 2, false, false}, Case{"WhilePageThreeLoads", 2, true, false},
                         Case{"WhileANewQueryLoads", 2, false, true}, Case{"AfterOnePage", 1, false, false}}) {
        SCOPED_TRACE(c.name);
        Harness h;
        h.loadPages(QStringLiteral("ola"), c.loadedPages);
        // Taken before any pending request, as the rows that cancelling has to leave untouched.
        const QList<Row> loaded = h.cubit->state().result.allItems;
        std::shared_ptr<FetchCall> pending;
        if (c.nextPagePending) {
            spawn(h.cubit->onFetchPage(c.loadedPages + 1));
            pending = h.cubit->last();
        }
        if (c.newQueryPending)
            pending = h.search(QStringLiteral("kari"));

        h.cubit->onSearchCanceled();
        const auto& s = h.cubit->state();
        EXPECT_EQ(s.status, Status::success);
        EXPECT_EQ(s.result.allItems, loaded);
        // The total falls from 95 to the rows loaded, 60 after two pages, which makes the list
        // complete and ends paging.
        EXPECT_EQ(s.totalCount, loaded.size());
        EXPECT_TRUE(s.result.isLastPage);
        EXPECT_FALSE(s.canSearchNextResultsPage(s.result.nextPageNumber));
        EXPECT_FALSE(h.cubit->isSearchRunInProgress());
        if (pending) {
            EXPECT_TRUE(pending->aborted());
        }
    }
}

TEST(InfinitePaginationSearch, LogsNoQueryText)
{
    Harness h;
    h.cubit->onSearchInputChanged(QStringLiteral("Kari.Nordmann@Example.no"), false);
    h.vc->advance(200);
    h.cubit->last()->answerWith(rows("r", 0, 30), 40);
    spawn(h.cubit->onFetchPage(2));
    h.cubit->last()->fail(std::make_exception_ptr(std::runtime_error("boom")));
    h.cubit->onQueryChanged(QStringLiteral("+47 912 34 567"));
    h.vc->advance(200);
    h.cubit->last()->answerWith(rows("r", 0, 1), 1);
    // Without any lines, the checks for absent text below would pass without proving anything.
    ASSERT_FALSE(h.log.lines.isEmpty());
    for (const char* secret : {"kari", "nordmann", "example", "912 34", "+47"})
        EXPECT_FALSE(h.log.anyContains(QString::fromLatin1(secret), Qt::CaseInsensitive)) << secret;
    // onSearchInputChanged passes the text on to onQueryChanged, which logs only its length, here
    // 24.
    EXPECT_TRUE(h.log.anyContains(QStringLiteral("onQueryChanged: <24 characters>")));
}

TEST(InfinitePaginationSearch, ClearThenFilterResetReturnsToTheFilterOfTheClear)
{
    Harness h;
    RowFilter active;
    active.onlyActive = active.onlyActive.copyWith(true);
    h.cubit->onFilterChanged(active);
    h.vc->advance(200);
    h.cubit->last()->answerWith(rows("a", 0, 2), 2);
    // Clearing makes the current filter the initial one, so the reset below finds nothing to
    // change and starts no fetch.
    h.cubit->onSearchCleared();
    EXPECT_EQ(h.cubit->state().initialFilter, active);
    const int calls = int(h.cubit->calls.size());
    h.cubit->onFilterReset();
    h.vc->advance(1000);
    EXPECT_EQ(h.cubit->calls.size(), calls);
}

TEST(InfinitePaginationSearch, CloseAbortsAndPublishesNothing)
{
    Harness h;
    auto pending = h.search(QStringLiteral("ola"));
    h.cubit->onQueryChanged(QStringLiteral("kari"));
    const auto before = h.cubit->state();
    // The second query is still in its debounce here, and calls staying at 1 shows that its fetch
    // never starts. The Harness destructor closes again, so close() has to bear a second call.
    h.cubit->close();
    h.vc->advance(1000);
    EXPECT_TRUE(pending->aborted());
    EXPECT_EQ(h.cubit->calls.size(), 1);
    EXPECT_EQ(h.cubit->state(), before);
}

TEST(InfinitePaginationSearch, SelectionFollowsKeys)
{
    Harness h;
    h.loadPages(QStringLiteral("r"), 1);
    const auto all = h.cubit->state().result.allItems;
    h.cubit->onItemSelectionToggled(all[0]);
    h.cubit->onItemSelectionToggled(all[1]);
    // Same uid, other name: the key decides, so this deselects the first row and leaves only the
    // second.
    h.cubit->onItemSelectionToggled(Row{all[0].uid, QStringLiteral("other instance")});
    EXPECT_EQ(h.cubit->state().selectedItems, QList<Row>{all[1]});
    const int published = h.published;
    // An empty list is ignored, not taken as a request to deselect.
    h.cubit->onSelectedItemsUpdated({});
    EXPECT_EQ(h.published, published);
    h.cubit->onSelectedItemsUpdated({Row{all[1].uid, QStringLiteral("renamed")}});
    EXPECT_EQ(h.cubit->state().selectedItems[0].name, QStringLiteral("renamed"));
    // With one of 30 rows selected the toggle selects all; only from a full selection does it
    // clear.
    h.cubit->onAllItemsSelectionToggled();
    EXPECT_TRUE(h.cubit->state().isAllItemsSelected());
    h.cubit->onAllItemsSelectionToggled();
    EXPECT_FALSE(h.cubit->state().hasSelectedItems());
}

} // namespace
} // namespace tallyra::test
