/*
 * Leads a PIN change through two steps: the confirm cubit checks the current PIN, and only when it
 * accepts does the form cubit store the new one. submit() does the local checks and starts
 * check(); the save that follows is reported through onFormState(), which shows the overlay and
 * the banners and closes the popover on success. Changes in the confirm cubit go to render(),
 * which redraws the error, the working button and the PIN hold from its state. Both cubits serve a
 * single showing and are closed with the popover.
 */
#include "app/my_page/change_pin_popover.h"

#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>

#include "app/confirm_password/cubit/confirm_password_cubit.h"
#include "app/login/view/login_form_user_widget.h"
#include "app/login/view/login_small_views.h"
#include "app/login/view/mossbit_animations.h"
#include "app/root/tallyra_sales_app.h"
#include "app/settings/app_settings_cubit.h"
#include "core/diagnostics/failure_text.h"
#include "core/extensions/focus_extensions.h"
#include "core/keyboard/callback_shortcuts.h"
#include "core/state/spawn.h"
#include "core/theme/app_theme.h"
#include "core/theme/color_theme.h"
#include "core/theme/control_styles.h"
#include "core/time/clock.h"
#include "data/models/auth/pin_hold.h"
#include "data/user/user_manager.h"
#include "l10n/app_localizations.h"
#include "widgets/banner.h"
#include "widgets/buttons.h"
#include "widgets/create_dialog.h"
#include "widgets/dialog_host.h"
#include "widgets/form_scope.h"
#include "widgets/loading_overlay.h"
#include "widgets/notes.h"
#include "widgets/popover.h"
#include "widgets/text_field.h"

namespace tallyra {

ChangePinPopover::ChangePinPopover(std::shared_ptr<AppSettingsFormCubit> form,
                                   std::shared_ptr<ConfirmPasswordCubit> confirm, std::function<void()> close,
                                   QWidget* parent)
    : QWidget(parent), m_form(std::move(form)), m_confirmCubit(std::move(confirm)), m_close(std::move(close))
{
    setObjectName(QStringLiteral("changePinPopover"));
    const AppLocalizations& l = AppLocalizations::current();
    auto* inner = new QWidget;
    inner->setFixedWidth(250);
    auto* column = new QVBoxLayout(inner);
    column->setContentsMargins(0, 8, 0, 8);
    column->setSpacing(10);
    auto* title = new QLabel(l.changePin());
    title->setTextFormat(Qt::PlainText);
    title->setAlignment(Qt::AlignCenter);
    ControlStyles::textStyle(title, ThemeManager::instance().theme().textTheme.titleMedium.withWeight(500));
    column->addWidget(title);
    column->addWidget(new MossbitPasswordEyesClosedWidget(100), 0, Qt::AlignHCenter);
    // The callbacks below are kept by other objects, so they hold a guarded pointer and do nothing
    // once the popover is gone.
    QPointer<ChangePinPopover> self(this);
    // Submitting a field moves on: current to new, new to repeated, repeated to submit(). The
    // callbacks read m_new and m_repeat when they run, so it does not matter that those fields are
    // made later.
    m_current = new PincodeFormFieldWidget({.autofocus = true,
                                            .onSubmitted =
                                                [self] {
                                                    if (self)
                                                        FocusNodeX::requestFocus(self->m_new->field()->editor());
                                                },
                                            .label = l.currentPin()});
    m_current->setObjectName(QStringLiteral("changePinCurrent"));
    m_new = new PincodeFormFieldWidget({.onSubmitted =
                                            [self] {
                                                if (self)
                                                    FocusNodeX::requestFocus(self->m_repeat->field()->editor());
                                            },
                                        .label = l.newPin()});
    m_new->setObjectName(QStringLiteral("changePinNew"));
    m_repeat = new PincodeFormFieldWidget({.onSubmitted =
                                               [self] {
                                                   if (self)
                                                       self->submit();
                                               },
                                           .label = l.repeatNewPin()});
    m_repeat->setObjectName(QStringLiteral("changePinRepeat"));
    for (PincodeFormFieldWidget* f : {m_current, m_new, m_repeat}) {
        f->setFixedWidth(200);
        column->addWidget(f, 0, Qt::AlignHCenter);
    }
    m_error = new QLabel;
    m_error->setObjectName(QStringLiteral("changePinError"));
    m_error->setTextFormat(Qt::PlainText);
    m_error->setWordWrap(true);
    m_error->setAlignment(Qt::AlignCenter);
    ControlStyles::label(m_error, ControlText::body, destructiveRed());
    m_error->hide();
    column->addWidget(m_error);
    m_holdBuilder = new GlobalPinHoldBuilder(
        m_confirmCubit->state().lockRecord(),
        [self](const PinHold& h) -> QWidget* {
            // Each call makes a new notice, so m_notice is moved to the latest one and the hold is
            // applied again.
            auto* notice = new GlobalPinLockNoticeWidget(h, self ? self->m_holdBuilder : nullptr);
            notice->setVisible(h.isHeld());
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
    column->addWidget(m_holdBuilder);
    m_confirm = new GlobalButton(GlobalButtonKind::primary, l.confirm(),
                                 [self] {
                                     if (self)
                                         self->submit();
                                 },
                                 {.fixedWidth = 200});
    m_confirm->setObjectName(QStringLiteral("changePinConfirm"));
    column->addWidget(m_confirm, 0, Qt::AlignHCenter);

    FormShortcutCallbacks keys;
    keys.onSubmit = [self] {
        if (self)
            self->submit();
    };
    m_scope = new GlobalFormScope(new GlobalFormShortcuts(keys, inner));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(12, 4, 12, 4);
    outer->addWidget(m_scope);

    // The popover is the receiver, so both connections end with it even if a coroutine still holds
    // a cubit. They tell only of later changes, so the first drawing needs its own render().
    connect(m_confirmCubit.get(), &CubitBase::changed, this, &ChangePinPopover::render);
    connect(m_form.get(), &CubitBase::changed, this, &ChangePinPopover::onFormState);
    render();
}

// Drops the overlay hold in case the popover goes while a save runs, then closes both cubits.
// Although they are shared, they end here, so each showing needs a new pair.
ChangePinPopover::~ChangePinPopover()
{
    m_hold.reset();
    m_form->close();
    m_confirmCubit->close();
}

// The dialog layer is sought here and not in the constructor, because openChangePinPopover() makes
// the popover without a parent and it gets its place under the layer later. The barrier handler is
// given only weak references to the form cubit and the layer, so it prolongs the life of neither.
void ChangePinPopover::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // A press outside closes the popover, but not while the new PIN is saved.
    for (QWidget* w = parentWidget(); w; w = w->parentWidget())
        if (auto* layer = qobject_cast<DialogLayer*>(w)) {
            QPointer<DialogLayer> shown(layer);
            layer->setBarrierHandler(closeUnlessWriting(
                writesRunning(std::weak_ptr<AppSettingsFormCubit>(m_form), &AppSettingsFormState::saveSettingsState),
                [shown] {
                    if (shown)
                        shown->finish();
                }));
            return;
        }
}

// Worked out afresh from the lock record and the clock, so the answer can change as time passes
// without any new cubit state.
PinHold ChangePinPopover::hold() const { return PinHold::of(m_confirmCubit->state().lockRecord(), appClock().now()); }

void ChangePinPopover::setLocalError(const QString& text)
{
    m_localError = text;
    render();
}

void ChangePinPopover::render()
{
    // A local error, such as two new PINs that differ, hides the cubit's message until submit()
    // clears it.
    const QString error = !m_localError.isEmpty() ? m_localError : m_confirmCubit->state().errorMessage();
    m_error->setText(error);
    m_error->setVisible(!error.isEmpty());
    m_confirm->setWorking(m_confirmCubit->state().isConfirming());
    m_holdBuilder->setLock(m_confirmCubit->state().lockRecord());
    applyHold();
}

// Closes the current PIN field for every kind other than none, while the button follows isHeld().
// The two fields for the new PIN stay open, so they can be filled in during a wait.
void ChangePinPopover::applyHold()
{
    // The hold builder builds once before the button exists.
    if (!m_confirm)
        return;
    const PinHold h = hold();
    m_current->setFieldEnabled(h.kind == PinHoldENUM::none);
    m_confirm->setButtonDisabled(h.isHeld());
}

void ChangePinPopover::onWaitEnded()
{
    // The field must be enabled before it is given the focus, as a disabled widget does not take
    // it. Someone already typing a new PIN keeps the focus where it is.
    applyHold();
    if (!m_new->field()->editor()->hasFocus() && !m_repeat->field()->editor()->hasFocus())
        FocusNodeX::requestFocus(m_current->field()->editor());
}

// Reached from the button, the last field and the form's submit key, so the running check and the
// hold are tested here and not left to the button's own state.
void ChangePinPopover::submit()
{
    if (m_confirmCubit->state().isConfirming() || hold().kind != PinHoldENUM::none)
        return;
    if (!m_scope->validate())
        return;
    m_localError.clear();
    const QString current = m_current->field()->text();
    const QString next = m_new->field()->text();
    const QString repeated = m_repeat->field()->text();
    const AppLocalizations& l = AppLocalizations::current();
    // Settled without asking the backend. With current 1234, new 5678 and repeated 5687 the
    // mismatch text shows; with 1234 in all three the same-as-current text does. Both new fields
    // are emptied, but the current PIN stays typed in.
    if (next != repeated || next == current) {
        m_new->field()->setText(QString());
        m_repeat->field()->setText(QString());
        setLocalError(next != repeated ? l.newPinMismatch() : l.newPinSameAsCurrentError());
        FocusNodeX::requestFocus(m_new->field()->editor());
        return;
    }
    // Takes an earlier local error off the label, since clearing m_localError alone redraws
    // nothing.
    render();
    spawn(check(this, current, next), QStringLiteral("ChangePin"));
}

// Static and given copies, because the popover can be deleted during the wait; the guarded pointer
// is tested after the wait, before a member is used again.
QCoro::Task<void> ChangePinPopover::check(QPointer<ChangePinPopover> self, QString current, QString next)
{
    // Keeps the confirm cubit alive through the wait even if the popover goes.
    auto confirm = self->m_confirmCubit;
    auto asking = confirm->onPasswordSubmitted(current);
    const bool accepted = co_await std::move(asking);
    if (!self)
        co_return;
    if (accepted) {
        // The save is not awaited here; its outcome arrives in onFormState().
        spawn(self->m_form->onChangePassword(next), QStringLiteral("ChangePin.save"));
        co_return;
    }
    // Only the refused current PIN is cleared, so the new one need not be typed again.
    self->m_current->field()->setText(QString());
    // A refusal may have brought a hold, which disables the current PIN field; the focus then goes
    // to the new PIN instead.
    const bool free = self->hold().kind == PinHoldENUM::none;
    FocusNodeX::requestFocusNextTurn(self, [self, free]() -> QWidget* {
        if (!self)
            return nullptr;
        return (free ? self->m_current : self->m_new)->field()->editor();
    });
}

void ChangePinPopover::onFormState()
{
    const AsyncState<TenantUser>& save = m_form->state().saveSettingsState;
    if (save.isInProgress()) {
        // Several in-progress states in a row share one hold on the overlay.
        if (!m_hold)
            m_hold = std::make_unique<LoadingOverlayHold>(GlobalLoadingOverlayWidget::of(this)->hold());
        return;
    }
    // Released before the outcome is shown, whether the save failed or succeeded.
    m_hold.reset();
    if (save.isError()) {
        GlobalBanner::showErrorBanner(failureText(save.error));
    } else if (save.isComplete()) {
        // Copied because closing may delete this popover and m_close with it; for the same reason
        // it is called last.
        auto close = m_close;
        GlobalBanner::showSuccessBanner(AppLocalizations::current().pinCodeChangedSuccessText());
        if (close)
            close();
    }
}

// Opens nothing when no app is found for anchor. The user is read once, so both cubits work for
// the same one.
QCoro::Task<void> openChangePinPopover(QWidget* anchor)
{
    TallyraSalesApp* root = TallyraSalesApp::of(anchor);
    if (!root)
        co_return;
    const TallyraUser user = UserManager::instance().user();
    auto form = AppSettingsFormCubit::create(root->lookup<AppSettingsFormBackend>(), user);
    auto confirm = ConfirmPasswordCubit::create(user, root->lookup<ConfirmPasswordBackend>());
    auto showing = GlobalPopover::show(
        anchor,
        [form, confirm](GlobalPopover* popover) -> QWidget* {
            // The popover may already be gone when the save completes, so the close callback tests
            // for it first.
            QPointer<GlobalPopover> guard(popover);
            return new ChangePinPopover(form, confirm, [guard] {
                if (guard)
                    guard->close();
            });
        },
        Qt::BottomEdge);
    co_await std::move(showing);
}

void showChangePinPopover(QWidget* anchor) { spawn(openChangePinPopover(anchor), QStringLiteral("ChangePinPopover")); }

} // namespace tallyra
