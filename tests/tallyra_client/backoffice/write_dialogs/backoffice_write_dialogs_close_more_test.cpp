/*
 * Drives create, edit and delete dialogs for campaigns, orders, pricelists and supplier returns
 * through a real window, with a recording client in place of the server. A row of kCases names the
 * request expected, then gives functions that open the dialog, fill it and script the answer, and
 * set off the write; both parameterised suites hand such rows to runWriteDialogCase. The opener
 * functions are shared with two further tests, which loop over their own tables to check the
 * loading overlay and the Tab order. State lives in the fixture: openers store cubits in it, and
 * the loops must close dialogs and drop those cubits between rounds. Answers have to be scripted
 * before the step that requests them.
 */
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QTest>

#include "backoffice/campaigns/create/campaign_create_dialog.h"
#include "backoffice/campaigns/discount_and_rules/campaign_discount_and_rules_dialog.h"
#include "backoffice/campaigns/open/campaign_details_dialogs.h"
#include "backoffice/campaigns/open/campaign_open_cubit.h"
#include "backoffice/campaigns/open/campaign_open_dialog.h"
#include "backoffice/internal_purchase_orders/create/create_internal_purchase_order_dialog.h"
#include "backoffice/internal_purchase_orders/create/internal_purchase_order_create_cubit.h"
#include "backoffice/internal_purchase_orders/open/internal_purchase_order_open_dialog.h"
#include "backoffice/pricelists/open/pricelist_open_cubit.h"
#include "backoffice/pricelists/open/pricelist_open_dialog.h"
#include "backoffice/pricelists/open/pricelist_open_sub_dialogs.h"
#include "backoffice/purchase_orders/create/create_purchase_order_dialog.h"
#include "backoffice/purchase_orders/open/purchase_order_dialog.h"
#include "backoffice/rma_orders/rma_order_open/add_product/add_product_form/rma_order_add_product_form_dialog.h"
#include "backoffice/rma_orders/rma_order_open/rma_order_open_dialog.h"
#include "core/keyboard/key_router.h"
#include "core/state/spawn.h"
#include "data/models/device_info.h"
#include "data/models/tallyra_user.h"
#include "data/models/tenant_user.h"
#include "features/dropdowns/reason_dropdowns.h"
#include "features/rma_orders/rma_order_openers.h"
#include "support/device_context_fixture.h"
#include "support/dropdown_menu.h"
#include "support/repository_cases.h"
#include "support/run_task.h"
#include "support/tab_chain.h"
#include "support/write_dialog_cases.h"
#include "widgets/amount_fields.h"
#include "widgets/banner.h"
#include "widgets/buttons.h"
#include "widgets/dropdown_button.h"
#include "widgets/list/list_item.h"
#include "widgets/list_item_number_field.h"
#include "widgets/loading_overlay.h"
#include "widgets/text_field.h"

using namespace tallyra;
using namespace tallyra::test;

namespace backoffice_write_dialogs_close_more_tests {

// The path constants below are built from one another, so their order matters: within a file,
// globals are initialised from top to bottom. kCampaignPath, for example, comes out as
// /tenants/tenant-1/campaigns/cmp-7.
const QString kTenant = QStringLiteral("/tenants/tenant-1");
const QString kCampaignsPath = kTenant + QStringLiteral("/campaigns");
const QString kCampaignPath = kCampaignsPath + QStringLiteral("/cmp-7");
const QString kIpoPath = kTenant + QStringLiteral("/organizations/org-1/internal-purchase-orders");
// The create path uses store-oslo, the store SetUp puts on the device, while the open path below
// uses store-1, which openPoOpen passes to the cubit itself.
const QString kPoCreatePath = kTenant + QStringLiteral("/stores/store-oslo/purchase-orders");
const QString kPoOpenPath = kTenant + QStringLiteral("/stores/store-1/purchase-orders/po-open-1");
const QString kPricelistPath = kTenant + QStringLiteral("/pricelists/pl-summer");
const QString kRmaPath = kTenant + QStringLiteral("/rma-orders/rma-1");

// Turns a JSON value that a test has altered or cut out of a fixture into the bytes of an answer.
QByteArray moreBody(const api::Json& j) { return QByteArray::fromStdString(j.dump()); }

// The back office's device and user, the recording backend and a window with the key router and
// banner; what a row opens its dialog over.
class BackofficeWriteDialogsCloseMore
    : public ::testing::TestWithParam<WriteDialogCase<BackofficeWriteDialogsCloseMore>> {
public:
    // The uids set here have to agree with the path constants: tenant-1, org-1 and store-oslo all
    // appear in the requests that the cases wait for. The window is shown before a dialog opens
    // over it, so that keys and focus have an active window to go to.
    void SetUp() override
    {
        KeyRouter::instance().install();
        DeviceInfo info;
        info.tenantInfo.tenantUid = QStringLiteral("tenant-1");
        info.storeInfo.storeUid = QStringLiteral("store-oslo");
        info.storeInfo.name = QStringLiteral("Oslo City");
        info.storeInfo.organizationUid = QStringLiteral("org-1");
        info.currencyDenominations = {CurrencyDenomination{QStringLiteral("NOK"), 100, {}}};
        runTask(device.device().setDeviceInfo(info));
        TallyraUser user;
        user.tenantUid = QStringLiteral("tenant-1");
        TenantUser tenantUser;
        // The user is an admin of the same tenant as the device.
        tenantUser.tenantRole = TenantRoleENUM::admin;
        user.tenantUser = tenantUser;
        device.user().setUser(user);
        window.resize(1280, 720);
        showActive(&window);
        GlobalBanner::init(&window);
        // AppRoot is handed the address of a fixture member, so TearDown has to take it back
        // before the fixture is destroyed.
        AppRoot::self().replace<PurchaseOrderDialogParts>(&poParts);
        openerSet<RMAOrderOpeners>().chooseServicePhotos =
            [](const QWidget*, QList<ServicePhotoChoiceGroup>,
               ServicePhotoChoiceTexts) -> QCoro::Task<std::optional<QList<QString>>> { co_return QList<QString>{}; };
    }
    // Undoes SetUp while the window and the client still exist. Dialogs go first and get some
    // event loop time to finish, then the process-wide registrations are cleared so that the next
    // test doesn't meet pointers into this fixture, and the cubits are closed last.
    void TearDown() override
    {
        // When a test has failed, the requests that were sent are added to its report, since a
        // wrong or absent request is hard to tell from the failed expectation alone.
        if (::testing::Test::HasFailure())
            for (const auto& s : client->sent)
                ADD_FAILURE() << "sent " << s.method.toStdString() << ' ' << s.url.path().toStdString();
        DialogHost::of(&window)->closeAll();
        pumpEvents(20);
        openerSet<RMAOrderOpeners>().chooseServicePhotos = {};
        AppRoot::self().replace<PurchaseOrderDialogParts>(nullptr);
        GlobalBanner::reset();
        // Both pointers may be null here: few cases fill them, and the looping tests reset them
        // after each round.
        if (campaign)
            campaign->close();
        if (rma)
            rma->close();
    }
    // Returns the first descendant of the window with this object name and type that isn't hidden.
    // Skipping hidden ones matters where a name also exists in a part that isn't on show; callers
    // also poll this function to learn when a dialog has appeared, so null is an ordinary result.
    template <class T = QWidget>
    T* find(const QString& name) const
    {
        for (T* w : window.findChildren<T*>(name))
            if (w->isVisibleTo(&window))
                return w;
        return nullptr;
    }
    // The choice field, also inside a field that loads its own list.
    GlobalDropDownButtonBase* dropdown(const QString& name) const
    {
        // The name may sit on the button itself or on a wrapper around it. In the second case the
        // result stays null until the wrapper has created its button, which lets openPoCreate use
        // this as a sign that the field is ready.
        if (auto* direct = find<GlobalDropDownButtonBase>(name))
            return direct;
        if (auto* loading = find(name))
            return loading->findChild<GlobalDropDownButtonBase*>();
        return nullptr;
    }
    // Opens the choice field by keys and takes its row-th choice with arrows and Enter.
    void chooseByKeys(const QString& name, int downs)
    {
        // With downs at 0 no arrow is pressed and Enter takes the row the menu opens on; with 2,
        // Down is pressed twice first. A failed ASSERT returns from this helper only, so the
        // calling step carries on with the failure recorded.
        GlobalDropDownButtonBase* box = dropdown(name);
        ASSERT_NE(box, nullptr) << name.toStdString();
        ASSERT_TRUE(openMenuByKeys(box));
        for (int i = 0; i < downs; ++i)
            tap(Qt::Key_Down);
        tap(Qt::Key_Return);
        // The next key must not reach a menu that is still closing, so the helper waits for the
        // menu to be gone and then lets pending events run.
        pumpUntil([&] { return !box->isMenuOpen(); });
        pumpEvents(20);
    }
    void replaceText(QLineEdit* edit, const QString& text)
    {
        // Clears the field and fills it by keystrokes instead of setText, so the field goes
        // through the same editing as under a user's hands. Selecting everything first makes a
        // single Backspace enough, whatever the length of the old text; in an empty field it does
        // nothing.
        ASSERT_NE(edit, nullptr);
        edit->setFocus(Qt::TabFocusReason);
        edit->selectAll();
        tap(Qt::Key_Backspace);
        typeText(text);
        pumpEvents(10);
    }
    // The entry of the open options menu labelled text, or null.
    QWidget* menuEntry(const QString& text) const
    {
        // Labels are searched before buttons and the match is on the exact text. The search covers
        // the whole window and not just the menu, so the entry's text has to be unique among what
        // is visible at that moment.
        for (QLabel* label : window.findChildren<QLabel*>())
            if (label->isVisibleTo(&window) && label->text() == text)
                return label;
        for (QAbstractButton* button : window.findChildren<QAbstractButton*>())
            if (button->isVisibleTo(&window) && button->text() == text)
                return button;
        return nullptr;
    }
    // A click on the menu button where it shows, then on the entry when a menu opened; the
    // question the entry asks is confirmed with Ctrl+Enter.
    void chooseFromMenu(const QString& button, const QString& entry, bool confirm)
    {
        // If the entry doesn't show up in time the helper returns without recording a failure
        // itself; what follows then finds that no request was sent. The same goes for the
        // confirmation question further down.
        clickWhereShown(find(button));
        if (!pumpUntil([&] { return menuEntry(entry) != nullptr; }, 800))
            return;
        // The entry is looked up again after the wait, because the polling lambda only reports
        // that it exists. The click goes to its centre.
        QWidget* e = menuEntry(entry);
        QTest::mouseClick(e, Qt::LeftButton, {}, e->rect().center());
        if (!confirm)
            return;
        if (!pumpUntil([&] { return find(QStringLiteral("confirmDialogContent")) != nullptr; }, 2000))
            return;
        // The question gets a moment to settle after it appears, so that Ctrl+Enter reaches it and
        // not the dialog beneath.
        pumpEvents(50);
        tap(Qt::Key_Return, Qt::ControlModifier);
    }
    // Gives an empty string both when there is no banner and when its text is empty, so
    // bannerShown accepts neither.
    QString bannerText() const { return GlobalBanner::current() ? GlobalBanner::current()->text() : QString(); }
    RmaOrderOpenDialogRepositories rmaRepositories() const
    {
        // Builds a fresh set at each call, all over the one recording client. The cubit and the
        // dialog in openRma therefore get separate repositories, yet their requests land in the
        // same record.
        auto api = coreApiOver(client);
        return {{RMAOrderRepository(api), StoreRepository(api), SupplierRepository(api), ReasonsRepository(api)},
                ServiceRepository(api),
                WarehouseRepository(api)};
    }

    // Members are destroyed from the bottom up, so the fixture lets go of its cubits before the
    // client and the window go away.
    TestDeviceContext device;
    QWidget window;
    std::shared_ptr<RecordingClient> client = std::make_shared<RecordingClient>();
    // The cubits are filled by the openers that need them and stay null otherwise. openCampaign,
    // for one, leaves this empty because it passes only the campaign's uid to the dialog.
    std::shared_ptr<CampaignOpenCubit> campaign;
    std::shared_ptr<RMAOrderOpenCubit> rma;
    std::shared_ptr<PurchaseOrderOpenCubit> po;
    std::shared_ptr<InternalPurchaseOrderOpenFormCubit> ipo;
    PurchaseOrderDialogParts poParts;
};

using H = BackofficeWriteDialogsCloseMore;
using Case = WriteDialogCase<H>;

std::function<QString(const H&)> at(const QString& path)
{
    // The path is captured by value, so the function stays valid after the argument is gone. That
    // matters for rows built from a temporary such as kPricelistPath + "/prices/batch".
    return [path](const H&) { return path; };
}
// The usual way to set off a write in kCases; the delete rows go through a menu and the pricelist
// rename rows use plain Enter.
void ctrlEnter(H&) { tap(Qt::Key_Return, Qt::ControlModifier); }
// The extra check on rows whose write is refused: the dialog staying open isn't enough, the user
// must also be shown a message.
bool bannerShown(const H& h) { return !h.bannerText().isEmpty(); }

// ---- Campaigns

void openCampaignCreate(H& h)
{
    // The lists are scripted before the dialog is spawned, as it may ask for them as soon as it
    // starts.
    h.client->script("GET", kTenant + QStringLiteral("/stores"), 200, fixtureAnswer("campaigns", "stores.json"));
    h.client->script("GET", kTenant + QStringLiteral("/customer-groups"), 200,
                     fixtureAnswer("campaigns", "create_customer_groups.json"));
    h.client->script("GET", kTenant + QStringLiteral("/pricelists"), 200,
                     fixtureAnswer("pricelists", "pricelists.json"));
    auto api = coreApiOver(h.client);
    // The dialog's open function is a task that can last as long as the dialog, so it is spawned
    // and not awaited. The wait below runs the event loop until the name field is there to type
    // into.
    spawn(CampaignCreateDialog::open(
              &h.window,
              {CampaignRepository(api), StoreRepository(api), CustomerGroupRepository(api), PriceRepository(api)}),
          QStringLiteral("test"));
    pumpUntil([&] { return h.find<GlobalTextFieldWidget>(QStringLiteral("campaignCreateName")) != nullptr; });
}

void fillCampaignCreate(H& h, int status, QByteArray answer)
{
    // Fills the fields in the order a user would: name, Tab, the text of the next field, then the
    // two choices. The discount type is the third row, reached with two Downs.
    settle();
    h.find<GlobalTextFieldWidget>(QStringLiteral("campaignCreateName"))->lineEdit()->setFocus();
    typeText(QStringLiteral("Spring bikes"));
    tap(Qt::Key_Tab);
    typeText(QStringLiteral("Bikes -20 %"));
    h.chooseByKeys(QStringLiteral("campaignCreateType"), 0);
    h.chooseByKeys(QStringLiteral("campaignCreateDiscountType"), 2);
    // Focus goes back to a text field, so the later Ctrl+Enter is pressed from there and not from
    // the choice field used last.
    h.find<GlobalTextFieldWidget>(QStringLiteral("campaignCreateName"))->lineEdit()->setFocus();
    // The POST is scripted as the last step of filling in, right before the row's own trigger
    // sends it.
    h.client->script("POST", kCampaignsPath, status, std::move(answer));
}

// The draft campaign as the campaign dialog loads it.
void loadCampaign(H& h)
{
    // The fixture's uid is overwritten with cmp-7 so that the loaded campaign matches the path it
    // is fetched from and later written to.
    QJsonObject draft = QJsonDocument::fromJson(fixtureAnswer("campaigns", "draft_campaign.json")).object();
    draft[QStringLiteral("campaignUid")] = QStringLiteral("cmp-7");
    h.client->script("GET", kCampaignPath, 200, QJsonDocument(draft).toJson(QJsonDocument::Compact));
    h.client->script("GET", kTenant + QStringLiteral("/product-groups"), 200,
                     fixtureAnswer("campaigns", "product_groups.json"));
    h.client->script("GET", kTenant + QStringLiteral("/stores"), 200, fixtureAnswer("campaigns", "stores.json"));
    // The customer groups are set as the client's general answer and not tied to a method and path
    // like the ones above.
    h.client->answer = RecordingClient::respond(200, fixtureAnswer("campaigns", "customer_groups.json"));
}

void openCampaignName(H& h)
{
    loadCampaign(h);
    auto api = coreApiOver(h.client);
    // The campaign is loaded in full before its name dialog opens, because the dialog works on
    // this cubit's state. Keeping the cubit in the fixture also lets TearDown close it.
    h.campaign = CampaignOpenCubit::create(QStringLiteral("cmp-7"), CampaignRepository(api),
                                           ProductGroupRepository(api), StoreRepository(api));
    pumpUntil([&] { return h.campaign->state().campaignData.isComplete(); });
    spawn(CampaignChangeNameDialog::open(&h.window, h.campaign), QStringLiteral("test"));
    pumpUntil([&] { return h.find(QStringLiteral("campaignEditNameDialog")) != nullptr; });
}

void renameCampaign(H& h, int status, QByteArray answer)
{
    settle();
    QLineEdit* name = h.find<GlobalTextFieldWidget>(QStringLiteral("campaignEditName"))->lineEdit();
    name->setFocus();
    // Moves the cursor to the end without selecting, so the typed text is added after the existing
    // name. If the text were left selected, typing would replace it.
    name->end(false);
    typeText(QStringLiteral(" 2025"));
    h.client->script("PUT", kCampaignPath, status, std::move(answer));
}

void openCampaign(H& h)
{
    loadCampaign(h);
    auto api = coreApiOver(h.client);
    // Unlike openCampaignName, this gives the dialog repositories and a uid, so the dialog does
    // its own loading. The options button is the sign that it is ready, and it is also what
    // deleteCampaign clicks next.
    spawn(CampaignOpenDialog::open(&h.window,
                                   {CampaignRepository(api),
                                    ProductGroupRepository(api),
                                    StoreRepository(api),
                                    BrandRepository(api),
                                    CustomerGroupRepository(api),
                                    {PriceRepository(api), ProductRepository(api)}},
                                   QStringLiteral("cmp-7")),
          QStringLiteral("test"));
    pumpUntil([&] { return h.find(QStringLiteral("campaignOptions")) != nullptr; });
}

void deleteCampaign(H& h)
{
    // The entry is found by its localised text, so this works in whichever language is current.
    h.chooseFromMenu(QStringLiteral("campaignOptions"), AppLocalizations::current().delete_(), true);
}

void openCampaignRules(H& h)
{
    // Loads the same draft as loadCampaign and waits for complete data before opening the dialog,
    // which takes the cubit as well as repositories of its own.
    QJsonObject draft = QJsonDocument::fromJson(fixtureAnswer("campaigns", "draft_campaign.json")).object();
    draft[QStringLiteral("campaignUid")] = QStringLiteral("cmp-7");
    h.client->script("GET", kCampaignPath, 200, QJsonDocument(draft).toJson(QJsonDocument::Compact));
    h.client->script("GET", kTenant + QStringLiteral("/product-groups"), 200,
                     fixtureAnswer("campaigns", "product_groups.json"));
    h.client->script("GET", kTenant + QStringLiteral("/stores"), 200, fixtureAnswer("campaigns", "stores.json"));
    h.client->answer = RecordingClient::respond(200, fixtureAnswer("campaigns", "customer_groups.json"));
    auto api = coreApiOver(h.client);
    h.campaign = CampaignOpenCubit::create(QStringLiteral("cmp-7"), CampaignRepository(api),
                                           ProductGroupRepository(api), StoreRepository(api));
    pumpUntil([&] { return h.campaign->state().campaignData.isComplete(); });
    spawn(CampaignDiscountAndRulesDialog::open(&h.window, h.campaign,
                                               {CampaignRepository(api), CustomerGroupRepository(api)}),
          QStringLiteral("test"));
    pumpUntil([&] { return h.find(QStringLiteral("campaignDiscountAndRulesDialog")) != nullptr; });
}

void changeCampaignDiscount(H& h, int status, QByteArray answer)
{
    settle();
    auto* discount = h.find<GlobalAmountTextFieldWidget>(QStringLiteral("campaignDiscountAmount"));
    // The field is checked before it is dereferenced; if it is absent, neither the text nor the
    // PUT answer is set up, and the failure is on record.
    ASSERT_NE(discount, nullptr);
    h.replaceText(discount->field()->lineEdit(), QStringLiteral("20"));
    h.client->script("PUT", kCampaignPath, status, std::move(answer));
}

// ---- Transfers and purchase orders

void openIpoCreate(H& h)
{
    h.client->script("GET", kTenant + QStringLiteral("/stores"), 200, fixtureAnswer("campaigns", "stores.json"));
    auto api = coreApiOver(h.client);
    // The tenant, organization and store are passed in by hand and match SetUp, which makes the
    // create request go to kIpoPath.
    auto cubit = std::make_shared<InternalPurchaseOrderCreateCubit>(
        InternalPurchaseOrderCreateRepositories{StoreRepository(api), InternalPurchaseRepository(api)},
        QStringLiteral("tenant-1"), QStringLiteral("org-1"), QStringLiteral("store-oslo"));
    spawn(cubit->onInit(), QStringLiteral("test"));
    spawn(CreateInternalPurchaseOrderDialog::open(&h.window, cubit), QStringLiteral("test"));
    pumpUntil([&] { return h.find(QStringLiteral("createInternalPurchaseOrderConfirm")) != nullptr; });
}

void prepareIpoCreate(H& h, int status, QByteArray answer)
{
    settle();
    // The sending store is chosen before the receiving one, both from the first row of their menu.
    h.chooseByKeys(QStringLiteral("createInternalPurchaseOrderFromStore"), 0);
    h.chooseByKeys(QStringLiteral("createInternalPurchaseOrderToStore"), 0);
    h.client->script("POST", kIpoPath, status, std::move(answer));
    // Focus is put on the confirm button, away from the choice fields, before the row presses
    // Ctrl+Enter.
    h.find(QStringLiteral("createInternalPurchaseOrderConfirm"))->setFocus();
}

void openPoCreate(H& h)
{
    // This base is the device's store; its addresses and warehouses hang below it, while
    // currencies, suppliers and the store list belong to the tenant.
    const QString store = kTenant + QStringLiteral("/stores/store-oslo");
    const auto fixture = [](const char* name) { return fixtureAnswer("create_purchase_order", name); };
    h.client->script("GET", store, 200, fixture("store.json"));
    h.client->script("GET", kTenant + QStringLiteral("/currencies"), 200, fixture("currencies.json"));
    h.client->script("GET", kTenant + QStringLiteral("/suppliers"), 200, fixture("suppliers.json"));
    h.client->script("GET", store + QStringLiteral("/addresses"), 200, fixture("addresses.json"));
    h.client->script("GET", kTenant + QStringLiteral("/stores"), 200, fixture("stores.json"));
    h.client->script("GET", store + QStringLiteral("/warehouses"), 200, fixture("warehouses.json"));
    auto api = coreApiOver(h.client);
    CreatePurchaseOrderDialogRepositories r{{StoreRepository(api), CurrencyRepository(api), SupplierRepository(api),
                                             PurchaseRepository(api), OrderRepository(api)},
                                            WarehouseRepository(api)};
    spawn(CreatePurchaseOrderDialog::open(&h.window, std::move(r)), QStringLiteral("test"));
    // Waiting for the confirm button alone would be too early: the supplier field may still be
    // loading its list, and preparePoCreate needs its button to open the menu by keys.
    pumpUntil([&] {
        GlobalDropDownButtonBase* supplier = h.dropdown(QStringLiteral("createPurchaseOrderSupplier"));
        return h.find(QStringLiteral("createPurchaseOrderConfirm")) && supplier;
    });
}

void preparePoCreate(H& h, int status, QByteArray answer)
{
    settle();
    h.chooseByKeys(QStringLiteral("createPurchaseOrderSupplier"), 0);
    h.client->script("POST", kPoCreatePath, status, std::move(answer));
}

void openPoOpen(H& h)
{
    // The order, its store and its supplier are separate requests, so each has its own answer. The
    // receivements are an empty first page: no items and a total of 0.
    h.client->script("GET", kPoOpenPath, 200, fixtureAnswer("purchase_order_open", "order.json"));
    h.client->script("GET", kTenant + QStringLiteral("/stores/store-1"), 200, fixtureAnswer("tenant", "store.json"));
    h.client->script("GET", kTenant + QStringLiteral("/suppliers/sup-1"), 200,
                     fixtureAnswer("purchase_order_open", "supplier.json"));
    h.client->script("GET", kTenant + QStringLiteral("/stores/store-1/receivements"), 200,
                     R"({"items":[],"paging":{"pageNumber":1,"pageSize":30,"totalCount":0}})");
    auto api = coreApiOver(h.client);
    PurchaseOrderDialogRepositories r{
        {SupplierRepository(api), StoreRepository(api), PurchaseRepository(api), ReceivementRepository(api)},
        {PurchaseRepository(api), ReceivementRepository(api), WarehouseRepository(api), OrderRepository(api)},
        {OrderRepository(api), NotificationRepository(api), TemplateRepository(api)},
        {PurchaseRepository(api), WarehouseRepository(api), OrderRepository(api), NotificationRepository(api)},
        {ConfigRepository(api), PrinterRepository(api), ProductRepository(api)},
        {}};
    // The cubit takes its repositories from r.open before r is moved into the dialog two
    // statements later; the other way round it would read from a moved-from object.
    h.po = std::make_shared<PurchaseOrderOpenCubit>(r.open, UserManager::instance().user());
    spawn(h.po->onInit(QStringLiteral("po-open-1"), QStringLiteral("store-1")), QStringLiteral("test"));
    spawn(PurchaseOrderDialog::open(&h.window, std::move(r), h.po), QStringLiteral("test"));
    pumpUntil([&] { return h.find(QStringLiteral("purchaseOrderMoreButton")) != nullptr; });
}

void openFreight(H& h)
{
    // Leaves two dialogs on the window, the order below and the freight dialog on top. The test of
    // the overlay relies on the top one being the last layer.
    openPoOpen(h);
    QTest::mouseClick(h.find<GlobalButton>(QStringLiteral("purchaseOrderFreightButton")), Qt::LeftButton);
    pumpUntil([&] { return h.find(QStringLiteral("freightCostDialog")) != nullptr; });
}

void typeFreight(H& h, int status, QByteArray answer)
{
    settle();
    // The name belongs to the amount widget; the text goes into the line edit inside it.
    h.replaceText(h.find<GlobalAmountTextFieldWidget>(QStringLiteral("freightCostField"))->field()->lineEdit(),
                  QStringLiteral("12.50"));
    h.client->script("PUT", kPoOpenPath, status, std::move(answer));
}

void deletePo(H& h)
{
    h.chooseFromMenu(QStringLiteral("purchaseOrderMoreButton"), AppLocalizations::current().deletePurchaseOrder(),
                     true);
}

// ---- Pricelists

// Opens Summer prices with the prices of the fixture named prices.
void openPricelistWith(H& h, const char* prices)
{
    // Answers by rule instead of by script. A GET ending in /pl-summer gives the pricelist itself;
    // any other GET, and a search for prices by whatever method, gives the chosen prices.
    // Everything else, such as PUT on the pricelist or POST to /prices/batch, returns nothing here
    // and is left to the answers the cases script. The pricelist test has to come first, as the
    // second condition would accept that GET too.
    h.client->responder = [prices](const RecordingClient::Sent& s) -> std::optional<api::HttpResponse> {
        const QString path = s.url.path();
        if (s.method == QLatin1String("GET") && path.endsWith(QLatin1String("/pl-summer")))
            return RecordingClient::respond(200, fixtureAnswer("pricelists", "pricelist.json"));
        if (s.method == QLatin1String("GET") || path.endsWith(QLatin1String("/prices/search")))
            return RecordingClient::respond(200, fixtureAnswer("pricelists", prices));
        return std::nullopt;
    };
    auto api = coreApiOver(h.client);
    // The pointer in prices is copied into the responder, not its characters. The callers pass
    // string literals, which last for the whole run.
    spawn(PricelistOpenDialog::open(&h.window, {PriceRepository(api), ProductRepository(api)},
                                    QStringLiteral("pl-summer")),
          QStringLiteral("test"));
}

void openPricelist(H& h)
{
    openPricelistWith(h, "prices.json");
    // Ready means that four price fields exist, one for each price expected from prices.json. The
    // row that saves prices depends on this when it takes the field at index 1.
    pumpUntil([&] {
        return h.window.findChildren<GlobalListItemNumberFieldWidget*>(QStringLiteral("pricelistPriceNewPrice")).size()
            == 4;
    });
}

PricelistOpenDialog* pricelistDialog(const H& h)
{
    return h.find<PricelistOpenDialog>(QStringLiteral("pricelistOpenDialog"));
}

void openPricelistThen(H& h, const std::function<void(H&)>& sub)
{
    // The pricelist is left to settle before the second dialog is opened from it, so late loading
    // doesn't disturb the new dialog's focus.
    openPricelist(h);
    settle();
    sub(h);
}

void openRename(H& h)
{
    openPricelistThen(h, [](H& h) {
        QTest::mouseClick(h.find<GlobalButton>(QStringLiteral("pricelistEditName")), Qt::LeftButton);
        pumpUntil([&] { return h.find<GlobalTextFieldWidget>(QStringLiteral("pricelistRenameName")) != nullptr; });
    });
}

void openAddPrice(H& h)
{
    openPricelistThen(h, [](H& h) {
        // The product is made by hand and the dialog opened directly, which skips the product
        // search. It gets the open pricelist dialog as its parent and shares that dialog's cubit,
        // so the pricelist has to be open first.
        Product product;
        product.productUid = QStringLiteral("prod-pump");
        product.name = QStringLiteral("Floor pump");
        product.sku = QStringLiteral("PUMP-1");
        PricelistOpenDialog* dialog = pricelistDialog(h);
        spawn(PricelistOpenAddProductDialog::open(dialog, dialog->cubit(), product), QStringLiteral("test"));
        pumpUntil([&] { return h.find(QStringLiteral("pricelistAddProductDialog")) != nullptr; });
    });
}

// Summer prices with no prices left, so it can be deleted.
void openEmptyPricelist(H& h)
{
    openPricelistWith(h, "prices_none.json");
    // The dialog pointer is tested first because polling starts before the dialog exists. The
    // options button alone isn't enough: until the state says the list can be deleted, the menu
    // may not offer the entry.
    pumpUntil([&] {
        PricelistOpenDialog* dialog = pricelistDialog(h);
        return dialog && dialog->cubit()->state().canDeletePricelist()
            && h.find(QStringLiteral("pricelistOptions")) != nullptr;
    });
}

void deletePricelist(H& h)
{
    h.chooseFromMenu(QStringLiteral("pricelistOptions"), AppLocalizations::current().delete_(), true);
}

// ---- Returns to the supplier

void openRma(H& h)
{
    // Four answers are set before the cubit starts loading. The store comes from the tenant
    // fixtures and the supplier from those of purchase orders.
    h.client->script("GET", kRmaPath, 200, fixtureAnswer("rma_order_open", "order.json"));
    h.client->script("GET", kTenant + QStringLiteral("/stores/store-oslo"), 200, fixtureAnswer("tenant", "store.json"));
    h.client->script("GET", kTenant + QStringLiteral("/suppliers/sup-1"), 200,
                     fixtureAnswer("purchase_order_open", "supplier.json"));
    h.client->script("GET", kTenant + QStringLiteral("/reasons"), 200, fixtureAnswer("rma_order_open", "reasons.json"));
    // The cubit is kept in the fixture because the reason and line dialogs work on the same
    // return, and the overlay test calls its write methods directly.
    h.rma = std::make_shared<RMAOrderOpenCubit>(h.rmaRepositories().open, QStringLiteral("rma-1"));
    spawn(h.rma->onInit(), QStringLiteral("test"));
    spawn(RmaOrderOpenDialog::open(&h.window, h.rmaRepositories(), h.rma), QStringLiteral("test"));
    pumpUntil([&] { return h.find(QStringLiteral("rmaOrderOpenBody")) != nullptr; });
    // The body can appear before the last answers have been taken in, so a little more event loop
    // time passes before the next step.
    pumpEvents(100);
}

void openRmaThen(H& h, const std::function<void(H&)>& sub)
{
    openRma(h);
    sub(h);
}

void deleteRma(H& h)
{
    h.chooseFromMenu(QStringLiteral("rmaOrderMoreButton"), AppLocalizations::current().delete_(), true);
}

void openRmaReason(H& h)
{
    openRmaThen(h, [](H& h) {
        // The reason dialog is reached through its button in the open return, so the return must
        // be open and showing.
        QTest::mouseClick(h.find<GlobalButton>(QStringLiteral("rmaOrderEditReasonButton")), Qt::LeftButton);
        pumpUntil([&] { return h.find(QStringLiteral("rmaOrderReasonDialog")) != nullptr; });
    });
}

void pickRmaReason(H& h, int status, QByteArray answer)
{
    settle();
    auto* reasons = h.find<ReasonDropdownWidget>(QStringLiteral("rmaOrderReasonDropdown"));
    ASSERT_NE(reasons, nullptr);
    // The menu is opened by a call and its row clicked with the mouse, in contrast to
    // chooseByKeys. Both pointers are checked before use.
    reasons->openMenu();
    ASSERT_NE(reasons->menu(), nullptr);
    // By code: A1 asks for no reference.
    QWidget* item = reasons->menu()->row(0);
    QTest::mouseClick(item, Qt::LeftButton, {}, item->rect().center());
    // Choosing a reason can change the form, so it settles before the answer is scripted and focus
    // moves to the submit button.
    settle();
    h.client->script("PUT", kRmaPath, status, std::move(answer));
    h.find(QStringLiteral("rmaOrderReasonSubmit"))->setFocus();
}

void openRmaLine(H& h)
{
    openRmaThen(h, [](H& h) {
        // The product's suppliers are scripted before the form cubit is created, since the cubit
        // is given the supplier repository and may ask for them early.
        h.client->script("GET", kTenant + QStringLiteral("/products/prod-new/suppliers"), 200,
                         fixtureAnswer("purchasing", "supplier_products.json"));
        StoreProduct product;
        product.productUid = QStringLiteral("prod-new");
        product.name = QStringLiteral("Helmet Pro");
        // The form takes the supplier repository from the open return's cubit and the supplier uid
        // sup-1, the supplier that openRma scripts.
        auto form = std::make_shared<RMAOrderAddProductFormCubit>(
            product, std::nullopt, h.rma->repositories().suppliers, QStringLiteral("sup-1"));
        auto api = coreApiOver(h.client);
        spawn(RMAOrderAddProductFormDialog::open(
                  &h.window, h.rma, {ProductRepository(api), WarehouseRepository(api), StockRepository(api)}, form),
              QStringLiteral("test"));
        pumpUntil([&] { return h.find(QStringLiteral("rmaOrderAddProductCostPrice")) != nullptr; });
    });
}

void fillRmaLine(H& h, int status, QByteArray answer)
{
    settle();
    // The names belong to wrapping widgets, so the line edit is looked up inside them. Cost price
    // is set to 10 and quantity to 2 before the POST is scripted.
    h.replaceText(h.find(QStringLiteral("rmaOrderAddProductCostPrice"))->findChild<QLineEdit*>(), QStringLiteral("10"));
    h.replaceText(h.find(QStringLiteral("rmaOrderAddProductQuantity"))->findChild<QLineEdit*>(), QStringLiteral("2"));
    h.client->script("POST", kRmaPath + QStringLiteral("/items"), status, std::move(answer));
}

// The body of a refusal; each case pairs it with a status of 409 or 422. It carries a code and a
// message, which gives the banner something to show.
QByteArray refused() { return R"({"code":"ErrRefused","message":"Not now"})"; }

// A row reads: name, method, path of the write, how to open, how to prepare, how to set it off,
// then the expected end and an extra check. The last two are left out where the write succeeds.
// CreateCampaignRefused, for instance, answers the POST with 422 and expects the dialog to stay
// open with a banner. The rows use the path constants, so the table has to stand after them.
const Case kCases[] = {
    {"CreateCampaign", "POST", at(kCampaignsPath), openCampaignCreate,
     [](H& h) { fillCampaignCreate(h, 200, fixtureAnswer("campaigns", "draft_campaign.json")); }, ctrlEnter},
    {"CreateCampaignRefused", "POST", at(kCampaignsPath), openCampaignCreate,
     [](H& h) { fillCampaignCreate(h, 422, refused()); }, ctrlEnter, WriteDialogEnd::staysOpen, bannerShown},
    {"CampaignDiscountAndRules", "PUT", at(kCampaignPath), openCampaignRules,
     [](H& h) {
         // The answer carries the uid that was asked for, so the saved campaign is the same one
         // that is open.
         QJsonObject saved = QJsonDocument::fromJson(fixtureAnswer("campaigns", "draft_campaign.json")).object();
         saved[QStringLiteral("campaignUid")] = QStringLiteral("cmp-7");
         changeCampaignDiscount(h, 200, QJsonDocument(saved).toJson(QJsonDocument::Compact));
     },
     ctrlEnter},
    {"CampaignDiscountAndRulesRefused", "PUT", at(kCampaignPath), openCampaignRules,
     [](H& h) { changeCampaignDiscount(h, 422, refused()); }, ctrlEnter, WriteDialogEnd::staysOpen, bannerShown},
    {"CampaignName", "PUT", at(kCampaignPath), openCampaignName,
     [](H& h) { renameCampaign(h, 200, fixtureAnswer("campaigns", "draft_campaign.json")); }, ctrlEnter},
    {"CampaignNameRefused", "PUT", at(kCampaignPath), openCampaignName, [](H& h) { renameCampaign(h, 422, refused()); },
     ctrlEnter, WriteDialogEnd::staysOpen, bannerShown},
    {"CampaignDelete", "DELETE", at(kCampaignPath), openCampaign,
     [](H& h) { h.client->script("DELETE", kCampaignPath, 204, {}); }, deleteCampaign},
    {"CreateInternalPurchaseOrder", "POST", at(kIpoPath), openIpoCreate,
     [](H& h) {
         // The fixture's status is replaced by NEW, so the answer looks like an order that was
         // just created.
         api::Json created = loadWireFixture("internal_purchase_orders", "order.json");
         created["status"] = "NEW";
         prepareIpoCreate(h, 200, moreBody(created));
     },
     ctrlEnter},
    {"CreateInternalPurchaseOrderRefused", "POST", at(kIpoPath), openIpoCreate,
     [](H& h) { prepareIpoCreate(h, 422, refused()); }, ctrlEnter, WriteDialogEnd::staysOpen, bannerShown},
    {"CreatePurchaseOrder", "POST", at(kPoCreatePath), openPoCreate,
     [](H& h) { preparePoCreate(h, 200, fixtureAnswer("create_purchase_order", "created_order.json")); }, ctrlEnter},
    {"CreatePurchaseOrderRefused", "POST", at(kPoCreatePath), openPoCreate,
     [](H& h) { preparePoCreate(h, 422, refused()); }, ctrlEnter, WriteDialogEnd::staysOpen, bannerShown},
    {"PurchaseOrderDelete", "DELETE", at(kPoOpenPath), openPoOpen,
     [](H& h) { h.client->script("DELETE", kPoOpenPath, 204, {}); }, deletePo},
    {"PurchaseOrderDeleteRefused", "DELETE", at(kPoOpenPath), openPoOpen,
     [](H& h) { h.client->script("DELETE", kPoOpenPath, 409, refused()); }, deletePo, WriteDialogEnd::staysOpen,
     bannerShown},
    {"PurchaseOrderFreight", "PUT", at(kPoOpenPath), openFreight,
     [](H& h) { typeFreight(h, 200, fixtureAnswer("purchase_order_open", "order.json")); }, ctrlEnter},
    {"PurchaseOrderFreightRefused", "PUT", at(kPoOpenPath), openFreight, [](H& h) { typeFreight(h, 409, refused()); },
     ctrlEnter, WriteDialogEnd::staysOpen, bannerShown},
    {"PricelistSavePrices", "POST", at(kPricelistPath + QStringLiteral("/prices/batch")), openPricelist,
     [](H& h) {
         settle();
         // Preparing a row only sets up the answer and the edit; the request itself is sent by the
         // Ctrl+Enter that ends the row.
         h.client->script("POST", kPricelistPath + QStringLiteral("/prices/batch"), 200,
                          fixtureAnswer("pricelists", "batch_done.json"));
         auto fields =
             h.window.findChildren<GlobalListItemNumberFieldWidget*>(QStringLiteral("pricelistPriceNewPrice"));
         // Changes the second of the four prices, the one at index 1. One changed field is enough
         // to give the batch something to save.
         h.replaceText(fields.at(1)->lineEdit(), QStringLiteral("15"));
     },
     ctrlEnter},
    {"PricelistRename", "PUT", at(kPricelistPath), openRename,
     [](H& h) {
         settle();
         // No focus is set here: the name field is expected to hold it when the dialog opens. The
         // cursor moves to the end so that the year is added after the name.
         h.find<GlobalTextFieldWidget>(QStringLiteral("pricelistRenameName"))->lineEdit()->end(false);
         typeText(QStringLiteral(" 2025"));
         h.client->script("PUT", kPricelistPath, 200, fixtureAnswer("pricelists", "pricelist.json"));
     },
     [](H&) { tap(Qt::Key_Return); }},
    {"PricelistRenameRefused", "PUT", at(kPricelistPath), openRename,
     [](H& h) {
         settle();
         // The same edit as in the accepted rename, so the two rows differ only in the answer: 409
         // with the refusal here.
         h.find<GlobalTextFieldWidget>(QStringLiteral("pricelistRenameName"))->lineEdit()->end(false);
         typeText(QStringLiteral(" 2025"));
         h.client->script("PUT", kPricelistPath, 409, refused());
     },
     [](H&) { tap(Qt::Key_Return); }, WriteDialogEnd::staysOpen, bannerShown},
    {"PricelistAddPrice", "POST", at(kPricelistPath + QStringLiteral("/prices")), openAddPrice,
     [](H& h) {
         settle();
         // Nothing is typed, the price is added as the dialog suggests it. The answer is the first
         // entry of the items in prices.json, a single price and not a list.
         h.client->script("POST", kPricelistPath + QStringLiteral("/prices"), 200,
                          moreBody(loadWireFixture("pricelists", "prices.json").at("items").at(0)));
     },
     ctrlEnter},
    {"PricelistDelete", "DELETE", at(kPricelistPath), openEmptyPricelist,
     [](H& h) { h.client->script("DELETE", kPricelistPath, 204, {}); }, deletePricelist},
    {"PricelistDeleteRefused", "DELETE", at(kPricelistPath), openEmptyPricelist,
     [](H& h) { h.client->script("DELETE", kPricelistPath, 409, refused()); }, deletePricelist,
     WriteDialogEnd::staysOpen, bannerShown},
    {"RmaDelete", "DELETE", at(kRmaPath), openRma, [](H& h) { h.client->script("DELETE", kRmaPath, 204, {}); },
     deleteRma},
    {"RmaReason", "PUT", at(kRmaPath), openRmaReason,
     [](H& h) { pickRmaReason(h, 200, fixtureAnswer("rma_order_open", "order.json")); }, ctrlEnter},
    {"RmaReasonRefused", "PUT", at(kRmaPath), openRmaReason, [](H& h) { pickRmaReason(h, 409, refused()); }, ctrlEnter,
     WriteDialogEnd::staysOpen, bannerShown},
    {"RmaAddLine", "POST", at(kRmaPath + QStringLiteral("/items")), openRmaLine,
     [](H& h) { fillRmaLine(h, 200, fixtureAnswer("rma_order_open", "order.json")); }, ctrlEnter},
    {"RmaAddLineRefused", "POST", at(kRmaPath + QStringLiteral("/items")), openRmaLine,
     [](H& h) { fillRmaLine(h, 409, refused()); }, ctrlEnter, WriteDialogEnd::staysOpen, bannerShown},
};

TEST_P(BackofficeWriteDialogsCloseMore, StaysOpenWhileItWritesAndSendsOnce)
{
    // The fixture passes itself, so the functions of the row work on the same window and client
    // that the runner watches.
    runWriteDialogCase(*this, window, *client, GetParam());
}

INSTANTIATE_TEST_SUITE_P(Dialogs, BackofficeWriteDialogsCloseMore, ::testing::ValuesIn(kCases), writeDialogCaseName<H>);

// The same dialogs closed by Escape, their close button and a press outside.
class BackofficeWriteDialogsCloseMoreCloseWays : public BackofficeWriteDialogsCloseMore {};

// This needs its own fixture class: an instantiation applies to every TEST_P of its suite, so
// under a single class both tests would run with both tables. The class adds nothing else.
TEST_P(BackofficeWriteDialogsCloseMoreCloseWays, GiveTheKeysBackToTheControlThatOpenedThem)
{
    runWriteDialogCase(*this, window, *client, GetParam());
}

INSTANTIATE_TEST_SUITE_P(Dialogs, BackofficeWriteDialogsCloseMoreCloseWays, ::testing::ValuesIn(withCloseWays(kCases)),
                         writeDialogCaseName<H>);

// The transfer from Oslo to Bergen, new, with its stores' warehouses and stock.
void openIpo(H& h)
{
    const QString order = kIpoPath + QStringLiteral("/ipo-1");
    // The order from the fixture is given the status NEW, which makes it a transfer that has not
    // gone further yet.
    api::Json fresh = loadWireFixture("internal_purchase_orders", "order.json");
    fresh["status"] = "NEW";
    h.client->script("GET", order, 200, moreBody(fresh));
    h.client->script("GET", kTenant + QStringLiteral("/stores/store-oslo/warehouses"), 200,
                     fixtureAnswer("internal_purchase_orders", "warehouses_oslo.json"));
    h.client->script("GET", kTenant + QStringLiteral("/stores/store-bergen/warehouses"), 200,
                     fixtureAnswer("internal_purchase_orders", "warehouses_bergen.json"));
    // Stock is looked up with a POST, so this is a read despite its method and has to be scripted
    // along with the GETs.
    h.client->script("POST", kTenant + QStringLiteral("/products/stock"), 200,
                     fixtureAnswer("internal_purchase_orders", "stock.json"));
    auto api = coreApiOver(h.client);
    InternalPurchaseOrderDialogRepositories r{
        {InternalPurchaseRepository(api), WarehouseRepository(api), StockRepository(api)},
        ProductRepository(api),
        {ConfigRepository(api), PrinterRepository(api), ProductRepository(api)}};
    // As in openPoOpen, the form's repositories are copied out of r before r is moved into the
    // dialog.
    h.ipo = std::make_shared<InternalPurchaseOrderOpenFormCubit>(r.form, QStringLiteral("org-1"),
                                                                 QStringLiteral("tenant-1"));
    // Fills in just the fields this dialog is given: uid, name, default warehouse and
    // organization. Both stores belong to org-1, the organization in the order's path.
    const auto store = [](const char* uid, const char* name, const char* warehouse) {
        Store s;
        s.storeUid = QString::fromLatin1(uid);
        s.name = QString::fromLatin1(name);
        s.defaultWarehouseUid = QString::fromLatin1(warehouse);
        s.organizationUid = QStringLiteral("org-1");
        return s;
    };
    spawn(InternalPurchaseOrderOpenDialog::open(&h.window, std::move(r), h.ipo,
                                                store("store-oslo", "Oslo", "wh-oslo-1"), QStringLiteral("ipo-1"),
                                                store("store-bergen", "Bergen", "wh-bergen-1")),
          QStringLiteral("test"));
    // The info row shows that the order has arrived; the extra time is for the warehouses and
    // stock that follow it.
    pumpUntil([&] { return h.find(QStringLiteral("internalPurchaseOrderInfoRow")) != nullptr; });
    pumpEvents(100);
}

// ---- What the order dialogs' frames cover

class BackofficeWriteDialogsCover : public BackofficeWriteDialogsCloseMore {};

// One write made by calling a cubit, with the request it should lead to and the frame it should
// cover.
struct CoverCase {
    const char* name;
    // Opens the dialog and fills the cubit that start uses; it has to run first, as the pointers
    // are null until then.
    std::function<void(H&)> open;
    // The object name of the dialog whose overlay is watched. In the row of the freight dialog
    // this is the upper dialog and not the order's frame.
    const char* frame;
    const char* method;
    QString path;
    int status;
    QByteArray answer;
    // Returns the task without waiting for it, so the test can look at the dialog while the write
    // is still going on.
    std::function<QCoro::Task<void>(H&)> start;
    // The write runs under the loading overlay (a line's runs under none).
    bool covered;
};

// Each of the order's writes covers its dialog while it runs and keeps it open; a line's write
// leaves the dialog uncovered but keeps it open too; the overlay goes with the answer.
TEST_F(BackofficeWriteDialogsCover, TheOrderDialogsCoverTheirWritesWhileTheyRun)
{
    // The line uids must exist in the order fixtures, because the removals below name them.
    const QString poLine = kPoOpenPath + QStringLiteral("/purchase-order-items/poi-a");
    const QString rmaLine = kRmaPath + QStringLiteral("/items/rmai-1");
    const QString ipoOrder = kIpoPath + QStringLiteral("/ipo-1");
    const QString ipoLine = ipoOrder + QStringLiteral("/items/line-3");
    const auto poOrder = [] { return fixtureAnswer("purchase_order_open", "order.json"); };
    const auto rmaOrder = [] { return fixtureAnswer("rma_order_open", "order.json"); };
    const CoverCase cases[] = {
        {"the purchase order's freight", openPoOpen, "purchaseOrderDialogFrame", "PUT", kPoOpenPath, 200, poOrder(),
         [](H& h) {
             PurchaseOrderGeneralFormData form;
             form.freight = 1250;
             return h.po->onGeneralDataUpdated(std::move(form));
         },
         true},
        {"the freight dialog's save", openFreight, "freightCostDialog", "PUT", kPoOpenPath, 409, refused(),
         [](H& h) {
             PurchaseOrderGeneralFormData form;
             form.freight = 1250;
             return h.po->onGeneralDataUpdated(std::move(form));
         },
         true},
        {"a purchase order line's removal", openPoOpen, "purchaseOrderDialogFrame", "DELETE", poLine, 409, refused(),
         [](H& h) { return h.po->onDeleteItem(QStringLiteral("poi-a")); }, false},
        {"the return's note", openRma, "rmaOrderOpenDialogFrame", "PUT", kRmaPath, 200, rmaOrder(),
         [](H& h) { return h.rma->onNoteChanged(QStringLiteral("Pick-up on Friday")); }, true},
        {"the return's own reference", openRma, "rmaOrderOpenDialogFrame", "PUT", kRmaPath, 200, rmaOrder(),
         [](H& h) { return h.rma->onOurReferenceChanged(QStringLiteral("WS-7")); }, true},
        {"the supplier's reference", openRma, "rmaOrderOpenDialogFrame", "PUT", kRmaPath, 409, refused(),
         [](H& h) { return h.rma->onSupplierReferenceChanged(QStringLiteral("NB-1")); }, true},
        {"a return line's removal", openRma, "rmaOrderOpenDialogFrame", "DELETE", rmaLine, 409, refused(),
         [](H& h) { return h.rma->onDeleteRMAOrderItem(QStringLiteral("rmai-1")); }, false},
        {"the transfer's note", openIpo, "internalPurchaseOrderOpenDialogFrame", "PUT", ipoOrder, 409, refused(),
         [](H& h) { return h.ipo->onUpdateOrderNote(QStringLiteral("Fragile")); }, true},
        {"a transfer line's removal", openIpo, "internalPurchaseOrderOpenDialogFrame", "DELETE", ipoLine, 409,
         refused(), [](H& h) { return h.ipo->onDeleteItem(QStringLiteral("line-3")); }, false},
    };
    for (const CoverCase& c : cases) {
        SCOPED_TRACE(c.name);
        c.open(*this);
        auto* frame = find<GlobalDialog>(QString::fromLatin1(c.frame));
        ASSERT_NE(frame, nullptr);
        settle();
        // The layer may be deleted once it is closed, and a QPointer then turns null instead of
        // dangling. That is why the checks below test the pointer before asking whether it is
        // finished.
        QPointer<DialogLayer> layer = DialogHost::of(&window)->layers().last();
        // Taken as a baseline instead of a fixed number, because the freight row already has the
        // order's dialog underneath.
        const qsizetype layers = DialogHost::of(&window)->layers().size();
        GlobalLoadingOverlayWidget* overlay = GlobalLoadingOverlayWidget::of(frame);
        // Loading has to be over by now; otherwise an overlay left from opening could pass for
        // that of the write.
        EXPECT_FALSE(overlay->isLoading());
        const QString method = QString::fromLatin1(c.method);
        client->script(method, c.path, c.status, c.answer);
        // The hold keeps the answer back, so the write stays under way until release. It must be
        // in place before the task starts, or the write could finish before anything is checked.
        client->hold(method, c.path);
        spawn(c.start(*this), QStringLiteral("test"));
        // The overlay is looked at only after the request has gone out. The count can be compared
        // with 1 because the record is emptied after each round.
        ASSERT_TRUE(pumpUntil([&] { return writeDialogSentCount(*client, method, c.path) == 1; }));
        pumpEvents(40);
        // True for writes of the order itself and false for the removal of a line, according to
        // the row.
        EXPECT_EQ(overlay->isLoading(), c.covered);
        // An unchanged number of layers means both that Escape closed nothing and that no question
        // was opened.
        tap(Qt::Key_Escape);
        pumpEvents(40);
        EXPECT_EQ(DialogHost::of(&window)->layers().size(), layers) << "Escape opens nothing while it writes";
        // Asks the frame to close without going through a key, to show that the refusal doesn't
        // depend on how the request comes in.
        frame->requestClose();
        pumpEvents(40);
        EXPECT_TRUE(layer && !layer->isFinished()) << "open while it writes";
        EXPECT_EQ(DialogHost::of(&window)->layers().size(), layers) << "nothing opens over it while it writes";
        client->release(method, c.path);
        // In rows without an overlay this holds at once, so the events run afterwards are what
        // give the answer time to arrive. It covers both outcomes, as the rows answer with 200 or
        // 409.
        EXPECT_TRUE(pumpUntil([&] { return !overlay->isLoading(); })) << "uncovered once answered";
        pumpEvents(40);
        EXPECT_TRUE(layer && !layer->isFinished()) << "an answered write of the order leaves it open";
        // Dialogs are closed before the cubits they use are let go, and the pause lets the closing
        // finish.
        DialogHost::of(&window)->closeAll();
        pumpEvents(40);
        // The first two rows both send PUT to kPoOpenPath. With the old record kept, the second
        // would start its count at 1 and seem to have been sent before it was.
        client->sent.clear();
        if (rma)
            rma->close();
        // An empty pointer also tells TearDown that there is nothing left to close.
        rma.reset();
        po.reset();
        ipo.reset();
    }
}

// ---- What Tab reaches in each of them

class BackofficeDialogTabChains : public BackofficeWriteDialogsCloseMore {};

struct TabChainCase {
    const char* name;
    std::function<void(H&)> open;
    // Pairs of controls (object names): Tab from the first lands on the second.
    QList<std::pair<QString, QString>> next{};
};

// The field of a name: the control inside it that takes the focus.
QWidget* tabStopNamed(H& h, const QString& name)
{
    QWidget* w = h.find(name);
    if (!w)
        return nullptr;
    if (w->focusPolicy() & Qt::TabFocus)
        return w;
    // Visibility is judged relative to the wrapper, so a control counts when nothing between it
    // and the wrapper is hidden.
    for (QWidget* c : w->findChildren<QWidget*>())
        if ((c->focusPolicy() & Qt::TabFocus) && c->isVisibleTo(w) && c->isEnabled())
            return c;
    return nullptr;
}

// Every back-office dialog: Tab from where the focus is when it opens reaches every control the
// mouse can take (required fields first of all), and so does Shift+Tab; a field that comes in later
// takes its place in the order.
TEST_F(BackofficeDialogTabChains, TabAndShiftTabReachEveryControlOfEveryDialog)
{
    const TabChainCase cases[] = {
        {"campaign create", openCampaignCreate},
        {"campaign create of a pricelist whose list comes late",
         [](H& h) {
             openCampaignCreate(h);
             settle();
             const QString lists = kTenant + QStringLiteral("/pricelists");
             h.client->script("GET", lists, 200, fixtureAnswer("pricelists", "pricelists.json"));
             // The list is held before the second campaign type is chosen, so the pricelist field
             // first appears without its button. After the release the button is created late, and
             // the pair below checks that Tab from the type still lands on it.
             h.client->hold("GET", lists);
             h.chooseByKeys(QStringLiteral("campaignCreateType"), 1);
             pumpUntil([&] { return h.find(QStringLiteral("campaignCreatePricelist")) != nullptr; });
             settle();
             h.client->release("GET", lists);
             // The wrapper has existed since the earlier wait, so this one looks for the button
             // inside it, which shows that the list has arrived.
             pumpUntil([&] {
                 auto* field = h.find(QStringLiteral("campaignCreatePricelist"));
                 return field && field->findChild<GlobalDropDownButtonBase*>() != nullptr;
             });
             settle();
         },
         {{QStringLiteral("campaignCreateType"), QStringLiteral("campaignCreatePricelist")}}},
        {"campaign", openCampaign},
        {"campaign name", openCampaignName},
        {"campaign discount and rules", openCampaignRules},
        {"transfer create", openIpoCreate},
        {"transfer", openIpo},
        {"purchase order create", openPoCreate},
        {"purchase order", openPoOpen},
        {"purchase order freight",
         [](H& h) {
             openPoOpen(h);
             // Here the freight dialog is opened from the keyboard, while openFreight clicks the
             // button. Focus therefore comes from the button when the dialog takes it over.
             h.find<GlobalButton>(QStringLiteral("purchaseOrderFreightButton"))->setFocus(Qt::TabFocusReason);
             tap(Qt::Key_Return);
             pumpUntil([&] { return h.find(QStringLiteral("freightCostDialog")) != nullptr; });
         }},
        {"pricelist", openPricelist},
        {"pricelist rename", openRename},
        {"pricelist add price", openAddPrice},
        {"return to supplier", openRma},
        {"return reason", openRmaReason},
        {"return line", openRmaLine},
    };
    for (const TabChainCase& c : cases) {
        SCOPED_TRACE(c.name);
        c.open(*this);
        settle();
        pumpEvents(100);
        // The topmost layer is the dialog under test; where a dialog was opened from another, the
        // lower one is left out of the walk.
        DialogLayer* layer = DialogHost::of(&window)->top();
        ASSERT_NE(layer, nullptr);
        QWidget* focused = QApplication::focusWidget();
        EXPECT_TRUE(focused && layer->isAncestorOf(focused))
            << "the dialog holds the focus when it opens, not "
            << (focused ? tabChainName(focused).toStdString() : std::string("nothing"));
        // The expectation above has already failed if this branch runs. Focus is moved to the
        // first usable control of the dialog anyway, so that the walks start inside it and can
        // still report what Tab misses.
        if (!focused || !layer->isAncestorOf(focused)) {
            const QList<QWidget*> any = layer->findChildren<QWidget*>();
            for (QWidget* w : any)
                if ((w->focusPolicy() & Qt::TabFocus) && w->isVisibleTo(layer) && w->isEnabled()) {
                    w->setFocus(Qt::OtherFocusReason);
                    break;
                }
        }
        // Tab and Shift+Tab are walked separately, because a control can be reachable in one
        // direction and skipped in the other.
        const TabWalks walks = walkTabBothWays(layer);
        // Comparing with an empty list, and not just testing for emptiness, makes a failure print
        // the names of the controls that were missed.
        EXPECT_EQ(controlsOutOfTabsReach(layer, walks.forward), QStringList{})
            << "Tab reaches: " << tabChainNames(walks.forward).join(QStringLiteral(", ")).toStdString();
        EXPECT_EQ(controlsOutOfTabsReach(layer, walks.backward), QStringList{})
            << "Shift+Tab reaches: " << tabChainNames(walks.backward).join(QStringLiteral(", ")).toStdString();
        for (const auto& [from, to] : c.next) {
            // The names are resolved only now, as a control that came in late didn't exist when
            // the table was built.
            QWidget* a = tabStopNamed(*this, from);
            QWidget* b = tabStopNamed(*this, to);
            ASSERT_TRUE(a && b) << from.toStdString() << " / " << to.toStdString();
            // The focus is set directly, so the single Tab that follows is the only step being
            // tested.
            a->setFocus(Qt::OtherFocusReason);
            pumpEvents(5);
            tap(Qt::Key_Tab);
            pumpEvents(5);
            EXPECT_EQ(QApplication::focusWidget(), b)
                << "Tab from " << from.toStdString() << " lands on "
                << (QApplication::focusWidget() ? tabChainName(QApplication::focusWidget()).toStdString()
                                                : std::string("nothing"));
        }
        // The same clearing as in the overlay test, with the campaign added because several rows
        // here open one. A cubit left over would otherwise stay alive beside the next dialog.
        DialogHost::of(&window)->closeAll();
        pumpEvents(40);
        client->sent.clear();
        if (rma)
            rma->close();
        if (campaign)
            campaign->close();
        rma.reset();
        campaign.reset();
        po.reset();
        ipo.reset();
    }
}

} // namespace backoffice_write_dialogs_close_more_tests
