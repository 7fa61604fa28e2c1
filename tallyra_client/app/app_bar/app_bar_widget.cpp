#include "app/app_bar/app_bar_widget.h"

#include <QApplication>
#include <QClipboard>
#include <QDesktopServices>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QToolButton>
#include <QVBoxLayout>

#include "app/auth/auth_cubit.h"
#include "app/auth/auth_listeners.h"
#include "app/confirm_password/confirm_password_dialog.h"
#include "app/crash_reporter/crash_reporter.h"
#include "app/network_connection/network_connection.h"
#include "app/root/app_routes.h"
#include "app/root/tallyra_sales_app.h"
#include "app/select_onboarding/environment_display_widget.h"
#include "app/select_onboarding/select_onboarding_dialog.h"
#include "core/state/spawn.h"
#include "core/theme/app_theme.h"
#include "core/theme/color_theme.h"
#include "core/theme/control_styles.h"
#include "core/theme/symbol_icon.h"
#include "core/time/date_utils.h"
#include "core/time/run_later.h"
#include "core/ui/accessible.h"
#include "data/device/device_context_helpers.h"
#include "data/device/device_data.h"
#include "data/device/device_manager.h"
#include "data/device/device_storage.h"
#include "data/models/device_info.h"
#include "data/models/tallyra_user.h"
#include "data/user/user_manager.h"
#include "features/navigation/app_navigation.h"
#include "features/navigation/main_menu.h"
#include "l10n/app_localizations.h"
#include "l10n/l10n.h"
#include "l10n/localization_scope.h"
#include "widgets/banner.h"
#include "widgets/calendar.h"
#include "widgets/popover.h"
#include "widgets/symbol_icon_view.h"

namespace tallyra {

namespace {

UrlLauncher& appBarUrlLauncher()
{
    static UrlLauncher launcher;
    return launcher;
}

// The bar's text style: light for labels, medium for values.
TextStyle appBarTextStyle(bool weighted)
{
    const AppTheme& theme = ThemeManager::instance().theme();
    return theme.textTheme.bodyMedium.withColor(theme.palette.textHigh).withWeight(weighted ? 500 : 300);
}

QLabel* appBarLabel(const QString& text, bool weighted)
{
    auto* label = new QLabel(text);
    label->setTextFormat(Qt::PlainText);
    ControlStyles::textStyle(label, appBarTextStyle(weighted));
    return label;
}

bool labFeaturesOn()
{
    const auto& record = DeviceManager::instance().storage().data();
    return record && record->labFeaturesEnabled;
}

} // namespace

void setUrlLauncher(UrlLauncher launcher) { appBarUrlLauncher() = std::move(launcher); }

QCoro::Task<void> onOpenHelp(QWidget* context)
{
    QPointer<QWidget> guard(context);
    bool launched = false;
    try {
        const QUrl url(DeviceManager::instance().helpUrl(), QUrl::StrictMode);
        if (!url.isValid() || url.scheme().isEmpty())
            throw std::runtime_error("Malformed help documentation URL");
        const UrlLauncher& launcher = appBarUrlLauncher();
        launched = launcher ? launcher(url) : QDesktopServices::openUrl(url);
        if (!launched)
            CrashReporter::instance().captureMessage(
                QStringLiteral("Failed to launch help documentation URL: ") + url.toString(), CrashEventLevel::warning);
    } catch (...) {
        launched = false;
        CrashReporter::instance().captureException(std::current_exception(), currentStackTrace());
    }
    if (!launched && guard && guard->isVisible())
        GlobalBanner::showErrorBanner(AppLocalizations::current().helpErrorCouldNotOpen());
    co_return;
}

AppBarClockWidget::AppBarClockWidget(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("appBarClock"));
    setCursor(Qt::PointingHandCursor);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    const AppTheme& theme = ThemeManager::instance().theme();
    m_dateLabel = new QLabel;
    m_dateLabel->setTextFormat(Qt::PlainText);
    ControlStyles::textStyle(m_dateLabel, theme.textTheme.bodyMedium.withColor(theme.palette.textHigh).withWeight(400));
    m_timeLabel = new QLabel;
    m_timeLabel->setTextFormat(Qt::PlainText);
    ControlStyles::textStyle(m_timeLabel, theme.textTheme.bodyMedium.withColor(theme.palette.textHigh).withWeight(600));
    // Fixed digits keep the bar still while the seconds change.
    m_timeLabel->setMinimumWidth(m_timeLabel->fontMetrics().horizontalAdvance(QStringLiteral("00:00:00")) + 2);
    row->addWidget(m_dateLabel);
    row->addWidget(m_timeLabel);
    m_date = localNow();
    m_timer = appClock().periodic(1000, [this] { tick(); });
    tick();
}

QString AppBarClockWidget::dateTextOf(const QObject* context, const QDateTime& moment)
{
    const QDateTime local = moment.toTimeZone(localTimeZone());
    return AppLocalizations::current().week() + u' ' + QString::number(local.date().weekNumber()) + QStringLiteral(", ")
        + formatDateLong(context, local) + u',';
}

QString AppBarClockWidget::dateText() const { return m_dateLabel->text(); }
QString AppBarClockWidget::timeText() const { return m_timeLabel->text(); }

void AppBarClockWidget::tick()
{
    m_date = localNow();
    m_dateLabel->setText(dateTextOf(this, m_date));
    m_timeLabel->setText(m_date.time().toString(QStringLiteral("HH:mm:ss")));
}

void AppBarClockWidget::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    const QDate day = m_date.date();
    spawn(
        [](QPointer<QWidget> at, QDate shown) -> QCoro::Task<void> {
            if (!at)
                co_return;
            auto showing = GlobalPopover::show(
                at,
                [shown](GlobalPopover*) -> QWidget* {
                    GlobalCalendarOptions options;
                    options.initialDate = shown;
                    options.mode = CalendarMode::view;
                    auto* calendar = new GlobalCalendarWidget(options);
                    calendar->setObjectName(QStringLiteral("appBarCalendar"));
                    return calendar;
                },
                Qt::BottomEdge);
            co_await std::move(showing);
        }(this, day),
        QStringLiteral("AppBarClock.calendar"));
}

AppBarTextItem::AppBarTextItem(std::function<void()> onClick, std::function<void()> onLongPress, QWidget* parent)
    : QWidget(parent), m_onClick(std::move(onClick)), m_onLongPress(std::move(onLongPress))
{
    setCursor(Qt::PointingHandCursor);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
}

void AppBarTextItem::setParts(const QList<std::pair<QString, bool>>& parts)
{
    QLayout* row = layout();
    while (QLayoutItem* item = row->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    for (const auto& [text, weighted] : parts)
        row->addWidget(appBarLabel(text, weighted));
    setVisible(!parts.isEmpty());
}

QString AppBarTextItem::text() const
{
    QString out;
    for (QLabel* label : findChildren<QLabel*>(Qt::FindDirectChildrenOnly))
        out += label->text();
    return out;
}

void AppBarTextItem::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    m_pressed = true;
    m_longPressed = false;
    if (m_onLongPress) {
        m_press = appClock().singleShot(kLongPressMs, [this] {
            if (!m_pressed)
                return;
            m_longPressed = true;
            m_onLongPress();
        });
    }
}

void AppBarTextItem::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !m_pressed)
        return;
    m_pressed = false;
    m_press.cancel();
    if (!m_longPressed && rect().contains(event->position().toPoint()) && m_onClick)
        m_onClick();
}

AppBarWidget::AppBarWidget(AppNavigation& navigation, AuthCubit& auth,
                           std::shared_ptr<AppNetworkConnectionCubit> connection, AppBarActions actions,
                           QWidget* parent)
    : QWidget(parent), m_actions(std::move(actions))
{
    setObjectName(QStringLiteral("appBar"));
    setFixedHeight(56);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(16, 4, 16, 4);
    row->setSpacing(12);

    QPointer<AppBarWidget> self(this);
    auto* left = new QWidget;
    auto* lines = new QVBoxLayout(left);
    lines->setContentsMargins(0, 0, 0, 0);
    lines->setSpacing(2);
    m_store = new AppBarTextItem([self] {
        if (self && self->m_actions.openSelectOnboarding)
            self->m_actions.openSelectOnboarding(self);
    });
    m_store->setObjectName(QStringLiteral("appBarStore"));
    lines->addWidget(m_store, 0, Qt::AlignLeft);
    auto* second = new QHBoxLayout;
    second->setContentsMargins(0, 0, 0, 0);
    second->setSpacing(0);
    m_device = new AppBarTextItem([self] {
        if (!self || !DeviceManager::instance().hasDeviceInfo())
            return;
        QApplication::clipboard()->setText(DeviceManager::instance().deviceInfo().name);
        GlobalBanner::showInfoBanner(AppLocalizations::current().copied());
    });
    m_device->setObjectName(QStringLiteral("appBarDevice"));
    m_till = new AppBarTextItem({});
    m_till->setObjectName(QStringLiteral("appBarTill"));
    m_till->setCursor(Qt::ArrowCursor);
    m_user = new AppBarTextItem(
        [self] {
            if (self && self->m_actions.openMyPage)
                self->m_actions.openMyPage(self);
        },
        [self] {
            if (!self || !labFeaturesOn())
                return;
            if (self->m_actions.copyAccessToken)
                self->m_actions.copyAccessToken(self);
        });
    m_user->setObjectName(QStringLiteral("appBarUser"));
    second->addWidget(m_device);
    second->addSpacing(8);
    second->addWidget(m_till);
    second->addSpacing(8);
    second->addWidget(m_user);
    second->addStretch(1);
    lines->addLayout(second);
    row->addWidget(left, 4);

    row->addWidget(new AppMainMenuDropdownOverlayWidget(navigation), 0, Qt::AlignCenter);

    m_right = new QWidget;
    auto* right = new QHBoxLayout(m_right);
    right->setContentsMargins(0, 0, 0, 0);
    right->setSpacing(12);
    right->addStretch(1);
    m_help = new QToolButton;
    m_help->setObjectName(QStringLiteral("appBarHelp"));
    m_help->setFocusPolicy(Qt::NoFocus);
    m_help->setCursor(Qt::PointingHandCursor);
    ControlStyles::symbolButton(m_help, ThemeManager::instance().palette().accent, true);
    setButtonGlyph(m_help, ViewGlyph::help, 24);
    nameByCatalogue(m_help, &AppLocalizations::appBarHelpButtonName);
    connect(m_help, &QToolButton::clicked, this, [self] {
        if (self)
            spawn(onOpenHelp(self), QStringLiteral("AppBar.help"));
    });
    right->addWidget(m_help);
    const AppLocalizations& l = AppLocalizations::current();
    auto* online = new SymbolIconView(ViewGlyph::cloudDone, 24, connectedColor());
    online->setObjectName(QStringLiteral("appBarConnected"));
    online->setToolTip(l.connectedToInternet());
    online->setAttribute(Qt::WA_TransparentForMouseEvents, false);
    auto* offline = new SymbolIconView(ViewGlyph::cloudOff, 24, notConnectedColor());
    offline->setObjectName(QStringLiteral("appBarNotConnected"));
    offline->setToolTip(l.notConnectedToInternet());
    offline->setAttribute(Qt::WA_TransparentForMouseEvents, false);
    m_connection = new NetworkConnectionBuilder(std::move(connection), online, offline);
    m_connection->setObjectName(QStringLiteral("appBarConnection"));
    m_connection->setFixedSize(24, 24);
    right->addWidget(m_connection);
    m_clock = new AppBarClockWidget;
    right->addWidget(m_clock);
    row->addWidget(m_right, 4);

    m_authListener = new AuthCubitListener(auth,
                                           AuthCubitListenerCallbacks{.onAuthenticated =
                                                                          [self] {
                                                                              if (self)
                                                                                  self->refresh();
                                                                          }},
                                           this);
    connect(&LocalizationScope::instance(), &LocalizationScope::languageChanged, this, [self] {
        if (self)
            self->refresh();
    });
    refresh();
}

void AppBarWidget::refresh()
{
    const AppLocalizations& l = AppLocalizations::current();
    DeviceManager& device = DeviceManager::instance();
    const DeviceInfo info = device.hasDeviceInfo() ? device.deviceInfo() : DeviceInfo{};
    QList<std::pair<QString, bool>> store{{formatStoreName(info.storeInfo.name) + u' ', false}};
    if (!info.storeInfo.externalId.isEmpty())
        store.append({u'(' + info.storeInfo.externalId + u')', false});
    m_store->setParts(store);
    m_device->setParts({{l.deviceName() + u' ', false}, {info.name, true}});
    // The till by its name and number: "(1)" alone would read as the device's number.
    if (info.tillInfo.tlllNumber < 1)
        m_till->setParts({});
    else if (info.tillInfo.name.trimmed().isEmpty())
        m_till->setParts(
            {{QStringLiteral(" (") + QString::number(info.tillInfo.tlllNumber) + QStringLiteral(") "), false}});
    else
        m_till->setParts(
            {{QStringLiteral(" "), false},
             {info.tillInfo.name.trimmed(), true},
             {QStringLiteral(" (") + QString::number(info.tillInfo.tlllNumber) + QStringLiteral(") "), false}});
    m_user->setParts({{l.user() + u' ', false}, {UserManager::instance().user().displayName(), true}});

    delete m_badge;
    m_badge = new EnvironmentDisplayWidget(device.environment(), {EnvironmentENUM::developer, EnvironmentENUM::stage});
    static_cast<QHBoxLayout*>(m_right->layout())->insertWidget(1, m_badge, 0, Qt::AlignVCenter);
    if (QToolButton* help = m_help)
        help->setToolTip(QString());
    m_connection->widget(0)->setToolTip(l.connectedToInternet());
    m_connection->widget(1)->setToolTip(l.notConnectedToInternet());
}

QWidget* makeAppBar(TallyraSalesApp& root)
{
    AppBarActions actions;
    actions.openSelectOnboarding = [](QWidget* context) {
        spawn(SelectOnboardingDialog::open(context), QStringLiteral("AppBar.store"));
    };
    QPointer<TallyraSalesApp> guard(&root);
    actions.openMyPage = [guard](QWidget* context) {
        if (guard && guard->lookup<AppIntents>().openMyPage)
            guard->lookup<AppIntents>().openMyPage(context);
    };
    actions.copyAccessToken = [](QWidget* context) {
        spawn(copyAccessTokenAfterPin(context), QStringLiteral("AppBar.accessToken"));
    };
    return new AppBarWidget(root.lookup<AppNavigation>(), root.lookup<AuthCubit>(),
                            std::static_pointer_cast<AppNetworkConnectionCubit>(
                                root.lookup<AppNetworkConnectionCubit>().shared_from_this()),
                            std::move(actions));
}

QCoro::Task<void> copyAccessTokenAfterPin(QWidget* context)
{
    QPointer<QWidget> guard(context);
    auto asking = ConfirmPasswordDialog::open(context);
    const std::optional<bool> confirmed = co_await std::move(asking);
    if (!confirmed || !*confirmed)
        co_return;
    const QString token = DeviceManager::instance().accessToken();
    if (token.isEmpty())
        co_return;
    QClipboard* clipboard = QApplication::clipboard();
    clipboard->setText(token);
    GlobalBanner::showInfoBanner(AppLocalizations::current().accessTokenCopiedToClipBoard());
    // Bound to the clipboard, which lives as long as the application.
    runOnceLater(clipboard, kAccessTokenClipboardMs, [token] {
        QClipboard* board = QApplication::clipboard();
        if (board && board->text() == token)
            board->clear();
    });
}

} // namespace tallyra
