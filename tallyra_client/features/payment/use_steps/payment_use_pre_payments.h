#pragma once

// The step that settles an order's unused pre-payment against it first, or asks where the rest
// of a pre-payment larger than the order goes back to.

#include <QList>
#include <QPointer>
#include <QWidget>
#include <memory>
#include <optional>

#include "core/state/async_data.h"
#include "features/payment/payment_session_repository.h"
#include "features/payment/use_steps/payment_use_steps_backend.h"

class QVBoxLayout;

namespace tallyra {

class GlobalDialogFooterWidget;
class LoadingOverlayHold;
class OrderPaymentCubit;
class PaymentFlowCubit;
class PaymentPanelFooterFocus;

// The pre-payment usable now: the smaller of the unused pre-payment and what is to pay.
qint64 prePaymentUsedNow(const PrePaymentUsage& usage);

struct PaymentUsePrePaymentsState {
    AsyncState<Settlement> submitState;
    bool operator==(const PaymentUsePrePaymentsState&) const = default;
};

class PaymentUsePrePaymentsCubit : public PaymentSessionCubit<PaymentUsePrePaymentsState> {
public:
    static std::shared_ptr<PaymentUsePrePaymentsCubit> create(std::shared_ptr<PaymentSessionRepository> session,
                                                              PaymentUseStepsBackend backend);

    // Books the pre-payment usable now on the order, or on the receipt of the chosen lines.
    QCoro::Task<void> onSubmitted();

    // The uid the next create sends: kept from a failed attempt until one succeeds.
    const QString& pendingSettlementUid() const { return m_settlementUid; }

private:
    PaymentUsePrePaymentsCubit(std::shared_ptr<PaymentSessionRepository> session, PaymentUseStepsBackend backend);
    QCoro::Task<Settlement> book();

    PaymentUseStepsBackend m_backend;
    QString m_settlementUid;
};

// The step's view; one per refund pass (the flow keys it by the pass).
class PaymentUsePrePaymentsView : public QWidget {
    Q_OBJECT
public:
    PaymentUsePrePaymentsView(std::shared_ptr<PaymentSessionRepository> session, std::shared_ptr<PaymentFlowCubit> flow,
                              PaymentPanelFooterFocus* footerFocus, PaymentUseStepsBackend backend,
                              bool continueAfterRestRefund, std::shared_ptr<OrderPaymentCubit> orderPayment = nullptr,
                              QWidget* parent = nullptr);
    ~PaymentUsePrePaymentsView() override;

    const std::shared_ptr<PaymentUsePrePaymentsCubit>& cubit() const { return m_cubit; }
    GlobalDialogFooterWidget* footer() const { return m_footer; }
    QList<QWidget*> refundMethodTiles() const { return m_refundTiles; }
    // The Pay button's rule, also run by the automatic submit.
    void submit();
    void onRefundMethodSelected(const OrderPaymentMethod& method);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void render();
    void onState();
    std::shared_ptr<PaymentUsePrePaymentsCubit> m_cubit;
    std::weak_ptr<PaymentFlowCubit> m_flow;
    std::weak_ptr<OrderPaymentCubit> m_orderPayment;
    PaymentPanelFooterFocus* m_footerFocus;
    bool m_continueAfterRestRefund;
    bool m_autoSubmitChecked = false;
    bool m_selecting = false;
    QVBoxLayout* m_column = nullptr;
    QVBoxLayout* m_footerSlot = nullptr;
    GlobalDialogFooterWidget* m_footer = nullptr;
    QList<QWidget*> m_refundTiles;
    std::optional<QPair<PrePaymentUsage, std::optional<OrderPaymentMethodListResponse>>> m_shown;
    std::optional<AsyncStatus> m_shownStatus;
    std::unique_ptr<LoadingOverlayHold> m_overlay;
};

} // namespace tallyra
