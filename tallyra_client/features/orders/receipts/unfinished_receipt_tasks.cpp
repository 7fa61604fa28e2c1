/*
 * Goes through the receipts noted as unfinished and offers a dialog for each one that still has
 * open tasks. offerUnfinishedReceiptTasks reads each receipt through the backend functions, drops
 * the notes that need no offer and opens the view for the others, one at a time. The view passes
 * button presses to the cubit, the cubit calls the backend and emits a new state, and each change
 * makes the view render again. runState and ignoreState exclude each other, so a note is never run
 * and let go at once. A failed or abandoned attempt leaves the note in place.
 */
#include "features/orders/receipts/unfinished_receipt_tasks.h"

#include <QLabel>
#include <QVBoxLayout>

#include "core/diagnostics/named_log.h"
#include "core/keyboard/callback_shortcuts.h"
#include "core/state/spawn.h"
#include "core/storage/key_value_store.h"
#include "data/device/device_manager.h"
#include "data/device/device_storage.h"
#include "data/repository/exceptions.h"
#include "data/repository/receipt_repository.h"
#include "features/orders/sections/receipt_tasks_section.h"
#include "l10n/app_localizations.h"
#include "widgets/buttons.h"
#include "widgets/confirm_dialog.h"
#include "widgets/create_dialog.h"
#include "widgets/global_dialog.h"
#include "widgets/scrolling.h"

namespace tallyra {

namespace {

const QString kUnfinishedTasksLog = QStringLiteral("UnfinishedReceiptTasks");

// The repository answers with full tasks while the state keeps the basic form. The order is kept,
// so render can compare the new list with the one shown.
QList<BasicOrderReceiptTask> basicTasks(const QList<OrderReceiptTask>& tasks)
{
    QList<BasicOrderReceiptTask> out;
    for (const OrderReceiptTask& t : tasks)
        out.append(BasicOrderReceiptTask::fromOrderReceiptTask(t));
    return out;
}

bool anyTaskIs(const QList<BasicOrderReceiptTask>& tasks, std::initializer_list<OrderReceiptTaskStatusENUM> statuses)
{
    return std::any_of(tasks.begin(), tasks.end(), [&](const BasicOrderReceiptTask& t) {
        return std::find(statuses.begin(), statuses.end(), t.status) != statuses.end();
    });
}

QString unfinishedTenantUid() { return DeviceManager::instance().deviceInfo().tenantInfo.tenantUid; }

// The status of the backend's refusal; 0 for any other failure.
int refusalStatusOf(const std::exception_ptr& failure)
{
    // Rethrowing a null exception_ptr is undefined, so the case without a failure leaves first.
    if (!failure)
        return 0;
    // An exception_ptr can only be inspected by rethrowing it. A refusal with 404 gives 404, while
    // a lost connection or any other type gives 0 and so never passes for a refusal.
    try {
        std::rethrow_exception(failure);
    } catch (const TallyraCoreApiException& e) {
        return e.statusCode();
    } catch (...) {
        return 0;
    }
}

} // namespace

UnfinishedReceiptTasksBackend UnfinishedReceiptTasksBackend::of(const ReceiptRepository& receipts)
{
    // The lambdas copy this pointer, not the repository, so every copy of the backend calls the
    // same object.
    const ReceiptRepository* repo = &receipts;
    UnfinishedReceiptTasksBackend b;
    b.getReceipt = [repo](QString receiptUid, QString storeUid) {
        // The tenant is read at each call, not when the backend is built.
        return repo->getReceipt(std::move(receiptUid), std::move(storeUid), unfinishedTenantUid());
    };
    b.listTasks = [repo](QString receiptUid, QString storeUid, qint64 waitSeconds) {
        return repo->listReceiptTasks(std::move(receiptUid), std::move(storeUid), unfinishedTenantUid(), waitSeconds);
    };
    b.retryFailedTasks = [repo](QString receiptUid, QString storeUid) {
        return repo->retryFailedReceiptTasks(std::move(receiptUid), std::move(storeUid), unfinishedTenantUid());
    };
    b.noted = []() -> QList<UnfinishedReceipt> {
        DeviceManager& device = DeviceManager::instance();
        const KeyValueStore* store = device.storage().preferences();
        // Without a store nothing counts as noted, so the offer ends without a dialog.
        return store ? unfinishedReceiptsOf(*store, device.currentOnboardingData().onboardingUid)
                     : QList<UnfinishedReceipt>{};
    };
    b.drop = [](QString receiptUid) -> QCoro::Task<void> {
        DeviceManager& device = DeviceManager::instance();
        KeyValueStore* store = device.storage().preferences();
        if (!store)
            co_return;
        auto dropping = dropUnfinishedReceipt(*store, device.currentOnboardingData().onboardingUid, receiptUid);
        co_await std::move(dropping);
    };
    return b;
}

// ---- Controller

UnfinishedReceiptTasksCubit::UnfinishedReceiptTasksCubit(UnfinishedReceiptTasksState initial,
                                                         UnfinishedReceiptTasksBackend backend)
    : Cubit(std::move(initial)), m_backend(std::move(backend))
{}

std::shared_ptr<UnfinishedReceiptTasksCubit> UnfinishedReceiptTasksCubit::create(UnfinishedReceipt noted,
                                                                                 ReceiptResponse receipt,
                                                                                 UnfinishedReceiptTasksBackend backend)
{
    UnfinishedReceiptTasksState initial;
    initial.noted = std::move(noted);
    initial.voucherNumber = receipt.voucherNumber;
    initial.tasks = receipt.tasks;
    // The constructor is private, which std::make_shared could not reach.
    return std::shared_ptr<UnfinishedReceiptTasksCubit>(
        new UnfinishedReceiptTasksCubit(std::move(initial), std::move(backend)));
}

QCoro::Task<void> UnfinishedReceiptTasksCubit::onRunTasks()
{
    // Keeps the cubit alive until the coroutine ends, even if the dialog closes during an await.
    auto self = selfPtr(this);
    // Nothing is awaited between this check and the emit below, so a second press already finds
    // the run in progress and returns.
    if (state().runState.isInProgress() || state().ignoreState.isInProgress())
        co_return;
    UnfinishedReceiptTasksState s = state();
    s.runState = AsyncState<bool>::inProgress();
    emit(s);
    const UnfinishedReceipt noted = s.noted;
    // The lambda replaces this local as answers arrive. If a later step fails, the last list
    // received is still the one emitted.
    QList<BasicOrderReceiptTask> tasks = s.tasks;
    auto running = AsyncState<bool>::guard([&]() -> QCoro::Task<bool> {
        // Only the failed tasks are run again; a task that is done is never asked for twice.
        if (anyTaskIs(tasks, {OrderReceiptTaskStatusENUM::failed})) {
            // Example: with one task failed and one waiting, the retry runs first and its answer
            // replaces the list. If that answer still has a waiting task, the list is read once
            // more below, and only a finished list lets the note go.
            auto retrying = m_backend.retryFailedTasks(noted.receiptUid, noted.storeUid);
            const QList<OrderReceiptTask> answer = co_await std::move(retrying);
            tasks = basicTasks(answer);
        }
        // Those that wait are waited for once, as after a payment.
        if (!receiptTasksFinished(tasks)) {
            // Also reached without a retry, when no task failed but some still wait.
            auto reading = m_backend.listTasks(noted.receiptUid, noted.storeUid, 5);
            const QList<OrderReceiptTask> answer = co_await std::move(reading);
            tasks = basicTasks(answer);
        }
        const bool finished = receiptTasksFinished(tasks);
        if (finished) {
            // Part of the guarded work: if the note cannot be dropped, the run does not complete
            // although the tasks are done. The next run then finds nothing to retry or wait for
            // and only drops again.
            auto dropping = m_backend.drop(noted.receiptUid);
            co_await std::move(dropping);
        }
        co_return finished;
    });
    AsyncState<bool> outcome = co_await std::move(running);
    // Read again after the await, so the result goes onto the current state and not onto the copy
    // from before the run.
    UnfinishedReceiptTasksState done = state();
    // Set whatever the outcome. Below, a run completed with false turns to idle so that it can be
    // started again; completed with true, or not completed, it passes on unchanged.
    done.tasks = tasks;
    // Not done yet: the dialog stays with what the tasks are now.
    done.runState = outcome.isComplete() && outcome.result != std::optional<bool>(true) ? AsyncState<bool>::idle()
                                                                                        : std::move(outcome);
    emit(done);
}

QCoro::Task<void> UnfinishedReceiptTasksCubit::onIgnore()
{
    auto self = selfPtr(this);
    if (state().runState.isInProgress() || state().ignoreState.isInProgress())
        co_return;
    UnfinishedReceiptTasksState s = state();
    s.ignoreState = AsyncState<bool>::inProgress();
    emit(s);
    const QString receiptUid = s.noted.receiptUid;
    // Only the note goes; the tasks are neither retried nor read.
    auto dropping = AsyncState<bool>::guard([&]() -> QCoro::Task<bool> {
        auto drop = m_backend.drop(receiptUid);
        co_await std::move(drop);
        co_return true;
    });
    AsyncState<bool> outcome = co_await std::move(dropping);
    UnfinishedReceiptTasksState done = state();
    done.ignoreState = std::move(outcome);
    emit(done);
}

// ---- View

UnfinishedReceiptTasksView::UnfinishedReceiptTasksView(std::shared_ptr<UnfinishedReceiptTasksCubit> cubit,
                                                       std::function<void()> onDone, QWidget* parent)
    : QWidget(parent), m_cubit(std::move(cubit)), m_onDone(std::move(onDone))
{
    setObjectName(QStringLiteral("unfinishedReceiptTasksView"));
    const AppLocalizations& l = AppLocalizations::current();
    const UnfinishedReceiptTasksState& s = m_cubit->state();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);
    auto* said = new QLabel(l.receiptTasksUnfinishedText(s.noted.orderNumber, s.voucherNumber));
    said->setObjectName(QStringLiteral("receiptTasksUnfinishedText"));
    // Keeps markup characters in an order or voucher number as literal text.
    said->setTextFormat(Qt::PlainText);
    said->setWordWrap(true);
    column->addWidget(said);
    auto* list = new QWidget;
    m_rows = new QVBoxLayout(list);
    m_rows->setContentsMargins(0, 0, 0, 0);
    m_rows->setSpacing(4);
    column->addWidget(new GlobalSingleChildScrollViewWidget(list), 1);

    GlobalDialogFooterButtonArgs runArgs;
    runArgs.label = l.retry();
    runArgs.autofocus = true;
    runArgs.onPressed = [this] { spawn(m_cubit->onRunTasks(), kUnfinishedTasksLog); };
    GlobalDialogFooterButtonArgs ignoreArgs;
    ignoreArgs.label = l.ignoreAndContinue();
    ignoreArgs.primary = false;
    ignoreArgs.shortcutLabel = QString();
    // Goes through the confirmation first, unlike the run button, which starts at once.
    ignoreArgs.onPressed = [this] { spawn(ignoreAndContinue(), kUnfinishedTasksLog); };
    auto* footer = new GlobalDialogFooterWidget(runArgs, ignoreArgs, this);
    m_run = footer->primaryButton();
    m_ignore = footer->secondaryButton();
    m_run->setObjectName(QStringLiteral("unfinishedReceiptTasksRun"));
    m_ignore->setObjectName(QStringLiteral("unfinishedReceiptTasksIgnore"));
    column->addWidget(footer);
    // The shortcut does not pass through the button, so its disabled state does not hold it back;
    // the check at the start of onRunTasks does.
    GlobalCallbackShortcuts::attach(
        this, {ShortcutsHelper::defined().submit.bind([this] { spawn(m_cubit->onRunTasks(), kUnfinishedTasksLog); })});
    connect(m_cubit.get(), &CubitBase::changed, this, &UnfinishedReceiptTasksView::render);
    // The first state was set before the connection existed, so it has to be drawn by hand.
    render();
}

UnfinishedReceiptTasksView::~UnfinishedReceiptTasksView() = default;

void UnfinishedReceiptTasksView::render()
{
    const UnfinishedReceiptTasksState& s = m_cubit->state();
    // Must be worked out before m_shown is replaced, or the lists would always be equal. When a
    // run starts only runState differs, so the buttons change and the rows stay. The empty layout
    // covers the first call, even for a receipt without tasks.
    const bool rebuild = m_rows->isEmpty() || s.tasks != m_shown.tasks;
    m_shown = s;
    const bool running = s.runState.isInProgress();
    m_run->setWorking(running);
    m_run->setButtonDisabled(running || s.ignoreState.isInProgress());
    m_ignore->setButtonDisabled(running || s.ignoreState.isInProgress());
    if (!rebuild)
        return;
    // takeAt hands over the layout item but leaves its widget alive, so both are released here.
    // The stretch at the end is an item without a widget.
    while (QLayoutItem* item = m_rows->takeAt(0)) {
        if (QWidget* w = item->widget())
            w->deleteLater();
        delete item;
    }
    for (const BasicOrderReceiptTask& task : s.tasks)
        m_rows->addWidget(new GlobalOrderReceiptTaskWidget(task, m_rows->parentWidget()));
    // Keeps the rows at the top, and leaves the layout non-empty so that an empty task list is not
    // rebuilt at each change.
    m_rows->addStretch(1);
}

QCoro::Task<void> UnfinishedReceiptTasksView::ignoreAndContinue()
{
    // m_asking stops a second press from opening another confirmation while the first is open.
    if (m_asking || m_cubit->state().runState.isInProgress())
        co_return;
    // The view can be destroyed while the question is open; after the await no member may be
    // touched before this pointer is checked.
    QPointer<UnfinishedReceiptTasksView> self = this;
    m_asking = true;
    auto asking = confirmIgnoringReceiptTasks(this, m_cubit->state().tasks);
    const bool confirmed = co_await std::move(asking);
    if (!self)
        co_return;
    m_asking = false;
    // A run may have started during the question; onIgnore then returns without dropping the note.
    if (confirmed)
        spawn(m_cubit->onIgnore(), kUnfinishedTasksLog);
}

QCoro::Task<void> UnfinishedReceiptTasksView::open(QWidget* context, UnfinishedReceipt noted, ReceiptResponse receipt,
                                                   UnfinishedReceiptTasksBackend backend)
{
    // Copied before noted is moved into the cubit, as the success message needs it later.
    const QString orderNumber = noted.orderNumber;
    auto cubit = UnfinishedReceiptTasksCubit::create(std::move(noted), std::move(receipt), std::move(backend));
    auto* view = new UnfinishedReceiptTasksView(cubit, {});
    WriteDialogOptions write;
    write.frame.dialogTitle = AppLocalizations::current().paymentDialogOrderReceiptTasksViewHeading();
    write.frame.width = 640;
    write.objectName = QStringLiteral("unfinishedReceiptTasksDialog");
    write.successMessage = [orderNumber] {
        return AppLocalizations::current().receiptTasksUnfinishedDone(orderNumber);
    };
    // The working button shows the run; the overlay would hide the tasks it changes.
    write.overlay = false;
    write.initialFocus = view->runButton();
    WriteFollowOptions ignored;
    ignored.overlay = false;
    // The dialog follows ignoreState as well as runState, since letting the note go also ends it.
    write.furtherWrites.push_back(followedWrite(cubit, &UnfinishedReceiptTasksState::ignoreState, ignored));
    auto writing = openWriteDialog(context, cubit, view, &UnfinishedReceiptTasksState::runState, std::move(write));
    co_await std::move(writing);
}

QCoro::Task<void> offerUnfinishedReceiptTasks(QPointer<QWidget> context, UnfinishedReceiptTasksBackend backend)
{
    // Calling an empty std::function would throw. Only noted is checked, so a backend that sets it
    // must set the others too.
    if (!backend.noted)
        co_return;
    // The list is fetched once, so dropping notes inside the loop does not disturb it.
    for (const UnfinishedReceipt& noted : backend.noted()) {
        std::optional<ReceiptResponse> receipt;
        std::exception_ptr failure;
        try {
            auto reading = backend.getReceipt(noted.receiptUid, noted.storeUid);
            ReceiptResponse read = co_await std::move(reading);
            receipt = std::move(read);
        } catch (...) {
            // Kept for after the handler, because C++ allows no co_await inside a catch block and
            // the 404 case has to await the drop.
            failure = std::current_exception();
        }
        const bool unknownToTheBackend = refusalStatusOf(failure) == 404;
        // A 500 or a lost connection says nothing about the tasks, so the note stays and the next
        // one is tried. A 404 goes on to the drop.
        if (failure && !unknownToTheBackend) {
            namedLog(lcPayment(), kUnfinishedTasksLog, QStringLiteral("a noted receipt could not be read"), failure);
            continue;
        }
        // The order matters: after a 404 receipt is empty, and the first operand keeps it from
        // being dereferenced.
        if (unknownToTheBackend || receiptTasksFinished(receipt->tasks)) {
            try {
                auto dropping = backend.drop(noted.receiptUid);
                co_await std::move(dropping);
            } catch (...) {
                // A failed drop is only logged, so the remaining receipts still get their turn.
                namedLog(lcPayment(), kUnfinishedTasksLog, QStringLiteral("a noted receipt could not be let go"),
                         std::current_exception());
            }
            continue;
        }
        // The widget may have gone during the awaited read. The remaining receipts are then left
        // as they are.
        if (!context)
            co_return;
        // The backend is passed as a copy because the next rounds still need it. Awaiting the
        // dialog keeps the next one from opening before this one closes.
        auto offering = UnfinishedReceiptTasksView::open(context, noted, *receipt, backend);
        co_await std::move(offering);
    }
}

} // namespace tallyra
