#pragma once

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

#include "features/sale/order_delivery/order_delivery_models.h"

namespace tallyra {

class GlobalButton;
class GlobalDateRangeFieldWidget;
class OrderDeliveryOptionsLookupCubit;
class OrderRepository;
struct OrderDeliveryOptionsLookupState;
struct ServiceProductChecks;

struct OrderDeliveryOptionsLookupArgs {
    QList<ServiceProduct> selectedServiceProducts;
    // None when the lines ship from more than one warehouse.
    std::optional<QString> warehouseUid;
    QList<OrderItem> orderItems;
    QString orderUid;
    QString postalCode;
    // Shown while the options load.
    QString warehouseName;
};

// "Find delivery": the date range, the services per line, the options and their entries, and
// Confirm with the chosen result.
class OrderDeliveryOptionsLookupDialog : public QWidget {
    Q_OBJECT
public:
    // The chosen result; none when closed otherwise.
    static QCoro::Task<std::optional<OrderDeliveryOptionsLookupResult>> open(QWidget* context, OrderRepository orders,
                                                                             OrderDeliveryOptionsLookupArgs args);
    // The same with the product checks given (tests).
    static QCoro::Task<std::optional<OrderDeliveryOptionsLookupResult>>
    open(QWidget* context, OrderRepository orders, OrderDeliveryOptionsLookupArgs args, ServiceProductChecks checks);

    OrderDeliveryOptionsLookupDialog(std::shared_ptr<OrderDeliveryOptionsLookupCubit> cubit, QString warehouseName,
                                     std::function<void(OrderDeliveryOptionsLookupResult)> onSubmit,
                                     QWidget* parent = nullptr);
    ~OrderDeliveryOptionsLookupDialog() override;

    GlobalDateRangeFieldWidget* dateRangeField() const { return m_dateRange; }
    GlobalButton* confirmButton() const { return m_confirm; }
    QWidget* body() const { return m_body; }

private:
    void rebuild();
    void rebuildBody();
    void showErrorBanners(const OrderDeliveryOptionsLookupState& previous);
    QWidget* buildServices();
    QWidget* buildOptions();
    QWidget* buildOptionEntries(const OrderDeliveryOption& option);
    void submit();

    std::shared_ptr<OrderDeliveryOptionsLookupCubit> m_cubit;
    QString m_warehouseName;
    std::function<void(OrderDeliveryOptionsLookupResult)> m_onSubmit;
    GlobalDateRangeFieldWidget* m_dateRange = nullptr;
    QWidget* m_bodyHolder = nullptr;
    QPointer<QWidget> m_body;
    GlobalButton* m_confirm = nullptr;
    std::unique_ptr<OrderDeliveryOptionsLookupState> m_shown;
};

} // namespace tallyra
