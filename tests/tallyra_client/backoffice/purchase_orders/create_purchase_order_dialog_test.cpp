/*
 * Drives the create-purchase-order dialog in a real window, with key presses and now and then a
 * click, against a scripted client. The fixture prepares the device, the user and the window;
 * scriptLoad() sets the answers, open() starts the dialog as a coroutine, and its outcome lands in
 * a shared result. Tests pump events until a condition holds, then look up visible widgets by
 * object name and read the create bodies that were sent. The last test leaves out the dialog and
 * the client and shows the address section by itself.
 */
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QTest>

#include "backoffice/purchase_orders/create/create_purchase_order_dialog.h"
#include "backoffice/purchase_orders/create/purchase_order_address_selection.h"
#include "core/keyboard/key_router.h"
#include "core/state/spawn.h"
#include "data/models/device_info.h"
#include "data/models/tallyra_user.h"
#include "data/models/tenant_user.h"
#include "support/device_context_fixture.h"
#include "support/dropdown_menu.h"
#include "support/keys.h"
#include "support/pump.h"
#include "support/qstring_printer.h"
#include "support/recording_client.h"
#include "support/repository_cases.h"
#include "support/screenshot.h"
#include "widgets/banner.h"
#include "widgets/buttons.h"
#include "widgets/choice_controls.h"
#include "widgets/dialog_host.h"
#include "widgets/dropdown_button.h"
#include "widgets/error_view.h"
#include "widgets/global_dialog.h"
#include "widgets/list_tiles.h"
#include "widgets/text_field.h"

using namespace tallyra;
using namespace tallyra::test;

namespace create_purchase_order_dialog_tests {

const QString kStorePath = QStringLiteral("/tenants/tenant-n/stores/store-oslo");
const QString kCreatePath = kStorePath + QStringLiteral("/purchase-orders");

QByteArray dialogFixture(const char* name) { return fixtureAnswer("create_purchase_order", name); }

// The members are destroyed after TearDown, so everything that still uses the window or the client
// has to be finished there.
class CreatePurchaseOrderDialogTest : public ::testing::Test {
public:
    void SetUp() override
    {
        KeyRouter::instance().install();
        DeviceInfo info;
        info.tenantInfo.tenantUid = QStringLiteral("tenant-n");
        info.storeInfo.storeUid = QStringLiteral("store-oslo");
        info.storeInfo.name = QStringLiteral("Oslo City");
        info.currencyDenominations = {CurrencyDenomination{QStringLiteral("NOK"), 100, {}}};
        runTask(device.device().setDeviceInfo(info));
        TallyraUser user;
        user.tenantUid = QStringLiteral("tenant-n");
        TenantUser tenantUser;
        tenantUser.tenantRole = TenantRoleENUM::admin;
        user.tenantUser = tenantUser;
        device.user().setUser(user);
        window.resize(1280, 720);
        // Key presses and focus checks need an active window, so it is shown and activated before
        // any dialog opens on it.
        showActive(&window);
        // The banner is shared by the whole program but tied to this test's window, so TearDown
        // resets it before the window goes.
        GlobalBanner::init(&window);
    }
    void TearDown() override
    {
        // Closing a dialog lets the coroutine waiting in open() carry on. The pump after it gives
        // that coroutine time to end while the window still exists.
        DialogHost::of(&window)->closeAll();
        pumpEvents(20);
        GlobalBanner::reset();
    }

    // Sets the answers for a complete load. Besides the store, currencies, suppliers and addresses
    // that fill the form, the store and warehouse fields read their own lists, so these two are
    // scripted as well.
    void scriptLoad(const char* addresses = "addresses.json")
    {
        client->script("GET", kStorePath, 200, dialogFixture("store.json"));
        client->script("GET", QStringLiteral("/tenants/tenant-n/currencies"), 200, dialogFixture("currencies.json"));
        client->script("GET", QStringLiteral("/tenants/tenant-n/suppliers"), 200, dialogFixture("suppliers.json"));
        client->script("GET", kStorePath + QStringLiteral("/addresses"), 200, dialogFixture(addresses));
        client->script("GET", QStringLiteral("/tenants/tenant-n/stores"), 200, dialogFixture("stores.json"));
        client->script("GET", kStorePath + QStringLiteral("/warehouses"), 200, dialogFixture("warehouses.json"));
    }

    // Opens the dialog; the result lands in `result` when it closes.
    void open(CreatePurchaseOrderInputs inputs = {})
    {
        auto api = coreApiOver(client);
        CreatePurchaseOrderDialogRepositories r{{StoreRepository(api), CurrencyRepository(api), SupplierRepository(api),
                                                 PurchaseRepository(api), OrderRepository(api)},
                                                WarehouseRepository(api)};
        // The lambda captures nothing and gets all it needs as parameters. Parameters live in the
        // coroutine's frame, while captures would be gone with the lambda object once this
        // statement ends. The shared result is passed the same way, so the late write has a valid
        // target.
        spawn([](QWidget* at, CreatePurchaseOrderDialogRepositories r, CreatePurchaseOrderInputs in,
                 std::shared_ptr<std::optional<std::optional<PurchaseOrder>>> out) -> QCoro::Task<void> {
            auto opening = CreatePurchaseOrderDialog::open(at, std::move(r), std::move(in));
            *out = co_await std::move(opening);
        }(&window, r, std::move(inputs), result));
    }

    // Skips widgets that are hidden within the window, so a null result means "not shown" as well
    // as "not there". The tests use it for both.
    template <class T = QWidget>
    T* find(const QString& name) const
    {
        for (T* w : window.findChildren<T*>(name))
            if (w->isVisibleTo(&window))
                return w;
        return nullptr;
    }
    GlobalTextFieldWidget* field(const char* name) const { return find<GlobalTextFieldWidget>(QLatin1String(name)); }
    // The choice field, also inside a field that loads its own list.
    GlobalDropDownButtonBase* dropdown(const char* name) const
    {
        // Some fields are the dropdown itself, others a loader with the dropdown inside, and the
        // name sits on the outer widget. Callers need not know which; the result is null when
        // neither is visible.
        if (auto* direct = find<GlobalDropDownButtonBase>(QLatin1String(name)))
            return direct;
        if (auto* loading = find<DropdownLoaderBase>(QLatin1String(name)))
            return loading->findChild<GlobalDropDownButtonBase*>();
        return nullptr;
    }
    bool formShown() const
    {
        // The confirm button alone is not enough: the form counts as ready when the store field
        // also shows its choice. The checks run from left to right, so face() is not reached while
        // the dropdown is missing.
        return find(QStringLiteral("createPurchaseOrderConfirm")) && dropdown("createPurchaseOrderStore")
            && dropdown("createPurchaseOrderStore")->face()->shownText() == u"Oslo City";
    }
    // Opens the dropdown from the keyboard and takes its row-th choice with arrows and Enter.
    void chooseByKeys(GlobalDropDownButtonBase* box, int downs)
    {
        // Zero downs takes the row that is current when the menu opens. A failed ASSERT leaves
        // just this helper and not the test, so the caller checks the chosen value itself.
        ASSERT_TRUE(openMenuByKeys(box));
        for (int i = 0; i < downs; ++i)
            tap(Qt::Key_Down);
        tap(Qt::Key_Return);
        ASSERT_TRUE(pumpUntil([&] { return !box->isMenuOpen(); }));
        pumpEvents(20);
    }
    QList<QJsonObject> creates() const
    {
        QList<QJsonObject> out;
        for (const auto& s : client->sent)
            if (s.method == "POST" && s.url.path() == kCreatePath)
                out.append(QJsonDocument::fromJson(s.bodyText().value_or(QString()).toUtf8()).object());
        return out;
    }
    // The focus usually sits on an inner editor, so a focused child counts too. A null widget
    // gives false, which lets a test poll for a field that is not shown yet.
    static bool focused(QWidget* w)
    {
        QWidget* now = QApplication::focusWidget();
        return w && now && (w == now || w->isAncestorOf(now));
    }
    void shoot(const QString& name)
    {
        // The longer pump lets the window settle, so the picture does not catch it halfway through
        // a change.
        pumpEvents(300);
        screenshot(&window, name);
    }

    TestDeviceContext device;
    QWidget window;
    std::shared_ptr<RecordingClient> client = std::make_shared<RecordingClient>();
    // Two optionals tell three outcomes apart: the outer one is empty while the dialog is open,
    // the inner one is empty when it closed without an order, and otherwise it holds the order.
    std::shared_ptr<std::optional<std::optional<PurchaseOrder>>> result =
        std::make_shared<std::optional<std::optional<PurchaseOrder>>>();
};

// Supplier by keys, a rate typed with a point, Ctrl+Enter: the order goes out and the dialog closes
// with it. Before the supplier, Ctrl+Enter stops at the supplier's required message.
TEST_F(CreatePurchaseOrderDialogTest, TheWholeFormByKeyboardAndCtrlEnter)
{
    scriptLoad();
    open();
    const bool shownForm = pumpUntil([&] { return formShown(); });
    ASSERT_TRUE(shownForm);
    EXPECT_TRUE(focused(dropdown("createPurchaseOrderStore")->focusTarget())) << "the store field starts";

    tap(Qt::Key_Return, Qt::ControlModifier);
    // Gives a wrongly sent request time to reach the client; checking at once could pass before
    // anything had happened.
    pumpEvents(50);
    EXPECT_TRUE(creates().isEmpty());
    EXPECT_EQ(dropdown("createPurchaseOrderSupplier")->face()->shownError(), "The field is required.");
    shoot("create_purchase_order_missing_supplier");

    chooseByKeys(dropdown("createPurchaseOrderSupplier"), 0);
    ASSERT_TRUE(dropdown("createPurchaseOrderSupplier")->hasValue());
    EXPECT_EQ(dropdown("createPurchaseOrderSupplier")->face()->shownText(), "Euro Bikes GmbH");
    // The name belongs to a box around the rate, so the text field is looked up inside it.
    auto* rateBox = find(QStringLiteral("createPurchaseOrderExchangeRate"));
    ASSERT_TRUE(rateBox);
    GlobalTextFieldWidget* rate = rateBox->findChild<GlobalTextFieldWidget*>();
    ASSERT_TRUE(rate);
    // The supplier's rate of 1150 hundredths is shown with a comma and two decimals.
    EXPECT_EQ(rate->text(), "11,50");
    rate->editor()->setFocus(Qt::TabFocusReason);
    // Selecting all makes the typed text replace "11,50" instead of being added to it. "12.5" then
    // goes out as 1250.
    tap(Qt::Key_A, Qt::ControlModifier);
    typeText(QStringLiteral("12.5"));
    pumpEvents(20);

    // The stock proposal by Enter on its box.
    auto* suggest = find<GlobalCheckboxListTileWidget>(QStringLiteral("createPurchaseOrderSuggest"));
    ASSERT_TRUE(suggest);
    suggest->row()->setFocus(Qt::TabFocusReason);
    tap(Qt::Key_Return);
    // The warehouse field appears once the proposal is switched on, so its arrival shows that
    // Enter reached the box.
    ASSERT_TRUE(pumpUntil([&] { return find(QStringLiteral("createPurchaseOrderWarehouse")) != nullptr; }));
    // This box shows the opposite of the flag that is sent: it is ticked here, while
    // countReservedItems in the body below is false. Keep the two checks together when either side
    // changes.
    EXPECT_EQ(find<GlobalCheckboxListTileWidget>(QStringLiteral("createPurchaseOrderCountReserved"))->value(), true);
    shoot("create_purchase_order_stored_addresses_with_proposal");

    // The create answer is scripted this late because the first Ctrl+Enter must not have sent
    // anything that would use it.
    client->script("POST", kCreatePath, 200, dialogFixture("created_order.json"));
    tap(Qt::Key_Return, Qt::ControlModifier);
    // Waits for the dialog to close; the next check then makes sure that it closed with an order
    // and not empty-handed.
    ASSERT_TRUE(pumpUntil([&] { return result->has_value(); }));
    ASSERT_TRUE(result->value());
    EXPECT_EQ(result->value()->purchaseOrderUid, "po-new");
    const QList<QJsonObject> sent = creates();
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(sent[0].value("supplierUid").toString(), "sup-eur");
    EXPECT_EQ(sent[0].value("exchangeRate").toInteger(), 1250);
    EXPECT_EQ(sent[0].value("deliveryName").toString(), "Fjord Sport Oslo City");
    EXPECT_EQ(sent[0].value("autoOrderProposal").toObject().value("warehouseUid").toString(), "wh-oslo");
    EXPECT_FALSE(sent[0].value("autoOrderProposal").toObject().value("countReservedItems").toBool());
}

// An emptied rate fails the form at the rate field; a store without delivery addresses shows the
// four fields, typed by keys with the arrows moving between them.
TEST_F(CreatePurchaseOrderDialogTest, ManualEntryInAForeignCurrency)
{
    scriptLoad("no_addresses.json");
    CreatePurchaseOrderInputs inputs;
    // A single requested supplier is chosen on opening, so the form starts in Swedish kronor with
    // its rate of 95 hundredths, shown as "0,95".
    inputs.purchaseRequestSuppliers =
        QList<PurchaseRequestSupplier>{{QStringLiteral("sup-sek"), QStringLiteral("Svea")}};
    open(inputs);
    ASSERT_TRUE(pumpUntil([&] { return formShown() && field("purchaseOrderAddressName"); }));
    EXPECT_FALSE(dropdown("purchaseOrderDeliveryAddress"));
    for (const char* name : {"purchaseOrderAddressName", "purchaseOrderAddressStreet", "purchaseOrderAddressPostalCode",
                             "purchaseOrderAddressCity"})
        EXPECT_TRUE(field(name)) << name;
    // With no stored address to take it from, the name is filled in with the store's own.
    EXPECT_EQ(field("purchaseOrderAddressName")->text(), "Oslo City");
    auto* rate = find(QStringLiteral("createPurchaseOrderExchangeRate"))->findChild<GlobalTextFieldWidget*>();
    EXPECT_EQ(rate->text(), "0,95");

    field("purchaseOrderAddressName")->editor()->setFocus(Qt::TabFocusReason);
    tap(Qt::Key_A, Qt::ControlModifier);
    typeText(QStringLiteral("Svea Lager"));
    tap(Qt::Key_Down);
    EXPECT_TRUE(focused(field("purchaseOrderAddressStreet")));
    tap(Qt::Key_Down);
    EXPECT_TRUE(focused(field("purchaseOrderAddressPostalCode")));
    tap(Qt::Key_A, Qt::ControlModifier);
    // The letter is dropped while the digits around it stay, so "01x50" leaves "0150". The leading
    // zero survives because the code is handled as text.
    typeText(QStringLiteral("01x50"));
    EXPECT_EQ(field("purchaseOrderAddressPostalCode")->text(), "0150");
    // Typing leaves the cursor at the end of the text, and from there Right moves on to the next
    // field.
    tap(Qt::Key_Right);
    EXPECT_TRUE(focused(field("purchaseOrderAddressCity")));

    // The supplier's rate is not put back when the field is emptied. In a foreign currency an
    // empty rate stops the form, so no order goes out without one.
    rate->editor()->setFocus(Qt::TabFocusReason);
    tap(Qt::Key_A, Qt::ControlModifier);
    tap(Qt::Key_Backspace);
    tap(Qt::Key_Return, Qt::ControlModifier);
    pumpEvents(50);
    EXPECT_TRUE(creates().isEmpty());
    EXPECT_EQ(rate->shownError(), "The field is required.");
    // The field is empty by now, so the new rate needs no selecting first. "1,05" becomes 105.
    rate->editor()->setFocus(Qt::TabFocusReason);
    typeText(QStringLiteral("1,05"));
    shoot("create_purchase_order_manual_entry_foreign_currency");

    client->script("POST", kCreatePath, 200, dialogFixture("created_order.json"));
    tap(Qt::Key_Return, Qt::ControlModifier);
    ASSERT_TRUE(pumpUntil([&] { return result->has_value(); }));
    const QJsonObject sent = creates().value(0);
    EXPECT_EQ(sent.value("currency").toString(), "SEK");
    EXPECT_EQ(sent.value("exchangeRate").toInteger(), 105);
    EXPECT_EQ(sent.value("deliveryName").toString(), "Svea Lager");
    EXPECT_EQ(sent.value("deliveryPostalCode").toString(), "0150");
    // No invoice address was loaded, so the key is left out altogether instead of being sent
    // empty.
    EXPECT_FALSE(sent.contains("invoiceAddress"));
}

// Choosing "Manually enter address" shows the fields with the cursor in "Company name".
TEST_F(CreatePurchaseOrderDialogTest, ManualEntryPutsTheCursorInCompanyName)
{
    scriptLoad();
    open();
    // Waiting for the address field as well makes the next check meaningful: the manual fields are
    // hidden because a stored address is chosen, not because the form is still loading.
    ASSERT_TRUE(pumpUntil([&] { return formShown() && dropdown("purchaseOrderDeliveryAddress"); }));
    EXPECT_FALSE(field("purchaseOrderAddressName")) << "a stored address is chosen";
    auto* delivery = dropdown("purchaseOrderDeliveryAddress");
    delivery->focusTarget()->setFocus(Qt::TabFocusReason);
    tap(Qt::Key_Return);
    // The menu object is used in the next line, so the wait covers its existence as well as its
    // open state.
    ASSERT_TRUE(pumpUntil([&] { return delivery->isMenuOpen() && delivery->menu(); }));
    QTest::mouseClick(delivery->menu()->blankRow(), Qt::LeftButton);
    // The name field is not visible before the click. focused() answers false for a null field, so
    // the wait can start right away.
    ASSERT_TRUE(pumpUntil([&] { return focused(field("purchaseOrderAddressName")); }));
    // Going over to manual entry clears the stored address's texts, so the user starts with an
    // empty name.
    EXPECT_EQ(field("purchaseOrderAddressName")->text(), "");
}

// Loading fails: the error view with its Retry, which loads the form.
TEST_F(CreatePurchaseOrderDialogTest, ALoadingFailureShowsTheErrorViewWithRetry)
{
    // Only the store read gets an answer here, and it is a failure. The full set follows after the
    // error view is up, so that the retry uses it and not the first load.
    client->script("GET", kStorePath, 500, dialogFixture("server_error.json"));
    open();
    ASSERT_TRUE(pumpUntil([&] { return find(QStringLiteral("createPurchaseOrderError")) != nullptr; }));
    EXPECT_FALSE(find(QStringLiteral("createPurchaseOrderConfirm")));
    shoot("create_purchase_order_loading_error");
    scriptLoad();
    auto* retry = find(QStringLiteral("createPurchaseOrderError"))->findChild<QAbstractButton*>();
    ASSERT_TRUE(retry);
    retry->setFocus(Qt::TabFocusReason);
    tap(Qt::Key_Return);
    ASSERT_TRUE(pumpUntil([&] { return formShown(); }));
}

// The section alone: the invoice part follows the caller's flag; a letter in the postal code is
// refused, a digit reports the info with that field changed.
TEST_F(CreatePurchaseOrderDialogTest, TheAddressSectionShowsWhatItIsGiven)
{
    // The section gets its data and a callback directly, with no cubit behind it. It has an
    // invoice address but no delivery addresses, so the manual fields show in both passes of the
    // loop.
    StoreAddress invoice;
    invoice.storeAddressUid = QStringLiteral("addr-invoice");
    invoice.companyName = QStringLiteral("Fjord Sport AS");
    invoice.type = StoreAddressTypeENUM::purchaseInvoiceAddress;
    QList<PurchaseOrderDeliveryInfo> reported;
    PurchaseOrderAddressSelectionInputs in;
    in.invoiceAddresses = {invoice};
    in.deliveryInfo = {QStringLiteral("Oslo City"), QStringLiteral("Storgata 1"), QStringLiteral("Oslo"),
                       QStringLiteral("0155")};
    // The callback writes to the local list by reference, so each section is deleted before the
    // list goes out of scope.
    in.onDeliveryInfoChanged = [&](const PurchaseOrderDeliveryInfo& i) { reported.append(i); };
    for (bool flag : {false, true}) {
        SCOPED_TRACE(flag);
        in.showInvoiceSection = flag;
        auto* section = new PurchaseOrderAddressSelectionWidget(in, &window);
        section->setGeometry(0, 0, 500, 400);
        section->show();
        pumpEvents(20);
        EXPECT_EQ(section->invoiceDropdown()->isVisibleTo(section), flag);
        int dividers = 0;
        for (auto* d : section->findChildren<GlobalHDividerWidget*>())
            dividers += d->isVisibleTo(section) ? 1 : 0;
        // The invoice part brings a divider of its own: one without it, two with it. Hidden
        // dividers are not counted.
        EXPECT_EQ(dividers, flag ? 2 : 1);
        EXPECT_TRUE(section->manualFields()->isVisibleTo(section)) << "no delivery addresses";
        delete section;
    }
    // The flag keeps its value from the last pass, so this section has the invoice part too.
    auto* section = new PurchaseOrderAddressSelectionWidget(in, &window);
    section->show();
    section->postalCodeField()->editor()->setFocus(Qt::TabFocusReason);
    // Moves the cursor behind "0155", so an accepted digit is added at the end.
    tap(Qt::Key_End);
    typeText(QStringLiteral("a"));
    EXPECT_TRUE(reported.isEmpty());
    EXPECT_EQ(section->postalCodeField()->text(), "0155");
    // One key press gives one report, holding the whole delivery info: "0155" becomes "01557" and
    // the other three texts come back as they were given. A fifth digit is accepted.
    typeText(QStringLiteral("7"));
    ASSERT_EQ(reported.size(), 1);
    EXPECT_EQ(reported[0], (PurchaseOrderDeliveryInfo{"Oslo City", "Storgata 1", "Oslo", "01557"}));
    delete section;
}

} // namespace create_purchase_order_dialog_tests
