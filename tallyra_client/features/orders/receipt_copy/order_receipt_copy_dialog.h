#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

#include "core/time/clock.h"
#include "data/repository/printer_repository.h"
#include "features/orders/receipt_copy/order_receipt_copy_cubit.h"

class QLabel;
class QStackedWidget;

namespace tallyra {

class GlobalButton;
class GlobalDialog;
class GlobalListTileWidget;
class GlobalTextFieldWidget;

// Prints on a store printer as soon as it is made and shows how that goes; closes its dialog
// 2 seconds after the print went through, while it is still shown.
class OrderReceiptPrintOrderView : public QWidget {
    Q_OBJECT
public:
    OrderReceiptPrintOrderView(std::shared_ptr<OrderReceiptCopyCubit> cubit, OrderPrintTypeENUM type,
                               QString printerUid, std::function<void()> closeDialog, QWidget* parent = nullptr);
    // The shown text (working or success), empty for the error view.
    QString shownText() const;
    QWidget* body() const { return m_body; }

    static QCoro::Task<void> openAsDialog(QWidget* context, Order order, QString printerUid, OrderPrintTypeENUM type,
                                          std::optional<QString> receiptUid, OrderReceiptCopyRepositories repositories);

private:
    void render();
    // Prints again; after a lost answer only on the user's yes.
    void printAgain();
    std::shared_ptr<OrderReceiptCopyCubit> m_cubit;
    OrderPrintTypeENUM m_type;
    QString m_printerUid;
    std::function<void()> m_closeDialog;
    std::optional<AsyncStatus> m_shown;
    QPointer<QWidget> m_body;
    QString m_text;
    TimerHandle m_closeTimer;
};

// The e-mail of a copy: the address form, then sending, the failure, the success and the
// customer update, each in its own layer.
class OrderReceiptSendReceiptToEmailView : public QWidget {
    Q_OBJECT
public:
    OrderReceiptSendReceiptToEmailView(std::shared_ptr<OrderReceiptCopyCubit> cubit, ReceiptCopyEmailKind kind,
                                       std::function<void()> closeDialog, QWidget* parent = nullptr);

    enum class Layer { form, sending, failed, sent, updatingCustomer, answerLost };
    Layer shownLayer() const;
    GlobalTextFieldWidget* emailField() const { return m_field; }
    GlobalButton* sendButton() const { return m_send; }
    QLabel* sentLabel() const { return m_sentLabel; }
    QString sendingText() const;

    static QCoro::Task<void> openAsDialog(QWidget* context, Order order, ReceiptCopyEmailKind kind,
                                          std::optional<QString> receiptUid, OrderReceiptCopyRepositories repositories);

private:
    void render();
    void submit();
    QCoro::Task<void> askAndSend();
    void closeLater();
    std::shared_ptr<OrderReceiptCopyCubit> m_cubit;
    ReceiptCopyEmailKind m_kind;
    std::function<void()> m_closeDialog;
    QStackedWidget* m_stack = nullptr;
    GlobalTextFieldWidget* m_field = nullptr;
    GlobalButton* m_send = nullptr;
    QLabel* m_sendingLabel = nullptr;
    QLabel* m_sentLabel = nullptr;
    OrderReceiptCopyState m_last;
    bool m_asking = false;
    TimerHandle m_closeTimer;
};

struct OrderReceiptCopyDialogArgs {
    std::optional<Customer> customer;
    Order order;
    ReceiptCopyEmailKind kind = ReceiptCopyEmailKind::receipt;
    std::optional<QString> receiptUid;
    OrderReceiptCopyRepositories repositories;
    PrinterRepository printers;
};

// A copy of a finished sale for the customer: the list of choices, which turns into the print or
// the e-mail view once one is chosen.
class OrderReceiptCopyDialog : public QWidget {
    Q_OBJECT
public:
    // Completes when the dialog closes.
    static QCoro::Task<void> open(QWidget* context, OrderReceiptCopyDialogArgs args);

    // The address the e-mail starts with: an invoiced order's invoice address, else the customer's.
    static std::optional<QString> initialCustomerEmail(const Order& order, ReceiptCopyEmailKind kind);
    static QString sendReceiptDialogTitle(const Order& order, ReceiptCopyEmailKind kind, bool scoped);

    OrderReceiptCopyDialog(OrderReceiptCopyDialogArgs args, std::shared_ptr<OrderReceiptCopyCubit> cubit,
                           QWidget* parent = nullptr);
    ~OrderReceiptCopyDialog() override;
    void setDialog(GlobalDialog* dialog);
    QString title() const;
    QList<GlobalListTileWidget*> tiles() const { return m_tiles; }
    QWidget* body() const { return m_body; }

private:
    void render();
    void rebuildBody();
    QWidget* buildChoices();
    QCoro::Task<void> choosePrinter(AvailablePrintActionENUM action, bool giftcard);
    void closeDialog();

    OrderReceiptCopyDialogArgs m_args;
    std::shared_ptr<OrderReceiptCopyCubit> m_cubit;
    QPointer<GlobalDialog> m_dialog;
    bool m_sendReceipt = false;
    bool m_sendGiftcard = false;
    bool m_printReceipt = false;
    bool m_printGiftcard = false;
    std::optional<QString> m_printerUid;
    QPointer<QWidget> m_body;
    QList<GlobalListTileWidget*> m_tiles;
};

} // namespace tallyra
