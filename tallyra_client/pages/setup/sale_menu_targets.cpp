#include "pages/setup/sale_menu_targets.h"

#include <QLoggingCategory>
#include <QPointer>

#include "core/enums/payment_enums.h"
#include "core/state/spawn.h"
#include "core/theme/app_theme.h"
#include "core/time/clock.h"
#include "core/ui/focus_node.h"
#include "data/device/device_manager.h"
#include "data/models/product/store_product_search.h"
#include "data/repository/order_repository.h"
#include "data/repository/repository_holder.h"
#include "data/repository/root_repositories.h"
#include "data/user/user_manager.h"
#include "features/customers/search/customer_search_dialogs.h"
#include "features/navigation/app_menu_items.h"
#include "features/navigation/app_page_cubit.h"
#include "features/navigation/main_menu.h"
#include "features/openers/feature_dialog_openers.h"
#include "features/orders/receipts/order_receipts_dialogs.h"
#include "features/orders/search/order_search_entry_points.h"
#include "features/payment/giftcard_dialog.h"
#include "features/payment/payment_entry.h"
#include "features/products/product_info_dialog/product_info_dialog.h"
#include "features/products/search/product_search_cubits.h"
#include "features/products/search/store_product_search_filter.h"
#include "features/products/search/store_product_search_filter_dialog.h"
#include "features/sale/activation_code/digital_product_activation_code_dialog.h"
#include "features/sale/change_delivery/order_item_change_delivery_dialog.h"
#include "features/sale/discount/sale_discount_dialog.h"
#include "features/sale/email/order_send_to_email_dialog.h"
#include "features/sale/more/more_dialog.h"
#include "features/sale/more/unlinked_payment.h"
#include "features/sale/nav_bar/nav_bar_cubit.h"
#include "features/sale/offer/offer_dialogs.h"
#include "features/sale/order_handling/add_order_handling_dialog.h"
#include "features/sale/order_handling_tiles/order_handling_tiles_cubit.h"
#include "features/sale/product_group_browser/product_group_browser_dialog.h"
#include "features/sale/return_shortcut/return_shortcut_dialog.h"
#include "features/sale/return_shortcut/return_shortcut_dialog_cubit.h"
#include "features/sale/sale_cubit/sale_cubit.h"
#include "features/sale/sale_cubit_listener/sale_cubit_listener.h"
#include "features/sale/ui_functions/customer_actions.h"
#include "features/sale/ui_functions/leave_order_actions.h"
#include "features/sale/ui_functions/line_actions.h"
#include "features/sale/ui_functions/open_order.h"
#include "features/sale/ui_functions/sale_action_dialogs.h"
#include "features/sale/widgets/delivery_not_allowed_dialog.h"
#include "features/sale/widgets/order_exit_actions_dialog.h"
#include "features/sale/widgets/order_item_change_price_dialog.h"
#include "features/sale/widgets/order_item_change_quantity_touch_dialog.h"
#include "features/sale/widgets/price_reduction_dialog.h"
#include "features/setup/customer_menu_targets.h"
#include "features/till/cubit/till_cubit.h"
#include "features/till/till_context.h"
#include "features/till/till_status_dialog.h"
#include "l10n/app_localizations.h"
#include "pages/sale/keyboard/keyboard_sale_context.h"
#include "pages/sale/keyboard/open_sale_dialog.h"
#include "pages/sale/keyboard/order_view_focus.h"
#include "pages/sale/keyboard/sale_keyboard_mode_view.h"
#include "pages/sale/sale_billed_cases.h"
#include "pages/sale/touch/quick_sale_category_cubit.h"
#include "pages/sale/touch/touch_mode_view.h"
#include "widgets/global_dialog.h"
#include "widgets/input_dialogs.h"
#include "widgets/shortcut_hint.h"

namespace tallyra {

namespace {

Q_LOGGING_CATEGORY(lcSaleMenuUnlinkedPayment, "tallyra.sale.unlinked_payment", QtInfoMsg)

// The customer search of the open sale view, when a payment needs a customer.
void focusOpenSaleCustomerSearch()
{
    if (OpenSaleView* view = OpenSaleDialog::currentView())
        view->focus()->customerSearch()->requestFocus();
}

// The browser adds through the sale's product chain and opens the product information in the sale.
ProductGroupBrowserArgs productGroupBrowserArgs(std::shared_ptr<SaleCubit> sale, RepositoryHolder& held)
{
    ProductGroupBrowserArgs args;
    args.backend = ProductGroupBrowserBackend::of(held.productRepository());
    args.sale = sale;
    const WarehousePickerRepositories pickers{held.productRepository(), held.stockRepository(),
                                              held.warehouseRepository()};
    args.makeAddProduct = [sale, pickers] {
        return std::make_shared<AddProductToOrder>(sale, AddProductChainSteps::standard(pickers));
    };
    args.openProductInfo = [](QWidget* context, QString productUid) {
        RepositoryHolder* held = rootRepositories();
        if (!held)
            return;
        RepositoryHolder& repos = *held;
        ProductInfoDialogArgs info;
        info.repositories = {&repos.productRepository(), &repos.warehouseRepository(),      &repos.stockRepository(),
                             &repos.orderRepository(),   &repos.productPackageRepository(), &repos.supplierRepository(),
                             &repos.purchaseRepository()};
        info.inSaleContext = true;
        spawn(ProductInfoDialog::open(context, productUid, std::move(info)),
              QStringLiteral("ProductGroupBrowser.info"));
    };
    return args;
}

} // namespace

UnlinkedPaymentDeps unlinkedPaymentDeps(const OrderRepository& orders)
{
    UnlinkedPaymentDeps d;
    d.selectCustomer = [](QWidget* context, SelectCustomerDialogArgs args) {
        return openerSet<FeatureDialogOpeners>().onOpenSelectCustomerDialog(context, std::move(args));
    };
    d.selectContact = [](QWidget* context, Customer customer,
                         QString skipLabel) -> QCoro::Task<std::optional<CustomerContact>> {
        const PaymentEntryDialogs& dialogs = openerSet<PaymentEntryContext>().dialogs;
        if (!dialogs.selectCustomerContact) {
            qCWarning(lcSaleMenuUnlinkedPayment) << "no contact choice installed";
            co_return std::nullopt;
        }
        auto choose = dialogs.selectCustomerContact(context, std::move(customer), std::move(skipLabel), false);
        co_return co_await std::move(choose);
    };
    d.reference = [](QWidget* context, QString title) -> QCoro::Task<std::optional<QString>> {
        GlobalTextareaDialogOptions options;
        options.singleLine = true;
        auto ask = GlobalTextareaDialog::open(context, std::move(title), options);
        const std::optional<TextareaDialogResult> typed = co_await std::move(ask);
        if (!typed)
            co_return std::nullopt;
        co_return typed->text;
    };
    d.createOrder = [&orders](OrderCreate create, QString storeUid, QString tenantUid) {
        return orders.createOrder(std::move(create), std::move(storeUid), std::move(tenantUid));
    };
    d.deleteOrder = [&orders](QString orderUid, QString storeUid, QString tenantUid) {
        return orders.deleteOrder(std::move(orderUid), std::move(storeUid), std::move(tenantUid));
    };
    d.pay = [](QWidget* context, PaymentDialogOptions options) { return onOpenPaymentDialog(context, options); };
    d.tenantUid = [] { return DeviceManager::instance().deviceInfo().tenantInfo.tenantUid; };
    d.deviceStoreUid = [] { return DeviceManager::instance().deviceInfo().storeUid(); };
    d.now = [] { return Clock::instance().now(); };
    return d;
}

// The more dialog's tiles.
MoreDialogActions moreDialogActions(const SaleRootParts& parts)
{
    MoreDialogActions a;
    a.soldNotDelivered = [](QWidget* context) -> QCoro::Task<void> {
        auto list = onOpenOrderSearchSoldNotDelivered(context);
        [[maybe_unused]] const auto chosen = co_await std::move(list);
    };
    a.checkBalance = [](QWidget* context) -> QCoro::Task<void> {
        RepositoryHolder* held = rootRepositories();
        if (!held)
            co_return;
        GiftcardDialogArgs args;
        args.mode = GiftcardDialogMode::unknown;
        args.backend = GiftcardDetailsBackend::of(held->giftcardRepository());
        const DeviceInfo& device = DeviceManager::instance().deviceInfo();
        args.types = giftcardTypesOf(device);
        args.defaultType = defaultGiftcardTypeOf(device);
        auto dialog = GiftcardDialog::open(context, std::move(args));
        co_await std::move(dialog);
    };
    a.unlinkedPayment = [](QWidget* context) -> QCoro::Task<void> {
        RepositoryHolder* held = rootRepositories();
        if (!held)
            co_return;
        auto paying = onUnlinkedPayment(context, unlinkedPaymentDeps(held->orderRepository()));
        co_await std::move(paying);
    };
    a.quickTotalsSales = [turnover = parts.turnoverReport](QWidget* context) -> QCoro::Task<void> {
        if (!rootRepositories())
            co_return;
        auto dialog = turnover(context, TurnoverReportBasisENUM::settled);
        co_await std::move(dialog);
    };
    a.quickTotalsOrderIntake = [turnover = parts.turnoverReport](QWidget* context) -> QCoro::Task<void> {
        if (!rootRepositories())
            co_return;
        auto dialog = turnover(context, TurnoverReportBasisENUM::ordered);
        co_await std::move(dialog);
    };
    a.stockHistory = parts.stockHistory;
    return a;
}

namespace {

KeyboardSaleActions keyboardSaleActions(const SaleRootParts& parts)
{
    std::shared_ptr<SaleCubit> sale = parts.counter.sale();
    KeyboardSaleActions a;
    // The order as a whole.
    a.openProductGroupBrowser = [parts](QWidget* context) -> QCoro::Task<void> {
        RepositoryHolder* held = rootRepositories();
        std::shared_ptr<SaleCubit> open = parts.counter.sale();
        if (!held || !open)
            co_return;
        auto browsing = ProductGroupBrowserDialog::open(context, productGroupBrowserArgs(std::move(open), *held));
        co_await std::move(browsing);
    };
    a.parkOrConfirmOrder = [sale](QWidget* context) -> QCoro::Task<void> {
        auto parking = onParkOrConfirmOrder(context, sale);
        co_await std::move(parking);
    };
    a.deleteOrderDialog = [sale](QWidget* context) -> QCoro::Task<void> {
        auto deleting = onDeleteOrderDialog(context, sale);
        co_await std::move(deleting);
    };
    a.openExitModal = [sale](QWidget* context) -> QCoro::Task<void> {
        auto exiting = onOpenExitModal(context, sale, focusOpenSaleCustomerSearch);
        co_await std::move(exiting);
    };
    a.openPaymentDialog = [sale](QWidget* context) -> QCoro::Task<void> {
        auto paying = onOpenPaymentDialog(context, sale, false, focusOpenSaleCustomerSearch);
        co_await std::move(paying);
    };
    a.vatFreeConfirm = [sale](QWidget* context) -> QCoro::Task<void> {
        auto asking = VatFreeConfirmDialog::open(context, sale);
        co_await std::move(asking);
    };
    a.openOrderNoteDialog = [sale](QWidget* context, int initialIndex) -> QCoro::Task<void> {
        auto dialog =
            onOpenOrderNoteDialog(context, sale, initialIndex == 1 ? OrderNoteIndex::internal : OrderNoteIndex::open);
        co_await std::move(dialog);
    };
    // The customer.
    a.addCustomer = [sale](QWidget* context) -> QCoro::Task<void> {
        auto adding = onAddCustomer(context, sale);
        co_await std::move(adding);
    };
    a.addGuestCustomer = [sale](QWidget* context) -> QCoro::Task<void> {
        auto adding = onAddGuestCustomer(context, sale);
        co_await std::move(adding);
    };
    a.removeCustomer = [sale](QWidget* context) -> QCoro::Task<void> {
        auto removing = onRemoveCustomer(context, sale);
        co_await std::move(removing);
    };
    a.openOrderCustomerDialog = [sale](QWidget* context) -> QCoro::Task<void> {
        auto dialog = onOpenOrderCustomerDialog(context, sale);
        co_await std::move(dialog);
    };
    a.addCustomerPostCheck = [sale](QWidget* context, Customer customer) -> QCoro::Task<void> {
        auto checking = onAddCustomerPostCheck(context, sale, std::move(customer));
        co_await std::move(checking);
    };
    // One line.
    a.openOrderItemNoteDialog = [sale](QWidget* context, OrderItem item) -> QCoro::Task<void> {
        auto dialog = onOpenOrderItemNoteDialog(context, sale, std::move(item));
        co_await std::move(dialog);
    };
    a.openChangeDeliveryDialog = [sale](QWidget* context, OrderItem item) -> QCoro::Task<void> {
        RepositoryHolder* held = rootRepositories();
        if (!held)
            co_return;
        auto opening = onOpenChangeDeliveryForItem(context, sale, std::move(item),
                                                   OrderItemChangeDeliveryCubit::Repositories::over(held->coreApi()));
        [[maybe_unused]] const bool changed = co_await std::move(opening);
    };
    a.deliveryNotAllowed = [sale](QWidget* context, OrderItem item) -> QCoro::Task<void> {
        auto dialog = DeliveryNotAllowedDialog::openForOrderItem(context, sale, std::move(item));
        co_await std::move(dialog);
    };
    a.addAddons = [sale](QWidget* context, OrderItem item) -> QCoro::Task<void> {
        auto adding = onAddAddons(context, sale, std::move(item));
        co_await std::move(adding);
    };
    a.changePrice = [sale](QWidget* context, OrderItem item) -> QCoro::Task<void> {
        auto dialog = OrderItemChangePriceDialog::open(context, sale, std::move(item));
        co_await std::move(dialog);
    };
    a.priceReduction = [sale](QWidget* context, qint64 price, OrderItem item) -> QCoro::Task<void> {
        auto dialog = PriceReductionDialog::open(context, sale, price, std::move(item));
        co_await std::move(dialog);
    };
    a.productInfo = [](QWidget* context, OrderItem item) -> QCoro::Task<void> {
        RepositoryHolder* given = rootRepositories();
        if (!given)
            co_return;
        RepositoryHolder& held = *given;
        ProductInfoDialogArgs args;
        args.repositories = {&held.productRepository(), &held.warehouseRepository(),      &held.stockRepository(),
                             &held.orderRepository(),   &held.productPackageRepository(), &held.supplierRepository(),
                             &held.purchaseRepository()};
        args.inSaleContext = true;
        args.parentOrderItem = item;
        auto dialog = ProductInfoDialog::open(context, item.productUid, std::move(args));
        co_await std::move(dialog);
    };
    a.discount = [sale](QWidget* context, OrderItem item) -> QCoro::Task<void> {
        RepositoryHolder* held = rootRepositories();
        if (!held || !sale->state().hasOpenOrder())
            co_return;
        auto dialog = SaleDiscountDialog::openForSale(context, sale, held->orderRepository(), item);
        co_await std::move(dialog);
    };
    a.activationCode = [sale](QWidget* context, OrderItem item) -> QCoro::Task<void> {
        auto asking = onRequestDigitalProductActivationCode(context, sale, std::move(item));
        co_await std::move(asking);
    };
    a.openLinkedOrder = [sale](QWidget* context, QString orderUid) -> QCoro::Task<void> {
        for (const Order& order : sale->state().linkedOrders)
            if (order.orderUid == orderUid) {
                OrderDetailsDialogOptions options;
                options.viewMode = true;
                auto details = openerSet<FeatureDialogOpeners>().onOpenOrderDetailsDialog(context, order, options);
                co_await std::move(details);
                co_return;
            }
    };
    return a;
}

// The payment dialog's hook that puts a customer on the touch sale.
PaymentAddCustomerAction touchAddCustomerHook(QPointer<QWidget> context, std::weak_ptr<SaleCubit> weak)
{
    return std::make_shared<const std::function<QCoro::Task<void>()>>([context, weak]() -> QCoro::Task<void> {
        auto sale = weak.lock();
        if (!context || !sale)
            co_return;
        auto adding = onAddCustomer(context.data(), sale);
        co_await std::move(adding);
    });
}

QCoro::Task<void> touchPayment(QWidget* context, std::shared_ptr<SaleCubit> sale, PaymentTypeENUM type)
{
    const Order* open = sale->state().openOrder();
    if (!open)
        co_return;
    PaymentDialogOptions options;
    options.type = type;
    options.order = *open;
    if (type != PaymentTypeENUM::prePaymentRefund)
        options.onAddCustomer = touchAddCustomerHook(context, sale);
    auto paying = onOpenPaymentDialog(context, std::move(options));
    co_await std::move(paying);
}

// Closes the dialog that holds the widget.
void touchCloseDialogOf(QWidget* widget)
{
    for (QWidget* w = widget; w; w = w->parentWidget())
        if (auto* dialog = qobject_cast<GlobalDialog*>(w)) {
            dialog->pop();
            return;
        }
}

} // namespace

TouchSaleContext touchSaleContext(const SaleRootParts& parts, RepositoryHolder& held)
{
    std::shared_ptr<SaleCubit> sale = parts.counter.sale();
    std::weak_ptr<SaleCubit> weakSale = sale;
    TouchSaleContext c;
    c.till = parts.counter.till();

    // The state holders.
    const QString quickSaleUid = DeviceManager::instance().deviceInfo().storeInfo.quicksaleCategoryUid;
    if (!quickSaleUid.isEmpty())
        c.makeQuickSale = [quickSaleUid]() -> std::shared_ptr<QuickSaleCategoryCubit> {
            RepositoryHolder* held = rootRepositories();
            if (!held)
                return nullptr;
            return QuickSaleCategoryCubit::create(held->categoryRepository(), quickSaleUid);
        };
    auto searchCell = std::make_shared<std::weak_ptr<StoreProductInfinitePaginationSearchCubit>>();
    c.makeProductSearch = [searchCell]() -> std::shared_ptr<StoreProductInfinitePaginationSearchCubit> {
        RepositoryHolder* held = rootRepositories();
        if (!held)
            return nullptr;
        auto search = StoreProductInfinitePaginationSearchCubit::create(StoreProductSearchFilter::sale(),
                                                                        held->productRepository());
        *searchCell = search;
        return search;
    };
    c.makeNavBar = []() -> std::shared_ptr<NavBarCubit> {
        RepositoryHolder* held = rootRepositories();
        if (!held)
            return nullptr;
        return NavBarCubit::create(held->orderRepository(), UserManager::instance().user());
    };
    const OrderHandlingTilesBackend tiles =
        OrderHandlingTilesBackend::of(held.handlingRepository(), held.orderRepository());
    c.makeHandlingTiles = [tiles] { return OrderHandlingTilesCubit::create(tiles, UserManager::instance().user()); };

    // The product area.
    const WarehousePickerRepositories pickers{held.productRepository(), held.stockRepository(),
                                              held.warehouseRepository()};
    c.products.addProduct = [sale, pickers](QWidget* context, StoreProduct product,
                                            std::shared_ptr<const StoreProductSearchFilter> filter, qint64 quantity) {
        auto chain = std::make_shared<AddProductToOrder>(sale, AddProductChainSteps::standard(pickers));
        return [](std::shared_ptr<AddProductToOrder> chain, QPointer<QWidget> at,
                  std::shared_ptr<const StoreProductSearchFilter> filter, StoreProduct product,
                  qint64 quantity) -> QCoro::Task<void> {
            auto adding = chain->onAddProductToOrder(at, std::move(filter), std::move(product), quantity);
            co_await std::move(adding);
        }(chain, context, std::move(filter), std::move(product), quantity);
    };
    c.products.handleCustomerScan = [sale](QWidget* context, QString text) -> QCoro::Task<bool> {
        auto handling = onHandleCustomerScan(context, sale, std::move(text));
        co_return co_await std::move(handling);
    };
    ProductRepository products = held.productRepository();
    c.products.searchProductsForStore = [products](StoreProductSearch search, qint64 size, QString store,
                                                   QString tenant, qint64 page) {
        return products.searchProductsForStore(std::move(search), size, std::move(store), std::move(tenant), page);
    };
    const ProductGroupBrowserArgs browser = productGroupBrowserArgs(sale, held);
    c.products.openProductInfo = browser.openProductInfo;
    c.products.openProductGroupBrowser = [parts](QWidget* context) {
        RepositoryHolder* held = rootRepositories();
        std::shared_ptr<SaleCubit> open = parts.counter.sale();
        if (held && open)
            spawn(ProductGroupBrowserDialog::open(context, productGroupBrowserArgs(std::move(open), *held)),
                  QStringLiteral("TouchSale.browse"));
    };
    c.products.openFilter = [searchCell](QWidget* context, std::optional<QString> confirmLabel) {
        auto search = searchCell->lock();
        RepositoryHolder* held = rootRepositories();
        if (held && search)
            spawn(StoreProductSearchFilterDialog::openFor(context, search, *held, std::move(confirmLabel)),
                  QStringLiteral("TouchSale.filter"));
    };

    // The rail.
    auto spawnList = [](std::function<QCoro::Task<std::optional<Order>>(QWidget*)> open, const char* name) {
        return [open, name](QWidget* context) {
            spawn(
                [](QCoro::Task<std::optional<Order>> list) -> QCoro::Task<void> {
                    [[maybe_unused]] const auto chosen = co_await std::move(list);
                }(open(context)),
                QStringLiteral("TouchSale.") + QLatin1String(name));
        };
    };
    c.rail.openParkedOrders = spawnList([](QWidget* at) { return onOpenOrderSearchParked(at); }, "parked");
    c.rail.openConfirmedOrders = spawnList([](QWidget* at) { return onOpenOrderSearchConfirmed(at); }, "confirmed");
    c.rail.openSettledOrders = spawnList([](QWidget* at) { return onOpenOrderSearchSettled(at); }, "settled");
    c.rail.openCustomers = [parts, weakSale](QWidget* context) {
        if (!rootRepositories())
            return;
        CustomerSearchDialogArgs args;
        args.title = AppLocalizations::current().touchModeCustomersDialogTitle();
        args.itemShortcutHints = [] {
            return QList<GlobalShortcutHintTextWidget*>{GlobalShortcutHintTextWidget::add(),
                                                        GlobalShortcutHintTextWidget::showMore()};
        };
        args.onAddActionPressed = [weakSale](const Customer& customer) {
            if (auto s = weakSale.lock())
                spawn(
                    [](std::shared_ptr<SaleCubit> s, Customer customer) -> QCoro::Task<void> {
                        [[maybe_unused]] const bool added = co_await s->onCustomerAdded(std::move(customer));
                    }(s, customer),
                    QStringLiteral("TouchSale.customerAdded"));
        };
        QPointer<QWidget> at(context);
        args.onCustomerCreated = [at](QWidget* dialogContext, const Customer& customer) {
            touchCloseDialogOf(dialogContext);
            if (at)
                openerSet<FeatureDialogOpeners>().openCustomerInfoDialog(at, customer.customerUid);
        };
        spawn(openCustomerSearchDialog(context, customerFeatureContext(*rootRepositories(), parts.counter.sale()),
                                       std::move(args)),
              QStringLiteral("TouchSale.customers"));
    };
    c.rail.openTillStatus = [parts](QWidget* context) {
        std::optional<TillContext> till = parts.counter.tillContext();
        if (rootRepositories() && till)
            spawn(TillStatusDialog::open(context, std::move(*till)), QStringLiteral("TouchSale.till"));
    };
    c.rail.openMore = [parts](QWidget* context) {
        if (rootRepositories())
            spawn(MoreDialog::open(context, moreDialogActions(parts), MoreDialogRules::ofDevice(), true),
                  QStringLiteral("TouchSale.more"));
    };
    c.rail.logOut = parts.logOut;

    // The order panel.
    TouchOrderPanelContext& p = c.panel;
    p.billedCases = parts.billedCases(held);
    p.lines.sale = sale;
    p.lines.actions = keyboardSaleActions(parts);
    p.lines.actions.openPaymentDialog = [sale](QWidget* context) {
        return touchPayment(context, sale, PaymentTypeENUM::openOrder);
    };
    p.lines.changeQuantity = [sale](QWidget* context, OrderLine line) -> QCoro::Task<void> {
        auto dialog = OrderItemChangeQuantityTouchDialog::open(context, sale, std::move(line));
        co_await std::move(dialog);
    };
    p.createOrder = [parts](QWidget* context, bool vatFree) -> QCoro::Task<void> {
        if (!rootRepositories())
            co_return;
        auto creating = onCreateOrder(context, saleOpening(parts), false, vatFree);
        co_await std::move(creating);
    };
    const OrderByNumberRead read = ReturnShortcutDialogCubit::readOf(held.orderRepository());
    p.openReturnOrExchange = [read](QWidget* context) -> QCoro::Task<void> {
        auto dialog = ReturnShortcutDialog::open(context, read);
        co_await std::move(dialog);
    };
    p.parkWithDate = [sale](QWidget* context) -> QCoro::Task<void> {
        ParkOrConfirmOptions options;
        options.defaultDate = false;
        auto parking = onParkOrConfirmOrder(context, sale, options);
        co_await std::move(parking);
    };
    p.confirmOrder = [sale](QWidget* context) -> QCoro::Task<void> {
        ParkOrConfirmOptions options;
        options.forceConfirm = true;
        auto confirming = onParkOrConfirmOrder(context, sale, options);
        co_await std::move(confirming);
    };
    p.saveAndClose = [sale](QWidget* context) { return onSaveAndCloseOrder(context, sale); };
    p.discount = [sale](QWidget* context) { return openerSet<SaleActionDialogs>().discount(context, sale); };
    p.featuredPayment = [weakSale](QWidget* context, OrderPaymentMethod method) -> QCoro::Task<void> {
        auto paying =
            onFeaturedPaymentMethodSelected(context, std::move(method), touchAddCustomerHook(context, weakSale));
        co_await std::move(paying);
    };
    p.prePayment = [sale](QWidget* context) { return touchPayment(context, sale, PaymentTypeENUM::prePayment); };
    p.refundPrePayment = [sale](QWidget* context) -> QCoro::Task<void> {
        auto refunding = onOpenPrePaymentRefundDialog(context, sale);
        co_await std::move(refunding);
    };
    p.changeToOffer = [sale](QWidget* context) { return onOpenCreateOfferDialog(context, sale); };
    p.sendToEmail = [sale](QWidget* context) { return OrderSendToEmailDialog::open(context, sale); };
    p.changeExpirationDate = [sale](QWidget* context) { return OfferChangeExpirationDateDialog::open(context, sale); };
    p.orderHandling = [sale](QWidget* context) { return onOpenAddOrderHandlingDialog(context, sale); };
    p.history = [sale](QWidget* context) -> QCoro::Task<void> {
        const Order* open = sale->state().openOrder();
        if (!open)
            co_return;
        auto showing = openerSet<SaleActionDialogs>().orderHistory(context, *open);
        co_await std::move(showing);
    };
    p.receipts = [sale](QWidget* context) -> QCoro::Task<void> {
        const Order* open = sale->state().openOrder();
        RepositoryHolder* held = rootRepositories();
        if (!held || !open)
            co_return;
        RepositoryHolder& repos = *held;
        auto showing = OrderReceiptsView::open(context, *open, repos.receiptRepository(), repos.printerRepository());
        [[maybe_unused]] const auto done = co_await std::move(showing);
    };
    p.addCustomerHook = [sale](QWidget* context) { return onAddCustomer(context, sale); };

    c.openMainMenu = [](QWidget* context) {
        spawn(AppMainMenuDialog::open(context), QStringLiteral("TouchSale.menu"));
    };
    SaleAppWatch watch = parts.appWatch();
    c.app = watch.app.get();
    c.isAppVisible = std::move(watch.isAppVisible);
    return c;
}

SaleOpening saleOpening(const SaleRootParts& parts)
{
    SaleOpening o;
    o.sale = parts.counter.sale();
    o.pages = parts.pages();
    o.showOpenSale = [parts](QWidget* context) {
        RepositoryHolder* held = rootRepositories();
        if (held && parts.counter.sale())
            spawn(OpenSaleDialog::open(context, keyboardSaleContext(parts, *held)), QStringLiteral("OpenSaleDialog"));
    };
    return o;
}

KeyboardSaleContext keyboardSaleContext(const SaleRootParts& parts, RepositoryHolder& held)
{
    KeyboardSaleContext c;
    c.sale = parts.counter.sale();
    c.till = parts.counter.till();
    c.products = held.productRepository();
    c.customers = held.customerRepository();
    std::shared_ptr<SaleCubit> sale = c.sale;
    const WarehousePickerRepositories pickers{held.productRepository(), held.stockRepository(),
                                              held.warehouseRepository()};
    c.makeAddProduct = [sale, pickers] {
        return std::make_shared<AddProductToOrder>(sale, AddProductChainSteps::standard(pickers));
    };
    c.actions = keyboardSaleActions(parts);
    c.billedCases = parts.billedCases(held);
    c.wrapWithSaleListener = [sale](QWidget* view, std::function<void()> onOrderClosed) -> QWidget* {
        SaleCubitListenerOptions options;
        options.onOrderClosed = std::move(onOrderClosed);
        std::weak_ptr<SaleCubit> weak = sale;
        options.onAddCustomer = [weak]() -> QCoro::Task<void> {
            OpenSaleView* open = OpenSaleDialog::currentView();
            auto s = weak.lock();
            if (!open || !s)
                co_return;
            auto adding = onAddCustomer(open, s);
            co_await std::move(adding);
        };
        if (auto* open = view->findChild<OpenSaleView*>())
            options.scrollArea = open->focus()->orderItemsScrollArea();
        auto* listener = new SaleCubitListener(sale, std::move(options));
        listener->setChild(view);
        return listener;
    };
    c.createOrder = [parts](QWidget* context) -> QCoro::Task<void> {
        if (!rootRepositories())
            co_return;
        auto creating = onCreateOrder(context, saleOpening(parts));
        co_await std::move(creating);
    };
    c.openTillStatus = [parts](QWidget* context) -> QCoro::Task<void> {
        std::optional<TillContext> till = parts.counter.tillContext();
        if (!rootRepositories() || !till)
            co_return;
        auto dialog = TillStatusDialog::open(context, std::move(*till));
        co_await std::move(dialog);
    };
    const OrderByNumberRead read = ReturnShortcutDialogCubit::readOf(held.orderRepository());
    c.openReturnOrExchange = [read](QWidget* context) -> QCoro::Task<void> {
        auto dialog = ReturnShortcutDialog::open(context, read);
        co_await std::move(dialog);
    };
    c.openMore = [parts](QWidget* context) -> QCoro::Task<void> {
        if (!rootRepositories())
            co_return;
        auto dialog = MoreDialog::open(context, moreDialogActions(parts), MoreDialogRules::ofDevice(), true);
        co_await std::move(dialog);
    };
    c.openParkedOrders = [](QWidget* context) -> QCoro::Task<void> {
        auto list = onOpenOrderSearchParked(context);
        co_await std::move(list);
    };
    c.openConfirmedOrders = [](QWidget* context) -> QCoro::Task<void> {
        auto list = onOpenOrderSearchConfirmed(context);
        co_await std::move(list);
    };
    c.openSettledOrders = [](QWidget* context) -> QCoro::Task<void> {
        auto list = onOpenOrderSearchSettled(context);
        co_await std::move(list);
    };
    c.openMainMenu = [](QWidget* context) { spawn(AppMainMenuDialog::open(context), QStringLiteral("SalePage.menu")); };
    const OrderHandlingTilesBackend tiles =
        OrderHandlingTilesBackend::of(held.handlingRepository(), held.orderRepository());
    c.makeHandlingTiles = [tiles] { return OrderHandlingTilesCubit::create(tiles, UserManager::instance().user()); };
    SaleAppWatch watch = parts.appWatch();
    c.app = watch.app.get();
    c.isAppVisible = std::move(watch.isAppVisible);
    c.openChainThemeDialog = parts.openChainThemeDialog;
    return c;
}

void registerSaleMenuTargets(AppMenuTargets& targets, SaleRootParts parts)
{
    targets.pages.insert(AppPageENUM::sale, [parts](QWidget*) -> QWidget* {
        RepositoryHolder* held = rootRepositories();
        if (!held || !parts.counter.sale())
            return nullptr;
        if (DeviceManager::instance().isTouchMode())
            return new ThemeForTouch(new TouchModeView(touchSaleContext(parts, *held)));
        return new SaleKeyboardModeView(keyboardSaleContext(parts, *held));
    });
}

void registerKeyboardSaleOpeners(SaleRootParts parts)
{
    FeatureDialogOpeners& openers = openerSet<FeatureDialogOpeners>();
    openers.onCreateOrder = [parts](QWidget* context, bool returnMode) -> QCoro::Task<void> {
        if (!rootRepositories())
            co_return;
        auto creating = onCreateOrder(context, saleOpening(parts), returnMode);
        co_await std::move(creating);
    };
    openers.onOpenOrder = [parts](QWidget* context, Order order, bool forceReturnMode) -> QCoro::Task<void> {
        if (!rootRepositories())
            co_return;
        OpenOrderOptions options;
        if (forceReturnMode)
            options.forceReturnMode = true;
        auto opening = onOpenOrder(context, saleOpening(parts), std::move(order), options);
        co_await std::move(opening);
    };
    openers.onPrepareSaleForNewOrder = [parts](QWidget* context, QString text) -> QCoro::Task<bool> {
        if (!rootRepositories())
            co_return false;
        auto preparing = onPrepareSaleForNewOrder(context, saleOpening(parts), std::move(text));
        co_return co_await std::move(preparing);
    };
}

} // namespace tallyra
