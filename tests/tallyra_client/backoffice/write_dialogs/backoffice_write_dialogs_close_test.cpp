/*
 * Drives the back office's dialogs for creating an RMA order, a pricelist and a supplier through
 * the real window, with scripted answers standing in for the backend. Each row of a case table
 * carries how to open a dialog, fill it, submit it and, where needed, how it should end; shared
 * runners outside the fixture play the row. The fixture owns the window, the client and the
 * objects the dialogs borrow, so the openers leave there what the fill steps use later. Answers
 * are scripted before the step that requests them.
 */
#include <gtest/gtest.h>

#include <QTest>

#include "backoffice/pricelists/create/pricelist_create_dialog.h"
#include "backoffice/rma_orders/create_rma_order/create_rma_order_dialog.h"
#include "backoffice/suppliers/create_or_update_supplier_modal.h"
#include "core/keyboard/key_router.h"
#include "core/state/spawn.h"
#include "data/models/device_info.h"
#include "data/repository/country_repository.h"
#include "data/repository/currency_repository.h"
#include "data/repository/price_repository.h"
#include "features/dropdowns/record_dropdowns.h"
#include "support/device_context_fixture.h"
#include "support/dropdown_menu.h"
#include "support/repository_cases.h"
#include "support/run_task.h"
#include "support/tab_chain.h"
#include "support/write_dialog_cases.h"
#include "widgets/banner.h"

using namespace tallyra;
using namespace tallyra::test;

namespace backoffice_write_dialogs_close_tests {

// The tenant segment has to match the tenantUid that SetUp stores and the tenant passed to the
// supplier modal, because scripted answers are looked up under these paths.
const QString kRmaOrdersPath = QStringLiteral("/tenants/tenant-1/rma-orders");
const QString kPricelistsPath = QStringLiteral("/tenants/tenant-1/pricelists");
const QString kSuppliersPath = QStringLiteral("/tenants/tenant-1/suppliers");

QByteArray writeCloseBody(const api::Json& j) { return QByteArray::fromStdString(j.dump()); }

// The back office's device, the recording backend and a window with the key router and banner.
class BackofficeWriteDialogsClose : public ::testing::TestWithParam<WriteDialogCase<BackofficeWriteDialogsClose>> {
public:
    // The device info is stored before any dialog opens, so tenant and store are already known by
    // then. The window is shown active because Qt reports a focus widget and routes keys only for
    // an active window, and every case works by keyboard.
    void SetUp() override
    {
        KeyRouter::instance().install();
        DeviceInfo info;
        info.tenantInfo.tenantUid = QStringLiteral("tenant-1");
        info.storeInfo.storeUid = QStringLiteral("store-oslo");
        info.currencyDenominations = {CurrencyDenomination{QStringLiteral("NOK"), 100, {}}};
        runTask(device.device().setDeviceInfo(info));
        window.resize(1280, 720);
        showActive(&window);
        GlobalBanner::init(&window);
    }
    // Dialogs close while the fixture's members still exist. Members are destroyed in reverse
    // order, so the repositories and the cubit go before the window, and a panel left open until
    // then would outlive what it reads through.
    void TearDown() override
    {
        DialogHost::of(&window)->closeAll();
        pumpEvents(20);
        GlobalBanner::reset();
    }
    // Searches all descendants by object name and skips hidden ones, so a name shared by a hidden
    // and a shown widget gives the shown one. Null means not there yet, which the openers use as
    // their polling condition.
    template <class T = QWidget>
    T* find(const QString& name) const
    {
        for (T* w : window.findChildren<T*>(name))
            if (w->isVisibleTo(&window))
                return w;
        return nullptr;
    }
    // Empty when no banner is up, so a non-empty result is the sign that one has appeared.
    QString bannerText() const { return GlobalBanner::current() ? GlobalBanner::current()->text() : QString(); }

    TestDeviceContext device;
    QWidget window;
    std::shared_ptr<RecordingClient> client = std::make_shared<RecordingClient>();
    // Shared with the open dialog, which lets a fill step set choices on the cubit directly.
    std::shared_ptr<CreateRmaOrderCubit> rma;
    // What the supplier's panel reads its choices through; they outlive it.
    std::optional<CountryRepository> countries;
    std::optional<CurrencyRepository> currencies;
};

using H = BackofficeWriteDialogsClose;
using Case = WriteDialogCase<H>;

// The lambda holds its own copy of the path and ignores the fixture, for rows whose path is fixed.
std::function<QString(const H&)> at(const QString& path)
{
    return [path](const H&) { return path; };
}
void ctrlEnter(H&) { tap(Qt::Key_Return, Qt::ControlModifier); }

void openCreateRma(H& h)
{
    h.client->script("GET", "/tenants/tenant-1/reasons", 200, fixtureAnswer("rma_order_open", "reasons.json"));
    auto api = coreApiOver(h.client);
    CreateRMAOrderDialogRepositories repositories{{PurchaseRepository(api), ReceivementRepository(api),
                                                   RMAOrderRepository(api), ServiceRepository(api),
                                                   SupplierRepository(api)},
                                                  ReasonsRepository(api),
                                                  StoreRepository(api),
                                                  WarehouseRepository(api)};
    const CreateRMAOrderArgs args;
    // The cubit takes repositories.orders here, before the whole struct is moved into the dialog
    // below; swapping the two would hand it moved-from repositories.
    h.rma = std::make_shared<CreateRmaOrderCubit>(args.linkToServiceOrder, args.products, args.purchaseOrder,
                                                  repositories.orders, args.serviceCase);
    spawn(CreateRMAOrderDialog::open(&h.window, std::move(repositories), h.rma), QStringLiteral("test"));
    // Waiting for the confirm button to be visible lets the fill steps use find() on it without a
    // null check.
    pumpUntil([&] { return h.find(QStringLiteral("createRmaOrderConfirm")) != nullptr; });
}

void openCreateSupplier(H& h)
{
    h.client->script("GET", QStringLiteral("/countries"), 200, fixtureAnswer("suppliers", "countries.json"));
    h.client->script("GET", QStringLiteral("/tenants/tenant-1/currencies"), 200,
                     fixtureAnswer("create_purchase_order", "currencies.json"));
    auto api = coreApiOver(h.client);
    // Filled before the modal opens, since it gets plain pointers into these optionals. Calling
    // emplace again while it is open would destroy the objects it points to.
    h.countries.emplace(api);
    h.currencies.emplace(api);
    spawn(CreateOrUpdateSupplierModal::openCreate(&h.window, {SupplierRepository(api), &*h.countries, &*h.currencies},
                                                  QStringLiteral("tenant-1")),
          QStringLiteral("test"));
    pumpUntil([&] { return h.window.findChild<CreateOrUpdateSupplierModal*>() != nullptr; });
    pumpEvents(300);
}

const Case kCases[] = {
    {"CreateRmaOrder", "POST", at(kRmaOrdersPath), openCreateRma,
     [](H& h) {
         // The choices the dropdowns would give.
         Reason reason;
         reason.description = QStringLiteral("Defective on arrival");
         h.rma->onReasonChanged(reason);
         h.rma->onSupplierChanged(QStringLiteral("sup-1"));
         h.rma->onStoreChanged(QStringLiteral("store-oslo"));
         h.client->script("POST", kRmaOrdersPath, 200, writeCloseBody(loadWireFixture("rma_order_open", "order.json")));
         // Ctrl+Enter goes to the focused widget, so focus is put inside the dialog first.
         h.find(QStringLiteral("createRmaOrderConfirm"))->setFocus();
     },
     ctrlEnter},
    {"CreateRmaOrderRefused", "POST", at(kRmaOrdersPath), openCreateRma,
     [](H& h) {
         Reason reason;
         reason.description = QStringLiteral("Defective on arrival");
         h.rma->onReasonChanged(reason);
         h.rma->onSupplierChanged(QStringLiteral("sup-1"));
         h.rma->onStoreChanged(QStringLiteral("store-oslo"));
         // The 400 answer makes this row expect the opposite end: the dialog stays open, and the
         // refusal counts as shown once the banner has text.
         h.client->script("POST", kRmaOrdersPath, 400, R"({"code":"ErrRefused","message":"Supplier closed"})");
         h.find(QStringLiteral("createRmaOrderConfirm"))->setFocus();
     },
     ctrlEnter, WriteDialogEnd::staysOpen, [](const H& h) { return !h.bannerText().isEmpty(); }},
    {"CreatePricelist", "POST", at(kPricelistsPath),
     [](H& h) {
         h.client->script("GET", kPricelistsPath, 200,
                          R"({"items":[],"paging":{"pageNumber":1,"pageSize":100,"totalCount":0}})");
         auto api = coreApiOver(h.client);
         spawn(PricelistCreateDialog::open(&h.window, PriceRepository(api)), QStringLiteral("test"));
         pumpUntil([&] { return h.find(QStringLiteral("pricelistCreateName")) != nullptr; });
     },
     [](H& h) {
         // Typing goes to whatever holds the focus and no field is named here, so the dialog must
         // have finished placing its focus first.
         settle();
         typeText(QStringLiteral("Summer prices"));
         h.client->script("POST", kPricelistsPath, 200, fixtureAnswer("pricelists", "pricelist.json"));
     },
     ctrlEnter},
    {"CreateSupplier", "POST", at(kSuppliersPath), openCreateSupplier,
     [](H& h) {
         auto* modal = h.window.findChild<CreateOrUpdateSupplierModal*>();
         typeText(QStringLiteral("Telegross"));
         openMenuByKeys(modal->fields()->countryField()->findChild<GlobalDropDownButtonBase*>());
         // A plain Return picks the menu's current entry; the Ctrl+Enter that submits comes later,
         // once the pumped events have let the choice land.
         tap(Qt::Key_Return);
         pumpEvents(50);
         api::Json created = loadWireFixture("purchasing", "supplier.json");
         // The fixture's name is replaced so the answer agrees with what was typed.
         created["name"] = "Telegross";
         h.client->script("POST", kSuppliersPath, 200, QByteArray::fromStdString(created.dump()));
         // Same path as the POST, told apart by the method, so the supplier list can be fetched
         // after the write.
         h.client->script("GET", kSuppliersPath, 200, fixtureAnswer("suppliers", "suppliers_page.json"));
     },
     ctrlEnter},
};

TEST_P(BackofficeWriteDialogsClose, StaysOpenWhileItWritesAndSendsOnce)
{
    runWriteDialogCase(*this, window, *client, GetParam());
}

// Applies to every TEST_P of this suite, including the one defined below. Four rows and two tests
// give eight runs, one of which skips itself.
INSTANTIATE_TEST_SUITE_P(Dialogs, BackofficeWriteDialogsClose, ::testing::ValuesIn(kCases), writeDialogCaseName<H>);

// The dialogs that make a return, a pricelist and a supplier: Tab and Shift+Tab from where the focus
// is when each opens reach every control the mouse can take.
TEST_P(BackofficeWriteDialogsClose, TabAndShiftTabReachEveryControl)
{
    const Case& c = GetParam();
    // Matches on the end of the row's name: CreateRmaOrderRefused is skipped, while the other
    // three rows are walked. A new refusal row needs the same ending to be left out.
    if (QString::fromLatin1(c.name).endsWith(QStringLiteral("Refused")))
        GTEST_SKIP() << "the same dialog as its row without the refusal";
    c.open(*this);
    settle();
    pumpEvents(100);
    DialogLayer* layer = DialogHost::of(&window)->top();
    // A fatal check, because the layer is dereferenced just below.
    ASSERT_NE(layer, nullptr);
    QWidget* focused = QApplication::focusWidget();
    ASSERT_TRUE(focused && layer->isAncestorOf(focused)) << "the dialog holds the focus when it opens";
    // Both directions are walked because a control can be reachable one way and passed over the
    // other. Comparing with an empty list makes a failure print the controls that were missed.
    const TabWalks walks = walkTabBothWays(layer);
    EXPECT_EQ(controlsOutOfTabsReach(layer, walks.forward), QStringList{})
        << "Tab reaches: " << tabChainNames(walks.forward).join(QStringLiteral(", ")).toStdString();
    EXPECT_EQ(controlsOutOfTabsReach(layer, walks.backward), QStringList{})
        << "Shift+Tab reaches: " << tabChainNames(walks.backward).join(QStringLiteral(", ")).toStdString();
}

// The same dialogs closed by Escape, their close button and a press outside.
class BackofficeWriteDialogsCloseCloseWays : public BackofficeWriteDialogsClose {};

TEST_P(BackofficeWriteDialogsCloseCloseWays, GiveTheKeysBackToTheControlThatOpenedThem)
{
    runWriteDialogCase(*this, window, *client, GetParam());
}

INSTANTIATE_TEST_SUITE_P(Dialogs, BackofficeWriteDialogsCloseCloseWays, ::testing::ValuesIn(withCloseWays(kCases)),
                         writeDialogCaseName<H>);

} // namespace backoffice_write_dialogs_close_tests
