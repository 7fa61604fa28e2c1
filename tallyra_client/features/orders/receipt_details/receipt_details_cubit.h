#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

#include "core/state/async_data.h"
#include "core/state/cubit.h"
#include "core/time/clock.h"
#include "data/models/customer/customer.h"
#include "data/models/ehf/ehf_invoice_response.h"
#include "data/models/order/order.h"
#include "data/models/receipt/order_receipt_task.h"
#include "data/models/receipt/receipt_response.h"
#include "data/repository/ehf_repository.h"
#include "data/repository/order_repository.h"
#include "data/repository/receipt_repository.h"
#include "data/repository/write_ways.h"

namespace tallyra {

struct ReceiptDetailsState {
    ReceiptResponse receipt;
    Order order;
    std::optional<Customer> customer;
    AsyncData<QList<OrderReceiptTask>> tasks;
    AsyncState<> retryTasksState;
    AsyncData<EhfInvoiceResponse> ehfInvoice;
    AsyncState<> sendEhfInvoiceState;
    // A send's answer was lost and the status read back did not show it: it may have gone, so the
    // next send asks first.
    bool ehfSendMayHaveGone = false;
    AsyncState<> updateSettlementState;
    // Also carries failures of later task reads.
    AsyncState<> reloadReceiptState;
    bool showGrossProfit = false;
    bool showSellerName = false;
    // Something changed here; the order is read again after the dialog.
    bool wasUpdated = false;

    std::optional<Settlement> invoiceSettlement() const;
    bool hasInvoiceSettlement() const { return invoiceSettlement().has_value(); }
    bool hasTasksInProgress() const;
    bool showGiftcardButton() const;
    bool hasEhfInvoice() const;
    bool showInvoicePaymentsButton() const;
    bool showInvoiceRegisterManualPaymentButton() const;

    bool operator==(const ReceiptDetailsState&) const = default;
};

struct ReceiptDetailsRepositories {
    ReceiptRepository receipts;
    OrderRepository orders;
    EhfRepository ehf;
};

// One receipt of an order: its tasks (polled while some run), their retry, the EHF invoice, an
// invoice's due date and re-reads after a payment.
class ReceiptDetailsCubit : public Cubit<ReceiptDetailsState> {
public:
    static constexpr int kPollIntervalMs = 2000;
    static constexpr int kMaxPolls = 5;

    static std::shared_ptr<ReceiptDetailsCubit> create(std::optional<Customer> customer, Order order,
                                                       ReceiptResponse receipt,
                                                       ReceiptDetailsRepositories repositories);

    // Reads the tasks and the EHF status side by side.
    void onInit();
    QCoro::Task<void> onReloadTasks();
    QCoro::Task<void> onRetryTasks();
    // After a payment on the receipt.
    QCoro::Task<void> onReceiptChanged();
    QCoro::Task<void> onRefreshEhfStatus();
    QCoro::Task<void> onSendEhfInvoice();
    QCoro::Task<void> onSettlementDueDateUpdated(QDate dueDate, QString settlementUid);
    void onSetShowGrossProfit(bool show);
    void onSetShowSellerName(bool show);
    void close() override;

    // Same task types with the same statuses, whatever their order and uids.
    static bool haveSameTaskStatuses(const QList<OrderReceiptTask>& a, const QList<OrderReceiptTask>& b);
    bool isPolling() const { return m_pollTimer.isActive(); }

private:
    ReceiptDetailsCubit(ReceiptDetailsState initial, ReceiptDetailsRepositories repositories);
    // A copy with the data kept and the four operation states idle.
    ReceiptDetailsState withIdleOperations() const;
    // Publishes data while the operation states pass through.
    void emitInBackground(ReceiptDetailsState next);
    QCoro::Task<ReceiptResponse> fetchReceipt() const;
    QCoro::Task<void> getEhfStatus();
    void scheduleNextPoll();
    QString tenantUid() const;
    // A retry whose answer was lost and whose tasks read back show no change yet: looked for, then
    // the receipt and its tasks are read again.
    void lookForRetriedTasks(QStringList before);

    ReceiptDetailsRepositories m_repositories;
    TimerHandle m_pollTimer;
    LandingLook m_landingLook;
    // A due date whose answer was lost, followed while it may land.
    LandingLook m_dueDateLook;
    // An EHF send whose answer was lost, followed while it may land.
    LandingLook m_ehfLook;
    int m_pollCount = 0;
    int m_reloadGeneration = 0;
};

} // namespace tallyra
