#include "app/onboarding/onboarding_page.h"

#include <QDir>
#include <QFileInfo>
#include <QGraphicsDropShadowEffect>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QStackedLayout>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include "app/auth/auth_cubit.h"
#include "app/onboarding/connect_to_other_server_dialog.h"
#include "app/onboarding/onboarding_cubit.h"
#include "app/onboarding/onboarding_rules.h"
#include "app/root/root_navigator.h"
#include "app/root/tallyra_sales_app.h"
#include "core/extensions/focus_extensions.h"
#include "core/keyboard/callback_shortcuts.h"
#include "core/keyboard/scan_detector.h"
#include "core/state/spawn.h"
#include "core/theme/app_theme.h"
#include "core/theme/control_styles.h"
#include "core/theme/state_colors.h"
#include "data/device/device_manager.h"
#include "data/device/device_storage.h"
#include "l10n/app_localizations.h"
#include "widgets/banner.h"
#include "widgets/buttons.h"
#include "widgets/confirm_dialog.h"
#include "widgets/global_dialog.h"
#include "widgets/info_views.h"
#include "widgets/pin_eye_button.h"
#include "widgets/text_field.h"

namespace tallyra {

namespace {

// The white card with rounded corners and a soft shadow that holds the form or the success view.
class OnboardingCard final : public QWidget {
public:
    explicit OnboardingCard(int width, bool shadowed = true)
    {
        setFixedWidth(width);
        setAttribute(Qt::WA_StyledBackground, false);
        if (!shadowed)
            return;
        auto* shadow = new QGraphicsDropShadowEffect(this);
        shadow->setBlurRadius(24);
        shadow->setOffset(0, 4);
        shadow->setColor(cardShade(40));
        setGraphicsEffect(shadow);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(ThemeManager::instance().palette().surface);
        p.drawRoundedRect(rect(), 12, 12);
    }
};

// The check mark of a completed link, drawn in the success colour.
class OnboardingCheckMark final : public QWidget {
public:
    OnboardingCheckMark() { setFixedSize(128, 128); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(ThemeManager::instance().palette().success);
        p.drawEllipse(QRectF(rect()).adjusted(14, 14, -14, -14));
        QPen tick(textOnStrongFill(), 9, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
        p.setPen(tick);
        QPainterPath path;
        path.moveTo(43, 66);
        path.lineTo(58, 81);
        path.lineTo(87, 50);
        p.setBrush(Qt::NoBrush);
        p.drawPath(path);
    }
};

// Once the notice is closed the device code is typed next: the field takes the focus back.
QCoro::Task<void> discardKeptAsideAnswer(QCoro::Task<std::optional<bool>> dialog, QPointer<QWidget> next)
{
    co_await std::move(dialog);
    if (next)
        FocusNodeX::requestFocus(next);
}

QLabel* onboardingText(const QString& text, ControlText role, const char* name)
{
    auto* label = new QLabel(text);
    label->setObjectName(QLatin1String(name));
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    ControlStyles::label(label, role);
    return label;
}

} // namespace

OnboardingSuccessWidget::OnboardingSuccessWidget(std::function<void()> onContinue, QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("onboardingSuccess"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(32, 32, 32, 32);
    column->setSpacing(20);
    column->addWidget(new OnboardingCheckMark, 0, Qt::AlignHCenter);
    auto* text =
        onboardingText(AppLocalizations::current().onboardingSuccessText(), ControlText::body, "onboardingSuccessText");
    text->setTextInteractionFlags(Qt::TextSelectableByMouse);
    column->addWidget(text);
    m_continue = new GlobalButton(GlobalButtonKind::primary, AppLocalizations::current().continueToLogin(),
                                  std::move(onContinue), {.autofocus = true, .expandWidth = true});
    m_continue->setObjectName(QStringLiteral("continueToLogin"));
    column->addWidget(m_continue);
}

OnboardingView::OnboardingView(TallyraSalesApp& root, std::function<void()> onContinue, bool inDialog, QWidget* parent)
    : QWidget(parent), m_cubit(OnboardingCubit::create(root.lookup<OnboardingBackend>())),
      m_onContinue(std::move(onContinue)), m_root(&root)
{
    setObjectName(QStringLiteral("onboardingView"));
    m_inDialog = inDialog;
    const AppLocalizations& l = AppLocalizations::current();
    m_stack = new QStackedLayout(this);
    m_stack->setContentsMargins(0, 0, 0, 0);

    auto* cardHolder = new QWidget;
    auto* holderColumn = new QVBoxLayout(cardHolder);
    holderColumn->setContentsMargins(inDialog ? QMargins() : QMargins(24, 24, 24, 24));
    m_card = new OnboardingCard(360, !inDialog);
    m_card->setObjectName(QStringLiteral("onboardingCard"));
    holderColumn->addWidget(m_card, 0, Qt::AlignCenter);
    auto* column = new QVBoxLayout(m_card);
    column->setContentsMargins(24, 24, 24, 20);
    column->setSpacing(12);
    column->addWidget(new GlobalTallyraLogoMarkWidget(100), 0, Qt::AlignHCenter);
    column->addWidget(onboardingText(l.onboardingWelcomeTitle(), ControlText::dialogTitle, "onboardingWelcomeTitle"));

    OnboardingCubit* cubit = m_cubit.get();
    GlobalTextFieldOptions code;
    code.label = l.onboardingLinkDeviceDeviceCodeLabelText();
    code.helper = l.onboardingLinkDeviceDeviceCodeHelperText();
    code.autofocus = true;
    code.inputFormatters = {std::make_shared<DeviceCodeInputFormatter>()};
    code.required = true;
    code.validator = validateDeviceCode;
    code.upTraversal = code.downTraversal = true;
    code.onChanged = [cubit](const QString& t) { cubit->onDeviceCodeChanged(t); };
    code.onSubmitted = [this](const QString&) { FocusNodeX::requestFocus(m_userCode->editor(), Qt::TabFocusReason); };
    m_deviceCode = new GlobalTextFieldWidget(code);
    m_deviceCode->setObjectName(QStringLiteral("onboardingDeviceCode"));
    column->addWidget(m_deviceCode);

    GlobalTextFieldOptions user;
    user.label = l.username();
    user.required = true;
    user.validator = validateRequiredField;
    user.upTraversal = user.downTraversal = true;
    user.onChanged = [cubit](const QString& t) { cubit->onUserCodeChanged(t); };
    user.onSubmitted = [this](const QString&) { FocusNodeX::requestFocus(m_pin->editor(), Qt::TabFocusReason); };
    m_userCode = new GlobalTextFieldWidget(user);
    m_userCode->setObjectName(QStringLiteral("onboardingUserCode"));
    column->addWidget(m_userCode);

    m_eye = new PinEyeButton(QStringLiteral("pinEye"));
    GlobalTextFieldOptions pin;
    pin.label = l.pin();
    pin.obscureText = true;
    pin.required = true;
    pin.validator = validateRequiredField;
    pin.upTraversal = pin.downTraversal = true;
    pin.suffixIcon = m_eye;
    pin.onChanged = [cubit](const QString& t) { cubit->onUserPasswordChanged(t); };
    pin.onSubmitted = [this](const QString&) { FocusNodeX::requestFocus(m_connect, Qt::TabFocusReason); };
    m_pin = new GlobalTextFieldWidget(pin);
    m_pin->setObjectName(QStringLiteral("onboardingPin"));
    if (m_pin->lineEdit())
        m_pin->lineEdit()->setInputMethodHints(Qt::ImhDigitsOnly);
    connect(m_eye, &QToolButton::toggled, this, [this](bool shown) {
        m_pin->setObjectName(QStringLiteral("onboardingPin"));
        m_pin->setObscureText(!shown);
        m_eye->update();
    });
    column->addWidget(m_pin);
    column->addSpacing(4);

    m_connect = new GlobalButton(GlobalButtonKind::primary, l.connect(), [this] { submit(); },
                                 {.expandWidth = true, .shortcut = ShortcutsHelper::defined().submit});
    m_connect->setObjectName(QStringLiteral("onboardingConnect"));
    column->addWidget(m_connect);
    m_otherServer = new GlobalButton(GlobalButtonKind::text, l.onboardingLinkDeviceConnectToOtherServerLabelText(),
                                     [this] { spawn(connectToOtherServer(), QStringLiteral("OnboardingView")); },
                                     {.compact = true});
    m_otherServer->setObjectName(QStringLiteral("onboardingOtherServer"));
    column->addWidget(m_otherServer, 0, Qt::AlignHCenter);
    GlobalCallbackShortcuts::attach(m_card, GlobalFormShortcuts::bindingsFor({.onSubmit = [this] { submit(); }}));
    m_stack->addWidget(cardHolder);

    connect(m_cubit.get(), &CubitBase::changed, this, &OnboardingView::render);
}

OnboardingView::~OnboardingView()
{
    m_overlay.release();
    m_cubit->close();
}

void OnboardingView::submit(std::optional<QString> customUrl)
{
    if (m_cubit->state().linkDeviceState.isInProgress() || m_cubit->state().earlierLinkMayLand)
        return;
    const bool codeBad = m_deviceCode->validate().has_value();
    const bool userBad = m_userCode->validate().has_value();
    const bool pinBad = m_pin->validate().has_value();
    if (codeBad || userBad || pinBad)
        return;
    spawn(m_cubit->onLinkDevice(std::move(customUrl)), QStringLiteral("OnboardingView"));
}

QCoro::Task<void> OnboardingView::connectToOtherServer()
{
    if (m_askingServer)
        co_return;
    m_askingServer = true;
    QPointer<OnboardingView> self(this);
    auto ask = ConnectToOtherServerDialog::open(this, m_lastOtherServer);
    const std::optional<QString> address = co_await std::move(ask);
    if (!self)
        co_return;
    m_askingServer = false;
    if (!address)
        co_return;
    m_lastOtherServer = *address;
    submit(*address);
}

void OnboardingView::render()
{
    // No second link is offered while a lost one may still land.
    m_connect->setButtonDisabled(m_cubit->state().earlierLinkMayLand);
    const AsyncState<>& link = m_cubit->state().linkDeviceState;
    if (link.isInProgress()) {
        if (!m_overlay.isHeld())
            m_overlay = GlobalLoadingOverlayWidget::of(this)->hold();
        return;
    }
    m_overlay.release();
    if (link.isError() && link.error) {
        GlobalBanner::showErrorBanner(*link.error);
        return;
    }
    if (link.isComplete() && !m_success) {
        QPointer<OnboardingView> self(this);
        auto* successHolder = new QWidget;
        auto* holderColumn = new QVBoxLayout(successHolder);
        auto* card = new OnboardingCard(400, !m_inDialog);
        card->setObjectName(QStringLiteral("onboardingSuccessCard"));
        m_success = new OnboardingSuccessWidget([self] {
            if (!self)
                return;
            QPointer<TallyraSalesApp> root = self->m_root;
            if (self->m_onContinue)
                self->m_onContinue();
            if (root)
                spawn(root->lookup<AuthCubit>().onOnboarded(), QStringLiteral("OnboardingView"));
        });
        (new QVBoxLayout(card))->addWidget(m_success);
        holderColumn->addWidget(card, 0, Qt::AlignCenter);
        m_stack->addWidget(successHolder);
        m_stack->setCurrentWidget(successHolder);
        FocusNodeX::requestFocus(m_success->continueButton());
    }
}

OnboardingPage::OnboardingPage(TallyraSalesApp& root, QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("onboardingPage"));
    // A device code, a user number and a PIN are typed here by hand: no key waits for a scan.
    ScanDetector::setTakesNoScans(this);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    QPointer<OnboardingPage> self(this);
    m_view = new OnboardingView(root, [self] {
        // The page pops its route; the authentication listener brings up the login page.
        if (!self)
            return;
        for (QWidget* w = self->parentWidget(); w; w = w->parentWidget()) {
            if (auto* navigator = qobject_cast<RootNavigator*>(w)) {
                navigator->pop();
                return;
            }
        }
    });
    column->addWidget(m_view);
}

void OnboardingPage::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (m_toldKeptAside)
        return;
    m_toldKeptAside = true;
    const DeviceStorage& storage = DeviceManager::instance().storage();
    if (storage.keptAside().isEmpty())
        return;
    // Start-up found the store damaged and kept its files aside: the reason this PC is new again.
    QStringList names;
    // Named by their file names in the store's folder, by their whole paths elsewhere.
    const QString folder = QDir::cleanPath(QFileInfo(storage.folder()).absoluteFilePath());
    for (const DeviceStorage::KeptAsideFile& kept : storage.keptAside()) {
        const QFileInfo at(kept.keptAt);
        names << (QDir::cleanPath(at.absolutePath()) == folder ? at.fileName()
                                                               : QDir::toNativeSeparators(at.absoluteFilePath()));
    }
    const AppLocalizations& l = AppLocalizations::current();
    GlobalConfirmDialogOptions notice;
    notice.title = l.onboardingStoreKeptAsideTitle();
    // The backend still holds the device of the lost registration; only its back office removes it.
    notice.bodyText =
        l.onboardingStoreKeptAside(QDir::toNativeSeparators(storage.folder()), names.join(QStringLiteral(", ")))
        + QStringLiteral("\n\n") + l.onboardingStoreKeptAsideOldDevice();
    notice.confirmLabel = l.close();
    notice.includeCancelButton = false;
    notice.width = 560;
    QPointer<OnboardingPage> self(this);
    // After the page's first frame, over it.
    QTimer::singleShot(0, this, [self, notice] {
        if (!self)
            return;
        QPointer<QWidget> code(self->m_view->deviceCodeField()->editor());
        spawn(discardKeptAsideAnswer(GlobalConfirmDialog::open(self, GlobalConfirmDialogType::confirm, notice), code),
              QStringLiteral("OnboardingPage.keptAside"));
    });
}

void OnboardingPage::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), ThemeManager::instance().palette().background);
}

QCoro::Task<std::optional<bool>> OnboardingPage::open(const QWidget* context)
{
    TallyraSalesApp* root = TallyraSalesApp::of(context);
    if (!root)
        co_return std::nullopt;
    GlobalDialogOptions frame;
    frame.dialogTitle = AppLocalizations::current().onboardingDialogTitle();
    frame.width = 460;
    auto* holder = new QWidget;
    auto* column = new QVBoxLayout(holder);
    column->setContentsMargins(0, 0, 0, 0);
    auto* dialog = new GlobalDialog(frame, holder);
    QPointer<GlobalDialog> guard(dialog);
    auto* view = new OnboardingView(
        *root,
        [guard] {
            if (guard)
                guard->pop(true);
        },
        true);
    column->addWidget(view);
    DialogLayer* layer = dialog->makeLayer(false);
    layer->setProperty("tallyraInitialFocus", QVariant::fromValue<QWidget*>(view->deviceCodeField()->editor()));
    const std::optional<QVariant> result = co_await openLayer(context, layer);
    if (!result)
        co_return std::nullopt;
    co_return result->toBool();
}

} // namespace tallyra
