#pragma once

#include <QList>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

#include "data/repository/printer_repository.h"
#include "features/orders/invoice_payments/invoice_payments_cubits.h"
#include "features/orders/receipt_copy/order_receipt_copy_cubit.h"

namespace tallyra {

class GlobalAmountTextFieldWidget;
class GlobalButton;
class GlobalDateFieldWidget;
class GlobalDialog;
class GlobalTextFieldWidget;

// The registration form of one payment on an invoice: what is owed, then amount, paid day and
// reference. Registering holds the loading overlay; success announces it and closes the dialog.
class RegisterPaymentView : public QWidget {
    Q_OBJECT
public:
    // The form of the write dialog that open() frames: the frame shows the overlay and the
    // banners and closes with the registered payment.
    explicit RegisterPaymentView(std::shared_ptr<RegisterPaymentCubit> cubit, QWidget* parent = nullptr);
    ~RegisterPaymentView() override;

    GlobalAmountTextFieldWidget* amountField() const { return m_amount; }
    GlobalDateFieldWidget* paidField() const { return m_paid; }
    GlobalTextFieldWidget* referenceField() const { return m_reference; }
    GlobalButton* registerButton() const { return m_register; }
    void submit();

    static QCoro::Task<std::optional<SettlementPayment>> open(QWidget* context, Order order, Settlement settlement,
                                                              OrderRepository orders);

private:
    void render();
    std::shared_ptr<RegisterPaymentCubit> m_cubit;
    GlobalAmountTextFieldWidget* m_amount = nullptr;
    GlobalDateFieldWidget* m_paid = nullptr;
    GlobalTextFieldWidget* m_reference = nullptr;
    GlobalButton* m_register = nullptr;
    RegisterPaymentState m_last;
    bool m_registered = false;
};

// The payments of an invoice in rows; a payment with a receipt offers its copy.
class PaymentsListView : public QWidget {
    Q_OBJECT
public:
    PaymentsListView(std::shared_ptr<PaymentsListCubit> cubit, std::function<void(QString receiptUid)> onPrint,
                     QWidget* parent = nullptr);
    QList<QWidget*> rows() const { return m_rows; }
    QWidget* body() const { return m_body; }

    static QCoro::Task<void> open(QWidget* context, Order order, Settlement settlement,
                                  OrderReceiptCopyRepositories repositories, PrinterRepository printers);

private:
    void render();
    std::shared_ptr<PaymentsListCubit> m_cubit;
    std::function<void(QString)> m_onPrint;
    std::optional<AsyncStatus> m_shown;
    QPointer<QWidget> m_body;
    QList<QWidget*> m_rows;
};

} // namespace tallyra
