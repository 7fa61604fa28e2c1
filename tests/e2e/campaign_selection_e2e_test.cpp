#include <gtest/gtest.h>

#include <QApplication>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

#include <nlohmann/json.hpp>

#include "backoffice/campaigns/open/campaign_open_cubit.h"
#include "backoffice/campaigns/selection/campaign_select_products_button.h"
#include "backoffice/campaigns/selection/campaign_selection_item_list.h"
#include "core/keyboard/key_router.h"
#include "core/root/app_root.h"
#include "core/state/spawn.h"
#include "core/state/token_refresh_notifier.h"
#include "data/models/device_info.h"
#include "data/models/tallyra_user.h"
#include "data/repository/campaign_repository.h"
#include "data/repository/device_repository.h"
#include "data/repository/repository_holder.h"
#include "data/user/user_manager.h"
#include "features/infinite_pagination_search/view/infinite_pagination_list_view.h"
#include "features/product_groups/product_group_selection_dialog.h"
#include "features/products/search/product_search_views.h"
#include "standin/areas/campaigns.h"
#include "standin/demo_catalogue.h"
#include "standin/store.h"
#include "support/client_harness.h"
#include "support/keys.h"
#include "support/pump.h"
#include "support/run_task.h"
#include "support/screenshot.h"
#include "support/settled_focus.h"
#include "widgets/buttons.h"
#include "widgets/dialog_host.h"
#include "widgets/list/list_item.h"
#include "widgets/text_field.h"

using namespace tallyra;
using tallyra::test::ClientHarness;
using tallyra::test::runTask;
namespace campaign_figures = tallyra::standin::campaign_figures;

namespace {

const QString kSpringCampaign = QStringLiteral("campaign-demo-spring");

// The uids of one list of the stored campaign's selection side ("include" or "exclude").
QStringList storedUids(const nlohmann::ordered_json& campaign, const char* side, const char* list, const char* key)
{
    // Reads with the const operator[], which does not create missing keys, so side and list must
    // exist in the row. An item without the uid key adds an empty string, which keeps the result
    // as long as the stored list.
    QStringList out;
    for (const auto& item : campaign["selection"][side][list])
        out << QString::fromStdString(item.value(key, std::string()));
    return out;
}

// Compares the whole name, case included, and gives an empty string when no group has it. The
// catalogue is the source here, so the test need not know the uids.
QString demoGroupUid(const QString& name)
{
    for (const auto& [uid, row] : standin::demoCatalogue().productGroups)
        if (QString::fromStdString(row.value("name", std::string())) == name)
            return uid;
    return {};
}

// Kari Nordmann on Storgata's back-office PC with the spring draft open, against the stand-in.
class CampaignSelectionEndToEnd : public ::testing::Test {
protected:
    // Gives the root pointers to this fixture's members, links the device and signs the user in.
    // The window is only sized here; the test shows it once its widgets are in place.
    void SetUp() override
    {
        KeyRouter::instance().install();
        AppRoot::self().replace<TokenRefreshNotifier>(&notifier);
        AppRoot::self().replace<UserManager>(&users);
        h.linkDemoDevice(QStringLiteral("OFFICE01"));
        TallyraUser kari;
        kari.username = "1001";
        kari.password = "demo1001";
        kari.tenantUid = "tenant-demo";
        users.setUser(kari);
        DeviceInfo info = runTask(repositories.deviceRepository().getDeviceInformation());
        runTask(h.device().setDeviceInfo(std::move(info)));
        window.resize(1280, 720);
    }
    // Open dialogs are closed and events pumped before the cubit is closed, so nothing still
    // waiting finds it gone. The root's pointers are cleared last, before the members they point
    // to are destroyed.
    void TearDown() override
    {
        DialogHost::of(&window)->closeAll();
        test::pumpEvents(20);
        if (cubit)
            cubit->close();
        AppRoot::self().replace<UserManager>(nullptr);
        AppRoot::self().replace<TokenRefreshNotifier>(nullptr);
    }
    // Returns a copy, so snapshots from before and after a change can be held side by side.
    // Without the row it gives a null value.
    nlohmann::ordered_json stored()
    {
        for (const auto& [uid, row] : h.standin().store().table(campaign_figures::kCampaigns).rows())
            if (uid == kSpringCampaign)
                return row;
        return {};
    }
    void choose(CampaignSelectProductsButtonWidget* button, const QString& entry)
    {
        // Opens the picker's menu and waits for a visible button with the entry's label. The
        // picker button itself is skipped, as it could bear the same text.
        QTest::mouseClick(button->button(), Qt::LeftButton);
        GlobalButton* found = nullptr;
        ASSERT_TRUE(test::pumpUntil([&] {
            for (auto* b : window.findChildren<GlobalButton*>())
                if (b->isVisible() && b->text() == entry && b != button->button())
                    found = b;
            return found != nullptr;
        }));
        QTest::mouseClick(found, Qt::LeftButton);
    }
    // True when no add or removal is under way and no dialog is open. It is also true before a
    // request has started, so the waits below pair it with the expected row count.
    bool selectionSettled() const
    {
        const CampaignOpenState& s = cubit->state();
        return !s.productCreateSelectionState.isInProgress() && !s.productDeleteIncludeSelectionState.isInProgress()
            && DialogHost::of(&window)->top() == nullptr;
    }

    // The window is declared last and thus destroyed first, together with the widgets that use the
    // cubit; the client goes after the repositories built on it.
    TokenRefreshNotifier notifier;
    UserManager users;
    ClientHarness h;
    RepositoryHolder repositories{h.api().corePublicApi, h.api().deviceApi, h.api().coreApi};
    std::shared_ptr<CampaignOpenCubit> cubit;
    QWidget window;
};

TEST_F(CampaignSelectionEndToEnd, TwoProductsAndAGroupAreIncludedThroughThePickersAndOneRowIsDeleted)
{
    const nlohmann::ordered_json before = stored();
    ASSERT_EQ(before.value("status", std::string()), "NEW");
    const QStringList productsBefore = storedUids(before, "include", "products", "productUid");
    const QStringList excludedBefore = storedUids(before, "exclude", "products", "productUid");

    cubit = CampaignOpenCubit::create(kSpringCampaign, repositories.campaignRepository(),
                                      repositories.productGroupRepository(), repositories.storeRepository());
    ASSERT_TRUE(test::pumpUntil([&] { return cubit->state().campaignData.isComplete(); }, 10000));
    const CampaignSelectionRepositories pickers{repositories.productRepository(), repositories.brandRepository()};
    // The layout hands its widgets to the window as children, so none of them is deleted by hand.
    auto* column = new QVBoxLayout(&window);
    auto* buttons = new QHBoxLayout;
    auto* include = new CampaignSelectProductsButtonWidget(cubit, pickers, CampaignSelectionItemInclusionENUM::include,
                                                           true, false);
    buttons->addWidget(include);
    buttons->addWidget(new CampaignSelectProductsButtonWidget(
        cubit, pickers, CampaignSelectionItemInclusionENUM::exclude, false, false));
    buttons->addStretch(1);
    column->addLayout(buttons);
    auto* list = new CampaignSelectionItemListWidget(cubit);
    column->addWidget(list, 1);
    test::showActive(&window);
    ASSERT_EQ(list->rows().size(), 6) << "two products, a brand and a group included; a product and a group excluded";

    // Products: the first two rows that can be ticked.
    choose(include, QStringLiteral("Products"));
    ProductSearchView* search = nullptr;
    // The picker's rows arrive with a search, so the view alone is not enough: at least five rows
    // must have been built.
    ASSERT_TRUE(test::pumpUntil(
        [&] {
            search = window.findChild<ProductSearchView*>();
            return search && search->list()->rowWidgets().size() >= 5;
        },
        10000));
    QStringList picked;
    // A row's object name is its product uid. Only rows inside the search view count, since the
    // selection list in the same window has rows of the same type. Those without a check box are
    // passed over, and the loop below checks that the picked ones are on neither side yet.
    for (GlobalListItem* row : window.findChildren<GlobalListItem*>())
        if (search->isAncestorOf(row) && row->isCheckboxShown() && picked.size() < 2)
            picked << row->objectName();
    for (const QString& uid : picked) {
        EXPECT_FALSE(productsBefore.contains(uid) || excludedBefore.contains(uid)) << uid.toStdString();
        // Ticking may build the rows again: each is looked up anew.
        ASSERT_TRUE(test::focusOnRow<GlobalListItem>(search, uid)) << uid.toStdString();
        test::tap(Qt::Key_Space);
        test::pumpEvents(5);
    }
    ASSERT_EQ(picked.size(), 2);
    test::tap(Qt::Key_Return, Qt::ControlModifier);
    // 6 rows and 2 new products make 8.
    ASSERT_TRUE(test::pumpUntil([&] { return selectionSettled() && list->rows().size() == 8; }, 10000));
    // The order counts as well: new products are added after those already there.
    EXPECT_EQ(storedUids(stored(), "include", "products", "productUid"), productsBefore + picked);

    // A product group found by its name, beside the one the side has.
    const QString helmets = demoGroupUid(QStringLiteral("Hjelmer"));
    ASSERT_FALSE(helmets.isEmpty());
    choose(include, QStringLiteral("Product groups"));
    ProductGroupSelectionView* groups = nullptr;
    ASSERT_TRUE(test::pumpUntil([&] { return (groups = window.findChild<ProductGroupSelectionView*>()) != nullptr; }));
    // The search field gets its focus some time after the view appears; text typed earlier would
    // go elsewhere.
    ASSERT_TRUE(test::pumpUntil([&] { return QApplication::focusWidget() == groups->searchField()->lineEdit(); }));
    test::typeText(QStringLiteral("hjelmer"));
    // The search narrows the list, and its rows can be rebuilt meanwhile. The row is therefore
    // asked for by uid each time, with null allowed until it exists.
    ASSERT_TRUE(test::pumpUntil([&] { return groups->rowOf(helmets) && groups->rowOf(helmets)->isVisible(); }, 5000));
    ASSERT_TRUE(test::focusOn([&]() -> QWidget* {
        GlobalListItem* row = groups->rowOf(helmets);
        return row ? row->rowButton() : nullptr;
    }));
    test::tap(Qt::Key_Space);
    test::tap(Qt::Key_Return, Qt::ControlModifier);
    // One group on top of the 8 rows makes 9.
    ASSERT_TRUE(test::pumpUntil([&] { return selectionSettled() && list->rows().size() == 9; }, 10000));
    // The stored key ends in a colon and has to be spelled that way here too.
    EXPECT_EQ(storedUids(stored(), "include", "productGroups:", "productGroupUid"),
              QStringList({QStringLiteral("group-1-1"), helmets}));
    test::pumpEvents(20);
    test::screenshot(&window, QStringLiteral("campaign_selection_e2e_after_picking"));

    // The first picked product goes by its own row.
    ASSERT_TRUE(test::focusOn([&]() -> QWidget* {
        // Rows are found by uid and side together, as the list shows included and excluded items
        // alike.
        GlobalListItem* row = list->rowOf(picked.first(), CampaignSelectionItemInclusionENUM::include);
        return row ? row->rowButton() : nullptr;
    }));
    // Ctrl+X removes the focused row, so the focus must have settled on the right one. That takes
    // the list from 9 rows back to 8.
    test::tap(Qt::Key_X, Qt::ControlModifier);
    ASSERT_TRUE(test::pumpUntil([&] { return selectionSettled() && list->rows().size() == 8; }, 10000));

    const nlohmann::ordered_json after = stored();
    // Of the two picked products only the second is left. The checks after it show that the
    // removal touched neither the other lists of this side nor the excluded side.
    EXPECT_EQ(storedUids(after, "include", "products", "productUid"), productsBefore + QStringList{picked.last()});
    EXPECT_EQ(storedUids(after, "include", "productGroups:", "productGroupUid"),
              QStringList({QStringLiteral("group-1-1"), helmets}));
    EXPECT_EQ(storedUids(after, "include", "brands", "brandUid"), QStringList{QStringLiteral("brand-trek")});
    EXPECT_EQ(storedUids(after, "exclude", "products", "productUid"), excludedBefore);
    EXPECT_EQ(storedUids(after, "exclude", "productGroups:", "productGroupUid"),
              storedUids(before, "exclude", "productGroups:", "productGroupUid"));
    for (const auto& item : after["selection"]["include"]["products"])
        EXPECT_FALSE(item.value("sku", std::string()).empty()) << "an included product carries its item code";

    // Rows of both sides ticked with Space go in one removal, as "Delete selected" sends it.
    const QString childBikes = demoGroupUid(QStringLiteral("Barnesykler"));
    // One row from each side, so the removal below has to sort its items by side. The focus is set
    // anew for each, as a tick may rebuild the rows.
    for (auto [uid, inclusion] : {std::pair{helmets, CampaignSelectionItemInclusionENUM::include},
                                  std::pair{childBikes, CampaignSelectionItemInclusionENUM::exclude}}) {
        ASSERT_TRUE(test::focusOn([&]() -> QWidget* {
            GlobalListItem* ticked = list->rowOf(uid, inclusion);
            return ticked ? ticked->rowButton() : nullptr;
        })) << uid.toStdString();
        test::tap(Qt::Key_Space);
        test::pumpEvents(5);
    }
    ASSERT_EQ(cubit->state().selectedCampaignSelectionItems.size(), 2);
    // Calls the cubit directly instead of pressing a button, and the wait below follows the
    // request to its end.
    spawn(cubit->onDeleteSelectedItemsFromSelection(), QStringLiteral("test"));
    // 8 less 2 is 6, the count at the start but with other rows: three products, a brand and a
    // group included, and one product excluded.
    ASSERT_TRUE(test::pumpUntil([&] { return selectionSettled() && list->rows().size() == 6; }, 10000));
    // The ticks must go with the rows, or a later removal would name items that no longer exist.
    EXPECT_TRUE(cubit->state().selectedCampaignSelectionItems.isEmpty());
    const nlohmann::ordered_json cleared = stored();
    EXPECT_EQ(storedUids(cleared, "include", "productGroups:", "productGroupUid"), QStringList{"group-1-1"});
    // The excluded side had this one group, so its list is now empty.
    EXPECT_TRUE(storedUids(cleared, "exclude", "productGroups:", "productGroupUid").isEmpty());
    EXPECT_EQ(storedUids(cleared, "include", "products", "productUid"), productsBefore + QStringList{picked.last()});
}

} // namespace
