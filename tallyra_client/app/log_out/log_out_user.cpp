#include "app/log_out/log_out_user.h"

#include <QPointer>
#include <QWidget>

#include "app/auth/auth_cubit.h"
#include "app/root/tallyra_sales_app.h"
#include "core/diagnostics/named_log.h"
#include "core/state/spawn.h"
#include "data/device/device_manager.h"
#include "data/models/order/order.h"
#include "data/user/user_manager.h"
#include "features/navigation/app_menu_items.h"
#include "features/sale/sale_cubit/sale_cubit.h"
#include "l10n/app_localizations.h"
#include "widgets/confirm_dialog.h"
#include "widgets/loading_overlay.h"

namespace tallyra {

namespace {
const QString kLogOutSequenceLog = QStringLiteral("LogOutSequence");
} // namespace

std::optional<LogOutOpenOrder> openOrderOf(const SaleCubit& sale)
{
    const SaleState& state = sale.state();
    if (!state.order.data)
        return std::nullopt;
    const Order& order = *state.order.data;
    LogOutOpenOrder open;
    open.orderUid = order.orderUid;
    open.orderNumber = order.orderNumber;
    open.isSettled = order.isSettled();
    open.canBeSaved =
        order.orderState == OrderOrderStateENUM::open && order.settleState == OrderSettleStateENUM::notStarted;
    open.shouldBeConfirmed = state.orderShouldBeConfirmedNotParked();
    return open;
}

QCoro::Task<void> saveOpenSaleOrder(std::shared_ptr<SaleCubit> sale)
{
    if (!sale)
        co_return;
    const std::optional<LogOutOpenOrder> open = openOrderOf(*sale);
    if (!open || !open->canBeSaved)
        co_return;
    if (open->shouldBeConfirmed) {
        auto confirming = sale->onOrderConfirmed();
        co_await std::move(confirming);
    } else {
        auto parking = sale->onOrderParked();
        co_await std::move(parking);
    }
}

LogOutSequenceActions LogOutSequenceActions::of(TallyraSalesApp& root)
{
    QPointer<TallyraSalesApp> guard(&root);
    LogOutSequenceActions a;
    a.isAuthenticated = [guard] {
        return guard && guard->lookup<AuthCubit>().state().status == AuthStatus::authenticated;
    };
    a.isSignedIn = [] { return UserManager::instance().hasUser(); };
    a.openOrder = [guard]() -> std::optional<LogOutOpenOrder> {
        if (!guard || !guard->isMade<SaleCubit>())
            return std::nullopt;
        return openOrderOf(guard->lookup<SaleCubit>());
    };
    a.saveOpenOrder = [guard]() -> QCoro::Task<void> {
        if (!guard || !guard->isMade<SaleCubit>())
            co_return;
        auto sale = std::static_pointer_cast<SaleCubit>(guard->lookup<SaleCubit>().shared_from_this());
        auto saving = saveOpenSaleOrder(std::move(sale));
        co_await std::move(saving);
    };
    a.signOut = [guard](std::optional<QString> uid) -> QCoro::Task<void> {
        if (!guard)
            co_return;
        auto auth = std::static_pointer_cast<AuthCubit>(guard->lookup<AuthCubit>().shared_from_this());
        auto signingOut = auth->onAuthenticationSignOutRequested(std::move(uid));
        co_await std::move(signingOut);
    };
    a.resetDevice = [guard]() -> QCoro::Task<void> {
        if (!guard)
            co_return;
        auto auth = std::static_pointer_cast<AuthCubit>(guard->lookup<AuthCubit>().shared_from_this());
        auto reset = auth->onResetDevice();
        co_await std::move(reset);
    };
    a.changeThemeToDefault = [guard] {
        if (guard && guard->lookup<AppMenuTargets>().changeThemeToDefault)
            guard->lookup<AppMenuTargets>().changeThemeToDefault();
    };
    a.overlayContext = [] { return DeviceManager::instance().globalBuildContext(); };
    return a;
}

std::shared_ptr<LogOutSequence> LogOutSequence::create(std::shared_ptr<LogOutCubit> cubit,
                                                       LogOutSequenceActions actions)
{
    return std::shared_ptr<LogOutSequence>(new LogOutSequence(std::move(cubit), std::move(actions)));
}

LogOutSequence::LogOutSequence(std::shared_ptr<LogOutCubit> cubit, LogOutSequenceActions actions)
    : m_cubit(std::move(cubit)), m_actions(std::move(actions))
{}

void LogOutSequence::resetTheme()
{
    if (m_actions.changeThemeToDefault)
        m_actions.changeThemeToDefault();
}

QCoro::Task<void> LogOutSequence::onLogoutUser(QWidget* context, LogOutTarget target)
{
    auto self = shared_from_this();
    const bool authenticated = m_actions.isAuthenticated && m_actions.isAuthenticated();
    if (!authenticated && !target.loginToOnboardingUid && !target.resetDevice && !target.addRegistration)
        co_return;
    // A log-out already under way: its park or deletion ends in the sign-out.
    if (m_cubit->state().isInProgress())
        co_return;
    const std::optional<LogOutOpenOrder> open = m_actions.openOrder ? m_actions.openOrder() : std::nullopt;
    if (!open || open->isSettled) {
        spawn(finish(std::move(target)), kLogOutSequenceLog);
        resetTheme();
        co_return;
    }
    // The question shows once, however often the shortcut repeats.
    if (m_asking || !context)
        co_return;
    m_asking = true;
    QPointer<QWidget> contextGuard(context);
    const std::weak_ptr<LogOutSequence> weak = self;
    GlobalConfirmDialogOptions options;
    options.bodyText = AppLocalizations::current().openOrderOnLogoutDialogText();
    options.extraOption = GlobalConfirmDialogExtraOption::delete_;
    options.onExtraOptionPressed = [weak, contextGuard, order = *open, target] {
        if (auto sequence = weak.lock(); sequence && contextGuard)
            spawn(sequence->askToDelete(contextGuard, order, target), kLogOutSequenceLog);
    };
    auto asking = GlobalConfirmDialog::open(context, GlobalConfirmDialogType::parkOrder, std::move(options));
    const std::optional<bool> answer = co_await std::move(asking);
    m_asking = false;
    if (answer != std::optional<bool>(true))
        co_return;
    spawn(m_cubit->onParkOrConfirmOrder(std::move(target), open->orderUid, open->shouldBeConfirmed),
          kLogOutSequenceLog);
    resetTheme();
}

QCoro::Task<void> LogOutSequence::askToDelete(QWidget* context, LogOutOpenOrder order, LogOutTarget target)
{
    auto self = shared_from_this();
    if (m_askingToDelete || m_cubit->state().isInProgress())
        co_return;
    m_askingToDelete = true;
    GlobalConfirmDialogOptions options;
    options.bodyText = AppLocalizations::current().deleteOrderDialogText(order.orderNumber);
    auto asking = GlobalConfirmDialog::open(context, GlobalConfirmDialogType::delete_, std::move(options));
    const std::optional<bool> answer = co_await std::move(asking);
    m_askingToDelete = false;
    // Anything but yes leaves the park question open for another choice.
    if (answer != std::optional<bool>(true))
        co_return;
    spawn(m_cubit->onDeleteOrder(order.orderUid, std::move(target)), kLogOutSequenceLog);
    resetTheme();
}

QCoro::Task<void> LogOutSequence::offerSignOutAnyway(QWidget* context, LogOutTarget target, QString reason)
{
    auto self = shared_from_this();
    if (m_askingToSignOutAnyway || !context)
        co_return;
    m_askingToSignOutAnyway = true;
    const AppLocalizations& l = AppLocalizations::current();
    GlobalConfirmDialogOptions options;
    options.title = l.logOut();
    options.bodyText = l.logOutOrderNotSavedSignOutAnyway(reason);
    options.confirmLabel = l.logOut();
    auto asking = GlobalConfirmDialog::open(context, GlobalConfirmDialogType::continueWarning, std::move(options));
    const std::optional<bool> answer = co_await std::move(asking);
    m_askingToSignOutAnyway = false;
    // Signed out meanwhile, or another log-out under way: nothing more to do here.
    if (answer != std::optional<bool>(true) || m_cubit->state().isInProgress() || !m_actions.isSignedIn
        || !m_actions.isSignedIn())
        co_return;
    spawn(finish(std::move(target)), kLogOutSequenceLog);
    resetTheme();
}

QCoro::Task<void> LogOutSequence::onSignOutWithoutAsking()
{
    auto self = shared_from_this();
    if (m_signingOutWithoutAsking)
        co_return;
    m_signingOutWithoutAsking = true;
    // While an asked log-out parks or deletes the order, that one stays in charge of it.
    const bool shouldSave = !m_cubit->state().isInProgress() && m_actions.isSignedIn && m_actions.isSignedIn();
    if (shouldSave && m_actions.saveOpenOrder) {
        QWidget* at = m_actions.overlayContext ? m_actions.overlayContext() : nullptr;
        std::optional<LoadingOverlayHold> hold;
        if (GlobalLoadingOverlayWidget* overlay = at ? GlobalLoadingOverlayWidget::of(at) : nullptr)
            hold.emplace(overlay->hold());
        const std::optional<LogOutOpenOrder> before = m_actions.openOrder ? m_actions.openOrder() : std::nullopt;
        try {
            auto saving = m_actions.saveOpenOrder();
            co_await std::move(saving);
            // Saved when the sale no longer holds it open: the next user is told where it went.
            const std::optional<LogOutOpenOrder> after = m_actions.openOrder ? m_actions.openOrder() : std::nullopt;
            if (before && before->canBeSaved && (!after || after->orderUid != before->orderUid)) {
                const AppLocalizations& l = AppLocalizations::current();
                m_savedOrderNotice = before->shouldBeConfirmed ? l.signedOutOrderConfirmed(before->orderNumber)
                                                               : l.signedOutOrderParked(before->orderNumber);
            }
        } catch (...) {
            namedLog(lcAuth(), kLogOutSequenceLog, QStringLiteral("saving the open order before the sign-out failed"),
                     std::current_exception());
        }
    }
    std::exception_ptr failure;
    try {
        auto finishing = finish(LogOutTarget());
        co_await std::move(finishing);
    } catch (...) {
        failure = std::current_exception();
    }
    m_signingOutWithoutAsking = false;
    if (failure)
        std::rethrow_exception(failure);
}

QCoro::Task<void> LogOutSequence::finish(LogOutTarget target)
{
    auto self = shared_from_this();
    // Set before the sign-out: the login page it brings up may read its device before it ends.
    m_registrationAddPending = target.addRegistration;
    if (m_actions.signOut) {
        std::exception_ptr failure;
        try {
            auto signingOut = m_actions.signOut(target.loginToOnboardingUid);
            co_await std::move(signingOut);
        } catch (...) {
            failure = std::current_exception();
        }
        if (failure) {
            m_registrationAddPending = false;
            std::rethrow_exception(failure);
        }
    }
    if (target.resetDevice && m_actions.resetDevice) {
        auto reset = m_actions.resetDevice();
        co_await std::move(reset);
    }
}

void onLogoutUser(QWidget* context, std::optional<QString> loginToOnboardingUid)
{
    TallyraSalesApp* root = context ? TallyraSalesApp::of(context) : nullptr;
    if (!root)
        return;
    spawn(root->lookup<LogOutSequence>().onLogoutUser(context, LogOutTarget(std::move(loginToOnboardingUid))),
          kLogOutSequenceLog);
}

} // namespace tallyra
