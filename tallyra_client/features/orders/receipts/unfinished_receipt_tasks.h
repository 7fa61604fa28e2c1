#pragma once

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

#include "core/state/async_data.h"
#include "core/state/cubit.h"
#include "data/device/unfinished_receipts.h"
#include "data/models/receipt/order_receipt_task.h"
#include "data/models/receipt/receipt_response.h"

class QVBoxLayout;

namespace tallyra {

class GlobalButton;
class ReceiptRepository;

// What the offer of a receipt's unfinished tasks reads and runs, in the device's tenant; the
// receipt repository and the device's store by default.
struct UnfinishedReceiptTasksBackend {
    std::function<QCoro::Task<ReceiptResponse>(QString receiptUid, QString storeUid)> getReceipt;
    std::function<QCoro::Task<QList<OrderReceiptTask>>(QString receiptUid, QString storeUid, qint64 waitSeconds)>
        listTasks;
    std::function<QCoro::Task<QList<OrderReceiptTask>>(QString receiptUid, QString storeUid)> retryFailedTasks;
    // The receipts the current registration noted, and letting one go.
    std::function<QList<UnfinishedReceipt>()> noted;
    std::function<QCoro::Task<void>(QString receiptUid)> drop;

    // The repository outlives the backend (the root context holds it).
    static UnfinishedReceiptTasksBackend of(const ReceiptRepository& receipts);
};

struct UnfinishedReceiptTasksState {
    UnfinishedReceipt noted;
    QString voucherNumber;
    QList<BasicOrderReceiptTask> tasks;
    // Complete (true) once every task is done and the note is let go; back to idle when some are
    // still not done after a run.
    AsyncState<bool> runState;
    // The seller went on without them.
    AsyncState<bool> ignoreState;
    bool operator==(const UnfinishedReceiptTasksState&) const = default;
};

// One noted receipt whose tasks were not done: runs the failed ones again and waits for those that
// wait, as the payment's tasks step does; a task that is done is never run again.
class UnfinishedReceiptTasksCubit : public Cubit<UnfinishedReceiptTasksState> {
public:
    static std::shared_ptr<UnfinishedReceiptTasksCubit> create(UnfinishedReceipt noted, ReceiptResponse receipt,
                                                               UnfinishedReceiptTasksBackend backend);
    QCoro::Task<void> onRunTasks();
    // The seller goes on without them: the note is let go.
    QCoro::Task<void> onIgnore();

private:
    UnfinishedReceiptTasksCubit(UnfinishedReceiptTasksState initial, UnfinishedReceiptTasksBackend backend);
    UnfinishedReceiptTasksBackend m_backend;
};

// The dialog's content: what happened, the receipt's tasks, "Ignore and continue" and "Try again".
class UnfinishedReceiptTasksView : public QWidget {
    Q_OBJECT
public:
    UnfinishedReceiptTasksView(std::shared_ptr<UnfinishedReceiptTasksCubit> cubit, std::function<void()> onDone,
                               QWidget* parent = nullptr);
    ~UnfinishedReceiptTasksView() override;

    GlobalButton* runButton() const { return m_run; }
    GlobalButton* ignoreButton() const { return m_ignore; }

    // Completes when the dialog closes: done, let go, or closed (the note stays for the next sign-in).
    static QCoro::Task<void> open(QWidget* context, UnfinishedReceipt noted, ReceiptResponse receipt,
                                  UnfinishedReceiptTasksBackend backend);

private:
    void render();
    QCoro::Task<void> ignoreAndContinue();

    std::shared_ptr<UnfinishedReceiptTasksCubit> m_cubit;
    std::function<void()> m_onDone;
    QVBoxLayout* m_rows = nullptr;
    GlobalButton* m_run = nullptr;
    GlobalButton* m_ignore = nullptr;
    UnfinishedReceiptTasksState m_shown;
    bool m_asking = false;
};

// After a sign-in: each receipt the registration noted is read; one whose tasks are done by now is
// let go without a word, and each other one is offered in its dialog, one after the other. A
// receipt that cannot be read stays noted for the next sign-in; one the backend does not know goes.
QCoro::Task<void> offerUnfinishedReceiptTasks(QPointer<QWidget> context, UnfinishedReceiptTasksBackend backend);

} // namespace tallyra
