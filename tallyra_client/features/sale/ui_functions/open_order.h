#pragma once

#include <QString>
#include <functional>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

#include "core/enums/order_enums.h"

class QWidget;

namespace tallyra {

class AppPageCubit;
class SaleCubit;
struct Order;

// What the actions that bring an order into the sale need besides the sale itself.
struct SaleOpening {
    std::shared_ptr<SaleCubit> sale;
    // Makes the sale the active page; none leaves the page as it is.
    std::shared_ptr<AppPageCubit> pages;
    // Shows the keyboard-mode sale dialog over the main pages; it must not wait for the dialog.
    std::function<void(QWidget* context)> showOpenSale;
    // The sale's park or confirm with its defaults. Unset: an open order cannot make room.
    std::function<QCoro::Task<void>(QWidget* context)> parkOrConfirmOrder;
    // The password or PIN before a sale; the registered confirmation when unset.
    std::function<QCoro::Task<bool>(QWidget* context, bool isCredit)> confirmPassword;
    // The registration's touch mode now; the device context's when unset.
    std::function<bool()> isTouchMode;
    // The pause between showing the keyboard-mode dialog and changing the sale.
    int keyboardDelayMs = 100;
};

struct OpenOrderOptions {
    // None: return mode when the order holds a return line.
    std::optional<bool> forceReturnMode;
    bool skipPasswordConfirmation = false;
};

// Brings the order into the sale after the password; an unfinished open order is parked,
// confirmed or deleted first, as the seller chooses. Completes when the order is being opened or
// the seller stopped. The window closing in keyboard mode's pause leaves the sale as it is.
QCoro::Task<void> onOpenOrder(QWidget* context, SaleOpening opening, Order order, OpenOrderOptions options = {});

// Starts a new sale after the password. Keyboard mode shows the sale with the flags set and
// creates nothing (the first line does); touch mode creates the order at once. The window closing
// in keyboard mode's pause leaves the sale as it is.
QCoro::Task<void> onCreateOrder(QWidget* context, SaleOpening opening, bool returnMode = false, bool vatFree = false);

// Makes room for an order from elsewhere: asks with the text to park (or confirm) or delete the
// open order. True only when the sale holds no open order afterwards.
QCoro::Task<bool> onPrepareSaleForNewOrder(QWidget* context, SaleOpening opening, QString text);

// The question before another order replaces an unfinished one: park (or save and close when it
// must be confirmed) or delete; none when closed.
QCoro::Task<std::optional<OrderActionENUM>> openReplaceOrderActionsDialog(QWidget* context, const Order& openOrder,
                                                                          bool mustConfirm);

} // namespace tallyra
