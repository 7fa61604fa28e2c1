#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>
#include <memory>

#include "features/payment/processing/payment_processing_cubit.h"

class QVBoxLayout;

namespace tallyra {

class GlobalButton;
class PaymentFlowCubit;
struct PaymentStepDeps;

// What one settlement shows: the terminated view, the payment link or page, the working view or
// the terminal's messages with the QR code.
QWidget* paymentProcessingBody(const Settlement& settlement, const QList<PaymentMessage>& messages,
                               std::function<void()> onReturn);
// "Payment was denied" and the like; the status member's own name for the others.
QString settlementStatusText(SettlementStatusENUM status);

// The processing step: makes its state holder at once, shows the settlement, lets the seller
// cancel and moves the flow on when the settlement has ended.
class PaymentProcessingView : public QWidget {
    Q_OBJECT
public:
    PaymentProcessingView(std::shared_ptr<PaymentSessionRepository> session, std::shared_ptr<PaymentFlowCubit> flow,
                          const PaymentStepDeps& deps, PaymentProcessingInput input, QWidget* parent = nullptr);
    ~PaymentProcessingView() override;

    const std::shared_ptr<PaymentProcessingCubit>& cubit() const { return m_cubit; }
    GlobalButton* cancelButton() const { return m_cancel; }
    // Going back leaves the step only after a failed start.
    // Not while a create whose answer was lost may still land.
    bool canGoBack() const { return m_cubit->state().settlement.isError() && !m_cubit->state().createMayStillLand; }
    // What the dialog's header says of this step: running, cancelling, failed, unknown or cancelled.
    QString heading() const;

Q_SIGNALS:
    void headingChanged();

private:
    void listen();
    void render();
    void onCancelPressed();
    void onCancelUnansweredPressed();
    void goBack();
    void addCancelButton();

    std::shared_ptr<PaymentProcessingCubit> m_cubit;
    std::weak_ptr<PaymentFlowCubit> m_flow;
    QVBoxLayout* m_column = nullptr;
    QPointer<QWidget> m_body;
    QPointer<GlobalButton> m_cancel;
    QString m_shownKey;
    QString m_shownHeading;
    PaymentProcessingState m_last;
    bool m_forceDialogOpen = false;
    bool m_reportedNotOpen = false;
    bool m_reportedComplete = false;
};

} // namespace tallyra
