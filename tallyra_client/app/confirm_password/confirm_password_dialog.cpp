#include "app/confirm_password/confirm_password_dialog.h"

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>

#include "app/auth/auth_cubit.h"
#include "app/confirm_password/cubit/confirm_password_cubit.h"
#include "app/login/view/login_form_user_widget.h"
#include "app/login/view/login_small_views.h"
#include "app/root/app_routes.h"
#include "app/root/tallyra_sales_app.h"
#include "core/extensions/focus_extensions.h"
#include "core/keyboard/scan_detector.h"
#include "core/state/spawn.h"
#include "core/theme/app_theme.h"
#include "core/theme/control_styles.h"
#include "core/time/clock.h"
#include "data/device/device_manager.h"
#include "data/models/auth/pin_hold.h"
#include "data/models/device_info.h"
#include "data/models/tenant.h"
#include "data/models/tenant_user.h"
#include "data/user/user_manager.h"
#include "l10n/app_localizations.h"
#include "widgets/buttons.h"
#include "widgets/dialog_host.h"
#include "widgets/global_dialog.h"
#include "widgets/notes.h"
#include "widgets/text_field.h"
#include "widgets/touch/touch_controls.h"

namespace tallyra {

namespace {
const QString kConfirmLog = QStringLiteral("ConfirmPasswordDialog");
// EAN-8, the shortest product barcode.
constexpr int kShortestCodeInPin = 8;

QString confirmUserName(const TallyraUser& user)
{
    const QString display = user.displayName();
    return display.isEmpty() ? user.username : display;
}
} // namespace

QCoro::Task<bool> onConfirmPassword(const QWidget* context, bool isCredit)
{
    const DeviceManager& device = DeviceManager::instance();
    const TenantAppSettings settings =
        device.hasDeviceInfo() ? device.deviceInfo().tenantInfo.appSettings : TenantAppSettings{};
    const bool required = isCredit ? settings.requirePinCodeForCredit : settings.requirePinCodeForSale;
    if (!required)
        co_return true;
    if (UserManager::instance().isPasswordJustEntered())
        co_return true;
    auto ask = ConfirmPasswordDialog::open(context);
    const std::optional<bool> confirmed = co_await std::move(ask);
    co_return confirmed.value_or(false);
}

ConfirmPasswordView::ConfirmPasswordView(TallyraSalesApp& root, std::shared_ptr<ConfirmPasswordCubit> cubit,
                                         std::function<void()> onConfirmed, QWidget* parent)
    : QWidget(parent), m_root(root), m_cubit(std::move(cubit)), m_onConfirmed(std::move(onConfirmed))
{
    setObjectName(QStringLiteral("confirmPasswordView"));
    const AppLocalizations& l = AppLocalizations::current();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);

    auto* name = new QLabel(confirmUserName(m_cubit->user()));
    name->setObjectName(QStringLiteral("confirmPasswordUserName"));
    name->setTextFormat(Qt::PlainText);
    name->setAlignment(Qt::AlignCenter);
    ControlStyles::textStyle(name, ThemeManager::instance().theme().textTheme.titleLarge);
    column->addWidget(name);

    m_pin = new PincodeFormFieldWidget({.autofocus = true, .onSubmitted = [this] { verify(); }});
    // A PIN typed fast is no scan: Enter confirms it. A code as long as the shortest barcode is.
    ScanDetector::setShortestScanIn(m_pin, kShortestCodeInPin);
    column->addWidget(m_pin, 0, Qt::AlignHCenter);
    // A touch till may have no keyboard: the pad types into the PIN field, which keeps the focus.
    if (DeviceManager::instance().isTouchMode()) {
        QPointer<ConfirmPasswordView> pad(this);
        m_numpad = new GlobalTouchNumpadWidget(
            [pad](int digit) {
                if (pad)
                    pad->typeDigit(digit);
            },
            [pad] {
                if (pad)
                    pad->deleteDigit();
            });
        m_numpad->setObjectName(QStringLiteral("confirmPasswordNumpad"));
        // Smaller keys than the sign-in's, so that the dialog with its buttons fits a 720 high screen.
        m_numpad->setKeySize(64);
        column->addWidget(m_numpad, 0, Qt::AlignHCenter);
    }

    m_error = new QLabel;
    m_error->setObjectName(QStringLiteral("confirmPasswordError"));
    m_error->setTextFormat(Qt::PlainText);
    m_error->setWordWrap(true);
    m_error->setAlignment(Qt::AlignCenter);
    ControlStyles::label(m_error, ControlText::body, ThemeManager::instance().palette().error);
    m_error->hide();
    column->addWidget(m_error);

    auto* noticeSlot = new QWidget;
    auto* noticeColumn = new QVBoxLayout(noticeSlot);
    noticeColumn->setContentsMargins(0, 0, 0, 0);
    column->addWidget(noticeSlot);

    m_confirm = new GlobalButton(GlobalButtonKind::primary, l.confirm(), [this] { verify(); }, {.fixedWidth = 200});
    m_confirm->setObjectName(QStringLiteral("confirmPasswordConfirm"));
    column->addWidget(m_confirm, 0, Qt::AlignHCenter);
    QPointer<ConfirmPasswordView> self(this);
    m_changeUser =
        new GlobalButton(GlobalButtonKind::secondary, l.changeUserButtonLabel(),
                         [self] {
                             if (!self)
                                 return;
                             const AppIntents& intents = self->m_root.lookup<AppIntents>();
                             if (intents.logout) {
                                 intents.logout(self);
                                 return;
                             }
                             spawn(self->m_root.lookup<AuthCubit>().onAuthenticationSignOutRequested(), kConfirmLog);
                         },
                         {.fixedWidth = 200});
    m_changeUser->setObjectName(QStringLiteral("confirmPasswordChangeUser"));
    column->addWidget(m_changeUser, 0, Qt::AlignHCenter);

    // Rebuilt once a second while the hold is a wait; its end gives the PIN field the focus.
    m_holdBuilder = new GlobalPinHoldBuilder(
        m_cubit->state().lockRecord(),
        [self](const PinHold& hold) -> QWidget* {
            // Made inside the builder, so that it shows at once.
            auto* notice = new GlobalPinLockNoticeWidget(hold, self ? self->m_holdBuilder : nullptr);
            if (self) {
                self->m_notice = notice;
                self->applyHold();
            }
            return notice;
        },
        [self] {
            if (!self)
                return;
            self->applyHold();
            if (!PinHold::of(self->m_cubit->state().lockRecord(), appClock().now()).isHeld())
                FocusNodeX::requestFocus(self->m_pin->field()->editor());
        });
    noticeColumn->addWidget(m_holdBuilder);

    connect(m_cubit.get(), &CubitBase::changed, this, &ConfirmPasswordView::render);
    render();
}

ConfirmPasswordView::~ConfirmPasswordView() { m_cubit->close(); }

void ConfirmPasswordView::render()
{
    const ConfirmPasswordState& state = m_cubit->state();
    const QString error = state.errorMessage();
    m_error->setText(error);
    m_error->setVisible(!error.isEmpty());
    m_confirm->setWorking(state.isConfirming());
    m_holdBuilder->setLock(state.lockRecord());
    applyHold();
}

void ConfirmPasswordView::applyHold()
{
    const bool held = PinHold::of(m_cubit->state().lockRecord(), appClock().now()).isHeld();
    m_pin->setFieldEnabled(!held);
    if (m_numpad)
        m_numpad->setEnabledKeys(!held);
    m_confirm->setEnabled(!held);
}

void ConfirmPasswordView::typeDigit(int digit)
{
    if (PinHold::of(m_cubit->state().lockRecord(), appClock().now()).isHeld())
        return;
    m_pin->field()->setText(m_pin->field()->text() + QString::number(digit));
}

void ConfirmPasswordView::deleteDigit()
{
    const QString typed = m_pin->field()->text();
    if (typed.isEmpty() || PinHold::of(m_cubit->state().lockRecord(), appClock().now()).isHeld())
        return;
    m_pin->field()->setText(typed.chopped(1));
}

void ConfirmPasswordView::verify()
{
    const ConfirmPasswordState& state = m_cubit->state();
    if (state.isConfirming() || PinHold::of(state.lockRecord(), appClock().now()).isHeld())
        return;
    const QString typed = m_pin->field()->text();
    // The PIN leaves the field with the submission.
    m_pin->field()->setText(QString());
    spawn(verifyTyped(QPointer<ConfirmPasswordView>(this), typed), kConfirmLog);
}

QCoro::Task<void> ConfirmPasswordView::verifyTyped(QPointer<ConfirmPasswordView> self, QString typed)
{
    auto cubit = self->m_cubit;
    auto check = cubit->onPasswordSubmitted(typed);
    const bool ok = co_await std::move(check);
    if (!self)
        co_return;
    if (ok) {
        if (self->m_onConfirmed)
            self->m_onConfirmed();
        co_return;
    }
    self->m_pin->field()->setText(QString());
    // After the frame, the focus goes where the user can go on.
    QTimer::singleShot(0, self, [self] {
        if (!self)
            return;
        const bool held = PinHold::of(self->m_cubit->state().lockRecord(), appClock().now()).isHeld();
        if (held)
            FocusNodeX::requestFocus(self->m_changeUser);
        else
            FocusNodeX::requestFocus(self->m_pin->field()->editor());
    });
}

QCoro::Task<std::optional<bool>> ConfirmPasswordDialog::open(const QWidget* context)
{
    TallyraSalesApp* root = TallyraSalesApp::of(context);
    if (!root)
        co_return std::nullopt;
    auto cubit = ConfirmPasswordCubit::create(UserManager::instance().user(), root->lookup<ConfirmPasswordBackend>());
    GlobalDialogOptions frame;
    frame.dialogTitle = AppLocalizations::current().confirmPinCodeDialogTitle();
    frame.width = 350;
    auto* holder = new QWidget;
    auto* column = new QVBoxLayout(holder);
    column->setContentsMargins(0, 0, 0, 0);
    auto* dialog = new GlobalDialog(frame, holder);
    QPointer<GlobalDialog> guard(dialog);
    auto* view = new ConfirmPasswordView(*root, cubit, [guard] {
        if (guard)
            guard->pop(true);
    });
    // A scanner's Enter must not confirm.
    column->addWidget(new GlobalIgnoreScan(view));
    DialogLayer* layer = dialog->makeLayer();
    layer->setProperty("tallyraInitialFocus", QVariant::fromValue<QWidget*>(view->pinField()->field()->editor()));
    auto shown = openLayer(context, layer);
    const std::optional<QVariant> result = co_await std::move(shown);
    if (!result)
        co_return std::nullopt;
    co_return result->toBool();
}

} // namespace tallyra
