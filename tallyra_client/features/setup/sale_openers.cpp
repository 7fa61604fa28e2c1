/*
 * Ties the sale's dialogs, and shared slots that act on the open sale, to the code that runs them.
 * Registration stores handlers only; the repositories and the sale are looked up when a handler
 * runs, and one that lacks what it needs ends without opening anything. registerSaleOpeners fills
 * slots of SaleActionDialogs first and then five of FeatureDialogOpeners. Dialogs that need the
 * customer context get it from one helper, built around the sale of that moment.
 */
#include <QPointer>
#include <QWidget>

#include "core/state/spawn.h"
#include "data/device/device_manager.h"
#include "data/repository/accounting_repository.h"
#include "data/repository/country_repository.h"
#include "data/repository/delivery_repository.h"
#include "data/repository/order_repository.h"
#include "data/repository/product_repository.h"
#include "data/repository/repository_holder.h"
#include "data/repository/root_repositories.h"
#include "data/repository/stock_repository.h"
#include "data/repository/warehouse_repository.h"
#include "data/user/user_manager.h"
#include "features/address_form/address_form_widget.h"
#include "features/customers/contacts/customer_contact_search.h"
#include "features/customers/customer_feature_context.h"
#include "features/customers/edit/customer_edit_dialog.h"
#include "features/customers/search/customer_search_dialogs.h"
#include "features/openers/feature_dialog_openers.h"
#include "features/orders/order_history/order_history_cubit.h"
#include "features/orders/order_history/order_history_dialog.h"
#include "features/payment/payment_entry.h"
#include "features/purchase_orders/items_for_product/purchase_order_items_for_product_view.h"
#include "features/sale/addons/order_item_addons_dialog.h"
#include "features/sale/change_delivery/order_item_change_delivery_dialog.h"
#include "features/sale/consent/customer_consent_dialog.h"
#include "features/sale/discount/sale_discount_dialog.h"
#include "features/sale/offer/offer_dialogs.h"
#include "features/sale/order_customer/order_customer_dialog.h"
#include "features/sale/order_customer/order_customer_edit_cubit.h"
#include "features/sale/sale_cubit/order_line.h"
#include "features/sale/sale_cubit/sale_cubit.h"
#include "features/sale/ui_functions/add_product_to_order.h"
#include "features/sale/ui_functions/customer_actions.h"
#include "features/sale/ui_functions/line_actions.h"
#include "features/sale/ui_functions/sale_action_dialogs.h"
#include "features/sale/widgets/order_item_change_quantity_touch_dialog.h"
#include "features/sale/widgets/price_reduction_dialog.h"
#include "features/sale/widgets/set_customer_address_dialog.h"
#include "features/serialnumber/serialnumber_input/serialnumber_input_dialog.h"
#include "features/setup/counter_screens.h"
#include "features/setup/customer_menu_targets.h"
#include "widgets/global_dialog.h"

namespace tallyra {

namespace {

// The customer views' parts now: none once the run's repositories or its sale are gone.
std::optional<CustomerFeatureContext> saleOpenersCustomers(const CounterRootParts& parts)
{
    // The sale is fetched once and that same pointer is checked and handed over, so the context
    // cannot end up with another or an empty sale.
    RepositoryHolder* held = rootRepositories();
    std::shared_ptr<SaleCubit> sale = parts.sale();
    if (!held || !sale)
        return std::nullopt;
    return customerFeatureContext(*held, std::move(sale));
}

// Closes the dialog that holds the widget.
void saleOpenersCloseDialogOf(QWidget* widget)
{
    // Starts at the widget itself, so the dialog may be passed as well as something inside it.
    // Only the nearest GlobalDialog is popped: with a dialog opened from another, the outer one
    // stays. A null widget, or one outside a dialog, changes nothing.
    for (QWidget* w = widget; w; w = w->parentWidget()) {
        if (auto* dialog = qobject_cast<GlobalDialog*>(w)) {
            dialog->pop();
            return;
        }
    }
}

// The search's onCreated takes the customer made in it, then the search closes.
QCoro::Task<void> saleOpenersTakeCreated(QPointer<QWidget> at, SaleCustomerSearchArgs args, Customer customer)
{
    // The arguments are taken by value and so live in the coroutine until it ends, whatever
    // happens to the search that started it. The wait comes before the close, so the search stays
    // open until the new customer has been taken over.
    auto taking = args.onCreated(customer);
    co_await std::move(taking);
    // The QPointer becomes null if the widget is destroyed during the wait, for example when the
    // search was closed meanwhile; there is then nothing to close.
    if (at)
        saleOpenersCloseDialogOf(at);
}

// Sets part of the shared set. Slots not assigned here, such as confirm or changePrice, are left
// as they stand.
void registerSaleActionDialogs(const CounterRootParts& parts)
{
    SaleActionDialogs& d = openerSet<SaleActionDialogs>();
    d.customerSearch = [parts](QWidget* context, SaleCustomerSearchArgs args) -> QCoro::Task<void> {
        std::optional<CustomerFeatureContext> customers = saleOpenersCustomers(parts);
        if (!customers)
            co_return;
        CustomerSearchDialogArgs search;
        search.title = args.title;
        search.itemShortcutHints = args.itemShortcutHints;
        search.onAddActionPressed = args.onAdd;
        // Keeps a whole copy of args, because onCreated is needed later, when a customer is made
        // in the search; for that reason args is copied from above and not moved. The handler
        // returns nothing, so the follow-up is spawned.
        search.onCustomerCreated = [args](QWidget* at, const Customer& customer) {
            spawn(saleOpenersTakeCreated(QPointer<QWidget>(at), args, customer),
                  QStringLiteral("SaleCustomerSearch.created"));
        };
        auto searching = openCustomerSearchDialog(context, std::move(*customers), std::move(search));
        co_await std::move(searching);
    };
    d.selectCompanyContact = [parts](QWidget* context,
                                     Customer customer) -> QCoro::Task<std::optional<CustomerContact>> {
        std::optional<CustomerFeatureContext> customers = saleOpenersCustomers(parts);
        if (!customers)
            co_return std::nullopt;
        // customers is a local of this coroutine, so the contacts handed on here last until the
        // choice is made.
        auto choosing = onSelectCompanyCustomerContact(context, customers->contacts, std::move(customer));
        co_return co_await std::move(choosing);
    };
    d.setCustomerAddressAsDeliveryAddress = [](QWidget* context, std::shared_ptr<SaleCubit> sale, OrderAddress address,
                                               QList<OrderDeliveryWithDetails> deliveries) -> QCoro::Task<void> {
        // Works only with the sale, address and deliveries the caller brings, so there is no check
        // for a run.
        auto asking = SetCustomerAddressAsDeliveryAddressDialog::open(context, std::move(sale), std::move(address),
                                                                      std::move(deliveries));
        co_await std::move(asking);
    };
    d.addressForm = [](QWidget* context, AddressFormData address,
                       QString title) -> QCoro::Task<std::optional<AddressFormData>> {
        RepositoryHolder* held = rootRepositories();
        if (!held)
            co_return std::nullopt;
        AddressFormDialog::Options options;
        options.title = title;
        // The country repository goes in by address and stays the holder's; only the title is
        // changed in the options.
        auto asking = AddressFormDialog::open(context, &held->countryRepository(), std::move(address), options);
        co_return co_await std::move(asking);
    };
    d.createCustomerFromAddress = [parts](QWidget* context,
                                          OrderAddress address) -> QCoro::Task<std::optional<Customer>> {
        std::optional<CustomerFeatureContext> customers = saleOpenersCustomers(parts);
        if (!customers)
            co_return std::nullopt;
        CustomerEditDialog::Args args;
        // The address is the only argument set; the rest keep their defaults.
        args.address = std::move(address);
        auto editing = CustomerEditDialog::open(context, customers->dialogs, std::move(args));
        co_return co_await std::move(editing);
    };
    // The cubit parameter has no name and is not used: the sale comes from parts, through
    // saleOpenersCustomers.
    d.orderCustomer = [parts](QWidget* context, std::shared_ptr<SaleCubit>) -> QCoro::Task<std::optional<bool>> {
        RepositoryHolder* held = rootRepositories();
        std::optional<CustomerFeatureContext> customers = saleOpenersCustomers(parts);
        // held is checked beside customers because it is dereferenced for the accounting
        // configuration below.
        if (!held || !customers)
            co_return std::nullopt;
        auto editing = OrderCustomerDialog::open(context, std::move(*customers),
                                                 accountingConfigReadOf(held->accountingRepository()));
        co_return co_await std::move(editing);
    };
    d.customerConsent = [](QWidget* context, Order order) -> QCoro::Task<bool> {
        RepositoryHolder* held = rootRepositories();
        if (!held)
            co_return false;
        auto asking =
            CustomerConsentDialog::open(context, std::move(order), CustomerConsentBackend::of(held->orderRepository()),
                                        DeviceManager::instance().deviceInfo().tenantInfo.tenantUid);
        co_return co_await std::move(asking);
    };
    d.addons = [](QWidget* context,
                  SaleAddonsDialogArgs args) -> QCoro::Task<std::optional<OrderItemAddonsDialogResult>> {
        RepositoryHolder* held = rootRepositories();
        if (!held)
            co_return std::nullopt;
        // The sale brings the line, the order, the store and the insurance flag; the tenant and
        // the function that reads the add-ons are added here.
        OrderItemAddonsDialogArgs a;
        a.hasActiveInsurance = args.hasActiveInsurance;
        a.orderItem = std::move(args.orderItem);
        a.orderUid = std::move(args.orderUid);
        a.storeUid = std::move(args.storeUid);
        a.tenantUid = DeviceManager::instance().deviceInfo().tenantInfo.tenantUid;
        a.read = OrderItemAddonsCubit::readOf(held->orderRepository());
        auto asking = OrderItemAddonsDialog::open(context, std::move(a));
        co_return co_await std::move(asking);
    };
    d.serialnumberInput =
        [](QWidget* context,
           SerialnumberInputDialogOptions options) -> QCoro::Task<std::optional<SerialnumberInputDialogResult>> {
        RepositoryHolder* held = rootRepositories();
        if (!held)
            co_return std::nullopt;
        // The dialog gets the warehouse repository alone; the options pass through unchanged.
        auto asking = SerialnumberInputDialog::open(context, held->warehouseRepository(), std::move(options));
        co_return co_await std::move(asking);
    };
    d.createOffer = [](QWidget* context, std::shared_ptr<SaleCubit> sale, QString orderUid) -> QCoro::Task<void> {
        RepositoryHolder* given = rootRepositories();
        // An open order is required, since its store is read through the pointer below. No wait
        // lies between this check and that use, so the order cannot be closed in between.
        if (!given || !sale->state().openOrder())
            co_return;
        RepositoryHolder& held = *given;
        CreateOfferDialogArgs args;
        args.orderUid = std::move(orderUid);
        // The store is that of the open order and not the device's, while the order uid is the one
        // the caller passed.
        args.storeUid = sale->state().openOrder()->storeUid;
        args.tenantUid = DeviceManager::instance().deviceInfo().tenantInfo.tenantUid;
        args.backend = OfferBackend::of(held.orderRepository(), held.deliveryRepository(), held.stockRepository());
        args.sale = sale;
        auto offering = createOfferDialog(context, std::move(args));
        co_await std::move(offering);
    };
    d.discount = [](QWidget* context, std::shared_ptr<SaleCubit> sale) -> QCoro::Task<void> {
        RepositoryHolder* held = rootRepositories();
        // Without an open order the discount dialog is not opened, and the caller gets no sign of
        // it, as the task has no result.
        if (!held || !sale->state().openOrder())
            co_return;
        auto discounting = SaleDiscountDialog::openForSale(context, sale, held->orderRepository());
        co_await std::move(discounting);
    };
    d.orderHistory = [](QWidget* context, Order order) -> QCoro::Task<void> {
        RepositoryHolder* held = rootRepositories();
        if (!held)
            co_return;
        auto showing =
            OrderHistoryDialog::open(context, std::move(order), OrderHistoryCubit::readOf(held->orderRepository()));
        co_await std::move(showing);
    };
    d.addProductToOrder = [](QWidget* context, std::shared_ptr<SaleCubit> sale,
                             StoreProduct product) -> QCoro::Task<void> {
        RepositoryHolder* given = rootRepositories();
        if (!given)
            co_return;
        RepositoryHolder& held = *given;
        // This local keeps the chain alive while its member coroutine runs. It has to last until
        // the wait is over, so it must not be released earlier.
        auto chain = std::make_shared<AddProductToOrder>(
            sale,
            AddProductChainSteps::standard(
                {held.productRepository(), held.stockRepository(), held.warehouseRepository()}));
        auto adding = chain->onAddProductToOrder(context, nullptr, std::move(product));
        co_await std::move(adding);
    };
    d.changeDeliveryForSelectedItems = [](QWidget* context, std::shared_ptr<SaleCubit> sale) -> QCoro::Task<void> {
        RepositoryHolder* held = rootRepositories();
        if (!held)
            co_return;
        // The repositories for this dialog are made over the core API instead of being taken from
        // the holder one by one.
        auto opening = onOpenChangeDeliveryForSelectedItems(
            context, std::move(sale), OrderItemChangeDeliveryCubit::Repositories::over(held->coreApi()));
        co_await std::move(opening);
    };
    d.purchaseOrderItemsForProduct =
        [](QWidget* context,
           PurchaseOrderItemsForProductArgs args) -> QCoro::Task<std::optional<PurchaseOrderItemsForProductResult>> {
        RepositoryHolder* held = rootRepositories();
        if (!held)
            co_return std::nullopt;
        QList<PurchaseOrderProductEntry> products;
        // One entry for each line, in the same order. Lines are not merged: two lines of 1 and 2
        // for the same product stay two entries with those quantities, and no lines give an empty
        // list.
        for (const PurchaseReservationLine& line : args.lines)
            products.append({line.name, line.productUid, line.quantity});
        PurchaseOrderItemsForProductDialogOptions options;
        // The details are moved out of args and the two flags copied. args is not read again after
        // the store uid has been moved from it in the call below.
        options.reservationDetails = std::move(args.reservationDetails);
        options.defaultOnlyShowAvailable = args.defaultOnlyShowAvailable;
        options.showPurchaseOrderActions = args.showPurchaseOrderActions;
        auto choosing = PurchaseOrderItemsForProductDialog::open(
            context, held->purchaseRepository(), std::move(products), std::move(args.storeUid), std::move(options));
        co_return co_await std::move(choosing);
    };
    // The purchase order permission in the order's store.
    d.canUsePurchaseOrders = [](QString storeUid) {
        // Reads the device and the user at each call, so a change of either counts at the next
        // question. The scope holds the device's store and organization, while storeUid is the
        // store being asked about; the two may differ. The answer comes at once, with no task to
        // wait for.
        const DeviceInfo& device = DeviceManager::instance().deviceInfo();
        const DeviceStoreScope scope{device.storeUid(), device.storeInfo.organizationUid};
        return UserManager::instance().user().hasPermission(PermissionCode::purchaseOrder, scope, storeUid);
    };
    d.openPayment = [](QWidget* context, PaymentDialogOptions options) -> QCoro::Task<std::optional<bool>> {
        // No repositories are looked up here; the answer of onOpenPaymentDialog goes back
        // unchanged, an empty one included.
        auto paying = onOpenPaymentDialog(context, std::move(options));
        co_return co_await std::move(paying);
    };
}

} // namespace

void registerSaleOpeners(CounterRootParts parts)
{
    // Passed by reference, but the handlers capture parts by value, so none of them refers to this
    // function's parameter after it returns.
    registerSaleActionDialogs(parts);
    FeatureDialogOpeners& openers = openerSet<FeatureDialogOpeners>();
    // Captures the function that gives the sale, not the sale, so the slot follows the current one
    // and keeps none alive between calls.
    openers.onOpenOrderItemEditSerialNumberDialog = [sale = parts.sale](QWidget* context,
                                                                        OrderItem item) -> QCoro::Task<void> {
        std::shared_ptr<SaleCubit> open = sale();
        if (!open)
            co_return;
        // open is a local of the coroutine and holds the sale until the dialog is done, even if
        // the run lets go of it meanwhile.
        auto asking = onOpenOrderItemEditSerialNumberDialog(context, open, std::move(item));
        co_await std::move(asking);
    };
    openers.onCheckCustomerRequiredForCentralWarehouse = [sale = parts.sale](QWidget* context) -> QCoro::Task<bool> {
        std::shared_ptr<SaleCubit> open = sale();
        // Without a sale nothing is asked and the answer is false.
        if (!open)
            co_return false;
        auto checking = onCheckCustomerRequiredForCentralWarehouse(context, open);
        co_return co_await std::move(checking);
    };
    openers.openOrderItemChangeQuantityTouchDialog = [sale = parts.sale](QWidget* context, const OrderItem& item) {
        // The dialog takes an order line, so the item is wrapped in one whose other fields keep
        // their defaults. Without a sale the line is dropped and nothing opens.
        OrderLine line;
        line.orderItem = item;
        if (std::shared_ptr<SaleCubit> open = sale())
            spawn(OrderItemChangeQuantityTouchDialog::open(context, open, line),
                  QStringLiteral("OrderItemChangeQuantityTouchDialog"));
    };
    openers.openProductImageGalleryDialog = [](QWidget* context, const QString& name, const QString& productUid) {
        RepositoryHolder* held = rootRepositories();
        // Needs the product repository but no sale, so pictures can be opened whether or not there
        // is a sale.
        if (held)
            spawn(ProductImageGalleryDialog::open(context, held->productRepository(), name, productUid),
                  QStringLiteral("ProductImageGalleryDialog"));
    };
    openers.onHandleCustomerScan = [sale = parts.sale](QWidget* context, const QString& text) -> QCoro::Task<bool> {
        std::shared_ptr<SaleCubit> open = sale();
        // A scan without a sale is answered with false and goes no further.
        if (!open)
            co_return false;
        auto scanning = onHandleCustomerScan(context, open, text);
        co_return co_await std::move(scanning);
    };
}

} // namespace tallyra
