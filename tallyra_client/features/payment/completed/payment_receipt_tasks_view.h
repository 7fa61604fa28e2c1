#pragma once

#include <QPointer>
#include <QWidget>
#include <memory>

#include "features/payment/payment_session_repository.h"

class QVBoxLayout;

namespace tallyra {

class GlobalButton;
class PaymentFlowCubit;
class PaymentPanelFooterFocus;

struct PaymentOrderReceiptTasksState {
    PaymentData paymentData;
    bool operator==(const PaymentOrderReceiptTasksState&) const = default;
};

// Follows the session's snapshots for the tasks view.
class PaymentOrderReceiptTasksCubit : public PaymentSessionCubit<PaymentOrderReceiptTasksState> {
public:
    static std::shared_ptr<PaymentOrderReceiptTasksCubit> create(std::shared_ptr<PaymentSessionRepository> session);

private:
    explicit PaymentOrderReceiptTasksCubit(std::shared_ptr<PaymentSessionRepository> session);
};

// The receipt's tasks after a payment with an unfinished one: retry the failed ones, or go on
// after the seller confirms that tasks failed.
class PaymentOrderReceiptTasksView : public QWidget {
    Q_OBJECT
public:
    PaymentOrderReceiptTasksView(std::shared_ptr<PaymentSessionRepository> session,
                                 std::shared_ptr<PaymentFlowCubit> flow, PaymentPanelFooterFocus* footerFocus,
                                 QWidget* parent = nullptr);
    ~PaymentOrderReceiptTasksView() override;

    GlobalButton* retryButton() const { return m_retry; }
    GlobalButton* ignoreButton() const { return m_ignore; }
    bool isRetrying() const { return m_retrying; }

private:
    void render();
    QCoro::Task<void> retry();
    QCoro::Task<void> ignoreAndContinue();

    std::shared_ptr<PaymentOrderReceiptTasksCubit> m_cubit;
    std::weak_ptr<PaymentFlowCubit> m_flow;
    QVBoxLayout* m_rows = nullptr;
    QPointer<GlobalButton> m_retry;
    QPointer<GlobalButton> m_ignore;
    bool m_retrying = false;
    bool m_asking = false;
};

} // namespace tallyra
