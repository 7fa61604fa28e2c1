/*
 * Holds the state behind one receipt's dialog and runs its reads and writes as coroutines that
 * publish a fresh copy of the state at each step. User operations build on withIdleOperations(),
 * so starting one clears what the others reported, while background reads go out through
 * emitInBackground() and leave running operations alone. When a write throws, a read-back compared
 * with an earlier snapshot or with the value sent decides whether it went through; one still in
 * doubt can be followed by a landing look until close(). Task reads are polled on a timer, and a
 * generation counter discards answers that were overtaken.
 */
#include "features/orders/receipt_details/receipt_details_cubit.h"

#include <QStringList>
#include <algorithm>
#include <stdexcept>

#include "core/state/spawn.h"
#include "data/device/device_manager.h"
#include "data/models/device_info.h"
#include "data/models/payment/settlement_requests.h"
#include "data/models/tallyra_user.h"
#include "data/repository/exceptions.h"
#include "data/repository/write_ways.h"
#include "data/user/user_manager.h"
#include "l10n/app_localizations.h"
#include "tallyra_api/wire/date_time.h"

namespace tallyra {

namespace {

const DeviceInfo& receiptDetailsDevice() { return DeviceManager::instance().deviceInfo(); }

// Reduces a task list to comparable texts, such as "2/Print:1" for type 2, text Print and status
// 1. Sorting makes the order of the answer irrelevant, and since uids are left out, a task
// replaced by one of the same type and status counts as unchanged. Two equal tasks give two equal
// entries, so a change in their number still shows.
QStringList receiptTaskStatusTexts(const QList<OrderReceiptTask>& tasks)
{
    QStringList out;
    for (const OrderReceiptTask& t : tasks)
        out << QStringLiteral("%1/%2:%3").arg(int(t.taskType)).arg(t.taskTypeText).arg(int(t.status));
    out.sort();
    return out;
}

QCoro::Task<QStringList> statusTextsOf(QCoro::Task<QList<OrderReceiptTask>> reading)
{
    const QList<OrderReceiptTask> tasks = co_await std::move(reading);
    co_return receiptTaskStatusTexts(tasks);
}

} // namespace

// Returns a copy of the first complete invoice settlement, or nothing. With several complete
// invoices the first in the receipt's order wins, and the EHF read, the EHF send and the dialog's
// EHF status all follow that one.
std::optional<Settlement> ReceiptDetailsState::invoiceSettlement() const
{
    for (const Settlement& s : receipt.settlements)
        if (s.settlementCode == SettlementCodeENUM::invoice && s.state == SettlementStateENUM::complete)
            return s;
    return std::nullopt;
}

bool ReceiptDetailsState::hasTasksInProgress() const
{
    if (!tasks.data)
        return false;
    return std::any_of(tasks.data->begin(), tasks.data->end(), [](const OrderReceiptTask& t) {
        return t.status == OrderReceiptTaskStatusENUM::pending || t.status == OrderReceiptTaskStatusENUM::inProgress;
    });
}

bool ReceiptDetailsState::showGiftcardButton() const
{
    return std::any_of(receipt.items.begin(), receipt.items.end(), [](const OrderItem& i) {
        return i.isTallyraGiftcard() && i.quantityOrdered >= 0 && i.isFullyDelivered();
    });
}

bool ReceiptDetailsState::hasEhfInvoice() const
{
    return receiptDetailsDevice().tenantHasEHFExtension() && hasInvoiceSettlement() && customer
        && customer->ehf.enabled;
}

bool ReceiptDetailsState::showInvoicePaymentsButton() const
{
    return !receiptDetailsDevice().tenantInfo.settings.sendInvoicesExternally && hasInvoiceSettlement();
}

bool ReceiptDetailsState::showInvoiceRegisterManualPaymentButton() const
{
    const DeviceInfo& device = receiptDetailsDevice();
    const DeviceStoreScope scope{device.storeUid(), device.storeInfo.organizationUid};
    return UserManager::instance().user().canAccess(scope) && showInvoicePaymentsButton();
}

std::shared_ptr<ReceiptDetailsCubit> ReceiptDetailsCubit::create(std::optional<Customer> customer, Order order,
                                                                 ReceiptResponse receipt,
                                                                 ReceiptDetailsRepositories repositories)
{
    ReceiptDetailsState initial;
    initial.customer = std::move(customer);
    initial.order = std::move(order);
    initial.receipt = std::move(receipt);
    // The constructor is private, which std::make_shared could not reach, hence the plain new. The
    // object has to live in a shared_ptr because the coroutines hold on to it through selfPtr().
    // Nothing is read yet: that starts with onInit().
    return std::shared_ptr<ReceiptDetailsCubit>(new ReceiptDetailsCubit(std::move(initial), std::move(repositories)));
}

ReceiptDetailsCubit::ReceiptDetailsCubit(ReceiptDetailsState initial, ReceiptDetailsRepositories repositories)
    : Cubit(std::move(initial)), m_repositories(std::move(repositories))
{}

QString ReceiptDetailsCubit::tenantUid() const { return receiptDetailsDevice().tenantInfo.tenantUid; }

// Copies the state as it is at the call, so after an await it has to be called again, or changes
// published meanwhile would be lost. tasks, ehfInvoice, ehfSendMayHaveGone and wasUpdated carry
// over.
ReceiptDetailsState ReceiptDetailsCubit::withIdleOperations() const
{
    ReceiptDetailsState next = state();
    next.retryTasksState = {};
    next.sendEhfInvoiceState = {};
    next.updateSettlementState = {};
    next.reloadReceiptState = {};
    return next;
}

// Whatever the caller put into these three states is replaced by the current ones, so an
// operation's own progress must go through emit(). reloadReceiptState is left as given, which lets
// onReloadTasks() report a failed read through it.
void ReceiptDetailsCubit::emitInBackground(ReceiptDetailsState next)
{
    next.retryTasksState = state().retryTasksState;
    next.sendEhfInvoiceState = state().sendEhfInvoiceState;
    next.updateSettlementState = state().updateSettlementState;
    emit(std::move(next));
}

bool ReceiptDetailsCubit::haveSameTaskStatuses(const QList<OrderReceiptTask>& a, const QList<OrderReceiptTask>& b)
{
    return receiptTaskStatusTexts(a) == receiptTaskStatusTexts(b);
}

QCoro::Task<ReceiptResponse> ReceiptDetailsCubit::fetchReceipt() const
{
    const ReceiptResponse& r = state().receipt;
    return m_repositories.receipts.getReceipt(r.orderReceiptUid, r.storeUid, tenantUid());
}

void ReceiptDetailsCubit::onInit()
{
    spawn(onReloadTasks(), QStringLiteral("ReceiptDetailsCubit.onReloadTasks"));
    spawn(getEhfStatus(), QStringLiteral("ReceiptDetailsCubit.getEhfStatus"));
}

QCoro::Task<void> ReceiptDetailsCubit::onReloadTasks()
{
    // Keeps the cubit alive across the await, even when the dialog lets go of it meanwhile.
    auto self = selfPtr(this);
    // Each reload takes a new number, and a successful retry moves the counter too. If reload 1 is
    // still waiting when reload 2 starts, the counter stands at 2, and the first answer or error
    // is dropped instead of covering newer tasks.
    const int generation = ++m_reloadGeneration;
    const bool hadList = state().tasks.data.has_value();
    if (!hadList) {
        ReceiptDetailsState next = state();
        next.tasks = AsyncData<QList<OrderReceiptTask>>::inProgress();
        emitInBackground(next);
    }
    const ReceiptResponse r = state().receipt;
    try {
        auto read = m_repositories.receipts.listReceiptTasks(r.orderReceiptUid, r.storeUid, tenantUid());
        QList<OrderReceiptTask> tasks = co_await std::move(read);
        if (generation != m_reloadGeneration)
            co_return;
        // A first list is no change, since there is nothing to compare it with. A later difference
        // marks the receipt as updated, and the flag stays set.
        const bool changed = state().tasks.data && !haveSameTaskStatuses(*state().tasks.data, tasks);
        ReceiptDetailsState next = state();
        next.tasks = AsyncData<QList<OrderReceiptTask>>::complete(std::move(tasks));
        next.wasUpdated = state().wasUpdated || changed;
        emitInBackground(next);
        scheduleNextPoll();
    } catch (...) {
        if (generation != m_reloadGeneration)
            co_return;
        const QString text = exceptionMessage(std::current_exception());
        ReceiptDetailsState next = state();
        // With a list on screen the failure goes to reloadReceiptState, which the dialog turns
        // into a banner, and the list stays. No further poll is scheduled on this path.
        if (!state().tasks.data) {
            next.tasks = AsyncData<QList<OrderReceiptTask>>::failed(text);
            emitInBackground(next);
        } else {
            next.reloadReceiptState = AsyncState<>::failed(text);
            emitInBackground(next);
        }
    }
}

// Arms one timer at a time, from the tasks just published, so it has to run after the emit. While
// tasks are running it allows 5 polls, each 2000 ms after the previous answer: about ten seconds
// plus the reads' own time. A successful retry and onReceiptChanged() set the count back to 0.
void ReceiptDetailsCubit::scheduleNextPoll()
{
    m_pollTimer.cancel();
    // A reload that was in flight when the cubit closed can still get here, and must not start the
    // timer again.
    if (isClosed())
        return;
    if (state().hasTasksInProgress() && m_pollCount < kMaxPolls) {
        std::weak_ptr<ReceiptDetailsCubit> weak = selfPtr(this);
        m_pollTimer = appClock().singleShot(kPollIntervalMs, [weak] {
            auto self = weak.lock();
            if (!self || self->isClosed())
                return;
            ++self->m_pollCount;
            spawn(self->onReloadTasks(), QStringLiteral("ReceiptDetailsCubit.poll"));
        });
    }
}

QCoro::Task<void> ReceiptDetailsCubit::onRetryTasks()
{
    auto self = selfPtr(this);
    ReceiptDetailsState busy = withIdleOperations();
    busy.retryTasksState = AsyncState<>::inProgress();
    emit(busy);
    const ReceiptResponse r = state().receipt;
    // Taken before the call as the yardstick for the read-back: if it held "2/Print:3" and the
    // read-back gives "2/Print:1", the retry has landed although its answer was lost.
    const QStringList before = receiptTaskStatusTexts(state().tasks.data.value_or(QList<OrderReceiptTask>{}));
    QList<OrderReceiptTask> tasks;
    // C++ does not allow co_await inside a catch handler, so the exception is kept here and the
    // read-back follows after the block.
    std::exception_ptr failure;
    try {
        auto retry = m_repositories.receipts.retryFailedReceiptTasks(r.orderReceiptUid, r.storeUid, tenantUid());
        tasks = co_await std::move(retry);
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        // The retry may have landed with its answer lost: the tasks read back tell.
        auto reading = readBackAfter<QList<OrderReceiptTask>>(failure, [this, r] {
            return m_repositories.receipts.listReceiptTasks(r.orderReceiptUid, r.storeUid, tenantUid());
        });
        std::optional<QList<OrderReceiptTask>> held = co_await std::move(reading);
        // A changed read-back turns the failure into a success. Unchanged tasks leave it a
        // failure, and if the outcome is unknown they are watched further while the error is
        // shown.
        if (held && receiptTaskStatusTexts(*held) != before) {
            tasks = *std::move(held);
            failure = nullptr;
        } else if (isWriteOutcomeUnknown(failure)) {
            lookForRetriedTasks(before);
        }
    }
    if (failure) {
        ReceiptDetailsState failed = withIdleOperations();
        failed.retryTasksState = AsyncState<>::failed(exceptionMessage(failure));
        emit(failed);
        co_return;
    }
    // Drops reloads still in flight, whose answers may be older than the retry, and grants the
    // retried tasks a full set of polls.
    ++m_reloadGeneration;
    m_pollCount = 0;
    std::optional<ReceiptResponse> reread;
    std::optional<QString> readError;
    try {
        auto read = fetchReceipt();
        reread = co_await std::move(read);
    } catch (...) {
        readError = exceptionMessage(std::current_exception());
    }
    ReceiptDetailsState done = withIdleOperations();
    done.tasks = AsyncData<QList<OrderReceiptTask>>::complete(tasks);
    done.retryTasksState = AsyncState<>::complete();
    done.wasUpdated = true;
    // A failed re-read does not undo the retry: retryTasksState still ends complete, and the
    // read's error goes to reloadReceiptState.
    if (reread)
        done.receipt = std::move(*reread);
    else
        done.reloadReceiptState = AsyncState<>::failed(readError.value_or(QString()));
    emit(done);
    scheduleNextPoll();
}

QCoro::Task<void> ReceiptDetailsCubit::onReceiptChanged()
{
    auto self = selfPtr(this);
    ReceiptDetailsState busy = withIdleOperations();
    busy.reloadReceiptState = AsyncState<>::inProgress();
    emit(busy);
    std::optional<ReceiptResponse> reread;
    std::optional<QString> readError;
    try {
        auto read = fetchReceipt();
        reread = co_await std::move(read);
    } catch (...) {
        readError = exceptionMessage(std::current_exception());
    }
    ReceiptDetailsState done = withIdleOperations();
    done.wasUpdated = true;
    if (reread) {
        done.receipt = std::move(*reread);
        done.reloadReceiptState = AsyncState<>::complete();
    } else {
        done.reloadReceiptState = AsyncState<>::failed(readError.value_or(QString()));
    }
    emit(done);
    // The receipt is out by now and the tasks follow, with the poll count reset so that tasks
    // started by the change are watched from the beginning.
    m_pollCount = 0;
    auto reload = onReloadTasks();
    co_await std::move(reload);
}

QCoro::Task<void> ReceiptDetailsCubit::getEhfStatus()
{
    auto self = selfPtr(this);
    const std::optional<Settlement> invoice = state().invoiceSettlement();
    // Without a complete invoice or an EHF customer there is nothing to ask for, and an earlier
    // status is cleared.
    if (!invoice || !state().customer || !state().customer->ehf.enabled) {
        ReceiptDetailsState next = state();
        next.ehfInvoice = {};
        emitInBackground(next);
        co_return;
    }
    ReceiptDetailsState busy = state();
    busy.ehfInvoice = AsyncData<EhfInvoiceResponse>::inProgress();
    emitInBackground(busy);
    const QString storeUid = state().receipt.storeUid;
    const QString tenant = tenantUid();
    const QString receiptUid = invoice->orderReceiptUid;
    auto task = AsyncData<EhfInvoiceResponse>::guard([this, receiptUid, storeUid, tenant] {
        return m_repositories.ehf.getEhfInvoiceStatus(receiptUid, storeUid, tenant);
    });
    AsyncData<EhfInvoiceResponse> outcome = co_await std::move(task);
    ReceiptDetailsState done = state();
    done.ehfInvoice = std::move(outcome);
    emitInBackground(done);
}

QCoro::Task<void> ReceiptDetailsCubit::onRefreshEhfStatus()
{
    auto task = getEhfStatus();
    co_await std::move(task);
}

QCoro::Task<void> ReceiptDetailsCubit::onSendEhfInvoice()
{
    auto self = selfPtr(this);
    // A look left from an earlier send would publish idle operation states when it lands, and so
    // wipe out this send's progress.
    m_ehfLook.stop();
    ReceiptDetailsState busy = withIdleOperations();
    busy.sendEhfInvoiceState = AsyncState<>::inProgress();
    emit(busy);
    const std::optional<Settlement> invoice = state().invoiceSettlement();
    if (!invoice) {
        ReceiptDetailsState failed = withIdleOperations();
        failed.sendEhfInvoiceState = AsyncState<>::failed(AppLocalizations::current().somethingWentWrong());
        emit(failed);
        co_return;
    }
    const std::optional<EhfInvoiceResponse> before = state().ehfInvoice.data;
    const QString receiptUid = invoice->orderReceiptUid;
    const QString storeUid = state().receipt.storeUid;
    std::exception_ptr failure;
    try {
        auto send = m_repositories.ehf.sendEhfInvoice(receiptUid, storeUid, tenantUid());
        EhfInvoiceResponse answer = co_await std::move(send);
        ReceiptDetailsState done = withIdleOperations();
        const bool ok = answer.statusOk;
        done.ehfInvoice = AsyncData<EhfInvoiceResponse>::complete(std::move(answer));
        done.ehfSendMayHaveGone = false;
        if (ok) {
            done.sendEhfInvoiceState = AsyncState<>::complete();
            done.wasUpdated = true;
        } else {
            // The call was answered, but with statusOk false: the operation ends as an error
            // without a text, and the answer itself becomes the EHF status.
            done.sendEhfInvoiceState = AsyncState<>::failed(QString());
            done.sendEhfInvoiceState.error = std::nullopt;
        }
        emit(done);
        co_return;
    } catch (...) {
        failure = std::current_exception();
    }
    // The answer was lost: the invoice's status read back tells whether it went.
    auto reading = readBackAfter<EhfInvoiceResponse>(failure, [this, receiptUid, storeUid] {
        return m_repositories.ehf.getEhfInvoiceStatus(receiptUid, storeUid, tenantUid());
    });
    const std::optional<EhfInvoiceResponse> held = co_await std::move(reading);
    // Counts as gone when the status differs from the one known before, or when none was known and
    // one is there now. Without a read-back it stays false.
    const bool went = held && (!before || *held != *before);
    ReceiptDetailsState failed = withIdleOperations();
    if (held)
        failed.ehfInvoice = AsyncData<EhfInvoiceResponse>::complete(*held);
    failed.sendEhfInvoiceState = went ? AsyncState<>::complete() : AsyncState<>::failed(exceptionMessage(failure));
    failed.wasUpdated = failed.wasUpdated || went;
    // Set when the send is not confirmed and its outcome is unknown. The dialog then asks before
    // sending again.
    failed.ehfSendMayHaveGone = !went && isWriteOutcomeUnknown(failure);
    emit(failed);
    if (!failed.ehfSendMayHaveGone)
        co_return;
    // It may still arrive: its status is shown once it changes.
    lookUntilChangedWhileOpen<std::optional<EhfInvoiceResponse>>(
        *this, m_ehfLook, held,
        [receiptUid, storeUid](ReceiptDetailsCubit& c) {
            return heldOrNone<EhfInvoiceResponse>([&c, receiptUid, storeUid] {
                return c.m_repositories.ehf.getEhfInvoiceStatus(receiptUid, storeUid, c.tenantUid());
            });
        },
        [](ReceiptDetailsCubit& c, std::optional<EhfInvoiceResponse> now) {
            // The error shown so far gives way to success, and the next send needs no question.
            ReceiptDetailsState landed = c.withIdleOperations();
            if (now)
                landed.ehfInvoice = AsyncData<EhfInvoiceResponse>::complete(*now);
            landed.sendEhfInvoiceState = AsyncState<>::complete();
            landed.ehfSendMayHaveGone = false;
            landed.wasUpdated = true;
            c.emit(landed);
        });
}

namespace {

// The due date the receipt's settlement holds, as its parameter's text; empty when none.
QString dueDateOnReceipt(const ReceiptResponse& receipt, const QString& settlementUid)
{
    for (const Settlement& s : receipt.settlements)
        if (s.settlementUid == settlementUid)
            for (const SettlementParameterResponse& p : s.parameters)
                if (p.key == QLatin1String("DUE_DATE"))
                    return p.value;
    return QString();
}

// Narrows the receipt to the one text the look compares, so other changes on the receipt do not
// pass for the due date landing.
QCoro::Task<QString> dueDateRead(QCoro::Task<ReceiptResponse> reading, QString settlementUid)
{
    const ReceiptResponse receipt = co_await std::move(reading);
    co_return dueDateOnReceipt(receipt, settlementUid);
}

} // namespace

QCoro::Task<void> ReceiptDetailsCubit::onSettlementDueDateUpdated(QDate dueDate, QString settlementUid)
{
    auto self = selfPtr(this);
    // A landing from an earlier change would start onReceiptChanged(), which resets the operation
    // states in the middle of this one.
    m_dueDateLook.stop();
    ReceiptDetailsState busy = withIdleOperations();
    busy.updateSettlementState = AsyncState<>::inProgress();
    emit(busy);
    SettlementUpdate update;
    // Year, month and day go in unchanged as a UTC date, so the local time zone cannot shift the
    // day. The same text is later compared with the one on the receipt, and the match is exact.
    const QString sent =
        QString::fromStdString(api::DateTime::utc(dueDate.year(), dueDate.month(), dueDate.day()).toIsoString());
    update.parameters = {SettlementParameterRequest{QStringLiteral("DUE_DATE"), sent}};
    const ReceiptResponse r = state().receipt;
    std::exception_ptr failure;
    try {
        auto change =
            m_repositories.orders.updateOrderSettlement(update, r.orderUid, settlementUid, r.storeUid, tenantUid());
        (void)co_await std::move(change);
        // This read shares the try block with the change: if the change succeeds and the read
        // fails, the code after the block reads once more and can still find the due date in
        // place.
        auto read = fetchReceipt();
        ReceiptResponse reread = co_await std::move(read);
        ReceiptDetailsState done = withIdleOperations();
        done.updateSettlementState = AsyncState<>::complete();
        done.receipt = std::move(reread);
        done.wasUpdated = true;
        emit(done);
        co_return;
    } catch (...) {
        failure = std::current_exception();
    }
    // The answer was lost: the receipt read back tells whether the due date is set.
    auto reading = readBackAfter<ReceiptResponse>(failure, [this] { return fetchReceipt(); });
    const std::optional<ReceiptResponse> held = co_await std::move(reading);
    ReceiptDetailsState failed = withIdleOperations();
    if (held) {
        failed.receipt = *held;
        failed.wasUpdated = true;
    }
    const bool landed = held && dueDateOnReceipt(*held, settlementUid) == sent;
    failed.updateSettlementState = landed ? AsyncState<>::complete() : AsyncState<>::failed(exceptionMessage(failure));
    emit(failed);
    // Without a read-back there is no starting value to compare with, so nothing is followed.
    if (!held || landed)
        co_return;
    // It may still land: the receipt is read again once its due date changes.
    lookUntilChangedWhileOpen<QString>(
        *this, m_dueDateLook, dueDateOnReceipt(*held, settlementUid),
        [settlementUid](ReceiptDetailsCubit& c) { return dueDateRead(c.fetchReceipt(), settlementUid); },
        [](ReceiptDetailsCubit& c, QString) {
            // The look brings just the date, so the whole receipt and its tasks are read again
            // here.
            spawn(c.onReceiptChanged(), QStringLiteral("ReceiptDetailsCubit.dueDateLanded"));
        });
}

// Called while a key is held as well as from the totals row. Going through emitInBackground()
// keeps a running send or retry shown as running.
void ReceiptDetailsCubit::onSetShowGrossProfit(bool show)
{
    ReceiptDetailsState next = state();
    next.showGrossProfit = show;
    next.reloadReceiptState = state().reloadReceiptState;
    emitInBackground(next);
}

void ReceiptDetailsCubit::onSetShowSellerName(bool show)
{
    ReceiptDetailsState next = state();
    next.showSellerName = show;
    emitInBackground(next);
}

// The snapshot must come from receiptTaskStatusTexts(), since the look compares it with readings
// in that form.
void ReceiptDetailsCubit::lookForRetriedTasks(QStringList before)
{
    lookUntilChangedWhileOpen<QStringList>(
        *this, m_landingLook, std::move(before),
        [](ReceiptDetailsCubit& c) {
            const ReceiptResponse& r = c.state().receipt;
            return statusTextsOf(
                c.m_repositories.receipts.listReceiptTasks(r.orderReceiptUid, r.storeUid, c.tenantUid()));
        },
        [](ReceiptDetailsCubit& c, QStringList) {
            // Read again as after a change: the receipt, then its tasks while some run.
            spawn(c.onReceiptChanged(), QStringLiteral("ReceiptDetailsCubit.retryLanded"));
        });
}

// Looks and timer are stopped before the base closes. Coroutines already waiting are not cancelled
// here; they hold the cubit until they end.
void ReceiptDetailsCubit::close()
{
    m_landingLook.stop();
    m_dueDateLook.stop();
    m_ehfLook.stop();
    m_pollTimer.cancel();
    Cubit::close();
}

} // namespace tallyra
