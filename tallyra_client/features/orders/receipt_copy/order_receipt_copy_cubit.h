#pragma once

#include <QString>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

#include "core/enums/order_enums.h"
#include "core/state/async_data.h"
#include "core/state/cubit.h"
#include "data/models/customer/customer.h"
#include "data/models/order/order.h"
#include "data/repository/customer_repository.h"
#include "data/repository/order_repository.h"
#include "data/repository/receipt_repository.h"

namespace tallyra {

// What a copy can be e-mailed as; the only two documents the backend sends.
enum class ReceiptCopyEmailKind { receipt, giftcard };
OrderEmailTypeENUM orderEmailTypeOf(ReceiptCopyEmailKind kind);

struct OrderReceiptCopyState {
    Order order;
    QString email;
    std::optional<QString> customerEmail;
    std::optional<QString> receiptUid;
    bool updateCustomerAfterSend = false;
    AsyncState<> sendState;
    // The last send's answer was lost; and whether any earlier one's was, so the next send asks first.
    bool sendAnswerLost = false;
    bool earlierSendMayHaveGone = false;
    AsyncState<> printState;
    // An earlier print's answer was lost: it may have printed, so the next print asks first.
    bool earlierPrintMayHaveGone = false;
    // The file name once saved.
    AsyncState<QString> downloadPdfState;
    AsyncState<> printAsPdfState;
    AsyncData<Customer> updateCustomerState;

    // A blank receipt uid counts as none.
    bool scopedToReceipt() const;
    // The texts speak of an invoice: the order has one and the copy is of the whole order.
    bool isInvoiceDocument() const;
    bool showPrintReceiptButton() const;
    bool showSendGiftcardButton() const;
    bool showPrintGiftcardButton() const;
    // A typed address other than the customer's, letter case and blanks aside.
    bool shouldPromptUpdateCustomerEmail() const;

    bool operator==(const OrderReceiptCopyState&) const = default;
};

struct OrderReceiptCopyRepositories {
    OrderRepository orders;
    ReceiptRepository receipts;
    CustomerRepository customers;
};

// Copies of a finished sale: a store-printer print, the A4 PDF printed or saved, and e-mails of
// the receipt, invoice or gift cards; the typed address may be stored on the customer.
class OrderReceiptCopyCubit : public Cubit<OrderReceiptCopyState> {
public:
    static std::shared_ptr<OrderReceiptCopyCubit> create(Order order, std::optional<QString> receiptUid,
                                                         std::optional<QString> customerEmail,
                                                         OrderReceiptCopyRepositories repositories);

    QCoro::Task<void> onPrintOrder(OrderPrintTypeENUM type, QString printerUid);
    QCoro::Task<void> onPrintOrderAsPdf(bool ignoreReceiptScope = false);
    QCoro::Task<void> onDownloadOrderAsPdf();
    void onEmailChanged(const QString& email);
    // A flag of none keeps the earlier choice.
    QCoro::Task<void> onSendReceipt(ReceiptCopyEmailKind kind, std::optional<bool> updateCustomer);
    QCoro::Task<void> onUpdateCustomerEmail();

    // The PDF's job and file name.
    QString pdfName() const;

private:
    OrderReceiptCopyCubit(OrderReceiptCopyState initial, OrderReceiptCopyRepositories repositories);
    // A copy with the data fields kept and every operation state idle.
    OrderReceiptCopyState withIdleOperations() const;
    QCoro::Task<QByteArray> readPdfBytes(bool wholeOrder) const;

    OrderReceiptCopyRepositories m_repositories;
};

} // namespace tallyra
