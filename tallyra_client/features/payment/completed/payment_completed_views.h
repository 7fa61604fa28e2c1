#pragma once

#include <QPointer>
#include <QWidget>
#include <memory>
#include <optional>

#include "core/time/clock.h"
#include "data/models/order/order.h"
#include "data/models/payment/settlement.h"
#include "data/repository/printer_repository.h"
#include "features/openers/service_hand_out_openers.h"
#include "features/orders/receipt_copy/order_receipt_copy_cubit.h"
#include "features/payment/giftcard_details_cubit.h"

namespace tallyra {

class GlobalButton;
class PaymentFlowCubit;
class PaymentPanelFooterFocus;
class PaymentSessionRepository;
struct PaymentStepDeps;

// The last step after an order's settlement: what was paid and, once the order is settled, the
// receipt question and its copy; a settled payment ends by itself after 30 seconds unless the
// seller touches the keyboard or the mouse, a partial one returns to the methods after 2 seconds.
class PaymentFlowSettlementCompletedView : public QWidget {
    Q_OBJECT
public:
    static constexpr int kCountdownSeconds = 30;
    static constexpr int kPartialReturnMs = 2000;

    PaymentFlowSettlementCompletedView(std::shared_ptr<PaymentSessionRepository> session,
                                       std::shared_ptr<PaymentFlowCubit> flow, const PaymentStepDeps& deps,
                                       PaymentPanelFooterFocus* footerFocus, Settlement settlement,
                                       QWidget* parent = nullptr);
    ~PaymentFlowSettlementCompletedView() override;

    bool isFullySettled() const { return m_fullySettled; }
    bool isCountingDown() const { return m_countdown.isActive(); }
    int secondsLeft() const { return m_secondsLeft; }
    GlobalButton* doneButton() const { return m_done; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void onTick();
    void stopCountdown();
    void cancelCountdown();
    void updateDoneLabel();
    void exit();
    void exitThen(std::function<void(QWidget*)> action);
    void sendReceipt();
    QWidget* printActionButton(AvailablePrintActionENUM action, const QString& label, const QString& hint,
                               std::function<void(QString)> onPrinter, const QString& name);
    // Stops the countdown and, once a printer is found, calls on with it while the view is shown.
    void runPrintAction(AvailablePrintActionENUM action, std::function<void(QString)> onPrinter);
    void openPrint(QString printerUid, OrderPrintTypeENUM type);
    void checkBalance();

    std::shared_ptr<PaymentSessionRepository> m_session;
    std::weak_ptr<PaymentFlowCubit> m_flow;
    Settlement m_settlement;
    bool m_fullySettled = false;
    bool m_isInvoicePayment = false;
    bool m_exited = false;
    int m_secondsLeft = kCountdownSeconds;
    TimerHandle m_countdown;
    TimerHandle m_partialReturn;
    QPointer<GlobalButton> m_done;
    std::function<void()> m_sendReceipt;
    std::function<void(QString)> m_printReceipt;
    std::function<void()> m_sendGiftcards;
    std::function<void(QString)> m_printGiftcards;
    std::function<void(QString)> m_printExchangeNote;
    bool m_receiptActions = false;
    Order m_order;
    std::optional<QString> m_receiptUid;
    std::optional<OrderReceiptCopyRepositories> m_copies;
    std::optional<PrinterRepository> m_printers;
    std::optional<GiftcardDetailsBackend> m_giftcards;
    std::shared_ptr<OrderReceiptCopyCubit> m_copy;
    // The hand-out of the service cases the sale bills.
    ServiceHandOutBlock m_handOut;
};

// The last step after a pre-payment or its refund: no countdown.
class PaymentFlowPrePaymentSettlementCompletedView : public QWidget {
    Q_OBJECT
public:
    PaymentFlowPrePaymentSettlementCompletedView(std::shared_ptr<PaymentSessionRepository> session,
                                                 std::shared_ptr<PaymentFlowCubit> flow, const PaymentStepDeps& deps,
                                                 PaymentPanelFooterFocus* footerFocus, Settlement settlement,
                                                 QWidget* parent = nullptr);
    GlobalButton* doneButton() const { return m_done; }
    GlobalButton* continueButton() const { return m_continue; }

private:
    QPointer<GlobalButton> m_done;
    QPointer<GlobalButton> m_continue;
    std::shared_ptr<OrderReceiptCopyCubit> m_copy;
};

} // namespace tallyra
