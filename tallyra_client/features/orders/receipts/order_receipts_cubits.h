#pragma once

#include <QList>
#include <QString>
#include <memory>

#include <qcoro/qcorotask.h>

#include "core/state/async_data.h"
#include "core/state/cubit.h"
#include "data/models/order/order.h"
#include "data/models/receipt/receipt_response.h"
#include "data/repository/receipt_repository.h"
#include "data/repository/write_ways.h"

namespace tallyra {

struct OrderReceiptsState {
    AsyncData<QList<ReceiptResponse>> receipts;
    AsyncState<> printReceiptState;
    bool operator==(const OrderReceiptsState&) const = default;
};

// The receipts of one order in every store of the tenant, and their reprints.
class OrderReceiptsCubit : public Cubit<OrderReceiptsState> {
public:
    // Starts reading at once.
    static std::shared_ptr<OrderReceiptsCubit> create(Order order, ReceiptRepository receipts);
    QCoro::Task<void> onInit();
    QCoro::Task<void> onPrintReceipt(ReceiptResponse receipt, QString printerUid);
    const ReceiptRepository& receipts() const { return m_receipts; }

private:
    OrderReceiptsCubit(Order order, ReceiptRepository receipts);
    Order m_order;
    ReceiptRepository m_receipts;
};

struct OrderReceiptTasksState {
    ReceiptResponse receipt;
    AsyncState<> retryState;
    bool operator==(const OrderReceiptTasksState&) const = default;
};

// The tasks of one receipt and the retry of the failed ones; reads only on a retry.
class OrderReceiptTasksCubit : public Cubit<OrderReceiptTasksState> {
public:
    static std::shared_ptr<OrderReceiptTasksCubit> create(ReceiptResponse receipt, ReceiptRepository receipts);
    QCoro::Task<void> onRetryTasks();

    void close() override;

private:
    OrderReceiptTasksCubit(ReceiptResponse receipt, ReceiptRepository receipts);
    // A retry whose answer was lost and whose receipt read back shows no change of its tasks yet:
    // looked for, then shown as read.
    void lookForRetriedTasks(QList<BasicOrderReceiptTask> before, QString tenantUid);

    QString m_storeUid;
    ReceiptRepository m_receipts;
    LandingLook m_landingLook;
};

} // namespace tallyra
