#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QTest>

#include "core/keyboard/key_router.h"
#include "core/root/app_root.h"
#include "core/state/spawn.h"
#include "core/state/token_refresh_notifier.h"
#include "data/models/device_info.h"
#include "data/models/tallyra_user.h"
#include "data/models/tenant_user.h"
#include "data/repository/repository_holder.h"
#include "data/user/user_manager.h"
#include "features/customers/customer_feature_context.h"
#include "features/customers/groups/customer_group_open_dialog.h"
#include "features/customers/groups/customer_groups_page.h"
#include "features/customers/info/customer_info_dialog.h"
#include "features/customers/info/customer_info_groups_tab.h"
#include "features/customers/search/customer_search_view.h"
#include "features/infinite_pagination_search/view/infinite_pagination_list_view.h"
#include "l10n/app_localizations.h"
#include "standin/store.h"
#include "support/client_harness.h"
#include "support/keys.h"
#include "support/pump.h"
#include "support/qstring_printer.h"
#include "support/run_task.h"
#include "support/screenshot.h"
#include "support/uncovered_keys.h"
#include "widgets/banner.h"
#include "widgets/buttons.h"
#include "widgets/dialog_host.h"
#include "widgets/list/list_item.h"
#include "widgets/text_field.h"

using namespace tallyra;
using tallyra::test::ClientHarness;
using tallyra::test::runTask;

namespace {

// Kari on Storgata's Kasse 1 sorts customers into groups.
class CustomerGroupsEndToEnd : public ::testing::Test {
protected:
    void SetUp() override
    {
        AppRoot::self().replace<TokenRefreshNotifier>(&notifier);
        AppRoot::self().replace<UserManager>(&users);
        h.linkDemoDevice();
        TallyraUser kari;
        kari.username = "1001";
        kari.password = "demo1001";
        kari.tenantUid = "tenant-demo";
        TenantUser tenantUser;
        tenantUser.tenantUserUid = "user-demo-1";
        tenantUser.tenantRole = TenantRoleENUM::admin;
        kari.tenantUser = tenantUser;
        users.setUser(kari);
        runTask(h.device().setDeviceInfo(DeviceInfo::fromTallyraCore(runTask(h.api().deviceApi->getDeviceInfo()))));
        KeyRouter::instance().install();
        window.resize(1280, 720);
        test::showActive(&window);
        GlobalBanner::init(&window);
    }
    void TearDown() override
    {
        DialogHost::of(&window)->closeAll();
        test::pumpEvents(20);
        GlobalBanner::reset();
        AppRoot::self().replace<UserManager>(nullptr);
        AppRoot::self().replace<TokenRefreshNotifier>(nullptr);
    }

    CustomerFeatureContext feature()
    {
        CustomerFeatureContext c;
        c.dialogs = {CustomerEditBackend::of(repositories.accountingRepository(), repositories.consentRepository(),
                                             repositories.customerRepository(), repositories.notificationRepository(),
                                             repositories.templateRepository()),
                     {&repositories.countryRepository(), &repositories.customerGroupRepository()},
                     nullptr};
        c.search = CustomerSearchBackend::of(repositories.customerRepository());
        c.info = CustomerInfoBackend::of(repositories.customerRepository(), repositories.customerContactRepository(),
                                         repositories.customerGroupRepository(), repositories.accountingRepository());
        c.groups = CustomerGroupBackend::of(repositories.customerGroupRepository());
        return c;
    }
    template <class T = QWidget>
    T* find(const QString& name) const
    {
        for (T* w : window.findChildren<T*>(name))
            if (w->isVisibleTo(&window))
                return w;
        return nullptr;
    }
    QList<GlobalListItem*> rowsOf(const QString& listName, const QString& rowName) const
    {
        QList<GlobalListItem*> out;
        for (auto* list : window.findChildren<InfinitePaginationListFrame*>(listName))
            if (list->isVisibleTo(&window))
                for (QWidget* holder : list->rowWidgets()) {
                    auto* row = qobject_cast<GlobalListItem*>(holder);
                    if (!row)
                        row = holder->findChild<GlobalListItem*>(rowName);
                    if (row)
                        out << row;
                }
        return out;
    }
    QStringList membersOf(const QString& groupUid)
    {
        QStringList out;
        for (const auto& [uid, row] : h.standin().store().table("customers").rows())
            for (const auto& g : row.at("customerGroupUids"))
                if (QString::fromStdString(g.get<std::string>()) == groupUid)
                    out << uid;
        out.sort();
        return out;
    }
    void settle() { test::pumpEvents(450); }

    TokenRefreshNotifier notifier;
    UserManager users;
    ClientHarness h;
    RepositoryHolder repositories{h.api().corePublicApi, h.api().deviceApi, h.api().coreApi};
    QWidget window;
};

} // namespace

TEST_F(CustomerGroupsEndToEnd, CreateAGroupAddTwoCustomersRemoveOneAndDeleteTheGroup)
{
    auto* page = new CustomerGroupsPage(feature(), &window);
    page->resize(window.size());
    page->show();
    ASSERT_TRUE(test::pumpUntil([&] { return rowsOf("customerGroupList", "customerGroupRow").size() == 4; }))
        << "the four groups of the demo tenant";
    settle();
    test::screenshot(&window, "e2e_customer_groups_page");
    ASSERT_NE(page->createNewButton(), nullptr);
    EXPECT_TRUE(page->createNewButton()->hasFocus());

    // Create "Sommerkunder"; the new group opens at once.
    test::tap(Qt::Key_N, Qt::ControlModifier);
    ASSERT_TRUE(test::pumpUntil([&] { return find<GlobalTextFieldWidget>("customerGroupCreateName") != nullptr; }));
    settle();
    test::typeText(QStringLiteral("Sommerkunder"));
    test::tap(Qt::Key_Return);
    ASSERT_TRUE(test::pumpUntil([&] { return find<GlobalButton>("customerGroupAddCustomers") != nullptr; }));
    settle();
    QString groupUid;
    for (const auto& [uid, row] : h.standin().store().table("customerGroups").rows())
        if (row.at("name") == "Sommerkunder")
            groupUid = uid;
    ASSERT_FALSE(groupUid.isEmpty());
    EXPECT_EQ(find<QLabel>("customerGroupOpenName")->text(), "Sommerkunder");

    // Add Ingrid and Aisha through the customer search.
    test::tap(Qt::Key_Return);
    ASSERT_TRUE(test::pumpUntil([&] { return find<QWidget>("customerSelectToAddDialog") != nullptr; }));
    settle();
    // Ingrid, Lars, Aisha and Maja have e-mail addresses at epost.example.
    test::typeText(QStringLiteral("epost"));
    ASSERT_TRUE(test::pumpUntil([&] { return rowsOf("customerList", "customerRow").size() == 4; }));
    settle();
    for (const QString& name : {QStringLiteral("Ingrid"), QStringLiteral("Aisha")}) {
        GlobalListItem* picked = nullptr;
        for (GlobalListItem* row : rowsOf("customerList", "customerRow"))
            if (row->findChild<CustomerRowCellsWidget*>()->texts().join(u' ').contains(name))
                picked = row;
        ASSERT_NE(picked, nullptr) << name.toStdString();
        QTest::mouseClick(picked->rowButton(), Qt::LeftButton, {}, picked->checkboxRect().center());
        settle();
    }
    test::screenshot(&window, "e2e_customer_group_pick_customers");
    ASSERT_NE(find<GlobalButton>("customerSelectionAdd"), nullptr);
    QTest::mouseClick(find<GlobalButton>("customerSelectionAdd"), Qt::LeftButton);
    ASSERT_TRUE(
        test::pumpUntil([&] { return rowsOf("customerGroupCustomerList", "customerGroupCustomerRow").size() == 2; }));
    EXPECT_EQ(membersOf(groupUid), QStringList({"cust-demo-1", "cust-demo-5"}));
    settle();
    test::screenshot(&window, "e2e_customer_group_dialog");

    // Take Aisha out again (ticked, Ctrl+X).
    auto* aisha = rowsOf("customerGroupCustomerList", "customerGroupCustomerRow").at(0);
    ASSERT_TRUE(aisha->findChild<QLabel*>()->text().contains("Aisha"));
    QTest::mouseClick(aisha->rowButton(), Qt::LeftButton, {}, aisha->checkboxRect().center());
    settle();
    aisha->rowButton()->setFocus();
    test::tap(Qt::Key_X, Qt::ControlModifier);
    ASSERT_TRUE(
        test::pumpUntil([&] { return rowsOf("customerGroupCustomerList", "customerGroupCustomerRow").size() == 1; }));
    EXPECT_EQ(membersOf(groupUid), QStringList({"cust-demo-1"}));
    settle();

    // Ingrid's groups tab lists the group.
    auto* ingrid = rowsOf("customerGroupCustomerList", "customerGroupCustomerRow").at(0);
    ingrid->rowButton()->setFocus();
    test::tap(Qt::Key_I, Qt::ControlModifier);
    ASSERT_TRUE(test::pumpUntil([&] { return find<CustomerInfoDialog>("customerInfoDialog") != nullptr; }));
    auto* info = find<CustomerInfoDialog>("customerInfoDialog");
    const int tab = int(info->shownTabs().indexOf(CustomerInfoTabENUM::customerGroups));
    ASSERT_GE(tab, 0);
    QTest::mouseClick(info->tabView()->tabBar()->tabWidgets().at(tab), Qt::LeftButton);
    ASSERT_TRUE(test::pumpUntil(
        [&] { return find<CustomerInfoCustomerGroupsTabWidget>("customerInfoCustomerGroupsTab") != nullptr; }));
    auto* groupsTab = find<CustomerInfoCustomerGroupsTabWidget>("customerInfoCustomerGroupsTab");
    ASSERT_EQ(groupsTab->rowWidgets().size(), 1);
    EXPECT_NE(groupsTab->rowWidgets().at(0)->findChild<QLabel*>()->text().indexOf("Sommerkunder"), -1);
    settle();
    test::screenshot(&window, "e2e_customer_info_groups_tab");
    test::tapUncovered(Qt::Key_Escape);
    ASSERT_TRUE(test::pumpUntil([&] { return find<CustomerInfoDialog>("customerInfoDialog") == nullptr; }));
    settle();

    // Delete the group: it closes, the page lists four again, and Ingrid is in no new group.
    find<CustomerGroupOpenDialog>("customerGroupOpenDialog")->onDeleteGroup();
    ASSERT_TRUE(test::pumpUntil([&] { return DialogHost::of(&window)->layers().size() == 2; }));
    settle();
    test::tap(Qt::Key_Return, Qt::ControlModifier);
    ASSERT_TRUE(test::pumpUntil([&] { return find<CustomerGroupOpenDialog>("customerGroupOpenDialog") == nullptr; }));
    EXPECT_FALSE(h.standin().store().table("customerGroups").contains(groupUid));
    EXPECT_TRUE(membersOf(groupUid).isEmpty());
    ASSERT_TRUE(test::pumpUntil([&] { return rowsOf("customerGroupList", "customerGroupRow").size() == 4; }));
}
