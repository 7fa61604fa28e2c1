/*
 * Builds the keyboard sign-in form: a user code field, a PIN field with an eye button, and a
 * notice that appears while the typed code is locked. Enter in the user code moves on to the PIN;
 * Enter there or the button validates both fields and hands them to the shared cubit. The lock
 * depends on the code in the field, so edits and cubit changes both go through render, which
 * updates the notice and enables or disables the PIN field and the button. When a wait ends, the
 * focus returns to the PIN.
 */
#include "app/login/view/login_form_user_widget.h"

#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

#include "app/login/cubit/login_cubit.h"
#include "app/login/view/login_small_views.h"
#include "app/login/view/mossbit_animations.h"
#include "core/extensions/focus_extensions.h"
#include "core/input_formatters/input_formatters.h"
#include "core/state/spawn.h"
#include "core/theme/app_theme.h"
#include "core/theme/control_styles.h"
#include "core/time/clock.h"
#include "data/models/auth/pin_hold.h"
#include "l10n/app_localizations.h"
#include "widgets/buttons.h"
#include "widgets/dialog_host.h"
#include "widgets/info_views.h"
#include "widgets/notes.h"
#include "widgets/pin_eye_button.h"
#include "widgets/text_field.h"

namespace tallyra {

namespace {
const QString kLoginFormLog = QStringLiteral("LoginFormUserWidget");

// Text made only of blanks counts as missing, in line with the trimming before a submission. An
// empty result means that the text is accepted.
std::optional<QString> loginRequired(const QString& text)
{
    if (text.trimmed().isEmpty())
        return AppLocalizations::current().fieldIsRequired();
    return std::nullopt;
}

} // namespace

UsercodeFormFieldWidget::UsercodeFormFieldWidget(const QString& initialText, std::function<void()> onSubmitted,
                                                 QWidget* parent)
    : QWidget(parent)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    GlobalTextFieldOptions o;
    o.label = AppLocalizations::current().username();
    o.initialText = initialText;
    o.autofocus = true;
    o.required = true;
    o.validator = loginRequired;
    o.inputFormatters = {std::make_shared<LowercaseInputFormatter>()};
    o.downTraversal = true;
    o.onSubmitted = [onSubmitted](const QString&) {
        if (onSubmitted)
            onSubmitted();
    };
    m_field = new GlobalTextFieldWidget(o);
    m_field->setObjectName(QStringLiteral("loginUserCode"));
    if (m_field->lineEdit()) {
        m_field->lineEdit()->setInputMethodHints(Qt::ImhNoPredictiveText | Qt::ImhNoAutoUppercase);
        // With the cursor behind the initial text, the next key continues it: after a the cursor
        // stands at 1, and typing b gives ab.
        m_field->lineEdit()->setCursorPosition(int(initialText.size()));
    }
    setFixedWidth(200);
    column->addWidget(m_field);
}

// The eye button is made first because the field takes it as its suffix. An empty label in the
// options falls back to the general PIN label.
PincodeFormFieldWidget::PincodeFormFieldWidget(Options options, QWidget* parent) : QWidget(parent)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    auto* eye = new PinEyeButton(QStringLiteral("loginPinEye"));
    m_eye = eye;
    GlobalTextFieldOptions o;
    o.label = options.label.isEmpty() ? AppLocalizations::current().pin() : options.label;
    o.autofocus = options.autofocus;
    o.enabled = options.enabled;
    o.obscureText = true;
    o.required = true;
    o.validator = loginRequired;
    o.upTraversal = o.downTraversal = true;
    o.suffixIcon = eye;
    auto submitted = options.onSubmitted;
    o.onSubmitted = [submitted](const QString&) {
        if (submitted)
            submitted();
    };
    m_field = new GlobalTextFieldWidget(o);
    m_field->setObjectName(QStringLiteral("loginPin"));
    if (m_field->lineEdit())
        m_field->lineEdit()->setInputMethodHints(Qt::ImhDigitsOnly | Qt::ImhSensitiveData | Qt::ImhNoPredictiveText);
    connect(eye, &QToolButton::toggled, this, [this, eye](bool shown) {
        m_obscured = !shown;
        m_field->setObscureText(m_obscured);
        eye->update();
    });
    setFixedWidth(200);
    column->addWidget(m_field);
}

// The eye is switched along with the field, so it cannot be toggled while the PIN is locked.
void PincodeFormFieldWidget::setFieldEnabled(bool enabled)
{
    m_field->setEnabled(enabled);
    m_eye->setEnabled(enabled);
}

LoginFormUserWidget::LoginFormUserWidget(std::shared_ptr<LoginCubit> cubit, const QString& initialUserCode,
                                         QWidget* parent)
    : QWidget(parent), m_cubit(std::move(cubit))
{
    setObjectName(QStringLiteral("loginFormUser"));
    const AppLocalizations& l = AppLocalizations::current();
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* form = new QWidget;
    form->setFixedWidth(380);
    outer->addWidget(form, 0, Qt::AlignHCenter);
    auto* column = new QVBoxLayout(form);
    column->setContentsMargins(3, 0, 3, 0);
    column->setSpacing(0);

    auto* title = new QLabel(l.loginTitle());
    title->setObjectName(QStringLiteral("loginTitle"));
    title->setTextFormat(Qt::PlainText);
    title->setAlignment(Qt::AlignCenter);
    ControlStyles::textStyle(title, ThemeManager::instance().theme().textTheme.headlineSmall);
    column->addWidget(title);
    column->addWidget(new LoginSignedOutNoticeWidget(m_cubit), 0, Qt::AlignHCenter);

    m_userCode = new UsercodeFormFieldWidget(initialUserCode, [this] { onUserCodeSubmitted(); });
    m_password = new PincodeFormFieldWidget({.onSubmitted = [this] { onSubmitted(); }});
    // Takes the editors of both fields, so it is made after them although it stands above them in
    // the column.
    m_mascot = new LoginMossbitFormUserWidget(m_userCode->field()->lineEdit(), m_password->field()->editor());
    column->addWidget(m_mascot, 0, Qt::AlignHCenter);
    column->addWidget(m_userCode, 0, Qt::AlignHCenter);
    column->addSpacing(20);
    column->addWidget(m_password, 0, Qt::AlignHCenter);
    m_noticeBox = new QWidget;
    auto* noticeColumn = new QVBoxLayout(m_noticeBox);
    noticeColumn->setContentsMargins(0, 12, 0, 0);
    column->addWidget(m_noticeBox);

    column->addSpacing(20);
    m_signIn = new GlobalButton(GlobalButtonKind::primary, l.login(), [this] { onSubmitted(); },
                                {.expandWidth = true, .fixedWidth = 200});
    m_signIn->setObjectName(QStringLiteral("loginSignIn"));
    column->addWidget(m_signIn, 0, Qt::AlignHCenter);
    column->addSpacing(12);
    auto* forgot = new QWidget;
    auto* row = new QHBoxLayout(forgot);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    row->addStretch();
    row->addWidget(new LoginForgotUserCodeButton);
    row->addWidget(new LoginForgotPinCodeButton);
    row->addStretch();
    column->addWidget(forgot);
    auto* device = new GlobalDeviceInfoWidget;
    column->addWidget(device, 0, Qt::AlignHCenter);

    // The hold of the typed user code, rebuilt once a second while it is a wait.
    QPointer<LoginFormUserWidget> self(this);
    // Starts without a lock; render at the end of the constructor sets the real one. The callback
    // runs applyHold, which needs the notice box, the PIN field and the sign-in button, so those
    // are made first.
    m_holdBuilder = new GlobalPinHoldBuilder(
        std::nullopt,
        [self](const PinHold& hold) -> QWidget* {
            // Made inside the builder, so that it shows at once.
            auto* notice = new GlobalPinLockNoticeWidget(hold, self ? self->m_holdBuilder : nullptr);
            notice->setFixedWidth(300);
            if (self) {
                self->m_notice = notice;
                self->applyHold();
            }
            return notice;
        },
        [self] {
            if (self)
                self->onWaitEnded();
        });
    noticeColumn->addWidget(m_holdBuilder, 0, Qt::AlignHCenter);

    // A lock belongs to a user code, so an edit looks it up again: changing to a code without a
    // lock frees the form, and typing the locked one back blocks it.
    connect(m_userCode->field(), &GlobalTextFieldWidget::textEdited, this, &LoginFormUserWidget::render);
    connect(m_cubit.get(), &CubitBase::changed, this, &LoginFormUserWidget::onStateChanged);
    render();
}

GlobalTextFieldWidget* LoginFormUserWidget::userCodeField() const { return m_userCode->field(); }
GlobalTextFieldWidget* LoginFormUserWidget::passwordField() const { return m_password->field(); }

bool LoginFormUserWidget::isHeld() const
{
    return PinHold::of(m_cubit->state().refusedPinLockFor(userCodeField()->text()), appClock().now()).isHeld();
}

// The PIN is cleared only on the step into the error status; clearing it on further changes while
// that lasts would wipe out a PIN being typed again. If the refusal brought a lock, render has
// just disabled the PIN field, so the focus goes to the user code, where another can be typed.
void LoginFormUserWidget::onStateChanged()
{
    const LoginState& state = m_cubit->state();
    const int status = int(state.status);
    const bool newError = state.status == LoginStatus::error && status != m_lastStatus;
    m_lastStatus = status;
    render();
    if (!newError)
        return;
    passwordField()->setText(QString());
    if (isHeld())
        FocusNodeX::requestFocus(userCodeField()->editor());
}

void LoginFormUserWidget::render()
{
    m_holdBuilder->setLock(m_cubit->state().refusedPinLockFor(userCodeField()->text()));
    applyHold();
}

void LoginFormUserWidget::applyHold()
{
    const bool held = isHeld();
    m_noticeBox->setVisible(held);
    m_password->setFieldEnabled(!held);
    m_signIn->setEnabled(!held);
}

// Enables the fields first, because a disabled field cannot take the focus. The focus then moves
// to the PIN only if the form is visible, no dialog layer is open and the code now in the field is
// not locked.
void LoginFormUserWidget::onWaitEnded()
{
    applyHold();
    // Only while the login page is on top.
    if (auto* host = DialogHost::of(this); host && !host->layers().isEmpty())
        return;
    if (isVisible() && !isHeld())
        FocusNodeX::requestFocus(passwordField()->editor());
}

void LoginFormUserWidget::onUserCodeSubmitted()
{
    spawn(userCodeSubmitted(QPointer<LoginFormUserWidget>(this)), kLoginFormLog);
}

// A locked code is first checked again through the cubit, and the local copy of its pointer keeps
// it alive during the wait. By then the form may be gone or its code changed, so the pointer and
// the lock are both tested again before the focus moves.
QCoro::Task<void> LoginFormUserWidget::userCodeSubmitted(QPointer<LoginFormUserWidget> self)
{
    if (self && self->isHeld()) {
        auto cubit = self->m_cubit;
        auto recheck = cubit->onPinHoldRechecked();
        co_await std::move(recheck);
    }
    if (self && !self->isHeld())
        FocusNodeX::requestFocus(self->passwordField()->editor(), Qt::TabFocusReason);
}

void LoginFormUserWidget::onSubmitted()
{
    if (isHeld())
        return;
    // Both fields are validated before either result is used; joined directly with ||, a bad user
    // code would skip the PIN's check.
    const bool codeBad = userCodeField()->validate().has_value();
    const bool passwordBad = passwordField()->validate().has_value();
    if (codeBad || passwordBad) {
        FocusNodeX::requestFocus(passwordField()->editor());
        return;
    }
    // Copied before the field is emptied below. Blanks around the PIN or the code are dropped and
    // not sent.
    const QString password = passwordField()->text().trimmed();
    const QString code = userCodeField()->text().trimmed();
    // The PIN leaves the field with the submission.
    passwordField()->setText(QString());
    spawn(m_cubit->onLoginSubmitted(password, code), kLoginFormLog);
}

} // namespace tallyra
