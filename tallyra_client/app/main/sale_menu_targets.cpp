#include "app/main/sale_menu_targets.h"

#include <QPointer>

#include "app/device/device_manager.h"
#include "app/main/report_menu_targets.h"
#include "app/main/tallyra_sales_app.h"
#include "app/settings/chain_theme_dialog.h"
#include "core/state/spawn.h"
#include "data/repository/order_repository.h"
#include "data/repository/repository_holder.h"
#include "app/life_cycle/app_cubit.h"
#include "app/user/user_manager.h"
#include "features/orders/order_handling_tiles/order_handling_tiles_cubit.h"
#include "features/navigation/app_menu_items.h"
#include "features/navigation/app_page_cubit.h"
#include "features/navigation/main_menu.h"
#include "features/openers/feature_dialog_openers.h"
#include "features/orders/search/order_search_entry_points.h"
#include "features/products/product_info_dialog/product_info_dialog.h"
#include "features/sale/activation_code/digital_product_activation_code_dialog.h"
#include "features/payment/giftcard_dialog.h"
#include "core/enums/payment_enums.h"
#include "features/sale/discount/sale_discount_dialog.h"
#include "features/sale/more/more_dialog.h"
#include "features/sale/more/unlinked_payment.h"
#include "features/sale/product_group_browser/product_group_browser_dialog.h"
#include "features/sale/return_shortcut/return_shortcut_dialog.h"
#include "features/sale/return_shortcut/return_shortcut_dialog_cubit.h"
#include "core/ui/focus_node.h"
#include "features/sale/sale_cubit/sale_cubit.h"
#include "features/sale/sale_cubit_listener/sale_cubit_listener.h"
#include "features/sale/ui_functions/customer_actions.h"
#include "features/sale/ui_functions/leave_order_actions.h"
#include "features/sale/ui_functions/line_actions.h"
#include "features/sale/ui_functions/open_order.h"
#include "features/sale/widgets/delivery_not_allowed_dialog.h"
#include "features/sale/widgets/order_exit_actions_dialog.h"
#include "features/sale/widgets/order_item_change_price_dialog.h"
#include "features/sale/widgets/price_reduction_dialog.h"
#include "features/till/cubit/till_cubit.h"
#include "features/till/till_context.h"
#include "features/till/till_status_dialog.h"
#include "pages/sale/keyboard/keyboard_sale_context.h"
#include "pages/sale/keyboard/open_sale_dialog.h"
#include "pages/sale/keyboard/order_view_focus.h"
#include "pages/sale/keyboard/sale_keyboard_mode_view.h"

namespace tallyra {

namespace {

std::shared_ptr<SaleCubit> rootSale(TallyraSalesApp& root)
{
    return std::static_pointer_cast<SaleCubit>(root.lookup<SaleCubit>().shared_from_this());
}

// The customer search of the open sale view, when a payment needs a customer.
void focusOpenSaleCustomerSearch()
{
    if (OpenSaleView* view = OpenSaleDialog::currentView())
        view->focus()->customerSearch()->requestFocus();
}

// The browser adds through the sale's product chain and opens the product information in the sale.
ProductGroupBrowserArgs productGroupBrowserArgs(TallyraSalesApp& root)
{
    QPointer<TallyraSalesApp> guard(&root);
    RepositoryHolder& held = root.repositories();
    std::shared_ptr<SaleCubit> sale = rootSale(root);
    ProductGroupBrowserArgs args;
    args.backend = ProductGroupBrowserBackend::of(held.productRepository());
    args.sale = sale;
    const WarehousePickerRepositories pickers{held.productRepository(), held.stockRepository(),
                                              held.warehouseRepository()};
    args.makeAddProduct = [sale, pickers] {
        return std::make_shared<AddProductToOrder>(sale, AddProductChainSteps::standard(pickers));
    };
    args.openProductInfo = [guard](QWidget* context, QString productUid) {
        if (!guard)
            return;
        RepositoryHolder& repos = guard->repositories();
        ProductInfoDialogArgs info;
        info.repositories = {&repos.productRepository(), &repos.warehouseRepository(),
                             &repos.stockRepository(),   &repos.orderRepository(),
                             &repos.productPackageRepository(), &repos.supplierRepository()};
        info.inSaleContext = true;
        spawn(ProductInfoDialog::open(context, productUid, std::move(info)), QStringLiteral("ProductGroupBrowser.info"));
    };
    return args;
}

// The more dialog's tiles; the stock history has no dialog yet and stays out.
MoreDialogActions moreDialogActions(TallyraSalesApp& root)
{
    QPointer<TallyraSalesApp> guard(&root);
    MoreDialogActions a;
    a.soldNotDelivered = [](QWidget* context) -> QCoro::Task<void> {
        auto list = onOpenOrderSearchSoldNotDelivered(context);
        [[maybe_unused]] const auto chosen = co_await std::move(list);
    };
    a.checkBalance = [guard](QWidget* context) -> QCoro::Task<void> {
        if (!guard)
            co_return;
        GiftcardDialogArgs args;
        args.mode = GiftcardDialogMode::unknown;
        args.backend = GiftcardDetailsBackend::of(guard->repositories().giftcardRepository());
        const DeviceInfo& device = DeviceManager::instance().deviceInfo();
        args.types = giftcardTypesOf(device);
        args.defaultType = defaultGiftcardTypeOf(device);
        auto dialog = GiftcardDialog::open(context, std::move(args));
        co_await std::move(dialog);
    };
    a.unlinkedPayment = [guard](QWidget* context) -> QCoro::Task<void> {
        if (!guard)
            co_return;
        auto paying = onUnlinkedPayment(context, UnlinkedPaymentDeps::of(guard->lookup<OrderRepository>()));
        co_await std::move(paying);
    };
    a.quickTotalsSales = [guard](QWidget* context) -> QCoro::Task<void> {
        if (!guard)
            co_return;
        auto dialog = openTurnoverReportDialog(*guard, context, TurnoverReportBasisENUM::settled);
        co_await std::move(dialog);
    };
    a.quickTotalsOrderIntake = [guard](QWidget* context) -> QCoro::Task<void> {
        if (!guard)
            co_return;
        auto dialog = openTurnoverReportDialog(*guard, context, TurnoverReportBasisENUM::ordered);
        co_await std::move(dialog);
    };
    return a;
}

KeyboardSaleActions keyboardSaleActions(TallyraSalesApp& root)
{
    QPointer<TallyraSalesApp> guard(&root);
    std::shared_ptr<SaleCubit> sale = rootSale(root);
    KeyboardSaleActions a;
    // The order as a whole.
    a.openProductGroupBrowser = [guard](QWidget* context) -> QCoro::Task<void> {
        if (!guard)
            co_return;
        auto browsing = ProductGroupBrowserDialog::open(context, productGroupBrowserArgs(*guard));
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
        auto dialog = onOpenOrderNoteDialog(context, sale,
                                            initialIndex == 1 ? OrderNoteIndex::internal : OrderNoteIndex::open);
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
    a.productInfo = [guard](QWidget* context, OrderItem item) -> QCoro::Task<void> {
        if (!guard)
            co_return;
        RepositoryHolder& held = guard->repositories();
        ProductInfoDialogArgs args;
        args.repositories = {&held.productRepository(), &held.warehouseRepository(),      &held.stockRepository(),
                             &held.orderRepository(),   &held.productPackageRepository(), &held.supplierRepository()};
        args.inSaleContext = true;
        args.parentOrderItem = item;
        auto dialog = ProductInfoDialog::open(context, item.productUid, std::move(args));
        co_await std::move(dialog);
    };
    a.discount = [guard, sale](QWidget* context, OrderItem item) -> QCoro::Task<void> {
        if (!guard || !sale->state().hasOpenOrder())
            co_return;
        auto dialog = SaleDiscountDialog::openForSale(context, sale, guard->repositories().orderRepository(), item);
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
                auto details = FeatureDialogOpeners::instance().orderDetails(context, order, options);
                co_await std::move(details);
                co_return;
            }
    };
    return a;
}

} // namespace

SaleOpening saleOpening(TallyraSalesApp& root)
{
    QPointer<TallyraSalesApp> guard(&root);
    SaleOpening o;
    o.sale = rootSale(root);
    o.pages = std::static_pointer_cast<AppPageCubit>(root.lookup<AppPageCubit>().shared_from_this());
    o.showOpenSale = [guard](QWidget* context) {
        if (guard)
            spawn(OpenSaleDialog::open(context, keyboardSaleContext(*guard)), QStringLiteral("OpenSaleDialog"));
    };
    return o;
}

KeyboardSaleContext keyboardSaleContext(TallyraSalesApp& root)
{
    QPointer<TallyraSalesApp> guard(&root);
    RepositoryHolder& held = root.repositories();
    KeyboardSaleContext c;
    c.sale = rootSale(root);
    c.till = std::static_pointer_cast<TillCubit>(root.lookup<TillCubit>().shared_from_this());
    c.products = held.productRepository();
    c.customers = held.customerRepository();
    std::shared_ptr<SaleCubit> sale = c.sale;
    const WarehousePickerRepositories pickers{held.productRepository(), held.stockRepository(),
                                              held.warehouseRepository()};
    c.makeAddProduct = [sale, pickers] {
        return std::make_shared<AddProductToOrder>(sale, AddProductChainSteps::standard(pickers));
    };
    c.actions = keyboardSaleActions(root);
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
    c.createOrder = [guard](QWidget* context) -> QCoro::Task<void> {
        if (!guard)
            co_return;
        auto creating = onCreateOrder(context, saleOpening(*guard));
        co_await std::move(creating);
    };
    c.openTillStatus = [guard](QWidget* context) -> QCoro::Task<void> {
        if (!guard)
            co_return;
        auto dialog = TillStatusDialog::open(context, guard->lookup<TillContext>());
        co_await std::move(dialog);
    };
    const OrderByNumberRead read = ReturnShortcutDialogCubit::readOf(held.orderRepository());
    c.openReturnOrExchange = [read](QWidget* context) -> QCoro::Task<void> {
        auto dialog = ReturnShortcutDialog::open(context, read);
        co_await std::move(dialog);
    };
    c.openMore = [guard](QWidget* context) -> QCoro::Task<void> {
        if (!guard)
            co_return;
        auto dialog = MoreDialog::open(context, moreDialogActions(*guard), MoreDialogRules::ofDevice(), true);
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
    const OrderHandlingTilesBackend tiles = OrderHandlingTilesBackend::of(held.handlingRepository(), held.orderRepository());
    c.makeHandlingTiles = [tiles] { return OrderHandlingTilesCubit::create(tiles, UserManager::instance().user()); };
    auto app = std::static_pointer_cast<AppCubit>(root.lookup<AppCubit>().shared_from_this());
    c.app = app.get();
    c.isAppVisible = [app] { return app->state().isAppVisible; };
    c.openChainThemeDialog = [](QWidget* context) {
        spawn(ChangeToVikmoThemeDialog::open(context), QStringLiteral("SalePage.chainTheme"));
    };
    return c;
}

void registerSaleMenuTargets(AppMenuTargets& targets, TallyraSalesApp& root)
{
    QPointer<TallyraSalesApp> guard(&root);
    targets.pages.insert(AppPageENUM::sale, [guard](QWidget*) -> QWidget* {
        if (!guard || DeviceManager::instance().isTouchMode())
            return nullptr;
        return new SaleKeyboardModeView(keyboardSaleContext(*guard));
    });
}

void registerKeyboardSaleOpeners(TallyraSalesApp& root)
{
    QPointer<TallyraSalesApp> guard(&root);
    FeatureDialogOpeners& openers = FeatureDialogOpeners::instance();
    openers.onCreateOrder = [guard](QWidget* context, bool returnMode) -> QCoro::Task<void> {
        if (!guard)
            co_return;
        auto creating = onCreateOrder(context, saleOpening(*guard), returnMode);
        co_await std::move(creating);
    };
    openers.onOpenOrder = [guard](QWidget* context, Order order, bool forceReturnMode) -> QCoro::Task<void> {
        if (!guard)
            co_return;
        OpenOrderOptions options;
        if (forceReturnMode)
            options.forceReturnMode = true;
        auto opening = onOpenOrder(context, saleOpening(*guard), std::move(order), options);
        co_await std::move(opening);
    };
    openers.onPrepareSaleForNewOrder = [guard](QWidget* context, QString text) -> QCoro::Task<bool> {
        if (!guard)
            co_return false;
        auto preparing = onPrepareSaleForNewOrder(context, saleOpening(*guard), std::move(text));
        co_return co_await std::move(preparing);
    };
}

} // namespace tallyra
