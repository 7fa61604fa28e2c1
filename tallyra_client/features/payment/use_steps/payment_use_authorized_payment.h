#pragma once

// The step that pays the order, or the lines being paid, from the customer's reserved web
// payments: captures on a receipt, oldest reservation first, a capture in doubt sent again
// unchanged before anything else.

#include <QPointer>
#include <QWidget>
#include <memory>
#include <optional>

#include "core/state/async_data.h"
#include "features/payment/payment_session_repository.h"

class QVBoxLayout;

namespace tallyra {

class GlobalDialogFooterWidget;
class LoadingOverlayHold;
class PaymentFlowCubit;
class PaymentPanelFooterFocus;

struct PaymentUseAuthorizedPaymentState {
    AsyncState<std::optional<Settlement>> submitState;
    // The last attempt failed because the gateway refused a capture.
    bool isRefusedByPaymentGateway = false;
    bool operator==(const PaymentUseAuthorizedPaymentState&) const = default;
};

class PaymentUseAuthorizedPaymentCubit : public PaymentSessionCubit<PaymentUseAuthorizedPaymentState> {
public:
    static std::shared_ptr<PaymentUseAuthorizedPaymentCubit> create(std::shared_ptr<PaymentSessionRepository> session);

    // Ignored while a submit runs.
    QCoro::Task<void> onSubmitted();

private:
    explicit PaymentUseAuthorizedPaymentCubit(std::shared_ptr<PaymentSessionRepository> session);
    QCoro::Task<PaymentUseAuthorizedPaymentState> useAuthorizedPayments();
    QCoro::Task<void> captureReservations();
    QCoro::Task<PaymentUseAuthorizedPaymentState> completeOnSettledReceipt(ReceiptResponse receipt);
};

class PaymentUseAuthorizedPaymentView : public QWidget {
    Q_OBJECT
public:
    PaymentUseAuthorizedPaymentView(std::shared_ptr<PaymentSessionRepository> session,
                                    std::shared_ptr<PaymentFlowCubit> flow, PaymentPanelFooterFocus* footerFocus,
                                    QWidget* parent = nullptr);
    ~PaymentUseAuthorizedPaymentView() override;

    const std::shared_ptr<PaymentUseAuthorizedPaymentCubit>& cubit() const { return m_cubit; }
    GlobalDialogFooterWidget* footer() const { return m_footer; }
    void submit();

private:
    void render();
    void renderFooter();
    void onState();
    std::shared_ptr<PaymentUseAuthorizedPaymentCubit> m_cubit;
    std::weak_ptr<PaymentFlowCubit> m_flow;
    PaymentPanelFooterFocus* m_footerFocus;
    QVBoxLayout* m_column = nullptr;
    QVBoxLayout* m_footerSlot = nullptr;
    GlobalDialogFooterWidget* m_footer = nullptr;
    std::optional<QPair<std::optional<AuthorizedPaymentUsage>, bool>> m_shown;
    std::optional<QPair<bool, bool>> m_footerShown;
    std::optional<AsyncStatus> m_shownStatus;
    std::unique_ptr<LoadingOverlayHold> m_overlay;
};

} // namespace tallyra
