#pragma once

#include <QString>
#include <functional>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

#include "data/repository/customer_repository.h"
#include "data/repository/product_repository.h"
#include "features/sale/ui_functions/add_product_to_order.h"
#include "pages/sale/sale_billed_cases.h"

class QWidget;

namespace tallyra {

class CubitBase;
class OrderHandlingTilesCubit;
class SaleCubit;
class TillCubit;
struct Customer;
struct OrderItem;
struct TillContext;

// The sale's action functions the keyboard sale calls. Each is set by the feature that builds it;
// a key or control whose action is not set stays unbound.
struct KeyboardSaleActions {
    using ContextAction = std::function<QCoro::Task<void>(QWidget* context)>;
    using ItemAction = std::function<QCoro::Task<void>(QWidget* context, OrderItem item)>;

    // The order as a whole.
    ContextAction parkOrConfirmOrder;
    ContextAction deleteOrderDialog;
    ContextAction openExitModal;
    ContextAction openPaymentDialog;
    ContextAction vatFreeConfirm;
    ContextAction openProductGroupBrowser;
    // The order note dialog on its visible (0) or internal (1) page.
    std::function<QCoro::Task<void>(QWidget* context, int initialIndex)> openOrderNoteDialog;
    // The customer.
    ContextAction addCustomer;
    ContextAction addGuestCustomer;
    ContextAction removeCustomer;
    ContextAction openOrderCustomerDialog;
    std::function<QCoro::Task<void>(QWidget* context, Customer customer)> addCustomerPostCheck;
    // One line.
    ItemAction productInfo;
    ItemAction openOrderItemNoteDialog;
    ItemAction openChangeDeliveryDialog;
    ItemAction deliveryNotAllowed;
    ItemAction addAddons;
    ItemAction changePrice;
    ItemAction discount;
    ItemAction activationCode;
    // A price below the original on a device with discount reasons; price in minor units.
    std::function<QCoro::Task<void>(QWidget* context, qint64 price, OrderItem item)> priceReduction;
    // The linked order's details in view mode.
    std::function<QCoro::Task<void>(QWidget* context, QString orderUid)> openLinkedOrder;
};

// What the keyboard-mode sale page and its open sale dialog reach.
struct KeyboardSaleContext {
    std::shared_ptr<SaleCubit> sale;
    std::shared_ptr<TillCubit> till;
    std::optional<ProductRepository> products;
    std::optional<CustomerRepository> customers;
    // The chain every product goes through; one per addition.
    std::function<std::shared_ptr<AddProductToOrder>()> makeAddProduct;
    KeyboardSaleActions actions;
    SaleBilledCases billedCases;
    // Wraps the open sale view in the sale's event listeners (overlay, banners, follow-up
    // dialogs); onOrderClosed closes the view. Unset: the view stands alone.
    std::function<QWidget*(QWidget* view, std::function<void()> onOrderClosed)> wrapWithSaleListener;
    // The sale page's tabs and keys.
    std::function<QCoro::Task<void>(QWidget* context)> createOrder;
    std::function<QCoro::Task<void>(QWidget* context)> openTillStatus;
    std::function<QCoro::Task<void>(QWidget* context)> openReturnOrExchange;
    // The more-actions dialog with its first tile focused.
    std::function<QCoro::Task<void>(QWidget* context)> openMore;
    // The own store's parked, confirmed and settled orders.
    std::function<QCoro::Task<void>(QWidget* context)> openParkedOrders;
    std::function<QCoro::Task<void>(QWidget* context)> openConfirmedOrders;
    std::function<QCoro::Task<void>(QWidget* context)> openSettledOrders;
    std::function<void(QWidget* context)> openMainMenu;
    // The order handling tiles' controller, made once per page; unset: the page shows no tiles.
    std::function<std::shared_ptr<OrderHandlingTilesCubit>()> makeHandlingTiles;
    // The app's life cycle controller and whether the window is shown: the tiles pause while hidden.
    CubitBase* app = nullptr;
    std::function<bool()> isAppVisible;
    std::function<void(QWidget* context)> openChainThemeDialog;
};

} // namespace tallyra
