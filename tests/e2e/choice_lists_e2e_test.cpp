/*
 * Shows two list widgets fed by repositories over the harness's APIs and compares what they offer
 * with the demo data. The fixture registers a user and stores the device information before a
 * widget is built. Each test then adds its widget to the shared column, shows the window and pumps
 * events until the widget's inner field exists, since that field is null at first. Only after that
 * wait are labels, counts and key presses checked.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QVBoxLayout>

#include "core/keyboard/key_router.h"
#include "core/root/app_root.h"
#include "core/state/token_refresh_notifier.h"
#include "core/time/clock.h"
#include "data/models/device_info.h"
#include "data/models/tallyra_user.h"
#include "data/repository/device_repository.h"
#include "data/repository/repository_holder.h"
#include "data/repository/stock_repository.h"
#include "data/repository/supplier_repository.h"
#include "data/repository/warehouse_repository.h"
#include "data/user/user_manager.h"
#include "features/dropdowns/warehouse_dropdowns.h"
#include "features/filter/filter_list_items.h"
#include "l10n/app_localizations.h"
#include "support/client_harness.h"
#include "support/keys.h"
#include "support/pump.h"
#include "support/run_task.h"
#include "support/screenshot.h"
#include "widgets/dialog_host.h"

using namespace tallyra;
using tallyra::test::ClientHarness;
using tallyra::test::runTask;

namespace {

// Kari Nordmann on Storgata, Kasse 1, against the stand-in.
class ChoiceListsEndToEnd : public ::testing::Test {
protected:
    void SetUp() override
    {
        KeyRouter::instance().install();
        // The root is handed the addresses of fixture members, so TearDown puts null back before
        // those members are destroyed.
        AppRoot::self().replace<TokenRefreshNotifier>(&notifier);
        AppRoot::self().replace<UserManager>(&users);
        h.linkDemoDevice();
        TallyraUser kari;
        kari.username = "1001";
        kari.password = "demo1001";
        kari.tenantUid = "tenant-demo";
        users.setUser(kari);
        DeviceInfo info = runTask(repositories.deviceRepository().getDeviceInformation());
        runTask(h.device().setDeviceInfo(std::move(info)));
        window.resize(900, 600);
        column = new QVBoxLayout(&window);
        column->setAlignment(Qt::AlignTop);
    }
    void TearDown() override
    {
        // Dialogs close and pending events run while the user manager and the notifier are still
        // registered, so late work can still find them.
        DialogHost::of(&window)->closeAll();
        test::pumpEvents(20);
        AppRoot::self().replace<UserManager>(nullptr);
        AppRoot::self().replace<TokenRefreshNotifier>(nullptr);
    }

    TokenRefreshNotifier notifier;
    UserManager users;
    ClientHarness h;
    // Members are built in declaration order, and this one takes its APIs from h, so h has to stay
    // above it.
    RepositoryHolder repositories{h.api().corePublicApi, h.api().deviceApi, h.api().coreApi};
    QWidget window;
    QVBoxLayout* column = nullptr;
};

TEST_F(ChoiceListsEndToEnd, TheWarehouseAccessDropdownListsEachWarehouseOnceWithItsStock)
{
    auto* dropdown =
        new FutureWarehouseAccessDropdownWidget({.warehouseRepository = &repositories.warehouseRepository(),
                                                 .stockRepository = &repositories.stockRepository(),
                                                 .storeUid = QStringLiteral("store-demo-1"),
                                                 .selectedWarehouseUid = QStringLiteral("warehouse-demo-1"),
                                                 .productUid = QStringLiteral("product-demo-1")});
    // The layout belongs to the window, so adding the widget makes the window its parent and
    // owner; no delete is needed.
    column->addWidget(dropdown);
    test::showActive(&window);
    ASSERT_TRUE(test::pumpUntil([&] { return dropdown->field() != nullptr; }));
    auto* field = dropdown->field();
    QStringList labels, stock;
    for (int i = 0; i < field->listCount(); ++i) {
        labels.append(field->listLabel(i));
        // The pointer owns the suffix for one pass of the loop, so its text is copied out before
        // the widget is deleted.
        std::unique_ptr<QWidget> suffix(field->listSuffix(i));
        stock.append(qobject_cast<QLabel*>(suffix.get())->text());
    }
    EXPECT_EQ(labels, QStringList({"Storgata Lager", "Storgata Bakrom", "Bryggen Lager"}));
    // In the language the catalogue runs now.
    const QString word = AppLocalizations::current().inStock().toLower();
    // Amounts line up with the labels by index, so "1,5" belongs to Storgata Bakrom. Whole amounts
    // show no decimals.
    EXPECT_EQ(stock, QStringList({"3 " + word, "1,5 " + word, "2,5 " + word}));
    EXPECT_EQ(field->face()->shownText(), QStringLiteral("Storgata Lager"));

    ScopedVirtualClock clock;
    test::pumpEvents(20);
    field->face()->setFocus();
    test::tap(Qt::Key_Return);
    // Moves the virtual clock past the button's focus delay, so the test doesn't wait for it in
    // real time.
    clock->advance(GlobalDropDownButtonBase::kFocusDelayMs);
    tallyra::test::settle();
    ASSERT_TRUE(field->menu());
    EXPECT_EQ(QApplication::focusWidget(), field->menu()->row(0)) << "on the chosen warehouse";
    // Focus starts on row 0, Storgata Lager. One Down reaches row 1, Storgata Bakrom, whose uid
    // ends in 3: uids don't follow the list order.
    test::tap(Qt::Key_Down);
    test::tap(Qt::Key_Return);
    tallyra::test::settle();
    EXPECT_EQ(field->value()->warehouseUid, QStringLiteral("warehouse-demo-3"));
}

TEST_F(ChoiceListsEndToEnd, TheSupplierEntryListsEverySeededSupplierAcrossPages)
{
    auto* entry = new SupplierFilterListItem({.repository = &repositories.supplierRepository()});
    column->addWidget(entry);
    test::showActive(&window);
    ASSERT_TRUE(test::pumpUntil([&] { return entry->entry() != nullptr; }));
    // Only the total is read from this reply, so one supplier per page is enough.
    SupplierListOptions onePerPage;
    onePerPage.pageSize = 1;
    const auto total = runTask(repositories.supplierRepository().listSuppliers("tenant-demo", onePerPage));
    // With 50 suppliers or fewer, a single page could hold them all and the count below would say
    // nothing about paging.
    EXPECT_GT(total.paging.totalCount, 50) << "more than the backend's first page";
    EXPECT_EQ(entry->entry()->choiceCount(), total.paging.totalCount);
    QStringList names;
    for (int i = 0; i < entry->entry()->choiceCount(); ++i)
        names.append(entry->entry()->choiceLabel(i));
    EXPECT_TRUE(names.contains(QStringLiteral("Tana Sport"))) << "the last seeded supplier";
    // removeDuplicates returns how many entries it took out. The count alone would still match if
    // one page came twice and another was missed.
    EXPECT_EQ(names.removeDuplicates(), 0);
}

} // namespace
