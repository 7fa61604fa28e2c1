/*
 * Checks how typed text becomes a customer query, how excluded customers leave a page and its
 * total, and what the two paginated search cubits ask of their backend. The first two subjects are
 * tables of cases over static functions and need no fixture. The cubit tests go through
 * FakeCustomerSearch, whose lambdas record their arguments and answer without suspending, so
 * runTask brings a fetch to its end and the test can compare the record with the cubit's state.
 * SetUp puts the tenant that the internal search has to send on the UserManager singleton.
 */
#include <gtest/gtest.h>

#include "core/time/clock.h"
#include "customer_edit_fakes.h"
#include "data/models/tallyra_user.h"
#include "features/customers/search/customer_search_cubits.h"
#include "support/pump.h"
#include "support/run_task.h"

using namespace tallyra;
using namespace tallyra::test;

namespace {

struct SearchQueryCase {
    const char* name;
    QString typed;
    bool exact;
    QString query;
};

class CustomerSearchQueryCases : public ::testing::TestWithParam<SearchQueryCase> {};

TEST_P(CustomerSearchQueryCases, PreparesTheQuery)
{
    const CustomerSearchQuery q = CustomerSearchQuery::of(GetParam().typed);
    EXPECT_EQ(q.exactMatch, GetParam().exact);
    EXPECT_EQ(q.query, GetParam().query);
}

// In these cases a hash makes the match exact, and the query goes out trimmed and in upper case: "
// Cust#ab7" becomes "CUST#AB7". The bare "cust" shows that the prefix without a hash is an
// ordinary text search.
INSTANTIATE_TEST_SUITE_P(Texts, CustomerSearchQueryCases,
                         ::testing::Values(SearchQueryCase{"numberWithSpace", "cust#0042 ", true, "CUST#0042"},
                                           SearchQueryCase{"mixedCase", " Cust#ab7", true, "CUST#AB7"},
                                           SearchQueryCase{"noHash", "cust", false, "cust"},
                                           SearchQueryCase{"name", "ingrid", false, "ingrid"}),
                         [](const auto& info) { return std::string(info.param.name); });

struct ExclusionCase {
    const char* name;
    int pageNumber;
    int onPage;
    int excludedOnPage;
    // Customers kept from the earlier pages. Two left out of the first 30 give 28 before page 2;
    // one more there gives 28 + 29 = 57 before page 3.
    int listedBefore;
    qint64 total;
    // The total less the exclusions met up to and including this page. Page 2 expects 100 - (30 -
    // 28) - 1 = 97.
    qint64 expectedTotal;
};

class CustomerSearchExclusionCases : public ::testing::TestWithParam<ExclusionCase> {};

TEST_P(CustomerSearchExclusionCases, LeavesOutTheExcludedAndLowersTheTotal)
{
    const ExclusionCase& c = GetParam();
    CustomerListResponse page;
    // No item carries this uid, so subtracting the length of the exclusion list would give a wrong
    // total: nothingExcluded still expects 100.
    QStringList excluded{QStringLiteral("not-on-any-page")};
    for (int i = 0; i < c.onPage; ++i) {
        Customer customer;
        customer.customerUid = QStringLiteral("p%1-%2").arg(c.pageNumber).arg(i);
        page.items.append(customer);
        if (i < c.excludedOnPage)
            excluded.append(customer.customerUid);
    }
    page.paging.totalCount = c.total;
    page.paging.pageNumber = c.pageNumber;
    page.paging.pageSize = 30;
    const CustomerListResponse kept =
        CustomerInfinitePaginationCubit::withoutExcluded(page, excluded, c.pageNumber, c.listedBefore);
    EXPECT_EQ(kept.items.size(), c.onPage - c.excludedOnPage);
    EXPECT_EQ(kept.paging.totalCount, c.expectedTotal);
    EXPECT_EQ(kept.paging.pageNumber, c.pageNumber);
    EXPECT_EQ(kept.paging.pageSize, 30);
}

INSTANTIATE_TEST_SUITE_P(Pages, CustomerSearchExclusionCases,
                         ::testing::Values(ExclusionCase{"firstPageTwoOut", 1, 30, 2, 0, 100, 98},
                                           ExclusionCase{"secondPageOneMore", 2, 30, 1, 28, 100, 97},
                                           ExclusionCase{"thirdPageNoneHere", 3, 30, 0, 57, 100, 97},
                                           ExclusionCase{"nothingExcluded", 1, 30, 0, 0, 100, 100}),
                         [](const auto& info) { return std::string(info.param.name); });

// An empty exclusion list must skip the correction of the total altogether: it stays 55, although
// only 3 customers listed before page 2 would look like many left out.
TEST(CustomerSearchExclusion, WithoutExcludedUidsThePagePassesUnchanged)
{
    CustomerListResponse page;
    page.items.append(Customer{});
    page.paging.totalCount = 55;
    EXPECT_EQ(CustomerInfinitePaginationCubit::withoutExcluded(page, {}, 2, 3), page);
}

// The search backend over a register of numbered customers.
struct FakeCustomerSearch {
    int count = 100;
    QList<std::tuple<bool, QString, QString, CustomerSearchOptions>> asked;
    QList<std::tuple<bool, qint64, QString, std::optional<QString>, SortDirectionENUM>> askedExternal;

    // The lambdas hold this, so the fake has to stay in place for as long as a cubit can call the
    // backend.
    CustomerSearchBackend backend()
    {
        CustomerSearchBackend b;
        b.searchCustomers = [this](bool exact, QString query, QString tenant,
                                   CustomerSearchOptions options) -> QCoro::Task<CustomerListResponse> {
            asked.append({exact, query, tenant, options});
            CustomerListResponse r;
            const qint64 page = options.pageNumber.value_or(1);
            // Pages count from 1. Page 2 covers 30 to 59, page 4 stops at 99 because of the count,
            // and a page past the end comes back empty with the total still set.
            for (qint64 i = (page - 1) * 30; i < std::min<qint64>(count, page * 30); ++i) {
                Customer c;
                c.customerUid = QStringLiteral("cust-%1").arg(i);
                c.displayName = QStringLiteral("Kunde %1").arg(i);
                r.items.append(c);
            }
            r.paging.totalCount = count;
            r.paging.pageNumber = page;
            r.paging.pageSize = 30;
            co_return r;
        };
        b.searchCustomersExternal = [this](bool exact, qint64 page, QString query, std::optional<QString> sortBy,
                                           SortDirectionENUM direction,
                                           QString) -> QCoro::Task<CustomerExternalListResponse> {
            askedExternal.append({exact, page, query, sortBy, direction});
            CustomerExternalListResponse r;
            CustomerExternal hit;
            hit.firstname = QStringLiteral("Eva");
            hit.origin = QStringLiteral("BRREG");
            r.items.append(hit);
            r.paging.totalCount = 1;
            co_return r;
        };
        return b;
    }
};

class CustomerSearchCubitTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        TallyraUser user;
        user.tenantUid = QStringLiteral("tenant-c");
        UserManager::instance().setUser(user);
    }
    ScopedVirtualClock clock;
    CustomerEditDeviceContext deviceContext;
    FakeCustomerSearch search;
};

TEST_F(CustomerSearchCubitTest, TheInternalSearchSendsTheRulesOfTheListAndDropsTheExcluded)
{
    CustomerInfinitePaginationCubit::Options options;
    options.customerParentUid = QStringLiteral("cust-parent");
    options.customerTypes = QList<CustomerTypeENUM>{CustomerTypeENUM::company};
    options.excludedCustomerUids = {QStringLiteral("cust-3"), QStringLiteral("cust-40")};
    auto cubit = CustomerInfinitePaginationCubit::create(search.backend(), options, QStringLiteral("Cust#7 "));
    runTask(cubit->onFetchFirstPage());
    ASSERT_EQ(search.asked.size(), 1);
    // The bindings refer into the list's storage, which the append of a second fetch may move.
    // They are therefore read before page 2 is asked for.
    const auto& [exact, query, tenant, sent] = search.asked.first();
    EXPECT_TRUE(exact);
    EXPECT_EQ(query, QStringLiteral("CUST#7"));
    EXPECT_EQ(tenant, QStringLiteral("tenant-c"));
    EXPECT_EQ(sent.pageSize, 30);
    EXPECT_EQ(sent.pageNumber, 1);
    EXPECT_EQ(sent.sortBy, QStringLiteral("displayName"));
    EXPECT_EQ(sent.sortDirection, SortDirectionENUM::asc);
    EXPECT_EQ(sent.customerParentUid, QStringLiteral("cust-parent"));
    EXPECT_EQ(sent.customerTypes, options.customerTypes);
    EXPECT_FALSE(sent.scope.has_value());
    EXPECT_FALSE(sent.mobile.has_value());
    EXPECT_FALSE(sent.email.has_value());
    // Page 1 holds cust-0 to cust-29 and loses cust-3. The exclusion of cust-40 does not lower the
    // total yet, because that customer has not turned up.
    EXPECT_EQ(cubit->state().result.allItems.size(), 29);
    EXPECT_EQ(cubit->state().totalCount, 99);

    // Page 2 loses cust-40, so 29 + 29 = 58. The backend again reports 100; the 29 kept before
    // reveal the one lost on page 1, which gives 98.
    runTask(cubit->onFetchPage(2));
    EXPECT_EQ(cubit->state().result.allItems.size(), 58);
    EXPECT_EQ(cubit->state().totalCount, 98);
}

TEST_F(CustomerSearchCubitTest, TheExternalSearchSendsTextAndSortOnly)
{
    auto cubit = CustomerExternalInfinitePaginationCubit::create(search.backend(), QStringLiteral("Eva"));
    runTask(cubit->onFetchFirstPage());
    ASSERT_EQ(search.askedExternal.size(), 1);
    const auto& [exact, page, query, sortBy, direction] = search.askedExternal.first();
    EXPECT_FALSE(exact);
    EXPECT_EQ(page, 1);
    EXPECT_EQ(query, QStringLiteral("eva"));
    EXPECT_EQ(sortBy, QStringLiteral("displayName"));
    EXPECT_EQ(direction, SortDirectionENUM::asc);
    ASSERT_EQ(cubit->state().result.allItems.size(), 1);
    EXPECT_TRUE(Customer::fromCustomerExternal(cubit->state().result.allItems.first()).isExternal());
}

} // namespace
