/*
 * Settles an open order before a log-out and then hands over to the sign-out. The cubit runs one
 * backend step, a status change or a deletion, and turns its outcome into the states in progress,
 * complete or failed. The backend either calls the order repository directly or, when the running
 * sale has that very order open, lets the sale end it. The listener follows the cubit's states: it
 * holds the loading overlay during the step, signs out on completion and reports a failure.
 */
#include "app/log_out/log_out_cubit.h"

#include <QWidget>
#include <stdexcept>

#include "core/diagnostics/exception_message.h"

#include "core/diagnostics/failure_text.h"
#include "data/device/device_manager.h"
#include "data/models/order/order.h"
#include "data/repository/order_repository.h"
#include "features/sale/sale_cubit/sale_cubit.h"
#include "features/sale/sale_cubit/sale_state.h"
#include "l10n/app_localizations.h"
#include "widgets/banner.h"
#include "widgets/loading_overlay.h"

namespace tallyra {

// The callbacks keep only the repository's address, so it has to outlive the backend. Store and
// tenant are read at each call and not here, so they are those of the moment the order is changed.
LogOutBackend LogOutBackend::of(const OrderRepository& orders)
{
    const OrderRepository* repo = &orders;
    LogOutBackend b;
    b.changeOrderStatus = [repo](QString orderUid, OrderChangeStatusENUM status) -> QCoro::Task<void> {
        const DeviceManager& device = DeviceManager::instance();
        auto change = repo->changeOrderStatus(std::move(orderUid), status, device.storeUid(),
                                              device.deviceInfo().tenantInfo.tenantUid);
        co_await std::move(change);
    };
    b.deleteOrder = [repo](QString orderUid) -> QCoro::Task<void> {
        const DeviceManager& device = DeviceManager::instance();
        auto deletion =
            repo->deleteOrder(std::move(orderUid), device.storeUid(), device.deviceInfo().tenantInfo.tenantUid);
        co_await std::move(deletion);
    };
    return b;
}

namespace {

// The sale's ending failed: its own text of why.
class SaleEndingFailure : public std::runtime_error, public UserFacingFailure {
public:
    // The base is initialised before the member, so the text is converted before it is moved away.
    explicit SaleEndingFailure(QString text) : std::runtime_error(text.toStdString()), m_text(std::move(text)) {}
    std::optional<QString> userMessage() const override { return m_text; }

private:
    QString m_text;
};

bool holdsOpen(const SaleCubit& sale, const QString& orderUid)
{
    const Order* open = sale.state().openOrder();
    return open && open->orderUid == orderUid;
}

// Uses the sale's own error text when the ending has one; an ending in another state, or an error
// without text, gives the general message.
template <class T>
[[noreturn]] void throwEndingFailure(const AsyncState<T>& ending)
{
    throw SaleEndingFailure(ending.isError() && ending.error ? *ending.error
                                                             : AppLocalizations::current().somethingWentWrong());
}

} // namespace

// The sale is looked up at each call, as it may come and go during the backend's life. Without a
// lookup, without a sale, or with another order open in it, the call goes straight to the
// repository.
LogOutBackend LogOutBackend::of(const OrderRepository& orders, std::function<std::shared_ptr<SaleCubit>()> saleOf)
{
    const LogOutBackend direct = of(orders);
    LogOutBackend b;
    b.changeOrderStatus = [direct, saleOf](QString orderUid, OrderChangeStatusENUM status) -> QCoro::Task<void> {
        const std::shared_ptr<SaleCubit> sale = saleOf ? saleOf() : nullptr;
        if (!sale || !holdsOpen(*sale, orderUid)) {
            auto change = direct.changeOrderStatus(std::move(orderUid), status);
            co_await std::move(change);
            co_return;
        }
        const bool confirming = status == OrderChangeStatusENUM::confirmed;
        auto ending = confirming ? sale->onOrderConfirmed() : sale->onOrderParkedAsItIs();
        co_await std::move(ending);
        // The sale's methods return no result, so success is read from its state: the ending
        // worked if this order is no longer the open one. With order A still open after a confirm,
        // the error comes from orderConfirmState.
        if (!holdsOpen(*sale, orderUid))
            co_return;
        if (confirming)
            throwEndingFailure(sale->state().orderConfirmState);
        throwEndingFailure(sale->state().orderParkState);
    };
    b.deleteOrder = [direct, saleOf](QString orderUid) -> QCoro::Task<void> {
        const std::shared_ptr<SaleCubit> sale = saleOf ? saleOf() : nullptr;
        if (!sale || !holdsOpen(*sale, orderUid)) {
            auto deletion = direct.deleteOrder(std::move(orderUid));
            co_await std::move(deletion);
            co_return;
        }
        auto ending = sale->onOrderDeleted();
        co_await std::move(ending);
        if (!holdsOpen(*sale, orderUid))
            co_return;
        throwEndingFailure(sale->state().orderDeleteState);
    };
    return b;
}

std::shared_ptr<LogOutCubit> LogOutCubit::create(LogOutBackend backend)
{
    return std::shared_ptr<LogOutCubit>(new LogOutCubit(std::move(backend)));
}

LogOutCubit::LogOutCubit(LogOutBackend backend) : Cubit(LogOutState::idle()), m_backend(std::move(backend)) {}

// The step is taken by value and stays in this coroutine's frame until it has ended. That matters
// because a coroutine lambda reads its captures from the closure, which has to live as long as the
// coroutine does.
QCoro::Task<void> LogOutCubit::run(std::function<QCoro::Task<void>()> step, LogOutTarget target)
{
    auto self = selfPtr(this);
    // Stored before the first emit, so a listener can ask for the target on failure too; the
    // failed state carries only the message.
    m_target = target;
    emit(LogOutState::inProgress());
    std::exception_ptr failure;
    try {
        auto stepping = step();
        co_await std::move(stepping);
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure)
        emit(LogOutState::failed(exceptionMessage(failure)));
    else
        emit(LogOutState::complete(std::move(target)));
}

QCoro::Task<void> LogOutCubit::onParkOrConfirmOrder(LogOutTarget target, QString orderUid, bool shouldConfirm)
{
    const OrderChangeStatusENUM status =
        shouldConfirm ? OrderChangeStatusENUM::confirmed : OrderChangeStatusENUM::parked;
    // Copied into the step, so the backend's closure lives on in run() and does not depend on this
    // cubit's member.
    auto change = m_backend.changeOrderStatus;
    auto running = run([change, orderUid, status] { return change(orderUid, status); }, std::move(target));
    co_await std::move(running);
}

QCoro::Task<void> LogOutCubit::onDeleteOrder(QString orderUid, LogOutTarget target)
{
    auto deletion = m_backend.deleteOrder;
    auto running = run([deletion, orderUid] { return deletion(orderUid); }, std::move(target));
    co_await std::move(running);
}

LogOutListener::LogOutListener(std::shared_ptr<LogOutCubit> cubit, QWidget* window, SignOut signOut, QObject* parent,
                               Failed onFailed)
    : QObject(parent), m_cubit(std::move(cubit)), m_window(window), m_signOut(std::move(signOut)),
      m_onFailed(std::move(onFailed))
{
    // Only later changes are heard; a state the cubit already has at this point is not acted on.
    connect(m_cubit.get(), &CubitBase::changed, this, &LogOutListener::onState);
}

LogOutListener::~LogOutListener() = default;

void LogOutListener::onState()
{
    const LogOutState state = m_cubit->state();
    if (state.isInProgress()) {
        // One hold is enough: a repeated in-progress state keeps the present one, and with the
        // window gone none is taken.
        if (!m_hold && m_window)
            m_hold = std::make_unique<LoadingOverlayHold>(GlobalLoadingOverlayWidget::of(m_window)->hold());
    } else {
        // Released on each state other than in progress, before the sign-out or the error message
        // below, so that neither starts under the overlay.
        m_hold.reset();
    }
    if (state.isComplete() && m_signOut)
        m_signOut(state.result.value_or(LogOutTarget()));
    if (state.isError()) {
        // A given failure callback replaces the banner and also gets the target of the failed run.
        if (m_onFailed)
            m_onFailed(m_cubit->target(), failureText(state.error));
        else
            GlobalBanner::showErrorBanner(failureText(state.error));
    }
}

} // namespace tallyra
