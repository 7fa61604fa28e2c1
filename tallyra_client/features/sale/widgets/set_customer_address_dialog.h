#pragma once

#include <QList>
#include <QString>
#include <QWidget>
#include <functional>
#include <memory>

#include <qcoro/qcorotask.h>

#include "data/models/order/order_address.h"
#include "data/models/order_delivery/order_delivery_with_details.h"

namespace tallyra {

class GlobalButton;
class GlobalListItem;
class SaleCubit;

// One delivery as label and value rows: date, method, warehouses, address and, when asked, the goods.
class OrderDeliveryListTileBodyWidget : public QWidget {
    Q_OBJECT
public:
    OrderDeliveryListTileBodyWidget(const OrderDeliveryWithDetails& delivery, bool showProducts,
                                    QWidget* parent = nullptr);
    // The value texts in row order.
    QStringList values() const { return m_values; }

private:
    QStringList m_values;
};

// Asks whether the customer's address becomes the delivery address of the chosen deliveries,
// and applies it through the sale.
class SetCustomerAddressAsDeliveryAddressDialog : public QWidget {
    Q_OBJECT
public:
    // Completes when the dialog closes.
    static QCoro::Task<void> open(QWidget* context, std::shared_ptr<SaleCubit> sale, OrderAddress address,
                                  QList<OrderDeliveryWithDetails> deliveries);

    SetCustomerAddressAsDeliveryAddressDialog(std::shared_ptr<SaleCubit> sale, OrderAddress address,
                                              QList<OrderDeliveryWithDetails> deliveries, std::function<void()> close,
                                              QWidget* parent = nullptr);
    ~SetCustomerAddressAsDeliveryAddressDialog() override;

    QStringList selectedDeliveryUids() const { return m_selected; }
    GlobalButton* updateButton() const { return m_update; }
    QList<GlobalListItem*> rows() const { return m_rows; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void toggle(const QString& uid);
    void onSaleChanged();

    std::shared_ptr<SaleCubit> m_sale;
    QList<OrderDeliveryWithDetails> m_deliveries;
    std::function<void()> m_close;
    QStringList m_selected;
    QList<GlobalListItem*> m_rows;
    GlobalButton* m_update = nullptr;
    struct Overlay;
    std::unique_ptr<Overlay> m_overlay;
    int m_lastStatus = -1;
    bool m_focused = false;
};

} // namespace tallyra
