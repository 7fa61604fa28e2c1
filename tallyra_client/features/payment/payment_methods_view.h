#pragma once

#include <QList>
#include <QPointer>
#include <QWidget>
#include <memory>
#include <optional>

#include "features/payment/payment_methods_state.h"
#include "widgets/list/list_item.h"

class QLabel;
class QVBoxLayout;
class QScrollArea;

namespace tallyra {

class GlobalAmountTextFieldWidget;
class GlobalButton;
class OrderPaymentCubit;
class PaymentFlowCubit;

// The method's icon on a round badge in the colour of its code.
QWidget* paymentMethodBadge(const OrderPaymentMethod& method, int size, QWidget* parent = nullptr);

// A method chosen with a tap: the list row itself, its badge and texts made in it.
class PaymentMethodListTile : public GlobalListItem {
    Q_OBJECT
public:
    PaymentMethodListTile(const OrderPaymentMethod& method, bool autofocus, std::function<void()> onPressed,
                          QWidget* parent = nullptr);
};

// A method with its own amount field; Enter converts a percentage or submits the amount.
class PaymentMethodAmountListTileWidget : public QWidget {
    Q_OBJECT
public:
    PaymentMethodAmountListTileWidget(const PaymentData& data, const OrderPaymentMethod& method, bool autofocus,
                                      std::function<void(qint64)> onSubmitted, QWidget* parent = nullptr);
    ~PaymentMethodAmountListTileWidget() override;
    GlobalAmountTextFieldWidget* amountField() const { return m_field; }
    // The button beside the field in touch mode; null otherwise.
    GlobalButton* submitButton() const { return m_submitButton; }
    // "Pre-pay" for a pre-payment, "Refund" when money goes back, else "Pay".
    static QString submitLabel(const PaymentData& data, qint64 remaining);
    // The text the tile starts with for data and method.
    static QString initialText(const PaymentData& data, const OrderPaymentMethod& method);
    // A newer snapshot of the order for the checks of submit; what the tile shows stays.
    void setData(const PaymentData& data) { m_data = data; }
    void submit();

private:
    PaymentAmountTileRules rules() const;
    void onFieldFocusChanged(bool focused);
    PaymentData m_data;
    OrderPaymentMethod m_method;
    std::function<void(qint64)> m_onSubmitted;
    GlobalAmountTextFieldWidget* m_field = nullptr;
    GlobalButton* m_submitButton = nullptr;
    QLabel* m_help = nullptr;
};

// The step that lists the methods of the order: the reserved web payment and pre-payment boxes,
// the featured methods, a divider and the listed ones.
class PaymentMethodsView : public QWidget {
    Q_OBJECT
public:
    PaymentMethodsView(std::shared_ptr<PaymentSessionRepository> session, std::shared_ptr<PaymentFlowCubit> flow,
                       std::shared_ptr<OrderPaymentCubit> orderPayment, QWidget* parent = nullptr);
    ~PaymentMethodsView() override;

    const std::shared_ptr<PaymentMethodsCubit>& cubit() const { return m_cubit; }
    // The method was tapped (amount none) or its amount submitted.
    void onPaymentMethodSelected(OrderPaymentMethod method, std::optional<qint64> amount);

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // A shown widget of the list and what it was made from.
    struct Entry;
    void render();
    // Scrolls the list so that the whole focused tile shows, once the layout has settled.
    void keepFocusInSightLater();
    void keepFocusInSight();
    std::shared_ptr<PaymentMethodsCubit> m_cubit;
    std::weak_ptr<PaymentFlowCubit> m_flow;
    std::weak_ptr<OrderPaymentCubit> m_orderPayment;
    QVBoxLayout* m_column = nullptr;
    QScrollArea* m_scroll = nullptr;
    // The tiles of the last render: a new render keeps their focus.
    QList<QPointer<QWidget>> m_tiles;
    // The widgets of the last render in their order; a new render keeps those whose key is the same.
    QList<std::shared_ptr<Entry>> m_entries;
    std::optional<PaymentMethodsState> m_shown;
    bool m_selecting = false;
};

} // namespace tallyra
