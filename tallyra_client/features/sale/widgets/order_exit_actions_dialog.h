#pragma once

#include <QList>
#include <functional>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

#include "core/enums/order_enums.h"

class QWidget;

namespace tallyra {

class SaleCubit;
struct SaleState;

// What decides the ways out of the open order; all false without an order.
struct OrderExitFlags {
    bool totalIsNegative = false;
    bool isOffer = false;
    bool canParkWithDate = false;
    bool mustBeConfirmed = false;
    bool discountAvailable = false;
    bool deleteAllowed = false;
    bool offerAllowed = false;
    bool canAddPrePayment = false;
    bool canRefundPrePayment = false;
    bool hasRefundablePrePayments = false;

    static OrderExitFlags of(const SaleState& state);
};

struct OrderExitTile {
    OrderActionENUM action;
    bool disabled = false;
    bool operator==(const OrderExitTile&) const = default;
};

// The ways out of the open order: what to pay, park, confirm, change or delete.
class OrderExitActionsDialog {
public:
    // The tiles in their order, the disabled ones marked.
    static QList<OrderExitTile> tilesOf(const OrderExitFlags& flags);
    // The chosen action, or none when dismissed.
    static QCoro::Task<std::optional<OrderActionENUM>> open(QWidget* context, OrderExitFlags flags);
};

// Asks what is to become of the open order and runs the chosen way out; Escape leaves it as it was.
// focusCustomerSearch sends the seller to the customer search when a payment needs a customer.
QCoro::Task<void> onOpenExitModal(QWidget* context, std::shared_ptr<SaleCubit> sale,
                                  std::function<void()> focusCustomerSearch = {});

// The payment of the open order (or a pre-payment on it); true when paid, false when not, none
// when not started.
// A payment of the order that needs a customer calls focusCustomerSearch 200 ms later; a
// pre-payment opens the customer search instead.
QCoro::Task<std::optional<bool>> onOpenPaymentDialog(QWidget* context, std::shared_ptr<SaleCubit> sale,
                                                     bool prePayment = false,
                                                     std::function<void()> focusCustomerSearch = {});
QCoro::Task<std::optional<bool>> onOpenPrePaymentRefundDialog(QWidget* context, std::shared_ptr<SaleCubit> sale);

// Asks before the next order is made VAT-free.
class VatFreeConfirmDialog {
public:
    static QCoro::Task<void> open(QWidget* context, std::shared_ptr<SaleCubit> sale);
};

} // namespace tallyra
