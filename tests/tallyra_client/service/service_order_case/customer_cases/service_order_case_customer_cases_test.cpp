#include <gtest/gtest.h>

#include <QLabel>
#include <QUrlQuery>
#include <QVBoxLayout>

#include "core/root/app_root.h"
#include "core/state/spawn.h"
#include "l10n/localization_scope.h"
#include "service/service_order_case/customer_cases/service_order_case_customer_cases_cubit.h"
#include "service/service_order_case/customer_cases/service_order_case_customer_cases_rules.h"
#include "service/service_order_case/customer_cases/service_order_case_customer_cases_table.h"
#include "service/service_order_case/service_order_case_stack.h"
#include "support/pump.h"
#include "support/qstring_printer.h"
#include "support/recording_client.h"
#include "support/repository_cases.h"
#include "support/run_task.h"
#include "support/screenshot.h"
#include "support/wire_fixtures.h"
#include "tallyra_api/gen/ServiceOrderResponseSchema.h"

using namespace tallyra;
using namespace tallyra::test;

namespace service_order_case_customer_cases_tests {

const QString kCustomerCasesSearch = QStringLiteral("/tenants/tenant-1/serviceorders/search");

// Case n of the customer, newest first: "case-1" is the newest.
api::Json customerCase(int n)
{
    // The number runs through all the identifying fields, so a row can be traced back to its
    // position: 3 gives case-3, S-1003 and the title "Case 3".
    api::Json c = loadWireFixture("service_order_case", "case_dialog.json").at("ownReady");
    c["serviceOrderUid"] = "case-" + std::to_string(n);
    c["serviceNumber"] = "S-" + std::to_string(1000 + n);
    c["title"] = "Case " + std::to_string(n);
    return c;
}

// The backend's page of the customer's `total` cases at that number and size.
QByteArray customerCasesPage(int total, int pageNumber, int pageSize, int changedTitle = 0)
{
    api::Json items = api::Json::array();
    // Bounds are one-based and inclusive: 11 cases at size 10 give page 2 the single case 11. A
    // page past the end starts above the total, as page 3 of 15 cases starts at 21, and comes out
    // empty with the total still set.
    for (int n = (pageNumber - 1) * pageSize + 1; n <= std::min(total, pageNumber * pageSize); ++n) {
        api::Json c = customerCase(n);
        // Cases count from 1, so the default of 0 changes no title.
        if (n == changedTitle)
            c["title"] = "Changed";
        items.push_back(c);
    }
    const api::Json page{{"items", items},
                         {"paging", {{"pageNumber", pageNumber}, {"pageSize", pageSize}, {"totalCount", total}}}};
    return QByteArray::fromStdString(page.dump());
}

QStringList customerCasesUids(const ServiceOrderListResponse& page)
{
    QStringList out;
    for (const ServiceOrder& c : page.items)
        out << c.serviceOrderUid;
    return out;
}

class ServiceOrderCaseCustomerCasesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        LocalizationScope::instance().setAppLanguageCode(QStringLiteral("en"));
        // The cubit and the table look up the stack through the app root, so the fixture puts its
        // own there. TearDown takes it out again, because the pointer would dangle once the
        // fixture is gone.
        AppRoot::self().replace<ServiceOrderCaseStack>(&stack);
        user.tenantUid = QStringLiteral("tenant-1");
        user.storeUid = QStringLiteral("store-1");
    }
    void TearDown() override
    {
        // Closing the cubit first keeps answers still under way from reaching it while the fixture
        // is taken down.
        if (list)
            list->close();
        AppRoot::self().replace<ServiceOrderCaseStack>(nullptr);
    }
    // Keeps the cubit in the fixture as well, so TearDown can close it. An empty excluded uid
    // leaves no case out.
    std::shared_ptr<ServiceOrderCaseCustomerCasesCubit> make(const QString& excluded,
                                                             std::function<void()> onChanged = {})
    {
        list = std::make_shared<ServiceOrderCaseCustomerCasesCubit>(
            QStringLiteral("cust-1"), excluded, ServiceRepository(coreApiOver(client)), user, std::move(onChanged));
        return list;
    }
    // Lists page numbers in the order they were sent, so a test can check both which pages were
    // fetched and in what sequence.
    QList<int> searchedPages() const
    {
        QList<int> out;
        for (const auto& s : client->sent)
            if (s.method == "POST" && s.url.path() == kCustomerCasesSearch)
                out << QUrlQuery(s.url).queryItemValue("pageNumber").toInt();
        return out;
    }
    ServiceOrderCaseStack stack;
    TallyraUser user;
    std::shared_ptr<RecordingClient> client = std::make_shared<RecordingClient>();
    std::shared_ptr<ServiceOrderCaseCustomerCasesCubit> list;
};

// The page rules: what the table shows of the backend's pages with one case left out.
struct MergeCase {
    const char* name;
    int total;
    // An empty string means no case is left out; the test then skips its check that the uid is
    // absent.
    const char* excluded;
    // The backend pages expected to be searched, in order. The same list decides which answers are
    // scripted.
    QList<int> searched;
    int shownRows;
    // The total after the left-out case is taken off: 11 cases without case-3 show 10. It is taken
    // off even when no second page is fetched, so 12 cases show 11.
    qint64 shownTotal;
};

class ServiceOrderCaseCustomerCasesMergeTest : public ServiceOrderCaseCustomerCasesTest,
                                               public ::testing::WithParamInterface<MergeCase> {};

TEST_P(ServiceOrderCaseCustomerCasesMergeTest, FetchesAndRenumbersTheFirstPage)
{
    const MergeCase& p = GetParam();
    // Answers are given out in the order scripted, so they are queued in the order the pages
    // should be asked for.
    for (int page : p.searched)
        client->script("POST", kCustomerCasesSearch, 200, customerCasesPage(p.total, page, 10));
    auto cubit = make(QString::fromLatin1(p.excluded));
    runTask(cubit->onSetPageSize(10));
    EXPECT_EQ(searchedPages(), p.searched);
    const ServiceOrderListResponse* page = cubit->state().page();
    // The cubit's error is printed when no page came, which tells a failed read from a wrong
    // merge.
    ASSERT_NE(page, nullptr) << cubit->state().itemList.error.value_or(QString()).toStdString();
    EXPECT_EQ(page->items.size(), p.shownRows);
    EXPECT_EQ(page->paging.totalCount, p.shownTotal);
    EXPECT_EQ(page->paging.pageNumber, 1);
    if (*p.excluded) {
        EXPECT_FALSE(customerCasesUids(*page).contains(QString::fromLatin1(p.excluded)));
    }
}

INSTANTIATE_TEST_SUITE_P(Pages, ServiceOrderCaseCustomerCasesMergeTest,
                         ::testing::Values(
                             // 11 with the open case: page 1 takes the one row of page 2.
                             MergeCase{"elevenAtTen", 11, "case-3", {1, 2}, 10, 10},
                             // 12 with the open case on page 1: no merge.
                             MergeCase{"twelveOpenOnPageOne", 12, "case-3", {1}, 9, 11},
                             // Nothing left out: passed through.
                             MergeCase{"nothingLeftOut", 11, "", {1}, 10, 11}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ServiceOrderCaseCustomerCasesTest, TwentyOneCasesFetchPageTwoWithPageThree)
{
    client->script("POST", kCustomerCasesSearch, 200, customerCasesPage(21, 1, 10));
    client->script("POST", kCustomerCasesSearch, 200, customerCasesPage(21, 2, 10));
    client->script("POST", kCustomerCasesSearch, 200, customerCasesPage(21, 3, 10));
    auto cubit = make(QStringLiteral("case-15"));
    runTask(cubit->onSetPageSize(10));
    runTask(cubit->onFetchNextPage());
    // Page 1 is read alone, as case-15 is not on it. Page 2 holds cases 11 to 20, nine without
    // case-15, so page 3 is fetched too and its case-21 fills the tenth row. The 20 cases left fit
    // on two pages, so there is no third page to show.
    EXPECT_EQ(searchedPages(), (QList<int>{1, 2, 3}));
    const ServiceOrderListResponse* page = cubit->state().page();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->paging.pageNumber, 2);
    EXPECT_EQ(page->paging.totalCount, 20);
    EXPECT_EQ(page->items.size(), 10);
    EXPECT_EQ(page->items.last().serviceOrderUid, QStringLiteral("case-21"));
}

TEST_F(ServiceOrderCaseCustomerCasesTest, APageBeyondAShrunkListStepsBackToTheLastPageWithRows)
{
    // Page 3 of cases that now fit on two pages: page 2, numbered 2.
    client->script("POST", kCustomerCasesSearch, 200, customerCasesPage(15, 3, 10));
    client->script("POST", kCustomerCasesSearch, 200, customerCasesPage(15, 2, 10));
    auto cubit = make(QString());
    const ServiceOrderListResponse page = runTask(cubit->fetchQuery(3));
    // Page 3 of 15 cases comes back empty but with the total, from which the last page with rows
    // follows: page 2, with cases 11 to 15.
    EXPECT_EQ(searchedPages(), (QList<int>{3, 2}));
    EXPECT_EQ(page.paging.pageNumber, 2);
    EXPECT_EQ(page.items.size(), 5);

    // No cases at all: page 1.
    ServiceOrderListResponse empty;
    empty.paging = AppPaging{0, 10, 3};
    EXPECT_EQ(serviceOrderCustomerCasesPageToReturnTo(empty), std::optional<qint64>(1));
    // An empty first page gives no page to go back to, which ends the stepping back instead of
    // asking for page 1 again.
    empty.paging.pageNumber = 1;
    EXPECT_EQ(serviceOrderCustomerCasesPageToReturnTo(empty), std::nullopt);
}

TEST_F(ServiceOrderCaseCustomerCasesTest, ACaseOpenUnderneathIsMutedAndDoesNotOpen)
{
    ServiceOrderCaseStackEntry entry;
    // Registers case-2 as open under this entry. The cubit below leaves out case-9, so case-2 is
    // muted because of the stack and not because it is excluded.
    stack.onCaseOpened(&entry, QStringLiteral("case-2"));
    auto cubit = make(QStringLiteral("case-9"));
    const ServiceOrder open = ServiceOrder::fromTallyraCore(api::ServiceOrderResponseSchema::fromJson(customerCase(2)));
    EXPECT_TRUE(cubit->isOpenInStack(open));
    int opened = 0;
    // Takes the place of the real dialog and claims a change. If the muted case were opened after
    // all, both the counter and hasChanged would show it.
    ServiceOrderCaseCustomerCaseOpen fake = [&opened](QWidget*, QString, bool) -> QCoro::Task<bool> {
        ++opened;
        co_return true;
    };
    runTask(onOpenServiceOrderCaseCustomerCase(nullptr, cubit, open, fake));
    EXPECT_EQ(opened, 0);
    EXPECT_FALSE(cubit->hasChanged());
    // The entry is a local that the stack knows by address, so it is taken out before it goes out
    // of scope.
    stack.onCaseClosed(&entry);
}

TEST_F(ServiceOrderCaseCustomerCasesTest, AChangedCaseRefreshesTheShownPageInPlaceAndAGrownPageQueriesAgain)
{
    client->script("POST", kCustomerCasesSearch, 200, customerCasesPage(15, 1, 10));
    int heard = 0;
    auto cubit = make(QString(), [&heard] { ++heard; });
    runTask(cubit->onSetPageSize(10));
    // Copied from the page, because the refresh replaces the page this row belongs to while the
    // row is still used for the second opening.
    const ServiceOrder second = cubit->state().page()->items.at(1);
    // The opened case changed its title: the same page comes back with it.
    client->script("POST", kCustomerCasesSearch, 200, customerCasesPage(15, 1, 10, 2));
    // An opener that answers true reports that the case was changed, which is what sets off the
    // reread.
    ServiceOrderCaseCustomerCaseOpen changed = [](QWidget*, QString, bool) -> QCoro::Task<bool> { co_return true; };
    runTask(onOpenServiceOrderCaseCustomerCase(nullptr, cubit, second, changed));
    ASSERT_TRUE(pumpUntil([&] {
        return searchedPages().size() == 2 && cubit->state().page()
            && cubit->state().page()->items.at(1).title == "Changed";
    }));
    EXPECT_TRUE(cubit->hasChanged());
    // One change is passed on to the listener once, although the page was searched twice by now.
    EXPECT_EQ(heard, 1);

    // Now the page grows by a new case of the customer: the page is queried again.
    client->script("POST", kCustomerCasesSearch, 200, customerCasesPage(16, 1, 11));
    client->script("POST", kCustomerCasesSearch, 200, customerCasesPage(16, 1, 10));
    runTask(onOpenServiceOrderCaseCustomerCase(nullptr, cubit, second, changed));
    ASSERT_TRUE(pumpUntil([&] { return searchedPages().size() == 4 && cubit->state().itemList.isComplete(); }));
    EXPECT_EQ(cubit->state().page()->paging.totalCount, 16);
}

TEST_F(ServiceOrderCaseCustomerCasesTest, PagingWhileARereadRunsKeepsTheChosenPage)
{
    client->script("POST", kCustomerCasesSearch, 200, customerCasesPage(15, 1, 10));
    auto cubit = make(QString());
    runTask(cubit->onSetPageSize(10));
    // Holds back the reread's answer so that it arrives after the user has moved to page 2.
    client->holdNext("POST", kCustomerCasesSearch);
    client->script("POST", kCustomerCasesSearch, 200, customerCasesPage(15, 1, 10, 1));
    cubit->onOpenedCaseChanged();
    // Lets the reread send its request first, so that it is the one held and takes the page 1
    // answer. The page 2 answer is scripted afterwards for the paging.
    pumpEvents(5);
    client->script("POST", kCustomerCasesSearch, 200, customerCasesPage(15, 2, 10));
    runTask(cubit->onFetchNextPage());
    ASSERT_EQ(cubit->state().page()->paging.pageNumber, 2);
    // The held answer is page 1 with a changed title. It belongs to a page no longer shown and
    // must not bring the list back to it.
    client->releaseOldest("POST", kCustomerCasesSearch);
    pumpEvents(20);
    EXPECT_EQ(cubit->state().page()->paging.pageNumber, 2) << "the late answer is dropped";
    EXPECT_EQ(cubit->state().page()->items.first().serviceOrderUid, QStringLiteral("case-11"));
}

TEST_F(ServiceOrderCaseCustomerCasesTest, OneStoreHidesTheStoresColumnAndAStatusColourMustBeHex)
{
    ServiceStore one;
    one.storeUid = QStringLiteral("store-1");
    ServiceStore two = one;
    two.storeUid = QStringLiteral("store-2");
    EXPECT_FALSE(serviceOrderCustomerCasesShowStores({one}));
    EXPECT_TRUE(serviceOrderCustomerCasesShowStores({one, two}));

    const ServiceOrder c = ServiceOrder::fromTallyraCore(api::ServiceOrderResponseSchema::fromJson(customerCase(1)));
    ServiceStatus status;
    // The colour is looked up by status uid, so the status must carry the case's own uid for a
    // match.
    status.serviceStatusUid = c.serviceStatusUid;
    status.color = QStringLiteral("#2E7D32");
    EXPECT_EQ(serviceOrderCustomerCaseStatusColor(c, {status}), std::optional<QColor>(QColor(0x2E, 0x7D, 0x32)));
    // QColor would accept "green" as a colour name, so this shows that the rule is stricter than
    // what QColor can parse.
    status.color = QStringLiteral("green");
    EXPECT_EQ(serviceOrderCustomerCaseStatusColor(c, {status}), std::nullopt);
    EXPECT_EQ(serviceOrderCustomerCaseStatusColor(c, {}), std::nullopt);

    client->script("POST", kCustomerCasesSearch, 200, customerCasesPage(3, 1, 10));
    auto cubit = make(QString());
    QWidget window;
    auto* column = new QVBoxLayout(&window);
    ServiceOrderCaseCustomerCasesTableOptions options;
    options.stores = {one};
    options.emptyText = QStringLiteral("No service orders for this customer");
    auto* table = new ServiceOrderCaseCustomerCasesTableWidget(cubit, options);
    column->addWidget(table);
    window.resize(1024, 560);
    window.show();
    // The test asks for no page itself; the shown table has the cubit read one. The wait ends once
    // that page is there.
    ASSERT_TRUE(pumpUntil([&] { return cubit->state().page() != nullptr; }));
    EXPECT_FALSE(table->showsStores());
    // Four header labels without the stores column; the two-store test expects five.
    EXPECT_EQ(window.findChild<QWidget*>("ServiceOrderCaseCustomerCasesHeader")->findChildren<QLabel*>().size(), 4);
}

TEST_F(ServiceOrderCaseCustomerCasesTest, TwoStoresShowTheStoresColumnAndACaseOpenUnderneathIsDrawnMuted)
{
    ServiceOrderCaseStackEntry entry;
    stack.onCaseOpened(&entry, QStringLiteral("case-2"));
    ServiceStore one;
    one.storeUid = QStringLiteral("store-1");
    one.name = QStringLiteral("Storgata");
    ServiceStore two;
    two.storeUid = QStringLiteral("store-2");
    two.name = QStringLiteral("Bryggen");
    client->script("POST", kCustomerCasesSearch, 200, customerCasesPage(4, 1, 10));
    // The excluded case-9 is not among the customer's four, so the rows stay case-1 to case-4 and
    // case-2 lands on row index 1.
    auto cubit = make(QStringLiteral("case-9"));
    QWidget window;
    auto* column = new QVBoxLayout(&window);
    column->setContentsMargins(0, 0, 0, 0);
    ServiceOrderCaseCustomerCasesTableOptions options;
    options.stores = {one, two};
    options.emptyText = QStringLiteral("No other service orders for this customer");
    auto* table = new ServiceOrderCaseCustomerCasesTableWidget(cubit, options);
    column->addWidget(table);
    window.resize(1024, 560);
    showActive(&window);
    ASSERT_TRUE(pumpUntil([&] { return cubit->state().page() != nullptr; }));
    // Rows are laid out and drawn after the page arrives, so layouts and events are settled before
    // the row widgets are looked at.
    settleLayouts();
    pumpEvents(20);
    EXPECT_TRUE(table->showsStores());
    EXPECT_EQ(window.findChild<QWidget*>("ServiceOrderCaseCustomerCasesHeader")->findChildren<QLabel*>().size(), 5);
    EXPECT_FALSE(table->rowIsMuted(0));
    EXPECT_TRUE(table->rowIsMuted(1));
    int muted = 0;
    // Checks the property on the drawn number widgets as well as the table's own answer, so that a
    // row known as muted but drawn as normal is caught.
    for (QWidget* number : window.findChildren<QWidget*>("ServiceOrderCaseCustomerCaseNumber"))
        muted += number->property("muted").toBool() ? 1 : 0;
    EXPECT_EQ(muted, 1);
    screenshot(&window, QStringLiteral("service-case-customer-cases-muted-row"));
    stack.onCaseClosed(&entry);
}

} // namespace service_order_case_customer_cases_tests
