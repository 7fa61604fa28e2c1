/*
 * Declares the step that shows an order's status messages during a payment. Data runs from the
 * session through the cubit's state to the view, and the user's decision goes back through the
 * payment flow.
 */
#pragma once

#include <QList>
#include <QString>
#include <QWidget>
#include <memory>

#include "features/payment/payment_session_repository.h"

class QVBoxLayout;

namespace tallyra {

class GlobalDialogFooterWidget;
class PaymentFlowCubit;
class PaymentPanelFooterFocus;

struct OrderStatusesState {
    PaymentData paymentData;

    QList<OrderItemStatus> relevantOrderItemStatuses() const;
    QList<OrderDeliveryStatus> relevantDeliveryStatuses() const;
    // Item messages with repeats, then each delivery message once.
    QStringList relevantErrorStatuses() const;
    QStringList relevantWarningStatuses() const;
    bool hasStatusesWithSeverityError() const;

    bool operator==(const OrderStatusesState&) const = default;
};

class OrderStatusesCubit : public PaymentSessionCubit<OrderStatusesState> {
public:
    static std::shared_ptr<OrderStatusesCubit> create(std::shared_ptr<PaymentSessionRepository> session);

private:
    explicit OrderStatusesCubit(std::shared_ptr<PaymentSessionRepository> session);
};

// The order's status messages before a payment: warnings may be ignored, errors only leave.
class OrderStatusesView : public QWidget {
    Q_OBJECT
public:
    OrderStatusesView(std::shared_ptr<PaymentSessionRepository> session, std::shared_ptr<PaymentFlowCubit> flow,
                      PaymentPanelFooterFocus* footerFocus = nullptr, QWidget* parent = nullptr);
    ~OrderStatusesView() override;

    const std::shared_ptr<OrderStatusesCubit>& cubit() const { return m_cubit; }
    GlobalDialogFooterWidget* footer() const { return m_footer; }
    void submit();

private:
    void render();
    std::shared_ptr<OrderStatusesCubit> m_cubit;
    // Weak, so the view does not prolong the flow's life; it is locked before each use.
    std::weak_ptr<PaymentFlowCubit> m_flow;
    // May be null; the footer buttons then get no focus node.
    PaymentPanelFooterFocus* m_footerFocus;
    QWidget* m_list = nullptr;
    QVBoxLayout* m_footerSlot = nullptr;
    // Replaced when the error flag changes, so a pointer from footer() should not be kept across
    // state changes.
    GlobalDialogFooterWidget* m_footer = nullptr;
    // Empty until the first render(), which therefore builds a footer in either case.
    std::optional<bool> m_footerHasError;
    // Empty until the first render(), which differs from a drawn list without messages.
    std::optional<QStringList> m_shownMessages;
};

} // namespace tallyra
