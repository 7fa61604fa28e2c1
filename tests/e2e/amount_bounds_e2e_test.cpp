#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>
#include <cstdlib>
#include <functional>
#include <memory>

#include "backoffice/pricelists/open/pricelist_open_cubit.h"
#include "backoffice/pricelists/open/pricelist_open_sub_dialogs.h"
#include "backoffice/purchase_orders/open/add_product/purchase_order_add_products.h"
#include "backoffice/purchase_orders/open/purchase_order_open_cubit.h"
#include "core/keyboard/key_router.h"
#include "core/root/app_root.h"
#include "core/state/spawn.h"
#include "core/state/token_refresh_notifier.h"
#include "core/time/clock.h"
#include "data/models/device_info.h"
#include "data/models/product/product.h"
#include "data/models/tallyra_user.h"
#include "data/models/tenant_user.h"
#include "data/repository/device_repository.h"
#include "data/repository/order_repository.h"
#include "data/repository/price_repository.h"
#include "data/repository/product_repository.h"
#include "data/repository/repository_holder.h"
#include "data/user/user_manager.h"
#include "features/openers/feature_dialog_openers.h"
#include "features/products/search/product_search_views.h"
#include "features/sale/discount/sale_discount_dialog.h"
#include "features/sale/sale_cubit/sale_cubit.h"
#include "features/sale/widgets/order_item_change_price_dialog.h"
#include "features/sale/widgets/order_item_change_quantity_touch_dialog.h"
#include "features/till/cash_withdrawal/till_cash_withdrawal_dialog.h"
#include "features/till/cubit/till_cubit.h"
#include "features/till/open_till/open_till_dialog.h"
#include "features/till/till_context.h"
#include "l10n/app_localizations.h"
#include "standin/server.h"
#include "standin/store.h"
#include "support/client_harness.h"
#include "support/dropdown_menu.h"
#include "support/keys.h"
#include "support/pump.h"
#include "support/qstring_printer.h"
#include "support/run_task.h"
#include "support/screenshot.h"
#include "support/shown_amount.h"
#include "tallyra_api/gen/OrderResponseSchema.h"
#include "widgets/amount_fields.h"
#include "widgets/banner.h"
#include "widgets/dialog_host.h"
#include "widgets/dropdown_button.h"
#include "widgets/list/list_item.h"
#include "widgets/text_field.h"
#include "widgets/touch/touch_controls.h"

using namespace tallyra;
using tallyra::test::ClientHarness;
using tallyra::test::runTask;

namespace {

// These match the store and tenant given to the user in SetUp, so a change to one has to be made
// to the other.
const QString kBoundsStore = QStringLiteral("store-demo-1");
const QString kBoundsTenant = QStringLiteral("tenant-demo");

// Kari at Kasse 1 of Storgata, linked to the stand-in: an open sale with one helmet, the till,
// the back office's purchase order and pricelist, each field opened in its own dialog.
class AmountBoundsEndToEnd : public ::testing::Test {
protected:
    // The services are registered, the device linked and the user set before the first repository
    // call. The sale, its one line and the two back office cubits follow, and the window comes
    // last.
    void SetUp() override
    {
        KeyRouter::instance().install();
        // AppRoot is given the addresses of the fixture's own members, so TearDown has to replace
        // them with nullptr before those members are destroyed.
        AppRoot::self().replace<TokenRefreshNotifier>(&notifier);
        AppRoot::self().replace<UserManager>(&users);
        AppRoot::self().replace<FeatureDialogOpeners>(&openers);
        h.linkDemoDevice();
        TallyraUser kari;
        kari.username = "1001";
        kari.password = "demo1001";
        kari.tenantUid = "tenant-demo";
        kari.storeUid = "store-demo-1";
        TenantUser tenantUser;
        tenantUser.tenantUserUid = "user-demo-1";
        tenantUser.tenantRole = TenantRoleENUM::admin;
        kari.tenantUser = tenantUser;
        users.setUser(kari);
        // The inner task fetches the device's information from the backend, and the outer one
        // hands it to the harness's device.
        runTask(h.device().setDeviceInfo(runTask(repositories.deviceRepository().getDeviceInformation())));
        sale = SaleCubit::create(SaleBackend::of(
            repositories.orderRepository(), repositories.customerRepository(), repositories.customerContactRepository(),
            repositories.deliveryRepository(), repositories.receiptRepository(), repositories.productRepository(),
            repositories.handlingRepository(), repositories.orderHandlingRepository()));
        runTask(sale->onInit());
        // The new order is created only after the cubit's own start has finished.
        ASSERT_TRUE(test::pumpUntil([&] { return !sale->state().initState.isInProgress(); }));
        runTask(sale->onCreateNewOrder(false, false));
        const StoreProduct helmet = runTask(
            repositories.productRepository().getProductForStore("product-sale-helmet", kBoundsStore, kBoundsTenant));
        // The quantity of 1 given here is kept as 100 hundredths on the line, the figure the
        // second test compares with.
        runTask(sale->onProductAdded(helmet, {}, 1));
        // line() reads the first line without asking whether there is one, so the tests depend on
        // this wait.
        ASSERT_TRUE(test::pumpUntil([&] { return sale->state().getOrderLines().size() == 1; }));
        product = Product::fromStoreProduct(helmet);
        const auto api = h.api().coreApi;
        purchase = PurchaseOrderOpenCubit::create(
            {SupplierRepository(api), StoreRepository(api), PurchaseRepository(api), ReceivementRepository(api)},
            QStringLiteral("po-demo-28"), kBoundsStore);
        pricelist = PricelistOpenCubit::create(repositories.priceRepository(), QStringLiteral("pricelist-summer"));
        // Both cubits load what their uid names, and the dialogs opened on them later need that
        // loading to be over.
        ASSERT_TRUE(test::pumpUntil(
            [&] { return !purchase->state().purchaseOrder.isInProgress() && !pricelist->state().data.isInProgress(); },
            10000));
        runTask(till->onFetchTill());
        window.resize(1280, 720);
        (new QVBoxLayout(&window))->addStretch();
        test::showActive(&window);
        GlobalBanner::init(&window);
    }
    // Dialogs go first, with a few events to finish their closing, because they work on the cubits
    // closed next. The AppRoot entries are then cleared in the reverse of the order they were set.
    void TearDown() override
    {
        DialogHost::of(&window)->closeAll();
        test::pumpEvents(20);
        GlobalBanner::reset();
        sale->close();
        till->close();
        purchase->close();
        pricelist->close();
        AppRoot::self().replace<FeatureDialogOpeners>(nullptr);
        AppRoot::self().replace<UserManager>(nullptr);
        AppRoot::self().replace<TokenRefreshNotifier>(nullptr);
    }

    DialogLayer* top() { return DialogHost::of(&window)->top(); }
    // The text field of the name in the top dialog: itself, or the one an amount field holds.
    GlobalTextFieldWidget* field(const char* name)
    {
        // Null means "not there yet" to the callers, which poll this until the dialog and its
        // field are up.
        if (!top())
            return nullptr;
        for (QWidget* w : top()->findChildren<QWidget*>(QString::fromLatin1(name))) {
            // Hidden fields with the same name are passed over; what counts is whether the field
            // would show within the window.
            if (!w->isVisibleTo(&window))
                continue;
            // An amount field is unwrapped to the text field inside it, so callers reach the
            // editor, the text and the shown error in the same way for either kind.
            if (auto* amount = qobject_cast<GlobalAmountTextFieldWidget*>(w))
                return amount->field();
            if (auto* text = qobject_cast<GlobalTextFieldWidget*>(w))
                return text;
        }
        return nullptr;
    }
    // The writes the stand-in has been sent.
    qsizetype writes()
    {
        // A running total of all requests received so far other than GET. One reading says nothing
        // alone; compare a reading before an action with one after it.
        qsizetype n = 0;
        for (const auto& r : h.standin().received())
            if (r.method != "GET")
                ++n;
        return n;
    }
    // Read from the state at each call, so it gives the line as it is now, also after a price
    // change.
    OrderLine line() const { return sale->state().getOrderLines().first(); }
    // A row of the drop-down of the name in the top dialog, chosen by keys.
    void chooseRow(const char* name, int steps = 0)
    {
        // Picks the visible drop-down of that name. The assertions here end this helper only, so a
        // failure in it is recorded while the caller carries on.
        GlobalDropDownButtonBase* box = nullptr;
        for (QWidget* w : top()->findChildren<QWidget*>(QString::fromLatin1(name)))
            if (auto* b = qobject_cast<GlobalDropDownButtonBase*>(w); b && w->isVisibleTo(&window))
                box = b;
        ASSERT_TRUE(box);
        // The menu must be open before the arrow keys are sent, as they move within it.
        ASSERT_TRUE(test::openMenuByKeys(box));
        // Steps from the row the menu opens on: down for more, up for less.
        for (int i = 0; i < std::abs(steps); ++i)
            test::tap(steps > 0 ? Qt::Key_Down : Qt::Key_Up);
        // With steps at 0 this takes the row the menu opens on; with -1 it takes the one above,
        // after a single Up.
        test::tap(Qt::Key_Return);
        // Waits for the menu to close, so that the keys that follow are not taken by it.
        ASSERT_TRUE(test::pumpUntil([&] { return !box->isMenuOpen(); }));
        test::pumpEvents(20);
    }
    TillContext tillContext() const { return TillContext{till, tillBackend, {}}; }
    // The purchase order's add form for the trade unit product, as the product search opens it.
    void openPurchaseOrderForm()
    {
        adding.emplace(
            PurchaseOrderAddProductsRepositories{repositories.productRepository(),
                                                 {repositories.supplierRepository(), repositories.stockRepository(),
                                                  repositories.warehouseRepository(),
                                                  repositories.purchaseRepository()}},
            purchase);
        searching.emplace(adding->openSearch(&window));
        // Looks through the whole window and not just the top dialog, and returns the first
        // visible widget of that name, or null while there is none.
        auto shown = [&](const char* name) -> QWidget* {
            for (QWidget* w : window.findChildren<QWidget*>(QString::fromLatin1(name)))
                if (w->isVisibleTo(&window))
                    return w;
            return nullptr;
        };
        ASSERT_TRUE(test::pumpUntil([&] { return shown("purchaseOrderSearchOnlyFromSupplier") != nullptr; }, 10000));
        auto* onlyFrom = qobject_cast<GlobalTouchSwitchWidget*>(shown("purchaseOrderSearchOnlyFromSupplier"));
        StoreProductSearchView* search = StoreProductSearchView::of(onlyFrom);
        ASSERT_NE(search, nullptr);
        // Turns off the limit to the order's supplier. The wait after it sees the filter emptied
        // before the query is set, so the search is not narrowed by it.
        QTest::mouseClick(onlyFrom->switchButton(), Qt::LeftButton);
        ASSERT_TRUE(
            test::pumpUntil([&] { return !search->cubit()->state().filter.supplierUid.value.value.has_value(); }));
        // The query is handed to the cubit directly, without typing; what is under test is the
        // form's quantity field, not the search.
        search->cubit()->onQueryChanged(QStringLiteral("PO-TRADEUNIT-600"));
        ASSERT_TRUE(test::pumpUntil([&] { return shown("product-po-tradeunit") != nullptr; }, 10000));
        auto* row = qobject_cast<GlobalListItem*>(shown("product-po-tradeunit"));
        ASSERT_NE(row, nullptr);
        // The row's last action is the one that opens the add form, which the wait below confirms.
        QTest::mouseClick(row->actionWidgets().last()->button(), Qt::LeftButton);
        ASSERT_TRUE(test::pumpUntil([&] { return shown("addProductForm") != nullptr; }, 10000));
    }

    TokenRefreshNotifier notifier;
    UserManager users;
    FeatureDialogOpeners openers;
    ClientHarness h;
    // Members are built in the order they are declared: the repositories need h, the till's
    // backend needs the repositories, and the till needs its backend. Moving one above what it
    // uses would read a member not yet built.
    RepositoryHolder repositories{h.api().corePublicApi, h.api().deviceApi, h.api().coreApi};
    // Empty until SetUp creates it, as the purchase order and pricelist cubits are, once the user
    // and the device are in place.
    std::shared_ptr<SaleCubit> sale;
    TillBackend tillBackend = TillBackend::of(repositories.tillRepository(), repositories.currencyRepository());
    // The callback ignores the errors it is given, so the tests judge by what the fields show and
    // what is sent.
    std::shared_ptr<TillCubit> till = TillCubit::create(tillBackend, [](std::exception_ptr, const QVariantMap&) {});
    std::shared_ptr<PurchaseOrderOpenCubit> purchase;
    std::shared_ptr<PricelistOpenCubit> pricelist;
    Product product;
    QWidget window;
    // The search the add form is opened from, and its task: they outlive the helper that opens it.
    std::optional<PurchaseOrderAddProducts> adding;
    // Declared last and so destroyed first: the task goes before the object that started it, and
    // both go before the window and the cubits they use.
    std::optional<test::Started<>> searching;
};

// One input, typed or pasted, and the text the field then shows.
struct BoundsInput {
    // Names the case in the failure trace and in the screenshot's file name, where its spaces
    // become underscores.
    const char* what;
    QString text;
    // False sends the text as key presses; true puts it on the clipboard and pastes it in one
    // piece.
    bool pasted = false;
    // The field's error, compared as a whole and in the current language.
    QString shown;
};

// Every amount and quantity field of the counter and the back office refuses what it cannot hold
// with a text, and nothing of it reaches the backend: too many digits, too many decimals, a
// negative where none may be, a percent above 100, pasted letters.
TEST_F(AmountBoundsEndToEnd, EveryAmountAndQuantityFieldRefusesWhatItCannotHoldAndSendsNothing)
{
    const AppLocalizations& l = AppLocalizations::current();
    // The limit has 13 digits. The inputs called "too many digits" have 14 nines, one digit past
    // it.
    const QString tooLarge = l.amountMustBeAtMost(tallyra::test::shownAmounts("9 999 999 999 999"));
    const QString decimals = l.amountAtMostTwoDecimals();
    const QString notANumber = l.invalidNumber();
    // One input may earn different texts: -5 must exceed zero as a price, is plainly invalid as a
    // discount, and is not a number as a purchase order quantity. The texts therefore stand with
    // each field and are not shared.
    const struct {
        const char* name;
        // A function and not a dialog, because the dialog is opened anew for each input and reads
        // the sale line at that moment.
        std::function<void()> open;
        const char* field;
        QList<BoundsInput> inputs;
        // Fills what else the dialog needs, so that only the field holds the submit back.
        std::function<void()> prepare = {};
    } rows[] = {
        {"line quantity",
         [&] { spawn(OrderItemChangeQuantityTouchDialog::open(&window, sale, line())); },
         "quantityField",
         {{"too many digits", QStringLiteral("99999999999999"), false,
           l.orderItemChangeQuantityDialogQuantityFieldErrorText()},
          {"too many decimals", QStringLiteral("1,234"), false,
           l.orderItemChangeQuantityDialogQuantityFieldErrorText()},
          {"pasted text", QStringLiteral("12abc"), true, l.orderItemChangeQuantityDialogQuantityFieldErrorText()}}},
        {"line price",
         [&] { spawn(OrderItemChangePriceDialog::open(&window, sale, line().orderItem)); },
         "changePriceAmount",
         {{"too many digits", QStringLiteral("99999999999999"), false, tooLarge},
          {"too many decimals", QStringLiteral("12,345"), false, decimals},
          {"negative", QStringLiteral("-5"), false, l.amountMustExceedZero()},
          {"pasted text", QStringLiteral("12abc"), true, notANumber}}},
        {"discount percent",
         [&] {
             // The discount's type is left as the dialog opens it, a percentage, so the
             // preparation only has to choose a reason.
             spawn(SaleDiscountDialog::openForSale(&window, sale, repositories.orderRepository(), line().orderItem));
         },
         "discountValueField",
         {{"percent over 100", QStringLiteral("150"), false, l.percentageMustBeAtMost(QStringLiteral("100"))},
          {"too many decimals", QStringLiteral("12,345"), false, decimals},
          {"negative", QStringLiteral("-5"), false, l.invalid()},
          {"pasted text", QStringLiteral("12abc"), true, notANumber}},
         [&] { chooseRow("discountReasonField"); }},
        {"discount amount",
         [&] {
             // The same dialog as for the percentage, switched to an amount by the preparation
             // below. 1800 is far below the 13-digit limit but above the line's price, so it
             // expects the plain invalid text and not the one about size.
             spawn(SaleDiscountDialog::openForSale(&window, sale, repositories.orderRepository(), line().orderItem));
         },
         "discountValueField",
         {{"too many digits", QStringLiteral("99999999999999"), false, tooLarge},
          {"above the line's price", QStringLiteral("1800"), false, l.invalid()},
          {"negative", QStringLiteral("-5"), false, l.invalid()},
          {"pasted text", QStringLiteral("12abc"), true, notANumber}},
         [&] {
             // The menu opens on the type chosen (percentage); the amount is the row above it.
             chooseRow("discountTypeField", -1);
             test::pumpEvents(30);
             // The label tells when the value field has become the amount's. Until then the input
             // could be judged as a percentage, where 1800 would fail for another reason. The
             // field is looked up on each turn, not held from before the change.
             ASSERT_TRUE(test::pumpUntil([&] {
                 return field("discountValueField")
                     && field("discountValueField")->options().label == requiredFieldLabel(l.discountAmount(), true);
             }));
             chooseRow("discountReasonField");
         }},
        {"float at opening",
         [&] { spawn(OpenTillDialog::open(&window, tillContext())); },
         "openTillAmount",
         {{"too many digits", QStringLiteral("99999999999999"), false, tooLarge},
          {"too many decimals", QStringLiteral("12,345"), false, decimals},
          {"pasted text", QStringLiteral("12abc"), true, notANumber}}},
        {"cash withdrawal",
         [&] { spawn(TillCashWithdrawalDialog::open(&window, tillContext(), QStringLiteral("cashreport-1"))); },
         "withdrawalAmount",
         {{"too many digits", QStringLiteral("99999999999999"), false, tooLarge},
          {"negative", QStringLiteral("-5"), false, l.amountMustExceedZero()},
          {"pasted text", QStringLiteral("12abc"), true, notANumber}},
         [&] {
             // The withdrawal needs a comment too; without one, the submit could be held back by
             // that and not by the amount.
             field("withdrawalComment")->editor()->setFocus();
             test::typeText(QStringLiteral("Til safe"));
         }},
        {"purchase order quantity",
         [&] { openPurchaseOrderForm(); },
         "addProductFormQuantity",
         {{"too many digits", QStringLiteral("99999999999999"), false, tooLarge},
          {"too many decimals", QStringLiteral("12,345"), false, decimals},
          {"negative", QStringLiteral("-5"), false, notANumber},
          {"pasted text", QStringLiteral("12abc"), true, notANumber}}},
        {"pricelist price",
         [&] { spawn(PricelistOpenAddProductDialog::open(&window, pricelist, product)); },
         "pricelistAddProductPrice",
         {{"too many digits", QStringLiteral("99999999999999"), false, tooLarge},
          {"too many decimals", QStringLiteral("12,345"), false, decimals},
          {"negative", QStringLiteral("-5"), false, l.amountMustExceedZero()},
          {"pasted text", QStringLiteral("12abc"), true, notANumber}}},
    };
    for (const auto& row : rows) {
        for (const BoundsInput& input : row.inputs) {
            // Names the field and the input in each failure reported below, which all come from
            // the same lines of this loop.
            SCOPED_TRACE(std::string(row.name) + ": " + input.what);
            row.open();
            ASSERT_TRUE(test::pumpUntil([&] { return field(row.field) != nullptr; }, 10000));
            // The dialog's own first focus has come and gone.
            test::pumpEvents(50);
            if (row.prepare)
                row.prepare();
            // Looked up after the preparation, which may have changed what the dialog shows.
            GlobalTextFieldWidget* f = field(row.field);
            ASSERT_TRUE(f);
            f->editor()->setFocus();
            // Clears what the dialog filled in, so the input stands alone and is not added to an
            // old value.
            f->setText(QString());
            test::pumpEvents(5);
            // Typed keys go to the focused widget. Without this check they could land elsewhere,
            // and the error seen would not be about the input.
            ASSERT_TRUE(test::pumpUntil([&] { return f->editor()->hasFocus(); })) << "typed into the field itself";
            if (input.pasted) {
                QApplication::clipboard()->setText(input.text);
                f->lineEdit()->paste();
            } else {
                test::typeText(input.text);
            }
            // Read just before the submit, so requests sent while the dialog was opened and
            // prepared are not counted against the field.
            const qsizetype before = writes();
            test::tap(Qt::Key_Return, Qt::ControlModifier);
            // Nothing is expected to happen, so there is no state to wait for; the pause gives an
            // unwanted write time to show up in the count.
            test::pumpEvents(50);
            // A refused submit leaves the dialog up. The check also comes before the field is read
            // through its pointer.
            ASSERT_TRUE(field(row.field)) << "the dialog stays open";
            EXPECT_EQ(field(row.field)->shownError(), input.shown)
                << "typed " << input.text.toStdString() << ", shows " << field(row.field)->text().toStdString();
            EXPECT_EQ(writes(), before) << "nothing sent";
            test::screenshot(&window,
                             QStringLiteral("e2e_amount_bounds_%1_%2")
                                 .arg(QString::fromLatin1(row.name).replace(u' ', u'_'),
                                      QString::fromLatin1(input.what).replace(u' ', u'_')));
            DialogHost::of(&window)->closeAll();
            // Waits until no dialog is left, so the next round cannot find this one's field and
            // take it for its own.
            ASSERT_TRUE(test::pumpUntil([&] { return top() == nullptr; }));
            test::pumpEvents(20);
        }
    }
}

// The backend's books cannot hold a line of 13-digit quantity at a 13-digit price: the stand-in
// refuses it with its reason, the banner says so, and the order keeps its line as it was.
TEST_F(AmountBoundsEndToEnd, ALineTheBooksCannotHoldIsRefusedByTheStandInAndNothingIsStored)
{
    const OrderItem item = line().orderItem;
    // The price is in hundredths: 13 nines and two zeros stand for 9 999 999 999 999,00. At a
    // quantity of one the order can still hold it.
    runTask(sale->onOrderItemPriceChanged(item, 999999999999900));
    ASSERT_TRUE(test::pumpUntil([&] { return line().orderItem.itemPrice == 999999999999900; }, 10000));
    const auto stored = [&] {
        return h.standin()
            .store()
            .table(QStringLiteral("orders"))
            .get<api::OrderResponseSchema>(sale->state().order.data->orderUid);
    };
    ASSERT_TRUE(stored());
    // Taken after the price change, so any difference later can come only from the quantity.
    const qint64 totalBefore = stored()->orderTotals.grandTotal;
    spawn(OrderItemChangeQuantityTouchDialog::open(&window, sale, line()));
    ASSERT_TRUE(test::pumpUntil([&] { return field("quantityField") != nullptr; }));
    GlobalTextFieldWidget* quantity = field("quantityField");
    quantity->editor()->setFocus();
    quantity->setText(QString());
    // 13 digits are within the field's limit, so unlike the inputs above this one is sent. The
    // line would come to about 10^13 pieces at 10^15 hundredths, or 10^28, where a signed 64-bit
    // total ends near 9.2 * 10^18.
    test::typeText(QStringLiteral("9999999999999"));
    test::tap(Qt::Key_Return, Qt::ControlModifier);
    // The banner is the sign that the answer has come back; the stored order is compared only
    // after it.
    ASSERT_TRUE(test::pumpUntil([&] { return GlobalBanner::current() != nullptr; }, 10000));
    EXPECT_EQ(GlobalBanner::current()->text(), QStringLiteral("The amount is too large to be kept"));
    EXPECT_EQ(stored()->orderTotals.grandTotal, totalBefore) << "nothing wrong stored";
    // 100 hundredths is the one helmet from SetUp. It is checked in the store and then in the
    // cubit, since either could have taken the new quantity without the other.
    EXPECT_EQ(stored()->items.first().quantityOrdered, 100);
    EXPECT_EQ(line().orderItem.quantityOrdered, 100) << "nothing wrong shown";
    test::screenshot(&window, QStringLiteral("e2e_amount_bounds_books_refuse"));
}

} // namespace
