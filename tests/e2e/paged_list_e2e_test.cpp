#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QVBoxLayout>

#include "core/root/app_root.h"
#include "core/state/token_refresh_notifier.h"
#include "core/time/clock.h"
#include "data/models/customer/customer.h"
#include "data/repository/customer_repository.h"
#include "data/repository/repository_holder.h"
#include "data/user/user_manager.h"
#include "features/filter/filter/base_filter.h"
#include "features/infinite_pagination_search/cubit/infinite_pagination_search_cubit.h"
#include "features/infinite_pagination_search/view/infinite_pagination_list_view.h"
#include "support/client_harness.h"
#include "support/focus_widgets.h"
#include "support/keys.h"
#include "support/pump.h"
#include "widgets/banner.h"
#include "widgets/buttons.h"
#include "widgets/list/list_item.h"
#include "widgets/rich_text.h"
#include "widgets/styled_text.h"
#include "widgets/text_field.h"
#include "widgets/touch/touch_controls.h"

using namespace tallyra;

namespace {

// The demo customers, two a page, by customer number.
class DemoCustomerSearch final : public InfinitePaginationSearchCubit<Customer, CustomerListResponse, NoFilter> {
public:
    // Both the key and the comparison use customerUid, so two copies of a customer count as the
    // same one even when their other fields differ. The repository is kept by reference and must
    // outlive the cubit.
    DemoCustomerSearch(const CustomerRepository& repository, QString tenant)
        : InfinitePaginationSearchCubit(
            [](const Customer& c) { return c.customerUid; }, NoFilter{},
            [](const Customer& a, const Customer& b) { return a.customerUid == b.customerUid; }),
          m_repository(repository), m_tenant(std::move(tenant))
    {}
    // Page numbers in the order they were requested. Repeats are kept, so a page asked for twice
    // shows up in the comparison.
    QList<int> pagesAsked;

protected:
    // Fetches one page. A query passed in wins, even an empty one; without one, the search text
    // already in the state is used.
    QCoro::Task<CustomerListResponse> fetchQuery(int page, std::optional<QString> query,
                                                 HttpRequestAbortContext) override
    {
        // A local of the coroutine lives in its frame, so this is held across the co_await until
        // the reply is in.
        auto self = selfPtr(this);
        // Noted before the request goes out, so a page whose request fails is counted too.
        pagesAsked.append(page);
        CustomerSearchOptions options;
        options.pageNumber = page;
        // Small on purpose of the paging: eight customers at two a page give pages 1 to 4.
        options.pageSize = 2;
        options.sortBy = QStringLiteral("customerNumber");
        auto task = m_repository.searchCustomers(false, query.value_or(state().searchText), m_tenant, options);
        co_return co_await std::move(task);
    }

private:
    const CustomerRepository& m_repository;
    QString m_tenant;
};

using DemoCustomerList = InfinitePaginationListView<Customer, CustomerListResponse, NoFilter, DemoCustomerSearch>;

class PagedListEndToEnd : public test::KeyRouterTest {
protected:
    // The app root gets pointers to members of this fixture, and they are in place before the
    // device is linked and the user is set. TearDown has to take them out again before the members
    // are destroyed.
    void SetUp() override
    {
        KeyRouterTest::SetUp();
        AppRoot::self().replace<TokenRefreshNotifier>(&notifier);
        AppRoot::self().replace<UserManager>(&users);
        h.linkDemoDevice();
        TallyraUser ola;
        ola.username = "1002";
        ola.password = "demo1002";
        TenantUser tenantUser;
        tenantUser.tenantUserUid = "user-demo-2";
        ola.tenantUser = tenantUser;
        users.setUser(ola);
        // Taller than the eight demo customers' rows.
        window.resize(1000, 900);
        // Constructed with the window as parent, the layout installs itself there; the test later
        // reaches it through window.layout() to add the list.
        new QVBoxLayout(&window);
        GlobalBanner::init(&window);
    }
    // The view goes first, while the cubit it shows is still open; then the cubit is closed, and
    // the registrations are cleared last. A test that stopped early may have made neither:
    // deleting a null view does nothing, and the cubit is checked.
    void TearDown() override
    {
        GlobalBanner::reset();
        // Deleting a child widget also takes it out of its parent, so the window's own destructor
        // does not delete it a second time.
        delete view;
        if (cubit)
            cubit->close();
        AppRoot::self().replace<UserManager>(nullptr);
        AppRoot::self().replace<TokenRefreshNotifier>(nullptr);
        KeyRouterTest::TearDown();
    }

    // Reads the names from top to bottom as the list returns its rows. A row may be the list item
    // itself or a wrapper around it. When no item is found an empty string is added, so the result
    // has as many entries as there are rows.
    QStringList shownNames() const
    {
        QStringList names;
        for (QWidget* row : view->rowWidgets()) {
            auto* item = qobject_cast<GlobalListItem*>(row);
            if (!item)
                item = row->findChild<GlobalListItem*>();
            names << (item ? item->objectName() : QString());
        }
        return names;
    }

    // Declared first, so the virtual clock is in place before the members below are built and goes
    // away after them.
    ScopedVirtualClock vc;
    TokenRefreshNotifier notifier;
    UserManager users;
    test::ClientHarness h;
    // Built from the harness's api objects, so it must stay below h. The cubit refers to one of
    // its repositories and is declared further down, which means it is released earlier.
    RepositoryHolder repositories{h.api().corePublicApi, h.api().deviceApi, h.api().coreApi};
    QWidget window;
    std::shared_ptr<DemoCustomerSearch> cubit;
    DemoCustomerList* view = nullptr;
};

TEST_F(PagedListEndToEnd, LoadsTheDemoCustomersPageByPageThenSearchesAndMarks)
{
    cubit = std::make_shared<DemoCustomerSearch>(repositories.customerRepository(), QStringLiteral("tenant-demo"));
    DemoCustomerList::Options o;
    auto held = cubit;
    // Hands the view the cubit the test already has, so both work on the same state and pagesAsked
    // can be read from outside.
    o.createCubit = [held](QWidget*) { return held; };
    o.searchOnInit = true;
    o.autofocus = true;
    o.foundItemsLabel = [](int) { return QStringLiteral("customers"); };
    o.itemData.itemBuilder = [held](QWidget*, const InfinitePaginationItemBuilderData<Customer>& d) -> QWidget* {
        GlobalListItemOptions item;
        item.body = plainLabel(d.item.displayName);
        item.selectable = true;
        item.selected = d.isSelected;
        item.onTap = [] {};
        // The row's handler takes a weak pointer: it does not prolong the cubit's life, and a
        // toggle after the cubit has gone does nothing.
        std::weak_ptr<DemoCustomerSearch> weak = held;
        // Copied because d is a reference parameter of the builder, while the handler runs later.
        const Customer customer = d.item;
        item.onSelectionToggled = [weak, customer] {
            if (auto c = weak.lock())
                c->onItemSelectionToggled(customer);
        };
        auto* row = new GlobalListItem(std::move(item));
        // shownNames() reads this name back, so the expectations on the rows depend on it.
        row->setObjectName(d.item.displayName);
        return row;
    };
    InfinitePaginationItemSelectionData<Customer, NoFilter, CustomerListResponse, DemoCustomerSearch> selection;
    selection.selectionActionsBuilder = [](QWidget*, const auto&) {
        return QList<QWidget*>{GlobalButtonSecondary::withShortcutHint(
            QStringLiteral("Send message"), [] {}, ShortcutsHelper::defined().edit)};
    };
    o.itemSelectionData = selection;
    view = new DemoCustomerList(std::move(o));
    window.layout()->addWidget(view);
    window.show();
    QApplication::setActiveWindow(&window);

    // The rows do not fill the list: it asks page after page until all eight are there, by
    // customer number as a number (1003 before 10001).
    ASSERT_TRUE(test::pumpUntil([&] { return view->rowWidgets().size() == 8; }))
        << shownNames().join(u',').toStdString();
    // A little more event time after the eighth row, so that a surplus page request would turn up
    // in pagesAsked before it is compared.
    test::pumpEvents(50);
    EXPECT_EQ(cubit->pagesAsked, (QList<int>{1, 2, 3, 4}));
    EXPECT_EQ(shownNames(),
              (QStringList{"Maja Lind", "Fjordkanten Kafé AS", "Jonas Moe", "Ingrid Solberg", "Lars Eriksen",
                           "Nordmarka Sykkelklubb", "Bryggen Båt og Fritid AS", "Aisha Rahman"}));
    EXPECT_EQ(view->foundLine()->text(), QStringLiteral("Found 8 customers"));

    // A search from the field, after its pause.
    view->searchRow()->searchField()->lineEdit()->setFocus();
    test::typeText(QStringLiteral("solberg"));
    // Time stands still under the virtual clock, so the pause after typing passes only when the
    // test moves it on.
    vc->advance(200);
    // Both conditions are needed: the success status may still be that of the eight-row load, and
    // the single row shows that the new result has been drawn.
    ASSERT_TRUE(test::pumpUntil(
        [&] { return cubit->state().status == PaginatedSearchStatus::success && view->rowWidgets().size() == 1; }));
    EXPECT_EQ(shownNames(), QStringList{"Ingrid Solberg"});
    // The label builder ignores the count it is given and returns "customers", hence the plural
    // after 1.
    EXPECT_EQ(view->foundLine()->text(), QStringLiteral("Found 1 customers"));

    // Arrow Down reaches the row; Space marks it and the toolbar shows the count.
    auto* row = view->rowWidgets().first()->findChild<GlobalListItem*>();
    ASSERT_NE(row, nullptr);
    // The focus is set on the row's button directly, so that Space is delivered there.
    row->rowButton()->setFocus();
    test::tap(Qt::Key_Space);
    EXPECT_TRUE(view->isSelectionToolbarShown());
    auto* label = view->showMarkedSwitch()->findChild<RichTextView*>();
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(), QStringLiteral("Show marked (1)"));
    // The mark has travelled from the row's handler through the weak pointer into the cubit, so
    // the state agrees with the toolbar.
    EXPECT_EQ(cubit->state().selectedItems.first().displayName, QStringLiteral("Ingrid Solberg"));
}

} // namespace
