/*
 * Shows the device's users as cards and opens a PIN dialog for the one tapped. The chooser builds
 * its whole content from the cubit's user list, again when that list changes or a resize alters
 * the number of columns. A tap runs a coroutine that reports the dialog as open, waits for it and
 * reports the close after a short pause. The PIN view has a login cubit of its own: pad and keys
 * fill a field that takes no focus, signIn submits it, and status changes drive the overlay, the
 * error banner and the handover to AuthCubit. A PIN lock blocks typing, deleting and signing in.
 */
#include "app/login/view/login_device_users_widget.h"

#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QVBoxLayout>

#include "app/auth/auth_cubit.h"
#include "app/login/cubit/login_cubit.h"
#include "app/login/view/login_small_views.h"
#include "app/login/view/mossbit_animations.h"
#include "app/root/tallyra_sales_app.h"
#include "core/extensions/date_time_extensions.h"
#include "core/input_formatters/input_formatters.h"
#include "core/keyboard/callback_shortcuts.h"
#include "core/keyboard/scan_detector.h"
#include "core/state/spawn.h"
#include "core/theme/app_theme.h"
#include "core/theme/control_styles.h"
#include "core/theme/state_colors.h"
#include "core/time/date_utils.h"
#include "core/ui/accessible.h"
#include "data/device/device_manager.h"
#include "data/models/auth/pin_hold.h"
#include "l10n/app_localizations.h"
#include "widgets/banner.h"
#include "widgets/buttons.h"
#include "widgets/dialog_host.h"
#include "widgets/flow_layout.h"
#include "widgets/global_dialog.h"
#include "widgets/info_views.h"
#include "widgets/notes.h"
#include "widgets/text_field.h"
#include "widgets/touch/touch_controls.h"
#include "widgets/working_indicator.h"

namespace tallyra {

namespace {
const QString kDeviceUsersLog = QStringLiteral("LoginDeviceUsersWidget");

// Takes the keys of the dialog; its ring tells that Enter signs in.
class LoginDeviceUserFocusHolder final : public QWidget {
protected:
    // The 2-pixel pen lies half on each side of its path, so the rectangle is drawn one pixel in;
    // on the edge itself the outer half would be cut off.
    void paintEvent(QPaintEvent*) override
    {
        if (!hasFocus())
            return;
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(ThemeManager::instance().palette().focusedBorder(), 2));
        p.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 8, 8);
    }
    void focusInEvent(QFocusEvent* event) override
    {
        QWidget::focusInEvent(event);
        update();
    }
    void focusOutEvent(QFocusEvent* event) override
    {
        QWidget::focusOutEvent(event);
        update();
    }
};

QLabel* deviceUsersText(const QString& text, const TextStyle& style, const char* name)
{
    auto* label = new QLabel(text);
    label->setObjectName(QLatin1String(name));
    label->setTextFormat(Qt::PlainText);
    ControlStyles::textStyle(label, style);
    return label;
}
} // namespace

// The button takes the click; its children only show the content. The initials widget becomes a
// child of the badge box and is deleted with the button. An empty onPressed makes a click do
// nothing.
DeviceUserButtonWidget::DeviceUserButtonWidget(const QString& label, QWidget* initials, std::function<void()> onPressed,
                                               int width, QWidget* parent)
    : QPushButton(parent), m_label(label), m_width(width)
{
    setObjectName(QStringLiteral("deviceUserButton"));
    setAutoDefault(false);
    setFixedSize(width, kHeight);
    setCursor(Qt::PointingHandCursor);
    // The button paints no text of its own: a reader reads the user's whole name.
    setAccessibleName(label);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(8, 8, 8, 8);
    row->setSpacing(8);
    auto* badgeBox = new QWidget;
    badgeBox->setFixedSize(40, 40);
    auto* badgeLayout = new QVBoxLayout(badgeBox);
    badgeLayout->setContentsMargins(0, 0, 0, 0);
    initials->setParent(badgeBox);
    badgeLayout->addWidget(initials);
    initials->setAttribute(Qt::WA_TransparentForMouseEvents);
    row->addWidget(badgeBox);
    auto* text = new QLabel;
    text->setObjectName(QStringLiteral("deviceUserLabel"));
    text->setTextFormat(Qt::PlainText);
    text->setAttribute(Qt::WA_TransparentForMouseEvents);
    ControlStyles::label(text, ControlText::body, ThemeManager::instance().palette().textHigh);
    // What the margins, the badge and the gap leave for the name: 300 - 8 - 40 - 8 - 8 = 236
    // pixels at the default width. It is measured after the style call, so that a font set there
    // counts.
    text->setText(text->fontMetrics().elidedText(label, Qt::ElideRight, width - 8 - 40 - 8 - 8));
    row->addWidget(text, 1);
    auto* shadow = new QGraphicsDropShadowEffect(this);
    shadow->setBlurRadius(2);
    shadow->setOffset(0, 1);
    shadow->setColor(cardShade(50));
    setGraphicsEffect(shadow);
    connect(this, &QPushButton::clicked, this, [onPressed] {
        if (onPressed)
            onPressed();
    });
}

// Leaves out QPushButton's own painting, so neither the style's frame nor a button text appears;
// the child widgets paint themselves on top.
void DeviceUserButtonWidget::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QColor fill = ThemeManager::instance().palette().primaryBright();
    if (isDown())
        fill = fill.darker(106);
    p.setPen(hasFocus() ? QPen(ThemeManager::instance().palette().focusedBorder(), 2) : Qt::NoPen);
    p.setBrush(fill);
    p.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 6, 6);
}

QString LoginDeviceUsersWidget::buttonLabel(const DeviceUser& user)
{
    return user.displayName.isEmpty() ? user.firstname + u' ' + user.lastname : user.displayName;
}

// Tries the largest useful count first and steps down until one fits. The 4 pixels are the area's
// margins, 2 on each side. One user plus the other-user entry starts at 2 columns, which need 2 *
// 300 + 14 = 614 and so a width of 618; at 500 the result is 1. Three columns need 932. When not
// even one column fits, the starting count comes back.
int LoginDeviceUsersWidget::columnsFor(int users, int availableWidth)
{
    const int start = std::min(users + 1, 3);
    for (int c = start; c >= 1; --c)
        if (c * kButtonWidth + (c - 1) * kSpacing <= availableWidth - 4)
            return c;
    return start;
}

LoginDeviceUsersWidget::LoginDeviceUsersWidget(TallyraSalesApp& root, std::shared_ptr<LoginCubit> cubit,
                                               std::function<void(bool)> onDialogOpenChanged, QWidget* parent)
    : QWidget(parent), m_root(root), m_cubit(std::move(cubit)), m_onDialogOpenChanged(std::move(onDialogOpenChanged))
{
    setObjectName(QStringLiteral("loginDeviceUsers"));
    // The first key typed here opens the keyboard form with it: a scanner's burst is judged before
    // any of it goes on, and is told, not typed. A user number typed fast is no scan.
    ScanDetector::setTakesNoScans(this, false);
    ScanDetector::setShortestScanIn(this, ScanDetector::kShortestBarcode);
    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(0, 0, 0, 0);
    // The signal may concern another part of the login state. Comparing with the users last drawn
    // keeps the cards and the scroll position unless the users differ.
    connect(m_cubit.get(), &CubitBase::changed, this, [this] {
        if (m_cubit->state().deviceUsers != m_shownUsers)
            rebuild();
    });
    rebuild();
}

// Lists buttons, not users: someone signed in today has one in each section, so four users with
// one of them in today's section give five.
QList<DeviceUserButtonWidget*> LoginDeviceUsersWidget::userButtons() const
{
    return m_area ? m_area->findChildren<DeviceUserButtonWidget*>() : QList<DeviceUserButtonWidget*>{};
}

void LoginDeviceUsersWidget::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    const auto& users = m_cubit->state().deviceUsers;
    if (users.isComplete() && columnsFor(int(users.data->size()), width()) != m_columns)
        rebuild();
}

// Replaces the whole content with one built from the cubit's state. m_area stays null until the
// users are there, which is what isWorking and userButtons go by.
void LoginDeviceUsersWidget::rebuild()
{
    const AppLocalizations& l = AppLocalizations::current();
    const TextTheme& text = ThemeManager::instance().theme().textTheme;
    if (m_content) {
        m_column->removeWidget(m_content);
        // Deleted from the event loop, not here: a rebuild could be set off by a click on a widget
        // in the old content, whose handler is still running.
        m_content->deleteLater();
    }
    m_area = nullptr;
    m_other = nullptr;
    m_content = new QWidget;
    m_column->addWidget(m_content);
    auto* column = new QVBoxLayout(m_content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    const auto& deviceUsers = m_cubit->state().deviceUsers;
    // Recorded before the early return too, so that a later signal with the same state does not
    // rebuild the working indicator.
    m_shownUsers = deviceUsers;
    if (!deviceUsers.isComplete()) {
        column->addWidget(new GlobalWorkingIndicatorWidget(50), 0, Qt::AlignCenter);
        return;
    }
    const QList<DeviceUser>& users = *deviceUsers.data;
    column->addWidget(deviceUsersText(l.loginPageDeviceUsersTitle(), text.headlineSmall, "loginDeviceUsersTitle"));
    column->addWidget(new LoginSignedOutNoticeWidget(m_cubit));
    column->addSpacing(20);

    m_columns = columnsFor(int(users.size()), width());
    // Exactly what the columns need, so the flow layout wraps at that count: three give 3 * 300 +
    // 2 * 14 + 4 = 932.
    const int areaWidth = m_columns * kButtonWidth + (m_columns - 1) * kSpacing + 4;
    m_area = new QWidget;
    m_area->setObjectName(QStringLiteral("loginDeviceUserArea"));
    m_area->setFixedWidth(areaWidth);
    auto* areaColumn = new QVBoxLayout(m_area);
    areaColumn->setContentsMargins(2, 2, 2, 2);
    areaColumn->setSpacing(0);
    QPointer<LoginDeviceUsersWidget> self(this);
    // Adds one section of cards. The click handler copies the user, because the list may be the
    // local one of today's users or one the cubit has since replaced.
    auto addWrap = [&](const QList<DeviceUser>& list, bool withOther) {
        auto* wrap = new QWidget;
        auto* flow = new FlowLayout(wrap, kSpacing, kSpacing);
        flow->setContentsMargins(0, 0, 0, 0);
        for (const DeviceUser& u : list) {
            auto* initials = new GlobalTouchUserInitialsWidget(&u);
            flow->addWidget(new DeviceUserButtonWidget(buttonLabel(u), initials, [self, u] {
                if (self)
                    self->openUser(u);
            }));
        }
        // True only for the full list, so m_other is set once per build. The row has the size of a
        // card and fills the extra cell counted in columnsFor.
        if (withOther) {
            auto* otherRow = new QWidget;
            otherRow->setFixedWidth(kButtonWidth);
            auto* row = new QHBoxLayout(otherRow);
            row->setContentsMargins(0, 0, 0, 0);
            m_other = new GlobalButton(GlobalButtonKind::text, l.loginPageDeviceUsersOtherUserButton(),
                                       [self] {
                                           if (self)
                                               self->m_cubit->onOtherUserSeleted();
                                       },
                                       {.leftAligned = true, .icon = QStringLiteral("+")});
            m_other->setObjectName(QStringLiteral("loginOtherUser"));
            row->addWidget(m_other, 0, Qt::AlignLeft | Qt::AlignVCenter);
            otherRow->setFixedHeight(72);
            flow->addWidget(otherRow);
        }
        areaColumn->addWidget(wrap);
    };
    // The last sign-in is an instant: it counts for today by the local date it fell on.
    QList<DeviceUser> today;
    // At UTC+2, a sign-in at 23:30 UTC on Monday fell at 01:30 on Tuesday and counts as Tuesday's.
    // These users also keep their place in the full list.
    for (const DeviceUser& u : users)
        if (DateTimeX::isToday(u.lastAccessed.toQDateTime().toTimeZone(localTimeZone())))
            today.append(u);
    m_today = !today.isEmpty();
    if (m_today) {
        areaColumn->addWidget(
            deviceUsersText(l.loginPageDeviceUsersTodaySectionSubtitle(), text.titleMedium, "loginDeviceUsersToday"));
        areaColumn->addSpacing(8);
        addWrap(today, false);
        areaColumn->addSpacing(20);
        areaColumn->addWidget(deviceUsersText(l.all(), text.titleMedium, "loginDeviceUsersAll"));
        areaColumn->addSpacing(8);
    }
    addWrap(users, true);
    areaColumn->addStretch();

    auto* scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("loginDeviceUsersScroll"));
    // Not a stop of its own on the way through the users.
    scroll->setFocusPolicy(Qt::NoFocus);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setAlignment(Qt::AlignTop | Qt::AlignHCenter);
    // setWidget switches the widget's background filling on, so the call that switches it off has
    // to come after it.
    scroll->setWidget(m_area);
    // The box's panel shows through the list.
    m_area->setAutoFillBackground(false);
    scroll->viewport()->setAutoFillBackground(false);
    scroll->setAttribute(Qt::WA_TranslucentBackground);
    column->addWidget(scroll, 1);
}

LoginDeviceUsersWidget::~LoginDeviceUsersWidget() { *m_alive = false; }

void LoginDeviceUsersWidget::openUser(const DeviceUser& user)
{
    spawn(openUserDialog(this, m_alive, user), kDeviceUsersLog);
}

// A QCoro task starts at once, so the part before the wait runs inside openUser, while the widget
// exists. After the wait it may be gone, so the shared flag is read before self is used. The user
// is taken by value because the caller's reference need not last that long.
QCoro::Task<void> LoginDeviceUsersWidget::openUserDialog(LoginDeviceUsersWidget* self, std::shared_ptr<bool> alive,
                                                         DeviceUser user)
{
    if (self->m_onDialogOpenChanged)
        self->m_onDialogOpenChanged(true);
    // The chooser and not the card is the dialog's context, so a rebuild that replaces the cards
    // leaves the dialog open.
    auto dialog = LoginDeviceUserDialog::open(self, std::move(user));
    co_await std::move(dialog);
    if (!*alive)
        co_return;
    // Keys typed just after the dialog closed do not open the keyboard form.
    self->m_quiet = appClock().singleShot(kQuietAfterDialogMs, [self = QPointer<LoginDeviceUsersWidget>(self)] {
        if (self && self->m_onDialogOpenChanged)
            self->m_onDialogOpenChanged(false);
    });
}

// Puts the mascot and the lock notice on the left, the PIN with pad and sign-in button on the
// right. A sign-in here reports its status through this view's own cubit, apart from the
// chooser's.
LoginDeviceUserView::LoginDeviceUserView(TallyraSalesApp& root, DeviceUser user, std::function<void()> onSignedIn,
                                         QWidget* parent)
    : QWidget(parent), m_root(root), m_user(std::move(user)), m_cubit(LoginCubit::create(root.lookup<LoginBackend>())),
      m_onSignedIn(std::move(onSignedIn))
{
    setObjectName(QStringLiteral("loginDeviceUserView"));
    // The keys type the PIN through the key bindings, not into a field: a scanner's burst is judged
    // before any of it goes on, and is told, never signed in with. A PIN typed fast is no scan.
    ScanDetector::setTakesNoScans(this, false);
    ScanDetector::setShortestScanIn(this, ScanDetector::kShortestBarcode);
    const AppLocalizations& l = AppLocalizations::current();
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);

    auto* left = new QWidget;
    left->setObjectName(QStringLiteral("loginDeviceUserMascot"));
    left->setAutoFillBackground(true);
    QPalette tint = left->palette();
    tint.setColor(QPalette::Window, ThemeManager::instance().palette().background);
    left->setPalette(tint);
    auto* leftColumn = new QVBoxLayout(left);
    leftColumn->setContentsMargins(8, 0, 8, 0);
    leftColumn->setSpacing(0);
    leftColumn->addStretch();
    leftColumn->addWidget(new MossbitPasswordEyesClosedWidget(220), 0, Qt::AlignHCenter);
    m_noticeSlot = new QWidget;
    auto* noticeColumn = new QVBoxLayout(m_noticeSlot);
    noticeColumn->setContentsMargins(0, 20, 0, 0);
    leftColumn->addWidget(m_noticeSlot);
    leftColumn->addStretch();
    // The sides share the width 2 to 3: of the dialog's 700 pixels about 280 go to the mascot and
    // 420 to the PIN side, enough for its fixed 300 column.
    row->addWidget(left, 2);

    auto* right = new QWidget;
    auto* rightOuter = new QVBoxLayout(right);
    rightOuter->setContentsMargins(0, 20, 0, 20);
    auto* column = new QWidget;
    column->setFixedWidth(300);
    rightOuter->addWidget(column, 1, Qt::AlignHCenter);
    auto* rightColumn = new QVBoxLayout(column);
    rightColumn->setContentsMargins(0, 0, 0, 0);
    rightColumn->setSpacing(0);
    rightColumn->addStretch();
    GlobalTextFieldOptions pin;
    pin.label = l.pin();
    pin.obscureText = true;
    pin.textAlign = Qt::AlignCenter;
    pin.inputFormatters = {std::make_shared<IntegerInputFormatter>()};
    m_pin = new GlobalTextFieldWidget(pin);
    m_pin->setObjectName(QStringLiteral("loginDeviceUserPin"));
    // Digits come only from the pad and the key bindings.
    m_pin->editor()->setFocusPolicy(Qt::NoFocus);
    if (m_pin->lineEdit())
        m_pin->lineEdit()->setInputMethodHints(Qt::ImhDigitsOnly | Qt::ImhSensitiveData);
    rightColumn->addWidget(m_pin);
    rightColumn->addSpacing(20);
    QPointer<LoginDeviceUserView> self(this);
    m_numpad = new GlobalTouchNumpadWidget(
        [self](int d) {
            if (self)
                self->digit(d);
        },
        [self] {
            if (self)
                self->deleteDigit();
        });
    rightColumn->addWidget(m_numpad, 0, Qt::AlignHCenter);
    rightColumn->addSpacing(20);
    m_focusHolder = new LoginDeviceUserFocusHolder;
    m_focusHolder->setObjectName(QStringLiteral("loginDeviceUserFocus"));
    // It holds the keys for the sign-in button inside it: a reader reads and presses that button.
    setAccessibleAs(m_focusHolder,
                    {.role = QAccessible::Button,
                     .name = [] { return AppLocalizations::current().login(); },
                     .press =
                         [self] {
                             if (self)
                                 self->signIn();
                         },
                     .leaf = true});
    m_focusHolder->setFocusPolicy(Qt::StrongFocus);
    auto* holderColumn = new QVBoxLayout(m_focusHolder);
    // The focus ring takes the outer 2 pixels; a margin of 3 keeps the button clear of it.
    holderColumn->setContentsMargins(3, 3, 3, 3);
    m_signIn = new GlobalButton(GlobalButtonKind::primary, l.login(),
                                [self] {
                                    if (self)
                                        self->signIn();
                                },
                                {.large = true, .expandWidth = true});
    m_signIn->setObjectName(QStringLiteral("loginDeviceUserSignIn"));
    m_signIn->setFocusPolicy(Qt::NoFocus);
    holderColumn->addWidget(m_signIn);
    rightColumn->addWidget(m_focusHolder);
    rightColumn->addSpacing(8);
    rightColumn->addWidget(new LoginForgotPinCodeButton, 0, Qt::AlignHCenter);
    rightColumn->addWidget(new GlobalDeviceInfoWidget, 0, Qt::AlignHCenter);
    rightColumn->addStretch();
    row->addWidget(right, 3);

    // Follows the lock of this user; a wait counts down and unlocks the pad by itself.
    m_holdBuilder = new GlobalPinHoldBuilder(lockRecord(), [self](const PinHold& hold) -> QWidget* {
        // applyHold uses the field, the pad, the button and the notice slot, so all four must
        // exist before the builder is made. If the builder calls this from its own constructor,
        // m_holdBuilder is still null.
        if (self)
            self->applyHold();
        return new GlobalPinLockNoticeWidget(hold, self ? self->m_holdBuilder : nullptr);
    });
    noticeColumn->addWidget(m_holdBuilder);

    ShortcutBindings keys;
    // The stored handlers hold the guarded pointer and the action by copy; only the collecting
    // list is used by reference, and only within this constructor.
    auto bindKey = [&keys, self](Qt::Key key, std::function<void(LoginDeviceUserView&)> action) {
        keys << ShortcutConfig(key, false).bind([self, action] {
            if (self)
                action(*self);
        });
    };
    bindKey(Qt::Key_Return, [](LoginDeviceUserView& v) { v.signIn(); });
    bindKey(Qt::Key_Enter, [](LoginDeviceUserView& v) { v.signIn(); });
    bindKey(Qt::Key_Backspace, [](LoginDeviceUserView& v) { v.deleteDigit(); });
    for (int d = 0; d <= 9; ++d)
        bindKey(Qt::Key(Qt::Key_0 + d), [d](LoginDeviceUserView& v) { v.digit(d); });
    GlobalCallbackShortcuts::attach(this, keys);

    connect(m_cubit.get(), &CubitBase::changed, this, &LoginDeviceUserView::onStateChanged);
    applyHold();
}

// Gives the overlay back even when the dialog closes in the middle of an attempt, then closes the
// cubit this view made.
LoginDeviceUserView::~LoginDeviceUserView()
{
    m_overlay.release();
    m_cubit->close();
}

// The cubit's state may hold a newer record of this user, and that one wins: if it has no lock,
// the user counts as unlocked even when the record given to the dialog had one. The older record
// serves only while the state has none for the uid.
std::optional<TenantUserPinLock> LoginDeviceUserView::lockRecord() const
{
    const std::optional<DeviceUser> fresh = m_cubit->state().deviceUserByUid(m_user.tenantUserUid);
    return fresh ? fresh->pinLock() : m_user.pinLock();
}

// Worked out from the clock at each call and not stored, so a wait that has run out stops holding
// even before the view is updated.
bool LoginDeviceUserView::isHeld() const { return PinHold::of(lockRecord(), appClock().now()).isHeld(); }

// Only switches the widgets. digit, deleteDigit and signIn check the lock themselves, since the
// key bindings do not pass through the disabled widgets.
void LoginDeviceUserView::applyHold()
{
    const bool held = isHeld();
    m_pin->setEnabled(!held);
    m_numpad->setEnabledKeys(!held);
    m_signIn->setEnabled(!held);
    m_noticeSlot->setVisible(held);
}

// Appends to the text, not to a number, so a leading zero stays: 0 and then 7 give 07.
void LoginDeviceUserView::digit(int value)
{
    if (isHeld())
        return;
    m_pin->setText(m_pin->text() + QString::number(value));
}

void LoginDeviceUserView::deleteDigit()
{
    if (isHeld() || m_pin->text().isEmpty())
        return;
    m_pin->setText(m_pin->text().chopped(1));
}

// An empty field ends here, so a second Enter right after the first submits nothing: the first has
// already emptied the field. The text is copied before that and goes out with the chosen user's
// code.
void LoginDeviceUserView::signIn()
{
    const QString typed = m_pin->text();
    if (typed.isEmpty() || isHeld())
        return;
    // The PIN leaves the field at once, before the answer.
    m_pin->setText(QString());
    spawn(m_cubit->onLoginSubmitted(typed, m_user.userCode), kDeviceUsersLog);
}

// The lock is brought up to date on each change, but a status is acted on only when it differs
// from the last one seen. Two changes in a row with the error status show one banner; another
// needs a different status in between.
void LoginDeviceUserView::onStateChanged()
{
    const LoginState& state = m_cubit->state();
    m_holdBuilder->setLock(lockRecord());
    applyHold();
    const int status = int(state.status);
    const bool newStatus = status != m_lastStatus;
    m_lastStatus = status;
    if (!newStatus)
        return;
    switch (state.status) {
    case LoginStatus::inProgress:
        if (!m_overlay.isHeld())
            m_overlay = GlobalLoadingOverlayWidget::of(this)->hold();
        break;
    case LoginStatus::success: {
        m_overlay.release();
        if (!state.accessToken || !state.user)
            break;
        // Copied first: closing the dialog ends this view.
        const QString token = *state.accessToken;
        const TallyraUser user = *state.user;
        const DeviceInfo info = state.deviceInfo.value_or(DeviceManager::instance().deviceInfo());
        // Looked up while the view exists, as m_root is its member. Once m_onSignedIn has closed
        // the dialog, only locals and this reference are used.
        AuthCubit& auth = m_root.lookup<AuthCubit>();
        if (m_onSignedIn)
            m_onSignedIn();
        spawn(auth.onSignedIn(token, info, user), kDeviceUsersLog);
        break;
    }
    case LoginStatus::error:
        m_overlay.release();
        if (state.error)
            GlobalBanner::showErrorBanner(*state.error);
        break;
    case LoginStatus::initiating:
    case LoginStatus::ready:
        break;
    }
}

// Finishes at once, with no dialog, when no app root is found from the context. The raw context
// pointer is used only before the wait, as the context may be destroyed during it.
QCoro::Task<void> LoginDeviceUserDialog::open(const QWidget* context, DeviceUser user)
{
    TallyraSalesApp* root = TallyraSalesApp::of(context);
    if (!root)
        co_return;
    GlobalDialogOptions frame;
    // The name is read here, before user is moved into the view.
    frame.dialogTitle = AppLocalizations::current().loginDeviceUserDialogTitle(user.name());
    frame.width = 700;
    frame.height = 600;
    frame.contentPadding = QMargins();
    auto* holder = new QWidget;
    auto* column = new QVBoxLayout(holder);
    column->setContentsMargins(0, 0, 0, 0);
    auto* dialog = new GlobalDialog(frame, holder);
    QPointer<GlobalDialog> guard(dialog);
    // A sign-in may end after the dialog has closed, so the callback holds a guarded pointer.
    auto* view = new LoginDeviceUserView(*root, std::move(user), [guard] {
        if (guard)
            guard->pop();
    });
    column->addWidget(view);
    // The dialog belongs to the page that opened it: when the app leaves the login page (a sign-in
    // that resets the device moves it to onboarding), the dialog closes and frees its overlay.
    QObject::connect(context, &QObject::destroyed, dialog, [guard] {
        if (guard)
            guard->pop();
    });
    DialogLayer* layer = dialog->makeLayer();
    // Set before the layer opens. The PIN field takes no focus, so the holder is the widget named
    // to receive the keys.
    layer->setProperty("tallyraInitialFocus", QVariant::fromValue<QWidget*>(view->focusHolder()));
    auto shown = openLayer(context, layer);
    co_await std::move(shown);
}

} // namespace tallyra
