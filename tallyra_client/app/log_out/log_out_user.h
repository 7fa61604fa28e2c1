#pragma once

#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

#include <qcoro/qcorotask.h>

#include "app/log_out/log_out_cubit.h"

class QWidget;

namespace tallyra {

class SaleCubit;
class TallyraSalesApp;

// The open order of the sale as the log-out sees it.
struct LogOutOpenOrder {
    QString orderUid;
    QString orderNumber;
    bool isSettled = false;
    // Open and its settling not started: what a sign-out that cannot ask parks or confirms.
    bool canBeSaved = false;
    bool shouldBeConfirmed = false;
};

// What the log-out needs of the rest of the app.
struct LogOutSequenceActions {
    std::function<bool()> isAuthenticated;
    // A user is held by the user context.
    std::function<bool()> isSignedIn;
    std::function<std::optional<LogOutOpenOrder>()> openOrder;
    // Parks (or confirms) the open order through the sale; never throws.
    std::function<QCoro::Task<void>()> saveOpenOrder;
    std::function<QCoro::Task<void>(std::optional<QString> loginToOnboardingUid)> signOut;
    std::function<QCoro::Task<void>()> resetDevice;
    std::function<void()> changeThemeToDefault;
    // Where the loading overlay of a sign-out without asking shows; none shows none.
    std::function<QWidget*()> overlayContext;

    // The authentication controller, the sale, the device and user contexts of the root.
    static LogOutSequenceActions of(TallyraSalesApp& root);
};

// Every sign-out of the app. The user's own (the shortcut, the menu, the registration choice and
// "Delete all") asks to park or delete an open unsettled order first; the others (auto logout,
// a failed token renewal, the locked screen, a PIN lock) park or confirm it without asking and
// sign out whether or not that worked: the order then stays open for the next sign-in.
class LogOutSequence : public std::enable_shared_from_this<LogOutSequence> {
public:
    static std::shared_ptr<LogOutSequence> create(std::shared_ptr<LogOutCubit> cubit, LogOutSequenceActions actions);

    // Completes when the question has been answered and the chosen operation has been started.
    // Does nothing while nobody is signed in, unless the target is another registration or the
    // reset of this PC.
    QCoro::Task<void> onLogoutUser(QWidget* context, LogOutTarget target = {});
    // Completes once the user is signed out.
    QCoro::Task<void> onSignOutWithoutAsking();
    // The last step of every log-out: the sign-out, then the target's registration or the reset.
    QCoro::Task<void> finish(LogOutTarget target);
    // The open order could not be parked, confirmed or deleted: says why and asks whether to sign
    // out all the same, the order left as it is; no, and the user stays signed in with it.
    QCoro::Task<void> offerSignOutAnyway(QWidget* context, LogOutTarget target, QString reason);
    // Whether a finished log-out asked for a new registration, once: the login page that follows
    // the sign-out adds it when it has read its device, so that nothing it reads lands in the new,
    // empty registration and no call goes to that registration's empty address.
    bool takeRegistrationAdd() { return std::exchange(m_registrationAddPending, false); }
    // The open order a sign-out without asking parked or confirmed, told once after the next
    // sign-in; empty when there is nothing to tell.
    QString takeSavedOrderNotice() { return std::exchange(m_savedOrderNotice, QString()); }

    LogOutCubit& cubit() const { return *m_cubit; }
    bool isAsking() const { return m_asking; }

private:
    LogOutSequence(std::shared_ptr<LogOutCubit> cubit, LogOutSequenceActions actions);
    QCoro::Task<void> askToDelete(QWidget* context, LogOutOpenOrder order, LogOutTarget target);
    void resetTheme();

    std::shared_ptr<LogOutCubit> m_cubit;
    LogOutSequenceActions m_actions;
    bool m_asking = false;
    bool m_askingToDelete = false;
    bool m_askingToSignOutAnyway = false;
    bool m_signingOutWithoutAsking = false;
    bool m_registrationAddPending = false;
    QString m_savedOrderNotice;
};

// The open order of the sale, none when no order is loaded.
std::optional<LogOutOpenOrder> openOrderOf(const SaleCubit& sale);
// Confirms or parks the sale's open order whose settling has not started (the exit, the detach and
// the sign-outs that cannot ask); any other order is left alone. A failure stays in the sale's state.
QCoro::Task<void> saveOpenSaleOrder(std::shared_ptr<SaleCubit> sale);

// The log-out of the context's app, towards another registration when one is given.
void onLogoutUser(QWidget* context, std::optional<QString> loginToOnboardingUid = std::nullopt);

} // namespace tallyra
