#pragma once

#include <QList>
#include <QString>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

#include "backoffice/purchase_orders/create/purchase_order_delivery_info.h"
#include "core/money/price.h"
#include "core/state/async_data.h"
#include "core/state/cubit.h"
#include "core/state/wrapped.h"
#include "data/models/purchasing/purchase_order.h"
#include "data/models/store/store_address.h"
#include "data/models/tallyra_user.h"
#include "data/repository/purchase_repository.h"
#include "data/repository/store_repository.h"
#include "tallyra_api/wire/date_time.h"

class QWidget;

namespace tallyra {

class PurchaseOrderOpenCubit;

// ---- Freight

// The freight field's text as hundredths: a point or a comma before the decimals, spaces and
// other characters dropped; unreadable text gives 0.
qint64 freightCostOfText(const QString& text);
// The freight as the field starts: grouped by three, decimals only when not whole; empty for 0.
QString freightCostText(qint64 hundredths);
// The supplier's freight percentage (hundredths of a percent) as the button shows it: 5 or 2.5.
QString freightPercentageText(qint64 hundredthsOfPercent);
// The freight for p percent of the goods: the lines' total without the freight, times p / 100.
qint64 freightForPercentage(const PurchaseOrder& order, double percent);

// Types a freight amount, a percentage of the goods or takes the supplier's percentage, and saves
// it on the order through the dialog's controller; closes itself after a save.
class FreightCostDialog {
public:
    static QCoro::Task<void> open(QWidget* context, std::shared_ptr<PurchaseOrderOpenCubit> cubit);
};

// Asks before the primary action whether to recalculate the freight from the supplier's
// percentage; stays open while the recalculation runs. Completes when it closes.
class RecalculateFreightDialog {
public:
    static QCoro::Task<void> open(QWidget* context, std::shared_ptr<PurchaseOrderOpenCubit> cubit);
};

// ---- Dates

struct ChangeExpectedDeliveryDateDialogResult {
    std::optional<api::DateTime> date;
    // Only true means every line.
    std::optional<bool> setForAll;
    bool operator==(const ChangeExpectedDeliveryDateDialogResult&) const = default;
};

// The estimated delivery date of one line, optionally of every line; none when closed.
class ChangeExpectedDeliveryDateDialog {
public:
    static QCoro::Task<std::optional<ChangeExpectedDeliveryDateDialogResult>> open(QWidget* context,
                                                                                   std::optional<api::DateTime> date);
};

// The expected delivery date of an active line (its date cell, Ctrl+E): the dialog with the line's
// date, whose answer goes on that line, or on every line with "Set for all products"; no answer
// (or one without a date) changes nothing. Whatever the answer, the focus goes back to the
// control that had it 50 ms after the dialog closed.
QCoro::Task<void> onOpenPurchaseOrderLineExpectedDeliveryDate(QWidget* context,
                                                              std::shared_ptr<PurchaseOrderOpenCubit> cubit,
                                                              PurchaseOrderItem line);

// The date after which goods on the order may be reserved; none when closed.
class ChangeReserveAfterDateDialog {
public:
    static QCoro::Task<std::optional<api::DateTime>> open(QWidget* context, std::optional<api::DateTime> date);
};

// ---- Discount

struct PurchaseOrderDiscountState {
    PurchaseOrder purchaseOrder;
    // Hundredths of a percent.
    qint64 input = 0;

    Price oldTotalWithoutDiscount() const;
    Price oldTotalWithDiscount() const;
    Price newDiscountAmount() const;
    Price newTotalWithDiscount() const;
    bool isValidDiscount() const { return input >= 0 && input <= 10000; }
    bool showNewDiscountNumbers() const { return input != purchaseOrder.discountRate && isValidDiscount(); }
    bool operator==(const PurchaseOrderDiscountState&) const = default;
};

class PurchaseOrderDiscountCubit : public Cubit<PurchaseOrderDiscountState> {
    Q_OBJECT
public:
    explicit PurchaseOrderDiscountCubit(PurchaseOrder purchaseOrder);
    void onDiscountInputChanged(qint64 hundredthsOfPercent);
};

// The refusal of the discount field's text, none when it may be saved.
std::optional<QString> purchaseOrderDiscountFieldError(const QString& text);

// Changes the discount rate of the whole order; completes when it closes.
class DiscountDialog {
public:
    static QCoro::Task<void> open(QWidget* context, std::shared_ptr<PurchaseOrderOpenCubit> cubit);
};

// ---- Addresses

struct PurchaseOrderAddressDialogState {
    QString purchaseOrderUid;
    QString storeUid;
    QString supplierUid;
    PurchaseOrderDeliveryInfo initialDeliveryInfo;
    PurchaseOrderInvoiceAddress initialInvoiceAddress;
    std::optional<QString> initialDeliveryCountryCode;
    PurchaseOrderDeliveryInfo manualDeliveryInfo;
    std::optional<QString> manualDeliveryCountryCode;
    // Empty: the invoice goes to the delivery address.
    Wrapped<StoreAddress> selectedInvoiceAddress;
    // Empty: the delivery address is typed in.
    Wrapped<StoreAddress> selectedDeliveryAddress;
    QList<StoreAddress> invoiceAddresses;
    QList<StoreAddress> deliveryAddresses;
    AsyncState<> fetchAddressesState;
    AsyncState<PurchaseOrder> updateAddressesState;

    static PurchaseOrderAddressDialogState fromPurchaseOrder(const PurchaseOrder& order);
    bool hasInvoiceAddresses() const { return !invoiceAddresses.isEmpty(); }
    // The first invoice address matching the order's, and the first delivery address matching it.
    std::optional<StoreAddress> initialInvoiceMatch() const;
    std::optional<StoreAddress> initialDeliveryMatch() const;
    bool invoiceChanged() const;
    bool hasChanges() const;
    bool operator==(const PurchaseOrderAddressDialogState&) const = default;
};

class PurchaseOrderAddressDialogCubit : public Cubit<PurchaseOrderAddressDialogState> {
    Q_OBJECT
public:
    PurchaseOrderAddressDialogCubit(PurchaseOrder purchaseOrder, TallyraUser user, StoreRepository stores,
                                    PurchaseRepository purchases);

    // Reads the store's addresses, then selects the ones matching the order (also after a failed read).
    QCoro::Task<void> onInit();
    QCoro::Task<void> onFetchAddresses();
    // A retry: the read and the initial selection again.
    QCoro::Task<void> onRetry();
    void onDeliveryAddressChanged(const std::optional<StoreAddress>& address);
    void onInvoiceAddressChanged(const std::optional<StoreAddress>& address);
    void onManualDeliveryInfoChanged(const PurchaseOrderDeliveryInfo& info);
    QCoro::Task<void> onSubmit();

private:
    void selectInitial();
    TallyraUser m_user;
    StoreRepository m_stores;
    PurchaseRepository m_purchases;
};

// Changes where the order is delivered and invoiced; completes when it closes.
class PurchaseOrderAddressDialog {
public:
    static QCoro::Task<void> open(QWidget* context, std::shared_ptr<PurchaseOrderOpenCubit> cubit,
                                  StoreRepository stores, PurchaseRepository purchases);
};

} // namespace tallyra
