#include "app/login/view/login_page.h"

#include <QGridLayout>
#include <QGuiApplication>
#include <QInputMethod>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QStackedLayout>
#include <QVBoxLayout>
#include <cmath>

#include "app/auth/auth_cubit.h"
#include "app/auth/auth_listeners.h"
#include "app/log_out/log_out_user.h"
#include "app/login/cubit/login_cubit.h"
#include "app/login/view/login_device_users_widget.h"
#include "app/login/view/login_form_user_widget.h"
#include "app/login/view/login_small_views.h"
#include "app/login/view/mossbit_animations.h"
#include "app/root/tallyra_sales_app.h"
#include "app/select_onboarding/select_onboarding_dialog.h"
#include "app/splash/app_information_and_onboarding_widget.h"
#include "app/splash/splash_page.h"
#include "core/extensions/focus_extensions.h"
#include "core/keyboard/key_router.h"
#include "core/keyboard/scan_detector.h"
#include "core/state/spawn.h"
#include "core/theme/app_theme.h"
#include "core/theme/control_styles.h"
#include "data/device/device_manager.h"
#include "data/models/tenant.h"
#include "l10n/app_localizations.h"
#include "widgets/banner.h"
#include "widgets/dialog_host.h"
#include "widgets/info_views.h"
#include "widgets/text_field.h"
#include "widgets/working_indicator.h"

namespace tallyra {

namespace {
const QString kLoginPageLog = QStringLiteral("LoginPage");
constexpr int kLoginSlideMs = 250;
// A bottom inset above this is an on-screen keyboard.
constexpr int kLoginSlideInset = 100;

// The page's controller with the listener of the authentication status; lives as long as the
// content of the page (a re-initialisation of the authentication state ends it).
class LoginPageContent final : public QWidget {
public:
    LoginPageContent(TallyraSalesApp& root, QWidget* parent)
        : QWidget(parent), m_cubit(LoginCubit::create(root.lookup<LoginBackend>()))
    {
        setObjectName(QStringLiteral("loginPageContent"));
        auto* column = new QVBoxLayout(this);
        column->setContentsMargins(0, 0, 0, 0);
        m_view = new LoginView(root, m_cubit, this);
        column->addWidget(m_view);
        QPointer<LoginPageContent> self(this);
        AuthCubitListenerCallbacks callbacks;
        callbacks.onSavingLoginDetails = [self] {
            if (self && !self->m_saving.isHeld())
                self->m_saving = GlobalLoadingOverlayWidget::of(self)->hold();
        };
        callbacks.onAuthenticated = [self] {
            if (self)
                self->m_saving.release();
        };
        callbacks.onUnauthenticated = [self] {
            if (self)
                self->m_saving.release();
        };
        new AuthCubitListener(root.lookup<AuthCubit>(), callbacks, this);
    }
    ~LoginPageContent() override
    {
        m_saving.release();
        m_cubit->close();
    }
    std::shared_ptr<LoginCubit> cubit() const { return m_cubit; }
    LoginView* view() const { return m_view; }

private:
    std::shared_ptr<LoginCubit> m_cubit;
    LoginView* m_view;
    LoadingOverlayHold m_saving;
};

bool isLoginTraversalKey(int key)
{
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down:
        return true;
    default:
        return false;
    }
}
} // namespace

LoginFormWidget::LoginFormWidget(TallyraSalesApp& root, std::shared_ptr<LoginCubit> cubit, QWidget* parent)
    : QWidget(parent), m_root(root), m_cubit(std::move(cubit))
{
    setObjectName(QStringLiteral("loginForm"));
    auto* layers = new QGridLayout(this);
    layers->setContentsMargins(0, 0, 0, 0);
    const DeviceManager& device = DeviceManager::instance();
    if (device.hasDeviceInfo() && device.deviceInfo().tenantInfo.hasAssetSplash()) {
        m_image = new LoginImageWidget(device.deviceInfo().tenantInfo.assets.splash.url);
        layers->addWidget(m_image, 0, 0);
    }
    // Each view is made in its place: one moved to another parent is styled again with all inside it.
    auto* front = new QWidget(this);
    layers->addWidget(front, 0, 0);
    auto* column = new QVBoxLayout(front);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    // The centre slides up while an on-screen keyboard covers the bottom of the window.
    m_slide = new QWidget(front);
    m_slide->setObjectName(QStringLiteral("loginSlide"));
    m_slide->installEventFilter(this);
    m_center = new QWidget(m_slide);
    m_centerStack = new QStackedLayout(m_center);
    m_centerStack->setContentsMargins(0, 0, 0, 0);
    column->addWidget(m_slide, 1);
    m_slideController = new MossbitController(kLoginSlideMs, this);
    connect(m_slideController, &MossbitController::valueChanged, this, &LoginFormWidget::placeCenter);

    auto* bottom = appInformationBottomBar(front);
    bottom->setObjectName(QStringLiteral("loginBottomBar"));
    column->addWidget(bottom);

    if (QInputMethod* input = QGuiApplication::inputMethod()) {
        connect(input, &QInputMethod::keyboardRectangleChanged, this, &LoginFormWidget::onKeyboardRectangleChanged);
        connect(input, &QInputMethod::visibleChanged, this, &LoginFormWidget::onKeyboardRectangleChanged);
    }
    QPointer<LoginFormWidget> self(this);
    KeyRouter::instance().addObserver(this,
                                      [self](const QKeyEvent& event) { return self && self->onGlobalKey(event); });
    connect(m_cubit.get(), &CubitBase::changed, this, &LoginFormWidget::render);
    render();
}

LoginFormWidget::~LoginFormWidget() { KeyRouter::instance().removeObserver(this); }

bool LoginFormWidget::onGlobalKey(const QKeyEvent& event)
{
    if (m_dialogOpen || !m_cubit->state().showDeviceUserList())
        return false;
    if (!isVisible())
        return false;
    // A dialog above the login page keeps its keys.
    if (auto* host = DialogHost::of(this); host && !host->layers().isEmpty())
        return false;
    // The router decides a key-down once, on Qt's shortcut question or on the press itself.
    const bool keyDown = event.type() == QEvent::KeyPress || event.type() == QEvent::ShortcutOverride;
    if (!keyDown || isLoginTraversalKey(event.key()))
        return false;
    if (event.modifiers() & (Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier | Qt::MetaModifier))
        return false;
    const QString character = event.text();
    if (character.isEmpty() || !character.at(0).isPrint())
        return false;
    m_initialCharacter = character.toLower();
    m_cubit->onOtherUserSeleted();
    return true;
}

bool LoginFormWidget::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_slide && event->type() == QEvent::Resize)
        placeCenter();
    return QWidget::eventFilter(watched, event);
}

int LoginFormWidget::slideOffset() const
{
    return int(std::lround(m_slideController->value() * 0.2 * m_slide->height()));
}

void LoginFormWidget::placeCenter() { m_center->setGeometry(0, -slideOffset(), m_slide->width(), m_slide->height()); }

void LoginFormWidget::onKeyboardRectangleChanged()
{
    QInputMethod* input = QGuiApplication::inputMethod();
    QWidget* top = window();
    if (!input || !top)
        return;
    const QRect keyboard = input->keyboardRectangle().toAlignedRect();
    const bool covers = input->isVisible() && keyboard.isValid();
    setBottomInset(covers ? std::max(0, top->height() - keyboard.top()) : 0);
}

void LoginFormWidget::setBottomInset(int inset)
{
    const bool wasUp = m_bottomInset > kLoginSlideInset;
    m_bottomInset = inset;
    const bool up = m_bottomInset > kLoginSlideInset;
    if (up != wasUp)
        m_slideController->animateTo(up ? 1.0 : 0.0, kLoginSlideMs, QEasingCurve::InOutCubic);
}

void LoginFormWidget::show(QWidget* content)
{
    if (m_shown == content)
        return;
    m_centerStack->addWidget(content);
    m_centerStack->setCurrentWidget(content);
    if (m_shown) {
        m_centerStack->removeWidget(m_shown);
        m_shown->deleteLater();
    }
    m_shown = content;
}

void LoginFormWidget::render()
{
    const LoginState& state = m_cubit->state();
    if (state.status == LoginStatus::initiating) {
        if (m_working && m_shown == m_working)
            return;
        m_working = new QWidget;
        m_working->setObjectName(QStringLiteral("loginGettingInformation"));
        auto* column = new QVBoxLayout(m_working);
        column->addStretch();
        column->addWidget(new GlobalWorkingIndicatorWidget(40), 0, Qt::AlignHCenter);
        auto* text = new QLabel(AppLocalizations::current().loginPageGettingInformation());
        text->setTextFormat(Qt::PlainText);
        ControlStyles::label(text, ControlText::body);
        column->addWidget(text, 0, Qt::AlignHCenter);
        column->addStretch();
        m_form = nullptr;
        m_users = nullptr;
        m_box = nullptr;
        show(m_working);
        return;
    }
    const bool touch = state.showDeviceUserList();
    if (m_box && m_shown == m_box && m_boxForTouch == touch)
        return;
    QWidget* content = nullptr;
    m_form = nullptr;
    m_users = nullptr;
    if (touch) {
        QPointer<LoginFormWidget> self(this);
        m_users = new LoginDeviceUsersWidget(m_root, m_cubit, [self](bool open) {
            if (self)
                self->setDeviceUserDialogOpen(open);
        });
        content = m_users;
    } else {
        m_form = new LoginFormUserWidget(m_cubit, m_initialCharacter);
        content = m_form;
    }
    // The box is made in its place; the content moves once, into the box.
    auto* holder = new QWidget(m_center);
    auto* holderColumn = new QVBoxLayout(holder);
    holderColumn->setContentsMargins(36, 0, 36, 0);
    auto* box = new LoginContentBoxWidget(content, holder);
    if (m_image) {
        box->setBackdrop(m_image);
        connect(m_image, &LoginImageWidget::pictureChanged, box, &LoginContentBoxWidget::invalidateBackdrop);
    }
    if (touch) {
        // The user list takes the width and the height it is given.
        holderColumn->addWidget(box, 1);
    } else {
        holderColumn->addStretch();
        holderColumn->addWidget(box, 0, Qt::AlignHCenter);
        holderColumn->addStretch();
    }
    m_box = holder;
    m_boxForTouch = touch;
    show(holder);
    if (m_form)
        FocusNodeX::requestFocus(m_form->userCodeField()->editor());
    else if (!m_dialogOpen)
        // The list holds the focus itself, so a stray Enter presses no button; Tab reaches its users.
        FocusNodeX::requestFocus(m_users);
}

LoginView::LoginView(TallyraSalesApp& root, std::shared_ptr<LoginCubit> cubit, QWidget* parent)
    : QWidget(parent), m_root(root), m_cubit(std::move(cubit))
{
    setObjectName(QStringLiteral("loginView"));
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->addWidget(new GlobalBackgroundWidget, 0, 0);
    m_body = new LoginFormWidget(root, m_cubit, this);
    grid->addWidget(m_body, 0, 0);
    connect(m_cubit.get(), &CubitBase::changed, this, &LoginView::onStateChanged);
}

LoginView::~LoginView() { m_overlay.release(); }

void LoginView::onStateChanged()
{
    const LoginState& state = m_cubit->state();
    const int status = int(state.status);
    if (status == m_lastStatus && state.status != LoginStatus::error)
        return;
    const bool newStatus = status != m_lastStatus;
    m_lastStatus = status;
    switch (state.status) {
    case LoginStatus::inProgress:
        if (!m_overlay.isHeld())
            m_overlay = GlobalLoadingOverlayWidget::of(this)->hold();
        return;
    case LoginStatus::success: {
        m_overlay.release();
        if (!newStatus || !state.accessToken || !state.user || !state.deviceInfo)
            return;
        auto signedIn = m_root.lookup<AuthCubit>().onSignedIn(*state.accessToken, *state.deviceInfo, *state.user);
        spawn(std::move(signedIn), kLoginPageLog);
        return;
    }
    case LoginStatus::error:
        m_overlay.release();
        if (state.error && newStatus)
            GlobalBanner::showErrorBanner(*state.error);
        // A registration asked for by the log-out waits for a login page that has its device;
        // the error shows and the choice of registrations is still at hand.
        if (m_root.isMade<LogOutSequence>())
            m_root.lookup<LogOutSequence>().takeRegistrationAdd();
        return;
    case LoginStatus::ready:
        if (newStatus && m_root.isMade<LogOutSequence>() && m_root.lookup<LogOutSequence>().takeRegistrationAdd())
            spawn(addRegistrationThroughOnboarding(this), kLoginPageLog);
        return;
    case LoginStatus::initiating:
        return;
    }
}

LoginPage::LoginPage(TallyraSalesApp& root, QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("loginPage"));
    // A device code, a user number and a PIN are typed here by hand: no key waits for a scan.
    ScanDetector::setTakesNoScans(this);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    // Each view is made inside its parent: one styled before it is moved is styled again whole.
    column->addWidget(new AppAuthInitiatingWidget(
        root, [&root](QWidget* parent) { return new LoginPageContent(root, parent); }, this));
    paintsOpaqueWithThemeBackground(this);
}

namespace {
LoginPageContent* loginContentOf(const QWidget* page)
{
    return static_cast<LoginPageContent*>(page->findChild<QWidget*>(QStringLiteral("loginPageContent")));
}
} // namespace

std::shared_ptr<LoginCubit> LoginPage::cubit() const
{
    auto* content = loginContentOf(this);
    return content ? content->cubit() : nullptr;
}

LoginView* LoginPage::view() const
{
    auto* content = loginContentOf(this);
    return content ? content->view() : nullptr;
}

void LoginPage::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), ThemeManager::instance().palette().background);
}

} // namespace tallyra
