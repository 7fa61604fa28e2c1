/*
 * Decides whether registrations may be changed while nobody is signed in, and runs the device
 * reset behind that decision. The backend is probed first: one that cannot answer lets the change
 * through, otherwise a dialog asks for a username and PIN. Submitting it spawns a separate
 * coroutine, which closes the dialog with true or leaves it open with an error. Views and the root
 * context may go away during a wait, so they are held in QPointers and tested again afterwards.
 */
#include "app/select_onboarding/registration_check.h"

#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

#include "app/auth/auth_cubit.h"
#include "app/log_out/log_out_user.h"
#include "app/root/tallyra_sales_app.h"
#include "core/diagnostics/exception_message.h"
#include "core/diagnostics/exception_text.h"
#include "core/extensions/focus_extensions.h"
#include "core/keyboard/callback_shortcuts.h"
#include "core/state/spawn.h"
#include "core/theme/control_styles.h"
#include "data/device/device_manager.h"
#include "data/models/device/device_health_status_response.h"
#include "data/repository/auth_repository.h"
#include "data/repository/device_repository.h"
#include "data/user/user_manager.h"
#include "http/http_exceptions.h"
#include "http/http_failures.h"
#include "l10n/app_localizations.h"
#include "tallyra_api/api_exception.h"
#include "widgets/buttons.h"
#include "widgets/global_dialog.h"
#include "widgets/loading_overlay.h"
#include "widgets/text_field.h"

namespace tallyra {

namespace {

// Whether the backend can answer for this PC at all: not when it cannot be reached or no longer
// accepts this PC's device token.
bool backendCannotCheck(const std::exception_ptr& error)
{
    // A failure of another kind gives false, and the person is still asked for a username and PIN.
    return isNetworkFailureError(error) || holdsException<api::InvalidDeviceTokenException>(error)
        || holdsException<OnboardingRequiredException>(error);
}

// Checks the username and PIN at the backend: closes the dialog with true when accepted, else
// shows the refusal under the emptied PIN.
QCoro::Task<void> checkStoreUser(QPointer<GlobalDialog> dialog, QPointer<GlobalTextFieldWidget> pinField,
                                 QString userCode, QString password, std::shared_ptr<bool> busy,
                                 RegistrationCheckBackend backend)
{
    auto hold = GlobalLoadingOverlayWidget::of(dialog)->hold();
    // The failure is kept for later, so that success and refusal share the clean-up that follows.
    std::exception_ptr failure;
    try {
        auto call = backend.confirmPassword(password, userCode);
        co_await std::move(call);
    } catch (...) {
        failure = std::current_exception();
    }
    // Done before the early returns below, so the overlay ends and the dialog can submit again on
    // every path.
    hold.release();
    *busy = false;
    // The dialog was closed during the call: the answer has no one left to go to and is dropped.
    if (!dialog)
        co_return;
    if (!failure) {
        dialog->pop(true);
        co_return;
    }
    if (pinField) {
        // The username stays as typed; only the PIN has to be entered again.
        pinField->setText(QString());
        pinField->setErrorText(exceptionMessage(failure));
        FocusNodeX::requestFocus(pinField->editor());
    }
}

std::optional<QString> requiredText(const QString& text)
{
    // Blanks alone count as missing. The trimming serves this test only and does not change the
    // field.
    if (text.trimmed().isEmpty())
        return AppLocalizations::current().fieldIsRequired();
    return std::nullopt;
}

// The dialog of the check: username, PIN and "Confirm".
QCoro::Task<bool> askForStoreUser(QWidget* context, RegistrationCheckBackend backend)
{
    const AppLocalizations& l = AppLocalizations::current();
    auto* content = new QWidget;
    content->setObjectName(QStringLiteral("registrationCheck"));
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);
    auto* text = new QLabel(l.registrationCheckText());
    text->setTextFormat(Qt::PlainText);
    text->setWordWrap(true);
    ControlStyles::label(text, ControlText::body);
    column->addWidget(text);

    GlobalDialogOptions frame;
    frame.dialogTitle = l.registrationCheckTitle();
    frame.width = 480;
    auto* dialog = new GlobalDialog(frame, content);
    QPointer<GlobalDialog> guard(dialog);

    // Made empty first and filled once both fields exist: the username's callback needs the PIN
    // field, which is built after it. The functions hold QPointers to the views and not each
    // other, so no ownership cycle arises.
    auto submit = std::make_shared<std::function<void()>>();
    auto moveToPin = std::make_shared<std::function<void()>>();
    GlobalTextFieldOptions userOptions;
    userOptions.autofocus = true;
    userOptions.label = l.username();
    userOptions.required = true;
    userOptions.validator = requiredText;
    userOptions.downTraversal = true;
    userOptions.onSubmitted = [moveToPin](const QString&) { (*moveToPin)(); };
    auto* user = new GlobalTextFieldWidget(userOptions);
    user->setObjectName(QStringLiteral("registrationCheckUser"));
    GlobalTextFieldOptions pinOptions;
    pinOptions.label = l.pin();
    pinOptions.required = true;
    pinOptions.validator = requiredText;
    pinOptions.obscureText = true;
    pinOptions.upTraversal = pinOptions.downTraversal = true;
    pinOptions.onSubmitted = [submit](const QString&) { (*submit)(); };
    auto* pin = new GlobalTextFieldWidget(pinOptions);
    pin->setObjectName(QStringLiteral("registrationCheckPin"));
    column->addWidget(user);
    column->addWidget(pin);

    QPointer<GlobalTextFieldWidget> userGuard(user), pinGuard(pin);
    *moveToPin = [pinGuard] {
        if (pinGuard)
            FocusNodeX::requestFocus(pinGuard->editor(), Qt::TabFocusReason);
    };
    // Shared with checkStoreUser, which clears it when the call ends. Enter in the PIN field, the
    // button and the shortcut all run submit, so a second one during a check does nothing.
    auto checking = std::make_shared<bool>(false);
    *submit = [guard, userGuard, pinGuard, checking, backend] {
        if (!guard || !userGuard || !pinGuard || *checking)
            return;
        // Both fields are validated before either result is tested; joining the two calls with ||
        // would skip the PIN when the username is already bad.
        const bool userBad = userGuard->validate().has_value();
        const bool pinBad = pinGuard->validate().has_value();
        if (userBad || pinBad)
            return;
        *checking = true;
        // The username is sent trimmed, the PIN exactly as typed.
        spawn(checkStoreUser(guard, pinGuard, userGuard->text().trimmed(), pinGuard->text(), checking, backend),
              QStringLiteral("registrationCheck"));
    };
    auto* confirm = GlobalButtonPrimary::submit([submit] { (*submit)(); }, {.expandWidth = true});
    confirm->setObjectName(QStringLiteral("registrationCheckConfirm"));
    column->addWidget(confirm);
    GlobalCallbackShortcuts::attach(content, GlobalFormShortcuts::bindingsFor({.onSubmit = [submit] { (*submit)(); }}));

    DialogLayer* layer = dialog->makeLayer();
    layer->setProperty("tallyraInitialFocus", QVariant::fromValue<QWidget*>(user->editor()));
    const std::optional<QVariant> result = co_await openLayer(context, layer);
    // A layer closed without a result counts as a refusal.
    co_return result && result->toBool();
}

} // namespace

RegistrationCheckBackend RegistrationCheckBackend::of(const DeviceRepository& device, const AuthRepository& auth)
{
    RegistrationCheckBackend b;
    // The captured reference is read before the first wait, so the running coroutine does not
    // depend on the closure afterwards. The same holds for confirmPassword below.
    b.checkBackend = [&device]() -> QCoro::Task<void> {
        auto health = device.getHealth();
        co_await std::move(health);
    };
    // Both parameters are QString, so swapping them would still compile: the password comes first,
    // here and at the caller.
    b.confirmPassword = [&auth](QString password, QString username) -> QCoro::Task<void> {
        auto confirm = auth.confirmPassword(std::move(password), std::move(username));
        co_await std::move(confirm);
    };
    return b;
}

QCoro::Task<bool> confirmRegistrationChange(QWidget* context)
{
    if (UserManager::instance().hasUser())
        co_return true;
    if (!DeviceManager::instance().currentOnboardingData().isValid())
        co_return true;
    QPointer<QWidget> guard(context);
    TallyraSalesApp* root = TallyraSalesApp::of(context);
    // Without a root context the backend cannot be asked, and the change is refused.
    if (!root)
        co_return false;
    QPointer<TallyraSalesApp> rootGuard(root);

    // First ask whether the backend can answer for this PC at all.
    std::exception_ptr failure;
    {
        // The hold lives only in this block, so it is gone before the username and PIN dialog
        // opens.
        auto hold = GlobalLoadingOverlayWidget::of(context)->hold();
        try {
            auto health = root->lookup<RegistrationCheckBackend>().checkBackend();
            co_await std::move(health);
        } catch (...) {
            failure = std::current_exception();
        }
    }
    // Tested before the failure is judged, so a view that has gone never leads to true.
    if (!guard || !rootGuard)
        co_return false;
    if (failure && backendCannotCheck(failure))
        co_return true;
    // The backend is passed by value: the dialog's submit keeps its own copy of the two functions.
    auto ask = askForStoreUser(guard, rootGuard->lookup<RegistrationCheckBackend>());
    co_return co_await std::move(ask);
}

QCoro::Task<bool> resetDeviceAfterCheck(QWidget* context)
{
    QPointer<QWidget> guard(context);
    // With a user signed in this answers true without asking for a PIN, and the log-out branch
    // below takes over.
    auto check = confirmRegistrationChange(context);
    const bool confirmed = co_await std::move(check);
    if (!confirmed || !guard)
        co_return false;
    // Looked up only now, after the wait, so no raw pointer to the context is carried across it.
    TallyraSalesApp* root = TallyraSalesApp::of(guard);
    if (!root)
        co_return false;
    // Signed in: the log-out comes first, with its question about the open order; the reset
    // follows the sign-out, which closes every dialog.
    if (UserManager::instance().hasUser()) {
        // Holds the sequence by shared pointer, since the log-out may outlast the views that
        // started it.
        auto sequence = root->lookup<LogOutSequence>().shared_from_this();
        auto logOut = sequence->onLogoutUser(guard, LogOutTarget::deviceReset());
        co_await std::move(logOut);
        // False tells the caller that no reset was done here, so it leaves its own dialog alone.
        co_return false;
    }
    auto reset = root->lookup<AuthCubit>().onResetDevice();
    co_await std::move(reset);
    co_return true;
}

} // namespace tallyra
