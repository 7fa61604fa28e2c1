#pragma once

#include <QFrame>
#include <QPointer>
#include <QString>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

#include "features/openers/payment_dialog_options.h"
#include "features/orders/order_additional_data.h"
#include "features/payment/payment_input_cubit.h"
#include "features/payment/payment_session_repository.h"

class QLabel;
class QStackedLayout;
class QVBoxLayout;

namespace tallyra {

class GlobalDialog;
class PaymentFlowPages;
class OrderPaymentCubit;
class PaymentFlowCubit;
class PaymentOrderViewWidget;
class PaymentPanelFooterFocus;
class RichTextView;
struct PaymentStepDeps;

// What the payment dialog reads and writes through.
struct PaymentDialogDeps {
    PaymentSessionBackend backend;
    OrderAdditionalDataReads reads;
    // Gift card look-ups and currencies of the input step.
    PaymentInputBackend input;
    // The tenant sends its invoices from another system.
    bool sendInvoicesExternally = false;
    // The settlement and completed steps' calls (PaymentStepDeps of features/payment/processing).
    std::shared_ptr<const PaymentStepDeps> steps;
    // The order panel's edit-customer action; without a customer choice the panel offers none.
    std::function<QCoro::Task<std::optional<Customer>>(QWidget* context)> selectCustomer;
    std::function<QCoro::Task<std::optional<CustomerContact>>(QWidget* context, Customer customer)>
        selectCompanyCustomerContact;
};

// The payment dialog's content: the header with the step's title and the close button, the order
// panel and the steps; every way out is guarded while money is moving.
class PaymentDialogView : public QFrame {
    Q_OBJECT
public:
    PaymentDialogView(PaymentDialogOptions options, QString orderUid, QString storeUid, PaymentDialogDeps deps,
                      QSize screen, QWidget* parent = nullptr);
    ~PaymentDialogView() override;

    const std::shared_ptr<PaymentSessionRepository>& session() const { return m_session; }
    const std::shared_ptr<OrderPaymentCubit>& orderPayment() const { return m_orderPayment; }
    // Made once the session has loaded; null before.
    const std::shared_ptr<PaymentFlowCubit>& flow() const { return m_flow; }
    QString titleText() const;
    QWidget* closeButton() const { return m_closeButton; }
    PaymentFlowPages* pages() const { return m_pages; }
    PaymentOrderViewWidget* orderPanel() const { return m_panel; }

    // The close button and the frame's close: the warning while closing is blocked. False before
    // the session has loaded: the dialog then closes without a result.
    bool requestClose();
    // Escape in the steps that leave the payment on it.
    void escapeInSteps();

Q_SIGNALS:
    void exited(tallyra::OrderPaymentModalResult result);

private:
    void render();
    void buildFrame();
    void renderHeader();
    void onFlowChanged();
    void openCloseWarning();

    PaymentDialogOptions m_options;
    PaymentDialogDeps m_deps;
    QSize m_screen;
    std::shared_ptr<PaymentSessionRepository> m_session;
    std::shared_ptr<OrderPaymentCubit> m_orderPayment;
    std::shared_ptr<PaymentFlowCubit> m_flow;
    PaymentPanelFooterFocus* m_footerFocus = nullptr;
    QStackedLayout* m_body = nullptr;
    QWidget* m_loading = nullptr;
    QWidget* m_error = nullptr;
    QWidget* m_frame = nullptr;
    QVBoxLayout* m_titleSlot = nullptr;
    RichTextView* m_title = nullptr;
    QWidget* m_closeButton = nullptr;
    PaymentFlowPages* m_pages = nullptr;
    PaymentOrderViewWidget* m_panel = nullptr;
    std::optional<AsyncStatus> m_shownStatus;
    bool m_exited = false;
    bool m_warningOpen = false;
    friend class PaymentDialog;
};

class PaymentDialog {
public:
    // Completes when the flow exits (with its result) or with none when the dialog went another
    // way; the session and the state holders are closed with it.
    static QCoro::Task<std::optional<OrderPaymentModalResult>> open(const QWidget* context,
                                                                    PaymentDialogOptions options, QString orderUid,
                                                                    QString storeUid, PaymentDialogDeps deps);
    // The dialog as open shows it, for a layer of its own.
    static GlobalDialog* build(const QWidget* context, PaymentDialogOptions options, QString orderUid, QString storeUid,
                               PaymentDialogDeps deps, std::shared_ptr<std::optional<OrderPaymentModalResult>> result);
};

} // namespace tallyra
