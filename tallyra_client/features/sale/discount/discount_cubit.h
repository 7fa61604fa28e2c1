#pragma once

#include <QList>
#include <QMap>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

#include "core/state/async_data.h"
#include "core/state/cubit.h"
#include "data/models/device_info.h"
#include "data/models/order/order.h"
#include "data/models/order/order_requests.h"

namespace tallyra {

class OrderRepository;

// How the typed discount value is read.
enum class DiscountType { amount, percentage, packagePrice };
QString discountTypeLabel(DiscountType type);
const QList<DiscountType>& allDiscountTypes();

// The order's discount calls, addressed by the order and store of the dialog and the tenant.
struct DiscountBackend {
    std::function<QCoro::Task<Order>(QString orderUid, QString storeUid, QString tenantUid)> getOrder;
    std::function<QCoro::Task<void>(OrderDiscountCreate discount, QString orderUid, QString storeUid,
                                    QString tenantUid)>
        addDiscount;
    std::function<QCoro::Task<void>(OrderDiscountUpdate update, QString discountUid, QString orderUid, QString storeUid,
                                    QString tenantUid)>
        updateDiscount;
    std::function<QCoro::Task<void>(QString discountUid, QString orderUid, QString storeUid, QString tenantUid)>
        deleteDiscount;

    // The repository outlives the backend (the root context holds it).
    static DiscountBackend of(const OrderRepository& repository);
};

struct DiscountState {
    std::optional<Order> order{};
    // In the order they were selected.
    QList<QString> selectedItems{};
    DiscountType type = DiscountType::percentage;
    // "." as decimal separator.
    QString discountInput{};
    std::optional<QString> reasonCode{};
    std::optional<QString> reasonReference{};
    // Line uid -> discount per unit in minor units.
    QMap<QString, qint64> packagePriceItemDiscounts{};
    AsyncState<> orderDiscountUpdateState{};
    AsyncState<> orderDiscountRemoveState{};
    AsyncState<> orderCampaignCodeActivationState{};
    AsyncState<> orderCampaignCodeRemoveState{};
    // The device's discount reasons, as given at creation.
    QList<DeviceReason> deviceDiscountReasons;

    bool operator==(const DiscountState&) const = default;

    // A copy with the four operation states idle (every publication but an operation's own step).
    DiscountState next() const;

    QList<OrderItem> selectableOrderItems() const;
    bool hasSelectableOrderItems() const { return !selectableOrderItems().isEmpty(); }
    QList<OrderItem> selectedOrderItems() const;
    bool isItemSelected(const OrderItem& line) const { return selectedItems.contains(line.orderItemUid); }
    bool isAllSelected() const;
    QList<OrderDiscount> campaignCodeDiscounts() const;
    QList<DeviceReason> reasons() const;
    bool requireReasonReference() const;
    bool missingReasonCode() const;
    bool missingReasonReference() const;
    qint64 maxDiscountAmount() const;
    bool isDeleteAllowed() const;
    bool isConfirmAllowed() const;
    std::optional<OrderDiscount> getOrderItemCampaignDiscount(const OrderItem& line) const;

    // ---- One line of the table (minor units)
    bool isItemSelectedWithDiscountInput(const OrderItem& line) const;
    bool showItemDiscount(const OrderItem& line) const;
    bool showItemOriginalTotalPrice(const OrderItem& line) const;
    qint64 getOriginalItemPriceWithoutDiscount(const OrderItem& line) const;
    qint64 getNewItemPrice(const OrderItem& line) const;
    qint64 getNewPriceAfterDiscount(const OrderItem& line) const;
    qint64 getNewDiscountAmount(const OrderItem& line) const;
    qint64 getPackagePriceDiscountAmount(const OrderItem& line) const;
    QString getNewItemDiscountDisplayable(const OrderItem& line) const;
    QString getOriginalItemDiscountDisplayable(const OrderItem& line) const;
};

// Typed text as hundredths ("," or "." as decimals); none when it is no number.
std::optional<qint64> readDiscountInput(const QString& text);

// The discount dialog's state holder: selects lines, reads the typed value and sets, changes or
// removes one manual discount per selected line, and activates or removes campaign codes. Every
// change is followed by a read of the whole order, which the state then holds.
class DiscountCubit : public Cubit<DiscountState> {
public:
    static std::shared_ptr<DiscountCubit> create(Order order, DiscountBackend backend,
                                                 std::optional<QString> preselectedOrderItemUid,
                                                 QList<DeviceReason> deviceDiscountReasons, QString tenantUid);

    void onItemSelectionToggled(const OrderItem& line);
    void onItemAllSelectionToggled();
    void onDiscountTypeChanged(DiscountType type);
    void onDiscountInputChanged(const QString& text);
    void onDiscountReasonChanged(std::optional<QString> code);
    void onDiscountReferenceChanged(const QString& text);

    QCoro::Task<void> onSubmitted();
    QCoro::Task<void> onDiscountDeleted();
    QCoro::Task<void> onCampaignCodeDiscountActivated(QString code);
    QCoro::Task<void> onCampaignCodeDiscountRemoved(QString orderDiscountUid);

private:
    DiscountCubit(Order order, DiscountBackend backend, std::optional<QString> preselected, QList<DeviceReason> reasons,
                  QString tenantUid);
    void onInit();
    QMap<QString, qint64> packageDiscounts(const DiscountState& s, std::optional<qint64> packagePrice,
                                           std::optional<QList<OrderItem>> lines) const;
    QCoro::Task<void> setDiscount(QString orderItemUid);
    // Shows `progress` in progress, runs `write` over the chosen lines and reads the order again; after
    // a failure part-way the order is read again all the same, then `progress` tells the end.
    QCoro::Task<void> runLinesWrite(AsyncState<> DiscountState::*progress, std::function<QCoro::Task<void>()> write);
    QCoro::Task<void> refresh();
    // After a failure part-way: the order as it now is, so that a second try sees what was done.
    QCoro::Task<void> refreshIgnoringFailure();

    Order m_order;
    DiscountBackend m_backend;
    std::optional<QString> m_preselected;
    QString m_tenantUid;
};

} // namespace tallyra
