/*
 * Builds the form that stores a new secret for a service case and the form that asks for a PIN
 * before a secret is revealed, with the actions that open them or delete a secret. An action first
 * checks that its context is alive and the cubit is not writing, then opens a view inside a
 * writing shell whose enders close it. Both views work alike: fields and flags are pushed to the
 * widgets by render(), a busy flag blocks a second submit, and a coroutine awaits the cubit
 * through a QPointer because the view may be gone when the answer comes. Failures stay in the open
 * dialog.
 */
#include "service/service_order_case/secrets/service_order_case_secret_dialogs.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>
#include <QVBoxLayout>
#include <utility>

#include "core/diagnostics/failure_text.h"
#include "core/extensions/focus_extensions.h"
#include "core/keyboard/callback_shortcuts.h"
#include "core/state/spawn.h"
#include "core/theme/app_theme.h"
#include "core/theme/color_theme.h"
#include "core/theme/control_styles.h"
#include "core/theme/state_colors.h"
#include "core/theme/symbol_icon.h"
#include "core/time/clock.h"
#include "data/models/auth/pin_hold.h"
#include "l10n/app_localizations.h"
#include "service/service_order_case/secrets/service_order_case_secrets_cubit.h"
#include "service/service_order_intake/widgets/service_order_customer_email_tick.h"
#include "service/service_order_intake/widgets/service_order_intake_caution_line.h"
#include "service/widgets/service_order_case_writing_frame.h"
#include "widgets/amount_fields.h"
#include "widgets/buttons.h"
#include "widgets/confirm_dialog.h"
#include "widgets/dialog_host.h"
#include "widgets/global_dialog.h"
#include "widgets/notes.h"
#include "widgets/text_field.h"

namespace tallyra {

namespace {

const QString kSecretDialogsLog = QStringLiteral("ServiceOrderCaseSecretDialogs");
constexpr char32_t kSecretSaveGlyph = 0xE161;
constexpr char32_t kSecretEyeGlyph = 0xE8F4;

// Starts hidden, so the line takes no room in the column until showCaution() gets a text for it.
ServiceOrderIntakeCautionLineWidget* secretCautionLine(const QString& name)
{
    auto* line = new ServiceOrderIntakeCautionLineWidget(QString(), destructiveRed(), ViewGlyph::warning);
    line->setObjectName(name);
    line->hide();
    return line;
}

// An empty text hides the line, so clearing the error string and rendering is enough to remove an
// old message.
void showCaution(ServiceOrderIntakeCautionLineWidget* line, const QString& text)
{
    line->textLabel()->setText(text);
    line->setVisible(!text.isEmpty());
}

} // namespace

// Add dialog

ServiceOrderCaseSecretAddView::ServiceOrderCaseSecretAddView(std::shared_ptr<ServiceOrderCaseSecretsCubit> cubit,
                                                             ServiceOrderCaseSecretAddArgs args,
                                                             std::function<void()> onStored,
                                                             std::function<void()> onCancel, QWidget* parent)
    : QWidget(parent), m_cubit(std::move(cubit)), m_args(std::move(args)), m_onStored(std::move(onStored)),
      m_onCancel(std::move(onCancel))
{
    const AppLocalizations& l = AppLocalizations::current();
    // An accounts field in the arguments turns the form into the account variant: other captions,
    // a username field and, if asked for, the customer email tick. Without it m_username and
    // m_tick stay unset, so later code checks them before use.
    const bool account = m_args.accountsField.has_value();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);

    if (account && m_args.namesField) {
        auto* fieldName = new QLabel(m_args.accountsField->label);
        fieldName->setObjectName(QStringLiteral("ServiceOrderCaseSecretAccountsField"));
        // QLabel guesses the format by default and could render markup in the field's label; plain
        // text shows it as it was entered.
        fieldName->setTextFormat(Qt::PlainText);
        ControlStyles::label(fieldName, ControlText::body, ThemeManager::instance().palette().textHint);
        column->addWidget(fieldName);
    }

    GlobalTextFieldOptions label;
    label.autofocus = true;
    label.label = account ? l.serviceOrderAccountName() : l.name();
    if (account)
        label.hint = l.serviceOrderAccountNamePlaceholder();
    // Renders only when there is an error to take away, so ordinary typing does not refresh the
    // whole form.
    label.onChanged = [this](const QString&) {
        if (m_labelError) {
            m_labelError.reset();
            render();
        }
    };
    // Enter walks through the form: from the label to the username if there is one, else straight
    // to the value, and from the value to save(). The handler may name m_value although that field
    // is created further down, because it runs only once the user submits.
    label.onSubmitted = [this](const QString&) {
        if (m_username)
            FocusNodeX::requestFocus(m_username->editor(), Qt::TabFocusReason);
        else
            FocusNodeX::requestFocus(m_value->field()->editor(), Qt::TabFocusReason);
    };
    m_label = new GlobalTextFieldWidget(std::move(label));
    m_label->setObjectName(QStringLiteral("ServiceOrderCaseSecretLabelField"));
    column->addWidget(m_label);

    if (account) {
        GlobalTextFieldOptions username;
        username.label = l.username();
        // The tick compares nothing by itself here; it is handed the new username after each edit
        // so that it can follow what was typed.
        username.onChanged = [this](const QString& text) {
            if (m_tick)
                m_tick->update(m_args.customerEmail, text, m_saving);
        };
        username.onSubmitted = [this](const QString&) {
            FocusNodeX::requestFocus(m_value->field()->editor(), Qt::TabFocusReason);
        };
        m_username = new GlobalTextFieldWidget(std::move(username));
        m_username->setObjectName(QStringLiteral("ServiceOrderCaseSecretUsernameField"));
        if (QLineEdit* line = m_username->lineEdit())
            line->setInputMethodHints(Qt::ImhEmailCharactersOnly | Qt::ImhNoAutoUppercase | Qt::ImhNoPredictiveText);
        column->addWidget(m_username);
        if (m_args.showsCustomerEmailTick) {
            m_tick =
                new ServiceOrderCustomerEmailTickWidget(m_args.customerEmail, QString(), [this](const QString& text) {
                    // The tick's text replaces the username, the cursor goes behind its last
                    // character so typing continues there, and the tick is then updated with that
                    // same text.
                    m_username->setText(text);
                    if (QLineEdit* line = m_username->lineEdit())
                        line->setCursorPosition(int(text.size()));
                    m_tick->update(m_args.customerEmail, text, m_saving);
                });
            m_tick->setObjectName(QStringLiteral("ServiceOrderCaseSecretCustomerEmailTick"));
            column->addWidget(m_tick);
        }
    }

    GlobalSecretTextFieldOptions value;
    value.label = account ? l.serviceOrderAccountPassword() : l.serviceOrderCaseSecretValue();
    value.offerSuggestion = true;
    value.onChanged = [this](const QString&) {
        if (m_valueError) {
            m_valueError.reset();
            render();
        }
    };
    value.onSubmitted = [this](const QString&) { save(); };
    m_value = new GlobalSecretTextFieldWidget(std::move(value));
    m_value->setObjectName(QStringLiteral("ServiceOrderCaseSecretValueField"));
    column->addWidget(m_value);

    m_error = secretCautionLine(QStringLiteral("ServiceOrderCaseSecretAddError"));
    column->addWidget(m_error);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    // Cancel is refused while a save runs, so the dialog is not closed from here before the cubit
    // has answered.
    m_cancel = new GlobalButton(GlobalButtonKind::secondary, l.cancel(), [this] {
        if (!m_saving && m_onCancel)
            m_onCancel();
    });
    m_cancel->setObjectName(QStringLiteral("ServiceOrderCaseSecretAddCancel"));
    m_save = new GlobalButton(
        GlobalButtonKind::primary, l.save(), [this] { save(); }, ButtonOptions{.symbol = kSecretSaveGlyph});
    m_save->setObjectName(QStringLiteral("ServiceOrderCaseSecretAddSave"));
    buttons->addWidget(m_cancel);
    buttons->addWidget(m_save);
    column->addLayout(buttons);
    render();
}

// Pushes the errors and the saving flag to the widgets and must run after each change to them.
// While saving, the fields are read-only and Cancel is disabled. m_username needs no check beside
// m_tick, since the tick is created only in the account variant, after the username field.
void ServiceOrderCaseSecretAddView::render()
{
    m_label->setErrorText(m_labelError);
    m_value->field()->setErrorText(m_valueError);
    m_label->setReadOnly(m_saving);
    if (m_username)
        m_username->setReadOnly(m_saving);
    m_value->field()->setReadOnly(m_saving);
    if (m_tick)
        m_tick->update(m_args.customerEmail, m_username->text(), m_saving);
    showCaution(m_error, m_generalError);
    m_save->setWorking(m_saving);
    m_cancel->setButtonDisabled(m_saving);
}

// Validates, locks the form and starts the request. It is reached from the Save button and from
// Enter in the value field, so the check of m_saving keeps the two from sending the same secret
// twice.
void ServiceOrderCaseSecretAddView::save()
{
    if (m_saving)
        return;
    const AppLocalizations& l = AppLocalizations::current();
    // The label is trimmed for this check but the value is not: a label of two spaces counts as
    // missing, while a value of two spaces counts as given. The label itself is sent on untrimmed.
    const bool labelMissing = m_label->text().trimmed().isEmpty();
    const bool valueMissing = m_value->text().isEmpty();
    // Both errors are set in one go, and a field that is now filled loses its old one. If both are
    // missing, the focus goes to the label, the upper of the two.
    if (labelMissing || valueMissing) {
        m_labelError = labelMissing ? std::optional(l.fieldIsRequired()) : std::nullopt;
        m_valueError = valueMissing ? std::optional(l.fieldIsRequired()) : std::nullopt;
        render();
        if (labelMissing)
            FocusNodeX::requestFocus(m_label->editor());
        else
            FocusNodeX::requestFocus(m_value->field()->editor());
        return;
    }
    // Set before render() so that the fields are locked by the time the request starts.
    m_saving = true;
    m_generalError.clear();
    render();
    const QString fieldUid = m_args.accountsField ? m_args.accountsField->serviceFormFieldUid : QString();
    const QString username = m_username ? m_username->text() : QString();
    // The texts are passed as values taken now, so the coroutine does not read the widgets again
    // after a wait.
    spawn(sent(QPointer<ServiceOrderCaseSecretAddView>(this), m_label->text(), m_value->text(), fieldUid, username),
          kSecretDialogsLog);
}

QCoro::Task<void> ServiceOrderCaseSecretAddView::sent(QPointer<ServiceOrderCaseSecretAddView> self, QString label,
                                                      QString value, QString fieldUid, QString username)
{
    // The local shared pointer keeps the cubit alive through the wait even if the view, which
    // holds another reference, is destroyed.
    auto cubit = self->m_cubit;
    auto add = cubit->onSecretAdded(label, value, fieldUid, username);
    const AsyncState<> result = co_await std::move(add);
    if (!self)
        co_return;
    // On success m_saving stays true, so the form remains locked while the stored callback ends
    // the dialog.
    if (result.isComplete()) {
        if (self->m_onStored)
            self->m_onStored();
        co_return;
    }
    // A failure unlocks the form with the typed texts still in place, so the user can try again
    // without entering them anew.
    self->m_saving = false;
    self->m_generalError = failureText(result.error);
    self->render();
}

QCoro::Task<std::optional<bool>>
ServiceOrderCaseSecretAddDialog::open(const QWidget* context, std::shared_ptr<ServiceOrderCaseSecretsCubit> cubit,
                                      ServiceOrderCaseSecretAddArgs args)
{
    const AppLocalizations& l = AppLocalizations::current();
    // The title is chosen from args before args is moved into the view below. The shell is a local
    // of this coroutine and so lasts until the dialog's result is returned.
    ServiceOrderCaseWritingShell shell(args.accountsField ? l.serviceOrderAccountAdd() : l.serviceOrderCaseSecretAdd(),
                                       520);
    auto view = new ServiceOrderCaseSecretAddView(std::move(cubit), std::move(args), shell.ender(true), shell.ender());
    shell.placeView(view, &ServiceOrderCaseSecretAddView::isSaving, [](auto& v) { v.saveButton()->click(); });
    auto shown = shell.openWritten(context, view->labelField()->editor());
    co_return co_await std::move(shown);
}

// PIN dialog

ServiceOrderCaseSecretPinView::ServiceOrderCaseSecretPinView(std::shared_ptr<ServiceOrderCaseSecretsCubit> cubit,
                                                             ServiceOrderSecret secret, QString initialError,
                                                             std::function<void()> onRevealed,
                                                             std::function<void()> onCancel, QWidget* parent)
    : QWidget(parent), m_cubit(std::move(cubit)), m_secret(std::move(secret)), m_onRevealed(std::move(onRevealed)),
      m_onCancel(std::move(onCancel)), m_errorText(std::move(initialError))
{
    const AppLocalizations& l = AppLocalizations::current();
    // Kept as it was at opening, because initialFocus() is asked after the constructor and a hold
    // may run out in between.
    m_heldAtOpen = isHeld();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);

    auto* explain = new QLabel(l.serviceOrderCaseSecretPinExplain(m_secret.label));
    explain->setObjectName(QStringLiteral("ServiceOrderCaseSecretPinExplain"));
    // The text contains the secret's label, which must not be read as markup.
    explain->setTextFormat(Qt::PlainText);
    explain->setWordWrap(true);
    ControlStyles::label(explain, ControlText::body, ThemeManager::instance().palette().onSurface);
    column->addWidget(explain);

    GlobalSecretTextFieldOptions pin;
    pin.label = l.serviceOrderCaseSecretPinLabel();
    pin.onSubmitted = [this](const QString&) { reveal(); };
    m_pin = new GlobalSecretTextFieldWidget(std::move(pin));
    m_pin->setObjectName(QStringLiteral("ServiceOrderCaseSecretPinField"));
    m_pin->setFixedWidth(260);
    if (QLineEdit* line = m_pin->field()->lineEdit()) {
        line->setAlignment(Qt::AlignCenter);
        // The hints only steer on-screen keyboards and input methods; they do not reject letters
        // typed on a real keyboard. reveal() checks just that the text is not empty.
        line->setInputMethodHints(Qt::ImhDigitsOnly | Qt::ImhSensitiveData | Qt::ImhNoPredictiveText);
    }
    column->addWidget(m_pin, 0, Qt::AlignHCenter);

    m_error = secretCautionLine(QStringLiteral("ServiceOrderCaseSecretPinError"));
    column->addWidget(m_error);

    // The builder keeps both callbacks and may call them later, so they reach the view through a
    // QPointer.
    QPointer<ServiceOrderCaseSecretPinView> self(this);
    m_holdBuilder = new GlobalPinHoldBuilder(
        m_cubit->state().pinLock.data,
        [self](const PinHold& hold) -> QWidget* {
            const AppLocalizations& l = AppLocalizations::current();
            // A lock has a fixed notice, a wait names its remaining time through waitLabel(), and
            // otherwise the text is empty and the label is hidden below.
            auto* notice = new QLabel(hold.kind == PinHoldENUM::locked     ? l.pinLockedNotice()
                                          : hold.kind == PinHoldENUM::wait ? l.pinWaitNotice(hold.waitLabel())
                                                                           : QString());
            notice->setObjectName(QStringLiteral("ServiceOrderCaseSecretPinNotice"));
            notice->setTextFormat(Qt::PlainText);
            notice->setWordWrap(true);
            notice->setAlignment(Qt::AlignCenter);
            // The dark amber of the sign-in's lock notice.
            ControlStyles::label(notice, ControlText::small, noticeAmberText());
            if (!hold.isHeld())
                notice->hide();
            if (self) {
                // Recorded for each label built, since noticeText() reads the current one from
                // here. The hold is applied at once, so the field and the button agree with the
                // notice.
                self->m_notice = notice;
                self->applyHold();
            }
            return notice;
        },
        [self] {
            if (!self)
                return;
            self->applyHold();
            // The target is worked out in a lambda that checks the view and the hold again,
            // because either may have changed by the time it runs. Null leaves the focus alone
            // while a hold stands.
            FocusNodeX::requestFocusNextTurn(self, [self]() -> QWidget* {
                if (self && !self->isHeld())
                    return self->m_pin->field()->editor();
                return nullptr;
            });
        });
    column->addWidget(m_holdBuilder);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    m_cancel = new GlobalButton(GlobalButtonKind::secondary, l.cancel(), [this] {
        if (!m_revealing && m_onCancel)
            m_onCancel();
    });
    m_cancel->setObjectName(QStringLiteral("ServiceOrderCaseSecretPinCancel"));
    m_reveal = new GlobalButton(
        GlobalButtonKind::primary, l.serviceOrderCaseSecretReveal(), [this] { reveal(); },
        ButtonOptions{.symbol = kSecretEyeGlyph});
    m_reveal->setObjectName(QStringLiteral("ServiceOrderCaseSecretPinReveal"));
    buttons->addWidget(m_cancel);
    buttons->addWidget(m_reveal);
    column->addLayout(buttons);

    // A lock that the cubit stores after a refused PIN reaches the builder and the buttons through
    // this signal.
    connect(m_cubit.get(), &CubitBase::changed, this, &ServiceOrderCaseSecretPinView::render);
    render();
}

QWidget* ServiceOrderCaseSecretPinView::initialFocus() const
{
    // A held PIN field is disabled and cannot take the focus, so Cancel gets it. The cast gives
    // both branches of the conditional a common type.
    return m_heldAtOpen ? static_cast<QWidget*>(m_cancel) : m_pin->field()->editor();
}

QString ServiceOrderCaseSecretPinView::noticeText() const
{
    // The hold is checked too, because a label can still carry its text after the hold has run
    // out.
    return m_notice && isHeld() ? m_notice->text() : QString();
}

// Measured against the clock on each call, so the answer can turn from true to false with no
// change in the cubit's state. Callers therefore ask again instead of keeping an earlier answer.
bool ServiceOrderCaseSecretPinView::isHeld() const
{
    return PinHold::of(m_cubit->state().pinLock.data, appClock().now()).isHeld();
}

// Hands the lock to the builder first and applies the hold last, so the enabled state of the field
// and the Reveal button is settled after the working flag is set.
void ServiceOrderCaseSecretPinView::render()
{
    m_holdBuilder->setLock(m_cubit->state().pinLock.data);
    showCaution(m_error, m_errorText);
    m_reveal->setWorking(m_revealing);
    m_cancel->setButtonDisabled(m_revealing);
    applyHold();
}

void ServiceOrderCaseSecretPinView::applyHold()
{
    // The hold builder draws its first notice before the buttons exist.
    if (!m_reveal)
        return;
    // Asked once, so the field and the button cannot disagree if the hold ends between the calls.
    const bool held = isHeld();
    m_pin->field()->setEnabled(!held);
    m_pin->setEnabled(!held);
    m_reveal->setButtonDisabled(held);
}

void ServiceOrderCaseSecretPinView::reveal()
{
    // Enter in the PIN field lands here as well as the button, so a running request or a standing
    // hold is checked here and not just through disabled widgets.
    if (m_revealing || isHeld())
        return;
    const QString typed = m_pin->field()->text();
    if (typed.isEmpty()) {
        m_errorText = AppLocalizations::current().fieldIsRequired();
        render();
        FocusNodeX::requestFocus(m_pin->field()->editor());
        return;
    }
    // The flag and the cleared error are rendered before the request starts, so an old refusal is
    // not on show while the new PIN is being checked.
    m_revealing = true;
    m_errorText.clear();
    render();
    spawn(revealTyped(QPointer<ServiceOrderCaseSecretPinView>(this), typed), kSecretDialogsLog);
}

QCoro::Task<void> ServiceOrderCaseSecretPinView::revealTyped(QPointer<ServiceOrderCaseSecretPinView> self, QString pin)
{
    auto cubit = self->m_cubit;
    auto ask = cubit->onRevealed(self->m_secret, pin);
    const ServiceOrderCaseSecretRevealOutcome outcome = co_await std::move(ask);
    if (!self)
        co_return;
    // The busy flag is left set on success, as the callback ends the dialog.
    if (outcome.kind == ServiceOrderCaseSecretRevealResultENUM::revealed) {
        if (self->m_onRevealed)
            self->m_onRevealed();
        co_return;
    }
    // Any outcome other than revealed empties the field, so the next try starts from nothing, and
    // unlocks the form with the message.
    self->m_pin->field()->setText(QString());
    self->m_revealing = false;
    self->m_errorText = failureText(outcome.message);
    self->render();
    // The failed try may have brought a hold. The PIN field is then disabled and Cancel takes the
    // focus; otherwise the user can type again at once. The choice is made when the lambda runs,
    // after render() has applied the hold.
    FocusNodeX::requestFocusNextTurn(self, [self]() -> QWidget* {
        if (!self)
            return nullptr;
        if (self->isHeld())
            return self->m_cancel;
        else
            return self->m_pin->field()->editor();
        return nullptr;
    });
}

QCoro::Task<std::optional<bool>>
ServiceOrderCaseSecretPinDialog::open(const QWidget* context, std::shared_ptr<ServiceOrderCaseSecretsCubit> cubit,
                                      ServiceOrderSecret secret, QString initialError)
{
    ServiceOrderCaseWritingShell shell(AppLocalizations::current().serviceOrderCaseSecretPinTitle(), 520);
    auto* view = new ServiceOrderCaseSecretPinView(std::move(cubit), std::move(secret), std::move(initialError),
                                                   shell.ender(true), shell.ender());
    shell.placeView(view, &ServiceOrderCaseSecretPinView::isRevealing, [](auto& v) { v.revealButton()->click(); });
    // The view picks the first focus itself, since a dialog that opens under a hold cannot start
    // in the PIN field.
    auto shown = shell.openWritten(context, view->initialFocus());
    co_return co_await std::move(shown);
}

// Actions

QCoro::Task<void> onAddServiceOrderCaseSecret(QPointer<QWidget> context,
                                              std::shared_ptr<ServiceOrderCaseSecretsCubit> cubit,
                                              ServiceOrderCaseSecretAddArgs args)
{
    // A write already running in the cubit makes the request a no-op; it is not queued for later.
    if (!context || cubit->state().isWriting())
        co_return;
    auto open = ServiceOrderCaseSecretAddDialog::open(context, cubit, std::move(args));
    co_await std::move(open);
}

QCoro::Task<void> onRevealServiceOrderCaseSecret(QPointer<QWidget> context,
                                                 std::shared_ptr<ServiceOrderCaseSecretsCubit> cubit,
                                                 ServiceOrderSecret secret)
{
    if (!context || cubit->state().isWriting())
        co_return;
    // Must come before the dialog is built, because the PIN view reads the lock from the state in
    // its constructor.
    cubit->onPinLockCleared();
    // With neither flag set, the secret is first asked for without a PIN. Only the answer
    // pinRefused leads on to the dialog, which then opens with that message on show; a revealed
    // secret or another failure ends here. With either flag set, the dialog opens directly and
    // without a message.
    if (!cubit->state().isPinRequired && !cubit->state().isPinLearned) {
        auto ask = cubit->onRevealed(secret);
        const ServiceOrderCaseSecretRevealOutcome outcome = co_await std::move(ask);
        if (outcome.kind != ServiceOrderCaseSecretRevealResultENUM::pinRefused || !context)
            co_return;
        auto open = ServiceOrderCaseSecretPinDialog::open(context, cubit, secret, outcome.message);
        co_await std::move(open);
        co_return;
    }
    auto open = ServiceOrderCaseSecretPinDialog::open(context, cubit, secret);
    co_await std::move(open);
}

QCoro::Task<void> onDeleteServiceOrderCaseSecret(QPointer<QWidget> context,
                                                 std::shared_ptr<ServiceOrderCaseSecretsCubit> cubit,
                                                 ServiceOrderSecret secret)
{
    if (!context || cubit->state().isWriting())
        co_return;
    const AppLocalizations& l = AppLocalizations::current();
    GlobalConfirmDialogOptions options;
    options.title = l.serviceOrderCaseSecretDeleteTitle(secret.label);
    options.bodyText = l.serviceOrderCaseSecretDeleteExplain();
    auto confirm = GlobalConfirmDialog::open(context, GlobalConfirmDialogType::delete_, std::move(options));
    const std::optional<bool> confirmed = co_await std::move(confirm);
    // A dialog closed without an answer gives nullopt and counts as a no. A context that died
    // during the question also stops the deletion, even after a yes.
    if (!confirmed.value_or(false) || !context)
        co_return;
    auto remove = cubit->onSecretDeleted(secret);
    co_await std::move(remove);
}

} // namespace tallyra
