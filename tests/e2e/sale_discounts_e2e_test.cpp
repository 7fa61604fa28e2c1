#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>
#include <memory>

#include "core/keyboard/key_router.h"
#include "core/root/app_root.h"
#include "core/state/token_refresh_notifier.h"
#include "core/time/clock.h"
#include "data/models/device_info.h"
#include "data/models/order/order.h"
#include "data/models/tallyra_user.h"
#include "data/models/tenant_user.h"
#include "data/repository/device_repository.h"
#include "data/repository/giftcard_repository.h"
#include "data/repository/order_repository.h"
#include "data/repository/product_repository.h"
#include "data/repository/receipt_repository.h"
#include "data/repository/repository_holder.h"
#include "data/repository/root_repositories.h"
#include "data/repository/stock_repository.h"
#include "data/repository/warehouse_repository.h"
#include "data/user/user_manager.h"
#include "features/items_action/items_action_views.h"
#include "features/openers/feature_dialog_openers.h"
#include "features/orders/exchange_note/exchange_note_print_dialog.h"
#include "features/sale/discount/sale_discount_dialog.h"
#include "features/sale/giftcard/giftcard_product_input_dialog.h"
#include "features/sale/return_shortcut/return_shortcut_dialog.h"
#include "features/sale/sale_cubit/sale_cubit.h"
#include "features/sale/ui_functions/add_product_to_order.h"
#include "features/setup/counter_screens.h"
#include "standin/server.h"
#include "standin/store.h"
#include "support/client_harness.h"
#include "support/keys.h"
#include "support/pump.h"
#include "support/qstring_printer.h"
#include "support/run_task.h"
#include "widgets/banner.h"
#include "widgets/buttons.h"
#include "widgets/dialog_host.h"
#include "widgets/text_field.h"
#include "widgets/touch/touch_controls.h"

using namespace tallyra;
using tallyra::test::ClientHarness;
using tallyra::test::runTask;

namespace {

const QString kDiscountsStore = QStringLiteral("store-demo-1");
const QString kDiscountsTenant = QStringLiteral("tenant-demo");

// The window is the last member and so the first to be destroyed, while the sale and repositories
// that its dialogs work with still exist.
class SaleDiscountsEndToEnd : public ::testing::Test {
protected:
    void SetUp() override
    {
        KeyRouter::instance().install();
        AppRoot::self().replace<TokenRefreshNotifier>(&notifier);
        AppRoot::self().replace<UserManager>(&users);
        // The openers start without the test's own functions. Each test that needs one sets it on
        // this member, and the flows find it through AppRoot.
        AppRoot::self().replace<FeatureDialogOpeners>(&openers);
        h.linkDemoDevice();
        TallyraUser kari;
        kari.username = "1001";
        kari.password = "demo1001";
        TenantUser tenantUser;
        tenantUser.tenantUserUid = "user-demo-1";
        kari.tenantUser = tenantUser;
        users.setUser(kari);
        DeviceInfo info = runTask(repositories.deviceRepository().getDeviceInformation());
        runTask(h.device().setDeviceInfo(std::move(info)));
        sale = SaleCubit::create(SaleBackend::of(
            repositories.orderRepository(), repositories.customerRepository(), repositories.customerContactRepository(),
            repositories.deliveryRepository(), repositories.receiptRepository(), repositories.productRepository(),
            repositories.handlingRepository(), repositories.orderHandlingRepository()));
        runTask(sale->onInit());
        EXPECT_TRUE(test::pumpUntil([&] { return !sale->state().initState.isInProgress(); }));
        runTask(sale->onCreateNewOrder(false, false));
        // Stops the set-up here if there is no order, since order() dereferences the sale's data.
        ASSERT_TRUE(sale->state().hasOpenOrder());
        window.resize(1280, 720);
        (new QVBoxLayout(&window))->addStretch();
        test::showActive(&window);
        GlobalBanner::init(&window);
    }
    void TearDown() override
    {
        // Open dialogs go first and the events are pumped so that their closing can run, also when
        // a test ended early. Only then are the banner, the sale and the registered pointers taken
        // away.
        DialogHost::of(&window)->closeAll();
        test::pumpEvents(20);
        GlobalBanner::reset();
        sale->close();
        AppRoot::self().replace<FeatureDialogOpeners>(nullptr);
        AppRoot::self().replace<UserManager>(nullptr);
        AppRoot::self().replace<TokenRefreshNotifier>(nullptr);
    }

    // Refers into the sale's current state, so call it again after a change instead of keeping the
    // reference across one.
    const Order& order() const { return *sale->state().order.data; }
    // Adds the product through the sale itself and waits until exactly one more line is there. The
    // old size is kept as a number because the order behind order() is replaced meanwhile.
    void addLine(const char* productUid, qint64 pieces = 1)
    {
        const StoreProduct p = runTask(repositories.productRepository().getProductForStore(
            QLatin1String(productUid), kDiscountsStore, kDiscountsTenant));
        const qsizetype before = order().items.size();
        runTask(sale->onProductAdded(p, {}, pieces));
        ASSERT_TRUE(test::pumpUntil([&] { return order().items.size() == before + 1; }));
    }
    // Gives the total of the first line with that product, or -1 when there is none, which can't
    // be mistaken for one of the totals expected here.
    qint64 discountsLineTotal(const char* productUid) const
    {
        for (const OrderItem& item : order().items)
            if (item.productUid == QLatin1String(productUid))
                return item.totalPrice;
        return -1;
    }
    DialogLayer* top() { return DialogHost::of(&window)->top(); }
    template <class T>
    T* find(const char* name)
    {
        // Searches the topmost dialog only and gives null when no dialog is open, so it can be
        // polled before the dialog has appeared.
        return top() ? top()->findChild<T*>(QString::fromLatin1(name)) : nullptr;
    }

    ScopedVirtualClock vc;
    TokenRefreshNotifier notifier;
    UserManager users;
    FeatureDialogOpeners openers;
    ClientHarness h;
    RepositoryHolder repositories{h.api().corePublicApi, h.api().deviceApi, h.api().coreApi};
    std::shared_ptr<SaleCubit> sale;
    QWidget window;
};

TEST_F(SaleDiscountsEndToEnd, APackagePriceOverThreeLinesMakesTheirTotalsSumToIt)
{
    // Three lines of different price, one with two pieces, so the package price can't simply be
    // divided by three.
    addLine("product-sale-helmet");
    addLine("product-sale-visor", 2);
    addLine("product-sale-light");
    const DeviceInfo& device = h.device().deviceInfo();
    // This cubit works without the sale, so the result is read from its own state and not from
    // order().
    auto cubit = DiscountCubit::create(order(), DiscountBackend::of(repositories.orderRepository()), std::nullopt,
                                       device.availableReasons.discount, kDiscountsTenant);
    cubit->onDiscountTypeChanged(DiscountType::packagePrice);
    cubit->onItemAllSelectionToggled();
    // The input is in kroner with a decimal comma: 200,00 becomes 20000.
    cubit->onDiscountInputChanged(QStringLiteral("200,00"));
    ASSERT_EQ(cubit->state().reasons().size(), 2) << "the demo's discount reasons, not the price reduction";
    // A discount needs a reason code; until one is chosen the cubit reports it as missing.
    EXPECT_TRUE(cubit->state().missingReasonCode());
    cubit->onDiscountReasonChanged(QStringLiteral("D1"));
    ASSERT_TRUE(cubit->state().isConfirmAllowed());
    runTask(cubit->onSubmitted());
    ASSERT_TRUE(cubit->state().orderDiscountUpdateState.isComplete())
        << cubit->state().orderDiscountUpdateState.error.value_or("").toStdString();
    // The shares have to add up to exactly 20000. Rounding each line by itself could miss that by
    // a few hundredths, so the sum is checked and not only the order's total.
    qint64 sum = 0;
    for (const OrderItem& line : cubit->state().order->items) {
        sum += line.totalPrice;
        // Each line must carry a part of the discount, so a package price taken off a single line
        // would fail here.
        EXPECT_GT(line.totalDiscountAmount, 0) << line.name.toStdString();
    }
    EXPECT_EQ(sum, 20000);
    EXPECT_EQ(cubit->state().order->orderTotals.grandTotal, 20000);
    cubit->close();
}

TEST_F(SaleDiscountsEndToEnd, ACampaignCodeIsActivatedThenRemovedInTheDialog)
{
    addLine("product-sale-helmet");
    addLine("product-sale-frame");
    auto dialog = SaleDiscountDialog::openForSale(&window, sale, repositories.orderRepository());
    test::pumpEvents(30);
    auto* code = find<GlobalTextFieldWidget>("discountCampaignCodeField");
    ASSERT_NE(code, nullptr);
    // The keys go to the focused widget, so the editor needs the focus before anything is typed.
    code->editor()->setFocus();
    test::typeText(QStringLiteral("SOMMER50"));
    test::tap(Qt::Key_Return);
    // The first code is refused. The banner is the sign that the answer has come.
    ASSERT_TRUE(test::pumpUntil([&] { return GlobalBanner::current() != nullptr; }));
    EXPECT_EQ(code->text(), QStringLiteral("SOMMER50")) << "a refused code stays for correcting";
    // The refused code is still in the field and has to be cleared, or the next one would be typed
    // onto the end of it.
    code->setText(QString());
    test::typeText(QStringLiteral("KAMPANJE10"));
    test::tap(Qt::Key_Return);
    ASSERT_TRUE(test::pumpUntil([&] { return !order().discounts.isEmpty(); })) << "the sale shows the re-read order";
    EXPECT_EQ(order().discounts.first().discountCode, QStringLiteral("KAMPANJE10"));
    // 179900 less 10 % (17990) is 161910.
    EXPECT_EQ(discountsLineTotal("product-sale-helmet"), 161910) << "10 % on the helmet";
    EXPECT_EQ(discountsLineTotal("product-sale-frame"), 2499900) << "the frame is no campaign product";
    EXPECT_NE(top(), nullptr) << "the dialog stays open";
    // The button to remove the code may be shown a little later than the order's discount, so it
    // is awaited before it is clicked.
    ASSERT_TRUE(test::pumpUntil([&] { return find<GlobalButton>("discountCampaignCodeRemove") != nullptr; }));
    find<GlobalButton>("discountCampaignCodeRemove")->click();
    ASSERT_TRUE(test::pumpUntil([&] { return order().discounts.isEmpty(); }));
    // Without the campaign the helmet is back at its full price.
    EXPECT_EQ(discountsLineTotal("product-sale-helmet"), 179900);
    // Neither activating nor removing a code closes the dialog, so Escape has to do it; without
    // that the task below would not finish.
    test::tap(Qt::Key_Escape);
    runTask(std::move(dialog));
}

TEST_F(SaleDiscountsEndToEnd, AGiftCardLineIsAddedAfterItsLookup)
{
    openers.openGiftcardProductInputDialog = [this](QWidget* context, bool isReturn, StoreProduct product) {
        GiftcardProductInputDialogArgs args;
        args.isReturn = isReturn;
        args.product = std::move(product);
        args.lookup = GiftcardCreateCubit::lookupOf(repositories.giftcardRepository());
        args.storeUid = kDiscountsStore;
        args.tenantUid = kDiscountsTenant;
        return GiftcardProductInputDialog::open(context, std::move(args));
    };
    const StoreProduct card = runTask(repositories.productRepository().getProductForStore(
        "product-sale-giftcard", kDiscountsStore, kDiscountsTenant));
    // Has to outlive the task started from it, which runs until the dialog is answered.
    AddProductToOrder chain(
        sale,
        AddProductChainSteps::standard(
            {repositories.productRepository(), repositories.stockRepository(), repositories.warehouseRepository()}));
    // Not awaited yet: the flow stops at the gift card dialog, and the test has to fill that in
    // before it can go on.
    auto adding = chain.onAddProductToOrder(&window, nullptr, card, 1);
    ASSERT_TRUE(test::pumpUntil([&] { return find<QWidget>("giftcardProductInputDialog") != nullptr; }));
    test::pumpEvents(20);
    // Typed without setting the focus, so it relies on the dialog opening with the amount field
    // focused.
    test::typeText(QStringLiteral("500"));
    auto* existing = find<GlobalTouchSwitchWidget>("giftcardExistingSwitch");
    ASSERT_NE(existing, nullptr);
    // Switching to an existing card moves the typing on to the card number, where the next text
    // goes.
    QTest::mouseClick(existing->switchButton(), Qt::LeftButton);
    test::pumpEvents(10);
    test::typeText(QStringLiteral("11112222"));
    test::tap(Qt::Key_Return, Qt::ControlModifier);
    ASSERT_TRUE(test::pumpUntil([&] { return find<QWidget>("giftcardError") != nullptr; })) << "unknown card";
    // A card that isn't found keeps the dialog open and must not leave a line on the order.
    EXPECT_TRUE(order().items.isEmpty());
    find<GlobalTextFieldWidget>("giftcardNumber")->setText(QStringLiteral("70001234"));
    test::tap(Qt::Key_Return, Qt::ControlModifier);
    // The second number is found, the dialog closes, and the product flow can run to its end.
    runTask(std::move(adding));
    ASSERT_TRUE(test::pumpUntil([&] { return order().items.size() == 1; }));
    const OrderItem& line = order().items.first();
    // The typed 500 is stored as 50000, and the one piece as a quantity of 100.
    EXPECT_EQ(line.itemPrice, 50000);
    EXPECT_EQ(line.quantityOrdered, 100);
    // The properties are searched by key and value, so other properties on the line don't matter.
    bool numbered = false;
    for (const auto& p : line.properties)
        numbered = numbered || (p.key == u"TALLYRAGIFTCARD_NUMBER" && p.value == u"70001234");
    EXPECT_TRUE(numbered) << "the card number travels as a line property";
}

TEST_F(SaleDiscountsEndToEnd, AnExchangeNotePrintIsRecorded)
{
    // Two lines, so the request can show that just one of them was chosen.
    addLine("product-sale-helmet");
    addLine("product-sale-light");
    ExchangeNotePrintDialogArgs args;
    args.order = order();
    args.printerUid = QStringLiteral("printer-demo-receipt-1");
    args.backend = ExchangeNotePrintBackend::of(repositories.orderRepository(), repositories.receiptRepository());
    args.tenantUid = kDiscountsTenant;
    args.validDays = 14;
    auto dialog = ExchangeNotePrintDialog::open(&window, args);
    test::pumpEvents(30);
    // Return prints with the dialog's initial choice; the test selects nothing itself.
    test::tap(Qt::Key_Return);
    ASSERT_TRUE(test::pumpUntil([&] { return GlobalBanner::current() != nullptr; }));
    const auto& prints = h.standin().store().tables.value("orderPrints");
    ASSERT_EQ(prints.size(), 1u);
    const auto& request = prints.rows().front().second.at("request");
    EXPECT_EQ(request.at("type").get<std::string>(), "EXCHANGENOTE");
    // One uid out of two lines, and it is the first line's.
    ASSERT_EQ(request.at("orderItemUids").size(), 1u);
    EXPECT_EQ(QString::fromStdString(request.at("orderItemUids").at(0).get<std::string>()),
              order().items.first().orderItemUid);
    // Ten characters is the length of YYYY-MM-DD, so a value with a time part would be too long.
    EXPECT_EQ(request.at("exchangenoteValidUntil").get<std::string>().size(), 10u) << "the date only";
    // Printing leaves the dialog open, so it is closed by hand before its task is awaited.
    test::tap(Qt::Key_Escape);
    runTask(std::move(dialog));
}

TEST_F(SaleDiscountsEndToEnd, AScannedOrderNumberOpensTheReturnDialog)
{
    addLine("product-sale-helmet");
    const QString number = order().orderNumber;
    QList<Order> credited;
    // Takes the place of the real credit dialog: it records the order it is given and returns
    // nothing, as if the user had credited nothing.
    openers.openOrderCreditDialog = [&](QWidget*, Order found) -> QCoro::Task<std::optional<Order>> {
        credited << found;
        co_return std::nullopt;
    };
    auto dialog =
        ReturnShortcutDialog::open(&window, ReturnShortcutDialogCubit::readOf(repositories.orderRepository()));
    test::pumpEvents(20);
    // The number is typed and ended with Return, the way a scanner that acts as a keyboard sends
    // it.
    test::typeText(number);
    test::tap(Qt::Key_Return);
    // No Escape is needed: once the order is found and the credit opener has returned, the
    // shortcut dialog ends by itself.
    runTask(std::move(dialog));
    ASSERT_EQ(credited.size(), 1);
    EXPECT_EQ(credited.first().orderUid, order().orderUid);
}

TEST_F(SaleDiscountsEndToEnd, TheReturnDialogOfTheScannedOrderListsItsLines)
{
    addLine("product-sale-helmet");
    // Must be declared before the scope below, which keeps a pointer to it and has to end first.
    RootRepositories given{[this] { return &repositories; }};
    const ScopedOpeners<RootRepositories> givenRepositories(&given);
    // Here the real credit dialog is registered, in contrast to the recording function of the test
    // before.
    registerOrderCreditOpeners(openers);
    auto dialog =
        ReturnShortcutDialog::open(&window, ReturnShortcutDialogCubit::readOf(repositories.orderRepository()));
    test::pumpEvents(20);
    test::typeText(order().orderNumber);
    test::tap(Qt::Key_Return);
    const QString line = order().items.first().orderItemUid;
    // Looks through the whole window for a visible row that carries the line's uid. The uid was
    // copied beforehand, so the search doesn't depend on the sale's state.
    const auto creditRow = [&]() -> QWidget* {
        for (auto* r : window.findChildren<GlobalItemsActionDialogActionItemWidget*>())
            if (r->isVisible() && r->property("orderItemUid").toString() == line)
                return r;
        return nullptr;
    };
    // The wait is given a longer limit of its own, since the order has to be looked up and the
    // second dialog opened and filled before the row shows.
    ASSERT_TRUE(test::pumpUntil([&] { return creditRow() != nullptr; }, 10000)) << "the credit dialog shows the line";
    // Leaves the credit dialog without crediting. The shortcut's task then finishes, and the row
    // must be gone from view.
    test::tap(Qt::Key_Escape);
    runTask(std::move(dialog));
    EXPECT_EQ(creditRow(), nullptr);
}

} // namespace
